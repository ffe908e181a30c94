#include <ui/web/JSGeneral.h>
#include <ui/web/JSNativeUi.h>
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

using namespace Qt::StringLiterals;
using QuilleryTest::runInPage;

namespace {

// Answers the next menu or prompt once it is up.
void answerWhenUp(const std::function<bool()> &answer, int triesLeft = 500)
{
    QTimer::singleShot(20, [answer, triesLeft] {
        if (!answer() && triesLeft > 0)
            answerWhenUp(answer, triesLeft - 1);
    });
}

} // namespace

// A page calls the module through the bridge, and the answers reach its callbacks while the
// menu or prompt kept its call waiting.
class TestJSNativeUiPage : public QObject
{
    Q_OBJECT

public:
    static void initMain() { WebContentHandler::registerUrlScheme(); }

private Q_SLOTS:
    void pageGetsTheUsersAnswers();
};

void TestJSNativeUiPage::pageGetsTheUsersAnswers()
{
    QTemporaryDir content;
    QFile page(content.filePath(u"menu.html"_s));
    QVERIFY(page.open(QIODevice::WriteOnly));
    page.write("<html><body>menus</body></html>");
    page.close();
    NetworkAccess network;
    WebContentHandler handler(&network, content.path());

    WebView view(new JSGeneral, nullptr);
    JSNativeUi ui(&view, nullptr);
    view.quilleryScriptObject()->addModule(u"ui"_s, &ui);
    view.resize(400, 300);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    QSignalSpy ready(&view, &WebView::contentReady);
    view.load(WebContentHandler::chromeUrl(u"menu.html"_s));
    QVERIFY(ready.wait(15000));

    QStringList itemsSeen;
    answerWhenUp([&itemsSeen] {
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        if (!menu || !menu->isVisible())
            return false;
        for (QAction *action : menu->actions())
            itemsSeen.append(action->text());
        menu->setActiveAction(menu->actions().at(1));
        QTest::keyClick(menu, Qt::Key_Return);
        return true;
    });
    // Set up before: each waits inside the page's call.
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
    QTRY_COMPARE(runInPage(&view, u"window.chosen"_s).toInt(), 1);
    QCOMPARE(itemsSeen, QStringList({ u"Copy"_s, u"Open"_s }));
    QTRY_COMPARE(runInPage(&view, u"window.pressed"_s).toInt(), int(QMessageBox::Yes));
}

QTEST_MAIN(TestJSNativeUiPage)
#include "tst_JSNativeUiPage.moc"
