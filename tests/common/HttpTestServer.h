#pragma once

#include <common/webservice/WebServiceStandIn.h>

#include <QByteArray>
#include <QString>
#include <QUrl>
#include <QUrlQuery>

// A web server on 127.0.0.1 for download tests: answers each path (query included, when given)
// with the response set for it, and every other path with 404.
class HttpTestServer final
{
public:
    struct Response
    {
        QByteArray body;
        QByteArray contentType;
        QByteArray extraHeaders; // complete lines, each ending in "\r\n"
    };

    bool isListening() const { return m_service.isListening(); }
    void setResponse(const QString &path, const Response &response)
    {
        StandInReply reply = StandInReply::ok(response.body, response.contentType);
        const QList<QByteArray> lines = response.extraHeaders.split('\n');
        for (const QByteArray &line : lines) {
            const qsizetype colon = line.indexOf(':');
            if (colon > 0)
                reply.headers.append({ line.left(colon).trimmed(), line.mid(colon + 1).trimmed() });
        }
        const qsizetype query = path.indexOf(u'?');
        m_service.route({}, path.left(query < 0 ? path.size() : query),
            query < 0 ? WebServiceStandIn::QueryItems()
                      : QUrlQuery(path.mid(query + 1)).queryItems(QUrl::FullyDecoded),
            [reply](const RecordedRequest &) { return reply; });
    }
    QUrl url(const QString &path) const { return m_service.url(path); }

private:
    WebServiceStandIn m_service;
};
