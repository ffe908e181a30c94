/*
 * Checks how a group of duplicate documents is merged: which value each field gets, which
 * documents are credited as its sources, and whether the suggestion is marked as selected. Most
 * tests build documents in memory, pass them to suggestMerge and read one field out of the
 * returned suggestion; some go on to mergedDocument, which turns the suggestion into a new
 * document. Tests whose result depends on how the documents were imported take their merger from
 * buildDefault. The table-driven tests pair a _data slot with the slot of the same name, and the
 * column names in the first must match the QFETCH names in the second.
 */
#include <data/duplicates/DocumentsMerger.h>

#include <RecordTestSupport.h>

#include <QTest>
#include <QUrl>

using namespace Qt::StringLiterals;

namespace {

// The importer and the read flag are the two inputs the title tests vary to tip the choice between
// values, so both are set here along with the title.
Document::Pointer imported(Document::Importer importer, const QString &title, bool read = false)
{
    Document::Pointer document = Document::create();
    document->setFieldValue(Document::ImporterField, QVariant::fromValue(importer));
    document->setFieldValue(Document::TitleField, title);
    document->setFieldValue(Document::ReadField, read);
    return document;
}

// The hash is handed in rather than computed from content, so a test can give two differently
// named files the same hash and have them count as duplicates.
DocumentFile file(const QString &hash, const QString &name)
{
    return DocumentFile(hash, QUrl::fromLocalFile(u"/papers/"_s + name), QUrl());
}

} // namespace

class TestDocumentsMerger : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Qt Test calls this once, ahead of the first test and its data table, so the registration is
    // done before a row stores a record type.
    void initTestCase() { registerRecordTypes(); }
    void heavierTitleWins_data();
    void heavierTitleWins();
    void realTypeBeatsGeneric();
    void weightlessDocumentsKeepEveryValue_data();
    void weightlessDocumentsKeepEveryValue();
    void listsAreJoined();
    void flagsNeedEveryDocumentToAgree();
    void filesKeepOnePerHashPdfsFirst();
    void differingNotesAreAllKept();
    void pendingDeletionTakesNoPart();
    void mergedDocumentCarriesTheValues();
    void differingListsAreNotUnanimous_data();
    void differingListsAreNotUnanimous();
    void dateAccessed_data();
    void dateAccessed();
    void people_data();
    void people();
    void notes_data();
    void notes();
    void filesOrder();
};

using People = QList<QStringList>;

namespace {

// Sets authors and nothing else. Each inner list is one person's name parts with the surname last.
// Without an importer these documents have no weight, so the names themselves decide the people
// tests.
Document::Pointer withPeople(const People &authors)
{
    Document::Pointer document = Document::create();
    document->setFieldValue(Document::AuthorsField, QVariant::fromValue(authors));
    return document;
}

} // namespace

void TestDocumentsMerger::heavierTitleWins_data()
{
    QTest::addColumn<QList<Document::Pointer>>("documents");
    QTest::addColumn<QVariant>("title");
    QTest::addColumn<bool>("selected");
    // A plain count would favour Pdf by two to one. Expecting Manual means one manual entry must
    // outweigh both PDF imports together.
    QTest::newRow("manual entry beats two PDF imports") << QList<Document::Pointer> {
        imported(Document::PdfImporter, u"Pdf"_s), imported(Document::ManualImporter, u"Manual"_s),
        imported(Document::PdfImporter, u"Pdf"_s)
    } << QVariant(u"Manual"_s) << false;
    // The winning document stands second and is the read one, so its place in the list must not
    // decide.
    QTest::newRow("read PDF import beats BibTeX")
        << QList<Document::Pointer> { imported(Document::BibTeXImporter, u"Bib"_s),
               imported(Document::PdfImporter, u"Read"_s, true) }
        << QVariant(u"Read"_s) << false;
    // The importers differ but the titles agree: selected follows from agreement on the value, not
    // from equal origin.
    QTest::newRow("agreeing titles are selected") << QList<Document::Pointer> {
        imported(Document::PdfImporter, u"Same"_s), imported(Document::RisImporter, u"Same"_s)
    } << QVariant(u"Same"_s) << true;
    QTest::newRow("weightless documents keep their value")
        << QList<Document::Pointer> { imported(Document::MigrationImporter, u"Old"_s),
               imported(Document::MigrationImporter, u"Old"_s) }
        << QVariant(u"Old"_s) << true;
}

