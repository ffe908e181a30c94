/*
 * Paints a frameless line edit: QLineEdit draws the text while it has the focus, and paintEvent()
 * draws it elided otherwise. Focus and the hover flag choose between highlight and outline, with
 * virtual getters for a subclass to adjust them. setText() alone moves the saved text, so
 * hasUnsavedChanges() compares the current text with the last one set through it.
 */
#include "DetailsLineEdit.h"

#include <shared/widgets/GreyText.h>

#include <QPainter>
#include <QStyle>
#include <QStyleOptionFrame>

DetailsLineEdit::DetailsLineEdit(QWidget *parent)
    : QLineEdit(parent)
{
    const QMargins margins = textMargins();
    setTextMargins(2, margins.top(), 2, margins.bottom());
    setAttribute(Qt::WA_MacShowFocusRect, false);
    setMouseTracking(true);
    setFrame(false);
    setAutoFillBackground(false);
    // With the width hint ignored, a long text cannot widen the pane; the layout sets the width
    // and paintEvent() elides to it.
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    setFocusPolicy(Qt::StrongFocus);
    QPalette transparent = palette();
    transparent.setBrush(backgroundRole(), QBrush(Qt::transparent));
    setPalette(transparent);
}

void DetailsLineEdit::setText(const QString &text)
{
    QLineEdit::setText(text);
    // Read back, not copied from the argument: with a maximum length of 5, "abcdefg" is held as
    // "abcde", and saving the argument would report a change at once.
    m_savedText = QLineEdit::text();
}

bool DetailsLineEdit::hasUnsavedChanges() const
{
    return QLineEdit::text() != m_savedText;
}

void DetailsLineEdit::setGreyText(const QString &text)
{
    m_greyText = text;
    update();
}

DetailsLineEdit::FocusMode DetailsLineEdit::focusMode() const
{
    return OutlineFocus;
}

bool DetailsLineEdit::showGreyTextWhenFocused() const
{
    return false;
}

QColor DetailsLineEdit::hoverColor() const
{
    return QColor(225, 225, 225);
}

void DetailsLineEdit::enterEvent(QEnterEvent *event)
{
    m_hovered = true;
    repaint();
    QLineEdit::enterEvent(event);
}

void DetailsLineEdit::leaveEvent(QEvent *event)
{
    m_hovered = false;
    repaint();
    QLineEdit::leaveEvent(event);
}

void DetailsLineEdit::paintEvent(QPaintEvent *event)
{
    const bool focused = hasFocus();
    {
        // This painter must end before QLineEdit::paintEvent() opens its own on the same widget,
        // hence the inner scope.
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        if (focused || m_hovered) {
            if (focused && focusMode() != FilledFocus) {
                // darker(200) halves the brightness, so the default grey of 225 gives an outline
                // of about 112.
                painter.setPen(QPen(hoverColor().darker(200), 1));
                painter.setBrush(Qt::NoBrush);
            } else {
                painter.setPen(Qt::NoPen);
                painter.setBrush(hoverColor());
            }
            // The half-pixel inset puts a 1-pixel outline on whole pixels, inside the widget.
            painter.drawRoundedRect(QRectF(0.5, 0.5, width() - 1, height() - 1), 4, 4);
        }
    }

    if (focused) {
        QLineEdit::paintEvent(event);
    } else {
        QPainter painter(this);
        painter.setFont(font());
        QStyleOptionFrame option;
        initStyleOption(&option);
        style()->drawPrimitive(QStyle::PE_PanelLineEdit, &option, &painter, this);
        const QMargins margins = textMargins();
        QRect textRect = style()->subElementRect(QStyle::SE_LineEditContents, &option, this);
        textRect.adjust(margins.left() + 2, margins.top() + 1, -margins.right(), -margins.bottom());
        painter.setPen(
            palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::Text));
        // In the other echo modes text() would reveal what displayText() masks, such as a
        // password.
        const QString shown = echoMode() == Normal ? QLineEdit::text() : displayText();
        painter.drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter,
            fontMetrics().elidedText(shown, Qt::ElideRight, textRect.width()));
    }

    if (QLineEdit::text().isEmpty() && !m_greyText.isEmpty()) {
        QPainter painter(this);
        GreyText::drawGreyText(&painter, this, m_greyText, textMargins().left(), QPoint(0, 0),
            GreyText::NeverItalic,
            showGreyTextWhenFocused() ? GreyText::ShowWhenFocused : GreyText::HideWhenFocused);
    }
}
