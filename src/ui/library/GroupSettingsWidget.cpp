/*
 * Shows a header for the selected sidebar entry and slides a web page with its group settings out
 * from beneath it. setFilter() and setSimpleMode() decide what the header describes, while
 * requests to open or close the page meet in setSettingsVisible(). Opening waits for a sync of the
 * groups before the page is loaded and slid in; closing first asks the page if it holds unsaved
 * changes. The stages of waiting share one connection, so a new stage replaces the one before.
 */
#include "GroupSettingsWidget.h"

#include "FolderPresenter.h"

#include <data/models/FiltersModel.h>
#include <data/records/Folder.h>
#include <data/sidebar/MyPublicationsFilter.h>
#include <data/sidebar/NoOpFilter.h>
#include <data/sidebar/SharedGroup.h>
#include <data/sidebar/SimpleGroup.h>
#include <data/sidebar/SyncedFilter.h>
#include <shared/widgets/Throbber.h>
#include <shared/widgets/ThrobberWidget.h>
#include <sync/RemoteDataStore.h>
#include <sync/SynchronizeJob.h>
#include <ui/dialogs/SlidingContainerWidget.h>
#include <ui/webScripts/WebViewFrame.h>
#include <webSeam/widgets/GroupSettingsPageView.h>

#include <QCoreApplication>
#include <QEvent>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QSpacerItem>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {
// Pixels shared by the names in the title. A name 300 wide leaves 100, so its group's name may
// follow; one 360 wide leaves 40, which is not above MinimumGroupSuffixWidth, and the group is
// left out.
constexpr int TitleWidth = 400;
constexpr int MinimumGroupSuffixWidth = 50;
} // namespace

// The sliding container's contents: a spacer as high as the header, then the page, so that the
// page starts below the header, which stays in front.
class SlideContentWidget final : public QWidget
{
public:
    SlideContentWidget(GroupSettingsWidget *header, QWidget *watched, QWidget *parent)
        : QWidget(parent)
        , m_watchedWidget(watched)
        , m_header(header)
        , m_layout(new QVBoxLayout(this))
        , m_headerSpacer(
              new QSpacerItem(0, header->height(), QSizePolicy::Minimum, QSizePolicy::Fixed))
    {
        m_layout->setContentsMargins(0, 0, 0, 0);
        m_layout->setSpacing(0);
        m_layout->addSpacerItem(m_headerSpacer);
        // Both widgets report their resizes to eventFilter(): the header's height sets the spacer,
        // the watched widget's height sets the size hint.
        header->installEventFilter(this);
        if (watched)
            watched->installEventFilter(this);
    }

    void setPage(QWidget *page) { m_layout->addWidget(page); }

    QSize sizeHint() const override
    {
        // As high as the watched widget, so that the open page can cover it; the fixed size serves
        // when there is none or it has been destroyed.
        return m_watchedWidget ? QSize(10, m_watchedWidget->height()) : QSize(500, 500);
    }

    bool eventFilter(QObject *object, QEvent *event) override
    {
        if (event->type() == QEvent::Resize) {
            if (object == m_header) {
                m_headerSpacer->changeSize(
                    0, m_header->height(), QSizePolicy::Minimum, QSizePolicy::Minimum);
                // A spacer's new size takes effect only once its layout is invalidated; without
                // this the page would keep its old offset from the header.
                m_layout->invalidate();
            } else if (object == m_watchedWidget) {
                updateGeometry();
            }
        }
        // The filter only observes, so the event still reaches the widget it was meant for.
        return false;
    }

private:
    QPointer<QWidget> m_watchedWidget;
    GroupSettingsWidget *m_header;
    QVBoxLayout *m_layout;
    QSpacerItem *m_headerSpacer; // owned by the layout
};

