/*
 * Checks the proxy that shows one annotation to a web page: a region as a flat list of numbers,
 * the other values as properties, and a single signal for changes. Each test builds its own
 * annotation, wraps it in a proxy and reads it back, mostly by property name through Qt's
 * meta-object system, as a page does. The table-driven tests take their rows from the slot of the
 * same name ending in _data, and Qt Test calls the test once per row. Nothing is shared between
 * tests, so their order does not matter.
 */
#include <ui/webScripts/JSAnnotation.h>

#include <localData/EntityAnnotation.h>
#include <localData/PdfHighlight.h>
#include <localData/PdfNote.h>

#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// The author decides whether the proxy may write: with the default null author the annotation
// counts as the user's own, with a name it is read-only. An empty region is allowed, and several
// tests rely on it.
Annotation::Pointer highlight(const QList<PdfRect> &region, const QString &author = QString())
{
    return Annotation::Pointer(new PdfHighlight(region, u"hash"_s, author,
        QDateTime(QDate(2024, 3, 1), QTime(9, 30), Qt::UTC), Annotation::Linked, QString()));
}

QSharedPointer<EntityAnnotation> table()
{
    // The null time given here does not stay null in the annotation: entityFields() expects a
    // valid creationTime.
    auto entity = QSharedPointer<EntityAnnotation>::create(
        QString(), u"hash"_s, QString(), QDateTime(), Annotation::Linked);
    // Two opposite corners, the upper one first. PDF coordinates grow upwards, so the step from y
    // 700 to y 600 gives a height of -100.
    entity->setRegion({ PdfRect(2, QPointF(50, 700), QPointF(250, 600)) });
    entity->setEntityUri(u"https://example.org/entity/7"_s);
    entity->setEntityType(EntityAnnotation::Table);
    entity->setLabel(u"Table 1"_s);
    entity->setContentXml(u"<table><tr><td>a</td></tr></table>"_s);
    entity->setClassLabel(u"Measurements"_s);
    entity->setDescription(u"Rainfall by month"_s);
    return entity;
}

} // namespace

// The macro specialises a Qt template, so it has to stand at global scope, outside the unnamed
// namespace. The type is then known to QTest's columns and to QFETCH.
Q_DECLARE_METATYPE(QList<PdfRect>)

class TestJSAnnotation : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void regionListToRectangles_data();
    void regionListToRectangles();
    void regionRoundTripKeepsRectangles();
    void writingRegionReplacesRectanglesAndTellsOnce();
    void readOnlyRegionIsNotRewritten();
    void authorAndColour_data();
    void authorAndColour();
    void entityFields();
    void otherKindsHaveEmptyEntityFields();
    void hasHighlight_data();
    void hasHighlight();
    void boundingBoxHeightForWidth_data();
    void boundingBoxHeightForWidth();
    void followsChangesAndKeepsAnnotationAlive();
};

