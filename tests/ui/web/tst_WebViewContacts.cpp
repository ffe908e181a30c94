#include <ui/webScripts/JSContacts.h>
#include <ui/web/WebViewContacts.h>
#include <ui/web/WebViewQuotaInformation.h>

#include <data/models/ContactsModel.h>
#include <data/models/DocumentsModel.h>

#include <network/web/WebContentHandler.h>
#include <shared/GlobalSettings.h>
#include <shared/Settings.h>

#include <common/WebPageScript.h>
#include <common/webservice/WebServiceStandIn.h>

#include <QDragEnterEvent>
#include <QMimeData>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTest>
#include <QWebEnginePage>

using namespace Qt::StringLiterals;

namespace {

// In milliseconds. This is an upper bound: the waits that use it end as soon as their condition
// holds, so a large value costs time only when a test fails.
constexpr int pageTimeout = 20000;
const QString sharePath = u"/clientcontent/quickshare/"_s;

// Two contacts, one of them with a name inside, and a box that is no contact. The page names
// its contacts as the drop targets once the program's object is there.
const QByteArray sharePage = R"(<html><head><title>contacts</title><style>
body { margin: 0 } div { position: absolute; left: 0; width: 300px; height: 80px }
</style><script>
whenQuilleryReady(function (desktop) {
    desktop.setPathItems('.contact');
    desktop.setNumberOfContacts(2);
});
</script></head><body>
<div class="contact" id="ann" m:recipient="ann@example.org" style="top: 0">
<p style="margin: 10px">Ann</p></div>
<div class="contact" id="bob" style="top: 100px">Bob, no address</div>
<div id="none" style="top: 200px" m:recipient="not.a.contact@example.org">no one</div>
</body></html>)";

// Holds copies of the arguments of one openSendEmailDialog signal. The signal hands its document
// list over by reference, so the list has to be copied to be compared after the slot has returned.
struct DialogRequest
{
    QString recipient;
    QList<Document::Pointer> documents;
    QString referrer;
};

} // namespace

class TestWebViewContacts : public QObject
{
    Q_OBJECT
public:
    // Local pages are shown as the program shows them.
    static void initMain() { WebContentHandler::registerUrlScheme(); }

private Q_SLOTS:
    void initTestCase();
    void init();
    void everyShowingLoadsTheSharePage();
    void recipientIsTheDropTargetsAttribute_data();
    void recipientIsTheDropTargetsAttribute();
    void droppedDocumentsOpenTheDialogOnce();
    void dropWithoutDocumentsOnlyTellsThePage();
    void dragOfOtherDataIsRefused();
    void dropUnansweredWhenTheViewGoesIsNoDrop();
    void withoutTheServiceContactsShowTheirMessageWithRetry();
    void withoutTheServiceTheQuotaPageIsTransparent();

private:
    // Returns false if the page's title has not appeared in time. The title tells that the page
    // has loaded, not that its script has named the drop targets; tests that drop on the page wait
    // for pathItems() as well.
    bool showShare(WebViewContacts &view);
    // Without the engine's own requests (the site's icon).
    QList<RecordedRequest> shareRequests() const;

    // Lives as long as the test object, so its port and its reply for the share page serve all the
    // tests, while its record of requests is cleared between them.
    WebServiceStandIn m_service;
};

void TestWebViewContacts::initTestCase()
{
    // Sends QStandardPaths to test locations, so that the run does not touch the user's own data
    // and settings there.
    QStandardPaths::setTestModeEnabled(true);
    QVERIFY(m_service.isListening());
    m_service.reply({}, sharePath, StandInReply::ok(sharePage, "text/html"));
    // The engine does not trust the loopback test authority: plain http, no credentials go.
    Settings::global()->setValue(
        Settings::General_UnencryptedConnection, true, Settings::SessionOnly);
    Settings::global()->setValue(Settings::QuilleryWeb_Server,
        u"127.0.0.1:%1"_s.arg(m_service.port()), Settings::SessionOnly);
}

void TestWebViewContacts::init()
{
    // Runs before each test function and each data row, so request counts start from zero.
    m_service.clearRequests();
}

