/*
 * Checks which years are taken from a paper's text as its possible years of publication, and which
 * are passed over because they belong to a download date, a citation, a page range, an identifier
 * or a grant's number. Extract takes one text or a list of lines and gives the years as strings,
 * each once and the latest first. The static PublishedYears is tried on its own rows, where a year
 * needs publication details or a dated note around it. BuildPattern, which turns unwanted prefixes
 * into a regular expression, is compared with its exact text.
 */
#include <oldMetadataExtraction/PublicationYearExtractor.h>

#include <QDate>
#include <QTest>

using namespace Qt::StringLiterals;

using Texts = QVector<QString>;

namespace {

// The spelling "Recieved" is part of the data: "Recieved 2002" loses its year, while "Received
// 2011" keeps it. Changing it here breaks those rows and the pattern expected in buildPattern.
const Texts DriverWords { u"Downloaded"_s, u"Recieved"_s };

// Counts from today's date, so the rows at the upper bound hold in whatever year the tests are
// run.
QString year(int offset)
{
    return QString::number(QDate::currentDate().year() + offset);
}

} // namespace

class TestPublicationYearExtractor : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void years_data();
    void years();
    void joinedLines_data();
    void joinedLines();
    void prefixesAreLiteral_data();
    void prefixesAreLiteral();
    void publishedYears_data();
    void publishedYears();
    void buildPattern();
};

