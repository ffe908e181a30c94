#include "FakeDataStore.h"
#include "GatedSearchEngine.h"

#include <data/models/DocumentsModel.h>
#include <data/models/SearchFilter.h>
#include <data/records/Document.h>
#include <data/records/Group.h>
#include <data/search/DocumentSearchParser.h>

#include <shared/ColumnFilter.h>
#include <shared/ItemDataRoles.h>

#include <quillery/Uuid.h>

#include <QAbstractItemModelTester>
#include <QElapsedTimer>
#include <QItemSelectionModel>
#include <QPointer>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QSortFilterProxyModel>
#include <QTest>

#include <algorithm>
#include <functional>
#include <numeric>
#include <memory>

using namespace Qt::StringLiterals;

using DocumentList = QList<Document::Pointer>;
using Matches = QList<SearchResult::FieldMatch>;
using Replacements = QHash<QString, QString>;
Q_DECLARE_METATYPE(Matches)
Q_DECLARE_METATYPE(Replacements)

namespace {

QString withoutAccents(const QString &text)
{
    QString plain = text.normalized(QString::NormalizationForm_D);
    plain.removeIf([](QChar c) { return c.category() == QChar::Mark_NonSpacing; });
    return plain;
}

// The field matches of a title table, made when a row asks for them.
class TitleMatcher final : public SearchResult::FieldMatcher
{
public:
    explicit TitleMatcher(QHash<QString, Matches> matches)
        : m_matches(std::move(matches))
    {
    }
    Matches fieldMatches(const Document::Pointer &document) const override
    {
        return m_matches.value(document->fieldValue<QString>(Document::TitleField));
    }

private:
    QHash<QString, Matches> m_matches;
};

// Finds the documents whose title holds every word of the query, ignoring case and accents;
// scores come from the table given to it (1 when none), and the suggestions are the ones set.
class TitleEngine final : public GatedSearchEngine
{
public:
    explicit TitleEngine(DocumentList documents)
        : m_documents(std::move(documents))
    {
    }
    ~TitleEngine() override { stopSearches(); }
    QHash<QString, int> scores; // by title
    QHash<QString, Matches> matches; // by title
    // The matches are not stored in the result but made for the rows shown.
    bool matchesLater = false;
    Replacements suggestions;
    SearchEngine::SearchFlags lastFlags;
    bool prefixSearch = false;

    void setupQueryParser(DocumentSearchParser *parser) override
    {
        parser->setSmartPrefixSearch(prefixSearch);
    }

protected:
    SearchJob *createSearchJob(const QList<SearchParameters> &query, SearchFlags flags) override
    {
        lastFlags = flags;
        return GatedSearchEngine::createSearchJob(query, flags);
    }
    SearchResult find(const QList<SearchParameters> &parameters) override
    {
        SearchResult found;
        for (const SearchParameters &alternative : parameters) {
            const QStringList words = alternative.mustContain(Document::NullField);
            for (const Document::Pointer &document : std::as_const(m_documents)) {
                const QString title = document->fieldValue<QString>(Document::TitleField);
                const bool all = std::all_of(words.cbegin(), words.cend(), [&](QString word) {
                    return withoutAccents(title).contains(
                        withoutAccents(word.remove(u'*')), Qt::CaseInsensitive);
                });
                if (all && matchesLater)
                    found.addResultMatchedLater(document->uuid(), scores.value(title, 1),
                        std::make_shared<TitleMatcher>(matches));
                else if (all)
                    found.addResult(document->uuid(), matches.value(title), scores.value(title, 1));
            }
        }
        found.setSuggestedReplacements(suggestions);
        return found;
    }

private:
    DocumentList m_documents;
};

// An engine whose one job at a time publishes the parts of its result that a test hands it,
// as an index that delivers its matches in batches does, and ends when told.
class PartsEngine final : public SearchEngine
{
public:
    class Job final : public SearchJob
    {
    public:
        using SearchJob::SearchJob;
        void start() override { }
        void wait() override { }
        void run() override { }
        void end() { Q_EMIT finished(); }
        // Puts the key's entry into the published result ahead of the part that lists it.
        const SearchResult::MatchInfo &addAhead(const QString &key, int score)
        {
            return addResultAhead(key, score, nullptr, nullptr, false);
        }

    protected:
        void cancelQuery() override { }
    };
    QPointer<Job> job;
    bool startsNoJob = false; // as an engine without an index

protected:
    SearchJob *createSearchJob(const QList<SearchParameters> &query, SearchFlags flags) override
    {
        if (startsNoJob)
            return nullptr;
        job = new Job(query, flags); // owned by the caller of asyncSearch
        return job;
    }
};

Document::Pointer makeDocument(const QString &title)
{
    Document::Pointer document = Document::create();
    document->setFieldValue(Document::TitleField, title);
    return document;
}

struct Library
{
    // Through a proxy, the filter stands over the table as it does over a folder's or group's
    // rows.
    explicit Library(const QStringList &titles, bool throughProxy = false)
    {
        for (const QString &title : titles)
            documents.append(makeDocument(title));
        group.addDocuments(documents);
        store.setGroups({ &group });
        model = std::make_unique<DocumentsModel>(&store, nullptr);
        engine = std::make_unique<TitleEngine>(documents);
        proxy.setSourceModel(model.get());
        proxy.setFilterCaseSensitivity(Qt::CaseInsensitive);
        proxy.setFilterKeyColumn(model->columnForField(Document::TitleField));
        if (throughProxy)
            filter.setSourceModel(&proxy);
        else
            filter.setSourceModel(model.get());
        filter.setSearchEngine(engine.get());
    }
    QStringList titles() const
    {
        QStringList shown;
        for (int row = 0; row < filter.rowCount(); ++row) {
            shown.append(DocumentsModel::document(filter.index(row, 0))
                             ->fieldValue<QString>(Document::TitleField));
        }
        return shown;
    }
    // Types the text and waits for its search to end.
    bool search(const QString &text)
    {
        QSignalSpy finished(&filter, &SearchFilter::searchFinished);
        filter.setFilterFixedString(text);
        return !filter.searchInProgress() || finished.wait();
    }

    FakeDataStore store;
    Group group { u"Group"_s, nullptr, nullptr };
    DocumentList documents;
    std::unique_ptr<DocumentsModel> model;
    std::unique_ptr<TitleEngine> engine;
    QSortFilterProxyModel proxy;
    SearchFilter filter;
};

// A library whose search results come from the test in parts, the rows sorted by score.
struct PartsLibrary
{
    explicit PartsLibrary(const QStringList &titles)
    {
        for (const QString &title : titles)
            documents.append(makeDocument(title));
        group.addDocuments(documents);
        store.setGroups({ &group });
        model = std::make_unique<DocumentsModel>(&store, nullptr);
        filter.setSourceModel(model.get());
        filter.setSearchEngine(&engine);
        filter.setDynamicSortFilter(true);
        filter.sort(Document::SearchResultField);
    }

    FakeDataStore store;
    Group group { u"Group"_s, nullptr, nullptr };
    DocumentList documents;
    std::unique_ptr<DocumentsModel> model;
    PartsEngine engine;
    SearchFilter filter;
};

// Counts the pairs the filter's own sort compares.
class CountingFilter final : public SearchFilter
{
public:
    mutable qsizetype comparisons = 0;

protected:
    bool lessThan(const QModelIndex &left, const QModelIndex &right) const override
    {
        ++comparisons;
        return SearchFilter::lessThan(left, right);
    }
};

// Counts the look-ups of a row's place through it.
class CountingProxy final : public QSortFilterProxyModel
{
public:
    mutable qsizetype placesLookedUp = 0;

    QModelIndex mapFromSource(const QModelIndex &sourceIndex) const override
    {
        ++placesLookedUp;
        return QSortFilterProxyModel::mapFromSource(sourceIndex);
    }
};

// The main window's list: a field filter, the search filter sorting by the table's keys, and the
// columns shown, which may order the rows themselves.
struct ListChain
{
    ListChain(DocumentsModel *model, SearchEngine *engine, bool ordersFromRanks)
    {
        fieldFilter.setSourceModel(model);
        filter.setSortRole(DocumentsModel::SortRole);
        filter.setSortLocaleAware(true);
        filter.setDynamicSortFilter(true);
        filter.setSourceModel(&fieldFilter);
        filter.setSearchEngine(engine);
        columns.setOrdersRowsFromRanks(ordersFromRanks);
        columns.setSourceModel(&filter);
        columns.setColumns({ model->columnForField(Document::TitleField),
            model->columnForField(Document::YearField),
            model->columnForField(Document::PublicationField) });
    }
    QList<const Document *> order() const
    {
        QList<const Document *> shown;
        for (int row = 0; row < columns.rowCount(); ++row)
            shown.append(DocumentsModel::document(columns.index(row, 0)).data());
        return shown;
    }
    bool search(const QString &text)
    {
        QSignalSpy finished(&filter, &SearchFilter::searchFinished);
        filter.setFilterFixedString(text);
        return !filter.searchInProgress() || finished.wait();
    }

    SearchFilter fieldFilter;
    SearchFilter filter;
    ColumnFilter columns;
};

QStringList numberedTitles(int count)
{
    QStringList titles;
    for (int i = 0; i < count; ++i)
        titles.append(u"Document %1"_s.arg(i));
    return titles;
}

// A library of the given documents under a search filter of type Filter, whose query rows the
// columns above order from their ranks, showing the given fields.
template<typename Filter>
struct RankOrderedSearch
{
    RankOrderedSearch(const DocumentList &documents, const QList<Document::Field> &fields)
    {
        group.addDocuments(documents);
        store.setGroups({ &group });
        model = std::make_unique<DocumentsModel>(&store, nullptr);
        filter.setSortRole(DocumentsModel::SortRole);
        filter.setDynamicSortFilter(true);
        filter.setSourceModel(model.get());
        filter.setSearchEngine(&engine);
        columns.setOrdersRowsFromRanks(true);
        columns.setSourceModel(&filter);
        QList<int> shown;
        for (const Document::Field field : fields)
            shown.append(model->columnForField(field));
        columns.setColumns(shown);
        tester = std::make_unique<QAbstractItemModelTester>(
            &columns, QAbstractItemModelTester::FailureReportingMode::QtTest);
    }

    FakeDataStore store;
    Group group { u"Group"_s, nullptr, nullptr };
    std::unique_ptr<DocumentsModel> model;
    PartsEngine engine;
    Filter filter;
    ColumnFilter columns;
    std::unique_ptr<QAbstractItemModelTester> tester;
};

// A part of a search's result listing the model's rows from first to end, each put into the
// job's published result ahead of the part with the score its row is given.
SearchResult listedPart(const DocumentsModel &model, PartsEngine &engine, int first, int end,
    const std::function<int(int)> &scoreOf)
{
    SearchResult part;
    for (int row = first; row < end; ++row) {
        const QString key = DocumentsModel::document(model.index(row, 0))->uuid();
        part.listEntry(key, engine.job->addAhead(key, scoreOf(row)));
    }
    return part;
}

} // namespace

