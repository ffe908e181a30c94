#pragma once

#include <data/records/ApiError.h>
#include <network/QuilleryWebQueryFactory.h>
#include <shared/Account.h>

#include <QByteArray>
#include <QDomDocument>
#include <QMap>
#include <QMutex>
#include <QNetworkRequest>
#include <QObject>
#include <QQueue>
#include <QSharedPointer>
#include <QString>
#include <QUrl>
#include <QVariant>

#include <atomic>
#include <functional>

class NetworkAccess;
class ProxyWorker;
class QThread;
class SharedThreadManager;

// Query item name to value.
using QStringStringQMap = QMap<QString, QString>;

// The request with a URL of its own, so that no URL data is shared between the thread that
// made the request and the worker thread.
QNetworkRequest threadSafeNetworkRequestCopy(const QNetworkRequest &request);

// The base of the XML API's proxies, one subclass per kind of remote object. A method call
// becomes a request for /api/<object>/<method>.xml, numbered with an id unique in the process,
// held back while the proxy's limit of running requests is reached, and handed to the proxy's
// worker on the worker thread that all proxies share. Answers come back queued; each subclass
// turns them into its own signals. Lives on the thread that made it (the GUI thread).
class RemoteObjectsProxy : public QObject
{
    Q_OBJECT
public:
    // What travels with a request to the worker and back.
    static constexpr QNetworkRequest::Attribute UserDataAttribute
        = QNetworkRequest::Attribute(QNetworkRequest::User + 1);
    static constexpr QNetworkRequest::Attribute RequestIdAttribute
        = QNetworkRequest::Attribute(QNetworkRequest::User + 2);
    // True: a download's length need not equal its Content-Length header.
    static constexpr QNetworkRequest::Attribute SkipLengthCheckAttribute = QNetworkRequest::User;
    // Set by the proxy: the answer's XML goes to the worker's stream reading.
    static constexpr QNetworkRequest::Attribute StreamProcessingAttribute
        = QNetworkRequest::Attribute(QNetworkRequest::User + 3);
    // Set by the proxy: milliseconds without a byte sent or received after which the worker
    // gives the request up (NetworkReply::setTransferTimeout).
    static constexpr QNetworkRequest::Attribute TransferTimeoutAttribute
        = QNetworkRequest::Attribute(QNetworkRequest::User + 4);
    static constexpr int DefaultTransferTimeout = 120000;

    // Makes a call's XML body on the worker thread; must touch nothing of the proxy's thread.
    using PostDocumentMaker = std::function<QDomDocument()>;

    // One method call waiting to be sent.
    struct Request
    {
        QByteArray postData;
        // Set instead of postData: the body is made and written on the worker thread.
        PostDocumentMaker makePostDocument;
        QString fileName; // of an uploaded file; empty for none
        HttpMethods::HttpMethod httpMethod = HttpMethods::HttpDefault;
        QNetworkRequest request;
    };

    RemoteObjectsProxy(
        const QString &objectName, const Account &account, QObject *parent = nullptr);
    // Returns without waiting for the worker thread; calls still queued are dropped unsent.
    ~RemoteObjectsProxy() override;

    int lastRequestId() const { return m_lastRequestId; }
    void setMaxConcurrentRequests(int maximum) { m_maxConcurrentRequests = maximum; }
    // For the calls made after it; 0 waits for ever. A call that never ends would also hold up
    // every call queued behind it.
    void setTransferTimeout(int ms) { m_transferTimeout = ms; }
    // Aborts every running request; queued calls are sent as the aborted ones complete.
    virtual void cancelRequest();
    Account getAccountObject() const { return m_account; }
    // "<e-mail>@<host>"; empty without an e-mail.
    QString account() const;

    // The namespace of the API's elements, written with the prefix "m".
    static QString apiLocation();
    static QString methodNameFromUrlString(const QString &urlString);

