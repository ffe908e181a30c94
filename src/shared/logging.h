#pragma once

#include <QLoggingCategory>

// The toolkit warning channel of the shared library ("quillery.shared", warnings by default).
Q_DECLARE_LOGGING_CATEGORY(lcShared)
