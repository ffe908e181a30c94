/*
 * Checks the list model from which a user picks the documents to import. Each row is unchosen,
 * chosen or already imported, and the model reports this as its check state. The tests change the
 * rows by clicks, by the calls that choose several rows at once and by new document lists, then
 * compare the states, the click history and the signals a view would get. The signal spies are
 * created after the preparing calls, so they count just the signals of the step under test.
 */
#include <ui/onboarding/ImportDocumentsModel.h>

#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Each call creates new documents, so two lists made here share none, even where the titles are
// equal. The tests rely on this when they need a list that is not the one shown.
QList<Document::Pointer> makeDocuments(int count)
{
    QList<Document::Pointer> documents;
    for (int i = 0; i < count; ++i) {
        Document::Pointer document = Document::create();
        document->setFieldValue(Document::TitleField, u"Paper %1"_s.arg(i));
        documents.append(document);
    }
    return documents;
}

// Reads the states through data(), as a view does. A missing value would also read as 0, which is
// Off; the "not chosen" case of itemData() tells the two apart.
QList<int> checkStates(const ImportDocumentsModel &model)
{
    QList<int> states;
    for (int row = 0; row < model.rowCount(); ++row)
        states.append(model.data(model.index(row, 0), Qt::CheckStateRole).toInt());
    return states;
}

constexpr int Off = Qt::Unchecked;
constexpr int On = Qt::Checked;
// The model shows an imported row as partially checked. Such a row is neither open to clicks nor
// listed for import.
constexpr int Done = Qt::PartiallyChecked;

} // namespace

class TestImportDocumentsModel : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void clicksToggleAndAreRemembered();
    void importedRowsStayAsTheyAre();
    void newDocumentsStartOverAndOldOnesAreNoLongerWatched();
    void aLongerListInsertsItsNewRows();
    void aChangedDocumentRepaintsItsRow();
    void itemData_data();
    void itemData();
};

void TestImportDocumentsModel::clicksToggleAndAreRemembered()
{
    ImportDocumentsModel model;
    model.setDocuments(makeDocuments(5));
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);

    const QModelIndex fourth = model.index(3, 0);
    // An odd number of clicks, so that the row ends up chosen: on, off, on.
    for (int click = 0; click < 3; ++click)
        model.toggleImport(fourth);

    // The history holds the row number counted from 1, negative when the click removed the choice:
    // row 3 gives 4, -4, 4. Counting from 0 would leave no sign for the first row.
    QCOMPARE(model.selectionHistory(), (QList<int> { 4, -4, 4 }));
    QCOMPARE(checkStates(model), (QList<int> { Off, Off, Off, On, Off }));
    QCOMPARE(model.documentsToImportIndexes(), QList<int> { 3 });
    QCOMPARE(model.documentsToImport(), QList<Document::Pointer> { model.documents().at(3) });
    QCOMPARE(changed.size(), 3);
    // Both corners of the change are the clicked row, so a click does not repaint its neighbours.
    QCOMPARE(changed.last().at(0).toModelIndex(), fourth);
    QCOMPARE(changed.last().at(1).toModelIndex(), fourth);
}

void TestImportDocumentsModel::importedRowsStayAsTheyAre()
{
    ImportDocumentsModel model;
    model.setDocuments(makeDocuments(4));
    // Prepares one row of each kind: the first two are chosen and then marked as imported, row 2
    // is chosen by a click, and row 3 stays unchosen.
    model.setTopNDocumentsToImport(2);
    model.markAsImported();
    model.toggleImport(model.index(2, 0));
    QCOMPARE(checkStates(model), (QList<int> { Done, Done, On, Off }));

    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    // Clicking an imported row changes nothing, so no signal may follow either.
    model.toggleImport(model.index(0, 0));
    QCOMPARE(changed.size(), 0);

    // Clears row 2 but leaves the imported rows 0 and 1 as they are; importAll() below passes them
    // over in the same way.
    model.importNone();
    QCOMPARE(checkStates(model), (QList<int> { Done, Done, Off, Off }));
    QCOMPARE(model.documentsToImportIndexes(), QList<int>());
    model.importAll();
    QCOMPARE(checkStates(model), (QList<int> { Done, Done, On, On }));
    // Imported rows are left out, so that a second import does not take them again.
    QCOMPARE(model.documentsToImportIndexes(), (QList<int> { 2, 3 }));
    // One repaint of the whole list each; the choices of the menu are not clicks.
    QCOMPARE(changed.size(), 2);
    QCOMPARE(changed.last().at(0).toModelIndex(), model.index(0, 0));
    QCOMPARE(changed.last().at(1).toModelIndex(), model.index(3, 0));
    // The 3 is the click on row 2. The click on imported row 0 would have added a 1 if it had
    // counted.
    QCOMPARE(model.selectionHistory(), QList<int> { 3 });
}

