/*
 * Builds the main window's actions, widget tree and menus, then gives them their texts. Setup runs
 * in a fixed order: actions first because the menus take them, then the panes from the outside in,
 * then the menus, the texts and last the connection of slots by name. The objects are kept in
 * members of the form, which the text step reads again, so it can run only after setup. Ownership
 * lies with Qt's parent tree and not with the form. Small local helpers name objects and look up
 * translations under one shared context.
 */
#include "MainWindowForm.h"

#include <ui/dialogs/NotificationBar.h>
#include <ui/duplicates/DeduplicationView.h>
#include <ui/library/GroupSettingsWidget.h>
#include <ui/library/LabelWithPixmap.h>
#include <ui/dialogs/SplitterToggle.h>
#include <ui/dialogs/WidgetFilterQuickshare.h> // filters
#include <ui/library/FiltersView.h>
#include <ui/library/MainTabBar.h>
#include <ui/library/statusbar/StatusBar.h>

#include <QAbstractItemView>
#include <QAction>
#include <QCoreApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QSplitter>
#include <QStackedWidget>
#include <QStatusBar>
#include <QTabBar>
#include <QTreeView>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// Returns the same pointer with its own type, so that an object can be created, named and stored
// in one expression. The names are more than labels: the style sheets below select by them, and so
// do connectSlotsByName() and findChild(), so renaming an object can silently break a style or a
// connection.
template<typename T>
T *named(T *object, const QString &name)
{
    object->setObjectName(name);
    return object;
}

// The window becomes the parent and deletes the action with itself. Being its child does not place
// the action in a menu or make its shortcut work; that takes an addAction() on some widget.
QAction *action(QWidget *window, const QString &name)
{
    return named(new QAction(window), name);
}

// The context has to equal the one in the QT_TRANSLATE_NOOP entries below, since a translation is
// found by context and source text together. When no translation is found, the source text itself
// comes back.
QString text(const char *source)
{
    return QCoreApplication::translate("MainWindow", source);
}

} // namespace

