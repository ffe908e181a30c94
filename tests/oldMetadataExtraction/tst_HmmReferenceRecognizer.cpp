/*
 * Follows references through HmmReferenceRecognizer from plain text to Metadata records.
 * ExtractMetadatas() is tested as a whole with the built-in model: ordinary, very long and
 * impossible references, and hyphens that repeat earlier authors. The later steps,
 * PostprocessResults() on the labelled fields and ConvertToMetadata() on the cleaned ones, are
 * static and tested alone with hand-made field maps, so their limits can be checked without
 * finding a reference that decodes to them. AddModel() is tested with a schema that does not
 * exist.
 */
#include <oldMetadataExtraction/HiddenMarkovModel.h>
#include <oldMetadataExtraction/HmmReferenceParser.h>
#include <oldMetadataExtraction/HmmReferenceRecognizer.h>
#include <oldMetadataExtraction/Metadata.h>

#include <QTest>

#include <cmath>

using namespace Qt::StringLiterals;

class TestHmmReferenceRecognizer : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void oneReferenceIsDecoded();
    void longReferencesAreDecoded_data();
    void longReferencesAreDecoded();
    void impossibleReferencesLeaveNoRecord_data();
    void impossibleReferencesLeaveNoRecord();
    void hyphensStandForThePreviousAuthors();
    void postprocessing_data();
    void postprocessing();
    void conversion_data();
    void conversion();
    void unreadableModelIsLeftOut();
};

void TestHmmReferenceRecognizer::oneReferenceIsDecoded()
{
    const HmmReferenceRecognizer recognizer;
    // One model is loaded, although ConvertToMetadata() below also knows names such as "Book";
    // whoever adds a model has to change this number.
    QCOMPARE(recognizer.GetModelsCount(), 1);
    const QVector<Metadata> records = recognizer.ExtractMetadatas(
        { u"Smith, J., Jones, K. 2001. Growth of cells in culture. Journal of Cell Biology "
          "12:345-350."_s });
    QCOMPARE(records.size(), 1);
    const Metadata &record = records.first();
    QCOMPARE(record.type, 1);
    // The author field is split into names and the full stop behind each initial is dropped:
    // "Smith, J., Jones, K." gives "Smith, J" and "Jones, K". The comma inside a name must not
    // split it.
    QCOMPARE(record.authors, (QStringList { u"Smith, J"_s, u"Jones, K"_s }));
    QCOMPARE(record.year, 2001);
    QCOMPARE(record.title, u"Growth of cells in culture"_s);
    QCOMPARE(record.GetCustom(u"journal"_s).toString(), u"Journal of Cell Biology"_s);
    QCOMPARE(record.GetCustom(u"volume"_s).toString(), u"12"_s);
    QCOMPARE(record.GetCustom(u"pages"_s).toString(), u"345-350"_s);
}

void TestHmmReferenceRecognizer::longReferencesAreDecoded_data()
{
    QTest::addColumn<int>("authors");
    // Each author is four tokens ("Smith", ", ", "J", ". "), the rest eleven.
    QTest::newRow("about 120 tokens") << 27;
    // A product of about 600 probabilities underflows to zero, and a recognizer that judged by the
    // plain product would reject the reference as impossible.
    QTest::newRow("about 600 tokens, far below the smallest double") << 150;
}

void TestHmmReferenceRecognizer::longReferencesAreDecoded()
{
    QFETCH(int, authors);
    QString reference;
    for (int i = 0; i < authors; ++i)
        reference += u"Author, J. "_s;
    reference += u"2001. Growth of cells. Journal of Cell Biology 12:345-350."_s;
    const QVector<Hmm::Token> tokens = HmmReferenceParser::GetTokens(reference);
    // Makes sure that the input really is as long as the row claims; with fewer tokens the test
    // would prove nothing about underflow.
    QVERIFY(tokens.size() >= authors * 4);

    const QVector<Metadata> records = HmmReferenceRecognizer().ExtractMetadatas({ reference });
    QCOMPARE(records.size(), 1);
    // All names are the same, so the count also shows that repeated authors are kept and not
    // merged.
    QCOMPARE(records.first().authors.size(), authors);
    QCOMPARE(records.first().year, 2001);
    QCOMPARE(records.first().GetCustom(u"pages"_s).toString(), u"345-350"_s);
}

