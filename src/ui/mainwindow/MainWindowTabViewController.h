#pragma once

#include <pdfViewer/widgets/ViewerTabHost.h>

#include <data/records/Document.h>
#include <data/records/DocumentFile.h>
#include <data/records/Filter.h>

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVector>

class DetailViewsPane;
class MainTabBar;
class PdfViewer;
class PdfViewerTab;
class QSplitter;
class QStackedWidget;
class SearchField;
class SplitterToggle;

// The main window's tabs: the tab bar above a page stack whose page i belongs to tab i. Tab 0
// is the library and never closes; every other tab shows one file of one document in a viewer
// page, or a web page. The window's one details pane sits in the library's splitter and moves
// into the current viewer page; it is never left inside another page, so closing any tab never
// takes it down. Which detail views the pane shows is remembered per tab, and each splitter
// keeps the sizes it had when the pane left, the library's as well. The pages added here
// are owned and deleted when their tabs close; the widgets given to the constructor are not.
class MainWindowTabViewController final : public QObject, public ViewerTabHost
{
    Q_OBJECT
public:
    struct ViewsState
    {
        QVector<Filter::DetailView> views;
        int currentTabIndex = 0;
    };

    // The search field may be null. When the details pane offers its detail views
    // (DetailViewsPane), they are kept per tab.
    MainWindowTabViewController(MainTabBar *tabBar, QStackedWidget *stack, QWidget *detailsPane,
        SplitterToggle *librarySplitter, SearchField *searchField, QObject *parent = nullptr);

    bool isLibraryTabSelected() const;
    int tabCount() const override;
    int pdfTabCount() const;
    // Nothing for an index without a tab.
    void selectTab(int index);
    void selectLibraryTab();
    // Null unless the current page is a viewer page.
    PdfViewer *currentViewerTab() const;
    PdfViewer *viewerTab(int index) const override;
    PdfViewerTab *currentPdfViewerTab() const;
    // The splitter that holds the details pane now: the library's or the current viewer page;
    // null on a web page.
    SplitterToggle *currentSplitter() const;
    void setFullScreenMode(bool fullScreen);
    void updateTabTitle(int index, const QString &title) override;
    // One line no wider than 15 letters "m" of the tab bar's font, elided at the right.
    QString shortTabTitle(const QString &title) const override;
    // The new tab is not made current. Takes ownership of the viewer.
    int addViewerTab(const QString &title, PdfViewer *viewer);
    // Takes ownership of the view.
    int addWebTab(const QString &title, QWidget *view);
    // The first viewer tab of the document, showing the file with the hash unless the hash is
    // empty; -1 when there is none.
    int viewerTabForDocument(
        const Document::Pointer &document, const QString &hash) const override;
    // Asks for a tab of the document's first file with the hash; nothing when it has none.
    void createTabForDocument(const Document::Pointer &document, const QString &hash) override;
    void saveDetailViews(int index);
    void restoreDetailViews(int index);
    void restoreDetailsPaneCollapsedState(bool collapsed, SplitterToggle *splitter);

public Q_SLOTS:
    // The current tab, unless it is the library.
    void closeViewerTab();
    void closeViewerTab(int index);
    void selectViewerTab(const Document::Pointer &document, const QString &hash) override;
    void toggleRightHandPane();
    void closeAllViewerTabs();
    // Whatever file each tab shows.
    void closeAllViewerTabsForDocument(const Document::Pointer &document);

Q_SIGNALS:
    // At the end of every tab change.
    void currentTabChanged(int index);
    // First thing when a tab closes, while it is still there.
    void aboutToRemoveTab(int index);
    void requestForOpeningTabSignal(const DocumentFile &file, const Document::Pointer &document);
    void tabStatusMessageChanged(int index, const QString &message);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private Q_SLOTS:
    void handleTabChange(int index);

private:
    static QString tabText(QString title);
    PdfViewerTab *viewerPage(int index) const;
    DetailViewsPane *paneViews() const;
    void pageStatusMessageChanged(PdfViewerTab *page, const QString &message);
    void pageSearchQueryChanged(PdfViewerTab *page, const QString &search);
    void returnDetailsPaneToLibrary();
    void rememberSplitterSizes();
    void restoreSplitterSizes(SplitterToggle *splitter);
    void giveKeyboardToCurrentPage();

    MainTabBar *m_tabBar;
    QStackedWidget *m_stack;
    QPointer<QWidget> m_detailsPane;
    SplitterToggle *m_librarySplitter;
    QPointer<SearchField> m_searchField;
    bool m_detailsPaneCollapsed = false;
    // The tab of the last completed tab change; -1 while the current tab is closing.
    int m_currentIndex = 0;
    QHash<int, ViewsState> m_viewsStates;
    // The sizes each splitter had when the details pane left it, given back when the pane
    // returns: a splitter that gains a pane shares its width out anew.
    QHash<const QSplitter *, QList<int>> m_splitterSizes;
};
