#include "FolderDocumentsFilter.h"

#include "DocumentsModel.h"

#include <data/records/Filter.h>
#include <shared/MimeDataParser.h>
#include <shared/ModelUtils.h>
#include <shared/UpdateTimer.h>

#include <QDeadlineTimer>
#include <QMimeData>
#include <QTimerEvent>

#include <algorithm>
#include <numeric>
#include <utility>

using namespace Qt::StringLiterals;

namespace {

// A preparation's slice, and how many rows it reads between looks at the clock.
constexpr qint64 PreparationSliceMs = 8;
constexpr int PreparedRowsBetweenClockReads = 64;

void collectPreparedFilters(Filter *filter, QList<QPointer<Filter>> &filters)
{
    filters.append(filter);
    const QList<Filter *> children = filter->childFilters();
    for (Filter *child : children)
        collectPreparedFilters(child, filters);
}

} // namespace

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

FolderDocumentsFilter::~FolderDocumentsFilter()
{
    dropPreparation();
}

void FolderDocumentsFilter::setSourceModel(QAbstractItemModel *sourceModel)
{
    dropPreparation();
    m_table = qobject_cast<const DocumentsModel *>(sourceModel);
    AbstractSortFilterProxyModel::setSourceModel(sourceModel);
}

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
    std::vector<char> prepared = takePreparedAnswers(filter);
    m_filter = filter;
    m_changedDocuments.clear();
    m_everyRowPending = false;
    m_membersNamed = false;
    m_entriesChanged = false;
    m_updateTimer->cancelUpdate();
    rebuildFilters();
    // Another entry shows mostly other rows: one layout change instead of a removal or an
    // insertion per run of rows, which costs each view above its own rework.
    if (prepared.empty()) {
        invalidate();
        return;
    }
    m_rowAnswers = std::move(prepared);
    m_answering = true;
    invalidate();
    // The rows are mapped now, while the answers stand.
    rowCount();
    m_answering = false;
    m_rowAnswers = {};
}

void FolderDocumentsFilter::prepareFilterObject(Filter *filter)
{
    dropPreparation();
    QAbstractItemModel *source = sourceModel();
    if (!filter || !source)
        return;
    m_prepared.filter = filter;
    collectPreparedFilters(filter, m_prepared.filters);
    auto &connections = m_prepared.connections;
    for (const QPointer<Filter> &entry : std::as_const(m_prepared.filters)) {
        connections.append(connect(entry, &Filter::membersChanged, this,
            [this, named = entry == filter](const QList<Document::Pointer> &documents) {
                if (named)
                    m_prepared.membersNamed = true;
                m_prepared.changedDocuments.append(documents);
            }));
        // Another set of entries than the one read, or one gone: selected, it looks at every row.
        const auto giveUp = [this] { endPreparationUnfinished(); };
        connections.append(connect(entry, &Filter::childFilterAdded, this, giveUp));
        connections.append(connect(entry, &Filter::childFilterRemoved, this, giveUp));
        connections.append(connect(entry, &QObject::destroyed, this, giveUp));
    }
    connections.append(connect(filter, &Filter::countChanged, this, [this] {
        // As for a selected entry: a count reported while the group counts changes no
        // membership, and one its members did not name may come from any change.
        if (!std::exchange(m_prepared.membersNamed, false) && m_prepared.filter
            && !m_prepared.filter->isCounting())
            passOverturned();
    }));
    connections.append(connect(source, &QAbstractItemModel::dataChanged, this,
        [this](const QModelIndex &topLeft, const QModelIndex &bottomRight) {
            if (!topLeft.parent().isValid() && topLeft.row() < m_prepared.nextRow)
                m_prepared.changedRows.emplace_back(topLeft.row(), bottomRight.row());
        }));
    const auto restart = [this] { passOverturned(); };
    for (auto signal : { &QAbstractItemModel::rowsInserted, &QAbstractItemModel::rowsRemoved })
        connections.append(connect(source, signal, this, restart));
    connections.append(connect(source, &QAbstractItemModel::rowsMoved, this, restart));
    connections.append(connect(source, &QAbstractItemModel::layoutChanged, this, restart));
    connections.append(connect(source, &QAbstractItemModel::modelReset, this, restart));
    restartPreparation();
}

