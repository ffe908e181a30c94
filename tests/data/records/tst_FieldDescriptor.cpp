/*
 * Checks what is known about document fields (data type, editor, length limit and caption) and the
 * lists of extra fields that are kept in the settings for each document type. The property tests
 * are pure lookups, while the extra field tests write through setUserFieldsForType() or straight
 * into the store and read back through userFieldsForType(). They share one global settings store,
 * so cleanup() must empty it between tests. A list is stored as a size plus numbered entries
 * holding field names, under a key with the name of the type.
 */
#include <data/records/Document.h>
#include <data/records/FieldDescriptor.h>
#include <shared/GlobalSettings.h>
#include <shared/SettingStore.h>

#include <QFile>
#include <QSettings>
#include <QStandardPaths>
#include <QTest>

#include <sys/stat.h>

using namespace Qt::StringLiterals;

class TestFieldDescriptor : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanup();
    void fieldProperties_data();
    void fieldProperties();
    void captions_data();
    void captions();
    void truncation();
    void coreFieldsOfTypes();
    void defaultExtraFieldsAreWrittenOnce();
    void extraFieldsFollowTheCoreFieldsOnce();
    void damagedExtraFieldsAreRead_data();
    void damagedExtraFieldsAreRead();
};

namespace {

SettingStore *store()
{
    return Settings::global()->store();
}

// The settings file is rewritten as a new file put in the old one's place: a new inode.
ino_t settingsFileIdentity()
{
    // Changes may still be waiting in memory. Without the sync the identity could be taken before
    // a pending write replaces the file, and the later comparison would report a rewrite that
    // belongs to earlier calls.
    store()->sync();
    struct stat info {};
    // A failing stat() gives 0. The caller has to rule that value out, because two failures in a
    // row would otherwise look like an untouched file.
    return ::stat(QFile::encodeName(QSettings().fileName()).constData(), &info) == 0
        ? info.st_ino
        : 0;
}

// Reduces descriptors to their fields, keeping order and repetitions, so that whole lists can be
// compared and repeated fields counted.
QList<Document::Field> fieldsOf(const QList<FieldDescriptor> &descriptors)
{
    QList<Document::Field> fields;
    for (const FieldDescriptor &descriptor : descriptors)
        fields.append(descriptor.field());
    return fields;
}

} // namespace

void TestFieldDescriptor::initTestCase()
{
    // Test mode redirects the writable locations of QStandardPaths to separate test directories.
    // It has to be on before the store is first asked for, which happens in the next line.
    QStandardPaths::setTestModeEnabled(true);
    // An earlier run that was aborted may have left entries behind, and cleanup() runs only after
    // a test.
    store()->clear();
}

// QtTest calls this after each test function and, for table-driven ones, after each row. The rows
// of damagedExtraFieldsAreRead() depend on it: they reuse the same Thesis keys, so the third entry
// of the first row would still be there for the oversized second row. The stored version must go
// as well, or initialiseDefaultUserFields() would take its work as done.
void TestFieldDescriptor::cleanup()
{
    store()->clear();
    store()->sync();
}

void TestFieldDescriptor::fieldProperties_data()
{
    QTest::addColumn<Document::Field>("field");
    QTest::addColumn<FieldDescriptor::DataType>("dataType");
    QTest::addColumn<FieldDescriptor::EditorType>("editor");
    QTest::addColumn<int>("maxLength");
    QTest::addColumn<bool>("numeric");
    QTest::addColumn<bool>("scalar");
    QTest::newRow("pmid") << Document::PmidField << FieldDescriptor::UInt64Data
                          << FieldDescriptor::IdentifierEditor << 255 << true << true;
    // The limit of 9 is the one truncation() relies on when it cuts a value for YearField.
    QTest::newRow("year") << Document::YearField << FieldDescriptor::IntData
                          << FieldDescriptor::ShortLineEditor << 9 << true << true;
    QTest::newRow("note") << Document::NoteField << FieldDescriptor::StringData
                          << FieldDescriptor::NoteEditor << 65535 << false << true;
    QTest::newRow("title") << Document::TitleField << FieldDescriptor::StringData
                           << FieldDescriptor::TextEditor << 255 << false << true;
    QTest::newRow("uuid") << Document::UuidField << FieldDescriptor::StringData
                          << FieldDescriptor::NoEditor << 255 << false << true;
    QTest::newRow("authors") << Document::AuthorsField << FieldDescriptor::PeopleData
                             << FieldDescriptor::PeopleEditor << 255 << false << false;
    QTest::newRow("files") << Document::FilesField << FieldDescriptor::FileListData
                           << FieldDescriptor::NoEditor << 255 << false << false;
    QTest::newRow("urls") << Document::UrlsField << FieldDescriptor::UrlListData
                          << FieldDescriptor::UrlListEditor << 255 << false << false;
    // The limit for tags is 50, while the other list fields in this table have 255.
    QTest::newRow("tags") << Document::TagsField << FieldDescriptor::StringListData
                          << FieldDescriptor::StringListEditor << 50 << false << false;
    QTest::newRow("type") << Document::TypeField << FieldDescriptor::TypeData
                          << FieldDescriptor::NoEditor << 255 << false << true;
    // The data type is an integer, yet the field is not numeric. isNumeric() therefore cannot be
    // derived from the data type alone.
    QTest::newRow("external sort order")
        << Document::ExternalSortOrderField << FieldDescriptor::IntData << FieldDescriptor::NoEditor
        << 255 << false << true;
    // Values that stand for no ordinary field get the fallback properties: no data, no editor, a
    // length of 255, neither numeric nor scalar. The next rows expect the same for the end marker
    // and for a number outside the enumeration, so lookups must not index a table unchecked.
    QTest::newRow("user field") << Document::UserField << FieldDescriptor::NoData
                                << FieldDescriptor::NoEditor << 255 << false << false;
    QTest::newRow("last field") << Document::LastField << FieldDescriptor::NoData
                                << FieldDescriptor::NoEditor << 255 << false << false;
    QTest::newRow("outside the enumeration") << Document::Field(-3) << FieldDescriptor::NoData
                                             << FieldDescriptor::NoEditor << 255 << false << false;
}

