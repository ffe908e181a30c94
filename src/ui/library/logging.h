#pragma once

#include <QLoggingCategory>

// The toolkit warning channel of the library views ("quillery.library", warnings by default).
Q_DECLARE_LOGGING_CATEGORY(lcLibrary)
