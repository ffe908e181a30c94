/*
 * Checks how a StringListEdit splits its text into items, which commas it takes as separators,
 * what an accepted completion replaces, and when and where its hint shows. Qt Test calls the
 * private slots one after another, and a slot with a twin ending in _data() runs once for each
 * row, reading the columns by name with QFETCH. Each test builds its own widgets, so nothing
 * passes between them but the system clipboard, which the paste test overwrites. Tests that depend
 * on the focus show and activate a window first, since only a widget in the active window gets the
 * keyboard.
 */
#include <ui/details/StringListEdit.h>

#include <QApplication>
#include <QClipboard>
#include <QCompleter>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QTextCursor>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

class TestStringListEdit : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void items_data();
    void items();
    void replaceCommasWithSemicolons_data();
    void replaceCommasWithSemicolons();
    void commasBecomeSemicolonsInTheEditor();
    void storedItemsKeepTheirCommas();
    void acceptCompletion_data();
    void acceptCompletion();
    void hintOnlyWhileEditable_data();
    void hintOnlyWhileEditable();
    void hintStaysOnTheEditAsThePaneScrollsAndTheWindowMoves();
};

void TestStringListEdit::items_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("list");
    QTest::addColumn<QStringList>("set");
    QTest::newRow("semicolons") << u"alpha; beta;gamma"_s
                                << QStringList { u"alpha"_s, u"beta"_s, u"gamma"_s }
                                << QStringList { u"alpha"_s, u"beta"_s, u"gamma"_s };
    // Items are trimmed and the ones left empty are dropped: the part between the second and third
    // semicolon gives "beta", the two blanks after it give nothing. The blank inside "gamma delta"
    // stays, so a blank does not separate.
    QTest::newRow("empty items, blanks and line breaks")
        << u" alpha ;; \n beta\r\n;  ;gamma delta ;"_s
        << QStringList { u"alpha"_s, u"beta"_s, u"gamma delta"_s }
        << QStringList { u"alpha"_s, u"beta"_s, u"gamma delta"_s };
    // Repeats are found after trimming and with regard to case: "beta " repeats "beta", but
    // "Alpha" does not repeat "alpha". The list keeps all five items, the set three, in the order
    // of their first appearance.
    QTest::newRow("exact repeats go, the first stays in place")
        << u"beta; alpha; beta ;Alpha; alpha"_s
        << QStringList { u"beta"_s, u"alpha"_s, u"beta"_s, u"Alpha"_s, u"alpha"_s }
        << QStringList { u"beta"_s, u"alpha"_s, u"Alpha"_s };
    QTest::newRow("empty") << QString() << QStringList() << QStringList();
}

void TestStringListEdit::items()
{
    QFETCH(QString, text);
    QFETCH(QStringList, list);
    QFETCH(QStringList, set);
    StringListEdit edit;
    edit.setPlainText(text);
    QCOMPARE(edit.stringList(), list);
    QCOMPARE(edit.stringSet(), set);
}

void TestStringListEdit::replaceCommasWithSemicolons_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("replaced");
    // One character replaces one character, so the text keeps its length (8 here) and a cursor
    // position means the same place before and after.
    QTest::newRow("every comma, no blank added") << u"a,b, c,,"_s << u"a;b; c;;"_s;
    QTest::newRow("no comma") << u"a; b"_s << u"a; b"_s;
}

void TestStringListEdit::replaceCommasWithSemicolons()
{
    QFETCH(QString, text);
    QFETCH(QString, replaced);
    QCOMPARE(StringListEdit::replaceCommasWithSemicolons(text), replaced);
}

void TestStringListEdit::commasBecomeSemicolonsInTheEditor()
{
    QWidget window;
    auto *edit = new StringListEdit(&window);
    new QVBoxLayout(&window);
    window.layout()->addWidget(edit);
    window.show();
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    edit->setFocus();

    QTest::keyClicks(edit, u"red,green"_s);
    QCOMPARE(edit->toPlainText(), u"red;green"_s);

    // Pasted commas too, with the cursor where the paste left it.
    QTextCursor cursor = edit->textCursor();
    // Position 3 is the end of "red". Ten characters are pasted there, so the cursor has to end at
    // 3 + 10 = 13. The last pasted semicolon then meets the one typed before, and the empty item
    // between them is left out of stringList().
    cursor.setPosition(3);
    edit->setTextCursor(cursor);
    QApplication::clipboard()->setText(u"blue,pink,"_s);
    edit->paste();
    QCOMPARE(edit->toPlainText(), u"redblue;pink;;green"_s);
    QCOMPARE(edit->cursorPosition(), 13);
    QCOMPARE(edit->stringList(), QStringList({ u"redblue"_s, u"pink"_s, u"green"_s }));
}

// Subject headings hold commas ("Neoplasms, Lung"): a stored list shown in the editor, and
// then added to, keeps them; only what the user types or pastes is taken as separators.
void TestStringListEdit::storedItemsKeepTheirCommas()
{
    QWidget window;
    auto *edit = new StringListEdit(&window);
    new QVBoxLayout(&window);
    window.layout()->addWidget(edit);
    window.show();
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    edit->setPlainText(u"Neoplasms, Lung; Humans"_s);
    QCOMPARE(edit->stringList(), QStringList({ u"Neoplasms, Lung"_s, u"Humans"_s }));
    edit->setFocus();
    // Ctrl+End puts the cursor behind "Humans", so the typed comma starts a third item. Replacing
    // commas in the whole text at this point would also split "Neoplasms, Lung".
    QTest::keyClick(edit, Qt::Key_End, Qt::ControlModifier);
    QTest::keyClicks(edit, u", Mice"_s);
    QCOMPARE(edit->toPlainText(), u"Neoplasms, Lung; Humans; Mice"_s);
    QCOMPARE(edit->stringList(), QStringList({ u"Neoplasms, Lung"_s, u"Humans"_s, u"Mice"_s }));
}

