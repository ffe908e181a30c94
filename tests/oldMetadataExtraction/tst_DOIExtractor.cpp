/*
 * Checks how DOIs are found in running text and in a list of printed lines. Both overloads of
 * Extract want a label before the identifier, and they return the finds sorted by length, shortest
 * first, with duplicates kept. The overload for lines first joins them, deciding at each line end
 * whether a blank, a hyphen or nothing belongs there, so its rows are mostly about that joint. The
 * rows for plain text settle where a DOI begins and ends.
 */
#include <oldMetadataExtraction/DOIExtractor.h>

#include <QTest>

using namespace Qt::StringLiterals;

class TestDOIExtractor : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void extractText_data();
    void extractText();
    void extractLines_data();
    void extractLines();
    void hostileText();
};

void TestDOIExtractor::extractText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("dois");

    // The comma ends the first DOI, while the point closing the sentence stays on the second. The
    // second comes out first because its 12 characters are fewer than the other's 14.
    QTest::newRow("comma ends one, final point kept on the other")
        << u"See doi:10.1000/xyz123, and DOI 10.5555/abc."_s
        << QStringList { u"10.5555/abc."_s, u"10.1000/xyz123"_s };
    // The opening parenthesis stands before the label, outside the DOI, so the closing one has no
    // partner within it and is cut off.
    QTest::newRow("closing parenthesis without partner cut off")
        << u"(doi:10.1000/abc)"_s << QStringList { u"10.1000/abc"_s };
    QTest::newRow("balanced parentheses kept")
        << u"doi:10.1000/ab(12)cd"_s << QStringList { u"10.1000/ab(12)cd"_s };
    QTest::newRow("never closed: cut where they last balanced")
        << u"doi:10.1000/ab(12 text"_s << QStringList { u"10.1000/ab"_s };
    // Cutting back to the last balanced place leaves only "10.1000/", and an identifier with
    // nothing after the slash is dropped.
    QTest::newRow("never closed right after the slash: no plausible DOI")
        << u"doi:10.1000/(12"_s << QStringList {};
    QTest::newRow("bare identifier without DOI letters") << u"10.1000/xyz"_s << QStringList {};
    QTest::newRow("Doi colon blank") << u"Doi: 10.1000/x"_s << QStringList { u"10.1000/x"_s };
    QTest::newRow("DOI slash") << u"DOI/10.1000/x"_s << QStringList { u"10.1000/x"_s };
    QTest::newRow("letters in mixed case")
        << u"see dOI:10.1000/x"_s << QStringList { u"10.1000/x"_s };
    QTest::newRow("after words that start alike")
        << u"Doing so, doi 5, Doi:10.1000/x"_s << QStringList { u"10.1000/x"_s };
    // At most one blank may follow the label in plain text. The overload for lines collapses runs
    // of blanks first, so the same text given as a line does yield its DOI.
    QTest::newRow("two blanks are too many") << u"DOI:  10.1000/x"_s << QStringList {};
    // The short one moves to the front. The two of equal length come out with bbbbb before aaaaa,
    // the reverse of their places in the text.
    QTest::newRow("shortest first, equal lengths keep their order")
        << u"doi:10.1/aaaaa doi:10.1/bbbbb doi:10.1/ccc"_s
        << QStringList { u"10.1/ccc"_s, u"10.1/bbbbb"_s, u"10.1/aaaaa"_s };
    QTest::newRow("duplicates kept")
        << u"doi:10.1/a and doi:10.1/a"_s << QStringList { u"10.1/a"_s, u"10.1/a"_s };
    QTest::newRow("suffix of a point alone") << u"see doi:10.1016/."_s << QStringList {};
    // A suffix needs more than punctuation: "-.)" and "<>" hold no letter or digit, so neither is
    // reported.
    QTest::newRow("suffix of punctuation alone")
        << u"doi:10.1016/-.) and doi 10.1/<>"_s << QStringList {};
    QTest::newRow("no-break space ends it")
        << u"doi:10.1000/abc\u00A0def"_s << QStringList { u"10.1000/abc"_s };
    QTest::newRow("no-break space after the letters")
        << u"DOI\u00A010.1000/x"_s << QStringList { u"10.1000/x"_s };
    QTest::newRow("after the label spelt out")
        << u"Digital Object Identifier 10.1109/TPEL.2003.818871"_s
        << QStringList { u"10.1109/TPEL.2003.818871"_s };
    QTest::newRow("after the label spelt out, with a colon")
        << u"digital object identifier: 10.1109/x"_s << QStringList { u"10.1109/x"_s };
    QTest::newRow("empty") << QString() << QStringList {};
}

void TestDOIExtractor::extractText()
{
    QFETCH(QString, text);
    QFETCH(QStringList, dois);
    DOIExtractor extractor;
    // Both sides are made QStringList so that QCOMPARE compares like types and can report the
    // first entry that differs.
    QCOMPARE(QStringList(extractor.Extract(text).toList()), dois);
}

