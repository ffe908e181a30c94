/*
 * Runs the conflict dialog against a resolver kept in memory and checks what it shows and what it
 * hands back. RecordingResolver supplies the documents; the dialog fetches one at a time, fills
 * its two editors and calls resolveConflict() when a version is kept, and the tests read the
 * recorded calls. Changed test data has to go in through setData() before the dialog fetches the
 * document. Tests that end with a living resolver still attached detach it with
 * setResolver(nullptr).
 */
#include <RecordTestSupport.h>
#include <data/records/FieldDescriptor.h>
#include <sync/DocumentConflictResolver.h>
#include <ui/details/DocumentEditor.h>
#include <ui/dialogs/sync/DocumentConflictResolutionDialog.h>

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QTextDocument>
#include <QMap>
#include <QPushButton>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

using FieldValues = DocumentConflictResolver::FieldValues;
using Fields = QHash<Document::Field, QVariant>;

// Documents 1, 2, 3 ...: each titled after its id, with the web service's title and year as
// conflicts. What the dialog hands back is recorded, and a resolved document has no conflict
// values left.
class RecordingResolver final : public DocumentConflictResolver
{
public:
    // A count of 0 leaves the map empty, which is the case of nothing to resolve.
    explicit RecordingResolver(int count)
        : DocumentConflictResolver(nullptr)
    {
        for (int id = 1; id <= count; ++id) {
            // The library's own copy. For document 1 it says "Local 1" and 2001 where the web
            // service says "Web 1" and 2002; the remaining fields have no conflicting value, so
            // both versions should agree on them.
            Fields fields { { Document::TitleField, u"Local %1"_s.arg(id) },
                { Document::TypeField, QVariant::fromValue(Document::JournalArticle) },
                { Document::AuthorsField,
                    QVariant::fromValue(QList<QStringList> { { u"Ada"_s, u"Lovelace"_s } }) },
                { Document::YearField, 2001 }, { Document::PublisherField, u"Press"_s },
                { Document::AbstractField, u"Local abstract"_s },
                { Document::VolumeField, u"7"_s } };
            m_data.insert(id,
                { FieldValues { { Document::TitleField, u"Old"_s } },
                    FieldValues { { Document::TitleField, u"Web %1"_s.arg(id) },
                        { Document::YearField, 2002 } },
                    fields });
        }
    }

    // QMap returns its keys in ascending order, so the position shown in the dialog equals the
    // document's id: "document 2 of 3" is id 2.
    QList<int> documentsWithConflicts() override { return m_data.keys(); }
    // Returns a copy, so a test that edits it must store it again with setData(). An unknown id
    // gives empty data.
    ConflictData fetchConflictData(int documentId) override { return m_data.value(documentId); }
    void resolveConflict(int documentId, const FieldValues &values) override
    {
        resolved.append({ documentId, values });
        // Only the conflict values go. The entry stays in the map, so the document can still be
        // fetched, shown and kept a second time.
        m_data[documentId].conflictValues.clear();
    }

    void setData(int documentId, const ConflictData &data) { m_data.insert(documentId, data); }

    // The calls in the order they came; a document kept twice appears twice.
    QList<QPair<int, FieldValues>> resolved;

private:
    QMap<int, ConflictData> m_data;
};

// Turns the list into a hash for lookup by field. A list can hold a field twice and a hash would
// hide that, so a duplicate gives an empty result: Title sent as "A" and again as "B" returns
// nothing, and the caller's value checks then fail.
Fields asHash(const FieldValues &values)
{
    Fields hash;
    for (const auto &[field, value] : values) {
        if (hash.contains(field))
            return {}; // a field sent twice
        hash.insert(field, value);
    }
    return hash;
}

QString selectorText(DocumentConflictResolutionDialog *dialog)
{
    return dialog->form()->documentSelectorLabel->text();
}

