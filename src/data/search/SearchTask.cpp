#include "SearchTask.h"

#include "DocumentSearchUtils.h"
#include "IndexDocumentTask.h"
#include "SimilarTermFinder.h"
#include "SqliteSearchJob.h"

#include <shared/DebugLog.h>
#include <textExtraction/SqliteFtsUtils.h>
#include <textExtraction/SqliteFullTextIndex.h>
#include <textExtraction/SqliteIndexTermIterator.h>
#include <textExtraction/SqliteSearchIndex.h>

#include <QDeadlineTimer>
#include <QMetaObject>
#include <QSemaphore>
#include <QSet>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

constexpr int batchSize = 30;
// A field search may read many rows that fail verification before it has a full batch: the
// first batch is small, so that the list starts filling as soon as a few rows pass.
constexpr int firstBatchSize = 5;
// The most matches handed over at once: the job reads each match's document on the GUI thread.
constexpr int mostMatchesDelivered = 500;
// The window takes queued deliveries a slice a turn, however many are queued. Enough of them keep
// the search reading while the window's turns take long: a part of a result of most of a large
// library shown or merged holds the window for tens of milliseconds, in which the search reads
// some 30,000 rows (at 300,000 documents, 8 held it up for a fifth of its read).
constexpr int mostDeliveriesQueued = 64;
// The whole-word documents handed over before a short prefix's: enough to fill the rows in view.
constexpr int mostEarlyMatches = 100;
// Past this the job's thread is taken as held up elsewhere, and the matches go out anyway.
constexpr int longestDeliveryWaitMs = 1000;

} // namespace

SqliteSearchEngine::SearchTask::SearchTask(SqliteSearchIndex *documentIndex,
    SqliteFullTextIndex *pageIndex, const QList<SearchParameters> &query,
    QFlags<SearchEngine::SearchFlag> flags, SqliteSearchJob *job)
    : m_documentIndex(documentIndex)
    , m_pageIndex(pageIndex)
    , m_query(query)
    , m_flags(flags)
    , m_job(job)
    , m_deliverySlots(std::make_shared<QSemaphore>(mostDeliveriesQueued))
{
}

bool SqliteSearchEngine::SearchTask::waitForDeliverySlot()
{
    const QDeadlineTimer deadline(longestDeliveryWaitMs);
    while (!isCanceled() && !deadline.hasExpired()) {
        if (m_deliverySlots->tryAcquire(1, 10))
            return true;
    }
    return false;
}

template <typename F> void SqliteSearchEngine::SearchTask::deliver(F &&call, bool holdsSlot)
{
    QMetaObject::invokeMethod(
        m_job,
        [call = std::forward<F>(call), deliverySlots = m_deliverySlots, holdsSlot] {
            call();
            if (holdsSlot)
                deliverySlots->release();
        },
        Qt::QueuedConnection);
}

void SqliteSearchEngine::SearchTask::addStoredRead(
    const QSharedPointer<const IndexStoredDocumentsTask> &read)
{
    m_storedReads.append(read);
}

void SqliteSearchEngine::SearchTask::run()
{
    for (const QSharedPointer<const IndexStoredDocumentsTask> &read :
        std::as_const(m_storedReads)) {
        if (!read->isComplete() && !read->isCanceled()) {
            m_restart = true;
            return;
        }
    }
    if (m_flags.testFlag(SearchEngine::SearchDocuments))
        searchDocuments();
    if (m_flags.testFlag(SearchEngine::SearchPages))
        searchPages();
    if (m_matchCount == 0 && m_flags.testFlag(SearchEngine::SpellCheck))
        spellCheckQuery();
}

void SqliteSearchEngine::SearchTask::finish()
{
    SqliteSearchJob *job = m_job;
    // Queued behind the engine's answer to the failed read, which readies the store's pass.
    if (m_restart && !isCanceled())
        QMetaObject::invokeMethod(
            job, [job] { job->restart(); }, Qt::QueuedConnection);
    else
        QMetaObject::invokeMethod(
            job, [job] { job->finish(); }, Qt::QueuedConnection);
    m_finishSent = true;
}

