#include "CslEngineTestSupport.h"

#include <citationFormat/CslEngine.h>
#include <citationFormat/CslStyles.h>
#include <citationFormat/JSCitations.h>

#include <shared/GlobalSettings.h>
#include <shared/Settings.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QPointer>
#include <QScopeGuard>
#include <QSemaphore>
#include <QSet>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QThreadPool>
#include <QTimer>
#include <QWebEnginePage>

#include <memory>

using namespace Qt::StringLiterals;
using namespace CslEngineTestSupport;

namespace {

// An engine in the style whose first run has been answered, so that the page is loaded and the
// style's engine built before what a test looks at.
bool formatOnce(CslEngine &engine, const QString &style)
{
    return engine.loadStyle(stylesDirectory + style)
        && waitForRun(engine, engine.formatDocuments({ walden() })).ok();
}

} // namespace

// How the citation engine handles its runs: requests and answers crossing in parts, failures,
// time limits, engines built ahead and engines deleted while runs are under way. What it
// formats is compared with the processor in tst_CslEngineFormatting.
class TestCslEngine : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void largeRequestCrossesInParts();
    void largeRequestWaitingForABusyPoolIsNotTimedOut();
    void largeAnswerCrossesInPartsKeepingSurrogatePairs();
    void requestTextSplitsIntoParts_data();
    void requestTextSplitsIntoParts();
    void failedRunDoesNotBlockLaterRuns();
    void fileThatIsNoStyleFailsWithItsReason_data();
    void fileThatIsNoStyleFailsWithItsReason();
    void missingLocalesFailWithTheirReason_data();
    void missingLocalesFailWithTheirReason();
    void documentTheProcessorFailsOnCostsOnlyItsRow();
    void engineBuiltAheadFormatsAfterItsWarmUpFailed();
    void unansweredRunFailsAndThePageIsMadeAnew();
    void largeRunHasTimeInProportion();
    void pageWhoseProcessEndedIsMadeAnew();
    void stylesTakenInTurnEachFormatInTheirOwn();
    void formattingGoesBeforeStylesPreparedAhead();
    void cancelledRunIsNeverAnswered();
    void stoppedRunIsNeverAnswered_data();
    void stoppedRunIsNeverAnswered();
    void withdrawnBuildAheadIsNeverAnswered();
    void engineThePageLetGoIsBuiltAheadAgain();
    void onlyTheLatestStyleAboutToBeChosenWaits();
    void freshInstallsMenuStylesAreBuiltAheadAfterTheFirstScreen();
    void manyDocumentsConvertedInSlices();
    void enginesDeletedWhileRunsAreUnderWay_data();
    void enginesDeletedWhileRunsAreUnderWay();
};

void TestCslEngine::initTestCase()
{
    if (!setUpEngineTests())
        QSKIP("the citeproc-js page is not installed (tools/setup-debian.sh)");
}

void TestCslEngine::largeRequestCrossesInParts()
{
    CslEngine engine(nullptr);
    QVERIFY(engine.loadStyle(stylesDirectory + u"apa.csl"_s));
    auto *bridge = engine.findChild<JSCitations *>();
    QVERIFY(bridge);
    QSignalSpy parts(bridge, &JSCitations::runRequestPart);
    // Long titles make a request several parts long; the last author's name is not ASCII.
    constexpr int Count = 150;
    CslEngine::Cluster cluster;
    for (int i = 0; i < Count; ++i) {
        const QString author
            = i == Count - 1 ? u"Ängström"_s : u"Author%1"_s.arg(i, 3, 10, QLatin1Char('0'));
        const QString title = u"Title %1 "_s.arg(i, 3, 10, QLatin1Char('0')) + QString(1200, u'w');
        cluster.items.append(
            { makeDocument(Document::Book, { { u"A."_s, author } }, title, 1900 + i), {} });
    }
    const CslEngine::Result result
        = waitForRun(engine, engine.formatClusters({ cluster }, CslEngine::BibliographyOnly));
    QVERIFY2(result.ok(), qPrintable(result.errorMessage));
    QVERIFY(parts.count() >= 1);
    qsizetype last = -1;
    for (int i = 0; i < Count - 1; ++i) {
        const qsizetype at
            = result.bibliography.indexOf(u"Title %1 "_s.arg(i, 3, 10, QLatin1Char('0')));
        QVERIFY2(at > last, qPrintable(u"title %1"_s.arg(i)));
        last = at;
    }
    // The entry of the last document sorts first, its name intact.
    const qsizetype named = result.bibliography.indexOf(u"Ängström"_s);
    QVERIFY2(named >= 0, qPrintable(result.bibliography.left(400)));
    QVERIFY(named < result.bibliography.indexOf(u"Author000"_s));

    // A small request after it crosses at once, and parts of the large one are not taken for it.
    parts.clear();
    const CslEngine::Result small = waitForRun(
        engine, engine.formatClusters({ { { { cluster.items.first().document, {} } }, 0 } }, {}));
    QVERIFY2(small.ok(), qPrintable(small.errorMessage));
    QVERIFY(parts.isEmpty());
    QVERIFY(small.bibliography.contains(u"Title 000"_s));
    QVERIFY(!small.bibliography.contains(u"Title 001"_s));
}

