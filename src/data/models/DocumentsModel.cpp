#include "DocumentsModel.h"

#include "AbstractSortFilterProxyModel.h"
#include "DocumentModelHelper.h"
#include "LazyDocumentMimeData.h"

#include <data/records/BibtexCitationKeys.h>
#include <data/records/DocumentFile.h>
#include <data/records/FieldDescriptor.h>
#include <data/records/Group.h>
#include <data/search/DocumentSearchParser.h>
#include <data/search/SearchEngine.h>
#include <data/search/SearchJob.h>
#include <data/store/DataStore.h>
#include <quillery/ThreadCpuTimer.h>
#include <shared/DateUtils.h>
#include <shared/DebugLog.h>
#include <shared/FormattedText.h>
#include <shared/ItemDataRoles.h>
#include <shared/ModelUtils.h>
#include <shared/ProgramEnd.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFont>
#include <QFutureWatcher>
#include <QGuiApplication>
#include <QMimeData>
#include <QRandomGenerator>
#include <QSortFilterProxyModel>
#include <QThreadPool>
#include <QTimer>
#include <QtConcurrentMap>
#include <QtConcurrentRun>

#include <algorithm>
#include <memory>
#include <utility>

using namespace Qt::StringLiterals;
using namespace ItemDataRoles;

namespace {

constexpr int FieldColumnCount = Document::YearField + 1;

bool isRightAligned(Document::Field field)
{
    return field == Document::YearField || field == Document::ChapterField
        || field == Document::VolumeField;
}

// Sort keys of these fields are made from the document's own values alone (no icons, files or
// shared caches), so the keys of a whole column can be made on worker threads.
bool hasPlainSortData(Document::Field field)
{
    switch (field) {
    case Document::AddedField:
    case Document::AuthorsField:
    case Document::CitationField:
    case Document::TitleField:
    case Document::PublicationField:
    case Document::KeywordsField:
    case Document::TagsField:
    case Document::YearField:
    case Document::FavouriteField:
    case Document::ReadField:
        return true;
    default:
        return false;
    }
}

// The file column's keys come from the icon provider, which looks at each document's files on
// this thread: they are made here a few milliseconds a turn and ranked on workers. Made all at
// once as a click on the header asked, a hundred thousand held the window for a quarter second.
bool hasSortKeysMadeInSlices(Document::Field field)
{
    return field == Document::AttachmentIconField;
}
constexpr qint64 SortKeySliceMs = 8;

// A list of more new documents than this (a library being read) becomes rows a slice a turn:
// taking a hundred thousand in at once held the window for about a quarter of a second.
constexpr qsizetype IntakeSlicedRows = 10000;
constexpr qsizetype IntakeSliceRows = 4096;
// A list of at least this many that becomes rows in one turn and at least doubles them (a
// smaller library being read) leaves its UUIDs' look-up to later too, as a sliced one does.
constexpr qsizetype UuidLookUpLaterRows = 4096;

// Below this the keys are made one by one, as the sort asks for them: quicker than a hand-over.
constexpr qsizetype ParallelSortKeyRows = 4096;

bool isEditable(Document::Field field)
{
    return field == Document::AuthorsField || field == Document::TitleField
        || field == Document::PublicationField || field == Document::YearField;
}

// Identifies the lists this process writes: the process id alone could be reused by another
// instance, so a random part is added, made once per process.
const QString &processToken()
{
    static const QString token = [] {
        const quint64 high = QRandomGenerator::system()->generate64();
        const quint64 low = QRandomGenerator::system()->generate64();
        return QString::number(QCoreApplication::applicationPid()) + u'-'
            + QString::number(high, 16) + QString::number(low, 16);
    }();
    return token;
}

// GUI thread only, like the models themselves.
QList<const DocumentsModel *> &liveModels()
{
    static QList<const DocumentsModel *> models;
    return models;
}

DocumentsModel::ForeignDataNotifier &foreignDataNotifier()
{
    static DocumentsModel::ForeignDataNotifier notifier;
    return notifier;
}

QString joined(const QStringList &parts)
{
    return parts.join(u"; "_s);
}

// A document without a title is shown with the placeholder a new record starts with.
QString shownTitle(const Document::Pointer &document)
{
    const QString title = document->fieldValue<QString>(Document::TitleField);
    return title.isEmpty() ? QCoreApplication::translate("QObject", "No Title") : title;
}

// The keys of the fields hasPlainSortData() names; also run on worker threads.
QVariant plainSortData(const Document::Pointer &document, Document::Field field)
{
    switch (field) {
    case Document::AddedField:
        return document->added();
    case Document::CitationField:
    case Document::AuthorsField:
        return DocumentModelHelper::peopleLine(document).toLower();
    case Document::FavouriteField:
    case Document::ReadField:
        return document->fieldValue<bool>(field) ? 1 : 0;
    case Document::TitleField:
        return shownTitle(document).toLower();
    case Document::PublicationField:
        return document->fieldValue<QString>(field).toLower();
    case Document::YearField:
        // A number for every row, none (0) first: an empty text among numbers would leave
        // the order undefined.
        return document->year();
    case Document::KeywordsField:
        return joined(document->keywords()).toLower();
    case Document::TagsField:
        return joined(document->tags()).toLower();
    default:
        return QVariant();
    }
}

// The field whose sort keys plainSortData() makes as it makes this field's: the author column
// and the citation layout's column both order by the people line, a text of every row.
Document::Field sortKeyTwin(Document::Field field)
{
    switch (field) {
    case Document::AuthorsField:
        return Document::CitationField;
    case Document::CitationField:
        return Document::AuthorsField;
    default:
        return Document::NullField;
    }
}

} // namespace

DocumentsModel::DocumentsModel(DataStore *store, QObject *parent)
    : QAbstractTableModel(parent)
    , m_store(store)
    , m_citationHeader(tr("Library"))
    , m_starHeaderIcon(u":/icons/misc/headers/table-header-star.png"_s)
    , m_unreadHeaderIcon(u":/icons/misc/headers/table-header-unread.png"_s)
    , m_documentHeaderIcon(u":/icons/16x16/actions/table-view-header-document.png"_s)
    , m_addedHeaderIcon(u":/icons/16x16/actions/table-view-header-added.png"_s)
    , m_starIcon(u":/icons/16x16/actions/star.png"_s)
    , m_starEmptyIcon(u":/icons/16x16/actions/star-empty.png"_s)
    , m_readIcon(u":/icons/16x16/actions/read.png"_s)
    , m_unreadIcon(u":/icons/16x16/actions/unread.png"_s)
    , m_inLibraryIcon(u":/icons/16x16/actions/in-library.png"_s)
    , m_notInLibraryIcon(u":/icons/16x16/actions/not-in-library.png"_s)
{
    m_columns.reserve(FieldColumnCount);
    for (int field = 0; field < FieldColumnCount; ++field)
        m_columns.append(static_cast<Document::Field>(field));

    liveModels().append(this);
    if (!m_store)
        return;

    const QList<Group *> groups = m_store->groups();
    for (Group *group : groups) {
        const QList<Document::Pointer> documents = group->documents();
        for (const Document::Pointer &document : documents) {
            if (document && !m_rows.contains(document.data())) {
                m_rows.insert(document.data(), int(m_documents.size()));
                m_documents.append(document);
            }
        }
        connectGroup(group);
    }
    m_documentsByUuid.reserve(m_documents.size());
    for (const Document::Pointer &document : std::as_const(m_documents))
        connectDocument(document);

    connect(m_store, &DataStore::groupsAdded, this, &DocumentsModel::groupsAdded);
    connect(m_store, &DataStore::groupsRemoved, this, &DocumentsModel::groupsRemoved);
}

DocumentsModel::~DocumentsModel()
{
    // Documents hold observers weakly: from here on none of them calls this model, and their
    // entries are not taken out one by one, which costs a large library a pass of its own.
    weakPointerValidityFlag()->invalidate();
    liveModels().removeAll(this);
    if (ProgramEnd::isUnderWay()) {
        ProgramEnd::keep(std::move(m_documents));
        ProgramEnd::keep(std::move(m_documentsByUuid));
        ProgramEnd::keep(std::move(m_uuidsPending));
        ProgramEnd::keep(std::move(m_rows));
        ProgramEnd::keep(std::move(m_sortKeys));
        ProgramEnd::keep(std::move(m_intake));
    }
}

void DocumentsModel::setSearchEngine(SearchEngine *searchEngine)
{
    m_searchEngine = searchEngine;
}

