// Indexes a library from scratch with the SQLite search engine and times searches through it:
// the first search of an engine just attached to the indexes, then a one-word query and a
// two-field query, each to its first results, beside the same MATCH run directly on the
// documents index. With --reindex, every document is then indexed again over the full index;
// with --passes N, N passes of a few hundred documents the index holds are made as the store's
// changes are, one pass after the other (with --by-itself, as passes the engine starts itself).
// With --values N, the authors and publications of N documents are each asked for as the
// sidebar's value list asks, and the documents the index finds are compared with those the
// documents' own values give (ValueQueryCheck), instead of the timed searches.

#include "BenchUtils.h"

#include <data/records/Document.h>
#include <data/search/DocumentSearchParser.h>
#include <data/search/DocumentSearchUtils.h>
#include <data/search/IndexingQueue.h>
#include <data/search/SearchJob.h>
#include <data/search/SqliteSearchEngine.h>
#include <data/search/ValueQueryCheck.h>
#include <data/sidebar/LibraryGroup.h>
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

// The times of one kind of measurement, in milliseconds, with percentiles taken from the measured
// values without interpolation.
struct Timings
{
    // Kept in the order of measuring: main reads the last one right after adding it, which is why
    // percentile() sorts a copy.
    QList<double> milliseconds;
    double percentile(double p) const
    {
        if (milliseconds.isEmpty())
            return 0;
        QList<double> sorted = milliseconds;
        std::sort(sorted.begin(), sorted.end());
        // The index is cut to a whole number and held below the size. For 200 times, p = 0.5 gives
        // index 100, p = 0.99 gives 198, the second largest, and p = 1.0 would give 200 and is
        // held at 199, the largest.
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
    // The caller of asyncSearch owns the job here. Creating it falls within the measured time, as
    // the timer already runs.
    std::unique_ptr<SearchJob> job(
        engine->asyncSearch(query, SearchEngine::SearchFlags::fromInt(flags)));
    if (!job)
        return -1;
    // A negative value means that nothing has been published yet. The signal can come more than
    // once, and just its first arrival sets the time.
    double first = -1;
    QEventLoop loop;
    // With the loop as context, the lambda runs in this thread. A signal sent from another thread
    // is queued to it, so the time includes the delivery, as a window showing the results would
    // meet it.
    QObject::connect(job.get(), &SearchJob::resultReady, &loop, [&] {
        if (first < 0)
            first = double(timer.nsecsElapsed()) / 1e6;
    });
    // Both connections are made before the start, so that a quick job can't finish unnoticed and
    // leave the loop running for good.
    QObject::connect(job.get(), &WorkerJob::finished, &loop, &QEventLoop::quit);
    job->start();
    loop.exec();
    // No result was published: the time to the end of the search stands in for it.
    if (first < 0)
        first = double(timer.nsecsElapsed()) / 1e6;
    *found = job->result().count();
    // Waits for what the engine still has to do, so that it doesn't run into the next measurement.
    // The time was taken before and doesn't include this wait.
    engine->waitForFinished();
    return first;
}

// The same MATCH on a connection of its own, reading the first 30 rows.
double timeDirectMatch(SqliteDatabase *database, const QString &match)
{
    // The timer starts before the statement is prepared, so compiling the SQL counts, as does
    // reading the rows.
    QElapsedTimer timer;
    timer.start();
    SqliteQuery query(database);
    query.prepare(u"SELECT docid FROM DocumentFullText WHERE DocumentFullText MATCH ? LIMIT 30"_s);
    query.bindValue(0, match);
    query.exec();
    int rows = 0;
    // The row count is checked first, so no further step is made after row 30. Reading the rows is
    // needed for the measurement, since SQLite finds them step by step as they are asked for.
    while (rows < 30 && query.next())
        ++rows;
    return double(timer.nsecsElapsed()) / 1e6;
}

// Words of the library to search for: a title word and an author's family name per document,
// taken from documents spread over the library.
void pickTerms(LocalDataStore *store, int count, QStringList *titleWords, QStringList *names)
{
    // Asking for everything modified since 1970 gives the ids of the library as a whole.
    const QStringList ids = store->documentsModifiedSince(QDateTime::fromSecsSinceEpoch(0), {});
    // Spreads the picks over the library: 10,000 documents and 200 picks give a step of 50. With
    // fewer documents than picks the step is 1, never 0, which would keep the loop at the same
    // document.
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
        // The middle word of the title: of five words the third, at index 2. Short leftovers of
        // fewer than three characters are passed over, and the document with them.
        QString word = words.at(words.size() / 2);
        word.remove(QRegularExpression(u"[^\\w]"_s));
        if (word.size() < 3)
            continue;
        // Both lists grow together, so the same index gives a title word and an author's name of
        // the same document. The two-field query relies on this to ask for a pair that does occur
        // together.
        titleWords->append(word.toLower());
        names->append(authors.first().last().toLower());
    }
}

