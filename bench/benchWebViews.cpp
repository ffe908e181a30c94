// The program's web view against a plain web view with a bare web channel, side by side in one
// run, the engine warm, on the same local page: the time from the load until the page has its
// first answer from the script object, and the median round trip of 1,000 calls to it. Prints
// medians of a few rounds and the ratio of the two views.

#include "BenchUtils.h"

#include <network/NetworkAccess.h>
#include <network/web/WebContentHandler.h>
#include <ui/webScripts/JSGeneral.h>
#include <ui/web/WebView.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>
#include <QWebChannel>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>
#include <QWebEngineView>

#include <algorithm>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

constexpr int Rounds = 7;
constexpr int Calls = 1000;

// The page reaches its object as window.QuilleryDesktop in our view and through the channel's
// own start-up in the plain one; both then answer through the same calls.
const char PageText[] = R"(<!DOCTYPE html><html><head><meta charset="utf-8"><title>start</title>
<script>
function withObject(callback) {
    if (window.whenQuilleryReady) { whenQuilleryReady(callback); return; }
    new QWebChannel(qt.webChannelTransport, function (channel) { callback(channel.objects.bridge); });
}
withObject(function (desktop) {
    desktop.apiVersion(function (version) { document.title = 'ready ' + version; });
    window.runCalls = function (count) {
        var times = [];
        var i = 0;
        function next() {
            var started = performance.now();
            desktop.apiVersion(function () {
                times.push(performance.now() - started);
                if (++i < count) { next(); return; }
                times.sort(function (a, b) { return a - b; });
                document.title = 'median ' + times[Math.floor(times.length / 2)];
            });
        }
        next();
    };
});
</script></head><body>a local page</body></html>)";

// What the plain view's page calls.
class BareObject : public QObject
{
    Q_OBJECT
public Q_SLOTS:
    int apiVersion() const { return 1; }
};

QString waitForTitle(QWebEngineView *view, const QString &prefix)
{
    QEventLoop loop;
    QString title;
    const auto check = [&] {
        if (view->title().startsWith(prefix)) {
            title = view->title();
            loop.quit();
        }
    };
    const QMetaObject::Connection connection
        = QObject::connect(view, &QWebEngineView::titleChanged, &loop, check);
    QTimer::singleShot(60000, &loop, &QEventLoop::quit);
    check();
    if (title.isEmpty())
        loop.exec();
    QObject::disconnect(connection);
    return title;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

struct Figures
{
    std::vector<double> firstAnswerMs;
    std::vector<double> roundTripMs;
};

// One round in a fresh view: load to first answer, then the calls.
void measure(QWebEngineView *view, const QUrl &url, Figures *figures)
{
    view->resize(400, 300);
    view->show();
    QElapsedTimer clock;
    clock.start();
    view->load(url);
    if (waitForTitle(view, u"ready"_s).isEmpty()) {
        BenchUtils::printLine(u"no answer from the page"_s);
        return;
    }
    figures->firstAnswerMs.push_back(double(clock.nsecsElapsed()) / 1e6);
    view->page()->runJavaScript(u"runCalls(%1)"_s.arg(Calls));
    const QString title = waitForTitle(view, u"median"_s);
    figures->roundTripMs.push_back(title.mid(7).toDouble());
}

} // namespace

int main(int argc, char **argv)
{
    BenchUtils::keepHomeInRunFolder();
    qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    WebContentHandler::registerUrlScheme();
    QApplication app(argc, argv);
    BenchUtils::keepLogInRunFolder();
    QTemporaryDir content;
    QFile page(content.filePath(u"page.html"_s));
    if (!page.open(QIODevice::WriteOnly))
        return 1;
    page.write(PageText);
    page.close();
    NetworkAccess network;
    WebContentHandler handler(&network, content.path());
    const QUrl url = WebContentHandler::chromeUrl(u"page.html"_s);

    // The plain view gets the channel's client script the same way.
    QWebEngineScript client;
    {
        QFile file(u":/qtwebchannel/qwebchannel.js"_s);
        if (!file.open(QIODevice::ReadOnly))
            return 1;
        client.setSourceCode(QString::fromUtf8(file.readAll()));
        client.setInjectionPoint(QWebEngineScript::DocumentCreation);
        client.setWorldId(QWebEngineScript::MainWorld);
    }

    Figures ours;
    Figures plain;
    // A first round of each warms the engine and is not counted.
    for (int round = 0; round <= Rounds; ++round) {
        Figures *oursTarget = round == 0 ? new Figures : &ours;
        Figures *plainTarget = round == 0 ? new Figures : &plain;
        {
            WebView view(nullptr);
            measure(&view, url, oursTarget);
        }
        {
            QWebEngineView view;
            QWebChannel channel;
            BareObject bridge;
            channel.registerObject(u"bridge"_s, &bridge);
            view.page()->setWebChannel(&channel);
            view.page()->scripts().insert(client);
            measure(&view, url, plainTarget);
        }
        if (round == 0) {
            delete oursTarget;
            delete plainTarget;
        }
    }
    const double oursFirst = median(ours.firstAnswerMs);
    const double plainFirst = median(plain.firstAnswerMs);
    const double oursCall = median(ours.roundTripMs);
    const double plainCall = median(plain.roundTripMs);
    BenchUtils::printLine(u"local page shown with its first bridge answer (median of %1): "
                          u"ours %2 ms, plain view %3 ms, ratio %4"_s.arg(Rounds)
                              .arg(oursFirst, 0, 'f', 1)
                              .arg(plainFirst, 0, 'f', 1)
                              .arg(plainFirst > 0 ? oursFirst / plainFirst : 0, 0, 'f', 2));
    BenchUtils::printLine(
        u"%1 bridge calls, median round trip: ours %2 ms, plain %3 ms, ratio %4"_s.arg(Calls)
            .arg(oursCall, 0, 'f', 3)
            .arg(plainCall, 0, 'f', 3)
            .arg(plainCall > 0 ? oursCall / plainCall : 0, 0, 'f', 2));
    return 0;
}

#include "benchWebViews.moc"
