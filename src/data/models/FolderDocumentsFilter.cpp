#include "FolderDocumentsFilter.h"

#include "DocumentsModel.h"

#include <data/records/Filter.h>
#include <shared/MimeDataParser.h>
#include <shared/UpdateTimer.h>

#include <QMimeData>

using namespace Qt::StringLiterals;

FolderDocumentsFilter::FolderDocumentsFilter(QObject *parent)
    : AbstractSortFilterProxyModel(parent)
    , m_updateTimer(new UpdateTimer(this))
{
    setDynamicSortFilter(true);
    m_updateTimer->setMinimumDelay(10);
    m_updateTimer->setMaximumDelay(2000);
    connect(
        m_updateTimer, &UpdateTimer::update, this, &FolderDocumentsFilter::invalidateFilterSlot);
}

FolderDocumentsFilter::~FolderDocumentsFilter() = default;

void FolderDocumentsFilter::ensureUpToDate()
{
    if (!m_updateTimer->isUpdatePending())
        return;
    m_updateTimer->cancelUpdate();
    refilter();
}

void FolderDocumentsFilter::setFilterObject(Filter *filter)
{
    if (filter == m_filter)
        return;
    if (m_filter) {
        disconnect(m_filter, nullptr, this, nullptr);
        disconnect(m_filter, nullptr, m_updateTimer, nullptr);
    }
    if (filter)
        connect(filter, &Filter::countChanged, m_updateTimer, &UpdateTimer::scheduleUpdate);
    m_filter = filter;
    m_filters.clear();
    if (filter)
        addFilters(filter);
    // Another entry shows mostly other rows: one layout change instead of a removal or an
    // insertion per run of rows, which costs each view above its own rework.
    invalidate();
}

void FolderDocumentsFilter::addFilters(Filter *filter)
{
    m_filters.append(filter);
    const QList<Filter *> children = filter->childFilters();
    for (Filter *child : children)
        addFilters(child);
}

void FolderDocumentsFilter::invalidateFilterSlot()
{
    // A group that counts a large list of documents in steps reports each step, but counting
    // changes no document's membership, and a look at every row per report would hold the
    // window while a library loads. Its last step reports every entry once more.
    if (m_filter && m_filter->isCounting())
        return;
    refilter();
}

void FolderDocumentsFilter::refilter()
{
    // A re-filter announces each run of rows that comes or goes, and every proxy and view
    // above reworks its rows per announcement. When many rows change, one layout change is
    // far cheaper; a few changes keep the finer announcements.
    constexpr int ManyChanges = 500;
    QAbstractItemModel *source = sourceModel();
    if (!source)
        return;
    const int rows = source->rowCount();
    int changes = 0;
    for (int row = 0; row < rows && changes < ManyChanges; ++row) {
        const bool shown = mapFromSource(source->index(row, 0)).isValid();
        if (shown != filterAcceptsRow(row, QModelIndex()))
            ++changes;
    }
    if (changes >= ManyChanges)
        invalidate();
    else if (changes > 0)
        invalidateFilter();
}

QStringList FolderDocumentsFilter::mimeTypes() const
{
    return QStringList { DocumentsModel::mimeFormatTemporaryDocumentList() }
    + MimeDataParser::urlMimeFormats();
}

bool FolderDocumentsFilter::dropMimeData(
    const QMimeData *data, Qt::DropAction action, int row, int column, const QModelIndex &parent)
{
    Q_UNUSED(row);
    Q_UNUSED(column);
    Q_UNUSED(parent);
    if (action == Qt::IgnoreAction || !data)
        return false;
    if (m_filter && !m_filter->canAddDocuments())
        return false;
    if (data->hasFormat(DocumentsModel::mimeFormatTemporaryDocumentList())) {
        // Without a selected entry there is nobody to hand the documents to.
        if (!m_filter)
            return false;
        m_filter->accept(DocumentsModel::documentListFromMimeData(data));
        refilter();
        return true;
    }
    const QList<QUrl> urls = MimeDataParser(data).parseUrlList();
    if (urls.isEmpty())
        return false;
    Q_EMIT urlsDropped(urls, u"FolderDocumentsFilter"_s);
    invalidateFilter();
    return true;
}

Qt::DropActions FolderDocumentsFilter::supportedDropActions() const
{
    return Qt::CopyAction | Qt::MoveAction;
}

Qt::ItemFlags FolderDocumentsFilter::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::ItemIsDropEnabled;
    return sourceModel()->flags(mapToSource(index)) | Qt::ItemIsDropEnabled;
}

bool FolderDocumentsFilter::filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const
{
    if (!m_filter)
        return false;
    const Document::Pointer document
        = DocumentsModel::document(sourceModel()->index(sourceRow, 0, sourceParent));
    if (!document)
        return false;
    for (const QPointer<Filter> &filter : m_filters) {
        if (filter && filter->accepts(document))
            return true;
    }
    return false;
}
