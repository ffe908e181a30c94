/*
 * Runs the enrichments page in a real web view and checks both directions of its link with the
 * program. Entities go from the cache through EntityAnnotationProvider and JSEnrichmentsTabView to
 * the page's list; clicks there come back as a change in the shared selection, a logged event or a
 * request to show an annotation. The page answers asynchronously, so evaluate() and the QTRY
 * macros wait for it. The second test waits for no page and checks only that the module's file
 * path follows the document.
 */
#include <ui/webScripts/EnrichmentsTabItem.h>
#include <ui/webScripts/JSEnrichmentsTabView.h>
#include <ui/web/WebView.h>
#include <webSeam/widgets/WebPageView.h>

#include <common/EngineViewSupport.h>
#include <common/WebPageScript.h>
#include <data/records/Document.h>
#include <data/records/DocumentFile.h>
#include <localData/EntityAnnotation.h>
#include <localData/EntityAnnotationCache.h>
#include <localData/EventLog.h>
#include <network/NetworkAccess.h>
#include <network/web/WebContentHandler.h>
#include <pdfViewer/AnnotationSelectionModel.h>
#include <pdfViewer/EntityAnnotationProvider.h>
#include <shared/Locations.h>

#include <QDir>
#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTest>
#include <QUuid>
#include <QVBoxLayout>
#include <QWebEnginePage>

using namespace Qt::StringLiterals;

namespace {

// The key that ties a document's file to its entities: the cache is filled and setDocument() is
// called with it.
const QString fileHash = u"dddddddddddddddddddddddddddddddddddddddd"_s;

QSharedPointer<EntityAnnotation> entity(
    EntityAnnotation::EntityType type, const QString &label, int page)
{
    auto annotation = QSharedPointer<EntityAnnotation>::create(
        QUuid::createUuid().toString(QUuid::WithoutBraces), fileHash, QString(), QDateTime(),
        Annotation::Linked);
    annotation->setEntityType(type);
    annotation->setLabel(label);
    annotation->setRegion({ PdfRect(quint16(page), QRectF(10, 10, 100, 20)) });
    return annotation;
}

class RecordingLog final : public EventLog
{
public:
    void recordEvent(const Event &event) override { events.append(event); }
    QList<Event> events;
};

// The page's answer to script, as text; empty when it gives none within the time.
QString evaluate(WebView *view, const QString &script, int timeoutMs = 15000)
{
    QString result;
    QElapsedTimer clock;
    clock.start();
    // An empty answer is taken as not ready and the script runs again, so a script that acts on
    // the page must return some text, or it acts more than once.
    while (result.isEmpty() && clock.elapsed() < timeoutMs) {
        // Undefined and null become empty text, while 0 and false become "0" and "false" and end
        // the wait.
        result = QuilleryTest::runInPage(view,
            u"(function () { var v = ("_s + script
                + u"); return v === undefined || v === null ? '' : String(v); })()"_s,
            5000)
                     .toString();
        if (result.isEmpty())
            QTest::qWait(50);
    }
    return result;
}

} // namespace

class TestEnrichmentsTabItem : public QObject
{
    Q_OBJECT

public:
    // Qt Test calls this before it creates the application object, and Qt WebEngine needs custom
    // schemes registered by then.
    static void initMain() { WebContentHandler::registerUrlScheme(); }

private Q_SLOTS:
    void pageListsTheEntitiesAndAnswers();
    void filePathIsThatOfTheMatchingFile();
};

