/*
 * Carries out navigation requests on the main window: it selects folders, groups, documents,
 * sidebar entries, tabs and citation styles, and answers questions about what is shown. A folder,
 * group or document is first looked up in the local store. If it is missing, the request is parked
 * in m_waiting under the synchronisation step that may bring it, and a fetch is started. When the
 * store's progress shows that step is no longer to be done, the request is tried once more, and
 * the user is told if the target is still missing. This depends on datastoreChanged being called
 * for each new store, since that makes the progress connection.
 */
#include "MainWindowController.h"
#include "MainWindow.h"
#include "MainWindowForm.h"
#include "MainWindowTabViewController.h"

#include <citationFormat/CslStyles.h>
#include <citationFormat/RemoteStylesProxy.h>
#include <citationFormat/StylesFetcher.h>
#include <data/models/ContactsModel.h>
#include <data/models/DocumentsModel.h>
#include <data/models/FiltersModel.h>
#include <data/models/FolderDocumentsFilter.h>
#include <data/records/DocumentFile.h>
#include <data/records/Filter.h>
#include <data/records/Folder.h>
#include <data/records/Group.h>
#include <data/sidebar/FavouritesFilter.h>
#include <data/sidebar/LibraryGroup.h>
#include <data/sidebar/MyPublicationsFilter.h>
#include <data/sidebar/NoOpFilter.h>
#include <data/sidebar/RecentlyAddedFilter.h>
#include <data/sidebar/RecommendationsFilter.h>
#include <data/sidebar/ServicesFilter.h>
#include <data/sidebar/UngroupedFilter.h>
#include <data/store/ApplicationOAuth2.h>
#include <data/store/DataStore.h>
#include <sync/DocumentFileFetcher.h>
#include <sync/RemoteDataStore.h>
#include <sync/SynchronizeJob.h>
#include <quillery/Uuid.h>
#include <shared/DebugLog.h>
#include <shared/Notification.h>
#include <ui/details/DetailsNotesPane.h>
#include <ui/dialogs/NotificationBar.h>
#include <ui/dialogs/SplitterToggle.h>
#include <ui/library/FilterViewsController.h>
#include <ui/library/MainTabBar.h>
#include <webSeam/widgets/ContactsPageView.h>

#include <QAbstractProxyModel>
#include <QApplication>
#include <QFrame>
#include <QIcon>
#include <QItemSelectionModel>
#include <QSplitter>
#include <QTabBar>
#include <QTableView>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace {

// The whole text has to be a decimal number that fits a signed 64-bit integer: "42" passes, while
// "", "12ab" and "9223372036854775808" do not.
bool readsAsRemoteId(const QString &text)
{
    bool ok = false;
    text.toLongLong(&ok, 10);
    return ok;
}

// Shared by the immediate refusal in selectDocumentById and the late one in processWaitingAction,
// so both show the same words.
QString documentMissingText()
{
    return MainWindowController::tr("The document this link names is not in your library.");
}

} // namespace

MainWindowController::MainWindowController(MainWindow *window)
    : BaseMainWindowController(window)
    , m_window(window)
{
}

// The pane of the current tab: the library's or the viewer page's.
bool MainWindowController::isDocumentPropertiesPaneVisible() const
{
    // There may be no splitter for the current tab, and the pane then counts as hidden.
    const SplitterToggle *splitter = m_window->tabViewController()->currentSplitter();
    return splitter && splitter->isCollapsablePaneVisible();
}

// Works in passes. If a notification is current, it is dismissed and the method runs again 400 ms
// later, repeating until none is left; only then may the sidebar selection change.
void MainWindowController::showDocumentView()
{
    selectMainTab(0);
    NotificationBar *notification = m_window->form()->libraryNotificationBar;
    if (notification->currentNotification()) {
        notification->dismissNotification();
        QTimer::singleShot(400, this, &MainWindowController::showDocumentView);
        return;
    }
    // In library mode the user's current entry is kept; in any other mode All Documents is
    // selected.
    if (m_window->viewMode() != MainWindow::LibraryMode)
        selectFilterBySlug(u"all-documents"_s);
}

void MainWindowController::setDocumentPropertiesPaneVisibility(bool visible)
{
    SplitterToggle *splitter = m_window->tabViewController()->currentSplitter();
    // Leaves early when the pane is already as asked, so updateShowHidePane runs only after a real
    // change.
    if (!splitter || visible == splitter->isCollapsablePaneVisible())
        return;
    if (visible)
        splitter->ensureCollapsablePaneIsVisible();
    else
        splitter->ensureCollapsablePaneIsNotVisible();
    m_window->updateShowHidePane();
}

