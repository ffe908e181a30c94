#pragma once

#include <QLoggingCategory>

// The toolkit warning channel of the PDF backend ("quillery.pdfnet").
Q_DECLARE_LOGGING_CATEGORY(lcPdfnet)
