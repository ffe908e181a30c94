#include "SqliteSearchJob.h"

#include "DocumentSearchUtils.h"
#include "SearchTask.h"
#include "SqliteSearchEngine.h"

#include <data/store/DataStore.h>
#include <shared/TaskThread.h>

#include <QEventLoop>
#include <QThreadPool>
#include <QThread>
#include <QVarLengthArray>

#include <algorithm>
#include <iterator>
#include <utility>

namespace {

// Whether the words of one value are those of the term, as the index compares words: letter
// case, diacritics and the marks between words aside. With prefix, the value begins with the
// term's words, the last of them begun.
bool holdsWholeValue(const QStringList &termWords, const QStringList &values, bool prefix)
{
    for (const QString &entry : values) {
        const QStringList words = SqliteSearchIndex::searchWords(entry);
        if (prefix ? words.size() < termWords.size() : words.size() != termWords.size())
            continue;
        bool equal = true;
        for (qsizetype i = 0; i < termWords.size() && equal; ++i) {
            const bool last = i + 1 == termWords.size();
            equal = prefix && last ? words.at(i).startsWith(termWords.at(i))
                                   : words.at(i) == termWords.at(i);
        }
        if (equal)
            return true;
    }
    return false;
}

// Quoted keyword and tag terms must equal a whole value: the index matched them as phrases,
// also inside longer values. One that ends in "*" (a phrase left open at the end of the query,
// whose last word is still being typed) must begin a whole value.
bool fieldMatchFieldTerm(
    const SearchParameters &parameters, Document::Field field, const Document &document)
{
    if (field != Document::KeywordsField && field != Document::TagsField)
        return true;
    const QStringList values = document.fieldValue<QStringList>(field);
    const QStringList terms = parameters.mustContain(field);
    for (const QString &term : terms) {
        if (!term.startsWith(u'"'))
            continue;
        QString value = term;
        value.remove(u'"');
        const bool prefix = value.trimmed().endsWith(u'*');
        value.remove(u'*');
        value.remove(QChar(0xAD));
        const QStringList words = SqliteSearchIndex::searchWords(value);
        // A phrase without a word asks for nothing the index could find.
        if (!words.isEmpty() && !holdsWholeValue(words, values, prefix))
            return false;
    }
    return true;
}

bool fieldMatchAndTerm(const SearchParameters &parameters, const Document::Pointer &document)
{
    const QList<Document::Field> fields
        = parameters.mustContainFields() + parameters.mustNotContainFields();
    for (const Document::Field field : fields) {
        if (!fieldMatchFieldTerm(parameters, field, *document))
            return false;
    }
    return true;
}

// Whether any keyword or tag term is quoted: otherwise every document passes the check above.
bool hasExactValueTerms(const QList<SearchParameters> &query)
{
    for (const SearchParameters &parameters : query) {
        for (const Document::Field field : { Document::KeywordsField, Document::TagsField }) {
            const QStringList terms = parameters.mustContain(field);
            if (std::any_of(terms.cbegin(), terms.cend(),
                    [](const QString &term) { return term.startsWith(u'"'); }))
                return true;
        }
    }
    return false;
}

bool fieldMatchOrTerm(const QList<SearchParameters> &query, const Document::Pointer &document)
{
    for (const SearchParameters &parameters : query) {
        if (fieldMatchAndTerm(parameters, document))
            return true;
    }
    return false;
}

bool restrictsFields(const QList<SearchParameters> &query)
{
    for (const SearchParameters &parameters : query) {
        const QList<Document::Field> fields
            = parameters.mustContainFields() + parameters.mustNotContainFields();
        for (const Document::Field field : fields) {
            if (field != Document::NullField)
                return true;
        }
    }
    return false;
}

// The exclusions of each clause that can find a page (one with a word to look for), one
// query each; none when some such clause excludes nothing, so that no document is kept out.
// A page lacks the words its clause excludes, while the document's own fields may hold them.
QVector<SearchParser::OrQuery> pageClauseExclusions(const QList<SearchParameters> &query)
{
    QVector<SearchParser::OrQuery> exclusions;
    for (const SearchParameters &parameters : query) {
        const QStringList included = parameters.mustContain(Document::NullField);
        if (std::none_of(included.cbegin(), included.cend(), [](const QString &term) {
                return !DocumentSearchUtils::ftsPhrase(term).isEmpty();
            }))
            continue;
        const QStringList excluded = parameters.mustNotContain(Document::NullField);
        if (excluded.isEmpty())
            return {};
        SearchParser::AndQuery clause;
        for (const QString &term : excluded)
            clause.fieldQueries.append(
                DocumentSearchUtils::sqliteSearchFieldTerm(Document::NullField, term, false));
        SearchParser::OrQuery clauseQuery;
        clauseQuery.clauses.append(clause);
        exclusions.append(clauseQuery);
    }
    return exclusions;
}

// Whether the document's fields hold an excluded word of every clause that can find a page.
bool fieldsKeepOut(
    const QVector<SearchParser::OrQuery> &exclusions, const Document::Pointer &document)
{
    if (exclusions.isEmpty() || !document)
        return false;
    const SqliteSearchIndex::DocumentContent content
        = SqliteSearchIndex::rowContent(DocumentSearchUtils::createIndexDocument(document));
    return std::none_of(
        exclusions.cbegin(), exclusions.cend(), [&](const SearchParser::OrQuery &clause) {
            return SqliteSearchIndex::matchOrQuery(clause, {}, content);
        });
}

// Lets go of matches taken. Freeing the texts of each match of most of a large library takes
// the window's time at the end of a search, where it bounds the whole list: many are freed on
// a pool thread.
void releaseMatches(QVector<SqliteSearchIndex::DocumentMatch> &&matches)
{
    constexpr qsizetype ManyMatches = 1024;
    if (matches.size() < ManyMatches) {
        matches.clear();
        return;
    }
    QThreadPool::globalInstance()->start(
        [released = std::exchange(matches, {})]() mutable { released = {}; });
}

// The snippets of the rows shown, cut from the document's fields as the index holds them.
class IndexFieldMatcher final : public SearchResult::FieldMatcher
{
public:
    explicit IndexFieldMatcher(const QList<SearchParameters> &query)
        : m_query(DocumentSearchUtils::toSqliteSearchQuery(query))
    {
    }

