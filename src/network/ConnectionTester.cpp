#include "ConnectionTester.h"

#include "NetworkBackend.h"
#include "NetworkError.h"
#include "NetworkReply.h"
#include "ProxyAuthenticationHandler.h"
#include "QuilleryWebQueryFactory.h"
#include "SignalWaiter.h"
#include "SslErrorCatcher.h"

#include <quillery/FileSystemUtils.h>
#include <shared/DebugLog.h>
#include <shared/DefaultEndpoints.h>
#include <shared/GlobalSettings.h>
#include <shared/Locations.h>
#include <shared/Platform.h>
#include <shared/WorkerJob.h>

#include <QDateTime>
#include <QEventLoop>
#include <QNetworkProxy>
#include <QSslCertificate>
#include <QSslCipher>
#include <QSslSocket>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

#include <memory>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

constexpr int defaultTimeoutMs = 10000;
constexpr int socketWaitMs = 10000;
constexpr qsizetype maxErrorInUrl = 150;

// A job that does nothing: only its cancel state and signal are used.
class NoOpJob final : public WorkerJob
{
public:
    void run() override { Q_EMIT finished(); }
};

ConnectionTester::ProxySettings storedProxySettings()
{
    Settings *settings = Settings::global();
    ConnectionTester::ProxySettings proxy;
    proxy.server = settings->value(Settings::QuilleryWeb_ProxyServer).toString();
    proxy.port = settings->value(Settings::QuilleryWeb_ProxyPort).toInt();
    proxy.type = NetworkAccess::proxyTypeFromName(
        settings->value(Settings::QuilleryWeb_ProxyType).toString());
    proxy.user = settings->value(Settings::QuilleryWeb_ProxyUser).toString();
    proxy.password = settings->value(Settings::QuilleryWeb_ProxyPassword).toString();
    return proxy;
}

QString backendName(NetworkAccess::BackendType backend)
{
    return backend == NetworkAccess::PlatformBackend ? u"Platform"_s : u"Qt"_s;
}

void appendResultItem(QByteArray *query, const QString &name, const QString &value)
{
    if (!query->isEmpty())
        query->append('&');
    query->append(QUrl::toPercentEncoding(name) + '=' + QUrl::toPercentEncoding(value));
}

bool isValidNow(const QSslCertificate &certificate)
{
    const QDateTime now = QDateTime::currentDateTime();
    return !certificate.isNull() && !certificate.isBlacklisted()
        && certificate.effectiveDate() <= now && now < certificate.expiryDate();
}

bool connectEncrypted(QSslSocket *socket, const QString &host)
{
    socket->connectToHostEncrypted(host, 443, QIODevice::ReadWrite);
    return socket->waitForConnected(socketWaitMs) && socket->waitForEncrypted(socketWaitMs);
}

} // namespace

bool ConnectionTester::TestResult::isBackendOk(NetworkAccess::BackendType backend) const
{
    for (const TestCaseResult &caseResult : caseResults) {
        if (caseResult.backend == backend && !caseResult.error.isEmpty())
            return false;
    }
    return true;
}

ConnectionTester::ConnectionTester(QObject *parent)
    : QObject(parent)
    , m_watcher(new QFutureWatcher<ConnectionTester::TestResult>)
    , m_job(QSharedPointer<NoOpJob>::create())
{
    qRegisterMetaType<ConnectionTester::TestResult>("ConnectionTester::TestResult");
    connect(m_watcher, &QFutureWatcherBase::finished, this, &ConnectionTester::testDone);
}

ConnectionTester::~ConnectionTester()
{
    m_job->cancel();
    m_watcher->disconnect(this);
    m_watcher->waitForFinished();
    delete m_watcher;
}

void ConnectionTester::startTest(const Option<ProxySettings> &proxy, const Option<int> &timeoutMs)
{
    const int timeout = timeoutMs.valueOr(defaultTimeoutMs);
    m_watcher->setFuture(QtConcurrent::run(
        QThreadPool::globalInstance(), &ConnectionTester::runTest, m_job, proxy, timeout));
}

void ConnectionTester::log(ConnectionTester *tester, const QString &message)
{
    if (!tester)
        return;
    QMetaObject::invokeMethod(tester, "log", Qt::AutoConnection, Q_ARG(QString, message));
}

