/*
 * Checks NoteEditor as a user meets it: text goes into its inner edit field, mouse events go to
 * its close button, link and body, and a help event asks for its tool tip. Signal spies record
 * what the editor reports, above all edited, which carries the text and the uuid. Tests that
 * depend on geometry wait until the window is exposed and force a repaint or send events only
 * then. Most editors are children of a page widget on the stack, which deletes them.
 */
#include <common/SandboxedTestMain.h>
#include <pdfViewer/widgets/NoteEditor.h>

#include <QCoreApplication>
#include <QHelpEvent>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QTest>
#include <QTextDocument>
#include <QToolTip>

using namespace Qt::StringLiterals;

class TestNoteEditor : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void closingReportsEdits_data();
    void closingReportsEdits();
    void setNoteWithTheSameTextIsNoChange();
    void closeButtonNeedsPressAndReleaseOnIt();
    void linkEndsBeforeTheCloseButton_data();
    void linkEndsBeforeTheCloseButton();
    void dragPaintsOpaqueUntilRelease();
    void readOnlyToolTipNamesTheAuthorAsWritten_data();
    void readOnlyToolTipNamesTheAuthorAsWritten();
};

void TestNoteEditor::closingReportsEdits_data()
{
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("readOnly");
    QTest::addColumn<bool>("reported");
    QTest::newRow("changed") << u"old"_s << u"new"_s << false << true;
    QTest::newRow("unchanged") << u"old"_s << u"old"_s << false << false;
    QTest::newRow("cleared") << u"old"_s << QString() << false << true;
    // An empty note left empty is reported all the same, unlike the unchanged text two rows up.
    QTest::newRow("empty stays empty") << QString() << QString() << false << true;
    // The text differs, yet a read-only editor must report nothing.
    QTest::newRow("read-only") << u"old"_s << u"new"_s << true << false;
}

void TestNoteEditor::closingReportsEdits()
{
    QFETCH(QString, before);
    QFETCH(QString, typed);
    QFETCH(bool, readOnly);
    QFETCH(bool, reported);
    QWidget page;
    page.resize(600, 400);
    auto *editor = new NoteEditor(NoteEditor::CloseButton, true, &page);
    editor->setUuid(u"annotation-1"_s);
    editor->setAuthor(u"Ada"_s);
    editor->setNote(before);
    page.show();
    // Writing to the inner field stands in for typing: it changes the shown text but not the
    // stored one, which only setNote sets here.
    editor->findChild<QPlainTextEdit *>(u"note"_s)->setPlainText(typed);
    // Comes after the text is changed, so the read-only row closes with a real difference pending.
    editor->setReadOnly(readOnly);
    QSignalSpy edited(editor, &NoteEditor::edited);
    editor->close();
    QCOMPARE(edited.count(), reported ? 1 : 0);
    if (reported)
        QCOMPARE(edited.first(), (QList<QVariant> { typed, u"annotation-1"_s }));
}

void TestNoteEditor::setNoteWithTheSameTextIsNoChange()
{
    NoteEditor editor(NoteEditor::NoButton, false);
    editor.setNote(u"text"_s);
    // The signal is overloaded, so qOverload has to pick the one with a text and an int.
    QSignalSpy changed(&editor, qOverload<const QString &, int>(&NoteEditor::textChanged));
    editor.setNote(u"text"_s);
    QCOMPARE(changed.count(), 0);
    editor.setNote(u"other"_s);
    QCOMPARE(changed.count(), 1);

    // A typed text given back as the note's stored text has nothing left to save.
    editor.findChild<QPlainTextEdit *>(u"note"_s)->setPlainText(u"typed"_s);
    editor.setNote(u"typed"_s);
    // Created after setNote, so that it counts only what save() emits.
    QSignalSpy edited(&editor, &NoteEditor::edited);
    editor.save();
    QCOMPARE(edited.count(), 0);
}

void TestNoteEditor::closeButtonNeedsPressAndReleaseOnIt()
{
    QWidget page;
    page.resize(600, 400);
    auto *editor = new NoteEditor(NoteEditor::CloseButton, false, &page);
    editor->resize(264, 240);
    page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page));
    editor->repaint();
    const QRect close = editor->closeButtonRect();
    QVERIFY(close.isValid());
    QTest::mousePress(editor, Qt::LeftButton, {}, close.center());
    // Released 40 pixels below the button's centre, the press must not close the editor; only the
    // second pair, both on the button, does.
    QTest::mouseRelease(editor, Qt::LeftButton, {}, close.center() + QPoint(0, 40));
    QVERIFY(editor->isVisible());
    QTest::mousePress(editor, Qt::LeftButton, {}, close.center());
    QTest::mouseRelease(editor, Qt::LeftButton, {}, close.center());
    QVERIFY(!editor->isVisible());
}

void TestNoteEditor::linkEndsBeforeTheCloseButton_data()
{
    QTest::addColumn<bool>("closeButton");
    QTest::newRow("with a close button") << true;
    QTest::newRow("without one") << false;
}

