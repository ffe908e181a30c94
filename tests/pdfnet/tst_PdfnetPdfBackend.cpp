/*
 * Drives PdfnetPdfBackend through QtTest and checks what it reports against fixed values and
 * against what pdfinfo and qpdf read from the same files. initTestCase builds the shared fixtures
 * in a temporary directory: two PDFs made from TeX sources, encrypted copies of the first, and two
 * files that must not open. The tests then create a backend of their own, open a fixture by path
 * and compare page sizes, transforms, links, outline or permissions. Tests that need exact control
 * over an outline write a small PDF by hand instead. The helpers at the top turn the tools' output
 * into Qt types, so that both readings can be compared directly.
 */
#include "PdfFixtures.h"
#include "ScriptedPasswords.h"

#include <data/models/DocumentBookmarkNode.h>
#include <pdfnet/PdfPasswordProvider.h>
#include <pdfnet/PdfnetDocument.h>
#include <pdfnet/PdfnetPdfBackend.h>
#include <pdfnet/PdfnetPdfDocumentInfo.h>

#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <cmath>
#include <tuple>

using namespace Qt::StringLiterals;

namespace {

// The page sizes pdfinfo reports, its own rotation applied.
QList<QSizeF> pdfinfoPageSizes(const QString &path, int pages)
{
    // The range has to be given: without -f and -l pdfinfo prints one size for the first page
    // instead of a numbered line per page. A tool that cannot be run yields an empty list, which
    // then fails the caller's comparison.
    QString output;
    if (!PdfFixtures::run(u"pdfinfo"_s, { u"-f"_s, u"1"_s, u"-l"_s, QString::number(pages), path },
            QString(), &output))
        return {};
    QList<QSizeF> sizes;
    const QRegularExpression size(
        u"^Page\\s+\\d+ size:\\s+([\\d.]+) x ([\\d.]+) pts"_s, QRegularExpression::MultilineOption);
    const QRegularExpression rotation(
        u"^Page\\s+\\d+ rot:\\s+(\\d+)"_s, QRegularExpression::MultilineOption);
    // Sizes and rotations are matched separately and walked in step, so the nth size belongs to
    // the nth rotation. If one list is shorter, the surplus of the other is ignored.
    auto sizeMatch = size.globalMatch(output);
    auto rotationMatch = rotation.globalMatch(output);
    while (sizeMatch.hasNext() && rotationMatch.hasNext()) {
        const auto s = sizeMatch.next();
        QSizeF pageSize(s.captured(1).toDouble(), s.captured(2).toDouble());
        // pdfinfo prints the size before rotation. A 612 x 792 page with rot 90 becomes 792 x 612,
        // while 90 % 180 and 270 % 180 both give 90 and 0 or 180 leave the size alone.
        if (rotationMatch.next().captured(1).toInt() % 180 != 0)
            pageSize.transpose();
        sizes.append(pageSize);
    }
    return sizes;
}

// Reads the given level alone, without descending into children, so tests can compare one outline
// level at a time.
QStringList titles(const QList<QSharedPointer<DocumentBookmarkNode>> &nodes)
{
    QStringList result;
    for (const auto &node : nodes)
        result.append(node->title());
    return result;
}

// What qpdf --json=2 tells of a file, with the given keys.
QJsonObject qpdfJson(const QString &path, const QStringList &options)
{
    // The file path goes last, after the options. A failed run gives an empty object; lookups in
    // it yield undefined values rather than errors, so failures surface later in the comparisons.
    QString output;
    if (!PdfFixtures::run(u"qpdf"_s, QStringList { u"--json=2"_s } << options << path, QString(),
            &output))
        return {};
    return QJsonDocument::fromJson(output.toUtf8()).object();
}

// The values of the objects named like "12 0 R", in their order.
QJsonArray qpdfObjects(const QString &path, const QJsonArray &references)
{
    // Naming the wanted objects keeps qpdf from writing out the whole file. For "12 0 R" the
    // section call keeps the first two words, giving --json-object=12 0.
    QStringList options { u"--json-key=qpdf"_s };
    for (const QJsonValue &reference : references)
        options.append(u"--json-object="_s + reference.toString().section(u' ', 0, 1));
    // In qpdf's version 2 JSON the "qpdf" key holds two elements: a header at index 0 and the map
    // of objects at index 1.
    const QJsonObject objects = qpdfJson(path, options).value(u"qpdf"_s).toArray().at(1).toObject();
    QJsonArray result;
    // The map is keyed by the full reference, "obj:12 0 R". An object that is not found still
    // takes a slot, as null, so the result stays index for index with the references.
    for (const QJsonValue &reference : references)
        result.append(objects.value(u"obj:"_s + reference.toString())[u"value"_s]);
    return result;
}

// A page's link annotations as qpdf reads them.
QList<QRectF> linkAnnotationRects(const QString &path, const QString &pageObject)
{
    // /Annots may stand in the page as an array or as a reference to one. qpdf writes a reference
    // as a string, and that case takes one more lookup to reach the array.
    QJsonValue annots = qpdfObjects(path, { pageObject }).at(0)[u"/Annots"_s];
    if (annots.isString())
        annots = qpdfObjects(path, { annots }).at(0);
    QList<QRectF> rects;
    for (const QJsonValue &value : qpdfObjects(path, annots.toArray())) {
        const QJsonObject annotation = value.toObject();
        // A page's annotations can also be notes, form fields and the like, which have no
        // counterpart in linksOnPage.
        if (annotation.value(u"/Subtype"_s).toString() != u"/Link")
            continue;
        // /Rect names two opposite corners in page space, in either order, so width or height may
        // come out negative here; roundedRect normalizes that before comparing.
        const QJsonArray r = annotation.value(u"/Rect"_s).toArray();
        rects.append(QRectF(QPointF(r[0].toDouble(), r[1].toDouble()),
            QPointF(r[2].toDouble(), r[3].toDouble())));
    }
    return rects;
}

// Brings rectangles from two readers to a common form: corners in the same order and coordinates
// to a tenth of a point, which absorbs small differences in number formatting and float precision.
QRectF roundedRect(const QRectF &rect)
{
    const QRectF r = rect.normalized();
    // Halves go up for negative values too, unlike qRound: 72.06 becomes floor(721.1) / 10 = 72.1
    // and 72.04 becomes 72.0.
    const auto round = [](double v) { return std::floor(v * 10 + 0.5) / 10; };
    return QRectF(QPointF(round(r.left()), round(r.top())),
        QPointF(round(r.right()), round(r.bottom())));
}

// An ordering for std::sort, as QRectF has no operator<. Comparing all four edges leaves ties just
// between equal rectangles, so two sorted lists of the same rectangles line up.
bool rectBefore(const QRectF &a, const QRectF &b)
{
    return std::tuple(a.top(), a.left(), a.bottom(), a.right())
        < std::tuple(b.top(), b.left(), b.bottom(), b.right());
}

} // namespace