void TestJSAnnotation::regionListToRectangles_data()
{
    QTest::addColumn<QVariantList>("region");
    QTest::addColumn<QList<PdfRect>>("rects");
    QTest::newRow("empty") << QVariantList() << QList<PdfRect>();
    // One rectangle takes five numbers: the page, then x and y of two opposite corners. Four
    // numbers leave the group incomplete, so it yields nothing instead of a rectangle with a
    // guessed corner.
    QTest::newRow("four numbers are no rectangle")
        << QVariantList { 1, 2.0, 3.0, 4.0 } << QList<PdfRect>();
    // Eleven numbers are two groups of five and one left over. The second group runs from (0.5,
    // 700) to (100.5, 690), which is a width of 100 and a height of -10.
    QTest::newRow("eleven numbers: two rectangles, the last number ignored")
        << QVariantList { 1, 10.0, 20.0, 30.0, 40.0, 3, 0.5, 700.0, 100.5, 690.0, 9 }
        << QList<PdfRect> { PdfRect(1, QPointF(10, 20), QSizeF(20, 20)),
               PdfRect(3, QPointF(0.5, 700), QSizeF(100, -10)) };
    // From x 100 to 40 the width is -60, from y 50 to 80 the height is 30. Swapping the corners
    // would cover the same area but lose which one came first.
    QTest::newRow("corners kept as given, negative width included") << QVariantList { 2, 100.0,
        50.0, 40.0, 80.0 } << QList<PdfRect> { PdfRect(2, QPointF(100, 50), QSizeF(-60, 30)) };
    // The text and the invalid value both stand for an x, so the corners become (0, 10) and (0,
    // 20): no width, height 10. The group still counts as a rectangle.
    QTest::newRow("what is no number reads as 0") << QVariantList { 4, u"left"_s, 10.0, QVariant(),
        20.0 } << QList<PdfRect> { PdfRect(4, QPointF(0, 10), QSizeF(0, 10)) };
    // JavaScript has one number type for whole and fractional values, so a page number can arrive
    // as a double and must still read as page 7.
    QTest::newRow("page numbers as the page sends them") << QVariantList { 7.0, 1.0, 2.0, 3.0,
        4.0 } << QList<PdfRect> { PdfRect(7, QPointF(1, 2), QSizeF(2, 2)) };
}

void TestJSAnnotation::regionListToRectangles()
{
    QFETCH(QVariantList, region);
    QFETCH(QList<PdfRect>, rects);
    const QList<PdfRect> result = JSAnnotation::fromJsRegion(region);
    // QCOMPARE leaves the function when it fails, so a result that is too short never reaches the
    // at() calls below.
    QCOMPARE(result.size(), rects.size());
    for (qsizetype i = 0; i < rects.size(); ++i) {
        QCOMPARE(result.at(i).pageNumber(), rects.at(i).pageNumber());
        QCOMPARE(result.at(i).rect(), rects.at(i).rect());
    }
}

void TestJSAnnotation::regionRoundTripKeepsRectangles()
{
    // The fractions are sums of halves, quarters and eighths, which a double holds exactly, so the
    // round trip can be compared without tolerance. The negative sizes and 65535, the largest
    // 16-bit page number, have to survive as well.
    const QList<PdfRect> rects { PdfRect(1, QPointF(72.25, 700.5), QSizeF(100.125, -11.75)),
        PdfRect(65535, QPointF(300, 20), QSizeF(-40.5, 12)) };
    const Annotation::Pointer annotation = highlight(rects);
    JSAnnotation proxy(annotation);
    const QVariantList region = proxy.region();
    // The second corner is origin plus size: 72.25 + 100.125 = 172.375 and 700.5 - 11.75 = 688.75
    // for the first rectangle, 300 - 40.5 = 259.5 and 20 + 12 = 32 for the second.
    QCOMPARE(region,
        (QVariantList { 1, 72.25, 700.5, 172.375, 688.75, 65535, 300.0, 20.0, 259.5, 32.0 }));
    // Comparing variants converts between number types, so 1 and 1.0 would pass as equal above.
    // The types therefore need checks of their own.
    QCOMPARE(region.first().typeId(), QMetaType::Int);
    QCOMPARE(region.at(1).typeId(), QMetaType::Double);

    proxy.setRegion(region);
    QCOMPARE(annotation->region(), rects);
}

void TestJSAnnotation::writingRegionReplacesRectanglesAndTellsOnce()
{
    const Annotation::Pointer annotation = highlight(
        { PdfRect(1, QPointF(0, 0), QSizeF(5, 5)), PdfRect(1, QPointF(0, 9), QSizeF(5, 5)) });
    JSAnnotation proxy(annotation);
    QSignalSpy changed(&proxy, &JSAnnotation::annotationChanged);
    // Writing by name also proves that the property has a setter, since setProperty() returns
    // false for one that cannot be written.
    QVERIFY(proxy.setProperty("region", QVariantList { 3, 10.0, 600.0, 110.0, 550.0 }));
    // Two old rectangles go and one new one comes, yet listeners hear of it once, after the whole
    // list has been exchanged.
    QCOMPARE(changed.count(), 1);
    QCOMPARE(
        annotation->region(), (QList<PdfRect> { PdfRect(3, QPointF(10, 600), QSizeF(100, -50)) }));
    // The page number is taken from the current region, so it moves from 1 to 3 along with the
    // rectangles.
    QCOMPARE(proxy.pageNumber(), 3);
}