// The answer to many documents crosses in parts and is read on a worker; a pair of surrogates
// where a part ends stays whole.
void TestCslEngine::largeAnswerCrossesInPartsKeepingSurrogatePairs()
{
    // A style that only lists titles: what the processor does with long titles in a full style
    // is not what this looks at, and took most of the time.
    QTemporaryDir directory;
    CslEngine engine(nullptr);
    QVERIFY(engine.loadStyle(writeMarkedStyle(directory.path(), u"t"_s)));
    auto *bridge = engine.findChild<JSCitations *>();
    QVERIFY(bridge);
    QSignalSpy answers(bridge, &JSCitations::runAnswered);
    const QString titleText = QString::fromUcs4(U"\U0001D504").repeated(600);
    constexpr int Count = 150;
    bool pairEndsAPart = false;
    // One character more in the first title moves every later pair by one place.
    for (int shift = 0; shift < 2; ++shift) {
        CslEngine::Cluster cluster;
        QStringList titles;
        for (int i = 0; i < Count; ++i) {
            titles.append(u"Title %1 "_s.arg(i, 3, 10, QLatin1Char('0'))
                + QString(i == 0 ? shift : 0, u'x') + titleText);
            cluster.items.append(
                { makeDocument(Document::Book,
                      { { u"A."_s, u"Author%1"_s.arg(i, 3, 10, QLatin1Char('0')) } }, titles.last(),
                      1900 + i),
                    {} });
        }
        answers.clear();
        const CslEngine::Result result
            = waitForRun(engine, engine.formatClusters({ cluster }, CslEngine::BibliographyOnly));
        QVERIFY2(result.ok(), qPrintable(result.errorMessage));
        QCOMPARE(answers.size(), 1);
        const QStringList parts = answers.first().at(1).toStringList();
        QVERIFY(parts.size() >= 2);
        for (qsizetype i = 0; i + 1 < parts.size(); ++i) {
            QVERIFY(!parts.at(i).back().isHighSurrogate());
            pairEndsAPart = pairEndsAPart || parts.at(i).back().isLowSurrogate();
        }
        for (const QString &title : std::as_const(titles))
            QVERIFY2(result.bibliography.contains(title), qPrintable(title.left(12)));
        QVERIFY(!result.bibliography.contains(QChar(QChar::ReplacementCharacter)));
    }
    QVERIFY(pairEndsAPart);
}

// A large request's text is not held up by other work on the shared pool, and the page's time
// to answer starts when the request has gone, not while its text waits to be written.
void TestCslEngine::largeRequestWaitingForABusyPoolIsNotTimedOut()
{
    CslEngine engine(nullptr);
    QVERIFY(engine.loadStyle(stylesDirectory + u"ieee.csl"_s));
    QList<Document::Pointer> documents;
    for (int i = 0; i < 60; ++i)
        documents.append(makeDocument(Document::Book, { { u"A."_s, u"Author"_s } },
            u"Title %1"_s.arg(i, 3, 10, QLatin1Char('0')), 1900 + i));
    QVERIFY(waitForRun(engine, engine.formatDocuments(documents.first(1))).ok());
    auto *bridge = engine.findChild<JSCitations *>();
    QVERIFY(bridge);
    QSignalSpy sent(bridge, &JSCitations::requestSent);
    QSignalSpy finished(&engine, &CslEngine::runFinished);

    // Each of the pool's threads held until the scope ends.
    const auto hold = [](QThreadPool *pool) {
        const int threads = pool->maxThreadCount();
        const auto gate = std::make_shared<QSemaphore>();
        for (int i = 0; i < threads; ++i)
            pool->start([gate] { gate->acquire(); });
        return qScopeGuard([gate, threads] { gate->release(threads); });
    };
    {
        const auto shared = hold(QThreadPool::globalInstance());
        engine.formatDocuments(documents);
        QTRY_VERIFY_WITH_TIMEOUT(!finished.isEmpty(), 30000);
        const auto result = finished.first().at(0).value<CslEngine::Result>();
        QVERIFY2(result.ok(), qPrintable(result.errorMessage));
        QCOMPARE(result.citations.size(), 60);
    }

    sent.clear();
    finished.clear();
    int runId = 0;
    {
        const auto own = hold(JSCitations::requestTextPool());
        engine.setRunTimeout(50);
        runId = engine.formatDocuments(documents);
        QTest::qWait(400);
        QVERIFY(sent.isEmpty());
        QVERIFY2(finished.isEmpty(),
            qPrintable(finished.value(0).value(0).value<CslEngine::Result>().errorMessage));
        engine.setRunTimeout(CslEngine::DefaultRunTimeoutMs);
    }
    const CslEngine::Result result = waitForRun(engine, runId);
    QVERIFY2(result.ok(), qPrintable(result.errorMessage));
    QCOMPARE(result.citations.size(), 60);
    QCOMPARE(sent.count(), 1);
}