// QtTest runs the private slots in the order declared here, initTestCase before the others. A slot
// with a matching _data slot is run once for every row that one adds, and the QFETCH names and
// types must match its columns.
class TestPdfnetPdfBackend : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void openFile_data();
    void openFile();
    void closedBackendAnswersEmpty();
    void pageSizes_data();
    void pageSizes();
    void pageTransformMapsCropCornerToOrigin();
    void links_data();
    void links();
    void linksAreReadWhileAPageIsRendered();
    void outline();
    void deepOutlineStopsAtItsDepthBound();
    void outlineEntry_data();
    void outlineEntry();
    void changeEnabled_data();
    void changeEnabled();
    void debianManualsMatchPdfinfo_data();
    void debianManualsMatchPdfinfo();

private:
    // Owns the fixtures and the files written by tests, and removes them when the test object is
    // destroyed. It must outlive the paths below.
    QTemporaryDir m_dir;
    // Four pages with links on page 1 and an outline; the expected numbers in most tests come from
    // this file.
    QString m_pages;
    // Two very small pages, without an outline or links on page 1, used for the size rule and as
    // the "next file" after m_pages.
    QString m_smallPages;
    QList<PdfLink> m_firstPageLinks;
};

// Everything the other slots open by name is made here. QVERIFY returns from the function when it
// fails, so a fixture further down is made just if the steps before it worked.
void TestPdfnetPdfBackend::initTestCase()
{
    QVERIFY(m_dir.isValid());
    m_pages = PdfFixtures::makePdf(QFINDTESTDATA("data/pages.tex"), m_dir.path());
    m_smallPages = PdfFixtures::makePdf(QFINDTESTDATA("data/small-pages.tex"), m_dir.path());
    QVERIFY(!m_pages.isEmpty());
    QVERIFY(!m_smallPages.isEmpty());
    if (!PdfFixtures::hasTool(u"qpdf"_s))
        QSKIP("qpdf (Debian package qpdf) is needed to encrypt the fixtures");
    const QString dir = m_dir.path();
    // The accented letter matters: with 256-bit encryption the password is taken as UTF-8, so é is
    // two bytes, whereas the 128-bit fixture below needs its letters as single bytes.
    QVERIFY(
        !PdfFixtures::encrypt(m_pages, dir + u"/aes256.pdf"_s, u"sécret"_s, u"256"_s).isEmpty());
    // qpdf stores the password of older handlers in PDFDocEncoding, which is Latin-1 here.
    QVERIFY(!PdfFixtures::encrypt(
        m_pages, dir + u"/aes128.pdf"_s, u"pässwörd"_s, u"128"_s, { u"--use-aes=y"_s })
                 .isEmpty());
    // The user password is empty, so the file opens without a prompt, yet its permissions forbid
    // modification. Both openFile and changeEnabled depend on that pairing.
    QVERIFY(!PdfFixtures::encrypt(
        m_pages, dir + u"/no-changes.pdf"_s, QString(), u"256"_s, { u"--modify=none"_s })
                 .isEmpty());
    // Starts with a proper PDF header so that the failure comes from the missing structure after
    // it, not from the first bytes.
    QFile garbage(dir + u"/garbage.pdf"_s);
    QVERIFY(garbage.open(QIODevice::WriteOnly));
    garbage.write("%PDF-1.4\nthis is not a PDF file at all\n");
    garbage.close();
    // Well formed, but its page tree is empty: there is nothing to show.
    QVERIFY(PdfFixtures::run(u"qpdf"_s, { u"--empty"_s, dir + u"/no-pages.pdf"_s }));
}

