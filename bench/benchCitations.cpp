// Times the CSL engine: 300 citations of one document in APA, IEEE and Chicago notes, and the
// first screen of the citation layout (30 documents each formatted alone), beside node running
// the same citeproc-js on the same items, run for run in turns with the page; then the citation
// layout's first screen after a change of the selected style, through the style registry, with the
// style's engine built during the change, kept from earlier, built ahead while idle, or built from
// when the style menu's entry was pointed at; first of all, in a process of its own, the first
// change after start to a style of a fresh install's menu, and to styles chosen in the dialog.
#include "BenchUtils.h"
#include "NodeCiteproc.h"

#include <citationFormat/CslEngine.h>
#include <citationFormat/CslStyles.h>
#include <citationFormat/DocumentToCiteprocJson.h>
#include <shared/GlobalSettings.h>
#include <shared/Locations.h>
#include <shared/Settings.h>
#include <ui/dialogs/CitationStyleDialog.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QListView>
#include <QProcess>
#include <QSet>
#include <QSettings>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <functional>
#include <string_view>

using namespace Qt::StringLiterals;

namespace {

const QString stylesDirectory = u"/usr/share/citation-style-language/styles/"_s;
const QString localesDirectory = u"/usr/share/citation-style-language/locales"_s;
constexpr int CitationCount = 300;
constexpr int ScreenRows = 30;
constexpr int SmallRuns = 60;
// Runs of the 300 citations after the first, on both sides: a script engine optimises the
// processor's paths over the first few runs (in node as in the page, a run of IEEE takes 100 to
// 190 ms before it settles near 30), so three runs compare two warm-ups caught at different
// points rather than the two sides.
constexpr int CitationRounds = 10;

Document::Pointer makeDocument(int n)
{
    Document::Pointer document = Document::create();
    document->setType(Document::JournalArticle);
    document->setAuthors({ { u"Marie"_s, u"Skłodowska"_s }, { u"Pierre"_s, u"Curie"_s },
        { u"Ludwig van"_s, u"Beethoven"_s } });
    document->setFieldValue(
        Document::TitleField, u"Sur une nouvelle substance radio-active %1"_s.arg(n));
    document->setFieldValue(
        Document::PublicationField, u"Comptes rendus de l'Académie des Sciences"_s);
    document->setFieldValue(Document::VolumeField, u"127"_s);
    document->setFieldValue(Document::PagesField, u"1215-1217"_s);
    document->setFieldValue(Document::DoiField, u"10.1000/cr.%1"_s.arg(n));
    document->setYear(1898 + n % 100);
    return document;
}

template <typename T> T median(QList<T> values)
{
    std::sort(values.begin(), values.end());
    return values.at(values.size() / 2);
}

// Milliseconds until the run answers; the result's error, if any, in *error.
qint64 timeRun(CslEngine &engine, const std::function<int()> &start, QString *error)
{
    QElapsedTimer timer;
    timer.start();
    QEventLoop loop;
    int runId = 0;
    QObject::connect(&engine, &CslEngine::runFinished, &loop, [&](const CslEngine::Result &result) {
        if (result.runId != runId)
            return;
        *error = result.errorMessage;
        loop.quit();
    });
    runId = start();
    loop.exec();
    return timer.elapsed();
}

// Milliseconds from a change of style, made by change (false when it did not take), until the
// screen's rows are formatted in it, asked as the citation layout asks for the rows it shows; -1
// when the change did not take or the rows were not all formatted within a minute.
qint64 timeScreenAfterChange(CslStyles &styles, const QList<Document::Pointer> &screen,
    const std::function<bool()> &change, QString *firstRow)
{
    QElapsedTimer timer;
    timer.start();
    QEventLoop loop;
    QSet<const Document *> waiting;
    for (const Document::Pointer &document : screen)
        waiting.insert(document.data());
    const QMetaObject::Connection ready = QObject::connect(
        &styles, &CslStyles::citationsReady, &loop, [&](const QList<Document::Pointer> &documents) {
            for (const Document::Pointer &document : documents)
                waiting.remove(document.data());
            if (waiting.isEmpty())
                loop.quit();
        });
    if (!change())
        return -1;
    styles.requestCitations(screen);
    QTimer::singleShot(60000, &loop, &QEventLoop::quit);
    loop.exec();
    QObject::disconnect(ready);
    const qint64 elapsed = timer.elapsed();
    *firstRow = styles.cachedCitation(screen.first()).value_or(QString()).left(60);
    return waiting.isEmpty() ? elapsed : -1;
}

// Milliseconds from a change of the selected style until the screen's rows are formatted in it.
qint64 timeStyleChange(CslStyles &styles, const QString &styleId,
    const QList<Document::Pointer> &screen, QString *firstRow)
{
    return timeScreenAfterChange(
        styles, screen, [&] { return styles.setSelectedStyleId(styleId, true); }, firstRow);
}

QList<Document::Pointer> changeScreenDocuments()
{
    QList<Document::Pointer> screen;
    for (int i = 0; i < ScreenRows; ++i)
        screen.append(makeDocument(ScreenRows + i + 1));
    return screen;
}

// The installed list's row of the style, scrolled into view.
QModelIndex dialogRow(QListView *list, const QString &id)
{
    const QAbstractItemModel *model = list->model();
    for (int row = 0; row < model->rowCount(); ++row) {
        const QModelIndex index = model->index(row, 0);
        if (index.data(CslStyles::StyleIdRole).toString() == id) {
            list->scrollTo(index, QAbstractItemView::PositionAtCenter);
            return index;
        }
    }
    return {};
}

// Milliseconds from a click on the row of the style in the dialog's installed list until the
// screen's rows are formatted in it; the pointer rests on the row for restMs before.
qint64 timeDialogChoice(CslStyles &styles, QListView *list, const QString &styleId, int restMs,
    const QList<Document::Pointer> &screen, QString *firstRow, bool *builtBefore)
{
    const QModelIndex row = dialogRow(list, styleId);
    if (!row.isValid())
        return -1;
    const QPoint point = list->visualRect(row).center();
    QSignalSpy prepared(styles.findChild<CslEngine *>(), &CslEngine::stylePrepared);
    QTest::mouseMove(list->viewport(), point);
    QTest::qWait(restMs);
    const QString file = u"/"_s + styleId.section(u'/', -1) + u".csl"_s;
    *builtBefore
        = std::any_of(prepared.cbegin(), prepared.cend(), [&file](const QList<QVariant> &answer) {
              return answer.first().toString().endsWith(file);
          });
    return timeScreenAfterChange(
        styles, screen,
        [&] {
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, point);
            return styles.selectedStyleId() == styleId;
        },
        firstRow);
}

