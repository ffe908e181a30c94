/*
 * Checks searching and selecting text in a PDF through the selector that a backend creates. Most
 * tests share one backend and one selector, made in initTestCase(), so pages read by an earlier
 * test may already be held; tests that depend on a first read, another file or a lock build their
 * own pair. Expected words and boxes come either from the known wording of the fixture or from the
 * pdftotext tool, whose output is converted to the same coordinates. Points and boxes are in user
 * space, where y grows upwards, so the top() of a normalized QRectF is its lower edge.
 */
#include "PdfFixtures.h"
#include "ScriptedPasswords.h"

#include <pdfnet/PdfPasswordProvider.h>
#include <pdfnet/PdfTextSelector.h>
#include <pdfnet/PdfnetDocument.h>
#include <pdfnet/PdfnetPdfBackend.h>
#include <textExtraction/PageSegmenter.h>

#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <memory>

using namespace Qt::StringLiterals;

// Points on the fixture's pages in user space. Page 1's first line ("The Quick brown fox ...")
// runs from y 709.3 to 720 and page 3's text was set upright before the page was turned.
namespace {

// Between the line's lower and upper limits, so a point made by at() without a y falls on page 1's
// first line.
constexpr double FirstLineY = 715;

PdfPoint at(int page, double x, double y = FirstLineY)
{
    return PdfPoint(quint16(page), QPointF(x, y));
}

// The words pdftotext -bbox finds on a page, with their boxes turned into user space.
QList<QPair<QString, QRectF>> pdftotextWords(const QString &path, int page, double pageHeight)
{
    // Stays empty when the tool cannot be run, and so does the returned list; callers check its
    // size before they index into it or compare with it.
    QString output;
    if (!PdfFixtures::run(u"pdftotext"_s,
            { u"-bbox"_s, u"-f"_s, QString::number(page), u"-l"_s, QString::number(page), path,
                u"-"_s },
            QString(), &output))
        return {};
    QList<QPair<QString, QRectF>> words;
    // Captures 1 to 4 are xMin, yMin, xMax and yMax, and 5 is the text. Anything else in the
    // output, such as the page element, does not match and is passed over.
    const QRegularExpression word(u"<word xMin=\"([\\d.]+)\" yMin=\"([\\d.]+)\" xMax=\"([\\d.]+)\" "
                                  "yMax=\"([\\d.]+)\">([^<]*)</word>"_s);
    for (auto it = word.globalMatch(output); it.hasNext();) {
        const auto m = it.next();
        // The output is markup, so reserved characters arrive as entities and have to be turned
        // back before words are compared.
        const QString text = m.captured(5)
                                 .replace(u"&amp;"_s, u"&"_s)
                                 .replace(u"&lt;"_s, u"<"_s)
                                 .replace(u"&gt;"_s, u">"_s)
                                 .replace(u"&quot;"_s, u"\""_s)
                                 .replace(u"&apos;"_s, u"'"_s);
        // The tool measures y downwards from the page's top, so each y is taken from the page
        // height and the two swap roles: on a 792 pt page yMin 72 and yMax 82.7 become the upper
        // edge 720 and the lower edge 709.3.
        words.append({ text,
            QRectF(QPointF(m.captured(1).toDouble(), pageHeight - m.captured(4).toDouble()),
                QPointF(m.captured(3).toDouble(), pageHeight - m.captured(2).toDouble())) });
    }
    return words;
}

// Compares edge by edge, so both boxes must be normalized first. The hundredth of a point absorbs
// the rounding of numbers that went through printed text.
bool nearlyEqual(const QRectF &a, const QRectF &b)
{
    const auto close = [](double x, double y) { return std::abs(x - y) < 0.01; };
    return close(a.left(), b.left()) && close(a.right(), b.right()) && close(a.top(), b.top())
        && close(a.bottom(), b.bottom());
}

} // namespace

class TestPdfnetPdfTextSelector : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void findText_data();
    void findText();
    void findTextBoxesMatchPdftotext();
    void textSelection_data();
    void textSelection();
    void selectionBackToEarlierPageReadsForward();
    void dragEndingInsideWordCutsAtGlyph();
    void uprightTextIsSelectedAlongItsLine_data();
    void uprightTextIsSelectedAlongItsLine();
    void paragraphsAndPagesBreakLines();
    void lineBoxesAndSegments();
    void closedBackendSelectsNothing();
    void selectingWhileAPageIsRendered();
    void debianManualWordsMatchPdftotext_data();
    void debianManualWordsMatchPdftotext();
    void searchFindsWhatPageByPageReadingFinds_data();
    void searchFindsWhatPageByPageReadingFinds();
    void searchReadsTheFileAsOpened_data();
    void searchReadsTheFileAsOpened();

