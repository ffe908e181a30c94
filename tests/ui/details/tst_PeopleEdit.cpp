/*
 * Checks how the two people editors turn lists of persons into text and back, rewrite names as
 * "last name, given names", and complete them from the authors of a library. Conversion tests use
 * a bare editor, while tests of typing, correction on leaving and completion build a Window, since
 * they depend on real keyboard focus. For completion, authors go into documents, a FieldsModel
 * collects their names, and the editor gets that model before any key is sent. The model is
 * declared ahead of the window in each such test, so it outlives the editor that uses it.
 */
#include <ui/details/PeopleLineEdit.h>
#include <ui/details/PeopleTextEdit.h>

#include <RecordTestSupport.h>
#include <data/models/DocumentsModel.h>
#include <data/models/FieldsModel.h>
#include <shared/FormattedText.h>
#include <shared/widgets/RichTextDelegate.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QStandardItemModel>
#include <QStringListModel>
#include <QTest>
#include <QTextCursor>
#include <QVBoxLayout>

#include <memory>

using namespace Qt::StringLiterals;

using People = QList<QStringList>;
using Statuses = QList<PeopleEdit::FormatStatus>;

namespace {

// Selects the editor under test: Line puts "; " between persons, Text puts each person on a line
// of its own.
enum class Kind { Line, Text };

// Without a parent the returned pointer is the only owner. With one, the parent deletes the editor
// too, so the caller has to release the pointer, as Window does, or the editor could be deleted
// twice.
std::unique_ptr<PeopleEdit> makeEditor(Kind kind, QWidget *parent = nullptr)
{
    if (kind == Kind::Line)
        return std::make_unique<PeopleLineEdit>(parent);
    return std::make_unique<PeopleTextEdit>(parent);
}

// A window with the editor and a second widget to move the focus to.
struct Window
{
    // Held by value, so the end of the test destroys the window, and the window in turn deletes
    // the editor, the second widget and the layout.
    QWidget window;
    // Typed as the base class, so one test body can drive both kinds of editor.
    PeopleEdit *edit;
    QWidget *elsewhere;

    explicit Window(Kind kind)
    {
        auto *layout = new QVBoxLayout(&window);
        edit = makeEditor(kind, &window).release(); // owned by the window
        elsewhere = new QLineEdit(&window);
        layout->addWidget(edit);
        layout->addWidget(elsewhere);
        window.resize(400, 300);
        window.show();
    }
    // Gives the editor real focus. A widget in an inactive window does not report focus, so the
    // window has to become active first. The result is false when activation times out or the
    // focus goes elsewhere; callers wrap it in QVERIFY to stop there instead of sending keys to no
    // effect.
    bool focusEditor()
    {
        window.activateWindow();
        if (!QTest::qWaitForWindowActive(&window))
            return false;
        edit->setFocus(Qt::OtherFocusReason);
        return edit->hasFocus();
    }
    // In an active window the editor gets its focus-out event within this call, so callers can
    // check the corrected text on the next line without waiting.
    void leaveEditor() { elsewhere->setFocus(Qt::TabFocusReason); }
};

} // namespace

// Lets addColumn and QFETCH carry a Kind through Qt's meta-type system. The macro has to stand at
// global scope, outside the namespace that holds the enum.
Q_DECLARE_METATYPE(Kind)

class TestPeopleEdit : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Qt Test runs this once ahead of the other slots, so the registration is in place before
    // documents and author lists are stored in variants.
    void initTestCase();
    // Qt Test pairs slots by name: the one ending in _data fills a table, then the slot without
    // that ending runs once per row, with QFETCH reading the columns. Renaming one of a pair
    // without the other breaks the link.
    void normalForm_data();
    void normalForm();
    void textForms_data();
    void textForms();
    void readOnlyText_data();
    void readOnlyText();
    void keepAsIsProtectsEntries_data();
    void keepAsIsProtectsEntries();
    void typingIsCorrected_data();
    void typingIsCorrected();
    void textEditorTakesSemicolonsAsLineBreaks_data();
    void textEditorTakesSemicolonsAsLineBreaks();
    void summaryWhileUnfocused_data();
    void summaryWhileUnfocused();
    void completionOffersLibraryPersons();
    void completionWidensWhenAnEarlierWordGoes();
    void completionShowsNamesAsWritten();
    void institutionRowEntersTypedTextProtected_data();
    void institutionRowEntersTypedTextProtected();
    void lineEditorCompletionReplacesOnlyItsEntry();
    void withoutModelNothingOpens();
    void completionFollowsLibraryReadInSlices();
    void manyMatchesShowTheBestAndNarrowDownAll();
    void completionMatchesWordStarts_data();
    void completionMatchesWordStarts();
};

void TestPeopleEdit::initTestCase()
{
    registerRecordTypes();
}

