// Times Copy As of 1,000 documents of a library as formatted citations (APA): from the menu's
// command until the clipboard holds the bibliography, beside node running the same citeproc-js
// on the same items, each of node's runs right after one of ours so that both meet the same
// load of the machine; the longest pause of the event loop during our runs is printed too.
#include "BenchUtils.h"
#include "NodeCiteproc.h"

#include <ui/dialogs/CopyDocumentAsMenu.h>

#include <citationFormat/CslEngine.h>
#include <citationFormat/CslStyles.h>
#include <citationFormat/DocumentToCiteprocJson.h>
#include <data/sidebar/LibraryGroup.h>
#include <data/store/LocalDataStore.h>
#include <shared/Locations.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCommandLineParser>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMimeData>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// Ends in a slash because file names are appended to it directly; the locales path below is handed
// over whole, so it has none.
const QString stylesDirectory = u"/usr/share/citation-style-language/styles/"_s;
const QString localesDirectory = u"/usr/share/citation-style-language/locales"_s;
// Also the smallest library the bench accepts, which keeps the step between the chosen documents
// at 1 or more.
constexpr int DocumentCount = 1000;
// Runs after the first on both sides: a script engine settles over its first few runs.
constexpr int Rounds = 7;

// Sorts its own copy, so the caller's list keeps the order of the rounds. The list must not be
// empty. Seven values give index 3, the middle one; an even count gives the upper of the two
// middle values.
double median(QList<double> values)
{
    std::sort(values.begin(), values.end());
    return values.at(values.size() / 2);
}

// One copy through the menu's command: ms until the clipboard holds it, -1 on failure; the
// longest stand-still of the event loop meanwhile in *longestPause, with the processor time the
// window's thread used in it in *pauseProcessor (the rest is waiting for a processor).
double timeCopy(
    CopyDocumentAsMenu &menu, qint64 *longestPause, double *pauseProcessor, QString *error)
{
    QEventLoop loop;
    QElapsedTimer timer;
    QElapsedTimer sinceTick;
    qint64 pause = 0;
    double processor = 0;
    double lastProcessor = BenchUtils::threadCpuMs();
    QTimer ticker;
    ticker.setInterval(1);
    QObject::connect(&ticker, &QTimer::timeout, &loop, [&] {
        const double now = BenchUtils::threadCpuMs();
        // Each tick closes one gap. With gaps of 1, 40 and 3 ms the pause ends as 40, and
        // processor holds what the thread used in that same gap: 12 ms there would mean 28 ms of
        // waiting.
        if (const qint64 still = sinceTick.restart(); still > pause) {
            pause = still;
            processor = now - lastProcessor;
        }
        // Renewed at every tick, not just at a new longest one, so that the next difference covers
        // a single gap.
        lastProcessor = now;
    });
    // Only the copied signal sets this. A failure and the time limit both leave it false, which
    // becomes the -1 returned.
    bool ok = false;
    const auto copied = QObject::connect(&menu, &CopyDocumentAsMenu::copied, &loop, [&] {
        ok = true;
        loop.quit();
    });
    const auto failed = QObject::connect(
        &menu, &CopyDocumentAsMenu::copyFailed, &loop, [&](const QString &message) {
            *error = message;
            loop.quit();
        });
    // Gives up after five minutes. The loop is the timer's receiver, so a timer left over from a
    // finished copy cannot end a later copy's loop.
    QTimer::singleShot(300000, &loop, &QEventLoop::quit);
    // The clocks start before the command, so work it does before returning counts in the time and
    // shows up as a pause at the first tick.
    timer.start();
    sinceTick.start();
    ticker.start();
    menu.copyAsFormattedCitation();
    loop.exec();
    const double elapsed = double(timer.nsecsElapsed()) / 1e6;
    ticker.stop();
    QObject::disconnect(copied);
    QObject::disconnect(failed);
    *longestPause = pause;
    *pauseProcessor = processor;
    return ok ? elapsed : -1;
}

