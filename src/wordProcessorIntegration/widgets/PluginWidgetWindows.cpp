/*
 * Opens the windows that plug-in requests need and hands the user's answers on. The citation
 * editor and the import dialog are made on first use, kept for later ones and answer through
 * signals connected to the server; the questions and messages run as modal boxes that block until
 * closed, the questions answering by return value. Those boxes are shown only after a check that
 * dialogs are possible; otherwise a question gets a fixed answer and a message is left out.
 */
#include "PluginWidgetWindows.h"

#include "CitationEditor.h"
#include "DeduplicateDialog.h"
#include "ImportReferencesDialog.h"

#include <wordProcessorIntegration/PluginServer.h>

#include <data/records/Filter.h>
#include <sync/RemoteDataStore.h>

#include <shared/DebugLog.h>
#include <shared/widgets/MessageDialog.h>
#include <shared/widgets/UiUtilities.h>

#include <QAbstractButton>
#include <QMessageBox>

using namespace Qt::StringLiterals;

PluginWidgetWindows::PluginWidgetWindows(PluginServer *server)
    : m_server(server)
{
    // The handler is set on the class, not on one cluster, so the destructor has to take it out
    // again.
    CitationCluster::setSchemaWarningHandler(&PluginWidgetWindows::showSchemaWarning);
}

PluginWidgetWindows::~PluginWidgetWindows()
{
    CitationCluster::setSchemaWarningHandler({});
    // Neither window has a parent that would delete it; deleting null does nothing.
    delete m_editor;
    delete m_importDialog;
}

CitationEditor *PluginWidgetWindows::citationEditor() const
{
    return m_editor;
}

ImportReferencesDialog *PluginWidgetWindows::importReferencesDialog() const
{
    return m_importDialog;
}

void PluginWidgetWindows::launchCitationEditor(
    const QString &hint, const CitationCluster::Pointer &cluster, unsigned long windowId)
{
    // Connecting along with the creation gives one connection per editor; connecting at each
    // launch would deliver an answer several times.
    if (!m_editor) {
        m_editor = new CitationEditor(m_server->documentsModel(), m_server->searchEngine(),
            m_server->remoteDataStore(), m_server->userAccount()); // owned here, no parent
        QObject::connect(m_editor, &CitationEditor::citationClusterReady, m_server,
            &PluginServer::returnCitationClusterOverSocket);
        QObject::connect(m_editor, &CitationEditor::gotoQuilleryRequested, m_server,
            &PluginServer::gotoQuillery);
    }
    // The kept editor may date from an earlier account, so it gets the present one at each launch.
    m_editor->setUserAccount(m_server->userAccount());
    // A refused launch has answered with an empty cluster already.
    if (!m_editor->launchEditor(cluster, hint, windowId))
        LOG_STANDARD << "citation editor refused the request";
}

void PluginWidgetWindows::cancelCitationEditor()
{
    if (m_editor && m_editor->isVisible())
        m_editor->cancelEditor();
}

void PluginWidgetWindows::discardCitationEditor()
{
    if (!m_editor)
        return;
    // The server has answered any waiting request: a late answer of this editor goes nowhere.
    QObject::disconnect(m_editor, nullptr, m_server, nullptr);
    m_editor->hide();
    // Deletion waits for the event loop, so this may run inside a call the editor itself started.
    // Clearing the pointer at once makes the next launch build a new editor.
    m_editor->deleteLater();
    m_editor = nullptr;
}

void PluginWidgetWindows::showImportReferences(int numberOfDocuments, const QList<Group *> &groups)
{
    if (!m_importDialog) {
        m_importDialog = new ImportReferencesDialog(); // owned here, no parent
        QObject::connect(m_importDialog, &ImportReferencesDialog::importConfirmed, m_server,
            &PluginServer::importDialogAccepted);
        QObject::connect(
            m_importDialog, &QDialog::rejected, m_server, &PluginServer::importDialogRejected);
    }
    m_importDialog->setNumberOfDocuments(numberOfDocuments);
    m_importDialog->setGroups(groups);
    m_importDialog->show();
    m_importDialog->raise();
    m_importDialog->activateWindow();
}

void PluginWidgetWindows::closeImportReferences()
{
    // accept() closes it without a second answer: neither importConfirmed nor rejected.
    if (m_importDialog)
        m_importDialog->accept();
}

QHash<Document::Pointer, Document::Pointer> PluginWidgetWindows::askDuplicates(
    const DuplicateQuestion &question)
{
    // A cited document without an entry in the map stays as it is, so the empty map is the answer
    // that changes nothing.
    if (!UiUtilities::canShowDialogs()) {
        LOG_STANDARD << "no screen to ask about" << question.pairs.size()
                     << "possible duplicates: the cited documents are kept";
        return {};
    }
    DeduplicateDialog dialog(
        question.pairs, question.label, question.importedTitle, question.existingTitle);
    if (!question.windowTitle.isEmpty())
        dialog.setWindowTitle(question.windowTitle);
    // The result code is not used: the choices are taken from the dialog however it was closed.
    dialog.exec();
    return dialog.importedDocumentToDeduplicatedDocument();
}

bool PluginWidgetWindows::askKeepManualEdit(const QString &title, const QString &text,
    const QString &informativeText, const QString &keepLabel, const QString &undoLabel)
{
    if (!UiUtilities::canShowDialogs()) {
        LOG_STANDARD << "no screen to ask about a manually edited citation: edit undone";
        return false;
    }
    MessageDialog box(QMessageBox::Question, title, text, QMessageBox::Yes | QMessageBox::No,
        nullptr, Qt::Dialog | Qt::WindowStaysOnTopHint);
    box.setInformativeText(informativeText);
    box.button(QMessageBox::Yes)->setText(keepLabel);
    box.button(QMessageBox::No)->setText(undoLabel);
    // Closing the box in another way than by the keep button counts as undo, the same answer as
    // without a screen.
    return box.exec() == QMessageBox::Yes;
}

void PluginWidgetWindows::showSchemaWarning(const QString &text)
{
    // Reading goes on after the box is closed; without a screen the log entry is all there is.
    if (!UiUtilities::canShowDialogs())
        return;
    QMessageBox box(QMessageBox::Warning, u"Quillery Desktop"_s, text, QMessageBox::Ok);
    box.setWindowFlags(box.windowFlags() | Qt::WindowStaysOnTopHint);
    box.exec();
}

void PluginWidgetWindows::showMessage(const QString &title, const QString &text, bool warning)
{
    // Logged before the check, so that the title is recorded even when no box can appear.
    LOG_STANDARD << (warning ? "warning" : "error") << "shown for a plug-in:" << title;
    if (!UiUtilities::canShowDialogs())
        return;
    QMessageBox box(
        warning ? QMessageBox::Warning : QMessageBox::Critical, title, text, QMessageBox::Ok);
    box.setWindowFlags(box.windowFlags() | Qt::WindowStaysOnTopHint);
    // The text is read as HTML: a caller must escape markup characters in plain text, and a bare
    // newline shows as a space.
    box.setTextFormat(Qt::RichText);
    box.exec();
}
