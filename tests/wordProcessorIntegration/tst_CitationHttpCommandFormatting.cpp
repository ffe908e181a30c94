/*
 * Posts citation formatting requests over a real loopback connection and checks the status and
 * JSON that a word processor plug-in gets back. Before each test a controller starts on a free
 * port, with a PluginServer, a CitationHttpCommand and fake windows attached. The fake answers
 * questions through hooks that run inside the server's own call, and its log counts what was
 * asked. A test posts clusters with format(), may step in through m_server while the request is
 * pending, and then reads the result with waitForStatus(). Nothing moves on unless the event loop
 * runs, so each step is awaited with a spy or a QTRY macro.
 */
#include "FakePluginWindows.h"

#include <citationFormat/CslEngine.h>
#include <citationFormat/CslStyles.h>
#include <citationFormat/StylesFetcher.h>
#include <httpServer/HttpServerController.h>
#include <httpServer/HttpServerSecret.h>
#include <wordProcessorIntegration/CitationHttpCommand.h>
#include <wordProcessorIntegration/PluginServer.h>

#include <shared/GlobalSettings.h>
#include <shared/Settings.h>

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// The given name is fixed to Ann, which is why the bibliography is expected to show "Lee, A.". CSL
// date-parts holds a list of dates that are lists themselves, hence the nested array around the
// year.
QJsonObject itemJson(const QString &family, const QString &title, int year)
{
    return { { u"type"_s, u"article-journal"_s }, { u"title"_s, title },
        { u"container-title"_s, u"Journal of Glaciology"_s },
        { u"author"_s,
            QJsonArray { QJsonObject { { u"family"_s, family }, { u"given"_s, u"Ann"_s } } } },
        { u"issued"_s, QJsonObject { { u"date-parts"_s, QJsonArray { QJsonArray { year } } } } } };
}

// A field of another document, as the plug-in reads it: the CSL citation JSON with the works'
// data, inside the field code or on its own.
QJsonObject clusterObject(const QList<QJsonObject> &works, bool asFieldCode)
{
    QJsonArray items;
    // Ids are numbered from the items gathered so far, so they are unique only within one cluster:
    // a work can be ITEM-1 in the first cluster and ITEM-2 in the next. The uri is the same for
    // all works, so it cannot tell two of them apart.
    for (const QJsonObject &work : works)
        items.append(QJsonObject { { u"id"_s, u"ITEM-%1"_s.arg(items.size() + 1) },
            { u"uris"_s, QJsonArray { u"http://other.example/documents/?uuid=1234"_s } },
            { u"itemData"_s, work } });
    // A noteIndex of 0 marks a citation in the running text rather than in a footnote.
    const QJsonObject json { { u"citationItems"_s, items },
        { u"properties"_s, QJsonObject { { u"noteIndex"_s, 0 } } },
        { u"schema"_s, CitationCluster::cslCitationSchemaUri } };
    if (!asFieldCode)
        return { { u"citationCluster"_s, json }, { u"formattedText"_s, u""_s } };
    // The field code is one string, the prefix followed directly by the JSON, so the JSON is
    // written compactly, without line breaks.
    return { { u"fieldCode"_s,
                 u"ADDIN Quillery Citation CSL_CITATION "_s
                     + QString::fromUtf8(QJsonDocument(json).toJson(QJsonDocument::Compact)) },
        { u"formattedText"_s, u""_s } };
}

} // namespace

// QTest calls init() and cleanup() around each test and each data row, so the port, the
// controller, the server and the command are new every time. Only the directory, the style id and
// the network manager last for the whole run.
class TestCitationHttpCommandFormatting : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void formatsADocumentOfOtherFields();
    void failuresAreReported_data();
    void failuresAreReported();
    void missingStyleIsChosenAgain();
    void styleChosenAfterAFailedFormattingFormatsItsDocument();
    void pluginLeavingDuringTheMissingStyleMessageAsksNoMore();
    void pluginLeavingClosesTheImportQuestion();
    void updateWhileFormattingWaits();

