/*
 * Exercises DocumentEditor from the outside: a Document is filled, shown with setDocument(),
 * changed through the widgets or lookup calls and written back with save(); then the document, or
 * a library reopened from disk, is compared. Tests about focus use a shown, active window and real
 * key events, others set the text through typeInto(). Qt Test calls initTestCase() once and init()
 * before each function and data row, so library files are never shared between rows, while the
 * fields chosen in FieldDescriptor are shared by the whole process. Loading and changes made
 * elsewhere must not count as the user's edits.
 */
#include "DocumentEditorTestSupport.h"
#include "LibraryTestSupport.h"

#include <common/SandboxedTestMain.h>
#include <data/models/FieldsModel.h>
#include <data/records/Document.h>
#include <data/records/DocumentValueComparison.h>
#include <localData/Event.h>
#include <localData/EventLog.h>
#include <quillery/Uuid.h>
#include <ui/details/DetailsLineEdit.h>
#include <ui/details/DocumentEditor.h>
#include <ui/details/ExpandingTextEdit.h>
#include <ui/details/FileListEdit.h>
#include <ui/details/PeopleEdit.h>
#include <ui/details/UrlListEdit.h>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCompleter>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QRegularExpression>
#include <QScrollArea>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>

#include <memory>

using namespace Qt::StringLiterals;

using People = QList<QStringList>;

namespace {

// Keeps a copy of each event in the order of arrival, so a test can count and inspect them after
// the editor has run. The editor is handed a plain pointer, so the log is declared before the
// editor and outlives it.
class RecordingEventLog final : public EventLog
{
public:
    void recordEvent(const Event &event) override { events.append(event); }
    QList<Event> events;
};

// Returns the first value stored under the attribute, or an invalid QVariant when the event has
// none. toString() on that gives an empty string, so a missing attribute shows up as a failed
// comparison.
QVariant attributeOf(const Event &event, Event::Attribute attribute)
{
    const QVector<Event::AttributeValue> attributes = event.attributes();
    for (const Event::AttributeValue &value : attributes) {
        if (value.attribute == attribute)
            return value.value;
    }
    return {};
}

} // namespace

class TestDocumentEditor : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();

    void textForms_data();
    void textForms();
    void personFormatStatusOfOnePartNames();
    void typeShowsItsFields_data();
    void typeShowsItsFields();
    void documentWithoutTypeKeepsItOnSave();
    void noDocumentEmptiesTheForm();
    void severalDocumentsHideTheSingleDocumentRows();
    void readOnlyDocumentLocksTheEditors();
    void readOnlyDocumentOffersNoLookup();
    void publishedDocumentCannotBeExcludedFromTheCatalogue();
    void catalogueExclusionShownAcrossReadOnlyDocuments();
    void additionalNoteFieldIsShownForEveryType();
    void autoCompleteOnANoteWarnsAndServesTheOthers();
    void savedEditIsInTheLibraryAfterReopening_data();
    void savedEditIsInTheLibraryAfterReopening();
    void dateTextTheFieldCannotHoldIsRefused_data();
    void dateTextTheFieldCannotHoldIsRefused();
    void aClearedTitleShowsTheKeptTitleAgain_data();
    void aClearedTitleShowsTheKeptTitleAgain();
    void untouchedLongAbstractSurvivesSavingAnotherField();
    void modifiedTimeIsStampedOnlyWhenAValueChanged();
    void untouchedValueKeepsItsStoredForm();
    void focusedEditorKeepsWhatTheUserTypes();
    void fileListEditIsAnUnsavedChange_data();
    void fileListEditIsAnUnsavedChange();
    void fileOfTheContextMenuGoesWithItsDocument();
    void urlLeftInTheAddFieldIsSaved_data();
    void urlLeftInTheAddFieldIsSaved();
    void editorGoesWithTheFocusInACompletedField();
    void returnInTheTitleEndsTheEdit_data();
    void returnInTheTitleEndsTheEdit();
    void documentChangeElsewhereKeepsUnsavedFlag_data();
    void documentChangeElsewhereKeepsUnsavedFlag();
    void lookupValuesAreRecordedLoadingIsNot();
    void mergeKeepsUnsavedEditsAndSavesBoth();
    void screenshot();

private:
    std::unique_ptr<LocalDataStore> openStore();
    // Replaced by init() before every function and data row; the previous directory and its
    // contents are removed when its object is destroyed. Tests that need a library or a file path
    // take it from here.
    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestDocumentEditor::initTestCase()
{
    registerLibraryTypes();
    // As at start-up: every type shows the DOI, articles also arXiv and PubMed ids, books ISBN.
    FieldDescriptor::initialiseDefaultUserFields();
}

void TestDocumentEditor::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

// The path is the same for every call within one test, so a second call reads what the first one
// wrote. The caller owns the store and should let the first go before opening the second, which is
// why the tests open the first in a block of its own.
std::unique_ptr<LocalDataStore> TestDocumentEditor::openStore()
{
    return openLibraryStore(m_dir->path() + u"/library"_s);
}

// Each row has a stored value, the text the widget must show for it, and the value read back from
// the widget. The last is separate because reading back does not always return the stored form.
void TestDocumentEditor::textForms_data()
{
    QTest::addColumn<int>("field");
    QTest::addColumn<QVariant>("stored");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QVariant>("readBack");

    // Taken from the default locale, so the row does not depend on the test running in English.
    const QString march = QLocale().monthName(3);
    QTest::newRow("word list") << int(Document::KeywordsField)
                               << QVariant(QStringList { u"a"_s, u"b"_s }) << u"a; b"_s
                               << QVariant(QStringList { u"a"_s, u"b"_s });
    // The empty item is dropped on display: ["", "b"] is shown as "b" and not as "; b", so it is
    // also absent from the list read back.
    QTest::newRow("word list with an empty first item")
        << int(Document::TagsField) << QVariant(QStringList { QString(), u"b"_s }) << u"b"_s
        << QVariant(QStringList { u"b"_s });
    // The last part of a name is written first, followed by a comma and the others: {Marie,
    // Salomea, Curie} becomes "Curie, Marie Salomea". A name with a single part is written without
    // a comma.
    QTest::newRow("person list, one per line")
        << int(Document::AuthorsField)
        << QVariant::fromValue(People {
               { u"Marie"_s, u"Salomea"_s, u"Curie"_s }, { u"World Health Organization"_s } })
        << u"Curie, Marie Salomea\nWorld Health Organization"_s
        << QVariant::fromValue(People {
               { u"Marie"_s, u"Salomea"_s, u"Curie"_s }, { u"World Health Organization"_s } });
    // The comma belongs to a name with one part. Reading the line by its comma alone would give
    // {"Berkeley", "University of California"}, so the editor has to remember that this line is
    // not to be taken apart.
    QTest::newRow("person list, an institution with a comma")
        << int(Document::AuthorsField)
        << QVariant::fromValue(
               People { { u"Ada"_s, u"Lovelace"_s }, { u"University of California, Berkeley"_s } })
        << u"Lovelace, Ada\nUniversity of California, Berkeley"_s
        << QVariant::fromValue(
               People { { u"Ada"_s, u"Lovelace"_s }, { u"University of California, Berkeley"_s } });
    QTest::newRow("month as the locale's long name")
        << int(Document::MonthField) << QVariant(3) << march << QVariant(3);
    QTest::newRow("day 0 is empty")
        << int(Document::DayField) << QVariant(0) << QString() << QVariant(0);
    // A number goes in and text comes out, unlike the month and day rows, which read back as
    // integers.
    QTest::newRow("year") << int(Document::YearField) << QVariant(1998) << u"1998"_s
                          << QVariant(u"1998"_s);
    // A stored "0" counts as no identifier: the field is empty and gives back an empty string, not
    // the "0".
    QTest::newRow("identifier 0 is empty")
        << int(Document::PmidField) << QVariant(u"0"_s) << QString() << QVariant(QString());
    QTest::newRow("identifier") << int(Document::DoiField) << QVariant(u"10.1000/182"_s)
                                << u"10.1000/182"_s << QVariant(u"10.1000/182"_s);
    // Display leaves the blanks alone, reading back trims and collapses them. A save that wrote
    // fields the user never touched would therefore alter them, which
    // untouchedValueKeepsItsStoredForm() guards against.
    QTest::newRow("text is read back simplified")
        << int(Document::PublicationField) << QVariant(u" Nature   Physics "_s)
        << u" Nature   Physics "_s << QVariant(u"Nature Physics"_s);
    // An invalid variant comes back as an empty QString, a difference the type check in
    // textForms() notices.
    QTest::newRow("nothing") << int(Document::PublisherField) << QVariant() << QString()
                             << QVariant(QString());
}

