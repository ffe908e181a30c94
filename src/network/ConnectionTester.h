#pragma once

#include "NetworkAccess.h"

#include <shared/Option.h>

#include <QFutureWatcher>
#include <QMetaType>
#include <QObject>
#include <QSharedPointer>
#include <QSslConfiguration>
#include <QStringList>
#include <QUrl>
#include <QVector>

class NetworkReply;
class QAbstractSocket;
class QSslCertificate;
class QSslError;
class QSslSocket;
class WorkerJob;

// Finds out whether the program can reach the web service: a fixed plan of plain and secure
// requests sent at once from a pool thread, with the given or the stored proxy settings, all
// waited for with one time-out. The result has a verdict per request and the lines that tell
// the story (platform, proxy, certificates, one line per request); the tester keeps the lines of
// all its runs for its log file. Lives in the thread that makes it.
class ConnectionTester final : public QObject
{
    Q_OBJECT
public:
    struct ProxySettings
    {
        QString server;
        int port = 0;
        NetworkAccess::ProxyType type = NetworkAccess::NoProxy;
        QString user;
        QString password;
    };
    struct TestCase
    {
        QString host;
        bool secure = false;
        NetworkAccess::BackendType backend = NetworkAccess::QtBackend;
    };
    struct TestCaseResult
    {
        QString host;
        bool secure = false;
        NetworkAccess::BackendType backend = NetworkAccess::QtBackend;
        // Empty when the host answered, whatever its status; "timeout"; or "<error text>,<status>".
        QString error;
    };
    struct TestResult
    {
        QVector<TestCaseResult> caseResults;
        QStringList logLines;
        // True also when no case used the backend.
        bool isBackendOk(NetworkAccess::BackendType backend) const;
    };

    explicit ConnectionTester(QObject *parent = nullptr);
    // Ends a run under way first; its result is not reported.
    ~ConnectionTester() override;

    // Unset proxy: the stored proxy settings. Unset time-out: 10 s; 0 or less waits for every
    // request. A run still going is no longer reported.
    void startTest(const Option<ProxySettings> &proxy = {}, const Option<int> &timeoutMs = {});
    // Writes the lines of every run so far to "connection-test.txt" in the data folder.
    QString testLogPath() const;
    // A line for the tester from any thread.
    static void log(ConnectionTester *tester, const QString &message);

    // The connectivity-help page with a summary of the result.
    static QUrl buildResultUrl(
        const TestResult &result, const QString &context, const QString &account);
    // Sends the summary with a HEAD request through a backend that worked; false when none did.
    bool submitResults(const TestResult &result, const QString &context, const QString &account);

    static TestResult runTest(
        const QSharedPointer<WorkerJob> &job, const Option<ProxySettings> &proxy, int timeoutMs);
    // Owned by the caller.
    static NetworkReply *httpGet(NetworkAccess *access, const QString &host, bool secure);

    // Blocking: connects to the host's port 443 and logs its certificates, the cipher and the
    // errors; tries once more without verification when that fails. For a worker thread.
    static bool secureConnect(ConnectionTester *tester, const QString &host);
    static void logSslErrors(ConnectionTester *tester, QSslSocket *socket);
    static void logSslError(
        ConnectionTester *tester, const QString &prefix, const QSslError &error);
    static void logAllSslCerts(TestResult &result);
    static void disconnectSocket(QAbstractSocket *socket);

    // The two hosts of the plan: the web service's site, then the public object-storage host.
    static QStringList testHosts();

Q_SIGNALS:
    void testFinished(ConnectionTester::TestResult result);

private Q_SLOTS:
    void log(const QString &message);
    void testDone();

private:
    QStringList m_logLines;
    QFutureWatcher<ConnectionTester::TestResult> *m_watcher;
    QSharedPointer<WorkerJob> m_job; // the cancel token of every run; never run
};

QString certName(const QSslCertificate &certificate);
void logCertChain(ConnectionTester::TestResult &result, const QSslConfiguration &configuration);
QNetworkProxy proxyFromSettings(const ConnectionTester::ProxySettings &settings);
QString boolToQueryStringArg(bool value);

Q_DECLARE_METATYPE(ConnectionTester::TestResult)
