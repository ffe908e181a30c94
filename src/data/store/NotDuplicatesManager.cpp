/*
 * Reduces the three convenience forms of saving to the virtual save() that takes a set, one call
 * per UUID, so partners repeated in a list collapse before an implementation sees them.
 */
#include "NotDuplicatesManager.h"

void NotDuplicatesManager::saveHash(const QHash<QString, QSet<QString>> &record)
{
    for (auto it = record.cbegin(); it != record.cend(); ++it)
        save(it.key(), it.value());
}

void NotDuplicatesManager::save(const QHash<QString, QStringList> &record)
{
    for (auto it = record.cbegin(); it != record.cend(); ++it)
        save(it.key(), QSet<QString>(it.value().cbegin(), it.value().cend()));
}

void NotDuplicatesManager::save(const QString &uuid, const QStringList &notDuplicates)
{
    save(uuid, QSet<QString>(notDuplicates.cbegin(), notDuplicates.cend()));
}
