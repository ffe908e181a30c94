// Writes the XML API's "get" answer for every document of a generated library and reads it back
// into RemoteDocuments as the documents proxy's worker does, beside xmllint's streaming parse of
// the same file; then times writing the body of a "create" call of 50 full documents.

#include "BenchUtils.h"

#include <data/records/Document.h>
#include <data/sidebar/LibraryGroup.h>
#include <data/store/LocalDataStore.h>
#include <remote/DocumentsAnswerReader.h>
#include <remote/RemoteDocumentXmlParser.h>
#include <remote/RemoteDocumentsPayload.h>
#include <remote/RemoteObjectsProxy.h>
#include <shared/XmlStreamReader.h>
#include <xmlapi/DomUtils.h>

#include <QBuffer>
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>

#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

// The peak resident size of this program's memory since it started (VmHWM: unlike the process's
// resource usage, it does not carry the parent's peak over into a child).
double peakMiB()
{
    QFile status(u"/proc/self/status"_s);
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:"))
            return double(line.mid(6).trimmed().split(' ').value(0).toLongLong()) / 1024.0;
    }
    return 0;
}

double residentMiB()
{
    QFile statm(u"/proc/self/statm"_s);
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.size() > 1
        ? double(fields.at(1).toLongLong()) * double(sysconf(_SC_PAGESIZE)) / 1048576.0
        : 0;
}

RemoteDocument remoteDocument(const Document::Pointer &document, int index)
{
    RemoteDocument remote(document);
    remote.remoteId = quint64(index) + 1;
    remote.remoteGroupId = 0;
    remote.version = QString::number(index % 7 + 1);
    return remote;
}

// The answer written piece by piece: one DOM document per library document, so that the
// writing does not hold the whole answer as a tree.
bool writeAnswer(const QString &path, const QList<Document::Pointer> &documents)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<m:getDocumentsResult xmlns:m=\""
        + RemoteObjectsProxy::apiLocation().toUtf8() + "\">\n<m:documents>\n");
    int index = 0;
    for (const Document::Pointer &document : documents) {
        // The document exists once something is made in it: then the writer shares it.
        QDomDocument xml;
        xml.createElement(u"m:documents"_s);
        xml.appendChild(RemoteDocumentXmlParser::toDomElement(remoteDocument(document, index++),
            xml, RemoteDocumentXmlParser::IncludeFields | RemoteDocumentXmlParser::IncludeGroup));
        file.write(DomUtils::domDocumentToByteArray(xml, 2));
    }
    file.write("</m:documents>\n<m:revision>r1</m:revision>\n</m:getDocumentsResult>\n");
    return file.error() == QFile::NoError;
}

// Reads the answer as the worker reads an answer it was sent: on a thread of its own, the body
// decoded and encoded once, then streamed into records. Prints time, count, progress signals
// and the memory the reading took beyond what the process held before.
int readAnswer(const QString &path)
{
    BenchUtils::registerLibraryTypes();
    const double before = residentMiB();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return 1;
    QByteArray raw = file.readAll();
    file.close();
    const qsizetype size = raw.size();
    int documents = 0;
    int progressSignals = 0;
    int lastPercentage = 0;
    bool ok = false;
    double wallMs = 0;
    double cpuMs = 0;
    QThread *worker = QThread::create([&] {
        QElapsedTimer timer;
        timer.start();
        const double cpuStart = BenchUtils::threadCpuMs();
        QByteArray body = raw.isValidUtf8() ? raw : QString::fromUtf8(raw).toUtf8();
        raw.clear();
        raw.squeeze();
        QBuffer buffer(&body);
        buffer.open(QIODevice::ReadOnly);
        XmlStreamReader reader(&buffer);
        reader.setNamespaceProcessing(false);
        while (!reader.atEnd()
            && !(reader.readNext() == QXmlStreamReader::StartElement
                && reader.qualifiedName() == u"m:getDocumentsResult"_s)) { }
        DocumentsAnswerReader answerReader;
        DocumentsAnswer answer;
        ok = answerReader.read(
            u"get"_s, 1, &reader, quint64(size), {},
            [&](int percentage) {
                ++progressSignals;
                lastPercentage = percentage;
            },
            &answer);
        documents = int(answer.documents.size());
        wallMs = double(timer.nsecsElapsed()) / 1e6;
        cpuMs = BenchUtils::threadCpuMs() - cpuStart;
    });
    worker->start();
    worker->wait();
    delete worker;
    const double peak = peakMiB();
    const double bodyMiB = double(size) / 1048576.0;
    BenchUtils::printLine(
        u"read on the worker thread: %1 documents in %2 ms (processor %3 ms)%4"_s.arg(documents)
            .arg(wallMs, 0, 'f', 0)
            .arg(cpuMs, 0, 'f', 0)
            .arg(ok ? QString() : u", READING FAILED"_s));
    BenchUtils::printLine(
        u"progress signals: %1, the last at %2 % (goal: at most 21)"_s.arg(progressSignals)
            .arg(lastPercentage));
    BenchUtils::printLine(
        u"memory: %1 MiB beyond the %2 MiB held before, %3 times the %4 MiB body (goal: 3)"_s
            .arg(peak - before, 0, 'f', 1)
            .arg(before, 0, 'f', 1)
            .arg((peak - before) / bodyMiB, 0, 'f', 2)
            .arg(bodyMiB, 0, 'f', 1));
    return ok ? 0 : 1;
}

} // namespace

