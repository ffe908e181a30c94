#include "JourneySupport.h"

#include <common/SandboxedTestMain.h>
#include <common/webservice/LoopbackTls.h>
#include <common/webservice/OpenApiStandIn.h>
#include <common/webservice/SyncServiceStandIn.h>
#include <common/webservice/WebServiceStandIn.h>

#include <openapi/OpenApiQueryFactory.h>
#include <shared/Account.h>
#include <shared/InMemoryOAuth2Session.h>
#include <shared/SecretStore.h>
#include <shared/Singleton.h>

#include <QCheckBox>
#include <QDesktopServices>
#include <QJsonObject>
#include <QLabel>
#include <QMenu>
#include <QNetworkProxy>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QPushButton>
#include <QScreen>
#include <QTableView>
#include <QTemporaryDir>
#include <QTextDocument>
#include <QTimer>
#include <QUrlQuery>
#include <QWebEngineView>

#include <memory>

using namespace Qt::StringLiterals;
using namespace Journey;

// Stands in for the desktop's browser: no page opens during a journey.
class FirstRunBrowser final : public QObject
{
    Q_OBJECT
public:
    QList<QUrl> opened;
public Q_SLOTS:
    void open(const QUrl &url) { opened.append(url); }
};

namespace {

const QString email = u"ada@example.org"_s;
const QString password = u"correct horse battery"_s;

// A researcher who has never synchronised: the wizard goes on to the import, the popular
// papers of her discipline and her own publications.
const QByteArray profile
    = R"({"awards": [], "main": {"academic_status_id": "3", "name": "Ada Lovelace",)"
      R"( "url": "https://www.example.org/profiles/ada/", "photo": "", "last_synced": -1,)"
      R"( "profile_id": 7, "joined": 1, "discipline_id": 12, "discipline_name": "Ecology",)"
      R"( "academic_status": "Researcher"}})";

struct Paper
{
    QString uuid;
    QString title;
};

const QList<Paper> &popularPapers()
{
    static const QList<Paper> papers {
        { u"c-1"_s, u"Pollinator Decline in Temperate Grasslands"_s },
        { u"c-2"_s, u"Mycorrhizal Networks and Seedling Survival"_s },
        { u"c-3"_s, u"Predator Cues Shape Herbivore Foraging"_s },
    };
    return papers;
}

QByteArray popularPapersJson()
{
    QByteArray json = "[";
    for (const Paper &paper : popularPapers()) {
        if (json.size() > 1)
            json += ", ";
        json += R"({"uuid": ")" + paper.uuid.toUtf8() + R"(", "title": ")" + paper.title.toUtf8()
            + R"(", "authors": [{"forename": "Ines", "surname": "Moreau"}],)"
              R"( "publication_outlet": "Journal of Ecology", "quillery_url": "x", "year": 2014})";
    }
    return json + "]";
}

// The display's own picture of a shown window, saved into the build folder: what the toolkit
// paints but the display leaves black is black here. True when the picture was saved and at
// most a third of it is near black.
bool screenPicture(QWidget *shown, const QString &fileName)
{
    QTest::qWait(300);
    QScreen *screen = shown->screen();
    const QRect area = shown->frameGeometry();
    const QImage image
        = screen->grabWindow(0, area.x(), area.y(), area.width(), area.height()).toImage();
    if (image.isNull() || !image.save(QCoreApplication::applicationDirPath() + u"/"_s + fileName))
        return false;
    qsizetype dark = 0;
    qsizetype all = 0;
    for (int y = 0; y < image.height(); y += 2) {
        for (int x = 0; x < image.width(); x += 2, ++all) {
            if (qGray(image.pixel(x, y)) < 40)
                ++dark;
        }
    }
    return dark * 3 <= all;
}

// Whether OpenGL on this display draws in the processor (Mesa's rasterisers) or not at all, as
// on the virtual displays journeys run on.
bool openGlDrawsInSoftware()
{
    QOpenGLContext context;
    QOffscreenSurface surface;
    surface.create();
    if (!context.create() || !context.makeCurrent(&surface))
        return true;
    const auto *name
        = reinterpret_cast<const char *>(context.functions()->glGetString(GL_RENDERER));
    const QByteArray renderer = QByteArray(name ? name : "").toLower();
    context.doneCurrent();
    return renderer.contains("llvmpipe") || renderer.contains("softpipe")
        || renderer.contains("swrast");
}

