/*
 * Runs formatting passes of WordProcessorFormatter against a PluginServer whose dialogs are
 * replaced by scripted windows, then checks the emitted signals, the changed clusters and the
 * bibliography page. One CslEngine serves the whole class, while the server, its fake windows and
 * both logs are renewed around each test run. Tests of formatted text use the copied APA and IEEE
 * styles and wait for the completion signal. Tests of limits, imports and duplicates mostly name a
 * style that is not installed, so they can look at the clusters without any text being formatted.
 * Clusters are built either from documents or from field data as a word processor would hold it.
 */
#include "FakePluginWindows.h"

#include <citationFormat/CslEngine.h>
#include <citationFormat/CslStyles.h>
#include <citationFormat/StylesFetcher.h>
#include <data/duplicates/DuplicateDocumentsFinder.h>
#include <data/models/DocumentsModel.h>
#include <data/records/Group.h>
#include <data/sidebar/LibraryGroup.h>
#include <data/store/TemporaryDataStore.h>
#include <wordProcessorIntegration/PluginServer.h>
#include <wordProcessorIntegration/WordProcessorFormatter.h>

#include <QFile>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// The styles have to be installed on the machine, or initTestCase() fails. File names are appended
// directly, so the trailing slash is needed.
const QString systemStyles = u"/usr/share/citation-style-language/styles/"_s;

// Logs the text a user would have read in a message box, so that a failing run can be checked
// without a dialog. The list belongs to the caller and must outlive the handler.
class RecordingErrorHandler final : public FormattingErrorHandler
{
public:
    explicit RecordingErrorHandler(QStringList *log)
        : m_log(log)
    {
    }
    void reportError(int citationIndex, const QString &message) override
    {
        // Going through the message box's own text builder makes the log cover its wording and
        // numbering too: index 2 becomes "#3", and -1, used for failures tied to no single
        // citation, becomes "#0".
        m_log->append(MessageBoxErrorHandler::messageText(citationIndex, message));
    }

private:
    QStringList *m_log;
};

// The given name is fixed, which is why the APA bibliography shows "Lee, A. (2019)". Equal
// arguments still give two separate documents, so a test that cites one document twice has to pass
// the same pointer.
Document::Pointer article(const QString &family, const QString &title, int year)
{
    Document::Pointer document = Document::create();
    document->setType(Document::JournalArticle);
    document->setAuthors({ { u"Ann"_s, family } });
    document->setFieldValue(Document::TitleField, title);
    document->setFieldValue(Document::PublicationField, u"Journal of Glaciology"_s);
    document->setYear(year);
    return document;
}

// Builds the cluster straight from documents, without field text to parse and without a model to
// look them up in.
CitationCluster::Pointer clusterOf(const QList<Document::Pointer> &documents)
{
    return CitationCluster::Pointer::create(documents, Account());
}

} // namespace

// A slot with a _data partner runs once per row, and Qt Test calls init() and cleanup() around
// each row, so no row sees the windows log or the errors of the one before.
class TestWordProcessorFormatter : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void formatsCitationsAndBibliography_data();
    void formatsCitationsAndBibliography();
    void clusterErrorStopsTheRun();
    void unknownReferenceLimits_data();
    void unknownReferenceLimits();
    void manualEditIsKeptOrUndone_data();
    void manualEditIsKeptOrUndone();
    void missingStyleAsksForAnother_data();
    void missingStyleAsksForAnother();
    void bibliographyPage();
    void secondRunRemovesTheFirstBibliography();
    void unwritableBibliographyFailsTheRun();
    void sameReferenceInTwoClustersIsImportedOnce();
    void worksOfOneKeyInTwoClusters_data();
    void worksOfOneKeyInTwoClusters();
    void workOutsideTheLibraryIsFormattedAsItsFieldWrites();
    void citedDocumentsAreComparedWithTheTarget_data();
    void citedDocumentsAreComparedWithTheTarget();
    void citedDocumentsInTheTrash_data();
    void citedDocumentsInTheTrash();

private:
    std::unique_ptr<WordProcessorFormatter> makeFormatter(const QString &styleId);

    // Holds copies of the two styles and serves as the style directory for the whole run. One of
    // the copies also plays the part of an unusable temporary folder in
    // unwritableBibliographyFailsTheRun().
    QTemporaryDir m_directory;
    // The ids written inside the style files, not the file names. They are what setCitationStyle()
    // takes and what formattingComplete reports back.
    QString m_apa;
    QString m_ieee;
    // Shared by the formatters that makeFormatter() builds. They get a plain pointer, so the
    // engine has to outlive them.
    std::unique_ptr<CslEngine> m_engine;
    std::unique_ptr<PluginServer> m_server;
    // The log lives here and not in the fake windows, because the server owns those and takes them
    // along when it is replaced.
    FakePluginWindows::Log m_windows;
    // Not owned: it points into the server made by init() and is valid just as long as that
    // server. A test that replaces m_server must not use it afterwards.
    FakePluginWindows *m_fakeWindows = nullptr;
    QStringList m_errors;
};

void TestWordProcessorFormatter::initTestCase()
{
    // Sends the standard paths to test locations, so that the run stays out of the user's own
    // settings and data. It has to come before anything asks for such a path.
    QStandardPaths::setTestModeEnabled(true);
    QVERIFY(m_directory.isValid());
    for (const QString &name : { u"apa.csl"_s, u"ieee.csl"_s }) {
        QFile source(systemStyles + name);
        QVERIFY(source.open(QIODevice::ReadOnly));
        const QByteArray text = source.readAll();
        const std::optional<CslStyles::StyleInformation> info = CslStyles::parseStyleInfo(text);
        // QVERIFY returns from the function on failure, which keeps the next statement from
        // reading an empty optional.
        QVERIFY(info);
        (name == u"apa.csl"_s ? m_apa : m_ieee) = info->id;
        QVERIFY(QFile::copy(systemStyles + name, m_directory.filePath(name)));
    }
    // The directory holds just the two copied files, so any other style id counts as not installed
    // in the tests below. Both directories are set before the engine is built.
    CslStyles::setSystemStylesDirectory(m_directory.path());
    CslEngine::setLocalesDirectory(u"/usr/share/citation-style-language/locales"_s);
    m_engine = std::make_unique<CslEngine>(nullptr);
}

