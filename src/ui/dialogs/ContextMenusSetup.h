#pragma once

class QAction;
class QMenu;

// Fills the document list's context menu (first) and the duplicate review's (second) from the
// window's actions in one fixed order, sharing the given submenu between both. An action the
// window does not have (null) is left out; separators never come twice in a row.
class ContextMenusSetup
{
public:
    ContextMenusSetup(QMenu *first, QMenu *second, QAction *a1, QAction *a2, QAction *a3,
        QAction *a4, QAction *a5, QAction *a6, QAction *a7, QMenu *submenu, QAction *a8,
        QAction *a9, QAction *a10, QAction *a11, QAction *a12, QAction *a13, QAction *a14,
        QAction *a15, QAction *a16);

    // Each adds the same item to both menus, the first menu first.
    void addAction(QAction *action);
    void addSeparator();
    void addMenu(QMenu *menu);

private:
    static void addSeparatorTo(QMenu *menu);

    QMenu *m_first;
    QMenu *m_second;
};