void TestPdfnetPdfBackend::openFile_data()
{
    // "passwords" is what the scripted provider hands out in turn, "asked" is how often it must
    // have been consulted, and an empty "message" means no error signal is expected.
    QTest::addColumn<QString>("file");
    QTest::addColumn<QStringList>("passwords");
    QTest::addColumn<bool>("opens");
    QTest::addColumn<QString>("message");
    QTest::addColumn<int>("asked");

    const QString damaged = u"Unable to open PDF - It may be damaged"_s;
    const QString locked = u"Unable to display PDF - It may be protected with a password"_s;
    QTest::newRow("plain file") << u"pages.pdf"_s << QStringList() << true << QString() << 0;
    QTest::newRow("missing file") << u"missing.pdf"_s << QStringList() << false << damaged << 0;
    QTest::newRow("not a PDF") << u"garbage.pdf"_s << QStringList() << false << damaged << 0;
    QTest::newRow("no pages") << u"no-pages.pdf"_s << QStringList() << false << damaged << 0;
    // With no passwords scripted, the provider's first answer stands for a cancelled dialog: one
    // question, then the locked message rather than the damaged one.
    QTest::newRow("password dialog cancelled")
        << u"aes256.pdf"_s << QStringList() << false << locked << 1;
    // A wrong password leads to another question, not to an error, hence two questions and no
    // message.
    QTest::newRow("wrong then right UTF-8 password")
        << u"aes256.pdf"_s << QStringList { u"wrong"_s, u"sécret"_s } << true << QString() << 2;
    QTest::newRow("Latin-1 password of an older handler")
        << u"aes128.pdf"_s << QStringList { u"pässwörd"_s } << true << QString() << 1;
    QTest::newRow("empty user password opens without asking")
        << u"no-changes.pdf"_s << QStringList() << true << QString() << 0;
}

void TestPdfnetPdfBackend::openFile()
{
    QFETCH(QString, file);
    QFETCH(QStringList, passwords);
    QFETCH(bool, opens);
    QFETCH(QString, message);
    QFETCH(int, asked);

    const QString path = m_dir.filePath(file);
    // missing.pdf is exempt because its absence is the point of that row; for the other rows an
    // absent file would pass for a damaged one.
    if (file != u"missing.pdf"_s && !QFileInfo::exists(path))
        QSKIP("fixture not made");
    PdfnetPdfBackend backend;
    ScriptedPasswords provider(passwords);
    // The spy has to be connected before openFile, since the error is emitted during that call.
    QSignalSpy errors(&backend, &PdfBackend::error);
    QCOMPARE(backend.openFile(path, &provider), opens);
    QCOMPARE(provider.asked, asked);
    // A refused or failed open leaves nothing open.
    QCOMPARE(backend.isOpen(), opens);
    // The files that open are m_pages or encrypted copies of it, so all have 4 pages.
    QCOMPARE(backend.pageCount(), opens ? 4 : 0);
    QCOMPARE(errors.count(), message.isEmpty() ? 0 : 1);
    if (!message.isEmpty())
        QCOMPARE(errors.first().first().toString(), message);
}

void TestPdfnetPdfBackend::closedBackendAnswersEmpty()
{
    PdfnetPdfBackend backend;
    // A file is opened first so that the failed open after it has something to discard. On a fresh
    // backend the checks below would pass even if the old document stayed behind.
    QVERIFY(backend.openFile(m_pages, nullptr));
    QVERIFY(!backend.openFile(m_dir.filePath(u"missing.pdf"_s), nullptr));
    QVERIFY(!backend.isOpen());
    QCOMPARE(backend.pageCount(), 0);
    QVERIFY(backend.calculatePageSizes().isEmpty());
    QVERIFY(backend.linksOnPage(1).isEmpty());
    // Null here means that no document is open; an open document without an outline gives a root
    // with no children instead, as outline() checks.
    QVERIFY(backend.extractTableOfContents().isNull());
    // Unlike the other answers this one is not empty: with nothing open, changes count as enabled.
    QVERIFY(backend.isChangeEnabled());
}

