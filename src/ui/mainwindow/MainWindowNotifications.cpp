// The window's short messages: notices in the top bar, the note about the selected collection
// above the document list, and the library tab's status text.
#include "MainWindow.h"

#include "MainWindowForm.h"
#include "MainWindowLinkHandler.h"

#include <data/models/FolderDocumentsFilter.h>
#include <data/records/Filter.h>
#include <data/records/Group.h>
#include <data/records/RemoteEnums.h>
#include <data/sidebar/SharedGroup.h>
#include <data/sidebar/TemplateFilter.h>

#include <ui/catalog/CatalogSearchViewPresenter.h>
#include <ui/catalog/RecommenderViewPresenter.h>
#include <ui/dialogs/NotificationBar.h>
#include <ui/dialogs/PropertiesContextMapper.h>
#include <ui/duplicates/DeduplicationView.h>
#include <ui/library/DocumentsSelectionModel.h>
#include <ui/library/LabelWithPixmap.h>

#include <shared/ExternalLinkHandler.h>
#include <shared/SimpleLinkHandler.h>
#include <shared/UnionLinkHandler.h>
#include <shared/widgets/JobTracker.h>

#include <QItemSelectionModel>
#include <QPointer>
#include <QSet>
#include <QStatusBar>
#include <QTimer>
#include <QUrl>

#include <utility>

using namespace Qt::StringLiterals;

namespace {

// The number of selected rows, whichever of their columns are selected: reading each row's
// document only to count them would hold the window on a large selection.
qsizetype selectedRowCount(const QItemSelectionModel *selection)
{
    if (!selection)
        return 0;
    // The document list's own model keeps the count of each change.
    if (const auto *rows = qobject_cast<const DocumentsSelectionModel *>(selection))
        return rows->selectedRowCount();
    const QItemSelection ranges = selection->selection();
    if (ranges.size() == 1)
        return ranges.first().height();
    QSet<int> rows;
    for (const QItemSelectionRange &range : ranges) {
        for (int row = range.top(); row <= range.bottom(); ++row)
            rows.insert(row);
    }
    return rows.size();
}

// Passes on only links of the program's own scheme: a message from the web service must not
// open or import the user's local files through the window.
class OwnSchemeLinkHandler final : public GenericLinkHandler
{
public:
    OwnSchemeLinkHandler(GenericLinkHandler *target, QObject *parent)
        : GenericLinkHandler(parent)
        , m_target(target)
    {
    }

    int handle(const QUrl &url) override
    {
        if (url.scheme() != u"quillery"_s || !m_target)
            return Ignored;
        return m_target->handle(url);
    }
    using GenericLinkHandler::handle;

private:
    QPointer<GenericLinkHandler> m_target;
};

} // namespace

Notification::Pointer MainWindow::createNotification(
    const NotificationTemplateMap::NotificationTemplate &notificationTemplate)
{
    // The web service's pictures are not kept here: a notice shows its text alone.
    auto notification
        = Notification::Pointer::create(QIcon(), notificationTemplate.text, false, nullptr);
    // The window's own links first; sign-in and sign-up, which the window's chain does not
    // know; anything else only ever opens in the browser.
    auto *links = new UnionLinkHandler(notification.data());
    auto *account = new SimpleLinkHandler(links);
    account->addTarget(u"quillery://login"_s, this, "signInAndRestart");
    account->addTarget(u"quillery://register"_s, this, "showJoinQuilleryFormFromNotice");
    links->handlers() << new OwnSchemeLinkHandler(m_linkHandler, links) << account
                      << new ExternalLinkHandler(links);
    notification->setLinkHandler(links, false);
    return notification;
}

void MainWindow::showJoinQuilleryFormFromNotice()
{
    showJoinQuilleryForm(QString());
}

void MainWindow::showMessage(
    const NotificationTemplateMap::NotificationTemplate &notificationTemplate)
{
    const Notification::Pointer notification = createNotification(notificationTemplate);
    notification->setDismissWhenSync(notificationTemplate.dismissWhenSync);
    m_ui->notificationBar->addNotification(notification);
}

void MainWindow::addNotification(Notification::Pointer notification)
{
    // A notice of the library's read (a damaged file) can come before the bar exists.
    if (!m_built) {
        runWhenBuilt([this, notification] { addNotification(notification); });
        return;
    }
    m_ui->notificationBar->addNotification(notification);
}

