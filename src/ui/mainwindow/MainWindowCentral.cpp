// The central area of the library tab: the views of the selected entry, the header above the
// document list and the library tab's page stack.

#include "MainWindow.h"

#include "MainWindowForm.h"
#include "MainWindowLinkHandler.h"
#include "WebBrowserController.h"

#include <data/models/FiltersModel.h>
#include <data/records/Filter.h>
#include <data/sidebar/LibraryGroup.h>
#include <data/sidebar/NoOpFilter.h>
#include <sync/RemoteDataStore.h>
#include <ui/dialogs/DetailViewsPane.h>
#include <ui/dialogs/NotificationBar.h>
#include <ui/library/FilterViewsController.h>
#include <ui/library/FiltersView.h>
#include <ui/library/FolderPresenter.h>
#include <ui/library/GroupSettingsWidget.h>
#include <ui/library/ImportDropHandler.h>
#include <ui/library/LibraryTabStackController.h>

#include <QStackedWidget>
#include <QTabBar>
#include <QTableView>
#include <QTreeView>

void MainWindow::setupCentralViews()
{
    // Comes first because the folder presenter is given this controller at the end of the method.
    // The cast passes null if the details pane is not a DetailViewsPane.
    m_filterViewsController = new FilterViewsController(m_ui->filterViewsBar,
        m_ui->libraryViewStack, m_ui->libraryViewDocuments,
        dynamic_cast<DetailViewsPane *>(m_ui->detailsNotesPane), m_account, this);
    m_filterViewsController->setDataStore(m_remoteDataStore.data());
    m_filterViewsController->setLinkHandler(m_linkHandler);
    m_filterViewsController->setDropHandler(m_importDropHandler);
    connect(m_filterViewsController, &FilterViewsController::closeQuickstart, this,
        &MainWindow::hideQuickstart);
    // Internal browser: the library's pages may ask for it.
    const auto openInBrowser = [this](const QUrl &url) {
        // The member is looked up at each request, so the browser controller may be created after
        // this setup. Until then a request for the internal browser does nothing.
        if (m_webBrowserController)
            m_webBrowserController->openLinkInWebBrowser(url);
    };
    connect(m_filterViewsController, &ViewsControllerBase::openLinkInInternalBrowser, this,
        openInBrowser);

    m_libraryTabStackController = new LibraryTabStackController(
        m_ui->libraryTabStack, m_ui->foldersView, m_ui->layoutWidget, this);

    GroupSettingsWidget *header = m_ui->headerWidget;
    // Shown once an entry is selected.
    header->hide();
    header->setAccount(m_account);
    header->setRemoteDataStore(m_remoteDataStore.data());
    header->setDocumentsView(m_ui->documentsView);
    connect(header, &GroupSettingsWidget::selectFilter, this,
        [this](Filter *filter) { selectFilter(filter); });
    connect(header, &GroupSettingsWidget::openLinkInInternalBrowser, this, openInBrowser);
    connect(header, &GroupSettingsWidget::settingsVisibilityChanged, this,
        &MainWindow::headerWidgetVisibilityChanged);
    // The folder presenter is optional. Without one, neither the link to the views controller nor
    // the header's reference to it is set.
    if (m_folderPresenter) {
        m_folderPresenter->setViewsController(m_filterViewsController);
        header->setFolderPresenter(m_folderPresenter);
    }
}

// While the group settings are open the notification bar is rolled up and the search is off;
// closing them restores both. For example, a notice on show when the settings open sets the flag
// to true and is rolled up, and on closing it slides down again. If none was showing, the flag is
// false and the bar stays rolled up.
void MainWindow::headerWidgetVisibilityChanged(bool visible)
{
    NotificationBar *notice = m_ui->libraryNotificationBar;
    if (visible) {
        // Has to be read before the roll-up on the next line, which changes what the bar shows.
        m_libraryNoticeShownBeforeSettings = notice->contentsVisible();
        notice->rollUp();
    } else if (m_libraryNoticeShownBeforeSettings) {
        notice->slideDown();
    } else {
        notice->rollUp();
    }
    // The argument is inverted: settings visible means search and filter disabled.
    enableSearchAndFilter(!visible);
}
