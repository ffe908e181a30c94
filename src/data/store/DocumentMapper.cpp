#include "DocumentMapper.h"

#include <data/records/FieldDescriptor.h>

#include <shared/DateUtils.h>
#include <shared/DebugLog.h>
#include <shared/SqlQuery.h>
#include <shared/SqlSavepoint.h>
#include <shared/SqliteDatabase.h>

#include <QFuture>
#include <QFutureWatcher>
#include <QMetaType>
#include <QMutex>
#include <QMutexLocker>
#include <QSet>
#include <QStringTokenizer>
#include <QThread>
#include <QThreadPool>
#include <QVarLengthArray>
#include <QtConcurrent>

#include <algorithm>
#include <array>
#include <chrono>
#include <memory>
#include <optional>
#include <vector>

#include <sqlite3.h>

using namespace Qt::StringLiterals;

ThreadSafeLazyInitializer<QHash<Document::Field, QString>> DocumentMapper::m_scalarFields(
    &DocumentMapper::initScalarFields);

namespace {

// Every document's id, in no particular order; false when the table could not be read.
bool readDocumentIds(SqliteDatabase *connection, std::vector<int> *ids)
{
    sqlite3_stmt *statement = nullptr;
    if (sqlite3_prepare_v2(
            connection->sqliteDatabaseHandle(), "SELECT id FROM Documents", -1, &statement, nullptr)
        != SQLITE_OK) {
        LOG_STANDARD << "could not read the documents' ids:"
                     << sqlite3_errmsg(connection->sqliteDatabaseHandle());
        sqlite3_finalize(statement);
        return false;
    }
    int result = SQLITE_ROW;
    while ((result = sqlite3_step(statement)) == SQLITE_ROW)
        ids->push_back(sqlite3_column_int(statement, 0));
    if (result != SQLITE_DONE) {
        LOG_STANDARD << "could not read the documents' ids:"
                     << sqlite3_errmsg(connection->sqliteDatabaseHandle());
    }
    sqlite3_finalize(statement);
    return result == SQLITE_DONE;
}

// Puts the ids at the places ends[firstEnd, lastEnd) (ascending, each within [begin, end)) where
// sorting would put them, every id before such a place no larger and every one after it no
// smaller; the rest stay unsorted.
void putInPlace(std::vector<int> *ids, qsizetype begin, qsizetype end,
    const std::vector<qsizetype> &ends, qsizetype firstEnd, qsizetype lastEnd)
{
    if (firstEnd >= lastEnd)
        return;
    const qsizetype middle = firstEnd + (lastEnd - firstEnd) / 2;
    const qsizetype place = ends[middle];
    std::nth_element(ids->begin() + begin, ids->begin() + place, ids->begin() + end);
    putInPlace(ids, begin, place, ends, firstEnd, middle);
    putInPlace(ids, place + 1, end, ends, middle + 1, lastEnd);
}

constexpr int MaxReaderThreads = 8;
constexpr int SlicesPerThread = 3;
constexpr qsizetype ListFieldsPerDocument = 5;

// The scalar fields in field order: every statement names its columns, so any fixed order will
// do, and a fixed one keeps the statement texts (and the statement cache) stable.
QList<Document::Field> sortedScalarFields(const QHash<Document::Field, QString> &map)
{
    QList<Document::Field> fields = map.keys();
    std::sort(fields.begin(), fields.end());
    return fields;
}

// A stored link as read. An empty one stays a null link: QUrl::fromEncoded makes parsed parts
// (about 190 bytes) even of an empty text, which most files' remote link is.
QUrl storedUrl(const QByteArray &encoded)
{
    return encoded.isEmpty() ? QUrl() : QUrl::fromEncoded(encoded);
}

QString columnDefinition(const QString &column, FieldDescriptor::DataType type)
{
    switch (type) {
    case FieldDescriptor::TypeData:
    case FieldDescriptor::ImporterData:
    case FieldDescriptor::PrivacyData:
    case FieldDescriptor::StringData:
        return column + " VARCHAR"_L1;
    case FieldDescriptor::BoolData:
    case FieldDescriptor::DateTimeData:
    case FieldDescriptor::IntData:
        return column + " INT"_L1;
    case FieldDescriptor::UInt64Data:
        return column + " BIGINT"_L1;
    default:
        return QString();
    }
}

// Keywords and tags are keyed per document: a repeated text would only fail the second insert.
QStringList withoutRepeats(const QStringList &list)
{
    QStringList result;
    QSet<QString> seen;
    result.reserve(list.size());
    for (const QString &entry : list) {
        if (!seen.contains(entry)) {
            seen.insert(entry);
            result.append(entry);
        }
    }
    return result;
}

// A local time's instant comes from the C library, which looks at the zone file again at every
// call, and an import gives all its documents one added time: the last conversion of a thread
// is kept for a second. Equal times have one instant (the toolkit compares local times of the
// same offset as they stand and others by their instants); the date and time are compared
// first, so that another time costs no more than before.
QVariant storedDateTime(const QVariant &value)
{
    const QDateTime time
        = value.metaType() == QMetaType::fromType<QDateTime>() ? value.toDateTime() : QDateTime();
    if (!time.isValid() || time.timeSpec() != Qt::LocalTime)
        return QVariant::fromValue(DateUtils::dateTimeToUnixTimestamp(time));
    struct Conversion
    {
        QDateTime time;
        qint64 seconds = 0;
        std::chrono::steady_clock::time_point when;
    };
    thread_local Conversion last;
    const auto now = std::chrono::steady_clock::now();
    if (!last.time.isValid() || now - last.when >= std::chrono::seconds(1)
        || time.date() != last.time.date() || time.time() != last.time.time() || time != last.time)
        last = { time, DateUtils::dateTimeToUnixTimestamp(time), now };
    return QVariant::fromValue(last.seconds);
}

// A stored value of a scalar field as the document holds it. Unknown enumerator texts are
// logged and read as their default, so that one damaged row never keeps a library closed.
// The values of the type's, the importer's and the privacy's names a read has met: a library
// holds a few of each, and every row names one, which the types' registry (under its lock,
// shared by the readers) and the enumerations' keys would otherwise be searched for. A name that
// is none of them is looked up (and told) again at each row.
struct KnownNames
{
    QHash<QString, QVariant> types;
    QHash<QString, QVariant> importers;
    QHash<QString, QVariant> privacies;
};

QVariant fieldValueFromStored(Document::Field field, FieldDescriptor::DataType dataType,
    const QVariant &stored, int documentId, KnownNames *known)
{
    switch (field) {
    case Document::TypeField: {
        const QString name = stored.toString();
        if (const auto found = known->types.constFind(name); found != known->types.cend())
            return *found;
        const int type = Document::typeId(name);
        const QVariant value = QVariant::fromValue(Document::Type(type));
        if (type == Document::Generic && name != Document::typeName(Document::Generic))
            LOG_STANDARD << "unknown document type" << name << "of document" << documentId
                         << "read as Generic";
        else
            known->types.insert(name, value);
        return value;
    }
    case Document::ImporterField: {
        const QString name = stored.toString();
        if (const auto found = known->importers.constFind(name); found != known->importers.cend())
            return *found;
        const QVariant importer = Document::tryVariantFromName(u"importer"_s, name);
        if (MapperBase::enumFromKey<Document::Importer>(name).isSet())
            known->importers.insert(name, importer);
        else
            LOG_STANDARD << "unknown importer" << name << "of document" << documentId
                         << "read as UnknownImporter";
        return importer;
    }
    case Document::PrivacyField: {
        const QString name = stored.toString();
        if (const auto found = known->privacies.constFind(name); found != known->privacies.cend())
            return *found;
        const QVariant privacy = Document::tryVariantFromName(u"privacy"_s, name);
        if (privacy.isValid()) {
            known->privacies.insert(name, privacy);
            return privacy;
        }
        LOG_STANDARD << "unknown privacy" << name << "of document" << documentId
                     << "read as NormalDocument";
        return QVariant::fromValue(Document::NormalDocument);
    }
    default:
        break;
    }
    switch (dataType) {
    case FieldDescriptor::DateTimeData:
        return QDateTime::fromSecsSinceEpoch(stored.toLongLong(), Qt::UTC);
    case FieldDescriptor::BoolData:
        return stored.toBool();
    default:
        return stored;
    }
}

// Whether the texts of a scalar field recur over documents (a journal, a publisher, a city, a
// language, a volume), so that the documents of a read can share one copy of each. The texts of
// one document alone (its title, abstract, note, identifiers) are not worth looking up.
bool recursOverDocuments(Document::Field field)
{
    switch (field) {
    case Document::UuidField:
    case Document::TitleField:
    case Document::AbstractField:
    case Document::NoteField:
    case Document::BibtexNoteField:
    case Document::CitationKeyField:
    case Document::DoiField:
    case Document::ArxivIdField:
    case Document::PagesField:
    case Document::ShortTitleField:
    case Document::InternationalTitleField:
    case Document::IsbnField:
        return false;
    default:
        return true;
    }
}

// In the order setKeywords and setTags store, without repeats, and no larger than it needs
// to be: the record then keeps the list as it is instead of a sorted copy.
void sortWithoutRepeats(QHash<int, QStringList> *lists)
{
    for (QStringList &list : *lists) {
        std::sort(list.begin(), list.end());
        list.erase(std::unique(list.begin(), list.end()), list.end());
        list.squeeze();
    }
}

// The value bound for a scalar field of a new document.
QVariant storedNewValue(Document::Field field, const QVariant &value)
{
    switch (FieldDescriptor::fieldDataType(field)) {
    case FieldDescriptor::DateTimeData:
        return storedDateTime(value);
    case FieldDescriptor::TypeData:
        return Document::nameFromEnum(u"type"_s, value);
    case FieldDescriptor::ImporterData:
        return Document::nameFromEnum(u"importer"_s, value);
    case FieldDescriptor::PrivacyData:
        return Document::nameFromEnum(u"privacy"_s, value);
    default:
        return value;
    }
}

// The value bound for a scalar field written by saveField.
QVariant storedChangedValue(const QString &column, const QVariant &value)
{
    if (value.metaType() == QMetaType::fromType<QUrl>())
        return value.toUrl().toString();
    if (value.metaType() == QMetaType::fromType<QDateTime>())
        return storedDateTime(value);
    if (value.metaType().id() >= QMetaType::User)
        return Document::nameFromEnum(column, value);
    return value;
}

} // namespace

