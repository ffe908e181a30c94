// Times the metadata extraction of PDFs. First, per paper: text and metadata of the first pages
// (MetadataExtractor::extractFile: text with format runs, styled lines, XMP, classifiers, the
// rule-based extractor and identifiers) against poppler's own text output of the same two pages,
// in one process, each paper's best of a few rounds. Then a folder of PDFs is imported into a new
// library through the import manager (folder scan, import jobs on the import thread, the collection
// that files the documents), as adding a folder does, and its wall time is printed.

#include "BenchUtils.h"
#include "FirstPagesText.h"

#include <data/records/DocumentCopyMovePolicy.h>
#include <data/sidebar/LibraryGroup.h>
#include <data/store/LocalDataStore.h>
#include <importExport/ImportExportManager.h>
#include <importExport/ImportFolderJob.h>
#include <importExport/ImportJob.h>
#include <importExport/ImportJobCollection.h>
#include <importExport/MetadataExtractor.h>
#include <textExtraction/PdfEngine.h>

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <limits>
#include <memory>
#include <numeric>

#include <malloc.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

qsizetype popplerAlone(const QString &path)
{
    return popplerFirstPagesText(path, 2);
}

// The text part of an extraction alone, as the run reads it.
qsizetype textAlone(const QString &path)
{
    return extractorFirstPagesText(path, 2);
}

qsizetype ourExtraction(const QString &path)
{
    const Document::Pointer document = MetadataExtractor::extractFile(path);
    return document ? document->fieldValue<QString>(Document::TitleField).size() + 1 : 0;
}

void timeExtraction(const QStringList &files, int rounds)
{
    // The first run loads the classifiers and the journal knowledge base: not per-paper work.
    ourExtraction(files.first());
    // Each paper's best time of the rounds, so that a stall of the machine's other work spoils
    // one paper's time in one round, not the whole round.
    QVector<qint64> bestOursOf(files.size(), std::numeric_limits<qint64>::max());
    QVector<qint64> bestPopplerOf(files.size(), std::numeric_limits<qint64>::max());
    QVector<qint64> bestTextOf(files.size(), std::numeric_limits<qint64>::max());
    qint64 slowestOurs = 0;
    QString slowestFile;
    QElapsedTimer single;
    for (int round = 0; round < rounds; ++round) {
        // Alternate which side goes first, so that neither always meets a warm file cache.
        for (int side = 0; side < 2; ++side) {
            const bool ours = (side + round) % 2 == 0;
            QVector<qint64> &best = ours ? bestOursOf : bestPopplerOf;
            for (qsizetype i = 0; i < files.size(); ++i) {
                single.start();
                if (ours)
                    ourExtraction(files.at(i));
                else
                    popplerAlone(files.at(i));
                const qint64 elapsed = single.nsecsElapsed();
                best[i] = std::min(best.at(i), elapsed);
                if (ours && round == 0 && elapsed > slowestOurs) {
                    slowestOurs = elapsed;
                    slowestFile = files.at(i);
                }
            }
        }
        for (qsizetype i = 0; i < files.size(); ++i) {
            single.start();
            textAlone(files.at(i));
            bestTextOf[i] = std::min(bestTextOf.at(i), single.nsecsElapsed());
        }
    }
    const auto sum = [](const QVector<qint64> &times) {
        return std::accumulate(times.cbegin(), times.cend(), qint64(0));
    };
    const qint64 bestOurs = sum(bestOursOf);
    const qint64 bestPoppler = sum(bestPopplerOf);
    const qint64 bestText = sum(bestTextOf);
    const double perOurs = double(bestOurs) / 1e6 / double(files.size());
    const double perPoppler = double(bestPoppler) / 1e6 / double(files.size());
    BenchUtils::printLine(
        u"%1 PDF files, first two pages each, each paper's best of %2 rounds"_s.arg(files.size())
            .arg(rounds));
    BenchUtils::printLine(
        u"text + metadata (MetadataExtractor::extractFile): %1 ms per paper"_s.arg(
            perOurs, 0, 'f', 2));
    BenchUtils::printLine(
        u"poppler's text output alone: %1 ms per paper"_s.arg(perPoppler, 0, 'f', 2));
    BenchUtils::printLine(u"ratio: %1 (goal: at most 2)"_s.arg(perOurs / perPoppler, 0, 'f', 2));
    BenchUtils::printLine(
        u"of which the text alone (PdfTextExtractor: text, format runs, styled "
        "lines): %1 ms per paper"_s.arg(double(bestText) / 1e6 / double(files.size()), 0, 'f', 2));
    BenchUtils::printLine(
        u"slowest paper: %1 ms (%2)"_s.arg(double(slowestOurs) / 1e6, 0, 'f', 1).arg(slowestFile));
    MetadataExtractor::deleteKnowledgeBase();
}

// The resident set of this process now, in MiB (Linux's count of pages).
double residentMiB()
{
    QFile statm(u"/proc/self/statm"_s);
    if (!statm.open(QIODevice::ReadOnly))
        return -1;
    // The second field: the pages resident.
    const QList<QByteArray> fields = statm.readAll().simplified().split(' ');
    if (fields.size() < 2)
        return -1;
    return double(fields.at(1).toLongLong()) * double(getpagesize()) / (1024.0 * 1024.0);
}

// What the heap's live allocations hold now, in MiB: jemalloc's count, or glibc's where the
// build allocates without jemalloc.
double heapMiB()
{
    const double allocated = BenchUtils::heapInUseMiB();
    if (allocated >= 0)
        return allocated;
    const struct mallinfo2 info = mallinfo2();
    return double(info.uordblks + info.hblkhd) / (1024.0 * 1024.0);
}

