#include "LibraryTestSupport.h"
#include <common/WebPageScript.h>
#include <common/webservice/WebServiceStandIn.h>

#include <data/records/RemoteGroup.h>
#include <data/sidebar/MyPublicationsFilter.h>
#include <data/sidebar/SharedGroup.h>
#include <sync/RemoteDataStore.h>
#include <network/web/WebContentHandler.h>
#include <quillery/Uuid.h>
#include <shared/Account.h>
#include <shared/GenericLinkHandler.h>
#include <shared/GlobalSettings.h>
#include <ui/webScripts/JSGroupSettings.h>
#include <ui/webScripts/JSQuickstart.h>
#include <ui/web/WebViewGroupSettings.h>
#include <ui/web/WebViewQuickstart.h>
#include <xmlapi/RemoteGroupPool.h>
#include <xmlapi/XmlApiGroup.h>

#include <QDomDocument>
#include <QElapsedTimer>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>
#include <QUrlQuery>

using namespace Qt::StringLiterals;

namespace {

// The remote id of the team group. The expected request body and the page scripts below spell it
// out as 100, so they have to change along with it.
constexpr unsigned long long TeamId = 100;

// Produces the list of groups as the service would send it, one personal and one shared, and reads
// it with the program's own parser. The shared group gets a new UUID on each call, so nothing may
// depend on its value.
QList<RemoteGroup> teamListing()
{
    const QByteArray xml
        = "<m:getGroupsResult xmlns:m=\"https://www.quillery.org/api\"><m:groups>"
          "<m:group m:type=\"personal\"><m:ownerId>7</m:ownerId></m:group>"
          "<m:group m:type=\"shared\" m:permissions=\"READWRITE\" m:isOwner=\"true\"><m:id>"
        + QByteArray::number(TeamId) + "</m:id><m:name>Team</m:name><m:urns><m:urn><m:nid>uuid"
        + "</m:nid><m:nss>"
        + Quillery::Uuid::createUuid().toString(Quillery::Uuid::WithoutBraces).toUtf8()
        + "</m:nss></m:urn></m:urns></m:group></m:groups></m:getGroupsResult>";
    // Parsed without namespace processing, so the elements keep their "m:" prefix and are looked
    // up by the prefixed name.
    QDomDocument document;
    document.setContent(xml);
    QList<RemoteGroup> result;
    for (QDomElement element = document.documentElement()
                                   .firstChildElement(u"m:groups"_s)
                                   .firstChildElement(u"m:group"_s);
         !element.isNull(); element = element.nextSiblingElement(u"m:group"_s))
        result.append(XmlApiGroup::fromDomElement(element));
    return result;
}

// The title is the page's way of reporting: it starts as "Settings", and each run of refreshed()
// puts the new count into it, so a test can see how often a callback ran.
const QByteArray SettingsPage = "<html><head><title>Settings</title><script>"
                                "var runs = 0; function refreshed() { runs++; "
                                "document.title = 'refreshed ' + runs; }"
                                "</script></head><body><h1>Team settings</h1>"
                                "<a id='link' href='quillery://library/filter/favourites/"
                                "?trackingCode=qs-fav'>Favourites</a></body></html>";

// Records the quillery: links it is offered and claims them as handled, so a test can compare the
// exact URLs.
class RecordingLinkHandler final : public GenericLinkHandler
{
public:
    RecordingLinkHandler()
        : GenericLinkHandler(nullptr)
    {
    }
    int handle(const QUrl &url) override
    {
        // Ignored leaves other links to the view; an http link such as /guide is then followed as
        // usual.
        if (url.scheme() != u"quillery"_s)
            return Ignored;
        taken.append(url);
        return Handled;
    }
    QList<QUrl> taken;
};

// Runs script in the page and waits until it has set window.probe; its value as text.
QString probe(WebView *view, const QString &script, int timeoutMs = 10000)
{
    // Clearing the value first keeps the answer of an earlier probe from being taken for this one.
    // The script's own result is of no use, because answers from the bridge arrive in callbacks
    // after it has ended.
    view->page()->runJavaScript(u"window.probe = undefined;"_s + script);
    QString result;
    QElapsedTimer clock;
    clock.start();
    // Asks again about every 50 ms until there is text or the time is up, and returns an empty
    // string on timeout. A script that sets the probe to an empty string therefore looks like one
    // that never answered.
    while (clock.elapsed() < timeoutMs && result.isEmpty()) {
        // An unset probe is turned into null, which becomes an empty string here;
        // String(undefined) would give the text "undefined" and end the wait too soon.
        result = QuilleryTest::runInPage(
            view, u"window.probe === undefined ? null : String(window.probe)"_s, 5000)
                     .toString();
        if (result.isEmpty())
            QTest::qWait(50);
    }
    return result;
}

} // namespace

