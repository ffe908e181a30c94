/*
 * Defines the category with warnings and above enabled by default.
 */
#include "logging.h"

Q_LOGGING_CATEGORY(lcPdfnet, "quillery.pdfnet", QtWarningMsg)
