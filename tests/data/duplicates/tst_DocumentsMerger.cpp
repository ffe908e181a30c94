#include <data/duplicates/DocumentsMerger.h>

#include <RecordTestSupport.h>

#include <QTest>
#include <QUrl>

using namespace Qt::StringLiterals;

namespace {

Document::Pointer imported(Document::Importer importer, const QString &title, bool read = false)
{
    Document::Pointer document = Document::create();
    document->setFieldValue(Document::ImporterField, QVariant::fromValue(importer));
    document->setFieldValue(Document::TitleField, title);
    document->setFieldValue(Document::ReadField, read);
    return document;
}

DocumentFile file(const QString &hash, const QString &name)
{
    return DocumentFile(hash, QUrl::fromLocalFile(u"/papers/"_s + name), QUrl());
}

} // namespace

class TestDocumentsMerger : public QObject
{
    Q_OBJECT
private Q_SLOTS:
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
};

void TestDocumentsMerger::heavierTitleWins_data()
{
    QTest::addColumn<QList<Document::Pointer>>("documents");
    QTest::addColumn<QVariant>("title");
    QTest::addColumn<bool>("selected");
    QTest::newRow("manual entry beats two PDF imports") << QList<Document::Pointer> {
        imported(Document::PdfImporter, u"Pdf"_s), imported(Document::ManualImporter, u"Manual"_s),
        imported(Document::PdfImporter, u"Pdf"_s)
    } << QVariant(u"Manual"_s) << false;
    QTest::newRow("read PDF import beats BibTeX")
        << QList<Document::Pointer> { imported(Document::BibTeXImporter, u"Bib"_s),
               imported(Document::PdfImporter, u"Read"_s, true) }
        << QVariant(u"Read"_s) << false;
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
    const auto merger = std::unique_ptr<DocumentsMerger>(DocumentsMerger::buildDefault(nullptr));
    const DocumentsMerger::MergedField field
        = merger->suggestMerge(documents).value(Document::TitleField);
    QCOMPARE(field.value, title);
    QCOMPARE(field.selected, selected);
}

// Documents made without an importer weigh nothing; their merge still keeps what they hold.
void TestDocumentsMerger::weightlessDocumentsKeepEveryValue_data()
{
    using Values = QList<QHash<Document::Field, QVariant>>;
    QTest::addColumn<Values>("documents");
    QTest::addColumn<Document::Field>("field");
    QTest::addColumn<QVariant>("value");
    const QVariant smith = QVariant::fromValue(QList<QStringList> { { u"Ann"_s, u"Smith"_s } });
    const QVariant jones = QVariant::fromValue(QList<QStringList> { { u"Bo"_s, u"Jones"_s } });
    const QVariant nobody = QVariant::fromValue(QList<QStringList>());

    QTest::newRow("agreeing titles")
        << Values { { { Document::TitleField, u"Same"_s } }, { { Document::TitleField, u"Same"_s } } }
        << Document::TitleField << QVariant(u"Same"_s);
    QTest::newRow("differing titles: the first")
        << Values { { { Document::TitleField, u"One"_s } }, { { Document::TitleField, u"Two"_s } } }
        << Document::TitleField << QVariant(u"One"_s);
    QTest::newRow("the title most share")
        << Values { { { Document::TitleField, u"Two"_s } }, { { Document::TitleField, u"One"_s } },
               { { Document::TitleField, u"One"_s } } }
        << Document::TitleField << QVariant(u"One"_s);
    QTest::newRow("a year only the second holds")
        << Values { {}, { { Document::YearField, 2001 } } } << Document::YearField
        << QVariant(2001);
    QTest::newRow("authors")
        << Values { { { Document::AuthorsField, smith } }, { { Document::AuthorsField, smith } } }
        << Document::AuthorsField << smith;
    QTest::newRow("an empty author list gives way")
        << Values { { { Document::AuthorsField, nobody } }, { { Document::AuthorsField, jones } } }
        << Document::AuthorsField << jones;
}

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
    Document::Pointer generic = imported(Document::ManualImporter, u"A"_s, true);
    generic->setFieldValue(Document::TypeField, QVariant::fromValue(Document::Generic));
    Document::Pointer article = imported(Document::PdfImporter, u"A"_s);
    article->setFieldValue(Document::TypeField, QVariant::fromValue(Document::JournalArticle));
    const auto type = merger->suggestMerge({ generic, article }).value(Document::TypeField);
    QCOMPARE(type.value.toInt(), int(Document::JournalArticle));
    QCOMPARE(type.sources, QStringList { article->uuid() });
    QVERIFY(!type.selected);
}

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
    QCOMPARE(urls.sources, QStringList { documents.at(1)->uuid() });
    // Nothing added by the second: the first document's list is credited to nobody.
    QCOMPARE(suggestion.value(Document::TagsField).value.toStringList(), QStringList { u"x"_s });
    QVERIFY(suggestion.value(Document::TagsField).sources.isEmpty());
}

void TestDocumentsMerger::flagsNeedEveryDocumentToAgree()
{
    DocumentsMerger merger;
    const QList<Document::Pointer> documents = titledDocuments(3);
    documents.at(1)->setFieldValue(Document::ReadField, true);
    auto read = merger.suggestMerge(documents).value(Document::ReadField);
    QCOMPARE(read.sources, QStringList { documents.at(1)->uuid() });
    QCOMPARE(read.value, QVariant(true));
    QVERIFY(!read.selected);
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
    documents.at(1)->setFiles({ file(u"1"_s, u"notes-copy.txt"_s), file(u"2"_s, u"paper.PDF"_s) });
    const auto files = merger.suggestMerge(documents).value(Document::FilesField);
    const auto merged = files.value.value<QList<DocumentFile>>();
    QCOMPARE(merged.size(), 2);
    QCOMPARE(merged.at(0).hash(), u"2"_s);
    QCOMPARE(merged.at(1).localFile(), QUrl::fromLocalFile(u"/papers/notes.txt"_s));
    // The second document brought a file the first lacks: worth a look before merging.
    QVERIFY(!files.selected);
}

void TestDocumentsMerger::differingNotesAreAllKept()
{
    DocumentsMerger merger;
    const QList<Document::Pointer> documents = titledDocuments(3);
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
    QCOMPARE(same.value.toString(), documents.at(0)->note());
    QVERIFY(same.selected);
}

void TestDocumentsMerger::pendingDeletionTakesNoPart()
{
    const auto merger = std::unique_ptr<DocumentsMerger>(DocumentsMerger::buildDefault(nullptr));
    Document::Pointer deleted = imported(Document::ManualImporter, u"Deleted"_s);
    deleted->setFieldValue(Document::DeletionPendingField, true);
    const auto suggestion = merger->suggestMerge({ deleted });
    QCOMPARE((QSet<Document::Field>(suggestion.keyBegin(), suggestion.keyEnd())),
        (QSet<Document::Field> { Document::AddedField, Document::ReadField,
            Document::FavouriteField, Document::PrivacyField, Document::ImporterField }));
}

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

QTEST_GUILESS_MAIN(TestDocumentsMerger)
#include "tst_DocumentsMerger.moc"
