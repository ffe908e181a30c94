// Times the file organiser over a library of its own: filing every attached PDF into the
// organiser folder beside `cp -r` of the same files, renaming them all in place, the longest
// stand-still of the event loop while the paths are committed, the store's part of committing
// them, and the unused-file finder beside `find -type f`.

#include "BenchUtils.h"

#include <organizer/FindUnusedFilesJob.h>
#include <organizer/Organizer.h>
#include <organizer/OrganizerThread.h>

#include <data/records/Document.h>
#include <data/sidebar/LibraryGroup.h>
#include <data/store/LocalDataStore.h>

#include <shared/GlobalSettings.h>
#include <shared/Locations.h>
#include <shared/SettingStore.h>
#include <shared/Settings.h>
#include <shared/WorkerJob.h>

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>

#include <functional>

#include <sys/resource.h>
#include <time.h>

using namespace Qt::StringLiterals;

namespace {

// Processor time, user and system, in milliseconds: of this thread, or of the waited-for child
// processes. On a loaded machine it varies far less than the elapsed time.
qint64 threadCpuMilliseconds()
{
    timespec time;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &time);
    return qint64(time.tv_sec) * 1000 + time.tv_nsec / 1000000;
}

// Runs the event loop until done() holds, checking every 20 ms; returns the elapsed time and,
// through longestPause, the longest time between two turns of a 1 ms timer, and through
// longestPauseCpu the longest processor time this thread spent between two turns: on a loaded
// machine a pause also holds the time the thread waited for a processor.
qint64 runUntil(const std::function<bool()> &done, qint64 *longestPause, qint64 *longestPauseCpu)
{
    QElapsedTimer elapsed;
    elapsed.start();
    QElapsedTimer sinceTurn;
    sinceTurn.start();
    qint64 longest = 0;
    qint64 longestCpu = 0;
    qint64 lastCheck = 0;
    qint64 cpuAtTurn = threadCpuMilliseconds();
    QEventLoop loop;
    QTimer turns;
    turns.setTimerType(Qt::PreciseTimer);
    turns.setInterval(1);
    QObject::connect(&turns, &QTimer::timeout, &loop, [&] {
        longest = std::max(longest, sinceTurn.restart());
        const qint64 cpu = threadCpuMilliseconds();
        longestCpu = std::max(longestCpu, cpu - cpuAtTurn);
        if (elapsed.elapsed() - lastCheck >= 20) {
            lastCheck = elapsed.elapsed();
            if (done())
                loop.quit();
            // The bench's own check reads every document's files (30 ms over 10,000): it is
            // no pause of the organiser's.
            sinceTurn.restart();
        }
        cpuAtTurn = threadCpuMilliseconds();
    });
    turns.start();
    loop.exec();
    *longestPause = longest;
    *longestPauseCpu = longestCpu;
    return elapsed.elapsed();
}

qint64 runProcess(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.setStandardOutputFile(QProcess::nullDevice());
    QElapsedTimer timer;
    timer.start();
    process.start(program, arguments);
    process.waitForFinished(-1);
    return timer.elapsed();
}

qint64 childrenCpuMilliseconds()
{
    rusage usage;
    getrusage(RUSAGE_CHILDREN, &usage);
    return (qint64(usage.ru_utime.tv_sec) + usage.ru_stime.tv_sec) * 1000
        + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1000;
}

// A real paper's bytes made unique and padded to about 100 KB with PDF comments.
QByteArray paperBytes(const QByteArray &base, int index)
{
    QByteArray bytes = base;
    bytes += "\n% copy " + QByteArray::number(index) + '\n';
    const QByteArray filler = "% " + QByteArray(76, 'x') + '\n';
    while (bytes.size() < 100 * 1024)
        bytes += filler;
    return bytes;
}

int countFiledUnder(const QList<Document::Pointer> &documents, const QString &folder,
    const std::function<bool(const QString &)> &nameOk = {})
{
    int count = 0;
    for (const Document::Pointer &document : documents) {
        const QString path = document->files().constFirst().localFilePath();
        if (path.startsWith(folder) && (!nameOk || nameOk(QFileInfo(path).fileName())))
            ++count;
    }
    return count;
}

} // namespace

