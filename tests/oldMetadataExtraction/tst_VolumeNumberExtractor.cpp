/*
 * Pins down which volume numbers an extractor returns for citation text, comparing whole lists, so
 * the order and the repeats of the results count as much as their values. A table of marker words,
 * text and expected numbers feeds one test body, which builds a new extractor for each row. The
 * other two tests build their own extractors, one with the strict flag set and one for text that
 * arrives as several lines. Many rows stand beside a near twin with the opposite outcome, so a
 * change to a matching rule should be checked against both.
 */
#include <oldMetadataExtraction/VolumeNumberExtractor.h>

#include <QTest>

using namespace Qt::StringLiterals;

using Texts = QVector<QString>;

class TestVolumeNumberExtractor : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test finds the table by its name, the test's name plus "_data", and runs the test once
    // per row; rename the two together.
    void volumes_data();
    void volumes();
    void strictSkipsBareParentheses();
    void linesAreJoined();
};

void TestVolumeNumberExtractor::volumes_data()
{
    QTest::addColumn<Texts>("markers");
    QTest::addColumn<QString>("text");
    QTest::addColumn<Texts>("volumes");

    const Texts vol { u"Vol."_s };
    QTest::newRow("number after the marker") << vol << u"Vol. 12, No. 3"_s << Texts { u"12"_s };
    QTest::newRow("number right after the marker") << vol << u"Vol.12"_s << Texts { u"12"_s };
    // The numeral is returned as written, "XII", not converted to 12.
    QTest::newRow("roman numeral") << vol << u"Vol. XII"_s << Texts { u"XII"_s };
    QTest::newRow("roman letters of a word") << vol << u"Vol. in press"_s << Texts {};
    // A series' volumes lettered A to E: C, D and M alone number no journal's volume.
    QTest::newRow("a volume's letter")
        << vol << u"Vol. C: The METAFONTbook. Vol. D: METAFONT"_s << Texts {};
    // The marker matches in any case, as the next rows show, but the numeral must be in capitals.
    // One case-insensitive pattern for both would return "ix" here.
    QTest::newRow("roman letters in small letters") << vol << u"Vol. ix"_s << Texts {};
    QTest::newRow("marker ignores case") << vol << u"VOL. 7"_s << Texts { u"7"_s };
    // Two letters of the marker are small and their counterparts in the text are capitals, all
    // Cyrillic, so the comparison needs Unicode case rules, not just ASCII ones.
    QTest::newRow("marker ignores the case of other scripts")
        << Texts { u"\u0422\u043e\u043c"_s } << u"\u0422\u041e\u041c 5, \u2116 2"_s
        << Texts { u"5"_s };
    // The number comes twice because two rules find it: it stands before a parenthesis, and it
    // heads volume, issue and pages. The next row has no pages and gives it once.
    QTest::newRow("without markers, number before a parenthesis")
        << Texts {} << u"Journal of Tests 12 (3): 45-67"_s << Texts { u"12"_s, u"12"_s };
    QTest::newRow("parenthesis right after the number")
        << Texts {} << u"12(3)"_s << Texts { u"12"_s };
    QTest::newRow("three blanks are too many") << Texts {} << u"12   (3)"_s << Texts {};
    QTest::newRow("a parenthesised supplement or season")
        << Texts {} << u"Ocean Letters 31 (Spring 2004) and 12 (S1)"_s
        << Texts { u"31"_s, u"12"_s };
    QTest::newRow("numbers of page furniture before a parenthesis")
        << Texts {}
        << u"Table 2 (continued). Figure 3 (a). Grant 12 (NSF). Page 3 (of 12). Version 2 (June "
           "2020). No. 4 (2019). 1 (corresponding author)"_s
        << Texts {};
    // The same year, volume and page count in the next row, where the parenthesis holds the year
    // alone or is absent. Here it encloses all three, which marks an author's citation.
    QTest::newRow("an author's year, volume and page cited in the text")
        << Texts {} << u"as Linn\u00e6us (2003, 1, 156) and Berg (1998, 12, 3) showed"_s
        << Texts {};
    QTest::newRow("a journal's year, volume and article")
        << Texts {} << u"Soil Systems 2019, 12, 345; Biometrika (2019), 106, 3, pp. 501-515"_s
        << Texts { u"12"_s, u"106"_s };
    QTest::newRow("a book's volume of a series")
        << vol << u"Vol. 6 of The variorum edition, Vol. IV of the Works, Vol. 12 of Tests"_s
        << Texts {};
    // The digits after the point, the 1 of 0.1 and the 12 of 2.12, stand right before a
    // parenthesis and would pass for volumes if read alone.
    QTest::newRow("a version's number before its date")
        << Texts {} << u"Version: 0.1 (2016-07-04), release 2.12 (June 2020)"_s << Texts {};
    // "MNRAS 000 , 295-296 (2007)": a preprint class's placeholder volume, then its page range.
    QTest::newRow("the last page of a range before the year")
        << Texts {} << u"MNRAS 000 , 295\u2013296 (2007) and pages 12-34 (2019)"_s << Texts {};
    // The "vol" that ends "Evol" is followed by 1996, which must not be returned. The 32 comes
    // from the issue's parenthesis and from the citation form.
    QTest::newRow("a marker's letters ending a word")
        << Texts { u"Vol"_s } << u"Mol Biol Evol 1996; 32(8):914-915"_s
        << Texts { u"32"_s, u"32"_s };
    // A letter precedes the marker here too, yet it counts: a capital V after a small letter,
    // unlike the small v within "Evol".
    QTest::newRow("a marker run into the name before it")
        << vol << u"Acta Alpina ScandinavicaVol. 59, No. 8, September 2001"_s
        << Texts { u"59"_s };
    QTest::newRow("found by both steps") << vol << u"Vol. 12 (3)"_s << Texts { u"12"_s, u"12"_s };
    // Results follow the order of the markers, not of the text: "Vol." is listed first, so 8
    // precedes 7 although 7 is read earlier.
    QTest::newRow("grouped by marker in list order")
        << Texts { u"Vol."_s, u"Volume"_s } << u"Volume 7 ... Vol. 8"_s << Texts { u"8"_s, u"7"_s };
    // The number behind the year is put first, and the year stays as a second candidate. With no
    // such number, as in the next row, the year stands alone.
    QTest::newRow("year between the volume word and its number")
        << Texts { u"Volume"_s } << u"April 4, Volume 2008 74 \u00b7 Issue 4"_s
        << Texts { u"74"_s, u"2008"_s };
    QTest::newRow("volume numbered by its year")
        << Texts { u"Volume"_s } << u"Volume 2008, Article ID 123"_s << Texts { u"2008"_s };
    QTest::newRow("every match of a marker")
        << vol << u"Vol. 1 and Vol. 2"_s << Texts { u"1"_s, u"2"_s };
    // "Evol" and "Vol in press" give nothing but must not end the search. "vol.4" is passed over
    // as well, since this marker has no full stop.
    QTest::newRow("matches after a marker that opens none, in any case")
        << Texts { u"Vol"_s } << u"Evol Vol in press (VOL 3) vol.4 Vol5"_s
        << Texts { u"3"_s, u"5"_s };
    QTest::newRow("citation line: volume, issue and pages")
        << Texts {} << u"Ocean Letters 2002; 152(9):1651\u20131652"_s
        << Texts { u"152"_s, u"152"_s };
    QTest::newRow("citation line: year in parentheses")
        << Texts {} << u"Ocean Letters (1994) 65:216\u2013218"_s << Texts { u"65"_s };
    QTest::newRow("citation line: an issue's number alone")
        << Texts {} << u"Linguistic Gazette, Issue 82 (2017): 1\u201324; No. 4 (2019), 12-19"_s
        << Texts {};
    QTest::newRow("citation line: year, volume, issue")
        << Texts {} << u"Ocean Letters, 1995, 30(8), 942\u2013943"_s << Texts { u"30"_s, u"30"_s };
    QTest::newRow("citation line: volume, year in parentheses, pages")
        << Texts {} << u"Ocean Letters 102 (2021) 1016\u20131017"_s << Texts { u"102"_s, u"102"_s };
    QTest::newRow("citation line: year in parentheses, volume, pages")
        << Texts {} << u"Psychological Medicine (2020), 50, 212\u2013226"_s << Texts { u"50"_s };
    QTest::newRow("citation line: year in parentheses, volume, issue, pages")
        << Texts {} << u"Biometrika (2019), 106, 3, pp. 501\u2013515"_s << Texts { u"106"_s };
    QTest::newRow("citation line: volume, pages from a one-digit page, year in parentheses")
        << Texts {} << u"Can. J. Zool. 117: 6\u20137 (2004); Ocean Letters 12:3-9 (1999)"_s
        << Texts { u"117"_s, u"12"_s };
    QTest::newRow("citation line: volume, pages from a one-digit page, a comma and the year")
        << Texts {} << u"Vascular Pharmacology 82:7\u20139, 1997; a ratio 1:2-3, of 2019"_s
        << Texts { u"82"_s };
    QTest::newRow("citation line: volume and article number after a colon")
        << Texts {} << u"Proc. R. Soc. B 287: 20201234."_s << Texts { u"287"_s };
    QTest::newRow("citation line: year in parentheses, volume, electronic article number")
        << Texts {} << u"Journal of Clinical Tests (2021) 53:e14526"_s << Texts { u"53"_s };
    QTest::newRow("citation line: volume, article number, date")
        << Texts {} << u"Journal of Labor Tests 47, Article No. 542511, September 1987"_s
        << Texts { u"47"_s };
    QTest::newRow("citation line: name, volume, pages, year")
        << Texts {} << u"Atmos. Chem. Phys., 20, 2171\u20132172, 1990; The Cryosphere, 11, 816-817, 2019"_s
        << Texts { u"20"_s, u"11"_s };
    QTest::newRow("citation line: volume, issue by its word, year in parentheses")
        << Texts {} << u"Journal of the History of Ideas 80, no. 3 (2019): 345\u2013367"_s
        << Texts { u"80"_s };
    QTest::newRow("citation line: volume, issue and pages by their letters")
        << Texts {}
        << u"Revista Brasileira de Ci\u00EAncia do Solo, v. 43, n. 3, p. 612-630, 2019; "
           "Ci\u00EAncia Rural, v.49, p.612-630"_s
        << Texts { u"43"_s, u"49"_s };
    // "Rev." has the letter v only as its ending, and "Smith v. 12, 2019" has neither an issue nor
    // pages by their letters after the number.
    QTest::newRow("a letter v. ending a word or before a number alone is no volume")
        << Texts {} << u"Rev. 12, n. 3; Smith v. 12, 2019"_s << Texts {};
    QTest::newRow("numbers of running text before a range and a year")
        << Texts {} << u"of 3, 12\u201314, 2019 and in rows 3, 12\u201314, 2019"_s << Texts {};
    // Number, colon and long number also make up the accepted "287: 20201234", so that shape alone
    // cannot decide.
    QTest::newRow("a ratio is no volume and article number")
        << Texts {} << u"at a dilution of 1:100000."_s << Texts {};
    // Shows the order of the steps: 7 from the marker, then 8 from the citation form "(2003)
    // 8:12", then 7 again as the number before a parenthesis.
    QTest::newRow("citation volume after the marker volume")
        << vol << u"Vol. 7 (2003) 8:12"_s << Texts { u"7"_s, u"8"_s, u"7"_s };
    // "(1985)85:1207" has the form of year, volume and page, and 5257 stands before a parenthesis;
    // being part of a DOI rules out both.
    QTest::newRow("digits of a DOI are no volume")
        << Texts {} << u"doi: 10.18803/5855-5257(1985)85:1207"_s << Texts {};
    QTest::newRow("digits of a web address are no volume")
        << Texts {} << u"https://example.org/a/5257(1985)85:1207 x"_s << Texts {};
    QTest::newRow("nothing") << vol << u"Journal of Tests"_s << Texts {};
    // Marker words are installation data: their pattern characters are plain text.
    QTest::newRow("full stop of a marker is no wildcard") << vol << u"Volx 12"_s << Texts {};
    // Used as a pattern without escaping, this marker would be an invalid expression and find
    // nothing.
    QTest::newRow("unbalanced parenthesis in a marker")
        << Texts { u"Vol("_s } << u"Vol( 12"_s << Texts { u"12"_s };
    // Unescaped, the empty branch before the bar would match anywhere and let the 12 of "Page 12"
    // through.
    QTest::newRow("alternation in a marker stays literal")
        << Texts { u"|Vol"_s } << u"Page 12"_s << Texts {};
    // Taken as a pattern, this would backtrack exponentially over the 3000 letters; as plain text
    // it simply does not occur.
    QTest::newRow("nested quantifiers in a marker")
        << Texts { u"(a+)+b"_s } << QString(3000, u'a') + u" 5"_s << Texts {};
}

