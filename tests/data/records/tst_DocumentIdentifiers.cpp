/*
 * Runs DocumentIdentifiers::plainDoi and plainPmid over tables of text as people paste it and
 * expects the bare identifier back. The rows cover blanks, labels, resolver links and marks that
 * surround an identifier. Text in which no identifier is recognised is expected back unchanged, so
 * a caller cannot take a changed result for granted.
 */
#include <data/records/DocumentIdentifiers.h>

#include <QTest>

using namespace Qt::StringLiterals;

class TestDocumentIdentifiers : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void plainDoi_data();
    void plainDoi();
    void plainPmid_data();
    void plainPmid();
};

void TestDocumentIdentifiers::plainDoi_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("doi");
    QTest::newRow("plain, blanks around") << u" 10.1000/xyz "_s << u"10.1000/xyz"_s;
    QTest::newRow("resolver link")
        << u"https://doi.org/10.1016/j.cell.2020.01.001"_s << u"10.1016/j.cell.2020.01.001"_s;
    // Percent codes in a link are decoded: %3C and %3E become the angle brackets that belong to
    // the DOI.
    QTest::newRow("older resolver host, encoded")
        << u"http://dx.doi.org/10.1002/(SICI)1097-4636%3C435%3E3.0.CO;2-I"_s
        << u"10.1002/(SICI)1097-4636<435>3.0.CO;2-I"_s;
    QTest::newRow("link without its scheme")
        << u"doi.org/10.1038/nature12373"_s << u"10.1038/nature12373"_s;
    // The host is recognised in any letter case, and the blanks around the text do not hide it.
    QTest::newRow("older host without the scheme, in capitals")
        << u" DX.DOI.ORG/10.1000/182 "_s << u"10.1000/182"_s;
    QTest::newRow("www host without the scheme")
        << u"www.doi.org/10.1000/182"_s << u"10.1000/182"_s;
    // In an ordinary URL a "#" starts the fragment. Here it is the last character of the DOI, so
    // cutting the link at that point would lose it.
    QTest::newRow("link of a DOI that holds # and ?")
        << u"https://doi.org/10.1002/(SICI)1097-4636(199706)35:4<391::AID-JBM4>3.0.CO;2-#"_s
        << u"10.1002/(SICI)1097-4636(199706)35:4<391::AID-JBM4>3.0.CO;2-#"_s;
    // Label and link are both stripped, one after the other.
    QTest::newRow("label before a link")
        << u"doi: https://doi.org/10.1000/182"_s << u"10.1000/182"_s;
    QTest::newRow("label") << u"DOI: 10.1000/xyz"_s << u"10.1000/xyz"_s;
    QTest::newRow("label without a blank") << u"doi:10.1000/xyz"_s << u"10.1000/xyz"_s;
    QTest::newRow("label without a colon, as a citation index writes it")
        << u"Doi 10.1007/S00382-008-0477-6"_s << u"10.1007/S00382-008-0477-6"_s;
    // "Doing" starts with the letters of the label, so the label counts only when it ends there.
    QTest::newRow("a word before a DOI stays") << u"Doing 10.1000/xyz"_s << u"Doing 10.1000/xyz"_s;
    QTest::newRow("another site's link stays")
        << u"https://example.org/10.1000/xyz"_s << u"https://example.org/10.1000/xyz"_s;
    // The host must match as a whole; searching for the resolver's name inside the text would
    // wrongly cut this one.
    QTest::newRow("another site ending in the resolver's name stays")
        << u"notdoi.org/10.1000/xyz"_s << u"notdoi.org/10.1000/xyz"_s;
    QTest::newRow("resolver without a DOI stays") << u"https://doi.org/"_s << u"https://doi.org/"_s;
    QTest::newRow("PubMed's mark after it") << u"10.1000/xyz [doi]"_s << u"10.1000/xyz"_s;
    // The lines are split at a lone carriage return. The first holds another identifier and is
    // dropped; the second loses its mark, which is matched in capitals as well.
    QTest::newRow("PubMed's identifiers a line each, the DOI's marked")
        << u"S0140-6736(20)30001-1 [pii]\r10.1016/S0140-6736(20)30001-1 [DOI]"_s
        << u"10.1016/S0140-6736(20)30001-1"_s;
    // No mark tells the lines apart here, so the resolver link itself has to identify the right
    // one.
    QTest::newRow("a DOI's link and another identifier on lines of their own")
        << u"PII: S0140-6736\r\nhttps://doi.org/10.1000/xyz"_s << u"10.1000/xyz"_s;
    QTest::newRow("empty") << QString() << QString();
}

void TestDocumentIdentifiers::plainDoi()
{
    QFETCH(QString, text);
    QFETCH(QString, doi);
    QCOMPARE(DocumentIdentifiers::plainDoi(text), doi);
}

void TestDocumentIdentifiers::plainPmid_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("pmid");
    QTest::newRow("plain, blanks around") << u" 31452104 "_s << u"31452104"_s;
    QTest::newRow("label as PubMed shows it") << u"PMID: 31452104"_s << u"31452104"_s;
    QTest::newRow("label without its colon") << u"pmid 31452104"_s << u"31452104"_s;
    // The slash after the number is dropped along with the address.
    QTest::newRow("link") << u"https://pubmed.ncbi.nlm.nih.gov/31452104/"_s << u"31452104"_s;
    QTest::newRow("older link without the scheme")
        << u"www.ncbi.nlm.nih.gov/pubmed/31452104"_s << u"31452104"_s;
    // The label goes only when a number follows it, otherwise the text would be left as a bare
    // "pending".
    QTest::newRow("label before something that is no id stays")
        << u"PMID: pending"_s << u"PMID: pending"_s;
    QTest::newRow("another site's link stays")
        << u"https://example.org/31452104"_s << u"https://example.org/31452104"_s;
}

void TestDocumentIdentifiers::plainPmid()
{
    QFETCH(QString, text);
    QFETCH(QString, pmid);
    QCOMPARE(DocumentIdentifiers::plainPmid(text), pmid);
}

// Runs the slots with a QCoreApplication, so no display is needed. The moc include has to follow
// because the Q_OBJECT class is defined in a .cpp.
QTEST_GUILESS_MAIN(TestDocumentIdentifiers)
#include "tst_DocumentIdentifiers.moc"
