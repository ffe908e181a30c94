/*
 * Checks how a sidebar row is divided into actions (gaps, branch arrow, name, badges) and what
 * clicks on those actions do. Layout tests fetch the ViewAction list of a row and compare types
 * and pixel rectangles, which are relative to the row's top left corner. Click tests turn such a
 * rectangle back into a viewport position and watch the action delegate's signals. Tests that need
 * a tree build their own Sidebar, so no entry or view state passes between them; the activity
 * tests use a bare delegate.
 */
#include "FakeDataStore.h"
#include "RecordTestSupport.h"

#include <ui/library/CountAction.h>
#include <ui/library/FiltersView.h>
#include <ui/library/FiltersViewEditDelegate.h>
#include <ui/library/FolderItemActionDelegate.h>
#include <ui/library/ItemInputDelegate.h>

#include <data/models/FiltersModel.h>
#include <data/records/DocumentCopyMovePolicy.h>
#include <data/records/Folder.h>
#include <data/sidebar/LibraryGroup.h>
#include <data/sidebar/NoOpFilter.h>
#include <data/sidebar/SharedGroup.h>
#include <data/sidebar/SpacerEntry.h>
#include <shared/widgets/RichTextDelegate.h>

#include <QSignalSpy>
#include <QSplitter>
#include <QStandardItemModel>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// A folder whose unread count the test sets.
class UnreadFolder : public Folder
{
public:
    using Folder::Folder;
    // Overriding the count lets a test choose it without putting documents into the folder.
    int unreadCount() const override { return unread; }
    int unread = 0;
};

// The sidebar as the main window assembles it: the tree, the composite delegate with this
// action delegate, the rich-text painter and the inline-rename delegate.
struct Sidebar
{
    Sidebar()
    {
        // The groups and the folders' uuids are set before the model is built over the store, so
        // the model starts with the whole tree.
        store.setGroups({ &library, &team });
        // The cast gives the list one element type: alpha is an UnreadFolder, and a braced list of
        // mixed pointer types cannot be deduced.
        for (Folder *folder : { static_cast<Folder *>(&alpha), &nested, &nestedChild, &leaf })
            folder->setUuid(Quillery::Uuid::createUuid());
        model = std::make_unique<FiltersModel>(&store, &policy, nullptr);
        view = new FiltersView(&splitter); // owned by the splitter
        view->setModel(model.get());
        input = new ItemInputDelegate(view); // owned by the view
        edit = new FiltersViewEditDelegate(&actions, &render, view); // owned by the view
        input->setActionDelegate(&actions);
        input->setRenderDelegate(&render);
        input->setEditDelegate(edit);
        view->setItemDelegate(input);
        input->addView(view);
        // The action delegate only reports which branch was clicked; it is this connection that
        // makes the view expand or collapse it.
        QObject::connect(&actions, &FolderItemActionDelegate::toggleBranch, view,
            &FiltersView::toggleBranch);
        // A row under a collapsed parent has no visual rectangle, and the layout tests measure
        // rows down to level 3.
        view->expandAll();
        splitter.resize(300, 600);
        splitter.show();
    }

    // The view shows this model directly, with no proxy between them, so the index serves for the
    // view as well.
    QModelIndex indexOf(const Filter *filter) const { return model->index(filter); }
    // The list is a snapshot: a later change, such as setFrozen(), shows only in a list fetched
    // afterwards.
    QList<ViewAction> actionsOf(const Filter *filter) const
    {
        const QModelIndex index = indexOf(filter);
        return input->itemActions(index, view->visualRect(index));
    }
    // Returns the first action of the type, or null if the row has none. The pointer leads into
    // the caller's list and holds only while that list lives unchanged.
    static const ViewAction *find(const QList<ViewAction> &actions, int type)
    {
        for (const ViewAction &action : actions) {
            if (action.type == type)
                return &action;
        }
        return nullptr;
    }
    // The action found would point into a list gone at the end of the statement.
    static const ViewAction *find(QList<ViewAction> &&actions, int type) = delete;

    // Members are destroyed in reverse order: the splitter takes the view and its delegates with
    // it while the action delegate, the painter, the model and the entries they use still exist.
    FakeDataStore store;
    LibraryGroup library { nullptr, nullptr };
    SharedGroup team { u"Team"_s, &library, nullptr, nullptr };
    UnreadFolder alpha { u"Alpha"_s, &library, nullptr, nullptr };
    Folder nested { u"Nested"_s, &alpha, nullptr, nullptr };
    Folder nestedChild { u"Deep"_s, &nested, nullptr, nullptr };
    Folder leaf { u"Leaf"_s, &alpha, nullptr, nullptr };
    DocumentCopyMovePolicy policy { nullptr };
    std::unique_ptr<FiltersModel> model;
    FolderItemActionDelegate actions;
    RichTextDelegate render;
    QSplitter splitter;
    FiltersView *view = nullptr;
    ItemInputDelegate *input = nullptr;
    FiltersViewEditDelegate *edit = nullptr;
};

} // namespace

