/*
 * Builds the entry's web page with its script module and serves what the module asks for: opening,
 * closing, querying and refreshing the sidebar page. No member holds the open state; it is read
 * back from the detail views of the entry's first view, so opening and closing write that list
 * first and then emit updateDetailsNotesPane() with what is now stored. When the entry is gone,
 * the list reads as empty and the sidebar counts as closed.
 */
#include "RecommendationsView.h"

// Only its virtual slots are called: the window library is not linked here.
#include <ui/webScripts/JSRecommended.h>

#include <data/sidebar/RecommendationsFilter.h>
#include <shared/GlobalSettings.h>
#include <shared/Settings.h>

RecommendationsView::RecommendationsView(RecommendationsFilter *filter,
    FolderDocumentsFilter *documentsFilter, QObject *controller, QObject *parent)
    : QObject(parent)
    , m_recommendationsFilter(filter)
    , m_documentsFilter(documentsFilter)
    , m_controller(controller)
{
    setupRecommendationsFilter();
}

RecommendationsView::~RecommendationsView()
{
    // A plain struct without a QObject parent, so it is deleted by hand. The entry's views hold
    // copies of it, not this pointer.
    delete m_sidebarView;
}

bool RecommendationsView::enabled()
{
    return Settings::global()->value(Settings::General_EnableRecommendations).toBool();
}

// Can be called again: the sidebar description is kept, while the script module is replaced and
// the page set anew so that it carries the new module.
void RecommendationsView::setupRecommendationsFilter()
{
    if (!m_sidebarView) {
        m_sidebarView = new Filter::DetailView;
        m_sidebarView->type = 0;
        m_sidebarView->title = tr("Quillery Suggest Sidebar");
        m_sidebarView->url = QUrl(sidebarPath());
    }
    delete m_script;
    m_script = new JSRecommended(m_documentsFilter, m_recommendationsFilter, this);
    m_script->setAttachToWebView(false);
    m_script->setOpenLinksInternallyByDefault(false);
    connect(m_script, &JSRecommended::openSidebarRequested, this,
        qOverload<bool>(&RecommendationsView::openSidebar));
    connect(
        m_script, &JSRecommended::closeSidebarRequested, this, &RecommendationsView::closeSidebar);
    // The answer goes back through the pointer, so the slot has to run inside the emit; a queued
    // call would write after the asker had moved on.
    connect(
        m_script, &JSRecommended::sidebarOpenAsked, this,
        [this](bool *answer) {
            if (answer)
                *answer = isSidebarOpen();
        },
        Qt::DirectConnection);
    connect(
        m_script, &JSRecommended::sidebarVisibleAsked, this,
        [this](bool *answer) {
            if (answer)
                *answer = isSidebarVisible();
        },
        Qt::DirectConnection);
    connect(m_script, &JSRecommended::refreshSidebarRequested, this,
        &RecommendationsView::refreshSidebar);

    if (!m_recommendationsFilter)
        return;
    Filter::View page;
    page.title = tr("Quillery Suggest");
    page.url = QUrl(pagePath());
    page.type = Filter::View::WebPageContent;
    page.scriptObject = m_script;
    m_recommendationsFilter->setViews({ page });
    // Only ever shows the entry: with the setting off, its omitted state stays as it was.
    if (enabled())
        m_recommendationsFilter->setOmitted(false);
}

QVector<Filter::DetailView> RecommendationsView::firstDetailViews() const
{
    if (!m_recommendationsFilter)
        return {};
    const QList<Filter::View> views = m_recommendationsFilter->views();
    return views.isEmpty() ? QVector<Filter::DetailView>() : views.first().detailViews;
}

void RecommendationsView::setFirstDetailViews(const QVector<Filter::DetailView> &detailViews)
{
    if (!m_recommendationsFilter)
        return;
    if (m_recommendationsFilter->views().isEmpty())
        return;
    m_recommendationsFilter->setDetailViews(
        QList<Filter::DetailView>(detailViews.cbegin(), detailViews.cend()));
}

void RecommendationsView::openSidebar(bool forceVisible)
{
    // An open sidebar is not set or announced again, but forceVisible still brings up the pane.
    if (!isSidebarOpen() && m_sidebarView) {
        setFirstDetailViews({ *m_sidebarView });
        Q_EMIT updateDetailsNotesPane(firstDetailViews());
    }
    if (forceVisible && m_controller) {
        QMetaObject::invokeMethod(m_controller, "setDocumentPropertiesPaneVisibility",
            Qt::DirectConnection, Q_ARG(bool, true));
    }
}

void RecommendationsView::closeSidebar()
{
    if (isSidebarOpen())
        setFirstDetailViews({});
    Q_EMIT updateDetailsNotesPane(firstDetailViews());
}

bool RecommendationsView::isSidebarOpen() const
{
    return !firstDetailViews().isEmpty();
}

bool RecommendationsView::isSidebarVisible() const
{
    // Stays false without a controller or when the call by name fails.
    bool visible = false;
    if (m_controller) {
        QMetaObject::invokeMethod(m_controller, "isDocumentPropertiesPaneVisible",
            Qt::DirectConnection, Q_RETURN_ARG(bool, visible));
    }
    return visible;
}

void RecommendationsView::refreshSidebar()
{
    Q_EMIT updateDetailsNotesPane(firstDetailViews());
}
