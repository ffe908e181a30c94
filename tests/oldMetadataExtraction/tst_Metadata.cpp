/*
 * Pins down the behaviour of the Metadata record and of JournalArticleMetadata on top of it: which
 * changes set bits in changedFields, what Clear leaves behind, how derived texts are built, and
 * the binary stream format. filledRecord and streamed supply the record and the bytes for the
 * stream tests, which read them back whole, cut short or nested. The article tests then check that
 * the named accessors are views on the custom map of the same record.
 */
#include <oldMetadataExtraction/JournalArticleMetadata.h>
#include <oldMetadataExtraction/Metadata.h>

#include <QBuffer>
#include <QDataStream>
#include <QElapsedTimer>
#include <QTest>

using namespace Qt::StringLiterals;

using ArticleSetter = void (JournalArticleMetadata::*)(const QString &);
using ArticleGetter = QString (JournalArticleMetadata::*)() const;
// QtTest keeps table cells by meta-type, so the two member pointer types are declared here. The
// Setter and Getter aliases used further down name the same types and are covered by this.
Q_DECLARE_METATYPE(ArticleSetter)
Q_DECLARE_METATYPE(ArticleGetter)

class TestMetadata : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void newRecordIsEmpty();
    void clearKeepsReferencesAndUnclearedMembers();
    void addOperationsMarkTheirBits_data();
    void addOperationsMarkTheirBits();
    void setCustom_data();
    void setCustom();
    void discipline_data();
    void discipline();
    void snapshot_data();
    void snapshot();
    void allFieldsOfClearedRecord();
    void equalityLooksAtTitleAndAuthorsOnly();
    void streamRoundTrip();
    void customIsWrittenFromTheGreatestKeyDown();
    void truncatedStreamStopsWithAnError_data();
    void truncatedStreamStopsWithAnError();
    void hugeCountInStreamIsNotTrusted();
    void deeplyNestedReferencesAreRefused();
    void articleFromRecordBecomesJournalArticle();
    void articleAccessorsUseTheirKeys_data();
    void articleAccessorsUseTheirKeys();
};

namespace {

// Fills the members that the stream carries with values that differ from the defaults, so that a
// lost or swapped field shows up. auxNumber2, auxFlag, auxText5 and fuzzyHash.number are left
// alone; streamRoundTrip relies on that, as they are not streamed.
Metadata filledRecord()
{
    Metadata m;
    m.auxNumber1 = 7;
    m.AddAuthor(u"Smith, John"_s);
    m.AddAuthor(u"Jane Doe"_s);
    m.title = u"Deep nets"_s;
    m.discipline = u"Physics/Optics"_s;
    m.year = 2005;
    m.AddKeyword(u"optics"_s);
    m.AddReferenceID(42);
    // Greater than 2147483647, the largest signed 32-bit value, so an id passing through a signed
    // int would come back changed.
    m.AddReferenceID(4000000000u);
    m.auxText1 = u"aux one"_s;
    m.AddFilepath(u"/tmp/a.pdf"_s);
    // The three custom values have different types, a string, an integer and a string list, so the
    // stream has to keep the type along with the value.
    m.SetCustom(u"volume"_s, u"12"_s);
    m.SetCustom(u"issue"_s, 3);
    m.SetCustom(u"alpha"_s, QStringList { u"x"_s, u"y"_s });
    m.type = Metadata::BookType;
    m.AddTag(u"tag"_s);
    m.auxText2 = u"aux two"_s;
    m.auxReal = 2.5;
    m.AddDraftFragment(u"fragment"_s);
    // UTC keeps the value independent of the time zone of the machine.
    m.auxDateTime = QDateTime(QDate(2020, 1, 2), QTime(3, 4, 5), Qt::UTC);
    Metadata reference;
    reference.title = u"Cited work"_s;
    reference.AddAuthor(u"Plato"_s);
    reference.year = 1900;
    m.AddReference(reference);
    m.auxText3 = u"three"_s;
    m.auxText4 = u"four"_s;
    m.auxText6 = u"six"_s;
    m.fuzzyHash.values = { 1, 2, 3 };
    return m;
}

// Writer and readers in these tests all leave QDataStream at its default version, so both sides
// use the same encoding of Qt types.
QByteArray streamed(const Metadata &m)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out << m;
    return bytes;
}

} // namespace

