/*
 * Drives FieldsModel, which lists the distinct field values found in a source model's documents
 * and renames values in those documents through merges. A test fills a DocumentSource, in some
 * cases puts a CollectionFilter over it, attaches the model, and then checks the displayed rows,
 * the documents' own fields and the undo stack. Documents are shared by pointer between the test
 * and the source cells, so a merge shows up in the pointers the test kept. Where reading is cut
 * into turns, the rest happens in the event loop: checks straight after a call see the unfinished
 * state, and the QTRY macros wait for the final one.
 */
#include <data/models/DocumentsModel.h>
#include <data/models/FieldsModel.h>
#include <data/records/Document.h>
#include <data/store/DocumentBatchWriter.h>

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QSortFilterProxyModel>
#include <QStandardItemModel>
#include <QTest>
#include <QUndoStack>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

using Values = QHash<Document::Field, QVariant>;
using FieldList = QList<Document::Field>;
using People = QList<QStringList>;

// The expected text of the catch-all row. With ShowCatchAll it takes row 0, so the values start at
// row 1; with HideCatchAll they start at row 0.
const QString All = u"All"_s;

// A flat document list as the document models show it: every cell holds its row's document in
// the document role and its column's field in the field role.
class DocumentSource : public QStandardItemModel
{
public:
    // The column numbers must match the order of the fields in insert(), since touch() tells the
    // model which field changed only through the column.
    static constexpr int TitleColumn = 0;
    static constexpr int TagsColumn = 1;

    void append(const Document::Pointer &document) { insert(rowCount(), document); }
    void insert(int position, const Document::Pointer &document)
    {
        // Both cells share one document pointer, so a later setFieldValue() on the document is
        // visible through the source at once, but without any signal. A test that edits a document
        // has to call touch() to announce it.
        QList<QStandardItem *> row;
        for (Document::Field field : { Document::TitleField, Document::TagsField }) {
            auto *item = new QStandardItem(); // owned by the row
            // The roles are set while the item belongs to no model, so no change is signalled
            // here, and a listener to the row insertion finds both roles filled in.
            item->setData(QVariant::fromValue(document), DocumentsModel::DocumentRole);
            item->setData(QVariant::fromValue(field), DocumentsModel::FieldRole);
            row.append(item);
        }
        insertRow(position, row); // owned by the model
    }
    // Announces a change of one cell, as the document model does after a field change.
    void touch(int row, int column)
    {
        // QStandardItem sends no change signal when the new data equals the old, so the number has
        // to differ on each call. An unset display role reads as 0, which makes the first touch
        // store 1. The document and field roles stay as they are.
        QStandardItem *cell = item(row, column);
        cell->setData(cell->data(Qt::DisplayRole).toInt() + 1, Qt::DisplayRole);
    }
};

// Shows no row until told to show all, which it announces as one layout change, as the folder
// filter does when another collection is chosen.
class CollectionFilter final : public QSortFilterProxyModel
{
public:
    void showAll() { setShowAll(true); }
    void hideAll() { setShowAll(false); }
    void setShowAll(bool on)
    {
        // The flag is set first because the rows are filtered again with it after invalidate().
        // invalidateFilter() would report the rows as inserted or removed, and the tests would no
        // longer cover rows that come or go in a layout change.
        m_showAll = on;
        invalidate();
    }

protected:
    // The row and parent play no part: the filter lets through the whole source or nothing.
    bool filterAcceptsRow(int, const QModelIndex &) const override { return m_showAll; }

private:
    bool m_showAll = false;
};

// Fields left out of the values keep what Document::create() gives them, so an empty hash makes a
// document with no field set. The hash has no fixed order, so the fields must not depend on being
// set in a particular sequence.
Document::Pointer documentWith(const Values &values)
{
    const Document::Pointer document = Document::create();
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        document->setFieldValue(it.key(), it.value());
    return document;
}

Document::Pointer tagged(const QStringList &tags)
{
    return documentWith({ { Document::TagsField, tags } });
}

// Documents tagged t0, t1 … in that order, their titles' display texts descending so that a
// sort by title reverses them.
void appendNumbered(DocumentSource &source, int count)
{
    // The source must be empty, since i serves as the row number too. With a count of 10, t0 gets
    // title 10 and t9 gets title 1. The titles are integers, which sort by value; as text, 10
    // would come before 2.
    for (int i = 0; i < count; ++i) {
        source.append(tagged({ u"t%1"_s.arg(i) }));
        source.item(i, DocumentSource::TitleColumn)->setData(count - i, Qt::DisplayRole);
    }
}

// Builds the expected rows: numbered(3, { All }) gives the catch-all text, t0, t1, t2.
QStringList numbered(int count, const QStringList &first = {})
{
    QStringList rows = first;
    for (int i = 0; i < count; ++i)
        rows << u"t%1"_s.arg(i);
    return rows;
}

// What happens to the source while a pass or a merge is still reading it. With two rows a turn,
// the changes to read rows aim at rows 0 and 1, the start of the source.
enum class SourceChange { Insert, InsertBeforeRead, RemoveRead, EditRead, Sort, Hide };

