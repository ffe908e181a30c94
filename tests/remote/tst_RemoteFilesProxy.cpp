/*
 * Runs a RemoteFilesProxy against a web service on the loopback interface and checks the requests
 * it sends as well as the signal it ends with. For each test row init() builds a new service, a
 * file store on top of it and a proxy whose account points at that service. A test then sets up
 * stored content or a fixed answer, calls create, upload, unlink or get, and inspects the signal
 * spies and the recorded requests. Downloads that go through the JSON API are led back to the same
 * service by two small subclasses, so both routes end up in one request list.
 */
#include <common/webservice/LoopbackTls.h>
#include <common/webservice/WebServiceStandIn.h>
#include <common/webservice/XmlApiAnswers.h>
#include <common/webservice/XmlApiFilesStandIn.h>
#include <openapi/OpenApiFetchFile.h>
#include <remote/RemoteFilesProxy.h>
#include <shared/Account.h>
#include <shared/DefaultEndpoints.h>
#include <shared/GlobalSettings.h>
#include <shared/Settings.h>

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

using QueryItems = QList<QPair<QString, QString>>;

// Tests that store or send these 36 bytes under a name without a suffix expect the proxy to settle
// on "pdf", so the %PDF- start has to stay.
const QByteArray PdfContent = "%PDF-1.4\n1 0 obj << >> endobj\n%%EOF\n";
// The largest quint64, 2^64 - 1. createLinksByHash expects it as group_id for a file whose group
// was left at RemoteFile::NoGroup.
const QString PersonalLibrary = u"18446744073709551615"_s;

QString sha1(const QByteArray &content)
{
    return QString::fromLatin1(QCryptographicHash::hash(content, QCryptographicHash::Sha1).toHex());
}

// The query items the proxy chose, without the ones every request carries.
QueryItems ownQueryItems(const RecordedRequest &request)
{
    static const QStringList standard = { u"av"_s, u"id"_s, u"cv"_s, u"l"_s, u"ins"_s, u"osv"_s };
    // Order and repeats are kept, because the tests compare the whole list: av, document_id, id,
    // sha1_hash comes out as document_id, sha1_hash.
    QueryItems items;
    for (const auto &item : request.queryItems) {
        if (!standard.contains(item.first))
            items.append(item);
    }
    return items;
}

// The single key av stands for the whole standard set here. That is enough to tell the two
// download routes apart, since JSON API requests are expected without it.
bool hasStandardItems(const RecordedRequest &request)
{
    for (const auto &item : request.queryItems) {
        if (item.first == u"av"_s)
            return true;
    }
    return false;
}

// The JSON API's download, sent to the stand-in in place of the service.
class LoopbackFetchFile final : public OpenApiFetchFile
{
public:
    LoopbackFetchFile(const QUrl &endpoint, QObject *parent)
        : OpenApiFetchFile(nullptr, parent)
        , m_endpoint(endpoint)
    {
    }
    // Takes just the path from the caller; scheme, host and port come from m_endpoint. A download
    // from files.quillery.test therefore still arrives at the loopback service, as /files/
    // followed by the hash.
    QUrl createRequestUrl(const QString &path) const override
    {
        QUrl url = m_endpoint;
        url.setPath(path);
        return url;
    }

private:
    QUrl m_endpoint;
};

// Replaces the one factory method that makes JSON API downloads. The choice between the two
// routes, the checks on the content and the storing stay those of RemoteFilesProxy, which is what
// the tests are after.
class LoopbackFilesProxy final : public RemoteFilesProxy
{
public:
    LoopbackFilesProxy(const Account &account, const QUrl &jsonEndpoint)
        : RemoteFilesProxy(account, nullptr)
        , m_jsonEndpoint(jsonEndpoint)
    {
    }

protected:
    // Called by the proxy when it picks the JSON route. The new object is handed the given parent,
    // and downloadGoesThroughTheJsonApiOnlyForItsHosts waits until no such object is left among
    // the proxy's children.
    OpenApiFetchFile *createFetchFile(QObject *parent) override
    {
        return new LoopbackFetchFile(m_jsonEndpoint, parent);
    }

private:
    QUrl m_jsonEndpoint;
};

} // namespace

