#pragma once

#include <data/records/Document.h>
#include <data/records/FieldDescriptor.h>
#include <data/records/TwoWayHash.h>

#include <localData/MapperBase.h>

#include <QList>
#include <QPair>
#include <QVariant>
#include <QVector>

#include <memory>

class SqlErrorHandler;
class SqlQuery;
class SqliteDatabase;

// What a three-way merge with the server needs per document: base and conflict values of
// fields, base folders and the server version. GUI thread only; failures reach the handler.
class MergeDataMapper final : public MapperBase
{
public:
    enum FieldSet {
        AllFields = 0,
        AllFieldsExceptFiles = 1,
    };

    // Stored text of field values. List items escape the separators "," and ";" and the
    // escape "\" with a backslash; texts stored without escapes read as before.
    class Serializer
    {
    public:
        QString serialize(const QVariant &value) const;
        QVariant deserialize(FieldDescriptor::DataType type, const QString &text) const;
    };

    using Values = QVector<QPair<Document::Field, QVariant>>;

    MergeDataMapper(SqliteDatabase *database, SqlErrorHandler *errorHandler);
    ~MergeDataMapper();

    // The first base value recorded for a field stays until it is cleared.
    void recordBaseValue(int documentId, Document::Field field, const QVariant &value);
    Values fetchBaseValues(int documentId);
    void clearBaseValue(int documentId, Document::Field field);
    void clearBaseValues(int documentId, MergeDataMapper::FieldSet set);
    // Stored only for a field that has a base row.
    void recordConflictValue(int documentId, Document::Field field, const QVariant &value);
    Values fetchConflictValues(int documentId);
    void clearConflictValues(int documentId);
    int countDocumentsWithConflicts();
    QList<int> documentsWithConflicts();
    void recordVersion(int documentId, const QString &version);
    // A null string when the document has no version.
    QString fetchVersion(int documentId);
    // Replaces the base folders in one transaction.
    void recordBaseFolders(int documentId, const QList<int> &folderIds);
    QList<int> fetchBaseFolders(int documentId);
    void clearBaseFolders(int documentId);
    void removeBaseFoldersByFolderId(int folderId);
    void deleteMergeData(int documentId);

    void readFieldsTable();
    // -1 when a new field could not be entered in the field table.
    int idFromField(Document::Field field);
    // AddedFieldShort for an unknown id.
    Document::Field fieldFromId(int id);
    Values fetchValues(int documentId, SqlQuery *query);

private:
    bool runCached(const QString &sql, const QList<QPair<const char *, QVariant>> &values);

    TwoWayHash<Document::Field, int> m_fieldIds;
    std::unique_ptr<SqlQuery> m_fetchBaseValues;
    std::unique_ptr<SqlQuery> m_recordBaseValue;
    std::unique_ptr<SqlQuery> m_fetchVersion;
    std::unique_ptr<SqlQuery> m_recordVersion;
    std::unique_ptr<SqlQuery> m_fetchConflictValues;
    std::unique_ptr<SqlQuery> m_recordConflictValue;
    QString m_detailsTable;
    QString m_fieldsTable;
    QString m_versionTable;
    QString m_foldersTable;
};
