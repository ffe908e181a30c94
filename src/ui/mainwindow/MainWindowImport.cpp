#include "MainWindow.h"

#include "ImportExportDialogProvider.h"
#include "MainWindowController.h"
#include "MainWindowForm.h"
#include "MainWindowTabViewController.h"

#include <data/models/DocumentsModel.h>
#include <data/models/FiltersModel.h>
#include <data/models/FolderDocumentsFilter.h>
#include <data/records/DocumentFile.h>
#include <data/records/Filter.h>
#include <data/sidebar/DeletedFilter.h>
#include <data/sidebar/FilterCollection.h>
#include <data/sidebar/LibraryGroup.h>
#include <data/sidebar/MyPublicationsFilter.h>
#include <data/sidebar/NoOpFilter.h>
#include <data/store/DataStore.h>
#include <data/store/ImportHistoryManager.h>
#include <data/store/UnionDataStore.h>
#include <importExport/ExportJob.h>
#include <importExport/FolderManagerImport.h>
#include <importExport/ImportExportEventUtils.h>
#include <importExport/ImportExportManager.h>
#include <importExport/ImportFolderJob.h>
#include <importExport/ImportJob.h>
#include <importExport/ImportJobCollection.h>
#include <importExport/ImportPlugin.h>
#include <importExport/SearchEngineDuplicateFinder.h>
#include <shared/CountedText.h>
#include <sync/RemoteDataStore.h>
#include <ui/dialogs/MyPublicationsImportCollection.h>
#include <ui/dialogs/SuggestImportFolderPdfs.h>
#include <ui/library/FiltersView.h>
#include <ui/library/FolderItemActionDelegate.h>
#include <ui/library/ImportDropHandler.h>
#include <ui/library/statusbar/StatusBar.h>
#include <ui/speechBubbles/SpeechBubblesManager.h>

#include <shared/DebugLog.h>
#include <shared/GlobalSettings.h>
#include <shared/JobsBatchTracker.h>
#include <shared/MimeDataParser.h>
#include <shared/MonitoredFolders.h>
#include <shared/Notification.h>
#include <shared/Settings.h>
#include <shared/widgets/JobTracker.h>

#include <QAbstractSpinBox>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPointer>
#include <QSet>
#include <QStatusBar>
#include <QTableView>
#include <QTextEdit>
#include <QThread>

#include <QTreeView>
#include <memory>

#include <algorithm>
#include <functional>

using namespace Qt::StringLiterals;

namespace {

// Lets the sidebar take files and links, which its model refuses but the drop handler accepts;
// what the model takes itself (documents, folders) stays the view's. Files dropped on an entry
// go into that entry, which becomes the one shown; the trash and an entry that takes no
// documents (a heading, a placeholder) refuse them.
class SidebarFileDropFilter final : public QObject
{
public:
    using Import = std::function<void(const QList<QUrl> &, Filter *)>;

    SidebarFileDropFilter(QAbstractItemView *view, GenericDropHandler *handler, Import import)
        : QObject(view)
        , m_view(view)
        , m_handler(handler)
        , m_import(std::move(import))
    {
        view->setAcceptDrops(true);
        view->viewport()->installEventFilter(this);
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        const QEvent::Type type = event->type();
        if (type != QEvent::DragEnter && type != QEvent::DragMove && type != QEvent::Drop)
            return QObject::eventFilter(watched, event);
        auto *drop = static_cast<QDropEvent *>(event);
        if (ownData(drop->mimeData()) || !m_handler
            || m_handler->canHandle(drop) != GenericDropHandler::Handled)
            return QObject::eventFilter(watched, event);
        // The drag is taken on entry, so that its moves over the entries arrive here.
        if (type == QEvent::DragEnter) {
            drop->acceptProposedAction();
            return true;
        }
        const QModelIndex index = m_view->indexAt(drop->position().toPoint());
        Filter *target = index.isValid() ? FiltersModel::filter(index) : nullptr;
        if (index.isValid() && !takesFiles(index, target)) {
            drop->ignore();
            return true;
        }
        if (type == QEvent::Drop)
            m_import(drop->mimeData()->urls(), target);
        drop->acceptProposedAction();
        return true;
    }

private:
    // Documents dropped on the trash are deleted; files are not imported into it.
    static bool takesFiles(const QModelIndex &index, const Filter *target)
    {
        if (!target || !(index.flags() & Qt::ItemIsDropEnabled))
            return false;
        for (const Filter *entry = target; entry; entry = entry->parentFilter()) {
            if (qobject_cast<const DeletedFilter *>(entry))
                return false;
        }
        return true;
    }

    bool ownData(const QMimeData *data) const
    {
        const QAbstractItemModel *model = m_view->model();
        if (!data || !model)
            return false;
        const QStringList formats = model->mimeTypes();
        return std::any_of(formats.cbegin(), formats.cend(), [data](const QString &format) {
            return format != u"text/uri-list"_s && format != u"text/plain"_s
                && format != u"text/html"_s && data->hasFormat(format);
        });
    }