void Ui_groupSettingsWidget::setupUi(QWidget *groupSettingsWidget)
{
    if (groupSettingsWidget->objectName().isEmpty())
        groupSettingsWidget->setObjectName(u"groupSettingsWidget"_s);
    groupSettingsWidget->resize(639, 829);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    policy.setHeightForWidth(groupSettingsWidget->sizePolicy().hasHeightForWidth());
    groupSettingsWidget->setSizePolicy(policy);
    topLayout = new QVBoxLayout(groupSettingsWidget);
    topLayout->setObjectName(u"topLayout"_s);
    topLayout->setSpacing(2);
    topLayout->setContentsMargins(0, 0, 0, 0);
    headerWidget = new QWidget(groupSettingsWidget);
    headerWidget->setObjectName(u"headerWidget"_s);
    horizontalLayout = new QHBoxLayout(headerWidget);
    horizontalLayout->setObjectName(u"horizontalLayout"_s);
    horizontalLayout->setSpacing(6);
    const QMargins margins = horizontalLayout->contentsMargins();
    horizontalLayout->setContentsMargins(margins.left(), 0, margins.right(), 0);
    collectionIcon = new QLabel(headerWidget);
    collectionIcon->setObjectName(u"collectionIcon"_s);
    collectionIcon->setPixmap(QPixmap(u":/icons/16x16/actions/collections-private.png"_s));
    horizontalLayout->addWidget(collectionIcon);
    groupNameLabel = new QLabel(headerWidget);
    groupNameLabel->setObjectName(u"groupNameLabel"_s);
    groupNameLabel->setContextMenuPolicy(Qt::NoContextMenu);
    groupNameLabel->setOpenExternalLinks(true);
    // The title may hold a link to a profile; these flags let it be followed by mouse and
    // keyboard, and it opens outside the application.
    groupNameLabel->setTextInteractionFlags(
        Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    horizontalLayout->addWidget(groupNameLabel);
    horizontalLayout->addItem(new QSpacerItem(13, 20, QSizePolicy::Fixed, QSizePolicy::Minimum));
    editSettingsButton = new QPushButton(headerWidget);
    editSettingsButton->setObjectName(u"editSettingsButton"_s);
    horizontalLayout->addWidget(editSettingsButton);
    throbberWidget = new ThrobberWidget(headerWidget);
    throbberWidget->setObjectName(u"throbberWidget"_s);
    horizontalLayout->addWidget(throbberWidget);
    // Takes up the spare width, which keeps the icon, name and button together at the left.
    horizontalLayout->addItem(
        new QSpacerItem(13, 20, QSizePolicy::MinimumExpanding, QSizePolicy::Minimum));
    topLayout->addWidget(headerWidget);
    retranslateUi(groupSettingsWidget);
}

void Ui_groupSettingsWidget::retranslateUi(QWidget *groupSettingsWidget)
{
    groupSettingsWidget->setWindowTitle(QCoreApplication::translate("groupSettingsWidget", "Form"));
    groupNameLabel->setText(QCoreApplication::translate("groupSettingsWidget", "Collection Name"));
    editSettingsButton->setText(
        QCoreApplication::translate("groupSettingsWidget", "Edit Settings"));
}

GroupSettingsWidget::GroupSettingsWidget(QWidget *parent)
    : QWidget(parent)
{
    ui.setupUi(this);
    ui.topLayout->setAlignment(Qt::AlignTop);
    // A strut one pixel wide and 5 higher than the button. A hidden button takes no room in the
    // layout, so without the strut the header would shrink for entries that have no settings.
    ui.horizontalLayout->addItem(new QSpacerItem(
        1, ui.editSettingsButton->sizeHint().height() + 5, QSizePolicy::Fixed, QSizePolicy::Fixed));
    ui.throbberWidget->setFixedSizedContent(true);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);

    // With a parent, the container is a sibling of the header and not its child; a child would be
    // clipped to the header's own small area.
    m_slidingContent = new SlidingContainerWidget(parent ? parent : this);
    m_slidingContent->setObjectName(u"groupSettingsSlidingContainer"_s);
    m_slideWidget = new SlideContentWidget(this, parent, m_slidingContent);
    m_slideWidget->setAutoFillBackground(true);
    m_slidingContent->setCentralWidget(m_slideWidget);
    m_slidingContent->hide();

    connect(ui.editSettingsButton, &QPushButton::clicked, this,
        &GroupSettingsWidget::toggleEditSettings);
    connect(m_slidingContent, &SlidingContainerWidget::slideStarted, this,
        &GroupSettingsWidget::slideStartedSlot);
    connect(m_slidingContent, &SlidingContainerWidget::slideFinished, this,
        &GroupSettingsWidget::slideFinishedSlot);

    ui.throbberWidget->throbber()->stop();
    ui.throbberWidget->hide();
    ui.editSettingsButton->setEnabled(true);
    setAutoFillBackground(true);
}

