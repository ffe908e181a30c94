/*
 * Paints one table row as a centred line of text or as an animated throbber. Installing the
 * delegate on a row also records the view and the row number, and each tick of the throbber's time
 * line uses them to repaint just the message cell. While the throbber is shown it is drawn in
 * place of the text, which is kept for when it is hidden.
 */
#include "SpecialActionRowDelegate.h"

#include <shared/widgets/Throbber.h>

#include <QFontMetrics>
#include <QPainter>
#include <QTableView>
#include <QTimeLine>

SpecialActionRowDelegate::SpecialActionRowDelegate(QObject *parent)
    : StyledItemDelegate(parent)
{
    setText(tr("Click here"));
    QTextOption option = m_text.textOption();
    option.setWrapMode(QTextOption::WordWrap);
    m_text.setTextOption(option);
    m_throbber = new Throbber(this);
    m_throbber->setFixedSize(QSize());
    connect(m_throbber->timeLine(), &QTimeLine::valueChanged, this,
        &SpecialActionRowDelegate::onThrobberAnimation);
}

void SpecialActionRowDelegate::setText(const QString &html)
{
    m_text = FormattedText::fromHtml(html);
    m_text.setIndentation(0, 0);
    m_text.setMaxLines(1);
}

void SpecialActionRowDelegate::setOnRow(QTableView *view, int row)
{
    m_view = view;
    m_row = row;
    // The view files the delegate under the row number and does not own it. When the message moves
    // to another row, the old row has to be cleared before this is called again.
    view->setItemDelegateForRow(row, this);
}

void SpecialActionRowDelegate::clearFromCurrentRow()
{
    if (m_row >= 0 && m_view)
        m_view->setItemDelegateForRow(m_row, m_view->itemDelegate());
    m_view = nullptr;
    m_row = 0;
}

void SpecialActionRowDelegate::showThrobber()
{
    m_throbberShown = true;
    m_throbber->start();
}

void SpecialActionRowDelegate::hideThrobber()
{
    m_throbberShown = false;
    m_throbber->stop();
}

void SpecialActionRowDelegate::onThrobberAnimation()
{
    if (m_row < 0 || !m_view || !m_view->model())
        return;
    m_view->update(m_view->model()->index(m_row, m_column));
}

void SpecialActionRowDelegate::paint(
    QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    drawBackground(painter, option, index);
    if (index.column() != m_column)
        return;
    const QRect cell = option.rect;
    const int w = int(m_text.maximumWidth());
    const int h = QFontMetrics(painter->font()).height();
    // right() is left + width - 1, hence the added ones. A cell from 10 to 109 with a text 40 wide
    // gives dx = (99 + 1 - 40) / 2 = 30, so x = 40; a text 150 wide starts at the cell's left edge
    // and is elided to 100 below.
    const int dx = w > cell.right() - cell.left() ? 0 : (cell.right() - cell.left() + 1 - w) / 2;
    const int x = cell.left() + dx;
    const int y = cell.top() + (cell.bottom() + 1 - cell.top() - h) / 2;
    if (m_throbberShown) {
        m_throbber->draw(painter, QRect(x + w / 2, y, 16, 16), QColor());
        return;
    }
    const QRectF room(x, y, cell.right() + 1 - x, cell.bottom() + 1 - y);
    // A message wider than the cell (a long query's) ends in an ellipsis rather than cut off.
    if (w > room.width())
        m_text.elidedText(painter->font(), room.size(), Qt::ElideRight).draw(painter, room, true);
    else
        m_text.draw(painter, room, true);
}
