/*
 * Finds the catalogue entry of a document and reports the outcome by signal, under the document's
 * UUID. A search ends at once when the document is hidden, the cache answers or no lookup is
 * possible; otherwise the document waits in m_queue until the timer fires and
 * invokeCanonicalLookup sends a batch. m_inFlight keeps the UUIDs of a batch under its request id,
 * so that a reply shows which ones it left out. Answers reach the cache before they are signalled.
 */
#include "CanonicalDocumentService.h"

#include "DocumentRemoteIdMapper.h"

#include <data/records/RemoteDocument.h>
#include <data/records/RemoteEnums.h>

#include <shared/DebugLog.h>
#include <shared/UpdateTimer.h>

namespace {

QString uuidText(const Document::Pointer &document)
{
    return document ? document->fieldValue<QVariant>(Document::UuidField).toString() : QString();
}

bool isHiddenFromWebIndex(const Document::Pointer &document)
{
    // The document must not be null. A field that is unset or not convertible to bool counts as
    // not hidden.
    const QVariant hidden = document->fieldValue<QVariant>(Document::HideFromQuilleryWebIndexField);
    return hidden.canConvert<bool>() && hidden.toBool();
}

} // namespace

CanonicalDocumentService::CanonicalDocumentService(QObject *parent)
    : QObject(parent)
{
    // Qt needs these types registered to carry them as signal arguments over a queued connection.
    qRegisterMetaType<CanonicalDocumentService::Error>("CanonicalDocumentService::Error");
    qRegisterMetaType<CanonicalDocumentService::Source>("CanonicalDocumentService::Source");
    CanonicalDocument::registerMetaTypes();
    m_timer = makeTimer();
}

CanonicalDocumentService::~CanonicalDocumentService() = default;

UpdateTimer *CanonicalDocumentService::makeTimer()
{
    auto *timer = new UpdateTimer(this);
    timer->setMinimumDelay(500);
    timer->setMaximumDelay(2000);
    connect(timer, &UpdateTimer::update, this, &CanonicalDocumentService::invokeCanonicalLookup);
    return timer;
}

void CanonicalDocumentService::initialize()
{
    UpdateTimer *previous = m_timer;
    m_timer = makeTimer();
    if (previous)
        previous->deleteLater();
    // An update pending on the old timer is lost with it, so documents already waiting are
    // scheduled on the new one.
    scheduleWhileQueued();
}

void CanonicalDocumentService::setLookupProxy(RemoteDocumentsProxy *proxy)
{
    if (proxy) {
        // Qt would connect the same pair twice, so without this, setting the same proxy again
        // would handle each answer twice.
        if (m_lookupProxy)
            disconnect(m_lookupProxy, nullptr, this, nullptr);
        connect(proxy, &RemoteDocumentsProxy::canonicalLookupSuccess, this,
            &CanonicalDocumentService::canonicalLookupSucceeded);
        connect(proxy, &RemoteDocumentsProxy::canonicalLookupFailed, this,
            &CanonicalDocumentService::canonicalLookupFailed);
    }
    m_lookupProxy = proxy;
}

void CanonicalDocumentService::canonicalDocumentSearch(const Document::Pointer &doc)
{
    LOG_ASSERT(doc, return );
    const QString uuid = uuidText(doc);
    // Checked before the cache, so that not even a stored link is reported for a hidden document.
    if (isHiddenFromWebIndex(doc)) {
        Q_EMIT canonicalDocumentSearchFailed(uuid, HIDDEN, NOSOURCE);
        return;
    }
    if (m_cache) {
        CanonicalDocument record;
        if (m_cache->fetchCanonicalDocument(doc, &record)) {
            if (!record.id().isEmpty())
                Q_EMIT canonicalDocumentSearchResult(uuid, record, CACHE);
            else
                Q_EMIT canonicalDocumentSearchFailed(uuid, NOTFOUND, CACHE);
            return;
        }
    }
    // The data store is needed too: a reply names documents by UUID, and the store turns that back
    // into the document the cache needs.
    if (m_lookupProxy && m_dataStore) {
        // One lookup answers every request for the document, by its UUID.
        if (!m_queue.contains(doc))
            m_queue.append(doc);
        m_timer->scheduleUpdate();
        return;
    }
    Q_EMIT canonicalDocumentSearchFailed(uuid, UNAVAILABLE, NOSOURCE);
}

