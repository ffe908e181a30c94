/*
 * Checks when a field of a record found by lookup may be copied into a local document. Most rows
 * build a source and a target document that differ in one field and ask LookupCopyCondition
 * directly. The last test sends whole documents through DocumentCloner with the same condition and
 * reads back what changed. The target's confirmed flag decides much of this: a confirmed document
 * gets values only where it holds an empty one, an unconfirmed one may have its title replaced
 * too.
 */
#include <data/records/DocumentCloner.h>
#include <importExport/LookupCopyCondition.h>

#include <QDateTime>
#include <QTest>
#include <QUrl>

using namespace Qt::StringLiterals;

namespace {

// A document holding exactly the given value in the field (an invalid value: the field unset).
Document::Pointer documentWith(Document::Field field, const QVariant &value, bool confirmed)
{
    // The field map is copied, changed and written back whole, so whatever create() put into the
    // other fields stays as it was.
    const Document::Pointer document = Document::create();
    QHash<Document::Field, QVariant> fields = document->fields();
    // The flag goes in before the tested value because insert() replaces an existing key. In a row
    // that tests ConfirmedField itself, the row's value therefore wins over this one.
    fields.insert(Document::ConfirmedField, confirmed);
    // QVariant(QString()) is valid and gets stored as an empty value, while QVariant() is invalid
    // and removes the key. Rows rely on this to tell an empty field from an unset one.
    if (value.isValid())
        fields.insert(field, value);
    else
        fields.remove(field);
    document->setFields(fields);
    return document;
}

} // namespace

class TestLookupCopyCondition : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void shouldCopy_data();
    void shouldCopy();
    void anotherWorksRecord_data();
    void anotherWorksRecord();
    void capitalisation_data();
    void capitalisation();
    void cloneIntoConfirmedAndUnconfirmedDocuments();
};

// Qt Test calls this once before the first data function, so the types are registered before a
// column of Document::Field is made or a document is created.
void TestLookupCopyCondition::initTestCase()
{
    Document::registerMetaTypes();
    Document::registerDocumentTypes();
}

