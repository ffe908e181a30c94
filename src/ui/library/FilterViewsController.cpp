/*
 * Picks the views that belong to the selected filter and supplies the page behind each of their
 * tabs. setFilter() looks up the filter that has views, listens to its signals and hands the list
 * to setViews(), which stores it and has the base class follow. A tab's index is also its index in
 * m_views. prepareTab() returns the page for a tab and loads web content only while its
 * needsLoading flag is set. The quick-start page is the exception: its frame is returned at once
 * and its view is made in later turns of the event loop.
 */
#include "FilterViewsController.h"

#include <data/records/Group.h>
#include <sync/RemoteDataStore.h>
#include <ui/dialogs/DetailViewsPane.h>
#include <ui/webScripts/JSDataStore.h>
#include <ui/webScripts/WebViewFrame.h>
#include <webSeam/WebModule.h>
#include <webSeam/widgets/QuickstartPageView.h>

#include <QStackedWidget>
#include <QTabBar>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace {

// The walk starts at the filter itself, so its own views win over inherited ones. Null means that
// neither it nor an ancestor has views, or that filter was null.
Filter *filterWithViews(Filter *filter)
{
    for (Filter *candidate = filter; candidate; candidate = candidate->parentFilter()) {
        if (!candidate->views().isEmpty())
            return candidate;
    }
    return nullptr;
}

bool isInGroup(const Filter *filter)
{
    return filter && filter->ascendToGroup();
}

} // namespace

FilterViewsController::FilterViewsController(QTabBar *tabBar, QStackedWidget *stackedWidget,
    QWidget *documentsPage, DetailViewsPane *detailsPane, const Account &account, QObject *parent)
    : ViewsControllerBase(tabBar, stackedWidget, account, parent)
    , m_documentsPage(documentsPage)
    , m_detailsPane(detailsPane)
{
}

FilterViewsController::~FilterViewsController() = default;

void FilterViewsController::setFilter(Filter *filter)
{
    Filter *target = filterWithViews(filter);
    // A null target is installed only once in a row: m_views is empty only before the first.
    if (target == m_filter.data() && (target || !m_views.isEmpty()))
        return;
    // If the old filter has been destroyed, this is null and Qt has already dropped its
    // connections.
    Filter *old = m_filter.data();
    if (old)
        disconnect(old, nullptr, this, nullptr);
    if (target) {
        // With inherited views the signals, like the counts in the titles, are those of the
        // ancestor that has the views, not of the filter passed in.
        connect(target, &Filter::viewsChanged, this, &FilterViewsController::filterViewsChanged);
        connect(
            target, &Filter::countChanged, this, &FilterViewsController::filterUnreadCountChanged);
    }
    // Forgets the old filter's count, so that an equal count in the new filter still updates the
    // tab titles.
    m_lastUnreadCount = -1;
    // The tab position carries over only between two filters that both lie in groups; the other
    // changes leave the choice to viewsChanged().
    const bool keepTab = isInGroup(old) && isInGroup(target);
    // Set before setViews(), because titleForView() takes its counts from m_filter.
    m_filter = target;
    if (target) {
        setViews(target->views(), keepTab);
        return;
    }
    Filter::View documents;
    documents.title = tr("Documents");
    documents.type = Filter::View::DocumentsContent;
    documents.detailViews = Filter::View::defaultDetailViews();
    setViews({ documents }, false);
}

void FilterViewsController::setViews(const QList<Filter::View> &views, bool keepCurrentTab)
{
    // Read before viewsChanged(), which may move the current tab. If index 2 was current and only
    // two tabs remain, 2 is out of range and the tab is left as viewsChanged() set it.
    const int current = m_tabBar->currentIndex();
    m_views = views;
    viewsChanged();
    if (keepCurrentTab && current >= 0 && current < m_tabBar->count())
        m_tabBar->setCurrentIndex(current);
}

void FilterViewsController::filterViewsChanged()
{
    if (m_filter)
        setViews(m_filter->views(), true);
}

void FilterViewsController::selectView(Filter::View::ContentType type)
{
    for (int i = 0; i < m_views.size(); ++i) {
        if (m_views.at(i).type == type)
            m_tabBar->setCurrentIndex(i);
    }
}

// Works in one pass. With 3 unread, "Inbox %u" becomes "Inbox (3)"; with none it becomes "Inbox ",
// the space staying. An unknown escape is dropped with its percent sign, while a single "%" at the
// very end is kept.
QString FilterViewsController::expandCaption(const QString &caption, int unreadCount, int count)
{
    QString result;
    result.reserve(caption.size());
    for (int i = 0; i < caption.size(); ++i) {
        const QChar c = caption.at(i);
        if (c != u'%' || i + 1 >= caption.size()) {
            result += c;
            continue;
        }
        // Stepping past the escape character keeps it from being read twice: "%%u" gives the text
        // "%u", not a count.
        const QChar escape = caption.at(++i);
        if (escape == u'%')
            result += u'%';
        else if (escape == u'u' && unreadCount > 0)
            result += u"(%1)"_s.arg(unreadCount);
        else if (escape == u't' && count > 0)
            result += u"(%1)"_s.arg(count);
    }
    return result;
}

int FilterViewsController::viewCount() const
{
    return m_views.size();
}

QString FilterViewsController::titleForView(int index) const
{
    if (index < 0 || index >= m_views.size())
        return QString();
    const Filter::View &view = m_views.at(index);
    // Titles of other content are returned as written, percent signs included.
    if (view.type != Filter::View::DocumentsContent)
        return view.title;
    const Filter *filter = m_filter.data();
    // A count still being made is left out of the caption.
    const int count = filter && !filter->isCounting() ? filter->count() : 0;
    return expandCaption(view.title, filter ? filter->unreadCount() : 0, count);
}