void TestCslEngine::requestTextSplitsIntoParts_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("parts");
    const QString pair = QString::fromUcs4(U"\U0001D49C");
    QTest::newRow("shorter than a part") << u"abc"_s << QStringList { u"abc"_s };
    QTest::newRow("empty") << QString() << QStringList { QString() };
    QTest::newRow("parts of four")
        << u"abcdefghij"_s << QStringList { u"abcd"_s, u"efgh"_s, u"ij"_s };
    QTest::newRow("a pair of surrogates stays in one part")
        << (u"abc"_s + pair + u"defg"_s) << QStringList { u"abc"_s + pair, u"defg"_s };
}

void TestCslEngine::requestTextSplitsIntoParts()
{
    QFETCH(const QString, text);
    QFETCH(const QStringList, parts);
    QCOMPARE(JSCitations::requestParts(text, 4), parts);
}

void TestCslEngine::failedRunDoesNotBlockLaterRuns()
{
    CslEngine engine(nullptr);
    QVERIFY(engine.loadStyle(QFINDTESTDATA("data/unknown-element.csl")));
    const Document::Pointer document = walden();
    const CslEngine::Result failed = waitForRun(engine, engine.formatDocuments({ document }));
    QVERIFY(!failed.ok());
    QVERIFY2(failed.errorMessage.contains(u"CSL error: "_s), qPrintable(failed.errorMessage));
    QVERIFY(failed.citations.isEmpty());

    QVERIFY(engine.loadStyle(stylesDirectory + u"apa.csl"_s));
    const CslEngine::Result later = waitForRun(engine, engine.formatDocuments({ document }));
    QVERIFY2(later.ok(), qPrintable(later.errorMessage));
    QVERIFY(later.citations.value(0).contains(u"Thoreau"_s));
    QVERIFY(engine.errorMessage().isEmpty());
}

void TestCslEngine::fileThatIsNoStyleFailsWithItsReason_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QString>("reason");
    QFile apa(stylesDirectory + u"apa.csl"_s);
    QVERIFY(apa.open(QIODevice::ReadOnly));
    const QByteArray style = apa.readAll();
    // A download cut short: the processor formatted every reference as "[NO_PRINTED_FORM]".
    QTest::newRow("cut short") << style.left(style.size() / 2) << u"is damaged"_s;
    QTest::newRow("unclosed element")
        << QByteArray(style).replace("</citation>", "") << u"is damaged"_s;
    // A web page saved in its place, which has a style element of its own.
    QTest::newRow("web page") << QByteArray("<html><head><style>p { }</style></head></html>")
                              << u"is not a CSL style"_s;
    QTest::newRow("empty") << QByteArray() << u"is not a CSL style"_s;
}

void TestCslEngine::fileThatIsNoStyleFailsWithItsReason()
{
    QFETCH(QByteArray, text);
    QFETCH(QString, reason);
    QTemporaryDir directory;
    QFile file(directory.filePath(u"my style.csl"_s));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(text);
    file.close();

    CslEngine engine(nullptr);
    QVERIFY(formatOnce(engine, u"apa.csl"_s));
    QVERIFY(!engine.loadStyle(file.fileName()));
    QVERIFY2(
        engine.errorMessage().contains(u"my style.csl"_s) && engine.errorMessage().contains(reason),
        qPrintable(engine.errorMessage()));
    // Nor does a run format in it, or in the style loaded before.
    const CslEngine::Result failed = waitForRun(engine, engine.formatDocuments({ walden() }));
    QCOMPARE(failed.errorMessage, engine.errorMessage());
    QVERIFY(failed.citations.isEmpty());
}

void TestCslEngine::missingLocalesFailWithTheirReason_data()
{
    QTest::addColumn<QString>("style");
    QTest::addColumn<QStringList>("locales");
    QTest::newRow("none") << u"apa.csl"_s << QStringList();
    // The processor falls back on American English whatever the style's own language.
    QTest::newRow("only the style's own")
        << u"din-1505-2.csl"_s << QStringList { u"locales-de-DE.xml"_s };
}

void TestCslEngine::missingLocalesFailWithTheirReason()
{
    QFETCH(QString, style);
    QFETCH(QStringList, locales);
    QTemporaryDir directory;
    for (const QString &name : std::as_const(locales))
        QVERIFY(QFile::copy(localesDirectory + u'/' + name, directory.filePath(name)));
    CslEngine::setLocalesDirectory(directory.path());
    const auto restore = qScopeGuard([] { CslEngine::setLocalesDirectory(localesDirectory); });

    CslEngine engine(nullptr);
    QVERIFY(engine.loadStyle(stylesDirectory + style));
    const CslEngine::Result failed = waitForRun(engine, engine.formatDocuments({ walden() }));
    QVERIFY2(failed.errorMessage.contains(u"locales are missing"_s)
            && failed.errorMessage.contains(directory.path()),
        qPrintable(failed.errorMessage));
    QVERIFY(failed.citations.isEmpty());
}

