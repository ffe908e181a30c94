/*
 * Builds small PDF files with pdflatex, has marks and note pages added to them, and reads the
 * results back with poppler, its command-line tools and qpdf. The tests share one temporary folder
 * and the source files in it, which initTestCase() builds before the others run. Many follow one
 * path: annotations from note() and highlight() go with a settings object into
 * createAugmentedDocument(), the writer it returns saves a copy, and the copy's text, page count,
 * sticky notes or pixels are compared. The rest fill a writer directly to check stopping, failures
 * and printing.
 */
#include <pdfnet/writer/PdfAugmenter.h>
#include <pdfnet/writer/PdfNetPdfWriter.h>
#include <pdfnet/writer/PdfWriterError.h>

#include <data/records/DocumentFile.h>
#include <localData/PdfHighlight.h>
#include <textExtraction/PdfEngine.h>

#include <QCryptographicHash>
#include <QImage>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <Annot.h>
#include <PDFDoc.h>
#include <Page.h>

#include <algorithm>

using namespace Qt::StringLiterals;
using namespace PdfAugmenter;

namespace {

// Neither script fits in Latin-1, so these two texts show whether note pages and sticky notes keep
// full Unicode.
const QString greek = u"Η γνώση είναι δύναμη"_s;
const QString chinese = u"知识就是力量"_s;

// A file that can't be opened gives an empty array, which differs from the 32-byte digest of a
// readable file, even an empty one.
QByteArray fileHash(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly)
        ? QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256)
        : QByteArray();
}

// Runs a tool with an argument list; its standard output, or a null array when it failed.
QByteArray run(const QString &program, const QStringList &arguments, const QString &folder = {})
{
    QProcess process;
    process.setWorkingDirectory(folder);
    process.start(program, arguments);
    // waitForFinished() also returns false when the program could not be started, so a missing
    // tool ends here too. The limit is in milliseconds: two minutes. The exit code means something
    // only after a normal exit, hence the order.
    if (!process.waitForFinished(120000) || process.exitStatus() != QProcess::NormalExit
        || process.exitCode() != 0)
        return QByteArray();
    QByteArray out = process.readAllStandardOutput();
    // A tool that succeeds without printing must not look like a failed one: callers test
    // isNull(), and QByteArray("") is empty but not null.
    return out.isNull() ? QByteArray("") : out;
}

// Pages count from 1 and both ends are included; a last of 0 reads on to the end of the file. A
// failed run gives an empty string.
QString pdfText(const QString &path, int first = 1, int last = 0)
{
    QStringList arguments { u"-f"_s, QString::number(first) };
    if (last > 0)
        arguments << u"-l"_s << QString::number(last);
    // The options have to stand before the file name, and the final dash sends the text to
    // standard output, where run() collects it.
    return QString::fromUtf8(run(u"pdftotext"_s, arguments << path << u"-"_s));
}

// Takes the number from the "Pages:" line of pdfinfo. The multiline option lets ^ match at that
// line, which isn't the first. Gives -1 when the tool fails or the line is absent, so no real page
// count can match by accident.
int pageCount(const QString &path)
{
    const QString info = QString::fromUtf8(run(u"pdfinfo"_s, { path }));
    const QRegularExpressionMatch match
        = QRegularExpression(u"^Pages:\\s+(\\d+)"_s, QRegularExpression::MultilineOption)
              .match(info);
    return match.hasMatch() ? match.captured(1).toInt() : -1;
}

// A PDF text string that starts with the bytes FE FF is big-endian UTF-16; other strings are read
// here as Latin-1. A null pointer gives a null string.
QString unicodeText(const GooString *text)
{
    if (!text)
        return QString();
    const std::string &bytes = text->toStr();
    if (bytes.size() >= 2 && uchar(bytes[0]) == 0xfe && uchar(bytes[1]) == 0xff) {
        QString result;
        // Two bytes make one code unit: 03 B1 becomes 0x03B1, a Greek alpha. Surrogate pairs go in
        // as two units, as QString stores them, and an odd byte at the end is dropped.
        for (size_t i = 2; i + 1 < bytes.size(); i += 2)
            result.append(QChar(ushort((uchar(bytes[i]) << 8) | uchar(bytes[i + 1]))));
        return result;
    }
    return QString::fromLatin1(bytes.data(), qsizetype(bytes.size()));
}