int main(int argc, char *argv[])
{
    BenchUtils::keepHomeInRunFolder();
    QCoreApplication app(argc, argv);
    BenchUtils::keepLogInRunFolder();
    QStandardPaths::setTestModeEnabled(true);

    QCommandLineParser parser;
    parser.setApplicationDescription(u"Times the file organiser."_s);
    parser.addHelpOption();
    parser.addOption(
        { u"count"_s, u"Documents, each with one PDF (10000)."_s, u"n"_s, u"10000"_s });
    parser.addOption(
        { u"unused"_s, u"Files for the unused-file finder (100000)."_s, u"n"_s, u"100000"_s });
    parser.addOption({ u"pdf"_s, u"The real PDF the papers are made from."_s, u"file"_s,
        BenchUtils::sourceFolder() + u"/tests/journeys/data/papers/seed-dispersal.pdf"_s });
    parser.addOption({ u"work"_s, u"Keep the library and files in this new folder."_s, u"dir"_s });
    parser.process(app);
    const int count = parser.value(u"count"_s).toInt();
    const int unusedCount = parser.value(u"unused"_s).toInt();
    QFile sample(parser.value(u"pdf"_s));
    if (!sample.open(QIODevice::ReadOnly)) {
        BenchUtils::printLine(u"cannot read %1"_s.arg(sample.fileName()));
        return 2;
    }
    const QByteArray base = sample.readAll();

    QTemporaryDir temporary(BenchUtils::runFolder() + u"/temporary-XXXXXX"_s);
    const QString workFolder = parser.isSet(u"work"_s) ? parser.value(u"work"_s) : temporary.path();
    QDir().mkpath(workFolder);
    const QDir work(workFolder);
    const QString dataDirectory = work.filePath(u"data"_s);
    QDir().mkpath(dataDirectory);
    Settings::global()->store()->setValue(u"dataDirectory"_s, dataDirectory);
    BenchUtils::registerLibraryTypes();
    const std::unique_ptr<LocalDataStore> store
        = BenchUtils::openLibrary(dataDirectory, u"bench"_s);
    if (!store)
        return 1;
    store->disableFsync();

    // Every other paper was downloaded by the program; the others lie in folders of their own.
    const QString downloaded = Locations::downloadLocation();
    const QString papers = work.filePath(u"papers"_s);
    QList<Document::Pointer> documents;
    documents.reserve(count);
    for (int i = 0; i < count; ++i) {
        const QString folder
            = i % 2 ? u"%1/%2"_s.arg(downloaded).arg(i % 100) : u"%1/%2"_s.arg(papers).arg(i);
        QDir().mkpath(folder);
        const QString path = folder + u"/paper-%1.pdf"_s.arg(i);
        const QByteArray bytes = paperBytes(base, i);
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            return 1;
        Document::Pointer document = Document::create();
        document->setFieldValue(
            Document::TitleField, u"Field study number %1 of seed dispersal"_s.arg(i));
        document->setAuthors({ { u"Anna"_s, u"Berg%1"_s.arg(i % 300) }, { u"Carl"_s, u"Dahl"_s } });
        document->setYear(1990 + i % 30);
        const QString hash = QString::fromLatin1(
            QCryptographicHash::hash(bytes, QCryptographicHash::Sha1).toHex());
        document->setFiles({ DocumentFile(hash, QUrl::fromLocalFile(path), QUrl()) });
        documents.append(document);
    }
    store->startTransaction();
    store->libraryGroup()->addDocuments(documents);
    store->endTransaction();
    BenchUtils::printLine(u"%1 documents with %2 KB papers in the library"_s.arg(count).arg(
        paperBytes(base, 0).size() / 1024));

    QDir().mkpath(work.filePath(u"cp-copy"_s));
    const qint64 copyTime
        = runProcess(u"cp"_s, { u"-r"_s, papers, downloaded, work.filePath(u"cp-copy"_s) });
    const qint64 syncTime = runProcess(u"sync"_s, {});
    runProcess(u"rm"_s, { u"-rf"_s, work.filePath(u"cp-copy"_s) });
    runProcess(u"sync"_s, {});
    // The organiser's copies are written through to the disk in batches before the library
    // points at them; cp leaves them in the page cache, so the sync after it is timed too.
    BenchUtils::printLine(
        u"cp -r of the same files: %1 ms, then sync: %2 ms"_s.arg(copyTime).arg(syncTime));

    Organizer organizer(store->settings());
    const QString organised = work.filePath(u"Organised"_s);
    organizer.setOrganizerLocation(organised);
    organizer.setRenameEnabled(true);
    organizer.setOrganizeFileFormat(u"%a - %y - %t"_s);
    organizer.setSubFoldersEnabled(true);
    organizer.setOrganizeFolderFormat(u"%y"_s);
    organizer.setCopyToCollectionEnabled(false); // switched on once the library is filled
    organizer.setDataStore(store.get());
    organizer.setCopyToCollectionEnabled(true);

    qint64 pause = 0;
    qint64 pauseCpu = 0;
    QElapsedTimer sinceStart;
    qint64 jobTime = -1;
    // The request queues the library as several jobs: the last one to finish ends the filing.
    const QMetaObject::Connection jobs
        = QObject::connect(&organizer, &Organizer::jobStarted, &app, [&](WorkerJob *job) {
              QObject::connect(
                  job, &WorkerJob::finished, &app, [&] { jobTime = sinceStart.elapsed(); },
                  Qt::DirectConnection);
          });
    sinceStart.start();
    organizer.organizeAllDocuments();
    const qint64 requestTime = sinceStart.elapsed();
    const qint64 organiseTime = runUntil(
        [&] { return countFiledUnder(documents, organised) == count; }, &pause, &pauseCpu);
    BenchUtils::printLine(
        u"organise all (copy, moves out of Downloaded): %1 ms, %2x cp -r, %3x cp -r and sync; "
        "longest event-loop pause %4 ms (processor %5 ms); the file jobs alone %6 ms"_s
            .arg(organiseTime)
            .arg(double(organiseTime) / std::max<qint64>(copyTime, 1), 0, 'f', 2)
            .arg(double(organiseTime) / std::max<qint64>(copyTime + syncTime, 1), 0, 'f', 2)
            .arg(pause)
            .arg(pauseCpu)
            .arg(jobTime));
    BenchUtils::printLine(
        u"  of which the request's first turn on the GUI thread: %1 ms"_s.arg(requestTime));
    QObject::disconnect(jobs);
    // Whatever is still queued (the organiser's own commits bring no new jobs) is dropped here,
    // so that the renaming is timed alone.
    QElapsedTimer settle;
    settle.start();
    organizer.waitForFinished();
    BenchUtils::printLine(u"dropping the follow-up jobs: %1 ms"_s.arg(settle.elapsed()));

    organizer.setRenameFileFormat(u"%y %t"_s);
    const auto renamed = [](const QString &name) { return name.at(4) == u' '; };
    // Switched off, or the organiser would file the renamed files back under its own pattern.
    organizer.setCopyToCollectionEnabled(false);
    qint64 renameJobTime = -1;
    const QMetaObject::Connection renameJobs
        = QObject::connect(&organizer, &Organizer::jobStarted, &app, [&](WorkerJob *job) {
              QObject::connect(
                  job, &WorkerJob::finished, &app, [&] { renameJobTime = sinceStart.elapsed(); },
                  Qt::DirectConnection);
          });
    sinceStart.restart();
    organizer.organizeDataStoreFiles(store.get(), Organizer::RenameOperation);
    const qint64 renameTime = runUntil(
        [&] { return countFiledUnder(documents, organised, renamed) == count; }, &pause, &pauseCpu);
    QObject::disconnect(renameJobs);
    BenchUtils::printLine(
        u"rename all in place: %1 ms; longest event-loop pause %2 ms (processor %3 ms); the file "
        "jobs alone %4 ms"_s.arg(renameTime)
            .arg(pause)
            .arg(pauseCpu)
            .arg(renameJobTime));
    organizer.waitForFinished();

    // The store's part of committing new paths, without the organiser's jobs: every document
    // gets a new path, in passes of 200 documents, each one transaction and one modification
    // batch as the organiser's thread makes them.
    constexpr int commitPass = 200;
    qint64 longestCommitPass = 0;
    QElapsedTimer commitClock;
    commitClock.start();
    const qint64 commitCpuBefore = threadCpuMilliseconds();
    for (qsizetype first = 0; first < documents.size(); first += commitPass) {
        QElapsedTimer passClock;
        passClock.start();
        {
            DataStore::Transaction transaction(store.get());
            store->startModificationBatch();
            for (qsizetype i = first; i < std::min(first + commitPass, documents.size()); ++i) {
                QList<DocumentFile> files = documents.at(i)->files();
                files.first().setLocalFile(
                    QUrl::fromLocalFile(files.first().localFilePath() + u".pdf"_s));
                documents.at(i)->setFiles(files);
            }
            store->endModificationBatch();
        }
        longestCommitPass = std::max(longestCommitPass, passClock.elapsed());
    }
    const qint64 commitTime = commitClock.elapsed();
    const qint64 commitCpu = threadCpuMilliseconds() - commitCpuBefore;
    BenchUtils::printLine(
        u"committing new paths of %1 documents in passes of %2: %3 ms (processor %4 ms), %5 ms "
        "a document; longest pass %6 ms"_s.arg(documents.size())
            .arg(commitPass)
            .arg(commitTime)
            .arg(commitCpu)
            .arg(double(commitTime) / std::max<qsizetype>(documents.size(), 1), 0, 'f', 3)
            .arg(longestCommitPass));

    const QString unusedRoot = work.filePath(u"unused"_s);
    QSet<QString> linked;
    for (int i = 0; i < unusedCount; ++i) {
        const QString folder = u"%1/%2/%3"_s.arg(unusedRoot).arg(i % 50).arg(i % 1000);
        if (i < 1000)
            QDir().mkpath(folder);
        const QString path = folder + u"/file-%1.pdf"_s.arg(i);
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly))
            return 1;
        if (i % 2)
            linked.insert(path);
    }
    qint64 bestFind = std::numeric_limits<qint64>::max();
    qint64 bestFinder = std::numeric_limits<qint64>::max();
    qint64 bestFindCpu = std::numeric_limits<qint64>::max();
    qint64 bestFinderCpu = std::numeric_limits<qint64>::max();
    qsizetype listed = 0;
    for (int round = 0; round < 5; ++round) {
        const qint64 childrenBefore = childrenCpuMilliseconds();
        bestFind = std::min(bestFind, runProcess(u"find"_s, { unusedRoot, u"-type"_s, u"f"_s }));
        bestFindCpu = std::min(bestFindCpu, childrenCpuMilliseconds() - childrenBefore);
        FindUnusedFilesJob job(unusedRoot, unusedRoot + u"/Archive"_s, linked);
        QObject::connect(&job, qOverload<const QStringList &>(&ScanFolderJob::foundFiles), &app,
            [&listed](const QStringList &files) { listed = files.size(); });
        QElapsedTimer timer;
        timer.start();
        const qint64 cpuBefore = threadCpuMilliseconds();
        job.run();
        bestFinderCpu = std::min(bestFinderCpu, threadCpuMilliseconds() - cpuBefore);
        bestFinder = std::min(bestFinder, timer.elapsed());
    }
    BenchUtils::printLine(u"unused-file finder over %1 files: %2 ms (%3 listed); find -type f: "
                          "%4 ms; %5x"_s.arg(unusedCount)
                              .arg(bestFinder)
                              .arg(listed)
                              .arg(bestFind)
                              .arg(double(bestFinder) / std::max<qint64>(bestFind, 1), 0, 'f', 2));
    BenchUtils::printLine(
        u"  processor time: finder %1 ms, find %2 ms; %3x"_s.arg(bestFinderCpu)
            .arg(bestFindCpu)
            .arg(double(bestFinderCpu) / std::max<qint64>(bestFindCpu, 1), 0, 'f', 2));
    return 0;
}
