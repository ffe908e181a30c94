/*
 * Opens the plugin-installed dialog once per data row and follows its page from the request to the
 * rendered result. Each row names a platform and a version, the page the dialog asks for, the page
 * that is really shown, and the heading of that page. initTestCase builds a network object and a
 * content handler over the program's web content folder, and both stay in place for all rows. The
 * requested page is compared at once, while the URL and heading are polled because loading is
 * asynchronous.
 */
#include <ui/dialogs/WordProcessorPluginInstalledDialog.h>

#include <network/NetworkAccess.h>
#include <network/web/WebContentHandler.h>
#include <shared/Locations.h>
#include <ui/web/WebView.h>
#include <webSeam/widgets/DialogPageView.h>

#include <common/EngineViewSupport.h>
#include <common/WebPageScript.h>

#include <QDir>
#include <QTest>

using namespace Qt::StringLiterals;
using QuilleryTest::runInPage;

class TestWordProcessorPluginInstalledDialog : public QObject
{
    Q_OBJECT
public:
    // QTEST_MAIN calls this static function before it constructs the application object. Scheme
    // registration belongs here because initTestCase already runs too late for anything that must
    // precede the application.
    static void initMain() { WebContentHandler::registerUrlScheme(); }

private Q_SLOTS:
    void initTestCase();
    void pageFollowsPlatformAndVersion_data();
    void pageFollowsPlatformAndVersion();

private:
    std::unique_ptr<NetworkAccess> m_network;
    // Built with a raw pointer to m_network, so it is declared after it: members are destroyed in
    // reverse order, and the handler goes first.
    std::unique_ptr<WebContentHandler> m_handler;
};

void TestWordProcessorPluginInstalledDialog::initTestCase()
{
    const QString content = Locations::findDirectory(u"webContent"_s);
    QVERIFY(QFile::exists(content + u"/plugininstall-fallback.html"_s));
    m_network = std::make_unique<NetworkAccess>();
    m_handler = std::make_unique<WebContentHandler>(m_network.get(), content);
}

void TestWordProcessorPluginInstalledDialog::pageFollowsPlatformAndVersion_data()
{
    QTest::addColumn<int>("platform");
    QTest::addColumn<QString>("version");
    QTest::addColumn<QString>("page"); // asked for
    QTest::addColumn<QString>("shown"); // once loaded
    QTest::addColumn<QString>("heading");
    QTest::newRow("LibreOffice on Linux")
        << int(Platform::Linux) << u"LibreOffice"_s << u"plugininstall-Linux-LibreOffice.html"_s
        << u"plugininstall-Linux-LibreOffice.html"_s
        << u"The LibreOffice citation plugin was installed"_s;
    QTest::newRow("unknown version") << int(Platform::Linux) << u"Unknown"_s
                                     << u"plugininstall-fallback.html"_s
                                     << u"plugininstall-fallback.html"_s
                                     << u"The citation plugin was installed"_s;
    QTest::newRow("unknown platform") << int(Platform::Unknown) << u"LibreOffice"_s
                                      << u"plugininstall-fallback.html"_s
                                      << u"plugininstall-fallback.html"_s
                                      << u"The citation plugin was installed"_s;
    // The one row where request and result differ: version 9.9 asks for
    // plugininstall-Linux-9.9.html, and the fallback page is what ends up loaded.
    QTest::newRow("a version without its page")
        << int(Platform::Linux) << u"9.9"_s << u"plugininstall-Linux-9.9.html"_s
        << u"plugininstall-fallback.html"_s << u"The citation plugin was installed"_s;
}

void TestWordProcessorPluginInstalledDialog::pageFollowsPlatformAndVersion()
{
    QFETCH(int, platform);
    QFETCH(QString, version);
    QFETCH(QString, page);
    QFETCH(QString, shown);
    QFETCH(QString, heading);
    WordProcessorPluginInstalledDialog dialog(nullptr);
    QCOMPARE(dialog.windowTitle(), u"Plugin Installed"_s);
    QCOMPARE(dialog.buttonBox()->standardButtons(), QDialogButtonBox::Ok);
    dialog.setPlatformAndVersion(Platform::OperatingSystem(platform), version);
    QCOMPARE(dialog.contentPage(), page);
    dialog.show();
    const QUrl expected = WebContentHandler::chromeUrl(shown);
    QTRY_COMPARE_WITH_TIMEOUT(engineView(dialog.webView())->url(), expected, 20000);
    // The script gives an empty string while the page has no h1, so an unfinished page counts as a
    // mismatch and is polled again instead of raising a script error.
    QTRY_COMPARE_WITH_TIMEOUT(
        runInPage(engineView(dialog.webView()),
            u"document.querySelector('h1') ? document.querySelector('h1').textContent : ''"_s)
            .toString(),
        heading, 20000);
    if (QTest::currentDataTag() == u"LibreOffice on Linux"_s) {
        QTest::qWait(300);
        dialog.grab().save(QDir(QCoreApplication::applicationDirPath())
                .filePath(u"WordProcessorPluginInstalledDialog.png"_s));
    }
}

QTEST_MAIN(TestWordProcessorPluginInstalledDialog)
#include "tst_WordProcessorPluginInstalledDialog.moc"