// The link ends 3.5 pixels before what stands at the right of the writing area: the close
// button when there is one, else the area's edge. A click in that gap follows no link.
void TestNoteEditor::linkEndsBeforeTheCloseButton()
{
    QFETCH(bool, closeButton);
    QWidget page;
    page.resize(600, 400);
    auto *editor = new NoteEditor(
        closeButton ? NoteEditor::CloseButton : NoteEditor::NoButton, false, &page);
    editor->resize(264, 240);
    editor->setLinkText(u"Reply to this note"_s);
    page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page));
    editor->repaint();
    const QRect close = editor->closeButtonRect();
    QCOMPARE(close.isValid(), closeButton);
    // The button's left edge is a whole pixel, while the text area's right edge is cut down to one
    // for the click position.
    const int end = closeButton ? close.left() : int(editor->textRect().right());
    const int y = int(editor->textRect().y()) + 8;
    QSignalSpy followed(editor, &NoteEditor::linkClicked);

    // One pixel before the end lies inside the 3.5 pixel gap. Eight pixels before it, the next
    // click is 4.5 pixels within the link.
    QTest::mouseClick(editor, Qt::LeftButton, {}, QPoint(end - 1, y));
    QCOMPARE(followed.count(), 0);
    QTest::mouseClick(editor, Qt::LeftButton, {}, QPoint(end - 8, y));
    QCOMPARE(followed.count(), 1);
    // Neither click may have been taken for one on the close button.
    QVERIFY(editor->isVisible());
}

void TestNoteEditor::dragPaintsOpaqueUntilRelease()
{
    QWidget page;
    page.resize(600, 400);
    auto *editor = new NoteEditor(NoteEditor::CloseButton, true, &page);
    editor->setGeometry(10, 10, 264, 240);
    editor->setAuthor(u"Ada"_s);
    editor->setAuthorColor(Qt::red);
    editor->setNote(u"A note on the page"_s);
    page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page));
    QVERIFY(editor->translucent());
    QTest::mousePress(editor, Qt::LeftButton, {}, QPoint(40, 40));
    // Built by hand so that it says the left button is held, which makes it a drag. The global
    // position is worked out while the editor is still at its old place.
    QMouseEvent move(QEvent::MouseMove, QPointF(90, 60), editor->mapToGlobal(QPointF(90, 60)),
        Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(editor, &move);
    QVERIFY(!editor->translucent());
    // The pointer went from (40, 40) to (90, 60), that is by (50, 20), which takes the editor from
    // (10, 10) to (60, 30).
    QCOMPARE(editor->pos(), QPoint(60, 30));
    // In the moved editor (40, 40) is the same point of the page as (90, 60) was before, (100,
    // 70), so the release adds no movement.
    QTest::mouseRelease(editor, Qt::LeftButton, {}, QPoint(40, 40));
    QVERIFY(editor->translucent());
    page.grab().save(QCoreApplication::applicationDirPath() + u"/note-editor.png"_s);
}

void TestNoteEditor::readOnlyToolTipNamesTheAuthorAsWritten_data()
{
    QTest::addColumn<QString>("author");
    QTest::newRow("plain name") << u"Eve Example"_s;
    // Put into rich text unescaped, this name would lose its tags and show as "Eve & Co".
    QTest::newRow("name holding markup") << u"<b>Eve</b> & <i>Co</i>"_s;
}

void TestNoteEditor::readOnlyToolTipNamesTheAuthorAsWritten()
{
    QFETCH(QString, author);
    NoteEditor editor(NoteEditor::CloseButton, true, nullptr);
    editor.resize(264, 240);
    editor.setAuthor(author);
    editor.setReadOnly(true);
    editor.show();
    QVERIFY(QTest::qWaitForWindowExposed(&editor));
    const QPoint at(20, 60);
    QHelpEvent help(QEvent::ToolTip, at, editor.mapToGlobal(at));
    // sendEvent returns after the event is handled, so the tool tip's text can be read at once.
    QCoreApplication::sendEvent(&editor, &help);
    const QString shown = QToolTip::text();
    // What the tool tip shows, as it reads the text.
    QTextDocument displayed;
    // QToolTip guesses the format in the same way, so the test reads the text as the user would
    // see it.
    if (Qt::mightBeRichText(shown))
        displayed.setHtml(shown);
    else
        displayed.setPlainText(shown);
    QCOMPARE(displayed.toPlainText(), u"Only %1 can edit this note"_s.arg(author));
    // A name without markup needs no escaping, so the raw text must match too.
    if (!Qt::mightBeRichText(author))
        QCOMPARE(shown, u"Only %1 can edit this note"_s.arg(author));
    // The tool tip is shared by the whole application, so each row takes its own down.
    QToolTip::hideText();
}

QUILLERY_SANDBOXED_TEST_MAIN(TestNoteEditor)
#include "tst_NoteEditor.moc"
