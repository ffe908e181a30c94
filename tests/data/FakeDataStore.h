#pragma once

#include <data/records/Group.h>
#include <data/store/DataStore.h>

#include <QHash>
#include <QStringList>

// A store over given groups whose documents it finds by UUID; records the calls that bracket
// writes, in order, in calls() or in a log shared with other stores.
class FakeDataStore : public DataStore
{
public:
    explicit FakeDataStore(const QString &key = QStringLiteral("fake"), QObject *parent = nullptr)
        : DataStore(parent)
        , m_key(key)
    {
    }

    void setGroups(const QList<Group *> &groups) { m_groups = groups; }
    void setTakesGroups(bool takes) { m_takesGroups = takes; }
    void shareLog(QStringList *log) { m_log = log; }
    QStringList calls() const { return *m_log; }

    QList<Group *> groups() const override { return m_groups; }
    QStringList documentsFromContentHash(const QString &hash) const override
    {
        QStringList ids;
        for (Group *group : m_groups) {
            const QList<Document::Pointer> documents = group->documents();
            for (const Document::Pointer &document : documents) {
                const QList<DocumentFile> files = document->files();
                for (const DocumentFile &file : files) {
                    if (file.hash() == hash)
                        ids.append(document->uuid());
                }
            }
        }
        return ids;
    }
    Document::Pointer documentFromUuid(const QString &uuid) override
    {
        for (Group *group : std::as_const(m_groups)) {
            const QList<Document::Pointer> documents = group->documents();
            for (const Document::Pointer &document : documents) {
                if (document->uuid() == uuid)
                    return document;
            }
        }
        return {};
    }
    QStringList documentsModifiedSince(const QDateTime &, QFlags<DataStore::QueryFlag>) override
    {
        return { m_key };
    }
    bool fetchDocument(const QString &uuid, Document::Pointer document) override
    {
        m_log->append(QStringLiteral("fetch ") + m_key);
        const Document::Pointer found = documentFromUuid(uuid);
        document->setFields(found ? found->fields() : QHash<Document::Field, QVariant>());
        return bool(found);
    }
    void startTransaction() override { m_log->append(QStringLiteral("begin ") + m_key); }
    void endTransaction() override { m_log->append(QStringLiteral("end ") + m_key); }
    bool addGroup(Group *) override
    {
        m_log->append(QStringLiteral("addGroup ") + m_key);
        return m_takesGroups;
    }
    void startModificationBatch() override { m_log->append(QStringLiteral("batch ") + m_key); }
    void endModificationBatch() override { m_log->append(QStringLiteral("endBatch ") + m_key); }
    QString key() const override { return m_key; }

private:
    QString m_key;
    QList<Group *> m_groups;
    QStringList m_calls;
    QStringList *m_log = &m_calls;
    bool m_takesGroups = false;
};