void CanonicalDocumentService::invokeCanonicalLookup()
{
    if (m_queue.isEmpty())
        return;
    if (!m_lookupProxy) {
        // Nothing can answer them now; said so, a later request asks again.
        const QList<Document::Pointer> waiting = std::exchange(m_queue, {});
        for (const Document::Pointer &document : waiting)
            Q_EMIT canonicalDocumentSearchFailed(uuidText(document), UNAVAILABLE, NOSOURCE);
        return;
    }
    QList<RemoteDocument> documents;
    QStringList uuids;
    // If the limit were 10 and 25 documents waited, three firings would send 10, 10 and 5, oldest
    // first.
    while (documents.size() < m_lookupLimit && !m_queue.isEmpty()) {
        const Document::Pointer document = m_queue.takeFirst();
        RemoteDocument remote(document);
        remote.status = RemoteEnums::ObjectCreated;
        remote.remoteId = remoteIdFromDocument(document);
        documents.append(remote);
        uuids.append(uuidText(document));
    }
    m_lookupProxy->canonicalLookup(documents, false);
    // The reply handlers find the batch by this id, so they must run after this line.
    m_inFlight.insert(m_lookupProxy->lastRequestId(), uuids);
    // The rest is sent by the next firings, whatever this lookup's answer.
    scheduleWhileQueued();
}

void CanonicalDocumentService::scheduleWhileQueued()
{
    if (!m_queue.isEmpty())
        m_timer->scheduleUpdate();
}

void CanonicalDocumentService::canonicalLookupSucceeded(
    RemoteDocumentsProxy::CanonicalLookupResult result)
{
    // Taking the batch out makes it count once. If A, B and C were sent and the reply covers A and
    // C, B remains and is reported as UNAVAILABLE at the end.
    QStringList unanswered = m_inFlight.take(result.requestId());
    const QStringList uuids = result.uuids();
    for (int i = 0; i < result.count(); ++i) {
        const QString uuid = uuids.value(i);
        unanswered.removeAll(uuid);
        const Document::Pointer document
            = m_dataStore && !uuid.isEmpty() ? m_dataStore->documentFromUuid(uuid) : nullptr;
        const QList<CanonicalDocument> candidates = result.candidates(i);
        // No candidates is a definite answer, so the old link goes and the miss is remembered.
        if (candidates.isEmpty()) {
            if (document && m_cache) {
                m_cache->removeLink(document);
                m_cache->cacheFailedLookup(document);
            }
            Q_EMIT canonicalDocumentSearchFailed(uuid, NOTFOUND, LOOKUP);
        } else {
            // The first candidate is the one used. A document no longer in the store still gets
            // its signal, but nothing is stored for it.
            if (document && m_cache)
                m_cache->linkDocument(document, candidates.constFirst());
            Q_EMIT canonicalDocumentSearchResult(uuid, candidates.constFirst(), LOOKUP);
        }
    }
    // Those the answer leaves out are neither found nor missing: a later request asks again.
    for (const QString &uuid : std::as_const(unanswered))
        Q_EMIT canonicalDocumentSearchFailed(uuid, UNAVAILABLE, LOOKUP);
}

void CanonicalDocumentService::canonicalLookupFailed(ApiError error)
{
    // Taken even when the error brings its own UUIDs, or the entry would stay in m_inFlight.
    // Nothing is cached, as a failed request does not show that the entry is missing.
    const QStringList sent = m_inFlight.take(error.requestId());
    const QStringList uuids = error.uuidList().isEmpty() ? sent : error.uuidList();
    LOG_STANDARD << "catalogue lookup failed:" << error.toString() << "documents" << uuids;
    for (const QString &uuid : uuids)
        Q_EMIT canonicalDocumentSearchFailed(uuid, UNAVAILABLE, LOOKUP);
}

quint64 CanonicalDocumentService::remoteIdFromDocument(const Document::Pointer &document) const
{
    // A store that does not implement the id mapper gives 0, and so does a null store, since
    // dynamic_cast of null is null.
    const auto *ids = dynamic_cast<const DocumentRemoteIdMapper *>(m_dataStore.data());
    return ids ? ids->remoteIdFromDocument(document) : 0;
}
