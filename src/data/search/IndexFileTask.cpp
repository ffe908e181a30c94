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

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTextStream>

#include <memory>

namespace {

// The cache keeps a file's text under its content's hash. Once no indexed file has that content
// (the file changed, or left the library), nothing will read the text again.
void dropUnsharedText(SqliteFullTextIndex *index, FullTextCache *cache, const QString &hash)
{
    if (cache && !hash.isEmpty() && !index->holdsSha1(hash))
        cache->remove(hash);
}

} // namespace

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
    const QString previousHash = fileId > 0 ? m_index->fileSha1(fileId) : QString();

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
    else if (previousHash != hash)
        dropUnsharedText(m_index, m_cache, previousHash);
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

namespace {

// Long enough that a slice does real work, short enough that a search behind it goes unnoticed.
constexpr qint64 fileCheckSliceMs = 10;

} // namespace

CheckFilesIndexedTask::CheckFilesIndexedTask(
    SqliteFullTextIndex *index, const QSet<QString> &files, FullTextCache *cache)
    : m_index(index)
    , m_cache(cache)
    , m_progress(QSharedPointer<Progress>::create())
{
    m_progress->files = files;
    m_progress->pending = QStringList(files.cbegin(), files.cend());
}

CheckFilesIndexedTask::CheckFilesIndexedTask(
    SqliteFullTextIndex *index, FileLister listFiles, FullTextCache *cache)
    : m_index(index)
    , m_cache(cache)
    , m_progress(QSharedPointer<Progress>::create())
{
    m_progress->listFiles = std::move(listFiles);
}

CheckFilesIndexedTask::CheckFilesIndexedTask(
    SqliteFullTextIndex *index, QSharedPointer<Progress> progress, FullTextCache *cache)
    : m_index(index)
    , m_cache(cache)
    , m_progress(std::move(progress))
{
}

bool CheckFilesIndexedTask::isDone() const
{
    return !m_progress->listFiles && m_progress->indexedIds
        && m_progress->nextId >= m_progress->indexedIds->size()
        && m_progress->nextFile >= m_progress->pending.size();
}

Task::Pointer CheckFilesIndexedTask::continuation() const
{
    if (isCanceled() || isDone())
        return {};
    return Task::Pointer(
        new CheckFilesIndexedTask(m_index, m_progress, m_cache)); // owned by the pointer
}

void CheckFilesIndexedTask::run()
{
    QElapsedTimer slice;
    slice.start();
    // Each slice does at least one file, so that the check always moves on.
    int done = 0;
    const auto sliceIsOver = [&] { return done > 0 && slice.elapsed() >= fileCheckSliceMs; };
    Progress &progress = *m_progress;
    if (progress.listFiles) {
        const std::optional<QSet<QString>> files = progress.listFiles();
        progress.listFiles = nullptr;
        if (!files) {
            LOG_STANDARD << "could not list the library's files; their index is not checked";
            progress.indexedIds = QList<int>();
            return;
        }
        progress.files = *files;
        progress.pending = QStringList(files->cbegin(), files->cend());
        ++done;
        if (isCanceled() || sliceIsOver())
            return;
    }
    // One transaction per slice, not one commit per file.
    std::optional<SqlTransaction> transaction;
    if (SqliteDatabase *database = m_index->database(); database && database->isOpen())
        transaction.emplace(database);
    if (!progress.indexedIds)
        progress.indexedIds = m_index->fileIds();
    const QList<int> &ids = *progress.indexedIds;
    for (; progress.nextId < ids.size(); ++progress.nextId, ++done) {
        if (isCanceled() || sliceIsOver())
            return;
        const int id = ids.at(progress.nextId);
        if (progress.files.contains(m_index->path(id)))
            continue;
        const QString hash = m_cache ? m_index->fileSha1(id) : QString();
        m_index->removePath(id);
        dropUnsharedText(m_index, m_cache, hash);
    }
    QStringList outdated;
    for (; progress.nextFile < progress.pending.size(); ++progress.nextFile, ++done) {
        if (isCanceled())
            return;
        if (sliceIsOver())
            break;
        const QString &path = progress.pending.at(progress.nextFile);
        // A file not on this disk is never reported: it needs no row in the index either.
        const QFileInfo info(path);
        const QDateTime modified = info.lastModified();
        if (!modified.isValid())
            continue;
        const int id = m_index->fileId(path);
        const uint indexed = id > 0 ? m_index->fileTimestamp(id) : 0;
        // A file put in another's place keeps the time its content was written, which may be
        // older than the last indexing: the time it took the name tells of the change.
        const QDateTime placed = info.metadataChangeTime();
        const qint64 seconds = DateUtils::dateTimeToUnixTimestamp(
            placed.isValid() && placed > modified ? placed : modified);
        if (indexed < uint(qMax<qint64>(seconds, 0)))
            outdated.append(path);
    }
    if (!outdated.isEmpty() || isDone())
        Q_EMIT filesNeedIndexing(outdated);
}