// The rows fix these rules: without a comma the last word is the last name, particles and suffixes
// go with it, and a part is capitalised only when it is a single word.
void TestPeopleEdit::normalForm_data()
{
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QString>("normal");
    QTest::newRow("given names first") << u"john smith"_s << u"Smith, John"_s;
    QTest::newRow("comma without blank") << u"smith,john"_s << u"Smith, John"_s;
    QTest::newRow("trailing comma") << u"smith,"_s << u"Smith"_s;
    // Only "jan" is capitalised, being a single word. Capitalising "van der Berg" as well would
    // damage the particle.
    QTest::newRow("last name of several words keeps its case")
        << u"van der Berg, jan"_s << u"van der Berg, Jan"_s;
    // The reverse of the row above: the single word "curie" gets its capital, while the two given
    // names stay in small letters.
    QTest::newRow("several given names keep their case")
        << u"curie, marie salomea"_s << u"Curie, marie salomea"_s;
    QTest::newRow("three words") << u"John Paul Smith"_s << u"Smith, John Paul"_s;
    // The formatter sees only text and cannot tell an institution from a person. Keeping such a
    // name whole is the task of the KeepAsIs status, tested further down.
    QTest::newRow("an institution is turned around")
        << u"World Health Organization"_s << u"Organization, World Health"_s;
    // The last comma is the one that splits, so the last name is "Smith," with its own comma, and
    // the normal form adds another after it.
    QTest::newRow("double comma") << u"Smith,,John"_s << u"Smith,, John"_s;
    QTest::newRow("one word") << u"plato"_s << u"Plato"_s;
    QTest::newRow("particle goes with the last name")
        << u"Ludwig van Beethoven"_s << u"van Beethoven, Ludwig"_s;
    QTest::newRow("particles before a last name of two words")
        << u"Jean de La Fontaine"_s << u"de La Fontaine, Jean"_s;
    QTest::newRow("two particles") << u"Anna-Lena von der Heide"_s << u"von der Heide, Anna-Lena"_s;
    QTest::newRow("suffix goes with the last name")
        << u"Martin Luther King Jr."_s << u"King Jr., Martin Luther"_s;
    // The comma here does not part last name and given names, because what follows it is a suffix.
    // "Martin Luther King" is split as if it had no comma, and "Jr." joins "King".
    QTest::newRow("suffix after a comma")
        << u"Martin Luther King, Jr."_s << u"King Jr., Martin Luther"_s;
    QTest::newRow("suffix after the given names")
        << u"King, Martin Luther, Jr."_s << u"King Jr., Martin Luther"_s;
    QTest::newRow("roman numeral") << u"Henry Ford II"_s << u"Ford II, Henry"_s;
    QTest::newRow("initial before a suffix after its own comma")
        << u"Smith, J., Jr."_s << u"Smith Jr., J."_s;
    QTest::newRow("suffix after the given names without a comma")
        << u"Smith, J. R. Jr."_s << u"Smith Jr., J. R."_s;
    // With three parts the suffix is recognised in the middle as well as at the end, and "henry"
    // is still taken as the given name.
    QTest::newRow("suffix between the last name and the given names")
        << u"ford, jr., henry"_s << u"Ford Jr., Henry"_s;
    QTest::newRow("initials keep their full stops")
        << u"J. R. R. Tolkien"_s << u"Tolkien, J. R. R."_s;
    QTest::newRow("initials before particles and a suffix")
        << u"W. E. B. du Bois, Jr."_s << u"du Bois Jr., W. E. B."_s;
    // The suffix gets a capital but no full stop: "jr" becomes "Jr", not "Jr.".
    QTest::newRow("suffix in small letters") << u"john smith jr"_s << u"Smith Jr, John"_s;
    QTest::newRow("suffix in small letters after a comma")
        << u"martin king, jr."_s << u"King Jr., Martin"_s;
    // A numeral is raised as a whole, "iii" to "III", where a word would get only its first letter
    // raised.
    QTest::newRow("roman numeral in small letters after the given names")
        << u"ford, henry, iii"_s << u"Ford III, Henry"_s;
}

void TestPeopleEdit::normalForm()
{
    QFETCH(QString, entry);
    QFETCH(QString, normal);
    QCOMPARE(PeopleEdit::formatName(entry), normal);
    // Formatting a normal form again must change nothing. Entries are corrected repeatedly, at
    // each separator and each loss of focus, so a form that was not stable would drift while the
    // user works.
    QCOMPARE(PeopleEdit::formatName(normal), normal);
}

void TestPeopleEdit::textForms_data()
{
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<People>("people");
    QTest::addColumn<QString>("text");
    // A person is a list of parts with the last name at the end and the given names before it. A
    // list of one part is a whole name, such as an institution.
    const People two { { u"Marie"_s, u"Salomea"_s, u"Curie"_s }, { u"Albert"_s, u"Einstein"_s } };
    QTest::newRow("line: two persons")
        << Kind::Line << two << u"Curie, Marie Salomea; Einstein, Albert"_s;
    QTest::newRow("text: two persons")
        << Kind::Text << two << u"Curie, Marie Salomea\nEinstein, Albert"_s;
    // Without protection the second entry would be rewritten "Organization, World Health".
    const People withInstitution { { u"Ada"_s, u"Lovelace"_s },
        { u"World Health Organization"_s } };
    QTest::newRow("line: an institution after a person stays whole")
        << Kind::Line << withInstitution << u"Lovelace, Ada; World Health Organization"_s;
    QTest::newRow("text: an institution after a person stays whole")
        << Kind::Text << withInstitution << u"Lovelace, Ada\nWorld Health Organization"_s;
    // An institution of one part that holds a comma is not "last name, given names".
    const People withComma { { u"University of California, Berkeley"_s },
        { u"Ada"_s, u"Lovelace"_s } };
    QTest::newRow("line: an institution with a comma stays whole")
        << Kind::Line << withComma << u"University of California, Berkeley; Lovelace, Ada"_s;
    QTest::newRow("text: an institution with a comma stays whole")
        << Kind::Text << withComma << u"University of California, Berkeley\nLovelace, Ada"_s;
    QTest::newRow("text: particles stay in the last name")
        << Kind::Text << People { { u"Jan"_s, u"Piet"_s, u"van der Berg"_s } }
        << u"van der Berg, Jan Piet"_s;
    QTest::newRow("empty") << Kind::Line << People {} << QString();
}

