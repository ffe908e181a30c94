#pragma once

#include <QElapsedTimer>
#include <QString>
#include <QTimer>

#include <functional>
#include <memory>

class Folder;
class LocalDataStore;
class QCommandLineParser;
class QUrl;
class SqliteSearchEngine;

// Small helpers shared by the benchmark programs.
namespace BenchUtils {

// The top of the source tree the benchmarks were built from.
QString sourceFolder();
// The generated papers (the build's corpus folder, see README.md).
QString corpusFolder();

// A folder of this run's own for temporary homes and copies, made on the first call under the
// system's temporary folder and named after the process id: "quillery-bench-PID-PROGRAM".
// It goes, with everything in it, at the normal end of the program and on SIGINT or SIGTERM
// (the signal then ends the program as it would have). A run killed otherwise cannot clean
// up: the first call also removes the folders of earlier runs whose process is gone, never
// one of a live process. Make temporary folders inside it:
// QTemporaryDir(BenchUtils::runFolder() + "/home-XXXXXX").
QString runFolder();
// Points HOME and the XDG folders (configuration, data, cache, runtime) into runFolder(), so
// that nothing a run writes (settings, the test mode's folders under HOME, caches, keyrings,
// documents folders) reaches the user's home or outlives the run, and each run starts fresh;
// the run has no session bus.
// Call it first in main, before the application object and before a benchmark chooses folders
// of its own.
void keepHomeInRunFolder();
// Lets the web engine's hidden page render at the process's own priority, as on a user's
// desktop, unless QTWEBENGINE_CHROMIUM_FLAGS already asks for it. Call it before the
// application object.
void keepRendererInForeground();
// Sends the program's log, which only the program's own start-up places, into runFolder():
// left alone, it is written to the working folder and stays there after the run. Call it
// right after making the application object.
void keepLogInRunFolder();

// Peak resident set size of this process so far, in MiB.
double peakResidentMiB();
// What the heap's live allocations hold now, in MiB (jemalloc's count); -1 without jemalloc.
double heapInUseMiB();
// Processor time the calling thread has used so far, in ms: on a loaded machine it holds where
// wall times do not.
double threadCpuMs();

// The best wall and processor times of several rounds of one piece of work.
struct Times
{
    double wall = 1e300; // ms
    double cpu = 1e300; // ms of the calling thread's processor time
    // "12.3 ms (processor 11.9 ms)" with that many decimals.
    QString text(int decimals = 1) const;
};
Times bestOf(int rounds, const std::function<void()> &run);

// The longest time the event loop stood still while it was watched, in ms: the largest gap
// between the turns of a 1 ms timer.
class StillnessMeter
{
public:
    StillnessMeter();
    void start();
    // The longest stillness since start(), the time since the last turn included.
    qint64 stop();
    // The longest so far, while it runs.
    qint64 longest() const { return m_longest; }
    // When the longest stillness ended, in ms from the start.
    qint64 longestAt() const { return m_longestAt; }
    // The processor time the watching thread took during the longest stillness, in ms: what a
    // loaded machine does not stretch.
    double longestCpuMs() const { return m_longestCpuMs; }

private:
    QTimer m_ticker;
    QElapsedTimer m_sinceTurn;
    QElapsedTimer m_sinceStart;
    qint64 m_longest = 0;
    qint64 m_longestAt = 0;
    double m_cpuAtTurn = 0;
    double m_longestCpuMs = 0;
};

// Writes a curl configuration into folder that fetches url count times to /dev/null, and
// returns its path; empty when it cannot be written.
QString writeCurlConfig(const QString &folder, const QUrl &url, int count);

// Runs curl with the configuration file (silent, failing on HTTP errors) and returns its wall
// time in ms; -1, with curl's complaint printed, when it fails.
double runCurlConfig(const QString &config);

// The wall time in ms of `sqlite3 -readonly` printing every row of the nine tables the store
// loads (to /dev/null): the baseline of the store's opening and of the program's start; -1,
// with sqlite3's complaint printed, when it fails.
double timeCommandLineRead(const QString &filePath);

// The library's folder holding the most documents; null when it has none.
Folder *largestFolder(const LocalDataStore &store);

// Writes one line to standard output at once, so that a reader sees it even if the program
// is ended abruptly afterwards.
void printLine(const QString &line);

// Splits a library file path ("…/name.sqlite") into the data directory and the key under which
// the store names its file; false when the name does not end in ".sqlite".
bool splitLibraryPath(const QString &filePath, QString *dataDirectory, QString *key);

// The run's own copy of a library file in runFolder() (freshLibraryCopy()), which the run opens
// in place of the file: no earlier run has opened it, and the file is never written. Empty, with
// the reason printed, when it could not be made.
QString runLibraryCopy(const QString &libraryFile);

// Takes the one positional argument, an existing library file, makes the run's copy of it
// (runLibraryCopy()) and takes the copy apart as splitLibraryPath() does. Prints the program's
// usage line and returns false when there is no such argument, or false when the copy failed.
bool libraryFileArgument(
    const QCommandLineParser &parser, const QString &program, QString *dataDirectory, QString *key);

// Registers the record types a library store needs; call once before opening one.
void registerLibraryTypes();

// Opens the library; prints the error and returns null when it does not open.
// Opens the library and runs the event loop until it is loaded; longestPause, when given, is
// the longest time in ms the loop stood still meanwhile.
std::unique_ptr<LocalDataStore> openLibrary(
    const QString &dataDirectory, const QString &key, qint64 *longestPause = nullptr);

// Deletes the engine's indexes and builds them again from its store, running the event loop
// until it is done; false when the old indexes could not be deleted (they are built anyway).
bool indexFromScratch(SqliteSearchEngine &engine);

} // namespace BenchUtils