// Writes the image beside the test program. A failed save marks the test as failed, but QVERIFY2
// returns only from this helper, so the caller runs on.
void saveScreenshot(QWidget *widget, const QString &name)
{
    const QString path = QDir(QCoreApplication::applicationDirPath()).filePath(name);
    QVERIFY2(widget->grab().save(path), qPrintable(path));
}

} // namespace

class TestDocumentConflictResolutionDialog : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    // Qt Test pairs each _data slot with the slot of the same name and runs that one once per row.
    void walksThroughTheDocuments_data();
    void walksThroughTheDocuments();
    void keptVersionSendsEveryFieldWithEdits_data();
    void keptVersionSendsEveryFieldWithEdits();
    void headingNamesFieldsTitleAndAuthors_data();
    void headingNamesFieldsTitleAndAuthors();
    void fieldListToString_data();
    void fieldListToString();
    void resolverGoneClosesTheDialog();
    void nothingToResolveShowsNothing();

private:
    std::unique_ptr<DocumentConflictResolutionDialog> makeDialog();
};

void TestDocumentConflictResolutionDialog::initTestCase()
{
    // Runs once before the first test, so the record types and default user fields are in place
    // when a dialog is built or a caption is looked up.
    registerRecordTypes();
    FieldDescriptor::initialiseDefaultUserFields();
}

// The dialog comes without a resolver. Callers attach one with setResolver() or
// resolveConflicts(); fieldListToString() works without.
std::unique_ptr<DocumentConflictResolutionDialog> TestDocumentConflictResolutionDialog::makeDialog()
{
    // The editors' lookups ask this account's server for search providers: loopback only.
    const Account account(QString(), QString(), QUrl(u"https://127.0.0.1:9"_s));
    return std::make_unique<DocumentConflictResolutionDialog>(nullptr, account, nullptr);
}

void TestDocumentConflictResolutionDialog::walksThroughTheDocuments_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<QStringList>("clicks");
    // Ids in the order they were handed to the resolver, repeats included.
    QTest::addColumn<QList<int>>("resolved");
    // QDialog's result once closed; -1 while the dialog is still open.
    QTest::addColumn<int>("result");
    // Read after the last click, also when the dialog has closed: it then still names the document
    // shown last.
    QTest::addColumn<QString>("selector");

    QTest::newRow("one document, keep local")
        << 1 << QStringList { u"keepLocalVersionButton"_s } << QList<int> { 1 }
        << int(QDialog::Accepted) << u"Currently viewing document 1 of 1 with conflicts"_s;
    QTest::newRow("one document, keep web")
        << 1 << QStringList { u"keepWebVersionButton"_s } << QList<int> { 1 }
        << int(QDialog::Accepted) << u"Currently viewing document 1 of 1 with conflicts"_s;
    QTest::newRow("cancel keeps every conflict")
        << 2 << QStringList { u"cancelButton"_s } << QList<int> {} << int(QDialog::Rejected)
        << u"Currently viewing document 1 of 2 with conflicts"_s;
    // Document 1 of 3 is kept, so the dialog stays open and shows document 2.
    QTest::newRow("keeping a version moves on")
        << 3 << QStringList { u"keepWebVersionButton"_s } << QList<int> { 1 } << -1
        << u"Currently viewing document 2 of 3 with conflicts"_s;
    // Two steps forward lead to document 3, and keeping it closes the dialog although 1 and 2 were
    // never resolved. The end is decided by the position and not by the conflicts left.
    QTest::newRow("keeping the last one closes, skipped ones wait")
        << 3
        << QStringList { u"nextDocumentButton"_s, u"nextDocumentButton"_s,
               u"keepLocalVersionButton"_s }
        << QList<int> { 3 } << int(QDialog::Accepted)
        << u"Currently viewing document 3 of 3 with conflicts"_s;
    // Keeping document 1 moves on to 2, the previous button leads back to 1, and keeping it again
    // moves on to 2 once more. That gives the ids 1, 1 and an open dialog.
    QTest::newRow("a resolved document can be shown and kept again")
        << 2
        << QStringList { u"keepLocalVersionButton"_s, u"previousDocumentButton"_s,
               u"keepWebVersionButton"_s }
        << QList<int> { 1, 1 } << -1 << u"Currently viewing document 2 of 2 with conflicts"_s;
}

