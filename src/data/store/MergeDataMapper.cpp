#include "MergeDataMapper.h"

#include <data/records/DocumentFile.h>

#include <shared/DebugLog.h>
#include <shared/SqlQuery.h>
#include <shared/SqlSavepoint.h>
#include <shared/SqliteDatabase.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMetaEnum>
#include <QUrl>

#include <optional>

using namespace Qt::StringLiterals;

namespace {

QString escaped(QString text)
{
    text.replace(u'\\', u"\\\\"_s);
    text.replace(u',', u"\\,"_s);
    text.replace(u';', u"\\;"_s);
    return text;
}

// Splits at separators not preceded by the escape; only "\\", "\," and "\;" are escapes, so a
// lone backslash of a text stored without escapes stays.
QStringList splitEscaped(const QString &text, QChar separator, bool keepEmpty)
{
    QStringList parts;
    QString part;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == u'\\' && i + 1 < text.size()
            && (text.at(i + 1) == u'\\' || text.at(i + 1) == u',' || text.at(i + 1) == u';')) {
            // Keep the escape for the inner split; it is removed by unescaped().
            part.append(c);
            part.append(text.at(++i));
        } else if (c == separator) {
            if (keepEmpty || !part.isEmpty())
                parts.append(part);
            part.clear();
        } else {
            part.append(c);
        }
    }
    if (keepEmpty || !part.isEmpty())
        parts.append(part);
    return parts;
}

QString unescaped(const QString &text)
{
    QString result;
    result.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text.at(i) == u'\\' && i + 1 < text.size()
            && (text.at(i + 1) == u'\\' || text.at(i + 1) == u',' || text.at(i + 1) == u';'))
            ++i;
        result.append(text.at(i));
    }
    return result;
}

QString joinEscaped(const QStringList &list)
{
    QStringList parts;
    parts.reserve(list.size());
    for (const QString &item : list)
        parts.append(escaped(item));
    return parts.join(u',');
}

using People = QList<QStringList>;

// Persons separated by ';', their name parts by ','. Empty parts are kept: a name without a
// surname ends in ','. Persons without any part and a list of one empty name cannot be written
// so; those lists are kept as JSON instead.
QString legacyPeopleText(const People &people)
{
    QStringList persons;
    persons.reserve(people.size());
    for (const QStringList &person : people)
        persons.append(joinEscaped(person));
    return persons.join(u';');
}

People legacyPeople(const QString &text)
{
    People people;
    if (text.isEmpty())
        return people;
    const QStringList persons = splitEscaped(text, u';', true);
    for (const QString &person : persons) {
        QStringList parts;
        const QStringList names = splitEscaped(person, u',', true);
        for (const QString &name : names)
            parts.append(unescaped(name));
        people.append(parts);
    }
    return people;
}

std::optional<People> jsonPeople(const QString &text)
{
    if (!text.startsWith(u'['))
        return std::nullopt;
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError || !document.isArray())
        return std::nullopt;
    People people;
    const QJsonArray persons = document.array();
    for (const QJsonValue &person : persons) {
        if (!person.isArray())
            return std::nullopt;
        QStringList parts;
        const QJsonArray names = person.toArray();
        for (const QJsonValue &name : names) {
            if (!name.isString())
                return std::nullopt;
            parts.append(name.toString());
        }
        people.append(parts);
    }
    return people;
}

template <typename Enum> QVariant enumVariant(const QString &text, Enum fallback)
{
    const Option<Enum> value = MapperBase::enumFromKey<Enum>(text);
    return QVariant::fromValue(value.isSet() ? value.value() : fallback);
}

} // namespace