GroupSettingsWidget::~GroupSettingsWidget() = default;

void GroupSettingsWidget::setRemoteDataStore(RemoteDataStore *store)
{
    // Drops all connections from the previous store, including a wait made by connectSyncTo().
    // Setting the same store again therefore does not connect it twice.
    if (m_remoteDataStore)
        disconnect(m_remoteDataStore.data(), nullptr, this, nullptr);
    m_remoteDataStore = store;
    if (store) {
        connect(store, &RemoteDataStore::synchronising, this,
            [this](bool running, SynchronizeJob *) { remoteDatastoreSynchronizeRunning(running); });
    }
}

void GroupSettingsWidget::setFolderPresenter(FolderPresenter *presenter)
{
    m_folderPresenter = presenter;
    // The page is made on first use, so it may not exist yet; openWebPage() then makes this
    // connection itself. Setting the same presenter again adds no second one.
    if (m_webView && presenter) {
        connect(m_webView, &GroupSettingsPageView::changeFolderSignal, presenter,
            &FolderPresenter::changeFolder, Qt::UniqueConnection);
    }
}

bool GroupSettingsWidget::settingsVisible() const
{
    return m_slidingContent->contentsVisible();
}

void GroupSettingsWidget::setFilter(Filter *filter)
{
    // While a NoOpFilter is selected, m_currentFilter holds its parent. Going from the NoOpFilter
    // to that parent is thus a real change, although the pointers are equal, and must not return
    // here.
    if (filter == m_currentFilter.data() && !m_selectedNoOpFilter)
        return;
    if (filter && filter == m_selectedNoOpFilter.data())
        return;
    updateIcon(filter);
    if (m_currentFilter)
        disconnect(m_currentFilter.data(), nullptr, this, nullptr);
    if (filter && filter->canRename()) {
        if (auto *folder = qobject_cast<Folder *>(filter))
            connect(folder, &Folder::renamed, this, qOverload<>(&GroupSettingsWidget::updateTitle));
        else if (auto *group = qobject_cast<SharedGroup *>(filter))
            connect(
                group, &SharedGroup::renamed, this, qOverload<>(&GroupSettingsWidget::updateTitle));
    }
    // Closed while m_currentFilter is still the old entry, since the open page belongs to that
    // one.
    if (settingsVisible())
        setSettingsVisible(false, WebEnums::NoGroupSettings);
    ui.editSettingsButton->setVisible(filterHasSettings(filter));
    updateTitle(filter);
    Filter *shown = filter;
    // A NoOpFilter gives the header its own name and icon, but its parent becomes the current
    // filter: the page is loaded for the parent, and the title takes owner and group from it.
    if (qobject_cast<NoOpFilter *>(filter)) {
        m_selectedNoOpFilter = filter;
        shown = filter->parentFilter();
    } else {
        m_selectedNoOpFilter.clear();
    }
    m_currentFilter = shown;
    // Needed again now that m_selectedNoOpFilter is settled, because updateTitle() prefers that
    // entry's name to the name of the filter it is given.
    updateTitle(shown);
}