private:
    QTemporaryDir m_dir;
    PdfnetPdfBackend m_backend;
    // Declared after the backend it was created from, so it is destroyed before it.
    std::unique_ptr<PdfTextSelector> m_selector;
};

void TestPdfnetPdfTextSelector::initTestCase()
{
    const QString pages = PdfFixtures::makePdf(QFINDTESTDATA("data/pages.tex"), m_dir.path());
    QVERIFY(!pages.isEmpty());
    QVERIFY(m_backend.openFile(pages, nullptr));
    // The caller owns the selector that createTextSelector() returns.
    m_selector.reset(m_backend.createTextSelector());
}

void TestPdfnetPdfTextSelector::findText_data()
{
    QTest::addColumn<QString>("text");
    // One inner list per match and one page number per word in it, so a row fixes the number of
    // matches, their order and their length at once.
    QTest::addColumn<QList<QList<int>>>("pagesOfMatches"); // the page of every matched word

    QTest::newRow("two words, case ignored") << u"quick brown"_s << QList<QList<int>> { { 1, 1 } };
    // A text of one word may lie anywhere inside a word, and the box covers the whole word
    // "brown". With a second word, as in the next row, the first must start where a word starts,
    // so "own fox" does not match "brown fox".
    QTest::newRow("inside a word finds the word") << u"row"_s << QList<QList<int>> { { 1 } };
    QTest::newRow("a match begins at a word start") << u"own fox"_s << QList<QList<int>> {};
    // "Null" is the last word of page 1 and "Second" the first of page 2, so one match can hold
    // boxes on two pages.
    QTest::newRow("across a page break") << u"null second"_s << QList<QList<int>> { { 1, 2 } };
    QTest::newRow("across a line break")
        << u"meadow and climbs"_s << QList<QList<int>> { { 2, 2, 2 } };
    QTest::newRow("every occurrence in document order")
        << u"fox"_s << QList<QList<int>> { { 1 }, { 2 } };
    // "A" could begin the text's "a", and "A second" is none of it; "second" begins it.
    QTest::newRow("a failed start leaves the next word to begin")
        << u"second paragraph"_s << QList<QList<int>> { { 1, 1 } };
    // An empty text must find nothing instead of matching at every word.
    QTest::newRow("empty text") << QString() << QList<QList<int>> {};
}

void TestPdfnetPdfTextSelector::findText()
{
    QFETCH(QString, text);
    QFETCH(QList<QList<int>>, pagesOfMatches);
    QList<QList<int>> pages;
    for (const QList<PdfRect> &match : m_selector->findText(text)) {
        QList<int> matchPages;
        for (const PdfRect &rect : match)
            matchPages.append(rect.pageNumber());
        pages.append(matchPages);
    }
    QCOMPARE(pages, pagesOfMatches);
}

void TestPdfnetPdfTextSelector::findTextBoxesMatchPdftotext()
{
    const QList<QList<PdfRect>> matches = m_selector->findText(u"Quick Brown"_s);
    QCOMPARE(matches.size(), 1);
    const auto words = pdftotextWords(m_dir.filePath(u"pages.pdf"_s), 1, 792);
    // Makes sure that the indexes 1 and 2 used below exist, also when the tool gave no output.
    QVERIFY(words.size() > 3);
    // Pins down which word the index means, so a shifted list shows up here and not as a puzzling
    // box mismatch.
    QCOMPARE(words.at(1).first, u"Quick"_s);
    // The search is given in capitalised form but the boxes must be those of the words on the
    // page, in the order of the text.
    QVERIFY(nearlyEqual(matches.first().at(0).rect().normalized(), words.at(1).second));
    QVERIFY(nearlyEqual(matches.first().at(1).rect().normalized(), words.at(2).second));
}

