/*
 * Checks the document table, DocumentsModel, and the sorted proxies above it, against a fake store
 * whose groups announce documents by signals. A test builds a library, puts the model on its
 * store, changes documents or groups, and reads rows, roles and signals back. Sort keys for large
 * libraries and citation key searches are worked out on other threads, so those tests hold the
 * thread pool or the engine's gate, act in the meantime, then release it and wait for the result
 * signal. The library is declared before its model, so that the model is destroyed first.
 */
#include "FakeDataStore.h"
#include "GatedSearchEngine.h"
#include "RecordTestSupport.h"

#include <common/BusyThreadPool.h>
#include <common/EventLoopTicks.h>

#include <data/models/AbstractSortFilterProxyModel.h>
#include <data/models/DocumentIconProvider.h>
#include <data/models/DocumentsModel.h>
#include <data/models/SearchFilter.h>
#include <data/records/Document.h>
#include <data/records/DocumentFile.h>
#include <data/records/Folder.h>
#include <data/records/Group.h>
#include <data/search/SearchEngine.h>
#include <data/store/DataStore.h>

#include <quillery/Uuid.h>
#include <shared/ColumnFilter.h>
#include <shared/FormattedText.h>

#include <QAbstractItemModelTester>
#include <QCollator>
#include <QDate>
#include <QIcon>
#include <QItemSelectionModel>
#include <QPoint>
#include <QRandomGenerator>
#include <QRect>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTest>
#include <QTextDocument>
#include <QThread>
#include <QThreadPool>

#include <algorithm>
#include <ctime>
#include <functional>
#include <memory>
#include <numeric>

using namespace Qt::StringLiterals;

using DocumentList = QList<Document::Pointer>;
using Prepare = std::function<void(Document::Pointer)>;
// Lets a function be a column of test data, so that a row of cellData can carry its own way of
// setting up the document.
Q_DECLARE_METATYPE(Prepare)

namespace {

// A year of 0 leaves the year field out altogether instead of storing a 0. The editing test relies
// on this: a refused year edit must leave no value at all under that field.
Document::Pointer makeDocument(const QString &title, int year = 0)
{
    Document::Pointer document = Document::create();
    document->setFieldValue(Document::TitleField, title);
    if (year != 0)
        document->setYear(year);
    return document;
}

// A store with one group of documents titled "d0", "d1", ...
struct Library
{
    // The store is given the address of the group member, so a Library has to stay where it was
    // built. The group is filled before the store lists it, so a model made afterwards finds the
    // documents at once.
    explicit Library(int documentCount)
        : documents(titledDocuments(documentCount))
    {
        group.addDocuments(documents);
        store.setGroups({ &group });
    }
    // Documents in row order.
    DocumentList rows(const DocumentsModel &model) const
    {
        DocumentList result;
        for (int row = 0; row < model.rowCount(); ++row)
            result.append(DocumentsModel::document(model.index(row, 0)));
        return result;
    }

    // Models are built on the address of this store, which is why tests declare the library ahead
    // of the model.
    FakeDataStore store;
    Group group { u"Group"_s, nullptr, nullptr };
    DocumentList documents;
};

// Says a citation key is taken when one of the given documents has it. While the gate is
// closed every search waits in it.
class KeyLookupEngine final : public GatedSearchEngine
{
public:
    // Copies shared pointers, not the documents. A key changed on a document after the engine was
    // made is therefore seen by the next search, which is how a test frees a key halfway through.
    explicit KeyLookupEngine(DocumentList documents)
        : m_documents(std::move(documents))
    {
    }
    // Searches have to end here, before m_documents is destroyed. The base destructor would be too
    // late: by then the list is gone and the override of find with it.
    ~KeyLookupEngine() override { stopSearches(); }

protected:
    // Compares whole keys, case included: with a holder of "Doe1999", a search for "Doe1999a"
    // finds nothing. An alternative that names no citation key matches no document, so an empty
    // result stands for a free key.
    SearchResult find(const QList<SearchParameters> &parameters) override
    {
        SearchResult found;
        for (const SearchParameters &alternative : parameters) {
            const QStringList keys = alternative.mustContain(Document::CitationKeyField);
            // The const view keeps the loop from detaching the shared list.
            for (const Document::Pointer &document : std::as_const(m_documents)) {
                if (keys.contains(document->fieldValue<QString>(Document::CitationKeyField)))
                    found.addResult(document->uuid(), {}, 1);
            }
        }
        return found;
    }

private:
    DocumentList m_documents;
};

// Documents "Title 0", "Title 1" ..., every third without a year and every fourth without
// authors.
DocumentList largeLibraryDocuments(int count)
{
    DocumentList documents;
    documents.reserve(count);
    for (int i = 0; i < count; ++i) {
        // For i = 5 the year is 1905; for i = 98 it is 1900 + 1 = 1901, so years repeat and give
        // ties. For i = 6 the remainder by 3 is 0 and the document gets no year.
        Document::Pointer document
            = makeDocument(u"Title %1"_s.arg(i), i % 3 == 0 ? 0 : 1900 + i % 97);
        // Document 5 gets the author Given Last5. Document 12 is divisible by both 3 and 4, so it
        // has neither author nor year.
        if (i % 4 != 0)
            document->setAuthors({ { u"Given"_s, u"Last%1"_s.arg(i) } });
        documents.append(document);
    }
    return documents;
}

// What each report of a change costs whoever takes it: nothing, a wait (the thread off the
// processor, as on a busy machine), or work.
enum class ReportCost { None, Waiting, Working };

// Reads the processor time of the calling thread, which stands still while the thread sleeps or
// waits. The value has meaning only as a difference between two readings on the same thread.
qint64 threadCpuNanoseconds()
{
    timespec now {};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    // The seconds are widened before they are multiplied, so the product is worked out in 64 bits.
    return qint64(now.tv_sec) * 1000000000 + now.tv_nsec;
}

void pay(ReportCost cost)
{
    // One report at this cost stays under the 50 ms limit described in the test data below, and
    // two (60 ms) go past it. The expected ranges depend on that.
    constexpr int Milliseconds = 30;
    if (cost == ReportCost::Waiting) {
        QThread::msleep(Milliseconds);
    } else if (cost == ReportCost::Working) {
        const qint64 started = threadCpuNanoseconds();
        // Spins until the thread itself has used 30,000,000 ns. Measured by the wall clock, time
        // lost to other processes would count as work and the loop could end too early.
        while (threadCpuNanoseconds() - started < qint64(Milliseconds) * 1000000) { }
    }
}

// Enough rows for prepareSortKeys to make a column's keys on workers, in several pieces.
constexpr int LargeLibrarySize = 9000;

// Reads the titles from the documents and not from the cells, so they come unescaped, in their own
// case and without a placeholder. It takes the model itself or a proxy above it, and the list is
// in the order of that model's rows.
QStringList titleColumn(const QAbstractItemModel &model)
{
    QStringList titles;
    for (int row = 0; row < model.rowCount(); ++row)
        titles.append(DocumentsModel::document(model.index(row, 0))
                          ->fieldValue<QString>(Document::TitleField));
    return titles;
}

} // namespace

// Qt Test runs the private slots in the order they are declared, and calls a slot with the suffix
// _data first to fill the table of the slot it is named after.
class TestDocumentsModel : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void columnsAndHeaders();
    void cellData_data();
    void cellData();
    void textShownAsWritten_data();
    void textShownAsWritten();
    void otherTextShownAsWritten_data();
    void otherTextShownAsWritten();
    void namesTagsAndKeywordsShownAsWritten();
    void peopleColumnsShowTheirNames_data();
    void peopleColumnsShowTheirNames();
    void rowsFollowTheGroupsAndTheStore();
    void announcingAKnownDocumentAgainKeepsOneRow();
    void aLongListBecomesRowsOverSeveralTurns();
    void keysMadeWhileALongListComesSortItsRows();
    void keysBegunBeforeALibrarysRowsComeAreTakenWithThem_data();
    void keysBegunBeforeALibrarysRowsComeAreTakenWithThem();
    void aLongListsUuidsAreLookedUpAfterItsRows_data();
    void aLongListsUuidsAreLookedUpAfterItsRows();
    void removalIsReportedPerRunOfRows();
    void manyScatteredRowsGoInOneLayoutChange();
    void documentsOfMarkedRows();
    void editing_data();
    void editing();
    void bulkChangeReportsTheChangedRuns_data();
    void bulkChangeReportsTheChangedRuns();
    void bulkChangeSurvivesRemovedRows();
    void bulkChangeNamesTheChangedRowsOfEachRange();
    void bulkChangeKeepsTheSortRanksOfKeysThatStand_data();
    void bulkChangeKeepsTheSortRanksOfKeysThatStand();
    void changeOfOtherRolesKeepsTheSortRanks();
    void fewChangedKeysAreRankedAmongTheOthers_data();
    void fewChangedKeysAreRankedAmongTheOthers();
    void uuidChangeMovesTheLookup();
    void latexCitationGeneratesMissingKeys_data();
    void latexCitationGeneratesMissingKeys();
    void latexCitationGivesEachDocumentOfOneBaseItsOwnKey();
    void citationKeyInUseIsReplaced();
    void citationKeySearchTakesTheFirstFreeSuffix_data();
    void citationKeySearchTakesTheFirstFreeSuffix();
    void citationKeySearchLeavesTheEventLoopTurning();
    void modelGoneWhileItsKeySearchRuns();
    void sortingFollowsChangedValues();
    void sortKeysOfALargeLibrary_data();
    void sortKeysOfALargeLibrary();
    void authorAndCitationColumnsHoldOneKeyText_data();
    void authorAndCitationColumnsHoldOneKeyText();
    void sortKeysAreMadeWhileTheEventLoopTurns();
    void askingForKeysCopiesNoFieldsInThatTurn();
    void aListOrderedFromRanksWaitsForKeysMadeOnWorkers();
    void latestSortRequestWins();
    void aClickOnTheFileColumnOrdersOnceItsKeysAreMade();
    void sortBeforeTheKeysEndIsHeardTakesThemIn();
    void keysMadeOnWorkersComeRanked();
    void aSortByTheRanksOrdersAsTheKeysDo_data();
    void aSortByTheRanksOrdersAsTheKeysDo();
    void ranksMadeInPartsAreTheOnesOfOneSort_data();
    void ranksMadeInPartsAreTheOnesOfOneSort();
    void everyThreadOfThePoolRanksAtOnce();
    void documentsNoLongerReachAModelThatWent();
};

void TestDocumentsModel::initTestCase()
{
    // Runs ahead of the other slots, so the record types are registered before the first document
    // is made.
    registerRecordTypes();
}

void TestDocumentsModel::columnsAndHeaders()
{
    Library library(0);
    DocumentsModel model(&library.store, nullptr);
    // Columns run from 0 to 86. The numbers are written out, so a column that is added or moved
    // shows up here, and 87 below is the first index past the end.
    QCOMPARE(model.columnCount(), 87);
    QCOMPARE(model.columnForField(Document::TitleField), 25);
    QCOMPARE(model.columnForField(Document::YearField), 86);
    // The end marker of the field list has no column; -1 is the answer for a field that is not
    // shown.
    QCOMPARE(model.columnForField(Document::LastField), -1);
    QCOMPARE(model.headerData(69, Qt::Horizontal).toString(), u"Published In"_s);
    QCOMPARE(model.headerData(1, Qt::Horizontal).toString(), u"Library"_s);
    QCOMPARE(
        model.headerData(86, Qt::Horizontal, Qt::TextAlignmentRole).toInt(), int(Qt::AlignRight));
    QVERIFY(!model.headerData(25, Qt::Vertical).isValid());
    QVERIFY(!model.headerData(87, Qt::Horizontal).isValid());
    // The field is passed as the section number: in this model a field's value and its column are
    // the same, and other tests use them interchangeably too.
    QCOMPARE(model.headerData(Document::ReadField, Qt::Horizontal, Qt::ToolTipRole).toString(),
        u"Read/Unread"_s);

    QSignalSpy headers(&model, &QAbstractItemModel::headerDataChanged);
    model.setCitationHeader(u"APA"_s);
    QCOMPARE(headers.size(), 1);
    // The signal carries the orientation, then the first and the last section. Both being 1 means
    // that just the citation column is told to draw its header again.
    QCOMPARE(headers.at(0).at(1).toInt(), 1);
    QCOMPARE(headers.at(0).at(2).toInt(), 1);
    QCOMPARE(model.headerData(1, Qt::Horizontal).toString(), u"APA"_s);
}

void TestDocumentsModel::cellData_data()
{
    // The function changes the document before it joins the group, so the model first meets it in
    // its prepared state.
    QTest::addColumn<Prepare>("prepare");
    QTest::addColumn<int>("field");
    QTest::addColumn<int>("role");
    QTest::addColumn<QVariant>("expected");

    const auto nothing = [](Document::Pointer) {};
    const auto favourite
        = [](Document::Pointer d) { d->setFieldValue(Document::FavouriteField, true); };
    // The display value is an empty string, whereas an invalid QVariant stands for no value at
    // all. The two are not equal, so rows of this table must expect the right one.
    QTest::newRow("year 0 shows nothing") << Prepare(nothing) << int(Document::YearField)
                                          << int(Qt::DisplayRole) << QVariant(QString());
    QTest::newRow("year 0 edits as 0")
        << Prepare(nothing) << int(Document::YearField) << int(Qt::EditRole) << QVariant(0);
    QTest::newRow("year 2001") << Prepare([](Document::Pointer d) { d->setYear(2001); })
                               << int(Document::YearField) << int(Qt::DisplayRole)
                               << QVariant(2001);
    QTest::newRow("year right-aligned")
        << Prepare(nothing) << int(Document::YearField) << int(Qt::TextAlignmentRole)
        << QVariant(int(Qt::AlignRight));
    QTest::newRow("title left alone") << Prepare(nothing) << int(Document::TitleField)
                                      << int(Qt::TextAlignmentRole) << QVariant();
    // The tool tip names what a click would do, not the present state: a favourite offers its
    // removal, and an unread document offers to be marked as read.
    QTest::newRow("favourite tool tip")
        << Prepare(favourite) << int(Document::FavouriteField) << int(Qt::ToolTipRole)
        << QVariant(u"Remove from favorites"_s);
    // The flag sorts as a number, 1 or 0, which gives an order independent of the translated tool
    // tip.
    QTest::newRow("favourite sorts as 1") << Prepare(favourite) << int(Document::FavouriteField)
                                          << int(DocumentsModel::SortRole) << QVariant(1);
    QTest::newRow("unread tool tip") << Prepare(nothing) << int(Document::ReadField)
                                     << int(Qt::ToolTipRole) << QVariant(u"Mark as read"_s);
    QTest::newRow("unread sorts as 0") << Prepare(nothing) << int(Document::ReadField)
                                       << int(DocumentsModel::SortRole) << QVariant(0);
    QTest::newRow("title sorts in lower case")
        << Prepare(nothing) << int(Document::TitleField) << int(DocumentsModel::SortRole)
        << QVariant(u"on growth and form"_s);
    // Qt breaks lines in a tool tip when its text is rich text; the surrounding font tag makes it
    // so.
    QTest::newRow("title tool tip wraps")
        << Prepare(nothing) << int(Document::TitleField) << int(Qt::ToolTipRole)
        << QVariant(u"<font>On Growth and Form</font>"_s);
    // Takes the title out of the field list instead of setting it empty, so the model meets a
    // document that has no such field.
    const auto untitled = [](Document::Pointer d) {
        Document::FieldList fields = d->fieldList();
        fields.removeIf([](const auto &field) { return field.first == Document::TitleField; });
        d->setFieldList(std::move(fields));
    };
    QTest::newRow("no title shows the placeholder")
        << Prepare(untitled) << int(Document::TitleField) << int(Qt::DisplayRole)
        << QVariant(u"No Title"_s);
    // The placeholder must not reach the editor, where it could be saved as a real title.
    QTest::newRow("no title edits as empty") << Prepare(untitled) << int(Document::TitleField)
                                             << int(Qt::EditRole) << QVariant(QString());
    QTest::newRow("no title sorts as the placeholder")
        << Prepare(untitled) << int(Document::TitleField) << int(DocumentsModel::SortRole)
        << QVariant(u"no title"_s);
    // The keywords are set as b, a and shown as a, b: the cell lists them in sorted order.
    QTest::newRow("keywords joined") << Prepare([](Document::Pointer d) {
        d->setKeywords({ u"b"_s, u"a"_s });
    }) << int(Document::KeywordsField)
                                     << int(Qt::DisplayRole) << QVariant(u"a; b"_s);
    // The remote file has no local name but keeps its place, so the text ends in a separator:
    // "paper.pdf" and then "; " with nothing after it.
    QTest::newRow("file names, an empty one for a remote file") << Prepare([](Document::Pointer d) {
        d->setFiles({ DocumentFile(u"h1"_s, QUrl::fromLocalFile(u"/tmp/x/paper.pdf"_s), QUrl()),
            DocumentFile(u"h2"_s, QUrl(), QUrl(u"https://example.org/f"_s)) });
    }) << int(Document::FilesField) << int(Qt::DisplayRole) << QVariant(u"paper.pdf; "_s);
    // The last part of a name goes first and the others follow in their order: Marie, Salomea,
    // Curie becomes "Curie, Marie Salomea". A single part stands alone without a comma, and the
    // person with no parts adds no separator.
    QTest::newRow("authors tool tip: last name first, nameless skipped")
        << Prepare([](Document::Pointer d) {
               d->setAuthors({ { u"Marie"_s, u"Salomea"_s, u"Curie"_s }, {}, { u"Plato"_s } });
           })
        << int(Document::AuthorsField) << int(Qt::ToolTipRole)
        << QVariant(u"<font>Curie, Marie Salomea; Plato</font>"_s);
    QTest::newRow("authors display hint single line")
        << Prepare(nothing) << int(Document::AuthorsField) << 721864852 << QVariant(1);
    QTest::newRow("citation column empty")
        << Prepare(nothing) << int(Document::CitationField) << int(Qt::DisplayRole) << QVariant();
    // The role answers with the field itself, so code above the model can tell what a column holds
    // without counting columns.
    QTest::newRow("field role") << Prepare(nothing) << int(Document::VolumeField)
                                << int(DocumentsModel::FieldRole)
                                << QVariant::fromValue(Document::VolumeField);
}

