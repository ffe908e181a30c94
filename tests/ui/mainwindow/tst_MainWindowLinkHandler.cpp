/*
 * Feeds links, file paths and web addresses to a MainWindowLinkHandler and checks which calls come
 * out at the window and at the controller. A Recorder plays both parts and writes each call as one
 * line of text, so comparing the whole list also checks order, arguments and calls that must not
 * happen. The chain queues links from the moment it is made; tests that want a link acted on at
 * once set a controller and then switch the queue off. The files that the links point at are made
 * once in initTestCase() and shared by the tests.
 */
#include <data/records/Document.h>
#include <data/records/DocumentFile.h>
#include <data/records/Folder.h>
#include <data/records/LocalFileLinkHandler.h>
#include <data/store/DataStore.h>
#include <quillery/Uuid.h>
#include <ui/mainwindow/MainWindowControllerLinks.h>
#include <ui/mainwindow/MainWindowLinkHandler.h>
#include <ui/mainwindow/MainWindowLinks.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QUrlQuery>

#include <functional>
#include <utility>

#include <sys/stat.h>

using namespace Qt::StringLiterals;

namespace {

// Records what the chain asks of the window and of its controller, one line per call.
class Recorder final : public MainWindowLinks, public MainWindowControllerLinks
{
public:
    // Only the first address is written down, and an empty list gives an empty one, since value(0)
    // returns a default QUrl instead of failing. The three-argument arg() fills its places in one
    // pass, so percent signs inside an address are not taken for placeholders.
    void importUrls(const QList<QUrl> &urls, const QString &referrer, bool open) override
    {
        record(u"import %1 %2 %3"_s.arg(
            urls.value(0).toString(), referrer, open ? u"open"_s : u"keep"_s));
    }
    void openViewerTab(const DocumentFile &file, const Document::Pointer &) override
    {
        record(u"view %1"_s.arg(file.localFile().toString()));
    }
    void showJoinQuilleryForm(const QString &referrer) override
    {
        record(u"join %1"_s.arg(referrer));
    }
    void openWebImporterWebPageMenu() override { record(u"web importer page"_s); }
    void showImportFileDialog(const QString &defaultFilter, const QString &referrer) override
    {
        record(u"import dialog %1 %2"_s.arg(defaultFilter, referrer));
    }
    // The tab is recorded as its number, so the expected text changes if the order of the Tab
    // values does.
    void showPreferencesDialog(PreferencesDialog::Tab tab) override
    {
        record(u"preferences %1"_s.arg(int(tab)));
    }
    void signInAndRestart() override { record(u"sign in"_s); }
    void raiseWindow() override { record(u"raise"_s); }
    // The question is recorded before the answer is returned, so onCall runs while the chain is
    // still waiting for the answer. handedOverLinkWaitsForTheLinkBeforeIt() relies on this.
    bool confirmImportFromOutside(const QList<QUrl> &urls) override
    {
        record(u"confirm %1"_s.arg(urls.value(0).toString()));
        return confirm;
    }
    void showLinkNotice(const QString &text) override { record(u"notice %1"_s.arg(text)); }
    bool confirmStyleInstall(const QUrl &styleUrl) override
    {
        record(u"confirm style %1"_s.arg(styleUrl.toString()));
        return confirm;
    }

    // Reports success for whatever slug arrives, so no test here covers a filter that the
    // controller turns down.
    bool selectFilterBySlug(const QString &slug) override
    {
        record(u"filter %1"_s.arg(slug));
        return true;
    }
    // The bars keep the three parts apart even when one is empty.
    void selectDocumentById(
        const QString &id, const QString &groupId, const QString &fileToOpen) override
    {
        record(u"document %1|%2|%3"_s.arg(id, groupId, fileToOpen));
    }
    void selectGroupById(quint64 groupId, const QString &tabName) override
    {
        // The number needs an arg() call of its own. Chaining is harmless here because the digits
        // filled in first cannot contain a placeholder.
        record(u"group %1 %2"_s.arg(groupId).arg(tabName));
    }
    void selectFolderById(const QString &folderId) override
    {
        record(u"folder %1"_s.arg(folderId));
    }
    void useStyleId(const QString &styleId) override { record(u"style %1"_s.arg(styleId)); }