void TestPdfnetPdfBackend::pageSizes_data()
{
    QTest::addColumn<bool>("small");
    QTest::addColumn<QList<QSizeF>>("sizes");
    // The third page is 612 x 792 turned by 90 degrees, so it is expected as 792 x 612. The fourth
    // is expected at the size of its crop box, 400 x 640.
    QTest::newRow("upright, turned by /Rotate 90, cropped")
        << false << QList<QSizeF> { { 612, 792 }, { 612, 792 }, { 792, 612 }, { 400, 640 } };
    // Both pages are 10 pt wide, but the replacement by US Letter applies to the first alone: one
    // short side is not enough to trigger it.
    QTest::newRow("10 x 10 pt shown as US Letter, 10 x 500 pt kept")
        << true << QList<QSizeF> { { 612, 792 }, { 10, 500 } };
}

void TestPdfnetPdfBackend::pageSizes()
{
    QFETCH(bool, small);
    QFETCH(QList<QSizeF>, sizes);
    PdfnetPdfBackend backend;
    QVERIFY(backend.openFile(small ? m_smallPages : m_pages, nullptr));
    const QVector<PdfBackend::PageInfo> pages = backend.calculatePageSizes();
    QList<QSizeF> measured;
    for (const PdfBackend::PageInfo &page : pages)
        measured.append(page.size);
    QCOMPARE(measured, sizes);
    // The small file is left out because the backend deliberately reports 612 x 792 for a 10 x 10
    // page, where pdfinfo gives the size in the file.
    if (!small && PdfFixtures::hasTool(u"pdfinfo"_s))
        QCOMPARE(measured, pdfinfoPageSizes(m_pages, 4));
}

void TestPdfnetPdfBackend::pageTransformMapsCropCornerToOrigin()
{
    PdfnetPdfBackend backend;
    QVERIFY(backend.openFile(m_pages, nullptr));
    const QVector<PdfBackend::PageInfo> pages = backend.calculatePageSizes();
    // Guards the at() calls below, which assert on an index out of range.
    QCOMPARE(pages.size(), 4);
    // The crop box of page 4 starts at (50, 60).
    QCOMPARE(pages.at(3).transform.map(QPointF(50, 60)), QPointF(0, 0));
    // The opposite corner of the crop box: 450 - 50 = 400 and 700 - 60 = 640, the page's size. The
    // y axis still points up after the transform.
    QCOMPARE(pages.at(3).transform.map(QPointF(450, 700)), QPointF(400, 640));
    // Turned a quarter clockwise, the page's left edge is shown at its top.
    QCOMPARE(pages.at(2).transform.map(QPointF(0, 792)), QPointF(792, 612));
    // Both points fit x' = y, y' = 612 - x: the left edge x = 0 lands on y' = 612, the top of the
    // 792 x 612 page, and the corner (0, 0) goes to (0, 612).
    QCOMPARE(pages.at(2).transform.map(QPointF(0, 0)), QPointF(0, 612));
}

void TestPdfnetPdfBackend::links_data()
{
    QTest::addColumn<double>("x"); // the middle of the link's word on page 1
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("page");
    QTest::addColumn<QRectF>("rect"); // null: not compared
    QTest::addColumn<QString>("url");

    // A point target is kept as a rectangle starting at the point with negative extents back to
    // the origin: (100, 700) with size (-100, -700) ends at (0, 0). A missing coordinate is 0
    // there, as in the FitH and FitV rows.
    QTest::newRow("XYZ: its left and top") << 85.0 << int(PdfLinkTarget::PointTarget) << 2
                                           << QRectF(100, 700, -100, -700) << QString();
    QTest::newRow("Fit: the whole page")
        << 109.0 << int(PdfLinkTarget::PageTarget) << 2 << QRectF(0, 0, 0, 0) << QString();
    QTest::newRow("FitH: a top edge")
        << 133.0 << int(PdfLinkTarget::PointTarget) << 2 << QRectF(0, 650, 0, -650) << QString();
    QTest::newRow("FitV: a left edge")
        << 162.0 << int(PdfLinkTarget::PointTarget) << 2 << QRectF(120, 0, -120, 0) << QString();
    // A real rectangle: left 10, top 400, then 10 + 290 = 300 for the right and 400 - 380 = 20 for
    // the bottom.
    QTest::newRow("FitR: from left and top to right and bottom")
        << 191.0 << int(PdfLinkTarget::RectTarget) << 2 << QRectF(10, 400, 290, -380) << QString();
    QTest::newRow("named destination through the name tree")
        << 226.0 << int(PdfLinkTarget::PointTarget) << 2 << QRectF() << QString();
    QTest::newRow("URL reported as it stands") << 309.0 << int(PdfLinkTarget::UrlTarget) << 0
                                               << QRectF() << u"https://example.org/paper"_s;
    // Type -1 means that no link may be found at that x; the other columns are then not looked at.
    QTest::newRow("page out of range dropped") << 271.0 << -1 << 0 << QRectF() << QString();
    QTest::newRow("launch action dropped") << 344.0 << -1 << 0 << QRectF() << QString();
    // No coordinates given: the top of the page, where a link to the page would go.
    QTest::newRow("XYZ without left or top: the page's top-left corner")
        << 379.0 << int(PdfLinkTarget::PointTarget) << 2 << QRectF(0, 792, 0, -792) << QString();
}

