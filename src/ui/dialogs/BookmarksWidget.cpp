/*
 * Shows a document's table of contents in a tree, with a box to choose between the embedded
 * outline and the extracted one. setFile() stores the path and hash, refresh() starts the
 * provider's fetch, and the provider's signals lead through updateSourceList() and sourceChanged()
 * to updateStatus(), which records the result in the status cache and the event log. m_fileHash
 * names the file chosen and m_fetchedHash the one last fetched; provider data is shown only while
 * the two are equal.
 */
#include "BookmarksWidget.h"

#include "CompactLabel.h"
#include "NotificationBar.h"

#include <data/models/DocumentBookmarksModel.h>
#include <localData/EventLog.h>
#include <shared/Notification.h>
#include <shared/widgets/AppStyle.h>

#include <QComboBox>
#include <QGridLayout>
#include <QMetaEnum>
#include <QTreeView>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

constexpr auto outlineType = EnrichmentStatusCache::Bookmarks;

} // namespace

BookmarksWidget::BookmarksWidget(BookmarksProvider *provider,
    const QSharedPointer<EnrichmentStatusCache> &statusCache, QWidget *parent)
    : QWidget(parent)
    , m_model(new DocumentBookmarksModel(this))
    , m_tree(new QTreeView(this))
    , m_notificationBar(new NotificationBar(this))
    , m_statusCache(statusCache)
{
    setObjectName(u"bookmarksWidget"_s);
    setFont(AppStyle::font(AppStyle::ApplicationFont));
    m_notificationBar->setObjectName(u"bookmarksNotificationBar"_s);
    m_notificationBar->setDrawBorders(AppStyle::TopBorder);

    auto *sourceContainer = new QWidget(this);
    sourceContainer->setObjectName(u"bookmarksSourceContainer"_s);
    auto *grid = new QGridLayout(sourceContainer);
    m_sourceBox = new QComboBox(sourceContainer);
    m_sourceBox->setObjectName(u"bookmarksSourceBox"_s);
    grid->addWidget(m_sourceBox, 0, 0);
    // The name selector keeps the border on the container; a bare rule would be inherited by the
    // combo box inside.
    sourceContainer->setStyleSheet(
        u"#bookmarksSourceContainer { %1 }"_s.arg(AppStyle::borderStyleSheet(
            AppStyle::BottomBorder, AppStyle::color(AppStyle::BorderColor))));

    m_tree->setObjectName(u"bookmarksTree"_s);
    m_tree->setModel(m_model);
    m_tree->setHeaderHidden(true);
    m_tree->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_tree->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_tree->setFrameShape(QFrame::NoFrame);
    m_tree->setAttribute(Qt::WA_MacShowFocusRect, false);
    // Must come after setModel(), which gives the view a new selection model.
    connect(m_tree->selectionModel(), &QItemSelectionModel::currentChanged, this,
        &BookmarksWidget::currentBookmarkChanged);
    // The slot shares its name with the signal that carries the link target; qOverload picks the
    // one taking an index.
    connect(m_tree, &QAbstractItemView::doubleClicked, this,
        qOverload<const QModelIndex &>(&BookmarksWidget::bookmarkDoubleClicked));
    // The cache is optional, and each use of it is guarded.
    if (m_statusCache) {
        connect(m_statusCache.data(), &EnrichmentStatusCache::statusUpdate, this,
            &BookmarksWidget::availabilityChanged);
    }

    m_reportLink = new CompactLabel(this);
    m_reportLink->setObjectName(u"bookmarksReportLink"_s);
    m_reportLink->setText(tr("<a href=\"#report-problem\">Report Problem</a>"));
    m_reportLink->setStyleSheet(u"#bookmarksReportLink { %1 }"_s.arg(
        AppStyle::borderStyleSheet(AppStyle::TopBorder, AppStyle::color(AppStyle::BorderColor))));
    m_reportLink->setContentsMargins(5, 5, 5, 5);
    m_reportLink->setTextStyleSheet(
        u"* { font-size:%1pt; } a { text-decoration:none; color: %2; }"_s
            .arg(AppStyle::font(AppStyle::StandardFont).pointSize())
            .arg(AppStyle::color(AppStyle::LinkColor).name()));
    m_reportLink->hide();
    connect(m_reportLink, &CompactLabel::linkActivated, this, &BookmarksWidget::reportProblem);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(sourceContainer);
    layout->addWidget(m_tree);
    layout->addWidget(m_reportLink);
    layout->addWidget(m_notificationBar);

    // Comes last, because it fills the source box, the tree and the report link created above.
    setBookmarkProvider(provider);
}