void TestImportDocumentsModel::newDocumentsStartOverAndOldOnesAreNoLongerWatched()
{
    const QList<Document::Pointer> old = makeDocuments(3);
    ImportDocumentsModel model;
    model.setDocuments(old);
    model.toggleImport(model.index(1, 0));

    QSignalSpy reset(&model, &QAbstractItemModel::modelReset);
    const QList<Document::Pointer> fresh = makeDocuments(2);
    // Two other documents after three: the list is not a longer form of the old one, so the model
    // resets, and choices and history are dropped.
    model.setDocuments(fresh);
    QCOMPARE(reset.size(), 1);
    QCOMPARE(model.rowCount(), 2);
    QCOMPARE(checkStates(model), (QList<int> { Off, Off }));
    QCOMPARE(model.selectionHistory(), QList<int>());

    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    // Row 1 also exists in the new list, so a connection left over from the old document would
    // repaint a row that shows another one.
    old.at(1)->setFieldValue(Document::TitleField, u"Changed"_s);
    QCOMPARE(changed.size(), 0);

    {
        // A second model watches the same documents and is destroyed at the end of this block,
        // while the documents live on.
        ImportDocumentsModel shortLived;
        shortLived.setDocuments(fresh);
    }
    // A document outliving its list is changed without calling into it.
    fresh.at(0)->setFieldValue(Document::TitleField, u"Changed"_s);
    // Exactly one signal: the end of the other model has not cut the connection of this one.
    QCOMPARE(changed.size(), 1);
}

void TestImportDocumentsModel::aLongerListInsertsItsNewRows()
{
    // An import lists its files one by one: the rows shown stay, the new ones are inserted.
    QList<Document::Pointer> documents = makeDocuments(3);
    ImportDocumentsModel model;
    model.setDocuments(documents);
    model.toggleImport(model.index(0, 0));
    // Follows its row through an insertion, but a reset would make it invalid. It stands for the
    // selection or scroll position a view keeps.
    const QPersistentModelIndex second = model.index(1, 0);

    QSignalSpy reset(&model, &QAbstractItemModel::modelReset);
    QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
    documents.append(makeDocuments(2));
    model.setDocuments(documents);
    QCOMPARE(reset.size(), 0);
    QCOMPARE(inserted.size(), 1);
    // Arguments 1 and 2 of rowsInserted() are the first and last new row: two documents after
    // three give rows 3 and 4.
    QCOMPARE(inserted.first().at(1).toInt(), 3);
    QCOMPARE(inserted.first().at(2).toInt(), 4);
    QCOMPARE(second.row(), 1);
    QCOMPARE(model.documents(), documents);
    // As with any new list, every row starts unchosen and the history over.
    QCOMPARE(checkStates(model), (QList<int> { Off, Off, Off, Off, Off }));
    QCOMPARE(model.selectionHistory(), QList<int>());

    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    // Document 4 is new and has to be watched; document 0 was there before and must not be
    // connected twice, which would make three signals instead of two.
    documents.at(4)->setFieldValue(Document::TitleField, u"Changed"_s);
    documents.at(0)->setFieldValue(Document::TitleField, u"Changed"_s);
    QCOMPARE(changed.size(), 2);
    QCOMPARE(changed.at(0).at(0).toModelIndex().row(), 4);
    QCOMPARE(changed.at(1).at(0).toModelIndex().row(), 0);

    // A list that is not the shown one with more at its end starts over.
    model.setDocuments(makeDocuments(6));
    QCOMPARE(reset.size(), 1);
    QCOMPARE(model.rowCount(), 6);
}

