/*
 * Keeps one registry of document types for the whole process, with one map from id to type and
 * another from name to id. Both maps are filled under the same lock, so a name found there leads
 * to a registered id. create() adds unknown names on demand, while the lookups return an empty
 * option for them.
 */
#include "DocumentType.h"

#include <shared/DebugLog.h>

#include <QMutexLocker>

#include <algorithm>

DocumentType::Registry DocumentType::s_registry;

DocumentType::DocumentType(int id, const QString &name, const QString &caption)
    : m_id(id)
    , m_name(name)
    , m_caption(caption)
{
}

void DocumentType::registerType(int id, const QString &name, const QString &caption)
{
    {
        // The inner block ends the lock before the message is logged. An id already taken keeps
        // its first type.
        QMutexLocker locker(&s_registry.m_mutex);
        if (!s_registry.m_types.contains(id)) {
            s_registry.m_types.insert(id, DocumentType(id, name, caption));
            s_registry.m_idsByName.insert(name, id);
            return;
        }
    }
    LOG_STANDARD << "Type" << id << "is already registered";
}

Option<DocumentType> DocumentType::fromId(int id)
{
    QMutexLocker locker(&s_registry.m_mutex);
    const auto it = s_registry.m_types.constFind(id);
    if (it == s_registry.m_types.cend())
        return {};
    return it.value();
}

Option<DocumentType> DocumentType::fromName(const QString &name)
{
    int id = -2; // never registered
    {
        // fromId() takes the same mutex, so it must be released before that call.
        QMutexLocker locker(&s_registry.m_mutex);
        id = s_registry.m_idsByName.value(name, -2);
    }
    return fromId(id);
}

QList<int> DocumentType::typeIds()
{
    QMutexLocker locker(&s_registry.m_mutex);
    return s_registry.m_types.keys();
}

DocumentType DocumentType::create(const QString &name)
{
    {
        QMutexLocker locker(&s_registry.m_mutex);
        const auto known = s_registry.m_idsByName.constFind(name);
        if (known != s_registry.m_idsByName.cend())
            return s_registry.m_types.value(known.value(), DocumentType(-2, QString(), QString()));
    }
    LOG_STANDARD << "Registering new document type" << (u'"' + name + u'"');
    int id = 0;
    {
        QMutexLocker locker(&s_registry.m_mutex);
        // Two threads may meet the same new name; the first one registers it.
        const auto known = s_registry.m_idsByName.constFind(name);
        if (known != s_registry.m_idsByName.cend())
            return s_registry.m_types.value(known.value(), DocumentType(-2, QString(), QString()));
        const QList<int> ids = s_registry.m_types.keys();
        // Made-up ids start at 1001 and then follow the highest id in use: with 1 to 40 registered
        // the result is 1001, with 1500 as the highest it is 1501.
        id = std::max(1000, ids.isEmpty() ? 1000 : *std::max_element(ids.cbegin(), ids.cend())) + 1;
        s_registry.m_types.insert(id, DocumentType(id, name, name));
        s_registry.m_idsByName.insert(name, id);
    }
    return DocumentType(id, name, name);
}
