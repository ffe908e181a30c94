/*
 * Checks the checkboxes that DocumentEditorDeduplication keeps beside the rows of a document
 * editor. The tests build a Setup, which ties the chooser to an editor with settable rows, then
 * fill in rows and call setupCheckboxesPositions() so that the boxes match them. Ticks are changed
 * by setters, clicks or a signal from the editor, and read back from the boxes or from signal
 * spies.
 */
#include <ui/duplicates/DocumentEditorDeduplication.h>

#include <ui/details/DocumentEditor.h>

#include <RecordTestSupport.h>

#include <QCheckBox>
#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// An editor whose rows stand where the test puts them.
class PlacedEditor final : public DocumentEditor
{
public:
    QList<DocumentFieldPosition> fields;
    QList<DocumentFilePosition> files;
    QList<DocumentFieldPosition> documentFieldsPositions() override { return fields; }
    QList<DocumentFilePosition> documentFilesPositions() override { return files; }
};

// Gives the first count fields of a fixed order, 30 pixels apart from y = 40: rows(3) puts title
// at 40, authors at 70 and year at 100. count must not exceed 12, the length of the list, because
// QList::at() needs a valid index.
QList<DocumentEditor::DocumentFieldPosition> rows(int count)
{
    static const QList<Document::Field> order { Document::TitleField, Document::AuthorsField,
        Document::YearField, Document::PublicationField, Document::VolumeField,
        Document::IssueField, Document::PagesField, Document::DoiField, Document::AbstractField,
        Document::KeywordsField, Document::TagsField, Document::UrlsField };
    QList<DocumentEditor::DocumentFieldPosition> positions;
    for (int i = 0; i < count; ++i)
        positions.append({ order.at(i), 40 + 30 * i });
    return positions;
}

class TestDocumentEditorDeduplication : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { registerRecordTypes(); }
    void boxesStandBesideTheEditorsRows();
    void allCheckedOnlyWhenEveryBoxInUseIsTicked();
    void clicksReportFieldsAndFiles();
    void handEditedFieldKeepsItsTickOnTheNextClick();

private:
    struct Setup
    {
        // Declared before the chooser, so it is destroyed after it and the pointer given to
        // setDocumentEditor() stays valid for the chooser's whole life.
        PlacedEditor editor;
        DocumentEditorDeduplication chooser;
        Setup()
        {
            chooser.setDocumentEditor(&editor);
            chooser.setDocumentEditorDeduplicationVisible(true);
        }
    };
};

} // namespace

void TestDocumentEditorDeduplication::boxesStandBesideTheEditorsRows()
{
    Setup s;
    s.editor.fields = rows(12);
    s.editor.files = { { u"a1"_s, 500 }, { u"b2"_s, 530 } };
    s.chooser.setupCheckboxesPositions();
    QCheckBox *title = s.chooser.fieldCheckbox(Document::TitleField);
    QVERIFY(title);
    // The box sits 2 pixels below its row's y: 40 gives 42 here, and the file row at 530 gives 532
    // below.
    QCOMPARE(title->pos(), QPoint(1, 42));
    QVERIFY(s.chooser.fieldCheckbox(Document::UrlsField));
    QCOMPARE(s.chooser.fileCheckbox(u"b2"_s)->pos(), QPoint(1, 532));

    // A document with fewer rows leaves the surplus boxes hidden and cleared.
    s.chooser.setCheckboxField(Document::UrlsField, true);
    // Fetched while the row still exists: after rows(5), which ends at the volume field,
    // fieldCheckbox() returns null for this field although the widget lives on, hidden.
    QCheckBox *urls = s.chooser.fieldCheckbox(Document::UrlsField);
    s.editor.fields = rows(5);
    s.chooser.setupCheckboxesPositions();
    QVERIFY(!s.chooser.fieldCheckbox(Document::UrlsField));
    QVERIFY(urls->isHidden() && !urls->isChecked());

    // A refresh keeps the field ticks and clears the file boxes.
    s.chooser.setCheckboxField(Document::YearField, true);
    s.chooser.setCheckboxesFiles({ u"a1"_s });
    s.chooser.refreshCheckboxes();
    QVERIFY(s.chooser.fieldCheckbox(Document::YearField)->isChecked());
    QVERIFY(!s.chooser.fileCheckbox(u"a1"_s)->isChecked());
}

