#include "JourneySupport.h"

#include <common/SandboxedTestMain.h>

#include <network/web/WebContentHandler.h>
#include <ui/dialogs/SendEmailDialog.h>
#include <ui/dialogs/WidgetFilterQuickshare.h>
#include <ui/preferences/PreferencesDialog.h>
#include <ui/web/WebView.h>
#include <ui/web/WebViewContacts.h>
#include <ui/web/WebViewSendEmail.h>

#include <QSignalSpy>
#include <QTabWidget>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QWebEnginePage>

#include <functional>

using namespace Qt::StringLiterals;
using namespace Journey;

namespace {

constexpr int pageTimeout = 30000;

// Where the link with this text is on the page, in the view's coordinates; null when it is not
// there.
QPoint linkPosition(WebView *view, const QString &text)
{
    QPoint position;
    bool done = false;
    view->page()->runJavaScript(
        u"(function () { var link = Array.from(document.links).find(function (l) {"
        "  return l.textContent.trim() == '%1'; });"
        "  if (!link) return null; var r = link.getBoundingClientRect();"
        "  return [r.left + r.width / 2, r.top + r.height / 2]; })()"_s.arg(text),
        [&](const QVariant &value) {
            const QVariantList list = value.toList();
            if (list.size() == 2) {
                const qreal zoom = view->zoomFactor();
                position = QPoint(
                    qRound(list.at(0).toDouble() * zoom), qRound(list.at(1).toDouble() * zoom));
            }
            done = true;
        });
    [[maybe_unused]] const bool answered = QTest::qWaitFor([&done] { return done; }, 5000);
    return position;
}

bool showsLink(WebView *view, const QString &text)
{
    return QTest::qWaitFor(
        [&] { return !view->page()->isLoading() && !linkPosition(view, text).isNull(); },
        pageTimeout);
}

// The user clicks "Retry": the view asks for its page again, which fails again, and the offline
// page is back with its "Retry". False when any of it does not happen.
bool retryFailsAgain(WebView *view)
{
    QSignalSpy failed(view, &WebView::pageLoadingFailed);
    const QPoint retry = linkPosition(view, u"Retry"_s);
    QWidget *surface = view->focusProxy() ? view->focusProxy() : view;
    if (retry.isNull())
        return false;
    QTest::mouseMove(surface, retry);
    QTest::mouseClick(surface, Qt::LeftButton, {}, retry);
    return QTest::qWaitFor([&] { return !failed.isEmpty(); }, pageTimeout)
        && showsLink(view, u"Retry"_s) && showsLink(view, u"Proxy settings"_s);
}

// Runs the steps on the next dialog of the given class once it shows; the steps close it. The
// dialog is looked for among the windows: a web dialog need not be the active modal widget.
template <typename Dialog> void whenShown(std::function<void(Dialog *)> steps)
{
    auto *timer = new QTimer(qApp); // deletes itself once it ran the steps
    timer->setInterval(50);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, steps] {
        Dialog *dialog = nullptr;
        const QWidgetList windows = QApplication::topLevelWidgets();
        for (QWidget *window : windows) {
            if (auto *shown = qobject_cast<Dialog *>(window); shown && shown->isVisible())
                dialog = shown;
        }
        if (!dialog)
            return;
        timer->stop();
        timer->deleteLater();
        steps(dialog);
    });
    timer->start();
}

quint16 unusedPort()
{
    QTcpServer probe;
    return probe.listen(QHostAddress::LocalHost) ? probe.serverPort() : 1;
}

} // namespace

// No web service answers: the contacts of the left pane, the account usage of the preferences
// and the e-mail dialog each show their offline page, and "Retry" on it asks for the service's
// page again. The service's address is a loopback port nobody listens on, over http.
class TestOfflineJourneys : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void contactsOfflineAndRetry();
    void accountUsageOfflineAndRetry();
    void emailOfflineAndRetry();

private:
    QTemporaryDir m_home;
};

void TestOfflineJourneys::initTestCase()
{
    QVERIFY(m_home.isValid());
    QVERIFY(prepareProgram());
    Settings::global()->setValue(
        Settings::General_UnencryptedConnection, true, Settings::SessionOnly);
    Settings::global()->setValue(
        Settings::QuilleryWeb_Server, u"127.0.0.1:%1"_s.arg(unusedPort()), Settings::SessionOnly);
    Settings::global()->setValue(Settings::Feature_QuicksharePane, true, Settings::SessionOnly);
}

