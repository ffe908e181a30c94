// Times the duplicate check over a library database with near-copies planted in it: the
// finder's clusters for the whole library and the review's rows for them (with the longest pause
// of the event loop meanwhile), the review model for the planted clusters and one merge. The
// library file is copied first, so the planted copies never reach it. With --import it times
// instead the candidates the import's duplicate search finds in the indexed library for 1,000
// documents brought in, or with --held-out for the entries of a real BibTeX file. With
// --import-file it imports a file into the indexed library as the window does and follows the
// progress the user sees: the import job's, each duplicate search's and the adding's.
#include "BenchImport.h"
#include "BenchUtils.h"

#include <data/duplicates/DeduplicationTreeModel.h>
#include <data/duplicates/DocumentMergeCommand.h>
#include <data/duplicates/DuplicateDocumentsFinder.h>
#include <data/records/Document.h>
#include <data/search/SearchJob.h>
#include <data/search/SearchResult.h>
#include <data/search/SqliteSearchEngine.h>
#include <data/sidebar/LibraryGroup.h>
#include <data/store/DataStore.h>
#include <data/store/LocalDataStore.h>
#include <data/store/ProfileDataDir.h>
#include <importExport/BibtexImportPlugin.h>
#include <importExport/DuplicateFinderJob.h>
#include <importExport/ImportExportManager.h>
#include <importExport/ImportJob.h>
#include <importExport/ImportJobCollection.h>
#include <importExport/SearchEngineDuplicateFinder.h>
#include <shared/SqlQuery.h>
#include <textExtraction/SqliteSearchIndex.h>

#include <QCommandLineParser>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QGuiApplication>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <QUndoStack>

#include <sys/resource.h>

#include <algorithm>
#include <memory>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

constexpr int plantedCount = 2000;

