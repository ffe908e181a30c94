/*
 * Checks how an article's metadata is read from page text and PDF fields: identifiers, titles,
 * cover pages, years, author names and keywords. Nearly all tests are tables, where a _data
 * function lists printed text beside the expected result and the function of the same name passes
 * it to MetadataExtractor or IsbnExtractor. Many rows come in pairs that differ in one detail, so
 * a rule is pinned from both sides. Identifier tests run extractIdentifiers() on a document and
 * read its fields back, most others call static functions. Author names are tested alone, with the
 * page's text as a guide to spelling, and after the author-line parser.
 */
#include "ImportTestSupport.h"

#include <importExport/IsbnExtractor.h>
#include <importExport/MetadataExtractor.h>
#include <new-metadata-extraction/SvmMetadataExtractor.h>

#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;

// Identifiers found in page text, and the judgements the run makes about titles and pages.
class TestMetadataExtractor : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void identifiersInText_data();
    void identifiersInText();
    void headDoiAfterPagesAboveTitle_data();
    void headDoiAfterPagesAboveTitle();
    void identifierAlreadySetIsKept();
    void isbnCheckDigit_data();
    void isbnCheckDigit();
    void doiPunctuation_data();
    void doiPunctuation();
    void classPlaceholders_data();
    void classPlaceholders();
    void placeholderNames_data();
    void placeholderNames();
    void plausibleTitle_data();
    void plausibleTitle();
    void coverPage_data();
    void coverPage();
    void spellsPrintedTitle_data();
    void spellsPrintedTitle();
    void withoutTitleYears_data();
    void withoutTitleYears();
    void withoutInstitutionNames_data();
    void withoutInstitutionNames();
    void authorNames_data();
    void authorNames();
    void authorNamesInCapitalsSpelledAsPrinted_data();
    void authorNamesInCapitalsSpelledAsPrinted();
    void namesOfAuthorLines_data();
    void namesOfAuthorLines();
    void keywordList_data();
    void keywordList();
    void repeatedKeywordsInAnotherCase();
};

void TestMetadataExtractor::initTestCase()
{
    // Test mode points QStandardPaths at separate test locations, so it is switched on before
    // anything that might look up a path.
    QStandardPaths::setTestModeEnabled(true);
    registerRecordTypes();
}

// An empty string in a result column means that the field must stay empty. The arxiv column leaves
// out the label, which identifiersInText() adds before comparing.
void TestMetadataExtractor::identifiersInText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("doi");
    QTest::addColumn<QString>("arxiv");
    QTest::addColumn<QString>("isbn");

    QTest::newRow("five digits after the point, with version")
        << u"Preprint arXiv:2103.01234v2 [cs.CL] 3 Mar 2021"_s << QString() << u"2103.01234v2"_s
        << QString();
    QTest::newRow("four digits after the point")
        << u"arXiv:0704.0001 (2007)"_s << QString() << u"0704.0001"_s << QString();
    // Six digits after the point are refused outright. The number is not cut to "2103.01234",
    // which would name some other preprint.
    QTest::newRow("six digits are no identifier")
        << u"arXiv:2103.012345"_s << QString() << QString() << QString();
    QTest::newRow("old style with archive")
        << u"see arXiv:hep-th/9901001v3."_s << QString() << u"hep-th/9901001v3"_s << QString();
    QTest::newRow("old style with subject class")
        << u"arXiv:math.AG/0101001"_s << QString() << u"math.AG/0101001"_s << QString();
    // Position does not decide here: the old-style identifier comes first in the text, yet the
    // new-style one is taken.
    QTest::newRow("new style wins over an earlier old style")
        << u"arXiv:hep-th/9901001 and arXiv:1501.00001"_s << QString() << u"1501.00001"_s
        << QString();
    // The cited reference comes first and both are new style. The second opens its line and is
    // followed by a category and a date, as a stamp is, and it wins.
    QTest::newRow("the stamp's after a cited one")
        << u"We build on arXiv:1810.04805.\narXiv:2103.01234v2 [cs.DS] 3 Mar 2021\n"_s << QString()
        << u"2103.01234v2"_s << QString();
    // This is the counterweight to the preference for new style: when the old-style reference is
    // the stamp, it beats a new-style one cited before it.
    QTest::newRow("an old stamp after a cited new-style one")
        << u"As in arXiv:1810.04805.\narXiv:hep-th/9901001v2 22 Jan 1999\n"_s << QString()
        << u"hep-th/9901001v2"_s << QString();
    // The label is matched with its capital X only, so this text yields no identifier although the
    // number is well formed.
    QTest::newRow("lower-case prefix is not taken")
        << u"arxiv:2103.01234"_s << QString() << QString() << QString();
    QTest::newRow("DOI in a sentence")
        << u"Available at doi:10.1103/PhysRevLett.116.061102. All rights reserved."_s
        << u"10.1103/PhysRevLett.116.061102"_s << QString() << QString();
    QTest::newRow("DOI as a link in brackets")
        << u"(https://doi.org/10.1000/xyz123)"_s << u"10.1000/xyz123"_s << QString() << QString();
    QTest::newRow("ISBN-13 with hyphens")
        << u"ISBN 978-3-16-148410-0"_s << QString() << QString() << u"9783161484100"_s;
    // The first twelve digits of the ISBN-13 give a weighted sum of 100, which asks for the check
    // digit 0, so the printed 1 is wrong. The search goes on and finds the ISBN-10, whose sum 132
    // is 12 times 11.
    QTest::newRow("invalid ISBN-13, valid ISBN-10") << u"ISBN 978-3-16-148410-1 or 0-306-40615-2"_s
                                                    << QString() << QString() << u"0306406152"_s;
    QTest::newRow("ISBN-10 ending in X")
        << u"ISBN 0-8044-2957-X"_s << QString() << QString() << u"080442957X"_s;
    // This is the number of the row above with a small x. Nothing is found, so the search wants
    // the capital.
    QTest::newRow("lower-case x not matched")
        << u"ISBN 0-8044-2957-x"_s << QString() << QString() << QString();
    // U+2010 is the typographic hyphen, a different character from the keyboard's. It must
    // separate groups in the same way, and the stored number has no separators at all.
    QTest::newRow("ISBN-13 with typeset hyphens") << u"ISBN 978\u20103\u201016\u2010148410\u20100"_s
                                                  << QString() << QString() << u"9783161484100"_s;
    // Its first thirteen digits pass the check of an ISBN-13.
    QTest::newRow("digits of an ORCID iD")
        << u"ORCID: 0000-0002-1803-0097"_s << QString() << QString() << QString();
    // The first ten digits, 0306406152, are a valid ISBN-10. One more digit follows them, so a
    // match must not stop in the middle of a number.
    QTest::newRow("digits of a longer number")
        << u"Grant 0-306-40615-27"_s << QString() << QString() << QString();
    // The thirteen digits after the "s", 1171593829039, give a weighted sum of 120 and so pass an
    // ISBN-13's check. They belong to the DOI and must not be reported a second time as an ISBN.
    QTest::newRow("digits of a DOI's suffix")
        << u"doi:10.1007/s11715-938-2903-9"_s << u"10.1007/s11715-938-2903-9"_s << QString()
        << QString();
    // There is no word boundary between "ISBN" and the first digit, so a pattern that demanded one
    // before the number would miss this.
    QTest::newRow("ISBN run on to its label")
        << u"ISBN9780306406157"_s << QString() << QString() << u"9780306406157"_s;
    // 617-253-1018 passes the check of an ISBN-10: its weighted sum is 198, which is 18 times 11.
    // The check digit alone therefore cannot tell a telephone number from a book.
    QTest::newRow("telephone number")
        << u"Tel.: 617-253-1018, Fax: +1 617-253-1018"_s << QString() << QString() << QString();
    // The blank after the colon is accepted and not stored: the field reads "arXiv:2103.01234",
    // just as without the blank.
    QTest::newRow("blank after the label")
        << u"Preprint, arXiv: 2103.01234 (2021)"_s << QString() << u"2103.01234"_s << QString();
    QTest::newRow("label ending its line") << u"Available as arXiv:\nhep-th/9901001."_s << QString()
                                           << u"hep-th/9901001"_s << QString();
    QTest::newRow("a stamp with a blank after a cited one")
        << u"We build on arXiv:1810.04805.\narXiv: 2103.01234v2 [cs.DS] 3 Mar 2021\n"_s << QString()
        << u"2103.01234v2"_s << QString();
    // In a link "%2F" stands for the slash between prefix and suffix, so it has to be decoded
    // before the DOI can be recognised.
    QTest::newRow("DOI link percent-encoded")
        << u"https://doi.org/10.1000%2Fxyz123"_s << u"10.1000/xyz123"_s << QString() << QString();
    // Brackets and colon are decoded as well: %28 becomes "(", %29 becomes ")" and %3A becomes
    // ":". The blank before "now" ends the link.
    QTest::newRow("DOI link percent-encoded with brackets")
        << u"Cite as: http://dx.doi.org/10.1002%2F%28SICI%291097-0258%2819980815%2917%3A15 now"_s
        << u"10.1002/(SICI)1097-0258(19980815)17:15"_s << QString() << QString();
    // "10.5%" looks like the start of an encoded prefix. Without a DOI link around it nothing is
    // decoded, so no DOI is made up from a percentage.
    QTest::newRow("percent signs outside a DOI link")
        << u"Yields rose 10.5%/year (see 10.5% 2F)"_s << QString() << QString() << QString();
    // Blanks may separate the groups when the label stands before them. The same digits without a
    // label, in the row of Table 2 further down, give nothing.
    QTest::newRow("ISBN-13 in groups of blanks")
        << u"ISBN 978 0 262 03384 8 (hardcover)"_s << QString() << QString() << u"9780262033848"_s;
    // The "10" in the label "ISBN-10:" is no part of the number. The digits after it are
    // 0262033844, with the weighted sum 143, which is 13 times 11.
    QTest::newRow("ISBN-10 in groups of blanks after its label")
        << u"ISBN-10: 0 262 03384 4"_s << QString() << QString() << u"0262033844"_s;
    QTest::newRow("ISBN in groups of blanks and no-break spaces")
        << u"ISBN\u00A0978\u00A00\u00A0262\u00A003384\u00A08"_s << QString() << QString()
        << u"9780262033848"_s;
    QTest::newRow("ISBN-13 in groups of en dashes")
        << u"ISBN 978\u20130\u2013262\u201303384\u20138"_s << QString() << QString()
        << u"9780262033848"_s;
    // Two em dashes surround "306" and a minus sign stands before the check digit. They are read
    // as separators because the label marks the run as an ISBN.
    QTest::newRow("ISBN-10 in groups of em dashes and minus signs")
        << u"ISBN: 0\u2014306\u201440615\u22122"_s << QString() << QString() << u"0306406152"_s;
    // The ten digits 1234512343 pass the check of an ISBN-10, with the sum 143 or 13 times 11.
    // Only the missing label tells this page range from a number grouped by dashes.
    QTest::newRow("a range of en dashes without a label")
        << u"pp. 12345\u201312343"_s << QString() << QString() << QString();
    QTest::newRow("digits in groups without a label")
        << u"Table 2: 978 0 262 03384 8"_s << QString() << QString() << QString();
    // Thirteen digits form a valid ISBN and a fourteenth follows. Even with the label, the run is
    // refused whole and not shortened to the part that fits.
    QTest::newRow("a labelled run of digits longer than an ISBN")
        << u"ISBN 978 0 262 03384 8 1"_s << QString() << QString() << QString();
    // Their check digits are right.
    QTest::newRow("one digit over and over")
        << u"Mask 0000000000 and fill 7777777777"_s << QString() << QString() << QString();
    // The next column's top, read in the row of the heading, goes on with a cited work's entry.
    QTest::newRow("a DOI alone below the introduction's heading")
        << u"KEYWORDS: spectroscopy\n1.\nIntroduction\nhttps://doi.org/10.1007/s12970-019-2732-0\n"
           "The present work addresses a problem"_s
        << QString() << QString() << QString();
    // Passing over the DOI that stands alone below the heading must not end the search: the later
    // DOI in a sentence is still found.
    QTest::newRow("the paper's own DOI after a cited one below the heading")
        << u"Received 2019\nI. INTRODUCTION\ndoi:10.1007/s12970-019-2732-0\nThe present work\n"
           "Published as doi:10.1103/PhysRevLett.116.061102 here"_s
        << u"10.1103/PhysRevLett.116.061102"_s << QString() << QString();
    // A cited entry's last line that two columns read as rows set apart from its entry.
    QTest::newRow("a DOI after a cited entry's pages on their line")
        << u"The present work addresses a problem.\n& Face Medicine, 95(4), 377\u2013400.\n"
           "1024\u20131027. http://dx.doi.org/10.1002/qj.200203\nHarris, A. (1991). Groundwater "
           "Flow.\n"_s
        << QString() << QString() << QString();
    // The pages before the DOI look like the end of a cited entry, but here the journal, volume
    // and year stand on the same line. That keeps the DOI, in contrast to the row above, where the
    // line opens with the pages.
    QTest::newRow("the paper's DOI after its pages in the journal's head line")
        << u"Journal of Hydrology 12 (2020) 1024\u20131027. "
           u"https://doi.org/10.1016/j.jhydrol.2020.01.002\n"
           "Deep Learning of Groundwater Flow\nThe present work addresses a problem.\n"_s
        << u"10.1016/j.jhydrol.2020.01.002"_s << QString() << QString();
    // The same complete journal line at the foot of the page is accepted too, so being below the
    // title does not by itself reject a DOI.
    QTest::newRow("the paper's DOI after its pages in the footer")
        << u"Deep Learning of Groundwater Flow\nThe present work addresses a problem.\n"
           "Journal of Hydrology 12 (2020) 1024\u20131027. "
           "https://doi.org/10.1016/j.jhydrol.2020.01.002\n"
           "Available online 3 March 2020\n"_s
        << u"10.1016/j.jhydrol.2020.01.002"_s << QString() << QString();
    // "&" starts the link's next field and ends the DOI, so "format=pdf" is not taken into the
    // suffix.
    QTest::newRow("DOI in a link's query before its next field")
        << u"Available at https://x.org/openurl?doi=10.1000/182&format=pdf now"_s
        << u"10.1000/182"_s << QString() << QString();
    // The field must be cut at "&" and decoded: %3C and %3E become angle brackets and %3B a
    // semicolon, all of which belong to this DOI. The trailing "&y=1" does not.
    QTest::newRow("DOI in a link's query percent-encoded")
        << u"See https://x.org/a?doi=10.1002%2F%28SICI%291097-4636%28199603%2931%3A3%3C297%3A%3AAID-JBM2%3E3.0.CO%3B2-O&y=1"_s
        << u"10.1002/(SICI)1097-4636(199603)31:3<297::AID-JBM2>3.0.CO;2-O"_s << QString()
        << QString();
    // A publisher's link with the DOI in its path ends it at "?", and the query goes on into the
    // text's next line here. In the next row "#" ends it in the same way.
    QTest::newRow("DOI in a link's path before its query")
        << u"Link: https://www.tandfonline.com/doi/abs/10.1080/01621459.2017.1285773"
           "?journalCode=uasa20\nAbstract"_s
        << u"10.1080/01621459.2017.1285773"_s << QString() << QString();
    QTest::newRow("DOI link before its fragment") << u"https://doi.org/10.1000/182#sec1 and more"_s
                                                  << u"10.1000/182"_s << QString() << QString();
    // The hyphen at the line's end is a group separator, so the number goes on with "03561-3" on
    // the next line.
    QTest::newRow("ISBN broken after a hyphen") << u"ISBN 978-0-262-\n03561-3 (hardcover)"_s
                                                << QString() << QString() << u"9780262035613"_s;
    // A hyphen at a line's end inside a DOI is the DOI's own unless the page shows the break
    // added it.
    QTest::newRow("DOI broken at a hyphen inside a physics journal's code of letters")
        << u"Digital Object Identifier 10.1103/Phys-\nRevE.18.079500\nAbstract"_s
        << u"10.1103/PhysRevE.18.079500"_s << QString() << QString();
    // Compare the row above, where a hyphen inside "PhysRevE" was dropped. Past the journal's code
    // the hyphen is kept, although the registrant is the same.
    QTest::newRow("DOI of that registrant broken at a hyphen past the journal's code")
        << u"DOI: 10.1103/PhysRevE.18.079-\n500\nAbstract"_s << u"10.1103/PhysRevE.18.079-500"_s
        << QString() << QString();
    // The page prints the DOI a second time in one piece without the hyphen, which shows that the
    // line break added it. The joined form is "anie.201901234".
    QTest::newRow("DOI broken at a hyphen that the page prints without it elsewhere")
        << u"DOI: 10.1002/anie.2019-\n01234\nAbstract\nCite as https://doi.org/10.1002/"
           "anie.201901234"_s
        << u"10.1002/anie.201901234"_s << QString() << QString();
    // Here the second printing has the hyphen, so it is kept. The next row drops that evidence and
    // expects the same result, which makes keeping the hyphen the default.
    QTest::newRow("DOI broken at a hyphen that the page prints with it elsewhere")
        << u"DOI: 10.1007/s00355-\n003-0260-8\nAbstract\nCite as 10.1007/s00355-003-0260-8"_s
        << u"10.1007/s00355-003-0260-8"_s << QString() << QString();
    QTest::newRow("DOI broken at a hyphen of which the page tells nothing more")
        << u"DOI: 10.1007/s00355-\n003-0260-8\nAbstract"_s << u"10.1007/s00355-003-0260-8"_s
        << QString() << QString();
    // U+3002 is the Chinese full stop. No blank stands before it or after it, so the character
    // itself must end the DOI.
    QTest::newRow("DOI before a Chinese full stop")
        << u"\u8bba\u6587 doi:10.1000/182\u3002\u6458\u8981"_s << u"10.1000/182"_s << QString()
        << QString();
    QTest::newRow("DOI before a typographic apostrophe")
        << u"See doi:10.1000/182\u2019s appendix"_s << u"10.1000/182"_s << QString() << QString();
    // Zero-width spaces are invisible break marks. They are removed from inside the DOI, whereas
    // the ordinary blank before "today" ends it.
    QTest::newRow("DOI link with zero-width spaces")
        << u"Published at https://doi.org/10.1016/\u200bj.jhydrol.\u200b2019.01.002 today"_s
        << u"10.1016/j.jhydrol.2019.01.002"_s << QString() << QString();
    // The three searches must not disturb one another. The semicolon after the DOI is dropped, and
    // the arXiv identifier keeps its version.
    QTest::newRow("all three") << u"arXiv:1706.03762v5 doi 10.5555/3295222.3295349; "
                                  "ISBN 9780262035613"_s
                               << u"10.5555/3295222.3295349"_s << u"1706.03762v5"_s
                               << u"9780262035613"_s;
}

