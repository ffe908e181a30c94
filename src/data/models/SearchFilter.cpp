#include "SearchFilter.h"

#include "DocumentsModel.h"

#include <data/records/FieldDescriptor.h>
#include <data/search/DocumentSearchParser.h>
#include <data/search/SearchJob.h>
#include <data/search/SqliteSearchJob.h>
#include <data/search/ValueQueryCheck.h>
#include <shared/DebugLog.h>
#include <shared/ItemDataRoles.h>
#include <shared/NameParser.h>

#include <QAbstractProxyModel>
#include <QElapsedTimer>
#include <QRegularExpression>
#include <QSignalBlocker>

#include <algorithm>
#include <limits>
#include <numeric>
#include <utility>

using namespace Qt::StringLiterals;
using namespace ItemDataRoles;

namespace {

constexpr int FormattedSearchResultColumn = Document::SearchResultField;

// The result of no search, shared by every filter that shows none.
const std::shared_ptr<const SearchResult> &emptyResult()
{
    static const std::shared_ptr<const SearchResult> empty = std::make_shared<const SearchResult>();
    return empty;
}
// Row matches not yet looked up, and rows the result does not hold; scores are -1 or more.
constexpr int UnknownMatch = std::numeric_limits<int>::min();
constexpr int NoMatch = UnknownMatch + 1;

// Cuts a text to at most length characters, the last of them an ellipsis.
QString elideText(const QString &text, int length)
{
    if (text.size() <= length)
        return text;
    return text.left(length - 1) + QChar(0x2026);
}

int snippetFieldRank(Document::Field field)
{
    static const QList<Document::Field> order { Document::AbstractField, Document::TagsField,
        Document::KeywordsField, Document::NoteField, Document::AuthorsField,
        Document::PublicationField };
    const qsizetype rank = order.indexOf(field);
    return rank < 0 ? int(order.size()) : int(rank);
}

// Whole words only, in any letter case: a suggestion for "serch" leaves "reserch" alone.
QString replaceWholeWord(const QString &text, const QString &word, const QString &replacement)
{
    const QRegularExpression pattern(u"(?<!\\w)%1(?!\\w)"_s.arg(QRegularExpression::escape(word)),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::UseUnicodePropertiesOption);
    QString replaced;
    qsizetype copied = 0;
    QRegularExpressionMatchIterator matches = pattern.globalMatch(text);
    while (matches.hasNext()) {
        const QRegularExpressionMatch match = matches.next();
        replaced += QStringView(text).mid(copied, match.capturedStart() - copied);
        replaced += replacement;
        copied = match.capturedEnd();
    }
    replaced += QStringView(text).mid(copied);
    return replaced;
}

QString documentKey(const Document::Pointer &document)
{
    return document->fieldValue<QString>(Document::UuidField);
}

// A text as the index compares its words: without accents, in one letter case.
QString foldForIndex(const QString &text)
{
    const QString decomposed = text.normalized(QString::NormalizationForm_D);
    QString folded;
    folded.reserve(decomposed.size());
    for (const QChar c : decomposed) {
        if (c.category() != QChar::Mark_NonSpacing)
            folded.append(c);
    }
    return folded.toCaseFolded();
}

// Whether a word of the text is the folded word, or starts with it for a prefix.
bool holdsIndexWord(const QString &text, const QString &word, bool prefix)
{
    const QString folded = foldForIndex(text);
    const qsizetype size = folded.size();
    for (qsizetype start = 0; start < size;) {
        if (!folded.at(start).isLetterOrNumber()) {
            ++start;
            continue;
        }
        qsizetype end = start;
        while (end < size && folded.at(end).isLetterOrNumber())
            ++end;
        const QStringView token = QStringView(folded).mid(start, end - start);
        if (prefix ? token.startsWith(word) : token == word)
            return true;
        start = end;
    }
    return false;
}

// A list of more rows than this takes long to order: its rows change in a turn of their own,
// and those who follow them hear of it in the next.
constexpr int ManyRows = 10000;
// While a search goes on and many rows show, they change at most this often.
constexpr int ShowEveryMs = 250;

// How long one turn of finding rows ahead may read rows.
constexpr int FindAheadMs = 10;
// The rows of a large list are found by key through a table made when the rows change: read
// in slices of this many milliseconds once the rows have not changed for a while, so that the
// first search after a change need not read every row's key in one turn.
constexpr int RowsByKeySliceMs = 8;
constexpr int RowsByKeyDelayMs = 300;

} // namespace

bool snippetFieldLessThan(const SearchResult::FieldMatch &a, const SearchResult::FieldMatch &b)
{
    return snippetFieldRank(a.field) < snippetFieldRank(b.field);
}

QList<SearchResult::FieldMatch> chooseSnippetFields(const QList<SearchResult::FieldMatch> &matches)
{
    QList<SearchResult::FieldMatch> chosen;
    for (const SearchResult::FieldMatch &match : matches) {
        if (match.field != Document::YearField && match.field != Document::TitleField)
            chosen.append(match);
    }
    std::stable_sort(chosen.begin(), chosen.end(), snippetFieldLessThan);
    if (chosen.size() > 2)
        chosen.resize(2);
    return chosen;
}

SearchFilter::SearchFilter(QObject *parent)
    : AbstractSortFilterProxyModel(parent)
    , m_result(emptyResult())
{
    // Without a query the rows are in the sort column's order, and empty values come last.
    setEmptyKeysSortLast(true);
    m_pendingResultTimer.setSingleShot(true);
    m_pendingResultTimer.setInterval(0);
    m_valuesTimer.setSingleShot(true);
    m_valuesTimer.setInterval(0);
    connect(&m_valuesTimer, &QTimer::timeout, this, &SearchFilter::findValues);
    m_rowsByKeyTimer.setSingleShot(true);
    connect(&m_rowsByKeyTimer, &QTimer::timeout, this, [this] {
        readRowsByKey(RowsByKeySliceMs);
        if (!m_rowsByKeyMade || !mapTableRows(RowsByKeySliceMs))
            m_rowsByKeyTimer.start(0);
    });
    connect(&m_pendingResultTimer, &QTimer::timeout, this, &SearchFilter::takePendingResult);
    m_showTimer.setSingleShot(true);
    connect(&m_showTimer, &QTimer::timeout, this, [this] {
        m_showDue = true;
        m_pendingResultReady = true;
        takePendingResult();
    });
}

SearchFilter::~SearchFilter()
{
    // Jobs still running delete themselves when they end; nobody listens to them any more.
    for (const QPointer<SearchJob> &job : std::as_const(m_runningJobs)) {
        if (!job)
            continue;
        job->disconnect(this);
        job->cancel();
        job->setAutoDelete(true);
    }
}