private:
    QNetworkReply *format(const QString &styleId, const QJsonArray &clusters);
    static int waitForStatus(QNetworkReply *reply, QJsonObject *body = nullptr);

    // Serves both as the runtime directory and as the system styles directory, and goes away only
    // with the test object.
    QTemporaryDir m_directory;
    // The id read from the style file itself, which requests send as citationStyleUrl.
    QString m_apa;
    quint16 m_port = 0;
    QNetworkAccessManager m_network;
    std::unique_ptr<HttpServerController> m_controller;
    PluginServer *m_server = nullptr;
    CitationHttpCommand *m_command = nullptr;
    // Written by the fake through a pointer. It belongs to the test, so the counts can be read
    // without going through the server.
    FakePluginWindows::Log m_windows;
    // Borrowed: the server owns the fake once setWindows() has taken it, so this pointer must not
    // be deleted here.
    FakePluginWindows *m_fakeWindows = nullptr;
};

void TestCitationHttpCommandFormatting::initTestCase()
{
    // Points QStandardPaths at test locations, which keeps the run away from the user's own
    // settings and data.
    QStandardPaths::setTestModeEnabled(true);
    QVERIFY(m_directory.isValid());
    // Has to be set before init() starts the first controller, because QStandardPaths takes the
    // runtime location from this variable. QTemporaryDir makes its directory accessible to the
    // owner only, as a runtime directory needs to be.
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(m_directory.path()));
    const QString source = u"/usr/share/citation-style-language/styles/apa.csl"_s;
    QFile style(source);
    // The run needs the CSL styles installed on the system. If this fails, QTest runs none of the
    // test functions.
    QVERIFY(style.open(QIODevice::ReadOnly));
    m_apa = CslStyles::parseStyleInfo(style.readAll())->id;
    QVERIFY(QFile::copy(source, m_directory.filePath(u"apa.csl"_s)));
    // The directory holds apa.csl alone, so a request for another style id finds nothing here.
    CslStyles::setSystemStylesDirectory(m_directory.path());
    CslEngine::setLocalesDirectory(u"/usr/share/citation-style-language/locales"_s);
}

void TestCitationHttpCommandFormatting::init()
{
    // Listening without a port number lets the system pick a free one. The number is read before
    // close(), since a closed server reports port 0, and the probe must be closed for the
    // controller to bind the same port.
    QTcpServer probe;
    QVERIFY(probe.listen(QHostAddress::LocalHost));
    m_port = probe.serverPort();
    probe.close();
    // Must come before the controller is constructed: it is already listening when the constructor
    // returns, as the next check shows.
    Settings::global()->setValue(Settings::General_HttpServerPort, m_port, Settings::SessionOnly);
    m_controller = std::make_unique<HttpServerController>(nullptr, nullptr);
    QVERIFY(m_controller->isListening());
    m_server = new PluginServer(nullptr, m_controller.get(), Account(),
        new StylesFetcher(CslStyles::instance())); // the server takes the fetcher over
    // Cleared before the fake gets the pointer, so tests can compare counts with fixed numbers
    // such as one import question.
    m_windows = {};
    auto windows = std::make_unique<FakePluginWindows>(&m_windows);
    // Taken before the unique_ptr is moved away. The move hands over ownership but leaves the
    // object where it is, so the pointer stays valid.
    m_fakeWindows = windows.get();
    // The cited works stay in their fields: nothing is imported.
    m_fakeWindows->onImportQuestion = [this] { m_server->importDialogAccepted(nullptr); };
    m_server->setWindows(std::move(windows));
    m_command = new CitationHttpCommand(m_server, m_controller.get());
    m_controller->addCommand(m_command);
}

void TestCitationHttpCommandFormatting::cleanup()
{
    // Done here rather than left to the next init(): assigning a new controller there would
    // construct it while the old one still existed.
    m_controller.reset();
}

