/*
 * Exercises the comparison and text conversion of document field values, which travel as
 * QVariants. The tests are table-driven: a method ending in _data fills the rows, and QtTest then
 * runs the method of the same name for each row, fetching the columns by name. Small helpers wrap
 * lists into variants of the exact list type that the compared functions have to recognise. The
 * general comparison is strict about list order, while the one that takes a field loosens this for
 * some fields, so similar rows in the two tables expect different results.
 */
#include <data/records/Document.h>
#include <data/records/DocumentFile.h>
#include <data/records/DocumentValueComparison.h>

#include <QTest>

using namespace Qt::StringLiterals;

class TestDocumentValueComparison : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void valueEquals_data();
    void valueEquals();
    void containsValue_data();
    void containsValue();
    void compareUserField_data();
    void compareUserField();
    void compareUserFieldsAsksForEveryField();
    void documentVariantToString_data();
    void documentVariantToString();
};

namespace {

// Gives a variant that holds a list of persons, each person being a list of name parts. An empty
// argument still gives a valid variant holding an empty list, which is not the same as the missing
// value QVariant().
QVariant people(const QList<QStringList> &persons)
{
    return QVariant::fromValue(persons);
}

// The list is built as QList<QUrl> first because fromValue() stores the static type it is given.
// Passing the texts on directly would store a string list and test another case.
QVariant urls(const QStringList &texts)
{
    QList<QUrl> list;
    for (const QString &text : texts)
        list.append(QUrl(text));
    return QVariant::fromValue(list);
}

QVariant files(const QList<DocumentFile> &list)
{
    return QVariant::fromValue(list);
}

// Takes the file by value so that the setter can be called although the caller's object is const.
DocumentFile restricted(DocumentFile file)
{
    file.setDownloadRestricted(true);
    return file;
}

} // namespace

// QtTest calls this once before the first _data method, so the registrations are done before a row
// wraps a Document type in a variant.
void TestDocumentValueComparison::initTestCase()
{
    Document::registerMetaTypes();
    Document::registerDocumentTypes();
}

void TestDocumentValueComparison::valueEquals_data()
{
    // The names and types given here must match the QFETCH lines of valueEquals(), and each row
    // must stream its values in this order. A mismatch shows up when the test runs, not when it is
    // compiled.
    QTest::addColumn<QVariant>("a");
    QTest::addColumn<QVariant>("b");
    QTest::addColumn<bool>("equal");
    const DocumentFile file(u"a1"_s, QUrl(), QUrl(u"https://example.org/a1"_s));

    // A missing value equals the blank value of whatever type stands on the other side: empty
    // text, 0, false or an empty list. A value with content, such as "x" or a list with one
    // person, differs from it.
    QTest::newRow("two missing values") << QVariant() << QVariant() << true;
    QTest::newRow("missing and empty text") << QVariant() << QVariant(u""_s) << true;
    QTest::newRow("empty text and missing") << QVariant(u""_s) << QVariant() << true;
    QTest::newRow("missing and 0") << QVariant() << QVariant(0) << true;
    QTest::newRow("false and missing") << QVariant(false) << QVariant() << true;
    QTest::newRow("missing and text") << QVariant() << QVariant(u"x"_s) << false;
    QTest::newRow("missing and empty string list") << QVariant() << QVariant(QStringList()) << true;
    QTest::newRow("missing and empty people") << QVariant() << people({}) << true;
    QTest::newRow("missing and people") << QVariant() << people({ { u"A"_s } }) << false;
    QTest::newRow("missing and empty files") << files({}) << QVariant() << true;
    // For enumerations one particular enumerator plays the part of the blank value. Bill equals a
    // missing type and ManualImporter a missing importer, while UnknownImporter, despite its name,
    // does not.
    QTest::newRow("missing and Bill") << QVariant() << QVariant::fromValue(Document::Bill) << true;
    QTest::newRow("missing and journal article")
        << QVariant() << QVariant::fromValue(Document::JournalArticle) << false;
    QTest::newRow("missing and manual importer")
        << QVariant::fromValue(Document::ManualImporter) << QVariant() << true;
    QTest::newRow("missing and unknown importer")
        << QVariant::fromValue(Document::UnknownImporter) << QVariant() << false;
    // Scalars of different types meet as text, so 5 equals "5". The text itself is compared
    // exactly: the next rows show that case and a trailing blank both count.
    QTest::newRow("integer and its digits") << QVariant(5) << QVariant(u"5"_s) << true;
    QTest::newRow("texts differing in case") << QVariant(u"Ab"_s) << QVariant(u"ab"_s) << false;
    QTest::newRow("no trimming") << QVariant(u"a "_s) << QVariant(u"a"_s) << false;
    QTest::newRow("null and empty text") << QVariant(QString()) << QVariant(u""_s) << true;
    // QVariant::toString() gives an empty string for a string list that does not have exactly one
    // element. A comparison relying on that conversion alone would turn the two-item list into ""
    // and find both sides equal.
    QTest::newRow("two-item list and empty text")
        << QVariant(QStringList { u"a"_s, u"b"_s }) << QVariant(u""_s) << false;
    // An enumeration value equals neither its name nor its number, although
    // documentVariantToString() would give the name. The two sides must hold the same enumeration
    // to be equal.
    QTest::newRow("type and its name")
        << QVariant::fromValue(Document::JournalArticle) << QVariant(u"JournalArticle"_s) << false;
    QTest::newRow("type and its number")
        << QVariant::fromValue(Document::JournalArticle) << QVariant(9) << false;
    QTest::newRow("equal types") << QVariant::fromValue(Document::Book)
                                 << QVariant::fromValue(Document::Book) << true;
    QTest::newRow("different privacy") << QVariant::fromValue(Document::NormalDocument)
                                       << QVariant::fromValue(Document::PublishedDocument) << false;
    // The general comparison keeps to the order of lists, here for people and below for urls and
    // string lists. Ignoring order is left to compareUserField(), which knows the field.
    QTest::newRow("people in another order")
        << people({ { u"A"_s }, { u"B"_s } }) << people({ { u"B"_s }, { u"A"_s } }) << false;
    QTest::newRow("same people") << people({ { u"A"_s, u"B"_s } }) << people({ { u"A"_s, u"B"_s } })
                                 << true;
    QTest::newRow("urls in another order")
        << urls({ u"x:1"_s, u"x:2"_s }) << urls({ u"x:2"_s, u"x:1"_s }) << false;
    // The restriction flag has no part in the comparison: two files with the same first argument
    // and the same addresses stay equal when just one of them is restricted.
    QTest::newRow("files differing in download restriction")
        << files({ file }) << files({ restricted(file) }) << true;
    QTest::newRow("string lists in another order")
        << QVariant(QStringList { u"a"_s, u"b"_s }) << QVariant(QStringList { u"b"_s, u"a"_s })
        << false;
    QTest::newRow("equal dates") << QVariant(QDateTime(QDate(2020, 1, 2), QTime(3, 4), Qt::UTC))
                                 << QVariant(QDateTime(QDate(2020, 1, 2), QTime(3, 4), Qt::UTC))
                                 << true;
}

