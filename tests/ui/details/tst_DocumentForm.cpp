/*
 * Tests DocumentForm without a blocking dialog loop: setRunner() puts a callback in the place
 * where the dialog would run. The callback gets the form, plays the user's part through
 * workingCopy(), the editor or press(), and returns the dialog's result. editDocument() or
 * createDocument() then finishes its work, and the assertions that follow look at the document.
 * QVERIFY and QCOMPARE leave a function with a bare return, which a callback returning int cannot
 * do, so the callbacks note what they see in captured locals or return Rejected.
 */
#include <common/SandboxedTestMain.h>
#include <data/records/Document.h>
#include <ui/details/DocumentEditor.h>
#include <ui/details/DocumentForm.h>
#include <ui/details/FileListEdit.h>

#include <QApplication>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardPaths>
#include <QTest>

using namespace Qt::StringLiterals;

// The document dialog edits a copy: the library's document changes on Save only.
class TestDocumentForm : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanup();
    void editOnlyChangesTheDocumentOnSave_data();
    void editOnlyChangesTheDocumentOnSave();
    void documentOfAReadOnlyGroupIsShownOnly();
    void changeElsewhereWhileOpenSurvivesSave();
    void refusedYearKeepsTheDialogOpen();
    void newDocument_data();
    void newDocument();
    void newDocumentSavedWithoutATitleStaysOpenAndSaysSo();
    void newDocumentTakesWhatIsTypedAsItsTitle();
    void attachedFileOpensThroughTheFileOpener();

private:
    static void press(DocumentForm *form, QDialogButtonBox::StandardButton which);
};

void TestDocumentForm::initTestCase()
{
    // Comes first so that paths resolved from here on lie in the test locations and not in the
    // user's own.
    QStandardPaths::setTestModeEnabled(true);
    Document::registerMetaTypes();
    Document::registerDocumentTypes();
}

void TestDocumentForm::cleanup()
{
    // The runner and the opener belong to the class, not to a form, and most of the callbacks hold
    // references to locals of the test that set them. QTest calls cleanup() after failed tests
    // too, so no later test can run a callback whose locals are gone.
    DocumentForm::setRunner({});
    DocumentForm::setFileOpener({});
}

void TestDocumentForm::press(DocumentForm *form, QDialogButtonBox::StandardButton which)
{
    QPushButton *button = form->buttonBox()->button(which);
    // Save starts disabled until the editor reports a change.
    button->setEnabled(true);
    // click() on a disabled button does nothing, which is why the button is enabled first. The
    // callers read form->result() straight afterwards, so the form has to handle the click within
    // this call.
    button->click();
}

void TestDocumentForm::editOnlyChangesTheDocumentOnSave_data()
{
    QTest::addColumn<QDialogButtonBox::StandardButton>("button");
    QTest::addColumn<bool>("changed");
    QTest::newRow("cancel") << QDialogButtonBox::Cancel << false;
    QTest::newRow("save") << QDialogButtonBox::Save << true;
}

void TestDocumentForm::editOnlyChangesTheDocumentOnSave()
{
    QFETCH(QDialogButtonBox::StandardButton, button);
    QFETCH(bool, changed);
    const Document::Pointer document = Document::create();
    document->setFieldValue(Document::TitleField, u"Old title"_s);
    document->setFieldValue(Document::CitationKeyField, u"Old2001"_s);
    document->setFieldValue(Document::AbstractField, u"Kept abstract"_s);
    // A copy of all fields as they were. It serves twice: inside the runner, to show that nothing
    // leaks before a button is pressed, and after Cancel.
    const QHash<Document::Field, QVariant> before = document->fields();

    DocumentForm::setRunner([&](DocumentForm *form) {
        const Document::Pointer copy = form->workingCopy();
        // The form has to work on a separate object that keeps the uuid, and its editor has to
        // show that very object. Rejecting here leaves the old title in place, which the "save"
        // row then reports as a failure.
        if (copy == document || copy->uuid() != document->uuid()
            || form->editor()->document() != copy)
            return int(QDialog::Rejected);
        // What the periodic save writes goes into the copy only.
        copy->setFieldValue(Document::TitleField, u"New title"_s);
        // An emptied field must vanish from the document on Save, which the contains() check below
        // tells apart from an empty text being stored.
        copy->setFieldValue(Document::CitationKeyField, QString());
        // Runs the event loop so that timers get their turn before the document is compared with
        // the snapshot.
        QTest::qWait(600);
        if (document->fields() != before)
            return int(QDialog::Rejected);
        press(form, button);
        return form->result();
    });
    DocumentForm::editDocument(document, {}, nullptr, nullptr, nullptr);

    if (changed) {
        QCOMPARE(document->fieldValue<QString>(Document::TitleField), u"New title"_s);
        QVERIFY(!document->fields().contains(Document::CitationKeyField));
        // The abstract was never touched in the dialog, so saving the other two fields must leave
        // it as it was.
        QCOMPARE(document->fieldValue<QString>(Document::AbstractField), u"Kept abstract"_s);
    } else {
        QCOMPARE(document->fields(), before);
    }
}