void TestWordProcessorFormatter::init()
{
    m_windows = {};
    m_errors.clear();
    m_server = std::make_unique<PluginServer>(nullptr, nullptr, Account(), nullptr);
    // The server takes ownership of the windows. The plain pointer has to be read before the move,
    // which leaves the unique_ptr empty.
    auto windows = std::make_unique<FakePluginWindows>(&m_windows);
    m_fakeWindows = windows.get();
    m_server->setWindows(std::move(windows));
}

void TestWordProcessorFormatter::cleanup()
{
    // The formatter is a local of the test function and is already gone here, so it never outlives
    // the server it was given. Resetting the server also ends the connections made to its signals.
    m_server.reset();
}

// Gives a formatter without duplicate finder, documents model or data store, so cited works are
// compared with no library. Tests that need a library construct their formatter themselves. The
// connection id and the styles fetcher are read from m_server, so a test that swaps the server
// must do so before calling this.
std::unique_ptr<WordProcessorFormatter> TestWordProcessorFormatter::makeFormatter(
    const QString &styleId)
{
    auto formatter = std::make_unique<WordProcessorFormatter>(nullptr, m_server.get(), nullptr,
        Account(), m_server->nextConnectionId(), m_server->stylesFetcher(), nullptr);
    formatter->setEngine(m_engine.get());
    formatter->setErrorHandler(new RecordingErrorHandler(&m_errors));
    formatter->setCitationStyle(styleId);
    // With this set, the field code of a record comes back as a map, which the tests read with
    // toMap().
    formatter->setReturnJsonFieldCode(true);
    return formatter;
}

void TestWordProcessorFormatter::formatsCitationsAndBibliography_data()
{
    QTest::addColumn<bool>("ieee");
    QTest::addColumn<int>("clusters");
    QTest::addColumn<QStringList>("citations");
    QTest::addColumn<QStringList>("inBibliography");

    // The second cluster cites Lee before Åberg, yet APA prints Åberg first: the style sorts by
    // name within the parentheses.
    QTest::newRow("apa") << false << 2
                         << QStringList { u"(Lee, 2019)"_s, u"(Åberg, 2001; Lee, 2019)"_s }
                         << QStringList { u"Åberg, A. (2001)"_s, u"Lee, A. (2019)"_s };
    // IEEE numbers works by their first appearance. Lee is cited first and gets [1], so here the
    // order of citing is kept.
    QTest::newRow("ieee") << true << 2 << QStringList { u"[1]"_s, u"[1], [2]"_s }
                          << QStringList { u"A. Lee"_s, u"A. Åberg"_s };
    // A run over no clusters still completes, and its page carries a hint instead of entries.
    QTest::newRow("no clusters")
        << false << 0 << QStringList()
        << QStringList {
               u"Use the \"Insert Citation\" button to add citations to this document."_s
           };
}

void TestWordProcessorFormatter::formatsCitationsAndBibliography()
{
    QFETCH(bool, ieee);
    QFETCH(int, clusters);
    QFETCH(QStringList, citations);
    QFETCH(QStringList, inBibliography);

    const Document::Pointer lee = article(u"Lee"_s, u"Ice sheets & sea level"_s, 2019);
    const Document::Pointer aberg = article(u"Åberg"_s, u"Über Kristalle"_s, 2001);
    QList<CitationCluster::Pointer> list { clusterOf({ lee }), clusterOf({ lee, aberg }) };
    // Two keeps both clusters; zero leaves an empty list, which is why list.first() is guarded
    // further down.
    list = list.mid(0, clusters);

    auto formatter = makeFormatter(ieee ? m_ieee : m_apa);
    QSignalSpy complete(formatter.get(), &WordProcessorFormatter::formattingComplete);
    QSignalSpy failed(formatter.get(), &WordProcessorFormatter::formattingFailed);
    formatter->startFormatting(list);
    // wait() counts only a signal that arrives while it is waiting, so completion is expected from
    // the event loop and not from within startFormatting(). If it does not come, the text of
    // formattingFailed explains why.
    QVERIFY2(complete.wait(30000),
        qPrintable(failed.isEmpty() ? QString() : failed.first().at(1).toString()));
    QCOMPARE(complete.first().at(0).toString(), ieee ? m_ieee : m_apa);
    // The signal carries the style id at 0, one record per cluster in document order at 1, and the
    // path of the bibliography page at 2.
    const auto records
        = complete.first().at(1).value<QVector<WordProcessorFormatter::FormattedCitation>>();
    QStringList texts;
    for (const WordProcessorFormatter::FormattedCitation &record : records) {
        texts.append(record.text);
        // The first cluster cites one work and the second two, so the number of citation items
        // equals the number of texts collected so far: 1 after the first record, 2 after the
        // second.
        QCOMPARE(record.fieldCode.toMap().value(u"citationItems"_s).toList().size(), texts.size());
    }
    QCOMPARE(texts, citations);
    // The formatted text is remembered in the field for the next run.
    if (clusters > 0)
        QCOMPARE(list.first()->previouslyFormattedCitation(), citations.first());

    QFile page(complete.first().at(2).toString());
    QVERIFY(page.open(QIODevice::ReadOnly));
    const QString html = QString::fromUtf8(page.readAll());
    QVERIFY(html.startsWith(u"<!DOCTYPE html PUBLIC \"-//W3C//DTD XHTML 1.0 Transitional//EN\""_s));
    for (const QString &part : std::as_const(inBibliography))
        QVERIFY2(html.contains(part), qPrintable(html));
    QVERIFY(m_errors.isEmpty());
}