// The contents of the sticky notes of each page, read with poppler.
QList<QStringList> stickyNotes(const QString &path)
{
    PdfEngine::initialize();
    PDFDoc document(std::make_unique<GooString>(QFile::encodeName(path).constData()));
    QList<QStringList> result;
    // Poppler counts pages from 1 while the list counts from 0, so page 3 is at(2). A document
    // that did not open gives an empty list.
    for (int page = 1; document.isOk() && page <= document.getNumPages(); ++page) {
        QStringList contents;
        for (Annot *annotation : document.getPage(page)->getAnnots()->getAnnots()) {
            if (annotation->getType() == Annot::typeText)
                contents.append(unicodeText(annotation->getContents()));
        }
        // Appended for pages without notes too, otherwise later pages would move up and the
        // indexes in the tests would be wrong.
        result.append(contents);
    }
    return result;
}

// The point is in PDF user space, where y grows upwards. An empty author stands for the user's own
// note, which the tests expect under a default name.
QSharedPointer<Annotation> note(
    int page, double x, double y, const QString &text, const QString &author = QString())
{
    // Used as both creation and modification time; annotatedCopyReadsBack() looks for it as
    // "3/3/2012 14:05".
    const QDateTime time(QDate(2012, 3, 3), QTime(14, 5));
    return QSharedPointer<PdfNote>::create(PdfPoint(quint16(page), QPointF(x, y)), u"hash"_s,
        author, time, time, QString(), text, Annotation::Linked);
}

// The rectangle starts at its top left corner and has a negative height, since user-space y grows
// upwards: QRectF(100, 700, 200, -12) covers y from 688 to 700.
QSharedPointer<Annotation> highlight(int page, const QRectF &topLeftDown)
{
    return QSharedPointer<PdfHighlight>::create(
        QList<PdfRect> { PdfRect(quint16(page), topLeftDown) }, u"hash"_s, QString(),
        QDateTime::currentDateTime(), Annotation::Linked, QString());
}

} // namespace

// Qt Test runs initTestCase() first and then the other slots in the order declared. They share the
// source files but save under names of their own, so a new test needs a new file name in m_dir and
// must leave the sources as they are.
class TestPdfAugmenter : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void annotatedCopyReadsBack();
    void stickyNoteTimesAreWrittenInUtc();
    void optionsChooseWhatIsDrawn_data();
    void optionsChooseWhatIsDrawn();
    void marksLandOnTurnedPages_data();
    void marksLandOnTurnedPages();
    void notesOnTurnedPagesAreNumberedAsShown();
    void marginReferencesStayOnThePage();
    void failuresAreThrownAndTheSourceIsKept();
    void writingStopsWhenAskedTo_data();
    void writingStopsWhenAskedTo();
    void printingGivesTheCopysPages();
    void printingFailureIsReported();
    void printedPageIsRenderedForThePaper_data();
    void printedPageIsRenderedForThePaper();

private:
    // The folder goes, with all sources and copies in it, when the test object is destroyed.
    QTemporaryDir m_dir;
    // Full paths of the sources, empty until the end of initTestCase().
    QString m_twelve;
    QString m_turned;
    QString m_overcropped;
    QString m_poster;
};

void TestPdfAugmenter::initTestCase()
{
    // Sends QStandardPaths' writable locations to separate test folders, away from the user's own
    // settings and data.
    QStandardPaths::setTestModeEnabled(true);
    // A skip in initTestCase() skips the whole class, so a machine without these tools reports a
    // skip and not a row of failures.
    if (QStandardPaths::findExecutable(u"pdflatex"_s).isEmpty()
        || QStandardPaths::findExecutable(u"pdftotext"_s).isEmpty()
        || QStandardPaths::findExecutable(u"qpdf"_s).isEmpty())
        QSKIP("needs pdflatex, poppler-utils and qpdf (tools/setup-debian.sh)");
    QVERIFY(m_dir.isValid());
    // Writes name.tex into the folder and turns it into name.pdf there. QVERIFY returns from the
    // lambda alone, so a document that fails is recorded and the next one is still tried.
    const auto make = [this](const QString &name, const QString &body) {
        QFile tex(m_dir.filePath(name + u".tex"_s));
        QVERIFY(tex.open(QIODevice::WriteOnly));
        tex.write(body.toUtf8());
        // Closed before pdflatex starts, so that the whole text has reached the disk.
        tex.close();
        // The two options keep pdflatex from waiting for input after a TeX error; it ends with a
        // failure code, which run() turns into a null array.
        QVERIFY(!run(u"pdflatex"_s, { u"-interaction=nonstopmode"_s, u"-halt-on-error"_s, name },
            m_dir.path())
                     .isNull());
    };
    // Twelve letter pages with a line of text at the top of each.
    make(u"twelve"_s, uR"(\documentclass{article}\usepackage[letterpaper]{geometry}\pagestyle{empty}
\begin{document}\count1=1 \loop Body of page \the\count1.\newpage\advance\count1 by 1
\ifnum\count1<13\repeat\end{document})"_s);
    // The same crop box, turned 0, 90, 180 and 270 degrees.
    make(u"turned"_s, uR"(\documentclass{article}\usepackage[letterpaper]{geometry}\pagestyle{empty}
\pdfpageattr{/CropBox [50 60 562 752] /Rotate 0}
\begin{document}\vspace*{-2cm}Top\newpage
\pdfpageattr{/CropBox [50 60 562 752] /Rotate 90}Top\newpage
\pdfpageattr{/CropBox [50 60 562 752] /Rotate 180}Top\newpage
\pdfpageattr{/CropBox [50 60 562 752] /Rotate 270}Top\end{document})"_s);
    // A crop box reaching past the media box: the page shows the media box.
    make(u"overcropped"_s, uR"(\documentclass{article}\usepackage[letterpaper]{geometry}
\pagestyle{empty}\pdfpageattr{/CropBox [-80 -60 700 900]}\begin{document}Body\end{document})"_s);
    // A poster 2400 bp square, a third of the largest page a PDF may have.
    make(u"poster"_s,
        uR"(\documentclass{article}\usepackage[paperwidth=2400bp,paperheight=2400bp]{geometry}
\pagestyle{empty}\begin{document}\Huge Poster\end{document})"_s);
    m_poster = m_dir.filePath(u"poster.pdf"_s);
    m_twelve = m_dir.filePath(u"twelve.pdf"_s);
    m_turned = m_dir.filePath(u"turned.pdf"_s);
    m_overcropped = m_dir.filePath(u"overcropped.pdf"_s);
    // Checks the sources themselves, so that a mistake in the TeX shows here and not as a puzzling
    // failure in a later test.
    QCOMPARE(pageCount(m_twelve), 12);
    // The last page's rotation stands for all: it shows that \pdfpageattr took effect page by
    // page.
    QVERIFY(QString::fromUtf8(run(u"pdfinfo"_s, { u"-f"_s, u"4"_s, u"-l"_s, u"4"_s, m_turned }))
                .contains(u"Page    4 rot:   270"_s));
}