bool TestWebViewContacts::showShare(WebViewContacts &view)
{
    // 400 by 400 keeps all the drop positions of the tests inside the view, including (350, 350),
    // which lies outside the page's boxes.
    view.resize(400, 400);
    view.show();
    return QTest::qWaitFor([&] { return view.title() == u"contacts"_s; }, pageTimeout);
}

QList<RecordedRequest> TestWebViewContacts::shareRequests() const
{
    QList<RecordedRequest> share = m_service.requests();
    // Works on a local list, so the service's own record stays complete.
    share.removeIf([](const RecordedRequest &request) { return request.path != sharePath; });
    return share;
}

void TestWebViewContacts::everyShowingLoadsTheSharePage()
{
    WebViewContacts view;
    QCOMPARE(view.objectName(), u"webViewContacts"_s);
    QCOMPARE(view.sizeHint(), QSize(0, 0));
    QVERIFY(view.contactsModel());
    // -1 stands for a count not yet reported, which keeps it apart from a page that reports 0
    // contacts.
    QCOMPARE(view.contactsModel()->numberOfContacts(), -1);
    // Building the view sends nothing; the request comes with showing it.
    QVERIFY(m_service.requests().isEmpty());

    QVERIFY(showShare(view));
    QCOMPARE(shareRequests().size(), 1);
    QCOMPARE(shareRequests().at(0).method, QByteArray("POST"));
    QVERIFY(shareRequests().at(0).header("Authorization").isEmpty());
    // The page reports its contacts through the program's object.
    QTRY_COMPARE_WITH_TIMEOUT(view.contactsModel()->numberOfContacts(), 2, pageTimeout);

    view.hide();
    view.show();
    QTRY_COMPARE_WITH_TIMEOUT(shareRequests().size(), 2, pageTimeout);
    // The poll above ends at the second request. This pause gives a surplus third one time to
    // arrive before the count is checked again.
    QTest::qWait(200);
    QCOMPARE(shareRequests().size(), 2);
}

void TestWebViewContacts::recipientIsTheDropTargetsAttribute_data()
{
    QTest::addColumn<QPoint>("position");
    QTest::addColumn<QString>("recipient");
    // The boxes are 300 wide and 80 high, starting at y = 0, 100 and 200. (250, 60) is in Ann's
    // box but below her name, while (15, 20) hits the paragraph inside it, so the address must be
    // found on an enclosing element.
    QTest::newRow("on the contact") << QPoint(250, 60) << u"ann@example.org"_s;
    QTest::newRow("on the name inside it") << QPoint(15, 20) << u"ann@example.org"_s;
    QTest::newRow("contact without address") << QPoint(20, 120) << QString();
    // This box has a recipient attribute but not the class "contact", so the selector '.contact'
    // does not match it and its address must not be returned.
    QTest::newRow("not a drop target") << QPoint(20, 220) << QString();
    QTest::newRow("empty page area") << QPoint(350, 350) << QString();
}