// How the display is given a shown window's picture: from the toolkit's raster painter, or
// composed through OpenGL, as a window holding a web page may be.
QSurface::SurfaceType drawing(const QWidget *shown)
{
    const QWindow *handle = shown->window()->windowHandle();
    return handle ? handle->surfaceType() : QSurface::RasterSurface;
}

QPushButton *button(QDialog *wizard, const QString &name)
{
    return wizard->findChild<QPushButton *>(name);
}

// The page's title as the wizard shows it.
QString pageTitle(QDialog *wizard)
{
    const auto *label = wizard->findChild<QLabel *>(u"titleLabel"_s);
    return label ? label->text() : QString();
}

QString progress(QDialog *wizard)
{
    const auto *label = wizard->findChild<QLabel *>(u"progressLabel"_s);
    return label ? label->text() : QString();
}

QString plainText(const QString &html)
{
    QTextDocument document;
    document.setHtml(html);
    return document.toPlainText().simplified();
}

// Clicks into the field and types, as a user does.
void typeInto(QLineEdit *field, const QString &text)
{
    QTest::mouseClick(field, Qt::LeftButton);
    QTest::keyClicks(field, text);
}

void clickButton(QPushButton *pushButton)
{
    QTest::mouseClick(pushButton, Qt::LeftButton);
}

// The sign-in page, filled in and sent with Return in the password field.
void signIn(QDialog *wizard)
{
    auto *mail = visibleChild<QLineEdit>(wizard, u"emailEdit"_s);
    auto *secret = visibleChild<QLineEdit>(wizard, u"passwordEdit"_s);
    QVERIFY(mail && secret);
    typeInto(mail, email);
    typeInto(secret, password);
    QTest::keyClick(secret, Qt::Key_Return);
}

// The titles a document list shows, and which of them are chosen.
QStringList listedTitles(const QTableView *list, bool chosenOnly = false)
{
    QStringList titles;
    const QAbstractItemModel *model = list->model();
    for (int row = 0; row < model->rowCount(); ++row) {
        const QModelIndex index = model->index(row, 0);
        if (chosenOnly && index.data(Qt::CheckStateRole).toInt() == Qt::Unchecked)
            continue;
        const auto document = index.data(Qt::DisplayRole).value<Document::Pointer>();
        titles << (document ? document->fieldValue<QString>(Document::TitleField) : QString());
    }
    titles.sort();
    return titles;
}

bool clickListRow(QTableView *list, int row)
{
    const QModelIndex index = list->model()->index(row, 0);
    if (!index.isValid())
        return false;
    list->scrollTo(index);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(index).center());
    return true;
}

QString queryValue(const RecordedRequest &request, const QString &name)
{
    for (const auto &item : request.queryItems) {
        if (item.first == name)
            return item.second;
    }
    return QUrlQuery(QString::fromUtf8(request.body)).queryItemValue(name);
}

QJsonObject entry(const QString &title)
{
    return { { u"type"_s, u"JournalArticle"_s },
        { u"fields"_s, QJsonObject { { u"TitleField"_s, title } } } };
}

} // namespace

// A first start as a user makes it: the program in a fresh home and data directory, without
// stored credentials, started as main() starts it, through the first-run wizard to the window.
class TestFirstRunJourneys : public Journey::Test
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();
    void withoutTheServiceSkipOpensTheLibrary();
    void newUserSignsInImportsAndChoosesAPaper();

private:
    QTemporaryDir m_home;
    // Every connection that would leave this machine goes to this proxy instead.
    std::unique_ptr<WebServiceStandIn> m_proxy;
    FirstRunBrowser m_browser;
};

void TestFirstRunJourneys::initTestCase()
{
    QVERIFY(m_home.isValid());
    // A home of the test's own: no reference manager's library is found in it.
    QVERIFY(QDir().mkpath(m_home.filePath(u"home"_s)));
    qputenv("HOME", m_home.filePath(u"home"_s).toUtf8());
    // The account the wizard keeps goes into the secrets file of the data directory, as where
    // no keyring answers: a desktop keyring would prompt over the wizard on the virtual display.
    QStandardPaths::setTestModeEnabled(true);
    SecretStore::global();
    QVERIFY(prepareProgram());
    QVERIFY(LoopbackTls::trustAuthority());
    QDesktopServices::setUrlHandler(u"http"_s, &m_browser, "open");
    QDesktopServices::setUrlHandler(u"https"_s, &m_browser, "open");

    // The sign-in page tests the connection to the service's own sites: those requests, and
    // any other for a host outside this machine, reach the proxy, never the network.
    m_proxy = std::make_unique<WebServiceStandIn>();
    QVERIFY(m_proxy->isListening());
    Settings *settings = Settings::global();
    settings->setValue(Settings::QuilleryWeb_ProxyType, u"HttpProxy"_s, Settings::SessionOnly);
    settings->setValue(Settings::QuilleryWeb_ProxyServer, u"127.0.0.1"_s, Settings::SessionOnly);
    settings->setValue(Settings::QuilleryWeb_ProxyPort, m_proxy->port(), Settings::SessionOnly);
}