// Returns before the server has dealt with the request, so a test can still change a hook right
// after the call. The caller owns the reply and holds it in a unique_ptr.
QNetworkReply *TestCitationHttpCommandFormatting::format(
    const QString &styleId, const QJsonArray &clusters)
{
    QNetworkRequest request(
        QUrl(u"http://127.0.0.1:%1/formattedCitationsAndBibliography/interactive"_s.arg(m_port)));
    request.setHeader(QNetworkRequest::ContentTypeHeader, u"application/json"_s);
    // The secret's file is found by port, and init() picks the port anew for each test, so the
    // secret is read for every request instead of being kept.
    request.setRawHeader(
        "X-Quillery-Secret", HttpServerSecret::read(HttpServerSecret::filePath(m_port)));
    const QJsonObject body { { u"citationStyleUrl"_s, styleId },
        { u"citationClusters"_s, clusters } };
    return m_network.post(request, QJsonDocument(body).toJson(QJsonDocument::Compact));
}

// Returns the HTTP status, -1 when nothing came within 30 seconds, or 0 when the request ended
// without any HTTP status. Reading the body drains the reply, so it can be fetched only once; a
// body that is not a JSON object gives an empty object.
int TestCitationHttpCommandFormatting::waitForStatus(QNetworkReply *reply, QJsonObject *body)
{
    // A reply that has already finished does not emit the signal again, and waiting for it would
    // run into the timeout. That is why isFinished() is asked first.
    QSignalSpy finished(reply, &QNetworkReply::finished);
    if (!reply->isFinished() && !finished.wait(30000))
        return -1;
    if (body)
        *body = QJsonDocument::fromJson(reply->readAll()).object();
    return reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
}

void TestCitationHttpCommandFormatting::formatsADocumentOfOtherFields()
{
    // The titles carry an ampersand, letters outside ASCII and markup through the whole path. The
    // ampersand must come out escaped in the bibliography below.
    const QJsonObject lee = itemJson(u"Lee"_s, u"Ice sheets & sea level"_s, 2019);
    const QJsonObject aberg = itemJson(u"Åberg"_s, u"Über <b>Kristalle</b>"_s, 2001);
    // The first cluster is sent as bare citation JSON and the second inside a field code, so one
    // request covers both ways of reading a field.
    std::unique_ptr<QNetworkReply> reply(
        format(m_apa, { clusterObject({ lee }, false), clusterObject({ aberg, lee }, true) }));
    QJsonObject answer;
    QCOMPARE(waitForStatus(reply.get(), &answer), 200);
    QCOMPARE(answer.value(u"citationStyleUrl"_s).toString(), m_apa);
    const QJsonArray clusters = answer.value(u"citationClusters"_s).toArray();
    QStringList texts;
    for (const QJsonValue &cluster : clusters) {
        texts.append(cluster[u"formattedText"_s].toString());
        // The works' data stays in the field for the next document that reads it.
        QCOMPARE(cluster[u"citationCluster"_s][u"citationItems"_s][0][u"itemData"_s][u"type"_s]
                     .toString(),
            u"article-journal"_s);
    }
    // Comparing the lists as a whole also fixes the order: the answer's clusters must follow those
    // of the request.
    QCOMPARE(texts, (QStringList { u"(Lee, 2019)"_s, u"(Åberg, 2001; Lee, 2019)"_s }));
    // The clusters hold three citations but only two works, as Lee is cited in both, and each work
    // counts once for the import.
    QCOMPARE(m_windows.lastImportCount, 2);

    // The answer names a file that holds the bibliography; the HTML itself is not in the JSON.
    QFile bibliography(answer.value(u"bibliography"_s).toString());
    QVERIFY(bibliography.open(QIODevice::ReadOnly));
    const QString html = QString::fromUtf8(bibliography.readAll());
    QVERIFY2(html.contains(u"Ice sheets &#38; sea level"_s), qPrintable(html));
    QVERIFY2(html.contains(u"Lee, A. (2019)"_s), qPrintable(html));
    QVERIFY(!m_command->hasPendingReply());
    QCOMPARE(m_server->activeConnection(), -1);
}