// Runs the complete search on a new document and compares three fields, so a row with one
// identifier also checks that the other two stay empty.
void TestMetadataExtractor::identifiersInText()
{
    QFETCH(QString, text);
    QFETCH(QString, doi);
    QFETCH(QString, arxiv);
    QFETCH(QString, isbn);
    const Document::Pointer document = Document::create(QString());
    MetadataExtractor extractor;
    // The spy is connected before the call, since it records only signals sent after it was made.
    QSignalSpy progress(&extractor, &MetadataExtractor::progressChanged);
    extractor.extractIdentifiers(document, text);
    QCOMPARE(document->fieldValue<QString>(Document::DoiField), doi);
    // Stored as the page's reference reads, with its label, however the page spaced it.
    QCOMPARE(document->fieldValue<QString>(Document::ArxivIdField),
        arxiv.isEmpty() ? QString() : u"arXiv:"_s + arxiv);
    QCOMPARE(document->fieldValue<QString>(Document::IsbnField), isbn);
    // One signal is expected per call, whether or not anything was found. The size is compared
    // first because QCOMPARE leaves the function on failure, so first() is not reached on an empty
    // spy.
    QCOMPARE(progress.size(), 1);
    QCOMPARE(progress.first().at(2).toInt(), 16);
}

// The rows place one form, pages followed by a DOI, above or below the title. The title column is
// what the document already holds before the search, and the doi column is empty where the DOI
// must be refused.
void TestMetadataExtractor::headDoiAfterPagesAboveTitle_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("doi");
    // These three pieces are shared so that rows differ only in where the DOI's line stands and
    // what precedes it. The name below avoids the words that open a cited entry.
    const QString doi = u"10.1016/j.jhydrol.2020.01.002"_s;
    const QString title = u"Deep Learning of Groundwater Flow in Karst Aquifers"_s;
    const QString below = u"\nMaria Keller and John Smith\nAbstract. We study the flow.\n"_s;
    // The break falls between volume and year, so the DOI's own line opens with "(2020)
    // 1024–1027." just as the tail of a cited entry would. Its place above the title is what saves
    // it.
    QTest::newRow("a head line broken before the year")
        << u"Journal of Hydrology 12\n(2020) 1024\u20131027. https://doi.org/"_s + doi
            + u"\nDeep Learning of Groundwater Flow in Karst\nAquifers"_s + below
        << title << doi;
    // Here the break falls after the year, and the DOI's line opens with the bare pages. The form
    // matches the cited entry refused in identifiersInText_data().
    QTest::newRow("a head of two columns read in two lines")
        << u"Journal of Hydrology 12 (2020)\n1024\u20131027. https://doi.org/"_s + doi
            + u"\nDeep Learning of Groundwater Flow in Karst\nAquifers"_s + below
        << title << doi;
    // The page prints the title in capitals and over two lines, while the document holds it in
    // mixed case on one. The title must still be found, or the DOI above it would be lost.
    QTest::newRow("a title printed in capitals")
        << u"Journal of Hydrology 12\n(2020) 1024\u20131027. https://doi.org/"_s + doi
            + u"\nDEEP LEARNING OF GROUNDWATER FLOW IN KARST\nAQUIFERS"_s + below
        << title << doi;
    // The lines that were accepted above the title are refused below it, where they are the end of
    // a cited work's entry.
    QTest::newRow("a cited entry's last line below the title")
        << u"Deep Learning of Groundwater Flow in Karst\nAquifers"_s + below
            + u"of Hydrology 12\n(2020) 1024\u20131027. https://doi.org/"_s + doi
        << title << QString();
    // The entry's pages alone on their line, the DOI alone below them.
    QTest::newRow("a cited entry's year and pages above its DOI below the title")
        << u"Deep Learning of Groundwater Flow in Karst\nAquifers"_s + below
            + u"The measurements were repeated.\n(1999) 1267\u20131269.\nhttp://dx.doi.org/"_s + doi
            + u"\nREFERENCES\n[1] Harris, A., Groundwater Flow"_s
        << title << QString();
    // The DOI stands alone on its line with year and pages on the line above. Above the title this
    // form is accepted, below it the previous row refuses it.
    QTest::newRow("the head's year and pages above its DOI above the title")
        << u"Journal of Hydrology 12\n(2020) 1024\u20131027.\nhttps://doi.org/"_s + doi
            + u"\nDeep Learning of Groundwater Flow in Karst\nAquifers"_s + below
        << title << doi;
    // A chapter's note of its edited volume, the book's pages and the chapter's DOI after it.
    QTest::newRow("a chapter's pages and DOI after its book's note below the title")
        << u"Deep Learning of Groundwater Flow in Karst\nAquifers"_s + below
            + u"Published in Karst Waters, edited by Anna Berg\n(Leiden: Brill, 2020),\n"
              "1470\u20131473. DOI: "_s
            + doi + u"\n1470\nIntroduction"_s
        << title << doi;
    // The note runs over several lines with three editors, particles and hyphenated names, so the
    // search for its beginning must look further back than one line.
    QTest::newRow("a chapter's pages and DOI after a book's note of three editors")
        << u"Deep Learning of Groundwater Flow in Karst\nAquifers"_s + below
            + u"Published in Karst Waters,\nedited by Anna ten Berg, Tove Lind-Okafor, and Maren\n"
              "Nakamura-Holt (Cambridge: Cambridge University Press, 1994),\n"
              "1454\u20131458. DOI: "_s
            + doi + u"\n1454\nIntroduction"_s
        << title << doi;
    // A thesis chapter's note citing the chapter as published, its pages and DOI on the line
    // below.
    QTest::newRow("a chapter's pages and DOI after its note of publication below the title")
        << u"Deep Learning of Groundwater Flow in Karst\nAquifers"_s + below
            + u"This chapter has been published as: Petrov, D. R. (2020). Deep Learning of "
              "Groundwater Flow. Journal of Hydrology, 176(6),\n1874\u20131875. https://doi.org/"_s
            + doi + u"\n1874\nBibliography"_s
        << title << doi;
    // A proceedings paper's own note of its pages, the DOI alone below it; a cited entry of
    // proceedings whose pages stand alone on their line keeps its DOI.
    QTest::newRow("a proceedings paper's pages and DOI after its note below the title")
        << u"Deep Learning of Groundwater Flow in Karst\nAquifers"_s + below
            + u"In Proceedings of the Workshop on Computational Models\nof Narrative (CMN 2011), "
              "Granada, Spain, July 2011, pages\n1449\u20131450.\nhttps://doi.org/"_s
            + doi + u"\nresults in the light of earlier studies."_s
        << title << doi;
    // Both this row and the one before it mention proceedings. The own note opens with "In
    // Proceedings", while this one has an author, a year and a title before those words and so
    // reads as a cited entry.
    QTest::newRow("a cited entry's proceedings pages above its DOI below the title")
        << u"Deep Learning of Groundwater Flow in Karst\nAquifers"_s + below
            + u"Harris, A. (2011). Narrative flow. In Proceedings of the\nWorkshop on "
              "Computational Models of Narrative,\n1449\u20131450.\nhttps://doi.org/"_s
            + doi + u"\nREFERENCES\n[1] Harris, A., Groundwater Flow"_s
        << title << QString();
    // Without a title nothing tells what is above it, so the text accepted in the first row now
    // gives no DOI. Refusing is the default in doubt.
    QTest::newRow("no title read")
        << u"Journal of Hydrology 12\n(2020) 1024\u20131027. https://doi.org/"_s + doi
            + u"\nDeep Learning of Groundwater Flow in Karst\nAquifers"_s + below
        << QString() << QString();
}

// A cited entry's last line that two columns read as rows set apart gives no DOI, but the
// journal's head above the title gives the paper's own in that form too.
void TestMetadataExtractor::headDoiAfterPagesAboveTitle()
{
    QFETCH(QString, text);
    QFETCH(QString, title);
    QFETCH(QString, doi);
    const Document::Pointer document = Document::create(QString());
    // In the row without a title the field is left as create() made it and is not set to an empty
    // string.
    if (!title.isEmpty())
        document->setFieldValue(Document::TitleField, title);
    MetadataExtractor().extractIdentifiers(document, text);
    QCOMPARE(document->fieldValue<QString>(Document::DoiField), doi);
}

// The text holds a valid ISBN and an arXiv reference in forms that other rows accept, so both
// would be stored if the fields were empty. The arXiv value set beforehand has no label and must
// not gain one either.
void TestMetadataExtractor::identifierAlreadySetIsKept()
{
    const Document::Pointer document = Document::create(QString());
    document->setFieldValue(Document::IsbnField, u"9780262035613"_s);
    document->setFieldValue(Document::ArxivIdField, u"1501.00001"_s);
    MetadataExtractor().extractIdentifiers(document, u"ISBN 978-3-16-148410-0 arXiv:2103.01234"_s);
    QCOMPARE(document->fieldValue<QString>(Document::IsbnField), u"9780262035613"_s);
    QCOMPARE(document->fieldValue<QString>(Document::ArxivIdField), u"1501.00001"_s);
}

// The numbers test arithmetic and shape together. An ISBN-13 weights its digits 1 and 3 in turn
// and needs a sum divisible by 10, an ISBN-10 weights them from 10 down to 1 and needs one
// divisible by 11.
void TestMetadataExtractor::isbnCheckDigit_data()
{
    QTest::addColumn<QString>("isbn");
    QTest::addColumn<bool>("valid");
    // The weighted sum is 9+21+8+0+3+0+6+12+0+18+1+15+7 = 100. The next row raises the last digit
    // by one, which makes 101 and fails.
    QTest::newRow("ISBN-13") << u"9780306406157"_s << true;
    QTest::newRow("ISBN-13 wrong check digit") << u"9780306406158"_s << false;
    // Hyphens are accepted by the check itself, so callers need not strip them first.
    QTest::newRow("ISBN-13 check digit 0") << u"978-3-16-148410-0"_s << true;
    QTest::newRow("ISBN-13 never ends in X") << u"978030640615X"_s << false;
    // The sum is 27+42+24+24+3+10+2 = 132, or 12 times 11. With 3 as the last digit it becomes
    // 133, which the next row refuses.
    QTest::newRow("ISBN-10") << u"0-306-40615-2"_s << true;
    QTest::newRow("ISBN-10 wrong check digit") << u"0306406153"_s << false;
    // The first nine digits add up to 199. Ten more are needed to reach 209, which is 19 times 11,
    // and X is how a single character writes ten.
    QTest::newRow("ISBN-10 check value 10 as X") << u"080442957X"_s << true;
    QTest::newRow("X inside") << u"08044X9572"_s << false;
    // The last three digits 152 are printed as 512. Because the weights differ from place to
    // place, the swap changes the sum from 132 to 136, which is no multiple of 11.
    QTest::newRow("swapped digits") << u"0306406512"_s << false;
    // The first ten digits are valid by themselves. The length is checked too, so an extra digit
    // is not ignored.
    QTest::newRow("eleven digits") << u"03064061522"_s << false;
    QTest::newRow("empty") << QString() << false;
}