bool FilterViewsController::isWebView(int index) const
{
    const int type = viewType(index);
    return type == Filter::View::WebPageContent || type == Filter::View::QuickstartContent;
}

int FilterViewsController::viewType(int index) const
{
    // -1 stands for an index out of range, so callers need no range check of their own.
    return index >= 0 && index < m_views.size() ? m_views.at(index).type : -1;
}

bool FilterViewsController::isSpecialWebView(int index) const
{
    return viewType(index) == Filter::View::QuickstartContent;
}

QWidget *FilterViewsController::prepareTab(int index)
{
    if (index < 0 || index >= m_views.size())
        return nullptr;
    // A copy, so that it stays valid if m_views changes while the page is being prepared.
    const Filter::View view = m_views.at(index);
    if (m_detailsPane)
        m_detailsPane->setViews(view.detailViews);
    switch (view.type) {
    case Filter::View::DocumentsContent:
        return m_documentsPage;
    case Filter::View::QuickstartContent:
        return prepareQuickstart(view.url);
    case Filter::View::WebPageContent:
        return prepareWebTab(index, view);
    default:
        return nullptr;
    }
}

QWidget *FilterViewsController::prepareQuickstart(const QUrl &url)
{
    if (!m_quickstartView) {
        // If the quick start is asked for again while its view is pending, the latest address is
        // the one that gets loaded.
        m_quickstartUrl = url;
        makeQuickstartViewLater();
        return quickstartContent(false).frame;
    }
    WebContent &content = quickstartContent();
    if (content.needsLoading) {
        openUrl(m_quickstartView.data(), url);
        content.needsLoading = false;
    }
    return content.frame;
}

void FilterViewsController::makeQuickstartViewLater()
{
    if (m_quickstartViewQueued)
        return;
    // Keeps a single timer pending however often the frame is shown. The callback clears the flag
    // first, so that it can queue itself again.
    m_quickstartViewQueued = true;
    QTimer::singleShot(0, this, [this] {
        m_quickstartViewQueued = false;
        // Only while its frame is still shown; otherwise once it is shown again.
        if (m_quickstartView || !m_quickstartContent || !m_quickstartContent->frame
            || m_stackedWidget->currentWidget() != m_quickstartContent->frame)
            return;
        // Without the web module the view that stands in comes at once.
        WebModule *web = WebModule::instance();
        // One step per turn: the first turn starts the engine and queues another, which finds it
        // started and goes on to make the view. If the frame is hidden in between, the check above
        // ends the chain and prepareQuickstart() begins it again.
        if (web && !web->isEngineStarted()) {
            web->startEngine();
            makeQuickstartViewLater();
            return;
        }
        // Has to come before the connect: m_quickstartView is still null here, and this call fills
        // it.
        WebContent &content = quickstartContent();
        connect(m_quickstartView.data(), &QuickstartPageView::close, this,
            &FilterViewsController::closeWebViewQuickstart);
        openUrl(m_quickstartView.data(), m_quickstartUrl);
        content.needsLoading = false;
    });
}

QWidget *FilterViewsController::prepareWebTab(int tab, const Filter::View &view)
{
    // Web contents are numbered apart from the tabs. A negative position means that the tab has no
    // web content, and so no page.
    const int position = webViewIndexForTab(tab);
    if (position < 0)
        return nullptr;
    WebContent &content = m_webContents[position];
    if (!content.needsLoading)
        return content.frame;
    // The script object is put in place before openUrl(), so that the page can find it while it
    // loads.
    if (auto *script = qobject_cast<JSDataStore *>(view.scriptObject)) {
        script->setRemoteDataStore(remoteDataStore());
        script->setAttachToWebView(false); // the filter's, not the view's
        content.webView->replaceQuilleryScriptObject(script);
        // The same script and web view can meet here again once needsLoading is set anew; a second
        // connection would evaluate each callback twice.
        connect(script, &JSDataStore::triggerPostSyncCallback, content.webView,
            &WebPageView::evaluateJavaScript, Qt::UniqueConnection);
    }
    openUrl(content.webView, view.url);
    content.needsLoading = false;
    return content.frame;
}

void FilterViewsController::webViewIsOffline(int index)
{
    if (index < 0 || index >= m_views.size() || !m_views.at(index).fallbackView)
        return;
    // Copied out first, because the alternative is reached through the very entry that is
    // overwritten next. The new entry brings its own fallbackView, which serves if this view goes
    // offline too.
    const Filter::View alternative = *m_views.at(index).fallbackView;
    m_views[index] = alternative;
    // An alternative page in the same web view has to be loaded, not just shown again.
    if (alternative.type == Filter::View::WebPageContent) {
        const int position = webViewIndexForTab(index);
        if (position >= 0)
            m_webContents[position].needsLoading = true;
    }
    if (QWidget *page = prepareTab(index))
        m_stackedWidget->setCurrentWidget(page);
}

void FilterViewsController::filterUnreadCountChanged()
{
    if (!m_filter)
        return;
    const int unread = m_filter->unreadCount();
    // countChanged may arrive with the unread count unchanged; the tabs are then left alone.
    if (unread == m_lastUnreadCount)
        return;
    m_lastUnreadCount = unread;
    for (int i = 0; i < m_views.size() && i < m_tabBar->count(); ++i) {
        if (m_views.at(i).type == Filter::View::DocumentsContent)
            m_tabBar->setTabText(i, titleForView(i));
    }
}

void FilterViewsController::closeWebViewQuickstart()
{
    if (!m_quickstartView)
        return;
    // Emitted before the drop, so that directly connected receivers run while the quick-start view
    // still exists.
    Q_EMIT closeQuickstart();
    dropQuickstart();
}