void TestDocumentEditor::textForms()
{
    QFETCH(int, field);
    QFETCH(QVariant, stored);
    QFETCH(QString, shown);
    QFETCH(QVariant, readBack);
    const auto key = Document::Field(field);

    // No document is set: values pass through the field's widget alone, so the test covers the
    // conversion in both directions without any saving.
    DocumentEditor editor;
    editor.setEditorFieldValue(key, stored, DocumentEditor::UnknownReason);
    QCOMPARE(shownText(editor, key), shown);
    const QVariant value = editor.editorFieldValue(key);
    // The meta type is compared as well as the value, so a year returned as the integer 1998 would
    // not pass for the text "1998".
    QVERIFY2(Quillery::valueEquals(value, readBack) && value.metaType() == readBack.metaType(),
        qPrintable(QDebug::toString(value)));
}

// A line's status follows from the stored name: "Plato" has one part and is kept as it is, while
// {Ada, Byron} has two and may be formatted. This is what lets an institution's name survive with
// its comma. The statuses come in the order of the lines.
void TestDocumentEditor::personFormatStatusOfOnePartNames()
{
    DocumentEditor editor;
    editor.setEditorFieldValue(Document::AuthorsField,
        QVariant::fromValue(People { { u"Plato"_s }, { u"Ada"_s, u"Byron"_s } }),
        DocumentEditor::UnknownReason);
    auto *people = qobject_cast<PeopleEdit *>(editor.fieldEditor(Document::AuthorsField));
    QVERIFY(people);
    QCOMPARE(people->lineTypes(),
        (QList<PeopleEdit::FormatStatus> { PeopleEdit::KeepAsIs, PeopleEdit::AutoFormat }));

    // URL lists become one address per line, with the path and the closing slash unchanged.
    const QList<QUrl> urls { QUrl(u"https://a.example/x"_s), QUrl(u"https://b.example/"_s) };
    QCOMPARE(editor.variantToString(QVariant::fromValue(urls)),
        u"https://a.example/x\nhttps://b.example/"_s);
}

// The lists name fields that must be shown or hidden for the type; fields in neither list are not
// checked. The identifier fields depend on the defaults set in initTestCase(), so the DOI appears
// in both rows but the PubMed id only for the article.
void TestDocumentEditor::typeShowsItsFields_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QList<int>>("shown");
    QTest::addColumn<QList<int>>("hidden");

    QTest::newRow("journal article")
        << int(Document::JournalArticle)
        << QList<int> { Document::TitleField, Document::AuthorsField, Document::PublicationField,
               Document::VolumeField, Document::IssueField, Document::PagesField,
               Document::YearField, Document::DoiField, Document::PmidField }
        << QList<int> { Document::PublisherField, Document::EditionField, Document::EditorsField,
               Document::CityField, Document::IsbnField };
    QTest::newRow("book") << int(Document::Book)
                          << QList<int> { Document::TitleField, Document::PublisherField,
                                 Document::EditorsField, Document::CityField,
                                 Document::EditionField, Document::DoiField, Document::IsbnField }
                          << QList<int> { Document::PublicationField, Document::VolumeField,
                                 Document::IssueField, Document::PmidField };
}

void TestDocumentEditor::typeShowsItsFields()
{
    QFETCH(int, type);
    QFETCH(QList<int>, shown);
    QFETCH(QList<int>, hidden);

    const Document::Pointer document = Document::create();
    document->setType(Document::Type(type));
    document->setFieldValue(Document::TitleField, u"Shown"_s);
    DocumentEditor editor;
    // Connected before the document is set, because the count is read straight after the call,
    // with no event loop in between.
    QSignalSpy set(&editor, &DocumentEditor::documentSet);
    editor.setDocument(document);
    QCOMPARE(set.count(), 1);

    for (int field : std::as_const(shown))
        QVERIFY2(editor.isFieldVisible(Document::Field(field)),
            qPrintable(Document::nameFromField(Document::Field(field))));
    for (int field : std::as_const(hidden))
        QVERIFY2(!editor.isFieldVisible(Document::Field(field)),
            qPrintable(Document::nameFromField(Document::Field(field))));
    QCOMPARE(editor.documentType(), Document::Type(type));
    auto *combo = editor.findChild<QComboBox *>(u"documentEditorTypeCombo"_s);
    QVERIFY(combo);
    QCOMPARE(combo->currentText(), Document::typeStringFromType(Document::Type(type)));
    QCOMPARE(shownText(editor, Document::TitleField), u"Shown"_s);
    // Grid labels carry the type's caption with a colon; the type row keeps its own.
    auto *yearLabel = editor.findChild<QLabel *>(u"documentEditorYearFieldLabel"_s);
    QVERIFY(yearLabel);
    // The expected caption is asked for with the type, since the same field can be captioned
    // differently for different types.
    QCOMPARE(yearLabel->text(),
        FieldDescriptor::fieldCaption(Document::YearField, Document::Type(type)) + u':');
    QCOMPARE(editor.findChild<QLabel *>(u"documentEditorTypeLabel"_s)->text(), u"Type:"_s);
    auto *catalogIds = editor.findChild<QLabel *>(u"documentEditorNullFieldHeaderLabel"_s);
    QVERIFY(catalogIds);
    QCOMPARE(catalogIds->text(), u"Catalog IDs"_s);
    QVERIFY(!catalogIds->isHidden());

    // Without identifier fields the header goes too.
    FieldDescriptor::setUserFieldsForType(Document::Type(type), {});
    // Setting the same document again makes the editor lay out its rows from the changed list. An
    // editor that skipped a document it already shows would keep the header.
    editor.setDocument(document);
    QVERIFY(catalogIds->isHidden());
    // The list belongs to the process and not to this editor, so it is put back for later tests,
    // which type into or look up the DOI, PubMed and arXiv fields.
    FieldDescriptor::setUserFieldsForType(Document::Type(type),
        type == Document::Book ? QList<Document::Field> { Document::DoiField, Document::IsbnField }
                               : QList<Document::Field> { Document::DoiField,
                                   Document::ArxivIdField, Document::PmidField });
}

void TestDocumentEditor::documentWithoutTypeKeepsItOnSave()
{
    const Document::Pointer document = Document::create();
    document->setFieldValue(Document::TitleField, u"Untyped"_s);
    // An invalid variant removes the type that the document would otherwise report as set. The
    // combo box answers with index -1, no entry chosen.
    document->setFieldValue(Document::TypeField, QVariant());
    QVERIFY(!document->isTypeSet());
    DocumentEditor editor;
    editor.setDocument(document);
    QCOMPARE(editor.findChild<QComboBox *>(u"documentEditorTypeCombo"_s)->currentIndex(), -1);
    // The journal article row above hides the publisher, so seeing it here shows that the fields
    // are not narrowed to that type when none is set.
    QVERIFY(editor.isFieldVisible(Document::PublisherField));
    typeInto(editor, Document::TitleField, u"Typed title"_s);
    // Only the title was edited, and the save must not write a type from the combo box along with
    // it.
    editor.save();
    QCOMPARE(document->fieldValue<QString>(Document::TitleField), u"Typed title"_s);
    QVERIFY(!document->isTypeSet());
}