// The group settings and quick-start views with pages of the web-service stand-in, over http.
class TestWebViewGroupSettings : public QObject
{
    Q_OBJECT
public:
    // Scheme registration has to precede the application object, and this hook is called before
    // that is made.
    static void initMain() { WebContentHandler::registerUrlScheme(); }

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void settingsPageIsPostedForTheCollection();
    void postSyncCallbackRunsOnlyWhileEnabled();
    void pageReachesTheSettingsThroughTheBridge();
    void unloadingPutsTheDefaultObjectBack();
    void closedStoreUnloadsTheSettings();
    void onlyTheLocalGroupDeletePageDeletes_data();
    void onlyTheLocalGroupDeletePageDeletes();
    void callbacksOfAnEarlierPageAreForgotten();
    void hidingWithoutAPageToAskReleasesTheSidebar_data();
    void hidingWithoutAPageToAskReleasesTheSidebar();
    void quickstartLinksCarryTheReferrer();

private:
    Account account() const
    {
        return Account(
            u"ann@example.org"_s, u"0123456789abcdef0123456789abcdef01234567"_s, m_server->url());
    }

    std::unique_ptr<WebServiceStandIn> m_server;
    // Declared before the store so that it outlives it: the store works in this directory. init()
    // replaces it only after cleanup() has closed the previous store.
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<RemoteDataStore> m_store;
};

void TestWebViewGroupSettings::initTestCase()
{
    // Sends the standard paths to test locations, so the run leaves the user's own settings and
    // data alone. It has to come before anything asks for those paths.
    QStandardPaths::setTestModeEnabled(true);
    registerLibraryTypes();
    // The engine does not trust the stand-in's test certificate: its pages come over http,
    // and then no credentials go.
    Settings::global()->setValue(
        Settings::General_UnencryptedConnection, true, Settings::SessionOnly);
}

void TestWebViewGroupSettings::init()
{
    m_server = std::make_unique<WebServiceStandIn>();
    QVERIFY(m_server->isListening());
    // The wildcard answers any POST below /clientcontent/ with the same page; what was asked for
    // is read from the recorded requests.
    m_server->reply("POST", u"/clientcontent/*"_s, StandInReply::ok(SettingsPage, "text/html"));
    m_dir = std::make_unique<QTemporaryDir>();
    m_store
        = std::make_unique<RemoteDataStore>(m_dir->path(), Account(), nullptr, nullptr, nullptr);
    // The store finishes opening later, from the event loop, so a spy made after the constructor
    // still catches the signal. Groups are added only after that.
    QSignalSpy opened(m_store.get(), &LocalDataStore::opened);
    QVERIFY(opened.wait(60000));
    m_store->processListedRemoteGroups(teamListing());
    // Without this check a failed listing would pass a null group to the tests.
    QVERIFY(m_store->groupFromRemoteId(TeamId));
}

// The store goes first, while the server and the pool still exist. The pool is shared by the whole
// process, so it is deleted to keep one test's remote groups out of the next. A test may already
// have closed the store, in which case the first reset does nothing.
void TestWebViewGroupSettings::cleanup()
{
    m_store.reset();
    m_server.reset();
    RemoteGroupPool::deleteInstance();
}