void TestWordProcessorFormatter::clusterErrorStopsTheRun()
{
    const Document::Pointer lee = article(u"Lee"_s, u"Ice"_s, 2019);
    // The JSON breaks off after its opening brace, so the cluster is created but reports an error
    // of its own.
    const CitationCluster::Pointer broken = CitationCluster::Pointer::create(
        u"ADDIN Quillery Citation CSL_CITATION {broken"_s, u"(Lee)"_s, nullptr, Account());
    QVERIFY(broken->containsError());
    auto formatter = makeFormatter(m_apa);
    QSignalSpy failed(formatter.get(), &WordProcessorFormatter::formattingFailed);
    // Two good clusters come first to show that the reported index is that of the broken one. The
    // null pointer after it shows that the run ends before reaching the rest of the list.
    formatter->startFormatting(
        { clusterOf({ lee }), clusterOf({ lee }), broken, CitationCluster::Pointer() });
    // There is no wait here: the failure must have been signalled by the time startFormatting()
    // returns.
    QCOMPARE(failed.size(), 1);
    QCOMPARE(failed.first().at(0).toInt(), 2);
    QCOMPARE(failed.first().at(1).toString(), broken->lastError());
    QCOMPARE(
        m_errors, QStringList { u"Problem formatting citation #3<p>"_s + broken->lastError() });
    QCOMPARE(
        MessageBoxErrorHandler::messageText(-1, u"x"_s), u"Problem formatting citation #0<p>x"_s);
}

void TestWordProcessorFormatter::unknownReferenceLimits_data()
{
    QTest::addColumn<int>("clusters");
    QTest::addColumn<int>("withoutData");
    QTest::addColumn<int>("documentsInOne");
    QTest::addColumn<bool>("tooMany");
    QTest::addColumn<bool>("allowOption");

    // One of four clusters is 25 percent, enough to stop the run although it is a single
    // reference. So the share counts, not just the number.
    QTest::newRow("one of four clusters") << 4 << 1 << 1 << true << true;
    // Nine of fifty is 18 percent and passes, while ten of fifty in the next row is 20 percent and
    // does not. The pair holds the limit between these two values.
    QTest::newRow("nine of fifty clusters") << 50 << 9 << 1 << false << false;
    QTest::newRow("ten of fifty clusters") << 50 << 10 << 1 << true << true;
    // Just 2 percent of the clusters are affected, but the 21 unknown documents stop the run by
    // their number. In this case the second argument of tooManyUnknownReferences is false.
    QTest::newRow("twenty-one documents in one of fifty") << 50 << 1 << 21 << true << false;
}

void TestWordProcessorFormatter::unknownReferenceLimits()
{
    QFETCH(int, clusters);
    QFETCH(int, withoutData);
    QFETCH(int, documentsInOne);
    QFETCH(bool, tooMany);
    QFETCH(bool, allowOption);

    QList<CitationCluster::Pointer> list;
    for (int i = 0; i < clusters; ++i) {
        // The first withoutData clusters hold nothing but ids; the others carry documents. The
        // year 2000 + i keeps those documents apart from one another.
        if (i >= withoutData) {
            list.append(clusterOf({ article(u"Lee"_s, u"Ice"_s, 2000 + i) }));
            continue;
        }
        QStringList uuids;
        // Writes i * 100 + d as twelve decimal digits, so the ids stay distinct for up to 100
        // documents per cluster. Cluster 9 with d = 0 ends in 000000000900, and the 21 documents
        // of cluster 0 run from ...000 to ...020.
        for (int d = 0; d < documentsInOne; ++d)
            uuids.append(u"{00000000-0000-4000-8000-%1}"_s.arg(i * 100 + d, 12, 10, QChar(u'0')));
        list.append(CitationCluster::Pointer::create(
            u"ADDIN Quillery Citation"_s + uuids.join(u';'), u"(Unknown)"_s, nullptr, Account()));
    }
    // A style that is not installed and cannot be fetched: a run that passes the limits asks
    // the plug-in for another style.
    auto formatter = makeFormatter(u"http://styles.example/not-installed"_s);
    QSignalSpy unknown(formatter.get(), &WordProcessorFormatter::tooManyUnknownReferences);
    QSignalSpy failed(formatter.get(), &WordProcessorFormatter::formattingFailed);
    QSignalSpy styleRequests(m_server.get(), &PluginServer::requestCitationStyle);
    formatter->startFormatting(list);
    QCOMPARE(unknown.size(), tooMany ? 1 : 0);
    if (tooMany) {
        // The signal counts documents, not clusters: 1 * 21 = 21 in the last row, 10 * 1 = 10 in
        // the one before.
        QCOMPARE(unknown.first().at(0).toInt(), withoutData * documentsInOne);
        QCOMPARE(unknown.first().at(1).toBool(), allowOption);
        QCOMPARE(failed.size(), 1);
        QCOMPARE(failed.first().at(0).toInt(), -1);
        QCOMPARE(failed.first().at(1).toString(), u"Too many unknown references"_s);
        // This failure has a signal of its own, so the error handler must stay silent; otherwise
        // the user would be told twice.
        QVERIFY(m_errors.isEmpty());
    } else {
        QCOMPARE(failed.size(), 0);
        // Polls with the event loop running, so it does not matter whether the request comes
        // during startFormatting() or later.
        QTRY_COMPARE(styleRequests.size(), 1);
    }
}

void TestWordProcessorFormatter::manualEditIsKeptOrUndone_data()
{
    QTest::addColumn<bool>("keep");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("previousText");
    // For a kept edit the record's text is empty and the freshly formatted text moves to
    // previousPlainText. For an undone edit it is the other way round.
    QTest::newRow("kept") << true << QString() << u"(Lee, 2019)"_s;
    QTest::newRow("undone") << false << u"(Lee, 2019)"_s << QString();
}

