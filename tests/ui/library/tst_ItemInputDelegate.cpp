/*
 * Drives an ItemInputDelegate on a real QTableView with synthetic mouse, hover and help events,
 * and checks which of them end at an action and which at the view. Fixture wires a 3 by 2 model,
 * the view, the delegate and FixedActions, whose hard-coded rectangles let a test aim at an action
 * by a pixel offset inside a cell. FixedActions and RecordingInputDelegate log what reaches them,
 * and the tests compare these logs with the view's selection, cursor and editors. Tests that send
 * input show the view and wait for its exposure first. The layout arithmetic is checked apart from
 * this, through Layouter and without a view.
 */
#include <ui/library/ItemActionDelegate.h>
#include <ui/library/ItemInputDelegate.h>

#include <QHeaderView>
#include <QHelpEvent>
#include <QHoverEvent>
#include <QLineEdit>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTableView>
#include <QTest>
#include <QToolTip>

#include <algorithm>

using namespace Qt::StringLiterals;

// QTest::addColumn() and QFETCH() carry values in a QVariant, so the type of the "shapes" and
// "expected" columns must be known to the meta-type system.
Q_DECLARE_METATYPE(QList<QRect>)

namespace {

constexpr int RowHeight = 20;
// At this width the content rectangle, 60 to 99, ends exactly at the cell's right edge, and the
// whole model takes up 200 by 60 pixels.
constexpr int ColumnWidth = 100;

// Every item gets the same actions at fixed places: an interactive one, a passive one with a
// tooltip, an interactive one overlapping the first (other cursor), and the content.
class FixedActions : public ItemActionDelegate
{
public:
    using ItemActionDelegate::ItemActionDelegate;

    // Content has to be 0, because layoutHorizontally() stretches an action of type 0.
    enum Type { Content = 0, First = 1, Passive = 2, Overlapping = 3 };

    // Size and rectangle are ignored, so an offset such as (4, 10) hits the same action in each
    // cell. Horizontally First covers 2 to 17, Overlapping 10 to 25, Passive 40 to 55 and Content
    // 60 to 99, counted from the item's left edge.
    QList<ViewAction> layoutActions(
        const QModelIndex &index, const QSize &size, const QRect &rect) const override
    {
        Q_UNUSED(size);
        Q_UNUSED(rect);
        ViewAction first(QRect(2, 2, 16, 16), index, First, ViewAction::Interactive);
        first.toolTip = u"First"_s;
        ViewAction passive(QRect(40, 2, 16, 16), index, Passive, ViewAction::NonInteractive);
        passive.toolTip = u"Passive"_s;
        // Column 0 alone is animated, so a repaint of that one item raises the row's count by one,
        // while a repaint of the full row raises it by two.
        passive.animated = animatedRows.contains(index.row()) && index.column() == 0;
        ViewAction overlapping(QRect(10, 2, 16, 16), index, Overlapping, ViewAction::Interactive);
        // First sets no cursor and is expected to show the pointing hand; the cross tells the two
        // apart where they overlap.
        overlapping.cursorShape = Qt::CrossCursor;
        const ViewAction content(
            QRect(60, 0, 40, RowHeight), index, Content, ViewAction::NonInteractive);
        // The tests depend on this order: in the shared pixels 10 to 17 a click goes to the
        // earlier entry, First, whereas hover picks the later one, Overlapping.
        return { first, passive, overlapping, content };
    }

    void paint(
        QPainter *, const QStyleOptionViewItem &option, const ViewAction &action) const override
    {
        // Passive occurs once per item, so counting it alone gives one count for each painted
        // item.
        if (action.type == Passive)
            ++paintsByRow[action.index.row()];
        if (option.state & QStyle::State_MouseOver)
            mouseOver.append({ action.index.row(), action.type });
    }

    void actionClicked(
        const QAbstractItemView *, const ViewAction &action, const QPoint &pos) override
    {
        clicks.append({ action.type, action.index, pos });
    }

