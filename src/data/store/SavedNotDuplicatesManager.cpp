/*
 * Answers from a copy of the record in memory, loaded through the mapper at construction. save()
 * updates the copy and passes the UUID's set on, and the destructor writes the whole copy again.
 * The mapper may be null, leaving the record in memory only; otherwise it must outlive this
 * object.
 */
#include "SavedNotDuplicatesManager.h"

SavedNotDuplicatesManager::SavedNotDuplicatesManager(NotDuplicatesManager *mapper)
    : m_mapper(mapper)
{
    if (m_mapper)
        m_pairs = m_mapper->fetchAll();
}

SavedNotDuplicatesManager::~SavedNotDuplicatesManager()
{
    if (m_mapper)
        m_mapper->saveHash(m_pairs);
}

bool SavedNotDuplicatesManager::distinct(const QString &a, const QString &b) const
{
    // A pair may be stored under either UUID, so both directions are looked up.
    const auto first = m_pairs.constFind(a);
    if (first != m_pairs.cend() && first->contains(b))
        return true;
    const auto second = m_pairs.constFind(b);
    return second != m_pairs.cend() && second->contains(a);
}

bool SavedNotDuplicatesManager::areNotDuplicates(const QString &uuid1, const QString &uuid2) const
{
    return distinct(uuid1, uuid2);
}

QStringList SavedNotDuplicatesManager::filterCluster(const QStringList &cluster) const
{
    QStringList result;
    for (qsizetype i = 0; i < cluster.size(); ++i) {
        const QString &a = cluster.at(i);
        for (qsizetype j = 0; j < cluster.size(); ++j) {
            const QString &b = cluster.at(j);
            // Compared by value, so a repeated UUID is no partner for itself.
            if (b == a)
                continue;
            // With A-B and A-C recorded, the cluster A, B, C gives B, C.
            if (!distinct(a, b)) {
                result.append(a);
                break;
            }
        }
    }
    return result;
}

void SavedNotDuplicatesManager::save(const QString &uuid, const QSet<QString> &notDuplicates)
{
    QSet<QString> &partners = m_pairs[uuid];
    for (const QString &other : notDuplicates) {
        if (other != uuid)
            partners.insert(other);
    }
    // Written at once, so that a decision survives a crash before the review ends.
    if (m_mapper)
        m_mapper->save(uuid, partners);
}