    QList<SearchResult::FieldMatch> fieldMatches(const Document::Pointer &document) const override
    {
        const QVector<SqliteSearchIndex::FieldMatch> found = SqliteSearchIndex::findFieldMatches(
            SqliteSearchIndex::rowContent(DocumentSearchUtils::createIndexDocument(document)),
            m_query);
        QList<SearchResult::FieldMatch> matches;
        matches.reserve(found.size());
        for (const SqliteSearchIndex::FieldMatch &match : found) {
            matches.append(SearchResult::FieldMatch(
                DocumentSearchUtils::documentField(match.field), match.snippet));
        }
        return matches;
    }

private:
    SearchParser::OrQuery m_query;
};

} // namespace

SqliteSearchJob::SqliteSearchJob(SqliteSearchEngine *engine, const QList<SearchParameters> &query,
    QFlags<SearchEngine::SearchFlag> flags)
    : SearchJob(query, flags)
    , m_engine(engine)
    , m_fieldMatcher(std::make_shared<IndexFieldMatcher>(query))
    , m_partTimer(new QTimer(this))
    , m_publishTimer(new QTimer(this))
    , m_matchTimer(new QTimer(this))
{
    m_partTimer->setSingleShot(true);
    m_partTimer->setInterval(0);
    connect(m_partTimer, &QTimer::timeout, this, [this] {
        publishReadyParts();
        runDeferredCalls();
    });
    m_publishTimer->setSingleShot(true);
    connect(m_publishTimer, &QTimer::timeout, this, &SqliteSearchJob::publishNow);
    m_matchTimer->setSingleShot(true);
    m_matchTimer->setInterval(0);
    connect(m_matchTimer, &QTimer::timeout, this, &SqliteSearchJob::takeWaitingMatches);
    qRegisterMetaType<QVector<SqliteSearchIndex::DocumentMatch>>(
        "QVector<SqliteSearchIndex::DocumentMatch>");
    qRegisterMetaType<QVector<SqliteSearchJob::PageMatch>>("QVector<SqliteSearchJob::PageMatch>");
    qRegisterMetaType<QHash<QString, QString>>("QHash<QString,QString>");
}

