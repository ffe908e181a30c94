/*
 * Adjusts the font and state of view items and paints their backgrounds through the style of the
 * view's widget. drawBackground() takes the style from styleForOption(), looks beneath its proxies
 * with findBaseStyle(), lets updateOptionForWholeRowSelection() adjust a copy of the option, and
 * then has the style paint the panel. Besides each delegate's own font and flags, the only state
 * is one hidden tree view, shared by all delegates and created when the Vista style first needs
 * it.
 */
#include "StyledItemDelegate.h"

#include "ProxyStyle.h"
#include "TableView.h"

#include <shared/Platform.h>

#include <QApplication>
#include <QPainter>
#include <QProxyStyle>
#include <QTreeView>

// The result can be null, since a null base fails the cast and is returned as it is; callers test
// it before use.
const QStyle *findBaseStyle(const QStyle *style)
{
    const QStyle *base = Quillery::ProxyStyle::baseForStyle(style);
    if (const auto *proxy = qobject_cast<const QProxyStyle *>(base))
        return proxy->baseStyle();
    return base;
}

StyledItemDelegate::StyledItemDelegate(QObject *parent)
    : QStyledItemDelegate(parent)
{
    if (Platform::stylingOperatingSystem() == Platform::Mac) {
        // The font is copied once, at construction, and made one point smaller than the
        // application's.
        m_font = QApplication::font();
        m_font.setPointSizeF(m_font.pointSizeF() - 1);
        m_useOwnFont = true;
    }
}

StyledItemDelegate *StyledItemDelegate::setDrawBackground(bool draw)
{
    m_drawBackground = draw;
    return this;
}

void StyledItemDelegate::initStyleOption(
    QStyleOptionViewItem *option, const QModelIndex &index) const
{
    QStyledItemDelegate::initStyleOption(option, index);
    // The base call has already filled in the font for the index, so this replaces it. The small
    // size comes last and so applies to either font.
    if (m_useOwnFont)
        option->font = m_font;
    if (index.data(SmallItemRole).toBool())
        option->font.setPointSize(11);
}

const QWidget *StyledItemDelegate::widgetForOption(const QStyleOptionViewItem &option)
{
    return option.type == QStyleOption::SO_ViewItem ? option.widget : nullptr;
}

QStyle *StyledItemDelegate::styleForOption(const QStyleOptionViewItem &option)
{
    const QWidget *widget = widgetForOption(option);
    return widget ? widget->style() : QApplication::style();
}

QBrush StyledItemDelegate::highlightedText(const QStyleOptionViewItem &option)
{
    const QStyle *base = findBaseStyle(styleForOption(option));
    // inherits() compares class names, so the Windows style classes need not be known at compile
    // time. The Vista style gets the normal text colour in any state, the XP style only while the
    // item is not active.
    if (base
        && (base->inherits("QWindowsVistaStyle")
            || (base->inherits("QWindowsXPStyle") && !option.state.testFlag(QStyle::State_Active))))
        return option.palette.brush(QPalette::Active, QPalette::Text);
    return option.palette.brush(QPalette::Current, QPalette::HighlightedText);
}

void StyledItemDelegate::updateOptionForWholeRowSelection(
    QStyleOptionViewItem *option, const QWidget *widget, const QModelIndex &index)
{
    const auto *tableView = qobject_cast<const Quillery::TableView *>(widget);
    if (!option || !tableView || !index.isValid()
        || tableView->selectionBehavior() != QAbstractItemView::SelectRows)
        return;
    const QModelIndex hovered = tableView->hoveredIndex();
    // Only the rows are compared, so one hovered cell marks every column of its row.
    if (hovered.isValid() && hovered.row() == index.row())
        option->state |= QStyle::State_MouseOver;
    const int columns = index.model()->columnCount(index.parent());
    // A single column must be tested first, or it would count as Beginning. With three columns, 0
    // is Beginning, 1 is Middle and 2 is End.
    if (columns == 1)
        option->viewItemPosition = QStyleOptionViewItem::OnlyOne;
    else if (index.column() == 0)
        option->viewItemPosition = QStyleOptionViewItem::Beginning;
    else if (index.column() >= columns - 1)
        option->viewItemPosition = QStyleOptionViewItem::End;
    else
        option->viewItemPosition = QStyleOptionViewItem::Middle;
}

// The Windows Vista style paints the tree-view selection look only for a tree view; this one
// is never shown and lives until the application object goes.
static QTreeView *vistaTreeView = nullptr;

static void deleteVistaTreeView()
{
    delete vistaTreeView;
    // Cleared so that drawBackground() creates and registers a new view if another application
    // object follows.
    vistaTreeView = nullptr;
}

void StyledItemDelegate::drawBackground(
    QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    if (!m_drawBackground || !painter)
        return;
    QStyle *style = styleForOption(option);
    const QWidget *widget = widgetForOption(option);
    const QStyle *base = findBaseStyle(style);
    const QWidget *drawingWidget = widget;
    if (base && base->inherits("QWindowsVistaStyle")) {
        if (!widget)
            return;
        if (!vistaTreeView) {
            vistaTreeView = new QTreeView; // owned by the post routine below
            qAddPostRoutine(deleteVistaTreeView);
        }
        drawingWidget = vistaTreeView;
    } else if (!widget) {
        return;
    }
    QStyleOptionViewItem copy(option);
    // This needs the option's real widget: the hidden tree view would fail the cast to TableView
    // and the row would stay unmarked.
    updateOptionForWholeRowSelection(&copy, option.widget, index);
    style->drawPrimitive(QStyle::PE_PanelItemViewItem, &copy, painter, drawingWidget);
}