    QStringList calls;
    // The answer given to both confirm questions. A test that does not set it declines.
    bool confirm = false;
    // Runs after each recorded call, if set. It may call back into the chain, which can record
    // again and so run the hook again; a hook that sends links needs a guard such as std::exchange
    // on a flag.
    std::function<void()> onCall;

private:
    void record(const QString &call)
    {
        // The line is added before the hook runs, so the hook can read the current call from
        // calls.last().
        calls << call;
        if (onCall)
            onCall();
    }
};

} // namespace

class TestMainWindowLinkHandler : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void chainRoutesLinks_data();
    void chainRoutesLinks();
    void queueReleasesInArrivalOrder();
    void handleLinkAsksBeforeImporting_data();
    void handleLinkAsksBeforeImporting();
    void handedOverLinkWaitsForTheLinkBeforeIt();
    void secondControllerReplacesTheFirst();
    void joinFormCarriesTheReferrer_data();
    void joinFormCarriesTheReferrer();

private:
    // Holds papers/, refs.bib, notes.xyz and pipe.bib, and is deleted together with the test
    // object.
    QTemporaryDir m_dir;
};

// Runs once, before the data functions, which build their expected addresses from the paths made
// here.
void TestMainWindowLinkHandler::initTestCase()
{
    Document::registerMetaTypes();
    Document::registerDocumentTypes();
    Folder::registerMetaTypes();
    DataStore::registerMetaTypes();
    Quillery::Uuid::registerMetaType();
    QVERIFY(m_dir.isValid());
    QVERIFY(QDir(m_dir.path()).mkdir(u"papers"_s));
    // The file is flushed and closed when the QFile goes out of scope at the end of this function,
    // before a test reads it.
    QFile bib(m_dir.filePath(u"refs.bib"_s));
    QVERIFY(bib.open(QIODevice::WriteOnly));
    QVERIFY(bib.write("@article{a, title={T}}\n") > 0);
    QFile unknown(m_dir.filePath(u"notes.xyz"_s));
    QVERIFY(unknown.open(QIODevice::WriteOnly));
    QVERIFY(unknown.write("some notes\n") > 0);
    // A named pipe with the suffix of a bibliography. Opening a pipe for reading normally blocks
    // until someone writes to it, so a handler that judged by the name and opened it would hang
    // the test.
    QCOMPARE(::mkfifo(QFile::encodeName(m_dir.filePath(u"pipe.bib"_s)).constData(), 0600), 0);
}