int main(int argc, char *argv[])
{
    BenchUtils::keepHomeInRunFolder();
    QCoreApplication app(argc, argv);
    BenchUtils::keepLogInRunFolder();
    QCommandLineParser parser;
    parser.addHelpOption();
    parser.addOption(
        { u"read"_s, u"Only read this answer file (the measuring child)."_s, u"answer.xml"_s });
    parser.addPositionalArgument(u"file"_s, u"A generated library (….sqlite)."_s);
    parser.process(app);
    if (parser.isSet(u"read"_s))
        return readAnswer(parser.value(u"read"_s));

    QString dataDirectory;
    QString key;
    if (!BenchUtils::libraryFileArgument(parser, u"benchXmlApi"_s, &dataDirectory, &key))
        return 2;
    BenchUtils::registerLibraryTypes();
    QTemporaryDir work(BenchUtils::runFolder() + u"/work-XXXXXX"_s);
    // BENCH_XML_API_ANSWER=FILE keeps the answer there, for reading it again with --read.
    const QString kept = qEnvironmentVariable("BENCH_XML_API_ANSWER");
    const QString answerPath = kept.isEmpty() ? work.filePath(u"get.xml"_s) : kept;

    QList<Document::Pointer> documents;
    auto store = BenchUtils::openLibrary(dataDirectory, key);
    if (!store)
        return 1;
    documents = store->libraryGroup()->documents();
    if (!writeAnswer(answerPath, documents))
        return 1;
    BenchUtils::printLine(u"answer: %1 documents, %2 MB (%3)"_s.arg(documents.size())
                              .arg(double(QFileInfo(answerPath).size()) / 1e6, 0, 'f', 1)
                              .arg(answerPath));

    // The reading runs in a process of its own, so that its memory is its own.
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedChannels);
    child.start(QCoreApplication::applicationFilePath(), { u"--read"_s, answerPath });
    const bool read = child.waitForFinished(-1) && child.exitCode() == 0;
    BenchUtils::printLine(u"goal: 15 s, and within 5 times xmllint below"_s);

    const QString xmllint = QStandardPaths::findExecutable(u"xmllint"_s);
    if (xmllint.isEmpty()) {
        BenchUtils::printLine(u"xmllint not found (libxml2-utils)"_s);
    } else {
        QElapsedTimer timer;
        timer.start();
        QProcess lint;
        lint.start(xmllint, { u"--stream"_s, u"--noout"_s, answerPath });
        const bool linted = lint.waitForFinished(-1) && lint.exitCode() == 0;
        BenchUtils::printLine(u"xmllint --stream --noout: %1 ms%2"_s.arg(timer.elapsed())
                                  .arg(linted ? QString() : u", FAILED"_s));
    }

    // The body of one "create" call of 50 full documents, best of 20.
    QList<RemoteDocument> batch;
    for (int i = 0; i < 50 && i < documents.size(); ++i) {
        RemoteDocument remote(documents.at(i));
        remote.remoteGroupId = 0;
        batch.append(remote);
    }
    double best = 1e300;
    qsizetype bodySize = 0;
    for (int round = 0; round < 20; ++round) {
        QElapsedTimer timer;
        timer.start();
        const QByteArray body = DomUtils::domDocumentToByteArray(
            RemoteDocumentsPayload::documentsXml(
                RemoteObjectsProxy::apiLocation(), u"create"_s, batch, false, false),
            2);
        best = std::min(best, double(timer.nsecsElapsed()) / 1e6);
        bodySize = body.size();
    }
    BenchUtils::printLine(
        u"create body of %1 documents (%2 kB): %3 ms (goal: 10 ms)"_s.arg(batch.size())
            .arg(double(bodySize) / 1e3, 0, 'f', 1)
            .arg(best, 0, 'f', 2));
    return read ? 0 : 1;
}
