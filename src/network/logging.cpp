/*
 * Defines the category; debug and info output stays off by default.
 */
#include "logging.h"

Q_LOGGING_CATEGORY(lcNetwork, "quillery.network", QtWarningMsg)