void TestWebViewGroupSettings::settingsPageIsPostedForTheCollection()
{
    MyPublicationsFilter publications(nullptr, nullptr);
    WebViewGroupSettings view(nullptr);
    view.resize(500, 400);
    view.show();
    JSGeneral *plain = view.quilleryScriptObject();
    QVERIFY(plain);
    QCOMPARE(view.collectionType(), WebViewGroupSettings::Unknown);

    QSignalSpy ready(&view, &WebView::contentReady);
    view.loadGroupSettings(account(), m_store.get(), &publications, m_store->libraryGroup().data(),
        m_store->groupFromRemoteId(TeamId), WebEnums::DeleteGroup);
    // The script object, the store, the filter and the collection type are in place as soon as
    // loadGroupSettings() returns, before the page has arrived.
    QCOMPARE(view.quilleryScriptObject(), view.groupSettingsObject());
    QCOMPARE(view.groupSettingsObject()->remoteDataStore(), m_store.get());
    QCOMPARE(view.groupSettingsObject()->myPublicationsFilter(), &publications);
    QCOMPARE(view.collectionType(), WebViewGroupSettings::Shared);
    QVERIFY(view.isEnabled());
    QVERIFY(ready.wait(20000));
    QTRY_COMPARE_WITH_TIMEOUT(view.title(), u"Settings"_s, 10000);

    const QList<RecordedRequest> requests = m_server->requests();
    QCOMPARE(requests.size(), 1);
    QCOMPARE(requests.at(0).method, QByteArray("POST"));
    QCOMPARE(requests.at(0).path, u"/clientcontent/collectionSettings/"_s);
    // The DeleteGroup action gives delete=true, the group's remote id gives groupId=100 and the
    // collection type gives type=Shared.
    QCOMPARE(requests.at(0).body, QByteArray("delete=true&groupId=100&type=Shared"));
    // The account has a user name and a key, but the connection is plain http, so no header may
    // carry them.
    QVERIFY(!requests.at(0).hasHeader("Authorization"));
    // The picture is only for looking at; whether it could be saved is not checked.
    view.grab().save(
        QCoreApplication::applicationDirPath() + u"/tst_WebViewGroupSettings-page.png"_s);
}

void TestWebViewGroupSettings::postSyncCallbackRunsOnlyWhileEnabled()
{
    WebViewGroupSettings view(nullptr);
    view.resize(500, 400);
    view.show();
    QSignalSpy ready(&view, &WebView::contentReady);
    // The publications filter and the parent group may both be null.
    view.loadGroupSettings(account(), m_store.get(), nullptr, nullptr,
        m_store->groupFromRemoteId(TeamId), WebEnums::EditGroupSettings);
    QVERIFY(ready.wait(20000));
    QTRY_COMPARE_WITH_TIMEOUT(view.title(), u"Settings"_s, 10000);
    // Takes the name of a function in the page, not a piece of script, and returns whether it was
    // accepted.
    QVERIFY(view.groupSettingsObject()->setPostSyncCallback(u"refreshed"_s));

    // The start and end of a synchronisation are only announced here; none takes place.
    Q_EMIT m_store->synchronising(true, nullptr);
    Q_EMIT m_store->synchronising(false, nullptr);
    // A script evaluated later than the callback would have been still sees the page as it was.
    QSignalSpy titleChanged(&view, &QWebEngineView::titleChanged);
    // The wait is expected to run out: a title change within the second would mean that the
    // callback ran while disabled.
    QVERIFY(!titleChanged.wait(1000));
    QCOMPARE(view.title(), u"Settings"_s);

    view.setPostSyncCallbackEnabled(true);
    Q_EMIT m_store->synchronising(true, nullptr);
    Q_EMIT m_store->synchronising(false, nullptr);
    // The count also shows that the first announcement was not kept for later; had it been, the
    // title would reach "refreshed 2".
    QTRY_COMPARE_WITH_TIMEOUT(view.title(), u"refreshed 1"_s, 10000);
    // The state follows the store's signals: after the start and the end it is SyncCompleted.
    QCOMPARE(view.groupSettingsObject()->syncState(), u"SyncCompleted"_s);

    // The panel's delete button runs the page's own callback.
    view.groupSettingsObject()->setDeleteCallback(u"document.title = 'deleting'"_s);
    view.deleteGroup();
    // Unlike the post-sync callback, the delete callback is script text that is run as it stands.
    QTRY_COMPARE_WITH_TIMEOUT(view.title(), u"deleting"_s, 10000);
}

