#include "JourneySupport.h"

#include <common/EngineViewSupport.h>
#include <common/SandboxedTestMain.h>
#include <common/WebPageScript.h>
#include <common/webservice/WebServiceStandIn.h>

#include <ui/dialogs/SendEmailDialog.h>
#include <ui/dialogs/WidgetFilterQuickshare.h>
#include <ui/mainwindow/WebBrowserController.h>
#include <ui/webScripts/JSContacts.h>
#include <ui/web/WebBrowserView.h>
#include <ui/web/WebViewContacts.h>
#include <webSeam/widgets/ContactsPageView.h>

#include <QDragEnterEvent>
#include <QElapsedTimer>
#include <QItemSelectionModel>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMimeData>
#include <QPushButton>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QWebEngineHistory>
#include <QWebEnginePage>
#include <QWebEngineView>

using namespace Qt::StringLiterals;
using namespace Journey;

namespace {

constexpr int pageTimeout = Journey::programTimeout;
const QString recipient = u"ann@example.org"_s;

// The service's contacts page: a contact to drop documents on, and a link that asks for the
// internal browser through the page's script object.
QByteArray contactsPage(const QUrl &guide)
{
    return uR"(<html><head><title>contacts</title><style>
body { margin: 0; font-family: sans-serif }
.contact { margin: 8px; padding: 12px; height: 40px; background: #e8eef7 }
</style></head><body>
<script>
whenQuilleryReady(function (desktop) { desktop.setPathItems('.contact'); });
</script>
<div class="contact" id="ann" m:recipient="%1"><b>Ann</b> %1</div>
<div class="contact" id="guideBox"><a id="guide" href="#" onclick="whenQuilleryReady(function (desktop) {
    desktop.openUrl('%2', { target: '_internalBrowser' });
}); return false;">Reading guide</a></div>
</body></html>)"_s.arg(recipient, guide.toString())
        .toUtf8();
}

// Pages of another site, shown in the internal browser.
QByteArray guidePage(const QString &title, const QString &next)
{
    const QString link = next.isEmpty()
        ? QString()
        : u"<p><a id=\"next\" href=\"%1\" style=\"font-size: 24px\">Next chapter</a></p>"_s.arg(
            next);
    return u"<html><head><title>%1</title></head><body><h1>%1</h1>%2</body></html>"_s
        .arg(title, link)
        .toUtf8();
}

QVariant evaluate(QWebEngineView *view, const QString &script)
{
    return QuilleryTest::runInPage(view, script, pageTimeout);
}

// The middle of the page's element, in the view's coordinates; null when the page lacks it.
QPoint elementCentre(QWebEngineView *view, const QString &id)
{
    const QVariantList centre = evaluate(view,
        u"(function () { var e = document.getElementById('%1'); if (!e) return [];"
        " var r = e.getBoundingClientRect(); return [r.left + r.width / 2, r.top + r.height / 2]; })()"_s
            .arg(id))
                                    .toList();
    if (centre.size() != 2)
        return {};
    const qreal zoom = view->zoomFactor();
    return QPoint(qRound(centre.at(0).toDouble() * zoom), qRound(centre.at(1).toDouble() * zoom));
}

// A click where the page shows the element, as the user makes it.
bool clickElement(QWebEngineView *view, const QString &id)
{
    const QPoint at = elementCentre(view, id);
    QWidget *target = view->focusProxy() ? view->focusProxy() : view;
    if (at.isNull())
        return false;
    QTest::mouseMove(target, at);
    QTest::mouseClick(target, Qt::LeftButton, {}, at);
    return true;
}

bool waitForTitle(QWebEngineView *view, const QString &title)
{
    return QTest::qWaitFor(
        [&] { return view->title() == title && !view->page()->isLoading(); }, pageTimeout);
}

} // namespace

// The web pages beside the library: the contacts of the left pane, where a link opens the
// internal browser and documents dropped on a contact open the e-mail dialog for that contact;
// the browser followed link by link and left with Back. The service and the other site are
// stand-ins on the loopback address, over http: the engine does not trust the test authority,
// so no credentials go.
class TestBrowserJourneys : public Journey::Test
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void contactsLinkOpensTheInternalBrowserAndBackLeavesIt();
    void documentsDroppedOnAContactOpenTheEmailDialog();

private:
    WebViewContacts *shownContacts(MainWindow *window);

    QTemporaryDir m_home;
    WebServiceStandIn m_service;
    WebServiceStandIn m_site;
};