    QAbstractItemView *m_view;
    QPointer<GenericDropHandler> m_handler;
    Import m_import;
};

QList<WorkerJob *> asWorkerJobs(const auto &jobs)
{
    QList<WorkerJob *> workers;
    workers.reserve(jobs.size());
    for (WorkerJob *job : jobs)
        workers.append(job);
    return workers;
}

// The file an import job read, as the user knows it.
QString inputName(const ImportJob *job)
{
    const QUrl url = job->url(ImportJob::LocalUrl);
    const QString name = url.isLocalFile() ? QFileInfo(url.toLocalFile()).fileName() : QString();
    if (!name.isEmpty())
        return name;
    const QUrl remote = job->url(ImportJob::RemoteUrl);
    return remote.isEmpty() ? job->friendlyName() : remote.toDisplayString();
}

// Names the first few; a notification listing a whole library would hide everything else.
// The import notice is rich text: a title, key or file name it quotes is shown as written, not
// read as markup ("<i>E. coli</i>", "a < b").
QString asPlainText(const QString &text)
{
    QString escaped = text;
    escaped.replace(u'&', u"&amp;"_s).replace(u'<', u"&lt;"_s).replace(u'>', u"&gt;"_s);
    return escaped;
}

// What the notice quotes comes from the files: a line of a file that is no reference list at all
// runs to thousands of characters and control bytes, and a title can be as long, which would fill
// the window and push the notice's Close button out of it. The notice keeps the start of such a
// text, as one line of characters that can be read.
QString readableStart(const QString &quoted, qsizetype longest)
{
    QString text;
    text.reserve(quoted.size());
    const QList<uint> characters = quoted.toUcs4();
    for (uint character : characters) {
        if (!QChar::isPrint(character))
            text += u' ';
        else if (QChar::requiresSurrogates(character))
            text.append(QChar(QChar::highSurrogate(character)))
                .append(QChar(QChar::lowSurrogate(character)));
        else
            text += QChar(char16_t(character));
    }
    text = text.simplified();
    if (text.size() <= longest)
        return text;
    qsizetype kept = longest - 1;
    if (text.at(kept - 1).isHighSurrogate())
        --kept;
    return text.left(kept).trimmed() + u'…';
}

QString quotedList(const QStringList &names)
{
    constexpr int shownNames = 5;
    constexpr qsizetype longestName = 150;
    QStringList quoted;
    for (const QString &name : names.mid(0, shownNames))
        quoted.append(u'"' + asPlainText(readableStart(name, longestName)) + u'"');
    const int more = int(names.size()) - int(quoted.size());
    if (more > 0)
        quoted.append(QCoreApplication::translate("MainWindow", "and %n more", nullptr, more));
    return quoted.join(u", "_s);
}

} // namespace

void MainWindow::createImportDropHandler()
{
    m_importDropHandler = new ImportDropHandler(this);
    connect(m_importDropHandler, &ImportDropHandler::importFromUrls, this,
        [this](const QList<QUrl> &urls, const QString &referrer) {
            importUrls(urls, referrer, false);
        });
}

void MainWindow::createJobTracker()
{
    m_jobTracker = new JobTracker(statusBar());
    m_jobTracker->setObjectName(u"jobTracker"_s);
    m_jobTracker->setAutoHide(true);
    m_jobTracker->setProgressBarHeight(15);
    // The library's line gives way to the progress while jobs run and comes back after them;
    // an import's summary, shown as the jobs end, takes its place.
    connect(m_jobTracker, &JobTracker::jobAdded, this, &MainWindow::updateStatusMessage);
    connect(m_jobTracker, &JobTracker::allJobsFinished, this, &MainWindow::updateStatusMessage);
    connect(m_jobTracker, &JobTracker::allJobsFinished, this, &MainWindow::allImportJobsFinished);
    connect(m_jobTracker, &JobTracker::displaySummary, statusBar(), &QStatusBar::showMessage);
    // panels: the progress stands after the footer's handle, where it takes the message's place
    if (auto *bar = qobject_cast<StatusBar *>(statusBar()))
        bar->addWidgetAfterHandle(m_jobTracker);
    else
        statusBar()->addWidget(m_jobTracker);
}

void MainWindow::connectImportDrops()
{
    connect(m_documentsFilter, &FolderDocumentsFilter::urlsDropped, this,
        [this](const QList<QUrl> &urls, const QString &referrer) {
            importUrls(urls, referrer, false);
        });
    // Over the blank space below the entries, files go to the entry shown, as on the list.
    new SidebarFileDropFilter(m_ui->foldersView, m_importDropHandler, // owned by the view
        [this](const QList<QUrl> &urls, Filter *target) {
            if (target)
                selectFilter(target);
            importUrls(urls, u"DragAndDrop"_s, false);
        });
}

void MainWindow::setImportExportDialogProvider(ImportExportDialogProvider *provider)
{
    if (m_importExportProvider)
        disconnect(m_importExportProvider, nullptr, this, nullptr);
    m_importExportProvider = provider;
    if (!provider)
        return;
    if (ImportExportManager *manager = provider->importExportManager()) {
        manager->setDocumentsModel(m_documentsModel);
        manager->setAbbreviationsStore(m_abbreviationsStore);
        manager->setDocumentWriter(m_documentWriter);
    }
    installMetadataFetcher(provider->importExportManager());
    // The files a folder scan found are imports like any other: the status line tells what
    // they added, and which of them the library held already.
    connect(provider, &ImportExportDialogProvider::importStarted, this,
        [this](const QList<ImportJob *> &jobs) {
            countImports(jobs);
            importToCurrentFolder(jobs);
        });
    // An empty folder, or one that cannot be read, would otherwise end the scan without a word.
    connect(provider, &ImportExportDialogProvider::nothingToImportFound, this,
        [this](const QString &folder) { m_foldersWithNothingToImport.append(folder); });
    setupFolderMonitoring();
    setupImportFileMenu();
}