// Qt Test runs the private slots in the order declared here. A slot ending in _data fills the
// table for the test of the same name, which then runs once per row.
class tst_FolderItemActionDelegate : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void countsOverlappingWork();
    void removedEntryIsForgotten();
    void indentationAndBranches_data();
    void indentationAndBranches();
    void spacerFillsItsRow();
    void rowWithoutEntryKeepsItsGaps();
    void unreadBadge_data();
    void unreadBadge();
    void countBadgeWidth();
    void branchArrowTogglesWithoutSelecting();
    void frozenGroupOpensQuota();
};

void tst_FolderItemActionDelegate::initTestCase()
{
    registerRecordTypes();
}

// Two imports into one collection: the first to finish leaves the collection busy.
void tst_FolderItemActionDelegate::countsOverlappingWork()
{
    FolderItemActionDelegate delegate;
    NoOpFilter a(u"a"_s, nullptr), b(u"b"_s, nullptr);
    // The spy watches a alone, so the work on b does not add to the counts below.
    QSignalSpy repainted(&a, &Filter::dataChanged);

    delegate.incrementActivityIndicator(&a);
    QVERIFY(delegate.isAnimating());
    delegate.incrementActivityIndicator(&a);
    delegate.incrementActivityIndicator(&b);
    delegate.decrementActivityIndicator(&a);
    // Two starts and one finish leave a at 2 - 1 = 1, still busy.
    QVERIFY(delegate.isActive(&a));
    QVERIFY(delegate.isActive(&b));
    QCOMPARE(repainted.count(), 3);

    // Clears every count at once, however high, and repaints a one time.
    delegate.decrementAllActivityIndicators();
    QVERIFY(!delegate.isActive(&a));
    QVERIFY(!delegate.isActive(&b));
    QVERIFY(!delegate.isAnimating());
    // An entry that is not busy stays at zero and is still repainted.
    delegate.decrementActivityIndicator(&a);
    QCOMPARE(delegate.activityCount(&a), 0);
    // The 3 repaints from before, 1 from clearing all counts and 1 from the decrement at zero make
    // 5.
    QCOMPARE(repainted.count(), 5);
}

void tst_FolderItemActionDelegate::removedEntryIsForgotten()
{
    FolderItemActionDelegate delegate;
    NoOpFilter a(u"a"_s, nullptr), b(u"b"_s, nullptr);
    delegate.incrementActivityIndicator(&a);
    delegate.incrementActivityIndicator(&b);
    // The delegate listens to the entry itself, so the signal alone drops the count.
    Q_EMIT a.removalRequested();
    QVERIFY(!delegate.isActive(&a));
    delegate.disconnectFilter(&b);
    QVERIFY(!delegate.isActive(&b));
    // The animation stops at the next decrement that leaves nothing busy.
    QVERIFY(delegate.isAnimating());
    // The count of b is already zero, yet the call still looks whether anything is busy and so
    // ends the animation.
    delegate.decrementActivityIndicator(&b);
    QVERIFY(!delegate.isAnimating());
}

// Each level below the first adds 11 pixels, the width of an arrow. With children, the arrow
// follows the gap: nested has 21 + 11 = 32. A leaf has that width in its gap instead, so its name
// starts at the same 32. The top level shows no arrow although it has children.
void tst_FolderItemActionDelegate::indentationAndBranches_data()
{
    QTest::addColumn<QString>("entry");
    QTest::addColumn<int>("indent");
    QTest::addColumn<bool>("arrow");
    QTest::addColumn<int>("textLeft");
    QTest::newRow("top level") << u"library"_s << 10 << false << 10;
    QTest::newRow("level 1 with children") << u"alpha"_s << 10 << true << 21;
    QTest::newRow("level 2 with children") << u"nested"_s << 21 << true << 32;
    QTest::newRow("level 2 leaf") << u"leaf"_s << 32 << false << 32;
    QTest::newRow("level 3 leaf") << u"deep"_s << 43 << false << 43;
}

