#pragma once

#include "ActionFactory.h"

#include <QHash>
#include <QList>

class QAction;

// The main window's actions that its state rules name: factory commands by identifier (a
// command the window holds twice, like Recommend, lists both), the form's actions by their
// member names, and a few menu and separator actions. Null entries are skipped.
struct MainWindowActionSet
{
    QHash<ActionFactory::Action, QList<QAction *>> commands;

    void addCommand(ActionFactory::Action id, QAction *action) { commands[id].append(action); }
    QList<QAction *> command(ActionFactory::Action id) const { return commands.value(id); }

    // The form's actions.
    QAction *actionViewerExport = nullptr;
    QAction *actionViewerPrint = nullptr;
    QAction *actionCloseViewerTab = nullptr;
    QAction *actionGoToPageNumber = nullptr;
    QAction *actionGoUp = nullptr;
    QAction *actionGoDown = nullptr;
    QAction *actionGoToFirstPage = nullptr;
    QAction *actionGoToLastPage = nullptr;
    QAction *actionExport = nullptr;
    QAction *actionRenameDocumentFiles = nullptr;
    QAction *actionSend_by_E_Mail = nullptr;
    // The action the copy-as menu was built for.
    QAction *actionCopyAs = nullptr;
    QAction *actionManualMerge = nullptr;
    QAction *actionEmptyTrash = nullptr;
    QAction *actionImportFile = nullptr;
    QAction *actionImportFolder = nullptr;
    QAction *actionManualEntry = nullptr;
    QAction *actionImportMenu = nullptr;
    QAction *actionWatchFolder = nullptr;
    QAction *actionDeduplication = nullptr;
    QAction *actionFindPaper = nullptr;

    // The menu action of the form's "Go" menu.
    QAction *menuGo = nullptr;
    // The separator with the object name "editMenuSeparator".
    QAction *editMenuSeparator = nullptr;
    // The menu action of the document context menu's "Mark As" submenu.
    QAction *markAsMenu = nullptr;
    // What the toolbar returned as its further viewer actions.
    QList<QAction *> toolBarViewerActions;

    // The setting "Features/paperFinder".
    bool paperFinderEnabled = false;
};