void MainWindow::setupFolderMonitoring()
{
    stopFolderMonitoring();
    if (!m_importExportProvider || !m_importExportProvider->importExportManager()
        || !m_monitoredFolders)
        return;
    m_folderManagerImport = new FolderManagerImport(m_monitoredFolders->folderStatusList(),
        m_importExportProvider->importExportManager(), m_unionDataStore, m_copyMovePolicy.get(),
        this);
    connect(m_folderManagerImport, &FolderManagerImport::importJobsStarted, this,
        &MainWindow::trackImportJobs);
    connect(m_folderManagerImport, &FolderManagerImport::importCollectionCreated, this,
        &MainWindow::importCollectionCreated);
    if (Settings::global()->value(Settings::FolderMonitoring_Enabled).toBool())
        m_folderManagerImport->start();
}

void MainWindow::stopFolderMonitoring()
{
    delete m_folderManagerImport;
    m_folderManagerImport = nullptr;
}

void MainWindow::setupImportFileMenu()
{
    if (!m_importMenu) {
        m_importMenu = new QMenu(this);
        m_importMenu->setObjectName(u"importMenu"_s);
        m_ui->actionImportMenu->setMenu(m_importMenu);
    }
    // The entries are made once, whichever provider comes later.
    if (!m_importMenu->isEmpty() || !m_importExportProvider
        || !m_importExportProvider->importExportManager())
        return;
    const ImportExportManager *manager = m_importExportProvider->importExportManager();
    for (const QString &format :
        { u"bibtex"_s, u"endnote-xml"_s, u"ris"_s, u"ovid-medlars"_s, u"zotero"_s }) {
        const QString text = manager->importNameFilterByFormat(format);
        // A format without its plug-in offers nothing to pick.
        if (text.isEmpty())
            continue;
        auto *entry = new QAction(QIcon(), text, this);
        entry->setObjectName(u"importMenu_"_s + format);
        entry->setProperty("importFilter", format);
        connect(entry, &QAction::triggered, this,
            [this, format] { showImportFileDialog(format, u"toolbar-menus"_s); });
        m_importMenu->addAction(entry);
    }
}

Filter *MainWindow::importTarget() const
{
    if (Filter *current = currentCollection())
        return current;
    LibraryGroup *library = m_unionDataStore ? m_unionDataStore->libraryGroup() : nullptr;
    return library ? library->allDocumentsFilter() : nullptr;
}

void MainWindow::importUrls(const QList<QUrl> &urls, const QString &referrer, bool open)
{
    if (!m_importExportProvider || !m_importExportProvider->importExportManager()) {
        LOG_STANDARD << "no import manager for" << urls.size() << "links from" << referrer;
        return;
    }
    if (referrer == u"CommandLine/Dock"_s && m_unionDataStore->libraryGroup())
        selectFilter(m_unionDataStore->libraryGroup()->allDocumentsFilter());

    QList<QUrl> kept;
    for (const QUrl &url : urls) {
        const QString path = url.toLocalFile();
        if (path.isEmpty() || !QFileInfo(path).isDir()) {
            kept.append(url);
            continue;
        }
        const QList<ImportFolderJob *> scans = m_importExportProvider->importFolder(path, false);
        if (!scans.isEmpty())
            m_controller->showDocumentView();
        for (ImportFolderJob *scan : scans)
            scan->setReferrer(referrer);
        m_jobTracker->addJobs(asWorkerJobs(scans), tr("Scanning Folders"));
    }

    ImportExportManager *manager = m_importExportProvider->importExportManager();
    QList<ImportJob *> jobs;
    for (const QUrl &url : std::as_const(kept)) {
        ImportJob *job = manager->importFromUrl(url, true, nullptr);
        if (!job)
            continue;
        jobs.append(job);
        job->setReferrer(referrer);
        job->setOpenWhenFinished(open);
    }
    if (!jobs.isEmpty())
        m_controller->showDocumentView();
    countImports(jobs);
    importToFilter(jobs, importTarget());
}

void MainWindow::importFiles(const QList<QFileInfo> &files, const QString &referrer, bool open)
{
    if (files.isEmpty() || !m_importExportProvider
        || !m_importExportProvider->importExportManager())
        return;
    const QList<ImportJob *> jobs
        = m_importExportProvider->importExportManager()->importFiles(files, true, true, nullptr);
    for (ImportJob *job : jobs) {
        job->setReferrer(referrer);
        job->setOpenWhenFinished(open);
    }
    countImports(jobs);
    importToFilter(jobs, importTarget());
}

void MainWindow::showImportFileDialog()
{
    showImportFileDialog(QString(), u"toolbar-menus"_s);
}

void MainWindow::showImportFileDialog(const QString &defaultFilter, const QString &referrer)
{
    m_tabViewController->selectLibraryTab();
    showImportDialog(ImportExportDialogProvider::ReferenceListFormats
            | ImportExportDialogProvider::DocumentFileFormats,
        defaultFilter, referrer);
}

void MainWindow::showImportDialog(ImportExportDialogProvider::FormatGroups formats,
    const QString &defaultFilter, const QString &referrer)
{
    if (!m_importExportProvider)
        return;
    setFocus(Qt::OtherFocusReason);
    const QList<ImportJob *> jobs
        = m_importExportProvider->showImportDialog(this, formats, defaultFilter);
    for (ImportJob *job : jobs)
        job->setReferrer(referrer);
    countImports(jobs);
    if (!jobs.isEmpty())
        m_controller->showDocumentView();
    importToFilter(jobs, importTarget());
}

