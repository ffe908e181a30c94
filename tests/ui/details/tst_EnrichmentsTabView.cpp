#include <ui/details/EnrichmentsTabView.h>

#include <data/records/Document.h>

#include <localData/EnrichmentStatusCache.h>
#include <localData/EntityAnnotation.h>
#include <localData/EntityAnnotationCache.h>
#include <localData/EventLog.h>

#include <QListWidget>
#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

const QString tablesHash = u"aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa"_s;
const QString plainHash = u"bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb"_s;

DocumentFile file(const QString &hash)
{
    return DocumentFile(hash, QUrl::fromLocalFile(u"/tmp/"_s + hash + u".pdf"_s), QUrl());
}

Document::Pointer documentWith(const QString &hash)
{
    Document::Pointer document = Document::create();
    document->setFiles({ file(hash) });
    return document;
}

QSharedPointer<EntityAnnotation> entity(const QString &hash, const QString &label)
{
    auto annotation = QSharedPointer<EntityAnnotation>::create(
        QString(), hash, QString(), QDateTime(), Annotation::Linked);
    annotation->setLabel(label);
    return annotation;
}

class RecordingLog final : public EventLog
{
public:
    void recordEvent(const Event &event) override { events.append(event); }
    QList<Event> events;
};

struct Fixture
{
    Fixture()
        : cache(QSharedPointer<EntityAnnotationCache>::create())
        , status(QSharedPointer<EnrichmentStatusCache>::create())
        , view(cache, status, u"notes/enrichments.html"_s)
        , available(&view, &EnrichmentsTabView::enrichmentsAvailableChanged)
    {
        cache->insert(tablesHash,
            { { entity(tablesHash, u"Table 1"_s), entity(tablesHash, u"Figure 2"_s) } });
    }
    QStringList shownLabels() const
    {
        QStringList labels;
        const auto *list = view.findChild<QListWidget *>(u"enrichmentsList"_s);
        for (int i = 0; i < list->count(); ++i)
            labels.append(list->item(i)->text());
        return labels;
    }

    QSharedPointer<EntityAnnotationCache> cache;
    QSharedPointer<EnrichmentStatusCache> status;
    EnrichmentsTabView view;
    QSignalSpy available;
};

} // namespace

class TestEnrichmentsTabView : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void listsTheCurrentTabsFile();
    void viewerTabWithoutFileUsesItsDocuments();
    void libraryTabNeedsOneDocument_data();
    void libraryTabNeedsOneDocument();
    void statusAloneMakesEnrichmentsAvailable();
    void activatingAnEntryAsksForTheViewer();
};

void TestEnrichmentsTabView::listsTheCurrentTabsFile()
{
    Fixture f;
    f.view.setDocument(documentWith(tablesHash), 1);
    QCOMPARE(f.shownLabels(), (QStringList { u"Table 1"_s, u"Figure 2"_s }));
    QCOMPARE(f.available.count(), 1);
    QCOMPARE(f.available.last().first().toBool(), true);

    const Document::Pointer viewed = documentWith(plainHash);
    f.view.tabOpened(1, nullptr, viewed, file(plainHash));
    f.view.tabSelected(1);
    QVERIFY(f.view.annotations(1).isEmpty());
    QVERIFY(f.shownLabels().isEmpty());
    QCOMPARE(f.available.last().first().toBool(), false);
    QCOMPARE(f.view.document(1), viewed);

    // Closing the current viewer tab goes back to the library tab's file.
    f.view.tabClosed(1);
    QCOMPARE(f.shownLabels(), (QStringList { u"Table 1"_s, u"Figure 2"_s }));
    QCOMPARE(f.available.last().first().toBool(), true);
    QCOMPARE(f.available.count(), 3);
    QVERIFY(!f.view.document(1));
}

void TestEnrichmentsTabView::viewerTabWithoutFileUsesItsDocuments()
{
    Fixture f;
    f.view.tabOpened(1, nullptr, {}, {});
    f.view.tabOpened(2, nullptr, {}, file(plainHash));
    f.view.tabSelected(1);
    f.view.setDocument(documentWith(tablesHash), 1);
    QCOMPARE(f.view.annotations(1).size(), 2);
    // A tab opened on a file keeps it, whatever its document's first file is.
    f.view.tabSelected(2);
    f.view.setDocument(documentWith(tablesHash), 1);
    QVERIFY(f.view.annotations(2).isEmpty());
    QVERIFY(f.view.annotations(0).isEmpty());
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
    f.view.setDocument(documentWith(tablesHash), selectionCount);
    QCOMPARE(!f.view.annotations(0).isEmpty(), shown);
    QCOMPARE(f.view.enrichmentsAvailable(), shown);
}

void TestEnrichmentsTabView::statusAloneMakesEnrichmentsAvailable()
{
    Fixture f;
    f.view.setDocument(documentWith(plainHash), 1);
    QVERIFY(!f.view.enrichmentsAvailable());
    f.status->recordStatus(u"cccccccccccccccccccccccccccccccccccccccc"_s,
        EnrichmentStatusCache::Entities, EnrichmentStatusCache::Available);
    QCOMPARE(f.available.count(), 0);
    f.status->recordStatus(
        plainHash, EnrichmentStatusCache::Entities, EnrichmentStatusCache::Available);
    QCOMPARE(f.available.count(), 1);
    QVERIFY(f.view.enrichmentsAvailable());
}

void TestEnrichmentsTabView::activatingAnEntryAsksForTheViewer()
{
    Fixture f;
    RecordingLog log;
    f.view.setEventLog(&log);
    const Document::Pointer document = documentWith(tablesHash);
    f.view.setDocument(document, 1);
    QSignalSpy show(&f.view, &EnrichmentsTabView::showAnnotationsInViewer);
    auto *list = f.view.findChild<QListWidget *>(u"enrichmentsList"_s);
    Q_EMIT list->itemActivated(list->item(1));
    QCOMPARE(show.count(), 1);
    const auto picked = show.first().first().value<QList<Annotation::Pointer>>();
    QCOMPARE(picked, QList<Annotation::Pointer> { f.view.annotations(0).at(1) });

    f.view.recordInteraction(Event::EnrichmentItemOpened, picked);
    QCOMPARE(log.events.size(), 1);
    QCOMPARE(log.events.first().type(), Event::EnrichmentItemOpened);
    QCOMPARE(log.events.first().attributes(),
        (QVector<Event::AttributeValue> {
            { Event::DocumentId, document->uuid() }, { Event::FileHash, tablesHash } }));
}

QTEST_MAIN(TestEnrichmentsTabView)
#include "tst_EnrichmentsTabView.moc"
