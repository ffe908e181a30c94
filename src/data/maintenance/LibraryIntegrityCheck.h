#pragma once

#include "BackupArchive.h"

#include <QString>

#include <atomic>
#include <thread>

struct sqlite3;

// SQLite's integrity check of a library database, made on a thread of its own while the caller
// goes on working on the same file. start() opens the file in WAL mode and holds the state it is
// in then, in a read transaction: what other connections commit afterwards is not seen by the
// check, which so judges the file exactly as it was when start() returned. Where the file cannot
// be held so, start() makes the whole check before it returns. Made, asked and destroyed on one
// thread; the destructor ends a check under way and waits for it.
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
    void check();
    void finish();

    BackupArchive::CancelCheck m_cancelled;
    std::atomic_bool m_ending = false;
    QString m_path;
    sqlite3 *m_connection = nullptr;
    std::thread m_thread;
    bool m_passed = false;
};