// The user and system time of all the process's threads so far.
qint64 processCpuMs()
{
    rusage usage {};
    if (getrusage(RUSAGE_SELF, &usage) != 0)
        return 0;
    return qint64(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1000
        + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1000;
}

// The documents as an import brings them: fields without UUID or files, not in any store.
Document::Pointer importedCopy(const Document::Pointer &source)
{
    Document::Pointer copy = Document::create();
    const QHash<Document::Field, QVariant> fields = source->fields();
    for (auto it = fields.cbegin(); it != fields.cend(); ++it) {
        if (it.key() != Document::UuidField && it.key() != Document::FilesField)
            copy->setFieldValue(it.key(), it.value());
    }
    return copy;
}

// A copy of the document as a second import would bring it: one in three has another year,
// one in three lacks its publication, one in three has one word of its title retyped.
Document::Pointer nearCopy(const Document::Pointer &source, int variant)
{
    Document::Pointer copy = importedCopy(source);
    switch (variant % 3) {
    case 0:
        copy->setFieldValue(Document::YearField, source->year() + 1);
        break;
    case 1:
        copy->setFieldValue(Document::PublicationField, QString());
        break;
    default: {
        QStringList words = source->fieldValue<QString>(Document::TitleField).split(u' ');
        QString &word = words[words.size() / 2];
        if (word.size() > 2)
            std::swap(word[1], word[2]);
        copy->setFieldValue(Document::TitleField, words.join(u' '));
        break;
    }
    }
    return copy;
}

// How many library documents each document's candidate query matches: the median and the 90th
// percentile over the documents with a query, and how many have none.
void reportQueryHits(SearchEngine *engine, const QList<Document::Pointer> &documents)
{
    QList<qsizetype> hits;
    int withoutQuery = 0;
    qint64 allTime = 0;
    qint64 largeTime = 0;
    qsizetype largeCount = 0;
    qsizetype allHits = 0;
    for (const Document::Pointer &document : documents) {
        const QList<SearchParameters> query
            = SearchEngineDuplicateFinder::duplicateCandidatesQuery(document);
        if (query.isEmpty()) {
            ++withoutQuery;
            continue;
        }
        std::unique_ptr<SearchJob> search(
            engine->asyncSearch(query, SearchEngine::SearchDocuments));
        if (!search)
            continue;
        QEventLoop loop;
        QObject::connect(search.get(), &WorkerJob::finished, &loop, &QEventLoop::quit);
        QElapsedTimer timer;
        timer.start();
        search->start();
        loop.exec();
        const qint64 time = timer.nsecsElapsed();
        const qsizetype count = search->result().count();
        hits.append(count);
        allHits += count;
        allTime += time;
        if (count >= 100) {
            ++largeCount;
            largeTime += time;
        }
    }
    std::sort(hits.begin(), hits.end());
    const auto at = [&](double share) {
        return hits.isEmpty()
            ? 0
            : hits.at(std::min(hits.size() - 1, qsizetype(share * double(hits.size()))));
    };
    BenchUtils::printLine(
        u"title queries: %1 documents without one; hits of the other %2: median "
        "%3, 90th percentile %4, most %5, %6 in all; the searches alone one "
        "after the other %7 ms, %8 ms of it in the %9 with 100 hits or more"_s.arg(withoutQuery)
            .arg(hits.size())
            .arg(at(0.5))
            .arg(at(0.9))
            .arg(hits.isEmpty() ? 0 : hits.last())
            .arg(allHits)
            .arg(allTime / 1'000'000)
            .arg(largeTime / 1'000'000)
            .arg(largeCount));
}

// Indexes the library (the copy) from scratch in a profile folder of its own, then has the
// import's duplicate finder look for candidates of 1,000 documents: half near-copies of
// evenly spread library documents, half documents taken out of the library before indexing;
// or, given heldOut, for those documents (the entries of a real file) alone.
// They are searched twice: in one search, as a reference file's import asks, and in one search
// per document, all started at once, as an import of a folder of papers asks. The two must give
// the same candidates; candidatesPath, when given, receives them, one document a line.
int runImport(LocalDataStore *store, const QList<Document::Pointer> &documents,
    const QList<Document::Pointer> &heldOut, const QString &candidatesPath, int rounds)
{
    constexpr int importCount = 1000;
    if (heldOut.isEmpty() && documents.size() < 2 * importCount) {
        BenchUtils::printLine(u"the library is too small"_s);
        return 1;
    }
    // The copy must not share its indexes with the library file it was copied from.
    store->writeSetting(Settings::ProfileDataDir,
        u"bench/duplicates-import-%1"_s.arg(QCoreApplication::applicationPid()));
    const ProfileDataDir profile(store);

    QList<Document::Pointer> imported;
    QList<Document::Pointer> originals;
    QList<Document::Pointer> takenOut;
    if (!heldOut.isEmpty()) {
        imported = heldOut;
    } else {
        const qsizetype step = documents.size() / importCount;
        for (int i = 0; i < importCount; ++i) {
            const Document::Pointer &source = documents.at(i * step);
            if (i % 2 == 0) {
                imported.append(nearCopy(source, i / 2));
                originals.append(source);
            } else {
                imported.append(importedCopy(source));
                takenOut.append(source);
            }
        }
    }
    {
        const DataStore::Transaction transaction(store);
        store->removeDocuments(takenOut);
    }

    SqliteSearchEngine engine;
    engine.setCacheDirectory(profile.filePath(u"bench-cache"_s));
    engine.setDataStore(store);
    QElapsedTimer timer;
    timer.start();
    if (!BenchUtils::indexFromScratch(engine))
        BenchUtils::printLine(u"could not delete the old indexes"_s);
    BenchUtils::printLine(
        u"indexed %1 library documents in %2 s; importing %3 documents, %4 of "
        "them near-copies of library documents"_s.arg(store->libraryGroup()->documents().size())
            .arg(double(timer.elapsed()) / 1000.0, 0, 'f', 1)
            .arg(imported.size())
            .arg(originals.size()));

    // The candidates of each imported document, as lines of UUIDs in the finder's order.
    const auto candidateLines
        = [&](const QVector<SearchEngineDuplicateFinder::DuplicateResult> &results) {
              QHash<Document::Pointer, QList<Document::Pointer>> candidatesOf;
              for (const auto &result : results)
                  candidatesOf.insert(result.document, result.candidates);
              QStringList lines;
              for (int i = 0; i < imported.size(); ++i) {
                  QStringList uuids;
                  for (const Document::Pointer &candidate : candidatesOf.value(imported.at(i)))
                      uuids.append(candidate->uuid());
                  lines.append(
                      u"%1:%2"_s.arg(i).arg(uuids.isEmpty() ? QString() : u' ' + uuids.join(u' ')));
              }
              return lines;
          };
    qint64 cpuAtStart = 0;
    const auto report = [&](const QString &how, qint64 ms,
                            const QVector<SearchEngineDuplicateFinder::DuplicateResult> &results) {
        const qint64 cpu = processCpuMs() - cpuAtStart;
        QHash<Document::Pointer, QList<Document::Pointer>> candidatesOf;
        for (const auto &result : results)
            candidatesOf.insert(result.document, result.candidates);
        int found = 0;
        int newWithCandidates = 0;
        qsizetype candidates = 0;
        for (int i = 0; i < imported.size(); ++i) {
            const QList<Document::Pointer> list = candidatesOf.value(imported.at(i));
            candidates += list.size();
            if (i < 2 * originals.size() && i % 2 == 0)
                found += list.contains(originals.at(i / 2)) ? 1 : 0;
            else
                newWithCandidates += list.isEmpty() ? 0 : 1;
        }
        BenchUtils::printLine(u"%1: %2 ms from the first request to the last answer (goal "
                              "5000 ms; the process's CPU time %9 ms), %3 answers; %4 of %5 "
                              "near-copies have their original among their candidates, %6 of %7 "
                              "new documents have candidates, %8 candidates in all"_s.arg(how)
                                  .arg(ms)
                                  .arg(results.size())
                                  .arg(found)
                                  .arg(originals.size())
                                  .arg(newWithCandidates)
                                  .arg(imported.size() - originals.size())
                                  .arg(candidates)
                                  .arg(cpu));
    };

    {
        // Every search term is looked up in each segment of the full-text index.
        SqlQuery segments(engine.documentIndex()->database());
        if (segments.exec(u"SELECT count(*) FROM DocumentFullText_segdir"_s) && segments.next())
            BenchUtils::printLine(u"the index holds %1 segments"_s.arg(segments.value(0).toInt()));
    }
    SearchEngineDuplicateFinder finder(&engine, store);
    QStringList oneSearch;
    // Each round times both ways again, over the same index; every round must find the first
    // one's candidates.
    for (int round = 1; round <= rounds; ++round) {
        if (rounds > 1)
            BenchUtils::printLine(u"round %1 of %2"_s.arg(round).arg(rounds));
        QEventLoop loop;
        std::unique_ptr<DuplicateFinderJob> job(finder.findDuplicates(imported));
        QObject::connect(job.get(), &WorkerJob::finished, &loop, &QEventLoop::quit);
        job->setPriority(-1);
        timer.restart();
        cpuAtStart = processCpuMs();
        job->start();
        loop.exec();
        report(u"one search of all documents"_s, timer.elapsed(), job->results());
        const QStringList lines = candidateLines(job->results());
        if (round == 1)
            oneSearch = lines;
        else if (lines != oneSearch)
            BenchUtils::printLine(u"this round gave other candidates"_s);

        std::vector<std::unique_ptr<DuplicateFinderJob>> jobs;
        QVector<SearchEngineDuplicateFinder::DuplicateResult> results;
        int pending = int(imported.size());
        timer.restart();
        cpuAtStart = processCpuMs();
        for (const Document::Pointer &document : std::as_const(imported)) {
            DuplicateFinderJob *perDocument = finder.findDuplicates({ document });
            jobs.emplace_back(perDocument);
            QObject::connect(perDocument, &WorkerJob::finished, &loop, [&, perDocument] {
                results.append(perDocument->results());
                if (--pending == 0)
                    loop.quit();
            });
            perDocument->setPriority(-1);
            perDocument->start();
        }
        if (pending > 0)
            loop.exec();
        report(u"one search per document"_s, timer.elapsed(), results);
        if (candidateLines(results) != oneSearch)
            BenchUtils::printLine(u"the two ways gave different candidates"_s);
    }
    if (!candidatesPath.isEmpty()) {
        QFile file(candidatesPath);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)
            || file.write(oneSearch.join(u'\n').toUtf8() + '\n') < 0)
            BenchUtils::printLine(u"could not write %1"_s.arg(file.fileName()));
    }
    reportQueryHits(&engine, imported);
    engine.cancel();
    engine.waitForFinished();
    engine.setDataStore(nullptr);
    QDir(profile.dirPath()).removeRecursively();
    BenchUtils::printLine(u"peak resident memory: %1 MiB"_s.arg(BenchUtils::peakResidentMiB()));
    return 0;
}