// Takes one copy with every kind of mark through the whole path, then checks that the source is
// unchanged, the file structure is valid, the drawn text is there and the sticky notes are on
// their pages.
void TestPdfAugmenter::annotatedCopyReadsBack()
{
    const QByteArray before = fileHash(m_twelve);
    Document::Pointer document = Document::create();
    document->setFieldValue(Document::TitleField, u"On Growth and Form"_s);
    QStringList longWords;
    // Enough words to overflow one note page. They are numbered so that the checks below can tell
    // where the last one, word1199, ended up.
    for (int i = 0; i < 1200; ++i)
        longWords.append(u"word%1"_s.arg(i));
    // Deliberately not in page order: the note on page 12 comes before those on page 3, and the
    // sticky notes still have to be found on their own pages.
    const QList<Annotation::Pointer> annotations {
        note(1, 300, 700, u"First note"_s),
        note(12, 200, 500, u"On the last page"_s, u"Ann Author"_s),
        note(3, 100, 600, greek),
        note(3, 100, 400, chinese),
        note(5, 100, 600, longWords.join(u' ')),
        highlight(2, QRectF(100, 700, 200, -12)),
    };
    PdfAugmenterSettingsTO settings;
    settings.addNoteAnnotations = true;
    const DocumentFile file(u"hash"_s, QUrl::fromLocalFile(m_twelve), QUrl());
    QSharedPointer<PdfWriterFacade> writer;
    // An exception leaving a test function would end the whole run; caught here, it fails this
    // test with the writer's message.
    try {
        writer
            = createAugmentedDocument(document, QuilleryWebProfile(), &file, annotations, settings);
        writer->saveAs(QFileInfo(m_dir.filePath(u"copy.pdf"_s)));
    } catch (const PdfWriterError &error) {
        QFAIL(error.what());
    }
    const QString copy = m_dir.filePath(u"copy.pdf"_s);
    QCOMPARE(fileHash(m_twelve), before);
    QVERIFY(!run(u"qpdf"_s, { u"--check"_s, copy }).isNull());
    const int pages = pageCount(copy);
    // Twelve article pages and at least two note pages.
    QVERIFY2(pages >= 14, "the long note goes on over a second note page");

    const QString marked = pdfText(copy, 1, 12);
    QVERIFY(marked.contains(u"Body of page 12."_s));
    QVERIFY(marked.contains(u"01"_s));
    // The first note has no author, so the default name appears: "Qly. User" on the article page
    // and "Quillery User" on the note pages.
    QVERIFY(marked.contains(u"by: Qly. User"_s));
    QVERIFY(marked.contains(u"by: Ann Author"_s));
    const QString notePages = pdfText(copy, 13);
    QVERIFY(notePages.contains(u"Annotations"_s));
    QVERIFY(notePages.contains(u"On Growth and Form"_s));
    QVERIFY(notePages.contains(u"Quillery User"_s));
    // The label and the number are laid out apart, and pdftotext may put any amount of space
    // between them.
    QVERIFY(notePages.contains(QRegularExpression(u"Page no\\.\\s+12"_s)));
    QVERIFY(notePages.contains(u"3/3/2012 14:05"_s));
    QVERIFY(notePages.contains(greek));
    QVERIFY(notePages.contains(chinese));
    // The last word is on the last page and not on page 13, the first note page. Together the two
    // checks show that the long note was carried on and not cut off.
    QVERIFY(pdfText(copy, pages).contains(u"word1199"_s));
    QVERIFY(!pdfText(copy, 13, 13).contains(u"word1199"_s));

    // For a look: the first marked page and the first note page, in the build folder.
    for (int page : { 1, 13 })
        run(u"pdftoppm"_s,
            { u"-r"_s, u"60"_s, u"-f"_s, QString::number(page), u"-l"_s, QString::number(page),
                u"-png"_s, u"-singlefile"_s, copy,
                QDir::current().filePath(u"annotated-copy-page%1"_s.arg(page)) });

    const QList<QStringList> sticky = stickyNotes(copy);
    // One entry for each page, the note pages included, so the indexes below are page numbers less
    // one.
    QCOMPARE(sticky.size(), pages);
    QCOMPARE(sticky.at(0), QStringList { u"First note"_s });
    // The parentheses keep the comma inside the braces from splitting the macro's arguments.
    QCOMPARE(sticky.at(2), (QStringList { greek, chinese }));
    QCOMPARE(sticky.at(11), QStringList { u"On the last page"_s });
}

