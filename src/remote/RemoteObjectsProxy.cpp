/*
 * Turns method calls and downloads into network requests, numbers them and passes them to a worker
 * on a thread shared between proxies. A method call is sent at once or waits in m_requestQueue,
 * and a completed request makes room for the next one; downloads go straight to the worker. The
 * first request creates the worker and takes a reference on the shared thread, and the destructor
 * gives both back. Work crosses to the worker as posted lambdas that hold their own copies, and
 * its signals bring the results back.
 */
#include "RemoteObjectsProxy.h"

#include "ProxyWorker.h"
#include "SharedThreadManager.h"

#include <network/NetworkAccess.h>
#include <shared/DebugLog.h>
#include <shared/XmlStreamReader.h>
#include <xmlapi/DomUtils.h>

#include <QCoreApplication>
#include <QDomImplementation>
#include <QMetaEnum>
#include <QMutexLocker>
#include <QThread>
#include <QUrlQuery>

using namespace Qt::StringLiterals;

// Ids start at 0, so an m_lastRequestId of -1 means that the proxy has made no request yet.
std::atomic<int> RemoteObjectsProxy::m_maxRequestId { 0 };
// Null until some proxy creates its first worker; ref() and deref() count the proxies that have
// one.
QSharedPointer<SharedThreadManager> RemoteObjectsProxy::m_proxyThreadManager;

QNetworkRequest threadSafeNetworkRequestCopy(const QNetworkRequest &request)
{
    QNetworkRequest copy(request);
    QUrl url = request.url();
    // QUrl shares its data between copies, and copying the request alone would keep that sharing;
    // detach() gives this URL data of its own before it goes into the copy.
    url.detach();
    copy.setUrl(url);
    return copy;
}

RemoteObjectsProxy::RemoteObjectsProxy(
    const QString &objectName, const Account &account, QObject *parent)
    : QObject(parent)
    , m_objectName(objectName)
    , m_account(account)
    , m_link(QSharedPointer<Link>::create())
{
    // No lock is needed yet: the worker, the other user of the link, is created later.
    m_link->proxy = this;
    qRegisterMetaType<XmlStreamReader *>("XmlStreamReader*");
    qRegisterMetaType<ApiError::Error>("ApiError::Error");
    qRegisterMetaType<ApiError>("ApiError");
    qRegisterMetaType<QDomDocument>("QDomDocument");
    // This holds for the whole process: characters that XML does not allow are dropped from text
    // put into a document, where they would otherwise make the written XML malformed.
    QDomImplementation::setInvalidDataPolicy(QDomImplementation::DropInvalidChars);
}

RemoteObjectsProxy::~RemoteObjectsProxy()
{
    {
        // A worker that holds the lock finishes its use of the proxy first; one that takes it
        // later finds null. The inner block releases the lock before the rest of the teardown.
        QMutexLocker locker(&m_link->mutex);
        m_link->proxy = nullptr;
    }
    m_requestQueue.clear();
    if (!m_worker)
        return;
    // The worker no longer reaches this proxy (see Link) and its queued signals to it are
    // dropped with it, so nothing needs to wait here: the worker is deleted on its own thread,
    // which ends there with the last proxy.
    m_worker->disconnect(this);
    // The deletion is posted while this proxy still counts as a user of the thread; after deref()
    // the thread may already be ending.
    m_worker->deleteLater();
    m_worker = nullptr;
    m_workerThread = nullptr;
    m_proxyThreadManager->deref();
}

void RemoteObjectsProxy::cancelRequest()
{
    if (!m_worker)
        return;
    // The lambda captures the worker and not this, as the proxy may be gone when it runs. With the
    // worker as its context, it is dropped if the worker is deleted first.
    ProxyWorker *worker = m_worker;
    QMetaObject::invokeMethod(worker, [worker] { worker->cancelRequest(); });
}