// Imports the file into the indexed library through the manager and a collection with the
// engine's duplicate finder, as the window does, and prints when each job the user follows
// moved: the import job, its duplicate searches, and the adding of the documents to the
// library, with the longest time without a report (a bar standing still) and the longest pause
// of the event loop. With whileIndexing the import starts while the index takes in the library.
int runImportFile(LocalDataStore *store, const QString &path, bool whileIndexing)
{
    store->writeSetting(Settings::ProfileDataDir,
        u"bench/duplicates-import-file-%1"_s.arg(QCoreApplication::applicationPid()));
    const ProfileDataDir profile(store);
    store->disableFsync();
    SqliteSearchEngine engine;
    engine.setCacheDirectory(profile.filePath(u"bench-cache"_s));
    engine.setDataStore(store);
    QElapsedTimer timer;
    timer.start();
    if (whileIndexing) {
        // As after a library's first opening: the index takes in the whole library meanwhile.
        if (!engine.repairIndex())
            BenchUtils::printLine(u"could not delete the old indexes"_s);
        engine.updateIndex();
        BenchUtils::printLine(u"indexing %1 library documents meanwhile"_s.arg(
            store->libraryGroup()->documents().size()));
    } else {
        if (!BenchUtils::indexFromScratch(engine))
            BenchUtils::printLine(u"could not delete the old indexes"_s);
        BenchUtils::printLine(
            u"indexed %1 library documents in %2 s"_s.arg(store->libraryGroup()->documents().size())
                .arg(double(timer.elapsed()) / 1000.0, 0, 'f', 1));
    }

    // What one followed job told: when it started, its reports, its end.
    struct Followed
    {
        QString name;
        qint64 start = -1;
        qint64 first = -1; // the first report that moved the bar
        qint64 last = -1;
        qint64 longestGap = 0;
        qint64 end = -1;
        int reports = 0;
        int lastPercent = -1;
        int percentAtEnd = -1;
    };
    std::vector<std::unique_ptr<Followed>> followed;
    const auto follow = [&](WorkerJob *job, const QString &name) {
        followed.push_back(std::make_unique<Followed>());
        Followed *f = followed.back().get();
        f->name = name;
        f->start = f->last = timer.elapsed();
        QObject::connect(job, &WorkerJob::progressChanged, job, [&timer, f](int done, int total) {
            const int percent = total > 0 ? int(qint64(done) * 100 / total) : 0;
            if (percent == f->lastPercent)
                return;
            const qint64 now = timer.elapsed();
            f->longestGap = std::max(f->longestGap, now - f->last);
            f->last = now;
            if (f->first < 0 && percent > 0)
                f->first = now;
            f->lastPercent = percent;
            ++f->reports;
        });
        QObject::connect(job, &WorkerJob::finished, job, [&timer, f] {
            f->end = timer.elapsed();
            f->longestGap = std::max(f->longestGap, f->end - f->last);
            f->percentAtEnd = f->lastPercent;
        });
    };

    DocumentCopyMovePolicy policy(nullptr);
    ImportExportManager manager;
    QElapsedTimer sinceTick;
    qint64 longestPause = 0;
    qint64 longestPauseEnd = 0;
    QTimer ticker;
    ticker.setInterval(1);
    QObject::connect(&ticker, &QTimer::timeout, &ticker, [&] {
        const qint64 pause = sinceTick.restart();
        if (pause > longestPause) {
            longestPause = pause;
            longestPauseEnd = timer.elapsed();
        }
    });
    timer.restart();
    ImportJob *job = manager.importFromFile(path, false);
    if (!job) {
        BenchUtils::printLine(u"the manager refused %1"_s.arg(path));
        return 1;
    }
    follow(job, u"import job"_s);
    ImportJobCollection collection({ job }, store->libraryGroup(), &policy, store);
    collection.setDuplicateFinder(new SearchEngineDuplicateFinder(&engine, store));
    int searches = 0;
    QObject::connect(&collection, &ImportJobCollection::duplicateSearchStarted, &collection,
        [&](WorkerJob *search) { follow(search, u"duplicate search %1"_s.arg(++searches)); });
    int addings = 0;
    QObject::connect(&collection, &ImportJobCollection::addingStarted, &collection,
        [&](WorkerJob *adding) { follow(adding, u"adding %1"_s.arg(++addings)); });
    QEventLoop loop;
    qsizetype imported = 0;
    QObject::connect(&collection, &ImportJobCollection::allJobsFinished, &loop,
        [&](const QList<Document::Pointer> &documents) {
            imported = documents.size();
            loop.quit();
        });
    int alreadyThere = 0;
    QObject::connect(&collection, &ImportJobCollection::documentsAlreadyInLibrary, &loop,
        [&](const QStringList &titles) { alreadyThere += int(titles.size()); });
    sinceTick.start();
    ticker.start();
    loop.exec();
    ticker.stop();
    const qint64 whole = timer.elapsed();
    qint64 lastEnd = 0;
    for (const std::unique_ptr<Followed> &f : followed) {
        BenchUtils::printLine(u"%1: started at %2 ms, first step at %3 ms, %4 reports, longest "
                              "without a report %5 ms, ended at %6 ms at %7 %"_s.arg(f->name)
                                  .arg(f->start)
                                  .arg(f->first)
                                  .arg(f->reports)
                                  .arg(f->longestGap)
                                  .arg(f->end)
                                  .arg(f->percentAtEnd));
        lastEnd = std::max(lastEnd, f->end);
    }
    BenchUtils::printLine(u"%1 documents imported (%2 already in the library) in %3 ms; %4 ms "
                          "after the last followed job ended; longest pause of the event loop "
                          "%5 ms, ending at %6 ms"_s.arg(imported)
                              .arg(alreadyThere)
                              .arg(whole)
                              .arg(whole - lastEnd)
                              .arg(longestPause)
                              .arg(longestPauseEnd));
    engine.cancel();
    engine.waitForFinished();
    engine.setDataStore(nullptr);
    QDir(profile.dirPath()).removeRecursively();
    return 0;
}

} // namespace