void MainWindow::updateFolderMessage(Filter *filter)
{
    if (!filter)
        return;
    Group *group = filter->ascendToGroup();
    m_ui->libraryMessage->hide();
    // The catalogue's results are read-only too, but nobody follows them: the notice speaks of
    // shared groups only, and leaves with the group, not on the collection selected next.
    const bool followed
        = qobject_cast<SharedGroup *>(group) && group->isReadOnly() && !filter->isInvisible();
    NotificationBar *bar = m_ui->libraryNotificationBar;
    const bool shown = m_followedGroupNotice && bar->currentNotification() == m_followedGroupNotice;
    if (followed && !shown) {
        m_followedGroupNotice = Notification::Pointer::create(QIcon(),
            tr("This is a public group which you are following. If you wish to edit these "
               "documents you can drag and drop them to your library or another group."),
            false, nullptr);
        bar->addNotification(m_followedGroupNotice);
    } else if (!followed && shown) {
        bar->dismissNotification();
    }
    if (!group)
        return;
    NotificationTemplateMap::NotificationTemplate notice;
    if (group->isFrozen())
        notice = group->notificationTemplate(RemoteEnums::FrozenStatus);
    else if (group->hasSpaceWarning())
        notice = group->notificationTemplate(RemoteEnums::SpaceWarningStatus);
    else
        return;
    m_ui->libraryMessage->addNotification(createNotification(notice));
    m_ui->libraryMessage->show();
}

QString MainWindow::libraryStatusText(
    qsizetype selected, bool jobsRunning, const Filter *collection)
{
    if (jobsRunning)
        return {};
    if (selected > 0) {
        if (!collection) {
            return selected == 1 ? tr("1 document selected")
                                 : tr("%n documents selected", nullptr, int(selected));
        }
        const int total = collection->count();
        return total == 1 ? tr("%1 of 1 document selected").arg(selected)
                          : tr("%1 of %n documents selected", nullptr, total).arg(selected);
    }
    if (!collection || qobject_cast<const TemplateFilter *>(collection))
        return {};
    // A collection without views of its own shows the document list.
    const QList<Filter::View> views = collection->views();
    if (!views.isEmpty() && views.first().type != Filter::View::DocumentsContent)
        return {};
    const int total = collection->count();
    return total == 1
        ? tr("1 document in collection (%1 unread)").arg(collection->unreadCount())
        : tr("%n documents in collection (%1 unread)", nullptr, total)
              .arg(collection->unreadCount());
}

void MainWindow::updateStatusMessage()
{
    const JobTracker *tracker = jobTracker();
    const bool jobsRunning = tracker && tracker->activeJobs() > 0;
    // While the duplicates review stands in for the table, its rows are what is selected; the
    // hidden table still holds the selection it had before the review.
    // catalogue search: its own count of results while it is open
    if (m_catalogSearchPresenter && m_catalogSearchPresenter->isActive()) {
        setStatusMessage(m_catalogSearchPresenter->statusMessage());
        return;
    }
    // related documents
    if (m_recommenderPresenter && m_recommenderPresenter->isActive()) {
        setStatusMessage(m_recommenderPresenter->statusMessage());
        return;
    }
    const DeduplicationView *review = m_ui->deduplicationView;
    const qsizetype selected = review->isVisible()
        ? review->selectedDocuments().size()
        : selectedRowCount(m_ui->documentsView->selectionModel());
    setStatusMessage(
        libraryStatusText(jobsRunning ? 0 : selected, jobsRunning, currentCollection()));
}

void MainWindow::queueViewStatus()
{
    if (std::exchange(m_viewStatusQueued, true))
        return;
    QTimer::singleShot(0, this, [this] {
        m_viewStatusQueued = false;
        // A message shown over the library tab's line (an import's summary) stays until the
        // selection changes, which writes the line anew.
        const bool libraryTabShown
            = m_propertiesContextMapper && m_propertiesContextMapper->currentTabIndex() == 0;
        const PropertiesContextMapper::TabData *tab
            = libraryTabShown ? m_propertiesContextMapper->tabData(0) : nullptr;
        const QString shown = statusBar()->currentMessage();
        if (libraryTabShown && !shown.isEmpty() && (!tab || shown != tab->statusMessage)) {
            updateCollectionState();
            return;
        }
        updateViewStatus();
    });
}

void MainWindow::updateCollectionState()
{
    const Filter *collection = currentCollection();
    // A collection still being counted may hold documents its partial count has not reached.
    m_actionStates.setStateEnabled(ActionStateManager::CollectionNotEmptyState,
        collection && (collection->isCounting() || collection->count() > 0));
}

void MainWindow::updateViewStatus()
{
    updateCollectionState();
    updateStatusMessage();
}

void MainWindow::setStatusMessage(const QString &text)
{
    // The library tab's message, shown while that tab is current.
    if (m_propertiesContextMapper)
        m_propertiesContextMapper->setStatusMessage(0, text);
}
