/*
 * Defines the category object; its debug and info messages are dropped until logging rules enable
 * them.
 */
#include "logging.h"

Q_LOGGING_CATEGORY(lcShared, "quillery.shared", QtWarningMsg)