// A document the user may not change (of a group shared read-only) is shown, not edited.
void TestDocumentForm::documentOfAReadOnlyGroupIsShownOnly()
{
    const Document::Pointer document = Document::create();
    document->setFieldValue(Document::TitleField, u"Their title"_s);
    // The document is in no group, so this flag alone makes it read-only.
    document->setReadOnlyIfNoGroup(true);
    const QHash<Document::Field, QVariant> before = document->fields();
    bool readOnly = false;
    DocumentForm::setRunner([&](DocumentForm *form) {
        readOnly = form->editor()->isReadOnly();
        // Writes into the copy directly and press() enables Save by force, both going round the
        // disabled input fields. So the test also covers the saving step itself, which must leave
        // a read-only document alone.
        form->workingCopy()->setFieldValue(Document::TitleField, u"Changed anyway"_s);
        press(form, QDialogButtonBox::Save);
        return form->result();
    });
    DocumentForm::editDocument(document, {}, nullptr, nullptr, nullptr);
    QVERIFY(readOnly);
    QCOMPARE(document->fields(), before);
}

// A synchronisation may change the document while the dialog is open: Save writes what the
// user changed, not the dialog's older values of the other fields.
void TestDocumentForm::changeElsewhereWhileOpenSurvivesSave()
{
    const Document::Pointer document = Document::create();
    document->setFieldValue(Document::TitleField, u"Old title"_s);
    document->setFieldValue(Document::AbstractField, u"Old abstract"_s);
    DocumentForm::setRunner([&](DocumentForm *form) {
        // The copy was made before the runner started. It therefore still holds "Old abstract" and
        // no volume when the document changes in the next lines. Writing back all of the copy's
        // fields would undo the new abstract and could lose volume 7.
        form->workingCopy()->setFieldValue(Document::TitleField, u"New title"_s);
        document->setFieldValue(Document::AbstractField, u"Synchronised abstract"_s);
        document->setFieldValue(Document::VolumeField, u"7"_s);
        press(form, QDialogButtonBox::Save);
        return form->result();
    });
    DocumentForm::editDocument(document, {}, nullptr, nullptr, nullptr);
    QCOMPARE(document->fieldValue<QString>(Document::TitleField), u"New title"_s);
    QCOMPARE(document->fieldValue<QString>(Document::AbstractField), u"Synchronised abstract"_s);
    QCOMPARE(document->fieldValue<QString>(Document::VolumeField), u"7"_s);
}

