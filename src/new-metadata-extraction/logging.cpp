/*
 * Defines the logging category; by default only warnings and above pass.
 */
#include "logging.h"

Q_LOGGING_CATEGORY(lcMetadataExtraction, "quillery.metadataExtraction", QtWarningMsg)