void TestMetadata::newRecordIsEmpty()
{
    const Metadata m;
    QVERIFY(m.fuzzyHash.values.isEmpty());
    QCOMPARE(m.changedFields, 0);
    QCOMPARE(m.type, 0);
    QVERIFY(m.title.isNull());
}

void TestMetadata::clearKeepsReferencesAndUnclearedMembers()
{
    Metadata m = filledRecord();
    // filledRecord leaves these two members unset. Without values of their own, surviving Clear
    // would look the same as being reset.
    m.auxText5 = u"five"_s;
    m.fuzzyHash.number = 9;
    m.Clear();
    // Clear is not a full reset: references, auxDateTime and some of the aux texts stay, so a
    // reused record still carries them.
    QCOMPARE(m.references.size(), 1);
    QVERIFY(m.auxDateTime.isValid());
    QCOMPARE(m.auxText3, u"three"_s);
    QCOMPARE(m.auxText4, u"four"_s);
    QCOMPARE(m.auxText5, u"five"_s);
    QCOMPARE(m.fuzzyHash.number, 9);
    // Clear splits fuzzyHash: the values go while the number next to them stays.
    QVERIFY(m.fuzzyHash.values.isEmpty());
    QVERIFY(m.authors.isEmpty());
    QVERIFY(m.custom.isEmpty());
    QVERIFY(m.auxText6.isNull());
    QCOMPARE(m.changedFields, 0);
}

void TestMetadata::addOperationsMarkTheirBits_data()
{
    QTest::addColumn<int>("operation");
    QTest::addColumn<QString>("argument");
    QTest::addColumn<int>("mask");
    QTest::addColumn<int>("stored");

    // The switch in the test function uses the bare numbers 0 to 5, so the order here must match
    // its cases.
    enum { Author, Keyword, Tag, Filepath, Fragment, Fragments };
    QTest::newRow("empty author is kept") << int(Author) << QString() << 0x2 << 1;
    QTest::newRow("empty keyword is kept") << int(Keyword) << QString() << 0x10 << 1;
    // Unlike authors and keywords, an empty tag is dropped and sets no bit.
    QTest::newRow("empty tag changes nothing") << int(Tag) << QString() << 0 << 0;
    QTest::newRow("tag") << int(Tag) << u"t"_s << 0x200 << 1;
    // The bit is set before or regardless of the check for an empty path, so a set bit does not
    // prove that the list has grown.
    QTest::newRow("empty path marks but is not stored") << int(Filepath) << QString() << 0x80 << 0;
    QTest::newRow("path") << int(Filepath) << u"/p"_s << 0x80 << 1;
    QTest::newRow("fragment") << int(Fragment) << u"f"_s << 0x1000 << 1;
    // The argument is ignored for this operation; the test passes an empty list, which stores
    // nothing and still sets 0x1000.
    QTest::newRow("no fragments still mark") << int(Fragments) << QString() << 0x1000 << 0;
}

void TestMetadata::addOperationsMarkTheirBits()
{
    QFETCH(int, operation);
    QFETCH(QString, argument);
    QFETCH(int, mask);
    QFETCH(int, stored);
    Metadata m;
    int size = 0;
    switch (operation) {
    case 0:
        m.AddAuthor(argument);
        size = m.authors.size();
        break;
    case 1:
        m.AddKeyword(argument);
        size = m.keywords.size();
        break;
    case 2:
        m.AddTag(argument);
        size = m.tags.size();
        break;
    case 3:
        m.AddFilepath(argument);
        size = m.filepaths.size();
        break;
    case 4:
        m.AddDraftFragment(argument);
        size = m.draftFragments.size();
        break;
    case 5:
        m.AddDraftFragments({});
        size = m.draftFragments.size();
        break;
    }
    // Compares the whole field, not just one bit, so an operation that also marked something else
    // would fail.
    QCOMPARE(m.changedFields, mask);
    QCOMPARE(size, stored);
}

