#include "QuilleryWebQueryFactory.h"

#include <shared/Account.h>
#include <shared/Platform.h>
#include <shared/SystemIdentifier.h>

#include <QCoreApplication>
#include <QLocale>
#include <QUrl>

using namespace Qt::StringLiterals;

namespace {

// Encoded here rather than by QUrlQuery, which leaves "+" alone: the server would read it as
// a blank, and e-mail addresses may hold one.
void appendQueryItem(QByteArray *query, const QString &name, const QString &value)
{
    if (!query->isEmpty())
        query->append('&');
    query->append(QUrl::toPercentEncoding(name) + '=' + QUrl::toPercentEncoding(value));
}

void setEncodedQuery(QUrl *url, const QByteArray &query)
{
    if (!query.isEmpty())
        url->setQuery(QString::fromLatin1(query), QUrl::StrictMode);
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

// Without double quotes and line breaks, which would end the header's value early.
QString quotableFileName(const QString &fileName)
{
    QString name = fileName;
    name.remove(u'"');
    name.remove(u'\n');
    name.remove(u'\r');
    return name;
}

bool isAccountsOwnServer(const QUrl &url, const Account &account)
{
    return url.scheme() == u"https"_s && account.scheme() == u"https"_s
        && url.host().compare(account.server(), Qt::CaseInsensitive) == 0
        && url.port(443) == account.port();
}

} // namespace

QNetworkRequest QuilleryWebQueryFactory::createRequest(const QString &path, const Account &account,
    const QMap<QString, QString> &parameters, const QByteArray &data, const QString &fileName,
    const QHash<QNetworkRequest::Attribute, QVariant> &attributes, Options options)
{
    QUrl url = QUrl::fromEncoded(account.serverUrl().toUtf8());
    url.setScheme(account.scheme());
    if (url.port() == (account.scheme() == u"http"_s ? 80 : 443))
        url.setPort(-1);
    url.setPath(path);
    url.setQuery(QString());
    return createRequest(url, account, parameters, data, fileName, attributes, options);
}

QNetworkRequest QuilleryWebQueryFactory::createRequest(const QUrl &url, const Account &account,
    const QMap<QString, QString> &parameters, const QByteArray &data, const QString &fileName,
    const QHash<QNetworkRequest::Attribute, QVariant> &attributes, Options options)
{
    QUrl address = url;
    QByteArray query = address.query(QUrl::FullyEncoded).toLatin1();
    for (auto it = parameters.cbegin(); it != parameters.cend(); ++it)
        appendQueryItem(&query, it.key(), it.value());
    setEncodedQuery(&address, query);
    if (!options.testFlag(NoStandardParameters))
        addStandardRequestParameters(&address);

    QNetworkRequest request(address);
    for (auto it = attributes.cbegin(); it != attributes.cend(); ++it)
        request.setAttribute(it.key(), it.value());

    if (!data.isEmpty() || !fileName.isEmpty()) {
        if (!fileName.isEmpty()) {
            request.setRawHeader("Content-Disposition",
                u"attachment; filename=\"%1\""_s.arg(quotableFileName(fileName)).toUtf8());
        }
        request.setHeader(QNetworkRequest::ContentTypeHeader, contentType(fileName));
        request.setHeader(QNetworkRequest::ContentLengthHeader, data.size());
    }
    // The password hash is as good as the password: never in clear, never to another host.
    if (!options.testFlag(NoAuthorization) && !account.email().isEmpty()
        && isAccountsOwnServer(address, account)) {
        const QByteArray credentials
            = (account.email() + u':' + account.passwordHash()).toUtf8().toBase64();
        request.setRawHeader("Authorization", "Basic " + credentials);
    }
    addUserAgentHeader(&request);
    return request;
}

void QuilleryWebQueryFactory::addStandardRequestParameters(QUrl *url)
{
    QByteArray query = url->query(QUrl::FullyEncoded).toLatin1();
    appendQueryItem(&query, u"av"_s, u"1.0"_s);
    appendQueryItem(&query, u"id"_s, u"QuilleryDesktop"_s);
    appendQueryItem(&query, u"cv"_s, QCoreApplication::applicationVersion());
    appendQueryItem(&query, u"l"_s, QLocale::system().name().replace(u'_', u'-'));
    appendQueryItem(&query, u"ins"_s, SystemIdentifier::identifier(SystemIdentifier::InstallId));
    appendQueryItem(&query, u"osv"_s, Platform::operatingSystemVersionString());
    setEncodedQuery(url, query);
}

void QuilleryWebQueryFactory::addUserAgentHeader(QNetworkRequest *request)
{
    request->setRawHeader("User-Agent",
        (QCoreApplication::applicationName() + u'/' + QCoreApplication::applicationVersion())
            .toLatin1());
}
