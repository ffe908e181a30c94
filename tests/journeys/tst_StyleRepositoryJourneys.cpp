#include "JourneySupport.h"

#include <citationFormat/CslStyles.h>
#include <common/webservice/LoopbackTls.h>
#include <common/webservice/OpenApiStandIn.h>
#include <openapi/OpenApiQueryFactory.h>
#include <shared/Notification.h>
#include <shared/widgets/Throbber.h>
#include <shared/widgets/ThrobberWidget.h>
#include <ui/dialogs/CitationStyleDialog.h>
#include <ui/dialogs/NotificationBar.h>

#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>

#include <memory>

using namespace Qt::StringLiterals;
using namespace Journey;

// View › Citation Style › More Styles..., then "Get More Styles": the signed-in user types a search
// of the web service's style repository over https and installs the style found from its row,
// which becomes the selected style; a search the repository fails is reported above the hits.
class TestStyleRepositoryJourneys : public Journey::Test
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void findAndInstallAStyle();

private:
    QTemporaryDir m_home;
    // Created in initTestCase rather than with the object, because its TLS configuration is asked
    // for only after the loopback authority is trusted.
    std::unique_ptr<OpenApiStandIn> m_service;
};

namespace {

// Must be the same in the hit, the file and the download path: the journey looks for exactly this
// id as the selected style once the install is done.
const QString styleId = u"https://styles.example/styles/journal-of-stand-ins"_s;

QByteArray styleFile()
{
    return u"<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
           "<style xmlns=\"http://purl.org/net/xbiblio/csl\" version=\"1.0\" class=\"in-text\">"
           "<info><title>Journal of Stand-ins</title><id>%1</id>"
           "<updated>2024-01-01T00:00:00+00:00</updated></info>"
           "<citation><layout><text variable=\"title\"/></layout></citation>"
           "<bibliography><layout><text variable=\"title\"/></layout></bibliography></style>\n"_s
               .arg(styleId)
               .toUtf8();
}

} // namespace

void TestStyleRepositoryJourneys::initTestCase()
{
    QVERIFY(m_home.isValid());
    QVERIFY(prepareProgram());
    QVERIFY(LoopbackTls::trustAuthority());
    m_service = std::make_unique<OpenApiStandIn>(LoopbackTls::serverConfiguration());
    QVERIFY(m_service->service().isListening());
    // The address and hash here have to equal the two settings written below, since those are what
    // the program signs in with.
    m_service->setAccount(u"reader@example.org"_s, u"0123456789abcdef0123"_s);
    // Signed in for this run, as --account and --password do.
    Settings::global()->setValue(
        Settings::QuilleryWeb_UserEmail, u"reader@example.org"_s, Settings::SessionOnly);
    Settings::global()->setValue(
        Settings::QuilleryWeb_PasswordHash, u"0123456789abcdef0123"_s, Settings::SessionOnly);
    OpenApiQueryFactory::setOpenApiScheme(u"https"_s);
    OpenApiQueryFactory::setOpenApiServer(u"127.0.0.1"_s);
    OpenApiQueryFactory::setOpenApiPort(m_service->port());

    // One hit only, which is why the journey waits for a row count of 1; its title is what the
    // first row must show.
    const QByteArray found = uR"({"offset": 0, "total": 1, "query": "stand-ins", "csls": [
        {"id": "%1", "title": "Journal of Stand-ins", "authors": "A. Tester",
         "description": "Author-date, as the stand-ins like it", "updated": "2024-01-01T00:00:00Z"}]})"_s
                                 .arg(styleId)
                                 .toUtf8();
    m_service->answer("GET", u"/styles/search/"_s, OpenApiStandIn::json(found));
    m_service->answer("GET", u"/styles/"_s + QString::fromLatin1(QUrl::toPercentEncoding(styleId)),
        StandInReply::ok(styleFile(), "application/vnd.citationstyles.style+xml"));
}

void TestStyleRepositoryJourneys::cleanupTestCase()
{
    // These values are static in the factory and outlast the Program object, so they are taken
    // back once the last test function has run.
    OpenApiQueryFactory::setOpenApiScheme(QString());
    OpenApiQueryFactory::setOpenApiServer(QString());
    OpenApiQueryFactory::setOpenApiPort(0);
}