// The record keeps the rules of its own definition: only strings and string lists are compared.
void TestMetadata::setCustom_data()
{
    QTest::addColumn<QVariant>("before");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QVariant>("after");
    QTest::addColumn<bool>("marked");

    // An invalid QVariant stands for a missing key, both as the starting state and as the expected
    // answer of GetCustom.
    const QVariant absent;
    QTest::newRow("empty string creates no key") << absent << QVariant(u""_s) << absent << false;
    QTest::newRow("empty list creates no key")
        << absent << QVariant(QStringList()) << absent << false;
    // An empty string is only ignored when the key is missing. Over a stored "12" it is written,
    // and the key remains with an empty value.
    QTest::newRow("empty string replaces a stored one")
        << QVariant(u"12"_s) << QVariant(u""_s) << QVariant(u""_s) << true;
    QTest::newRow("equal string changes nothing")
        << QVariant(u"12"_s) << QVariant(u"12"_s) << QVariant(u"12"_s) << false;
    QTest::newRow("equal list changes nothing")
        << QVariant(QStringList { u"a"_s }) << QVariant(QStringList { u"a"_s })
        << QVariant(QStringList { u"a"_s }) << false;
    QTest::newRow("other list replaces")
        << QVariant(QStringList { u"a"_s }) << QVariant(QStringList { u"a"_s, u"b"_s })
        << QVariant(QStringList { u"a"_s, u"b"_s }) << true;
    // Integers are not compared with the stored value, so writing 5 over 5 still marks the record
    // as changed.
    QTest::newRow("equal integer is stored again")
        << QVariant(5) << QVariant(5) << QVariant(5) << true;
    QTest::newRow("integer over string replaces, types never compared")
        << QVariant(u"5"_s) << QVariant(5) << QVariant(5) << true;
    QTest::newRow("new integer zero is stored") << absent << QVariant(0) << QVariant(0) << true;
}

void TestMetadata::setCustom()
{
    QFETCH(QVariant, before);
    QFETCH(QVariant, value);
    QFETCH(QVariant, after);
    QFETCH(bool, marked);
    Metadata m;
    // Goes straight to the map, because SetCustom would already set the change bit and spoil the
    // check at the end.
    if (before.isValid())
        m.custom.insert(u"volume"_s, before);
    m.SetCustom(u"volume"_s, value);
    const QVariant stored = m.GetCustom(u"volume"_s);
    QCOMPARE(stored, after);
    // Checks the type too, so the number 5 kept as the string "5" cannot pass for the integer.
    QCOMPARE(stored.metaType(), after.metaType());
    QCOMPARE(m.changedFields, marked ? int(Metadata::CustomChanged) : 0);
}

void TestMetadata::discipline_data()
{
    QTest::addColumn<QString>("discipline");
    QTest::addColumn<int>("level");
    QTest::addColumn<QString>("expected");
    // Level -1 asks for the whole text; levels from 0 upwards pick one part between the slashes.
    QTest::newRow("whole") << u"Physics/Optics"_s << -1 << u"Physics/Optics"_s;
    QTest::newRow("first") << u"Physics/Optics"_s << 0 << u"Physics"_s;
    QTest::newRow("second") << u"Physics/Optics"_s << 1 << u"Optics"_s;
    QTest::newRow("beyond") << u"Physics/Optics"_s << 2 << QString();
    // Empty parts are not counted, so in "Physics//Optics" level 1 is "Optics" and not the gap
    // between the slashes.
    QTest::newRow("empty level skipped") << u"Physics//Optics"_s << 1 << u"Optics"_s;
}

void TestMetadata::discipline()
{
    QFETCH(QString, discipline);
    QFETCH(int, level);
    QFETCH(QString, expected);
    Metadata m;
    m.discipline = discipline;
    const QString result = m.GetDiscipline(level);
    QCOMPARE(result, expected);
    // QCOMPARE treats a null and an empty QString as equal, so the null answer for a missing level
    // needs its own check.
    QCOMPARE(result.isNull(), expected.isNull());
}

void TestMetadata::snapshot_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<QStringList>("authors");
    QTest::addColumn<QString>("expected");
    // With a comma the family name comes first, without one it comes last: "Smith, John" gives "J
    // Smith" and "Jane Doe" gives "J Doe". A single name such as "Plato" gets no initial.
    QTest::newRow("both author forms and a single name")
        << u"Deep nets"_s << QStringList { u"Smith, John"_s, u"Jane Doe"_s, u"Plato"_s }
        << u"Deep nets J Smith J Doe Plato"_s;
    QTest::newRow("no authors") << u"Alone"_s << QStringList() << u"Alone"_s;
    // With no given name behind the comma there is no initial, and no extra blank is left in its
    // place.
    QTest::newRow("nothing after the comma") << u"T"_s << QStringList { u"Doe,"_s } << u"T Doe"_s;
    QTest::newRow("given part after blanks")
        << u"T"_s << QStringList { u"Doe,   Ann"_s } << u"T A Doe"_s;
}

