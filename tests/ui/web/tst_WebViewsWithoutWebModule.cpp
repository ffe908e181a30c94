/*
 * Opens a dialog, a browser page and an enrichments tab while no web module is loaded, and checks
 * that each shows a fixed message instead of a page. A shared helper finds that message by its
 * object name in whatever widget it is given. After every test and data row, cleanup() verifies
 * that nothing has loaded a module in the meantime.
 */
#include <localData/EntityAnnotationCache.h>
#include <network/LocalContentUrl.h>
#include <pdfViewer/AnnotationSelectionModel.h>
#include <pdfViewer/EntityAnnotationProvider.h>
#include <shared/Account.h>
#include <shared/GenericLinkHandler.h>
#include <ui/webScripts/EnrichmentsTabItem.h>
#include <ui/webScripts/JSEnrichmentsTabView.h>
#include <webSeam/WebModule.h>
#include <webSeam/widgets/BrowserPageView.h>
#include <webSeam/widgets/DialogPageView.h>
#include <webSeam/widgets/SendEmailPageView.h>
#include <webSeam/widgets/WebDialog.h>

#include <common/SandboxedTestMain.h>

#include <QElapsedTimer>
#include <QLabel>
#include <QLayout>
#include <QTest>
#include <QUrl>
#include <QVBoxLayout>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// The window must already be shown: isVisible() is false for a label while one of its ancestors is
// hidden. The label is searched at any depth, so a dialog or a tab's outer widget can be passed as
// well as the view itself.
bool saysPageCannotBeShown(const QWidget *view)
{
    const auto *message = view->findChild<QLabel *>(u"unavailablePageMessage"_s);
    return message && message->isVisible() && message->text() == u"This page cannot be shown."_s;
}

} // namespace

// Web views in a program whose web module is missing: each still comes where it belongs and
// says that its page cannot be shown; a dialog still opens and closes, without waiting for its
// page. Built without the module linked in.
class TestWebViewsWithoutWebModule : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void cleanup() { QVERIFY(!WebModule::loadedInstance()); }
    void dialogSaysItsPageCannotBeShown_data();
    void dialogSaysItsPageCannotBeShown();
    void browserPageSaysItCannotBeShown();
    void enrichmentsPageSaysItCannotBeShown();
};

void TestWebViewsWithoutWebModule::dialogSaysItsPageCannotBeShown_data()
{
    QTest::addColumn<bool>("emailPage");
    QTest::newRow("a local page's dialog") << false;
    QTest::newRow("the e-mail page's dialog") << true;
}

void TestWebViewsWithoutWebModule::dialogSaysItsPageCannotBeShown()
{
    QFETCH(bool, emailPage);
    WebDialog *dialog = emailPage
        ? new WebDialog(SendEmailPageView::create(Account(), nullptr))
        : new WebDialog;
    // Deletes the dialog on every way out, including the early return of a failed check.
    const std::unique_ptr<WebDialog> owner(dialog);
    QVERIFY(!dialog->webView()->showsPages());
    dialog->addButtons(QDialogButtonBox::Cancel);
    dialog->resize(400, 300);
    dialog->show();
    QVERIFY(QTest::qWaitForWindowExposed(dialog));

    // Times the call, because one that waited for a page which never comes would use up the whole
    // timeout before returning.
    QElapsedTimer timer;
    timer.start();
    dialog->loadAndResizeToContents(LocalContentUrl::of(u"page.html"_s));
    QVERIFY(timer.elapsed() < WebDialog::LoadAndResizeTimeoutMs);
    // With no contents to measure, the dialog must keep both its ordinary layout constraint and
    // the 400 by 300 it was given.
    QCOMPARE(dialog->layout()->sizeConstraint(), QLayout::SetDefaultConstraint);
    QCOMPARE(dialog->size(), QSize(400, 300));
    QVERIFY(saysPageCannotBeShown(dialog));

    dialog->reject();
    QVERIFY(!dialog->isVisible());
}

void TestWebViewsWithoutWebModule::browserPageSaysItCannotBeShown()
{
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    GenericLinkHandler links(nullptr);
    BrowserPageView *page = BrowserPageView::create(&links, &window);
    layout->addWidget(page);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    page->clearHistory();
    page->load(QUrl(u"https://example.org/"_s));
    QVERIFY(saysPageCannotBeShown(page));
}

// The page's script modules have no page to go to: the item shows, loads and goes without them.
void TestWebViewsWithoutWebModule::enrichmentsPageSaysItCannotBeShown()
{
    auto *provider = new EntityAnnotationProvider;
    provider->setCache(QSharedPointer<EntityAnnotationCache>::create());
    auto *module = new JSEnrichmentsTabView(
        provider->annotations(), QSharedPointer<AnnotationSelectionModel>::create());
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    auto item = std::make_unique<EnrichmentsTabItem>(
        provider, module, u"notes/enrichments.html"_s, &window);
    layout->addWidget(item->view());
    window.show();
    item->view()->show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // The item has to report its page as loaded even though there is none, or whoever waits for
    // that would wait without end.
    QTRY_VERIFY(item->isPageLoaded());
    QVERIFY(item->webView());
    QVERIFY(!item->webView()->showsPages());
    QVERIFY(saysPageCannotBeShown(item->view()));
    // Destroyed here, while the window still lives, so that taking the item down without a page is
    // part of the test.
    item.reset();
}

QUILLERY_SANDBOXED_TEST_MAIN(TestWebViewsWithoutWebModule)
#include "tst_WebViewsWithoutWebModule.moc"
