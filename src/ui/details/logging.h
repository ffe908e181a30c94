#pragma once

#include <QLoggingCategory>

// The toolkit warning channel of the details pane ("quillery.details", warnings by default).
Q_DECLARE_LOGGING_CATEGORY(lcDetails)