void TestPdfnetPdfBackend::links()
{
    QFETCH(double, x);
    QFETCH(int, type);
    QFETCH(int, page);
    QFETCH(QRectF, rect);
    QFETCH(QString, url);

    PdfnetPdfBackend backend;
    QVERIFY(backend.openFile(m_pages, nullptr));
    const QList<PdfLink> links = backend.linksOnPage(1);
    // Ten rows less the two dropped links leave 8.
    QCOMPARE(links.size(), 8);
    // pdftotext puts the link words 137 pt below the top of the 792 pt page.
    const PdfPoint point(1, QPointF(x, 792 - 137));
    // Searches by position, as a click would, so the test does not depend on the order in which
    // links are returned.
    const auto found = std::find_if(links.cbegin(), links.cend(), [&](const PdfLink &link) {
        return link.source().rect().normalized().contains(point.point());
    });
    if (type == -1) {
        QVERIFY(found == links.cend());
        return;
    }
    QVERIFY(found != links.cend());
    QCOMPARE(int(found->target().type()), type);
    QCOMPARE(found->target().pageNumber(), page);
    // QRectF::isNull holds when width and height are both 0, so rows with such a rectangle skip
    // this check. FitH and FitV have one nonzero extent and are compared.
    if (!rect.isNull())
        QCOMPARE(found->target().rect(), rect);
    QCOMPARE(found->target().url().toString(), url);
}

// The pointer over the pages asks for links at every move: a page being rasterised, which holds
// the document meanwhile (here this thread does), must not hold that up.
void TestPdfnetPdfBackend::linksAreReadWhileAPageIsRendered()
{
    PdfnetPdfBackend backend;
    QVERIFY(backend.openFile(m_pages, nullptr));
    // The mutex is recursive, so the thread holding it could lock it again without waiting. The
    // read must therefore run on another thread, or the test would pass even if linksOnPage took
    // this lock.
    QRecursiveMutex *document = backend.currentDocument()->mutex();
    document->lock();
    QFuture<QList<PdfLink>> read = QtConcurrent::run([&backend] { return backend.linksOnPage(1); });
    // Bounded at 20 seconds so that a blocked read shows up as a failure instead of a hang.
    const bool readMeanwhile = QTest::qWaitFor([&read] { return read.isFinished(); }, 20000);
    // Unlock before QVERIFY, which returns at once on failure and would leave the mutex held while
    // the backend is destroyed. It also lets a waiting reader finish.
    document->unlock();
    QVERIFY(readMeanwhile);
    QCOMPARE(read.result().size(), 8);
    // Read again from what was kept, and afresh for the next file.
    QCOMPARE(backend.linksOnPage(1).size(), 8);
    QVERIFY(backend.openFile(m_smallPages, nullptr));
    // The second file has no links on page 1, so a result kept from the first would show up here
    // as 8 links.
    QVERIFY(backend.linksOnPage(1).isEmpty());
}

void TestPdfnetPdfBackend::outline()
{
    PdfnetPdfBackend backend;
    QVERIFY(backend.openFile(m_pages, nullptr));
    const QSharedPointer<DocumentBookmarkNode> root = backend.extractTableOfContents();
    QVERIFY(root);
    QCOMPARE(titles(root->children()), (QStringList { u"First chapter"_s, u"Turned page"_s }));
    const auto first = root->children().first();
    QCOMPARE(first->target().type(), PdfLinkTarget::PageTarget);
    QCOMPARE(first->target().pageNumber(), 1);
    QCOMPARE(titles(first->children()), QStringList { u"Named section"_s });
    QCOMPARE(first->children().first()->target().pageNumber(), 2);
    // The last entry opens page 3, the turned page, which fits its title.
    QCOMPARE(root->children().last()->target().pageNumber(), 3);

    QVERIFY(backend.openFile(m_smallPages, nullptr));
    QVERIFY(backend.extractTableOfContents()->children().isEmpty());
}

