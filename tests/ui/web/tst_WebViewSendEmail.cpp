#include <common/SandboxedTestMain.h>
#include <common/webservice/WebServiceStandIn.h>
#include <common/webservice/XmlApiFilesStandIn.h>
#include <LibraryTestSupport.h>
#include <data/records/ApiError.h>
#include <data/records/DocumentFile.h>
#include <data/sidebar/LibraryGroup.h>
#include <data/sync/RemoteDataStore.h>
#include <shared/Account.h>
#include <shared/GlobalSettings.h>
#include <shared/Settings.h>
#include <ui/web/JSSendEmail.h>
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

const QString emailPath = u"/clientcontent/emailDocuments/"_s;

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
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();

    void postsTheDocumentsAndPostsAgainOnRequest();
    void uploadRequests_data();
    void uploadRequests();
    void closeAndResizeReachTheDialog();

private:
    Document::Pointer addDocument(const QString &title, quint64 remoteId, const QString &fileName,
        const QByteArray &content);
    QList<RecordedRequest> requestsTo(const QString &path) const;
    // Loads the page for the documents and waits until it is shown.
    bool showPage(WebViewSendEmail *view, const QString &referrer);

    QTemporaryDir m_dir;
    std::unique_ptr<WebServiceStandIn> m_service;
    std::unique_ptr<XmlApiFilesStandIn> m_files;
    std::unique_ptr<RemoteDataStore> m_store;
    QList<Document::Pointer> m_documents;
    QHash<QString, QString> m_hashes; // file name -> hash
};

void TestWebViewSendEmail::initTestCase()
{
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
    QSignalSpy opened(m_store.get(), &LocalDataStore::opened);
    QVERIFY(opened.wait(60000));
    QVERIFY(opened.at(0).at(0).toBool());

    // a.pdf belongs to the first document and also to the never-synchronised third one.
    m_documents = { addDocument(u"Growth"_s, 18446744073709551557ULL, u"a.pdf"_s, "%PDF a"),
        addDocument(u"Form"_s, 42, u"b.pdf"_s, QByteArray(4000, 'b')),
        addDocument(u"Draft"_s, 0, u"c.pdf"_s, "%PDF c") };
    m_documents.at(2)->setFiles(m_documents.at(2)->files() + m_documents.at(0)->files());
}

void TestWebViewSendEmail::cleanup()
{
    m_documents.clear();
    m_store.reset();
    m_files.reset();
    m_service->removeRoutes();
    m_service->clearRequests();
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
    if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size())
        return {};
    m_hashes.insert(fileName, sha1(content));
    Document::Pointer document = Document::create();
    document->setFieldValue(Document::TitleField, title);
    m_store->libraryGroup()->addDocuments({ document });
    if (remoteId != 0)
        m_store->linkLocalServerDocumentIds(document->id(), remoteId);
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
    posts = requestsTo(emailPath);
    QCOMPARE(posts.size(), 2);
    const QJsonObject again = QJsonDocument::fromJson(posts.at(1).body).object();
    QCOMPARE(again[u"documents"_s][1][u"document"_s][u"title"_s].toString(), u"On Form"_s);
}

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

    m_hashes.insert(u"elsewhere"_s, sha1("not attached to any of them"));
    WebViewSendEmail view(Account(QString(), QString(), m_service->url()));
    view.setRemoteDataStore(m_store.get());
    view.resize(600, 400);
    view.show();
    QVERIFY(showPage(&view, u"toolbar"_s));

    JSSendEmail *page = view.sendEmailObject();
    page->setUpdateProgressCallback(progressCallback);
    page->setUploadFilesCompletedCallback(u"document.title = 'completed after ' + document.title"_s);
    page->setUploadFilesFailedCallback(u"document.title = 'failed after ' + document.title"_s);
    QStringList hashes;
    for (const QString &name : std::as_const(files))
        hashes.append(m_hashes.value(name));
    page->requestFileUploads(hashes);

    QTRY_COMPARE_WITH_TIMEOUT(view.title(), title, 30000);
    QStringList sent;
    const QList<RecordedRequest> uploads = requestsTo(u"/api/files/upload.xml"_s);
    for (const RecordedRequest &upload : uploads) {
        for (const auto &[name, value] : upload.queryItems) {
            if (name == "sha1_hash"_L1)
                sent.append(m_hashes.key(value));
        }
    }
    QCOMPARE(sent, uploaded);
}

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

QUILLERY_SANDBOXED_TEST_MAIN(TestWebViewSendEmail)
#include "tst_WebViewSendEmail.moc"