// Rows go straight through handle(), where only some links lead to a question. Where a row sets
// confirm to true and still expects no calls, the link was refused before the user was asked.
void TestMainWindowLinkHandler::chainRoutesLinks_data()
{
    const QString folder = QUrl::fromLocalFile(m_dir.filePath(u"papers"_s)).toString();
    const QString bib = QUrl::fromLocalFile(m_dir.filePath(u"refs.bib"_s)).toString();
    const QString style = u"https://styles.example.org/apa"_s;
    QTest::addColumn<QString>("link");
    QTest::addColumn<bool>("confirm");
    // What handle() returns: 1 when the chain took the link, 0 when it did not. Taken does not
    // mean carried out: a declined style gives 1, while a declined open-url file gives 0.
    QTest::addColumn<int>("result");
    QTest::addColumn<QStringList>("calls");
    // The referrer is the path with its slash, "/abc". The next row takes it from the query
    // instead, and a join link with neither reports "InternalLink".
    QTest::newRow("join") << u"quillery://join/abc"_s << false << 1
                          << QStringList { u"join /abc"_s };
    QTest::newRow("join referrer never reaches the scheme handler")
        << u"quillery://join?referrer=x"_s << false << 1 << QStringList { u"join x"_s };
    QTest::newRow("filter goes to the controller")
        << u"quillery://library/filter/all-documents"_s << false << 1
        << QStringList { u"filter all-documents"_s };
    // The path names the group first, but the call takes the document first: group 42, document D
    // and file H become "D|42|H".
    QTest::newRow("group document goes to the controller")
        << u"quillery://group/42/document/D/files/H"_s << false << 1
        << QStringList { u"document D|42|H"_s };
    QTest::newRow("group") << u"quillery://group/42/members"_s << false << 1
                           << QStringList { u"group 42 members"_s };
    QTest::newRow("folder") << u"quillery://library/folder/F"_s << false << 1
                            << QStringList { u"folder F"_s };
    QTest::newRow("import dialog") << u"quillery://import/ris"_s << false << 1
                                   << QStringList { u"import dialog ris QuilleryLink"_s };
    QTest::newRow("preferences") << u"quillery://settings/proxy-settings"_s << false << 1
                                 << QStringList { u"preferences 2"_s };
    QTest::newRow("sign in") << u"quillery://signin"_s << false << 1
                             << QStringList { u"sign in"_s };
    QTest::newRow("web importer") << u"quillery://install/webImporter"_s << false << 1
                                  << QStringList { u"web importer page"_s };
    // The style's address is what follows the two slashes after csl. It is passed on unchanged,
    // first to the question and then to useStyleId().
    QTest::newRow("style installed once confirmed")
        << u"quillery://csl//%1"_s.arg(style) << true << 1
        << QStringList { u"confirm style %1"_s.arg(style), u"style %1"_s.arg(style) };
    QTest::newRow("style declined") << u"quillery://csl//%1"_s.arg(style) << false << 1
                                    << QStringList { u"confirm style %1"_s.arg(style) };
    QTest::newRow("style of no web address is not even asked about")
        << u"quillery://csl//file:///etc/passwd"_s << true << 1 << QStringList();
    QTest::newRow("style link with one slash is not asked about")
        << u"quillery://csl/apa"_s << true << 1 << QStringList();
    // Given directly, a local folder is imported without a question, even with confirm false. The
    // same folder inside an open-url link is refused below.
    QTest::newRow("local folder from the program")
        << folder << false << 1 << QStringList { u"import %1 CommandLine/Dock keep"_s.arg(folder) };
    // The part after # is a link in its own right and goes through the chain again.
    QTest::newRow("open-url join") << u"quillery://open-url#quillery://join"_s << false << 1
                                   << QStringList { u"join InternalLink"_s };
    QTest::newRow("open-url folder refused even when confirmed")
        << u"quillery://open-url#%1"_s.arg(folder) << true << 0 << QStringList();
    QTest::newRow("open-url file declined") << u"quillery://open-url#%1"_s.arg(bib) << false << 0
                                            << QStringList { u"confirm %1"_s.arg(bib) };
    // Inside open-url a file needs a yes first, so the confirm line has to come before the import
    // line.
    QTest::newRow("open-url file confirmed")
        << u"quillery://open-url#%1"_s.arg(bib) << true << 1
        << QStringList { u"confirm %1"_s.arg(bib), u"import %1 CommandLine/Dock keep"_s.arg(bib) };
    QTest::newRow("open-url web address reaches no web handler")
        << u"quillery://open-url#https://example.org/a.pdf"_s << true << 0 << QStringList();
    // handle() leaves web addresses alone; handleLink() is the entry that offers to import them.
    QTest::newRow("web address is not the chain's")
        << u"https://example.org/a.pdf"_s << true << 0 << QStringList();
}

void TestMainWindowLinkHandler::chainRoutesLinks()
{
    QFETCH(QString, link);
    QFETCH(bool, confirm);
    QFETCH(int, result);
    QFETCH(QStringList, calls);
    Recorder window;
    window.confirm = confirm;
    // The recorder is declared before the chain and so outlives it, which matters because the
    // chain holds a pointer to it.
    MainWindowLinkHandler chain(&window, nullptr);
    chain.setMainWindowController(&window);
    // With the queue on, handle() would report Handled for any link and record nothing, so the
    // result column would mean nothing.
    chain.setUseQueue(false);
    QCOMPARE(chain.handle(QUrl(link)), result);
    QCOMPARE(window.calls, calls);
}