void TestDocumentsModel::cellData()
{
    QFETCH(Prepare, prepare);
    QFETCH(int, field);
    QFETCH(int, role);
    QFETCH(QVariant, expected);

    // Starts empty so that the prepared document is the one row, at index 0, whatever order a
    // group keeps.
    Library library(0);
    const Document::Pointer document = makeDocument(u"On Growth and Form"_s);
    prepare(document);
    library.group.addDocument(document);
    DocumentsModel model(&library.store, nullptr);
    QCOMPARE(model.rowCount(), 1);

    const QVariant value = model.data(model.index(0, field), role);
    // An expected QVariant() matches nothing but an invalid value, so a role that should stay
    // silent fails here if it answers with an empty string.
    QCOMPARE(value, expected);
}

// Display and tool tip are markup for the rich-text delegate and the tool tip: the text of a
// title or a publication shows as written, tag-like words included, and only its emphasis
// tags format it.
void TestDocumentsModel::textShownAsWritten_data()
{
    // The rows give the text as stored, the text a reader should see once the markup is parsed,
    // and whether some part of it is italic.
    QTest::addColumn<int>("field");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<bool>("italic");
    QTest::newRow("tag-like word in the title") << int(Document::TitleField)
                                                << u"Parsing <tag> & friends"_s
                                                << u"Parsing <tag> & friends"_s << false;
    QTest::newRow("element name in the title")
        << int(Document::TitleField) << u"Styling the <p> and <div> elements"_s
        << u"Styling the <p> and <div> elements"_s << false;
    // Two uses of "<" in one title: the i tags vanish from the shown text and leave their effect,
    // while the comparison stays readable.
    QTest::newRow("emphasis and a comparison")
        << int(Document::TitleField) << u"<i>in vivo</i> (p<0.05)"_s << u"in vivo (p<0.05)"_s
        << true;
    QTest::newRow("tag-like word in the publication")
        << int(Document::PublicationField) << u"Notes on <XML>"_s << u"Notes on <XML>"_s
        << false;
}

void TestDocumentsModel::otherTextShownAsWritten_data()
{
    QTest::addColumn<int>("field");
    QTest::addColumn<QString>("stored");
    QTest::newRow("publisher") << int(Document::PublisherField) << u"Wiley <UK> & Sons"_s;
    QTest::newRow("abstract") << int(Document::AbstractField) << u"Yield rose (p<0.05, n>30)"_s;
    QTest::newRow("short title") << int(Document::ShortTitleField) << u"The <body> of work"_s;
    QTest::newRow("citation key") << int(Document::CitationKeyField) << u"a<b2020"_s;
}

// Every column is painted as rich text: a "<" in any other text shows as written too, while
// the editor and the sort take the text itself.
void TestDocumentsModel::otherTextShownAsWritten()
{
    QFETCH(int, field);
    QFETCH(QString, stored);
    Library library(0);
    const Document::Pointer document = makeDocument(u"A title"_s);
    document->setFieldValue(Document::Field(field), stored);
    library.group.addDocument(document);
    DocumentsModel model(&library.store, nullptr);
    const QModelIndex index = model.index(0, field);
    // Parses the cell as markup and takes the plain text back out. The round trip gives the stored
    // text only if the model escaped it: left as it is, "<UK>" would be read as a tag and dropped.
    QCOMPARE(FormattedText::fromHtml(index.data(Qt::DisplayRole).toString()).text(), stored);
    QCOMPARE(index.data(Qt::EditRole).toString(), stored);
    QCOMPARE(index.data(DocumentsModel::SortRole).toString(), stored.toLower());

    // A note is markup of its own and is shown as such.
    document->setFieldValue(Document::NoteField, u"<p>Read <b>first</b></p>"_s);
    // The opposite case: the p and b tags must not be escaped, so they are gone from the parsed
    // text.
    QCOMPARE(FormattedText::fromHtml(model.index(0, Document::NoteField).data().toString()).text(),
        u"Read first"_s);
}

void TestDocumentsModel::textShownAsWritten()
{
    QFETCH(int, field);
    QFETCH(QString, stored);
    QFETCH(QString, shown);
    QFETCH(bool, italic);

    Library library(0);
    // The title is set to the text under test as well, so in the publication row both fields hold
    // it; the column chosen by the row is the one that is read.
    const Document::Pointer document = makeDocument(stored);
    document->setFieldValue(Document::Field(field), stored);
    library.group.addDocument(document);
    DocumentsModel model(&library.store, nullptr);
    const QModelIndex index = model.index(0, field);

    const FormattedText text = FormattedText::fromHtml(index.data(Qt::DisplayRole).toString());
    QCOMPARE(text.text(), shown);
    // The parsed text alone would not show whether the emphasis survived, so the format ranges are
    // searched for an italic one.
    const QList<QTextLayout::FormatRange> ranges = text.formatRanges();
    const bool anyItalic = std::any_of(ranges.cbegin(), ranges.cend(),
        [](const QTextLayout::FormatRange &range) { return range.format.fontItalic(); });
    QCOMPARE(anyItalic, italic);
    // The tool tip is read with Qt's own HTML reader, the kind of reading a rich-text tool tip
    // gets. The display text above goes through FormattedText instead.
    QTextDocument toolTip;
    toolTip.setHtml(index.data(Qt::ToolTipRole).toString());
    QCOMPARE(toolTip.toPlainText(), shown);
    QCOMPARE(index.data(Qt::EditRole).toString(), stored);
}

// A "<" in a name, tag or keyword is no markup either: the cell and the tool tip show it, and
// the editor and the sort still take the text itself.
void TestDocumentsModel::namesTagsAndKeywordsShownAsWritten()
{
    Library library(0);
    const Document::Pointer document = makeDocument(u"A title"_s);
    // The bracketed part belongs to the family name, so it is moved to the front with it: "Doe
    // <ed.>, Jane".
    document->setAuthors({ { u"Jane"_s, u"Doe <ed.>"_s } });
    document->setTags({ u"<todo>"_s, u"a&b"_s });
    document->setKeywords({ u"p<0.05"_s });
    library.group.addDocument(document);
    DocumentsModel model(&library.store, nullptr);

    // Gives what a reader sees in the one row: the display markup of the column, parsed and
    // reduced to plain text.
    const auto shown = [&](Document::Field field) {
        return FormattedText::fromHtml(model.index(0, field).data(Qt::DisplayRole).toString())
            .text();
    };
    QCOMPARE(shown(Document::AuthorsField), u"Doe <ed.>, Jane"_s);
    QCOMPARE(shown(Document::TagsField), u"<todo>; a&b"_s);
    QCOMPARE(shown(Document::KeywordsField), u"p<0.05"_s);
    // The editor gets the joined text unescaped. Escaped text here would be stored with its
    // entities when the edit is saved.
    QCOMPARE(model.index(0, Document::TagsField).data(Qt::EditRole).toString(), u"<todo>; a&b"_s);

    QTextDocument toolTip;
    toolTip.setHtml(model.index(0, Document::AuthorsField).data(Qt::ToolTipRole).toString());
    QVERIFY2(toolTip.toPlainText().contains(u"Doe <ed.>"_s), qPrintable(toolTip.toPlainText()));
}

void TestDocumentsModel::peopleColumnsShowTheirNames_data()
{
    QTest::addColumn<Document::Field>("field");
    QTest::newRow("editors") << Document::EditorsField;
    QTest::newRow("translators") << Document::TranslatorsField;
    QTest::newRow("cast") << Document::CastField;
    QTest::newRow("producers") << Document::ProducersField;
}

// The people of a column other than the authors read as the authors' column reads them, and
// sort by the same line.
void TestDocumentsModel::peopleColumnsShowTheirNames()
{
    QFETCH(Document::Field, field);
    Library library(0);
    // Each person is a list of name parts with the family name last. Brackets in the first name
    // check the escaping in these columns too.
    const QList<QStringList> people { { u"Anne"_s, u"Zed <ed.>"_s }, { u"Bo"_s, u"Young"_s } };
    const Document::Pointer first = makeDocument(u"First"_s);
    first->setFieldValue(field, QVariant::fromValue(people));
    const Document::Pointer second = makeDocument(u"Second"_s);
    second->setFieldValue(field, QVariant::fromValue(QList<QStringList> { { u"Al"_s, u"Abe"_s } }));
    library.group.addDocuments({ first, second });
    DocumentsModel model(&library.store, nullptr);
    const int column = model.columnForField(field);
    // The row is looked up through the document because the group decides the order of its rows;
    // -1 would mean that the document is not in the table.
    const int row = model.rowOfDocument(first.data());
    QVERIFY(column >= 0 && row >= 0);

    const QModelIndex index = model.index(row, column);
    QCOMPARE(FormattedText::fromHtml(index.data(Qt::DisplayRole).toString()).text(),
        u"Zed <ed.>, Anne; Young, Bo"_s);
    // The editor receives the structured list, not the joined line, so names can be changed part
    // by part without being parsed again.
    QCOMPARE(index.data(Qt::EditRole).value<QList<QStringList>>(), people);
    const QVariant firstKey = index.data(DocumentsModel::SortRole);
    const QVariant secondKey
        = model.index(model.rowOfDocument(second.data()), column).data(DocumentsModel::SortRole);
    // The key has to be a plain string. The line for Abe is then less than the one for Zed,
    // although the document with Zed was created first.
    QCOMPARE(firstKey.typeId(), int(QMetaType::QString));
    QVERIFY(secondKey.toString() < firstKey.toString());
}

void TestDocumentsModel::rowsFollowTheGroupsAndTheStore()
{
    Library library(2);
    DocumentsModel model(&library.store, nullptr);
    // Checks the model's rows and indexes against its signals as they come, and reports a broken
    // promise as a test failure.
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    QCOMPARE(model.rowCount(), 2);

    const Document::Pointer added = makeDocument(u"added"_s);
    library.group.addDocument(added);
    // A document that joins later is appended, so it stands in row 2, which the checks below use
    // as a fixed number.
    QCOMPARE(model.rowCount(), 3);
    QCOMPARE(DocumentsModel::document(model.index(2, 0)), added);
    QCOMPARE(model.documentFromUuid(added->uuid()), added);

    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    added->setFieldValue(Document::TitleField, u"renamed"_s);
    QVERIFY(!changed.isEmpty());
    // The first report names the cell of the changed field itself; reports for other columns may
    // follow.
    QCOMPARE(changed.at(0).at(0).value<QModelIndex>(), model.index(2, Document::TitleField));

    // Without authors the author line shows the editors, so their change reaches that column.
    changed.clear();
    added->setFieldValue(Document::EditorsField,
        QVariant::fromValue(QList<QStringList> { { u"Ada"_s, u"Lovelace"_s } }));
    // One change can send several reports, so the list is searched and no position or count is
    // assumed.
    QVERIFY(std::any_of(changed.cbegin(), changed.cend(), [&](const QList<QVariant> &signal) {
        return signal.at(0).value<QModelIndex>() == model.index(2, Document::AuthorsField);
    }));
    QVERIFY(model.data(model.index(2, Document::AuthorsField), DocumentsModel::SortRole)
                .toString()
                .contains(u"lovelace"_s, Qt::CaseInsensitive));

    // The columns drawn from another field follow it: the attachment icon its files, the
    // short date its date added.
    const auto reports = [&](Document::Field column) {
        // Looks through the collected reports for one that starts at row 2 of the given column. It
        // reads the spy at the moment of the call, so the spy is cleared before each change.
        return std::any_of(changed.cbegin(), changed.cend(), [&](const QList<QVariant> &signal) {
            return signal.at(0).value<QModelIndex>() == model.index(2, column);
        });
    };
    // A proxy sorted by the icon column asks for the key while the change is still being reported.
    // That is the moment at which a key kept from the old files would be handed out.
    QSortFilterProxyModel sorted;
    sorted.setSourceModel(&model);
    sorted.setSortRole(DocumentsModel::SortRole);
    sorted.setDynamicSortFilter(true);
    sorted.sort(Document::AttachmentIconField);
    const QModelIndex icon = model.index(2, Document::AttachmentIconField);
    // With no files the key is U+FFFE, which sorts after ordinary text.
    QCOMPARE(icon.data(DocumentsModel::SortRole).toString(), QString(QChar(0xFFFE)));
    changed.clear();
    added->setFiles({ DocumentFile(u"h"_s, QUrl(), QUrl(u"https://example.org/f"_s)) });
    QVERIFY(reports(Document::AttachmentIconField));
    // The key the sorting proxy asked for as it heard of the change is that of the new files.
    QCOMPARE(icon.data(DocumentsModel::SortRole).toString(),
        DocumentIconProvider::standardIconMimeType(DocumentIconProvider::FileDownloadable));
    changed.clear();
    added->setFieldValue(Document::AddedField, QDateTime(QDate(2001, 2, 3), QTime(4, 5)));
    // The changed field is the full date; the short date is a column of its own and needs its own
    // report to be drawn again.
    QVERIFY(reports(Document::AddedFieldShort));

    library.group.removeDocument(library.documents.at(0));
    QCOMPARE(model.rowCount(), 2);
    QVERIFY(!model.documentFromUuid(library.documents.at(0)->uuid()));
    // The rows that are left keep their order, and the added document moves from row 2 to row 1.
    QCOMPARE(library.rows(model), (DocumentList { library.documents.at(1), added }));

    // Another group joins the store with its documents, and leaves with them.
    Group shared(u"Shared"_s, nullptr, nullptr);
    const Document::Pointer sharedDocument = makeDocument(u"shared"_s);
    shared.addDocument(sharedDocument);
    // The store lists both groups first and the signal follows, so a model that asks the store
    // while handling it finds the new group there.
    library.store.setGroups({ &library.group, &shared });
    Q_EMIT library.store.groupsAdded({ &shared });
    QCOMPARE(model.rowCount(), 3);
    QCOMPARE(model.documentFromUuid(sharedDocument->uuid()), sharedDocument);
    // The group joined after the model was made, and its later documents must arrive as well: its
    // signals are followed, not just its content at the time.
    shared.addDocument(makeDocument(u"later"_s));
    QCOMPARE(model.rowCount(), 4);

    Q_EMIT library.store.groupsRemoved({ &shared });
    QCOMPARE(model.rowCount(), 2);
    // The count stays at 2, so a group that has left is no longer listened to.
    shared.addDocument(makeDocument(u"after leaving"_s));
    QCOMPARE(model.rowCount(), 2);
}