// Safe to use from the readers of every slice at once: the texts are spread over shards by
// their hash, each with a lock of its own, so that the readers seldom wait for one another.
class DocumentMapper::SharedTexts
{
public:
    QString text(const QString &text)
    {
        Shard &shard = m_shards[qHash(text) % ShardCount];
        QMutexLocker locker(&shard.mutex);
        return *shard.texts.insert(text);
    }

    QStringList person(const PersonKey &key, const QStringList &person)
    {
        Shard &shard = m_shards[qHash(key) % ShardCount];
        QMutexLocker locker(&shard.mutex);
        const auto found = shard.people.constFind(key);
        if (found != shard.people.cend())
            return *found;
        shard.people.insert(key, person);
        return person;
    }

private:
    static constexpr size_t ShardCount = 64;
    struct alignas(64) Shard
    {
        QMutex mutex;
        QSet<QString> texts;
        QHash<PersonKey, QStringList> people;
    };
    std::array<Shard, ShardCount> m_shards;
};

DocumentMapper::DocumentMapper(SqliteDatabase *database, SqlErrorHandler *errorHandler)
    : MapperBase(database, errorHandler)
    , m_errorHandler(errorHandler)
{
}

QHash<Document::Field, QString> DocumentMapper::scalarFields()
{
    return *m_scalarFields.get();
}

QString DocumentMapper::fieldColumnName(Document::Field field)
{
    return m_scalarFields.get()->value(field);
}