// One merge and its outcome. The lists before and after run parallel, one entry per document in
// source order, and must be equally long, because the test indexes both by document.
struct MergeCase
{
    Document::Field field;
    QList<QVariant> before; // the field's value in each document
    QList<QVariant> dragged;
    QVariant target;
    QList<QVariant> after;
    // When false, the model gets no stack. The documents are still expected to change, but
    // doMerge() is expected to return false.
    bool withUndoStack = true;
    // Both the expected return value of doMerge() and whether exactly one command lands on the
    // stack. When false, the test ends before undo and redo.
    bool pushed = true;
};

} // namespace

// Stands outside the unnamed namespace because the macro specializes a Qt template, which has to
// be done at global scope.
Q_DECLARE_METATYPE(MergeCase)

class TestFieldsModel : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Qt Test finds these slots by name. A slot ending in _data fills the table for the slot named
    // without that ending, which then runs once per table row, so the two names must be changed
    // together.
    void initTestCase();
    void listsDistinctValues_data();
    void listsDistinctValues();
    void followsTheSource();
    void followsRowsThatComeAsALayoutChange();
    void refreshesOnlyWhenAskedWithoutDynamicUpdate();
    void selectionFollowsItsValue();
    void readsALargeSourceOverSeveralTurns();
    void changeDuringAPassStartsItAgain_data();
    void changeDuringAPassStartsItAgain();
    void mergesInEveryDocumentAsOneStep_data();
    void mergesInEveryDocumentAsOneStep();
    void mergesALargeSourceOverSeveralTurns();
    void mergesReachTheirScopeBeyondTheSource();
    void changeDuringAMergeIsMergedToo_data();
    void changeDuringAMergeIsMergedToo();
    void dropsOfForeignDataAreRefused_data();
    void dropsOfForeignDataAreRefused();
};

// Qt Test calls this once before the first test function, so the types are registered before any
// test creates a document.
void TestFieldsModel::initTestCase()
{
    Document::registerMetaTypes();
    Document::registerDocumentTypes();
}

// The expected rows include the catch-all text, since the test builds its model with ShowCatchAll.
void TestFieldsModel::listsDistinctValues_data()
{
    QTest::addColumn<FieldList>("fields");
    QTest::addColumn<QList<Values>>("documents");
    QTest::addColumn<QStringList>("rows");
    // Physics comes from the first document and absorbs physics from the second, while the null
    // string adds no row. chem sorts ahead of Physics, which a plain comparison by character code
    // would put the other way round.
    QTest::newRow("case variants are one row; the first document names it")
        << FieldList { Document::TagsField }
        << QList<Values> { { { Document::TagsField, QStringList { u"Physics"_s, u"chem"_s } } },
               { { Document::TagsField, QStringList { u"physics"_s, QString() } } } }
        << QStringList { All, u"chem"_s, u"Physics"_s };
    // A person is a list of name parts. Two parts are shown with the last one first, then a comma
    // and the other; a single part stands alone. Editors are set in the same document to show that
    // only the requested field is read.
    QTest::newRow("authors formatted, editors left out")
        << FieldList { Document::AuthorsField }
        << QList<Values> { { { Document::AuthorsField,
                                 QVariant::fromValue(
                                     People { { u"John Paul"_s, u"Smith"_s }, { u"Plato"_s } }) },
               { Document::EditorsField,
                   QVariant::fromValue(People { { u"Ed"_s, u"Itor"_s } }) } } }
        << QStringList { All, u"Plato"_s, u"Smith, John Paul"_s };
    // The last document has no publication and must not add an empty row.
    QTest::newRow("single text") << FieldList { Document::PublicationField }
                                 << QList<Values> { { { Document::PublicationField, u"Nature"_s } },
                                        { { Document::PublicationField, u"nature"_s } }, {} }
                                 << QStringList { All, u"Nature"_s };
    // The keyword b and the tag B become one row, spelt as in the keywords, the field listed
    // first.
    QTest::newRow("two fields share the rows")
        << FieldList { Document::KeywordsField, Document::TagsField }
        << QList<Values> { { { Document::KeywordsField, QStringList { u"b"_s } },
               { Document::TagsField, QStringList { u"a"_s, u"B"_s } } } }
        << QStringList { All, u"a"_s, u"b"_s };
    // Case variants stay one row; texts that differ in an accent or a leading zero do not.
    QTest::newRow("accents with their letter, numbers by value")
        << FieldList { Document::TagsField }
        << QList<Values> { { { Document::TagsField,
               QStringList { u"Vol. 10"_s, u"Zola"_s, u"Vol. 9"_s, u"\u00c9mile"_s, u"emu"_s,
                   u"Elm"_s, u"Vol. 009"_s, u"\u00e9mile"_s, u"Emile"_s } } } }
        << QStringList { All, u"Elm"_s, u"Emile"_s, u"\u00c9mile"_s, u"emu"_s, u"Vol. 009"_s,
               u"Vol. 9"_s,
               u"Vol. 10"_s, u"Zola"_s };
    // A Hangul syllable is its letters, not a letter and accents: its vowel orders it.
    QTest::newRow("Hangul syllables by all their letters")
        << FieldList { Document::TagsField }
        << QList<Values> { { { Document::TagsField,
               QStringList { u"\uace0\uae30"_s, u"\uac00\ub098"_s, u"\uae30\ucc28"_s } } } }
        << QStringList { All, u"\uac00\ub098"_s, u"\uace0\uae30"_s, u"\uae30\ucc28"_s };
    // The document does have a title, yet only the catch-all row is expected.
    QTest::newRow("title lists nothing")
        << FieldList { Document::TitleField }
        << QList<Values> { { { Document::TitleField, u"Title"_s } } } << QStringList { All };
}