void TestCslEngine::documentTheProcessorFailsOnCostsOnlyItsRow()
{
    // The processor fails on a document without author in this style, and its engine fails on
    // every document after that one: the documents after it are formatted as without it.
    CslEngine engine(nullptr);
    QVERIFY(engine.loadStyle(QFINDTESTDATA("data/nested-substitute.csl")));
    const Document::Pointer thoreau = walden();
    const Document::Pointer anonymous = makeDocument(Document::Book, {}, u"Beowulf"_s, 1000);
    const Document::Pointer nature
        = makeDocument(Document::Book, { { u"Ralph"_s, u"Emerson"_s } }, u"Nature"_s, 1836);
    const CslEngine::Result failed
        = waitForRun(engine, engine.formatDocuments({ thoreau, anonymous, nature }));
    QVERIFY(!failed.ok());
    QVERIFY2(failed.errorMessage.contains(u"1 of 3"_s), qPrintable(failed.errorMessage));
    const CslEngine::Result good = waitForRun(engine, engine.formatDocuments({ thoreau, nature }));
    QVERIFY2(good.ok(), qPrintable(good.errorMessage));
    QVERIFY2(good.citations.value(1).contains(u"Nature"_s), qPrintable(good.citations.value(1)));
    QCOMPARE(
        failed.citations, QStringList({ good.citations.at(0), QString(), good.citations.at(1) }));
}

void TestCslEngine::engineBuiltAheadFormatsAfterItsWarmUpFailed()
{
    // The engine built ahead formats made-up references, among them one without author, on
    // which this style's engine breaks.
    CslEngine engine(nullptr);
    const QString style = QFINDTESTDATA("data/nested-substitute.csl");
    QVERIFY(engine.loadStyle(style));
    QSignalSpy prepared(&engine, &CslEngine::stylePrepared);
    QVERIFY(engine.prepareStyle(style));
    QVERIFY(prepared.wait(30000));
    const CslEngine::Result result = waitForRun(engine, engine.formatDocuments({ walden() }));
    QVERIFY2(result.ok(), qPrintable(result.errorMessage));
    QVERIFY2(
        result.citations.value(0).contains(u"Walden"_s), qPrintable(result.citations.value(0)));
}

void TestCslEngine::unansweredRunFailsAndThePageIsMadeAnew()
{
    CslEngine engine(nullptr);
    QVERIFY(formatOnce(engine, u"apa.csl"_s));
    const Document::Pointer document = walden();
    // Due at the next turn after the request has gone: no answer can come back across the
    // page's process that soon, however busy the machine (1 ms lost that race under load).
    engine.setRunTimeout(0);
    const CslEngine::Result late = waitForRun(engine, engine.formatDocuments({ document }));
    QVERIFY(!late.ok());
    QVERIFY(late.errorMessage.contains(u"did not answer"_s));
    engine.setRunTimeout(CslEngine::DefaultRunTimeoutMs);
    const CslEngine::Result again = waitForRun(engine, engine.formatDocuments({ document }));
    QVERIFY2(again.ok(), qPrintable(again.errorMessage));
    QVERIFY(again.citations.value(0).contains(u"Walden"_s));
}

// A word-processor document of three thousand notes took most of the minute a run had; a larger
// one failed as if the page had stopped answering, and could never be formatted.
void TestCslEngine::largeRunHasTimeInProportion()
{
    CslEngine engine(nullptr);
    QVERIFY(formatOnce(engine, u"apa.csl"_s));
    const auto *watchdog = engine.findChild<QTimer *>(u"runWatchdog"_s);
    QVERIFY(watchdog);
    engine.setRunTimeout(20000);
    QVERIFY(waitForRun(engine, engine.formatDocuments({ walden() })).ok());
    QCOMPARE(watchdog->interval(), 20000 + 20);

    QList<Document::Pointer> documents;
    for (int i = 0; i < 1000; ++i) {
        documents.append(makeDocument(Document::Book, { { u"Ann"_s, u"Lee %1"_s.arg(i) } },
            u"Book %1"_s.arg(i), 1900 + i % 100));
    }
    QVERIFY(waitForRun(engine, engine.formatDocuments(documents)).ok());
    QCOMPARE(watchdog->interval(), 40000);

    // The same book in every one of a thousand notes.
    QList<CslEngine::Cluster> clusters;
    const Document::Pointer cited = walden();
    for (int i = 0; i < 1000; ++i)
        clusters.append({ { { cited, {} } }, i + 1 });
    QVERIFY(waitForRun(engine, engine.formatClusters(clusters, {}, u"<p>"_s)).ok());
    QCOMPARE(watchdog->interval(), 20000 + 20 + 20000);
}

