/*
 * Shows the sidebar's filters as a tree in which some entries must stay open. isCollapsible()
 * decides which, and the mouse, key and cursor handlers consult it before QTreeView can act, while
 * itemCollapsed() reopens what was closed by another way. During a drag, dragMoveEvent() asks the
 * FiltersModel what a drop would do and keeps the accepted row in m_dropTarget. With the Mac look,
 * drawRow() and paintEvent() read that row to paint the highlight below and above the row's
 * content.
 */
#include "FiltersView.h"

#include "FiltersViewStyle.h"

#include <data/models/FiltersModel.h>
#include <data/records/Filter.h>
#include <shared/Platform.h>
#include <shared/widgets/AppStyle.h>
#include <shared/widgets/MacStyle.h>

#include <QApplication>
#include <QDragMoveEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QSplitter>
#include <QStyleFactory>

namespace {

bool macLook()
{
    return Platform::stylingOperatingSystem() == Platform::Mac;
}

} // namespace

FiltersView::FiltersView(QSplitter *parent)
    : QTreeView(parent)
{
    setUp();
}

FiltersView::FiltersView(QWidget *parent)
    : QTreeView(parent)
{
    setUp();
}

void FiltersView::setUp()
{
    setRootIsDecorated(false);
    setItemsExpandable(true);
    setHeaderHidden(true);
    setExpandsOnDoubleClick(true);
    // A click on an entry that is already selected opens its editor.
    setEditTriggers(QAbstractItemView::SelectedClicked);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    // During a drag, a closed entry opens after the pointer has rested on it for half a second.
    setAutoExpandDelay(500);
    // A drop goes to the entry under the pointer, over the whole of its row: between two rows
    // it would go to their parent, which is not the entry highlighted and asked.
    setDragDropOverwriteMode(true);
    setIndentation(0);
    if (macLook()) {
        setProperty("QUILLERY_MAC_PLACES_BAR", true);
        QPalette palette = this->palette();
        palette.setColor(QPalette::All, QPalette::HighlightedText, Qt::white);
        // Active and inactive windows get separate brushes; paintEvent() picks between them by the
        // window's state.
        palette.setBrush(QPalette::Active, QPalette::Base,
            Quillery::MacStyle::standardBrush(
                Quillery::MacStyle::SidebarBackgroundBrush, QStyle::State_Active));
        palette.setBrush(QPalette::Inactive, QPalette::Base,
            Quillery::MacStyle::standardBrush(
                Quillery::MacStyle::SidebarBackgroundBrush, QStyle::State_None));
        setPalette(palette);
    }
    setFont(AppStyle::font(AppStyle::ApplicationFont));
    // A proxy style owns its base, so the view's style gets a fresh instance of the same kind
    // rather than the application's own object.
    const QStyle *current = Quillery::ProxyStyle::baseForStyle(style());
    setStyle(new FiltersViewStyle(QStyleFactory::create(current->name()), this));
    connect(this, &QTreeView::collapsed, this, &FiltersView::itemCollapsed);
}

bool FiltersView::isEditingItem(const QModelIndex &index) const
{
    // The view's state tells only that some editor is open; the comparison with the current index
    // tells whether it is this entry's.
    return state() == EditingState && selectionModel() && index == selectionModel()->currentIndex();
}

bool FiltersView::useCustomBranches()
{
    return true;
}

QColor FiltersView::rowHighlightColor()
{
    switch (Platform::stylingOperatingSystem()) {
    case Platform::Windows:
        return QApplication::palette().color(QPalette::AlternateBase);
    case Platform::Mac:
        return QColor(233, 239, 245, 255);
    default:
        return QApplication::palette().color(QPalette::Mid);
    }
}

// False means that the entry has to stay open. An invalid index and an entry without children
// count as collapsible, so that their events take QTreeView's normal course.
bool FiltersView::isCollapsible(const QModelIndex &index)
{
    if (!index.isValid())
        return true;
    return index.data(FiltersModel::CollapsibleRole).toBool()
        || !index.model()->hasChildren(index);
}

void FiltersView::toggleBranch(const QModelIndex &index)
{
    // Closing an entry that has to stay open has no lasting effect, since itemCollapsed() expands
    // it again.
    if (isExpanded(index))
        collapse(index);
    else
        expand(index);
}

void FiltersView::mouseDoubleClickEvent(QMouseEvent *event)
{
    // Swallowed before QTreeView could close the entry, which also means that doubleClicked is not
    // emitted for it.
    if (!isCollapsible(indexAt(event->position().toPoint()))) {
        event->accept();
        return;
    }
    QTreeView::mouseDoubleClickEvent(event);
}

void FiltersView::keyPressEvent(QKeyEvent *event)
{
    // Only plus and minus are stopped here; the Left and Right keys are dealt with in
    // moveCursor().
    if ((event->key() == Qt::Key_Plus || event->key() == Qt::Key_Minus)
        && !isCollapsible(currentIndex())) {
        event->accept();
        return;
    }
    QTreeView::keyPressEvent(event);
}

