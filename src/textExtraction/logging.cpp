/*
 * Defines the log category; by default, messages below warning level are dropped.
 */
#include "logging.h"

Q_LOGGING_CATEGORY(lcTextExtraction, "quillery.textExtraction", QtWarningMsg)