void TestPdfAugmenter::stickyNoteTimesAreWrittenInUtc()
{
    // 5 March 2013, 07:08:09 and 08:00:00 two hours east of Greenwich.
    const QDateTime created(QDate(2013, 3, 5), QTime(7, 8, 9), Qt::OffsetFromUTC, 7200);
    const QDateTime modified(QDate(2013, 3, 5), QTime(8, 0, 0), Qt::OffsetFromUTC, 7200);
    const QList<Annotation::Pointer> annotations { QSharedPointer<PdfNote>::create(
        PdfPoint(1, QPointF(100, 600)), u"hash"_s, QString(), created, modified, QString(),
        u"a note"_s, Annotation::Linked) };
    PdfAugmenterSettingsTO settings;
    settings.addNoteAnnotations = true;
    const DocumentFile file(u"hash"_s, QUrl::fromLocalFile(m_twelve), QUrl());
    const QString copy = m_dir.filePath(u"times.pdf"_s);
    createAugmentedDocument(Document::create(), {}, &file, annotations, settings)
        ->saveAs(QFileInfo(copy));

    PdfEngine::initialize();
    PDFDoc document(std::make_unique<GooString>(QFile::encodeName(copy).constData()));
    QVERIFY(document.isOk());
    QStringList creationDates;
    QStringList modificationDates;
    for (Annot *annotation : document.getPage(1)->getAnnots()->getAnnots()) {
        // Poppler's text annotations are markup annotations, which makes the cast below valid;
        // other types are passed over before it.
        if (annotation->getType() != Annot::typeText)
            continue;
        const GooString *date = static_cast<AnnotMarkup *>(annotation)->getDate();
        // A missing date becomes an empty string, so the comparison fails with a readable message
        // where reading through the null pointer would crash.
        creationDates.append(date ? QString::fromStdString(date->toStr()) : QString());
        const GooString *changed = annotation->getModified();
        modificationDates.append(changed ? QString::fromStdString(changed->toStr()) : QString());
    }
    // Comparing whole lists also checks that page 1 has exactly one sticky note.
    QCOMPARE(creationDates, QStringList { u"D:20130305050809Z00'00"_s });
    QCOMPARE(modificationDates, QStringList { u"D:20130305060000Z00'00"_s });
}

// Each row has a highlight on page 1; withNotes adds a note on page 2. The expected pages are the
// twelve of the article, if included, plus one note page if there is a note and note pages are
// wanted: 12 + 1 = 13 for the defaults.
void TestPdfAugmenter::optionsChooseWhatIsDrawn_data()
{
    QTest::addColumn<bool>("articleContent");
    QTest::addColumn<bool>("notePages");
    QTest::addColumn<bool>("withNotes");
    QTest::addColumn<int>("pages");
    QTest::addColumn<QStringList>("shown");
    QTest::addColumn<QStringList>("absent");
    const QStringList all { u"by: Qly. User"_s, u"Annotations"_s };
    QTest::newRow("defaults") << true << true << true << 13 << all << QStringList();
    QTest::newRow("only highlights: no note pages")
        << true << true << false << 12 << QStringList() << all;
    QTest::newRow("article without note pages")
        << true << false << true << 12 << QStringList { u"by: Qly. User"_s }
        << QStringList { u"Annotations"_s };
    QTest::newRow("note pages alone")
        << false << true << true << 1 << QStringList { u"Annotations"_s }
        << QStringList { u"by: Qly. User"_s, u"Body of page"_s };
    // Without article and notes nothing is left to show. The writer can still be made, but has no
    // pages.
    QTest::newRow("nothing") << false << true << false << 0 << QStringList() << QStringList();
}

