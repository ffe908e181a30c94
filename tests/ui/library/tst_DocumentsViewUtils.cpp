/*
 * Checks that documents can be selected and scrolled to in a table view, directly or through a
 * proxy, and that a refused foreign document list leads to a message box. For the box, a test
 * installs a notifier through DocumentsViewUtils and then hands DocumentsModel foreign data; the
 * refusal reaches the notifier, and the box follows from the event loop. The notifier is held
 * statically by DocumentsModel, so cleanup() resets it between tests.
 */
#include "TitledLibrary.h"

#include <ui/library/DocumentsViewUtils.h>

#include <data/models/DocumentsModel.h>
#include <data/records/Document.h>
#include <data/records/Folder.h>
#include <data/records/Group.h>
#include <data/store/DataStore.h>

#include <quillery/Uuid.h>

#include <QAbstractButton>
#include <QApplication>
#include <QItemSelectionModel>
#include <QMessageBox>
#include <QMimeData>
#include <QPointer>
#include <QSortFilterProxyModel>
#include <QStandardPaths>
#include <QTableView>
#include <QTest>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// The selection model reports rows that are selected across their columns, in no promised order,
// hence the sort.
QList<int> selectedRows(const QAbstractItemView &view)
{
    QList<int> rows;
    const QModelIndexList indexes = view.selectionModel()->selectedRows();
    for (const QModelIndex &index : indexes)
        rows.append(index.row());
    std::sort(rows.begin(), rows.end());
    return rows;
}

} // namespace

class TestDocumentsViewUtils : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanup();
    void highlightSelectsAndScrolls_data();
    void highlightSelectsAndScrolls();
    void highlightWithoutShownDocumentsClearsSelection();
    void refusedForeignDataIsShownInAnInformationBox();
    void refusalBoxOpensWithoutWaiting();
};

void TestDocumentsViewUtils::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
    Document::registerMetaTypes();
    Document::registerDocumentTypes();
    Folder::registerMetaTypes();
    DataStore::registerMetaTypes();
    Quillery::Uuid::registerMetaType();
}

void TestDocumentsViewUtils::cleanup()
{
    // One test installs a callback that captures its local variables by reference. It must not
    // remain installed once that function has returned.
    DocumentsModel::setForeignDataNotifier({});
}

void TestDocumentsViewUtils::highlightSelectsAndScrolls_data()
{
    QTest::addColumn<bool>("throughProxy");
    QTest::addColumn<bool>("firstColumnHidden");
    QTest::addColumn<QList<int>>("rows");

    QTest::newRow("two apart") << false << false << QList<int>{ 7, 3 };
    // Sorted, these are 5 and the run 10 to 12. The unsorted input shows that the order of the
    // documents does not matter.
    QTest::newRow("a run and a single row") << false << false << QList<int>{ 12, 5, 11, 10 };
    QTest::newRow("through a reversing proxy") << true << false << QList<int>{ 7, 3 };
    QTest::newRow("first column hidden") << false << true << QList<int>{ 7, 3 };
    QTest::newRow("proxy, first column hidden") << true << true << QList<int>{ 30, 20 };
}

void TestDocumentsViewUtils::highlightSelectsAndScrolls()
{
    QFETCH(bool, throughProxy);
    QFETCH(bool, firstColumnHidden);
    QFETCH(QList<int>, rows);

    TitledLibrary library(40);
    DocumentsModel model(&library.store, nullptr);
    // Proxy rows differ from the rows of the source model, so a document's row has to be found in
    // the model that is shown.
    QSortFilterProxyModel proxy;
    proxy.setSourceModel(&model);
    proxy.setSortRole(DocumentsModel::SortRole);
    proxy.sort(model.columnForField(Document::TitleField), Qt::DescendingOrder);
    QAbstractItemModel *shown = throughProxy ? static_cast<QAbstractItemModel *>(&proxy) : &model;

    QTableView view;
    view.setModel(shown);
    // The title column stays visible in all cases, and column 0 unless the row hides it.
    // QTableView does not scroll to an index in a hidden column, so a visible one has to be used.
    for (int column = 0; column < model.columnCount(); ++column)
        view.setColumnHidden(column, column != model.columnForField(Document::TitleField)
                                         && (firstColumnHidden || column != 0));
    // Low enough that the 40 rows do not fit and scrolling is needed.
    view.resize(300, 150);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    // Starts from the far end, so that the wanted row cannot be at the top by chance.
    view.scrollToBottom();

    // The row numbers refer to the shown model, so the documents are fetched from it and not from
    // the source.
    QList<Document::Pointer> documents;
    for (int row : std::as_const(rows))
        documents.append(shown->index(row, 0).data(DocumentsModel::DocumentRole)
                             .value<Document::Pointer>());
    QList<int> expectedRows = rows;
    std::sort(expectedRows.begin(), expectedRows.end());

    QVERIFY(DocumentsViewUtils::highlightAndScrollTo(&view, shown, documents));
    QCOMPARE(selectedRows(view), expectedRows);
    // The topmost of the selected rows must be at the upper edge: for 7 and 3 that is row 3,
    // although 7 was given first.
    QCOMPARE(view.rowAt(0), expectedRows.first());
}

