/*
 * Lets a real page show a menu and a prompt through the script bridge and checks that the user's
 * answers reach its JavaScript callbacks. A small page is written to a temporary folder and served
 * by the content handler to a web view that carries the module. Timers play the user while the
 * test polls variables that the callbacks set in the page. A second test deletes the view while a
 * question is open and checks that module and window go with it.
 */
#include <ui/webScripts/JSGeneral.h>
#include <ui/webScripts/JSNativeUi.h>
#include <ui/web/WebView.h>

#include <network/NetworkAccess.h>
#include <network/web/WebContentHandler.h>

#include <common/WebPageScript.h>

#include <QApplication>
#include <QFile>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWebEnginePage>

#include <memory>

using namespace Qt::StringLiterals;
using QuilleryTest::runInPage;

namespace {

// Answers the next menu or prompt once it is up.
void answerWhenUp(const std::function<bool()> &answer, int triesLeft = 500)
{
    // The answer function returns false while its widget is not up yet and is then tried again 20
    // ms later, for about ten seconds in all. Once it returns true the polling ends.
    QTimer::singleShot(20, [answer, triesLeft] {
        if (!answer() && triesLeft > 0)
            answerWhenUp(answer, triesLeft - 1);
    });
}

} // namespace

// A page calls the module through the bridge, and the answers reach its callbacks when the user
// gives them; a view closed while a menu or prompt is up takes them along safely.
class TestJSNativeUiPage : public QObject
{
    Q_OBJECT

public:
    // QTEST_MAIN calls this before it creates the application, which is when Qt WebEngine needs
    // custom URL schemes to be registered.
    static void initMain() { WebContentHandler::registerUrlScheme(); }

private Q_SLOTS:
    void initTestCase();
    void pageGetsTheUsersAnswers();
    void viewDeletedWhileAskingTheUser_data();
    void viewDeletedWhileAskingTheUser();

private:
    std::unique_ptr<WebView> makeViewWithPage(JSNativeUi *&ui);

    // Members are destroyed in reverse order: the handler goes before the network object whose
    // pointer it was given, and the folder goes last.
    QTemporaryDir m_content;
    std::unique_ptr<NetworkAccess> m_network;
    std::unique_ptr<WebContentHandler> m_handler;
};

void TestJSNativeUiPage::initTestCase()
{
    QFile page(m_content.filePath(u"menu.html"_s));
    QVERIFY(page.open(QIODevice::WriteOnly));
    page.write("<html><body>menus</body></html>");
    // Closing writes the buffered text out, so the handler finds the whole page.
    page.close();
    m_network = std::make_unique<NetworkAccess>();
    m_handler = std::make_unique<WebContentHandler>(m_network.get(), m_content.path());
}

std::unique_ptr<WebView> TestJSNativeUiPage::makeViewWithPage(JSNativeUi *&ui)
{
    auto view = std::make_unique<WebView>(new JSGeneral, nullptr);
    // The module of the view's page, as the enrichments tab gives it.
    ui = new JSNativeUi(view.get(), view.get());
    // The module is added before the page loads, so the page's script can ask for it as soon as it
    // is ready.
    view->quilleryScriptObject()->addModule(u"ui"_s, ui);
    view->resize(400, 300);
    view->show();
    // QVERIFY cannot be used in a function that returns a value, so failure is reported as a null
    // view, which the callers verify.
    if (!QTest::qWaitForWindowExposed(view.get()))
        return {};
    // The spy has to exist before loading starts, or a quick signal could be missed.
    QSignalSpy ready(view.get(), &WebView::contentReady);
    view->load(WebContentHandler::chromeUrl(u"menu.html"_s));
    if (!ready.wait(15000))
        return {};
    return view;
}

