#pragma once

#include <QMetaObject>

// The office suites whose citation plug-in we install.
class OpenOfficeVersion
{
    Q_GADGET
public:
    enum Suite {
        OpenOffice = 0,
        LibreOffice = 1,
    };
    Q_ENUM(Suite)
};