void MainWindowController::selectMetadataTab()
{
    // The pane is opened first, since a view chosen in a collapsed pane would not be seen.
    setDocumentPropertiesPaneVisibility(true);
    m_window->form()->detailsNotesPane->setCurrentView(DetailsNotesPane::DetailsView);
}

void MainWindowController::selectTagsAndNotesTab()
{
    setDocumentPropertiesPaneVisibility(true);
    m_window->form()->detailsNotesPane->setCurrentView(DetailsNotesPane::NotesView);
}

void MainWindowController::selectFolderById(const QString &folderId)
{
    // The order of the two tests matters: the lookup runs only with a store, and when it finds the
    // folder it has already selected it, so nothing is left to do.
    if (!m_window->remoteDataStore() || selectExistingFolderById(folderId))
        return;
    // A false answer from wait means the request has already been retried and reported, so
    // fetching the groups would serve nothing.
    if (wait(SyncAction::GetGroups,
            { { u"action"_s, u"selectExistingFolderById"_s }, { u"folderId"_s, folderId } }))
        m_window->remoteDataStore()->fetchGroups();
}

// An installed style is selected at once; any other is downloaded first, from an https address
// only. Either way the user reads what became of the link.
void MainWindowController::useStyleId(const QString &styleId)
{
    CslStyles *styles = CslStyles::instance();
    if (styles->available(styleId)) {
        selectStyle(styleId);
        return;
    }
    if (QUrl(styleId).scheme() != u"https"_s) {
        styleNotInstalled(styleId, tr("Styles are only downloaded from https addresses."));
        return;
    }
    // One fetcher serves every link.
    if (!m_stylesFetcher) {
        // Created at the first download and kept. The connections belong inside this block: made
        // at each call, they would pile up and show the same notice several times.
        m_stylesFetcher = new StylesFetcher(styles, this);
        m_stylesFetcher->setProxy(new RemoteStylesProxy(ApplicationOAuth2::session()));
        connect(m_stylesFetcher, &StylesFetcher::styleInstalled, this,
            &MainWindowController::selectStyle);
        // The failure signal carries only the error text, so the id for the notice comes from
        // m_requestedStyleId, which holds the latest request.
        connect(m_stylesFetcher, &StylesFetcher::fetchCslFailed, this,
            [this](const QString &error) { styleNotInstalled(m_requestedStyleId, error); });
    }
    // Stored before the download starts, so a failure reported straight away already finds the id.
    m_requestedStyleId = styleId;
    m_stylesFetcher->downloadStyle(styleId, CslStyles::SelectAfterDownload);
}

void MainWindowController::linkTargetMissing(const QString &text)
{
    LOG_STANDARD << "link target missing:" << text;
    m_window->addNotification(Notification::Pointer::create(QIcon(), text, false, nullptr));
}

void MainWindowController::styleNotInstalled(const QString &styleId, const QString &error)
{
    LOG_STANDARD << "style from a link not installed:" << styleId << error;
    // The notice is rich text; the id comes from a link and the error may be the server's.
    m_window->addNotification(Notification::Pointer::create(QIcon(),
        tr("Cannot install - %1. Error: %2").arg(styleId.toHtmlEscaped(), error.toHtmlEscaped()),
        false, nullptr));
}

// Reached directly for an installed style and through styleInstalled for a downloaded one, so both
// routes end in the same notice.
void MainWindowController::selectStyle(const QString &styleId)
{
    CslStyles *styles = CslStyles::instance();
    // A refused selection ends here without a notice.
    if (!styles->setSelectedStyleId(styleId, true, true))
        return;
    m_window->addNotification(Notification::Pointer::create(QIcon(),
        tr("Style selected - %1")
            .arg(styles->nameFromStyleId(styles->selectedStyleId()).toHtmlEscaped()),
        false, nullptr));
}

void MainWindowController::raiseWindow()
{
    // activeWindow is null while another application has the focus, and differs from the main
    // window while a dialog is active; the window is raised in both cases.
    if (QApplication::activeWindow() == m_window)
        return;
    m_window->raiseWindow();
}

void MainWindowController::selectGroupById(quint64 groupId, const QString &tabName)
{
    // The lookup also answers false when the group exists but tabName is not one of its tabs. The
    // group is then already selected, yet the request still goes on to wait.
    if (!m_window->remoteDataStore() || selectExistingGroupById(groupId, tabName))
        return;
    if (wait(SyncAction::GetGroups,
            { { u"action"_s, u"selectExistingGroupById"_s }, { u"groupId"_s, groupId },
                { u"tabName"_s, tabName } }))
        m_window->remoteDataStore()->fetchGroups();
}

