#include "MainWindowTabViewController.h"

#include <ui/dialogs/DetailViewsPane.h>
#include <pdfViewer/widgets/PdfViewer.h>
#include <pdfViewer/widgets/PdfWidgetImpl.h>
#include <ui/dialogs/PdfViewerTab.h>
#include <ui/dialogs/SplitterToggle.h>
#include <ui/dialogs/TabBarShortcuts.h>
#include <ui/library/MainTabBar.h>

#include <data/records/Group.h>

#include <shared/DebugLog.h>
#include <shared/Platform.h>
#include <shared/widgets/SearchField.h>

#include <QEvent>
#include <QFontMetrics>
#include <QIcon>
#include <QStackedWidget>

using namespace Qt::StringLiterals;

MainWindowTabViewController::MainWindowTabViewController(MainTabBar *tabBar, QStackedWidget *stack,
    QWidget *detailsPane, SplitterToggle *librarySplitter, SearchField *searchField,
    QObject *parent)
    : QObject(parent)
    , m_tabBar(tabBar)
    , m_stack(stack)
    , m_detailsPane(detailsPane)
    , m_librarySplitter(librarySplitter)
    , m_searchField(searchField)
{
    setObjectName(u"tabViewController"_s);
    m_detailsPane->installEventFilter(this);
    new TabBarShortcuts(m_tabBar); // the tab bar owns it
    m_tabBar->addTab(QIcon(u":/icons/16x16/apps/quillerydesktop.png"_s), u"My Library"_s);
    m_tabBar->setTabClosable(0, false);
    connect(m_tabBar, &QTabBar::tabCloseRequested, this,
        qOverload<int>(&MainWindowTabViewController::closeViewerTab));
    connect(
        m_tabBar, &QTabBar::currentChanged, this, &MainWindowTabViewController::handleTabChange);
}

bool MainWindowTabViewController::isLibraryTabSelected() const
{
    return m_tabBar->currentIndex() == 0;
}

int MainWindowTabViewController::tabCount() const
{
    return m_tabBar->count();
}

int MainWindowTabViewController::pdfTabCount() const
{
    int count = 0;
    for (int i = 1; i < tabCount(); ++i)
        count += viewerTab(i) ? 1 : 0;
    return count;
}

void MainWindowTabViewController::selectTab(int index)
{
    if (index >= 0 && index < tabCount())
        m_tabBar->setCurrentIndex(index);
}

void MainWindowTabViewController::selectLibraryTab()
{
    selectTab(0);
}

PdfViewerTab *MainWindowTabViewController::viewerPage(int index) const
{
    return index > 0 ? qobject_cast<PdfViewerTab *>(m_stack->widget(index)) : nullptr;
}

PdfViewer *MainWindowTabViewController::viewerTab(int index) const
{
    const PdfViewerTab *page = viewerPage(index);
    return page ? page->viewerWidget() : nullptr;
}

PdfViewer *MainWindowTabViewController::currentViewerTab() const
{
    return viewerTab(m_tabBar->currentIndex());
}

PdfViewerTab *MainWindowTabViewController::currentPdfViewerTab() const
{
    return viewerPage(m_tabBar->currentIndex());
}

SplitterToggle *MainWindowTabViewController::currentSplitter() const
{
    if (isLibraryTabSelected())
        return m_librarySplitter;
    return currentPdfViewerTab();
}

void MainWindowTabViewController::toggleRightHandPane()
{
    if (SplitterToggle *splitter = currentSplitter())
        splitter->togglePaneVisibility();
}

void MainWindowTabViewController::setFullScreenMode(bool fullScreen)
{
    m_tabBar->setFullScreenMode(fullScreen);
}

void MainWindowTabViewController::updateTabTitle(int index, const QString &title)
{
    m_tabBar->setTabText(index, tabText(title));
}

QString MainWindowTabViewController::tabText(QString title)
{
    // A tab takes "&" for the mark of its shortcut letter: a title shows as written.
    return title.replace(u'&', u"&&"_s);
}

QString MainWindowTabViewController::shortTabTitle(const QString &title) const
{
    const QFontMetrics metrics(m_tabBar->font());
    return metrics.elidedText(
        title.simplified(), Qt::ElideRight, 15 * metrics.horizontalAdvance(u'm'));
}