QString MergeDataMapper::Serializer::serialize(const QVariant &value) const
{
    const QMetaType type = value.metaType();
    if (type == QMetaType::fromType<People>()) {
        const People people = value.value<People>();
        const QString text = legacyPeopleText(people);
        if (legacyPeople(text) == people && !jsonPeople(text))
            return text;
        QJsonArray persons;
        for (const QStringList &person : people)
            persons.append(QJsonArray::fromStringList(person));
        return QString::fromUtf8(QJsonDocument(persons).toJson(QJsonDocument::Compact));
    }
    if (type == QMetaType::fromType<QStringList>())
        return joinEscaped(value.toStringList());
    if (type == QMetaType::fromType<QList<QUrl>>()) {
        QString text;
        const QList<QUrl> urls = value.value<QList<QUrl>>();
        for (const QUrl &url : urls) {
            if (!text.isEmpty())
                text += u'\n';
            text += url.toString();
        }
        return text;
    }
    if (type == QMetaType::fromType<Document::Type>())
        return Document::typeName(value.value<Document::Type>());
    if (type == QMetaType::fromType<Document::Privacy>())
        return enumToKey(value.value<Document::Privacy>());
    if (type == QMetaType::fromType<Document::Importer>())
        return enumToKey(value.value<Document::Importer>());
    if (type == QMetaType::fromType<QList<DocumentFile>>()) {
        QJsonArray array;
        const QList<DocumentFile> files = value.value<QList<DocumentFile>>();
        for (const DocumentFile &file : files) {
            array.append(QJsonObject { { u"hash"_s, file.hash() },
                { u"local"_s, file.localFile().toString() },
                { u"remote"_s, file.remoteFile().toString() } });
        }
        return QString::fromUtf8(QJsonDocument(array).toJson(QJsonDocument::Compact));
    }
    return value.toString();
}

QVariant MergeDataMapper::Serializer::deserialize(
    FieldDescriptor::DataType type, const QString &text) const
{
    switch (type) {
    case FieldDescriptor::BoolData:
        return QVariant(text).toBool();
    case FieldDescriptor::DateTimeData:
        return QVariant(text).toDateTime();
    case FieldDescriptor::FileListData: {
        QList<DocumentFile> files;
        const QJsonArray array = QJsonDocument::fromJson(text.toUtf8()).array();
        for (const QJsonValue &element : array) {
            const QJsonObject object = element.toObject();
            files.append(DocumentFile(object.value(u"hash"_s).toString(),
                QUrl(object.value(u"local"_s).toString()),
                QUrl(object.value(u"remote"_s).toString())));
        }
        return QVariant::fromValue(files);
    }
    case FieldDescriptor::TypeData: {
        const Option<Document::Type> value = enumFromKey<Document::Type>(text);
        return QVariant::fromValue(value.isSet() ? value.value() : Document::Type(-1));
    }
    case FieldDescriptor::ImporterData:
        return enumVariant(text, Document::Importer(-1));
    case FieldDescriptor::IntData:
        return text.toInt();
    case FieldDescriptor::PrivacyData:
        return enumVariant(text, Document::Privacy(0));
    case FieldDescriptor::StringData:
        return text;
    case FieldDescriptor::StringListData: {
        QStringList list;
        const QStringList parts = splitEscaped(text, u',', true);
        for (const QString &part : parts)
            list.append(unescaped(part));
        return list;
    }
    case FieldDescriptor::PeopleData: {
        const std::optional<People> json = jsonPeople(text);
        return QVariant::fromValue(json ? *json : legacyPeople(text));
    }
    case FieldDescriptor::UInt64Data:
        return text.toULongLong();
    case FieldDescriptor::UrlListData: {
        QList<QUrl> urls;
        const QStringList lines = text.split(u'\n', Qt::SkipEmptyParts);
        for (const QString &line : lines)
            urls.append(QUrl(line));
        return QVariant::fromValue(urls);
    }
    case FieldDescriptor::NoData:
        break;
    }
    return {};
}

MergeDataMapper::MergeDataMapper(SqliteDatabase *database, SqlErrorHandler *errorHandler)
    : MapperBase(database, errorHandler)
    , m_detailsTable(u"DocumentDetailsBase"_s)
    , m_fieldsTable(u"DocumentFields"_s)
    , m_versionTable(u"DocumentVersion"_s)
    , m_foldersTable(u"DocumentFoldersBase"_s)
{
    m_fetchBaseValues.reset(
        newQuery(u"SELECT fieldId,originalValue FROM %1 WHERE documentId = :documentId"_s.arg(
            m_detailsTable)));
    m_recordBaseValue.reset(
        newQuery(u"INSERT OR IGNORE INTO %1 (documentId,fieldId,originalValue) "
                 "VALUES (:documentId,:fieldId,:originalValue)"_s.arg(m_detailsTable)));
    m_fetchVersion.reset(
        newQuery(u"SELECT version FROM %1 WHERE documentId = :documentId"_s.arg(m_versionTable)));
    m_recordVersion.reset(newQuery(
        u"INSERT OR REPLACE INTO %1 (documentId,version) VALUES (:documentId,:version)"_s.arg(
            m_versionTable)));
    m_fetchConflictValues.reset(
        newQuery(u"SELECT fieldId,conflictValue FROM %1 WHERE documentId = :documentId AND "
                 "conflictValue IS NOT NULL"_s.arg(m_detailsTable)));
    m_recordConflictValue.reset(
        newQuery(u"UPDATE %1 SET conflictValue = :conflictValue WHERE documentId = :documentId "
                 "AND fieldId = :fieldId"_s.arg(m_detailsTable)));
}

