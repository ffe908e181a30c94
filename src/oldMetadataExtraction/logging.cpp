/*
 * Debug and info messages stay off unless logging rules enable them.
 */
#include "logging.h"

Q_LOGGING_CATEGORY(lcOldMetadataExtraction, "quillery.oldMetadataExtraction", QtWarningMsg)
