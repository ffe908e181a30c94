#include "../../pdfViewer/EnrichmentStandIn.h"

#include <network/web/WebContentHandler.h>
#include <ui/details/EnrichmentsTabView.h>
#include <ui/dialogs/NotificationBar.h>
#include <ui/webScripts/EnrichmentsTabItem.h>
#include <ui/webScripts/JSEnrichmentsTabView.h>
#include <ui/web/WebView.h>
#include <webSeam/widgets/WebPageView.h>

#include <common/EngineViewSupport.h>

#include <data/records/AnnotationCollection.h>
#include <data/records/Document.h>
#include <localData/EnrichmentStatusCache.h>
#include <localData/EntityAnnotation.h>
#include <localData/EntityAnnotationCache.h>
#include <localData/EventLog.h>
#include <localData/PdfNote.h>
#include <openapi/OpenApiQueryFactory.h>
#include <pdfViewer/AnnotationSelectionModel.h>
#include <pdfViewer/EntityAnnotationProvider.h>
#include <shared/GlobalSettings.h>
#include <shared/Settings.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTest>
#include <QUuid>

using namespace Qt::StringLiterals;

namespace {

const QString tablesHash = u"aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa"_s;
const QString plainHash = u"bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb"_s;
const QString otherHash = u"cccccccccccccccccccccccccccccccccccccccc"_s;

// The path is derived from the hash, so different hashes give different paths. No file is created
// there.
DocumentFile file(const QString &hash)
{
    return DocumentFile(hash, QUrl::fromLocalFile(u"/tmp/"_s + hash + u".pdf"_s), QUrl());
}

// Gives each document its own uuid. An empty hash makes a document without files, not one with a
// file whose hash is empty.
Document::Pointer documentWith(const QString &hash)
{
    Document::Pointer document = Document::create();
    document->setFieldValue(
        Document::UuidField, QUuid::createUuid().toString(QUuid::WithoutBraces));
    if (!hash.isEmpty())
        document->setFiles({ file(hash) });
    return document;
}

// The page sets both the region and the local id: page 2 gives the id 20, which
// pageRequestsBecomeEvents() expects in its attributes. Two entities on the same page share region
// and local id and differ in their uuid.
QSharedPointer<EntityAnnotation> entity(
    const QString &hash, EntityAnnotation::EntityType type, const QString &label, int page = 1)
{
    auto annotation = QSharedPointer<EntityAnnotation>::create(
        QUuid::createUuid().toString(QUuid::WithoutBraces), hash, QString(), QDateTime(),
        Annotation::Linked);
    annotation->setEntityType(type);
    annotation->setLabel(label);
    annotation->setLocalId(page * 10);
    annotation->setRegion({ PdfRect(quint16(page), QRectF(10, 10, 100, 20)) });
    return annotation;
}

// Keeps the events in the order they were recorded. The list is public so that a test can clear
// what its own setup has caused.
class RecordingLog final : public EventLog
{
public:
    void recordEvent(const Event &event) override { events.append(event); }
    QList<Event> events;
};

using Attributes = QVector<Event::AttributeValue>;

// The order of the members matters. They are built as declared, so the caches exist before the
// view that takes them and the view before the spy on it. Destruction runs the other way, so the
// log outlives the view that writes to it.
struct Fixture
{
    Fixture()
        : cache(QSharedPointer<EntityAnnotationCache>::create())
        , status(QSharedPointer<EnrichmentStatusCache>::create())
        , view(cache, status, u"notes/enrichments.html"_s)
        , available(&view, &EnrichmentsTabView::enrichmentsAvailableChanged)
    {
        // Two entities the page lists and one outline entry it leaves out. The table on page 2 is
        // inserted before the figure on page 1, so insertion order and position order differ.
        cache->insert(tablesHash,
            { { entity(tablesHash, EntityAnnotation::Table, u"Table 1"_s, 2),
                entity(tablesHash, EntityAnnotation::Figure, u"Figure 2"_s, 1),
                entity(tablesHash, EntityAnnotation::Outline, u"Introduction"_s, 1) } });
        view.setEventLog(&log);
    }
    // Returns the labels sorted, so that comparisons do not depend on the collection's order. The
    // static cast is unchecked and relies on the view holding nothing but entity annotations.
    QStringList listed(int index) const
    {
        QStringList labels;
        const QSharedPointer<AnnotationCollection> annotations = view.annotations(index);
        for (const Annotation::Pointer &annotation : annotations->allAnnotations())
            labels.append(annotation.staticCast<EntityAnnotation>()->label());
        labels.sort();
        return labels;
    }
    // Needs at least one signal since the spy was last cleared, because last() may not be called
    // on an empty list.
    bool lastAvailability() const { return available.last().first().toBool(); }

