#pragma once

#include "OnBoardingComplexStep.h"
#include "ReferenceManagerDetector.h"

#include <data/records/Document.h>

#include <QList>
#include <QPair>
#include <QVector>

class ImportExportDialogProvider;
class OnBoardingSubStep;
class SuggestedDocumentsImportWidget;

// "Import your existing library": takes over a detected reference manager's library, or PDF
// files and folders, and lets the user choose the documents to keep. Writes nothing to the
// library itself: the chosen documents go into the wizard's list.
class OnBoardingImportStep : public OnBoardingComplexStep
{
    Q_OBJECT
public:
    enum ExternalImportType { Endnote = 0, Papers = 1, Zotero = 2, Any = 3 };
    Q_ENUM(ExternalImportType)

    OnBoardingImportStep(ImportExportDialogProvider *dialogProvider,
        QList<Document::Pointer> &documentsToImport, ReferenceManagerDetector *detector);
    ~OnBoardingImportStep() override;

    OnBoardingSubStep *createLibraryImportSubStep(ExternalImportType type);
    // The import pages hand over everything they collected; the list shows it all chosen. The
    // documents of each source replace those it handed over before; the list holds the
    // documents of every source, in the order the sources first came.
    void setDocuments(const QObject *source, const QList<Document::Pointer> &documents);
    // As from one source of its own.
    void setDocuments(const QList<Document::Pointer> &documents);
    SuggestedDocumentsImportWidget *getDocumentsWidget() const;
    QList<Document::Pointer> documents() const { return m_documents; }

public Q_SLOTS:
    bool nextButtonClicked() override;

private Q_SLOTS:
    SubStepId addLibraryImportSteps(QVector<ReferenceManagerDetector::AppInfo> apps);

private:
    QList<Document::Pointer> m_documents;
    QList<QPair<const QObject *, QList<Document::Pointer>>> m_documentsBySource;
    QList<Document::Pointer> &m_documentsToImport;
    // What the last Next put into m_documentsToImport.
    QList<Document::Pointer> m_handedOver;
    ImportExportDialogProvider *m_dialogProvider;
};

OnBoardingImportStep::ExternalImportType importTypeFromAppName(const QString &name);