void TestJSAnnotation::readOnlyRegionIsNotRewritten()
{
    const QList<PdfRect> rects { PdfRect(1, QPointF(0, 0), QSizeF(5, 5)) };
    const Annotation::Pointer annotation = highlight(rects, u"Ada Byron"_s);
    JSAnnotation proxy(annotation);
    QVERIFY(proxy.isReadOnly());
    QSignalSpy changed(&proxy, &JSAnnotation::annotationChanged);
    // The result is left unchecked because it does not tell whether a setter ignored the value.
    // The refusal shows in the unchanged region and the silent signal.
    proxy.setProperty("region", QVariantList { 3, 10.0, 600.0, 110.0, 550.0 });
    QCOMPARE(annotation->region(), rects);
    QCOMPARE(changed.count(), 0);
}

void TestJSAnnotation::authorAndColour_data()
{
    QTest::addColumn<QString>("author");
    QTest::addColumn<QString>("authorName");
    QTest::addColumn<bool>("readOnly");
    QTest::addColumn<QString>("color");
    QTest::newRow("own annotation") << QString() << u"You"_s << false << u"#f9e975"_s;
    // The expected colour is asked from an annotation by the same author, so this row holds
    // however a colour is chosen for a name. Only the colour of the user's own annotations is
    // fixed, in the row above.
    QTest::newRow("somebody else's")
        << u"Ada Byron"_s << u"Ada Byron"_s << true
        << Annotation::Pointer(highlight({}, u"Ada Byron"_s))->color().name();
}

void TestJSAnnotation::authorAndColour()
{
    QFETCH(QString, author);
    QFETCH(QString, authorName);
    QFETCH(bool, readOnly);
    QFETCH(QString, color);
    JSAnnotation proxy(highlight({ PdfRect(1, QPointF(0, 0), QSizeF(5, 5)) }, author));
    QCOMPARE(proxy.property("authorName").toString(), authorName);
    QCOMPARE(proxy.property("isReadOnly").toBool(), readOnly);
    QCOMPARE(proxy.property("color").toString(), color);
    // A page gets the colour as CSS text: a hash and six lower-case hex digits, without an alpha
    // part.
    QVERIFY(QRegularExpression(u"^#[0-9a-f]{6}$"_s).match(proxy.color()).hasMatch());
}

void TestJSAnnotation::entityFields()
{
    // The pointer is kept beside the proxy so that the entity can be changed behind the proxy's
    // back at the end of the test.
    const QSharedPointer<EntityAnnotation> entity = table();
    JSAnnotation proxy(entity);
    QCOMPARE(proxy.property("uuid").toString(), entity->uuid());
    QCOMPARE(proxy.property("entityUri").toString(), u"https://example.org/entity/7"_s);
    // The enumerator arrives as its name, not as its number, so a page does not depend on the
    // order of the enum.
    QCOMPARE(proxy.property("entityType").toString(), u"Table"_s);
    QCOMPARE(proxy.property("label").toString(), u"Table 1"_s);
    QCOMPARE(proxy.property("contentXml").toString(), u"<table><tr><td>a</td></tr></table>"_s);
    QCOMPARE(proxy.property("classLabel").toString(), u"Measurements"_s);
    QCOMPARE(proxy.property("description").toString(), u"Rainfall by month"_s);
    QCOMPARE(proxy.property("pageNumber").toInt(), 2);
    QCOMPARE(proxy.property("authorName").toString(), u"You"_s);
    QVERIFY(proxy.property("creationTime").toDateTime().isValid());
    // The setters called in table() do not count as a modification, so this time is still null.
    QVERIFY(proxy.property("modifiedTime").toDateTime().isNull());
    QVERIFY(proxy.property("comment").toString().isEmpty());

    // Values are read afresh: a change shows at once.
    entity->setEntityType(EntityAnnotation::SystemEntity);
    QCOMPARE(proxy.property("entityType").toString(), u"SystemEntity"_s);
}