    QSharedPointer<EntityAnnotationCache> cache;
    QSharedPointer<EnrichmentStatusCache> status;
    RecordingLog log;
    EnrichmentsTabView view;
    QSignalSpy available;
};

// Builds the service's answer for the given element types. A type starts with a dot, which mid(1)
// drops for the label: ".Table" is labelled "Table". All elements share page 1 and one box, as the
// tests using this care only for the types.
QByteArray contents(const QStringList &types)
{
    QJsonArray elements;
    for (const QString &type : types) {
        const QJsonObject box { { u"minx"_s, 10 }, { u"miny"_s, 700 }, { u"maxx"_s, 110 },
            { u"maxy"_s, 720 } };
        // size() is read before the element is appended, so the ids run from 1.
        elements.append(QJsonObject { { u"id"_s, int(elements.size()) + 1 }, { u"type"_s, type },
            { u"label"_s, type.mid(1) },
            { u"positions"_s,
                QJsonArray { QJsonObject { { u"pageId"_s, 1 }, { u"boundingBox"_s, box } } } } });
    }
    return QJsonDocument(QJsonObject { { u"elements"_s, elements } }).toJson();
}

} // namespace

class TestEnrichmentsTabView : public QObject
{
    Q_OBJECT
public:
    // The program's pages come from its own scheme, known to the engine before it starts.
    static void initMain() { WebContentHandler::registerUrlScheme(); }

private Q_SLOTS:
    void init();
    void cleanup();
    void startsWithTheLibraryTabsPageUnloaded();
    void followsViewerTabs();
    void noticeOnFirstShowOnly();
    void libraryTabNeedsOneDocument_data();
    void libraryTabNeedsOneDocument();
    void viewerTabKeepsItsFile();
    void availability_data();
    void availability();
    void fetchResultsRecordTheStatus_data();
    void fetchResultsRecordTheStatus();
    void pageRequestsBecomeEvents();
    void viewedOnceNoFetchRuns();
    void filePathFollowsTheDocumentsFiles();

private:
    // New for each test, so requestedPaths() starts empty and answers set by one test do not reach
    // the next.
    EnrichmentStandIn *m_service = nullptr;
};

void TestEnrichmentsTabView::init()
{
    // Fetches that miss the cache reach a stand-in that knows no file.
    m_service = new EnrichmentStandIn; // deleted in cleanup()
    Settings::global()->remove(Settings::Debug_EnrichmentsServiceEndpoint);
    const QUrl endpoint(m_service->endpoint());
    OpenApiQueryFactory::setOpenApiScheme(endpoint.scheme());
    OpenApiQueryFactory::setOpenApiServer(endpoint.host());
    OpenApiQueryFactory::setOpenApiPort(endpoint.port());
    Settings::global()->setValue(Settings::Debug_EnrichmentPollLimit, 1, Settings::SessionOnly);
}

void TestEnrichmentsTabView::cleanup()
{
    delete m_service;
    m_service = nullptr;
    OpenApiQueryFactory::setOpenApiScheme(QString());
    OpenApiQueryFactory::setOpenApiServer(QString());
    OpenApiQueryFactory::setOpenApiPort(0);
    // Set by fetchResultsRecordTheStatus() only. Removing it here also covers that test failing
    // halfway, when its own last lines would not run.
    Settings::global()->remove(Settings::Feature_EnrichmentsTabNamedEntities);
}

