#pragma once

#include "SqliteSearchEngine.h"

#include <QList>
#include <QObject>
#include <QSet>
#include <QSharedPointer>
#include <QString>
#include <QStringList>
#include <QVector>

#include <atomic>
#include <functional>
#include <optional>

class QIODevice;

// Indexes the text of every page of one attached file, from the page-text cache or freshly
// extracted. A search makes it give way between two pages (giveWay()): the pages read so far
// are kept for the next attempt, nothing is cached or indexed, and the engine queues the file
// again. A cancelled extraction is never cached.
class SqliteSearchEngine::IndexFileTask final : public Task
{
public:
    IndexFileTask(SqliteFullTextIndex *index, const QString &path, FullTextCache *cache,
        SqliteSearchEngine::PartialTexts *partialTexts = nullptr);
    void run() override;

    QString filePath() const { return m_path; }
    // May be called from any thread.
    void giveWay() { m_giveWay = true; }
    // Whether the task stopped early, for a search or a cancel, and left the file unindexed.
    bool isInterrupted() const { return m_interrupted; }

private:
    // Nullopt when the extraction stopped before the last page.
    std::optional<QVector<QString>> extractText(QIODevice *file, const QString &hash);

    SqliteFullTextIndex *m_index;
    QString m_path;
    FullTextCache *m_cache;
    SqliteSearchEngine::PartialTexts *m_partialTexts;
    std::atomic<bool> m_giveWay { false };
    std::atomic<bool> m_interrupted { false };
};

// Drops files that the library no longer has from the pages index and reports the known files
// whose index entry is older than the file. A large library takes long to check, and a search
// must not wait for that: the check works in slices of a few milliseconds, and a slice that
// leaves work over hands it to its continuation(), which the engine queues behind any search
// that came meanwhile. Each slice reports what it found; the last one always does.
class CheckFilesIndexedTask final : public QObject, public Task
{
    Q_OBJECT
public:
    // Reads the library's files on the task thread; nullopt when it cannot, and the check is
    // then left out.
    using FileLister = std::function<std::optional<QSet<QString>>()>;

    // The cached text of a dropped file goes with it, when no other file has it.
    CheckFilesIndexedTask(
        SqliteFullTextIndex *index, const QSet<QString> &files, FullTextCache *cache = nullptr);
    CheckFilesIndexedTask(
        SqliteFullTextIndex *index, FileLister listFiles, FullTextCache *cache = nullptr);
    void run() override;

    // A new task for the work this one left over; null when it is done or was canceled.
    // Call after run() has returned.
    Task::Pointer continuation() const;

Q_SIGNALS:
    void filesNeedIndexing(QStringList filePaths);

private:
    struct Progress
    {
        FileLister listFiles; // cleared once the files are read
        QSet<QString> files;
        std::optional<QList<int>> indexedIds;
        qsizetype nextId = 0;
        QStringList pending;
        qsizetype nextFile = 0;
    };
    CheckFilesIndexedTask(
        SqliteFullTextIndex *index, QSharedPointer<Progress> progress, FullTextCache *cache);
    bool isDone() const;

    SqliteFullTextIndex *m_index;
    FullTextCache *m_cache;
    QSharedPointer<Progress> m_progress; // handed on to the continuation
};