// Written with setPeople, the text is the text form; read back, it is the same list.
void TestPeopleEdit::textForms()
{
    QFETCH(Kind, kind);
    QFETCH(People, people);
    QFETCH(QString, text);
    const auto writer = makeEditor(kind);
    writer->setPeople(people);
    QCOMPARE(writer->toPlainText(), text);
    QCOMPARE(writer->people(), people);
    // Reading people() can rewrite the text, so the text is compared again after the read to show
    // that a list written by setPeople is already in its final form.
    QCOMPARE(writer->toPlainText(), text);

    // The second editor starts from text alone. Nothing in "University of California, Berkeley"
    // tells that it is one part and not the given name Berkeley, so the statuses and whole names
    // are taken from the same list and set before the text.
    const auto reader = makeEditor(kind);
    reader->setLineType(PeopleEdit::formatStatuses(people));
    reader->setWholeNames(PeopleEdit::wholeNames(people));
    reader->setText(text);
    QCOMPARE(reader->people(), people);
}

void TestPeopleEdit::readOnlyText_data()
{
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<QString>("text");
    QTest::addColumn<People>("people");
    QTest::addColumn<QString>("corrected");
    // An entry of blanks only gives no person and loses its separator as well, so two persons and
    // one "; " remain.
    QTest::newRow("empty entry removed")
        << Kind::Line << u"Smith, John; ; Doe"_s
        << People { { u"John"_s, u"Smith"_s }, { u"Doe"_s } } << u"Smith, John; Doe"_s;
    // The empty line and the line of two blanks go, but the break at the very end stays: it is
    // where the user would start the next person.
    QTest::newRow("blank lines removed, last blank line kept")
        << Kind::Text << u"Smith, John\n\n  \nDoe, Jane\n"_s
        << People { { u"John"_s, u"Smith"_s }, { u"Jane"_s, u"Doe"_s } }
        << u"Smith, John\nDoe, Jane\n"_s;
    QTest::newRow("trailing separator kept")
        << Kind::Line << u"Smith, John; "_s << People { { u"John"_s, u"Smith"_s } }
        << u"Smith, John; "_s;
    // The text stays "Smith,,John" only because this entry holds the cursor. Elsewhere it would be
    // rewritten with a blank, as "Smith,, John".
    QTest::newRow("several commas: the last one ends the last name")
        << Kind::Text << u"Smith,,John"_s << People { { u"John"_s, u"Smith,"_s } }
        << u"Smith,,John"_s;
    // The semicolon alone separates entries; the blank after it is not required on input. The
    // second entry "ann jones" is away from the cursor, so it is turned into "Jones, Ann".
    QTest::newRow("a later entry is normalised, a blank added after the separator")
        << Kind::Line << u"Smith, John;ann jones"_s
        << People { { u"John"_s, u"Smith"_s }, { u"Ann"_s, u"Jones"_s } }
        << u"Smith, John; Jones, Ann"_s;
}

// Reading the value corrects the text but spares the entry holding the cursor (the first here).
void TestPeopleEdit::readOnlyText()
{
    QFETCH(Kind, kind);
    QFETCH(QString, text);
    QFETCH(People, people);
    QFETCH(QString, corrected);
    const auto edit = makeEditor(kind);
    edit->setText(text);
    // This read does the correcting, so it has to come before the comparison of the text.
    QCOMPARE(edit->people(), people);
    QCOMPARE(edit->toPlainText(), corrected);
}

// Statuses belong to entries by position: the first one is for the first line, and so on.
void TestPeopleEdit::keepAsIsProtectsEntries_data()
{
    QTest::addColumn<Statuses>("statuses");
    QTest::addColumn<QString>("corrected");
    QTest::newRow("loaded institution kept") << Statuses { PeopleEdit::KeepAsIs,
        PeopleEdit::AutoFormat } << u"World Health Organization\nSmith, John"_s;
    QTest::newRow("typed institution rewritten") << Statuses { PeopleEdit::AutoFormat,
        PeopleEdit::AutoFormat } << u"Organization, World Health\nSmith, John"_s;
    // One status for two lines: the second line falls back to automatic formatting, so "john
    // smith" still becomes "Smith, John".
    QTest::newRow("entries beyond the statuses are formatted")
        << Statuses { PeopleEdit::KeepAsIs } << u"World Health Organization\nSmith, John"_s;
}