void MainWindow::showImportFolderDialog()
{
    if (!m_importExportProvider)
        return;
    m_tabViewController->selectLibraryTab();
    setFocus(Qt::OtherFocusReason);
    const QList<ImportFolderJob *> scans = m_importExportProvider->showImportFolderDialog(this);
    m_jobTracker->addJobs(asWorkerJobs(scans), tr("Searching For Files to Import"));
}

void MainWindow::showWatchFolderDialog()
{
    m_tabViewController->selectLibraryTab();
    showPreferencesDialog(PreferencesDialog::FolderMonitoringTab);
}

void MainWindow::showExportDialog()
{
    if (!m_importExportProvider)
        return;
    const QList<Document::Pointer> documents = documentsOfCurrentTab();
    // Nothing to write: a file asked for now would come out empty.
    if (documents.isEmpty()) {
        statusBar()->showMessage(tr("There is no document to export here."), 10000);
        return;
    }
    QString failure;
    ExportJob *job = m_importExportProvider->showExportDialog(this, documents, &failure);
    if (!job) {
        if (!failure.isEmpty())
            warn(this, tr("Export Selected Documents"), failure);
        return;
    }
    // A file written only in part must not pass for the whole export.
    connect(job, &WorkerJob::finished, this, [this, job = QPointer<ExportJob>(job)] {
        const QStringList warnings = job ? job->warnings() : QStringList();
        if (!warnings.isEmpty())
            warn(this, tr("Export Selected Documents"), warnings.join(u'\n'));
    });
    m_jobTracker->addJob(job);
}

bool MainWindow::pasteIntoFocusWidget()
{
    QWidget *focus = QApplication::focusWidget();
    if (auto *line = qobject_cast<QLineEdit *>(focus); line && !line->isReadOnly()) {
        line->paste();
        return true;
    }
    if (auto *text = qobject_cast<QTextEdit *>(focus); text && !text->isReadOnly()) {
        text->paste();
        return true;
    }
    if (auto *plain = qobject_cast<QPlainTextEdit *>(focus); plain && !plain->isReadOnly()) {
        plain->paste();
        return true;
    }
    if (auto *combo = qobject_cast<QComboBox *>(focus); combo && combo->lineEdit()) {
        combo->lineEdit()->paste();
        return true;
    }
    return false;
}

void MainWindow::paste()
{
    if (pasteIntoFocusWidget())
        return;
    const QMimeData *data = QGuiApplication::clipboard()->mimeData(QClipboard::Clipboard);
    // Copied library documents are filed in the selected collection, never imported again.
    if (data && data->hasFormat(DocumentsModel::mimeFormatTemporaryDocumentList())) {
        const QList<Document::Pointer> documents = DocumentsModel::documentListFromMimeData(data);
        Filter *collection = currentCollection();
        // Pasted where they are already (All Documents, the folder they were copied from), the
        // documents stay as they are: the user is told, as the paste changes nothing to see.
        if (collection && !documents.isEmpty()
            && std::all_of(documents.cbegin(), documents.cend(),
                [collection](
                    const Document::Pointer &document) { return collection->accepts(document); })) {
            addNotification(Notification::Pointer::create(QIcon(),
                (documents.size() == 1 ? tr("The copied document is already in %1.")
                                       : tr("The copied documents are already in %1."))
                    .arg(collection->data(Qt::DisplayRole).toString()),
                false, nullptr));
            return;
        }
        fileDocuments(documents, collection);
        return;
    }
    if (!m_importExportProvider || !m_importExportProvider->importExportManager())
        return;
    const QList<QUrl> urls = data ? MimeDataParser(data).parseUrlList() : QList<QUrl>();
    if (!urls.isEmpty()) {
        importUrls(urls, u"PasteText"_s, false);
        return;
    }
    // Pasted text is not a file: it does not count towards the imported-files message.
    ImportJob *job
        = m_importExportProvider->importExportManager()->importFromMimeData(data, true, nullptr);
    const auto sayNothingWasPasted = [this] {
        addNotification(Notification::Pointer::create(QIcon(),
            tr("Nothing was pasted: the clipboard holds no references, files or links."), false,
            nullptr));
    };
    if (!job) {
        sayNothingWasPasted();
        return;
    }
    // Words that no format reads end the job without a document, and without a word of their
    // own: pasted text counts towards no import message.
    connect(job, &WorkerJob::finished, this, [job = QPointer<ImportJob>(job), sayNothingWasPasted] {
        if (job && !job->isCanceled() && job->documents().isEmpty()
            && job->existingDocumentsUuids().isEmpty())
            sayNothingWasPasted();
    });
    job->setReferrer(u"PasteText"_s);
    importToCurrentFolder({ job });
}

void MainWindow::trackImportJobs(const QList<ImportJob *> &jobs)
{
    m_jobTracker->addJobs(asWorkerJobs(jobs), tr("Importing file %1 of %2"));
}

void MainWindow::importToCurrentFolder(const QList<ImportJob *> &jobs)
{
    importToFilter(jobs, importTarget());
}