void TestEnrichmentsTabItem::pageListsTheEntitiesAndAnswers()
{
    NetworkAccess network;
    const QString content = Locations::findDirectory(u"webContent"_s);
    QVERIFY2(!content.isEmpty(), "the web content folder is missing");
    WebContentHandler handler(&network, content);

    const auto cache = QSharedPointer<EntityAnnotationCache>::create();
    // A label that is markup must show as text.
    cache->insert(fileHash,
        { { entity(EntityAnnotation::Table, u"Table 1: <b>yields</b>"_s, 3),
            entity(EntityAnnotation::Figure, u"Figure 1"_s, 2),
            entity(EntityAnnotation::SystemEntity, u"protein kinase"_s, 1),
            entity(EntityAnnotation::Outline, u"Introduction"_s, 1) } });
    auto *provider = new EntityAnnotationProvider;
    provider->setCache(cache);
    // The outline entry is in the cache but not in this filter, so three of the four entities
    // reach the page.
    provider->setFilter(EntityAnnotationProvider::EntityTypes {
        EntityAnnotation::Table, EntityAnnotation::Figure, EntityAnnotation::SystemEntity });
    const auto selection = QSharedPointer<AnnotationSelectionModel>::create();
    auto *module = new JSEnrichmentsTabView(provider->annotations(), selection);

    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    EnrichmentsTabItem item(provider, module, u"notes/enrichments.html"_s, &window);
    layout->addWidget(item.view());
    RecordingLog log;
    item.setEventLog(&log);
    Document::Pointer document = Document::create();
    document->setFiles({ DocumentFile(fileHash, QUrl(), QUrl()) });
    item.setDocument(document, fileHash);
    // A document alone does not load the page; that is waited for once the window is on screen.
    QVERIFY(!item.isPageLoaded());

    window.resize(320, 420);
    window.show();
    item.view()->show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QTRY_VERIFY(item.isPageLoaded());
    WebView *view = engineView(item.webView());
    QTRY_COMPARE(view->url(), WebContentHandler::chromeUrl(u"notes/enrichments.html"_s));
    QCOMPARE(evaluate(view, u"window.enrichmentsListed"_s), u"3"_s);
    // The labels come in the order they were put into the cache, though their pages run 3, 2, 1.
    QCOMPARE(evaluate(view,
                 u"Array.prototype.map.call(document.querySelectorAll('li.entry .label'), "
                 "function (e) { return e.textContent; }).join('|')"_s),
        u"Table 1: <b>yields</b>|Figure 1|protein kinase"_s);
    // A label put in as markup would have made one b element.
    QCOMPARE(evaluate(view, u"document.querySelectorAll('b').length"_s), u"0"_s);

    // The page finds both of its modules through the view's script object.
    view->page()->runJavaScript(uR"js(
        whenQuilleryReady(function (desktop) {
            var byName = desktop["module(QString)"];
            byName.call(desktop, "ui", function (ui) {
                byName.call(desktop, "enrichments", function (enrichments) {
                    window.modulesFound = (ui ? "ui" : "-") + " " + (enrichments ? "enrichments" : "-");
                });
            });
        });)js"_s);
    // The callbacks answer later, and until then the variable is undefined and evaluate() tries
    // again. A dash in the answer would tell which module is missing.
    QCOMPARE(evaluate(view, u"window.modulesFound"_s), u"ui enrichments"_s);

    // A click selects on the page and in the shared selection; the event names the entity.
    QSignalSpy selected(selection.data(), &AnnotationSelectionModel::selectionChanged);
    // click() returns undefined; without the added word evaluate() would click again and again
    // until its time is up. Index 1 is the second entry, Figure 1.
    evaluate(view, u"document.querySelectorAll('li.entry')[1].click() || 'clicked'"_s);
    QTRY_COMPARE(selected.count(), 1);
    QCOMPARE(selection->selectedAnnotations().size(), 1);
    QCOMPARE(selection->selectedAnnotations().first().staticCast<EntityAnnotation>()->label(),
        u"Figure 1"_s);
    // evaluate() already returns at "0", so the wait for "1" is left to QTRY_COMPARE.
    QTRY_COMPARE(evaluate(view, u"document.querySelectorAll('li.selected').length"_s), u"1"_s);
    QTRY_VERIFY(std::any_of(log.events.cbegin(), log.events.cend(),
        [](const Event &event) { return event.type() == Event::EnrichmentItemSelected; }));

    // A double click asks for the viewer.
    QSignalSpy show(module,
        qOverload<const QList<Annotation::Pointer> &>(
            &JSEnrichmentsTabView::showAnnotationsInViewer));
    // The page gets dblclick alone, without the clicks that a user's double click would bring
    // first.
    evaluate(view,
        u"document.querySelectorAll('li.entry')[1].dispatchEvent(new MouseEvent('dblclick', "
        "{ bubbles: true })) && 'sent'"_s);
    QTRY_COMPARE(show.count(), 1);

    // A selection made in the viewer shows on the page.
    selection->select(
        { provider
                ->allEntities({ EntityAnnotationProvider::EntityTypes { EntityAnnotation::Table } })
                .first() });
    QTRY_COMPARE(evaluate(view, u"document.querySelector('li.selected .label').textContent"_s),
        u"Table 1: <b>yields</b>"_s);

    // A new result replaces the list.
    cache->insert(u"eeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeee"_s,
        { { entity(EntityAnnotation::Figure, u"Figure 9"_s, 4) } });
    // The document has no file with this hash: the list goes by the hash passed in, not by the
    // document's files.
    item.setDocument(document, u"eeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeee"_s);
    QTRY_COMPARE(evaluate(view, u"window.enrichmentsListed"_s), u"1"_s);
    // The first result is still in the cache and comes back in full.
    item.setDocument(document, fileHash);
    QTRY_COMPARE(evaluate(view, u"window.enrichmentsListed"_s), u"3"_s);
    window.grab().save(QDir::current().filePath(u"tst_EnrichmentsTabItem-page.png"_s));
}

// Images are rendered from the module's path: a document without the file must not leave the
// previous document's file in place.
void TestEnrichmentsTabItem::filePathIsThatOfTheMatchingFile()
{
    auto *provider = new EntityAnnotationProvider;
    provider->setCache(QSharedPointer<EntityAnnotationCache>::create());
    auto *module = new JSEnrichmentsTabView(
        provider->annotations(), QSharedPointer<AnnotationSelectionModel>::create());
    EnrichmentsTabItem item(provider, module, u"notes/enrichments.html"_s, nullptr);
    // Neither file is created; only the paths are compared.
    const QString first = QDir::temp().filePath(u"first.pdf"_s);
    const QString other = QDir::temp().filePath(u"other.pdf"_s);

    Document::Pointer withFile = Document::create();
    // The matching file comes second, so taking the first file of the document would fail here.
    withFile->setFiles({ DocumentFile(u"ffff"_s, QUrl::fromLocalFile(other), QUrl()),
        DocumentFile(fileHash, QUrl::fromLocalFile(first), QUrl()) });
    item.setDocument(withFile, fileHash);
    QCOMPARE(module->filePath(), first);

    Document::Pointer without = Document::create();
    without->setFiles({ DocumentFile(u"ffff"_s, QUrl::fromLocalFile(other), QUrl()) });
    item.setDocument(without, fileHash);
    QCOMPARE(module->filePath(), QString());

    // No setDocument() call from here on: the item has to notice that the document it already has
    // got other files.
    without->setFiles({ DocumentFile(fileHash, QUrl::fromLocalFile(other), QUrl()) });
    QCOMPARE(module->filePath(), other);
    without->setFiles({});
    QCOMPARE(module->filePath(), QString());
}

QTEST_MAIN(TestEnrichmentsTabItem)
#include "tst_EnrichmentsTabItem.moc"