void TestWordProcessorFormatter::manualEditIsKeptOrUndone()
{
    QFETCH(bool, keep);
    QFETCH(QString, text);
    QFETCH(QString, previousText);

    const Document::Pointer lee = article(u"Lee"_s, u"Ice sheets"_s, 2019);
    const CitationCluster::Pointer edited = clusterOf({ lee });
    // Imitates a field the user has typed over: it remembers "(Lee, 2019)" as the last formatted
    // text, while the document now shows "(Lee, personal copy)". The difference makes the cluster
    // a pending manual edit.
    QVariantMap json = edited->jsonData();
    json.insert(u"quillery"_s,
        QVariantMap { { u"previouslyFormattedCitation"_s, u"(<i>Lee</i>, 2019)"_s } });
    const CitationCluster::Pointer cluster
        = CitationCluster::Pointer::create(json, u"(Lee, personal copy)"_s, nullptr, Account());
    QCOMPARE(cluster->citationType(), CitationCluster::PendingManualEdit);
    const CitationCluster::Pointer plain
        = clusterOf({ article(u"Åberg"_s, u"Über Kristalle"_s, 2001) });

    m_fakeWindows->keepManualEdit = keep;
    // The cited document is not in the library: it is not imported.
    m_fakeWindows->onImportQuestion = [this] { m_server->importDialogAccepted(nullptr); };
    auto formatter = makeFormatter(m_apa);
    QSignalSpy complete(formatter.get(), &WordProcessorFormatter::formattingComplete);
    QSignalSpy failed(formatter.get(), &WordProcessorFormatter::formattingFailed);
    // The untouched second cluster shows that the edit affects its own citation alone: it raises
    // no question and is formatted as usual.
    formatter->startFormatting({ cluster, plain });
    QVERIFY2(complete.wait(30000),
        qPrintable(failed.isEmpty() ? QString() : failed.first().at(1).toString()));
    QCOMPARE(m_windows.manualEditQuestions.size(), 1);
    QVERIFY(m_windows.manualEditQuestions.first().contains(u"'(Lee, personal copy)'"_s));
    const auto records
        = complete.first().at(1).value<QVector<WordProcessorFormatter::FormattedCitation>>();
    QCOMPARE(records.at(0).text, text);
    QCOMPARE(records.at(0).previousPlainText, previousText);
    QCOMPARE(records.at(1).text, u"(Åberg, 2001)"_s);
    // A kept edit is stored in the field code itself, so the field carries it along; an undone one
    // leaves no trace there.
    const QVariantMap block = records.at(0).fieldCode.toMap().value(u"quillery"_s).toMap();
    QCOMPARE(block.value(u"manualFormatting"_s).toString(),
        keep ? u"(Lee, personal copy)"_s : QString());
}

void TestWordProcessorFormatter::missingStyleAsksForAnother_data()
{
    QTest::addColumn<bool>("serverAnswers");
    QTest::newRow("download refused") << false;
    QTest::newRow("download never ends") << true;
}

void TestWordProcessorFormatter::missingStyleAsksForAnother()
{
    QFETCH(bool, serverAnswers);
    // A loopback server that accepts and never replies, or a port nobody listens on.
    QTcpServer silent;
    // Listening without a port number picks a free one. Closing the socket again leaves a port
    // that refuses connections, which gives the "download refused" row.
    QVERIFY(silent.listen(QHostAddress::LocalHost));
    const quint16 port = silent.serverPort();
    if (!serverAnswers)
        silent.close();
    const QString styleId = u"http://127.0.0.1:%1/missing.csl"_s.arg(port);

    // The server from init() has no styles fetcher, so no download would be tried. The assignment
    // destroys that server together with the windows m_fakeWindows points to, hence the new fake
    // that writes to the same log.
    m_server = std::make_unique<PluginServer>(
        nullptr, nullptr, Account(), new StylesFetcher(CslStyles::instance()));
    m_server->setWindows(std::make_unique<FakePluginWindows>(&m_windows));
    auto formatter = makeFormatter(styleId);
    // Set before the start and well below the 10 seconds waited for the request, so that the row
    // with the silent server ends through this timeout.
    formatter->setStyleDownloadTimeout(300);
    QSignalSpy complete(formatter.get(), &WordProcessorFormatter::formattingComplete);
    QSignalSpy failed(formatter.get(), &WordProcessorFormatter::formattingFailed);
    QSignalSpy styleRequests(m_server.get(), &PluginServer::requestCitationStyle);
    formatter->startFormatting({ clusterOf({ article(u"Lee"_s, u"Ice"_s, 2019) }) });
    QVERIFY(styleRequests.wait(10000));
    QCOMPARE(styleRequests.first().first().toString(), styleId);
    QCOMPARE(m_windows.messages,
        QStringList {
            u"The following style is not available:\n%1\n\nPlease choose an alternative."_s.arg(
                styleId) });
    // Waits past the 300 ms timeout, so that a late timeout would show up as a second request.
    // Meanwhile the run is suspended: it has neither completed nor failed.
    QTest::qWait(400);
    QCOMPARE(styleRequests.size(), 1);
    QCOMPARE(complete.size() + failed.size(), 0);

    // The plug-in's next choice resumes the run.
    formatter->setCitationStyle(m_ieee);
    // startFormatting() is not called again: the formatter still holds the clusters and goes on
    // with the new style.
    formatter->getFormattedCitationsAndBibliography3();
    QVERIFY(complete.wait(30000));
}

void TestWordProcessorFormatter::bibliographyPage()
{
    // The modifier letter apostrophe U+02BC must come out as a plain one, while the entity and the
    // accented letter stay as they are.
    const QString html = WordProcessorFormatter::formatBibliographyToHtml(
        u"<div class=\"csl-entry\">O\u02BCBrien &amp; Zoë</div>"_s);
    QCOMPARE(html,
        u"<!DOCTYPE html PUBLIC \"-//W3C//DTD XHTML 1.0 Transitional//EN\" "
        "\"http://www.w3.org/TR/xhtml1/DTD/xhtml1-transitional.dtd\">\n"
        "<html xmlns=\"http://www.w3.org/1999/xhtml\"><head>\n"
        "<meta http-equiv=\"Content-Type\" content=\"text/html;charset=utf-8\" /><title></title>\n"
        "</head>\n<body>\n&nbsp;<p>\n"
        "<div class=\"csl-entry\">O'Brien &amp; Zoë</div>\n</p></body></html>\n"_s);
    const QString path = WordProcessorFormatter::saveBibliography(html);
    QVERIFY(path.endsWith(u".html"_s));
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // The file has to be UTF-8, since the page declares that charset in its header.
    QCOMPARE(file.readAll(), html.toUtf8());
    // The page was saved through the static function, outside a formatter's run, so the test
    // deletes it itself.
    QVERIFY(file.remove());
}

