/*
 * Checks which text changes a UserEditDetector reports as the focus enters and leaves an editor.
 * One data-driven test runs the same steps on several editor widgets, each described by an
 * EditorKind with callbacks to make, fill and focus it. A plain line edit beside the editor takes
 * the focus away, which is the moment the detector compares texts and may emit
 * textChangedManually. The tests that move real focus need an active window first; the one for
 * unsupported widgets sends focus events by hand instead.
 */
#include <ui/details/RichNoteEdit.h>
#include <ui/details/UserEditDetector.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QTextCursor>
#include <QTextEdit>
#include <QVBoxLayout>

#include <functional>

using namespace Qt::StringLiterals;

namespace {

// Carries what differs between widget types, so that the test body needs no knowledge of the
// concrete class. The default focusTarget is the editor itself; a composite editor whose inner
// widget takes the focus has to override it.
struct EditorKind
{
    // Makes the editor as a child of the given widget, which then owns and deletes it.
    std::function<QWidget *(QWidget *)> create;
    // Stands for the program or the user changing the value.
    std::function<void(QWidget *, const QString &)> set;
    // The widget that takes the keyboard focus.
    std::function<QWidget *(QWidget *)> focusTarget = [](QWidget *editor) { return editor; };
};

} // namespace

// Lets an EditorKind travel through the QVariant-based test table. The macro has to stand at
// global scope, so it comes after the unnamed namespace is closed.
Q_DECLARE_METATYPE(EditorKind)

class TestUserEditDetector : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void reportsOnlyUserChangesAtFocusOut_data();
    void reportsOnlyUserChangesAtFocusOut();
    void noteFormattingAloneIsAChange();
    void unsupportedWidgetsAreIgnored();
};

void TestUserEditDetector::initTestCase()
{
    // The field is a signal argument: QSignalSpy stores it in a QVariant, and the tests read it
    // back with value<Document::Field>().
    qRegisterMetaType<Document::Field>();
}

void TestUserEditDetector::reportsOnlyUserChangesAtFocusOut_data()
{
    QTest::addColumn<EditorKind>("kind");
    QTest::newRow("line edit") << EditorKind { [](QWidget *parent) {
                                                  return new QLineEdit(parent);
                                              },
        [](QWidget *editor, const QString &text) {
            static_cast<QLineEdit *>(editor)->setText(text);
        } };
    QTest::newRow("text edit") << EditorKind { [](QWidget *parent) {
                                                  return new QTextEdit(parent);
                                              },
        [](QWidget *editor, const QString &text) {
            static_cast<QTextEdit *>(editor)->setPlainText(text);
        } };
    QTest::newRow("combo box") << EditorKind {
        [](QWidget *parent) {
            auto *combo = new QComboBox(parent);
            // The box is not editable, so setCurrentText() only selects an entry that exists.
            // Every text the test sets must be listed here, or the call would leave the selection
            // as it was.
            combo->addItems({ u"before"_s, u"program"_s, u"user"_s, u"again"_s });
            return combo;
        },
        [](QWidget *editor, const QString &text) {
            static_cast<QComboBox *>(editor)->setCurrentText(text);
        }
    };
    // The detector gets the outer RichNoteEdit, while text and focus go to the text edit inside
    // it. This row therefore also covers an editor whose focus events arrive at a child.
    QTest::newRow("note markup") << EditorKind { [](QWidget *parent) {
                                                    return new RichNoteEdit(parent);
                                                },
        [](QWidget *editor, const QString &text) {
            static_cast<RichNoteEdit *>(editor)->textEdit()->setPlainText(text);
        },
        [](QWidget *editor) { return static_cast<RichNoteEdit *>(editor)->textEdit(); } };
}