void TestWebViewGroupSettings::pageReachesTheSettingsThroughTheBridge()
{
    WebViewGroupSettings view(nullptr);
    view.resize(500, 400);
    view.show();
    QSignalSpy ready(&view, &WebView::contentReady);
    view.loadGroupSettings(account(), m_store.get(), nullptr, nullptr,
        m_store->groupFromRemoteId(TeamId), WebEnums::EditGroupSettings);
    QVERIFY(ready.wait(20000));
    QVERIFY(view.isBridgeAttached());
    // The lookup returns a more general type, and the synchronisation settings belong to
    // SharedGroup.
    auto *team = qobject_cast<SharedGroup *>(m_store->groupFromRemoteId(TeamId));

    // Ids come as numbers or as decimal text; answers through callbacks.
    QCOMPARE(probe(&view, uR"js(whenQuilleryReady(function (desktop) {
            desktop.setGroupDownloadAttachedFiles(100, true);
            desktop.setGroupUploadAttachedFiles('100', false);
            desktop.getGroupDownloadAttachedFiles('100', function (download) {
                desktop.syncState(function (state) {
                    window.probe = download + ' ' + state;
                });
            });
        });)js"_s),
        u"true NotSynced"_s);
    // The bridge handles the calls in order. The probe was set from the answer to a getter called
    // after both setters, so the group can be read without waiting.
    QVERIFY(team->syncDownloadFiles());
    QCOMPARE(team->syncPolicy(), SyncedFilter::SyncFilesInSelectedCollections);

    // The page's unsaved changes and its close reach the panel, in that order.
    QStringList seen;
    // Both signals write to one list, which preserves their order relative to each other.
    connect(&view, &WebViewGroupSettings::modified, this,
        [&seen](bool changed) { seen << (changed ? u"modified"_s : u"unmodified"_s); });
    connect(&view, &WebViewGroupSettings::closeSignal, this, [&seen] { seen << u"close"_s; });
    // The callbacks are nested so that the second request goes out after the first was answered.
    // The function name is accepted, the call "alert(1)" is refused.
    QCOMPARE(probe(&view, uR"js(whenQuilleryReady(function (desktop) {
            desktop.setSettingsChanged(true);
            desktop.setPostSyncCallback('refreshed', function (accepted) {
                desktop.setPostSyncCallback('alert(1)', function (refused) {
                    window.probe = accepted + ' ' + refused;
                });
            });
        });)js"_s),
        u"true false"_s);
    view.setPostSyncCallbackEnabled(true);
    Q_EMIT m_store->synchronising(true, nullptr);
    Q_EMIT m_store->synchronising(false, nullptr);
    // The refused value did not displace the accepted one: it is still refreshed() that runs.
    QTRY_COMPARE_WITH_TIMEOUT(view.title(), u"refreshed 1"_s, 10000);
    view.page()->runJavaScript(
        u"whenQuilleryReady(function (desktop) { desktop.closeView(); });"_s);
    // The page itself only ever reports true, so "unmodified" comes from the C++ side, and it has
    // to come before the close.
    QTRY_COMPARE_WITH_TIMEOUT(
        seen, (QStringList { u"modified"_s, u"unmodified"_s, u"close"_s }), 10000);

    // Unloaded, the page still shown reaches nothing of the library ...
    view.unloadGroupSettings();
    // The try block covers the case that the method no longer exists on the object the page now
    // reaches.
    view.page()->runJavaScript(uR"js(whenQuilleryReady(function (desktop) {
            try { desktop.setGroupDownloadAttachedFiles(100, false); } catch (e) {}
        });)js"_s);
    // A call without effect gives nothing to wait for, so a fixed pause leaves it time to arrive
    // before the group is checked.
    QTest::qWait(500);
    QVERIFY(team->syncDownloadFiles());
    // ... and the page loaded again finds the plain object.
    view.reloadLastRequest();
    // The same spy serves again, as wait() looks only for a new signal.
    QVERIFY(ready.wait(20000));
    // After the reload the group methods are gone, while apiVersion, which the plain object has as
    // well, is still a function.
    QCOMPARE(probe(&view, uR"js(whenQuilleryReady(function (desktop) {
            window.probe = typeof desktop.getGroupDownloadAttachedFiles + ' '
                + typeof desktop.apiVersion;
        });)js"_s),
        u"undefined function"_s);
}