void ConnectionTester::log(const QString &message)
{
    m_logLines.append(message);
}

QString ConnectionTester::testLogPath() const
{
    const QString path = Locations::dataLocation() + u"/connection-test.txt"_s;
    if (!FileSystemUtils::createFileWithText(path, m_logLines.join(u'\n')))
        LOG_STANDARD << "could not write" << path;
    return path;
}

QStringList ConnectionTester::testHosts()
{
    return { DefaultEndpoints::endpoint(DefaultEndpoints::Live, DefaultEndpoints::Server),
        u"s3.amazonaws.com"_s };
}

QUrl ConnectionTester::buildResultUrl(
    const TestResult &result, const QString &context, const QString &account)
{
    // https: the summary names the account and the proxy.
    QUrl url;
    url.setScheme(u"https"_s);
    url.setHost(DefaultEndpoints::endpoint(DefaultEndpoints::Live, DefaultEndpoints::Server));
    url.setPath(u"/r/desktop-connectivity-help"_s);
    QuilleryWebQueryFactory::addStandardRequestParameters(&url);

    Settings *settings = Settings::global();
    QByteArray query = url.query(QUrl::FullyEncoded).toLatin1();
    appendResultItem(&query, u"context"_s, context);
    const QString proxyType = settings->value(Settings::QuilleryWeb_ProxyType).toString();
    appendResultItem(&query, u"proxy-type"_s, proxyType);
    if (proxyType != u"NoProxy"_s) {
        appendResultItem(&query, u"proxy-server"_s,
            settings->value(Settings::QuilleryWeb_ProxyServer).toString());
        appendResultItem(&query, u"proxy-has-user"_s,
            boolToQueryStringArg(
                !settings->value(Settings::QuilleryWeb_ProxyUser).toString().isEmpty()));
    }
    appendResultItem(&query, u"account"_s, account);
    int number = 0;
    for (const TestCaseResult &caseResult : result.caseResults) {
        appendResultItem(&query, u"case-%1"_s.arg(++number),
            u"h:%1,s:%2,b:%3,err:%4"_s.arg(caseResult.host, boolToQueryStringArg(caseResult.secure),
                boolToQueryStringArg(caseResult.backend == NetworkAccess::PlatformBackend),
                caseResult.error.left(maxErrorInUrl)));
    }
    url.setQuery(QString::fromLatin1(query), QUrl::StrictMode);
    return url;
}

bool ConnectionTester::submitResults(
    const TestResult &result, const QString &context, const QString &account)
{
    const QUrl url = buildResultUrl(result, context, account);
    NetworkAccess::BackendType backend = NetworkAccess::QtBackend;
    if (!result.isBackendOk(NetworkAccess::QtBackend)) {
        if (!result.isBackendOk(NetworkAccess::PlatformBackend))
            return false;
        backend = NetworkAccess::PlatformBackend;
    }
    auto *access = new NetworkAccess(this, backend);
    auto *reply
        = new NetworkReply(access->head(NetworkReply::withManualRedirects(QNetworkRequest(url))));
    connect(reply, &NetworkReply::finished, reply, &QObject::deleteLater);
    connect(reply, &NetworkReply::finished, access, &QObject::deleteLater);
    return true;
}

NetworkReply *ConnectionTester::httpGet(NetworkAccess *access, const QString &host, bool secure)
{
    QUrl url;
    url.setScheme(secure ? u"https"_s : u"http"_s);
    url.setHost(host);
    return new NetworkReply(access->get(NetworkReply::withManualRedirects(QNetworkRequest(url))));
}