void TestDOIExtractor::extractLines_data()
{
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QStringList>("dois");

    QTest::newRow("broken after the slash") << QStringList { u"Available at doi:10.1000/"_s,
        u"xyz123"_s } << QStringList { u"10.1000/xyz123"_s };
    // The hyphen stays here because only two letters follow it, too few for a word broken by
    // hyphenation.
    QTest::newRow("broken after a hyphen")
        << QStringList { u"doi:10.1000/ab-"_s, u"cd"_s } << QStringList { u"10.1000/ab-cd"_s };
    // A word of the DOI that the line's end hyphenates, two letters or more before the hyphen
    // and three or more after it, as hyphenation breaks words; a hyphen of the DOI's own stays.
    QTest::newRow("a word broken by hyphenation")
        << QStringList { u"Digital Object Identifier 10.1371/jour-"_s, u"nal.pcbi.9851286"_s }
        << QStringList { u"10.1371/journal.pcbi.9851286"_s };
    QTest::newRow("its own hyphen before digits") << QStringList { u"doi:10.5194/egusphere-"_s,
        u"egu21-1234"_s } << QStringList { u"10.5194/egusphere-egu21-1234"_s };
    QTest::newRow("its own hyphen before a capital") << QStringList { u"doi:10.1175/JCLI-"_s,
        u"D-11-00123.1"_s } << QStringList { u"10.1175/JCLI-D-11-00123.1"_s };
    QTest::newRow("a hyphen of running text after the DOI stays")
        << QStringList { u"doi:10.1000/x and its well-"_s, u"known rest"_s }
        << QStringList { u"10.1000/x"_s };
    // After a letter the line end counts as a blank, so "cd" is not pulled into the DOI. A DOI
    // broken at such a place is therefore returned only up to the line end.
    QTest::newRow("a line ending in a letter gets a blank")
        << QStringList { u"doi:10.1000/ab"_s, u"cd"_s } << QStringList { u"10.1000/ab"_s };
    QTest::newRow("two blanks collapsed")
        << QStringList { u"DOI:  10.1000/x"_s } << QStringList { u"10.1000/x"_s };
    QTest::newRow("no-break space at a line end")
        << QStringList { u"doi:10.1000/abc\u00A0"_s, u"def"_s } << QStringList { u"10.1000/abc"_s };
    // A point at a line end is ambiguous. Before a capitalised word it ends the sentence, so the
    // lines stay apart and "Scaling" is not added; before digits, as in "PhysRevLett." and
    // "115.390021", the DOI goes on and the lines are joined without a blank.
    QTest::newRow("a capitalised word after the final point starts the next line") << QStringList {
        u"edited form as: Nat Methods. 17(3): 261. doi:10.1038/s41592-020-757-7."_s,
        u"Scaling Laws of a Coupled Model"_s
    } << QStringList { u"10.1038/s41592-020-757-7."_s };
    QTest::newRow("broken after a point, going on in capitals and points")
        << QStringList { u"https://doi.org/10.1103/"_s, u"PhysRevLett.115.390021"_s }
        << QStringList { u"10.1103/PhysRevLett.115.390021"_s };
    QTest::newRow("broken after a point, going on in digits")
        << QStringList { u"https://doi.org/10.1103/PhysRevLett."_s, u"115.390021"_s }
        << QStringList { u"10.1103/PhysRevLett.115.390021"_s };
    QTest::newRow("label spelt out ending a footnote's line, the DOI on the next")
        << QStringList { u"Ankara, Turkey (e-mail: k.berg@example.org). Digital Object Identifier"_s,
               u"10.1109/TPEL.2003.818871"_s }
        << QStringList { u"10.1109/TPEL.2003.818871"_s };
    // The joining has to repair the label before the search can see it: "Identi-" and "fier" lose
    // the hyphen and become the word that introduces the DOI.
    QTest::newRow("label spelt out, hyphenated at a footnote's line end")
        << QStringList { u"Taiwan (e-mail: m.yang@example.org). Digital Object Identi-"_s,
               u"fier 10.1016/j.apenergy.1995.05.232"_s }
        << QStringList { u"10.1016/j.apenergy.1995.05.232"_s };
    QTest::newRow("no lines") << QStringList {} << QStringList {};
}

void TestDOIExtractor::extractLines()
{
    QFETCH(QStringList, lines);
    QFETCH(QStringList, dois);
    DOIExtractor extractor;
    // Building a QVector from the list selects the overload for lines; a single joined string
    // would skip the line-end rules under test.
    QCOMPARE(
        QStringList(extractor.Extract(QVector<QString>(lines.cbegin(), lines.cend())).toList()),
        dois);
}

void TestDOIExtractor::hostileText()
{
    // A long suffix and a long run of near-matches stay linear and give sane results.
    const QString longSuffix = u"doi:10.1000/"_s + QString(5000, u'a');
    // One extractor serves all three calls, so a result left over from the first would show up in
    // the second, which must be empty.
    DOIExtractor extractor;
    // The first four characters are "doi:", so mid(4) is the whole identifier with its 5000
    // letters, returned uncut.
    QCOMPARE(extractor.Extract(longSuffix), QVector<QString> { longSuffix.mid(4) });
    QVERIFY(extractor.Extract(QString(5000, u'(') + u"((a+)+)+$"_s).isEmpty());
    // The repeated labels run into one another without blanks, so only the presence of a result is
    // checked, not how many or which.
    QVERIFY(extractor.Extract(u"doi:10.1/"_s.repeated(600)).size() > 0);
}

QTEST_GUILESS_MAIN(TestDOIExtractor)
#include "tst_DOIExtractor.moc"
