#include "RemoteDocumentsProxy.h"

#include "DocumentsAnswerReader.h"
#include "DocumentsProxyWorker.h"
#include "RemoteDocumentsPayload.h"

#include <shared/DebugLog.h>

#include <QNetworkRequest>

using namespace Qt::StringLiterals;

RemoteDocumentsProxy::RemoteDocumentsProxy(const Account &account, QObject *parent)
    : RemoteObjectsProxy(u"documents"_s, account, parent)
{
    qRegisterMetaType<QList<RemoteDocument>>("QList<RemoteDocument>");
    qRegisterMetaType<QMultiMap<QString, QString>>("QMultiMap<QString,QString>");
    qRegisterMetaType<CanonicalLookupResult>("RemoteDocumentsProxy::CanonicalLookupResult");
    qRegisterMetaType<QList<Document::Pointer>>("QList<Document::Pointer>");
    qRegisterMetaType<SearchFetchParameters>("SearchFetchParameters");
    connect(this, &RemoteObjectsProxy::downloadUrlResult, this,
        &RemoteDocumentsProxy::processSearchFetchResult);
    // The only downloads of this proxy are the pages of client-side searches: a page that could
    // not be fetched ends its search.
    connect(this, &RemoteObjectsProxy::downloadUrlFailed, this,
        [this](const QString &, const ApiError &error) { Q_EMIT searchFailed(error); });
}

QUrl RemoteDocumentsProxy::serviceUrl() const
{
    const Account account = getAccountObject();
    QUrl url(account.serverUrl());
    if (account.port() > 0)
        url.setPort(account.port());
    return url;
}

void RemoteDocumentsProxy::setDocumentStatusFromMethod(
    RemoteDocument *document, const QString &method)
{
    DocumentsAnswerReader::setDocumentStatusFromMethod(document, method);
}

QDomDocument RemoteDocumentsProxy::generateDocumentsXml(const QString &method,
    const QList<RemoteDocument> &documents, bool fieldsLeftOut, bool unsetFieldsWritten)
{
    return RemoteDocumentsPayload::documentsXml(
        apiLocation(), method, documents, fieldsLeftOut, unsetFieldsWritten);
}

bool RemoteDocumentsProxy::useStreamProcessing(const QString &) const
{
    return true;
}

bool RemoteDocumentsProxy::useIncrementalProcessing(const QString &) const
{
    return false;
}

ProxyWorker *RemoteDocumentsProxy::createProxyWorker()
{
    auto *worker = new DocumentsProxyWorker(this, getAccountObject(), remoteObjectName());
    // The worker emits on the worker thread; the proxy passes each answer on from its own.
    using Worker = DocumentsProxyWorker;
    using Documents = QList<RemoteDocument>;
    using Pointers = QList<Document::Pointer>;
    connect(worker, &Worker::gotBatch, this, &RemoteDocumentsProxy::gotBatch);
    connect(worker, &Worker::getFinished, this, &RemoteDocumentsProxy::getFinished);
    connect(worker, &Worker::getProgressChanged, this, &RemoteDocumentsProxy::getProgressChanged);
    connect(worker, &Worker::created, this, &RemoteDocumentsProxy::created);
    connect(worker, &Worker::updated, this, &RemoteDocumentsProxy::updated);
    connect(worker, &Worker::unlinked, this, &RemoteDocumentsProxy::unlinked);
    connect(worker, qOverload<Documents>(&Worker::lookedUp), this,
        qOverload<Documents>(&RemoteDocumentsProxy::lookedUp));
    connect(worker, qOverload<int, Documents>(&Worker::lookedUp), this,
        qOverload<int, Documents>(&RemoteDocumentsProxy::lookedUp));
    connect(worker, qOverload<Pointers>(&Worker::searched), this,
        qOverload<Pointers>(&RemoteDocumentsProxy::searched));
    connect(worker, qOverload<Pointers, QString>(&Worker::searched), this,
        qOverload<Pointers, QString>(&RemoteDocumentsProxy::searched));
    connect(worker, qOverload<int, Pointers>(&Worker::searched), this,
        qOverload<int, Pointers>(&RemoteDocumentsProxy::searched));
    connect(worker, &Worker::searchParametersFetched, this,
        qOverload<int, const SearchFetchParameters &>(&RemoteDocumentsProxy::search));
    connect(worker, &Worker::canonicalLookupSuccess, this,
        &RemoteDocumentsProxy::canonicalLookupSuccess);
    return worker;
}

