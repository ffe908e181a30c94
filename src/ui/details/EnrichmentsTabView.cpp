/*
 * Shows the enrichments of a document's file, with one item for each viewer tab and item 0 for the
 * library. m_items and m_fileGiven run in parallel by tab index, and m_currentIndex points into
 * both, so opening and closing tabs must adjust all three together. Setting a document asks the
 * status cache about its file; the answer arrives in availabilityChanged, which starts a fetch if
 * anything is still unknown. Finished fetches are recorded in the status cache, and those of the
 * current tab are also reported through enrichmentsAvailableChanged.
 */
#include "EnrichmentsTabView.h"

#include <data/records/AnnotationCollection.h>
#include <localData/EntityAnnotation.h>
#include <localData/EntityAnnotationCache.h>
#include <localData/EventLog.h>
#include <pdfViewer/AnnotationSelectionModel.h>
#include <pdfViewer/widgets/PdfWidget.h>
#include <shared/DebugLog.h>
#include <shared/Notification.h>
#include <ui/dialogs/NotificationBar.h>
#include <ui/webScripts/EnrichmentsTabItem.h>
#include <ui/webScripts/JSEnrichmentsTabView.h>

#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

const QString noticeLink = u"https://www.quillery.org/r/desktop-about-summary-tab"_s;

QString firstFileHash(const Document::Pointer &document)
{
    if (!document)
        return {};
    // Asking for value(0) gives a default-made file when the document has none, where a plain
    // index would run past the end of the list.
    return document->files().value(0).hash();
}

} // namespace

// A missing status cache is replaced by one of the tab's own and the event log starts as the no-op
// log, so the other methods use both without null checks.
EnrichmentsTabView::EnrichmentsTabView(const QSharedPointer<EntityAnnotationCache> &cache,
    const QSharedPointer<EnrichmentStatusCache> &statusCache, const QString &pagePath,
    QWidget *parent)
    : DetailTabBase(parent)
    , m_layout(new QVBoxLayout(this))
    , m_pagePath(pagePath)
    , m_notificationBar(new NotificationBar(this))
    , m_cache(cache)
    , m_statusCache(statusCache ? statusCache : QSharedPointer<EnrichmentStatusCache>::create())
    , m_eventLog(EventLog::noOpLog())
{
    setObjectName(u"enrichmentsTabView"_s);
    m_notificationBar->setObjectName(u"enrichmentsNotificationBar"_s);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);
    m_layout->addWidget(m_notificationBar);
    if (QWidget *central = m_notificationBar->centralWidget())
        central->setContentsMargins(9, 6, 9, 6);

    // The library item has to exist before select(0) can show it. It starts without a document or
    // a file and follows whatever setDocument hands it.
    makeItem(0, {}, {}, QSharedPointer<AnnotationSelectionModel>::create());
    m_fileGiven.insert(0, false);
    select(0);
    connect(m_statusCache.data(), &EnrichmentStatusCache::statusUpdate, this,
        &EnrichmentsTabView::availabilityChanged);
}

EnrichmentsTabView::~EnrichmentsTabView()
{
    // The items go first: their pages must not reach a half-destroyed tab.
    const QList<EnrichmentsTabItem *> items = std::exchange(m_items, {});
    // m_items is already empty at this point, so a slot called during the deletion does not find
    // items that are half gone.
    qDeleteAll(items);
}

// Builds the chain behind one tab: the provider fetches, the script module presents the provider's
// annotation collection, and the item ties both to a page. It fills only m_items; the caller must
// insert the matching entry in m_fileGiven at the same index.
EnrichmentsTabItem *EnrichmentsTabView::makeItem(int tabIndex, const Document::Pointer &document,
    const QString &fileHash, const QSharedPointer<AnnotationSelectionModel> &selection)
{
    auto *provider = new EntityAnnotationProvider;
    provider->setCache(m_cache);
    provider->setFilter(EntityAnnotationProvider::EntityTypes {
        EntityAnnotation::Table, EntityAnnotation::Figure, EntityAnnotation::SystemEntity });
    // The provider has two signals of this name. This one carries the kind of fetch and feeds the
    // status cache; the one without arguments, connected below, leads to the availability report.
    connect(provider,
        qOverload<EntityAnnotationProvider::FetchType>(&EntityAnnotationProvider::fetchFinished),
        this, &EnrichmentsTabView::fetchFinished);
    // A result from the cache comes without a kind: it tells nothing new to the status cache,
    // but a file whose enrichments are listed has them.
    connect(provider, qOverload<>(&EntityAnnotationProvider::fetchFinished), this,
        [this, provider] { providerFinished(provider); });

    auto *module = new JSEnrichmentsTabView(provider->annotations(), selection);
    connect(module,
        qOverload<const QList<Annotation::Pointer> &>(
            &JSEnrichmentsTabView::showAnnotationsInViewer),
        this, &EnrichmentsTabView::showAnnotationsInViewer);

    auto *item = new EnrichmentsTabItem(provider, module, m_pagePath, this);
    item->setDocument(document, fileHash);
    // Passes on the log in use now, so tabs opened after setEventLog get the same one as the
    // earlier tabs.
    item->setEventLog(m_eventLog);
    m_layout->addWidget(item->view());
    m_items.insert(tabIndex, item);
    return item;
}