void tst_FolderItemActionDelegate::indentationAndBranches()
{
    QFETCH(QString, entry);
    QFETCH(int, indent);
    QFETCH(bool, arrow);
    QFETCH(int, textLeft);
    Sidebar sidebar;
    // The table names entries by text because the Sidebar that holds them exists only once the row
    // runs.
    const QHash<QString, Filter *> entries { { u"library"_s, &sidebar.library },
        { u"alpha"_s, &sidebar.alpha }, { u"nested"_s, &sidebar.nested },
        { u"leaf"_s, &sidebar.leaf }, { u"deep"_s, &sidebar.nestedChild } };
    const QList<ViewAction> actions = sidebar.actionsOf(entries.value(entry));
    // Gap, content and gap are the least such a row has; the check also keeps at(0) and last() in
    // bounds.
    QVERIFY(actions.size() >= 3);
    QCOMPARE(actions.at(0).type, int(FolderItemActionDelegate::GapAction));
    QCOMPARE(actions.at(0).rect.width(), indent);
    const ViewAction *branch = Sidebar::find(actions, FolderItemActionDelegate::BranchAction);
    QCOMPARE(branch != nullptr, arrow);
    if (branch) {
        QCOMPARE(branch->rect.width(), 11);
        QVERIFY(branch->interactive);
        QCOMPARE(branch->cursorShape, Qt::ArrowCursor);
    }
    const ViewAction *content = Sidebar::find(actions, FolderItemActionDelegate::ContentAction);
    QVERIFY(content);
    QCOMPARE(content->rect.left(), textLeft);
    // The rightmost action is the 5-pixel gap.
    QCOMPARE(actions.last().type, int(FolderItemActionDelegate::GapAction));
    QCOMPARE(actions.last().rect.width(), 5);
}

void tst_FolderItemActionDelegate::spacerFillsItsRow()
{
    Sidebar sidebar;
    SpacerEntry *spacer = nullptr;
    for (Filter *filter : sidebar.model->topLevelFilters()) {
        // The extra parentheses mark the assignment as intended. If no entry is a spacer, the last
        // cast leaves null and the check below fails.
        if ((spacer = qobject_cast<SpacerEntry *>(filter)))
            break;
    }
    QVERIFY(spacer);
    const QModelIndex index = sidebar.indexOf(spacer);
    const QSize size(120, 8);
    // Asks the action delegate directly so that the test can choose the size, which the content
    // rectangle then fills with no gaps.
    const QList<ViewAction> actions
        = sidebar.actions.layoutActions(index, size, sidebar.view->visualRect(index));
    QCOMPARE(actions.size(), 1);
    QCOMPARE(actions.at(0).type, int(FolderItemActionDelegate::ContentAction));
    QCOMPARE(actions.at(0).rect, QRect(0, 0, 120, 8));
}

// A row that holds no entry is laid out as any other, only without badges: its name keeps the
// indentation at the left and the 5-pixel gap at the right.
void tst_FolderItemActionDelegate::rowWithoutEntryKeepsItsGaps()
{
    QStandardItemModel model;
    model.appendRow(new QStandardItem(u"No entry"_s));
    const QModelIndex index = model.index(0, 0);
    FolderItemActionDelegate delegate;
    const QList<ViewAction> actions
        = delegate.layoutActions(index, QSize(60, 16), QRect(0, 0, 200, 20));
    QList<int> types;
    for (const ViewAction &action : actions)
        types.append(action.type);
    QCOMPARE(types,
        (QList<int> { FolderItemActionDelegate::GapAction, FolderItemActionDelegate::ContentAction,
            FolderItemActionDelegate::GapAction }));
    QCOMPARE(actions.first().rect.width(), 10);
    // The gap starts at 200 - 5 = 195, and its 16 pixels of height are centred in the 20-pixel
    // row: (20 - 16) / 2 = 2.
    QCOMPARE(actions.last().rect, QRect(195, 2, 5, 16));
    QCOMPARE(actions.at(1).rect.left(), 10);
    // QRect::right() is the last pixel inside, so the name covers 10 to 194 and meets the gap at
    // 195 without overlap.
    QCOMPARE(actions.at(1).rect.right(), 194);
}

// The badge needs both subscribed access and a count above zero. The private and public rows keep
// the 7 to show that access alone hides it.
void tst_FolderItemActionDelegate::unreadBadge_data()
{
    QTest::addColumn<int>("access");
    QTest::addColumn<int>("unread");
    QTest::addColumn<bool>("badge");
    QTest::newRow("subscribed, unread") << int(SyncedFilter::SubscribedAccess) << 7 << true;
    QTest::newRow("subscribed, all read") << int(SyncedFilter::SubscribedAccess) << 0 << false;
    QTest::newRow("private, unread") << int(SyncedFilter::PrivateAccess) << 7 << false;
    QTest::newRow("public, unread") << int(SyncedFilter::PublicAccess) << 7 << false;
}