void DocumentsModel::setEventLog(QWeakPointer<EventLog> eventLog)
{
    m_eventLog = eventLog;
}

QString DocumentsModel::citationHeader() const
{
    return m_citationHeader;
}

void DocumentsModel::setCitationHeader(const QString &header)
{
    m_citationHeader = header;
    Q_EMIT headerDataChanged(Qt::Horizontal, Document::CitationField, Document::CitationField);
}

int DocumentsModel::columnForField(Document::Field field) const
{
    return int(m_columns.indexOf(field));
}

void DocumentsModel::startBulkChange()
{
    ++m_bulkChangeDepth;
}

void DocumentsModel::endBulkChange()
{
    --m_bulkChangeDepth;
    if (m_bulkChangeDepth != 0 || m_bulkChangedRows.empty())
        return;
    // Each column's changed rows are reported in runs, close runs together: a proxy above
    // checks every row a change names, and a range spanning the table over a few scattered
    // rows made each batch re-filter (and, naming the sort column, re-sort) the whole library.
    // A gap of a few rows costs less than another announcement. Adjacent columns whose rows
    // are the same go in one announcement. Rows may have gone during the bulk change.
    constexpr int JoinedGap = 32;
    const int rows = rowCount();
    struct Range
    {
        int top;
        int bottom;
        int left;
        int right;
    };
    std::vector<Range> ranges;
    std::vector<std::pair<int, int>> previousRuns;
    int previousColumn = -2;
    qsizetype previousFirstRange = 0;
    for (auto &[column, changedRows] : m_bulkChangedRows) {
        std::sort(changedRows.begin(), changedRows.end());
        std::vector<std::pair<int, int>> runs;
        for (const int row : changedRows) {
            if (row < 0 || row >= rows)
                continue;
            if (!runs.empty() && row - runs.back().second <= JoinedGap)
                runs.back().second = std::max(runs.back().second, row);
            else
                runs.emplace_back(row, row);
        }
        if (column == previousColumn + 1 && runs == previousRuns) {
            for (auto range = ranges.begin() + previousFirstRange; range != ranges.end(); ++range)
                range->right = column;
        } else {
            previousFirstRange = qsizetype(ranges.size());
            for (const auto &[top, bottom] : runs)
                ranges.push_back({ top, bottom, column, column });
            previousRuns = std::move(runs);
        }
        previousColumn = column;
    }
    std::map<int, std::vector<int>> changed = std::exchange(m_bulkChangedRows, {});
    for (auto &[column, changedRows] : changed) {
        changedRows.erase(std::unique(changedRows.begin(), changedRows.end()), changedRows.end());
        changedRows.erase(
            std::lower_bound(changedRows.begin(), changedRows.end(), rows), changedRows.end());
        changedRows.erase(
            changedRows.begin(), std::lower_bound(changedRows.begin(), changedRows.end(), 0));
    }
    ++m_bulkReports;
    // A report that takes rows out of a list costs a pass over the list's rows, and a
    // selection's rows, one run in the list, may be scattered over the table: once the reports
    // have taken long, the rest of a column's runs go in one range. Long in processor time:
    // one range over rows far apart makes every list above check (and perhaps re-sort) every
    // row between them, a second of work on a large library, and on a busy machine the wall
    // clock passes the mark after a few cheap reports.
    constexpr qint64 RunsNanoseconds = 50000000;
    ThreadCpuTimer reporting;
    reporting.start();
    for (size_t first = 0; first < ranges.size(); ++first) {
        const Range &range = ranges[first];
        size_t last = first;
        if (reporting.nsecsElapsed() > RunsNanoseconds) {
            while (last + 1 < ranges.size() && ranges[last + 1].left == range.left
                && ranges[last + 1].right == range.right)
                ++last;
        }
        // The rows of the range's first column: a range over several columns has the same
        // rows in each.
        std::vector<int> rows;
        const std::vector<int> *columnRows = nullptr;
        if (const auto column = changed.find(range.left); column != changed.cend()) {
            const std::vector<int> &all = column->second;
            columnRows = &all;
            const int bottom = ranges[last].bottom;
            for (auto row = std::lower_bound(all.cbegin(), all.cend(), range.top);
                 row != all.cend() && *row <= bottom; ++row) {
                if (rows.empty() || rows.back() != *row)
                    rows.push_back(*row);
            }
        }
        m_rowsChangedInReport = &rows;
        m_rowsChangedInColumn = columnRows;
        Q_EMIT dataChanged(index(range.top, range.left), index(ranges[last].bottom, range.right));
        m_rowsChangedInReport = nullptr;
        m_rowsChangedInColumn = nullptr;
        first = last;
    }
}

Document::Pointer DocumentsModel::documentFromUuid(const QString &uuid) const
{
    lookUpPendingUuids();
    Document::Pointer document = m_documentsByUuid.value(uuid);
    if (!document && m_takingIn && m_store)
        document = m_store->documentFromUuid(uuid);
    return document;
}

bool DocumentsModel::uuidsAreUnique() const
{
    lookUpPendingUuids();
    return m_documentsByUuid.size() == m_documents.size();
}

int DocumentsModel::rowOfUuid(const QString &uuid) const
{
    lookUpPendingUuids();
    // Asked for every entry of a result of most of the library: the record's pointer is read
    // in place, without a reference taken and given back.
    const auto found = m_documentsByUuid.constFind(uuid);
    return found != m_documentsByUuid.cend() && *found ? rowOf(found->data()) : -1;
}

bool DocumentsModel::lookUpPendingUuids(QDeadlineTimer deadline) const
{
    constexpr qsizetype RowsBetweenChecks = 1024;
    while (m_uuidsPendingNext < m_uuidsPending.size()) {
        takeInPendingUuids(
            std::min(m_uuidsPendingNext + RowsBetweenChecks, m_uuidsPending.size()));
        if (deadline.hasExpired())
            break;
    }
    if (m_uuidsPendingNext < m_uuidsPending.size())
        return false;
    m_uuidsPending = {};
    m_uuidsPendingNext = 0;
    return true;
}

bool DocumentsModel::lookUpUuidsOf(qsizetype rows) const
{
    if (m_uuidsPending.size() - m_uuidsPendingNext <= rows)
        return lookUpPendingUuids();
    takeInPendingUuids(m_uuidsPendingNext + rows);
    return false;
}

void DocumentsModel::takeInPendingUuids(qsizetype end) const
{
    if (m_uuidsPendingNext == 0 && !m_uuidsPending.isEmpty())
        m_documentsByUuid.reserve(m_documentsByUuid.size() + m_uuidsPending.size());
    for (qsizetype i = m_uuidsPendingNext; i < end; ++i) {
        const Document::Pointer &document = m_uuidsPending.at(i);
        m_documentsByUuid.insert(document->uuid(), document);
    }
    m_uuidsPendingNext = end;
}

void DocumentsModel::completeUuidLookUpInSlices()
{
    if (m_uuidSlicesRunning || rowsAwaitingUuidLookUp() == 0)
        return;
    m_uuidSlicesRunning = true;
    QTimer::singleShot(0, this, &DocumentsModel::lookUpUuidSlice);
}

void DocumentsModel::lookUpUuidSlice()
{
    // A tenth of the stand-still a user notices. A list still being taken in goes first: its
    // rows join the pending ones.
    constexpr int SliceMs = 10;
    if (m_takingIn)
        return; // resumed once the list is in
    if (lookUpPendingUuids(QDeadlineTimer(SliceMs)))
        m_uuidSlicesRunning = false;
    else
        QTimer::singleShot(0, this, &DocumentsModel::lookUpUuidSlice);
}

QStringList DocumentsModel::documentsFromContentHash(const QString &hash) const
{
    return m_store ? m_store->documentsFromContentHash(hash) : QStringList();
}

// One createLatexCitation request, worked through a document at a time.
struct DocumentsModel::LatexCitationRun
{
    QList<Document::Pointer> documents;
    qsizetype next = 0;
    QStringList keys;
    // The keys of the run's documents so far. The index may not hold a key given a moment ago,
    // so each later search counts them as taken itself.
    QSet<QString> given;
};

// The candidates one key's search found taken. They only ever grow, so the first suffix of
// their base that may still be free is kept: each candidate costs the same however many came
// before it.
struct DocumentsModel::CitationKeySearch
{
    QSet<QString> tried;
    QHash<QString, int> nextSuffixes;
};