// Leaving the editor corrects every entry, the protected ones excepted.
void TestPeopleEdit::keepAsIsProtectsEntries()
{
    QFETCH(Statuses, statuses);
    QFETCH(QString, corrected);
    Window window(Kind::Text);
    // The statuses are in place before the text they describe, and both before the focus change
    // that triggers the correction.
    window.edit->setLineType(statuses);
    window.edit->setText(u"World Health Organization\njohn smith"_s);
    QVERIFY(window.focusEditor());
    window.leaveEditor();
    QCOMPARE(window.edit->toPlainText(), corrected);
    // Focus changes do not wear the protection off.
    QVERIFY(window.focusEditor());
    window.leaveEditor();
    QCOMPARE(window.edit->toPlainText(), corrected);
}

void TestPeopleEdit::typingIsCorrected_data()
{
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("afterSeparator");
    QTest::addColumn<QString>("second");
    QTest::addColumn<QString>("afterLeaving");
    QTest::addColumn<People>("people");
    const People both { { u"John"_s, u"Smith"_s }, { u"Ann"_s, u"Jones"_s } };
    // The blank in "Smith, John; " comes from the editor, as the test presses only the semicolon
    // key.
    QTest::newRow("line") << Kind::Line << u"john smith"_s << u"Smith, John; "_s << u"ann jones"_s
                          << u"Smith, John; Jones, Ann"_s << both;
    QTest::newRow("text") << Kind::Text << u"john smith"_s << u"Smith, John\n"_s << u"ann jones"_s
                          << u"Smith, John\nJones, Ann"_s << both;
}

// A finished entry is rewritten when its separator key is released; the entry being typed is
// left alone until the editor loses the focus.
void TestPeopleEdit::typingIsCorrected()
{
    QFETCH(Kind, kind);
    QFETCH(QString, first);
    QFETCH(QString, afterSeparator);
    QFETCH(QString, second);
    QFETCH(QString, afterLeaving);
    QFETCH(People, people);
    Window window(kind);
    QVERIFY(window.focusEditor());
    // Each click is a press and a release, so the correction that hangs on the release of the
    // separator key has run by the time the click returns.
    QTest::keyClicks(window.edit, first);
    if (kind == Kind::Line)
        QTest::keyClick(window.edit, Qt::Key_Semicolon);
    else
        QTest::keyClick(window.edit, Qt::Key_Return);
    QCOMPARE(window.edit->toPlainText(), afterSeparator);
    QTest::keyClicks(window.edit, second);
    // Appending the raw second entry to the expected text shows that neither the finished entry
    // nor the one in progress changed while typing.
    QCOMPARE(window.edit->toPlainText(), afterSeparator + second);
    // A save while the entry is still typed (the window closing) reads it as it will be once
    // corrected, and leaves the text alone.
    QCOMPARE(window.edit->people(), people);
    QCOMPARE(window.edit->toPlainText(), afterSeparator + second);
    // Losing the focus finishes the last entry: "ann jones" becomes "Jones, Ann", without a
    // separator being added behind it.
    window.leaveEditor();
    QCOMPARE(window.edit->toPlainText(), afterLeaving);
}

void TestPeopleEdit::textEditorTakesSemicolonsAsLineBreaks_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<QString>("input");
    QTest::addColumn<People>("people");
    // Four words without a comma: only "Zapatero" counts as the last name, and the other three
    // become given names.
    const People two { { u"Anna"_s, u"van der Berg"_s },
        { u"Jose"_s, u"Luis"_s, u"Rodriguez"_s, u"Zapatero"_s } };
    QTest::newRow("typed") << u"typed"_s << u"van der Berg, Anna; Jose Luis Rodriguez Zapatero"_s
                           << two;
    // The semicolon at the end of the pasted text must not add an empty third person.
    QTest::newRow("pasted") << u"pasted"_s << u"Smith, J.; Doe, A.;"_s
                            << People { { u"J."_s, u"Smith"_s }, { u"A."_s, u"Doe"_s } };
    // A stored value is shown as it is; only what the user enters is split.
    QTest::newRow("loaded") << u"loaded"_s << u"Berg, Anna; José"_s
                            << People { { u"Anna;"_s, u"José"_s, u"Berg"_s } };
}

// A list typed or pasted with semicolons, as reference lists print it, gives one person an
// entry instead of one person holding the others in their given names.
void TestPeopleEdit::textEditorTakesSemicolonsAsLineBreaks()
{
    QFETCH(QString, how);
    QFETCH(QString, input);
    QFETCH(People, people);
    Window window(Kind::Text);
    QVERIFY(window.focusEditor());
    if (how == u"typed"_s) {
        QTest::keyClicks(window.edit, input);
    } else if (how == u"pasted"_s) {
        // Puts the text on the clipboard of the whole application session, replacing what was
        // there, since paste() reads from it.
        QGuiApplication::clipboard()->setText(input);
        window.edit->paste();
    } else {
        window.edit->setText(input);
    }
    // The last entry has no separator behind it, so leaving the editor is what finishes it before
    // the list is read.
    window.leaveEditor();
    QCOMPARE(window.edit->people(), people);
}

