#include <LibraryTestSupport.h>
#include <common/SandboxedTestMain.h>
#include <common/WebPageScript.h>
#include <common/webservice/WebServiceStandIn.h>
#include <common/webservice/XmlApiAnswers.h>
#include <common/webservice/XmlApiFilesStandIn.h>
#include <data/records/ApiError.h>
#include <data/records/DocumentFile.h>
#include <data/sidebar/LibraryGroup.h>
#include <sync/RemoteDataStore.h>
#include <network/web/WebContentHandler.h>
#include <shared/Account.h>
#include <shared/GlobalSettings.h>
#include <shared/Settings.h>
#include <ui/webScripts/JSSendEmail.h>
#include <ui/webScripts/SendFilesUploader.h>
#include <ui/web/WebViewSendEmail.h>

#include <QCryptographicHash>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QUrlQuery>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// Both the reply set up in init() and the tests' request counts use this path, so the two cannot
// drift apart.
const QString emailPath = u"/clientcontent/emailDocuments/"_s;

// The same hex text identifies a file in three places: in its DocumentFile, in the list a page
// asks for, and in the sha1_hash item of an upload request.
QString sha1(const QByteArray &content)
{
    return QString::fromLatin1(QCryptographicHash::hash(content, QCryptographicHash::Sha1).toHex());
}

} // namespace

// The e-mail page's view against the stand-in: what the page is posted, and how the page's
// upload requests end in the callbacks it handed over.
class TestWebViewSendEmail : public QObject
{
    Q_OBJECT
public:
    // Local pages are shown as the program shows them.
    static void initMain() { WebContentHandler::registerUrlScheme(); }

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();

    void postsTheDocumentsAndPostsAgainOnRequest();
    void uploadRequests_data();
    void uploadRequests();
    void closeAndResizeReachTheDialog();
    void pageAsksForTheFilesItWasGiven();
    void endOfASynchronisationRunsThePagesCallback();
    void callbacksEndWithThePageThatGaveThem();
    void nextPageNeverHearsOfTheEarlierPagesUploads();

private:
    // Returns null when the file cannot be written. A remoteId of 0 means that the document is
    // added to the store but never linked to a server id.
    Document::Pointer addDocument(const QString &title, quint64 remoteId, const QString &fileName,
        const QByteArray &content);
    // Matches the path alone, whatever the method or query, and keeps the recorded order, so that
    // posts.at(1) is the second post.
    QList<RecordedRequest> requestsTo(const QString &path) const;
    // Loads the page for the documents and waits until it is shown.
    bool showPage(WebViewSendEmail *view, const QString &referrer);

    // Holds the attached files and the library folder. Only the library is removed between tests;
    // the attached files are simply overwritten by the next init().
    QTemporaryDir m_dir;
    // Declared before the members that are built with its pointer or its URL, so it is also
    // destroyed after them.
    std::unique_ptr<WebServiceStandIn> m_service;
    std::unique_ptr<XmlApiFilesStandIn> m_files;
    std::unique_ptr<RemoteDataStore> m_store;
    // Tests rely on the positions: 0 and 1 are linked to server ids and 2 is not.
    QList<Document::Pointer> m_documents;
    // Read in both directions: value() gives the hash to ask for, and key() turns the hash of a
    // recorded upload back into a file name. The contents must therefore differ from file to file,
    // or key() could name the wrong one.
    QHash<QString, QString> m_hashes; // file name -> hash
};

void TestWebViewSendEmail::initTestCase()
{
    // Sends QStandardPaths to test locations, so it comes before anything that may look up a path
    // there.
    QStandardPaths::setTestModeEnabled(true);
    QVERIFY(m_dir.isValid());
    registerLibraryTypes();
    qRegisterMetaType<ApiError>();
    // The engine does not trust the loopback authority: the page comes over http, and no
    // credentials go with it.
    Settings::global()->setValue(
        Settings::General_UnencryptedConnection, true, Settings::SessionOnly);
    m_service = std::make_unique<WebServiceStandIn>();
    QVERIFY(m_service->isListening());
}

