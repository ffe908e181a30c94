// Times requests to the local HTTP server beside the same sizes fetched from
// "python3 -m http.server": a small JSON answer and a 1 MB body, over one kept-alive connection
// and over a new connection each, and requests whose answer closes the connection
// ("Connection: close", HTTP/1.0) to routes that answer them. Prints median and 99th percentile
// per case.

#include "BenchUtils.h"

#include <httpServer/HttpCommand.h>
#include <httpServer/HttpRequest.h>
#include <httpServer/HttpResponseData.h>
#include <httpServer/HttpServer.h>
#include <httpServer/RootCommand.h>
#include <shared/JsonUtils.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <functional>
#include <limits>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

// Stands in for the plug-in routes: a list of styles, and a merge that reads its whole body.
class BenchCommand final : public HttpCommand
{
    Q_OBJECT
public:
    // Each route is given its slot's name as a string, spelled exactly as the slots below. The
    // compiler doesn't check the match, so rename both together.
    BenchCommand()
    {
        addGetRoute(u"/citationStyles/default"_s, "citationStylesDefault");
        addPostRoute(u"/citations/merge"_s, "citationsMerge", Route::JsonMimeType);
    }
public Q_SLOTS:
    void citationStylesDefault(HttpRequest *, HttpResponseData *response)
    {
        QVariantList styles;
        for (int i = 0; i < 5; ++i) {
            styles.append(QVariantMap { { u"title"_s, u"Style %1"_s.arg(i) },
                { u"url"_s, u"http://styles.example/style-%1"_s.arg(i) } });
        }
        response->replyWithJson(200, QVariantMap { { u"citationStyles"_s, styles } });
    }
    // Only the number of citations goes back, so the answer stays small however large the upload.
    // A body without the "citations" key counts as an empty list and answers 0.
    void citationsMerge(HttpRequest *, HttpResponseData *response)
    {
        response->replyWithJson(200,
            QVariantMap { { u"citations"_s, jsonBody().value(u"citations"_s).toList().size() } });
    }
};

// Times are in milliseconds. A failed request is counted in failures and its time still goes into
// the median and p99.
struct Figures
{
    double median = 0;
    double p99 = 0;
    int failures = 0;
};

// One request and its whole answer on the socket; false when none came or it was not a 200.
bool exchange(QTcpSocket &socket, const QByteArray &request)
{
    // The client thread runs no event loop: write() only queues the bytes, and the blocking
    // waitForReadyRead() below sends them as well as waiting for the answer.
    socket.write(request);
    QByteArray received;
    // -1 means that the end of the headers has not been seen yet. After that it holds the size of
    // the whole answer, headers included.
    qsizetype needed = -1;
    while (needed < 0 || received.size() < needed) {
        // The wait ends without data after 5 s or when the connection closes. Before the headers
        // are complete that is a failure. After them, a closed connection marks the end of the
        // answer, and one still open is a failure.
        if (!socket.waitForReadyRead(5000))
            return needed < 0 ? false : socket.state() != QAbstractSocket::ConnectedState;
        received += socket.readAll();
        const qsizetype headerEnd = received.indexOf("\r\n\r\n");
        if (needed < 0 && headerEnd >= 0) {
            const QByteArray head = received.left(headerEnd).toLower();
            const qsizetype at = head.indexOf("content-length:");
            // Without a Content-Length the target is out of reach, so the loop runs until the
            // server closes. Otherwise it is headers, blank line and body: with headerEnd 60 and a
            // length of 12, 60 + 4 + 12 = 76 bytes. The 15 skips "content-length:", found whatever
            // its case because head was lowered.
            needed = at < 0 ? std::numeric_limits<qsizetype>::max()
                            : headerEnd + 4
                    + head.mid(at + 15, head.indexOf('\r', at) - at - 15).trimmed().toLongLong();
        }
    }
    return received.startsWith("HTTP/1.1 200") || received.startsWith("HTTP/1.0 200");
}

Figures measure(quint16 port, const QByteArray &request, int count, bool keepAlive)
{
    std::vector<double> times;
    times.reserve(size_t(count));
    Figures figures;
    // Declared outside the loop so that one connection serves every pass, while fresh is
    // destroyed, and so closed, at the end of each pass.
    QTcpSocket kept;
    for (int i = 0; i < count; ++i) {
        QElapsedTimer timer;
        // Started before connecting, so the new-connection cases include the connection's setup.
        // Closing the fresh socket falls outside the time.
        timer.start();
        QTcpSocket fresh;
        QTcpSocket &socket = keepAlive ? kept : fresh;
        // The kept socket connects on the first pass and again if the server has closed it, and
        // that pass's time includes the connecting.
        if (socket.state() != QAbstractSocket::ConnectedState) {
            socket.connectToHost(QHostAddress::LocalHost, port);
            socket.waitForConnected(5000);
        }
        if (!exchange(socket, request))
            ++figures.failures;
        times.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    std::sort(times.begin(), times.end());
    // After sorting, 2000 times give index 1000 for the median and index 1980 for p99, leaving 19
    // slower requests above it.
    figures.median = times[times.size() / 2];
    figures.p99 = times[std::min(times.size() - 1, size_t(double(times.size()) * 0.99))];
    return figures;
}

void print(const QString &name, const Figures &figures)
{
    BenchUtils::printLine(
        u"%1  median %2 ms  p99 %3 ms%4"_s.arg(name, -58)
            .arg(figures.median, 0, 'f', 3)
            .arg(figures.p99, 0, 'f', 3)
            .arg(figures.failures ? u"  failures %1"_s.arg(figures.failures) : QString()));
}

// Runs the client off the main thread, whose event loop serves.
void runClient(const std::function<void()> &client)
{
    QThread *thread = QThread::create(client);
    // Connected before the start so that a quick client is not missed. The signal comes from the
    // other thread, so quit() is queued for the main thread and still takes effect if the client
    // ends before exec() begins.
    QObject::connect(thread, &QThread::finished, qApp, &QCoreApplication::quit);
    thread->start();
    QCoreApplication::exec();
    // finished() is emitted shortly before the thread has really ended, and a QThread must not be
    // deleted while running. Waiting also keeps the caller's variables, which the client uses by
    // reference, alive long enough.
    thread->wait();
    delete thread;
}

} // namespace