void TestFieldsModel::listsDistinctValues()
{
    QFETCH(FieldList, fields);
    QFETCH(QList<Values>, documents);
    QFETCH(QStringList, rows);
    DocumentSource source;
    for (const Values &values : std::as_const(documents))
        source.append(documentWith(values));
    FieldsModel model(fields, nullptr, FieldsModel::ShowCatchAll);
    model.setSourceModel(&source);
    // Attaching a source reads nothing by itself: even the catch-all row is absent until the first
    // update.
    QCOMPARE(model.rowCount(), 0);

    // update() completes within the call, so the rows can be compared without running the event
    // loop.
    model.update();
    QCOMPARE(model.displayedStrings(), rows);
    QCOMPARE(model.index(0).data().toString(), All);
    // The missing edit value tells the catch-all row from a value row, even from one whose text
    // looks the same.
    QVERIFY(!model.index(0).data(Qt::EditRole).isValid());
    QVERIFY(!model.flags(model.index(0)).testFlag(Qt::ItemIsDragEnabled));
    // Every value row can be dragged onto another and takes drops.
    for (int row = 1; row < model.rowCount(); ++row) {
        QVERIFY(model.index(row).data(Qt::EditRole).isValid());
        QCOMPARE(model.flags(model.index(row)) & (Qt::ItemIsDragEnabled | Qt::ItemIsDropEnabled),
            Qt::ItemIsDragEnabled | Qt::ItemIsDropEnabled);
    }
    // The row number is one past the end, so index() yields an invalid index, which must carry no
    // flags.
    QCOMPARE(model.flags(model.index(model.rowCount())), Qt::NoItemFlags);
}

void TestFieldsModel::followsTheSource()
{
    DocumentSource source;
    source.append(tagged({ u"m"_s }));
    FieldsModel model(Document::TagsField, nullptr, FieldsModel::HideCatchAll);
    // The tester listens to the model's signals for the rest of the test and reports a wrong row
    // count, index or layout change as a failure of this test.
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    model.setSourceModel(&source);
    model.setDynamicUpdate(true);
    // With dynamic update on, the refresh arrives through the event loop, so each comparison has
    // to wait for it.
    QTRY_COMPARE(model.displayedStrings(), QStringList { u"m"_s });

    const Document::Pointer added = tagged({ u"a"_s });
    source.append(added);
    QTRY_COMPARE(model.displayedStrings(), (QStringList { u"a"_s, u"m"_s }));

    // Changing the document sends nothing through the source. The first touch announces the title
    // column, which this model does not list, so the model must not count itself stale although
    // the tags did change. Only the touch of the tags column sets needsUpdate().
    added->setFieldValue(Document::TagsField, QStringList { u"z"_s });
    source.touch(1, DocumentSource::TitleColumn);
    QVERIFY(!model.needsUpdate());
    source.touch(1, DocumentSource::TagsColumn);
    QVERIFY(model.needsUpdate());
    QTRY_COMPARE(model.displayedStrings(), (QStringList { u"m"_s, u"z"_s }));

    source.removeRow(0);
    QTRY_COMPARE(model.displayedStrings(), QStringList { u"z"_s });
    // Clearing resets the source instead of removing its rows one by one, so this covers a
    // separate signal.
    source.clear();
    QTRY_VERIFY(model.displayedStrings().isEmpty());
}

void TestFieldsModel::followsRowsThatComeAsALayoutChange()
{
    DocumentSource source;
    const Document::Pointer document = tagged({ u"m"_s });
    source.append(document);
    CollectionFilter collection;
    collection.setSourceModel(&source);
    QUndoStack undoStack;
    FieldsModel model(Document::TagsField, &undoStack, FieldsModel::ShowCatchAll);
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    model.setSourceModel(&collection);
    model.setDynamicUpdate(true);
    // The filter still hides the document, so only the catch-all row can appear. Waiting for it
    // makes sure that the first pass is over before the rows arrive.
    QTRY_COMPARE(model.displayedStrings(), QStringList { All });

    collection.showAll();
    QTRY_COMPARE(model.displayedStrings(), (QStringList { All, u"m"_s }));
    // A merge reaches the documents that came that way.
    QVERIFY(model.doMerge(Document::TagsField, { u"m"_s }, u"n"_s));
    // Compared without waiting: with no writer set and a single row to read, the merge is done
    // when doMerge() returns.
    QCOMPARE(document->tags(), QStringList { u"n"_s });
}

void TestFieldsModel::refreshesOnlyWhenAskedWithoutDynamicUpdate()
{
    DocumentSource source;
    FieldsModel model(Document::TagsField, nullptr, FieldsModel::ShowCatchAll);
    model.setSourceModel(&source);
    model.update();
    source.append(tagged({ u"a"_s }));
    QVERIFY(model.needsUpdate());
    QCOMPARE(model.displayedStrings(), QStringList { All });

    // Created after the first update, so it counts only the changes from here on. Of the next two
    // updates the second finds nothing new and must not announce a layout change.
    QSignalSpy layoutChanged(&model, &QAbstractItemModel::layoutChanged);
    model.update();
    model.update();
    QCOMPARE(model.displayedStrings(), (QStringList { All, u"a"_s }));
    QCOMPARE(layoutChanged.count(), 1);
}