// A document already in the library is shown at once. Otherwise only a numeric remote id is worth
// waiting for: "12345" is parked and fetched, while a UUID or "abc" is reported missing
// immediately.
void MainWindowController::selectDocumentById(
    const QString &id, const QString &groupId, const QString &fileToOpen)
{
    if (!m_window->remoteDataStore() || selectExistingDocumentById(id, fileToOpen))
        return;
    // A local document that is missing will not come with the synchronisation.
    bool isUuid = false;
    Quillery::Uuid::fromString(id, &isUuid);
    if (isUuid || !readsAsRemoteId(id)) {
        linkTargetMissing(documentMissingText());
        return;
    }
    // The request is parked before the fetch begins, so it is already in the queue when progress
    // is reported. The file to open travels with it for the second try.
    if (!wait(SyncAction::FetchUnknownDocuments,
            { { u"action"_s, u"selectExistingDocumentById"_s }, { u"id"_s, id },
                { u"fileToOpen"_s, fileToOpen } }))
        return;
    RemoteDataStore *store = m_window->remoteDataStore();
    // The group id is optional. An empty or non-numeric one is dropped and the document is asked
    // for by its own id alone.
    if (!groupId.isEmpty() && readsAsRemoteId(groupId))
        store->fetchRemoteDocument(id.toULongLong(), groupId.toULongLong());
    else
        store->fetchRemoteDocument(id.toULongLong());
}

// Returns false for an unknown slug and also for a known one whose entry does not exist, as when
// there is no store. The quickstart page is no filter, so it is shown directly and counts as
// success.
bool MainWindowController::selectFilterBySlug(const QString &slug)
{
    DataStore *store = m_window->dataStore();
    LibraryGroup *library = store ? store->libraryGroup() : nullptr;
    Filter *filter = nullptr;
    if (slug == u"quickstart"_s) {
        m_window->showQuickstart();
        return true;
    } else if (slug == u"quillery-suggest"_s) {
        ServicesFilter *services
            = m_window->filtersModel() ? m_window->filtersModel()->servicesFilter() : nullptr;
        RecommendationsFilter *suggestions = services ? services->recommendationsFilter() : nullptr;
        // An omitted suggestions entry is brought back before it is selected below.
        if (suggestions && suggestions->isOmitted())
            suggestions->setOmitted(false);
        filter = suggestions;
    } else if (library) {
        if (slug == u"all-documents"_s)
            filter = library->allDocumentsFilter();
        else if (slug == u"recently-added"_s)
            filter = library->recentlyAddedFilter();
        else if (slug == u"my-publications"_s)
            filter = library->myPublicationsFilter();
        else if (slug == u"favorites"_s || slug == u"favourites"_s)
            filter = library->favouritesFilter();
        else if (slug == u"unsorted"_s)
            filter = library->ungroupedFilter();
    }
    if (!filter)
        return false;
    m_window->selectFilter(filter);
    return true;
}

// Looks only at the direct children of the library group and compares the text they display. The
// first match wins, and without a match the selection stays as it was.
void MainWindowController::selectFilterByName(const QString &filterName)
{
    DataStore *store = m_window->dataStore();
    LibraryGroup *library = store ? store->libraryGroup() : nullptr;
    if (!library)
        return;
    const QList<Filter *> children = library->childFilters();
    for (Filter *child : children) {
        if (child->data(Qt::DisplayRole) == QVariant(filterName)) {
            m_window->selectFilter(child);
            return;
        }
    }
}

void MainWindowController::selectDocumentRow(int row)
{
    // The row counts as the table shows it: sorted, and narrowed by the search field.
    QTableView *view = m_window->form()->documentsView;
    const QAbstractItemModel *shown = view->model();
    // Row 0 of an empty table is out of range too, so callers may ask for the first row without
    // checking that there is one.
    if (!m_window->documentsModel() || !m_window->documentsFilter() || !shown || row < 0
        || row >= shown->rowCount())
        return;
    // The index names column 0; the Rows flag extends the selection to the whole row.
    view->selectionModel()->setCurrentIndex(shown->index(row, 0),
        QItemSelectionModel::Select | QItemSelectionModel::Current | QItemSelectionModel::Rows);
}

void MainWindowController::selectMainTab(int index)
{
    QTabBar *tabs = m_window->form()->mainTabBar;
    if (index >= 0 && index < tabs->count())
        tabs->setCurrentIndex(index);
}

int MainWindowController::currentDocumentsCount() const
{
    // Counts the rows the filter lets through, not all documents in the store.
    const FolderDocumentsFilter *documents = m_window->documentsFilter();
    return documents ? documents->rowCount() : 0;
}

