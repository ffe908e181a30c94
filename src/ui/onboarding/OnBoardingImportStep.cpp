#include "OnBoardingImportStep.h"

#include "ImportDocumentsModel.h"
#include "OnBoardingResources.h"
#include "OnBoardingSubStepChoice.h"
#include "OnBoardingSubStepDocs.h"
#include "OnBoardingSubStepDragImport.h"
#include "OnBoardingSubStepImportFiles.h"
#include "OnBoardingSubStepImportLibrary.h"
#include "OnBoardingSubStepSyncChoice.h"
#include "SuggestedDocumentsImportWidget.h"

#include <shared/DebugLog.h>
#include <shared/GlobalSettings.h>

#include <QMetaEnum>
#include <QSet>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {
// The sub-steps of the step, by id.
constexpr SubStepId questionPage = 0;
constexpr SubStepId libraryFilePage = 1;
constexpr SubStepId pdfPage = 2;
constexpr SubStepId documentListPage = 3;

// Of two sources found, the one of higher priority is offered.
int priority(OnBoardingImportStep::ExternalImportType type)
{
    switch (type) {
    case OnBoardingImportStep::Zotero:
        return 1;
    case OnBoardingImportStep::Papers:
        return 2;
    case OnBoardingImportStep::Endnote:
        return 3;
    case OnBoardingImportStep::Any:
        break;
    }
    return 0;
}

QString typeKey(OnBoardingImportStep::ExternalImportType type)
{
    return QString::fromLatin1(
        QMetaEnum::fromType<OnBoardingImportStep::ExternalImportType>().valueToKey(type));
}
} // namespace

OnBoardingImportStep::OnBoardingImportStep(ImportExportDialogProvider *dialogProvider,
    QList<Document::Pointer> &documentsToImport, ReferenceManagerDetector *detector)
    : OnBoardingComplexStep(tr("Import your existing library"))
    , m_documentsToImport(documentsToImport)
    , m_dialogProvider(dialogProvider)
{
    initOnBoardingResources();
    setObjectName(u"Import"_s);
    // Read once: a search still running by now offers nothing, and later results are not followed.
    const QVector<ReferenceManagerDetector::AppInfo> apps
        = detector ? detector->foundApps() : QVector<ReferenceManagerDetector::AppInfo>();
    switchToSubStep(addLibraryImportSteps(apps));
}

// The drop pages cancel the imports they follow through their progress lines, which go with the
// stack: the pages go first, while the lines still exist.
OnBoardingImportStep::~OnBoardingImportStep()
{
    const QList<OnBoardingSubStepDragImport *> dropPages
        = findChildren<OnBoardingSubStepDragImport *>(Qt::FindDirectChildrenOnly);
    qDeleteAll(dropPages);
}

OnBoardingSubStep *OnBoardingImportStep::createLibraryImportSubStep(ExternalImportType type)
{
    const QString key = typeKey(type);
    return new OnBoardingSubStepImportLibrary(this, documentListPage,
        u":/uitext/onboarding/Import"_s + key + u".html"_s,
        u":/uitext/onboarding/Import"_s + key + u"Snippet.html"_s, m_dialogProvider, type);
}

// Every finished file hands the whole list over again: what it adds comes chosen, and a row the
// user unchose meanwhile stays unchosen.
void OnBoardingImportStep::setDocuments(const QList<Document::Pointer> &documents)
{
    setDocuments(nullptr, documents);
}

// A library file may finish importing after the user went back and dropped PDFs, or the other
// way round: neither page's documents may push the other's out of the list.
void OnBoardingImportStep::setDocuments(
    const QObject *source, const QList<Document::Pointer> &documents)
{
    const auto known = std::find_if(m_documentsBySource.begin(), m_documentsBySource.end(),
        [source](const auto &entry) { return entry.first == source; });
    if (known != m_documentsBySource.end())
        known->second = documents;
    else
        m_documentsBySource.append({ source, documents });
    QList<Document::Pointer> all;
    for (const auto &entry : std::as_const(m_documentsBySource))
        all += entry.second;

    SuggestedDocumentsImportWidget *list = getDocumentsWidget();
    QList<Document::Pointer> unchosen;
    if (list) {
        const QList<Document::Pointer> shown = list->model()->documents();
        const QList<Document::Pointer> chosen = list->model()->documentsToImport();
        const QSet<Document::Pointer> chosenSet(chosen.cbegin(), chosen.cend());
        for (const Document::Pointer &document : shown) {
            if (document && !chosenSet.contains(document))
                unchosen.append(document);
        }
    }
    m_documents = all;
    if (list) {
        list->setDocuments(all);
        list->setAllSelected(true);
        list->model()->unchoose(unchosen);
    }
}