    // The position is relative to the item, not to the viewport. A plain QModelIndex is enough,
    // because the tests that read it leave the model unchanged.
    struct Click
    {
        int type;
        QModelIndex index;
        QPoint pos;
    };
    QList<Click> clicks;
    QSet<int> animatedRows;
    mutable QHash<int, int> paintsByRow;
    mutable QList<QPair<int, int>> mouseOver;
};

// Remembers the hover events it is given, in order.
class RecordingInputDelegate : public ItemInputDelegate
{
public:
    using ItemInputDelegate::ItemInputDelegate;

    // Logs first and then hands over to the base class and returns its result, so the hovered
    // index, rectangle and cursor still change as they would without the recording.
    bool hoverEvent(const QAbstractItemView *view, const QModelIndex &index, const QRect &rect,
        QHoverEvent *event) override
    {
        hovers.append({ event->type(), index.row() });
        return ItemInputDelegate::hoverEvent(view, index, rect, event);
    }

    QList<QPair<QEvent::Type, int>> hovers;
};

struct Fixture
{
    Fixture()
        : model(3, 2)
        , actions(nullptr)
        , delegate(nullptr)
    {
        for (int row = 0; row < 3; ++row) {
            for (int column = 0; column < 2; ++column) {
                auto *item = new QStandardItem(u"item %1 %2"_s.arg(row).arg(column));
                // A distinct tooltip per item shows that an unhandled help event fell through to
                // the view, and for which cell.
                item->setToolTip(u"Own %1 %2"_s.arg(row).arg(column));
                // The model takes ownership of the item.
                model.setItem(row, column, item);
            }
        }
        view.setModel(&model);
        // Fixed keeps the rows at RowHeight whatever size hint the delegate reports; the
        // hard-coded offsets rely on that.
        view.verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
        view.verticalHeader()->setDefaultSectionSize(RowHeight);
        view.horizontalHeader()->setDefaultSectionSize(ColumnWidth);
        // With double-click as the sole trigger, a single click in a test cannot open an editor.
        view.setEditTriggers(QAbstractItemView::DoubleClicked);
        view.resize(400, 200);
        // Three connections are needed: the actions to lay out and paint, the delegate's role as
        // the view's item delegate, and addView(), which routes the view's input to it. Without
        // the last one a click on an action would just select the item.
        delegate.setActionDelegate(&actions);
        view.setItemDelegate(&delegate);
        delegate.addView(&view);
    }

    // Turns an offset inside an item into viewport coordinates, which the synthetic events need.
    QPoint at(int row, int column, const QPoint &inItem) const
    {
        return view.visualRect(model.index(row, column)).topLeft() + inItem;
    }

    // A closed editor may linger as a hidden child until its deferred deletion runs, so an
    // existing line edit is not enough: it must be visible.
    bool editing() const
    {
        const QList<QLineEdit *> editors = view.viewport()->findChildren<QLineEdit *>();
        return std::any_of(editors.cbegin(), editors.cend(),
            [](const QLineEdit *editor) { return editor->isVisible(); });
    }

    // Sends the move straight to the viewport, so its effect can be checked on return. HoverEnter
    // and HoverLeave are not sent here; the delegate derives them per item from the moves.
    void hover(const QPoint &pos, const QPoint &oldPos)
    {
        QHoverEvent event(QEvent::HoverMove, QPointF(pos),
            QPointF(view.viewport()->mapToGlobal(pos)), QPointF(oldPos));
        QCoreApplication::sendEvent(view.viewport(), &event);
    }

    // Members are destroyed in reverse order, so the view goes first, while the delegate, the
    // actions and the model still exist. The view owns none of them.
    QStandardItemModel model;
    FixedActions actions;
    RecordingInputDelegate delegate;
    QTableView view;
};

} // namespace

class tst_ItemInputDelegate : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void layoutHorizontally_data();
    void layoutHorizontally();
    void clicksReachTheActionOrTheView_data();
    void clicksReachTheActionOrTheView();
    void doubleClickOnActionStartsNoEditing();
    void hoverMovesBetweenItems();
    void toolTips_data();
    void toolTips();
    void animatedActionsAreRepainted();
    void sizeHintWithOnlyContent();
    void removedViewIsNoLongerRouted();
    void editingGoesThroughTheEditDelegate();
};