// The text is recorded at focus-in and compared at focus-out; what the program sets while the
// editor is unfocused is never reported.
void TestUserEditDetector::reportsOnlyUserChangesAtFocusOut()
{
    QFETCH(EditorKind, kind);
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    QWidget *editor = kind.create(&window);
    auto *elsewhere = new QLineEdit(&window);
    layout->addWidget(editor);
    layout->addWidget(elsewhere);
    kind.set(editor, u"before"_s);
    window.show();
    window.activateWindow();
    // In an inactive window setFocus() is only remembered and no focus event is delivered, so
    // nothing below would be recorded or compared.
    QVERIFY(QTest::qWaitForWindowActive(&window));

    UserEditDetector detector;
    detector.registerEditor(Document::TitleField, editor);
    QSignalSpy changed(&detector, &UserEditDetector::textChangedManually);
    QWidget *focus = kind.focusTarget(editor);

    kind.set(editor, u"program"_s);
    // Read back through the detector's own text(), because the signal carries that form, which for
    // a note need not equal the plain string that was set.
    const QString programText = UserEditDetector::text(editor);
    focus->setFocus();
    elsewhere->setFocus();
    QCOMPARE(changed.count(), 0);

    focus->setFocus();
    kind.set(editor, u"user"_s);
    const QString userText = UserEditDetector::text(editor);
    // Guards the row itself: if the setter had no effect, there would be no change to report.
    QVERIFY(userText != programText);
    // A second focus-in before leaving keeps the first recorded text.
    QFocusEvent again(QEvent::FocusIn, Qt::OtherFocusReason);
    // Sent by hand, as setFocus() on a widget that already has the focus delivers nothing. If this
    // event recorded the text anew, the comparison would be "user" against "user" and the change
    // from "program" would be lost.
    QCoreApplication::sendEvent(focus, &again);
    elsewhere->setFocus();
    QCOMPARE(changed.count(), 1);
    QCOMPARE(changed.first().at(0).value<Document::Field>(), Document::TitleField);
    QCOMPARE(changed.first().at(1).toString(), programText);
    QCOMPARE(changed.first().at(2).toString(), userText);

    // Changed and changed back before leaving: nothing to report.
    focus->setFocus();
    // The text recorded at focus-in is "user". It goes to "again" and back, so both ends are equal
    // and the count stays at 1.
    kind.set(editor, u"again"_s);
    kind.set(editor, u"user"_s);
    elsewhere->setFocus();
    QCOMPARE(changed.count(), 1);

    // Registered again for another field: reports name that field instead.
    detector.registerEditor(Document::AbstractField, editor);
    focus->setFocus();
    kind.set(editor, u"again"_s);
    elsewhere->setFocus();
    // One more report, not two: the second registration replaces the first instead of adding to
    // it.
    QCOMPARE(changed.count(), 2);
    QCOMPARE(changed.last().at(0).value<Document::Field>(), Document::AbstractField);
}

// Makes the whole note bold without touching a letter. One report then shows that notes are
// compared with their formatting and not by their plain text.
void TestUserEditDetector::noteFormattingAloneIsAChange()
{
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    auto *note = new RichNoteEdit(&window);
    auto *elsewhere = new QLineEdit(&window);
    layout->addWidget(note);
    layout->addWidget(elsewhere);
    note->setNoteMarkup(u"plain words"_s);
    window.show();
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    // Activating the window focused the note already.
    elsewhere->setFocus();
    // Made only after the focus has left the note, so that the setFocus() below brings a real
    // focus-in with the unformatted text to record.
    UserEditDetector detector;
    detector.registerEditor(Document::NoteField, note);
    QSignalSpy changed(&detector, &UserEditDetector::textChangedManually);

    note->textEdit()->setFocus();
    QTextCursor cursor(note->textEdit()->document());
    cursor.select(QTextCursor::Document);
    QTextCharFormat bold;
    bold.setFontWeight(QFont::Bold);
    cursor.mergeCharFormat(bold);
    elsewhere->setFocus();
    QCOMPARE(changed.count(), 1);
    // The words are unchanged, so the report can only come from the formatting.
    QCOMPARE(note->textEdit()->toPlainText(), u"plain words"_s);
}

// The check box is never shown. Focus events are sent to it directly, so this test needs no active
// window.
void TestUserEditDetector::unsupportedWidgetsAreIgnored()
{
    QCheckBox box;
    // Starts as true so that the check below proves text() wrote the failure.
    bool ok = true;
    QCOMPARE(UserEditDetector::text(&box, &ok), QString());
    QVERIFY(!ok);
    UserEditDetector detector;
    detector.registerEditor(Document::ReadField, &box);
    QSignalSpy changed(&detector, &UserEditDetector::textChangedManually);
    QFocusEvent in(QEvent::FocusIn, Qt::OtherFocusReason);
    QFocusEvent out(QEvent::FocusOut, Qt::OtherFocusReason);
    QCoreApplication::sendEvent(&box, &in);
    // Changes the caption between the two events, which for a supported editor would be a
    // reportable edit.
    box.setText(u"changed"_s);
    QCoreApplication::sendEvent(&box, &out);
    QCOMPARE(changed.count(), 0);
}

QTEST_MAIN(TestUserEditDetector)
#include "tst_UserEditDetector.moc"