void TestEnrichmentsTabView::startsWithTheLibraryTabsPageUnloaded()
{
    Fixture f;
    QCOMPARE(f.view.count(), 1);
    QCOMPARE(f.view.currentIndex(), 0);
    // isVisibleTo() asks whether the page would show if the view did. isVisible() would be false
    // for every page while the view itself is still hidden.
    QVERIFY(f.view.currentTab()->view()->isVisibleTo(&f.view));
    QVERIFY(!f.view.currentTab()->isPageLoaded());
    // Not even a web view is made for a page nobody has seen.
    QVERIFY(!f.view.currentTab()->webView());

    // Shown and hidden again in one go, as a tab widget being filled does: still nothing.
    f.view.show();
    // The event loop does not run between show() and hide(), so loading that is put off until then
    // finds the pane hidden again.
    f.view.hide();
    QCoreApplication::processEvents();
    QVERIFY(!f.view.currentTab()->webView());

    f.view.resize(300, 400);
    f.view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f.view));
    QTRY_VERIFY(f.view.currentTab()->isPageLoaded());
    QVERIFY(f.view.currentTab()->scriptModule()->isPaneVisible());
    // A second show neither reloads nor fetches again.
    const QUrl loaded = engineView(f.view.currentTab()->webView())->url();
    f.view.hide();
    // Checked without running the event loop: the module has to know at once that its pane is
    // hidden.
    QVERIFY(!f.view.currentTab()->scriptModule()->isPaneVisible());
    f.view.show();
    QCOMPARE(engineView(f.view.currentTab()->webView())->url(), loaded);
}

void TestEnrichmentsTabView::followsViewerTabs()
{
    Fixture f;
    const Document::Pointer first = documentWith(plainHash);
    f.view.tabOpened(1, nullptr, first, file(plainHash));
    f.view.tabOpened(2, nullptr, documentWith(otherHash), file(otherHash));
    QCOMPARE(f.view.count(), 3);
    // Opening tabs does not change the current one; that takes tabSelected().
    QCOMPARE(f.view.currentIndex(), 0);
    QCOMPARE(f.view.document(1), first);
    QCOMPARE(f.view.item(2)->fileHash(), otherHash);
    QVERIFY(!f.view.item(1)->view()->isVisibleTo(&f.view));

    f.view.tabSelected(2);
    QVERIFY(f.view.item(2)->view()->isVisibleTo(&f.view));
    QVERIFY(!f.view.item(0)->view()->isVisibleTo(&f.view));
    // Closing the current last tab makes the one before it current.
    f.view.tabClosed(2);
    // Of the tabs 0, 1 and 2 the last was current. Two remain, and index 1 takes over together
    // with its page.
    QCOMPARE(f.view.count(), 2);
    QCOMPARE(f.view.currentIndex(), 1);
    QVERIFY(f.view.item(1)->view()->isVisibleTo(&f.view));

    f.view.tabOpened(2, nullptr, documentWith(otherHash), file(otherHash));
    // The pointer is kept because the item's index is about to change from 2 to 1 while the item
    // stays the same.
    EnrichmentsTabItem *third = f.view.item(2);
    f.view.tabSelected(2);
    // Selecting the current tab again must change nothing, least of all hide its page.
    f.view.tabSelected(2);
    QVERIFY(third->view()->isVisibleTo(&f.view));
    // Closing a tab before the current one moves the current one down.
    f.view.tabClosed(1);
    QCOMPARE(f.view.currentIndex(), 1);
    QCOMPARE(f.view.currentTab(), third);
    QVERIFY(third->view()->isVisibleTo(&f.view));
    // An index past the last tab gives null.
    QVERIFY(!f.view.item(2));
}