namespace {

struct Shape
{
    int width;
    int height;
    int type;
};

// The rectangles start at (5, 5), a position that the layout assigns in none of the data rows, so
// an action left unplaced is recognisable.
QList<ViewAction> makeActions(const QList<Shape> &shapes)
{
    QList<ViewAction> actions;
    for (const Shape &shape : shapes)
        actions.append(ViewAction(QRect(5, 5, shape.width, shape.height), QModelIndex(), shape.type,
            ViewAction::NonInteractive));
    return actions;
}

// The overrides are empty because the test calls the base class's layoutHorizontally() directly,
// on a list of its own.
class Layouter : public ItemActionDelegate
{
public:
    QList<ViewAction> layoutActions(
        const QModelIndex &, const QSize &, const QRect &) const override
    {
        return {};
    }
    void paint(QPainter *, const QStyleOptionViewItem &, const ViewAction &) const override { }
    void actionClicked(const QAbstractItemView *, const ViewAction &, const QPoint &) override { }
};

} // namespace

void tst_ItemInputDelegate::layoutHorizontally_data()
{
    QTest::addColumn<QList<QRect>>("shapes"); // width, height, type in x, y, width
    QTest::addColumn<QSize>("size");
    QTest::addColumn<int>("margin");
    QTest::addColumn<int>("spacing");
    QTest::addColumn<QList<QRect>>("expected");

    // The fourth number of each rectangle, its height, is unused. The entry with type 0 is the
    // content.
    const QList<QRect> mixed { { 16, 16, 1, 0 }, { 10, 8, 2, 0 }, { 50, 20, 0, 0 },
        { 20, 12, 3, 0 } };
    // From the left: margin 2, then 2 + 16 + 3 = 21, then 21 + 10 + 3 = 34. The badge ends at the
    // right margin, 200 - 2 - 20 = 178, and the content takes the full height and the 178 - 34 =
    // 144 pixels in between. The others are centred vertically, such as (24 - 16) / 2 = 4.
    QTest::newRow("icons left, content, badge right")
        << mixed << QSize(200, 24) << 2 << 3
        << QList<QRect> { { 2, 4, 16, 16 }, { 21, 8, 10, 8 }, { 34, 0, 144, 24 },
               { 178, 6, 20, 12 } };
    // An invalid QSize asks for the space needed. The content grows from 50 by 20 to 51 by 21, and
    // the icons are centred in 21 with integer division: (21 - 16) / 2 = 2 and (21 - 8) / 2 = 6.
    // The badge follows the content at 87 instead of being aligned to a right edge.
    QTest::newRow("size hint: content one pixel larger, all from the left")
        << mixed << QSize() << 2 << 3
        << QList<QRect> { { 2, 2, 16, 16 }, { 21, 6, 10, 8 }, { 34, 0, 51, 21 },
               { 87, 4, 20, 12 } };
    // The icon ends at 2 + 100 = 102, beyond the available width of 50. The content then keeps a
    // width of 1 instead of getting a negative one.
    QTest::newRow("content squeezed to one pixel")
        << QList<QRect> { { 100, 16, 1, 0 }, { 10, 10, 0, 0 } } << QSize(50, 16) << 2 << 0
        << QList<QRect> { { 2, 0, 100, 16 }, { 102, 0, 1, 16 } };
    // Of two entries with type 0 the earlier one is treated like an icon: it keeps its 5 by 5
    // pixels and is centred at (10 - 5) / 2 = 2. The last one stretches from 5 to 100.
    QTest::newRow("the last content action is the content")
        << QList<QRect> { { 5, 5, 0, 0 }, { 10, 10, 0, 0 } } << QSize(100, 10) << 0 << 0
        << QList<QRect> { { 0, 2, 5, 5 }, { 5, 0, 95, 10 } };
    // The rectangle stays where makeActions() put it.
    QTest::newRow("without content nothing moves")
        << QList<QRect> { { 16, 16, 1, 0 } } << QSize(100, 20) << 2 << 2
        << QList<QRect> { { 5, 5, 16, 16 } };
    QTest::newRow("nothing to lay out") << QList<QRect>() << QSize(100, 20) << 2 << 2
                                        << QList<QRect>();
}