void TestDocumentConflictResolutionDialog::walksThroughTheDocuments()
{
    QFETCH(int, count);
    QFETCH(QStringList, clicks);
    QFETCH(QList<int>, resolved);
    QFETCH(int, result);
    QFETCH(QString, selector);

    RecordingResolver resolver(count);
    const auto dialog = makeDialog();
    dialog->setResolver(&resolver);
    dialog->show();
    auto *previous = dialog->findChild<QPushButton *>(u"previousDocumentButton"_s);
    auto *next = dialog->findChild<QPushButton *>(u"nextDocumentButton"_s);
    // The dialog starts at the first document, so there is no way back, and a way forward only
    // with more than one.
    QVERIFY(!previous->isEnabled());
    QCOMPARE(next->isEnabled(), count > 1);

    for (const QString &name : std::as_const(clicks)) {
        auto *button = dialog->findChild<QPushButton *>(name);
        // A click on a disabled button does nothing and would only surface later as a wrong list
        // of ids. The name in the message tells which step of the row failed.
        QVERIFY2(button && button->isEnabled(), qPrintable(name));
        QTest::mouseClick(button, Qt::LeftButton);
    }

    QList<int> ids;
    for (const auto &call : std::as_const(resolver.resolved))
        ids.append(call.first);
    QCOMPARE(ids, resolved);
    QCOMPARE(dialog->isVisible(), result == -1);
    // The result means something only after the dialog has closed, so rows with -1 skip it.
    if (result != -1)
        QCOMPARE(dialog->result(), result);
    QCOMPARE(selectorText(dialog.get()), selector);
    // Holds after closing too: at document 3 of 3 the previous button is enabled, as 3 > 1, and
    // the next one is not, as 3 < 3 is false.
    QCOMPARE(previous->isEnabled(), dialog->currentDocument() > 1);
    QCOMPARE(next->isEnabled(), dialog->currentDocument() < count);
    dialog->setResolver(nullptr);
}

void TestDocumentConflictResolutionDialog::keptVersionSendsEveryFieldWithEdits_data()
{
    QTest::addColumn<bool>("keepWeb");
    QTest::addColumn<QString>("title");
    QTest::addColumn<int>("year");

    // Title and year are the fields that differ between the versions, so they show which copy was
    // sent.
    QTest::newRow("local") << false << u"Local 1"_s << 2001;
    QTest::newRow("web") << true << u"Web 1"_s << 2002;
}