void SqliteSearchEngine::SearchTask::searchDocuments()
{
    const SearchParser::OrQuery query = DocumentSearchUtils::toSqliteSearchQuery(m_query);
    // A short prefix keeps the list empty until the index has merged the lists of all its
    // words; the whole word's documents fill it meanwhile.
    // Where the rows are found ahead, these would never show.
    if (!m_flags.testFlag(SearchEngine::NoEarlyMatches)) {
        if (const std::optional<SearchParser::OrQuery> early = wholeWordQuery(query))
            readDocumentMatches(*early, DocumentRead::Early);
    }
    readDocumentMatches(query, DocumentRead::Full);
}

void SqliteSearchEngine::SearchTask::readDocumentMatches(
    const SearchParser::OrQuery &query, DocumentRead read)
{
    const bool early = read == DocumentRead::Early;
    m_deliveryClock.start();
    const std::unique_ptr<SqliteSearchIndex::SearchIterator> results
        = m_documentIndex->searchBestFields(query, SqliteSearchJob::indexFieldWeights(), !early);
    // A result of most of a large library is known to be one before its rows are read: the job
    // makes room for all its entries at once, instead of growing its table as they come.
    if (results && !early && results->expectedRows() > 0) {
        SqliteSearchJob *job = m_job;
        const qsizetype rows = results->expectedRows();
        deliver([job, rows] { job->expectMatches(rows); }, false);
    }
    QVector<SqliteSearchIndex::DocumentMatch> pending;
    bool delivered = false;
    int taken = 0;
    while (results && !results->isFinished() && !isCanceled()
        && !(early && taken >= mostEarlyMatches)) {
        const int size = delivered ? batchSize : firstBatchSize;
        const QVector<SqliteSearchIndex::DocumentMatch> batch
            = results->getResults(early ? std::min(size, mostEarlyMatches - taken) : size);
        pending += batch;
        taken += int(batch.size());
        if (!early)
            m_matchCount += int(batch.size());
        // The first batch goes out at once, so that the list fills without a pause.
        if (results->isFinished() || !delivered || m_deliveryClock.elapsed() > m_deliveryInterval
            || pending.size() >= mostMatchesDelivered || (early && taken >= mostEarlyMatches)) {
            delivered = true;
            const bool holdsSlot = waitForDeliverySlot();
            SqliteSearchJob *job = m_job;
            deliver([job, pending, early] { job->appendWaiting(pending, early); }, holdsSlot);
            pending.clear();
            m_deliveryClock.restart();
        }
    }
    if (results && !early)
        reportFailure(results->failure());
}

void SqliteSearchEngine::SearchTask::reportFailure(const QString &failure)
{
    if (failure.isEmpty() || isCanceled())
        return;
    LOG_STANDARD << "a search index could not be read:" << failure;
    const bool holdsSlot = waitForDeliverySlot();
    SqliteSearchJob *job = m_job;
    deliver([job, failure] { job->fail(failure); }, holdsSlot);
}

std::optional<SearchParser::OrQuery> SqliteSearchEngine::SearchTask::wholeWordQuery(
    const SearchParser::OrQuery &query)
{
    const auto isShortPrefix = [](const QString &value) {
        if (value.size() < 2 || value.size() > ShortPrefixLength + 1 || !value.endsWith(u'*'))
            return false;
        return std::all_of(value.cbegin(), value.cend() - 1,
            [](QChar character) { return character.isLetterOrNumber(); });
    };
    SearchParser::OrQuery whole = query;
    bool changed = false;
    for (SearchParser::AndQuery &clause : whole.clauses) {
        for (SearchParser::FieldQuery &term : clause.fieldQueries) {
            if (!isShortPrefix(term.value))
                continue;
            // Without the prefix an exclusion would let through documents the query keeps out.
            if (!term.include)
                return std::nullopt;
            term.value.chop(1);
            changed = true;
        }
    }
    return changed ? std::optional(whole) : std::nullopt;
}

void SqliteSearchEngine::SearchTask::searchPages()
{
    m_deliveryClock.start();
    const QStringList clauses = DocumentSearchUtils::toSqliteFullTextClauses(m_query);
    if (clauses.isEmpty())
        return;
    // An expression deeper than the engine takes would be refused whole: each clause is then
    // looked for on its own, and a file found by any of them is found once.
    QStringList matches { clauses.join(u" OR "_s) };
    if (clauses.size() > 1 && SqliteFtsUtils::isExpressionTooDeep(matches.first()))
        matches = clauses;
    QSet<int> filesSeen;
    bool delivered = false;
    for (const QString &match : std::as_const(matches)) {
        if (isCanceled())
            break;
        searchPagesMatching(match, &filesSeen, &delivered);
    }
    m_matchCount += int(filesSeen.size());
}