void TestMetadataExtractor::isbnCheckDigit()
{
    QFETCH(QString, isbn);
    QFETCH(bool, valid);
    QCOMPARE(IsbnExtractor::isValidIsbn(isbn), valid);
}

// The rows settle where a DOI ends. Its suffix may hold nearly any character, so punctuation,
// brackets and line breaks are judged by what stands around them.
void TestMetadataExtractor::doiPunctuation_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("doi");
    QTest::newRow("full stop") << u"doi:10.1000/182."_s << u"10.1000/182"_s;
    QTest::newRow("comma and semicolon") << u"10.1000/182,;"_s << u"10.1000/182"_s;
    // The bracket was opened before the DOI, so its closing partner belongs to the sentence. A
    // pair that lies wholly inside the DOI is kept, as the row for the balanced bracket shows.
    QTest::newRow("closing bracket around it") << u"(doi 10.1000/182)."_s << u"10.1000/182"_s;
    // Both angle brackets, the colons and the semicolon are part of this suffix. Only the final
    // full stop is dropped, so cutting at the first "<" would be wrong.
    QTest::newRow("SICI suffix with its angle brackets")
        << u"doi:10.1002/(SICI)1097-4636(199603)31:3<297::AID-JBM2>3.0.CO;2-O."_s
        << u"10.1002/(SICI)1097-4636(199603)31:3<297::AID-JBM2>3.0.CO;2-O"_s;
    // The break falls while the angle bracket is still open, so the next line is joined. The break
    // after "2-O" is not, or "1" of the heading would be added.
    QTest::newRow("SICI suffix broken inside its angle brackets")
        << u"doi: 10.1002/(SICI)1097-4636(199603)31:3<297::AID-\nJBM2>3.0.CO;2-O\n1 Introduction"_s
        << u"10.1002/(SICI)1097-4636(199603)31:3<297::AID-JBM2>3.0.CO;2-O"_s;
    // The opening "<" stands before the link, so ">" closes the link and not something inside the
    // suffix. In the next row "</a>" is a tag and is cut off as a whole.
    QTest::newRow("link in angle brackets")
        << u"<https://doi.org/10.1000/182>."_s << u"10.1000/182"_s;
    QTest::newRow("link markup") << u"https://doi.org/10.1000/182</a>"_s << u"10.1000/182"_s;
    QTest::newRow("balanced bracket at the end kept")
        << u"10.1016/S0140-6736(20)30183-5"_s << u"10.1016/S0140-6736(20)30183-5"_s;
    QTest::newRow("quoted") << u"\"10.1371/journal.pone.0000217\""_s
                            << u"10.1371/journal.pone.0000217"_s;
    // A colon at the end of the line is normally dropped as punctuation. Here digits alone follow
    // on the next line, so the colon is kept and the digits are joined: "117:" and "456" give
    // "117:456".
    QTest::newRow("broken after its colon")
        << u"https://doi.org/10.6744/3299-3118(2013)117:\n456\nIntroduction"_s
        << u"10.6744/3299-3118(2013)117:456"_s;
    // Blanks on both sides of the break, after the colon and before the digits, must not prevent
    // the join, nor may they end up in the DOI.
    QTest::newRow("colon and blank before the break")
        << u"doi 10.1111/1365-2664(2010)47: \n  512."_s << u"10.1111/1365-2664(2010)47:512"_s;
    // The next line opens with a word, so the colon belongs to the sentence and is dropped.
    QTest::newRow("a word after the colon's line is not joined")
        << u"doi:10.1000/182:\nReceived 2019"_s << u"10.1000/182"_s;
    // Digits follow the colon on the same line. The joining rule applies to line breaks only, so a
    // blank within a line still ends the DOI.
    QTest::newRow("a colon inside the line is no break")
        << u"doi:10.1000/182: 7\n8"_s << u"10.1000/182"_s;
    QTest::newRow("broken after a hyphen")
        << u"DOI: 10.1002/anie.2019-\n01234\nAbstract"_s << u"10.1002/anie.2019-01234"_s;
    // A suffix cannot be complete at a slash, so the next line is joined although it opens with
    // letters.
    QTest::newRow("broken after a slash of the suffix")
        << u"https://doi.org/10.1093/nar/\ngkw1099\n"_s << u"10.1093/nar/gkw1099"_s;
    // A point at a line's end may be the sentence's or the DOI's. Here "2019.01.002" goes on with
    // the numbering of the suffix and is joined. The rows below show continuations that must be
    // left alone.
    QTest::newRow("broken after a point")
        << u"https://doi.org/10.1016/j.jhydrol.\n2019.01.002\nAbstract"_s
        << u"10.1016/j.jhydrol.2019.01.002"_s;
    QTest::newRow("broken after a point before a group with a leading zero")
        << u"https://doi.org/10.1016/j.jhydrol.2019.01.\n002\nAbstract"_s
        << u"10.1016/j.jhydrol.2019.01.002"_s;
    // The leading zero of "07" resembles the "002" joined in the row above, but a month's name
    // follows it. A leading zero alone is therefore no reason to join.
    QTest::newRow("a sentence's point before a day")
        << u"doi:10.1000/182.\n07 March 2019"_s << u"10.1000/182"_s;
    // Joining has to be repeated: the first join gives "j.jhydrol.2019." which again ends in a
    // point at a line's end.
    QTest::newRow("broken twice") << u"https://doi.org/10.1016/j.\njhydrol.2019.\n01.002"_s
                                  << u"10.1016/j.jhydrol.2019.01.002"_s;
    // "2.1." has digits and points like a group of a DOI's suffix, yet it is a section number
    // before its heading.
    QTest::newRow("a sentence's point before a section's number")
        << u"doi:10.1000/182.\n2.1. Data"_s << u"10.1000/182"_s;
    // A four-digit number does open the DOI's next line in an earlier row, "2019.01.002". Here the
    // year is followed by a publisher's name, and the point ends the DOI.
    QTest::newRow("a sentence's point before a year")
        << u"doi:10.1000/182.\n2019 Elsevier Ltd."_s << u"10.1000/182"_s;
    QTest::newRow("a sentence's point before a word")
        << u"doi:10.1000/182.\nReceived 5 May 2019"_s << u"10.1000/182"_s;
    // The year is followed at once by a point and a quoted title with no blank between them, so
    // the digits and point alone would look like a further group of the suffix.
    QTest::newRow("a sentence's point before a year and a quoted title")
        << u"Choice Welfare. 21 (2): 281\u2013310, 10.1007/s00355-003-0260-8.\n"
           "2004.\u201cBalanced Bayesian Mechanisms.\u201d"_s
        << u"10.1007/s00355-003-0260-8"_s;
    // The next line is in small letters and has points and a digit, much like "jhydrol.2019." in
    // the row broken twice. It is an address and must not be joined.
    QTest::newRow("a sentence's point before an address")
        << u"doi:10.1000/182.\nwww.journal2.org"_s << u"10.1000/182"_s;
    // The result has plain hyphens in place of U+2010, so the same DOI compares equal however a
    // page typeset it.
    QTest::newRow("typeset hyphen")
        << u"doi:10.1016/S0140\u20106736(20)30183\u20105"_s << u"10.1016/S0140-6736(20)30183-5"_s;
    QTest::newRow("a BibTeX field's brace after it")
        << u"doi = {10.1140/epjb/e2005-00237-9},"_s << u"10.1140/epjb/e2005-00237-9"_s;
    QTest::newRow("dash after it")
        << u"doi:10.1093/nar/gkw1099\u2014see below"_s << u"10.1093/nar/gkw1099"_s;
    // The registrant's number after "10." has two digits here, against four or five in the rows
    // that are accepted.
    QTest::newRow("registrant too short") << u"10.12/abc"_s << QString();
    // Once the full stop is dropped nothing is left of the suffix, and a prefix alone is no DOI.
    QTest::newRow("empty suffix") << u"see 10.1016/. for more"_s << QString();
    // A candidate with an empty suffix is skipped, and the search goes on behind it instead of
    // giving up.
    QTest::newRow("empty suffix, then a DOI")
        << u"10.1016/), doi:10.1016/j.jhydrol.2019.01.002"_s << u"10.1016/j.jhydrol.2019.01.002"_s;
    // U+00A0 and, in the next row, U+202F look like blanks but are not the ordinary one. They must
    // end the DOI too, or "Received" and "(2019)" would be added.
    QTest::newRow("no-break space ends it")
        << u"doi:10.1000/182\u00a0Received 2019"_s << u"10.1000/182"_s;
    QTest::newRow("narrow no-break space ends it")
        << u"10.1000/182\u202f(2019)"_s << u"10.1000/182"_s;
    QTest::newRow("a link shown with blanks at its breaking points")
        << u"https:// doi.org/ 10.29800/ 7595-3775( 1987)101:185\n\u00a9 1987 Res Philosophica"_s
        << u"10.29800/7595-3775(1987)101:185"_s;
    // The blank after the slash is taken out as before, but the one after "abc182" is a real end.
    // Not every blank in a spaced link can be dropped.
    QTest::newRow("a spaced link's DOI ends at a blank after a letter")
        << u"https:// doi.org/ 10.1000/ abc182 Published 2019"_s << u"10.1000/abc182"_s;
    // Without a link before it, the blank after the slash is taken at face value. That leaves an
    // empty suffix, and so no DOI.
    QTest::newRow("a blank after the prefix of a DOI that is no link ends it")
        << u"doi: 10.1000/ 182"_s << QString();
    QTest::newRow("zero-width spaces at a link's breaking points")
        << u"https://doi.org/10.1016/\u200bj.jhydrol.\u200b2019.01.002\u200b Abstract"_s
        << u"10.1016/j.jhydrol.2019.01.002"_s;
    QTest::newRow("a word joiner inside") << u"doi:10.1000/\u2060182"_s << u"10.1000/182"_s;
    QTest::newRow("none") << u"no identifier here"_s << QString();
}

// findDoi() takes the text alone, so the rows are free of a title, fields already set and the
// page's other identifiers.
void TestMetadataExtractor::doiPunctuation()
{
    QFETCH(QString, text);
    QFETCH(QString, doi);
    QCOMPARE(MetadataExtractor::findDoi(text), doi);
}

// A null string in a column means that its check is not run for this row. Each row fills one of
// the three columns, and the placeholder column gives the answer expected for it.
void TestMetadataExtractor::classPlaceholders_data()
{
    QTest::addColumn<QString>("doi");
    QTest::addColumn<QString>("journal");
    QTest::addColumn<QString>("number");
    QTest::addColumn<bool>("placeholder");
    // What classes print until their users fill it in, beside real values that come close.
    QTest::newRow("acmart's DOI") << u"10.1145/nnnnnnn.nnnnnnn"_s << QString() << QString() << true;
    QTest::newRow("a DOI of capital Xs")
        << u"10.4007/annals.XXXX.00.0.0000"_s << QString() << QString() << true;
    QTest::newRow("nrc2's DOI") << u"10.1139/Zxx-xxx"_s << QString() << QString() << true;
    // A single "x" in "stx2345" is ordinary, unlike "Zxx-xxx" above. The next rows do the same for
    // capital letters and for the run of "n" inside the word "annnnals".
    QTest::newRow("a DOI with an x in its words")
        << u"10.1093/mnras/stx2345"_s << QString() << QString() << false;
    QTest::newRow("a DOI with letters in its words")
        << u"10.1109/TNNLS.2020.2999999"_s << QString() << QString() << false;
    QTest::newRow("a DOI of a word with repeated letters")
        << u"10.5555/annnnals.2020"_s << QString() << QString() << false;
    QTest::newRow("IEEEtran's template head")
        << QString() << u"Journal of LaTeX Class Files"_s << QString() << true;
    // Capitals and the blanks within "L A TEX", which its uneven letters leave in extracted text,
    // must not hide the template's head.
    QTest::newRow("the head in capitals, its letters apart")
        << QString() << u"JOURNAL OF L A TEX CLASS FILES"_s << QString() << true;
    QTest::newRow("acmart's conference")
        << QString() << u"Proceedings of ACM Conference (Conference\u201917)"_s << QString()
        << true;
    // The hyphen of the line break stays in the extracted word as "Con-ference", and the
    // placeholder must still be recognised.
    QTest::newRow("acmart's conference hyphenated at a line's end")
        << QString() << u"Proceedings of ACM Conference (Con-ference\u201917)"_s << QString()
        << true;
    QTest::newRow("acmart's sample proceedings")
        << QString() << u"Woodstock '18: ACM Symposium on Neural Gaze Detection"_s << QString()
        << true;
    QTest::newRow("acmart's acronym")
        << QString() << u"Conference acronym 'XX"_s << QString() << true;
    // A real conference may hold "Proceedings", "Conference" and a year, so none of these words
    // alone makes a placeholder.
    QTest::newRow("a conference with its year")
        << QString() << u"Proceedings of the 2021 Conference on Empirical Methods"_s << QString()
        << false;
    QTest::newRow("a journal of LaTeX") << QString() << u"TUGboat"_s << QString() << false;
    // Zero stands for a number not yet given, however many times it is repeated. "10" further down
    // also holds a zero but is a real volume.
    QTest::newRow("volume 0") << QString() << QString() << u"0"_s << true;
    QTest::newRow("volume 000") << QString() << QString() << u"000"_s << true;
    QTest::newRow("issue XX") << QString() << QString() << u"XX"_s << true;
    QTest::newRow("volume 10") << QString() << QString() << u"10"_s << false;
    QTest::newRow("issue S1") << QString() << QString() << u"S1"_s << false;
}

void TestMetadataExtractor::placeholderNames_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("placeholder");
    // The name is made of the letter x only, whatever the case. The rows below keep real names
    // with other letters beside the x.
    QTest::newRow("letters x") << u"Xxxxxxx Xxxxxxx"_s << true;
    QTest::newRow("capitals X with a dot") << u"X. XXXX"_s << true;
    QTest::newRow("a name with an x") << u"Xu Xin"_s << false;
    QTest::newRow("an initial X") << u"X. Li"_s << false;
    // There is no x in "12" and no letter at all. A test for "no letter other than x" would
    // wrongly accept it, so at least one x has to be there.
    QTest::newRow("no letters") << u"12"_s << false;
}

void TestMetadataExtractor::placeholderNames()
{
    QFETCH(QString, name);
    QFETCH(bool, placeholder);
    QCOMPARE(MetadataExtractor::isPlaceholderName(name), placeholder);
}