void TestDocumentsModel::announcingAKnownDocumentAgainKeepsOneRow()
{
    Library library(2);
    DocumentsModel model(&library.store, nullptr);
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    const Document::Pointer known = library.documents.at(1);
    const Document::Pointer fresh = makeDocument(u"fresh"_s);

    // The known document is taken out of the group's accepted ones and put back without the model
    // losing its row, so the signal below announces a document that is already in the table.
    library.group.stopAccepting({ known });
    library.group.accept({ known });
    // Two kinds of repeat in one signal: a document that already has a row, and a new one named
    // twice. Two rows plus one new gives 3.
    Q_EMIT library.group.documentsLoaded({ known, fresh, fresh });
    QCOMPARE(model.rowCount(), 3);
    QCOMPARE(library.rows(model).count(known), 1);
    QCOMPARE(library.rows(model).count(fresh), 1);
}

void TestDocumentsModel::removalIsReportedPerRunOfRows()
{
    Library library(0);
    DocumentsModel model(&library.store, nullptr);
    const DocumentList documents = titledDocuments(9);
    // One signal keeps the row order equal to the list order.
    Q_EMIT library.group.documentsAdded(documents);
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);

    QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);
    // The rows are named out of order and with a stranger among them. Sorted they are 1, 2, 3 and
    // 7, which makes two runs, and the unknown document is passed over.
    Q_EMIT library.group.documentsRemoved({ documents.at(7), documents.at(2), documents.at(1),
        documents.at(3), makeDocument(u"never a row"_s) });
    QCOMPARE(removed.size(), 2);
    QCOMPARE(removed.at(0).at(1).toInt(), 1);
    QCOMPARE(removed.at(0).at(2).toInt(), 3);
    // Row 7 is reported as row 4: the run from 1 to 3 has already gone, and 7 - 3 = 4. Signals
    // must give the numbers that hold when they are sent.
    QCOMPARE(removed.at(1).at(1).toInt(), 4);
    QCOMPARE(removed.at(1).at(2).toInt(), 4);
    QCOMPARE(library.rows(model),
        (DocumentList {
            documents.at(0), documents.at(4), documents.at(5), documents.at(6), documents.at(8) }));
    QVERIFY(!model.documentFromUuid(documents.at(7)->uuid()));
    // The last document moved from row 8 to row 4, and the look-up by UUID has to follow it.
    QCOMPARE(model.documentFromUuid(documents.at(8)->uuid()), documents.at(8));
}

void TestDocumentsModel::manyScatteredRowsGoInOneLayoutChange()
{
    // As the Trash emptied: every second row of a long list. The rest keep their order, the
    // sorted list above its order, its selection and current row, without a run of signals.
    Library library(0);
    DocumentsModel model(&library.store, nullptr);
    const int title = model.columnForField(Document::TitleField);
    // Half of these rows go, 3000 in all, and no two of them are neighbours. Reported per run,
    // that would be 3000 removals.
    constexpr int Count = 6000;
    const DocumentList documents = largeLibraryDocuments(Count);
    Q_EMIT library.group.documentsAdded(documents);
    QSignalSpy ready(&model, &DocumentsModel::sortKeysReady);
    model.prepareSortKeys(title);
    // The ranks come with the end of the key making, so the test waits for it before it relies on
    // them.
    QVERIFY(ready.wait());
    QVERIFY(model.sortKeyRanks(title));
    SearchFilter proxy;
    proxy.setSourceModel(&model);
    proxy.setSortRole(DocumentsModel::SortRole);
    proxy.sort(title, Qt::DescendingOrder);
    QAbstractItemModelTester modelTester(
        &model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    QAbstractItemModelTester proxyTester(
        &proxy, QAbstractItemModelTester::FailureReportingMode::QtTest);
    QItemSelectionModel selection(&proxy);
    // Goes from a document to its source row and from there to the row in the sorted list. It has
    // to be asked anew after each change of order.
    const auto proxyRowOf = [&](const Document::Pointer &document) {
        return proxy.mapFromSource(model.index(model.rowOfDocument(document.data()), 0)).row();
    };
    DocumentList removed;
    DocumentList kept;
    // Odd documents go and even ones stay, so kept.at(10) is document 20 and removed.at(20) is
    // document 41.
    for (int i = 0; i < Count; ++i)
        (i % 2 == 1 ? removed : kept).append(documents.at(i));
    // Selected: two kept documents and one that goes; the current one is kept.
    for (const Document::Pointer &document : { kept.at(10), removed.at(20), kept.at(2000) })
        selection.select(proxy.index(proxyRowOf(document), 0),
            QItemSelectionModel::Select | QItemSelectionModel::Rows);
    // NoUpdate moves the current cell and leaves the selected rows alone, so the selection still
    // has its three rows when the removal comes.
    selection.setCurrentIndex(
        proxy.index(proxyRowOf(kept.at(2000)), title), QItemSelectionModel::NoUpdate);

    QSignalSpy removedRows(&model, &QAbstractItemModel::rowsRemoved);
    QSignalSpy layoutChanged(&model, &QAbstractItemModel::layoutChanged);
    QSignalSpy proxyRemovedRows(&proxy, &QAbstractItemModel::rowsRemoved);
    Q_EMIT library.group.documentsRemoved(removed);
    // Neither the model nor the proxy may fall back on removal signals; views above would then
    // handle the rows run by run.
    QCOMPARE(removedRows.size(), 0);
    QCOMPARE(proxyRemovedRows.size(), 0);
    QCOMPARE(layoutChanged.size(), 1);
    QCOMPARE(library.rows(model), kept);
    QVERIFY(!model.documentFromUuid(removed.at(0)->uuid()));
    // The last kept document has moved up by thousands of rows, so this fails if the look-up still
    // holds old row numbers.
    QCOMPARE(model.documentFromUuid(kept.last()->uuid()), kept.last());
    // The ranks made for the whole list still order what is left.
    QVERIFY(model.sortKeyRanks(title));
    QCOMPARE(proxy.rowCount(), Count / 2);
    const auto shownTitles = [&] {
        QStringList shown;
        for (int row = 0; row < proxy.rowCount(); ++row)
            shown.append(proxy.index(row, title).data(DocumentsModel::SortRole).toString());
        return shown;
    };
    QStringList expected;
    for (const Document::Pointer &document : kept)
        expected.append(model.index(model.rowOfDocument(document.data()), title)
                            .data(DocumentsModel::SortRole)
                            .toString());
    // The expected order comes from comparing the keys themselves, independent of the ranks. The
    // titles are all different, so there are no ties, and the reversed list serves as the
    // ascending order below.
    std::sort(expected.begin(), expected.end(),
        [](const QString &a, const QString &b) { return a.localeAwareCompare(b) > 0; });
    QCOMPARE(shownTitles(), expected);
    proxy.sort(title, Qt::AscendingOrder);
    std::reverse(expected.begin(), expected.end());
    QCOMPARE(shownTitles(), expected);

    DocumentList selected;
    for (const QModelIndex &index : selection.selectedRows())
        selected.append(DocumentsModel::document(index));
    // The order of the selected rows is not what is tested, so both lists are sorted by pointer
    // before they are compared.
    std::sort(selected.begin(), selected.end());
    DocumentList expectedSelected { kept.at(10), kept.at(2000) };
    std::sort(expectedSelected.begin(), expectedSelected.end());
    // The selected document that went has dropped out, and no other row has slid into its place in
    // the selection.
    QCOMPARE(selected, expectedSelected);
    QCOMPARE(DocumentsModel::document(selection.currentIndex()), kept.at(2000));
    QCOMPARE(selection.currentIndex().column(), title);

    // The documents that went are no longer watched.
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    removed.at(5)->setFieldValue(Document::TitleField, u"gone"_s);
    // A report for a document without a row would show that the model still observes it.
    QCOMPARE(changed.size(), 0);
    kept.at(5)->setFieldValue(Document::TitleField, u"here"_s);
    QCOMPARE(changed.size(), 1);
}

void TestDocumentsModel::documentsOfMarkedRows()
{
    Library library(0);
    DocumentsModel model(&library.store, nullptr);
    const DocumentList documents = titledDocuments(4);
    Q_EMIT library.group.documentsAdded(documents);
    // The position of a mark is the row number, and the documents come back in row order.
    QCOMPARE(model.documentsOfRows({ false, true, false, true }),
        (DocumentList { documents.at(1), documents.at(3) }));
    // Rows past the marks are not marked; marks past the rows name nothing.
    QCOMPARE(
        model.documentsOfRows({ true, true }), (DocumentList { documents.at(0), documents.at(1) }));
    QCOMPARE(model.documentsOfRows({ false, false, true, false, true }),
        DocumentList { documents.at(2) });
    // Five marks for four rows: the last one is ignored and the result is the whole table.
    QCOMPARE(model.documentsOfRows(std::vector<bool>(5, true)), documents);
    QVERIFY(model.documentsOfRows({}).isEmpty());
}

void TestDocumentsModel::editing_data()
{
    QTest::addColumn<int>("field");
    QTest::addColumn<int>("role");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<QVariant>("stored");
    QTest::addColumn<bool>("readOnlyGroup");

    QTest::newRow("title") << int(Document::TitleField) << int(Qt::EditRole) << QVariant(u"New"_s)
                           << true << QVariant(u"New"_s) << false;
    // The editor delivers text, and the field ends up holding the number 1999, not the string.
    QTest::newRow("year") << int(Document::YearField) << int(Qt::EditRole) << QVariant(u"1999"_s)
                          << true << QVariant(1999) << false;
    QTest::newRow("display role refused")
        << int(Document::TitleField) << int(Qt::DisplayRole) << QVariant(u"New"_s) << false
        << QVariant(u"Old"_s) << false;
    // The expected stored value is invalid: the field is absent before the attempt and must be
    // absent after it.
    QTest::newRow("note not editable") << int(Document::NoteField) << int(Qt::EditRole)
                                       << QVariant(u"text"_s) << false << QVariant() << false;
    // Two spaces count as no title. The old title stays, so a document cannot lose its name by an
    // edit in the table.
    QTest::newRow("blank title refused")
        << int(Document::TitleField) << int(Qt::EditRole) << QVariant(u"  "_s) << false
        << QVariant(u"Old"_s) << false;
    QTest::newRow("title of a read-only group")
        << int(Document::TitleField) << int(Qt::EditRole) << QVariant(u"New"_s) << false
        << QVariant(u"Old"_s) << true;
    QTest::newRow("year of a read-only group")
        << int(Document::YearField) << int(Qt::EditRole) << QVariant(u"1999"_s) << false
        << QVariant() << true;
}

void TestDocumentsModel::editing()
{
    QFETCH(int, field);
    QFETCH(int, role);
    QFETCH(QVariant, value);
    QFETCH(bool, accepted);
    QFETCH(QVariant, stored);
    QFETCH(bool, readOnlyGroup);

    Library library(0);
    const Document::Pointer document = makeDocument(u"Old"_s);
    library.group.addDocument(document);
    if (readOnlyGroup)
        library.group.setPermissions(Group::ReadOnly);
    DocumentsModel model(&library.store, nullptr);
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    const auto column = Document::Field(field);

    // The return value tells the view whether the edit was taken; the checks after it make sure
    // that the document and the signals agree with that answer.
    QCOMPARE(model.setData(model.index(0, column), value, role), accepted);
    QCOMPARE(document->fields().value(column), stored);
    // An accepted edit stamps the document as modified. A refused one must leave no stamp, or the
    // document would look changed when nothing was.
    QCOMPARE(document->fields().contains(Document::ModifiedField), accepted);
    const QModelIndex cell = model.index(0, column);
    // An accepted edit may report other cells as well, such as the one with the modification date,
    // so the cell is looked for among the reports.
    const bool cellReported = std::any_of(changed.cbegin(), changed.cend(),
        [&](const QList<QVariant> &signal) { return signal.at(0).value<QModelIndex>() == cell; });
    QCOMPARE(cellReported, accepted);
    // The flag depends on the group and the column, not on the role or value just tried. The row
    // with the refused display role therefore still expects an editable title cell.
    QCOMPARE(bool(model.flags(cell) & Qt::ItemIsEditable),
        !readOnlyGroup && (column == Document::TitleField || column == Document::YearField));
}

void TestDocumentsModel::bulkChangeReportsTheChangedRuns_data()
{
    // A change is (row, field); a report is the rectangle from (column, top) to (column, bottom).
    QTest::addColumn<QList<QPoint>>("changes");
    QTest::addColumn<QList<QRect>>("reports");
    QTest::addColumn<ReportCost>("cost");
    // The row is in x and the field in y. The rectangles of the reports are the other way round,
    // with the column in x and the row in y.
    const auto change = [](int row, Document::Field field) { return QPoint(row, int(field)); };
    const auto report = [](int top, int bottom, Document::Field left, Document::Field right) {
        return QRect(QPoint(int(left), top), QPoint(int(right), bottom));
    };
    QTest::newRow("nothing") << QList<QPoint>() << QList<QRect>() << ReportCost::None;
    // The changes come in the order 150, 0, 299 and are reported from the top row down.
    QTest::newRow("rows far apart each alone")
        << QList<QPoint> { change(150, Document::TitleField), change(0, Document::TitleField),
               change(299, Document::TitleField) }
        << QList<QRect> { report(0, 0, Document::TitleField, Document::TitleField),
               report(150, 150, Document::TitleField, Document::TitleField),
               report(299, 299, Document::TitleField, Document::TitleField) }
        << ReportCost::None;
    // Row 12 is named twice and counts once. The gap from 12 to 40 is small enough to be covered,
    // so one range from 10 to 40 stands for three changed rows.
    QTest::newRow("close rows together")
        << QList<QPoint> { change(40, Document::TitleField), change(10, Document::TitleField),
               change(12, Document::TitleField), change(12, Document::TitleField) }
        << QList<QRect> { report(10, 40, Document::TitleField, Document::TitleField) }
        << ReportCost::None;
    // TagsField lies just left of TitleField, so both fit in one rectangle. The order in which the
    // fields of a row change makes no difference.
    QTest::newRow("adjacent columns of the same rows together")
        << QList<QPoint> { change(5, Document::TitleField), change(5, Document::TagsField),
               change(200, Document::TagsField), change(200, Document::TitleField) }
        << QList<QRect> { report(5, 5, Document::TagsField, Document::TitleField),
               report(200, 200, Document::TagsField, Document::TitleField) }
        << ReportCost::None;
    // A range over both would name every column between them, the sort column perhaps.
    QTest::newRow("columns apart each alone")
        << QList<QPoint> { change(5, Document::TitleField), change(5, Document::ReadField) }
        << QList<QRect> { report(5, 5, Document::ReadField, Document::ReadField),
               report(5, 5, Document::TitleField, Document::TitleField) }
        << ReportCost::None;
    // Past 50 ms of the reports' work, the rest of a column's runs go in one range: each row
    // leaving a list costs a pass over it. Time the thread spent waiting for the processor is
    // no such work, and one range over rows far apart costs every list above a check of each
    // row between them.
    const QList<QPoint> scattered { change(0, Document::TitleField),
        change(100, Document::TitleField), change(200, Document::TitleField),
        change(299, Document::TitleField) };
    // Each report sleeps for 30 ms, so four of them take far more than 50 ms by the clock but
    // hardly any processor time, and the runs stay apart.
    QTest::newRow("reports waiting for the processor each alone")
        << scattered
        << QList<QRect> { report(0, 0, Document::TitleField, Document::TitleField),
               report(100, 100, Document::TitleField, Document::TitleField),
               report(200, 200, Document::TitleField, Document::TitleField),
               report(299, 299, Document::TitleField, Document::TitleField) }
        << ReportCost::Waiting;
    // After two reports 60 ms of work are spent. The runs still open, 200 and 299, then go out as
    // one range from 200 to 299.
    QTest::newRow("costly reports, the rest in one range")
        << scattered
        << QList<QRect> { report(0, 0, Document::TitleField, Document::TitleField),
               report(100, 100, Document::TitleField, Document::TitleField),
               report(200, 299, Document::TitleField, Document::TitleField) }
        << ReportCost::Working;
}

// A bulk change reports each column's changed rows once, at its end, without naming the
// unchanged rows between rows far apart: every proxy above checks each row a report names.
void TestDocumentsModel::bulkChangeReportsTheChangedRuns()
{
    QFETCH(QList<QPoint>, changes);
    QFETCH(QList<QRect>, reports);
    QFETCH(ReportCost, cost);
    Library library(300);
    DocumentsModel model(&library.store, nullptr);
    // Taken in row order, so the x of a change is an index into this list as well as a row of the
    // model.
    const DocumentList rows = library.rows(model);
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    // The lambda holds the cost by reference, so setting it to None further down ends the delay.
    // The variable is declared before the model and outlives the connection to it.
    connect(&model, &QAbstractItemModel::dataChanged, this, [&cost] { pay(cost); });

    model.startBulkChange();
    // Bulk changes nest: two starts need two ends. The first end below must report nothing and the
    // second one everything.
    model.startBulkChange();
    for (const QPoint &cell : std::as_const(changes)) {
        const Document::Pointer &document = rows.at(cell.x());
        switch (Document::Field(cell.y())) {
        case Document::TagsField:
            // Tags are a list and are extended by one, the read mark is a flag, and other fields
            // take a text. Each branch writes a value of the field's own type that differs from
            // the present one.
            document->setTags(document->tags() + QStringList { u"t"_s });
            break;
        case Document::ReadField:
            document->setFieldValue(Document::ReadField, true);
            break;
        default:
            document->setFieldValue(Document::Field(cell.y()), u"changed"_s);
            break;
        }
    }
    model.endBulkChange();
    QCOMPARE(changed.size(), 0);
    model.endBulkChange();
    QList<QRect> reported;
    for (const QList<QVariant> &signal : std::as_const(changed)) {
        const QModelIndex topLeft = signal.at(0).value<QModelIndex>();
        const QModelIndex bottomRight = signal.at(1).value<QModelIndex>();
        reported.append(QRect(QPoint(topLeft.column(), topLeft.row()),
            QPoint(bottomRight.column(), bottomRight.row())));
    }
    // Compares the order of the reports too, not just which ranges were sent.
    QCOMPARE(reported, reports);

    // Outside a bulk change each cell is reported as it changes.
    cost = ReportCost::None;
    changed.clear();
    // One change, one report: the nesting count is back at zero and nothing is held back any more.
    rows.at(7)->setYear(2001);
    QCOMPARE(changed.size(), 1);
    QCOMPARE(changed.at(0).at(0).value<QModelIndex>(), model.index(7, Document::YearField));
}

void TestDocumentsModel::bulkChangeSurvivesRemovedRows()
{
    Library library(4);
    DocumentsModel model(&library.store, nullptr);
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    const DocumentList rows = library.rows(model);
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);

    model.startBulkChange();
    rows.at(3)->setFieldValue(Document::TitleField, u"t"_s);
    // The changed row itself goes while its report is still pending. Rows 0 and 1 are left, so a
    // report that kept the old number would name row 3 of a table with two rows.
    library.group.removeDocuments({ rows.at(2), rows.at(3) });
    model.endBulkChange();
    for (const QList<QVariant> &signal : std::as_const(changed)) {
        QVERIFY(signal.at(0).value<QModelIndex>().isValid());
        // The bottom cell is the one that would stick out past the end if a range were not cut to
        // the present rows.
        QVERIFY(signal.at(1).value<QModelIndex>().row() < model.rowCount());
    }

    // A changed row that moves up as rows above it go is reported where it stands at the end.
    Library shifted(6);
    DocumentsModel shiftedModel(&shifted.store, nullptr);
    const DocumentList before = shifted.rows(shiftedModel);
    QSignalSpy reported(&shiftedModel, &QAbstractItemModel::dataChanged);
    shiftedModel.startBulkChange();
    before.at(4)->setFieldValue(Document::TitleField, u"t"_s);
    // Two rows above the changed one go, so it moves from row 4 to row 2.
    shifted.group.removeDocuments({ before.at(0), before.at(2) });
    shiftedModel.endBulkChange();
    QCOMPARE(reported.size(), 1);
    const QModelIndex cell = reported.at(0).at(0).value<QModelIndex>();
    QCOMPARE(cell, reported.at(0).at(1).value<QModelIndex>());
    // The check goes by the document in the reported cell, which ties the report to the row that
    // changed and not to a number.
    QCOMPARE(DocumentsModel::document(cell), before.at(4));
    QCOMPARE(cell.column(), int(Document::TitleField));
}