void TestFieldDescriptor::fieldProperties()
{
    QFETCH(Document::Field, field);
    QFETCH(FieldDescriptor::DataType, dataType);
    QFETCH(FieldDescriptor::EditorType, editor);
    QFETCH(int, maxLength);
    QFETCH(bool, numeric);
    QFETCH(bool, scalar);
    // All rows use Book as the document type. Properties that depend on the type, such as
    // captions, have a table of their own.
    const FieldDescriptor descriptor(field, Document::Book);
    // This holds for all rows, including Field(-3), so a valid descriptor does not prove that its
    // field exists. The default-constructed descriptor checked at the end is the invalid one.
    QVERIFY(descriptor.isValid());
    QCOMPARE(FieldDescriptor::fieldDataType(field), dataType);
    QCOMPARE(descriptor.editorType(), editor);
    QCOMPARE(FieldDescriptor::maxLength(field), maxLength);
    QCOMPARE(descriptor.isNumeric(), numeric);
    QCOMPARE(FieldDescriptor::isScalarType(dataType), scalar);
    QVERIFY(!FieldDescriptor().isValid());
}

void TestFieldDescriptor::captions_data()
{
    QTest::addColumn<Document::Field>("field");
    QTest::addColumn<Document::Type>("type");
    QTest::addColumn<QString>("caption");
    // The caption depends on field and type together: PublicationField reads "Journal" for a
    // journal article and "Publication" for the generic type in the next row.
    QTest::newRow("journal") << Document::PublicationField << Document::JournalArticle
                             << u"Journal"_s;
    QTest::newRow("publication") << Document::PublicationField << Document::Generic
                                 << u"Publication"_s;
    QTest::newRow("inventors") << Document::AuthorsField << Document::Patent << u"Inventors"_s;
    QTest::newRow("generic number")
        << Document::RevisionNumberField << Document::Generic << u"Number"_s;
    QTest::newRow("revision number")
        << Document::RevisionNumberField << Document::Book << u"Revision Number"_s;
    QTest::newRow("distributor") << Document::PublisherField << Document::TelevisionBroadcast
                                 << u"Distributor"_s;
    // Without a caption the result is a fixed text followed by the name of the enumerator, never
    // an empty string in this case.
    QTest::newRow("no caption") << Document::NullField << Document::Generic
                                << u"Unknown field: NullField"_s;
}

void TestFieldDescriptor::captions()
{
    QFETCH(Document::Field, field);
    QFETCH(Document::Type, type);
    QFETCH(QString, caption);
    QCOMPARE(FieldDescriptor::fieldCaption(field, type), caption);
    // The static function and the method of a descriptor must agree, as either can be used to
    // label a field.
    QCOMPARE(FieldDescriptor(field, type).fieldCaption(), caption);
}