// The first change of style after the program's start, as a user makes it, in a process of its
// own: the recently used styles are those of a fresh install, the window's first screen is
// formatted in the selected style (which starts the page), the registry builds the engines of
// the style menu's entries ahead by itself once formatting has rested, and the window rests a
// while more; then the style changes to the menu's first entry. Then, in the citation style
// dialog, a row clicked after the pointer rested on it, and one clicked at once.
int runFirstChangeAfterStart(bool swapDialogStyles)
{
    // What earlier runs left in the test-mode settings would not be a fresh install's.
    QSettings().remove(u"view/recentStyles"_s);
    Settings::global()->remove(Settings::View_CitationStyle);
    QTemporaryDir userStyles;
    CslStyles styles({ stylesDirectory, userStyles.path() });
    styles.readStylesConfiguration();
    const QList<CslStyles::StyleInformation> menu = styles.recentlyUsedStyles();
    const QList<Document::Pointer> firstScreen = [] {
        QList<Document::Pointer> documents;
        for (int i = 0; i < ScreenRows; ++i)
            documents.append(makeDocument(i + 1));
        return documents;
    }();
    QSignalSpy prepared(&styles, &CslStyles::recentStylesPrepared);
    QString firstRow;
    const qint64 start = timeStyleChange(styles, styles.selectedStyleId(), firstScreen, &firstRow);
    BenchUtils::printLine(u"after start: first screen in %1 (page started) %2 ms"_s.arg(
        styles.selectedStyleId().section(u'/', -1), QString::number(start)));
    QElapsedTimer preparing;
    preparing.start();
    if (!prepared.wait(120000)) {
        BenchUtils::printLine(u"after start: the menu's styles were not built ahead"_s);
        return 1;
    }
    BenchUtils::printLine(
        u"after start: the menu's %1 styles built ahead %2 ms after the first screen"_s.arg(
            QString::number(menu.size()), QString::number(preparing.elapsed())));
    QTest::qWait(2000);
    const QList<Document::Pointer> screen = changeScreenDocuments();
    const QString first = menu.first().id;
    const qint64 ms = timeStyleChange(styles, first, screen, &firstRow);
    BenchUtils::printLine(
        u"after start: first style change, to the menu's first entry %1: %2 rows in %3 ms: %4"_s
            .arg(first.section(u'/', -1), QString::number(ScreenRows),
                ms < 0 ? u"FAILED"_s : QString::number(ms), firstRow));

    CitationStyleDialog dialog(&styles, nullptr, nullptr, nullptr, nullptr);
    dialog.show(CitationStyleDialog::InstalledTab);
    if (!QTest::qWaitForWindowExposed(&dialog))
        return 1;
    auto *list = dialog.findChild<QListView *>(u"styleNameList"_s);
    // Two author-date styles of one size, which node builds in equal times; the first is the
    // rested one unless the styles swap roles.
    const int firstRestMs = swapDialogStyles ? 0 : 300;
    const QList<std::pair<QString, int>> choices
        = { { u"http://www.zotero.org/styles/elsevier-harvard"_s, firstRestMs },
              { u"http://www.zotero.org/styles/springer-basic-author-date"_s, 300 - firstRestMs } };
    for (const auto &[id, restMs] : choices) {
        bool built = false;
        const qint64 chosen = timeDialogChoice(styles, list, id, restMs, screen, &firstRow, &built);
        BenchUtils::printLine(
            u"after start: dialog row %1 clicked after the pointer rested %2 ms (engine %3 by the click): %4 rows in %5 ms: %6"_s
                .arg(id.section(u'/', -1), QString::number(restMs),
                    built ? u"built"_s : u"not built"_s, QString::number(ScreenRows),
                    chosen < 0 ? u"FAILED"_s : QString::number(chosen), firstRow));
    }
    dialog.close();
    QSettings().remove(u"view/recentStyles"_s);
    Settings::global()->remove(Settings::View_CitationStyle);
    return 0;
}

