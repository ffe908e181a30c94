// Indexes a library from scratch with the SQLite search engine and times searches through it:
// the first search of an engine just attached to the indexes, then a one-word query and a
// two-field query, each to its first results, beside the same MATCH run directly on the
// documents index. With --reindex, every document is then indexed again over the full index;
// with --passes N, N passes of a few hundred documents the index holds are made as the store's
// changes are, one pass after the other (with --by-itself, as passes the engine starts itself).

#include "BenchUtils.h"

#include <data/records/Document.h>
#include <data/search/DocumentSearchParser.h>
#include <data/search/DocumentSearchUtils.h>
#include <data/search/IndexingQueue.h>
#include <data/search/SearchJob.h>
#include <data/search/SqliteSearchEngine.h>
#include <data/store/LocalDataStore.h>
#include <data/store/ProfileDataDir.h>
#include <shared/SqliteDatabase.h>
#include <shared/SqliteQuery.h>
#include <textExtraction/SqliteSearchIndex.h>

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QEventLoop>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTimer>

#include <algorithm>
#include <functional>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

struct Timings
{
    QList<double> milliseconds;
    double percentile(double p) const
    {
        if (milliseconds.isEmpty())
            return 0;
        QList<double> sorted = milliseconds;
        std::sort(sorted.begin(), sorted.end());
        const int index = std::min(int(sorted.size()) - 1, int(p * double(sorted.size())));
        return sorted.at(index);
    }
};

// Time from asking for the search to its first published result (or its end, when it finds
// nothing); the job is then run to its end.
double timeToFirstResults(
    SqliteSearchEngine *engine, const QList<SearchParameters> &query, int flags, int *found)
{
    QElapsedTimer timer;
    timer.start();
    std::unique_ptr<SearchJob> job(
        engine->asyncSearch(query, SearchEngine::SearchFlags::fromInt(flags)));
    if (!job)
        return -1;
    double first = -1;
    QEventLoop loop;
    QObject::connect(job.get(), &SearchJob::resultReady, &loop, [&] {
        if (first < 0)
            first = double(timer.nsecsElapsed()) / 1e6;
    });
    QObject::connect(job.get(), &WorkerJob::finished, &loop, &QEventLoop::quit);
    job->start();
    loop.exec();
    if (first < 0)
        first = double(timer.nsecsElapsed()) / 1e6;
    *found = job->result().count();
    engine->waitForFinished();
    return first;
}

// The same MATCH on a connection of its own, reading the first 30 rows.
double timeDirectMatch(SqliteDatabase *database, const QString &match)
{
    QElapsedTimer timer;
    timer.start();
    SqliteQuery query(database);
    query.prepare(u"SELECT docid FROM DocumentFullText WHERE DocumentFullText MATCH ? LIMIT 30"_s);
    query.bindValue(0, match);
    query.exec();
    int rows = 0;
    while (rows < 30 && query.next())
        ++rows;
    return double(timer.nsecsElapsed()) / 1e6;
}

// Words of the library to search for: a title word and an author's family name per document,
// taken from documents spread over the library.
void pickTerms(LocalDataStore *store, int count, QStringList *titleWords, QStringList *names)
{
    const QStringList ids = store->documentsModifiedSince(QDateTime::fromSecsSinceEpoch(0), {});
    const int step = std::max(1, int(ids.size()) / std::max(1, count));
    for (int i = 0; i < ids.size() && titleWords->size() < count; i += step) {
        const Document::Pointer document = store->documentFromUuid(ids.at(i));
        if (!document)
            continue;
        const QStringList words
            = document->fieldValue<QString>(Document::TitleField).split(u' ', Qt::SkipEmptyParts);
        const QList<QStringList> authors = document->authors();
        if (words.isEmpty() || authors.isEmpty() || authors.first().isEmpty())
            continue;
        QString word = words.at(words.size() / 2);
        word.remove(QRegularExpression(u"[^\\w]"_s));
        if (word.size() < 3)
            continue;
        titleWords->append(word.toLower());
        names->append(authors.first().last().toLower());
    }
}

} // namespace