void DocumentsModel::generateCitationKey(Document::Pointer document)
{
    const auto answer
        = [this, document](const QString &key) { Q_EMIT citationKeyResult(document, key); };
    const std::optional<QString> key
        = findCitationKey(document, std::make_shared<CitationKeySearch>(), answer);
    if (key) {
        QMetaObject::invokeMethod(
            this, [answer, key = *key] { answer(key); }, Qt::QueuedConnection);
    }
}

std::optional<QString> DocumentsModel::findCitationKey(const Document::Pointer &document,
    const std::shared_ptr<CitationKeySearch> &search, const CitationKeyCallback &done)
{
    const QString key
        = BibtexCitationKeys::generateCitationKey(&search->tried, document, &search->nextSuffixes);
    // An empty key is not added to the tried keys: asking again would never end.
    if (!m_searchEngine || key.isEmpty())
        return key;
    SearchJob *job
        = m_searchEngine->asyncSearch(DocumentSearchParser().parse(u"citationkey:%1"_s.arg(key)),
            SearchEngine::SearchFlags(SearchEngine::SearchDocuments));
    // A cancelled engine (shutting down) cannot tell; the key is taken as it is.
    if (!job)
        return key;
    job->setAutoDelete(true);
    connect(job, &WorkerJob::finished, this, [this, job, key, document, search, done] {
        if (job->result().count() == 0) {
            done(key);
            return;
        }
        if (const std::optional<QString> next = findCitationKey(document, search, done))
            done(*next);
    });
    job->start();
    return std::nullopt;
}

void DocumentsModel::createLatexCitation(const QList<Document::Pointer> &documents)
{
    auto run = std::make_shared<LatexCitationRun>();
    run->documents = documents;
    QMetaObject::invokeMethod(
        this, [this, run] { continueLatexCitation(run); }, Qt::QueuedConnection);
}

void DocumentsModel::continueLatexCitation(const std::shared_ptr<LatexCitationRun> &run)
{
    // A key given to the document while its key was searched for wins over the one found.
    const auto store = [run](const Document::Pointer &document, const QString &found) {
        QString key = document->fieldValue<QString>(Document::CitationKeyField);
        if (key.isEmpty()) {
            key = found;
            document->setFieldValue(Document::CitationKeyField, key);
        }
        if (!key.isEmpty()) {
            run->keys.append(key);
            run->given.insert(key);
        }
        ++run->next;
    };
    while (run->next < run->documents.size()) {
        const Document::Pointer document = run->documents.at(run->next);
        if (!document) {
            ++run->next;
            continue;
        }
        if (!document->fieldValue<QString>(Document::CitationKeyField).isEmpty()) {
            store(document, QString());
            continue;
        }
        auto search = std::make_shared<CitationKeySearch>();
        search->tried = run->given;
        const std::optional<QString> key
            = findCitationKey(document, search, [this, run, document, store](const QString &found) {
                  store(document, found);
                  continueLatexCitation(run);
              });
        if (!key)
            return;
        store(document, *key);
    }
    Q_EMIT latexCitationResult(run->documents,
        run->documents.isEmpty() ? QString() : u"\\cite{"_s + run->keys.join(u',') + u'}');
}

QVariant DocumentsModel::headerDescription(Document::Field field, const QString &citationHeader)
{
    switch (field) {
    case Document::AddedFieldShort:
    case Document::AttachmentIconField:
    case Document::PresentInLibraryField:
    case Document::NullField:
    case Document::FavouriteField:
    case Document::ReadField:
        return QString(u""_s);
    case Document::CitationField:
        return citationHeader;
    case Document::SearchResultField:
        return tr("Search Results");
    case Document::AddedField:
        return tr("Added");
    case Document::AuthorsField:
        return tr("Authors");
    case Document::TitleField:
        return tr("Title");
    case Document::PublicationField:
        return tr("Published In");
    case Document::YearField:
        return tr("Year");
    default:
        return FieldDescriptor::fieldCaption(field, Document::Generic);
    }
}

Document::Pointer DocumentsModel::document(const QModelIndex &index)
{
    if (const auto *model = qobject_cast<const DocumentsModel *>(index.model())) {
        if (index.row() < 0 || index.row() >= model->m_documents.size())
            return {};
        return model->m_documents.at(index.row());
    }
    return index.data(DocumentRole).value<Document::Pointer>();
}

QString DocumentsModel::mimeFormatTemporaryDocumentList()
{
    return u"text/x-quillery-temporary-document-list"_s;
}

QList<Document::Pointer> DocumentsModel::documentListFromMimeData(const QMimeData *data)
{
    const QString format = mimeFormatTemporaryDocumentList();
    if (!data || !data->hasFormat(format))
        return {};
    QStringList entries = QString::fromUtf8(data->data(format)).split(u',');
    const QString writer = entries.takeFirst();
    if (writer != processToken()) {
        LOG_STANDARD << "refused a document list written by another instance";
        if (const ForeignDataNotifier &notify = foreignDataNotifier())
            notify(tr("Error"),
                tr("Copying documents between instances of Quillery is not supported."));
        return {};
    }

    // Entries are UUIDs: only documents that this process still knows are handed out.
    QHash<QString, Document::Pointer> carried;
    if (const auto *lazy = qobject_cast<const LazyDocumentMimeData *>(data)) {
        const QList<Document::Pointer> documents = lazy->documents();
        for (const Document::Pointer &document : documents)
            carried.insert(document->uuid(), document);
    }
    QList<Document::Pointer> documents;
    documents.reserve(entries.size());
    for (const QString &uuid : std::as_const(entries)) {
        Document::Pointer document = carried.value(uuid);
        for (auto it = liveModels().cbegin(); !document && it != liveModels().cend(); ++it)
            document = (*it)->documentFromUuid(uuid);
        for (auto it = liveModels().cbegin(); !document && it != liveModels().cend(); ++it) {
            if ((*it)->m_store)
                document = (*it)->m_store->documentFromUuid(uuid);
        }
        if (document)
            documents.append(document);
        else
            LOG_VERBOSE << "dropped document list entry" << uuid;
    }
    return documents;
}

void DocumentsModel::setForeignDataNotifier(ForeignDataNotifier notifier)
{
    foreignDataNotifier() = std::move(notifier);
}

QModelIndex DocumentsModel::index(int row, int column, const QModelIndex &parent) const
{
    if (parent.isValid() || column < 0 || column >= columnCount() || row < 0 || row >= rowCount())
        return QModelIndex();
    return createIndex(row, column, m_documents.at(row).data());
}

QList<Document::Pointer> DocumentsModel::documentsOfRows(const std::vector<bool> &marked) const
{
    const qsizetype rows = std::min(qsizetype(marked.size()), m_documents.size());
    const qsizetype count = std::count(marked.cbegin(), marked.cbegin() + rows, true);
    if (count == m_documents.size())
        return m_documents;
    QList<Document::Pointer> documents;
    documents.reserve(count);
    for (qsizetype row = 0; row < rows; ++row) {
        if (marked[size_t(row)])
            documents.append(m_documents.at(row));
    }
    return documents;
}

int DocumentsModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_documents.size());
}

int DocumentsModel::columnCount(const QModelIndex &) const
{
    return int(m_columns.size());
}

QVariant DocumentsModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.model() != this || index.row() >= m_documents.size()
        || index.column() >= m_columns.size())
        return QVariant();
    const Document::Pointer &document = m_documents.at(index.row());
    const Document::Field field = m_columns.at(index.column());

    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        return displayData(document, field, role);
    case Qt::ToolTipRole:
        return toolTipData(document, field);
    case Qt::FontRole:
        return QGuiApplication::font();
    case Qt::TextAlignmentRole:
        return isRightAligned(field) ? QVariant(int(Qt::AlignRight)) : QVariant();
    case DocumentRole:
        return QVariant::fromValue(document);
    case FieldRole:
        return QVariant::fromValue(field);
    case DisplayHintsRole:
        return field == Document::AuthorsField ? SingleLineHint : 0;
    case SortRole: {
        // The proxy asks for keys while it sorts and cannot wait for them: a key not made by
        // prepareSortKeys is made here, one row at a time, which costs a few field reads.
        std::vector<std::optional<QVariant>> &keys = m_sortKeys[index.column()];
        if (keys.size() != size_t(m_documents.size()))
            keys.resize(m_documents.size());
        if (!keys[index.row()])
            takeFinishedSortKeys(index.column());
        std::optional<QVariant> &key = keys[index.row()];
        if (!key)
            key = keptSortKey(
                sortData(document, field), twinSortKeys(index.column()), index.row());
        return *key;
    }
    default:
        return QVariant();
    }
}

