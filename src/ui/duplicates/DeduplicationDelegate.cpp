#include "DeduplicationDelegate.h"

#include <shared/Platform.h>
#include <shared/widgets/MacStyle.h>

#include <QApplication>
#include <QIcon>
#include <QItemSelectionModel>
#include <QPainter>
#include <QPolygonF>
#include <QTreeView>

namespace {
constexpr int arrowXPosition = 5;
// The width the branch arrow is drawn in.
constexpr int arrowWidth = 9;
constexpr int similarityBarOuterWidth = 62;
constexpr int similarityBarLeftMargin = 5;
const QColor selectedClusterColor(203, 224, 244);
} // namespace

DeduplicationDelegate::DeduplicationDelegate(QTreeView *view, QObject *parent)
    : RichTextDelegate(parent)
    , m_treeView(view)
{
}

int DeduplicationDelegate::numberOfColumns() const
{
    const QAbstractItemModel *model = m_treeView ? m_treeView->model() : nullptr;
    return model ? model->columnCount() : 0;
}

QSize DeduplicationDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &) const
{
    return { option.rect.isValid() ? option.rect.width() : 1, m_rowHeight };
}

void DeduplicationDelegate::paint(
    QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    const QModelIndex first = index.siblingAtColumn(0);
    const bool childRow = index.parent().isValid()
        && (m_treeView->isExpanded(index.parent())
            || m_treeView->isExpanded(index.parent().siblingAtColumn(0)));
    const bool expandedRow = m_treeView->isExpanded(index) || m_treeView->isExpanded(first);
    paintBackground(painter, option, index, option.state.testFlag(QStyle::State_Selected));
    if (expandedRow || childRow) {
        painter->save();
        painter->setPen(QColor(Qt::white));
        const QRectF r(option.rect);
        painter->drawLine(
            QPointF(r.left(), r.bottom() + 0.5), QPointF(r.right(), r.bottom() + 0.5));
        painter->restore();
    }
    switch (index.column()) {
    case 0:
        if (!index.parent().isValid()) {
            QStyleOptionViewItem arrowOption(option);
            if (expandedRow)
                arrowOption.state |= QStyle::State_Open;
            else
                arrowOption.state &= ~QStyle::State_Open;
            paintArrow(painter, option.rect.translated(arrowXPosition, 0), arrowOption);
        }
        break;
    case 1: {
        const QPixmap pixmap
            = index.data(Qt::DisplayRole).value<QIcon>().pixmap(16, 16, QIcon::Normal, QIcon::Off);
        const QRect &r = option.rect;
        painter->drawPixmap(r.left() + r.width() / 2 - pixmap.width() / 2,
            r.top() + m_rowHeight / 2 - pixmap.height() / 2, pixmap);
        break;
    }
    case 2:
    case 3: {
        RichTextDelegate::paint(painter, option, index);
        break;
    }
    case 4:
        if (!expandedRow)
            paintSimilarityBar(painter, option.rect, option.state.testFlag(QStyle::State_Selected),
                index.data().toInt());
        break;
    default:
        break;
    }
    painter->restore();
}

void DeduplicationDelegate::drawBackground(
    QPainter *, const QStyleOptionViewItem &, const QModelIndex &) const
{
}

void DeduplicationDelegate::paintBackground(QPainter *painter, const QStyleOptionViewItem &option,
    const QModelIndex &index, bool selected) const
{
    painter->save();
    if (selected) {
        // Styles that leave item panels to the view would leave the highlighted text unreadable.
        const QPalette::ColorGroup group
            = option.state.testFlag(QStyle::State_Active) ? QPalette::Active : QPalette::Inactive;
        painter->fillRect(option.rect, option.palette.brush(group, QPalette::Highlight));
        StyledItemDelegate::drawBackground(painter, option, index);
    } else if (inSelectedCluster(index)) {
        painter->fillRect(option.rect, selectedClusterColor);
    } else {
        const QPalette palette = QApplication::palette();
        painter->fillRect(option.rect,
            index.row() % 2 ? palette.color(QPalette::AlternateBase)
                            : palette.color(QPalette::Base));
    }
    painter->restore();
}