MergeDataMapper::~MergeDataMapper() = default;

bool MergeDataMapper::runCached(
    const QString &sql, const QList<QPair<const char *, QVariant>> &values)
{
    SqlQuery *query = cachedQuery(sql);
    for (const auto &value : values)
        query->bindValue(value.first, value.second);
    const bool ok = query->exec();
    query->reset();
    return ok;
}

void MergeDataMapper::recordBaseValue(int documentId, Document::Field field, const QVariant &value)
{
    const int fieldId = idFromField(field);
    if (fieldId < 0)
        return;
    m_recordBaseValue->bindValue(":documentId", documentId);
    m_recordBaseValue->bindValue(":fieldId", fieldId);
    m_recordBaseValue->bindValue(":originalValue", Serializer().serialize(value));
    m_recordBaseValue->exec();
    m_recordBaseValue->reset();
}

MergeDataMapper::Values MergeDataMapper::fetchBaseValues(int documentId)
{
    return fetchValues(documentId, m_fetchBaseValues.get());
}

void MergeDataMapper::clearBaseValue(int documentId, Document::Field field)
{
    runCached(u"DELETE FROM %1 WHERE documentId = :documentId AND fieldId = :fieldId"_s.arg(
                  m_detailsTable),
        { { ":documentId", documentId }, { ":fieldId", idFromField(field) } });
}

void MergeDataMapper::clearBaseValues(int documentId, MergeDataMapper::FieldSet set)
{
    const QString kept = set == AllFieldsExceptFiles
        ? QString::number(idFromField(Document::FilesField))
        : QString();
    runCached(u"DELETE FROM %1 WHERE documentId = :documentId AND fieldId NOT IN (%2)"_s.arg(
                  m_detailsTable, kept),
        { { ":documentId", documentId } });
}

void MergeDataMapper::recordConflictValue(
    int documentId, Document::Field field, const QVariant &value)
{
    m_recordConflictValue->bindValue(":documentId", documentId);
    m_recordConflictValue->bindValue(":fieldId", idFromField(field));
    m_recordConflictValue->bindValue(":conflictValue", Serializer().serialize(value));
    m_recordConflictValue->exec();
    m_recordConflictValue->reset();
}

MergeDataMapper::Values MergeDataMapper::fetchConflictValues(int documentId)
{
    return fetchValues(documentId, m_fetchConflictValues.get());
}

void MergeDataMapper::clearConflictValues(int documentId)
{
    runCached(
        u"UPDATE %1 SET conflictValue = NULL WHERE documentId = :documentId"_s.arg(m_detailsTable),
        { { ":documentId", documentId } });
}

int MergeDataMapper::countDocumentsWithConflicts()
{
    const std::unique_ptr<SqlQuery> query(newQuery(
        u"SELECT COUNT(DISTINCT(documentId)) FROM %1 WHERE conflictValue IS NOT NULL"_s.arg(
            m_detailsTable)));
    if (!query->exec() || !query->next())
        return 0;
    return query->value(0).toInt();
}

QList<int> MergeDataMapper::documentsWithConflicts()
{
    QList<int> ids;
    const std::unique_ptr<SqlQuery> query(
        newQuery(u"SELECT DISTINCT(documentId) FROM %1 WHERE conflictValue IS NOT NULL"_s.arg(
            m_detailsTable)));
    if (!query->exec())
        return ids;
    while (query->next())
        ids.append(query->value(0).toInt());
    return ids;
}

void MergeDataMapper::recordVersion(int documentId, const QString &version)
{
    m_recordVersion->bindValue(":documentId", documentId);
    m_recordVersion->bindValue(":version", version);
    m_recordVersion->exec();
    m_recordVersion->reset();
}