void TestCslEngine::pageWhoseProcessEndedIsMadeAnew()
{
    // The run is not sent to a page that is gone, to wait there for its time limit: neither to
    // the engine's own page nor to the page a deleted engine left for the next one.
    const auto crash = [](QWebEnginePage *page) {
        QSignalSpy ended(page, &QWebEnginePage::renderProcessTerminated);
        page->load(QUrl(u"chrome://crash"_s));
        return ended.wait(30000);
    };
    const auto formatsSoon = [](CslEngine &engine) {
        QElapsedTimer clock;
        clock.start();
        const CslEngine::Result result = waitForRun(engine, engine.formatDocuments({ walden() }));
        return result.ok() && result.citations.value(0).contains(u"Walden"_s)
            && clock.elapsed() < CslEngine::DefaultRunTimeoutMs / 2;
    };
    CslEngine engine(nullptr);
    QVERIFY(formatOnce(engine, u"apa.csl"_s));
    QVERIFY(crash(engine.findChild<QWebEnginePage *>()));
    QVERIFY(formatsSoon(engine));

    auto *left = new CslEngine(nullptr);
    QVERIFY(formatOnce(*left, u"apa.csl"_s));
    const QPointer<QWebEnginePage> kept = left->findChild<QWebEnginePage *>();
    delete left;
    QVERIFY(kept);
    QVERIFY(crash(kept));
    CslEngine next(nullptr);
    QVERIFY(next.loadStyle(stylesDirectory + u"apa.csl"_s));
    QVERIFY(formatsSoon(next));
}

void TestCslEngine::stylesTakenInTurnEachFormatInTheirOwn()
{
    // More styles than the page keeps engines for, then the first again: its engine was let go
    // and is built anew from the style.
    QTemporaryDir directory;
    CslEngine engine(nullptr);
    const Document::Pointer document = walden();
    QStringList marks;
    for (int i = 0; i < 20; ++i)
        marks.append(QString::number(i));
    marks += { u"3"_s, u"19"_s, u"0"_s };
    for (const QString &mark : std::as_const(marks)) {
        QVERIFY(engine.loadStyle(writeMarkedStyle(directory.path(), mark)));
        const CslEngine::Result result = waitForRun(engine, engine.formatDocuments({ document }));
        QVERIFY2(result.ok(), qPrintable(result.errorMessage));
        QCOMPARE(result.citations.value(0).trimmed(),
            u"<div class=\"csl-entry\">%1:Walden</div>"_s.arg(mark));
    }
    // A style built ahead formats as when built by its first run.
    QSignalSpy prepared(&engine, &CslEngine::stylePrepared);
    QVERIFY(engine.prepareStyle(stylesDirectory + u"apa.csl"_s));
    QVERIFY(prepared.wait(30000));
    QCOMPARE(prepared.first().at(1).toString(), QString());
    QVERIFY(engine.loadStyle(stylesDirectory + u"apa.csl"_s));
    const CslEngine::Result apa = waitForRun(engine, engine.formatDocuments({ document }));
    QVERIFY2(apa.citations.value(0).contains(u"Thoreau, H. (1854). <i>Walden</i>."_s),
        qPrintable(apa.citations.value(0)));
}

void TestCslEngine::formattingGoesBeforeStylesPreparedAhead()
{
    CslEngine engine(nullptr);
    QVERIFY(formatOnce(engine, u"ieee.csl"_s));
    const Document::Pointer document = walden();

    QStringList order;
    QString brokenError;
    connect(&engine, &CslEngine::runFinished, this, [&order] { order.append(u"run"_s); });
    connect(
        &engine, &CslEngine::stylePrepared, this, [&](const QString &path, const QString &error) {
            order.append(QFileInfo(path).fileName());
            if (path.endsWith(u"unknown-element.csl"_s))
                brokenError = error;
        });
    QVERIFY(engine.prepareStyle(stylesDirectory + u"apa.csl"_s));
    QVERIFY(engine.prepareStyle(QFINDTESTDATA("data/unknown-element.csl")));
    QVERIFY(engine.prepareStyle(stylesDirectory + u"chicago-note-bibliography.csl"_s));
    QVERIFY(!engine.prepareStyle(stylesDirectory + u"no-such-style.csl"_s));
    // Asked again to go first, a waiting style moves ahead of the others and answers once.
    QVERIFY(engine.prepareStyle(stylesDirectory + u"chicago-note-bibliography.csl"_s, QString(),
        CslEngine::PrepareBeforeOthers));
    (void)engine.formatDocuments({ document });
    QTRY_COMPARE_WITH_TIMEOUT(order.size(), 4, 60000);
    QTest::qWait(200);
    QCOMPARE(order.size(), 4);
    // Only the engine being built when the run was asked goes before it; the loaded style
    // stays IEEE.
    QVERIFY2(order.indexOf(u"run"_s) <= 1, qPrintable(order.join(u", "_s)));
    QVERIFY2(
        order.indexOf(u"chicago-note-bibliography.csl"_s) < order.indexOf(u"unknown-element.csl"_s),
        qPrintable(order.join(u", "_s)));
    QVERIFY2(brokenError.contains(u"CSL error: "_s), qPrintable(brokenError));
    const CslEngine::Result later = waitForRun(engine, engine.formatDocuments({ document }));
    QVERIFY2(later.ok(), qPrintable(later.errorMessage));
    QVERIFY2(later.citations.value(0).contains(u"H. Thoreau, <i>Walden</i>"_s),
        qPrintable(later.citations.value(0)));
}

void TestCslEngine::stoppedRunIsNeverAnswered_data()
{
    QTest::addColumn<bool>("inPage");
    QTest::newRow("in the page") << true;
    QTest::newRow("waiting behind another") << false;
}