QVector<DocumentMapper::ContributorField> DocumentMapper::contributorFields()
{
    return {
        { Document::AuthorsField, "DocumentAuthor" },
        { Document::TranslatorsField, "DocumentTranslator" },
        { Document::EditorsField, "DocumentEditor" },
        { Document::CastField, "DocumentCast" },
        { Document::ProducersField, "DocumentProducer" },
    };
}

QHash<Document::Field, QString> *DocumentMapper::initScalarFields()
{
    auto *fields = new QHash<Document::Field, QString>;
    QList<Document::Field> candidates;
    for (int value = Document::ConfirmedField; value <= Document::YearField; ++value)
        candidates.append(Document::Field(value));
    candidates.append(Document::BibtexNoteField);
    for (const Document::Field field : std::as_const(candidates)) {
        if (field == Document::UserField || field == Document::EditableSeparatorField)
            continue;
        if (!FieldDescriptor::isScalarType(FieldDescriptor::fieldDataType(field)))
            continue;
        QString column = Document::nameFromField(field);
        column.chop(5);
        if (column.isEmpty())
            continue;
        column[0] = column.at(0).toLower();
        fields->insert(field, column);
    }
    return fields;
}

void DocumentMapper::populateDocumentsTable(SqliteDatabase *database)
{
    QSet<QString> existing;
    {
        SqlQuery columns(database);
        if (!columns.prepare(u"SELECT * FROM Documents"_s))
            return;
        for (int i = 0; i < columns.columnCount(); ++i)
            existing.insert(columns.columnName(i));
    }
    const QHash<Document::Field, QString> fields = scalarFields();
    for (Document::Field field : sortedScalarFields(fields)) {
        const QString column = fields.value(field);
        if (existing.contains(column))
            continue;
        const QString definition = columnDefinition(column, FieldDescriptor::fieldDataType(field));
        if (definition.isEmpty())
            continue;
        SqlQuery alter(database);
        alter.exec("ALTER TABLE Documents ADD "_L1 + definition);
    }
}

std::optional<DocumentMapper::SlicePlan> DocumentMapper::planSlices(
    qsizetype documentsPerSlice, bool smallOnWorker)
{
    SqliteDatabase *connection = database();
    const QString path = connection->filePath();
    // An in-memory database has no second connection, and rows not yet committed are only seen
    // by this one.
    connection->commitAutoTransaction();
    if (path.isEmpty() || path == ":memory:"_L1 || connection->hasActiveTransaction())
        return std::nullopt;

    // Unordered, the ids come from the uuid index alone; in order of id they come from the
    // table, whose pages hold every document's fields: a read of the whole library on this
    // thread. They are read straight from the statement, without a value made for each.
    std::vector<int> ids;
    if (!readDocumentIds(connection, &ids))
        return std::nullopt;
    const qsizetype count = qsizetype(ids.size());
    const int threads = std::min(QThread::idealThreadCount(), MaxReaderThreads);
    // A few slices per thread, so that a thread done early takes another.
    qsizetype sliceCount = std::min<qsizetype>(
        threads * SlicesPerThread, count / std::max<qsizetype>(documentsPerSlice, 1));
    // Read here, a small library holds this thread as long as its reading takes, tens of
    // milliseconds at a few thousand documents; one slice on a worker holds it not at all. A
    // caller that waits anyway gains nothing from a second connection.
    if (sliceCount < 2) {
        if (!smallOnWorker || count == 0)
            return std::nullopt;
        sliceCount = 1;
    }

    // Only the ids at the slices' ends need their places in order.
    std::vector<qsizetype> ends;
    ends.reserve(2 * sliceCount);
    for (qsizetype slice = 0; slice < sliceCount; ++slice) {
        if (slice > 0)
            ends.push_back(count * slice / sliceCount);
        if (slice + 1 < sliceCount)
            ends.push_back(count * (slice + 1) / sliceCount - 1);
    }
    putInPlace(&ids, 0, count, ends, 0, qsizetype(ends.size()));

    SlicePlan plan;
    plan.path = path;
    plan.threads = int(std::min<qsizetype>(threads, sliceCount));
    for (qsizetype slice = 0; slice < sliceCount; ++slice) {
        const qsizetype first = count * slice / sliceCount;
        const qsizetype last = count * (slice + 1) / sliceCount - 1;
        plan.ranges.append(
            IdRange { plan.ranges.isEmpty() ? std::numeric_limits<int>::min() : ids[first],
                slice + 1 == sliceCount ? std::numeric_limits<int>::max() : ids[last] });
        plan.expected.append(last - first + 1);
    }
    plan.total = count;
    return plan;
}

std::optional<QList<QSharedPointer<Document>>> DocumentMapper::readSlices(const SlicePlan &plan,
    const std::function<void(const QList<QSharedPointer<Document>> &)> &sliceRead)
{
    // A pool of its own: the shared pool may be busy with work that waits for this thread.
    QThreadPool pool;
    pool.setMaxThreadCount(plan.threads);
    QList<QFuture<std::optional<QList<QSharedPointer<Document>>>>> slices;
    // A text of one slice is more often than not in others too: an author of many papers, a
    // journal, a keyword.
    const auto texts = std::make_shared<SharedTexts>();
    for (const IdRange &range : std::as_const(plan.ranges)) {
        slices.append(QtConcurrent::run(&pool,
            [path = plan.path, range, texts]() -> std::optional<QList<QSharedPointer<Document>>> {
                SqliteDatabase slice;
                if (!slice.open(path, SqliteDatabase::ReadOnly | SqliteDatabase::NoMutex))
                    return std::nullopt;
                // Reports nothing: a slice that fails is read again on the library's own
                // connection, whose failures reach the store and the user.
                DocumentMapper reader(&slice, nullptr);
                reader.m_sharedTexts = texts;
                bool complete = false;
                QList<QSharedPointer<Document>> documents = reader.fetchDocuments(range, &complete);
                if (!complete)
                    return std::nullopt;
                return documents;
            }));
    }
    QList<QSharedPointer<Document>> documents;
    documents.reserve(plan.total);
    bool complete = true;
    for (qsizetype i = 0; i < slices.size(); ++i) {
        std::optional<QList<QSharedPointer<Document>>> result = slices[i].result();
        // Every row of a slice makes a document: a short slice also means a failed reading.
        if (complete && result && result->size() == plan.expected.at(i)) {
            if (sliceRead)
                sliceRead(*result);
            documents.append(std::move(*result));
        } else {
            complete = false;
        }
    }
    if (!complete)
        return std::nullopt;
    return documents;
}

