#include <ui/details/NotesWidget.h>
#include <ui/details/RichNoteEdit.h>

#include <data/records/Document.h>

#include <QAction>
#include <QApplication>
#include <QScrollArea>
#include <QSignalSpy>
#include <QTest>
#include <QTextCursor>
#include <QTextEdit>
#include <QToolBar>

using namespace Qt::StringLiterals;

class TestRichNoteEdit : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void markupRoundTrip_data();
    void markupRoundTrip();
    void markupIsNormalised_data();
    void markupIsNormalised();
    void longNoteIsShownInOneChange();
    void typingIsAnUnsavedChange();
    void undoStopsAtTheNoteShown_data();
    void undoStopsAtTheNoteShown();
    void formattingKeys_data();
    void formattingKeys();
    void readOnlyNoteIsNotFormatted_data();
    void readOnlyNoteIsNotFormatted();
    void everyFormatActionHasAnIcon_data();
    void everyFormatActionHasAnIcon();
    void typingGoesOnAfterAToolBarButton_data();
    void typingGoesOnAfterAToolBarButton();
    void savedNoteShownAgainIsNoNewChange();
    void noteChangedElsewhereFollowsOnlyWithoutFocus();
    void unsavedEditOutlivesAChangeElsewhere();
    void longNoteIsKeptWhole_data();
    void longNoteIsKeptWhole();
    void selectionCountLabels_data();
    void selectionCountLabels();
};

// What the editor writes reads back to the same markup, so showing a stored note and saving it
// again changes nothing.
void TestRichNoteEdit::markupRoundTrip_data()
{
    QTest::addColumn<QString>("markup");
    QTest::newRow("empty note") << QString();
    QTest::newRow("plain") << u"<m:note>Read again before the exam</m:note>"_s;
    QTest::newRow("bold run") << u"<m:note>a<m:bold>b</m:bold></m:note>"_s;
    QTest::newRow("line break") << u"<m:note>a<m:linebreak/>b</m:note>"_s;
    QTest::newRow("nested formats")
        << u"<m:note><m:bold><m:italic><m:underline>all</m:underline></m:italic></m:bold>"
           "<m:italic>some</m:italic></m:note>"_s;
    QTest::newRow("entities") << u"<m:note>x &amp; &lt;y&gt; &quot;q&quot;</m:note>"_s;
    QTest::newRow("right-aligned") << u"<m:note><m:right>r</m:right></m:note>"_s;
    QTest::newRow("two centred runs stay apart")
        << u"<m:note><m:center>a</m:center>b<m:center>c</m:center></m:note>"_s;
    QTest::newRow("a centred run of two lines")
        << u"<m:note><m:center>a<m:linebreak/><m:bold>b</m:bold></m:center></m:note>"_s;
}

void TestRichNoteEdit::markupRoundTrip()
{
    QFETCH(QString, markup);
    RichNoteEdit edit;
    edit.setNoteMarkup(markup);
    QCOMPARE(edit.noteMarkup(), markup);
    QVERIFY(!edit.hasUnsavedChanges());
}

void TestRichNoteEdit::markupIsNormalised_data()
{
    QTest::addColumn<QString>("markup");
    QTest::addColumn<QString>("normalised");
    QTest::addColumn<QString>("plainText");
    QTest::newRow("left alignment is no element")
        << u"<m:note><m:left>a</m:left></m:note>"_s << u"<m:note>a</m:note>"_s << u"a"_s;
    QTest::newRow("line break with a blank, as merged notes have it")
        << u"<m:note>old<m:linebreak /><m:linebreak />new</m:note>"_s
        << u"<m:note>old<m:linebreak/><m:linebreak/>new</m:note>"_s << u"old\n\nnew"_s;
    QTest::newRow("unknown element keeps its text")
        << u"<m:note>a<m:strike>b</m:strike></m:note>"_s << u"<m:note>ab</m:note>"_s << u"ab"_s;
    QTest::newRow("plain text keeps its lines")
        << u"first\nsecond"_s << u"<m:note>first<m:linebreak/>second</m:note>"_s
        << u"first\nsecond"_s;
    QTest::newRow("broken markup keeps its text")
        << u"<m:note><m:bold>a</m:note>"_s << u"<m:note><m:bold>a</m:bold></m:note>"_s << u"a"_s;
}