void TestPdfnetPdfTextSelector::textSelection_data()
{
    QTest::addColumn<PdfPoint>("start");
    QTest::addColumn<PdfPoint>("end");
    // An int and not the enum, so that a row can pass a value that is no selection mode.
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("selected");

    QTest::newRow("drag across words")
        << at(1, 96.8) << at(1, 183.2) << int(PdfTextSelector::TextSelection)
        << u"Quick brown fox"_s;
    QTest::newRow("reversed drag selects the same")
        << at(1, 183.2) << at(1, 96.8) << int(PdfTextSelector::TextSelection)
        << u"Quick brown fox"_s;
    // Start and end are the same point in the middle of the word; word mode widens it to "brown".
    QTest::newRow("double click on a word")
        << at(1, 147) << at(1, 147) << int(PdfTextSelector::WordSelection) << u"brown"_s;
    QTest::newRow("double click on empty space")
        << at(1, 500, 400) << at(1, 500, 400) << int(PdfTextSelector::WordSelection) << QString();
    // The rectangle ends at x 140, inside "brown", which runs from 131.3 to 163.7. Touched words
    // are taken whole here, whereas a text drag would cut at the glyph.
    QTest::newRow("rectangle touching two words")
        << at(1, 110, 718) << at(1, 140, 712) << int(PdfTextSelector::RectangleSelection)
        << u"Quick brown"_s;
    // Drags that start or end in the page's margins, beside the text.
    const int text = int(PdfTextSelector::TextSelection);
    QTest::newRow("from the left margin")
        << at(1, 30) << at(1, 183.2) << text << u"The Quick brown fox"_s;
    // A point right of the line stands for the line's end, so nothing of the next line is taken.
    QTest::newRow("into the right margin")
        << at(1, 96.8) << at(1, 560) << text
        << u"Quick brown fox jumps over the lazy dog near the river bank."_s;
    // The start lies behind the first line's last glyph, so that line adds neither text nor a
    // leading line break. The end at x 140 cuts "paragraph" after "par".
    QTest::newRow("from right of a line's end to the next line")
        << at(1, 560) << at(1, 140, 688) << text << u"A second par"_s;
    // Above the text a point counts as the start of the page's text. Its x of 300 has no effect;
    // otherwise the selection would begin further along the first line.
    QTest::newRow("from the top margin")
        << at(1, 300, 770) << at(1, 183.2) << text << u"The Quick brown fox"_s;
    QTest::newRow("up into the top margin")
        << at(1, 183.2) << at(1, 300, 770) << text << u"The Quick brown fox"_s;
    // Below the text a point counts as the end of the page, again whatever its x, so all three
    // paragraphs are taken to their last word.
    QTest::newRow("down below the text")
        << at(1, 96.8) << at(1, 300, 20) << text
        << u"Quick brown fox jumps over the lazy dog near the river bank.\nA second paragraph "
           "starts here and ends there.\nXYZ Fit FitH FitV FitR Named Nowhere Web Launch Null"_s;
    // The start is past all of page 1, which adds nothing, and the end falls on the first glyph of
    // "words".
    QTest::newRow("from below one page's text onto the next")
        << at(1, 300, 20) << at(2, 150, 702) << text << u"Second page w"_s;
    // Page 1 contributes what lies below y 300, which is no word, and page 2 what lies above y
    // 700, which is its first line.
    QTest::newRow("rectangle over a page break")
        << at(1, 60, 300) << at(2, 560, 700) << int(PdfTextSelector::RectangleSelection)
        << u"Second page words continue the story of the fox, who crosses the meadow"_s;
    QTest::newRow("unknown mode selects nothing") << at(1, 96.8) << at(1, 183.2) << 7 << QString();
    QTest::newRow("invalid point selects nothing")
        << PdfPoint() << at(1, 183.2) << int(PdfTextSelector::TextSelection) << QString();
}

void TestPdfnetPdfTextSelector::textSelection()
{
    QFETCH(PdfPoint, start);
    QFETCH(PdfPoint, end);
    QFETCH(int, mode);
    QFETCH(QString, selected);
    // start() fixes one end and the mode, extendTo() moves the other end, and selection() then
    // gives the result. Each row calls start() anew on the shared selector, so nothing of the row
    // before remains.
    m_selector->start(start, PdfTextSelector::SelectionMode(mode));
    m_selector->extendTo(end);
    const PdfTextSelector::Selection selection = m_selector->selection();
    QCOMPARE(selection.selectedText(), selected);
    // A start of -1 marks an empty selection; start, text and line rectangles must agree on
    // whether anything is selected.
    QCOMPARE(selection.selectionStart == -1, selected.isEmpty());
    QCOMPARE(selection.lineRects.isEmpty(), selected.isEmpty());
}

