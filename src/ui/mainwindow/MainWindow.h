#pragma once

#include "ActionFactory.h"
#include "ActionStateManager.h"
#include "MainWindowLinks.h"

#include <data/records/Document.h>

#include <shared/Account.h>

#include <QHash>
#include <QList>
#include <QMainWindow>
#include <QMessageBox>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>

class DataStore;
class DocumentCopyMovePolicy;
class MainWindowController;
class DocumentsModel;
class EventLog;
class Filter;
class FiltersModel;
class FolderItemActionDelegate;
class FolderDocumentsFilter;
class FolderSortModel;
class HttpServerController;
class ImportExportDialogProvider;
class MainWindowLinkHandler;
class NoOpEventLog;
class QAbstractItemView;
class QItemSelection;
class QMenu;
class QToolBar;
class QUndoStack;
class RemoteDataStore;
class SearchField;
class ServiceScheduler;
class UnionDataStore;
class WidgetFactory;
struct Ui_MainWindow;
class MainWindowTabViewController;
class PropertiesContextMapper;
class QWidget;

// The application's one top-level window: the library with its sidebar, document table and
// details pane, later one tab per opened document file. It is built by the widget factory,
// deletes itself when closed, and takes down what it owns in order.
class MainWindow : public QMainWindow, public MainWindowLinks
{
    Q_OBJECT
public:
    enum ViewMode { LibraryMode = 0, ViewerMode = 1, TrashMode = 2, WebViewMode = 3 };

    // The factory is not owned and must outlive the window.
    explicit MainWindow(const WidgetFactory *factory, QWidget *parent = nullptr);
    ~MainWindow() override;

    // Takes ownership.
    void setServiceScheduler(ServiceScheduler *scheduler);
    ServiceScheduler *serviceScheduler() const { return m_serviceScheduler.get(); }
    // Not owned.
    void setImportExportDialogProvider(ImportExportDialogProvider *provider);
    ImportExportDialogProvider *importExportDialogProvider() const { return m_importExportProvider; }

    // The store the views read: the account's library and whatever joins it.
    DataStore *dataStore() const;
    // The account's library; null while it is unloaded.
    RemoteDataStore *remoteDataStore() const;
    // The account library's event log, or one that drops events while none is loaded.
    EventLog *eventLog();
    const Account &account() const { return m_account; }
    // True once the account's library has been read (or replaced by an empty one).
    bool isLibraryLoaded() const { return m_libraryLoaded; }
    bool isReady() const { return m_ready; }
    ViewMode viewMode() const { return m_viewMode; }
    MainWindowLinkHandler *linkHandler() const { return m_linkHandler; }
    // What links, guided tips and scripts drive the window through.
    MainWindowController *controller() const { return m_controller; }
    DocumentsModel *documentsModel() const { return m_documentsModel; }
    // The documents of the selected sidebar entry, the table's model.
    FolderDocumentsFilter *documentsFilter() const { return m_documentsFilter; }
    FiltersModel *filtersModel() const { return m_filtersModel; }
    FolderItemActionDelegate *folderItemDelegate() const { return m_folderItemDelegate; }
    Ui_MainWindow *form() const { return m_ui.get(); }
    ActionStateManager &actionStateManager() { return m_actionStates; }
    // The window's instance of a named command.
    QAction *action(ActionFactory::Action id) const { return m_actions.value(id); }
    QMenu *documentContextMenu() const { return m_documentContextMenu; }
    QMenu *emptyAreaMenu() const { return m_emptyAreaMenu; }
    QMenu *folderContextMenu() const { return m_folderContextMenu; }

    // Files the documents in the library; they are saved with the library.
    void addDocumentsToAllDocuments(const QList<Document::Pointer> &documents);

    // A question to the user. With an accept text the buttons are Ok, relabelled so, and
    // Cancel (the default); without one Yes and No (the default).
    struct Question
    {
        QString title;
        QString text;
        QString informativeText;
        QString acceptText;
        QMessageBox::Icon icon = QMessageBox::Question;
    };
    // Answers true to go ahead. Every question of the window goes through it; tests replace it.
    using QuestionHandler = std::function<bool(const Question &)>;
    void setQuestionHandler(QuestionHandler handler);

    // The documents of the selected rows of the document list, in row order.
    QList<Document::Pointer> selectedDocuments() const;
    // The one deletion routine: into the trash (undoable), or for good after asking.
    void removeDocuments(const QList<Document::Pointer> &documents, bool permanently);

    // Makes the sidebar show the entry selected; false when the sidebar does not show it.
    bool selectFilter(Filter *filter);
    // Selects the table rows of the documents and scrolls to the first; false when the table
    // shows none of them.
    bool highlightAndScrollTo(const QList<Document::Pointer> &documents);

    virtual QRect defaultGeometry() const;
    virtual void setViewMode(ViewMode mode);

    // MainWindowLinks
    void importUrls(const QList<QUrl> &urls, const QString &referrer, bool open) override;
    void openViewerTab(const DocumentFile &file, const Document::Pointer &document) override;
    void showJoinQuilleryForm(const QString &referrer) override;
    void openWebImporterWebPageMenu() override;
    void showImportFileDialog(const QString &defaultFilter, const QString &referrer) override;
    void showPreferencesDialog(QuilleryLinkHandler::PreferencesTab tab) override;
    void signInAndRestart() override;
    void raiseWindow() override;
    bool confirmImportFromOutside(const QList<QUrl> &urls) override;
    bool confirmStyleInstall(const QUrl &styleUrl) override;

public Q_SLOTS:
    void show();
    // A link given as text: the command line, a second start, the local HTTP server.
    void handleLink(const QString &link);
    void saveSplitterStates();