void TestDocumentsMerger::heavierTitleWins()
{
    QFETCH(QList<Document::Pointer>, documents);
    QFETCH(QVariant, title);
    QFETCH(bool, selected);
    // buildDefault returns a raw pointer; the unique_ptr takes ownership and deletes the merger
    // even when a failed check leaves the test early.
    const auto merger = std::unique_ptr<DocumentsMerger>(DocumentsMerger::buildDefault(nullptr));
    // value() yields a default MergedField when the key is absent, so a field that was left out
    // shows up as a failed comparison below.
    const DocumentsMerger::MergedField field
        = merger->suggestMerge(documents).value(Document::TitleField);
    QCOMPARE(field.value, title);
    QCOMPARE(field.selected, selected);
}

// Documents made without an importer weigh nothing; their merge still keeps what they hold.
void TestDocumentsMerger::weightlessDocumentsKeepEveryValue_data()
{
    using Values = QList<QHash<Document::Field, QVariant>>;
    // Each hash holds the fields to set on one document; an empty hash stands for a document on
    // which nothing is set.
    QTest::addColumn<Values>("documents");
    QTest::addColumn<Document::Field>("field");
    QTest::addColumn<QVariant>("value");
    const QVariant smith = QVariant::fromValue(QList<QStringList> { { u"Ann"_s, u"Smith"_s } });
    const QVariant jones = QVariant::fromValue(QList<QStringList> { { u"Bo"_s, u"Jones"_s } });
    // A field that is set to an empty list, which is a different case from a field that was not
    // set at all.
    const QVariant nobody = QVariant::fromValue(QList<QStringList>());

    QTest::newRow("agreeing titles")
        << Values { { { Document::TitleField, u"Same"_s } }, { { Document::TitleField, u"Same"_s } } }
        << Document::TitleField << QVariant(u"Same"_s);
    // One document each and no weight on either side is a tie, and the earlier document settles
    // it.
    QTest::newRow("differing titles: the first")
        << Values { { { Document::TitleField, u"One"_s } }, { { Document::TitleField, u"Two"_s } } }
        << Document::TitleField << QVariant(u"One"_s);
    // With equal weights the count decides: One is held twice and Two once, so One wins although
    // Two comes first.
    QTest::newRow("the title most share")
        << Values { { { Document::TitleField, u"Two"_s } }, { { Document::TitleField, u"One"_s } },
               { { Document::TitleField, u"One"_s } } }
        << Document::TitleField << QVariant(u"One"_s);
    // A document that lacks the field casts no vote for "empty"; the single value present must
    // survive.
    QTest::newRow("a year only the second holds")
        << Values { {}, { { Document::YearField, 2001 } } } << Document::YearField
        << QVariant(2001);
    QTest::newRow("authors")
        << Values { { { Document::AuthorsField, smith } }, { { Document::AuthorsField, smith } } }
        << Document::AuthorsField << smith;
    // The empty list comes first and would win a tie, as in the differing titles row, unless empty
    // values are left out of the contest.
    QTest::newRow("an empty author list gives way")
        << Values { { { Document::AuthorsField, nobody } }, { { Document::AuthorsField, jones } } }
        << Document::AuthorsField << jones;
}

