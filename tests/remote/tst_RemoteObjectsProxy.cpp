#include <remote/ProxyWorker.h>
#include <remote/RemoteObjectsProxy.h>

#include <common/webservice/LoopbackTls.h>
#include <common/webservice/WebServiceStandIn.h>
#include <common/webservice/XmlApiAnswers.h>
#include <shared/Account.h>

#include <QPointer>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <atomic>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

const QString email = u"reader@example.org"_s;
const QString passwordHash = u"0123456789abcdef0123456789abcdef01234567"_s;

// Reads a streamed answer to its end; answers what the test set.
class ProbeWorker final : public ProxyWorker
{
public:
    ProbeWorker(RemoteObjectsProxy *proxy, const Account &account, const QString &objectName,
        bool acceptStream)
        : ProxyWorker(proxy, account, objectName)
        , m_acceptStream(acceptStream)
    {
    }

protected:
    bool processMethodCallResult(
        int, const QUrl &, XmlStreamReader *reader, quint64, const QVariant &) override
    {
        while (!reader->atEnd())
            reader->readNext();
        return m_acceptStream;
    }

private:
    const bool m_acceptStream;
};

} // namespace

// A proxy that records every answer it is given.
class ProbeProxy final : public RemoteObjectsProxy
{
    Q_OBJECT
public:
    struct Answer
    {
        QString urlString;
        bool failed = false;
        QDomDocument document;
        ApiError error;
        QVariant userData;
        QByteArray downloaded;
        QString fileName;
    };

    ProbeProxy(const QString &objectName, const Account &account, bool stream = false,
        bool acceptStream = true)
        : RemoteObjectsProxy(objectName, account)
        , m_stream(stream)
        , m_acceptStream(acceptStream)
    {
        connect(this, &RemoteObjectsProxy::downloadUrlResult, this,
            [this](const QString &url, const QByteArray &data, const QString &name,
                const QVariant &userData) {
                Answer answer;
                answer.urlString = url;
                answer.downloaded = data;
                answer.fileName = name;
                answer.userData = userData;
                answers.append(answer);
            });
        connect(this, &RemoteObjectsProxy::downloadUrlFailed, this,
            [this](const QString &url, const ApiError &error, const QVariant &userData) {
                Answer answer;
                answer.urlString = url;
                answer.failed = true;
                answer.error = error;
                answer.userData = userData;
                answers.append(answer);
            });
    }

    using RemoteObjectsProxy::activeRequestCount;
    using RemoteObjectsProxy::downloadUrl;
    using RemoteObjectsProxy::methodCall;
    using RemoteObjectsProxy::queuedRequestCount;
    using RemoteObjectsProxy::workerThread;

    QList<Answer> answers;

protected:
    void processMethodCallResult(
        const QString &urlString, const QDomDocument &reply, const QVariant &userData) override
    {
        Answer answer;
        answer.urlString = urlString;
        answer.document = reply;
        answer.userData = userData;
        answers.append(answer);
    }
    void processMethodCallFailed(
        const QString &urlString, const ApiError &errorInfo, const QVariant &userData) override
    {
        Answer answer;
        answer.urlString = urlString;
        answer.failed = true;
        answer.error = errorInfo;
        answer.userData = userData;
        answers.append(answer);
    }
    bool useStreamProcessing(const QString &) const override { return m_stream; }
    ProxyWorker *createProxyWorker() override
    {
        return new ProbeWorker(this, getAccountObject(), remoteObjectName(), m_acceptStream);
    }

private:
    const bool m_stream;
    const bool m_acceptStream;
};

class TestRemoteObjectsProxy : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void ordinaryCall();

private:
    Account account() const
    {
        return Account(email, passwordHash, m_service->url());
    }

    QTemporaryDir m_home;
    std::unique_ptr<WebServiceStandIn> m_service;
};

void TestRemoteObjectsProxy::initTestCase()
{
    QVERIFY(m_home.isValid());
    qputenv("HOME", m_home.path().toUtf8());
    QStandardPaths::setTestModeEnabled(true);
    QVERIFY(LoopbackTls::trustAuthority());
    m_service = std::make_unique<WebServiceStandIn>(LoopbackTls::serverConfiguration());
    QVERIFY(m_service->isListening());
}

void TestRemoteObjectsProxy::init()
{
    m_service->removeRoutes();
    m_service->clearRequests();
}

void TestRemoteObjectsProxy::ordinaryCall()
{
    m_service->reply("GET", u"/api/documents/get.xml"_s,
        XmlApiAnswers::ok(XmlApiAnswers::result("get", "documents", "<m:count>3</m:count>")));
    ProbeProxy proxy(u"documents"_s, account());
    const QString url = proxy.methodCall(u"get"_s, QByteArray(), { { u"q"_s, u"x"_s } }, QString(),
        u"caller"_s);

    QTRY_COMPARE(proxy.answers.size(), 1);
    const ProbeProxy::Answer answer = proxy.answers.first();
    QVERIFY2(!answer.failed, qPrintable(answer.error.toString()));
    QCOMPARE(answer.urlString, url);
    QCOMPARE(answer.userData, QVariant(u"caller"_s));
    QCOMPARE(answer.document.documentElement().tagName(), u"m:getDocumentsResult"_s);
    QCOMPARE(answer.document.documentElement().firstChildElement().text(), u"3"_s);

    const QList<RecordedRequest> requests = m_service->requests();
    QCOMPARE(requests.size(), 1);
    const RecordedRequest &request = requests.first();
    QCOMPARE(request.method, QByteArray("GET"));
    QCOMPARE(request.path, u"/api/documents/get.xml"_s);
    QStringList names;
    for (const auto &item : request.queryItems)
        names.append(item.first);
    QCOMPARE(names,
        QStringList({ u"q"_s, u"av"_s, u"id"_s, u"cv"_s, u"l"_s, u"ins"_s, u"osv"_s }));
    QCOMPARE(request.header("Authorization"),
        "Basic " + (email + u':' + passwordHash).toUtf8().toBase64());
    QTRY_COMPARE(proxy.activeRequestCount(), 0);
}

QTEST_GUILESS_MAIN(TestRemoteObjectsProxy)
#include "tst_RemoteObjectsProxy.moc"
