// Times the network layer against the web-service stand-in, side by side with the plain toolkit
// manager and curl in the same run: COUNT GETs of a 1 KiB answer with 8 in flight (through
// NetworkAccess and NetworkReply, through a plain QNetworkAccessManager, and with
// "curl --parallel"), then one download of SIZE MiB through FileDownloader, hashing included,
// beside "curl -o" into the same folder, with the growth of resident memory during it. Each
// side's line names the connections its requests came on.

#include "BenchUtils.h"

#include <common/webservice/WebServiceStandIn.h>
#include <network/FileDownloader.h>
#include <network/NetworkAccess.h>
#include <network/NetworkReply.h>

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>

#include <functional>

using namespace Qt::StringLiterals;

namespace {

constexpr int inFlight = 8;
constexpr qsizetype smallSize = 1024;

struct Run
{
    double seconds = 0;
    double cpuMs = 0; // of this thread, where the replies are handled: steadier on a loaded machine
    int failures = 0;
    int connections = 0; // that the stand-in saw the requests of the run come on
};

// Connections the requests the stand-in recorded came on, the record then emptied for the next
// run. The stand-in's notices of those requests, queued for this thread, are delivered here too,
// so that none falls into the next run's time.
int takeConnections(WebServiceStandIn &server)
{
    QCoreApplication::sendPostedEvents();
    QSet<int> connections;
    for (const RecordedRequest &request : server.requests())
        connections.insert(request.connection);
    server.clearRequests();
    return int(connections.size());
}

// Resident memory now, in MiB.
double residentMiB()
{
    QFile status(u"/proc/self/status"_s);
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    const QList<QByteArray> lines = status.readAll().split('\n');
    for (const QByteArray &line : lines) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0;
    }
    return -1;
}

// Sends count GETs, inFlight at a time; send starts one and calls done(ok) when it has ended.
Run runRequests(int count, const std::function<void(std::function<void(bool)>)> &send)
{
    Run run;
    QEventLoop loop;
    int started = 0;
    int finished = 0;
    std::function<void()> next;
    next = [&] {
        if (started == count)
            return;
        ++started;
        send([&](bool ok) {
            ++finished;
            if (!ok)
                ++run.failures;
            if (finished == count)
                loop.quit();
            else
                next();
        });
    };
    QElapsedTimer clock;
    clock.start();
    const double cpuStart = BenchUtils::threadCpuMs();
    for (int i = 0; i < inFlight && i < count; ++i)
        next();
    loop.exec();
    run.seconds = double(clock.nsecsElapsed()) / 1e9;
    run.cpuMs = BenchUtils::threadCpuMs() - cpuStart;
    return run;
}

Run throughNetworkReply(NetworkAccess *access, const QUrl &url, int count)
{
    return runRequests(count, [access, url](std::function<void(bool)> done) {
        auto *reply = new NetworkReply(
            access->get(NetworkReply::withManualRedirects(QNetworkRequest(url))));
        QObject::connect(reply, &NetworkReply::finished, reply, [reply, done] {
            const bool ok = !reply->hadError() && reply->reply()->readAll().size() == smallSize;
            reply->deleteLater();
            done(ok);
        });
    });
}

Run throughPlainManager(QNetworkAccessManager *manager, const QUrl &url, int count)
{
    return runRequests(count, [manager, url](std::function<void(bool)> done) {
        QNetworkReply *reply = manager->get(QNetworkRequest(url));
        QObject::connect(reply, &QNetworkReply::finished, reply, [reply, done] {
            const bool ok
                = reply->error() == QNetworkReply::NoError && reply->readAll().size() == smallSize;
            reply->deleteLater();
            done(ok);
        });
    });
}