void TestPdfnetPdfTextSelector::selectionBackToEarlierPageReadsForward()
{
    // From the end of page 3's text back to "Quick" on page 1.
    const PdfTextSelector::Selection selection
        = m_selector->extractText(at(3, 165.9), at(1, 96.8), PdfTextSelector::TextSelection);
    // The text member holds more than the selection: it begins with "The", which lies before the
    // drag's end point, while selectedText() is the part between the two points.
    QVERIFY2(selection.text.startsWith(u"The Quick brown"_s), qPrintable(selection.text));
    QVERIFY(selection.text.contains(u"fades away.\nTurned page text."_s));
    QVERIFY2(selection.selectedText().startsWith(u"Quick brown fox"_s),
        qPrintable(selection.selectedText()));
    QVERIFY(selection.selectedText().endsWith(u"Turned page text."_s));
    QList<int> pages;
    for (const PdfRect &rect : selection.lineRects)
        pages.append(rect.pageNumber());
    // Rectangles follow the document and not the drag, so page numbers never fall; a page with
    // several lines repeats its number.
    QVERIFY(std::is_sorted(pages.cbegin(), pages.cend()));
    QCOMPARE(pages.first(), 1);
    QCOMPARE(pages.last(), 3);
}

void TestPdfnetPdfTextSelector::dragEndingInsideWordCutsAtGlyph()
{
    // "brown" spans x 131.3 to 163.7; 147 lies on its third glyph.
    const PdfTextSelector::Selection selection
        = m_selector->extractText(at(1, 72.5), at(1, 147), PdfTextSelector::TextSelection);
    // The glyph under the end point is included: T-h-e, Quick, then b, r and o.
    QCOMPARE(selection.selectedText(), u"The Quick bro"_s);
    QCOMPARE(selection.lineRects.size(), 1);
    const QRectF line = selection.lineRects.first().rect().normalized();
    // The highlight ends at the right edge of that glyph, shortly after 147, and not at the word's
    // end at 163.7. On the left it begins with the line at 72.
    QVERIFY(line.right() > 147 && line.right() < 155);
    QVERIFY(std::abs(line.left() - 72) < 0.5);
}

void TestPdfnetPdfTextSelector::uprightTextIsSelectedAlongItsLine_data()
{
    QTest::addColumn<int>("occurrence"); // of the words in pdftotext's order
    QTest::addColumn<bool>("up");
    QTest::newRow("running up the page") << 0 << true;
    QTest::newRow("running down the page") << 1 << false;
}

// A drag along a line set upright, from the first glyph of "running" to the last of "words",
// selects those two words and highlights the part of the line between the two points.
void TestPdfnetPdfTextSelector::uprightTextIsSelectedAlongItsLine()
{
    QFETCH(int, occurrence);
    QFETCH(bool, up);
    QTemporaryDir dir;
    const QString path = PdfFixtures::makePdf(QFINDTESTDATA("data/upright.tex"), dir.path());
    QVERIFY(!path.isEmpty());
    PdfnetPdfBackend backend;
    QVERIFY(backend.openFile(path, nullptr));
    const std::unique_ptr<PdfTextSelector> selector(backend.createTextSelector());
    QRectF running;
    QRectF words;
    int seen[2] = { 0, 0 };
    // The page holds each word more than once. A counter moves on only when its word matches,
    // since && stops before it otherwise, so occurrence 0 takes the first hit and 1 the second.
    for (const auto &word : pdftotextWords(path, 1, 792)) {
        if (word.first == u"running"_s && seen[0]++ == occurrence)
            running = word.second;
        if (word.first == u"words"_s && seen[1]++ == occurrence)
            words = word.second;
    }
    // Without this check a word that was not found would leave a null box, and the drag would
    // start from the page's origin.
    QVERIFY(!running.isNull() && !words.isNull());
    // QRectF's top() is the lower edge of a user-space box.
    const QPointF start(running.center().x(), up ? running.top() + 0.5 : running.bottom() - 0.5);
    // Both points sit half a point inside the outer glyphs. Text running up starts at the low edge
    // of "running" and ends at the high edge of "words"; text running down is the mirror image.
    const QPointF end(words.center().x(), up ? words.bottom() - 0.5 : words.top() + 0.5);
    const PdfTextSelector::Selection selection = selector->extractText(
        PdfPoint(1, start), PdfPoint(1, end), PdfTextSelector::TextSelection);
    QCOMPARE(selection.selectedText(), u"running words"_s);
    // One rectangle shows that the upright words were taken as a single line and not as a stack of
    // short ones.
    QCOMPARE(selection.lineRects.size(), 1);
    const QRectF line = selection.lineRects.first().rect().normalized();
    QVERIFY2(line.height() > line.width(), "the highlight stands upright");
    // The highlight should reach from the outer edge of one word to that of the other, including
    // the gap between them, within 1 pt.
    const QRectF spanned = running.united(words);
    QVERIFY(std::abs(line.top() - spanned.top()) < 1);
    QVERIFY(std::abs(line.bottom() - spanned.bottom()) < 1);
    // Dragged the other way, the same words.
    QCOMPARE(
        selector->extractText(PdfPoint(1, end), PdfPoint(1, start), PdfTextSelector::TextSelection)
            .selectedText(),
        u"running words"_s);
}

