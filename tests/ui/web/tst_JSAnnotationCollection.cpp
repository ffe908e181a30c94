/*
 * Checks a named list of annotation proxies that follows an AnnotationCollection. The tests change
 * the source collection and then look at what the list holds and what its noteAdded and
 * noteRemoved signals carried. Additions and removals take effect at once, within the call on the
 * source, while a removed proxy is deleted only later by the event loop. The tests compare members
 * by UUID or by pointer.
 */
#include <ui/webScripts/JSAnnotation.h>
#include <ui/webScripts/JSAnnotationCollection.h>

#include <data/records/AnnotationCollection.h>
#include <localData/PdfHighlight.h>

#include <QPointer>
#include <QSignalSpy>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// Only the page differs between calls, and the tests tell the results apart by their UUIDs.
Annotation::Pointer highlight(quint16 page)
{
    return Annotation::Pointer(new PdfHighlight({ PdfRect(page, QPointF(0, 0), QSizeF(5, 5)) },
        u"hash"_s, QString(), QDateTime(), Annotation::Linked, QString()));
}

// Every entry must hold a JSAnnotation as a QObject pointer, since the result of the cast is used
// without a check. The order of the list is kept, so the callers test the order too.
QStringList uuidsOf(const QVariantList &proxies)
{
    QStringList uuids;
    for (const QVariant &proxy : proxies)
        uuids.append(qobject_cast<JSAnnotation *>(proxy.value<QObject *>())->uuid());
    return uuids;
}

} // namespace

class TestJSAnnotationCollection : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void collectionMirrorsAdditionsAndRemovals();
    void removedProxyLivesUntilEventLoop();
    void refilledCollectionGivesNewProxies();
};

void TestJSAnnotationCollection::collectionMirrorsAdditionsAndRemovals()
{
    const auto first = highlight(1);
    const auto second = highlight(2);
    const auto source = QSharedPointer<AnnotationCollection>::create();
    source->addAnnotation(first);
    // The source already has a member, so its proxy has to come from the constructor. The second
    // annotation below arrives by signal, which is the other way in.
    JSAnnotationCollection collection(u"Entities"_s, source);
    QCOMPARE(collection.property("name").toString(), u"Entities"_s);
    QCOMPARE(uuidsOf(collection.property("annotations").toList()), QStringList { first->uuid() });

    QSignalSpy added(&collection, &JSAnnotationCollection::noteAdded);
    source->addAnnotation(second);
    QCOMPARE(added.count(), 1);
    // The signal carries a plain QObject pointer, the form in which objects go to a page, so the
    // proxy has to be cast back.
    auto *proxy = qobject_cast<JSAnnotation *>(added.first().first().value<QObject *>());
    QVERIFY(proxy);
    QCOMPARE(proxy->annotation(), second);
    // Being its child, the proxy is freed with the list at the latest.
    QCOMPARE(proxy->parent(), &collection);
    QCOMPARE(collection.proxyForAnnotation(second), proxy);
    QCOMPARE(uuidsOf(collection.annotations()), (QStringList { first->uuid(), second->uuid() }));

    // Another object with the same UUID is not the member.
    QVERIFY(!collection.proxyForAnnotation(first->clone(Annotation::CloneUuid)));
}

void TestJSAnnotationCollection::removedProxyLivesUntilEventLoop()
{
    const auto kept = highlight(1);
    const auto removed = highlight(2);
    const auto source = QSharedPointer<AnnotationCollection>::create();
    source->addAnnotation(kept);
    source->addAnnotation(removed);
    JSAnnotationCollection collection(u"Entities"_s, source);
    // A QPointer turns null when its object is deleted, which makes the moment of deletion visible
    // further down.
    QPointer<JSAnnotation> proxy = collection.proxyForAnnotation(removed);
    QVERIFY(proxy);

    QString readDuringSignal;
    // Listeners read the proxy while the signal is being delivered, so it has to be whole at that
    // point although its annotation has already left the source.
    connect(&collection, &JSAnnotationCollection::noteRemoved, this,
        [&](QObject *object) { readDuringSignal = qobject_cast<JSAnnotation *>(object)->uuid(); });
    QSignalSpy removedSpy(&collection, &JSAnnotationCollection::noteRemoved);
    source->removeAnnotation(removed);
    QCOMPARE(removedSpy.count(), 1);
    QCOMPARE(readDuringSignal, removed->uuid());
    // The list drops the proxy at once, but the object itself is still there, as the next two
    // checks show.
    QCOMPARE(uuidsOf(collection.annotations()), QStringList { kept->uuid() });
    QVERIFY(proxy);
    QCOMPARE(proxy->uuid(), removed->uuid());

    // Removing it again finds no proxy and says nothing.
    source->removeAnnotation(removed);
    QCOMPARE(removedSpy.count(), 1);

    // The macro runs the event loop until the condition holds, and only there is the deferred
    // deletion carried out.
    QTRY_VERIFY(proxy.isNull());
    QCOMPARE(collection.proxies().size(), 1);
}

void TestJSAnnotationCollection::refilledCollectionGivesNewProxies()
{
    const auto a = highlight(1);
    const auto b = highlight(2);
    auto source = QSharedPointer<AnnotationCollection>::create();
    source->addAnnotation(a);
    source->addAnnotation(b);
    const QWeakPointer<AnnotationCollection> weakSource = source.toWeakRef();
    auto collection = std::make_unique<JSAnnotationCollection>(u"Entities"_s, source);
    const QPointer<JSAnnotation> oldProxy = collection->proxyForAnnotation(a);
    QSignalSpy added(collection.get(), &JSAnnotationCollection::noteAdded);
    QSignalSpy removed(collection.get(), &JSAnnotationCollection::noteRemoved);

    // Clearing reports each member separately, hence two removals, and adding the same annotations
    // again makes two additions.
    source->clear();
    source->addAnnotation(a);
    source->addAnnotation(b);
    QCOMPARE(removed.count(), 2);
    QCOMPARE(added.count(), 2);
    // No event loop has run since clear(), so the old proxy still occupies its memory and a new
    // one cannot have the same address by chance.
    QVERIFY(collection->proxyForAnnotation(a) != oldProxy);
    QCOMPARE(collection->annotations().size(), 2);

    // The collection object keeps the mirrored collection alive, and lets go of it when freed.
    source.clear();
    QVERIFY(!weakSource.isNull());
    // Destroying the list drops its reference to the source, the last one left after
    // source.clear() above.
    collection.reset();
    QVERIFY(weakSource.isNull());
}

QTEST_MAIN(TestJSAnnotationCollection)
#include "tst_JSAnnotationCollection.moc"