void TestEnrichmentsTabView::noticeOnFirstShowOnly()
{
    Fixture f;
    NotificationBar *bar = f.view.notificationBar();
    QVERIFY(!bar->currentNotification());
    f.view.show();
    // The bar has no notice before the first show, so this one was posted by show() itself,
    // without waiting for the event loop.
    const Notification::Pointer notice = bar->currentNotification();
    QVERIFY(notice);
    QVERIFY(notice->text().contains(u"<b>experimental feature</b>"_s));
    QVERIFY(notice->text().contains(u"/r/desktop-about-summary-tab"_s));
    // Dismissed before the second show; otherwise the old notice would still be current and could
    // not be told from a new one.
    bar->dismissNotification();
    f.view.hide();
    f.view.show();
    QVERIFY(!bar->currentNotification());
}

void TestEnrichmentsTabView::libraryTabNeedsOneDocument_data()
{
    QTest::addColumn<int>("selectionCount");
    QTest::addColumn<bool>("shown");
    QTest::newRow("one") << 1 << true;
    QTest::newRow("several") << 3 << false;
}

void TestEnrichmentsTabView::libraryTabNeedsOneDocument()
{
    QFETCH(int, selectionCount);
    QFETCH(bool, shown);
    Fixture f;
    // The file's status is unknown: the hidden page fetches at once, here from the cache.
    f.view.setDocument(documentWith(tablesHash), selectionCount);
    QCOMPARE(!f.listed(0).isEmpty(), shown);
    QCOMPARE(f.view.enrichmentsAvailable(), shown);
    // The signal has to come in both rows: false is reported as well, not just left as the initial
    // state.
    QCOMPARE(f.lastAvailability(), shown);
    if (shown) // outline entries stay off the page
        QCOMPARE(f.listed(0), (QStringList { u"Figure 2"_s, u"Table 1"_s }));
}

void TestEnrichmentsTabView::viewerTabKeepsItsFile()
{
    Fixture f;
    // A tab the window opened before knowing its file takes the document's first file.
    f.view.tabOpened(1, nullptr, {}, {});
    f.view.tabOpened(2, nullptr, {}, file(plainHash));
    f.view.tabSelected(1);
    // setDocument() goes to the current tab, here tab 1, which has neither a document nor a hash
    // yet.
    f.view.setDocument(documentWith(tablesHash), 1);
    QCOMPARE(f.view.item(1)->fileHash(), tablesHash);
    // Two of the three cached entries, as the outline entry is filtered out.
    QCOMPARE(f.listed(1).size(), 2);
    // One opened on a file keeps it, whatever its document's first file is.
    f.view.tabSelected(2);
    f.view.setDocument(documentWith(tablesHash), 1);
    QCOMPARE(f.view.item(2)->fileHash(), plainHash);
    // The library tab was not current during either call, so neither document may have reached it.
    QVERIFY(f.listed(0).isEmpty());
    // A document without a file is shown with an empty hash.
    f.view.tabSelected(0);
    // Created only now, so that the updates caused by the viewer tabs above are not counted.
    QSignalSpy queried(f.status.data(), &EnrichmentStatusCache::statusUpdate);
    f.view.setDocument(documentWith(QString()), 1);
    QCOMPARE(f.view.item(0)->fileHash(), QString());
    // The tab does not skip the status step when there is no file: one update comes for the empty
    // hash, and it leaves the enrichments unavailable.
    QCOMPARE(queried.count(), 1);
    QCOMPARE(queried.first().first().toString(), QString());
    QVERIFY(!f.view.enrichmentsAvailable());
}

void TestEnrichmentsTabView::availability_data()
{
    using Status = EnrichmentStatusCache::Status;
    QTest::addColumn<QString>("hash");
    QTest::addColumn<Status>("contents");
    QTest::addColumn<Status>("entities");
    QTest::addColumn<bool>("fetches");
    // A QVariant has three outcomes here: true, false, and invalid for a signal that must not come
    // at all.
    QTest::addColumn<QVariant>("reported"); // invalid: nothing reported
    // Both kinds are available, but for a file the tab does not show, so the update must be
    // ignored entirely.
    QTest::newRow("another file") << otherHash << EnrichmentStatusCache::Available
                                  << EnrichmentStatusCache::Available << false << QVariant();
    // Unknown starts a fetch, and false is reported in the meantime.
    QTest::newRow("both unknown") << plainHash << EnrichmentStatusCache::Unknown
                                  << EnrichmentStatusCache::Unknown << true << QVariant(false);
    // One available kind is enough for the tab to count as available.
    QTest::newRow("entities only") << plainHash << EnrichmentStatusCache::NotAvailable
                                   << EnrichmentStatusCache::Available << false << QVariant(true);
    QTest::newRow("none") << plainHash << EnrichmentStatusCache::NotAvailable
                          << EnrichmentStatusCache::NotAvailable << false << QVariant(false);
}

