// Times the library database's maintenance, each figure beside the sqlite3 tool doing the
// comparable work in the same run: the check at every open, a forced repair run (beside
// VACUUM), and the upgrade of a version-40 library of as many documents (beside .dump piped
// into a new file).

#include "BenchUtils.h"

#include <data/maintenance/DataCleaner.h>
#include <data/store/DocumentMapper.h>
#include <shared/SqliteDatabase.h>
#include <shared/SqliteUtils.h>

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;

namespace {

// Wall time in ms of the command, run by the shell; -1 when it failed.
qint64 timeShell(const QString &command)
{
    // The clock starts before the shell does, so a figure includes starting /bin/sh and the tools
    // it runs, not only their work on the database.
    QElapsedTimer timer;
    timer.start();
    QProcess process;
    process.start(u"/bin/sh"_s, { u"-c"_s, command });
    // The -1 turns off waitForFinished's default limit of 30 s, which a VACUUM or dump of a large
    // library could exceed.
    if (!process.waitForFinished(-1) || process.exitCode() != 0) {
        BenchUtils::printLine(
            u"failed: %1 %2"_s.arg(command, QString::fromUtf8(process.readAllStandardError())));
        return -1;
    }
    return timer.elapsed();
}

// Single quotes keep a path with spaces, such as /my papers/a.sqlite, one word for the shell.
QString quoted(const QString &path)
{
    return u"'%1'"_s.arg(path);
}

bool copyLibrary(const QString &from, const QString &to)
{
    QFile::remove(to);
    // The first pair of quotes is for the shell. The second stands inside double quotes, so the
    // shell passes it on and sqlite3 itself takes it off. Comparing with >= 0 counts a copy that
    // took 0 ms as a success.
    return timeShell(u"sqlite3 %1 \".backup %2\""_s.arg(quoted(from), quoted(to))) >= 0;
}

// The version-40 script's layout and marks, with count documents of the forms of that time.
bool makeVersion40Library(const QString &path, int count)
{
    const QString script
        = BenchUtils::sourceFolder() + u"/tests/data/maintenance/data/schema-40.sql"_s;
    if (timeShell(u"sqlite3 %1 < %2"_s.arg(quoted(path), quoted(script))) < 0)
        return false;
    // Ids run from 3 to count, and the id > 2 filters keep the later inserts off documents 1 and
    // 2; a count below 3 still adds document 3. The first insert must stay first, as the others
    // select from Documents. Document 57, for example, gets remote id 1057, the tag 'tag7' (57 %
    // 50, shared with document 7) and a 40-digit, zero-padded hash ending in 57, the same in Files
    // and DocumentFiles so that the two rows match.
    const QString fill = uR"(
WITH RECURSIVE n(i) AS (SELECT 3 UNION ALL SELECT i + 1 FROM n WHERE i < %1)
INSERT INTO Documents (id, uuid, confirmed, read, title, abstract, note, added, modified)
SELECT i, '{' || lower(hex(randomblob(16))) || '}', 'true', 'false', 'Title ' || i,
       'Abstract of document ' || i, '<p>note ' || i || '</p>', 1273000000 + i, 1273000000 + i FROM n;
INSERT INTO DocumentContributors (documentId, contribution, firstNames, lastName)
SELECT id, 'DocumentAuthor', 'First', 'Author ' || id FROM Documents WHERE id > 2;
INSERT INTO DocumentUrls SELECT id, 0, 'http://example.com/' || id FROM Documents WHERE id > 2;
INSERT INTO RemoteDocuments SELECT id, id + 1000, 0, 'ObjectUnchanged' FROM Documents WHERE id > 2;
INSERT INTO Files SELECT printf('%040d', id), 'file:///papers/' || id || '.pdf' FROM Documents WHERE id > 2;
INSERT INTO DocumentFiles SELECT id, printf('%040d', id), '', 'false', 'true' FROM Documents WHERE id > 2;
INSERT INTO DocumentTags SELECT id, 'tag' || (id % 50) FROM Documents WHERE id > 2;
)"_s.arg(count);
    QFile fillFile(path + u".fill.sql"_s);
    if (!fillFile.open(QIODevice::WriteOnly))
        return false;
    fillFile.write(fill.toUtf8());
    // Closing flushes the buffered text, so that sqlite3 reads the whole script.
    fillFile.close();
    return timeShell(u"sqlite3 %1 < %2"_s.arg(quoted(path), quoted(fillFile.fileName()))) >= 0;
}

