#include "QuilleryWebQueryFactory.h"

#include <shared/Account.h>
#include <shared/Platform.h>

#include <QCoreApplication>
#include <QUrl>

using namespace Qt::StringLiterals;

namespace {

// Encoded here rather than by QUrlQuery, which leaves "+" alone: the server would read it as
// a blank, and e-mail addresses may hold one.
QByteArray encodedQueryItem(const QString &name, const QString &value)
{
    return QUrl::toPercentEncoding(name) + '=' + QUrl::toPercentEncoding(value);
}

QString contentType(const QString &fileName)
{
    if (fileName.isEmpty())
        return u"application/xml"_s;
    if (fileName.endsWith(u".pdf"_s, Qt::CaseInsensitive))
        return u"application/pdf"_s;
    if (fileName.endsWith(u".doc"_s, Qt::CaseInsensitive))
        return u"application/msword"_s;
    return u"application/octet-stream"_s;
}

} // namespace

QNetworkRequest QuilleryWebQueryFactory::createRequest(const QString &path, const Account &account,
    const QMap<QString, QString> &parameters, const QByteArray &data, const QString &fileName,
    const QHash<QNetworkRequest::Attribute, QVariant> &attributes, Options options)
{
    QUrl url;
    url.setScheme(account.scheme());
    url.setHost(account.server());
    const int defaultPort = account.scheme() == u"http"_s ? 80 : 443;
    if (account.port() != defaultPort)
        url.setPort(account.port());
    url.setPath(path);

    QByteArrayList items;
    for (auto it = parameters.cbegin(); it != parameters.cend(); ++it)
        items.append(encodedQueryItem(it.key(), it.value()));
    if (!options.testFlag(NoStandardParameters)) {
        const QList<QPair<QString, QString>> standard = standardParameters();
        for (const auto &item : standard)
            items.append(encodedQueryItem(item.first, item.second));
    }
    if (!items.isEmpty())
        url.setQuery(QString::fromLatin1(items.join('&')), QUrl::StrictMode);

    QNetworkRequest request(url);
    for (auto it = attributes.cbegin(); it != attributes.cend(); ++it)
        request.setAttribute(it.key(), it.value());

    if (!data.isEmpty() || !fileName.isEmpty()) {
        request.setHeader(QNetworkRequest::ContentTypeHeader, contentType(fileName));
        request.setRawHeader("Content-Disposition",
            "attachment; filename=\"" + quotableFileName(fileName).toUtf8() + '"');
        request.setHeader(QNetworkRequest::ContentLengthHeader, data.size());
    }
    if (!options.testFlag(NoAuthorization) && !account.email().isEmpty()) {
        const QByteArray credentials
            = (account.email() + u':' + account.passwordHash()).toUtf8().toBase64();
        request.setRawHeader("Authorization", "Basic " + credentials);
    }
    request.setRawHeader("User-Agent", userAgent());
    return request;
}

QList<QPair<QString, QString>> QuilleryWebQueryFactory::standardParameters()
{
    return {
        { u"clientVersion"_s, QCoreApplication::applicationVersion() },
        { u"clientPlatform"_s, Platform::operatingSystemString() },
    };
}

QByteArray QuilleryWebQueryFactory::userAgent()
{
    return u"Quillery/%1 (%2)"_s
        .arg(QCoreApplication::applicationVersion(), Platform::operatingSystemVersionString())
        .toUtf8();
}

QString QuilleryWebQueryFactory::quotableFileName(const QString &fileName)
{
    QString name = fileName;
    name.remove(u'"');
    name.remove(u'\n');
    name.remove(u'\r');
    return name;
}