// Every measure, on the running application.
int runBenchmarks()
{

    const Document::Pointer cited = makeDocument(0);
    QList<CslEngine::Cluster> clusters;
    QJsonArray clusterJson;
    for (int i = 0; i < CitationCount; ++i) {
        CslEngine::Cluster cluster;
        cluster.noteIndex = i + 1;
        cluster.items.append({ cited, { { u"locator"_s, QString::number(i + 1) } } });
        clusters.append(cluster);
        clusterJson.append(QJsonObject { { u"citationID"_s, u"CITATION-%1"_s.arg(i) },
            { u"citationItems"_s,
                QJsonArray { QJsonObject {
                    { u"id"_s, u"ITEM-1"_s }, { u"locator"_s, QString::number(i + 1) } } } },
            { u"properties"_s, QJsonObject { { u"noteIndex"_s, i + 1 } } } });
    }
    QList<Document::Pointer> screen;
    for (int i = 0; i < ScreenRows; ++i)
        screen.append(makeDocument(i + 1));

    CslEngine engine(nullptr);
    QString error;
    // The page's first start (the web engine's cold start) is timed apart from the styles.
    if (!engine.loadStyle(stylesDirectory + u"ieee.csl"_s))
        return 1;
    const qint64 pageStart = timeRun(
        engine, [&] { return engine.formatDocuments({ cited }); }, &error);
    BenchUtils::printLine(u"page start and first style %1 ms"_s.arg(pageStart));
    // What a run costs beside the processor's work: one citation in a style already built.
    {
        QList<qint64> times;
        for (int round = 0; round < SmallRuns; ++round)
            times.append(timeRun(
                engine, [&] { return engine.formatClusters({ clusters.first() }, {}); }, &error));
        std::sort(times.begin(), times.end());
        BenchUtils::printLine(
            u"one citation, %1 runs: median %2 ms, fastest %3 ms"_s.arg(QString::number(SmallRuns),
                QString::number(times.at(times.size() / 2)), QString::number(times.first())));
    }

    const QString node = QStandardPaths::findExecutable(u"node"_s);
    const QString citeproc
        = Locations::findDirectory(u"citeproc-js"_s) + u"/citeproc_commonjs.js"_s;
    const QString script = BenchUtils::sourceFolder() + u"/bench/citeproc-bench.js"_s;
    const QVariantMap items
        = DocumentToCiteprocJson::convert(QList<Document::Pointer> { cited }, true);

    for (const QString &style :
        { u"apa.csl"_s, u"ieee.csl"_s, u"chicago-note-bibliography.csl"_s }) {
        const QString path = stylesDirectory + style;
        if (!engine.loadStyle(path))
            return 1;
        NodeCiteproc nodeSide;
        const bool withNode = !node.isEmpty()
            && nodeSide.start(node, { script, citeproc, localesDirectory },
                QJsonObject { { u"style"_s, CslEngine::readStyleText(path, nullptr) },
                    { u"items"_s, QJsonObject::fromVariantMap(items) },
                    { u"clusters"_s, clusterJson } });
        const auto pageRun = [&] {
            return timeRun(
                engine, [&] { return engine.formatClusters(clusters, {}); }, &error);
        };
        const qint64 first = pageRun();
        const double nodeFirst = withNode ? nodeSide.run() : -1;
        QList<qint64> rounds;
        QList<double> nodeRounds;
        QList<double> ratios;
        for (int round = 0; round < CitationRounds; ++round) {
            rounds.append(pageRun());
            if (!withNode)
                continue;
            nodeRounds.append(nodeSide.run());
            if (nodeRounds.last() > 0)
                ratios.append(double(rounds.last()) / nodeRounds.last());
        }
        const qint64 screenTime = timeRun(
            engine, [&] { return engine.formatDocuments(screen); }, &error);
        BenchUtils::printLine(
            u"%1: first run (engine built) %2 ms, %3 citations %4 ms (best of %5, median %6 ms), %7 rows alone %8 ms%9"_s
                .arg(style)
                .arg(first)
                .arg(CitationCount)
                .arg(*std::min_element(rounds.cbegin(), rounds.cend()))
                .arg(CitationRounds)
                .arg(median(rounds))
                .arg(ScreenRows)
                .arg(screenTime)
                .arg(error.isEmpty() ? QString() : u" ERROR "_s + error));
        if (node.isEmpty())
            continue;
        if (!withNode || nodeRounds.contains(-1) || ratios.isEmpty()) {
            BenchUtils::printLine(u"%1: node did not answer"_s.arg(style));
            continue;
        }
        BenchUtils::printLine(
            u"%1: node engine built %2 ms, first run %3 ms, %4 citations %5 ms (best of %6, median %7 ms); page/node in each round: median %8"_s
                .arg(style)
                .arg(nodeSide.builtMs(), 0, 'f', 0)
                .arg(nodeFirst, 0, 'f', 0)
                .arg(CitationCount)
                .arg(*std::min_element(nodeRounds.cbegin(), nodeRounds.cend()), 0, 'f', 0)
                .arg(CitationRounds)
                .arg(median(nodeRounds), 0, 'f', 0)
                .arg(median(ratios), 0, 'f', 2));
    }

    // The style registry over the shipped styles, with a page of its own. The first screen
    // in IEEE starts the page; APA, IEEE and Chicago notes are the recently used styles.
    QTemporaryDir userStyles;
    CslStyles styles({ stylesDirectory, userStyles.path() });
    const QString apa = u"http://www.zotero.org/styles/apa"_s;
    const QString ieee = u"http://www.zotero.org/styles/ieee"_s;
    const QString chicago = u"http://www.zotero.org/styles/chicago-note-bibliography"_s;
    for (const QString &id : { chicago, apa, ieee })
        styles.addToRecentlyUsed(id);
    const QList<Document::Pointer> changeScreen = changeScreenDocuments();
    QString firstRow;
    const auto change = [&](const QString &id, const QString &how) {
        const qint64 ms = timeStyleChange(styles, id, changeScreen, &firstRow);
        BenchUtils::printLine(
            u"style change to %1 (%2): %3 rows in %4 ms: %5"_s.arg(id.section(u'/', -1), how,
                QString::number(ScreenRows), ms < 0 ? u"FAILED"_s : QString::number(ms), firstRow));
    };
    change(ieee, u"page started, registry read"_s);
    change(apa, u"engine built during the change"_s);
    if (!node.isEmpty()) {
        // What the processor itself costs for that change: its engine built and the rows
        // formatted alone, in a node that has built no engine before.
        const QVariantMap screenItems = DocumentToCiteprocJson::convert(changeScreen, true);
        QJsonArray each;
        for (int i = 1; i <= ScreenRows; ++i)
            each.append(u"ITEM-%1"_s.arg(i));
        NodeCiteproc nodeSide;
        const bool started = nodeSide.start(node, { script, citeproc, localesDirectory },
            QJsonObject {
                { u"style"_s, CslEngine::readStyleText(stylesDirectory + u"apa.csl"_s, nullptr) },
                { u"items"_s, QJsonObject::fromVariantMap(screenItems) }, { u"each"_s, each } });
        const double rows = started ? nodeSide.run() : -1;
        if (rows < 0) {
            BenchUtils::printLine(u"apa in node: node did not answer"_s);
        } else {
            BenchUtils::printLine(
                u"apa in node: engine built %1 ms, %2 rows alone %3 ms, together %4 ms"_s
                    .arg(nodeSide.builtMs(), 0, 'f', 0)
                    .arg(ScreenRows)
                    .arg(rows, 0, 'f', 0)
                    .arg(nodeSide.builtMs() + rows, 0, 'f', 0));
        }
    }
    change(ieee, u"engine kept"_s);
    QSignalSpy prepared(&styles, &CslStyles::recentStylesPrepared);
    QElapsedTimer preparing;
    preparing.start();
    styles.prepareRecentStyles();
    if (!prepared.wait(120000))
        BenchUtils::printLine(u"recently used styles not prepared"_s);
    BenchUtils::printLine(u"recently used styles built ahead in %1 ms"_s.arg(preparing.elapsed()));
    // A user chooses a while after the window has rested: the page meanwhile warms up the
    // engines built ahead, a reference at a time.
    QTest::qWait(2000);
    change(chicago, u"engine built ahead"_s);
    change(apa, u"engine kept"_s);

    // As in the style menu: APA's entry pointed at a while before it is chosen, in a registry of
    // its own that has formatted only in IEEE, beside a change to APA in such a registry without
    // it. Each registry is destroyed after its change, as a closed library's may be: the first
    // starts a page, the later ones take over the page the one before left (its script engine
    // warm, its processor engines dropped).
    for (const int pointedMs : { 0, 150, 300 }) {
        CslStyles menuStyles({ stylesDirectory, userStyles.path() });
        QString row;
        if (timeStyleChange(menuStyles, ieee, changeScreen, &row) < 0)
            BenchUtils::printLine(u"IEEE not formatted"_s);
        if (pointedMs > 0) {
            menuStyles.prepareStyle(apa);
            QTest::qWait(pointedMs);
        }
        const qint64 ms = timeStyleChange(menuStyles, apa, changeScreen, &row);
        BenchUtils::printLine(
            u"style change to apa in a new registry (entry pointed at %1 ms before): %2 rows in %3 ms: %4"_s
                .arg(QString::number(pointedMs), QString::number(ScreenRows),
                    ms < 0 ? u"FAILED"_s : QString::number(ms), row));
    }
    return 0;
}

} // namespace