QVariant DocumentsModel::displayData(
    const Document::Pointer &document, Document::Field field, int role) const
{
    // The delegate reads markup: a tag, keyword, file name or other text holding a "<" is
    // shown as written, where it would otherwise read as a tag and vanish. The editor and the
    // sort keys take the text itself.
    const auto shownAsWritten = [role](const QString &text) -> QString {
        return role == Qt::DisplayRole && text.contains(u'<') ? FormattedText::markupOf(text)
                                                              : text;
    };
    switch (field) {
    case Document::AddedFieldShort:
        return DateUtils::relativeDateString(document->added(), true);
    case Document::CitationField:
        return QVariant();
    case Document::AttachmentIconField:
        return m_iconProvider.documentIcon(document);
    case Document::PresentInLibraryField:
        return document->fieldValue<bool>(field) ? m_inLibraryIcon : m_notInLibraryIcon;
    case Document::NullField:
        return QString(u""_s);
    case Document::FavouriteField:
        return document->fieldValue<bool>(field) ? m_starIcon : m_starEmptyIcon;
    case Document::ReadField:
        return document->fieldValue<bool>(field) ? m_readIcon : m_unreadIcon;
    case Document::TypeField:
        return Document::typeStringFromType(document->type());
    case Document::AddedField:
        return DateUtils::relativeDateString(document->added(), false);
    case Document::AuthorsField:
        if (role == Qt::EditRole)
            return QVariant::fromValue(document->authors());
        return DocumentModelHelper::peopleSingleLine(document);
    case Document::FilesField: {
        QStringList names;
        const QList<DocumentFile> files = document->files();
        for (const DocumentFile &file : files)
            names.append(file.localFilePath().split(u'/').constLast());
        return shownAsWritten(joined(names));
    }
    case Document::KeywordsField:
        return shownAsWritten(joined(document->keywords()));
    case Document::TagsField:
        return shownAsWritten(joined(document->tags()));
    case Document::TitleField:
        // The editor starts from the stored title, never from the placeholder. The delegate
        // reads markup: a title keeps its emphasis, and any other "<" shows as written.
        return role == Qt::EditRole ? document->fieldValue<QString>(field)
                                    : FormattedText::markupKeepingEmphasis(shownTitle(document));
    case Document::PublicationField:
        return role == Qt::EditRole
            ? document->fieldValue<QString>(field)
            : FormattedText::markupKeepingEmphasis(document->fieldValue<QString>(field));
    case Document::UrlsField: {
        QStringList urls;
        const QList<QUrl> links = document->urls();
        for (const QUrl &url : links)
            urls.append(url.toString());
        return joined(urls);
    }
    case Document::YearField: {
        const int year = document->year();
        if (role == Qt::EditRole)
            return year;
        return year == 0 ? QVariant(QString(u""_s)) : QVariant(year);
    }
    case Document::NoteField:
    case Document::SearchResultField:
        // Markup of their own.
        return document->fieldValue<QVariant>(field);
    default: {
        // Editors, translators and the other people read as the authors' line does.
        if (FieldDescriptor::fieldDataType(field) == FieldDescriptor::PeopleData) {
            const auto people = document->fieldValue<QList<QStringList>>(field);
            if (role == Qt::EditRole)
                return QVariant::fromValue(people);
            return shownAsWritten(DocumentModelHelper::peopleLine(people));
        }
        const QVariant value = document->fieldValue<QVariant>(field);
        if (value.typeId() == QMetaType::QString)
            return shownAsWritten(value.toString());
        return value;
    }
    }
}

QVariant DocumentsModel::toolTipData(const Document::Pointer &document, Document::Field field) const
{
    switch (field) {
    case Document::AddedFieldShort:
    case Document::AddedField:
        return DateUtils::relativeDateString(document->added(), false);
    case Document::FavouriteField:
        return document->fieldValue<bool>(field) ? tr("Remove from favorites")
                                                 : tr("Add to favorites");
    case Document::ReadField:
        return document->fieldValue<bool>(field) ? tr("Mark as unread") : tr("Mark as read");
    case Document::AuthorsField: {
        QList<QStringList> people = document->authors();
        people.removeAll(QStringList());
        return lineWrap(DocumentModelHelper::peopleLine(people).toHtmlEscaped());
    }
    case Document::TitleField:
        return lineWrap(FormattedText::markupKeepingEmphasis(shownTitle(document)));
    case Document::PublicationField:
        return lineWrap(
            FormattedText::markupKeepingEmphasis(document->fieldValue<QString>(field)));
    case Document::YearField: {
        const int year = document->year();
        return year == 0 ? QVariant(QString(u""_s)) : QVariant(year);
    }
    default:
        return QVariant();
    }
}

QVariant DocumentsModel::sortData(const Document::Pointer &document, Document::Field field) const
{
    if (hasPlainSortData(field))
        return plainSortData(document, field);
    switch (field) {
    case Document::AddedFieldShort:
        return document->added();
    case Document::SearchResultField:
        return document->fieldValue<int>(Document::ExternalSortOrderField);
    case Document::AttachmentIconField:
        // The provider that draws the column: each document's files are looked at once.
        return DocumentModelHelper::dataSortRoleAttachment(m_iconProvider, document);
    default: {
        if (FieldDescriptor::fieldDataType(field) == FieldDescriptor::PeopleData)
            return DocumentModelHelper::peopleLine(document->fieldValue<QList<QStringList>>(field))
                .toLower();
        // The edit role's text: the same as shown, without the markup a "<" gets.
        const QVariant display = displayData(document, field, Qt::EditRole);
        if (display.typeId() == QMetaType::QString)
            return display.toString().toLower();
        return display;
    }
    }
}

// Named rather than anonymous: the sort keys' batch, a member type of the model, holds them.
namespace DocumentsModelSlots {

// Room for a number of values, each made in place once by whoever fills its slot: a batch of
// 300,000 rows sized as a vector touched 20 MiB of new memory on the window's thread at once.
// The values made are those of the first made() slots.
template <typename T> class Slots
{
public:
    Slots() = default;
    Slots(const Slots &) = delete;
    Slots &operator=(const Slots &) = delete;
    ~Slots() { reset(0); }
    // Drops the values made and makes room for size new ones.
    void reset(size_t size)
    {
        std::destroy_n(m_values, m_made);
        if (m_values)
            std::allocator<T>().deallocate(m_values, m_size);
        m_values = size > 0 ? std::allocator<T>().allocate(size) : nullptr;
        m_size = size;
        m_made = 0;
    }
    size_t size() const { return m_size; }
    // Once, for each slot of the first `count`, before they count as made.
    template <typename... Arguments> void make(size_t slot, Arguments &&...arguments)
    {
        std::construct_at(m_values + slot, std::forward<Arguments>(arguments)...);
    }
    void setMade(size_t count) { m_made = count; }
    T &operator[](size_t slot) { return m_values[slot]; }
    const T &operator[](size_t slot) const { return m_values[slot]; }
    const T *begin() const { return m_values; }
    const T *end() const { return m_values + m_made; }

private:
    T *m_values = nullptr;
    size_t m_size = 0;
    size_t m_made = 0;
};

} // namespace DocumentsModelSlots

using DocumentsModelSlots::Slots;

// One column's missing keys, made on the pool from copies of the documents' field lists:
// the documents themselves stay with this thread, which may change them meanwhile.
struct DocumentsModel::SortKeyBatch
{
    Document::Field field = Document::NullField;
    // The workers make the keys of the parts copied while later parts are copied; the keys of
    // the rows copied are all made before anyone but the workers reads them.
    Slots<Document::HeldFields> fields;
    Slots<QVariant> keys;
    // Every row's key was at hand and is in keys already: only the ranks are made.
    bool keysGiven = false;
    // The keys' places in a locale-aware sort's order, made once they are all in, and
    // whether each key is empty.
    std::vector<int> ranks;
    std::vector<char> empty;
};

