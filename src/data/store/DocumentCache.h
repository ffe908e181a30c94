#pragma once

#include <data/records/Document.h>

#include <QHash>
#include <QReadWriteLock>
#include <QSharedPointer>
#include <QString>
#include <QVariant>

// Copies of documents' field tables by document UUID. Safe to use from several threads.
class DocumentCache
{
public:
    // Sets the document's field table to the stored copy and answers true; without a copy
    // the table is emptied and the answer is false.
    bool fetch(const QString &uuid, QSharedPointer<Document> document);
    // Stores a copy of the document's current field table, replacing an earlier one.
    void update(const QString &uuid, QSharedPointer<Document> document);
    void remove(const QString &uuid);
    // Makes room for this many documents in all.
    void reserve(qsizetype size);
    // The stored tables, shared: a copy keeps them alive past the cache.
    QHash<QString, Document::FieldList> fieldTables() const;

private:
    mutable QReadWriteLock m_lock;
    QHash<QString, Document::FieldList> m_fields;
};
