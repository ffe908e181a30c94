#include <textExtraction/FormatStream.h>
#include <textExtraction/PdfTextExtractor.h>

#include <common/TestUtils.h>
#include <shared/DebugLog.h>
#include <shared/FileDebugLog.h>

#include <QBuffer>
#include <QFile>
#include <QPainter>
#include <QPdfWriter>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTextStream>

#include <limits>
#include <thread>

using namespace Qt::StringLiterals;

namespace {

struct OpenPdf
{
    explicit OpenPdf(const QString &path)
        : file(path)
    {
        if (file.open(QIODevice::ReadOnly))
            extractor.setDevice(&file);
    }

    QString text(int firstPage, int count, FormatStream *formats = nullptr, bool *ok = nullptr)
    {
        QString written;
        QTextStream out(&written);
        const bool result = extractor.extractText(&out, firstPage, count, {}, formats);
        if (ok)
            *ok = result;
        out.flush();
        return written;
    }

    QFile file;
    PdfTextExtractor extractor;
};

QStringList lineTexts(const QVector<OldClient::Line> &lines)
{
    QStringList texts;
    for (const OldClient::Line &line : lines)
        texts.append(line.GetText());
    return texts;
}

// Pages of many short text lines, so that laying out one page takes many drawing operations.
void writeLongPdf(const QString &path, int pages)
{
    QPdfWriter writer(path);
    QPainter painter(&writer);
    QFont font = painter.font();
    font.setPointSize(6);
    painter.setFont(font);
    const int lineHeight = painter.fontMetrics().height();
    for (int page = 1; page <= pages; ++page) {
        if (page > 1)
            writer.newPage();
        for (int line = 0; line < 100; ++line) {
            for (int column = 0; column < 6; ++column) {
                painter.drawText(column * 1500, (line + 1) * lineHeight,
                    u"p%1l%2c%3"_s.arg(page).arg(line).arg(column));
            }
        }
    }
}

struct PageText
{
    QStringList lines;
    QString sideways; // drawn turned by a quarter
};

// A PDF written by Qt, each page with its lines of text at 12pt from the top.
QByteArray makePdf(const QList<PageText> &pages, bool image = false)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    QPainter painter(&writer);
    QFont font = painter.font();
    font.setPointSize(12);
    painter.setFont(font);
    const int lineHeight = painter.fontMetrics().height();
    for (int page = 0; page < pages.size(); ++page) {
        if (page > 0)
            writer.newPage();
        if (image)
            painter.fillRect(0, 0, 2000, 2000, Qt::black);
        for (int line = 0; line < pages.at(page).lines.size(); ++line)
            painter.drawText(0, (line + 1) * lineHeight, pages.at(page).lines.at(line));
        if (!pages.at(page).sideways.isEmpty()) {
            painter.save();
            painter.translate(6000, 6000);
            painter.rotate(90);
            painter.drawText(0, 0, pages.at(page).sideways);
            painter.restore();
        }
    }
    painter.end();
    return bytes;
}

// A PDF of the given objects, numbered from 1, the first its catalogue.
QByteArray pdfOfObjects(const QList<QByteArray> &objects)
{
    QByteArray pdf = "%PDF-1.4\n";
    QList<qsizetype> offsets;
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
    return pdf;
}

QByteArray streamObject(const QByteArray &dictionary, const QByteArray &bytes)
{
    return "<< " + dictionary + " /Length " + QByteArray::number(bytes.size()) + " >>\nstream\n"
        + bytes + "\nendstream";
}

// A one-page PDF written by hand, for what no PDF writer would make: the page's content
// stream is given as it stands, with Helvetica as font /F1.
QByteArray handWrittenPdf(const QByteArray &content)
{
    return pdfOfObjects({
        "<< /Type /Catalog /Pages 2 0 R >>",
        "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] "
        "/Resources << /Font << /F1 4 0 R >> >> /Contents 5 0 R >>",
        "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>",
        streamObject({}, content),
    });
}

QString writeFile(const QTemporaryDir &dir, const QByteArray &bytes)
{
    const QString path = dir.filePath(u"made.pdf"_s);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        return {};
    return path;
}

} // namespace

class TestPdfTextExtractor : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void formatRunsOfStyledText_data();
    void formatRunsOfStyledText();
    void runsCoverTheWholeText();
    void pageRanges_data();
    void pageRanges();
    void getLinesSlices_data();
    void getLinesSlices();
    void ligaturesExpanded();
    void accentsComposed_data();
    void accentsComposed();
    void separateAccentMarksComposed();
    void marksBeforeTheirLettersComposed();
    void accentsUnderLettersComposed_data();
    void accentsUnderLettersComposed();
    void accentsHangingBelowComposed_data();
    void accentsHangingBelowComposed();
    void ogonekBeforeRaisedMark_data();
    void ogonekBeforeRaisedMark();
    void bitmapFontLettersRead_data();
    void bitmapFontLettersRead();
    void bitmapFontSizesAsSet();
    void smallCapitalsReadAsWords();
    void smallCapitalsKernedApartReadAsOneWord();
    void scriptsJoinedToTheirWord();
    void wordRestAfterASubscript_data();
    void wordRestAfterASubscript();
    void scriptUnderAHeadJoinedToItsWord_data();
    void scriptUnderAHeadJoinedToItsWord();
    void scriptApartJoinedWithinReach_data();
    void scriptApartJoinedWithinReach();
    void scriptBasesNearTheScript_data();
    void scriptBasesNearTheScript();
    void scriptBeforeAFootnoteMarkJoinedToItsWord_data();
    void longMarksApartReadAfterTheirName_data();
    void partsTouchingAfterAHyphenJoined_data();
    void partsTouchingAfterAHyphenJoined();
    void lineWholeAcrossTheBlankAfterAFullStop_data();
    void lineWholeAcrossTheBlankAfterAFullStop();
    void longMarksApartReadAfterTheirName();
    void scriptBeforeAFootnoteMarkJoinedToItsWord();
    void textString_data();
    void textString();
    void infoTitle_data();
    void infoTitle();
    void twoColumnsReadColumnByColumn();
    void linesKeepTheirPlaceOnThePage();
    void affiliationMarksReadAfterTheirNames_data();
    void affiliationMarksReadAfterTheirNames();
    void orcidMarkRaisedAfterItsName_data();
    void orcidMarkRaisedAfterItsName();
    void marginColumnReadWhole();
    void marginLineNumbersLeftOut_data();
    void marginLineNumbersLeftOut();
    void overprintedLinesReadApart();
    void unreadableFilesGiveNoDocument_data();
    void unreadableFilesGiveNoDocument();
    void documentsWithoutEnoughText_data();
    void documentsWithoutEnoughText();
    void rotatedWords();
    void fontSizeHeldWithinBounds_data();
    void fontSizeHeldWithinBounds();
    void filteredStreamsReadOnEveryPage_data();
    void filteredStreamsReadOnEveryPage();
    void type1ProgramsEncodingRead_data();
    void type1ProgramsEncodingRead();
    void descendantFontOfAnyKindPassedOver_data();
    void descendantFontOfAnyKindPassedOver();
    void outputIntentLeavesTextAndFileAlone();
    void tenPagesKept();
    void newDeviceClosesPreviousDocument();
    void cancelStopsWithinAPage();
    void canceledPageIsNotKept();
    void extractorsOnSeveralThreads();

private:
    QTemporaryDir m_logDir;
};

void TestPdfTextExtractor::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
    QVERIFY(m_logDir.isValid());
    auto *log = dynamic_cast<FileDebugLog *>(applicationDebugLog());
    QVERIFY(log);
    log->setLogFilePath(m_logDir.filePath(u"log"_s));
}

void TestPdfTextExtractor::formatRunsOfStyledText_data()
{
    QTest::addColumn<QString>("word");
    QTest::addColumn<int>("page");
    QTest::addColumn<int>("fontSize");
    QTest::addColumn<int>("style");
    QTest::addColumn<bool>("allCaps");
    // TeX's 10pt fonts come out at 9.96 and truncate to 9.
    QTest::newRow("large title") << u"Hugetitle"_s << 1 << 17 << 0 << false;
    QTest::newRow("plain") << u"Plain"_s << 1 << 9 << 0 << false;
    QTest::newRow("bold") << u"Boldface"_s << 1 << 9 << int(FormatStream::Bold) << false;
    QTest::newRow("italic") << u"Italicised"_s << 1 << 9 << int(FormatStream::Italic) << false;
    QTest::newRow("bold italic on page 2")
        << u"Bolditalic"_s << 2 << 9 << int(FormatStream::Bold | FormatStream::Italic) << false;
    QTest::newRow("capitals") << u"UPPERCASE"_s << 2 << 9 << 0 << true;
}

void TestPdfTextExtractor::formatRunsOfStyledText()
{
    QFETCH(QString, word);
    QFETCH(int, page);
    QFETCH(int, fontSize);
    QFETCH(int, style);
    QFETCH(bool, allCaps);
    OpenPdf pdf(QFINDTESTDATA("data/styled.pdf"));
    FormatStream formats;
    const QString text = pdf.text(0, 2, &formats);
    const qsizetype position = text.indexOf(word);
    QVERIFY2(position >= 0, qPrintable(text));
    const FormatStream::Format format = formats.formatAt(int(position + word.size() - 1));
    QCOMPARE(format.fontSize, fontSize);
    QCOMPARE(format.style, style);

    const QVector<OldClient::Line> lines = pdf.extractor.GetLines(page, -1, 0, false);
    for (const OldClient::Line &line : lines) {
        for (const OldClient::Word &w : line.words) {
            if (w.text == word) {
                QCOMPARE(pdf.extractor.wordFormat(w), style);
                QCOMPARE(w.fontSize, fontSize);
                QCOMPARE(w.allCaps, allCaps);
                return;
            }
        }
    }
    QFAIL("word not among the styled lines");
}

