// Times the citation editor's search as the user types: each keystroke of a family name typed
// into the editor, from the key to the suggestions shown for it, beside the same MATCH run
// directly on the documents index. Besides the whole list, it times the first screen of rows:
// from the key until the list's first rows are those of the whole result, in its order, and
// stay so. With --trash-back N it then leaves a common word's search in the editor, hidden as a
// finished citation leaves it, moves N documents to the Trash as the window does and times the
// undo that brings them back one by one.

#include "BenchUtils.h"

#include <wordProcessorIntegration/widgets/CitationEditor.h>

#include <data/models/DocumentsModel.h>
#include <data/models/SearchFilter.h>
#include <data/records/Document.h>
#include <data/search/DocumentSearchParser.h>
#include <data/search/DocumentSearchUtils.h>
#include <data/search/SqliteSearchEngine.h>
#include <data/store/LocalDataStore.h>
#include <data/store/MassDocumentUndoObserver.h>
#include <data/store/ProfileDataDir.h>
#include <shared/SqliteDatabase.h>
#include <shared/SqliteQuery.h>
#include <textExtraction/SqliteSearchIndex.h>

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileInfo>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTest>
#include <QTimer>
#include <QUndoStack>

#include <algorithm>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

// Takes the list by value, so sorting leaves the caller's order alone. The index is p times the
// size, cut to the last element: 200 values with p = 0.99 give index 198, and p = 1.0 gives 200,
// cut to 199, which is the maximum. Of four values the median is the one at index 2, the upper of
// the middle two. An empty list gives 0.
double percentile(QList<double> values, double p)
{
    if (values.isEmpty())
        return 0;
    std::sort(values.begin(), values.end());
    return values.at(std::min(int(values.size()) - 1, int(p * double(values.size()))));
}

// Family names of first authors, from documents spread over the library.
QStringList pickNames(LocalDataStore *store, int count)
{
    QStringList names;
    const QStringList ids = store->documentsModifiedSince(QDateTime::fromSecsSinceEpoch(0), {});
    // With 9,000 ids and 30 names the step is 300, so documents 0, 300, 600 and so on are looked
    // at. The inner max keeps a count of 0 from dividing by zero, and the outer one keeps the step
    // at 1 or more when there are fewer ids than names wanted, as a step of 0 would never end the
    // loop.
    const int step = std::max(1, int(ids.size()) / std::max(1, count));
    for (int i = 0; i < ids.size() && names.size() < count; i += step) {
        const Document::Pointer document = store->documentFromUuid(ids.at(i));
        const QList<QStringList> authors = document ? document->authors() : QList<QStringList>();
        // A document that is null, has no authors or has an empty first author is skipped and not
        // replaced by its neighbour, so the list can end up shorter than count.
        if (authors.isEmpty() || authors.first().isEmpty())
            continue;
        const QString name = authors.first().last().toLower();
        // Names under three letters or with a space are dropped. A name that turns up twice is
        // kept twice.
        if (name.size() >= 3 && !name.contains(u' '))
            names.append(name);
    }
    return names;
}

// The longest time the event loop stood still in the waits since the last reset, and the
// processor time the GUI thread used in that turn: on a loaded machine a turn's wall time holds
// waits for a processor.
struct Stillness
{
    double longestMs = 0;
    // Belongs to the same turn as longestMs, so the pair tells a turn that worked from one that
    // waited.
    double longestCpuMs = 0;
    // The maximum over the turns on its own, which may come from another turn than longestMs.
    // After one turn of 80 ms with 5 ms of processor time and one of 30 ms with 30 ms, the three
    // fields hold 80, 5 and 30.
    double mostCpuMs = 0;
};
// Shared between waitFor, which only ever raises the values, and main, which must reset it before
// each key so that earlier waits do not count.
Stillness stillness;