// The page is never waited for, since loading and unloading swap the objects synchronously.
void TestWebViewGroupSettings::unloadingPutsTheDefaultObjectBack()
{
    WebViewGroupSettings view(nullptr);
    JSGeneral *plain = view.quilleryScriptObject();
    QVERIFY(plain);
    QCOMPARE(view.defaultScriptObject(), plain);
    MyPublicationsFilter publications(nullptr, nullptr);
    view.loadGroupSettings(account(), m_store.get(), &publications, nullptr,
        m_store->groupFromRemoteId(TeamId), WebEnums::EditGroupSettings);
    // Created after the load, so it counts only what unloading and the store's later signal cause,
    // and that must be nothing.
    QSignalSpy modified(&view, &WebViewGroupSettings::modified);

    view.unloadGroupSettings();
    QVERIFY(!view.isEnabled());
    QCOMPARE(view.quilleryScriptObject(), plain);
    QCOMPARE(view.collectionType(), WebViewGroupSettings::Unknown);
    JSGroupSettings *settings = view.groupSettingsObject();
    // The settings object itself lives on with the view; only its links to the store and the
    // filter are cut, so it cannot reach objects that may be deleted next.
    QCOMPARE(settings->remoteDataStore(), nullptr);
    QCOMPARE(settings->myPublicationsFilter(), nullptr);
    // The store's signals no longer reach the view.
    Q_EMIT m_store->synchronising(true, nullptr);
    // The store has just announced a synchronisation; an object still connected would have changed
    // its state.
    QCOMPARE(settings->syncState(), u"NotSynced"_s);
    QCOMPARE(modified.count(), 0);

    // Unloading twice changes nothing.
    view.unloadGroupSettings();
    QCOMPARE(view.quilleryScriptObject(), plain);
}

void TestWebViewGroupSettings::closedStoreUnloadsTheSettings()
{
    WebViewGroupSettings view(nullptr);
    JSGeneral *plain = view.quilleryScriptObject();
    view.loadGroupSettings(account(), m_store.get(), nullptr, nullptr,
        m_store->groupFromRemoteId(TeamId), WebEnums::EditGroupSettings);
    QVERIFY(view.isEnabled());
    // Destroys the store while the view still shows its group. The view has to notice by itself
    // and do the same as unloadGroupSettings(), before reset() returns.
    m_store.reset();
    QVERIFY(!view.isEnabled());
    QCOMPARE(view.quilleryScriptObject(), plain);
    QCOMPARE(view.collectionType(), WebViewGroupSettings::Unknown);
    QCOMPARE(view.groupSettingsObject()->remoteDataStore(), nullptr);
}

// Deleting takes both a group that exists only here and the delete page. Each of the other rows
// fails at least one of the two, and then the request must have no effect.
void TestWebViewGroupSettings::onlyTheLocalGroupDeletePageDeletes_data()
{
    QTest::addColumn<QString>("collection"); // "team" (synchronised), "lab" (only here), "library"
    QTest::addColumn<int>("action");
    QTest::addColumn<bool>("deletes");

    QTest::newRow("local group, delete page") << u"lab"_s << int(WebEnums::DeleteGroup) << true;
    QTest::newRow("local group, settings page")
        << u"lab"_s << int(WebEnums::EditGroupSettings) << false;
    QTest::newRow("create group page") << u"lab"_s << int(WebEnums::CreateGroup) << false;
    QTest::newRow("synchronised group, delete page")
        << u"team"_s << int(WebEnums::DeleteGroup) << false;
    QTest::newRow("personal library, delete page")
        << u"library"_s << int(WebEnums::DeleteGroup) << false;
}

void TestWebViewGroupSettings::onlyTheLocalGroupDeletePageDeletes()
{
    QFETCH(QString, collection);
    QFETCH(int, action);
    QFETCH(bool, deletes);

    // Made locally and never listed by the service, so it has no remote counterpart, unlike the
    // team group.
    auto *lab = new SharedGroup(u"Lab"_s, m_store->libraryGroup(), nullptr, nullptr);
    QVERIFY(m_store->addGroup(lab));
    // The cast gives the whole conditional expression the common type Filter pointer, as its
    // branches are of different types. Any text other than "lab" or "team" selects the library.
    Filter *shown = collection == u"lab"_s ? static_cast<Filter *>(lab)
        : collection == u"team"_s          ? m_store->groupFromRemoteId(TeamId)
                                           : m_store->libraryGroup().data();
    WebViewGroupSettings view(nullptr);
    view.loadGroupSettings(account(), m_store.get(), nullptr, m_store->libraryGroup().data(), shown,
        WebEnums::GroupSettingsAction(action));
    QSignalSpy deleted(&view, &WebViewGroupSettings::deleteCurrentLocalSharedGroupSignal);

    // What a page asks through the bridge; the group asked for is the one the page shows.
    view.groupSettingsObject()->deleteCurrentLocalSharedGroup();
    // The signal comes directly from the call above, so it can be counted without the page having
    // loaded.
    QCOMPARE(deleted.count(), deletes ? 1 : 0);
    if (deletes)
        QCOMPARE(deleted.at(0).at(0).value<Filter *>(), shown);
}