void TestWordProcessorFormatter::secondRunRemovesTheFirstBibliography()
{
    auto formatter = makeFormatter(m_apa);
    QSignalSpy complete(formatter.get(), &WordProcessorFormatter::formattingComplete);
    formatter->startFormatting({ clusterOf({ article(u"Lee"_s, u"Ice"_s, 2019) }) });
    QVERIFY(complete.wait(30000));
    const QString first = complete.first().at(2).toString();
    QVERIFY(QFile::exists(first));
    formatter->startFormatting({});
    // The old page goes as soon as the next run starts, not when it completes. A path from
    // formattingComplete is therefore good only until the same formatter is started again.
    QVERIFY(!QFile::exists(first));
    QVERIFY(complete.wait(30000));
    QVERIFY(QFile::exists(complete.last().at(2).toString()));
}

void TestWordProcessorFormatter::unwritableBibliographyFailsTheRun()
{
    // A file where the temporary folder should be; a missing folder reads as none at all.
    const QByteArray temporary = qgetenv("TMPDIR");
    // The variable names a regular file, so no file can be created below it and saving the page
    // fails.
    qputenv("TMPDIR", QFile::encodeName(m_directory.filePath(u"apa.csl"_s)));
    auto formatter = makeFormatter(m_apa);
    QSignalSpy complete(formatter.get(), &WordProcessorFormatter::formattingComplete);
    QSignalSpy failed(formatter.get(), &WordProcessorFormatter::formattingFailed);
    formatter->startFormatting({ clusterOf({ article(u"Lee"_s, u"Ice"_s, 2019) }) });
    // The outcome is stored and checked later: a failing QVERIFY here would return at once and
    // leave the changed variable to the tests that follow.
    const bool ended = failed.wait(30000) || !complete.isEmpty();
    // A null value means that the variable was not set at all, so it is removed again instead of
    // being set to an empty string.
    if (temporary.isNull())
        qunsetenv("TMPDIR");
    else
        qputenv("TMPDIR", temporary);
    QVERIFY(ended);
    QCOMPARE(complete.size(), 0);
    QCOMPARE(failed.first().at(0).toInt(), -1);
    // Unlike a run with too many unknown references, this failure does reach the error handler,
    // once.
    QCOMPARE(m_errors.size(), 1);
}

// A field of another document citing the works by their data.
CitationCluster::Pointer foreignCluster(
    const QList<QVariantMap> &works, const DocumentsModel *model)
{
    QVariantList items;
    // Both numbers are taken before the item is appended: the first work is ITEM-1 with uuid=0,
    // the second ITEM-2 with uuid=1. Counting restarts with each call, so the first works of two
    // clusters share a URI.
    for (const QVariantMap &work : works)
        items.append(QVariantMap { { u"id"_s, u"ITEM-%1"_s.arg(items.size() + 1) },
            { u"uris"_s,
                QStringList { u"http://other.example/documents/?uuid=%1"_s.arg(items.size()) } },
            { u"itemData"_s, work } });
    return CitationCluster::Pointer::create(
        QVariantMap { { u"citationItems"_s, items } }, QString(), model, Account());
}

// Gives a work in the JSON form that citation fields use. The year sits two lists deep, as
// [[2019]], because date-parts allows for ranges and for months and days.
QVariantMap work(const QString &family, const QString &title, int year, const QString &journal)
{
    return { { u"type"_s, u"article-journal"_s }, { u"title"_s, title },
        { u"container-title"_s, journal },
        { u"author"_s,
            QVariantList { QVariantMap { { u"family"_s, family }, { u"given"_s, u"Ann"_s } } } },
        { u"issued"_s,
            QVariantMap { { u"date-parts"_s, QVariantList { QVariantList { year } } } } } };
}

void TestWordProcessorFormatter::sameReferenceInTwoClustersIsImportedOnce()
{
    const QVariantMap ice = work(u"Lee"_s, u"Ice sheets"_s, 2019, u"Nature"_s);
    const CitationCluster::Pointer first = foreignCluster({ ice }, nullptr);
    // What the second field brought of the work beside what a document holds.
    QVariantMap iceWithShortTitle = ice;
    iceWithShortTitle.insert(u"container-title-short"_s, u"Nat."_s);
    // Its locator has a term this program does not offer, and the item a key of its own.
    const QVariantList secondItems {
        QVariantMap { { u"id"_s, u"ITEM-1"_s }, { u"itemData"_s, iceWithShortTitle },
            { u"uris"_s, QStringList { u"http://other.example/documents/?uuid=7"_s } },
            { u"locator"_s, u"5"_s }, { u"label"_s, u"table"_s }, { u"x-kept"_s, 1 } },
        QVariantMap { { u"id"_s, u"ITEM-2"_s },
            { u"itemData"_s, work(u"Åberg"_s, u"Firn"_s, 2001, u"Nature"_s) } },
    };
    const CitationCluster::Pointer second = CitationCluster::Pointer::create(
        QVariantMap { { u"citationItems"_s, secondItems } }, QString(), nullptr, Account());
    // Gives the document a second URI, so that the check below covers a list and not a single
    // value.
    second->addUris(second->documents().first(), { u"http://other.example/extra"_s });
    // Read before the run, because afterwards the first document of this cluster is a different
    // one.
    const QStringList secondUris = second->uris(second->documents().first());

    auto formatter = makeFormatter(u"http://styles.example/not-installed"_s);
    formatter->startFormatting({ first, second });
    // Three items are cited but two works offered: "Ice sheets" occurs in both clusters and counts
    // once, "Firn" is the second.
    QCOMPARE(m_windows.lastImportCount, 2);
    const Document::Pointer kept = first->documents().first();
    // The second cluster cites the first cluster's document in its place, with its locator and
    // its URIs.
    QCOMPARE(second->documents().size(), 2);
    QCOMPARE(second->documents().first(), kept);
    QCOMPARE(second->citations().first().locator, u"5"_s);
    for (const QString &uri : secondUris)
        QVERIFY(second->uris(kept).contains(uri));
    const QVariantMap writtenItem
        = second->jsonData().value(u"citationItems"_s).toList().value(0).toMap();
    QCOMPARE(writtenItem.value(u"label"_s).toString(), u"table"_s);
    QCOMPARE(writtenItem.value(u"x-kept"_s).toInt(), 1);
    // Once the id has been taken out and checked, the rest must equal what the second field
    // brought, short journal title included. Sharing the first cluster's document must not cost
    // the field its own data.
    QVariantMap written = writtenItem.value(u"itemData"_s).toMap();
    QCOMPARE(written.take(u"id"_s).toString(), u"ITEM-1"_s);
    iceWithShortTitle.remove(u"id"_s);
    QCOMPARE(written, iceWithShortTitle);
}