    // Called by the worker on the worker thread, once, before its first request: it must not
    // use the proxy's state. The default follows the platform network library setting.
    virtual NetworkAccess *createNetworkAccess(QObject *parent) const;
    // Asked on the proxy's thread as a call is made: true hands the answer's XML stream to the
    // worker's processMethodCallResult instead of building a DOM document.
    virtual bool useStreamProcessing(const QString &methodName) const;
    virtual bool useIncrementalProcessing(const QString &methodName) const;

Q_SIGNALS:
    void downloadUrlResult(
        QString urlString, QByteArray downloaded, QString fileName, QVariant userData);
    void downloadUrlFailed(QString urlString, ApiError errorInfo, QVariant userData);
    void dataFetched(qint64 receivedBytes, qint64 estimatedTotalBytes);
    void dataSent(qint64 sentBytes, qint64 estimatedTotalBytes);

protected Q_SLOTS:
    // Returns the request's URL as text, with its query: the key by which the subclass knows
    // the call's later result or failure.
    QString methodCall(const QString &method, const QByteArray &postData = QByteArray(),
        const QStringStringQMap &queryParameters = QStringStringQMap(),
        const QString &fileName = QString(),
        const QVariant &networkRequestUserAttribute = QVariant(),
        HttpMethods::HttpMethod httpMethod = HttpMethods::HttpDefault);
    // The document goes as UTF-8 with an indentation of 2.
    QString methodCall(const QString &method, const QDomDocument &postDocument,
        const QStringStringQMap &queryParameters = QStringStringQMap(),
        const QString &fileName = QString(),
        const QVariant &networkRequestUserAttribute = QVariant(),
        HttpMethods::HttpMethod httpMethod = HttpMethods::HttpDefault);
    // As above, the document made and written on the worker thread just before it is sent: a
    // long one (an import's every DOI) would hold this thread for seconds.
    QString methodCall(const QString &method, const PostDocumentMaker &makePostDocument);
    // Never queued behind method calls. The URL's query items become parameters of the request
    // (a repeated name keeps its last value).
    QString downloadUrl(const QUrl &url, const QVariant &userData = QVariant(),
        QuilleryWebQueryFactory::Options options = {});
    QString downloadUrl(const QNetworkRequest &request, const QVariant &userData = QVariant());

    virtual void processMethodCallResult(
        const QString &urlString, const QDomDocument &reply, const QVariant &userData)
        = 0;
    virtual void processMethodCallFailed(
        const QString &urlString, const ApiError &errorInfo, const QVariant &userData)
        = 0;

protected:
    // Made once, on the proxy's thread, with no parent; moved to the worker thread.
    virtual ProxyWorker *createProxyWorker();

    // "/api" + path + ".xml".
    QString createMethodPath(const QString &path) const;
    void sendRequest(const Request &request);
    void createWorker();
    // A requestId below 0 takes a fresh id.
    void assignRequestId(QNetworkRequest *request, int requestId = -1);
    // Null until the first call.
    ProxyWorker *worker() const { return m_worker; }
    QThread *workerThread() const { return m_workerThread; }
    const QString &remoteObjectName() const { return m_objectName; }
    int activeRequestCount() const { return m_activeRequests; }
    int queuedRequestCount() const { return int(m_requestQueue.size()); }

private Q_SLOTS:
    void workerRequestStarted();
    void workerRequestCompleted();

private:
    friend class ProxyWorker;
    // How the worker reaches the proxy from its thread: cleared, under its lock, as the proxy
    // goes, so that the worker never waits for the proxy nor the proxy for the worker.
    struct Link
    {
        QMutex mutex;
        const RemoteObjectsProxy *proxy = nullptr;
    };

    int takeRequestId();
    void markStreamProcessing(QNetworkRequest *request) const;

    QString m_objectName;
    Account m_account;
    int m_activeRequests = 0;
    int m_maxConcurrentRequests = 1;
    int m_transferTimeout = DefaultTransferTimeout;
    QQueue<Request> m_requestQueue;
    ProxyWorker *m_worker = nullptr;
    QThread *m_workerThread = nullptr;
    int m_lastRequestId = -1;
    QSharedPointer<Link> m_link;

    static std::atomic<int> m_maxRequestId;
    static QSharedPointer<SharedThreadManager> m_proxyThreadManager;
};