class TestSearchFilter : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void rowsFollowTheQuery();
    void queryThatDoesNotParseChangesNothing();
    void newTextCancelsTheRunningSearch();
    void refreshFindsChangedDocuments();
    void refreshesWhileSearchingLetTheSearchEnd();
    void resultShownBeforeTheSearchEnds();
    void rowsFollowTheSourceModel_data();
    void rowsFollowTheSourceModel();
    void rowsSharingAKeyAreAllShown_data();
    void rowsSharingAKeyAreAllShown();
    void bestScoreFirst();
    void orderMadeAboveIsTheSortsOrder_data();
    void orderMadeAboveIsTheSortsOrder();
    void partsOfAResultComeInPlace_data();
    void partsOfAResultComeInPlace();
    void queryOrderMadeAbove_data();
    void queryOrderMadeAbove();
    void manyRowsOverFewShownAreFilteredAgain();
    void partsComeInPlaceAfterACellsTextChanged();
    void currentRowKeptWhileRowsComeIn_data();
    void currentRowKeptWhileRowsComeIn();
    void partsOfANewSearchReplaceTheRows();
    void entriesFindTheirRowsByKey_data();
    void entriesFindTheirRowsByKey();
    void entryOfARecordGoneFindsTheKeysRow();
    void entriesWaitForTheTablesLookUpByUuid();
    void partsTakenWhileTheLibraryChanges_data();
    void partsTakenWhileTheLibraryChanges();
    void rowsFoundThroughAProxyAfterAHiddenRowLeft_data();
    void rowsFoundThroughAProxyAfterAHiddenRowLeft();
    void placesUnderAProxyFoundWhileTheFirstSearchRuns_data();
    void placesUnderAProxyFoundWhileTheFirstSearchRuns();
    void largeResultEndsTheSearchOnceAllRowsAreIn();
    void partsTakenInWhileManyRowsShowComeLater();
    void newTextWhileAResultIsTakenInEndsItsSearch_data();
    void newTextWhileAResultIsTakenInEndsItsSearch();
    void firstRowsFoundAhead_data();
    void firstRowsFoundAhead();
    void onlyResultRowsBeforeTheEngine_data();
    void onlyResultRowsBeforeTheEngine();
    void emptyQueryShowsEveryRowAtOnce_data();
    void emptyQueryShowsEveryRowAtOnce();
    void headLine_data();
    void headLine();
    void snippetLines_data();
    void snippetLines();
    void alternativeSearchText_data();
    void alternativeSearchText();
};

void TestSearchFilter::initTestCase()
{
    Document::registerMetaTypes();
    Document::registerDocumentTypes();
}

void TestSearchFilter::rowsFollowTheQuery()
{
    Library library({ u"Plant growth"_s, u"Animal growth"_s, u"Rocks"_s });
    QAbstractItemModelTester tester(
        &library.filter, QAbstractItemModelTester::FailureReportingMode::QtTest);
    QSignalSpy updated(&library.filter, &SearchFilter::updated);

    QVERIFY(library.search(u"growth plant"_s));
    QCOMPARE(library.titles(), QStringList { u"Plant growth"_s });
    QVERIFY(!updated.isEmpty());
    QCOMPARE(library.filter.errorType(), ParseException::NoError);

    // A blank text lets every row through, unless told otherwise.
    QVERIFY(library.search(u"   "_s));
    QCOMPARE(library.titles().size(), 3);
    QVERIFY(library.filter.searchParameters().isEmpty());
    library.filter.setEmptyQueryAcceptsAllDocuments(false);
    QVERIFY(library.search(QString()));
    QCOMPARE(library.titles().size(), 0);

    // Disabled, every row passes whatever the query; enabled again, it filters at once.
    library.filter.setEmptyQueryAcceptsAllDocuments(true);
    QVERIFY(library.search(u"rocks"_s));
    QCOMPARE(library.titles(), QStringList { u"Rocks"_s });
    library.filter.setEnabled(false);
    QCOMPARE(library.titles().size(), 3);
    library.filter.setEnabled(true);
    QCOMPARE(library.titles(), QStringList { u"Rocks"_s });

    // Nothing found: no row.
    QVERIFY(library.search(u"volcano"_s));
    QCOMPARE(library.titles().size(), 0);
}

void TestSearchFilter::queryThatDoesNotParseChangesNothing()
{
    Library library({ u"Plant growth"_s, u"Rocks"_s });
    QVERIFY(library.search(u"rocks"_s));
    const int started = library.engine->started;

    library.filter.setFilterFixedString(u"\"*\""_s);
    QVERIFY(!library.filter.couldParseQuery());
    QVERIFY(!library.filter.searchInProgress());
    QCOMPARE(library.engine->started.load(), started);
    QCOMPARE(library.titles(), QStringList { u"Rocks"_s });

    // The same text again starts nothing either.
    library.filter.setFilterFixedString(u"\"*\""_s);
    QCOMPARE(library.engine->started.load(), started);
}

void TestSearchFilter::newTextCancelsTheRunningSearch()
{
    Library library({ u"Plant growth"_s, u"Rocks"_s });
    QList<QPointer<SearchJob>> ended;
    connect(library.engine.get(), &SearchEngine::searchFinished, this,
        [&ended](SearchJob *job) { ended.append(job); });
    library.engine->closeGate();
    library.filter.setFilterFixedString(u"plant"_s);
    QTRY_COMPARE(library.engine->started.load(), 1);
    QSignalSpy canceled(&library.filter, &SearchFilter::searchFinished);
    library.filter.setFilterFixedString(u"rocks"_s);
    // The replaced search ends at once, the new one runs.
    QCOMPARE(canceled.size(), 1);
    QVERIFY(library.filter.searchInProgress());
    QSignalSpy finished(&library.filter, &SearchFilter::searchFinished);
    library.engine->openGate();
    QVERIFY(finished.wait());
    QCOMPARE(library.titles(), QStringList { u"Rocks"_s });
    // Both jobs are deleted once they have ended; the canceled one signals nothing more.
    QTRY_COMPARE(ended.size(), 2);
    QTRY_VERIFY(std::all_of(
        ended.cbegin(), ended.cend(), [](const QPointer<SearchJob> &job) { return !job; }));
    QCOMPARE(finished.size(), 1);
    QCOMPARE(library.titles(), QStringList { u"Rocks"_s });
}

void TestSearchFilter::refreshFindsChangedDocuments()
{
    Library library({ u"Plant growth"_s, u"Rocks"_s });
    QAbstractItemModelTester tester(
        &library.filter, QAbstractItemModelTester::FailureReportingMode::QtTest);
    QVERIFY(library.search(u"growth"_s));
    library.documents.at(1)->setFieldValue(Document::TitleField, u"Rock growth"_s);
    QCOMPARE(library.titles(), QStringList { u"Plant growth"_s });

    QSignalSpy finished(&library.filter, &SearchFilter::searchFinished);
    library.filter.refresh();
    // The index is brought up to date before the query runs again.
    QVERIFY(library.engine->lastFlags.testFlag(SearchEngine::UpdateIndexFirst));
    QVERIFY(finished.wait());
    QStringList titles = library.titles();
    titles.sort();
    QCOMPARE(titles, (QStringList { u"Plant growth"_s, u"Rock growth"_s }));
    QCOMPARE(library.filter.searchText(), u"growth"_s);

    // Without a query there is nothing to run again.
    QVERIFY(library.search(QString()));
    const int started = library.engine->started;
    library.filter.refresh();
    QVERIFY(!library.filter.searchInProgress());
    QCOMPARE(library.engine->started.load(), started);
}

void TestSearchFilter::refreshesWhileSearchingLetTheSearchEnd()
{
    // Documents that keep changing while a search runs (an import being indexed, a sync) ask
    // for refreshes faster than a search ends: each used to cancel the running search, so that
    // none ever showed its rows.
    Library library({ u"Plant growth"_s, u"Rocks"_s });
    QSignalSpy finished(&library.filter, &SearchFilter::searchFinished);
    library.engine->closeGate();
    library.filter.setFilterFixedString(u"growth"_s);
    QTRY_COMPARE(library.engine->started.load(), 1);
    library.filter.refresh();
    library.filter.refresh();
    library.documents.at(1)->setFieldValue(Document::TitleField, u"Rock growth"_s);
    library.engine->openGate();
    // The first search shows its rows, then the query runs once more for the changes.
    QTRY_COMPARE(finished.size(), 2);
    QCOMPARE(library.engine->started.load(), 2);
    QVERIFY(library.engine->lastFlags.testFlag(SearchEngine::UpdateIndexFirst));
    QStringList titles = library.titles();
    titles.sort();
    QCOMPARE(titles, (QStringList { u"Plant growth"_s, u"Rock growth"_s }));
    QVERIFY(!library.filter.searchInProgress());

    // New text drops a refresh waiting for the search it replaces.
    Library other({ u"Plant growth"_s, u"Rocks"_s });
    QSignalSpy otherFinished(&other.filter, &SearchFilter::searchFinished);
    other.engine->closeGate();
    other.filter.setFilterFixedString(u"plant"_s);
    QTRY_COMPARE(other.engine->started.load(), 1);
    other.filter.refresh();
    other.filter.setFilterFixedString(u"rocks"_s);
    QCOMPARE(otherFinished.size(), 1); // the canceled search
    other.engine->openGate();
    QTRY_COMPARE(otherFinished.size(), 2);
    QCOMPARE(other.titles(), QStringList { u"Rocks"_s });
    QTRY_COMPARE(other.engine->finished.load(), 2);
    QCOMPARE(other.engine->started.load(), 2);
    QCOMPARE(otherFinished.size(), 2);
}

void TestSearchFilter::resultShownBeforeTheSearchEnds()
{
    // The index delivers its matches and ends a little later. A result left waiting for the
    // end was dropped when the event loop turned in between: the list stayed empty although
    // the search had found rows.
    Library library({ u"Plant growth"_s, u"Animal growth"_s, u"Rocks"_s });
    library.engine->endDelayMs = 300;
    QSignalSpy finished(&library.filter, &SearchFilter::searchFinished);
    library.filter.setFilterFixedString(u"growth"_s);
    QTRY_COMPARE(library.titles().size(), 2);
    QVERIFY(library.filter.searchInProgress());
    QVERIFY(finished.wait());
    QCOMPARE(library.titles().size(), 2);

    QVERIFY(library.search(u"rocks"_s));
    QCOMPARE(library.titles(), QStringList { u"Rocks"_s });
}

void TestSearchFilter::rowsFollowTheSourceModel_data()
{
    QTest::addColumn<bool>("throughProxy");
    QTest::newRow("over the table") << false;
    QTest::newRow("through a proxy") << true;
}