void TestPeopleEdit::summaryWhileUnfocused_data()
{
    QTest::addColumn<People>("people");
    QTest::addColumn<QString>("summary");
    const QStringList smith { u"John"_s, u"Smith"_s };
    const QStringList jones { u"Ann"_s, u"Jones"_s };
    const QStringList brown { u"Bob"_s, u"Brown"_s };
    const QStringList who { u"World Health Organization"_s };
    // Given names shrink to an initial, but an institution has a single part and is shown in full.
    // Three persons fit, so nothing is added.
    QTest::newRow("three, no suffix")
        << People { smith, jones, who } << u"J. Smith, A. Jones, World Health Organization"_s;
    // Of six persons the first three are shown and "et al." stands for the rest. The institution
    // in fourth place therefore does not appear.
    QTest::newRow("six, three shown") << People { smith, jones, brown, who, smith, jones }
                                      << u"J. Smith, A. Jones, B. Brown et al."_s;
    QTest::newRow("none") << People {} << QString();
}

void TestPeopleEdit::summaryWhileUnfocused()
{
    QFETCH(People, people);
    QFETCH(QString, summary);
    PeopleTextEdit edit;
    edit.setPeople(people);
    QCOMPARE(edit.inactiveText(), summary);
    QCOMPARE(edit.people(), people);

    // The summary leaves a loaded text as it was.
    const QString loaded = u"smith, john\njones, ann"_s;
    edit.setText(loaded);
    QVERIFY(!edit.inactiveText().isEmpty());
    // The text is compared through toPlainText, because people() would itself correct the second
    // line to "Jones, Ann" and hide whether the summary had changed anything.
    QCOMPARE(edit.toPlainText(), loaded);
}

namespace {

// A library of documents with authors, as the document model gives them to FieldsModel.
struct AuthorsLibrary
{
    // Declared before the model that reads it, so it is destroyed after it.
    QStandardItemModel source;
    FieldsModel model { Document::AuthorsField, nullptr, FieldsModel::HideCatchAll };

    // Builds one item per document. The braces at the call sites nest as documents, then the
    // persons of a document, then the parts of a name; the same person may occur in several
    // documents.
    explicit AuthorsLibrary(const QList<People> &authorsPerDocument)
    {
        for (const People &authors : authorsPerDocument) {
            const Document::Pointer document = Document::create();
            document->setFieldValue(Document::AuthorsField, QVariant::fromValue(authors));
            auto *item = new QStandardItem(); // owned by the model
            // The document itself travels in DocumentRole, the role under which the documents
            // model supplies it; the item needs no display text.
            item->setData(QVariant::fromValue(document), DocumentsModel::DocumentRole);
            source.appendRow(item);
        }
        model.setSourceModel(&source);
        // Collects the names explicitly once the source is filled and attached, so the model is
        // current before an editor uses it.
        model.update();
    }
};

// Returns a copy of the rows now offered, with the typed text at row 0. The editor must already
// have a completion model, so tests call this after setAutoCompleteModel.
QStringList rows(const PeopleEdit &edit)
{
    return edit.completionModel()->stringList();
}

} // namespace

void TestPeopleEdit::completionWidensWhenAnEarlierWordGoes()
{
    AuthorsLibrary library({ { { u"John"_s, u"Smith"_s }, { u"Ann"_s, u"Jones"_s } },
        { { u"Anna"_s, u"Smithers"_s } }, { { u"Jo"_s, u"Smith"_s } } });
    Window window(Kind::Text);
    window.edit->setAutoCompleteModel(&library.model);
    QVERIFY(window.focusEditor());

    QTest::keyClicks(window.edit, u"john smi"_s);
    QCOMPARE(rows(*window.edit),
        QStringList({ u"john smi (Institution/Organization)"_s, u"Smith, John"_s }));
    // The last word stays as it was, but the first one is taken away: every name with a word
    // starting with "smi" fits again.
    QTest::keyClick(window.edit, Qt::Key_Home);
    // Five steps to the right with Shift select "john " with its blank, so deleting leaves exactly
    // "smi". Going on from the narrowed result "Smith, John" would miss Smithers and Jo Smith, so
    // the search has to start afresh.
    for (int i = 0; i < 5; ++i)
        QTest::keyClick(window.edit, Qt::Key_Right, Qt::ShiftModifier);
    QTest::keyClick(window.edit, Qt::Key_Delete);
    QCOMPARE(window.edit->toPlainText(), u"smi"_s);
    QCOMPARE(rows(*window.edit),
        QStringList({ u"smi (Institution/Organization)"_s, u"Smithers, Anna"_s, u"Smith, John"_s,
            u"Smith, Jo"_s }));
}