// Gives the exit status: 1 when the library, the style or a copy fails, but 0 when only node is
// missing, since our own times are still valid then.
int run(const QString &dataDirectory, const QString &key)
{
    const std::unique_ptr<LocalDataStore> store = BenchUtils::openLibrary(dataDirectory, key);
    if (!store)
        return 1;
    const QList<Document::Pointer> all = store->libraryGroup()->documents();
    if (all.size() < DocumentCount) {
        BenchUtils::printLine(u"the library has fewer than %1 documents"_s.arg(DocumentCount));
        return 1;
    }
    // Spread over the library rather than its first rows.
    QList<Document::Pointer> documents;
    // Whole division: 2,500 documents give a step of 2 and the indexes 0, 2, up to 1998, so the
    // last index stays inside the list.
    const qsizetype step = all.size() / DocumentCount;
    for (int i = 0; i < DocumentCount; ++i)
        documents.append(all.at(i * step));

    // Declared before the styles object so that the folder, deleted by its destructor, outlasts
    // it.
    QTemporaryDir stylesFolder;
    QFile::copy(stylesDirectory + u"apa.csl"_s, stylesFolder.filePath(u"apa.csl"_s));
    CslStyles styles({ stylesFolder.path() });
    if (!styles.setSelectedStyleId(u"http://www.zotero.org/styles/apa"_s, false)) {
        BenchUtils::printLine(u"APA is not installed"_s);
        return 1;
    }
    QAction action(u"Copy As"_s);
    CopyDocumentAsMenu menu(&action, &styles, nullptr);
    menu.setDocuments(documents);

    const QString node = QStandardPaths::findExecutable(u"node"_s);
    const QString citeproc
        = Locations::findDirectory(u"citeproc-js"_s) + u"/citeproc_commonjs.js"_s;
    const QString script = BenchUtils::sourceFolder() + u"/bench/citeproc-bench.js"_s;
    const QVariantMap items = DocumentToCiteprocJson::convert(documents, true);
    NodeCiteproc nodeSide;
    // Node is started only if it was found; it gets the same style text and the same documents as
    // the menu.
    const bool withNode = !node.isEmpty()
        && nodeSide.start(node, { script, citeproc, localesDirectory },
            QJsonObject { { u"style"_s,
                              CslEngine::readStyleText(stylesDirectory + u"apa.csl"_s, nullptr) },
                { u"items"_s, QJsonObject::fromVariantMap(items) },
                { u"itemIds"_s, QJsonArray::fromStringList(items.keys()) } });

    QString error;
    qint64 pause = 0;
    double processor = 0;
    // The first copy builds the engine, so it is kept out of the rounds and printed apart.
    const double first = timeCopy(menu, &pause, &processor, &error);
    const QMimeData *data = QGuiApplication::clipboard()->mimeData();
    const qsizetype textLength = data ? data->text().size() : 0;
    const double nodeFirst = withNode ? nodeSide.run() : -1;
    QList<double> ours;
    QList<double> theirs;
    QList<double> ratios;
    // Saved now because every later copy overwrites pause.
    const qint64 firstPause = pause; // includes the hidden page's start
    qint64 longestPause = 0;
    double longestPauseProcessor = 0;
    for (int round = 0; round < Rounds; ++round) {
        ours.append(timeCopy(menu, &pause, &processor, &error));
        // Both figures are taken together, so the processor time printed belongs to the pause
        // printed.
        if (pause > longestPause) {
            longestPause = pause;
            longestPauseProcessor = processor;
        }
        if (!withNode)
            continue;
        theirs.append(nodeSide.run());
        // Divides within one round: 300 ms against 200 ms gives 1.5. A round in which either side
        // failed gives no ratio.
        if (ours.last() > 0 && theirs.last() > 0)
            ratios.append(ours.last() / theirs.last());
    }
    // A round that ran into the time limit leaves the message empty and shows only as -1, hence
    // both tests.
    if (!error.isEmpty() || ours.contains(-1)) {
        BenchUtils::printLine(u"the copy failed: %1"_s.arg(error));
        return 1;
    }
    // The arguments fill the placeholders by number, not by place in the text: the first copy's
    // pause is the eighth argument and goes to %8, although %9 stands before it.
    BenchUtils::printLine(
        u"Copy As formatted citation, %1 documents (APA): first %2 ms (engine built), best %3 ms, median %4 ms of %5; %6 characters of text; longest event-loop pause %7 ms, processor %9 ms in it (first copy %8 ms)"_s
            .arg(DocumentCount)
            .arg(first, 0, 'f', 0)
            .arg(*std::min_element(ours.cbegin(), ours.cend()), 0, 'f', 0)
            .arg(median(ours), 0, 'f', 0)
            .arg(Rounds)
            .arg(textLength)
            .arg(longestPause)
            .arg(firstPause)
            .arg(longestPauseProcessor, 0, 'f', 0));
    // A single failed node round drops the whole comparison.
    if (!withNode || theirs.contains(-1) || ratios.isEmpty()) {
        BenchUtils::printLine(u"node (citeproc-js) did not run: no ratio"_s);
        return 0;
    }
    const double ratio = median(ratios);
    BenchUtils::printLine(
        u"node citeproc-js, same items: engine built %1 ms, first %2 ms, best %3 ms, median %4 ms of %5"_s
            .arg(nodeSide.builtMs(), 0, 'f', 0)
            .arg(nodeFirst, 0, 'f', 0)
            .arg(*std::min_element(theirs.cbegin(), theirs.cend()), 0, 'f', 0)
            .arg(median(theirs), 0, 'f', 0)
            .arg(Rounds));
    // The unrounded ratio is compared: 1.504 prints as 1.50 and still counts as not met.
    BenchUtils::printLine(u"ours/node, median of the rounds: %1 (goal 1.5): %2"_s
                              .arg(ratio, 0, 'f', 2)
                              .arg(ratio <= 1.5 ? u"met"_s : u"NOT met"_s));
    return 0;
}

} // namespace

int main(int argc, char *argv[])
{
    BenchUtils::keepHomeInRunFolder();
    // Must be in the environment before the web engine starts, as must the other settings made
    // ahead of the application object.
    qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    // The hidden page's renderer runs at node's priority, as on a user's own desktop.
    BenchUtils::keepRendererInForeground();
    QApplication application(argc, argv);
    BenchUtils::keepLogInRunFolder();
    QStandardPaths::setTestModeEnabled(true);

    QCommandLineParser parser;
    parser.setApplicationDescription(
        u"Times Copy As of 1,000 documents as formatted citations beside node's citeproc-js."_s);
    parser.addHelpOption();
    parser.addPositionalArgument(u"file"_s, u"The library file (….sqlite)."_s);
    parser.process(application);
    QString dataDirectory;
    QString key;
    // Status 2 marks a wrong command line, apart from the 1 of a failed run.
    if (!BenchUtils::libraryFileArgument(parser, u"benchCopyAs"_s, &dataDirectory, &key))
        return 2;
    BenchUtils::registerLibraryTypes();
    // Set before any copy is made; node receives the same folder, so both sides format with the
    // same locales.
    CslEngine::setLocalesDirectory(localesDirectory);
    const int status = run(dataDirectory, key);
    CslEngine::releaseKeptPages();
    // No event loop runs after this point, so objects waiting for deferred deletion are deleted
    // here, while the application still exists.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return status;
}
