#include "DuplicateFinderJob.h"

#include <data/records/DocumentFile.h>
#include <data/search/SearchEngine.h>
#include <data/search/SearchJob.h>
#include <data/search/SearchResult.h>
#include <data/store/DataStore.h>

#include <QTimer>

#include <algorithm>

namespace {

// A document read from a reference list (BibTeX, RIS, EndNote XML, a Zotero library), where
// the files are attachments of the record rather than the document itself.
bool isReferenceRecord(const Document::Pointer &document)
{
    switch (document->fieldValue<int>(Document::ImporterField)) {
    case Document::EndNoteImporter:
    case Document::BibTeXImporter:
    case Document::RisImporter:
    case Document::CiteULikeImporter:
    case Document::ZoteroImporter:
        return true;
    default:
        return false;
    }
}

} // namespace

DuplicateFinderJob::DuplicateFinderJob(SearchEngine *engine, DataStore *store,
    const QList<Document::Pointer> &documents, QObject *parent)
    : WorkerJob(parent)
    , m_engine(engine)
    , m_store(store)
    , m_documents(documents)
{
    setProgressMessage(tr("Searching for duplicates in your library"));
    // Finishing is queued: a caller that cancels while it is being destroyed is not called back.
    connect(this, &WorkerJob::canceled, this, [this] {
        if (m_search)
            m_search->disconnect(this);
        QTimer::singleShot(0, this, &DuplicateFinderJob::finish);
    });
    if (engine)
        connect(engine, &SearchEngine::indexingProgressChanged, this,
            &DuplicateFinderJob::indexingProgressed);
}

DuplicateFinderJob::~DuplicateFinderJob()
{
    if (m_search)
        m_search->deleteLater();
    if (m_finder)
        m_finder->duplicateSearchFinished(this);
}

void DuplicateFinderJob::start()
{
    m_started = true;
    if (m_finished || isCanceled() || m_search)
        return;
    if (m_documents.isEmpty()) {
        finish();
        return;
    }
    const Document::Pointer document = m_documents.first();
    SearchJob *search = nullptr;
    if (m_engine)
        search
            = m_engine->asyncSearch(SearchEngineDuplicateFinder::duplicateCandidatesQuery(document),
                SearchEngine::SearchDocuments);
    if (!search) {
        // No engine, or one cancelled or without an index: no candidates from it. The next
        // document follows from the event loop, as it would after a search.
        m_documents.removeFirst();
        addResult({ document,
            !m_engine && m_finder ? m_finder->duplicatesOf(document)
                                  : QList<Document::Pointer>() });
        QTimer::singleShot(0, this, &DuplicateFinderJob::start);
        return;
    }
    m_search = search;
    connect(
        search, &WorkerJob::finished, this, [this, search] { candidateSearchFinished(search); });
    search->start();
}

void DuplicateFinderJob::candidateSearchFinished(SearchJob *search)
{
    search->deleteLater();
    if (search != m_search || m_documents.isEmpty())
        return;
    m_search = nullptr;
    const Document::Pointer document = m_documents.takeFirst();
    addResult({ document, filterCandidates(document, search->result()) });
    start();
}

QList<Document::Pointer> DuplicateFinderJob::filterCandidates(
    const Document::Pointer &document, const SearchResult &result) const
{
    QList<Document::Pointer> candidates;
    if (!m_store || !document)
        return candidates;
    const QList<SearchParameters> query
        = SearchEngineDuplicateFinder::duplicateCandidatesQuery(document);
    const bool byKey
        = !query.isEmpty() && !query.first().mustContain(Document::CitationKeyField).isEmpty();
    // A document holding the very file is the same work, and the store knows it before the
    // index does: an overlapping import of the same file added its document a moment ago.
    // A record of a reference list only carries its file (the book's PDF filed with each of
    // its chapters): the holder is its copy when it is also the same work.
    const QList<DocumentFile> files = document->files();
    if (!files.isEmpty() && !files.first().hash().isEmpty()) {
        const bool record = isReferenceRecord(document);
        const QStringList holders = m_store->documentsFromContentHash(files.first().hash());
        for (const QString &uuid : holders) {
            const Document::Pointer holder = m_store->documentFromUuid(uuid);
            if (holder && holder != document && uuid != document->uuid()
                && !candidates.contains(holder)
                && (!record || SearchEngineDuplicateFinder::similarity(document, holder) > 0.9))
                candidates.append(holder);
        }
    }
    const QStringList uuids = result.results();
    for (const QString &uuid : uuids) {
        // A document already in the library finds itself; it is not its own duplicate.
        if (uuid == document->uuid())
            continue;
        const Document::Pointer candidate = m_store->documentFromUuid(uuid);
        if (candidate && candidate != document
            && (!byKey || SearchEngineDuplicateFinder::sameCitationKey(document, candidate))
            && SearchEngineDuplicateFinder::similarity(document, candidate) > 0.9
            && !candidates.contains(candidate))
            candidates.append(candidate);
    }
    return candidates;
}

void DuplicateFinderJob::addResult(const SearchEngineDuplicateFinder::DuplicateResult &result)
{
    m_results.append(result);
    reportProgress();
}

void DuplicateFinderJob::indexingProgressed(int completed, int total)
{
    // After the first answer the index has what the searches need; what it takes in later
    // does not hold them up.
    if (!m_started || m_finished || !m_results.isEmpty())
        return;
    if (completed < m_passIndexed)
        m_indexedBefore += m_passToIndex;
    m_passIndexed = completed;
    m_passToIndex = std::max(completed, total);
    reportProgress();
}

void DuplicateFinderJob::reportProgress()
{
    const int toIndex = m_indexedBefore + m_passToIndex;
    const int indexed = m_results.isEmpty() ? m_indexedBefore + m_passIndexed : toIndex;
    const int checked = int(m_results.size());
    setProgress(indexed + checked, toIndex + checked + int(m_documents.size()));
}

void DuplicateFinderJob::run() { }

void DuplicateFinderJob::finish()
{
    if (m_finished)
        return;
    m_finished = true;
    if (m_search) {
        m_search->disconnect(this);
        m_search->deleteLater();
        m_search = nullptr;
    }
    Q_EMIT finished();
}