void TestFieldsModel::selectionFollowsItsValue()
{
    DocumentSource source;
    source.append(tagged({ u"m"_s }));
    FieldsModel model(Document::TagsField, nullptr, FieldsModel::ShowCatchAll);
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    model.setSourceModel(&source);
    model.update();
    // A persistent index stands in for a view's selection: it moves along only if the model remaps
    // it during the layout change.
    const QPersistentModelIndex selected = model.index(1);
    QCOMPARE(selected.data().toString(), u"m"_s);

    source.append(tagged({ u"a"_s }));
    model.update();
    // The new value a sorts ahead of m, so m moves from row 1 to row 2.
    QCOMPARE(selected.row(), 2);
    QCOMPARE(selected.data().toString(), u"m"_s);

    // Source row 0 is the document tagged m. With its last document gone the value disappears, and
    // the index must become invalid instead of pointing at the value that takes its row.
    source.removeRow(0);
    model.update();
    QVERIFY(!selected.isValid());

    // A value spelt as the catch-all row stays a value.
    source.append(tagged({ u"all"_s }));
    model.update();
    // The rows are now the catch-all, a and all, so the value is at row 2. Its text differs from
    // the catch-all text only in case; if rows were matched by their text alone, the next layout
    // change could move this index to row 0.
    const QPersistentModelIndex value = model.index(2);
    QCOMPARE(value.data().toString(), u"all"_s);
    source.append(tagged({ u"b"_s }));
    model.update();
    QCOMPARE(value.row(), 2);
    QCOMPARE(value.data(Qt::EditRole).toString(), u"all"_s);
}

// The rows change once, when every row of the source is read; until then the list keeps its
// rows and selection. A list that is hidden stops reading; update() finishes a pass at once.
void TestFieldsModel::readsALargeSourceOverSeveralTurns()
{
    DocumentSource source;
    source.append(tagged({ u"t5"_s }));
    FieldsModel model(Document::TagsField, nullptr, FieldsModel::ShowCatchAll);
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    // Ten rows then need five turns, so a pass cannot end inside the call that starts it.
    model.setRowsPerTurn(2);
    model.setSourceModel(&source);
    model.update();
    const QPersistentModelIndex selected = model.index(1);
    QCOMPARE(selected.data().toString(), u"t5"_s);
    // Dynamic update is still off, so the list goes on showing t5 from the earlier update while
    // the source is replaced.
    source.clear();
    appendNumbered(source, 10);
    QSignalSpy layoutChanged(&model, &QAbstractItemModel::layoutChanged);

    model.setDynamicUpdate(true);
    QVERIFY(model.isUpdating());
    QCOMPARE(model.displayedStrings(), (QStringList { All, u"t5"_s }));
    // Switching off drops the half-done pass and its results, so the model must still report that
    // it needs an update.
    model.setDynamicUpdate(false);
    QVERIFY(!model.isUpdating());
    QVERIFY(model.needsUpdate());

    model.setDynamicUpdate(true);
    QVERIFY(model.isUpdating());
    QTRY_VERIFY(!model.isUpdating());
    QCOMPARE(model.displayedStrings(), numbered(10, { All }));
    QCOMPARE(layoutChanged.count(), 1);
    // t5 follows the catch-all and t0 to t4, so the selected index moves from row 1 to row 6 in
    // the single layout change.
    QCOMPARE(selected.row(), 6);
    QCOMPARE(selected.data().toString(), u"t5"_s);

    source.append(tagged({ u"u"_s }));
    // Switching off and on starts a pass within the call, so that update() meets one already under
    // way and has to finish it, with one further layout change.
    model.setDynamicUpdate(false);
    model.setDynamicUpdate(true);
    QVERIFY(model.isUpdating());
    model.update();
    QVERIFY(!model.isUpdating());
    QCOMPARE(model.displayedStrings(), numbered(10, { All }) << u"u"_s);
    QCOMPARE(layoutChanged.count(), 2);
}

void TestFieldsModel::changeDuringAPassStartsItAgain_data()
{
    QTest::addColumn<SourceChange>("change");
    QTest::addColumn<bool>("dynamic");
    QTest::addColumn<QStringList>("rows");
    const struct
    {
        const char *name;
        SourceChange change;
        // For the removed and the edited row, mid(0, 1) keeps just the catch-all text and
        // numbered(10).mid(1) gives t1 to t9: t0, the value of source row 0, is gone.
        QStringList rows;
    } changes[] = {
        { "a row inserted", SourceChange::Insert, numbered(10, { All }) + QStringList { u"u"_s } },
        { "a row inserted among the rows read", SourceChange::InsertBeforeRead,
            numbered(10, { All }) + QStringList { u"u"_s } },
        { "a read row removed", SourceChange::RemoveRead,
            numbered(10, { All }).mid(0, 1) + numbered(10).mid(1) },
        { "a read row's value changed", SourceChange::EditRead,
            numbered(10, { All }).mid(0, 1) + numbered(10).mid(1) + QStringList { u"z"_s } },
        // Rows that come as a layout change: the rows not yet read move to the rows read.
        { "the source sorted", SourceChange::Sort, numbered(10, { All }) },
        { "rows filtered out", SourceChange::Hide, QStringList { All } },
    };
    // The pass of the dynamic update, or one asked for once (an editor taking the focus).
    for (const auto &change : changes) {
        // Each change runs twice: once under dynamic update, and once for a single requested pass,
        // which has to survive the restart although nothing else would trigger a refresh.
        QTest::addRow("%s, dynamic update", change.name) << change.change << true << change.rows;
        QTest::addRow("%s, asked once", change.name) << change.change << false << change.rows;
    }
}