void TestDocumentValueComparison::valueEquals()
{
    QFETCH(QVariant, a);
    QFETCH(QVariant, b);
    QFETCH(bool, equal);
    // The pair is compared in the order of the row and not the other way round. Where both
    // directions matter, the table needs two rows, as "missing and empty text" and "empty text and
    // missing" do.
    QCOMPARE(Quillery::valueEquals(a, b), equal);
}

// A list holds a value when one of its elements equals it as field values compare.
void TestDocumentValueComparison::containsValue_data()
{
    QTest::addColumn<QVariantList>("list");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<bool>("contained");
    QTest::newRow("empty list") << QVariantList() << QVariant(u"a"_s) << false;
    // The missing element is what matches here: it equals the empty text by the rule for blank
    // values, while "a" does not.
    QTest::newRow("missing value and an empty text")
        << QVariantList { QVariant(u"a"_s), QVariant() } << QVariant(u""_s) << true;
    // Elements are matched across types as well: 7 does not fit the text "12", but the number 12
    // does.
    QTest::newRow("digits of a number")
        << QVariantList { QVariant(7), QVariant(12) } << QVariant(u"12"_s) << true;
    QTest::newRow("text in other case")
        << QVariantList { QVariant(u"Nature"_s) } << QVariant(u"nature"_s) << false;
    QTest::newRow("type among others")
        << QVariantList { QVariant::fromValue(Document::JournalArticle),
               QVariant::fromValue(Document::Book) }
        << QVariant::fromValue(Document::Book) << true;
}

void TestDocumentValueComparison::containsValue()
{
    QFETCH(QVariantList, list);
    QFETCH(QVariant, value);
    QFETCH(bool, contained);
    QCOMPARE(Quillery::containsValue(list, value), contained);
}

void TestDocumentValueComparison::compareUserField_data()
{
    QTest::addColumn<Document::Field>("field");
    QTest::addColumn<QVariant>("a");
    QTest::addColumn<QVariant>("b");
    QTest::addColumn<bool>("equal");
    // For tags the order is ignored, in contrast to valueEquals(), where {a, b} and {b, a} differ.
    QTest::newRow("tags in any order")
        << Document::TagsField << QVariant(QStringList { u"b"_s, u"a"_s })
        << QVariant(QStringList { u"a"_s, u"b"_s }) << true;
    // Ignoring the order does not mean comparing as sets: {a, a} has two entries and {a} one, so
    // they differ. Comparing through QSet would lose this difference.
    QTest::newRow("repeated keyword counts")
        << Document::KeywordsField << QVariant(QStringList { u"a"_s, u"a"_s })
        << QVariant(QStringList { u"a"_s }) << false;
    QTest::newRow("missing keywords and empty list")
        << Document::KeywordsField << QVariant() << QVariant(QStringList()) << true;
    // A note that consists of exactly this empty element counts as no note, against a missing
    // value and against empty text.
    QTest::newRow("empty note document and none")
        << Document::NoteField << QVariant(u"<m:note/>"_s) << QVariant() << true;
    QTest::newRow("empty note document and empty text")
        << Document::NoteField << QVariant(u"<m:note/>"_s) << QVariant(u""_s) << true;
    // The empty note is recognised by its exact text. One blank after it is enough to make it a
    // note with content.
    QTest::newRow("note with a trailing blank")
        << Document::NoteField << QVariant(u"<m:note/> "_s) << QVariant(u""_s) << false;
    QTest::newRow("urls in any order") << Document::UrlsField << urls({ u"x:1"_s, u"x:2"_s })
                                       << urls({ u"x:2"_s, u"x:1"_s }) << true;
    // The order of authors carries meaning, so people keep the strict comparison even when the
    // field is known.
    QTest::newRow("people stay ordered")
        << Document::AuthorsField << people({ { u"A"_s }, { u"B"_s } })
        << people({ { u"B"_s }, { u"A"_s } }) << false;
}

