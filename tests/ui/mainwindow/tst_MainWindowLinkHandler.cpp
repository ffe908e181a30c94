#include <data/records/Document.h>
#include <data/records/DocumentFile.h>
#include <data/records/Folder.h>
#include <data/records/LocalFileLinkHandler.h>
#include <data/store/DataStore.h>
#include <quillery/Uuid.h>
#include <shared/InternalLinkHandler.h>
#include <ui/mainwindow/MainWindowLinkHandler.h>
#include <ui/mainwindow/MainWindowLinks.h>
#include <ui/mainwindow/QuilleryLinkHandler.h>

#include <QDir>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Records what the chain asks of the window, as one line per call.
class RecordingWindow final : public MainWindowLinks
{
public:
    void importUrls(const QList<QUrl> &urls, const QString &referrer, bool open) override
    {
        calls << u"import %1 %2 %3"_s.arg(
            urls.value(0).toString(), referrer, open ? u"open"_s : u"keep"_s);
    }
    void openViewerTab(const DocumentFile &file, const Document::Pointer &) override
    {
        calls << u"view %1"_s.arg(file.localFile().toString());
    }
    void showJoinQuilleryForm(const QString &referrer) override
    {
        calls << u"join %1"_s.arg(referrer);
    }
    void showSignIn() override { calls << u"sign in"_s; }
    void raiseWindow() override { calls << u"raise"_s; }
    bool confirmOutsideImport(const QUrl &url) override
    {
        calls << u"confirm %1"_s.arg(url.toString());
        return confirmImports;
    }

    QStringList calls;
    bool confirmImports = false;
};

} // namespace

class TestMainWindowLinkHandler : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void quilleryLinks_data();
    void quilleryLinks();
    void chainRoutesLinks_data();
    void chainRoutesLinks();
    void queueReplaysInOrder();
    void handleLinkRaisesTheWindow_data();
    void handleLinkRaisesTheWindow();

private:
    QTemporaryDir m_dir;
};

void TestMainWindowLinkHandler::initTestCase()
{
    Document::registerMetaTypes();
    Document::registerDocumentTypes();
    Folder::registerMetaTypes();
    DataStore::registerMetaTypes();
    Quillery::Uuid::registerMetaType();
    QVERIFY(m_dir.isValid());
    QVERIFY(QDir(m_dir.path()).mkdir(u"papers"_s));
}

void TestMainWindowLinkHandler::quilleryLinks_data()
{
    QTest::addColumn<QString>("link");
    QTest::addColumn<int>("result");
    QTest::addColumn<QString>("signal");
    QTest::newRow("other scheme") << u"https://signin/"_s << 0 << QString();
    QTest::newRow("import") << u"quillery://import?id=3"_s << 1 << u"import"_s;
    QTest::newRow("signin") << u"quillery://signin"_s << 1 << u"signin"_s;
    QTest::newRow("settings") << u"quillery://settings"_s << 1 << u"settings"_s;
    QTest::newRow("library") << u"quillery://library/x"_s << 1 << u"library"_s;
    QTest::newRow("install") << u"quillery://install"_s << 1 << u"install"_s;
    QTest::newRow("group") << u"quillery://group/12"_s << 1 << u"group"_s;
    QTest::newRow("csl") << u"quillery://csl?s=apa"_s << 1 << u"csl"_s;
    QTest::newRow("unknown host") << u"quillery://teleport"_s << -1 << QString();
    QTest::newRow("open-url without handlers")
        << u"quillery://open-url#https://a.org"_s << 0 << QString();
}

void TestMainWindowLinkHandler::quilleryLinks()
{
    QFETCH(QString, link);
    QFETCH(int, result);
    QFETCH(QString, signal);
    QuilleryLinkHandler handler(nullptr);
    QStringList emitted;
    const QList<QPair<QString, void (QuilleryLinkHandler::*)(QUrl)>> signals {
        { u"import"_s, &QuilleryLinkHandler::importRequested },
        { u"signin"_s, &QuilleryLinkHandler::signInRequested },
        { u"settings"_s, &QuilleryLinkHandler::settingsRequested },
        { u"library"_s, &QuilleryLinkHandler::libraryRequested },
        { u"install"_s, &QuilleryLinkHandler::installRequested },
        { u"group"_s, &QuilleryLinkHandler::groupRequested },
        { u"csl"_s, &QuilleryLinkHandler::cslRequested },
    };
    for (const auto &[name, member] : signals) {
        connect(&handler, member, this, [&emitted, name, link](const QUrl &url) {
            QCOMPARE(url, QUrl(link));
            emitted << name;
        });
    }
    QCOMPARE(handler.handle(QUrl(link)), result);
    QCOMPARE(emitted, signal.isEmpty() ? QStringList() : QStringList { signal });
}