// For a list with no type 0 entry, which includes the empty one, ignoreMessage() silences the
// warning and also fails the test if the warning does not come.
void tst_ItemInputDelegate::layoutHorizontally()
{
    QFETCH(QList<QRect>, shapes);
    QFETCH(QSize, size);
    QFETCH(int, margin);
    QFETCH(int, spacing);
    QFETCH(QList<QRect>, expected);

    QList<Shape> list;
    for (const QRect &shape : std::as_const(shapes))
        list.append({ shape.x(), shape.y(), shape.width() });
    QList<ViewAction> actions = makeActions(list);
    // A list without a content action is a fault of its producer, told on the warning channel.
    if (std::none_of(list.cbegin(), list.cend(), [](const Shape &shape) { return shape.type == 0; }))
        QTest::ignoreMessage(QtWarningMsg, "layoutHorizontally() - Missing content action");
    Layouter layouter;
    layouter.layoutHorizontally(actions, size, { margin, spacing });

    QList<QRect> rects;
    for (const ViewAction &action : std::as_const(actions))
        rects.append(action.rect);
    QCOMPARE(rects, expected);
}

// A row states two effects of one click: the action type that must be reported and whether the
// item ends up selected. Selection stands for the view having received the event.
void tst_ItemInputDelegate::clicksReachTheActionOrTheView_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("column");
    QTest::addColumn<QPoint>("inItem");
    QTest::addColumn<Qt::MouseButton>("button");
    QTest::addColumn<int>("clickedType"); // -1: no click
    QTest::addColumn<bool>("selects");

    QTest::newRow("left on interactive action")
        << 0 << 0 << QPoint(4, 10) << Qt::LeftButton << int(FixedActions::First) << false;
    QTest::newRow("left on interactive action, other row and column")
        << 2 << 1 << QPoint(4, 10) << Qt::LeftButton << int(FixedActions::First) << false;
    QTest::newRow("overlap goes to the first in list order")
        << 1 << 0 << QPoint(12, 10) << Qt::LeftButton << int(FixedActions::First) << false;
    // The event is consumed although no click is reported, so neither the log nor the selection
    // changes.
    QTest::newRow("right button swallowed without click")
        << 1 << 1 << QPoint(4, 10) << Qt::RightButton << -1 << false;
    QTest::newRow("passive action reaches the view")
        << 1 << 0 << QPoint(45, 10) << Qt::LeftButton << -1 << true;
    QTest::newRow("content reaches the view")
        << 2 << 1 << QPoint(70, 10) << Qt::LeftButton << -1 << true;
}

void tst_ItemInputDelegate::clicksReachTheActionOrTheView()
{
    QFETCH(int, row);
    QFETCH(int, column);
    QFETCH(QPoint, inItem);
    QFETCH(Qt::MouseButton, button);
    QFETCH(int, clickedType);
    QFETCH(bool, selects);

    Fixture f;
    f.view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f.view));
    QTest::mouseClick(f.view.viewport(), button, {}, f.at(row, column, inItem));

    if (clickedType < 0) {
        QVERIFY(f.actions.clicks.isEmpty());
    } else {
        QCOMPARE(f.actions.clicks.size(), 1);
        QCOMPARE(f.actions.clicks.first().type, clickedType);
        QCOMPARE(f.actions.clicks.first().index, f.model.index(row, column));
        QCOMPARE(f.actions.clicks.first().pos, inItem);
    }
    // Checked for reported clicks too, since a click that an action took must not reach the view
    // as well.
    QCOMPARE(f.view.selectionModel()->isSelected(f.model.index(row, column)), selects);
}

// The second double-click is the control: it lands on the content and does open an editor, so the
// first result is not due to a table that cannot be edited.
void tst_ItemInputDelegate::doubleClickOnActionStartsNoEditing()
{
    Fixture f;
    f.view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f.view));
    // As a window system sends it: press, release, double-click, release.
    const auto doubleClick = [&f](const QPoint &pos) {
        QTest::mouseClick(f.view.viewport(), Qt::LeftButton, {}, pos);
        QTest::mouseDClick(f.view.viewport(), Qt::LeftButton, {}, pos);
        QTest::mouseRelease(f.view.viewport(), Qt::LeftButton, {}, pos);
    };
    doubleClick(f.at(1, 0, QPoint(4, 10)));
    QVERIFY(!f.editing());
    // One click comes from press and release, the other from double-click and release.
    QCOMPARE(f.actions.clicks.size(), 2);
    doubleClick(f.at(1, 0, QPoint(70, 10)));
    QVERIFY(f.editing());
}

