#pragma once

#include "RemoteObjectsProxy.h"

#include <data/records/ApiError.h>
#include <shared/Account.h>
#include <shared/XmlStreamReader.h>

#include <QByteArray>
#include <QDomDocument>
#include <QMetaType>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QObject>
#include <QSharedPointer>
#include <QString>
#include <QUrl>
#include <QVariant>

class NetworkReply;
class QAuthenticator;
class QNetworkAccessManager;
class QNetworkReply;

// The dynamic property of a running reply that holds its profiler token.
extern const char *const PROFILER_TOKEN_PROP;

// The transport half of an XML API proxy: sends the requests its proxy hands over, through a
// network access of its own, and reads each answer (a result document, an API error document
// or the bytes of a download) on the worker thread that all proxies share. Reports with
// signals that reach the proxy queued. Made without a parent on the proxy's thread, moved to
// the worker thread, deleted there; it never touches the proxy's state.
class ProxyWorker : public QObject
{
    Q_OBJECT
public:
    enum CallType {
        MethodCallType = 0, // a method call of the API: its URL path begins with "/api/"
        DownloadUrlType = 1, // any other URL
    };
    Q_ENUM(CallType)

    ProxyWorker(RemoteObjectsProxy *proxy, const Account &account, const QString &objectName);
    // Ends the running requests without a signal.
    ~ProxyWorker() override;

    // The path's last part without ".xml": "get" for /api/documents/get.xml.
    static QString methodNameFromUrl(const QUrl &url);
    // The text is read as an encoded URL.
    static QString methodNameFromUrlString(const QString &urlString);
    // "m:" + method + Object + "Result": m:getDocumentsResult.
    QString resultRootElementNameFromUrl(const QString &urlString) const;

    // What of a reply an error answer is read with, besides its document.
    struct ErrorReplyState
    {
        int httpStatus = 0; // 0: none received
        QNetworkReply::NetworkError networkError = QNetworkReply::NoError;
        bool hadError = false; // the reply reported an error of its own
        bool hadSslErrors = false;
        QString errorString; // the reply's own words for its error
    };
    // An error answer as read: its kind, the message for the user and the details.
    struct ErrorAnswer
    {
        QString typeName;
        ApiError::Error kind = ApiError::UNKNOWN;
        QString message;
        bool messageIsRichText = false; // the program's own text, not the service's
        QString debugMessage;
        QList<quint64> documentIds;
        QStringList uuids;
        HttpMethods::HttpMethod httpMethod = HttpMethods::HttpDefault;
    };
    // Reads the error document from the reader (on its m:type start tag or before the
    // document's first element); body is the whole answer when it was not read as a result.
    static ErrorAnswer readErrorAnswer(
        XmlStreamReader *reader, const QByteArray &body, const ErrorReplyState &state);

public Q_SLOTS:
    void get(const QNetworkRequest &request);
    void post(const QNetworkRequest &request, const QByteArray &postData);
    void put(const QNetworkRequest &request, const QByteArray &postData);
    void cancelRequest();

Q_SIGNALS:
    void methodCallResult(QString urlString, QDomDocument domDocument, QVariant userData);
    void methodCallFailed(QString urlString, ApiError error, QVariant userData);
    void downloadUrlResult(QString urlString, QByteArray data, QString fileName, QVariant userData);
    void downloadUrlFailed(QString urlString, ApiError error, QVariant userData);
    void requestStarted();
    void requestCompleted();
    void cancelReplies();
    // Progress of the running replies, passed on to the proxy's signals of the same names.
    void dataFetched(qint64 receivedBytes, qint64 estimatedTotalBytes);
    void dataSent(qint64 sentBytes, qint64 estimatedTotalBytes);

protected:
    // For the methods whose answers the proxy wants streamed: the reader stands just after the
    // start tag of the expected root element; url is the request as first sent, totalSize the
    // answer's size in bytes. The subclass reads the rest and emits its own signals; false
    // when the answer makes no sense to it.
    virtual bool processMethodCallResult(int requestId, const QUrl &url, XmlStreamReader *reader,
        quint64 totalSize, const QVariant &userData);

    void init();
    void notifyMethodCallFailed(
        const QString &urlString, const ApiError &error, const QVariant &userData);
    void replyStarted(NetworkReply *reply);
    void parseResponse(NetworkReply *reply);
    void parseErrorResponse(NetworkReply *reply, XmlStreamReader *reader, const QByteArray &body,
        ProxyWorker::CallType callType);

    const Account &accountObject() const { return m_account; }
    const QString &remoteObjectName() const { return m_objectName; }

private Q_SLOTS:
    void authenticationRequired(QNetworkReply *reply, QAuthenticator *authenticator);

private:
    void replyFinished(NetworkReply *reply);
    void deliverDownload(NetworkReply *reply, const QString &urlString);
    NetworkReply *startReply(QNetworkReply *reply);

    QNetworkAccessManager *m_networkAccess = nullptr; // a child, made on the first request
    RemoteObjectsProxy *m_proxy; // not owned; reached only through m_link
    Account m_account;
    QString m_objectName;
    QSharedPointer<RemoteObjectsProxy::Link> m_link; // the proxy's link, cleared as the proxy goes
};

Q_DECLARE_METATYPE(XmlStreamReader *)
