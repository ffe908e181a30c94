#pragma once

#include <QExplicitlySharedDataPointer>
#include <QString>
#include <QVector>

// The extracted page texts of indexed files on disk, one file per file content, keyed by the
// hexadecimal SHA-1 of the content. Used by the one indexing thread; takes no locks.
class FullTextCache final
{
public:
    // A read-only snapshot of one cache file: the header is checked when the entry is made, and
    // the file stays open for pageText() until the last copy is gone. A missing, foreign or
    // damaged file gives an invalid entry; use an entry on one thread at a time.
    class Entry
    {
    public:
        Entry();
        explicit Entry(const QString &path);
        Entry(const Entry &other);
        Entry &operator=(const Entry &other);
        ~Entry();

        bool isValid() const;
        int pageCount() const;
        // 0-based; a null string on failure, with error() telling why.
        QString pageText(int page);
        // Lower-case hexadecimal; empty for an invalid entry.
        QString sha1() const;
        QString error() const;
        QString path() const;
        void setError(const QString &error);

        struct Data;

    private:
        void readHeader();

        QExplicitlySharedDataPointer<Data> d;
    };

    explicit FullTextCache(const QString &root);

    QString root() const { return m_root; }
    QString entryPath(const QString &key) const;
    // Never fails: an unusable file gives an invalid entry. The key inside the file is not
    // compared with key.
    Entry find(const QString &key) const;
    // Writes a temporary file and renames it over the old entry only once it is complete, so a
    // reader never meets a half-written file.
    [[nodiscard]] bool insert(const QString &key, const QVector<QString> &pages);
    // Stores the pages of one file's extraction only when it ran to its end: every one of the
    // file's pageCount pages read and no cancel. A cut-short text would otherwise be served as
    // the file's whole text from then on. False, with any earlier entry kept, when not stored.
    [[nodiscard]] bool insertExtraction(
        const QString &key, const QVector<QString> &pages, int pageCount, bool canceled);
    bool remove(const QString &key);

private:
    QString m_root;
};
