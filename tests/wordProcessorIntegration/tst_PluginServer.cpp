/*
 * Checks how PluginServer pairs each question with its answer, by calling its methods directly and
 * without any network. A test builds a server with no controller and no styles fetcher, opens a
 * question under a connection id, answers it, and then looks at the signals sent and at
 * activeConnection(), which is -1 when nobody waits. The moment at which the connection ends
 * matters: a cluster is handed on after it has ended, a style while it is still active.
 * FakePluginWindows records the dialogs, and without a hook it leaves a question open until the
 * test answers.
 */
#include "FakePluginWindows.h"

#include <data/search/SearchEngine.h>
#include <wordProcessorIntegration/PluginServer.h>

#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// The editor opens only when the server has a search engine, and this one exists to meet that
// condition. It hands out no search job.
class IdleSearchEngine final : public SearchEngine
{
public:
    SearchJob *createSearchJob(const QList<SearchParameters> &, SearchFlags) override
    {
        return nullptr;
    }
};

} // namespace

// Keeps no state between tests: each one builds its own server on the stack, so connection ids
// start from 0 again.
class TestPluginServer : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void connectionIdsAreNeverReused();
    void editorWithoutSearchEngineAnswersAtOnce_data();
    void editorWithoutSearchEngineAnswersAtOnce();
    void editorWaitsUntilItAnswers();
    void discardedEditorAnswersItsRequest();
    void styleIsHandedOnBeforeTheConnectionEnds();
    void answerHandlerAskingAgainKeepsTheConnection();
    void importAnswersEndTheConnection_data();
    void importAnswersEndTheConnection();
    void duplicateQuestions();
};

void TestPluginServer::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
}

void TestPluginServer::connectionIdsAreNeverReused()
{
    PluginServer server(nullptr, nullptr, Account(), nullptr);
    // Ids count up from 0, which leaves -1 free to mean that no connection is active.
    QCOMPARE(server.nextConnectionId(), 0);
    QCOMPARE(server.nextConnectionId(), 1);
    server.setActiveConnection(1);
    // The second release finds nothing active and must change nothing.
    server.releaseActiveConnection();
    server.releaseActiveConnection();
    QCOMPARE(server.activeConnection(), -1);
    // The next id is 2 although 1 has been released. A late answer meant for an old connection can
    // therefore not reach a new one.
    QCOMPARE(server.nextConnectionId(), 2);
}

void TestPluginServer::editorWithoutSearchEngineAnswersAtOnce_data()
{
    // Both rows expect the same outcome: having windows does not help when there is no search
    // engine.
    QTest::addColumn<bool>("windows");
    QTest::newRow("with windows") << true;
    QTest::newRow("without windows") << false;
}

void TestPluginServer::editorWithoutSearchEngineAnswersAtOnce()
{
    QFETCH(bool, windows);
    FakePluginWindows::Log log;
    PluginServer server(nullptr, nullptr, Account(), nullptr);
    if (windows)
        server.setWindows(std::make_unique<FakePluginWindows>(&log));
    // Connected before the launch, because the answer is sent before launchCitationEditor()
    // returns.
    QSignalSpy answers(&server, &PluginServer::citationClusterUpdated);
    QSignalSpy documentRequests(&server, &PluginServer::requestDocuments);
    server.launchCitationEditor(u"hint"_s, CitationCluster::emptyCluster(Account()), 3, 0);
    QCOMPARE(answers.size(), 1);
    // The answer is a real cluster without citations, not a null pointer, so a receiver can read
    // it like any other.
    QVERIFY(answers.first().first().value<CitationCluster::Pointer>()->citations().isEmpty());
    QCOMPARE(server.activeConnection(), -1);
    QCOMPARE(log.editorLaunches, 0);
    QCOMPARE(documentRequests.size(), 0);
}

