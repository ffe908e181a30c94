/*
 * Defines the category, whose debug and info output is off by default.
 */
#include "logging.h"

Q_LOGGING_CATEGORY(lcLibrary, "quillery.library", QtWarningMsg)