void TestEnrichmentsTabView::availability()
{
    QFETCH(QString, hash);
    QFETCH(EnrichmentStatusCache::Status, contents);
    QFETCH(EnrichmentStatusCache::Status, entities);
    QFETCH(bool, fetches);
    QFETCH(QVariant, reported);
    Fixture f;
    // Known statuses, so that showing the document fetches nothing.
    f.status->recordStatus(
        plainHash, EnrichmentStatusCache::Contents, EnrichmentStatusCache::NotAvailable);
    f.status->recordStatus(
        plainHash, EnrichmentStatusCache::Entities, EnrichmentStatusCache::NotAvailable);
    f.view.setDocument(documentWith(plainHash), 1);
    EntityAnnotationProvider *provider = f.view.currentTab()->entityProvider();
    // An empty hash means that the provider was not asked for anything yet. The test uses it below
    // as the sign of whether the update started a fetch.
    QCOMPARE(provider->fileHash(), QString());
    // Drops what setDocument() reported, so that an empty spy later means the update itself caused
    // no report.
    f.available.clear();

    EnrichmentStatusCache::Entry entry;
    entry.setStatus(EnrichmentStatusCache::ContentsEnrichment, contents);
    entry.setStatus(EnrichmentStatusCache::EntitiesEnrichment, entities);
    // Emitted by hand, so the view gets this very hash and entry while the cache keeps its
    // recorded statuses. The checks follow without a wait, so the view has to react within the
    // emission.
    Q_EMIT f.status->statusUpdate(hash, entry);
    QCOMPARE(provider->fileHash() == plainHash, fetches);
    QCOMPARE(f.available.isEmpty(), !reported.isValid());
    if (reported.isValid())
        QCOMPARE(f.lastAvailability(), reported.toBool());
}

void TestEnrichmentsTabView::fetchResultsRecordTheStatus_data()
{
    QTest::addColumn<QStringList>("types");
    QTest::addColumn<EnrichmentStatusCache::Status>("recorded");
    // One table among the elements makes the contents available. Sections and titles alone are
    // outline, which the page does not list, so the second row records NotAvailable.
    QTest::newRow("a table") << QStringList { u".Table"_s, u".Section"_s }
                             << EnrichmentStatusCache::Available;
    QTest::newRow("outline only") << QStringList { u".Section"_s, u".Title"_s }
                                  << EnrichmentStatusCache::NotAvailable;
}

void TestEnrichmentsTabView::fetchResultsRecordTheStatus()
{
    QFETCH(QStringList, types);
    QFETCH(EnrichmentStatusCache::Status, recorded);
    // The answer has to be in place before setDocument(), which starts the fetch at once.
    m_service->setAnswers(u"/enrichments/toc/%1/"_s.arg(plainHash), { { 200, contents(types) } });
    Fixture f;
    f.view.setDocument(documentWith(plainHash), 1);
    // The annotation cache has no entry for this hash and its status is unknown, so the fetch must
    // already be running here.
    QVERIFY(f.view.currentTab()->entityProvider()->isFetching());
    QTRY_VERIFY(!f.view.currentTab()->entityProvider()->isFetching());
    const EnrichmentStatusCache::Entry entry = f.status->entry(plainHash);
    QCOMPARE(entry.status(EnrichmentStatusCache::Contents), recorded);
    // Entities are asked for only where the setting allows it.
    QCOMPARE(entry.status(EnrichmentStatusCache::Entities), EnrichmentStatusCache::Unknown);
    // Comparing the whole list also shows that no request for entities was made and that the
    // contents were asked for once.
    QCOMPARE(m_service->requestedPaths(), QStringList { u"/enrichments/toc/%1/"_s.arg(plainHash) });
    QCOMPARE(f.lastAvailability(), recorded == EnrichmentStatusCache::Available);

    Settings::global()->setValue(
        Settings::Feature_EnrichmentsTabNamedEntities, true, Settings::SessionOnly);
    f.view.tabOpened(1, nullptr, documentWith(otherHash), file(otherHash));
    f.view.tabSelected(1);
    // The tab was opened on otherHash and keeps it, although the document given here has
    // plainHash. Its contents and its entities are requested, which with the first request makes
    // three.
    f.view.setDocument(documentWith(plainHash), 1);
    QTRY_COMPARE(m_service->requestedPaths().size(), 3);
    QVERIFY(
        m_service->requestedPaths().contains(u"/enrichments/entities/%1/system/"_s.arg(otherHash)));
}