bool DocumentsModel::sortKeysComeFromWorkers(int column) const
{
    if (m_pendingSortKeys.contains(column) || m_sortKeysMadeHere.contains(column))
        return true;
    // Other columns read icons, files or shared caches, and small libraries are quick: their
    // keys are made as the sort asks for them.
    const Document::Field field = m_columns.value(column, Document::LastField);
    const qsizetype intake = m_takingIn ? m_intake.size() - m_intakeNext : 0;
    if (m_documents.size() + intake < ParallelSortKeyRows)
        return false;
    // Not while a list comes in: its rows' keys would be made while they are still coming.
    if (hasSortKeysMadeInSlices(field))
        return intake == 0 && !sortKeyRanks(column);
    if (!hasPlainSortData(field))
        return false;
    if (intake > 0)
        return true;
    // Keys all at hand still want their ranks, which any change of a row drops.
    return !sortKeyRanks(column);
}

void DocumentsModel::prepareSortKeys(int column)
{
    if (m_takingIn && !m_sortKeysAfterIntake.contains(column))
        m_sortKeysAfterIntake.append(column);
    const auto ahead = m_pendingSortKeys.find(column);
    if (ahead != m_pendingSortKeys.end() && ahead->ahead) {
        // Its documents are rows now, or are being taken in, whose end takes the keys.
        ahead->ahead = false;
        if (!m_takingIn && ahead->heardWhileTakingIn) {
            takeSortKeys(column);
            QMetaObject::invokeMethod(
                this, [this, column] { sortKeysReadyFor(column); }, Qt::QueuedConnection);
        }
        return;
    }
    if (m_pendingSortKeys.contains(column) || m_sortKeysMadeHere.contains(column))
        return;
    const bool onWorkers = sortKeysComeFromWorkers(column);
    // While a long list is taken in, its keys are made with those of the rows already in, in
    // the order in which the list becomes rows.
    const qsizetype intake = m_takingIn ? m_intake.size() - m_intakeNext : 0;
    const qsizetype rows = m_documents.size() + intake;
    std::vector<std::optional<QVariant>> &keys = m_sortKeys[column];
    keys.resize(m_documents.size());
    keys.reserve(size_t(rows));
    if (!onWorkers) {
        // Told once the list is in.
        if (m_takingIn)
            return;
        QMetaObject::invokeMethod(
            this, [this, column] { sortKeysReadyFor(column); }, Qt::QueuedConnection);
        return;
    }
    PendingSortKeys pending;
    pending.batch = std::make_shared<SortKeyBatch>();
    pending.batch->field = m_columns.value(column, Document::LastField);
    const bool complete = intake == 0
        && std::all_of(keys.cbegin(), keys.cend(),
            [](const std::optional<QVariant> &key) { return key.has_value(); });
    if (complete) {
        // Only the ranks are missing: made on the pool from copies of the keys, which share
        // their texts with these.
        pending.documents = m_documents;
        pending.batch->keysGiven = true;
        Slots<QVariant> &given = pending.batch->keys;
        given.reset(keys.size());
        for (size_t row = 0; row < keys.size(); ++row)
            given.make(row, *keys[row]);
        given.setMade(keys.size());
        m_pendingSortKeys.insert(column, std::move(pending));
        startSortKeyWorkers(column);
        return;
    }
    if (hasSortKeysMadeInSlices(pending.batch->field)) {
        m_sortKeysMadeHere.insert(column, 0);
        QTimer::singleShot(1, this, [this, column] { makeSortKeysHere(column); });
        return;
    }
    // Every row is copied, which costs less than picking out the rows without a key.
    if (intake > 0) {
        pending.forIntake = true;
        pending.unwatchedFrom = m_documents.size();
        pending.documents.reserve(rows);
        pending.documents.append(m_documents);
        pending.documents.append(m_intake.cbegin() + m_intakeNext, m_intake.cend());
    } else {
        pending.documents = m_documents;
    }
    pending.batch->fields.reset(size_t(pending.documents.size()));
    pending.batch->keys.reset(size_t(pending.documents.size()));
    // Copied over a few turns, whether the rows are all in or still coming: every field list
    // of a large library at once held the window a while (a tenth of a second for 300,000).
    pending.copying = true;
    m_pendingSortKeys.insert(column, std::move(pending));
    // On a timer, not as posted events: an event loop spun in the turn that asked, as a status
    // change spins the splash screen's, would take every part then.
    QTimer::singleShot(1, this, [this, column] { copySortKeyFields(column); });
}

void DocumentsModel::makeSortKeysHere(int column)
{
    const auto next = m_sortKeysMadeHere.find(column);
    if (next == m_sortKeysMadeHere.end())
        return;
    const Document::Field field = m_columns.value(column, Document::LastField);
    std::vector<std::optional<QVariant>> &keys = m_sortKeys[column];
    keys.resize(m_documents.size());
    const std::vector<std::optional<QVariant>> *twin = twinSortKeys(column);
    QElapsedTimer slice;
    slice.start();
    qsizetype row = *next;
    while (row < m_documents.size()) {
        std::optional<QVariant> &key = keys[size_t(row)];
        if (!key)
            key = keptSortKey(sortData(m_documents.at(row), field), twin, int(row));
        ++row;
        if (row % 64 == 0 && slice.elapsed() >= SortKeySliceMs)
            break;
    }
    if (row < m_documents.size()) {
        *next = row;
        QTimer::singleShot(1, this, [this, column] { makeSortKeysHere(column); });
        return;
    }
    m_sortKeysMadeHere.erase(next);
    // With every key at hand the ranks are made on workers; rows changed meanwhile have theirs
    // made first.
    prepareSortKeys(column);
}

void DocumentsModel::prepareSortKeysAhead(int column, const QList<Document::Pointer> &documents)
{
    const Document::Field field = m_columns.value(column, Document::LastField);
    if (m_pendingSortKeys.contains(column) || !m_documents.isEmpty() || m_takingIn
        || !hasPlainSortData(field) || documents.size() < ParallelSortKeyRows)
        return;
    PendingSortKeys pending;
    pending.batch = std::make_shared<SortKeyBatch>();
    pending.batch->field = field;
    pending.documents = documents;
    // No change of a document that is not a row is heard: each is checked when taken.
    pending.forIntake = true;
    pending.unwatchedFrom = 0;
    pending.ahead = true;
    pending.batch->fields.reset(size_t(documents.size()));
    pending.batch->keys.reset(size_t(documents.size()));
    pending.copying = true;
    m_pendingSortKeys.insert(column, std::move(pending));
    QTimer::singleShot(1, this, [this, column] { copySortKeyFields(column); });
}

void DocumentsModel::copySortKeyFields(int column)
{
    constexpr qsizetype RowsPerTurn = 16384;
    const auto pending = m_pendingSortKeys.find(column);
    if (pending == m_pendingSortKeys.end() || !pending->copying)
        return;
    Slots<Document::HeldFields> &fields = pending->batch->fields;
    const QList<Document::Pointer> &documents = pending->documents;
    const qsizetype first = pending->copied;
    const qsizetype end = std::min(first + RowsPerTurn, documents.size());
    // Each copy reads a record and then its list, both far from the last ones: asked for
    // ahead, they come while the copies before them are made (a third of the time at 300,000).
    constexpr qsizetype Ahead = 8;
    for (qsizetype i = first; i < end; ++i) {
        if (i + 2 * Ahead < end)
            documents.at(i + 2 * Ahead)->prefetchRecord();
        if (i + Ahead < end)
            documents.at(i + Ahead)->prefetchHeldFields();
        fields.make(size_t(i), documents.at(i)->heldFields());
    }
    pending->copied = end;
    // The keys of these rows are made below, before the batch is read or freed.
    fields.setMade(size_t(end));
    pending->batch->keys.setMade(size_t(end));
    // The part's keys are made on the pool while the next parts are copied.
    constexpr qsizetype ChunkRows = 2048;
    for (qsizetype chunk = first; chunk < end; chunk += ChunkRows) {
        pending->keyParts.append(QtConcurrent::run(QThreadPool::globalInstance(),
            [batch = pending->batch, chunk, chunkEnd = std::min(chunk + ChunkRows, end)] {
                for (qsizetype i = chunk; i < chunkEnd; ++i) {
                    const Document::Pointer copy
                        = Document::createWithFields(batch->fields[size_t(i)]);
                    batch->keys.make(size_t(i), plainSortData(copy, batch->field));
                }
            }));
    }
    if (end < documents.size()) {
        QTimer::singleShot(1, this, [this, column] { copySortKeyFields(column); });
        return;
    }
    pending->copying = false;
    startSortKeyWorkers(column);
}

