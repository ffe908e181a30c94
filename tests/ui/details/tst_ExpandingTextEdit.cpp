/*
 * Drives an ExpandingTextEdit with simulated keys, the clipboard and direct calls, and checks its
 * height, its text limits and what it paints. Tests that type put the editor into the Window
 * fixture, which can give it the focus; the others build what they need themselves. The _data
 * slots feed their rows to the test of the same name through QFETCH. Activation, focus and layout
 * settle in the event loop, so heights are awaited with QTRY macros rather than compared at once.
 */
#include <ui/details/ExpandingTextEdit.h>

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTest>
#include <QTextCursor>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// The editor in a window, laid out at its own height, with a second widget to take the focus.
struct Window
{
    // Owns both children through Qt's parent link, so edit and elsewhere live exactly as long as
    // this struct and a test must not delete them.
    QWidget window;
    ExpandingTextEdit *edit;
    QLineEdit *elsewhere;

    Window()
    {
        auto *layout = new QVBoxLayout(&window);
        edit = new ExpandingTextEdit(&window);
        elsewhere = new QLineEdit(&window);
        layout->addWidget(edit);
        layout->addWidget(elsewhere);
        // The stretch takes up the spare height of the window, so the editor gets only the height
        // it asks for.
        layout->addStretch();
        window.resize(400, 600);
        window.show();
    }
    // Activation arrives later from the window system, and hasFocus() is false in an inactive
    // window, so the wait comes first. A false result lets the caller's QVERIFY end the test
    // before any key is sent.
    bool focusEditor()
    {
        window.activateWindow();
        if (!QTest::qWaitForWindowActive(&window))
            return false;
        edit->setFocus(Qt::OtherFocusReason);
        return edit->hasFocus();
    }
    void typeLines(int count)
    {
        for (int line = 0; line < count; ++line) {
            if (line > 0)
                QTest::keyClick(edit, Qt::Key_Return);
            QTest::keyClicks(edit, u"line %1"_s.arg(line));
        }
    }
};

} // namespace

class TestExpandingTextEdit : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void growsUpToMaximumExpandLines_data();
    void growsUpToMaximumExpandLines();
    void lengthCapStopsTypingOnly_data();
    void lengthCapStopsTypingOnly();
    void reflowText_data();
    void reflowText();
    void returnLimit_data();
    void returnLimit();
    void plainTextChangedOnlyOnTextChanges();
    void markupInValuesStaysText();
    void longWordsAreShownOnTheLinesTheyTake_data();
    void longWordsAreShownOnTheLinesTheyTake();
    void heightFollowsTheWidth_data();
    void heightFollowsTheWidth();
};

void TestExpandingTextEdit::growsUpToMaximumExpandLines_data()
{
    QTest::addColumn<int>("maximumExpandLines");
    QTest::addColumn<int>("lines");
    QTest::addColumn<int>("shownLines");
    QTest::newRow("one line") << 5 << 1 << 1;
    QTest::newRow("three lines") << 5 << 3 << 3;
    QTest::newRow("five lines") << 5 << 5 << 5;
    QTest::newRow("six lines scroll") << 5 << 6 << 5;
    QTest::newRow("fifteen for the abstract") << 15 << 17 << 15;
}