void TestCitationHttpCommandFormatting::failuresAreReported_data()
{
    // The error column is compared only for the cancelled import; the broken field's message is
    // checked by its beginning instead. The index counts clusters from 0, so 1 is the broken one
    // placed after Lee, and -1 means that no single cluster is to blame.
    QTest::addColumn<bool>("brokenField");
    QTest::addColumn<QString>("error");
    QTest::addColumn<int>("citationIndex");
    QTest::newRow("a broken field") << true << QString() << 1;
    QTest::newRow("import cancelled")
        << false
        << u"Citation formatting failed: Import of cited documents into Quillery canceled"_s << -1;
}

void TestCitationHttpCommandFormatting::failuresAreReported()
{
    QFETCH(bool, brokenField);
    QFETCH(QString, error);
    QFETCH(int, citationIndex);
    // Replaces the accepting hook from init(). The next data row gets a new fake, so the change
    // does not carry over.
    if (!brokenField)
        m_fakeWindows->onImportQuestion = [this] { m_server->importDialogRejected(); };
    // The JSON stops after its opening brace and cannot be parsed. The visible text "(Lee)" is
    // what the error message quotes to identify the citation.
    const QJsonObject broken { { u"fieldCode"_s, u"ADDIN Quillery Citation CSL_CITATION {"_s },
        { u"formattedText"_s, u"(Lee)"_s } };
    const QJsonObject lee = clusterObject({ itemJson(u"Lee"_s, u"Ice"_s, 2019) }, false);
    std::unique_ptr<QNetworkReply> reply(
        format(m_apa, brokenField ? QJsonArray { lee, broken } : QJsonArray { lee }));
    QJsonObject answer;
    QCOMPARE(waitForStatus(reply.get(), &answer), 400);
    if (brokenField) {
        QVERIFY(answer.value(u"error"_s)
                    .toString()
                    .startsWith(u"Citation formatting failed: Problem updating citation: (Lee)"_s));
        QCOMPARE(m_windows.messages.size(), 1);
    } else {
        QCOMPARE(answer.value(u"error"_s).toString(), error);
    }
    // With -1 as the default, the cancelled import also passes when the answer has no
    // citationIndex at all.
    QCOMPARE(answer.value(u"citationIndex"_s).toInt(-1), citationIndex);
    QVERIFY(!m_command->hasPendingReply());
}

void TestCitationHttpCommandFormatting::missingStyleIsChosenAgain()
{
    // A port that was just in use and is closed again refuses the connection, so fetching the
    // style fails quickly and without leaving the machine.
    QTcpServer closed;
    QVERIFY(closed.listen(QHostAddress::LocalHost));
    const QString missing = u"http://127.0.0.1:%1/missing.csl"_s.arg(closed.serverPort());
    closed.close();
    // Connected before the request goes out, so the signal cannot be missed.
    QSignalSpy styleRequests(m_server, &PluginServer::requestCitationStyle);
    std::unique_ptr<QNetworkReply> reply(
        format(missing, { clusterObject({ itemJson(u"Lee"_s, u"Ice"_s, 2019) }, false) }));
    QVERIFY(styleRequests.wait(10000));
    QCOMPARE(styleRequests.first().first().toString(), missing);
    QVERIFY(!reply->isFinished());
    // A cluster from the main window is no answer to the formatting request.
    m_server->returnCitationClusterOverSocket(CitationCluster::emptyCluster(Account()), false);
    // The choice resumes the formatting that is still waiting, and the original HTTP request is
    // answered. The answer must name the chosen style, not the one the plug-in asked for.
    m_server->setCitationStyle(m_apa);
    QJsonObject answer;
    QCOMPARE(waitForStatus(reply.get(), &answer), 200);
    QCOMPARE(answer.value(u"citationStyleUrl"_s).toString(), m_apa);
    QCOMPARE(
        answer.value(u"citationClusters"_s)[0][u"formattedText"_s].toString(), u"(Lee, 2019)"_s);
}