void TestDocumentsModel::bulkChangeNamesTheChangedRowsOfEachRange()
{
    // Rows a few apart are reported in one range; the lists above can still look at just the
    // rows that changed.
    Library library(0);
    DocumentsModel model(&library.store, nullptr);
    const DocumentList documents = titledDocuments(12);
    Q_EMIT library.group.documentsAdded(documents);
    std::vector<std::vector<int>> named;
    QList<std::pair<int, int>> ranges;
    connect(&model, &QAbstractItemModel::dataChanged, this,
        [&](const QModelIndex &topLeft, const QModelIndex &bottomRight) {
            ranges.append({ topLeft.row(), bottomRight.row() });
            // The list of rows is there during the signal and gone after it, so it is copied at
            // once. A report without such a list is recorded as a single -1.
            const std::vector<int> *rows = model.rowsChangedInReport();
            named.push_back(rows ? *rows : std::vector<int> { -1 });
        });
    model.startBulkChange();
    // Changed as 9, 1, 5 and named as 1, 5, 9: the rows come sorted, whatever the order of the
    // edits.
    for (const int row : { 9, 1, 5 })
        documents.at(row)->setFieldValue(Document::TitleField, u"t"_s);
    QVERIFY(named.empty());
    model.endBulkChange();
    // One range from 1 to 9 covers nine rows, of which three have changed. The list of names makes
    // up for that difference.
    QCOMPARE(ranges, (QList<std::pair<int, int>> { { 1, 9 } }));
    QCOMPARE(named, (std::vector<std::vector<int>> { { 1, 5, 9 } }));
    QVERIFY(!model.rowsChangedInReport());
    // A change outside a bulk change names none.
    documents.at(3)->setFieldValue(Document::TitleField, u"u"_s);
    QCOMPARE(named.back(), std::vector<int> { -1 });
}

void TestDocumentsModel::bulkChangeKeepsTheSortRanksOfKeysThatStand_data()
{
    QTest::addColumn<int>("field");
    // The sorted list stands on the table itself, or on a list between.
    QTest::addColumn<bool>("onTheTable");
    // The plain field of the row decides which half of the test counts: changing the read mark
    // leaves the title keys as they are, changing the title does not.
    QTest::newRow("read, on the table") << int(Document::ReadField) << true;
    QTest::newRow("read, on a list between") << int(Document::ReadField) << false;
    QTest::newRow("title, on the table") << int(Document::TitleField) << true;
    QTest::newRow("title, on a list between") << int(Document::TitleField) << false;
}

// Documents put into the Trash or taken out of it a slice at a time: a slice's rows, a few
// apart, are reported in one range. The rows between them and the changed rows whose sort key
// stands keep their ranks, so that the next order of a long list is made from ranks alone; a
// changed key is compared again.
void TestDocumentsModel::bulkChangeKeepsTheSortRanksOfKeysThatStand()
{
    QFETCH(int, field);
    QFETCH(bool, onTheTable);
    Library library(0);
    DocumentsModel model(&library.store, nullptr);
    const DocumentList documents = titledDocuments(400);
    Q_EMIT library.group.documentsAdded(documents);
    SearchFilter between;
    between.setSourceModel(&model);
    SearchFilter sorted;
    sorted.setSortRole(DocumentsModel::SortRole);
    sorted.setDynamicSortFilter(true);
    // The two branches have different pointer types, so one is cast to the common base for the
    // conditional operator.
    sorted.setSourceModel(onTheTable ? static_cast<QAbstractItemModel *>(&model) : &between);
    const int title = model.columnForField(Document::TitleField);
    sorted.sort(title);
    // Counts the rows for which the sorted list holds no rank; -1 marks them. Such rows have to be
    // compared by key in the next sort.
    const auto unranked = [&] {
        const std::vector<int> ranks = sorted.rowRanks(title);
        return std::count(ranks.cbegin(), ranks.cend(), -1);
    };
    QCOMPARE(unranked(), 0);

    model.startBulkChange();
    // Rows 5, 15, 25 up to 395, 40 in all. They lie close enough together to be reported as one
    // range that also names the unchanged rows between them.
    for (int row = 5; row < documents.size(); row += 10) {
        const Document::Pointer &document = documents.at(row);
        if (field == Document::TitleField)
            document->setFieldValue(Document::TitleField, u"Changed %1"_s.arg(400 - row));
        else
            document->setFieldValue(Document::ReadField, true);
    }
    model.endBulkChange();
    if (field != Document::TitleField)
        QCOMPARE(unranked(), 0);
    QStringList keys;
    for (int row = 0; row < sorted.rowCount(); ++row)
        keys.append(sorted.index(row, title).data(DocumentsModel::SortRole).toString());
    QCOMPARE(keys.size(), documents.size());
    // Neighbours are compared throughout the list, so a row that kept a rank it should have lost
    // shows up as a break in the order.
    for (qsizetype row = 1; row < keys.size(); ++row)
        QVERIFY2(keys.at(row - 1) <= keys.at(row), qPrintable(keys.at(row)));
    // The new titles begin with "changed", which sorts before the "d" of the others. The lowest
    // number among them is not expected by name, just the group that goes first.
    if (field == Document::TitleField)
        QVERIFY(keys.first().startsWith(u"changed"_s, Qt::CaseInsensitive));
}

// A list between that tells a change of other roles of its rows (a search's snippets of the
// rows it found) leaves the keys and ranks of the sorted list above.
void TestDocumentsModel::changeOfOtherRolesKeepsTheSortRanks()
{
    Library library(0);
    DocumentsModel model(&library.store, nullptr);
    Q_EMIT library.group.documentsAdded(titledDocuments(400));
    SearchFilter between;
    between.setSourceModel(&model);
    SearchFilter sorted;
    sorted.setSortRole(DocumentsModel::SortRole);
    sorted.setDynamicSortFilter(true);
    sorted.setSourceModel(&between);
    const int title = model.columnForField(Document::TitleField);
    sorted.sort(title);
    const auto unranked = [&] {
        const std::vector<int> ranks = sorted.rowRanks(title);
        return std::count(ranks.cbegin(), ranks.cend(), -1);
    };
    QCOMPARE(unranked(), 0);
    // Sent by hand in the name of the list between, since no value changes. The role list says
    // that just the display of ten rows is affected.
    Q_EMIT between.dataChanged(
        between.index(0, title), between.index(9, title), { Qt::DisplayRole });
    QCOMPARE(unranked(), 0);
    // Named or not, a change of the sort role is one.
    Q_EMIT between.dataChanged(
        between.index(0, title), between.index(9, title), { DocumentsModel::SortRole });
    // Rows 0 to 9 lose their ranks and the other 390 keep theirs.
    QCOMPARE(unranked(), 10);
}

void TestDocumentsModel::fewChangedKeysAreRankedAmongTheOthers_data()
{
    // New titles of a few of "d0" ... "d399".
    QTest::addColumn<QStringList>("titles");
    QTest::newRow("equal to others") << QStringList { u"d7"_s, u"d7"_s, u"d399"_s, u"d0"_s };
    // Text is compared character by character: "d15x" falls between "d159" and "d16", and "d2a"
    // after "d299". The repeated "d2a" has to share one new rank.
    QTest::newRow("new between others") << QStringList { u"d15x"_s, u"d2a"_s, u"d2b"_s, u"d2a"_s };
    QTest::newRow("new before and after all") << QStringList { u"a"_s, u"zz"_s, u"a"_s, u"d3"_s };
}

// A few rows whose keys changed get ranks among those of the others, which keep theirs
// numbered anew: equal keys share a rank, each rank's keys go before the next rank's.
void TestDocumentsModel::fewChangedKeysAreRankedAmongTheOthers()
{
    QFETCH(QStringList, titles);
    Library library(0);
    DocumentsModel model(&library.store, nullptr);
    const DocumentList documents = titledDocuments(400);
    Q_EMIT library.group.documentsAdded(documents);
    SearchFilter sorted;
    sorted.setSortRole(DocumentsModel::SortRole);
    // Empty keys get no special place here, so the order to be checked is that of the plain
    // strings.
    sorted.setEmptyKeysSortLast(false);
    sorted.setSourceModel(&model);
    const int title = model.columnForField(Document::TitleField);
    sorted.sort(title);
    for (qsizetype i = 0; i < titles.size(); ++i)
        documents.at(10 + 50 * i)->setFieldValue(Document::TitleField, titles.at(i));
    // Sorts compare the changed rows until ranking them pays.
    std::vector<int> ranks = sorted.rowRanks(title);
    QCOMPARE(std::count(ranks.cbegin(), ranks.cend(), -1), qsizetype(titles.size()));
    // The moment at which ranking pays is left to the proxy, so the test sorts until no -1 is
    // left. The order alternates to make each call a real sort, and 100 rounds bound the loop.
    for (int round = 0; round < 100 && std::count(ranks.cbegin(), ranks.cend(), -1) > 0; ++round) {
        sorted.sort(title, round % 2 == 0 ? Qt::DescendingOrder : Qt::AscendingOrder);
        ranks = sorted.rowRanks(title);
    }
    // The checks below read the list from the top and expect rising keys, so the order is fixed
    // again after the alternating rounds.
    sorted.sort(title, Qt::AscendingOrder);
    ranks = sorted.rowRanks(title);
    QCOMPARE(std::count(ranks.cbegin(), ranks.cend(), -1), 0);
    const auto key = [&](int row) {
        return sorted.index(row, title).data(DocumentsModel::SortRole).toString();
    };
    for (int row = 1; row < sorted.rowCount(); ++row) {
        const QString previous = key(row - 1);
        const QString current = key(row);
        QVERIFY2(
            previous <= current, qPrintable(u"row %1: %2, %3"_s.arg(row).arg(previous, current)));
        // Equal ranks must mean equal keys and the other way round. A shared rank for different
        // keys would lose their order, and different ranks for equal keys would invent one.
        QCOMPARE(ranks[size_t(row - 1)] == ranks[size_t(row)], previous == current);
        QVERIFY(ranks[size_t(row - 1)] <= ranks[size_t(row)]);
    }
}

void TestDocumentsModel::uuidChangeMovesTheLookup()
{
    Library library(1);
    DocumentsModel model(&library.store, nullptr);
    const Document::Pointer document = library.documents.at(0);
    const QString oldUuid = document->uuid();
    const QString newUuid = Quillery::Uuid::createUuid().toString();

    // Sets the UUID through the ordinary field, as an edit or a sync would. The new one must be
    // found and the old one forgotten.
    document->setFieldValue(Document::UuidField, newUuid);
    QCOMPARE(model.documentFromUuid(newUuid), document);
    QVERIFY(!model.documentFromUuid(oldUuid));
}

void TestDocumentsModel::latexCitationGeneratesMissingKeys_data()
{
    QTest::addColumn<QString>("typedDuringSearch");
    QTest::addColumn<QString>("citation");
    QTest::addColumn<QString>("stored");
    // The base key is made of the last name and the year, Doe1999. The engine's holder has it, so
    // the first suffix is added.
    QTest::newRow("free key found and stored")
        << QString() << u"\\cite{smith2001,Doe1999a}"_s << u"Doe1999a"_s;
    QTest::newRow("key typed during the search kept")
        << u"mine"_s << u"\\cite{smith2001,mine}"_s << u"mine"_s;
}

void TestDocumentsModel::latexCitationGeneratesMissingKeys()
{
    QFETCH(QString, typedDuringSearch);
    QFETCH(QString, citation);
    QFETCH(QString, stored);

    Library library(0);
    DocumentsModel model(&library.store, nullptr);
    QSignalSpy result(&model, &DocumentsModel::latexCitationResult);
    // An empty list still gets an answer, with a null citation. The wait that follows succeeds
    // only if the signal comes after the call has returned.
    model.createLatexCitation({});
    QVERIFY(result.wait());
    QVERIFY(result.at(0).at(1).toString().isNull());

    const Document::Pointer holder = makeDocument(u"holder"_s);
    holder->setFieldValue(Document::CitationKeyField, u"Doe1999"_s);
    KeyLookupEngine engine({ holder });
    // Closed before the model gets the engine, so the first key search is sure to be held.
    engine.closeGate();
    model.setSearchEngine(&engine);
    const Document::Pointer withKey = makeDocument(u"a"_s);
    withKey->setFieldValue(Document::CitationKeyField, u"smith2001"_s);
    const Document::Pointer withoutKey = makeDocument(u"b"_s, 1999);
    withoutKey->setAuthors({ { u"John"_s, u"Doe"_s } });
    // Without an author and a year there is nothing to build a key from, so this document is left
    // out of the citation and keeps its empty key.
    const Document::Pointer nobody = makeDocument(u"c"_s);
    const DocumentList documents { withKey, withoutKey, nobody };

    result.clear();
    model.createLatexCitation(documents);
    // Waits until the search has begun, so that the key typed next really arrives in the middle of
    // it.
    QTRY_COMPARE(engine.started.load(), 1);
    if (!typedDuringSearch.isEmpty())
        withoutKey->setFieldValue(Document::CitationKeyField, typedDuringSearch);
    engine.openGate();
    QVERIFY(result.wait());
    // The signal returns the list as it was passed in, including the document that got no key.
    QCOMPARE(result.at(0).at(0).value<DocumentList>(), documents);
    QCOMPARE(result.at(0).at(1).toString(), citation);
    QCOMPARE(withoutKey->fieldValue<QString>(Document::CitationKeyField), stored);
    QVERIFY(nobody->fieldValue<QString>(Document::CitationKeyField).isEmpty());
}