void TestPdfTextExtractor::runsCoverTheWholeText()
{
    OpenPdf pdf(QFINDTESTDATA("data/styled.pdf"));
    FormatStream formats;
    const QString text = pdf.text(0, 2, &formats);
    const QVector<FormatStream::FormatRange> runs = formats.formatRanges();
    QVERIFY(runs.size() >= 4);
    int end = 0;
    for (const FormatStream::FormatRange &run : runs) {
        QCOMPARE(run.start, end);
        QVERIFY(run.length > 0);
        end = run.start + run.length;
    }
    QCOMPARE(end, text.size());
    // The line feed after the bold line belongs to the bold run; the plain line after it
    // opens a new run at its first character.
    const qsizetype boldEnd = text.indexOf(u"Boldface line\n"_s) + 13;
    QCOMPARE(formats.formatAt(int(boldEnd)).style, int(FormatStream::Bold));
    QCOMPARE(formats.formatAt(int(boldEnd + 1)).style, int(FormatStream::Italic));
}

void TestPdfTextExtractor::pageRanges_data()
{
    QTest::addColumn<int>("firstPage");
    QTest::addColumn<int>("count");
    QTest::addColumn<QStringList>("present");
    QTest::addColumn<QStringList>("absent");
    QTest::addColumn<bool>("ok");
    const QString one = u"PageOne"_s, two = u"PageTwo"_s, three = u"PageThree"_s;
    QTest::newRow("first two pages")
        << 0 << 2 << QStringList { one, two } << QStringList { three } << true;
    QTest::newRow("third page only")
        << 2 << 1 << QStringList { three } << QStringList { one, two } << true;
    QTest::newRow("all pages") << 0 << -1 << QStringList { one, two, three } << QStringList()
                               << true;
    QTest::newRow("past the end") << 5 << 2 << QStringList() << QStringList { one, two, three }
                                  << true;
}

void TestPdfTextExtractor::pageRanges()
{
    QFETCH(int, firstPage);
    QFETCH(int, count);
    QFETCH(QStringList, present);
    QFETCH(QStringList, absent);
    QFETCH(bool, ok);
    OpenPdf pdf(QFINDTESTDATA("data/styled.pdf"));
    QCOMPARE(pdf.extractor.pageCount(), 3);
    bool result = false;
    const QString text = pdf.text(firstPage, count, nullptr, &result);
    QCOMPARE(result, ok);
    for (const QString &word : std::as_const(present))
        QVERIFY2(text.contains(word), qPrintable(word));
    for (const QString &word : std::as_const(absent))
        QVERIFY2(!text.contains(word), qPrintable(word));

    // GetLines counts pages from 1: its page firstPage + 1 is the first page written.
    if (!present.isEmpty()) {
        const QStringList lines = lineTexts(pdf.extractor.GetLines(firstPage + 1, -1, 0, false));
        QVERIFY(lines.join(u'\n').contains(present.first()));
    }
}

void TestPdfTextExtractor::getLinesSlices_data()
{
    QTest::addColumn<int>("page");
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("start");
    QTest::addColumn<QStringList>("lines");
    // Page 1 has five lines.
    const QStringList all { u"Hugetitle words"_s, u"Plain text with an office word."_s,
        u"Boldface line"_s, u"Italicised line"_s, u"Fourth line on PageOne."_s };
    QTest::newRow("all") << 1 << -1 << 3 << all;
    QTest::newRow("first three") << 1 << 3 << 0 << all.mid(0, 3);
    QTest::newRow("last two") << 1 << 2 << -2 << all.mid(3);
    QTest::newRow("from the second to the end") << 1 << -5 << 1 << all.mid(1);
    QTest::newRow("more back than there are") << 1 << 5 << -10 << QStringList();
    QTest::newRow("start past the end") << 1 << 2 << 5 << QStringList();
    QTest::newRow("page 0") << 0 << -1 << 0 << QStringList();
    QTest::newRow("page past the end") << 4 << -1 << 0 << QStringList();
}

void TestPdfTextExtractor::getLinesSlices()
{
    QFETCH(int, page);
    QFETCH(int, count);
    QFETCH(int, start);
    QFETCH(QStringList, lines);
    OpenPdf pdf(QFINDTESTDATA("data/styled.pdf"));
    QCOMPARE(lineTexts(pdf.extractor.GetLines(page, count, start, false)), lines);
}

void TestPdfTextExtractor::ligaturesExpanded()
{
    OpenPdf pdf(QFINDTESTDATA("data/styled.pdf"));
    QVERIFY(pdf.text(0, 1).contains(u"office word"_s));

    QString text = u"a\uFB01b\uFB03"_s;
    PdfTextExtractor::expandLigatures(&text);
    QCOMPARE(text, u"afibffi"_s);
}

void TestPdfTextExtractor::accentsComposed_data()
{
    QTest::addColumn<QString>("word");
    QTest::addColumn<QString>("composed");
    QTest::newRow("caron and acute") << u"Dvor\u030Ca\u0301k"_s << u"Dvo\u0159\u00E1k"_s;
    QTest::newRow("cedilla and caron") << u"Ozolin\u0327s\u030C"_s << u"Ozoli\u0146\u0161"_s;
    QTest::newRow("capital and dot above")
        << u"Z\u030Cemaityte\u0307"_s << u"\u017Demaityt\u0117"_s;
    QTest::newRow("two marks on one letter") << u"Vie\u0302\u0323t"_s << u"Vi\u1EC7t"_s;
    QTest::newRow("dotless i under an acute") << u"Rodr\u0131\u0301guez"_s << u"Rodr\u00EDguez"_s;
    QTest::newRow("dotless i alone stays") << u"Ir\u0131mak"_s << u"Ir\u0131mak"_s;
    QTest::newRow("dotless i over a cedilla stays") << u"\u0131\u0327"_s << u"\u0131\u0327"_s;
    QTest::newRow("mark without a composed form stays") << u"q\u0301"_s << u"q\u0301"_s;
    QTest::newRow("mark opening the word stays") << u"\u0301ab"_s << u"\u0301ab"_s;
    QTest::newRow("letter outside the basic plane keeps its mark")
        << u"\U0001D400\u0301x"_s << u"\U0001D400\u0301x"_s;
    QTest::newRow("circumflex set before its letter") << u"Beauch^ene"_s << u"Beauch\u00EAne"_s;
    QTest::newRow("modifier circumflex set before its letter")
        << u"Gen\u02C6et"_s << u"Gen\u00EAt"_s;
    QTest::newRow("circumflex before a letter without that form stays") << u"ab^q"_s << u"ab^q"_s;
    QTest::newRow("circumflex after one letter stays") << u"x^y"_s << u"x^y"_s;
    QTest::newRow("circumflex after a capital opening the word") << u"L^e"_s << u"L\u00EA"_s;
    QTest::newRow("circumflex after a capital before a capital stays") << u"X^Y"_s << u"X^Y"_s;
    QTest::newRow("circumflex before a digit stays") << u"km^2"_s << u"km^2"_s;
    // T1 sets "\u0119" as an "e" under an ogonek of its own, which text extraction gives
    // before the letter.
    QTest::newRow("ogonek set before its letter")
        << u"Brz\u02DBeczyszczykiewicz"_s << u"Brz\u0119czyszczykiewicz"_s;
    QTest::newRow("ogonek set before its letter after one letter") << u"W\u02DBas"_s
                                                                    << u"W\u0105s"_s;
    QTest::newRow("ogonek before a letter without that form stays") << u"ab\u02DBq"_s
                                                                     << u"ab\u02DBq"_s;
    QTest::newRow("nothing to compose") << u"Plain"_s << u"Plain"_s;
}

void TestPdfTextExtractor::accentsComposed()
{
    QFETCH(QString, word);
    QFETCH(QString, composed);
    PdfTextExtractor::composeAccents(&word);
    QCOMPARE(word, composed);
}

// TeX's original font encoding sets an accent as a mark of its own over or under the letter,
// and "ł" as an "l" under a stroke, a glyph that reads as a blank: the word stays whole, with
// its letter, also where the stroked capital opens the word ("Łukasz", "Ł.").
void TestPdfTextExtractor::separateAccentMarksComposed()
{
    OpenPdf pdf(QFINDTESTDATA("data/accents.pdf"));
    FormatStream formats;
    const QString text = pdf.text(0, 1, &formats);
    QCOMPARE(text,
        u"Anton\u00EDn Dvo\u0159\u00E1k\nVaidotas Ozoli\u0146\u0161\nMar\u00EDa Rodr\u00EDguez\n"
        "\u017DEMAITYT\u0116 Gwendolyn\nBronis\u0142awa Wojs\u0142aw\n"
        "\u0141ukasz Wr\u00F3blewski, \u0141. G. Wr\u00F3blewski\n"_s);
    // The runs follow the composed text.
    const QVector<FormatStream::FormatRange> runs = formats.formatRanges();
    QVERIFY(!runs.isEmpty());
    QCOMPARE(runs.last().start + runs.last().length, text.size());

    const QVector<OldClient::Line> lines = pdf.extractor.GetLines(1, -1, 0, false);
    QCOMPARE(lineTexts(lines).value(1), u"Vaidotas Ozoli\u0146\u0161"_s);
    QVERIFY(lines.size() > 3 && !lines.at(3).words.isEmpty());
    QVERIFY(lines.at(3).words.first().allCaps);
}

