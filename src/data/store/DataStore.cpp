/*
 * Supplies what a store without a database does: transactions and batches do nothing, no files are
 * known and no commit fails. The lookups build on each other: documentAddressWithStoredUuid() asks
 * documentWithStoredUuid(), which asks documentFromUuid(), so a store that overrides a lower one
 * also changes those above it. The group helpers work on whatever groups() returns.
 */
#include "DataStore.h"

#include <data/records/Folder.h>
#include <data/records/Group.h>
#include <data/sidebar/LibraryGroup.h>

#include <shared/logging.h>

DataStore::Transaction::Transaction(DataStore *store)
    : m_store(store)
{
    // The pointer is not guarded: a store that is given must outlive the transaction, whose
    // destructor calls it again.
    if (m_store)
        m_store->startTransaction();
}

DataStore::Transaction::~Transaction()
{
    if (m_store)
        m_store->endTransaction();
}

DataStore::DataStore(QObject *parent)
    : QObject(parent)
{
}

DataStore::~DataStore() = default;

void DataStore::startTransaction() { }

void DataStore::endTransaction() { }

QStringList DataStore::commitFiles() const
{
    return {};
}

int DataStore::failedCommits() const
{
    return 0;
}

Document::Pointer DataStore::documentWithStoredUuid(const QString &uuid, QString *storedUuid)
{
    Document::Pointer document = documentFromUuid(uuid);
    // When nothing is found, storedUuid keeps the caller's old text; test the returned document,
    // not the string.
    if (document && storedUuid)
        *storedUuid = document->uuid();
    return document;
}

const Document *DataStore::documentAddressWithStoredUuid(
    const QString &uuid, QString *storedUuid)
{
    // The temporary pointer is released on return, so the address stays valid only while something
    // else holds the document.
    return documentWithStoredUuid(uuid, storedUuid).data();
}

QSet<QString> DataStore::contentHashesInStore(const QStringList &hashes) const
{
    QSet<QString> found;
    for (const QString &hash : hashes) {
        // Empty hashes are skipped without asking the store, and a hash listed twice appears once
        // in the set.
        if (!hash.isEmpty() && !documentsFromContentHash(hash).isEmpty())
            found.insert(hash);
    }
    return found;
}

bool DataStore::addGroup(Group *)
{
    return false;
}

void DataStore::startModificationBatch() { }

void DataStore::endModificationBatch() { }

QVariant DataStore::readSetting(Settings::Key)
{
    qCWarning(lcShared) << "virtual QVariant DataStore::readSetting(Settings::Key)"
                        << "is not implemented";
    return QVariant();
}

void DataStore::writeSetting(Settings::Key, const QVariant &)
{
    qCWarning(lcShared) << "virtual void DataStore::writeSetting(Settings::Key, const QVariant&)"
                        << "is not implemented";
}

QSet<QString> DataStore::listKnownFiles(bool *ok)
{
    if (ok)
        *ok = true;
    return {};
}

LibraryGroup *DataStore::libraryGroup() const
{
    const QList<Group *> all = groups();
    for (Group *group : all) {
        if (auto *library = qobject_cast<LibraryGroup *>(group))
            return library;
    }
    return nullptr;
}

void DataStore::readGroupsSettings()
{
    const QList<Group *> all = groups();
    for (Group *group : all)
        group->readSettings();
}

void DataStore::registerMetaTypes()
{
    // The static's initialiser runs once, at the first call, even when several threads arrive
    // together.
    static const bool registered = [] {
        Document::registerMetaTypes();
        DocumentFile::registerMetaType();
        Folder::registerMetaTypes();
        // The names are in Qt's normalized spelling, without the space before the asterisk, which
        // is how signal signatures name their parameter types.
        qRegisterMetaType<Group *>("Group*");
        qRegisterMetaType<QList<Group *>>("QList<Group*>");
        qRegisterMetaType<QList<DocumentFile>>("QList<DocumentFile>");
        qRegisterMetaType<DataStore::QueryFlags>();
        return true;
    }();
    Q_UNUSED(registered);
}

QList<Document::Pointer> DataStore::deleteRowsAhead(const QList<Document::Pointer> &documents)
{
    Q_UNUSED(documents);
    return {};
}
