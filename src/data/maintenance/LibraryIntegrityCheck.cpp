#include "LibraryIntegrityCheck.h"

#include <shared/DebugLog.h>

#include <QFile>
#include <QFileInfo>

#include <optional>

#include <sqlite3.h>

using namespace Qt::StringLiterals;

namespace {

// The first value of the statement's first row, or nothing when it fails or has no row.
std::optional<QString> firstValue(sqlite3 *connection, const QString &statement)
{
    sqlite3_stmt *query = nullptr;
    if (sqlite3_prepare_v2(connection, statement.toUtf8().constData(), -1, &query, nullptr)
        != SQLITE_OK)
        return std::nullopt;
    std::optional<QString> value;
    if (sqlite3_step(query) == SQLITE_ROW) {
        const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(query, 0));
        value = QString::fromUtf8(text ? text : "");
    }
    sqlite3_finalize(query);
    return value;
}

QStringList tableNames(sqlite3 *connection)
{
    QStringList names;
    sqlite3_stmt *query = nullptr;
    if (sqlite3_prepare_v2(
            connection, "SELECT name FROM sqlite_master WHERE type = 'table'", -1, &query, nullptr)
        != SQLITE_OK)
        return names;
    while (sqlite3_step(query) == SQLITE_ROW)
        names.append(
            QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(query, 0))));
    sqlite3_finalize(query);
    return names;
}

} // namespace

LibraryIntegrityCheck::LibraryIntegrityCheck(BackupArchive::CancelCheck cancelled)
    : m_cancelled(std::move(cancelled))
{
}

LibraryIntegrityCheck::~LibraryIntegrityCheck()
{
    m_ending = true;
    finish();
}

sqlite3 *LibraryIntegrityCheck::openConnection()
{
    sqlite3 *connection = nullptr;
    const int opened = sqlite3_open_v2(
        QFile::encodeName(m_path).constData(), &connection, SQLITE_OPEN_READWRITE, nullptr);
    if (opened != SQLITE_OK) {
        LOG_STANDARD << "cannot open" << m_path << ":" << sqlite3_errstr(opened);
        sqlite3_close(connection);
        return nullptr;
    }
    m_connections.push_back(connection);
    // A writer elsewhere holds its lock a moment at most.
    sqlite3_busy_timeout(connection, 5000);
    // Every page is read: from the file's mapping rather than copied in one by one. The change
    // to WAL mode and the checkpoint of the last connection to close are not flushed to the
    // disk here: the file is the caller's working copy, which it flushes once it is done.
    sqlite3_exec(connection, "PRAGMA mmap_size = 4294967296", nullptr, nullptr, nullptr);
    sqlite3_exec(connection, "PRAGMA synchronous = OFF", nullptr, nullptr, nullptr);
    // The check reads every page of the file: a cancel, or a part that failed, ends it early.
    sqlite3_progress_handler(
        connection, 10000,
        [](void *self) -> int {
            return static_cast<const LibraryIntegrityCheck *>(self)->shouldEnd();
        },
        this);
    return connection;
}

bool LibraryIntegrityCheck::start(const QString &path)
{
    if (m_started || !m_connections.empty() || !QFileInfo(path).isFile())
        return false;
    m_path = path;
    sqlite3 *first = openConnection();
    if (!first)
        return false;
    // In WAL mode a read transaction keeps the file's present state for its connection while
    // others write; its first read takes that state.
    const bool held = firstValue(first, u"PRAGMA journal_mode = WAL"_s) == "wal"_L1
        && sqlite3_exec(first, "BEGIN", nullptr, nullptr, nullptr) == SQLITE_OK;
    if (!firstValue(first,
            u"SELECT name FROM sqlite_master WHERE type = 'table' AND name = 'Documents'"_s)) {
        LOG_STANDARD << QFileInfo(path).fileName() << "of" << QFileInfo(path).size()
                     << "bytes holds no library:" << sqlite3_errmsg(first);
        finish();
        return false;
    }
    m_started = true;
    // The quick check reads every page and the free list; each table's own full check adds
    // what the quick one leaves out, that its indexes hold exactly its rows.
    m_parts = { u"PRAGMA quick_check"_s };
    for (const QString &table : tableNames(first))
        m_parts.append(
            u"PRAGMA integrity_check('%1')"_s.arg(QString(table).replace(u'\'', u"''"_s)));
    if (!held) {
        LOG_STANDARD << "checking" << path << "before it is used: no WAL mode";
        checkParts(first);
        return true;
    }
    // Every connection takes its state before the caller writes: all see the same file.
    const int threads = int(qMin<qsizetype>(MaxThreads, m_parts.size()));
    for (int i = 1; i < threads; ++i) {
        sqlite3 *connection = openConnection();
        if (!connection)
            break;
        if (sqlite3_exec(connection, "BEGIN", nullptr, nullptr, nullptr) != SQLITE_OK
            || !firstValue(connection, u"SELECT count(*) FROM sqlite_master"_s)) {
            sqlite3_close(connection);
            m_connections.pop_back();
            break;
        }
    }
    m_running = int(m_connections.size());
    for (sqlite3 *connection : m_connections) {
        m_threads.emplace_back([this, connection] {
            checkParts(connection);
            const std::lock_guard<std::mutex> lock(m_mutex);
            --m_running;
            m_threadEnded.notify_all();
        });
    }
    return true;
}

bool LibraryIntegrityCheck::shouldEnd() const
{
    return m_ending || m_failed || (m_cancelled && m_cancelled());
}

void LibraryIntegrityCheck::checkParts(sqlite3 *connection)
{
    for (int part = m_nextPart++; part < m_parts.size() && !m_failed; part = m_nextPart++) {
        const std::optional<QString> result = firstValue(connection, m_parts.at(part));
        if (result == "ok"_L1)
            continue;
        // A part ended early by another's failure says nothing of its own.
        if (!m_failed.exchange(true)) {
            LOG_STANDARD << "integrity check of" << QFileInfo(m_path).fileName() << "failed at"
                         << m_parts.at(part) << ":"
                         << result.value_or(QString::fromUtf8(sqlite3_errmsg(connection)));
        }
    }
}

bool LibraryIntegrityCheck::passed()
{
    finish();
    return m_started && !m_failed;
}

void LibraryIntegrityCheck::finish()
{
    // SQLite reads a whole table's pages within one step of the check, where the progress
    // handler is not asked: a cancel then interrupts the connections from here.
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        while (m_running > 0) {
            if (m_threadEnded.wait_for(
                    lock, std::chrono::milliseconds(10), [this] { return m_running == 0; }))
                break;
            if (shouldEnd()) {
                for (sqlite3 *connection : m_connections)
                    sqlite3_interrupt(connection);
            }
        }
    }
    for (std::thread &thread : m_threads)
        thread.join();
    m_threads.clear();
    for (sqlite3 *connection : m_connections) {
        sqlite3_exec(connection, "COMMIT", nullptr, nullptr, nullptr);
        const int closed = sqlite3_close(connection);
        if (closed != SQLITE_OK) {
            LOG_STANDARD << "closing" << m_path << "failed:" << sqlite3_errstr(closed);
            m_failed = true;
        }
    }
    m_connections.clear();
}