void TestWebViewSendEmail::init()
{
    m_files = std::make_unique<XmlApiFilesStandIn>(m_service.get());
    m_service->reply("POST", emailPath,
        StandInReply::ok("<html><head><title>form</title></head><body>Send to a colleague"
                         "</body></html>",
            "text/html; charset=utf-8"));
    m_store = std::make_unique<RemoteDataStore>(m_dir.filePath(u"library"_s),
        Account(QString(), QString(), m_service->url()), nullptr, nullptr, nullptr);
    // The spy can only be attached once the store exists, so the test counts on the opening being
    // reported later, from the event loop. The first argument tells whether it succeeded.
    QSignalSpy opened(m_store.get(), &LocalDataStore::opened);
    QVERIFY(opened.wait(60000));
    QVERIFY(opened.at(0).at(0).toBool());

    // a.pdf belongs to the first document and also to the never-synchronised third one.
    m_documents = { addDocument(u"Growth"_s, 18446744073709551557ULL, u"a.pdf"_s, "%PDF a"),
        addDocument(u"Form"_s, 42, u"b.pdf"_s, QByteArray(4000, 'b')),
        addDocument(u"Draft"_s, 0, u"c.pdf"_s, "%PDF c") };
    // The draft now lists c.pdf and then a.pdf, which makes the hash of a.pdf occur both in a
    // linked document and in an unlinked one.
    m_documents.at(2)->setFiles(m_documents.at(2)->files() + m_documents.at(0)->files());
}

void TestWebViewSendEmail::cleanup()
{
    m_documents.clear();
    m_store.reset();
    m_files.reset();
    // Some tests install routes of their own for the page or the uploads; these must not answer in
    // the next test.
    m_service->removeRoutes();
    m_service->clearRequests();
    // The store is gone by now, so its folder can be deleted, and the next init() starts with an
    // empty library at the same path.
    QDir(m_dir.filePath(u"library"_s)).removeRecursively();
}

void TestWebViewSendEmail::cleanupTestCase()
{
    Settings::global()->remove(Settings::General_UnencryptedConnection);
}

Document::Pointer TestWebViewSendEmail::addDocument(
    const QString &title, quint64 remoteId, const QString &fileName, const QByteArray &content)
{
    QFile file(m_dir.filePath(fileName));
    // A short write counts as a failure too, because write() returns the number of bytes it took,
    // or -1.
    if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size())
        return {};
    m_hashes.insert(fileName, sha1(content));
    Document::Pointer document = Document::create();
    document->setFieldValue(Document::TitleField, title);
    m_store->libraryGroup()->addDocuments({ document });
    if (remoteId != 0)
        m_store->linkLocalServerDocumentIds(document->id(), remoteId);
    // The hash comes from the bytes in memory, so it does not depend on the file's write buffer,
    // which is flushed at the latest when the QFile goes out of scope.
    document->setFiles(
        { DocumentFile(sha1(content), QUrl::fromLocalFile(file.fileName()), QUrl()) });
    return document;
}

QList<RecordedRequest> TestWebViewSendEmail::requestsTo(const QString &path) const
{
    QList<RecordedRequest> found;
    const QList<RecordedRequest> requests = m_service->requests();
    for (const RecordedRequest &request : requests) {
        if (request.path == path)
            found.append(request);
    }
    return found;
}

bool TestWebViewSendEmail::showPage(WebViewSendEmail *view, const QString &referrer)
{
    QSignalSpy ready(view, &WebView::contentReady);
    view->loadSendEmail(m_documents, u"zoe@example.org"_s, referrer);
    return ready.wait(30000) && view->title() == "form"_L1;
}

void TestWebViewSendEmail::postsTheDocumentsAndPostsAgainOnRequest()
{
    WebViewSendEmail view(Account(QString(), QString(), m_service->url()));
    view.setRemoteDataStore(m_store.get());
    view.resize(600, 400);
    view.show();
    QVERIFY(showPage(&view, u"contacts"_s));

    // One post is expected, so showing the page must not fetch it a second time.
    QList<RecordedRequest> posts = requestsTo(emailPath);
    QCOMPARE(posts.size(), 1);
    const RecordedRequest &post = posts.first();
    QCOMPARE(post.method, "POST"_ba);
    QVERIFY(post.header("Content-Type").startsWith("application/json"));
    QVERIFY(post.header("Authorization").isEmpty());
    QVERIFY(post.queryItems.contains(qMakePair(u"referrer"_s, u"contacts"_s)));
    // The largest ids arrive whole: the text is checked, not a parsed double.
    QVERIFY(post.body.contains("\"document_id\": 18446744073709551557"));
    const QJsonObject sent = QJsonDocument::fromJson(post.body).object();
    QCOMPARE(sent.value(u"recipient"_s).toString(), u"zoe@example.org"_s);
    const QJsonArray documents = sent.value(u"documents"_s).toArray();
    QCOMPARE(documents.size(), 3);
    QCOMPARE(documents.at(1)[u"document_id"_s].toInteger(), 42);
    QCOMPARE(documents.at(2)[u"document_id"_s].toInteger(), 0);

    // The page asks for the description again: it carries the documents as they are now.
    m_documents.at(1)->setFieldValue(Document::TitleField, u"On Form"_s);
    QSignalSpy ready(&view, &WebView::contentReady);
    view.sendEmailObject()->refetchDocumentsMetadata();
    QVERIFY(ready.wait(30000));
    // The assignment replaces the list that the reference named post points into, so that
    // reference must not be used from here on.
    posts = requestsTo(emailPath);
    QCOMPARE(posts.size(), 2);
    const QJsonObject again = QJsonDocument::fromJson(posts.at(1).body).object();
    QCOMPARE(again[u"documents"_s][1][u"document"_s][u"title"_s].toString(), u"On Form"_s);
}