void SearchFilter::setSourceModel(QAbstractItemModel *sourceModel)
{
    for (const QMetaObject::Connection &connection : std::as_const(m_sourceConnections))
        disconnect(connection);
    m_sourceConnections.clear();
    forgetRows();
    // Connected before the base classes connect, so that they filter and sort with the keys
    // of the rows as they are now.
    if (sourceModel) {
        const auto forget = [this] { forgetRows(); };
        m_sourceConnections = {
            connect(sourceModel, &QAbstractItemModel::rowsAboutToBeInserted, this, forget),
            connect(sourceModel, &QAbstractItemModel::rowsInserted, this,
                [this](const QModelIndex &parent, int first, int last) {
                    forgetRows();
                    if (!parent.isValid())
                        m_rowsInsertedSinceForget = last - first + 1;
                }),
            connect(sourceModel, &QAbstractItemModel::rowsAboutToBeRemoved, this, forget),
            connect(sourceModel, &QAbstractItemModel::rowsRemoved, this, forget),
            connect(sourceModel, &QAbstractItemModel::rowsAboutToBeMoved, this, forget),
            connect(sourceModel, &QAbstractItemModel::rowsMoved, this, forget),
            connect(sourceModel, &QAbstractItemModel::layoutAboutToBeChanged, this, forget),
            connect(sourceModel, &QAbstractItemModel::layoutChanged, this, forget),
            connect(sourceModel, &QAbstractItemModel::modelAboutToBeReset, this, forget),
            connect(sourceModel, &QAbstractItemModel::modelReset, this, forget),
            connect(sourceModel, &QAbstractItemModel::dataChanged, this,
                qOverload<const QModelIndex &, const QModelIndex &, const QList<int> &>(
                    &SearchFilter::forgetRows)),
        };
        // Rows that came, went or moved while those holding a query's values are found: the
        // rows read so far are no longer where they were, and the finding begins again.
        const auto findValuesAgain = [this] {
            if (m_nextRowByValue < 0)
                return;
            m_nextRowByValue = 0;
            m_foundByValue = SearchResult();
        };
        m_sourceConnections += {
            connect(sourceModel, &QAbstractItemModel::rowsInserted, this, findValuesAgain),
            connect(sourceModel, &QAbstractItemModel::rowsRemoved, this, findValuesAgain),
            connect(sourceModel, &QAbstractItemModel::rowsMoved, this, findValuesAgain),
            connect(sourceModel, &QAbstractItemModel::layoutChanged, this, findValuesAgain),
            connect(sourceModel, &QAbstractItemModel::modelReset, this, findValuesAgain),
        };
    }
    AbstractSortFilterProxyModel::setSourceModel(sourceModel);
    scheduleReadingRowsByKey();
}

void SearchFilter::setSearchEngine(SearchEngine *engine)
{
    m_searchEngine = engine;
}

void SearchFilter::setEnabled(bool enabled)
{
    if (m_enabled == enabled)
        return;
    m_enabled = enabled;
    invalidateFilter();
}

void SearchFilter::cancelSearch()
{
    setFilterFixedString(QString());
}

bool SearchFilter::couldParseQuery() const
{
    return m_searchText.isEmpty() || m_queryParsed;
}

void SearchFilter::setFilterFixedString(const QString &text)
{
    if (text == m_searchText)
        return;
    m_searchText = text;

    if (!text.trimmed().isEmpty()) {
        DocumentSearchParser parser;
        if (m_searchEngine)
            m_searchEngine->setupQueryParser(&parser);
        const QList<SearchParameters> parameters = parser.parse(text);
        m_errorType = parser.errorType();
        m_tokenError = parser.tokenError();
        m_queryParsed = !parameters.isEmpty();
        // A text that does not parse leaves the rows, the result and the running job alone;
        // the rows keep following the query that made them.
        if (!m_queryParsed)
            return;
        m_searchParameters = parameters;
    } else {
        m_searchParameters.clear();
        m_errorType = ParseException::NoError;
        m_queryParsed = true;
    }

    // The search this text replaces ends here, canceled: whoever waits for it hears of it.
    // Sent once the new search is set up, so that a receiver sees the filter's new state.
    const bool replacing = searchInProgress();
    stopFindingValues();
    std::unique_ptr<ValueQueryCheck> valueCheck;
    if (m_onlyResultRows && m_enabled && sourceModel() && !m_searchParameters.isEmpty()) {
        valueCheck = std::make_unique<ValueQueryCheck>(m_searchParameters);
        if (!valueCheck->isValid())
            valueCheck.reset();
    }
    const bool byValues = valueCheck != nullptr;
    // Rows found ahead show until the whole result comes: the job sends no early part.
    QString word;
    bool prefix = false;
    startSearch(byValues || wordToFindAhead(&word, &prefix)
            ? m_searchFlags | SearchEngine::NoEarlyMatches
            : m_searchFlags);
    // The rows stay until the first result arrives, although no longer those of the result.
    setResult(emptyResult());
    m_rowsFollowResult = false;
    startFindingAhead();
    if (m_onlyResultRows && m_enabled) {
        // None of the rows shown need be the new query's. An empty query's rows are every
        // row, known without the index: they show at once, also when the rows shown were
        // those of a value whose documents just went (none at all).
        filterAgain();
        if (byValues)
            startFindingValues(std::move(valueCheck));
    }
    if (replacing) {
        // With no new search, nothing else will tell the status line that none runs.
        if (!searchInProgress())
            Q_EMIT updated();
        Q_EMIT searchFinished();
    }
}

bool SearchFilter::wordToFindAhead(QString *word, bool *prefix) const
{
    if (m_rowsFoundAhead <= 0 || !m_enabled || !sourceModel() || m_searchParameters.size() != 1
        || m_searchFlags.testFlag(SearchEngine::SearchPages))
        return false;
    // One word without field, phrase or exclusion: anything else the index decides alone.
    const SearchParameters &parameters = m_searchParameters.first();
    const QStringList terms = parameters.mustContain(Document::NullField);
    if (terms.size() != 1 || parameters.mustContainFields().size() != 1
        || !parameters.mustNotContainFields().isEmpty())
        return false;
    QString text = terms.first();
    *prefix = text.endsWith(u'*');
    if (*prefix)
        text.chop(1);
    if (text.isEmpty()
        || !std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c.isLetterOrNumber(); }))
        return false;
    *word = foldForIndex(text);
    return !word->isEmpty() && word->size() == text.size();
}

void SearchFilter::startFindingAhead()
{
    stopFindingAhead();
    if (!m_currentJob || !wordToFindAhead(&m_wordAhead, &m_wordAheadIsPrefix)) {
        m_wordAhead.clear();
        return;
    }
    m_nextRowAhead = 0;
    m_showingRowsFoundAhead = true;
    if (!findAhead(m_rowsFoundAhead)) {
        stopFindingAhead();
        return;
    }
    Q_EMIT updated();
}

void SearchFilter::stopFindingAhead()
{
    m_showingRowsFoundAhead = false;
    m_wordAhead.clear();
    m_nextRowAhead = 0;
}

bool SearchFilter::findAhead(int count)
{
    QElapsedTimer clock;
    clock.start();
    const int rows = sourceModel()->rowCount();
    const int titleScore = SqliteSearchJob::fieldScore(Document::TitleField);
    SearchResult result = *m_result;
    int found = 0;
    while (m_nextRowAhead < rows && found < count && clock.elapsed() < FindAheadMs) {
        const int row = m_nextRowAhead++;
        if (rowKey(row).state != RowKey::Read)
            continue;
        const Document::Pointer document = DocumentsModel::document(sourceModel()->index(row, 0));
        if (document
            && holdsIndexWord(document->fieldValue<QString>(Document::TitleField), m_wordAhead,
                m_wordAheadIsPrefix)) {
            result.addResult(rowKey(row).key,
                { SearchResult::FieldMatch(Document::TitleField, QString()) }, titleScore);
            ++found;
        }
    }
    if (found == 0)
        return false;
    showResult(result);
    m_resultIsJobs = false;
    return true;
}

void SearchFilter::startFindingValues(std::unique_ptr<ValueQueryCheck> check)
{
    m_valueCheck = std::move(check);
    m_nextRowByValue = 0;
    m_foundByValue = SearchResult();
    // The engine's result, when it comes first, waits for its whole like rows found ahead:
    // a part of it would show fewer rows than the documents hold.
    m_showingRowsFoundAhead = true;
    m_nextRowAhead = std::numeric_limits<int>::max(); // nothing to fetch
    m_valuesTimer.start();
}

void SearchFilter::stopFindingValues()
{
    m_valuesTimer.stop();
    m_nextRowByValue = -1;
    m_foundByValue = SearchResult();
    m_valueCheck.reset();
}

