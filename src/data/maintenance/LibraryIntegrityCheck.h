#pragma once

#include "BackupArchive.h"

#include <QString>
#include <QStringList>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

struct sqlite3;

// SQLite's integrity check of a library database, made on threads of its own while the caller
// goes on working on the same file. start() opens the file in WAL mode and holds the state it is
// in then, in read transactions: what other connections commit afterwards is not seen by the
// check, which so judges the file exactly as it was when start() returned. The check is split
// into SQLite's quick check of the whole file and the full check of each table with its indexes,
// which together check what one full integrity check does, shared by a few threads. Where the
// file cannot be held so, start() makes the whole check before it returns. Nothing the check's
// connections change is flushed to the disk: the caller flushes the file when it is done with it.
// Made, asked and destroyed on one thread; the destructor ends a check under way and waits for it.
class LibraryIntegrityCheck final
{
public:
    // A cancel that answers true ends the check under way, as failed.
    explicit LibraryIntegrityCheck(BackupArchive::CancelCheck cancelled = {});
    ~LibraryIntegrityCheck();
    LibraryIntegrityCheck(const LibraryIntegrityCheck &) = delete;
    LibraryIntegrityCheck &operator=(const LibraryIntegrityCheck &) = delete;

    // False, and no check, when the file does not open or holds no documents table (an empty
    // file is a valid SQLite database, but no library).
    [[nodiscard]] bool start(const QString &path);
    // Waits for the check; true when the file as it was at start() passed it.
    [[nodiscard]] bool passed();

private:
    static constexpr int MaxThreads = 4;

    sqlite3 *openConnection();
    // Runs parts of the check on the connection until none is left or one failed.
    void checkParts(sqlite3 *connection);
    bool shouldEnd() const;
    void finish();

    BackupArchive::CancelCheck m_cancelled;
    QString m_path;
    // The statements of the check, each of which answers "ok" when its part is sound.
    QStringList m_parts;
    std::atomic_int m_nextPart = 0;
    std::atomic_bool m_failed = false;
    std::atomic_bool m_ending = false;
    bool m_started = false;
    std::vector<sqlite3 *> m_connections;
    std::vector<std::thread> m_threads;
    // The threads still checking, told under the mutex when one ends.
    int m_running = 0;
    std::mutex m_mutex;
    std::condition_variable m_threadEnded;
};
