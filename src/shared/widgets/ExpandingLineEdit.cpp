/*
 * Each text change runs fitToText(), which asks sizeHint() for a width and resizes the editor only
 * to widen it, stopping at the parent's right edge.
 */
#include "ExpandingLineEdit.h"

#include <QStyle>
#include <QStyleOptionFrame>

namespace Quillery {

ExpandingLineEdit::ExpandingLineEdit(QWidget *parent)
    : QLineEdit(parent)
{
    connect(this, &QLineEdit::textChanged, this, &ExpandingLineEdit::fitToText);
}

QSize ExpandingLineEdit::sizeHint() const
{
    QSize hint = QLineEdit::sizeHint();
    const QMargins margins = textMargins() + contentsMargins();
    QStyleOptionFrame option;
    initStyleOption(&option);
    const int textWidth = fontMetrics().horizontalAdvance(text()) + margins.left()
        + margins.right() + 2 * fontMetrics().horizontalAdvance(QLatin1Char('x'));
    const QSize contents = style()->sizeFromContents(
        QStyle::CT_LineEdit, &option, QSize(textWidth, hint.height()), this);
    // Before the first text change the minimum is -1, so the computed width wins.
    hint.setWidth(qMax(contents.width(), m_minimumWidth));
    return hint;
}

void ExpandingLineEdit::fitToText()
{
    // The first geometry is the item's; the editor only ever grows from it.
    if (m_minimumWidth < 0)
        m_minimumWidth = width();
    // In a parent 200 wide with the editor at x 30, wanted stops at 170.
    int wanted = sizeHint().width();
    if (const QWidget *parent = parentWidget())
        wanted = qMin(wanted, parent->width() - x());
    if (wanted > width())
        resize(wanted, height());
}

} // namespace Quillery