void TestDocumentEditorDeduplication::allCheckedOnlyWhenEveryBoxInUseIsTicked()
{
    Setup s;
    // No rows have been placed yet, and with no box in use the answer is true.
    QVERIFY(s.chooser.allCheckboxesChecked());
    s.editor.fields = rows(2);
    s.editor.files = { { u"a1"_s, 500 } };
    s.chooser.setupCheckboxesPositions();
    QHash<Document::Field, DocumentsMerger::MergedField> merged;
    merged[Document::TitleField].selected = true;
    merged[Document::AuthorsField].selected = true;
    s.chooser.setCheckboxes(merged, { u"a1"_s });
    QVERIFY(s.chooser.allCheckboxesChecked());
    // File ids are matched by case, so "A1" does not tick the "a1" box, and the call replaces the
    // earlier ticks, which leaves that box clear.
    s.chooser.setCheckboxesFiles({ u"A1"_s });
    QVERIFY(!s.chooser.allCheckboxesChecked());
    s.chooser.setCheckboxesFiles({ u"a1"_s });
    merged[Document::AuthorsField].selected = false;
    s.chooser.setCheckboxesFields(merged);
    QVERIFY(!s.chooser.allCheckboxesChecked());
}

void TestDocumentEditorDeduplication::clicksReportFieldsAndFiles()
{
    Setup s;
    s.editor.fields = rows(3);
    s.editor.files = { { u"a1"_s, 500 } };
    s.chooser.setupCheckboxesPositions();
    QSignalSpy fields(&s.chooser, &DocumentEditorDeduplication::fieldValueChanged);
    QSignalSpy files(&s.chooser, &DocumentEditorDeduplication::fileCheckboxClicked);
    s.chooser.fieldCheckbox(Document::YearField)->click();
    QCOMPARE(fields.count(), 1);
    QCOMPARE(fields.first().at(0).value<Document::Field>(), Document::YearField);
    QCOMPARE(fields.first().at(1).toBool(), true);
    QCOMPARE(fields.first().at(2).value<Document::FieldSource>(), Document::MergeSelectedSource);
    s.chooser.fileCheckbox(u"a1"_s)->click();
    QCOMPARE(files.count(), 1);
    QCOMPARE(files.first(), (QList<QVariant> { u"a1"_s, true }));
}

void TestDocumentEditorDeduplication::handEditedFieldKeepsItsTickOnTheNextClick()
{
    Setup s;
    s.editor.fields = rows(3);
    s.chooser.setupCheckboxesPositions();
    QSignalSpy fields(&s.chooser, &DocumentEditorDeduplication::fieldValueChanged);
    // Plays the part of a user editing the authors field. The chooser ticks the box itself and
    // reports the change once, with ManualSource.
    Q_EMIT s.editor.fieldManuallyChanged(Document::AuthorsField);
    QCheckBox *authors = s.chooser.fieldCheckbox(Document::AuthorsField);
    QVERIFY(authors->isChecked());
    QCOMPARE(fields.count(), 1);
    QCOMPARE(fields.first().at(2).value<Document::FieldSource>(), Document::ManualSource);
    // A click would normally clear the tick, but the first one after a hand edit leaves the box
    // ticked and emits nothing, so the count stays at 1. The second click unticks it and reports
    // false with MergeSelectedSource.
    authors->click();
    QVERIFY(authors->isChecked());
    QCOMPARE(fields.count(), 1);
    authors->click();
    QVERIFY(!authors->isChecked());
    QCOMPARE(fields.count(), 2);
    QCOMPARE(fields.last().at(1).toBool(), false);
    QCOMPARE(fields.last().at(2).value<Document::FieldSource>(), Document::MergeSelectedSource);
}

QTEST_MAIN(TestDocumentEditorDeduplication)
#include "tst_DocumentEditorDeduplication.moc"