// Edits one version in its editor, keeps that version, and checks the values the resolver
// received: the version's own title and year, the edit, the emptied abstract and a field without
// any conflict.
void TestDocumentConflictResolutionDialog::keptVersionSendsEveryFieldWithEdits()
{
    QFETCH(bool, keepWeb);
    QFETCH(QString, title);
    QFETCH(int, year);

    RecordingResolver resolver(1);
    // The web service emptied the abstract.
    DocumentConflictResolver::ConflictData data = resolver.fetchConflictData(1);
    // Works on a fetched copy, so it must be stored back before setResolver() makes the dialog
    // read it.
    data.conflictValues.append({ Document::AbstractField, QString() });
    resolver.setData(1, data);
    const auto dialog = makeDialog();
    dialog->setResolver(&resolver);
    dialog->show();
    // The edit has to go into the editor of the version that is kept; the button clicked below is
    // chosen by the same flag.
    DocumentEditor *editor
        = keepWeb ? dialog->form()->serverDocumentDetails : dialog->form()->clientDocumentDetails;
    // The abstract must have an editor on the web side as well, where its value is empty.
    QVERIFY(editor->fieldEditor(Document::AbstractField));
    // The publisher has no conflict and the stored value is "Press". Receiving "Edited press"
    // proves that the values are read from the editor when the button is clicked.
    editor->setEditorFieldValue(
        Document::PublisherField, u"Edited press"_s, DocumentEditor::ManualReason);
    // Taken before the click, because keeping the only document closes the dialog.
    saveScreenshot(dialog.get(), u"tst_DocumentConflictResolutionDialog.png"_s);

    QTest::mouseClick(dialog->findChild<QPushButton *>(
                          keepWeb ? u"keepWebVersionButton"_s : u"keepLocalVersionButton"_s),
        Qt::LeftButton);

    QCOMPARE(resolver.resolved.size(), 1);
    const Fields sent = asHash(resolver.resolved.first().second);
    QCOMPARE(sent.value(Document::TitleField), QVariant(title));
    // Compared as a number, so it makes no difference whether the editor returns the year as an
    // integer or as text.
    QCOMPARE(sent.value(Document::YearField).toInt(), year);
    QCOMPARE(sent.value(Document::PublisherField), QVariant(u"Edited press"_s));
    // Kept locally, emptied on the web: the library follows the kept version.
    QCOMPARE(
        sent.value(Document::AbstractField).toString(), keepWeb ? QString() : u"Local abstract"_s);
    // A missing field also reads as an empty string above. This check tells "sent as empty" from
    // "not sent".
    QVERIFY(sent.contains(Document::AbstractField));
    // The copy's other fields go too, not only the conflicting ones.
    QCOMPARE(sent.value(Document::VolumeField), QVariant(u"7"_s));
    dialog->setResolver(nullptr);
}

void TestDocumentConflictResolutionDialog::headingNamesFieldsTitleAndAuthors_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<QList<QStringList>>("authors");
    QTest::addColumn<QString>("heading");

    QTest::newRow("no authors") << u"On Growth"_s << QList<QStringList> {}
                                << u"Conflict in Title and Year fields of article 'On Growth' "
                                   "by 'Unknown'"_s;
    // Each inner list is the given name followed by the surname, and only the surname reaches the
    // heading.
    QTest::newRow("one author: the surname")
        << u"On Growth"_s << QList<QStringList> { { u"D'Arcy"_s, u"Thompson"_s } }
        << u"Conflict in Title and Year fields of article 'On Growth' by 'Thompson'"_s;
    // Only the first author is named; "et al." covers the rest.
    QTest::newRow("two authors: et al.")
        << u"On Growth"_s
        << QList<QStringList> { { u"Marie"_s, u"Curie"_s }, { u"Pierre"_s, u"Curie"_s } }
        << u"Conflict in Title and Year fields of article 'On Growth' by 'Curie et al.'"_s;
    // Titles come from anywhere, and many carry markup of their own: shown as they are.
    QTest::newRow("title with markup")
        << u"Growth of <i>E. coli</i> & kin"_s << QList<QStringList> {}
        << u"Conflict in Title and Year fields of article 'Growth of <i>E. coli</i> & kin' by "
           "'Unknown'"_s;
}