void TestMetadata::snapshot()
{
    QFETCH(QString, title);
    QFETCH(QStringList, authors);
    QFETCH(QString, expected);
    Metadata m;
    m.title = title;
    m.authors = authors;
    QCOMPARE(m.GetSnapshot(), expected);
}

void TestMetadata::allFieldsOfClearedRecord()
{
    Metadata m;
    m.AddAuthor(u"Jane Doe"_s);
    m.title = u"Deep nets"_s;
    m.year = 2005;
    m.AddKeyword(u"optics"_s);
    m.SetCustom(u"volume"_s, u"12"_s);
    m.SetCustom(u"issue"_s, 3);
    // Custom values come last and follow their keys, not the order of insertion: "issue" sorts
    // before "volume", so "3" precedes "12" although the volume was set first. The integer 3 is
    // turned into text.
    QCOMPARE(m.GetAllFields(),
        (QStringList { u"Jane Doe"_s, u"Deep nets"_s, u"2005"_s, u"optics"_s, u"3"_s, u"12"_s }));
    m.Clear();
    const QStringList fields = m.GetAllFields();
    // Even a cleared record yields two entries, a null title and the year "0", so an empty list
    // cannot be used as the sign of an empty record.
    QCOMPARE(fields.size(), 2);
    QVERIFY(fields.at(0).isNull());
    QCOMPARE(fields.at(1), u"0"_s);
}

void TestMetadata::equalityLooksAtTitleAndAuthorsOnly()
{
    Metadata a = filledRecord();
    Metadata b;
    b.title = a.title;
    b.authors = a.authors;
    // The years differ, and b lacks keywords, tags and references, yet the two records count as
    // equal.
    b.year = 1999;
    QVERIFY(a == b);
    b.authors.removeLast();
    QVERIFY(!(a == b));
}

void TestMetadata::streamRoundTrip()
{
    const Metadata original = filledRecord();
    const QByteArray bytes = streamed(original);

    Metadata read;
    // The target starts with content on purpose. The first four values have no place in the stream
    // and must survive reading, while the author must be replaced by the streamed list, not joined
    // by it.
    read.auxNumber2 = 11;
    read.auxFlag = true;
    read.auxText5 = u"kept"_s;
    read.fuzzyHash.number = 13;
    read.AddAuthor(u"replaced"_s);
    QDataStream in(bytes);
    in >> read;
    QCOMPARE(in.status(), QDataStream::Ok);
    // Reading must consume exactly what writing produced. References are records inside a record,
    // so a byte too many or too few would shift everything behind them.
    QVERIFY(in.atEnd());

    QCOMPARE(read.auxNumber1, original.auxNumber1);
    QCOMPARE(read.authors, original.authors);
    QCOMPARE(read.title, original.title);
    QCOMPARE(read.discipline, original.discipline);
    QCOMPARE(read.year, original.year);
    QCOMPARE(read.keywords, original.keywords);
    QCOMPARE(read.referenceIds, original.referenceIds);
    QCOMPARE(read.auxText1, original.auxText1);
    QCOMPARE(read.filepaths, original.filepaths);
    QCOMPARE(read.custom, original.custom);
    QCOMPARE(read.type, original.type);
    QCOMPARE(read.tags, original.tags);
    QCOMPARE(read.auxText2, original.auxText2);
    QCOMPARE(read.auxReal, original.auxReal);
    QCOMPARE(read.draftFragments, original.draftFragments);
    QCOMPARE(read.auxDateTime, original.auxDateTime);
    QCOMPARE(read.references.size(), 1);
    // Checked field by field, since comparing the records with == would overlook a wrong year.
    QCOMPARE(read.references.first().title, u"Cited work"_s);
    QCOMPARE(read.references.first().year, 1900);
    QCOMPARE(read.changedFields, original.changedFields);
    QCOMPARE(read.auxText3, original.auxText3);
    QCOMPARE(read.auxText4, original.auxText4);
    QCOMPARE(read.auxText6, original.auxText6);
    QCOMPARE(read.fuzzyHash.values, original.fuzzyHash.values);
    // Not in the stream: the target keeps its own.
    QCOMPARE(read.auxNumber2, 11);
    QVERIFY(read.auxFlag);
    QCOMPARE(read.auxText5, u"kept"_s);
    QCOMPARE(read.fuzzyHash.number, 13);
}