// The expected title is built up in two steps. For the first row, progress sets "sent 4006 of
// 4006" and the completed callback puts "completed after " in front of it. Rows without a progress
// callback keep the page's own title, hence "completed after form" or "failed after form".
void TestWebViewSendEmail::uploadRequests_data()
{
    QTest::addColumn<QStringList>("files"); // names of the files whose hashes the page asks for
    QTest::addColumn<QString>("progressCallback");
    QTest::addColumn<QString>("title"); // the page's title once the run has ended
    QTest::addColumn<QStringList>("uploaded");

    // Progress ends at the whole request's size: 6 + 4000 bytes.
    QTest::newRow("files of two documents")
        << QStringList { u"a.pdf"_s, u"b.pdf"_s } << u"document.title = 'sent %1 of %2'"_s
        << u"completed after sent 4006 of 4006"_s << QStringList { u"a.pdf"_s, u"b.pdf"_s };
    QTest::newRow("progress without a total marker")
        << QStringList { u"b.pdf"_s } << u"document.title = 'sent %1'"_s
        << u"completed after sent 4000"_s << QStringList { u"b.pdf"_s };
    QTest::newRow("shared file goes with its first, synchronised document")
        << QStringList { u"a.pdf"_s } << QString() << u"completed after form"_s
        << QStringList { u"a.pdf"_s };
    // One file that cannot go refuses the whole request: b.pdf belongs to a linked document, yet
    // the list of uploads stays empty.
    QTest::newRow("file of a document never synchronised")
        << QStringList { u"b.pdf"_s, u"c.pdf"_s } << QString() << u"failed after form"_s
        << QStringList();
    QTest::newRow("hash of none of the documents")
        << QStringList { u"b.pdf"_s, u"elsewhere"_s } << QString() << u"failed after form"_s
        << QStringList();
}

void TestWebViewSendEmail::uploadRequests()
{
    QFETCH(QStringList, files);
    QFETCH(QString, progressCallback);
    QFETCH(QString, title);
    QFETCH(QStringList, uploaded);

    // Gives the unknown file a well-formed hash; without this entry value() would return an empty
    // string and the row would test something else.
    m_hashes.insert(u"elsewhere"_s, sha1("not attached to any of them"));
    WebViewSendEmail view(Account(QString(), QString(), m_service->url()));
    view.setRemoteDataStore(m_store.get());
    view.resize(600, 400);
    view.show();
    QVERIFY(showPage(&view, u"toolbar"_s));

    JSSendEmail *page = view.sendEmailObject();
    // The callbacks are handed over before the request, so that they are in place whenever the run
    // first reports.
    page->setUpdateProgressCallback(progressCallback);
    page->setUploadFilesCompletedCallback(u"document.title = 'completed after ' + document.title"_s);
    page->setUploadFilesFailedCallback(u"document.title = 'failed after ' + document.title"_s);
    QStringList hashes;
    for (const QString &name : std::as_const(files))
        hashes.append(m_hashes.value(name));
    page->requestFileUploads(hashes);

    // Progress may set several titles on the way; polling passes over them and stops at the final
    // one.
    QTRY_COMPARE_WITH_TIMEOUT(view.title(), title, 30000);
    QStringList sent;
    const QList<RecordedRequest> uploads = requestsTo(u"/api/files/upload.xml"_s);
    for (const RecordedRequest &upload : uploads) {
        // Translates the recorded uploads back into file names. Comparing whole lists checks the
        // order as well, and catches a file sent twice or one sent before a refusal.
        for (const auto &[name, value] : upload.queryItems) {
            if (name == "sha1_hash"_L1)
                sent.append(m_hashes.key(value));
        }
    }
    QCOMPARE(sent, uploaded);
}

