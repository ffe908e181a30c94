// Times the CSL engine: 300 citations of one document in APA, IEEE and Chicago notes, and the
// first screen of the citation layout (30 documents each formatted alone), beside node running
// the same citeproc-js on the same items.
#include "BenchUtils.h"

#include <citationFormat/CslEngine.h>
#include <citationFormat/DocumentToCiteprocJson.h>
#include <shared/Locations.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QTimer>

#include <functional>
#include <limits>

using namespace Qt::StringLiterals;

namespace {

const QString stylesDirectory = u"/usr/share/citation-style-language/styles/"_s;
const QString localesDirectory = u"/usr/share/citation-style-language/locales"_s;
constexpr int CitationCount = 300;
constexpr int ScreenRows = 30;

Document::Pointer makeDocument(int n)
{
    Document::Pointer document = Document::create();
    document->setType(Document::JournalArticle);
    document->setAuthors({ { u"Marie"_s, u"Skłodowska"_s }, { u"Pierre"_s, u"Curie"_s },
        { u"Ludwig van"_s, u"Beethoven"_s } });
    document->setFieldValue(
        Document::TitleField, u"Sur une nouvelle substance radio-active %1"_s.arg(n));
    document->setFieldValue(
        Document::PublicationField, u"Comptes rendus de l'Académie des Sciences"_s);
    document->setFieldValue(Document::VolumeField, u"127"_s);
    document->setFieldValue(Document::PagesField, u"1215-1217"_s);
    document->setFieldValue(Document::DoiField, u"10.1000/cr.%1"_s.arg(n));
    document->setYear(1898 + n % 100);
    return document;
}

// Milliseconds until the run answers; the result's error, if any, in *error.
qint64 timeRun(CslEngine &engine, const std::function<int()> &start, QString *error)
{
    QElapsedTimer timer;
    timer.start();
    QEventLoop loop;
    int runId = 0;
    QObject::connect(&engine, &CslEngine::runFinished, &loop, [&](const CslEngine::Result &result) {
        if (result.runId != runId)
            return;
        *error = result.errorMessage;
        loop.quit();
    });
    runId = start();
    loop.exec();
    return timer.elapsed();
}

} // namespace

int main(int argc, char *argv[])
{
    qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    QApplication application(argc, argv);
    QStandardPaths::setTestModeEnabled(true);
    Document::registerMetaTypes();
    CslEngine::setLocalesDirectory(localesDirectory);

    const Document::Pointer cited = makeDocument(0);
    QList<CslEngine::Cluster> clusters;
    QJsonArray clusterJson;
    for (int i = 0; i < CitationCount; ++i) {
        CslEngine::Cluster cluster;
        cluster.noteIndex = i + 1;
        cluster.items.append({ cited, { { u"locator"_s, QString::number(i + 1) } } });
        clusters.append(cluster);
        clusterJson.append(QJsonObject { { u"citationID"_s, u"CITATION-%1"_s.arg(i) },
            { u"citationItems"_s,
                QJsonArray { QJsonObject {
                    { u"id"_s, u"ITEM-1"_s }, { u"locator"_s, QString::number(i + 1) } } } },
            { u"properties"_s, QJsonObject { { u"noteIndex"_s, i + 1 } } } });
    }
    QList<Document::Pointer> screen;
    for (int i = 0; i < ScreenRows; ++i)
        screen.append(makeDocument(i + 1));

    CslEngine engine(nullptr);
    QString error;
    // The page's first start (the web engine's cold start) is timed apart from the styles.
    if (!engine.loadStyle(stylesDirectory + u"ieee.csl"_s))
        return 1;
    const qint64 pageStart = timeRun(
        engine, [&] { return engine.formatDocuments({ cited }); }, &error);
    BenchUtils::printLine(u"page start and first style %1 ms"_s.arg(pageStart));

    const QString node = QStandardPaths::findExecutable(u"node"_s);
    const QString citeproc
        = Locations::findDirectory(u"citeproc-js"_s) + u"/citeproc_commonjs.js"_s;
    const QString script = QStringLiteral(QUILLERY_BENCH_DIR) + u"/citeproc-bench.js"_s;
    const QVariantMap items
        = DocumentToCiteprocJson::convert(QList<Document::Pointer> { cited }, true);

    for (const QString &style :
        { u"apa.csl"_s, u"ieee.csl"_s, u"chicago-note-bibliography.csl"_s }) {
        const QString path = stylesDirectory + style;
        if (!engine.loadStyle(path))
            return 1;
        const qint64 first = timeRun(
            engine, [&] { return engine.formatClusters(clusters, {}); }, &error);
        qint64 best = std::numeric_limits<qint64>::max();
        for (int round = 0; round < 3; ++round)
            best = std::min(best,
                timeRun(
                    engine, [&] { return engine.formatClusters(clusters, {}); }, &error));
        const qint64 screenTime = timeRun(
            engine, [&] { return engine.formatDocuments(screen); }, &error);
        BenchUtils::printLine(
            u"%1: first run (engine built) %2 ms, %3 citations %4 ms (best of 3), %5 rows alone %6 ms%7"_s
                .arg(style)
                .arg(first)
                .arg(CitationCount)
                .arg(best)
                .arg(ScreenRows)
                .arg(screenTime)
                .arg(error.isEmpty() ? QString() : u" ERROR "_s + error));
        if (node.isEmpty())
            continue;
        QProcess process;
        process.start(node, { script, citeproc, localesDirectory });
        const QJsonObject request { { u"style"_s, CslEngine::readStyleText(path, nullptr) },
            { u"items"_s, QJsonObject::fromVariantMap(items) }, { u"clusters"_s, clusterJson } };
        process.write(QJsonDocument(request).toJson(QJsonDocument::Compact));
        process.closeWriteChannel();
        process.waitForFinished(300000);
        BenchUtils::printLine(u"%1: node %2"_s.arg(
            style, QString::fromUtf8(process.readAllStandardOutput()).trimmed()));
    }
    return 0;
}