// The columns are read back by name in shouldCopy(). The confirmed column describes the target
// only, and an invalid QVariant in source or target stands for an unset field.
void TestLookupCopyCondition::shouldCopy_data()
{
    QTest::addColumn<Document::Field>("field");
    QTest::addColumn<QVariant>("source");
    QTest::addColumn<QVariant>("target");
    QTest::addColumn<bool>("confirmed");
    QTest::addColumn<bool>("copied");

    const QVariant title(u"Catalogue Title"_s);
    const QVariant localTitle(u"Local Title"_s);
    QTest::newRow("uuid never") << Document::UuidField << QVariant(u"{1}"_s) << QVariant(u"{2}"_s)
                                << false << false;
    QTest::newRow("added date never")
        << Document::AddedField << QVariant(QDateTime::currentDateTimeUtc()) << QVariant() << false
        << false;
    // Source true and target false differ, so a plain comparison of values would call for a copy.
    // The field itself is what rules it out, as with the uuid and the deletion flag.
    QTest::newRow("confirmed flag never")
        << Document::ConfirmedField << QVariant(true) << QVariant(false) << false << false;
    QTest::newRow("deletion flag never")
        << Document::DeletionPendingField << QVariant(true) << QVariant(false) << false << false;

    QTest::newRow("empty title does not replace")
        << Document::TitleField << QVariant(QString()) << localTitle << false << false;
    // A record without a title holds the placeholder in its place.
    QTest::newRow("placeholder title does not replace")
        << Document::TitleField << QVariant(u"No Title"_s) << localTitle << false << false;
    // The placeholder counts as no title even in a confirmed document, so the catalogue's title
    // may take its place. Two rows below, a real title in a confirmed document stays.
    QTest::newRow("title fills a confirmed placeholder")
        << Document::TitleField << title << QVariant(u"No Title"_s) << true << true;
    // The two titles differ only in capitals, a doubled blank and a final full stop. The target is
    // unconfirmed, so the record's spelling replaces it.
    QTest::newRow("title replaces an unconfirmed one spelled otherwise")
        << Document::TitleField << title << QVariant(u"catalogue  title."_s) << false << true;
    QTest::newRow("title leaves a confirmed one")
        << Document::TitleField << title << localTitle << true << false;
    QTest::newRow("unset field of an unconfirmed document is filled")
        << Document::AbstractField << QVariant(u"Abstract"_s) << QVariant() << false << true;
    // Together with the next row this fixes a distinction that is easy to lose: in a confirmed
    // document a field that is present but empty is filled, while a field that is absent is left
    // absent.
    QTest::newRow("empty abstract of a confirmed document is filled")
        << Document::AbstractField << QVariant(u"Abstract"_s) << QVariant(QString()) << true
        << true;
    QTest::newRow("unset abstract of a confirmed document stays")
        << Document::AbstractField << QVariant(u"Abstract"_s) << QVariant() << true << false;

    // The user's own notes, tags and citation key are not the catalogue's to replace.
    QTest::newRow("note of an unconfirmed document stays")
        << Document::NoteField << QVariant(u"Catalogue note"_s) << QVariant(u"My reading notes"_s)
        << false << false;
    QTest::newRow("tags of an unconfirmed document stay")
        << Document::TagsField << QVariant(QStringList { u"popular"_s })
        << QVariant(QStringList { u"to-read"_s }) << false << false;
    QTest::newRow("citation key of an unconfirmed document stays")
        << Document::CitationKeyField << QVariant(u"Carter2010a"_s) << QVariant(u"carter-meadows"_s)
        << false << false;
    // The protection of the user's own fields covers existing content only: with no tags set, the
    // record's tags are taken.
    QTest::newRow("tags fill an unconfirmed document without any")
        << Document::TagsField << QVariant(QStringList { u"popular"_s }) << QVariant() << false
        << true;

    // The target is unset and unconfirmed, where a text would be copied, so the refusal here comes
    // from the type of the source value. The rows for a boolean and a fraction work the same way.
    QTest::newRow("date not judged")
        << Document::ModifiedField << QVariant(QDateTime::currentDateTimeUtc()) << QVariant()
        << false << false;
    QTest::newRow("flag not judged")
        << Document::NoteField << QVariant(true) << QVariant() << false << false;
    QTest::newRow("fraction not judged")
        << Document::VolumeField << QVariant(1.5) << QVariant() << false << false;

    // Zero stands for "no value" on both sides. As a source it does not replace 1999, and as a
    // target in a confirmed document, in the next row, it gives way to 2001.
    QTest::newRow("int 0 counts as empty")
        << Document::YearField << QVariant(0) << QVariant(1999) << false << false;
    QTest::newRow("int 0 in a confirmed document is overwritten")
        << Document::YearField << QVariant(2001) << QVariant(0) << true << true;
    QTest::newRow("int in a confirmed document stays")
        << Document::YearField << QVariant(2001) << QVariant(1999) << true << false;
    QTest::newRow("64-bit 0 counts as empty")
        << Document::PmidField << QVariant::fromValue(quint64(0)) << QVariant() << false << false;
    QTest::newRow("64-bit number") << Document::PmidField << QVariant::fromValue(quint64(12345))
                                   << QVariant() << false << true;

    // For lists, emptiness is judged by type: strings, lists of name parts and URLs each have a
    // row with an empty source, which must not be copied even into an unset field.
    QTest::newRow("empty keyword list")
        << Document::KeywordsField << QVariant(QStringList()) << QVariant() << false << false;
    QTest::newRow("keywords into an empty confirmed list")
        << Document::KeywordsField << QVariant(QStringList { u"cells"_s })
        << QVariant(QStringList()) << true << true;
    QTest::newRow("empty people list")
        << Document::AuthorsField << QVariant::fromValue(QList<QStringList>()) << QVariant()
        << false << false;
    QTest::newRow("people") << Document::AuthorsField
                            << QVariant::fromValue(
                                   QList<QStringList> { { u"Marie"_s, u"Curie"_s } })
                            << QVariant() << false << true;
    QTest::newRow("empty URL list") << Document::UrlsField << QVariant::fromValue(QList<QUrl>())
                                    << QVariant() << false << false;
    QTest::newRow("URLs into an empty confirmed list")
        << Document::UrlsField << QVariant::fromValue(QList<QUrl> { QUrl(u"https://a.example"_s) })
        << QVariant::fromValue(QList<QUrl>()) << true << true;
}

void TestLookupCopyCondition::shouldCopy()
{
    QFETCH(Document::Field, field);
    QFETCH(QVariant, source);
    QFETCH(QVariant, target);
    QFETCH(bool, confirmed);
    QFETCH(bool, copied);
    const LookupCopyCondition condition;
    // The source is built unconfirmed in every row, so the outcome can depend on the target's flag
    // but not on the record's.
    QCOMPARE(condition.shouldCopy(
                 documentWith(field, source, false), documentWith(field, target, confirmed), field),
        copied);
}

void TestLookupCopyCondition::anotherWorksRecord_data()
{
    QTest::addColumn<QString>("recordTitle");
    QTest::addColumn<QString>("localTitle");
    QTest::addColumn<bool>("copied");
    // The titles need not be equal to count as one work: the local one adds ": a study" and
    // differs in capitals. In the next row a single letter differs, "Melt" against "Mell".
    QTest::newRow("the same work") << u"Flowering Time of Alpine Meadow Plants"_s
                                   << u"Flowering time of alpine meadow plants: a study"_s << true;
    QTest::newRow("a word misread on the page")
        << u"Flowering Time of Alpine Meadow Plants and Snow Melt"_s
        << u"Flowering Time of Alpine Meadow Plants and Snow Mell"_s << true;
    QTest::newRow("a cited work") << u"Snow Cover and the Timing of Spring"_s
                                  << u"Flowering Time of Alpine Meadow Plants"_s << false;
    // A placeholder gives nothing to compare with, so it is no evidence of another work and the
    // record is accepted.
    QTest::newRow("nothing read on the page")
        << u"Snow Cover and the Timing of Spring"_s << u"No Title"_s << true;
}