// Save with a year the field cannot hold: the dialog stays open with the text and its note,
// the document keeps its year; once mended, Save writes it.
void TestDocumentForm::refusedYearKeepsTheDialogOpen()
{
    const Document::Pointer document = Document::create();
    document->setFieldValue(Document::TitleField, u"Old title"_s);
    document->setFieldValue(Document::YearField, 2001);
    // Neither Rejected (0) nor Accepted (1), so a runner that left early cannot pass for a refused
    // save.
    int firstResult = -1;
    QString kept;
    bool told = false;
    DocumentForm::setRunner([&](DocumentForm *form) {
        form->show();
        auto *year = qobject_cast<QLineEdit *>(form->editor()->fieldEditor(Document::YearField));
        if (!year)
            return int(QDialog::Rejected);
        // "20x1" is no number. Setting it in the line edit, not in the copy, leaves it to the
        // editor to convert the text and to refuse it.
        year->setText(u"20x1"_s);
        press(form, QDialogButtonBox::Save);
        firstResult = form->result();
        kept = year->text();
        // The list must name the year and nothing else; the unchanged title may not be reported
        // along with it.
        told = form->editor()->refusedFields() == QList<Document::Field> { Document::YearField };
        // The same form is used again, so one refusal must not block the next Save. The year goes
        // from 2001, kept while "20x1" is refused, to 2011.
        year->setText(u"2011"_s);
        press(form, QDialogButtonBox::Save);
        return form->result();
    });
    DocumentForm::editDocument(document, {}, nullptr, nullptr, nullptr);
    // Rejected is also the result of a dialog that has not been closed yet, so this says that the
    // first Save did not accept the form.
    QCOMPARE(firstResult, int(QDialog::Rejected));
    QCOMPARE(kept, u"20x1"_s);
    QVERIFY(told);
    QCOMPARE(document->fieldValue<int>(Document::YearField), 2011);
}

void TestDocumentForm::newDocument_data()
{
    QTest::addColumn<QDialogButtonBox::StandardButton>("button");
    QTest::addColumn<QString>("title");
    QTest::addColumn<bool>("created");
    // Only Save together with a title creates a document. Each of the other rows takes away one of
    // the two conditions.
    QTest::newRow("saved with title") << QDialogButtonBox::Save << u"A title"_s << true;
    QTest::newRow("saved without title") << QDialogButtonBox::Save << QString() << false;
    QTest::newRow("cancelled with title") << QDialogButtonBox::Cancel << u"A title"_s << false;
}

void TestDocumentForm::newDocument()
{
    QFETCH(QDialogButtonBox::StandardButton, button);
    QFETCH(QString, title);
    QFETCH(bool, created);
    QString windowTitle;
    DocumentForm::setRunner([&](DocumentForm *form) {
        // Read while the form is at hand; after createDocument() returns, the test has no form
        // left to ask.
        windowTitle = form->windowTitle();
        form->workingCopy()->setFieldValue(Document::TitleField, title);
        press(form, button);
        return form->result();
    });
    // The outcome is in the returned pointer: null when nothing was created, which is why the test
    // leaves before the field checks in those rows.
    const Document::Pointer document
        = DocumentForm::createDocument({}, nullptr, nullptr, nullptr, nullptr);
    QCOMPARE(windowTitle, u"New Document"_s);
    QCOMPARE(bool(document), created);
    if (!created)
        return;
    QCOMPARE(document->fieldValue<QString>(Document::TitleField), title);
    // The runner set the title only, so the type, the confirmed flag, the importer and the dates
    // below have to come from createDocument() or the form.
    QCOMPARE(document->type(), Document::JournalArticle);
    QVERIFY(document->fieldValue<bool>(Document::ConfirmedField));
    QCOMPARE(document->fieldValue<Document::Importer>(Document::ImporterField),
        Document::ManualImporter);
    QVERIFY(document->fieldValue<QDateTime>(Document::AddedField).isValid());
    // Both fields must hold the very same time, so a new document does not look as if it had been
    // modified after it was added.
    QCOMPARE(document->fieldValue<QDateTime>(Document::AddedField),
        document->fieldValue<QDateTime>(Document::ModifiedField));
}