void TestWordProcessorFormatter::worksOfOneKeyInTwoClusters_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<bool>("withPeople");
    QTest::addColumn<QString>("secondUrl");
    // Number of works offered for import: 1 when the two clusters are found to cite the same work,
    // 2 when they are kept apart.
    QTest::addColumn<int>("imported");

    const QString two = u"https://two.example"_s;
    // The two addresses differ in this row and the next, but a shared title is enough to treat the
    // pages as one work.
    QTest::newRow("same title and people: one work") << u"Snow"_s << true << two << 1;
    QTest::newRow("a title alone: one work") << u"Snow"_s << false << two << 1;
    // Two pages of one site in one year, known by their addresses only.
    QTest::newRow("neither title nor people: two works") << QString() << false << two << 2;
    QTest::newRow("neither title nor people, one address: one work")
        << QString() << false << u"https://one.example"_s << 1;
}

void TestWordProcessorFormatter::worksOfOneKeyInTwoClusters()
{
    QFETCH(QString, title);
    QFETCH(bool, withPeople);
    QFETCH(QString, secondUrl);
    QFETCH(int, imported);

    // Site and year are the same for both pages. Title and people are removed from the map, not
    // left empty, so that the field lacks them altogether.
    const auto page = [&](const QString &url) {
        QVariantMap item = work(u"Lee"_s, title, 2019, u"Polar Portal"_s);
        item.insert(u"type"_s, u"webpage"_s);
        item.insert(u"URL"_s, url);
        if (title.isEmpty())
            item.remove(u"title"_s);
        if (!withPeople)
            item.remove(u"author"_s);
        return item;
    };
    const CitationCluster::Pointer first
        = foreignCluster({ page(u"https://one.example"_s) }, nullptr);
    const CitationCluster::Pointer second
        = foreignCluster({ page(secondUrl) }, nullptr);

    auto formatter = makeFormatter(u"http://styles.example/not-installed"_s);
    formatter->startFormatting({ first, second });
    QCOMPARE(m_windows.lastImportCount, imported);
    // Compares pointers: one work means that both clusters share the very same document, not two
    // equal ones.
    QCOMPARE(first->documents().first() == second->documents().first(), imported == 1);
    // When the works stay apart, the second cluster must go on writing its own address and not
    // that of the first.
    if (imported == 2) {
        QCOMPARE(second->jsonData()
                     .value(u"citationItems"_s)
                     .toList()
                     .value(0)
                     .toMap()
                     .value(u"itemData"_s)
                     .toMap()
                     .value(u"URL"_s)
                     .toString(),
            secondUrl);
    }
}

// A work the library lacks is formatted from what its field wrote of it, not only from what a
// document here can hold; a value of a shape the processor cannot read fails nothing.
void TestWordProcessorFormatter::workOutsideTheLibraryIsFormattedAsItsFieldWrites()
{
    // The year 0 is just a filler; the literal "in press" replaces the whole date below.
    QVariantMap king = work(u"King"_s, u"Letters"_s, 0, u"Dissent"_s);
    king.insert(u"author"_s,
        QVariantList { QVariantMap { { u"family"_s, u"King"_s }, { u"given"_s, u"Martin Luther"_s },
            { u"suffix"_s, u"Jr."_s } } });
    king.insert(u"issued"_s, QVariantMap { { u"literal"_s, u"in press"_s } });
    QVariantMap odd = work(u"Odd"_s, u"Shapes"_s, 1999, u"Nature"_s);
    // An editor that is a number instead of a name, and a translator whose family name is a list.
    // Neither may stop the run or spoil the citation.
    odd.insert(u"editor"_s, QVariantList { 5 });
    odd.insert(
        u"translator"_s, QVariantList { QVariantMap { { u"family"_s, QVariantList { 1 } } } });
    const CitationCluster::Pointer cluster = foreignCluster({ king, odd }, nullptr);

    // The works stay outside the library.
    m_fakeWindows->onImportQuestion = [this] { m_server->importDialogAccepted(nullptr); };
    auto formatter = makeFormatter(m_apa);
    QSignalSpy complete(formatter.get(), &WordProcessorFormatter::formattingComplete);
    QSignalSpy failed(formatter.get(), &WordProcessorFormatter::formattingFailed);
    formatter->startFormatting({ cluster });
    QVERIFY2(complete.wait(30000),
        qPrintable(failed.isEmpty() ? QString() : failed.first().at(1).toString()));
    const auto records
        = complete.first().at(1).value<QVector<WordProcessorFormatter::FormattedCitation>>();
    // The literal date stands where a year would, and the suffix "Jr." has to turn up in the
    // bibliography below. With value(0), an absent record fails the comparison instead of tripping
    // an assertion.
    QCOMPARE(records.value(0).text, u"(King, in press; Odd, 1999)"_s);
    QFile page(complete.first().at(2).toString());
    QVERIFY(page.open(QIODevice::ReadOnly));
    const QString html = QString::fromUtf8(page.readAll());
    QVERIFY2(html.contains(u"King, M. L., Jr. (in press)"_s), qPrintable(html));
}