// While the page has reported no number, the first question has the contacts page loaded and
// answers -1; later ones answer 0 until the page reports.
int MainWindowController::currentContactsCount() const
{
    ContactsPageView *view = m_window->ensureContactsView();
    ContactsModel *model = view ? view->contactsModel() : nullptr;
    if (!model)
        return 0;
    // Taken before the model is set to 0, so the first caller still gets -1.
    const int count = model->numberOfContacts();
    if (count == -1) {
        // Replacing -1 with 0 marks the load as started; otherwise each further question would
        // load the page again.
        model->setNumberOfContacts(0);
        view->loadShare();
    }
    return count;
}

bool MainWindowController::isWidgetVisible(const QString &name) const
{
    const auto *widget = m_window->findChild<QWidget *>(name);
    // The search covers nested children as well. A widget inside a hidden parent counts as not
    // visible, even if it was not hidden itself.
    return widget && widget->isVisible();
}

bool MainWindowController::selectExistingFolderById(const QString &id)
{
    RemoteDataStore *store = m_window->remoteDataStore();
    if (!store)
        return false;
    // The id is tried as a UUID first and as a remote number second. Text that is neither leaves
    // folder null and gives false.
    bool isUuid = false;
    const Quillery::Uuid uuid = Quillery::Uuid::fromString(id, &isUuid);
    Folder *folder = nullptr;
    if (isUuid)
        folder = store->folderFromUuid(uuid);
    else if (readsAsRemoteId(id))
        folder = store->folderFromRemoteId(id.toULongLong());
    if (!folder)
        return false;
    // The folder is selected before the row, because row 0 is meant to be the first of this
    // folder's documents.
    m_window->selectFilter(folder);
    selectDocumentRow(0);
    return true;
}

// The group is selected whatever the tab; true only when the tab is one a group has.
bool MainWindowController::selectExistingGroupById(quint64 groupId, const QString &tabName)
{
    RemoteDataStore *store = m_window->remoteDataStore();
    Group *group = store ? store->groupFromRemoteId(groupId) : nullptr;
    if (!group)
        return false;
    m_window->selectFilter(group);
    // The position in this list is the tab number: "documents" gives 1 and "members" 2. The
    // comparison is exact, so "Members" or an empty name gives -1.
    static const QStringList tabNames { u"overview"_s, u"documents"_s, u"members"_s };
    const int tab = tabNames.indexOf(tabName);
    if (tab < 0)
        return false;
    showGroupTab(tab);
    return true;
}

// A tab the entry does not show (a group without its web pages) leaves the current one.
void MainWindowController::showGroupTab(int tab)
{
    FilterViewsController *views = m_window->filterViewsController();
    if (!views)
        return;
    // Tab 1 is found by its content, wherever it stands; the others go by position. With a single
    // view, for instance, a request for tab 2 fails the count test and is ignored.
    if (tab == 1)
        views->selectView(Filter::View::DocumentsContent);
    else if (tab < views->viewCount())
        views->setCurrentTab(tab);
}

bool MainWindowController::selectExistingDocumentById(const QString &id, const QString &fileToOpen)
{
    DataStore *store = m_window->dataStore();
    if (!store || !m_window->remoteDataStore())
        return false;
    bool isUuid = false;
    const Quillery::Uuid uuid = Quillery::Uuid::fromString(id, &isUuid);
    Document::Pointer document;
    // The parsed UUID is looked up in its normalised spelling first, then exactly as the link
    // wrote it, so either stored form can match.
    if (isUuid) {
        // The library keeps the text it was given; links may spell the UUID without braces.
        document = store->documentFromUuid(uuid.toString());
        if (!document)
            document = store->documentFromUuid(id);
    } else if (readsAsRemoteId(id)) {
        document = m_window->remoteDataStore()->documentFromRemoteId(id.toULongLong());
    }
    if (!document)
        return false;

    // Stays invalid when no file was asked for or none matches, which leads to the document view
    // below instead of the viewer.
    DocumentFile file;
    if (!fileToOpen.isEmpty()) {
        const QList<DocumentFile> files = document->files();
        for (const DocumentFile &candidate : files) {
            // fileToOpen is either a file's hash or the word "pdf". The latter takes the first
            // file whose local name ends in "pdf" in any case, so "Paper.PDF" matches.
            if (candidate.hash() == fileToOpen
                || (fileToOpen == u"pdf"_s
                    && candidate.localFile().toString().toLower().endsWith(u"pdf"_s))) {
                file = candidate;
                break;
            }
        }
    }
    // As the table opens files: a file not on disk is fetched, or reported.
    if (file.isValid())
        m_window->openDocumentFile(document, file, DocumentFileFetcher::InternalViewer);
    else
        showDocumentView();
    // The group is selected and its documents tab shown before the highlighting, which needs the
    // document's row in the table.
    m_window->selectFilter(document->group());
    showGroupTab(1);

    // A table still filling up gets one more try.
    const QList<Document::Pointer> documents { document };
    if (!m_window->highlightAndScrollTo(documents)) {
        // The window is the timer's context object, so the call is dropped if the window is
        // destroyed within the 500 ms. The list is captured by value because the local one is gone
        // by then.
        QTimer::singleShot(500, m_window,
            [window = m_window, documents] { window->highlightAndScrollTo(documents); });
    }
    // The document was found, which is all that callers ask; whether its row could be highlighted
    // does not change the answer.
    return true;
}

