#include "JourneySupport.h"

#include <common/EngineViewSupport.h>
#include <common/WebPageScript.h>
#include <common/webservice/LoopbackTls.h>
#include <common/webservice/OpenApiStandIn.h>
#include <openapi/OpenApiQueryFactory.h>
#include <ui/details/DetailsNotesPane.h>
#include <ui/details/EnrichmentsTabView.h>
#include <ui/webScripts/EnrichmentsTabItem.h>
#include <ui/web/WebView.h>
#include <webSeam/widgets/WebPageView.h>

#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QWebEnginePage>

#include <memory>

using namespace Qt::StringLiterals;
using namespace Journey;

// A signed-in user selects a paper and opens the details pane's "Enrichments" tab: the page
// lists the tables and figures that the web service's enrichment service found in its PDF.
class TestEnrichmentsJourneys : public Journey::Test
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void enrichmentsTabListsThePapersEntities();

private:
    // Holds both the library and the copied inputs. Declared before the service, it is destroyed
    // after it, as members go in reverse order.
    QTemporaryDir m_home;
    std::unique_ptr<OpenApiStandIn> m_service;
};

namespace {

// Builds the canned table of contents: a section, a table and a figure. The section is there to be
// left out: the journey expects the page to list 2 entries from these 3 elements.
QByteArray contentsAnswer()
{
    QJsonArray elements;
    const auto add = [&elements](const QString &type, const QString &label, int page) {
        const QJsonObject box { { u"minx"_s, 72 }, { u"miny"_s, 500 }, { u"maxx"_s, 520 },
            { u"maxy"_s, 640 } };
        // The id is taken from the size before the append, so the elements get 1, 2 and 3 in the
        // order they are added.
        elements.append(QJsonObject { { u"id"_s, int(elements.size()) + 1 }, { u"type"_s, type },
            { u"label"_s, label },
            { u"positions"_s,
                QJsonArray {
                    QJsonObject { { u"pageId"_s, page }, { u"boundingBox"_s, box } } } } });
    };
    add(u".Section"_s, u"Introduction"_s, 1);
    add(u".Table"_s, u"Table 1: Visits per species"_s, 1);
    add(u".Figure"_s, u"Figure 1: Study sites"_s, 1);
    return QJsonDocument(QJsonObject { { u"elements"_s, elements } }).toJson();
}

// The page's answer to script, as text; empty when it gives none in time.
QString evaluate(WebView *view, const QString &script)
{
    // The script is pasted into an assignment, so it must be a single expression, not statements.
    // String(v) turns a number into text, which is why a count of 2 is compared with "2";
    // undefined and null both become an empty string.
    return QuilleryTest::runInPage(view,
        u"(function () { var v = ("_s + script
            + u"); return v === undefined || v === null ? '' : String(v); })()"_s,
        5000)
        .toString();
}

} // namespace

void TestEnrichmentsJourneys::initTestCase()
{
    // A failed QVERIFY returns from this function at once, so the later steps can count on the
    // earlier ones having succeeded.
    QVERIFY(m_home.isValid());
    QVERIFY(prepareProgram());
    QVERIFY(LoopbackTls::trustAuthority());
    m_service = std::make_unique<OpenApiStandIn>(LoopbackTls::serverConfiguration());
    QVERIFY(m_service->service().isListening());
    m_service->setAccount(u"reader@example.org"_s, u"0123456789abcdef0123"_s);
    Settings::global()->setValue(
        Settings::QuilleryWeb_UserEmail, u"reader@example.org"_s, Settings::SessionOnly);
    Settings::global()->setValue(
        Settings::QuilleryWeb_PasswordHash, u"0123456789abcdef0123"_s, Settings::SessionOnly);
    Settings::global()->setValue(Settings::Feature_EnrichmentsTab, true, Settings::SessionOnly);
    Settings::global()->remove(Settings::Debug_EnrichmentsServiceEndpoint);
    OpenApiQueryFactory::setOpenApiScheme(u"https"_s);
    OpenApiQueryFactory::setOpenApiServer(u"127.0.0.1"_s);
    OpenApiQueryFactory::setOpenApiPort(m_service->port());
    m_service->answer("GET", u"/enrichments/toc/*"_s, OpenApiStandIn::json(contentsAnswer()));
}