void TestWordProcessorFormatter::citedDocumentsAreComparedWithTheTarget_data()
{
    QTest::addColumn<bool>("useLibraryDocument");
    QTest::newRow("the cited document is kept") << false;
    QTest::newRow("the library document is used") << true;
}

void TestWordProcessorFormatter::citedDocumentsAreComparedWithTheTarget()
{
    QFETCH(bool, useLibraryDocument);
    Document::registerMetaTypes();
    const QVariantMap sameWork
        = work(u"Lee"_s, u"Ice sheets and sea level rise"_s, 2019, u"Nature"_s);
    const QVariantMap similarWork
        = work(u"Åberg"_s, u"Recherches sur le spectre solaire"_s, 1868, u"Annalen"_s);

    // The library holds the first work exactly and the second one with another year and journal.
    const CitationCluster::Pointer probe = foreignCluster({ sameWork, similarWork }, nullptr);
    // The cluster creates these documents from the same data that is cited later, so the first
    // equals its cited counterpart field by field. The second is then moved from 1868 to 1869 and
    // to another journal, which leaves it similar but no longer identical.
    const Document::Pointer identical = probe->documents().at(0);
    const Document::Pointer similar = probe->documents().at(1);
    similar->setYear(1869);
    similar->setFieldValue(Document::PublicationField, u"Nova Acta"_s);
    const Document::Pointer other = article(u"Zoë"_s, u"Unrelated glaciers"_s, 1990);
    Group group(u"Physics Lab"_s, nullptr, nullptr);
    group.setLabel(u"Physics Lab"_s);
    group.addDocuments({ identical, similar, other });
    // Store and model work on pointers to the object declared before them. Locals are destroyed in
    // reverse order, so this sequence keeps each one alive for its user.
    TemporaryDataStore store(u"temp"_s, &group);
    DocumentsModel model(&store, nullptr);
    QSharedPointer<DuplicateDocumentsFinder> finder(
        DuplicateDocumentsFinder::buildDefault(nullptr));

    // The first work is cited twice, at two pages.
    const CitationCluster::Pointer cited
        = foreignCluster({ sameWork, similarWork, sameWork }, &model);
    const Document::Pointer citedSimilar = cited->documents().at(1);
    // The field's URIs lead to no library document, so the cluster made a document of its own. The
    // match can come only from the duplicate search.
    QVERIFY(citedSimilar != similar);
    // Edits a copy of the citations and sets it back. The list has three entries for two works,
    // and setDocuments() must not merge the repeated one.
    QList<CitedDocument> options = cited->citations();
    options[0].locator = u"12"_s;
    options[1].prefix = u"see"_s;
    options[2].locator = u"14"_s;
    cited->setDocuments(options);
    QCOMPARE(cited->citations().size(), 3);

    // Accepting the dialog with the group makes it the target the works are compared with and
    // imported into.
    m_fakeWindows->onImportQuestion = [this, &group] { m_server->importDialogAccepted(&group); };
    // The answer maps a cited document to the library document that replaces it. An empty answer
    // keeps all the cited ones.
    m_fakeWindows->duplicateAnswer = [&](const PluginWindows::DuplicateQuestion &question) {
        QHash<Document::Pointer, Document::Pointer> answer;
        if (useLibraryDocument) {
            for (const DuplicateDocumentPair &pair : question.pairs)
                answer.insert(pair.importedDocument, pair.existingDocument);
        }
        return answer;
    };
    QList<Document::Pointer> imported;
    Filter *importTarget = nullptr;
    connect(m_server.get(), &PluginServer::importDocuments, this,
        [&](const QList<Document::Pointer> &documents, Filter *target) {
            imported += documents;
            importTarget = target;
        });
    // Built by hand because it needs the finder and the model. It gets no engine: the run ends at
    // the request for another style.
    auto formatter = std::make_unique<WordProcessorFormatter>(
        finder, m_server.get(), &model, Account(), 0, nullptr, nullptr);
    formatter->setCitationStyle(u"http://styles.example/not-installed"_s);
    QSignalSpy styleRequests(m_server.get(), &PluginServer::requestCitationStyle);
    formatter->startFormatting({ cited });
    QVERIFY(styleRequests.wait(20000));

    // The identical work is used without asking; the similar one is offered under the group.
    QCOMPARE(cited->documents().first(), identical);
    QCOMPARE(m_windows.duplicateQuestions.size(), 1);
    const PluginWindows::DuplicateQuestion question = m_windows.duplicateQuestions.first();
    QCOMPARE(question.label, u"Similar documents have been found in <i>Physics Lab</i>"_s);
    QCOMPARE(question.pairs.size(), 1);
    QCOMPARE(question.pairs.first().importedDocument, citedSimilar);
    QCOMPARE(question.pairs.first().existingDocument, similar);
    // The same author and title keep the pair at 0.5 or above, and the changed year and journal
    // keep it below 1.0, so the user is asked.
    QVERIFY(question.pairs.first().similarity >= 0.5f && question.pairs.first().similarity < 1.0f);
    // Citing another document keeps what the user wrote around the citation, both pages of
    // the work cited twice among it.
    QCOMPARE(cited->citations().size(), 3);
    QCOMPARE(cited->citations().at(0).locator, u"12"_s);
    QCOMPARE(cited->citations().at(1).prefix, u"see"_s);
    // The third citation repeats the first work and has to follow it to the library document, with
    // page 14 still in place.
    QCOMPARE(cited->citations().at(2).document, identical);
    QCOMPARE(cited->citations().at(2).locator, u"14"_s);
    if (useLibraryDocument) {
        QCOMPARE(cited->documents().at(1), similar);
        // With both works replaced by library documents, nothing is left to import. Otherwise just
        // the similar one is imported, as the identical one was already matched.
        QVERIFY(imported.isEmpty());
    } else {
        QCOMPARE(cited->documents().at(1), citedSimilar);
        QCOMPARE(imported, QList<Document::Pointer> { citedSimilar });
        QCOMPARE(importTarget, &group);
    }
}