void TestDocumentValueComparison::compareUserField()
{
    QFETCH(Document::Field, field);
    QFETCH(QVariant, a);
    QFETCH(QVariant, b);
    QFETCH(bool, equal);
    QCOMPARE(Quillery::compareUserField(field, a, b), equal);

    // Runs the same row through the overload that reads the field from two documents. Both are
    // created with the same text, so the pair is set apart by the field stored below and nothing
    // else the test does.
    const Document::Pointer first = Document::create(u"{same}"_s);
    const Document::Pointer second = Document::create(u"{same}"_s);
    first->setFields({ { field, a } });
    second->setFields({ { field, b } });
    QCOMPARE(Quillery::compareUserField(field, first, second), equal);
}

// Checks that the comparison of whole field sets puts its question for all the fields it covers
// and does not stop at the first difference.
void TestDocumentValueComparison::compareUserFieldsAsksForEveryField()
{
    // The list is static so that the lambda below can use it without a capture, and a lambda
    // without captures can be converted to a plain function pointer. Being static it outlives the
    // call, hence the clear().
    static QList<Document::Field> asked;
    asked.clear();
    const auto recording = [](Document::Field field, QVariant a, QVariant b) {
        asked.append(field);
        return Quillery::valueEquals(a, b);
    };
    const QHash<Document::Field, QVariant> a { { Document::TitleField, u"A"_s } };
    const QHash<Document::Field, QVariant> b { { Document::TitleField, u"B"_s } };

    // The titles differ, so the result must be false. A loop that stopped there would leave
    // TitleField as the last field asked, whereas the checks below expect 80 questions running
    // from ConfirmedField to YearField. Changing the set of compared fields means changing these
    // numbers too.
    QVERIFY(!Quillery::compareUserFields(a, b, recording));
    QCOMPARE(asked.size(), 80);
    QCOMPARE(asked.first(), Document::ConfirmedField);
    QCOMPARE(asked.last(), Document::YearField);
    // The same fields on both sides, now with the real comparison. The expected parameter type
    // selects the overload of compareUserField() that takes values and not documents.
    QVERIFY(Quillery::compareUserFields(a, a, Quillery::compareUserField));
}

void TestDocumentValueComparison::documentVariantToString_data()
{
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("text");
    QTest::newRow("text") << QVariant(u"plain"_s) << u"plain"_s;
    QTest::newRow("number") << QVariant(12) << u"12"_s;
    // Lists are joined with "; " between the elements, so an empty list gives empty text and {a,
    // b} gives "a; b".
    QTest::newRow("empty string list") << QVariant(QStringList()) << QString();
    QTest::newRow("string list") << QVariant(QStringList { u"a"_s, u"b"_s }) << u"a; b"_s;
    // Two separators are at work: a blank between the name parts of one person and "; " between
    // persons.
    QTest::newRow("people") << people({ { u"Marie"_s, u"Curie"_s }, { u"Pierre"_s, u"Curie"_s } })
                            << u"Marie Curie; Pierre Curie"_s;
    QTest::newRow("urls") << urls({ u"https://a.example/"_s, u"https://b.example/"_s })
                          << u"https://a.example/; https://b.example/"_s;
    // With a local and a remote address present, the local one is shown, as a complete file URL.
    QTest::newRow("files show the local file") << files({ DocumentFile(
        u"h"_s, QUrl::fromLocalFile(u"/p/a.pdf"_s), QUrl(u"https://remote.example/a"_s)) })
                                               << u"file:///p/a.pdf"_s;
    QTest::newRow("type") << QVariant::fromValue(Document::WebPage) << u"WebPage"_s;
    QTest::newRow("privacy") << QVariant::fromValue(Document::NormalDocument)
                             << u"NormalDocument"_s;
    QTest::newRow("importer") << QVariant::fromValue(Document::PdfImporter) << u"PdfImporter"_s;
    // QString compares a null and an empty string as equal, so this row and the one for the empty
    // list accept either.
    QTest::newRow("missing") << QVariant() << QString();
}

void TestDocumentValueComparison::documentVariantToString()
{
    QFETCH(QVariant, value);
    QFETCH(QString, text);
    QCOMPARE(Quillery::documentVariantToString(value), text);
}

QTEST_GUILESS_MAIN(TestDocumentValueComparison)
#include "tst_DocumentValueComparison.moc"