void TestDocumentEditor::noDocumentEmptiesTheForm()
{
    const Document::Pointer document = Document::create();
    document->setType(Document::Book);
    document->setFieldValue(Document::TitleField, u"Shown"_s);
    DocumentEditor editor;
    editor.setDocument(document);
    // Both spies start after the first document is shown, so the zero counts below concern only
    // the change to no document.
    QSignalSpy set(&editor, &DocumentEditor::documentSet);
    QSignalSpy modified(&editor, &DocumentEditor::modifiedChanged);
    editor.setDocument({});
    QVERIFY(!editor.document());
    QCOMPARE(shownText(editor, Document::TitleField), QString());
    QVERIFY(editor.isFieldVisible(Document::PublisherField));
    QCOMPARE(set.count(), 0);
    QCOMPARE(modified.count(), 0);
    // Nothing to save into.
    editor.save();
    QCOMPARE(document->fieldValue<QString>(Document::TitleField), u"Shown"_s);
}

void TestDocumentEditor::severalDocumentsHideTheSingleDocumentRows()
{
    const Document::Pointer document = Document::create();
    document->setType(Document::JournalArticle);
    DocumentEditor editor;
    // A row added on request has to obey the same switch as the built-in ones, so one is included.
    editor.setAdditionalFields({ Document::CitationKeyField });
    // The rows start shown: switching off first changes nothing.
    editor.setSingleDocumentFieldsEnabled(false);
    QVERIFY(editor.isFieldVisible(Document::TitleField));
    // Hiding happens on the change from on to off, so the switch is turned on before it is turned
    // off again.
    editor.setSingleDocumentFieldsEnabled(true);
    editor.setSingleDocumentFieldsEnabled(false);
    for (Document::Field field : { Document::TitleField, Document::AbstractField,
             Document::KeywordsField, Document::DoiField, Document::FilesField })
        QVERIFY2(!editor.isFieldVisible(field), qPrintable(Document::nameFromField(field)));
    // Tags stay available, as they make sense for several documents at once, unlike a title or a
    // DOI.
    QVERIFY(editor.isFieldVisible(Document::TagsField));
    editor.setSingleDocumentFieldsEnabled(true);
    editor.setDocument(document);
    QVERIFY(editor.isFieldVisible(Document::TitleField));
    QVERIFY(editor.isFieldVisible(Document::DoiField));

    // The pane shows what several documents have in common right after hiding the rows: a
    // title typed there would become the title of every one of them.
    editor.setSingleDocumentFieldsEnabled(false);
    const Document::Pointer common = Document::create();
    common->setType(Document::JournalArticle);
    // Setting a document shows the fields of its type. It must leave out the rows that are
    // switched off, or the title would reappear at this point.
    editor.setDocument(common);
    for (Document::Field field :
        { Document::TitleField, Document::AbstractField, Document::KeywordsField,
            Document::DoiField, Document::FilesField, Document::CitationKeyField })
        QVERIFY2(!editor.isFieldVisible(field), qPrintable(Document::nameFromField(field)));
    QVERIFY(editor.isFieldVisible(Document::TagsField));
    QVERIFY(editor.isFieldVisible(Document::YearField));
    // Both calls are made before checking: the switch allows the rows again and the document
    // decides which of them its type shows.
    editor.setSingleDocumentFieldsEnabled(true);
    editor.setDocument(document);
    QVERIFY(editor.isFieldVisible(Document::TitleField));
    QVERIFY(editor.isFieldVisible(Document::AbstractField));
    QVERIFY(editor.isFieldVisible(Document::CitationKeyField));
}

void TestDocumentEditor::readOnlyDocumentLocksTheEditors()
{
    const Document::Pointer document = Document::create();
    document->setType(Document::JournalArticle);
    document->setFieldValue(Document::TitleField, u"Locked"_s);
    // The document belongs to no group, so this flag alone makes it read-only.
    document->setReadOnlyIfNoGroup(true);
    DocumentEditor editor;
    editor.setDocument(document);
    QVERIFY(editor.isReadOnly());
    // Text widgets are locked through their own read-only state, which still lets the text be
    // selected and copied. A combo box has no such state and is disabled instead.
    QVERIFY(qobject_cast<QTextEdit *>(editor.fieldEditor(Document::TitleField))->isReadOnly());
    QVERIFY(qobject_cast<QLineEdit *>(editor.fieldEditor(Document::YearField))->isReadOnly());
    auto *combo = editor.findChild<QComboBox *>(u"documentEditorTypeCombo"_s);
    QVERIFY(!combo->isEnabled());

    // The lock has to follow the document. The same editor, and the same combo box found earlier,
    // must be usable again as soon as a writable document is shown.
    const Document::Pointer writable = Document::create();
    writable->setType(Document::Book);
    editor.setDocument(writable);
    QVERIFY(!editor.isReadOnly());
    QVERIFY(!qobject_cast<QLineEdit *>(editor.fieldEditor(Document::YearField))->isReadOnly());
    QVERIFY(combo->isEnabled());
}

// A lookup result is merged into the editors and saved: not into a document the user may not
// change.
void TestDocumentEditor::readOnlyDocumentOffersNoLookup()
{
    // Both kinds of document carry the same DOI and type, so the button's state can differ only
    // because of the read-only flag.
    const auto withDoi = [](bool readOnly) {
        const Document::Pointer document = Document::create();
        document->setType(Document::JournalArticle);
        document->setFieldValue(Document::DoiField, u"10.1000/182"_s);
        document->setReadOnlyIfNoGroup(readOnly);
        return document;
    };
    DocumentEditor editor;
    auto *lookup = editor.findChild<QWidget *>(u"documentEditorDoiFieldLookupButton"_s);
    QVERIFY(lookup);
    // The order covers the change in both directions: locked to writable, then writable to locked.
    for (const bool readOnly : { true, false, true }) {
        editor.setDocument(withDoi(readOnly));
        QCOMPARE(lookup->isEnabled(), !readOnly);
    }
}

void TestDocumentEditor::publishedDocumentCannotBeExcludedFromTheCatalogue()
{
    const Document::Pointer document = Document::create();
    document->setType(Document::JournalArticle);
    DocumentEditor editor;
    editor.setDocument(document);
    QWidget *checkBox = editor.fieldEditor(Document::HideFromQuilleryWebIndexField);
    QVERIFY(checkBox);
    QVERIFY(checkBox->isEnabled());
    // The document is changed while it is on show and is not set again, so the editor has to
    // notice the change itself and lock the box at once.
    document->setFieldValue(Document::PrivacyField, Document::PublishedDocument);
    QVERIFY(!checkBox->isEnabled());
}

// The exclusion check box shows the stored flag whether or not the document can be changed,
// and whatever the document shown before it.
void TestDocumentEditor::catalogueExclusionShownAcrossReadOnlyDocuments()
{
    const auto excluded = [](bool readOnly) {
        const Document::Pointer document = Document::create();
        document->setType(Document::JournalArticle);
        document->setFieldValue(Document::HideFromQuilleryWebIndexField, true);
        document->setReadOnlyIfNoGroup(readOnly);
        return document;
    };
    DocumentEditor editor;
    auto *box = qobject_cast<QAbstractButton *>(
        editor.fieldEditor(Document::HideFromQuilleryWebIndexField));
    QVERIFY(box);
    // The field's editor is a button with a check box inside it. Both states are compared because
    // updating just one would leave the user looking at a different value from the one that is
    // read.
    const auto shownChecked = [box] {
        const auto *inner = box->findChild<QCheckBox *>();
        return box->isChecked() && inner && inner->isChecked();
    };
    // The sequence covers each pair of neighbours: locked after locked, writable after locked,
    // writable after writable and locked after writable. Each document is new and has the flag
    // set, so a box left over from the previous one cannot explain a failure.
    for (const bool readOnly : { true, true, false, false, true }) {
        const Document::Pointer document = excluded(readOnly);
        editor.setDocument(document);
        QVERIFY2(shownChecked(), readOnly ? "read-only" : "writable");
        if (readOnly) {
            // A click on a locked box must change nothing. Writable documents are not clicked,
            // since that would rightly clear the flag the next lines expect.
            box->click();
            QVERIFY(shownChecked());
        }
        // Saving after every step catches a wrongly unchecked box, which would be written back as
        // false.
        editor.save();
        QCOMPARE(document->fieldValue<bool>(Document::HideFromQuilleryWebIndexField), true);
    }
}