namespace {

// One page and an outline whose every entry holds the next one, levels deep.
QByteArray nestedOutlinePdf(int levels)
{
    QList<QByteArray> objects {
        "<< /Type /Catalog /Pages 2 0 R /Outlines 4 0 R >>",
        "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 300 300] >>",
        "<< /Type /Outlines /First 5 0 R /Last 5 0 R /Count 1 >>",
    };
    // Objects 1 to 4 are fixed, so level n is object 4 + n: level 1 is object 5 with the outline
    // root 4 as parent, level 2 is object 6 with parent 5.
    for (int level = 1; level <= levels; ++level) {
        const int self = 4 + level;
        QByteArray entry = "<< /Title (Level " + QByteArray::number(level) + ") /Parent "
            + QByteArray::number(level == 1 ? 4 : self - 1) + " 0 R /Dest [3 0 R /Fit]";
        // The deepest entry gets no /First, or it would point to an object that does not exist.
        if (level < levels)
            entry += " /First " + QByteArray::number(self + 1) + " 0 R /Last "
                + QByteArray::number(self + 1) + " 0 R /Count 1";
        objects.append(entry + " >>");
    }
    QByteArray pdf = "%PDF-1.7\n";
    QList<qsizetype> offsets;
    for (qsizetype i = 0; i < objects.size(); ++i) {
        // The offset is taken before the object is appended, as the cross-reference table needs
        // the byte where "n 0 obj" begins. Object 1 starts at 9, the length of the header line,
        // and is listed as 0000000009.
        offsets.append(pdf.size());
        pdf += QByteArray::number(i + 1) + " 0 obj\n" + objects.at(i) + "\nendobj\n";
    }
    const qsizetype xref = pdf.size();
    // The count is one more than the objects because entry 0, the head of the free list, comes
    // first. Entries must be exactly 20 bytes long, hence the space before the newline here and
    // below.
    pdf += "xref\n0 " + QByteArray::number(objects.size() + 1) + "\n0000000000 65535 f \n";
    for (const qsizetype offset : std::as_const(offsets))
        pdf += QByteArray::number(offset).rightJustified(10, '0') + " 00000 n \n";
    pdf += "trailer\n<< /Size " + QByteArray::number(objects.size() + 1)
        + " /Root 1 0 R >>\nstartxref\n" + QByteArray::number(xref) + "\n%%EOF\n";
    return pdf;
}

} // namespace

void TestPdfnetPdfBackend::outlineEntry_data()
{
    // Title and target are raw PDF syntax, pasted into the entry's dictionary as they stand; this
    // allows encodings to be tested byte by byte.
    QTest::addColumn<QByteArray>("title");
    QTest::addColumn<QByteArray>("target");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<int>("page");
    // Object 4 is the second page in the file outlineEntry writes, so every row expects page 2.
    const QByteArray toPage2 = "/Dest [4 0 R /Fit]";
    // The doubled backslash leaves an octal escape for the PDF reader: \223 is one byte, which
    // PDFDocEncoding maps to the fi ligature, where Latin-1 has a control character.
    QTest::newRow("PDFDocEncoding title")
        << QByteArray("(Caf\\351 \\223le)") << toPage2 << u"Café ﬁle"_s << 2;
    // The last two units, D83D DE00, are a surrogate pair and must come out as one emoji.
    QTest::newRow("UTF-16 title") << QByteArray("<FEFF00C4006E006700730074D83DDE00>") << toPage2
                                  << u"Ängst😀"_s << 2;
    QTest::newRow("UTF-16LE title ending in a NUL")
        << QByteArray("<FFFEC4006E0067000000>") << toPage2 << u"Äng"_s << 2;
    QTest::newRow("UTF-8 title after its byte order mark")
        << QByteArray("<EFBBBFC3846E67737420F09F9880>") << toPage2 << u"Ängst 😀"_s << 2;
    // A destination written as a name, /old, is looked up in the catalogue's /Dests dictionary;
    // one written as a string, (named), goes through the name tree. The file holds both, so one
    // lookup must not hide the other.
    QTest::newRow("name of the catalogue's /Dests dictionary")
        << QByteArray("(Old)") << QByteArray("/A << /S /GoTo /D /old >>") << u"Old"_s << 2;
    QTest::newRow("string named in the name tree beside a /Dests dictionary")
        << QByteArray("(Named)") << QByteArray("/A << /S /GoTo /D (named) >>") << u"Named"_s << 2;
}