void TestWebViewGroupSettings::callbacksOfAnEarlierPageAreForgotten()
{
    WebViewGroupSettings view(nullptr);
    // The same settings object serves one page after the other, which is why old callbacks could
    // survive if they were not cleared.
    JSGroupSettings *settings = view.groupSettingsObject();
    // A failing check inside a lambda returns only from the lambda; the test function goes on,
    // though it is marked as failed.
    const auto setCallbacks = [settings] {
        settings->setChangeFolderCallback(u"pickFolder()"_s);
        settings->setDeleteCallback(u"confirmDelete()"_s);
        QVERIFY(settings->setPostSyncCallback(u"refreshed"_s));
    };
    const auto verifyCleared = [settings] {
        QCOMPARE(settings->changeFolderCallback(), QString());
        QCOMPARE(settings->deleteCallback(), QString());
        QCOMPARE(settings->postSyncScript(), QString());
    };

    view.loadGroupSettings(account(), m_store.get(), nullptr, nullptr,
        m_store->groupFromRemoteId(TeamId), WebEnums::EditGroupSettings);
    setCallbacks();
    // Loading another collection clears the callbacks of the page before it. They are then set
    // again, so the check after unloading does not pass merely because they were already empty.
    view.loadGroupSettings(account(), m_store.get(), nullptr, m_store->libraryGroup().data(),
        m_store->libraryGroup().data(), WebEnums::EditGroupSettings);
    verifyCleared();
    setCallbacks();
    view.unloadGroupSettings();
    verifyCleared();
}

// The "failed" row does set a callback, but there is no page in which it could run, so the sidebar
// must be released all the same.
void TestWebViewGroupSettings::hidingWithoutAPageToAskReleasesTheSidebar_data()
{
    QTest::addColumn<QString>("page"); // "settings", "no callback", "failed"
    QTest::addColumn<bool>("released");

    QTest::newRow("page with a callback decides") << u"settings"_s << false;
    QTest::newRow("page without a callback") << u"no callback"_s << true;
    QTest::newRow("page failed to load") << u"failed"_s << true;
}

void TestWebViewGroupSettings::hidingWithoutAPageToAskReleasesTheSidebar()
{
    QFETCH(QString, page);
    QFETCH(bool, released);

    Account target = account();
    if (page == u"failed"_s) {
        // A port nothing listens on any more.
        QTcpServer closed;
        // Listening for a moment lets the system pick a free port. Once it is closed again, a
        // connection to it is refused, which makes the load fail quickly.
        QVERIFY(closed.listen(QHostAddress::LocalHost));
        const QUrl dead(u"http://127.0.0.1:%1"_s.arg(closed.serverPort()));
        closed.close();
        target = Account(u"ann@example.org"_s, u"0123456789abcdef0123456789abcdef01234567"_s, dead);
    }
    WebViewGroupSettings view(nullptr);
    view.resize(500, 400);
    view.show();
    QSignalSpy ready(&view, &WebView::contentReady);
    QSignalSpy failed(&view, &WebView::pageLoadingFailed);
    view.loadGroupSettings(target, m_store.get(), nullptr, nullptr,
        m_store->groupFromRemoteId(TeamId), WebEnums::EditGroupSettings);
    // The failure may be reported before the wait begins, and wait() sees only later signals, so
    // the count is looked at first.
    if (page == u"failed"_s)
        QVERIFY(failed.count() > 0 || failed.wait(30000));
    else
        QVERIFY(ready.wait(20000));
    // The page set unsaved changes (and, but for one row, its callback) before.
    if (page != u"no callback"_s)
        view.groupSettingsObject()->setChangeFolderCallback(u"document.title = 'asked'"_s);
    // Both spies exist before the change is reported, so "modified" holds at least the true from
    // setSettingsChanged() and last() is never called on an empty list.
    QSignalSpy modified(&view, &WebViewGroupSettings::modified);
    QSignalSpy changeFolder(&view, &WebViewGroupSettings::changeFolderSignal);
    view.groupSettingsObject()->setSettingsChanged(true);

    // With a usable callback the page is asked, and both signals wait for its decision. Otherwise
    // the view drops the unsaved changes, so the last "modified" is false, and asks for the folder
    // change itself.
    view.changeFolderCallback();
    QCOMPARE(changeFolder.count(), released ? 1 : 0);
    QCOMPARE(modified.last().at(0).toBool(), !released);
    // The title proves that the callback really ran in the page and was not just kept back.
    if (!released)
        QTRY_COMPARE_WITH_TIMEOUT(view.title(), u"asked"_s, 10000);
}