void TestDocumentEditor::additionalNoteFieldIsShownForEveryType()
{
    const Document::Pointer document = Document::create();
    document->setType(Document::Book);
    document->setNote(u"A note"_s);
    DocumentEditor editor;
    editor.setDocument(document);
    // Until it is asked for, the note has no editor at all: the result is null, not a hidden
    // widget.
    QVERIFY(!editor.fieldEditor(Document::NoteField));
    editor.setAdditionalFields({ Document::NoteField });
    QVERIFY(editor.fieldEditor(Document::NoteField));
    QVERIFY(editor.isFieldVisible(Document::NoteField));
    QVERIFY(editor.editorFieldValue(Document::NoteField).toString().contains(u"A note"_s));
    editor.setAdditionalFields({});
    // After the field is withdrawn only its visibility is checked; the widget may still exist.
    QVERIFY(!editor.isFieldVisible(Document::NoteField));
}

// A rich note takes no completer: the toolkit's warning channel says so, and the fields after
// it in the map still get theirs.
void TestDocumentEditor::autoCompleteOnANoteWarnsAndServesTheOthers()
{
    DocumentEditor editor;
    editor.setAdditionalFields({ Document::NoteField });
    FieldsModel notes(Document::NoteField, nullptr, FieldsModel::HideCatchAll);
    FieldsModel publishers(Document::PublisherField, nullptr, FieldsModel::HideCatchAll);
    // The expectation has to be set before the call that warns, and Qt Test fails the function if
    // the message never comes. The pattern allows the field name with or without quotes.
    QTest::ignoreMessage(QtWarningMsg,
        QRegularExpression(u"^Unable to install auto-complete model on field \"?NoteField\"?$"_s));
    editor.setAutoCompleteFieldsModels(
        { { Document::NoteField, &notes }, { Document::PublisherField, &publishers } });
    auto *publisher = qobject_cast<QLineEdit *>(editor.fieldEditor(Document::PublisherField));
    QVERIFY(publisher);
    QVERIFY(publisher->completer());
    // The completer must use the very model that was handed in, so the pointers are compared and
    // not the contents.
    QCOMPARE(publisher->completer()->model(), &publishers);
}

// The text is typed into an article with the title "Old title", volume "12" and one author, then
// saved. The stored column is what a reopened library must return. An invalid variant stands for a
// field without a value.
void TestDocumentEditor::savedEditIsInTheLibraryAfterReopening_data()
{
    QTest::addColumn<int>("field");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QVariant>("stored");

    QTest::newRow("title") << int(Document::TitleField) << u"A  new title "_s
                           << QVariant(u"A new title"_s);
    // An abstract's paragraphs are the author's: its lines stay, their blanks are tidied.
    QTest::newRow("abstract keeps its paragraphs")
        << int(Document::AbstractField) << u"  Background:  one.\r\n\nMethods:\ttwo.  \n"_s
        << QVariant(u"Background: one.\n\nMethods: two."_s);
    // The text "2001" typed by the user ends up as a number in the library.
    QTest::newRow("year") << int(Document::YearField) << u"2001"_s << QVariant(2001);
    // The document starts with volume "12", so the row shows that emptying the field removes the
    // value and does not leave the old one.
    QTest::newRow("emptied volume clears it")
        << int(Document::VolumeField) << QString() << QVariant();
    QTest::newRow("keywords") << int(Document::KeywordsField) << u"x; y"_s
                              << QVariant(QStringList { u"x"_s, u"y"_s });
    // The line is split at the comma and turned round: "Curie, Marie" is stored as {Marie, Curie},
    // replacing the author the document started with.
    QTest::newRow("authors") << int(Document::AuthorsField) << u"Curie, Marie"_s
                             << QVariant::fromValue(People { { u"Marie"_s, u"Curie"_s } });
    QTest::newRow("emptied authors clear them")
        << int(Document::AuthorsField) << QString() << QVariant();
    // A DOI is mostly copied as its link, or with its label: the DOI is what the link names, as
    // every import stores it.
    QTest::newRow("DOI link") << int(Document::DoiField) << u" https://doi.org/10.1000/ABC.def "_s
                              << QVariant(u"10.1000/ABC.def"_s);
    // What follows the host is taken whole, with its brackets and its slash; only the scheme and
    // host are dropped.
    QTest::newRow("older DOI link")
        << int(Document::DoiField) << u"http://dx.doi.org/10.1002/(SICI)1097-4571"_s
        << QVariant(u"10.1002/(SICI)1097-4571"_s);
    QTest::newRow("DOI link printed without its scheme")
        << int(Document::DoiField) << u"doi.org/10.1038/nature12373"_s
        << QVariant(u"10.1038/nature12373"_s);
    QTest::newRow("DOI label") << int(Document::DoiField) << u"doi:10.1000/182"_s
                               << QVariant(u"10.1000/182"_s);
    QTest::newRow("plain DOI") << int(Document::DoiField) << u"10.1000/182"_s
                               << QVariant(u"10.1000/182"_s);
    // A PubMed id as PubMed shows it, or its link.
    QTest::newRow("PMID label") << int(Document::PmidField) << u"PMID: 31452104"_s
                                << QVariant(u"31452104"_s);
    // The closing slash of the link goes too, leaving 31452104.
    QTest::newRow("PubMed link") << int(Document::PmidField)
                                 << u"https://pubmed.ncbi.nlm.nih.gov/31452104/"_s
                                 << QVariant(u"31452104"_s);
    // An arXiv identifier likewise, from its label or its abstract or PDF link.
    QTest::newRow("arXiv label") << int(Document::ArxivIdField) << u"arXiv:2103.01234v2"_s
                                 << QVariant(u"2103.01234v2"_s);
    // This older form of identifier contains a slash of its own. Cutting at the last slash of the
    // link would leave just 9901001v1 and lose the hep-th part.
    QTest::newRow("arXiv abstract link")
        << int(Document::ArxivIdField) << u"https://arxiv.org/abs/hep-th/9901001v1"_s
        << QVariant(u"hep-th/9901001v1"_s);
    // Both the path in front and the .pdf behind are removed, while the version v7 is part of the
    // identifier and stays.
    QTest::newRow("arXiv PDF link") << int(Document::ArxivIdField)
                                    << u"https://arxiv.org/pdf/1706.03762v7.pdf"_s
                                    << QVariant(u"1706.03762v7"_s);
    QTest::newRow("plain arXiv identifier") << int(Document::ArxivIdField) << u"1706.03762"_s
                                            << QVariant(u"1706.03762"_s);
}

