// The enrichments page listing 1,000 entities: in the program's web view with its bridge, and in
// a plain QWebEngineView whose bare QWebChannel hands the page the same module. Each round
// shows a fresh view and waits until the page has listed every entity; the engine is warmed up
// first. Prints the median of each side and their ratio (goal: at most 1.2).

#include "BenchUtils.h"

#include <localData/EntityAnnotation.h>
#include <localData/EntityAnnotationCache.h>
#include <network/NetworkAccess.h>
#include <network/web/WebContentHandler.h>
#include <pdfViewer/AnnotationSelectionModel.h>
#include <pdfViewer/EntityAnnotationProvider.h>
#include <shared/Locations.h>
#include <ui/webScripts/EnrichmentsTabItem.h>
#include <ui/webScripts/JSEnrichmentsTabView.h>
#include <ui/web/WebView.h>
#include <webSeam/widgets/WebPageView.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QUuid>
#include <QWebChannel>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>
#include <QWebEngineView>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

const QString fileHash = u"ffffffffffffffffffffffffffffffffffffffff"_s;
constexpr int Entities = 1000;
constexpr int Rounds = 7;

// What a page of the plain view finds as its script object: only the module lookup.
class BareDesktop final : public QObject
{
    Q_OBJECT
public:
    QObject *enrichments = nullptr;
public Q_SLOTS:
    QObject *module(const QString &name)
    {
        return name == u"enrichments"_s ? enrichments : nullptr;
    }
};

bool waitForListing(QWebEnginePage *page, int timeoutMs = 60000)
{
    QElapsedTimer clock;
    clock.start();
    bool listed = false;
    while (!listed && clock.elapsed() < timeoutMs) {
        bool answered = false;
        page->runJavaScript(u"window.enrichmentsListed"_s, [&](const QVariant &value) {
            answered = true;
            listed = value.toInt() == Entities;
        });
        while (!answered && clock.elapsed() < timeoutMs)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return listed;
}

QWebEngineScript plainBridge()
{
    QFile client(u":/qtwebchannel/qwebchannel.js"_s);
    client.open(QIODevice::ReadOnly);
    QWebEngineScript script;
    script.setInjectionPoint(QWebEngineScript::DocumentCreation);
    script.setWorldId(QWebEngineScript::MainWorld);
    script.setSourceCode(QString::fromUtf8(client.readAll()) + uR"js(
        window.whenQuilleryReady = function (callback) {
            new QWebChannel(qt.webChannelTransport, function (channel) {
                callback(channel.objects.QuilleryDesktop);
            });
        };)js"_s);
    return script;
}

double median(QList<double> values)
{
    std::sort(values.begin(), values.end());
    return values.at(values.size() / 2);
}

} // namespace

int main(int argc, char *argv[])
{
    BenchUtils::keepHomeInRunFolder();
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    WebContentHandler::registerUrlScheme();
    QApplication app(argc, argv);
    BenchUtils::keepLogInRunFolder();
    NetworkAccess network;
    WebContentHandler handler(&network, Locations::findDirectory(u"webContent"_s));

    // Room for the one large entry: a default cache keeps no file with that many entities.
    const auto cache = QSharedPointer<EntityAnnotationCache>::create(Entities);
    EntityAnnotationCache::Entry entry;
    for (int i = 0; i < Entities; ++i) {
        auto annotation = QSharedPointer<EntityAnnotation>::create(
            QUuid::createUuid().toString(QUuid::WithoutBraces), fileHash, QString(), QDateTime(),
            Annotation::Linked);
        annotation->setEntityType(i % 3 == 0 ? EntityAnnotation::Table
                : i % 3 == 1                 ? EntityAnnotation::Figure
                                             : EntityAnnotation::SystemEntity);
        annotation->setLabel(u"Entity %1 of the paper"_s.arg(i));
        annotation->setRegion(
            { PdfRect(quint16(1 + i / 20), QRectF(72, 100 + i % 20 * 30, 400, 20)) });
        entry.annotations.append(annotation);
    }
    cache->insert(fileHash, entry);
    const auto makeProvider = [&cache] {
        auto *provider = new EntityAnnotationProvider;
        provider->setCache(cache);
        provider->setFilter(EntityAnnotationProvider::EntityTypes {
            EntityAnnotation::Table, EntityAnnotation::Figure, EntityAnnotation::SystemEntity });
        return provider;
    };
    const QUrl page = WebContentHandler::chromeUrl(u"notes/enrichments.html"_s);

    // One round in the program's view: from the first show to the last entity listed.
    const auto ours = [&]() -> double {
        QWidget window;
        window.resize(360, 600);
        EntityAnnotationProvider *provider = makeProvider();
        auto *module = new JSEnrichmentsTabView(
            provider->annotations(), QSharedPointer<AnnotationSelectionModel>::create());
        EnrichmentsTabItem item(provider, module, u"notes/enrichments.html"_s, &window);
        item.view()->resize(360, 600);
        Document::Pointer document = Document::create();
        item.setDocument(document, fileHash);
        QElapsedTimer clock;
        clock.start();
        window.show();
        item.view()->show();
        // The view is made once the item is on screen.
        while (!item.webView() && clock.elapsed() < 10000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        if (!item.webView() || !waitForListing(item.webView()->findChild<WebView *>()->page()))
            return -1;
        return double(clock.nsecsElapsed()) / 1e6;
    };
    // The same page and module in a plain view with a bare channel.
    const auto plain = [&]() -> double {
        EntityAnnotationProvider *provider = makeProvider();
        std::unique_ptr<EntityAnnotationProvider> owned(provider);
        provider->fetch(fileHash, EntityAnnotationProvider::FetchContents);
        JSEnrichmentsTabView module(
            provider->annotations(), QSharedPointer<AnnotationSelectionModel>::create());
        BareDesktop desktop;
        desktop.enrichments = &module;
        QWebEngineView view;
        view.resize(360, 600);
        QWebChannel channel;
        channel.registerObject(u"QuilleryDesktop"_s, &desktop);
        view.page()->setWebChannel(&channel);
        view.page()->scripts().insert(plainBridge());
        QElapsedTimer clock;
        clock.start();
        view.show();
        view.load(page);
        if (!waitForListing(view.page()))
            return -1;
        return double(clock.nsecsElapsed()) / 1e6;
    };

    // Warm the engine up: one round of each.
    if (ours() < 0 || plain() < 0) {
        BenchUtils::printLine(u"the page did not list the entities"_s);
        return 1;
    }
    QList<double> oursTimes;
    QList<double> plainTimes;
    for (int round = 0; round < Rounds; ++round) {
        oursTimes.append(ours());
        plainTimes.append(plain());
    }
    const double oursMedian = median(oursTimes);
    const double plainMedian = median(plainTimes);
    BenchUtils::printLine(u"enrichments page, %1 entities listed: our view %2 ms, plain view %3 ms "
                          "(median of %4), ratio %5"_s.arg(Entities)
                              .arg(oursMedian, 0, 'f', 1)
                              .arg(plainMedian, 0, 'f', 1)
                              .arg(Rounds)
                              .arg(oursMedian / plainMedian, 0, 'f', 2));
    return 0;
}

#include "benchEnrichments.moc"