void TestMainWindowLinkHandler::queueReleasesInArrivalOrder()
{
    const QString bib = QUrl::fromLocalFile(m_dir.filePath(u"refs.bib"_s)).toString();
    Recorder window;
    window.confirm = true;
    MainWindowLinkHandler chain(&window, nullptr);
    chain.setMainWindowController(&window);
    // Setting a controller does not end queueing; only setUseQueue(false) does.
    QVERIFY(chain.useQueue());
    // Each ignoreMessage() uses up one matching warning, and the test fails if one never arrives.
    // The pair therefore demands a warning at the release and another from the last handle() call.
    const QRegularExpression unsupported(u"Unsupported Quillery link type \"nowhere\""_s);
    QTest::ignoreMessage(QtWarningMsg, unsupported); // once released
    QTest::ignoreMessage(QtWarningMsg, unsupported); // once the window is ready
    QCOMPARE(chain.handle(u"quillery://join/first"_s), int(GenericLinkHandler::Handled));
    // A queued link counts as Handled before anyone knows whether it is supported. The same link
    // gives Ignored at the end of this test, once the queue is off.
    QCOMPARE(chain.handle(u"quillery://nowhere"_s), int(GenericLinkHandler::Handled));
    chain.handleLink(m_dir.filePath(u"refs.bib"_s));
    QCOMPARE(
        chain.handle(u"quillery://library/filter/unsorted"_s), int(GenericLinkHandler::Handled));
    // The single raise comes from handleLink(), which brings the window forward even though its
    // link has to wait. handle() does not raise.
    QCOMPARE(window.calls, QStringList { u"raise"_s });

    // A link handed in while the queue is released waits for the links queued before it.
    bool lateSent = false;
    // Sends one link at the first recorded call. Without the flag the late link's own call would
    // send another, and the release would never finish.
    window.onCall = [&] {
        if (!std::exchange(lateSent, true))
            chain.handle(u"quillery://join/late"_s);
    };
    window.calls.clear();
    // The release is finished when this returns, so the calls can be compared straight away.
    chain.setUseQueue(false);
    // The late link was sent during "join /first" and still comes last. The unsupported link
    // leaves no line, and it does not stop those behind it.
    QCOMPARE(window.calls,
        (QStringList { u"join /first"_s, u"confirm %1"_s.arg(bib),
            u"import %1 CommandLine/Dock keep"_s.arg(bib), u"filter unsorted"_s,
            u"join /late"_s }));
    QVERIFY(chain.queuedUrls().isEmpty());

    window.calls.clear();
    QCOMPARE(chain.handle(u"quillery://join/now"_s), int(GenericLinkHandler::Handled));
    QCOMPARE(window.calls, QStringList { u"join /now"_s });
    QCOMPARE(chain.handle(u"quillery://nowhere"_s), int(GenericLinkHandler::Ignored));
}

// Each row ends in a raise, whatever became of the link: imported, declined, reported or ignored.
void TestMainWindowLinkHandler::handleLinkAsksBeforeImporting_data()
{
    const QString folder = m_dir.filePath(u"papers"_s);
    const QString folderUrl = QUrl::fromLocalFile(folder).toString();
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("confirm");
    QTest::addColumn<QStringList>("calls");
    // Web imports carry their own referrer and are opened afterwards, while local ones are
    // recorded as "keep".
    QTest::newRow("web address confirmed")
        << u"https://example.org/a.pdf"_s << true
        << QStringList { u"confirm https://example.org/a.pdf"_s,
               u"import https://example.org/a.pdf CommandLine/Dock/Web open"_s, u"raise"_s };
    QTest::newRow("web address declined")
        << u"http://example.org/a.pdf"_s << false
        << QStringList { u"confirm http://example.org/a.pdf"_s, u"raise"_s };
    // The text is a bare path, but the question and the import both see it as a file address.
    QTest::newRow("path becomes a file link")
        << folder << true
        << QStringList { u"confirm %1"_s.arg(folderUrl),
               u"import %1 CommandLine/Dock keep"_s.arg(folderUrl), u"raise"_s };
    QTest::newRow("path declined")
        << folder << false << QStringList { u"confirm %1"_s.arg(folderUrl), u"raise"_s };
    // Confirm is false and the form is still shown, so the question was not asked.
    QTest::newRow("scheme link needs no confirmation")
        << u"quillery://join"_s << false << QStringList { u"join InternalLink"_s, u"raise"_s };
    // Both files get the notice in place of a question, although confirm is true. The pipe shows
    // that a known suffix is not enough.
    for (const QString &name : { u"notes.xyz"_s, u"pipe.bib"_s }) {
        const QString path = m_dir.filePath(name);
        QTest::addRow("%s is told", qPrintable(name))
            << path << true
            << QStringList { u"notice The file %1 is of no type Quillery can add, so nothing "
                             "was added to your library. Quillery adds PDF files, folders of "
                             "them, and BibTeX, RIS and EndNote XML files."_s.arg(path),
                   u"raise"_s };
    }
    QTest::newRow("link no handler takes still raises")
        << u"quillery://library/filter/trash"_s << false << QStringList { u"raise"_s };
}

void TestMainWindowLinkHandler::handleLinkAsksBeforeImporting()
{
    QFETCH(QString, text);
    QFETCH(bool, confirm);
    QFETCH(QStringList, calls);
    Recorder window;
    window.confirm = confirm;
    MainWindowLinkHandler chain(&window, nullptr);
    chain.setMainWindowController(&window);
    chain.setUseQueue(false);
    chain.handleLink(text);
    QCOMPARE(window.calls, calls);
}

