#pragma once

#include <citationFormat/CslStyles.h>
#include <citationFormat/RemoteStylesProxy.h>

#include <QDialog>
#include <QPointer>
#include <QString>

class CslStyles;
class EventLog;
class QAbstractItemView;
class CitationStyleDelegate;
class FetchStyleFromUrlWidget;
class ListViewState;
class MoreCslStyles;
class NotificationBar;
class PublicationAbbreviationsWidget;
class QComboBox;
class QLineEdit;
class QResizeEvent;
class PublicationList;
class QSortFilterProxyModel;
class SearchField_qt;
class QTabWidget;
class QTimer;
class ServiceScheduler;
class ThrobberWidget;
class WidgetFactory;

// Where the user picks the citation style. The styles, the selected one and the recently used
// ones live in the registry; the dialog lists them and, when it closes in any way, tells its
// owner the chosen style with styleChanged(id, showAccess, true). "Get More Styles" searches the
// style service as the user types and fetches the hits page by page as the list scrolls. Made
// once, kept hidden between uses.
class CitationStyleDialog final : public QDialog
{
    Q_OBJECT
public:
    enum Tab { InstalledTab = 0, GetMoreStylesTab = 1, AbbreviationsTab = 2, AboutTab = 3 };
    Q_ENUM(Tab)
    // How long the pointer rests on an installed style's row before the style's engine is
    // built ahead: rows only passed over start nothing.
    static constexpr int RowRestMs = 100;

    // None of the arguments is owned; the event log may go before the dialog.
    CitationStyleDialog(CslStyles *styles, const WidgetFactory *factory,
        ServiceScheduler *scheduler, EventLog *eventLog, QWidget *parent);
    ~CitationStyleDialog() override;

    using QDialog::show;
    // Shows the dialog without blocking, at tab; any other value shows the installed styles.
    void show(CitationStyleDialog::Tab tab);
    // The selected style's id; empty when none is.
    QString selectedStyle() const;
    bool showAccess() const;
    // The style the owner makes current again after a plug-in's choice; the dialog ignores it.
    void setPreviousStyleId(const QString &id) { m_previousStyleId = id; }
    QString previousStyleId() const { return m_previousStyleId; }
    // The library's publications, for the abbreviations page's filter; not owned, may be null.
    void setPublicationList(PublicationList *publications);
    // Remote searches sent and not answered yet; the busy indicator runs while there are any.
    int pendingSearches() const { return m_pendingSearches; }
    // How many 36-pixel style rows the list of the current tab shows; at least 1. A remote
    // search asks for twice as many hits.
    int moreStylesVisibleItems() const;
    // Asks for a page of hits from start. False when the text is empty: such a search is never
    // sent, so it is not counted.
    bool beginStyleSearch(const QString &text, int start);

public Q_SLOTS:
    void searchCslsFailed(const QString &error);
    void fetchCslFailed(const QString &error);
    void checkUpdateFailed(const QString &error);
    void searchCslsCanceled();
    void showApiError(const QString &error);
    // A style of the repository was installed: its hits show as installed.
    void remoteStyleInstalled(const QString &styleId);
    void gotSearchRemoteCsls(const RemoteStylesProxy::SearchResults &results);
    // The style service cannot be reached: said while the search field is empty and no other
    // message shows.
    void styleServiceUnreachable(const QString &error);
    void reject() override;

Q_SIGNALS:
    void searchRemoteCsls(const QString &text, int start, int maximumNumberOfResults);
    // The first visit of the search tab with nothing to search: is the style service there?
    void checkStyleService();
    void styleChanged(const QString &styleName, bool showAccess, bool addToRecentStyles);
    void downloadFileId(const QString &styleId, CslStyles::ActionPostDownload actionPostDownload);

protected:
    // Up and Down in a search field move the current row of the list below it.
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private Q_SLOTS:
    void selectCurrentStyleIfVisible();
    void changeToInstalledTab();
    void acceptDialog();
    void selectNextStyle();
    // Asks for the page around the first hit not yet fetched near the top of the list.
    void fetchMoreStylesIfNeeded();
    // The search field's text changed: the first page of the new query is asked for.
    void more_searchTextChanged(const QString &text);
    // The message bars of the two style tabs close together.
    void moreStyles_closeNotificationBar();
    void closeNotificationBar();
    // Filters the installed styles by title.
    void searchFieldTextChanged(const QString &searchStyle);
    void currentTabChanged(int index);
    void showNotification(const QString &message);

private:
    static void scrollList(QAbstractItemView *view, int key);
    void buildForm();
    void selectCurrentStyle();
    void styleActivated(const QModelIndex &index);
    void accessChanged();
    // A remote search was answered, failed or gave way to another.
    void searchEnded();
    void emitStyleChanged(bool addToRecentStyles);
    QWidget *buildGetMoreStylesPage();
    void relayDownload(const QString &styleId, CslStyles::ActionPostDownload action);
    // The user may be about to choose the row's style: it is built ahead once the pointer has
    // rested on the row.
    void pointedRowChanged(const QModelIndex &index);
    void prepareRestedStyle();

    CslStyles *m_styles;
    QPointer<EventLog> m_eventLog;
    QSortFilterProxyModel *m_installedProxy = nullptr;
    QTabWidget *m_tabs = nullptr;
    QLineEdit *m_searchField = nullptr;
    ListViewState *m_styleList = nullptr;
    QComboBox *m_includeAccess = nullptr;
    NotificationBar *m_notificationBar = nullptr;
    NotificationBar *m_moreStylesNotificationBar = nullptr;
    ThrobberWidget *m_throbber = nullptr;
    FetchStyleFromUrlWidget *m_fetchStyleFromUrlWidget = nullptr;
    PublicationAbbreviationsWidget *m_abbreviations = nullptr;
    int m_pendingSearches = 0;
    // The first hit of the page last asked for while it is on its way, -1 when none is: a scroll
    // that needs the same page again waits for it rather than asking anew.
    int m_pageOnItsWay = -1;
    QString m_previousStyleId;
    SearchField_qt *m_remoteSearchField = nullptr;
    ListViewState *m_moreList = nullptr;
    MoreCslStyles *m_moreModel = nullptr;
    QSortFilterProxyModel *m_moreProxy = nullptr;
    CitationStyleDelegate *m_moreDelegate = nullptr;
    bool m_searchTabVisited = false;
    // Null until the first query; an empty query counts as asked.
    QString m_lastRemoteQuery;
    QTimer *m_rowRestTimer = nullptr;
    // The installed list is being filtered by the search field.
    bool m_filtering = false;
    QString m_restedStyleId;
};