void TestRichNoteEdit::markupIsNormalised()
{
    QFETCH(QString, markup);
    QFETCH(QString, normalised);
    QFETCH(QString, plainText);
    RichNoteEdit edit;
    QSignalSpy changed(&edit, &RichNoteEdit::textChanged);
    edit.setNoteMarkup(markup);
    QVERIFY(changed.count() > 0);
    QCOMPARE(edit.noteMarkup(), normalised);
    QCOMPARE(edit.textEdit()->toPlainText(), plainText);
    QVERIFY(!edit.hasUnsavedChanges());
}

// A note read piece by piece into the editor was laid out and announced at every piece: a note
// of a megabyte (an imported abstract, a merge) kept the window still for minutes.
void TestRichNoteEdit::longNoteIsShownInOneChange()
{
    QString markup = u"<m:note>"_s;
    for (int i = 0; i < 2000; ++i)
        markup += u"line <m:bold>%1</m:bold><m:linebreak/>"_s.arg(i);
    markup += u"</m:note>"_s;
    RichNoteEdit edit;
    edit.setNoteMarkup(u"<m:note>the note shown before</m:note>"_s);
    QSignalSpy changed(&edit, &RichNoteEdit::textChanged);
    edit.setNoteMarkup(markup);
    // The old note goes, the new one comes.
    QVERIFY2(changed.count() <= 2, qPrintable(QString::number(changed.count())));
    QCOMPARE(edit.noteMarkup(), markup);
}

void TestRichNoteEdit::typingIsAnUnsavedChange()
{
    RichNoteEdit edit;
    edit.setNoteMarkup(u"<m:note>a</m:note>"_s);
    edit.textEdit()->moveCursor(QTextCursor::End);
    QTest::keyClicks(edit.textEdit(), u"b"_s);
    QVERIFY(edit.hasUnsavedChanges());
    QCOMPARE(edit.noteMarkup(), u"<m:note>ab</m:note>"_s);
}

// Undo takes back what the user did to the note shown, never the showing of it: the note would
// vanish, or another document's note come back, and be saved as this one's.
void TestRichNoteEdit::undoStopsAtTheNoteShown_data()
{
    QTest::addColumn<QString>("markup");
    QTest::addColumn<QString>("typed");
    QTest::newRow("markup") << u"<m:note>a<m:bold>b</m:bold></m:note>"_s << QString();
    QTest::newRow("plain text") << u"first\nsecond"_s << QString();
    QTest::newRow("mixed markup") << u"<m:note>a</m:note><b>c</b>"_s << QString();
    QTest::newRow("markup, after typing") << u"<m:note>a<m:bold>b</m:bold></m:note>"_s << u"xy"_s;
}