void DocumentsModel::startSortKeyWorkers(int column)
{
    const auto found = m_pendingSortKeys.find(column);
    LOG_ASSERT(found != m_pendingSortKeys.end(), return );
    PendingSortKeys &pending = *found;

    auto *watcher = new QFutureWatcher<void>(this); // deleted when the keys are in
    connect(watcher, &QFutureWatcherBase::finished, this,
        [this, watcher, column, batch = std::weak_ptr<SortKeyBatch>(pending.batch)] {
            watcher->deleteLater();
            // A sort may have taken them in already, and a new batch may have started since.
            const auto waiting = m_pendingSortKeys.constFind(column);
            const bool current
                = waiting != m_pendingSortKeys.cend() && waiting->batch == batch.lock();
            // The keys of a list still being taken in wait for its last rows.
            if (current && waiting->forIntake && (m_takingIn || waiting->ahead)) {
                m_pendingSortKeys[column].heardWhileTakingIn = true;
                return;
            }
            if (current)
                takeSortKeys(column);
            sortKeysReadyFor(column);
        });
    // The functors own the batch: the pool may still hold it after this model is gone.
    // Ranking a hundred thousand texts takes a sort of them: on the pool too, not on the
    // window's thread when the whole list is first sorted, and in parts on its threads.
    const auto rank = [batch = pending.batch](const QList<QFuture<void>> &) {
        std::vector<const QVariant *> keys;
        keys.reserve(batch->keys.size());
        for (const QVariant &key : batch->keys)
            keys.push_back(&key);
        batch->ranks
            = AbstractSortFilterProxyModel::keyRanksOnPool(keys, Qt::CaseSensitive, true);
        batch->empty.reserve(batch->keys.size());
        for (const QVariant &key : batch->keys)
            batch->empty.push_back(AbstractSortFilterProxyModel::isEmptySortKey(key) ? 1 : 0);
    };
    QList<QFuture<void>> keyParts = std::exchange(pending.keyParts, {});
    pending.future = QtFuture::whenAll(keyParts.begin(), keyParts.end())
                         .then(QThreadPool::globalInstance(), rank);
    watcher->setFuture(pending.future);
}

void DocumentsModel::takeFinishedSortKeys(int column) const
{
    const auto pending = m_pendingSortKeys.constFind(column);
    if (pending != m_pendingSortKeys.cend() && !pending->copying && pending->future.isFinished()
        && !(pending->forIntake && m_takingIn) && !pending->ahead)
        takeSortKeys(column);
}

void DocumentsModel::takeSortKeys(int column) const
{
    PendingSortKeys pending = m_pendingSortKeys.take(column);
    LOG_ASSERT(pending.batch, return );
    std::vector<std::optional<QVariant>> &keys = m_sortKeys[column];
    keys.resize(m_documents.size());
    const std::vector<std::optional<QVariant>> *twin = twinSortKeys(column);
    Slots<QVariant> &made = pending.batch->keys;
    const std::vector<int> &madeRanks = pending.batch->ranks;
    const std::vector<char> &madeEmpty = pending.batch->empty;
    // The ranks hold when the batch made every row's key and none changed meanwhile.
    bool ranked = madeRanks.size() == made.size() && madeEmpty.size() == made.size()
        && pending.changed.isEmpty() && pending.documents.size() == m_documents.size();
    RankedKeys ranks;
    if (ranked) {
        ranks.ranks.assign(keys.size(), -1);
        ranks.empty.assign(keys.size(), 0);
    }
    // The records checked below are far from each other: asked for ahead, they come while
    // the rows before them are checked.
    constexpr qsizetype Ahead = 8;
    for (qsizetype i = 0; i < pending.documents.size(); ++i) {
        if (pending.forIntake && i + Ahead >= pending.unwatchedFrom
            && i + Ahead < pending.documents.size())
            pending.documents.at(i + Ahead)->prefetchRecord();
        const Document *document = pending.documents.at(i).data();
        // The batch follows the rows' order unless rows came or went meanwhile.
        const int row = i < m_documents.size() && m_documents.at(i).data() == document
            ? int(i)
            : rowOf(document);
        // A document not yet a row when the batch began was not watched: a change of its
        // fields since then gave it a list of its own.
        const bool unwatchedChange = i >= pending.unwatchedFrom && pending.forIntake
            && !document->holdsFields(pending.batch->fields[size_t(i)]);
        if (unwatchedChange) {
            pending.changed.insert(document);
            ranked = false;
        }
        // Rows gone or changed meanwhile are left to be made when asked for.
        if (row >= 0 && !keys[size_t(row)] && !pending.changed.contains(document))
            keys[size_t(row)] = keptSortKey(std::move(made[size_t(i)]), twin, row);
        if (ranked && row >= 0) {
            ranks.ranks[size_t(row)] = madeRanks[size_t(i)];
            ranks.empty[size_t(row)] = madeEmpty[size_t(i)];
        } else {
            ranked = false;
        }
    }
    if (ranked)
        m_sortKeyRanks.insert(column, std::move(ranks));
    else
        m_sortKeyRanks.remove(column);
    // A hundred thousand copied field lists and keys take a while to free: not on this thread.
    // The field lists share their data with the documents, whose counts are atomic.
    QThreadPool::globalInstance()->start(
        [batch = std::move(pending.batch)]() mutable { batch.reset(); });
}

const std::vector<std::optional<QVariant>> *DocumentsModel::twinSortKeys(int column) const
{
    const Document::Field twin = sortKeyTwin(m_columns.value(column, Document::NullField));
    if (twin == Document::NullField)
        return nullptr;
    const auto keys = m_sortKeys.constFind(columnForField(twin));
    return keys != m_sortKeys.cend() ? &*keys : nullptr;
}

QVariant DocumentsModel::keptSortKey(
    QVariant key, const std::vector<std::optional<QVariant>> *twin, int row)
{
    // Every key of a row is dropped when the row changes: a twin's key still held was made
    // from the row's present values, and compared it costs less than a second copy of its text.
    if (twin && row >= 0 && size_t(row) < twin->size()) {
        const std::optional<QVariant> &other = (*twin)[size_t(row)];
        if (other && *other == key)
            return *other;
    }
    return key;
}

const std::vector<int> *DocumentsModel::sortKeyRanks(int column) const
{
    takeFinishedSortKeys(column);
    const auto ranks = m_sortKeyRanks.constFind(column);
    if (ranks == m_sortKeyRanks.cend() || ranks->ranks.size() != size_t(m_documents.size()))
        return nullptr;
    return &ranks->ranks;
}

const std::vector<char> *DocumentsModel::emptySortKeys(int column) const
{
    return sortKeyRanks(column) ? &m_sortKeyRanks.constFind(column)->empty : nullptr;
}

void DocumentsModel::sortKeysReadyFor(int column)
{
    Q_EMIT sortKeysReady(column);
    QList<WaitingSort> due;
    m_waitingSorts.removeIf([&due, column](const WaitingSort &sort) {
        if (sort.proxy && sort.column != column)
            return false;
        if (sort.proxy)
            due.append(sort);
        return true;
    });
    for (const WaitingSort &sort : std::as_const(due)) {
        if (sort.proxy)
            sort.proxy->sort(sort.column, sort.order);
    }
}

void DocumentsModel::sortWhenReady(QSortFilterProxyModel *proxy, int column, Qt::SortOrder order)
{
    LOG_ASSERT(proxy, return );
    m_waitingSorts.removeIf([proxy](const WaitingSort &sort) { return sort.proxy == proxy; });
    m_waitingSorts.append({ proxy, column, order });
    prepareSortKeys(column);
}

bool DocumentsModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (role != Qt::EditRole || !index.isValid() || index.model() != this
        || index.row() >= m_documents.size())
        return false;
    const Document::Pointer document = m_documents.at(index.row());
    if (!document || document->isReadOnly())
        return false;
    const Document::Field field = m_columns.value(index.column(), Document::LastField);
    switch (field) {
    case Document::AuthorsField:
        document->setFieldValue(field, QVariant::fromValue(value.value<QList<QStringList>>()));
        break;
    case Document::TitleField:
        // A document always keeps a title; a blank one is refused, not reported as stored.
        if (value.toString().trimmed().isEmpty())
            return false;
        document->setFieldValue(field, value.toString());
        break;
    case Document::PublicationField:
        document->setFieldValue(field, value.toString());
        break;
    case Document::YearField:
        document->setFieldValue(field, value.toInt());
        break;
    default:
        return false;
    }
    document->updateModifiedTime();
    Q_EMIT dataChanged(index, index);
    return true;
}