void TestPdfAugmenter::optionsChooseWhatIsDrawn()
{
    QFETCH(bool, articleContent);
    QFETCH(bool, notePages);
    QFETCH(bool, withNotes);
    QFETCH(int, pages);
    QFETCH(QStringList, shown);
    QFETCH(QStringList, absent);
    QList<Annotation::Pointer> annotations { highlight(1, QRectF(100, 700, 50, -10)) };
    if (withNotes)
        annotations.append(note(2, 100, 600, u"a note"_s));
    PdfAugmenterSettingsTO settings;
    settings.includeArticleContent = articleContent;
    settings.addNoteContentPages = notePages;
    // On in every row, so whether sticky notes appear depends on the other options alone.
    settings.addNoteAnnotations = true;
    const DocumentFile file(u"hash"_s, QUrl::fromLocalFile(m_twelve), QUrl());
    const QString copy = m_dir.filePath(u"options.pdf"_s);
    // All rows save under the same name; a copy left by the row before must not pass for this
    // one's.
    QFile::remove(copy);
    QSharedPointer<PdfWriterFacade> writer
        = createAugmentedDocument(Document::create(), {}, &file, annotations, settings);
    QCOMPARE(writer->getPageCount(), pages);
    // Saving a document without pages throws, which failuresAreThrownAndTheSourceIsKept() checks,
    // so this row ends with the count.
    if (pages == 0)
        return;
    writer->saveAs(QFileInfo(copy));
    QVERIFY(!run(u"qpdf"_s, { u"--check"_s, copy }).isNull());
    const QString text = pdfText(copy);
    for (const QString &expected : std::as_const(shown))
        QVERIFY2(text.contains(expected), qPrintable(expected));
    for (const QString &unexpected : std::as_const(absent))
        QVERIFY2(!text.contains(unexpected), qPrintable(unexpected));
    int annotationCount = 0;
    for (const QStringList &onPage : stickyNotes(copy))
        annotationCount += int(onPage.size());
    // Sticky notes belong to article pages: with note pages alone there is nowhere to put them,
    // even though the note exists.
    QCOMPARE(annotationCount > 0, articleContent && withNotes);
}

void TestPdfAugmenter::marksLandOnTurnedPages_data()
{
    // A highlight around user-space (320, 420) on a crop box from (50, 60) to (562, 752); the
    // pixel where the page shows that point at 72 dpi.
    QTest::addColumn<int>("page");
    QTest::addColumn<QPoint>("pixel");
    // Measured from the crop box's corner the point is (320 - 50, 420 - 60) = (270, 360). The box
    // is 512 by 692, and image rows count down from the top, so the row is 692 - 360 = 332.
    QTest::newRow("0") << 1 << QPoint(270, 692 - 360);
    // Turned a quarter clockwise, user-space y runs to the right and x runs down: column 360, row
    // 270, which is 512 - 242.
    QTest::newRow("90") << 2 << QPoint(360, 512 - 242);
    // Upside down, both directions are reversed: column 512 - 270 = 242, row 360, which is 692 -
    // 332.
    QTest::newRow("180") << 3 << QPoint(242, 692 - 332);
    // Turned three quarters, y runs to the left and x runs up: column 692 - 360 = 332, row 512 -
    // 270 = 242.
    QTest::newRow("270") << 4 << QPoint(332, 512 - 270);
}