QList<QSharedPointer<Document>> DocumentMapper::fetchAllDocuments(qsizetype documentsPerSlice)
{
    const std::optional<SlicePlan> plan = planSlices(documentsPerSlice, false);
    if (!plan)
        return fetchDocuments({});
    std::optional<QList<QSharedPointer<Document>>> documents = readSlices(*plan);
    if (documents)
        return std::move(*documents);
    LOG_STANDARD << "Reading the library again on one connection;" << plan->path
                 << "could not be read in slices";
    return fetchDocuments({});
}

void DocumentMapper::fetchAllDocumentsLater(QObject *context,
    std::function<void(QList<QSharedPointer<Document>>)> done, qsizetype documentsPerSlice,
    std::function<void(const QList<QSharedPointer<Document>> &)> sliceRead)
{
    LOG_ASSERT(context && done, return );
    const std::optional<SlicePlan> plan = planSlices(documentsPerSlice, true);
    if (!plan) {
        // Read on this connection: an empty, in-memory or uncommitted library. Still answered
        // from the event loop, so that the caller is never called back before this returns.
        QMetaObject::invokeMethod(
            context, [this, done = std::move(done)] { done(fetchDocuments({})); },
            Qt::QueuedConnection);
        return;
    }
    using Result = std::optional<QList<QSharedPointer<Document>>>;
    auto *watcher = new QFutureWatcher<Result>(context); // deleted when it has answered
    QObject::connect(watcher, &QFutureWatcherBase::finished, context,
        [this, watcher, path = plan->path, done = std::move(done)] {
            watcher->deleteLater();
            Result documents = watcher->result();
            if (!documents) {
                LOG_STANDARD << "Reading the library again on one connection;" << path
                             << "could not be read in slices";
                documents = fetchDocuments({});
            }
            done(std::move(*documents));
        });
    // The slices are waited for on a worker thread, never on this one.
    watcher->setFuture(QtConcurrent::run(
        [plan = *plan, sliceRead = std::move(sliceRead)] { return readSlices(plan, sliceRead); }));
}

bool DocumentMapper::execRange(SqlQuery *query, const QString &text, const IdRange &range)
{
    const bool executed = query->prepare(text)
        && query->bindValue(QStringLiteral(":first"), range.first)
        && query->bindValue(QStringLiteral(":last"), range.last) && query->exec();
    m_readFailed = m_readFailed || !executed;
    return executed;
}

QList<QSharedPointer<Document>> DocumentMapper::fetchDocuments(const IdRange &range, bool *complete)
{
    m_readFailed = false;
    m_documentRowsLost = false;
    const bool ownTexts = !m_sharedTexts;
    if (ownTexts)
        m_sharedTexts = std::make_shared<SharedTexts>();
    // The lists first: each record is then made with room for just the lists it gets.
    QHash<int, QStringList> keywords
        = readDocumentKeywords(u"DocumentKeywords"_s, u"keyword"_s, range);
    sortWithoutRepeats(&keywords);
    QHash<int, QStringList> tags = readDocumentKeywords(u"DocumentTags"_s, u"tag"_s, range);
    sortWithoutRepeats(&tags);
    const auto contributors = readDocumentContributors(range);
    QHash<int, QList<QUrl>> urls = readDocumentUrls(range);
    QHash<int, QList<DocumentFile>> files = readDocumentFiles(range);
    QHash<int, qsizetype> listFields;
    const auto count = [&listFields](const auto &lists) {
        for (auto it = lists.cbegin(); it != lists.cend(); ++it)
            ++listFields[it.key()];
    };
    count(keywords);
    count(tags);
    count(urls);
    count(files);
    for (auto it = contributors.cbegin(); it != contributors.cend(); ++it)
        ++listFields[it.key().first];

    QHash<int, QSharedPointer<Document>> documents = readDocuments(range, &listFields);
    setFieldValues(&documents, std::move(keywords), &Document::setKeywords);
    setFieldValues(&documents, std::move(tags), &Document::setTags);
    for (auto it = contributors.cbegin(); it != contributors.cend(); ++it) {
        const QSharedPointer<Document> document = documents.value(it.key().first);
        if (document)
            document->setFieldValue(it.key().second, QVariant::fromValue(it.value()));
    }
    setFieldValues(&documents, std::move(urls), &Document::setUrls);
    setFieldValues(&documents, std::move(files), &Document::setFiles);
    // The documents hold what they share; the look-up tables are for one read only.
    if (ownTexts)
        m_sharedTexts.reset();
    m_knownTexts = {};
    m_knownPeople = {};
    if (complete)
        *complete = !m_readFailed;
    return documents.values();
}

QString DocumentMapper::sharedText(const QString &text)
{
    if (!m_sharedTexts)
        return text;
    const auto known = m_knownTexts.constFind(text);
    if (known != m_knownTexts.cend())
        return *known;
    const QString shared = m_sharedTexts->text(text);
    m_knownTexts.insert(shared);
    return shared;
}

QStringList DocumentMapper::sharedPerson(const QStringList &person)
{
    if (!m_sharedTexts)
        return person;
    const PersonKey key = personKey(person);
    const auto known = m_knownPeople.constFind(key);
    if (known != m_knownPeople.cend())
        return *known;
    const QStringList shared = m_sharedTexts->person(key, person);
    m_knownPeople.insert(key, shared);
    return shared;
}

DocumentMapper::PersonKey DocumentMapper::personKey(const QStringList &person)
{
    PersonKey key;
    for (const QString &part : person)
        key.append(part.constData());
    return key;
}