void TestBrowserJourneys::initTestCase()
{
    QVERIFY(m_home.isValid());
    QVERIFY(prepareProgram());
    QVERIFY(m_service.isListening() && m_site.isListening());
    m_service.reply({}, u"/clientcontent/quickshare/"_s,
        StandInReply::ok(contactsPage(m_site.url(u"/guide/one"_s)), "text/html"));
    // The e-mail page shows whom the program asked it to write to.
    m_service.route({}, u"/clientcontent/emailDocuments/"_s, [](const RecordedRequest &request) {
        const QJsonObject posted = QJsonDocument::fromJson(request.body).object();
        return StandInReply::ok(u"<html><head><title>e-mail</title></head><body><p>To: %1</p>"
                                "<p>%2 documents</p></body></html>"_s
                                    .arg(posted.value(u"recipient"_s).toString().toHtmlEscaped())
                                    .arg(posted.value(u"documents"_s).toArray().size())
                                    .toUtf8(),
            "text/html");
    });
    m_site.reply("GET", u"/guide/one"_s,
        StandInReply::ok(guidePage(u"Reading guide"_s, u"/guide/two"_s), "text/html"));
    m_site.reply("GET", u"/guide/two"_s,
        StandInReply::ok(guidePage(u"Chapter two"_s, QString()), "text/html"));
    Settings::global()->setValue(
        Settings::General_UnencryptedConnection, true, Settings::SessionOnly);
    Settings::global()->setValue(Settings::QuilleryWeb_Server,
        u"127.0.0.1:%1"_s.arg(m_service.port()), Settings::SessionOnly);
    Settings::global()->setValue(Settings::Feature_QuicksharePane, true, Settings::SessionOnly);
    // The browser's feature: an address line, and links that stay in the browser.
    Settings::global()->setValue(Settings::Feature_WebBrowser, true, Settings::SessionOnly);
}

WebViewContacts *TestBrowserJourneys::shownContacts(MainWindow *window)
{
    auto *contacts = engineView<WebViewContacts>(window->contactsView());
    if (!contacts || !QTest::qWaitFor([&] { return contacts->isVisible(); }, pageTimeout)) {
        qWarning() << "the contacts view was not shown within" << pageTimeout / 1000 << "s";
        return nullptr;
    }
    if (!waitForTitle(contacts, u"contacts"_s)) {
        qWarning() << "the contacts page was not there within" << pageTimeout / 1000
                   << "s; the view shows" << contacts->url().toString().left(200);
        return nullptr;
    }
    return contacts;
}

void TestBrowserJourneys::contactsLinkOpensTheInternalBrowserAndBackLeavesIt()
{
    useDataDirectory(m_home.filePath(u"library-browser"_s));
    Program program;
    QVERIFY(program.start());
    MainWindow *window = program.window();
    WebViewContacts *contacts = shownContacts(window);
    QVERIFY(contacts);
    QCOMPARE(window->form()->filterOrQuickshare->visibleWidget(),
        WidgetFilterQuickshare::QuickshareWidget);
    QCOMPARE(window->form()->filterOrQuickshare->widget(WidgetFilterQuickshare::QuickshareWidget),
        static_cast<QWidget *>(window->contactsView()));
    QVERIFY(screenshot(window, u"journey-browser-contacts.png"_s));

    // The link on the contacts page opens the internal browser in the library tab.
    QTRY_COMPARE_WITH_TIMEOUT(evaluate(contacts, u"typeof window.QuilleryDesktop"_s).toString(),
        u"object"_s, pageTimeout);
    QVERIFY(clickElement(contacts, u"guide"_s));
    WebBrowserController *controller = window->webBrowserController();
    QTRY_VERIFY_WITH_TIMEOUT(controller->isShown(), pageTimeout);
    auto *browser = engineView<WebBrowserView>(controller->browser());
    QVERIFY(browser);
    QVERIFY(waitForTitle(browser->webView(), u"Reading guide"_s));
    QVERIFY(screenshot(window, u"journey-browser-guide.png"_s));
    // Another site's page gets nothing of the program.
    QCOMPARE(evaluate(browser->webView(), u"typeof window.QuilleryDesktop"_s).toString(),
        u"undefined"_s);

    // A link on the page stays in the browser.
    QVERIFY(clickElement(browser->webView(), u"next"_s));
    QVERIFY(waitForTitle(browser->webView(), u"Chapter two"_s));
    QVERIFY(controller->isShown());
    QVERIFY(screenshot(window, u"journey-browser-chapter.png"_s));

    auto *back = browser->findChild<QPushButton *>(u"backButton"_s);
    QVERIFY(back);
    QTest::mouseClick(back, Qt::LeftButton);
    QVERIFY(waitForTitle(browser->webView(), u"Reading guide"_s));
    QVERIFY(controller->isShown());
    // Back on the first page leaves the browser: the library's list is back.
    QTest::mouseClick(back, Qt::LeftButton);
    QTRY_VERIFY(!controller->isShown());
    QCOMPARE(
        window->form()->libraryViewStack->currentWidget(), window->form()->libraryViewDocuments);
    QVERIFY(screenshot(window, u"journey-browser-left.png"_s));

    // The next link shows the browser again with a history of its own.
    QVERIFY(clickElement(contacts, u"guide"_s));
    QTRY_VERIFY_WITH_TIMEOUT(controller->isShown(), pageTimeout);
    QVERIFY(waitForTitle(browser->webView(), u"Reading guide"_s));
    QTRY_VERIFY(!browser->webView()->history()->canGoBack());
    program.quit();
}