void TestHmmReferenceRecognizer::impossibleReferencesLeaveNoRecord_data()
{
    QTest::addColumn<QString>("reference");
    // The model can start in its author state only, so a reference must open with a token which
    // that state can emit.
    QTest::newRow("starts with its number") << u"[12] Smith J. A study. Nature 12:1-2."_s;
    QTest::newRow("holds an e-mail address") << u"Smith J. smith@example.org 2001."_s;
    // The parser gives no tokens for blanks, so this row covers an empty observation sequence.
    QTest::newRow("blanks only") << u"   "_s;
}

void TestHmmReferenceRecognizer::impossibleReferencesLeaveNoRecord()
{
    QFETCH(QString, reference);
    // The good reference comes second, to show that an impossible one is skipped without ending
    // the batch. Records therefore need not line up by index with the references passed in.
    const QString good = u"Smith, J. 2001. A study of things. Nature 12:1-2."_s;
    const QVector<Metadata> records
        = HmmReferenceRecognizer().ExtractMetadatas({ reference, good });
    QCOMPARE(records.size(), 1);
    QCOMPARE(records.first().authors, QStringList { u"Smith, J"_s });
}

void TestHmmReferenceRecognizer::hyphensStandForThePreviousAuthors()
{
    // The order matters: hyphen runs take the authors of the last reference that gave a record.
    // The one in the middle gives none and must not wipe out the names remembered from the first.
    const QVector<Metadata> records = HmmReferenceRecognizer().ExtractMetadatas({
        u"Smith, J., Jones, K. 2001. A study of things. Nature 12:1-2."_s,
        u"[3] not a reference"_s,
        u"---, ---, ---. 2002. More on things. Nature 13:3-4."_s,
    });
    QCOMPARE(records.size(), 2);
    // Two names for three hyphen runs: the third stays and is split as a name of its own.
    QCOMPARE(records.at(1).authors.mid(0, 2), (QStringList { u"Smith, J"_s, u"Jones, K"_s }));
    QCOMPARE(records.at(1).year, 2002);
}

void TestHmmReferenceRecognizer::postprocessing_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("journal");
    QTest::addColumn<QString>("cleanTitle");
    QTest::addColumn<QString>("cleanJournal");
    // The closing quote ends the title, and what follows it becomes the journal. The null journal
    // means that the field is missing from the input, not that it is empty.
    QTest::newRow("quoted title") << u"\"A study of X\" Nature 12"_s << QString()
                                  << u"A study of X"_s << u"Nature 12"_s;
    QTest::newRow("short tail moves to the journal")
        << u"Growth of cells. Nature"_s << QString() << u"Growth of cells"_s << u"Nature"_s;
    // The blank counts: one blank and 17 digits make 18 characters. The tail is put in front of
    // the existing journal without a separator, hence "12345678901234567J". One character more, in
    // the next row, and the title stays as it is.
    QTest::newRow("18 characters after the full stop move")
        << u"Title. 12345678901234567"_s << u"J"_s << u"Title"_s << u"12345678901234567J"_s;
    QTest::newRow("19 characters after the full stop stay")
        << u"Title. 123456789012345678"_s << u"J"_s << u"Title. 123456789012345678"_s << u"J"_s;
    QTest::newRow("et al. and final full stop go")
        << u"et al. A title."_s << u"Nature,"_s << u"A title"_s << u"Nature"_s;
    QTest::newRow("trailing comma")
        << u"A title,"_s << u", Nature"_s << u"A title"_s << u" Nature"_s;
}