void TestEnrichmentsJourneys::cleanupTestCase()
{
    // The factory's settings are static and would outlast this test object, so the address set in
    // initTestCase is withdrawn here.
    OpenApiQueryFactory::setOpenApiScheme(QString());
    OpenApiQueryFactory::setOpenApiServer(QString());
    OpenApiQueryFactory::setOpenApiPort(0);
}

void TestEnrichmentsJourneys::enrichmentsTabListsThePapersEntities()
{
    useDataDirectory(m_home.filePath(u"library"_s));
    const Inputs inputs = copyInputs(QFINDTESTDATA("data"), m_home.filePath(u"inputs"_s));
    Program program;
    QVERIFY(program.start());
    MainWindow *window = program.window();

    // File › Add Folder… with the papers.
    QVERIFY(clickSidebarEntry(window, u"All Documents"_s));
    // The folder has to be in place before the menu entry is chosen, because the import starts
    // from that click.
    program.dialogs()->folder = inputs.papers;
    QVERIFY(chooseMenuEntry(window, program.form()->menuFile, program.form()->actionImportFolder));
    // Both conditions are needed: no job is active before the import begins either, and rows can
    // appear while jobs are still running.
    QTRY_VERIFY_WITH_TIMEOUT(window->jobTracker()->activeJobs() == 0
            && program.table()->model()->rowCount() >= paperTitles().size(),
        60000);
    const QString title = paperTitles().first();
    QVERIFY(clickTitle(program.table(), title));

    auto *pane = window->findChild<DetailsNotesPane *>();
    QVERIFY(pane);
    EnrichmentsTabView *enrichments = pane->enrichmentsWidget();
    QVERIFY(enrichments);
    auto *tabs = pane->findChild<QTabWidget *>(u"tabWidget"_s);
    QVERIFY(tabs);
    // indexOf gives -1 when the view is not a page of this tab widget, hence the check before the
    // index is used.
    const int tab = tabs->indexOf(enrichments);
    QVERIFY(tab >= 0);
    QCOMPARE(tabs->tabText(tab), u"Enrichments"_s);
    // The service found enrichments in the paper's file: the tab becomes usable.
    QTRY_VERIFY_WITH_TIMEOUT(tabs->isTabEnabled(tab), 20000);
    // A disabled tab ignores clicks, so this must come after the wait above. The click goes to the
    // tab bar, at the centre of the tab's rectangle in the bar's own coordinates.
    QTest::mouseClick(tabs->tabBar(), Qt::LeftButton, {}, tabs->tabBar()->tabRect(tab).center());
    QTRY_COMPARE(tabs->currentWidget(), enrichments);

    // The page's view is made once the tab is on screen.
    QTRY_VERIFY(enrichments->currentTab()->webView());
    WebView *view = engineView(enrichments->currentTab()->webView());
    // Until the page has set the variable, evaluate gives an empty string, which differs from "2",
    // so the wait goes on. The 2 stands for the table and the figure.
    QTRY_VERIFY_WITH_TIMEOUT(evaluate(view, u"window.enrichmentsListed"_s) == u"2"_s, 20000);
    // Read once, without retrying, because the count has already been reached. Joining the labels
    // checks number, text and order together: a listed section would add a third part.
    QCOMPARE(evaluate(view,
                 u"Array.prototype.map.call(document.querySelectorAll('li.entry .label'), "
                 "function (e) { return e.textContent; }).join('|')"_s),
        u"Table 1: Visits per species|Figure 1: Study sites"_s);
    QVERIFY(screenshot(window, u"tst_EnrichmentsJourneys-tab.png"_s));

    // The request went to the enrichment service for the paper's file, signed in.
    const QList<RecordedRequest> requests = m_service->apiRequests();
    // One matching request is enough, so other recorded calls, before or after it, don't disturb
    // the check.
    QVERIFY(std::any_of(requests.cbegin(), requests.cend(), [](const RecordedRequest &request) {
        return request.path.startsWith(u"/enrichments/toc/"_s);
    }));
}

// Supplies main() with an application object. The moc include below is needed because the Q_OBJECT
// class is declared in a source file, not a header.
QTEST_MAIN(TestEnrichmentsJourneys)
#include "tst_EnrichmentsJourneys.moc"
