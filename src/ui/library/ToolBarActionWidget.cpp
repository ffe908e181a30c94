/*
 * Builds a button for each action and either one label per action or a single shared one. Buttons
 * are kept in the order of the actions, as are labels when there are several, so one index fits
 * all these lists. An action's changed signal leads to updateAction(), which carries its enabled
 * state and visibility over to the widgets. The entry gets into the bar only through
 * addToToolBar(); before that there is no tool-bar action to show or hide.
 */
#include "ToolBarActionWidget.h"

#include <QAction>
#include <QBoxLayout>
#include <QGraphicsDropShadowEffect>
#include <QLabel>
#include <QToolBar>
#include <QToolButton>
#include <QWidgetAction>

using namespace Qt::StringLiterals;

namespace {

QVBoxLayout *makeColumn()
{
    auto *column = new QVBoxLayout(); // owned by the layout it is added to
    column->setSpacing(5);
    column->setContentsMargins(0, 0, 0, 0);
    return column;
}

} // namespace

ToolBarActionWidget::ToolBarActionWidget(QToolBar *toolBar, QAction *action)
    : QWidget(toolBar)
    , m_toolBar(toolBar)
{
    setObjectName(action->objectName() + u"ToolBarEntry"_s);
    QGraphicsDropShadowEffect *effect = makeTextEffect();
    m_actions.append(action);
    // Giving this as the context ends the connection with the entry, so the lambda cannot run on a
    // deleted widget.
    connect(action, &QAction::changed, this, [this, action] { updateAction(action); });

    // The empty name leaves the button's own object name alone: a single button is no segment.
    QWidget *button = makeWidgetForAction(action, QString());
    QLabel *label = makeTextLabelForAction(action->iconText(), effect);
    auto *layout = makeColumn();
    setLayout(layout);
    layout->addWidget(button, 0, Qt::AlignCenter);
    layout->addWidget(label);
}

ToolBarActionWidget::ToolBarActionWidget(
    QToolBar *toolBar, const QVector<QAction *> &actions, const QString &label)
    : QWidget(toolBar)
    , m_actions(actions)
    , m_toolBar(toolBar)
{
    // first() needs an element, so an entry without actions stays unnamed.
    if (!actions.isEmpty())
        setObjectName(actions.first()->objectName() + u"ToolBarEntry"_s);
    QGraphicsDropShadowEffect *effect = makeTextEffect();

    // One label under the whole row. The label list then holds a single item, which updateAction()
    // and setTextVisible() do not tie to one action.
    if (!label.isEmpty()) {
        auto *outer = makeColumn();
        setLayout(outer);
        auto *row = new QHBoxLayout(); // owned by outer
        row->setSpacing(0);
        row->setContentsMargins(0, 0, 0, 0);
        outer->addLayout(row);
        for (qsizetype i = 0; i < actions.size(); ++i) {
            QAction *action = actions.at(i);
            connect(action, &QAction::changed, this, [this, action] { updateAction(action); });
            row->addWidget(
                makeWidgetForAction(action, segmentName(i, actions.size())), 0, Qt::AlignCenter);
        }
        outer->addWidget(makeTextLabelForAction(label, effect));
        return;
    }

    auto *row = new QHBoxLayout(this);
    row->setSpacing(0);
    row->setContentsMargins(0, 0, 0, 0);
    for (qsizetype i = 0; i < actions.size(); ++i) {
        QAction *action = actions.at(i);
        connect(action, &QAction::changed, this, [this, action] { updateAction(action); });
        QWidget *button = makeWidgetForAction(action, segmentName(i, actions.size()));
        // An effect draws on one widget only: each further label needs its own.
        QLabel *text
            = makeTextLabelForAction(action->iconText(), i == 0 ? effect : makeTextEffect());
        auto *column = makeColumn();
        column->addWidget(button, 0, Qt::AlignCenter);
        column->addWidget(text);
        row->addLayout(column);
    }
}

