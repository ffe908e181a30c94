/*
 * Keeps the buttons packed to the left of an expanding spacer and paints the separators into the
 * pixels the layout leaves free. The margins and the one-pixel spacing are therefore part of the
 * drawing.
 */
#include "PushStatusbarButtonContainer.h"

#include "PushStatusbarButton.h"
#include "SpacerWidget.h"
#include "StatusBar.h"

#include <QHBoxLayout>
#include <QPainter>

PushStatusbarButtonContainer::PushStatusbarButtonContainer(QWidget *parent)
    : QWidget(parent)
    , m_layout(new QHBoxLayout(this))
    , m_spacer(new SpacerWidget(QSizePolicy::Expanding))
{
    m_layout->setContentsMargins(2, 0, 2, 0);
    m_layout->setSpacing(1);
    m_layout->addWidget(m_spacer);
}

void PushStatusbarButtonContainer::setDrawLineLeftFirstButton(bool draw)
{
    m_drawLineLeftOfFirstButton = draw;
    m_layout->setContentsMargins(draw ? 2 : 0, 0, 2, 0);
}

void PushStatusbarButtonContainer::setButtons(const QList<PushStatusbarButton *> &buttons)
{
    for (PushStatusbarButton *button : std::as_const(m_buttons))
        m_layout->removeWidget(button);
    m_buttons = buttons;
    // The spacer's index grows with each insertion: the first button goes in at 0, the next at 1,
    // so the list's order is kept.
    for (PushStatusbarButton *button : buttons)
        m_layout->insertWidget(m_layout->indexOf(m_spacer), button);
    adjustSize();
}

void PushStatusbarButtonContainer::paintEvent(QPaintEvent *event)
{
    QWidget::paintEvent(event);
    if (m_buttons.isEmpty())
        return;
    QPainter painter(this);
    if (m_drawLineLeftOfFirstButton)
        StatusBar::paintSeparatorLines(&painter, m_buttons.first()->x() - 1);
    // A button at x = 0 and 32 wide covers pixels 0 to 31; its line falls on 32, the spacing
    // before the next button at 33.
    for (const PushStatusbarButton *button : std::as_const(m_buttons))
        StatusBar::paintSeparatorLines(&painter, button->x() + button->width());
}
