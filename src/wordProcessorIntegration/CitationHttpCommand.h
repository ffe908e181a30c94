#pragma once

#include "CitationCluster.h"
#include "WordProcessorFormatter.h"

#include <httpServer/HttpCommand.h>

#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QPointer>
#include <QVector>

class CslEngine;
class PluginServer;

// The routes the word-processor plug-ins call: choosing, editing, updating, merging and
// formatting citations, choosing a style, the styles to offer, the account and which word
// processor calls. Bodies and replies are JSON objects. Interactive routes hold their reply
// open while the user works; one such reply is open at a time, and it is answered only by a
// completion of its own kind, save that a style chosen after a failed formatting formats that
// document again and answers with it. GUI thread.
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
    // The formatter of the last formatting request; null after a successful one.
    WordProcessorFormatter *formatter() const { return m_formatter; }

    // The reply of the interactive request that waits, or null.
    HttpResponseData *asyncResponse() const { return m_pendingReply; }

    // The word processor's window named in a request's "sourceWindowId": the number, or a text
    // holding one; 0, meaning none, for anything but a positive number within the range of
    // window ids (a fraction is truncated).
    static unsigned long windowIdFromVariant(const QVariant &value);
    // The cluster of a cluster object: from "citationCluster", else from "fieldCode", else
    // empty; "formattedText" is the text the field shows.
    CitationCluster::Pointer clusterFromVariantMap(const QVariantMap &object) const;

private Q_SLOTS:
    void formattedCitationsAndBibliography_Interactive(
        HttpRequest *request, HttpResponseData *response);
    void citationChoose_Interactive(HttpRequest *request, HttpResponseData *response);
    void citationEdit_Interactive(HttpRequest *request, HttpResponseData *response);
    void citationUpdate_Interactive(HttpRequest *request, HttpResponseData *response);
    void citationStyleChoose_Interactive(HttpRequest *request, HttpResponseData *response);
    void citationStyle_getNameFromUrl(HttpRequest *request, HttpResponseData *response);
    void allowSetFocus(HttpRequest *request, HttpResponseData *response);
    void citationStyles_Default(HttpRequest *request, HttpResponseData *response);
    void citationsMerge(HttpRequest *request, HttpResponseData *response);
    void citationUndoManualFormat(HttpRequest *request, HttpResponseData *response);
    void getUserAccount(HttpRequest *request, HttpResponseData *response);
    void setWordProcessor(HttpRequest *request, HttpResponseData *response);
    void testGetCitationClusterFromUuid(HttpRequest *request, HttpResponseData *response);

    // Completions of the open reply, by the plug-in server and the formatter.
    void citationStyleSelected(const QString &styleId);
    void citationClusterUpdated(const CitationCluster::Pointer &cluster);
    // Acts only for the formatter of the last formatting request, when it sends them.
    void formattingComplete(const QString &styleId,
        const QVector<WordProcessorFormatter::FormattedCitation> &citations,
        const QString &bibHtmlFile);
    void formattingFailed(int citationIndex, const QString &errorMessage);

protected:
    // The plug-in gave up waiting: its reply is dropped, the question it waited for is closed
    // where possible, and the next request is not refused as busy.
    void asyncClientDisconnected(HttpResponseData *response) override;

private:
    // What the open reply waits for.
    enum class Pending { Nothing, Cluster, Style, Formatting };

    void completeFormatting(WordProcessorFormatter *formatter, const QString &styleId,
        const QVector<WordProcessorFormatter::FormattedCitation> &citations,
        const QString &bibHtmlFile);
    void failFormatting(
        WordProcessorFormatter *formatter, int citationIndex, const QString &errorMessage);
    // The formatter a formatting completion comes from: the sender, else the command's own.
    WordProcessorFormatter *completingFormatter() const;

    // False, having answered 503, when another reply is open.
    bool beginAsyncResponse(HttpResponseData *response, Pending kind);
    void finishAsyncResponse(int status, const QJsonObject &body);
    // The same for a body of variants, written in one pass.
    void finishAsyncResponseFromVariants(int status, const QVariantMap &body);
    // A new formatter for the plug-in server's current library, account and style fetcher.
    WordProcessorFormatter *newFormatter();
    // The last formatting request's formatter goes once it asks nothing.
    void retireFormatter();
    void deleteRetiredFormatters();
    CslEngine *engine();

    QPointer<PluginServer> m_server;
    HttpResponseData *m_pendingReply = nullptr;
    Pending m_pending = Pending::Nothing;
    QString m_wordProcessorName;
    QString m_wordProcessorVersion;
    QPointer<WordProcessorFormatter> m_formatter;
    // Its run failed with all its clusters kept and the plug-in was told: a style chosen next
    // formats that document again.
    bool m_formatterFailed = false;
    QList<QPointer<WordProcessorFormatter>> m_retiredFormatters;
    QPointer<CslEngine> m_engine;
};