void TestRichNoteEdit::undoStopsAtTheNoteShown()
{
    QFETCH(QString, markup);
    QFETCH(QString, typed);
    RichNoteEdit edit;
    edit.setNoteMarkup(u"<m:note>the note of another document</m:note>"_s);
    edit.setNoteMarkup(markup);
    const QString shown = edit.noteMarkup();
    edit.textEdit()->moveCursor(QTextCursor::End);
    QTest::keyClicks(edit.textEdit(), typed);
    for (int i = 0; i < 5; ++i)
        QTest::keyClick(edit.textEdit(), Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(edit.noteMarkup(), shown);
    QVERIFY(!edit.hasUnsavedChanges());
}

void TestRichNoteEdit::formattingKeys_data()
{
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::addColumn<bool>("bold");
    QTest::newRow("control") << Qt::KeyboardModifiers(Qt::ControlModifier) << true;
    QTest::newRow("control and shift")
        << Qt::KeyboardModifiers(Qt::ControlModifier | Qt::ShiftModifier) << false;
    QTest::newRow("control and alt")
        << Qt::KeyboardModifiers(Qt::ControlModifier | Qt::AltModifier) << false;
}

void TestRichNoteEdit::formattingKeys()
{
    QFETCH(Qt::KeyboardModifiers, modifiers);
    QFETCH(bool, bold);
    RichNoteEdit edit;
    edit.setNoteMarkup(u"<m:note>x</m:note>"_s);
    edit.textEdit()->selectAll();
    QTest::keyClick(edit.textEdit(), Qt::Key_B, modifiers);
    QCOMPARE(edit.noteMarkup().contains(u"<m:bold>"_s), bold);
}

void TestRichNoteEdit::readOnlyNoteIsNotFormatted_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<int>("key");
    QTest::newRow("bold key") << QString() << int(Qt::Key_B);
    QTest::newRow("underline key") << QString() << int(Qt::Key_U);
    for (const char *name : { "noteBoldAction", "noteItalicAction", "noteUnderlineAction",
             "noteAlignCentreAction", "noteAlignRightAction" })
        QTest::newRow(name) << QString::fromLatin1(name) << 0;
}

// The note of a document the user may not edit (another member's in a group) can be selected
// and copied, but its formatting stays as stored: a change would be saved into it.
void TestRichNoteEdit::readOnlyNoteIsNotFormatted()
{
    QFETCH(QString, action);
    QFETCH(int, key);
    RichNoteEdit edit;
    const QString note = u"<m:note>x</m:note>"_s;
    edit.setNoteMarkup(note);
    edit.setReadOnly(true);
    QSignalSpy changed(&edit, &RichNoteEdit::textChanged);
    edit.textEdit()->selectAll();
    if (key != 0) {
        QTest::keyClick(edit.textEdit(), Qt::Key(key), Qt::ControlModifier);
    } else {
        auto *found = edit.findChild<QAction *>(action);
        QVERIFY(found);
        found->trigger();
    }
    QCOMPARE(edit.noteMarkup(), note);
    QVERIFY(!edit.hasUnsavedChanges());
    QCOMPARE(changed.count(), 0);
}

void TestRichNoteEdit::everyFormatActionHasAnIcon_data()
{
    QTest::addColumn<QString>("action");
    for (const char *name : { "noteBoldAction", "noteItalicAction", "noteUnderlineAction",
             "noteAlignLeftAction", "noteAlignCentreAction", "noteAlignRightAction" })
        QTest::newRow(name) << QString::fromLatin1(name);
}

// The tool bar shows icons only: an action without one is a blank button.
void TestRichNoteEdit::everyFormatActionHasAnIcon()
{
    QFETCH(QString, action);
    RichNoteEdit edit;
    const auto *found = edit.findChild<QAction *>(action);
    QVERIFY(found);
    QVERIFY(!found->icon().pixmap(16, 16).isNull());
}

void TestRichNoteEdit::typingGoesOnAfterAToolBarButton_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("markup");
    QTest::newRow("bold") << u"noteBoldAction"_s << u"<m:note>a<m:bold>b</m:bold></m:note>"_s;
    QTest::newRow("italic") << u"noteItalicAction"_s
                            << u"<m:note>a<m:italic>b</m:italic></m:note>"_s;
    QTest::newRow("centred") << u"noteAlignCentreAction"_s
                             << u"<m:note><m:center>ab</m:center></m:note>"_s;
}