// Documents of the names and publications a generated library lacks: accents (composed and
// not), particles, initials only, corporate names, other scripts, punctuation. Each holds one
// of them besides names of the library, so that its phrases meet the library's own.
QList<Document::Pointer> unusualValueDocuments()
{
    // One row per document, one list per person, with the family name as the last part; a
    // corporate name is a single part. The first three rows hold the same name with composed
    // accents, with combining accents and without accents, so that a difference in how the index
    // and the documents' own values treat accents shows.
    const QList<QList<QStringList>> people {
        { { u"Jos\u00e9"_s, u"Garc\u00eda M\u00e1rquez"_s }, { u"John"_s, u"Smith"_s } },
        { { u"Jose\u0301"_s, u"Garci\u0301a Ma\u0301rquez"_s } },
        { { u"Jose"_s, u"Garcia Marquez"_s }, { u"Ann"_s, u"Lee"_s } },
        { { u"Ludwig"_s, u"van Beethoven"_s }, { u"Charles"_s, u"de la Vall\u00e9e Poussin"_s } },
        { { u"J."_s, u"R."_s, u"Tolkien"_s }, { u"A."_s, u"Smith"_s } },
        { { u"World Health Organization"_s }, { u"The LaTeX3 Project Team"_s } },
        { { u"Bj\u00f6rk"_s, u"Gu\u00f0mundsd\u00f3ttir"_s },
            { u"Zo\u00eb"_s, u"M\u00fcller-L\u00fcdenscheidt"_s } },
        { { u"\u039d\u03af\u03ba\u03bf\u03c2"_s,
            u"\u03a0\u03b1\u03c0\u03b1\u03b4\u03ac\u03ba\u03b7\u03c2"_s } },
        { { u"\u5c71\u7530"_s, u"\u592a\u90ce"_s } },
        { { u"Se\u00e1n"_s, u"O'Brien"_s }, { u"Anna"_s, u"Wei\u00df"_s },
            { u"Anna"_s, u"Weiss"_s } },
    };
    // Paired with the rows above by position, so there must be at least as many publications as
    // rows; there are ten of each now.
    const QStringList publications { u"Revue d\u2019\u00c9conomie Politique"_s,
        u"Proc. IEEE/ACM Int'l Conf. (ICSE '09)"_s, u"J. Phys. A: Math. Gen."_s,
        u"Zeitschrift f\u00fcr Naturforschung A"_s, u"C. R. Acad. Sci. Paris, S\u00e9r. I"_s,
        u"Journal of Optics"_s, u"\u7269\u7406\u5b66\u5831"_s, u"ACM SIGPLAN Notices 44(6)"_s,
        u"Bull. Amer. Math. Soc. (N.S.)"_s, u"Physical Review Letters"_s };
    QList<Document::Pointer> documents;
    for (qsizetype i = 0; i < people.size(); ++i) {
        const Document::Pointer document = Document::create();
        document->setFieldValue(Document::TitleField, u"Unusual values %1"_s.arg(i + 1));
        document->setAuthors(people.at(i));
        document->setFieldValue(Document::PublicationField, publications.at(i));
        documents.append(document);
    }
    return documents;
}