void TestDocumentEditor::savedEditIsInTheLibraryAfterReopening()
{
    QFETCH(int, field);
    QFETCH(QString, typed);
    QFETCH(QVariant, stored);
    const auto key = Document::Field(field);
    // Chosen outside the block, as it is the only thing that links the document written in the
    // first store to the one read from the second.
    const QString uuid = Quillery::Uuid::createUuid().toString();
    {
        // Everything opened in this block is gone at its end, in reverse order: the editor first,
        // then the document, then the store. The value checked afterwards therefore comes from the
        // library on disk and not from an object still in memory.
        auto store = openStore();
        const Document::Pointer document = Document::create(uuid);
        document->setType(Document::JournalArticle);
        document->setFieldValue(Document::TitleField, u"Old title"_s);
        document->setFieldValue(Document::VolumeField, u"12"_s);
        document->setAuthors({ { u"Ada"_s, u"Byron"_s } });
        store->addDocument(document);
        // The store assigns a positive id when it has taken the document in; without that, the
        // later save would have no library entry to update.
        QVERIFY(document->id() > 0);

        DocumentEditor editor;
        editor.setDocument(document);
        QSignalSpy modified(&editor, &DocumentEditor::modifiedChanged);
        typeInto(editor, key, typed);
        QVERIFY(editor.hasUnsavedChanges());
        // One edit gives one signal, for the step from clean to modified. It is counted before
        // save(), which signals again when the flag is cleared.
        QCOMPARE(modified.count(), 1);
        editor.save();
        QVERIFY(!editor.hasUnsavedChanges());
    }
    auto store = openStore();
    const Document::Pointer read = store->documentFromUuid(uuid);
    QVERIFY(read);
    // A field that is absent from the map gives an invalid QVariant, which is what the rows for
    // emptied fields expect.
    const QVariant value = read->fields().value(key);
    QVERIFY2(Quillery::valueEquals(value, stored), qPrintable(QDebug::toString(value)));
}

// Each row types a text the field must refuse, names the message shown for it, and then mends it.
// The stored column is the number expected after the mended text is saved.
void TestDocumentEditor::dateTextTheFieldCannotHoldIsRefused_data()
{
    QTest::addColumn<int>("field");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("said");
    QTest::addColumn<QString>("mended");
    QTest::addColumn<QVariant>("stored");

    // The mended text starts with a blank on purpose: " 2011" is accepted and stored as 2011.
    QTest::newRow("year with a letter")
        << int(Document::YearField) << u"20x1"_s << u"Not a year"_s << u" 2011"_s << QVariant(2011);
    // Emptying the field also counts as mending it. The year is then absent, which reads as the
    // number 0.
    QTest::newRow("year in words") << int(Document::YearField) << u"nineteen ten"_s
                                   << u"Not a year"_s << QString() << QVariant(0);
    QTest::newRow("day with its suffix")
        << int(Document::DayField) << u"14th"_s << u"Not a day"_s << u"14"_s << QVariant(14);
    QTest::newRow("day past the month's end")
        << int(Document::DayField) << u"45"_s << u"Not a day"_s << u"4"_s << QVariant(4);
    QTest::newRow("month no month names")
        << int(Document::MonthField) << u"Smarch"_s << u"Not a month"_s << u"5"_s << QVariant(5);
    // A number is accepted for the month as well as a name, but only up to 12, so 13 is refused.
    QTest::newRow("month past the year's end")
        << int(Document::MonthField) << u"13"_s << u"Not a month"_s << u"12"_s << QVariant(12);
}

// A text the field cannot hold would be stored as no value, and the field emptied without a
// word: the value stays as it was, the editor keeps the text and says what is wrong, until the
// user mends it.
void TestDocumentEditor::dateTextTheFieldCannotHoldIsRefused()
{
    QFETCH(int, field);
    QFETCH(QString, typed);
    QFETCH(QString, said);
    QFETCH(QString, mended);
    QFETCH(QVariant, stored);
    const auto key = Document::Field(field);
    const Document::Pointer document = Document::create();
    // The note is a child of the line edit and is visible only if that is, so the type has to be
    // one that shows year, month and day.
    document->setType(Document::NewspaperArticle);
    document->setFieldValue(Document::TitleField, u"Tides of the estuary"_s);
    document->setFieldValue(Document::YearField, 2001);
    document->setFieldValue(Document::MonthField, 3);
    document->setFieldValue(Document::DayField, 9);
    // Differs by row: 2001 for the year, 3 for the month or 9 for the day. The refused text must
    // leave exactly this value in the document.
    const QVariant before = document->fieldValue<QVariant>(key);
    DocumentEditor editor;
    // The size matters for the geometry check below, and the editor must be shown for isVisible()
    // to be true.
    editor.resize(500, 700);
    editor.show();
    editor.setDocument(document);
    auto *line = qobject_cast<QLineEdit *>(editor.fieldEditor(key));
    QVERIFY(line);

    typeInto(editor, key, typed);
    editor.save();
    QVERIFY(Quillery::valueEquals(document->fieldValue<QVariant>(key), before));
    QCOMPARE(line->text(), typed);
    auto *note = line->findChild<QLabel *>(
        u"documentEditor%1RefusedLabel"_s.arg(Document::nameFromField(key)));
    QVERIFY(note);
    QVERIFY(note->isVisible());
    QCOMPARE(note->text(), said);
    QVERIFY(!note->toolTip().isEmpty());
    // The field is reported to callers too, and on its own: the other two date fields hold valid
    // values and must not be listed.
    QCOMPARE(editor.refusedFields(), QList<Document::Field> { key });
    // The note is drawn inside the line edit, so it must fit there and not be cut off at the edge.
    QVERIFY(line->rect().contains(note->geometry()));
    // Saved again, as the pane does on every change of focus: still refused.
    editor.save();
    QVERIFY(Quillery::valueEquals(document->fieldValue<QVariant>(key), before));
    QVERIFY(note->isVisible());

    typeInto(editor, key, mended);
    // Typing alone takes the note away; the user does not have to save first to see that the
    // complaint is gone.
    QVERIFY(note->isHidden());
    editor.save();
    QVERIFY(note->isHidden());
    QVERIFY(editor.refusedFields().isEmpty());
    const QVariant value = document->fieldValue<QVariant>(key);
    // Compared as numbers, so an absent year and a year of 0 are equal here, as the row mended by
    // emptying needs.
    QVERIFY2(value.toInt() == stored.toInt(), qPrintable(QDebug::toString(value)));
}

// Both rows come to an empty title once blanks are trimmed, and they must be treated alike.
void TestDocumentEditor::aClearedTitleShowsTheKeptTitleAgain_data()
{
    QTest::addColumn<QString>("typed");
    QTest::newRow("emptied") << QString();
    QTest::newRow("only blanks") << u"   "_s;
}

// A document keeps its title when the user clears it: the field shows that title again rather
// than an empty field over a title that is still there.
void TestDocumentEditor::aClearedTitleShowsTheKeptTitleAgain()
{
    QFETCH(QString, typed);
    const QString title = u"Tides of the estuary"_s;
    const Document::Pointer document = Document::create();
    document->setType(Document::JournalArticle);
    document->setFieldValue(Document::TitleField, title);
    DocumentEditor editor;
    editor.resize(500, 700);
    editor.show();
    editor.setDocument(document);
    auto *titleEdit = qobject_cast<QTextEdit *>(editor.fieldEditor(Document::TitleField));
    QVERIFY(titleEdit);

    typeInto(editor, Document::TitleField, typed);
    editor.save();
    QCOMPARE(document->fieldValue<QString>(Document::TitleField), title);
    // The old title returns to the field during save(), without the document being set again.
    QCOMPARE(titleEdit->toPlainText(), title);
    // With the old title back in the field, nothing differs from the document, so the editor must
    // not go on reporting an edit.
    QVERIFY(!editor.hasUnsavedChanges());

    // A new title is taken as ever.
    typeInto(editor, Document::TitleField, u"Tides of the river"_s);
    editor.save();
    QCOMPARE(document->fieldValue<QString>(Document::TitleField), u"Tides of the river"_s);
}

