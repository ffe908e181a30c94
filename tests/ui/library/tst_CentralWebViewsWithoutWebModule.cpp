#include <ui/library/FilterViewsController.h>

#include <data/records/Filter.h>
#include <ui/webScripts/WebViewFrame.h>
#include <webSeam/WebModule.h>
#include <webSeam/widgets/QuickstartPageView.h>
#include <webSeam/widgets/WebPageView.h>

#include "ViewsFilterFixture.h"
#include <common/SandboxedTestMain.h>

#include <QLabel>
#include <QStackedWidget>
#include <QTabBar>
#include <QTest>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// What the frame shows says its page cannot be shown.
bool saysPageCannotBeShown(QWidget *page)
{
    auto *frame = qobject_cast<WebViewFrame *>(page);
    if (!frame || !frame->webView())
        return false;
    const auto *message = frame->webView()->findChild<QLabel *>(u"unavailablePageMessage"_s);
    return message && message->isVisible() && message->text() == u"This page cannot be shown."_s;
}

} // namespace

// The library tab's web views in a program whose web module is missing: each tab still gets
// its view, one that says its page cannot be shown. Built without the module linked in.
class TestCentralWebViewsWithoutWebModule : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void tabsSayTheirPageCannotBeShown_data();
    void tabsSayTheirPageCannotBeShown();
};

void TestCentralWebViewsWithoutWebModule::tabsSayTheirPageCannotBeShown_data()
{
    QTest::addColumn<int>("type");
    QTest::newRow("web page") << int(Filter::View::WebPageContent);
    QTest::newRow("quick start") << int(Filter::View::QuickstartContent);
}

void TestCentralWebViewsWithoutWebModule::tabsSayTheirPageCannotBeShown()
{
    QFETCH(int, type);

    QWidget window;
    auto *bar = new QTabBar(&window);
    auto *stack = new QStackedWidget(&window);
    auto *documentsPage = new QWidget(stack);
    stack->addWidget(documentsPage);
    auto *layout = new QVBoxLayout(&window);
    layout->addWidget(bar);
    layout->addWidget(stack);
    FilterViewsController controller(bar, stack, documentsPage, nullptr,
        Account(
            u"ann@example.org"_s, u"0123456789abcdef0123456789abcdef01234567"_s, u"127.0.0.1:1"_s),
        nullptr);
    window.resize(640, 480);
    window.show();

    ViewsFilter filter;
    filter.setViews({ view(u"Page"_s, type, QUrl(u"http://127.0.0.1:1/page"_s)),
        view(u"Documents"_s, Filter::View::DocumentsContent) });
    controller.setFilter(&filter);
    // The quick start's view comes a turn later, as it does once the engine has started.
    QTRY_VERIFY(saysPageCannotBeShown(stack->currentWidget()));
    QVERIFY(!WebModule::loadedInstance());

    // Loaded again after a change of the views, and shown again, it stays as it is.
    filter.setViews({ view(u"Page again"_s, type, QUrl(u"http://127.0.0.1:1/other"_s)),
        view(u"Documents"_s, Filter::View::DocumentsContent) });
    bar->setCurrentIndex(1);
    QCOMPARE(stack->currentWidget(), documentsPage);
    bar->setCurrentIndex(0);
    QTRY_VERIFY(saysPageCannotBeShown(stack->currentWidget()));
}

QUILLERY_SANDBOXED_TEST_MAIN(TestCentralWebViewsWithoutWebModule)
#include "tst_CentralWebViewsWithoutWebModule.moc"
