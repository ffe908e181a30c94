/*
 * Checks where note texts land on PDF pages without making a PDF. A fake writer replaces the real
 * one, gives characters a fixed width and records the texts with their page and position. The
 * tests hand notes and this writer to the layout code, then compare the records with positions
 * worked out by hand. Text counts for the page selected last, so the layout code must select a
 * page before it writes.
 */
#include <pdfnet/writer/BlockContentFormatter.h>
#include <pdfnet/writer/NoteContentPageBuilder.h>
#include <pdfnet/writer/NotesAugmenter.h>
#include <pdfnet/writer/PdfAugmenter.h>

#include <localData/PdfHighlight.h>

#include <QTest>

using namespace Qt::StringLiterals;
using PdfAugmenter::PdfWriterFacade;

namespace {

struct WrittenText
{
    int page;
    // The left edge, also for right-aligned and centred text, which the writer converts before
    // recording.
    double x;
    double y;
    QString text;
};

// Every character is 5 points wide; the pages are those the test gives and those added.
class RecordingWriter final : public PdfWriterFacade
{
public:
    explicit RecordingWriter(int pages)
        : m_pages(pages)
    {
    }

    // In the order of writing, so the tests can check sequence as well as position.
    QList<WrittenText> texts;
    int badges = 0;

    QStringList textsOnPage(int page) const
    {
        QStringList result;
        for (const WrittenText &text : texts) {
            if (text.page == page)
                result.append(text.text);
        }
        return result;
    }
    // Gives the first text written that matches as a whole, or null if there is none. The pointer
    // leads into the list, so look texts up only after the writing is done.
    const WrittenText *find(const QString &text) const
    {
        for (const WrittenText &written : texts) {
            if (written.text == text)
                return &written;
        }
        return nullptr;
    }

    void selectPage(int page) override { m_page = page; }
    int getPageCount() override { return m_pages; }
    // Pages count from 1, so the new total is also the new page's number. The selection stays as
    // it was: the caller must select the new page before writing on it.
    int addPageToEnd(double, double) override { return ++m_pages; }
    void selectFont(StandardFont, double size, double) override { m_size = size; }
    double getFontSize() override { return m_size; }
    // Counts UTF-16 units and ignores the font size, so a surrogate pair measures 10 points.
    double getTextWidth(QString text) override { return 5.0 * text.size(); }
    void writeText(double x, double y, QString text) override
    {
        // A failed check returns from this function, so the text is not recorded. The initial page
        // of -1 makes writing before the first selectPage fail here.
        QVERIFY(m_page >= 1 && m_page <= m_pages);
        texts.append({ m_page, x, y, text });
    }
    void writeTextToRight(double x, double y, QString text) override
    {
        // Text of two characters set to the right at 582 is recorded at 572.
        writeText(x - getTextWidth(text), y, text);
    }
    void writeTextToCenter(double x, double y, double width, QString text) override
    {
        writeText(x + (width - getTextWidth(text)) / 2, y, text);
    }
    void drawNoteNumberWithBackground(double x, double y, QString text, const QColor &) override
    {
        ++badges;
        writeText(x + 4, y, text);
    }
    // Drawing leaves no record; the tests judge by texts alone.
    void drawRectangle(QColor, const QRectF &) override { }
    void drawHorizontalLine(QColor, double, double, double) override { }
    void drawGhostNote(double, double, const QColor &) override { }
    void drawImage(StandardImage, double, double, double) override { }
    void drawImageToRight(StandardImage, double, double, double) override { }
    void addNoteAnnotation(const Note &) override { }
    void saveAs(QFileInfo) override { }
    // User space and crop box coincide here, so expected positions follow directly from the notes'
    // own coordinates.
    QPointF mapUserSpaceToCropBox(const QPointF &point) const override { return point; }

private:
    int m_pages;
    int m_page = -1;
    double m_size = 10;
};

// All notes share one hash and one time. Day and month are both 3, so an expected date does not
// show which of them comes first.
QSharedPointer<PdfNote> note(int page, double x, double y, const QString &text,
    const QString &author = QString(), Annotation::LinkStatus status = Annotation::Linked)
{
    const QDateTime time(QDate(2012, 3, 3), QTime(14, 5));
    return QSharedPointer<PdfNote>::create(PdfPoint(quint16(page), QPointF(x, y)), u"hash"_s,
        author, time, time, QString(), text, status);
}

} // namespace

class TestPdfAugmenterLayout : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void lineBreaking_data();
    void lineBreaking();
    void notesComeInReadingOrder();
    void marginReferencesStackCloseNotes();
    void notePagesPlaceEntries();
    void longNoteContinuesOnNextPage();
};