BookmarksWidget::~BookmarksWidget() = default;

// Takes ownership of the provider; null leaves the pane without one. It does not fetch: that waits
// for refresh().
void BookmarksWidget::setBookmarkProvider(BookmarksProvider *provider)
{
    // Also needed when the same provider is passed again, or each of its signals would be handled
    // twice.
    if (m_provider)
        disconnect(m_provider, nullptr, this, nullptr);
    if (provider) {
        connect(provider, &BookmarksProvider::fetchStatusChanged, this,
            &BookmarksWidget::updateSourceList);
        // One source's outline may arrive while the other is still being fetched: it shows
        // at once rather than when both are done.
        connect(provider, &BookmarksProvider::bookmarksChanged, this, [this] {
            if (m_provider && m_provider->fetchStatus() == BookmarksProvider::Fetching)
                updateSourceList();
        });
        provider->setParent(this);
    }
    // The same provider passed again must not be deleted, as it stays in use.
    if (m_provider != provider) {
        // The tree may still show the old provider's nodes: they go before it does.
        m_model->setBookmarks({});
        delete m_provider;
    }
    m_provider = provider;
    updateSourceList();
}

void BookmarksWidget::setEventLog(EventLog *log)
{
    m_eventLog = log;
}

EventLog *BookmarksWidget::eventLog() const
{
    // Lets the callers record events without asking whether a log was set.
    return m_eventLog ? m_eventLog.data() : EventLog::noOpLog();
}

void BookmarksWidget::setFile(const QString &filePath, const QString &fileHash)
{
    // Both path and hash must match to skip the work, so a file moved to another path is fetched
    // again. Without a provider the call is dropped and the file is not remembered.
    if (!m_provider || (filePath == m_filePath && fileHash == m_fileHash))
        return;
    // Clears the old outline at once, so that it is not taken for the new file's while the fetch
    // runs.
    m_model->setBookmarks({});
    m_filePath = filePath;
    m_fileHash = fileHash;
    m_notificationBar->dismissNotification();
    // A hidden pane puts the fetch off until showEvent(), unless the status turns out to be
    // unknown.
    if (isVisible())
        refresh();
    // The new hash must be stored before this, since availabilityChanged() ignores updates for
    // other hashes.
    if (m_statusCache)
        m_statusCache->queryStatus(m_fileHash);
}

void BookmarksWidget::refresh()
{
    if (!m_provider)
        return;
    // Set before fetch(), because a signal emitted during that call already reaches
    // updateSourceList(), which would otherwise find the hashes unequal and show no outline.
    m_fetchedHash = m_fileHash;
    m_provider->fetch(m_filePath, m_fileHash);
}

// For example, after a fetch of A, setFile() with B on a hidden pane leaves m_fetchedHash at A.
// This then returns null and the source box offers no outline until refresh() runs for B.
BookmarksProvider *BookmarksWidget::providerForFile() const
{
    // A file chosen while the pane is hidden is fetched only when its status is unknown: until
    // then the provider holds, or is still fetching, the outline of the file before.
    return m_fetchedHash == m_fileHash ? m_provider : nullptr;
}

void BookmarksWidget::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Runs at each showing, also when the file has not changed.
    refresh();
}

