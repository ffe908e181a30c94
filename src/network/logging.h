#pragma once

#include <QLoggingCategory>

// The toolkit warning channel of the network layer ("quillery.network", warnings by default).
Q_DECLARE_LOGGING_CATEGORY(lcNetwork)
