// Adds generated documents to a copy of a library through the store, as generateLibrary writes
// them, and then has the sqlite3 command line insert the same rows into a second copy: the
// cost of a document at the library's size beside SQLite's own.

#include "BenchUtils.h"
#include "LibraryGenerator.h"

#include <data/records/Document.h>
#include <data/records/Folder.h>
#include <data/sidebar/LibraryGroup.h>
#include <data/store/LocalDataStore.h>

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <QProcess>
#include <QStandardPaths>

#include <algorithm>
#include <optional>

#include <sys/resource.h>

using namespace Qt::StringLiterals;

namespace {

// User and system time together, for this process or its children as who selects. With 1 s 500000
// µs of user time and 250000 µs of system time, the seconds give 1000 and the microseconds 750, so
// 1750 ms.
double processorMs(int who)
{
    rusage usage {};
    getrusage(who, &usage);
    return (double(usage.ru_utime.tv_sec) + double(usage.ru_stime.tv_sec)) * 1e3
        + (double(usage.ru_utime.tv_usec) + double(usage.ru_stime.tv_usec)) / 1e3;
}

// The sqlite3 command line's output for one statement; empty with the error printed on failure.
std::optional<QByteArray> sqliteOutput(const QStringList &arguments)
{
    QProcess process;
    process.start(u"sqlite3"_s, arguments);
    // Waits without a limit, as a large library may take long; false here means that sqlite3 could
    // not be started.
    if (!process.waitForFinished(-1) || process.exitCode() != 0) {
        BenchUtils::printLine(u"sqlite3 %1 failed: %2"_s.arg(
            arguments.join(u' '), QString::fromUtf8(process.readAllStandardError())));
        return std::nullopt;
    }
    return process.readAllStandardOutput();
}

// The largest row id of every table but SQLite's own.
std::optional<QHash<QString, qint64>> lastRowIds(const QString &file)
{
    // Opened read-only, because the store has the same file open while main calls this.
    const std::optional<QByteArray> names = sqliteOutput({ u"-readonly"_s, file,
        u"SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite_%'"_s });
    if (!names)
        return std::nullopt;
    QHash<QString, qint64> last;
    const QStringList tables = QString::fromUtf8(*names).split(u'\n', Qt::SkipEmptyParts);
    for (const QString &table : tables) {
        // An empty table has no maximum; coalesce makes it 0, so that the later "rowid > 0" starts
        // with its first row.
        const std::optional<QByteArray> value = sqliteOutput(
            { u"-readonly"_s, file, u"SELECT coalesce(max(rowid), 0) FROM \"%1\""_s.arg(table) });
        if (!value)
            return std::nullopt;
        last.insert(table, value->trimmed().toLongLong());
    }
    return last;
}

} // namespace

