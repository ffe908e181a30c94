/*
 * Drives the enrichments tab's script object from a real web page. The test draws a small PDF,
 * fills a collection with one annotation, shares it and a selection model with the module, and
 * registers the module on a web channel before the page loads. Page scripts then select, ask for
 * the viewer and extract an image, while the C++ side changes the collection. Results are read
 * back from the page's module copy and its log, or from the C++ objects, mostly by polling, since
 * calls cross the channel asynchronously.
 */
#include <ui/webScripts/JSEnrichmentsTabView.h>

#include <data/records/AnnotationCollection.h>
#include <localData/EntityAnnotation.h>
#include <pdfViewer/AnnotationSelectionModel.h>

#include <common/WebPageScript.h>

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QPainter>
#include <QPdfWriter>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QWebChannel>
#include <QWebEnginePage>
#include <QWebEngineView>

using namespace Qt::StringLiterals;
using QuilleryTest::runInPage;

namespace {

// The page turns the value into JSON text and C++ parses it back. Text that is no JSON array gives
// an empty array, so a polling comparison simply tries again.
QJsonArray evaluateJson(QWebEngineView *view, const QString &expression)
{
    return QJsonDocument::fromJson(
        runInPage(view, u"JSON.stringify(%1)"_s.arg(expression)).toString().toUtf8())
        .array();
}

QSharedPointer<EntityAnnotation> entity(const QString &label)
{
    // The region lies on page 1 and spans 200 by 100 points, from corner (100, 300) to corner
    // (300, 200).
    auto annotation = QSharedPointer<EntityAnnotation>::create(
        QString(), u"hash"_s, QString(), QDateTime(), Annotation::Linked);
    annotation->setRegion({ PdfRect(1, QPointF(100, 300), QPointF(300, 200)) });
    annotation->setLabel(label);
    return annotation;
}

} // namespace

// The module as a page reaches it through the web channel.
class TestJSEnrichmentsTabViewPage : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void pageWorksThroughTheModule();
};

void TestJSEnrichmentsTabViewPage::pageWorksThroughTheModule()
{
    QTemporaryDir dir;
    const QString pdf = dir.filePath(u"box.pdf"_s);
    {
        // The block ends the painter first and then the writer, so the PDF is complete on disk
        // before the module gets its path.
        QPdfWriter writer(pdf);
        // At 72 dots per inch one painter unit is one point, so the box has the size of the
        // annotation's region.
        writer.setResolution(72);
        writer.setPageSize(QPageSize(QSizeF(400, 400), QPageSize::Point));
        QPainter painter(&writer);
        painter.fillRect(QRectF(100, 100, 200, 100), Qt::red);
    }
    auto annotations = QSharedPointer<AnnotationCollection>::create();
    const auto table = entity(u"Table 1"_s);
    annotations->addAnnotation(table);
    auto selection = QSharedPointer<AnnotationSelectionModel>::create();
    JSEnrichmentsTabView module(annotations, selection);
    module.setFilePath(pdf);

    QWebEngineView view;
    QWebChannel channel;
    channel.registerObject(u"enrichments"_s, &module);
    view.page()->setWebChannel(&channel);
    QFile page(QFINDTESTDATA("data/enrichments-module.html"));
    QVERIFY(page.open(QIODevice::ReadOnly));
    view.setHtml(QString::fromUtf8(page.readAll()), QUrl(u"qrc:///test/"_s));
    view.show();
    QTRY_COMPARE_WITH_TIMEOUT(view.title(), u"ready"_s, 20000);

    // The page sees a region as a flat array: page number, then x and y of both corners.
    QCOMPARE(evaluateJson(&view, u"m.entries.annotations.map(a => [a.uuid, a.label, a.region])"_s),
        (QJsonArray {
            QJsonArray { table->uuid(), u"Table 1"_s, QJsonArray { 1, 100, 300, 300, 200 } } }));

    runInPage(&view, u"m.select(['%1'])"_s.arg(table->uuid()));
    QTRY_COMPARE(selection->selectedAnnotations(), QList<Annotation::Pointer> { table });
    QSignalSpy shown(&module,
        qOverload<const QList<Annotation::Pointer> &>(
            &JSEnrichmentsTabView::showAnnotationsInViewer));
    // The page calls the overload without arguments and the spy watches the one that carries a
    // list, so the module has to supply the annotations itself.
    runInPage(&view, u"m['showAnnotationsInViewer()']()"_s);
    QTRY_COMPARE(shown.count(), 1);

    runInPage(&view, u"m.extractImage([1, 100, 300, 300, 200], 50, id => log.push(['id', id]))"_s);
    // Changes reach the page's copy of the values.
    table->setLabel(u"Rainfall"_s);
    annotations->addAnnotation(entity(u"Figure 2"_s));
    // Four entries are due: the selection, the returned id, the image and the added annotation.
    // Their order is left open, hence the checks with contains. The 200 by 100 region at width 50
    // gives an image 50 by 25.
    QTRY_COMPARE(evaluateJson(&view, u"log"_s).size(), 4);
    const QJsonArray log = evaluateJson(&view, u"log"_s);
    QVERIFY(log.contains(QJsonArray { u"selected"_s, table->uuid() }));
    QVERIFY(log.contains(QJsonArray { u"id"_s, 1 }));
    QVERIFY(log.contains(QJsonArray { u"image"_s, 1, 50, 25 }));
    QVERIFY(log.contains(QJsonArray { u"added"_s, u"Figure 2"_s }));
    // The channel sends changed properties a moment after the signals, in batches.
    QTRY_COMPARE(evaluateJson(&view, u"m.entries.annotations.map(a => a.label)"_s),
        (QJsonArray { u"Rainfall"_s, u"Figure 2"_s }));
    QTRY_COMPARE(evaluateJson(&view, u"m.selectedAnnotationIds"_s), QJsonArray { table->uuid() });
}

QTEST_MAIN(TestJSEnrichmentsTabViewPage)
#include "tst_JSEnrichmentsTabViewPage.moc"