// Qt Test calls initTestCase once, and init and cleanup around every row. A table is found by its
// name alone, so a test slot and its _data slot must be renamed together.
class TestRemoteFilesProxy : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void createLinksByHash();
    void linkThenContentThenCreated_data();
    void linkThenContentThenCreated();
    void contentRefusedAgainFailsTheCreate();
    void upload_data();
    void upload();
    void uploadAnsweredFileNotFoundEnds();
    void answerWithoutTheFileFails_data();
    void answerWithoutTheFileFails();
    void localProblemsSendNothing_data();
    void localProblemsSendNothing();
    void unlink();
    void download_data();
    void download();
    void downloadGoesThroughTheJsonApiOnlyForItsHosts_data();
    void downloadGoesThroughTheJsonApiOnlyForItsHosts();
    void downloadThatIsNotTheFileIsRefused_data();
    void downloadThatIsNotTheFileIsRefused();
    void onlyWebAddressesAreDownloaded_data();
    void onlyWebAddressesAreDownloaded();
    void addressOnTheServiceIsDownloadedFromIt_data();
    void addressOnTheServiceIsDownloadedFromIt();

private:
    RemoteFile localFile(const QString &name, const QByteArray &content, quint64 documentId,
        quint64 groupId = RemoteFile::NoGroup);
    RemoteFile remoteFile(const QUrl &uri, const QString &hash) const;

    // Shared by all tests of the run, so files written by one test are still there for the next. A
    // test that needs a missing file must use a name that no other test writes, as "missing.pdf"
    // does.
    QTemporaryDir m_dir;
    // Declared in the order they are built: the store takes a plain pointer to the service, and
    // the proxy's account holds the service's address. Destruction in reverse order keeps that
    // pointer valid for as long as the store lives.
    std::unique_ptr<WebServiceStandIn> m_service;
    std::unique_ptr<XmlApiFilesStandIn> m_files;
    std::unique_ptr<RemoteFilesProxy> m_proxy;
};

void TestRemoteFilesProxy::initTestCase()
{
    // Test mode moves the writable standard locations to separate test folders, so it has to be on
    // before other code asks for such a path.
    QStandardPaths::setTestModeEnabled(true);
    // The service is set up with a TLS configuration, so its authority has to be trusted before
    // the first connection or the requests would fail in the handshake.
    QVERIFY(LoopbackTls::trustAuthority());
    QVERIFY(m_dir.isValid());
    Document::registerMetaTypes();
    Document::registerDocumentTypes();
    qRegisterMetaType<ApiError>();
}

void TestRemoteFilesProxy::init()
{
    // A new service for each row starts with an empty request list, which is why the tests can
    // compare requests().size() with exact numbers. It must be listening before url() is read for
    // the account and the proxy.
    m_service = std::make_unique<WebServiceStandIn>(LoopbackTls::serverConfiguration());
    QVERIFY(m_service->isListening());
    m_files = std::make_unique<XmlApiFilesStandIn>(m_service.get());
    const Account account(
        u"reader@example.org"_s, Account::hashPassword(u"secret"_s), m_service->url());
    m_proxy = std::make_unique<LoopbackFilesProxy>(account, m_service->url());
}

void TestRemoteFilesProxy::cleanup()
{
    m_proxy.reset();
    m_files.reset();
    m_service.reset();
    // The host tests put a value here that would otherwise last for the session and change the
    // route chosen in later rows. Removing it here also covers rows that stop early at a failed
    // check.
    Settings::global()->remove(Settings::QuilleryWeb_OpenApiServer);
}

// Describes a file in m_dir and gives it the hash of the content passed in, whether or not
// anything was written. An existing file of the same name is overwritten.
RemoteFile TestRemoteFilesProxy::localFile(
    const QString &name, const QByteArray &content, quint64 documentId, quint64 groupId)
{
    const QString path = m_dir.filePath(name);
    QFile file(path);
    // Null and empty differ here: QByteArray() writes nothing, so the address points to a missing
    // file, while QByteArray("") is not null and creates a file of zero bytes.
    if (!content.isNull() && file.open(QIODevice::WriteOnly))
        file.write(content);
    RemoteFile remote;
    remote.uri = QUrl::fromLocalFile(path);
    remote.hash = sha1(content);
    remote.documentId = documentId;
    remote.groupId = groupId;
    return remote;
}

// The document's title matters to the callers: download() looks for "Growth and Form" in the name
// of the stored file. The hash is passed separately from the address so that a test can make the
// two disagree.
RemoteFile TestRemoteFilesProxy::remoteFile(const QUrl &uri, const QString &hash) const
{
    RemoteFile remote;
    remote.uri = uri;
    remote.hash = hash;
    remote.documentId = 42;
    remote.document = Document::create(u"{d0c}"_s);
    remote.document->setFieldValue(Document::TitleField, u"Growth and Form"_s);
    remote.document->setFieldValue(Document::YearField, 1917);
    return remote;
}