void TestPeopleEdit::completionOffersLibraryPersons()
{
    // Blacksmith holds "smi" only inside a word and Jones not at all, so neither may appear for
    // that text.
    AuthorsLibrary library({ { { u"John"_s, u"Smith"_s }, { u"Ann"_s, u"Jones"_s } },
        { { u"Anna"_s, u"Smithers"_s }, { u"Bob"_s, u"Blacksmith"_s } },
        { { u"Jo"_s, u"Smith"_s } } });
    Window window(Kind::Text);
    window.edit->setAutoCompleteModel(&library.model);
    QVERIFY(window.focusEditor());

    QTest::keyClicks(window.edit, u"smi"_s);
    QListView *popup = window.edit->completionPopup();
    QVERIFY(popup);
    QVERIFY(popup->isVisible());
    // The typed row first, then the names with a word starting with "smi", best first.
    QCOMPARE(rows(*window.edit),
        QStringList({ u"smi (Institution/Organization)"_s, u"Smithers, Anna"_s, u"Smith, John"_s,
            u"Smith, Jo"_s }));
    QCOMPARE(popup->parentWidget(), &window.window);
    // QRect::bottom() is the last pixel row inside the editor, so one more is the first row
    // beneath it: the list touches the editor without covering it.
    QCOMPARE(popup->geometry().top(), window.edit->geometry().bottom() + 1);

    QTest::keyClicks(window.edit, u" j"_s);
    // Both words must fit now. "j" matches John and Jo, while "Smithers, Anna" has no word
    // starting with it and drops out.
    QCOMPARE(rows(*window.edit),
        QStringList({ u"smi j (Institution/Organization)"_s, u"Smith, John"_s, u"Smith, Jo"_s }));

    // Down twice and Up once: the first library name; Return takes it for the whole line.
    QTest::keyClick(window.edit, Qt::Key_Down);
    QTest::keyClick(window.edit, Qt::Key_Down);
    QTest::keyClick(window.edit, Qt::Key_Down);
    QTest::keyClick(window.edit, Qt::Key_Up);
    // The first Down selects row 0, so three of them reach row 2 and the Up goes back to row 1,
    // "Smith, John".
    QCOMPARE(popup->currentIndex().row(), 1);
    QTest::keyClick(window.edit, Qt::Key_Return);
    // The open list used up the Return: the text has the chosen name but no line break.
    QCOMPARE(window.edit->toPlainText(), u"Smith, John"_s);
    QVERIFY(!popup->isVisible());

    // Escape closes the list; typing on in the same line does not open it again.
    QTest::keyClick(window.edit, Qt::Key_Return);
    // With the list closed, the Return before this did break the line, so "jon" is a new entry and
    // matches "Jones, Ann".
    QTest::keyClicks(window.edit, u"jon"_s);
    QVERIFY(popup->isVisible());
    QTest::keyClick(window.edit, Qt::Key_Escape);
    QVERIFY(!popup->isVisible());
    QTest::keyClicks(window.edit, u"e"_s);
    QVERIFY(!popup->isVisible());
    // Ctrl+Space asks for the list explicitly and overrides the earlier Escape.
    QTest::keyClick(window.edit, Qt::Key_Space, Qt::ControlModifier);
    QVERIFY(popup->isVisible());
}

// Two letters match much of a large library: the list shows the best hundred after the typed
// row, and the next letter still finds a name that was not shown.
void TestPeopleEdit::manyMatchesShowTheBestAndNarrowDownAll()
{
    QList<People> documents;
    // The number is padded to three digits, 7 giving "Smith007", so that the names sort as text in
    // the same order as by number.
    for (int i = 0; i < 150; ++i)
        documents.append({ { u"Bo"_s, u"Smith%1"_s.arg(i, 3, 10, QChar(u'0')) } });
    documents.append({ { u"Bo"_s, u"Smalley"_s } });
    AuthorsLibrary library(documents);
    Window window(Kind::Text);
    window.edit->setAutoCompleteModel(&library.model);
    QVERIFY(window.focusEditor());

    QTest::keyClicks(window.edit, u"sm"_s);
    // All 151 names match "sm". The typed row and a hundred names make 101 rows, which leaves 51
    // names out, Smalley among them.
    QCOMPARE(rows(*window.edit).size(), 101);
    QCOMPARE(rows(*window.edit).at(1), u"Smith149, Bo"_s);
    QVERIFY(!rows(*window.edit).contains(u"Smalley, Bo"_s));
    QTest::keyClicks(window.edit, u"a"_s);
    // The third letter has to search all names again. Filtering only the hundred rows shown before
    // would find nothing.
    QCOMPARE(
        rows(*window.edit), QStringList({ u"sma (Institution/Organization)"_s, u"Smalley, Bo"_s }));
}

void TestPeopleEdit::completionMatchesWordStarts_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QStringList>("offered");
    QTest::newRow("first word") << u"smi"_s << QStringList { u"Smith, John"_s };
    // An empty list means that only the typed row is offered.
    QTest::newRow("inside a word: nothing") << u"ith"_s << QStringList();
    QTest::newRow("later word") << u"jo"_s << QStringList { u"Smith, John"_s };
    QTest::newRow("after a hyphen, other case, accents")
        << u"LÓP"_s << QStringList { u"García-López, Ana"_s };
    // The typed text begins with the hyphen, so the hyphen itself counts as a possible start,
    // although it follows "García" directly.
    QTest::newRow("a word starting with a mark, right after a word")
        << u"-ló"_s << QStringList { u"García-López, Ana"_s };
    QTest::newRow("after an apostrophe") << u"brien"_s << QStringList { u"O'Brien, Émile"_s };
    QTest::newRow("accented first letter") << u"émi"_s << QStringList { u"O'Brien, Émile"_s };
    // This letter takes two UTF-16 units, so matching has to treat the pair as one character at
    // the start of the word.
    QTest::newRow("beyond the basic plane")
        << u"\U0001D49Cda"_s << QStringList { u"Lovelace, \U0001D49Cda"_s };
    // The library stores this name twice, with and without outer blanks. Trimming makes the two
    // equal, and one row is expected.
    QTest::newRow("blanks around a value: offered trimmed, once")
        << u"lee"_s << QStringList { u"Lee Group"_s };
    QTest::newRow("every word") << u"group lee"_s << QStringList { u"Lee Group"_s };
}

