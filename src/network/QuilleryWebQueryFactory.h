#pragma once

#include <QByteArray>
#include <QFlags>
#include <QHash>
#include <QMap>
#include <QNetworkRequest>
#include <QString>
#include <QVariant>

class Account;
class QUrl;

// Builds the requests to the web service: our query items, the upload headers, the user agent
// and the credentials. Any thread.
class QuilleryWebQueryFactory final
{
public:
    enum Option {
        NoStandardParameters = 0x1,
        NoAuthorization = 0x2,
    };
    Q_DECLARE_FLAGS(Options, Option)

    // The URL keeps its query; parameters follow in key order, then the standard items. With
    // data or a file name, the upload headers describe the body: "Content-Type" from the file
    // name's suffix ("application/xml" without one), "Content-Disposition" naming the file,
    // "Content-Length" the size of data. Basic credentials (e-mail and password hash) go only
    // to the account's own host and port over https, and only when it has an e-mail.
    static QNetworkRequest createRequest(const QUrl &url, const Account &account,
        const QMap<QString, QString> &parameters, const QByteArray &data = QByteArray(),
        const QString &fileName = QString(),
        const QHash<QNetworkRequest::Attribute, QVariant> &attributes = {}, Options options = {});
    // The account's scheme, host and port (the port only when it is not the scheme's default)
    // with the path, then as above.
    static QNetworkRequest createRequest(const QString &path, const Account &account,
        const QMap<QString, QString> &parameters, const QByteArray &data = QByteArray(),
        const QString &fileName = QString(),
        const QHash<QNetworkRequest::Attribute, QVariant> &attributes = {}, Options options = {});

    // Appends "av", "id", "cv" (application version), "l" (system locale, en-GB), "ins"
    // (installation identifier) and "osv" (operating-system version), in this order.
    static void addStandardRequestParameters(QUrl *url);
    // "<application name>/<application version>".
    static void addUserAgentHeader(QNetworkRequest *request);
};

Q_DECLARE_OPERATORS_FOR_FLAGS(QuilleryWebQueryFactory::Options)