void FiltersView::paintEvent(QPaintEvent *event)
{
    if (!macLook()) {
        QTreeView::paintEvent(event);
        return;
    }
    {
        // This painter must end with its block, because QTreeView::paintEvent() opens its own on
        // the same viewport and Qt allows one at a time.
        QPainter painter(viewport());
        const QPalette::ColorGroup group = isActiveWindow() ? QPalette::Active : QPalette::Inactive;
        painter.fillRect(viewport()->rect(), palette().brush(group, viewport()->backgroundRole()));
    }
    QTreeView::paintEvent(event);
    // Drawn after the rows, so that the mark lies on top of them; its background was already
    // painted by drawRow().
    if (state() == DraggingState && m_dropTarget.isValid()) {
        QPainter painter(viewport());
        QStyleOptionViewItem option;
        initViewItemOption(&option);
        option.rect = visualRect(m_dropTarget);
        const QModelIndex centre = indexAt(option.rect.center());
        const bool selected = selectionModel() && selectionModel()->isSelected(centre);
        Quillery::MacStyle::drawTreeViewDropTarget(option, &painter, selected,
            Quillery::MacStyle::DropIndicatorPosition(dropIndicatorPosition()));
    }
}

void FiltersView::dragMoveEvent(QDragMoveEvent *event)
{
    // Cleared first, so that a refused move leaves no earlier row highlighted.
    m_dropTarget = QModelIndex();
    // The base class goes first: it checks the data against the model and updates
    // dropIndicatorPosition(), which is read below.
    QTreeView::dragMoveEvent(event);
    if (event->dropAction() == Qt::IgnoreAction || !event->isAccepted())
        return;
    if (dropIndicatorPosition() != OnItem) {
        // An entry that takes no drop would pass it on to the entry above it.
        event->ignore();
        return;
    }
    m_dropTarget = indexAt(event->position().toPoint());
    auto *model = m_dropTarget.data(FiltersModel::ModelRole).value<FiltersModel *>();
    Filter *filter = FiltersModel::filter(m_dropTarget);
    // Without a model or a filter to ask, the base class's answer stands.
    if (!model || !filter)
        return;
    // The base class judged by the item's flags and the data's type; the model now decides for
    // this filter and this data, and its action replaces the earlier one.
    const Qt::DropAction action = model->dropAction(filter, event->mimeData());
    event->setDropAction(action);
    if (action == Qt::IgnoreAction) {
        event->ignore();
        m_dropTarget = QModelIndex();
    } else {
        // accept() keeps the action just set, whereas acceptProposedAction() would put the
        // proposed one back.
        event->accept();
    }
}

void FiltersView::dataChanged(
    const QModelIndex &topLeft, const QModelIndex &bottomRight, const QList<int> &roles)
{
    QTreeView::dataChanged(topLeft, bottomRight, roles);
    // Changes that span several cells are left to the base class's own repaint.
    if (topLeft.isValid() && bottomRight.isValid() && topLeft == bottomRight) {
        // Badges stand left of the text, inside the item: repaint from the view's left edge.
        QRect rect = visualRect(topLeft);
        rect.setLeft(0);
        viewport()->update(rect);
    }
}

QModelIndex FiltersView::moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers)
{
    // QTreeView closes and opens branches inside moveCursor() itself, so the two moves are stopped
    // before the base call. Returning the current index leaves the cursor where it is.
    if ((cursorAction == MoveLeft || cursorAction == MoveRight)
        && !isCollapsible(currentIndex()))
        return currentIndex();
    return QTreeView::moveCursor(cursorAction, modifiers);
}

QItemSelectionModel::SelectionFlags FiltersView::selectionCommand(
    const QModelIndex &index, const QEvent *event) const
{
    // Keeps the present selection when an entry that cannot be selected is clicked; the base
    // class's command could clear it.
    if (index.isValid() && !(index.flags() & Qt::ItemIsSelectable))
        return QItemSelectionModel::NoUpdate;
    return QTreeView::selectionCommand(index, event);
}

void FiltersView::drawRow(
    QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    if (macLook() && state() == DraggingState && index == m_dropTarget
        && dropIndicatorPosition() == OnItem) {
        // Painted before the base call, so that the row's icon and text end up on top.
        Quillery::MacStyle::drawTreeViewDropTargetBackground(painter, option.rect);
    }
    QTreeView::drawRow(painter, option, index);
}

// Left empty to keep QTreeView from painting its own branch marks.
void FiltersView::drawBranches(QPainter *, const QRect &, const QModelIndex &) const { }

// Looks at the children of top-level rows only, not at deeper levels. It hides rows but does not
// show them again once their filter becomes visible.
void FiltersView::updateRowVisibility()
{
    QAbstractItemModel *model = this->model();
    if (!model)
        return;
    for (int row = 0; row < model->rowCount(); ++row) {
        const QModelIndex parent = model->index(row, 0);
        for (int child = 0; child < model->rowCount(parent); ++child) {
            const Filter *filter = FiltersModel::filter(model->index(child, 0, parent));
            if (filter && filter->isInvisible())
                setRowHidden(child, parent, true);
        }
    }
}

// Catches the ways of closing an entry that the event handlers do not see, such as a call to
// collapse() from code.
void FiltersView::itemCollapsed(const QModelIndex &index)
{
    if (!isCollapsible(index))
        expand(index);
}
