#pragma once

#include <data/records/Filter.h>
#include <sync/RemoteDataStore.h>
#include <shared/Account.h>
#include <ui/webScripts/WebEnums.h>

#include <QPointer>
#include <QUrl>
#include <QWidget>

class FolderPresenter;
class MyPublicationsFilter;
class QLabel;
class QHBoxLayout;
class QPushButton;
class QSpacerItem;
class QVBoxLayout;
class SlideContentWidget;
class SlidingContainerWidget;
class ThrobberWidget;
class GroupSettingsPageView;

// The form of the header above the document list.
struct Ui_groupSettingsWidget
{
    QVBoxLayout *topLayout = nullptr;
    QWidget *headerWidget = nullptr;
    QHBoxLayout *horizontalLayout = nullptr;
    QLabel *collectionIcon = nullptr;
    QLabel *groupNameLabel = nullptr;
    QPushButton *editSettingsButton = nullptr;
    ThrobberWidget *throbberWidget = nullptr;

    void setupUi(QWidget *groupSettingsWidget);
    void retranslateUi(QWidget *groupSettingsWidget);
};

// Names the collection the document list shows (with its owner or creator) and slides the web
// service's settings page of the collection down over the list. Before the page opens the groups
// are synchronised, so that it shows current data; a synchronisation that was running is
// cancelled first and run in full again once the page closes.
class GroupSettingsWidget : public QWidget
{
    Q_OBJECT
public:
    explicit GroupSettingsWidget(QWidget *parent);
    ~GroupSettingsWidget() override;

    void setMyPublicationsFilter(MyPublicationsFilter *filter) { m_myPublicationsFilter = filter; }
    void setAllDocumentsFilter(Filter *filter) { m_allDocumentsFilter = filter; }
    void setDocumentsView(QWidget *view) { m_documentsView = view; }
    void setAccount(const Account &account) { m_account = account; }
    void setRemoteDataStore(RemoteDataStore *store);
    void setFolderPresenter(FolderPresenter *presenter);

    Filter *filter() const { return m_currentFilter.data(); }
    bool optionsChanged() const { return m_optionsChanged; }
    SlidingContainerWidget *slidingContent() const { return m_slidingContent; }
    GroupSettingsPageView *webView() const { return m_webView; }
    QWidget *headerWidget() const { return ui.headerWidget; }
    int currentAction() const { return m_currentAction; }
    bool settingsVisible() const;

    void setFilter(Filter *filter);
    void updateTitle(Filter *filter);
    void updateIcon(Filter *filter);
    bool filterHasSettings(Filter *filter = nullptr) const;
    // For views that show no collection: text and icon only.
    void setSimpleMode(const QString &text, const QIcon &icon);
    // name HTML-escaped and elided at the right to maxWidth pixels in the title's font; *width
    // receives the width of the result.
    QString formatFilterNameForHeader(const QString &name, int maxWidth, int *width) const;

    void setSettingsVisible(bool visible, WebEnums::GroupSettingsAction action);
    void createGroup();
    void dismissAndHide();
    void deleteCurrentSharedGroup();
    // Loads the page without showing it, so that its scripts and style sheets are cached.
    void getJSCSSCache();
    void changeButtonText(const QString &text, const QString &toolTip);
    void changeButtonTextShow();
    void changeButtonTextHide();
    void prepareToSlide(bool visible);
    void updateSliderGeometry();

public Q_SLOTS:
    void showSettings(WebEnums::GroupSettingsAction action);
    void hideSettings();
    void hideThrobber();
    void showThrobber();

Q_SIGNALS:
    void showJoinQuilleryForm(QString referrerTag);
    void settingsVisibilityChanged(bool visibility);
    void selectFilter(Filter *filter);
    // The settings page asks for the internal browser.
    void openLinkInInternalBrowser(const QUrl &url);

private Q_SLOTS:
    void showWebPage();
    void closeWebPage();
    void endOfRequestedSync(bool running);
    void endOfPreviousSync(bool running);
    void setOptionsChanged(bool changed);
    void slideStartedSlot();
    void slideFinishedSlot();
    void remoteDatastoreSynchronizeRunning(bool running);
    void deleteCurrentLocalSharedGroup(Filter *filter);
    void updateTitle();
    void toggleEditSettings();

protected:
    void paintEvent(QPaintEvent *event) override;
    void moveEvent(QMoveEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void openWebPage();
    void requestGroupsSync();
    void connectSyncTo(void (GroupSettingsWidget::*slot)(bool));

    QPointer<Filter> m_selectedNoOpFilter;
    QPointer<Filter> m_currentFilter;
    Ui_groupSettingsWidget ui;
    QPointer<RemoteDataStore> m_remoteDataStore;
    MyPublicationsFilter *m_myPublicationsFilter = nullptr;
    Filter *m_allDocumentsFilter = nullptr;
    FolderPresenter *m_folderPresenter = nullptr;
    Account m_account;
    bool m_resyncAfterClose = false;
    bool m_optionsChanged = false;
    QWidget *m_documentsView = nullptr;
    int m_currentAction = WebEnums::NoGroupSettings;
    // What settingsVisibilityChanged() said last: each change is told once, also one that
    // reverses a slide still running.
    bool m_announcedVisible = false;
    SlidingContainerWidget *m_slidingContent = nullptr;
    SlideContentWidget *m_slideWidget = nullptr;
    GroupSettingsPageView *m_webView = nullptr;
    QMetaObject::Connection m_syncConnection;
};
