/*
 * Routes the preferences dialog's change signals to the window's proxy update and to the document
 * editor in the details pane.
 */
#include "MainWindow.h"

#include "MainWindowForm.h"

#include <ui/details/DetailsNotesPane.h>
#include <ui/details/DocumentEditor.h>
#include <ui/preferences/PreferencesDialog.h>

// Meant to run once per dialog: a second call on the same one would deliver each signal twice.
void MainWindow::connectPreferencesDialog()
{
    connect(m_preferencesDialog, &PreferencesDialog::proxySettingsChanged, this,
        &MainWindow::updateProxySettings);
    if (DetailsNotesPane *pane = m_ui->detailsNotesPane) {
        connect(m_preferencesDialog, &PreferencesDialog::documentDetailsFieldsChanged,
            pane->documentEditor(), &DocumentEditor::updateVisibleFields);
    }
}
