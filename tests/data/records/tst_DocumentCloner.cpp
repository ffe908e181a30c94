/*
 * Copies fields between two Document records with DocumentCloner and compares the outcome, then
 * feeds single strings to toBookCase. TestCondition answers the cloner's questions from plain
 * sets, so a test steers it by filling those sets before the call. It also logs the words it is
 * asked about, which lets the table-driven test check how text is split as well as the final text.
 * Qt Test runs the private slots and pairs toBookCase with the rows of toBookCase_data.
 */
#include <data/records/Document.h>
#include <data/records/DocumentCloner.h>

#include <QSet>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Capitalises every word but the listed ones.
class TestCondition final : public DocumentCloner::CopyCondition
{
public:
    // Empty by default, so a condition with nothing set lets any field through.
    QSet<Document::Field> notCopied;
    QSet<Document::Field> bookCase;
    QSet<QString> lowerCaseWords { u"of"_s, u"in"_s };
    // Mutable because the question arrives through a const method. Words stay in the order asked,
    // repeats included.
    mutable QStringList askedWords;

    bool shouldCopy(Document::Pointer, Document::Pointer, Document::Field field) const override
    {
        return !notCopied.contains(field);
    }
    bool shouldConvertPropertyToBookCase(Document::Field field) const override
    {
        return bookCase.contains(field);
    }
    bool shouldCapitaliseFirstLetter(const QString &word) const override
    {
        askedWords.append(word);
        return !lowerCaseWords.contains(word);
    }
};

// The values span types the cloner has to tell apart: strings, a list of people, a list of strings
// and a number. User and separator are filled too, since a test that they are left out needs them
// present in the source.
Document::Pointer lookedUpRecord()
{
    const Document::Pointer source = Document::create();
    source->setFieldValue(Document::TitleField, u"THE ROLE OF P53 IN CANCER"_s);
    source->setFieldValue(Document::AuthorsField,
        QList<QStringList> { { u"ANNA"_s, u"O'NEILL-SMITH"_s }, { u"BO"_s, u"LI"_s } });
    source->setFieldValue(Document::KeywordsField, QStringList { u"TUMOUR SUPPRESSOR"_s });
    source->setFieldValue(Document::PublicationField, u"NATURE"_s);
    source->setFieldValue(Document::YearField, 2004);
    source->setFieldValue(Document::UserField, u"looked-up user"_s);
    source->setFieldValue(Document::EditableSeparatorField, u"separator"_s);
    return source;
}

} // namespace

class TestDocumentCloner : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void withoutConditionCopiesAllButSeparatorAndUser();
    void conditionChoosesFieldsAndBookCase();
    void peopleOfAnotherTypeLeaveTargetPeopleAlone();
    void toBookCase_data();
    void toBookCase();
};

void TestDocumentCloner::withoutConditionCopiesAllButSeparatorAndUser()
{
    const Document::Pointer source = lookedUpRecord();
    const Document::Pointer target = Document::create();
    target->setFieldValue(Document::UserField, u"mine"_s);
    target->setFieldValue(Document::NoteField, u"my note"_s);

    DocumentCloner::clone(source, target, nullptr);

    // The loop's two iterators must come from one container, which this local guarantees whatever
    // fields() returns.
    const QHash<Document::Field, QVariant> sourceFields = source->fields();
    for (auto it = sourceFields.cbegin(); it != sourceFields.cend(); ++it) {
        // QHash::value gives an invalid QVariant for an absent key; that is how the separator is
        // seen to be missing from the target.
        const QVariant copied = target->fields().value(it.key());
        if (it.key() == Document::EditableSeparatorField)
            QVERIFY(!copied.isValid());
        else if (it.key() == Document::UserField)
            QCOMPARE(copied, QVariant(u"mine"_s));
        else
            QCOMPARE(copied, it.value());
    }
    // lookedUpRecord sets no note, so the target's own note has to survive the clone.
    QCOMPARE(target->note(), u"my note"_s);
    QVERIFY(target->fields().value(Document::ModifiedField).toDateTime().isValid());
}

void TestDocumentCloner::conditionChoosesFieldsAndBookCase()
{
    const Document::Pointer source = lookedUpRecord();
    const Document::Pointer target = Document::create();
    target->setFieldValue(Document::PublicationField, u"Nature"_s);
    target->setFieldValue(Document::YearField, 2003);
    TestCondition condition;
    condition.notCopied = { Document::PublicationField };
    // The year is an int, so listing it here exercises book case on a value that is not text.
    condition.bookCase = { Document::TitleField, Document::AuthorsField, Document::KeywordsField,
        Document::YearField };

    DocumentCloner::clone(source, target, &condition);

    // "of" and "in" stay small because the condition refuses them.
    QCOMPARE(target->fieldValue<QString>(Document::TitleField), u"The Role of P53 in Cancer"_s);
    QCOMPARE(target->authors(),
        (QList<QStringList> { { u"Anna"_s, u"O'Neill-Smith"_s }, { u"Bo"_s, u"Li"_s } }));
    QCOMPARE(target->keywords(), QStringList { u"Tumour Suppressor"_s });
    // The source holds "NATURE", so the spelling shows that the refused field was not touched.
    QCOMPARE(target->fieldValue<QString>(Document::PublicationField), u"Nature"_s);
    // Book case asked for a number: the field is left as it was.
    QCOMPARE(target->year(), 2003);
}