int main(int argc, char *argv[])
{
    BenchUtils::keepHomeInRunFolder();
    QCoreApplication app(argc, argv);
    BenchUtils::keepLogInRunFolder();
    const int count = app.arguments().size() > 1 ? app.arguments().at(1).toInt() : 2000;

    QByteArray citations = R"({"citations":[)";
    // The size is checked before each entry, so the body ends just past 1,048,576 bytes. Every
    // entry but the first is preceded by a comma.
    for (int i = 0; citations.size() < 1024 * 1024; ++i)
        citations += QByteArray(i ? "," : "") + R"({"id":")" + QByteArray::number(i)
            + R"(","title":"A study of things in general and in particular"})";
    citations += "]}";

    // The share of a merge request that is parsing its body, which every JSON route does once.
    QElapsedTimer parsing;
    parsing.start();
    for (int i = 0; i < 20; ++i)
        JsonUtils::parseObject(citations);
    // 20 rounds at 1e6 nanoseconds a millisecond: dividing by 20e6 gives the average for one
    // parse.
    BenchUtils::printLine(u"parsing the 1 MB body into a map: %1 ms"_s.arg(
        double(parsing.nsecsElapsed()) / 20e6, 0, 'f', 3));

    HttpServer server;
    server.addCommand(new RootCommand(&server, nullptr));
    server.addCommand(new BenchCommand);
    if (!server.setup(HttpServer::AvailableListeningPort, 0))
        return 1;
    const quint16 port = quint16(server.listeningPort());
    // HTTP/1.1 keeps a connection open unless told otherwise, so one request text serves both the
    // kept and the new-connection cases; in the latter the client does the closing.
    const QByteArray styles = "GET /citationStyles/default HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
    const QByteArray merge = "POST /citations/merge HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: "
        + QByteArray::number(citations.size()) + "\r\n\r\n" + citations;
    BenchUtils::printLine(
        u"%1 requests each, 1 MB body: %2 bytes"_s.arg(count).arg(citations.size()));
    runClient([&] {
        print(u"quillery GET /citationStyles/default, kept alive"_s,
            measure(port, styles, count, true));
        print(u"quillery GET /citationStyles/default, new connections"_s,
            measure(port, styles, count, false));
        print(u"quillery POST /citations/merge 1 MB, kept alive"_s,
            measure(port, merge, count, true));
        print(u"quillery POST /citations/merge 1 MB, new connections"_s,
            measure(port, merge, count, false));
        // Here the request asks the server to close after answering, unlike the new-connection
        // case above. HTTP/1.0 below implies the same without the header.
        print(u"quillery GET /citationStyles/default, Connection: close"_s,
            measure(port,
                "GET /citationStyles/default HTTP/1.1\r\nHost: 127.0.0.1\r\n"
                "Connection: close\r\n\r\n",
                count, false));
        print(u"quillery GET /quilleryDesktopInfo, HTTP/1.0"_s,
            measure(port, "GET /quilleryDesktopInfo HTTP/1.0\r\nHost: 127.0.0.1\r\n\r\n", count,
                false));
    });

    // The same sizes from python's file server, which answers HTTP/1.0: a new connection each.
    QTemporaryDir files;
    QFile small(files.filePath(u"default"_s));
    QFile large(files.filePath(u"merge"_s));
    if (!small.open(QIODevice::WriteOnly) || !large.open(QIODevice::WriteOnly))
        return 1;
    small.write(
        R"({"citationStyles":[{"title":"Style 0","url":"http://styles.example/style-0"}]})");
    // The same bytes as the merge request's body, but python sends them as an answer where the
    // merge route receives them.
    large.write(citations);
    // Closing writes out what QFile still buffers, so python finds both files complete.
    small.close();
    large.close();
    QTcpServer probe;
    // With no port given the system picks a free one. The probe only learns its number and must be
    // closed before python can bind to it.
    probe.listen(QHostAddress::LocalHost);
    const quint16 pythonPort = probe.serverPort();
    probe.close();
    QProcess python;
    // http.server serves its working directory, so the file names above become the paths /default
    // and /merge.
    python.setWorkingDirectory(files.path());
    python.start(u"python3"_s,
        { u"-m"_s, u"http.server"_s, QString::number(pythonPort), u"--bind"_s, u"127.0.0.1"_s });
    // Python needs a moment before it listens. The first connection that succeeds ends the wait;
    // if none does, the run goes on and the cases below report failures.
    for (int i = 0; i < 300; ++i) {
        QTcpSocket socket;
        socket.connectToHost(QHostAddress::LocalHost, pythonPort);
        if (socket.waitForConnected(100))
            break;
        QThread::msleep(100);
    }
    runClient([&] {
        print(u"python3 -m http.server GET small file, new connections"_s,
            measure(pythonPort, "GET /default HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n", count, false));
        print(u"python3 -m http.server GET 1 MB file, new connections"_s,
            measure(pythonPort, "GET /merge HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n", count, false));
    });
    python.kill();
    // Waits for the process to be gone before the temporary folder it serves is removed at the end
    // of main().
    python.waitForFinished();
    return 0;
}

#include "benchHttpServer.moc"
