/*
 * Feeds hand-built styled lines to StyledAuthorExtractor and compares the names it returns, order
 * included, with the expected ones. Qt Test pairs names_data() with names() through the _data
 * suffix and runs names() once for each row, fetching the columns by name. Each run builds its own
 * extractor from the shared patterns and the row's skip words, so rows do not affect one another.
 */
#include "StyledLineFixture.h"

#include <oldMetadataExtraction/StyledAuthorExtractor.h>

#include <QTest>

using namespace Qt::StringLiterals;
using namespace StyledLineFixture;

using Texts = QVector<QString>;

namespace {

// The author-name patterns the driver passes, in its order.
const Texts NamePatterns {
    u"([A-Z][A-Za-z-]+\\s([A-Z](\\.|[A-Za-z-]+)\\s*)*[A-Z][A-Za-z-]+)"_s,
    u"(([A-Z]\\.\\s)+[A-Z][A-Za-z]+)"_s,
    u"([A-Z][A-Za-z-]+,\\s[A-Z][A-Za-z-]+(\\s[A-Z](\\.|[A-Za-z-]+))*)"_s,
    u"([A-Z][A-Za-z]+,\\s([A-Z]\\.\\s?)+)"_s,
};

// Size 18 stands above the 10 and 12 of the name lines, which keeps the largest font for the
// title.
const Line Title = line(u"A Study of Graphs"_s, 18, Bold);

} // namespace

class TestStyledAuthorExtractor : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void names_data();
    void names();
    void singleLine();
};

void TestStyledAuthorExtractor::names_data()
{
    QTest::addColumn<Texts>("skipWords");
    QTest::addColumn<QVector<Line>>("lines");
    QTest::addColumn<Texts>("names");

    QTest::newRow("no lines") << Texts {} << QVector<Line> {} << Texts {};
    QTest::newRow("two names of the first pattern")
        << Texts {} << QVector<Line> { Title, line(u"John Smith and Mary Jones"_s, 12) }
        << Texts { u"John Smith"_s, u"Mary Jones"_s };
    QTest::newRow("surnames with initials, fourth pattern")
        << Texts {} << QVector<Line> { Title, line(u"Smith, J., Jones, M."_s, 12) }
        << Texts { u"Smith, J."_s, u"Jones, M."_s };
    // "A. B. Jones" fits the second pattern but not the first, which wants a letter or hyphen
    // after the first capital. The first has already found John Smith, so the second adds nothing.
    QTest::newRow("only the first pattern that yields a name")
        << Texts {} << QVector<Line> { Title, line(u"John Smith, A. B. Jones"_s, 12) }
        << Texts { u"John Smith"_s };
    QTest::newRow("each run tries the patterns afresh")
        << Texts {}
        << QVector<Line> { Title, line(u"John Smith"_s, 12), line(u"A. B. Jones"_s, 12, Italic),
               line(u"Mary Jones"_s, 12) }
        << Texts { u"John Smith"_s, u"Mary Jones"_s };
    QTest::newRow("name beginning with a skip word")
        << Texts { u"University"_s }
        << QVector<Line> { Title, line(u"University Of Tests and John Smith"_s, 12) }
        << Texts { u"John Smith"_s };
    QTest::newRow("skip word after the first character")
        << Texts { u"Department"_s }
        << QVector<Line> { Title, line(u"Mary Department and John Smith"_s, 12) }
        << Texts { u"Mary Department"_s, u"John Smith"_s };
    // The size 12 line discards the two names read at size 10, and Ida Kent, again at size 10,
    // does not come back in after it.
    QTest::newRow("larger names replace smaller ones")
        << Texts {}
        << QVector<Line> { Title, line(u"Anna Bell and Carl Dunn"_s, 10),
               line(u"Eva Fox and Gil Hart"_s, 12), line(u"Ida Kent"_s, 10) }
        << Texts { u"Eva Fox"_s, u"Gil Hart"_s };
    QTest::newRow("bold name after plain ones of the same size")
        << Texts {}
        << QVector<Line> { Title, line(u"Anna Bell"_s, 12), line(u"Carl Dunn"_s, 12, Bold) }
        << Texts { u"Anna Bell"_s };
    QTest::newRow("everything in the largest font")
        << Texts {} << QVector<Line> { line(u"John Smith"_s, 18) } << Texts {};
    QTest::newRow("full stop of a skip word is no wildcard")
        << Texts { u"J.hn"_s } << QVector<Line> { Title, line(u"John Smith"_s, 12) }
        << Texts { u"John Smith"_s };
    // Read as a pattern, "(J+)+" would match the J of both names. As plain text it occurs in
    // neither, so Mary alone drops a name.
    QTest::newRow("nested quantifiers in a skip word")
        << Texts { u"(J+)+"_s, u"Mary"_s }
        << QVector<Line> { Title, line(u"John Smith and Mary Jones"_s, 12) }
        << Texts { u"John Smith"_s };
    // 1501 words, 4502 characters, followed by a mark that no pattern takes. The first pattern
    // nests its repetitions, so the row checks that such a line still gives its name whole.
    const QString longName = (u"Aa "_s.repeated(1500) + u"Aa"_s);
    QTest::newRow("long line of capitalised words")
        << Texts {} << QVector<Line> { Title, line(longName + u" !"_s, 12) } << Texts { longName };
}

void TestStyledAuthorExtractor::names()
{
    QFETCH(Texts, skipWords);
    QFETCH(QVector<Line>, lines);
    QFETCH(Texts, names);

    const StyledAuthorExtractor extractor(NamePatterns, skipWords);
    QCOMPARE(extractor.Extract(lines), names);
}

void TestStyledAuthorExtractor::singleLine()
{
    const StyledAuthorExtractor extractor(NamePatterns, {});
    // One line can hold both title and names: size 18 is the largest here, so the name comes from
    // the size 10 run.
    QCOMPARE(extractor.Extract(mixed({ { u"Graphs"_s, 18 }, { u"John Smith"_s, 10 } })),
        Texts { u"John Smith"_s });
}

QTEST_GUILESS_MAIN(TestStyledAuthorExtractor)
#include "tst_StyledAuthorExtractor.moc"