SqliteSearchJob::~SqliteSearchJob()
{
    SearchResult::release(std::move(m_unpublished));
    for (SearchResult &part : m_closedParts)
        SearchResult::release(std::move(part));
    if (!m_searchTask)
        return;
    m_searchTask->cancel();
    // A task still queued is taken out: it would call this job once the worker reached it,
    // which can be long behind a pass of the index or other searches.
    if (m_engine && m_engine->taskThread()->takeQueued(m_searchTask))
        return;
    // The task calls this job until its finish() has been sent; a stopped thread has completed
    // every task it held.
    auto *task = static_cast<SqliteSearchEngine::SearchTask *>(m_searchTask.data());
    while (!task->isFinishSent() && m_searchTask->state() != Task::New && m_engine
        && m_engine->taskThread()->isRunning())
        QThread::msleep(10);
}

namespace {
// An entry's merge costs up to some microseconds where the result's table takes fresh memory:
// in a first search over 300,000 documents a part of 80,000 held the window for up to 95 ms,
// and one of 10,000 for 47 ms.
int s_mostEntriesPublishedAtOnce = 4096;
} // namespace

int SqliteSearchJob::setMostEntriesPublishedAtOnce(int count)
{
    return std::exchange(s_mostEntriesPublishedAtOnce, std::max(count, 1));
}

bool SqliteSearchJob::holdsWholeValues(const SearchParameters &parameters, const Document &document)
{
    const QList<Document::Field> fields
        = parameters.mustContainFields() + parameters.mustNotContainFields();
    return std::all_of(fields.cbegin(), fields.cend(),
        [&](Document::Field field) { return fieldMatchFieldTerm(parameters, field, document); });
}

int SqliteSearchJob::fieldScore(Document::Field field)
{
    switch (field) {
    case Document::TitleField:
        return 5;
    case Document::AuthorsField:
    case Document::PublicationField:
    case Document::YearField:
        return 4;
    case Document::AbstractField:
        return 3;
    case Document::KeywordsField:
    case Document::NoteField:
    case Document::TagsField:
        return 2;
    default:
        return 1;
    }
}

QHash<QString, int> SqliteSearchJob::indexFieldWeights()
{
    QHash<QString, int> weights;
    for (const Document::Field field : { Document::TitleField, Document::AuthorsField,
             Document::PublicationField, Document::YearField, Document::AbstractField,
             Document::KeywordsField, Document::NoteField, Document::TagsField }) {
        weights.insert(DocumentSearchUtils::indexFieldName(field), fieldScore(field));
    }
    return weights;
}

void SqliteSearchJob::start()
{
    if (!m_engine) {
        finish();
        return;
    }
    // The worker takes no task until the search is queued: the update pass may queue work of a
    // lower priority that would otherwise start first.
    m_engine->taskThread()->pause();
    m_engine->updateIndex();
    run();
    if (m_engine)
        m_engine->taskThread()->resume();
}

void SqliteSearchJob::run()
{
    if (m_engine)
        m_searchTask = m_engine->startSearch(this, query(), flags());
}

void SqliteSearchJob::restart()
{
    if (deferBehindMatches([this] { restart(); }))
        return;
    if (isCanceled() || !m_engine) {
        finish();
        return;
    }
    m_runAgain = true;
    start();
}

void SqliteSearchJob::wait()
{
    if (m_finished || !m_searchTask)
        return;
    QEventLoop loop;
    connect(this, &WorkerJob::finished, &loop, &QEventLoop::quit);
    if (!m_finished)
        loop.exec(QEventLoop::ExcludeUserInputEvents);
}

