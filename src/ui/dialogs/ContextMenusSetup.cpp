/*
 * Fills two menus in one pass, all from the constructor: shared items go through addAction,
 * addSeparator and addMenu to both menus, while the few that differ in place go to one menu
 * directly. The order of the calls is the order of the entries. A null menu is skipped, so one
 * menu can be filled alone.
 */
#include "ContextMenusSetup.h"

#include <QAction>
#include <QMenu>

ContextMenusSetup::ContextMenusSetup(QMenu *first, QMenu *second, QAction *a1, QAction *a2,
    QAction *a3, QAction *a4, QAction *a5, QAction *a6, QAction *a7, QMenu *submenu, QAction *a8,
    QAction *a9, QAction *a10, QAction *a11, QAction *a12, QAction *a13, QAction *a14,
    QAction *a15, QAction *a16)
    : m_first(first)
    , m_second(second)
{
    // The duplicate review begins with merging and dismissing.
    if (m_second) {
        // a7 goes to this menu only; a6 goes to both, but further down in the first.
        for (QAction *action : { a6, a7 }) {
            if (action)
                m_second->addAction(action);
        }
        addSeparatorTo(m_second);
    }
    addAction(a11);
    addSeparator();
    addAction(a1);
    addAction(a2);
    addAction(a3);
    addSeparator();
    addAction(a4);
    addAction(a5);
    // The document list has merging after renaming.
    if (m_first && a6)
        m_first->addAction(a6);
    addMenu(submenu);
    addSeparator();
    addAction(a8);
    addAction(a9);
    addAction(a10);
    addSeparator();
    addAction(a12);
    addSeparator();
    addAction(a13);
    addAction(a14);
    addAction(a15);
    addAction(a16);
}

void ContextMenusSetup::addAction(QAction *action)
{
    if (!action)
        return;
    for (QMenu *menu : { m_first, m_second }) {
        if (menu)
            menu->addAction(action);
    }
}

void ContextMenusSetup::addSeparator()
{
    addSeparatorTo(m_first);
    addSeparatorTo(m_second);
}

void ContextMenusSetup::addMenu(QMenu *menu)
{
    // Both menus get the submenu's own action, so one submenu opens from either.
    if (menu)
        addAction(menu->menuAction());
}

void ContextMenusSetup::addSeparatorTo(QMenu *menu)
{
    if (!menu)
        return;
    // Left-out actions must not leave a menu opening with a line or showing two in a row.
    const QList<QAction *> actions = menu->actions();
    // Checked for each menu by itself: with a1, a2 and a3 all null, the second call finds a line
    // at the end and adds none.
    if (actions.isEmpty() || actions.constLast()->isSeparator())
        return;
    menu->addSeparator();
}