// A widget in a QToolBar is shown and hidden through the action that addWidget() returns, so that
// action is kept for updateAction().
QAction *ToolBarActionWidget::addToToolBar()
{
    m_toolBarAction = m_toolBar->addWidget(this);
    if (QLayout *layout = m_toolBar->layout())
        layout->setAlignment(this, Qt::AlignTop);
    // Actions hidden or disabled before they reached the bar show so from the start.
    actionChanged();
    return m_toolBarAction;
}

// With three labelled actions of which the second is hidden, turning the text on shows the first
// and third labels only.
void ToolBarActionWidget::setTextVisible(bool visible)
{
    m_textVisible = visible;
    // More than one label means one per action. A lone label follows the text setting alone; if
    // its action is hidden, the whole entry goes anyway.
    const bool perAction = m_textLabels.size() > 1;
    for (qsizetype i = 0; i < m_textLabels.size(); ++i) {
        const bool actionVisible = !perAction || m_actions.value(i)->isVisible();
        m_textLabels.at(i)->setVisible(visible && actionVisible);
    }
}

void ToolBarActionWidget::actionChanged()
{
    for (QAction *action : std::as_const(m_actions))
        updateAction(action);
}

// The loop runs on after a match, so an action listed twice has both its buttons updated.
void ToolBarActionWidget::updateAction(QAction *changed)
{
    for (qsizetype i = 0; i < m_actions.size(); ++i) {
        QAction *action = m_actions.at(i);
        if (action != changed)
            continue;
        QWidget *button = m_buttons.at(i);
        button->setEnabled(action->isEnabled());
        button->setVisible(action->isVisible());
        if (m_textLabels.size() > 1) {
            QLabel *label = m_textLabels.at(i);
            label->setEnabled(action->isEnabled());
            // Both conditions count: an action that becomes visible must not bring its label back
            // while the text is turned off.
            label->setVisible(m_textVisible && action->isVisible());
        }
    }
    // Null until addToToolBar() has run, which is why that method refreshes all actions itself.
    if (m_toolBarAction) {
        // One hidden action of a pair takes the whole entry out of the bar. With no actions at
        // all, all_of is true and the entry stays.
        const bool allVisible = std::all_of(m_actions.cbegin(), m_actions.cend(),
            [](const QAction *action) { return action->isVisible(); });
        m_toolBarAction->setVisible(allVisible);
    }
    update();
}

// Uses the default widget of a QWidgetAction if there is one, otherwise a new tool button that
// triggers the action.
QWidget *ToolBarActionWidget::makeWidgetForAction(QAction *action, const QString &objectName)
{
    QWidget *widget = nullptr;
    auto *widgetAction = qobject_cast<QWidgetAction *>(action);
    if (widgetAction && widgetAction->defaultWidget()) {
        widget = widgetAction->defaultWidget();
        // From here on the widget is a child of the entry, shown inside it and deleted with it.
        widget->setParent(this);
    } else {
        auto *button = new QToolButton(this);
        button->setIcon(action->icon());
        button->setDefaultAction(action);
        widget = button;
    }
    if (!objectName.isEmpty())
        widget->setObjectName(objectName);
    // Has to be called in the order of m_actions, since updateAction() finds the button by the
    // action's index.
    m_buttons.append(widget);
    return widget;
}

// The entry is the parent, so an effect that no label takes up, as with an empty action list, is
// still deleted.
QGraphicsDropShadowEffect *ToolBarActionWidget::makeTextEffect()
{
    auto *effect = new QGraphicsDropShadowEffect(this);
    effect->setOffset(0, 1);
    effect->setColor(QColor(255, 255, 255, 127));
    return effect;
}

QLabel *ToolBarActionWidget::makeTextLabelForAction(const QString &text, QGraphicsEffect *effect)
{
    auto *label = new QLabel(text, this);
    label->setAlignment(Qt::AlignHCenter);
    label->setGraphicsEffect(effect);
    m_textLabels.append(label);
    return label;
}

// Three buttons are named left, middle and right, two are left and right. A lone one is leftmost,
// because index 0 is tested first.
QString ToolBarActionWidget::segmentName(qsizetype index, qsizetype count)
{
    if (index == 0)
        return u"leftMostButton"_s;
    if (index == count - 1)
        return u"rightMostButton"_s;
    return u"middleButton"_s;
}