void TestPdfnetPdfTextSelector::paragraphsAndPagesBreakLines()
{
    const PdfTextSelector::Selection selection
        = m_selector->extractText(at(1, 72.5), at(2, 600, 0), PdfTextSelector::TextSelection);
    // Lines of one paragraph are joined by a blank, a new paragraph or page starts a line.
    QVERIFY2(selection.text.contains(u"the meadow and climbs"_s), qPrintable(selection.text));
    QVERIFY(selection.text.contains(u"river bank.\nA second paragraph"_s));
    QVERIFY(selection.text.contains(u"Null\nSecond page"_s));
    // The drag runs from the first glyph of page 1 to below the text of page 2, so here the
    // selected part is the whole text.
    QCOMPARE(selection.selectedText(), selection.text);
}

void TestPdfnetPdfTextSelector::lineBoxesAndSegments()
{
    const QVector<PdfTextSelector::LineBox> boxes = m_selector->extractLineBoxes(2);
    QCOMPARE(boxes.size(), 2);
    // Lines are numbered from 0, and both belong to one paragraph.
    QCOMPARE(boxes.at(0).line, 0);
    QCOMPARE(boxes.at(1).line, 1);
    QCOMPARE(boxes.at(0).paragraph, boxes.at(1).paragraph);
    QVERIFY(
        boxes.at(0).rect.rect().normalized().top() > boxes.at(1).rect.rect().normalized().top());
    // The caller owns the returned tree and has to delete it.
    const std::unique_ptr<PageSegmentNode> root(m_selector->segmentPage(2));
    QVERIFY(root);
    // A page number beyond the document gives an empty list here and a null pointer from
    // segmentPage(), not an error.
    QVERIFY(m_selector->extractLineBoxes(99).isEmpty());
    QVERIFY(!std::unique_ptr<PageSegmentNode>(m_selector->segmentPage(99)));
}

void TestPdfnetPdfTextSelector::closedBackendSelectsNothing()
{
    PdfnetPdfBackend backend;
    // No file has been opened in this backend, yet a selector can be created, and each query must
    // come back empty.
    const std::unique_ptr<PdfTextSelector> selector(backend.createTextSelector());
    QVERIFY(selector->findText(u"fox"_s).isEmpty());
    QVERIFY(selector->extractLineBoxes(1).isEmpty());
    QCOMPARE(
        selector->extractText(at(1, 0), at(1, 600), PdfTextSelector::TextSelection).selectionStart,
        -1);
}

// A drag over a page reads its text: a page being rasterised meanwhile, which holds the document
// (here this thread does), must not hold the drag up.
void TestPdfnetPdfTextSelector::selectingWhileAPageIsRendered()
{
    // A new pair is needed: the shared selector may already hold page 1's text and would then
    // prove nothing about reading it.
    PdfnetPdfBackend backend;
    QVERIFY(backend.openFile(m_dir.filePath(u"pages.pdf"_s), nullptr));
    const std::unique_ptr<PdfTextSelector> selector(backend.createTextSelector());
    QRecursiveMutex *document = backend.currentDocument()->mutex();
    document->lock();
    // The read has to run on another thread. The mutex is recursive, so this thread, which holds
    // it, could lock it again and would not notice a selector that waits for it.
    QFuture<QString> read = QtConcurrent::run([&selector] {
        return selector->extractText(at(1, 80), at(1, 160), PdfTextSelector::TextSelection)
            .selectedText();
    });
    // The limit of 20 seconds turns a blocked read into a failed check instead of a hanging test.
    const bool readMeanwhile = QTest::qWaitFor([&read] { return read.isFinished(); }, 20000);
    // Unlocked before the check, because a failing QVERIFY returns at once and would leave the
    // mutex held and the reading thread stuck.
    document->unlock();
    QVERIFY(readMeanwhile);
    QCOMPARE(read.result(), u"The Quick brown"_s);
}