void TestDocumentEditor::untouchedLongAbstractSurvivesSavingAnotherField()
{
    const int limit = FieldDescriptor::maxLength(Document::AbstractField);
    QString abstract;
    // Each round adds 26 characters, so the text ends up between 2001 and 2026 characters past the
    // limit. It also ends in a blank. Cutting it to the limit or tidying its blanks would both
    // change its length, which the checks below would notice.
    while (abstract.size() <= limit + 2000)
        abstract += u"Words of a long abstract. "_s;
    const QString uuid = Quillery::Uuid::createUuid().toString();
    {
        auto store = openStore();
        const Document::Pointer document = Document::create(uuid);
        document->setType(Document::JournalArticle);
        document->setFieldValue(Document::AbstractField, abstract);
        store->addDocument(document);

        DocumentEditor editor;
        editor.setDocument(document);
        // The edit is made in another field, so the save has no reason to write the abstract at
        // all.
        typeInto(editor, Document::TitleField, u"Another title"_s);
        editor.save();
        QCOMPARE(document->fieldValue<QString>(Document::AbstractField), abstract);
    }
    auto store = openStore();
    const Document::Pointer read = store->documentFromUuid(uuid);
    QVERIFY(read);
    QCOMPARE(read->fieldValue<QString>(Document::TitleField), u"Another title"_s);
    QCOMPARE(read->fieldValue<QString>(Document::AbstractField).size(), abstract.size());
}

void TestDocumentEditor::modifiedTimeIsStampedOnlyWhenAValueChanged()
{
    // Far enough in the past that a stamp made while the test runs is later, which the last check
    // uses.
    const QDateTime old(QDate(2001, 2, 3), QTime(4, 5, 6), Qt::UTC);
    const Document::Pointer document = Document::create();
    document->setType(Document::JournalArticle);
    document->setFieldValue(Document::TitleField, u"Title"_s);
    document->setFieldValue(Document::ModifiedField, old);

    DocumentEditor editor;
    editor.setDocument(document);
    QSignalSpy modified(&editor, &DocumentEditor::modifiedChanged);
    editor.save();
    QCOMPARE(document->fieldValue<QDateTime>(Document::ModifiedField), old);
    // Saving without an edit still reports the flag as false once, though it leaves the modified
    // time alone.
    QCOMPARE(modified.count(), 1);
    QCOMPARE(modified.last().first().toBool(), false);

    // Typed and typed back: the text is the loaded one, nothing is written.
    typeInto(editor, Document::TitleField, u"Other"_s);
    typeInto(editor, Document::TitleField, u"Title"_s);
    editor.save();
    QCOMPARE(document->fieldValue<QDateTime>(Document::ModifiedField), old);

    typeInto(editor, Document::TitleField, u"New title"_s);
    editor.save();
    QVERIFY(document->fieldValue<QDateTime>(Document::ModifiedField) > old);
}

// The title has three blanks in a row, and reading a text field back would reduce them to one.
// Only the journal is edited, so a save that wrote every field would turn "Spaced   title" into
// "Spaced title" without the user having touched it.
void TestDocumentEditor::untouchedValueKeepsItsStoredForm()
{
    const Document::Pointer document = Document::create();
    document->setType(Document::JournalArticle);
    document->setFieldValue(Document::TitleField, u"Spaced   title"_s);
    document->setFieldValue(Document::PublicationField, u"Journal"_s);

    DocumentEditor editor;
    editor.setDocument(document);
    typeInto(editor, Document::PublicationField, u"Other journal"_s);
    editor.save();
    QCOMPARE(document->fieldValue<QString>(Document::PublicationField), u"Other journal"_s);
    QCOMPARE(document->fieldValue<QString>(Document::TitleField), u"Spaced   title"_s);
}

// Destroying the widgets moves the focus out of the completed field, after the editor's own
// members are gone: nothing of the editor may answer that move.
void TestDocumentEditor::editorGoesWithTheFocusInACompletedField()
{
    FieldsModel journals(Document::PublicationField, nullptr, FieldsModel::HideCatchAll);
    QWidget window;
    window.resize(400, 800);
    // Created on the heap so that it can be deleted while its window stays open and active, which
    // is when Qt has to find a new place for the focus.
    auto *editor = new DocumentEditor(&window);
    editor->resize(400, 800);
    editor->setAutoCompleteFieldsModels({ { Document::PublicationField, &journals } });
    const Document::Pointer document = Document::create();
    document->setType(Document::JournalArticle);
    editor->setDocument(document);
    window.show();
    window.activateWindow();
    // A widget gets the keyboard focus only in an active window, so the test waits for that before
    // setting it.
    QVERIFY(QTest::qWaitForWindowActive(&window));

    QWidget *journal = editor->fieldEditor(Document::PublicationField);
    QVERIFY(journal);
    journal->setFocus();
    QTRY_VERIFY(journal->hasFocus());
    delete editor;
    // After the deletion the window may have no focus widget. If it has one, that must still be a
    // widget inside the window and not a part of the deleted editor.
    QVERIFY(!window.focusWidget() || window.isAncestorOf(window.focusWidget()));
}

void TestDocumentEditor::focusedEditorKeepsWhatTheUserTypes()
{
    const Document::Pointer document = Document::create();
    document->setType(Document::JournalArticle);
    document->setFieldValue(Document::TitleField, u"Title"_s);
    document->setUrls({ QUrl(u"https://a.example/"_s) });

    DocumentEditor editor;
    editor.resize(400, 800);
    editor.show();
    editor.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&editor));
    editor.setDocument(document);

    QWidget *title = editor.fieldEditor(Document::TitleField);
    title->setFocus();
    QTRY_VERIFY(title->hasFocus());
    // Moves the cursor behind "Title", so the typed text is appended and the expected result is
    // "Title typed".
    QTest::keyClick(title, Qt::Key_End);
    QTest::keyClicks(title, u" typed"_s);
    QCOMPARE(shownText(editor, Document::TitleField), u"Title typed"_s);

    // Two ways of changing the title are tried while the user is typing: through the document and
    // through a lookup value. Neither may replace the text in the focused field.
    document->setFieldValue(Document::TitleField, u"Changed elsewhere"_s);
    editor.setEditorFieldValue(Document::TitleField, u"Merged"_s, DocumentEditor::LookupReason);
    QCOMPARE(shownText(editor, Document::TitleField), u"Title typed"_s);

    // The URL editor counts as focused while one of its rows is.
    auto *urls = qobject_cast<UrlListEdit *>(editor.fieldEditor(Document::UrlsField));
    QVERIFY(urls);
    QVERIFY(!urls->urlFields().isEmpty());
    urls->urlFields().first()->setFocus();
    QTRY_VERIFY(urls->urlFields().first()->hasFocus());
    // The focus sits in a child of the URL editor and not in the editor itself. A check of the
    // outer widget's own focus would miss this and replace the row under the user's cursor.
    editor.setEditorFieldValue(Document::UrlsField,
        QVariant::fromValue(QList<QUrl> { QUrl(u"https://b.example/"_s) }),
        DocumentEditor::UnknownReason);
    QCOMPARE(urls->urlList(), QList<QUrl> { QUrl(u"https://a.example/"_s) });

    // Another document is never shown with the old one's typed text.
    const Document::Pointer other = Document::create();
    other->setType(Document::JournalArticle);
    other->setFieldValue(Document::TitleField, u"Second"_s);
    // The focus had moved to the URL row, so it is brought back. The title must be the focused
    // field when the document changes, or the protection tested above would not be in play.
    title->setFocus();
    QTRY_VERIFY(title->hasFocus());
    editor.setDocument(other);
    QCOMPARE(shownText(editor, Document::TitleField), u"Second"_s);
}

void TestDocumentEditor::fileListEditIsAnUnsavedChange_data()
{
    QTest::addColumn<bool>("add");
    QTest::newRow("file added") << true;
    QTest::newRow("file removed") << false;
}