void MainWindow::importToFilter(const QList<ImportJob *> &jobs, Filter *filter)
{
    if (jobs.isEmpty())
        return;
    auto *batch = new JobsBatchTracker(asWorkerJobs(jobs), this);
    connect(batch, qOverload<int, int>(&JobsBatchTracker::progress), this,
        &MainWindow::batchTrackerProgress);
    // Each batch clears its own busy mark: another import into the entry keeps it busy.
    m_folderItemDelegate->incrementActivityIndicator(filter);
    connect(batch, &JobsBatchTracker::finished, this, [this, busy = QPointer<Filter>(filter)] {
        if (busy)
            m_folderItemDelegate->decrementActivityIndicator(busy);
    });

    // Nothing is imported into the trash or into an entry that only groups others.
    Filter *target = filter;
    if (isTrashSelected() || qobject_cast<FilterCollection *>(filter))
        target = m_unionDataStore->libraryGroup();
    // My Publications: the import asks once whether the user wrote the documents.
    const LibraryGroup *library = m_unionDataStore->libraryGroup();
    auto *collection = library && target && target == library->myPublicationsFilter()
        ? new MyPublicationsImportCollection(jobs, target, m_copyMovePolicy.get(), m_unionDataStore,
            library->ownerWebProfile(), eventLog(), this)
        : new ImportJobCollection(jobs, target, m_copyMovePolicy.get(), m_unionDataStore, this);
    importCollectionCreated(collection);
    connect(batch, &JobsBatchTracker::finished, this,
        [this, batch, collection = QPointer<ImportJobCollection>(collection)] {
            batchTrackerFinished(batch, collection);
        });
    trackImportJobs(jobs);
    // A tip may wait for the first import.
    if (m_speechBubblesManager)
        m_speechBubblesManager->tryStartNextScenario();
}

void MainWindow::importCollectionCreated(ImportJobCollection *collection)
{
    // Imported documents are compared with the library through the full-text index.
    auto *finder
        = new SearchEngineDuplicateFinder(m_searchEngine, m_unionDataStore); // collection's
    collection->setDuplicateFinder(finder);
    connect(collection, &ImportJobCollection::duplicateSearchStarted, m_jobTracker,
        &JobTracker::addJob);
    connect(collection, &ImportJobCollection::addingStarted, m_jobTracker, &JobTracker::addJob);
    connect(collection, &ImportJobCollection::documentsAlreadyInLibrary, this,
        [this](const QStringList &titles) { m_titlesAlreadyInLibrary += titles; });
    connect(collection, &ImportJobCollection::documentsAlreadyInLibraryFiled, this,
        [this](const QString &folderName) {
            if (!m_foldersGivenKnownDocuments.contains(folderName))
                m_foldersGivenKnownDocuments.append(folderName);
        });
    connect(collection, &ImportJobCollection::documentsNotImported, this,
        [this](int count) { m_documentsNotImported += count; });
    connect(collection, &ImportJobCollection::allJobsFinished, collection, &QObject::deleteLater);
    connect(collection, &ImportJobCollection::allJobsFinished, this,
        &MainWindow::highlightImportedDocuments);
}

void MainWindow::highlightImportedDocuments(const QList<Document::Pointer> &documents)
{
    // A long list of new documents becomes rows a slice a turn: they are selected once all of
    // them are rows, or only those of the first slices would be.
    if (m_documentsModel->isTakingIn()) {
        ++m_importHighlightsWaiting;
        connect(
            m_documentsModel, &DocumentsModel::documentsTakenIn, this,
            [this, documents] {
                --m_importHighlightsWaiting;
                highlightImportedDocuments(documents);
            },
            Qt::SingleShotConnection);
        return;
    }
    m_documentsFilter->ensureUpToDate();
    highlightAndScrollTo(documents);
    // The message that waited for these documents is told now, over their count.
    if (m_importSummaryWaiting && !importedDocumentsStillComing()) {
        m_importSummaryWaiting = false;
        if (m_jobTracker->activeJobs() == 0)
            allImportJobsFinished();
    }
}

bool MainWindow::importedDocumentsStillComing() const
{
    if (m_importHighlightsWaiting > 0)
        return true;
    const QList<ImportJobCollection *> collections
        = findChildren<ImportJobCollection *>(Qt::FindDirectChildrenOnly);
    return std::any_of(collections.cbegin(), collections.cend(),
        [](const ImportJobCollection *collection) { return !collection->allTasksFinished(); });
}