void TestMetadata::customIsWrittenFromTheGreatestKeyDown()
{
    Metadata m;
    m.SetCustom(u"a"_s, u"1"_s);
    m.SetCustom(u"b"_s, u"2"_s);
    const QByteArray bytes = streamed(m);
    QDataStream in(bytes);
    // The header is read by hand to reach the custom map. In order: auxNumber1, author count,
    // title, discipline, year, keyword count, id count, auxText1, path count, custom count. The
    // lists are empty here, so each is only a zero count with no elements to skip.
    qint32 number;
    quint32 count;
    QString text;
    in >> number >> count >> text >> text >> number >> count >> count; // up to the ids
    in >> text >> count; // auxText1, paths
    in >> count;
    QCOMPARE(count, 2u);
    QString key;
    QVariant value;
    in >> key >> value;
    // "b" comes first although "a" was set first. This order is part of the bytes written, so
    // changing it changes the stream of the same record.
    QCOMPARE(key, u"b"_s);
    in >> key >> value;
    QCOMPARE(key, u"a"_s);
}

void TestMetadata::truncatedStreamStopsWithAnError_data()
{
    QTest::addColumn<int>("kept");
    const int size = streamed(filledRecord()).size();
    // auxNumber1 takes four bytes, so 3 cuts inside it and 4 ends just before the author count.
    // The later cuts are derived from the size and move along when filledRecord grows; size - 1
    // lacks only the last byte.
    for (int kept : { 0, 3, 4, 20, size / 3, size / 2, size - 5, size - 1 })
        QTest::addRow("%d of %d bytes", kept, size) << kept;
}

void TestMetadata::truncatedStreamStopsWithAnError()
{
    QFETCH(int, kept);
    const QByteArray bytes = streamed(filledRecord()).left(kept);
    Metadata read;
    QDataStream in(bytes);
    in >> read;
    // Only the status is checked. What was read before the cut may already be in the record, so
    // callers have to look at the stream status before using it.
    QVERIFY(in.status() != QDataStream::Ok);
}

void TestMetadata::hugeCountInStreamIsNotTrusted()
{
    // auxNumber1, then an author count of four billion with a single author behind it.
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    // The count claims 4294967280 authors. A reader that reserved room for them, or kept looping
    // after the data ran out, would exhaust memory or time.
    out << qint32(0) << quint32(0xfffffff0u) << u"only"_s;
    QElapsedTimer timer;
    timer.start();
    Metadata read;
    QDataStream in(bytes);
    in >> read;
    QVERIFY(in.status() != QDataStream::Ok);
    // The one real author is kept, and no empty entries are appended for those that could not be
    // read.
    QCOMPARE(read.authors, QStringList { u"only"_s });
    QVERIFY(timer.elapsed() < 5000);
}

void TestMetadata::deeplyNestedReferencesAreRefused()
{
    Metadata inner;
    inner.title = u"deepest"_s;
    // Each round wraps the record so far in a new one, so the outermost record ends up with 40
    // levels of references below it.
    for (int depth = 0; depth < 40; ++depth) {
        Metadata outer;
        outer.AddReference(inner);
        inner = outer;
    }
    const QByteArray bytes = streamed(inner);
    Metadata read;
    QDataStream in(bytes);
    in >> read;
    // The bytes are complete, so the error must come from the depth and not from missing data;
    // ReadCorruptData tells it apart from ReadPastEnd.
    QCOMPARE(in.status(), QDataStream::ReadCorruptData);

    Metadata shallow;
    // Counter-check with two levels: shallow refers to the filled record, which refers to the
    // cited work. The limit itself is not pinned down, only that 2 levels pass and 40 do not.
    shallow.AddReference(filledRecord());
    // QDataStream reads a QByteArray through an internal buffer holding its own reference to the
    // data, so passing a temporary is enough.
    QDataStream ok(streamed(shallow));
    Metadata readShallow;
    ok >> readShallow;
    QCOMPARE(ok.status(), QDataStream::Ok);
    QCOMPARE(readShallow.references.first().references.size(), 1);
}