void SqliteSearchJob::publish()
{
    if (!m_published || m_sincePublished.elapsed() >= m_publishInterval
        || unpublishedCount() >= m_mostEntriesPerPart) {
        publishNow();
        return;
    }
    if (!m_publishTimer->isActive())
        m_publishTimer->start(int(m_publishInterval - m_sincePublished.elapsed()));
}

void SqliteSearchJob::publishNow()
{
    constexpr int FirstInterval = 100;
    constexpr int LongestInterval = 500;
    m_publishTimer->stop();
    m_publishInterval = m_published ? std::min(m_publishInterval * 2, LongestInterval)
                                    : FirstInterval;
    // Every part shown costs a pass over all the rows of the list: a result of most of a
    // large library comes in parts that grow, twice the one before, instead of one part per
    // 10,000 entries. Their growth stops where putting a part's rows in place would hold the
    // window as long as the pass: the list takes a part in slices, and at 300,000 documents
    // parts of 80,000 hold it no longer than those of 40,000 did while sparing three passes.
    constexpr int FirstMostEntries = 10000;
    constexpr int LargestMostEntries = 80000;
    m_mostEntriesPerPart
        = m_published ? std::min(m_mostEntriesPerPart * 2, LargestMostEntries) : FirstMostEntries;
    m_published = true;
    m_sincePublished.start();
    // A part closed whole needs no empty one behind it, which would change the list once more.
    if (m_unpublished.count() > 0 || !m_unpublished.removedKeys().isEmpty()
        || m_closedParts.size() == m_readyParts)
        m_closedParts.append(std::exchange(m_unpublished, SearchResult()));
    m_readyParts = m_closedParts.size();
    publishReadyParts();
}

void SqliteSearchJob::publishReadyParts()
{
    m_partTimer->stop();
    QElapsedTimer clock;
    clock.start();
    while (m_readyParts > 0) {
        SearchResult part = m_closedParts.takeFirst();
        --m_readyParts;
        part.setSuggestedReplacements(m_suggestedReplacements);
        part.setErrorText(m_failure);
        addToResult(part);
        if (m_readyParts > 0 && clock.elapsed() >= MatchSliceMs)
            break;
    }
    // The calls deferred behind the parts run in a turn of their own: the caller of a
    // publication goes on after it.
    if (m_readyParts > 0 || !m_callsBehindMatches.isEmpty())
        m_partTimer->start();
}

void SqliteSearchJob::closePartIfFull()
{
    if (m_unpublished.count() < s_mostEntriesPublishedAtOnce)
        return;
    m_closedParts.append(std::exchange(m_unpublished, SearchResult()));
    const qsizetype toCome = m_expectedMatches - heldCount();
    if (toCome > 0)
        reserveUnpublished(int(std::min<qsizetype>(toCome, s_mostEntriesPublishedAtOnce)));
}

void SqliteSearchJob::reserveUnpublished(int count)
{
    // A run that finds each document once lists its entries; one that runs again changes them.
    if (m_runAgain)
        m_unpublished.reserve(count);
    else
        m_unpublished.reserveListed(count);
}

qsizetype SqliteSearchJob::heldCount() const
{
    // The entries the parts list are in the published result already.
    qsizetype count = publishedResult().count() + m_unpublished.count()
        - m_unpublished.listedEntries().size();
    for (const SearchResult &part : m_closedParts)
        count += part.count() - part.listedEntries().size();
    return count;
}

void SqliteSearchJob::closePartIfListing()
{
    if (!m_unpublished.listedEntries().isEmpty())
        m_closedParts.append(std::exchange(m_unpublished, SearchResult()));
}

qsizetype SqliteSearchJob::unpublishedCount() const
{
    qsizetype count = m_unpublished.count();
    for (const SearchResult &part : m_closedParts)
        count += part.count();
    return count;
}

void SqliteSearchJob::fail(const QString &reason)
{
    if (deferBehindMatches([this, reason] { fail(reason); }))
        return;
    if (isCanceled() || !m_failure.isEmpty())
        return;
    m_failure = reason;
    publishNow();
}