// Shortens the name before escaping it. The width is then that of the visible characters, an
// ampersand counting as one, and the cut cannot fall inside an escape sequence. The width pointer
// may be null.
QString GroupSettingsWidget::formatFilterNameForHeader(
    const QString &name, int maxWidth, int *width) const
{
    const QFontMetrics metrics(ui.groupNameLabel->font());
    const QString elided = metrics.elidedText(name, Qt::ElideRight, maxWidth);
    if (width)
        *width = metrics.horizontalAdvance(elided);
    return elided.toHtmlEscaped();
}

void GroupSettingsWidget::updateTitle()
{
    updateTitle(m_currentFilter.data());
}

// Builds the name in bold, followed by at most one addition: the owner of a shared group, the
// creator of a subscribed entry, or the group an entry lies in if there is room. The order
// matters, as a shared group shows its owner even if it would also count as subscribed. Null
// leaves the title as it is.
void GroupSettingsWidget::updateTitle(Filter *filter)
{
    if (!filter)
        return;
    const Filter *named = m_selectedNoOpFilter ? m_selectedNoOpFilter.data() : filter;
    int nameWidth = 0;
    QString text = u"<b>%1</b>"_s.arg(
        formatFilterNameForHeader(named->data(0).toString(), TitleWidth, &nameWidth));
    // The group's name gets only what the entry's name left over: after a name 250 wide it is
    // elided at 150.
    const int widthLeft = TitleWidth - nameWidth;

    QString verb;
    QString link;
    QString person;
    const SyncedFilter *synced = SyncedFilter::syncedFilter(filter);
    if (auto *shared = qobject_cast<SharedGroup *>(filter)) {
        verb = u"owned"_s;
        link = shared->ownerWebProfile().profileUrl.toString(QUrl::FullyEncoded);
        person = shared->isOwner() ? tr("you") : shared->ownerWebProfile().names.join(u' ');
    } else if (synced && synced->accessType() == SyncedFilter::SubscribedAccess) {
        verb = tr("created");
        link = synced->creatorProfileUrl().toString(QUrl::FullyEncoded);
        person = synced->creatorName();
    } else if (auto *group = qobject_cast<SharedGroup *>(filter->ascendToGroup());
               group && widthLeft > MinimumGroupSuffixWidth) {
        text += u" in <b>%1</b>"_s.arg(
            formatFilterNameForHeader(group->data(0).toString(), widthLeft, nullptr));
    }
    if (!verb.isEmpty()) {
        // One arg() call fills all three places in a single pass. Chained calls would search the
        // inserted link too and could take a percent-encoded part of it for a place marker.
        text += tr(", %1 by <a href=\"%2\">%3</a>")
                    .arg(verb, link.toHtmlEscaped(), person.toHtmlEscaped());
    }
    ui.groupNameLabel->setText(u"<html>%1</html>"_s.arg(text));
}

void GroupSettingsWidget::updateIcon(Filter *filter)
{
    if (!filter)
        return;
    // Entries name their icons by resource path.
    const QIcon icon = FiltersModel::iconOf(filter->data(Qt::DecorationRole));
    ui.collectionIcon->setPixmap(icon.pixmap(16, 16));
}

// Null stands for the current filter. A folder inside another folder or inside a shared group has
// no settings of its own, nor has a SimpleGroup; of the rest, those with a synced filter have
// them. A folder at the top level therefore passes the first test and is decided by the last line.
bool GroupSettingsWidget::filterHasSettings(Filter *filter) const
{
    if (!filter)
        filter = m_currentFilter.data();
    if (!filter)
        return false;
    if (qobject_cast<Folder *>(filter)) {
        if (qobject_cast<Folder *>(filter->parentFilter())
            || qobject_cast<SharedGroup *>(filter->ascendToGroup()))
            return false;
    }
    if (qobject_cast<SimpleGroup *>(filter))
        return false;
    return SyncedFilter::syncedFilter(filter) != nullptr;
}

