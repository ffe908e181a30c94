#include "IndexFileTask.h"

#include <shared/DateUtils.h>
#include <shared/DebugLog.h>
#include <shared/SecureHash.h>
#include <shared/SqlQuery.h>
#include <shared/SqliteDatabase.h>
#include <textExtraction/FullTextCache.h>
#include <textExtraction/SqliteFullTextIndex.h>
#include <textExtraction/TextExtractor.h>
#include <textExtraction/TextExtractorFactory.h>

#include <QFile>
#include <QFileInfo>
#include <QTextStream>

#include <memory>

SqliteSearchEngine::IndexFileTask::IndexFileTask(SqliteFullTextIndex *index, const QString &path,
    FullTextCache *cache, SqliteSearchEngine::PartialTexts *partialTexts)
    : m_index(index)
    , m_path(path)
    , m_cache(cache)
    , m_partialTexts(partialTexts)
{
}

void SqliteSearchEngine::IndexFileTask::run()
{
    LOG_STANDARD << "Indexing file" << m_path;
    const int fileId = m_index->fileId(m_path);
    QFile file(m_path);
    if (!file.open(QIODevice::ReadOnly)) {
        LOG_STANDARD << "Unable to open file for indexing" << m_path;
        if (fileId > 0)
            m_index->clearPages(fileId);
        return;
    }
    const QString hash = SecureHash(QCryptographicHash::Sha1).hash(&file);
    file.seek(0);

    FullTextCache::Entry entry = m_cache->find(hash);
    QVector<QString> pages;
    if (entry.isValid()) {
        pages.reserve(entry.pageCount());
        for (int page = 0; page < entry.pageCount(); ++page)
            pages.append(entry.pageText(page));
    } else {
        std::optional<QVector<QString>> extracted = extractText(&file, hash);
        if (!extracted) {
            // Neither cached nor indexed: the file keeps its old index entry and time.
            m_interrupted = true;
            return;
        }
        pages = *extracted;
        if (!m_cache->insert(hash, pages))
            LOG_STANDARD << "could not cache the text of" << hash;
    }
    if (fileId <= 0)
        return;
    const uint now = uint(DateUtils::currentUnixTimestamp());
    if (!m_index->replaceFilePages(fileId, pages, now, hash))
        LOG_STANDARD << "could not index the pages of" << m_path;
}

std::optional<QVector<QString>> SqliteSearchEngine::IndexFileTask::extractText(
    QIODevice *file, const QString &hash)
{
    TextExtractorFactory factory;
    std::unique_ptr<TextExtractor> extractor(factory.createExtractorForFile(file, m_path));
    const int pageCount = extractor ? extractor->pageCount() : 0;
    if (pageCount <= 0) {
        LOG_STANDARD << "Unable to extract text from file" << m_path;
        return QVector<QString>();
    }
    // Only a real cancel stops a page half-way; a search waits for the page under way, so
    // every attempt moves the file on by at least one page.
    extractor->setCancelCallback([this] { return isCanceled(); });

    QVector<QString> pages = m_partialTexts ? m_partialTexts->take(hash) : QVector<QString>();
    if (pages.size() > pageCount)
        pages.clear();
    pages.reserve(pageCount);
    int readNow = 0;
    for (int page = int(pages.size()); page < pageCount; ++page) {
        if (isCanceled() || (m_giveWay && readNow > 0)) {
            if (m_partialTexts)
                m_partialTexts->keep(hash, pages);
            return std::nullopt;
        }
        QString text;
        QTextStream stream(&text);
        const bool extracted = extractor->extractText(&stream, page, 1, {}, nullptr);
        stream.flush();
        if (!extracted && isCanceled()) {
            if (m_partialTexts)
                m_partialTexts->keep(hash, pages);
            return std::nullopt;
        }
        pages.append(text);
        ++readNow;
    }
    return pages;
}

CheckFilesIndexedTask::CheckFilesIndexedTask(SqliteFullTextIndex *index, const QSet<QString> &files)
    : m_index(index)
    , m_files(files)
{
}

void CheckFilesIndexedTask::run()
{
    // One transaction for the whole check, not one commit per file.
    std::optional<SqlTransaction> transaction;
    if (SqliteDatabase *database = m_index->database(); database && database->isOpen())
        transaction.emplace(database);
    const QList<int> ids = m_index->fileIds();
    for (const int id : ids) {
        if (isCanceled())
            return;
        if (!m_files.contains(m_index->path(id)))
            m_index->removePath(id);
    }
    QStringList outdated;
    for (const QString &path : std::as_const(m_files)) {
        if (isCanceled())
            return;
        // A file not on this disk is never reported: it needs no row in the index either.
        const QDateTime modified = QFileInfo(path).lastModified();
        if (!modified.isValid())
            continue;
        const int id = m_index->fileId(path);
        const uint indexed = id > 0 ? m_index->fileTimestamp(id) : 0;
        const qint64 seconds = DateUtils::dateTimeToUnixTimestamp(modified);
        if (indexed < uint(qMax<qint64>(seconds, 0)))
            outdated.append(path);
    }
    Q_EMIT filesNeedIndexing(outdated);
}