void TestRemoteFilesProxy::createLinksByHash()
{
    const RemoteFile file = localFile(u"paper.pdf"_s, PdfContent, 42);
    // The server has these bytes before create() is called, so the hash alone is enough and one
    // request does it. Without this line the proxy would have to send the content too, as in
    // linkThenContentThenCreated.
    m_files->addContent(PdfContent, u"paper.pdf"_s);
    QSignalSpy created(m_proxy.get(), &RemoteFilesProxy::created);
    m_proxy->create(file);
    QVERIFY(created.wait());

    const QList<RecordedRequest> requests = m_service->requests();
    QCOMPARE(requests.size(), 1);
    const RecordedRequest &request = requests.first();
    QCOMPARE(request.method, QByteArray("POST"));
    QCOMPARE(request.path, u"/api/files/create.xml"_s);
    // The items are compared in this order. For PdfContent the file_length is 36.
    QCOMPARE(ownQueryItems(request),
        (QueryItems { { u"document_id"_s, u"42"_s },
            { u"file_length"_s, QString::number(PdfContent.size()) },
            { u"group_id"_s, PersonalLibrary }, { u"sha1_hash"_s, file.hash } }));
    // The link request has the four letters POST as its body. Together with the missing
    // Content-Disposition this shows that no file content was sent.
    QCOMPARE(request.body, QByteArray("POST"));
    QVERIFY(!request.hasHeader("Content-Disposition"));
    QVERIFY(request.header("Authorization").startsWith("Basic "));

    const auto answer = created.first().first().value<RemoteFile>();
    QCOMPARE(answer.hash, file.hash);
    QCOMPARE(answer.uri, m_files->fileUrl(file.hash));
    QVERIFY(!answer.downloadRestricted);
    QCOMPARE(m_files->links(), (QList<XmlApiFilesStandIn::Link> { { 42, file.hash } }));
}

// requestUpload is the method the service asks for when it lacks the content, and method is the
// one the proxy must then use. With none named, POST is expected.
void TestRemoteFilesProxy::linkThenContentThenCreated_data()
{
    QTest::addColumn<QByteArray>("requestUpload");
    QTest::addColumn<QByteArray>("method");
    QTest::newRow("PUT asked") << QByteArray("PUT") << QByteArray("PUT");
    QTest::newRow("POST asked") << QByteArray("POST") << QByteArray("POST");
    QTest::newRow("no method named") << QByteArray() << QByteArray("POST");
}

// The store does not know the content here. The first request offers the hash and is turned down,
// the second sends the bytes, and only then does the proxy emit created. The refusal in between
// must not show up as createFailed.
void TestRemoteFilesProxy::linkThenContentThenCreated()
{
    QFETCH(QByteArray, requestUpload);
    QFETCH(QByteArray, method);
    m_files->setRequestUploadMethod(requestUpload);
    const RemoteFile file = localFile(u"paper.pdf"_s, PdfContent, 42, 7);
    QSignalSpy created(m_proxy.get(), &RemoteFilesProxy::created);
    QSignalSpy failed(m_proxy.get(), &RemoteFilesProxy::createFailed);
    m_proxy->create(file);
    QVERIFY(created.wait());
    QCOMPARE(failed.count(), 0);

    const QList<RecordedRequest> requests = m_service->requests();
    QCOMPARE(requests.size(), 2);
    // The link request has four items of its own. The content request below keeps just document_id
    // and group_id, as length and hash describe a file that is now sent itself.
    QCOMPARE(ownQueryItems(requests.at(0)).size(), 4);
    const RecordedRequest &content = requests.at(1);
    QCOMPARE(content.method, method);
    QCOMPARE(content.path, u"/api/files/create.xml"_s);
    QCOMPARE(ownQueryItems(content),
        (QueryItems { { u"document_id"_s, u"42"_s }, { u"group_id"_s, u"7"_s } }));
    QCOMPARE(content.body, PdfContent);
    QCOMPARE(
        content.header("Content-Disposition"), QByteArray("attachment; filename=\"paper.pdf\""));
    QCOMPARE(content.header("Content-Type"), QByteArray("application/pdf"));

    QCOMPARE(created.first().first().value<RemoteFile>().hash, file.hash);
    QCOMPARE(m_files->content(file.hash), PdfContent);
    QCOMPARE(m_files->links(), (QList<XmlApiFilesStandIn::Link> { { 42, file.hash } }));
}