int main(int argc, char *argv[])
{
    BenchUtils::keepHomeInRunFolder();
    QCoreApplication app(argc, argv);
    BenchUtils::keepLogInRunFolder();
    // Sends QStandardPaths to its test locations, away from the user's own data and settings.
    QStandardPaths::setTestModeEnabled(true);

    QCommandLineParser parser;
    parser.setApplicationDescription(u"Adds generated documents to a copy of a library through "
                                     "the store, beside sqlite3 inserting the same rows."_s);
    parser.addHelpOption();
    parser.addOption({ u"count"_s, u"Documents to add (default 10000)."_s, u"N"_s, u"10000"_s });
    parser.addPositionalArgument(u"library"_s, u"A library of generateLibrary."_s);
    parser.process(app);
    QString sourceDirectory;
    QString key;
    // Exit code 2 stands for wrong arguments, 1 for a run that failed.
    if (!BenchUtils::libraryFileArgument(parser, u"benchAddDocuments"_s, &sourceDirectory, &key))
        return 2;
    bool countOk = false;
    const int count = parser.value(u"count"_s).toInt(&countOk);
    if (!countOk || count < 1) {
        BenchUtils::printLine(u"--count needs a whole number of at least 1"_s);
        return 2;
    }

    const QString source = QDir(sourceDirectory).filePath(key + u".sqlite"_s);
    const QDir work(BenchUtils::runFolder());
    const QString storeCopy = work.filePath(u"store.sqlite"_s);
    const QString sqliteCopy = work.filePath(u"sqlite3.sqlite"_s);
    // Both copies are made before the store opens either, so the two sides start from the same
    // content and the source is only read. QFile::copy does not overwrite: a copy left in the
    // folder makes this fail.
    if (!QFile::copy(source, storeCopy) || !QFile::copy(source, sqliteCopy)) {
        BenchUtils::printLine(u"could not copy %1 into %2"_s.arg(source, work.path()));
        return 1;
    }

    BenchUtils::registerLibraryTypes();
    std::unique_ptr<LocalDataStore> store = BenchUtils::openLibrary(work.path(), u"store"_s);
    if (!store)
        return 1;
    // The size before adding shifts the seed, continues the index for fileDocument and checks the
    // final count. With 10000 documents the seed is 20271213 and the first new index 10000.
    const int before = int(store->libraryGroup()->documents().size());
    // Rows the opening itself wrote are not the adding's.
    const std::optional<QHash<QString, qint64>> lastBefore = lastRowIds(storeCopy);
    if (!lastBefore)
        return 1;

    // Another seed than the library's: the same seed would make the same uuids again.
    const std::unique_ptr<LibraryGenerator> generator
        = LibraryGenerator::create(LibraryGenerator::LibrarySeed + quint32(before));
    if (!generator)
        return 1;
    QList<Folder *> folders = store->allFolders();
    const auto large = std::find_if(folders.begin(), folders.end(),
        [](Folder *folder) { return folder->name() == u"Reading Queue"_s; });
    // fileDocument needs the large folder and at least one other to file into.
    if (large == folders.end() || folders.size() < 2) {
        BenchUtils::printLine(u"%1 is no library of generateLibrary"_s.arg(source));
        return 1;
    }
    // fileDocument takes the first folder as the large one, and the store's order need not put it
    // there.
    std::iter_swap(folders.begin(), large);
    QList<Document::Pointer> documents;
    // All documents are generated before the clock starts, so that making their text is not
    // measured as the store's work.
    documents.reserve(count);
    for (int i = 0; i < count; ++i)
        documents.append(generator->nextDocument());

    // In batches of one transaction each, as generateLibrary writes them.
    constexpr int BatchSize = 2000;
    const double processorBefore = processorMs(RUSAGE_SELF);
    QElapsedTimer timer;
    timer.start();
    for (int done = 0; done < count;) {
        // The last batch takes the rest: 5000 documents go in as 2000, 2000 and 1000.
        const int size = qMin(BatchSize, count - done);
        const QList<Document::Pointer> batch = documents.mid(done, size);
        // The modification batch lies inside the transaction and ends first, so that anything
        // written at its end still belongs to the same commit.
        store->startTransaction();
        store->startModificationBatch();
        store->libraryGroup()->addDocuments(batch);
        // The index runs on from the library's own documents, which keeps the share of each
        // folder: with 10000 before, the second batch starts at 12000.
        for (int i = 0; i < size; ++i)
            generator->fileDocument(before + done + i, batch.at(i), folders);
        store->endModificationBatch();
        store->endTransaction();
        done += size;
    }
    // Both times are taken before the documents are counted and the store is destroyed, so neither
    // is in them.
    const double storeWallMs = double(timer.elapsed());
    const double storeCpuMs = processorMs(RUSAGE_SELF) - processorBefore;
    const int after = int(store->libraryGroup()->documents().size());
    // The store must be gone before sqlite3 reads the new rows from its file; the count was taken
    // above because it needs the store.
    store.reset();
    if (after != before + count) {
        BenchUtils::printLine(
            u"the store holds %1 documents, not %2"_s.arg(after).arg(before + count));
        return 1;
    }

    // The rows the store inserted, as INSERT statements in one transaction.
    QFile script(work.filePath(u"inserts.sql"_s));
    if (!script.open(QIODevice::WriteOnly)) {
        BenchUtils::printLine(u"could not write %1"_s.arg(script.fileName()));
        return 1;
    }
    script.write("PRAGMA synchronous = normal;\nBEGIN;\n");
    qint64 rows = 0;
    QStringList written;
    for (auto it = lastBefore->cbegin(); it != lastBefore->cend(); ++it) {
        // Rows are recognised as new by their rowid alone: if the largest was 500, those from 501
        // on are written out. Rows the store only updated keep their rowid and are not part of the
        // script.
        const std::optional<QByteArray> inserts = sqliteOutput(
            { u"-readonly"_s, u"-cmd"_s, u".mode insert \"%1\""_s.arg(it.key()), storeCopy,
                u"SELECT * FROM \"%1\" WHERE rowid > %2 ORDER BY rowid"_s.arg(it.key()).arg(
                    it.value()) });
        if (!inserts)
            return 1;
        const qint64 tableRows = inserts->count('\n');
        // Tables that got no rows appear neither in the script nor in the printed list.
        if (tableRows == 0)
            continue;
        rows += tableRows;
        written.append(u"%1 %2"_s.arg(it.key()).arg(tableRows));
        script.write(*inserts);
    }
    script.write("COMMIT;\n");
    // Flushes the buffered statements; sqlite3 reads the script by its name as another process.
    script.close();
    // QHash has no fixed order, so the list is sorted to read the same in each run.
    written.sort();

    // This counter sums all children that have ended and been waited for, the earlier sqlite3
    // calls included, so only the difference belongs to the inserts.
    const double childBefore = processorMs(RUSAGE_CHILDREN);
    timer.restart();
    const int exit
        = QProcess::execute(u"sqlite3"_s, { sqliteCopy, u".read '%1'"_s.arg(script.fileName()) });
    // The wall time includes starting sqlite3 and parsing the script.
    const double sqliteWallMs = double(timer.elapsed());
    const double sqliteCpuMs = processorMs(RUSAGE_CHILDREN) - childBefore;
    // QProcess::execute gives a negative number when sqlite3 could not start or crashed, so those
    // cases end here too.
    if (exit != 0) {
        BenchUtils::printLine(u"sqlite3 failed on the inserts (exit %1)"_s.arg(exit));
        return 1;
    }

    BenchUtils::printLine(
        u"%1 documents added to %2: %3 rows (%4)"_s.arg(count).arg(before).arg(rows).arg(
            written.join(u", "_s)));
    // The cost of a document comes from processor time, not wall time: 2500 ms for 10000 documents
    // prints 0.250.
    BenchUtils::printLine(
        u"store:   %1 ms, processor %2 ms, %3 ms a document"_s.arg(storeWallMs, 0, 'f', 0)
            .arg(storeCpuMs, 0, 'f', 0)
            .arg(storeCpuMs / count, 0, 'f', 3));
    BenchUtils::printLine(
        u"sqlite3: %1 ms, processor %2 ms, %3 ms a document"_s.arg(sqliteWallMs, 0, 'f', 0)
            .arg(sqliteCpuMs, 0, 'f', 0)
            .arg(sqliteCpuMs / count, 0, 'f', 3));
    // The lower bound of 1 ms keeps a very short sqlite3 run from dividing by zero; 3000 ms
    // against 1000 ms prints 3.0.
    BenchUtils::printLine(u"processor time %1 times sqlite3's"_s.arg(
        storeCpuMs / std::max(sqliteCpuMs, 1.0), 0, 'f', 1));
    return 0;
}
