#pragma once

#include <QLoggingCategory>

// The toolkit warning channel of the text-extraction library ("quillery.textExtraction").
Q_DECLARE_LOGGING_CATEGORY(lcTextExtraction)