void TestPdfAugmenter::marksLandOnTurnedPages()
{
    QFETCH(int, page);
    QFETCH(QPoint, pixel);
    const DocumentFile file(u"hash"_s, QUrl::fromLocalFile(m_turned), QUrl());
    // The highlight covers x from 310 to 330 and y from 410 to 430, so it reaches ten points each
    // way from the expected pixel. The note stands well away from it.
    const QList<Annotation::Pointer> annotations { highlight(page, QRectF(310, 430, 20, -20)),
        note(page, 100, 150, u"n"_s) };
    PdfAugmenterSettingsTO settings;
    settings.addNoteContentPages = false;
    const QString copy = m_dir.filePath(u"turned-copy.pdf"_s);
    createAugmentedDocument(Document::create(), {}, &file, annotations, settings)
        ->saveAs(QFileInfo(copy));
    const QString prefix = m_dir.filePath(u"turned-%1"_s.arg(page));
    // At 72 dpi one pixel is one point, which lets the table give pixels directly. With
    // -singlefile the image is named prefix.png, without a page number.
    QVERIFY(!run(u"pdftoppm"_s,
        { u"-r"_s, u"72"_s, u"-f"_s, QString::number(page), u"-l"_s, QString::number(page),
            u"-png"_s, u"-singlefile"_s, u"-cropbox"_s, copy, prefix })
                 .isNull());
    const QImage image(prefix + u".png"_s);
    // Pages 1 and 3 are upright or upside down and keep the box's 512 by 692; pages 2 and 4 lie on
    // their side and swap them.
    QCOMPARE(image.size(), page % 2 ? QSize(512, 692) : QSize(692, 512));
    QVERIFY2(image.pixelColor(pixel) != QColor(Qt::white), "the highlight is where the text is");
    // 25 pixels away in both directions is outside the highlight, so a mark that is far too large,
    // or a page coloured all over, fails here.
    QCOMPARE(image.pixelColor(pixel + QPoint(25, 25)), QColor(Qt::white));
}

// On a page turned 90 degrees user space's y runs across the shown page: two notes close in y
// stand far apart, one above the other, and each gets its own reference beside it.
void TestPdfAugmenter::notesOnTurnedPagesAreNumberedAsShown()
{
    const DocumentFile file(u"hash"_s, QUrl::fromLocalFile(m_turned), QUrl());
    // On this page the distance from the shown top is x - 50: 350 for "lower" and 50 for "upper".
    // Both the list order and the user-space y, 410 against 400, would put "lower" first, so only
    // the shown position gives the expected numbers.
    const QList<Annotation::Pointer> annotations { note(2, 400, 410, u"lower"_s),
        note(2, 100, 400, u"upper"_s) };
    PdfAugmenterSettingsTO settings;
    settings.addNoteContentPages = true;
    const QString copy = m_dir.filePath(u"turned-notes.pdf"_s);
    createAugmentedDocument(Document::create(), {}, &file, annotations, settings)
        ->saveAs(QFileInfo(copy));
    const QString marked = pdfText(copy, 2, 2);
    // "1-2" would be one reference shared by both notes.
    QVERIFY2(!marked.contains(u"1-2"_s), qPrintable(marked));
    QVERIFY(marked.contains(u"01"_s));
    QVERIFY(marked.contains(u"02"_s));
    // Numbered from the top of the shown page, here and on the note pages.
    QVERIFY(marked.indexOf(u"01"_s) < marked.indexOf(u"02"_s));
    // The source has four pages, so the note pages begin at 5.
    const QString notePages = pdfText(copy, 5);
    QVERIFY(notePages.indexOf(u"upper"_s) < notePages.indexOf(u"lower"_s));
}

// The margin is the shown page's: a crop box larger than the media box shows the media box.
void TestPdfAugmenter::marginReferencesStayOnThePage()
{
    const DocumentFile file(u"hash"_s, QUrl::fromLocalFile(m_overcropped), QUrl());
    PdfAugmenterSettingsTO settings;
    settings.addNoteContentPages = false;
    // Without ghost notes their text can't add to the pixels counted in the margin below.
    settings.addGhostNotes = false;
    const QString copy = m_dir.filePath(u"overcropped-copy.pdf"_s);
    createAugmentedDocument(Document::create(), {}, &file, { note(1, 300, 500, u"n"_s) }, settings)
        ->saveAs(QFileInfo(copy));
    const QString prefix = m_dir.filePath(u"overcropped-copy"_s);
    QVERIFY(!run(u"pdftoppm"_s,
        { u"-r"_s, u"72"_s, u"-png"_s, u"-singlefile"_s, u"-cropbox"_s, copy, prefix })
                 .isNull());
    const QImage image(prefix + u".png"_s);
    // The media box of a letter page. The crop box alone would give 780 by 960.
    QCOMPARE(image.size(), QSize(612, 792));
    int marked = 0;
    for (int x = 0; x < 40; ++x) {
        // The note at y = 500 is in image row 792 - 500 = 292, so rows 280 to 311 are searched, in
        // the 40 columns nearest the left edge.
        for (int y = 792 - 500 - 12; y < 792 - 500 + 20; ++y)
            marked += image.pixelColor(x, y) != QColor(Qt::white) ? 1 : 0;
    }
    QVERIFY2(marked > 20, "the note's reference is in the page's left margin");
}

void TestPdfAugmenter::writingStopsWhenAskedTo_data()
{
    QTest::addColumn<int>("stopAt"); // the first report at or past it says stop; -1 never
    QTest::addColumn<bool>("written");
    QTest::newRow("before it starts") << 0 << false;
    QTest::newRow("half way") << 50 << false;
    // Even the final report can still refuse the copy, so the target must not be replaced before
    // that report has been answered.
    QTest::newRow("once all is written") << 100 << false;
    QTest::newRow("never") << -1 << true;
}