void TestMetadataExtractor::classPlaceholders()
{
    QFETCH(QString, doi);
    QFETCH(QString, journal);
    QFETCH(QString, number);
    QFETCH(bool, placeholder);
    // isNull() is the test here because unused columns hold QString(). One row therefore calls one
    // of the three checks, and the expected value applies to that check alone.
    if (!doi.isNull())
        QCOMPARE(MetadataExtractor::isPlaceholderDoi(doi), placeholder);
    if (!journal.isNull())
        QCOMPARE(MetadataExtractor::isPlaceholderJournal(journal), placeholder);
    if (!number.isNull())
        QCOMPARE(MetadataExtractor::isPlaceholderNumber(number), placeholder);
}

// The titles come from a PDF's own title field, where programs leave file names and defaults.
// False means that the text cannot serve as a title.
void TestMetadataExtractor::plausibleTitle_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<bool>("plausible");
    QTest::newRow("a paper's title") << u"Attention Is All You Need"_s << true;
    // "Node.js" looks like a file name with its ending, but words follow it. The file-name rule
    // therefore has to look at the whole title.
    QTest::newRow("title with a dotted word") << u"Node.js in Practice"_s << true;
    QTest::newRow("word processor prefix") << u"Microsoft Word - paper.docx"_s << false;
    // The prefix is enough for a refusal even if what follows reads like a real title.
    QTest::newRow("word processor prefix, real name")
        << u"Microsoft Word - Final version of the thesis"_s << false;
    QTest::newRow("file name") << u"main.tex"_s << false;
    QTest::newRow("file name of a PDF") << u"ms_revised_v3.pdf"_s << false;
    QTest::newRow("untitled") << u"Untitled"_s << false;
    QTest::newRow("blank") << u"  "_s << false;
}

void TestMetadataExtractor::plausibleTitle()
{
    QFETCH(QString, title);
    QFETCH(bool, plausible);
    QCOMPARE(MetadataExtractor::isPlausibleTitle(title), plausible);
}

// isCoverPage() gets the text of the first page and of the page after it. Wording that sheets and
// papers share, such as a request to cite, appears on both sides of the table.
void TestMetadataExtractor::coverPage_data()
{
    // The sentence of 51 characters is repeated 40 times, which makes a page of over two thousand
    // characters, long beside the first pages in the rows below.
    const QString paper = u"A Study of Things\nAnn Author\nAbstract\n"_s
        + u"We study things in depth and report what we found. "_s.repeated(40);
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("second");
    QTest::addColumn<bool>("cover");
    QTest::newRow("repository cover sheet")
        << u"Research Archive\nThis article was downloaded from the Research Archive.\n"
           "Terms of use: users may download and print one copy for personal use only.\n"_s
        << paper << true;
    QTest::newRow("download notice")
        << u"This article was downloaded by: [University Library]\nOn: 12 May 2014\n"
           "Full terms and conditions of use apply.\n"_s
        << paper << true;
    // The footer's words resemble a download notice, but the page carries the paper's full text,
    // so skipping it would lose the title page.
    QTest::newRow("paper with a download footer")
        << paper + u"\nDownloaded from example.org on 1 June 2020"_s << paper << false;
    // This page is as short as a cover sheet and has "Published online", yet the abstract and the
    // dateline belong to a title page.
    QTest::newRow("title page with a dateline")
        << u"A Study of Things\nAnn Author\nReceived: 2 May 1987 / Published online: 1 June 1988\n"
           "Abstract\nWe study things."_s
        << paper << false;
    QTest::newRow("front matter asking to be cited")
        << u"A Study of Things\nAnn Author\nPlease cite this article as: Author, A Study of "
           "Things, Journal of Things 36 (2023) 77-81\nPublished online: 1 June 2023"_s
        << paper << false;
    // The dateline that spoke for a title page above does not rescue this one: the download notice
    // makes it a cover sheet.
    QTest::newRow("dateline on a cover sheet")
        << u"This article was downloaded from the Research Archive.\n"
           "Published online: 1 June 1988"_s
        << paper << true;
    QTest::newRow("title page asking to cite it, with a dateline")
        << u"A Study of Things\nAnn Author\nAbstract\nWe study things.\n"
           "Received 2 May 1987; published online 1 June 1988\n"
           "Please cite this article as: Author, A Study of Things, J. Things 4 (1988) 1-9\n"_s
        << paper << false;
    // This title page has no abstract to be known by. The affiliation and the dates of receipt and
    // acceptance must suffice against the request to cite it.
    QTest::newRow("manuscript title page asking to cite it")
        << u"A Study of Things\nAnn Author\nDepartment of Things, Some University\n"
           "Received 2 May 1987; accepted 1 June 1988\n"
           "Please cite this article as: Author, A Study of Things, J. Things 4 (1988) 1-9\n"_s
        << paper << false;
    // The request to cite stands here beside the archive's name and terms of use, without a
    // dateline or an abstract, and the page counts as a cover.
    QTest::newRow("cover sheet asking to cite the paper")
        << u"Research Archive\nPlease cite this article as:\nA Study of Things\nAnn Author\n"
           "Terms of use apply.\n"_s
        << paper << true;
    // "Accepted manuscript" appears on this page and on the cover sheet of the next row. The
    // abstract and the article's own text make the difference.
    QTest::newRow("short first page of the paper in its accepted manuscript")
        << u"Table 1: Parameters of the runs.\n27.61 20.26\nORIGINAL RESEARCH\nA Study of "
           "Things\nAnn Author\nCorrespondence\nAnn Author, Some University.\nAbstract\nWe "
           "study things.\nAuthor\u2019s accepted manuscript 1"_s
        << paper << false;
    QTest::newRow("short cover sheet of an accepted manuscript")
        << u"Accepted manuscript of A Study of Things, by Ann Author, Some University."_s << paper
        << true;
    // Being short is not enough: without words typical of a cover sheet, a thesis's title page is
    // kept.
    QTest::newRow("short title page without cues")
        << u"A Thesis on Things\nAnn Author\n2019"_s << paper << false;
    // The words are those of a cover sheet, but no page follows that could be the paper's first,
    // so it is not treated as one.
    QTest::newRow("nothing after it") << u"Terms of use. Cover sheet."_s << QString() << false;
}

void TestMetadataExtractor::coverPage()
{
    QFETCH(QString, first);
    QFETCH(QString, second);
    QFETCH(bool, cover);
    QCOMPARE(MetadataExtractor::isCoverPage(first, second), cover);
}

// Decides whether the title in the file is the printed one in better spelling. True allows for
// losses in extraction, false is for another wording, even a close one.
void TestMetadataExtractor::spellsPrintedTitle_data()
{
    QTest::addColumn<QString>("printed");
    QTest::addColumn<QString>("fileTitle");
    QTest::addColumn<bool>("spells");
    QTest::newRow("same title") << u"Glacier Retreat: A Study"_s << u"Glacier Retreat: A Study"_s
                                << true;
    QTest::newRow("printed in capitals")
        << u"GLACIER RETREAT: A STUDY"_s << u"Glacier retreat: a study"_s << true;
    // The page lost "ff" in "Diffusion" and "Stiffness", each leaving a blank, and "Fl" in "Flow".
    // The rest of the letters agree in order, so the file's title is the same one.
    QTest::newRow("ligatures lost on the page")
        << u"On the Di usion of Sti ness in Ow"_s << u"On the Diffusion of Stiffness in Flow"_s
        << true;
    // The lost "fi" stood at the beginning of "financial", and the word before it ends in "f"
    // itself. That "f" must not be taken for a piece of the ligature.
    QTest::newRow("ligature after a word ending in f")
        << u"Analysis of nancial data"_s << u"Analysis of financial data"_s << true;
    // Accents are ignored and the en dash matches a hyphen, so "Modèles – résumé" and "Modeles -
    // resume" count as the same title.
    QTest::newRow("accents and dashes")
        << u"Mod\u00E8les \u2013 r\u00E9sum\u00E9"_s << u"Modeles - resume"_s << true;
    // The file's title is the beginning of the printed one, but a missing subtitle is a difference
    // in wording and not in spelling.
    QTest::newRow("another title")
        << u"Glacier Retreat: A Study"_s << u"Glacier Retreat"_s << false;
    // One letter differs. Letters may be missing where a ligature can explain it, but none may be
    // exchanged.
    QTest::newRow("a different word") << u"Deep Parsing"_s << u"Deep Passing"_s << false;
    QTest::newRow("nothing printed") << QString() << u"Glacier Retreat"_s << false;
}

void TestMetadataExtractor::spellsPrintedTitle()
{
    QFETCH(QString, printed);
    QFETCH(QString, fileTitle);
    QFETCH(bool, spells);
    QCOMPARE(MetadataExtractor::spellsPrintedTitle(printed, fileTitle), spells);
}

// A year that the title names is not a date of publication. It is dropped from the candidates
// unless the text prints it again outside the title.
void TestMetadataExtractor::withoutTitleYears_data()
{
    QTest::addColumn<QVector<QString>>("years");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QVector<QString>>("kept");
    const QString title = u"Estates, Tenants and the Land Question before 1914"_s;
    // The page prints the title in capitals, so its "1914" has to be recognised there regardless
    // of case.
    QTest::newRow("a year of the title only")
        << QVector<QString> { u"1914"_s } << title
        << u"ESTATES, TENANTS AND THE LAND QUESTION BEFORE 1914 Anna Maria di Stefano"_s
        << QVector<QString> {};
    QTest::newRow("another year kept")
        << QVector<QString> { u"1914"_s, u"2012"_s } << title
        << u"LAND QUESTION BEFORE 1914 Received 3 May 2012"_s << QVector<QString> { u"2012"_s };
    QTest::newRow("a title's year printed as the publication's too")
        << QVector<QString> { u"2019"_s } << u"Proceedings of the Workshop 2019"_s
        << u"Workshop 2019 \u00a9 2019 The Authors"_s << QVector<QString> { u"2019"_s };
    // "2019" is found inside "20190", but that is another number. The title thus names no year,
    // and the candidate stays.
    QTest::newRow("a longer number of the title names no year")
        << QVector<QString> { u"2019"_s } << u"Tracking 20190 Stars"_s << u"Tracking 20190 2019"_s
        << QVector<QString> { u"2019"_s };
    QTest::newRow("no title") << QVector<QString> { u"1914"_s } << QString() << u"1914"_s
                              << QVector<QString> { u"1914"_s };
    // U+0663 is an Arabic digit directly before "1914". It does not make a longer number of it, so
    // the title still names the year and the candidate goes.
    QTest::newRow("a digit beyond ASCII before the title's year")
        << QVector<QString> { u"1914"_s } << u"Land Question \u06631914"_s
        << u"LAND QUESTION Anna Maria di Stefano"_s << QVector<QString> {};
    // \xD800 is half of a surrogate pair and makes the string invalid UTF-16. The year is kept in
    // that case. The blank after the escape is needed, since the compiler would read hexadecimal
    // digits there as part of it.
    QTest::newRow("a title with a broken character names no year")
        << QVector<QString> { u"1914"_s } << u"Land Question \xD800 1914"_s
        << u"LAND QUESTION Anna Maria di Stefano"_s << QVector<QString> { u"1914"_s };
    // The candidate goes into the pattern unescaped, so its point matches any character and "19.4"
    // finds "1914" in the title.
    QTest::newRow("a year that is no number compared as a pattern")
        << QVector<QString> { u"19.4"_s } << u"Land Question before 1914"_s
        << u"LAND QUESTION Anna Maria di Stefano"_s << QVector<QString> {};
}

void TestMetadataExtractor::withoutTitleYears()
{
    QFETCH(QVector<QString>, years);
    QFETCH(QString, title);
    QFETCH(QString, text);
    QFETCH(QVector<QString>, kept);
    QCOMPARE(MetadataExtractor::withoutTitleYears(years, title, text), kept);
}