// A change of the source while a pass reads it: the rows read may be stale or moved, so the
// pass starts again, and the list changes once, to the source's values after the change. A
// pass asked for once goes on so until one ends.
void TestFieldsModel::changeDuringAPassStartsItAgain()
{
    QFETCH(SourceChange, change);
    QFETCH(bool, dynamic);
    QFETCH(QStringList, rows);
    DocumentSource source;
    appendNumbered(source, 10);
    CollectionFilter collection;
    // Called before the source is attached, so the filter lets the rows through from the start and
    // the model sees no extra layout change.
    collection.showAll();
    collection.setSourceModel(&source);
    FieldsModel model(Document::TagsField, nullptr, FieldsModel::ShowCatchAll);
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    model.setRowsPerTurn(2);
    model.setSourceModel(&collection);
    QSignalSpy layoutChanged(&model, &QAbstractItemModel::layoutChanged);
    if (dynamic)
        model.setDynamicUpdate(true);
    else
        model.updateInSlices();
    QVERIFY(model.isUpdating());

    switch (change) {
    case SourceChange::Insert:
        source.append(tagged({ u"u"_s }));
        break;
    case SourceChange::InsertBeforeRead:
        // The insertion shifts t1 and all later rows by one, so a pass that went on from its old
        // position would read a row twice and miss the new one.
        source.insert(1, tagged({ u"u"_s }));
        break;
    case SourceChange::RemoveRead:
        source.removeRow(0);
        break;
    case SourceChange::EditRead:
        // The value is changed first and announced second, so that whoever reacts to the signal
        // reads the new value.
        DocumentsModel::document(source.index(0, 0))
            ->setFieldValue(Document::TagsField, QStringList { u"z"_s });
        source.touch(0, DocumentSource::TagsColumn);
        break;
    case SourceChange::Sort:
        // The sort turns the order into t9 down to t0. A pass that had read t0 and t1 and went on
        // at row 2 would read t7 down to t0 and miss t9 and t8.
        source.sort(DocumentSource::TitleColumn);
        break;
    case SourceChange::Hide:
        collection.hideAll();
        break;
    }
    // The change stops the running pass at once; the new one begins later, from the event loop.
    QVERIFY(!model.isUpdating());
    // The list has no rows until a pass ends, and every expected list holds at least the catch-all
    // row, so this cannot match too early.
    QTRY_COMPARE(model.displayedStrings(), rows);
    QVERIFY(!model.isUpdating());
    // One change in total shows that the interrupted pass published nothing.
    QCOMPARE(layoutChanged.count(), 1);
    if (dynamic)
        return;
    // The pass asked for has ended: a later change waits for the next request.
    source.append(tagged({ u"later"_s }));
    // A fixed wait, because the point is that nothing happens: a pass started by mistake gets time
    // to show itself.
    QTest::qWait(400);
    QVERIFY(!model.isUpdating());
    QCOMPARE(layoutChanged.count(), 1);
}

void TestFieldsModel::mergesInEveryDocumentAsOneStep_data()
{
    QTest::addColumn<MergeCase>("merge");
    const auto tags = [](const QStringList &list) { return QVariant(list); };
    const auto people = [](const People &list) { return QVariant::fromValue(list); };
    // In the first document a and c both become x, which is kept once, in the place of a. In the
    // second, a becomes an x that is already there and is dropped. The third holds neither and
    // stays the same.
    QTest::newRow("tags onto another tag") << MergeCase { Document::TagsField,
        { tags({ u"a"_s, u"B"_s, u"c"_s }), tags({ u"x"_s, u"a"_s }), tags({ u"B"_s }) },
        { u"a"_s, u"c"_s }, u"x"_s,
        { tags({ u"x"_s, u"B"_s }), tags({ u"x"_s }), tags({ u"B"_s }) } };
    QTest::newRow("a tag takes its case variants along") << MergeCase { Document::TagsField,
        { tags({ u"Physics"_s }), tags({ u"physics"_s }), tags({ u"Chem"_s }) }, { u"physics"_s },
        u"Science"_s, { tags({ u"Science"_s }), tags({ u"Science"_s }), tags({ u"Chem"_s }) } };
    // A target that differs from the dragged value only in case still counts as a change, and both
    // spellings end up as the target.
    QTest::newRow("renaming a publication in case only")
        << MergeCase { Document::PublicationField, { u"Nature"_s, u"nature"_s, u"Science"_s },
               { u"Nature"_s }, u"NATURE"_s, { u"NATURE"_s, u"NATURE"_s, u"Science"_s } };
    // The dragged value is one person, written as an explicit QStringList so that its parts are
    // not taken for two values. A person matches as a whole and regardless of case; the co-author
    // in the first document stays.
    QTest::newRow("authors") << MergeCase { Document::AuthorsField,
        { people({ { u"John"_s, u"Smith"_s }, { u"Ann"_s, u"Brown"_s } }),
            people({ { u"john"_s, u"smith"_s } }) },
        { QStringList { u"John"_s, u"Smith"_s } }, QStringList { u"J."_s, u"Smith"_s },
        { people({ { u"J."_s, u"Smith"_s }, { u"Ann"_s, u"Brown"_s } }),
            people({ { u"J."_s, u"Smith"_s } }) } };
    QTest::newRow("nothing to change") << MergeCase { Document::TagsField, { tags({ u"a"_s }) },
        { u"z"_s }, u"x"_s, { tags({ u"a"_s }) }, true, false };
    // An empty target is refused; it does not delete the dragged value.
    QTest::newRow("empty target") << MergeCase { Document::TagsField, { tags({ u"a"_s }) },
        { u"a"_s }, QString(), { tags({ u"a"_s }) }, true, false };
    QTest::newRow("no undo stack") << MergeCase { Document::CityField, { u"Rome"_s }, { u"Rome"_s },
        u"Roma"_s, { u"Roma"_s }, false, false };
}