// An empty badPrefixes column does not mean an extractor given an empty list: years() then uses
// the default constructor. Years are compared in order, so each row must list them from the latest
// to the earliest.
void TestPublicationYearExtractor::years_data()
{
    QTest::addColumn<Texts>("badPrefixes");
    QTest::addColumn<QString>("text");
    QTest::addColumn<Texts>("years");

    QTest::newRow("each year once, latest first")
        << Texts {} << u"Published 2003. Printed 2004, 2003"_s << Texts { u"2004"_s, u"2003"_s };
    // Fixes the lower bound: 1799 is refused and 1800 is the first year accepted.
    QTest::newRow("before 1800") << Texts {} << u"1799 1800"_s << Texts { u"1800"_s };
    // With the next row this fixes the upper bound at the current year plus one.
    QTest::newRow("next year accepted") << Texts {} << year(1) << Texts { year(1) };
    QTest::newRow("the year after next refused") << Texts {} << year(2) << Texts {};
    QTest::newRow("five digits") << Texts {} << u"12345"_s << Texts {};
    QTest::newRow("letter after") << Texts {} << u"2003a"_s << Texts {};
    QTest::newRow("letter before") << Texts {} << u"x2003"_s << Texts {};
    QTest::newRow("in parentheses") << Texts {} << u"(2003)"_s << Texts { u"2003"_s };
    // A year is a word of its own: a mark, an underscore or a digit of any script beside it
    // makes it part of a longer word.
    QTest::newRow("underscore, accent or superscript beside")
        << Texts {} << u"_2001 2002_ 2003\u0301 2004\u00b2 \u00b22005 2006"_s
        << Texts { u"2006"_s };
    // The eight digits of "20012002" are one word, so neither half counts, while the full stop in
    // "2003.2004" parts two words that both do.
    QTest::newRow("after a shorter number and within a longer")
        << Texts {} << u"123 20012002 2003.2004"_s << Texts { u"2004"_s, u"2003"_s };
    // Two years follow the prefix, 27 and 40 characters after it. Only the nearer is dropped, so
    // an exclusion must end at the first year it meets and not at the last within reach.
    QTest::newRow("download date excluded")
        << DriverWords << u"Downloaded from the archive on 5 May 2011. Vol 3 (2009)"_s
        << Texts { u"2009"_s };
    QTest::newRow("prefix ignores case") << DriverWords << u"DOWNLOADED 2011"_s << Texts {};
    QTest::newRow("prefix in mixed case") << DriverWords << u"DownLOADed 2011"_s << Texts {};
    // Letters before or after the prefix, or an underscore, make it part of a longer word, so none
    // of the three excludes its year.
    QTest::newRow("prefix inside a longer word")
        << DriverWords << u"Predownloaded 2011, Downloadeds 2012, recieved_ 2013"_s
        << Texts { u"2013"_s, u"2012"_s, u"2011"_s };
    // "xRecieved" is no word of its own, so 2010 stays; the search must then go on and still find
    // "Downloaded", which takes 2011 but not 2012.
    QTest::newRow("prefix after a failed try of another")
        << DriverWords << u"xRecieved 2010 Downloaded 2011 2012"_s
        << Texts { u"2012"_s, u"2010"_s };
    QTest::newRow("prefix ending the text")
        << DriverWords << u"2011 Downloaded"_s << Texts { u"2011"_s };
    QTest::newRow("exclusion ending the text")
        << DriverWords << u"2010 recieved 2011"_s << Texts { u"2010"_s };
    QTest::newRow("only the list's spelling")
        << DriverWords << u"Received 2011"_s << Texts { u"2011"_s };
    QTest::newRow("only the year that ends the exclusion")
        << DriverWords << u"Downloaded 2011 2012"_s << Texts { u"2012"_s };
    QTest::newRow("years before and after an exclusion")
        << DriverWords << u"2001 Recieved 2002; accepted 2003"_s << Texts { u"2003"_s, u"2001"_s };
    // The day's "12" has too few digits to end the exclusion, which runs on to 2002 and leaves
    // 2003.
    QTest::newRow("day and month before the excluded year")
        << DriverWords << u"Recieved 12 March, 2002 2003"_s << Texts { u"2003"_s };
    // Seventy letters and the blanks at both sides put 72 characters between prefix and year, more
    // than the 65 in the pattern that buildPattern expects.
    QTest::newRow("prefix too far away")
        << DriverWords << u"Downloaded "_s + QString(70, u'x') + u" 2011"_s << Texts { u"2011"_s };
    QTest::newRow("two exclusions")
        << DriverWords << u"Downloaded 2011 and Downloaded 2012, published 2010"_s
        << Texts { u"2010"_s };
    QTest::newRow("parenthesised citation")
        << Texts {} << u"Vol 3 (2009) 12-19. As shown before (Sch\u00e4fer et al., 2015)."_s
        << Texts { u"2009"_s };
    // The row turns on 2003: "2004b" would be refused anyway for the letter after it.
    QTest::newRow("citation of two works")
        << Texts {} << u"\u00a9 2001 Press. See (Smith and Jones 2003; Lee, 2004b)"_s
        << Texts { u"2001"_s };
    QTest::newRow("narrative citation")
        << Texts {} << u"2001. Lee et al. (2005) and Ng et al. 2006 showed"_s
        << Texts { u"2001"_s };
    // The text's searches skip PCRE2's check of it where it is valid UTF-16: the citations are
    // blanked beside a letter beyond the first plane as anywhere else. A lone surrogate keeps the
    // check, which refuses the text: no citation is blanked, as it never was.
    QTest::newRow("citations beside a letter beyond the first plane")
        << Texts {}
        << u"\U0001D400 Vol 3 (2009). As shown (Sch\u00e4fer et al., 2015), Lee et al. (2005)"_s
        << Texts { u"2009"_s };
    QTest::newRow("citations beside a lone surrogate")
        << Texts {}
        << u"\xD835 Vol 3 (2009). As shown (Sch\u00e4fer et al., 2015), Lee et al. (2005)"_s
        << Texts { u"2015"_s, u"2009"_s, u"2005"_s };
    // "(SEAMS 1992)" has the same shape as "(Smith 2004)". The first keeps its year because the
    // meeting's full name stands before it, while the second goes as a citation.
    QTest::newRow("a meeting's acronym and year after its name")
        << Texts {}
        << u"Presented at the Symposium on Software Engineering for Adaptive and Self-Managing "
           "Systems (SEAMS 1992), Aarhus. As found at the meeting (Smith 2004)."_s
        << Texts { u"1992"_s };
    // The parenthesis opens as a citation and closes only after the note's dates. The dates of
    // receipt, revision and acceptance are kept, and 1989, the citation's own year, goes.
    QTest::newRow("a dated note read inside a citation that the next column ends")
        << Texts {}
        << u"as reported (Hassan et al., Manuscript received December 10, 2005; revised June 1, "
           "2006; accepted March 22, 2006 1989) and since"_s
        << Texts { u"2006"_s, u"2005"_s };
    QTest::newRow("a citation's month and year, no history's word")
        << Texts {} << u"as reported (Hassan et al., May 2003) and since"_s
        << Texts {};
    QTest::newRow("date in parentheses is no citation")
        << Texts {} << u"(Received 12 March, 2002)"_s << Texts { u"2002"_s };
    // Both 2015 and 2016 are within the accepted years, but they follow a volume and a colon as
    // pages; only the year in parentheses remains.
    QTest::newRow("pages of a citation line")
        << Texts {} << u"Biomedicines (2008) 129:2015\u20132016"_s << Texts { u"2008"_s };
    QTest::newRow("period of study")
        << Texts {} << u"data of 2001 - 2010, published 2012"_s << Texts { u"2012"_s };
    QTest::newRow("numeric date keeps its year")
        << Texts {} << u"Published 2014-06-18"_s << Texts { u"2014"_s };
    QTest::newRow("edition of a subject classification")
        << Texts {} << u"2020 Mathematics Subject Classification. 60K35"_s << Texts {};
    QTest::newRow("edition of a subject classification in French")
        << Texts {} << u"Classification math\u00e9matique par sujets (2000). \u2014 90A81, 25A91."_s
        << Texts {};
    QTest::newRow("a subject classification in capitals")
        << Texts {} << u"2010 MATHEMATICS SUBJECT CLASSIFICATION: 35K55. Published 2012"_s
        << Texts { u"2012"_s };
    QTest::newRow("a subject classification's short name in lower case")
        << Texts {} << u"msc 2010: 35K55. Published 2012"_s << Texts { u"2012"_s };
    // Of the four groups only 1829 falls between the bounds for a year, so it would be returned if
    // the iD were not recognised as a whole, with U+2212 as its sign instead of a hyphen.
    QTest::newRow("an ORCID iD with minus signs")
        << Texts {} << u"Ljubomir Vilhj\u00e1lmsd\u00f3ttir 1[0000\u22120001\u22121829\u22128995]"_s
        << Texts {};
    QTest::newRow("an ORCID iD read with blanks around its signs")
        << Texts {} << u"Ngaio Pereira 1 [0000 \u2212 0001 \u2212 2018 \u2212 3391] and T. Jansen"_s
        << Texts {};
    QTest::newRow("an ORCID iD ending in X")
        << Texts {} << u"Ngaio Pereira 1[0000-0001-2018-339X]"_s << Texts {};
    // The year is followed by a slash and five digits. Compare "2021/04/05" further down, which is
    // a date and keeps its year.
    QTest::newRow("a grant's number opening with its year")
        << Texts {} << u"Funded by FAPESP, grant 2021/04567-8, in 2019"_s << Texts { u"2019"_s };
    QTest::newRow("a grant's number with its year between its letters and digits")
        << Texts {} << u"Funded by the IITP (IITP-2022-0-00123) in 2019"_s << Texts { u"2019"_s };
    QTest::newRow("a grant's number of parts parted by slashes, its year first")
        << Texts {} << u"supported by the National Science Centre (2020/37/B/ST8/01234) in 2019"_s
        << Texts { u"2019"_s };
    QTest::newRow("a funding programme named by a year")
        << Texts {}
        << u"the European Union\u2019s Horizon 2020 research and innovation programme, May 2005"_s
        << Texts { u"2005"_s };
    // All four counts lie within the accepted years, so the word after each has to rule it out.
    // "in 2005 women" keeps its year although people are named after it too.
    QTest::newRow("a count of people or cases")
        << Texts {}
        << u"29 hospitals with 1907 adults. Of 1998 patients, 1850 cases and 2004 controls; "
           "in 2005 women were enrolled. Published 2012"_s
        << Texts { u"2012"_s, u"2005"_s };
    QTest::newRow("a sheet's number and the last page in a class's foot")
        << Texts {} << u"Page 1931 of 1933\nReceived in May 2005"_s << Texts { u"2005"_s };
    // The last group, 1806, lies just above the lower bound, so the range check alone would let it
    // through.
    QTest::newRow("an award's number of hyphenated groups after its letter and digits")
        << Texts {} << u"Award Number: N00014-00-1-1806"_s << Texts {};
    QTest::newRow("a contract's number with letters among its first group's digits")
        << Texts {} << u"under contract W911NF-19-1-2024 in 2019"_s << Texts { u"2019"_s };
    QTest::newRow("a contract's number of hyphenated groups of digits, its year last")
        << Texts {} << u"supported by Minciencias (contract 80740-492-2021) in 2019"_s
        << Texts { u"2019"_s };
    QTest::newRow("a grant's number of letters and groups parted by slashes or points")
        << Texts {}
        << u"supported by the Council (GOIPG/2019/1234), the Foundation (UIDB/00123/2020), "
           "the Council (NWO, ALWGR.2017.005) and the Fund (NAFOSTED, 101.02-2019.12) in 2004"_s
        << Texts { u"2004"_s };
    QTest::newRow("a grant's number of digits, its year between them or before a longer group")
        << Texts {} << u"Development (CNPq 312345/2019-0) and the Council (2019-01234), 2004"_s
        << Texts { u"2004"_s };
    // The digits before the full stop, 1911 and 2001, look like years. The 2019 inside the
    // report's number at the start of the text is left out as well.
    QTest::newRow("the number of an arXiv identifier")
        << Texts {} << u"CERN-EP-2019-76 arXiv:1911.08864 [hep-ex], ARXIV: 2001.01234v2, 2004"_s
        << Texts { u"2004"_s };
    // Here a year stands between full stops, as in the grant's number "ALWGR.2017.005" above, yet
    // it is kept.
    QTest::newRow("a DOI's year kept")
        << Texts {} << u"doi:10.1109/TPAMI.2019.2913372"_s << Texts { u"2019"_s };
    QTest::newRow("an epigraph's attribution")
        << Texts {}
        << u"The gift is never the same gift. \u2014 Friedrich-Wilhelm von Hohenau, Roads and "
           "Rumours (1993) Abstract. Published 2005"_s
        << Texts { u"2005"_s };
    QTest::newRow("an epigraph's attribution after a horizontal bar")
        << Texts {}
        << u"The gift is never the same gift. \u2015 Ama Mensah, The Long Road (1973) Abstract. "
           "Published 2005"_s
        << Texts { u"2005"_s };
    // A review's entry of the book it reviews ends in the book's imprint, its count of pages
    // after it.
    QTest::newRow("a reviewed book's imprint before its count of pages, ISBN or binding")
        << Texts {}
        << u"Volcanic Ash Plumes, 1850\u20131979. By Thu Trang V\u0169. Cambridge, MA: MIT Press, "
           "2021. Pp. x + 470. $85.00 (cloth). Heat Exchangers. Chicago: University of Chicago "
           "Press, 1986. xii + 360 pp. Crop Yields. Leiden: Brill, 2018. ISBN 978-90-04-12345-6. "
           "Oxford: Clarendon Press, 2019. $49.00 (paper). Published 2023"_s
        << Texts { u"2023"_s };
    // The counterpart of the reviewed books: "pp. 324–325" is a range of pages, not a book's count
    // such as "Pp. x + 470" or "360 pp.", so the year before it stays.
    QTest::newRow("a head's pages after the year keep it")
        << Texts {} << u"Computers & Education, 2019. pp. 324\u2013325"_s << Texts { u"2019"_s };
    // A dash also opens the attributions above, but here a journal's volume and number follow it,
    // and the year is kept.
    QTest::newRow("a journal's head after a dash keeps its year")
        << Texts {} << u"Letters \u2014 Vol. 3, No. 2 (2019)"_s << Texts { u"2019"_s };
    // "Vol. 30:1874" shows the number to be a page. It is then left out at its other two places
    // too, at the start of the text and before "(2011)", where nothing beside it says so.
    QTest::newRow("a law review's page after its volume, and wherever else printed")
        << Texts {} << u"1874 Columbia Law Review [Vol. 30:1874 30 Colum. L. Rev. 1874 (2011)"_s
        << Texts { u"2011"_s };
    QTest::newRow("a date with its year first keeps its year")
        << Texts {} << u"Received 2021/04/05"_s << Texts { u"2021"_s };
    QTest::newRow("a date written with hyphens keeps its year")
        << Texts {} << u"Published 2019-03-12"_s << Texts { u"2019"_s };
    QTest::newRow("no digits") << DriverWords << u"Abstract"_s << Texts {};
    QTest::newRow("empty") << DriverWords << QString() << Texts {};
}