int MainWindowTabViewController::addViewerTab(const QString &title, PdfViewer *viewer)
{
    LOG_ASSERT(viewer, return -1);
    const int index = m_tabBar->addTab(tabText(title));
    auto *page = new PdfViewerTab(viewer, m_detailsPane, m_stack); // the stack owns it
    m_stack->addWidget(page);
    LOG_ASSERT(m_stack->indexOf(page) == index, return index);
    if (Platform::stylingOperatingSystem() != Platform::Mac)
        m_tabBar->setTabIcon(index, QIcon(u":/icons/16x16/actions/pdf.png"_s));
    connect(page, &PdfViewerTab::statusMessageChanged, this,
        [this, page](const QString &message) { pageStatusMessageChanged(page, message); });
    connect(page, &PdfViewerTab::searchQueryChanged, this,
        [this, page](const QString &search) { pageSearchQueryChanged(page, search); });
    page->announceCurrentPage();
    return index;
}

int MainWindowTabViewController::addWebTab(const QString &title, QWidget *view)
{
    LOG_ASSERT(view, return -1);
    const int index = m_tabBar->addTab(tabText(title));
    m_stack->addWidget(view);
    return index;
}

int MainWindowTabViewController::viewerTabForDocument(
    const Document::Pointer &document, const QString &hash) const
{
    if (!document)
        return -1;
    const QString uuid = document->uuid();
    for (int i = 1; i < tabCount(); ++i) {
        const PdfViewer *viewer = viewerTab(i);
        const Document::Pointer shown = viewer ? viewer->document() : Document::Pointer();
        if (shown && shown->uuid() == uuid && (hash.isEmpty() || viewer->hash() == hash))
            return i;
    }
    return -1;
}

void MainWindowTabViewController::selectViewerTab(
    const Document::Pointer &document, const QString &hash)
{
    const int index = viewerTabForDocument(document, hash);
    if (index >= 0)
        selectTab(index);
}

void MainWindowTabViewController::createTabForDocument(
    const Document::Pointer &document, const QString &hash)
{
    if (!document)
        return;
    const QList<DocumentFile> files = document->files();
    for (const DocumentFile &file : files) {
        if (file.hash() == hash) {
            Q_EMIT requestForOpeningTabSignal(file, document);
            return;
        }
    }
}

DetailViewsPane *MainWindowTabViewController::paneViews() const
{
    return dynamic_cast<DetailViewsPane *>(m_detailsPane.data());
}

void MainWindowTabViewController::saveDetailViews(int index)
{
    const DetailViewsPane *pane = paneViews();
    ViewsState state;
    if (pane) {
        state.currentTabIndex = pane->currentTabIndex();
        state.views = pane->views();
    }
    m_viewsStates.insert(index, state);
}

void MainWindowTabViewController::restoreDetailViews(int index)
{
    DetailViewsPane *pane = paneViews();
    const PdfViewer *viewer = viewerTab(index);
    const Document::Pointer document = viewer ? viewer->document() : Document::Pointer();
    // A tab's first visit shows what its document's group shows beside its document list.
    if (!m_viewsStates.contains(index) && document) {
        if (const Group *group = document->group()) {
            const QList<Filter::View> views = group->views();
            for (const Filter::View &view : views) {
                if (view.type == Filter::View::DocumentsContent)
                    m_viewsStates.insert(
                        index, { view.detailViews, pane ? pane->currentTabIndex() : 0 });
            }
        } else {
            m_viewsStates.insert(index, { Filter::View::defaultDetailViews(), 0 });
        }
    }
    const ViewsState state = m_viewsStates.value(index);
    if (pane) {
        // Rebuilding the pane's tabs costs the switch a pass over its widgets; the library and
        // its viewers mostly show the same views.
        if (pane->views() != state.views)
            pane->setViews(state.views);
        pane->setCurrentTabIndex(state.currentTabIndex);
    }
}

