#include "JourneySupport.h"

#include <common/SandboxedTestMain.h>
#include <common/WebPageScript.h>

#include <network/web/WebContentHandler.h>
#include <ui/web/WebView.h>
#include <ui/webScripts/WebViewFrame.h>

#include <QSignalSpy>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QWebEnginePage>

#include <memory>
#include <optional>

using namespace Qt::StringLiterals;
using namespace Journey;

namespace {

WebView *shownWebView(MainWindow *window)
{
    auto *frame = qobject_cast<WebViewFrame *>(window->form()->libraryViewStack->currentWidget());
    return frame && frame->webView() ? frame->webView()->findChild<WebView *>() : nullptr;
}

// Where the link with this text is on the page, in the view's coordinates; null when it is not
// there.
QPoint linkPosition(WebView *view, const QString &text)
{
    const QVariantList list = QuilleryTest::runInPage(view,
        u"(function () { var link = Array.from(document.links).find(function (l) {"
        "  return l.textContent.trim() == '%1'; });"
        "  if (!link) return null; var r = link.getBoundingClientRect();"
        "  return [Math.round(r.left + r.width / 2), Math.round(r.top + r.height / 2)]; })()"_s.arg(
            text),
        5000)
                                  .toList();
    return list.size() == 2 ? QPoint(list.at(0).toInt(), list.at(1).toInt()) : QPoint();
}

// Empty when the page has not answered within 5 s. The answer is shared with the callback: one
// that comes later, or the empty one the engine gives as the page goes, reaches no frame that
// has returned.
QString pageText(WebView *view)
{
    const auto text = std::make_shared<std::optional<QString>>();
    view->page()->toPlainText([text](const QString &shown) { *text = shown; });
    if (!QTest::qWaitFor([&text] { return text->has_value(); }, 5000))
        return {};
    return **text;
}

} // namespace

class TestWebViewJourneys : public Journey::Test
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void welcomePageOfflineAndTryAgain();

private:
    QTemporaryDir m_home;
};

void TestWebViewJourneys::initTestCase()
{
    QVERIFY(m_home.isValid());
    QVERIFY(prepareProgram());
}

// No web service answers: the welcome page of the sidebar shows its offline page with its first
// steps and "Try again"; the user clicks it, the page is asked for again and the offline page
// comes back; a click on "All Documents" there shows the document list.
void TestWebViewJourneys::welcomePageOfflineAndTryAgain()
{
    useDataDirectory(m_home.filePath(u"library-webviews"_s));
    Program program;
    QVERIFY(program.start());
    MainWindow *window = program.window();
    QVERIFY(chooseMenuEntry(window, program.form()->helpMenu, u"showWelcomeScreenAction"_s));
    QTRY_VERIFY_WITH_TIMEOUT(shownWebView(window), 10000);
    WebView *view = shownWebView(window);
    const QUrl offline = WebContentHandler::chromeUrl(u"quickstart-offline.html"_s);
    QTRY_COMPARE_WITH_TIMEOUT(view->url(), offline, 30000);
    QTRY_VERIFY_WITH_TIMEOUT(!linkPosition(view, u"Try again"_s).isNull(), 10000);
    QVERIFY(screenshot(window, u"journey-webviews-offline.png"_s));

    QSignalSpy failed(view, &WebView::pageLoadingFailed);
    QWidget *surface = view->focusProxy();
    QVERIFY(surface);
    QTest::mouseClick(surface, Qt::LeftButton, {}, linkPosition(view, u"Try again"_s));
    // The page is asked for again, fails again, and the offline page is back.
    QTRY_VERIFY_WITH_TIMEOUT(failed.size() >= 1, 30000);
    QTRY_COMPARE_WITH_TIMEOUT(view->url(), offline, 30000);
    QTRY_VERIFY_WITH_TIMEOUT(pageText(view).contains(u"Try again"_s), 10000);
    QVERIFY(screenshot(window, u"journey-webviews-offline-again.png"_s));

    // The page's own links of the program still work from there.
    QTRY_VERIFY_WITH_TIMEOUT(!linkPosition(view, u"All Documents"_s).isNull(), 10000);
    QTest::mouseClick(
        view->focusProxy(), Qt::LeftButton, {}, linkPosition(view, u"All Documents"_s));
    QTRY_VERIFY_WITH_TIMEOUT(
        window->form()->libraryViewStack->currentWidget() == window->form()->libraryViewDocuments,
        10000);
    QVERIFY(screenshot(window, u"journey-webviews-list.png"_s));
    program.quit();
}

QUILLERY_SANDBOXED_TEST_MAIN(TestWebViewJourneys)
#include "tst_WebViewJourneys.moc"