void TestRemoteFilesProxy::contentRefusedAgainFailsTheCreate()
{
    // Turns down the link by hash and the content after it, so the proxy has to give up after its
    // second request instead of sending the content again and again.
    m_files->setAlwaysFileNotFound(true);
    QSignalSpy created(m_proxy.get(), &RemoteFilesProxy::created);
    QSignalSpy failed(m_proxy.get(), &RemoteFilesProxy::createFailed);
    m_proxy->create(localFile(u"paper.pdf"_s, PdfContent, 42));
    QVERIFY(failed.wait());
    QCOMPARE(failed.first().first().value<ApiError>().errorType(), ApiError::FILENOTFOUND);
    // A further create would reach the server before this later call.
    QSignalSpy unlinked(m_proxy.get(), &RemoteFilesProxy::unlinked);
    m_proxy->unlink(RemoteFile());
    QVERIFY(unlinked.wait());
    const QList<RecordedRequest> requests = m_service->requests();
    // These are the link, the content and the unlink. A further attempt at the create would take
    // index 2 and push the unlink to index 3.
    QCOMPARE(requests.size(), 3);
    QCOMPARE(requests.at(2).path, u"/api/files/unlink.xml"_s);
    QCOMPARE(failed.count(), 1);
    QCOMPARE(created.count(), 0);
}

// A suffix that is already there wins over the content: "Notes.TXT" keeps its name though its
// bytes start with %PDF. Only a name without a suffix gets one, and only if the content is
// recognised, so "readme" stays as it is.
void TestRemoteFilesProxy::upload_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QByteArray>("disposition");
    QTest::newRow("pdf without suffix gets one")
        << u"notes"_s << PdfContent << QByteArray("attachment; filename=\"notes.pdf\"");
    QTest::newRow("suffix in capitals kept") << u"Notes.TXT"_s << QByteArray("%PDF but text")
                                             << QByteArray("attachment; filename=\"Notes.TXT\"");
    QTest::newRow("other content without suffix") << u"readme"_s << QByteArray("plain words")
                                                  << QByteArray("attachment; filename=\"readme\"");
}

void TestRemoteFilesProxy::upload()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, content);
    QFETCH(QByteArray, disposition);
    const RemoteFile file = localFile(name, content, 0);
    QSignalSpy uploaded(m_proxy.get(), &RemoteFilesProxy::uploaded);
    m_proxy->upload(file);
    QVERIFY(uploaded.wait());

    const QList<RecordedRequest> requests = m_service->requests();
    QCOMPARE(requests.size(), 1);
    const RecordedRequest &request = requests.first();
    QCOMPARE(request.method, QByteArray("POST"));
    QCOMPARE(request.path, u"/api/files/upload.xml"_s);
    // Unlike create, upload sends neither document_id nor group_id, and the content goes out in
    // the first request.
    QCOMPARE(ownQueryItems(request),
        (QueryItems { { u"file_length"_s, QString::number(content.size()) },
            { u"sha1_hash"_s, file.hash } }));
    QCOMPARE(request.body, content);
    QCOMPARE(request.header("Content-Disposition"), disposition);
    QCOMPARE(uploaded.first().first().value<RemoteFile>().hash, file.hash);
}

void TestRemoteFilesProxy::uploadAnsweredFileNotFoundEnds()
{
    // The same error makes create() go on to a second request with the content. For upload() the
    // content has already been sent, so the error is final even though the answer carries PUT.
    m_service->route("POST", u"/api/files/upload.xml"_s, [](const RecordedRequest &) {
        return XmlApiAnswers::failed(404, { "FILENOTFOUND", u"gone"_s, {}, "PUT", {}, {} });
    });
    QSignalSpy failed(m_proxy.get(), &RemoteFilesProxy::uploadFailed);
    m_proxy->upload(localFile(u"paper.pdf"_s, PdfContent, 0));
    // The sender of shared files moves on only when the upload ends one way or the other.
    QVERIFY(failed.wait());
    QCOMPARE(failed.first().first().value<ApiError>().errorType(), ApiError::FILENOTFOUND);
    QCOMPARE(m_service->requests().size(), 1);
}