// The names offered hold a word starting with each typed word, without regard to case; a name
// stored with blanks around it is offered without them.
void TestPeopleEdit::completionMatchesWordStarts()
{
    QFETCH(QString, typed);
    QFETCH(QStringList, offered);
    AuthorsLibrary library({ { { u"John"_s, u"Smith"_s }, { u"Bob"_s, u"Blacksmith"_s } },
        { { u"Ana"_s, u"García-López"_s }, { u"Émile"_s, u"O'Brien"_s } },
        { { u"\U0001D49Cda"_s, u"Lovelace"_s } }, { { u" Lee Group "_s } },
        { { u"Lee Group"_s } } });
    Window window(Kind::Text);
    window.edit->setAutoCompleteModel(&library.model);
    QVERIFY(window.focusEditor());
    // Key by key, also the letters no key code stands for.
    for (qsizetype at = 0; at < typed.size();) {
        // A QString counts UTF-16 units. A surrogate pair is sent in one event, because either
        // half alone is not a character; the loop header has no step, as the length varies.
        const qsizetype length = typed.at(at).isHighSurrogate() ? 2 : 1;
        QTest::sendKeyEvent(
            QTest::Click, window.edit, Qt::Key_unknown, typed.mid(at, length), Qt::NoModifier);
        at += length;
    }
    // The typed row repeats the input exactly, including its case, so "LÓP" is not shown as "lóp".
    QCOMPARE(
        rows(*window.edit), QStringList { typed + u" (Institution/Organization)"_s } + offered);
}

// The list is painted as rich text; names and the typed text are plain and show as written.
void TestPeopleEdit::completionShowsNamesAsWritten()
{
    // Both names have characters with a meaning in markup. Unescaped, "<Ed.>" would be taken for a
    // tag and vanish from the painted row.
    AuthorsLibrary library({ { { u"Ann"_s, u"Lee <Ed.>"_s } }, { { u"Bo"_s, u"Lee & Co"_s } } });
    Window window(Kind::Text);
    window.edit->setAutoCompleteModel(&library.model);
    QVERIFY(window.focusEditor());

    QTest::keyClicks(window.edit, u"lee"_s);
    QListView *popup = window.edit->completionPopup();
    QVERIFY(popup);
    QVERIFY(popup->isVisible());
    // The cast gives null for a different delegate class, which the next check turns into a
    // failure.
    auto *delegate = dynamic_cast<RichTextDelegate *>(popup->itemDelegate());
    QVERIFY(delegate);
    const QStringList shown = rows(*window.edit);
    QVERIFY2(shown.contains(u"Lee <Ed.>, Ann"_s), qPrintable(shown.join(u"|"_s)));
    for (int row = 0; row < shown.size(); ++row) {
        const QModelIndex index = popup->model()->index(row, 0);
        QStyleOptionViewItem option;
        option.initFrom(popup);
        option.rect = popup->visualRect(index);
        QRect box;
        // Asks the delegate for the formatted text of the row; the last argument receives a
        // rectangle this test does not use. The plain text of the result must equal the model's
        // string, the typed row included.
        const FormattedText *text = delegate->getTextItem(option, index, option.rect, box);
        QVERIFY(text);
        QCOMPARE(text->text(), shown.at(row));
    }
}

void TestPeopleEdit::institutionRowEntersTypedTextProtected_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("several words") << u"World Health Organization"_s;
    // Read as a person, this name would give Berkeley as the given name, so both splitting and
    // rewriting have to be held off.
    QTest::newRow("with a comma") << u"University of California, Berkeley"_s;
}

void TestPeopleEdit::institutionRowEntersTypedTextProtected()
{
    QFETCH(QString, name);
    AuthorsLibrary library({ { { u"John"_s, u"Smith"_s } } });
    Window window(Kind::Text);
    window.edit->setAutoCompleteModel(&library.model);
    QVERIFY(window.focusEditor());
    QTest::keyClicks(window.edit, name);
    QListView *popup = window.edit->completionPopup();
    QVERIFY(popup && popup->isVisible());
    QTest::keyClick(window.edit, Qt::Key_Down);
    // No library name fits the text, so row 0, the typed text itself, is the choice being made.
    QCOMPARE(popup->currentIndex().row(), 0);
    QTest::keyClick(window.edit, Qt::Key_Return);
    QCOMPARE(window.edit->toPlainText(), name);
    // Choosing this row enters the text without its label and marks the entry. value(0) yields a
    // default instead of failing hard if the list of statuses is empty.
    QCOMPARE(window.edit->lineTypes().value(0), PeopleEdit::KeepAsIs);
    window.leaveEditor();
    // Leaving the editor would normally rewrite the entry, so this shows that the mark takes
    // effect.
    QCOMPARE(window.edit->toPlainText(), name);
    QCOMPARE(window.edit->people(), People { { name } });
}