void SqliteSearchJob::finish()
{
    if (deferBehindMatches([this] { finish(); }))
        return;
    if (!isCanceled() && !m_earlyIds.isEmpty()) {
        dropUnconfirmedEarlyResults();
        publish();
    }
    if (m_publishTimer->isActive())
        publishNow();
    // The end comes after the last part.
    if (deferBehindMatches([this] { finish(); }))
        return;
    m_finished = true;
    Q_EMIT finished();
}

void SqliteSearchJob::cancelQuery()
{
    if (m_searchTask)
        m_searchTask->cancel();
}

void SqliteSearchJob::appendWaiting(
    const QVector<SqliteSearchIndex::DocumentMatch> &matches, bool early)
{
    // A canceled job publishes nothing: the matches still on their way are not looked at.
    if (isCanceled())
        return;
    // Taken matches go, so that the waiting ones do not hold the whole result's.
    if (m_nextWaitingMatch == m_waitingMatches.size()) {
        releaseMatches(std::move(m_waitingMatches));
    } else if (m_nextWaitingMatch > 0) {
        QVector<SqliteSearchIndex::DocumentMatch> taken;
        taken.reserve(m_nextWaitingMatch);
        std::move(m_waitingMatches.begin(), m_waitingMatches.begin() + m_nextWaitingMatch,
            std::back_inserter(taken));
        m_waitingMatches.remove(0, m_nextWaitingMatch);
        releaseMatches(std::move(taken));
    }
    m_earlyWaitingEnd = std::max<qsizetype>(0, m_earlyWaitingEnd - m_nextWaitingMatch);
    m_nextWaitingMatch = 0;
    m_waitingMatches += matches;
    if (early)
        m_earlyWaitingEnd = m_waitingMatches.size();
    // Behind already, the matches wait for the slice due: deliveries queued together would
    // otherwise take a slice each in one turn. So do they where a slice was taken a moment ago,
    // likely in this turn: each slice may have taken all that waited then.
    if (m_matchTimer->isActive())
        return;
    if (m_sliceClock.isValid() && m_sliceClock.elapsed() < MatchSliceMs)
        m_matchTimer->start();
    else
        takeWaitingMatches();
}

void SqliteSearchJob::expectMatches(qsizetype count)
{
    m_expectedMatches = std::max(m_expectedMatches, count);
    // Told right after the index's MATCH, while the window waits for the first of the rows
    // read: the room is made then, instead of in a slice of matches that the list waits for
    // (a third of a millisecond at 10,000 documents, and far longer where the room is memory
    // the system has to find first).
    if (!isCanceled())
        makeRoom(std::max(m_expectedMatches, heldCount()));
}

void SqliteSearchJob::makeRoom(qsizetype entries)
{
    // A table that grows rehashes all its entries in one turn, which for most of a large
    // library takes long: past a few thousand entries it makes room for all the task said it
    // would find, or for a large library's where it did not say. Room made is memory written:
    // a table of a large library's room for a small library's result costs the window more in
    // fresh pages than its rehashes would.
    constexpr int ManyEntries = 4096;
    constexpr int LargeLibrary = 1 << 17;
    if (entries < ManyEntries)
        return;
    const qsizetype expected
        = std::max(m_expectedMatches > 0 ? m_expectedMatches : LargeLibrary, entries);
    reserveResult(int(std::min<qsizetype>(expected, INT_MAX / 2)));
    // So does the part being made, before it takes entries: room for those it takes before it
    // is published, and no more than are to come. A part that lists its entries may hold the
    // whole word's matches shown ahead in its table already: its list, which would otherwise
    // grow a few thousand entries long a copy at a time, is still to be made.
    const bool partBegun
        = m_runAgain ? m_unpublished.count() > 0 : !m_unpublished.listedEntries().isEmpty();
    if (!partBegun)
        reserveUnpublished(int(std::clamp<qsizetype>(expected - heldCount(), ManyEntries,
            std::min(m_mostEntriesPerPart, s_mostEntriesPublishedAtOnce))));
}