QHash<int, QSharedPointer<Document>> DocumentMapper::readDocuments(
    const IdRange &range, const QHash<int, qsizetype> *listFields)
{
    const QHash<Document::Field, QString> map = scalarFields();
    const QList<Document::Field> fields = sortedScalarFields(map);
    QStringList columns;
    QList<FieldDescriptor::DataType> dataTypes;
    QList<bool> recurring;
    columns.reserve(fields.size());
    dataTypes.reserve(fields.size());
    recurring.reserve(fields.size());
    for (Document::Field field : fields) {
        columns.append(map.value(field));
        dataTypes.append(FieldDescriptor::fieldDataType(field));
        recurring.append(recursOverDocuments(field));
    }

    QHash<int, QSharedPointer<Document>> documents;
    SqlQuery query(database(), errorHandler());
    if (!execRange(&query,
            "SELECT "_L1 + columns.join(", "_L1)
                + ", id FROM Documents WHERE id BETWEEN :first AND :last"_L1,
            range)) {
        m_documentRowsLost = true;
        return documents;
    }
    const int idColumn = int(fields.size());
    // Every record starts from a new record's values; the placeholder uuid is read over. A new
    // record has no title: a row without a title reads back as a record without one.
    const QSharedPointer<Document> blank = Document::create(u"dummy-uuid"_s);
    const Document::FieldList defaults = blank->fieldList();
    // What a row says of each field in field order: a value, or that the field is cleared.
    QVarLengthArray<std::pair<Document::Field, QVariant>, 96> read;
    QVarLengthArray<std::pair<Document::Field, QVariant>, 96> merged;
    KnownNames knownNames;
    while (query.next()) {
        const int id = query.value(idColumn).toInt();
        // Nobody observes the new record yet: its values are set in one go, by the rules of
        // setFieldValue (an empty value clears the field, a blank title is not taken).
        read.clear();
        for (int i = 0; i < idColumn; ++i) {
            const QVariant stored = query.value(i);
            if (!stored.isValid())
                continue;
            const Document::Field field = fields.at(i);
            QVariant value = fieldValueFromStored(field, dataTypes.at(i), stored, id, &knownNames);
            if (field == Document::TitleField && value.toString().trimmed().isEmpty())
                continue;
            if (blank->isEmptyString(value))
                read.append({field, QVariant()});
            else if (recurring.at(i) && value.metaType() == QMetaType::fromType<QString>())
                read.append({field, QVariant(sharedText(value.toString()))});
            else
                read.append({field, std::move(value)});
        }
        // Both lists are in field order: the row's word wins over the record's defaults.
        merged.clear();
        auto next = defaults.cbegin();
        for (auto &entry : read) {
            for (; next != defaults.cend() && next->first < entry.first; ++next)
                merged.append(*next);
            if (next != defaults.cend() && next->first == entry.first)
                ++next;
            if (entry.second.isValid())
                merged.append(std::move(entry));
        }
        for (; next != defaults.cend(); ++next)
            merged.append(*next);
        // Room for the lists (people, keywords, tags, web links, files) set right after.
        Document::FieldList values;
        values.reserve(merged.size()
            + (listFields ? listFields->value(id) : ListFieldsPerDocument));
        for (auto &entry : merged)
            values.append(std::move(entry));
        const QSharedPointer<Document> document = Document::createWithFields(std::move(values));
        document->setId(id);
        documents.insert(id, document);
    }
    // A failed step ends the rows early: they must not be taken for the whole table.
    m_documentRowsLost = m_documentRowsLost || query.stepFailed();
    m_readFailed = m_readFailed || query.stepFailed();
    return documents;
}

QHash<int, QStringList> DocumentMapper::readDocumentKeywords(
    const QString &table, const QString &column, const IdRange &range)
{
    QHash<int, QStringList> values;
    SqlQuery query(database(), errorHandler());
    if (!execRange(&query,
            u"SELECT documentId, %1 FROM %2 WHERE documentId BETWEEN :first AND :last"_s.arg(
                column, table),
            range))
        return values;
    while (query.next())
        values[query.value(0).toInt()].append(sharedText(query.value(1).toString()));
    m_readFailed = m_readFailed || query.stepFailed();
    return values;
}

QHash<QPair<int, Document::Field>, QList<QStringList>> DocumentMapper::readDocumentContributors(
    const IdRange &range)
{
    const QVector<ContributorField> roles = contributorFields();
    QHash<QPair<int, Document::Field>, QList<QStringList>> people;
    SqlQuery query(database(), errorHandler());
    // Each document's people in the order they were written. By document first: the index on
    // the document gives the rows in that order (with their ids), where an order by id alone
    // sorted every row of the range apart.
    if (!execRange(&query,
            u"SELECT documentId , contribution, firstNames, lastName FROM "
            "DocumentContributors WHERE documentId BETWEEN :first AND :last "
            "ORDER BY documentId, DocumentContributors.id"_s,
            range))
        return people;
    while (query.next()) {
        const QString contribution = query.value(1).toString();
        const auto role = std::find_if(
            roles.cbegin(), roles.cend(), [&contribution](const ContributorField &entry) {
                return contribution == QLatin1StringView(entry.contribution);
            });
        if (role == roles.cend())
            continue;
        const QString names = query.value(2).toString();
        const QString familyName = query.value(3).toString();
        // Made to size: a person new to the read is kept as it is.
        QStringList person;
        person.reserve(names.count(u' ') + 2);
        for (const QStringView part : QStringTokenizer(names, u' ', Qt::SkipEmptyParts))
            person.append(sharedText(part.toString()));
        if (!familyName.isEmpty())
            person.append(sharedText(familyName));
        person.squeeze();
        people[qMakePair(query.value(0).toInt(), role->field)].append(sharedPerson(person));
    }
    // The lists grew a person at a time; each document keeps its own.
    for (QList<QStringList> &list : people)
        list.squeeze();
    m_readFailed = m_readFailed || query.stepFailed();
    return people;
}