    // The Delete key of the document lists and the delete commands.
    void removeCurrentDocuments(bool withShift, bool withControl);
    void moveCurrentDocumentsToTrash();
    void removeContextDocument();
    void emptyTrash();
    void removeCurrentDocumentsFromFolder();
    void restoreCurrentDocuments();
    void markContextDocumentsAsRead();
    void markContextDocumentsAsUnread();
    void markContextDocumentsAsFavourite();
    void markContextDocumentsAsNotFavourite();
    void markContextDocumentsAsNeedsReview();
    void markContextDocumentsAsNotNeedsReview();
    // Shows the context menu of the document list for a click at pos in its viewport.
    void documentContextMenuRequested(const QPoint &pos);
    void folderContextMenuRequested(const QPoint &pos);
    // Shows every local file of the selected documents in the desktop's file browser.
    void openContextFolder();

    // Synchronisation and the account.

    // Notices, the library message and the status line.

    // Imports and exports.

    // Word-processor plug-ins and citation styles.

    // Backups.

    // Web pages, quick start, recommendations and auxiliary dialogs.

    // Tabs.
    // After every tab change: the viewer mode on a viewer or web tab, else the library's mode.
    void setViewModeForTab(int index);
    // Before a tab goes: the details pane forgets it and its viewer saves.
    void aboutToCloseViewerTab(int index);

public:
    MainWindowTabViewController *tabViewController() const { return m_tabViewController; }
    PropertiesContextMapper *propertiesContextMapper() const { return m_propertiesContextMapper; }
    // A web page in a tab of its own, made current; the details pane shows nothing there. The
    // window owns the view. The index of the new tab.
    int addWebTab(const QString &title, QWidget *view);

Q_SIGNALS:
    // The account's library was read and joined the views.
    void libraryLoaded();
    // 400 ms after the first show: queued links have been released.
    void becameReady();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;

private Q_SLOTS:
    void ready();

private:
    void setupTopLevelLayout();
    void connectActions();
    void setupActionStates();
    void setupDocumentContextMenu();
    void setupFolderContextMenu();
    void documentContextMenuRequestedValidIndex(const QPoint &pos, QAbstractItemView *view);
    void documentContextMenuRequestedInvalidIndex(const QPoint &pos, QAbstractItemView *view);
    bool isTrashSelected() const;
    void updateActionStates();
    void setupMainTabBar();
    void setupPlatformStylingOnWidgets();
    void setupDataStore();
    void setupDocumentsModelView();
    void setupFoldersModelView();
    void openRemoteDataStore(const Account &account);
    void remoteDataStoreOpened(RemoteDataStore *store);
    void checkDataStoreLoaded(RemoteDataStore *store);
    QString unloadRemoteDataStore();
    void configure();
    void loadSettings();
    void saveWindowState();
    void onFilterSelected(const QItemSelection &selected);
    void selectAllDocuments();
    void updateViewStatus();
    bool ask(const Question &question);
    static QList<Document::Pointer> documentsOf(const QAbstractItemView *view);
    Filter *currentCollection() const;
    void setFieldOfSelectedDocuments(Document::Field field, bool value);

    const WidgetFactory *m_factory;
    ActionStateManager m_actionStates;
    QHash<ActionFactory::Action, QAction *> m_actions;
    std::unique_ptr<Ui_MainWindow> m_ui;
    QToolBar *m_toolBar = nullptr;
    QMenu *m_documentContextMenu = nullptr;
    QMenu *m_markAsMenu = nullptr;
    QMenu *m_emptyAreaMenu = nullptr;
    QMenu *m_folderContextMenu = nullptr;
    QAction *m_openFolderAction = nullptr;
    SearchField *m_searchField = nullptr;
    SearchField *m_centralSearchField = nullptr;
    MainWindowLinkHandler *m_linkHandler = nullptr;
    MainWindowController *m_controller = nullptr;
    QUndoStack *m_undoStack = nullptr;
    UnionDataStore *m_unionDataStore = nullptr;
    QPointer<RemoteDataStore> m_remoteDataStore;
    NoOpEventLog *m_noEventLog = nullptr;
    DocumentsModel *m_documentsModel = nullptr;
    FolderDocumentsFilter *m_documentsFilter = nullptr;
    FiltersModel *m_filtersModel = nullptr;
    FolderSortModel *m_folderSortModel = nullptr;
    FolderItemActionDelegate *m_folderItemDelegate = nullptr;
    std::unique_ptr<DocumentCopyMovePolicy> m_copyMovePolicy;
    ImportExportDialogProvider *m_importExportProvider = nullptr;
    std::unique_ptr<ServiceScheduler> m_serviceScheduler;
    std::unique_ptr<HttpServerController> m_httpServerController;
    QuestionHandler m_questionHandler;
    Account m_account;
    ViewMode m_viewMode = ViewMode(-1);
    bool m_shownOnce = false;
    bool m_firstShowPending = true;
    bool m_closing = false;
    bool m_ready = false;
    bool m_libraryLoaded = false;
    bool m_quitWhenLoaded = false;

    // Members of synchronisation and the account.

    // Members of notices and the status line.

    // Members of imports and exports.

    // Members of word-processor plug-ins and citation styles.

    // Members of backups.

    // Members of web pages and auxiliary dialogs.

    // Members of tabs.
    MainWindowTabViewController *m_tabViewController = nullptr;
    PropertiesContextMapper *m_propertiesContextMapper = nullptr;
    // Builds the details-pane mapper and hands it the library's selection.
    void setupPropertiesContextMapper();
};
