#pragma once

#include <QObject>

class QKeySequence;
class QShortcut;
class QTabBar;

// Window-wide keys for a tab bar: Ctrl+1 to Ctrl+8 select tabs 1 to 8, Ctrl+9 the last tab, and
// keys for the next and previous tab that wrap around, bound as the styling platform's
// conventions have it. The tab bar is the parent.
class TabBarShortcuts final : public QObject
{
    Q_OBJECT
public:
    explicit TabBarShortcuts(QTabBar *tabBar);

protected Q_SLOTS:
    // Tab ids above 7 select the last tab.
    void selectTab(int tabId);
    void selectNextTab();
    void selectPreviousTab();

private:
    void installShortcuts();
    QShortcut *installShortcut(const QKeySequence &keys, void (TabBarShortcuts::*slot)());

    QTabBar *m_tabBar;
};
