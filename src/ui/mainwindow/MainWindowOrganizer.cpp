// The organiser's commands of the window: renaming the attached files of the selected documents.

#include "MainWindow.h"
#include "MainWindowForm.h"

#include <organizer/Organizer.h>

#include <ui/preferences/RenameDialog.h>

#include <QAction>

void MainWindow::setupOrganizerCommands()
{
    connect(
        m_ui->actionRenameDocumentFiles, &QAction::triggered, this, &MainWindow::showRenameDialog);
}

void MainWindow::showRenameDialog()
{
    const QList<Document::Pointer> documents = documentsOfCurrentTab();
    if (documents.isEmpty() || !m_organizer)
        return;
    RenameDialog dialog(m_organizer.get(), documents, this);
    execDialog(&dialog);
}