void SqliteSearchJob::dropUnconfirmedEarlyResults()
{
    // What the full query did not find is no match, also when its read failed and found
    // nothing at all, or when the document's index row changed between the reads.
    for (const QString &id : std::as_const(m_earlyIds))
        m_unpublished.removeResult(id);
    m_earlyIds.clear();
}

const SearchResult::MatchInfo *SqliteSearchJob::currentMatch(const QString &id) const
{
    // The entries the parts list are found in the published result: no part lists an entry
    // that a part after it changes or takes back.
    if (const SearchResult::MatchInfo *changed = m_unpublished.matchInTable(id))
        return changed;
    if (m_unpublished.removedKeys().contains(id))
        return nullptr;
    // The parts not yet published, the latest first.
    for (auto part = m_closedParts.crbegin(); part != m_closedParts.crend(); ++part) {
        if (const SearchResult::MatchInfo *changed = part->matchInTable(id))
            return changed;
        if (part->removedKeys().contains(id))
            return nullptr;
    }
    return publishedResult().match(id);
}

void SqliteSearchJob::takeIntoUnpublished(const QString &id)
{
    if (m_unpublished.matchInTable(id) || m_unpublished.removedKeys().contains(id))
        return;
    if (const SearchResult::MatchInfo *current = currentMatch(id))
        m_unpublished.setMatch(id, *current);
}

void SqliteSearchJob::takeWaitingMatches()
{
    m_matchTimer->stop();
    m_sliceClock.start();
    if (!isCanceled()) {
        QElapsedTimer clock;
        clock.start();
        DataStore *store = m_engine ? m_engine->dataStore() : nullptr;
        const QList<SearchParameters> searchQuery = query();
        const bool checkValues = hasExactValueTerms(searchQuery);
        makeRoom(heldCount() + m_waitingMatches.size() - m_nextWaitingMatch);
        // The index names a field by a text the rows read through one connection share: the
        // score of each such text is kept, and found again by the text's address, without a
        // look-up of the name. The matches looked at hold their texts until this call ends.
        // A whole result read by several connections at once interleaves their texts.
        struct KnownField
        {
            const QChar *text;
            qsizetype size;
            int score;
        };
        constexpr qsizetype MostKnownFields = 32;
        QVarLengthArray<KnownField, MostKnownFields> knownFields;
        const auto scoreOfField = [&knownFields](const QString &field) {
            for (const KnownField &known : std::as_const(knownFields)) {
                if (known.text == field.constData() && known.size == field.size())
                    return known.score;
            }
            const int score = fieldScore(DocumentSearchUtils::documentField(field));
            if (!field.isNull() && knownFields.size() < MostKnownFields)
                knownFields.append({ field.constData(), field.size(), score });
            return score;
        };
        int taken = 0;
        while (m_nextWaitingMatch < m_waitingMatches.size()) {
            // The clock is read now and then: reading it costs about as much as a match.
            if (++taken % 16 == 0 && clock.elapsed() >= MatchSliceMs)
                break;
            const bool early = m_nextWaitingMatch < m_earlyWaitingEnd;
            const SqliteSearchIndex::DocumentMatch &match
                = m_waitingMatches.at(m_nextWaitingMatch++);
            // The entries are keyed by the store's own text of the record's key, which the
            // result, its parts and the list's copies then share, instead of by the text read
            // from the index, which would be kept once more for every row of the result.
            // The record itself is read only where its values are checked: otherwise its
            // address is all the entry keeps.
            QString id;
            Document::Pointer checked;
            const Document *document = nullptr;
            if (store && checkValues) {
                checked = store->documentWithStoredUuid(match.id, &id);
                document = checked.data();
            } else if (store) {
                document = store->documentAddressWithStoredUuid(match.id, &id);
            }
            if (!document || searchQuery.isEmpty()
                || (checkValues && !fieldMatchOrTerm(searchQuery, checked)))
                continue;
            // The record the store holds under the key, which the list may find by its
            // address alone while its table stays as it is.
            const bool keysRecord = id == match.id;
            if (!keysRecord)
                id = match.id;
            // The index names the best field only: the snippets are cut for the rows shown.
            int score = 1;
            for (const SqliteSearchIndex::FieldMatch &fieldMatch : match.fieldMatches)
                score = qMax(score, scoreOfField(fieldMatch.field));
            if (early) {
                if (currentMatch(id))
                    continue;
                m_earlyIds.insert(id);
            } else if (m_earlyIds.remove(id)) {
                // The entry becomes what the full query alone would have made of it.
                const SearchResult::MatchInfo *shown = currentMatch(id);
                if (shown && shown->score == score && shown->fieldMatcher
                    && shown->fieldMatches.isEmpty())
                    continue;
                m_unpublished.setMatch(id, SearchResult::MatchInfo());
            } else if (m_runAgain) {
                // The run before may have published the document's entry.
                takeIntoUnpublished(id);
            } else {
                // Otherwise the document has no entry yet: a run finds each document once, and
                // page matches come after the document matches. Its entry goes into the
                // published result at once, and the part lists it.
                m_unpublished.listEntry(
                    id, addResultAhead(id, score, m_fieldMatcher, document, keysRecord));
                closePartIfFull();
                continue;
            }
            m_unpublished.addResultMatchedLater(id, score, m_fieldMatcher, document, keysRecord);
            closePartIfFull();
        }
        publish();
        if (m_nextWaitingMatch < m_waitingMatches.size()) {
            m_matchTimer->start();
            return;
        }
    }
    releaseMatches(std::move(m_waitingMatches));
    m_nextWaitingMatch = 0;
    m_earlyWaitingEnd = 0;
    runDeferredCalls();
}