// A second call would create a second set of objects and overwrite the pointers to the first, so a
// window is set up once. As the parameter is a plain QWidget, the central widget, menu bar and
// status bar become its children here and are not installed through any QMainWindow call.
void Ui_MainWindow::setupUi(QWidget *mainWindow)
{
    // A name the caller has already given stays; only an unnamed window receives this one.
    if (mainWindow->objectName().isEmpty())
        mainWindow->setObjectName(u"MainWindow"_s);
    mainWindow->resize(551, 524);

    // The table view starts as the checked choice and the citations view unchecked. No action
    // group ties the two together here, so checking one does not by itself uncheck the other.
    actionViewAsTable = action(mainWindow, u"actionViewAsTable"_s);
    actionViewAsTable->setCheckable(true);
    actionViewAsTable->setChecked(true);
    actionViewAsCitations = action(mainWindow, u"actionViewAsCitations"_s);
    actionViewAsCitations->setCheckable(true);
    actionSignOut = action(mainWindow, u"actionSignOut"_s);
    actionSignIn = action(mainWindow, u"actionSignIn"_s);
    actionQuit = action(mainWindow, u"actionQuit"_s);
    actionExport = action(mainWindow, u"actionExport"_s);
    actionManualMerge = action(mainWindow, u"actionManualMerge"_s);
    actionFolderMonitoring = action(mainWindow, u"actionFolderMonitoring"_s);
    // The role matters on macOS, where an action in the menu bar that carries it moves to the
    // application menu as the preferences entry. Qt wants it set before the action enters a menu
    // bar.
    actionFolderMonitoring->setMenuRole(QAction::PreferencesRole);
    actionCitation_1 = action(mainWindow, u"actionCitation_1"_s);
    actionCitation_Style = action(mainWindow, u"actionCitation_Style"_s);
    actionImportFile = action(mainWindow, u"actionImportFile"_s);
    actionImportFolder = action(mainWindow, u"actionImportFolder"_s);
    actionLogin = action(mainWindow, u"actionLogin"_s);
    actionCopy_formatted = action(mainWindow, u"actionCopy_formatted"_s);
    actionRemove_Document = action(mainWindow, u"actionRemove_Document"_s);
    actionOpen_Document_File = action(mainWindow, u"actionOpen_Document_File"_s);
    actionOpen_Containing_Folder_of_Document
        = action(mainWindow, u"actionOpen_Containing_Folder_of_Document"_s);
    actionShow_Text = action(mainWindow, u"actionShow_Text"_s);
    actionShow_Text->setCheckable(true);
    actionAdd_Group = action(mainWindow, u"actionAdd_Group"_s);
    actionOrganiser_Group = action(mainWindow, u"actionOrganiser_Group"_s);
    actionRemove_Group = action(mainWindow, u"actionRemove_Group"_s);
    // An ordinary action in spite of its name: setSeparator() is not called on it, and its text is
    // a row of dashes. The real dividing lines in the menus come from addSeparator().
    separatorActionSynchronize = action(mainWindow, u"separatorActionSynchronize"_s);
    actionCut = action(mainWindow, u"actionCut"_s);
    actionCopy = action(mainWindow, u"actionCopy"_s);
    actionCopyAs = action(mainWindow, u"actionCopyAs"_s);
    actionPaste = action(mainWindow, u"actionPaste"_s);
    actionOptions = action(mainWindow, u"actionOptions"_s);
    actionInvite = action(mainWindow, u"actionInvite"_s);
    actionInstallWebImporter = action(mainWindow, u"actionInstallWebImporter"_s);
    actionInstallWordPlugin = action(mainWindow, u"actionInstallWordPlugin"_s);
    actionUninstallWordPlugin = action(mainWindow, u"actionUninstallWordPlugin"_s);
    actionUpdateWordPlugin = action(mainWindow, u"actionUpdateWordPlugin"_s);
    actionManualEntry = action(mainWindow, u"actionManualEntry"_s);
    actionViewerExport = action(mainWindow, u"actionViewerExport"_s);
    actionCloseViewerTab = action(mainWindow, u"actionCloseViewerTab"_s);
    actionWatchFolder = action(mainWindow, u"actionWatchFolder"_s);
    actionRenameDocumentFiles = action(mainWindow, u"actionRenameDocumentFiles"_s);
    actionSupport = action(mainWindow, u"actionSupport"_s);
    showHidePane = action(mainWindow, u"showHidePane"_s);
    actionGoToPageNumber = action(mainWindow, u"actionGoToPageNumber"_s);
    actionGoDown = action(mainWindow, u"actionGoDown"_s);
    actionGoUp = action(mainWindow, u"actionGoUp"_s);
    actionGoToPrevPage = action(mainWindow, u"actionGoToPrevPage"_s);
    actionGoToNextPage = action(mainWindow, u"actionGoToNextPage"_s);
    actionGoToFirstPage = action(mainWindow, u"actionGoToFirstPage"_s);
    actionGoToLastPage = action(mainWindow, u"actionGoToLastPage"_s);
    actionSend_by_E_Mail = action(mainWindow, u"actionSend_by_E_Mail"_s);
    actionViewerPrint = action(mainWindow, u"actionViewerPrint"_s);
    actionDeduplication = action(mainWindow, u"actionDeduplication"_s);
    actionFindPaper = action(mainWindow, u"actionFindPaper"_s);
    actionToggleRecommendationsVisibility
        = action(mainWindow, u"actionToggleRecommendationsVisibility"_s);
    actionToggleRecommendationsVisibility->setCheckable(true);
    // The action is put in the View menu below, but a hidden action shows no entry there until it
    // is made visible again.
    actionToggleRecommendationsVisibility->setVisible(false);
    actionImportMenu = action(mainWindow, u"actionImportMenu"_s);
    actionEmptyTrash = action(mainWindow, u"actionEmptyTrash"_s);

    centralWidget = named(new QWidget(mainWindow), u"centralWidget"_s);
    // This column holds, from top to bottom, the window's notification bar, the tab bar, the stack
    // of pages and a thin spacer. The order of the addWidget() calls is the order on screen. Zero
    // margins let the panes reach the window's edges.
    verticalLayout_3 = named(new QVBoxLayout(centralWidget), u"verticalLayout_3"_s);
    verticalLayout_3->setContentsMargins(0, 0, 0, 0);
    notificationBar = named(new NotificationBar(centralWidget), u"notificationBar"_s);
    verticalLayout_3->addWidget(notificationBar);
    mainTabBar = named(new MainTabBar(centralWidget), u"mainTabBar"_s);
    verticalLayout_3->addWidget(mainTabBar);
    stackedWidget = named(new QStackedWidget(centralWidget), u"stackedWidget"_s);

    // Created without a parent, so nothing owns it until stackedWidget takes it as a page near the
    // end of the widget setup. The same holds for layoutWidget and libraryViewDocuments, each
    // adopted by its own stack; returning early in between would leak them.
    libraryTab = named(new QWidget(), u"libraryTab"_s);
    horizontalLayout = named(new QHBoxLayout(libraryTab), u"horizontalLayout"_s);
    horizontalLayout->setContentsMargins(0, 0, 0, 0);
    // A QSplitter takes in a child widget as soon as it is created with the splitter as parent.
    // The later addWidget() calls do not add it twice but move it to the end, so the order of
    // those calls fixes the indexes: here the sidebar is 0 and libraryTabStack is 1.
    leftPaneSplitter = named(new QSplitter(Qt::Horizontal, libraryTab), u"leftPaneSplitter"_s);
    verticalSplitter = named(new QSplitter(Qt::Vertical, leftPaneSplitter), u"verticalSplitter"_s);
    foldersView = named(new FiltersView(verticalSplitter), u"foldersView"_s);
    // With this policy the view shows no menu itself but emits customContextMenuRequested(), and
    // whoever connects to that signal builds the menu.
    foldersView->setContextMenuPolicy(Qt::CustomContextMenu);
    foldersView->setDragDropMode(QAbstractItemView::DragDrop);
    foldersView->setHeaderHidden(true);
    verticalSplitter->addWidget(foldersView);
    filterOrQuickshare
        = named(new WidgetFilterQuickshare(verticalSplitter), u"filterOrQuickshare"_s);
    verticalSplitter->addWidget(filterOrQuickshare);
    leftPaneSplitter->addWidget(verticalSplitter);

    // Its page 0 is layoutWidget, which is added only after its header and splitter have been
    // filled in.
    libraryTabStack = named(new QStackedWidget(leftPaneSplitter), u"libraryTabStack"_s);
    layoutWidget = named(new QWidget(), u"layoutWidget"_s);
    leftPaneSplitterLayout = named(new QVBoxLayout(layoutWidget), u"leftPaneSplitterLayout"_s);
    leftPaneSplitterLayout->setSpacing(0);
    headerWidget = named(new GroupSettingsWidget(layoutWidget), u"headerWidget"_s);
    leftPaneSplitterLayout->addWidget(headerWidget);
    // Splits the library page into the document column at index 0 and the details pane at index 1.
    // Code that addresses the panes by index depends on the document column being created and
    // added first.
    rightPaneSplitter
        = named(new SplitterToggle(Qt::Horizontal, layoutWidget), u"rightPaneSplitter"_s);

    layoutWidget1 = named(new QWidget(rightPaneSplitter), u"layoutWidget1"_s);
    centralPaneVerticalLayout
        = named(new QVBoxLayout(layoutWidget1), u"centralPaneVerticalLayout"_s);
    centralPaneVerticalLayout->setSpacing(0);
    centralPaneVerticalLayout->setContentsMargins(0, 0, 0, 0);
    filterViewsBar = named(new QTabBar(layoutWidget1), u"filterViewsBar"_s);
    // Sets QTabBar's own property, so tabs keep their natural width instead of stretching over the
    // whole bar. A misspelt name would give no error: setProperty() would just store a new dynamic
    // property, and the tabs would go on stretching.
    filterViewsBar->setProperty("expanding", false);
    centralPaneVerticalLayout->addWidget(filterViewsBar);
    libraryViewStack = named(new QStackedWidget(layoutWidget1), u"libraryViewStack"_s);
    libraryViewDocuments = named(new QWidget(), u"libraryViewDocuments"_s);
    // The search frame, the table, the duplicates view and the two messages share one column and
    // not a stack. A hidden widget takes no room in a layout, so showing and hiding them decides
    // what fills the page; nothing in this setup hides any of them.
    libraryViewDocumentsLayout
        = named(new QVBoxLayout(libraryViewDocuments), u"libraryViewDocumentsLayout"_s);
    libraryViewDocumentsLayout->setSpacing(0);
    libraryViewDocumentsLayout->setContentsMargins(0, 0, 0, 0);

    topMiddleFrame = named(new QFrame(libraryViewDocuments), u"topMiddleFrame"_s);
    topMiddleFrame->setFrameShape(QFrame::StyledPanel);
    // The rules match by object name, so frames nested inside do not take on these borders. The
    // bracketed ones also need a dynamic property "os" on the frame. With "windows", a line is
    // drawn on four sides and then removed at the bottom and top, which leaves the left and right
    // ones; with "mac" only the top line remains; otherwise there is none. A property changed
    // after the frame has been styled needs the style applied again to show.
    topMiddleFrame->setStyleSheet(
        u"QFrame#topMiddleFrame { border: none; }\n"
        "QFrame#topMiddleFrame[os=\"windows\"] { border: 1px solid #787878; border-bottom: none; "
        "border-top: none; }\n"
        "QFrame#topMiddleFrame[os=\"mac\"] { border: none; border-top: 1px solid #B1B1B1; }"_s);
    topMiddleFrameLayout = named(new QVBoxLayout(topMiddleFrame), u"topMiddleFrameLayout"_s);
    topMiddleFrameLayout->setSpacing(0);
    topMiddleFrameLayout->setContentsMargins(0, 0, 0, 0);
    centralSearchFieldFrame = named(new QFrame(topMiddleFrame), u"centralSearchFieldFrame"_s);
    // Minimum makes the size hint the lower bound and claims no spare space, which leaves the
    // height to the expanding widgets below.
    centralSearchFieldFrame->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Minimum);
    // The padding is 5 pixels above and below and 10 at the sides. The "windows" rule does not
    // mention padding, so that value still applies there, and only the top line and the background
    // are added.
    centralSearchFieldFrame->setStyleSheet(
        u"QFrame#centralSearchFieldFrame { padding: 5px 10px 5px 10px; border: none; }\n"
        "QFrame#centralSearchFieldFrame[os=\"windows\"] { border-top: 1px solid #787878; "
        "background-color: #EDEDED; }"_s);
    topMiddleFrameLayout->addWidget(centralSearchFieldFrame);
    // This second bar sits inside the library page, above the documents, and goes out of sight
    // with that page; notificationBar stands above the tabs and stays in place whichever page is
    // shown.
    libraryNotificationBar
        = named(new NotificationBar(topMiddleFrame), u"libraryNotificationBar"_s);
    topMiddleFrameLayout->addWidget(libraryNotificationBar);
    libraryViewDocumentsLayout->addWidget(topMiddleFrame);

    documentsView = named(new DocumentsView(libraryViewDocuments), u"documentsView"_s);
    QSizePolicy expanding(QSizePolicy::Expanding, QSizePolicy::Expanding);
    expanding.setHorizontalStretch(1);
    documentsView->setSizePolicy(expanding);
    documentsView->setContextMenuPolicy(Qt::CustomContextMenu);
    documentsView->setDragEnabled(true);
    // The mode sets both dragging and accepting drops, so it overrides the setDragEnabled() call
    // before it. To switch dragging off, change the mode or make the call after this line.
    documentsView->setDragDropMode(QAbstractItemView::DragDrop);
    documentsView->setAlternatingRowColors(true);
    // Several rows can be picked with Ctrl and Shift, and together with SelectRows a click on any
    // cell selects the whole row, so a selection stands for documents and not single cells.
    documentsView->setSelectionMode(QAbstractItemView::ExtendedSelection);
    documentsView->setSelectionBehavior(QAbstractItemView::SelectRows);
    documentsView->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    documentsView->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    libraryViewDocumentsLayout->addWidget(documentsView);
    deduplicationView = named(new DeduplicationView(libraryViewDocuments), u"deduplicationView"_s);
    deduplicationView->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    libraryViewDocumentsLayout->addWidget(deduplicationView);
    noDocsLabel = named(new QLabel(libraryViewDocuments), u"noDocsLabel"_s);
    // The expanding height lets the label fill the free space when the views beside it are hidden,
    // so that the centred text stands in the middle of the page and not at its top.
    noDocsLabel->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
    // A copy of the label's font is changed and set again, which keeps the family and style and
    // replaces only the size.
    QFont font = noDocsLabel->font();
    font.setPointSize(16);
    noDocsLabel->setFont(font);
    noDocsLabel->setProperty("margin", 35);
    noDocsLabel->setAlignment(Qt::AlignCenter);
    libraryViewDocumentsLayout->addWidget(noDocsLabel);
    libraryMessage = named(new LabelWithPixmap(libraryViewDocuments), u"libraryMessage"_s);
    libraryViewDocumentsLayout->addWidget(libraryMessage);
    libraryViewStack->addWidget(libraryViewDocuments);
    centralPaneVerticalLayout->addWidget(libraryViewStack);
    rightPaneSplitter->addWidget(layoutWidget1);

    detailsNotesPane = named(new DetailsNotesPane(rightPaneSplitter), u"detailsNotesPane"_s);
    rightPaneSplitter->addWidget(detailsNotesPane);
    // The finished parts are now hung into their containers from the inside out. After
    // stackedWidget has taken libraryTab, the whole tree has an owner and goes with the window.
    leftPaneSplitterLayout->addWidget(rightPaneSplitter);
    libraryTabStack->addWidget(layoutWidget);
    leftPaneSplitter->addWidget(libraryTabStack);
    horizontalLayout->addWidget(leftPaneSplitter);
    stackedWidget->addWidget(libraryTab);
    verticalLayout_3->addWidget(stackedWidget);
    // Keeps a strip exactly 4 pixels high under the pages, as the vertical policy is Fixed. A
    // spacer is not a QObject and has no name or parent; the layout owns and deletes it, so the
    // member must not be used after the layout is gone.
    bottomSpacer = new QSpacerItem(20, 4, QSizePolicy::Minimum, QSizePolicy::Fixed);
    verticalLayout_3->addItem(bottomSpacer);

    menubar = named(new QMenuBar(mainWindow), u"menubar"_s);
    menubar->setGeometry(QRect(0, 0, 878, 21));
    menuFile = named(new QMenu(menubar), u"menuFile"_s);
    // The locale governs how the widget formats values such as numbers and dates. It does not
    // choose the language of the menu, which follows the installed translators.
    menuFile->setLocale(QLocale(QLocale::English, QLocale::UnitedStates));
    menuEdit = named(new QMenu(menubar), u"menuEdit"_s);
    menuView = named(new QMenu(menubar), u"menuView"_s);
    // This submenu and the next are children of the View menu and have no entries yet; only their
    // titles are set in this form.
    menuCitationStyle = named(new QMenu(menuView), u"menuCitationStyle"_s);
    menuToolbar = named(new QMenu(menuView), u"menuToolbar"_s);
    menuGo = named(new QMenu(menubar), u"menuGo"_s);
    menuSettings = named(new QMenu(menubar), u"menuSettings"_s);
    helpMenu = named(new QMenu(menubar), u"helpMenu"_s);
    statusBar = named(new StatusBar(mainWindow), u"statusBar"_s);

    // Being a child of the menu bar does not make a menu appear in it. Its menuAction() has to be
    // added, and the order in this list is the order from left to right.
    for (QMenu *menu : { menuFile, menuEdit, menuView, menuGo, menuSettings, helpMenu })
        menubar->addAction(menu->menuAction());
    // A menu refers to its actions without owning them, so one action can also sit in a toolbar or
    // context menu and keeps a single text, state and shortcut everywhere.
    menuFile->addActions({ actionImportFile, actionImportFolder, actionWatchFolder,
        actionManualEntry, actionEmptyTrash });
    menuFile->addSeparator();
    menuFile->addActions({ actionImportMenu, actionExport, actionSend_by_E_Mail, actionManualMerge });
    menuFile->addSeparator();
    menuFile->addActions({ actionCloseViewerTab, actionViewerExport, actionViewerPrint });
    menuFile->addSeparator();
    menuFile->addActions({ actionRenameDocumentFiles, actionSignOut, actionSignIn, actionQuit });
    menuEdit->addActions({ actionCut, actionCopy, actionCopyAs, actionPaste });
    menuView->addActions({ actionViewAsTable, actionViewAsCitations });
    menuView->addSeparator();
    menuView->addAction(menuCitationStyle->menuAction());
    menuView->addSeparator();
    menuView->addAction(menuToolbar->menuAction());
    menuView->addActions({ showHidePane, actionToggleRecommendationsVisibility });
    menuGo->addAction(actionGoToPageNumber);
    menuGo->addSeparator();
    menuGo->addActions({ actionGoUp, actionGoDown, actionGoToNextPage, actionGoToPrevPage });
    menuGo->addSeparator();
    menuGo->addActions({ actionGoToFirstPage, actionGoToLastPage });
    menuSettings->addAction(actionInvite);
    menuSettings->addSeparator();
    menuSettings->addActions({ actionInstallWebImporter, actionInstallWordPlugin,
        actionUninstallWordPlugin, actionUpdateWordPlugin, actionDeduplication, actionFindPaper });
    menuSettings->addSeparator();
    menuSettings->addAction(actionOptions);

    retranslateUi(mainWindow);
    // Connects slots of the window named on_<object>_<signal>; a slot on_actionQuit_triggered, for
    // example, would be joined to actionQuit. It searches the window's children by name, so it
    // must come after they are created, named and given their place in the tree. Coming after the
    // texts, it also keeps such slots from hearing the change signals those cause.
    QMetaObject::connectSlotsByName(mainWindow);
}