void TestSearchFilter::rowsFollowTheSourceModel()
{
    QFETCH(bool, throughProxy);
    Library library({ u"Plant growth"_s, u"Rocks"_s, u"Animal growth"_s, u"Sand"_s }, throughProxy);
    QAbstractItemModelTester tester(
        &library.filter, QAbstractItemModelTester::FailureReportingMode::QtTest);
    QVERIFY(library.search(u"growth"_s));
    const auto sortedTitles = [&library] {
        QStringList titles = library.titles();
        titles.sort();
        return titles;
    };
    QCOMPARE(sortedTitles(), (QStringList { u"Animal growth"_s, u"Plant growth"_s }));

    if (throughProxy) {
        // Rows the proxy lets through again, as on a switch to another folder, are found.
        library.proxy.setFilterFixedString(u"Plant"_s);
        QCOMPARE(library.titles(), QStringList { u"Plant growth"_s });
        library.proxy.setFilterFixedString(QString());
        QVERIFY(library.search(u"growth"_s));
        QCOMPARE(sortedTitles(), (QStringList { u"Animal growth"_s, u"Plant growth"_s }));
    }

    // A row whose document changed its key is judged by the new key.
    const QString foundKey = library.documents.at(2)->uuid();
    library.documents.at(2)->setFieldValue(
        Document::UuidField, Quillery::Uuid::createUuid().toString());
    library.documents.at(3)->setFieldValue(Document::UuidField, foundKey);
    QStringList titles = sortedTitles();
    QCOMPARE(titles, (QStringList { u"Plant growth"_s, u"Sand"_s }));

    // The rows below a removed one show other documents now; filtered again, each row is
    // judged by the document it shows.
    const Document::Pointer first = DocumentsModel::document(library.model->index(0, 0));
    titles.removeOne(first->fieldValue<QString>(Document::TitleField));
    library.group.removeDocument(first);
    library.filter.setEnabled(false);
    library.filter.setEnabled(true);
    QCOMPARE(sortedTitles(), titles);
}

// Rows are matched by key in one pass; two rows with one key are still judged row by row.
void TestSearchFilter::rowsSharingAKeyAreAllShown_data()
{
    rowsFollowTheSourceModel_data();
}

void TestSearchFilter::rowsSharingAKeyAreAllShown()
{
    QFETCH(bool, throughProxy);
    Library library({ u"Plant growth"_s, u"Rocks"_s, u"Animal growth"_s }, throughProxy);
    library.documents.at(1)->setFieldValue(Document::UuidField, library.documents.at(0)->uuid());
    QVERIFY(library.search(u"growth"_s));
    QStringList titles = library.titles();
    titles.sort();
    QCOMPARE(titles, (QStringList { u"Animal growth"_s, u"Plant growth"_s, u"Rocks"_s }));
}

void TestSearchFilter::orderMadeAboveIsTheSortsOrder_data()
{
    QTest::addColumn<int>("field");
    QTest::addColumn<Qt::SortOrder>("order");
    for (const auto &[field, name] :
        { std::pair(Document::TitleField, "title"), std::pair(Document::YearField, "year"),
            std::pair(Document::PublicationField, "publication") }) {
        QTest::addRow("%s ascending", name) << int(field) << Qt::AscendingOrder;
        QTest::addRow("%s descending", name) << int(field) << Qt::DescendingOrder;
    }
}

// The rows ordered above the search filter from its ranks are in the order of the filter's own
// sort: equal keys in their order before the sort, empty keys last (first in descending
// order), through a search and its clearing, edits of the keys and documents coming and going;
// the selected rows and the current row show the same documents throughout.
void TestSearchFilter::orderMadeAboveIsTheSortsOrder()
{
    QFETCH(int, field);
    QFETCH(Qt::SortOrder, order);
    // Many equal titles, years and publications, and empty ones, in no order.
    const struct
    {
        const char *title;
        int year;
        const char *publication;
    } rows[] = {
        { "Plant growth", 2001, "Nature" },
        { "Rocks", 1999, "" },
        { "animal growth", 2001, "Science" },
        { "Sand", 0, "Nature" },
        { "Rocks", 2010, "Nature" },
        { "", 1999, "science" },
        { "Plant growth", 0, "" },
        { "Éboulis", 2001, "Nature" },
        { "Rocks", 1999, "Science" },
        { "sand", 2010, "" },
        { "Growth rings", 2001, "Nature" },
        { "", 0, "Science" },
    };
    FakeDataStore store;
    Group group(u"Group"_s, nullptr, nullptr);
    const auto makeRow = [](const char *title, int year, const char *publication) {
        Document::Pointer document = makeDocument(QString::fromUtf8(title));
        document->setYear(year);
        document->setFieldValue(Document::PublicationField, QString::fromUtf8(publication));
        return document;
    };
    DocumentList documents;
    for (const auto &row : rows)
        documents.append(makeRow(row.title, row.year, row.publication));
    group.addDocuments(documents);
    store.setGroups({ &group });
    DocumentsModel model(&store, nullptr);
    TitleEngine engine(documents);
    ListChain sorted(&model, &engine, false);
    ListChain ordered(&model, &engine, true);
    QAbstractItemModelTester tester(
        &ordered.columns, QAbstractItemModelTester::FailureReportingMode::QtTest);
    const int column
        = int(ordered.columns.columns().indexOf(model.columnForField(Document::Field(field))));
    const int yearColumn
        = int(ordered.columns.columns().indexOf(model.columnForField(Document::YearField)));

    QItemSelectionModel selection(&ordered.columns);
    QList<const Document *> chosen;
    const Document *current = nullptr;
    const auto choose = [&](const QList<int> &indexes, int currentIndex) {
        QItemSelection rowsChosen;
        chosen.clear();
        for (const int i : indexes) {
            const int row = ordered.order().indexOf(documents.at(i).data());
            rowsChosen.select(ordered.columns.index(row, 0), ordered.columns.index(row, 2));
            chosen.append(documents.at(i).data());
        }
        selection.select(rowsChosen, QItemSelectionModel::ClearAndSelect);
        current = documents.at(currentIndex).data();
        selection.setCurrentIndex(ordered.columns.index(ordered.order().indexOf(current), 0),
            QItemSelectionModel::NoUpdate);
        std::sort(chosen.begin(), chosen.end());
    };
    const auto checkSameRows = [&](const char *step) {
        const QList<const Document *> expected = sorted.order();
        if (ordered.order() != expected)
            qWarning() << step;
        QCOMPARE(ordered.order(), expected);
        QCOMPARE(ordered.columns.ordersRows(), ordered.filter.searchParameters().isEmpty());
        QList<const Document *> selected;
        for (const QModelIndex &index : selection.selectedRows())
            selected.append(DocumentsModel::document(index).data());
        std::sort(selected.begin(), selected.end());
        QCOMPARE(selected, chosen);
        QCOMPARE(DocumentsModel::document(selection.currentIndex()).data(), current);
    };
    const auto sortBoth = [&](int by, Qt::SortOrder direction) {
        sorted.columns.sort(by, direction);
        ordered.columns.sort(by, direction);
    };

    // Sorted by year first, the rows of equal keys keep the years' order.
    sortBoth(yearColumn, Qt::DescendingOrder);
    choose({ 1, 4, 8, 11 }, 4);
    checkSameRows("by year");
    sortBoth(column, order);
    checkSameRows("sorted");
    sortBoth(column, order == Qt::AscendingOrder ? Qt::DescendingOrder : Qt::AscendingOrder);
    sortBoth(column, order);
    checkSameRows("sorted back");

    // A search orders by score, and its clearing brings the column's order back, the view
    // sorting before the empty search's rows come.
    QVERIFY(sorted.search(u"growth"_s));
    QVERIFY(ordered.search(u"growth"_s));
    // The search's layout shows another column.
    sortBoth(column == yearColumn ? 0 : yearColumn, Qt::AscendingOrder);
    choose({ 0, 2, 10 }, 2);
    checkSameRows("searched");
    sorted.filter.setFilterFixedString(QString());
    ordered.filter.setFilterFixedString(QString());
    sortBoth(column, order);
    checkSameRows("cleared");
    QTRY_VERIFY(!sorted.filter.searchInProgress() && !ordered.filter.searchInProgress());
    checkSameRows("cleared and filtered again");

    // An edited key moves its row after the rows it now ties with.
    const auto edit = [&](int i, Document::Field edited, const QVariant &value) {
        QVERIFY(model.setData(
            model.index(model.rowOfDocument(documents.at(i).data()), model.columnForField(edited)),
            value));
    };
    choose({ 3, 5, 9 }, 9);
    edit(9, Document::TitleField, u"Rocks"_s);
    edit(9, Document::YearField, 2001);
    edit(9, Document::PublicationField, u"Nature"_s);
    checkSameRows("edited");
    edit(0, Document::TitleField, u"Sand"_s);
    edit(0, Document::YearField, 0);
    edit(0, Document::PublicationField, QString());
    checkSameRows("emptied");

    // Documents coming, one and many at a time, go after the rows they tie with.
    group.addDocuments({ makeRow("Rocks", 1999, "Nature") });
    checkSameRows("one added");
    DocumentList many;
    for (int i = 0; i < 40; ++i)
        many.append(
            makeRow(rows[i % 12].title, rows[(i * 5) % 12].year, rows[(i * 7) % 12].publication));
    group.addDocuments(many);
    checkSameRows("many added");

    // Documents going, a few and scattered many.
    group.removeDocument(documents.at(4));
    chosen.removeOne(documents.at(4).data());
    checkSameRows("one removed");
    DocumentList going;
    for (int i = 0; i < many.size(); i += 2)
        going.append(many.at(i));
    group.removeDocuments(going);
    checkSameRows("many removed");

    // Let go of, the filter sorts its rows itself again.
    ordered.columns.setSourceModel(nullptr);
    QTRY_VERIFY(!ordered.filter.rowsOrderedAbove());
    const auto keys = [&model, field](const SearchFilter &filter) {
        QVariantList shown;
        const int sortColumn = model.columnForField(Document::Field(field));
        for (int row = 0; row < filter.rowCount(); ++row)
            shown.append(filter.index(row, sortColumn).data(DocumentsModel::SortRole));
        return shown;
    };
    QCOMPARE(keys(ordered.filter), keys(sorted.filter));
}

void TestSearchFilter::bestScoreFirst()
{
    Library library({ u"growth a"_s, u"growth b"_s, u"growth c"_s, u"rocks"_s });
    library.engine->scores = { { u"growth a"_s, 1 }, { u"growth b"_s, 5 }, { u"growth c"_s, 3 } };
    library.filter.sort(Document::SearchResultField);
    QVERIFY(library.search(u"growth"_s));
    QCOMPARE(library.titles(), (QStringList { u"growth b"_s, u"growth c"_s, u"growth a"_s }));
}

void TestSearchFilter::partsOfAResultComeInPlace_data()
{
    QTest::addColumn<int>("documents");
    QTest::addColumn<bool>("scattered");
    QTest::addColumn<bool>("inParts");
    QTest::addColumn<bool>("listed");
    // Rows that come in a few runs are inserted among those shown; rows scattered all over
    // them are filtered and ordered again with the rest. The job publishes its whole result
    // each time, or only what changed since the last time, in a table of the part's own or
    // as entries it lists, put into the published result as they were found.
    QTest::newRow("found in the library's order") << 60 << false << false << false;
    QTest::newRow("found all over the library") << 600 << true << false << false;
    QTest::newRow("found in the library's order, in parts") << 60 << false << true << false;
    QTest::newRow("found all over the library, in parts") << 600 << true << true << false;
    QTest::newRow("found in the library's order, listed") << 60 << false << true << true;
    QTest::newRow("found all over the library, listed") << 600 << true << true << true;
}

