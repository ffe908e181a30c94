/*
 * Exercises the sidebar tree with real models, input events and painting. Sidebar puts a library
 * group with three folders into a fake store and builds the model, the view and the inline-rename
 * delegate on top; the tests send clicks, keys and drops and read the outcome from the folders,
 * the selection or the open editor. The tests for hidden and highlighted rows use a plain item
 * model instead, as they need only one role of each entry. Two clicks on the sidebar have to be
 * kept apart by the double-click interval, or they count as one double click.
 */
#include "FakeDataStore.h"
#include "RecordTestSupport.h"

#include <ui/library/FilterNameEdit.h>
#include <ui/library/FiltersView.h>
#include <ui/library/FiltersViewEditDelegate.h>

#include <data/models/FiltersModel.h>
#include <data/records/DocumentCopyMovePolicy.h>
#include <data/records/Folder.h>
#include <data/sidebar/CatalogSearchGroup.h>
#include <data/sidebar/LibraryGroup.h>
#include <data/sidebar/TemplateFilter.h>
#include <shared/widgets/ExpandingLineEdit.h>
#include <shared/widgets/RichTextDelegate.h>

#include <QApplication>
#include <QDropEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QPainter>
#include <QSignalSpy>
#include <QSplitter>
#include <QStandardItemModel>
#include <QStyleOptionViewItem>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// The library's sidebar with two folders, one of them holding a subfolder, shown in the view
// with the inline-rename delegate.
struct Sidebar
{
    // The store has its group before the model is built on it, and expandAll() comes after
    // setModel() because it works on the rows present at that moment.
    Sidebar()
    {
        store.setGroups({ &library });
        // Gives each folder an id of its own, so the three can be told apart by it.
        for (Folder *folder : { &alpha, &beta, &betaChild })
            folder->setUuid(Quillery::Uuid::createUuid());
        model = std::make_unique<FiltersModel>(&store, &policy, nullptr);
        view = new FiltersView(&splitter); // owned by the splitter
        view->setModel(model.get());
        editDelegate = new FiltersViewEditDelegate(nullptr, &render, view); // owned by the view
        view->setItemDelegate(editDelegate);
        view->expandAll();
        splitter.resize(300, 500);
        splitter.show();
    }

    // The view shows this model directly, with no proxy between them, so the index can be used
    // with both.
    QModelIndex indexOf(const Filter *filter) const { return model->index(filter); }

    // Members are destroyed from the bottom up. The splitter takes the view and its delegate along
    // while the renderer, the model and the folders still exist, and betaChild goes before beta,
    // its parent.
    FakeDataStore store;
    LibraryGroup library { nullptr, nullptr };
    Folder alpha { u"Alpha"_s, &library, nullptr, nullptr };
    Folder beta { u"beta"_s, &library, nullptr, nullptr };
    Folder betaChild { u"child"_s, &beta, nullptr, nullptr };
    DocumentCopyMovePolicy policy { nullptr };
    std::unique_ptr<FiltersModel> model;
    RichTextDelegate render;
    QSplitter splitter;
    FiltersView *view = nullptr;
    FiltersViewEditDelegate *editDelegate = nullptr;
};

// visualRect() is in viewport coordinates, so the click has to go to the viewport and not to the
// view.
void clickRow(FiltersView *view, const QModelIndex &index)
{
    QTest::mouseClick(
        view->viewport(), Qt::LeftButton, {}, view->visualRect(index).center());
}

// Item views create their editors as children of the viewport. The result is null when there is
// none.
FilterNameEdit *openEditor(FiltersView *view)
{
    return view->viewport()->findChild<FilterNameEdit *>();
}

} // namespace

class tst_FiltersView : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void construction();
    void lockedEntryStaysExpanded_data();
    void lockedEntryStaysExpanded();
    void collapsibleEntryToggles();
    void invisibleEntriesAreHidden();
    void highlightedRowFill_data();
    void highlightedRowFill();
    void clickingSelectedEntryEditsIt();
    void placeholderRowKeepsTheSelection();
    void templateEditor_data();
    void templateEditor();
    void editorTextStartsWhereTextIsPainted();
    void folderDropLandsOnTheEntryUnderThePointer_data();
    void folderDropLandsOnTheEntryUnderThePointer();
};

