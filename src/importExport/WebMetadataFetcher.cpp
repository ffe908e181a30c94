/*
 * Fills imported documents from catalogue records and matches each answer to its document by
 * identifier or by request id. process() queues a list, readNextSlice() sorts its documents into
 * one batched lookup or single searches, and both ways end in copyRecord(), the confirmed flag and
 * documentConfirmed(). m_valuesAsSent must still hold a document's values when copyRecord() runs,
 * so entries are dropped only afterwards or on giving up. m_queriesInProgress counts lookups, not
 * searches; at zero the documents still waiting for a lookup are released.
 */
#include "WebMetadataFetcher.h"

#include "LookupCopyCondition.h"

#include <data/records/ApiError.h>
#include <data/records/DocumentCloner.h>
#include <remote/RemoteDocumentsProxy.h>
#include <shared/DebugLog.h>
#include <xmlapi/SearchProviderLoader.h>

#include <QCoreApplication>
#include <QMultiMap>
#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace {

// The lookup's rules, and none of the fields the user changed while the answer was on its way.
class KeepingCopyCondition final : public DocumentCloner::CopyCondition
{
public:
    explicit KeepingCopyCondition(QSet<Document::Field> kept)
        : m_kept(std::move(kept))
    {
    }
    bool shouldCopy(
        Document::Pointer source, Document::Pointer target, Document::Field field) const override
    {
        // A changed field is refused before the rules are asked, so the user's value stays
        // whatever they would allow.
        return !m_kept.contains(field) && m_rules.shouldCopy(source, target, field);
    }
    bool shouldConvertPropertyToBookCase(Document::Field field) const override
    {
        return m_rules.shouldConvertPropertyToBookCase(field);
    }
    bool shouldCapitaliseFirstLetter(const QString &word) const override
    {
        return m_rules.shouldCapitaliseFirstLetter(word);
    }

private:
    LookupCopyCondition m_rules;
    QSet<Document::Field> m_kept;
};

// Documents read in one turn: an import hands over all of its documents at once.
constexpr qsizetype ReadSliceDocuments = 1000;

} // namespace

WebMetadataFetcher::WebMetadataFetcher(QObject *parent)
    : ImportPostProcessor(parent)
{
    qRegisterMetaType<QList<RemoteDocument>>();
    qRegisterMetaType<QList<SearchProvider>>();
}

void WebMetadataFetcher::setLookupProxy(RemoteDocumentsProxy *proxy)
{
    LOG_ASSERT(proxy, return );
    // The old proxy is cut off first: its late answers would be counted against the new one's
    // lookups, and setting the same proxy twice would deliver each answer twice.
    if (m_lookupProxy)
        disconnect(m_lookupProxy, nullptr, this, nullptr);
    connect(proxy, qOverload<QList<RemoteDocument>>(&RemoteDocumentsProxy::lookedUp), this,
        &WebMetadataFetcher::lookupCompleted);
    connect(proxy, &RemoteDocumentsProxy::lookupFailed, this, &WebMetadataFetcher::lookupFailed);
    // A search's answer and failure are known by the request id of the call.
    connect(proxy, qOverload<int, QList<Document::Pointer>>(&RemoteDocumentsProxy::searched), this,
        [this](int requestId, const QList<Document::Pointer> &results) {
            // take() gives an empty string for an unknown id, so answers to searches that others
            // started on this proxy are dropped here.
            const QString uuid = m_searchRequests.take(requestId);
            if (!uuid.isEmpty())
                searchCompleted(results, uuid);
        });
    connect(proxy, &RemoteDocumentsProxy::searchFailed, this, [this](const ApiError &error) {
        const QString uuid = m_searchRequests.take(error.requestId());
        if (!uuid.isEmpty())
            searchFailed(error, uuid);
    });
    m_lookupProxy = proxy;
    // Counts and request ids belong to the proxy that was replaced. An old id left in the table
    // could match a call on the new proxy.
    m_queriesInProgress = 0;
    m_searchRequests.clear();

    auto *loader = new SearchProviderLoader(this);
    // The deletion waits for the event loop, so the slot connected after it still receives the
    // loaded list.
    connect(loader, &SearchProviderLoader::loaded, loader, &QObject::deleteLater);
    connect(loader, &SearchProviderLoader::loaded, this, &WebMetadataFetcher::setSearchProviders);
    const QUrl service = proxy->serviceUrl();
    loader->run(service.isValid() && !service.host().isEmpty()
            ? service.toString()
            : proxy->getAccountObject().server());
}