// Checks the cutting of overlong values for text, numbers and lists. The limits in play are 10 for
// ChapterField and VolumeField and 9 for YearField, counted in UTF-16 units as QString does.
void TestFieldDescriptor::truncation()
{
    const QString twenty = u"abcdefghijklmnopqrst"_s;
    QCOMPARE(FieldDescriptor::truncateField(Document::ChapterField, QVariant(twenty)),
        QVariant(twenty.left(10)));
    // A number passes through as a number. Converting it to text for the length check must not
    // change the type of the result.
    QCOMPARE(FieldDescriptor::truncateField(Document::ChapterField, QVariant(12345678)),
        QVariant(12345678));
    // In a list the limit applies to each entry and not to the total: the 20 letters are cut to 10
    // and "x" stays. The nested list below is cut the same way at its innermost strings.
    QCOMPARE(FieldDescriptor::truncateField(Document::VolumeField, QStringList { twenty, u"x"_s }),
        (QStringList { twenty.left(10), u"x"_s }));
    QCOMPARE(FieldDescriptor::truncateField(Document::YearField, QList<QStringList> { { twenty } }),
        QList<QStringList> { { twenty.left(9) } });

    // A character outside the basic plane that straddles the limit goes whole: half of it
    // would be stored as a replacement character.
    const QString face = QString::fromUcs4(U"\U0001F600");
    // Nine letters take units 0 to 8 and the face takes units 9 and 10, so a cut after 10 units
    // would fall between its two halves. The result is therefore nine letters, one less than the
    // limit allows.
    const QString straddling = u"abcdefghi"_s + face + u"z"_s;
    QCOMPARE(FieldDescriptor::truncateField(Document::ChapterField, straddling), u"abcdefghi"_s);
    QCOMPARE(FieldDescriptor::truncateField(Document::ChapterField, QVariant(straddling)),
        QVariant(u"abcdefghi"_s));
    // With eight letters the face takes units 8 and 9 and just fits. The cut removes the "z" and
    // nothing else, which shows that a pair ending exactly at the limit is kept.
    const QString fitting = u"abcdefgh"_s + face + u"z"_s;
    QCOMPARE(FieldDescriptor::truncateField(Document::ChapterField, fitting), fitting.left(10));
}

void TestFieldDescriptor::coreFieldsOfTypes()
{
    const QList<Document::Field> newspaper
        = fieldsOf(FieldDescriptor::coreFieldsForType(Document::NewspaperArticle));
    // The whole list is compared, so the order is fixed by this test as well as the content.
    QCOMPARE(newspaper,
        (QList<Document::Field> { Document::TitleField, Document::AuthorsField,
            Document::AbstractField, Document::TagsField, Document::PublicationField,
            Document::CityField, Document::MonthField, Document::DayField, Document::PagesField,
            Document::YearField, Document::UrlsField, Document::KeywordsField, Document::FilesField,
            Document::HideFromQuilleryWebIndexField }));
    // The day belongs to newspaper articles, as listed above, but not to magazine articles.
    QVERIFY(!fieldsOf(FieldDescriptor::coreFieldsForType(Document::MagazineArticle))
                 .contains(Document::DayField));
    // Position 4 comes right after the tags in the newspaper list, where it holds
    // PublicationField. Here the same position shows a different field for each of two other
    // types.
    QCOMPARE(FieldDescriptor::coreFieldsForType(Document::Generic).at(4).field(),
        Document::SourceTypeField);
    QCOMPARE(FieldDescriptor::coreFieldsForType(Document::WorkingPaper).at(4).field(),
        Document::SeriesField);
    // A number that is no type and the end marker both give an empty list, not the fields of some
    // default type.
    QVERIFY(FieldDescriptor::coreFieldsForType(Document::Type(1001)).isEmpty());
    QVERIFY(FieldDescriptor::coreFieldsForType(Document::MaxTypeId).isEmpty());
}

void TestFieldDescriptor::defaultExtraFieldsAreWrittenOnce()
{
    // Book gets a list before the defaults are written, to show that they add to an existing
    // choice and do not replace it.
    FieldDescriptor::setUserFieldsForType(Document::Book, { Document::LanguageField });

    FieldDescriptor::initialiseDefaultUserFields();

    // The version is the mark that the defaults have been written. A later call finds it and
    // leaves the lists alone.
    QCOMPARE(store()->value(u"ExtraFields/version"_s, 0).toInt(), 1);
    QCOMPARE(store()->value(u"ExtraFields/JournalArticle/size"_s, 0).toInt(), 3);
    QCOMPARE(fieldsOf(FieldDescriptor::userFieldsForType(Document::JournalArticle)),
        (QList<Document::Field> {
            Document::DoiField, Document::ArxivIdField, Document::PmidField }));
    QCOMPARE(
        store()->value(u"ExtraFields/JournalArticle/0"_s, QVariant()).toString(), u"DoiField"_s);
    // The field chosen earlier keeps its place at the front and the defaults for Book follow it.
    QCOMPARE(fieldsOf(FieldDescriptor::userFieldsForType(Document::Book)),
        (QList<Document::Field> {
            Document::LanguageField, Document::DoiField, Document::IsbnField }));
    QCOMPARE(fieldsOf(FieldDescriptor::userFieldsForType(Document::Generic)),
        QList<Document::Field> { Document::DoiField });

    // An empty list written after the defaults is a choice too. The second call must not fill it
    // again, which it could not tell from a list never set without looking at the version.
    FieldDescriptor::setUserFieldsForType(Document::Film, {});
    const ino_t written = settingsFileIdentity();
    // Excludes the failure value of settingsFileIdentity(), with which the last comparison of this
    // test would prove nothing.
    QVERIFY(written != 0);
    FieldDescriptor::initialiseDefaultUserFields();
    QVERIFY(FieldDescriptor::userFieldsForType(Document::Film).isEmpty());
    // A later start leaves the file as it is.
    QCOMPARE(settingsFileIdentity(), written);
}