void TestImportDocumentsModel::aChangedDocumentRepaintsItsRow()
{
    const QList<Document::Pointer> documents = makeDocuments(3);
    ImportDocumentsModel model;
    model.setDocuments(documents);
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);

    // A field other than the title, to show that the repaint does not hang on the title alone.
    documents.at(2)->setFieldValue(Document::YearField, 2009);

    QCOMPARE(changed.size(), 1);
    QCOMPARE(changed.at(0).at(0).toModelIndex(), model.index(2, 0));
    QCOMPARE(changed.at(0).at(1).toModelIndex(), model.index(2, 0));
}

// Row -1 stands for the horizontal header and -2 for the vertical one; the column is then the
// section. Where "isDocument" is true, "expected" is not used.
void TestImportDocumentsModel::itemData_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("column");
    QTest::addColumn<int>("role");
    QTest::addColumn<bool>("isDocument");
    QTest::addColumn<QVariant>("expected");

    QTest::newRow("document") << 1 << 0 << int(Qt::DisplayRole) << true << QVariant();
    QTest::newRow("chosen") << 0 << 0 << int(Qt::CheckStateRole) << false << QVariant(On);
    QTest::newRow("not chosen") << 1 << 0 << int(Qt::CheckStateRole) << false << QVariant(Off);
    QTest::newRow("other role") << 0 << 0 << int(Qt::ToolTipRole) << false << QVariant();
    // The model under test holds two documents, so row 2 is the first one past the end.
    QTest::newRow("past the rows") << 2 << 0 << int(Qt::DisplayRole) << false << QVariant();
    QTest::newRow("second column") << 0 << 1 << int(Qt::DisplayRole) << false << QVariant();
    QTest::newRow("header title") << -1 << 0 << int(Qt::DisplayRole) << false
                                  << QVariant(u"Documents"_s);
    // The alignment is answered for section 3 too, far from the one titled section.
    QTest::newRow("header alignment") << -1 << 3 << int(Qt::TextAlignmentRole) << false
                                      << QVariant(int(Qt::AlignLeft | Qt::AlignVCenter));
    QTest::newRow("header other section") << -1 << 1 << int(Qt::DisplayRole) << false << QVariant();
    QTest::newRow("header other role") << -1 << 0 << int(Qt::ToolTipRole) << false << QVariant();
    QTest::newRow("vertical header") << -2 << 0 << int(Qt::DisplayRole) << false << QVariant();
}

void TestImportDocumentsModel::itemData()
{
    QFETCH(int, row);
    QFETCH(int, column);
    QFETCH(int, role);
    QFETCH(bool, isDocument);
    QFETCH(QVariant, expected);

    ImportDocumentsModel model;
    model.setDocuments(makeDocuments(2));
    // Leaves row 0 chosen and row 1 not, as the two check state cases expect.
    model.setTopNDocumentsToImport(1);

    // The model's own index() would return an invalid index for these places. Three rows and two
    // columns are just enough for row 2 and column 1. It works because data() is asked by row and
    // column, though the index belongs to another model.
    QStandardItemModel larger(3, 2); // hands out indexes past the list's bounds
    QVariant value;
    if (row == -1)
        value = model.headerData(column, Qt::Horizontal, role);
    else if (row == -2)
        value = model.headerData(column, Qt::Vertical, role);
    else
        value = model.data(larger.index(row, column), role);

    if (isDocument) {
        // The type is checked first, since value() on another type would yield a default pointer
        // and hide the reason for the failure.
        QCOMPARE(value.metaType(), QMetaType::fromType<Document::Pointer>());
        QCOMPARE(value.value<Document::Pointer>(), model.documents().at(row));
        return;
    }
    // Validity is compared first, because an invalid value and an empty text both turn into an
    // empty string.
    QCOMPARE(value.isValid(), expected.isValid());
    if (expected.isValid())
        QCOMPARE(value.toString(), expected.toString());
}

QTEST_MAIN(TestImportDocumentsModel)
#include "tst_ImportDocumentsModel.moc"
