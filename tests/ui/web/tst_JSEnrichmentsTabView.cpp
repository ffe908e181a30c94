/*
 * Checks the module behind a tab that lists a document's annotations on a web page. It links a
 * shared annotation collection, a shared selection model and a PDF file: requests from the page
 * come in as UUIDs or flat region lists, and answers leave as signals. Most tests take a Fixture,
 * act on the module or on the shared models, and read the signals with spies. Image requests
 * return an id at once and are answered later, so those tests have to run the event loop and match
 * answers by id.
 */
#include <ui/webScripts/JSAnnotation.h>
#include <ui/webScripts/JSAnnotationCollection.h>
#include <ui/webScripts/JSEnrichmentsTabView.h>

#include <data/records/AnnotationCollection.h>
#include <localData/EntityAnnotation.h>
#include <localData/PdfHighlight.h>
#include <pdfViewer/AnnotationSelectionModel.h>
#include <pdfnet/PdfFileRenderer.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QPainter>
#include <QPdfWriter>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// The page number is what the tests vary, since the selection is reported in page order. The null
// default for the XML gives an entity without table content.
QSharedPointer<EntityAnnotation> entity(quint16 page, const QString &xml = QString())
{
    auto annotation = QSharedPointer<EntityAnnotation>::create(
        QString(), u"hash"_s, QString(), QDateTime(), Annotation::Linked);
    annotation->setRegion({ PdfRect(page, QPointF(50, 700), QPointF(250, 600)) });
    annotation->setEntityType(EntityAnnotation::Table);
    annotation->setContentXml(xml);
    return annotation;
}

QStringList uuidsOf(const QList<Annotation::Pointer> &annotations)
{
    QStringList uuids;
    for (const Annotation::Pointer &annotation : annotations)
        uuids.append(annotation->uuid());
    return uuids;
}

// A one-page PDF 400 points square with a red box 200 wide and 100 high whose top-left corner
// lies 100 points from the page's left and top edges.
QString makeBoxPdf(const QString &path)
{
    QPdfWriter writer(path);
    // At 72 dots per inch one painter unit is one point, so the box's numbers below are also its
    // size in the PDF.
    writer.setResolution(72);
    writer.setPageSize(QPageSize(QSizeF(400, 400), QPageSize::Point));
    // Without this the writer's default margins would shift the painter's origin away from the
    // page corner, and the box with it.
    writer.setPageMargins(QMarginsF());
    QPainter painter(&writer);
    painter.fillRect(QRectF(100, 100, 200, 100), Qt::red);
    // The file is complete only after this call, and callers open it as soon as they have the
    // path.
    painter.end();
    return path;
}

// A null image comes back for a wrong prefix or for data that is no PNG, so the callers' size
// checks fail instead of passing on a broken answer.
QImage fromDataUrl(const QString &url)
{
    const QString prefix = u"data:image/png;base64,"_s;
    if (!url.startsWith(prefix))
        return QImage();
    return QImage::fromData(QByteArray::fromBase64(url.mid(prefix.size()).toLatin1()), "PNG");
}

// The member order matters: members are initialised as declared, and the module's constructor
// takes the two models. On destruction the module goes first, while both still exist.
struct Fixture
{
    Fixture()
        : annotations(QSharedPointer<AnnotationCollection>::create())
        , selection(QSharedPointer<AnnotationSelectionModel>::create())
        , module(annotations, selection)
    {
    }
    QSharedPointer<AnnotationCollection> annotations;
    QSharedPointer<AnnotationSelectionModel> selection;
    JSEnrichmentsTabView module;
};

} // namespace

class TestJSEnrichmentsTabView : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void entriesMirrorTheCollection();
    void selectByUuid();
    void viewerSelectionReachesThePage();
    void showInViewer();
    void emptyShowInViewerRequestOpensNothing();
    void copyTable_data();
    void copyTable();
    void copyTableIgnoresUnknownAndOtherAnnotations();
    void reportDataError();
    void fetchingAndPaneFlags();
    void extractImageOfRegion();
    void extractImageRefusals();
    void newFilePathFreesRenderer();
    void failedAndDroppedRequestsAreAnswered();
};

