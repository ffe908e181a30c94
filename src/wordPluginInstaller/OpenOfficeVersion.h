#pragma once

#include <QMetaObject>
#include <QString>

// The office suites whose citation plug-in we install.
class OpenOfficeVersion
{
    Q_GADGET
public:
    enum Suite {
        NoSuite = -1,
        OpenOffice = 0,
        LibreOffice = 1,
    };
    Q_ENUM(Suite)

    // "OpenOffice", "LibreOffice", or empty for any other value.
    static QString suiteToString(Suite suite)
    {
        switch (suite) {
        case OpenOffice:
            return QStringLiteral("OpenOffice");
        case LibreOffice:
            return QStringLiteral("LibreOffice");
        default:
            return QString();
        }
    }

    Suite suite = NoSuite;
    // The full path of the suite's unopkg.
    QString unopkgPath;
};