// A run stopped wherever it is is never answered, and the runs behind it are, also when the
// page that formatted it had to go.
void TestCslEngine::stoppedRunIsNeverAnswered()
{
    QFETCH(bool, inPage);
    CslEngine engine(nullptr);
    QVERIFY(formatOnce(engine, u"ieee.csl"_s));
    const Document::Pointer document = walden();
    QSignalSpy finished(&engine, &CslEngine::runFinished);
    const int first = engine.formatDocuments({ document });
    const int second = engine.formatDocuments({ document });
    const int stopped = inPage ? first : second;
    QVERIFY(engine.stopRun(stopped));
    QVERIFY(!engine.stopRun(stopped));
    const CslEngine::Result next = waitForRun(engine, engine.formatDocuments({ document }));
    QVERIFY2(next.ok(), qPrintable(next.errorMessage));
    QVERIFY2(next.citations.value(0).contains(u"Walden"_s), qPrintable(next.citations.value(0)));
    QTest::qWait(200);
    QList<int> answered;
    for (const QList<QVariant> &arguments : std::as_const(finished))
        answered.append(arguments.at(0).value<CslEngine::Result>().runId);
    QVERIFY(!answered.contains(stopped));
    QVERIFY(answered.contains(inPage ? second : first));
    QVERIFY(!engine.stopRun(next.runId));
}

void TestCslEngine::cancelledRunIsNeverAnswered()
{
    CslEngine engine(nullptr);
    QVERIFY(formatOnce(engine, u"ieee.csl"_s));
    const Document::Pointer document = walden();
    QSignalSpy finished(&engine, &CslEngine::runFinished);
    const int inPage = engine.formatDocuments({ document });
    const int queued = engine.formatDocuments({ document });
    QVERIFY(!engine.cancelRun(inPage));
    QVERIFY(engine.cancelRun(queued));
    QVERIFY(!engine.cancelRun(queued));
    QVERIFY(waitForRun(engine, engine.formatDocuments({ document })).ok());
    QList<int> answered;
    for (const QList<QVariant> &arguments : std::as_const(finished))
        answered.append(arguments.at(0).value<CslEngine::Result>().runId);
    QVERIFY(answered.contains(inPage));
    QVERIFY(!answered.contains(queued));
}

void TestCslEngine::withdrawnBuildAheadIsNeverAnswered()
{
    CslEngine engine(nullptr);
    QVERIFY(formatOnce(engine, u"ieee.csl"_s));
    QStringList prepared;
    connect(&engine, &CslEngine::stylePrepared, this,
        [&prepared](const QString &path) { prepared.append(QFileInfo(path).fileName()); });
    QVERIFY(engine.prepareStyle(stylesDirectory + u"apa.csl"_s));
    QVERIFY(engine.prepareStyle(stylesDirectory + u"nature.csl"_s, u"de-DE"_s));
    QVERIFY(engine.prepareStyle(stylesDirectory + u"nature.csl"_s));
    // The build in the page stays; of the waiting ones only the one of that file and language
    // goes.
    QVERIFY(!engine.withdrawPreparation(stylesDirectory + u"apa.csl"_s));
    QVERIFY(engine.withdrawPreparation(stylesDirectory + u"nature.csl"_s, u"de-DE"_s));
    QVERIFY(!engine.withdrawPreparation(stylesDirectory + u"nature.csl"_s, u"de-DE"_s));
    QTRY_COMPARE_WITH_TIMEOUT(prepared.size(), 2, 60000);
    QTest::qWait(200);
    QCOMPARE(prepared, QStringList({ u"apa.csl"_s, u"nature.csl"_s }));
}

// The page keeps a limited number of engines and lets the least recently used go: a style whose
// engine went is built again when asked ahead, not taken as built.
void TestCslEngine::engineThePageLetGoIsBuiltAheadAgain()
{
    CslEngine engine(nullptr);
    QVERIFY(formatOnce(engine, u"ieee.csl"_s));
    const Document::Pointer document = walden();
    // One style in many languages is as many engines; more than the page keeps.
    const QStringList locales = QDir(localesDirectory).entryList({ u"locales-*.xml"_s }).mid(0, 20);
    QCOMPARE(locales.size(), 20);
    const QString style = stylesDirectory + u"nature.csl"_s;
    QSignalSpy prepared(&engine, &CslEngine::stylePrepared);
    for (const QString &file : locales)
        QVERIFY(engine.prepareStyle(style, file.mid(8, file.size() - 12)));
    QTRY_COMPARE_WITH_TIMEOUT(prepared.size(), locales.size(), 120000);
    const QString first = locales.first().mid(8, locales.first().size() - 12);
    const QString last = locales.last().mid(8, locales.last().size() - 12);

    // The build of an engine the page holds is answered at once; the first one's waits its
    // turn behind the build in the page.
    QVERIFY(engine.prepareStyle(stylesDirectory + u"apa.csl"_s));
    QVERIFY(engine.prepareStyle(style, last));
    QVERIFY(!engine.withdrawPreparation(style, last));
    QVERIFY(engine.prepareStyle(style, first));
    QVERIFY(engine.withdrawPreparation(style, first));
    const CslEngine::Result result = waitForRun(engine, engine.formatDocuments({ document }));
    QVERIFY2(result.ok(), qPrintable(result.errorMessage));
}

