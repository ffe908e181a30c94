#pragma once

#include "SqliteSearchEngine.h"

#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVector>

#include <atomic>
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
// whose index entry is older than the file.
class CheckFilesIndexedTask final : public QObject, public Task
{
    Q_OBJECT
public:
    CheckFilesIndexedTask(SqliteFullTextIndex *index, const QSet<QString> &files);
    void run() override;

Q_SIGNALS:
    void filesNeedIndexing(QStringList filePaths);

private:
    SqliteFullTextIndex *m_index;
    QSet<QString> m_files;
};