// The index delivers its matches in parts, in an order of its own, while the list shows them:
// after each part the rows are those found so far, best score first and equal scores in the
// library's order, whether they came in as inserted rows or by ordering all rows again.
void TestSearchFilter::partsOfAResultComeInPlace()
{
    QFETCH(int, documents);
    QFETCH(bool, scattered);
    QFETCH(bool, inParts);
    QFETCH(bool, listed);

    QStringList titles;
    for (int i = 0; i < documents; ++i)
        titles.append(u"Document %1"_s.arg(i, 4, 10, QChar(u'0')));
    PartsLibrary library(titles);
    DocumentsModel &model = *library.model;
    PartsEngine &engine = library.engine;
    SearchFilter &filter = library.filter;
    QAbstractItemModelTester tester(
        &filter, QAbstractItemModelTester::FailureReportingMode::QtTest);

    // Every document but each fifth one matches, scored 1 to 3; the parts hand them out in
    // the library's order or in an order that hops over it.
    QList<int> order;
    for (int row = 0; row < documents; ++row) {
        if (row % 5 != 4)
            order.append(row);
    }
    if (scattered) {
        std::stable_sort(order.begin(), order.end(),
            [](int a, int b) { return (a * 7919) % 101 < (b * 7919) % 101; });
    }
    const auto documentAt
        = [&model](int row) { return DocumentsModel::document(model.index(row, 0)); };
    const auto scoreOf = [](int row) { return 1 + row % 3; };

    filter.setFilterFixedString(u"document"_s);
    QVERIFY(engine.job);
    SearchResult result;
    QList<int> found;
    int handedOut = 0;
    QSignalSpy layoutChanged(&filter, &QAbstractItemModel::layoutChanged);
    constexpr int Parts = 4;
    for (int part = 0; part < Parts; ++part) {
        const int end = int(order.size()) * (part + 1) / Parts;
        SearchResult newPart;
        for (; handedOut < end; ++handedOut) {
            const int row = order.at(handedOut);
            found.append(row);
            const QString key = documentAt(row)->uuid();
            result.addResult(key, {}, scoreOf(row));
            if (listed)
                newPart.listEntry(key, engine.job->addAhead(key, scoreOf(row)));
            else
                newPart.addResult(key, {}, scoreOf(row));
        }
        // The last part takes back an entry of the first.
        if (part == Parts - 1) {
            result.removeResult(documentAt(order.first())->uuid());
            newPart.removeResult(documentAt(order.first())->uuid());
            found.removeOne(order.first());
        }
        if (inParts)
            engine.job->addToResult(newPart);
        else
            engine.job->setResult(result);
        QTRY_COMPARE(filter.rowCount(), int(found.size()));
        if (part == 0)
            layoutChanged.clear();

        QList<int> expected = found;
        std::sort(expected.begin(), expected.end(), [&](int a, int b) {
            return scoreOf(a) != scoreOf(b) ? scoreOf(a) > scoreOf(b) : a < b;
        });
        QStringList expectedTitles;
        for (const int row : std::as_const(expected))
            expectedTitles.append(documentAt(row)->fieldValue<QString>(Document::TitleField));
        QStringList shown;
        for (int row = 0; row < filter.rowCount(); ++row) {
            shown.append(DocumentsModel::document(filter.index(row, 0))
                             ->fieldValue<QString>(Document::TitleField));
        }
        QCOMPARE(shown, expectedTitles);
    }
    // The first part replaced the rows of no search; the others came in place where they
    // could.
    QCOMPARE(layoutChanged.isEmpty(), !scattered);

    QSignalSpy finished(&filter, &SearchFilter::searchFinished);
    engine.job->end();
    QTRY_COMPARE(finished.size(), 1);
    QCOMPARE(filter.rowCount(), int(found.size()));
}

void TestSearchFilter::queryOrderMadeAbove_data()
{
    QTest::addColumn<bool>("scattered");
    QTest::addColumn<Qt::SortOrder>("order");
    QTest::addColumn<bool>("sortMidSearch");
    QTest::newRow("found in the library's order") << false << Qt::AscendingOrder << false;
    QTest::newRow("found all over the library") << true << Qt::AscendingOrder << false;
    QTest::newRow("all over, descending") << true << Qt::DescendingOrder << false;
    QTest::newRow("sort column chosen mid-search") << true << Qt::AscendingOrder << true;
    QTest::newRow("descending chosen mid-search") << true << Qt::DescendingOrder << true;
}
// With the columns above ordering the rows from ranks, a part that brings more rows than are
// shown makes the rows filtered again, one change of the layout, instead of inserting them run
// by run: the rows are in the query's order and the chosen row stays on its document.
void TestSearchFilter::manyRowsOverFewShownAreFilteredAgain()
{
    constexpr int Documents = 300;
    DocumentList documents;
    for (int i = 0; i < Documents; ++i)
        documents.append(makeDocument(u"Document %1"_s.arg(i, 4, 10, QChar(u'0'))));
    RankOrderedSearch<SearchFilter> search(documents, { Document::TitleField });
    DocumentsModel &model = *search.model;
    PartsEngine &engine = search.engine;
    SearchFilter &filter = search.filter;
    ColumnFilter &columns = search.columns;
    columns.sort(0, Qt::AscendingOrder);
    QItemSelectionModel selection(&columns);

    const auto documentAt
        = [&model](int row) { return DocumentsModel::document(model.index(row, 0)); };
    const auto scoreOf = [](int row) { return 1 + row % 3; };
    const auto partOf
        = [&](int first, int end) { return listedPart(model, engine, first, end, scoreOf); };

    filter.setFilterFixedString(u"document"_s);
    QVERIFY(engine.job);
    engine.job->addToResult(partOf(0, 5));
    QTRY_COMPARE(columns.rowCount(), 5);
    selection.setCurrentIndex(columns.index(2, 0), QItemSelectionModel::ClearAndSelect);
    const Document *chosen = DocumentsModel::document(selection.currentIndex()).data();

    QSignalSpy inserted(&filter, &QAbstractItemModel::rowsInserted);
    QSignalSpy layoutChanged(&filter, &QAbstractItemModel::layoutChanged);
    engine.job->addToResult(partOf(5, Documents));
    QTRY_COMPARE(columns.rowCount(), Documents);
    QVERIFY(inserted.isEmpty());
    QVERIFY(!layoutChanged.isEmpty());

    QList<int> expected(Documents);
    std::iota(expected.begin(), expected.end(), 0);
    std::stable_sort(expected.begin(), expected.end(),
        [&](int a, int b) { return scoreOf(a) > scoreOf(b); });
    for (int row = 0; row < Documents; ++row) {
        QCOMPARE(DocumentsModel::document(columns.index(row, 0)).data(),
            documentAt(expected.at(row)).data());
    }
    QCOMPARE(DocumentsModel::document(selection.currentIndex()).data(), chosen);
    QCOMPARE(selection.selectedRows().size(), 1);
    QCOMPARE(DocumentsModel::document(selection.selectedRows().first()).data(), chosen);

    QSignalSpy finished(&filter, &SearchFilter::searchFinished);
    engine.job->end();
    QTRY_COMPARE(finished.size(), 1);
    QCOMPARE(columns.rowCount(), Documents);
}


// With the columns above ordering the rows from ranks, a query's rows, coming in parts all
// over the library, are shown as the filter's own sort would order them (best score first in
// ascending order, lowest first in descending order, equal scores in the library's order),
// without the filter comparing any rows; the chosen rows stay on their documents, and the
// query's clearing brings the column's order back.
void TestSearchFilter::queryOrderMadeAbove()
{
    QFETCH(bool, scattered);
    QFETCH(Qt::SortOrder, order);
    QFETCH(bool, sortMidSearch);

    constexpr int Documents = 600;
    DocumentList documents;
    for (int i = 0; i < Documents; ++i) {
        documents.append(makeDocument(u"Document %1"_s.arg(i, 4, 10, QChar(u'0'))));
        documents.last()->setYear(3000 - i);
    }
    RankOrderedSearch<CountingFilter> search(
        documents, { Document::TitleField, Document::YearField });
    DocumentsModel &model = *search.model;
    PartsEngine &engine = search.engine;
    CountingFilter &filter = search.filter;
    ColumnFilter &columns = search.columns;
    columns.sort(0, sortMidSearch ? Qt::AscendingOrder : order);
    QItemSelectionModel selection(&columns);

    const auto documentAt
        = [&model](int row) { return DocumentsModel::document(model.index(row, 0)); };
    const auto shownRows = [&] {
        QList<int> shown;
        for (int row = 0; row < columns.rowCount(); ++row)
            shown.append(
                model.rowOfDocument(DocumentsModel::document(columns.index(row, 0)).data()));
        return shown;
    };
    const auto scoreOf = [](int row) { return 1 + row % 3; };
    QList<int> matching;
    for (int row = 0; row < Documents; ++row) {
        if (row % 5 != 4)
            matching.append(row);
    }
    if (scattered) {
        std::stable_sort(matching.begin(), matching.end(),
            [](int a, int b) { return (a * 7919) % 101 < (b * 7919) % 101; });
    }

    filter.setFilterFixedString(u"document"_s);
    QVERIFY(engine.job);
    filter.comparisons = 0;
    QList<int> found;
    QList<const Document *> chosen;
    const Document *current = nullptr;
    constexpr int Parts = 4;
    for (int part = 0; part < Parts; ++part) {
        SearchResult newPart;
        const int end = int(matching.size()) * (part + 1) / Parts;
        for (int i = int(found.size()); i < end; ++i) {
            const int row = matching.at(i);
            found.append(row);
            const QString key = documentAt(row)->uuid();
            newPart.listEntry(key, engine.job->addAhead(key, scoreOf(row)));
        }
        engine.job->addToResult(newPart);
        QTRY_COMPARE(columns.rowCount(), int(found.size()));
        if (part == 1 && sortMidSearch)
            columns.sort(1, order);

        const Qt::SortOrder shownOrder = sortMidSearch && part < 1 ? Qt::AscendingOrder : order;
        QList<int> expected = found;
        std::sort(expected.begin(), expected.end(), [&](int a, int b) {
            if (scoreOf(a) != scoreOf(b))
                return shownOrder == Qt::AscendingOrder ? scoreOf(a) > scoreOf(b)
                                                        : scoreOf(a) < scoreOf(b);
            return a < b;
        });
        QCOMPARE(shownRows(), expected);
        if (part == 0) {
            QItemSelection rows;
            for (const int row : { 0, 3, 7 })
                rows.select(columns.index(row, 0), columns.index(row, 1));
            selection.select(rows, QItemSelectionModel::ClearAndSelect);
            selection.setCurrentIndex(columns.index(3, 0), QItemSelectionModel::NoUpdate);
            for (const QModelIndex &index : selection.selectedRows())
                chosen.append(DocumentsModel::document(index).data());
            std::sort(chosen.begin(), chosen.end());
            current = DocumentsModel::document(selection.currentIndex()).data();
        }
        QList<const Document *> selected;
        for (const QModelIndex &index : selection.selectedRows())
            selected.append(DocumentsModel::document(index).data());
        std::sort(selected.begin(), selected.end());
        QCOMPARE(selected, chosen);
        QCOMPARE(DocumentsModel::document(selection.currentIndex()).data(), current);
    }
    QSignalSpy finished(&filter, &SearchFilter::searchFinished);
    engine.job->end();
    QTRY_COMPARE(finished.size(), 1);
    QCOMPARE(columns.rowCount(), int(found.size()));
    QCOMPARE(filter.comparisons, 0);

    // Without the query the filter has the sort column asked for again, which the window
    // reads to make the sort keys of a library that opens.
    filter.setFilterFixedString(QString());
    QVERIFY(engine.job);
    engine.job->end();
    QTRY_COMPARE(columns.rowCount(), Documents);
    QCOMPARE(filter.sortColumn(),
        model.columnForField(sortMidSearch ? Document::YearField : Document::TitleField));
    QCOMPARE(filter.sortOrder(), order);
}