void TestJSAnnotation::otherKindsHaveEmptyEntityFields()
{
    // A note has a point instead of rectangles, and its page number, 4, must come from that point.
    const Annotation::Pointer note(new PdfNote(PdfPoint(4, QPointF(20, 30)), u"hash"_s, QString(),
        QDateTime(), QDateTime(), QString(), u"Check this"_s, Annotation::Linked));
    JSAnnotation noteProxy(note);
    JSAnnotation highlightProxy(highlight({ PdfRect(1, QPointF(0, 0), QSizeF(5, 5)) }));
    for (JSAnnotation *proxy : { &noteProxy, &highlightProxy }) {
        for (const char *name :
            { "entityUri", "label", "contentXml", "entityType", "classLabel", "description" }) {
            // The property's name is passed as the message, because a failure inside the loops
            // would otherwise not tell which property was filled.
            QVERIFY2(proxy->property(name).toString().isEmpty(), name);
        }
    }
    // For a kind without entity fields the getter gives a null string, which is stricter than the
    // empty one accepted above.
    QVERIFY(noteProxy.entityUri().isNull());
    QCOMPARE(noteProxy.property("comment").toString(), u"Check this"_s);
    QCOMPARE(noteProxy.property("pageNumber").toInt(), 4);
    // Without a rectangle there is no page to name, and 0 says so.
    QCOMPARE(JSAnnotation(highlight({})).pageNumber(), 0);
}

void TestJSAnnotation::hasHighlight_data()
{
    QTest::addColumn<QList<PdfRect>>("region");
    QTest::addColumn<bool>("result");
    QTest::newRow("no region") << QList<PdfRect>() << false;
    // A side of exactly 1 point is too thin to count, however long the other side is. The next row
    // shows that 1.5 on both sides is enough.
    QTest::newRow("1 point wide, 10 high")
        << QList<PdfRect> { PdfRect(1, QPointF(0, 0), QSizeF(1, 10)) } << false;
    QTest::newRow("1.5 by 1.5") << QList<PdfRect> { PdfRect(1, QPointF(0, 0), QSizeF(1.5, 1.5)) }
                                << true;
    // The height of -12 is judged as 12. Comparing the signed value would miss rectangles stored
    // from their upper corner.
    QTest::newRow("negative height counts by its size")
        << QList<PdfRect> { PdfRect(1, QPointF(0, 700), QSizeF(50, -12)) } << true;
    // The first rectangle has no area and does not count, but one large enough rectangle anywhere
    // in the list suffices.
    QTest::newRow("a note's point, then an area") << QList<PdfRect> {
        PdfRect(1, QPointF(5, 5), QSizeF(0, 0)), PdfRect(1, QPointF(0, 0), QSizeF(3, 3))
    } << true;
}

void TestJSAnnotation::hasHighlight()
{
    QFETCH(QList<PdfRect>, region);
    QFETCH(bool, result);
    QCOMPARE(JSAnnotation(highlight(region)).property("hasHighlight").toBool(), result);
}