// Goes the whole way through mergedDocument instead of stopping at the suggestion, so a value that
// is suggested but then dropped when the document is built also fails here.
void TestDocumentsMerger::weightlessDocumentsKeepEveryValue()
{
    using Values = QList<QHash<Document::Field, QVariant>>;
    QFETCH(Values, documents);
    QFETCH(Document::Field, field);
    QFETCH(QVariant, value);
    QList<Document::Pointer> records;
    for (const QHash<Document::Field, QVariant> &values : std::as_const(documents)) {
        Document::Pointer document = Document::create();
        for (auto it = values.cbegin(); it != values.cend(); ++it)
            document->setFieldValue(it.key(), it.value());
        records.append(document);
    }
    const auto merger = std::unique_ptr<DocumentsMerger>(DocumentsMerger::buildDefault(nullptr));
    const Document::Pointer merged
        = DocumentsMerger::mergedDocument(merger->suggestMerge(records));
    QCOMPARE(merged->fields().value(field), value);
}

void TestDocumentsMerger::realTypeBeatsGeneric()
{
    const auto merger = std::unique_ptr<DocumentsMerger>(DocumentsMerger::buildDefault(nullptr));
    // The generic document gets the manual importer and the read flag, both of which win in the
    // title tests. The journal article must still be chosen, so for this field a specific type
    // comes before weight.
    Document::Pointer generic = imported(Document::ManualImporter, u"A"_s, true);
    generic->setFieldValue(Document::TypeField, QVariant::fromValue(Document::Generic));
    Document::Pointer article = imported(Document::PdfImporter, u"A"_s);
    article->setFieldValue(Document::TypeField, QVariant::fromValue(Document::JournalArticle));
    const auto type = merger->suggestMerge({ generic, article }).value(Document::TypeField);
    QCOMPARE(type.value.toInt(), int(Document::JournalArticle));
    // The generic document is not credited, and because the two types differ the suggestion is
    // left unselected.
    QCOMPARE(type.sources, QStringList { article->uuid() });
    QVERIFY(!type.selected);
}

// List fields are united in order of first appearance: a, b joined with b, c gives a, b, c, with
// the shared b listed once.
void TestDocumentsMerger::listsAreJoined()
{
    DocumentsMerger merger;
    const QList<Document::Pointer> documents = titledDocuments(2);
    documents.at(0)->setFieldValue(Document::UrlsField,
        QVariant::fromValue(QList<QUrl> { QUrl(u"https://a.org"_s), QUrl(u"https://b.org"_s) }));
    documents.at(1)->setFieldValue(Document::UrlsField,
        QVariant::fromValue(QList<QUrl> { QUrl(u"https://b.org"_s), QUrl(u"https://c.org"_s) }));
    documents.at(0)->setFieldValue(Document::TagsField, QStringList { u"x"_s });
    documents.at(1)->setFieldValue(Document::TagsField, QStringList { u"x"_s });
    const DocumentsMerger::Suggestion suggestion = merger.suggestMerge(documents);
    const auto urls = suggestion.value(Document::UrlsField);
    QCOMPARE(urls.value.value<QList<QUrl>>(),
        (QList<QUrl> {
            QUrl(u"https://a.org"_s), QUrl(u"https://b.org"_s), QUrl(u"https://c.org"_s) }));
    // Sources name the documents that added something to the first document's list. Here c.org
    // came from the second; the first is not credited although a.org and b.org are its own.
    QCOMPARE(urls.sources, QStringList { documents.at(1)->uuid() });
    // Nothing added by the second: the first document's list is credited to nobody.
    QCOMPARE(suggestion.value(Document::TagsField).value.toStringList(), QStringList { u"x"_s });
    QVERIFY(suggestion.value(Document::TagsField).sources.isEmpty());
}

// One true flag is enough to make the merged value true, but the suggestion is selected once all
// the documents agree. With one of three read, the value is true, the sources hold that one
// document, and selected is false.
void TestDocumentsMerger::flagsNeedEveryDocumentToAgree()
{
    DocumentsMerger merger;
    const QList<Document::Pointer> documents = titledDocuments(3);
    documents.at(1)->setFieldValue(Document::ReadField, true);
    auto read = merger.suggestMerge(documents).value(Document::ReadField);
    QCOMPARE(read.sources, QStringList { documents.at(1)->uuid() });
    QCOMPARE(read.value, QVariant(true));
    QVERIFY(!read.selected);
    // The earlier result is a finished copy, so after changing the documents the merge has to be
    // run again to see the effect.
    documents.at(0)->setFieldValue(Document::ReadField, true);
    documents.at(2)->setFieldValue(Document::ReadField, true);
    read = merger.suggestMerge(documents).value(Document::ReadField);
    QVERIFY(read.selected);
}