// A cell's shown text that changes between two parts (a citation formatted for a row shown)
// leaves the rows' documents as they were: the next part still comes in place.
void TestSearchFilter::partsComeInPlaceAfterACellsTextChanged()
{
    PartsLibrary library(numberedTitles(60));
    DocumentsModel &model = *library.model;
    SearchFilter &filter = library.filter;
    const auto keyAt
        = [&model](int row) { return DocumentsModel::document(model.index(row, 0))->uuid(); };
    const auto partOf = [&keyAt](int first, int end) {
        SearchResult part;
        for (int row = first; row < end; ++row)
            part.addResult(keyAt(row), {}, 1 + row % 3);
        return part;
    };

    filter.setFilterFixedString(u"document"_s);
    QVERIFY(library.engine.job);
    library.engine.job->addToResult(partOf(0, 30));
    QTRY_COMPARE(filter.rowCount(), 30);
    QSignalSpy layoutChanged(&filter, &QAbstractItemModel::layoutChanged);
    const int title = model.columnForField(Document::TitleField);
    Q_EMIT model.dataChanged(model.index(5, title), model.index(7, title), { Qt::DisplayRole });
    library.engine.job->addToResult(partOf(30, 60));
    QTRY_COMPARE(filter.rowCount(), 60);
    QVERIFY(layoutChanged.isEmpty());
    QStringList expected;
    for (const int score : { 3, 2, 1 }) {
        for (int row = 0; row < 60; ++row) {
            if (1 + row % 3 == score)
                expected.append(DocumentsModel::document(model.index(row, 0))
                                    ->fieldValue<QString>(Document::TitleField));
        }
    }
    QStringList shown;
    for (int row = 0; row < filter.rowCount(); ++row)
        shown.append(DocumentsModel::document(filter.index(row, 0))
                         ->fieldValue<QString>(Document::TitleField));
    QCOMPARE(shown, expected);
    library.engine.job->end();
}

void TestSearchFilter::currentRowKeptWhileRowsComeIn_data()
{
    QTest::addColumn<bool>("inParts");
    QTest::newRow("whole result each time") << false;
    QTest::newRow("what changed each time") << true;
}

// The row the user stands on, and the rows chosen, stay on their documents while more of a
// result comes in above and below them; a match that gains a snippet shows it.
void TestSearchFilter::currentRowKeptWhileRowsComeIn()
{
    QFETCH(bool, inParts);
    Library library({ u"growth a"_s, u"growth b"_s, u"growth c"_s, u"growth d"_s, u"rocks"_s });
    PartsEngine engine;
    library.filter.setSearchEngine(&engine);
    library.filter.setDynamicSortFilter(true);
    library.filter.sort(Document::SearchResultField);
    QItemSelectionModel selection(&library.filter);
    const auto key = [&library](int index) { return library.documents.at(index)->uuid(); };

    library.filter.setFilterFixedString(u"growth"_s);
    QVERIFY(engine.job);
    SearchResult result;
    result.addResult(key(1), {}, 3);
    result.addResult(key(2), {}, 2);
    engine.job->setResult(result);
    QTRY_COMPARE(library.titles(), (QStringList { u"growth b"_s, u"growth c"_s }));
    selection.setCurrentIndex(library.filter.index(1, 0), QItemSelectionModel::ClearAndSelect);

    SearchResult part;
    for (SearchResult *changing : { &result, &part }) {
        changing->addResult(key(0), {}, 5);
        changing->addResult(key(3), {}, 1);
    }
    result.addResult(
        key(2), { SearchResult::FieldMatch(Document::AbstractField, u"fast growth"_s) }, 2);
    part.setMatch(key(2), *result.match(key(2)));
    QSignalSpy changed(&library.filter, &QAbstractItemModel::dataChanged);
    if (inParts)
        engine.job->addToResult(part);
    else
        engine.job->setResult(result);
    QTRY_COMPARE(library.titles(),
        (QStringList { u"growth a"_s, u"growth b"_s, u"growth c"_s, u"growth d"_s }));
    QCOMPARE(selection.currentIndex().row(), 2);
    QCOMPARE(selection.selectedIndexes(), QModelIndexList { library.filter.index(2, 0) });
    QVERIFY(!changed.isEmpty());
    QVERIFY(library.filter.index(2, Document::SearchResultField)
                .data()
                .toString()
                .contains(u"fast growth"_s));
    engine.job->end();
}

// A search's parts are taken into its own result only: the first part of a new search, or of
// the same one run again, replaces the rows, and a canceled job's parts change nothing.
void TestSearchFilter::entriesFindTheirRowsByKey_data()
{
    QTest::addColumn<bool>("throughProxy");
    QTest::newRow("over the table") << false;
    QTest::newRow("through a proxy") << true;
}

// An entry may name the record it was made for, which finds its row at once; a record that is
// not the key's (gone, and another in its place) does not: the row is the key's.
void TestSearchFilter::entriesFindTheirRowsByKey()
{
    QFETCH(bool, throughProxy);
    Library library({ u"growth a"_s, u"growth b"_s, u"rocks"_s }, throughProxy);
    PartsEngine engine;
    library.filter.setSearchEngine(&engine);
    library.filter.setDynamicSortFilter(true);
    library.filter.sort(Document::SearchResultField);
    const DocumentList &documents = library.documents;
    const auto matcher = std::make_shared<TitleMatcher>(QHash<QString, Matches>());

    library.filter.setFilterFixedString(u"growth"_s);
    QVERIFY(engine.job);
    SearchResult first;
    first.addResultMatchedLater(documents.at(1)->uuid(), 3, matcher, documents.at(1).data());
    engine.job->addToResult(first);
    QTRY_COMPARE(library.titles(), QStringList { u"growth b"_s });
    SearchResult second;
    second.addResultMatchedLater(documents.at(0)->uuid(), 5, matcher, documents.at(2).data());
    engine.job->addToResult(second);
    QTRY_COMPARE(library.titles(), (QStringList { u"growth a"_s, u"growth b"_s }));
    QSignalSpy finished(&library.filter, &SearchFilter::searchFinished);
    engine.job->end();
    QTRY_COMPARE(finished.size(), 1);
    QCOMPARE(library.titles(), (QStringList { u"growth a"_s, u"growth b"_s }));
}

// An entry made for the key's record finds that record's row by its address without a look at
// its key while the table stays as it is. Once the table has changed after the entry was made,
// the record may have gone and another been made at its address ("rocks" here): the row is
// then the key's, also where the change is one the rows under the filter do not show (a row
// that the proxy leaves out).
void TestSearchFilter::entryOfARecordGoneFindsTheKeysRow()
{
    Library library({ u"growth a"_s, u"growth b"_s, u"rocks"_s }, true);
    library.proxy.setFilterRegularExpression(u"growth|rocks"_s);
    PartsEngine engine;
    library.filter.setSearchEngine(&engine);
    library.filter.setDynamicSortFilter(true);
    library.filter.sort(Document::SearchResultField);
    const DocumentList &documents = library.documents;
    const auto matcher = std::make_shared<TitleMatcher>(QHash<QString, Matches>());

    library.filter.setFilterFixedString(u"growth"_s);
    QVERIFY(engine.job);
    SearchResult first;
    first.addResultMatchedLater(
        documents.at(1)->uuid(), 3, matcher, documents.at(1).data(), true);
    engine.job->addToResult(first);
    QTRY_COMPARE(library.titles(), QStringList { u"growth b"_s });
    SearchResult second;
    second.addResultMatchedLater(
        documents.at(0)->uuid(), 5, matcher, documents.at(2).data(), true);
    library.group.addDocuments({ makeDocument(u"moss"_s) });
    engine.job->addToResult(second);
    QTRY_COMPARE(library.titles(), (QStringList { u"growth a"_s, u"growth b"_s }));
    QSignalSpy finished(&library.filter, &SearchFilter::searchFinished);
    engine.job->end();
    QTRY_COMPARE(finished.size(), 1);
    QCOMPARE(library.titles(), (QStringList { u"growth a"_s, u"growth b"_s }));
}

// Right after a long list is shown the table's look-up by UUID is still to be made: a search's
// entries wait for it while it is made a share a turn, where finding their rows by key made it
// whole in one turn, and then find their rows.
void TestSearchFilter::entriesWaitForTheTablesLookUpByUuid()
{
    FakeDataStore store;
    Group group(u"Group"_s, nullptr, nullptr);
    store.setGroups({ &group });
    DocumentsModel model(&store, nullptr);
    constexpr int Loaded = 30000;
    Group loaded(u"Loaded"_s, nullptr, nullptr);
    DocumentList documents;
    for (int i = 0; i < Loaded; ++i)
        documents.append(makeDocument(u"Document %1"_s.arg(i)));
    loaded.addDocuments(documents);
    store.setGroups({ &group, &loaded });
    QSignalSpy takenIn(&model, &DocumentsModel::documentsTakenIn);
    Q_EMIT store.groupsAdded({ &loaded });
    QVERIFY(takenIn.wait());
    QCOMPARE(model.rowsAwaitingUuidLookUp(), qsizetype(Loaded));
    QSortFilterProxyModel proxy;
    proxy.setSourceModel(&model);
    PartsEngine engine;
    SearchFilter filter;
    filter.setSourceModel(&proxy);
    filter.setSearchEngine(&engine);
    filter.setDynamicSortFilter(true);
    filter.sort(Document::SearchResultField);
    QCOMPARE(filter.rowCount(), Loaded);

    filter.setFilterFixedString(u"Document 29999"_s);
    QVERIFY(engine.job);
    SearchResult part;
    part.addResult(documents.last()->uuid(), {}, 1);
    engine.job->addToResult(part);
    QList<qsizetype> awaiting;
    QElapsedTimer clock;
    clock.start();
    while (filter.rowCount() != 1 && clock.elapsed() < 5000) {
        QCoreApplication::processEvents();
        awaiting.append(model.rowsAwaitingUuidLookUp());
    }
    QVERIFY(std::any_of(awaiting.cbegin(), awaiting.cend(),
        [](qsizetype rows) { return rows > 0 && rows < Loaded; }));
    QCOMPARE(filter.rowCount(), 1);
    QCOMPARE(DocumentsModel::document(filter.index(0, 0)), documents.last());
    QCOMPARE(model.rowsAwaitingUuidLookUp(), qsizetype(0));
    engine.job->end();
    QTRY_VERIFY(!filter.searchInProgress());
}