void TestEnrichmentsTabView::pageRequestsBecomeEvents()
{
    Fixture f;
    const Document::Pointer document = documentWith(tablesHash);
    f.view.setDocument(document, 1);
    JSEnrichmentsTabView *module = f.view.currentTab()->scriptModule();
    QSharedPointer<AnnotationCollection> listed = f.view.annotations(0);
    QList<Annotation::Pointer> entries = listed->allAnnotations().values();
    // Sorting by position puts the figure on page 1 first and the table on page 2 second, whatever
    // order the collection gives. The index 1 used for the table below depends on this.
    std::sort(entries.begin(), entries.end(), Annotation::positionLessThan);
    QCOMPARE(entries.size(), 2);
    const auto table = entries.at(1).staticCast<EntityAnnotation>();
    QCOMPARE(table->label(), u"Table 1"_s);
    const QString documentId = document->fieldValue<QString>(Document::UuidField);
    // The id 20 is the local id that entity() derives from page 2. The attributes are compared as
    // a list, so their order is part of what is checked.
    const Attributes tableAttributes { { Event::FileHash, tablesHash },
        { Event::DocumentId, documentId }, { Event::ItemType, u"Table"_s }, { Event::Id, 20 },
        { Event::Name, u"Table 1"_s }, { Event::Page, 2 } };
    f.log.events.clear();

    // The first of the newly selected ones, in the page's order; unknown ids are skipped.
    module->select({ u"no-such-id"_s, table->uuid(), entries.at(0)->uuid() });
    QCOMPARE(f.log.events.size(), 1);
    QCOMPARE(f.log.events.at(0).type(), Event::EnrichmentItemSelected);
    QCOMPARE(f.log.events.at(0).attributes(), tableAttributes);
    // The table was selected already, so nothing is newly selected and no event follows. The call
    // also narrows the selection to the table, which the request to show it in the viewer relies
    // on below.
    module->select({ table->uuid() });
    QCOMPARE(f.log.events.size(), 1);

    module->copyTableToClipboard(table->uuid());
    module->reportDataError(table->uuid());
    // One event from the selection and one each from copying and reporting.
    QCOMPARE(f.log.events.size(), 3);
    QCOMPARE(f.log.events.at(1).type(), Event::EnrichmentTableDataCopied);
    QCOMPARE(f.log.events.at(2).type(), Event::EnrichmentErrorReport);
    QCOMPARE(f.log.events.at(2).attributes(), tableAttributes);

    // The page's request to show the selection reaches the window through the tab.
    QSignalSpy show(&f.view, &EnrichmentsTabView::showAnnotationsInViewer);
    module->showAnnotationsInViewer();
    QCOMPARE(show.count(), 1);
    QCOMPARE(show.first().first().value<QList<Annotation::Pointer>>(),
        QList<Annotation::Pointer> { table });

    // An empty list records nothing; an annotation of another kind carries no entity fields.
    f.view.recordInteraction(Event::EnrichmentItemOpened, {});
    QCOMPARE(f.log.events.size(), 3);
    const auto note = QSharedPointer<PdfNote>::create();
    // A note is not an entity annotation, so only the file's hash and the document's id can be
    // given. Type, name and page are left out, not filled with empty values.
    f.view.recordInteraction(Event::EnrichmentItemOpened, { note });
    QCOMPARE(f.log.events.last().attributes(),
        (Attributes { { Event::FileHash, tablesHash }, { Event::DocumentId, documentId } }));
    f.view.recordInteraction(Event::EnrichmentItemOpened, { table });
    QCOMPARE(f.log.events.last().type(), Event::EnrichmentItemOpened);
    QCOMPARE(f.log.events.last().attributes(), tableAttributes);
}