// Seconds of a curl run, or -1 when curl failed to run or reported an error.
double runCurl(const QStringList &arguments)
{
    QProcess curl;
    QElapsedTimer clock;
    clock.start();
    curl.start(u"curl"_s, arguments);
    if (!curl.waitForFinished(600000) || curl.exitStatus() != QProcess::NormalExit
        || curl.exitCode() != 0) {
        BenchUtils::printLine(
            u"curl failed: "_s + QString::fromLocal8Bit(curl.readAllStandardError()));
        return -1;
    }
    return double(clock.nsecsElapsed()) / 1e9;
}

double curlParallel(const QTemporaryDir &dir, const QUrl &url, int count)
{
    const QString config = BenchUtils::writeCurlConfig(dir.path(), url, count);
    if (config.isEmpty())
        return -1;
    return runCurl({ u"--silent"_s, u"--fail"_s, u"--parallel"_s, u"--parallel-max"_s,
        QString::number(inFlight), u"--config"_s, config });
}

QString rate(int count, double seconds)
{
    return seconds > 0 ? u"%1 requests/s"_s.arg(double(count) / seconds, 0, 'f', 0) : u"-"_s;
}

QString throughput(qint64 bytes, double seconds)
{
    return seconds > 0 ? u"%1 MiB/s"_s.arg(double(bytes) / 1048576.0 / seconds, 0, 'f', 1) : u"-"_s;
}

} // namespace