void SearchFilter::findValues()
{
    // The engine's whole result came first (the job ended and stopped finding ahead).
    if (m_nextRowByValue < 0 || !m_showingRowsFoundAhead || !sourceModel() || !m_valueCheck) {
        stopFindingValues();
        return;
    }
    QElapsedTimer clock;
    clock.start();
    const int rows = sourceModel()->rowCount();
    while (m_nextRowByValue < rows && clock.elapsed() < FindAheadMs) {
        const int row = m_nextRowByValue++;
        if (rowKey(row).state != RowKey::Read)
            continue;
        const Document::Pointer document = DocumentsModel::document(sourceModel()->index(row, 0));
        if (!document)
            continue;
        const ValueQueryCheck::Answer answer = m_valueCheck->check(*document);
        if (answer == ValueQueryCheck::Answer::Unsure) {
            // Only the index tells whether it finds this document: its answer shows alone.
            LOG_VERBOSE << "the rows of a value wait for the index, from document"
                        << rowKey(row).key;
            stopFindingValues();
            return;
        }
        if (answer != ValueQueryCheck::Answer::Holds)
            continue;
        QList<SearchResult::FieldMatch> matches;
        int score = 0;
        for (const Document::Field field : m_searchParameters.first().mustContainFields()) {
            matches.append(SearchResult::FieldMatch(field, QString()));
            score += SqliteSearchJob::fieldScore(field);
        }
        m_foundByValue.addResult(rowKey(row).key, matches, score);
    }
    if (m_nextRowByValue < rows) {
        m_valuesTimer.start();
        return;
    }
    const SearchResult found = std::exchange(m_foundByValue, SearchResult());
    m_nextRowByValue = -1;
    showResult(found);
    m_resultIsJobs = false;
    Q_EMIT updated();
}

bool SearchFilter::canFetchMore(const QModelIndex &parent) const
{
    if (m_showingRowsFoundAhead && !parent.isValid())
        return m_nextRowAhead < sourceModel()->rowCount();
    return AbstractSortFilterProxyModel::canFetchMore(parent);
}

void SearchFilter::fetchMore(const QModelIndex &parent)
{
    if (m_showingRowsFoundAhead && !parent.isValid()) {
        if (findAhead(m_rowsFoundAhead))
            Q_EMIT updated();
        return;
    }
    AbstractSortFilterProxyModel::fetchMore(parent);
}

void SearchFilter::refresh()
{
    if (m_searchParameters.isEmpty() || !m_searchEngine)
        return;
    if (m_currentJob || m_searchEnding) {
        m_refreshPending = true;
        return;
    }
    startSearch(m_searchFlags | SearchEngine::UpdateIndexFirst);
}

void SearchFilter::startSearch(SearchEngine::SearchFlags flags)
{
    stopFindingAhead();
    m_shownFieldMatches.clear();
    if (m_currentJob)
        m_currentJob->cancel();
    m_currentJob = nullptr;
    m_resultDelivered = false;
    m_refreshPending = false;
    // What the search before delivered and is not shown yet stays unshown.
    m_pendingResultTimer.stop();
    m_pendingResultReady = false;
    m_pendingResult = SearchResult();
    SearchResult::release(std::move(m_jobResult));
    m_intake.clear();
    m_intakeBegun = false;
    m_takingParts = false;
    m_showDue = false;
    m_showTimer.stop();
    m_jobRowsShown = false;
    m_updateDue = false;
    m_shownMatches.clear();
    m_shownRevisions.clear();
    m_searchEnding = false;
    m_jobSendsParts = false;
    m_resultIsJobs = false;
    if (!m_searchParameters.isEmpty())
        m_searched = true;
    SearchJob *job
        = m_searchEngine ? m_searchEngine->asyncSearch(m_searchParameters, flags) : nullptr;
    if (job) {
        m_currentJob = job;
        m_runningJobs.append(job);
        connect(job, &SearchJob::resultGrew, this, &SearchFilter::searchResultGrew);
        connect(job, &SearchJob::resultReady, this, &SearchFilter::searchResultReady);
        connect(job, &WorkerJob::finished, this, [this, job] { searchCompleted(job); });
        job->start();
    }
}

void SearchFilter::searchResultGrew(const SearchResult &part)
{
    if (sender() != m_currentJob.data())
        return;
    // The parts make the whole result here: the job need not merge them for resultReady.
    if (!m_jobSendsParts)
        disconnect(m_currentJob, &SearchJob::resultReady, this, &SearchFilter::searchResultReady);
    m_jobSendsParts = true;
    if (!m_jobResult)
        m_jobResult = m_currentJob->sharedResult();
    m_intake.append(part);
    m_resultDelivered = true;
    if (!m_showingRowsFoundAhead) {
        m_pendingResultReady = true;
        m_pendingResultTimer.start();
    }
}

void SearchFilter::searchResultReady(const SearchResult &result)
{
    // A job that publishes parts sent this one's part just before.
    if (sender() != m_currentJob.data() || m_jobSendsParts)
        return;
    m_pendingResult = result;
    m_resultDelivered = true;
    // The rows found ahead stay until the whole result takes their place: a part of it may
    // order them otherwise.
    if (!m_showingRowsFoundAhead) {
        m_pendingResultReady = true;
        m_pendingResultTimer.start();
    }
}

void SearchFilter::takePendingResult()
{
    if (std::exchange(m_updateDue, false)) {
        if (!m_pendingResultReady && m_searchEnding) {
            endSearch(true);
            return;
        }
        Q_EMIT updated();
        findTableRowsWhileSearching();
        if (m_pendingResultReady)
            m_pendingResultTimer.start();
        return;
    }
    const bool shown = applyPendingResult();
    if (shown && sourceModel() && sourceModel()->rowCount() > ManyRows) {
        // Who follows the rows (the status line, the rows' heights) reads them in a turn after
        // the one that ordered a long list, and the search ends there too.
        m_updateDue = true;
        m_pendingResultTimer.start();
        return;
    }
    if (m_pendingResultReady) {
        m_pendingResultTimer.start();
    } else if (m_searchEnding) {
        endSearch(shown);
        return;
    }
    if (shown) {
        Q_EMIT updated();
        findTableRowsWhileSearching();
    }
}

bool SearchFilter::applyPendingResult()
{
    if (!m_pendingResultReady)
        return false;
    m_pendingResultTimer.stop();
    if (!m_jobSendsParts) {
        m_pendingResultReady = false;
        showResult(std::exchange(m_pendingResult, SearchResult()));
        m_resultIsJobs = true;
        return true;
    }
    const bool shown = takeParts();
    // Parts all taken in wait for the show timer.
    m_pendingResultReady = !m_intake.isEmpty() || (m_takingParts && !m_showTimer.isActive());
    return shown;
}

