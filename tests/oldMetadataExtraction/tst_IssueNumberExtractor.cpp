/*
 * Checks which pieces of a page's text IssueNumberExtractor takes for an issue number. The table
 * shows an order of precedence: numbers after a marker word such as "No." come first, and only
 * when these give nothing do a month with its year and then a text in parentheses count. Many rows
 * hold look-alikes that must be left out, such as footnote marks, grant numbers, citations and
 * years, often next to a real issue to show that the search goes on. The last test passes separate
 * lines, because where a line begins or ends can decide whether parentheses hold an issue.
 */
#include <oldMetadataExtraction/IssueNumberExtractor.h>

#include <QDate>
#include <QTest>

using namespace Qt::StringLiterals;

using Texts = QVector<QString>;

class TestIssueNumberExtractor : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void issues_data();
    void issues();
    void linesAreJoined();
};

void TestIssueNumberExtractor::issues_data()
{
    QTest::addColumn<Texts>("markers");
    QTest::addColumn<QString>("text");
    QTest::addColumn<Texts>("issues");

    const Texts no { u"No."_s };
    const Texts issue { u"Issue"_s };
    QTest::newRow("number after the marker") << no << u"Vol. 12, No. 3"_s << Texts { u"3"_s };
    QTest::newRow("marker without its full stop") << Texts { u"No"_s } << u"No. 3"_s << Texts {};
    QTest::newRow("one blank") << issue << u"Issue 4"_s << Texts { u"4"_s };
    QTest::newRow("one hyphen") << issue << u"Issue-4"_s << Texts { u"4"_s };
    // Exactly one blank or hyphen must stand between marker and number; none, or two as in the
    // next row, gives no issue.
    QTest::newRow("no separator") << issue << u"Issue4"_s << Texts {};
    QTest::newRow("two blanks") << issue << u"Issue  4"_s << Texts {};
    // The markers are given as "Issue", "No." but the results are 7, 8, 9: the order in the text
    // decides, not the order of the markers.
    QTest::newRow("every marker, in the order of the text") << Texts { u"Issue"_s,
        u"No."_s } << u"No. 7 and Issue 8, No. 9"_s << Texts { u"7"_s, u"8"_s, u"9"_s };
    QTest::newRow("marker in capitals") << no << u"VOL. 2, NO. 9"_s << Texts { u"9"_s };
    QTest::newRow("accented marker in capitals")
        << Texts { u"Numéro"_s } << u"REVUE, NUMÉRO 5"_s << Texts { u"5"_s };
    // Only 4 is found. The first word ends in a capital sigma and its marker in the final small
    // sigma, which do not match as a pair of cases; the second word differs from its marker in the
    // case of its first letter alone.
    QTest::newRow("marker in Greek capitals")
        << Texts { u"\u03A4\u03B5\u03CD\u03C7\u03BF\u03C2"_s,
               u"\u0391\u03C1\u03B9\u03B8\u03BC\u03CC\u03C2"_s }
        << u"\u03A4\u0395\u038E\u03A7\u039F\u03A3 3, \u03B1\u03C1\u03B9\u03B8\u03BC\u03CC\u03C2 4"_s
        << Texts { u"4"_s };
    // The first character takes two UTF-16 units and the second is half of such a pair. Neither
    // may stop the search or count as a letter that joins onto the marker.
    QTest::newRow("a letter beyond the first plane and a lone surrogate before the marker")
        << no << u"\U0001D400 No. 5, \xD800No. 6"_s << Texts { u"5"_s, u"6"_s };
    // Ignoring case makes the Kelvin sign equal to "k", but not the long s equal to "s", so only
    // the second marker is found.
    QTest::newRow("long s and Kelvin sign")
        << Texts { u"Issue"_s, u"Book"_s } << u"I\u017F\u017Fue 2, Boo\u212A 3"_s
        << Texts { u"3"_s };
    QTest::newRow("marker inside a word, then a marker")
        << issue << u"Reissue 3, Issue 4"_s << Texts { u"4"_s };
    QTest::newRow("roman numeral") << issue << u"Issue IV, 2004"_s << Texts { u"IV"_s };
    // The "i" of "in" is a roman letter, but a numeral has to end where the word ends.
    QTest::newRow("roman letters inside a word") << issue << u"Issue in press"_s << Texts {};
    // Numbers are collected before roman numerals, so 5 comes ahead of II although it stands later
    // in the text.
    QTest::newRow("numbers before numerals")
        << Texts { u"Issue"_s, u"No."_s } << u"Issue II, No. 5"_s << Texts { u"5"_s, u"II"_s };
    QTest::newRow("month and year") << Texts {} << u"March 2004"_s << Texts { u"March 2004"_s };
    QTest::newRow("every month and year, in capitals")
        << Texts {} << u"Received 2 MARCH 2004; final form May 2005"_s
        << Texts { u"MARCH 2004"_s, u"May 2005"_s };
    QTest::newRow("month of a year out of range") << Texts {} << u"March 1750"_s << Texts {};
    QTest::newRow("season is no month") << Texts {} << u"Spring 2004"_s << Texts {};
    QTest::newRow("month and year once each")
        << Texts {} << u"March 2004, March 2004"_s << Texts { u"March 2004"_s };
    // The marker "No." is not in the text, so the fallbacks apply, months before parentheses; the
    // result therefore does not follow the order of the text.
    QTest::newRow("month and year, then parenthesised number")
        << no << u"12 (3) March 2004"_s << Texts { u"March 2004"_s, u"3"_s };
    QTest::newRow("month ignored when a marker matched")
        << no << u"No. 3, March 2004"_s << Texts { u"3"_s };
    // Four digits in parentheses are refused only if they make a plausible year: 2004 is left out
    // here, 1234 in the next row is kept.
    QTest::newRow("a parenthesised year dates the volume")
        << Texts {} << u"Ocean Letters 12 (2004) 233\u2013241"_s << Texts {};
    QTest::newRow("a parenthesised number of four digits beyond the years")
        << Texts {} << u"(1234)"_s << Texts { u"1234"_s };
    QTest::newRow("parenthesised roman numeral") << Texts {} << u"(II)"_s << Texts { u"II"_s };
    // A single C would be the roman numeral for 100. Lower-case numerals in parentheses are
    // refused as well, as the next row shows, while "(II)" above is accepted.
    QTest::newRow("a copyright sign is no issue")
        << Texts {} << u"(c) 2020 Elsevier Ltd. (C) The Authors"_s << Texts {};
    QTest::newRow("nor are the marks of a list")
        << Texts {} << u"(i) growth, (ii) decline and (c) flowering"_s << Texts {};
    QTest::newRow("nor a letter after the marker") << no << u"No. C"_s << Texts {};
    QTest::newRow("nor running text in parentheses")
        << Texts {} << u"Page 3 (of 12), shown before (see 4) and in (Figure 2)"_s << Texts {};
    QTest::newRow("parenthesised word and number")
        << Texts {} << u"Vol. 3 (Suppl 2)"_s << Texts { u"Suppl 2"_s };
    QTest::newRow("parentheses after ones that hold no issue")
        << Texts {} << u"((see 12 (3), (Suppl 2)"_s << Texts { u"3"_s, u"Suppl 2"_s };
    // Parentheses right after a name hold a footnote's mark, but after a number, as in "12(3)",
    // they hold the issue.
    QTest::newRow("a footnote's mark after a name")
        << Texts {} << u"SEBASTIAN B. VON DER L\u00dcHE(1) and EVA T. ZU SOLMS(2), 12(3)"_s
        << Texts { u"3"_s };
    QTest::newRow("footnotes' marks in a list of names")
        << Texts {} << u"YEWANDE HASSAN (2) , BEREND STRYDOM (3) and TEODORA QUISPE (4), 12 (5), 6"_s
        << Texts { u"5"_s };
    QTest::newRow("a meeting's acronym and year")
        << Texts {} << u"34th Conference on Things (NeurIPS 2020), Vancouver"_s << Texts {};
    QTest::newRow("a grant's code and number")
        << Texts {} << u"Research Grants Council of Hong Kong (CUHK 14301720)"_s << Texts {};
    QTest::newRow("a funder's acronym and a short grant number")
        << Texts {} << u"Hellenic Foundation for Research and Innovation (HFRI 1234) and"_s
        << Texts {};
    // The counterpart to the grant rows above: a word in capitals with a number has the same form
    // as "HFRI 1234", yet "SUPPL" has to pass.
    QTest::newRow("a supplement in a head in capitals")
        << Texts {} << u"VOL. 3 (SUPPL 2)"_s << Texts { u"SUPPL 2"_s };
    // The words before the marker decide: after "grant agreement" the number is skipped, and the
    // search goes on to the next marker.
    QTest::newRow("a grant agreement's number after the marker")
        << Texts { u"No"_s } << u"Horizon 2020 under grant agreement No 101003606. No 4"_s
        << Texts { u"4"_s };
    QTest::newRow("a grant's number after its word and the marker")
        << no << u"Science Foundation Ireland under Grant No. 18/CRT/6049. No. 4"_s
        << Texts { u"4"_s };
    QTest::newRow("a paper's number in its series after the marker")
        << no << u"Kiel Working Paper No. 6653. Discussion Paper Series, No. 12. Vol. 3, No. 4"_s
        << Texts { u"4"_s };
    // A season counts only inside parentheses; "Spring 2004" in running text gives nothing, as a
    // row above shows. It must also be told from an author and year, which look alike.
    QTest::newRow("a season and year")
        << Texts {} << u"Vol. 3 (Spring 2004)"_s << Texts { u"Spring 2004"_s };
    // An author and year in parentheses cite a work in the text.
    QTest::newRow("an author and year cited in the text")
        << Texts {} << u"filler text (Westfahl 2000) and (Markey 2005)"_s << Texts {};
    QTest::newRow("a month and year in parentheses")
        << Texts {} << u"Vol. 3 (Jan 2004)"_s << Texts { u"Jan 2004"_s };
    QTest::newRow("a season in capitals, another language's season")
        << Texts {} << u"Vol. 3 (WINTER 2004), Bd. 4 (Herbst 2005)"_s
        << Texts { u"WINTER 2004"_s, u"Herbst 2005"_s };
    // No marker matches here. The issue is recognised by its place in the sequence of year in
    // parentheses, volume, issue and pages.
    QTest::newRow("year, volume, issue and pages")
        << no << u"Biometrika (2019), 106, 3, pp. 501\u2013515"_s << Texts { u"3"_s };
    QTest::newRow("nothing") << no << u"Journal of Tests"_s << Texts {};
    // Marker words are installation data: their pattern characters are plain text.
    QTest::newRow("full stop of a marker is no wildcard") << no << u"Nox 4"_s << Texts {};
    QTest::newRow("unbalanced parenthesis in a marker")
        << Texts { u"No("_s } << u"No( 4"_s << Texts { u"4"_s };
    // Read as a pattern, "No|" would have an empty alternative that matches anywhere, so the 4
    // after "Page" could be taken for an issue.
    QTest::newRow("alternation in a marker stays literal")
        << Texts { u"No|"_s } << u"Page 4"_s << Texts {};
}