// A font's Unicode map may give an accent as a combining mark set before the letter it stands
// over, which the layout puts after the letter before it ("Fran\u0327cois" read "Fra\u0146cois")
// or cuts the word at ("Mu" and "\u0308ller" on lines of their own): each mark goes with the
// letter under it, and the word stays whole.
void TestPdfTextExtractor::marksBeforeTheirLettersComposed()
{
    OpenPdf pdf(QFINDTESTDATA("data/marksbefore.pdf"));
    QCOMPARE(pdf.text(0, 1),
        u"Fran\u00E7ois M\u00FCller\nMakana Vaitkevi\u010Di\u016Bt\u0117\n"
        "Bj\u00F6rn \u00C5berg, Zo\u00EB Ni\u00F1o, \u00D6stlund\n"_s);
}

void TestPdfTextExtractor::accentsUnderLettersComposed_data()
{
    QTest::addColumn<int>("line");
    QTest::addColumn<QString>("text");
    QTest::newRow("cedilla under a capital, real comma after it")
        << 0 << u"KOFI OZOLI\u0145\u0160, INGVILD PARK"_s;
    QTest::newRow("dot under a letter, real commas and periods")
        << 1 << u"A, B and N, O. Ja\u1E63a, \u1EA0s."_s;
    QTest::newRow("macron under a letter on a line of its own")
        << 2 << u"\u0145ina \u0105bc \u015Eima \u017Dofia \u1E35ola \u1E34ola \u0151r"_s;
    QTest::newRow("comma below s and t, cedilla under the other letters")
        << 3 << u"Lumini\u021Ba \u0218tefan, Ozoli\u0146\u0161 \u0137ir\u0163a"_s;
    QTest::newRow("no line left for the accents") << 4 << QString();
}

// TeX builds a letter its font lacks of the letter and an accent set under it: the accent read
// as a comma or period inside the word, or a line of its own below it, is the letter's mark.
void TestPdfTextExtractor::accentsUnderLettersComposed()
{
    QFETCH(int, line);
    QFETCH(QString, text);
    OpenPdf pdf(QFINDTESTDATA("data/accentsunder.pdf"));
    QCOMPARE(lineTexts(pdf.extractor.GetLines(1, -1, 0, false)).value(line), text);
}

void TestPdfTextExtractor::accentsHangingBelowComposed_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("line");
    QTest::addColumn<QString>("text");
    const QString apart = u"data/ogonekapart.pdf"_s;
    QTest::newRow("ogonek inside its word")
        << apart << 0 << u"Folasade P. Go\u0142\u0119biowska 1 , Fatima Zahra"_s;
    QTest::newRow("ogoneks that each open the line after")
        << apart << 1 << u"D\u0105b \u0118ba, Fran\u00E7ois Ozoli\u0146\u0161"_s;
    QTest::newRow("ogonek among other accents")
        << apart << 2 << u"Pi\u0119\u0107 m\u0119\u017C\u00F3w, \u015Etefan \u0163ar\u0103"_s;
    QTest::newRow("no line left for the accents") << apart << 3 << QString();
    // The layout ends the line at the name and gives the rest, from the raised mark that
    // touches the name's end, as a line of its own before it.
    QTest::newRow("a raised mark touching the word of the ogonek goes on after it")
        << u"data/ogonekmark.pdf"_s << 0 << u"Tomasz D\u0105browski 1 , Giulia Dalla Costa 4"_s;
}

// A font that lacks a letter with an ogonek has TeX set the letter and the ogonek apart, the
// ogonek on the letter's own baseline: it is the letter's mark, and no line of its own.
void TestPdfTextExtractor::accentsHangingBelowComposed()
{
    QFETCH(QString, file);
    QFETCH(int, line);
    QFETCH(QString, text);
    OpenPdf pdf(QFINDTESTDATA(file));
    QCOMPARE(lineTexts(pdf.extractor.GetLines(1, -1, 0, false)).value(line), text);
}

void TestPdfTextExtractor::ogonekBeforeRaisedMark_data()
{
    QTest::addColumn<int>("line");
    QTest::addColumn<QString>("text");
    QTest::newRow("a running head's name and its mark")
        << 0 << u"Jos\u00E9 Luis D\u0105bek 1 et al."_s;
    QTest::newRow("no line left for the accent") << 1 << u"Ewa Nowak and Jan Kowalski"_s;
    QTest::newRow("a name's mark ending the line")
        << 2 << u"An S. Szab\u00F3, Halld\u00F3ra G. D\u0105bek \u2020"_s;
    QTest::newRow("the line below the name's") << 3 << u"Tampere University"_s;
}

// The ogonek that Times' fonts set after its word, on the baseline, opens a line of its own
// where a raised mark set smaller follows the word: it is the letter's mark, and the words
// after it go on from the word, also where the mark ends the line.
void TestPdfTextExtractor::ogonekBeforeRaisedMark()
{
    QFETCH(int, line);
    QFETCH(QString, text);
    OpenPdf pdf(QFINDTESTDATA("data/ogonekmarks.pdf"));
    QCOMPARE(lineTexts(pdf.extractor.GetLines(1, -1, 0, false)).value(line), text);
}

// TeX's bitmap fonts carry no Unicode map: their T1 codes read as Latin-1 signs and control
// characters ("Jovanovi\u00A2", "the \x1Celd") unless taken as the letters they draw. An outline
// font's own map stays as it is ("\u00A3"). A letter the encoding lacks is set with a cedilla
// under it, which reads as a comma of its own inside the name ("Ozolin , \u0161") unless joined.
void TestPdfTextExtractor::bitmapFontLettersRead_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("text");
    QTest::newRow("T1 encoding") << u"data/bitmapfonts.pdf"_s
                                 << u"Ingvild Jovanovi\u0107 and Chiamaka Ku\u017Aniarz\n"
                                    "\u0160t\u011Bp\u00E1nek, Pawe\u0142, Ozoli\u0146\u0161 and "
                                    "\u0141ukasiewicz\n"
                                    "the field of efficient flow, pages 12\u201334\n"
                                    "Jovanovi\u0107 paid \u00A35 to Ozoli\u0146\u0161\n"_s;
    // Its ligatures tell the original encoding from T1, whose quotes and ligatures sit where
    // this one has its letters and accents.
    QTest::newRow("original encoding")
        << u"data/ot1bitmap.pdf"_s
        << u"Stra\u00DFe, \u00E6sthetic \u0153uvre, \u00D8rsted\nCaf\u00E9 of the first flow\n"_s;
    // A nameless font with a Unicode map gives its signs as they are meant.
    QTest::newRow("Unicode map") << u"data/type3-unicode.pdf"_s
                                 << u"\u00B5mol O\u00B4Brien\n\u00BBWort\u00AB a\u00B7b\n"_s;
}

void TestPdfTextExtractor::bitmapFontLettersRead()
{
    QFETCH(QString, file);
    QFETCH(QString, text);
    OpenPdf pdf(QFINDTESTDATA(file));
    QCOMPARE(pdf.text(0, 1), text);
}

// The layout pass guesses a bitmap font's size from its first glyph's width, each font of a
// size its own guess (an italic journal's name half as large again as its entry): the words
// read in the sizes they are set in, TeX's 10 points and 12 of \large (9.96 and 11.96).
void TestPdfTextExtractor::bitmapFontSizesAsSet()
{
    OpenPdf pdf(QFINDTESTDATA("data/bitmapsizes.pdf"));
    const QVector<OldClient::Line> lines = pdf.extractor.GetLines(1, -1, 0, false);
    QCOMPARE(lines.size(), 3);
    const QList<int> expected { 9, 9, 11 };
    for (qsizetype i = 0; i < lines.size(); ++i) {
        for (const OldClient::Word &word : lines.at(i).words) {
            if (word.fontSize != expected.at(i))
                QFAIL(qPrintable(u"%1 in %2 points"_s.arg(word.text).arg(word.fontSize)));
        }
    }
}

// A T1 font draws small capitals as smaller capitals: the size changes inside the word. Words
// in capitals among plain words of the small capitals' size are capitals.
void TestPdfTextExtractor::smallCapitalsReadAsWords()
{
    OpenPdf pdf(QFINDTESTDATA("data/smallcaps.pdf"));
    FormatStream formats;
    const QString text = pdf.text(0, 1, &formats);
    QCOMPARE(text,
        u"Towards Real-Time Prediction\nHallgr\u00EDmur Brynj\u00F3lfsson A, B\n"
        "KUUSELA AB and H MAX\nToo plain Loux a\nWei Ng 1,2 and E. A. Wu c,d\nSe\u00E1n Mac an "
        "tSaoir and Ian McDonald\n"
        "Marie-Claire d\u2019Aubign\u00E9\n"
        "1998 IEEE International Conference on Data Engineering\n"_s);
    const QVector<FormatStream::FormatRange> runs = formats.formatRanges();
    QVERIFY(!runs.isEmpty());
    QCOMPARE(runs.last().start + runs.last().length, text.size());
    const QVector<OldClient::Line> lines = pdf.extractor.GetLines(1, -1, 0, false);
    QVERIFY(lines.size() > 2 && lines.at(2).words.size() == 5);
    QVERIFY(lines.at(2).words.first().allCaps);
    QVERIFY(!lines.at(0).words.first().allCaps);
}

// Bookman's small capitals kern "R" and "T" apart by more than poppler's word break, yet far
// less than the narrowest blank between words, in small capitals or in capitals.
void TestPdfTextExtractor::smallCapitalsKernedApartReadAsOneWord()
{
    OpenPdf pdf(QFINDTESTDATA("data/smallcaps-kerned.pdf"));
    QCOMPARE(pdf.text(0, 1),
        u"Alberto Ortega and Roberto Cort\u00E9s\n"
        "Marta a to at or to an it a so the art of\npart ports to a tar\n"
        "AT OR TO AN IT A SO THE ART OF PART\nPORTS TO A TAR\n"_s);
}

