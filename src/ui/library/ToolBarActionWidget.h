#pragma once

#include <QString>
#include <QVector>
#include <QWidget>

class QAction;
class QGraphicsDropShadowEffect;
class QGraphicsEffect;
class QLabel;
class QToolBar;

// One tool-bar entry: one action, or a row of related actions shown as one segmented control,
// as tool buttons with text labels under them. Buttons, labels and the entry itself follow the
// enabled state and visibility of their actions; one hidden action hides the whole entry.
class ToolBarActionWidget final : public QWidget
{
    Q_OBJECT
public:
    ToolBarActionWidget(QToolBar *toolBar, QAction *action);
    // An empty label gives each action a label of its own (its icon text).
    ToolBarActionWidget(QToolBar *toolBar, const QVector<QAction *> &actions, const QString &label);

    // Returns the tool bar's action for this widget.
    QAction *addToToolBar();
    void setTextVisible(bool visible);
    bool isTextVisible() const { return m_textVisible; }

    QVector<QAction *> actions() const { return m_actions; }
    QVector<QWidget *> buttons() const { return m_buttons; }
    QVector<QLabel *> textLabels() const { return m_textLabels; }
    QAction *toolBarAction() const { return m_toolBarAction; }

public Q_SLOTS:
    void actionChanged();

private:
    QWidget *makeWidgetForAction(QAction *action, const QString &objectName);
    QGraphicsDropShadowEffect *makeTextEffect();
    QLabel *makeTextLabelForAction(const QString &text, QGraphicsEffect *effect);
    void updateAction(QAction *action);
    static QString segmentName(qsizetype index, qsizetype count);

    QVector<QAction *> m_actions;
    QVector<QWidget *> m_buttons;
    QVector<QLabel *> m_textLabels;
    bool m_textVisible = true;
    QAction *m_toolBarAction = nullptr;
    QToolBar *m_toolBar = nullptr;
};