void TestPdfAugmenterLayout::lineBreaking_data()
{
    QTest::addColumn<double>("width");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<double>("height"); // at 10.5 points
    QTest::newRow("fits") << 100.0 << u"one two three"_s << QStringList { u"one two three"_s }
                          << 0.0;
    // "one two" takes 35 of the 40 points, and "three" would bring it to 65. The height is the
    // distance from the first line to the last, so two lines count one step.
    QTest::newRow("breaks at blanks")
        << 40.0 << u"one two three"_s << QStringList { u"one two"_s, u"three"_s } << 13.965;
    // Ten letters need 50 points, so they split 5 and 5. Each half still needs 25 and splits again
    // into 2 and 3, which gives four lines and three steps.
    QTest::newRow("word wider than the line is halved")
        << 20.0 << u"abcdefghij"_s << QStringList { u"ab"_s, u"cde"_s, u"fg"_s, u"hij"_s }
        << 3 * 13.965;
    QTest::newRow("line break starts a line")
        << 100.0 << u"one\ntwo"_s << QStringList { u"one"_s, u"two"_s } << 13.965;
    // A "\r\n" counts as one break, and the break at the very end adds no empty line.
    QTest::newRow("paragraphs keep the empty line between them")
        << 100.0 << u"one\r\n\r\ntwo three\n"_s
        << QStringList { u"one"_s, QString(), u"two three"_s } << 2 * 13.965;
    QTest::newRow("a tab separates words")
        << 40.0 << u"one two\tthree"_s << QStringList { u"one two"_s, u"three"_s } << 13.965;
    // No lines is one less than a single line of height 0, hence the negative height. The note
    // pages rely on this for notes without text.
    QTest::newRow("empty") << 100.0 << QString() << QStringList() << -13.965;
    QTest::newRow("character wider than the line")
        << 3.0 << u"ab"_s << QStringList { u"a"_s, u"b"_s } << 13.965;
    // Each pair measures 10 points and overflows the line of 7, but halving it would leave two
    // lone surrogates.
    QTest::newRow("surrogate pair stays whole")
        << 7.0 << u"\U0001F600\U0001F601"_s << QStringList { u"\U0001F600"_s, u"\U0001F601"_s }
        << 13.965;
}

void TestPdfAugmenterLayout::lineBreaking()
{
    QFETCH(double, width);
    QFETCH(QString, text);
    QFETCH(QStringList, lines);
    QFETCH(double, height);
    auto writer = QSharedPointer<RecordingWriter>::create(1);
    // The height depends on the font size, so the font must be selected before measuring.
    writer->selectFont(PdfWriterFacade::Helvetica, 10.5, 0);
    PdfAugmenter::BlockContentFormatter block(width, text);
    // The block gets a writer to measure with only in this call, so it comes before the lines are
    // read.
    QVERIFY(qAbs(block.getHeight(writer) - height) < 1e-9);
    QCOMPARE(block.lines(), lines);
}

void TestPdfAugmenterLayout::notesComeInReadingOrder()
{
    // Given out of order on purpose: expected are pages ascending, then top to bottom (larger y
    // first), then left to right. The unlinked note and the highlight must drop out; the
    // highlight, at y 900 on page 1, would otherwise come first.
    const QList<QSharedPointer<Annotation>> annotations {
        note(2, 50, 500, u"page 2 lower"_s),
        note(2, 50, 700, u"page 2 upper"_s),
        note(1, 50, 100, u"page 1"_s),
        note(1, 10, 50, u"removed"_s, QString(), Annotation::Unlinked),
        QSharedPointer<PdfHighlight>::create(
            QList<PdfRect> { PdfRect(1, QPointF(0, 900), QSizeF(10, -10)) }, u"hash"_s, QString(),
            QDateTime::currentDateTime(), Annotation::Linked, QString()),
        note(2, 300, 500, u"page 2 lower right"_s),
    };
    QStringList order;
    for (const QSharedPointer<PdfNote> &kept : PdfAugmenter::sortAndFilter(annotations))
        order.append(kept->note());
    QCOMPARE(order,
        (QStringList {
            u"page 1"_s, u"page 2 upper"_s, u"page 2 lower"_s, u"page 2 lower right"_s }));
}

