/*
 * Gives the optional main-window commands empty default bodies, so a subclass overrides just those
 * it carries out.
 */
#include "BaseMainWindowController.h"

BaseMainWindowController::BaseMainWindowController(QObject *parent)
    : QObject(parent)
{
}

void BaseMainWindowController::selectTagsAndNotesTab() { }

void BaseMainWindowController::selectFolderById(const QString &) { }

void BaseMainWindowController::useStyleId(const QString &) { }

void BaseMainWindowController::raiseWindow() { }