BookmarksProvider::SourceType BookmarksWidget::currentSource() const
{
    // Each item carries its source as user data; an empty box gives an invalid value and so
    // NoSource.
    const QVariant data = m_sourceBox->currentData(Qt::UserRole);
    return data.isValid() ? data.value<BookmarksProvider::SourceType>()
                          : BookmarksProvider::NoSource;
}

// Rebuilds the choice of sources from scratch and selects the best one again, so a choice the user
// made before does not survive a rebuild.
void BookmarksWidget::updateSourceList()
{
    // clear() and the first addItem() change the current index; while connected, they would run
    // sourceChanged() on a half-filled box.
    disconnect(m_sourceBox, &QComboBox::currentIndexChanged, this, &BookmarksWidget::sourceChanged);
    m_sourceBox->clear();
    BookmarksProvider *provider = providerForFile();
    const QList<BookmarksProvider::SourceType> available
        = provider ? provider->availableSources() : QList<BookmarksProvider::SourceType>();
    // Runs parallel to the rows of the box: the score at index i belongs to row i, which is why
    // both are filled in addSource() alone.
    QList<double> scores;
    const auto addSource = [&](const QString &text, BookmarksProvider::SourceType source) {
        m_sourceBox->addItem(text, QVariant::fromValue(source));
        scores.append(provider ? provider->score(source) : 0);
    };
    if (available.contains(BookmarksProvider::Embedded))
        addSource(tr("Embedded"), BookmarksProvider::Embedded);
    if (available.contains(BookmarksProvider::EnrichmentService))
        addSource(
            tr("Automatically Extracted (Experimental)"), BookmarksProvider::EnrichmentService);
    // The placeholder keeps the box from being empty and carries NoSource, so sourceChanged()
    // clears the tree for it.
    if (m_sourceBox->count() == 0) {
        const bool fetching = provider && provider->fetchStatus() == BookmarksProvider::Fetching;
        addSource(fetching ? tr("Fetching...") : tr("No Table of Contents Available"),
            BookmarksProvider::NoSource);
    }
    // The richer outline; the earlier one, the file's own, when they are equal.
    int best = 0;
    // Scores of 4 and 7 select row 1, while 5 and 5 stay at row 0, as only a strictly higher score
    // moves best.
    for (int i = 1; i < scores.size(); ++i) {
        if (scores.at(i) > scores.at(best))
            best = i;
    }
    m_sourceBox->setCurrentIndex(best);
    // Counts the real sources rather than the rows, so the placeholder or a single source leaves
    // nothing to choose.
    m_sourceBox->setEnabled(available.size() > 1);
    connect(m_sourceBox, &QComboBox::currentIndexChanged, this, &BookmarksWidget::sourceChanged);
    // Called by hand, since the signal was disconnected while the index was set, and the outline
    // may have changed even where the index has not.
    sourceChanged();
}

void BookmarksWidget::sourceChanged()
{
    const BookmarksProvider::SourceType source = currentSource();
    BookmarksProvider *provider = providerForFile();
    // A null root empties the tree, both for the placeholder and for a file not fetched yet.
    m_model->setBookmarks(provider && source != BookmarksProvider::NoSource
            ? provider->root(source)
            : QSharedPointer<DocumentBookmarkNode>());
    // Offered only for the extracted outline, and not again once a problem was recorded for this
    // file.
    m_reportLink->setVisible(source == BookmarksProvider::EnrichmentService && m_provider
        && !m_provider->hasRecordedError(source, m_fileHash));
    // New contents arrive collapsed. Depths 0 and 1 are expanded, so up to three levels show.
    m_tree->expandToDepth(1);
    updateStatus();
}

