#include "SyncJourneySupport.h"

#include <common/EngineViewSupport.h>
#include <common/SandboxedTestMain.h>
#include <common/webservice/SyncServiceStandIn.h>
#include <common/webservice/WebServiceStandIn.h>
#include <sync/RemoteDataStore.h>
#include <ui/dialogs/SlidingContainerWidget.h>
#include <ui/library/GroupSettingsWidget.h>
#include <ui/speechBubbles/SpeechBubbleWidget.h>
#include <ui/speechBubbles/SpeechBubblesManager.h>
#include <ui/webScripts/JSGroupSettings.h>
#include <ui/web/WebViewGroupSettings.h>
#include <webSeam/widgets/GroupSettingsPageView.h>

#include <QPushButton>
#include <QTemporaryDir>
#include <QUrlQuery>

#include <memory>

using namespace Qt::StringLiterals;
using namespace Journey;

namespace {

const QString account = u"reader@example.org"_s;
const QString passwordHash = u"0123abcd"_s;
const QString teamName = u"Field Team"_s;

const QByteArray SettingsPage
    = "<html><head><title>Field Team settings</title></head><body style='font-family: sans-serif'>"
      "<h2>Field Team</h2><p>Who may see the group, and which files travel with it.</p>"
      "<label><input type='checkbox' checked> Upload attached files</label></body></html>";

} // namespace

// A shared group's settings opened from the header above the document list: the web service's
// settings page (the stand-in's, over http) slides down over the list with the group's server
// id, and the header's button closes it again. While it is open the search, which would narrow
// the list hidden under it, is not offered.
class TestGroupSettingsJourneys : public Journey::Test
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void groupSettingsOpenFromTheHeader();

private:
    QTemporaryDir m_home;
    std::unique_ptr<WebServiceStandIn> m_server;
    std::unique_ptr<SyncServiceStandIn> m_service;
};

void TestGroupSettingsJourneys::initTestCase()
{
    QVERIFY(m_home.isValid());
    QVERIFY(prepareProgram());
    // The web engine does not trust the loopback test authority: the service is reached over
    // plain http for this session, and then no credentials go.
    Settings::global()->setValue(
        Settings::General_UnencryptedConnection, true, Settings::SessionOnly);
    m_server = std::make_unique<WebServiceStandIn>();
    QVERIFY(m_server->isListening());
    m_service = std::make_unique<SyncServiceStandIn>(m_server.get());
    m_service->addAccount(account, passwordHash);
    m_service->acceptWithoutCredentials(account);
    m_server->reply("POST", u"/clientcontent/collectionSettings/"_s,
        StandInReply::ok(SettingsPage, "text/html; charset=utf-8"));
    Settings::global()->setValue(Settings::QuilleryWeb_Server,
        u"127.0.0.1:%1"_s.arg(m_server->port()), Settings::SessionOnly);
    Settings::global()->setValue(Settings::QuilleryWeb_UserEmail, account, Settings::SessionOnly);
}

void TestGroupSettingsJourneys::groupSettingsOpenFromTheHeader()
{
    const quint64 teamId = m_service->addGroup(account, teamName);
    QVERIFY(teamId);
    useDataDirectory(m_home.filePath(u"library"_s));
    Program program;
    QVERIFY(program.start());
    MainWindow *window = program.window();
    QVERIFY(window->remoteDataStore());
    skipTips(window);
    QVERIFY(synchronizeLibrary(window));
    QTRY_VERIFY_WITH_TIMEOUT(window->remoteDataStore()->groupFromRemoteId(teamId), 10000);

    // The group in the sidebar: its name in the header, with the settings button.
    QVERIFY(clickSidebarEntry(window, teamName));
    auto *header = window->findChild<GroupSettingsWidget *>();
    QVERIFY(header);
    QTRY_VERIFY(header->filter() == window->remoteDataStore()->groupFromRemoteId(teamId));
    auto *button = header->findChild<QPushButton *>(u"editSettingsButton"_s);
    QVERIFY(button);
    QTRY_VERIFY(button->isVisible() && button->isEnabled());

    // The button opens the service's page of the group.
    m_server->clearRequests();
    QTest::mouseClick(button, Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(header->webView() != nullptr, 30000);
    auto *page = engineView<WebViewGroupSettings>(header->webView());
    QVERIFY(page);
    QTRY_COMPARE_WITH_TIMEOUT(page->title(), u"Field Team settings"_s, 30000);
    QTRY_VERIFY_WITH_TIMEOUT(header->settingsVisible(), 10000);
    QVERIFY(qobject_cast<JSGroupSettings *>(page->quilleryScriptObject()));
    QCOMPARE(page->collectionType(), WebViewGroupSettings::Shared);
    RecordedRequest posted;
    for (const RecordedRequest &request : m_server->requests()) {
        if (request.path == u"/clientcontent/collectionSettings/"_s)
            posted = request;
    }
    QCOMPARE(posted.method, QByteArray("POST"));
    QCOMPARE(posted.body, "groupId=" + QByteArray::number(teamId) + "&type=Shared");
    QVERIFY(!posted.hasHeader("Authorization"));
    QTest::qWait(800);
    QVERIFY(screenshot(window, u"group-settings-journey-open.png"_s));
    QLineEdit *search = searchLine(window);
    QVERIFY(search);
    QVERIFY(!search->isEnabled());
    QVERIFY(!window->action(ActionFactory::Find)->isEnabled());

    // A second click closes it: the page no longer reaches the library.
    QTest::mouseClick(button, Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(!header->settingsVisible(), 10000);
    QTRY_VERIFY_WITH_TIMEOUT(!page->isEnabled(), 10000);
    QVERIFY(!qobject_cast<JSGroupSettings *>(page->quilleryScriptObject()));
    QVERIFY(page->quilleryScriptObject());
    QVERIFY(screenshot(window, u"group-settings-journey-closed.png"_s));
    QVERIFY(search->isEnabled());
    QVERIFY(window->action(ActionFactory::Find)->isEnabled());

    // Closed again while it still slides down, it gives the search back all the same.
    auto *slider = window->findChild<SlidingContainerWidget *>(u"groupSettingsSlidingContainer"_s);
    QVERIFY(slider);
    slider->setSlideDuration(5000);
    QTest::mouseClick(button, Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(header->settingsVisible() && button->isEnabled(), 30000);
    QVERIFY(!search->isEnabled());
    QTest::mouseClick(button, Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(!header->settingsVisible(), 10000);
    QVERIFY(search->isEnabled());
    QVERIFY(window->action(ActionFactory::Find)->isEnabled());
    QVERIFY2(program.warnings.isEmpty(), qPrintable(program.warnings.join(u'\n')));
}

QUILLERY_SANDBOXED_TEST_MAIN(TestGroupSettingsJourneys)
#include "tst_GroupSettingsJourneys.moc"
