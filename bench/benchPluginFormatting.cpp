// Times the plug-in route that formats a whole document: 200 fields taken from another document
// (the works' data in each field, one to three works a field), in APA and IEEE, posted over the
// loopback interface as a plug-in posts them. Within each request the formatter's time in the
// engine is measured too, so what the route adds (reading the fields, the checks, the
// bibliography file, the reply) comes from one run and not from the difference of two. Runs of
// the CSL engine alone on the same clusters alternate with the requests, for comparison.
#include "BenchUtils.h"

#include <citationFormat/CslEngine.h>
#include <citationFormat/CslStyles.h>
#include <citationFormat/StylesFetcher.h>
#include <httpServer/HttpServerController.h>
#include <httpServer/HttpServerSecret.h>
#include <wordProcessorIntegration/CitationCluster.h>
#include <wordProcessorIntegration/CitationHttpCommand.h>
#include <wordProcessorIntegration/PluginServer.h>
#include <wordProcessorIntegration/WordProcessorFormatter.h>

#include <shared/GlobalSettings.h>
#include <shared/Settings.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// The trailing slash is needed, because main appends the style's file name to this string
// directly.
const QString stylesDirectory = u"/usr/share/citation-style-language/styles/"_s;
constexpr int ClusterCount = 200;
constexpr int Rounds = 7;

// work indexes this list modulo its size, so names can be added or removed freely, but doing so
// changes the authors of most works and with them the replies written by --replies.
const QStringList families { u"Skłodowska"_s, u"van Gogh"_s, u"Müller"_s, u"O'Brien"_s,
    u"Ångström"_s, u"Lee"_s, u"Nakamura"_s, u"da Silva"_s };

// Builds one work's CSL data from its number alone, so equal numbers give equal data wherever they
// are cited. For n = 10 that is a book, since 10 % 5 is 0, by two authors (10 % 3 + 1), Müller and
// O'Brien (families 2 and 3), in volume 110, pages 10-19, issued in 1908.
QJsonObject work(int n)
{
    QJsonArray authors;
    for (int a = 0; a <= n % 3; ++a)
        authors.append(QJsonObject {
            { u"family"_s, families.at((n + a) % families.size()) }, { u"given"_s, u"Ann"_s } });
    return { { u"type"_s, n % 5 == 0 ? u"book"_s : u"article-journal"_s },
        { u"title"_s, u"Sur une nouvelle substance radio-active & ses effets %1"_s.arg(n) },
        { u"container-title"_s, u"Comptes rendus de l'Académie des Sciences"_s },
        { u"volume"_s, QString::number(100 + n % 40) }, { u"page"_s, u"%1-%2"_s.arg(n).arg(n + 9) },
        { u"DOI"_s, u"10.1000/cr.%1"_s.arg(n) }, { u"author"_s, authors },
        { u"issued"_s,
            QJsonObject { { u"date-parts"_s, QJsonArray { QJsonArray { 1898 + n % 120 } } } } } };
}

// Builds the fields as the request carries them: each holds a field code, which is a prefix
// followed by the cluster's compact JSON, and an empty formatted text. The output is the same on
// every run, and main uses one result both for the requests and for the engine's clusters.
QJsonArray documentFields()
{
    QJsonArray clusters;
    for (int c = 0; c < ClusterCount; ++c) {
        QJsonArray items;
        // Cluster c cites c % 3 + 1 works, so the 200 clusters hold 399 citations together.
        for (int i = 0; i <= c % 3; ++i) {
            // The modulus keeps the work numbers in 0 to 149, so works recur across the document.
            // Cluster 5 cites 35, 48 and 61; cluster 150 starts with work 0 again, as cluster 0
            // does.
            const int n = (c * 7 + i * 13) % 150;
            // The id starts over at ITEM-1 in each cluster and so does not identify a work across
            // fields; the URI and the item data, both made from n, do.
            items.append(QJsonObject { { u"id"_s, u"ITEM-%1"_s.arg(i + 1) },
                { u"uris"_s, QJsonArray { u"http://other.example/documents/?uuid=%1"_s.arg(n) } },
                { u"locator"_s, QString::number(c + 1) }, { u"itemData"_s, work(n) } });
        }
        // Note numbers start at 1 and rise with the cluster, giving each field a note of its own.
        const QJsonObject json { { u"citationItems"_s, items },
            { u"properties"_s, QJsonObject { { u"noteIndex"_s, c + 1 } } },
            { u"schema"_s, CitationCluster::cslCitationSchemaUri } };
        clusters.append(QJsonObject {
            { u"fieldCode"_s,
                u"ADDIN Quillery Citation CSL_CITATION "_s
                    + QString::fromUtf8(QJsonDocument(json).toJson(QJsonDocument::Compact)) },
            { u"formattedText"_s, QString() } });
    }
    return clusters;
}