void TestStringListEdit::acceptCompletion_data()
{
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("after");
    QTest::addColumn<QString>("result");
    QTest::newRow("first item, from the start") << u"be"_s << QString() << u"beta"_s;
    // No blank follows the semicolon here, yet the result has one: "be" gives way to " beta". In
    // the row above, the item starts the text and gets no blank.
    QTest::newRow("later item, after the separator and a blank")
        << u"one;be"_s << QString() << u"one; beta"_s;
    QTest::newRow("text after the cursor stays")
        << u"one; be"_s << u"; two"_s << u"one; beta; two"_s;
    // A line break begins an item just as a semicolon does. It stays in the text, and the blank
    // goes in behind it.
    QTest::newRow("item after a line break") << u"one\nbe"_s << QString() << u"one\n beta"_s;
}

void TestStringListEdit::acceptCompletion()
{
    QFETCH(QString, before);
    QFETCH(QString, after);
    QFETCH(QString, result);
    StringListEdit edit;
    QCompleter completer(QStringList { u"alpha"_s, u"beta"_s });
    edit.setCompleter(&completer);
    edit.setPlainText(before + after);
    QTextCursor cursor = edit.textCursor();
    // The completion replaces what lies between the start of the item and the cursor, so the
    // cursor has to stand between the two parts. For "one; be" that is position 7, and "; two"
    // behind it is not touched.
    cursor.setPosition(int(before.size()));
    edit.setTextCursor(cursor);
    // Sending the completer's signal directly does the work of choosing an entry in its popup, so
    // the test needs no window, focus or key press.
    Q_EMIT completer.activated(u"beta"_s);
    QCOMPARE(edit.toPlainText(), result);
}

void TestStringListEdit::hintOnlyWhileEditable_data()
{
    QTest::addColumn<bool>("readOnly");
    QTest::newRow("editable") << false;
    QTest::newRow("read-only") << true;
}

void TestStringListEdit::hintOnlyWhileEditable()
{
    QFETCH(bool, readOnly);
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    auto *edit = new StringListEdit(&window);
    auto *elsewhere = new QLineEdit(&window);
    layout->addWidget(edit);
    layout->addWidget(elsewhere);
    edit->setItemName(u"Tag"_s);
    edit->setReadOnly(readOnly);
    // Room above the edit for the hint, which the screen would otherwise push down.
    window.move(100, 200);
    window.show();
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    edit->setFocus();
    // The label gets its text from the item name in both rows; being read-only shows only in its
    // visibility.
    QCOMPARE(edit->hintLabel()->text(), u"Tag 1; Tag 2; ..."_s);
    QCOMPARE(edit->hintLabel()->isVisible(), !readOnly);
    if (!readOnly) {
        // QRect::bottom() is the last pixel row inside the rectangle, hence the 1: a hint 20 high
        // at y 180 ends at 199 and touches an edit whose top is at 200. Both sides are screen
        // coordinates.
        QCOMPARE(
            edit->hintLabel()->frameGeometry().bottom() + 1, edit->mapToGlobal(QPoint(0, 0)).y());
    }
    elsewhere->setFocus();
    QVERIFY(!edit->hintLabel()->isVisible());
}

// The details pane scrolls under a focused edit, and the user moves or resizes the window: the
// hint stays on the edit's top edge, and goes while the edit is out of the pane's sight.
void TestStringListEdit::hintStaysOnTheEditAsThePaneScrollsAndTheWindowMoves()
{
    QWidget window;
    auto *windowLayout = new QVBoxLayout(&window);
    auto *pane = new QScrollArea(&window);
    windowLayout->addWidget(pane);
    auto *fields = new QWidget(pane);
    auto *layout = new QVBoxLayout(fields);
    auto *above = new QLabel(u"Abstract"_s, fields);
    above->setMinimumHeight(150);
    layout->addWidget(above);
    auto *edit = new StringListEdit(fields);
    edit->setItemName(u"Tag"_s);
    layout->addWidget(edit);
    auto *below = new QLabel(u"Files"_s, fields);
    // With 150 above the edit and 400 below it, a window 260 high always has something to scroll,
    // and at the maximum the edit has left the pane at the top.
    below->setMinimumHeight(400);
    layout->addWidget(below);
    pane->setWidget(fields);
    pane->setWidgetResizable(true);
    window.resize(300, 260);
    window.move(100, 200);
    window.show();
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    edit->setFocus();
    QLabel *hint = edit->hintLabel();
    const auto onTheEdit = [edit, hint] {
        return hint->isVisible()
            && hint->frameGeometry().bottom() + 1 == edit->mapToGlobal(QPoint(0, 0)).y();
    };
    QTRY_VERIFY(onTheEdit());

    // 60 is less than the height of the label above, so the edit moves up but stays in sight.
    pane->verticalScrollBar()->setValue(60);
    QTRY_VERIFY(onTheEdit());
    window.move(160, 240);
    QTRY_VERIFY(onTheEdit());
    window.resize(340, 300);
    QTRY_VERIFY(onTheEdit());

    // Scrolled out of sight and back.
    pane->verticalScrollBar()->setValue(pane->verticalScrollBar()->maximum());
    QTRY_VERIFY(!hint->isVisible());
    // The focus stays in the edit while it is out of sight, so scrolling alone has to bring the
    // hint back: no new focus event will.
    QVERIFY(edit->hasFocus());
    pane->verticalScrollBar()->setValue(0);
    QTRY_VERIFY(onTheEdit());
}

QTEST_MAIN(TestStringListEdit)
#include "tst_StringListEdit.moc"