void tst_ItemInputDelegate::hoverMovesBetweenItems()
{
    Fixture f;
    f.view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f.view));

    f.hover(f.at(0, 0, QPoint(4, 10)), QPoint());
    QCOMPARE(f.delegate.hoveredActionRect(), QRect(2, 2, 16, 16));
    QCOMPARE(f.view.cursor().shape(), Qt::PointingHandCursor);

    // Over the overlap the last action wins the highlight and the cursor.
    f.hover(f.at(0, 0, QPoint(12, 10)), f.at(0, 0, QPoint(4, 10)));
    QCOMPARE(f.delegate.hoveredActionRect(), QRect(10, 2, 16, 16));
    QCOMPARE(f.view.cursor().shape(), Qt::CrossCursor);

    // The content is not interactive, so the highlight becomes a null rectangle and the cursor
    // falls back to the arrow. This one move yields two events, the leave of row 0 before the
    // enter of row 1.
    f.hover(f.at(1, 0, QPoint(70, 10)), f.at(0, 0, QPoint(12, 10)));
    QCOMPARE(f.delegate.hoveredActionRect(), QRect());
    QCOMPARE(f.view.cursor().shape(), Qt::ArrowCursor);
    const QList<QPair<QEvent::Type, int>> expected { { QEvent::HoverEnter, 0 },
        { QEvent::HoverMove, 0 }, { QEvent::HoverLeave, 0 }, { QEvent::HoverEnter, 1 } };
    QCOMPARE(f.delegate.hovers, expected);

    // Empty viewport space keeps the last state.
    f.hover(QPoint(390, 190), f.at(1, 0, QPoint(70, 10)));
    // The point belongs to no item, so not even a leave is sent and row 1 stays the hovered one.
    QCOMPARE(f.delegate.hovers.size(), 4);
    QCOMPARE(f.delegate.hoveredIndex(), QModelIndex(f.model.index(1, 0)));

    // The highlighted action is painted as hovered, in its item only.
    f.hover(f.at(2, 1, QPoint(4, 10)), QPoint());
    // Drops the entries of earlier paints, so the log holds just what grab() paints. grab()
    // renders synchronously, so no waiting is needed.
    f.actions.mouseOver.clear();
    f.view.grab();
    const QList<QPair<int, int>> hovered { { 2, int(FixedActions::First) } };
    QCOMPARE(f.actions.mouseOver, hovered);
}

// The test uses row 1, column 1, hence "Own 1 1". The offset x = 24 lies in Overlapping alone,
// which sets no tooltip.
void tst_ItemInputDelegate::toolTips_data()
{
    QTest::addColumn<QPoint>("inItem");
    QTest::addColumn<QString>("expected");
    QTest::newRow("interactive action") << QPoint(4, 10) << u"First"_s;
    QTest::newRow("passive action") << QPoint(45, 10) << u"Passive"_s;
    QTest::newRow("action without tooltip: the view's own") << QPoint(24, 10) << u"Own 1 1"_s;
    QTest::newRow("content: the view's own") << QPoint(70, 10) << u"Own 1 1"_s;
}

void tst_ItemInputDelegate::toolTips()
{
    QFETCH(QPoint, inItem);
    QFETCH(QString, expected);

    Fixture f;
    f.view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f.view));
    // With another text already showing, a help event that had no effect would leave "stale"
    // behind and fail the comparison.
    QToolTip::showText(QPoint(10, 10), u"stale"_s, &f.view);
    const QPoint pos = f.at(1, 1, inItem);
    QHelpEvent event(QEvent::ToolTip, pos, f.view.viewport()->mapToGlobal(pos));
    QCoreApplication::sendEvent(f.view.viewport(), &event);
    QTRY_COMPARE(QToolTip::text(), expected);
    // The tooltip is shared by the whole application and would otherwise be carried into the next
    // data row.
    QToolTip::hideText();
}