void TestJSNativeUiPage::pageGetsTheUsersAnswers()
{
    JSNativeUi *ui = nullptr;
    const std::unique_ptr<WebView> shown = makeViewWithPage(ui);
    QVERIFY(shown);
    WebView &view = *shown;

    QStringList itemsSeen;
    answerWhenUp([&itemsSeen] {
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        if (!menu || !menu->isVisible())
            return false;
        for (QAction *action : menu->actions())
            itemsSeen.append(action->text());
        // The second item is made current and Return triggers it, so the page should receive index
        // 1.
        menu->setActiveAction(menu->actions().at(1));
        QTest::keyClick(menu, Qt::Key_Return);
        return true;
    });
    // This second timer starts along with the first and keeps polling while the menu is up. It
    // acts once the prompt, opened from the menu's callback, is the active modal window.
    answerWhenUp([] {
        auto *prompt = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!prompt || !prompt->isVisible())
            return false;
        prompt->button(QMessageBox::Yes)->click();
        return true;
    });
    runInPage(&view,
        u"whenQuilleryReady(function(desktop) {"
        "  desktop.module('ui', function(ui) {"
        "    ui.showMenu(10, 10, ['Copy', 'Open'], function(index) {"
        "      window.chosen = index;"
        "      ui.showPrompt(ui.QuestionMessage, 'Remove?', 'Remove the entry?', '',"
        "          [ui.YesButton, ui.NoButton], 0, function(button) { window.pressed = button; });"
        "    });"
        "  });"
        "})"_s);
    // Until the callback has run the variable is undefined and converts to 0. Choosing index 1
    // therefore tells a real answer from none.
    QTRY_COMPARE(runInPage(&view, u"window.chosen"_s).toInt(), 1);
    QCOMPARE(itemsSeen, QStringList({ u"Copy"_s, u"Open"_s }));
    QTRY_COMPARE(runInPage(&view, u"window.pressed"_s).toInt(), int(QMessageBox::Yes));
}

void TestJSNativeUiPage::viewDeletedWhileAskingTheUser_data()
{
    QTest::addColumn<QString>("call");
    QTest::newRow("menu") << u"ui.showMenu(10, 10, ['Copy', 'Open'], done)"_s;
    QTest::newRow("prompt")
        << u"ui.showPrompt(ui.InfoMessage, 'Note', 'Noted.', '', [], 0, done)"_s;
}

void TestJSNativeUiPage::viewDeletedWhileAskingTheUser()
{
    QFETCH(QString, call);
    JSNativeUi *ui = nullptr;
    std::unique_ptr<WebView> view = makeViewWithPage(ui);
    QVERIFY(view);
    // The view owns the module, so the raw pointer dangles after the deletion; the guarded one can
    // still be asked.
    const QPointer<JSNativeUi> module(ui);
    runInPage(view.get(),
        u"whenQuilleryReady(function(desktop) {"
        "  desktop.module('ui', function(ui) {"
        "    window.asked = true;"
        "    function done(answer) { window.answered = answer; }"
        "    %1;"
        "  });"
        "})"_s.arg(call));
    // Loading, the bridge and the call are asynchronous, so the test waits until a window is
    // really up before it deletes the view.
    QTRY_VERIFY(QApplication::activePopupWidget() || QApplication::activeModalWidget());
    QWidget *up = QApplication::activePopupWidget() ? QApplication::activePopupWidget()
                                                    : QApplication::activeModalWidget();
    // The window belongs to the view, which ties its lifetime to the view's.
    QCOMPARE(up->window()->parentWidget(), view.get());
    const QPointer<QWidget> asking(up);

    view.reset();
    // The module must be gone as soon as the view is deleted, while the menu or prompt may take
    // until a later turn of the event loop.
    QVERIFY(!module);
    QTRY_VERIFY(!asking);
    // The unanswered call reaches no page and nothing freed; the event loop goes on.
    QTest::qWait(200);
    QVERIFY(!QApplication::activePopupWidget());
    QVERIFY(!QApplication::activeModalWidget());
}

QTEST_MAIN(TestJSNativeUiPage)
#include "tst_JSNativeUiPage.moc"