void TestDocumentCloner::peopleOfAnotherTypeLeaveTargetPeopleAlone()
{
    const Document::Pointer source = Document::create();
    // A plain string stands where a list of name parts is usual. With book case requested for
    // authors, the clone must not replace the target's list with it.
    source->setFieldValue(Document::AuthorsField, u"SMITH, JOHN"_s);
    const Document::Pointer target = Document::create();
    const QList<QStringList> authors{{u"John"_s, u"Smith"_s}};
    target->setAuthors(authors);
    TestCondition condition;
    condition.bookCase = {Document::AuthorsField};

    DocumentCloner::clone(source, target, &condition);

    QCOMPARE(target->authors(), authors);
}

void TestDocumentCloner::toBookCase_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("bookCase");
    QTest::addColumn<QStringList>("words");
    // The words column lists what the condition is asked, in lower case and in order. Digits end a
    // word, so P53 is asked as "p" and comes out as "P53".
    QTest::newRow("all capitals") << u"THE ROLE OF P53 IN CANCER"_s
                                  << u"The Role of P53 in Cancer"_s
                                  << QStringList { u"the"_s, u"role"_s, u"of"_s, u"p"_s, u"in"_s,
                                         u"cancer"_s };
    QTest::newRow("all lower case") << u"state of the art"_s << u"State of The Art"_s
                                    << QStringList { u"state"_s, u"of"_s, u"the"_s, u"art"_s };
    // The empty list means the condition is not consulted at all for such text.
    QTest::newRow("mixed case unchanged")
        << u"The role of p53"_s << u"The role of p53"_s << QStringList();
    QTest::newRow("accented capital word")
        << u"ÉTUDE IN ÖL"_s << u"Étude in Öl"_s << QStringList { u"étude"_s, u"in"_s, u"öl"_s };
    QTest::newRow("no letters") << u"12 - 34!"_s << u"12 - 34!"_s << QStringList();
    QTest::newRow("punctuation splits words") << u"O'NEILL-SMITH"_s << u"O'Neill-Smith"_s
                                              << QStringList { u"o"_s, u"neill"_s, u"smith"_s };
    // Capitals and small letters are mixed here too, yet the text is converted, unlike the Latin
    // row with mixed case above.
    QTest::newRow("only non-ascii letters")
        << u"ΑΒΓ δε"_s << u"Αβγ Δε"_s << QStringList { u"αβγ"_s, u"δε"_s };
    // U+0301 and U+0308 are combining marks that follow their base letter. Treating them as
    // separators would ask about "e" and "tude" instead of one word.
    QTest::newRow("decomposed accent stays in its word")
        << u"E\u0301TUDE IN O\u0308L"_s << u"E\u0301tude in O\u0308l"_s
        << QStringList { u"e\u0301tude"_s, u"in"_s, u"o\u0308l"_s };
    // Sigma has a special small form at the end of a word. The row expects it in the first word,
    // but the ordinary small form when the letter stands alone.
    QTest::newRow("final sigma") << u"ΟΔΟΣ ΚΑΙ Σ"_s << u"Οδος Και Σ"_s
                                 << QStringList { u"οδος"_s, u"και"_s, u"σ"_s };
    // Lower-casing this capital yields two code units, i and U+0307. The question uses that longer
    // form while the result keeps the single capital, so positions in the two strings do not line
    // up.
    QTest::newRow("dotted capital i stays composed")
        << u"İSTANBUL IN İ"_s << u"İstanbul in İ"_s
        << QStringList { u"i\u0307stanbul"_s, u"in"_s, u"i\u0307"_s };
    // These letters take two UTF-16 units apiece. The first stays capital and the second is
    // lowered, which fails if the text is handled one QChar at a time.
    QTest::newRow("letters beyond the basic plane")
        << u"𐐀𐐁 OF"_s << u"𐐀𐐩 of"_s << QStringList { u"𐐨𐐩"_s, u"of"_s };
}

void TestDocumentCloner::toBookCase()
{
    QFETCH(QString, text);
    QFETCH(QString, bookCase);
    QFETCH(QStringList, words);
    TestCondition condition;
    QCOMPARE(DocumentCloner::toBookCase(text, &condition), bookCase);
    // The condition is new for this row, so the log holds the words of this one call; an extra,
    // missing or reordered question fails here.
    QCOMPARE(condition.askedWords, words);
}

QTEST_GUILESS_MAIN(TestDocumentCloner)
#include "tst_DocumentCloner.moc"