void tst_ItemInputDelegate::animatedActionsAreRepainted()
{
    Fixture f;
    f.actions.animatedRows = { 1 };
    f.view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f.view));
    // The baselines are taken after the exposure, so the initial painting is not mistaken for
    // animation.
    const int stillRowPaints = f.actions.paintsByRow.value(0);
    const int animatedRowPaints = f.actions.paintsByRow.value(1);
    // No input is sent, so the paints must come from the animation itself; asking for three rules
    // out a single late repaint. QTRY_VERIFY keeps the event loop running, which the repaints
    // need.
    QTRY_VERIFY(f.actions.paintsByRow.value(1) >= animatedRowPaints + 3);
    // Only the animated item's rectangle is repainted.
    QCOMPARE(f.actions.paintsByRow.value(0), stillRowPaints);
}

// With nothing beside the content, the hint must be the content's own size plus the one pixel that
// layoutHorizontally() adds in each direction when it gets no size, as in 50 by 20 becoming 51 by
// 21.
void tst_ItemInputDelegate::sizeHintWithOnlyContent()
{
    class ContentOnly : public Layouter
    {
    public:
        QList<ViewAction> layoutActions(
            const QModelIndex &index, const QSize &size, const QRect &rect) const override
        {
            QList<ViewAction> actions { ViewAction(
                QRect(QPoint(), size), index, 0, ViewAction::NonInteractive) };
            layoutHorizontally(actions, rect.size(), {});
            return actions;
        }
    } contentOnly;

    // Declared after contentOnly and so destroyed before it; the delegate never outlives the
    // actions it points to.
    Fixture f;
    f.delegate.setActionDelegate(&contentOnly);
    QStyleOptionViewItem option;
    option.initFrom(&f.view);
    const QModelIndex index = f.model.index(0, 0);
    QCOMPARE(f.delegate.sizeHint(option, index),
        f.delegate.contentSizeHint(option, index) + QSize(1, 1));
}

// The view keeps the delegate as its item delegate; what ends is the routing of input. A click
// that would be reported as First now selects the item.
void tst_ItemInputDelegate::removedViewIsNoLongerRouted()
{
    Fixture f;
    f.view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f.view));
    f.delegate.removeView(&f.view);
    QTest::mouseClick(f.view.viewport(), Qt::LeftButton, {}, f.at(0, 0, QPoint(4, 10)));
    QVERIFY(f.actions.clicks.isEmpty());
    QVERIFY(f.view.selectionModel()->isSelected(f.model.index(0, 0)));
}

void tst_ItemInputDelegate::editingGoesThroughTheEditDelegate()
{
    class LineEditDelegate : public QStyledItemDelegate
    {
    public:
        using QStyledItemDelegate::QStyledItemDelegate;
        QWidget *createEditor(
            QWidget *parent, const QStyleOptionViewItem &, const QModelIndex &) const override
        {
            auto *editor = new QLineEdit(parent);
            // The name tells this editor from one that a standard delegate would create.
            editor->setObjectName(u"ownEditor"_s);
            return editor;
        }
    };

    Fixture f;
    LineEditDelegate replaced, editing;
    f.delegate.setEditDelegate(&replaced);
    f.delegate.setEditDelegate(&editing);
    // Watches the input delegate rather than the edit delegates, so it counts just the signals
    // that were passed on.
    QSignalSpy closed(&f.delegate, &QAbstractItemDelegate::closeEditor);
    f.view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f.view));

    // A replaced edit delegate no longer reaches the view.
    Q_EMIT replaced.closeEditor(nullptr, QAbstractItemDelegate::NoHint);
    QCOMPARE(closed.count(), 0);

    // edit() opens the editor whatever the view's edit triggers are.
    f.view.edit(f.model.index(2, 0));
    auto *editor = f.view.viewport()->findChild<QLineEdit *>(u"ownEditor"_s);
    QVERIFY(editor);
    editor->setText(u"changed"_s);
    // QStyledItemDelegate commits and closes through a queued call after Return, hence the waiting
    // comparison below. It commits before it emits closeEditor, so the model can be read straight
    // afterwards.
    QTest::keyClick(editor, Qt::Key_Return);
    QTRY_COMPARE(closed.count(), 1);
    QCOMPARE(f.model.index(2, 0).data().toString(), u"changed"_s);
    QVERIFY(!f.editing());
}

QTEST_MAIN(tst_ItemInputDelegate)
#include "tst_ItemInputDelegate.moc"