void MainWindowTabViewController::restoreDetailsPaneCollapsedState(
    bool collapsed, SplitterToggle *splitter)
{
    const int paneIndex = splitter ? splitter->indexOf(m_detailsPane) : -1;
    if (paneIndex < 1 || splitter->count() < 2)
        return;
    QList<int> sizes = splitter->sizes();
    if (collapsed) {
        sizes[paneIndex] = 0;
        splitter->setSizes(sizes);
        return;
    }
    // Sizes kept from when the pane was hidden here, while it was shown again elsewhere.
    if (sizes.at(paneIndex) > 0)
        return;
    const int total = sizes.at(paneIndex - 1) + sizes.at(paneIndex);
    const int hint = m_detailsPane->sizeHint().width() > 0 ? m_detailsPane->sizeHint().width()
                                                            : total / 3;
    int mainWidth = splitter->rememberedWidth();
    if (mainWidth <= 0 || mainWidth + hint > total)
        mainWidth = total > 2 * hint ? total - hint : total / 2;
    if (mainWidth <= 0)
        return;
    sizes[paneIndex - 1] = mainWidth;
    sizes[paneIndex] = total - mainWidth;
    splitter->setSizes(sizes);
}

void MainWindowTabViewController::rememberSplitterSizes()
{
    // A hidden splitter's sizes are what it had when it was last shown, already kept.
    const auto *holder = m_detailsPane
        ? qobject_cast<const QSplitter *>(m_detailsPane->parentWidget())
        : nullptr;
    if (holder && holder->isVisible() && holder->count() > 1)
        m_splitterSizes.insert(holder, holder->sizes());
}

void MainWindowTabViewController::restoreSplitterSizes(SplitterToggle *splitter)
{
    const QList<int> sizes = m_splitterSizes.value(splitter);
    if (splitter && sizes.size() == splitter->count())
        splitter->setSizes(sizes);
}

void MainWindowTabViewController::returnDetailsPaneToLibrary()
{
    if (m_detailsPane && m_librarySplitter->indexOf(m_detailsPane) < 0)
        m_librarySplitter->addWidget(m_detailsPane);
}

void MainWindowTabViewController::handleTabChange(int index)
{
    if (index < 0)
        return;
    // A web page hides the details pane: its views stay those of the tab before.
    const auto showsPane = [this](int tab) { return tab == 0 || viewerPage(tab); };
    if (m_currentIndex >= 0 && showsPane(m_currentIndex))
        saveDetailViews(m_currentIndex);
    rememberSplitterSizes();
    SplitterToggle *target = nullptr;
    if (PdfViewerTab *page = viewerPage(index)) {
        page->stealDetailsPane();
        target = page;
    } else {
        // Also for a web page: a pane left in a viewer page would go down with it.
        returnDetailsPaneToLibrary();
        if (index == 0)
            target = m_librarySplitter;
    }
    if (showsPane(index))
        restoreDetailViews(index);
    restoreSplitterSizes(target);
    restoreDetailsPaneCollapsedState(m_detailsPaneCollapsed, target);
    // The stack hands the keyboard of the page it hides to the next widget of the new page in
    // the window's focus order: for a paper shown the first time that is the details pane's
    // tab bar, which the pane brought along, and the page keys would do nothing. The paper
    // takes it; a page seen before gets back the widget that had it there.
    const QWidget *focused = m_stack->window()->focusWidget();
    const QWidget *leaving = m_stack->currentWidget();
    PdfViewerTab *shownPaper = viewerPage(index);
    const bool givePaperTheKeyboard = shownPaper && !shownPaper->focusWidget() && focused
        && leaving && leaving != shownPaper && leaving->isAncestorOf(focused);
    m_stack->setCurrentIndex(index);
    m_currentIndex = index;
    if (givePaperTheKeyboard && shownPaper->viewerWidget()
        && shownPaper->viewerWidget()->pdfWidget())
        shownPaper->viewerWidget()->pdfWidget()->setFocus(Qt::OtherFocusReason);
    Q_EMIT currentTabChanged(index);
}

void MainWindowTabViewController::closeViewerTab()
{
    if (!isLibraryTabSelected())
        closeViewerTab(m_tabBar->currentIndex());
}