// The one-line editor holds every person: a chosen name replaces the entry being typed only.
void TestPeopleEdit::lineEditorCompletionReplacesOnlyItsEntry()
{
    AuthorsLibrary library({ { { u"Anna"_s, u"Smithers"_s } } });
    Window window(Kind::Line);
    window.edit->setAutoCompleteModel(&library.model);
    window.edit->setPeople({ { u"Ada"_s, u"Lovelace"_s } });
    QVERIFY(window.focusEditor());
    // Typing has to begin behind "Lovelace, Ada", or the separator would split the existing
    // person.
    window.edit->moveCursor(QTextCursor::End);
    QTest::keyClicks(window.edit, u"; smi"_s);
    QListView *popup = window.edit->completionPopup();
    QVERIFY(popup && popup->isVisible());
    // Only the entry at the cursor is searched for: the typed row reads "smi", without the person
    // in front of it.
    QCOMPARE(rows(*window.edit),
        QStringList({ u"smi (Institution/Organization)"_s, u"Smithers, Anna"_s }));
    QTest::keyClick(window.edit, Qt::Key_Down);
    QTest::keyClick(window.edit, Qt::Key_Down);
    QTest::keyClick(window.edit, Qt::Key_Return);
    // One blank after the separator, also when the user typed one after the editor's own.
    QCOMPARE(window.edit->toPlainText(), u"Lovelace, Ada; Smithers, Anna"_s);
    QCOMPARE(window.edit->people(),
        People({ { u"Ada"_s, u"Lovelace"_s }, { u"Anna"_s, u"Smithers"_s } }));
}

// The table's inline editor has no field model: typing never opens a list.
void TestPeopleEdit::withoutModelNothingOpens()
{
    Window window(Kind::Line);
    QVERIFY(window.focusEditor());
    QTest::keyClicks(window.edit, u"smi"_s);
    // The editor may have created no list at all or may keep a hidden one; both count as not open.
    QVERIFY(!window.edit->completionPopup() || !window.edit->completionPopup()->isVisible());
}

// Supplies main() with the application object that widgets need. It uses only the class
// declaration, so a test method can still be defined below it.
QTEST_MAIN(TestPeopleEdit)
// A library that changed is read again over several turns once the editor has the focus; the
// list offers the earlier names meanwhile and the new ones after. The catch-all row of the
// sidebar's lists ("All") is no name.
void TestPeopleEdit::completionFollowsLibraryReadInSlices()
{
    QStandardItemModel source;
    const auto addDocument = [&source](const People &authors) {
        const Document::Pointer document = Document::create();
        document->setFieldValue(Document::AuthorsField, QVariant::fromValue(authors));
        auto *item = new QStandardItem(); // owned by the model
        item->setData(QVariant::fromValue(document), DocumentsModel::DocumentRole);
        source.appendRow(item);
    };
    for (int i = 0; i < 20; ++i)
        addDocument({ { u"Alan"_s, u"Smith%1"_s.arg(i) } });
    FieldsModel model(Document::AuthorsField, nullptr, FieldsModel::ShowCatchAll);
    model.setSourceModel(&source);
    // Three rows per turn is far fewer than the library holds, so a reading cannot end in a single
    // turn and the state in between can be observed.
    model.setRowsPerTurn(3);
    model.update();

    Window window(Kind::Text);
    window.edit->setAutoCompleteModel(&model);
    QVERIFY(window.focusEditor());
    QTest::keyClicks(window.edit, u"al"_s);
    // The typed row and the twenty Alans. "All" starts with "al" too, so it would show up as
    // another row if the catch-all were treated as a name.
    QCOMPARE(rows(*window.edit).size(), 21);
    QVERIFY(!rows(*window.edit).contains(u"All"_s));

    // The editor must lose the focus first, because it is gaining the focus again that starts the
    // new reading.
    window.leaveEditor();
    window.edit->clear();
    addDocument({ { u"Alma"_s, u"Jones"_s } });
    QVERIFY(model.needsUpdate());
    QVERIFY(window.focusEditor());
    // Checked straight after the focus change, before control returns to the event loop, so the
    // reading has begun but cannot have finished.
    QVERIFY(model.isUpdating());
    QTest::keyClicks(window.edit, u"al"_s);
    QVERIFY(!rows(*window.edit).contains(u"Jones, Alma"_s));
    // Waits with the event loop running, which the reading needs in order to take its further
    // turns.
    QTRY_VERIFY(!model.isUpdating());
    QVERIFY(!model.needsUpdate());
    // One more letter makes the editor search again, now with the new name. "alm" rules out every
    // Alan, so Alma alone is left.
    QTest::keyClicks(window.edit, u"m"_s);
    QCOMPARE(
        rows(*window.edit), QStringList({ u"alm (Institution/Organization)"_s, u"Jones, Alma"_s }));
}

#include "tst_PeopleEdit.moc"