void TestPublicationYearExtractor::years()
{
    QFETCH(Texts, badPrefixes);
    QFETCH(QString, text);
    QFETCH(Texts, years);

    // Rows without prefixes go through the default constructor; the one given an empty list is
    // tried in buildPattern.
    PublicationYearExtractor extractor = badPrefixes.isEmpty()
        ? PublicationYearExtractor()
        : PublicationYearExtractor(badPrefixes);
    QCOMPARE(extractor.Extract(text), years);
}

void TestPublicationYearExtractor::publishedYears_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<Texts>("years");
    QTest::newRow("a volume's year")
        << u"Journal of Studies, Vol. 12, No. 3, pp. 45-67, 2015"_s << Texts { u"2015"_s };
    QTest::newRow("a law review's page after its volume and a colon")
        << u"1874 Columbia Law Review [Vol. 30:1874"_s << Texts {};
    // The pages 1829 and 1830 would pass as years by their range; only the number in parentheses
    // before volume and pages is taken.
    QTest::newRow("a foot's year before its volume and page range")
        << u"Past & Present (2004) 38, 1829\u20131830 doi:10.1007/s10625-049-1257-5"_s
        << Texts { u"2004"_s };
    QTest::newRow("a foot's year after its volume and issue")
        << u"The Economic History Review 38(4) (2023): 831\u2013832"_s << Texts { u"2023"_s };
    // Opens like the row of 2004, a year in parentheses and then 38, but no page range follows,
    // and so the year does not count as one of publication.
    QTest::newRow("a year in parentheses before a count, no page range")
        << u"the parish registers (1914) 38, of which twelve survive"_s << Texts {};
    QTest::newRow("a dated note's later date, in capitals")
        << u"(DATED: SUBMITTED 5 NOVEMBER 1991, REVISED 12 NOVEMBER 1992)"_s
        << Texts { u"1992"_s, u"1991"_s };
}