RemoteDocumentsProxy *WebMetadataFetcher::lookupProxy() const
{
    return m_lookupProxy;
}

void WebMetadataFetcher::process(const QList<Document::Pointer> &documents)
{
    // Only a list that finds the queue empty starts the reading, and its first slice runs inside
    // this call. Later lists are started by readNextSlice(), which keeps a single chain of turns
    // going.
    m_unread.append(UnreadDocuments { documents, 0, {} });
    // Read in its turn, after the lists handed over before it.
    if (m_unread.size() == 1)
        readNextSlice();
}

void WebMetadataFetcher::readNextSlice()
{
    LOG_ASSERT(!m_unread.isEmpty(), return );
    UnreadDocuments &unread = m_unread.first();
    QMultiMap<QString, QString> &request = unread.request;
    // A list of 2500 documents is read in three turns, ending at 1000, 2000 and 2500.
    const qsizetype end = std::min(unread.next + ReadSliceDocuments, unread.documents.size());
    for (; unread.next < end; ++unread.next) {
        const Document::Pointer &document = unread.documents.at(unread.next);
        if (!document)
            continue;
        const QString doi = document->fieldValue<QString>(Document::DoiField);
        QString arxiv = document->fieldValue<QString>(Document::ArxivIdField);
        // The DOI takes precedence: a document with both identifiers waits under its DOI alone,
        // and matchingId() has to find it by that key.
        if (!doi.isEmpty()) {
            remember(document);
            m_waitingDocuments.insert(doi, document);
            request.insert(u"doi"_s, doi);
        } else if (!arxiv.isEmpty()) {
            // The prefix is six characters long in any letter case: "arXiv:2103.01234" waits and
            // is asked for as "2103.01234".
            if (arxiv.toLower().startsWith(u"arxiv:"_s))
                arxiv.remove(0, 6);
            remember(document);
            m_waitingDocuments.insert(arxiv, document);
            request.insert(u"arxiv"_s, arxiv);
        } else if (!m_searchProviders.isEmpty()
            && !document->fieldValue<QVariant>(Document::ConfirmedField).toBool()) {
            search(document);
        }
    }
    if (unread.next < unread.documents.size()) {
        // The unfinished list stays first in the queue with its place kept in next. The queued
        // call lets the event loop handle other events before the following slice.
        QMetaObject::invokeMethod(this, &WebMetadataFetcher::readNextSlice, Qt::QueuedConnection);
        return;
    }
    // The request is moved out before removeFirst(), which destroys the entry that unread and
    // request refer to.
    const QMultiMap<QString, QString> read = std::move(request);
    m_unread.removeFirst();
    if (!read.isEmpty() && m_lookupProxy) {
        m_lookupProxy->lookup(read);
        // One lookup is counted for the whole list, however many identifiers it holds; its answer
        // or failure takes it off again.
        ++m_queriesInProgress;
    } else if (m_giveUpWhenRead && m_queriesInProgress == 0 && m_unread.isEmpty()) {
        // The last answer came while this list was read.
        giveUpWaitingDocuments();
    }
    if (!m_unread.isEmpty())
        QMetaObject::invokeMethod(this, &WebMetadataFetcher::readNextSlice, Qt::QueuedConnection);
}

// Asks the next provider about the document. Presence in m_searchedDocuments tells a first call
// from a repeat after an empty answer or a failure. With three providers the positions run 0, 1,
// 2, and the call that reaches 3 forgets the document and leaves it unconfirmed.
void WebMetadataFetcher::search(const Document::Pointer &document)
{
    const QString title = document->fieldValue<QString>(Document::TitleField);
    // A blank or placeholder title gives nothing to search by. The placeholder is compared in two
    // translation contexts, whose texts can differ.
    if (title.trimmed().isEmpty() || title == tr("No Title")
        || title == QCoreApplication::translate("QObject", "No Title"))
        return;
    const QString uuid = document->uuid();
    for (;;) {
        int position = 0;
        if (!m_searchedDocuments.contains(uuid)) {
            remember(document);
            m_searchedDocuments.insert(uuid, document);
            m_providerPositions.insert(uuid, 0);
        } else {
            position = m_providerPositions.value(uuid) + 1;
            m_providerPositions.insert(uuid, position);
        }
        if (position >= m_searchProviders.size() || !m_lookupProxy) {
            forget(uuid);
            return;
        }
        const SearchProvider &provider = m_searchProviders.at(position);
        // The client fetches these providers' results itself; the lookup moves past them.
        if (provider.clientFetch())
            continue;
        LOG_VERBOSE << "searching provider" << provider.id() << "for" << uuid;
        m_lookupProxy->search(provider.id(), document, uuid);
        // The id must be read right after the call, before another request on the same proxy
        // replaces it.
        m_searchRequests.insert(m_lookupProxy->lastRequestId(), uuid);
        return;
    }
}