void TestPdfAugmenter::writingStopsWhenAskedTo()
{
    QFETCH(int, stopAt);
    QFETCH(bool, written);
    const QString copy = m_dir.filePath(u"stopped.pdf"_s);
    QFile old(copy);
    // A file already has the target name, so the test can tell a stopped save, which must leave it
    // as it was, from a finished one, which replaces it.
    QVERIFY(old.open(QIODevice::WriteOnly));
    old.write("older file of that name");
    old.close();
    const QByteArray before = fileHash(copy);

    QSharedPointer<PdfWriterFacade> writer = PdfWriterFacade::getFilledWith(QFileInfo(m_twelve));
    writer->selectPage(1);
    writer->drawRectangle(QColor(255, 0, 0, 100), QRectF(10, 10, 50, 50));
    QList<int> reports;
    // Returning false asks for the stop. With stopAt 50, reports up to 49 go on and the first of
    // 50 or more ends the writing; with 0 the very first report does.
    const bool done = writer->saveAs(QFileInfo(copy), [&reports, stopAt](int percent) {
        reports.append(percent);
        return stopAt < 0 || percent < stopAt;
    });
    // Being stopped is an answer and not an error: saveAs() returns false and does not throw.
    QCOMPARE(done, written);
    QCOMPARE(fileHash(copy) == before, !written);
    if (written)
        QCOMPARE(pageCount(copy), 12);
    // Asked no further once it said stop; a copy written was last told 100.
    QVERIFY(!reports.isEmpty());
    // Progress may repeat a number but never goes back.
    QVERIFY(std::is_sorted(reports.cbegin(), reports.cend()));
    QVERIFY(written ? reports.constLast() == 100 : reports.constLast() >= stopAt);
    // Exactly one report at or past the limit means that none came after the one that was refused.
    QVERIFY(written || std::count_if(reports.cbegin(), reports.cend(), [stopAt](int percent) {
        return percent >= stopAt;
    }) == 1);
}

void TestPdfAugmenter::failuresAreThrownAndTheSourceIsKept()
{
    const QByteArray before = fileHash(m_twelve);
    const QString notPdf = m_dir.filePath(u"not.pdf"_s);
    QFile text(notPdf);
    QVERIFY(text.open(QIODevice::WriteOnly));
    text.write("plain text");
    text.close();
    // The bad file is refused when it is opened, before there is a writer to draw with.
    QVERIFY_THROWS_EXCEPTION(PdfWriterError, PdfWriterFacade::getFilledWith(QFileInfo(notPdf)));

    QSharedPointer<PdfWriterFacade> writer = PdfWriterFacade::getFilledWith(QFileInfo(m_twelve));
    writer->selectPage(1);
    writer->drawRectangle(QColor(255, 0, 0, 100), QRectF(10, 10, 50, 50));
    // Saving over the writer's own source is refused. The same writer goes on being used below, so
    // a failed save must leave it usable.
    QVERIFY_THROWS_EXCEPTION(PdfWriterError, writer->saveAs(QFileInfo(m_twelve)));
    QVERIFY_THROWS_EXCEPTION(
        PdfWriterError, writer->saveAs(QFileInfo(m_dir.filePath(u"missing/copy.pdf"_s))));
    PdfWriterFacade::Note beyond;
    // One past the last page, as pages count from 1.
    beyond.page = 13;
    QVERIFY_THROWS_EXCEPTION(PdfWriterError, writer->addNoteAnnotation(beyond));
    // Selecting a page that isn't there must not throw; the drawing that follows does.
    writer->selectPage(13);
    QVERIFY_THROWS_EXCEPTION(PdfWriterError, writer->drawGhostNote(10, 10, Qt::red));
    QCOMPARE(fileHash(m_twelve), before);
    // The writer doesn't create a missing target folder.
    QVERIFY(!QFileInfo::exists(m_dir.filePath(u"missing"_s)));

    // Marks made on another version of the file, with more pages, are left out.
    PdfAugmenterSettingsTO withAnnotations;
    withAnnotations.addNoteAnnotations = true;
    const DocumentFile file(u"hash"_s, QUrl::fromLocalFile(m_twelve), QUrl());
    // Twelve article pages and one note page: the note on page 40 can't be marked in the article
    // but still takes up a note page.
    QCOMPARE(createAugmentedDocument(Document::create(), {}, &file,
                 { highlight(40, QRectF(100, 700, 50, -10)), note(40, 100, 500, u"gone"_s) },
                 withAnnotations)
                 ->getPageCount(),
        13);

    // The note pages alone of a document without notes would be a file without pages.
    PdfAugmenterSettingsTO notesOnly;
    notesOnly.includeArticleContent = false;
    const QString empty = m_dir.filePath(u"no-pages.pdf"_s);
    QVERIFY_THROWS_EXCEPTION(PdfWriterError,
        createAugmentedDocument(Document::create(), {}, &file, {}, notesOnly)
            ->saveAs(QFileInfo(empty)));
    // The failed save must not leave an empty file behind.
    QVERIFY(!QFileInfo::exists(empty));
}