// Waits, running the event loop, until the condition holds; false after the time-out.
bool waitFor(const std::function<bool()> &condition, int timeoutMs)
{
    QElapsedTimer timer;
    timer.start();
    // A turn is measured from the end of one processEvents call to the end of the next, so the
    // time spent in condition() counts as part of it.
    double lastTurn = 0;
    double lastCpu = BenchUtils::threadCpuMs();
    while (!condition()) {
        if (timer.elapsed() > timeoutMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        const double now = double(timer.nsecsElapsed()) / 1e6;
        const double cpu = BenchUtils::threadCpuMs();
        // The wall time and its processor time are replaced together, so that they stay a pair
        // from one turn.
        if (now - lastTurn > stillness.longestMs) {
            stillness.longestMs = now - lastTurn;
            stillness.longestCpuMs = cpu - lastCpu;
        }
        stillness.mostCpuMs = std::max(stillness.mostCpuMs, cpu - lastCpu);
        lastTurn = now;
        lastCpu = cpu;
    }
    return true;
}

// The time covers preparing, binding, running and fetching up to 30 rows. The fetching has to be
// inside, since SQLite finds matches as the rows are stepped through. The database must already be
// open.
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

} // namespace

// Brings the index up to date, types the names, prints the figures and, if asked, runs the undo
// measurement. Returns 2 for wrong arguments, 1 when the library, its names or the editor's parts
// are missing or the last search does not finish, and 0 otherwise.
int main(int argc, char *argv[])
{
    BenchUtils::keepHomeInRunFolder();
    // On a machine without a display Qt draws off screen. This must be set before the QApplication
    // is made, which picks its platform then, and a platform chosen by the user is left as it is.
    if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    BenchUtils::keepLogInRunFolder();
    QStandardPaths::setTestModeEnabled(true);

    QCommandLineParser parser;
    parser.setApplicationDescription(u"Times the citation editor's search as the user types."_s);
    parser.addHelpOption();
    parser.addPositionalArgument(u"file"_s, u"The library file (….sqlite)."_s);
    const QCommandLineOption namesOption(
        u"names"_s, u"Family names typed (default 30)."_s, u"N"_s, u"30"_s);
    const QCommandLineOption fromOption(u"from"_s,
        u"Letters of each name put in at once before the timed keys (default 0)."_s, u"N"_s,
        u"0"_s);
    const QCommandLineOption noAheadOption(
        u"no-ahead"_s, u"Finds no rows ahead of the search engine, for comparison."_s);
    parser.addOption(namesOption);
    parser.addOption(fromOption);
    const QCommandLineOption trashBackOption(u"trash-back"_s,
        u"Documents moved to the Trash and brought back by an undo under a search left in the "
        "editor (default 0, none)."_s,
        u"N"_s, u"0"_s);
    parser.addOption(noAheadOption);
    parser.addOption(trashBackOption);
    parser.process(app);
    QString dataDirectory;
    QString key;
    if (!BenchUtils::libraryFileArgument(parser, u"benchCitationEditor"_s, &dataDirectory, &key))
        return 2;

    BenchUtils::registerLibraryTypes();
    // Declared before the model, the engine and the editor, which all receive a plain pointer to
    // it, so that it is destroyed after them.
    auto store = BenchUtils::openLibrary(dataDirectory, key);
    if (!store)
        return 1;
    DocumentsModel model(store.get(), nullptr);

    // The index this run builds (hundreds of megabytes for a large library) goes with it; runs
    // last, after the engine and the direct connection are gone.
    const QString indexFolder = ProfileDataDir(store.get()).dirPath();
    // Being a scope guard, it also runs on the early returns below. It holds the path by
    // reference, so indexFolder must stay declared before it.
    const auto removeIndexes = qScopeGuard([&indexFolder] {
        if (QDir(indexFolder).removeRecursively())
            QDir().rmpath(QFileInfo(indexFolder).path()); // the folders left empty
    });
    SqliteSearchEngine engine;
    // Set before the data store is handed over and the index is updated, so that the engine writes
    // to this run's own folder from the start.
    engine.setCacheDirectory(ProfileDataDir(store.get()).filePath(u"bench-cache"_s));
    engine.setDataStore(store.get());
    QElapsedTimer indexing;
    indexing.start();
    engine.updateIndex();
    // Typing begins only once indexing is over, or the keystrokes would be timed against its load.
    waitFor([&] { return !engine.isIndexing(); }, 600000);
    BenchUtils::printLine(
        u"index of %1 documents brought up to date in %2 s"_s.arg(engine.documentIndex()->count())
            .arg(double(indexing.elapsed()) / 1000.0, 0, 'f', 1));

    // A value that is not a number converts to 0 and is raised to 1, so at least one name is asked
    // for.
    const QStringList names
        = pickNames(store.get(), std::max(1, parser.value(namesOption).toInt()));
    if (names.isEmpty()) {
        BenchUtils::printLine(u"the library has no authors to type"_s);
        return 1;
    }

    CitationEditor editor(&model, &engine, store.get(), Account());
    auto *edit = editor.findChild<DocumentListEdit *>(u"referencesEdit"_s);
    auto *filter = editor.findChild<SearchFilter *>();
    SqliteDatabase direct;
    // The index is opened only if both parts of the editor were found. The connection is read-only
    // and separate from the engine, so the direct MATCH leaves the index as it is.
    if (!edit || !filter
        || !direct.open(engine.documentIndex()->filePath(), SqliteDatabase::ReadOnly))
        return 1;
    if (parser.isSet(noAheadOption))
        filter->setRowsFoundAhead(0);
    // The keys of the list's first rows, as many as the list shows at once.
    constexpr int ScreenRows = 8;
    // With only three rows found it returns three keys. A row without a document gives an empty
    // string and so keeps its place, which means that comparing two of these lists compares
    // length, content and order.
    const auto firstScreen = [&] {
        QStringList keys;
        for (int row = 0; row < std::min(ScreenRows, filter->rowCount()); ++row) {
            const Document::Pointer document = DocumentsModel::document(filter->index(row, 0));
            keys.append(document ? document->fieldValue<QString>(Document::UuidField) : QString());
        }
        return keys;
    };

    // The first three lists grow together, one value per answered key. Keys that timed out are
    // counted in lost and enter none of the lists.
    QList<double> keystrokes;
    QList<double> firstRows;
    QList<double> firstScreens;
    QList<double> oneLetter;
    QList<double> oneLetterWhole;
    QList<double> wholeNames;
    QList<double> directTimes;
    int lost = 0;
    Stillness stillest;
    QString stillestKey;
    for (const QString &name : names) {
        // Each name starts from an empty citation, matched by the cancelEditor call at the end of
        // the round, so no letters are carried over from the name before.
        editor.launchEditor(CitationCluster::emptyCluster(Account()), QString(), 0);
        QStringList perKey;
        // Cut so that at least one key is left to time: for "smith" a value of 9 becomes 4, "smit"
        // is put in at once and only the "h" is typed. Negative values become 0.
        const int from = std::clamp(parser.value(fromOption).toInt(), 0, int(name.size()) - 1);
        if (from > 0) {
            edit->insert(name.left(from));
            // The search for the letters put in at once must finish first, or the first timed key
            // would pay for it as well.
            waitFor(
                [&] {
                    return filter->searchText() == name.left(from) && !filter->searchInProgress();
                },
                600000);
        }
        for (int length = from + 1; length <= name.size(); ++length) {
            stillness = Stillness();
            QElapsedTimer timer;
            timer.start();
            // QTest::keyClick handles the key before it returns, outside waitFor. Its wall and
            // processor time are therefore taken here and seed stillness as the first turn.
            const double cpuBeforeKey = BenchUtils::threadCpuMs();
            QTest::keyClick(edit, name.at(length - 1).toLatin1());
            // The key's own handling is a turn of the event loop too.
            stillness.longestMs = double(timer.nsecsElapsed()) / 1e6;
            stillness.longestCpuMs = BenchUtils::threadCpuMs() - cpuBeforeKey;
            stillness.mostCpuMs = stillness.longestCpuMs;
            const QString typed = name.left(length);
            // The first rows show when the search's first batch of matches arrives.
            double firstMs = -1;
            // When the first screen last changed, and to what.
            double screenMs = -1;
            QStringList screen;
            const bool shown = waitFor(
                [&] {
                    // Until the filter has taken over the new text, its rows and its idle state
                    // belong to the key before and would pass for an answer.
                    if (filter->searchText() != typed)
                        return false;
                    // Set once, by the first match or by the end of the search, so that a search
                    // without matches gets a time too.
                    if (firstMs < 0 && (filter->result().count() > 0 || !filter->searchInProgress()))
                        firstMs = double(timer.nsecsElapsed()) / 1e6;
                    const QStringList keys = firstScreen();
                    // Records the last change, not the first: if rows appear at 20 ms, change
                    // order at 45 ms and the search ends at 90 ms, screenMs is 45 and ms is 90.
                    if (screenMs < 0 || keys != screen) {
                        screen = keys;
                        screenMs = double(timer.nsecsElapsed()) / 1e6;
                    }
                    return !filter->searchInProgress();
                },
                10000);
            const double ms = double(timer.nsecsElapsed()) / 1e6;
            // Keeps the worst key over all names, with its processor time and the text typed so
            // far, for the summary. Keys that time out count here too, since the check for them
            // comes later.
            if (stillness.longestMs > stillest.longestMs) {
                stillest.longestMs = stillness.longestMs;
                stillest.longestCpuMs = stillness.longestCpuMs;
                stillestKey = typed;
            }
            stillest.mostCpuMs = std::max(stillest.mostCpuMs, stillness.mostCpuMs);
            QCoreApplication::processEvents();
            // One more round of events has run since the search ended. If the first rows changed
            // in it, they were not final earlier, and the key is given the time of the whole list.
            if (firstScreen() != screen)
                screenMs = ms;
            if (!shown) {
                ++lost;
                continue;
            }
            keystrokes.append(ms);
            firstRows.append(firstMs);
            firstScreens.append(screenMs);
            // Never true when letters were put in beforehand, as length then starts at 2 or more.
            // The lists stay empty and the summary leaves out its line on one letter.
            if (length == 1) {
                oneLetter.append(screenMs);
                oneLetterWhole.append(ms);
            }
            perKey.append(u"%1 %2 ms, first rows %3 ms, first screen %4 ms (%5 rows)"_s.arg(typed)
                              .arg(ms, 0, 'f', 1)
                              .arg(firstMs, 0, 'f', 1)
                              .arg(screenMs, 0, 'f', 1)
                              .arg(filter->rowCount()));
            if (length == name.size())
                wholeNames.append(ms);
        }
        DocumentSearchParser queryParser;
        engine.setupQueryParser(&queryParser);
        // The name passes through a parser set up by the engine, so that the direct query follows
        // the same search rules. The conversion happens while the arguments are evaluated, before
        // the timer inside the function starts.
        directTimes.append(timeDirectMatch(&direct,
            SqliteSearchIndex::ftsSearchQuery(
                DocumentSearchUtils::toSqliteSearchQuery(queryParser.parse(name)))));
        // Must come before the next launchEditor, so that each name is typed into a freshly opened
        // editor.
        editor.cancelEditor();
        BenchUtils::printLine(perKey.join(u", "_s));
    }

    BenchUtils::printLine(
        u"%1 names typed, %2 keystrokes; key to suggestions (goal 100 ms):"_s.arg(names.size())
            .arg(keystrokes.size()));
    BenchUtils::printLine(
        u"  every keystroke: median %1 ms, p99 %2 ms"_s.arg(percentile(keystrokes, 0.5), 0, 'f', 1)
            .arg(percentile(keystrokes, 0.99), 0, 'f', 1));
    BenchUtils::printLine(u"  every keystroke, first rows shown: median %1 ms, p99 %2 ms"_s
                              .arg(percentile(firstRows, 0.5), 0, 'f', 1)
                              .arg(percentile(firstRows, 0.99), 0, 'f', 1));
    BenchUtils::printLine(u"  every keystroke, first screen in its final order: median %1 ms, "
                          "p99 %2 ms"_s.arg(percentile(firstScreens, 0.5), 0, 'f', 1)
                              .arg(percentile(firstScreens, 0.99), 0, 'f', 1));
    if (!oneLetter.isEmpty()) {
        BenchUtils::printLine(u"  one letter: first screen median %1 ms, max %2 ms; whole list "
                              "median %3 ms, max %4 ms"_s.arg(percentile(oneLetter, 0.5), 0, 'f', 1)
                                  .arg(percentile(oneLetter, 1.0), 0, 'f', 1)
                                  .arg(percentile(oneLetterWhole, 0.5), 0, 'f', 1)
                                  .arg(percentile(oneLetterWhole, 1.0), 0, 'f', 1));
    }
    BenchUtils::printLine(u"  event loop still for %1 ms at most while suggestions came in "
                          "(goal 100 ms; after \"%2\", %3 ms processor time), one turn's "
                          "processor time %4 ms at most"_s.arg(stillest.longestMs, 0, 'f', 0)
                              .arg(stillestKey)
                              .arg(stillest.longestCpuMs, 0, 'f', 0)
                              .arg(stillest.mostCpuMs, 0, 'f', 0));
    BenchUtils::printLine(u"  last keystroke of a name: median %1 ms, p99 %2 ms"_s
                              .arg(percentile(wholeNames, 0.5), 0, 'f', 1)
                              .arg(percentile(wholeNames, 0.99), 0, 'f', 1));
    BenchUtils::printLine(
        u"  the same MATCH of the whole name on the index: median %1 ms, p99 %2 ms"_s
            .arg(percentile(directTimes, 0.5), 0, 'f', 2)
            .arg(percentile(directTimes, 0.99), 0, 'f', 2));
    if (lost > 0)
        BenchUtils::printLine(u"  %1 keystrokes got no suggestions within 10 s"_s.arg(lost));

    // Without the option, or with a value that is not a positive number, the run ends here.
    const int trashBack = parser.value(trashBackOption).toInt();
    if (trashBack <= 0)
        return 0;
    // A word most documents hold, as a search typed before the citation was chosen.
    const QString word = u"the"_s;
    editor.launchEditor(CitationCluster::emptyCluster(Account()), QString(), 0);
    edit->insert(word);
    if (!waitFor(
            [&] { return filter->searchText() == word && !filter->searchInProgress(); }, 600000))
        return 1;
    // Read before the editor is cancelled, so that it is the row count of the finished search.
    const int found = filter->rowCount();
    // Only cancelled, not destroyed: the editor and its filter live on while the documents are
    // moved and brought back, and that is the situation to be timed.
    editor.cancelEditor();
    QList<Document::Pointer> documents;
    // Taking each seventh row spreads the choice over the model: 100 documents come from rows 0 to
    // 693 if none is skipped. A small library yields fewer, so the summary prints the number
    // really taken.
    for (int row = 0; row < model.rowCount() && documents.size() < trashBack; row += 7) {
        const Document::Pointer document = DocumentsModel::document(model.index(row, 0));
        // Documents already in the Trash are left out, since an undo would put them back there and
        // they would not count as brought back.
        if (document && !document->fieldValue<bool>(Document::DeletionPendingField))
            documents.append(document);
    }
    QUndoStack stack;
    {
        // Must exist before the fields change and be asked for its command after them. Its scope
        // ends before the undo, so it does not watch that as well.
        MassDocumentUndoObserver observer(documents);
        for (const Document::Pointer &document : std::as_const(documents))
            document->setFieldValue(Document::DeletionPendingField, true);
        // QUndoStack::push runs the command's redo at once, so this happens here, before the timer
        // starts.
        stack.push(observer.createUndoCommand()); // the stack owns it
    }
    // Half a second of events lets the work that the move queued finish, so that it is not charged
    // to the undo.
    waitFor([] { return false; }, 500);
    QElapsedTimer timer;
    timer.start();
    const double cpuBefore = BenchUtils::threadCpuMs();
    // No events are processed between the start of the timer and the reading after this call, so
    // the figure is the time the undo itself holds up the event loop.
    stack.undo();
    const double undoMs = double(timer.nsecsElapsed()) / 1e6;
    const double undoCpuMs = BenchUtils::threadCpuMs() - cpuBefore;
    int back = 0;
    // Counts the documents whose flag is off again, which equals the number moved if the undo
    // brought back all of them.
    for (const Document::Pointer &document : std::as_const(documents))
        back += document->fieldValue<bool>(Document::DeletionPendingField) ? 0 : 1;
    BenchUtils::printLine(u"undo bringing %1 documents back from the Trash under the editor's "
                          "search for \"%2\" (%3 rows): %4 ms in one turn (goal 100 ms), "
                          "%5 ms processor time; %6 back"_s.arg(documents.size())
                              .arg(word)
                              .arg(found)
                              .arg(undoMs, 0, 'f', 0)
                              .arg(undoCpuMs, 0, 'f', 0)
                              .arg(back));
    // The locals go in reverse order: the undo stack, the direct connection, the editor and the
    // engine, then the guard that deletes the index folder, and last the model and the store.
    // Moving a declaration can break this order.
    return 0;
}