int main(int argc, char *argv[])
{
    BenchUtils::keepHomeInRunFolder();
    qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    // Run as root, Chromium lowers the priority of a hidden page's renderer (nice 5), which it
    // does only where it may raise it again: not for a user's own desktop session. The page
    // runs as it does there, at node's priority, also beside flags given in the environment
    // (--js-flags=... to try the script engine's settings); --background-renderer keeps the
    // lowering.
    const bool backgroundRenderer
        = std::find(argv, argv + argc, std::string_view("--background-renderer")) != argv + argc;
    if (!backgroundRenderer)
        BenchUtils::keepRendererInForeground();
    const bool afterStart
        = std::find(argv, argv + argc, std::string_view("--after-start")) != argv + argc;
    QApplication application(argc, argv);
    BenchUtils::keepLogInRunFolder();
    QStandardPaths::setTestModeEnabled(true);
    Document::registerMetaTypes();
    CslEngine::setLocalesDirectory(localesDirectory);
    int status = 0;
    if (afterStart) {
        status = runFirstChangeAfterStart(
            std::find(argv, argv + argc, std::string_view("--swap-dialog-styles")) != argv + argc);
    } else {
        // Measured first, in a process of its own: its page is the first one of the process,
        // and the later measures do not start with its page's script engine warm.
        QProcess child;
        child.setProcessChannelMode(QProcess::ForwardedChannels);
        QStringList arguments = application.arguments().mid(1);
        arguments.append(u"--after-start"_s);
        child.start(QCoreApplication::applicationFilePath(), arguments);
        if (!child.waitForFinished(300000) || child.exitCode() != 0)
            BenchUtils::printLine(u"after start: the measure failed"_s);
        status = runBenchmarks();
    }
    // The engines' pages, kept or going after the current event, are deleted before the web
    // profile, which goes with the application.
    CslEngine::releaseKeptPages();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return status;
}
