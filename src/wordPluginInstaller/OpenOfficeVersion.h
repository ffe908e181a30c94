#pragma once

#include <quillery/Version.h>

#include <QMetaObject>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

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

    // OpenOffice for a name beginning "openoffice", LibreOffice for one beginning
    // "libreoffice", in any case; NoSuite for anything else.
    static Suite suiteFromString(const QString &name)
    {
        const auto matches = [&name](const QString &wildcard) {
            return QRegularExpression(QRegularExpression::wildcardToRegularExpression(wildcard),
                QRegularExpression::CaseInsensitiveOption)
                .match(name)
                .hasMatch();
        };
        if (matches(QStringLiteral("openoffice*")))
            return OpenOffice;
        if (matches(QStringLiteral("libreoffice*")))
            return LibreOffice;
        return NoSuite;
    }

    // "<suite> <version>", split at each blank; any other number of parts gives no version.
    static OpenOfficeVersion fromString(const QString &text)
    {
        const QStringList parts = text.split(QLatin1Char(' '));
        if (parts.size() != 2)
            return {};
        return fromStrings(parts.at(0), parts.at(1));
    }

    static OpenOfficeVersion fromStrings(const QString &suiteName, const QString &versionText)
    {
        OpenOfficeVersion result;
        result.suite = suiteFromString(suiteName);
        result.version = Version(versionText);
        return result;
    }

    bool isValid() const { return version.isValid() && suite != NoSuite; }

    Suite suite = NoSuite;
    // Empty on this system: the search finds the tool, not the suite's version.
    Version version;
    // The full path of the suite's unopkg.
    QString unopkgPath;
};
