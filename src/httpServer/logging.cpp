/*
 * Defines the one category object that users of lcHttpServer share.
 */
#include "logging.h"

Q_LOGGING_CATEGORY(lcHttpServer, "quillery.httpServer", QtWarningMsg)