void tst_FiltersView::initTestCase()
{
    registerRecordTypes();
}

void tst_FiltersView::construction()
{
    Sidebar sidebar;
    FiltersView *view = sidebar.view;
    QVERIFY(!view->rootIsDecorated());
    QVERIFY(view->isHeaderHidden());
    QCOMPARE(view->indentation(), 0);
    // A click on the selected entry is the only trigger, which leaves the double click free for
    // expanding and collapsing.
    QCOMPARE(view->editTriggers(), QAbstractItemView::SelectedClicked);
    // In milliseconds: a drag has to rest on a closed entry for half a second before it opens.
    QCOMPARE(view->autoExpandDelay(), 500);
    QVERIFY(FiltersView::useCustomBranches());
    // The view's style is its own, not the application's.
    QVERIFY(view->style() != QApplication::style());
}

void tst_FiltersView::lockedEntryStaysExpanded_data()
{
    // The number picks the case in the switch of the test.
    QTest::addColumn<int>("how");
    QTest::newRow("collapse call") << 0;
    QTest::newRow("minus key") << 1;
    QTest::newRow("left key") << 2;
    QTest::newRow("double click") << 3;
    QTest::newRow("branch badge") << 4;
}

// My Library refuses to be collapsed, whatever asks.
void tst_FiltersView::lockedEntryStaysExpanded()
{
    QFETCH(int, how);
    Sidebar sidebar;
    FiltersView *view = sidebar.view;
    const QModelIndex library = sidebar.indexOf(&sidebar.library);
    QVERIFY(library.isValid());
    QVERIFY(!FiltersView::isCollapsible(library));
    QVERIFY(view->isExpanded(library));
    // The two keys act on the current entry, so it has to be the library.
    view->setCurrentIndex(library);
    QSignalSpy activated(view, &QAbstractItemView::activated);
    switch (how) {
    case 0:
        view->collapse(library);
        break;
    case 1:
        QTest::keyClick(view, Qt::Key_Minus);
        break;
    case 2:
        QTest::keyClick(view, Qt::Key_Left);
        // Left on an expanded entry usually collapses it. Here it does nothing, so the cursor must
        // not have moved either.
        QCOMPARE(view->currentIndex(), library);
        break;
    case 3:
        QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(library).center());
        // The double click has to be swallowed whole: no activation is reported and no editor
        // opens.
        QCOMPARE(activated.count(), 0);
        QVERIFY(!openEditor(view));
        break;
    case 4:
        view->toggleBranch(library);
        break;
    }
    QVERIFY(view->isExpanded(library));
}

void tst_FiltersView::collapsibleEntryToggles()
{
    Sidebar sidebar;
    FiltersView *view = sidebar.view;
    const QModelIndex beta = sidebar.indexOf(&sidebar.beta);
    QVERIFY(FiltersView::isCollapsible(beta));
    QVERIFY(view->isExpanded(beta));
    // Called twice, because the first call must close the expanded entry and the second open it
    // again.
    view->toggleBranch(beta);
    QVERIFY(!view->isExpanded(beta));
    view->toggleBranch(beta);
    QVERIFY(view->isExpanded(beta));

    // A double click toggles a collapsible entry and starts no editing.
    clickRow(view, beta);
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(beta).center());
    QVERIFY(!view->isExpanded(beta));
    QVERIFY(!openEditor(view));
}