void SqliteSearchEngine::SearchTask::searchPagesMatching(
    const QString &match, QSet<int> *filesSeenSoFar, bool *deliveredSoFar)
{
    QSet<int> &filesSeen = *filesSeenSoFar;
    bool &delivered = *deliveredSoFar;
    const std::unique_ptr<SqliteFullTextIndex::SearchIterator> results
        = m_pageIndex->searchPages(match);
    QVector<SqliteFullTextIndex::PageMatch> pending;
    while (results && !results->isFinished() && !isCanceled()) {
        const QVector<SqliteFullTextIndex::PageMatch> batch = results->getResults(batchSize);
        for (const SqliteFullTextIndex::PageMatch &page : batch) {
            if (!filesSeen.contains(page.fileId)) {
                filesSeen.insert(page.fileId);
                pending.append(page);
            }
        }
        if (pending.isEmpty())
            continue;
        if (results->isFinished() || !delivered || m_deliveryClock.elapsed() > m_deliveryInterval) {
            delivered = true;
            results->addSnippetsToMatches(pending);
            QVector<SqliteSearchJob::PageMatch> matches;
            matches.reserve(pending.size());
            for (const SqliteFullTextIndex::PageMatch &page : std::as_const(pending)) {
                matches.append(SqliteSearchJob::PageMatch {
                    m_pageIndex->fileSha1(page.fileId), page.pageNumber, page.snippet });
            }
            const bool holdsSlot = waitForDeliverySlot();
            SqliteSearchJob *job = m_job;
            deliver([job, matches] { job->addPageResults(matches); }, holdsSlot);
            pending.clear();
            m_deliveryClock.restart();
        }
    }
    if (results)
        reportFailure(results->failure());
}

void SqliteSearchEngine::SearchTask::spellCheckQuery()
{
    QStringList words;
    for (const SearchParameters &parameters : std::as_const(m_query)) {
        const QStringList terms = parameters.allMustContainTerms();
        for (const QString &term : terms)
            words += m_documentIndex->tokenize(term, SqliteFtsUtils::SourceText);
    }
    QHash<QString, QString> replacements;
    // A word one index holds is spelt right, whatever the other index suggests for it: a
    // title's word that no page has is no misspelling of a page's word.
    QSet<QString> indexedWords;
    const auto addReplacements = [&](const std::unique_ptr<SqliteIndexTermIterator> &candidates,
                                     const std::unique_ptr<SqliteIndexTermIterator> &terms) {
        if (!candidates || !terms)
            return;
        SimilarTermFinder finder(candidates.get());
        const QHash<QString, QString> found = spellCheckTerms(&finder, terms.get(), words);
        for (auto it = found.cbegin(); it != found.cend(); ++it)
            replacements.insert(it.key(), it.value());
        for (const QString &word : std::as_const(words)) {
            if (!found.contains(word) && isIndexedTerm(terms.get(), word))
                indexedWords.insert(word);
        }
    };
    if (m_flags.testFlag(SearchEngine::SearchDocuments))
        addReplacements(
            m_documentIndex->createTermIterator(), m_documentIndex->createTermIterator());
    if (m_flags.testFlag(SearchEngine::SearchPages))
        addReplacements(m_pageIndex->createTermIterator(), m_pageIndex->createTermIterator());
    for (const QString &word : std::as_const(indexedWords))
        replacements.remove(word);
    SqliteSearchJob *job = m_job;
    QMetaObject::invokeMethod(
        job, [job, replacements] { job->spellCheckResult(replacements); }, Qt::QueuedConnection);
}

bool SqliteSearchEngine::SearchTask::isIndexedTerm(IndexTermIterator *terms, const QString &word)
{
    terms->find(word.toLower());
    return terms->next() && terms->currentTerm().compare(word, Qt::CaseInsensitive) == 0;
}

QHash<QString, QString> SqliteSearchEngine::SearchTask::spellCheckTerms(
    SimilarTermFinder *finder, IndexTermIterator *terms, const QStringList &words)
{
    QHash<QString, QString> replacements;
    for (const QString &word : words) {
        if (isIndexedTerm(terms, word))
            continue;
        const QStringList similar = finder->similarTerms(word);
        if (!similar.isEmpty())
            replacements.insert(word, similar.first());
    }
    return replacements;
}