void TestMainWindowLinkHandler::chainRoutesLinks_data()
{
    const QString folder = QUrl::fromLocalFile(m_dir.filePath(u"papers"_s)).toString();
    QTest::addColumn<QString>("link");
    QTest::addColumn<bool>("confirm");
    QTest::addColumn<int>("result");
    QTest::addColumn<QStringList>("calls");
    QTest::newRow("join") << u"quillery://join/abc"_s << false << 1
                          << QStringList { u"join /abc"_s };
    QTest::newRow("local folder from the program")
        << folder << false << 1 << QStringList { u"import %1 CommandLine/Dock keep"_s.arg(folder) };
    QTest::newRow("open-url join") << u"quillery://open-url#quillery://join"_s << false << 1
                                   << QStringList { u"join InternalLink"_s };
    QTest::newRow("open-url folder refused") << u"quillery://open-url#%1"_s.arg(folder) << false
                                             << 0 << QStringList { u"confirm %1"_s.arg(folder) };
    QTest::newRow("open-url folder confirmed")
        << u"quillery://open-url#%1"_s.arg(folder) << true << 1
        << QStringList { u"confirm %1"_s.arg(folder),
               u"import %1 CommandLine/Dock keep"_s.arg(folder) };
    QTest::newRow("web address is not the chain's")
        << u"https://example.org/a.pdf"_s << false << 0 << QStringList();
}

void TestMainWindowLinkHandler::chainRoutesLinks()
{
    QFETCH(QString, link);
    QFETCH(bool, confirm);
    QFETCH(int, result);
    QFETCH(QStringList, calls);
    RecordingWindow window;
    window.confirmImports = confirm;
    MainWindowLinkHandler chain(&window, nullptr);
    chain.setQueueEnabled(false);
    QCOMPARE(chain.handle(QUrl(link)), result);
    QCOMPARE(window.calls, calls);
}

void TestMainWindowLinkHandler::queueReplaysInOrder()
{
    RecordingWindow window;
    MainWindowLinkHandler chain(&window, nullptr);
    QVERIFY(chain.isQueueEnabled());
    QCOMPARE(chain.handle(u"quillery://join/first"_s), int(GenericLinkHandler::Handled));
    QCOMPARE(chain.handle(u"quillery://nowhere"_s), int(GenericLinkHandler::Handled));
    QCOMPARE(chain.handle(u"quillery://join/second"_s), int(GenericLinkHandler::Handled));
    QVERIFY(window.calls.isEmpty());

    chain.setQueueEnabled(false);
    QCOMPARE(window.calls, (QStringList { u"join /first"_s, u"join /second"_s }));
    QVERIFY(chain.queuedUrls().isEmpty());
    QCOMPARE(chain.handle(u"quillery://nowhere"_s), int(GenericLinkHandler::Ignored));
}

void TestMainWindowLinkHandler::handleLinkRaisesTheWindow_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("queue");
    QTest::addColumn<QStringList>("calls");
    const QString folder = m_dir.filePath(u"papers"_s);
    QTest::newRow("web address is imported and opened")
        << u"https://example.org/a.pdf"_s << true
        << QStringList { u"import https://example.org/a.pdf CommandLine/Dock/Web open"_s,
               u"raise"_s };
    QTest::newRow("path becomes a file link")
        << folder << false
        << QStringList { u"import %1 CommandLine/Dock keep"_s.arg(
                             QUrl::fromLocalFile(folder).toString()),
               u"raise"_s };
    QTest::newRow("queued link still raises")
        << u"quillery://join"_s << true << QStringList { u"raise"_s };
    QTest::newRow("unknown link still raises")
        << u"quillery://teleport"_s << false << QStringList { u"raise"_s };
}

void TestMainWindowLinkHandler::handleLinkRaisesTheWindow()
{
    QFETCH(QString, text);
    QFETCH(bool, queue);
    QFETCH(QStringList, calls);
    RecordingWindow window;
    MainWindowLinkHandler chain(&window, nullptr);
    chain.setQueueEnabled(queue);
    chain.handleLink(text);
    QCOMPARE(window.calls, calls);
}

QTEST_GUILESS_MAIN(TestMainWindowLinkHandler)
#include "tst_MainWindowLinkHandler.moc"