// The documents are in the source before the model is attached: a merge must reach them too.
void TestFieldsModel::mergesInEveryDocumentAsOneStep()
{
    QFETCH(MergeCase, merge);
    DocumentSource source;
    QList<Document::Pointer> documents;
    for (const QVariant &value : std::as_const(merge.before)) {
        documents.append(documentWith({ { merge.field, value } }));
        source.append(documents.last());
    }
    QUndoStack stack;
    FieldsModel model(
        merge.field, merge.withUndoStack ? &stack : nullptr, FieldsModel::HideCatchAll);
    // update() is not called here, so the merge has to read the source itself and cannot lean on a
    // list filled earlier.
    model.setSourceModel(&source);

    QCOMPARE(model.doMerge(merge.field, merge.dragged, merge.target), merge.pushed);
    // In the case without an undo stack, the local stack was not handed to the model and so stays
    // empty.
    QCOMPARE(stack.count(), merge.pushed ? 1 : 0);
    for (int i = 0; i < documents.size(); ++i)
        QCOMPARE(documents.at(i)->fieldValue<QVariant>(merge.field), merge.after.at(i));
    if (!merge.pushed)
        return;
    stack.undo();
    // Undo must bring back each document's own spelling, not just the dragged one: Physics and
    // physics were merged together but return as they were.
    for (int i = 0; i < documents.size(); ++i)
        QCOMPARE(documents.at(i)->fieldValue<QVariant>(merge.field), merge.before.at(i));
    stack.redo();
    for (int i = 0; i < documents.size(); ++i)
        QCOMPARE(documents.at(i)->fieldValue<QVariant>(merge.field), merge.after.at(i));
}

// A source too large for one turn: the merge reads it a few rows a turn and the writer writes
// one document a turn, yet it is one undo step. A second rename asked for meanwhile waits for
// the first one's documents, so that it renames what the first one made.
void TestFieldsModel::mergesALargeSourceOverSeveralTurns()
{
    DocumentSource source;
    QList<Document::Pointer> documents;
    // Makes 80 source rows: the 40 documents under test on even rows, spelling their second tag a
    // or A in turn, and bystanders tagged other on odd rows. At four rows a turn the reading takes
    // 20 turns.
    for (int i = 0; i < 40; ++i) {
        documents.append(tagged({ u"keep"_s, i % 2 ? u"A"_s : u"a"_s }));
        source.append(documents.last());
        source.append(tagged({ u"other"_s }));
    }
    const auto tagsOf = [&documents](const QStringList &tags) {
        return std::all_of(documents.cbegin(), documents.cend(),
            [&tags](const Document::Pointer &document) { return document->tags() == tags; });
    };
    QUndoStack stack;
    DocumentBatchWriter writer(nullptr);
    writer.setSliceMilliseconds(0);
    FieldsModel model(Document::TagsField, &stack, FieldsModel::ShowCatchAll);
    model.setRowsPerTurn(4);
    model.setDocumentWriter(&writer);
    model.setSourceModel(&source);
    QSignalSpy finished(&model, &FieldsModel::mergesFinished);

    // True means here that the merge was accepted: nothing is on the stack yet, and the last
    // document, at the odd position 39, still has its A.
    QVERIFY(model.doMerge(Document::TagsField, { u"a"_s }, u"b"_s));
    QVERIFY(model.isMerging());
    QCOMPARE(stack.count(), 0);
    QCOMPARE(documents.last()->tags(), (QStringList { u"keep"_s, u"A"_s }));
    // No document holds B or b at this point. Only because this merge waits for the first does it
    // find the b written there, which it matches regardless of case. Run at once, it would change
    // nothing.
    QVERIFY(model.doMerge(Document::TagsField, { u"B"_s }, u"c"_s));
    QTRY_VERIFY(!model.isMerging());
    // Both merges were queued in one stretch, and the signal comes once, at the end of it,
    // although each merge makes its own undo step.
    QCOMPARE(finished.count(), 1);
    QVERIFY(tagsOf({ u"keep"_s, u"c"_s }));
    QCOMPARE(stack.count(), 2);

    // Undo and redo are written a document a turn too.
    stack.undo();
    QTRY_VERIFY(tagsOf({ u"keep"_s, u"b"_s }));
    stack.undo();
    // tagsOf() compares all documents with a single list, which cannot describe the alternating a
    // and A, so this waits for the writer and then checks each document.
    QTRY_VERIFY(!writer.isWriting());
    for (int i = 0; i < documents.size(); ++i)
        QCOMPARE(documents.at(i)->tags(), (QStringList { u"keep"_s, i % 2 ? u"A"_s : u"a"_s }));
    stack.redo();
    QTRY_VERIFY(tagsOf({ u"keep"_s, u"b"_s }));
    // Source row 1 is a bystander; its tags must have come through the merges, undo and redo
    // unchanged.
    QCOMPARE(DocumentsModel::document(source.index(1, 0))->tags(), QStringList { u"other"_s });
}