void TestVolumeNumberExtractor::volumes()
{
    QFETCH(Texts, markers);
    QFETCH(QString, text);
    QFETCH(Texts, volumes);

    // An empty marker list in a row selects the default constructor, so those rows do not test an
    // extractor that was given an empty list.
    VolumeNumberExtractor extractor
        = markers.isEmpty() ? VolumeNumberExtractor() : VolumeNumberExtractor(markers);
    QCOMPARE(extractor.Extract(text), volumes);
}

void TestVolumeNumberExtractor::strictSkipsBareParentheses()
{
    // With the second argument true, a number before a parenthesis is not enough; it needs the
    // rest of a citation around it.
    VolumeNumberExtractor strict({ u"Vol."_s }, true);
    QCOMPARE(strict.Extract(u"We used 12 (of 30) samples. Ocean Letters (1994) 65:216"_s),
        Texts { u"65"_s });
    // The same citation gives 102 twice in the table above. Here it comes once, and the 12 before
    // a bare year is dropped.
    QCOMPARE(strict.Extract(u"We used 12 (2003) samples. Ocean Letters 102 (2021) 1016-1017"_s),
        Texts { u"102"_s });
    QCOMPARE(strict.Extract(u"Annals of Botany 76 (2006), 96\u201399"_s), Texts { u"76"_s });
    QCOMPARE(strict.Extract(u"Journal of Things, 96(5), p. 2132\u20132135."_s), Texts { u"96"_s });
    // Both numbers precede a year in parentheses and a comma; what follows, an article number or
    // plain words, decides.
    QCOMPARE(strict.Extract(u"In 12 (2010), we ran. Electron. J. Bot. 159 (2010), article no. 1"_s),
        Texts { u"159"_s });
}

void TestVolumeNumberExtractor::linesAreJoined()
{
    VolumeNumberExtractor extractor({ u"Volume"_s });
    // The marker ends one line and its number opens the next, so searching line by line would miss
    // it.
    QCOMPARE(extractor.Extract(Texts { u"Journal of Tests, Volume"_s, u"  12, pages 1-9"_s }),
        Texts { u"12"_s });
    // A hyphen at the end of a line is removed in joining, so "Vol-" and "ume" form the marker
    // "Volume" again.
    QCOMPARE(
        extractor.Extract(Texts { u"Journal of Tests \u00B7 Vol-"_s, u"ume 12 \u00B7 Issue 3"_s }),
        Texts { u"12"_s });
    QCOMPARE(extractor.Extract(Texts {}), Texts {});
}

// Supplies a main() with a core application and no GUI. The moc file is included below because the
// Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(TestVolumeNumberExtractor)
#include "tst_VolumeNumberExtractor.moc"