int main(int argc, char *argv[])
{
    BenchUtils::keepHomeInRunFolder();
    QCoreApplication app(argc, argv);
    BenchUtils::keepLogInRunFolder();
    QStandardPaths::setTestModeEnabled(true);

    QCommandLineParser parser;
    parser.setApplicationDescription(u"Indexes a library and times searches through it."_s);
    parser.addHelpOption();
    parser.addPositionalArgument(u"file"_s, u"The library file (….sqlite)."_s);
    const QCommandLineOption roundsOption(
        u"rounds"_s, u"Searches per kind (default 200)."_s, u"N"_s, u"200"_s);
    const QCommandLineOption keepOption(u"keep-index"_s,
        u"Search the existing indexes instead of indexing from scratch, and leave them for the "
        "next run; without it the indexes are removed at the end."_s);
    const QCommandLineOption eachOption(u"each"_s,
        u"Print each timed search with its MATCH text, its time and the bare MATCH's time."_s);
    const QCommandLineOption reindexOption(u"reindex"_s,
        u"Then index every document again over the full index, as the library file's pass "
        "does for documents the index holds (edits or tags of many documents, a sync), and time "
        "it."_s);
    const QCommandLineOption passesOption(u"passes"_s,
        u"Then make N passes, one after the other, of 300 documents the index holds, taken from "
        "the store as a pass of fewer than 500 changes is (a sync's changes, tags given to a "
        "selection), and time them with the full-text segments they leave."_s,
        u"N"_s, u"0"_s);
    const QCommandLineOption slicedOption(u"by-itself"_s,
        u"With --passes, leave each pass to the engine, as it starts one itself after the "
        "store's changes: it hands the documents over in slices of the window's thread."_s);
    parser.addOption(roundsOption);
    parser.addOption(keepOption);
    parser.addOption(eachOption);
    parser.addOption(reindexOption);
    parser.addOption(passesOption);
    parser.addOption(slicedOption);
    parser.process(app);
    QString dataDirectory;
    QString key;
    if (!BenchUtils::libraryFileArgument(parser, u"benchSearch"_s, &dataDirectory, &key))
        return 2;
    const int rounds = std::max(1, parser.value(roundsOption).toInt());

    BenchUtils::registerLibraryTypes();
    auto store = BenchUtils::openLibrary(dataDirectory, key);
    if (!store)
        return 1;

    const QString indexFolder = ProfileDataDir(store.get()).dirPath();
    const bool hadIndexes = !QDir(indexFolder).isEmpty(QDir::NoDotAndDotDot | QDir::AllEntries);
    // Runs last, after the engines and the direct connection are gone.
    const auto removeIndexes = qScopeGuard([&] {
        if (!parser.isSet(keepOption) && QDir(indexFolder).removeRecursively())
            QDir().rmpath(QFileInfo(indexFolder).path()); // the folders left empty
    });
    SqliteSearchEngine engine;
    engine.setCacheDirectory(ProfileDataDir(store.get()).filePath(u"bench-cache"_s));
    engine.setDataStore(store.get());
    BenchUtils::printLine(u"indexes in %1"_s.arg(ProfileDataDir(store.get()).dirPath()));

    if (!parser.isSet(keepOption) || !hadIndexes) {
        QElapsedTimer timer;
        timer.start();
        if (!BenchUtils::indexFromScratch(engine))
            BenchUtils::printLine(u"could not delete the old indexes"_s);
        BenchUtils::printLine(u"indexing %1 documents from scratch: %2 s (goal 60 s)"_s
                                  .arg(engine.documentIndex()->count())
                                  .arg(double(timer.elapsed()) / 1000.0, 0, 'f', 1));
    }

    const auto waitUntilIndexed = [](SqliteSearchEngine &indexing) {
        QEventLoop loop;
        QTimer poll;
        poll.setInterval(5);
        QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
            if (!indexing.isIndexing())
                loop.quit();
        });
        poll.start();
        loop.exec();
    };
    const auto segments = [&engine] {
        SqliteDatabase database;
        if (!database.open(engine.documentIndex()->filePath(), SqliteDatabase::ReadOnly))
            return -1;
        SqliteQuery query(&database);
        if (!query.exec(u"SELECT COUNT(*) FROM DocumentFullText_segdir"_s) || !query.next())
            return -1;
        return query.value(0).toInt();
    };

    if (const int passes = parser.value(passesOption).toInt(); passes > 0) {
        const int perPass = 300;
        const QStringList ids = store->documentsModifiedSince(QDateTime::fromSecsSinceEpoch(0), {});
        const int before = segments();
        QElapsedTimer timer;
        timer.start();
        const bool byItself = parser.isSet(slicedOption);
        int queued = 0;
        int run = 0;
        for (; run < passes && queued < ids.size(); ++run) {
            const QStringList batch = ids.mid(queued, perPass);
            queued += int(batch.size());
            engine.indexingQueue()->queueDocumentIds(batch);
            if (!byItself)
                engine.updateIndex();
            waitUntilIndexed(engine);
        }
        BenchUtils::printLine(u"%1 passes%2 of up to %3 documents the index held (%4 in all): "
                              "%5 s; full-text segments %6 before, %7 after"_s.arg(run)
                                  .arg(byItself ? u" the engine started itself"_s : QString())
                                  .arg(perPass)
                                  .arg(queued)
                                  .arg(double(timer.elapsed()) / 1000.0, 0, 'f', 2)
                                  .arg(before)
                                  .arg(segments()));
    }

    if (parser.isSet(reindexOption)) {
        // An index whose token says nothing was read: the next engine's first pass reads every
        // document of the library file and writes each over its row. The pass ends with the
        // merge that follows every large pass.
        const int held = engine.documentIndex()->count();
        engine.documentIndex()->setLastIndexToken("0");
        SqliteSearchEngine again;
        again.setCacheDirectory(ProfileDataDir(store.get()).filePath(u"bench-cache"_s));
        again.setDataStore(store.get());
        QElapsedTimer timer;
        timer.start();
        again.updateIndex();
        waitUntilIndexed(again);
        BenchUtils::printLine(u"indexing again %1 documents the index held (%2): %3 s"_s
                                  .arg(again.documentIndex()->count())
                                  .arg(held)
                                  .arg(double(timer.elapsed()) / 1000.0, 0, 'f', 1));
        again.cancel();
        again.waitForFinished();
    }

    QStringList titleWords;
    QStringList names;
    pickTerms(store.get(), rounds, &titleWords, &names);
    if (titleWords.isEmpty()) {
        BenchUtils::printLine(u"the library has no documents to search for"_s);
        return 1;
    }

    {
        // The first search after attaching, as the library window meets it: the search starts
        // the engine's first pass over the library (documents changed since the last pass, the
        // check of the attached files), then runs, with the search box's flags.
        const auto firstSearch = [&](bool passAlone) {
            SqliteSearchEngine fresh;
            fresh.setCacheDirectory(ProfileDataDir(store.get()).filePath(u"bench-cache"_s));
            fresh.setDataStore(store.get());
            QElapsedTimer timer;
            timer.start();
            double ms = 0;
            if (passAlone) {
                fresh.updateIndex();
                ms = double(timer.nsecsElapsed()) / 1e6;
            } else {
                DocumentSearchParser queryParser;
                fresh.setupQueryParser(&queryParser);
                int found = 0;
                ms = timeToFirstResults(&fresh, queryParser.parse(titleWords.first()),
                    SearchEngine::SearchDocuments | SearchEngine::SearchPages
                        | SearchEngine::SpellCheck,
                    &found);
            }
            fresh.cancel();
            fresh.waitForFinished();
            return ms;
        };
        const double firstMs = firstSearch(false);
        const double passMs = firstSearch(true);
        BenchUtils::printLine(u"first search after attaching (\"%1\", documents and pages): "
                              "%2 ms to the first results (goal 50 ms); of that, queueing the "
                              "first pass on the GUI thread: %3 ms"_s.arg(titleWords.first())
                                  .arg(firstMs, 0, 'f', 1)
                                  .arg(passMs, 0, 'f', 1));
    }

    SqliteDatabase direct;
    if (!direct.open(engine.documentIndex()->filePath(), SqliteDatabase::ReadOnly))
        return 1;

    const struct
    {
        QString name;
        std::function<QString(int)> text;
    } kinds[] = {
        { u"one word"_s, [&](int i) { return titleWords.at(i % titleWords.size()); } },
        { u"two fields"_s,
            [&](int i) {
                return u"title:%1 author:%2"_s.arg(
                    titleWords.at(i % titleWords.size()), names.at(i % names.size()));
            } },
    };
    BenchUtils::printLine(u"%1 searches of each kind, documents only (flags 0x01), to the first "
                          "results; goal 20 ms median, 100 ms p99"_s.arg(rounds));
    BenchUtils::printLine(u"%1 %2 %3 %4 %5 %6"_s.arg(u"query"_s, -12)
                              .arg(u"engine median"_s, 14)
                              .arg(u"engine p99"_s, 11)
                              .arg(u"sqlite median"_s, 14)
                              .arg(u"sqlite p99"_s, 11)
                              .arg(u"found (avg)"_s, 12));
    for (const auto &kind : kinds) {
        Timings engineTimes;
        Timings directTimes;
        qint64 foundTotal = 0;
        QString slowest;
        double slowestMs = -1;
        for (int i = 0; i < rounds; ++i) {
            DocumentSearchParser queryParser;
            engine.setupQueryParser(&queryParser);
            const QList<SearchParameters> query = queryParser.parse(kind.text(i));
            int found = 0;
            engineTimes.milliseconds.append(
                timeToFirstResults(&engine, query, SearchEngine::SearchDocuments, &found));
            foundTotal += found;
            const QString match = SqliteSearchIndex::ftsSearchQuery(
                DocumentSearchUtils::toSqliteSearchQuery(query));
            directTimes.milliseconds.append(timeDirectMatch(&direct, match));
            if (engineTimes.milliseconds.last() > slowestMs) {
                slowestMs = engineTimes.milliseconds.last();
                slowest = kind.text(i);
            }
            if (parser.isSet(eachOption))
                BenchUtils::printLine(u"  %1 [%4]: %2 ms, sqlite %3 ms"_s.arg(kind.text(i))
                                          .arg(engineTimes.milliseconds.last(), 0, 'f', 1)
                                          .arg(directTimes.milliseconds.last(), 0, 'f', 1)
                                          .arg(match));
        }
        BenchUtils::printLine(u"%1 %2 %3 %4 %5 %6"_s.arg(kind.name, -12)
                                  .arg(engineTimes.percentile(0.5), 11, 'f', 2)
                                  .arg(engineTimes.percentile(0.99), 11, 'f', 2)
                                  .arg(directTimes.percentile(0.5), 14, 'f', 2)
                                  .arg(directTimes.percentile(0.99), 11, 'f', 2)
                                  .arg(double(foundTotal) / rounds, 12, 'f', 1));
        BenchUtils::printLine(
            u"  slowest: \"%1\", %2 ms"_s.arg(slowest).arg(slowestMs, 0, 'f', 1));
    }
    BenchUtils::printLine(u"the same MATCH from the shell, for example:"_s);
    BenchUtils::printLine(u"  sqlite3 %1 \".timer on\" \"SELECT count(*) FROM DocumentFullText "
                          "WHERE DocumentFullText MATCH '\\\"%2\\\"'\""_s.arg(
                              engine.documentIndex()->filePath(), titleWords.first()));
    return 0;
}
