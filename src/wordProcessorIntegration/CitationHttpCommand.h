#pragma once

#include "CitationCluster.h"

#include <httpServer/HttpCommand.h>

#include <QJsonObject>
#include <QJsonValue>
#include <QPointer>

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

    bool hasPendingReply() const { return m_pendingReply != nullptr; }
    QString wordProcessorName() const { return m_wordProcessorName; }
    QString wordProcessorVersion() const { return m_wordProcessorVersion; }

    // The word processor's window named in a request's "sourceWindowId"; 0, meaning none, for
    // anything but a positive number within the range of window ids (a fraction is truncated).
    static unsigned long windowIdFromJson(const QJsonValue &value);

public Q_SLOTS:
    void citationChooseInteractive(HttpRequest *request, HttpResponseData *response);
    void citationStyleChooseInteractive(HttpRequest *request, HttpResponseData *response);
    void citationStyleGetNameFromUrl(HttpRequest *request, HttpResponseData *response);
    void citationStylesDefault(HttpRequest *request, HttpResponseData *response);
    void allowSetFocus(HttpRequest *request, HttpResponseData *response);
    void getUserAccount(HttpRequest *request, HttpResponseData *response);
    void setWordProcessor(HttpRequest *request, HttpResponseData *response);

protected:
    // The plug-in gave up waiting: its reply is dropped and the next request is not refused as
    // busy.
    void asyncClientDisconnected(HttpResponseData *response) override;

private:
    void citationStyleSelected(const QString &styleId);
    void citationClusterUpdated(const CitationCluster::Pointer &cluster);

    // False, having answered, when the request cannot wait: another request already waits.
    bool beginAsyncResponse(HttpResponseData *response);
    void finishAsyncResponse(const QJsonObject &body);

    QPointer<PluginServer> m_server;
    HttpResponseData *m_pendingReply = nullptr;
    QString m_wordProcessorName;
    QString m_wordProcessorVersion;
};