// The editor is as tall as its lines, up to maximumExpandLines; beyond it scrolls while
// focused only.
void TestExpandingTextEdit::growsUpToMaximumExpandLines()
{
    QFETCH(int, maximumExpandLines);
    QFETCH(int, lines);
    QFETCH(int, shownLines);
    Window window;
    window.edit->setMaximumExpandLines(maximumExpandLines);
    // Measured while the editor is empty, so it holds one line plus any frame and margins, which
    // the comparisons below then need not know.
    const int oneLine = window.edit->height();
    // Each further line is expected to add the line spacing and one pixel. With a spacing of 17,
    // six lines under a limit of 5 give oneLine + 4 * 18, or 72 px more than one line.
    const int step = window.edit->fontMetrics().lineSpacing() + 1;
    QVERIFY(window.focusEditor());
    window.typeLines(lines);
    QCOMPARE(window.edit->lineCount(), lines);
    QTRY_COMPARE(window.edit->height(), oneLine + (shownLines - 1) * step);
    QCOMPARE(window.edit->verticalScrollBarPolicy(),
        lines > maximumExpandLines ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);

    window.elsewhere->setFocus(Qt::TabFocusReason);
    QTRY_COMPARE(window.edit->height(), oneLine + (shownLines - 1) * step);
    QCOMPARE(window.edit->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
}

void TestExpandingTextEdit::lengthCapStopsTypingOnly_data()
{
    QTest::addColumn<QString>("programText");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("pasted");
    QTest::addColumn<QString>("result");
    QTest::newRow("typing stops at the limit")
        << QString() << u"abcdefghijklmno"_s << QString() << u"abcdefghij"_s;
    QTest::newRow("pasting keeps the first characters")
        << QString() << QString() << u"abcdefghijklmno"_s << u"abcdefghij"_s;
    QTest::newRow("paste after typing fills up to the limit")
        << QString() << u"abc"_s << u"defghijklmno"_s << u"abcdefghij"_s;
    // U+1D6FC, a mathematical alpha as pasted from a paper, is a pair of UTF-16 units.
    QTest::newRow("a character pair that does not fit is left out whole")
        << QString() << QString() << u"abcdefghi\U0001D6FCxyz"_s << u"abcdefghi"_s;
    QTest::newRow("a longer text from the program is kept whole")
        << u"a text of twenty one"_s << u"xyz"_s << u"more"_s << u"a text of twenty one"_s;
}

void TestExpandingTextEdit::lengthCapStopsTypingOnly()
{
    QFETCH(QString, programText);
    QFETCH(QString, typed);
    QFETCH(QString, pasted);
    QFETCH(QString, result);
    Window window;
    // The cap counts UTF-16 units, not characters: nine letters and the alpha make eleven, so the
    // paste ends after nine, and the x behind the alpha is not pulled forward into the free place.
    window.edit->setMaxLength(10);
    window.edit->setPlainText(programText);
    QCOMPARE(window.edit->toPlainText(), programText);
    QVERIFY(window.focusEditor());
    // setPlainText() leaves the cursor at the start, where typing would put new text in front of
    // the program's.
    window.edit->moveCursor(QTextCursor::End);
    QTest::keyClicks(window.edit, typed);
    if (!pasted.isEmpty()) {
        QApplication::clipboard()->setText(pasted);
        window.edit->paste();
    }
    QCOMPARE(window.edit->toPlainText(), result);
    QVERIFY(window.edit->textCursor().position() <= result.size());

    // Deleting still works at the limit.
    QTest::keyClick(window.edit, Qt::Key_Backspace);
    // Each expected result ends in a character of one unit, so Backspace shortens it by exactly
    // one. The program's 20 units become 19, still over the cap, so the cap must not block edits
    // that shrink the text.
    QCOMPARE(window.edit->toPlainText(), result.chopped(1));
}

void TestExpandingTextEdit::reflowText_data()
{
    QTest::addColumn<QString>("pasted");
    QTest::addColumn<QString>("inserted");
    // A lone line feed becomes a space and joins two lines; two in a row become a space and one
    // line feed, which keeps the paragraph break.
    QTest::newRow("single and double line feeds") << u"one\ntwo\n\nthree"_s << u"one two \nthree"_s;
    QTest::newRow("carriage return and line feed") << u"one\r\ntwo"_s << u"one \ntwo"_s;
    QTest::newRow("no breaks") << u"one two"_s << u"one two"_s;
}

void TestExpandingTextEdit::reflowText()
{
    QFETCH(QString, pasted);
    QFETCH(QString, inserted);
    ExpandingTextEdit edit;
    QCOMPARE(edit.reflowText(pasted), inserted);

    edit.setReflowPastedText(true);
    QApplication::clipboard()->setText(pasted);
    edit.paste();
    QCOMPARE(edit.toPlainText(), QString(inserted).replace(u'\r', u'\n'));
}

void TestExpandingTextEdit::returnLimit_data()
{
    QTest::addColumn<int>("maximumTotalLines");
    QTest::addColumn<int>("lines");
    QTest::newRow("limit reached") << 3 << 3;
    // Zero means no limit: three typed lines, one Return and one Enter give five blocks.
    QTest::newRow("no limit") << 0 << 5;
}

void TestExpandingTextEdit::returnLimit()
{
    QFETCH(int, maximumTotalLines);
    QFETCH(int, lines);
    Window window;
    window.edit->setMaximumTotalLines(maximumTotalLines);
    QVERIFY(window.focusEditor());
    window.typeLines(3);
    QTest::keyClick(window.edit, Qt::Key_Return);
    QTest::keyClick(window.edit, Qt::Key_Enter);
    QCOMPARE(window.edit->document()->blockCount(), lines);
}

void TestExpandingTextEdit::plainTextChangedOnlyOnTextChanges()
{
    ExpandingTextEdit edit;
    QSignalSpy changed(&edit, &ExpandingTextEdit::plainTextChanged);
    edit.setPlainText(u"bold words"_s);
    QCOMPARE(changed.count(), 1);
    QCOMPARE(changed.last().first().toString(), u"bold words"_s);

    QTextCursor cursor(edit.document());
    cursor.select(QTextCursor::Document);
    QTextCharFormat bold;
    bold.setFontWeight(QFont::Bold);
    // QTextEdit emits textChanged() for a change of format too, so plainTextChanged() cannot
    // simply pass that signal on; the count has to stay at 1.
    cursor.mergeCharFormat(bold);
    QCOMPARE(changed.count(), 1);

    edit.setPlainText(u"other"_s);
    QCOMPARE(changed.count(), 2);
}

void TestExpandingTextEdit::markupInValuesStaysText()
{
    ExpandingTextEdit edit;
    const QString title = u"The <i>E. coli</i> genome &amp; <b>more</b>"_s;
    // QTextEdit::setText() guesses whether a string is HTML, and these tags would make it say yes:
    // they would vanish from the plain text and the entity would turn into a bare ampersand.
    edit.setText(title);
    QCOMPARE(edit.toPlainText(), title);
    QCOMPARE(edit.inactiveText(), title);
}

void TestExpandingTextEdit::longWordsAreShownOnTheLinesTheyTake_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("one long word") << u"Supercalifragilistic"_s.repeated(15);
    QTest::newRow("a long word among short ones")
        << u"See "_s + u"https://example.org/"_s + u"a1b2c3d4"_s.repeated(12) + u" for more"_s;
    QTest::newRow("paragraphs") << u"One.\nTwo.\nThree.\nFour."_s;
}

