#pragma once

#include <wordProcessorIntegration/PluginWindows.h>

#include <QPointer>

class CitationEditor;
class ImportReferencesDialog;
class PluginServer;

// The plug-in server's windows as widgets: the citation editor and the import question are made
// on first use and answer through the server; the duplicate questions and message boxes are
// modal and stay on top. The server owns this object and outlives it. GUI thread only.
class PluginWidgetWindows final : public PluginWindows
{
public:
    explicit PluginWidgetWindows(PluginServer *server);
    ~PluginWidgetWindows() override;

    // Null until a launch made one, and again after a discard.
    CitationEditor *citationEditor() const;
    ImportReferencesDialog *importReferencesDialog() const;

    void launchCitationEditor(const QString &hint, const CitationCluster::Pointer &cluster,
        unsigned long windowId) override;
    void cancelCitationEditor() override;
    void discardCitationEditor() override;
    void showImportReferences(int numberOfDocuments, const QList<Group *> &groups) override;
    void closeImportReferences() override;
    QHash<Document::Pointer, Document::Pointer> askDuplicates(
        const DuplicateQuestion &question) override;
    bool askKeepManualEdit(const QString &title, const QString &text,
        const QString &informativeText, const QString &keepLabel,
        const QString &undoLabel) override;
    void showMessage(const QString &title, const QString &text, bool warning) override;

    // The box shown while a field naming another citation schema is read: modal, without a
    // parent, on top of the word processor. While this object lives it is the clusters' handler.
    static void showSchemaWarning(const QString &text);

private:
    PluginServer *m_server;
    QPointer<CitationEditor> m_editor;
    QPointer<ImportReferencesDialog> m_importDialog;
};