void TestIssueNumberExtractor::issues()
{
    QFETCH(Texts, markers);
    QFETCH(QString, text);
    QFETCH(Texts, issues);

    // Rows without markers use the default constructor, so both ways of making an extractor are
    // covered, and those rows show what is found with no marker words given.
    IssueNumberExtractor extractor
        = markers.isEmpty() ? IssueNumberExtractor() : IssueNumberExtractor(markers);
    QCOMPARE(extractor.Extract(text), issues);
}

void TestIssueNumberExtractor::linesAreJoined()
{
    IssueNumberExtractor extractor({ u"No."_s });
    // The blanks that open the second line do not count against the single separator, though two
    // blanks within one text do.
    QCOMPARE(extractor.Extract(Texts { u"Vol. 12, No."_s, u"  3"_s }), Texts { u"3"_s });
    QCOMPARE(extractor.Extract(Texts {}), Texts {});
    // A footnote's mark opens its line; an issue that goes on the next line keeps its pages.
    QCOMPARE(extractor.Extract(Texts { u"EVA T. ZU SOLMS (1)"_s, u"BIRGIT MAZUR(2)"_s,
                 u"(1) Department of Chemistry, Universiti Malaya."_s, u"(2)Lunds universitet, Lund"_s }),
        Texts {});
    // These parentheses open a line just as the footnotes above do, but the colon and pages after
    // them show that they hold an issue. In the check below, the pages follow on the next line
    // instead.
    QCOMPARE(extractor.Extract(Texts { u"Ocean Letters 12"_s, u"(3): 45-67"_s }), Texts { u"3"_s });
    QCOMPARE(extractor.Extract(Texts { u"Ocean Letters 12 (3)"_s, u"45-67"_s }), Texts { u"3"_s });
}

QTEST_GUILESS_MAIN(TestIssueNumberExtractor)
#include "tst_IssueNumberExtractor.moc"
