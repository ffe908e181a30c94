#pragma once

#include <QLoggingCategory>

// The toolkit warning channel of the line-classifier extractor ("quillery.metadataExtraction").
Q_DECLARE_LOGGING_CATEGORY(lcMetadataExtraction)