void TestJSEnrichmentsTabView::entriesMirrorTheCollection()
{
    Fixture f;
    const auto first = entity(1);
    f.annotations->addAnnotation(first);
    // A second module is made after the collection got its first member, because the fixture's own
    // module was built on an empty one. This covers members that were there before the module.
    JSEnrichmentsTabView module(f.annotations, f.selection);
    auto *entries
        = qobject_cast<JSAnnotationCollection *>(module.property("entries").value<QObject *>());
    QVERIFY(entries);
    QCOMPARE(entries->name(), u"Entities"_s);
    QCOMPARE(entries->proxies().size(), 1);
    QCOMPARE(entries->proxies().first()->annotation(), first);
    // Not a descendant: the view's reset of page connections at a load leaves it alone.
    QVERIFY(!entries->parent());

    f.annotations->addAnnotation(entity(2));
    QCOMPARE(entries->proxies().size(), 2);
}

void TestJSEnrichmentsTabView::selectByUuid()
{
    Fixture f;
    const auto a = entity(1);
    const auto b = entity(2);
    const auto c = entity(3);
    for (const auto &annotation : { a, b, c })
        f.annotations->addAnnotation(annotation);
    // Two signals answer one selection: this one tells the page everything that is selected, the
    // other names only what was added.
    QSignalSpy toPage(&f.module, &JSEnrichmentsTabView::selectedAnnotationsChanged);
    QSignalSpy newly(&f.module, &JSEnrichmentsTabView::annotationsSelectedInSummaryTab);

    // The request is out of page order and has an unknown id in the middle, which is skipped
    // without spoiling the rest.
    f.module.select({ c->uuid(), u"not-there"_s, a->uuid() });
    QCOMPARE(uuidsOf(f.selection->selectedAnnotations()), (QStringList { a->uuid(), c->uuid() }));
    // New annotations keep the order of the request, c before a, while the selection and the list
    // for the page are sorted by page, a before c.
    QCOMPARE(uuidsOf(newly.takeFirst().first().value<QList<Annotation::Pointer>>()),
        (QStringList { c->uuid(), a->uuid() }));
    QCOMPARE(toPage.takeFirst().first().toStringList(), (QStringList { a->uuid(), c->uuid() }));
    QCOMPARE(f.module.property("selectedAnnotationIds").toStringList(),
        (QStringList { a->uuid(), c->uuid() }));

    // Already selected annotations are not new.
    f.module.select({ b->uuid(), a->uuid() });
    QCOMPARE(uuidsOf(newly.takeFirst().first().value<QList<Annotation::Pointer>>()),
        QStringList { b->uuid() });
    QCOMPARE(f.module.selectedAnnotationIds(), (QStringList { a->uuid(), b->uuid() }));

    f.module.select({});
    QVERIFY(f.selection->selectedAnnotations().isEmpty());
    // Earlier entries were taken out of the spy, so this one belongs to the empty request.
    // Deselecting is announced too, with an empty list.
    QCOMPARE(newly.count(), 1);
    QVERIFY(newly.takeFirst().first().value<QList<Annotation::Pointer>>().isEmpty());
    QCOMPARE(toPage.last().first().toStringList(), QStringList());
}

void TestJSEnrichmentsTabView::viewerSelectionReachesThePage()
{
    Fixture f;
    const auto early = entity(1);
    const auto late = entity(4);
    f.annotations->addAnnotation(early);
    f.annotations->addAnnotation(late);
    QSignalSpy toPage(&f.module, &JSEnrichmentsTabView::selectedAnnotationsChanged);
    // The selection is made on the shared model, as a viewer would do it, and not through the
    // module. The page hears of it once, with page 1 before page 4 although they were given the
    // other way round.
    f.selection->select({ late, early });
    QCOMPARE(toPage.count(), 1);
    QCOMPARE(toPage.first().first().toStringList(), (QStringList { early->uuid(), late->uuid() }));
}

void TestJSEnrichmentsTabView::showInViewer()
{
    Fixture f;
    const auto early = entity(1);
    const auto late = entity(4);
    f.selection->select({ late, early });
    // The name belongs both to a signal with a list and to a slot without arguments, so the
    // overload has to be chosen explicitly.
    QSignalSpy shown(&f.module,
        qOverload<const QList<Annotation::Pointer> &>(
            &JSEnrichmentsTabView::showAnnotationsInViewer));
    // Called by name and without arguments, this reaches the slot, which then emits the signal of
    // the same name with the selection in page order.
    QVERIFY(QMetaObject::invokeMethod(&f.module, "showAnnotationsInViewer"));
    QCOMPARE(shown.count(), 1);
    QCOMPARE(shown.first().first().value<QList<Annotation::Pointer>>(),
        (QList<Annotation::Pointer> { early, late }));
}

