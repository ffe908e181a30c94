#pragma once

#include <QLoggingCategory>

// The toolkit warning channel of the local HTTP server ("quillery.httpServer", warnings by
// default).
Q_DECLARE_LOGGING_CATEGORY(lcHttpServer)