SuggestedDocumentsImportWidget *OnBoardingImportStep::getDocumentsWidget() const
{
    const auto *page = qobject_cast<OnBoardingSubStepDocs *>(subStep(documentListPage));
    return page ? page->documentsWidget() : nullptr;
}

// What the step puts into the wizard's list is what its list page has chosen now: coming back to
// this step and leaving it once more adds nothing twice, and takes back a row unchosen meanwhile.
// Documents other steps put there stay.
bool OnBoardingImportStep::nextButtonClicked()
{
    // Documents still being imported would be left behind: the step waits for them. The list
    // page keeps Next disabled meanwhile; this also holds when the step moves on by itself.
    const auto *listPage = qobject_cast<OnBoardingSubStepDocs *>(subStep(documentListPage));
    if (listPage && listPage->importsRunning())
        return false;
    const SuggestedDocumentsImportWidget *list = getDocumentsWidget();
    if (!list)
        return true;
    QList<Document::Pointer> chosen;
    QSet<const Document *> chosenSet;
    const QList<int> rows = list->documentsToImportIndexes();
    for (int row : rows) {
        if (row < 0 || row >= m_documents.size())
            continue;
        const Document::Pointer &document = m_documents.at(row);
        if (document && !chosenSet.contains(document.data())) {
            chosen.append(document);
            chosenSet.insert(document.data());
        }
    }

    QSet<const Document *> handedOver;
    for (const Document::Pointer &document : std::as_const(m_handedOver))
        handedOver.insert(document.data());
    m_documentsToImport.removeIf([&](const Document::Pointer &document) {
        return handedOver.contains(document.data()) && !chosenSet.contains(document.data());
    });
    QSet<const Document *> listed;
    listed.reserve(m_documentsToImport.size());
    for (const Document::Pointer &document : std::as_const(m_documentsToImport))
        listed.insert(document.data());
    for (const Document::Pointer &document : std::as_const(chosen)) {
        if (!listed.contains(document.data()))
            m_documentsToImport.append(document);
    }
    m_handedOver = chosen;
    return true;
}

SubStepId OnBoardingImportStep::addLibraryImportSteps(
    QVector<ReferenceManagerDetector::AppInfo> apps)
{
    // Pretends these applications were found, whatever the search said.
    const QStringList installed = Settings::global()
                                      ->value(Settings::Debug_InstalledApps)
                                      .toString()
                                      .split(u',', Qt::SkipEmptyParts);
    if (!installed.isEmpty()) {
        apps.clear();
        for (const QString &name : installed)
            apps.append(ReferenceManagerDetector::AppInfo { name, {}, {}, {} });
    }

    ExternalImportType chosen = Any;
    for (const ReferenceManagerDetector::AppInfo &app : std::as_const(apps)) {
        LOG_STANDARD << "Found existing refence manager" << app.name;
        const ExternalImportType type = importTypeFromAppName(app.name);
        if (priority(type) > priority(chosen))
            chosen = type;
    }

    SubStepId first = pdfPage;
    if (chosen == Any) {
        LOG_STANDARD << "Skipping library import for app. No import UI available for ";
    } else {
        const QString question
            = u":/uitext/onboarding/Import%1Question.html"_s.arg(typeKey(chosen));
        if (chosen == Zotero) {
            addSubStep(questionPage,
                new OnBoardingSubStepSyncChoice(
                    OnBoardingSubStepSyncChoice::Zotero, pdfPage, NoSubStep, question));
        } else {
            addSubStep(
                questionPage, new OnBoardingSubStepChoice(libraryFilePage, pdfPage, question));
            addSubStep(libraryFilePage, createLibraryImportSubStep(chosen));
        }
        first = questionPage;
    }

    addSubStep(pdfPage,
        new OnBoardingSubStepImportFiles(this, documentListPage,
            u":/uitext/onboarding/DragPdfs.html"_s, u":/uitext/onboarding/DragPdfsSnippet.html"_s,
            m_dialogProvider));
    auto *list = new OnBoardingSubStepDocs;
    for (SubStepId id : { libraryFilePage, pdfPage })
        list->addImportPage(qobject_cast<OnBoardingSubStepDragImport *>(subStep(id)));
    addSubStep(documentListPage, list);
    return first;
}

OnBoardingImportStep::ExternalImportType importTypeFromAppName(const QString &name)
{
    if (name.contains(u"EndNote"_s, Qt::CaseInsensitive))
        return OnBoardingImportStep::Endnote;
    if (name.contains(u"Zotero"_s, Qt::CaseInsensitive))
        return OnBoardingImportStep::Zotero;
    if (name.contains(u"Papers"_s, Qt::CaseInsensitive))
        return OnBoardingImportStep::Papers;
    return OnBoardingImportStep::Any;
}