void TestRemoteFilesProxy::answerWithoutTheFileFails_data()
{
    QTest::addColumn<bool>("upload");
    QTest::addColumn<QByteArray>("inner");
    for (const bool upload : { false, true }) {
        const char *call = upload ? "upload" : "create";
        QTest::addRow("%s, no file element", call) << upload << QByteArray();
        // This file element has an address but no hash, so the address alone must not pass as
        // proof that the file arrived.
        QTest::addRow("%s, file without its hash", call)
            << upload << QByteArray("<m:file><m:uri>https://files.example.org/a</m:uri></m:file>");
    }
}

// An answer that names no file does not say that the server has it: taken as the file sent, a
// shared file counted as delivered, and the sync's upload step waited for an answer that had come.
void TestRemoteFilesProxy::answerWithoutTheFileFails()
{
    QFETCH(bool, upload);
    QFETCH(QByteArray, inner);
    const QByteArray method = upload ? "upload" : "create";
    // The method name is used twice, in the path and in the result element, so the answer is well
    // formed for the call and lacks nothing but the file.
    m_service->reply("POST", u"/api/files/%1.xml"_s.arg(QString::fromLatin1(method)),
        XmlApiAnswers::ok(XmlApiAnswers::result(method, "files", inner)));
    QSignalSpy created(m_proxy.get(), &RemoteFilesProxy::created);
    QSignalSpy uploaded(m_proxy.get(), &RemoteFilesProxy::uploaded);
    QSignalSpy createFailed(m_proxy.get(), &RemoteFilesProxy::createFailed);
    QSignalSpy uploadFailed(m_proxy.get(), &RemoteFilesProxy::uploadFailed);
    const RemoteFile file = localFile(u"paper.pdf"_s, PdfContent, 42);
    if (upload)
        m_proxy->upload(file);
    else
        m_proxy->create(file);
    QSignalSpy &failed = upload ? uploadFailed : createFailed;
    // Counting the success signals too ends the wait as soon as the call ends in either way. A
    // wrong created or uploaded then fails at the next line instead of running into the timeout.
    QTRY_COMPARE(failed.count() + created.count() + uploaded.count(), 1);
    QCOMPARE(failed.count(), 1);
    QCOMPARE(failed.first().first().value<ApiError>().errorType(), ApiError::CLIENTPARSEFAILED);
    QCOMPARE((upload ? createFailed : uploadFailed).count(), 0);
}

void TestRemoteFilesProxy::localProblemsSendNothing_data()
{
    QTest::addColumn<bool>("upload");
    QTest::addColumn<QString>("problem");
    QTest::addColumn<int>("kind");
    for (const bool upload : { false, true }) {
        const char *call = upload ? "upload" : "create";
        QTest::addRow("%s, missing file", call)
            << upload << u"missing"_s << int(ApiError::CLIENTFILENOTFOUND);
        // An empty file is reported with the same error as a missing one, so callers cannot tell
        // the two apart by the error type.
        QTest::addRow("%s, empty file", call)
            << upload << u"empty"_s << int(ApiError::CLIENTFILENOTFOUND);
    }
    // A link by hash reads no content; only the content requests see the change.
    QTest::newRow("upload, edited since import")
        << true << u"changed"_s << int(ApiError::CLIENTFILECONTENTCHANGED);
}

// The signal is checked right after the call with no wait, so the proxy must emit these failures
// before create() or upload() returns. Moving them to the event loop would break this test and
// callers that rely on it.
void TestRemoteFilesProxy::localProblemsSendNothing()
{
    QFETCH(bool, upload);
    QFETCH(QString, problem);
    QFETCH(int, kind);
    RemoteFile file;
    if (problem == u"missing"_s) {
        file = localFile(u"missing.pdf"_s, QByteArray(), 42);
    } else if (problem == u"empty"_s) {
        file = localFile(u"empty.pdf"_s, QByteArray(""), 42);
    } else {
        file = localFile(u"edited.pdf"_s, PdfContent, 42);
        // Replacing the hash instead of the file gives the same mismatch as an edit after import:
        // the bytes on disk no longer have the hash on record.
        file.hash = sha1("the content as imported");
    }
    QSignalSpy createFailed(m_proxy.get(), &RemoteFilesProxy::createFailed);
    QSignalSpy uploadFailed(m_proxy.get(), &RemoteFilesProxy::uploadFailed);
    if (upload)
        m_proxy->upload(file);
    else
        m_proxy->create(file);
    QSignalSpy &failed = upload ? uploadFailed : createFailed;
    QCOMPARE(failed.count(), 1);
    QCOMPARE(int(failed.first().first().value<ApiError>().errorType()), kind);
    QCOMPARE((upload ? createFailed : uploadFailed).count(), 0);
    QCOMPARE(m_proxy->lastRequestId(), -1); // no request was made
}

