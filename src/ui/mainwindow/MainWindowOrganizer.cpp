// The organiser's commands of the window: renaming the attached files of the selected documents.

#include "MainWindow.h"
#include "MainWindowForm.h"

#include <data/records/DocumentFileInfo.h>
#include <organizer/Organizer.h>

#include <ui/preferences/RenameDialog.h>

#include <QAction>
#include <QStatusBar>

#include <algorithm>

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
    // The dialog would show a pattern and rename nothing.
    const bool anyFile
        = std::any_of(documents.cbegin(), documents.cend(), [](const Document::Pointer &document) {
              return document && DocumentFileInfo(document).hasLocalFiles();
          });
    if (!anyFile) {
        statusBar()->showMessage(tr("The selected documents have no files to rename."), 10000);
        return;
    }
    RenameDialog dialog(m_organizer.get(), documents, this);
    execDialog(&dialog);
}