ConnectionTester::TestResult ConnectionTester::runTest(
    const QSharedPointer<WorkerJob> &job, const Option<ProxySettings> &proxy, int timeoutMs)
{
    const ProxySettings settings = proxy.isSet() ? proxy.value() : storedProxySettings();
    TestResult result;
    result.logLines << u"Platform: "_s + Platform::operatingSystemVersionString()
                    << u"Proxy Type: %1"_s.arg(NetworkAccess::proxyTypeName(settings.type))
                    << u"Proxy Server: "_s + settings.server
                    << u"Proxy Port: "_s + QString::number(settings.port)
                    << u"Proxy User: "_s + settings.user
                    << u"Proxy Has Password: "_s
            + (settings.password.isEmpty() ? u"false"_s : u"true"_s);

    QList<TestCase> plan;
    const QStringList hosts = testHosts();
    for (const QString &host : hosts) {
        plan.append({ host, false, NetworkAccess::QtBackend });
        plan.append({ host, true, NetworkAccess::QtBackend });
        if (NetworkBackend::isPlatformBackendAvailable()) {
            plan.append({ host, false, NetworkAccess::PlatformBackend });
            plan.append({ host, true, NetworkAccess::PlatformBackend });
        }
    }

    auto qtAccess = std::make_unique<NetworkAccess>(nullptr, NetworkAccess::QtBackend);
    qtAccess->setProxy(proxyFromSettings(settings));
    auto platformAccess = std::make_unique<NetworkAccess>(nullptr, NetworkAccess::PlatformBackend);

    QStringList caseLines;
    std::vector<std::unique_ptr<NetworkReply>> replies;
    QList<QObject *> waitedFor;
    for (const TestCase &testCase : std::as_const(plan)) {
        caseLines.append(u"Connecting to %1 (secure: %2, backend: %3)"_s.arg(
            testCase.host, boolToQueryStringArg(testCase.secure), backendName(testCase.backend)));
        NetworkAccess *access = testCase.backend == NetworkAccess::PlatformBackend
            ? platformAccess.get()
            : qtAccess.get();
        NetworkReply *reply = httpGet(access, testCase.host, testCase.secure);
        reply->setParent(nullptr); // owned here, and deleted before its manager
        reply->setMaxRedirects(0);
        replies.emplace_back(reply);
        waitedFor.append(reply);
    }

    {
        SignalWaiter waiter;
        waiter.setTimeout(timeoutMs);
        QEventLoop loop;
        QObject::connect(&waiter, &SignalWaiter::finished, &loop, &QEventLoop::quit);
        QObject::connect(job.data(), &WorkerJob::canceled, &loop, &QEventLoop::quit);
        // Replies report their end through the event loop, so none is missed before it runs.
        waiter.awaitAll(waitedFor, SIGNAL(finished()));
        if (!job->isCanceled())
            loop.exec();
    }

    for (qsizetype i = 0; i < plan.size(); ++i) {
        const TestCase &testCase = plan.at(i);
        NetworkReply *reply = replies.at(size_t(i)).get();
        QString line = caseLines.at(i);
        TestCaseResult caseResult { testCase.host, testCase.secure, testCase.backend, {} };
        if (!reply->isRunning() && !NetworkError(reply).isConnectionError()) {
            line += u" - OK  Done (%1)"_s.arg(reply->httpStatus());
        } else if (reply->isRunning()) {
            caseResult.error = u"timeout"_s;
            line += u" - Timed out"_s;
        } else {
            const QString text = reply->reply() ? reply->reply()->errorString() : QString();
            caseResult.error = u"%1,%2"_s.arg(text).arg(reply->httpStatus());
            line += u" - Failed (%1 : %2)"_s.arg(text).arg(reply->httpStatus());
        }
        logCertChain(result, reply->sslConfig());
        result.caseResults.append(caseResult);
        result.logLines.append(line);
    }
    replies.clear();
    return result;
}

void ConnectionTester::testDone()
{
    const QFuture<TestResult> future = m_watcher->future();
    if (future.resultCount() == 0)
        return;
    const TestResult result = future.result();
    for (const QString &line : result.logLines)
        LOG_STANDARD << line;
    m_logLines.append(result.logLines);
    Q_EMIT testFinished(result);
}

