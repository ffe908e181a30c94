#pragma once

#include <citationFormat/RemoteStylesProxy.h>
#include <openapi/OApiRequestStyles.h>
#include <openapi/OpenApiFetchFile.h>

#include <common/webservice/WebServiceStandIn.h>

#include <QByteArray>
#include <QPair>
#include <QStringList>
#include <QUrl>

// A loopback stand-in for the style repository: answers each path (as sent, percent-encoded)
// with its answer, 404 for unknown paths, and remembers every request target, query included.
class StylesStandIn final
{
public:
    using Answer = QPair<int, QByteArray>; // HTTP status, body

    QUrl endpoint() const { return m_service.url(); }
    void setAnswer(const QString &path, const Answer &answer)
    {
        m_service.reply({}, path, StandInReply::withStatus(answer.first, answer.second));
    }
    QStringList requestedTargets() const
    {
        QStringList targets;
        const QList<RecordedRequest> requests = m_service.requests();
        for (const RecordedRequest &request : requests)
            targets.append(QString::fromUtf8(request.target));
        return targets;
    }

private:
    WebServiceStandIn m_service;
};

// A call object of the JSON API that goes to the stand-in in place of the service.
template <typename Call> class LoopbackCall final : public Call
{
public:
    LoopbackCall(const QUrl &endpoint, QObject *parent)
        : Call(nullptr, parent)
        , m_endpoint(endpoint)
    {
    }
    QUrl createRequestUrl(const QString &path) const override
    {
        QUrl url = m_endpoint;
        url.setPath(path);
        return url;
    }

private:
    QUrl m_endpoint;
};

// The style repository proxy, sending every call to the stand-in.
class LoopbackStylesProxy final : public RemoteStylesProxy
{
public:
    explicit LoopbackStylesProxy(const QUrl &endpoint, QObject *parent = nullptr)
        : RemoteStylesProxy(nullptr, parent)
        , m_endpoint(endpoint)
    {
    }

protected:
    OApiRequestStyles *createStylesRequest(QObject *parent) override
    {
        return new LoopbackCall<OApiRequestStyles>(m_endpoint, parent);
    }
    OpenApiFetchFile *createFetchFile(QObject *parent) override
    {
        return new LoopbackCall<OpenApiFetchFile>(m_endpoint, parent);
    }

private:
    QUrl m_endpoint;
};