// Unfocused, the editor shows its text on as many lines as it has made room for: a word longer
// than a line is broken as the editor breaks it, not cut at the first line above empty lines,
// and each paragraph starts a line, not run on after the one before it.
void TestExpandingTextEdit::longWordsAreShownOnTheLinesTheyTake()
{
    QFETCH(QString, text);
    Window window;
    window.edit->setMaximumExpandLines(5);
    // As the details pane shows a title: one line to type, in a large bold font.
    window.edit->setMaximumTotalLines(1);
    QFont font = window.edit->font();
    font.setBold(true);
    font.setPointSize(14);
    window.edit->setFont(font);
    window.edit->setText(text);
    QVERIFY(QTest::qWaitForWindowExposed(&window.window));
    window.elsewhere->setFocus(Qt::OtherFocusReason);
    QTRY_VERIFY(!window.edit->hasFocus());
    // Every row takes at least three lines. Without this wait an early layout of one line would
    // make the limit below zero, and ink anywhere would pass.
    QTRY_VERIFY(window.edit->lineCount() > 2);
    const int lines = std::min(window.edit->lineCount(), 5);
    const QImage shown = window.edit->viewport()->grab().toImage();
    QVERIFY(!shown.isNull());
    // replace() applies to the file name and not to the directory in front of it: the row "one
    // long word" is saved as expanding-text-edit-one-long-word.png.
    QVERIFY(shown.save(QCoreApplication::applicationDirPath()
        + u"/expanding-text-edit-%1.png"_s.arg(QString::fromLatin1(QTest::currentDataTag()))
              .replace(u' ', u'-')));
    // The bottom right corner is taken to be free of text. Ink is what is more than 80 grey levels
    // darker: on a white background of 255, a pixel below 175.
    const QRgb background = shown.pixel(shown.width() - 1, shown.height() - 1);
    int lowestInk = -1;
    for (int y = 0; y < shown.height(); ++y) {
        for (int x = 0; x < shown.width(); ++x) {
            if (qGray(shown.pixel(x, y)) < qGray(background) - 80) {
                lowestInk = y;
                break;
            }
        }
    }
    const int lineSpacing = window.edit->fontMetrics().lineSpacing();
    // The last shown line starts at (lines - 1) * lineSpacing. With four lines of 20 px the ink
    // must reach 60 px or lower; text cut after its first line would end near 20 px.
    QVERIFY2(lowestInk >= (lines - 1) * lineSpacing,
        qPrintable(
            u"ink down to %1 px, %2 lines of %3 px"_s.arg(lowestInk).arg(lines).arg(lineSpacing)));
}

