#pragma once

#include <QAbstractButton>
#include <QPointer>

class QAction;

// One text button of an action bar, showing its action's text, tool tip, visibility and state.
// It paints only its text: background, separators and the pressed look come from the bar.
class ActionBarButton final : public QAbstractButton
{
    Q_OBJECT
public:
    // The action is not owned.
    ActionBarButton(QAction *action, QWidget *parent);

    QAction *action() const { return m_action; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private Q_SLOTS:
    void updateState();

private:
    QPointer<QAction> m_action;
};