// Only rows below the top level are hidden, and hidden rows stay hidden.
void tst_FiltersView::invisibleEntriesAreHidden()
{
    QStandardItemModel model;
    CatalogSearchGroup hidden(u"Search"_s, QString(), nullptr);
    CatalogSearchGroup shown(u"Related"_s, QString(), nullptr);
    auto *top = new QStandardItem(u"Services"_s); // owned by the model
    model.appendRow(top);
    // The casts give the list a single element type. The variant then holds a Filter pointer, and
    // a QVariant keeps that exact type, so a pointer to the derived class would not be found under
    // it.
    for (Filter *filter : { static_cast<Filter *>(&hidden), static_cast<Filter *>(&shown) }) {
        auto *item = new QStandardItem(filter->data(Qt::DisplayRole).toString()); // owned by top
        item->setData(QVariant::fromValue(filter), FiltersModel::FilterRole);
        top->appendRow(item);
    }
    // Uses the same group as the first row under Services, so the two rows differ only in their
    // level.
    auto *topLevelHidden = new QStandardItem(u"top"_s); // owned by the model
    topLevelHidden->setData(QVariant::fromValue<Filter *>(&hidden), FiltersModel::FilterRole);
    model.appendRow(topLevelHidden);

    FiltersView view;
    view.setModel(&model);
    hidden.setInvisible(true);
    // Invoking by name reaches the slot whatever its access. Object and caller share a thread, so
    // the call has finished when the checks run.
    QMetaObject::invokeMethod(&view, "updateRowVisibility");
    QVERIFY(view.isRowHidden(0, top->index()));
    QVERIFY(!view.isRowHidden(1, top->index()));
    // This is the top-level row of the hidden group. It stays in view while its counterpart under
    // Services is gone.
    QVERIFY(!view.isRowHidden(1, QModelIndex()));

    hidden.setInvisible(false);
    // The update hides rows but does not bring them back, even though the group is visible again.
    QMetaObject::invokeMethod(&view, "updateRowVisibility");
    QVERIFY(view.isRowHidden(0, top->index()));
}

void tst_FiltersView::highlightedRowFill_data()
{
    QTest::addColumn<bool>("highlighted");
    QTest::addColumn<bool>("selected");
    QTest::addColumn<bool>("filled");
    QTest::newRow("highlighted") << true << false << true;
    // The selection wins: a selected row does not get the highlight colour.
    QTest::newRow("highlighted and selected") << true << true << false;
    QTest::newRow("plain") << false << false << false;
}

void tst_FiltersView::highlightedRowFill()
{
    QFETCH(bool, highlighted);
    QFETCH(bool, selected);
    QFETCH(bool, filled);
    QStandardItemModel model;
    auto *item = new QStandardItem(u"entry"_s); // owned by the model
    item->setData(highlighted, FiltersModel::HighlightRole);
    model.appendRow(item);
    FiltersView view;
    view.setModel(&model);

    // The style is called directly with a hand-made option, so no window is needed. The index
    // brings the highlight role, the state brings the selection.
    QStyleOptionViewItem option;
    option.initFrom(&view);
    option.rect = QRect(0, 0, 20, 10);
    option.index = item->index();
    option.state = QStyle::State_Enabled | QStyle::State_Active;
    if (selected)
        option.state |= QStyle::State_Selected;
    QImage image(20, 10, QImage::Format_ARGB32);
    // Has to differ from the highlight colour, or an unpainted pixel would pass for a filled one.
    const QColor blank(1, 2, 3);
    image.fill(blank);
    {
        // The inner block ends the painter before the image is read.
        QPainter painter(&image);
        view.style()->drawPrimitive(QStyle::PE_PanelItemViewItem, &option, &painter, &view);
    }
    const QColor fill = FiltersView::rowHighlightColor();
    QVERIFY(fill != blank);
    // Comparing with filled checks both directions, a missing fill and an unwanted one. The pixel
    // lies in the middle of the 20 by 10 row.
    QCOMPARE(image.pixelColor(10, 5).rgb() == fill.rgb(), filled);
}