int main(int argc, char *argv[])
{
    BenchUtils::keepHomeInRunFolder();
    // The downloads go into a home of their own, removed at the end.
    QTemporaryDir home(BenchUtils::runFolder() + u"/home-XXXXXX"_s);
    if (!home.isValid())
        return 1;
    qputenv("HOME", home.path().toUtf8());
    qputenv("XDG_DATA_HOME", (home.path() + u"/data"_s).toUtf8());
    qputenv("XDG_CONFIG_HOME", (home.path() + u"/config"_s).toUtf8());
    qputenv("TMPDIR", home.path().toUtf8());
    QCoreApplication app(argc, argv);
    BenchUtils::keepLogInRunFolder();
    app.setApplicationName(u"benchNetwork"_s);

    QCommandLineParser parser;
    parser.addHelpOption();
    parser.addOption({ u"count"_s, u"Requests of the first part (2000)."_s, u"N"_s, u"2000"_s });
    parser.addOption(
        { u"rounds"_s, u"Rounds of the first part; the best counts (3)."_s, u"N"_s, u"3"_s });
    parser.addOption({ u"size"_s, u"Size of the download in MiB (1024)."_s, u"MiB"_s, u"1024"_s });
    parser.process(app);
    const int count = parser.value(u"count"_s).toInt();
    const int rounds = qMax(1, parser.value(u"rounds"_s).toInt());
    const qint64 size = parser.value(u"size"_s).toLongLong() * 1024 * 1024;

    WebServiceStandIn server;
    if (!server.isListening())
        return 1;
    server.reply("GET", u"/small"_s, StandInReply::ok(QByteArray(smallSize, 'x'), "text/plain"));
    server.reply("GET", u"/big.pdf"_s, StandInReply::streamed(size, "application/pdf"));
    const QUrl small = server.url(u"/small"_s);

    BenchUtils::printLine(
        u"%1 GETs of 1 KiB, %2 in flight, best of %3 rounds"_s.arg(count).arg(inFlight).arg(
            rounds));
    NetworkAccess access(nullptr, NetworkAccess::QtBackend);
    QNetworkAccessManager plain;
    // One round each first, so that connections and caches are warm for all three.
    throughNetworkReply(&access, small, 2 * inFlight);
    throughPlainManager(&plain, small, 2 * inFlight);

    // Rounds in turn, the best of each kept: the machine's load varies from moment to moment.
    Run ours;
    Run toolkit;
    Run curl;
    curl.seconds = -1;
    const auto better = [](const Run &best, const Run &run) {
        return best.seconds <= 0 || (run.seconds > 0 && run.seconds < best.seconds) ? run : best;
    };
    takeConnections(server);
    for (int round = 0; round < rounds; ++round) {
        Run run = throughNetworkReply(&access, small, count);
        run.connections = takeConnections(server);
        ours = better(ours, run);
        run = throughPlainManager(&plain, small, count);
        run.connections = takeConnections(server);
        toolkit = better(toolkit, run);
        run = Run();
        run.seconds = curlParallel(home, small, count);
        run.connections = takeConnections(server);
        curl = better(curl, run);
    }
    BenchUtils::printLine(
        u"  NetworkAccess + NetworkReply: %1 s, %2, %3 failed, %4 ms CPU, %5 connections"_s
            .arg(ours.seconds, 0, 'f', 3)
            .arg(rate(count, ours.seconds))
            .arg(ours.failures)
            .arg(ours.cpuMs, 0, 'f', 0)
            .arg(ours.connections));
    BenchUtils::printLine(
        u"  plain QNetworkAccessManager:  %1 s, %2, %3 failed, %4 ms CPU, %5 connections"_s
            .arg(toolkit.seconds, 0, 'f', 3)
            .arg(rate(count, toolkit.seconds))
            .arg(toolkit.failures)
            .arg(toolkit.cpuMs, 0, 'f', 0)
            .arg(toolkit.connections));
    BenchUtils::printLine(
        u"  curl --parallel:              %1 s, %2, %3 connections"_s.arg(curl.seconds, 0, 'f', 3)
            .arg(rate(count, curl.seconds))
            .arg(curl.connections));
    if (ours.seconds > 0 && toolkit.seconds > 0)
        BenchUtils::printLine(u"  ours / plain manager rate: %1 % (goal: at least 90 %)"_s.arg(
            100.0 * toolkit.seconds / ours.seconds, 0, 'f', 1));
    if (ours.seconds > 0 && curl.seconds > 0)
        BenchUtils::printLine(u"  ours / curl time: %1x (goal: at most 2x)"_s.arg(
            ours.seconds / curl.seconds, 0, 'f', 2));

    BenchUtils::printLine(u"Download of %1 MiB"_s.arg(size / 1048576));
    const double before = residentMiB();
    FileDownloader downloader(&access);
    QEventLoop loop;
    QObject::connect(&downloader, &FileDownloader::finished, &loop, &QEventLoop::quit);
    QElapsedTimer clock;
    clock.start();
    downloader.download(server.url(u"/big.pdf"_s));
    loop.exec();
    const double downloadSeconds = double(clock.nsecsElapsed()) / 1e9;
    const double growth = BenchUtils::peakResidentMiB() - before;
    const FileDownloader::FileInfo info = downloader.fileInfo();
    if (!downloader.error().isEmpty() || QFileInfo(info.filePath).size() != size) {
        BenchUtils::printLine(u"  FileDownloader failed: "_s + downloader.error());
        return 1;
    }
    QFile::remove(info.filePath);
    const QString curlFile = home.filePath(u"curl-download"_s);
    const double curlSeconds = runCurl(
        { u"--silent"_s, u"--fail"_s, u"-o"_s, curlFile, server.url(u"/big.pdf"_s).toString() });
    QFile::remove(curlFile);
    BenchUtils::printLine(
        u"  FileDownloader (SHA-1 %1): %2 s, %3, resident memory grew %4 MiB"_s.arg(info.hash)
            .arg(downloadSeconds, 0, 'f', 2)
            .arg(throughput(size, downloadSeconds))
            .arg(growth, 0, 'f', 1));
    BenchUtils::printLine(u"  curl -o:                     %1 s, %2"_s.arg(curlSeconds, 0, 'f', 2)
                              .arg(throughput(size, curlSeconds)));
    if (curlSeconds > 0)
        BenchUtils::printLine(u"  FileDownloader / curl throughput: %1 % (goal: at least 80 %);"
                              " memory growth goal: at most 64 MiB"_s.arg(
                                  100.0 * curlSeconds / downloadSeconds, 0, 'f', 1));
    return 0;
}