void GroupSettingsWidget::setSimpleMode(const QString &text, const QIcon &icon)
{
    hideSettings();
    if (m_currentFilter)
        disconnect(m_currentFilter.data(), nullptr, this, nullptr);
    // With no current filter, the title refresh at the end of a sync does nothing, so the text set
    // below stays.
    m_currentFilter.clear();
    m_selectedNoOpFilter.clear();
    ui.editSettingsButton->hide();
    ui.collectionIcon->setPixmap(icon.pixmap(16, 16));
    // Callers pass names of searches and recommendations, which may come from outside.
    ui.groupNameLabel->setText(u"<b>%1</b>"_s.arg(text.toHtmlEscaped()));
}

void GroupSettingsWidget::showSettings(WebEnums::GroupSettingsAction action)
{
    setSettingsVisible(true, action);
}

void GroupSettingsWidget::hideSettings()
{
    setSettingsVisible(false, WebEnums::NoGroupSettings);
}

void GroupSettingsWidget::closeWebPage()
{
    setSettingsVisible(false, WebEnums::NoGroupSettings);
}

void GroupSettingsWidget::createGroup()
{
    setSettingsVisible(true, WebEnums::CreateGroup);
}

void GroupSettingsWidget::toggleEditSettings()
{
    if (settingsVisible())
        hideSettings();
    else
        setSettingsVisible(true, WebEnums::EditGroupSettings);
}

// Closes the page and forgets the entry, but does not hide the header itself. Afterwards
// setFilter() no longer takes the same entry for a repeat and sets the header up anew.
void GroupSettingsWidget::dismissAndHide()
{
    hideSettings();
    if (m_currentFilter)
        disconnect(m_currentFilter.data(), nullptr, this, nullptr);
    m_currentFilter.clear();
    m_selectedNoOpFilter.clear();
}

// Opening only starts here: it asks for a sync and returns, and endOfRequestedSync() shows the
// page later. Until then settingsVisible() is still false. Closing takes effect at once, unless
// the page has unsaved changes to deal with.
void GroupSettingsWidget::setSettingsVisible(bool visible, WebEnums::GroupSettingsAction action)
{
    // Only editing needs an entry with settings; creating a group must work whatever is selected.
    if (visible && action == WebEnums::EditGroupSettings && !filterHasSettings())
        return;
    // Stored before the early returns, because the page is loaded after the sync and reads the
    // action from here.
    m_currentAction = action;
    if (m_webView)
        m_webView->setPostSyncCallbackEnabled(visible);
    if (visible == settingsVisible())
        return;
    if (visible) {
        if (!m_remoteDataStore)
            return;
        showThrobber();
        if (m_remoteDataStore->isSyncing()) {
            // Connected before cancelling, so that an end announced during the cancel is not
            // missed.
            connectSyncTo(&GroupSettingsWidget::endOfPreviousSync);
            m_remoteDataStore->cancelSynchronization();
            // The cancelled sync is made up for by a full one when the page closes.
            m_resyncAfterClose = true;
        } else {
            m_resyncAfterClose = false;
            requestGroupsSync();
        }
        return;
    }
    if (m_optionsChanged && m_webView) {
        // The page may answer during this call: its modified signal resets m_optionsChanged and
        // its close signal re-enters this method. That is why both states are read again below.
        m_webView->changeFolderCallback();
        // Without a page to ask, the changes were dropped at once: hide unless that already did.
        if (m_optionsChanged || !settingsVisible())
            return;
    }
    prepareToSlide(false);
    m_slidingContent->setContentsVisible(false);
    if (m_webView)
        m_webView->unloadGroupSettings();
    changeButtonTextShow();
    if (m_resyncAfterClose && m_remoteDataStore) {
        // Cleared first, so that one interrupted sync leads to one full sync, even if starting it
        // leads back here.
        m_resyncAfterClose = false;
        m_remoteDataStore->syncAll();
    }
}