void TestOfflineJourneys::cleanupTestCase()
{
    Settings::global()->remove(Settings::General_UnencryptedConnection);
    Settings::global()->remove(Settings::QuilleryWeb_Server);
    Settings::global()->remove(Settings::Feature_QuicksharePane);
}

void TestOfflineJourneys::contactsOfflineAndRetry()
{
    useDataDirectory(m_home.filePath(u"library-contacts"_s));
    Program program;
    QVERIFY(program.start());
    MainWindow *window = program.window();
    WebViewContacts *contacts = window->contactsView();
    QVERIFY(contacts);
    QTRY_VERIFY_WITH_TIMEOUT(contacts->isVisible(), pageTimeout);
    QCOMPARE(window->form()->filterOrQuickshare->visibleWidget(),
        WidgetFilterQuickshare::QuickshareWidget);
    QVERIFY(showsLink(contacts, u"Retry"_s));
    QVERIFY(showsLink(contacts, u"Proxy settings"_s));
    QVERIFY(screenshot(window, u"journey-offline-contacts.png"_s));

    QVERIFY(retryFailsAgain(contacts));
    QVERIFY(screenshot(window, u"journey-offline-contacts-again.png"_s));
    program.quit();
}

void TestOfflineJourneys::accountUsageOfflineAndRetry()
{
    useDataDirectory(m_home.filePath(u"library-usage"_s));
    Program program;
    QVERIFY(program.start());
    MainWindow *window = program.window();

    QUrl first;
    bool retried = false;
    QUrl after;
    bool shot = false;
    whenShown<PreferencesDialog>([&](PreferencesDialog *dialog) {
        auto *usage = dialog->findChild<WebView *>(u"quotaInformation"_s);
        QTabWidget *tabs = dialog->tabWidget();
        if (usage && tabs) {
            // The account usage is on the General page.
            QTabBar *bar = tabs->tabBar();
            for (int index = 0; index < tabs->count(); ++index) {
                if (tabs->widget(index)->isAncestorOf(usage))
                    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(index).center());
            }
            if (showsLink(usage, u"Retry"_s)) {
                first = usage->url();
                shot = dialog->grab().save(
                    QCoreApplication::applicationDirPath() + u"/journey-offline-usage.png"_s);
                retried = retryFailsAgain(usage);
                after = usage->url();
            }
        }
        QTest::keyClick(dialog, Qt::Key_Escape);
    });
    QVERIFY(chooseMenuEntry(window, program.form()->menuSettings, program.form()->actionOptions));
    QTRY_VERIFY_WITH_TIMEOUT(!QApplication::activeModalWidget(), pageTimeout);

    const QUrl offline = WebContentHandler::chromeUrl(u"offline-transparent.html"_s);
    QCOMPARE(first, offline);
    QVERIFY(shot);
    QVERIFY(retried);
    QCOMPARE(after, offline);
    program.quit();
}

void TestOfflineJourneys::emailOfflineAndRetry()
{
    useDataDirectory(m_home.filePath(u"library-email"_s));
    Program program;
    QVERIFY(program.start());
    QVERIFY(importInputs(
        program, copyInputs(QFINDTESTDATA("data"), m_home.filePath(u"inputs-email"_s))));
    MainWindow *window = program.window();
    QVERIFY(clickRow(program.table(), 0));
    QTRY_VERIFY(!window->selectedDocuments().isEmpty());

    QUrl first;
    bool retried = false;
    QUrl after;
    bool shot = false;
    whenShown<SendEmailDialog>([&](SendEmailDialog *dialog) {
        WebView *view = dialog->sendEmailView();
        if (showsLink(view, u"Retry"_s)) {
            first = view->url();
            shot = dialog->grab().save(
                QCoreApplication::applicationDirPath() + u"/journey-offline-email.png"_s);
            retried = retryFailsAgain(view);
            after = view->url();
        }
        QTest::keyClick(dialog, Qt::Key_Escape);
    });
    QVERIFY(
        chooseMenuEntry(window, program.form()->menuFile, program.form()->actionSend_by_E_Mail));
    QTRY_VERIFY_WITH_TIMEOUT(!window->sendEmailDialog()->isVisible(), pageTimeout);

    const QUrl offline = WebContentHandler::chromeUrl(u"offline-no-cancel.html"_s);
    QCOMPARE(first, offline);
    QVERIFY(shot);
    QVERIFY(retried);
    QCOMPARE(after, offline);
    program.quit();
}

QUILLERY_SANDBOXED_TEST_MAIN(TestOfflineJourneys)
#include "tst_OfflineJourneys.moc"