void FolderDocumentsFilter::restartPreparation()
{
    QAbstractItemModel *source = sourceModel();
    if (!m_prepared.filter || !source) {
        dropPreparation();
        return;
    }
    m_prepared.answers.assign(size_t(source->rowCount()), 0);
    m_prepared.nextRow = 0;
    m_prepared.complete = false;
    m_prepared.changedDocuments.clear();
    m_prepared.changedRows.clear();
    m_prepared.membersNamed = false;
    if (!m_prepared.sliceTimer.isActive())
        m_prepared.sliceTimer.start(0, this);
}

void FolderDocumentsFilter::passOverturned()
{
    // A library that keeps changing would keep the pass from ever ending.
    constexpr int MaximumRestarts = 2;
    if (++m_prepared.restarts > MaximumRestarts)
        endPreparationUnfinished();
    else
        restartPreparation();
}

void FolderDocumentsFilter::endPreparationUnfinished()
{
    dropPreparation();
    Q_EMIT preparationEnded();
}

void FolderDocumentsFilter::dropPreparation()
{
    for (const QMetaObject::Connection &connection : std::as_const(m_prepared.connections))
        disconnect(connection);
    m_prepared.sliceTimer.stop();
    m_prepared = {};
}

void FolderDocumentsFilter::timerEvent(QTimerEvent *event)
{
    if (event->timerId() == m_prepared.sliceTimer.timerId())
        prepareSlice();
    else
        AbstractSortFilterProxyModel::timerEvent(event);
}

void FolderDocumentsFilter::prepareSlice()
{
    QAbstractItemModel *source = sourceModel();
    if (!m_prepared.filter || !source) {
        dropPreparation();
        return;
    }
    const int rows = int(m_prepared.answers.size());
    const QDeadlineTimer deadline(PreparationSliceMs);
    while (m_prepared.nextRow < rows) {
        const int row = m_prepared.nextRow++;
        m_prepared.answers[size_t(row)] = accepted(m_prepared.filters, row) ? 1 : 0;
        if (m_prepared.nextRow % PreparedRowsBetweenClockReads == 0 && deadline.hasExpired())
            return;
    }
    m_prepared.sliceTimer.stop();
    m_prepared.complete = true;
    Q_EMIT preparationEnded();
}

std::vector<char> FolderDocumentsFilter::takePreparedAnswers(Filter *filter)
{
    Preparation prepared = std::exchange(m_prepared, {});
    for (const QMetaObject::Connection &connection : std::as_const(prepared.connections))
        disconnect(connection);
    prepared.sliceTimer.stop();
    const QAbstractItemModel *source = sourceModel();
    if (!filter || prepared.filter != filter || !prepared.complete || !source
        || prepared.answers.size() != size_t(source->rowCount()))
        return {};
    std::vector<char> &answers = prepared.answers;
    const int rows = int(answers.size());
    for (const auto &[first, last] : prepared.changedRows) {
        for (int row = std::max(first, 0); row <= last && row < rows; ++row)
            answers[size_t(row)] = accepted(prepared.filters, row) ? 1 : 0;
    }
    if (m_table) {
        for (const Document::Pointer &document : std::as_const(prepared.changedDocuments)) {
            if (const int row = m_table->rowOfDocument(document.data()); row >= 0 && row < rows)
                answers[size_t(row)] = accepted(prepared.filters, row) ? 1 : 0;
        }
    } else if (!prepared.changedDocuments.isEmpty()) {
        return {};
    }
    return std::move(answers);
}

bool FolderDocumentsFilter::accepted(const QList<QPointer<Filter>> &filters, int sourceRow) const
{
    // The table's own pointer is read, not a copy through the row's data.
    Document::Pointer copy;
    if (!m_table)
        copy = DocumentsModel::document(sourceModel()->index(sourceRow, 0));
    const Document::Pointer &document = m_table ? m_table->documentPointerAt(sourceRow) : copy;
    if (!document)
        return false;
    for (const QPointer<Filter> &filter : filters) {
        if (filter && filter->accepts(document))
            return true;
    }
    return false;
}

void FolderDocumentsFilter::addFilters(Filter *filter)
{
    m_filters.append(filter);
    m_filterConnections.append(connect(filter, &Filter::membersChanged, this,
        [this, filter](
            const QList<Document::Pointer> &documents) { noteChangedMembers(filter, documents); }));
    // A subfolder moved in brings its documents along, one moved out takes them away: the
    // list is taken again at the next re-filter, which the count reports of the entries
    // above, naming those documents, ask for. Not at once: an entry being destroyed announces
    // the removal of its children.
    const auto entriesChanged = [this] {
        m_entriesChanged = true;
        m_updateTimer->scheduleUpdate();
    };
    m_filterConnections.append(connect(filter, &Filter::childFilterAdded, this, entriesChanged));
    m_filterConnections.append(connect(filter, &Filter::childFilterRemoved, this, entriesChanged));
    const QList<Filter *> children = filter->childFilters();
    for (Filter *child : children)
        addFilters(child);
}