void TestPdfTextExtractor::scriptsJoinedToTheirWord()
{
    OpenPdf pdf(QFINDTESTDATA("data/scripts.pdf"));
    QCOMPARE(pdf.text(0, 1, nullptr),
        u"TiO2 and Fe3O4 Films with L2 and \u21131-Regularized Fits\nAnna Berg 1 and Tomas Lind 2\n"
        "Testing LATEX and BibTEX Styles\nHui Li A and Jo Kim B\nFlow in Fe3O4\n"_s);
}

// The rest of a word after its subscript: Helvetica 20 "H" (right edge at 214.44), a "2" in
// 14 points lowered by 3 (right edge at 222.224), then "O" in 20 points a gap after it. A large
// title leaves the rest well over half a point after the script; a word space stays a space.
void TestPdfTextExtractor::wordRestAfterASubscript_data()
{
    QTest::addColumn<QByteArray>("restAt");
    QTest::addColumn<QString>("text");
    QTest::newRow("touching") << QByteArray("222.224") << u"Flow in\nH2O\n"_s;
    QTest::newRow("as far as in a large title") << QByteArray("223.524") << u"Flow in\nH2O\n"_s;
    QTest::newRow("past the reach") << QByteArray("224.024") << u"Flow in\nH2 O\n"_s;
    QTest::newRow("a word space") << QByteArray("227.784") << u"Flow in\nH2 O\n"_s;
}

void TestPdfTextExtractor::wordRestAfterASubscript()
{
    QFETCH(QByteArray, restAt);
    QFETCH(QString, text);
    QTemporaryDir dir;
    OpenPdf pdf(writeFile(dir,
        handWrittenPdf("BT /F1 20 Tf 72 700 Td (Flow in) Tj ET\n"
                       "BT /F1 20 Tf 200 700 Td (H) Tj ET\n"
                       "BT /F1 14 Tf 214.44 697 Td (2) Tj ET\n"
                       "BT /F1 20 Tf "
            + restAt + " 700 Td (O) Tj ET\n")));
    QCOMPARE(pdf.text(0, 1, nullptr), text);
}

// A journal's head set over the title takes the title's raised script into its line, or the
// title's line with the head's words is parted by baseline: the script still goes with its word.
void TestPdfTextExtractor::scriptUnderAHeadJoinedToItsWord_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("text");
    QTest::newRow("read into the head's line")
        << u"data/scripts-apart.pdf"_s
        << u"Early Medieval Europe, Vol. 73, No. 11, 2014, pp. 760\u2013761\n"
           "Spatial Analysis of Erosion in H1 : Lessons Learned\n"_s;
    QTest::newRow("on a line parted by baseline")
        << u"data/scripts-overprinted.pdf"_s
        << u"Spatial Analysis of Coastal Erosion in H1 : Lessons\nLearned\n"
           "Early Medieval Europe, Vol. 73, No. 11, 2014, pp. 760\u2013761\n"_s;
}

void TestPdfTextExtractor::scriptUnderAHeadJoinedToItsWord()
{
    QFETCH(QString, file);
    QFETCH(QString, text);
    OpenPdf pdf(QFINDTESTDATA(file));
    QCOMPARE(pdf.text(0, 1, nullptr), text);
}

// A raised "1" in Helvetica 12 after a lone "H" in Helvetica 20 (right edge at 214.44), on the
// baseline of a smaller head that ends beside it, which poppler reads into the head's line. It
// follows the "H" from 0.15 of the letter's size after its edge to 0.1 before it.
void TestPdfTextExtractor::scriptApartJoinedWithinReach_data()
{
    QTest::addColumn<QByteArray>("scriptAt");
    QTest::addColumn<QString>("text");
    const QString joined = u"Early Medieval Europe, Vol. 73, No. 11\nErosion in\nH1\n"_s;
    QTest::newRow("touching") << QByteArray("214.44") << joined;
    QTest::newRow("just within the gap") << QByteArray("217.3") << joined;
    QTest::newRow("just within the overlap") << QByteArray("212.6") << joined;
    QTest::newRow("past the gap")
        << QByteArray("217.6") << u"Early Medieval Europe, Vol. 73, No. 11\n1\nErosion in\nH\n"_s;
    QTest::newRow("past the overlap")
        << QByteArray("212.3") << u"Early Medieval Europe, Vol. 73, No. 1 11\nErosion in\nH\n"_s;
}

void TestPdfTextExtractor::scriptApartJoinedWithinReach()
{
    QFETCH(QByteArray, scriptAt);
    QFETCH(QString, text);
    QTemporaryDir dir;
    OpenPdf pdf(writeFile(dir,
        handWrittenPdf("BT /F1 9 Tf 72 710 Td (Early Medieval Europe, Vol. 73, No. 11) Tj ET\n"
                       "BT /F1 20 Tf 72 700 Td (Erosion in) Tj ET\n"
                       "BT /F1 20 Tf 200 700 Td (H) Tj ET\n"
                       "BT /F1 12 Tf "
            + scriptAt + " 710 Td (1) Tj ET\n")));
    QCOMPARE(pdf.text(0, 1, nullptr), text);
}

// The words a script looks at: those whose right edge lies within half the script's size of its
// start and whose baseline lies within one and a half of it, with those whose numbers are no
// numbers to compare. Each word is its right edge, baseline and size; copies repeats the words
// and the script down the page, 12 points a line, each copy's script looking at its own line's
// words alone: a tall column of dated lines ends them all at one edge.
void TestPdfTextExtractor::scriptBasesNearTheScript_data()
{
    QTest::addColumn<QList<double>>("words");
    QTest::addColumn<QList<double>>("script");
    QTest::addColumn<QList<qsizetype>>("near");
    QTest::addColumn<int>("copies");
    const double nan = std::numeric_limits<double>::quiet_NaN();
    QTest::newRow("its word, on its line or another")
        << QList<double> { 200, 700, 20, 205, 680, 9 } << QList<double> { 200.5, 690, 12 } << QList<qsizetype> { 0, 1 } << 1;
    QTest::newRow("an edge past the reach")
        << QList<double> { 200, 700, 20, 193, 700, 20 } << QList<double> { 200.5, 690, 12 }
        << QList<qsizetype> { 0 } << 1;
    QTest::newRow("a baseline past the reach")
        << QList<double> { 200, 700, 20, 200, 670, 20, 200, 708, 20 }
        << QList<double> { 200.5, 690, 12 } << QList<qsizetype> { 0, 2 } << 1;
    QTest::newRow("a word without a size or a baseline")
        << QList<double> { 900, 700, 0, 900, nan, 9, 200, 700, 20 }
        << QList<double> { 200.5, 690, 12 } << QList<qsizetype> { 0, 1, 2 } << 1;
    QTest::newRow("a script without a baseline")
        << QList<double> { 200, 700, 20, 900, 100, 9 } << QList<double> { 200.5, nan, 12 }
        << QList<qsizetype> { 0, 1 } << 1;
    QTest::newRow("a tall column of dated lines")
        << QList<double> { 120, 700, 9, 200, 700, 9 } << QList<double> { 200.2, 700, 6 }
        << QList<qsizetype> { 1 } << 200000;
}

void TestPdfTextExtractor::scriptBasesNearTheScript()
{
    QFETCH(QList<double>, words);
    QFETCH(QList<double>, script);
    QFETCH(QList<qsizetype>, near);
    QFETCH(int, copies);
    const qsizetype perCopy = words.size() / 3;
    std::vector<ScriptBaseIndex::Base> bases;
    for (int copy = 0; copy < copies; ++copy) {
        for (qsizetype i = 0; i < words.size(); i += 3)
            bases.push_back({ words.at(i), words.at(i + 1) + 12.0 * copy, words.at(i + 2) });
    }
    const ScriptBaseIndex index(bases);
    std::vector<qsizetype> found;
    for (int copy = 0; copy < copies; ++copy) {
        index.near(script.at(0), script.at(1) + 12.0 * copy, script.at(2), &found);
        std::vector<qsizetype> expected;
        for (const qsizetype i : std::as_const(near))
            expected.push_back(i + perCopy * copy);
        if (found != expected)
            QFAIL(qPrintable(u"copy %1: %2 words near"_s.arg(copy).arg(found.size())));
    }
}

// A title that ends in a formula carries its footnote mark raised right after the formula's
// superscript, which poppler reads as one word with it ("H" then "1*"): the mark does not part
// the script from its letter. Raised after a name, the same word stays an affiliation's mark.
// Helvetica 20 as above; each raised word starts at its base word's right edge.
void TestPdfTextExtractor::scriptBeforeAFootnoteMarkJoinedToItsWord_data()
{
    QTest::addColumn<QByteArray>("base");
    QTest::addColumn<QByteArray>("raised");
    QTest::addColumn<QByteArray>("raisedAt");
    QTest::addColumn<QString>("text");
    QTest::newRow("an asterisk") << QByteArray("H") << QByteArray("1*") << QByteArray("214.44")
                                 << u"Erosion in\nH1*\n"_s;
    QTest::newRow("a dagger") << QByteArray("L") << QByteArray("2\xB2") << QByteArray("211.12")
                              << u"Erosion in\nL2\u2020\n"_s;
    QTest::newRow("two marks") << QByteArray("H") << QByteArray("1**") << QByteArray("214.44")
                               << u"Erosion in\nH1**\n"_s;
    QTest::newRow("after a name") << QByteArray("Berg") << QByteArray("1*") << QByteArray("242.24")
                                  << u"Erosion in\nBerg 1*\n"_s;
    QTest::newRow("a mark alone after a letter")
        << QByteArray("H") << QByteArray("*") << QByteArray("214.44") << u"Erosion in\nH *\n"_s;
}