// While a link waits for the user (a question, a dialog of its own), a link handed over from
// outside waits its turn; links followed inside the window act at once.
void TestMainWindowLinkHandler::handedOverLinkWaitsForTheLinkBeforeIt()
{
    const QString bib = m_dir.filePath(u"refs.bib"_s);
    const QString bibUrl = QUrl::fromLocalFile(bib).toString();
    Recorder window;
    window.confirm = true;
    MainWindowLinkHandler chain(&window, nullptr);
    chain.setMainWindowController(&window);
    chain.setUseQueue(false);
    bool sent = false;
    // Reacts to the first question only. handleLink() stands for a link from outside and handle()
    // for one followed in the window, both sent while the question is open.
    window.onCall = [&] {
        if (window.calls.last().startsWith(u"confirm"_s) && !std::exchange(sent, true)) {
            chain.handleLink(u"quillery://library/filter/unsorted"_s);
            chain.handle(u"quillery://join/inside"_s);
        }
    };

    chain.handleLink(bib);
    // The first raise belongs to the link from outside: it raises at once, but its filter waits
    // until the import is done. The last raise is that of the first link, after the queue has been
    // emptied.
    QCOMPARE(window.calls,
        (QStringList { u"confirm %1"_s.arg(bibUrl), u"raise"_s, u"join /inside"_s,
            u"import %1 CommandLine/Dock keep"_s.arg(bibUrl), u"filter unsorted"_s, u"raise"_s }));
    QVERIFY(chain.queuedUrls().isEmpty());
}

void TestMainWindowLinkHandler::secondControllerReplacesTheFirst()
{
    // Separate recorders show which object was called; with a single one the two controllers could
    // not be told apart.
    Recorder window;
    Recorder first;
    Recorder second;
    MainWindowLinkHandler chain(&window, nullptr);
    chain.setMainWindowController(&first);
    chain.setMainWindowController(&second);
    chain.setUseQueue(false);
    chain.handle(u"quillery://library/folder/F"_s);
    QVERIFY(first.calls.isEmpty());
    QCOMPARE(second.calls, QStringList { u"folder F"_s });
}

void TestMainWindowLinkHandler::joinFormCarriesTheReferrer_data()
{
    QTest::addColumn<QString>("server");
    QTest::addColumn<QString>("referrer");
    QTest::addColumn<QString>("url");
    QTest::newRow("plain") << u"www.example.org"_s << u"InternalLink"_s
                           << u"https://www.example.org/join/?trackingUrl=InternalLink"_s;
    // An empty referrer keeps the parameter, with nothing after the equals sign.
    QTest::newRow("empty") << u"www.example.org"_s << QString()
                           << u"https://www.example.org/join/?trackingUrl="_s;
    // Characters with a meaning in a URL must be encoded or they would end the value early. The
    // percent sign becomes %25, so the literal text %41 travels as %2541 and does not turn into
    // the letter A.
    QTest::newRow("delimiters stay in the value")
        << u"www.example.org"_s << u"a&b=c#d+e f%41"_s
        << u"https://www.example.org/join/?trackingUrl=a%26b%3Dc%23d%2Be%20f%2541"_s;
    QTest::newRow("server with port")
        << u"localhost:8080"_s << u"/abc"_s << u"https://localhost:8080/join/?trackingUrl=%2Fabc"_s;
}

void TestMainWindowLinkHandler::joinFormCarriesTheReferrer()
{
    QFETCH(QString, server);
    QFETCH(QString, referrer);
    QFETCH(QString, url);
    const QUrl join = MainWindowLinkHandler::joinFormUrl(server, referrer);
    // The first comparison fixes the exact encoded form, the second that decoding it gives back
    // the referrer unchanged.
    QCOMPARE(join.toString(QUrl::FullyEncoded), url);
    QCOMPARE(QUrlQuery(join).queryItemValue(u"trackingUrl"_s, QUrl::FullyDecoded), referrer);
}

// No GUI application is created, which is enough because the recorder replaces the window. The
// .moc include is needed because a class with Q_OBJECT is defined in a .cpp file.
QTEST_GUILESS_MAIN(TestMainWindowLinkHandler)
#include "tst_MainWindowLinkHandler.moc"
