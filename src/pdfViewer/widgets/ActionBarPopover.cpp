/*
 * Builds a bar of buttons that follows the widget's own action list. Adding or removing an action
 * sends an action event, and actionEvent creates or retires the matching button, keeping m_buttons
 * and the layout in the same order. A click triggers the action, whose triggered signal dismisses
 * the bar. The separators and the pressed highlight are painted here, from the geometry of the
 * buttons, not by the buttons themselves.
 */
#include "ActionBarPopover.h"

#include "ActionBarButton.h"

#include <shared/widgets/StyleUtils.h>

#include <QAction>
#include <QActionEvent>
#include <QHBoxLayout>
#include <QPainter>

using namespace Qt::StringLiterals;

ActionBarPopover::ActionBarPopover(PopoverWidget::PopoverContainer container, QWidget *parent)
    : PopoverWidget(container, parent)
{
    setObjectName(u"actionBarPopover"_s);
    setContentMargins(QMargins(6, 3, 6, 3));
    auto *content = new QWidget(this);
    content->setObjectName(u"actionBarContentWidget"_s);
    m_layout = new QHBoxLayout(content);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);
    setContentWidget(content);

    QPen outline(QBrush(QColor(0, 0, 0, 100)), 0);
    outline.setCosmetic(true);
    setBackground(outline,
        Quillery::StyleUtils::verticalGradient(QGradientStop(0.0, QColor(247, 247, 247)),
            QGradientStop(0.5, QColor(247, 239, 247)), QGradientStop(1.0, QColor(239, 239, 239)),
            QGradientStop(0.0, QColor()), QGradientStop(0.0, QColor())));
    setPreferredArrowOffset(0.2);
}

// Only builds and wires the button; actionEvent puts it in the layout and in m_buttons. The action
// must not be null. An action named copy gets a button named copyButton; an unnamed action leaves
// its button unnamed.
ActionBarButton *ActionBarPopover::createActionButton(QAction *action)
{
    auto *button = new ActionBarButton(action, this);
    if (!action->objectName().isEmpty())
        button->setObjectName(action->objectName() + u"Button"_s);
    connect(button, &QAbstractButton::clicked, action, &QAction::trigger);
    // The pressed highlight is painted by the bar and can reach beyond the button's rectangle, so
    // the bar itself has to repaint on press and release.
    connect(button, &QAbstractButton::pressed, this, qOverload<>(&QWidget::update));
    connect(button, &QAbstractButton::released, this, qOverload<>(&QWidget::update));
    return button;
}

ActionBarButton *ActionBarPopover::button(QAction *action) const
{
    for (const ActionButton &entry : m_buttons) {
        if (entry.action == action)
            return entry.button;
    }
    return nullptr;
}

void ActionBarPopover::clear()
{
    // removeAction changes the widget's list, so the loop walks a copy; each call comes back to
    // actionEvent, which drops the button.
    const QList<QAction *> all = actions();
    for (QAction *action : all)
        removeAction(action);
}

void ActionBarPopover::actionEvent(QActionEvent *event)
{
    QAction *action = event->action();
    if (event->type() == QEvent::ActionAdded) {
        ActionBarButton *button = createActionButton(action);
        // The action list already holds the new action at its place.
        const int index = std::clamp<int>(actions().indexOf(action), 0, m_buttons.size());
        m_layout->insertWidget(index, button, 0);
        m_buttons.insert(index, ActionButton { action, button });
        connect(action, &QAction::triggered, this, &ActionBarPopover::actionTriggered,
            Qt::UniqueConnection);
    } else if (event->type() == QEvent::ActionRemoved) {
        // Walks backwards so that takeAt does not shift entries still to be visited.
        for (int i = m_buttons.size() - 1; i >= 0; --i) {
            if (m_buttons.at(i).action != action)
                continue;
            // Later: the action may be removed from within its own button's click.
            ActionBarButton *button = m_buttons.takeAt(i).button;
            m_layout->removeWidget(button);
            button->hide();
            button->deleteLater();
        }
        disconnect(action, &QAction::triggered, this, &ActionBarPopover::actionTriggered);
    }
}

void ActionBarPopover::actionTriggered()
{
    dismiss();
}

void ActionBarPopover::paintEvent(QPaintEvent *event)
{
    PopoverWidget::paintEvent(event);
    const QPainterPath outline = outlinePath();
    QPainter painter(this);
    const QPen separatorPen(
        QBrush(QColor(204, 204, 204, 200)), 1, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin);
    const QRect outlineBounds = outline.boundingRect().toAlignedRect().adjusted(0, 0, -1, -1);
    const int n = m_buttons.size();
    for (int i = 0; i < n; ++i) {
        const ActionBarButton *button = m_buttons.at(i).button;
        const QPoint topLeft = button->mapTo(this, QPoint(0, 0));
        const QPoint bottomRight
            = button->mapTo(this, QPoint(button->width() - 1, button->height() - 1));
        // The last separator lies just outside the bar, so the last button shows none.
        const int separatorX = i == n - 1 ? width() : bottomRight.x();
        painter.setPen(separatorPen);
        painter.drawLine(separatorX, topLeft.y() + 1, separatorX, bottomRight.y() - 1);
        if (!button->isDown())
            continue;
        // The layout has no spacing, so one column further left is the separator of the button
        // before: if that button ends at x 55, this one starts at 56 and its highlight at 55. The
        // first button's highlight starts at the widget's left edge instead.
        const int left = i == 0 ? 0 : topLeft.x() - 1;
        const QRect column
            = QRect(QPoint(left, 0), QPoint(separatorX, height() - 1)) & outlineBounds;
        QPainterPath highlight;
        highlight.addRect(column);
        const QColor pressed(187, 187, 187, 200);
        // Intersecting with the bubble's outline keeps the highlight inside its shape, whatever
        // the column covers.
        painter.fillPath(highlight.intersected(outline),
            Quillery::StyleUtils::verticalGradient(
                QGradientStop(0.0, pressed), QGradientStop(1.0, pressed)));
    }
}