QVariant DocumentsModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || !ModelUtils::isColumnValid(this, section))
        return QVariant();
    const Document::Field field = m_columns.at(section);
    switch (role) {
    case Qt::DisplayRole:
        return headerDescription(field, m_citationHeader);
    case Qt::DecorationRole:
        switch (field) {
        case Document::AddedFieldShort:
            return m_addedHeaderIcon;
        case Document::AttachmentIconField:
            return m_documentHeaderIcon;
        case Document::FavouriteField:
            return m_starHeaderIcon;
        case Document::ReadField:
            return m_unreadHeaderIcon;
        default:
            return QVariant();
        }
    case Qt::ToolTipRole:
        switch (field) {
        case Document::AttachmentIconField:
            return tr("File Attached");
        case Document::FavouriteField:
            return tr("Favorite");
        case Document::ReadField:
            return tr("Read/Unread");
        case Document::PresentInLibraryField:
            return tr("Added to Library");
        default:
            return QVariant();
        }
    case Qt::TextAlignmentRole:
        return isRightAligned(field) ? QVariant(int(Qt::AlignRight)) : QVariant();
    default:
        return QVariant();
    }
}

QMimeData *DocumentsModel::mimeData(const QModelIndexList &indexes) const
{
    QList<Document::Pointer> documents;
    QSet<int> rows;
    for (const QModelIndex &index : indexes) {
        if (rows.contains(index.row()))
            continue;
        rows.insert(index.row());
        const Document::Pointer document = index.data(DocumentRole).value<Document::Pointer>();
        if (document)
            documents.append(document);
    }
    return mimeData(documents);
}

Qt::ItemFlags DocumentsModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags flags = Qt::ItemIsSelectable | Qt::ItemIsDragEnabled | Qt::ItemIsEnabled;
    // A document of a read-only group is not changed in the table, as in the details pane.
    const Document::Pointer document
        = index.row() < m_documents.size() ? m_documents.at(index.row()) : Document::Pointer();
    if (isEditable(m_columns.value(index.column(), Document::LastField)) && document
        && !document->isReadOnly())
        flags |= Qt::ItemIsEditable;
    return flags;
}

void DocumentsModel::documentModified(
    Document::Pointer document, Document::Field field, const QVariant &newValue)
{
    const int row = rowOf(document.data());
    if (row < 0)
        return;
    forgetSortKeys(row);
    for (PendingSortKeys &pending : m_pendingSortKeys)
        pending.changed.insert(document.data());

    if (field == Document::UuidField) {
        lookUpPendingUuids();
        for (auto it = m_documentsByUuid.begin(); it != m_documentsByUuid.end(); ++it) {
            if (it.value() == document) {
                m_documentsByUuid.erase(it);
                break;
            }
        }
        m_documentsByUuid.insert(document->uuid(), document);
    }

    cellChanged(row, columnForField(field));
    // The author line shows the editors of a document without authors; the attachment icon
    // and the short date are drawn from the files and the date added.
    if (field == Document::EditorsField) {
        cellChanged(row, columnForField(Document::AuthorsField));
    } else if (field == Document::FilesField) {
        // A proxy sorted by the icon asks for its key at once: the provider, which may hear of
        // the change after this model, must not answer with the old files' type.
        m_iconProvider.documentModified(document, field, newValue);
        cellChanged(row, columnForField(Document::AttachmentIconField));
    } else if (field == Document::AddedField) {
        cellChanged(row, columnForField(Document::AddedFieldShort));
    }
}

void DocumentsModel::cellChanged(int row, int column)
{
    if (column < 0)
        return;
    if (m_bulkChangeDepth <= 0) {
        const QModelIndex cell = index(row, column);
        Q_EMIT dataChanged(cell, cell);
        return;
    }
    m_bulkChangedRows[column].push_back(row);
}

QMimeData *DocumentsModel::mimeData(const QList<Document::Pointer> &documents) const
{
    return new LazyDocumentMimeData(this, documents, // the caller owns it
        { u"text/plain"_s, u"text/html"_s, u"text/uri-list"_s, mimeFormatTemporaryDocumentList() },
        m_eventLog);
}

QVariant DocumentsModel::createMimeData(
    const QString &format, const QList<Document::Pointer> &documents) const
{
    if (format != mimeFormatTemporaryDocumentList())
        return QVariant();
    QStringList entries;
    entries.reserve(documents.size() + 1);
    entries.append(processToken());
    for (const Document::Pointer &document : documents) {
        if (document)
            entries.append(document->uuid());
    }
    return entries.join(u',').toUtf8();
}

void DocumentsModel::groupsAdded(QList<Group *> groups)
{
    for (Group *group : std::as_const(groups))
        groupAdded(group);
}

void DocumentsModel::groupsRemoved(QList<Group *> groups)
{
    for (Group *group : std::as_const(groups)) {
        documentsRemoved(group->documents());
        disconnect(group, nullptr, this, nullptr);
    }
}

void DocumentsModel::documentsAdded(QList<Document::Pointer> newDocuments)
{
    if (m_takingIn) {
        m_intake.append(newDocuments);
        return;
    }
    if (newDocuments.size() <= IntakeSlicedRows) {
        insertDocuments(newDocuments);
        return;
    }
    m_takingIn = true;
    m_intake = std::move(newDocuments);
    m_intakeNext = 0;
    // The look-ups grow once, not at every few slices.
    const qsizetype rows = m_documents.size() + m_intake.size();
    m_documents.reserve(rows);
    m_rows.reserve(rows);
    m_uuidsPending.reserve(m_uuidsPending.size() + m_intake.size());
    for (auto &keys : m_sortKeys)
        keys.reserve(size_t(rows));
    takeInNextSlice();
}

void DocumentsModel::takeInNextSlice()
{
    // The field lists for the sort keys of the rows to come are copied before the rows are
    // taken in: their workers then make the keys while the rows come, instead of after them,
    // when the window would wait for them.
    for (auto it = m_pendingSortKeys.cbegin(); it != m_pendingSortKeys.cend(); ++it) {
        if (it->forIntake && it->copying) {
            copySortKeyFields(it.key());
            QTimer::singleShot(0, this, &DocumentsModel::takeInNextSlice);
            return;
        }
    }
    const qsizetype end = std::min(m_intakeNext + IntakeSliceRows, m_intake.size());
    const QList<Document::Pointer> slice = m_intake.mid(m_intakeNext, end - m_intakeNext);
    m_intakeNext = end;
    // Those who hear of the new rows may announce or remove documents: the rest is taken as
    // it stands after them.
    insertDocuments(slice);
    if (m_intakeNext < m_intake.size()) {
        QTimer::singleShot(0, this, &DocumentsModel::takeInNextSlice);
        return;
    }
    m_intake = {};
    m_intakeNext = 0;
    m_takingIn = false;
    if (m_uuidSlicesRunning)
        QTimer::singleShot(0, this, &DocumentsModel::lookUpUuidSlice);
    // Keys made meanwhile are taken now if they are done, or when they are.
    QList<int> columns = std::exchange(m_sortKeysAfterIntake, {});
    for (auto it = m_pendingSortKeys.begin(); it != m_pendingSortKeys.end(); ++it) {
        // Keys begun ahead of a library's rows were for these.
        it->ahead = false;
        if (it->forIntake && !columns.contains(it.key()))
            columns.append(it.key());
    }
    for (const int column : std::as_const(columns)) {
        const auto pending = m_pendingSortKeys.constFind(column);
        if (pending == m_pendingSortKeys.cend()) {
            prepareSortKeys(column);
        } else if (pending->forIntake && pending->heardWhileTakingIn) {
            // Finished workers not yet heard of tell it themselves, once.
            takeSortKeys(column);
            QMetaObject::invokeMethod(
                this, [this, column] { sortKeysReadyFor(column); }, Qt::QueuedConnection);
        }
    }
    Q_EMIT documentsTakenIn();
}

