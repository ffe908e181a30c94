#pragma once

#include <QLoggingCategory>

// The toolkit warning channel of the rule-based metadata extractor ("quillery.oldMetadataExtraction").
Q_DECLARE_LOGGING_CATEGORY(lcOldMetadataExtraction)