// Reads the same papers again and again in one process, as a long import reads many: what the
// extraction keeps from paper to paper shows as memory that grows from round to round.
void watchMemory(const QStringList &files, int rounds)
{
    ourExtraction(files.first());
    BenchUtils::printLine(u"%1 PDF files a round, %2 rounds"_s.arg(files.size()).arg(rounds));
    QElapsedTimer timer;
    for (int round = 1; round <= rounds; ++round) {
        timer.start();
        for (const QString &file : files)
            ourExtraction(file);
        const double perPaper = double(timer.nsecsElapsed()) / 1e6 / double(files.size());
        BenchUtils::printLine(
            u"round %1: %2 ms per paper, resident %3 MiB, heap in use %4 MiB"_s.arg(round)
                .arg(perPaper, 0, 'f', 2)
                .arg(residentMiB(), 0, 'f', 1)
                .arg(heapMiB(), 0, 'f', 1));
    }
    MetadataExtractor::deleteKnowledgeBase();
}

int timeFolderImport(const QString &folder, int limit)
{
    // The truth files beside the papers are scanned too, as other files in a user's folder
    // are, but only the PDFs are imported.
    QTemporaryDir home(BenchUtils::runFolder() + u"/home-XXXXXX"_s);
    const std::unique_ptr<LocalDataStore> store
        = BenchUtils::openLibrary(home.path(), u"library"_s);
    if (!store)
        return 1;
    store->disableFsync();
    DocumentCopyMovePolicy policy(nullptr);
    ImportExportManager manager;
    ImportJobCollection collection({}, store->libraryGroup(), &policy, store.get());
    QEventLoop loop;
    qsizetype imported = 0;
    int started = 0;
    QObject::connect(&collection, &ImportJobCollection::allJobsFinished, &loop,
        [&loop, &imported](const QList<Document::Pointer> &documents) {
            imported = documents.size();
            loop.quit();
        });
    QElapsedTimer timer;
    timer.start();
    const QList<ImportFolderJob *> scans = manager.importFolder(folder, false);
    if (scans.isEmpty() || !scans.first()) {
        BenchUtils::printLine(u"the manager did not scan %1"_s.arg(folder));
        return 1;
    }
    for (ImportFolderJob *scan : scans) {
        QObject::connect(scan, qOverload<const QStringList &>(&ImportFolderJob::foundFiles), &loop,
            [&](const QStringList &found) {
                QStringList files;
                for (const QString &file : found) {
                    if (file.endsWith(u".pdf"_s, Qt::CaseInsensitive))
                        files.append(file);
                }
                std::sort(files.begin(), files.end());
                files.resize(std::min(files.size(), qsizetype(limit)));
                const QList<ImportJob *> jobs = manager.importFiles(files, true, false);
                started = int(jobs.size());
                if (jobs.isEmpty())
                    loop.quit();
                collection.addJobs(jobs);
            });
        QObject::connect(scan, &WorkerJob::finished, scan, &QObject::deleteLater);
    }
    QTimer::singleShot(600'000, &loop, &QEventLoop::quit);
    loop.exec();
    BenchUtils::printLine(u"import of a folder: %1 files, %2 documents in the library in %3 ms "
                          "(goal for 200: 10 s)"_s.arg(started)
                              .arg(imported)
                              .arg(timer.elapsed()));
    BenchUtils::printLine(
        u"peak resident memory: %1 MiB"_s.arg(BenchUtils::peakResidentMiB(), 0, 'f', 0));
    return imported == started ? 0 : 1;
}

} // namespace

int main(int argc, char *argv[])
{
    BenchUtils::keepHomeInRunFolder();
    QCoreApplication application(argc, argv);
    BenchUtils::keepLogInRunFolder();
    QStandardPaths::setTestModeEnabled(true);
    QCommandLineParser parser;
    parser.setApplicationDescription(u"Times the metadata extraction and a folder import"_s);
    parser.addHelpOption();
    const QCommandLineOption roundsOption(
        u"rounds"_s, u"Rounds; the best counts."_s, u"N"_s, u"3"_s);
    const QCommandLineOption limitOption(
        u"limit"_s, u"At most this many files."_s, u"N"_s, u"200"_s);
    const QCommandLineOption skipImportOption(u"no-import"_s, u"Leave out the folder import."_s);
    parser.addOption(roundsOption);
    parser.addOption(limitOption);
    const QCommandLineOption memoryOption(u"memory-rounds"_s,
        u"Instead of the timing, read the papers this many times and print the memory after "
        "each round."_s,
        u"N"_s);
    parser.addOption(skipImportOption);
    parser.addOption(memoryOption);
    parser.addPositionalArgument(
        u"folder"_s, u"Folder of PDF files (default the corpus's test folder)"_s);
    parser.process(application);
    const QString folder
        = parser.positionalArguments().value(0, BenchUtils::corpusFolder() + u"/test"_s);
    const int limit = std::max(1, parser.value(limitOption).toInt());

    QStringList files;
    const QDir dir(folder);
    for (const QString &name : dir.entryList({ u"*.pdf"_s }, QDir::Files, QDir::Name))
        files.append(dir.filePath(name));
    files.resize(std::min(files.size(), qsizetype(limit)));
    if (files.isEmpty()) {
        BenchUtils::printLine(u"no PDF files in %1"_s.arg(folder));
        return 1;
    }
    BenchUtils::registerLibraryTypes();
    PdfEngine::initialize();
    if (parser.isSet(memoryOption)) {
        watchMemory(files, std::max(1, parser.value(memoryOption).toInt()));
        return 0;
    }
    timeExtraction(files, std::max(1, parser.value(roundsOption).toInt()));
    if (parser.isSet(skipImportOption))
        return 0;
    return timeFolderImport(folder, limit);
}
