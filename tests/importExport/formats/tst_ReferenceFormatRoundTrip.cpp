/*
 * Sends documents through a reference format and back and checks that no value is lost on the way,
 * once for RIS and once for EndNote XML. The documents come from a BibTeX file, and
 * ReferenceFormatRoundTrip does the writing, reading and comparing. The test then sorts the
 * changes it reports into those the format cannot avoid and real losses. Where bibutils is
 * installed, what it reads from the same files is checked as well.
 */
#include <ReferenceFormatRoundTrip.h>

#include <data/records/Document.h>

#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

Q_DECLARE_METATYPE(ReferenceFormatRoundTrip::Format)

using namespace Qt::StringLiterals;

// Documents read from BibTeX entries in the forms of real files, written as RIS and EndNote XML
// and read back by us and by bibutils.
class TestReferenceFormatRoundTrip : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void everyValueTheFormatHoldsComesBack_data();
    void everyValueTheFormatHoldsComesBack();

private:
    QTemporaryDir m_dir;
};

void TestReferenceFormatRoundTrip::initTestCase()
{
    // Keeps the paths from QStandardPaths in Qt's test locations, away from the user's own data.
    QStandardPaths::setTestModeEnabled(true);
    Document::registerMetaTypes();
    QVERIFY(m_dir.isValid());
}

void TestReferenceFormatRoundTrip::everyValueTheFormatHoldsComesBack_data()
{
    QTest::addColumn<ReferenceFormatRoundTrip::Format>("format");
    // Fields the format has no place for.
    QTest::addColumn<QStringList>("notHeld");
    // The names are those that appear in the reported changes, and a change to one of these fields
    // is not counted as a loss.
    QTest::newRow("RIS") << ReferenceFormatRoundTrip::Format::Ris
                         << QStringList { u"ChapterField"_s, u"DateAccessedField"_s };
    QTest::newRow("EndNote XML") << ReferenceFormatRoundTrip::Format::EndnoteXml
                                 << QStringList { u"InstitutionField"_s };
}

void TestReferenceFormatRoundTrip::everyValueTheFormatHoldsComesBack()
{
    QFETCH(ReferenceFormatRoundTrip::Format, format);
    QFETCH(QStringList, notHeld);
    const QList<Document::Pointer> documents
        = ReferenceFormatRoundTrip::readBibtex(QFINDTESTDATA("data/round-trip.bib"));
    QCOMPARE(documents.size(), 7);
    // Finding xml2bib stands for having bibutils as a whole.
    const bool withBibutils = !QStandardPaths::findExecutable(u"xml2bib"_s).isEmpty();
    const ReferenceFormatRoundTrip::Result result = ReferenceFormatRoundTrip::run(documents, format,
        m_dir.path(), QString::fromLatin1(QTest::currentDataTag()), withBibutils);
    QCOMPARE(result.readBack, documents.size());

    // A field that no document fills cannot be lost. This makes sure that the source file has at
    // least one value for each field listed.
    for (const char *field : { "TypeField", "DayField", "MonthField", "TranslatorsField",
             "ShortTitleField", "UserTypeField", "IssnField", "SeriesField", "TagsField",
             "AbstractField", "RevisionNumberField", "SeriesNumberField" })
        QVERIFY2(result.fields.value(QString::fromLatin1(field)).values > 0, field);
    QStringList lost;
    for (const QString &change : result.changes) {
        // Takes the field's name out of a change: from "x / MonthField: y" the first section
        // leaves "MonthField: y" and the second "MonthField".
        const QString field = change.section(u" / "_s, 1).section(u':', 0, 0);
        if (!notHeld.contains(field))
            lost.append(change);
    }
    QVERIFY2(lost.isEmpty(), qPrintable(lost.join(u'\n')));

    // Comes after our own checks, so these fail even where bibutils is not installed.
    if (!withBibutils)
        QSKIP("bibutils is not installed");
    QVERIFY2(result.bibutilsError.isEmpty(), qPrintable(result.bibutilsError));
    QCOMPARE(result.bibutilsReadBack, documents.size());
    // The month and day too: EndNote XML's date of publication stands where bibutils reads it.
    for (const char *name : { "TitleField", "YearField", "PublisherField", "VolumeField",
             "RevisionNumberField", "SeriesNumberField", "MonthField", "DayField" }) {
        const ReferenceFormatRoundTrip::FieldCount count
            = result.fields.value(QString::fromLatin1(name));
        // Every value has to come through bibutils unchanged. On failure the changes that name the
        // field are printed.
        QVERIFY2(count.bibutilsEqual == count.values,
            qPrintable(result.bibutilsChanges.filter(QString::fromLatin1(name)).join(u'\n')));
    }
}

QTEST_GUILESS_MAIN(TestReferenceFormatRoundTrip)
#include "tst_ReferenceFormatRoundTrip.moc"