void MainWindowTabViewController::closeViewerTab(int index)
{
    if (index <= 0 || index >= tabCount())
        return;
    Q_EMIT aboutToRemoveTab(index);
    QWidget *page = m_stack->widget(index);
    // The page takes the keyboard down with it; the page shown next gets it back, as after a
    // switch of tabs. Let go of it first: a page hidden with the keyboard hands it on to
    // whatever comes next in the window, the sidebar or a button of the details pane.
    QWidget *focused = page->window()->focusWidget();
    const bool hadKeyboard = focused && (focused == page || page->isAncestorOf(focused));
    if (hadKeyboard)
        focused->clearFocus();
    m_stack->removeWidget(page);

    QHash<int, ViewsState> kept;
    for (auto it = m_viewsStates.cbegin(); it != m_viewsStates.cend(); ++it) {
        if (it.key() != index)
            kept.insert(it.key() > index ? it.key() - 1 : it.key(), it.value());
    }
    m_viewsStates = kept;
    if (m_currentIndex == index)
        m_currentIndex = -1;
    else if (m_currentIndex > index)
        --m_currentIndex;

    // Removing the current tab makes the tab bar choose another and run the tab change.
    m_tabBar->removeTab(index);
    if (m_currentIndex < 0)
        handleTabChange(m_tabBar->currentIndex());
    if (page->isAncestorOf(m_detailsPane))
        returnDetailsPaneToLibrary();
    m_splitterSizes.remove(qobject_cast<QSplitter *>(page));
    page->deleteLater();
    if (hadKeyboard)
        giveKeyboardToCurrentPage();
}

// To the widget of the page that had the keyboard last, else to the page's first widget that
// takes it from the Tab key, as the page stack does when it changes pages.
void MainWindowTabViewController::giveKeyboardToCurrentPage()
{
    QWidget *shown = m_stack->currentWidget();
    if (!shown)
        return;
    QWidget *last = shown->focusWidget();
    if (last && last->isVisible() && last->isEnabled()) {
        last->setFocus(Qt::OtherFocusReason);
        return;
    }
    for (QWidget *next = shown->nextInFocusChain(); next && next != shown;
         next = next->nextInFocusChain()) {
        if (shown->isAncestorOf(next) && (next->focusPolicy() & Qt::TabFocus) == Qt::TabFocus
            && !next->focusProxy() && next->isVisibleTo(shown) && next->isEnabled()) {
            next->setFocus(Qt::OtherFocusReason);
            return;
        }
    }
    shown->setFocus(Qt::OtherFocusReason);
}

void MainWindowTabViewController::closeAllViewerTabs()
{
    for (int i = 1; i < tabCount();) {
        if (viewerTab(i))
            closeViewerTab(i);
        else
            ++i;
    }
}

void MainWindowTabViewController::closeAllViewerTabsForDocument(const Document::Pointer &document)
{
    if (!document)
        return;
    const QString uuid = document->uuid();
    for (int i = 1; i < tabCount();) {
        const PdfViewer *viewer = viewerTab(i);
        const Document::Pointer shown = viewer ? viewer->document() : Document::Pointer();
        if (shown && shown->uuid() == uuid)
            closeViewerTab(i);
        else
            ++i;
    }
}

void MainWindowTabViewController::pageStatusMessageChanged(
    PdfViewerTab *page, const QString &message)
{
    Q_EMIT tabStatusMessageChanged(m_stack->indexOf(page), message);
}

void MainWindowTabViewController::pageSearchQueryChanged(PdfViewerTab *page, const QString &search)
{
    if (m_stack->indexOf(page) != m_currentIndex || !m_searchField)
        return;
    if (search.trimmed() != m_searchField->text().trimmed())
        m_searchField->setText(search);
}

bool MainWindowTabViewController::eventFilter(QObject *watched, QEvent *event)
{
    const bool geometry = event->type() == QEvent::Resize || event->type() == QEvent::Move;
    if (watched == m_detailsPane && geometry && !m_detailsPane->isHidden()) {
        // A splitter collapses a pane with a minimum width by moving it out of sight, not by
        // giving it no width.
        const auto *splitter = qobject_cast<const QSplitter *>(m_detailsPane->parentWidget());
        const int index = splitter ? splitter->indexOf(m_detailsPane) : -1;
        m_detailsPaneCollapsed
            = m_detailsPane->width() == 0 || (index >= 0 && splitter->sizes().value(index) == 0);
    }
    return QObject::eventFilter(watched, event);
}