void TestPdfAugmenter::printingGivesTheCopysPages()
{
    const DocumentFile file(u"hash"_s, QUrl::fromLocalFile(m_turned), QUrl());
    QSharedPointer<PdfWriterFacade> writer = createAugmentedDocument(
        Document::create(), {}, &file, { note(2, 100, 150, u"printed"_s) }, {});
    QCOMPARE(printJobTitle(writer), u"Quillery: "_s + QFileInfo(m_turned).absoluteFilePath());
    QPrinter printer;
    // A low resolution keeps the rendered pages small; only their number matters here.
    printer.setResolution(72);
    // Printing to a PDF file needs no real printer and gives pages that can be counted.
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(m_dir.filePath(u"printed.pdf"_s));
    QString error;
    QVERIFY2(print(writer, &printer, &error), qPrintable(error));
    // Four article pages and one page for the note.
    QCOMPARE(pageCount(m_dir.filePath(u"printed.pdf"_s)), 5);
}

void TestPdfAugmenter::printingFailureIsReported()
{
    QSharedPointer<PdfWriterFacade> writer = PdfWriterFacade::getFilledWith(QFileInfo(m_twelve));
    QPrinter printer;
    printer.setOutputFormat(QPrinter::PdfFormat);
    // The folder doesn't exist, so the print job can't be started.
    printer.setOutputFileName(m_dir.filePath(u"missing/printed.pdf"_s));
    QString error;
    QVERIFY(!print(writer, &printer, &error));
    QVERIFY(!error.isEmpty());
    // A document without pages prints nothing and says so.
    QVERIFY(!print(PdfWriterFacade::getWithNewFile(), &printer, &error));
}

void TestPdfAugmenter::printedPageIsRenderedForThePaper_data()
{
    QTest::addColumn<QString>("pdf");
    QTest::addColumn<int>("width"); // of the page images printed; 0: at most twice the paper's
    // At 150 dpi, 612 pt are 1275 pixels.
    QTest::newRow("letter page on letter paper: the printer's resolution") << u"twelve"_s << 1275;
    // At 150 dpi the poster is 5000 pixels across, for a paper of about 1200.
    QTest::newRow("poster on letter paper: twice the paper's pixels") << u"poster"_s << 0;
}

void TestPdfAugmenter::printedPageIsRenderedForThePaper()
{
    QFETCH(QString, pdf);
    QFETCH(int, width);
    QSharedPointer<PdfWriterFacade> writer
        = PdfWriterFacade::getFilledWith(QFileInfo(m_dir.filePath(pdf + u".pdf"_s)));
    QPrinter printer;
    printer.setResolution(150);
    // Set explicitly, because the default paper depends on the machine's locale.
    printer.setPageSize(QPageSize(QPageSize::Letter));
    printer.setOutputFormat(QPrinter::PdfFormat);
    const QString printed = m_dir.filePath(u"printed-"_s + pdf + u".pdf"_s);
    printer.setOutputFileName(printed);
    QString error;
    QVERIFY2(print(writer, &printer, &error), qPrintable(error));
    // The printable width in pixels at 150 dpi, without the margins, and so less than the 1275 of
    // the full sheet.
    const int paper = printer.width();
    // The bands of the first page, as pdfimages lists them: "page num type width height ...".
    const QStringList lines
        = QString::fromUtf8(run(u"pdfimages"_s, { u"-list"_s, u"-l"_s, u"1"_s, printed }))
              .split(u'\n', Qt::SkipEmptyParts)
              .mid(2);
    // With an empty list the loop below would check nothing and pass.
    QVERIFY(!lines.isEmpty());
    for (const QString &line : lines) {
        // The columns are padded with several spaces; simplified() reduces these to one, so that
        // field 3, counted from 0, is the width.
        const int bandWidth = line.simplified().split(u' ').at(3).toInt();
        if (width > 0)
            QCOMPARE(bandWidth, width);
        else
            QVERIFY2(bandWidth <= 2 * paper, qPrintable(u"%1 for %2"_s.arg(bandWidth).arg(paper)));
    }
}

// Printing and fonts need a GUI application object, which QTEST_MAIN creates. The .moc file is
// included because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(TestPdfAugmenter)
#include "tst_PdfAugmenter.moc"