void TestDocumentsMerger::filesKeepOnePerHashPdfsFirst()
{
    DocumentsMerger merger;
    const QList<Document::Pointer> documents = titledDocuments(2);
    documents.at(0)->setFiles({ file(u"1"_s, u"notes.txt"_s) });
    // Hash 1 appears in both documents under different names, and the PDF has an upper-case
    // suffix, so recognising PDFs must ignore case.
    documents.at(1)->setFiles({ file(u"1"_s, u"notes-copy.txt"_s), file(u"2"_s, u"paper.PDF"_s) });
    const auto files = merger.suggestMerge(documents).value(Document::FilesField);
    const auto merged = files.value.value<QList<DocumentFile>>();
    QCOMPARE(merged.size(), 2);
    // Three files shrink to two. The PDF moves to the front although it was listed last, and for
    // hash 1 the first document's notes.txt is kept over notes-copy.txt.
    QCOMPARE(merged.at(0).hash(), u"2"_s);
    QCOMPARE(merged.at(1).localFile(), QUrl::fromLocalFile(u"/papers/notes.txt"_s));
    // The second document brought a file the first lacks: worth a look before merging.
    QVERIFY(!files.selected);
}

void TestDocumentsMerger::differingNotesAreAllKept()
{
    DocumentsMerger merger;
    const QList<Document::Pointer> documents = titledDocuments(3);
    // The middle document has no note, so the text must be labelled by the titles of the documents
    // that do have one: Duplicate 3 belongs to index 2.
    documents.at(0)->setNote(u"first thought"_s);
    documents.at(2)->setNote(u"second thought"_s);
    const auto note = merger.suggestMerge(documents).value(Document::NoteField);
    QVERIFY(note.value.toString().contains(u"first thought"_s));
    QVERIFY(note.value.toString().contains(u"second thought"_s));
    QVERIFY(note.value.toString().contains(u"Duplicate 3"_s));
    QVERIFY(!note.selected);
    documents.at(1)->setNote(u"first thought"_s);
    documents.at(2)->setNote(u"first thought"_s);
    const auto same = merger.suggestMerge(documents).value(Document::NoteField);
    // When all the notes are equal the text is passed through as it is, without the headings that
    // differing notes get.
    QCOMPARE(same.value.toString(), documents.at(0)->note());
    QVERIFY(same.selected);
    // A note read from a BibTeX note field keeps the mark that writes it back there.
    documents.at(1)->setFieldValue(Document::BibtexNoteField, u"first thought"_s);
    // One of the three documents holds this field, and that is enough for the merged document to
    // carry it.
    const Document::Pointer merged = DocumentsMerger::mergedDocument(merger.suggestMerge(documents));
    QCOMPARE(merged->fieldValue<QString>(Document::BibtexNoteField), u"first thought"_s);
}

void TestDocumentsMerger::pendingDeletionTakesNoPart()
{
    const auto merger = std::unique_ptr<DocumentsMerger>(DocumentsMerger::buildDefault(nullptr));
    // The manual importer would make this title the strongest candidate, so its absence from the
    // result comes from the pending deletion alone.
    Document::Pointer deleted = imported(Document::ManualImporter, u"Deleted"_s);
    deleted->setFieldValue(Document::DeletionPendingField, true);
    const auto suggestion = merger->suggestMerge({ deleted });
    // With no document left to contribute, exactly these five fields still get an entry. Comparing
    // sets of keys catches an extra field as well as a missing one, whatever the order.
    QCOMPARE((QSet<Document::Field>(suggestion.keyBegin(), suggestion.keyEnd())),
        (QSet<Document::Field> { Document::AddedField, Document::ReadField,
            Document::FavouriteField, Document::PrivacyField, Document::ImporterField }));
}