void TestPdfTextExtractor::scriptBeforeAFootnoteMarkJoinedToItsWord()
{
    QFETCH(QByteArray, base);
    QFETCH(QByteArray, raised);
    QFETCH(QByteArray, raisedAt);
    QFETCH(QString, text);
    QTemporaryDir dir;
    OpenPdf pdf(writeFile(dir,
        handWrittenPdf("BT /F1 20 Tf 72 700 Td (Erosion in) Tj ET\n"
                       "BT /F1 20 Tf 200 700 Td ("
            + base + ") Tj ET\nBT /F1 12 Tf " + raisedAt + " 708 Td (" + raised + ") Tj ET\n")));
    QCOMPARE(pdf.text(0, 1, nullptr), text);
}

void TestPdfTextExtractor::textString_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("text");
    QTest::newRow("UTF-16BE") << QByteArray::fromHex("FEFF00C4D83DDE00") << u"Ä😀"_s;
    QTest::newRow("UTF-16LE") << QByteArray::fromHex("FFFEC4003DD800DE") << u"Ä😀"_s;
    QTest::newRow("UTF-8") << QByteArray("\xEF\xBB\xBF\xC3\x84 \xF0\x9F\x98\x80") << u"Ä 😀"_s;
    QTest::newRow("PDFDocEncoding") << QByteArray("Caf\xE9 \x90s \x83") << u"Café ’s …"_s;
    QTest::newRow("byte order mark alone") << QByteArray("\xFE\xFF") << QString();
}

void TestPdfTextExtractor::textString()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, text);
    QCOMPARE(PdfTextExtractor::fromTextString(bytes), text);
}

void TestPdfTextExtractor::infoTitle_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("title");
    QTest::newRow("written in UTF-16")
        << u"data/infotitle.pdf"_s << u"Dvo\u0159\u00E1k's Real-Time Prediction"_s;
    QTest::newRow("written in PDFDocEncoding")
        << u"data/infotitle-pdfdoc.pdf"_s
        << u"Birds\u2019 Seeds \u2013 A Study of Dispersal in Fragmented Woodland"_s;
    QTest::newRow("none") << u"data/styled.pdf"_s << QString();
}

void TestPdfTextExtractor::infoTitle()
{
    QFETCH(QString, file);
    QFETCH(QString, title);
    OpenPdf pdf(QFINDTESTDATA(file));
    QCOMPARE(pdf.extractor.infoTitle(), title);
}

void TestPdfTextExtractor::twoColumnsReadColumnByColumn()
{
    OpenPdf pdf(QFINDTESTDATA("data/twocolumn.pdf"));
    const QStringList lines = lineTexts(pdf.extractor.GetLines(1, -1, 0, false));
    QStringList expected;
    for (const QString &column : { u"Leftcolumn"_s, u"Rightcolumn"_s }) {
        for (int i = 1; i <= 20; ++i)
            expected.append(u"%1 line %2"_s.arg(column).arg(i));
    }
    QCOMPARE(lines, expected);
}

// Three lines of Helvetica 10 at x 72 on a page 792 high: two one below the other, baselines
// at 700 and 686 from the foot, and one set apart at 600.
void TestPdfTextExtractor::linesKeepTheirPlaceOnThePage()
{
    QTemporaryDir dir;
    OpenPdf pdf(writeFile(dir,
        handWrittenPdf("BT /F1 10 Tf 72 700 Td (First line of text) Tj ET\n"
                       "BT /F1 10 Tf 72 686 Td (Second line of text) Tj ET\n"
                       "BT /F1 10 Tf 72 600 Td (A line set apart) Tj ET\n")));
    const QVector<OldClient::Line> lines = pdf.extractor.GetLines(1, -1, 0, false);
    QCOMPARE(lineTexts(lines),
        QStringList({ u"First line of text"_s, u"Second line of text"_s, u"A line set apart"_s }));
    const QList<qreal> baselines { 792 - 700, 792 - 686, 792 - 600 };
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QRectF &box = lines.at(i).box;
        QVERIFY2(qAbs(box.left() - 72) < 1, qPrintable(QString::number(box.left())));
        QVERIFY(box.top() < baselines.at(i) && box.bottom() > baselines.at(i));
        QVERIFY(box.height() > 5 && box.height() <= 15);
    }
    QVERIFY(qAbs(lines.at(1).box.top() - lines.at(0).box.top() - 14) < 0.5);
    QVERIFY(qAbs(lines.at(2).box.top() - lines.at(1).box.top() - 86) < 0.5);
}

// A letter's first column with fifteen names and their raised marks beside the second column's
// text, which the layout reads with the names into one block and whose marks it gives on most
// name lines as lines of their own, over their names' line: each mark goes after its name.
void TestPdfTextExtractor::affiliationMarksReadAfterTheirNames_data()
{
    QTest::addColumn<int>("line");
    QTest::addColumn<QString>("text");
    QTest::newRow("a line with two marks") << 6 << u"Quisbert 1,4 , Pei-Ling Hsu 1,2 , T."_s;
    QTest::newRow("a line with three marks")
        << 8 << u"Vesely 3 , C. Cerna 1 , J. Vainio 4 , Ioana N."_s;
    // The mark stood between the name and the comma: the two parts are one line again.
    QTest::newRow("a line parted at its mark") << 9 << u"Stan-Georgescu 1,4 , Willem P. van den"_s;
    QTest::newRow("the list's last line") << 11 << u"Nasser 3 , and A. P. Tamm 2,3"_s;
    QTest::newRow("the institutions after the names")
        << 12 << u"1 Physical Science and Engineering Division,"_s;
}

void TestPdfTextExtractor::affiliationMarksReadAfterTheirNames()
{
    QFETCH(int, line);
    QFETCH(QString, text);
    OpenPdf pdf(QFINDTESTDATA("data/marksapart.pdf"));
    QCOMPARE(lineTexts(pdf.extractor.GetLines(1, -1, 0, false)).value(line), text);
}

// Author boxes two by two, each name followed by an ORCID mark set as its letters, tiny and
// raised a thin space after the name: the layout gives the mark as a line of its own, between
// the row's names and the boxes' addresses. Helvetica 12: "Tupa" ends at 201.69.
void TestPdfTextExtractor::orcidMarkRaisedAfterItsName_data()
{
    QTest::addColumn<QByteArray>("markAt");
    QTest::addColumn<QString>("line");
    QTest::newRow("a thin space after") << QByteArray("204.1") << u"Tariku J. Tupa iD"_s;
    // Farther than a thin space it is no mark of the name's.
    QTest::newRow("a word's width after") << QByteArray("215.0") << u"Tariku J. Tupa"_s;
}

void TestPdfTextExtractor::orcidMarkRaisedAfterItsName()
{
    QFETCH(QByteArray, markAt);
    QFETCH(QString, line);
    QTemporaryDir dir;
    OpenPdf pdf(writeFile(dir,
        handWrittenPdf("BT /F1 12 Tf 125 600 Td (Tariku J. Tupa) Tj ET\nBT /F1 4.2 Tf " + markAt
            + " 604.5 Td (iD) Tj ET\n"
              "BT /F1 12 Tf 342 600 Td (Gintaras B. Quispe) Tj ET\n"
              "BT /F1 10 Tf 130 587 Td (University of Auckland) Tj ET\n"
              "BT /F1 10 Tf 330 587 Td (Technion Israel Institute of Technology) Tj ET\n"
              "BT /F1 10 Tf 125 575 Td (Auckland, New Zealand) Tj ET\n"
              "BT /F1 10 Tf 370 575 Td (Haifa, Israel) Tj ET\n")));
    const QStringList lines = lineTexts(pdf.extractor.GetLines(1, -1, 0, false));
    QVERIFY2(lines.contains(line), qPrintable(lines.join(u'\n')));
}

// A letter that a font builds of its letter and an accent may be drawn after the rest of its
// word, and poppler then ends the word before it ("Kovacova-" "D" "urisova", the "D" drawn
// last): after a hyphen the parts go on with a gap far below a blank's, not with a blank.
// Helvetica 10: "Kovacova-" ends at 119.24, a blank is 2.78 wide.
void TestPdfTextExtractor::partsTouchingAfterAHyphenJoined_data()
{
    QTest::addColumn<QByteArray>("restAt");
    QTest::addColumn<QString>("text");
    QTest::newRow("touching") << QByteArray("119.24")
                              << u"Zuzana Kovacova-Durisova and\nKovacova-Durisova\n"_s;
    QTest::newRow("a twentieth of the size apart")
        << QByteArray("119.74") << u"Zuzana Kovacova-Durisova and\nKovacova-Durisova\n"_s;
    QTest::newRow("a blank apart")
        << QByteArray("122.02") << u"Zuzana Kovacova-Durisova and\nKovacova- Durisova\n"_s;
}

void TestPdfTextExtractor::partsTouchingAfterAHyphenJoined()
{
    QFETCH(QByteArray, restAt);
    QFETCH(QString, text);
    const double at = restAt.toDouble();
    QTemporaryDir dir;
    OpenPdf pdf(writeFile(dir,
        handWrittenPdf("BT /F1 10 Tf 72 712 Td (Zuzana Kovacova-Durisova and) Tj ET\n"
                       "BT /F1 10 Tf 72 700 Td (Kovacova-) Tj ET\nBT /F1 10 Tf "
            + QByteArray::number(at + 7.22, 'f', 2) + " 700 Td (urisova) Tj ET\nBT /F1 10 Tf "
            + restAt + " 700 Td (D) Tj ET\n")));
    QCOMPARE(pdf.text(0, 1, nullptr), text);
}