void TestPdfnetPdfBackend::outlineEntry()
{
    QFETCH(QByteArray, title);
    QFETCH(QByteArray, target);
    QFETCH(QString, shown);
    QFETCH(int, page);
    // Two pages; destinations both in a /Dests dictionary and in the name tree.
    const QList<QByteArray> objects {
        "<< /Type /Catalog /Pages 2 0 R /Outlines 5 0 R /Dests << /old [4 0 R /Fit] >>"
        " /Names << /Dests << /Names [(named) [4 0 R /FitH 500]] >> >> >>",
        "<< /Type /Pages /Kids [3 0 R 4 0 R] /Count 2 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 300 300] >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 300 300] >>",
        "<< /Type /Outlines /First 6 0 R /Last 6 0 R /Count 1 >>",
        "<< /Title " + title + " /Parent 5 0 R " + target + " >>",
    };
    // The header says 2.0 because UTF-8 text strings came with that version of PDF.
    QByteArray pdf = "%PDF-2.0\n";
    QList<qsizetype> offsets;
    // List index i is object i + 1, so the order of the list above must agree with the references
    // inside it.
    for (qsizetype i = 0; i < objects.size(); ++i) {
        offsets.append(pdf.size());
        pdf += QByteArray::number(i + 1) + " 0 obj\n" + objects.at(i) + "\nendobj\n";
    }
    const qsizetype xref = pdf.size();
    pdf += "xref\n0 " + QByteArray::number(objects.size() + 1) + "\n0000000000 65535 f \n";
    for (const qsizetype offset : std::as_const(offsets))
        pdf += QByteArray::number(offset).rightJustified(10, '0') + " 00000 n \n";
    pdf += "trailer\n<< /Size " + QByteArray::number(objects.size() + 1)
        + " /Root 1 0 R >>\nstartxref\n" + QByteArray::number(xref) + "\n%%EOF\n";
    const QString path = m_dir.filePath(u"outline-entry.pdf"_s);
    QFile file(path);
    // Rows share one file name; WriteOnly truncates what the row before wrote.
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(pdf);
    // Closing flushes the data; the backend opens the file by path and would otherwise find it
    // incomplete.
    file.close();
    PdfnetPdfBackend backend;
    QVERIFY(backend.openFile(path, nullptr));
    const QSharedPointer<DocumentBookmarkNode> root = backend.extractTableOfContents();
    QVERIFY(root);
    QCOMPARE(root->children().size(), 1);
    QCOMPARE(root->children().first()->title(), shown);
    QCOMPARE(root->children().first()->target().pageNumber(), page);
}

// A file nesting its outline ever deeper ran the reading out of stack (a 14 MB file of 100,000
// levels did under the address sanitizer); the entries are read down to the bound, and the
// deepest read has no children.
void TestPdfnetPdfBackend::deepOutlineStopsAtItsDepthBound()
{
    const QString path = m_dir.filePath(u"deep-outline.pdf"_s);
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // The 40 extra levels make sure that the descent ends at the bound and not at the end of the
    // outline.
    file.write(nestedOutlinePdf(PdfnetPdfDocumentInfo::MaxOutlineDepth + 40));
    file.close();
    PdfnetPdfBackend backend;
    QVERIFY(backend.openFile(path, nullptr));
    QSharedPointer<DocumentBookmarkNode> node = backend.extractTableOfContents();
    QVERIFY(node);
    int depth = 0;
    // Walks down one entry at a time. The root counts as depth 0, so the node reached at depth n
    // must be titled "Level n"; skipped or repeated levels fail there.
    while (!node->children().isEmpty()) {
        QCOMPARE(node->children().size(), 1);
        node = node->children().first();
        ++depth;
        QCOMPARE(node->title(), u"Level %1"_s.arg(depth));
        QCOMPARE(node->target().pageNumber(), 1);
    }
    QCOMPARE(depth, PdfnetPdfDocumentInfo::MaxOutlineDepth);
}

void TestPdfnetPdfBackend::changeEnabled_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<bool>("enabled");
    QTest::newRow("unencrypted") << u"pages.pdf"_s << true;
    QTest::newRow("encrypted, changes allowed") << u"aes256.pdf"_s << true;
    QTest::newRow("encrypted, changes refused") << u"no-changes.pdf"_s << false;
}

void TestPdfnetPdfBackend::changeEnabled()
{
    QFETCH(QString, file);
    QFETCH(bool, enabled);
    if (!QFileInfo::exists(m_dir.filePath(file)))
        QSKIP("fixture not made");
    PdfnetPdfBackend backend;
    // Needed by the aes256 row alone; the other two files open without a password.
    ScriptedPasswords provider({ u"sécret"_s });
    QVERIFY(backend.openFile(m_dir.filePath(file), &provider));
    QCOMPARE(backend.isChangeEnabled(), enabled);
}

void TestPdfnetPdfBackend::debianManualsMatchPdfinfo_data()
{
    QTest::addColumn<QString>("manual");
    QTest::addColumn<QString>("package");
    for (const PdfFixtures::Manual &manual : PdfFixtures::debianManuals())
        QTest::newRow(manual.name) << manual.path << manual.package;
}