// Takes the list by value, so sorting leaves the caller's order of runs as it was. The list must
// not be empty. With seven values the index is 7 / 2 = 3, the fourth smallest; an even count would
// give the upper of the two middle values.
template <typename T> T median(QList<T> values)
{
    std::sort(values.begin(), values.end());
    return values.at(values.size() / 2);
}

} // namespace

int main(int argc, char *argv[])
{
    BenchUtils::keepHomeInRunFolder();
    // Set before the application object exists, so that it is in the environment before any web
    // engine process starts.
    qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    QApplication application(argc, argv);
    BenchUtils::keepLogInRunFolder();
    // --replies FOLDER: each style's first reply and bibliography file are written there, the
    // bibliography's temporary name replaced, so that two builds' outputs can be compared.
    const QStringList arguments = application.arguments();
    // Index 0 is the program's own name, so only a later position counts, and a missing option
    // gives -1. When the option comes last without a folder, value() returns an empty string and
    // no replies are written.
    const qsizetype repliesAt = arguments.indexOf(u"--replies"_s);
    const QString repliesFolder = repliesAt > 0 ? arguments.value(repliesAt + 1) : QString();
    QStandardPaths::setTestModeEnabled(true);
    Document::registerMetaTypes();
    CslEngine::setLocalesDirectory(u"/usr/share/citation-style-language/locales"_s);
    // Serves both as the runtime directory and as the folder of the styles, and is deleted with
    // its contents when main returns.
    QTemporaryDir directory;
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(directory.path()));
    QStringList styleIds;
    // The id inside each style file, not the file name, is what the requests send. Only these two
    // styles are copied into the folder that becomes the system styles directory. A style that
    // cannot be opened ends the run with code 1.
    for (const QString &name : { u"apa.csl"_s, u"ieee.csl"_s }) {
        QFile style(stylesDirectory + name);
        if (!style.open(QIODevice::ReadOnly))
            return 1;
        styleIds.append(CslStyles::parseStyleInfo(style.readAll())->id);
        QFile::copy(stylesDirectory + name, directory.filePath(name));
    }
    CslStyles::setSystemStylesDirectory(directory.path());

    // Listening without a port number lets the system pick a free one. The probe must be closed
    // before the controller is created, or the port would still be taken.
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost);
    const quint16 port = probe.serverPort();
    probe.close();
    // Stored for this session only, so the random port does not stay in the saved settings. The
    // secret's path and the request's address below use the same number.
    Settings::global()->setValue(Settings::General_HttpServerPort, port, Settings::SessionOnly);
    HttpServerController controller(nullptr, nullptr);
    auto *server = new PluginServer(
        nullptr, &controller, Account(), new StylesFetcher(CslStyles::instance()));
    controller.addCommand(new CitationHttpCommand(server, &controller));
    const QByteArray secret = HttpServerSecret::read(HttpServerSecret::filePath(port));
    QNetworkAccessManager network;

    const QJsonArray fields = documentFields();
    // The same clusters as the engine gets them from the route.
    QList<CslEngine::Cluster> engineClusters;
    QHash<QString, Document::Pointer> works;
    for (const QJsonValue &field : fields) {
        // Parses the field code back into a cluster, so the engine's input comes from the very
        // text that the requests carry.
        const CitationCluster cluster(
            field[u"fieldCode"_s].toString(), QString(), nullptr, Account());
        CslEngine::Cluster engineCluster;
        engineCluster.noteIndex
            = cluster.jsonData().value(u"properties"_s).toMap().value(u"noteIndex"_s).toInt();
        const QVariantList items = cluster.citationItems();
        const QList<Document::Pointer> documents = cluster.documents();
        // The route cites a work found in several fields by one document; so does the engine.
        for (int i = 0; i < documents.size(); ++i) {
            const QString key = CitationCluster::temporaryDocumentString(documents.at(i));
            // The first document seen under a key is kept for all later ones. When cluster 150
            // cites work 0, it gets the pointer stored for cluster 0, provided both give the same
            // key; the insert then only writes that pointer back.
            const Document::Pointer document = works.value(key, documents.at(i));
            works.insert(key, document);
            // Documents and citation items are paired by position. Should there be fewer items
            // than documents, value() gives an empty map instead of reading past the end.
            engineCluster.items.append({ document, items.value(i).toMap() });
        }
        engineClusters.append(engineCluster);
    }

    for (const QString &styleId : std::as_const(styleIds)) {
        // Serialised once per style and outside the timed part, so building the request does not
        // count towards the route.
        const QByteArray body = QJsonDocument(
            QJsonObject { { u"citationStyleUrl"_s, styleId },
                { u"citationClusters"_s,
                    fields } }).toJson(QJsonDocument::Compact);
        // The route's whole time and the engine's share of it, in milliseconds.
        struct Timing
        {
            // A negative total marks a failed request: postOnce returns a default Timing then, and
            // the measuring loop stops on it.
            double total = -1;
            double engine = 0;
        };
        // Posts the body once and waits for the reply. The engine's share is the growth of a
        // running counter between the start and the end, which works because the server lives in
        // this same process; nothing else may format through WordProcessorFormatter meanwhile.
        const auto postOnce = [&] {
            QNetworkRequest request(QUrl(
                u"http://127.0.0.1:%1/formattedCitationsAndBibliography/interactive"_s.arg(port)));
            request.setHeader(QNetworkRequest::ContentTypeHeader, u"application/json"_s);
            request.setRawHeader("X-Quillery-Secret", secret);
            const qint64 engineBefore = WordProcessorFormatter::engineNanoseconds();
            QElapsedTimer timer;
            timer.start();
            QNetworkReply *reply = network.post(request, body);
            // The request is asynchronous, so a local event loop runs until the reply has
            // finished.
            QEventLoop loop;
            QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
            loop.exec();
            // Read before the reply is parsed and copied, so that this work stays out of the
            // figures. Nanoseconds divided by 1e6 are milliseconds: 2,500,000 ns gives 2.5 ms.
            const Timing elapsed { double(timer.nsecsElapsed()) / 1e6,
                double(WordProcessorFormatter::engineNanoseconds() - engineBefore) / 1e6 };
            const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
            const QByteArray replyBody = reply->readAll();
            const QJsonObject answer = QJsonDocument::fromJson(replyBody).object();
            reply->deleteLater();
            if (status != 200) {
                BenchUtils::printLine(
                    u"route failed: %1 %2"_s.arg(status).arg(answer.value(u"error"_s).toString()));
                return Timing();
            }
            const QString bibliography = answer.value(u"bibliography"_s).toString();
            // Written only while the style's .json file does not exist, so later rounds skip it,
            // and files left from an earlier run are kept; use an empty folder for a new
            // comparison. The name is the last part of the style id: one ending in /styles/apa
            // gives apa.
            if (!repliesFolder.isEmpty()
                && !QFile::exists(repliesFolder + u'/' + styleId.section(u'/', -1) + u".json"_s)) {
                const QString name = repliesFolder + u'/' + styleId.section(u'/', -1);
                QFile bibliographyFile(bibliography);
                QFile bibliographyCopy(name + u".html"_s);
                if (bibliographyFile.open(QIODevice::ReadOnly)
                    && bibliographyCopy.open(QIODevice::WriteOnly))
                    bibliographyCopy.write(bibliographyFile.readAll());
                QFile replyCopy(name + u".json"_s);
                // The path is turned into JSON as the single element of an array, and the two
                // brackets are cut off. What remains is the quoted path with JSON escapes, the
                // form to look for in the reply's raw bytes.
                if (replyCopy.open(QIODevice::WriteOnly))
                    replyCopy.write(
                        QByteArray(replyBody).replace(QJsonDocument(QJsonArray { bibliography })
                                                          .toJson(QJsonDocument::Compact)
                                                          .mid(1)
                                                          .chopped(1),
                            "\"BIBLIOGRAPHY\""));
            }
            // Each request leaves a bibliography file of its own, so it is removed here, after the
            // copy above has been taken.
            QFile::remove(bibliography);
            return elapsed;
        };

        const std::optional<CslStyles::StyleInformation> style
            = CslStyles::instance()->resolveAlias(styleId);
        // A separate engine for each style, used only for the comparison runs. The style has to be
        // loaded before formatClusters is called below.
        CslEngine engine(nullptr);
        if (!style || !engine.loadStyle(style->fileName, style->locale))
            return 1;
        const auto engineOnce = [&] {
            QElapsedTimer timer;
            timer.start();
            QEventLoop loop;
            int runId = 0;
            // The local loop is the connection's context, so the connection ends with it and the
            // captured references are not used after this call. The run's id is known only once
            // formatClusters has returned; results of other runs are ignored.
            QObject::connect(
                &engine, &CslEngine::runFinished, &loop, [&](const CslEngine::Result &result) {
                    if (result.runId == runId)
                        loop.quit();
                });
            runId = engine.formatClusters(engineClusters, {});
            loop.exec();
            return double(timer.nsecsElapsed()) / 1e6;
        };

        // One warm-up each: the pages load and the style is compiled.
        postOnce();
        engineOnce();
        QList<double> totals;
        QList<double> shares;
        QList<double> beyond;
        QList<double> ratios;
        QList<double> alone;
        for (int r = 0; r < Rounds; ++r) {
            const Timing route = postOnce();
            // An engine share of zero would mean that the counter did not move, and would make the
            // ratio below a division by zero.
            if (route.total < 0 || route.engine <= 0)
                return 1;
            totals.append(route.total);
            shares.append(route.engine);
            beyond.append(route.total - route.engine);
            // The ratio is taken within one run: a total of 120 ms with an engine share of 100 ms
            // gives 20%.
            ratios.append(100.0 * (route.total - route.engine) / route.engine);
            alone.append(engineOnce());
        }
        BenchUtils::printLine(
            u"%1: %2 fields over loopback, medians of %3 alternating runs"_s.arg(style->title)
                .arg(ClusterCount)
                .arg(Rounds));
        // Each median is taken on its own list, so the printed total need not equal the share plus
        // the time beyond the engine.
        BenchUtils::printLine(
            u"  route total %1 ms, engine share %2 ms, beyond the engine %3 ms, ratio %4% "
            "(goal 20%; per run %5)"_s.arg(median(totals), 0, 'f', 1)
                .arg(median(shares), 0, 'f', 1)
                .arg(median(beyond), 0, 'f', 1)
                .arg(median(ratios), 0, 'f', 1)
                .arg([&] {
                    QStringList texts;
                    for (const double ratio : std::as_const(ratios))
                        texts.append(QString::number(ratio, 'f', 1));
                    return texts.join(u", "_s);
                }()));
        BenchUtils::printLine(u"  engine alone %1 ms"_s.arg(median(alone), 0, 'f', 1));
    }
    // Printed once after both styles, so the peak cannot be assigned to one of them.
    BenchUtils::printLine(u"peak memory %1 MiB"_s.arg(BenchUtils::peakResidentMiB(), 0, 'f', 0));
    return 0;
}