// Needs neither a page nor a store. The spies are read without waiting, so both calls must emit
// their signals before they return.
void TestWebViewSendEmail::closeAndResizeReachTheDialog()
{
    WebViewSendEmail view(Account(QString(), QString(), m_service->url()));
    QSignalSpy closed(&view, &WebViewSendEmail::closeSignal);
    QSignalSpy resized(&view, &WebViewSendEmail::resizeRequested);
    view.sendEmailObject()->resize(500, 320);
    view.sendEmailObject()->closeView();
    QCOMPARE(resized.size(), 1);
    QCOMPARE(resized.at(0).at(0).toSize(), QSize(500, 320));
    QCOMPARE(closed.size(), 1);
}

// A page like the service's: it lists the files of the description it was posted, and asks
// for them through the bridge.
void TestWebViewSendEmail::pageAsksForTheFilesItWasGiven()
{
    // The page is composed anew for each post and from the posted JSON alone, so it can only ask
    // for hashes that the view really described.
    m_service->route("POST", emailPath, [](const RecordedRequest &request) {
        QStringList hashes;
        const QJsonArray documents
            = QJsonDocument::fromJson(request.body).object()[u"documents"_s].toArray();
        // The first two: the third was never synchronised.
        for (qsizetype i = 0; i < 2; ++i) {
            // Each hash is put in quotes here, so that joining them with commas gives the items of
            // a JavaScript array.
            for (const QJsonValue &file : documents.at(i)[u"files"_s].toArray())
                hashes.append(u"'"_s + file[u"hash"_s].toString() + u"'"_s);
        }
        const QString page = uR"(<html><head><title>form</title><script>
            whenQuilleryReady(function (desktop) {
                desktop.setUploadFilesCompletedCallback("document.title = 'completed'");
                desktop.setUploadFilesFailedCallback("document.title = 'failed'");
                desktop.setUpdateProgressCallback("window.progress = [%1, %2]");
                desktop.openUrl('https://example.org/terms', 300, 200);
                desktop.requestFileUploads([%HASHES%]);
            });
            </script></head><body>Sending</body></html>)"_s;
        // The marker is filled with replace() because the script also contains %1 and %2, which
        // belong to the progress callback; arg() would fill those instead.
        return StandInReply::ok(QString(page).replace(u"%HASHES%"_s, hashes.join(u',')).toUtf8(),
            "text/html; charset=utf-8");
    });
    WebViewSendEmail view(Account(QString(), QString(), m_service->url()));
    view.setRemoteDataStore(m_store.get());
    view.resize(600, 400);
    view.show();
    // Must exist before the load, because the page calls openUrl as soon as its bridge is ready.
    QSignalSpy openUrl(view.sendEmailObject(), &JSSendEmail::openUrlSignal);
    // showPage() would not do here: it expects the title "form", which this page's own script may
    // already have changed to "completed".
    view.loadSendEmail(m_documents, u"zoe@example.org"_s, u"contacts"_s);

    QTRY_COMPARE_WITH_TIMEOUT(view.title(), u"completed"_s, 30000);
    QCOMPARE(requestsTo(u"/api/files/upload.xml"_s).size(), 2);
    // The page's three-argument call reaches the e-mail object's own overload.
    QCOMPARE(openUrl.size(), 1);
    QCOMPARE(openUrl.at(0).at(0).toUrl(), QUrl(u"https://example.org/terms"_s));
    QCOMPARE(openUrl.at(0).at(1).toSize(), QSize(300, 200));
    // The last progress report is left in the page as an array of bytes sent and total: 6 for
    // a.pdf plus 4000 for b.pdf.
    QCOMPARE(QuilleryTest::runInPage(&view, u"window.progress"_s).toList(),
        (QVariantList { 4006, 4006 }));
}

void TestWebViewSendEmail::endOfASynchronisationRunsThePagesCallback()
{
    WebViewSendEmail view(Account(QString(), QString(), m_service->url()));
    view.setRemoteDataStore(m_store.get());
    view.resize(600, 400);
    view.show();
    QVERIFY(showPage(&view, u"contacts"_s));
    // The callback is given by name below, so the page first needs an object with that function.
    view.evaluateJavaScript(
        u"window.form = { synced: function () { document.title = 'synced'; } }"_s);
    QVERIFY(view.sendEmailObject()->setPostSyncCallback(u"form.synced"_s));

    // The signals are emitted by hand, with no synchronisation behind them. The start must leave
    // the title alone, and the short wait gives a callback run too early the time to show itself.
    Q_EMIT m_store->synchronising(true, nullptr);
    QTest::qWait(200);
    QCOMPARE(view.title(), u"form"_s);
    Q_EMIT m_store->synchronising(false, nullptr);
    QTRY_COMPARE_WITH_TIMEOUT(view.title(), u"synced"_s, 10000);
}