// Makes the given slot the only stage that waits for the store. Cutting the earlier connection
// keeps a stage from running again at the end of a later sync.
void GroupSettingsWidget::connectSyncTo(void (GroupSettingsWidget::*slot)(bool))
{
    disconnect(m_syncConnection);
    m_syncConnection = connect(m_remoteDataStore.data(), &RemoteDataStore::synchronising, this,
        [this, slot](bool running, SynchronizeJob *) { (this->*slot)(running); });
}

// Expects a store to be set. Connects before it starts the sync, for the same reason as with a
// cancelled one.
void GroupSettingsWidget::requestGroupsSync()
{
    connectSyncTo(&GroupSettingsWidget::endOfRequestedSync);
    m_remoteDataStore->syncGroups();
}

void GroupSettingsWidget::endOfPreviousSync(bool running)
{
    if (running)
        return;
    disconnect(m_syncConnection);
    if (m_remoteDataStore)
        requestGroupsSync();
}

// Does not look at how the sync went: the page opens whenever it has ended. It is loaded first and
// slid in afterwards.
void GroupSettingsWidget::endOfRequestedSync(bool running)
{
    if (running)
        return;
    disconnect(m_syncConnection);
    changeButtonTextHide();
    openWebPage();
    showWebPage();
}

void GroupSettingsWidget::openWebPage()
{
    if (!m_webView) {
        // Made on first use: the web engine takes seconds to start.
        m_webView = GroupSettingsPageView::create(m_slideWidget);
        m_webView->setBackgroundColor(Qt::white);
        m_webView->setLoadingIndicatorEnabled(false);
        auto *frame = new WebViewFrame(m_slideWidget);
        frame->setWebView(m_webView);
        m_slideWidget->setPage(frame);
        connect(m_webView, &GroupSettingsPageView::closeSignal, this,
            &GroupSettingsWidget::closeWebPage);
        connect(m_webView, &GroupSettingsPageView::openLinkInInternalBrowser, this,
            &GroupSettingsWidget::openLinkInInternalBrowser);
        connect(m_webView, &GroupSettingsPageView::modified, this,
            &GroupSettingsWidget::setOptionsChanged);
        connect(m_webView, &GroupSettingsPageView::contentReady, this,
            &GroupSettingsWidget::hideThrobber);
        connect(m_webView, &GroupSettingsPageView::deleteCurrentLocalSharedGroupSignal, this,
            &GroupSettingsWidget::deleteCurrentLocalSharedGroup);
        // The page's settings are dealt with: the sidebar selection held back meanwhile goes on.
        if (m_folderPresenter) {
            connect(m_webView, &GroupSettingsPageView::changeFolderSignal, m_folderPresenter,
                &FolderPresenter::changeFolder, Qt::UniqueConnection);
        }
        connect(m_webView, &GroupSettingsPageView::selectFilter, this,
            &GroupSettingsWidget::selectFilter);
    }
    // Runs for each opening, not just the first, since closing unloads the settings. The current
    // filter and action must be set by now.
    m_webView->loadGroupSettings(m_account, m_remoteDataStore.data(), m_myPublicationsFilter,
        m_allDocumentsFilter, m_currentFilter, m_currentAction);
}

void GroupSettingsWidget::showWebPage()
{
    m_slidingContent->show();
    m_slidingContent->raise();
    // Raised after the container, so that the header stays in front and the page appears from
    // behind it.
    raise();
    // Moves and resizes are not followed while the container is hidden, so its place has to be
    // brought up to date before it slides.
    updateSliderGeometry();
    ui.throbberWidget->throbber()->stop();
    ui.throbberWidget->hide();
    ui.editSettingsButton->setEnabled(true);
    prepareToSlide(true);
    m_slidingContent->setContentsVisible(true);
}

// Loads the page without a sync and without sliding it in, so the view already exists when
// settings are first opened.
void GroupSettingsWidget::getJSCSSCache()
{
    m_currentAction = WebEnums::EditGroupSettings;
    openWebPage();
}

