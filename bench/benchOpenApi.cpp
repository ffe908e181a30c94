// Times the JSON API client against the stand-in: COUNT sequential catalogue-document calls
// (OApiRequestDocument::oneDocument, the answer read into its record), beside the same GETs
// through a plain QNetworkAccessManager in the same process, and "curl" on the same URLs, one
// after the other over one connection. The two sides take turns in blocks of BLOCK calls, the
// side that starts changing from block to block, so that a change of the machine's load meets
// both alike; a round is COUNT calls of each side, the best of ROUNDS rounds is shown with the
// processor time of the calling thread, and beside it the median over all blocks of a block's
// ratio to the plain block next to it. Then RENEWALS calls each made with an expired token,
// counting the token renewals and repeats they cost.

#include "BenchUtils.h"

#include <common/webservice/OpenApiStandIn.h>
#include <network/NetworkAccess.h>
#include <openapi/OApiRequestDocument.h>
#include <openapi/OpenApiQueryFactory.h>
#include <shared/InMemoryOAuth2Session.h>

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

const QByteArray document = R"({"id": "C1", "title": "A catalogue document", "type": "journal",
    "year": 2012, "authors": [{"forename": "Ada", "surname": "Lovelace"}],
    "identifiers": {"doi": "10.1000/1"}, "abstract": "An abstract of some length.",
    "url": "https://catalogue.example/C1", "stats": {"readers": 12}})";

double seconds(const QElapsedTimer &clock)
{
    return double(clock.nsecsElapsed()) / 1e9;
}

// Seconds of count sequential calls through the client; failures counted. The processor time
// the calling thread spent goes to *cpuMs.
double clientCalls(OAuth2Session *session, int count, int *failures, double *cpuMs = nullptr)
{
    const double cpuStart = BenchUtils::threadCpuMs();
    QElapsedTimer clock;
    clock.start();
    for (int i = 0; i < count; ++i) {
        OApiRequestDocument call(session);
        QEventLoop loop;
        QObject::connect(
            &call, &OApiRequestDocument::oneDocumentFailed, &loop, [failures] { ++*failures; });
        QObject::connect(&call, &OpenApiRequest::finished, &loop, &QEventLoop::quit);
        call.oneDocument(u"C1"_s);
        loop.exec();
    }
    if (cpuMs)
        *cpuMs = BenchUtils::threadCpuMs() - cpuStart;
    return seconds(clock);
}

// Seconds of the same GETs through a plain manager.
double plainCalls(
    QNetworkAccessManager &manager, const QUrl &url, int count, int *failures, double *cpuMs)
{
    const double cpuStart = BenchUtils::threadCpuMs();
    QElapsedTimer clock;
    clock.start();
    for (int i = 0; i < count; ++i) {
        QNetworkReply *reply = manager.get(QNetworkRequest(url));
        QEventLoop loop;
        QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
        loop.exec();
        if (reply->error() != QNetworkReply::NoError || reply->readAll().isEmpty())
            ++*failures;
        reply->deleteLater();
    }
    if (cpuMs)
        *cpuMs = BenchUtils::threadCpuMs() - cpuStart;
    return seconds(clock);
}

double curlCalls(const QTemporaryDir &dir, const QUrl &url, int count)
{
    const QString config = BenchUtils::writeCurlConfig(dir.path(), url, count);
    if (config.isEmpty())
        return -1;
    const double ms = BenchUtils::runCurlConfig(config);
    return ms < 0 ? -1 : ms / 1000;
}

} // namespace