void TestWebViewSendEmail::callbacksEndWithThePageThatGaveThem()
{
    WebViewSendEmail view(Account(QString(), QString(), m_service->url()));
    view.setRemoteDataStore(m_store.get());
    view.resize(600, 400);
    view.show();
    QVERIFY(showPage(&view, u"contacts"_s));
    JSSendEmail *page = view.sendEmailObject();
    page->setUploadFilesCompletedCallback(u"document.title = 'completed'"_s);
    // An empty list uploads nothing and still ends as completed, which triggers the callback
    // without involving the server.
    page->requestFileUploads({});
    QTRY_COMPARE_WITH_TIMEOUT(view.title(), u"completed"_s, 10000);

    // The next page in the same view never runs the first page's script.
    m_service->reply("GET", u"/elsewhere"_s,
        StandInReply::ok("<html><head><title>elsewhere</title></head></html>", "text/html"));
    QSignalSpy ready(&view, &WebView::contentReady);
    view.load(m_service->url(u"/elsewhere"_s));
    QVERIFY(ready.wait(30000));
    QCOMPARE(view.title(), u"elsewhere"_s);
    // Loading another page has cleared the callback, so the same empty request that changed the
    // title before has no script left to run.
    QVERIFY(page->uploadFilesCompletedCallback().isEmpty());
    page->requestFileUploads({});
    QTest::qWait(300);
    QCOMPARE(view.title(), u"elsewhere"_s);
}

// The dialog is reused: a page loaded while the previous page's files still go up must not take
// that run's end for its own.
void TestWebViewSendEmail::nextPageNeverHearsOfTheEarlierPagesUploads()
{
    m_service->route("POST", u"/api/files/upload.xml"_s, [](const RecordedRequest &r) {
        QByteArray hash;
        for (const auto &[name, value] : r.queryItems) {
            if (name == "sha1_hash"_L1)
                hash = value.toLatin1();
        }
        StandInReply reply = XmlApiAnswers::ok(
            XmlApiAnswers::result("upload", "files", "<m:file><m:id>" + hash + "</m:id></m:file>"));
        // Keeps the first upload open while the page is loaded again. The delay has to outlast
        // that reload, or the isRunning() check further down would find the run already over.
        reply.delayMs = 1500;
        return reply;
    });
    WebViewSendEmail view(Account(QString(), QString(), m_service->url()));
    view.setRemoteDataStore(m_store.get());
    view.resize(600, 400);
    view.show();
    QVERIFY(showPage(&view, u"contacts"_s));
    JSSendEmail *page = view.sendEmailObject();
    page->requestFileUploads({ m_hashes.value(u"a.pdf"_s), m_hashes.value(u"b.pdf"_s) });
    // Waits until a.pdf has reached the server, so that the reload happens in the middle of the
    // run, with b.pdf still to come.
    QTRY_COMPARE_WITH_TIMEOUT(requestsTo(u"/api/files/upload.xml"_s).size(), 1, 10000);

    // The dialog is opened again: the page is loaded anew and asks for its own file.
    QVERIFY(showPage(&view, u"contacts"_s));
    QVERIFY(view.uploader()->isRunning());
    page->setUpdateProgressCallback(u"document.title = 'progress'"_s);
    page->setUploadFilesCompletedCallback(u"document.title = 'completed'"_s);
    page->setUploadFilesFailedCallback(u"document.title = 'failed'"_s);
    page->requestFileUploads({ m_hashes.value(u"b.pdf"_s) });
    // A request made while the earlier run is still active is refused, and the new page is told so
    // through its own failed callback.
    QTRY_COMPARE_WITH_TIMEOUT(view.title(), u"failed"_s, 10000);

    // The earlier run ends with its current file and reports nothing to this page.
    QTRY_VERIFY_WITH_TIMEOUT(!view.uploader()->isRunning(), 10000);
    // Longer than the 1.5 seconds of the delayed answer, so a further upload or a late callback
    // would have shown by now. The single recorded request is a.pdf; b.pdf was sent for neither
    // page.
    QTest::qWait(2000);
    QCOMPARE(view.title(), u"failed"_s);
    QCOMPARE(requestsTo(u"/api/files/upload.xml"_s).size(), 1);
}

QUILLERY_SANDBOXED_TEST_MAIN(TestWebViewSendEmail)
#include "tst_WebViewSendEmail.moc"