// An open page is asked directly. Otherwise the page is opened in the usual way, sync included,
// and finds the deletion as its action.
void GroupSettingsWidget::deleteCurrentSharedGroup()
{
    m_currentAction = WebEnums::DeleteGroup;
    if (settingsVisible() && m_webView)
        m_webView->deleteGroup();
    else
        setSettingsVisible(true, WebEnums::DeleteGroup);
}

void GroupSettingsWidget::deleteCurrentLocalSharedGroup(Filter *filter)
{
    // The group of the page that asked, which the sidebar may no longer show.
    if (filter)
        filter->remove();
}

void GroupSettingsWidget::showThrobber()
{
    ui.throbberWidget->throbber()->start();
    ui.throbberWidget->show();
    // Disabled during the wait, so that a second click cannot start another opening.
    ui.editSettingsButton->setEnabled(false);
}

void GroupSettingsWidget::hideThrobber()
{
    ui.throbberWidget->throbber()->stop();
    ui.throbberWidget->hide();
    ui.editSettingsButton->setEnabled(true);
}

// While there are unsaved changes the header's button cannot close the page, and
// setSettingsVisible() asks the page before closing it.
void GroupSettingsWidget::setOptionsChanged(bool changed)
{
    m_optionsChanged = changed;
    ui.editSettingsButton->setEnabled(!changed);
}

void GroupSettingsWidget::changeButtonText(const QString &text, const QString &toolTip)
{
    ui.editSettingsButton->setText(text);
    ui.editSettingsButton->setToolTip(toolTip);
}

void GroupSettingsWidget::changeButtonTextShow()
{
    changeButtonText(tr("Edit Settings"), tr("Show the settings for this collection"));
}

void GroupSettingsWidget::changeButtonTextHide()
{
    changeButtonText(tr("Hide Settings"), tr("Hide the settings for this collection"));
}

// Announces a change once, before the slide begins. Opening and then closing twice emits true,
// then false, and nothing for the second close.
void GroupSettingsWidget::prepareToSlide(bool visible)
{
    if (visible == m_announcedVisible)
        return;
    m_announcedVisible = visible;
    Q_EMIT settingsVisibilityChanged(visible);
}

// Puts the container at the header's own position, not below it; the spacer in its contents keeps
// the page clear of the header. The height is left to the slide, but is at least 1.
void GroupSettingsWidget::updateSliderGeometry()
{
    m_slidingContent->resize(width(), qMax(1, m_slidingContent->height()));
    m_slidingContent->move(pos());
    m_slideWidget->updateGeometry();
}

// The page draws its bottom line only while it moves; slideFinishedSlot() turns it off once open
// and repaints the last two pixels to erase it.
void GroupSettingsWidget::slideStartedSlot()
{
    if (m_webView)
        m_webView->setDrawBottomSeperator(true);
    update();
}

void GroupSettingsWidget::slideFinishedSlot()
{
    if (settingsVisible() && m_webView) {
        m_webView->showScrollBarIfNeeded();
        m_webView->setDrawBottomSeperator(false);
        m_webView->update(0, m_webView->height() - 2, m_webView->width(), 2);
    } else {
        update();
    }
}

// A sync can change the names or the owner in the title, so it is rebuilt when one ends. This
// connection lasts, unlike the one the opening stages share.
void GroupSettingsWidget::remoteDatastoreSynchronizeRunning(bool running)
{
    if (!running)
        updateTitle();
}

void GroupSettingsWidget::paintEvent(QPaintEvent *event)
{
    QWidget::paintEvent(event);
}

void GroupSettingsWidget::moveEvent(QMoveEvent *event)
{
    QWidget::moveEvent(event);
    if (m_slidingContent->isVisible())
        updateSliderGeometry();
}

void GroupSettingsWidget::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // Keeps an open page as wide as the header; a hidden one is placed by showWebPage().
    if (m_slidingContent->isVisible())
        updateSliderGeometry();
}