void TestRemoteFilesProxy::unlink()
{
    RemoteFile a;
    a.documentId = 12;
    a.hash = u"aaaa"_s;
    a.uri = QUrl(u"https://files.example/aaaa"_s);
    // Two files of document 12 and one of document 13 make the body cover both several hashes for
    // one document and several documents in one request.
    RemoteFile b = a;
    b.hash = u"bbbb"_s;
    RemoteFile c = a;
    c.documentId = 13;
    c.hash = u"cccc"_s;
    QSignalSpy unlinked(m_proxy.get(), &RemoteFilesProxy::unlinked);
    m_proxy->unlink({ a, b, c });
    QVERIFY(unlinked.wait());

    const QList<RecordedRequest> requests = m_service->requests();
    QCOMPARE(requests.size(), 1);
    QCOMPARE(requests.first().method, QByteArray("POST"));
    QCOMPARE(requests.first().path, u"/api/files/unlink.xml"_s);
    QVERIFY(ownQueryItems(requests.first()).isEmpty());
    QFile golden(QFINDTESTDATA("data/files-unlink.xml"));
    QVERIFY(golden.open(QIODevice::ReadOnly));
    // The body is compared byte for byte, so a change in element order or whitespace also needs a
    // new data file.
    QCOMPARE(requests.first().body, golden.readAll());

    // The signal hands back the files in the order they were passed in, with document and hash
    // intact.
    const auto files = unlinked.first().first().value<QList<RemoteFile>>();
    QCOMPARE(files.size(), 3);
    QCOMPARE(files.at(0).documentId, 12u);
    QCOMPARE(files.at(0).hash, u"aaaa"_s);
    QCOMPARE(files.at(1).documentId, 12u);
    QCOMPARE(files.at(1).hash, u"bbbb"_s);
    QCOMPARE(files.at(2).documentId, 13u);
    QCOMPARE(files.at(2).hash, u"cccc"_s);
}

// The suffix comes from the server's name when that has one and otherwise from the content. With
// neither to go by, the file is stored without a suffix.
void TestRemoteFilesProxy::download_data()
{
    QTest::addColumn<QString>("serverName");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("suffix");
    QTest::newRow("server's suffix") << u"paper.pdf"_s << QByteArray("any bytes") << u"pdf"_s;
    QTest::newRow("no name, pdf content") << QString() << PdfContent << u"pdf"_s;
    QTest::newRow("name without suffix, html content")
        << u"page"_s << QByteArray("<html><body>x</body></html>") << u"html"_s;
    QTest::newRow("unknown content without suffix") << QString() << QByteArray("xyz") << QString();
    QTest::newRow("folders in the name are dropped")
        << u"../../../outside.txt"_s << QByteArray("text") << u"txt"_s;
    QTest::newRow("backslash folders are dropped")
        << u"..\\..\\outside.txt"_s << QByteArray("text 2") << u"txt"_s;
    // The part after the slash is just "f", which has no dot, so no suffix is left.
    QTest::newRow("suffix cut to letters and digits")
        << u"a.p d/f"_s << QByteArray("text 3") << QString();
    // Characters other than letters and digits are dropped from the suffix: "pd;f$1" becomes
    // "pdf1".
    QTest::newRow("suffix with punctuation") << u"a.pd;f$1"_s << QByteArray("text 4") << u"pdf1"_s;
}

void TestRemoteFilesProxy::download()
{
    QFETCH(QString, serverName);
    QFETCH(QByteArray, content);
    QFETCH(QString, suffix);
    const QString hash = m_files->addContent(content, serverName);
    QTemporaryDir base;
    const QDir folder(base.filePath(u"new/folder"_s)); // made when missing
    QSignalSpy got(m_proxy.get(), &RemoteFilesProxy::got);
    QSignalSpy failed(m_proxy.get(), &RemoteFilesProxy::getFailed);
    m_proxy->get(remoteFile(m_files->fileUrl(hash), hash), folder);
    QVERIFY(got.wait());
    QCOMPARE(failed.count(), 0);

    const auto file = got.first().first().value<RemoteFile>();
    QVERIFY(file.uri.isLocalFile());
    const QFileInfo stored(file.uri.toLocalFile());
    // A server name such as "../../../outside.txt" must not move the file, so the folder has to be
    // exactly the one passed to get().
    QCOMPARE(stored.absolutePath(), folder.absolutePath());
    QCOMPARE(stored.suffix(), suffix);
    QVERIFY2(
        stored.completeBaseName().contains(u"Growth and Form"_s), qPrintable(stored.fileName()));
    QFile written(stored.filePath());
    QVERIFY(written.open(QIODevice::ReadOnly));
    QCOMPARE(written.readAll(), content);
    QCOMPARE(file.hash, hash);
    // Two levels up from new/folder is base itself, so a name with two parent steps would leave a
    // file here if it were followed.
    QCOMPARE(QDir(base.path()).entryList(QDir::Files).size(), 0);
    QCOMPARE(folder.entryList(QDir::Files | QDir::Hidden).size(), 1); // no temporary left
}