// The list shows one collection's values; a rename reaches every document of the library it
// lies in, and none of another library, whichever the scope is when the rename is asked for.
void TestFieldsModel::mergesReachTheirScopeBeyondTheSource()
{
    DocumentSource library;
    const Document::Pointer shown = tagged({ u"ml"_s });
    const Document::Pointer elsewhere = tagged({ u"ML"_s, u"keep"_s });
    const Document::Pointer otherLibrary = tagged({ u"ml"_s });
    for (const Document::Pointer &document : { shown, elsewhere, otherLibrary })
        library.append(document);
    DocumentSource collection;
    collection.append(shown);
    QSet<const Document *> outOfScope { otherLibrary.data() };
    QUndoStack stack;
    FieldsModel model(Document::TagsField, &stack, FieldsModel::ShowCatchAll);
    model.setSourceModel(&collection);
    // The outer function reads the current set by reference when the model asks for a scope. The
    // predicate it returns holds its own copy, so changing the set later cannot alter a merge
    // already under way.
    model.setMergeSource(&library, [&outOfScope]() -> FieldsModel::MergeScope {
        return [outOfScope](const Document::Pointer &document) {
            return !outOfScope.contains(document.data());
        };
    });
    model.update();
    QCOMPARE(model.displayedStrings(), (QStringList { All, u"ml"_s }));

    QVERIFY(model.doMerge(Document::TagsField, { u"ml"_s }, u"learning"_s));
    QTRY_VERIFY(!model.isMerging());
    QCOMPARE(shown->tags(), QStringList { u"learning"_s });
    QCOMPARE(elsewhere->tags(), (QStringList { u"learning"_s, u"keep"_s }));
    QCOMPARE(otherLibrary->tags(), QStringList { u"ml"_s });
    // Two documents changed, one of them not shown in the list, yet it is a single undo step.
    QCOMPARE(stack.count(), 1);
    stack.undo();
    QCOMPARE(elsewhere->tags(), (QStringList { u"ML"_s, u"keep"_s }));

    // The scope is the one of the moment the rename is asked for.
    outOfScope = { elsewhere.data() };
    QVERIFY(model.doMerge(Document::TagsField, { u"ml"_s }, u"ai"_s));
    QTRY_VERIFY(!model.isMerging());
    QCOMPARE(shown->tags(), QStringList { u"ai"_s });
    QCOMPARE(elsewhere->tags(), (QStringList { u"ML"_s, u"keep"_s }));
    QCOMPARE(otherLibrary->tags(), QStringList { u"ai"_s });
}

void TestFieldsModel::changeDuringAMergeIsMergedToo_data()
{
    QTest::addColumn<SourceChange>("change");
    // The merge reads a source of its own, the list showing the filtered rows.
    QTest::addColumn<bool>("ownSource");
    // The six changes run with and without a merge source, giving twelve rows, whose names differ
    // only in the suffix.
    for (const bool own : { false, true }) {
        const auto row = [own](const char *name) -> QTestData & {
            return QTest::addRow("%s%s", name, own ? ", merge source" : "");
        };
        row("a row inserted ahead") << SourceChange::Insert << own;
        row("a row inserted among the rows read") << SourceChange::InsertBeforeRead << own;
        row("a read row removed") << SourceChange::RemoveRead << own;
        row("a read row's value changed") << SourceChange::EditRead << own;
        row("the source sorted") << SourceChange::Sort << own;
        row("rows filtered out") << SourceChange::Hide << own;
    }
}

