#pragma once

#include <citationFormat/RemoteStylesProxy.h>
#include <openapi/OApiRequestStyles.h>
#include <openapi/OpenApiFetchFile.h>
#include <openapi/OpenApiQueryFactory.h>

#include <common/webservice/OpenApiStandIn.h>

#include <QByteArray>
#include <QPair>
#include <QStringList>
#include <QUrl>

// The style repository on the JSON API's stand-in, where the JSON API calls go while it lives:
// answers each path (as sent, percent-encoded) with its answer, JSON bodies as JSON, 404 for
// unknown paths, and remembers every request target, query included.
class StylesStandIn final
{
public:
    using Answer = QPair<int, QByteArray>; // HTTP status, body

    StylesStandIn()
    {
        OpenApiQueryFactory::setOpenApiScheme(m_service.scheme());
        OpenApiQueryFactory::setOpenApiServer(QStringLiteral("127.0.0.1"));
        OpenApiQueryFactory::setOpenApiPort(m_service.port());
    }
    ~StylesStandIn()
    {
        OpenApiQueryFactory::setOpenApiScheme(QString());
        OpenApiQueryFactory::setOpenApiServer(QString());
        OpenApiQueryFactory::setOpenApiPort(0);
    }

    QUrl endpoint() const { return m_service.service().url(); }
    void setAnswer(const QString &path, const Answer &answer)
    {
        const bool json = answer.second.startsWith('{') || answer.second.startsWith('[');
        m_service.answerOpenly({}, path,
            json ? OpenApiStandIn::json(answer.second, answer.first)
                 : StandInReply::withStatus(answer.first, answer.second));
    }
    QStringList requestedTargets() const
    {
        QStringList targets;
        const QList<RecordedRequest> requests = m_service.apiRequests();
        for (const RecordedRequest &request : requests)
            targets.append(QString::fromUtf8(request.target));
        return targets;
    }

    // The paths alone, as sent.
    QStringList requestedPaths() const
    {
        QStringList paths;
        const QList<RecordedRequest> requests = m_service.apiRequests();
        for (const RecordedRequest &request : requests)
            paths.append(request.path);
        return paths;
    }

private:
    OpenApiStandIn m_service;
};