QString RemoteObjectsProxy::account() const
{
    if (m_account.email().isEmpty())
        return QString();
    return m_account.email() + u'@' + m_account.server();
}

QString RemoteObjectsProxy::apiLocation()
{
    return u"https://www.quillery.org/api"_s;
}

QString RemoteObjectsProxy::methodNameFromUrlString(const QString &urlString)
{
    return ProxyWorker::methodNameFromUrlString(urlString);
}

NetworkAccess *RemoteObjectsProxy::createNetworkAccess(QObject *parent) const
{
    return new NetworkAccess(parent, NetworkAccess::DefaultBackend);
}

bool RemoteObjectsProxy::useStreamProcessing(const QString &) const
{
    return false;
}

bool RemoteObjectsProxy::useIncrementalProcessing(const QString &) const
{
    return false;
}

QString RemoteObjectsProxy::methodCall(const QString &method, const QByteArray &postData,
    const QStringStringQMap &queryParameters, const QString &fileName,
    const QVariant &networkRequestUserAttribute, HttpMethods::HttpMethod httpMethod)
{
    if (!m_worker)
        createWorker();

    const char *methodName = QMetaEnum::fromType<HttpMethods::HttpMethod>().valueToKey(httpMethod);
    LOG_VERBOSE << "Posting method:" << QString::fromLatin1(methodName) << "Payload:\n"
                << QString::fromUtf8(postData);

    // For the object "members" and the method "information" the path is
    // "/api/members/information.xml".
    const QString path = createMethodPath(u'/' + m_objectName + u'/' + method);
    QNetworkRequest request = QuilleryWebQueryFactory::createRequest(
        path, m_account, queryParameters, postData, fileName);
    if (!networkRequestUserAttribute.isNull())
        request.setAttribute(UserDataAttribute, networkRequestUserAttribute);
    // The id is taken now and not on sending, so lastRequestId() names this call as soon as
    // methodCall() returns, even if the call is queued.
    m_lastRequestId = takeRequestId();
    request.setAttribute(RequestIdAttribute, m_lastRequestId);
    request.setAttribute(TransferTimeoutAttribute, m_transferTimeout);
    markStreamProcessing(&request);

    Request call;
    call.postData = postData;
    call.fileName = fileName;
    call.httpMethod = httpMethod;
    call.request = request;
    // With the default limit of 1, a call made while one request is counted as active waits until
    // workerRequestCompleted() takes it from the queue.
    if (m_activeRequests < m_maxConcurrentRequests)
        sendRequest(call);
    else
        m_requestQueue.enqueue(call);
    return request.url().toString();
}

QString RemoteObjectsProxy::methodCall(const QString &method, const QDomDocument &postDocument,
    const QStringStringQMap &queryParameters, const QString &fileName,
    const QVariant &networkRequestUserAttribute, HttpMethods::HttpMethod httpMethod)
{
    // The document is written out here, on the calling thread, unlike in the overload that takes a
    // maker.
    return methodCall(method, DomUtils::domDocumentToByteArray(postDocument, 2), queryParameters,
        fileName, networkRequestUserAttribute, httpMethod);
}

QString RemoteObjectsProxy::methodCall(
    const QString &method, const PostDocumentMaker &makePostDocument)
{
    // Without a maker the call goes out with an empty body, and so as a GET.
    LOG_ASSERT(makePostDocument, return methodCall(method, QByteArray()));
    if (!m_worker)
        createWorker();
    const QString path = createMethodPath(u'/' + m_objectName + u'/' + method);
    // The body's headers are set once it is written.
    QNetworkRequest request
        = QuilleryWebQueryFactory::createRequest(path, m_account, QStringStringQMap());
    m_lastRequestId = takeRequestId();
    request.setAttribute(RequestIdAttribute, m_lastRequestId);
    request.setAttribute(TransferTimeoutAttribute, m_transferTimeout);
    markStreamProcessing(&request);

    Request call;
    // Once this is set, sendRequest() ignores postData and httpMethod and posts what the maker
    // returns.
    call.makePostDocument = makePostDocument;
    call.request = request;
    if (m_activeRequests < m_maxConcurrentRequests)
        sendRequest(call);
    else
        m_requestQueue.enqueue(call);
    return request.url().toString();
}