// Builds a document with the row's title and authors and reads the heading without showing the
// dialog, as setResolver() already fills it. The conflicting fields are Title and Year in every
// row.
void TestDocumentConflictResolutionDialog::headingNamesFieldsTitleAndAuthors()
{
    QFETCH(QString, title);
    QFETCH(QList<QStringList>, authors);
    QFETCH(QString, heading);

    RecordingResolver resolver(1);
    DocumentConflictResolver::ConflictData data = resolver.fetchConflictData(1);
    data.currentValues.insert(Document::TitleField, title);
    // Without authors the field is taken out altogether, rather than set to an empty list.
    if (authors.isEmpty())
        data.currentValues.remove(Document::AuthorsField);
    else
        data.currentValues.insert(Document::AuthorsField, QVariant::fromValue(authors));
    resolver.setData(1, data);
    const auto dialog = makeDialog();
    dialog->setResolver(&resolver);
    const QLabel *label = dialog->form()->documentTitleLabel;
    QCOMPARE(label->text(), heading);
    // text() returns the raw string even if the label renders it as markup, so the comparison
    // above would not notice italics. The row with <i> looks like rich text and passes only with a
    // plain text label.
    QVERIFY(label->textFormat() == Qt::PlainText || !Qt::mightBeRichText(label->text()));

    // A long title is cut at fifty widths of an X.
    data.currentValues.insert(Document::TitleField, QString(200, u'i') + u" end"_s);
    resolver.setData(1, data);
    // Document 1 is already the current one; setting it again makes the dialog fetch the changed
    // data.
    dialog->setCurrentDocument(1);
    const QString cut = dialog->form()->documentTitleLabel->text();
    // U+2026 is the ellipsis. The title is 200 narrow letters and " end", so a cut on the right
    // loses the last word.
    QVERIFY2(cut.contains(QChar(0x2026)) && !cut.contains(u" end"_s), qPrintable(cut));
    dialog->setResolver(nullptr);
}

void TestDocumentConflictResolutionDialog::fieldListToString_data()
{
    QTest::addColumn<QList<Document::Field>>("fields");
    QTest::addColumn<QString>("text");

    QTest::newRow("one") << QList<Document::Field> { Document::TitleField } << u"Title"_s;
    // The order given is kept: Year comes first because the list says so.
    QTest::newRow("two") << QList<Document::Field> { Document::YearField, Document::TitleField }
                         << u"Year and Title"_s;
    // A comma separates all but the last pair, which gets "and". The publisher's caption is looked
    // up for a journal article, the same type the test passes in.
    QTest::newRow("three") << QList<Document::Field> { Document::TitleField, Document::YearField,
        Document::PublisherField }
                           << u"Title, Year and %1"_s.arg(FieldDescriptor::fieldCaption(
                                  Document::PublisherField, Document::JournalArticle));
}

void TestDocumentConflictResolutionDialog::fieldListToString()
{
    QFETCH(QList<Document::Field>, fields);
    QFETCH(QString, text);

    QCOMPARE(makeDialog()->fieldListToString(fields, Document::JournalArticle), text);
}

void TestDocumentConflictResolutionDialog::resolverGoneClosesTheDialog()
{
    // Held by a pointer so that it can be destroyed while the dialog is still open.
    auto resolver = std::make_unique<RecordingResolver>(2);
    const auto dialog = makeDialog();
    dialog->setResolver(resolver.get());
    dialog->show();
    resolver.reset();

    // No events are processed after the reset, so the dialog must have closed itself during the
    // resolver's destruction.
    QVERIFY(!dialog->isVisible());
    QCOMPARE(dialog->result(), int(QDialog::Rejected));
    // The dialog must have dropped its pointer too, and with no resolver there is nothing a
    // version could be handed to.
    QVERIFY(!dialog->resolver());
    QVERIFY(!dialog->findChild<QPushButton *>(u"keepLocalVersionButton"_s)->isEnabled());
}

void TestDocumentConflictResolutionDialog::nothingToResolveShowsNothing()
{
    // No documents, so documentsWithConflicts() returns an empty list.
    RecordingResolver resolver(0);
    const auto dialog = makeDialog();

    // Returns without waiting for a user.
    QCOMPARE(dialog->resolveConflicts(&resolver), int(QDialog::Rejected));
    QVERIFY(!dialog->isVisible());
    // resolveConflicts() has let go of the resolver by itself, so no setResolver(nullptr) is
    // needed at the end.
    QVERIFY(!dialog->resolver());
    QVERIFY(!dialog->findChild<QPushButton *>(u"keepWebVersionButton"_s)->isEnabled());
    QVERIFY(!dialog->findChild<QPushButton *>(u"nextDocumentButton"_s)->isEnabled());
}

QTEST_MAIN(TestDocumentConflictResolutionDialog)
#include "tst_DocumentConflictResolutionDialog.moc"