void FolderDocumentsFilter::rebuildFilters()
{
    for (const QMetaObject::Connection &connection : std::as_const(m_filterConnections))
        disconnect(connection);
    m_filterConnections.clear();
    m_filters.clear();
    if (!m_filter)
        return;
    addFilters(m_filter);
    m_filterConnections.append(connect(
        m_filter, &Filter::countChanged, this, &FolderDocumentsFilter::filterCountChanged));
}

void FolderDocumentsFilter::noteChangedMembers(
    const Filter *filter, const QList<Document::Pointer> &documents)
{
    if (filter == m_filter)
        m_membersNamed = true;
    if (documents.isEmpty() || m_everyRowPending)
        return;
    m_changedDocuments.append(documents);
    // Past as many documents as rows, a look at every row costs less and holds nothing.
    if (const QAbstractItemModel *source = sourceModel();
        source && m_changedDocuments.size() > source->rowCount()) {
        m_everyRowPending = true;
        m_changedDocuments.clear();
    }
    m_updateTimer->scheduleUpdate();
}

void FolderDocumentsFilter::filterCountChanged()
{
    if (!std::exchange(m_membersNamed, false)) {
        m_everyRowPending = true;
        m_changedDocuments.clear();
    }
    m_updateTimer->scheduleUpdate();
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

namespace {

// A re-filter announces each run of rows that comes or goes, and every proxy and view above
// reworks its rows per announcement. When many rows change, one layout change is far cheaper;
// a few changes keep the finer announcements. Each announcement costs the lists above a pass
// over their rows (about 10 ns a row), so in a long list fewer changes make them cost more than
// the layout change: 400 documents leaving a folder's list of 150,000 rows, one run each, held
// the window 650-780 ms.
constexpr qsizetype ManyChanges = 500;
constexpr qsizetype ManyRowPasses = ModelUtils::ManyRowPasses;

} // namespace

void FolderDocumentsFilter::refilter()
{
    if (std::exchange(m_entriesChanged, false))
        rebuildFilters();
    const QList<Document::Pointer> documents = std::exchange(m_changedDocuments, {});
    const bool everyRow = std::exchange(m_everyRowPending, false);
    QAbstractItemModel *source = sourceModel();
    if (!source)
        return;
    if (source->columnCount() == 0) {
        invalidateFilter();
        return;
    }
    const int rows = source->rowCount();
    const auto *table = qobject_cast<const DocumentsModel *>(source);

    // The answer for every source row: what is shown now, except where a row checked here
    // answers otherwise.
    std::vector<char> answers;
    qsizetype changes = 0;
    if (everyRow || !table || documents.size() > rows / 4) {
        answers = shownRows();
        for (int row = 0; row < rows; ++row) {
            const char accepted = filterAcceptsRow(row, QModelIndex()) ? 1 : 0;
            if (accepted != answers[size_t(row)]) {
                answers[size_t(row)] = accepted;
                ++changes;
            }
        }
    } else {
        std::vector<int> checked;
        checked.reserve(size_t(documents.size()));
        for (const Document::Pointer &document : documents) {
            if (const int row = table->rowOfDocument(document.data()); row >= 0)
                checked.push_back(row);
        }
        std::sort(checked.begin(), checked.end());
        checked.erase(std::unique(checked.begin(), checked.end()), checked.end());
        std::vector<std::pair<int, char>> differing;
        for (const int row : checked) {
            const bool shown = mapFromSource(source->index(row, 0)).isValid();
            const bool accepted = filterAcceptsRow(row, QModelIndex());
            if (shown != accepted)
                differing.emplace_back(row, accepted ? 1 : 0);
        }
        // Most changes reached the rows already, through the table's own report of the field.
        if (differing.empty())
            return;
        answers = shownRows();
        for (const auto &[row, accepted] : differing)
            answers[size_t(row)] = accepted;
        changes = qsizetype(differing.size());
    }
    if (changes == 0)
        return;
    takeAnswers(std::move(answers), changes);
}

void FolderDocumentsFilter::takeAnswers(std::vector<char> answers, qsizetype changes)
{
    const bool oneLayoutChange = changes >= ManyChanges || changes * rowCount() >= ManyRowPasses;

    // The base asks for every row again; it gets the answers found here instead of each
    // document looked at once more.
    m_rowAnswers = std::move(answers);
    m_answering = true;
    if (oneLayoutChange) {
        invalidate();
        // The rows are mapped now, while the answers stand.
        rowCount();
    } else {
        invalidateFilter();
    }
    m_answering = false;
    m_rowAnswers = {};
}

void FolderDocumentsFilter::sourceDataChanging(
    const QModelIndex &topLeft, const QModelIndex &bottomRight)
{
    // The base checks each row of the range again and tells the rows that come or go a run at
    // a time: a field of scattered documents changed together (thousands put into the Trash,
    // their rows one in twenty of the table's) was thousands of announcements, seconds at
    // 100,000 rows. A range too short to hold as many changes as make a layout change cheaper
    // is left to the base.
    QAbstractItemModel *source = sourceModel();
    if (!m_filter || m_answering || !source || topLeft.parent().isValid() || !dynamicSortFilter())
        return;
    int top = std::max(topLeft.row(), 0);
    int bottom = std::min(bottomRight.row(), source->rowCount() - 1);
    // The table's bulk change names its changed rows: only those are looked at. Its reports
    // come a run of rows at a time at first, and each row that leaves a long list alone costs
    // every list above a pass over its rows: the rows of all the column's runs are looked at
    // in the report's first range, and its later ranges find them taken.
    const std::vector<int> *named = m_table ? m_table->rowsChangedInReport() : nullptr;
    if (const std::vector<int> *column = m_table ? m_table->rowsChangedInColumnReport() : nullptr;
        column && named) {
        const std::pair<quint64, const std::vector<int> *> report { m_table->bulkReportNumber(),
            column };
        if (report == m_reportTaken)
            return;
        m_reportTaken = report;
        named = column;
        top = 0;
        bottom = source->rowCount() - 1;
    }
    const qsizetype rows = bottom - top + 1;
    if (rows <= 0 || (rows < ManyChanges && rows * rowCount() < ManyRowPasses))
        return;
    if (named && qsizetype(named->size()) < ManyChanges
        && qsizetype(named->size()) * rowCount() < ManyRowPasses)
        return;
    std::vector<int> everyRow;
    if (!named) {
        everyRow.resize(size_t(rows));
        std::iota(everyRow.begin(), everyRow.end(), top);
    }
    std::vector<char> answers;
    qsizetype changes = 0;
    for (const int row : named ? *named : everyRow) {
        if (row < top || row > bottom)
            continue;
        const bool accepted = filterAcceptsRow(row, QModelIndex());
        if (accepted == mapFromSource(source->index(row, 0)).isValid())
            continue;
        if (answers.empty())
            answers = shownRows();
        answers[size_t(row)] = accepted ? 1 : 0;
        ++changes;
    }
    if (changes < ManyChanges && changes * rowCount() < ManyRowPasses)
        return;
    takeAnswers(std::move(answers), changes);
}

std::vector<char> FolderDocumentsFilter::shownRows() const
{
    std::vector<char> shown(size_t(sourceModel()->rowCount()), 0);
    const int count = rowCount();
    for (int row = 0; row < count; ++row) {
        const int sourceRow = mapToSource(index(row, 0)).row();
        if (sourceRow >= 0 && size_t(sourceRow) < shown.size())
            shown[size_t(sourceRow)] = 1;
    }
    return shown;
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
        m_everyRowPending = true;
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

bool FolderDocumentsFilter::canDropMimeData(
    const QMimeData *data, Qt::DropAction action, int, int, const QModelIndex &) const
{
    // The proxy answers for itself: the documents model behind it takes no drops at all, so
    // files dragged over the list were refused before they could be let go. The list's own
    // rows dragged back onto it are the entry's already and are no drop.
    if (action == Qt::IgnoreAction || !data
        || data->hasFormat(DocumentsModel::mimeFormatTemporaryDocumentList()))
        return false;
    if (m_filter && !m_filter->canAddDocuments())
        return false;
    return !MimeDataParser(data).parseUrlList().isEmpty();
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
    if (m_answering && !sourceParent.isValid() && sourceRow >= 0
        && size_t(sourceRow) < m_rowAnswers.size())
        return m_rowAnswers[size_t(sourceRow)] != 0;
    if (!sourceParent.isValid())
        return accepted(m_filters, sourceRow);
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