// Save pressed on a new document with authors but no title closed the dialog and added nothing,
// without a word: the dialog stays open and asks for the title, and the authors typed stay.
void TestDocumentForm::newDocumentSavedWithoutATitleStaysOpenAndSaysSo()
{
    int firstResult = -1;
    bool told = false;
    DocumentForm::setRunner([&](DocumentForm *form) {
        form->show();
        form->workingCopy()->setAuthors({ { u"Jane"_s, u"Doe"_s } });
        press(form, QDialogButtonBox::Save);
        firstResult = form->result();
        const auto *note = form->findChild<QLabel *>(u"documentFormTitleNeededLabel"_s);
        // isVisible() is true only if the parents are visible as well, so it depends on the show()
        // above. The form's own visibility shows that Save did not close it.
        told = note && note->isVisible() && form->isVisible();
        // With the title filled in, the second Save in the same form has to go through and keep
        // the author set before the refusal.
        form->workingCopy()->setFieldValue(Document::TitleField, u"Salt marshes"_s);
        press(form, QDialogButtonBox::Save);
        return form->result();
    });
    const Document::Pointer document
        = DocumentForm::createDocument({}, nullptr, nullptr, nullptr, nullptr);
    QCOMPARE(firstResult, int(QDialog::Rejected));
    QVERIFY(told);
    QVERIFY(document);
    QCOMPARE(document->fieldValue<QString>(Document::TitleField), u"Salt marshes"_s);
    QCOMPARE(document->authors().size(), 1);
}

// Add Entry Manually: what the user types at once is the title (it went to the editor's scroll
// area, where it did nothing).
void TestDocumentForm::newDocumentTakesWhatIsTypedAsItsTitle()
{
    QString focused;
    DocumentForm::setRunner([&](DocumentForm *form) {
        form->show();
        QApplication::setActiveWindow(form);
        // Keyboard focus belongs to the active window. Until the form is active, focusWidget() may
        // be null or lie elsewhere, so the test gives up here if activation does not come.
        if (!QTest::qWaitForWindowActive(form))
            return int(QDialog::Rejected);
        QWidget *focus = QApplication::focusWidget();
        // The class name is kept for the failure message at the end, where the widget itself can
        // no longer be asked.
        focused = focus ? QString::fromLatin1(focus->metaObject()->className()) : QString();
        if (!focus || focus->window() != form)
            return int(QDialog::Rejected);
        // The keys go to whichever widget has the focus. Looking up the title field and typing
        // there would pass even if the form put the focus somewhere else.
        QTest::keyClicks(focus, u"Salt marshes"_s);
        press(form, QDialogButtonBox::Save);
        return form->result();
    });
    const Document::Pointer document
        = DocumentForm::createDocument({}, nullptr, nullptr, nullptr, nullptr);
    QVERIFY2(document, qPrintable(u"focus on: "_s + focused));
    QCOMPARE(document->fieldValue<QString>(Document::TitleField), u"Salt marshes"_s);
}

// The desktop's URL opener refuses file URLs; the window hands in the opener that checks what
// it starts.
void TestDocumentForm::attachedFileOpensThroughTheFileOpener()
{
    // The file need not exist, as the opener set below only notes the URL and opens nothing.
    const DocumentFile file(u"0123abcd"_s, QUrl::fromLocalFile(u"/papers/growth.pdf"_s), QUrl());
    const Document::Pointer document = Document::create();
    document->setFieldValue(Document::TitleField, u"On Growth and Form"_s);
    document->setFiles({ file });
    QList<QPair<QString, QUrl>> opened;
    DocumentForm::setFileOpener([&opened](const Document::Pointer &of, const DocumentFile &what) {
        opened.append({ of ? of->uuid() : QString(), what.localFile() });
    });
    DocumentForm::setRunner([&file](DocumentForm *form) {
        FileListEdit *files = form->editor()->filesEdit();
        if (!files)
            return int(QDialog::Rejected);
        // Emits the list's signal as a click on the file would, so the test covers the way from
        // the list through the form to the opener.
        Q_EMIT files->fileOpenRequested(file);
        // Cancel, because opening a file must not depend on the document being saved.
        press(form, QDialogButtonBox::Cancel);
        return form->result();
    });
    DocumentForm::editDocument(document, {}, nullptr, nullptr, nullptr);

    QCOMPARE(opened.size(), 1);
    // The working copy shares the uuid of the document, so this holds whichever of the two is
    // handed to the opener.
    QCOMPARE(opened.first().first, document->uuid());
    QCOMPARE(opened.first().second, file.localFile());
}

QUILLERY_SANDBOXED_TEST_MAIN(TestDocumentForm)
#include "tst_DocumentForm.moc"