void TestPluginServer::editorWaitsUntilItAnswers()
{
    // Locals are destroyed in reverse order, so the log and the engine are declared first to
    // outlive the server that holds pointers to them.
    FakePluginWindows::Log log;
    IdleSearchEngine engine;
    PluginServer server(nullptr, nullptr, Account(), nullptr);
    server.setWindows(std::make_unique<FakePluginWindows>(&log));
    server.setSearchEngine(&engine);
    QSignalSpy answers(&server, &PluginServer::citationClusterUpdated);
    const CitationCluster::Pointer cluster = CitationCluster::emptyCluster(Account());
    server.launchCitationEditor(u"smith 2010"_s, cluster, 4, 77);
    QCOMPARE(log.editorLaunches, 1);
    QCOMPARE(log.lastHint, u"smith 2010"_s);
    QCOMPARE(log.lastCluster, cluster);
    QCOMPARE(server.activeConnection(), 4);
    // With windows and an engine present, the launch only opens the editor. The connection stays
    // active until a cluster is returned.
    QCOMPARE(answers.size(), 0);

    // The answer is handed on after the connection has ended.
    int activeDuringAnswer = 0;
    // The variable starts at 0, so a handler that never ran could not pass for the expected -1.
    connect(&server, &PluginServer::citationClusterUpdated, this,
        [&] { activeDuringAnswer = server.activeConnection(); });
    server.returnCitationClusterOverSocket(cluster, false);
    QCOMPARE(answers.size(), 1);
    QCOMPARE(answers.first().first().value<CitationCluster::Pointer>(), cluster);
    QCOMPARE(activeDuringAnswer, -1);
}

void TestPluginServer::discardedEditorAnswersItsRequest()
{
    FakePluginWindows::Log log;
    IdleSearchEngine engine;
    IdleSearchEngine otherEngine;
    PluginServer server(nullptr, nullptr, Account(), nullptr);
    server.setWindows(std::make_unique<FakePluginWindows>(&log));
    server.setSearchEngine(&engine);
    QSignalSpy answers(&server, &PluginServer::citationClusterUpdated);
    server.launchCitationEditor(QString(), CitationCluster::emptyCluster(Account()), 0, 0);
    // Setting the first engine may already have counted as a discard, so only the increase is
    // checked.
    const int discardsBefore = log.editorDiscards;

    // Another engine makes the open editor useless, so it is discarded. Its request is answered
    // with an empty cluster at the same time; otherwise the plug-in would wait for an editor that
    // no longer exists.
    server.setSearchEngine(&otherEngine);
    QCOMPARE(log.editorDiscards, discardsBefore + 1);
    QCOMPARE(answers.size(), 1);
    QVERIFY(answers.first().first().value<CitationCluster::Pointer>()->citations().isEmpty());
    QCOMPARE(server.activeConnection(), -1);

    // A style request is no editor's: discarding the editor leaves it waiting.
    server.emitRequestCitationStyle(QString(), 1);
    server.setSearchEngine(&engine);
    QCOMPARE(answers.size(), 1);
    QCOMPARE(server.activeConnection(), 1);
}

void TestPluginServer::styleIsHandedOnBeforeTheConnectionEnds()
{
    PluginServer server(nullptr, nullptr, Account(), nullptr);
    QSignalSpy requests(&server, &PluginServer::requestCitationStyle);
    // Sends the signal and makes 5 the active connection in one call.
    server.emitRequestCitationStyle(u"http://styles.example/apa"_s, 5);
    QCOMPARE(requests.size(), 1);
    QCOMPARE(requests.first().first().toString(), u"http://styles.example/apa"_s);
    // Starts at -1, so the expected 5 can only come from the handler.
    int activeDuringAnswer = -1;
    connect(&server, &PluginServer::citationStyleSelected, this,
        [&] { activeDuringAnswer = server.activeConnection(); });
    server.setCitationStyle(u"http://styles.example/ieee"_s);
    // The handler still sees connection 5 and can reply on it. This is the reverse of the order
    // used for clusters, and the connection is released only after the signal has returned.
    QCOMPARE(activeDuringAnswer, 5);
    QCOMPARE(server.activeConnection(), -1);
}

void TestPluginServer::answerHandlerAskingAgainKeepsTheConnection()
{
    // The formatter asks for another style from inside the answer when the chosen one cannot
    // be installed: that second question must still be waiting afterwards.
    PluginServer server(nullptr, nullptr, Account(), nullptr);
    server.emitRequestCitationStyle(QString(), 2);
    bool askedAgain = false;
    connect(&server, &PluginServer::citationStyleSelected, this, [&] {
        // Asks again only for the first answer. Without the flag the second answer would open a
        // third question, and the connection would never end.
        if (!askedAgain) {
            askedAgain = true;
            server.emitRequestCitationStyle(QString(), 2);
        }
    });
    // The new question is asked under the same id 2, so an unchanged id does not tell the server
    // whether the old question or a new one is waiting. Releasing the connection regardless after
    // the signal would drop the second question.
    server.setCitationStyle(u"http://styles.example/missing"_s);
    QCOMPARE(server.activeConnection(), 2);
    server.setCitationStyle(u"http://styles.example/apa"_s);
    QCOMPARE(server.activeConnection(), -1);
}