// The query of one value as the sidebar's value list makes it: a double quote becomes a blank.
QString valueTerm(Document::Field field, QString text)
{
    // The quote would end the quoted phrase too early. The text is taken by value, so the
    // document's own value stays unchanged.
    text.replace(u'"', u' ');
    // The authors field gives author:"Ann Lee" for Ann Lee; any other field passed in is asked for
    // as a publication.
    return (field == Document::AuthorsField ? u"author:\"%1\""_s : u"publication:\"%1\""_s)
        .arg(text);
}

// The values of the sample of documents, each asked of the index with the field filter's flags
// and answered from every document's own values; prints each disagreement and a summary.
// False when any value's rows differ.
bool compareValueQueries(SqliteSearchEngine *engine, LocalDataStore *store, int count,
    const QList<Document::Pointer> &added)
{
    // In the order of their keys: the same sample from run to run.
    QList<Document::Pointer> documents = store->libraryGroup()->documents();
    std::sort(documents.begin(), documents.end(),
        [](const Document::Pointer &a, const Document::Pointer &b) {
            return a->uuid() < b->uuid();
        });
    // The second condition of the loop holds the sample at count: with 1,000 documents and a count
    // of 300 the step is 3, which alone would give 334 documents, but i / step stops it after 300.
    const int step = std::max(1, int(documents.size()) / std::max(1, count));
    // Plain pointers: the lists documents and added keep the documents alive for as long as the
    // sample is used.
    QList<const Document *> sample;
    for (int i = 0; i < documents.size() && i / step < count; i += step)
        sample.append(documents.at(i).data());
    // Always asked for as well, on top of the count. One that the spread had already taken does no
    // harm, since equal terms are dropped below.
    for (const Document::Pointer &document : added)
        sample.append(document.data());
    QStringList terms;
    // The set finds values seen before, while the list keeps them in order of first appearance. An
    // author of many documents is asked for once, and the printed lines keep their order from run
    // to run.
    QSet<QString> seen;
    for (const Document *sampled : std::as_const(sample)) {
        const Document &document = *sampled;
        QStringList values;
        for (const QStringList &person : document.authors()) {
            // A name of blanks alone would make an empty phrase, which asks for nothing. The same
            // goes for the publication below.
            if (!person.join(u' ').trimmed().isEmpty())
                values.append(valueTerm(Document::AuthorsField, person.join(u' ')));
        }
        const QString publication = document.fieldValue<QString>(Document::PublicationField);
        if (!publication.trimmed().isEmpty())
            values.append(valueTerm(Document::PublicationField, publication));
        for (const QString &term : std::as_const(values)) {
            if (!seen.contains(term)) {
                seen.insert(term);
                terms.append(term);
            }
        }
    }
    DocumentSearchParser parser;
    // The engine sets up the parser before anything is parsed, as it also does before the parsing
    // in main.
    engine->setupQueryParser(&parser);
    int answered = 0;
    int deferred = 0;
    int differing = 0;
    qsizetype rows = 0;
    Timings checks;
    for (const QString &term : std::as_const(terms)) {
        const QList<SearchParameters> query = parser.parse(term);
        std::unique_ptr<SearchJob> job(
            engine->asyncSearch(query, SearchEngine::SearchFlags::fromInt(0x05)));
        // Without a job there is nothing to compare, so the whole comparison ends and counts as
        // failed.
        if (!job)
            return false;
        job->start();
        // Blocks until the job has ended, without an event loop: the time to the first result
        // doesn't matter here, just the complete rows.
        job->wait();
        const QStringList keys = job->result().sortedResults();
        engine->waitForFinished();
        // Compared as a set, since the order of the rows says nothing about whether the same
        // documents were found.
        const QSet<QString> indexed(keys.cbegin(), keys.cend());

        QElapsedTimer clock;
        clock.start();
        // Built from the same parsed query that the index was asked, so both sides answer the same
        // question. Its construction is part of the measured time.
        ValueQueryCheck check(query);
        // Such a value counts neither as answered nor as left to the index, so the counts in the
        // summary may add up to less than the number of values.
        if (!check.isValid()) {
            BenchUtils::printLine(u"not answered from the documents: %1"_s.arg(term));
            continue;
        }
        QSet<QString> held;
        bool unsure = false;
        for (const Document::Pointer &document : documents) {
            const ValueQueryCheck::Answer answer = check.check(*document);
            // One unsure document is enough to leave the whole value to the index, since the set
            // of documents found would then be incomplete. The rows found so far are dropped and
            // the remaining documents aren't checked.
            if (answer == ValueQueryCheck::Answer::Unsure) {
                unsure = true;
                break;
            }
            if (answer == ValueQueryCheck::Answer::Holds)
                held.insert(document->uuid());
        }
        // Also recorded for a value broken off as unsure, so the median covers these shorter
        // checks too.
        checks.milliseconds.append(double(clock.nsecsElapsed()) / 1e6);
        if (unsure) {
            ++deferred;
            BenchUtils::printLine(u"left to the index: %1 (%2 rows)"_s.arg(term).arg(keys.size()));
            continue;
        }
        ++answered;
        rows += indexed.size();
        // Equal sizes wouldn't do: two sets of five documents can still hold different ones. The
        // line printed gives the number in both, which shows whether one side has rows too many or
        // the two disagree both ways.
        if (held != indexed) {
            ++differing;
            BenchUtils::printLine(
                u"differs: %1: the index %2 rows, the documents %3, %4 in both"_s.arg(term)
                    .arg(indexed.size())
                    .arg(held.size())
                    .arg(QSet<QString>(held).intersect(indexed).size()));
        }
    }
    BenchUtils::printLine(u"%1 values of %2 documents (%3 documents in the library): %4 answered "
                          "from the documents' own values (%5 rows in all), %6 differing from "
                          "the index's rows, %7 left to the index; the check of every document "
                          "%8 ms median, %9 ms at most"_s.arg(terms.size())
                              .arg(sample.size())
                              .arg(documents.size())
                              .arg(answered)
                              .arg(rows)
                              .arg(differing)
                              .arg(deferred)
                              .arg(checks.percentile(0.5), 0, 'f', 1)
                              .arg(checks.percentile(1.0), 0, 'f', 1));
    // Values left to the index or not answerable from the documents don't make the comparison
    // fail.
    return differing == 0;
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
    const QCommandLineOption valuesOption(u"values"_s,
        u"Instead of the timed searches, ask for the authors and the publication of N documents "
        "as the sidebar's value list does, and compare the documents the index finds with those "
        "the documents' own values give."_s,
        u"N"_s, u"0"_s);
    const QCommandLineOption unusualOption(u"unusual-values"_s,
        u"With --values, first add documents of names and publications a generated library "
        "lacks (accents, particles, initials only, corporate names, punctuation) and ask for "
        "theirs too. Writes into the library: run it on a copy."_s);
    parser.addOption(slicedOption);
    parser.addOption(valuesOption);
    parser.addOption(unusualOption);
    parser.process(app);
    QString dataDirectory;
    QString key;
    if (!BenchUtils::libraryFileArgument(parser, u"benchSearch"_s, &dataDirectory, &key))
        return 2;
    // At least one round, also when the text is no number and toInt gives 0. The averages below
    // divide by this value.
    const int rounds = std::max(1, parser.value(roundsOption).toInt());

    BenchUtils::registerLibraryTypes();
    auto store = BenchUtils::openLibrary(dataDirectory, key);
    if (!store)
        return 1;

    const QString indexFolder = ProfileDataDir(store.get()).dirPath();
    // Looked up before an engine is attached, so that it tells about an earlier run and not about
    // files of this one.
    const bool hadIndexes = !QDir(indexFolder).isEmpty(QDir::NoDotAndDotDot | QDir::AllEntries);
    // Runs last, after the engines and the direct connection are gone.
    const auto removeIndexes = qScopeGuard([&] {
        if (!parser.isSet(keepOption) && QDir(indexFolder).removeRecursively())
            QDir().rmpath(QFileInfo(indexFolder).path()); // the folders left empty
    });
    SqliteSearchEngine engine;
    // The later engines get the same cache folder and the same store, so they attach to the
    // indexes that this one has built.
    engine.setCacheDirectory(ProfileDataDir(store.get()).filePath(u"bench-cache"_s));
    engine.setDataStore(store.get());
    BenchUtils::printLine(u"indexes in %1"_s.arg(ProfileDataDir(store.get()).dirPath()));

    // With --keep-index but no earlier indexes there is nothing to search yet, so they are built
    // here all the same.
    if (!parser.isSet(keepOption) || !hadIndexes) {
        QElapsedTimer timer;
        timer.start();
        if (!BenchUtils::indexFromScratch(engine))
            BenchUtils::printLine(u"could not delete the old indexes"_s);
        BenchUtils::printLine(u"indexing %1 documents from scratch: %2 s (goal 60 s)"_s
                                  .arg(engine.documentIndex()->count())
                                  .arg(double(timer.elapsed()) / 1000.0, 0, 'f', 1));
    }

    // Looks every 5 ms whether the engine is still at work, so times that end with this wait can
    // be a few milliseconds too long. The loop also delivers the events that the engine needs on
    // this thread, which a plain sleep would hold up.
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
    // Counts the rows of the table in which SQLite's full-text index lists its segments; more
    // segments mean more places to look in for a search. It opens a read-only connection for each
    // call, and gives -1 when the table can't be read.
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
        // Each pass takes the next documents, none twice. With 1,000 documents and 5 passes asked
        // for, the batches are 300, 300, 300 and 100, and the loop ends after four; the summary
        // therefore prints the passes made and not those asked for.
        for (; run < passes && queued < ids.size(); ++run) {
            const QStringList batch = ids.mid(queued, perPass);
            queued += int(batch.size());
            engine.indexingQueue()->queueDocumentIds(batch);
            // With --by-itself the queued ids alone have to set off the pass; otherwise it is
            // asked for here. Either way the next batch waits until this pass is done, so the
            // passes don't merge into one.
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
        // Started after the engine is attached, so just the pass itself is timed.
        timer.start();
        again.updateIndex();
        waitUntilIndexed(again);
        BenchUtils::printLine(u"indexing again %1 documents the index held (%2): %3 s"_s
                                  .arg(again.documentIndex()->count())
                                  .arg(held)
                                  .arg(double(timer.elapsed()) / 1000.0, 0, 'f', 1));
        // The engine is stopped and waited for before it goes out of scope, so none of its work
        // runs on into the searches below.
        again.cancel();
        again.waitForFinished();
    }

    if (const int values = parser.value(valuesOption).toInt(); values > 0) {
        QList<Document::Pointer> added;
        if (parser.isSet(unusualOption)) {
            added = unusualValueDocuments();
            store->libraryGroup()->addDocuments(added);
            // The new documents are committed and indexed before they are asked for; otherwise the
            // index would lack rows that the documents' own values give, and each would show as a
            // difference.
            store->commitAutoTransaction();
            engine.updateIndex();
            waitUntilIndexed(engine);
        }
        // Ends the run here: the exit code tells whether the two sides agreed, and the guard still
        // removes the indexes.
        return compareValueQueries(&engine, store.get(), values, added) ? 0 : 1;
    }

    QStringList titleWords;
    QStringList names;
    pickTerms(store.get(), rounds, &titleWords, &names);
    // The queries below take the first word and use the list's size as a divisor, so an empty list
    // must not get past this point.
    if (titleWords.isEmpty()) {
        BenchUtils::printLine(u"the library has no documents to search for"_s);
        return 1;
    }

    {
        // The first search after attaching, as the library window meets it: the search starts
        // the engine's first pass over the library (documents changed since the last pass, the
        // check of the attached files), then runs, with the search box's flags.
        const auto firstSearch = [&](bool passAlone) {
            // A new engine for each call, so that nothing an earlier search left in an engine
            // shortens the time. The timer starts once the store is set, so attaching isn't
            // counted.
            SqliteSearchEngine fresh;
            fresh.setCacheDirectory(ProfileDataDir(store.get()).filePath(u"bench-cache"_s));
            fresh.setDataStore(store.get());
            QElapsedTimer timer;
            timer.start();
            double ms = 0;
            if (passAlone) {
                fresh.updateIndex();
                // Read as soon as updateIndex() returns: this is the time the call holds up the
                // calling thread, not the time of the pass it sets off.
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
            // The pass may still be running, in both cases. It is cancelled and waited for while
            // the engine still exists, and the time returned was taken before.
            fresh.cancel();
            fresh.waitForFinished();
            return ms;
        };
        // Two separate engines, so the second time is a measurement of its own for the same step
        // and not a part cut out of the first.
        const double firstMs = firstSearch(false);
        const double passMs = firstSearch(true);
        BenchUtils::printLine(u"first search after attaching (\"%1\", documents and pages): "
                              "%2 ms to the first results (goal 50 ms); of that, queueing the "
                              "first pass on the GUI thread: %3 ms"_s.arg(titleWords.first())
                                  .arg(firstMs, 0, 'f', 1)
                                  .arg(passMs, 0, 'f', 1));
    }

    // One connection for all direct searches, opened before the rounds, so opening the file isn't
    // part of the times compared with the engine's.
    SqliteDatabase direct;
    if (!direct.open(engine.documentIndex()->filePath(), SqliteDatabase::ReadOnly))
        return 1;

    // Each kind makes its query text from the number of the round. The functions hold the word
    // lists by reference and wrap around when there are fewer words than rounds: with 150 words,
    // round 150 takes the first one again.
    const struct
    {
        QString name;
        std::function<QString(int)> text;
    } kinds[] = {
        { u"one word"_s, [&](int i) { return titleWords.at(i % titleWords.size()); } },
        { u"two fields"_s,
            [&](int i) {
                // Both fields use the same round number on lists of equal length, so the word and
                // the name come from one document. Giving both texts in a single call keeps a
                // percent sign in the first from being taken for a placeholder.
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
            // Parsed before the timer starts, so the times cover the search and not the reading of
            // the query text.
            const QList<SearchParameters> query = queryParser.parse(kind.text(i));
            int found = 0;
            engineTimes.milliseconds.append(
                timeToFirstResults(&engine, query, SearchEngine::SearchDocuments, &found));
            foundTotal += found;
            // Made from the same parsed query, so the direct search runs the match that belongs to
            // the engine's search of this round. It comes second, and may therefore find parts of
            // the index already in the file cache.
            const QString match = SqliteSearchIndex::ftsSearchQuery(
                DocumentSearchUtils::toSqliteSearchQuery(query));
            directTimes.milliseconds.append(timeDirectMatch(&direct, match));
            // The query text is kept with its time, so that the slowest one can be named below and
            // tried by hand.
            if (engineTimes.milliseconds.last() > slowestMs) {
                slowestMs = engineTimes.milliseconds.last();
                slowest = kind.text(i);
            }
            // Printed between the measurements, outside both timers. The match text is filled in
            // last, so nothing in it can be taken for a placeholder.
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
    // This counts all matches, while the timed direct search stops at 30 rows, so for a frequent
    // word the shell can take longer than the times above.
    BenchUtils::printLine(u"  sqlite3 %1 \".timer on\" \"SELECT count(*) FROM DocumentFullText "
                          "WHERE DocumentFullText MATCH '\\\"%2\\\"'\""_s.arg(
                              engine.documentIndex()->filePath(), titleWords.first()));
    return 0;
}