void TestWordProcessorFormatter::citedDocumentsInTheTrash_data()
{
    QTest::addColumn<bool>("similarInLibrary");
    QTest::addColumn<bool>("useLibraryDocument");
    // Here the question is asked without a counterpart, so its existing document is null and the
    // only way out is to restore the trashed one.
    QTest::newRow("nothing similar: restored") << false << false;
    QTest::newRow("similar one declined: restored") << true << false;
    QTest::newRow("similar one used instead") << true << true;
}

void TestWordProcessorFormatter::citedDocumentsInTheTrash()
{
    QFETCH(bool, similarInLibrary);
    QFETCH(bool, useLibraryDocument);
    Document::registerMetaTypes();
    const Document::Pointer trashed = article(u"Lee"_s, u"Ice sheets and sea level rise"_s, 2019);
    // The document stays in the library and can still be found by its id; this field is all that
    // marks it as being in the trash.
    trashed->setFieldValue(Document::DeletionPendingField, true);
    const Document::Pointer similar = article(u"Lee"_s, u"Ice sheets and sea level rise"_s, 2020);
    const Document::Pointer other = article(u"Zoë"_s, u"Unrelated glaciers"_s, 1990);
    LibraryGroup library(nullptr, nullptr);
    library.addDocuments(similarInLibrary ? QList<Document::Pointer> { trashed, similar, other }
                                          : QList<Document::Pointer> { trashed, other });
    TemporaryDataStore store(u"temp"_s, &library);
    DocumentsModel model(&store, nullptr);
    QSharedPointer<DuplicateDocumentsFinder> finder(
        DuplicateDocumentsFinder::buildDefault(nullptr));

    m_fakeWindows->duplicateAnswer = [&](const PluginWindows::DuplicateQuestion &question) {
        QHash<Document::Pointer, Document::Pointer> answer;
        for (const DuplicateDocumentPair &pair : question.pairs) {
            // Without the check for null, a pair without counterpart could be answered with a null
            // document as the replacement.
            if (useLibraryDocument && pair.existingDocument)
                answer.insert(pair.importedDocument, pair.existingDocument);
        }
        return answer;
    };
    // As the field holds them: the first one with a locator term this program does not offer
    // and a key of another program.
    const auto uriOf = [](const Document::Pointer &document) {
        return u"http://unknownServer/documents/?uuid=%1"_s.arg(
            CitationCluster::stripUuidBrackets(document->uuid()));
    };
    // The items carry no data of the works, so the documents have to be found in the model through
    // the id in the URI.
    const QVariantList items {
        QVariantMap { { u"uris"_s, QStringList { uriOf(trashed) } }, { u"locator"_s, u"12"_s },
            { u"label"_s, u"table"_s }, { u"x-kept"_s, 1 } },
        QVariantMap { { u"uris"_s, QStringList { uriOf(other) } }, { u"suppress-author"_s, 1 } },
    };
    const auto cluster = CitationCluster::Pointer::create(
        QVariantMap { { u"citationItems"_s, items } }, QString(), &model, Account());
    // The data store is passed here as the last argument, unlike in the tests above.
    auto formatter = std::make_unique<WordProcessorFormatter>(
        finder, m_server.get(), &model, Account(), 0, nullptr, &store);
    formatter->setCitationStyle(u"http://styles.example/not-installed"_s);
    QSignalSpy styleRequests(m_server.get(), &PluginServer::requestCitationStyle);
    formatter->startFormatting({ cluster });
    QVERIFY(styleRequests.wait(20000));

    // Two library documents are cited, but the question covers just the trashed one.
    QCOMPARE(m_windows.duplicateQuestions.size(), 1);
    const PluginWindows::DuplicateQuestion question = m_windows.duplicateQuestions.first();
    QCOMPARE(question.windowTitle, u"Cited Documents in Trash"_s);
    QCOMPARE(question.pairs.size(), 1);
    QCOMPARE(question.pairs.first().importedDocument, trashed);
    QCOMPARE(
        question.pairs.first().existingDocument, similarInLibrary ? similar : Document::Pointer());
    if (!similarInLibrary)
        QCOMPARE(question.pairs.first().similarity, 1.0f);
    // The extra parentheses keep the macro from splitting its argument at the comma inside the
    // braces.
    QCOMPARE(cluster->documents(),
        (QList<Document::Pointer> { useLibraryDocument ? similar : trashed, other }));
    QCOMPARE(cluster->citations().at(0).locator, u"12"_s);
    QVERIFY(cluster->citations().at(1).suppressAuthor);
    // Restoring clears the mark. If the similar document takes its place, the trashed one stays in
    // the trash, so the flag has the same value as useLibraryDocument.
    QCOMPARE(
        trashed->fieldValue<QVariant>(Document::DeletionPendingField).toBool(), useLibraryDocument);
    // The citation keeps all its field wrote, but no longer leads to the trashed document.
    const QVariantMap written = cluster->jsonData().value(u"citationItems"_s).toList()[0].toMap();
    QCOMPARE(written.value(u"label"_s).toString(), u"table"_s);
    QCOMPARE(written.value(u"x-kept"_s).toInt(), 1);
    // Compares the whole list, so after a replacement the trashed document's URI must be gone and
    // not merely joined by the new one.
    QCOMPARE(written.value(u"uris"_s).toStringList(),
        QStringList { uriOf(useLibraryDocument ? similar : trashed) });
}

// The class uses Q_OBJECT inside a .cpp file, so the generated moc code has to be included below,
// after the class definition.
QTEST_MAIN(TestWordProcessorFormatter)
#include "tst_WordProcessorFormatter.moc"