QHash<int, QList<QUrl>> DocumentMapper::readDocumentUrls(const IdRange &range)
{
    QHash<int, QList<QUrl>> urls;
    SqlQuery query(database(), errorHandler());
    // In the primary key's order: each document's links by position, without a sort.
    if (!execRange(&query,
            u"SELECT documentId, url, position FROM DocumentUrls WHERE documentId "
            "BETWEEN :first AND :last ORDER BY documentId, position"_s,
            range))
        return urls;
    // A row holds the URL either encoded or as plain text; both decode.
    while (query.next())
        urls[query.value(0).toInt()].append(storedUrl(query.value(1).toByteArray()));
    // Each document keeps its list, which grew a link at a time.
    for (QList<QUrl> &list : urls)
        list.squeeze();
    m_readFailed = m_readFailed || query.stepFailed();
    return urls;
}

QHash<int, QList<DocumentFile>> DocumentMapper::readDocumentFiles(const IdRange &range)
{
    QHash<int, QList<DocumentFile>> files;
    SqlQuery query(database(), errorHandler());
    if (!execRange(&query,
            u"SELECT documentId, Files.hash, remoteUrl, localUrl, unlinked, downloadRestricted "
            "FROM DocumentFiles JOIN Files ON DocumentFiles.hash = Files.hash WHERE documentId "
            "BETWEEN :first AND :last"_s,
            range))
        return files;
    while (query.next()) {
        const int documentId = query.value(0).toInt();
        LOG_ASSERT(documentId != 0, continue);
        DocumentFile file;
        file.setHash(query.value(1).toString());
        file.setLocalFile(storedUrl(query.value(3).toByteArray()));
        file.setRemoteFile(storedUrl(query.value(2).toByteArray()));
        file.setUnlinked(query.value(4).toBool());
        file.setDownloadRestricted(query.value(5).toBool());
        files[documentId].append(file);
    }
    m_readFailed = m_readFailed || query.stepFailed();
    return files;
}

QSet<int> DocumentMapper::allIds() const
{
    QSet<int> ids;
    SqlQuery query(database());
    if (!query.exec(u"SELECT id FROM Documents"_s))
        return ids;
    while (query.next())
        ids.insert(query.value(0).toInt());
    return ids;
}

QList<int> DocumentMapper::documentsModifiedSince(const QDateTime &time)
{
    const qint64 since = DateUtils::dateTimeToUnixTimestamp(time);
    SqlQuery query(database());
    if (since != 0) {
        if (!query.prepare(u"SELECT id FROM Documents WHERE modified > :modified"_s))
            return {};
        query.bindValue(":modified", since);
    } else if (!query.prepare(u"SELECT id FROM Documents"_s)) {
        return {};
    }
    QList<int> ids;
    if (!query.exec())
        return ids;
    while (query.next())
        ids.append(query.value(0).toInt());
    return ids;
}

QString DocumentMapper::selectedDocumentsJoin(const QString &join, const QString &other) const
{
    Q_UNUSED(other);
    return join;
}

int DocumentMapper::saveNewDocument(const QSharedPointer<Document> &document)
{
    LOG_ASSERT(document, return 0);
    const auto notStored = [&document](const char *step) {
        LOG_STANDARD << "new document" << document->uuid() << "not stored; failed step:" << step;
        return 0;
    };
    SqlSavepoint unit(database(), m_errorHandler);
    if (!unit.isActive())
        return notStored("savepoint");

    const QHash<Document::Field, QString> map = scalarFields();
    const QList<Document::Field> fields = sortedScalarFields(map);
    QStringList columns;
    columns.reserve(fields.size());
    for (Document::Field field : fields)
        columns.append(map.value(field));
    SqlQuery *insert = cachedQuery("INSERT INTO Documents ("_L1 + columns.join(", "_L1)
        + ") VALUES (:"_L1 + columns.join(", :"_L1) + ");"_L1);
    for (int i = 0; i < fields.size(); ++i)
        insert->bindValue(
            i, storedNewValue(fields.at(i), document->fieldValue<QVariant>(fields.at(i))));
    // After a failed insert the connection's last row id is another document's: the lists
    // must not be written under it.
    if (!insert->exec())
        return notStored("Documents");
    const int id = int(database()->lastInsertRowId());

    SqlQuery *keywords = cachedQuery(
        u"INSERT INTO DocumentKeywords (documentId, keyword) VALUES (:documentId, :keyword);"_s);
    keywords->bindValue(":documentId", id);
    for (const QString &keyword : withoutRepeats(document->keywords())) {
        keywords->bindValue(":keyword", keyword);
        if (!keywords->exec())
            return notStored("DocumentKeywords");
    }

    SqlQuery *tags
        = cachedQuery(u"INSERT INTO DocumentTags(documentId, tag) VALUES (:documentId, :tag);"_s);
    tags->bindValue(":documentId", id);
    for (const QString &tag : withoutRepeats(document->tags())) {
        tags->bindValue(":tag", tag);
        if (!tags->exec())
            return notStored("DocumentTags");
    }

    // Encoded, as saveField writes them, so that every URL reads back unchanged.
    SqlQuery *urls = cachedQuery(u"INSERT INTO DocumentUrls (documentId, position, url) VALUES "
                                 "(:documentId, :position, :url);"_s);
    urls->bindValue(":documentId", id);
    const QList<QUrl> urlList = document->urls();
    for (int position = 0; position < urlList.size(); ++position) {
        urls->bindValue(":url", urlList.at(position).toEncoded());
        urls->bindValue(":position", position);
        if (!urls->exec())
            return notStored("DocumentUrls");
    }

    SqlQuery *people = cachedQuery(u"INSERT INTO DocumentContributors (documentId, contribution, "
                                   "firstNames, lastName) VALUES (:documentId, :contribution, "
                                   ":first, :last)"_s);
    people->bindValue(":documentId", id);
    for (const ContributorField &role : contributorFields()) {
        const QVariant value = document->fieldValue<QVariant>(role.field);
        if (value.metaType() != QMetaType::fromType<QList<QStringList>>())
            continue;
        const QList<QStringList> list = value.value<QList<QStringList>>();
        if (list.isEmpty())
            continue;
        people->bindValue(":contribution", QString::fromLatin1(role.contribution));
        if (!savePeopleList(list, people))
            return notStored("DocumentContributors");
    }
    if (!unit.commit())
        return notStored("commit");
    return id;
}