void TestRemoteFilesProxy::downloadGoesThroughTheJsonApiOnlyForItsHosts_data()
{
    QTest::addColumn<QString>("host");
    QTest::addColumn<bool>("json");
    QTest::newRow("configured JSON host") << u"files.quillery.test"_s << true;
    QTest::newRow("built-in JSON host") << DefaultEndpoints::endpoint(DefaultEndpoints::Staging,
        DefaultEndpoints::OpenApiServer) << true;
    QTest::newRow("built-in old JSON host") << DefaultEndpoints::endpoint(DefaultEndpoints::Live,
        DefaultEndpoints::OpenApiOldServer) << true;
    // An empty host leaves the address of the loopback service unchanged, which is not one of the
    // JSON API's hosts and so takes the XML API's route.
    QTest::newRow("another host") << QString() << false;
}

void TestRemoteFilesProxy::downloadGoesThroughTheJsonApiOnlyForItsHosts()
{
    QFETCH(QString, host);
    QFETCH(bool, json);
    // Has to be set before get(), since the first row expects this host to be recognised as the
    // JSON API's. SessionOnly keeps it out of the stored settings.
    Settings::global()->setValue(
        Settings::QuilleryWeb_OpenApiServer, u"files.quillery.test"_s, Settings::SessionOnly);
    const QString hash = m_files->addContent(PdfContent, QString());
    QUrl uri = m_files->fileUrl(hash);
    if (!host.isEmpty()) {
        uri.setHost(host);
        // A port of -1 removes the loopback port, leaving an address as the real host would have
        // it. LoopbackFetchFile uses only its path, so the host name is never looked up.
        uri.setPort(-1);
    }
    QTemporaryDir folder;
    QSignalSpy got(m_proxy.get(), &RemoteFilesProxy::got);
    m_proxy->get(remoteFile(uri, hash), QDir(folder.path()));
    QVERIFY(got.wait());

    const QList<RecordedRequest> requests = m_service->requests();
    QCOMPARE(requests.size(), 1);
    // Both routes ask for the same path, so the path cannot show which one was taken; the standard
    // query items below do.
    QCOMPARE(requests.first().path, u"/files/"_s + hash);
    // Only the XML API's requests carry our standard query items.
    QCOMPARE(hasStandardItems(requests.first()), !json);
    QCOMPARE(
        QFileInfo(got.first().first().value<RemoteFile>().uri.toLocalFile()).suffix(), u"pdf"_s);
    // The fetch object may still exist when got is emitted, so this polls until it is gone. It
    // would fail if the proxy kept such objects after a download.
    QTRY_VERIFY(m_proxy->findChildren<OpenApiFetchFile *>().isEmpty());
}

void TestRemoteFilesProxy::downloadThatIsNotTheFileIsRefused_data()
{
    QTest::addColumn<bool>("json");
    // Says whether the store has content at the requested address. If so, the download itself
    // succeeds and the hash check has to refuse it; if not, the request already fails.
    QTest::addColumn<bool>("known");
    QTest::newRow("other bytes than the hash names") << false << true;
    QTest::newRow("other bytes through the JSON API") << true << true;
    QTest::newRow("no such file") << false << false;
}

// None of these addresses is http or https. Some of them could be read without a network, so the
// scheme has to be checked before anything is opened.
void TestRemoteFilesProxy::onlyWebAddressesAreDownloaded_data()
{
    QTest::addColumn<QUrl>("uri");
    const QString local = QFINDTESTDATA("tst_RemoteFilesProxy.cpp");
    QTest::newRow("local file") << QUrl::fromLocalFile(local);
    QTest::newRow("resource") << QUrl(u"qrc:/loopback-tls/server.crt"_s);
    QTest::newRow("data") << QUrl(u"data:text/plain;base64,eHl6"_s);
    QTest::newRow("ftp") << QUrl(u"ftp://127.0.0.1/file"_s);
}

