#pragma once

#include <QLoggingCategory>

// The toolkit warning channel of the main window library ("quillery.mainwindow", warnings by
// default).
Q_DECLARE_LOGGING_CATEGORY(lcMainWindow)