// A click on a button of the tool bar in the middle of a line leaves the keyboard with the text:
// what is typed next goes into the note, in the format just chosen. The editor stands in a
// scroll area, as in the details pane, which takes the focus of a click nothing below it takes.
void TestRichNoteEdit::typingGoesOnAfterAToolBarButton()
{
    QFETCH(QString, action);
    QFETCH(QString, markup);
    QScrollArea pane;
    pane.setWidgetResizable(true);
    auto *edit = new RichNoteEdit(&pane); // the pane takes it over
    pane.setWidget(edit);
    pane.resize(400, 300);
    pane.show();
    pane.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&pane));
    QTest::mouseClick(edit->textEdit()->viewport(), Qt::LeftButton);
    QTRY_VERIFY(edit->hasFocus());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_A);
    auto *toolBar = edit->findChild<QToolBar *>(u"noteFormatToolBar"_s);
    QVERIFY(toolBar);
    QWidget *button = toolBar->widgetForAction(edit->findChild<QAction *>(action));
    QVERIFY(button);
    QTest::mouseClick(button, Qt::LeftButton);
    QVERIFY(edit->hasFocus());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_B);
    QCOMPARE(edit->noteMarkup(), markup);
}

// The owner saves on every reported change; the saved note coming back from the document must
// not be reported again, or the two would save each other for as long as the note is shown.
void TestRichNoteEdit::savedNoteShownAgainIsNoNewChange()
{
    NotesWidget widget;
    Document::Pointer document = Document::create();
    document->setNote(u"<m:note>first</m:note>"_s);
    widget.setDocument(document, 1);
    int saves = 0;
    connect(&widget, &NotesWidget::noteTextChanged, this, [&] {
        ++saves;
        document->setNote(widget.note());
    });
    widget.noteEdit()->textEdit()->moveCursor(QTextCursor::End);
    QTest::keyClicks(widget.noteEdit()->textEdit(), u"!"_s);
    QCOMPARE(saves, 1);
    QCOMPARE(document->note(), u"<m:note>first!</m:note>"_s);
    QCOMPARE(widget.note(), u"<m:note>first!</m:note>"_s);
    widget.setFieldValue(Document::NoteField, document->note());
    QCOMPARE(saves, 1);
}

void TestRichNoteEdit::noteChangedElsewhereFollowsOnlyWithoutFocus()
{
    NotesWidget widget;
    widget.show();
    QVERIFY(QTest::qWaitForWindowExposed(&widget));
    Document::Pointer document = Document::create();
    document->setNote(u"<m:note>first</m:note>"_s);
    widget.setDocument(document, 1);
    QSignalSpy changed(&widget, &NotesWidget::noteTextChanged);

    document->setNote(u"<m:note>synchronised</m:note>"_s);
    QCOMPARE(widget.note(), u"<m:note>synchronised</m:note>"_s);
    QCOMPARE(changed.count(), 0);

    widget.activateWindow();
    widget.noteEdit()->textEdit()->setFocus();
    QTRY_VERIFY(widget.noteEdit()->hasFocus());
    document->setNote(u"<m:note>while typing</m:note>"_s);
    QCOMPARE(widget.note(), u"<m:note>synchronised</m:note>"_s);
}

// The owner saves a while after the last change, also after the focus has left the editor: a
// synchronised note arriving meanwhile must not wipe out what was typed.
void TestRichNoteEdit::unsavedEditOutlivesAChangeElsewhere()
{
    NotesWidget widget;
    Document::Pointer document = Document::create();
    document->setNote(u"<m:note>first</m:note>"_s);
    widget.setDocument(document, 1);
    QTextEdit *edit = widget.noteEdit()->textEdit();
    edit->moveCursor(QTextCursor::End);
    edit->insertPlainText(u" typed"_s);
    QVERIFY(!widget.noteEdit()->hasFocus());

    document->setNote(u"<m:note>synchronised</m:note>"_s);
    QCOMPARE(widget.note(), u"<m:note>first typed</m:note>"_s);

    // Once saved, the editor follows the document again.
    document->setNote(widget.note());
    document->setNote(u"<m:note>synchronised later</m:note>"_s);
    QCOMPARE(widget.note(), u"<m:note>synchronised later</m:note>"_s);
}