// The result draws on both documents: the title comes from the heavier manual entry, the favourite
// flag from the PDF import that lost the title. It gets its own uuid and an importer value that
// marks it as merged.
void TestDocumentsMerger::mergedDocumentCarriesTheValues()
{
    const auto merger = std::unique_ptr<DocumentsMerger>(DocumentsMerger::buildDefault(nullptr));
    const QList<Document::Pointer> documents { imported(Document::ManualImporter, u"Kept"_s),
        imported(Document::PdfImporter, u"Lost"_s) };
    documents.at(1)->setFieldValue(Document::FavouriteField, true);
    const Document::Pointer merged
        = DocumentsMerger::mergedDocument(merger->suggestMerge(documents));
    QVERIFY(merged->uuid() != documents.at(0)->uuid());
    QCOMPARE(merged->fieldValue<QString>(Document::TitleField), u"Kept"_s);
    QVERIFY(merged->fieldValue<bool>(Document::FavouriteField));
    QCOMPARE(merged->fields().value(Document::ImporterField).toInt(),
        int(Document::MergedDocumentsImporter));
}

// Lists, dates and other texts group by their content: values that differ are never unanimous.
void TestDocumentsMerger::differingListsAreNotUnanimous_data()
{
    QTest::addColumn<Document::Field>("field");
    QTest::addColumn<QVariant>("first");
    QTest::addColumn<QVariant>("second");
    QTest::newRow("editors") << Document::EditorsField
                             << QVariant::fromValue(People { { u"Ann"_s, u"Lee"_s } })
                             << QVariant::fromValue(People { { u"Bo"_s, u"Ray"_s } });
    // Same given name and same first letter of the surname: the surnames must be compared in full
    // to tell these two apart.
    QTest::newRow("producers") << Document::ProducersField
                               << QVariant::fromValue(People { { u"Ann"_s, u"Lee"_s } })
                               << QVariant::fromValue(People { { u"Ann"_s, u"Leigh"_s } });
    // Both titles differ in one character outside Latin-1. Grouping by a Latin-1 conversion could
    // make them look the same and wrongly report agreement.
    QTest::newRow("titles beyond Latin-1")
        << Document::TitleField << QVariant(u"\u03b1 rays"_s) << QVariant(u"\u03b2 rays"_s);
}

void TestDocumentsMerger::differingListsAreNotUnanimous()
{
    QFETCH(Document::Field, field);
    QFETCH(QVariant, first);
    QFETCH(QVariant, second);
    const auto merger = std::unique_ptr<DocumentsMerger>(DocumentsMerger::buildDefault(nullptr));
    const QList<Document::Pointer> documents { imported(Document::ManualImporter, u"A"_s),
        imported(Document::PdfImporter, u"A"_s) };
    // In the title row this replaces the shared title A, so the field under test is the one that
    // differs.
    documents.at(0)->setFieldValue(field, first);
    documents.at(1)->setFieldValue(field, second);
    DocumentsMerger::MergedField merged = merger->suggestMerge(documents).value(field);
    // The manual entry is the heavier one, so its value wins and it is the sole source.
    QCOMPARE(merged.value, first);
    QCOMPARE(merged.sources, QStringList { documents.at(0)->uuid() });
    QVERIFY(!merged.selected);
    // Giving the second document the same value turns the disagreement into agreement: both become
    // sources and selected flips to true.
    documents.at(1)->setFieldValue(field, first);
    merged = merger->suggestMerge(documents).value(field);
    QCOMPARE(merged.sources.size(), 2);
    QVERIFY(merged.selected);
}