void DocumentsModel::insertDocuments(const QList<Document::Pointer> &newDocuments)
{
    // A library being loaded comes in one list: grow the look-ups once. Only for a list that
    // at least doubles the rows, so that many small additions keep growing geometrically; a
    // long list taken in by slices grew them before its first.
    const int first = int(m_documents.size());
    const bool growOnce = newDocuments.size() > first && !m_takingIn;
    rowOf(nullptr); // the look-up of the rows is whole before it grows
    if (growOnce)
        m_rows.reserve(first + newDocuments.size());
    // A group announces a document again when it takes it back from the Trash: one row each.
    // A document's row is taken in the look-up as it is checked, in one search of it.
    QList<Document::Pointer> added;
    added.reserve(newDocuments.size());
    for (const Document::Pointer &document : std::as_const(newDocuments)) {
        if (!document)
            continue;
        const qsizetype rows = m_rows.size();
        int &row = m_rows[document.data()];
        if (m_rows.size() == rows)
            continue;
        row = first + int(added.size());
        added.append(document);
    }
    if (added.isEmpty())
        return;
    beginInsertRows(QModelIndex(), first, first + int(added.size()) - 1);
    const bool uuidsLater = growOnce && added.size() >= UuidLookUpLaterRows;
    if (growOnce) {
        m_documents.reserve(first + added.size());
        if (uuidsLater)
            m_uuidsPending.reserve(m_uuidsPending.size() + added.size());
        else
            m_documentsByUuid.reserve(m_documentsByUuid.size() + added.size());
    }
    // Each record and then its list of observers are far from the last ones: asked for ahead,
    // they come while the rows before them are watched, instead of one after the other.
    constexpr qsizetype Ahead = 8;
    for (qsizetype i = 0; i < added.size(); ++i) {
        if (i + 2 * Ahead < added.size())
            added.at(i + 2 * Ahead)->prefetchObservers();
        if (i + Ahead < added.size())
            added.at(i + Ahead)->prefetchObserverList();
        const Document::Pointer &document = added.at(i);
        m_documents.append(document);
        connectDocument(document, uuidsLater);
    }
    for (auto &keys : m_sortKeys)
        keys.resize(m_documents.size());
    m_sortKeyRanks.clear();
    endInsertRows();
}

void DocumentsModel::documentsRemoved(QList<Document::Pointer> removedDocuments)
{
    QSet<const Document *> removed;
    removed.reserve(removedDocuments.size());
    for (const Document::Pointer &document : std::as_const(removedDocuments))
        removed.insert(document.data());
    if (m_intakeNext < m_intake.size()) {
        m_intake.erase(std::remove_if(m_intake.begin() + m_intakeNext, m_intake.end(),
                           [&removed](const Document::Pointer &document) {
                               return removed.contains(document.data());
                           }),
            m_intake.end());
    }
    QList<int> rows;
    for (int row = 0; row < m_documents.size(); ++row) {
        if (removed.contains(m_documents.at(row).data()))
            rows.append(row);
    }
    if (rows.isEmpty())
        return;

    // Rows changed in a bulk change under way are reported where they stand at its end: a
    // changed row below the removed ones moves up with them, a removed one is not reported.
    for (auto &[column, changedRows] : m_bulkChangedRows) {
        std::vector<int> kept;
        kept.reserve(changedRows.size());
        for (const int row : changedRows) {
            const auto above = std::lower_bound(rows.cbegin(), rows.cend(), row);
            if (above != rows.cend() && *above == row)
                continue;
            kept.push_back(row - int(above - rows.cbegin()));
        }
        changedRows = std::move(kept);
    }

    // Each run of rows told apart costs every proxy above a pass over its rows, and this list
    // and its keys a shift of the rows below: scattered rows (emptying the Trash) took seconds
    // run by run at 100,000 rows. Past as many row passes as one change of the layout costs,
    // they go together.
    const QList<ModelUtils::RowRange> runs = ModelUtils::contiguousRows(rows);
    if (runs.size() > 1 && runs.size() * m_documents.size() > ModelUtils::ManyRowPasses) {
        removeRowsAtOnce(rows);
        return;
    }
    int removedSoFar = 0;
    for (const ModelUtils::RowRange &run : runs) {
        const int first = run.first - removedSoFar;
        const int count = run.last - run.first + 1;
        beginRemoveRows(QModelIndex(), first, first + count - 1);
        removeAndDisconnect(first, count);
        endRemoveRows();
        removedSoFar += count;
    }
}

void DocumentsModel::groupAdded(Group *group)
{
    const QList<Document::Pointer> documents = group->documents();
    if (!documents.isEmpty())
        documentsAdded(documents);
    connectGroup(group);
}

void DocumentsModel::connectGroup(Group *group)
{
    connect(group, &Group::documentsLoaded, this, &DocumentsModel::documentsAdded);
    connect(group, &Filter::documentsAdded, this, &DocumentsModel::documentsAdded);
    connect(group, &Filter::documentsRemoved, this, &DocumentsModel::documentsRemoved);
}

void DocumentsModel::connectDocument(Document::Pointer document, bool uuidLater)
{
    document->addObserver(this);
    // A long list's look-up waits until its rows are shown; rows after them wait behind them.
    if (uuidLater || m_takingIn || rowsAwaitingUuidLookUp() > 0)
        m_uuidsPending.append(std::move(document));
    else
        m_documentsByUuid.insert(document->uuid(), document);
}

void DocumentsModel::removeAndDisconnect(int first, int count)
{
    lookUpPendingUuids();
    for (int row = first; row < first + count; ++row) {
        const Document::Pointer document = m_documents.at(row);
        document->removeObserver(this);
        const auto entry = m_documentsByUuid.constFind(document->uuid());
        if (entry != m_documentsByUuid.cend() && entry.value() == document)
            m_documentsByUuid.erase(entry);
        m_rows.remove(document.data());
    }
    m_documents.remove(first, count);
    m_sortKeyRanks.clear();
    for (auto &keys : m_sortKeys) {
        if (keys.size() >= size_t(first + count))
            keys.erase(keys.begin() + first, keys.begin() + first + count);
        else
            keys.clear();
    }
    m_rowsValid = false;
}

void DocumentsModel::removeRowsAtOnce(const QList<int> &rows)
{
    Q_EMIT layoutAboutToBeChanged();
    lookUpPendingUuids();
    // Where each row goes: -1 when it goes away.
    const qsizetype before = m_documents.size();
    std::vector<int> rowAfter(size_t(before), 0);
    for (const int row : rows)
        rowAfter[size_t(row)] = -1;
    int kept = 0;
    for (qsizetype row = 0; row < before; ++row) {
        if (rowAfter[size_t(row)] == 0)
            rowAfter[size_t(row)] = kept++;
    }
    for (const int row : rows) {
        const Document::Pointer &document = m_documents.at(row);
        document->removeObserver(this);
        const auto entry = m_documentsByUuid.constFind(document->uuid());
        if (entry != m_documentsByUuid.cend() && entry.value() == document)
            m_documentsByUuid.erase(entry);
    }
    const auto compact = [&rowAfter](auto &list) {
        if (list.size() != decltype(list.size())(rowAfter.size())) {
            list.clear();
            return;
        }
        qsizetype to = 0;
        for (qsizetype row = 0; row < qsizetype(rowAfter.size()); ++row) {
            if (rowAfter[size_t(row)] >= 0)
                list[to++] = std::move(list[row]);
        }
        list.erase(list.begin() + to, list.end());
    };
    compact(m_documents);
    for (auto &keys : m_sortKeys)
        compact(keys);
    // The ranks of the rows kept still order them.
    for (auto &ranked : m_sortKeyRanks) {
        compact(ranked.ranks);
        compact(ranked.empty);
    }
    m_rowsValid = false;

    const QModelIndexList from = persistentIndexList();
    QModelIndexList to;
    to.reserve(from.size());
    for (const QModelIndex &index : from) {
        const int row = index.row() < before ? rowAfter[size_t(index.row())] : -1;
        to.append(row < 0 ? QModelIndex() : createIndex(row, index.column(), index.internalPointer()));
    }
    changePersistentIndexList(from, to);
    Q_EMIT layoutChanged();
}

QString DocumentsModel::lineWrap(const QString &text) const
{
    return u"<font>"_s + text + u"</font>"_s;
}

int DocumentsModel::rowOf(const Document *document) const
{
    if (!m_rowsValid) {
        m_rows.clear();
        m_rows.reserve(m_documents.size());
        for (int row = 0; row < m_documents.size(); ++row)
            m_rows.insert(m_documents.at(row).data(), row);
        m_rowsValid = true;
    }
    return m_rows.value(document, -1);
}

void DocumentsModel::forgetSortKeys(int row)
{
    m_sortKeyRanks.clear();
    for (auto &keys : m_sortKeys) {
        if (size_t(row) < keys.size())
            keys[row].reset();
    }
}
