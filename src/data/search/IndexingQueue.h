#pragma once

#include <data/records/Document.h>
#include <data/records/DocumentFile.h>

#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>

class DataStore;
class Group;

// What the full-text indexes still have to catch up with: documents whose fields changed,
// documents that were removed and attached files whose text must be read again. Fed by the
// data store's change signals; the search engine takes the sets and clears them in one call.
class IndexingQueue final : public QObject
{
    Q_OBJECT
public:
    IndexingQueue(DataStore *store, QObject *parent = nullptr);
    ~IndexingQueue() override;

    QSet<QString> changedDocumentIds() const { return m_changedDocumentIds; }
    QSet<QString> removedDocumentIds() const { return m_removedDocumentIds; }
    QSet<QString> changedDocumentFiles() const { return m_changedDocumentFiles; }

    void clearId(const QString &documentId);
    void clearQueue();

public Q_SLOTS:
    void queueFiles(const QStringList &filePaths);
    void queueDocumentIds(const QStringList &documentIds);

Q_SIGNALS:
    void queueUpdated();

private Q_SLOTS:
    void storeDocumentsChanged(const QList<Document::Pointer> &documents);
    void storeDocumentsRemoved(const QList<Document::Pointer> &documents);
    void storeGroupsAdded(const QList<Group *> &groups);
    void storeFilesChanged(const Document::Pointer &document, const QList<DocumentFile> &files);

private:
    DataStore *m_store;
    QSet<QString> m_changedDocumentIds;
    QSet<QString> m_removedDocumentIds;
    QSet<QString> m_changedDocumentFiles;
};
