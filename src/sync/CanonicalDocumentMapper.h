#pragma once

#include <data/records/CanonicalDocument.h>

#include <localData/MapperBase.h>

#include <QHash>
#include <QList>
#include <QString>

class SqlErrorHandler;
class SqlQuery;
class SqliteDatabase;

// The catalogue entries known to the library (CanonicalDocuments) and the links of library
// documents to them (DocumentCanonicalIds, one per document). A catalogue id comes from the
// web service: it reaches SQL only as a bound value. Failures go to the error handler and give
// what a missing row gives. Connection's thread only.
class CanonicalDocumentMapper final : public MapperBase
{
public:
    CanonicalDocumentMapper(SqliteDatabase *database, SqlErrorHandler *errorHandler);

    [[nodiscard]] bool removeCanonicalLink(int documentId);
    // The link is stamped with the current time, or the given Unix seconds.
    void saveCanonicalLink(int documentId, int canonicalRowId);
    void saveCanonicalLink(int documentId, int canonicalRowId, uint timestamp);
    // Empty without a link; *timestamp is then left as it was.
    QString fetchCanonicalId(int documentId, uint *timestamp);
    // The catalogue ids linked to the documents, by document id, in one statement; documents
    // without a link are left out.
    QHash<int, QString> fetchCanonicalIds(const QList<int> &documentIds);
    // The documents linked to the entry that are not pending deletion.
    QList<int> fetchDocumentIds(const QString &catalogId);
    // 0 when the entry is not stored.
    int canonicalDocumentMapperUuidId(const QString &catalogId);
    // Inserts the entry or updates it by its catalogue id; returns its row id, 0 when it could
    // not be stored.
    int save(const CanonicalDocument &document);
    void queryBindValues(SqlQuery *query, const CanonicalDocument &document);
    // Without metadata; an empty id when the entry is not stored.
    CanonicalDocument fetch(const QString &catalogId);
};