// Clicking an unselected entry selects it, a second click renames it in place; leaving the
// editor by clicking elsewhere commits the name.
void tst_FiltersView::clickingSelectedEntryEditsIt()
{
    Sidebar sidebar;
    FiltersView *view = sidebar.view;
    const QModelIndex alpha = sidebar.indexOf(&sidebar.alpha);
    clickRow(view, alpha);
    QCOMPARE(view->currentIndex(), alpha);
    QVERIFY(!openEditor(view));
    // Without the pause the next click would complete a double click, which starts no editing.
    QTest::qWait(QApplication::doubleClickInterval() + 50);
    clickRow(view, alpha);
    FilterNameEdit *editor = nullptr;
    // Qt delays the editor after a click on a selected entry, in case a double click follows, so
    // it has to be polled for.
    QTRY_VERIFY((editor = openEditor(view)));
    QVERIFY(view->isEditingItem(alpha));
    QVERIFY(!view->isEditingItem(sidebar.indexOf(&sidebar.beta)));
    QCOMPARE(editor->property("QUILLERY_IS_TEMPLATE").toBool(), false);
    QCOMPARE(editor->text(), u"Alpha"_s);
    // Leaves a picture of the open editor beside the test program. Whether saving worked is not
    // checked.
    view->window()->grab().save(
        QCoreApplication::applicationDirPath() + u"/tst_FiltersView-editing.png"_s);

    // Typing then replaces the old name instead of adding to it.
    editor->lineEdit()->selectAll();
    QTest::keyClicks(editor->lineEdit(), u"Gamma"_s);
    view->setFocus(); // the editor loses the focus
    QTRY_COMPARE(sidebar.alpha.data(Qt::DisplayRole).toString(), u"Gamma"_s);
    QTRY_VERIFY(!view->isEditingItem(alpha));
}

// A click or the arrow keys on "Create Folder..." move the cursor there but leave the
// selected collection, which the list and the search work on, as it was.
void tst_FiltersView::placeholderRowKeepsTheSelection()
{
    Sidebar sidebar;
    FiltersView *view = sidebar.view;
    const QModelIndex alpha = sidebar.indexOf(&sidebar.alpha);
    // Sidebar creates no such row; the library group brings it along as a child.
    const QModelIndex placeholder = sidebar.indexOf(sidebar.library.findChild<TemplateFilter *>());
    QVERIFY(placeholder.isValid());
    clickRow(view, alpha);
    QCOMPARE(view->selectionModel()->selectedIndexes(), QModelIndexList { alpha });
    QTest::qWait(QApplication::doubleClickInterval() + 50);
    clickRow(view, placeholder);
    // Current entry and selection part here: the cursor is on the placeholder while Alpha stays
    // selected.
    QCOMPARE(view->currentIndex(), placeholder);
    QCOMPARE(view->selectionModel()->selectedIndexes(), QModelIndexList { alpha });
    // Moves the cursor without a mouse. In an item view this call normally selects the entry too,
    // so it needs the same exception as the click.
    view->setCurrentIndex(placeholder);
    QCOMPARE(view->selectionModel()->selectedIndexes(), QModelIndexList { alpha });
}

void tst_FiltersView::templateEditor_data()
{
    QTest::addColumn<int>("leaveKey");
    QTest::addColumn<bool>("requested");
    QTest::newRow("return") << int(Qt::Key_Return) << true;
    QTest::newRow("tab") << int(Qt::Key_Tab) << false;
    QTest::newRow("down") << int(Qt::Key_Down) << false;
    // Key 0 stands for no key: the test moves the focus away instead.
    QTest::newRow("click elsewhere") << 0 << false;
}

// The new-folder row only asks for a folder when its name is confirmed with Return.
void tst_FiltersView::templateEditor()
{
    QFETCH(int, leaveKey);
    QFETCH(bool, requested);
    Sidebar sidebar;
    FiltersView *view = sidebar.view;
    auto *createFolder = sidebar.library.findChild<TemplateFilter *>();
    QVERIFY(createFolder);
    const QModelIndex index = sidebar.indexOf(createFolder);
    // Created before the editor opens, so that a request sent too early is counted as well.
    QSignalSpy request(sidebar.model.get(), &FiltersModel::newFilterRequested);
    view->setCurrentIndex(index);
    // edit() opens the editor at once, so unlike after a click the next line need not wait for it.
    view->edit(index);
    FilterNameEdit *editor = openEditor(view);
    QVERIFY(editor);
    QVERIFY(editor->property("QUILLERY_IS_TEMPLATE").toBool());
    QTRY_VERIFY(editor->lineEdit()->hasFocus());
    editor->lineEdit()->selectAll();
    QTest::keyClicks(editor->lineEdit(), u"Papers"_s);
    if (leaveKey)
        QTest::keyClick(editor->lineEdit(), Qt::Key(leaveKey));
    else
        view->setFocus();
    // Counting starts only once the editor is closed, so a request sent while it closes is
    // included.
    QTRY_VERIFY(!view->isEditingItem(index));
    QCOMPARE(request.count(), requested ? 1 : 0);
    // The second argument of the signal is the typed name.
    if (requested)
        QCOMPARE(request.at(0).at(1).toString(), u"Papers"_s);
}