bool SearchFilter::takeParts()
{
    // One turn's slice of taking parts in; the rows change in a turn of their own when the
    // slice has used much of it. While parts keep coming, the rows show what is in at least
    // this often, and once many rows show, at most this often.
    constexpr int SliceMs = 12;
    if (m_showDue
        || (m_takingParts && !m_searchEnding && m_sinceTakingBegan.elapsed() >= ShowEveryMs)) {
        showPartsTaken();
        return true;
    }
    if (m_intake.isEmpty())
        return false;
    QElapsedTimer clock;
    clock.start();
    if (!m_takingParts) {
        // Right after a long list is shown its table's look-up by UUID is still being made in
        // slices: the entries wait for it, a share a turn, where finding the keys would make
        // the rest at once (150-200 ms at 300,000 documents).
        if (!tableLookUpDone())
            return false;
        // Making room for the rows' matches of most of a large library can take a slice's
        // time of its own on a busy machine: the entries come in the next turn then.
        beginTakingParts();
        if (clock.elapsed() >= SliceMs / 2)
            return false;
    }
    const size_t rows = size_t(sourceModel() ? sourceModel()->rowCount() : 0);
    int taken = 0;
    while (!m_intake.isEmpty()) {
        const SearchResult &part = m_intake.constFirst();
        if (!m_intakeBegun) {
            m_intakeNextListed = 0;
            m_intakeNext = part.cbegin();
            m_intakeBegun = true;
        }
        // The result is the job's own, which holds the part already: what is taken in is the
        // rows' matches. They follow the result only while each row is found by its key; else
        // they are matched again when the rows are filtered, and the parts need no reading.
        const bool matchRows = m_rowMatchesWhole && m_rowMatches.size() == rows
            && m_rowRevisions.size() == rows && m_rowsByKeyMade && !m_rowKeysShared;
        if (!matchRows) {
            if (!m_rowMatches.empty()) {
                m_rowMatches.clear();
                m_rowRevisions.clear();
                m_rowMatchesWhole = false;
            }
            taken += int(part.count());
            m_intakeBegun = false;
            SearchResult::release(m_intake.takeFirst());
            continue;
        }
        // The entries the part lists, then those of its table: no key is in both.
        const QList<SearchResult::ListedEntry> &listed = part.listedEntries();
        for (; m_intakeNextListed < listed.size(); ++m_intakeNextListed) {
            if (++taken % 64 == 0 && clock.elapsed() >= SliceMs)
                return false;
            const SearchResult::ListedEntry &entry = listed.at(m_intakeNextListed);
            const int row = rowOfMatch(entry.first, entry.second);
            if (row >= 0 && size_t(row) < rows) {
                m_rowMatches[size_t(row)] = entry.second.score;
                m_rowRevisions[size_t(row)] = entry.second.revision;
            }
        }
        for (const SearchResult::ConstIterator end = part.cend(); m_intakeNext != end;
             ++m_intakeNext) {
            // The clock is read now and then: reading it costs more than taking an entry.
            if (++taken % 64 == 0 && clock.elapsed() >= SliceMs)
                return false;
            const int row = rowOfMatch(m_intakeNext.key(), m_intakeNext.value());
            if (row >= 0 && size_t(row) < rows) {
                const SearchResult::MatchInfo &match = m_intakeNext.value();
                m_rowMatches[size_t(row)] = match.score;
                m_rowRevisions[size_t(row)] = match.revision;
            }
        }
        // A part takes back few entries: those its job published before it knew better. A
        // later part that gives one of them an entry again puts its row back.
        for (const QString &key : part.removedKeys()) {
            const int row = rowOfKey(key);
            if (row >= 0 && size_t(row) < rows) {
                m_rowMatches[size_t(row)] = NoMatch;
                m_rowRevisions[size_t(row)] = 0;
            }
        }
        m_intakeBegun = false;
        // Often the part's last holder: its entries are let go on a worker.
        SearchResult::release(m_intake.takeFirst());
    }
    // Each time many rows show, they are all ordered: while the job goes on, the parts taken
    // in since the rows last changed wait in the rows' matches until it is time, or the end.
    if (m_jobRowsShown && m_currentJob && !m_searchEnding && rowCount() >= ManyRows
        && m_sinceShown.elapsed() < ShowEveryMs) {
        m_showTimer.start(int(ShowEveryMs - m_sinceShown.elapsed()));
        return false;
    }
    // Showing the rows of a long result orders them all, which takes a turn of its own.
    if (clock.elapsed() >= SliceMs / 2 || (taken > 0 && rows > size_t(ManyRows))) {
        m_showDue = true;
        return false;
    }
    showPartsTaken();
    return true;
}

void SearchFilter::beginTakingParts()
{
    m_takingParts = true;
    m_sinceTakingBegan.start();
    const int rows = sourceModel() ? sourceModel()->rowCount() : 0;
    // Rows are put in place by comparing them with the rows shown, which only a sort by score
    // (or none) that follows changes does.
    const bool inPlace = m_rowsFollowResult && m_enabled && !m_searchParameters.isEmpty()
        && m_rowMatchesWhole && m_rowMatches.size() == size_t(rows)
        && m_rowRevisions.size() == size_t(rows) && (dynamicSortFilter() || sortColumn() < 0);
    m_shownMatches.clear();
    m_shownRevisions.clear();
    if (m_resultIsJobs) {
        if (inPlace) {
            m_shownMatches = m_rowMatches;
            m_shownRevisions = m_rowRevisions;
        }
        // The rows' matches are those of the result shown, which the job's holds.
        if (m_jobResult && m_result != m_jobResult)
            SearchResult::release(std::exchange(m_result, m_jobResult));
        if (!makeRowsByKey()) {
            m_rowMatches.clear();
            m_rowRevisions.clear();
            m_rowMatchesWhole = false;
        }
    } else {
        // The job's first part takes the place of the rows shown: those of the search before,
        // or the rows found ahead.
        if (inPlace) {
            m_shownMatches = std::move(m_rowMatches);
            m_shownRevisions = std::move(m_rowRevisions);
        }
        setResult(m_jobResult ? m_jobResult : emptyResult());
        m_resultIsJobs = true;
        if (rows > 0 && makeRowsByKey()) {
            m_rowMatches.assign(size_t(rows), NoMatch);
            m_rowRevisions.assign(size_t(rows), 0);
            m_rowMatchesWhole = true;
        }
    }
}

void SearchFilter::showPartsTaken()
{
    m_showDue = false;
    m_takingParts = false;
    m_jobRowsShown = true;
    m_sinceShown.start();
    std::vector<int> shownMatches = std::exchange(m_shownMatches, {});
    std::vector<quint64> shownRevisions = std::exchange(m_shownRevisions, {});
    const size_t rows = size_t(sourceModel() ? sourceModel()->rowCount() : 0);
    const bool inPlace = rows > 0 && shownMatches.size() == rows && shownRevisions.size() == rows
        && m_rowMatchesWhole && m_rowMatches.size() == rows && m_rowRevisions.size() == rows;
    if (!inPlace || !updateRowsInPlace(std::move(shownMatches), std::move(shownRevisions)))
        filterAgain();
}

void SearchFilter::findTableRowsWhileSearching() const
{
    // The rows under this filter stay as they are while its search runs, and the window mostly
    // waits for the index then: what is left of finding the table rows' places is made in the
    // next turns' slices, where it would otherwise wait for the rows to be still, so that the
    // entries to come find their rows without a look-up through every proxy each, at the end.
    // Called once the job's rows were shown and told of, which the slices must not hold up.
    if (m_currentJob && m_jobRowsShown && m_keysTable && (!m_rowsByKeyMade || !tableRowsMapped()))
        m_rowsByKeyTimer.start(0);
}

void SearchFilter::setResult(const SearchResult &result)
{
    setResult(std::make_shared<const SearchResult>(result));
}

void SearchFilter::setResult(std::shared_ptr<const SearchResult> result)
{
    SearchResult::release(std::exchange(m_result, std::move(result)));
    m_rowMatches.clear();
    m_rowRevisions.clear();
    m_rowMatchesWhole = false;
}

void SearchFilter::filterAgain()
{
    const bool orderedAbove = queryOrderedAbove();
    if (orderedAbove && sortColumn() >= 0) {
        // From now on the rows keep the source's order, and the proxy above orders them: a
        // sort here of a result of most of a large library compares over a million pairs.
        m_sortLeftAbove = true;
        QSortFilterProxyModel::sort(-1, Qt::AscendingOrder);
    }
    invalidate();
    m_rowsFollowResult = true;
    if (!orderedAbove && m_sortLeftAbove) {
        m_sortLeftAbove = false;
        if (rowsOrderedAbove() && m_searchParameters.isEmpty()) {
            // The rows are in the source's order, which a sort that keeps every row where it
            // is leaves as it is: nobody is told of the sort column taken back.
            const QSignalBlocker blocker(this);
            QSortFilterProxyModel::sort(m_askedSortColumn, m_askedSortOrder);
        } else {
            QSortFilterProxyModel::sort(m_askedSortColumn, m_askedSortOrder);
        }
    }
}