void DeduplicationDelegate::paintArrow(
    QPainter *painter, const QRect &rect, const QStyleOptionViewItem &option) const
{
    const QRect moved = rect.adjusted(arrowXPosition, 0, arrowXPosition, 0);
    const Platform::OperatingSystem os = Platform::stylingOperatingSystem();
    if (os == Platform::Mac || os == Platform::Linux) {
        // The arrow stands at the moved rectangle's left edge, where the other look draws its
        // triangle: centred in the whole cell it would lie beside the square that a click opens
        // or closes the set with.
        const QRect arrow(moved.left(), moved.top(), arrowWidth, moved.height());
        Quillery::MacStyle::drawTreeViewBranch(painter, arrow, option.state);
    } else {
        paintWindowsArrow(painter, moved, option);
    }
}

void DeduplicationDelegate::paintWindowsArrow(
    QPainter *painter, const QRect &rect, const QStyleOptionViewItem &option) const
{
    painter->save();
    QPolygonF triangle;
    if (option.state.testFlag(QStyle::State_Open)) {
        painter->setPen(QColor(33, 35, 38));
        painter->setBrush(QColor(88, 88, 88));
        triangle << QPointF(0, 5) << QPointF(5, 5) << QPointF(5, 0);
    } else {
        painter->setPen(QColor(165, 165, 165));
        triangle << QPointF(0, 0) << QPointF(0, 8) << QPointF(4, 4);
    }
    triangle.translate(rect.left() + 0.5, rect.top() + m_rowHeight / 2 - 4 + 0.5);
    painter->drawPolygon(triangle, Qt::OddEvenFill);
    painter->restore();
}

void DeduplicationDelegate::paintSimilarityBar(
    QPainter *painter, const QRect &rect, bool selected, int similarity)
{
    const QRectF outer(rect.left() + similarityBarLeftMargin + 0.5,
        rect.top() + (rect.height() / 2 - 5) + 0.5, similarityBarOuterWidth, 11);
    drawRoundedRectWithFilling(painter, outer, 5, 5,
        selected ? QColor(65, 136, 198) : QColor(191, 202, 213), QColor(Qt::white));
    if (similarity == 0)
        return;
    const QRectF inner(
        outer.left() + 2, outer.top() + 2, similarity * 58 / 100, outer.height() - 4);
    drawRoundedRectWithFilling(painter, inner, 4, 4, QColor(156, 170, 178), QColor(156, 170, 178));
}

void DeduplicationDelegate::drawRoundedRectWithFilling(QPainter *painter, const QRectF &rect,
    double xRadius, double yRadius, const QColor &border, const QColor &fill)
{
    painter->save();
    painter->setPen(border);
    painter->setBrush(fill);
    painter->drawRoundedRect(rect, xRadius, yRadius);
    painter->restore();
}

bool DeduplicationDelegate::isIndex1RelationFromIndex2(
    const QModelIndex &index1, const QModelIndex &index2, RelationShip relation) const
{
    const QAbstractItemModel *model = index2.model();
    if (!model)
        return false;
    const int columns = model->columnCount();
    for (int c = 0; c < columns; ++c) {
        for (int r = 0;; ++r) {
            const QModelIndex candidate = relation == Sibling ? model->index(r, c, index2.parent())
                                                              : model->index(r, c, index2);
            if (!candidate.isValid())
                break;
            if (candidate == index1)
                return true;
        }
    }
    return false;
}

QModelIndexList DeduplicationDelegate::getModelIndexListFromRow(int row) const
{
    QModelIndexList indexes;
    const QAbstractItemModel *model = m_treeView ? m_treeView->model() : nullptr;
    if (!model)
        return indexes;
    for (int c = 0;; ++c) {
        const QModelIndex index = model->index(row, c);
        if (!index.isValid())
            break;
        indexes.append(index);
    }
    return indexes;
}

bool DeduplicationDelegate::inSelectedCluster(const QModelIndex &index) const
{
    const QItemSelectionModel *selection = m_treeView ? m_treeView->selectionModel() : nullptr;
    const QModelIndexList selected = selection ? selection->selectedIndexes() : QModelIndexList();
    if (selected.isEmpty())
        return false;
    bool inCluster = selected.contains(index);
    for (const QModelIndex &s : selected) {
        if (inCluster)
            break;
        if (s.parent().isValid())
            inCluster = getModelIndexListFromRow(s.parent().row()).contains(index);
    }
    if (!inCluster && index.parent().isValid()) {
        inCluster = isIndex1RelationFromIndex2(index, selected.first(), Sibling)
            || isIndex1RelationFromIndex2(index, selected.first(), Child);
    }
    return inCluster;
}