QString RemoteObjectsProxy::downloadUrl(
    const QUrl &url, const QVariant &userData, QuilleryWebQueryFactory::Options options)
{
    QStringStringQMap parameters;
    // For "?id=5&name=a%20b" the map gets id "5" and name "a b", and the address below loses
    // everything from the "?" on.
    const QList<QPair<QString, QString>> items = QUrlQuery(url).queryItems(QUrl::FullyDecoded);
    for (const auto &item : items)
        parameters.insert(item.first, item.second);
    // The factory keeps the URL's own query: the items go once, as parameters.
    QUrl address = url;
    address.setQuery(QString());
    const QNetworkRequest request = QuilleryWebQueryFactory::createRequest(address, m_account,
        parameters, QByteArray(), QString(), { { UserDataAttribute, userData } }, options);
    // The user data is passed again because the overload sets the attribute anew and would remove
    // it if given none.
    return downloadUrl(request, userData);
}

QString RemoteObjectsProxy::downloadUrl(const QNetworkRequest &request, const QVariant &userData)
{
    if (!m_worker)
        createWorker();
    QNetworkRequest copy = threadSafeNetworkRequestCopy(request);
    // An invalid value removes the attribute.
    copy.setAttribute(UserDataAttribute, userData);
    m_lastRequestId = takeRequestId();
    copy.setAttribute(RequestIdAttribute, m_lastRequestId);
    copy.setAttribute(TransferTimeoutAttribute, m_transferTimeout);
    markStreamProcessing(&copy);
    ProxyWorker *worker = m_worker;
    QMetaObject::invokeMethod(worker, [worker, copy] { worker->get(copy); });
    return copy.url().toString();
}

ProxyWorker *RemoteObjectsProxy::createProxyWorker()
{
    return new ProxyWorker(this, m_account, m_objectName); // no parent: it moves to its thread
}

QString RemoteObjectsProxy::createMethodPath(const QString &path) const
{
    return u"/api"_s + path + u".xml"_s;
}

void RemoteObjectsProxy::sendRequest(const Request &request)
{
    QNetworkRequest copy = threadSafeNetworkRequestCopy(request.request);
    ProxyWorker *worker = m_worker;
    LOG_ASSERT(worker, return );
    if (request.makePostDocument) {
        // The maker is copied, as the Request may be gone when the lambda runs; "mutable" lets the
        // lambda set headers on its own copy of the network request.
        const PostDocumentMaker make = request.makePostDocument;
        QMetaObject::invokeMethod(worker, [worker, copy, make]() mutable {
            const QByteArray data = DomUtils::domDocumentToByteArray(make(), 2);
            // The level is tested first, so that a long body is converted to text only when it is
            // to be logged.
            if (applicationDebugLog()->logLevel() >= DebugLog::Verbose)
                LOG_VERBOSE << "Posting method: HttpDefault Payload:\n" << QString::fromUtf8(data);
            // As the request factory describes a body without a file name.
            copy.setHeader(QNetworkRequest::ContentTypeHeader, u"application/xml"_s);
            copy.setHeader(QNetworkRequest::ContentLengthHeader, data.size());
            // This already runs on the worker's thread, so the call is direct.
            worker->post(copy, data);
        });
        return;
    }
    // An explicit GET stays one even with post data, and a call with neither data nor file name
    // becomes a GET whatever its method. Empty data with a file name still goes on to the PUT or
    // POST below.
    if (request.httpMethod == HttpMethods::HttpGet
        || (request.postData.isEmpty() && request.fileName.isEmpty())) {
        // A GET carries no body: a length announced for one would keep the server waiting.
        copy.setHeader(QNetworkRequest::ContentLengthHeader, QVariant());
        QMetaObject::invokeMethod(worker, [worker, copy] { worker->get(copy); });
    } else if (request.httpMethod == HttpMethods::HttpPut) {
        const QByteArray data = request.postData;
        QMetaObject::invokeMethod(worker, [worker, copy, data] { worker->put(copy, data); });
    } else {
        const QByteArray data = request.postData;
        QMetaObject::invokeMethod(worker, [worker, copy, data] { worker->post(copy, data); });
    }
}