void RemoteDocumentsProxy::getAll()
{
    methodCall(u"get"_s, QByteArray(), { { u"excludeReferences"_s, u"1"_s } });
}

void RemoteDocumentsProxy::getSince(int since)
{
    methodCall(u"get"_s, QByteArray(),
        { { u"since"_s, QString::number(since) }, { u"excludeReferences"_s, u"1"_s } });
}

void RemoteDocumentsProxy::getRevision(const QString &token)
{
    methodCall(
        u"get"_s, QByteArray(), { { u"revision"_s, token }, { u"excludeReferences"_s, u"1"_s } });
}

void RemoteDocumentsProxy::documentsMethodCall(const QString &method,
    const QList<RemoteDocument> &documents, bool fieldsLeftOut, bool unsetFieldsWritten)
{
    methodCall(method, generateDocumentsXml(method, documents, fieldsLeftOut, unsetFieldsWritten));
}

void RemoteDocumentsProxy::create(const QList<RemoteDocument> &documents)
{
    documentsMethodCall(u"create"_s, documents, false, false);
}

void RemoteDocumentsProxy::update(const QList<RemoteDocument> &documents)
{
    documentsMethodCall(u"update"_s, documents, false, true);
}

void RemoteDocumentsProxy::unlink(const QList<RemoteDocument> &documents)
{
    documentsMethodCall(u"unlink"_s, documents, true, false);
}

void RemoteDocumentsProxy::create(const RemoteDocument &document)
{
    create(QList<RemoteDocument> { document });
}

void RemoteDocumentsProxy::update(const RemoteDocument &document)
{
    update(QList<RemoteDocument> { document });
}

void RemoteDocumentsProxy::unlink(const RemoteDocument &document)
{
    unlink(QList<RemoteDocument> { document });
}

void RemoteDocumentsProxy::lookup(const QMultiMap<QString, QString> &urns)
{
    const QStringList allowedNids = RemoteDocumentsPayload::lookupKinds();
    // Each refused identifier is logged here; the worker leaves them out of the payload. An
    // allowed kind is looked at once, not once an identifier.
    for (auto it = urns.cbegin(); it != urns.cend();) {
        const QString urnNid = it.key();
        if (allowedNids.contains(urnNid)) {
            it = urns.upperBound(urnNid);
            continue;
        }
        LOG_ASSERT(allowedNids.contains(urnNid), {});
        ++it;
    }
    const QString location = apiLocation();
    methodCall(u"lookup"_s, [location, urns, allowedNids] {
        // A multimap gives equal keys last inserted first: taken over one by one, each kind's
        // identifiers are back in the order the caller inserted them.
        QMultiMap<QString, QString> accepted;
        for (auto it = urns.cbegin(); it != urns.cend(); ++it) {
            if (allowedNids.contains(it.key()))
                accepted.insert(it.key(), it.value());
        }
        return RemoteDocumentsPayload::lookupXml(location, accepted);
    });
}

void RemoteDocumentsProxy::lookup(const QString &urnNid, const QString &urnNss)
{
    QMultiMap<QString, QString> urns;
    urns.insert(urnNid, urnNss);
    lookup(urns);
}

void RemoteDocumentsProxy::canonicalLookup(const QStringList &canonicalIds)
{
    methodCall(u"canonicalLookup"_s,
        RemoteDocumentsPayload::canonicalLookupXml(apiLocation(), canonicalIds));
}