void WebMetadataFetcher::forget(const QString &uuid)
{
    m_providerPositions.remove(uuid);
    // The values are keyed by address. An entry outliving its document could be taken for that of
    // a later document created at the same address.
    if (const Document::Pointer document = m_searchedDocuments.take(uuid))
        m_valuesAsSent.remove(document.data());
}

void WebMetadataFetcher::giveUpUnlessReading()
{
    m_giveUpWhenRead = !m_unread.isEmpty();
    if (!m_giveUpWhenRead)
        giveUpWaitingDocuments();
}

void WebMetadataFetcher::giveUpWaitingDocuments()
{
    m_giveUpWhenRead = false;
    m_waitingDocuments.clear();
    // Giving up ends only the lookups. Searches may still be answered, so the values of searched
    // documents are carried over and all others are dropped.
    QHash<const Document *, Document::HeldFields> searched;
    for (const Document::Pointer &document : std::as_const(m_searchedDocuments)) {
        if (const auto sent = m_valuesAsSent.constFind(document.data());
            sent != m_valuesAsSent.cend())
            searched.insert(sent.key(), sent.value());
    }
    m_valuesAsSent = searched;
}

void WebMetadataFetcher::remember(const Document::Pointer &document)
{
    m_valuesAsSent.insert(document.data(), document->heldFields());
}

void WebMetadataFetcher::copyRecord(
    const Document::Pointer &record, const Document::Pointer &document)
{
    // Stays empty when no values were remembered, and then the lookup rules alone decide what is
    // copied.
    QSet<Document::Field> changed;
    const auto sent = m_valuesAsSent.constFind(document.data());
    if (sent != m_valuesAsSent.cend()) {
        // The held values are compared first, so the fields are built and compared one by one only
        // for a document that did change.
        if (!document->holdsFields(sent.value())) {
            const QHash<Document::Field, QVariant> then
                = Document::createWithFields(sent.value())->fields();
            const QHash<Document::Field, QVariant> now = document->fields();
            for (auto it = now.cbegin(); it != now.cend(); ++it) {
                // A field added since sending is missing from then, which yields an invalid value
                // that differs from the new one. A title sent as "A" and now "B" is caught here
                // too.
                if (then.value(it.key()) != it.value())
                    changed.insert(it.key());
            }
            // A field the user cleared is absent from now, so the loop above cannot see it;
            // without this pass the record would fill it in again.
            for (auto it = then.cbegin(); it != then.cend(); ++it) {
                if (!now.contains(it.key()))
                    changed.insert(it.key());
            }
        }
        m_valuesAsSent.erase(sent);
    }
    KeepingCopyCondition condition(changed);
    DocumentCloner::clone(record, document, &condition);
}

void WebMetadataFetcher::searchCompleted(
    const QList<Document::Pointer> &results, const QString &uuid)
{
    // The document is read without being taken out, because search() relies on its presence to
    // move to the next provider instead of starting over at the first.
    const Document::Pointer document = m_searchedDocuments.value(uuid);
    if (!document)
        return;
    // Only the first result counts. An empty list or a null first entry sends the document on to
    // the next provider.
    if (results.isEmpty() || !results.first()) {
        search(document);
        return;
    }
    // The copy comes before forget(), which drops the values needed to spare the user's changes.
    copyRecord(results.first(), document);
    forget(uuid);
    document->setFieldValue(Document::ConfirmedField, true);
    Q_EMIT documentConfirmed(document);
}

void WebMetadataFetcher::searchFailed(const ApiError &, const QString &uuid)
{
    const Document::Pointer document = m_searchedDocuments.value(uuid);
    if (!document)
        return;
    LOG_VERBOSE << "search of" << uuid << "failed; asking the next provider";
    search(document);
}

void WebMetadataFetcher::setSearchProviders(const QList<SearchProvider> &providers)
{
    m_searchProviders = providers;
}