void TestPluginServer::importAnswersEndTheConnection_data()
{
    QTest::addColumn<bool>("withWindows");
    QTest::addColumn<bool>("accept");
    QTest::newRow("accepted") << true << true;
    QTest::newRow("rejected") << true << false;
    // Here accept names the expected signal rather than a user's choice: without windows nobody is
    // asked, and the server reports the import as accepted by itself.
    QTest::newRow("no window to ask: nothing imported") << false << true;
}

void TestPluginServer::importAnswersEndTheConnection()
{
    QFETCH(bool, withWindows);
    QFETCH(bool, accept);
    FakePluginWindows::Log log;
    PluginServer server(nullptr, nullptr, Account(), nullptr);
    if (withWindows)
        server.setWindows(std::make_unique<FakePluginWindows>(&log));
    // Both spies come before the prompt, since without windows the answer is sent from inside that
    // call.
    QSignalSpy accepted(&server, &PluginServer::importAccepted);
    QSignalSpy rejected(&server, &PluginServer::importRejected);
    const QList<Document::Pointer> documents { Document::create(QString()),
        Document::create(QString()) };
    server.promptToImportReferences(documents, 7);
    // With windows, connection 7 stays active until one of the dialog methods is called. Without
    // them everything is already over at this point.
    if (withWindows) {
        QCOMPARE(log.importQuestions, 1);
        QCOMPARE(log.lastImportCount, 2);
        QCOMPARE(server.activeConnection(), 7);
        if (accept)
            server.importDialogAccepted(nullptr);
        else
            server.importDialogRejected();
    }
    // Checking both counts shows that exactly one of the two signals was sent, once.
    QCOMPARE(accepted.size(), accept ? 1 : 0);
    QCOMPARE(rejected.size(), accept ? 0 : 1);
    QCOMPARE(server.activeConnection(), -1);
}

void TestPluginServer::duplicateQuestions()
{
    FakePluginWindows::Log log;
    PluginServer server(nullptr, nullptr, Account(), nullptr);
    server.setWindows(std::make_unique<FakePluginWindows>(&log));

    // Without pairs there is nothing to ask, so the answer is empty and no question is logged, but
    // the import dialog is closed all the same.
    QVERIFY(server.promptToConfirmDuplicates({}, u"My Library"_s).isEmpty());
    QCOMPARE(log.importCloses, 1);
    QVERIFY(log.duplicateQuestions.isEmpty());

    const Document::Pointer cited = Document::create(QString());
    const Document::Pointer existing = Document::create(QString());
    // The cast holds because the windows set above are the fake. The hook must be in place before
    // the call, as promptToConfirmDuplicates() returns the answer directly.
    static_cast<FakePluginWindows *>(server.windows())->duplicateAnswer
        = [&](const PluginWindows::DuplicateQuestion &) {
              return QHash<Document::Pointer, Document::Pointer> { { cited, existing } };
          };
    // The pair lists the existing document first and the cited one second, while the answer runs
    // the other way, from the cited document to the existing one that replaces it.
    const QHash<Document::Pointer, Document::Pointer> answer
        = server.promptToConfirmDuplicates({ { existing, cited, 0.7f } }, u"Physics Lab"_s);
    QCOMPARE(answer.value(cited), existing);
    QCOMPARE(log.duplicateQuestions.size(), 1);
    // The library's name is put into the label as italic rich text.
    QCOMPARE(log.duplicateQuestions.first().label,
        u"Similar documents have been found in <i>Physics Lab</i>"_s);
    QCOMPARE(log.duplicateQuestions.first().importedTitle, u"New documents to import"_s);

    // The trash question is asked even without pairs.
    server.promptToRestoreTrashedDocuments({});
    // The count goes from 1 to 2 although the list is empty, unlike the duplicate question, which
    // is skipped in that case.
    QCOMPARE(log.duplicateQuestions.size(), 2);
    QCOMPARE(log.duplicateQuestions.last().windowTitle, u"Cited Documents in Trash"_s);
    QCOMPARE(log.duplicateQuestions.last().existingTitle, u"Existing documents to use instead"_s);
}

// Runs with a QCoreApplication, so no display is needed, but no test here may create a widget.
QTEST_GUILESS_MAIN(TestPluginServer)
#include "tst_PluginServer.moc"