void TestStyleRepositoryJourneys::findAndInstallAStyle()
{
    // Comes before the Program is constructed, so that it starts on a library inside the temporary
    // directory.
    useDataDirectory(m_home.filePath(u"library"_s));
    Program program;
    QVERIFY(program.start());
    MainWindow *window = program.window();

    QAction *more = nullptr;
    const QList<QAction *> entries = program.form()->menuCitationStyle->actions();
    for (QAction *entry : entries) {
        // Matched by object name, which does not depend on the entry's wording; without a match
        // the pointer stays null and the next check ends the test.
        if (entry->objectName() == u"moreCitationStylesAction"_s)
            more = entry;
    }
    QVERIFY(more);
    QVERIFY(chooseSubmenuEntry(
        window, program.form()->menuView, program.form()->menuCitationStyle, more));
    CitationStyleDialog *dialog = nullptr;
    // The lookup is repeated inside the condition, because the dialog may not exist yet on the
    // first try; the pointer is set as soon as it does.
    QTRY_VERIFY((dialog = window->findChild<CitationStyleDialog *>()) && dialog->isVisible());

    auto *tabs = dialog->findChild<QTabWidget *>(u"tabWidget"_s);
    auto *page = dialog->findChild<QWidget *>(u"citationStylesGetMoreStyles"_s);
    QVERIFY(tabs && page);
    // Taken from the page widget instead of a fixed number, so reordering the tabs does not break
    // the click.
    const int pageIndex = tabs->indexOf(page);
    QCOMPARE(tabs->tabText(pageIndex), u"Get More Styles"_s);
    QTest::mouseClick(
        tabs->tabBar(), Qt::LeftButton, {}, tabs->tabBar()->tabRect(pageIndex).center());
    QTRY_COMPARE(tabs->currentWidget(), page);

    auto *field = dialog->findChild<QWidget *>(u"remoteStyleSearchField"_s);
    auto *list = dialog->findChild<QListView *>(u"more_styleNameList"_s);
    QVERIFY(field && list);
    // The named field is a container; keystrokes have to go to the line edit inside it.
    auto *fieldText = field->findChild<QLineEdit *>();
    QVERIFY(fieldText);
    // The search goes out once the typing pauses; no button to press.
    QTest::mouseClick(fieldText, Qt::LeftButton);
    QTest::keyClicks(fieldText, u"stand-ins"_s);
    // The long limit covers the typing pause, the sign-in and the search itself, which all happen
    // before the row appears.
    QTRY_COMPARE_WITH_TIMEOUT(list->model()->rowCount(), 1, 20000);
    QTRY_COMPARE(list->model()->index(0, 0).data().toString(), u"Journal of Stand-ins"_s);
    // The first search had no token: it signed in with the account's password hash first.
    QCOMPARE(m_service->grants().value(0), u"password"_s);

    // A click makes the hit current and opens its row, whose button installs it.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
        list->visualRect(list->model()->index(0, 0)).center());
    QWidget *row = nullptr;
    // indexWidget() gives null until the view has set a widget for that row, so both its presence
    // and its visibility are waited for.
    QTRY_VERIFY((row = list->indexWidget(list->model()->index(0, 0))) && row->isVisible());
    auto *install = row->findChild<QPushButton *>(u"useThisStyle"_s);
    QVERIFY(install);
    QTRY_COMPARE(install->text(), u"Install"_s);
    QTest::qWait(200);
    QVERIFY(dialog->grab().save(
        QCoreApplication::applicationDirPath() + u"/style-repository-found.png"_s));
    QTest::mouseClick(install, Qt::LeftButton);
    // Nothing selects the style by hand: the install click alone must lead to the download and the
    // selection, which finish some time after the click returns.
    QTRY_COMPARE_WITH_TIMEOUT(CslStyles::instance()->selectedStyleId(), styleId, 20000);
    QVERIFY(CslStyles::instance()->styleInformation(styleId).status != CslStyles::NormalStatus);
    // The hit shows as installed now.
    QTRY_COMPARE(list->model()
                     ->index(0, 0)
                     .data(CslStyles::StyleInformationRole)
                     .value<CslStyles::StyleInformation>()
                     .status,
        int(CslStyles::InstalledStatus));
    QTest::qWait(300);
    QVERIFY(dialog->grab().save(
        QCoreApplication::applicationDirPath() + u"/style-repository-installed.png"_s));

    // Every request carried the token handed out at the sign-in, never an empty one.
    for (const RecordedRequest &request : m_service->apiRequests()) {
        // Query items are name and value pairs; the first one named access_token is taken, and a
        // request without any fails the check below.
        const auto token = std::find_if(request.queryItems.cbegin(), request.queryItems.cend(),
            [](const auto &item) { return item.first == u"access_token"_s; });
        QVERIFY(token != request.queryItems.cend());
        // An empty token is let through only under the search path. A download with an empty token
        // goes on to the comparison and fails there.
        if (request.path.startsWith(u"/styles/search/"_s) && token->second.isEmpty())
            continue; // the search before the sign-in
        // The same token is expected throughout, so a second sign-in that handed out a different
        // one would show up here.
        QCOMPARE(token->second, u"access-1"_s);
    }

    // The repository fails the next search: the message shows above the hits, and nothing is
    // left waiting for an answer.
    m_service->answer("GET", u"/styles/search/"_s, OpenApiStandIn::error(500, "server_error"));
    // The failing answer is already registered at this point; typing first could let the search go
    // out and still get the earlier hit. Changing the text is what sets off the new search.
    QTest::mouseClick(fieldText, Qt::LeftButton);
    QTest::keyClicks(fieldText, u" journal"_s);
    auto *bar = dialog->findChild<NotificationBar *>(u"moreStyles_notificationBar"_s);
    QVERIFY(bar);
    QTRY_VERIFY_WITH_TIMEOUT(bar->currentNotification(), 20000);
    QCOMPARE(bar->currentNotification()->text(), u"Server error when searching styles."_s);
    // Waited for, since the count may drop only after the notice appears; the throbber is then
    // checked once, without retrying.
    QTRY_COMPARE(dialog->pendingSearches(), 0);
    auto *busy = dialog->findChild<ThrobberWidget *>(u"more_throbberWidget"_s);
    QVERIFY(busy && !busy->throbber()->isActive());
    QTest::qWait(300);
    QVERIFY(dialog->grab().save(
        QCoreApplication::applicationDirPath() + u"/style-repository-search-failed.png"_s));
    dialog->close();
}

QTEST_MAIN(TestStyleRepositoryJourneys)
#include "tst_StyleRepositoryJourneys.moc"
