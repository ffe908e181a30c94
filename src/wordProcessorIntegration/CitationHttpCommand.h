#pragma once

#include "CitationCluster.h"

#include <httpServer/HttpCommand.h>

#include <QJsonObject>
#include <QJsonValue>
#include <QPointer>

#include <memory>

class PluginServer;

// The routes the word-processor plug-ins call: choosing documents to cite and a citation style
// (interactive: the reply waits for the user, one such request at a time), the styles to offer,
// the title of an installed style, the account, and which word processor calls. Bodies and
// replies are JSON objects.
class CitationHttpCommand final : public HttpCommand
{
    Q_OBJECT
public:
    // The server is not owned and must outlive the command.
    explicit CitationHttpCommand(PluginServer *server, QObject *parent = nullptr);
    ~CitationHttpCommand() override;

    QList<Route> routes() override;
    bool hasPendingReply() const { return bool(m_pendingReply); }
    QString wordProcessorName() const { return m_wordProcessorName; }
    QString wordProcessorVersion() const { return m_wordProcessorVersion; }

    // The word processor's window named in a request's "sourceWindowId"; 0, meaning none, for
    // anything but a positive number within the range of window ids (a fraction is truncated).
    static unsigned long windowIdFromJson(const QJsonValue &value);

private:
    void citationChooseInteractive(
        const QHttpServerRequest &request, std::unique_ptr<DeferredHttpReply> reply);
    void citationStyleChooseInteractive(
        const QHttpServerRequest &request, std::unique_ptr<DeferredHttpReply> reply);
    QHttpServerResponse citationStyleGetNameFromUrl(const QHttpServerRequest &request) const;
    QHttpServerResponse getUserAccount() const;
    QHttpServerResponse citationStylesDefault() const;
    QHttpServerResponse allowSetFocus(const QHttpServerRequest &request) const;
    QHttpServerResponse setWordProcessor(const QHttpServerRequest &request);

    void citationStyleSelected(const QString &styleId);
    void citationClusterUpdated(const CitationCluster::Pointer &cluster);

    // False, having answered the reply, when it cannot wait: the body is not JSON or another
    // request already waits.
    bool beginAsyncResponse(
        const QHttpServerRequest &request, std::unique_ptr<DeferredHttpReply> &reply);
    void finishAsyncResponse(const QJsonObject &body);

    QPointer<PluginServer> m_server;
    std::unique_ptr<DeferredHttpReply> m_pendingReply;
    QString m_wordProcessorName;
    QString m_wordProcessorVersion;
};
