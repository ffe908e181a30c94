/*
 * Defines the main window's logging category; debug and info messages stay off unless logging
 * rules enable them.
 */
#include "logging.h"

Q_LOGGING_CATEGORY(lcMainWindow, "quillery.mainwindow", QtWarningMsg)