void TestCitationHttpCommandFormatting::styleChosenAfterAFailedFormattingFormatsItsDocument()
{
    // Cancelling the import makes the first formatting fail with 400, which leaves behind a
    // document that was never formatted.
    m_fakeWindows->onImportQuestion = [this] { m_server->importDialogRejected(); };
    std::unique_ptr<QNetworkReply> failed(
        format(m_apa, { clusterObject({ itemJson(u"Lee"_s, u"Ice"_s, 2019) }, false) }));
    QCOMPARE(waitForStatus(failed.get()), 400);

    QNetworkRequest request(
        QUrl(u"http://127.0.0.1:%1/citationStyle/choose/interactive"_s.arg(m_port)));
    request.setHeader(QNetworkRequest::ContentTypeHeader, u"application/json"_s);
    request.setRawHeader(
        "X-Quillery-Secret", HttpServerSecret::read(HttpServerSecret::filePath(m_port)));
    QSignalSpy styleRequests(m_server, &PluginServer::requestCitationStyle);
    // Posts a style choice, answers it with m_apa and returns the JSON. A timeout or a status
    // other than 200 gives an empty object, which the comparisons below then reject; QVERIFY
    // cannot be used here, as it returns without a value.
    const auto chooseStyle = [&] {
        std::unique_ptr<QNetworkReply> reply(m_network.post(request, R"({"currentStyleUrl":""})"));
        if (!styleRequests.wait(10000))
            return QJsonObject();
        styleRequests.clear();
        m_server->setCitationStyle(m_apa);
        QJsonObject answer;
        return waitForStatus(reply.get(), &answer) == 200 ? answer : QJsonObject();
    };
    // The failed run's document comes back in the chosen style.
    const QJsonObject formatted = chooseStyle();
    // The import hook still rejects at this point, so the document has to be formatted without an
    // accepted import.
    QCOMPARE(formatted.value(u"citationStyleUrl"_s).toString(), m_apa);
    QCOMPARE(
        formatted.value(u"citationClusters"_s)[0][u"formattedText"_s].toString(), u"(Lee, 2019)"_s);
    QVERIFY(QFile::exists(formatted.value(u"bibliography"_s).toString()));
    // Formatted, the document is done with: the next choice is only a style.
    QCOMPARE(chooseStyle(), QJsonObject({ { u"citationStyleUrl"_s, m_apa } }));
    QVERIFY(!m_command->hasPendingReply());
}

void TestCitationHttpCommandFormatting::pluginLeavingDuringTheMissingStyleMessageAsksNoMore()
{
    QTcpServer closed;
    QVERIFY(closed.listen(QHostAddress::LocalHost));
    const QString missing = u"http://127.0.0.1:%1/missing.csl"_s.arg(closed.serverPort());
    closed.close();
    // The spy is in place from the start, because the test has to prove that no style request is
    // made at any time.
    QSignalSpy styleRequests(m_server, &PluginServer::requestCitationStyle);
    std::unique_ptr<QNetworkReply> reply(
        format(missing, { clusterObject({ itemJson(u"Lee"_s, u"Ice"_s, 2019) }, false) }));
    // The plug-in gives up while the user reads that the style is missing: the style chooser
    // then opened for nobody, and a second request's message stacked under it.
    m_fakeWindows->onMessage = [this, &reply] {
        // The warning must be announced before abort() causes it, and QTest fails the test if it
        // never appears. The inner quotes are part of the message.
        QTest::ignoreMessage(QtWarningMsg,
            "Connection closed before response could be delivered: "
            "\"/formattedCitationsAndBibliography/interactive\"");
        // abort() finishes the reply on the client at once, but the server learns of it only
        // through the event loop. Waiting inside the hook lets the request vanish while the
        // message is still open, so the formatting returns from the message to a plug-in that has
        // gone.
        reply->abort();
        QTRY_VERIFY(!m_command->hasPendingReply());
    };
    QTRY_COMPARE(m_windows.messages.size(), 1);
    // Gives a style request that was merely queued the chance to arrive before the count is
    // checked.
    QCoreApplication::processEvents();
    QCOMPARE(styleRequests.size(), 0);
    QCOMPARE(m_server->activeConnection(), -1);
    // The hook would otherwise abort the old reply again if another message came up.
    m_fakeWindows->onMessage = nullptr;

    // A complete run afterwards shows that the abandoned request does not block the next one.
    std::unique_ptr<QNetworkReply> next(
        format(m_apa, { clusterObject({ itemJson(u"Lee"_s, u"Ice"_s, 2019) }, false) }));
    QCOMPARE(waitForStatus(next.get()), 200);
    QCOMPARE(styleRequests.size(), 0);
}