// A record found by a DOI that the page printed for a cited work names another paper: the
// title and authors read from the page stay.
void TestLookupCopyCondition::anotherWorksRecord()
{
    QFETCH(QString, recordTitle);
    QFETCH(QString, localTitle);
    QFETCH(bool, copied);
    const Document::Pointer record = documentWith(Document::TitleField, recordTitle, false);
    // The record needs authors of its own, because an empty list is refused whatever the titles
    // say, and the rows that expect a copy would then fail.
    record->setAuthors({ { u"Karin"_s, u"Holm"_s } });
    const Document::Pointer local = documentWith(Document::TitleField, localTitle, false);
    local->setAuthors({ { u"Anna"_s, u"Berg"_s } });
    const LookupCopyCondition condition;
    QCOMPARE(condition.shouldCopy(record, local, Document::TitleField), copied);
    // The authors are the same two people in every row, so a change in this answer can come only
    // from the titles. Title and authors are thus accepted or refused together.
    QCOMPARE(condition.shouldCopy(record, local, Document::AuthorsField), copied);
}

// "Of" differs from the listed "of" by its capital and counts as an ordinary word, so the
// comparison minds case. "offset" shows that a whole word must match, not its beginning.
void TestLookupCopyCondition::capitalisation_data()
{
    QTest::addColumn<QString>("word");
    QTest::addColumn<bool>("capitalised");
    QTest::newRow("listed word") << u"of"_s << false;
    QTest::newRow("listed word, capital first") << u"Of"_s << true;
    QTest::newRow("begins with a listed word") << u"offset"_s << true;
    QTest::newRow("last listed word") << u"on"_s << false;
    QTest::newRow("ordinary word") << u"cells"_s << true;
}

void TestLookupCopyCondition::capitalisation()
{
    QFETCH(QString, word);
    QFETCH(bool, capitalised);
    const LookupCopyCondition first;
    const LookupCopyCondition second; // finds the lists filled and keeps them
    // Both objects are asked the same question, so an answer that changed once a second condition
    // had been constructed would show up here.
    QCOMPARE(first.shouldCapitaliseFirstLetter(word), capitalised);
    QCOMPARE(second.shouldCapitaliseFirstLetter(word), capitalised);
    QCOMPARE(second.shouldConvertPropertyToBookCase(Document::TitleField), true);
    QCOMPARE(second.shouldConvertPropertyToBookCase(Document::AbstractField), false);
}

// The record is cloned into two targets that start with the same title and differ in the confirmed
// flag, with one condition object serving both calls.
void TestLookupCopyCondition::cloneIntoConfirmedAndUnconfirmedDocuments()
{
    const Document::Pointer record = Document::create();
    record->setFieldValue(Document::TitleField, u"GROWTH OF CELLS IN CULTURE"_s);
    record->setFieldValue(Document::AbstractField, u"We grow cells."_s);
    record->setFieldValue(Document::DoiField, u"10.1000/abc"_s);
    const QString recordUuid = record->uuid();

    const Document::Pointer unconfirmed = Document::create();
    unconfirmed->setFieldValue(Document::TitleField, u"growth of cells"_s);
    const QString uuid = unconfirmed->uuid();
    LookupCopyCondition condition;
    DocumentCloner::clone(record, unconfirmed, &condition);
    // The title is copied and put into book case on the way: "GROWTH OF CELLS IN CULTURE" becomes
    // "Growth of Cells in Culture", with the listed words "of" and "in" left small. The abstract
    // below keeps its sentence case.
    QCOMPARE(
        unconfirmed->fieldValue<QString>(Document::TitleField), u"Growth of Cells in Culture"_s);
    QCOMPARE(unconfirmed->fieldValue<QString>(Document::AbstractField), u"We grow cells."_s);
    // The target keeps its own identity: its uuid is the one read before cloning, and it differs
    // from the record's.
    QCOMPARE(unconfirmed->uuid(), uuid);
    QVERIFY(unconfirmed->uuid() != recordUuid);

    const Document::Pointer confirmed = Document::create();
    confirmed->setFieldValue(Document::TitleField, u"growth of cells"_s);
    confirmed->setFieldValue(Document::ConfirmedField, true);
    DocumentCloner::clone(record, confirmed, &condition);
    QCOMPARE(confirmed->fieldValue<QString>(Document::TitleField), u"growth of cells"_s);
    // The abstract was never set here, and an unset field of a confirmed document stays unset, so
    // reading it gives an empty string.
    QCOMPARE(confirmed->fieldValue<QString>(Document::AbstractField), QString());
}

// The guiless main creates a QCoreApplication, so no display is needed. The .moc include below is
// required because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(TestLookupCopyCondition)
#include "tst_LookupCopyCondition.moc"