void TestDocumentsViewUtils::highlightWithoutShownDocumentsClearsSelection()
{
    TitledLibrary library(10);
    DocumentsModel model(&library.store, nullptr);
    QTableView view;
    view.setModel(&model);
    // Something has to be selected beforehand, or the cleared selection below would prove nothing.
    view.selectRow(4);
    QCOMPARE(selectedRows(view), QList<int>{ 4 });

    // This document is not in the library, so nothing can be highlighted: the call returns false
    // and still clears the old selection.
    Document::Pointer elsewhere = Document::create();
    QVERIFY(!DocumentsViewUtils::highlightAndScrollTo(&view, &model, { elsewhere }));
    QVERIFY(!view.selectionModel()->hasSelection());

    view.selectRow(2);
    QVERIFY(!DocumentsViewUtils::highlightAndScrollTo(&view, &model, {}));
    QVERIFY(!view.selectionModel()->hasSelection());
}

namespace {

// Offers the model a list in its own format that it refuses: the result is empty, and the refusal
// goes to the installed notifier.
void dropForeignDocumentList()
{
    QMimeData data;
    data.setData(DocumentsModel::mimeFormatTemporaryDocumentList(),
        "1-ffff,00000000-0000-0000-0000-000000000001");
    QVERIFY(DocumentsModel::documentListFromMimeData(&data).isEmpty());
}

} // namespace

void TestDocumentsViewUtils::refusedForeignDataIsShownInAnInformationBox()
{
    // A copy of the box's properties, because the box is already deleted when they are compared.
    struct Shown
    {
        QString title;
        QString text;
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        QMessageBox::StandardButtons buttons;
        bool hasParent = true;
        bool eventsHandledFirst = false;
    };
    QList<Shown> shown;
    QPointer<QMessageBox> box;
    bool pendingEventHandled = false;
    // Takes the place of the normal opening. The values are copied before accept(), which closes
    // the box and so leads to its deletion.
    DocumentsViewUtils::installForeignDataNotifier([&](QMessageBox *given) {
        shown.append({ given->windowTitle(), given->text(), given->icon(), given->standardButtons(),
            given->parentWidget() != nullptr, pendingEventHandled });
        box = given;
        given->show();
        given->accept();
    });
    // Queued ahead of the drop, so the event loop runs it first. A box made during the drop itself
    // would still find the flag false.
    QMetaObject::invokeMethod(
        this, [&pendingEventHandled] { pendingEventHandled = true; }, Qt::QueuedConnection);

    dropForeignDocumentList();
    // Not in the middle of the drop: the box comes from the event loop.
    QVERIFY(shown.isEmpty());
    QTRY_COMPARE(shown.size(), 1);
    QCOMPARE(shown.first().title, u"Error"_s);
    QCOMPARE(shown.first().text,
             u"Copying documents between instances of Quillery is not supported."_s);
    QCOMPARE(shown.first().icon, QMessageBox::Information);
    QCOMPARE(shown.first().buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
    QVERIFY(!shown.first().hasParent);
    QVERIFY(shown.first().eventsHandledFirst);
    // Closed, the box deletes itself.
    QTRY_VERIFY(box.isNull());
}

void TestDocumentsViewUtils::refusalBoxOpensWithoutWaiting()
{
    // Without a callback the box is opened in the normal way, as the user would see it.
    DocumentsViewUtils::installForeignDataNotifier();
    dropForeignDocumentList();

    QPointer<QMessageBox> box;
    // The wait ends while the box is still open. If opening it ran a nested event loop, control
    // would not come back here until it was closed.
    QTRY_VERIFY((box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())));
    QCOMPARE(box->objectName(), u"foreignDocumentDataMessage"_s);
    QVERIFY(box->isVisible());
    QCOMPARE(box->windowModality(), Qt::ApplicationModal);
    // Clicking Ok closes the box, and the QPointer turns null once it has deleted itself.
    box->button(QMessageBox::Ok)->click();
    QTRY_VERIFY(box.isNull());
}

QTEST_MAIN(TestDocumentsViewUtils)
#include "tst_DocumentsViewUtils.moc"