void MainWindow::countImports(const QList<ImportJob *> &jobs)
{
    m_importCounter += int(jobs.size());
    for (ImportJob *job : jobs) {
        // The documents this job gave, for the message's wording: files count as files only
        // where each gave one. Written on the job's thread before its end is queued here.
        const auto ofThisJob = std::make_shared<int>(0);
        // What a job hands on to its batch is counted when it is handed on: a cancel that
        // lands between the hand-over and the job's end does not take those documents back,
        // and a later cancel of their duplicate search is counted by the batch. Direct, so
        // that each count is queued ahead of the job tracker's own handling of the end.
        const auto count = [this, ofThisJob](int documents) {
            *ofThisJob += documents;
            QMetaObject::invokeMethod(
                this, [this, documents] { m_importedDocuments += documents; },
                QThread::currentThread() == thread() ? Qt::DirectConnection : Qt::QueuedConnection);
        };
        connect(
            job, &ImportJob::importCompleted, this,
            [count](const QList<Document::Pointer> &documents) { count(int(documents.size())); },
            Qt::DirectConnection);
        // A file the library holds already stands for its document, which the duplicate
        // check then names as one already in the library.
        connect(
            job, &ImportJob::importExistingDocuments, this, [count] { count(1); },
            Qt::DirectConnection);
        connect(
            job, &WorkerJob::finished, this,
            [this, job, ofThisJob] {
                const bool oneDocument = *ofThisJob == 1;
                const QStringList warnings = job->warnings();
                // A reader that said why the file gave nothing, naming it, has told the user
                // more than the notice's guess would: the guess is left out for that file.
                const QString name = inputName(job);
                const bool toldByReader = !name.isEmpty()
                    && std::any_of(warnings.cbegin(), warnings.cend(),
                        [&name](const QString &warning) { return warning.contains(name); });
                const QString unread
                    = job->error() != ImportJob::NoError && !job->isCanceled() && !toldByReader
                    ? name
                    : QString();
                // A file that could not be opened was never read: it is named as such, not as
                // one whose content is at fault.
                const bool unopened = job->error() == ImportJob::CannotReadFile;
                const QString source = warnings.isEmpty() ? QString() : name;
                // The import framework cancels the job of a failed download: that is no cancel
                // of the user's.
                const bool failedDownload = job->error() == ImportJob::DownloadFailed;
                const bool canceled = job->isCanceled() && !failedDownload;
                const auto add = [this, unread, unopened, warnings, source, canceled,
                                     failedDownload, oneDocument] {
                    m_importCanceled = m_importCanceled || canceled;
                    m_failedDownloads += failedDownload ? 1 : 0;
                    m_importsOfOneDocument += oneDocument ? 1 : 0;
                    if (!unread.isEmpty())
                        (unopened ? m_unopenedImports : m_unreadImports).append(unread);
                    for (const QString &warning : warnings) {
                        // A file that gave nothing is named with the notice's reason; what its
                        // reader met on the way (each line of a file that holds no references
                        // at all) would only bury that, and is logged.
                        if (!unread.isEmpty())
                            LOG_STANDARD << "import warning:" << source << warning;
                        else
                            m_importWarnings.append({ warning, source });
                    }
                };
                if (QThread::currentThread() == thread())
                    add();
                else
                    QMetaObject::invokeMethod(this, add, Qt::QueuedConnection);
            },
            Qt::DirectConnection);
    }
}

QString MainWindow::importSummaryText(int imported, int known, bool canceled, int files,
    int failedDownloads, const QStringList &filedInto)
{
    const int added = imported - known;
    // A failed download is told beside what the other inputs gave; a cancel is told as ever.
    if (!canceled && failedDownloads > 0) {
        if (imported <= 0)
            return failedDownloads == 1
                ? tr("Nothing was added: the download failed")
                : tr("Nothing was added: %n downloads failed", nullptr, failedDownloads);
        const QString summary = importSummaryText(imported, known, false, files, 0, filedInto);
        return failedDownloads == 1
            ? tr("%1; 1 download failed").arg(summary)
            : tr("%1; %n downloads failed", nullptr, failedDownloads).arg(summary);
    }
    // A cancel is told whatever else was met: documents the library held already were not
    // added either.
    if (canceled && added <= 0)
        return tr("Import cancelled; nothing was added");
    if (canceled) {
        const char *source = QT_TR_NOOP("Import cancelled after %n document(s) had been added");
        const QString cancelled = countedText(tr(source, nullptr, added), source, added);
        if (known == 0)
            return cancelled;
        return tr("%1; %n already in your library", nullptr, known).arg(cancelled);
    }
    // Files that each gave one document are counted as files; a file of several entries is
    // told by its documents.
    if (known == 0 && files > 0 && added == files)
        return files == 1 ? tr("1 file successfully imported")
                          : tr("%1 files successfully imported").arg(files);
    if (known == 0)
        return added == 1 ? tr("1 document successfully imported")
                          : tr("%n documents successfully imported", nullptr, added);
    if (added == 0 && !filedInto.isEmpty())
        return known == 1 ? tr("The document is already in your library; it was put in %1")
                                .arg(quotedList(filedInto))
                          : tr("All %n documents are already in your library; they were put in %1",
                              nullptr, known)
                                .arg(quotedList(filedInto));
    if (added == 0)
        return known == 1
            ? tr("The document is already in your library; nothing was added")
            : tr("All %n documents are already in your library; nothing was added", nullptr, known);
    return added == 1
        ? tr("1 document successfully imported; %n already in your library", nullptr, known)
        : tr("%1 documents successfully imported; %n already in your library", nullptr, known)
              .arg(added);
}