void TestJSEnrichmentsTabView::emptyShowInViewerRequestOpensNothing()
{
    Fixture f;
    QSignalSpy shown(&f.module,
        qOverload<const QList<Annotation::Pointer> &>(
            &JSEnrichmentsTabView::showAnnotationsInViewer));
    // Nothing is selected, so the request ends without a signal instead of passing on an empty
    // list.
    f.module.showAnnotationsInViewer();
    QCOMPARE(shown.count(), 0);
}

void TestJSEnrichmentsTabView::copyTable_data()
{
    QTest::addColumn<QString>("xml");
    QTest::addColumn<QString>("text");
    // Cells are separated by a tab and rows by a line feed, with no line feed after the last row.
    QTest::newRow("rows and cells")
        << u"<table><tr><td>a</td><td>b</td></tr><tr><td>1</td><td>2</td></tr></table>"_s
        << u"a\tb\n1\t2"_s;
    // Spreadsheet programs take a quote as the start of an enclosed cell. So x"y is written with
    // the quote doubled and quotes around the whole, while the plain z stays bare.
    QTest::newRow("quote doubled and enclosed")
        << u"<table><tr><td>x\"y</td><td>z</td></tr></table>"_s << u"\"x\"\"y\"\tz"_s;
    // The character reference is a tab inside the cell. Left bare, it would read as a third
    // column.
    QTest::newRow("tab enclosed") << u"<table><tr><td>x&#9;y</td><td>z</td></tr></table>"_s
                                  << u"\"x\ty\"\tz"_s;
    QTest::newRow("line break enclosed, so that the cell stays one cell")
        << u"<table><tr><td>x&#10;y</td><td>z</td></tr></table>"_s << u"\"x\ny\"\tz"_s;
    // Header cells are not copied, and a row without data cells adds no line, so the text does not
    // begin with an empty one.
    QTest::newRow("header cells only: no line")
        << u"<table><tr><th>H</th><th>I</th></tr><tr><td>1</td><td>2</td></tr></table>"_s
        << u"1\t2"_s;
    // The indentation between tags disappears, but blanks within a cell stay, as in the second
    // cell, and the pieces around the nested tags are joined without gaps.
    QTest::newRow("nested text joined, white space between elements left out")
        << u"<table>\n <tr>\n  <td><b>bold</b> and <i>it</i></td>\n  <td> x </td>\n </tr>\n</table>"_s
        << u"bold and it\t x "_s;
    // The wrong end tag stops the parser after b was read, and that unfinished cell is still part
    // of the text.
    QTest::newRow("malformed: rows before the error")
        << u"<table><tr><td>a</td></tr><tr><td>b</x>"_s << u"a\nb"_s;
    // No element means no cells: the text is empty, but the copy still takes place and is still
    // announced.
    QTest::newRow("no element") << u"just text"_s << QString();
}

void TestJSEnrichmentsTabView::copyTable()
{
    QFETCH(QString, xml);
    QFETCH(QString, text);
    Fixture f;
    const auto table = entity(1, xml);
    f.annotations->addAnnotation(table);
    // The clipboard belongs to the whole application, so content from an earlier row could
    // otherwise satisfy the checks.
    QGuiApplication::clipboard()->clear();
    QSignalSpy copied(&f.module, &JSEnrichmentsTabView::tableDataCopiedToClipboard);

    f.module.copyTableToClipboard(table->uuid());
    const QMimeData *data = QGuiApplication::clipboard()->mimeData(QClipboard::Clipboard);
    QVERIFY(data);
    QCOMPARE(data->text(), text);
    // The clipboard gets two forms: plain text for editors and spreadsheets, and the XML unchanged
    // as HTML for programs that can paste a table.
    QVERIFY(data->hasHtml());
    QCOMPARE(data->html(), xml);
    QCOMPARE(copied.count(), 1);
    // The spy's value has the base pointer type, and QCOMPARE wants the same type on both sides,
    // hence the conversion.
    QCOMPARE(copied.first().first().value<Annotation::Pointer>(), Annotation::Pointer(table));
}