QString MergeDataMapper::fetchVersion(int documentId)
{
    m_fetchVersion->bindValue(":documentId", documentId);
    QString version;
    if (m_fetchVersion->exec() && m_fetchVersion->next())
        version = m_fetchVersion->value(0).toString();
    m_fetchVersion->reset();
    return version;
}

void MergeDataMapper::recordBaseFolders(int documentId, const QList<int> &folderIds)
{
    const auto notSaved
        = [documentId] { LOG_STANDARD << "base folders of document" << documentId << "not saved"; };
    SqlSavepoint unit(database());
    if (!unit.isActive())
        return notSaved();
    SqlQuery *clear
        = cachedQuery(u"DELETE FROM %1 WHERE documentId = :documentId"_s.arg(m_foldersTable));
    clear->bindValue(":documentId", documentId);
    const bool cleared = clear->exec();
    clear->reset();
    if (!cleared)
        return notSaved();
    SqlQuery *insert
        = cachedQuery(u"INSERT INTO %1 VALUES (:documentId,:folderId)"_s.arg(m_foldersTable));
    insert->bindValue(":documentId", documentId);
    for (int folderId : folderIds) {
        insert->bindValue(":folderId", folderId);
        const bool ok = insert->exec();
        insert->reset();
        if (!ok)
            return notSaved();
    }
    if (!unit.commit())
        notSaved();
}

QList<int> MergeDataMapper::fetchBaseFolders(int documentId)
{
    QList<int> ids;
    SqlQuery *query = cachedQuery(
        u"SELECT folderId FROM %1 WHERE documentId = :documentId"_s.arg(m_foldersTable));
    query->bindValue(":documentId", documentId);
    if (query->exec()) {
        while (query->next())
            ids.append(query->value(0).toInt());
    }
    query->reset();
    return ids;
}

void MergeDataMapper::clearBaseFolders(int documentId)
{
    runCached(u"DELETE FROM %1 WHERE documentId = :documentId"_s.arg(m_foldersTable),
        { { ":documentId", documentId } });
}

void MergeDataMapper::removeBaseFoldersByFolderId(int folderId)
{
    runCached(u"DELETE FROM %1 WHERE folderId = :folderId"_s.arg(m_foldersTable),
        { { ":folderId", folderId } });
}

void MergeDataMapper::deleteMergeData(int documentId)
{
    clearBaseValues(documentId, AllFields);
    clearBaseFolders(documentId);
    runCached(u"DELETE FROM %1 WHERE documentId = :documentId"_s.arg(m_versionTable),
        { { ":documentId", documentId } });
}

void MergeDataMapper::readFieldsTable()
{
    const std::unique_ptr<SqlQuery> query(
        newQuery(u"SELECT fieldId,name FROM %1"_s.arg(m_fieldsTable)));
    if (!query->exec())
        return;
    while (query->next()) {
        const Option<Document::Field> field
            = enumFromKey<Document::Field>(query->value(1).toString());
        if (field.isSet())
            m_fieldIds.insert(field.value(), query->value(0).toInt());
    }
}

int MergeDataMapper::idFromField(Document::Field field)
{
    if (m_fieldIds.isEmpty())
        readFieldsTable();
    if (m_fieldIds.containsKey(field))
        return m_fieldIds.value(field);
    const std::unique_ptr<SqlQuery> query(
        newQuery(u"INSERT INTO %1 (name) VALUES (:name)"_s.arg(m_fieldsTable)));
    query->bindValue(":name", enumToKey(field));
    // The connection's last row id would name another row.
    if (!query->exec()) {
        LOG_STANDARD << "field" << enumToKey(field) << "not entered in the field table";
        return -1;
    }
    const int id = int(database()->lastInsertRowId());
    m_fieldIds.insert(field, id);
    return id;
}

Document::Field MergeDataMapper::fieldFromId(int id)
{
    if (m_fieldIds.isEmpty())
        readFieldsTable();
    return m_fieldIds.key(id, Document::AddedFieldShort);
}

MergeDataMapper::Values MergeDataMapper::fetchValues(int documentId, SqlQuery *query)
{
    Values values;
    query->bindValue(":documentId", documentId);
    if (query->exec()) {
        const Serializer serializer;
        while (query->next()) {
            const Document::Field field = fieldFromId(query->value(0).toInt());
            values.append({ field,
                serializer.deserialize(
                    FieldDescriptor::fieldDataType(field), query->value(1).toString()) });
        }
    }
    query->reset();
    return values;
}