// The call is static and takes the text alone, so no list of prefixes plays a part in these rows.
void TestPublicationYearExtractor::publishedYears()
{
    QFETCH(QString, text);
    QFETCH(Texts, years);
    QCOMPARE(PublicationYearExtractor::PublishedYears(text), years);
}

void TestPublicationYearExtractor::joinedLines_data()
{
    QTest::addColumn<Texts>("lines");
    QTest::addColumn<Texts>("years");

    QTest::newRow("after a comma without a blank")
        << Texts { u"Vol. 3,"_s, u"2003"_s } << Texts { u"2003"_s };
    QTest::newRow("after a letter with a blank")
        << Texts { u"Spring"_s, u"2003"_s } << Texts { u"2003"_s };
    // Put together without a separator, the lines would read "2003 1999" and give a year that
    // neither of them holds.
    QTest::newRow("digits of two lines stay apart")
        << Texts { u"20"_s, u"03 1999"_s } << Texts { u"1999"_s };
    QTest::newRow("no lines") << Texts {} << Texts {};
}

void TestPublicationYearExtractor::joinedLines()
{
    QFETCH(Texts, lines);
    QFETCH(Texts, years);

    PublicationYearExtractor extractor(DriverWords);
    QCOMPARE(extractor.Extract(lines), years);
}