// The run as the store makes it: the document columns first, then upgrade and repair.
qint64 timeUpgradeAndRepair(const QString &path, DataCleaner::RepairMode mode, bool *ok)
{
    SqliteDatabase database;
    if (!database.open(path, SqliteDatabase::ReadWrite)) {
        *ok = false;
        return -1;
    }
    // Done before the timer starts, so its cost stays out of the figure.
    DocumentMapper::populateDocumentsTable(&database);
    QElapsedTimer timer;
    timer.start();
    *ok = DataCleaner().upgradeAndRepair(&database, mode, nullptr) == DataCleaner::NoError;
    // The time is returned after a failed run too; callers must look at *ok to tell the two apart.
    return timer.elapsed();
}

} // namespace

int main(int argc, char *argv[])
{
    BenchUtils::keepHomeInRunFolder();
    QCoreApplication app(argc, argv);
    BenchUtils::keepLogInRunFolder();
    // Points QStandardPaths' writable locations at test folders, away from the user's own data.
    QStandardPaths::setTestModeEnabled(true);

    QCommandLineParser parser;
    parser.setApplicationDescription(u"Times the checks, repairs and upgrades of a library."_s);
    parser.addHelpOption();
    parser.addPositionalArgument(u"file"_s, u"The library file (….sqlite)."_s);
    parser.process(app);
    QString dataDirectory;
    QString key;
    if (!BenchUtils::libraryFileArgument(parser, u"benchMaintenance"_s, &dataDirectory, &key))
        return 2;
    const QString library = parser.positionalArguments().first();
    BenchUtils::registerLibraryTypes();

    // The folder goes with everything in it when main returns, early returns included.
    QTemporaryDir work(BenchUtils::runFolder() + u"/work-XXXXXX"_s);
    const QString copy = work.path() + u"/copy.sqlite"_s;
    if (!copyLibrary(library, copy))
        return 1;

    // The check at every open, on the store's own connection.
    {
        SqliteDatabase database;
        if (!database.open(copy, SqliteDatabase::ReadWrite))
            return 1;
        const int runs = 50;
        QElapsedTimer timer;
        timer.start();
        for (int i = 0; i < runs; ++i)
            DataCleaner().requiresUpgradeOrRepair(&database, DataCleaner::RepairIfNeeded);
        // The mean of the runs: 100,000,000 ns over 50 runs is 2,000,000 ns each, printed as 2.00
        // ms.
        BenchUtils::printLine(
            u"open-time check: %1 ms"_s.arg(double(timer.nsecsElapsed()) / runs / 1e6, 0, 'f', 2));
    }
    int documents = 0;
    {
        SqliteDatabase database;
        if (database.open(copy, SqliteDatabase::ReadOnly))
            documents = SqliteUtils::countRows(&database, u"Documents"_s);
    }
    BenchUtils::printLine(u"documents: %1"_s.arg(documents));

    bool ok = false;
    // The repair may change the copy, so a fresh one is made after it and VACUUM starts from the
    // same content.
    const qint64 repair = timeUpgradeAndRepair(copy, DataCleaner::ForceRepair, &ok);
    if (!copyLibrary(library, copy))
        return 1;
    const qint64 vacuum = timeShell(u"sqlite3 %1 VACUUM"_s.arg(quoted(copy)));
    // The floor of 1 avoids dividing by a run of 0 ms: a repair of 300 ms beside a VACUUM of 120
    // ms gives 2.50. A failed VACUUM shows as -1 ms, and the ratio is then just the repair's time.
    BenchUtils::printLine(
        u"forced repair run: %1 ms%2; sqlite3 VACUUM: %3 ms; ratio %4"_s.arg(repair)
            .arg(ok ? QString() : u" (FAILED)"_s)
            .arg(vacuum)
            .arg(double(repair) / qMax<qint64>(1, vacuum), 0, 'f', 2));

    const QString old = work.path() + u"/old.sqlite"_s;
    if (!makeVersion40Library(old, documents))
        return 1;
    const QString dumped = work.path() + u"/dumped.sqlite"_s;
    // The dump has to come before the upgrade, which changes the same file; this way both start
    // from the version-40 layout.
    const qint64 dump
        = timeShell(u"sqlite3 %1 .dump | sqlite3 %2"_s.arg(quoted(old), quoted(dumped)));
    const qint64 upgrade = timeUpgradeAndRepair(old, DataCleaner::RepairIfNeeded, &ok);
    BenchUtils::printLine(
        u"version-40 upgrade: %1 ms%2; sqlite3 .dump | sqlite3: %3 ms; ratio %4"_s.arg(upgrade)
            .arg(ok ? QString() : u" (FAILED)"_s)
            .arg(dump)
            .arg(double(upgrade) / qMax<qint64>(1, dump), 0, 'f', 2));
    return ok ? 0 : 1;
}