void TestSearchFilter::partsOfANewSearchReplaceTheRows()
{
    Library library({ u"growth a"_s, u"growth b"_s, u"rocks"_s });
    PartsEngine engine;
    library.filter.setSearchEngine(&engine);
    library.filter.setDynamicSortFilter(true);
    library.filter.sort(Document::SearchResultField);
    // Each document scores its number and one: the rows' order is known.
    const auto partOf = [&library](const QList<int> &documents) {
        SearchResult part;
        for (const int document : documents)
            part.addResult(library.documents.at(document)->uuid(), {}, document + 1);
        return part;
    };

    library.filter.setFilterFixedString(u"growth"_s);
    QPointer<PartsEngine::Job> growth = engine.job;
    growth->addToResult(partOf({ 0 }));
    growth->addToResult(partOf({ 1 }));
    QTRY_COMPARE(library.titles(), (QStringList { u"growth b"_s, u"growth a"_s }));

    library.filter.setFilterFixedString(u"rocks"_s);
    QVERIFY(engine.job != growth);
    engine.job->addToResult(partOf({ 2 }));
    QTRY_COMPARE(library.titles(), QStringList { u"rocks"_s });
    if (growth) {
        growth->addToResult(partOf({ 0 }));
        QTest::qWait(20);
        QCOMPARE(library.titles(), QStringList { u"rocks"_s });
    }
    engine.job->end();
    QTRY_VERIFY(!library.filter.searchInProgress());

    library.filter.refresh();
    QVERIFY(engine.job);
    engine.job->addToResult(partOf({ 2 }));
    engine.job->addToResult(partOf({ 0 }));
    QTRY_COMPARE(library.titles(), (QStringList { u"rocks"_s, u"growth a"_s }));
    engine.job->end();
}

void TestSearchFilter::partsTakenWhileTheLibraryChanges_data()
{
    rowsFollowTheSourceModel_data();
}

// The rows follow the parts taken in while documents leave and join the library between them:
// an entry taken back and given again, with a snippet, shows again; a removed document's
// entry shows no row; a document added later is found by its key.
void TestSearchFilter::partsTakenWhileTheLibraryChanges()
{
    QFETCH(bool, throughProxy);
    Library library(
        { u"growth a"_s, u"growth b"_s, u"growth c"_s, u"growth d"_s, u"growth e"_s, u"rocks"_s },
        throughProxy);
    PartsEngine engine;
    library.filter.setSearchEngine(&engine);
    library.filter.setDynamicSortFilter(true);
    library.filter.sort(Document::SearchResultField);
    const auto key = [&library](int index) { return library.documents.at(index)->uuid(); };
    const auto partOf = [&key](const QList<std::pair<int, int>> &scores) {
        SearchResult part;
        for (const auto &[document, score] : scores)
            part.addResult(key(document), {}, score);
        return part;
    };

    library.filter.setFilterFixedString(u"growth"_s);
    QVERIFY(engine.job);
    engine.job->addToResult(partOf({ { 0, 5 }, { 1, 4 }, { 2, 3 } }));
    QTRY_COMPARE(library.titles(), (QStringList { u"growth a"_s, u"growth b"_s, u"growth c"_s }));

    library.group.removeDocument(library.documents.at(1));
    SearchResult second = partOf({ { 3, 2 } });
    second.removeResult(key(2));
    engine.job->addToResult(second);
    QTRY_COMPARE(library.titles(), (QStringList { u"growth a"_s, u"growth d"_s }));

    const Document::Pointer added = makeDocument(u"growth f"_s);
    library.group.addDocuments({ added });
    SearchResult third;
    third.addResult(
        key(2), { SearchResult::FieldMatch(Document::AbstractField, u"slow growth"_s) }, 6);
    third.addResult(added->uuid(), {}, 1);
    engine.job->addToResult(third);
    QTRY_COMPARE(library.titles(),
        (QStringList { u"growth c"_s, u"growth a"_s, u"growth d"_s, u"growth f"_s }));
    QVERIFY(library.filter.index(0, Document::SearchResultField)
                .data()
                .toString()
                .contains(u"slow growth"_s));
    engine.job->end();
    QTRY_VERIFY(!library.filter.searchInProgress());
    QCOMPARE(library.titles().size(), 4);
    // The removed document keeps its entry in the result, with no row.
    QCOMPARE(library.filter.result().count(), 5);
}

void TestSearchFilter::rowsFoundThroughAProxyAfterAHiddenRowLeft_data()
{
    QTest::addColumn<bool>("namingTheRecord");
    QTest::newRow("entry found by key") << false;
    QTest::newRow("entry naming its record") << true;
}

// Between the table and the filter a proxy leaves a row out. Once the list has been still for
// a while, a later search finds its entries' rows as before, also after that hidden row left the
// table, which moves the table's rows after it up but changes none of the rows under the filter.
void TestSearchFilter::rowsFoundThroughAProxyAfterAHiddenRowLeft()
{
    QFETCH(bool, namingTheRecord);
    Library library({ u"rocks"_s, u"growth a"_s, u"growth b"_s, u"growth c"_s }, true);
    library.proxy.setFilterFixedString(u"growth"_s);
    PartsEngine engine;
    library.filter.setSearchEngine(&engine);
    library.filter.setDynamicSortFilter(true);
    library.filter.sort(Document::SearchResultField);
    const DocumentList &documents = library.documents;
    const auto matcher = std::make_shared<TitleMatcher>(QHash<QString, Matches>());
    const auto search = [&](const QList<std::pair<int, int>> &scores) {
        library.filter.setFilterFixedString(QString());
        library.filter.setFilterFixedString(u"growth"_s);
        if (!engine.job)
            return false;
        SearchResult part;
        for (const auto &[document, score] : scores) {
            const Document::Pointer &record = documents.at(document);
            if (namingTheRecord)
                part.addResultMatchedLater(record->uuid(), score, matcher, record.data());
            else
                part.addResult(record->uuid(), {}, score);
        }
        engine.job->addToResult(part);
        QSignalSpy finished(&library.filter, &SearchFilter::searchFinished);
        engine.job->end();
        return !library.filter.searchInProgress() || finished.wait();
    };

    QVERIFY(search({ { 1, 1 }, { 3, 2 } }));
    QCOMPARE(library.titles(), (QStringList { u"growth c"_s, u"growth a"_s }));
    // The rows' places are known by now, as they are in a window where searches are typed.
    QTest::qWait(500);
    QVERIFY(search({ { 2, 1 }, { 3, 2 } }));
    QCOMPARE(library.titles(), (QStringList { u"growth c"_s, u"growth b"_s }));

    library.group.removeDocument(documents.at(0));
    QCOMPARE(library.model->rowCount(), 3);
    QVERIFY(search({ { 1, 2 }, { 2, 1 } }));
    QCOMPARE(library.titles(), (QStringList { u"growth a"_s, u"growth b"_s }));
    QTest::qWait(500);
    QVERIFY(search({ { 1, 1 }, { 3, 2 } }));
    QCOMPARE(library.titles(), (QStringList { u"growth c"_s, u"growth a"_s }));
}

void TestSearchFilter::placesUnderAProxyFoundWhileTheFirstSearchRuns_data()
{
    QTest::addColumn<int>("documentCount");
    QTest::newRow("short list") << 2000;
    // Its rows are told of a turn after they show.
    QTest::newRow("long list") << 12000;
}

// The first search of a list under a proxy, the list never still long before it: the table
// rows' places under the filter are found in the turns after its first rows show and are told
// of, while the job goes on, so that the entries coming later find their rows without asking
// the proxy for each one.
void TestSearchFilter::placesUnderAProxyFoundWhileTheFirstSearchRuns()
{
    QFETCH(int, documentCount);
    FakeDataStore store;
    Group group(u"Group"_s, nullptr, nullptr);
    DocumentList documents;
    for (int i = 0; i < documentCount; ++i)
        documents.append(makeDocument(u"Document %1"_s.arg(i)));
    group.addDocuments(documents);
    store.setGroups({ &group });
    DocumentsModel model(&store, nullptr);
    CountingProxy proxy;
    proxy.setSourceModel(&model);
    PartsEngine engine;
    SearchFilter filter;
    filter.setSourceModel(&proxy);
    filter.setSearchEngine(&engine);
    filter.setDynamicSortFilter(true);
    filter.sort(Document::SearchResultField);
    QAbstractItemModelTester tester(
        &filter, QAbstractItemModelTester::FailureReportingMode::QtTest);
    QCOMPARE(filter.rowCount(), documentCount);

    const auto documentAt
        = [&model](int row) { return DocumentsModel::document(model.index(row, 0)); };
    const auto scoreOf = [](int row) { return 1 + row % 3; };
    const auto partOf
        = [&](int first, int end) { return listedPart(model, engine, first, end, scoreOf); };
    qsizetype placesBeforeFirstRows = -1;
    connect(&filter, &SearchFilter::updated, this, [&] {
        if (placesBeforeFirstRows < 0 && filter.rowCount() > 0)
            placesBeforeFirstRows = proxy.placesLookedUp;
    });
    proxy.placesLookedUp = 0;
    QElapsedTimer sinceSearch;
    sinceSearch.start();
    filter.setFilterFixedString(u"document"_s);
    QVERIFY(engine.job);
    engine.job->addToResult(partOf(0, 5));
    QTRY_COMPARE(filter.rowCount(), 5);
    QTRY_VERIFY(placesBeforeFirstRows >= 0);
    // The first rows are told of before the table's rows are looked for through the proxy; on a
    // machine so loaded that they came after the list's still time, the places were found then.
    if (sinceSearch.elapsed() < 250)
        QCOMPARE_LT(placesBeforeFirstRows, qsizetype(documentCount));
    // A few turns of the window while the job reads on: far less than a list's still time.
    for (int turn = 0; turn < 10; ++turn)
        QCoreApplication::processEvents();

    proxy.placesLookedUp = 0;
    engine.job->addToResult(partOf(5, documentCount));
    QSignalSpy finished(&filter, &SearchFilter::searchFinished);
    engine.job->end();
    QTRY_COMPARE(finished.size(), 1);
    // Not one for each of the entries (two each before the places were found).
    QCOMPARE_LT(proxy.placesLookedUp, qsizetype(20));
    QList<int> expected(documentCount);
    std::iota(expected.begin(), expected.end(), 0);
    std::stable_sort(
        expected.begin(), expected.end(), [&](int a, int b) { return scoreOf(a) > scoreOf(b); });
    QCOMPARE(filter.rowCount(), documentCount);
    for (int row = 0; row < documentCount; row += 37)
        QCOMPARE(DocumentsModel::document(filter.index(row, 0)), documentAt(expected.at(row)));
}