void SearchFilter::sort(int column, Qt::SortOrder order)
{
    m_askedSortColumn = column;
    m_askedSortOrder = order;
    if (queryOrderedAbove()) {
        // The order above follows the order asked for through the rows' ranks; the rows here
        // do not move, which the proxy above relies on while it asks for this sort.
        m_sortLeftAbove = true;
        return;
    }
    if (m_sortLeftAbove && rowsOrderedAbove() && m_searchParameters.isEmpty()) {
        // A query just cleared: a sort would keep every row where it is, and the sort column
        // is taken back once the rows are filtered again, without a pass over the query's.
        return;
    }
    m_sortLeftAbove = false;
    QSortFilterProxyModel::sort(column, order);
}

void SearchFilter::setRowsOrderedAbove(bool above)
{
    AbstractSortFilterProxyModel::setRowsOrderedAbove(above);
    if (!above && m_sortLeftAbove) {
        // Nobody orders the query's rows but this proxy again.
        m_sortLeftAbove = false;
        QSortFilterProxyModel::sort(m_askedSortColumn, m_askedSortOrder);
    }
}

bool SearchFilter::ranksOwnOrder() const
{
    return !m_searchParameters.isEmpty() && sourceIsFlat() && sourceModel();
}

bool SearchFilter::goesBeforeInQuery(int leftSourceRow, int rightSourceRow) const
{
    // As lessThan() orders the rows in the order asked for: in ascending order the highest
    // score first, in descending order the lowest; rows of equal score in the source's order.
    const int left = std::max(rowMatch(leftSourceRow), -1);
    const int right = std::max(rowMatch(rightSourceRow), -1);
    if (left != right)
        return m_askedSortOrder == Qt::AscendingOrder ? left > right : left < right;
    return leftSourceRow < rightSourceRow;
}

std::vector<int> SearchFilter::rowRanks(int column)
{
    if (!ranksOwnOrder())
        return AbstractSortFilterProxyModel::rowRanks(column);
    const int rows = rowCount();
    const int sourceRows = sourceModel()->rowCount();
    std::vector<int> ranks(size_t(std::max(rows, 0)), -1);
    // The rows are taken in the source's order, which orders the rows of equal score.
    std::vector<int> rowOfSource(size_t(std::max(sourceRows, 0)), -1);
    for (int row = 0; row < rows; ++row) {
        const int sourceRow = mapToSource(index(row, 0)).row();
        if (sourceRow >= 0 && sourceRow < sourceRows)
            rowOfSource[size_t(sourceRow)] = row;
    }
    std::vector<int> shown;
    std::vector<int> scores;
    shown.reserve(size_t(std::max(rows, 0)));
    scores.reserve(size_t(std::max(rows, 0)));
    // A result has few scores: each row finds its score's place among them, and the rows are
    // counted into their places in one pass, without comparing rows.
    std::vector<int> distinct;
    for (int sourceRow = 0; sourceRow < sourceRows; ++sourceRow) {
        if (rowOfSource[size_t(sourceRow)] < 0)
            continue;
        const int score = std::max(rowMatch(sourceRow), -1);
        shown.push_back(sourceRow);
        scores.push_back(score);
        if ((scores.size() < 2 || scores[scores.size() - 2] != score)
            && std::find(distinct.cbegin(), distinct.cend(), score) == distinct.cend())
            distinct.push_back(score);
    }
    const bool ascending = m_askedSortOrder == Qt::AscendingOrder;
    if (ascending)
        std::sort(distinct.begin(), distinct.end(), std::greater<int>());
    else
        std::sort(distinct.begin(), distinct.end());
    const auto placeOf = [&](int score) {
        return size_t(ascending
                ? std::lower_bound(distinct.cbegin(), distinct.cend(), score, std::greater<int>())
                    - distinct.cbegin()
                : std::lower_bound(distinct.cbegin(), distinct.cend(), score) - distinct.cbegin());
    };
    std::vector<int> starts(distinct.size() + 1, 0);
    std::vector<quint32> places(scores.size());
    for (size_t i = 0; i < scores.size(); ++i) {
        places[i]
            = quint32(i > 0 && scores[i] == scores[i - 1] ? places[i - 1] : placeOf(scores[i]));
        ++starts[places[i] + 1];
    }
    std::partial_sum(starts.begin(), starts.end(), starts.begin());
    for (size_t i = 0; i < shown.size(); ++i)
        ranks[size_t(rowOfSource[size_t(shown[i])])] = starts[places[i]]++;
    return ranks;
}

bool SearchFilter::rowLessThan(int column, int left, int right)
{
    if (!ranksOwnOrder())
        return AbstractSortFilterProxyModel::rowLessThan(column, left, right);
    return goesBeforeInQuery(mapToSource(index(left, 0)).row(), mapToSource(index(right, 0)).row());
}

void SearchFilter::showResult(const SearchResult &result)
{
    const int rows = sourceModel() ? sourceModel()->rowCount() : 0;
    // Rows are put in place by comparing them with the rows shown, which only a sort by score
    // (or none) that follows changes does.
    const bool inPlace = m_rowsFollowResult && m_enabled && !m_searchParameters.isEmpty()
        && m_rowMatchesWhole && m_rowMatches.size() == size_t(rows)
        && m_rowRevisions.size() == size_t(rows) && (dynamicSortFilter() || sortColumn() < 0);
    std::vector<int> shownMatches = std::move(m_rowMatches);
    std::vector<quint64> shownRevisions = std::move(m_rowRevisions);
    setResult(result);
    if (!inPlace || !matchRowsByKey()
        || !updateRowsInPlace(std::move(shownMatches), std::move(shownRevisions)))
        filterAgain();
}

bool SearchFilter::updateRowsInPlace(
    std::vector<int> shownMatches, std::vector<quint64> shownRevisions)
{
    // Each run of rows that come or go in the order shown costs the model and its views a
    // pass over the rows below it: past this many runs a sort of all rows costs less.
    constexpr int MostRuns = 32;
    // Runs are counted per score, within which rows keep the source's order (with no sort, in
    // one group): a bound of the runs in the order shown.
    struct Group
    {
        int score;
        bool lastCame;
        bool lastWent;
    };
    std::vector<Group> groups;
    const bool byScore = sortColumn() >= 0;
    int runs = 0;
    size_t coming = 0;
    size_t shownCount = 0;
    std::vector<int> changed;
    const size_t rows = m_rowMatches.size();
    for (size_t row = 0; row < rows; ++row) {
        const int shown = shownMatches[row];
        const int match = m_rowMatches[row];
        if (shown == NoMatch && match == NoMatch)
            continue;
        if (shown != NoMatch && match != NoMatch && shown != match)
            return false;
        const int score = byScore ? (match != NoMatch ? match : shown) : 0;
        auto group = std::find_if(
            groups.begin(), groups.end(), [score](const Group &g) { return g.score == score; });
        if (group == groups.end())
            group = groups.insert(groups.end(), { score, false, false });
        const bool comes = shown == NoMatch;
        const bool goes = match == NoMatch;
        coming += comes ? 1 : 0;
        shownCount += comes ? 0 : 1;
        if (comes && !group->lastCame)
            ++runs;
        if (goes && !group->lastWent)
            ++runs;
        // A row that goes is not among the rows that come in, and the other way round.
        if (!goes)
            group->lastCame = comes;
        if (!comes)
            group->lastWent = goes;
        if (runs > MostRuns)
            return false;
        if (!comes && !goes && shownRevisions[row] != m_rowRevisions[row])
            changed.push_back(int(row));
    }
    // Where the proxy above orders the rows by rank and none are sorted here, filtering them
    // all again is a pass over the rows: once more rows come than are shown and than stay out,
    // that costs less than inserting them run by run (at 10,000 documents 0.7 against 5.4 ms
    // for "the"); fewer rows, a part of a large library's result, still come in place.
    if (!byScore && queryOrderedAbove() && coming > shownCount && coming * 2 > rows)
        return false;
    if (runs > 0)
        invalidateRowsFilter();
    m_rowsFollowResult = true;

    // Only the summary column reads the result's matches.
    std::vector<int> changedRows;
    changedRows.reserve(changed.size());
    for (const int row : changed) {
        const QModelIndex index = mapFromSource(sourceModel()->index(row, 0));
        if (index.isValid())
            changedRows.push_back(index.row());
    }
    std::sort(changedRows.begin(), changedRows.end());
    std::vector<std::pair<int, int>> ranges;
    for (const int row : changedRows) {
        if (!ranges.empty() && ranges.back().second + 1 == row)
            ranges.back().second = row;
        else
            ranges.emplace_back(row, row);
    }
    // Many scattered rows (snippets of file text for rows found in their fields) are one
    // change: a view repaints what it shows either way.
    constexpr size_t MostRanges = 32;
    if (ranges.size() > MostRanges)
        ranges = { { ranges.front().first, ranges.back().second } };
    for (const auto &[first, last] : ranges) {
        Q_EMIT dataChanged(index(first, FormattedSearchResultColumn),
            index(last, FormattedSearchResultColumn), { Qt::DisplayRole, LineCountRole });
    }
    return true;
}

