/*
 * Ties the window to its tabs: it creates the tab controller and the properties mapper and answers
 * their signals. A finished tab change arrives in setViewModeForTab, which picks the window's mode
 * and then brings the search field, find commands, pane action and status bar into line with the
 * tab. A closing tab arrives in aboutToCloseViewerTab while its page still exists. The mapper is
 * built on the controller, so setupMainTabBar has to run before setupPropertiesContextMapper, and
 * both before a tab opens or closes.
 */
#include "MainWindow.h"

#include "MainWindowForm.h"
#include "MainWindowTabViewController.h"

#include <pdfViewer/widgets/PdfViewer.h>
#include <pdfViewer/widgets/PdfViewerEventUtils.h>
#include <pdfViewer/widgets/PdfWidgetImpl.h>
#include <ui/dialogs/PropertiesContextMapper.h>
#include <ui/dialogs/SplitterToggle.h>
#include <ui/library/statusbar/StatusBarController.h>
#include <ui/library/FolderPresenter.h>
#include <ui/library/MainTabBar.h>

#include <data/models/SearchFilter.h>
#include <shared/widgets/SearchField.h>

#include <data/store/EventUtils.h>
#include <data/store/UnionDataStore.h>

#include <shared/Platform.h>

#include <QAction>
#include <QItemSelectionModel>
#include <QScopeGuard>
#include <QStackedWidget>
#include <QStatusBar>
#include <QTableView>

using namespace Qt::StringLiterals;

// The search field must have been created by now: the controller receives the pointer as it stands
// and would go on without one.
void MainWindow::setupMainTabBar()
{
    m_tabViewController = new MainWindowTabViewController(m_ui->mainTabBar, m_ui->stackedWidget,
        m_ui->detailsNotesPane, m_ui->rightPaneSplitter, m_searchField, this);
    connect(m_tabViewController, &MainWindowTabViewController::aboutToRemoveTab, this,
        &MainWindow::aboutToCloseViewerTab);
    connect(m_tabViewController, &MainWindowTabViewController::currentTabChanged, this,
        &MainWindow::setViewModeForTab);
    connect(m_tabViewController, &MainWindowTabViewController::requestForOpeningTabSignal, this,
        qOverload<const DocumentFile &, const Document::Pointer &>(&MainWindow::openViewerTab));
    // The overload without arguments is chosen on purpose. The signal carries a bool, which would
    // convert to a tab index, false becoming 0, the library.
    connect(m_ui->actionCloseViewerTab, &QAction::triggered, m_tabViewController,
        qOverload<>(&MainWindowTabViewController::closeViewerTab));
    m_ui->rightPaneSplitter->setPanes(m_ui->layoutWidget1, m_ui->detailsNotesPane);
    if (Platform::stylingOperatingSystem() == Platform::Mac) {
        m_ui->filterViewsBar->setShape(QTabBar::TriangularNorth);
        m_ui->filterViewsBar->setAttribute(Qt::WA_Hover);
        m_ui->filterViewsBar->setDocumentMode(true);
    }
    m_ui->filterViewsBar->hide();
}

void MainWindow::setupPropertiesContextMapper()
{
    m_propertiesContextMapper = new PropertiesContextMapper(m_tabViewController,
        m_ui->detailsNotesPane, statusBar(), m_unionDataStore, m_undoStack, this);
    m_propertiesContextMapper->setDocumentWriter(m_documentWriter);
    connect(m_ui->mainTabBar, &QTabBar::currentChanged, m_propertiesContextMapper,
        &PropertiesContextMapper::setCurrentTabIndex);
    connect(m_tabViewController, &MainWindowTabViewController::tabStatusMessageChanged,
        m_propertiesContextMapper, &PropertiesContextMapper::setStatusMessage);
    // The library tab has an entry without a document. Its index is set by hand because the
    // connection above reports only later changes.
    m_propertiesContextMapper->setDocument(0, Document::Pointer());
    m_propertiesContextMapper->setCurrentTabIndex(0);
}

void MainWindow::setViewModeForTab(int index)
{
    // Whichever way it returns, the find commands and the status bar follow the tab last.
    const auto splitterUpdate = qScopeGuard([this, index] {
        showSearchOfTab(index);
        updateFindActions();
        updateShowHidePane();
        if (m_statusBarController)
            m_statusBarController->setPdfSplitter(
                index != 0 ? m_tabViewController->currentSplitter() : nullptr);
    });
    // Web tabs take this branch too and get ViewerMode; the event is recorded only for a viewer
    // that has a document.
    if (index != 0) {
        if (const PdfViewer *viewer = m_tabViewController->viewerTab(index);
            viewer && viewer->document())
            PdfViewerEventUtils::recordSwitchViewEvent(eventLog(), viewer);
        setViewMode(ViewerMode);
        updateZoomButtons();
        return;
    }
    EventUtils::recordSwitchToMainTabEvent(eventLog());
    // The trash is asked first, so it wins over a selected web view; the library is what remains.
    if (isTrashSelected())
        setViewMode(TrashMode);
    else if (m_folderPresenter && m_folderPresenter->isWebViewSelected())
        setViewMode(WebViewMode);
    else
        setViewMode(LibraryMode);
}

// The one search field serves every tab: it shows the query of the tab it searches in.
void MainWindow::showSearchOfTab(int index)
{
    // A disabled field keeps its text.
    if (!m_searchField || !m_searchField->isEnabled())
        return;
    QString query;
    if (index == 0) {
        query = m_searchFilter ? m_searchFilter->searchText() : QString();
    } else if (const PdfWidgetImpl *widget = currentPdfWidget()) {
        // Read from the current page, not looked up by index, so the index passed in must be that
        // of the current tab.
        query = widget->searchString();
    } else {
        return;
    }
    // Compared without outer spaces: with "graph " in the field and "graph" as the query nothing
    // is set, and the space just typed survives.
    if (query.trimmed() != m_searchField->text().trimmed())
        m_searchField->setText(query);
}

void MainWindow::aboutToCloseViewerTab(int index)
{
    // Done before the viewer test, so web tabs lose their mapper entry as well.
    m_propertiesContextMapper->removeAt(index);
    if (PdfViewer *viewer = m_tabViewController->viewerTab(index)) {
        viewer->save();
        if (viewer->document())
            PdfViewerEventUtils::recordCloseViewEvent(eventLog(), viewer);
    }
}

int MainWindow::addWebTab(const QString &title, QWidget *view)
{
    const int index = m_tabViewController->addWebTab(title, view);
    if (index < 0)
        return index;
    // The entry is made before the tab is selected, because selecting it sends the new index to
    // the mapper.
    m_propertiesContextMapper->setDocument(index, Document::Pointer());
    m_tabViewController->selectTab(index);
    return index;
}

void MainWindow::updateShowHidePane()
{
    const SplitterToggle *splitter = m_tabViewController->currentSplitter();
    m_ui->showHidePane->setText(u"Show Document Details"_s);
    // A web page has no splitter, so the mark is off there.
    m_ui->showHidePane->setChecked(splitter && splitter->isCollapsablePaneVisible());
}

void MainWindow::showHidePane()
{
    // The mark is read back from the splitter after the toggle, so it shows the pane's real state
    // even where there was nothing to toggle.
    m_tabViewController->toggleRightHandPane();
    updateShowHidePane();
}
