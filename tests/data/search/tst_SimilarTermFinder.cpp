/*
 * Checks how SimilarTermFinder picks and ranks corrections for a misspelt word, along with the
 * sound code, the score and the stop words it uses. A sorted map behind the IndexTermIterator
 * interface takes the place of an index, so each row can state its terms and their frequencies.
 * The finder gets a pointer to that iterator, which therefore has to outlive it.
 */
#include <data/search/SimilarTermFinder.h>
#include <textExtraction/IndexTermIterator.h>

#include <QMap>
#include <QTest>

using namespace Qt::StringLiterals;

using Frequencies = QMap<QString, int>;

namespace {

// The terms of a small index, in ascending order.
class MapTermIterator final : public IndexTermIterator
{
public:
    // m_next must point into the member, not into the parameter that was moved from. This relies
    // on m_terms being declared before m_next, since members are initialised in that order.
    explicit MapTermIterator(Frequencies terms)
        : m_terms(std::move(terms))
        , m_next(m_terms.cbegin())
    {
    }
    // Only moves to the first term not less than the given one; next() has to follow before
    // currentTerm() holds anything. True means that some term follows, not that it matches: "se"
    // leads to "seance", "xe" lies past the end.
    bool find(const QString &term) override
    {
        m_next = m_terms.lowerBound(term);
        m_current.clear();
        return m_next != m_terms.cend();
    }
    bool next() override
    {
        if (m_next == m_terms.cend()) {
            m_current.clear();
            return false;
        }
        // Copies the entry before stepping on, so m_next is one ahead of the current term.
        m_current = m_next.key();
        m_frequency = m_next.value();
        ++m_next;
        return true;
    }
    QString currentTerm() const override { return m_current; }
    int frequency() const override { return m_frequency; }

private:
    Frequencies m_terms;
    Frequencies::const_iterator m_next;
    QString m_current;
    int m_frequency = 0;
};

} // namespace

class TestSimilarTermFinder : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void similarTerms_data();
    void similarTerms();
    void soundex_data();
    void soundex();
    void score_data();
    void score();
    void stopWords();
};

void TestSimilarTermFinder::similarTerms_data()
{
    QTest::addColumn<Frequencies>("index");
    QTest::addColumn<QString>("word");
    QTest::addColumn<QStringList>("terms");

    const Frequencies index { { u"genome"_s, 4 }, { u"search"_s, 5 }, { u"seance"_s, 2 },
        { u"season"_s, 30 }, { u"sediment"_s, 50 }, { u"serendipity"_s, 90 } };
    // "search" is one edit away and "seance" three. "season" needs four and stays out, although it
    // is far more frequent.
    QTest::newRow("misspelt word, capitalised")
        << index << u"Serch"_s << QStringList { u"search"_s, u"seance"_s };
    QTest::newRow("nothing with the first two letters") << index << u"xerch"_s << QStringList();
    // "smyth" is three edits from "smiht" and "smile" only two, but "smyth" shares its code s503,
    // which weighs more.
    QTest::newRow("same sound before smaller distance")
        << Frequencies { { u"smile"_s, 5 }, { u"smith"_s, 5 }, { u"smyth"_s, 5 } } << u"smiht"_s
        << QStringList { u"smith"_s, u"smyth"_s, u"smile"_s };
    // Both are one edit away and sound alike; a frequency of 11 counts as frequent, 10 does not.
    QTest::newRow("frequent term first on equal distance and sound")
        << Frequencies { { u"coat"_s, 11 }, { u"coot"_s, 10 } } << u"cot"_s
        << QStringList { u"coat"_s, u"coot"_s };
    // The first two letters agree, so the distance has to keep this term out.
    QTest::newRow("four edits never, however frequent")
        << Frequencies { { u"abcdefgh"_s, 1000 } } << u"abwxyz"_s << QStringList();
}

void TestSimilarTermFinder::similarTerms()
{
    QFETCH(Frequencies, index);
    QFETCH(QString, word);
    QFETCH(QStringList, terms);

    MapTermIterator iterator(index);
    SimilarTermFinder finder(&iterator);
    QCOMPARE(finder.similarTerms(word), terms);
}

// Vowels count as 0 instead of being dropped, and three digits end the code: "robert" gives r,
// then 0, 1 and 0 for o, b and e.
void TestSimilarTermFinder::soundex_data()
{
    QTest::addColumn<QString>("word");
    QTest::addColumn<QString>("code");

    QTest::newRow("robert") << u"robert"_s << u"r010"_s;
    QTest::newRow("rupert") << u"rupert"_s << u"r010"_s;
    QTest::newRow("tymczak") << u"tymczak"_s << u"t052"_s;
    QTest::newRow("serch") << u"serch"_s << u"s062"_s;
    QTest::newRow("smyth") << u"smyth"_s << u"s503"_s;
    QTest::newRow("first letter kept as typed") << u"Smith"_s << u"S503"_s;
    QTest::newRow("padded") << u"ab"_s << u"a100"_s;
    // n gives 5, the neighbours e and i share a single 0, and l gives 4.
    QTest::newRow("apostrophe dropped") << u"o'neil"_s << u"o504"_s;
}

void TestSimilarTermFinder::soundex()
{
    QFETCH(QString, word);
    QFETCH(QString, code);
    // The code depends on the word alone, so an empty index will do.
    MapTermIterator iterator({});
    QCOMPARE(SimilarTermFinder(&iterator).soundex(word), code);
}

// Lower is better. The rows fit 1.5 per edit, plus 3 for another sound, minus 1 for a frequency
// above 10: the last one is 4.5 + 3 = 7.5.
void TestSimilarTermFinder::score_data()
{
    QTest::addColumn<int>("distance");
    QTest::addColumn<bool>("sameSound");
    QTest::addColumn<int>("frequency");
    QTest::addColumn<double>("score");

    QTest::newRow("close, same sound, frequent") << 1 << true << 20 << 0.5;
    QTest::newRow("close, other sound") << 1 << false << 5 << 4.5;
    QTest::newRow("two edits, same sound") << 2 << true << 3 << 3.0;
    QTest::newRow("frequency 10 is not frequent") << 3 << false << 10 << 7.5;
}

void TestSimilarTermFinder::score()
{
    QFETCH(int, distance);
    QFETCH(bool, sameSound);
    QFETCH(int, frequency);
    QFETCH(double, score);
    QCOMPARE(SimilarTermFinder::score({ u"x"_s, distance, sameSound, frequency }), score);
}

void TestSimilarTermFinder::stopWords()
{
    for (const QString &word : { u"The"_s, u"AND"_s, u"S"_s, u"an"_s, u"with"_s })
        QVERIFY2(SimilarTermFinder::isStopWord(word), qPrintable(word));
    // Only whole words count: "ann" merely begins with "an", and "th" is merely the start of
    // "the".
    for (const QString &word : { u"ann"_s, u"th"_s, QString() })
        QVERIFY2(!SimilarTermFinder::isStopWord(word), qPrintable(word));
}

QTEST_GUILESS_MAIN(TestSimilarTermFinder)
#include "tst_SimilarTermFinder.moc"