// Sets only texts, shortcuts, tool tips and titles, so it can run again after a change of language
// without rebuilding anything. A repeated call also puts back the texts listed here over any that
// were changed in the meantime.
void Ui_MainWindow::retranslateUi(QWidget *mainWindow)
{
    mainWindow->setWindowTitle(text("Quillery Desktop"));
    // The macro leaves each literal as it is and merely marks it for the translation tools; the
    // lookup happens in the loop below. The table is local and not static because it holds the
    // current member pointers, which are filled in by setupUi(). A new action needs a row here, or
    // it stays without a text.
    const struct
    {
        QAction *action;
        const char *text;
    } texts[] = {
        { actionViewAsTable, QT_TRANSLATE_NOOP("MainWindow", "Library as Table") },
        { actionViewAsCitations, QT_TRANSLATE_NOOP("MainWindow", "Library as Citations") },
        { actionSignOut, QT_TRANSLATE_NOOP("MainWindow", "Sign Out") },
        { actionSignIn, QT_TRANSLATE_NOOP("MainWindow", "Sign In...") },
        { actionQuit, QT_TRANSLATE_NOOP("MainWindow", "Quit") },
        { actionExport, QT_TRANSLATE_NOOP("MainWindow", "Export...") },
        { actionManualMerge, QT_TRANSLATE_NOOP("MainWindow", "Merge Documents") },
        { actionFolderMonitoring, QT_TRANSLATE_NOOP("MainWindow", "Automatic Import Folders") },
        { actionCitation_1, QT_TRANSLATE_NOOP("MainWindow", "citation 1") },
        { actionCitation_Style, QT_TRANSLATE_NOOP("MainWindow", "Citation Style") },
        { actionImportFile, QT_TRANSLATE_NOOP("MainWindow", "Add Files...") },
        { actionImportFolder, QT_TRANSLATE_NOOP("MainWindow", "Add Folder...") },
        { actionLogin, QT_TRANSLATE_NOOP("MainWindow", "Account Details") },
        { actionCopy_formatted, QT_TRANSLATE_NOOP("MainWindow", "Copy Formatted Document") },
        { actionRemove_Document, QT_TRANSLATE_NOOP("MainWindow", "Remove Document") },
        { actionOpen_Document_File, QT_TRANSLATE_NOOP("MainWindow", "Open Document File") },
        { actionOpen_Containing_Folder_of_Document,
            QT_TRANSLATE_NOOP("MainWindow", "Open Containing Folder of Document") },
        { actionShow_Text, QT_TRANSLATE_NOOP("MainWindow", "Show Text") },
        { actionAdd_Group, QT_TRANSLATE_NOOP("MainWindow", "Add Group...") },
        { actionOrganiser_Group, QT_TRANSLATE_NOOP("MainWindow", "Organizer Group") },
        { actionRemove_Group, QT_TRANSLATE_NOOP("MainWindow", "Remove Group") },
        { separatorActionSynchronize, QT_TRANSLATE_NOOP("MainWindow", "-----------") },
        { actionCut, QT_TRANSLATE_NOOP("MainWindow", "Cut") },
        { actionCopy, QT_TRANSLATE_NOOP("MainWindow", "Copy") },
        { actionCopyAs, QT_TRANSLATE_NOOP("MainWindow", "Copy As") },
        { actionPaste, QT_TRANSLATE_NOOP("MainWindow", "Paste") },
        { actionOptions, QT_TRANSLATE_NOOP("MainWindow", "Options") },
        { actionInvite, QT_TRANSLATE_NOOP("MainWindow", "Invite Colleagues...") },
        { actionInstallWebImporter, QT_TRANSLATE_NOOP("MainWindow", "Install Web Importer") },
        { actionInstallWordPlugin, QT_TRANSLATE_NOOP("MainWindow", "Install MS Word Plugin") },
        { actionUninstallWordPlugin, QT_TRANSLATE_NOOP("MainWindow", "Uninstall MS Word Plugin") },
        { actionUpdateWordPlugin, QT_TRANSLATE_NOOP("MainWindow", "Update MS Word Plugin") },
        { actionManualEntry, QT_TRANSLATE_NOOP("MainWindow", "Add Entry Manually...") },
        { actionViewerExport, QT_TRANSLATE_NOOP("MainWindow", "Export PDF with Annotations...") },
        { actionCloseViewerTab, QT_TRANSLATE_NOOP("MainWindow", "Close Tab") },
        { actionWatchFolder, QT_TRANSLATE_NOOP("MainWindow", "Watch Folder...") },
        { actionRenameDocumentFiles, QT_TRANSLATE_NOOP("MainWindow", "Rename Document Files...") },
        { actionSupport, QT_TRANSLATE_NOOP("MainWindow", "Support") },
        { showHidePane, QT_TRANSLATE_NOOP("MainWindow", "Hide|Show Document Details") },
        { actionGoToPageNumber, QT_TRANSLATE_NOOP("MainWindow", "Page Number...") },
        { actionGoDown, QT_TRANSLATE_NOOP("MainWindow", "Down") },
        { actionGoUp, QT_TRANSLATE_NOOP("MainWindow", "Up") },
        { actionGoToPrevPage, QT_TRANSLATE_NOOP("MainWindow", "Previous Page") },
        { actionGoToNextPage, QT_TRANSLATE_NOOP("MainWindow", "Next Page") },
        { actionGoToFirstPage, QT_TRANSLATE_NOOP("MainWindow", "First Page") },
        { actionGoToLastPage, QT_TRANSLATE_NOOP("MainWindow", "Last Page") },
        { actionSend_by_E_Mail, QT_TRANSLATE_NOOP("MainWindow", "Send by E-mail...") },
        { actionViewerPrint, QT_TRANSLATE_NOOP("MainWindow", "Print PDF with Annotations...") },
        { actionDeduplication, QT_TRANSLATE_NOOP("MainWindow", "Check for Duplicates") },
        { actionFindPaper, QT_TRANSLATE_NOOP("MainWindow", "Find Full Text") },
        { actionToggleRecommendationsVisibility, QT_TRANSLATE_NOOP("MainWindow", "Quillery Suggest") },
        { actionImportMenu, QT_TRANSLATE_NOOP("MainWindow", "Import...") },
        { actionEmptyTrash, QT_TRANSLATE_NOOP("MainWindow", "Empty Trash") },
    };
    for (const auto &entry : texts)
        entry.action->setText(text(entry.text));
    // The key sequences pass through the translation too, so a language may choose other keys. On
    // macOS Qt reads Ctrl as the Command key.
    actionQuit->setShortcut(QKeySequence(text("Ctrl+Q")));
    actionExport->setShortcut(QKeySequence(text("Ctrl+E")));
    actionImportFile->setShortcut(QKeySequence(text("Ctrl+O")));
    actionImportFolder->setShortcut(QKeySequence(text("Ctrl+Shift+O")));
    actionCut->setShortcut(QKeySequence(text("Ctrl+X")));
    actionCopy->setShortcut(QKeySequence(text("Ctrl+C")));
    actionPaste->setShortcut(QKeySequence(text("Ctrl+V")));
    actionGoToPageNumber->setShortcut(QKeySequence(text("Ctrl+G")));
    actionFindPaper->setShortcut(QKeySequence(text("F4")));
    // An action without a tool tip of its own falls back on its text, so only those that should
    // say something else are set.
    actionOptions->setToolTip(text("Show the preferences dialog"));
    actionInstallWebImporter->setToolTip(text(
        "Install a bookmark in your web browser for easy import of articles from websites"));
    actionImportMenu->setToolTip(text("Import"));
    actionEmptyTrash->setToolTip(text("Empty Trash"));

    // The ampersand marks the letter that opens the menu together with Alt, as in Alt+F for File.
    // "Go" has none, and menuSettings is the menu users see as Tools.
    menuFile->setTitle(text("&File"));
    menuEdit->setTitle(text("&Edit"));
    menuView->setTitle(text("&View"));
    menuCitationStyle->setTitle(text("Citation Style"));
    menuToolbar->setTitle(text("Toolbar Layout"));
    menuGo->setTitle(text("Go"));
    menuSettings->setTitle(text("&Tools"));
    helpMenu->setTitle(text("&Help"));
    // Writes QLabel's text property, with the same effect as setText().
    noDocsLabel->setProperty("text", text("No docs."));
}