void TestExpandingTextEdit::heightFollowsTheWidth_data()
{
    QTest::addColumn<int>("width");
    QTest::newRow("narrow pane") << 300;
    QTest::newRow("wide pane") << 900;
}

// The details pane is laid out, and moves between the library and a reader tab of another
// width, after a document's title was given to it: unfocused, the title keeps all its lines,
// neither cut to the lines it took at another width nor standing on empty ones.
void TestExpandingTextEdit::heightFollowsTheWidth()
{
    QFETCH(int, width);
    const QString title = u"On the calibration of tidal energy in CO2 over decades of records"_s;
    QTabWidget tabs;
    auto *pane = new QWidget(&tabs);
    auto *layout = new QVBoxLayout(pane);
    auto *edit = new ExpandingTextEdit(pane);
    layout->addWidget(edit);
    layout->addStretch();
    tabs.addTab(pane, u"Library"_s);
    tabs.resize(width, 600);
    // Set before the tabs are shown, when the pane does not have its final width yet, so lines
    // counted now have to be counted again after the layout.
    edit->setText(title);
    tabs.show();
    QVERIFY(QTest::qWaitForWindowExposed(&tabs));
    QTRY_VERIFY(edit->width() > width / 2);
    // What an editor made at that width counts.
    ExpandingTextEdit fresh;
    fresh.setText(title);
    fresh.resize(edit->size());
    fresh.show();
    QVERIFY(QTest::qWaitForWindowExposed(&fresh));
    QTRY_COMPARE(edit->lineCount(), fresh.lineCount());
    // fresh was forced to the size of edit, so its own height proves nothing; its
    // minimumSizeHint() tells what the text needs at this width.
    QTRY_COMPARE(edit->height(), fresh.minimumSizeHint().height());
    QVERIFY(tabs.grab().save(QCoreApplication::applicationDirPath()
        + u"/expanding-text-edit-%1.png"_s.arg(QString::fromLatin1(QTest::currentDataTag()))
              .replace(u' ', u'-')));
}

QTEST_MAIN(TestExpandingTextEdit)
#include "tst_ExpandingTextEdit.moc"
