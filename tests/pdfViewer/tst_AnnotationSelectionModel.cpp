#include <pdfViewer/AnnotationSelectionModel.h>

#include <localData/PdfHighlight.h>

#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// A highlight of one line whose top-left corner is at (x, y) on the page.
Annotation::Pointer highlightAt(int page, double x, double y)
{
    return Annotation::Pointer(new PdfHighlight({ PdfRect(page, QRectF(x, y, 80, -12)) },
        u"0123456789abcdef0123456789abcdef01234567"_s, QString(), QDateTime(), Annotation::Linked,
        QString()));
}

class TestAnnotationSelectionModel : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void selectingTheSameAgainIsTold();
    void selectionIsInPageOrder();
    void selectedMeansTheSameObject();
};

// The views that show a selection (the page scrolls to it, a note opens in the editor) act on
// every selection, so that picking the same annotation again shows it again.
void TestAnnotationSelectionModel::selectingTheSameAgainIsTold()
{
    AnnotationSelectionModel model;
    QSignalSpy changed(&model, &AnnotationSelectionModel::selectionChanged);
    const QList<Annotation::Pointer> figure { highlightAt(2, 72, 500) };
    model.select(figure);
    model.select(figure);
    QCOMPARE(changed.count(), 2);
    QCOMPARE(changed.at(1).at(0).value<QList<Annotation::Pointer>>(), figure);
    model.clear();
    model.clear();
    QCOMPARE(changed.count(), 4);
    QVERIFY(model.selectedAnnotations().isEmpty());
}

void TestAnnotationSelectionModel::selectionIsInPageOrder()
{
    const Annotation::Pointer pageTwo = highlightAt(2, 72, 700);
    const Annotation::Pointer lower = highlightAt(1, 72, 300);
    const Annotation::Pointer upper = highlightAt(1, 300, 650);
    AnnotationSelectionModel model;
    QSignalSpy changed(&model, &AnnotationSelectionModel::selectionChanged);
    model.select({ pageTwo, lower, upper });
    const QList<Annotation::Pointer> expected { upper, lower, pageTwo };
    QCOMPARE(model.selectedAnnotations(), expected);
    QCOMPARE(changed.at(0).at(0).value<QList<Annotation::Pointer>>(), expected);
}

// The notes list and the enrichments tab hold copies of annotations with the same uuid: only
// the object the page widget selected counts as selected.
void TestAnnotationSelectionModel::selectedMeansTheSameObject()
{
    const Annotation::Pointer picked = highlightAt(1, 72, 300);
    const Annotation::Pointer twin = picked->clone(Annotation::CloneUuid | Annotation::CloneAuthor);
    QCOMPARE(twin->uuid(), picked->uuid());
    AnnotationSelectionModel model;
    QVERIFY(!model.isSelected(picked));
    QCOMPARE(model.count(), 0);
    // Other views reach it through its slots.
    QVERIFY(QMetaObject::invokeMethod(
        &model, "select", Q_ARG(QList<Annotation::Pointer>, { picked })));
    QVERIFY(model.isSelected(picked));
    QVERIFY(!model.isSelected(twin));
    int count = -1;
    QVERIFY(QMetaObject::invokeMethod(&model, "count", Q_RETURN_ARG(int, count)));
    QCOMPARE(count, 1);
    QCOMPARE(model.selection(), QList<Annotation::Pointer> { picked });
    QVERIFY(QMetaObject::invokeMethod(&model, "clear"));
    QVERIFY(!model.isSelected(picked));
    QCOMPARE(model.count(), 0);
}

} // namespace

QTEST_GUILESS_MAIN(TestAnnotationSelectionModel)
#include "tst_AnnotationSelectionModel.moc"