void TestFirstRunJourneys::cleanupTestCase()
{
    QDesktopServices::unsetUrlHandler(u"http"_s);
    QDesktopServices::unsetUrlHandler(u"https"_s);
    QNetworkProxy::setApplicationProxy(QNetworkProxy(QNetworkProxy::NoProxy));
}

// Each journey is a new user's first start: no account is stored, the wizard's session holds
// no tokens, and the program has never run.
void TestFirstRunJourneys::init()
{
    Settings *settings = Settings::global();
    for (Settings::Key key : { Settings::QuilleryWeb_PasswordHash, Settings::QuilleryWeb_UserEmail,
             Settings::QuilleryWeb_OAuth2AccessToken, Settings::QuilleryWeb_OAuth2RefreshToken,
             Settings::General_FirstRun, Settings::General_ShowQuickstart })
        settings->remove(key);
    settings->store()->remove(u"General/signInDeclined"_s);
    QVERIFY(settings->value(Settings::QuilleryWeb_PasswordHash).toString().isEmpty());
    InMemoryOAuth2Session *session = Singleton<InMemoryOAuth2Session>::instance();
    session->setAccessToken(QString());
    session->setRefreshToken(QString());
    m_proxy->removeRoutes();
    m_browser.opened.clear();
}

void TestFirstRunJourneys::cleanup()
{
    OpenApiQueryFactory::setOpenApiScheme(QString());
    OpenApiQueryFactory::setOpenApiServer(QString());
    OpenApiQueryFactory::setOpenApiPort(0);
    Settings::global()->remove(Settings::QuilleryWeb_Server);
    QVERIFY(m_browser.opened.isEmpty());
}

