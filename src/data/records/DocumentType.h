#pragma once

#include <shared/Option.h>

#include <QHash>
#include <QList>
#include <QMutex>
#include <QString>

// A document type: the id stored in a document, the name written to the database and settings,
// and the caption shown. Ids of the built-in types are Document::Type values; types met at run
// time by name get ids from 1001.
class DocumentType
{
public:
    DocumentType(int id, const QString &name, const QString &caption);

    int id() const { return m_id; }
    QString name() const { return m_name; }
    QString caption() const { return m_caption; }

    // Refused, with a warning, for an id already registered.
    static void registerType(int id, const QString &name, const QString &caption);
    static Option<DocumentType> fromId(int id);
    // Names are matched exactly.
    static Option<DocumentType> fromName(const QString &name);
    // In no particular order.
    static QList<int> typeIds();
    // The type of that name, registered with the next free id and the name as caption when
    // new.
    static DocumentType create(const QString &name);

    // The process-wide table of types. Each operation takes the mutex, so documents may be
    // made on several threads.
    class Registry
    {
    public:
        QMutex m_mutex;
        QHash<int, DocumentType> m_types;
        QHash<QString, int> m_idsByName;
    };

private:
    static Registry s_registry;

    int m_id;
    QString m_name;
    QString m_caption;
};