void SearchFilter::searchCompleted(SearchJob *job)
{
    job->deleteLater();
    m_runningJobs.removeAll(job);
    m_runningJobs.removeAll(nullptr);
    if (job != m_currentJob)
        return;
    m_currentJob = nullptr;
    if (m_showingRowsFoundAhead && m_resultDelivered)
        m_pendingResultReady = true;
    // The parts taken in and waiting to show do so now, together with those still to be taken
    // in: the rows of a long list change once more, not once for each.
    if (m_showTimer.isActive()) {
        m_showTimer.stop();
        m_showDue = m_intake.isEmpty();
        m_pendingResultReady = true;
    }
    stopFindingAhead();
    m_searchEnding = true;
    takePendingResult();
}

void SearchFilter::endSearch(bool applied)
{
    m_searchEnding = false;
    // A refresh that found nothing leaves no rows of the result before it.
    if (!m_resultDelivered)
        setResult(emptyResult());
    if (!applied && m_result->count() == 0)
        filterAgain();
    Q_EMIT updated();
    Q_EMIT searchFinished();
    if (std::exchange(m_refreshPending, false))
        refresh();
}

QString SearchFilter::alternativeSearchText() const
{
    const QHash<QString, QString> replacements = m_result->suggestedReplacements();
    if (replacements.isEmpty())
        return {};
    QString text = m_searchText;
    for (auto it = replacements.cbegin(); it != replacements.cend(); ++it) {
        if (!it.key().isEmpty())
            text = replaceWholeWord(text, it.key(), it.value());
    }
    text.replace(u"  "_s, u" "_s);
    return text.trimmed();
}

QString SearchFilter::formatBasicDocumentString(Document::Pointer document)
{
    QString html = u"<b>%1</b><br>"_s.arg(
        document->fieldValue<QString>(Document::TitleField).toHtmlEscaped());
    html += u"<font color=\"%1\">"_s.arg(u"#005500"_s);

    const QList<QStringList> authors = document->authors();
    QStringList names;
    for (qsizetype i = 0; i < authors.size(); ++i) {
        names.append(NameParser::formatName(
            authors.at(i), i == 0 ? NameParser::FirstNameFirstOutput : NameParser::InitialsOutput));
    }
    // Cut before escaping, so that no entity is cut in half.
    html += elideText(names.join(u"; "_s), 40).toHtmlEscaped();
    const bool wroteAuthors = !authors.isEmpty();

    bool isNumber = false;
    int year = document->fieldValue<QString>(Document::YearField).toInt(&isNumber);
    if (!isNumber)
        year = 0;
    if (year != 0) {
        if (wroteAuthors)
            html += u" - "_s;
        html += QString::number(year);
    }

    const QString publication = document->fieldValue<QString>(Document::PublicationField);
    if (!publication.isEmpty()) {
        if (wroteAuthors || year != 0)
            html += u" - "_s;
        html += elideText(publication, 60).toHtmlEscaped();
    }
    html += u"</font>"_s;
    return html;
}

QList<SearchResult::FieldMatch> SearchFilter::shownFieldMatches(
    const QString &key, const Document::Pointer &document) const
{
    const SearchResult::MatchInfo *match = m_result->match(key);
    if (!match)
        return {};
    if (!match->fieldMatcher)
        return match->fieldMatches;
    // A row is painted and measured again and again: its snippets are cut once per state of
    // its entry. A revision is never given twice, so an entry changed since is cut afresh.
    constexpr int MostKept = 2000;
    const auto kept = m_shownFieldMatches.constFind(match->revision);
    if (kept != m_shownFieldMatches.cend())
        return *kept;
    if (m_shownFieldMatches.size() >= MostKept)
        m_shownFieldMatches.clear();
    const QList<SearchResult::FieldMatch> matches = m_result->fieldMatches(key, document);
    m_shownFieldMatches.insert(match->revision, matches);
    return matches;
}

QString SearchFilter::formatSearchResult(Document::Pointer document) const
{
    static const QString fieldLine = u"<br><font color=\"%1\">%2: </font>"_s.arg(u"#888888"_s);
    const QString key = documentKey(document);
    QString html = u"<html>"_s + formatBasicDocumentString(document);
    const QList<SearchResult::FieldMatch> matches
        = chooseSnippetFields(shownFieldMatches(key, document));
    for (const SearchResult::FieldMatch &match : matches) {
        if (match.text.isEmpty())
            continue;
        html += fieldLine.arg(
                    FieldDescriptor::fieldCaption(match.field, document->type()).toHtmlEscaped())
            + match.text;
    }
    const QString snippet = m_result->fullTextSnippet(key);
    if (!snippet.isEmpty())
        html += u"<br><font color=\"#333333\">%1</font>"_s.arg(snippet);
    html += u"</html>"_s;
    return html;
}

int SearchFilter::searchResultLineCount(const Document::Pointer &document) const
{
    // The head line holds one break; everything else in it is escaped text, and so is each
    // field caption: the only other breaks are those of the lines and of the snippets.
    const QString key = documentKey(document);
    int lines = 2;
    const QList<SearchResult::FieldMatch> matches
        = chooseSnippetFields(shownFieldMatches(key, document));
    for (const SearchResult::FieldMatch &match : matches) {
        if (!match.text.isEmpty())
            lines += 1 + int(match.text.count(u"<br>"_s));
    }
    const QString snippet = m_result->fullTextSnippet(key);
    if (!snippet.isEmpty())
        lines += 1 + int(snippet.count(u"<br>"_s));
    return lines;
}

QVariant SearchFilter::data(const QModelIndex &index, int role) const
{
    if (index.isValid() && index.column() == FormattedSearchResultColumn) {
        switch (role) {
        case Qt::DisplayRole: {
            const Document::Pointer document = DocumentsModel::document(index);
            return document ? QVariant(formatSearchResult(document)) : QVariant();
        }
        case DisplayHintsRole:
            return NoWrapHint;
        case LineCountRole: {
            const Document::Pointer document = DocumentsModel::document(index);
            // Asked of every row when the list lays its rows out: counted, not built.
            return document ? searchResultLineCount(document) : 0;
        }
        default:
            break;
        }
    }
    return AbstractSortFilterProxyModel::data(index, role);
}