// Names are candidates read from the page's text, and a candidate that only opens an institution's
// name is dropped. The kept column lists those that remain, in their order.
void TestMetadataExtractor::withoutInstitutionNames_data()
{
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("kept");
    // "Max Planck" is followed by "Institute" on its line and goes. "P Tesfaye" is found as "P.
    // Tesfaye" with no such word after it and stays.
    QTest::newRow("an institute's opening words")
        << QStringList { u"P Tesfaye"_s, u"Max Planck"_s }
        << u"P. Tesfaye, MPH, RN 1,2\n1 Max Planck Institute for Iron Research, D\u00fcsseldorf"_s
        << QStringList { u"P Tesfaye"_s };
    QTest::newRow("a university's, also read one word a line")
        << QStringList { u"Abebe van 't Hof"_s, u"King Saud"_s }
        << u"Abebe van 't Hof\nDepartment\nof\nMathematics,\nKing\nSaud\nUniversity,\n"
           "5 Department of Mathematics, King Saud University, Riyadh"_s
        << QStringList { u"Abebe van 't Hof"_s };
    // The text breaks after every word, so "University" is not on the name's line. The name stands
    // in the middle of an affiliation, after "Economics,", and is dropped all the same.
    QTest::newRow("a university's read one word a line only")
        << QStringList { u"B Przybyszewska"_s, u"E\u00F6tv\u00F6s Lor\u00E1nd"_s }
        << u"B. Przybyszewska\u2020\n\u2020\nProfessor\nof\nEconomics,\nE\u00F6tv\u00F6s\n"
           "Lor\u00E1nd\nUniversity,\nBudapest,\nHungary.\nE-mail:\nb.p@example.org"_s
        << QStringList { u"B Przybyszewska"_s };
    // In the column read word by word, "University," has slipped to the top and no longer follows
    // the name. The other author's affiliation prints the full name on one line, and that is
    // enough to drop it.
    QTest::newRow("a university's read one word a line, its last word out of order")
        << QStringList { u"Anne-Laure Dubois-Martin"_s, u"E\u00F6tv\u00F6s Lor\u00E1nd"_s }
        << u"Yevhen Santos\u2021 and Anne-Laure Dubois-Martin\u00A7\n\u2021Associate Professor, "
           "E\u00F6tv\u00F6s Lor\u00E1nd University, Budapest, Hungary. E-mail: y.s@example.org\n"
           "University,\n\u00A7\nProfessor\nof\nEconomics,\nE\u00F6tv\u00F6s\nLor\u00E1nd\n"
           "Budapest,\nHungary.\nE-mail:\na.d@example.org"_s
        << QStringList { u"Anne-Laure Dubois-Martin"_s };
    // The same broken column without that second printing: nothing shows that the words open an
    // institution's name, so the candidate is kept.
    QTest::newRow("a name read one word a line and opening no institution elsewhere")
        << QStringList { u"Anne-Laure Dubois-Martin"_s, u"E\u00F6tv\u00F6s Lor\u00E1nd"_s }
        << u"Yevhen Santos\u2021 and Anne-Laure Dubois-Martin\u00A7\n\u2021Associate Professor, "
           "University of Vienna. E-mail: y.s@example.org\nUniversity,\n\u00A7\nProfessor\nof\n"
           "Economics,\nE\u00F6tv\u00F6s\nLor\u00E1nd\nBudapest,\nHungary."_s
        << QStringList { u"Anne-Laure Dubois-Martin"_s, u"E\u00F6tv\u00F6s Lor\u00E1nd"_s };
    // Here the name opens the text instead of standing inside an affiliation, so the "University"
    // on the line after it belongs to the next item and the name stays.
    QTest::newRow("a table's cell read one word a line, its name first")
        << QStringList { u"Anna Smith"_s } << u"Anna\nSmith\nUniversity\nof\nOslo,\nNorway"_s
        << QStringList { u"Anna Smith"_s };
    // The candidate has its initials apart, the page prints them as "KU". They must match, or "K U
    // Leuven" would pass for a person.
    QTest::newRow("initials printed together")
        << QStringList { u"K U Leuven"_s } << u"KU Leuven Institute of Mechanics"_s
        << QStringList {};
    // One printing that stands for a person outweighs the one before "Institute", so the name is
    // kept.
    QTest::newRow("an author printed on his own too")
        << QStringList { u"Max Planck"_s }
        << u"Max Planck 1\n1 Max Planck Institute for Physics, Munich"_s
        << QStringList { u"Max Planck"_s };
    // The line break separates person and affiliation. Names and affiliations are often printed
    // this way, so a search across line ends would drop real authors.
    QTest::newRow("an affiliation on the line below")
        << QStringList { u"Anna Smith"_s } << u"Anna Smith\nUniversity of Oslo"_s
        << QStringList { u"Anna Smith"_s };
    // "Smith" is only the beginning of "Smithson", so this is no printing of the candidate and
    // says nothing against it.
    QTest::newRow("a longer word") << QStringList { u"Ann Smith"_s }
                                   << u"Ann Smithson University"_s << QStringList { u"Ann Smith"_s };
    // A tab between the name and "UNIVERSITY" counts like a blank, and capitals match the
    // candidate's mixed case.
    QTest::newRow("in capitals, after a tab")
        << QStringList { u"Ann Smith"_s, u"King Saud"_s }
        << u"ANN SMITH\nKING SAUD\tUNIVERSITY, Riyadh"_s << QStringList { u"Ann Smith"_s };
    QTest::newRow("letters beyond ASCII")
        << QStringList { u"Jos\u00E9 Mar\u00EDa Ibarra"_s, u"P\u00E1zm\u00E1ny P\u00E9ter"_s }
        << u"Jos\u00E9 Mar\u00EDa Ibarra 1\n1 P\u00C1ZM\u00C1NY P\u00C9TER UNIVERSITY, Budapest"_s
        << QStringList { u"Jos\u00E9 Mar\u00EDa Ibarra"_s };
    QTest::newRow("hyphens and apostrophes")
        << QStringList { u"Jean-Luc O'Brien"_s, u"Saint-Exupery"_s }
        << u"Jean-Luc O'Brien 1\n1 SAINT-EXUPERY University, Lyon"_s
        << QStringList { u"Jean-Luc O'Brien"_s };
    QTest::newRow("particles, in another case")
        << QStringList { u"Anna de la Cruz"_s, u"Ludwig van Beethoven"_s }
        << u"Anna de la Cruz 1\n1 LUDWIG VAN BEETHOVEN Foundation, Bonn"_s
        << QStringList { u"Anna de la Cruz"_s };
    // The full stops of "J.R." are ignored against the "J R" of the candidate, and no blank is
    // needed between the initials.
    QTest::newRow("initials with full stops")
        << QStringList { u"J R Tolkien"_s } << u"J.R. Tolkien Institute, Oxford"_s
        << QStringList {};
    // The first four printings are not the name: more letters stand before it, or a combining
    // accent changes its last one. Only the printing before "University" counts, so nothing speaks
    // for a person and the name goes.
    QTest::newRow("inside longer words, beside letters and marks beyond ASCII")
        << QStringList { u"Ann Smith"_s }
        << u"Joann Smith\nAnn Smith\u0301\n\u00C9Ann Smith\n\U0001D400Ann Smith\n"
           "Ann Smith University"_s
        << QStringList {};
    // Unicode case folding maps the Kelvin sign U+212A to "k" and the long s U+017F to "s", so the
    // odd characters still spell "Kai Ross".
    QTest::newRow("the Kelvin sign and the long s")
        << QStringList { u"Kai Ross"_s } << u"\u212Aai Ro\u017Fs University"_s << QStringList {};
    // The dotted capital U+0130 does not fold to a plain "i", so the text never prints the
    // candidate and it stays.
    QTest::newRow("dotted capital I")
        << QStringList { u"Ilker Ince"_s } << u"\u0130lker \u0130nce University"_s
        << QStringList { u"Ilker Ince"_s };
    // "YILMAZ" matches the candidate with the plain i, which goes. The author with the dotless i
    // is another spelling and is printed on his own.
    QTest::newRow("dotless i") << QStringList { u"Yilmaz"_s, u"Y\u0131lmaz Demir"_s }
                               << u"Y\u0131lmaz Demir 1\n1 YILMAZ University"_s
                               << QStringList { u"Y\u0131lmaz Demir"_s };
    QTest::newRow("letters beyond ASCII in capitals")
        << QStringList { u"Eszter K\u00E4\u00E4ri\u00E4inen"_s, u"Milica \u00C7elik"_s,
               u"Ji\u0159\u00ED \u0160t\u011Bp\u00E1nek"_s }
        << u"Eszter K\u00E4\u00E4ri\u00E4inen 1\n1 MILICA \u00C7ELIK UNIVERSITY, Ankara\n"
           "2 JI\u0158\u00CD \u0160T\u011AP\u00C1NEK Institute, Brno"_s
        << QStringList { u"Eszter K\u00E4\u00E4ri\u00E4inen"_s };
    // The capital sharp s U+1E9E matches the small one, and the first name goes. "ss" for "ß" is a
    // change of length that is not matched, so "Otto Groß" stays.
    QTest::newRow("a sharp s against its capital")
        << QStringList { u"Anna Stra\u00DFer"_s, u"Otto Gro\u00DF"_s }
        << u"ANNA STRA\u1E9EER Institute\nOtto Gross Institute"_s
        << QStringList { u"Otto Gro\u00DF"_s };
    // Capital sigma has two small forms, and the name ends in the final one, U+03C2. It still
    // matches the capitals on the page, accents included.
    QTest::newRow("Greek letters")
        << QStringList { u"\u0394\u03B7\u03BC\u03AE\u03C4\u03C1\u03B7\u03C2"_s, u"Nikos Pappas"_s }
        << u"\u0394\u0397\u039C\u0389\u03A4\u03A1\u0397\u03A3 University\nNikos Pappas 1"_s
        << QStringList { u"Nikos Pappas"_s };
}

void TestMetadataExtractor::withoutInstitutionNames()
{
    QFETCH(QStringList, names);
    QFETCH(QString, text);
    QFETCH(QStringList, kept);
    QCOMPARE(MetadataExtractor::withoutInstitutionNames(names, text), kept);
}