void TestCitationHttpCommandFormatting::pluginLeavingClosesTheImportQuestion()
{
    // Without a hook the question stays open, and the request remains pending until the test acts.
    m_fakeWindows->onImportQuestion = nullptr;
    std::unique_ptr<QNetworkReply> first(
        format(m_apa, { clusterObject({ itemJson(u"Lee"_s, u"Ice"_s, 2019) }, false) }));
    QTRY_COMPARE(m_windows.importQuestions, 1);
    // Import dialogs may have been closed before this point, so only the increase by one is
    // checked.
    const int closesBefore = m_windows.importCloses;
    QTest::ignoreMessage(QtWarningMsg,
        "Connection closed before response could be delivered: "
        "\"/formattedCitationsAndBibliography/interactive\"");
    first->abort();
    QTRY_VERIFY(!m_command->hasPendingReply());
    QCOMPARE(m_windows.importCloses, closesBefore + 1);
    QCOMPARE(m_server->activeConnection(), -1);

    m_fakeWindows->onImportQuestion = [this] { m_server->importDialogAccepted(nullptr); };
    std::unique_ptr<QNetworkReply> second(
        format(m_apa, { clusterObject({ itemJson(u"Lee"_s, u"Ice"_s, 2019) }, false) }));
    QCOMPARE(waitForStatus(second.get()), 200);
}

void TestCitationHttpCommandFormatting::updateWhileFormattingWaits()
{
    // Parks the first formatting at its import question, so that the update arrives in the middle
    // of it.
    m_fakeWindows->onImportQuestion = nullptr;
    std::unique_ptr<QNetworkReply> formatting(
        format(m_apa, { clusterObject({ itemJson(u"Lee"_s, u"Ice"_s, 2019) }, false) }));
    QTRY_COMPARE(m_windows.importQuestions, 1);
    // Kept only to compare identity: the same pointer after the update shows that the waiting
    // formatter was not replaced.
    WordProcessorFormatter *waiting = m_command->formatter();
    QVERIFY(waiting);

    QNetworkRequest request(QUrl(u"http://127.0.0.1:%1/citation/update/interactive"_s.arg(m_port)));
    request.setHeader(QNetworkRequest::ContentTypeHeader, u"application/json"_s);
    request.setRawHeader(
        "X-Quillery-Secret", HttpServerSecret::read(HttpServerSecret::filePath(m_port)));
    std::unique_ptr<QNetworkReply> update(m_network.post(request,
        QJsonDocument(clusterObject({ itemJson(u"Åberg"_s, u"Firn"_s, 2001) }, false))
            .toJson(QJsonDocument::Compact)));
    // The update gets its own answer while the formatting request is still open.
    QCOMPARE(waitForStatus(update.get()), 200);
    QCOMPARE(m_command->formatter(), waiting);

    // Only now does the formatting go on. Its text must be Lee's, which shows that the update's
    // Åberg did not get into the waiting document.
    m_server->importDialogAccepted(nullptr);
    QJsonObject answer;
    QCOMPARE(waitForStatus(formatting.get(), &answer), 200);
    QCOMPARE(
        answer.value(u"citationClusters"_s)[0][u"formattedText"_s].toString(), u"(Lee, 2019)"_s);
}

// The class with Q_OBJECT is declared in a source file, so the moc output has to be included after
// it, at the end.
QTEST_MAIN(TestCitationHttpCommandFormatting)
#include "tst_CitationHttpCommandFormatting.moc"