// A result of most of a large library is taken in over several turns of the event loop: the
// search ends only once every row is in, in the order of the whole result.
void TestSearchFilter::largeResultEndsTheSearchOnceAllRowsAreIn()
{
    constexpr int Documents = 30000;
    PartsLibrary library(numberedTitles(Documents));
    DocumentsModel &model = *library.model;
    PartsEngine &engine = library.engine;
    SearchFilter &filter = library.filter;

    // Every document but each tenth one matches, scored 1 to 3; the first part is small, the
    // rest come in two large parts, the last just before the end.
    const auto documentAt
        = [&model](int row) { return DocumentsModel::document(model.index(row, 0)); };
    const auto scoreOf = [](int row) { return 1 + (row / 7) % 3; };
    QList<int> found;
    SearchResult parts[3];
    for (int row = 0; row < Documents; ++row) {
        if (row % 10 == 9)
            continue;
        found.append(row);
        const int part = found.size() <= 5 ? 0 : 1 + row % 2;
        parts[part].addResult(documentAt(row)->uuid(), {}, scoreOf(row));
    }
    filter.setFilterFixedString(u"document"_s);
    QVERIFY(engine.job);
    engine.job->addToResult(parts[0]);
    QTRY_COMPARE(filter.rowCount(), 5);
    QSignalSpy finished(&filter, &SearchFilter::searchFinished);
    int rowsAtTheEnd = -1;
    connect(&filter, &SearchFilter::searchFinished, this,
        [&filter, &rowsAtTheEnd] { rowsAtTheEnd = filter.rowCount(); });
    engine.job->addToResult(parts[1]);
    engine.job->addToResult(parts[2]);
    engine.job->end();
    QCOMPARE(filter.searchInProgress(), filter.rowCount() < found.size());
    QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, 20000);
    QVERIFY(!filter.searchInProgress());
    QCOMPARE(rowsAtTheEnd, int(found.size()));

    std::stable_sort(
        found.begin(), found.end(), [&](int a, int b) { return scoreOf(a) > scoreOf(b); });
    for (int row = 0; row < filter.rowCount(); row += 97) {
        QCOMPARE(DocumentsModel::document(filter.index(row, 0)).data(),
            documentAt(found.at(row)).data());
    }
}

// Once many of a search's rows show, the parts that come while it goes on are shown together
// a while later, and those still waiting when it ends are shown before it ends.
void TestSearchFilter::partsTakenInWhileManyRowsShowComeLater()
{
    constexpr int Documents = 12010;
    PartsLibrary library(numberedTitles(Documents));
    PartsEngine &engine = library.engine;
    SearchFilter &filter = library.filter;
    const auto partOf = [&library](int first, int count) {
        SearchResult part;
        for (int row = first; row < first + count; ++row)
            part.addResult(library.documents.at(row)->uuid(), {}, 1 + row % 3);
        return part;
    };
    filter.setFilterFixedString(u"document"_s);
    QVERIFY(engine.job);
    engine.job->addToResult(partOf(0, 12000));
    QTRY_COMPARE(filter.rowCount(), 12000);
    engine.job->addToResult(partOf(12000, 5));
    QTRY_COMPARE(filter.rowCount(), 12005);

    engine.job->addToResult(partOf(12005, 5));
    int rowsAtTheEnd = -1;
    connect(&filter, &SearchFilter::searchFinished, this,
        [&filter, &rowsAtTheEnd] { rowsAtTheEnd = filter.rowCount(); });
    // The part is taken in before the job ends.
    QTest::qWait(20);
    engine.job->end();
    QTRY_COMPARE(rowsAtTheEnd, Documents);
}

void TestSearchFilter::newTextWhileAResultIsTakenInEndsItsSearch_data()
{
    QTest::addColumn<bool>("newTextStartsAJob");
    QTest::newRow("another search") << true;
    QTest::newRow("no search") << false;
}

// A search whose job has ended while much of its result still waits to be taken in ends when
// new text replaces it, also where the new text starts no job: whoever waits for the search
// to end hears of it once.
void TestSearchFilter::newTextWhileAResultIsTakenInEndsItsSearch()
{
    QFETCH(bool, newTextStartsAJob);
    constexpr int Documents = 60000;
    PartsLibrary library(numberedTitles(Documents));
    const DocumentList &documents = library.documents;
    PartsEngine &engine = library.engine;
    SearchFilter &filter = library.filter;
    SearchResult whole;
    for (int row = 0; row < Documents; ++row)
        whole.addResult(documents.at(row)->uuid(), {}, 1 + row % 3);
    QSignalSpy finished(&filter, &SearchFilter::searchFinished);
    QSignalSpy updated(&filter, &SearchFilter::updated);

    filter.setFilterFixedString(u"document"_s);
    engine.job->addToResult(whole);
    engine.job->end();
    // Taking in most of a large library takes more than one turn.
    QVERIFY(filter.searchInProgress());
    QVERIFY(finished.isEmpty());

    engine.startsNoJob = !newTextStartsAJob;
    updated.clear();
    filter.setFilterFixedString(u"nothing"_s);
    QCOMPARE(finished.size(), 1);
    QCOMPARE(filter.searchInProgress(), newTextStartsAJob);
    // The status line learns that no search runs any more.
    QCOMPARE(updated.isEmpty(), newTextStartsAJob);
    if (newTextStartsAJob)
        engine.job->end();
    QTRY_VERIFY(!filter.searchInProgress());
    QTest::qWait(50);
    QCOMPARE(finished.size(), newTextStartsAJob ? 2 : 1);
}

void TestSearchFilter::firstRowsFoundAhead_data()
{
    QTest::addColumn<QStringList>("titles");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("prefix");
    // The rows found ahead once the view has asked for all of them.
    QTest::addColumn<QStringList>("found");

    const QStringList titles { u"Plant growth"_s, u"Rocks"_s, u"Growth of cells"_s, u"Ingrowth"_s,
        u"Animal growth"_s, u"Growths"_s };
    QTest::newRow("whole word") << titles << u"GROWTH"_s << false
                                << QStringList { u"Plant growth"_s, u"Growth of cells"_s,
                                       u"Animal growth"_s };
    QTest::newRow("start of a word") << titles << u"grow"_s << true
                                     << QStringList { u"Plant growth"_s, u"Growth of cells"_s,
                                            u"Animal growth"_s, u"Growths"_s };
    QTest::newRow("accents and letter case")
        << QStringList { u"Stuber"_s, u"ÜBER alles"_s, u"Uber"_s, u"Uberto"_s } << u"über"_s
        << false << QStringList { u"ÜBER alles"_s, u"Uber"_s };
    QTest::newRow("a word inside others")
        << QStringList { u"co-operation"_s, u"cooperation"_s, u"Operations"_s } << u"operation"_s
        << true << QStringList { u"co-operation"_s, u"Operations"_s };
    // Anything but one word is left to the engine.
    QTest::newRow("two words") << titles << u"plant growth"_s << false << QStringList();
    QTest::newRow("phrase") << titles << u"\"growth\""_s << false << QStringList();
    QTest::newRow("no title holds it") << titles << u"sand"_s << false << QStringList();
}

// While the engine searches, the first rows are those whose title holds the word, in the
// source's order: the rows a title match puts first once the whole result is in.
void TestSearchFilter::firstRowsFoundAhead()
{
    QFETCH(QStringList, titles);
    QFETCH(QString, text);
    QFETCH(bool, prefix);
    QFETCH(QStringList, found);

    Library library(titles);
    library.filter.setEmptyQueryAcceptsAllDocuments(false);
    library.engine->prefixSearch = prefix;
    // The engine scores a title match highest.
    for (const QString &title : titles)
        library.engine->scores.insert(title, found.contains(title) ? 5 : 1);
    // Rows of equal score keep the order of the library's rows.
    const auto inLibraryOrder = [&library](QStringList expected) {
        QStringList order;
        for (int row = 0; row < library.model->rowCount(); ++row) {
            order.append(DocumentsModel::document(library.model->index(row, 0))
                             ->fieldValue<QString>(Document::TitleField));
        }
        std::sort(expected.begin(), expected.end(), [&order](const QString &a, const QString &b) {
            return order.indexOf(a) < order.indexOf(b);
        });
        return expected;
    };
    library.filter.setSearchFlags(SearchEngine::SearchDocuments);
    library.filter.setRowsFoundAhead(2);
    library.filter.sort(Document::SearchResultField);
    library.engine->closeGate();
    const auto openGate = qScopeGuard([&library] { library.engine->openGate(); });
    QSignalSpy updated(&library.filter, &SearchFilter::updated);
    library.filter.setFilterFixedString(text);
    QVERIFY(library.filter.searchInProgress());
    // The job sends no early part where one word is found ahead: it would not show.
    const bool oneWord = !text.contains(u' ') && !text.contains(u'"');
    QCOMPARE(library.engine->lastFlags.testFlag(SearchEngine::NoEarlyMatches), oneWord);
    QCOMPARE(library.titles(), inLibraryOrder(found).mid(0, 2));
    QCOMPARE(updated.isEmpty(), found.isEmpty());

    // The view asks for more rows as it is scrolled.
    QAbstractItemModelTester tester(
        &library.filter, QAbstractItemModelTester::FailureReportingMode::QtTest);
    for (int turn = 0; turn < titles.size() && library.filter.canFetchMore({}); ++turn)
        library.filter.fetchMore({});
    QCOMPARE(library.titles(), inLibraryOrder(found));

    QSignalSpy finished(&library.filter, &SearchFilter::searchFinished);
    library.engine->openGate();
    QVERIFY(finished.wait());
    QVERIFY(!library.filter.canFetchMore({}));
    QCOMPARE(library.titles().mid(0, found.size()), inLibraryOrder(found));
}

void TestSearchFilter::onlyResultRowsBeforeTheEngine_data()
{
    QTest::addColumn<QString>("text");
    // The rows shown while the engine has not answered, and the engine's answer: this one
    // finds the documents whose title holds the query's words, every one where it has none.
    QTest::addColumn<QStringList>("shown");
    QTest::addColumn<int>("answered");

    QTest::newRow("tag, whole values in any letter case")
        << u"tag:\"reading\""_s << QStringList { u"Plant growth"_s, u"Stones"_s } << 5;
    QTest::newRow("keyword") << u"keyword:\"optics\""_s << QStringList { u"Rocks"_s } << 5;
    QTest::newRow("either of two tags")
        << u"tag:\"reading\" OR tag:\"reading list\""_s
        << QStringList { u"Animal growth"_s, u"Plant growth"_s, u"Stones"_s } << 5;
    // An author's name and a publication as a phrase of their field, as the index finds them.
    QTest::newRow("author, also inside a longer name")
        << u"author:\"Ann Lee\""_s << QStringList { u"Plant growth"_s, u"Stones"_s } << 5;
    QTest::newRow("publication") << u"publication:\"Journal of Optics\""_s
                                 << QStringList { u"Animal growth"_s } << 5;
    // What only the index can match shows no row until it answers.
    QTest::newRow("tag and a word") << u"tag:\"reading\" growth"_s << QStringList() << 2;
}