// A change of the source while a merge reads it: the merge changes what the source holds once
// it has read it, as if it had read it all at once after the change.
void TestFieldsModel::changeDuringAMergeIsMergedToo()
{
    QFETCH(SourceChange, change);
    QFETCH(bool, ownSource);
    DocumentSource source;
    // Rows 0, 3, 6 and 9 are tagged x and the other six a, so row 0 has nothing to merge at first
    // while row 1 has. The descending titles make the sort reverse the rows.
    for (int i = 0; i < 10; ++i) {
        source.append(tagged({ i % 3 ? u"a"_s : u"x"_s }));
        source.item(i, DocumentSource::TitleColumn)->setData(10 - i, Qt::DisplayRole);
    }
    CollectionFilter collection;
    collection.showAll();
    collection.setSourceModel(&source);
    QUndoStack stack;
    FieldsModel model(Document::TagsField, &stack, FieldsModel::ShowCatchAll);
    model.setRowsPerTurn(2);
    model.setSourceModel(&collection);
    // The empty scope sets no limit: every document of the source is open to the merge.
    if (ownSource)
        model.setMergeSource(&source, {});
    QVERIFY(model.doMerge(Document::TagsField, { u"a"_s }, u"b"_s));
    QVERIFY(model.isMerging());

    // Taken before the change, because removing, inserting or sorting rows makes the row numbers
    // point at other documents.
    const Document::Pointer first = DocumentsModel::document(source.index(0, 0));
    const Document::Pointer second = DocumentsModel::document(source.index(1, 0));
    const Document::Pointer added = tagged({ u"a"_s });
    switch (change) {
    case SourceChange::Insert:
        source.append(added);
        break;
    case SourceChange::InsertBeforeRead:
        source.insert(1, added);
        break;
    case SourceChange::RemoveRead:
        source.removeRow(1);
        break;
    case SourceChange::EditRead:
        // Row 0 held x, which the merge leaves alone. Now it holds a variant of the dragged value,
        // so a merge that trusted its earlier reading would miss this document.
        first->setFieldValue(Document::TagsField, QStringList { u"A"_s });
        source.touch(0, DocumentSource::TagsColumn);
        break;
    case SourceChange::Sort:
        source.sort(DocumentSource::TitleColumn);
        break;
    case SourceChange::Hide:
        collection.hideAll();
        break;
    }
    QTRY_VERIFY(!model.isMerging());

    // Collects the tags left in the unfiltered source, so documents hidden by the filter are
    // checked too. After a complete merge no a or A may remain, only b and x.
    QStringList left;
    for (int row = 0; row < source.rowCount(); ++row)
        left += DocumentsModel::document(source.index(row, 0))->tags();
    left.removeDuplicates();
    left.sort();
    // Rows the list no longer shows are still the merge source's.
    const bool hidden = change == SourceChange::Hide && !ownSource;
    const QStringList expected
        = hidden ? QStringList { u"a"_s, u"x"_s } : QStringList { u"b"_s, u"x"_s };
    QCOMPARE(left, expected);
    // The removed document is still alive through this pointer. It left the source before the
    // merge had read it all, so it must keep its tag.
    if (change == SourceChange::RemoveRead)
        QCOMPARE(second->tags(), QStringList { u"a"_s });
    // With the rows hidden and no merge source there is nothing to change, so no empty undo step
    // may be pushed.
    QCOMPARE(stack.count(), hidden ? 0 : 1);
}

void TestFieldsModel::dropsOfForeignDataAreRefused_data()
{
    // Names the kind of mime data the test builds: own from the model itself, bytes as plain data
    // under the same format name, and otherwise values of the keywords field.
    QTest::addColumn<QString>("data");
    QTest::addColumn<int>("targetRow");
    QTest::addColumn<int>("column");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<QStringList>("tagsAfter");
    const QStringList unchanged { u"a"_s, u"b"_s };
    // The rows are the catch-all, a and b, so the model's value a from row 1 lands on b in row 2
    // and the document keeps b alone.
    QTest::newRow("own values onto a value")
        << u"own"_s << 2 << 0 << true << QStringList { u"b"_s };
    QTest::newRow("bytes of the format from elsewhere")
        << u"bytes"_s << 2 << 0 << false << unchanged;
    QTest::newRow("values of another field") << u"keywords"_s << 2 << 0 << false << unchanged;
    QTest::newRow("onto the catch-all row") << u"own"_s << 0 << 0 << false << unchanged;
    QTest::newRow("into a second column") << u"own"_s << 2 << 1 << false << unchanged;
}

void TestFieldsModel::dropsOfForeignDataAreRefused()
{
    QFETCH(QString, data);
    QFETCH(int, targetRow);
    QFETCH(int, column);
    QFETCH(bool, accepted);
    QFETCH(QStringList, tagsAfter);
    DocumentSource source;
    const Document::Pointer document = tagged({ u"a"_s, u"b"_s });
    source.append(document);
    QUndoStack stack;
    FieldsModel model(Document::TagsField, &stack, FieldsModel::ShowCatchAll);
    model.setSourceModel(&source);
    model.update();
    QCOMPARE(model.displayedStrings(), (QStringList { All, u"a"_s, u"b"_s }));

    std::unique_ptr<QMimeData> mime;
    if (data == "own"_L1) {
        mime.reset(model.mimeData({ model.index(1) }));
    } else if (data == "bytes"_L1) {
        mime = std::make_unique<QMimeData>();
        // The format name is right, but the object is a plain QMimeData and not the model's own
        // MimeData class, so the name alone must not get the drop accepted.
        mime->setData(FieldsModel::MimeData::mimeType(), "a");
    } else {
        mime = std::make_unique<FieldsModel::MimeData>(
            Document::KeywordsField, QList<QVariant> { u"a"_s });
    }
    // All three kinds carry the format, so a refusal below cannot be put down to a missing one.
    QVERIFY(mime->hasFormat(u"application/x-quillery-field-value"_s));
    const QModelIndex target = model.index(targetRow);
    // An ignored drop reports success on any value row, even for foreign data, and failure on the
    // catch-all row. The real drop follows with the same data. Row -1 with a valid parent means
    // directly onto that item.
    QVERIFY(model.dropMimeData(mime.get(), Qt::IgnoreAction, -1, 0, target) == (targetRow > 0));
    QCOMPARE(model.dropMimeData(mime.get(), Qt::MoveAction, -1, column, target), accepted);
    // Compared without waiting, as the merge of this single document is done when the drop
    // returns.
    QCOMPARE(document->tags(), tagsAfter);
}

// Runs the tests under a QCoreApplication, which supplies the event loop the turns need without
// requiring a display.
QTEST_GUILESS_MAIN(TestFieldsModel)
#include "tst_FieldsModel.moc"