void TestEnrichmentsTabView::viewedOnceNoFetchRuns()
{
    Fixture f;
    f.view.setDocument(documentWith(tablesHash), 1);
    EnrichmentsTabItem *item = f.view.currentTab();
    EntityAnnotationProvider *provider = item->entityProvider();
    f.log.events.clear();
    // Simulates a fetch in progress before the page is shown, so the view cannot yet be counted as
    // having shown its entries.
    provider->setFetching(true);
    // Set up after fetching was switched on, so the first change it sees is the end of the fetch.
    QSignalSpy fetching(item->scriptModule(), &JSEnrichmentsTabView::statusChanged);
    f.view.show();
    QCoreApplication::processEvents();
    QVERIFY(item->scriptModule()->isPaneVisible());
    // The pane is visible but the fetch is still running, so nothing may be recorded yet.
    QVERIFY(f.log.events.isEmpty());
    provider->setFetching(false);
    QCOMPARE(fetching.count(), 1);
    QCOMPARE(f.log.events.size(), 1);
    const Event viewed = f.log.events.first();
    QCOMPARE(viewed.type(), Event::EnrichmentsViewed);
    QCOMPARE(viewed.attributes().first(), Event::AttributeValue(Event::FileHash, tablesHash));
    // Counted without the page's filter: the outline entry too.
    QCOMPARE(viewed.attributes().last(), Event::AttributeValue(Event::Count, 3));

    // A fetch that ends while the page is hidden records nothing.
    f.view.hide();
    provider->setFetching(true);
    provider->setFetching(false);
    // Start and end of the second fetch add two to the first change. The module still hears of the
    // status while hidden; only the event is held back.
    QCOMPARE(fetching.count(), 3);
    QCOMPARE(f.log.events.size(), 1);
    f.view.show();
    // Shown again with no fetch running, the page counts as viewed a second time.
    QTRY_COMPARE(f.log.events.size(), 2);
}

void TestEnrichmentsTabView::filePathFollowsTheDocumentsFiles()
{
    Fixture f;
    const Document::Pointer document = documentWith(otherHash);
    // The tab is opened on a file that is not among the document's files, so the module has no
    // path for it at first.
    f.view.tabOpened(1, nullptr, document, file(tablesHash));
    EnrichmentsTabItem *item = f.view.item(1);
    QSignalSpy changed(item->scriptModule(), &JSEnrichmentsTabView::fileChanged);
    // The same document and hash again change nothing.
    item->setDocument(document, tablesHash);
    QCOMPARE(changed.count(), 0);

    // The document gains the file: its path reaches the page's module.
    document->setFiles({ file(otherHash), file(tablesHash) });
    // The document's own change is enough; nobody calls the item again.
    QCOMPARE(changed.count(), 1);
    // Losing it clears the path: images must not come from a file the document no longer has.
    document->setFiles({ file(otherHash) });
    QCOMPARE(changed.count(), 2);
    QCOMPARE(item->scriptModule()->filePath(), QString());
    item->setDocument({}, tablesHash);
    // Without a document the path would be empty, which it already is, so no further change is
    // announced.
    QCOMPARE(changed.count(), 2);
    // The item no longer watches the document.
    document->setFiles({ file(tablesHash) });
    QCOMPARE(changed.count(), 2);
}

// QTEST_MAIN calls initMain() before it creates the application object, which is early enough for
// registering the URL scheme.
QTEST_MAIN(TestEnrichmentsTabView)
#include "tst_EnrichmentsTabView.moc"
