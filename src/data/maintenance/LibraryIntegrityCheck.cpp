#include "LibraryIntegrityCheck.h"

#include <shared/DebugLog.h>

#include <QFile>
#include <QFileInfo>

#include <optional>

#include <sqlite3.h>

using namespace Qt::StringLiterals;

namespace {

// The first value of the statement's first row, or nothing when it fails or has no row.
std::optional<QString> firstValue(sqlite3 *connection, const char *statement)
{
    sqlite3_stmt *query = nullptr;
    if (sqlite3_prepare_v2(connection, statement, -1, &query, nullptr) != SQLITE_OK)
        return std::nullopt;
    std::optional<QString> value;
    if (sqlite3_step(query) == SQLITE_ROW) {
        const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(query, 0));
        value = QString::fromUtf8(text ? text : "");
    }
    sqlite3_finalize(query);
    return value;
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

bool LibraryIntegrityCheck::start(const QString &path)
{
    if (m_connection || !QFileInfo(path).isFile())
        return false;
    m_path = path;
    m_passed = false;
    const int opened = sqlite3_open_v2(
        QFile::encodeName(path).constData(), &m_connection, SQLITE_OPEN_READWRITE, nullptr);
    if (opened != SQLITE_OK) {
        LOG_STANDARD << "cannot open" << path << ":" << sqlite3_errstr(opened);
        finish();
        return false;
    }
    // A writer elsewhere holds its lock a moment at most.
    sqlite3_busy_timeout(m_connection, 5000);
    // The check reads every page of the file: a cancel ends it early, as failed.
    sqlite3_progress_handler(
        m_connection, 10000,
        [](void *self) -> int {
            const auto *check = static_cast<const LibraryIntegrityCheck *>(self);
            return check->m_ending || (check->m_cancelled && check->m_cancelled());
        },
        this);
    // In WAL mode the read transaction keeps the file's present state for this connection
    // while others write; its first read takes that state.
    const bool held = firstValue(m_connection, "PRAGMA journal_mode = WAL") == "wal"_L1
        && sqlite3_exec(m_connection, "BEGIN", nullptr, nullptr, nullptr) == SQLITE_OK;
    const std::optional<QString> documents = firstValue(
        m_connection, "SELECT name FROM sqlite_master WHERE type = 'table' AND name = 'Documents'");
    if (!documents) {
        LOG_STANDARD << QFileInfo(path).fileName() << "of" << QFileInfo(path).size()
                     << "bytes holds no library:" << sqlite3_errmsg(m_connection);
        finish();
        return false;
    }
    if (held) {
        m_thread = std::thread(&LibraryIntegrityCheck::check, this);
    } else {
        LOG_STANDARD << "checking" << path << "before it is used: no WAL mode";
        check();
    }
    return true;
}

void LibraryIntegrityCheck::check()
{
    const std::optional<QString> result = firstValue(m_connection, "PRAGMA integrity_check");
    m_passed = result == "ok"_L1;
    if (!m_passed) {
        LOG_STANDARD << "integrity check of" << QFileInfo(m_path).fileName() << "failed:"
                     << result.value_or(QString::fromUtf8(sqlite3_errmsg(m_connection)));
    }
}

bool LibraryIntegrityCheck::passed()
{
    finish();
    return m_passed;
}

void LibraryIntegrityCheck::finish()
{
    if (m_thread.joinable())
        m_thread.join();
    if (!m_connection)
        return;
    sqlite3_exec(m_connection, "COMMIT", nullptr, nullptr, nullptr);
    const int closed = sqlite3_close(m_connection);
    m_connection = nullptr;
    if (closed != SQLITE_OK) {
        LOG_STANDARD << "closing" << m_path << "failed:" << sqlite3_errstr(closed);
        m_passed = false;
    }
}