void tst_FolderItemActionDelegate::unreadBadge()
{
    QFETCH(int, access);
    QFETCH(int, unread);
    QFETCH(bool, badge);
    Sidebar sidebar;
    sidebar.alpha.setAccessType(SyncedFilter::AccessType(access));
    sidebar.alpha.unread = unread;
    const QList<ViewAction> actions = sidebar.actionsOf(&sidebar.alpha);
    const ViewAction *count = Sidebar::find(actions, FolderItemActionDelegate::UnreadCountAction);
    QCOMPARE(count != nullptr, badge);
    if (count) {
        QCOMPARE(count->rect.width(), CountAction::rect(unread).width());
        QVERIFY(!count->interactive);
    }

    // Work on the entry puts the busy indicator closest to the name.
    sidebar.actions.incrementActivityIndicator(&sidebar.alpha);
    const QList<ViewAction> busy = sidebar.actionsOf(&sidebar.alpha);
    const ViewAction *content = Sidebar::find(busy, FolderItemActionDelegate::ContentAction);
    const ViewAction *activity = Sidebar::find(busy, FolderItemActionDelegate::ActivityAction);
    QVERIFY(activity);
    QVERIFY(activity->animated);
    // The + 1 steps from the last pixel of the name to the next one, so the two touch without a
    // gap.
    QCOMPARE(activity->rect.left(), content->rect.right() + 1);
}

// A one-digit count is as wide as two digits; a longer one grows with its text.
void tst_FolderItemActionDelegate::countBadgeWidth()
{
    const QFontMetrics metrics(QApplication::font());
    // "(7)" alone would be narrower than the two-digit minimum. The expected widths are measured
    // at run time because they depend on the application font.
    QCOMPARE(CountAction::rect(7).width(), metrics.horizontalAdvance(u"(xx)"_s) + 12);
    QCOMPARE(CountAction::rect(1234).width(), metrics.horizontalAdvance(u"(1234)"_s) + 12);
}

void tst_FolderItemActionDelegate::branchArrowTogglesWithoutSelecting()
{
    Sidebar sidebar;
    FiltersView *view = sidebar.view;
    const QModelIndex nested = sidebar.indexOf(&sidebar.nested);
    const QModelIndex leaf = sidebar.indexOf(&sidebar.leaf);
    // Leaf is a sibling of nested, so its row stays visible when nested collapses and can show
    // whether the click moved the selection.
    view->setCurrentIndex(leaf);
    QSignalSpy toggled(&sidebar.actions, &FolderItemActionDelegate::toggleBranch);
    const QList<ViewAction> actions = sidebar.actionsOf(&sidebar.nested);
    const ViewAction *arrow = Sidebar::find(actions, FolderItemActionDelegate::BranchAction);
    QVERIFY(arrow);
    // The action's rectangle starts at the row's corner, but a click takes viewport coordinates,
    // so the corner is added.
    const QPoint onArrow = view->visualRect(nested).topLeft() + arrow->rect.center();
    QVERIFY(view->isExpanded(nested));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, onArrow);
    QCOMPARE(toggled.count(), 1);
    QCOMPARE(toggled.at(0).at(0).value<QModelIndex>(), nested);
    QVERIFY(!view->isExpanded(nested));
    QCOMPARE(view->currentIndex(), leaf);
    QVERIFY(view->selectionModel()->isSelected(leaf));
    // The picture is only for looking at: the result of save() is not checked, so a failed write
    // does not fail the test.
    view->window()->grab().save(
        QCoreApplication::applicationDirPath() + u"/tst_FolderItemActionDelegate-sidebar.png"_s);

    // A click on the name selects as usual.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(nested).center());
    QCOMPARE(view->currentIndex(), nested);
    QCOMPARE(toggled.count(), 1);
}

void tst_FolderItemActionDelegate::frozenGroupOpensQuota()
{
    Sidebar sidebar;
    FiltersView *view = sidebar.view;
    const QList<ViewAction> thawed = sidebar.actionsOf(&sidebar.team);
    QVERIFY(!Sidebar::find(thawed, FolderItemActionDelegate::FrozenGroupAction));
    sidebar.team.setFrozen(true);
    const QModelIndex team = sidebar.indexOf(&sidebar.team);
    const QList<ViewAction> actions = sidebar.actionsOf(&sidebar.team);
    const ViewAction *warning = Sidebar::find(actions, FolderItemActionDelegate::FrozenGroupAction);
    QVERIFY(warning);
    QVERIFY(warning->interactive);
    QCOMPARE(warning->cursorShape, Qt::PointingHandCursor);
    QSignalSpy quota(&sidebar.actions, &FolderItemActionDelegate::showAccountQuota);
    const QPoint onWarning = view->visualRect(team).topLeft() + warning->rect.center();
    // Checking the hit test first tells a wrongly placed action from a click that is found but not
    // acted upon.
    QCOMPARE(sidebar.input->actionAt(view, onWarning).type,
        int(FolderItemActionDelegate::FrozenGroupAction));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, onWarning);
    QCOMPARE(quota.count(), 1);
}

// The .moc file included next defines the meta-object of the class above, so it has to come after
// the class.
QTEST_MAIN(tst_FolderItemActionDelegate)
#include "tst_FolderItemActionDelegate.moc"
