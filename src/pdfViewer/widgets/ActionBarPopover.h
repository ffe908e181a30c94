#pragma once

#include <shared/widgets/PopoverWidget.h>

#include <QVector>

class ActionBarButton;
class QAction;
class QActionEvent;
class QHBoxLayout;

// A small horizontal bar of text buttons in a popover bubble, one button per action added to
// it, in the order of its action list. Triggering any of its actions, by its button or from
// anywhere else, dismisses the bar.
class ActionBarPopover final : public PopoverWidget
{
    Q_OBJECT
public:
    struct ActionButton
    {
        QAction *action = nullptr;
        ActionBarButton *button = nullptr;
    };

    ActionBarPopover(PopoverWidget::PopoverContainer container, QWidget *parent);

    ActionBarButton *createActionButton(QAction *action);
    // The button of the action; null when the action is not in the bar.
    ActionBarButton *button(QAction *action) const;
    // Removes every action, and with them their buttons.
    void clear();

protected:
    void paintEvent(QPaintEvent *event) override;
    void actionEvent(QActionEvent *event) override;

private Q_SLOTS:
    void actionTriggered();

private:
    QVector<ActionButton> m_buttons;
    QHBoxLayout *m_layout;
};