// TeX widens the blank after a word that ends in a small letter and a full stop; on a loose
// line of names it is twice the others ("D.-h." then "Hansen"), and the line below ends left of
// it, so that the layout gives the line's two sides as two blocks. A column's gutter as wide,
// after a sentence's end, parts the lines of two columns, each starting where the others of
// its column start. Helvetica 10 with blanks 5.78 wide (3 Tw); each gap is 11.2 wide.
void TestPdfTextExtractor::lineWholeAcrossTheBlankAfterAFullStop_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QStringList>("lines");
    QTest::newRow("a line of names")
        << QByteArray(
               "BT /F1 10 Tf 3 Tw 72 700 Td (G. Wojcikiewicz, J.-B. de Villiers, D.-h.) Tj "
               "ET\nBT /F1 10 Tf 3 Tw 267.67 700 Td (Hansen, W. Lewis, N. Visser, M.) Tj ET\n"
               "BT /F1 10 Tf 3 Tw 72 686 Td (Dvorak, C. Ferrari and P. Bianchi) Tj ET\n")
        << QStringList {
               u"G. Wojcikiewicz, J.-B. de Villiers, D.-h. Hansen, W. Lewis, N. Visser, M."_s,
               u"Dvorak, C. Ferrari and P. Bianchi"_s
           };
    QTest::newRow("two columns") << QByteArray(
        "BT /F1 10 Tf 3 Tw 72 700 Td (Left column line one.) Tj ET\n"
        "BT /F1 10 Tf 3 Tw 190.58 700 Td (Right column line one) Tj ET\n"
        "BT /F1 10 Tf 3 Tw 72 686 Td (Left column line two.) Tj ET\n"
        "BT /F1 10 Tf 3 Tw 190.58 686 Td (Right column line two) Tj ET\n"
        "BT /F1 10 Tf 3 Tw 72 672 Td (Left column line three.) Tj ET\n"
        "BT /F1 10 Tf 3 Tw 190.58 672 Td (Right column line three) Tj ET\n")
                                 << QStringList { u"Left column line one."_s,
                                        u"Left column line two."_s, u"Left column line three."_s,
                                        u"Right column line one"_s, u"Right column line two"_s,
                                        u"Right column line three"_s };
}

void TestPdfTextExtractor::lineWholeAcrossTheBlankAfterAFullStop()
{
    QFETCH(QByteArray, content);
    QFETCH(QStringList, lines);
    QTemporaryDir dir;
    OpenPdf pdf(writeFile(dir, handWrittenPdf(content)));
    QCOMPARE(lineTexts(pdf.extractor.GetLines(1, -1, 0, false)), lines);
}

// A name broken over two lines whose rest carries a run of raised marks wider than the gap
// that joins two parts of a line (llncs's notes' marks, affiliation numbers and ORCID iD): the
// layout gives the marks as a line of their own, and the line's words after them apart from
// the name's rest before them. The marks go back after the name, and the line is whole.
void TestPdfTextExtractor::longMarksApartReadAfterTheirName_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("line");
    QTest::newRow("numbers and an ORCID iD")
        << u"data/orcidmarks.pdf"_s
        << u"Santos 2,1[0000\u22120003\u22128130\u22123233] , Wojslaw S. Patel 3 , Hemi T. "
           "Kaariainen 3 , and"_s;
    QTest::newRow("notes' marks apart, then numbers and an ORCID iD")
        << u"data/orcidmarks-notes.pdf"_s
        << u"Santos \u22C6 \u22C6 \u22C62,1[0000\u22120003\u22128130\u22123233] , Wojslaw S. "
           "Patel 3 , Hemi T. Kaariainen 3 ,"_s;
}

void TestPdfTextExtractor::longMarksApartReadAfterTheirName()
{
    QFETCH(QString, file);
    QFETCH(QString, line);
    OpenPdf pdf(QFINDTESTDATA(file));
    const QStringList lines = lineTexts(pdf.extractor.GetLines(1, -1, 0, false));
    QVERIFY2(lines.contains(line), qPrintable(lines.join(u'\n')));
}

// Blocks of names in a column left of the title and the abstract, whose last two the layout
// gives among and after the abstract's lines.
void TestPdfTextExtractor::marginColumnReadWhole()
{
    OpenPdf pdf(QFINDTESTDATA("data/margincolumn.pdf"));
    const QStringList lines = lineTexts(pdf.extractor.GetLines(1, -1, 0, false));
    const QStringList expected { u"Haruka Tanaka"_s, u"Lakeside University"_s, u"Bergen"_s,
        u"Norway"_s, u"Abebe Demir and"_s, u"Sulev Zhang"_s, u"Faculty of Medicine"_s,
        u"Riverbend College"_s, u"C\u00E1diz, Spain"_s, u"Tupac ter Horst"_s,
        u"National Institute of"_s, u"Marine Sciences"_s, u"Curitiba"_s, u"Brazil"_s,
        u"Oskar Fischer"_s, u"Lakeside University"_s, u"Bergen"_s, u"Norway"_s,
        u"Flowering Time of Alpine"_s, u"Meadow Plants"_s };
    QCOMPARE(lines.mid(0, expected.size()), expected);
    QCOMPARE(lines.indexOf(u"Keywords: alpine plants, phenology, snow"_s), expected.size() + 4);
}

// Twelve lines of text at x 72 with a number beside each, in Helvetica 10 (digits 5.56 wide):
// numbers at the left aligned on their right edge at x 60, or at the right starting at x 540
// (rightAligned: ending at x 552).
QByteArray numberedLines(const QList<int> &numbers, bool right, bool rightAligned = false)
{
    QByteArray content;
    for (qsizetype i = 0; i < numbers.size(); ++i) {
        const QByteArray y = QByteArray::number(700 - 14 * i);
        const QByteArray number = QByteArray::number(numbers.at(i));
        const double x
            = right ? (rightAligned ? 552 - 5.56 * number.size() : 540) : 60 - 5.56 * number.size();
        content += "BT /F1 10 Tf 72 " + y + " Td (Words of line " + QByteArray::number(i + 1)
            + " here) Tj ET BT /F1 10 Tf " + QByteArray::number(x, 'f', 2) + " " + y + " Td ("
            + number + ") Tj ET\n";
    }
    return content;
}

void TestPdfTextExtractor::marginLineNumbersLeftOut_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<bool>("numbersKept");
    const QList<int> rising { 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19 };
    QTest::newRow("left margin") << numberedLines(rising, false) << false;
    QTest::newRow("right margin") << numberedLines(rising, true) << false;
    // lineno sets the numbers right of the text aligned on their right edges.
    QTest::newRow("right margin, aligned on the right")
        << numberedLines({ 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12 }, true, true) << false;
    QTest::newRow("every other line numbered")
        << numberedLines({ 2, 4, 6, 8, 10, 12, 14, 16, 18, 20, 22, 24 }, false) << false;
    // A column of figures that does not count the lines is text.
    QTest::newRow("figures in no order")
        << numberedLines({ 5, 3, 8, 12, 1, 7, 9, 4, 11, 2, 6, 10 }, false) << true;
    QTest::newRow("too few to be a column") << numberedLines({ 1, 2, 3, 4, 5 }, false) << true;
}

void TestPdfTextExtractor::marginLineNumbersLeftOut()
{
    QFETCH(QByteArray, content);
    QFETCH(bool, numbersKept);
    QTemporaryDir dir;
    OpenPdf pdf(writeFile(dir, handWrittenPdf(content)));
    const QStringList lines = lineTexts(pdf.extractor.GetLines(1, -1, 0, false));
    QStringList words;
    for (qsizetype i = 0; i < content.count("Words of line"); ++i)
        words.append(u"Words of line %1 here"_s.arg(i + 1));
    if (numbersKept) {
        // Read as a column of their own beside the lines.
        QVERIFY2(lines.size() > words.size(), qPrintable(lines.join(u'|')));
        for (const QString &line : std::as_const(words))
            QVERIFY(lines.contains(line));
    } else {
        QCOMPARE(lines, words);
    }
}

// A line printed over another (a journal's head under a class's draft line) reads as two
// lines, each whole, not as their words taken in turn ("Draft version Journal,").
void TestPdfTextExtractor::overprintedLinesReadApart()
{
    OpenPdf pdf(QFINDTESTDATA("data/overprint.pdf"));
    const QStringList lines = lineTexts(pdf.extractor.GetLines(1, -1, 0, false));
    for (const QString &line : { u"Draft version June 21, 2020"_s,
             u"The Astrophysical Journal, 890:12 (10pp), 2020 June 21"_s })
        QVERIFY2(lines.contains(line), qPrintable(lines.join(u'|')));
}

void TestPdfTextExtractor::unreadableFilesGiveNoDocument_data()
{
    QTest::addColumn<QByteArray>("content");
    QFile styled(QFINDTESTDATA("data/styled.pdf"));
    QVERIFY(styled.open(QIODevice::ReadOnly));
    const QByteArray pdf = styled.readAll();
    QFile locked(QFINDTESTDATA("data/locked.pdf"));
    QVERIFY(locked.open(QIODevice::ReadOnly));
    QTest::newRow("locked with a password") << locked.readAll();
    QTest::newRow("cut in half") << pdf.left(pdf.size() / 2);
    QTest::newRow("header only") << QByteArray("%PDF-1.4\n");
    QTest::newRow("garbage after the header")
        << QByteArray("%PDF-1.5\n1 0 obj << /Type /Catalog /Pages 9 0 R >> endobj\n"
                      "xref 0 1\ntrailer << /Root 1 0 R /Size -3 >>\nstartxref\n99999\n%%EOF");
    QTest::newRow("empty file") << QByteArray();
}

