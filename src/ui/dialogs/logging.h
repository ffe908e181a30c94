#pragma once

#include <QLoggingCategory>

// The toolkit warning channel of the dialogs and panels ("quillery.dialogs", warnings by default).
Q_DECLARE_LOGGING_CATEGORY(lcDialogs)