// The index learns of a key only once the store has written it: the run's own keys count as
// taken without it.
void TestDocumentsModel::latexCitationGivesEachDocumentOfOneBaseItsOwnKey()
{
    Library library(0);
    DocumentsModel model(&library.store, nullptr);
    const Document::Pointer holder = makeDocument(u"holder"_s);
    holder->setFieldValue(Document::CitationKeyField, u"Doe1999"_s);
    KeyLookupEngine engine({ holder });
    // The engine goes on knowing just the holder: it is never told of the keys given in this run.
    // Without a record of its own the model would hand out Doe1999a three times.
    model.setSearchEngine(&engine);
    DocumentList documents;
    for (int i = 0; i < 3; ++i) {
        const Document::Pointer document = makeDocument(u"t%1"_s.arg(i), 1999);
        document->setAuthors({ { u"John"_s, u"Doe"_s } });
        documents.append(document);
    }

    QSignalSpy result(&model, &DocumentsModel::latexCitationResult);
    model.createLatexCitation(documents);
    QVERIFY(result.wait());
    // The keys are given in the order of the list, each taking the next suffix that neither the
    // engine nor an earlier document of the run has used.
    QCOMPARE(result.at(0).at(1).toString(), u"\\cite{Doe1999a,Doe1999b,Doe1999c}"_s);
    QCOMPARE(documents.at(2)->fieldValue<QString>(Document::CitationKeyField), u"Doe1999c"_s);
}

void TestDocumentsModel::citationKeyInUseIsReplaced()
{
    Library library(0);
    const Document::Pointer holder = makeDocument(u"holder"_s);
    holder->setFieldValue(Document::CitationKeyField, u"Doe1999"_s);
    library.group.addDocument(holder);
    DocumentsModel model(&library.store, nullptr);
    KeyLookupEngine engine({ holder });
    model.setSearchEngine(&engine);
    QSignalSpy result(&model, &DocumentsModel::citationKeyResult);

    const Document::Pointer document = makeDocument(u"b"_s, 1999);
    document->setAuthors({ { u"John"_s, u"Doe"_s } });
    model.generateCitationKey(document);
    QVERIFY(result.wait());
    QCOMPARE(result.at(0).at(0).value<Document::Pointer>(), document);
    QCOMPARE(result.at(0).at(1).toString(), u"Doe1999a"_s);

    // A cancelled engine cannot tell; the first candidate is taken, also from the event loop.
    engine.cancel();
    model.generateCitationKey(document);
    // Still one result right after the call: a caller can rely on the signal not arriving before
    // generateCitationKey has returned.
    QCOMPARE(result.size(), 1);
    QVERIFY(result.wait());
    QCOMPARE(result.at(1).at(1).toString(), u"Doe1999"_s);
}

void TestDocumentsModel::citationKeySearchTakesTheFirstFreeSuffix_data()
{
    QTest::addColumn<QStringList>("held");
    QTest::addColumn<QString>("freedDuringTheSecondSearch");
    QTest::addColumn<QString>("key");

    QStringList all { u"Doe1999"_s };
    // Together with the bare key this makes 27 taken keys, the bare one and the suffixes a to z.
    for (char16_t letter = u'a'; letter <= u'z'; ++letter)
        all.append(u"Doe1999"_s + QChar(letter));
    const QStringList three { u"Doe1999"_s, u"Doe1999a"_s, u"Doe1999b"_s };
    // The first gap is taken, b, although c after it is in use.
    QTest::newRow("keys the library holds skipped")
        << QStringList { u"Doe1999"_s, u"Doe1999a"_s, u"Doe1999c"_s } << QString() << u"Doe1999b"_s;
    // The suffix counts like a number with a as zero: z is 25 and the next one, 26, is written
    // "ba", one times 26 plus zero.
    QTest::newRow("suffixes past z") << all << QString() << u"Doe1999ba"_s;
    // Each candidate is searched for once, in turn.
    QTest::newRow("a key freed before its turn") << three << u"Doe1999b"_s << u"Doe1999b"_s;
    // The bare key is freed while the second candidate, Doe1999a, is being searched. Its own turn
    // is over, so the search goes on through a and b and ends at c.
    QTest::newRow("a key freed after its turn") << three << u"Doe1999"_s << u"Doe1999c"_s;
}

void TestDocumentsModel::citationKeySearchTakesTheFirstFreeSuffix()
{
    QFETCH(QStringList, held);
    QFETCH(QString, freedDuringTheSecondSearch);
    QFETCH(QString, key);

    Library library(0);
    DocumentList holders;
    // The holders are in the same order as the keys, so the index of a key further down is also
    // that of its holder.
    for (const QString &heldKey : std::as_const(held)) {
        holders.append(makeDocument(heldKey));
        holders.last()->setFieldValue(Document::CitationKeyField, heldKey);
    }
    DocumentsModel model(&library.store, nullptr);
    KeyLookupEngine engine(holders);
    model.setSearchEngine(&engine);
    QSignalSpy result(&model, &DocumentsModel::citationKeyResult);
    const Document::Pointer document = makeDocument(u"b"_s, 1999);
    document->setAuthors({ { u"John"_s, u"Doe"_s } });

    // The gate is needed just where a key is freed halfway; the other rows let their searches run
    // through.
    if (!freedDuringTheSecondSearch.isEmpty())
        engine.closeGate();
    model.generateCitationKey(document);
    if (!freedDuringTheSecondSearch.isEmpty()) {
        QTRY_COMPARE(engine.started.load(), 1);
        // Lets the first search finish and holds the second, so the test knows exactly which
        // candidate is being asked about when the key is freed.
        engine.letOneThrough();
        QTRY_COMPARE(engine.started.load(), 2);
        // The worker is waiting in the gate at this point, so the holder's key is changed before
        // the held search reads it.
        holders.at(held.indexOf(freedDuringTheSecondSearch))
            ->setFieldValue(Document::CitationKeyField, u"Other"_s);
        engine.openGate();
    }
    QVERIFY(result.wait());
    QCOMPARE(result.at(0).at(1).toString(), key);
}

void TestDocumentsModel::citationKeySearchLeavesTheEventLoopTurning()
{
    Library library(0);
    const Document::Pointer holder = makeDocument(u"holder"_s);
    holder->setFieldValue(Document::CitationKeyField, u"Doe1999"_s);
    DocumentsModel model(&library.store, nullptr);
    KeyLookupEngine engine({ holder });
    engine.closeGate();
    model.setSearchEngine(&engine);
    QSignalSpy result(&model, &DocumentsModel::citationKeyResult);
    const Document::Pointer document = makeDocument(u"b"_s, 1999);
    document->setAuthors({ { u"John"_s, u"Doe"_s } });

    // Counts turns of the event loop. A search run on the calling thread would stop the count
    // while the gate is closed.
    EventLoopTicks ticks;
    model.generateCitationKey(document);
    QTRY_COMPARE(engine.started.load(), 1);
    const int ticksBefore = ticks.count();
    // The count goes on rising although the search is still held, which the two checks below
    // confirm: nothing has finished and no result is out.
    QTRY_VERIFY(ticks.count() > ticksBefore);
    QCOMPARE(engine.finished.load(), 0);
    QVERIFY(result.isEmpty());

    engine.openGate();
    QVERIFY(result.wait());
    QCOMPARE(result.at(0).at(1).toString(), u"Doe1999a"_s);
}

void TestDocumentsModel::modelGoneWhileItsKeySearchRuns()
{
    Library library(0);
    KeyLookupEngine engine({});
    engine.closeGate();
    // Held by a pointer so that it can be destroyed in the middle of the function, before the
    // engine that still works for it.
    auto model = std::make_unique<DocumentsModel>(&library.store, nullptr);
    model->setSearchEngine(&engine);
    const Document::Pointer document = makeDocument(u"b"_s, 1999);
    document->setAuthors({ { u"John"_s, u"Doe"_s } });
    model->generateCitationKey(document);
    QTRY_COMPARE(engine.started.load(), 1);

    // Returns while the search still waits in the gate; the search ends unseen.
    model.reset();
    // Opened after the model is gone. A destructor that waited for the search would never reach
    // this line.
    engine.openGate();
    QTRY_COMPARE(engine.finished.load(), 1);
    // The search found the key free or not, but no one is left to ask for the next candidate: no
    // second search may start.
    QCOMPARE(engine.started.load(), 1);
}

void TestDocumentsModel::sortingFollowsChangedValues()
{
    Library library(0);
    const DocumentList documents { makeDocument(u"beta"_s), makeDocument(u"Alpha"_s),
        makeDocument(u"gamma"_s) };
    library.group.addDocuments(documents);
    DocumentsModel model(&library.store, nullptr);
    SearchFilter proxy;
    proxy.setSourceModel(&model);
    proxy.setSortRole(DocumentsModel::SortRole);
    proxy.setDynamicSortFilter(true);
    QAbstractItemModelTester tester(&proxy, QAbstractItemModelTester::FailureReportingMode::QtTest);
    // A small library's keys are made as the sort asks; the sort still comes from the event loop.
    model.sortWhenReady(&proxy, Document::TitleField, Qt::AscendingOrder);
    // -1 means not sorted yet. The caller gets the same behaviour for small and large libraries:
    // the order changes in a later turn.
    QCOMPARE(proxy.sortColumn(), -1);
    QTRY_COMPARE(proxy.sortColumn(), int(Document::TitleField));

    const auto titles = [&] { return titleColumn(proxy); };
    QCOMPARE(titles(), (QStringList { u"Alpha"_s, u"beta"_s, u"gamma"_s }));
    documents.at(2)->setFieldValue(Document::TitleField, u"Aardvark"_s);
    // The renamed document moves from the end to the front without a new call to sort. The
    // comparison ignores case, so Alpha goes before beta.
    QCOMPARE(titles(), (QStringList { u"Aardvark"_s, u"Alpha"_s, u"beta"_s }));
    library.group.addDocument(makeDocument(u"delta"_s));
    // A document that joins goes to its sorted place, here the end, because delta follows beta.
    QCOMPARE(titles(), (QStringList { u"Aardvark"_s, u"Alpha"_s, u"beta"_s, u"delta"_s }));
    library.group.removeDocument(documents.at(1));
    // Renaming the document right after another was removed checks that the row numbers of the
    // proxy and the keys still fit together.
    documents.at(0)->setFieldValue(Document::TitleField, u"zeta"_s);
    QCOMPARE(titles(), (QStringList { u"Aardvark"_s, u"delta"_s, u"zeta"_s }));
    proxy.sort(Document::TitleField, Qt::DescendingOrder);
    QCOMPARE(titles(), (QStringList { u"zeta"_s, u"delta"_s, u"Aardvark"_s }));

    // The formatted search results tell the delegate their line count.
    const QModelIndex result = proxy.index(0, Document::SearchResultField);
    QCOMPARE(proxy.data(result, 721864852).toInt(), 2);
    QCOMPARE(proxy.data(result, 721864853).toInt(), 2);
}

void TestDocumentsModel::aLongListBecomesRowsOverSeveralTurns()
{
    Library library(1);
    DocumentsModel model(&library.store, nullptr);
    const int title = model.columnForField(Document::TitleField);
    // A library read from the store joins with more documents than one turn takes in.
    constexpr int Loaded = 30000;
    Group loaded(u"Loaded"_s, nullptr, nullptr);
    // The group is filled before the store knows it, so the model hears of all the documents in
    // one signal.
    loaded.addDocuments(largeLibraryDocuments(Loaded));
    // The order is taken from the group and not from the list passed in, since the rows follow the
    // group.
    const DocumentList announced = loaded.documents();
    library.store.setGroups({ &library.group, &loaded });
    QSignalSpy takenIn(&model, &DocumentsModel::documentsTakenIn);
    QSignalSpy ready(&model, &DocumentsModel::sortKeysReady);
    QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
    Q_EMIT library.store.groupsAdded({ &loaded });
    QVERIFY(model.isTakingIn());
    // Some documents are still waiting when the signal returns, so the event loop gets its turn
    // between the slices.
    QVERIFY(model.rowCount() < 1 + Loaded);
    // Asked for while rows are still missing; the keys have to cover the rows that come later too.
    model.prepareSortKeys(title);

    // Meanwhile a document still to come is found by its UUID, one leaves before its row
    // came, and another joins: it comes after the list.
    const Document::Pointer waiting = announced.at(Loaded - 2);
    QCOMPARE(model.documentFromUuid(waiting->uuid()), waiting);
    // Known by its UUID but without a row yet. Callers that need a row have to expect -1 during
    // this time.
    QCOMPARE(model.rowOfUuid(waiting->uuid()), -1);
    const Document::Pointer gone = announced.last();
    // Leaves the waiting part of the list. If it were taken out of the group alone, its row would
    // still appear later.
    loaded.removeDocument(gone);
    // One already a row leaves too: the rows after it move up, the keys with them.
    const Document::Pointer early = announced.at(1);
    QVERIFY(model.rowOfDocument(early.data()) >= 0);
    loaded.removeDocument(early);
    const Document::Pointer late = makeDocument(u"Late"_s);
    // Joins through the other group and must not overtake the documents that are waiting, so that
    // the final order is that of the announcements.
    library.group.addDocument(late);
    // The keys are made while the list comes: a document changed before its row came gets
    // the key of its new title all the same.
    waiting->setFieldValue(Document::TitleField, u"Renamed meanwhile"_s);

    QVERIFY(takenIn.wait());
    QVERIFY(!model.isTakingIn());
    // More than two insertions, which shows that the list came in several slices.
    QVERIFY(inserted.size() > 2);
    // Builds the final order by hand: the first row, the announced list without the two that left,
    // and the late document at the end.
    DocumentList expected = DocumentList { library.documents.first() } + announced;
    expected.removeOne(gone);
    expected.removeOne(early);
    expected.append(late);
    QCOMPARE(library.rows(model), expected);
    QVERIFY(!model.documentFromUuid(gone->uuid()));
    QCOMPARE(model.rowOfUuid(waiting->uuid()), int(expected.indexOf(waiting)));

    // The keys asked for meanwhile are made for every row once the list is in, and told once:
    // workers that end in the turn the list's last rows come are heard in it too.
    QTRY_COMPARE(ready.size(), 1);
    // A second signal would come in a later turn; the wait gives it time to appear before the
    // count is checked again.
    QTest::qWait(100);
    QCOMPARE(ready.size(), 1);
    QCOMPARE(model.index(model.rowCount() - 1, title).data(DocumentsModel::SortRole).toString(),
        u"late"_s);
    QCOMPARE(model.index(model.rowOfUuid(waiting->uuid()), title)
                 .data(DocumentsModel::SortRole)
                 .toString(),
        u"renamed meanwhile"_s);
    for (int row = 0; row < model.rowCount(); ++row) {
        // Compares every row with its own document. Rows have moved and left while the workers
        // were busy, so a key that is off by one would show here.
        QCOMPARE(model.index(row, title).data(DocumentsModel::SortRole).toString(),
            expected.at(row)->fieldValue<QString>(Document::TitleField).toLower());
    }
}

void TestDocumentsModel::keysBegunBeforeALibrarysRowsComeAreTakenWithThem_data()
{
    QTest::addColumn<int>("size");
    QTest::addColumn<bool>("madeBeforeTheRows");
    QTest::addColumn<bool>("changedBeforeItsRow");
    // The first two rows use a size that becomes rows in one turn, the last two one that needs
    // several. Each size is tried with and without a title changed in between.
    QTest::newRow("one turn, made before the rows") << LargeLibrarySize << true << false;
    QTest::newRow("one turn, one changed before its row") << LargeLibrarySize << true << true;
    QTest::newRow("in slices, made while the rows come") << 30000 << false << false;
    QTest::newRow("in slices, one changed before its row") << 30000 << false << true;
}