// A file attached or removed in the Files row was shown so, but the editor had nothing to save:
// the pane, which saves an editor holding edits, left the document's files as they were.
void TestDocumentEditor::fileListEditIsAnUnsavedChange()
{
    QFETCH(bool, add);
    const QString kept = m_dir->filePath(u"kept.pdf"_s);
    // The name contains blanks and characters outside ASCII, so the row also shows that such a
    // path survives the way through a URL into the document.
    const QString added = m_dir->filePath(u"\u00dcber die K\u00fcste \u6771\u4eac.pdf"_s);
    for (const QString &path : { kept, added }) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // The path is part of the contents, so the two files differ and cannot be taken for one
        // another by what they hold.
        file.write("%PDF-1.4 " + path.toUtf8());
    }
    const DocumentFile keptFile(
        u"0123456789abcdef0123456789abcdef01234567"_s, QUrl::fromLocalFile(kept), QUrl());
    const Document::Pointer document = Document::create();
    document->setType(Document::JournalArticle);
    document->setFieldValue(Document::TitleField, u"Coastal erosion"_s);
    document->setFiles({ keptFile });
    DocumentEditor editor;
    editor.setDocument(document);
    QSignalSpy modified(&editor, &DocumentEditor::modifiedChanged);
    FileListEdit *files = editor.filesEdit();
    QVERIFY(files);
    if (add) {
        // The chooser is replaced by a function that returns the path at once, so no dialog opens
        // and waits for a user. The method is then called by name through the meta-object, which
        // returns false if there is no such method to call.
        files->setFileChooser([&added](QWidget *, const QString &, const QString &,
                                  const QString &) { return QStringList { added }; });
        QVERIFY(QMetaObject::invokeMethod(files, "addFiles"));
    } else {
        files->removeFile(keptFile);
    }
    QVERIFY(editor.hasUnsavedChanges());
    QCOMPARE(modified.count(), 1);
    QCOMPARE(modified.first().first().toBool(), true);

    editor.save();
    const QList<DocumentFile> stored = document->files();
    // Adding appends: the list grows to two and the new file is last. Removing does not shorten
    // the list; the entry remains and is marked as unlinked, so its size stays at one.
    if (add) {
        QCOMPARE(stored.size(), 2);
        QCOMPARE(stored.last().localFile(), QUrl::fromLocalFile(added));
        QVERIFY(!stored.last().isUnlinked());
    } else {
        QCOMPARE(stored.size(), 1);
        QVERIFY(stored.first().isUnlinked());
    }
}

// The file a context menu was opened on belongs to the document shown then: once another
// document is shown, nothing is selected, and Remove File unlinks nothing of the new one.
void TestDocumentEditor::fileOfTheContextMenuGoesWithItsDocument()
{
    const DocumentFile file(u"5e7c0ffee"_s, QUrl::fromLocalFile(m_dir->filePath(u"a.pdf"_s)), QUrl());
    const Document::Pointer first = Document::create();
    first->setType(Document::JournalArticle);
    first->setFiles({ file });
    const Document::Pointer second = Document::create();
    second->setType(Document::JournalArticle);
    // A copy of the first: the same file is attached to both.
    second->setFiles({ file });

    DocumentEditor editor;
    editor.setDocument(first);
    // Emitting the signal by hand takes the place of a right-click on the file. The slot returns
    // with the menu open, so the menu can be found and closed here.
    Q_EMIT editor.filesEdit()->contextMenuRequested(file, {});
    auto *menu = editor.findChild<QMenu *>(u"documentEditorFileContextMenu"_s);
    QVERIFY(menu);
    menu->close();
    // Closing the menu must not clear the selection, as the menu's actions work on the file
    // selected here.
    QCOMPARE(editor.selectedDocumentFile().hash(), file.hash());

    editor.setDocument(second);
    QVERIFY(editor.selectedDocumentFile().hash().isEmpty());
    QVERIFY(editor.selectedDocumentFile().localFile().isEmpty());
    // Triggered directly, without opening the menu for the second document. Both documents hold
    // the same file, so a selection left over from the first would match here and mark the second
    // one's file as unlinked.
    editor.findChild<QAction *>(u"removeFileAction"_s)->trigger();
    QCOMPARE(editor.filesEdit()->fileList().constFirst().isUnlinked(), false);
}

void TestDocumentEditor::urlLeftInTheAddFieldIsSaved_data()
{
    QTest::addColumn<bool>("focusLeaves");
    // A click on another document takes the focus and saves at once, before the add field's
    // finished edit has been taken in; closing the window saves with the focus where it was.
    QTest::newRow("another document chosen") << true;
    QTest::newRow("window closed") << false;
}

// The address is typed but never confirmed with a key, so save() itself has to take it from the
// add field, whether or not the focus has left.
void TestDocumentEditor::urlLeftInTheAddFieldIsSaved()
{
    QFETCH(bool, focusLeaves);
    const Document::Pointer document = Document::create();
    document->setType(Document::JournalArticle);
    document->setUrls({ QUrl(u"https://a.example/"_s) });

    QWidget window;
    window.resize(400, 900);
    auto *editor = new DocumentEditor(&window);
    editor->resize(400, 800);
    // A second widget in the same window, placed below the editor, gives the focus somewhere to go
    // without the window losing its activation.
    auto *elsewhere = new QLineEdit(&window);
    elsewhere->move(0, 820);
    editor->setDocument(document);
    window.show();
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));

    auto *urls = qobject_cast<UrlListEdit *>(editor->fieldEditor(Document::UrlsField));
    QVERIFY(urls);
    urls->addField()->setFocus();
    QTRY_VERIFY(urls->addField()->hasFocus());
    QTest::keyClicks(urls->addField(), u"https://b.example/paper"_s);
    if (focusLeaves)
        elsewhere->setFocus();
    editor->save();
    // The typed address follows the existing one. Listing it twice would also fail, which matters
    // when both the departing focus and the save try to take it in.
    const QList<QUrl> expected { QUrl(u"https://a.example/"_s),
        QUrl(u"https://b.example/paper"_s) };
    QCOMPARE(document->urls(), expected);

    // The next document starts with an empty add field, and the first keeps its URLs once.
    const Document::Pointer other = Document::create();
    other->setType(Document::JournalArticle);
    editor->setDocument(other);
    // Lets delayed work from the add field run now that another document is shown. It must neither
    // add the address to the new document nor add it to the first a second time.
    QCoreApplication::processEvents();
    QVERIFY(other->urls().isEmpty());
    QVERIFY(urls->addField()->text().isEmpty());
    QCOMPARE(document->urls(), expected);
}

void TestDocumentEditor::returnInTheTitleEndsTheEdit_data()
{
    QTest::addColumn<Qt::Key>("key");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::newRow("return") << Qt::Key_Return << Qt::KeyboardModifiers();
    // The Enter key of the keypad comes with the keypad modifier, so a test for the key with no
    // modifiers at all would miss it.
    QTest::newRow("enter of the keypad")
        << Qt::Key_Enter << Qt::KeyboardModifiers(Qt::KeypadModifier);
    // In a plain QTextEdit this combination inserts a line break, so it has to be caught as well
    // to keep the title on one line.
    QTest::newRow("shift and return") << Qt::Key_Return << Qt::KeyboardModifiers(Qt::ShiftModifier);
}

// A title is one line: the key leaves the field, and leaving it reports the edit to be saved.
void TestDocumentEditor::returnInTheTitleEndsTheEdit()
{
    QFETCH(Qt::Key, key);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    const Document::Pointer document = Document::create();
    document->setType(Document::JournalArticle);
    document->setFieldValue(Document::TitleField, u"Title"_s);
    DocumentEditor editor;
    editor.resize(400, 800);
    editor.show();
    editor.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&editor));
    editor.setDocument(document);
    // Connected after the document is set, so the count covers the typing alone.
    QSignalSpy edited(&editor, &DocumentEditor::fieldManuallyChanged);

    QWidget *title = editor.fieldEditor(Document::TitleField);
    title->setFocus();
    QTRY_VERIFY(title->hasFocus());
    QTest::keyClick(title, Qt::Key_End);
    QTest::keyClicks(title, u" typed"_s);
    QTest::keyClick(title, key, modifiers);

    QVERIFY(!title->hasFocus());
    QCOMPARE(shownText(editor, Document::TitleField), u"Title typed"_s);
    // Six characters were typed, yet there is a single report: it is made when the field is left
    // and not for each key.
    QCOMPARE(edited.count(), 1);
    QCOMPARE(edited.first().first().value<Document::Field>(), Document::TitleField);
    editor.save();
    QCOMPARE(document->fieldValue<QString>(Document::TitleField), u"Title typed"_s);
}