// The style menu's entry or the dialog's row the pointer rests on is built ahead of the others;
// once the pointer has moved on to another, a build of the earlier one still waiting is
// withdrawn, unless it is a recently used style's.
void TestCslEngine::onlyTheLatestStyleAboutToBeChosenWaits()
{
    QTemporaryDir userStyles;
    CslStyles styles({ stylesDirectory, userStyles.path() });
    const QString root = u"http://www.zotero.org/styles/"_s;
    QVERIFY(styles.setSelectedStyleId(root + u"ieee"_s, true));
    styles.addToRecentlyUsed(root + u"nature"_s);
    QSignalSpy ready(&styles, &CslStyles::citationsReady);
    styles.requestCitations({ walden() });
    QVERIFY(ready.wait(60000));
    auto *engine = styles.findChild<CslEngine *>();
    QVERIFY(engine);
    // The registry also builds its recently used styles ahead a while after formatting: IEEE's
    // is answered as built, and a style may be answered twice.
    QSet<QString> prepared;
    connect(engine, &CslEngine::stylePrepared, this,
        [&prepared](const QString &path) { prepared.insert(QFileInfo(path).fileName()); });

    // APA goes into the page; the others wait behind it.
    styles.prepareStyle(root + u"apa"_s);
    styles.prepareStyle(root + u"vancouver"_s);
    styles.prepareStyle(root + u"nature"_s);
    styles.prepareStyle(root + u"elsevier-harvard"_s);
    // A dependent style's engine is its parent's, in the dependent's language.
    styles.prepareStyle(root + u"harvard1"_s);
    // Built after every style waiting before it.
    const QString last = u"chicago-author-date.csl"_s;
    QVERIFY(engine->prepareStyle(stylesDirectory + last));
    QTRY_VERIFY_WITH_TIMEOUT(prepared.contains(last), 60000);
    prepared.remove(last);
    prepared.remove(u"ieee.csl"_s);
    QCOMPARE(prepared,
        QSet<QString>({ u"apa.csl"_s, u"harvard-cite-them-right.csl"_s, u"nature.csl"_s }));
}

// Without recently used styles the style menu lists the default ones: once the window's first
// screen is formatted and formatting rests, every one of them is built ahead.
void TestCslEngine::freshInstallsMenuStylesAreBuiltAheadAfterTheFirstScreen()
{
    QSettings().remove(u"view/recentStyles"_s);
    Settings::global()->remove(Settings::View_CitationStyle);
    const auto cleanUp = qScopeGuard([] {
        QSettings().remove(u"view/recentStyles"_s);
        Settings::global()->remove(Settings::View_CitationStyle);
    });
    QTemporaryDir userStyles;
    CslStyles styles({ stylesDirectory, userStyles.path() });
    styles.readStylesConfiguration();
    QStringList menuFiles;
    for (const CslStyles::StyleInformation &style : styles.recentlyUsedStyles())
        menuFiles.append(QFileInfo(styles.resolveAlias(style.id)->fileName).fileName());
    menuFiles.sort();
    QCOMPARE(menuFiles.size(), int(CslStyles::RecentStylesLimit));

    QSignalSpy ready(&styles, &CslStyles::citationsReady);
    QSignalSpy allPrepared(&styles, &CslStyles::recentStylesPrepared);
    styles.requestCitations({ walden() });
    QVERIFY(ready.wait(60000));
    auto *engine = styles.findChild<CslEngine *>();
    QVERIFY(engine);
    QStringList prepared;
    connect(engine, &CslEngine::stylePrepared, this,
        [&prepared](const QString &path, const QString &error) {
            QVERIFY2(error.isEmpty(), qPrintable(error));
            prepared.append(QFileInfo(path).fileName());
        });
    QVERIFY(allPrepared.wait(120000));
    prepared.sort();
    QCOMPARE(prepared, menuFiles);
}

