#pragma once

#include "CitationCluster.h"
#include "DuplicateDocumentPair.h"

#include <data/records/Document.h>

#include <QHash>
#include <QList>
#include <QString>

class Group;

// The windows the plug-in server opens over the word processor: the citation editor, the import
// and duplicate questions and the formatter's message boxes. The widget layer implements it and
// hands it to the plug-in server, which owns it; an implementation answers the citation editor
// through the server's returnCitationClusterOverSocket and the import question through its
// importDialogAccepted and importDialogRejected. Windows have no parent and stay on top. GUI
// thread.
class PluginWindows
{
public:
    // One question of the deduplicate dialog; its answer maps each cited document for which
    // the user chose the library document to that library document.
    struct DuplicateQuestion
    {
        QList<DuplicateDocumentPair> pairs;
        QString label;
        QString importedTitle;
        QString existingTitle;
        // Empty for the dialog's own title.
        QString windowTitle;
    };

    virtual ~PluginWindows() = default;

    // Shows the editor on the cluster next to the word processor's window (0: none known).
    virtual void launchCitationEditor(
        const QString &hint, const CitationCluster::Pointer &cluster, unsigned long windowId)
        = 0;
    // Cancels the editor when it is shown; the editor then answers with an empty cluster.
    virtual void cancelCitationEditor() = 0;
    // The model, the search engine or the store changed: the next launch builds a new editor.
    virtual void discardCitationEditor() = 0;
    // Returns at once; the answer comes later through the server.
    virtual void showImportReferences(int numberOfDocuments, const QList<Group *> &groups) = 0;
    // Closes the import question without an answer; harmless when it is not shown.
    virtual void closeImportReferences() = 0;
    // Modal.
    virtual QHash<Document::Pointer, Document::Pointer> askDuplicates(
        const DuplicateQuestion &question)
        = 0;
    // Modal; true for "keep", false for every other ending.
    virtual bool askKeepManualEdit(const QString &title, const QString &text,
        const QString &informativeText, const QString &keepLabel, const QString &undoLabel)
        = 0;
    // A modal warning or error box; text may be rich text.
    virtual void showMessage(const QString &title, const QString &text, bool warning) = 0;
};