void MainWindow::allImportJobsFinished()
{
    if (m_speechBubblesManager)
        m_speechBubblesManager->tryStartNextScenario();
    if (m_importCounter > 0 && importedDocumentsStillComing()) {
        m_importSummaryWaiting = true;
        return;
    }
    // Documents whose import the user cancelled were read, not imported.
    const int canceled = std::min(m_documentsNotImported, m_importedDocuments);
    const int imported = m_importedDocuments - canceled;
    // Documents the library held already are not counted as imported: the user is told so.
    const int known = std::min(int(m_titlesAlreadyInLibrary.size()), imported);
    const bool anyCanceled = canceled > 0 || m_importCanceled;
    // Failed downloads gave nothing: the files counted are those of the others.
    const int given = m_importCounter - m_failedDownloads;
    const QString message = importSummaryText(imported, known, anyCanceled,
        m_importsOfOneDocument == given ? given : 0, m_failedDownloads,
        m_foldersGivenKnownDocuments);
    if (m_importCounter > 0 && (imported > 0 || anyCanceled || m_failedDownloads > 0))
        statusBar()->showMessage(message, 0);
    else if (m_importCounter == 0 && !m_foldersWithNothingToImport.isEmpty())
        statusBar()->showMessage(
            tr("No files to import were found in %1").arg(quotedList(m_foldersWithNothingToImport)),
            0);
    m_foldersWithNothingToImport.clear();
    // A file that gave nothing, and a record that a library document stands in for, are named:
    // a count alone would not tell the user which to look at.
    QStringList problems;
    const int unopened = m_importCounter > 0 ? int(m_unopenedImports.size()) : 0;
    if (unopened == 1)
        problems.append(tr("\"%1\" could not be opened: it may have been moved or deleted, or "
                           "you may not have permission to read it.")
                            .arg(asPlainText(m_unopenedImports.constFirst())));
    else if (unopened > 1)
        problems.append(tr("%n files could not be opened: %1. They may have been moved or "
                           "deleted, or you may not have permission to read them.",
            nullptr, unopened)
                            .arg(quotedList(m_unopenedImports)));
    const int unread = m_importCounter > 0 ? int(m_unreadImports.size()) : 0;
    if (unread == 1)
        problems.append(tr("Nothing was imported from \"%1\": it holds no references in a "
                           "format that can be read, or it is damaged.")
                            .arg(asPlainText(m_unreadImports.constFirst())));
    else if (unread > 1)
        problems.append(tr("Nothing was imported from %n files, which hold no references in a "
                           "format that can be read, or are damaged: %1.",
            nullptr, unread)
                            .arg(quotedList(m_unreadImports)));
    if (m_importCounter > 0 && known > 0) {
        // Copies of one paper are one name to the user, however many of them were met.
        QStringList named = m_titlesAlreadyInLibrary.mid(0, known);
        named.removeDuplicates();
        problems.append(
            tr("Already in your library, so not added again: %1.").arg(quotedList(named)));
    }
    // What was imported without a file it named, or with a field left out, is told too: the
    // count alone reads as if everything had come in whole.
    if (m_importCounter > 0 && !m_importWarnings.isEmpty()) {
        // Each problem is told once, after the names of the files it came from, so that the user
        // knows which files to look at; problems of the same files follow one another under
        // their names.
        QStringList texts;
        QList<QStringList> sources;
        for (const auto &[warning, source] : std::as_const(m_importWarnings)) {
            LOG_STANDARD << "import warning:" << source << warning;
            const QString text = warning.trimmed();
            qsizetype at = texts.indexOf(text);
            if (at < 0) {
                at = texts.size();
                texts.append(text);
                sources.append(QStringList());
            }
            if (!source.isEmpty() && !sources[at].contains(source))
                sources[at].append(source);
        }
        constexpr int shownWarnings = 3;
        constexpr qsizetype longestWarning = 400;
        QStringList shown;
        QStringList namedLast;
        for (qsizetype i = 0; i < std::min<qsizetype>(texts.size(), shownWarnings); ++i) {
            // The log above has the warning whole.
            QString sentence = asPlainText(readableStart(texts.at(i), longestWarning));
            if (!sentence.endsWith(u'.') && !sentence.endsWith(u'…'))
                sentence += u'.';
            const QStringList &from = sources.at(i);
            // A problem that names its file says where it came from itself.
            const bool named = std::all_of(from.cbegin(), from.cend(),
                [&](const QString &source) { return texts.at(i).contains(source); });
            if (!from.isEmpty() && !named && from != namedLast)
                sentence = quotedList(from) + u": "_s + sentence;
            namedLast = named ? QStringList() : from;
            shown.append(sentence);
        }
        const int more = int(texts.size()) - int(shown.size());
        if (more == 1)
            shown.append(tr("1 more such problem is listed in the log."));
        else if (more > 1)
            shown.append(tr("%n more such problems are listed in the log.", nullptr, more));
        problems.append(shown.join(u' '));
    }
    if (!problems.isEmpty())
        addNotification(
            Notification::Pointer::create(QIcon(), problems.join(u' '), false, nullptr));
    m_importCounter = 0;
    m_importsOfOneDocument = 0;
    m_importedDocuments = 0;
    m_documentsNotImported = 0;
    m_importCanceled = false;
    m_failedDownloads = 0;
    m_titlesAlreadyInLibrary.clear();
    m_foldersGivenKnownDocuments.clear();
    m_unreadImports.clear();
    m_unopenedImports.clear();
    m_importWarnings.clear();
}

void MainWindow::batchTrackerProgress(int done, int total)
{
    Q_UNUSED(done)
    Q_UNUSED(total)
    if (m_speechBubblesManager)
        m_speechBubblesManager->tryStartNextScenario();
}