void BookmarksWidget::updateStatus()
{
    // An outline of another file says nothing of this one.
    if (m_fileHash.isEmpty() || m_fetchedHash != m_fileHash)
        return;
    const BookmarksProvider::Status status
        = m_provider ? m_provider->fetchStatus() : BookmarksProvider::NotFetched;
    const bool hasOutline = m_provider && !m_provider->availableSources().isEmpty();
    if (status == BookmarksProvider::Fetching) {
        // During a fetch only a found outline is certain; a missing one may still arrive, so
        // NotAvailable is not recorded yet.
        if (hasOutline && m_statusCache)
            m_statusCache->recordStatus(m_fileHash, outlineType, EnrichmentStatusCache::Available);
        return;
    }
    if (m_statusCache) {
        m_statusCache->recordStatus(m_fileHash, outlineType,
            hasOutline ? EnrichmentStatusCache::Available : EnrichmentStatusCache::NotAvailable);
    }
    // Only a pane the user can see counts as viewed. Each change of source after the fetch comes
    // through here and is recorded again.
    if (isVisible())
        recordViewContents();
}

void BookmarksWidget::availabilityChanged(
    const QString &fileHash, const EnrichmentStatusCache::Entry &entry)
{
    if (fileHash != m_fileHash)
        return;
    const EnrichmentStatusCache::Status status = entry.status(outlineType);
    // Fetches even while the pane is hidden, so that updateStatus() can replace the unknown status
    // with a result. Until then the signal below reports false.
    if (status == EnrichmentStatusCache::Unknown)
        refresh();
    Q_EMIT bookmarksAvailableChanged(status == EnrichmentStatusCache::Available);
}

// Runs for keyboard moves as well as clicks, since it follows the current item.
void BookmarksWidget::currentBookmarkChanged(const QModelIndex &index)
{
    const QSharedPointer<DocumentBookmarkNode> node = m_model->node(index);
    if (!node)
        return;
    // The tree's current index is already the new one when currentChanged() is emitted, so the
    // event describes the node whose target is sent below.
    recordItemSelection(Event::TableOfContentsItemSelected);
    Q_EMIT bookmarkSelected(node->target());
}

void BookmarksWidget::bookmarkDoubleClicked(const QModelIndex &index)
{
    if (const QSharedPointer<DocumentBookmarkNode> node = m_model->node(index))
        Q_EMIT bookmarkDoubleClicked(node->target());
}

Event BookmarksWidget::createEvent(Event::Type type) const
{
    Event event(type);
    event.addAttribute(Event::FileHash, m_fileHash);
    // Records the enumerator's name, such as "Embedded", not the translated text of the box.
    // Renaming an enumerator therefore changes what is logged.
    event.addAttribute(Event::DataSource,
        QString::fromLatin1(
            QMetaEnum::fromType<BookmarksProvider::SourceType>().valueToKey(currentSource())));
    return event;
}

void BookmarksWidget::recordItemSelection(Event::Type type)
{
    const QSharedPointer<DocumentBookmarkNode> node = m_model->node(m_tree->currentIndex());
    if (!node)
        return;
    Event event = createEvent(type);
    const PdfLinkTarget target = node->target();
    // A web link is logged by its address, a target inside the document by its page, and an entry
    // without a target by its title alone.
    if (target.type() == PdfLinkTarget::UrlTarget)
        event.addAttribute(Event::Url, target.url().toString());
    else if (target.type() != PdfLinkTarget::NoTarget)
        event.addAttribute(Event::Page, target.pageNumber());
    event.addAttribute(Event::Name, node->title());
    eventLog()->recordEvent(event);
}

void BookmarksWidget::recordViewContents()
{
    Event event = createEvent(Event::TableOfContentsViewed);
    const QSharedPointer<DocumentBookmarkNode> root = m_model->bookmarks();
    // The entries of the top six levels.
    event.addAttribute(Event::Count, root ? root->countNodes(5) : 0);
    eventLog()->recordEvent(event);
}

void BookmarksWidget::reportProblem()
{
    // Recorded per source and file, which is what sourceChanged() asks for to keep the link hidden
    // later.
    if (m_provider)
        m_provider->recordError(currentSource(), m_fileHash);
    // Hidden here directly, as nothing in this method runs sourceChanged().
    m_reportLink->hide();
    eventLog()->recordEvent(createEvent(Event::TableOfContentsErrorReport));
    m_notificationBar->addNotification(Notification::create(
        tr("Thank you for reporting a problem with this table of contents"), false));
}