void TestWebViewGroupSettings::quickstartLinksCarryTheReferrer()
{
    m_server->reply("GET", u"/quickstart"_s, StandInReply::ok(SettingsPage, "text/html"));
    RecordingLinkHandler handler;
    WebViewQuickstart view(nullptr);
    // This view has its own script object from the start, whereas the group settings view begins
    // with the plain one.
    QCOMPARE(view.quilleryScriptObject(), view.quickstartObject());
    view.addLinkHandler(&handler);
    view.resize(500, 400);
    view.show();
    QSignalSpy ready(&view, &WebView::contentReady);
    // The quick start is a page of the web service.
    Settings::global()->setValue(Settings::QuilleryWeb_Server,
        u"127.0.0.1:%1"_s.arg(m_server->port()), Settings::SessionOnly);
    view.load(m_server->url(u"/quickstart"_s));
    QVERIFY(ready.wait(20000));

    // Followed before the view has a store: not recorded, but followed, with the referrer.
    m_server->reply(
        "GET", u"/guide"_s, StandInReply::ok("<html><title>Guide</title></html>", "text/html"));
    view.page()->runJavaScript(
        u"var a = document.createElement('a'); a.href = '/guide?trackingCode=qs-guide'; "
        "document.body.appendChild(a); a.click();"_s);
    QTRY_COMPARE_WITH_TIMEOUT(view.title(), u"Guide"_s, 10000);
    RecordedRequest guide;
    // The server may have seen other requests, so the one for /guide is picked out. If there is
    // none, the request stays empty and the comparison fails.
    for (const RecordedRequest &request : m_server->requests()) {
        if (request.path == u"/guide"_s)
            guide = request;
    }
    // The link's own parameter comes first and unchanged, with the referrer after it.
    QCOMPARE(guide.queryItems,
        (QList<QPair<QString, QString>> {
            { u"trackingCode"_s, u"qs-guide"_s }, { u"referrer"_s, u"quickstart"_s } }));

    // The page asks for a sidebar entry, and to be closed.
    view.setRemoteDataStore(m_store.get());
    QSignalSpy closed(&view, &WebViewQuickstart::close);
    // The guide is the page now shown, so this also proves that the bridge works on a page reached
    // through a link.
    QCOMPARE(probe(&view, uR"js(whenQuilleryReady(function (desktop) {
            desktop.selectFilter('favourites', 'qs-2');
            desktop.close();
            window.probe = 'asked';
        });)js"_s),
        u"asked"_s);
    QTRY_COMPARE_WITH_TIMEOUT(handler.taken.size(), 1, 10000);
    // selectFilter() turns its two arguments into a library link: "favourites" becomes the last
    // part of the path and "qs-2" the tracking code. The link then goes to the handlers like one
    // that was clicked.
    QCOMPARE(handler.taken.at(0),
        QUrl(u"quillery://library/filter/favourites/?trackingCode=qs-2&referrer=quickstart"_s));
    QTRY_COMPARE_WITH_TIMEOUT(closed.count(), 1, 10000);
    Settings::global()->remove(Settings::QuilleryWeb_Server);
}

// One application object serves all the tests, so global state such as settings and the group pool
// lasts until a test resets it.
QTEST_MAIN(TestWebViewGroupSettings)
#include "tst_WebViewGroupSettings.moc"