void MainWindow::batchTrackerFinished(JobsBatchTracker *tracker, ImportJobCollection *collection)
{
    tracker->deleteLater();
    QList<ImportJob *> jobs;
    bool productive = false;
    const QList<WorkerJob *> workers = tracker->jobs();
    for (WorkerJob *worker : workers) {
        auto *job = qobject_cast<ImportJob *>(worker);
        if (!job)
            continue;
        productive = productive || !job->documents().isEmpty();
        jobs.append(job);
        if (!job->openWhenFinished())
            continue;
        const QStringList existing = job->existingDocumentsUuids();
        const QList<Document::Pointer> libraryDocuments = existing.isEmpty()
            ? QList<Document::Pointer>()
            : m_unionDataStore->libraryGroup()->documents();
        for (const QString &uuid : existing) {
            for (const Document::Pointer &document : libraryDocuments) {
                if (document->uuid() == uuid && !document->files().isEmpty()) {
                    openViewerTab(document->files().constFirst(), document);
                    break;
                }
            }
        }
        const QList<Document::Pointer> imported = job->documents();
        for (const Document::Pointer &document : imported) {
            if (!document->files().isEmpty())
                openViewerTab(document->files().constFirst(), document);
        }
    }
    m_controller->raiseWindow();
    ImportExportEventUtils::recordImport(eventLog(), jobs);
    // Only one PDF from a folder suggests looking at that folder's other PDFs.
    if (productive && jobs.size() == 1 && jobs.constFirst()->plugin()
        && jobs.constFirst()->plugin()->formatName() == u"pdf"_s && m_remoteDataStore) {
        const QString folder = QFileInfo(jobs.constFirst()->filePath()).absolutePath();
        ImportHistoryManager *history = m_remoteDataStore->importHistoryManager();
        if (history)
            history->incrementImportsFromFolder(folder);
        // folder PDFs: offer the folder's other PDFs that are not in the library yet
        auto *suggestion = new SuggestImportFolderPdfs(folder,
            SuggestImportFolderPdfs::SuggestByNotification, m_unionDataStore, history, this);
        suggestion->setEventLog(eventLog());
        connect(suggestion, &SuggestImportFolderPdfs::suggestImportNotification, this,
            &MainWindow::addNotification);
        connect(suggestion, &SuggestImportFolderPdfs::importFiles, this, &MainWindow::importFiles);
        // The jobs are done, but their documents reach the library only once the collection has
        // looked for duplicates: until then the file just imported would count as new.
        if (collection && !collection->allTasksFinished())
            connect(collection, &ImportJobCollection::allJobsFinished, suggestion,
                &SuggestImportFolderPdfs::start, Qt::SingleShotConnection);
        else
            suggestion->start();
    }
}

void MainWindow::importDocumentsFromPlugin(
    const QList<Document::Pointer> &documents, Filter *filter)
{
    if (!filter)
        return;
    filter->accept(documents);
    selectFilter(filter);
}

void MainWindow::addDocumentsToAllDocuments(const QList<Document::Pointer> &documents)
{
    if (documents.isEmpty())
        return;
    LibraryGroup *library = m_unionDataStore->libraryGroup();
    if (!library) {
        LOG_STANDARD << "no library to add" << documents.size() << "documents to";
        return;
    }
    library->allDocumentsFilter()->accept(documents);
}

void MainWindow::addImportedDocuments(const QList<Document::Pointer> &documents)
{
    const auto fileHashes = [](const Document::Pointer &document) {
        QStringList hashes;
        const QList<DocumentFile> files = document->files();
        for (const DocumentFile &file : files) {
            if (!file.hash().isEmpty())
                hashes.append(file.hash());
        }
        return hashes;
    };
    QStringList allHashes;
    for (const Document::Pointer &document : documents) {
        if (document)
            allHashes += fileHashes(document);
    }
    // Only what the library held before: two records of one library file may share a file.
    const QSet<QString> held = m_unionDataStore && !allHashes.isEmpty()
        ? m_unionDataStore->contentHashesInStore(allHashes)
        : QSet<QString>();
    QList<Document::Pointer> added;
    QStringList notAdded;
    for (const Document::Pointer &document : documents) {
        if (!document)
            continue;
        const QStringList hashes = fileHashes(document);
        const bool known = !hashes.isEmpty()
            && std::all_of(hashes.cbegin(), hashes.cend(),
                [&held](const QString &hash) { return held.contains(hash); });
        if (known) {
            const QString title = document->fieldValue<QString>(Document::TitleField);
            notAdded.append(title.isEmpty()
                    ? QFileInfo(document->files().constFirst().localFilePath()).fileName()
                    : title);
            continue;
        }
        added.append(document);
    }
    addDocumentsToAllDocuments(added);
    if (notAdded.isEmpty())
        return;
    LOG_STANDARD << "imported documents whose files the library holds, not added:"
                 << notAdded.size();
    notAdded.removeDuplicates();
    addNotification(Notification::Pointer::create(QIcon(),
        tr("Already in your library, so not added again: %1.").arg(quotedList(notAdded)), false,
        nullptr));
}

void MainWindow::addDocumentsToCurrentFilter(const QList<Document::Pointer> &documents)
{
    Filter *target = currentCollection();
    if (!target || documents.isEmpty())
        return;
    target->accept(documents);
}

void MainWindow::addWaitingImportedDocuments()
{
    // Documents read and told as imported go in now, not in the turns they were waiting for.
    const QList<ImportJobCollection *> collections
        = findChildren<ImportJobCollection *>(Qt::FindDirectChildrenOnly);
    for (ImportJobCollection *collection : collections)
        collection->addWaitingDocuments();
}

void MainWindow::deleteImportJobCollections()
{
    const QList<ImportJobCollection *> collections
        = findChildren<ImportJobCollection *>(Qt::FindDirectChildrenOnly);
    qDeleteAll(collections);
}