int main(int argc, char *argv[])
{
    BenchUtils::keepHomeInRunFolder();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    BenchUtils::keepLogInRunFolder();
    QStandardPaths::setTestModeEnabled(true);
    QCommandLineParser parser;
    parser.setApplicationDescription(u"Times the duplicate check over a library."_s);
    parser.addHelpOption();
    parser.addPositionalArgument(u"file"_s, u"The library file (….sqlite)."_s);
    const QCommandLineOption limitOption(
        u"limit"_s, u"Check only the first N documents (by UUID)."_s, u"N"_s);
    parser.addOption(limitOption);
    const QCommandLineOption clustersOption(u"clusters"_s,
        u"Write the clusters found to FILE, one a line, each with its UUIDs sorted, the lines "
        "sorted: two runs can be compared."_s,
        u"FILE"_s);
    parser.addOption(clustersOption);
    const QCommandLineOption importOption(u"import"_s,
        u"Instead of the check, time the candidates of 1,000 imported documents against the "
        "indexed library."_s);
    parser.addOption(importOption);
    const QCommandLineOption heldOutOption(u"held-out"_s,
        u"With --import, take the entries of this real BibTeX file as the imported documents."_s,
        u"FILE.bib"_s);
    parser.addOption(heldOutOption);
    const QCommandLineOption candidatesOption(u"candidates"_s,
        u"With --import, write each imported document's candidates to FILE, one document a "
        "line: two runs can be compared."_s,
        u"FILE"_s);
    parser.addOption(candidatesOption);
    const QCommandLineOption roundsOption(u"rounds"_s,
        u"With --import, time both ways N times over the same index (default 1)."_s, u"N"_s,
        u"1"_s);
    parser.addOption(roundsOption);
    const QCommandLineOption importFileOption(u"import-file"_s,
        u"Instead of the check, import FILE into the indexed library as the window does and "
        "follow the progress of its jobs."_s,
        u"FILE"_s);
    parser.addOption(importFileOption);
    const QCommandLineOption whileIndexingOption(u"while-indexing"_s,
        u"With --import-file, import while the index takes in the whole library anew, as after "
        "a library's first opening."_s);
    parser.addOption(whileIndexingOption);
    parser.process(app);
    QString dataDirectory;
    QString key;
    if (!BenchUtils::libraryFileArgument(parser, u"benchDuplicates"_s, &dataDirectory, &key))
        return 2;
    QTemporaryDir copyDirectory(BenchUtils::runFolder() + u"/copyDirectory-XXXXXX"_s);
    const QString fileName = key + u".sqlite"_s;
    if (!QFile::copy(QDir(dataDirectory).filePath(fileName), copyDirectory.filePath(fileName))) {
        BenchUtils::printLine(u"could not copy the library"_s);
        return 1;
    }
    BenchUtils::registerLibraryTypes();
    const std::unique_ptr<LocalDataStore> store
        = BenchUtils::openLibrary(copyDirectory.path(), key);
    if (!store)
        return 1;

    QList<Document::Pointer> documents = store->libraryGroup()->documents();
    std::sort(documents.begin(), documents.end(),
        [](const Document::Pointer &a, const Document::Pointer &b) { return a->uuid() < b->uuid(); });
    if (parser.isSet(limitOption))
        documents = documents.mid(0, parser.value(limitOption).toInt());
    BenchUtils::printLine(u"opened: %1 documents"_s.arg(documents.size()));
    if (parser.isSet(importFileOption))
        return runImportFile(
            store.get(), parser.value(importFileOption), parser.isSet(whileIndexingOption));
    if (parser.isSet(importOption)) {
        QList<Document::Pointer> heldOut;
        if (parser.isSet(heldOutOption)) {
            QFile file(parser.value(heldOutOption));
            if (!file.open(QIODevice::ReadOnly)) {
                BenchUtils::printLine(u"could not read %1"_s.arg(file.fileName()));
                return 1;
            }
            BibtexImportPlugin plugin;
            heldOut = plugin.importDocuments(nullptr, &file);
            if (heldOut.isEmpty()) {
                BenchUtils::printLine(u"no entries in %1"_s.arg(file.fileName()));
                return 1;
            }
        }
        return runImport(store.get(), documents, heldOut, parser.value(candidatesOption),
            std::max(1, parser.value(roundsOption).toInt()));
    }
    QList<QPair<Document::Pointer, Document::Pointer>> planted;
    {
        QList<Document::Pointer> copies;
        const qsizetype step = std::max<qsizetype>(1, documents.size() / plantedCount);
        for (qsizetype i = 0; i < documents.size() && planted.size() < plantedCount; i += step) {
            const Document::Pointer copy = nearCopy(documents.at(i), int(planted.size()));
            planted.append({ documents.at(i), copy });
            copies.append(copy);
        }
        const DataStore::Transaction transaction(store.get());
        store->libraryGroup()->addDocuments(copies);
        documents.append(copies);
    }
    BenchUtils::printLine(u"library: %1 documents, %2 planted near-copies"_s.arg(documents.size())
                              .arg(planted.size()));

    const QSharedPointer<DuplicateDocumentsFinder> finder(
        DuplicateDocumentsFinder::buildDefault(nullptr));
    qint64 longestPause = 0;
    // When the longest pause ended, from the start of the check.
    qint64 longestPauseEnd = 0;
    QElapsedTimer timer;
    QElapsedTimer sinceTick;
    QTimer ticker;
    ticker.setInterval(1);
    QObject::connect(&ticker, &QTimer::timeout, &ticker, [&] {
        const qint64 pause = sinceTick.restart();
        if (pause > longestPause) {
            longestPause = pause;
            longestPauseEnd = timer.isValid() ? timer.elapsed() : 0;
        }
    });
    // The same ticker over an idle event loop first: on a loaded machine the scheduler alone
    // stops the GUI thread now and then, and the figure below is only worth what this one is.
    {
        QEventLoop idle;
        QTimer::singleShot(3000, &idle, &QEventLoop::quit);
        sinceTick.start();
        ticker.start();
        idle.exec();
        ticker.stop();
        BenchUtils::printLine(u"idle event loop: longest pause %1 ms in 3 s"_s.arg(longestPause));
        longestPause = 0;
    }
    QEventLoop loop;
    QList<QList<QString>> clusters;
    const int searchId = finder->newSearch();
    bool requested = false;
    // The GUI thread's own slices: handing the documents over, and asking for the progress
    // after each batch.
    qint64 handOver = 0;
    qint64 longestProgress = 0;
    qint64 allProgress = 0;
    int progressCalls = 0;
    qint64 tokenised = 0;
    QObject::connect(finder.get(), &DuplicateDocumentsFinder::addDocumentsFinished, &loop, [&] {
        if (requested)
            return;
        QElapsedTimer progressTimer;
        progressTimer.start();
        const QPair<int, int> progress = finder->addDocumentsProgress(searchId);
        const qint64 progressTime = progressTimer.nsecsElapsed();
        longestProgress = std::max(longestProgress, progressTime);
        allProgress += progressTime;
        ++progressCalls;
        if (progress.first == progress.second) {
            requested = true;
            tokenised = timer.elapsed();
            finder->findDuplicates(searchId);
        }
    });
    // As the review does: the results go to a model that works out its rows on other threads,
    // and the search is deleted meanwhile; the check ends when the rows are in.
    DeduplicationTreeModel review;
    review.setLocalDataStore(store.get());
    review.setDuplicateDocumentsFinder(finder);
    qint64 clustersFound = 0;
    QObject::connect(finder.get(), &DuplicateDocumentsFinder::findDuplicatesResults, &loop,
        [&](int id, const QList<QList<QString>> &results) {
            if (id == searchId) {
                clustersFound = timer.elapsed();
                clusters = results;
                review.setDuplicatesLater(results, false);
                finder->deleteSearch(searchId);
            }
        });
    QObject::connect(&review, &DeduplicationTreeModel::duplicatesSet, &loop, &QEventLoop::quit);
    timer.start();
    sinceTick.start();
    ticker.start();
    {
        QElapsedTimer handOverTimer;
        handOverTimer.start();
        finder->addDocuments(searchId, documents);
        handOver = handOverTimer.nsecsElapsed();
    }
    loop.exec();
    ticker.stop();
    const qint64 checkTime = timer.elapsed();

    if (parser.isSet(clustersOption)) {
        // The planted copies get new UUIDs in every run: each is named after its original.
        QHash<QString, QString> names;
        for (const auto &pair : std::as_const(planted))
            names.insert(pair.second->uuid(), u"copy-of-"_s + pair.first->uuid());
        QStringList lines;
        for (QList<QString> cluster : std::as_const(clusters)) {
            for (QString &uuid : cluster)
                uuid = names.value(uuid, uuid);
            std::sort(cluster.begin(), cluster.end());
            lines.append(cluster.join(u' '));
        }
        std::sort(lines.begin(), lines.end());
        QFile file(parser.value(clustersOption));
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)
            || file.write(lines.join(u'\n').toUtf8() + '\n') < 0) {
            BenchUtils::printLine(u"could not write %1"_s.arg(file.fileName()));
            return 1;
        }
    }

    QHash<QString, int> clusterOf;
    for (int i = 0; i < clusters.size(); ++i) {
        for (const QString &uuid : clusters.at(i))
            clusterOf.insert(uuid, i);
    }
    int found = 0;
    QList<QList<QString>> plantedClusters;
    QSet<int> taken;
    for (const auto &pair : std::as_const(planted)) {
        const auto first = clusterOf.constFind(pair.first->uuid());
        const auto second = clusterOf.constFind(pair.second->uuid());
        if (first != clusterOf.cend() && second != clusterOf.cend() && *first == *second) {
            ++found;
            if (!taken.contains(*first)) {
                taken.insert(*first);
                plantedClusters.append(clusters.at(*first));
            }
        } else {
            BenchUtils::printLine(u"planted pair not found: \"%1\" (%2) and \"%3\" (%4)"_s
                    .arg(pair.first->fieldValue<QString>(Document::TitleField))
                    .arg(pair.first->year())
                    .arg(pair.second->fieldValue<QString>(Document::TitleField))
                    .arg(pair.second->year()));
        }
    }
    BenchUtils::printLine(
        u"check of all documents: %1 ms (tokenised after %6 ms, clusters after "
        "%7 ms), %2 clusters, %3 of %4 planted pairs found, longest event-loop "
        "pause %5 ms (ended after %9 ms); review of %8 clusters shown"_s.arg(checkTime)
            .arg(clusters.size())
            .arg(found)
            .arg(planted.size())
            .arg(longestPause)
            .arg(tokenised)
            .arg(clustersFound)
            .arg(review.rowCount())
            .arg(longestPauseEnd));
    BenchUtils::printLine(
        u"on the GUI thread: handing over the documents %1 ms; %2 progress "
        "questions, the longest %3 ms, %4 ms in all"_s.arg(handOver / 1000000.0, 0, 'f', 1)
            .arg(progressCalls)
            .arg(longestProgress / 1000000.0, 0, 'f', 1)
            .arg(allProgress / 1000000.0, 0, 'f', 1));

    DeduplicationTreeModel model;
    model.setLocalDataStore(store.get());
    model.setDuplicateDocumentsFinder(finder);
    timer.restart();
    model.setDuplicates(plantedClusters, false);
    BenchUtils::printLine(u"review model of %1 clusters: %2 ms"_s.arg(model.rowCount())
                              .arg(timer.elapsed()));

    QUndoStack stack;
    const QModelIndex cluster = model.index(0, 0);
    const Document::Pointer proposal = DeduplicationTreeModel::document(cluster);
    timer.restart();
    stack.push(new DocumentMergeCommand(proposal, model.documentsOfChildren(cluster), &model,
        model.getMergedFields(proposal), store.get(), {}, false));
    BenchUtils::printLine(u"one merge: %1 ms"_s.arg(timer.elapsed()));
    BenchUtils::printLine(u"peak resident memory: %1 MiB"_s.arg(BenchUtils::peakResidentMiB()));
    return 0;
}