void TestJSEnrichmentsTabView::copyTableIgnoresUnknownAndOtherAnnotations()
{
    Fixture f;
    const Annotation::Pointer highlight(
        new PdfHighlight({ PdfRect(1, QPointF(0, 0), QSizeF(5, 5)) }, u"hash"_s, QString(),
            QDateTime(), Annotation::Linked, QString()));
    f.annotations->addAnnotation(highlight);
    // This one has a table that could be copied but is not in the collection, so being a member is
    // what counts.
    const auto outside = entity(1, u"<table><tr><td>a</td></tr></table>"_s);
    auto *before = new QMimeData; // the clipboard takes it over
    before->setText(u"kept"_s);
    QGuiApplication::clipboard()->setMimeData(before);
    QSignalSpy copied(&f.module, &JSEnrichmentsTabView::tableDataCopiedToClipboard);

    // Three ways to ask in vain: a member without a table, a table that is no member, and a null
    // id. The clipboard must keep its text in each case.
    for (const QString &id : { highlight->uuid(), outside->uuid(), QString() })
        f.module.copyTableToClipboard(id);
    QCOMPARE(QGuiApplication::clipboard()->text(), u"kept"_s);
    QCOMPARE(copied.count(), 0);
}

void TestJSEnrichmentsTabView::reportDataError()
{
    Fixture f;
    const Annotation::Pointer highlight(
        new PdfHighlight({ PdfRect(1, QPointF(0, 0), QSizeF(5, 5)) }, u"hash"_s, QString(),
            QDateTime(), Annotation::Linked, QString()));
    f.annotations->addAnnotation(highlight);
    QSignalSpy reported(&f.module, &JSEnrichmentsTabView::errorReported);
    // The entity is not in the collection, so its id leads to no annotation and nothing is
    // reported.
    f.module.reportDataError(entity(1)->uuid());
    QCOMPARE(reported.count(), 0);
    // Any member can be reported, also a highlight: unlike copying, this asks for no particular
    // kind.
    f.module.reportDataError(highlight->uuid());
    QCOMPARE(reported.count(), 1);
    QCOMPARE(reported.first().first().value<Annotation::Pointer>(), highlight);
}

void TestJSEnrichmentsTabView::fetchingAndPaneFlags()
{
    Fixture f;
    QSignalSpy status(&f.module, &JSEnrichmentsTabView::statusChanged);
    QSignalSpy shown(&f.module, &JSEnrichmentsTabView::paneShown);
    f.module.setFetching(true);
    // The repeated value changes nothing and is not announced, so one signal stands for two calls.
    f.module.setFetching(true);
    QCOMPARE(status.count(), 1);
    QVERIFY(f.module.property("isFetching").toBool());
    f.module.setFetching(false);
    QCOMPARE(status.count(), 2);

    // Hiding is never announced by this signal, which tells only of the pane becoming visible.
    QVERIFY(f.module.setProperty("isPaneVisible", false));
    QCOMPARE(shown.count(), 0);
    f.module.setPaneVisible(true);
    // The pane is already visible, so there is no second signal. After being hidden it is
    // announced again, as the last lines check.
    f.module.setPaneVisible(true);
    QCOMPARE(shown.count(), 1);
    f.module.setPaneVisible(false);
    QCOMPARE(shown.count(), 1);
    QVERIFY(!f.module.property("isPaneVisible").toBool());
    f.module.setPaneVisible(true);
    QCOMPARE(shown.count(), 2);
}

void TestJSEnrichmentsTabView::extractImageOfRegion()
{
    QTemporaryDir dir;
    Fixture f;
    // Without a file the answer is -1, which keeps "no document to draw from" apart from the 0
    // given for an unusable region.
    QCOMPARE(f.module.extractImage({ 1, 100.0, 300.0, 300.0, 200.0 }, 200), -1);

    QSignalSpy fileChanged(&f.module, &JSEnrichmentsTabView::fileChanged);
    f.module.setFilePath(makeBoxPdf(dir.filePath(u"box.pdf"_s)));
    QCOMPARE(fileChanged.count(), 1);
    QSignalSpy extracted(&f.module, &JSEnrichmentsTabView::imageExtracted);
    // The red box from its top-left corner, as the viewer stores rectangles, at 400 pixels wide.
    const int id = f.module.extractImage({ 1, 100.0, 300.0, 300.0, 200.0 }, 400);
    // Accepted requests have ids from 1 upwards, so they cannot be confused with the two refusals.
    QVERIFY(id >= 1);
    QTRY_COMPARE(extracted.count(), 1);
    QCOMPARE(extracted.first().at(0).toInt(), id);
    const QImage image = fromDataUrl(extracted.first().at(1).toString());
    // The region is 300 - 100 = 200 points wide and 300 - 200 = 100 high. At 400 pixels wide the
    // scale is 2, which makes it 200 pixels high.
    QCOMPARE(image.size(), QSize(400, 200));
    QCOMPARE(QColor(image.pixel(200, 100)), QColor(Qt::red));
    // A pixel close to the corner is red as well, so the cut-out begins at the box. An image
    // shifted or flipped on the page would show white here.
    QCOMPARE(QColor(image.pixel(3, 3)), QColor(Qt::red));

    // A second rectangle on another page is left out.
    const int second
        = f.module.extractImage({ 1, 100.0, 300.0, 200.0, 250.0, 2, 0.0, 400.0, 400.0, 0.0 }, 0);
    QVERIFY(second >= 1);
    QTRY_COMPARE(extracted.count(), 2);
    QCOMPARE(extracted.last().at(0).toInt(), second);
    QCOMPARE(fromDataUrl(extracted.last().at(1).toString()).size(), QSize(100, 50));
}

