/*
 * Gathers the pointers to the main window's widgets, layouts, menus and actions in one plain
 * struct, which the window's code reaches through m_ui. Each pointer starts as null and, by Qt's
 * form convention, is filled by one setupUi call, after which retranslateUi can set the texts
 * again. The struct has no destructor, so destroying it deletes none of the objects it points to.
 */
#pragma once

// Complete, so that the views convert to their Qt bases where the form is used.
#include <ui/details/DetailsNotesPane.h>
#include <ui/library/DocumentsView.h>

#include <QtGlobal>

// A forward declaration is enough to store a pointer. Code that passes one as its Qt base needs
// the full header, as MainWindowImport.cpp does for FiltersView before handing foldersView over as
// a QAbstractItemView.
class FiltersView;
class LabelWithPixmap;
class NotificationBar;
class GroupSettingsWidget;
class MainTabBar;
class QAction;
class QFrame;
class QHBoxLayout;
class QLabel;
class QMenu;
class QMenuBar;
class QSpacerItem;
class QSplitter;
class QStackedWidget;
class QStatusBar;
class QTabBar;
class DeduplicationView;
class QTreeView;
class QVBoxLayout;
class QWidget;
class SplitterToggle;
class WidgetFilterQuickshare; // filters

// The main window's widget tree, one member per named object (the member name is the object
// name). The views that later parts of the window provide stand here as their plain Qt bases.
struct Ui_MainWindow
{
    // Style sheets and findChild look objects up by name as a string, so the compiler does not
    // catch a member renamed without its object name.
    QWidget *centralWidget = nullptr;
    QVBoxLayout *verticalLayout_3 = nullptr;
    NotificationBar *notificationBar = nullptr;
    MainTabBar *mainTabBar = nullptr;
    // A stacked widget hides the pages that are not current but keeps them alive, so pointers to
    // widgets on them stay usable.
    QStackedWidget *stackedWidget = nullptr;
    QWidget *libraryTab = nullptr;
    QHBoxLayout *horizontalLayout = nullptr;
    QSplitter *leftPaneSplitter = nullptr;
    QSplitter *verticalSplitter = nullptr;
    // connectImportDrops puts an event filter on this view's viewport. Files dropped on an entry
    // select it before the import starts; those dropped below the entries go to the current one.
    FiltersView *foldersView = nullptr;
    WidgetFilterQuickshare *filterOrQuickshare = nullptr;
    QStackedWidget *libraryTabStack = nullptr;
    QWidget *layoutWidget = nullptr;
    QVBoxLayout *leftPaneSplitterLayout = nullptr;
    GroupSettingsWidget *headerWidget = nullptr;
    SplitterToggle *rightPaneSplitter = nullptr;
    QWidget *layoutWidget1 = nullptr;
    QVBoxLayout *centralPaneVerticalLayout = nullptr;
    QTabBar *filterViewsBar = nullptr;
    QStackedWidget *libraryViewStack = nullptr;
    QWidget *libraryViewDocuments = nullptr;
    QVBoxLayout *libraryViewDocumentsLayout = nullptr;
    QFrame *topMiddleFrame = nullptr;
    QVBoxLayout *topMiddleFrameLayout = nullptr;
    QFrame *centralSearchFieldFrame = nullptr;
    NotificationBar *libraryNotificationBar = nullptr;
    DocumentsView *documentsView = nullptr;
    DeduplicationView *deduplicationView = nullptr;
    QLabel *noDocsLabel = nullptr;
    LabelWithPixmap *libraryMessage = nullptr;
    DetailsNotesPane *detailsNotesPane = nullptr;
    // A spacer is a layout item, not a QObject: it has no object name or parent, and the layout it
    // is added to deletes it.
    QSpacerItem *bottomSpacer = nullptr;
    QMenuBar *menubar = nullptr;
    QStatusBar *statusBar = nullptr;

    QMenu *menuFile = nullptr;
    QMenu *menuEdit = nullptr;
    QMenu *menuView = nullptr;
    QMenu *menuCitationStyle = nullptr;
    QMenu *menuToolbar = nullptr;
    QMenu *menuGo = nullptr;
    QMenu *menuSettings = nullptr;
    QMenu *helpMenu = nullptr;

    // One QAction can stand in several menus and toolbars, so disabling or renaming it shows in
    // all of them.
    QAction *actionViewAsTable = nullptr;
    QAction *actionViewAsCitations = nullptr;
    QAction *actionSignOut = nullptr;
    QAction *actionSignIn = nullptr;
    QAction *actionQuit = nullptr;
    QAction *actionExport = nullptr;
    QAction *actionManualMerge = nullptr;
    QAction *actionFolderMonitoring = nullptr;
    QAction *actionCitation_1 = nullptr;
    QAction *actionCitation_Style = nullptr;
    QAction *actionImportFile = nullptr;
    QAction *actionImportFolder = nullptr;
    QAction *actionLogin = nullptr;
    QAction *actionCopy_formatted = nullptr;
    QAction *actionRemove_Document = nullptr;
    QAction *actionOpen_Document_File = nullptr;
    QAction *actionOpen_Containing_Folder_of_Document = nullptr;
    QAction *actionShow_Text = nullptr;
    QAction *actionAdd_Group = nullptr;
    QAction *actionOrganiser_Group = nullptr;
    QAction *actionRemove_Group = nullptr;
    QAction *separatorActionSynchronize = nullptr;
    QAction *actionCut = nullptr;
    QAction *actionCopy = nullptr;
    QAction *actionCopyAs = nullptr;
    QAction *actionPaste = nullptr;
    QAction *actionOptions = nullptr;
    QAction *actionInvite = nullptr;
    QAction *actionInstallWebImporter = nullptr;
    QAction *actionInstallWordPlugin = nullptr;
    QAction *actionUninstallWordPlugin = nullptr;
    QAction *actionUpdateWordPlugin = nullptr;
    QAction *actionManualEntry = nullptr;
    QAction *actionViewerExport = nullptr;
    QAction *actionCloseViewerTab = nullptr;
    QAction *actionWatchFolder = nullptr;
    QAction *actionRenameDocumentFiles = nullptr;
    QAction *actionSupport = nullptr;
    QAction *showHidePane = nullptr;
    QAction *actionGoToPageNumber = nullptr;
    QAction *actionGoDown = nullptr;
    QAction *actionGoUp = nullptr;
    QAction *actionGoToPrevPage = nullptr;
    QAction *actionGoToNextPage = nullptr;
    QAction *actionGoToFirstPage = nullptr;
    QAction *actionGoToLastPage = nullptr;
    QAction *actionSend_by_E_Mail = nullptr;
    QAction *actionViewerPrint = nullptr;
    QAction *actionDeduplication = nullptr;
    QAction *actionFindPaper = nullptr;
    QAction *actionToggleRecommendationsVisibility = nullptr;
    // setupImportFileMenu attaches the menu at once but adds its entries only when an import
    // manager exists, so it can be empty until then.
    QAction *actionImportMenu = nullptr;
    QAction *actionEmptyTrash = nullptr;

    // Must run before connectImportDrops and setupImportFileMenu, which use foldersView and
    // actionImportMenu without a null check.
    void setupUi(QWidget *mainWindow);
    // The import menu's format entries have no member here; their text is set once, when they are
    // made.
    void retranslateUi(QWidget *mainWindow);
};