QList<int> DocumentMapper::saveField(
    Document::Field field, const QVector<QPair<int, QVariant>> &changes)
{
    const QString suffix = Document::nameFromField(field).remove(u"Field"_s);
    const QString column = fieldColumnName(field);
    const FieldDescriptor::DataType dataType = FieldDescriptor::fieldDataType(field);
    const bool scalar = !column.isEmpty();

    QString contribution;
    for (const ContributorField &role : contributorFields()) {
        if (role.field == field)
            contribution = QString::fromLatin1(role.contribution);
    }
    const QString listColumn = field == Document::TagsField ? u"tag"_s : u"keyword"_s;

    QString applyText;
    QString clearText;
    if (scalar) {
        applyText = u"UPDATE Documents SET %1 = :value WHERE id = :documentId"_s.arg(column);
    } else if (dataType == FieldDescriptor::UrlListData) {
        applyText = u"INSERT INTO Document%1 (documentId, position, url) VALUES (:documentId, "
                    ":position, :url)"_s.arg(suffix);
        clearText = u"DELETE FROM Document%1 WHERE documentId = :documentId"_s.arg(suffix);
    } else if (dataType == FieldDescriptor::StringListData) {
        applyText = u"INSERT INTO Document%1 (documentId,%2) VALUES (:documentId,:%2)"_s.arg(
            suffix, listColumn);
        clearText = u"DELETE FROM Document%1 WHERE documentId = :documentId"_s.arg(suffix);
    } else if (dataType == FieldDescriptor::PeopleData && !contribution.isEmpty()) {
        applyText
            = u"INSERT INTO DocumentContributors (documentId,contribution,firstNames,lastName)"
              " VALUES (:documentId, '%1', :first, :last)"_s.arg(contribution);
        clearText = u"DELETE FROM DocumentContributors WHERE documentId = :documentId AND "
                    "contribution = '%1'"_s.arg(contribution);
    } else {
        return {};
    }

    // One transaction for the batch; each document's list is a unit of its own inside it, so
    // that one failed document keeps its old list and the others still get their new ones.
    SqlTransaction transaction(database());
    // Prepared just before their first run: a statement that cannot be prepared is then reported
    // with SQLite's message, not with that of a savepoint statement run in between.
    std::unique_ptr<SqlQuery> apply;
    std::unique_ptr<SqlQuery> clear;
    const auto prepare = [&] {
        if (apply)
            return;
        apply.reset(newQuery(applyText));
        if (!clearText.isEmpty())
            clear.reset(newQuery(clearText));
    };

    QList<int> failed;
    for (qsizetype i = 0; i < changes.size(); ++i) {
        const auto &[index, value] = changes.at(i);
        if (index < 1) {
            LOG_STANDARD << "ASSERT: (index > 0)";
            for (qsizetype rest = i; rest < changes.size(); ++rest)
                failed.append(changes.at(rest).first);
            break;
        }
        if (scalar) {
            prepare();
            apply->bindValue(":documentId", index);
            apply->bindValue(":value", storedChangedValue(column, value));
            if (!apply->exec())
                failed.append(index);
            continue;
        }
        SqlSavepoint unit(database(), m_errorHandler);
        if (unit.isActive())
            prepare();
        if (!unit.isActive() || !replaceList(clear.get(), apply.get(), field, index, value)
            || !unit.commit())
            failed.append(index);
    }
    if (!failed.isEmpty()) {
        QStringList ids;
        ids.reserve(failed.size());
        for (int id : std::as_const(failed))
            ids.append(QString::number(id));
        LOG_STANDARD << "field" << Document::nameFromField(field) << "not saved for documents"
                     << ids;
    }
    return failed;
}

bool DocumentMapper::replaceList(
    SqlQuery *clear, SqlQuery *apply, Document::Field field, int documentId, const QVariant &value)
{
    clear->bindValue(":documentId", documentId);
    if (!clear->exec())
        return false;
    apply->bindValue(":documentId", documentId);
    switch (FieldDescriptor::fieldDataType(field)) {
    case FieldDescriptor::PeopleData:
        return savePeopleList(value.metaType() == QMetaType::fromType<QList<QStringList>>()
                ? value.value<QList<QStringList>>()
                : QList<QStringList>(),
            apply);
    case FieldDescriptor::UrlListData: {
        const QList<QUrl> urls = value.metaType() == QMetaType::fromType<QList<QUrl>>()
            ? value.value<QList<QUrl>>()
            : QList<QUrl>();
        for (int position = 0; position < urls.size(); ++position) {
            apply->bindValue(":url", urls.at(position).toEncoded());
            apply->bindValue(":position", position);
            if (!apply->exec())
                return false;
        }
        return true;
    }
    default: {
        const QString placeholder = field == Document::TagsField ? u":tag"_s : u":keyword"_s;
        for (const QString &entry : withoutRepeats(value.toStringList())) {
            apply->bindValue(placeholder, entry);
            if (!apply->exec())
                return false;
        }
        return true;
    }
    }
}

bool DocumentMapper::savePeopleList(const QList<QStringList> &people, SqlQuery *query)
{
    LOG_ASSERT(query, return false);
    for (const QStringList &person : people) {
        if (person.isEmpty())
            continue;
        const QString lastName = person.last();
        if (lastName.isEmpty()) {
            LOG_STANDARD << "trying to save a contributor with an empty last name.";
            continue;
        }
        query->bindValue(":first", person.mid(0, person.size() - 1).join(u' '));
        query->bindValue(":last", lastName);
        if (!query->exec())
            return false;
    }
    return true;
}