int main(int argc, char *argv[])
{
    BenchUtils::keepHomeInRunFolder();
    QCoreApplication app(argc, argv);
    BenchUtils::keepLogInRunFolder();
    QCommandLineParser parser;
    parser.addHelpOption();
    parser.addOption({ u"count"_s, u"Calls to time (default 1000)."_s, u"N"_s, u"1000"_s });
    parser.addOption({ u"rounds"_s,
        u"Rounds of both sides, taking turns; the best of each is shown (default 3)."_s, u"R"_s,
        u"3"_s });
    parser.addOption({ u"block"_s,
        u"Calls of one side before the other takes its turn (default 100)."_s, u"N"_s, u"100"_s });
    parser.addOption(
        { u"renewals"_s, u"Calls with an expired token (default 100)."_s, u"N"_s, u"100"_s });
    parser.process(app);
    const int count = qMax(1, parser.value(u"count"_s).toInt());
    const int rounds = qMax(1, parser.value(u"rounds"_s).toInt());
    const int block = qBound(1, parser.value(u"block"_s).toInt(), count);
    const int renewals = qMax(0, parser.value(u"renewals"_s).toInt());
    QTemporaryDir dir;
    if (!dir.isValid())
        return 1;

    OpenApiStandIn service;
    service.setAccount(u"bench@example.org"_s, u"hash"_s);
    service.answer("GET", u"/document/canonical/C1/"_s, OpenApiStandIn::json(document));
    OpenApiQueryFactory::setOpenApiScheme(service.scheme());
    OpenApiQueryFactory::setOpenApiServer(u"127.0.0.1"_s);
    OpenApiQueryFactory::setOpenApiPort(service.port());
    InMemoryOAuth2Session session;
    const QPair<QString, QString> tokens = service.issueTokens();
    session.setAccessToken(tokens.first);
    session.setRefreshToken(tokens.second);
    QUrl url = service.service().url(u"/document/canonical/C1/?access_token="_s + tokens.first);

    int failures = 0;
    // One manager for every block, as the client's is: each keeps its connection.
    QNetworkAccessManager manager;
    clientCalls(&session, 20, &failures); // warm up: connection, type registrations
    plainCalls(manager, url, 20, &failures, nullptr);
    double client = 1e300;
    double plain = 1e300;
    double clientCpu = 1e300;
    double plainCpu = 1e300;
    QList<double> blockRatios;
    for (int round = 0; round < rounds; ++round) {
        double roundClient = 0;
        double roundPlain = 0;
        double roundClientCpu = 0;
        double roundPlainCpu = 0;
        for (int done = 0, turn = 0; done < count; done += block, ++turn) {
            const int calls = qMin(block, count - done);
            double clientSeconds = 0;
            double plainSeconds = 0;
            double clientBlockCpu = 0;
            double plainBlockCpu = 0;
            for (int side = 0; side < 2; ++side) {
                if ((side + turn) % 2 == 0)
                    clientSeconds = clientCalls(&session, calls, &failures, &clientBlockCpu);
                else
                    plainSeconds = plainCalls(manager, url, calls, &failures, &plainBlockCpu);
            }
            roundClient += clientSeconds;
            roundPlain += plainSeconds;
            roundClientCpu += clientBlockCpu;
            roundPlainCpu += plainBlockCpu;
            blockRatios.append(clientSeconds / plainSeconds);
        }
        client = qMin(client, roundClient);
        plain = qMin(plain, roundPlain);
        clientCpu = qMin(clientCpu, roundClientCpu);
        plainCpu = qMin(plainCpu, roundPlainCpu);
    }
    std::sort(blockRatios.begin(), blockRatios.end());
    const double medianRatio = blockRatios.at(blockRatios.size() / 2);
    const double curl = curlCalls(dir, url, count);
    BenchUtils::printLine(u"%1 sequential catalogue-document calls, best of %2 rounds, the sides "
                          "taking turns every %3 calls:"_s.arg(count)
                              .arg(rounds)
                              .arg(block));
    BenchUtils::printLine(
        u"  client (OApiRequestDocument): %1 s (processor %2 s)"_s.arg(client, 0, 'f', 3)
            .arg(clientCpu / 1000, 0, 'f', 3));
    BenchUtils::printLine(
        u"  plain QNetworkAccessManager:  %1 s (processor %2 s)"_s.arg(plain, 0, 'f', 3)
            .arg(plainCpu / 1000, 0, 'f', 3));
    BenchUtils::printLine(u"  curl, same URLs:              %1 s"_s.arg(curl, 0, 'f', 3));
    BenchUtils::printLine(u"  client / plain: %1 (goal at most 1.2); median of the blocks' ratios "
                          "%2, processor %3"_s.arg(client / plain, 0, 'f', 2)
                              .arg(medianRatio, 0, 'f', 2)
                              .arg(clientCpu / plainCpu, 0, 'f', 2));

    service.service().clearRequests();
    const int grantsBefore = int(service.grants().size());
    for (int i = 0; i < renewals; ++i) {
        service.expireAccessTokens();
        clientCalls(&session, 1, &failures);
    }
    const int grants = int(service.grants().size()) - grantsBefore;
    const int calls = int(service.apiRequests().size());
    BenchUtils::printLine(u"%1 calls with an expired token: %2 renewals, %3 requests "
                          "(goal: one renewal and one repeat per call)"_s.arg(renewals)
                              .arg(grants)
                              .arg(calls));
    BenchUtils::printLine(u"failed calls: %1"_s.arg(failures));
    OpenApiQueryFactory::setOpenApiScheme(QString());
    OpenApiQueryFactory::setOpenApiServer(QString());
    OpenApiQueryFactory::setOpenApiPort(0);
    return failures == 0 && grants == renewals && calls == 2 * renewals ? 0 : 1;
}