// The parts column lists each given name or initial by itself and the whole family name last, with
// particles and suffixes inside it. A word's place in the list thus shows which side it was
// counted to.
void TestMetadataExtractor::authorNames_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QStringList>("parts");
    QTest::newRow("given and surname")
        << u"Maria Keller"_s << QStringList { u"Maria"_s, u"Keller"_s };
    QTest::newRow("particle") << u"Wanjiru von Neumann"_s
                              << QStringList { u"Wanjiru"_s, u"von Neumann"_s };
    QTest::newRow("two particles")
        << u"Anna van der Berg"_s << QStringList { u"Anna"_s, u"van der Berg"_s };
    QTest::newRow("apostrophe particle")
        << u"Joost van 't Hof"_s << QStringList { u"Joost"_s, u"van 't Hof"_s };
    QTest::newRow("capital particle")
        << u"Jean Le Roux"_s << QStringList { u"Jean"_s, u"Le Roux"_s };
    // The initial loses its full stop, so "J." and "J" give the same part.
    QTest::newRow("middle initial")
        << u"Thomas J. Brandt"_s << QStringList { u"Thomas"_s, u"J"_s, u"Brandt"_s };
    QTest::newRow("capitals") << u"MARIA O'BRIEN-SMITH"_s
                              << QStringList { u"Maria"_s, u"O'Brien-Smith"_s };
    // An apostrophe inside a name that is no elided particle's marks a glottal stop or a
    // syllable's break: the letters after it stay small.
    QTest::newRow("capitals of a family name with a glottal stop")
        << u"T. SALAVE\u2019A"_s << QStringList { u"T"_s, u"Salave\u2019a"_s };
    QTest::newRow("capitals of a given name broken at its syllables")
        << u"SHIN'ICHI TANAKA"_s << QStringList { u"Shin'ichi"_s, u"Tanaka"_s };
    QTest::newRow("capitals of an Italian family name's elided particle")
        << u"LUCA DELL'ORTO"_s << QStringList { u"Luca"_s, u"Dell'Orto"_s };
    QTest::newRow("capitals of a family name's elided article")
        << u"MARCO D'ANGELO"_s << QStringList { u"Marco"_s, u"D'Angelo"_s };
    // "MCGREGOR" gets its inner capital back when it is the family name. The next row has
    // "MCEBISI" in the given name's place, where the same letters must not become "McEbisi".
    QTest::newRow("capitals of a Scottish or Irish family name")
        << u"EWAN R. MCGREGOR"_s << QStringList { u"Ewan"_s, u"R"_s, u"McGregor"_s };
    QTest::newRow("a given name in capitals opening with Mc")
        << u"MCEBISI T. MCGREGOR"_s << QStringList { u"Mcebisi"_s, u"T"_s, u"McGregor"_s };
    QTest::newRow("a given name opening with Mc before a family name in capitals")
        << u"Mcebisi DLAMINI"_s << QStringList { u"Mcebisi"_s, u"Dlamini"_s };
    QTest::newRow("a family name in capitals opening with Mc after a given name")
        << u"Ewan MCGREGOR"_s << QStringList { u"Ewan"_s, u"McGregor"_s };
    // The comma puts the family name first. The rule for "Mc" has to follow the role and not the
    // position: the word before the comma gets the inner capital, the word after it does not.
    QTest::newRow("a family name first in capitals opening with Mc")
        << u"MCGREGOR, MCEBISI"_s << QStringList { u"Mcebisi"_s, u"McGregor"_s };
    // "HUI" in capitals could be read as three initials run together. It is a name, while the
    // single "K" is an initial.
    QTest::newRow("a given name of three capitals is no initials")
        << u"HUI K LI"_s << QStringList { u"Hui"_s, u"K"_s, u"Li"_s };
    QTest::newRow("particles in capitals")
        << u"WIREMU F. VAN DER BERG"_s << QStringList { u"Wiremu"_s, u"F"_s, u"van der Berg"_s };
    QTest::newRow("particle in capitals after an initial")
        << u"Z. VON NEUMANN"_s << QStringList { u"Z"_s, u"von Neumann"_s };
    QTest::newRow("particle and its article in capitals after initials")
        << u"C. L. VON DEM BUSSCHE"_s << QStringList { u"C"_s, u"L"_s, u"von dem Bussche"_s };
    // Only the family name's last word is in mixed case here. The particles are still recognised
    // in capitals and put in small letters.
    QTest::newRow("particles in small capitals")
        << u"B. M. DE LA Cruz"_s << QStringList { u"B"_s, u"M"_s, u"de la Cruz"_s };
    QTest::newRow("inner capitals kept")
        << u"Ewan McDonald"_s << QStringList { u"Ewan"_s, u"McDonald"_s };
    // "Di" is a particle in "Di Marco" further down, but as the first of two words it has to be
    // the given name.
    QTest::newRow("given name that looks like a particle")
        << u"Di Wu"_s << QStringList { u"Di"_s, u"Wu"_s };
    QTest::newRow("surname first")
        << u"van Dijk, Pieter"_s << QStringList { u"Pieter"_s, u"van Dijk"_s };
    QTest::newRow("a family name of two words after two given names")
        << u"Jos\u00E9 Luis Rodr\u00EDguez Zapatero"_s
        << QStringList { u"Jos\u00E9"_s, u"Luis"_s, u"Rodr\u00EDguez Zapatero"_s };
    // Three words with no particle can be split either way. Here two go to the family name, while
    // "Anna Maria Schmidt" below has two given names, so the number of words does not decide.
    QTest::newRow("a family name of two words after one given name")
        << u"Marta S\u00E1nchez Gil"_s << QStringList { u"Marta"_s, u"S\u00E1nchez Gil"_s };
    QTest::newRow("a family name of two words after initials")
        << u"F. J. G\u00F3mez P\u00E9rez"_s
        << QStringList { u"F"_s, u"J"_s, u"G\u00F3mez P\u00E9rez"_s };
    // The Vietnamese rows all split as two given names and one family name. They vary the accents,
    // the stroked D and the length down to two letters, since the split must not depend on any one
    // of these.
    QTest::newRow("a Vietnamese family name after two given names")
        << u"Quoc Bao Tran"_s << QStringList { u"Quoc"_s, u"Bao"_s, u"Tran"_s };
    QTest::newRow("a Vietnamese family name with its accents after two given names")
        << u"Thanh H\u00E0 L\u00EA"_s << QStringList { u"Thanh"_s, u"H\u00E0"_s, u"L\u00EA"_s };
    QTest::newRow("a Vietnamese family name of two letters after two given names")
        << u"Minh T\u00FA Do"_s << QStringList { u"Minh"_s, u"T\u00FA"_s, u"Do"_s };
    QTest::newRow("a Vietnamese family name with its stroked D after two given names")
        << u"Minh T\u00FA \u0110\u1ED7"_s
        << QStringList { u"Minh"_s, u"T\u00FA"_s, u"\u0110\u1ED7"_s };
    QTest::newRow("a Vietnamese family name with its stroked D and accent after two given names")
        << u"Ho\u00E0i An \u0110o\u00E0n"_s
        << QStringList { u"Ho\u00E0i"_s, u"An"_s, u"\u0110o\u00E0n"_s };
    QTest::newRow("a Vietnamese family name with its grave accent after two given names")
        << u"Thi Thu H\u00E0"_s << QStringList { u"Thi"_s, u"Thu"_s, u"H\u00E0"_s };
    QTest::newRow("a Vietnamese family name with its circumflex after two given names")
        << u"Quang Huy L\u00E2m"_s << QStringList { u"Quang"_s, u"Huy"_s, u"L\u00E2m"_s };
    // "Ho" might begin a family name of two words, "Ho Leung", but it is counted to the given
    // names. In the next row "Au Yeung" is one compound name and stays together.
    QTest::newRow("a Cantonese family name after two given names, the second a family name too")
        << u"Tsz Ho Leung"_s << QStringList { u"Tsz"_s, u"Ho"_s, u"Leung"_s };
    QTest::newRow("a Cantonese compound family name after a given name")
        << u"Chi-Keung Au Yeung"_s << QStringList { u"Chi-Keung"_s, u"Au Yeung"_s };
    QTest::newRow("a Telugu family name after two given names, the second no list's")
        << u"Lakshmi Narayana Rao"_s << QStringList { u"Lakshmi"_s, u"Narayana"_s, u"Rao"_s };
    QTest::newRow("a Telugu family name after two given names that no list holds")
        << u"Venkata Ramana Reddy"_s << QStringList { u"Venkata"_s, u"Ramana"_s, u"Reddy"_s };
    // The same word "Rao" closes a name four lines up as the family name. In the middle it is a
    // given name, so its place matters as well as its meaning.
    QTest::newRow("a Telugu family name's word as the second of two given names")
        << u"Srinivasa Rao Kandula"_s << QStringList { u"Srinivasa"_s, u"Rao"_s, u"Kandula"_s };
    // "y" joins two family names and must not be taken for an initial, in small letters or between
    // words in capitals.
    QTest::newRow("two family names joined by y after an initial")
        << u"S Ram\u00F3n y Cajal"_s << QStringList { u"S"_s, u"Ram\u00F3n y Cajal"_s };
    QTest::newRow("two family names in capitals joined by y after an initial")
        << u"S RAM\u00D3N y CAJAL"_s << QStringList { u"S"_s, u"Ram\u00F3n y Cajal"_s };
    QTest::newRow("two family names joined by y after a given name")
        << u"Santiago Ram\u00F3n y Cajal"_s
        << QStringList { u"Santiago"_s, u"Ram\u00F3n y Cajal"_s };
    QTest::newRow("two family names joined by e after initials")
        << u"J P Castro e Silva"_s << QStringList { u"J"_s, u"P"_s, u"Castro e Silva"_s };
    // In capitals "E" may be the joining word or an initial. Between "COSTA" and "SILVA", after
    // two given names, it joins and is put in small letters.
    QTest::newRow("two family names joined by E in capitals after two given names")
        << u"ANA LU\u00CDSA COSTA E SILVA"_s
        << QStringList { u"Ana"_s, u"Lu\u00EDsa"_s, u"Costa e Silva"_s };
    QTest::newRow("two family names in capitals joined by E after given names in their case")
        << u"Ana Lu\u00EDsa COSTA E SILVA"_s
        << QStringList { u"Ana"_s, u"Lu\u00EDsa"_s, u"Costa e Silva"_s };
    // The word before "E" is the given name Paulo, so there is no first family name to join, and
    // "E" stays a capital initial.
    QTest::newRow("an initial E in capitals after two given names")
        << u"JO\u00C3O PAULO E SILVA"_s
        << QStringList { u"Jo\u00E3o"_s, u"Paulo"_s, u"E"_s, u"Silva"_s };
    QTest::newRow("two given names before one family name")
        << u"Anna Maria Schmidt"_s << QStringList { u"Anna"_s, u"Maria"_s, u"Schmidt"_s };
    QTest::newRow("Arabic article")
        << u"Rachid El Fassi"_s << QStringList { u"Rachid"_s, u"El Fassi"_s };
    QTest::newRow("Arabic kinship word and article")
        << u"Karim Abd El Aziz"_s << QStringList { u"Karim"_s, u"Abd El Aziz"_s };
    QTest::newRow("Ben in a family name")
        << u"Mohamed Ben Ali"_s << QStringList { u"Mohamed"_s, u"Ben Ali"_s };
    // "El" sits inside the given name here, since "Ben Salah" already makes the family name. "El",
    // "Houda" come out as separate parts, whereas "El Fassi" above is a family name as a whole.
    QTest::newRow("an Arabic article inside a given name before a family name's Ben")
        << u"Nour El Houda Ben Salah"_s
        << QStringList { u"Nour"_s, u"El"_s, u"Houda"_s, u"Ben Salah"_s };
    QTest::newRow("an Arabic article inside a given name, in capitals")
        << u"NOUR EL HOUDA BEN SALAH"_s
        << QStringList { u"Nour"_s, u"El"_s, u"Houda"_s, u"Ben Salah"_s };
    QTest::newRow("an Arabic article inside a given name before a family name of one word")
        << u"Nour El Houda Benali"_s << QStringList { u"Nour"_s, u"El"_s, u"Houda"_s, u"Benali"_s };
    // The counterpart of the rows above: with nothing after "Hassan" to serve as family name, "El"
    // opens the family name.
    QTest::newRow("an Arabic article opening a family name, a given name after it")
        << u"Omar El Hassan"_s << QStringList { u"Omar"_s, u"El Hassan"_s };
    QTest::newRow("Abdel in a family name")
        << u"Rania Abdel Rahman"_s << QStringList { u"Rania"_s, u"Abdel Rahman"_s };
    QTest::newRow("a Malay name's binti")
        << u"Nurul Huda binti Ismail"_s << QStringList { u"Nurul"_s, u"Huda"_s, u"binti Ismail"_s };
    QTest::newRow("an Irish family name with its article")
        << u"Se\u00E1n Mac an tSaoir"_s << QStringList { u"Se\u00E1n"_s, u"Mac an tSaoir"_s };
    // The Irish prefixed t stays small before the capital: "TSAOI" becomes "tSaoi". Lowering all
    // but the first letter would give "Tsaoi".
    QTest::newRow("an Irish family name with its article in capitals")
        << u"OIS\u00CDN MAC AN TSAOI"_s << QStringList { u"Ois\u00EDn"_s, u"Mac an tSaoi"_s };
    QTest::newRow("an Irish family name with its article in capitals after a given name")
        << u"Aoife NIC AN BHAIRD"_s << QStringList { u"Aoife"_s, u"Nic an Bhaird"_s };
    QTest::newRow("an Irish family name of Mac and two words")
        << u"Se\u00E1n Mac Giolla Ph\u00E1draig"_s
        << QStringList { u"Se\u00E1n"_s, u"Mac Giolla Ph\u00E1draig"_s };
    // "Mac" takes two further words into the family name, and the initial before it stays on the
    // given side.
    QTest::newRow("an Irish family name of Mac and two words in capitals")
        << u"CIAR\u00C1N F. MAC GIOLLA PH\u00C1DRAIG"_s
        << QStringList { u"Ciar\u00E1n"_s, u"F"_s, u"Mac Giolla Ph\u00E1draig"_s };
    QTest::newRow("an Irish family name of Mac and two words in capitals after a given name")
        << u"Ruair\u00ED MAC GIOLLA PH\u00C1DRAIG"_s
        << QStringList { u"Ruair\u00ED"_s, u"Mac Giolla Ph\u00E1draig"_s };
    // The given name is in its usual case, so the capitals mark the family name from "VON" on. The
    // particle still comes out in small letters.
    QTest::newRow("a particle in capitals before a family name in capitals after a given name")
        << u"Hans-Peter VON ARNIM"_s << QStringList { u"Hans-Peter"_s, u"von Arnim"_s };
    QTest::newRow("particles in capitals before a family name in capitals after given names")
        << u"Anne Marie VAN DEN HEUVEL"_s
        << QStringList { u"Anne"_s, u"Marie"_s, u"van den Heuvel"_s };
    // The particle stands inside the family name and not at its start. The capitals show that
    // "DÍAZ" belongs to it as well.
    QTest::newRow("a particle in capitals inside a family name in capitals after given names")
        << u"Carlos Alberto D\u00CDAZ DEL CASTILLO"_s
        << QStringList { u"Carlos"_s, u"Alberto"_s, u"D\u00EDaz del Castillo"_s };
    QTest::newRow("an Irish family name's \u00D3")
        << u"Eoin \u00D3 Briain"_s << QStringList { u"Eoin"_s, u"\u00D3 Briain"_s };
    QTest::newRow("an Irish family name's N\u00ED after two given names")
        << u"Anna Maria N\u00ED Dhomhnaill"_s
        << QStringList { u"Anna"_s, u"Maria"_s, u"N\u00ED Dhomhnaill"_s };
    QTest::newRow("an Italian contracted particle")
        << u"Giulia Dalla Costa"_s << QStringList { u"Giulia"_s, u"Dalla Costa"_s };
    QTest::newRow("an Italian particle of three letters")
        << u"Luca Dal Monte"_s << QStringList { u"Luca"_s, u"Dal Monte"_s };
    QTest::newRow("an Italian particle of three letters in capitals after two given names")
        << u"Juan Carlos DAL MONTE"_s << QStringList { u"Juan"_s, u"Carlos"_s, u"Dal Monte"_s };
    QTest::newRow("an Italian particle after a given name no list holds")
        << u"Giovanni Battista Della Valle"_s
        << QStringList { u"Giovanni"_s, u"Battista"_s, u"Della Valle"_s };
    QTest::newRow("a particle inside a family name of two words")
        << u"Luis Fern\u00E1ndez de C\u00F3rdoba"_s
        << QStringList { u"Luis"_s, u"Fern\u00E1ndez de C\u00F3rdoba"_s };
    QTest::newRow("a Romanian given name printed with a cedilla for its comma below")
        << u"Bogdan \u015Etefan Ni\u0163\u0103"_s
        << QStringList { u"Bogdan"_s, u"\u015Etefan"_s, u"Ni\u0163\u0103"_s };
    QTest::newRow("a particle after two given names")
        << u"Jan Willem van der Berg"_s << QStringList { u"Jan"_s, u"Willem"_s, u"van der Berg"_s };
    QTest::newRow("a Dutch particle after a given name no list holds")
        << u"Muhammad Faiz van \u2019t Veer"_s
        << QStringList { u"Muhammad"_s, u"Faiz"_s, u"van \u2019t Veer"_s };
    QTest::newRow("Arabic particles in capitals")
        << u"KARIM ABD EL AZIZ"_s << QStringList { u"Karim"_s, u"Abd El Aziz"_s };
    QTest::newRow("a patronymic's ibn in capitals after initials")
        << u"A. N. IBN RASHID"_s << QStringList { u"A"_s, u"N"_s, u"ibn Rashid"_s };
    QTest::newRow("a patronymic's bin in capitals after two given names")
        << u"MUHAMMAD FAIZ BIN ABDULLAH"_s
        << QStringList { u"Muhammad"_s, u"Faiz"_s, u"bin Abdullah"_s };
    QTest::newRow("a Malay name's binti in capitals")
        << u"NURUL HUDA BINTI ISMAIL"_s << QStringList { u"Nurul"_s, u"Huda"_s, u"binti Ismail"_s };
    // Names in capitals do not show whether the second part was small. The word lists settle it:
    // "Ji-hoon" here, "Hans-Peter" in the next row, and both parts capitalised for "Mei-Xia",
    // which they lack.
    QTest::newRow("a hyphenated given name in capitals as the lists spell it")
        << u"JI-HOON LEE"_s << QStringList { u"Ji-hoon"_s, u"Lee"_s };
    QTest::newRow("a hyphenated given name in capitals with both parts capitalised")
        << u"HANS-PETER S. VON ARNIM"_s << QStringList { u"Hans-Peter"_s, u"S"_s, u"von Arnim"_s };
    QTest::newRow("a hyphenated given name in capitals that the lists lack")
        << u"MEI-XIA CHOU"_s << QStringList { u"Mei-Xia"_s, u"Chou"_s };
    // "Ben" opens a family name in "Ben Ali", but with only one word after it and none before, it
    // is the given name.
    QTest::newRow("Ben as a given name") << u"Ben Salem"_s << QStringList { u"Ben"_s, u"Salem"_s };
    // Three capitals before a particle might pass for initials, A, N and A. They are one given
    // name, as is "JAN" below.
    QTest::newRow("a short given name in capitals before particles")
        << u"ANA DOS SANTOS"_s << QStringList { u"Ana"_s, u"dos Santos"_s };
    QTest::newRow("a short given name in capitals before a particle")
        << u"JAN DE BOER"_s << QStringList { u"Jan"_s, u"de Boer"_s };
    QTest::newRow("a French particle alone in capitals")
        << u"JEAN-PIERRE LE GALL"_s << QStringList { u"Jean-Pierre"_s, u"Le Gall"_s };
    // Italian "Di" and French "Le" keep their capital, unlike "de" in "de Boer", so capitals are
    // not simply lowered for every particle.
    QTest::newRow("an Italian particle alone in capitals")
        << u"GIOVANNI DI MARCO"_s << QStringList { u"Giovanni"_s, u"Di Marco"_s };
    QTest::newRow("a particle inside a family name of two words in capitals")
        << u"LUIS FERN\u00C1NDEZ DE C\u00D3RDOBA"_s
        << QStringList { u"Luis"_s, u"Fern\u00E1ndez de C\u00F3rdoba"_s };
    // A generational suffix is attached to the family name, and "III" stays in capitals even when
    // the whole name is lowered in the next row.
    QTest::newRow("generational suffix")
        << u"John A. Smith III"_s << QStringList { u"John"_s, u"A"_s, u"Smith III"_s };
    QTest::newRow("generational suffix in capitals")
        << u"JOHN SMITH III"_s << QStringList { u"John"_s, u"Smith III"_s };
    // "King Jr." keeps its full stop, in contrast to initials, which lose theirs.
    QTest::newRow("suffix after a surname")
        << u"Martin Luther King Jr."_s << QStringList { u"Martin"_s, u"Luther"_s, u"King Jr."_s };
    QTest::newRow("two particles in capitals")
        << u"MARIE DE LA ROSA"_s << QStringList { u"Marie"_s, u"de la Rosa"_s };
    QTest::newRow("Turkish capitals") << u"\u00C7\u0130\u011EDEM \u015EAH\u0130N"_s
                                      << QStringList { u"\u00C7i\u011Fdem"_s, u"\u015Eahin"_s };
    // Ordinary lowering turns "I" into "i". With Turkish letters in the name it has to become the
    // dotless U+0131, giving "Taşkın".
    QTest::newRow("Turkish capitals with a dotless i")
        << u"G\u00D6KHAN TA\u015EKIN"_s << QStringList { u"G\u00F6khan"_s, u"Ta\u015Fk\u0131n"_s };
    QTest::newRow("Turkish capitals of a dotted i that the lists spell so")
        << u"\u00D6MER FARUK \u015EAHIN"_s
        << QStringList { u"\u00D6mer"_s, u"Faruk"_s, u"\u015Eahin"_s };
    QTest::newRow("a dotted capital I in the given name tells the family name's I")
        << u"\u0130LKER AKIN"_s << QStringList { u"\u0130lker"_s, u"Ak\u0131n"_s };
    // The font's "L" and quote are one letter, U+013D, so the quote disappears and "UBOMÍR" is
    // lowered as the rest of the same word.
    QTest::newRow("a Slovak \u013D that a font prints as L and a quote, from capitals")
        << u"L\u2019UBOM\u00CDR K. \u0160\u0164ASTN\u00DD"_s
        << QStringList { u"\u013Dubom\u00EDr"_s, u"K"_s, u"\u0160\u0165astn\u00FD"_s };
    QTest::newRow("a Slovak \u013D and \u0165 that a font prints as a letter and a quote")
        << u"L\u2019ubom\u00EDr Kmet\u2019"_s
        << QStringList { u"\u013Dubom\u00EDr"_s, u"Kme\u0165"_s };
    // The quote after "L" is a real elision here, and the letter after it keeps its capital. The
    // next row leaves a quote inside a Russian name alone too.
    QTest::newRow("a French elision in capitals the lists lack stays")
        << u"MARIE L\u2019HEUREUX"_s << QStringList { u"Marie"_s, u"L\u2019Heureux"_s };
    QTest::newRow("a Russian soft sign inside a name stays")
        << u"Ol\u2019ga Vasil\u2019eva"_s << QStringList { u"Ol\u2019ga"_s, u"Vasil\u2019eva"_s };
    QTest::newRow("a Turkish given name opening with a dotted capital I")
        << u"\u0130PEK \u00DCNAL"_s << QStringList { u"\u0130pek"_s, u"\u00DCnal"_s };
    QTest::newRow("a family name in capitals that the lists spell with a dotless i")
        << u"G\u00F6khan \u00C7AKIR"_s << QStringList { u"G\u00F6khan"_s, u"\u00C7ak\u0131r"_s };
    // With both spellings in the lists and no Turkish letter or page text to decide, the plain "i"
    // is kept.
    QTest::newRow("a family name in plain capitals that the lists spell both ways")
        << u"Selin YILDIRIM"_s << QStringList { u"Selin"_s, u"Yildirim"_s };
    // "Ç" occurs in French as well, so this letter alone does not turn "I" into the dotless form.
    QTest::newRow("a French family name with a cedilla keeps its plain i")
        << u"Luc FRAN\u00C7OIS"_s << QStringList { u"Luc"_s, u"Fran\u00E7ois"_s };
    // The last sigma of each name has to become the final form U+03C2. Lowering letter by letter
    // would give U+03C3 there.
    QTest::newRow("Greek capitals")
        << u"\u039D\u038A\u039A\u039F\u03A3 \u03A0\u0391\u03A0\u0391\u0394\u038C\u03A0\u039F\u03A5\u039B\u039F\u03A3"_s
        << QStringList { u"\u039D\u03AF\u03BA\u03BF\u03C2"_s,
               u"\u03A0\u03B1\u03C0\u03B1\u03B4\u03CC\u03C0\u03BF\u03C5\u03BB\u03BF\u03C2"_s };
    // "del Carmen" goes on with the given name María, so the particle does not open the family
    // name here. Its words are listed as separate given parts.
    QTest::newRow("a given name going on with an invocation of Mary")
        << u"Mar\u00EDa del Carmen Ruiz"_s
        << QStringList { u"Mar\u00EDa"_s, u"del"_s, u"Carmen"_s, u"Ruiz"_s };
    // There are two groups of particles: "de los Ángeles" belongs to the given name, "de la
    // Fuente" is the family name. Splitting at the first particle would be wrong.
    QTest::newRow("an invocation of Mary after two particles, then a particle")
        << u"Mar\u00EDa de los \u00C1ngeles de la Fuente"_s
        << QStringList { u"Mar\u00EDa"_s, u"de"_s, u"los"_s, u"\u00C1ngeles"_s, u"de la Fuente"_s };
    QTest::newRow("a Portuguese given name going on with an invocation of Mary")
        << u"Maria do Carmo Sousa e Castro"_s
        << QStringList { u"Maria"_s, u"do"_s, u"Carmo"_s, u"Sousa e Castro"_s };
    // The invocation is shortened to "C." and is known only by "do" and the initial before the
    // next particle. "Costa Ribeiro" after "da" stays whole.
    QTest::newRow("a Portuguese invocation of Mary as its initial before a particle")
        << u"M. do C. da Costa Ribeiro"_s
        << QStringList { u"M"_s, u"do"_s, u"C"_s, u"da Costa Ribeiro"_s };
    QTest::newRow("a Spanish invocation of Mary as its initial after two particles")
        << u"M. de los \u00C1. Guti\u00E9rrez Sol\u00EDs"_s
        << QStringList { u"M"_s, u"de"_s, u"los"_s, u"\u00C1"_s, u"Guti\u00E9rrez Sol\u00EDs"_s };
    QTest::newRow("a Portuguese invocation of Mary before one family name")
        << u"Maria da Concei\u00E7\u00E3o Tavares"_s
        << QStringList { u"Maria"_s, u"da"_s, u"Concei\u00E7\u00E3o"_s, u"Tavares"_s };
    // The Spanish family name's first word before a particle ("Fern\u00E1ndez de C\u00F3rdoba")
    // is no part of a patronymic.
    QTest::newRow("given names the lists lack before a patronymic's bin")
        << u"Muhammad Faiz bin Abdullah"_s
        << QStringList { u"Muhammad"_s, u"Faiz"_s, u"bin Abdullah"_s };
    // The blank after the hyphen is left from a line break and is taken out. In the next row the
    // second part stays small, so joining does not capitalise it.
    QTest::newRow("a family name of two read across its line break after the hyphen")
        << u"Berend Vermeulen- Botha"_s << QStringList { u"Berend"_s, u"Vermeulen-Botha"_s };
    QTest::newRow("a given name read across its line break after the hyphen")
        << u"Jae- won Park"_s << QStringList { u"Jae-won"_s, u"Park"_s };
    // The accent is U+0301, a character of its own after "E". It must not end the word, or "MILE"
    // would be taken as a new one and begin with a capital. It is not merged with the letter
    // either.
    QTest::newRow("capitals with an accent as a mark of its own")
        << u"E\u0301MILE ZOLA"_s << QStringList { u"E\u0301mile"_s, u"Zola"_s };
}