void TestRemoteFilesProxy::onlyWebAddressesAreDownloaded()
{
    QFETCH(QUrl, uri);
    QTemporaryDir folder;
    QSignalSpy got(m_proxy.get(), &RemoteFilesProxy::got);
    QSignalSpy failed(m_proxy.get(), &RemoteFilesProxy::getFailed);
    m_proxy->get(remoteFile(uri, sha1("xyz")), QDir(folder.path()));
    // The refusal comes before get() returns and before a request is made, which is why nothing is
    // waited for and lastRequestId() is still -1.
    QCOMPARE(failed.count(), 1);
    QCOMPARE(failed.first().first().value<ApiError>().errorType(), ApiError::INVALIDURI);
    QCOMPARE(m_proxy->lastRequestId(), -1);
    QCOMPARE(got.count(), 0);
    QVERIFY(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden).isEmpty());
}

void TestRemoteFilesProxy::addressOnTheServiceIsDownloadedFromIt_data()
{
    QTest::addColumn<QString>("form"); // %1: the file's hash
    QTest::newRow("path") << u"/files/%1"_s;
    // A relative path has to be resolved against the root of the service: for the hash ab12,
    // "files/ab12" must be requested as /files/ab12.
    QTest::newRow("path without its slash") << u"files/%1"_s;
    QTest::newRow("path with a query") << u"/files/%1?disposition=attachment"_s;
}

// The service may name a file by a path on itself: it is fetched from the service, with the
// account's credentials.
void TestRemoteFilesProxy::addressOnTheServiceIsDownloadedFromIt()
{
    QFETCH(QString, form);
    const QString hash = m_files->addContent(PdfContent, u"paper.pdf"_s);
    QTemporaryDir folder;
    QSignalSpy got(m_proxy.get(), &RemoteFilesProxy::got);
    QSignalSpy failed(m_proxy.get(), &RemoteFilesProxy::getFailed);
    // The address has neither scheme nor host, so the proxy must complete it from the account's
    // service before it applies its rule on web addresses.
    m_proxy->get(remoteFile(QUrl(form.arg(hash)), hash), QDir(folder.path()));
    QVERIFY(got.wait());
    QCOMPARE(failed.count(), 0);

    const QList<RecordedRequest> requests = m_service->requests();
    QCOMPARE(requests.size(), 1);
    QCOMPARE(requests.first().path, u"/files/"_s + hash);
    QVERIFY(requests.first().header("Authorization").startsWith("Basic "));
    QFile written(got.first().first().value<RemoteFile>().uri.toLocalFile());
    QVERIFY(written.open(QIODevice::ReadOnly));
    QCOMPARE(written.readAll(), PdfContent);
}

void TestRemoteFilesProxy::downloadThatIsNotTheFileIsRefused()
{
    QFETCH(bool, json);
    QFETCH(bool, known);
    Settings::global()->setValue(
        Settings::QuilleryWeb_OpenApiServer, u"files.quillery.test"_s, Settings::SessionOnly);
    const QString served = m_files->addContent(PdfContent, u"paper.pdf"_s);
    QUrl uri = m_files->fileUrl(known ? served : sha1("nothing"));
    if (json) {
        uri.setHost(u"files.quillery.test"_s);
        uri.setPort(-1);
    }
    QTemporaryDir folder;
    QSignalSpy got(m_proxy.get(), &RemoteFilesProxy::got);
    QSignalSpy failed(m_proxy.get(), &RemoteFilesProxy::getFailed);
    // The document lists a hash that matches neither the stored content nor the requested address,
    // so even a complete download must be refused.
    m_proxy->get(remoteFile(uri, sha1("what the document lists")), QDir(folder.path()));
    QVERIFY(failed.wait());
    // Only a mismatch of content has a fixed error type here. For the unknown address it is enough
    // that getFailed arrives.
    if (known)
        QCOMPARE(failed.first().first().value<ApiError>().errorType(), ApiError::COMMANDFAILED);
    QCOMPARE(got.count(), 0);
    // Refused content must not stay behind, not even as a hidden temporary file.
    QVERIFY(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden).isEmpty());
}

QTEST_MAIN(TestRemoteFilesProxy)
#include "tst_RemoteFilesProxy.moc"
