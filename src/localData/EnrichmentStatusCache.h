#pragma once

#include <QFlags>
#include <QHash>
#include <QMetaType>
#include <QObject>
#include <QString>

// Which enrichments of a file, by content hash, are known to exist, known not to exist or not
// known yet. Every change and every query is announced, so that all views of a file agree;
// listeners compare the hash with their own file. Entries are never removed. GUI thread.
class EnrichmentStatusCache final : public QObject
{
    Q_OBJECT
public:
    enum EnrichmentType {
        Bookmarks = 1, // the file has an outline
        Contents = 2, // the enrichment service has a contents result
        Entities = 4, // the enrichment service has entities
        // The names the enrichments tab knows them by.
        ContentsEnrichment = Contents,
        EntitiesEnrichment = Entities,
    };
    Q_DECLARE_FLAGS(EnrichmentTypes, EnrichmentType)
    Q_FLAG(EnrichmentTypes)

    enum Status {
        Available = 0,
        NotAvailable = 1,
        Unknown = 2,
    };
    Q_ENUM(Status)

    // A type is in at most one of the two sets; in neither it is Unknown.
    class Entry
    {
    public:
        void setStatus(EnrichmentType type, Status status);
        Status status(EnrichmentType type) const;
        EnrichmentTypes available() const { return m_available; }
        EnrichmentTypes notAvailable() const { return m_notAvailable; }

    private:
        EnrichmentTypes m_available;
        EnrichmentTypes m_notAvailable;
    };

    explicit EnrichmentStatusCache(QObject *parent = nullptr);

    // Announces the entry after the change, also when nothing changed.
    void recordStatus(const QString &fileHash, EnrichmentType type, Status status);
    // Announces the stored entry, or an empty one, without adding anything.
    void queryStatus(const QString &fileHash);
    // The stored entry, or an empty one, without an announcement.
    Entry entry(const QString &fileHash) const { return m_entries.value(fileHash); }

Q_SIGNALS:
    void statusUpdate(const QString &fileHash, const EnrichmentStatusCache::Entry &entry);

private:
    QHash<QString, Entry> m_entries;
};

Q_DECLARE_OPERATORS_FOR_FLAGS(EnrichmentStatusCache::EnrichmentTypes)
Q_DECLARE_METATYPE(EnrichmentStatusCache::Entry)