void TestWebViewContacts::recipientIsTheDropTargetsAttribute()
{
    QFETCH(QPoint, position);
    QFETCH(QString, recipient);
    WebViewContacts view;
    QVERIFY(showShare(view));
    JSContacts *script = view.contactsScriptObject();
    // The selector is set by the page's ready callback. A drop sent before that would find no drop
    // targets named.
    QTRY_COMPARE_WITH_TIMEOUT(script->pathItems(), u".contact"_s, pageTimeout);
    QSignalSpy hovered(script, &JSContacts::hover);
    QSignalSpy dropped(script, &JSContacts::drop);
    int dialogs = 0;
    connect(&view, &WebViewContacts::openSendEmailDialog, this, [&] { ++dialogs; });

    // A list of documents no library of this process knows: the drag is taken, no document
    // comes of it.
    QMimeData data;
    data.setData(DocumentsModel::mimeFormatTemporaryDocumentList(), "another-process,0001");
    QDragEnterEvent enter(position, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    // sendEvent() delivers directly, so the three events reach the view in the order of a real
    // drag: enter, move, drop.
    QApplication::sendEvent(&view, &enter);
    QVERIFY(enter.isAccepted());
    QDragMoveEvent move(position, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&view, &move);
    QDropEvent drop(position, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&view, &drop);

    QTRY_COMPARE_WITH_TIMEOUT(dropped.count(), 1, pageTimeout);
    QCOMPARE(dropped.at(0).at(0).toString(), recipient);
    // Enter and move at the same position lead to one hover, not two.
    QCOMPARE(hovered.count(), 1);
    QCOMPARE(hovered.at(0).at(0).toString(), recipient);
    QCOMPARE(view.recipient(), recipient);
    QTest::qWait(50);
    QCOMPARE(dialogs, 0);
}

void TestWebViewContacts::droppedDocumentsOpenTheDialogOnce()
{
    WebViewContacts view;
    QList<DialogRequest> requests;
    // The parameter list is taken by non-const reference to match the signal; append() stores a
    // copy in the request.
    connect(&view, &WebViewContacts::openSendEmailDialog, this,
        [&](const QString &recipient, QList<Document::Pointer> &documents,
            const QString &referrer) {
            requests.append({ recipient, documents, referrer });
        });
    QSignalSpy pageTold(view.contactsScriptObject(), &JSContacts::drop);

    const QList<Document::Pointer> documents { Document::create(), Document::create() };
    // The view is never shown here: dropDocuments() is given the recipient, so no page has to be
    // asked.
    view.dropDocuments(u"ann@example.org"_s, documents);
    // The page hears of it at once; the dialog waits for the drop to be over.
    QCOMPARE(pageTold.count(), 1);
    QCOMPARE(pageTold.at(0).at(0).toString(), u"ann@example.org"_s);
    QVERIFY(requests.isEmpty());
    QTRY_COMPARE(requests.size(), 1);
    QCOMPARE(requests.at(0).recipient, u"ann@example.org"_s);
    // The list comparison goes element by element, so the order of the two documents counts too.
    QCOMPARE(requests.at(0).documents, documents);
    QCOMPARE(requests.at(0).referrer, u"viewContacts"_s);
    QCOMPARE(view.recipient(), u"ann@example.org"_s);
    QTest::qWait(50);
    QCOMPARE(requests.size(), 1);

    // An empty recipient still opens the dialog, here with one document; a drop beside the
    // contacts is a mail whose address is yet to be filled in.
    view.dropDocuments(QString(), { documents.first() });
    QTRY_COMPARE(requests.size(), 2);
    QCOMPARE(requests.at(1).recipient, QString());
    QCOMPARE(requests.at(1).documents.size(), 1);
}

void TestWebViewContacts::dropWithoutDocumentsOnlyTellsThePage()
{
    WebViewContacts view;
    int dialogs = 0;
    connect(&view, &WebViewContacts::openSendEmailDialog, this, [&] { ++dialogs; });
    QSignalSpy pageTold(view.contactsScriptObject(), &JSContacts::drop);
    // The empty list is what decides here: the recipient is valid and the page is told, yet no
    // dialog follows.
    view.dropDocuments(u"ann@example.org"_s, {});
    QCOMPARE(pageTold.count(), 1);
    QTest::qWait(50);
    QCOMPARE(dialogs, 0);
}

void TestWebViewContacts::dragOfOtherDataIsRefused()
{
    WebViewContacts view;
    view.resize(200, 200);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    QMimeData text;
    text.setText(u"not a document"_s);
    QDragEnterEvent enter(QPoint(20, 20), Qt::CopyAction, &text, Qt::LeftButton, Qt::NoModifier);
    // Starts the event as refused, so the check below fails only if something accepts it during
    // delivery.
    enter.setAccepted(false);
    QApplication::sendEvent(&view, &enter);
    QVERIFY(!enter.isAccepted());
}

namespace {

// A port on the loopback address where nobody listens.
quint16 unusedPort()
{
    QTcpServer probe;
    // With no port given, the system picks a free one. The probe closes when it goes out of scope,
    // after its number has been read.
    probe.listen(QHostAddress::LocalHost);
    return probe.serverPort();
}

// The result is read as a string, so scripts passed in should end in one, as the join(' ') of the
// links does.
QString evaluate(QWebEngineView *view, const QString &script)
{
    return QuilleryTest::runInPage(view, script, pageTimeout).toString();
}

} // namespace

void TestWebViewContacts::dropUnansweredWhenTheViewGoesIsNoDrop()
{
    // The view goes before its page has said where the documents fell: the engine's empty
    // answers, given as the page goes, are no drop on no contact and reach no part of the view.
    auto *view = new WebViewContacts;
    QVERIFY(showShare(*view));
    JSContacts *script = view->contactsScriptObject();
    QTRY_COMPARE_WITH_TIMEOUT(script->pathItems(), u".contact"_s, pageTimeout);
    QSignalSpy hovered(script, &JSContacts::hover);
    QSignalSpy dropped(script, &JSContacts::drop);
    int dialogs = 0;
    connect(view, &WebViewContacts::openSendEmailDialog, this, [&] { ++dialogs; });
    QMimeData data;
    data.setData(DocumentsModel::mimeFormatTemporaryDocumentList(), "another-process,0001");
    const QPoint position(250, 60);
    QDragEnterEvent enter(position, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(view, &enter);
    QVERIFY(enter.isAccepted());
    QDragMoveEvent move(position, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(view, &move);
    QDropEvent drop(position, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(view, &drop);
    // The event loop does not run between the drop and this line, so the page's answer is still
    // outstanding when the view is destroyed.
    delete view;
    // The spies keep their own lists and can be read after the view is gone.
    QCOMPARE(hovered.count(), 0);
    QCOMPARE(dropped.count(), 0);
    QTest::qWait(50);
    QCOMPARE(dialogs, 0);
}

void TestWebViewContacts::withoutTheServiceContactsShowTheirMessageWithRetry()
{
    // Set before the view is built, so that its first load already goes to the port where nobody
    // listens.
    Settings::global()->setValue(
        Settings::QuilleryWeb_Server, u"127.0.0.1:%1"_s.arg(unusedPort()), Settings::SessionOnly);
    WebViewContacts view;
    QSignalSpy failed(&view, &WebView::pageLoadingFailed);
    view.resize(400, 300);
    view.show();
    QTRY_COMPARE_WITH_TIMEOUT(failed.count(), 1, pageTimeout);
    // The failure signal and the text of the message page need not come together, so the text is
    // polled. The script gives an empty string while the document has no body.
    QTRY_VERIFY_WITH_TIMEOUT(
        evaluate(&view, u"document.body ? document.body.innerText : ''"_s)
            .contains(u"To see your contacts, please connect to the Internet."_s),
        pageTimeout);
    // document.links is no array, hence the borrowed map(). It lists links in document order, so
    // this also checks that retry comes before the proxy settings.
    QCOMPARE(evaluate(&view,
                 u"[].map.call(document.links, function (a) { return a.getAttribute('href'); })"
                 ".join(' ')"_s),
        u"action://retry action://proxysettings"_s);
    // Leaves a picture in the working directory for looking at; no check depends on it.
    view.grab().save(u"webViewContacts-offline.png"_s);
    Settings::global()->setValue(Settings::QuilleryWeb_Server,
        u"127.0.0.1:%1"_s.arg(m_service.port()), Settings::SessionOnly);
}

void TestWebViewContacts::withoutTheServiceTheQuotaPageIsTransparent()
{
    if (!WebView::hasLocalPage(u"offline-transparent.html"_s))
        QSKIP("this installation lacks the transparent offline page");
    WebViewQuotaInformation view;
    view.resize(300, 100);
    view.show();
    Account account = Account::fromSettings();
    // This view takes its server from the account it is given, so the closed port is set there and
    // not in the global settings.
    account.setServer(u"127.0.0.1:%1"_s.arg(unusedPort()));
    view.loadAccount(account);
    QTRY_COMPARE_WITH_TIMEOUT(
        view.url(), WebContentHandler::chromeUrl(u"offline-transparent.html"_s), pageTimeout);
}

// Creates the application and runs the tests. It calls initMain() before the application object
// exists, which is when Qt WebEngine needs custom URL schemes to be registered.
QTEST_MAIN(TestWebViewContacts)
#include "tst_WebViewContacts.moc"