void TestDocumentsModel::keysBegunBeforeALibrarysRowsComeAreTakenWithThem()
{
    // As a library just read, while its store takes it in: the table's keys are begun before
    // the documents are its rows.
    QFETCH(int, size);
    QFETCH(bool, madeBeforeTheRows);
    QFETCH(bool, changedBeforeItsRow);
    Library library(0);
    DocumentsModel model(&library.store, nullptr);
    const int title = model.columnForField(Document::TitleField);
    // The documents belong to no group of the store yet, so the model can know them from this list
    // alone.
    const DocumentList read = largeLibraryDocuments(size);
    QSignalSpy ready(&model, &DocumentsModel::sortKeysReady);
    // Occupies the threads of the pool so that no key is made until it is destroyed. The pointer
    // lets the test let go and take hold again.
    auto busy = std::make_unique<BusyThreadPool>();
    model.prepareSortKeysAhead(title, read);
    QVERIFY(model.sortKeysComeFromWorkers(title));
    // The field lists are copied in a turn after the call, on a timer due by now.
    QTest::qWait(20);
    if (madeBeforeTheRows) {
        busy.reset();
        // By the end of this wait the workers are done; the short wait after it lets the event
        // loop hear of that.
        QThreadPool::globalInstance()->waitForDone();
        QTest::qWait(20);
    }
    // Its change reaches no model: the document is no row yet.
    if (changedBeforeItsRow)
        read.at(5)->setFieldValue(Document::TitleField, u"Zebra"_s);
    // Made without the rows, the keys wait for them, and nothing is told.
    QVERIFY(ready.isEmpty());
    QCOMPARE(model.rowCount(), 0);

    // Keys already made are taken, not made again: they come while the pool is held.
    if (madeBeforeTheRows)
        busy = std::make_unique<BusyThreadPool>();
    Group loaded(u"Loaded"_s, nullptr, nullptr);
    loaded.addDocuments(read);
    library.store.setGroups({ &library.group, &loaded });
    // From here on the documents become rows, in one turn or in slices, and the keys made from the
    // list have to be matched to them.
    Q_EMIT library.store.groupsAdded({ &loaded });
    model.prepareSortKeys(title);
    if (!madeBeforeTheRows)
        busy.reset();
    QVERIFY(ready.wait());
    QTest::qWait(50);
    // Told once, although the keys were begun ahead and asked for again afterwards.
    QCOMPARE(ready.size(), 1);
    busy.reset();
    // The group gives the rows in an order of its own.
    QCOMPARE(model.rowCount(), size);
    for (int row = 0; row < model.rowCount(); ++row) {
        const QModelIndex key = model.index(row, title);
        // Each key is compared with the document of its own row, since the position in the list
        // that was read says nothing about the row.
        QCOMPARE(key.data(DocumentsModel::SortRole).toString(),
            DocumentsModel::document(key)->fieldValue<QString>(Document::TitleField).toLower());
    }
    QCOMPARE(model.index(model.rowOfDocument(read.at(5).data()), title)
                 .data(DocumentsModel::SortRole)
                 .toString(),
        changedBeforeItsRow ? u"zebra"_s : u"title 5"_s);
    // A key made from a copy older than its document's fields ranks nothing.
    QCOMPARE(bool(model.sortKeyRanks(title)), !changedBeforeItsRow);
}

void TestDocumentsModel::aLongListsUuidsAreLookedUpAfterItsRows_data()
{
    QTest::addColumn<int>("size");
    QTest::addColumn<bool>("inSlices");
    // The two ways to finish the look-up: in slices over later turns, or at one go when the first
    // UUID is asked for.
    QTest::newRow("in slices") << 30000 << true;
    QTest::newRow("asked for before") << 30000 << false;
    // A library small enough to become rows in one turn.
    QTest::newRow("in one turn, in slices") << LargeLibrarySize << true;
    QTest::newRow("in one turn, asked for before") << LargeLibrarySize << false;
}

void TestDocumentsModel::aLongListsUuidsAreLookedUpAfterItsRows()
{
    QFETCH(int, size);
    QFETCH(bool, inSlices);
    Library library(1);
    DocumentsModel model(&library.store, nullptr);
    const int Loaded = size;
    Group loaded(u"Loaded"_s, nullptr, nullptr);
    loaded.addDocuments(largeLibraryDocuments(Loaded));
    const DocumentList announced = loaded.documents();
    // Two rows of the list share a UUID: the later row is the one found.
    const Document::Pointer earlier = announced.at(10);
    const Document::Pointer later = announced.at(20);
    // Two documents of one list with the same UUID. The look-up must settle on one of them the
    // same way whether it is filled at once or in slices.
    later->setFieldValue(Document::UuidField, earlier->uuid());
    library.store.setGroups({ &library.group, &loaded });
    QSignalSpy takenIn(&model, &DocumentsModel::documentsTakenIn);
    Q_EMIT library.store.groupsAdded({ &loaded });
    // The smaller size is taken in within the signal itself, and waiting for a signal that has
    // already been sent would time out.
    if (model.isTakingIn())
        QVERIFY(takenIn.wait());
    QCOMPARE(model.rowCount(), 1 + Loaded);
    // The list's intake left the look-up to later; a document joining meanwhile waits behind
    // the list's rows, and wins over a row of the list with its UUID.
    QCOMPARE(model.rowsAwaitingUuidLookUp(), qsizetype(Loaded));
    const Document::Pointer late = makeDocument(u"Late"_s);
    // Another shared UUID, this time between a waiting row and one that joins after the list.
    late->setFieldValue(Document::UuidField, announced.at(5)->uuid());
    library.group.addDocument(late);
    QCOMPARE(model.rowsAwaitingUuidLookUp(), qsizetype(Loaded + 1));

    if (inSlices) {
        model.completeUuidLookUpInSlices();
        // The call just starts the work: the number of waiting rows has not changed when it
        // returns, and falls to zero in later turns.
        QCOMPARE(model.rowsAwaitingUuidLookUp(), qsizetype(Loaded + 1));
        QTRY_COMPARE(model.rowsAwaitingUuidLookUp(), qsizetype(0));
    }
    // In the rows without slices this question is the first to need the look-up, so it has to be
    // completed here before the answer is given.
    QCOMPARE(model.documentFromUuid(earlier->uuid()), later);
    QCOMPARE(model.documentFromUuid(announced.at(5)->uuid()), late);
    // Two UUIDs are shared, so code that relies on one row per UUID can tell that it may not.
    QVERIFY(!model.uuidsAreUnique());
    const DocumentList rows = library.rows(model);
    const Document::Pointer last = announced.at(Loaded - 1);
    QCOMPARE(model.rowOfUuid(last->uuid()), int(rows.indexOf(last)));
    QCOMPARE(model.rowsAwaitingUuidLookUp(), qsizetype(0));

    // A row that goes, and one whose UUID changes, leave the look-up with the rest.
    const Document::Pointer gone = announced.at(100);
    const Document::Pointer renamed = announced.at(200);
    const QString oldUuid = renamed->uuid();
    // From this point the look-up is complete, so removal and change have to update its entries
    // instead of a waiting list.
    loaded.removeDocument(gone);
    renamed->setFieldValue(Document::UuidField, Quillery::Uuid::createUuid().toString());
    QVERIFY(!model.documentFromUuid(gone->uuid()));
    QVERIFY(!model.documentFromUuid(oldUuid));
    QCOMPARE(model.documentFromUuid(renamed->uuid()), renamed);
    // A row beyond the removed one has moved up and must still be found.
    QCOMPARE(model.documentFromUuid(announced.at(300)->uuid()), announced.at(300));
}

void TestDocumentsModel::keysMadeWhileALongListComesSortItsRows()
{
    // As a library's start: the keys asked for while the rows come are ranked over every row
    // and sort the list as keys made one by one would.
    Library library(1);
    DocumentsModel model(&library.store, nullptr);
    const int title = model.columnForField(Document::TitleField);
    constexpr int Loaded = 30000;
    Group loaded(u"Loaded"_s, nullptr, nullptr);
    loaded.addDocuments(largeLibraryDocuments(Loaded));
    library.store.setGroups({ &library.group, &loaded });
    QSignalSpy ready(&model, &DocumentsModel::sortKeysReady);
    Q_EMIT library.store.groupsAdded({ &loaded });
    QVERIFY(model.isTakingIn());
    model.prepareSortKeys(title);
    QVERIFY(ready.wait());
    QVERIFY(!model.isTakingIn());
    QCOMPARE(model.rowCount(), 1 + Loaded);
    // Ranks are there as soon as the ready signal has come, so the sort below does not need to
    // compare texts.
    QVERIFY(model.sortKeyRanks(title));

    SearchFilter proxy;
    proxy.setSourceModel(&model);
    proxy.setSortRole(DocumentsModel::SortRole);
    proxy.sort(title);
    QCOMPARE(proxy.rowCount(), 1 + Loaded);
    QStringList shown;
    for (int row = 0; row < proxy.rowCount(); ++row)
        shown.append(proxy.index(row, title).data(DocumentsModel::SortRole).toString());
    // A stable sort of a list already in order changes nothing. The comparison goes by the texts,
    // so wrong ranks would give a different list.
    QStringList expected = shown;
    std::stable_sort(expected.begin(), expected.end(),
        [](const QString &a, const QString &b) { return a.localeAwareCompare(b) < 0; });
    QCOMPARE(shown, expected);
}

void TestDocumentsModel::sortKeysOfALargeLibrary_data()
{
    QTest::addColumn<bool>("prepared");
    QTest::newRow("made as the sort asks") << false;
    QTest::newRow("made on workers beforehand") << true;
}

void TestDocumentsModel::sortKeysOfALargeLibrary()
{
    QFETCH(bool, prepared);
    Library library(0);
    const DocumentList documents = largeLibraryDocuments(LargeLibrarySize);
    library.group.addDocuments(documents);
    DocumentsModel model(&library.store, nullptr);
    QCOMPARE(model.rowCount(), LargeLibrarySize);
    const int title = model.columnForField(Document::TitleField);
    const int authors = model.columnForField(Document::AuthorsField);
    const int year = model.columnForField(Document::YearField);
    if (prepared) {
        QSignalSpy ready(&model, &DocumentsModel::sortKeysReady);
        for (int column : { title, authors, year })
            model.prepareSortKeys(column);
        // One signal for each of the three columns. The wait covers them all, since the batches
        // can end in any order.
        QTRY_COMPARE(ready.size(), 3);
    }
    // The last row first: asked for out of order, each row still gets its own key.
    for (int row = LargeLibrarySize - 1; row >= 0; --row) {
        const Document::Pointer document = DocumentsModel::document(model.index(row, 0));
        // The rows follow the group, so the number in the title and in the author's name is found
        // through the document's place in the original list.
        const int i = int(documents.indexOf(document));
        QCOMPARE(model.index(row, title).data(DocumentsModel::SortRole).toString(),
            u"title %1"_s.arg(i));
        // The key is the people line in lower case: document 5 gives "last5, given", and document
        // 8 has no authors and an empty key.
        QCOMPARE(model.index(row, authors).data(DocumentsModel::SortRole).toString(),
            i % 4 != 0 ? u"last%1, given"_s.arg(i) : QString());
        // A missing year sorts as the number 0, so it can be compared with the others without a
        // special case.
        QCOMPARE(model.index(row, year).data(DocumentsModel::SortRole),
            QVariant(i % 3 == 0 ? 0 : 1900 + i % 97));
    }
    // Documents without a year come first, the others by year.
    SearchFilter proxy;
    proxy.setSourceModel(&model);
    proxy.setSortRole(DocumentsModel::SortRole);
    proxy.sort(year);
    // Below any year, so the documents with year 0 at the top pass the first comparison.
    int previous = -1;
    for (int row = 0; row < proxy.rowCount(); ++row) {
        const int shown = DocumentsModel::document(proxy.index(row, 0))->year();
        QVERIFY2(shown >= previous, qPrintable(u"row %1"_s.arg(row)));
        previous = shown;
    }
    // A changed document's key is made again.
    documents.at(5)->setFieldValue(Document::TitleField, u"Changed"_s);
    // The key of a title that was already used must not be given out again after the change. The
    // row is searched for because it is not the document's index.
    QCOMPARE(model.index(int(library.rows(model).indexOf(documents.at(5))), title)
                 .data(DocumentsModel::SortRole)
                 .toString(),
        u"changed"_s);
}

void TestDocumentsModel::authorAndCitationColumnsHoldOneKeyText_data()
{
    QTest::addColumn<bool>("prepared");
    QTest::addColumn<bool>("citationFirst");
    QTest::newRow("made as the sort asks, authors first") << false << false;
    QTest::newRow("made as the sort asks, citations first") << false << true;
    QTest::newRow("made on workers, authors first") << true << false;
    QTest::newRow("made on workers, citations first") << true << true;
}

// Both columns order by the people line: a row's key text is held once for both, as it is
// a text of every row of a large library, and a changed row gets the new line in both.
void TestDocumentsModel::authorAndCitationColumnsHoldOneKeyText()
{
    QFETCH(bool, prepared);
    QFETCH(bool, citationFirst);
    Library library(0);
    const DocumentList documents = largeLibraryDocuments(LargeLibrarySize);
    library.group.addDocuments(documents);
    DocumentsModel model(&library.store, nullptr);
    const int authors = model.columnForField(Document::AuthorsField);
    const int citation = model.columnForField(Document::CitationField);
    QVERIFY(authors >= 0 && citation >= 0);
    const int first = citationFirst ? citation : authors;
    const int second = citationFirst ? authors : citation;
    // Gives the keys of a column in row order. A check macro returns without a value and cannot be
    // used in here, so a wait that fails gives an empty list, which the size check below catches.
    const auto keysOf = [&](int column) {
        QList<QString> keys;
        if (prepared) {
            QSignalSpy ready(&model, &DocumentsModel::sortKeysReady);
            model.prepareSortKeys(column);
            if (!QTest::qWaitFor([&] { return ready.size() == 1; }))
                return keys;
        }
        for (int row = 0; row < model.rowCount(); ++row)
            keys.append(model.index(row, column).data(DocumentsModel::SortRole).toString());
        return keys;
    };
    // The column read first makes the texts and the second has to take them over, so both orders
    // are tried by the data rows.
    const QList<QString> firstKeys = keysOf(first);
    const QList<QString> secondKeys = keysOf(second);
    QCOMPARE(firstKeys.size(), LargeLibrarySize);
    QCOMPARE(secondKeys, firstKeys);
    for (int row = 0; row < model.rowCount(); ++row) {
        const int i = int(documents.indexOf(DocumentsModel::document(model.index(row, 0))));
        QCOMPARE(firstKeys.at(row), i % 4 != 0 ? u"last%1, given"_s.arg(i) : QString());
        // Compares the addresses of the characters. QString copies share their buffer, so equal
        // addresses mean one text in memory. Empty keys are passed over, as an empty text holds
        // nothing worth sharing.
        if (!firstKeys.at(row).isEmpty())
            QVERIFY2(firstKeys.at(row).constData() == secondKeys.at(row).constData(),
                qPrintable(u"row %1"_s.arg(row)));
    }

    const Document::Pointer changed = documents.at(5);
    changed->setAuthors({ { u"New"_s, u"Name"_s } });
    const int row = model.rowOfDocument(changed.data());
    // Read in the reverse order this time: the column that took the texts over must not fall back
    // on the old one.
    for (int column : { second, first })
        QCOMPARE(model.index(row, column).data(DocumentsModel::SortRole).toString(),
            u"name, new"_s);
}

namespace {

// A large library in a model under the search list's proxy, which sorts by the model's keys.
struct LargeLibraryByTitle
{
    // Runs after the members are built, so the proxy is put on a model that already has its rows.
    LargeLibraryByTitle()
    {
        proxy.setSourceModel(&model);
        proxy.setSortRole(DocumentsModel::SortRole);
    }

    // Static because it runs while the struct is still being built. It fills the library and
    // returns the list, so the member that calls it does both in one step.
    static DocumentList addedTo(Library &library)
    {
        const DocumentList documents = largeLibraryDocuments(LargeLibrarySize);
        library.group.addDocuments(documents);
        return documents;
    }