void TestPdfTextExtractor::unreadableFilesGiveNoDocument()
{
    QFETCH(QByteArray, content);
    QTemporaryDir dir;
    const QString path = dir.filePath(u"broken.pdf"_s);
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(content);
    file.close();

    OpenPdf pdf(path);
    QCOMPARE(pdf.extractor.pageCount(), 0);
    bool ok = true;
    QVERIFY(pdf.text(0, -1, nullptr, &ok).isEmpty());
    QVERIFY(!ok);
    QVERIFY(pdf.extractor.GetLines(1, -1, 0, true).isEmpty());

    const QString logged = QString::fromUtf8(
        TestUtils::readFile(FileDebugLog::mostRecentLogPath(m_logDir.filePath(u"log"_s))));
    QVERIFY2(logged.contains(path), qPrintable(logged));
}

void TestPdfTextExtractor::documentsWithoutEnoughText_data()
{
    QTest::addColumn<QByteArray>("pdf");
    QTest::addColumn<int>("pageCount");
    QTest::newRow("scanned page, no text") << makePdf({ {} }, true) << 0;
    QTest::newRow("one line only") << makePdf({ { { u"Lonely line"_s }, {} } }) << 0;
    QTest::newRow("one line on each of two pages")
        << makePdf({ { { u"First line"_s }, {} }, { { u"Second line"_s }, {} } }) << 2;
    QTest::newRow("second line only on page six")
        << makePdf({ { { u"One"_s }, {} }, {}, {}, {}, {}, { { u"Six"_s }, {} } }) << 0;
}

void TestPdfTextExtractor::documentsWithoutEnoughText()
{
    QFETCH(QByteArray, pdf);
    QFETCH(int, pageCount);
    QTemporaryDir dir;
    OpenPdf opened(writeFile(dir, pdf));
    QCOMPARE(opened.extractor.pageCount(), pageCount);
    bool ok = false;
    opened.text(0, -1, nullptr, &ok);
    QCOMPARE(ok, pageCount > 0);
}

void TestPdfTextExtractor::rotatedWords()
{
    QTemporaryDir dir;
    OpenPdf pdf(
        writeFile(dir, makePdf({ { { u"Upright one"_s, u"Upright two"_s }, u"Sideways"_s } })));
    // The sideways line stays, empty.
    QCOMPARE(pdf.text(0, 1), u"Upright one\nUpright two\n\n"_s);

    QString all;
    QTextStream out(&all);
    QVERIFY(pdf.extractor.extractText(&out, 0, 1, TextExtractor::ExtractRotatedText, nullptr));
    out.flush();
    QVERIFY(all.contains(u"Sideways"_s));
}

void TestPdfTextExtractor::fontSizeHeldWithinBounds_data()
{
    QTest::addColumn<QByteArray>("size");
    QTest::addColumn<int>("fontSize");

    QTest::newRow("ordinary") << "11.5"_ba << 11;
    QTest::newRow("beyond any page") << "3000000000"_ba << 1000000;
}

void TestPdfTextExtractor::fontSizeHeldWithinBounds()
{
    QFETCH(QByteArray, size);
    QFETCH(int, fontSize);
    QTemporaryDir dir;
    // A second line, since a PDF of one line is taken for a scan.
    OpenPdf pdf(writeFile(dir,
        handWrittenPdf("BT /F1 12 Tf 72 700 Td (Heading line) Tj ET BT /F1 " + size
            + " Tf 72 100 Td (W) Tj ET")));
    const QVector<OldClient::Line> lines = pdf.extractor.GetLines(1, -1, 0, false);
    for (const OldClient::Line &line : lines) {
        for (const OldClient::Word &word : line.words) {
            if (word.text == u"W"_s) {
                QCOMPARE(word.fontSize, fontSize);
                return;
            }
        }
    }
    QFAIL("the word is not among the lines");
}

void TestPdfTextExtractor::filteredStreamsReadOnEveryPage_data()
{
    QTest::addColumn<QByteArray>("filter");
    QTest::addColumn<QByteArray>("map");
    QTest::addColumn<QByteArray>("content");
    // A long comment makes the map many times larger than its deflated bytes.
    const QByteArray map = "/CIDInit /ProcSet findresource begin 12 dict begin begincmap\n%"
        + QByteArray(20000, 'x')
        + "\n/CMapName /Swapped def\n"
          "1 begincodespacerange <00> <FF> endcodespacerange\n"
          "2 beginbfchar <41> <005A> <42> <0059> endbfchar\n"
          "endcmap CMapName currentdict /CMap defineresource pop end end\n";
    const QByteArray content
        = "BT /F1 12 Tf 72 700 Td (AB) Tj ET BT /F1 12 Tf 72 600 Td (AB) Tj ET";
    // qCompress puts the length in front of the zlib stream.
    const auto deflated = [](const QByteArray &bytes) { return qCompress(bytes).mid(4); };
    const auto wrongChecksum = [&deflated](const QByteArray &bytes) {
        QByteArray wrong = deflated(bytes);
        wrong.back() = char(wrong.back() ^ 0x55);
        return wrong;
    };
    const auto hexadecimal
        = [&deflated](const QByteArray &bytes) { return deflated(bytes).toHex() + '>'; };
    QTest::newRow("deflated") << "/Filter /FlateDecode"_ba << deflated(map) << deflated(content);
    // The engine reads a stream without looking at its checksum.
    QTest::newRow("deflated, wrong checksum")
        << "/Filter /FlateDecode"_ba << wrongChecksum(map) << wrongChecksum(content);
    QTest::newRow("hexadecimal, deflated")
        << "/Filter [/ASCIIHexDecode /FlateDecode]"_ba << hexadecimal(map) << hexadecimal(content);
}

void TestPdfTextExtractor::filteredStreamsReadOnEveryPage()
{
    QFETCH(QByteArray, filter);
    QFETCH(QByteArray, map);
    QFETCH(QByteArray, content);
    // Both pages show one content stream in font /F1, whose Unicode map reads the codes of "AB"
    // as "ZY".
    const QByteArray page = "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] "
                            "/Resources << /Font << /F1 5 0 R >> >> /Contents 6 0 R >>";
    QTemporaryDir dir;
    const QString path = writeFile(dir,
        pdfOfObjects({
            "<< /Type /Catalog /Pages 2 0 R >>",
            "<< /Type /Pages /Kids [3 0 R 4 0 R] /Count 2 >>",
            page,
            page,
            "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /ToUnicode 7 0 R >>",
            streamObject(filter, content),
            streamObject(filter, map),
        }));
    for (const int first : { 1, 2 }) {
        OpenPdf pdf(path);
        const int second = 3 - first;
        QCOMPARE(lineTexts(pdf.extractor.GetLines(first, -1, 0, false)),
            QStringList({ u"ZY"_s, u"ZY"_s }));
        QCOMPARE(lineTexts(pdf.extractor.GetLines(second, -1, 0, false)),
            QStringList({ u"ZY"_s, u"ZY"_s }));
    }
}

// An embedded Type 1 font whose dictionary names no encoding: the codes of "ABC" read by the
// encoding in its program's clear text, wherever in it that stands.
void TestPdfTextExtractor::type1ProgramsEncodingRead_data()
{
    QTest::addColumn<QByteArray>("clearText");
    QTest::addColumn<QString>("text");
    const QByteArray name = "/FontName /QTest def\n";
    const QByteArray array = "/Encoding 256 array\n0 1 255 {1 index exch /.notdef put} for\n"
                             "dup 65 /C put\ndup 66 /A put\ndup 67 /T put\nreadonly def\n";
    const QByteArray head = "%!PS-AdobeFont-1.0: QTest 001.000\n11 dict begin\n/FontType 1 def\n"
                            "/FontMatrix [0.001 0 0 0.001 0 0 ]readonly def\n";
    const QByteArray tail = "currentdict end\ncurrentfile eexec\n";
    QByteArray comments;
    for (int i = 0; i < 100; ++i)
        comments += "%" + QByteArray::number(i) + "\n";
    QTest::newRow("an array after the name") << head + name + array + tail << u"CAT"_s;
    QTest::newRow("an array before the name") << head + array + name + tail << u"CAT"_s;
    QTest::newRow("entries two to a line, lines ended by returns")
        << QByteArray(head + name
               + "/Encoding 256 array\r0 1 255 {1 index exch /.notdef put} for\r"
                 "dup 65 /C put dup 66 /A put\rdup 67 /T put\rreadonly def\r" + tail)
        << u"CAT"_s;
    QTest::newRow("the standard encoding")
        << head + name + "/Encoding StandardEncoding def\n" + tail << u"ABC"_s;
    QTest::newRow("an array after ninety lines")
        << head + comments.left(comments.indexOf("%90\n")) + name + array + tail << u"CAT"_s;
    QTest::newRow("an array after a hundred lines")
        << head + comments + name + array + tail << u"ABC"_s;
    QTest::newRow("no name") << head + array + tail << u"CAT"_s;
    QTest::newRow("an entry over two lines")
        << QByteArray(head + name + "/Encoding 256 array\ndup 65\n/C put\ndup 66 /A put\n"
                                  "dup 67 /T put\nreadonly def\n" + tail)
        << u"CAT"_s;
    QTest::newRow("no eexec line") << head + name + array << u"CAT"_s;
}

