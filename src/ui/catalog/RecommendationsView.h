#pragma once

#include <data/records/Filter.h>

#include <QObject>
#include <QPointer>
#include <QVector>

class FolderDocumentsFilter;
class JSRecommended;
class RecommendationsFilter;

// The sidebar's "Quillery Suggest" entry: one web page of the service with its script module,
// which may open a second page, the sidebar, as a tab of the details pane. Whether the sidebar
// is open lives in the entry's first view. GUI thread.
class RecommendationsView final : public QObject
{
    Q_OBJECT
public:
    // None is owned; the controller, the window's (with the slots isDocumentPropertiesPaneVisible()
    // and setDocumentPropertiesPaneVisibility(bool)), may be null.
    RecommendationsView(RecommendationsFilter *filter, FolderDocumentsFilter *documentsFilter,
        QObject *controller, QObject *parent);
    ~RecommendationsView() override;

    // "General/enableRecommendations"; false until set.
    static bool enabled();
    void setupRecommendationsFilter();
    JSRecommended *scriptModule() const { return m_script; }

    static QString pagePath() { return QStringLiteral("/clientcontent/ArticleRecommendations/"); }
    static QString sidebarPath()
    {
        return QStringLiteral("/clientcontent/ArticleRecommendations/Sidebar/");
    }

Q_SIGNALS:
    void updateDetailsNotesPane(QVector<Filter::DetailView> detailViews);

public Q_SLOTS:
    void openSidebar(bool forceVisible);
    void openSidebar() { openSidebar(false); }
    void closeSidebar();
    bool isSidebarOpen() const;
    bool isSidebarVisible() const;
    void refreshSidebar();

private:
    QVector<Filter::DetailView> firstDetailViews() const;
    void setFirstDetailViews(const QVector<Filter::DetailView> &detailViews);

    QPointer<RecommendationsFilter> m_recommendationsFilter;
    Filter::DetailView *m_sidebarView = nullptr;
    FolderDocumentsFilter *m_documentsFilter = nullptr;
    QPointer<QObject> m_controller;
    JSRecommended *m_script = nullptr; // a child
};