// Prefixes come from installation data: pattern characters in them are plain text, so they can
// neither break the pattern nor match more than themselves.
void TestPublicationYearExtractor::prefixesAreLiteral_data()
{
    QTest::addColumn<Texts>("badPrefixes");
    QTest::addColumn<QString>("text");
    QTest::addColumn<Texts>("years");

    // As a wildcard the full stop would stand for the second "e" of "Received", and 2011 would be
    // lost.
    QTest::newRow("a full stop is not a wildcard")
        << Texts { u"Rec.ived"_s } << u"Received 2011"_s << Texts { u"2011"_s };
    QTest::newRow("a full stop matches itself")
        << Texts { u"Rec.ived"_s } << u"Rec.ived 2011, 2012"_s << Texts { u"2012"_s };
    QTest::newRow("an unbalanced parenthesis")
        << Texts { u"Recv(d"_s } << u"Recv(d 2011, printed 2012"_s << Texts { u"2012"_s };
    // Five thousand letters "a" and no "b": as a pattern the prefix could divide the run in
    // countless ways before failing, while as plain text it is simply not there.
    QTest::newRow("nested quantifiers")
        << Texts { u"(a+)+b"_s } << QString(5000, u'a') + u" 2011"_s << Texts { u"2011"_s };
    // The C++ literal is a single backslash. Left unescaped in front of the "|" that joins the
    // prefixes, it would turn that bar into plain text and "Downloaded" would no longer match by
    // itself, so 2011 would come back. The backslash before 2012 excludes nothing, as a mark
    // between blanks has no word boundary beside it.
    QTest::newRow("a lone backslash") << Texts { u"\\"_s, u"Downloaded"_s }
                                      << u"Downloaded 2011 \\ 2012"_s << Texts { u"2012"_s };
}