void TestMetadata::articleFromRecordBecomesJournalArticle()
{
    Metadata book = filledRecord();
    book.type = Metadata::BookType;
    // The book's fields are taken over, but its type is not: the constructor sets the article
    // type, as the default constructor does.
    const JournalArticleMetadata article(book);
    QCOMPARE(article.type, int(Metadata::JournalArticleType));
    QCOMPARE(article.title, book.title);
    QCOMPARE(article.custom, book.custom);
    QCOMPARE(article.GetVolumeNumber(), u"12"_s);
    // The issue was stored as the integer 3, and the getter returns it as text.
    QCOMPARE(article.GetIssueNumber(), u"3"_s);
    QCOMPARE(JournalArticleMetadata().type, int(Metadata::JournalArticleType));
}

void TestMetadata::articleAccessorsUseTheirKeys_data()
{
    using Setter = void (JournalArticleMetadata::*)(const QString &);
    using Getter = QString (JournalArticleMetadata::*)() const;
    QTest::addColumn<Setter>("setter");
    QTest::addColumn<Getter>("getter");
    QTest::addColumn<QString>("key");
    using J = JournalArticleMetadata;
    // The casts give every cell exactly the type of its column, which QtTest requires when values
    // are streamed into a row.
    QTest::newRow("volume") << Setter(&J::SetVolumeNumber) << Getter(&J::GetVolumeNumber)
                            << u"volume"_s;
    QTest::newRow("journal") << Setter(&J::SetPublicationJournal)
                             << Getter(&J::GetPublicationJournal) << u"journal"_s;
    QTest::newRow("issue") << Setter(&J::SetIssueNumber) << Getter(&J::GetIssueNumber)
                           << u"issue"_s;
    QTest::newRow("pages") << Setter(&J::SetPagesNumbers) << Getter(&J::GetPagesNumbers)
                           << u"pages"_s;
    QTest::newRow("DOI") << Setter(&J::SetDOI) << Getter(&J::GetDOI) << u"DOI"_s;
    QTest::newRow("ISSN") << Setter(&J::SetISSN) << Getter(&J::GetISSN) << u"ISSN"_s;
    QTest::newRow("URL") << Setter(&J::SetURL) << Getter(&J::GetURL) << u"URL"_s;
    QTest::newRow("electronic date")
        << Setter(&J::SetElectronicPublicationDate) << Getter(&J::GetElectronicPublicationDate)
        << u"electronicPublicationDate"_s;
    QTest::newRow("type of article")
        << Setter(&J::SetTypeOfArticle) << Getter(&J::GetTypeOfArticle) << u"typeOfArticle"_s;
    QTest::newRow("short title") << Setter(&J::SetShortTitle) << Getter(&J::GetShortTitle)
                                 << u"shortTitle"_s;
    // The setter and the getter differ in name, SetReviewedItem and GetReviewItem, but share the
    // key "reviewedItem".
    QTest::newRow("reviewed item, two names")
        << Setter(&J::SetReviewedItem) << Getter(&J::GetReviewItem) << u"reviewedItem"_s;
    QTest::newRow("reprint edition")
        << Setter(&J::SetReprintEdition) << Getter(&J::GetReprintEdition) << u"reprintEdition"_s;
    QTest::newRow("original publication")
        << Setter(&J::SetOriginalPublication) << Getter(&J::GetOriginalPublication)
        << u"originalPublication"_s;
}

void TestMetadata::articleAccessorsUseTheirKeys()
{
    using Setter = void (JournalArticleMetadata::*)(const QString &);
    using Getter = QString (JournalArticleMetadata::*)() const;
    QFETCH(Setter, setter);
    QFETCH(Getter, getter);
    QFETCH(QString, key);
    JournalArticleMetadata article;
    QVERIFY((article.*getter)().isEmpty());
    (article.*setter)(QString());
    // A null string through a setter follows the rule for empty strings in SetCustom: no key is
    // created and no bit is set.
    QVERIFY(article.custom.isEmpty());
    QCOMPARE(article.changedFields, 0);
    (article.*setter)(u"value"_s);
    QCOMPARE((article.*getter)(), u"value"_s);
    // Reads the value with the literal key, past the accessors. A setter and getter sharing the
    // same misspelt key would still agree with each other, so comparing only those two proves
    // nothing about the key.
    const Metadata &plain = article;
    QCOMPARE(plain.GetCustom(key), QVariant(u"value"_s));
}

QTEST_GUILESS_MAIN(TestMetadata)
#include "tst_Metadata.moc"
