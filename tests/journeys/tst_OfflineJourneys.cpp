#include "JourneySupport.h"
#include "WebPageSupport.h"

#include <common/EngineViewSupport.h>
#include <common/SandboxedTestMain.h>

#include <network/web/WebContentHandler.h>
#include <ui/dialogs/SendEmailDialog.h>
#include <ui/dialogs/WidgetFilterQuickshare.h>
#include <ui/preferences/PreferencesDialog.h>
#include <ui/web/WebView.h>
#include <ui/web/WebViewContacts.h>
#include <ui/web/WebViewSendEmail.h>
#include <webSeam/widgets/ContactsPageView.h>
#include <webSeam/widgets/SendEmailPageView.h>

#include <QCheckBox>
#include <QSignalSpy>
#include <QTabBar>
#include <QTabWidget>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QWebEnginePage>

#include <functional>

using namespace Qt::StringLiterals;
using namespace Journey;

namespace {

constexpr int pageTimeout = 30000;

// The user clicks "Retry": the view asks for its page again, which fails again, and the offline
// page is back with its "Retry". False when any of it does not happen.
bool retryFailsAgain(WebView *view)
{
    QSignalSpy failed(view, &WebView::pageLoadingFailed);
    if (!clickLink(view, u"Retry"_s))
        return false;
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
class TestOfflineJourneys : public Journey::Test
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void contactsOfflineAndRetry();
    void accountUsageOfflineAndRetry();
    void proxyLinkOfTheUsagePageKeepsEdits();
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
    auto *contacts = engineView<WebViewContacts>(window->contactsView());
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
        auto *usage = engineView(dialog->findChild<QWidget *>(u"quotaInformation"_s));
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

// The offline usage page's "Proxy settings" link turns Options to its Connection page; what the
// user ticked on another page before is still there, and Cancel keeps none of it.
void TestOfflineJourneys::proxyLinkOfTheUsagePageKeepsEdits()
{
    useDataDirectory(m_home.filePath(u"library-proxy-link"_s));
    Program program;
    QVERIFY(program.start());
    MainWindow *window = program.window();
    Settings::global()->setValue(Settings::Bibtex_UsePublicationAbbreviations, false);

    QString pageAfterLink;
    bool keptTick = false;
    whenShown<PreferencesDialog>([&](PreferencesDialog *dialog) {
        QTabWidget *tabs = dialog->tabWidget();
        QTabBar *bar = tabs->tabBar();
        const auto clickTab = [bar](int index) {
            QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(index).center());
        };
        clickTab(4); // BibTeX
        auto *abbreviations = dialog->findChild<QCheckBox *>(u"usePublicationAbbreviationsBox"_s);
        if (abbreviations && QTest::qWaitFor([&] { return abbreviations->isVisible(); })) {
            QTest::mouseClick(
                abbreviations, Qt::LeftButton, {}, QPoint(8, abbreviations->height() / 2));
            clickTab(0); // General, with the usage page
            auto *usage = engineView(dialog->findChild<QWidget *>(u"quotaInformation"_s));
            if (usage && showsLink(usage, u"Proxy settings"_s)
                && clickLink(usage, u"Proxy settings"_s)
                && QTest::qWaitFor([tabs] { return tabs->currentIndex() != 0; }, pageTimeout)) {
                pageAfterLink = tabs->tabText(tabs->currentIndex());
                keptTick = abbreviations->isChecked();
            }
        }
        QTest::keyClick(dialog, Qt::Key_Escape);
    });
    QVERIFY(chooseMenuEntry(window, program.form()->menuSettings, program.form()->actionOptions));
    QTRY_VERIFY_WITH_TIMEOUT(!QApplication::activeModalWidget(), pageTimeout);

    QCOMPARE(pageAfterLink, u"Connection"_s);
    QVERIFY(keptTick);
    QCOMPARE(
        Settings::global()->value(Settings::Bibtex_UsePublicationAbbreviations).toBool(), false);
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
    bool pageHeldKeyboard = false;
    whenShown<SendEmailDialog>([&](SendEmailDialog *dialog) {
        WebView *view = engineView(dialog->sendEmailView());
        if (showsLink(view, u"Retry"_s)) {
            first = view->url();
            shot = dialog->grab().save(
                QCoreApplication::applicationDirPath() + u"/journey-offline-email.png"_s);
            retried = retryFailsAgain(view);
            after = view->url();
        }
        // Closed as a user closes it where no title bar is drawn: a click in its page, which
        // then holds the keyboard, and Escape.
        QWidget *page = view->focusProxy() ? view->focusProxy() : static_cast<QWidget *>(view);
        QTest::mouseClick(page, Qt::LeftButton, {}, QPoint(20, 20));
        const auto inPage = [view] {
            QWidget *focus = QApplication::focusWidget();
            return focus && (focus == view || view->isAncestorOf(focus));
        };
        pageHeldKeyboard = QTest::qWaitFor(inPage, 5000);
        QTest::keyClick(
            pageHeldKeyboard ? QApplication::focusWidget() : static_cast<QWidget *>(dialog),
            Qt::Key_Escape);
    });
    QVERIFY(
        chooseMenuEntry(window, program.form()->menuFile, program.form()->actionSend_by_E_Mail));
    QTRY_VERIFY_WITH_TIMEOUT(!window->sendEmailDialog()->isVisible(), pageTimeout);

    const QUrl offline = WebContentHandler::chromeUrl(u"offline-no-cancel.html"_s);
    QCOMPARE(first, offline);
    QVERIFY(shot);
    QVERIFY(retried);
    QCOMPARE(after, offline);
    QVERIFY(pageHeldKeyboard);
    program.quit();
}

QUILLERY_SANDBOXED_TEST_MAIN(TestOfflineJourneys)
#include "tst_OfflineJourneys.moc"