void TestHmmReferenceRecognizer::postprocessing()
{
    QFETCH(QString, title);
    QFETCH(QString, journal);
    QFETCH(QString, cleanTitle);
    QFETCH(QString, cleanJournal);
    QMap<QString, QString> fields;
    fields.insert(u"title"_s, title);
    // A null string leaves the key out of the map, which is the case where the model labelled
    // nothing as journal.
    if (!journal.isNull())
        fields.insert(u"journal"_s, journal);
    HmmReferenceRecognizer::PostprocessResults(fields);
    QCOMPARE(fields.value(u"title"_s), cleanTitle);
    // The expected value is trimmed here, so the blank in front of " Nature" in the table plays no
    // part in the comparison.
    QCOMPARE(fields.value(u"journal"_s), cleanJournal.trimmed());
    // value() returns an empty string for a missing key as well, so the presence of the key is
    // checked separately.
    QVERIFY(fields.contains(u"journal"_s));
}

void TestHmmReferenceRecognizer::conversion_data()
{
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("custom");
    QTest::addColumn<QString>("expected");
    // A colon in the pages field separates volume and pages: "12:345-350" gives volume "12" and
    // pages "345-350". With nothing before the colon, as in the rows below, no volume is set and
    // the pages lose the colon and the blank.
    QTest::newRow("volume from the pages")
        << u"pages"_s << u"12:345-350"_s << u"volume"_s << u"12"_s;
    QTest::newRow("pages after the volume")
        << u"pages"_s << u"12:345-350"_s << u"pages"_s << u"345-350"_s;
    QTest::newRow("no volume before the colon")
        << u"pages"_s << u": 345-350"_s << u"volume"_s << QString();
    QTest::newRow("pages without volume")
        << u"pages"_s << u": 345-350"_s << u"pages"_s << u": 345-350"_s.mid(2);
    QTest::newRow("issue in parentheses") << u"issue"_s << u"(3)"_s << u"issue"_s << u"3"_s;
    QTest::newRow("empty parentheses") << u"issue"_s << u"()"_s << u"issue"_s << QString();
    // Full stops, commas and blanks are taken out inside the value too, not only at its ends:
    // "vol. 3," becomes "vol3".
    QTest::newRow("volume cleaned") << u"volume"_s << u"vol. 3,"_s << u"volume"_s << u"vol3"_s;
    QTest::newRow("journal trimmed")
        << u"journal"_s << u" Nature "_s << u"journal"_s << u"Nature"_s;
}

void TestHmmReferenceRecognizer::conversion()
{
    QFETCH(QString, label);
    QFETCH(QString, value);
    QFETCH(QString, custom);
    QFETCH(QString, expected);
    QMap<QString, QString> fields;
    fields.insert(label, value);
    for (const QString &model : { u"JournalArticle"_s, u"Book"_s }) {
        const Metadata record = HmmReferenceRecognizer::ConvertToMetadata(model, fields);
        QCOMPARE(record.GetCustom(custom).toString(), expected);
        // An empty result must leave the custom field unset. toString() alone could not tell an
        // unset field from one holding an empty string.
        QCOMPARE(record.GetCustom(custom).isValid(), !expected.isEmpty());
    }
    QCOMPARE(HmmReferenceRecognizer::ConvertToMetadata(u"JournalArticle"_s, fields).type, 1);
    QCOMPARE(HmmReferenceRecognizer::ConvertToMetadata(u"Book"_s, fields).type, 2);
    QCOMPARE(HmmReferenceRecognizer::GetDocumentType(u"Tech"_s), 6);
}

void TestHmmReferenceRecognizer::unreadableModelIsLeftOut()
{
    QMap<QString, HiddenMarkovModel *> models;
    // The whole message has to match, including the quotes that the debug stream puts around a
    // string. Qt Test also fails the test if the warning never comes, so this line is a check and
    // not just a filter.
    QTest::ignoreMessage(QtWarningMsg, "\"Invalid HMM input file: ':/schemas/NoSuchModel.sch'\"");
    HmmReferenceRecognizer::AddModel(models, u"NoSuchModel"_s);
    QVERIFY(models.isEmpty());
    HmmReferenceRecognizer::AddModel(models, u"JournalArticle"_s);
    QCOMPARE(models.size(), 1);
    // The map holds plain pointers and does not delete its models, so the caller of AddModel() has
    // to.
    qDeleteAll(models);
}

QTEST_GUILESS_MAIN(TestHmmReferenceRecognizer)
#include "tst_HmmReferenceRecognizer.moc"
