#pragma once

#include "OnBoardingSubStepDragImport.h"

#include <data/records/Document.h>

#include <QList>
#include <QSet>
#include <QStringList>

#include <memory>

class ImportExportDialogProvider;
class ImportJob;
class MetadataProvider;
class MetadataSearchFlow;
class ObjectPoolRunner;
class RemoteDocumentsProxy;
class XmlApiMetadataProvider;

// The import step's page for PDF files and folders: imports each file as a new document and
// looks its metadata up online. Every job that delivers documents hands all the page collected
// so far to the step and moves on to the step's list; the lookups fill the listed documents in
// as their answers come. GUI thread; the dialog provider is not owned.
class OnBoardingSubStepImportFiles : public OnBoardingSubStepDragImport
{
    Q_OBJECT
public:
    OnBoardingSubStepImportFiles(OnBoardingImportStep *step, SubStepId nextSubStep,
        const QString &instructionsResource, const QString &dropFrameResource,
        ImportExportDialogProvider *dialogProvider);
    ~OnBoardingSubStepImportFiles() override;

    // Every document the page's imports delivered, in the order they came.
    QList<Document::Pointer> documents() const { return m_documents; }

public Q_SLOTS:
    void showImportFileDialog();
    // A folder is scanned, subfolders included, and every file it holds imported.
    void importFromUrls(const QList<QUrl> &urls);

private Q_SLOTS:
    void addDocuments(const QList<Document::Pointer> &documents);
    void importFiles(const QStringList &paths);

private:
    void followImportJob(ImportJob *job);
    void addDocument(const Document::Pointer &document);
    void metadataSearchFinished(MetadataSearchFlow *flow);

    ImportExportDialogProvider *m_dialogProvider;
    QList<Document::Pointer> m_documents;
    // The content hashes of the files of m_documents.
    QSet<QString> m_fileHashes;
    RemoteDocumentsProxy *m_lookupProxy;
    // Identifier search first, then the catalogue match, which starts from what it found.
    std::unique_ptr<XmlApiMetadataProvider> m_idSearch;
    std::unique_ptr<XmlApiMetadataProvider> m_catalogMatch;
    QList<MetadataProvider *> m_metadataProviders;
    ObjectPoolRunner *m_metadataSearchRunner;
};