// The first two rows change a plain field, with and without an edit pending; the third changes the
// list of files.
void TestDocumentEditor::documentChangeElsewhereKeepsUnsavedFlag_data()
{
    QTest::addColumn<bool>("edited");
    QTest::addColumn<bool>("files");
    QTest::newRow("with unsaved edits") << true << false;
    QTest::newRow("without") << false << false;
    // A download, the file organiser or a sync changes the files under an open editor.
    QTest::newRow("files changed, without unsaved edits") << false << true;
}

void TestDocumentEditor::documentChangeElsewhereKeepsUnsavedFlag()
{
    QFETCH(bool, edited);
    QFETCH(bool, files);
    const Document::Pointer document = Document::create();
    document->setType(Document::JournalArticle);
    document->setFieldValue(Document::TitleField, u"Title"_s);
    DocumentEditor editor;
    editor.setDocument(document);
    if (edited)
        typeInto(editor, Document::PublicationField, u"Journal"_s);
    // Started after the edit, whose own signal is therefore not counted. A count of zero then
    // means that the outside change neither raised the flag nor cleared it.
    QSignalSpy modified(&editor, &DocumentEditor::modifiedChanged);

    if (files) {
        document->setFiles({ DocumentFile(u"0123456789abcdef0123456789abcdef01234567"_s,
            QUrl::fromLocalFile(m_dir->filePath(u"paper.pdf"_s)), QUrl()) });
        QCOMPARE(editor.filesEdit()->fileList().size(), 1);
    } else {
        document->setFieldValue(Document::VolumeField, u"7"_s);
        // The new volume is shown at once, without the document being set again, since the user
        // has not touched that field.
        QCOMPARE(shownText(editor, Document::VolumeField), u"7"_s);
    }
    QCOMPARE(editor.hasUnsavedChanges(), edited);
    QCOMPARE(modified.count(), 0);

    // A value changed elsewhere is not written back by the next save.
    editor.save();
    // In the first row the save does write the journal, and it must not put the volume back to the
    // empty value that was loaded before the change. The files row never sets a volume, so there
    // is nothing to compare there.
    if (!files)
        QCOMPARE(document->fieldValue<QString>(Document::VolumeField), u"7"_s);
}

// Only values that come from a lookup or a search and really change something are logged. Showing
// a document fills the same widgets, so the count is checked once after loading and again after
// the two calls.
void TestDocumentEditor::lookupValuesAreRecordedLoadingIsNot()
{
    RecordingEventLog log;
    const Document::Pointer document = Document::create();
    document->setType(Document::JournalArticle);
    document->setFieldValue(Document::TitleField, u"Title"_s);
    DocumentEditor editor;
    editor.setEventLog(&log);
    editor.setDocument(document);
    QCOMPARE(log.events.size(), 0);

    editor.setEditorFieldValue(Document::DoiField, u"10.1/x"_s, DocumentEditor::LookupReason);
    // The title already reads "Title", so this call changes nothing and adds no event: the count
    // stays at one, for the DOI.
    editor.setEditorFieldValue(Document::TitleField, u"Title"_s, DocumentEditor::SearchReason);
    QCOMPARE(log.events.size(), 1);
    // A reference into the list, good only while no further event is appended, so it is read
    // before the editor is used again.
    const Event &event = log.events.first();
    QCOMPARE(event.type(), Event::DocumentModified);
    // Reason and field are logged under the names of their enum values, so renaming one of those
    // changes what is written to the log.
    QCOMPARE(attributeOf(event, Event::ChangeReason).toString(), u"LookupReason"_s);
    QCOMPARE(attributeOf(event, Event::Field).toString(), u"DoiField"_s);
    QCOMPARE(attributeOf(event, Event::Modified).toString(), u"10.1/x"_s);

    // A merged value is saved like an edit.
    editor.save();
    QCOMPARE(document->fieldValue<QString>(Document::DoiField), u"10.1/x"_s);
}

void TestDocumentEditor::mergeKeepsUnsavedEditsAndSavesBoth()
{
    const Document::Pointer document = Document::create();
    document->setType(Document::JournalArticle);
    document->setFieldValue(Document::TitleField, u"Title"_s);
    DocumentEditor editor;
    editor.setDocument(document);
    // This edit is still unsaved when the result is merged, and it is what marks the journal as
    // the user's own.
    typeInto(editor, Document::PublicationField, u"Typed journal"_s);

    const Document::Pointer result = Document::create();
    result->setType(Document::JournalArticle);
    result->setFieldValue(Document::PublicationField, u"Found journal"_s);
    result->setFieldValue(Document::VolumeField, u"9"_s);
    result->setFieldValue(Document::TitleField, u"Found title"_s);
    // Three cases meet here. The journal has an unsaved edit and keeps "Typed journal"; the volume
    // was empty and takes "9"; the title had a stored value but no edit, so it is replaced by
    // "Found title".
    editor.mergeDocument(result, DocumentEditor::LookupReason);
    QCOMPARE(shownText(editor, Document::PublicationField), u"Typed journal"_s);
    QCOMPARE(shownText(editor, Document::VolumeField), u"9"_s);

    // One save writes the typed and the merged values together.
    editor.save();
    QCOMPARE(document->fieldValue<QString>(Document::PublicationField), u"Typed journal"_s);
    QCOMPARE(document->fieldValue<QString>(Document::VolumeField), u"9"_s);
    QCOMPARE(document->fieldValue<QString>(Document::TitleField), u"Found title"_s);
}

// Writes a picture of a filled form beside the test program for someone to look at. The test fails
// only if the window never appears or the file cannot be saved; the picture itself is not compared
// with anything.
void TestDocumentEditor::screenshot()
{
    const Document::Pointer document = Document::create();
    document->setType(Document::JournalArticle);
    document->setFieldValue(Document::TitleField, u"On the Electrodynamics of Moving Bodies"_s);
    document->setAuthors({ { u"Albert"_s, u"Einstein"_s } });
    document->setFieldValue(Document::PublicationField, u"Annalen der Physik"_s);
    document->setFieldValue(Document::YearField, 1905);
    document->setFieldValue(Document::VolumeField, u"17"_s);
    document->setFieldValue(Document::PagesField, u"891-921"_s);
    document->setFieldValue(Document::AbstractField,
        u"A kinematical part and an electrodynamical part on the relativity of simultaneity."_s);
    document->setTags({ u"physics"_s, u"relativity"_s });
    document->setUrls({ QUrl(u"https://example.org/electrodynamics"_s) });
    document->setFieldValue(Document::DoiField, u"10.1002/andp.19053221004"_s);

    QScrollArea area;
    // Lets the editor follow the width of the scroll area. The area takes ownership of the editor
    // in setWidget() and deletes it at the end.
    area.setWidgetResizable(true);
    auto *editor = new DocumentEditor(&area);
    area.setWidget(editor);
    editor->setDocument(document);
    area.resize(420, 900);
    area.show();
    // Waits until the window is on the screen, so that the layout is settled before the picture is
    // taken.
    QVERIFY(QTest::qWaitForWindowExposed(&area));
    const QString path = QCoreApplication::applicationDirPath() + u"/DocumentEditor.png"_s;
    QVERIFY(area.grab().save(path));
}

// The macro supplies main() for this class. The moc output follows it because the class and its
// Q_OBJECT are defined in this source and not in a header.
QUILLERY_SANDBOXED_TEST_MAIN(TestDocumentEditor)
#include "tst_DocumentEditor.moc"