void TestPdfnetPdfTextSelector::debianManualWordsMatchPdftotext_data()
{
    QTest::addColumn<QString>("manual");
    QTest::addColumn<QString>("package");
    QTest::addColumn<int>("page"); // below 0: counted back from the end
    for (const PdfFixtures::Manual &manual : PdfFixtures::debianManuals()) {
        // The Chinese manual ends with its code index; its prose starts on page 2.
        const bool chinese = QByteArray(manual.name).startsWith("CJK");
        QTest::newRow(manual.name) << manual.path << manual.package << (chinese ? 2 : -3);
    }
}

void TestPdfnetPdfTextSelector::debianManualWordsMatchPdftotext()
{
    QFETCH(QString, manual);
    QFETCH(QString, package);
    QFETCH(int, page);
    // Checked for each row, so a machine without one of the packages still runs the other rows.
    if (!QFileInfo::exists(manual))
        QSKIP(qPrintable(u"the manual comes with the Debian package %1"_s.arg(package)));
    PdfnetPdfBackend backend;
    QVERIFY(backend.openFile(manual, nullptr));
    const std::unique_ptr<PdfTextSelector> selector(backend.createTextSelector());
    // With 100 pages, -3 becomes page 97.
    if (page < 0)
        page += backend.pageCount();
    // The list of sizes counts from 0, page numbers from 1. The height is needed to turn the
    // tool's boxes over.
    const QSizeF size = backend.calculatePageSizes().at(page - 1).size;
    const auto expected = pdftotextWords(manual, page, size.height());
    // Two empty lists would compare equal, so this keeps the test from passing when the tool or
    // the page gives no words.
    QVERIFY(expected.size() > 50);

    // A rectangle from the page's upper left to its lower right corner, which takes the words
    // without regard to reading order.
    const PdfTextSelector::Selection all
        = selector->extractText(PdfPoint(quint16(page), QPointF(0, size.height())),
            PdfPoint(quint16(page), QPointF(size.width(), 0)), PdfTextSelector::RectangleSelection);
    QStringList words = all.selectedText().split(QRegularExpression(u"\\s+"_s), Qt::SkipEmptyParts);
    QStringList expectedWords;
    for (const auto &word : expected)
        expectedWords.append(word.first);
    // The two sides may read columns or footnotes in a different order. Sorting removes the order
    // but keeps repeated words, so the check is on which words there are and how often.
    words.sort();
    expectedWords.sort();
    QCOMPARE(words, expectedWords);

    // The longest word of the page, found where pdftotext puts it.
    const auto rare = std::max_element(expected.cbegin(), expected.cend(),
        [](const auto &a, const auto &b) { return a.first.size() < b.first.size(); });
    // The word may also occur on other pages or inside longer words, so it is enough that one of
    // the matches is a single box on this page in the expected place.
    bool found = false;
    for (const QList<PdfRect> &match : selector->findText(rare->first)) {
        if (match.size() == 1 && match.first().pageNumber() == page
            && nearlyEqual(match.first().rect().normalized(), rare->second))
            found = true;
    }
    QVERIFY2(found, qPrintable(rare->first));
}

void TestPdfnetPdfTextSelector::searchFindsWhatPageByPageReadingFinds_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("package");
    QTest::addColumn<QString>("text");
    // Works because initTestCase() has run before any data function. This row needs no package,
    // whose name serves only for the skip message.
    QTest::newRow("small file") << m_dir.filePath(u"pages.pdf"_s) << QString() << u"the"_s;
    for (const PdfFixtures::Manual &manual : PdfFixtures::debianManuals())
        QTest::newRow(manual.name) << manual.path << manual.package << u"the"_s;
}