bool SqliteSearchJob::deferBehindMatches(std::function<void()> call)
{
    if (m_nextWaitingMatch >= m_waitingMatches.size() && m_callsBehindMatches.isEmpty()
        && m_readyParts == 0)
        return false;
    m_callsBehindMatches.append(std::move(call));
    return true;
}

void SqliteSearchJob::runDeferredCalls()
{
    if (m_nextWaitingMatch < m_waitingMatches.size() || m_readyParts > 0)
        return;
    const QList<std::function<void()>> calls = std::exchange(m_callsBehindMatches, {});
    for (const std::function<void()> &call : calls)
        call();
}

void SqliteSearchJob::addPageResults(const QVector<SqliteSearchJob::PageMatch> &matches)
{
    if (isCanceled() || deferBehindMatches([this, matches] { addPageResults(matches); }))
        return;
    // The page matches come after the document matches: those the full query left out go
    // first, so that a page match makes a document's entry afresh. A part that lists entries
    // is closed: an entry it lists is changed in a part after it.
    dropUnconfirmedEarlyResults();
    closePartIfListing();
    DataStore *store = m_engine ? m_engine->dataStore() : nullptr;
    const bool restricted = restrictsFields(query());
    const QVector<SearchParser::OrQuery> exclusions
        = restricted ? QVector<SearchParser::OrQuery>() : pageClauseExclusions(query());
    for (const PageMatch &match : matches) {
        const QStringList ids
            = store ? store->documentsFromContentHash(match.fileHash) : QStringList();
        for (const QString &id : ids) {
            if (restricted && !currentMatch(id))
                continue;
            // Found on a page only: the words the query excludes must not be in its fields.
            if (!exclusions.isEmpty() && !currentMatch(id)
                && fieldsKeepOut(exclusions, store->documentFromUuid(id)))
                continue;
            takeIntoUnpublished(id);
            m_unpublished.addResult(id, {}, -1);
            m_unpublished.setFullTextSnippet(id, match.snippet);
        }
    }
    publish();
}

void SqliteSearchJob::spellCheckResult(const QHash<QString, QString> &replacements)
{
    if (deferBehindMatches([this, replacements] { spellCheckResult(replacements); }))
        return;
    m_suggestedReplacements = replacements;
    publish();
}