void TestMetadataExtractor::authorNames()
{
    QFETCH(QString, name);
    QFETCH(QStringList, parts);
    // A list with one name goes in and a list with one person must come out, so a name split into
    // two persons fails as well.
    QCOMPARE(MetadataExtractor::convertAuthors({ name }), QList<QStringList> { parts });
}

// The text column is the page around the name. A word in capitals has lost its spelling, and the
// page may print it elsewhere in its usual case, which then decides over general rules.
void TestMetadataExtractor::authorNamesInCapitalsSpelledAsPrinted_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("parts");

    // The footnote gives the authors in their usual case and serves several rows, among them one
    // where the name is already in mixed case and must not be changed by it.
    const QString footnote
        = u"The authors are Brynjar D. Y\u0131lmaz, Professor, and Ewan McDonald, "
          "Research Scientist, Ayd\u0131n University, \u0130zmir, Turkey."_s;
    QTest::newRow("a dotless i that capitals print as I")
        << u"BRYNJAR D. YILMAZ"_s << footnote
        << QStringList { u"Brynjar"_s, u"D"_s, u"Y\u0131lmaz"_s };
    QTest::newRow("inner capitals")
        << u"EWAN MCDONALD"_s << footnote << QStringList { u"Ewan"_s, u"McDonald"_s };
    QTest::newRow("a sharp s that capitals print as SS")
        << u"RHIANNON WEISS"_s
        << u"Morocco (Dr\u0103gulescu, Kim-Lefebvre, Ferrari, Wei\u00DF). Address"_s
        << QStringList { u"Rhiannon"_s, u"Wei\u00DF"_s };
    // A single word in capitals before one in usual case marks the family name, so the order is
    // turned: "WANG Xiaoming" gives Xiaoming as the given name.
    QTest::newRow("a family name in capitals before a given name in its usual case")
        << u"WANG Xiaoming"_s << u"Maria do Carmo da Costa Ribeiro a , WANG Xiaoming c"_s
        << QStringList { u"Xiaoming"_s, u"Wang"_s };
    QTest::newRow("a family name in capitals before a given name and an initial")
        << u"SZAB\u00D3 Gergely F"_s << u"Keoni Villeneuve-Aubert and SZAB\u00D3 Gergely F."_s
        << QStringList { u"Gergely"_s, u"F"_s, u"Szab\u00F3"_s };
    QTest::newRow("a family name in capitals before two given names in their usual case")
        << u"KOV\u00C1CS Anna M\u00E1ria"_s << u"Jane Doe and KOV\u00C1CS Anna M\u00E1ria"_s
        << QStringList { u"Anna"_s, u"M\u00E1ria"_s, u"Kov\u00E1cs"_s };
    // The same pattern as "WANG Xiaoming", yet "JOHN" stays the given name. Capitals alone are
    // therefore not enough to turn the order.
    QTest::newRow("a given name in capitals before a family name stays first")
        << u"JOHN Smith"_s << u"JOHN Smith"_s << QStringList { u"John"_s, u"Smith"_s };
    // The text repeats the name in capitals and so offers no better spelling. The ordinary
    // lowering applies.
    QTest::newRow("a word the text prints in capitals only")
        << u"JOHN SMITH"_s << u"JOHN SMITH, Professor"_s << QStringList { u"John"_s, u"Smith"_s };
    // The text prints "De" with a capital at the start of an unrelated sentence. It must not serve
    // as the spelling of the particle.
    QTest::newRow("a particle stays in lower case")
        << u"ANA DE SOUZA"_s << u"De novo assembly by Ana de Souza"_s
        << QStringList { u"Ana"_s, u"de Souza"_s };
    QTest::newRow("a name in mixed case stays as printed")
        << u"Brynjar D. Yilmaz"_s << footnote << QStringList { u"Brynjar"_s, u"D"_s, u"Yilmaz"_s };
    // A list printed family name first in capitals gives the name in its usual case already.
    QTest::newRow("a family name printed in capitals only, given in its usual case")
        << u"G\u00F6khan P \u00C7akir"_s << u"LINDQVIST James C. 1 , \u00C7AKIR G\u00F6khan P. 1"_s
        << QStringList { u"G\u00F6khan"_s, u"P"_s, u"\u00C7ak\u0131r"_s };
    // "Dirk Van Hecke" is printed whole, which is good evidence for a capital "Van". In the next
    // row the page also has "van Hecke", and with two spellings the particle is lowered.
    QTest::newRow("a family name with a particle that the page prints whole in its usual case")
        << u"DIRK VAN HECKE"_s << u"DIRK VAN HECKE, Eindhoven\nDirk Van Hecke and Eva Greco. 2020."_s
        << QStringList { u"Dirk"_s, u"Van Hecke"_s };
    QTest::newRow("a family name with a particle printed in two spellings keeps its particle low")
        << u"DIRK VAN HECKE"_s << u"Dirk Van Hecke, D. van Hecke"_s
        << QStringList { u"Dirk"_s, u"van Hecke"_s };
    // "ÇAKIR" in capitals appears here too, but the page also prints "Çakir" in its usual case,
    // and that printing settles the plain i.
    QTest::newRow("a family name the page prints in its usual case stays")
        << u"G\u00F6khan P \u00C7akir"_s << u"G\u00F6khan P. \u00C7akir, \u00C7AKIR LAB"_s
        << QStringList { u"G\u00F6khan"_s, u"P"_s, u"\u00C7akir"_s };
    // Capitals and small capitals print a dotless i as I; the lists hold both spellings.
    QTest::newRow("small capitals' plain i, the running head printing the dotless one")
        << u"Wanjiru Yilmaz"_s << u"W. Y\u0131lmaz et al.\nWanjiru Yilmaz 3,2"_s
        << QStringList { u"Wanjiru"_s, u"Y\u0131lmaz"_s };
    // Without the page, "YILDIRIM" becomes "Yildirim" in authorNames_data(). Here the entry
    // "Yıldırım, S." matches the family name and Selin's initial, so its dotless letters are
    // taken.
    QTest::newRow("a family name in capitals that the paper's own entry spells with a dotless i")
        << u"Selin YILDIRIM"_s << u"Selin YILDIRIM 1\n[3] Y\u0131ld\u0131r\u0131m, S., Demir, A."_s
        << QStringList { u"Selin"_s, u"Y\u0131ld\u0131r\u0131m"_s };
    // The name's own line has the plain i, and the running head has the dotless one. The dotless
    // spelling wins, since small capitals can lose the difference but do not invent it.
    QTest::newRow("initials, the name's own line printing the plain i")
        << u"P. N. Yilmaz"_s << u"P. N. Yilmaz 2,4\nY\u0131lmaz et al."_s
        << QStringList { u"P"_s, u"N"_s, u"Y\u0131lmaz"_s };
    // The entry's initial is B and the author is Selin, so the dotless spelling is another
    // person's and is not used.
    QTest::newRow("a dotless spelling beside another person's initial")
        << u"Selin YILDIRIM"_s << u"[3] Y\u0131ld\u0131r\u0131m, B. Growth."_s
        << QStringList { u"Selin"_s, u"Yildirim"_s };
    // An address is written in plain letters whatever the name is, so "yilmaz" there changes
    // nothing and the name stays as given.
    QTest::newRow("the name in an e-mail's local part only")
        << u"Wanjiru Yilmaz"_s << u"w.yilmaz@example.org"_s
        << QStringList { u"Wanjiru"_s, u"Yilmaz"_s };
}

void TestMetadataExtractor::authorNamesInCapitalsSpelledAsPrinted()
{
    QFETCH(QString, name);
    QFETCH(QString, text);
    QFETCH(QStringList, parts);
    // The second argument is the page's text. authorNames() leaves it out, so the two tests cover
    // the same function with and without that help.
    QCOMPARE(MetadataExtractor::convertAuthors({ name }, text), QList<QStringList> { parts });
}

using Persons = QList<QStringList>;