    // The order of the members matters: the library, then its documents, then the model that reads
    // them, then the proxy and the column number asked from the model. They are destroyed in
    // reverse.
    Library library { 0 };
    // Added before the model is made, as a library is loaded before its list.
    const DocumentList documents = addedTo(library);
    DocumentsModel model { &library.store, nullptr };
    SearchFilter proxy;
    const int title = model.columnForField(Document::TitleField);
};

} // namespace

// The file column's keys come from the icon provider on the window's thread: a click on its
// header leaves the rows as they are while the keys are made over some turns and ranked on
// workers, then orders them by those keys.
void TestDocumentsModel::aClickOnTheFileColumnOrdersOnceItsKeysAreMade()
{
    Library library(0);
    const DocumentList documents = largeLibraryDocuments(LargeLibrarySize);
    // A file with a remote address and no local one, so no disk access is involved. Both numbers
    // go into the name to keep the files apart.
    const auto remote = [](int i, int file) {
        return DocumentFile(u"h%1-%2"_s.arg(i).arg(file), QUrl(),
            QUrl(u"https://example.org/%1/%2"_s.arg(i).arg(file)));
    };
    // A third without files, a third with one to download, a third with two.
    for (int i = 0; i < documents.size(); ++i) {
        if (i % 3 == 1)
            documents.at(i)->setFiles({ remote(i, 0) });
        else if (i % 3 == 2)
            documents.at(i)->setFiles({ remote(i, 0), remote(i, 1) });
    }
    library.group.addDocuments(documents);
    DocumentsModel model(&library.store, nullptr);
    SearchFilter proxy;
    proxy.setSourceModel(&model);
    proxy.setSortRole(DocumentsModel::SortRole);
    proxy.setSortLocaleAware(true);
    proxy.setDynamicSortFilter(true);
    ColumnFilter columns;
    // The column filter, not the proxy below it, puts the rows in order. It does so from ranks, so
    // it has to wait until the model has them.
    columns.setOrdersRowsFromRanks(true);
    columns.setSourceModel(&proxy);
    const int title = model.columnForField(Document::TitleField);
    const int files = model.columnForField(Document::AttachmentIconField);
    // Two columns are shown, so the file column is number 1 in this filter, whatever its number in
    // the model.
    columns.setColumns({ title, files });
    // Lets the filter finish the ordering it does in a later turn after its columns are set, so
    // that the titles noted next are the settled order.
    QCoreApplication::processEvents();
    const QStringList before = titleColumn(columns);
    QSignalSpy ready(&model, &DocumentsModel::sortKeysReady);

    BusyThreadPool busy;
    EventLoopTicks ticks;
    columns.sort(1, Qt::AscendingOrder);
    // The click itself changes nothing yet. The same check after a turn of the event loop shows
    // that the rows stay put while the pool is held.
    QCOMPARE(titleColumn(columns), before);
    QTRY_VERIFY(ticks.count() > 0);
    QCOMPARE(titleColumn(columns), before);
    busy.release();
    QVERIFY(ready.wait());
    QVERIFY(model.sortKeyRanks(files));

    // The filter shows two columns, and the keys are read from the model. The table of rows by
    // document avoids a search through thousands of rows for each of them.
    QHash<const Document *, int> rows;
    for (int row = 0; row < model.rowCount(); ++row)
        rows.insert(DocumentsModel::document(model.index(row, 0)).data(), row);
    QStringList keys;
    for (int row = 0; row < columns.rowCount(); ++row) {
        const Document::Pointer document = DocumentsModel::document(columns.index(row, 0));
        keys.append(model.index(rows.value(document.data()), files)
                        .data(DocumentsModel::SortRole)
                        .toString());
    }
    QCOMPARE(keys.size(), documents.size());
    // Neighbours may be equal, since a third of the documents share each key; just a step
    // backwards is wrong.
    for (qsizetype row = 1; row < keys.size(); ++row)
        QVERIFY2(QString::localeAwareCompare(keys.at(row - 1), keys.at(row)) <= 0,
            qPrintable(u"row %1"_s.arg(row)));
    // Documents without files last.
    QCOMPARE(keys.first(),
        DocumentIconProvider::standardIconMimeType(DocumentIconProvider::FileDownloadable));
    // The key of documents without files, U+FFFE, goes after the type names of the other two
    // thirds.
    QCOMPARE(keys.last(), QString(QChar(0xFFFE)));
}

void TestDocumentsModel::sortKeysAreMadeWhileTheEventLoopTurns()
{
    LargeLibraryByTitle large;
    const DocumentList &documents = large.documents;
    DocumentsModel &model = large.model;
    SearchFilter &proxy = large.proxy;
    const int title = large.title;
    QSignalSpy ready(&model, &DocumentsModel::sortKeysReady);
    const QStringList unsorted = titleColumn(proxy);

    // With the pool held, the time between the request and the keys can be stretched as long as
    // the test needs.
    BusyThreadPool busy;
    EventLoopTicks ticks;
    model.sortWhenReady(&proxy, title, Qt::DescendingOrder);
    // Changed and removed while the keys are made: the keys made from the old values must not
    // be used.
    documents.at(5)->setFieldValue(Document::TitleField, u"Zebra"_s);
    // Rows after the removed one move up by one, so keys made for the old row numbers have to be
    // moved with them.
    large.library.group.removeDocument(documents.at(7));
    QTRY_VERIFY(ticks.count() > 0);
    QVERIFY(ready.isEmpty());
    // Not sorted yet, though turns of the event loop have passed: the request waits for its keys
    // and does not sort with what it has.
    QCOMPARE(proxy.sortColumn(), -1);
    QCOMPARE(titleColumn(proxy).size(), LargeLibrarySize - 1);

    busy.release();
    QVERIFY(ready.wait());
    // The signal carries the column, so a listener that waits for several can tell them apart.
    QCOMPARE(ready.at(0).at(0).toInt(), title);
    QCOMPARE(proxy.sortColumn(), title);
    QCOMPARE(proxy.sortOrder(), Qt::DescendingOrder);
    const QStringList sorted = titleColumn(proxy);
    // The new title counts: z goes before t in a descending list, while the old title would have
    // put the document among the others.
    QCOMPARE(sorted.first(), u"Zebra"_s);
    QVERIFY(!sorted.contains(u"Title 7"_s));
    // Compares in lower case because the keys are lower case too.
    for (qsizetype row = 1; row < sorted.size(); ++row)
        QVERIFY2(
            sorted.at(row - 1).toLower() >= sorted.at(row).toLower(), qPrintable(sorted.at(row)));
    QVERIFY(unsorted != sorted);
}

void TestDocumentsModel::askingForKeysCopiesNoFieldsInThatTurn()
{
    LargeLibraryByTitle large;
    DocumentsModel &model = large.model;
    const int title = large.title;
    QSignalSpy ready(&model, &DocumentsModel::sortKeysReady);
    model.prepareSortKeys(title);
    // The rows' field lists are copied in later turns, a part a turn: until then no worker has
    // anything to make keys of.
    QThreadPool::globalInstance()->waitForDone();
    // The pool was free and is done, yet there are no ranks: no event has been handled since the
    // call, so nothing has been handed to a worker.
    QVERIFY(!model.sortKeyRanks(title));
    // Changed after the call but before its fields were copied: the key is the new title's.
    large.documents.at(2)->setFieldValue(Document::TitleField, u"Aardvark"_s);
    QVERIFY(ready.wait());
    // Found through the list of rows, as the group does not promise that the third document is in
    // row 2.
    const int row = int(large.library.rows(model).indexOf(large.documents.at(2)));
    QCOMPARE(model.index(row, title).data(DocumentsModel::SortRole).toString(), u"aardvark"_s);
}

void TestDocumentsModel::aListOrderedFromRanksWaitsForKeysMadeOnWorkers()
{
    // As the window's table stands on its search: the rows ordered above from the ranks.
    LargeLibraryByTitle large;
    DocumentsModel &model = large.model;
    large.proxy.setSortLocaleAware(true);
    large.proxy.setDynamicSortFilter(true);
    ColumnFilter columns;
    columns.setOrdersRowsFromRanks(true);
    columns.setSourceModel(&large.proxy);
    const int year = model.columnForField(Document::YearField);
    columns.setColumns({ year, large.title });
    // Ordered by the first column in the next turn.
    QCoreApplication::processEvents();
    // Watches the filter on top. Its current row is a cell that has to follow its document when
    // the order changes.
    QItemSelectionModel selection(&columns);
    // Column 1 is the title here, since the year is shown first.
    const QModelIndex picked = columns.index(10, 1);
    const Document::Pointer current = DocumentsModel::document(picked);
    selection.setCurrentIndex(picked, QItemSelectionModel::ClearAndSelect);
    const QStringList before = titleColumn(columns);
    QSignalSpy ready(&model, &DocumentsModel::sortKeysReady);

    // A click on the title's header: the event loop turns while the keys are made on workers,
    // the rows keeping their order.
    BusyThreadPool busy;
    EventLoopTicks ticks;
    // Title keys have not been asked for yet, so this sort cannot be done in the same turn.
    columns.sort(1, Qt::AscendingOrder);
    QTRY_VERIFY(ticks.count() > 0);
    QCOMPARE(titleColumn(columns), before);
    busy.release();
    QVERIFY(ready.wait());
    const QStringList sorted = titleColumn(columns);
    QCOMPARE(sorted.size(), before.size());
    // Checks each pair of neighbours with the locale's comparison, the one that setSortLocaleAware
    // asks for.
    for (qsizetype row = 1; row < sorted.size(); ++row) {
        QVERIFY2(QString::localeAwareCompare(sorted.at(row - 1).toLower(), sorted.at(row).toLower())
                <= 0,
            qPrintable(sorted.at(row)));
    }
    // The document is the same although its row is not: the order is changed in a way that lets
    // indexes follow.
    QCOMPARE(DocumentsModel::document(selection.currentIndex()), current);
    QVERIFY(selection.isSelected(selection.currentIndex()));

    // An edit drops the ranks; with every key at hand again, the ranks alone are made there.
    large.documents.at(3)->setFieldValue(Document::TitleField, u"Edited"_s);
    for (int row = 0; row < model.rowCount(); ++row)
        model.index(row, large.title).data(DocumentsModel::SortRole);
    // The loop above made the missing key again, but keys alone bring no ranks back.
    QVERIFY(!model.sortKeyRanks(large.title));
    // Noted after the edit, which may have moved the row of the edited document already.
    const QStringList edited = titleColumn(columns);
    {
        BusyThreadPool busyRanking;
        columns.sort(1, Qt::DescendingOrder);
        QTest::qWait(20);
        // The pool is held, so the descending order has to wait for the ranks even though every
        // key is there.
        QCOMPARE(titleColumn(columns), edited);
    }
    QVERIFY(ready.wait());
    // As texts, "title 999" is greater than "title 8999", since 9 is greater than 8 at the first
    // digit. It is the greatest of the numbers below 9000.
    QCOMPARE(titleColumn(columns).first(), u"Title 999"_s);
    QVERIFY(model.sortKeyRanks(large.title));

    // A later sort before the keys come wins: the one waiting is dropped.
    // A change of a field not shown drops every key of its row, and the ranks.
    large.documents.at(4)->setFieldValue(Document::PublicationField, u"Journal"_s);
    ready.clear();
    {
        BusyThreadPool busyAgain;
        columns.sort(1, Qt::DescendingOrder);
        // The second request comes while the first is still waiting. When the keys for the title
        // arrive later, they must not start the older sort.
        columns.sort(0, Qt::AscendingOrder);
    }
    // Both batches of keys are finished and told; dropping a sort does not cancel the keys made
    // for it.
    QTRY_COMPARE(ready.size(), 2);
    QCOMPARE(columns.currentSortColumn(), 0);
    QCOMPARE(columns.sortOrder(), Qt::AscendingOrder);
}

void TestDocumentsModel::latestSortRequestWins()
{
    Library library(0);
    library.group.addDocuments(largeLibraryDocuments(LargeLibrarySize));
    DocumentsModel model(&library.store, nullptr);
    SearchFilter proxy;
    proxy.setSourceModel(&model);
    proxy.setSortRole(DocumentsModel::SortRole);
    QSignalSpy ready(&model, &DocumentsModel::sortKeysReady);
    // A sort of the proxy ends in one layoutChanged, so the spy counts how often the rows were put
    // in order.
    QSignalSpy sorted(&proxy, &QAbstractItemModel::layoutChanged);

    BusyThreadPool busy;
    model.sortWhenReady(&proxy, model.columnForField(Document::TitleField), Qt::AscendingOrder);
    model.sortWhenReady(&proxy, model.columnForField(Document::YearField), Qt::DescendingOrder);
    busy.release();
    QTRY_COMPARE(ready.size(), 2);
    // Two requests and two batches of keys, but a single sort: the first request was replaced
    // before its keys came.
    QCOMPARE(sorted.size(), 1);
    QCOMPARE(proxy.sortColumn(), model.columnForField(Document::YearField));
    QCOMPARE(proxy.sortOrder(), Qt::DescendingOrder);
}

void TestDocumentsModel::sortBeforeTheKeysEndIsHeardTakesThemIn()
{
    LargeLibraryByTitle large;
    const DocumentList &documents = large.documents;
    DocumentsModel &model = large.model;
    SearchFilter &proxy = large.proxy;
    const int title = large.title;
    QSignalSpy ready(&model, &DocumentsModel::sortKeysReady);
    // A check that fails ends just this lambda; the failure is still recorded for the test.
    const auto checkDescending = [&proxy] {
        const QStringList sorted = titleColumn(proxy);
        for (qsizetype row = 1; row < sorted.size(); ++row) {
            QVERIFY2(sorted.at(row - 1).toLower() >= sorted.at(row).toLower(),
                qPrintable(sorted.at(row)));
        }
    };

    {
        // Holds the workers while the values change. The end of the block frees them, after the
        // fields have been copied.
        BusyThreadPool busyWhileCopying;
        model.prepareSortKeys(title);
        // Changed and removed while the keys are made: their keys from the old values must
        // not be used.
        documents.at(5)->setFieldValue(Document::TitleField, u"Zebra"_s);
        large.library.group.removeDocument(documents.at(7));
        // The field lists are copied in a turn after the call, on a timer due by now.
        QTest::qWait(20);
        QCoreApplication::processEvents();
    }
    // The keys are made, and their end waits in the event loop.
    QThreadPool::globalInstance()->waitForDone();
    // The workers are finished, but the event that says so has not been handled, because no event
    // loop has run since.
    QVERIFY(ready.isEmpty());
    // The sort must pick up the finished keys itself. Going by the signal alone it would make
    // thousands of keys a second time on this thread.
    proxy.sort(title, Qt::DescendingOrder);
    QStringList sorted = titleColumn(proxy);
    // One document was removed while its key was being made, and its key must not bring it back or
    // shift the others.
    QCOMPARE(sorted.size(), LargeLibrarySize - 1);
    QCOMPARE(sorted.first(), u"Zebra"_s);
    QVERIFY(!sorted.contains(u"Title 7"_s));
    checkDescending();

    // A new batch started before the first one's end is heard is not taken in by that end:
    // its keys are not made yet. Without the proxy nothing asks for the changed row's key.
    proxy.setSourceModel(nullptr);
    // Changed while no proxy is attached, so the key is still missing when the next batch is asked
    // for.
    documents.at(9)->setFieldValue(Document::TitleField, u"Aardvark"_s);
    BusyThreadPool busy;
    model.prepareSortKeys(title);
    QVERIFY(ready.wait());
    // This is the end of the first batch. The second one cannot have finished, since the pool is
    // held.
    QCOMPARE(ready.size(), 1);
    const int row = int(large.library.rows(model).indexOf(documents.at(9)));
    // Asked for while its batch is held up, the key is made on the spot from the present title.
    QCOMPARE(model.index(row, title).data(DocumentsModel::SortRole).toString(), u"aardvark"_s);
    busy.release();
    // The second batch still ends with its own signal, although one of its keys was already needed
    // before.
    QTRY_COMPARE(ready.size(), 2);
}