// Null means no logging and is turned into the no-op log, which keeps m_eventLog non-null.
void EnrichmentsTabView::setEventLog(EventLog *eventLog)
{
    m_eventLog = eventLog ? eventLog : EventLog::noOpLog();
    for (EnrichmentsTabItem *item : std::as_const(m_items))
        item->setEventLog(m_eventLog);
}

Document::Pointer EnrichmentsTabView::document(int tabIndex) const
{
    const EnrichmentsTabItem *tab = item(tabIndex);
    return tab ? tab->document() : Document::Pointer();
}

// Gives the provider's own collection, or null if there is no item at that index.
QSharedPointer<AnnotationCollection> EnrichmentsTabView::annotations(int tabIndex) const
{
    const EnrichmentsTabItem *tab = item(tabIndex);
    return tab ? tab->entityProvider()->annotations() : QSharedPointer<AnnotationCollection>();
}

void EnrichmentsTabView::tabOpened(
    int tabIndex, PdfWidget *pdfWidget, const Document::Pointer &document, const DocumentFile &file)
{
    // An index equal to the size appends a tab; 0 is refused because the library item stays first.
    LOG_ASSERT(tabIndex > 0 && tabIndex <= m_items.size(), return );
    // The viewer and the page share one selection; a tab without a viewer gets one of its own.
    const QSharedPointer<AnnotationSelectionModel> selection = pdfWidget
        ? pdfWidget->annotationSelection()
        : QSharedPointer<AnnotationSelectionModel>::create();
    makeItem(tabIndex, document, file.hash(), selection);
    m_fileGiven.insert(tabIndex, !file.hash().isEmpty());
    // Keeps the same item current after the shift. With item 2 current, a tab opened at 1 moves it
    // to 3, and the index follows. The new tab itself becomes current only through tabSelected.
    if (m_currentIndex >= tabIndex)
        ++m_currentIndex;
}

void EnrichmentsTabView::select(int tabIndex)
{
    if (tabIndex == m_currentIndex)
        return;
    // The old view is hidden before the new one is shown, so the shared layout does not have to
    // fit two pages at once.
    if (EnrichmentsTabItem *current = currentTab())
        current->view()->hide();
    m_currentIndex = tabIndex;
    if (EnrichmentsTabItem *current = currentTab())
        current->view()->show();
}

void EnrichmentsTabView::tabSelected(int tabIndex)
{
    LOG_ASSERT(tabIndex >= 0 && tabIndex < m_items.size(), return );
    select(tabIndex);
}

void EnrichmentsTabView::tabClosed(int tabIndex)
{
    // The library tab never closes.
    LOG_ASSERT(tabIndex > 0 && tabIndex < m_items.size(), return );
    // Taken out of both lists before it is deleted, so neither list refers to a dead item.
    EnrichmentsTabItem *closed = m_items.takeAt(tabIndex);
    m_fileGiven.removeAt(tabIndex);
    delete closed;
    if (tabIndex == m_currentIndex) {
        // Without this, select would see an unchanged index and return early, leaving the
        // neighbour that moved into the gap hidden.
        m_currentIndex = -1;
        // The next tab takes over, or the one before if the last was closed. With four items and 3
        // current, closing 3 leaves three items, and min(3, 2) selects 2.
        select(std::min(tabIndex, int(m_items.size()) - 1));
    } else if (tabIndex < m_currentIndex) {
        // Closing a tab further left moves the current item down by one: with 3 current, closing 1
        // makes it 2.
        --m_currentIndex;
    }
}