void TestPdfnetPdfTextSelector::searchFindsWhatPageByPageReadingFinds()
{
    // A search reads the pages not read yet on several threads together; reading each page in
    // turn first, as selecting does, must come to the same matches in the same order.
    QFETCH(QString, file);
    QFETCH(QString, package);
    QFETCH(QString, text);
    if (!QFileInfo::exists(file))
        QSKIP(qPrintable(u"the manual comes with the Debian package %1"_s.arg(package)));
    PdfnetPdfBackend together;
    QVERIFY(together.openFile(file, nullptr));
    const std::unique_ptr<PdfTextSelector> searched(together.createTextSelector());
    // One page read already is kept and not read again.
    QVERIFY(!searched->extractLineBoxes(1).isEmpty());
    const QList<QList<PdfRect>> matches = searched->findText(text);

    PdfnetPdfBackend oneByOne;
    QVERIFY(oneByOne.openFile(file, nullptr));
    const std::unique_ptr<PdfTextSelector> selected(oneByOne.createTextSelector());
    // Afterwards no page is left unread, so the findText() below works on pages that were read in
    // turn.
    for (int page = 1; page <= oneByOne.pageCount(); ++page)
        selected->extractLineBoxes(page);
    const QList<QList<PdfRect>> expected = selected->findText(text);
    // With a single match or none, equal lists would say nothing about the order.
    QVERIFY(expected.size() > 1);
    QCOMPARE(matches, expected);
    // A second search finds the pages already read by the first and must not lose, repeat or
    // reorder matches.
    QCOMPARE(searched->findText(text), expected);
}

void TestPdfnetPdfTextSelector::searchReadsTheFileAsOpened_data()
{
    QTest::addColumn<bool>("replaced");
    QTest::addColumn<QString>("password");
    QTest::newRow("file replaced after opening") << true << QString();
    QTest::newRow("file opened with a password") << false << u"sécret"_s;
}

void TestPdfnetPdfTextSelector::searchReadsTheFileAsOpened()
{
    // Pages read together are read from the file anew; a file that changed since it was opened,
    // or one that needs its password, which is not kept, is read as it was opened.
    QFETCH(bool, replaced);
    QFETCH(QString, password);
    const QString pages = m_dir.filePath(u"pages.pdf"_s);
    QTemporaryDir dir;
    const QString path = dir.filePath(u"reading.pdf"_s);
    if (password.isEmpty()) {
        QVERIFY(QFile::copy(pages, path));
    } else {
        // Only the password row needs the tool; the other row copies the fixture as it is.
        if (!PdfFixtures::hasTool(u"qpdf"_s))
            QSKIP("qpdf (Debian package qpdf) is needed to encrypt the fixture");
        QVERIFY(!PdfFixtures::encrypt(pages, path, password, u"256"_s).isEmpty());
    }
    ScriptedPasswords provider({ password });
    PdfnetPdfBackend backend;
    QVERIFY(backend.openFile(path, &provider));
    if (replaced) {
        // The open file keeps its own copy; the name now leads to a file of as many pages in
        // which the fox became a cat.
        QFile source(QFINDTESTDATA("data/pages.tex"));
        QVERIFY(source.open(QIODevice::ReadOnly));
        QFile changed(dir.filePath(u"changed.tex"_s));
        QVERIFY(changed.open(QIODevice::WriteOnly));
        changed.write(source.readAll().replace("fox", "cat"));
        // The text has to be on disk before it is typeset.
        changed.close();
        const QString other = PdfFixtures::makePdf(changed.fileName(), dir.path());
        QVERIFY(!other.isEmpty());
        // QFile::rename() does not overwrite an existing file, so the old one has to give up its
        // name first.
        QVERIFY(QFile::remove(path));
        QVERIFY(QFile::rename(other, path));
    }
    // Created after the swap, so no page has been read yet and the search must fetch them all now.
    const std::unique_ptr<PdfTextSelector> selector(backend.createTextSelector());
    QList<int> pagesOfMatches;
    for (const QList<PdfRect> &match : selector->findText(u"fox"_s))
        pagesOfMatches.append(match.first().pageNumber());
    // One match on each of the first two pages, as in the original. Read from the replaced file
    // there would be none, since "fox" no longer occurs in it.
    QCOMPARE(pagesOfMatches, QList<int>({ 1, 2 }));
}

// Runs the tests with a QCoreApplication, so no display is needed. The moc output is included
// below because the Q_OBJECT class is declared in a source file and not in a header.
QTEST_GUILESS_MAIN(TestPdfnetPdfTextSelector)
#include "tst_PdfnetPdfTextSelector.moc"