void SearchFilter::forgetRows() const
{
    // The rows shown no longer follow the matches taken when parts began to come in.
    m_shownMatches.clear();
    m_shownRevisions.clear();
    m_rowKeys.clear();
    m_rowMatches.clear();
    m_rowRevisions.clear();
    m_rowMatchesWhole = false;
    m_rowsInsertedSinceForget = 0;
    forgetRowsByKey();
}

void SearchFilter::forgetRowsByKey() const
{
    m_rowsByKey.clear();
    m_keysTable.clear();
    m_keysProxies.clear();
    forgetTableRows();
    for (const QMetaObject::Connection &connection : std::as_const(m_keysTableConnections))
        disconnect(connection);
    m_keysTableConnections.clear();
    m_rowsByRevision.clear();
    m_rowsByKeyMade = false;
    m_rowKeysShared = false;
    m_nextRowByKey = 0;
    scheduleReadingRowsByKey();
}

void SearchFilter::forgetRows(
    const QModelIndex &topLeft, const QModelIndex &bottomRight, const QList<int> &roles)
{
    if (topLeft.parent().isValid())
        return;
    // Such as a citation formatted for a row shown: the rows hold the documents they held, and
    // a change of a document's own fields names no roles. Forgetting would read every row's
    // key again and put a search's rows in order anew at its next part.
    if (!roles.isEmpty() && !roles.contains(DocumentsModel::DocumentRole))
        return;
    forgetRowsByKey();
    m_rowMatchesWhole = false;
    for (int row = std::max(topLeft.row(), 0); row <= bottomRight.row(); ++row) {
        if (size_t(row) < m_rowKeys.size())
            m_rowKeys[size_t(row)] = RowKey();
        if (size_t(row) < m_rowMatches.size())
            m_rowMatches[size_t(row)] = UnknownMatch;
    }
}

const SearchFilter::RowKey &SearchFilter::rowKey(int sourceRow) const
{
    if (size_t(sourceRow) >= m_rowKeys.size())
        m_rowKeys.resize(size_t(std::max(sourceRow + 1, sourceModel()->rowCount())));
    RowKey &row = m_rowKeys[size_t(sourceRow)];
    if (row.state == RowKey::Unread) {
        const Document::Pointer document
            = DocumentsModel::document(sourceModel()->index(sourceRow, 0));
        row.key = document ? documentKey(document) : QString();
        row.state = document ? RowKey::Read : RowKey::NoDocument;
    }
    return row;
}

void SearchFilter::scheduleReadingRowsByKey() const
{
    // Read again in slices once the rows have been still for a while, where searches are
    // typed: a list that finds rows ahead, or one that was searched.
    if ((!m_rowsByKeyMade || !tableRowsMapped()) && sourceModel()
        && (m_rowsFoundAhead > 0 || m_searched))
        m_rowsByKeyTimer.start(RowsByKeyDelayMs);
}

bool SearchFilter::makeRowsByKey() const
{
    if (!m_rowsByKeyMade)
        readRowsByKey(-1);
    return !m_rowKeysShared;
}

void SearchFilter::readRowsByKey(int ms) const
{
    if (m_rowsByKeyMade || !sourceModel())
        return;
    if (ms >= 0 && !tableLookUpDone())
        return;
    if (m_nextRowByKey == 0 && findKeysInTable()) {
        m_rowsByKeyMade = true;
        // The table's rows are mapped through the proxies in slices of a still list.
        m_rowsByKeyTimer.stop();
        scheduleReadingRowsByKey();
        return;
    }
    QElapsedTimer clock;
    clock.start();
    const int rows = sourceModel()->rowCount();
    if (m_nextRowByKey == 0)
        m_rowsByKey.reserve(rows);
    while (m_nextRowByKey < rows) {
        // The clock is read now and then: reading it costs about as much as a row.
        if (ms >= 0 && m_nextRowByKey % 64 == 63 && clock.elapsed() >= ms)
            return;
        const RowKey &key = rowKey(m_nextRowByKey++);
        if (key.state != RowKey::Read)
            continue;
        if (m_rowsByKey.contains(key.key)) {
            m_rowKeysShared = true;
            break;
        }
        m_rowsByKey.insert(key.key, m_nextRowByKey - 1);
    }
    m_rowsByKeyMade = true;
    m_rowsByKeyTimer.stop();
    if (m_rowKeysShared)
        m_rowsByKey.clear();
}

bool SearchFilter::tableLookUpDone() const
{
    // A few milliseconds of a turn.
    constexpr qsizetype RowsATurn = 16384;
    if (m_rowsByKeyMade || m_nextRowByKey > 0)
        return true;
    const QAbstractItemModel *model = sourceModel();
    while (const auto *proxy = qobject_cast<const QAbstractProxyModel *>(model))
        model = proxy->sourceModel();
    const auto *table = qobject_cast<const DocumentsModel *>(model);
    return !table || table->rowsAwaitingUuidLookUp() == 0 || table->lookUpUuidsOf(RowsATurn);
}

bool SearchFilter::findKeysInTable() const
{
    // A table straight under this filter is read into m_rowsByKey as quickly.
    QList<QPointer<const QAbstractProxyModel>> proxies;
    const QAbstractItemModel *model = sourceModel();
    while (const auto *proxy = qobject_cast<const QAbstractProxyModel *>(model)) {
        proxies.prepend(proxy);
        model = proxy->sourceModel();
    }
    const auto *table = qobject_cast<const DocumentsModel *>(model);
    if (proxies.isEmpty() || !table || !table->uuidsAreUnique())
        return false;
    m_keysTable = table;
    m_keysProxies = std::move(proxies);
    // Any change of the table's rows or their records may have put another record at an
    // entry's address.
    m_keysTableChangedAt = SearchResult::lastRevision();
    const auto tableChanged = [this] { m_keysTableChangedAt = SearchResult::lastRevision(); };
    m_keysTableConnections += {
        connect(table, &QAbstractItemModel::rowsAboutToBeInserted, this, tableChanged),
        connect(table, &QAbstractItemModel::rowsInserted, this, tableChanged),
        connect(table, &QAbstractItemModel::rowsAboutToBeRemoved, this, tableChanged),
        connect(table, &QAbstractItemModel::rowsRemoved, this, tableChanged),
        connect(table, &QAbstractItemModel::rowsMoved, this, tableChanged),
        connect(table, &QAbstractItemModel::layoutChanged, this, tableChanged),
        connect(table, &QAbstractItemModel::modelReset, this, tableChanged),
        connect(table, &QAbstractItemModel::dataChanged, this, tableChanged),
    };
    // The table rows' places through the proxies change also where the rows under this
    // filter do not: a row that a proxy leaves out goes, and the table's rows after it move up.
    const auto forget = [this] {
        forgetTableRows();
        scheduleReadingRowsByKey();
    };
    QList<const QAbstractItemModel *> below { table };
    for (const QPointer<const QAbstractProxyModel> &proxy : std::as_const(m_keysProxies)) {
        if (proxy && proxy.data() != sourceModel())
            below.append(proxy.data());
    }
    for (const QAbstractItemModel *model : std::as_const(below)) {
        m_keysTableConnections += {
            connect(model, &QAbstractItemModel::rowsAboutToBeInserted, this, forget),
            connect(model, &QAbstractItemModel::rowsInserted, this, forget),
            connect(model, &QAbstractItemModel::rowsAboutToBeRemoved, this, forget),
            connect(model, &QAbstractItemModel::rowsRemoved, this, forget),
            connect(model, &QAbstractItemModel::rowsAboutToBeMoved, this, forget),
            connect(model, &QAbstractItemModel::rowsMoved, this, forget),
            connect(model, &QAbstractItemModel::layoutAboutToBeChanged, this, forget),
            connect(model, &QAbstractItemModel::layoutChanged, this, forget),
            connect(model, &QAbstractItemModel::modelAboutToBeReset, this, forget),
            connect(model, &QAbstractItemModel::modelReset, this, forget),
        };
    }
    return true;
}