void TestPublicationYearExtractor::prefixesAreLiteral()
{
    QFETCH(Texts, badPrefixes);
    QFETCH(QString, text);
    QFETCH(Texts, years);

    PublicationYearExtractor extractor(badPrefixes);
    QCOMPARE(extractor.Extract(text), years);
}

// The expected string is compared character by character, so any change to the pattern's form, its
// reach of 65 or the order of the prefixes fails here, even if the years found stay the same.
void TestPublicationYearExtractor::buildPattern()
{
    const PublicationYearExtractor extractor;
    QCOMPARE(
        extractor.BuildPattern(DriverWords), u"(\\b(Downloaded|Recieved)\\b.{,65}\\b\\d{4}\\b)"_s);
    // With no prefixes the alternation would be empty and could match at any word, taking a year
    // with it. "^" matches only the empty start of the text, so nothing is excluded, as the next
    // check shows with both years kept.
    QCOMPARE(extractor.BuildPattern({}), u"^"_s);
    // The parentheses around the expected value are needed: the preprocessor does not group by
    // braces, so the comma in the list would otherwise split it into two macro arguments.
    QCOMPARE(PublicationYearExtractor(Texts {}).Extract(u"1999 and 2003"_s),
        (Texts { u"2003"_s, u"1999"_s }));
}

QTEST_GUILESS_MAIN(TestPublicationYearExtractor)
#include "tst_PublicationYearExtractor.moc"