void TestDocumentsMerger::dateAccessed_data()
{
    QTest::addColumn<QStringList>("dates");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QList<int>>("sources");
    QTest::addColumn<bool>("selected");
    // Precision comes before age: 1999 is earlier but gives a year alone, so the full date from
    // index 1 is taken.
    QTest::newRow("a full day beats an earlier year")
        << QStringList { u"1999"_s, u"2004-05-06"_s } << u"2004-05-06"_s << QList<int> { 1 }
        << false;
    // Between two equally precise dates the earlier one wins, even when it stands second.
    QTest::newRow("the earlier of two days") << QStringList { u"2004-05-07"_s, u"2004-05-06"_s }
                                             << u"2004-05-06"_s << QList<int> { 1 } << false;
    QTest::newRow("the same day") << QStringList { u"2004-05-06"_s, u"2004-05-06"_s }
                                  << u"2004-05-06"_s << QList<int> { 0, 1 } << true;
}

void TestDocumentsMerger::dateAccessed()
{
    QFETCH(QStringList, dates);
    QFETCH(QString, value);
    QFETCH(QList<int>, sources);
    QFETCH(bool, selected);
    const QList<Document::Pointer> documents = titledDocuments(int(dates.size()));
    for (int i = 0; i < dates.size(); ++i)
        documents.at(i)->setFieldValue(Document::DateAccessedField, dates.at(i));
    DocumentsMerger merger;
    const auto merged = merger.suggestMerge(documents).value(Document::DateAccessedField);
    QCOMPARE(merged.value.toString(), value);
    QStringList uuids;
    // The table stores indexes because uuids exist only once the documents are created. The
    // comparison below is on lists, so the order of the sources counts too.
    for (int i : std::as_const(sources))
        uuids.append(documents.at(i)->uuid());
    QCOMPARE(merged.sources, uuids);
    QCOMPARE(merged.selected, selected);
}