void SearchFilter::forgetTableRows() const
{
    m_sourceRowOfTableRow.clear();
    m_sourceRowOfTableRow.shrink_to_fit();
}

bool SearchFilter::tableRowsMapped() const
{
    return !m_keysTable || m_sourceRowOfTableRow.size() == size_t(m_keysTable->rowCount());
}

bool SearchFilter::mapTableRows(int ms) const
{
    if (!m_keysTable)
        return true;
    QElapsedTimer clock;
    clock.start();
    const size_t rows = size_t(m_keysTable->rowCount());
    if (m_sourceRowOfTableRow.size() > rows)
        forgetTableRows();
    m_sourceRowOfTableRow.reserve(rows);
    while (m_sourceRowOfTableRow.size() < rows) {
        // The clock is read now and then: reading it costs about as much as a row.
        if (m_sourceRowOfTableRow.size() % 64 == 63 && clock.elapsed() >= ms)
            return false;
        m_sourceRowOfTableRow.push_back(mapTableRow(int(m_sourceRowOfTableRow.size())));
    }
    return true;
}

int SearchFilter::rowOfKey(const QString &key) const
{
    if (!m_keysTable) {
        const auto found = m_rowsByKey.constFind(key);
        return found == m_rowsByKey.cend() ? -1 : *found;
    }
    return rowOfTableRow(m_keysTable->rowOfUuid(key));
}

int SearchFilter::rowOfMatch(const QString &key, const SearchResult::MatchInfo &match) const
{
    // A row found by the record's address is its row only if its record has the key: the
    // entry's record may have gone, and another taken its place in memory. Where the entry
    // was made for the key's record since the table last changed, the table's record at that
    // address is that record.
    if (m_keysTable && match.document) {
        const int tableRow = m_keysTable->rowOfDocument(match.document);
        if (tableRow >= 0
            && ((match.documentIsKeys && match.revision > m_keysTableChangedAt)
                || match.document->hasUuid(key)))
            return rowOfTableRow(tableRow);
    }
    return rowOfKey(key);
}

int SearchFilter::rowOfTableRow(int row) const
{
    if (row < 0 || !m_keysTable)
        return -1;
    if (size_t(row) < m_sourceRowOfTableRow.size())
        return m_sourceRowOfTableRow[size_t(row)];
    return mapTableRow(row);
}

int SearchFilter::mapTableRow(int row) const
{
    QModelIndex index = m_keysTable->index(row, 0);
    for (const QPointer<const QAbstractProxyModel> &proxy : std::as_const(m_keysProxies)) {
        if (!proxy || !index.isValid())
            return -1;
        index = proxy->mapFromSource(index);
    }
    return index.isValid() && !index.parent().isValid() ? index.row() : -1;
}

bool SearchFilter::matchRowsByKey() const
{
    if (!makeRowsByKey())
        return false;
    const int rows = sourceModel()->rowCount();
    m_rowMatches.assign(size_t(rows), NoMatch);
    m_rowRevisions.assign(size_t(rows), 0);
    QHash<quint64, int> rowsByRevision;
    rowsByRevision.reserve(m_result->count());
    m_result->forEachMatch([&](const QString &key, const SearchResult::MatchInfo &match) {
        int row = m_rowsByRevision.value(match.revision, -1);
        if (row < 0) {
            row = rowOfMatch(key, match);
            if (row < 0 || row >= rows)
                return;
        }
        m_rowMatches[size_t(row)] = match.score;
        m_rowRevisions[size_t(row)] = match.revision;
        rowsByRevision.insert(match.revision, row);
    });
    m_rowsByRevision = std::move(rowsByRevision);
    m_rowMatchesWhole = true;
    return true;
}

int SearchFilter::rowMatch(int sourceRow) const
{
    if (m_rowMatches.empty() && sourceRow < sourceModel()->rowCount()) {
        // Rows put in a few at a time (documents back from the Trash one by one, as an undo
        // brings them) are looked up alone: a pass over the whole result for each of them held
        // the window for most of a minute when a thousand came back under a search of 90,000.
        if (m_rowsInsertedSinceForget > 0
            && qsizetype(m_rowsInsertedSinceForget) * 8 < m_result->count())
            m_rowMatches.assign(size_t(sourceModel()->rowCount()), UnknownMatch);
        else
            matchRowsByKey();
    }
    if (size_t(sourceRow) >= m_rowMatches.size()) {
        m_rowMatchesWhole = false;
        m_rowMatches.resize(
            size_t(std::max(sourceRow + 1, sourceModel()->rowCount())), UnknownMatch);
    }
    int &match = m_rowMatches[size_t(sourceRow)];
    if (match == UnknownMatch) {
        const RowKey &row = rowKey(sourceRow);
        match = row.state == RowKey::Read && m_result->contains(row.key) ? m_result->score(row.key)
                                                                         : NoMatch;
    }
    return match;
}

bool SearchFilter::filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const
{
    if (!m_enabled)
        return true;
    if (m_searchParameters.isEmpty())
        return m_emptyQueryAcceptsAll;
    if (!sourceParent.isValid())
        return rowMatch(sourceRow) != NoMatch;
    const Document::Pointer document
        = DocumentsModel::document(sourceModel()->index(sourceRow, 0, sourceParent));
    return document && m_result->contains(documentKey(document));
}

bool SearchFilter::ordersRowsItself() const
{
    return !m_searchParameters.isEmpty() || AbstractSortFilterProxyModel::ordersRowsItself();
}

bool SearchFilter::lessThan(const QModelIndex &sourceLeft, const QModelIndex &sourceRight) const
{
    if (m_searchParameters.isEmpty()) {
        // Asked for every pair a sort of the whole list compares, which keeps the rows as
        // they are when a proxy above orders them.
        if (rowsOrderedAbove())
            return false;
        return AbstractSortFilterProxyModel::lessThan(sourceLeft, sourceRight);
    }
    // Asked for every pair a sort compares: with every row's match at hand, two numbers decide.
    if (sourceIsFlat() && m_rowMatchesWhole && size_t(sourceLeft.row()) < m_rowMatches.size()
        && size_t(sourceRight.row()) < m_rowMatches.size()) {
        const int left = std::max(m_rowMatches[size_t(sourceLeft.row())], -1);
        const int right = std::max(m_rowMatches[size_t(sourceRight.row())], -1);
        if (left != right)
            return left > right;
        return (sourceLeft.row() < sourceRight.row()) == (sortOrder() == Qt::AscendingOrder);
    }
    if (!sourceLeft.parent().isValid() && !sourceRight.parent().isValid()) {
        if (rowKey(sourceLeft.row()).state != RowKey::Read
            || rowKey(sourceRight.row()).state != RowKey::Read)
            return AbstractSortFilterProxyModel::lessThan(sourceLeft, sourceRight);
        // A document the result does not hold scores -1.
        const int left = std::max(rowMatch(sourceLeft.row()), -1);
        const int right = std::max(rowMatch(sourceRight.row()), -1);
        if (left != right)
            return left > right;
        // Rows of equal score keep the source's order in either direction, also where rows
        // are inserted among those shown: a full sort keeps it by being stable.
        return (sourceLeft.row() < sourceRight.row()) == (sortOrder() == Qt::AscendingOrder);
    }
    const Document::Pointer left = DocumentsModel::document(sourceLeft);
    const Document::Pointer right = DocumentsModel::document(sourceRight);
    if (!left || !right)
        return AbstractSortFilterProxyModel::lessThan(sourceLeft, sourceRight);
    return m_result->score(documentKey(left)) > m_result->score(documentKey(right));
}