void TestPdfAugmenterLayout::marginReferencesStackCloseNotes()
{
    // Closeness counts from the top note of a stack: b and c lie 10 and 25 below a and join it. d
    // is only 15 below c but 40 below a, so it stands alone.
    const QList<QSharedPointer<PdfNote>> notes {
        note(1, 100, 700, u"a"_s),
        note(1, 100, 690, u"b"_s),
        note(1, 100, 675, u"c"_s),
        note(1, 100, 660, u"d"_s, u"Ann Author"_s),
        note(2, 100, 700, u"e"_s),
        note(2, 100, 670, u"f"_s),
        note(5, 100, 700, u"beyond the last page"_s),
    };
    auto writer = QSharedPointer<RecordingWriter>::create(3);
    PdfAugmenter::NotesAugmenter(notes, {}, writer, u"Qly. User"_s).doAugumentation();

    // A stack shows just its range and count, while a single note shows number, date and author.
    // The date is formatted with the default locale on both sides, so the test holds in any
    // locale.
    QCOMPARE(writer->textsOnPage(1),
        (QStringList { u"1-3"_s, u"3 notes:"_s, u"04"_s,
            QLocale().toString(QDate(2012, 3, 3), QLocale::ShortFormat), u"by: Ann Author"_s }));
    QCOMPARE(writer->find(u"1-3"_s)->y, 700.0);
    QCOMPARE(writer->find(u"3 notes:"_s)->y, 691.0);
    // Eight characters of 5 points: the label is right-aligned, ending at 37.
    QCOMPARE(writer->find(u"3 notes:"_s)->x + 5 * 8, 37.0);
    QCOMPARE(writer->find(u"by: Ann Author"_s)->y, 642.0);
    // 670 is not less than 30 below 700: no stack.
    QVERIFY(writer->textsOnPage(2).contains(u"05"_s));
    QVERIFY(writer->textsOnPage(2).contains(u"06"_s));
    QVERIFY(writer->textsOnPage(2).contains(u"by: Qly. User"_s));
    QVERIFY(writer->textsOnPage(3).isEmpty());
    // The note on page 5 of 3 is skipped without an error.
    QVERIFY(!writer->find(u"07"_s));
}

void TestPdfAugmenterLayout::notePagesPlaceEntries()
{
    auto writer = QSharedPointer<RecordingWriter>::create(2);
    PdfAugmenter::NoteContentPageBuilder builder(writer, u"Quillery User"_s);
    // Entries keep the order given, here pages 12, 3, 4. These numbers are only printed, so they
    // may exceed the writer's page count.
    builder.buildNoteContentPages(u"Title"_s, u"People"_s,
        { note(12, 10, 10, u"first text"_s), note(3, 10, 10, QString(), u"Ann"_s),
            note(4, 10, 10, u"third"_s) });
    QCOMPARE(writer->textsOnPage(3).first(), u"Annotations"_s);
    // One-line title and people line: the first entry starts 80 below the label.
    QCOMPARE(writer->find(u"Quillery User"_s)->y, 650.0);
    QCOMPARE(writer->find(u"Page no. "_s)->page, 3);
    QCOMPARE(writer->find(u"12"_s)->x + 10, 582.0);
    QCOMPARE(writer->find(u"3/3/2012 14:05"_s)->y, 631.0);
    QCOMPARE(writer->find(u"first text"_s)->y, 606.5);
    // An empty text takes 13.965 less than one line.
    QCOMPARE(writer->find(u"Ann"_s)->y, 606.5 - 30);
    // The second entry starts at 576.5 and its text would stand 43.5 lower, at 533. The empty
    // text's height of -13.965 moves that up to 546.965; the gap of 30 and another 43.5 lead to
    // 473.465.
    QVERIFY(qAbs(writer->find(u"third"_s)->y - (606.5 - 30 - 43.5 + 13.965 - 30 - 43.5)) < 1e-9);
}

void TestPdfAugmenterLayout::longNoteContinuesOnNextPage()
{
    QStringList words;
    for (int i = 0; i < 1500; ++i)
        words.append(u"w%1"_s.arg(i));
    auto writer = QSharedPointer<RecordingWriter>::create(1);
    PdfAugmenter::NoteContentPageBuilder builder(writer, QString());
    builder.buildNoteContentPages(QString(), QString(),
        { note(1, 10, 10, u"short"_s), note(1, 10, 5, words.join(u' ')),
            note(1, 10, 1, u"after"_s) });
    QStringList written;
    QSet<int> pages;
    for (const WrittenText &text : std::as_const(writer->texts)) {
        // Lines of the long note all begin with a word and so with "w", unlike the other texts on
        // these pages.
        if (text.text.startsWith(u'w')) {
            written.append(text.text.split(u' '));
            pages.insert(text.page);
            QVERIFY2(text.y > 30 && text.y <= 730, qPrintable(text.text));
        }
    }
    // Joined again, the lines must give every word once and in order, so nothing is lost or
    // repeated at a page break.
    QCOMPARE(written, words);
    QVERIFY(pages.size() > 1);
    // The next note must follow the long one's end, not return to an earlier page.
    QVERIFY(writer->find(u"after"_s)->page >= *std::max_element(pages.begin(), pages.end()));
}

QTEST_GUILESS_MAIN(TestPdfAugmenterLayout)
#include "tst_PdfAugmenterLayout.moc"