// Nothing answers: neither the service (its address a closed port of this machine) nor any
// site outside. Sign-in fails with its error text, the wizard offers Skip, and Skip opens the
// library on the disk without an account.
void TestFirstRunJourneys::withoutTheServiceSkipOpensTheLibrary()
{
    const quint16 closed = closedPort();
    QVERIFY(closed);
    OpenApiQueryFactory::setOpenApiScheme(u"https"_s);
    OpenApiQueryFactory::setOpenApiServer(u"127.0.0.1"_s);
    OpenApiQueryFactory::setOpenApiPort(closed);
    Settings::global()->setValue(
        Settings::QuilleryWeb_Server, u"127.0.0.1:%1"_s.arg(closed), Settings::SessionOnly);
    m_proxy->reply({}, u"*"_s, StandInReply::failing(StandInReply::Fault::Drop));
    useDataDirectory(m_home.filePath(u"library-offline"_s));

    Program program;
    program.launch();
    QVERIFY(!program.window());
    QDialog *wizard = waitForWizard();
    QVERIFY(wizard);
    QVERIFY(program.manager()->onBoardingState());
    QCOMPARE(pageTitle(wizard), u"Welcome to Quillery"_s);
    QCOMPARE(button(wizard, u"nextButton"_s)->text(), u"Sign In"_s);
    QVERIFY(screenshot(wizard, u"first-run-offline-sign-in.png"_s));

    signIn(wizard);
    if (QTest::currentTestFailed())
        return;
    auto *error = visibleChild<QLabel>(wizard, u"errorLabel"_s);
    QVERIFY(error);
    QTRY_VERIFY_WITH_TIMEOUT(!plainText(error->text()).isEmpty(), 30000);
    QVERIFY2(plainText(error->text())
                 .startsWith(u"There was a temporary problem connecting to Quillery."_s),
        qPrintable(plainText(error->text())));
    QPushButton *skip = button(wizard, u"skipButton"_s);
    QTRY_VERIFY(skip->isVisible());
    QVERIFY(skip->isEnabled());
    // The same details may be tried again.
    QVERIFY(button(wizard, u"nextButton"_s)->isEnabled());
    QVERIFY(screenshot(wizard, u"first-run-offline-failed.png"_s));

    clickButton(skip);
    QTRY_VERIFY_WITH_TIMEOUT(program.manager()->mainWindow(), 20000);
    QVERIFY(program.takeWindow());
    MainWindow *window = program.window();
    QTRY_VERIFY(!shownWizard());
    QVERIFY(window->isVisible());
    QVERIFY(window->account().email().isEmpty());
    QVERIFY(Settings::global()->value(Settings::QuilleryWeb_PasswordHash).toString().isEmpty());
    QVERIFY(Settings::global()->value(Settings::QuilleryWeb_UserEmail).toString().isEmpty());
    skipTips(window);
    // Where OpenGL draws in the processor, as here, no window is composed through it on any
    // start, not even this one's with the welcome page. Which windows were composed so depended
    // on what the start showed first, and such windows, with the menus and dialogs over them,
    // could come out black.
    const bool softwareOpenGl = openGlDrawsInSoftware();
    // The welcome page comes in a turn of its own after the window.
    QTRY_VERIFY_WITH_TIMEOUT(!window->findChildren<QWebEngineView *>().isEmpty(), programTimeout);
    QVERIFY2(!softwareOpenGl || drawing(window) == QSurface::RasterSurface, "first start");
    QVERIFY(clickSidebarEntry(window, u"All Documents"_s));
    QCOMPARE(program.table()->model()->rowCount(), 0);
    QVERIFY(screenshot(window, u"first-run-offline-window.png"_s));

    // The second and third starts: the user chose to work without an account, and the wizard
    // stays away. Menus, the sidebar's menu and Options, whose General page holds a web page,
    // paint on the display as on the first start, and are drawn as its window was.
    Ui_MainWindow *form = program.form();
    for (const int start : { 2, 3 }) {
        const QString name = u"first-run-start-%1-"_s.arg(start);
        program.quit();
        // The window takes the keyboard as it comes up, with or without a window manager.
        QVERIFY2(program.startWithoutActivating(), qPrintable(u"start %1"_s.arg(start)));
        window = program.window();
        form = program.form();
        QVERIFY(!shownWizard());
        QVERIFY(window->account().email().isEmpty());
        QVERIFY(openMenu(window, form->menuFile));
        QVERIFY(form->actionSignIn->isVisible());
        QVERIFY(!form->actionSignOut->isVisible());
        QVERIFY(screenPicture(form->menuFile, name + u"file-menu.png"_s));
        form->menuFile->close();

        QMenu *sidebarMenu = openSidebarMenu(window, u"All Documents"_s);
        QVERIFY(sidebarMenu);
        QVERIFY(screenPicture(sidebarMenu, name + u"sidebar-menu.png"_s));
        QTest::keyClick(sidebarMenu, Qt::Key_Escape);
        QTRY_VERIFY(!sidebarMenu->isVisible());

        bool dialogPainted = false;
        QSurface::SurfaceType dialogDrawing = QSurface::RasterSurface;
        QTimer watch;
        watch.setInterval(50);
        connect(&watch, &QTimer::timeout, &watch, [&] {
            QWidget *dialog = QApplication::activeModalWidget();
            if (!dialog || !dialog->isVisible())
                return;
            watch.stop();
            // Its page has had time to load: the engine starts with the dialog's web view.
            QTest::qWait(2000);
            dialogPainted = screenPicture(dialog, name + u"options.png"_s);
            dialogDrawing = drawing(dialog);
            QTest::keyClick(dialog, Qt::Key_Escape);
        });
        watch.start();
        QVERIFY(chooseMenuEntry(window, form->menuSettings, form->actionOptions));
        QTRY_VERIFY(!QApplication::activeModalWidget());
        QVERIFY2(dialogPainted, qPrintable(u"start %1"_s.arg(start)));
        if (softwareOpenGl) {
            QCOMPARE(drawing(window), QSurface::RasterSurface);
            QCOMPARE(drawing(form->menuFile), QSurface::RasterSurface);
            QCOMPARE(dialogDrawing, QSurface::RasterSurface);
        }
    }

    // Asked for from the menu, the wizard comes back; closing it leaves the window as it was.
    QVERIFY(chooseMenuEntry(window, form->menuFile, form->actionSignIn));
    wizard = waitForWizard();
    QVERIFY(wizard);
    QTest::keyClick(wizard, Qt::Key_Escape);
    QTRY_VERIFY(!shownWizard());
    QVERIFY(window->isVisible());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Against the service's stand-in: the user signs in, imports two PDFs of a folder, chooses one
// of the popular papers of her discipline, finds none of her own publications, and finishes.
// The window lists the PDFs' documents and, once synchronised, the paper added to her library
// on the service; a second start goes straight to the window.
void TestFirstRunJourneys::newUserSignsInImportsAndChoosesAPaper()
{
    const QString passwordHash = Account::hashPassword(password);
    OpenApiStandIn api(LoopbackTls::serverConfiguration());
    api.setAccount(email, passwordHash);
    api.answer("GET", u"/oapi/profiles/info/me/"_s, OpenApiStandIn::json(profile));
    api.answer("GET", u"/oapi/stats/papers/"_s, OpenApiStandIn::json(popularPapersJson()));
    api.answer("POST", u"/oapi/library/documents/"_s,
        OpenApiStandIn::json(R"({"document_id": "d-1", "version": 1})", 201));
    api.answer("GET", u"/oapi/documents/authored/*"_s,
        OpenApiStandIn::json(R"({"total_results": 0, "documents": []})"));
    OpenApiQueryFactory::setOpenApiScheme(api.scheme());
    OpenApiQueryFactory::setOpenApiServer(u"127.0.0.1"_s);
    OpenApiQueryFactory::setOpenApiPort(api.port());
    // The XML API, where the window synchronises the library.
    WebServiceStandIn xmlApi(LoopbackTls::serverConfiguration());
    QVERIFY(xmlApi.isListening());
    SyncServiceStandIn sync(&xmlApi);
    sync.addAccount(email, passwordHash);
    Settings::global()->setValue(Settings::QuilleryWeb_Server,
        u"127.0.0.1:%1"_s.arg(xmlApi.port()), Settings::SessionOnly);

    // Two PDFs in a folder of the user's.
    const QString papers = m_home.filePath(u"my-papers"_s);
    QVERIFY(QDir().mkpath(papers));
    const QStringList chosenFiles { papers + u"/meltwater.pdf"_s, papers + u"/retrieval.pdf"_s };
    for (const QString &file : chosenFiles) {
        QFile::remove(file);
        QVERIFY(QFile::copy(
            QFINDTESTDATA("data/papers/" + QFileInfo(file).fileName()), file));
    }
    useDataDirectory(m_home.filePath(u"library-new-user"_s));

    Program program;
    program.launch();
    QDialog *wizard = waitForWizard();
    QVERIFY(wizard);
    OnBoardingState *state = program.manager()->onBoardingState();
    QVERIFY(state);
    auto dialogs = std::make_unique<FileDialogs>();
    FileDialogs *fileDialogs = dialogs.get();
    state->importExportHandler()->setDialogs(std::move(dialogs));
    QPushButton *next = button(wizard, u"nextButton"_s);
    QVERIFY(!next->isEnabled());
    QVERIFY(visibleChild<QCheckBox>(wizard, u"staySignedInCheckBox"_s)->isChecked());
    QVERIFY(screenshot(wizard, u"first-run-sign-in.png"_s));

    // Signed in: the import page follows, the first of three counted steps.
    signIn(wizard);
    if (QTest::currentTestFailed())
        return;
    QTRY_COMPARE_WITH_TIMEOUT(pageTitle(wizard), u"Import your existing library"_s, 30000);
    QCOMPARE(progress(wizard), u"Step 1 of 3"_s);
    QCOMPARE(api.grants(), QStringList { u"password"_s });
    QVERIFY(screenshot(wizard, u"first-run-import.png"_s));

    // Browse: both PDFs chosen in the file dialog are listed, both chosen; a copy of the first
    // chosen with them is the same paper and no row of its own.
    const QString copy = papers + u"/meltwater (1).pdf"_s;
    QFile::remove(copy);
    QVERIFY(QFile::copy(chosenFiles.first(), copy));
    fileDialogs->files = chosenFiles;
    fileDialogs->files.insert(1, copy);
    auto *browse = visibleChild<QPushButton>(wizard, u"browseButton"_s);
    QVERIFY(browse);
    clickButton(browse);
    QCOMPARE(fileDialogs->asked, QStringList { u"open"_s });
    QTableView *list = nullptr;
    QTRY_VERIFY_WITH_TIMEOUT((list = visibleChild<QTableView>(wizard, u"documentsTableView"_s))
            && list->model()->rowCount() == 2,
        30000);
    const QStringList pdfTitles { paperTitles().at(1), paperTitles().at(2) };
    QTRY_COMPARE_WITH_TIMEOUT(listedTitles(list), pdfTitles, 20000);
    QCOMPARE(listedTitles(list, true), pdfTitles);
    // Next waits for the import's lookups, which may outlast the list's titles.
    QTRY_VERIFY_WITH_TIMEOUT(next->isEnabled(), programTimeout);
    QCOMPARE(listedTitles(list), pdfTitles);
    QVERIFY(screenshot(wizard, u"first-run-import-list.png"_s));

    // The popular papers of the discipline; the user picks the second.
    clickButton(next);
    QTRY_COMPARE(pageTitle(wizard), u"Popular papers"_s);
    QCOMPARE(progress(wizard), u"Step 2 of 3"_s);
    QTRY_VERIFY_WITH_TIMEOUT((list = visibleChild<QTableView>(wizard, u"documentsTableView"_s))
            && list->model()->rowCount() == 3,
        20000);
    QVERIFY(listedTitles(list, true).isEmpty());
    const Paper chosen = popularPapers().at(1);
    int chosenRow = -1;
    for (int row = 0; row < list->model()->rowCount(); ++row) {
        const auto document
            = list->model()->index(row, 0).data(Qt::DisplayRole).value<Document::Pointer>();
        if (document && document->fieldValue<QString>(Document::TitleField) == chosen.title)
            chosenRow = row;
    }
    QVERIFY(clickListRow(list, chosenRow));
    QCOMPARE(listedTitles(list, true), QStringList { chosen.title });
    QVERIFY(screenshot(wizard, u"first-run-popular-papers.png"_s));
    const QList<RecordedRequest> fetched = api.apiRequests();
    QVERIFY(std::any_of(fetched.cbegin(), fetched.cend(), [](const RecordedRequest &request) {
        return request.path == u"/oapi/stats/papers/"_s
            && queryValue(request, u"discipline"_s) == u"12"_s;
    }));

    // Next adds it to her library on the service, then her own publications are looked for.
    clickButton(next);
    QTRY_COMPARE_WITH_TIMEOUT(pageTitle(wizard), u"Claim your publications"_s, 20000);
    QCOMPARE(progress(wizard), u"Step 3 of 3"_s);
    QList<RecordedRequest> added;
    for (const RecordedRequest &request : api.apiRequests()) {
        if (request.method == "POST" && request.path == u"/oapi/library/documents/"_s)
            added.append(request);
    }
    QCOMPARE(added.size(), 1);
    QCOMPARE(queryValue(added.first(), u"canonical_id"_s), chosen.uuid);
    // The service now holds it in her library, as the next synchronisation will find.
    QVERIFY(sync.addDocument(email, entry(chosen.title)));
    auto *message = visibleChild<QLabel>(wizard, u"messageLabel"_s);
    QTRY_VERIFY_WITH_TIMEOUT((message = visibleChild<QLabel>(wizard, u"messageLabel"_s)), 20000);
    QVERIFY(message->text().startsWith(u"No publications matching that name were found."_s));
    QCOMPARE(next->text(), u"Finish"_s);
    QVERIFY(screenshot(wizard, u"first-run-claim-publications.png"_s));

    // Finish: the window shows the imported documents, and the added paper once synchronised.
    clickButton(next);
    QTRY_VERIFY_WITH_TIMEOUT(program.manager()->mainWindow(), 20000);
    QVERIFY(program.takeWindow());
    MainWindow *window = program.window();
    QTRY_VERIFY(!shownWizard());
    QCOMPARE(window->account().email(), email);
    skipTips(window);
    QVERIFY(clickSidebarEntry(window, u"All Documents"_s));
    QStringList expected = pdfTitles;
    expected << chosen.title;
    expected.sort();
    QTRY_COMPARE_WITH_TIMEOUT(shownTitles(program.table()), expected, 60000);
    waitForJobs(window);
    QVERIFY(screenshot(window, u"first-run-window.png"_s));

    // A second start: the account was kept, no wizard shows, and the documents are there.
    QVERIFY(program.restart());
    QVERIFY(!shownWizard());
    QCOMPARE(program.window()->account().email(), email);
    QVERIFY(clickSidebarEntry(program.window(), u"All Documents"_s));
    QTRY_COMPARE_WITH_TIMEOUT(shownTitles(program.table()), expected, 20000);
    QVERIFY(screenshot(program.window(), u"first-run-second-start.png"_s));
    program.quit();
}

QUILLERY_SANDBOXED_TEST_MAIN(TestFirstRunJourneys)
#include "tst_FirstRunJourneys.moc"