void TestFieldDescriptor::extraFieldsFollowTheCoreFieldsOnce()
{
    // EditionField is already a core field of Book, the other two are not. The middle position
    // makes sure that dropping it does not disturb its neighbours.
    FieldDescriptor::setUserFieldsForType(
        Document::Book, { Document::IsbnField, Document::EditionField, Document::DoiField });
    const QList<Document::Field> all = fieldsOf(FieldDescriptor::allFieldsForType(Document::Book));
    QCOMPARE(all.count(Document::EditionField), 1);
    // The repeated field stays at its place among the core fields and is left out of the extra
    // ones, which end the list in the order given.
    QCOMPARE(all.indexOf(Document::EditionField), 7);
    QCOMPARE(all.mid(all.size() - 2),
        (QList<Document::Field> { Document::IsbnField, Document::DoiField }));

    // A shorter list hides the entries written earlier beyond its size.
    FieldDescriptor::setUserFieldsForType(Document::Book, { Document::IssnField });
    QCOMPARE(fieldsOf(FieldDescriptor::userFieldsForType(Document::Book)),
        QList<Document::Field> { Document::IssnField });
}

void TestFieldDescriptor::damagedExtraFieldsAreRead_data()
{
    QTest::addColumn<QVariant>("size");
    QTest::addColumn<QStringList>("entries");
    QTest::addColumn<QList<Document::Field>>("fields");
    const QList<Document::Field> doiAndIsbn { Document::DoiField, Document::IsbnField };
    // Names are matched without regard to case, so "doifield" gives DoiField. The unknown second
    // name is skipped and does not end the reading, so three entries give two fields.
    QTest::newRow("no field of that name")
        << QVariant(3) << QStringList { u"doifield"_s, u"ColourField"_s, u"IsbnField"_s }
        << doiAndIsbn;
    // A hand-edited size: reading as many entries froze the window or ended the program.
    QTest::newRow("size far beyond the entries")
        << QVariant(2147483647) << QStringList { u"DoiField"_s, u"IsbnField"_s } << doiAndIsbn;
    // A negative size reads as an empty list, even though an entry 0 exists. Text that is no
    // number is treated the same way in the next row.
    QTest::newRow("negative size")
        << QVariant(-4) << QStringList { u"DoiField"_s } << QList<Document::Field> {};
    QTest::newRow("size no number")
        << QVariant(u"many"_s) << QStringList { u"DoiField"_s } << QList<Document::Field> {};
}

void TestFieldDescriptor::damagedExtraFieldsAreRead()
{
    QFETCH(QVariant, size);
    QFETCH(QStringList, entries);
    QFETCH(QList<Document::Field>, fields);
    // Writes the raw keys and bypasses setUserFieldsForType(), because size and entries are meant
    // to disagree here.
    store()->setValue(u"ExtraFields/Thesis/size"_s, size);
    for (qsizetype i = 0; i < entries.size(); ++i)
        store()->setValue(u"ExtraFields/Thesis/%1"_s.arg(i), entries.at(i));

    QCOMPARE(fieldsOf(FieldDescriptor::userFieldsForType(Document::Thesis)), fields);
    // No version is stored at this point, so the defaults are written on top of the damaged list.
    // This step has to cope with the odd sizes as well.
    FieldDescriptor::initialiseDefaultUserFields();
    // The default for Thesis is DoiField alone. A list that already has it stays as it was,
    // without a second copy, and a list read as empty ends up with just that field.
    QCOMPARE(fieldsOf(FieldDescriptor::userFieldsForType(Document::Thesis)),
        fields.isEmpty() ? QList<Document::Field> { Document::DoiField } : fields);
}

QTEST_GUILESS_MAIN(TestFieldDescriptor)
#include "tst_FieldDescriptor.moc"