void tst_FiltersView::editorTextStartsWhereTextIsPainted()
{
    Sidebar sidebar;
    FiltersView *view = sidebar.view;
    const QModelIndex child = sidebar.indexOf(&sidebar.betaChild);
    // Describes the row to the renderer and the delegate alike. If the view has no icon size set,
    // 16 by 16 stands in, as an invalid size would upset the layout.
    QStyleOptionViewItem option;
    option.initFrom(view->viewport());
    option.rect = view->visualRect(child);
    option.decorationSize = view->iconSize().isValid() ? view->iconSize() : QSize(16, 16);
    QRect decoration, text;
    sidebar.render.layoutItem(option, child, decoration, text);
    // The indent counts from the left edge of the row, not of the viewport, so the row's own
    // offset is subtracted from the text position.
    QCOMPARE(sidebar.editDelegate->textIndent(option, child), text.left() - option.rect.left());

    view->setCurrentIndex(child);
    view->edit(child);
    FilterNameEdit *editor = openEditor(view);
    QVERIFY(editor);
    // The editor covers the whole row, and only the indent inside it keeps the name from jumping
    // when editing starts.
    QCOMPARE(editor->geometry(), view->visualRect(child));
}

QTEST_MAIN(tst_FiltersView)
#include "tst_FiltersView.moc"

void tst_FiltersView::folderDropLandsOnTheEntryUnderThePointer_data()
{
    QTest::addColumn<int>("height");
    // Where in the row the pointer is, in per cent of the row's height from its top.
    QTest::newRow("middle") << 50;
    QTest::newRow("top edge") << 0;
    QTest::newRow("bottom edge") << 100;
}

// The entry highlighted and asked about while dragging is the one that takes the drop, also
// near the edges of its row, where the drop went to the entry above it.
void tst_FiltersView::folderDropLandsOnTheEntryUnderThePointer()
{
    QFETCH(int, height);
    Sidebar sidebar;
    FiltersView *view = sidebar.view;
    view->setDragDropMode(QAbstractItemView::DragDrop);
    const std::unique_ptr<QMimeData> data(
        sidebar.model->mimeData({ sidebar.indexOf(&sidebar.betaChild) }));
    QVERIFY(data);
    const QRect row = view->visualRect(sidebar.indexOf(&sidebar.alpha));
    // For a row 21 pixels high the three cases give offsets 0, 10 and 20. Subtracting 1 keeps 100
    // per cent on the last pixel line of this row instead of the first of the next.
    const QPoint at(row.center().x(), row.top() + (row.height() - 1) * height / 100);
    QDragEnterEvent enter(at, Qt::MoveAction, data.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(view->viewport(), &enter);
    // The move is the step in which the view accepts or refuses this spot, so it is checked before
    // the drop is sent to the same point.
    QDragMoveEvent move(at, Qt::MoveAction, data.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(view->viewport(), &move);
    QVERIFY(move.isAccepted());
    QCOMPARE(move.dropAction(), Qt::MoveAction);
    QDropEvent drop(QPointF(at), Qt::MoveAction, data.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(view->viewport(), &drop);
    // The child started under beta. Both ways of asking for its parent have to name Alpha,
    // whichever part of the row was hit.
    QCOMPARE(sidebar.betaChild.parentFilter(), &sidebar.alpha);
    QCOMPARE(sidebar.betaChild.parentFolder(), &sidebar.alpha);
}