QString WebMetadataFetcher::matchingId(const Document::Pointer &record) const
{
    // The catalogue answers in its own spelling: a DOI in any letter case is the same DOI
    // (10.1016/J.CELL.2009.01.042 as printed, 10.1016/j.cell.2009.01.042 in the catalogue), and
    // an arXiv identifier names its work in every version (2103.01234v2 from the page's stamp).
    const QString doi = record->fieldValue<QString>(Document::DoiField);
    if (!doi.isEmpty()) {
        // The exact key is a quick hash access; the scan over all waiting documents runs only when
        // the spelling differs. The result is the waiting table's own spelling, which the caller
        // needs to take the document out.
        if (m_waitingDocuments.contains(doi))
            return doi;
        for (auto it = m_waitingDocuments.cbegin(); it != m_waitingDocuments.cend(); ++it) {
            if (it.key().compare(doi, Qt::CaseInsensitive) == 0)
                return it.key();
        }
    }
    // A record with a DOI can still arrive here, since its document may have been sent with an
    // arXiv identifier only.
    const QString arxiv = record->fieldValue<QString>(Document::ArxivIdField);
    if (!arxiv.isEmpty()) {
        if (m_waitingDocuments.contains(arxiv))
            return arxiv;
        // The first group leaves out the version: "2103.01234v2" and "2103.01234" both give
        // "2103.01234", and "hep-th/9901001v1" gives "hep-th/9901001".
        static const QRegularExpression version(
            u"^(\\d{4}\\.\\d{4,5}|[a-z\\-]+(?:\\.[A-Z]{2})?/\\d{7})(?:v\\d+)?$"_s);
        const QRegularExpressionMatch sought = version.match(arxiv);
        if (sought.hasMatch()) {
            for (auto it = m_waitingDocuments.cbegin(); it != m_waitingDocuments.cend(); ++it) {
                // DOIs wait in the same table; keys that do not have the arXiv form fail the
                // pattern and are passed over.
                const QRegularExpressionMatch waiting = version.match(it.key());
                if (waiting.hasMatch() && waiting.captured(1) == sought.captured(1))
                    return it.key();
            }
        }
    }
    return {};
}

void WebMetadataFetcher::lookupCompleted(const QList<RemoteDocument> &results)
{
    LOG_VERBOSE << "lookupCompleted() with" << int(results.size()) << "documents"
                << "queries in progress" << m_queriesInProgress;
    LOG_VERBOSE << "lookupCompleted() - awaiting results for" << int(m_waitingDocuments.size())
                << "documents";
    // An answer with no lookup outstanding is ignored, which also keeps the count from falling
    // below zero.
    if (m_queriesInProgress <= 0)
        return;
    for (const RemoteDocument &result : results) {
        const Document::Pointer record = result.document;
        LOG_VERBOSE << "lookup result" << static_cast<const void *>(record.data());
        if (!record)
            continue;
        const QString id = matchingId(record);
        LOG_VERBOSE << "looking for matching URN, found?" << (id.isEmpty() ? 0 : 1) << id;
        if (id.isEmpty())
            continue;
        // Taking the document out ends its wait under this key, so giving up later does not
        // concern it.
        const Document::Pointer source = m_waitingDocuments.take(id);
        LOG_VERBOSE << "source is" << static_cast<const void *>(source.data());
        if (!source)
            continue;
        LOG_VERBOSE << "copying from lookup result to source";
        // The copy precedes the confirmed flag: set earlier, the flag would differ from the values
        // as sent and count as a change by the user.
        copyRecord(record, source);
        LOG_VERBOSE << "done property copy.  Marking source as confirmed";
        source->setFieldValue(Document::ConfirmedField, true);
        LOG_VERBOSE << "marked document as confirmed";
        Q_EMIT documentConfirmed(source);
    }
    LOG_VERBOSE << "processed" << int(results.size()) << "received documents";
    // With two lookups outstanding, the first answer leaves 1 and the unanswered documents of both
    // go on waiting, because the table does not record which lookup a document belongs to.
    if (--m_queriesInProgress <= 0) {
        m_queriesInProgress = 0;
        // Documents whose answer did not come are given up; those of a list still being read
        // wait for its lookup, whose answer gives them up in their turn.
        giveUpUnlessReading();
    }
}

void WebMetadataFetcher::lookupFailed()
{
    // The signal does not say which lookup failed, so no document can be released singly; they
    // wait until the last outstanding lookup has ended.
    if (m_queriesInProgress > 0)
        --m_queriesInProgress;
    LOG_VERBOSE << "catalogue lookup failed;" << m_queriesInProgress << "queries in progress";
    // Offline every lookup fails: with nothing left to answer them, the waiting documents would
    // otherwise be held for the rest of the session.
    if (m_queriesInProgress == 0)
        giveUpUnlessReading();
}