void TestDocumentsMerger::people_data()
{
    QTest::addColumn<QList<People>>("documents");
    QTest::addColumn<People>("merged");
    QTest::addColumn<bool>("selected");
    QTest::addColumn<QList<int>>("sources");
    // John replaces J. and comes from document 1, which is therefore credited first; Anne Jones is
    // in both lists, which brings in document 0 after it. This gives 1, 0 rather than list order.
    QTest::newRow("an initial gives way to the full name")
        << QList<People> { { { u"J."_s, u"Smith"_s }, { u"Anne"_s, u"Jones"_s } },
               { { u"John"_s, u"Smith"_s }, { u"Anne"_s, u"Jones"_s } } }
        << People { { u"John"_s, u"Smith"_s }, { u"Anne"_s, u"Jones"_s } } << false
        << QList<int> { 1, 0 };
    QTest::newRow("a middle initial is kept")
        << QList<People> { { { u"John"_s, u"R."_s, u"Smith"_s } }, { { u"J."_s, u"Smith"_s } } }
        << People { { u"John"_s, u"R."_s, u"Smith"_s } } << false << QList<int> { 0 };
    // Mirror of the row above: the fuller name wins whichever list it is in, and the document that
    // holds it is the single source.
    QTest::newRow("a middle initial is added")
        << QList<People> { { { u"J."_s, u"Smith"_s } }, { { u"John"_s, u"R."_s, u"Smith"_s } } }
        << People { { u"John"_s, u"R."_s, u"Smith"_s } } << false << QList<int> { 1 };
    // A person absent from one list is no disagreement, so selected stays true. By must remain
    // between Ax and Cz instead of being appended at the end.
    QTest::newRow("a person missing from one list keeps its place")
        << QList<People> { { { u"X"_s, u"Ax"_s }, { u"Y"_s, u"By"_s }, { u"Z"_s, u"Cz"_s } },
               { { u"X"_s, u"Ax"_s }, { u"Z"_s, u"Cz"_s } } }
        << People { { u"X"_s, u"Ax"_s }, { u"Y"_s, u"By"_s }, { u"Z"_s, u"Cz"_s } } << true
        << QList<int> { 0, 1 };
    QTest::newRow("the same list")
        << QList<People> { { { u"Ann"_s, u"Lee"_s } }, { { u"Ann"_s, u"Lee"_s } } }
        << People { { u"Ann"_s, u"Lee"_s } } << true << QList<int> { 0, 1 };
    // Read as a regular expression, X.+ would match Xavier and be swallowed by it. As plain text
    // it is a different given name, so both parts are kept in one person. No document holds that
    // combined name, hence no sources.
    QTest::newRow("pattern characters are plain text")
        << QList<People> { { { u"X.+"_s, u"Smith"_s } }, { { u"Xavier"_s, u"Smith"_s } } }
        << People { { u"Xavier"_s, u"X.+"_s, u"Smith"_s } } << false << QList<int> {};
    // Used unescaped in a regular expression this name would make the pattern invalid; it must
    // still match itself.
    QTest::newRow("an unbalanced bracket")
        << QList<People> { { { u"J(["_s, u"Smith"_s } }, { { u"J(["_s, u"Smith"_s } } }
        << People { { u"J(["_s, u"Smith"_s } } << true << QList<int> { 0, 1 };
    // Co-authors who share a surname and an initial are common (Li, Wang, Zhang): the n-th of
    // them in one list is the n-th in the other.
    QTest::newRow("co-authors of one surname and initial stay two")
        << QList<People> { { { u"Jane"_s, u"Li"_s }, { u"John"_s, u"Li"_s } },
               { { u"Jane"_s, u"Li"_s }, { u"John"_s, u"Li"_s } } }
        << People { { u"Jane"_s, u"Li"_s }, { u"John"_s, u"Li"_s } } << true
        << QList<int> { 0, 1 };
    // Both J. Li entries share one surname and initial, so they are paired by occurrence: the
    // first becomes Jane, the second John. Matching on surname and initial alone would fold them
    // into one person.
    QTest::newRow("their initials give way to their names")
        << QList<People> { { { u"J."_s, u"Li"_s }, { u"Anne"_s, u"Ho"_s }, { u"J."_s, u"Li"_s } },
               { { u"Jane"_s, u"Li"_s }, { u"Anne"_s, u"Ho"_s }, { u"John"_s, u"Li"_s } } }
        << People { { u"Jane"_s, u"Li"_s }, { u"Anne"_s, u"Ho"_s }, { u"John"_s, u"Li"_s } }
        << false << QList<int> { 1, 0 };
    // The first person has no parts and therefore no surname to match on. Skipping it leaves two
    // equal lists, so both documents are credited and selected is true.
    QTest::newRow("a person without name parts is skipped")
        << QList<People> { { {}, { u"Ann"_s, u"Lee"_s } }, { { u"Ann"_s, u"Lee"_s } } }
        << People { { u"Ann"_s, u"Lee"_s } } << true << QList<int> { 0, 1 };
}

void TestDocumentsMerger::people()
{
    QFETCH(QList<People>, documents);
    QFETCH(People, merged);
    QFETCH(bool, selected);
    QFETCH(QList<int>, sources);
    QList<Document::Pointer> records;
    for (const People &authors : std::as_const(documents))
        records.append(withPeople(authors));
    QStringList uuids;
    // Turns the row's indexes into the uuids of the records just built; they are kept in the row's
    // order, which the last check compares.
    for (int i : std::as_const(sources))
        uuids.append(records.at(i)->uuid());
    const auto merger = std::unique_ptr<DocumentsMerger>(DocumentsMerger::buildDefault(nullptr));
    const auto authors = merger->suggestMerge(records).value(Document::AuthorsField);
    QCOMPARE(authors.value.value<People>(), merged);
    QCOMPARE(authors.selected, selected);
    QCOMPARE(authors.sources, uuids);
}

