#include "TabBarShortcuts.h"

#include "TabBarUtils.h"

#include <shared/Platform.h>

#include <QKeySequence>
#include <QShortcut>
#include <QTabBar>

using namespace Qt::StringLiterals;

TabBarShortcuts::TabBarShortcuts(QTabBar *tabBar)
    : QObject(tabBar)
    , m_tabBar(tabBar)
{
    setObjectName(u"tabBarShortcuts"_s);
    installShortcuts();
}

void TabBarShortcuts::installShortcuts()
{
    // Window-wide, the shortcuts' default context.
    for (int tabId = 0; tabId <= 8; ++tabId) {
        auto *shortcut
            = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key(Qt::Key_1 + tabId)), m_tabBar);
        shortcut->setProperty("tabId", tabId);
        connect(shortcut, &QShortcut::activated, this, [this, tabId] { selectTab(tabId); });
    }
    if (Platform::stylingOperatingSystem() != Platform::Mac) {
        installShortcut(QKeySequence(Qt::CTRL | Qt::Key_Tab), &TabBarShortcuts::selectNextTab);
        installShortcut(
            QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Tab), &TabBarShortcuts::selectPreviousTab);
        installShortcut(QKeySequence(Qt::CTRL | Qt::Key_PageDown), &TabBarShortcuts::selectNextTab);
        installShortcut(
            QKeySequence(Qt::CTRL | Qt::Key_PageUp), &TabBarShortcuts::selectPreviousTab);
        return;
    }
    installShortcut(QKeySequence(Qt::META | Qt::Key_Tab), &TabBarShortcuts::selectNextTab);
    installShortcut(
        QKeySequence(Qt::META | Qt::SHIFT | Qt::Key_Tab), &TabBarShortcuts::selectPreviousTab);
    installShortcut(QKeySequence(Qt::META | Qt::Key_PageDown), &TabBarShortcuts::selectNextTab);
    installShortcut(QKeySequence(Qt::META | Qt::Key_PageUp), &TabBarShortcuts::selectPreviousTab);
    installShortcut(
        QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_Right), &TabBarShortcuts::selectNextTab);
    installShortcut(
        QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_Left), &TabBarShortcuts::selectPreviousTab);
}

QShortcut *TabBarShortcuts::installShortcut(
    const QKeySequence &keys, void (TabBarShortcuts::*slot)())
{
    auto *shortcut = new QShortcut(keys, m_tabBar);
    connect(shortcut, &QShortcut::activated, this, slot);
    return shortcut;
}

void TabBarShortcuts::selectTab(int tabId)
{
    if (uint(tabId) > 7)
        TabBarUtils::selectLastTab(m_tabBar);
    else if (tabId < m_tabBar->count())
        m_tabBar->setCurrentIndex(tabId);
}

void TabBarShortcuts::selectNextTab()
{
    TabBarUtils::selectNextTab(m_tabBar);
}

void TabBarShortcuts::selectPreviousTab()
{
    TabBarUtils::selectPreviousTab(m_tabBar);
}