void RemoteDocumentsProxy::canonicalLookup(
    const QList<RemoteDocument> &documents, bool requestMetadata)
{
    QStringList uuids;
    const QDomDocument payload = RemoteDocumentsPayload::canonicalLookupXml(
        apiLocation(), documents, requestMetadata, &uuids);
    methodCall(u"canonicalLookup"_s, payload, QStringStringQMap(), QString(), QVariant(uuids));
}

void RemoteDocumentsProxy::fetchSearchParameters(
    const QString &provider, const Document::Pointer &document)
{
    methodCall(u"fetchParameters"_s,
        RemoteDocumentsPayload::searchXml(apiLocation(), u"fetchParameters"_s, document, nullptr),
        { { u"provider"_s, provider } });
}

void RemoteDocumentsProxy::search(
    const QString &provider, const Document::Pointer &document, const QString &id)
{
    const QString searchId = id.isNull() ? u""_s : id;
    methodCall(u"search"_s,
        RemoteDocumentsPayload::searchXml(apiLocation(), u"search"_s, document, &searchId),
        { { u"provider"_s, provider } });
}

void RemoteDocumentsProxy::search(int requestId, const SearchFetchParameters &parameters)
{
    // The server names the page; only web pages are fetched, never a local file or resource.
    const QString scheme = parameters.uri.scheme().toLower();
    if (!parameters.uri.isValid() || parameters.uri.host().isEmpty()
        || (scheme != u"http"_s && scheme != u"https"_s)) {
        LOG_STANDARD << "search page refused:" << parameters.uri.toString();
        ApiError error(ApiError::INVALIDURI,
            u"The search page %1 is not a web address."_s.arg(parameters.uri.toString()));
        error.setRequestId(requestId);
        Q_EMIT searchFailed(error);
        return;
    }
    QNetworkRequest request(parameters.uri);
    for (const SearchFetchParameters::Header &header : parameters.headers)
        request.setRawHeader(header.name.toUtf8(), header.value.toUtf8());
    request.setAttribute(SkipLengthCheckAttribute, true);
    // The page belongs to another site: the service's cookies and credentials stay home.
    request.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::AuthenticationReuseAttribute, QNetworkRequest::Manual);
    downloadUrl(request, QVariant());
}

void RemoteDocumentsProxy::search(
    const QString &provider, const QString &url, const QByteArray &fetchedData)
{
    methodCall(u"process"_s, RemoteDocumentsPayload::processBody(url, fetchedData),
        { { u"provider"_s, provider } });
}

void RemoteDocumentsProxy::processSearchFetchResult(
    const QString &urlString, const QByteArray &downloaded, const QString &, const QVariant &)
{
    search(u"GoogleScholar"_s, urlString, downloaded);
}

void RemoteDocumentsProxy::processMethodCallResult(
    const QString &, const QDomDocument &, const QVariant &)
{
    // Every answer of this proxy is read from the stream by its worker.
}

void RemoteDocumentsProxy::processMethodCallFailed(
    const QString &urlString, const ApiError &error, const QVariant &)
{
    const QString method = methodNameFromUrlString(urlString);
    if (method == u"get"_s)
        Q_EMIT getFailed(error);
    else if (method == u"create"_s)
        Q_EMIT createFailed(error);
    else if (method == u"update"_s)
        Q_EMIT updateFailed(error);
    else if (method == u"unlink"_s)
        Q_EMIT unlinkFailed(error);
    else if (method == u"lookup"_s)
        Q_EMIT lookupFailed(error);
    else if (method == u"search"_s || method == u"fetchParameters"_s || method == u"process"_s)
        Q_EMIT searchFailed(error);
    else if (method == u"canonicalLookup"_s)
        Q_EMIT canonicalLookupFailed(error);
}