// A run over many documents converts them a few at a time: here one a turn. Numbers, a document
// cited again and a missing one come out as they do when all are converted at once.
void TestCslEngine::manyDocumentsConvertedInSlices()
{
    CslEngine engine(nullptr);
    QVERIFY(engine.loadStyle(stylesDirectory + u"ieee.csl"_s));
    engine.setConversionSlice(0);
    QList<CslEngine::Cluster> clusters;
    for (int i = 0; i < 120; ++i) {
        const QString title = u"Title %1"_s.arg(i, 3, 10, QLatin1Char('0'));
        clusters.append(
            { { { makeDocument(Document::Book, { { u"A."_s, u"Author"_s } }, title, 1900 + i),
                  {} } },
                0 });
    }
    clusters.append({ { clusters.first().items.first(), { {}, {} } }, 0 });
    clusters.append(clusters.at(1));
    const CslEngine::Result result = waitForRun(engine, engine.formatClusters(clusters, {}));
    QVERIFY2(result.ok(), qPrintable(result.errorMessage));
    QCOMPARE(result.citations.size(), 122);
    QCOMPARE(result.citations.at(0), u"[1]"_s);
    QCOMPARE(result.citations.at(119), u"[120]"_s);
    QCOMPARE(result.citations.at(120), u"{Document not in library}"_s);
    QCOMPARE(result.citations.at(121), u"[2]"_s);
    QCOMPARE(result.bibliography.count(u"Title 001"_s), 1);
    QVERIFY(result.bibliography.contains(u"Title 119"_s));

    // A run taken back while its documents are converted is never answered; the next one is.
    QSignalSpy finished(&engine, &CslEngine::runFinished);
    const int cancelled = engine.formatClusters(clusters, {});
    QVERIFY(engine.cancelRun(cancelled));
    const CslEngine::Result next = waitForRun(engine, engine.formatClusters(clusters.first(1), {}));
    QVERIFY2(next.ok(), qPrintable(next.errorMessage));
    for (const QList<QVariant> &arguments : std::as_const(finished))
        QVERIFY(arguments.at(0).value<CslEngine::Result>().runId != cancelled);

    // Taking back the run being converted lets a ready run queued behind it go to the page.
    finished.clear();
    const int converting = engine.formatClusters(clusters, {});
    const int behind = engine.formatClusters(clusters.first(1), {});
    QVERIFY(engine.cancelRun(converting));
    QTRY_VERIFY_WITH_TIMEOUT(!finished.isEmpty(), 30000);
    const auto answered = finished.first().at(0).value<CslEngine::Result>();
    QCOMPARE(answered.runId, behind);
    QVERIFY2(answered.ok(), qPrintable(answered.errorMessage));
}

void TestCslEngine::enginesDeletedWhileRunsAreUnderWay_data()
{
    QTest::addColumn<QString>("when");
    QTest::newRow("before the page loads") << u"loading"_s;
    QTest::newRow("while the page builds an engine") << u"building"_s;
    QTest::newRow("while engines are built ahead") << u"preparing"_s;
    QTest::newRow("after a change of style") << u"changed"_s;
    QTest::newRow("by a slot of its answer") << u"answer"_s;
    QTest::newRow("later, by a slot of its answer") << u"answerLater"_s;
}

void TestCslEngine::enginesDeletedWhileRunsAreUnderWay()
{
    // Engines and their pages made and deleted in turn, at the moments a window or a registry
    // may go: nothing is answered to an engine deleted, and a new one formats as before.
    QFETCH(QString, when);
    const Document::Pointer document = walden();
    for (int round = 0; round < 6; ++round) {
        auto *engine = new CslEngine(nullptr);
        const QPointer<CslEngine> alive(engine);
        QVERIFY(engine->loadStyle(stylesDirectory + u"ieee.csl"_s));
        if (when == u"loading"_s) {
            (void)engine->formatDocuments({ document });
            QTest::qWait(round * 40);
            delete engine;
            continue;
        }
        QVERIFY(waitForRun(*engine, engine->formatDocuments({ document })).ok());
        if (when == u"building"_s) {
            QVERIFY(engine->loadStyle(stylesDirectory + u"apa.csl"_s));
            (void)engine->formatDocuments({ document });
            QTest::qWait(round * 30);
            delete engine;
        } else if (when == u"preparing"_s) {
            QVERIFY(engine->prepareStyle(stylesDirectory + u"apa.csl"_s));
            QVERIFY(engine->prepareStyle(stylesDirectory + u"chicago-note-bibliography.csl"_s));
            QTest::qWait(round * 60);
            delete engine;
        } else if (when == u"changed"_s) {
            QVERIFY(engine->prepareStyle(stylesDirectory + u"apa.csl"_s));
            QVERIFY(engine->loadStyle(stylesDirectory + u"apa.csl"_s));
            QVERIFY(waitForRun(*engine, engine->formatDocuments({ document })).ok());
            delete engine;
        } else {
            // A slot deletes the engine while the page's channel hands over the answer; the
            // second run is never answered.
            const bool later = when == u"answerLater"_s;
            QSignalSpy finished(engine, &CslEngine::runFinished);
            QObject::connect(engine, &CslEngine::runFinished, engine, [engine, later] {
                if (later)
                    engine->deleteLater();
                else
                    delete engine;
            });
            (void)engine->formatDocuments({ document });
            (void)engine->formatDocuments({ document });
            QTRY_VERIFY_WITH_TIMEOUT(!alive, 30000);
            QTest::qWait(50);
            QCOMPARE(finished.size(), 1);
        }
    }
    CslEngine engine(nullptr);
    QVERIFY(engine.loadStyle(stylesDirectory + u"ieee.csl"_s));
    const CslEngine::Result result = waitForRun(engine, engine.formatDocuments({ document }));
    QVERIFY2(result.ok(), qPrintable(result.errorMessage));
    QVERIFY(result.citations.value(0).contains(u"Walden"_s));
}
QTEST_MAIN(TestCslEngine)
#include "tst_CslEngine.moc"