void TestPdfTextExtractor::type1ProgramsEncodingRead()
{
    QFETCH(QByteArray, clearText);
    QFETCH(QString, text);
    // The encrypted part the engine never reads, a few thousand bytes as in a real program.
    QByteArray encrypted;
    for (int i = 0; i < 6000; ++i)
        encrypted += char((i * 131 + 7) % 251);
    const QByteArray program = clearText + encrypted;
    const QByteArray fontFile = "/Length1 " + QByteArray::number(clearText.size()) + " /Length2 "
        + QByteArray::number(encrypted.size()) + " /Length3 0 /Filter /FlateDecode";
    // Both pages show "ABC" in font /F1, the second reading the program that the first kept.
    const QByteArray page = "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] "
                            "/Resources << /Font << /F1 5 0 R >> >> /Contents 6 0 R >>";
    QTemporaryDir dir;
    const QString path = writeFile(dir,
        pdfOfObjects({
            "<< /Type /Catalog /Pages 2 0 R >>",
            "<< /Type /Pages /Kids [3 0 R 4 0 R] /Count 2 >>",
            page,
            page,
            "<< /Type /Font /Subtype /Type1 /BaseFont /QTest /FirstChar 65 /LastChar 67 "
            "/Widths [600 600 600] /FontDescriptor 7 0 R >>",
            streamObject({}, "BT /F1 12 Tf 72 700 Td (ABC) Tj ET"),
            "<< /Type /FontDescriptor /FontName /QTest /Flags 4 /FontBBox [0 0 600 700] "
            "/ItalicAngle 0 /Ascent 700 /Descent 0 /CapHeight 700 /StemV 80 /FontFile 8 0 R >>",
            streamObject(fontFile, qCompress(program).mid(4)),
        }));
    OpenPdf pdf(path);
    QCOMPARE(lineTexts(pdf.extractor.GetLines(1, -1, 0, false)), QStringList({ text }));
    QCOMPARE(lineTexts(pdf.extractor.GetLines(2, -1, 0, false)), QStringList({ text }));
}

// A composite font whose descendant is no font dictionary: the page is read as the engine reads
// it (that font's codes by its fallback), and so is the next one, which reads the fonts kept.
void TestPdfTextExtractor::descendantFontOfAnyKindPassedOver_data()
{
    QTest::addColumn<QByteArray>("descendant");
    QTest::newRow("a number") << "5"_ba;
    QTest::newRow("a name") << "/Helvetica"_ba;
    QTest::newRow("null") << "null"_ba;
    QTest::newRow("a reference to a number") << "8 0 R"_ba;
    QTest::newRow("a reference to no object") << "99 0 R"_ba;
    QTest::newRow("an array") << "[7 0 R]"_ba;
}

void TestPdfTextExtractor::descendantFontOfAnyKindPassedOver()
{
    QFETCH(QByteArray, descendant);
    const QByteArray page = "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] "
                            "/Resources << /Font << /F1 5 0 R /F2 7 0 R >> >> /Contents 6 0 R >>";
    QTemporaryDir dir;
    const QString path = writeFile(dir,
        pdfOfObjects({
            "<< /Type /Catalog /Pages 2 0 R >>",
            "<< /Type /Pages /Kids [3 0 R 4 0 R] /Count 2 >>",
            page,
            page,
            "<< /Type /Font /Subtype /Type0 /BaseFont /Lost /Encoding /Identity-H "
            "/DescendantFonts ["
                + descendant + "] >>",
            streamObject(
                {}, "BT /F1 12 Tf 72 700 Td <00410042> Tj ET BT /F2 12 Tf 72 600 Td (Kept) Tj ET"),
            "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>",
            "42",
        }));
    OpenPdf pdf(path);
    const QStringList lines { u"AB"_s, u"Kept"_s };
    QCOMPARE(lineTexts(pdf.extractor.GetLines(1, -1, 0, false)), lines);
    QCOMPARE(lineTexts(pdf.extractor.GetLines(2, -1, 0, false)), lines);
}

// A PDF/A file's output intent, which the reading leaves out of the document it lays out, takes
// nothing else of the catalogue with it, and the file stays as it was.
void TestPdfTextExtractor::outputIntentLeavesTextAndFileAlone()
{
    const QString path = QFINDTESTDATA("data/outputintent.pdf");
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // The catalogue with its intent stands in an object stream, as pdfTeX writes it.
    const QByteArray before = file.readAll();
    {
        OpenPdf pdf(path);
        QCOMPARE(pdf.extractor.pageCount(), 2);
        QCOMPARE(pdf.text(0, 2),
            u"Archived Records of Coastal Erosion\nThe first page of a paper kept for the long term.\n"
            "The second page goes on.\n"_s);
    }
    QVERIFY(file.seek(0));
    QCOMPARE(file.readAll(), before);
}

void TestPdfTextExtractor::tenPagesKept()
{
    QList<PageText> pages;
    for (int page = 1; page <= 12; ++page) {
        QStringList lines;
        for (int line = 0; line < 20; ++line)
            lines.append(u"page %1 line %2"_s.arg(page).arg(line));
        pages.append({ lines, {} });
    }
    QTemporaryDir dir;
    OpenPdf pdf(writeFile(dir, makePdf(pages)));
    QCOMPARE(pdf.extractor.pageCount(), 12);
    // Laying a page out polls the callback; a page that is kept is not laid out again.
    int polls = 0;
    pdf.extractor.setCancelCallback([&polls] {
        ++polls;
        return false;
    });
    const auto pollsFor = [&](int page) {
        polls = 0;
        const QVector<OldClient::Line> lines = pdf.extractor.GetLines(page, -1, 0, page % 2);
        return lines.isEmpty() ? -1 : polls;
    };
    for (int page = 2; page <= 11; ++page)
        QVERIFY(pollsFor(page) > 0);
    QCOMPARE(pollsFor(11), 0);
    QCOMPARE(pollsFor(2), 0);
    // Page 1, laid out when the document was opened, was the least recently used.
    QVERIFY(pollsFor(1) > 0);
    QVERIFY(pollsFor(3) > 0);
}

void TestPdfTextExtractor::newDeviceClosesPreviousDocument()
{
    OpenPdf pdf(QFINDTESTDATA("data/styled.pdf"));
    QVERIFY(pdf.text(0, 1).contains(u"PageOne"_s));

    // Page 1 of the first document is cached: the second must not be answered from it.
    QFile other(QFINDTESTDATA("data/twocolumn.pdf"));
    QVERIFY(other.open(QIODevice::ReadOnly));
    pdf.extractor.setDevice(&other);
    QCOMPARE(pdf.extractor.pageCount(), 1);
    QString text = pdf.text(0, 1);
    QVERIFY(text.startsWith(u"Leftcolumn line 1\n"_s));

    // A device that cannot be read leaves no document at all, not the previous one.
    QByteArray bytes("%PDF-1.4");
    QBuffer buffer(&bytes);
    QVERIFY(buffer.open(QIODevice::ReadOnly));
    QTest::ignoreMessage(QtWarningMsg,
        "FIXME: PdfTextExtractor should not rely on the passed device being a "
        "file");
    pdf.extractor.setDevice(&buffer);
    QCOMPARE(pdf.extractor.pageCount(), 0);
    bool ok = true;
    text = pdf.text(0, 1, nullptr, &ok);
    QVERIFY(!ok);
    QVERIFY(text.isEmpty());
}

void TestPdfTextExtractor::cancelStopsWithinAPage()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"long.pdf"_s);
    writeLongPdf(path, 3);
    OpenPdf pdf(path);
    QCOMPARE(pdf.extractor.pageCount(), 3);

    // Page 2 is not laid out yet. Asked only between pages, the callback would be polled
    // four times for pages 2 and 3 and never cancel.
    int polls = 0;
    pdf.extractor.setCancelCallback([&polls] { return ++polls >= 5; });
    bool ok = true;
    const QString text = pdf.text(1, 2, nullptr, &ok);
    QVERIFY(!ok);
    QVERIFY(!text.contains(u"p2l99c5"_s));
    QVERIFY(!text.contains(u"p3l"_s));
}

void TestPdfTextExtractor::canceledPageIsNotKept()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"long.pdf"_s);
    writeLongPdf(path, 2);
    OpenPdf pdf(path);
    int polls = 0;
    pdf.extractor.setCancelCallback([&polls] { return ++polls >= 3; });
    QVERIFY(pdf.extractor.GetLines(2, -1, 0, false).isEmpty());

    pdf.extractor.setCancelCallback({});
    bool ok = false;
    const QString text = pdf.text(1, 1, nullptr, &ok);
    QVERIFY(ok);
    QVERIFY(text.contains(u"p2l0c0"_s));
    QVERIFY(text.contains(u"p2l99c5"_s));
}

void TestPdfTextExtractor::extractorsOnSeveralThreads()
{
    // The import thread and the indexing thread read PDFs at the same time.
    const QStringList paths { QFINDTESTDATA("data/styled.pdf"),
        QFINDTESTDATA("data/twocolumn.pdf") };
    QStringList expected;
    for (const QString &path : paths)
        expected.append(OpenPdf(path).text(0, -1));
    std::vector<QStringList> results(4);
    std::vector<std::thread> threads;
    for (size_t i = 0; i < results.size(); ++i) {
        threads.emplace_back([&paths, &results, i] {
            for (int round = 0; round < 10; ++round) {
                for (const QString &path : paths)
                    results[i].append(OpenPdf(path).text(0, -1));
            }
        });
    }
    for (std::thread &thread : threads)
        thread.join();
    for (const QStringList &texts : results) {
        QCOMPARE(texts.size(), 20);
        for (int i = 0; i < texts.size(); ++i)
            QCOMPARE(texts.at(i), expected.at(i % 2));
    }
}

QTEST_MAIN(TestPdfTextExtractor)
#include "tst_PdfTextExtractor.moc"