void TestBrowserJourneys::documentsDroppedOnAContactOpenTheEmailDialog()
{
    useDataDirectory(m_home.filePath(u"library-contacts"_s));
    Program program;
    QVERIFY(program.start());
    QVERIFY(importInputs(
        program, copyInputs(QFINDTESTDATA("data"), m_home.filePath(u"inputs-contacts"_s))));
    MainWindow *window = program.window();
    WebViewContacts *contacts = shownContacts(window);
    QVERIFY(contacts);
    QTRY_COMPARE_WITH_TIMEOUT(
        contacts->contactsScriptObject()->pathItems(), u".contact"_s, pageTimeout);

    // Two rows of the list, picked with the mouse, dragged onto Ann.
    DocumentsView *table = program.table();
    QVERIFY(clickRow(table, 0));
    QVERIFY(clickRow(table, 1, Qt::ControlModifier));
    const QModelIndexList rows = table->selectionModel()->selectedRows();
    QCOMPARE(rows.size(), 2);
    const QList<Document::Pointer> picked { documentAt(table, 0), documentAt(table, 1) };
    std::unique_ptr<QMimeData> dragged(table->model()->mimeData(rows));
    QVERIFY(dragged);
    const QPoint onAnn = elementCentre(contacts, u"ann"_s);
    QVERIFY(!onAnn.isNull());

    // The dialog runs modally: it is read, pictured and closed from a timer.
    QString shownRecipient = u"(no dialog)"_s;
    QList<Document::Pointer> shownDocuments;
    QTimer watcher;
    watcher.setInterval(100);
    QElapsedTimer waiting;
    waiting.start();
    connect(&watcher, &QTimer::timeout, this, [&] {
        SendEmailDialog *dialog = window->sendEmailDialog();
        if (!dialog || !dialog->isVisible()) {
            // Whatever else came up modally instead is closed, and the journey fails below.
            if (waiting.elapsed() > pageTimeout) {
                watcher.stop();
                if (auto *other = qobject_cast<QDialog *>(QApplication::activeModalWidget()))
                    other->reject();
            }
            return;
        }
        // Pictured once its page is there, or as it stands after a while.
        auto *page = dialog->findChild<QWebEngineView *>();
        if (page && page->title() != u"e-mail"_s && waiting.elapsed() < pageTimeout / 2)
            return;
        watcher.stop();
        shownRecipient = dialog->recipient();
        shownDocuments = dialog->documents();
        QTest::qWait(300);
        if (dialog->screen())
            dialog->screen()
                ->grabWindow(dialog->winId())
                .save(QCoreApplication::applicationDirPath() + u"/journey-browser-email.png"_s);
        dialog->reject();
    });
    watcher.start();

    QDragEnterEvent enter(onAnn, Qt::CopyAction, dragged.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(contacts, &enter);
    QVERIFY(enter.isAccepted());
    QDragMoveEvent move(onAnn, Qt::CopyAction, dragged.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(contacts, &move);
    QDropEvent drop(onAnn, Qt::CopyAction, dragged.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(contacts, &drop);

    QTRY_COMPARE_WITH_TIMEOUT(shownRecipient, recipient, pageTimeout);
    QCOMPARE(shownDocuments.size(), 2);
    for (const Document::Pointer &document : picked)
        QVERIFY(shownDocuments.contains(document));
    bool posted = false;
    for (const RecordedRequest &request : m_service.requests()) {
        if (request.path == u"/clientcontent/emailDocuments/"_s)
            posted
                = QJsonDocument::fromJson(request.body).object().value(u"recipient"_s) == recipient;
    }
    QVERIFY(posted);
    program.quit();
}

QUILLERY_SANDBOXED_TEST_MAIN(TestBrowserJourneys)
#include "tst_BrowserJourneys.moc"