void MainWindowController::datastoreChanged()
{
    RemoteDataStore *store = m_window->remoteDataStore();
    if (!store)
        return;
    // Once for each store, however often the window reports it.
    disconnect(store, &RemoteDataStore::progressChanged, this, nullptr);
    // With this controller as context, the connection ends when either side is destroyed.
    connect(store, &RemoteDataStore::progressChanged, this,
        [this](const QSet<SynchronizeJob::Action> &done, const QSet<SynchronizeJob::Action> &doing,
            const QSet<SynchronizeJob::Action> &todo) {
            // The steps are turned into plain integers because m_waiting is keyed by integers.
            const auto steps = [](const QSet<SynchronizeJob::Action> &actions) {
                QSet<int> values;
                for (const SynchronizeJob::Action action : actions)
                    values.insert(int(action));
                return values;
            };
            syncProgressChanged(steps(done), steps(doing), steps(todo));
        });
}

void MainWindowController::syncProgressChanged(
    const QSet<int> &done, const QSet<int> &doing, const QSet<int> &todo)
{
    Q_UNUSED(done)
    Q_UNUSED(doing)
    const QHash<int, QVariantList> waiting = m_waiting;
    // Iterates over a copy, as the loop removes entries from m_waiting and would otherwise
    // invalidate its own iterator.
    for (auto it = waiting.cbegin(); it != waiting.cend(); ++it) {
        if (todo.contains(it.key()))
            continue;
        // Removed before its entries are processed, so a later progress report cannot run them a
        // second time.
        m_waiting.remove(it.key());
        for (const QVariant &entry : it.value())
            processWaitingAction(entry);
    }
}

// The result tells the caller whether to start a fetch: true means the entry is parked, false that
// it has been dealt with already.
bool MainWindowController::wait(SyncAction action, const QVariantHash &entry)
{
    // Signed out, no synchronisation runs: what is missing now stays missing.
    const RemoteDataStore *store = m_window->remoteDataStore();
    // Processing the entry here makes one more lookup and, if that fails too, shows the notice at
    // once rather than leaving the user without an answer.
    if (!store || !store->isAccountKeyValid()) {
        processWaitingAction(entry);
        return false;
    }
    // Entries for the same step line up in the order they came. Repeated requests are kept, and
    // each is processed.
    m_waiting[int(action)].append(entry);
    LOG_VERBOSE << entry.value(u"action"_s).toString() << "waits for the synchronisation";
    return true;
}

// The names compared here have to match the "action" values the callers of wait put into their
// entries; an entry with another name is dropped silently.
void MainWindowController::processWaitingAction(const QVariant &entry)
{
    const QVariantHash values = entry.toHash();
    const QString action = values.value(u"action"_s).toString();
    // The synchronisation has done its step: what is still missing will not come.
    if (action == u"selectExistingDocumentById"_s) {
        if (!selectExistingDocumentById(
                values.value(u"id"_s).toString(), values.value(u"fileToOpen"_s).toString()))
            linkTargetMissing(documentMissingText());
    } else if (action == u"selectExistingGroupById"_s) {
        const quint64 groupId = values.value(u"groupId"_s).toULongLong();
        const RemoteDataStore *store = m_window->remoteDataStore();
        // A false result may only mean an unknown tab name. The second test looks for the group
        // itself, so a group that was found and selected is not reported as missing.
        if (!selectExistingGroupById(groupId, values.value(u"tabName"_s).toString())
            && !(store && store->groupFromRemoteId(groupId)))
            linkTargetMissing(tr("The group this link names is not among your groups."));
    } else if (action == u"selectExistingFolderById"_s) {
        if (!selectExistingFolderById(values.value(u"folderId"_s).toString()))
            linkTargetMissing(tr("The folder this link names is not in your library."));
    }
}