bool DocumentMapper::removeDocument(int id)
{
    SqlSavepoint unit(database(), m_errorHandler);
    if (!unit.isActive() || !removeFromList("Documents", "id", id))
        return false;
    static const char *const tables[] = { "DocumentContributors", "DocumentFiles",
        "DocumentFolders", "DocumentKeywords", "DocumentTags", "DocumentUrls", "DocumentZotero" };
    for (const char *table : tables) {
        if (!removeFromList(table, "documentId", id)) {
            LOG_STANDARD << "document" << id << "not removed; failed table:" << table;
            return false;
        }
    }
    return unit.commit();
}

bool DocumentMapper::removeFromList(const char *table, const char *column, int id)
{
    SqlQuery *query = cachedQuery(u"DELETE FROM %1 WHERE %2 = :id"_s.arg(
        QLatin1StringView(table), QLatin1StringView(column)));
    query->bindValue(":id", id);
    return query->exec();
}

bool DocumentMapper::saveSyncInfo(const DocumentMapper::SyncData &data)
{
    SqlQuery *query = cachedQuery(u"INSERT OR REPLACE INTO RemoteDocuments (documentId, remoteId, "
                                  "groupId, status) VALUES (:documentId,:remoteId,:groupId,"
                                  ":status)"_s);
    query->bindValue(":documentId", data.documentId);
    query->bindValue(":remoteId", data.remoteId);
    query->bindValue(":groupId", data.groupId);
    query->bindValue(":status", enumToKey(data.status));
    return query->exec();
}

bool DocumentMapper::updateSyncStatus(
    int documentId, quint64 remoteId, RemoteEnums::RemoteStatusType status)
{
    SqlQuery *query = cachedQuery(u"UPDATE RemoteDocuments SET status = :status, remoteId = "
                                  ":remoteId WHERE documentId = :documentId"_s);
    query->bindValue(":status", enumToKey(status));
    query->bindValue(":remoteId", remoteId);
    query->bindValue(":documentId", documentId);
    return query->exec();
}

bool DocumentMapper::updateSyncStatus(int documentId, RemoteEnums::RemoteStatusType status)
{
    SqlQuery *query
        = cachedQuery(u"UPDATE RemoteDocuments SET status = :status WHERE documentId = :id"_s);
    query->bindValue(":status", enumToKey(status));
    query->bindValue(":id", documentId);
    return query->exec();
}

bool DocumentMapper::markAsRemoved(int documentId)
{
    SqlQuery *query = cachedQuery(
        u"UPDATE RemoteDocuments SET status = :status, documentId = 0 WHERE documentId = :id"_s);
    query->bindValue(":status", enumToKey(RemoteEnums::ObjectRemoved));
    query->bindValue(":id", documentId);
    return query->exec();
}

bool DocumentMapper::removeSyncInfo(int documentId)
{
    SqlQuery *query = cachedQuery(u"DELETE FROM RemoteDocuments WHERE documentId = :id"_s);
    query->bindValue(":id", documentId);
    return query->exec();
}

bool DocumentMapper::removeSyncInfoByGroupId(int groupId)
{
    SqlQuery *query = cachedQuery(u"DELETE FROM RemoteDocuments WHERE groupId = :id"_s);
    query->bindValue(":id", groupId);
    return query->exec();
}

bool DocumentMapper::removeSyncInfoByRemoteId(quint64 remoteId)
{
    SqlQuery *query = cachedQuery(u"DELETE FROM RemoteDocuments WHERE remoteId = :remoteId"_s);
    query->bindValue(":remoteId", remoteId);
    return query->exec();
}

QVector<DocumentMapper::SyncData> DocumentMapper::fetchSyncInfo(
    const std::optional<IdRange> &range, bool *complete)
{
    if (complete)
        *complete = false;
    QVector<SyncData> rows;
    QString text = u"SELECT documentId, remoteId, status, groupId FROM RemoteDocuments"_s;
    if (range)
        text += u" WHERE rowid BETWEEN :first AND :last"_s;
    text += u" ORDER BY rowid"_s;
    const std::unique_ptr<SqlQuery> query(newQuery(text));
    if (range) {
        query->bindValue(":first", range->first);
        query->bindValue(":last", range->last);
    }
    if (!query->exec())
        return rows;
    // A library's rows share a few status texts: each is looked up in the enumeration once.
    QHash<QString, Option<RemoteEnums::RemoteStatusType>> statuses;
    while (query->next()) {
        SyncData data;
        data.documentId = query->value(0).toInt();
        data.remoteId = query->value(1).toULongLong();
        data.groupId = query->value(3).toInt();
        const QString statusText = query->value(2).toString();
        auto known = statuses.constFind(statusText);
        if (known == statuses.cend()) {
            known = statuses.insert(
                statusText, enumFromKey<RemoteEnums::RemoteStatusType>(statusText));
        }
        const Option<RemoteEnums::RemoteStatusType> status = *known;
        if (!status.isSet())
            LOG_STANDARD << "unknown sync status" << statusText << "of document" << data.documentId
                         << "remote id" << data.remoteId << "read as ObjectUnchanged";
        data.status = status.valueOr(RemoteEnums::ObjectUnchanged);
        rows.append(data);
    }
    if (complete)
        *complete = !query->hadError();
    return rows;
}

bool DocumentMapper::linkDocumentAndFolder(int documentId, int folderId)
{
    SqlQuery *query = cachedQuery(u"INSERT OR IGNORE INTO DocumentFolders (documentId, folderId) "
                                  "VALUES (:documentId, :folderId)"_s);
    query->bindValue(":documentId", documentId);
    query->bindValue(":folderId", folderId);
    return query->exec();
}

bool DocumentMapper::unlinkDocumentAndFolder(int documentId, int folderId)
{
    SqlQuery *query = cachedQuery(
        u"DELETE FROM DocumentFolders WHERE documentId = :documentId AND folderId = :folderId"_s);
    query->bindValue(":documentId", documentId);
    query->bindValue(":folderId", folderId);
    return query->exec();
}

bool DocumentMapper::unlinkFolder(int folderId)
{
    SqlQuery *query = cachedQuery(u"DELETE FROM DocumentFolders WHERE folderId = :id"_s);
    query->bindValue(":id", folderId);
    return query->exec();
}