void TestPdfnetPdfBackend::debianManualsMatchPdfinfo()
{
    QFETCH(QString, manual);
    QFETCH(QString, package);
    // The manuals come from installed packages, so their absence skips the row and names the
    // package to install.
    if (manual.isEmpty() || !QFileInfo::exists(manual))
        QSKIP(qPrintable(u"the manual comes with the Debian package %1"_s.arg(package)));
    PdfnetPdfBackend backend;
    QVERIFY(backend.openFile(manual, nullptr));
    QString info;
    QVERIFY(PdfFixtures::run(u"pdfinfo"_s, { manual }, QString(), &info));
    // Without a match this is 0, which fails the page count check that follows.
    const int pages = QRegularExpression(u"Pages:\\s+(\\d+)"_s).match(info).captured(1).toInt();
    QCOMPARE(backend.pageCount(), pages);
    QList<QSizeF> measured;
    // Both sides are rounded to hundredths because pdfinfo prints a limited number of digits:
    // 595.276 becomes 59528 / 100 = 595.28.
    for (const PdfBackend::PageInfo &page : backend.calculatePageSizes())
        measured.append(QSizeF(
            qRound(page.size.width() * 100) / 100.0, qRound(page.size.height() * 100) / 100.0));
    QList<QSizeF> expected;
    for (const QSizeF &size : pdfinfoPageSizes(manual, pages))
        expected.append(
            QSizeF(qRound(size.width() * 100) / 100.0, qRound(size.height() * 100) / 100.0));
    QCOMPARE(measured, expected);
    const QSharedPointer<DocumentBookmarkNode> root = backend.extractTableOfContents();
    QVERIFY(root && root->children().size() > 3);
    QVERIFY(!root->children().first()->title().isEmpty());
    QVERIFY(root->children().first()->target().isValid());

    // The outline's top entries and the pages they open, as qpdf reads them; a named destination
    // comes resolved as a dictionary holding the array.
    const QJsonArray pageObjects
        = qpdfJson(manual, { u"--json-key=pages"_s }).value(u"pages"_s).toArray();
    QHash<QString, int> pageNumbers;
    // The size is read before the insertion, so the first page object maps to 1, the second to 2
    // and so on, matching the backend's page numbers.
    for (const QJsonValue &pageObject : pageObjects)
        pageNumbers.insert(pageObject[u"object"_s].toString(), pageNumbers.size() + 1);
    QStringList expectedTitles;
    QList<int> expectedPages;
    // Iterates over the top entries; qpdf nests their children inside them, and those are not
    // compared.
    for (const QJsonValue &entry : qpdfJson(manual, { u"--json-key=outlines"_s })
                                        .value(u"outlines"_s)
                                        .toArray()) {
        expectedTitles.append(entry[u"title"_s].toString());
        const QJsonValue destination = entry[u"dest"_s];
        const QJsonArray array = destination.isObject() ? destination[u"/D"_s].toArray()
                                                        : destination.toArray();
        // The first element of a destination array is the page reference. One that is not in the
        // table gives 0, so the backend must report 0 for it as well.
        expectedPages.append(pageNumbers.value(array.at(0).toString()));
    }
    QList<int> outlinePages;
    for (const auto &node : root->children())
        outlinePages.append(node->target().pageNumber());
    QCOMPARE(titles(root->children()), expectedTitles);
    QCOMPARE(outlinePages, expectedPages);

    // The links on the first page that has any: the rectangles of the page's link annotations.
    int page = 1;
    QList<PdfLink> links;
    for (; page <= 10 && links.isEmpty(); ++page)
        links = backend.linksOnPage(page);
    // The loop increments once more after the page that ended it: links found on page 3 leave page
    // at 4. If none of the ten pages has links, the next check stops the test.
    --page;
    QVERIFY(!links.isEmpty());
    QList<QRectF> linkRects;
    for (const PdfLink &link : links) {
        // Internal links must lead to a page of this document; for URL targets the page number has
        // no meaning.
        QVERIFY(link.target().type() == PdfLinkTarget::UrlTarget
            || (link.target().pageNumber() >= 1 && link.target().pageNumber() <= pages));
        linkRects.append(roundedRect(link.source().rect()));
    }
    QList<QRectF> annotationRects;
    for (const QRectF &rect :
        linkAnnotationRects(manual, pageObjects.at(page - 1)[u"object"_s].toString()))
        annotationRects.append(roundedRect(rect));
    // The two readers may list links in different orders. After sorting, the comparison also
    // requires equal counts, so a dropped or doubled link is caught.
    std::sort(linkRects.begin(), linkRects.end(), rectBefore);
    std::sort(annotationRects.begin(), annotationRects.end(), rectBefore);
    QCOMPARE(linkRects, annotationRects);
}

// Runs with a QCoreApplication, so no display is needed. The moc include after it is required
// because the Q_OBJECT class is declared in a .cpp file.
QTEST_GUILESS_MAIN(TestPdfnetPdfBackend)
#include "tst_PdfnetPdfBackend.moc"