void TestDocumentsModel::keysMadeOnWorkersComeRanked()
{
    LargeLibraryByTitle large;
    DocumentsModel &model = large.model;
    SearchFilter &proxy = large.proxy;
    const int title = large.title;
    // Titles that tie in their first letters and differ in case, and one without a title.
    large.documents.at(3)->setFieldValue(Document::TitleField, u"Title 1 B"_s);
    large.documents.at(4)->setFieldValue(Document::TitleField, u"title 1 a"_s);
    large.documents.at(6)->setFieldValue(Document::TitleField, QString());
    QSignalSpy ready(&model, &DocumentsModel::sortKeysReady);
    // No ranks exist before the keys have been asked for, and the model says so with a null
    // pointer.
    QVERIFY(!model.sortKeyRanks(title));
    model.prepareSortKeys(title);
    QVERIFY(ready.wait());

    // The ranks are those of the rows' own keys, as a locale-aware sort orders them.
    const std::vector<int> *ranks = model.sortKeyRanks(title);
    QVERIFY(ranks);
    // The list is filled completely before addresses are taken from it. Appending later could move
    // its elements, and the const view in the loop below keeps it from detaching.
    QList<QVariant> keys;
    std::vector<const QVariant *> pointers;
    for (int row = 0; row < model.rowCount(); ++row)
        keys.append(model.index(row, title).data(DocumentsModel::SortRole));
    for (const QVariant &key : std::as_const(keys))
        pointers.push_back(&key);
    // The same keys ranked in one go by the shared function: the workers' result must be equal
    // number for number, ties included.
    QCOMPARE(*ranks, AbstractSortFilterProxyModel::keyRanks(pointers, Qt::CaseSensitive, true));
    // Says for each row whether its key counts as empty, so a sort by ranks can put such rows at
    // the end without looking at the keys.
    const std::vector<char> *empty = model.emptySortKeys(title);
    QVERIFY(empty);
    QCOMPARE(empty->size(), keys.size());
    for (qsizetype row = 0; row < keys.size(); ++row) {
        QCOMPARE(bool((*empty)[size_t(row)]),
            AbstractSortFilterProxyModel::isEmptySortKey(keys.at(row)));
    }

    // A sort by them orders the rows as the keys do, and a changed key drops them.
    proxy.setSortLocaleAware(true);
    proxy.sort(title);
    const auto checkAscending = [&proxy, title] {
        QString previous;
        for (int row = 0; row < proxy.rowCount(); ++row) {
            const QString key = proxy.index(row, title).data(DocumentsModel::SortRole).toString();
            QVERIFY2(QString::localeAwareCompare(previous, key) <= 0, qPrintable(key));
            previous = key;
        }
    };
    checkAscending();
    // One changed title is enough to withdraw both the ranks and the marks for empty keys, as they
    // were made for the column as a whole.
    large.documents.at(8)->setFieldValue(Document::TitleField, u"Aardvark"_s);
    QVERIFY(!model.sortKeyRanks(title));
    QVERIFY(!model.emptySortKeys(title));
    // The list still follows the change: without ranks the row is placed by comparing keys.
    QCOMPARE(DocumentsModel::document(proxy.index(0, 0)), large.documents.at(8));
    checkAscending();
}

void TestDocumentsModel::aSortByTheRanksOrdersAsTheKeysDo_data()
{
    QTest::addColumn<int>("field");
    QTest::addColumn<Qt::SortOrder>("order");
    // When a value changes: never, while the keys are made, or once the rows are sorted.
    QTest::addColumn<QString>("change");
    // Three columns, three times of change and two orders give 18 rows, each named after its
    // combination.
    for (const auto &[name, field] : { std::pair(u"title"_s, Document::TitleField),
             std::pair(u"authors"_s, Document::AuthorsField),
             std::pair(u"year"_s, Document::YearField) }) {
        for (const QString &change : { u"never"_s, u"while made"_s, u"once sorted"_s }) {
            QTest::addRow("%s, ascending, changed %s", qPrintable(name), qPrintable(change))
                << int(field) << Qt::AscendingOrder << change;
            QTest::addRow("%s, descending, changed %s", qPrintable(name), qPrintable(change))
                << int(field) << Qt::DescendingOrder << change;
        }
    }
}

void TestDocumentsModel::aSortByTheRanksOrdersAsTheKeysDo()
{
    QFETCH(int, field);
    QFETCH(Qt::SortOrder, order);
    QFETCH(QString, change);
    LargeLibraryByTitle large;
    const DocumentList &documents = large.documents;
    DocumentsModel &model = large.model;
    SearchFilter &proxy = large.proxy;
    // As the window's list: locale-aware, following changes, empty keys last.
    proxy.setSortLocaleAware(true);
    proxy.setDynamicSortFilter(true);
    const int column = model.columnForField(Document::Field(field));
    // Ties: equal titles, and the authors and years many documents share or lack.
    for (const int i : { 10, 11, 12, 4000 })
        documents.at(i)->setFieldValue(Document::TitleField, u"Same"_s);
    // Differs from the others just in case, so its key, made in lower case, ties with theirs.
    documents.at(13)->setFieldValue(Document::TitleField, u"same"_s);
    // Covers different moves: to the front (Aardvark), into a group of ties (Same), authors
    // removed and authors gained, a year beyond all the others, and 1902, which document 2 has as
    // well.
    const auto changeValues = [&documents] {
        documents.at(20)->setFieldValue(Document::TitleField, u"Aardvark"_s);
        documents.at(21)->setFieldValue(Document::TitleField, u"Same"_s);
        documents.at(22)->setAuthors({});
        documents.at(24)->setAuthors({ { u"Given"_s, u"Aaron"_s } });
        documents.at(25)->setFieldValue(Document::YearField, 2100);
        documents.at(26)->setFieldValue(Document::YearField, 1902);
    };

    QSignalSpy ready(&model, &DocumentsModel::sortKeysReady);
    {
        BusyThreadPool busy;
        model.sortWhenReady(&proxy, column, order);
        // Changes the values while the pool is held, so keys already asked for are out of date
        // before they are made.
        if (change == u"while made")
            changeValues();
        busy.release();
        QVERIFY(ready.wait());
    }
    QCOMPARE(proxy.sortColumn(), column);
    // Only the undisturbed case promises ranks at this point; the other rows are judged by their
    // order alone.
    if (change == u"never")
        QVERIFY(model.sortKeyRanks(column));
    if (change == u"once sorted")
        changeValues();

    // The order a sort of the keys themselves gives, equal keys in the rows' order.
    QList<QVariant> keys;
    for (int row = 0; row < model.rowCount(); ++row)
        keys.append(model.index(row, column).data(DocumentsModel::SortRole));
    const QCollator collator;
    // An empty key is not less than anything, and anything else is less than an empty one. The
    // left side is tested first, so two empty keys are equal, as a strict order requires.
    const auto less = [&keys, &collator](int left, int right) {
        const QVariant &l = keys.at(left);
        const QVariant &r = keys.at(right);
        if (AbstractSortFilterProxyModel::isEmptySortKey(l))
            return false;
        if (AbstractSortFilterProxyModel::isEmptySortKey(r))
            return true;
        if (l.typeId() == QMetaType::QString)
            return collator.compare(l.toString(), r.toString()) < 0;
        return QVariant::compare(l, r) == QPartialOrdering::Less;
    };
    // Holds source row numbers, which are sorted instead of the keys, so each place in the list
    // can be compared with the row that the proxy shows there.
    QList<int> rows(model.rowCount());
    std::iota(rows.begin(), rows.end(), 0);
    // For the descending order the arguments are swapped and the list is not reversed afterwards:
    // a reversal would turn rows with equal keys around as well.
    if (order == Qt::AscendingOrder)
        std::stable_sort(rows.begin(), rows.end(), less);
    else
        std::stable_sort(rows.begin(), rows.end(), [&less](int l, int r) { return less(r, l); });
    // A whole sort keeps equal keys in the rows' order; a changed row moved into place goes
    // anywhere among its equals.
    const bool exact = change != u"once sorted";
    QCOMPARE(proxy.rowCount(), model.rowCount());
    for (int row = 0; row < proxy.rowCount(); ++row) {
        const int expected = rows.at(row);
        const int shown = proxy.mapToSource(proxy.index(row, 0)).row();
        // In the exact case the row itself must match. Otherwise it is enough that the key at this
        // place is the expected one.
        if (exact ? shown != expected : keys.at(shown) != keys.at(expected)) {
            QFAIL(qPrintable(u"row %1 shows %2 (key %3), expected %4 (key %5)"_s.arg(row)
                                 .arg(shown)
                                 .arg(keys.at(shown).toString())
                                 .arg(expected)
                                 .arg(keys.at(expected).toString())));
        }
    }
}

void TestDocumentsModel::ranksMadeInPartsAreTheOnesOfOneSort_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("localeAware");
    QTest::addColumn<int>("caseSensitivity");
    QTest::addColumn<QString>("locale");
    // The columns are the kind of key, whether the locale decides, the case sensitivity and the
    // locale. Numbers and dates show that keys other than texts are split and merged in the same
    // way.
    QTest::newRow("texts, code units") << u"texts"_s << false << int(Qt::CaseSensitive) << u"C"_s;
    QTest::newRow("texts, any case") << u"texts"_s << false << int(Qt::CaseInsensitive) << u"C"_s;
    QTest::newRow("texts, the C collation")
        << u"texts"_s << true << int(Qt::CaseSensitive) << u"C"_s;
    QTest::newRow("texts, a language's collation")
        << u"texts"_s << true << int(Qt::CaseSensitive) << u"en_US"_s;
    QTest::newRow("numbers") << u"numbers"_s << true << int(Qt::CaseSensitive) << u"C"_s;
    QTest::newRow("dates") << u"dates"_s << true << int(Qt::CaseSensitive) << u"C"_s;
}

void TestDocumentsModel::ranksMadeInPartsAreTheOnesOfOneSort()
{
    QFETCH(QString, kind);
    QFETCH(bool, localeAware);
    QFETCH(int, caseSensitivity);
    QFETCH(QString, locale);
    const auto cs = Qt::CaseSensitivity(caseSensitivity);
    // Many more keys than a part, with long runs of equal ones that parts' merges must keep in
    // the order of one sort, texts that differ only in case or accents, and missing keys.
    const QStringList words { u"zola"_s, u"Zola"_s, u"\u00e9mile"_s, u"emile"_s, u"Emile"_s,
        u"a"_s, u"ab"_s, u"abc"_s, u"abcd"_s, u"abcde"_s, u"abcdf"_s, QString(), u"\u00c5ngstr\u00f6m"_s,
        u"angstrom"_s, u"10 cats"_s, u"9 cats"_s };
    // A fixed seed gives the same keys in each run, so a failure can be repeated.
    QRandomGenerator random(87);
    QList<QVariant> keys;
    for (int i = 0; i < 50000; ++i) {
        // There are 16 words, so the pick lies between 0 and 255. With 50000 keys each value comes
        // up many times.
        const quint32 pick = random.bounded(quint32(words.size() * 16));
        // True for 0, 97 and 194, so about one key in 85 is missing and gets no value at all.
        if (pick % 97 == 0) {
            keys.append(QVariant());
        } else if (kind == u"texts") {
            // For a pick of 35 the word is number 3, "emile", and 35 / 16 gives 2, hence "emile2".
            // The null word still gives a text, its digit alone.
            keys.append(words.at(pick % words.size()) + QString::number(pick / words.size() % 3));
        } else if (kind == u"numbers") {
            // Numbers from -20 to 179. Those from -20 to 35 come from two picks each, so runs of
            // equal keys differ in length.
            keys.append(int(pick % 200) - 20);
        } else {
            keys.append(QDate(1990, 1, 1).addDays(pick % 300));
        }
    }
    std::vector<const QVariant *> pointers;
    for (const QVariant &key : std::as_const(keys))
        pointers.push_back(&key);

    // On a thread of the pool started after the locale is set, whose collator follows it.
    const QLocale before;
    QLocale::setDefault(QLocale(locale));
    QThreadPool *pool = QThreadPool::globalInstance();
    // Waiting also lets the threads of the pool end, so the task below starts on a new one.
    pool->waitForDone();
    std::vector<int> inParts;
    std::vector<int> inOneSort;
    bool collated = false;
    // The lambda works on the locals by reference. That holds because the function waits for the
    // pool before it reads them or returns.
    pool->start([&] {
        inParts = AbstractSortFilterProxyModel::keyRanksOnPool(pointers, cs, localeAware);
        inOneSort = AbstractSortFilterProxyModel::keyRanks(pointers, cs, localeAware);
        // Shows which collation was in force on that thread. By code units é comes after z; in a
        // language's order it goes with e, before z.
        QCollator collator;
        collated = collator.compare(u"\u00e9mile"_s, u"zola"_s) < 0;
    });
    pool->waitForDone();
    // Put back before the first check: a check that fails returns at once, and the changed locale
    // would stay for the tests that follow.
    QLocale::setDefault(before);

    QCOMPARE(inParts.size(), keys.size());
    // Compared as a whole and with plain equality: printing 50000 numbers would not help to find a
    // difference.
    QVERIFY(inParts == inOneSort);
    QCOMPARE(collated, locale != u"C");
    // Ties share a place.
    const auto first = keys.indexOf(keys.at(1));
    // Key 1 occurs many times in the list. Its first and last place are far apart, probably in
    // different parts, and must still have the same rank.
    QCOMPARE(inParts[size_t(keys.lastIndexOf(keys.at(1)))], inParts[size_t(first)]);
}

// As when two large columns are ranked at once on a machine of two processors: each ranking
// thread of the pool waits for parts it handed to the same pool.
void TestDocumentsModel::everyThreadOfThePoolRanksAtOnce()
{
    QList<QVariant> keys;
    // 7919 shares no factor with 40000, so the numbers run through 0 to 39999 once each, in a
    // scattered order: 0, 7919, 15838 and so on. No two keys are equal.
    for (int i = 0; i < 40000; ++i)
        keys.append(u"key %1"_s.arg((i * 7919) % 40000));
    std::vector<const QVariant *> pointers;
    for (const QVariant &key : std::as_const(keys))
        pointers.push_back(&key);
    // Made in one sort on the test's own thread, as the measure for the two rankings below.
    const std::vector<int> expected
        = AbstractSortFilterProxyModel::keyRanks(pointers, Qt::CaseSensitive, false);

    QThreadPool *pool = QThreadPool::globalInstance();
    pool->waitForDone();
    const int threads = pool->maxThreadCount();
    // Whatever happens, the pool gets its threads back and its work ends before the keys go.
    const auto restore = qScopeGuard([pool, threads] {
        pool->setMaxThreadCount(threads);
        pool->waitForDone();
    });
    // As many rankings as the pool has threads: both threads are taken by the rankings themselves
    // and none is free for the parts they hand out.
    constexpr int Rankings = 2;
    pool->setMaxThreadCount(Rankings);
    std::vector<int> ranks[Rankings];
    QAtomicInt finished = 0;
    for (std::vector<int> &made : ranks) {
        pool->start([&pointers, &made, &finished] {
            made = AbstractSortFilterProxyModel::keyRanksOnPool(pointers, Qt::CaseSensitive, false);
            // Counted after the ranks are stored. The acquiring read below then sees the finished
            // vectors as well as the number.
            finished.ref();
        });
    }
    // A ranking that only waited for its parts would never finish here, as no thread is left to
    // run them. The time limit turns that into a failed check.
    QTRY_COMPARE_WITH_TIMEOUT(finished.loadAcquire(), Rankings, 5000);
    for (const std::vector<int> &made : ranks)
        QVERIFY(made == expected);
}

void TestDocumentsModel::documentsNoLongerReachAModelThatWent()
{
    Library library(3);
    // Held by a pointer so that the model can go while the library and its documents stay.
    auto model = std::make_unique<DocumentsModel>(&library.store, nullptr);
    // Its icons observe the documents too.
    for (int row = 0; row < model->rowCount(); ++row)
        model->data(model->index(row, 0), Qt::DecorationRole);
    // More than one observer proves that something besides the group is attached, so the check
    // after the model has gone is not true from the start.
    QVERIFY(library.documents.constFirst()->observers().size() > 1);
    model.reset();
    for (const Document::Pointer &document : std::as_const(library.documents)) {
        // The group is the sole observer left. Had the model or its icon provider stayed on the
        // list, the title change below would call an object that no longer exists.
        QCOMPARE(document->observers(), QList<DocumentObserver *> { &library.group });
        document->setFieldValue(Document::TitleField, u"changed"_s);
    }
}

// Icons and text documents need a GUI application object, which this macro creates before the
// tests run.
QTEST_MAIN(TestDocumentsModel)
#include "tst_DocumentsModel.moc"