// Imports and merges store notes past the field's length; showing and saving such a note must
// not lose its tail. Only what is added beyond the limit is cut, and never inside an element.
void TestRichNoteEdit::longNoteIsKeptWhole_data()
{
    QTest::addColumn<int>("storedLines");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("keptWhole");
    // Each line is one "m:linebreak" and ten characters: 24 markup characters.
    QTest::newRow("stored long, untouched") << 4000 << QString() << true;
    QTest::newRow("stored long, shortened") << 4000 << u"-"_s << true;
    QTest::newRow("typed past the limit") << 2700 << u"+"_s << false;
    QTest::newRow("pasted at the start past the limit") << 2700 << u"^"_s << false;
}

void TestRichNoteEdit::longNoteIsKeptWhole()
{
    QFETCH(int, storedLines);
    QFETCH(QString, typed);
    QFETCH(bool, keptWhole);
    QString text;
    for (int i = 0; i < storedLines; ++i)
        text += u"<m:linebreak/>line %1 ."_s.arg(i % 1000, 3, 10, QChar(u'0'));
    const QString stored = u"<m:note>"_s + text + u"</m:note>"_s;
    NotesWidget widget;
    Document::Pointer document = Document::create();
    document->setNote(stored);
    widget.setDocument(document, 1);
    QTextEdit *edit = widget.noteEdit()->textEdit();
    if (typed == u"-"_s) {
        edit->moveCursor(QTextCursor::End);
        edit->textCursor().deletePreviousChar();
    } else if (!typed.isEmpty()) {
        edit->moveCursor(typed == u"^"_s ? QTextCursor::Start : QTextCursor::End);
        edit->insertPlainText(QString(2000, QChar(u'x')));
    }
    const QString note = widget.note();
    const int limit = 65535;
    if (keptWhole) {
        QCOMPARE(note.size(), stored.size() - (typed.isEmpty() ? 0 : 1));
        QVERIFY(note.startsWith(stored.chopped(10)));
    } else {
        QVERIFY(note.size() <= limit);
        QVERIFY(note.size() > limit - 100);
        // What was stored stays whole; only the end of the addition is dropped.
        if (typed == u"^"_s)
            QVERIFY(note.endsWith(stored.mid(8)));
        else
            QVERIFY(note.startsWith(stored.chopped(9)));
    }
    // Whatever is saved is one well-formed note that reads back to itself.
    QVERIFY(note.endsWith(u"</m:note>"_s));
    widget.setNote(note);
    QCOMPARE(widget.note(), note);
}

void TestRichNoteEdit::selectionCountLabels_data()
{
    QTest::addColumn<int>("selectionCount");
    QTest::addColumn<bool>("multipleLabelShown");
    QTest::addColumn<QString>("greyText");
    QTest::newRow("one") << 1 << false << u"Enter your notes here"_s;
    QTest::newRow("several") << 3 << true << u"Add notes to selected documents here"_s;
}

void TestRichNoteEdit::selectionCountLabels()
{
    QFETCH(int, selectionCount);
    QFETCH(bool, multipleLabelShown);
    QFETCH(QString, greyText);
    NotesWidget widget;
    widget.show();
    widget.setDocument(Document::create(), selectionCount);
    QCOMPARE(widget.findChild<QWidget *>(u"notesMultipleDocumentsLabel"_s)->isVisible(),
        multipleLabelShown);
    QCOMPARE(widget.findChild<QWidget *>(u"annotationsLabel"_s)->isVisible(), !multipleLabelShown);
    QCOMPARE(widget.noteEdit()->greyText(), greyText);
}

QTEST_MAIN(TestRichNoteEdit)
#include "tst_RichNoteEdit.moc"