bool ConnectionTester::secureConnect(ConnectionTester *tester, const QString &host)
{
    SslErrorCatcher catcher(tester);
    QSslSocket socket;
    QObject::connect(&socket, &QAbstractSocket::errorOccurred, &catcher,
        &SslErrorCatcher::handleSocketError, Qt::DirectConnection);
    QObject::connect(&socket, &QSslSocket::peerVerifyError, &catcher,
        &SslErrorCatcher::handleVerifyError, Qt::DirectConnection);
    new ProxyAuthenticationHandler(&socket, &socket);

    const auto logChain = [&] {
        QStringList names;
        const QList<QSslCertificate> chain = socket.peerCertificateChain();
        for (const QSslCertificate &certificate : chain)
            names.append(certName(certificate));
        log(tester, u"Cert chain: "_s + names.join(u" -> "_s));
        log(tester, u"Session cipher: "_s + socket.sessionCipher().name());
    };

    bool connected = connectEncrypted(&socket, host);
    logChain();
    if (connected) {
        log(tester, u"Connected to "_s + host + u" over SSL"_s);
        disconnectSocket(&socket);
        return true;
    }
    log(tester, u"Unable to connect over SSL to "_s + host);
    logSslErrors(tester, &socket);
    log(tester, u"Attempting to connect over SSL without verification"_s);
    socket.abort();
    QSslConfiguration configuration = socket.sslConfiguration();
    configuration.setPeerVerifyMode(QSslSocket::VerifyNone);
    socket.setSslConfiguration(configuration);
    connected = connectEncrypted(&socket, host);
    logChain();
    if (connected) {
        log(tester, u"Connecting without verification succeeded"_s);
        disconnectSocket(&socket);
        return true;
    }
    log(tester, u"Connecting without verification failed"_s);
    logSslErrors(tester, &socket);
    return false;
}

void ConnectionTester::logSslErrors(ConnectionTester *tester, QSslSocket *socket)
{
    const QList<QSslError> errors = socket->sslHandshakeErrors();
    for (const QSslError &error : errors)
        logSslError(tester, u"SSL Error"_s, error);
    log(tester, u"Socket error: "_s + socket->errorString());
}

void ConnectionTester::logSslError(
    ConnectionTester *tester, const QString &prefix, const QSslError &error)
{
    QString line = prefix + u": "_s + error.errorString();
    const QString name = certName(error.certificate());
    if (!name.isEmpty())
        line += u" Cert: "_s + name;
    log(tester, line);
}

void ConnectionTester::logAllSslCerts(TestResult &result)
{
    const QList<QSslCertificate> authorities = QSslSocket().sslConfiguration().caCertificates();
    result.logLines.append(u"CA certificate count: "_s + QString::number(authorities.size()));
    for (qsizetype i = 0; i < authorities.size(); ++i) {
        const QSslCertificate &certificate = authorities.at(i);
        result.logLines.append(u"CA Cert #"_s + QString::number(i) + u": "_s + certName(certificate)
            + u" Valid: "_s + boolToQueryStringArg(isValidNow(certificate)));
    }
}

void ConnectionTester::disconnectSocket(QAbstractSocket *socket)
{
    socket->disconnectFromHost();
    if (socket->state() != QAbstractSocket::UnconnectedState)
        socket->waitForDisconnected(socketWaitMs);
}

QString certName(const QSslCertificate &certificate)
{
    if (certificate.isNull())
        return {};
    QString name = certificate.subjectInfo(QSslCertificate::CommonName).join(u", "_s);
    const QString unit
        = certificate.subjectInfo(QSslCertificate::OrganizationalUnitName).join(u", "_s);
    if (!unit.isEmpty())
        name += u" ("_s + unit + u')';
    return name + u" :"_s + QString::fromLatin1(certificate.serialNumber());
}

void logCertChain(ConnectionTester::TestResult &result, const QSslConfiguration &configuration)
{
    if (configuration.isNull()) {
        result.logLines.append(u"No SSL config"_s);
        return;
    }
    result.logLines.append(u"verify depth %1"_s.arg(configuration.peerVerifyDepth()));
    result.logLines.append(u"verify mode %1"_s.arg(int(configuration.peerVerifyMode())));
    const QList<QSslCertificate> chain = configuration.peerCertificateChain();
    for (qsizetype i = 0; i < chain.size(); ++i) {
        const QSslCertificate &certificate = chain.at(i);
        result.logLines.append(u"cert %1 %2 is valid? %3"_s.arg(i).arg(
            certName(certificate), boolToQueryStringArg(isValidNow(certificate))));
    }
}

QNetworkProxy proxyFromSettings(const ConnectionTester::ProxySettings &settings)
{
    QNetworkProxy proxy;
    proxy.setType(NetworkAccess::proxyType(settings.type));
    proxy.setHostName(settings.server);
    proxy.setPort(quint16(settings.port));
    proxy.setUser(settings.user);
    proxy.setPassword(settings.password);
    return proxy;
}

QString boolToQueryStringArg(bool value)
{
    return value ? u"1"_s : u"0"_s;
}
