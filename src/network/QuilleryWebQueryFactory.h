#pragma once

#include <QByteArray>
#include <QFlags>
#include <QHash>
#include <QList>
#include <QMap>
#include <QNetworkRequest>
#include <QPair>
#include <QString>
#include <QVariant>

class Account;

// Builds the requests to the web service: the account's server, our query parameters, the
// upload headers and the credentials. Any thread.
class QuilleryWebQueryFactory final
{
public:
    enum Option {
        NoStandardParameters = 0x1,
        NoAuthorization = 0x2,
    };
    Q_DECLARE_FLAGS(Options, Option)

    // The URL is the account's scheme, host and port (the port only when it is not the
    // scheme's default) with path; parameters become query items in key order, followed by
    // standardParameters(). With data or a file name, the upload headers describe the body:
    // "Content-Type" from the file name's suffix, "Content-Disposition" naming the file,
    // "Content-Length" the size of data. Basic credentials (e-mail and password hash) are added
    // when the account has an e-mail; the user agent always.
    static QNetworkRequest createRequest(const QString &path, const Account &account,
        const QMap<QString, QString> &parameters, const QByteArray &data = QByteArray(),
        const QString &fileName = QString(),
        const QHash<QNetworkRequest::Attribute, QVariant> &attributes = {}, Options options = {});

    // Appended to every query unless NoStandardParameters is given, in this order:
    // "clientVersion" (the application version) and "clientPlatform" (the operating system
    // name, as Platform::operatingSystemString() gives it).
    static QList<QPair<QString, QString>> standardParameters();
    // "Quillery/<version> (<operating system>-<version>)".
    static QByteArray userAgent();
    // The file name as it may stand between double quotes in a header: without double quotes,
    // line feeds and carriage returns.
    static QString quotableFileName(const QString &fileName);
};

Q_DECLARE_OPERATORS_FOR_FLAGS(QuilleryWebQueryFactory::Options)