void EnrichmentsTabView::setDocument(const Document::Pointer &document, int selectionCount)
{
    EnrichmentsTabItem *current = currentTab();
    LOG_ASSERT(current, return );
    // Enrichments belong to one file: a multiple selection has none to show. A viewer tab
    // opened on a file keeps showing that file.
    const Document::Pointer shown = selectionCount == 1 ? document : Document::Pointer();
    // A tab opened with a file keeps its own hash, even when a multiple selection makes the shown
    // document null. Other tabs take the first file of the document, or an empty hash without a
    // document.
    const QString hash
        = m_fileGiven.value(m_currentIndex) ? current->fileHash() : firstFileHash(shown);
    current->setDocument(shown, hash);
    // Asked only after the item has its new hash: availabilityChanged drops answers for a hash
    // other than the current item's, and would drop one that came at once.
    m_statusCache->queryStatus(hash);
}

void EnrichmentsTabView::availabilityChanged(
    const QString &fileHash, const EnrichmentStatusCache::Entry &entry)
{
    EnrichmentsTabItem *current = currentTab();
    // Answers for a file that is no longer on show, such as after a quick change of selection, are
    // ignored.
    if (!current || fileHash != current->fileHash())
        return;
    const EnrichmentStatusCache::Status contents = entry.status(EnrichmentStatusCache::Contents);
    const EnrichmentStatusCache::Status entities = entry.status(EnrichmentStatusCache::Entities);
    // One unknown kind is enough to fetch. If contents is unknown and entities is not available,
    // the report below says false for now, and providerFinished corrects it to true once
    // annotations arrive.
    if (contents == EnrichmentStatusCache::Unknown || entities == EnrichmentStatusCache::Unknown)
        current->fetchData();
    // A fetch answered from the cache at once has reported already.
    if (current->fileHash() == fileHash && current->entityProvider()->fileHash() == fileHash
        && !current->entityProvider()->isFetching()
        && !current->entityProvider()->annotations()->allAnnotations().isEmpty())
        reportAvailability(true);
    else
        reportAvailability(contents == EnrichmentStatusCache::Available
            || entities == EnrichmentStatusCache::Available);
}

// Runs for the providers of all tabs, not just the current one, so a fetch that ends in the
// background still updates the status cache. It relies on sender(), so it works only as a slot
// called by a provider's signal.
void EnrichmentsTabView::fetchFinished(EntityAnnotationProvider::FetchType type)
{
    auto *provider = qobject_cast<EntityAnnotationProvider *>(sender());
    if (!provider)
        return;
    const EnrichmentStatusCache::Status status = provider->annotations()->allAnnotations().isEmpty()
        ? EnrichmentStatusCache::NotAvailable
        : EnrichmentStatusCache::Available;
    if (type == EntityAnnotationProvider::FetchContents)
        m_statusCache->recordStatus(provider->fileHash(), EnrichmentStatusCache::Contents, status);
    else if (type == EntityAnnotationProvider::FetchEntities)
        m_statusCache->recordStatus(provider->fileHash(), EnrichmentStatusCache::Entities, status);
}

void EnrichmentsTabView::providerFinished(EntityAnnotationProvider *provider)
{
    const EnrichmentsTabItem *current = currentTab();
    // Only the current tab may change the reported state, and only while its provider and its item
    // agree on a file. A provider that finishes late for the previous file is passed over.
    if (!current || current->entityProvider() != provider || provider->fileHash().isEmpty()
        || provider->fileHash() != current->fileHash())
        return;
    // An empty result reports nothing here and leaves the last reported state as it was.
    if (!provider->annotations()->allAnnotations().isEmpty())
        reportAvailability(true);
}

void EnrichmentsTabView::reportAvailability(bool available)
{
    // Stored before the signal goes out, so a receiver that asks the tab back already gets the new
    // value. The signal is sent even if the value did not change.
    m_available = available;
    Q_EMIT enrichmentsAvailableChanged(available);
}

void EnrichmentsTabView::recordInteraction(
    Event::Type type, const QList<Annotation::Pointer> &annotations)
{
    if (EnrichmentsTabItem *current = currentTab())
        current->recordInteraction(type, annotations);
}

void EnrichmentsTabView::showEvent(QShowEvent *event)
{
    DetailTabBase::showEvent(event);
    // Reads and clears the flag in one step, so the notice is added at the first show and not
    // again each time the user returns to the tab.
    if (!std::exchange(m_showNotice, false))
        return;
    // Both arguments go into a single arg call, which fills the places in one pass; a percent sign
    // in the translated text is then not taken for another place.
    const QString text = tr("This is an <b>experimental feature</b> for <b>Open Access</b> papers.")
        + u"  <a href=\"%1\">%2</a>"_s.arg(noticeLink, tr("Read more..."));
    m_notificationBar->addNotification(
        Notification::Pointer::create(QIcon(), text, false, nullptr));
}