// Author lines as papers print them, read by the author-line parser with the installed word
// lists and split into given names and family name: one row a line, each person its given
// names then its family name.
void TestMetadataExtractor::namesOfAuthorLines_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<Persons>("persons");
    // Builds an expected person: the given names are split at blanks, the family name is added
    // whole. person("Carlos Alberto", "Vega Ruiz") gives Carlos, Alberto, Vega Ruiz. This matches
    // the form that convertAuthors() returns.
    const auto person = [](const QString &given, const QString &family) {
        QStringList parts = given.split(u' ', Qt::SkipEmptyParts);
        parts.append(family);
        return parts;
    };
    // Jane Doe is the second person in many rows. Her plain name shows that the harder one before
    // her neither swallows a word of hers nor loses one of its own.
    const QStringList doe = person(u"Jane"_s, u"Doe"_s);
    // Iberian names: one or two given names, then two family names
    QTest::newRow("a family name opening with a word that is also a given name")
        << u"Pablo Mart\u00EDn Moreno, Jane Doe"_s
        << Persons { person(u"Pablo"_s, u"Mart\u00EDn Moreno"_s), doe };
    QTest::newRow("Gil as the first family name")
        << u"Adri\u00E1n Gil Vargas and Jane Doe"_s
        << Persons { person(u"Adri\u00E1n"_s, u"Gil Vargas"_s), doe };
    QTest::newRow("Santos as the first family name")
        << u"Ignacio Santos Olmedo"_s << Persons { person(u"Ignacio"_s, u"Santos Olmedo"_s) };
    // Four words without a particle split in the middle, although "Vega" might also be a given
    // name. Taking it as one would leave "Ruiz" alone as the family name.
    QTest::newRow("two given names, the first family name also a given name")
        << u"Carlos Alberto Vega Ruiz, Jane Doe"_s
        << Persons { person(u"Carlos Alberto"_s, u"Vega Ruiz"_s), doe };
    QTest::newRow("two given names and two family names")
        << u"Jos\u00E9 Luis Rodr\u00EDguez Zapatero"_s
        << Persons { person(u"Jos\u00E9 Luis"_s, u"Rodr\u00EDguez Zapatero"_s) };
    QTest::newRow("Mar\u00EDa Jos\u00E9")
        << u"Mar\u00EDa Jos\u00E9 Garc\u00EDa L\u00F3pez"_s
        << Persons { person(u"Mar\u00EDa Jos\u00E9"_s, u"Garc\u00EDa L\u00F3pez"_s) };
    // The particle opens the family name, and the two words after it both belong to it. The row in
    // capitals must give the same result with "da" in small letters.
    QTest::newRow("a Portuguese family name after a particle")
        << u"Jo\u00E3o Paulo da Silva Neto"_s
        << Persons { person(u"Jo\u00E3o Paulo"_s, u"da Silva Neto"_s) };
    QTest::newRow("a Portuguese family name after a particle in capitals")
        << u"JO\u00C3O PAULO DA SILVA NETO"_s
        << Persons { person(u"Jo\u00E3o Paulo"_s, u"da Silva Neto"_s) };
    // "Neto", "Filho", "J\u00FAnior" end a Portuguese family name of two words, whatever the
    // word before them is.
    QTest::newRow("a Portuguese family name ending in Neto")
        << u"Carlos Eduardo Martins Neto, Jane Doe"_s
        << Persons { person(u"Carlos Eduardo"_s, u"Martins Neto"_s), doe };
    QTest::newRow("a Portuguese family name ending in Filho")
        << u"Jos\u00E9 Ricardo Bento Filho"_s
        << Persons { person(u"Jos\u00E9 Ricardo"_s, u"Bento Filho"_s) };
    // Both persons have two given names that often go together, so the family name is one word,
    // unlike the four-word names above.
    QTest::newRow("a compound given name before one family name")
        << u"Juan Carlos Ferrero, Jos\u00E9 Luis Garc\u00EDa"_s
        << Persons { person(u"Juan Carlos"_s, u"Ferrero"_s),
               person(u"Jos\u00E9 Luis"_s, u"Garc\u00EDa"_s) };
    // "Paul" may be a family name too. In a name of three words it is still counted to the given
    // names here, whereas "Martín Moreno" above stays together.
    QTest::newRow("a middle name that is also a family name")
        << u"John Paul Smith, Anna Maria Schmidt"_s
        << Persons { person(u"John Paul"_s, u"Smith"_s), person(u"Anna Maria"_s, u"Schmidt"_s) };
    QTest::newRow("an Iberian family name in capitals")
        << u"PABLO MART\u00CDN MORENO"_s << Persons { person(u"Pablo"_s, u"Mart\u00EDn Moreno"_s) };
    // Particles printed in capitals
    QTest::newRow("an Italian De in capitals")
        << u"LUCA DE SANTIS"_s << Persons { person(u"Luca"_s, u"De Santis"_s) };
    // The same "DE" occurs three times on one line and comes out small for the Spanish name and
    // with a capital for the Italian ones. The choice is made for each person, not for the line.
    QTest::newRow("a Spanish de in capitals beside an Italian De")
        << u"PEDRO DE ALBA, LUCA DE SANTIS, GIULIA DE MARCO"_s
        << Persons { person(u"Pedro"_s, u"de Alba"_s), person(u"Luca"_s, u"De Santis"_s),
               person(u"Giulia"_s, u"De Marco"_s) };
    QTest::newRow("a Dutch de in capitals")
        << u"MAARTEN DE GRAAF"_s << Persons { person(u"Maarten"_s, u"de Graaf"_s) };
    QTest::newRow("Dutch particles in capitals")
        << u"GERRIT VAN DER BERG"_s << Persons { person(u"Gerrit"_s, u"van der Berg"_s) };
    // The Italian and French particles in this group come out with a capital, the Dutch and
    // Portuguese ones in small letters, though all are printed alike.
    QTest::newRow("an Italian Di in capitals")
        << u"ANGEL DI MARIA"_s << Persons { person(u"Angel"_s, u"Di Maria"_s) };
    QTest::newRow("an Italian Del in capitals")
        << u"MATTEO DEL PRETE"_s << Persons { person(u"Matteo"_s, u"Del Prete"_s) };
    QTest::newRow("a French Du in capitals")
        << u"\u00C9MILIE DU PONT"_s << Persons { person(u"\u00C9milie"_s, u"Du Pont"_s) };
    QTest::newRow("a French Le in capitals")
        << u"BRUNO LE BIHAN"_s << Persons { person(u"Bruno"_s, u"Le Bihan"_s) };
    QTest::newRow("Portuguese dos in capitals")
        << u"VIT\u00D3RIA DOS PRAZERES"_s
        << Persons { person(u"Vit\u00F3ria"_s, u"dos Prazeres"_s) };
    QTest::newRow("ten in capitals")
        << u"RUTGER TEN BRINK"_s << Persons { person(u"Rutger"_s, u"ten Brink"_s) };
    // Particles in mixed case
    QTest::newRow("capitalised particles stay in the family name")
        << u"Luca De Santis, Paulo Da Costa and Dick Van Dyke"_s
        << Persons { person(u"Luca"_s, u"De Santis"_s), person(u"Paulo"_s, u"Da Costa"_s),
               person(u"Dick"_s, u"Van Dyke"_s) };
    // "van der", "de los" and "dos" each open a family name and stay in small letters as printed.
    // The commas part the persons and not the words of a particle.
    QTest::newRow("lower-case particles")
        << u"Gerrit van der Zee, Alberto de los R\u00EDos, Vit\u00F3ria dos Prazeres"_s
        << Persons { person(u"Gerrit"_s, u"van der Zee"_s),
               person(u"Alberto"_s, u"de los R\u00EDos"_s),
               person(u"Vit\u00F3ria"_s, u"dos Prazeres"_s) };
    QTest::newRow("German particles")
        << u"Anna von Humboldt, Karl zu Guttenberg"_s
        << Persons { person(u"Anna"_s, u"von Humboldt"_s), person(u"Karl"_s, u"zu Guttenberg"_s) };
    QTest::newRow("Dutch ter and ten")
        << u"Erik ter Haar and Rutger ten Brink"_s
        << Persons { person(u"Erik"_s, u"ter Haar"_s), person(u"Rutger"_s, u"ten Brink"_s) };
    // "Abd El" is two words before the name proper and stays with it. "Ben" is part of the family
    // name here because a given name stands before it.
    QTest::newRow("Arabic particles")
        << u"Hicham El Ouardi, Yassine Abd El Kader, Mehdi Ben Slimane, Khalid Al Mutairi"_s
        << Persons { person(u"Hicham"_s, u"El Ouardi"_s), person(u"Yassine"_s, u"Abd El Kader"_s),
               person(u"Mehdi"_s, u"Ben Slimane"_s), person(u"Khalid"_s, u"Al Mutairi"_s) };
    QTest::newRow("bin and ibn") << u"Ahmad bin Ismail, Omar ibn Said"_s
                                 << Persons { person(u"Ahmad"_s, u"bin Ismail"_s),
                                        person(u"Omar"_s, u"ibn Said"_s) };
    // In the first name the particle stands between two family names, in the second it opens the
    // family name. "de la Cruz" is not taken as part of the given name María, unlike "del Carmen"
    // in authorNames_data().
    QTest::newRow("Spanish particles inside a family name")
        << u"Nuria S\u00E1ez de Ibarra, Mar\u00EDa de la Cruz"_s
        << Persons { person(u"Nuria"_s, u"S\u00E1ez de Ibarra"_s),
               person(u"Mar\u00EDa"_s, u"de la Cruz"_s) };
    // The dot of "St." goes as those of initials do.
    QTest::newRow("St. and Mac") << u"Mary St. John, Ewan MacGregor, Ian McKellen"_s
                                 << Persons { person(u"Mary"_s, u"St John"_s),
                                        person(u"Ewan"_s, u"MacGregor"_s),
                                        person(u"Ian"_s, u"McKellen"_s) };
    QTest::newRow("hyphenated family name")
        << u"Maria Lopez-Garcia, Jane Smith-Jones"_s
        << Persons { person(u"Maria"_s, u"Lopez-Garcia"_s), person(u"Jane"_s, u"Smith-Jones"_s) };
    // Initials
    QTest::newRow("hyphenated initials")
        << u"J.-P. Sartre"_s << Persons { person(u"J-P"_s, u"Sartre"_s) };
    // "A B C" are three given parts, since person() splits them. In the hyphenated row above,
    // "J-P" has no blank and stays one part.
    QTest::newRow("an initial before particles")
        << u"M. de la Cruz, A. B. C. Smith"_s
        << Persons { person(u"M"_s, u"de la Cruz"_s), person(u"A B C"_s, u"Smith"_s) };
    // Order and separators
    QTest::newRow("a romanised Chinese name as printed")
        << u"Zhang Wei, Wei Zhang"_s
        << Persons { person(u"Zhang"_s, u"Wei"_s), person(u"Wei"_s, u"Zhang"_s) };
    // "Jr." after a comma is not a person of its own. The suffixes are lost on this path, while
    // convertAuthors() alone keeps one, as in "Smith III" in authorNames_data().
    QTest::newRow("suffixes after a comma")
        << u"John Smith, Jr., Jane Doe, and Henry Ford III"_s
        << Persons { person(u"John"_s, u"Smith"_s), doe, person(u"Henry"_s, u"Ford"_s) };
    // A leading "AND" is left from the line before and is not part of the name. The next row has
    // the word at the line's end, where no empty person may follow from it.
    QTest::newRow("a line of names broken before its and")
        << u"AND PABLO MART\u00CDN MORENO"_s
        << Persons { person(u"Pablo"_s, u"Mart\u00EDn Moreno"_s) };
    QTest::newRow("a line of names broken after its and")
        << u"John Smith, Jane Doe and"_s << Persons { person(u"John"_s, u"Smith"_s), doe };
    // With semicolons between persons, the comma separates family name from given name. Without
    // them, as in the rows above, a comma separates persons.
    QTest::newRow("family names first, persons parted by semicolons")
        << u"Smith, John; Mart\u00EDn Moreno, Pablo; van der Berg, Anna"_s
        << Persons { person(u"John"_s, u"Smith"_s), person(u"Pablo"_s, u"Mart\u00EDn Moreno"_s),
               person(u"Anna"_s, u"van der Berg"_s) };
    // Initials after the comma are still the given part, not another person: "Doe, A. B." gives A,
    // B and Doe.
    QTest::newRow("family names first before initials")
        << u"Smith, J.; Doe, A. B."_s
        << Persons { person(u"J"_s, u"Smith"_s), person(u"A B"_s, u"Doe"_s) };
    QTest::newRow("and and ampersand")
        << u"John Smith & Jane Doe and Wei Zhang"_s
        << Persons { person(u"John"_s, u"Smith"_s), doe, person(u"Wei"_s, u"Zhang"_s) };
}

void TestMetadataExtractor::namesOfAuthorLines()
{
    QFETCH(QString, line);
    QFETCH(Persons, persons);
    // The word lists are read once: the models are not needed to parse lines.
    static const SvmMetadataExtractor parser { LibSvmModelInfo(), LibSvmModelInfo() };
    // Two steps are tested together: filter() turns the line into names, and convertAuthors()
    // splits each into parts. A failure may come from either, while authorNames() covers the
    // second step alone.
    QCOMPARE(MetadataExtractor::convertAuthors(parser.filter({ line })), persons);
}

// The PDF's own keyword text is one text that the producer's separators divide.
void TestMetadataExtractor::keywordList_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("keywords");
    QTest::newRow("commas, as computing journals' classes write it")
        << u"deep learning, uncertainty quantification, time series"_s
        << QStringList { u"deep learning"_s, u"uncertainty quantification"_s, u"time series"_s };
    // If there is a semicolon, it alone separates, so the comma in "Cells, Cultured" stays. Blanks
    // after a separator are optional, as "Humans;Mice" shows.
    QTest::newRow("semicolons keep a comma inside a keyword")
        << u"Cells, Cultured; Humans;Mice"_s
        << QStringList { u"Cells, Cultured"_s, u"Humans"_s, u"Mice"_s };
    // Parts are trimmed, and empty ones between or after separators are dropped instead of
    // becoming empty keywords.
    QTest::newRow("blanks and empty parts")
        << u" graphs ;; trees ; "_s << QStringList { u"graphs"_s, u"trees"_s };
    QTest::newRow("one keyword") << u"percolation"_s << QStringList { u"percolation"_s };
    QTest::newRow("nothing") << u"  "_s << QStringList {};
}

void TestMetadataExtractor::keywordList()
{
    QFETCH(QString, text);
    QFETCH(QStringList, keywords);
    QCOMPARE(MetadataExtractor::splitKeywordList(text), keywords);
}

// The metadata packet keeps the author's capitals, the page's list is read in small letters.
void TestMetadataExtractor::repeatedKeywordsInAnotherCase()
{
    // The first spelling stays and later ones that differ only in case go, with the order
    // unchanged. "Ökologie" checks this beyond ASCII. The expected list is in brackets because the
    // preprocessor would otherwise take the commas within its braces as further arguments of
    // QCOMPARE.
    QCOMPARE(MetadataExtractor::withoutRepeatedKeywords({ u"Deep learning"_s, u"Time series"_s,
                 u"deep learning"_s, u"time Series"_s, u"Ökologie"_s, u"ökologie"_s,
                 u"optimization"_s }),
        (QStringList { u"Deep learning"_s, u"Time series"_s, u"Ökologie"_s, u"optimization"_s }));
}

// The tests work on strings and documents only, so a main without a graphical application is
// enough. The .moc file has to be included after the class, whose meta-object code it holds.
QTEST_GUILESS_MAIN(TestMetadataExtractor)
#include "tst_MetadataExtractor.moc"
