/*
 * Mirrors a QAction in a push button: the constructor copies the action's state once, and the
 * action's changed signal makes updateState copy it again after every later change.
 */
#include "ActionBarButton.h"

#include <shared/Platform.h>

#include <QAction>
#include <QPainter>

ActionBarButton::ActionBarButton(QAction *action, QWidget *parent)
    : QAbstractButton(parent)
    , m_action(action)
{
    if (Platform::operatingSystem() == Platform::Mac) {
        QFont smaller = font();
        smaller.setPointSize(11);
        setFont(smaller);
    }
    updateState();
    if (m_action)
        connect(m_action, &QAction::changed, this, &ActionBarButton::updateState);
}

QSize ActionBarButton::sizeHint() const
{
    const QRect textRect = fontMetrics().boundingRect(text());
    return QSize(textRect.width() + 16, textRect.height() + 10);
}

QSize ActionBarButton::minimumSizeHint() const
{
    return sizeHint();
}

void ActionBarButton::paintEvent(QPaintEvent *)
{
    const QColor textColor(58, 63, 60);
    QPainter painter(this);
    // A disabled button shows the same colour at twice the brightness: lighter(200) takes the
    // strongest channel from 63 to 126.
    painter.setPen(isEnabled() ? textColor : textColor.lighter(200));
    painter.drawText(rect(), Qt::AlignCenter, text());
}

void ActionBarButton::updateState()
{
    // Null once the action is destroyed; the button then keeps the last state it copied.
    if (!m_action)
        return;
    setText(m_action->text());
    setToolTip(m_action->toolTip());
    setVisible(m_action->isVisible());
    setEnabled(m_action->isEnabled());
    setChecked(m_action->isChecked());
    updateGeometry();
}