// With only the result's rows to show, a new query shows none of the rows before it while the
// engine searches, and a query of the sidebar's values (whole tags or keywords, an author, a
// publication) finds its rows from the documents' own values; the engine's answer takes their
// place when it comes.
void TestSearchFilter::onlyResultRowsBeforeTheEngine()
{
    QFETCH(QString, text);
    QFETCH(QStringList, shown);
    QFETCH(int, answered);

    Library library(
        { u"Plant growth"_s, u"Animal growth"_s, u"Rocks"_s, u"Stones"_s, u"Sand"_s });
    const QList<QStringList> tags { { u"green"_s, u"reading"_s }, { u"reading list"_s }, {},
        { u"READING"_s }, {} };
    for (qsizetype i = 0; i < tags.size(); ++i)
        library.documents.at(i)->setTags(tags.at(i));
    library.documents.at(2)->setFieldValue(Document::KeywordsField, QStringList { u"optics"_s });
    library.documents.at(4)->setFieldValue(
        Document::KeywordsField, QStringList { u"optics of glass"_s });
    library.documents.at(0)->setAuthors({ { u"Ann"_s, u"Lee"_s } });
    library.documents.at(3)->setAuthors({ { u"Jo"_s, u"Ann"_s, u"Lee"_s } });
    library.documents.at(4)->setAuthors({ { u"Ann"_s, u"Leeds"_s } });
    library.documents.at(1)->setFieldValue(Document::PublicationField, u"Journal of Optics"_s);
    library.documents.at(2)->setFieldValue(
        Document::PublicationField, u"Journal of Applied Optics"_s);
    library.filter.setSearchFlags(SearchEngine::SearchDocuments);
    library.filter.setShowsOnlyResultRows(true);
    QCOMPARE(library.filter.rowCount(), 5);
    library.engine->closeGate();
    const auto openGate = qScopeGuard([&library] { library.engine->openGate(); });

    library.filter.setFilterFixedString(text);
    QVERIFY(library.filter.searchInProgress());
    const QStringList atOnce = library.titles();
    QVERIFY2(std::all_of(atOnce.cbegin(), atOnce.cend(),
                 [&](const QString &title) { return shown.contains(title); }),
        qPrintable(atOnce.join(u", "_s)));
    const auto sortedTitles = [&library] {
        QStringList titles = library.titles();
        titles.sort();
        return titles;
    };
    QTRY_COMPARE(sortedTitles(), shown);
    QVERIFY(library.filter.searchInProgress());

    QSignalSpy finished(&library.filter, &SearchFilter::searchFinished);
    library.engine->openGate();
    QVERIFY(finished.wait());
    QCOMPARE(library.filter.rowCount(), answered);
}

void TestSearchFilter::emptyQueryShowsEveryRowAtOnce_data()
{
    QTest::addColumn<bool>("tagRowsLeave");
    QTest::addColumn<QStringList>("shown");
    QTest::newRow("the tag's rows still there")
        << false << QStringList { u"Animal growth"_s, u"Plant growth"_s, u"Rocks"_s };
    // As when the tag's documents went to the Trash: the filter shows no row before.
    QTest::newRow("the tag's rows gone from the source")
        << true << QStringList { u"Animal growth"_s, u"Rocks"_s };
}

// With only the result's rows to show, the empty query that follows a tag's shows every row of
// the source at once: they need no answer of the engine, which may be busy for seconds (here
// it answers neither query).
void TestSearchFilter::emptyQueryShowsEveryRowAtOnce()
{
    QFETCH(bool, tagRowsLeave);
    QFETCH(QStringList, shown);

    Library library({ u"Plant growth"_s, u"Animal growth"_s, u"Rocks"_s }, true);
    library.documents.at(0)->setTags({ u"green"_s });
    library.filter.setSearchFlags(SearchEngine::SearchDocuments);
    library.filter.setShowsOnlyResultRows(true);
    // The tag's rows as the documents tell them; the engine has not answered.
    library.engine->closeGate();
    const auto openGate = qScopeGuard([&library] { library.engine->openGate(); });
    library.filter.setFilterFixedString(u"tag:\"green\""_s);
    QTRY_COMPARE(library.titles(), QStringList { u"Plant growth"_s });
    if (tagRowsLeave) {
        library.proxy.setFilterRegularExpression(u"^(?!Plant)"_s);
        QCOMPARE(library.filter.rowCount(), 0);
    }

    library.filter.setFilterFixedString(QString());
    QStringList atOnce = library.titles();
    atOnce.sort();
    QCOMPARE(atOnce, shown);
}

void TestSearchFilter::headLine_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<QList<QStringList>>("authors");
    QTest::addColumn<QString>("year");
    QTest::addColumn<QString>("publication");
    QTest::addColumn<QString>("html");

    QTest::newRow("title only") << u"T"_s << QList<QStringList>() << QString() << QString()
                                << u"<b>T</b><br><font color=\"#005500\"></font>"_s;
    QTest::newRow("authors and year, no publication")
        << u"T"_s << QList<QStringList> { { u"Jane"_s, u"Doe"_s }, { u"John"_s, u"Roe"_s } }
        << u"2001"_s << QString()
        << u"<b>T</b><br><font color=\"#005500\">Jane Doe; J Roe - 2001</font>"_s;
    QTest::newRow("publication only") << u"T"_s << QList<QStringList>() << u"n/a"_s << u"Nature"_s
                                      << u"<b>T</b><br><font color=\"#005500\">Nature</font>"_s;
    QTest::newRow("markup in title, names and publication is shown as text")
        << u"<i>Tom</i> & \"Jerry\""_s << QList<QStringList> { { u"<script>"_s, u"Doe"_s } }
        << QString() << u"A<br>B"_s
        << u"<b>&lt;i&gt;Tom&lt;/i&gt; &amp; &quot;Jerry&quot;</b><br><font color=\"#005500\">"
           "&lt;script&gt; Doe - A&lt;br&gt;B</font>"_s;
}

void TestSearchFilter::headLine()
{
    QFETCH(QString, title);
    QFETCH(QList<QStringList>, authors);
    QFETCH(QString, year);
    QFETCH(QString, publication);
    QFETCH(QString, html);

    const Document::Pointer document = makeDocument(title);
    document->setAuthors(authors);
    if (!year.isEmpty())
        document->setFieldValue(Document::YearField, year);
    if (!publication.isEmpty())
        document->setFieldValue(Document::PublicationField, publication);
    QCOMPARE(SearchFilter::formatBasicDocumentString(document), html);
}

void TestSearchFilter::snippetLines_data()
{
    QTest::addColumn<Matches>("matches");
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<bool>("later");

    using M = SearchResult::FieldMatch;
    QTest::newRow("title and year only")
        << Matches { M(Document::TitleField, u"t"_s), M(Document::YearField, u"2001"_s) }
        << QStringList() << false;
    const Matches five = { M(Document::PublicationField, u"p"_s), M(Document::NoteField, u"n"_s),
        M(Document::TagsField, u"<b>tag</b>"_s), M(Document::AuthorsField, u"a"_s),
        M(Document::AbstractField, u"ab"_s) };
    const QStringList bestTwo = { u"Abstract: </font>ab"_s, u"Tags: </font><b>tag</b>"_s };
    QTest::newRow("five fields give the two best") << five << bestTwo << false;
    // A result of most of a large library leaves the snippets to the rows shown.
    QTest::newRow("five fields made when shown") << five << bestTwo << true;
    const Matches oneEmpty
        = { M(Document::AbstractField, QString()), M(Document::KeywordsField, u"k"_s) };
    const QStringList keywordsLine = { u"Author Keywords: </font>k"_s };
    QTest::newRow("empty snippet gives no line") << oneEmpty << keywordsLine << false;
    QTest::newRow("empty snippet made when shown") << oneEmpty << keywordsLine << true;
    QTest::newRow("a snippet with breaks of its own")
        << Matches { M(Document::AbstractField, u"one<br>two<br>three"_s) }
        << QStringList { u"Abstract: </font>one<br>two<br>three"_s } << true;
}

void TestSearchFilter::snippetLines()
{
    QFETCH(Matches, matches);
    QFETCH(QStringList, lines);
    QFETCH(bool, later);

    Library library({ u"growth"_s });
    const Document::Pointer document = library.documents.at(0);
    library.engine->matches.insert(u"growth"_s, matches);
    library.engine->matchesLater = later;
    QVERIFY(library.search(u"growth"_s));
    QCOMPARE(library.filter.rowCount(), 1);

    const QString html = library.filter.formatSearchResult(document);
    QVERIFY2(html.startsWith(u"<html><b>growth</b><br>"_s), qPrintable(html));
    QVERIFY(html.endsWith(u"</html>"_s));
    QStringList shown;
    const QStringList parts = html.split(u"<br><font color=\"#888888\">"_s);
    for (qsizetype i = 1; i < parts.size(); ++i)
        shown.append(parts.at(i).chopped(i == parts.size() - 1 ? 7 : 0));
    QCOMPARE(shown, lines);
    const QModelIndex cell = library.filter.index(0, Document::SearchResultField);
    QCOMPARE(cell.data().toString(), html);
    // Counted without the text, as the list asks it of every row.
    QCOMPARE(cell.data(ItemDataRoles::LineCountRole).toInt(), int(html.count(u"<br>"_s)) + 1);
}

void TestSearchFilter::alternativeSearchText_data()
{
    QTest::addColumn<QString>("query");
    QTest::addColumn<Replacements>("suggestions");
    QTest::addColumn<QString>("alternative");

    QTest::newRow("nothing suggested") << u"serch"_s << Replacements() << QString();
    QTest::newRow("word in another case")
        << u"Serch engine"_s << Replacements { { u"serch"_s, u"search"_s } } << u"search engine"_s;
    QTest::newRow("whole words only")
        << u"serch reserch serching title:serch"_s << Replacements { { u"serch"_s, u"search"_s } }
        << u"search reserch serching title:search"_s;
    QTest::newRow("word dropped, blanks tidied")
        << u" the  gene  "_s << Replacements { { u"the"_s, QString() } } << u"gene"_s;
    QTest::newRow("three blanks become two")
        << u"a   b"_s << Replacements { { u"x"_s, u"y"_s } } << u"a  b"_s;
    QTest::newRow("replacement taken as text")
        << u"cost"_s << Replacements { { u"cost"_s, u"\\1 $1"_s } } << u"\\1 $1"_s;
}

void TestSearchFilter::alternativeSearchText()
{
    QFETCH(QString, query);
    QFETCH(Replacements, suggestions);
    QFETCH(QString, alternative);

    Library library({ u"growth"_s });
    library.engine->suggestions = suggestions;
    QVERIFY(library.search(query));
    QCOMPARE(library.filter.alternativeSearchText(), alternative);
}

QTEST_MAIN(TestSearchFilter)
#include "tst_SearchFilter.moc"