void TestDocumentsMerger::notes_data()
{
    QTest::addColumn<QStringList>("notes");
    // Expected heading fragments in order of appearance. Each stops at the opening bracket, so
    // what follows it is not checked. An empty list means the note must come back unchanged.
    QTest::addColumn<QStringList>("sections");
    QTest::addColumn<bool>("selected");
    QTest::newRow("one note in every document")
        << QStringList { u"same"_s, u"same"_s } << QStringList {} << true;
    // A single note meets no rival text, yet it still gets a heading and stays unselected because
    // the other document has none.
    QTest::newRow("one note in one of two documents")
        << QStringList { u"only"_s, QString() } << QStringList { u"From Duplicate 1 ("_s } << false;
    // Documents are grouped by note: 1 and 3 share the first text, so 3 is named before 2. The two
    // spaces after And are part of the expected text.
    QTest::newRow("notes shared across documents")
        << QStringList { u"one"_s, u"two"_s, u"one"_s }
        << QStringList { u"From Duplicate 1 ("_s, u"And  Duplicate 3 ("_s, u"From Duplicate 2 ("_s }
        << false;
}

void TestDocumentsMerger::notes()
{
    QFETCH(QStringList, notes);
    QFETCH(QStringList, sections);
    QFETCH(bool, selected);
    const QList<Document::Pointer> documents = titledDocuments(int(notes.size()));
    QStringList sources;
    for (int i = 0; i < notes.size(); ++i) {
        documents.at(i)->setNote(notes.at(i));
        // Expected sources follow document order and skip empty notes. In the shared notes row
        // that is 1, 2, 3, although the headings run 1, 3, 2.
        if (!notes.at(i).isEmpty())
            sources.append(documents.at(i)->uuid());
    }
    // Starts as the opposite of the expected value, so the check fails if getMergedNotes leaves
    // the flag untouched.
    bool flag = !selected;
    QStringList found;
    const QString merged = DocumentsMerger::getMergedNotes(documents, &flag, &found);
    QCOMPARE(flag, selected);
    QCOMPARE(found, sources);
    if (sections.isEmpty()) {
        QCOMPARE(merged, documents.first()->note());
        return;
    }
    // The sections come in the order of the notes' first appearance.
    const QString plain = merged;
    // Each search starts just past the previous match, so a heading that appears too early is not
    // found and the order is tested along with the presence.
    qsizetype from = 0;
    for (const QString &section : std::as_const(sections)) {
        const qsizetype at = plain.indexOf(section, from);
        QVERIFY2(at >= 0, qPrintable(section + u" in "_s + plain));
        from = at + 1;
    }
}

void TestDocumentsMerger::filesOrder()
{
    const DocumentFile pdf = file(u"1"_s, u"x.PDF"_s);
    const DocumentFile text = file(u"2"_s, u"y.txt"_s);
    // The comparator puts a PDF ahead of other files before it looks at the number, so 1 beats 5
    // here. The swapped call must be false, as sorting needs a strict order.
    QVERIFY(documentFilesComparator({ pdf, 1 }, { text, 5 }));
    QVERIFY(!documentFilesComparator({ text, 5 }, { pdf, 1 }));
    // Neither file is a PDF, so the number decides and the larger one goes first.
    QVERIFY(documentFilesComparator({ text, 5 }, { file(u"3"_s, u"z"_s), 2 }));
    // Removes repeats of a hash, keeping the first file, but does not sort: the text file stays
    // ahead of the PDF that follows it.
    const QList<DocumentFile> kept
        = DocumentsMerger::getMergedDocumentFiles({ text, file(u"2"_s, u"copy.txt"_s), pdf });
    QCOMPARE(kept.size(), 2);
    QCOMPARE(kept.first().localFile(), text.localFile());
    // Two pairs are equal when their files are, whatever their numbers; here 1 and 7 differ.
    QVERIFY((QPair<DocumentFile, int>(text, 1) == QPair<DocumentFile, int>(text, 7)));
}

// Runs the tests with a core application, so no display is needed. The moc include after it is
// required because the Q_OBJECT class is declared in this source file rather than in a header.
QTEST_GUILESS_MAIN(TestDocumentsMerger)
#include "tst_DocumentsMerger.moc"
