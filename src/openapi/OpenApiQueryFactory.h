#pragma once

#include <QHash>
#include <QNetworkRequest>
#include <QString>
#include <QUrl>
#include <QVariant>

class OAuth2Session;

// Parameter name to value: query items of a GET, the form body of a POST or PUT.
using Parameters = QHash<QString, QString>;
// Headers a call sets on its request before it is sent.
using HttpHeaders = QHash<QNetworkRequest::KnownHeaders, QVariant>;

// The scheme, host and port of the web service's JSON API, and the requests sent to it: every
// request carries the access token as its last query item and the program's User-Agent. The
// overrides are for tests; by default the hosts come from the settings, https on port 443.
class OpenApiQueryFactory final
{
public:
    OpenApiQueryFactory() = delete;

    static QString openApiScheme();
    // Version 1 has a server of its own; every other version uses the newer one.
    static QString openApiServer(int version);
    static int openApiPort();
    static void setOpenApiScheme(const QString &scheme);
    static void setOpenApiServer(const QString &server);
    static void setOpenApiPort(int port);

    static QUrl createRequestUrl(const QString &path, int version);
    // A GET's parameters become query items (names and values percent-encoded whole); other
    // methods send theirs as the body. The access token goes only to a secure destination
    // (secureDestination()); elsewhere the item stays, empty.
    static QNetworkRequest createRequest(
        const QUrl &url, const QString &method, const Parameters &parameters, OAuth2Session *session);

    // https to one of the JSON API's hosts, or any scheme to a host of this machine, where
    // nothing crosses the network.
    static bool secureDestination(const QUrl &url);
    static bool isLoopbackHost(const QString &host);
    // Every byte escaped but letters, digits, "-", ".", "_" and "~".
    static QString encodeQueryValue(const QString &value);
    // A path argument as one path segment: "/", "?", "#", "%" are escaped and "." or ".." spelt
    // as escapes, so the argument cannot change which resource is asked for.
    static QString pathSegment(const QString &argument);
    // The URL as text for the log, the access token's value and other secrets "<redacted>".
    static QString urlForLog(const QUrl &url);

private:
    static QString m_openApiServer;
    static QString m_openApiScheme;
    static int m_port;
};