void TestJSAnnotation::boundingBoxHeightForWidth_data()
{
    QTest::addColumn<QList<PdfRect>>("region");
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    // The height keeps the box's proportions: 300 * 50 / 100 = 150.
    QTest::newRow("100 by 50 at 300")
        << QList<PdfRect> { PdfRect(1, QPointF(0, 0), QSizeF(100, 50)) } << 300 << 150;
    QTest::newRow("height upside down")
        << QList<PdfRect> { PdfRect(1, QPointF(0, 700), QSizeF(100, -50)) } << 300 << 150;
    // The box around both runs from (0, 0) to (100, 40), so a width of 200 gives 200 * 40 / 100 =
    // 80. The gap between them counts too.
    QTest::newRow("union of two rectangles") << QList<PdfRect> {
        PdfRect(1, QPointF(0, 0), QSizeF(50, 10)), PdfRect(1, QPointF(50, 30), QSizeF(50, 10))
    } << 200 << 80;
    // 2 * 1 / 4 = 0.5, which becomes 1 and not 0.
    QTest::newRow("halves go upwards")
        << QList<PdfRect> { PdfRect(1, QPointF(0, 0), QSizeF(4, 1)) } << 2 << 1;
    QTest::newRow("no region") << QList<PdfRect>() << 300 << 0;
    // Rectangles on different pages have no common box, even when their coordinates match, so the
    // answer is 0.
    QTest::newRow("spread over two pages") << QList<PdfRect> {
        PdfRect(1, QPointF(0, 0), QSizeF(50, 10)), PdfRect(2, QPointF(0, 0), QSizeF(50, 10))
    } << 300 << 0;
    // The width is the divisor, so a box without one has to be caught before the division.
    QTest::newRow("no width") << QList<PdfRect> { PdfRect(1, QPointF(0, 0), QSizeF(0, 10)) } << 300
                              << 0;
    // 2000000000 * 100 / 1e-9 is 2e20, far more than an int can hold. Converting such a double to
    // int is undefined in C++, hence the answer 0.
    QTest::newRow("beyond an int")
        << QList<PdfRect> { PdfRect(1, QPointF(0, 0), QSizeF(1e-9, 100)) } << 2000000000 << 0;
}

void TestJSAnnotation::boundingBoxHeightForWidth()
{
    QFETCH(QList<PdfRect>, region);
    QFETCH(int, width);
    QFETCH(int, height);
    QCOMPARE(JSAnnotation(highlight(region)).boundingBoxHeightForWidth(width), height);
}

void TestJSAnnotation::followsChangesAndKeepsAnnotationAlive()
{
    QWeakPointer<Annotation> weak;
    {
        // The annotation is created inside the call, so no local variable keeps it alive. The
        // proxy stands before the spy because locals are destroyed in reverse, and the spy watches
        // the proxy.
        auto proxy = std::make_unique<JSAnnotation>(
            highlight({ PdfRect(1, QPointF(0, 0), QSizeF(5, 5)) }));
        weak = proxy->annotation().toWeakRef();
        QSignalSpy changed(proxy.get(), &JSAnnotation::annotationChanged);
        // The change is made on the annotation itself, not through the proxy, which has to notice
        // it and pass it on.
        proxy->annotation()->setNote(u"Later"_s);
        QCOMPARE(changed.count(), 1);
        QCOMPARE(proxy->comment(), u"Later"_s);
        // The only reference is the proxy's.
        QVERIFY(!weak.isNull());
    }
    // Leaving the block freed the proxy, and the annotation with it. A strong pointer held in a
    // leftover connection would keep it alive here.
    QVERIFY(weak.isNull());

    // A proxy gone stops watching: a later change reaches nobody.
    const Annotation::Pointer annotation = highlight({ PdfRect(1, QPointF(0, 0), QSizeF(5, 5)) });
    // The annotation outlives its proxy here. Were the proxy still connected, the next line would
    // call into a deleted object.
    delete new JSAnnotation(annotation);
    annotation->setNote(u"After"_s);
}

// The test class is declared in a source file, so its moc output has to be included in the same
// file, after the class.
QTEST_MAIN(TestJSAnnotation)
#include "tst_JSAnnotation.moc"