void TestJSEnrichmentsTabView::extractImageRefusals()
{
    QTemporaryDir dir;
    Fixture f;
    f.module.setFilePath(makeBoxPdf(dir.filePath(u"box.pdf"_s)));
    QSignalSpy extracted(&f.module, &JSEnrichmentsTabView::imageExtracted);
    // Three regions that cannot be drawn: an empty list, an incomplete group of four numbers, and
    // page 2 of a one-page file. All give 0 although the file itself is fine.
    QCOMPARE(f.module.extractImage({}, 200), 0);
    QCOMPARE(f.module.extractImage({ 1, 100.0, 300.0, 300.0 }, 200), 0);
    QCOMPARE(f.module.extractImage({ 2, 100.0, 300.0, 300.0, 200.0 }, 200), 0);
    // An answer would come through the event loop, so it has to run for a moment before silence
    // proves anything.
    QTest::qWait(50);
    QCOMPARE(extracted.count(), 0);
}

void TestJSEnrichmentsTabView::newFilePathFreesRenderer()
{
    QTemporaryDir dir;
    Fixture f;
    const QList<QVariant> region { 1, 100.0, 300.0, 300.0, 200.0 };
    // The path is accepted as it is, and the missing file is noticed only when an image is asked
    // for. The second request has to fail like the first.
    f.module.setFilePath(dir.filePath(u"missing.pdf"_s));
    QCOMPARE(f.module.extractImage(region, 200), -1);
    QCOMPARE(f.module.extractImage(region, 200), -1);

    f.module.setFilePath(makeBoxPdf(dir.filePath(u"box.pdf"_s)));
    QVERIFY(f.module.extractImage(region, 200) >= 1);

    // The request before is still open, and the renderer of the old file exists. Drawing from it
    // now would give the page a picture of the wrong document.
    f.module.setFilePath(dir.filePath(u"missing.pdf"_s));
    QCOMPARE(f.module.extractImage(region, 200), -1);
}

// Every id the page was given gets exactly one answer, an empty image when nothing came of it.
void TestJSEnrichmentsTabView::failedAndDroppedRequestsAreAnswered()
{
    QTemporaryDir dir;
    Fixture f;
    const QList<QVariant> region { 1, 100.0, 300.0, 300.0, 200.0 };
    f.module.setFilePath(makeBoxPdf(dir.filePath(u"box.pdf"_s)));
    QSignalSpy extracted(&f.module, &JSEnrichmentsTabView::imageExtracted);

    const int failed = f.module.extractImage(region, 200);
    QVERIFY(failed >= 1);
    // Emitting the renderer's signal by hand takes the place of a real failure. The true rendering
    // may still finish afterwards, and the wait below shows that its result is not sent as a
    // second answer.
    Q_EMIT f.module.setupRenderer()->renderFailed(failed);
    QCOMPARE(extracted.count(), 1);
    // The id comes with an empty string instead of a data URL, so the page can close the request
    // it belongs to.
    QCOMPARE(extracted.first(), (QList<QVariant> { failed, QString() }));
    QTest::qWait(100);
    QCOMPARE(extracted.count(), 1);

    const int dropped = f.module.extractImage(region, 200);
    QVERIFY(dropped >= 1);
    // Changing the file drops the open request, and its answer is sent before this call returns,
    // since no event loop runs before the next check.
    f.module.setFilePath(makeBoxPdf(dir.filePath(u"other.pdf"_s)));
    QCOMPARE(extracted.count(), 2);
    QCOMPARE(extracted.last(), (QList<QVariant> { dropped, QString() }));
    QTest::qWait(100);
    QCOMPARE(extracted.count(), 2);
}

// The clipboard needs a GUI application object, which this macro creates when the test is built
// with Qt Gui.
QTEST_MAIN(TestJSEnrichmentsTabView)
#include "tst_JSEnrichmentsTabView.moc"