void RemoteObjectsProxy::createWorker()
{
    m_worker = createProxyWorker();
    if (!m_proxyThreadManager) {
        m_proxyThreadManager = QSharedPointer<SharedThreadManager>::create();
        // Before the application object is gone, not at the end of the process.
        qAddPostRoutine([] {
            if (m_proxyThreadManager)
                m_proxyThreadManager->waitForEndingThreads();
        });
    }
    // Balanced by the deref() in the destructor, which is reached only if a worker was made.
    m_proxyThreadManager->ref();
    m_workerThread = m_proxyThreadManager->thread();
    // Lambdas posted to the worker run on the thread it belongs to, so the move must come before
    // the first request is posted.
    m_worker->moveToThread(m_workerThread);

    connect(
        m_worker, &ProxyWorker::downloadUrlFailed, this, &RemoteObjectsProxy::downloadUrlFailed);
    connect(
        m_worker, &ProxyWorker::downloadUrlResult, this, &RemoteObjectsProxy::downloadUrlResult);
    // The slot is virtual, so the subclass's override runs. The connection type is chosen at each
    // emit: a signal from the worker's thread is queued to this proxy's thread.
    connect(m_worker, &ProxyWorker::methodCallResult, this,
        &RemoteObjectsProxy::processMethodCallResult);
    connect(m_worker, &ProxyWorker::methodCallFailed, this,
        &RemoteObjectsProxy::processMethodCallFailed);
    connect(
        m_worker, &ProxyWorker::requestStarted, this, &RemoteObjectsProxy::workerRequestStarted);
    connect(m_worker, &ProxyWorker::requestCompleted, this,
        &RemoteObjectsProxy::workerRequestCompleted);
    connect(m_worker, &ProxyWorker::dataFetched, this, &RemoteObjectsProxy::dataFetched);
    connect(m_worker, &ProxyWorker::dataSent, this, &RemoteObjectsProxy::dataSent);
}

void RemoteObjectsProxy::assignRequestId(QNetworkRequest *request, int requestId)
{
    // A given id of 0 or more is set as it is and leaves m_lastRequestId unchanged.
    if (requestId < 0) {
        requestId = takeRequestId();
        m_lastRequestId = requestId;
    }
    request->setAttribute(RequestIdAttribute, requestId);
}

void RemoteObjectsProxy::workerRequestStarted()
{
    ++m_activeRequests;
}

void RemoteObjectsProxy::workerRequestCompleted()
{
    --m_activeRequests;
    // One completion sends at most one queued call: with a limit of 2 and 2 active, the count
    // falls to 1 and the oldest waiting call goes out.
    if (m_activeRequests < m_maxConcurrentRequests && !m_requestQueue.isEmpty())
        sendRequest(m_requestQueue.dequeue());
}

int RemoteObjectsProxy::takeRequestId()
{
    // fetch_add() returns the value before the addition, so the first id is 0 and the next 1, even
    // when two threads ask at the same time.
    return m_maxRequestId.fetch_add(1);
}

void RemoteObjectsProxy::markStreamProcessing(QNetworkRequest *request) const
{
    // The method's name is read from the request's URL, which must therefore be set before this is
    // called. Otherwise the attribute stays unset, which reads as false.
    if (useStreamProcessing(ProxyWorker::methodNameFromUrl(request->url())))
        request->setAttribute(StreamProcessingAttribute, true);
}
