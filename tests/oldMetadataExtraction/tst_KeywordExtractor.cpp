/*
 * Checks how KeywordExtractor gets a paper's keywords from its lines of text: which words count as
 * the heading, where the list goes on or ends, and how phrases are split and put together again. A
 * row's lines go through a fresh extractor, and the result is sorted and compared with the
 * expected phrases, which must therefore be written in sorted order. The tests call Extract(),
 * except listOverPages(), which calls ListText() with the page starts and passes its text to
 * ExtractKeyWords(). Many rows are near twins that differ in a comma, a capital or a separator, so
 * a rule changed for one row has to be tried on all of them.
 */
#include <oldMetadataExtraction/KeywordExtractor.h>

#include <QTest>

#include <algorithm>

using namespace Qt::StringLiterals;

using Texts = QVector<QString>;

namespace {

// Takes its argument by value and sorts the copy. The comparison is by UTF-16 code unit, so
// capitals come before small letters: "E F" before "a", "Third" before "first". Expected lists
// have to follow this order.
Texts sorted(Texts texts)
{
    std::sort(texts.begin(), texts.end());
    return texts;
}

} // namespace

// Three tables of rows with a slot each, and singleText() for the overload that takes one string.
// Nothing is kept between the rows.
class TestKeywordExtractor : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void keywords_data();
    void keywords();
    void singleText();
    void listOverPages_data();
    void listOverPages();
    void phrases_data();
    void phrases();
};

// Each row gives the marker words that head a list, the phrases to leave out, the lines of the
// text and the expected keywords. An empty last column means that no list must be found, or that
// nothing of it remains.
void TestKeywordExtractor::keywords_data()
{
    QTest::addColumn<Texts>("markers");
    QTest::addColumn<Texts>("nonKeywords");
    QTest::addColumn<Texts>("lines");
    QTest::addColumn<Texts>("keywords");

    const Texts marker { u"Keywords"_s };
    // Comma and semicolon both separate phrases. "Introduction" follows a list that does not end
    // in a separator, so it is not taken as a fourth keyword.
    QTest::newRow("heading line, ended by a short line")
        << marker << Texts {}
        << Texts { u"Abstract"_s, u"Keywords: neural networks, deep learning; optimization"_s,
               u"Introduction"_s }
        << Texts { u"deep learning"_s, u"neural networks"_s, u"optimization"_s };
    // The "1. " before the word is accepted as a section number, and as nothing follows the word,
    // the list is read from the next line.
    QTest::newRow("numbered heading, keywords on the next line")
        << marker << Texts {}
        << Texts { u"1. Keywords"_s, u"protein folding, molecular dynamics, free energy"_s }
        << Texts { u"free energy"_s, u"molecular dynamics"_s, u"protein folding"_s };
    // Without separators the words are cut into groups of four, which is the first number given to
    // the constructor: six words make "A B C D" and the remaining "E F".
    QTest::newRow("at most four words a phrase")
        << marker << Texts {} << Texts { u"keywords: A B C D E F"_s }
        << Texts { u"A B C D"_s, u"E F"_s };
    QTest::newRow("heading in capitals")
        << marker << Texts {} << Texts { u"KEYWORDS: graphs, trees"_s }
        << Texts { u"graphs"_s, u"trees"_s };
    // U+212A looks like K but is a different character. Comparing ASCII letters alone would miss
    // this heading.
    QTest::newRow("heading with a Kelvin sign, which folds to k")
        << marker << Texts {} << Texts { u"\u212Aeywords: graphs, trees"_s }
        << Texts { u"graphs"_s, u"trees"_s };
    // The marker is in mixed case and the line in capitals, so the umlauts have to be folded as
    // well as the ASCII letters.
    QTest::newRow("heading in capitals beyond ASCII")
        << Texts { u"Schl\u00FCsselw\u00F6rter"_s } << Texts {}
        << Texts { u"SCHL\u00DCSSELW\u00D6RTER: Graphen, B\u00E4ume"_s }
        << Texts { u"B\u00E4ume"_s, u"Graphen"_s };
    QTest::newRow("heading in Cyrillic capitals")
        << Texts { u"\u041A\u043B\u044E\u0447\u0435\u0432\u044B\u0435 \u0441\u043B\u043E\u0432\u0430"_s }
        << Texts {}
        << Texts { u"\u041A\u041B\u042E\u0427\u0415\u0412\u042B\u0415 \u0421\u041B\u041E\u0412\u0410: \u0433\u0440\u0430\u0444\u044B"_s }
        << Texts { u"\u0433\u0440\u0430\u0444\u044B"_s };
    // The marker's word also stands at the end of a line of more than 600 characters. It must not
    // be taken for the heading, which would hide the real one on the next line.
    QTest::newRow("heading after a long line")
        << marker << Texts {}
        << Texts { QString(600, u'x') + u" keywords"_s, u"Keywords: graphs, trees"_s }
        << Texts { u"graphs"_s, u"trees"_s };
    // The marker "Keywords" does not cover "Key words". Each spelling has to be given as a marker
    // of its own, as later rows do.
    QTest::newRow("another spelling")
        << marker << Texts {} << Texts { u"Key words: x, y, z"_s } << Texts {};
    // A word in front, here "Index", keeps the marker from being a heading, unlike the number in
    // the "1. Keywords" row.
    QTest::newRow("four characters before the heading")
        << marker << Texts {} << Texts { u"Index Keywords: graphs, trees"_s } << Texts {};
    // After the heading only "RNA" remains, which is too short to count as a list. The next row
    // has the longer "RNA/DNA" and does give keywords.
    QTest::newRow("remainder of three characters")
        << marker << Texts {} << Texts { u"Keywords RNA"_s } << Texts {};
    QTest::newRow("slash ends a phrase")
        << marker << Texts {} << Texts { u"Keywords RNA/DNA"_s } << Texts { u"DNA"_s, u"RNA"_s };
    // The hyphen belongs to the word here and does not separate, in contrast to a hyphen at a
    // line's end, which may mark a broken word.
    QTest::newRow("hyphen inside a word")
        << marker << Texts {} << Texts { u"Keywords: COVID-19 vaccines"_s }
        << Texts { u"COVID-19 vaccines"_s };
    // The phrase is found and then dropped because it is in the second list given to the
    // extractor, so the result is empty.
    QTest::newRow("non-keyword") << marker << Texts { u"none"_s } << Texts { u"Keywords: none"_s }
                                 << Texts {};
    // The heading's own line counts: with it, the first, second and third long lines fill the
    // window of four, and nothing of "Fourth long line, too far" is returned.
    QTest::newRow("window of four lines")
        << marker << Texts {}
        << Texts { u"Keywords:"_s, u"first long line, of keywords"_s,
               u"Second long line, of words"_s, u"Third long line, of the list"_s,
               u"Fourth long line, too far"_s }
        << Texts { u"Second long line"_s, u"Third long line"_s, u"first long line"_s,
               u"of keywords"_s, u"of the list"_s, u"of words"_s };
    // "x" ends the first list, and the later heading starts no second one, so "trees" is missing
    // from the result.
    QTest::newRow("only the first heading")
        << marker << Texts {} << Texts { u"Keywords: graphs"_s, u"x"_s, u"Keywords: trees"_s }
        << Texts { u"graphs"_s };
    QTest::newRow("no heading") << marker << Texts {} << Texts { u"Abstract"_s, u"Text"_s }
                                << Texts {};
    // With no markers there is nothing to look for, and the first line serves as the heading:
    // "abc" is dropped and the phrases after it are the list.
    QTest::newRow("without markers the first line is the heading")
        << Texts {} << Texts {} << Texts { u"abc  graphs, trees"_s, u"short"_s }
        << Texts { u"graphs"_s, u"trees"_s };
    // Empty input must give an empty result, without reaching for a first line.
    QTest::newRow("no lines") << marker << Texts {} << Texts {} << Texts {};
    // The list's line ends without a separator, so it is complete. Read on, the note's commas
    // would yield pieces such as "2020".
    QTest::newRow("a note below the list")
        << marker << Texts {}
        << Texts { u"Keywords: graphs, trees"_s,
               u"Submitted to ECP on December 7, 2020, final version accepted on"_s }
        << Texts { u"graphs"_s, u"trees"_s };
    QTest::newRow("body text below the list")
        << marker << Texts {}
        << Texts { u"Keywords: graphs; trees"_s, u"The present work addresses a problem of"_s }
        << Texts { u"graphs"_s, u"trees"_s };
    // The comma after "trees" is what lets the next line in. The two rows before this one have no
    // such comma, and their next line stays out.
    QTest::newRow("a list broken at the line's end goes on")
        << marker << Texts {}
        << Texts { u"Keywords: graphs, trees,"_s, u"spanning forests, matroid theory"_s }
        << Texts { u"graphs"_s, u"matroid theory"_s, u"spanning forests"_s, u"trees"_s };
    // The authors' foot note set right below the list's first line, whose last phrase the
    // reading took elsewhere: the note's short pieces between commas are none of the list.
    QTest::newRow("a foot note's mark below a line that ends with a separator")
        << marker << Texts {}
        << Texts { u"Keywords. uncertainty quantification, survey methodology,"_s,
               u"\u2217 The authors are Temitope Kuzniarz, Professor, Istituto"_s,
               u"Nazionale di Fisica Nucleare, Frascati, Roma, Italy; O. W. Es-"_s }
        << Texts { u"survey methodology"_s, u"uncertainty quantification"_s };
    // IEEE's "Index Terms" in a column: the rest of the word and the list are shorter than a
    // line of the list.
    QTest::newRow("a word broken at the line's end is whole, and the list goes on")
        << Texts { u"Index Terms"_s } << Texts {}
        << Texts { u"Index Terms\u2014control theory, machine learning, remote sens-"_s,
               u"ing, public health"_s, u"I. INTRODUCTION"_s }
        << Texts { u"control theory"_s, u"machine learning"_s, u"public health"_s,
               u"remote sensing"_s };
    // "for-" and "ests" are joined without a blank or a hyphen, and the rest of that line is read
    // on as part of the list.
    QTest::newRow("a broken word in a long line of the list")
        << marker << Texts {}
        << Texts { u"Keywords: graphs, spanning for-"_s, u"ests, matroid theory, tree decompositions"_s }
        << Texts { u"graphs"_s, u"matroid theory"_s, u"spanning forests"_s,
               u"tree decompositions"_s };
    // A broken word goes on in small letters. "I." is a capital, so nothing is joined, the hyphen
    // stays in "COVID-" and the section heading is not read.
    QTest::newRow("a capital after a hyphen at the line's end is no broken word")
        << marker << Texts {}
        << Texts { u"Keywords: graphs, trees, COVID-"_s, u"I. INTRODUCTION"_s }
        << Texts { u"COVID-"_s, u"graphs"_s, u"trees"_s };
    // The note stands in the list's own line, behind a full stop. The line has to be cut there, as
    // the comma in the date would otherwise separate further phrases.
    QTest::newRow("dates and notes inside the list")
        << marker << Texts {}
        << Texts { u"Keywords: graphs; trees. Submitted to ECP on December 7, 2020"_s }
        << Texts { u"graphs"_s, u"trees"_s };
    // The heading stands alone and the list is on the line below. The next heading closes it, so
    // neither that heading nor the names and the title after it become keywords.
    QTest::newRow("a heading below the list")
        << marker << Texts {}
        << Texts { u"KEYWORDS"_s, u"graphs, spanning trees, matroids"_s,
               u"ACM Reference Format:"_s, u"Anna Berg and Tomas Lind. 2019. Meadows of the Alps."_s }
        << Texts { u"graphs"_s, u"matroids"_s, u"spanning trees"_s };
    // Three words would fit into one phrase of at most four, so length alone cannot keep this
    // heading out.
    QTest::newRow("the reference list's heading of three words below the list")
        << marker << Texts {}
        << Texts { u"KEYWORDS"_s, u"graphs, spanning trees, matroids"_s, u"REFERENCES AND NOTES"_s,
               u"[1] Anna Berg and Tomas Lind. 2019. Meadows."_s }
        << Texts { u"graphs"_s, u"matroids"_s, u"spanning trees"_s };
    // The classification begins after the full stop behind "percolation". The cut there also keeps
    // out the dates on the next line, which hold commas.
    QTest::newRow("a subject classification after the list in its line")
        << marker << Texts {}
        << Texts { u"Keywords: random walk, percolation. AMS MSC 2010: 60K35. Submitted to"_s,
               u"EJP on December 7, 2020, final version accepted on March 3, 2021."_s }
        << Texts { u"percolation"_s, u"random walk"_s };
    // The comma lets the second line in, but it is read only up to the classification: "law of
    // large numbers" is kept and the codes are not.
    QTest::newRow("a subject classification in the list's next line")
        << marker << Texts {}
        << Texts { u"Keywords: random walk, percolation,"_s,
               u"law of large numbers. MSC2020 subject classifications: 60K35; 60K37."_s }
        << Texts { u"law of large numbers"_s, u"percolation"_s, u"random walk"_s };
    // The rest of a classification's line that the text put below the list, its label's
    // hyphenated word broken ("... Primary 74P58; Sec-" then "ondary 71J73").
    QTest::newRow("a classification's codes below the list are no phrase's rest")
        << marker << Texts {}
        << Texts { u"Keywords: epidemiology, network analysis, deep learning, signal processing"_s,
               u"ondary 71J73"_s, u"and the variation between repetitions was small"_s }
        << Texts { u"deep learning"_s, u"epidemiology"_s, u"network analysis"_s,
               u"signal processing"_s };
    // In a narrow column below a heading alone, the lines of a list that holds its separators.
    QTest::newRow("a phrase broken at a blank in a narrow column below a heading alone")
        << marker << Texts {}
        << Texts { u"Keywords:"_s, u"spectroscopy, deep"_s,
               u"learning, network analysis, finite el-"_s, u"ements"_s }
        << Texts { u"deep learning"_s, u"finite elements"_s, u"network analysis"_s,
               u"spectroscopy"_s };
    // "network" and "analysis" become one phrase because the next line opens with a small letter
    // and holds a separator itself. The full stop after "deep learning" and the numbered heading
    // then end the list.
    QTest::newRow("a phrase broken at a blank goes on in small letters")
        << marker << Texts {}
        << Texts { u"Keywords: climate change, remote sensing, network"_s,
               u"analysis, deep learning."_s, u"1. INTRODUCTION"_s }
        << Texts { u"climate change"_s, u"deep learning"_s, u"network analysis"_s,
               u"remote sensing"_s };
    // The line opens with a small letter like the rest of a phrase, yet it must not be added to
    // "microstructure".
    QTest::newRow("the paper's DOI below the list")
        << Texts { u"KEYWORDS"_s } << Texts {}
        << Texts { u"KEYWORDS network analysis, climate change, microstructure"_s,
               u"doi:10.1371/journal.pcbi.6341029"_s }
        << Texts { u"climate change"_s, u"microstructure"_s, u"network analysis"_s };
    // The same for a web address, which also begins with a small letter and would otherwise follow
    // "remote sensing".
    QTest::newRow("an address below the list")
        << marker << Texts {}
        << Texts { u"Keywords: climate change, remote sensing"_s,
               u"https://doi.org/10.1016/j.rse.2020.111"_s }
        << Texts { u"climate change"_s, u"remote sensing"_s };
    // The second line is a single short word without a separator. It still completes "public",
    // because the line above breaks off inside a phrase.
    QTest::newRow("a phrase broken at a blank, the end short")
        << Texts { u"Index Terms"_s } << Texts {}
        << Texts { u"Index Terms\u2014spectroscopy, network analysis, control theory, public"_s,
               u"health"_s, u"I. Introduction"_s }
        << Texts { u"control theory"_s, u"network analysis"_s, u"public health"_s,
               u"spectroscopy"_s };
    QTest::newRow("the list's end shorter than a line of the list")
        << Texts { u"Key words"_s } << Texts {}
        << Texts { u"Key words and phrases. public health, spectroscopy, machine learning,"_s,
               u"microstructure."_s, u"\u00a90000 (copyright holder)"_s }
        << Texts { u"machine learning"_s, u"microstructure"_s, u"public health"_s,
               u"spectroscopy"_s };
    // The first line ends without a separator, but the dot that opens the second one shows that
    // the list goes on. The "1" on a line of its own then ends it.
    QTest::newRow("a separator opens the next line")
        << marker << Texts {}
        << Texts { u"Keywords: optimization \u00b7 public health \u00b7 machine learning"_s,
               u"\u00b7 uncertainty quantification"_s, u"1"_s, u"Introduction"_s }
        << Texts { u"machine learning"_s, u"optimization"_s, u"public health"_s,
               u"uncertainty quantification"_s };
    // The keywords begin with capitals, so the small "s" of "sensing" marks it as the rest of
    // "Remote" and not as a new phrase.
    QTest::newRow("capitals, a separator at the line's end, a phrase broken at a blank")
        << marker << Texts {}
        << Texts { u"Keywords Deep learning \u00b7 Time series \u00b7 Remote"_s,
               u"sensing \u00b7 Public health"_s, u"1 Introduction"_s }
        << Texts { u"Deep learning"_s, u"Public health"_s, u"Remote sensing"_s, u"Time series"_s };
    // The bar at the line's end carries the list on to "free energy". That line has no bar after
    // it, so "Significance" is not taken.
    QTest::newRow("vertical bars between the keywords")
        << marker << Texts {}
        << Texts { u"Keywords: protein folding | molecular dynamics |"_s, u"free energy"_s,
               u"Significance"_s }
        << Texts { u"free energy"_s, u"molecular dynamics"_s, u"protein folding"_s };
    // Without any separators, each short line is a keyword of its own, and small letters do not
    // join a line to the one above. Four such lines are read below the heading, one more than in
    // the "window of four lines" row, and the long line of running text ends the box.
    QTest::newRow("one keyword a line, in a box beside the abstract")
        << marker << Texts {}
        << Texts { u"Keywords:"_s, u"time series"_s, u"remote sensing"_s, u"deep learning"_s,
               u"optimization"_s,
               u"of long standing interest in the field. We describe the data, the method"_s }
        << Texts { u"deep learning"_s, u"optimization"_s, u"remote sensing"_s, u"time series"_s };
    // "Introduction" is as short as a keyword and capitalised like the others, so it has to be
    // known as a section heading. The name below it must not be reached.
    QTest::newRow("a box of capitalised keywords ends at the introduction")
        << marker << Texts {}
        << Texts { u"KEYWORDS"_s, u"Bayesian inference"_s, u"Markov chain Monte Carlo"_s,
               u"Spatial statistics"_s, u"Introduction"_s, u"Ann Berg"_s }
        << Texts { u"Bayesian inference"_s, u"Markov chain Monte Carlo"_s,
               u"Spatial statistics"_s };
    // The lines are as short as those of a keyword box, and one even holds a comma. The whole
    // block must be refused, not just the line with the mail address.
    QTest::newRow("an author's address that the reading sets below a heading alone is no list")
        << marker << Texts {}
        << Texts { u"KEYWORDS"_s, u"Department of"_s, u"Mathematics"_s, u"Universidade Federal do"_s,
               u"Rio Grande do Sul"_s, u"Porto Alegre, Brazil"_s, u"k.asante@riverbend.org"_s,
               u"Kwame Asante"_s }
        << Texts {};
    // The lone "1" is passed over because no keyword has been read yet. After a list, as in the
    // row where a separator opens the next line, the same sign ends it.
    QTest::newRow("a section's number between a heading alone and its list")
        << marker << Texts {}
        << Texts { u"Keywords"_s, u"1"_s, u"public health; microstructure; spectroscopy"_s,
               u"Introduction"_s }
        << Texts { u"microstructure"_s, u"public health"_s, u"spectroscopy"_s };
    // "cation" completes "quantifi-", and the phrase is then whole. The caption on the following
    // line must not be added to it.
    QTest::newRow("a figure's caption below the list under a heading alone is none of it")
        << marker << Texts {}
        << Texts { u"KEYWORDS"_s, u"network analysis, survey methodology, uncertainty quantifi-"_s,
               u"cation"_s, u"Figure 1: Location of the setup."_s }
        << Texts { u"network analysis"_s, u"survey methodology"_s,
               u"uncertainty quantification"_s };
    // The note has three words and would pass for a phrase by its length, but the list above it is
    // already complete.
    QTest::newRow("a page's version note below the list under a heading alone is none of it")
        << marker << Texts {}
        << Texts { u"KEYWORDS"_s, u"time series, optimization, deep learning"_s,
               u"Author\u2019s accepted manuscript"_s, u"1"_s }
        << Texts { u"deep learning"_s, u"optimization"_s, u"time series"_s };
    // A heading alone does not make the lines below it a list. These are long, hold no separator
    // and read on from one to the next, so the result is empty.
    QTest::newRow("body text below a heading alone is no list")
        << marker << Texts {}
        << Texts { u"KEYWORDS"_s, u"measurements were repeated under controlled conditions and"_s,
               u"the variation between repetitions was small compared with"_s }
        << Texts {};
    // The next line opens with a small letter, as in the row about a phrase broken at a blank, but
    // it is long and holds no separator. It must not be appended to "trees".
    QTest::newRow("a whole list is not joined to body text in small letters")
        << marker << Texts {}
        << Texts { u"Keywords: graphs, trees"_s, u"the effects reported here and elsewhere"_s }
        << Texts { u"graphs"_s, u"trees"_s };
    // The first line begins with the marker but goes on as a sentence. It has to be passed over
    // entirely, so that the heading on the second line is still found.
    QTest::newRow("a sentence that opens with the word is no heading")
        << marker << Texts {}
        << Texts { u"Keywords are matched against the titles of the papers"_s,
               u"Keywords: retrieval, ranking"_s }
        << Texts { u"ranking"_s, u"retrieval"_s };
    // "Additional" before the marker and "and Phrases:" after it belong to the heading here and
    // must not show up as keywords. "survey" and "methodology" are joined over the line break.
    QTest::newRow("computing journals' additional key words")
        << Texts { u"Key words"_s } << Texts {}
        << Texts { u"CCS Concepts: \u2022 Computing methodologies \u2192 deep learning."_s,
               u"Additional Key Words and Phrases: deep learning, uncertainty quantification, "
               u"time series, survey"_s,
               u"methodology, signal processing"_s, u"ACM Reference Format:"_s }
        << Texts { u"deep learning"_s, u"signal processing"_s, u"survey methodology"_s,
               u"time series"_s, u"uncertainty quantification"_s };
    // The words "and phrases." after the marker are part of the heading: the list starts behind
    // the full stop.
    QTest::newRow("heading of mathematics journals")
        << Texts { u"Key words"_s } << Texts {}
        << Texts { u"Key words and phrases. Markov chains, mixing times"_s }
        << Texts { u"Markov chains"_s, u"mixing times"_s };
    // The heading follows other notes in the same line, after a full stop, and ends that line.
    // Nothing before it may be read as a keyword, and the list comes from the next line, where the
    // lone "2" closes it.
    QTest::newRow("mathematics journals' heading ending the foot's line, the list below")
        << Texts { u"Key words"_s } << Texts {}
        << Texts { u"Date: April 8, 1993. 2010 Mathematics Subject Classification. 56A17. Key "
                   u"words and phrases."_s,
               u"epidemiology, public health, finite elements, signal processing."_s, u"2"_s }
        << Texts { u"epidemiology"_s, u"finite elements"_s, u"public health"_s,
               u"signal processing"_s };
    // As above, but one word of the list still fits behind the heading: "finite" has to be joined
    // with "elements".
    QTest::newRow("mathematics journals' heading run in, the list opening after it")
        << Texts { u"Key words"_s } << Texts {}
        << Texts { u"Date: May 1, 2019. 2010 Mathematics Subject Classification. 28A81. Key words "
                   u"and phrases. finite"_s,
               u"elements, survey methodology, signal processing."_s, u"2"_s }
        << Texts { u"finite elements"_s, u"signal processing"_s, u"survey methodology"_s };
    // The full stop followed by a capitalised sentence closes the list. The next line must stay
    // out too, although it goes on from an open line.
    QTest::newRow("a sentence run on after the list in its line ends it")
        << Texts { u"Key words"_s } << Texts {}
        << Texts { u"Key words and phrases. network analysis, signal processing, microstructure. "
                   u"This work was supported by"_s,
               u"the Irish Research Council (GOIPG/2019/1234)."_s }
        << Texts { u"microstructure"_s, u"network analysis"_s, u"signal processing"_s };
    // Only "This" stands on the list's line, where it looks like a phrase of one word. The next
    // line has to be considered to see that a sentence begins there.
    QTest::newRow("a sentence run on after the list whose first word ends the line ends it")
        << Texts { u"Key words"_s } << Texts {}
        << Texts { u"Key words and phrases. remote sensing, time series. This"_s,
               u"work was supported by the Independent Research Fund Denmark (9040-00123B)."_s }
        << Texts { u"remote sensing"_s, u"time series"_s };
    // "time" needs the first word of the next line, and the sentence after the full stop there
    // must be cut off: the line is used in part.
    QTest::newRow("a sentence run on after the list's last word on the next line ends it")
        << Texts { u"Key words"_s } << Texts {}
        << Texts { u"Key words and phrases. deep learning, uncertainty quantification, network "
                   u"analysis, time"_s,
               u"series. This work was supported by the National Research Foundation."_s }
        << Texts { u"deep learning"_s, u"network analysis"_s, u"time series"_s,
               u"uncertainty quantification"_s };
    // "climate change ther research" would have four words and so pass the limit. The sentence
    // that follows in the same line shows that it is running text.
    QTest::newRow("running text of two words and a sentence below the list is none of it")
        << Texts { u"Key words"_s } << Texts {}
        << Texts { u"Key words: machine learning, uncertainty quantification, climate change"_s,
               u"ther research. The measurements were repeated under"_s }
        << Texts { u"climate change"_s, u"machine learning"_s, u"uncertainty quantification"_s };
    // The first line below has a comma and a small first letter, as the rest of a list might. It
    // still has to be recognised as prose, and its broken last word must not draw in the lines
    // after it.
    QTest::newRow("running text in small letters below the list, its last word broken, is none")
        << Texts { u"KEYWORDS"_s } << Texts {}
        << Texts { u"KEYWORDS: epidemiology, deep learning, climate change"_s,
               u"itations remain, and we outline directions for fur-"_s,
               u"ther research. The measurements were repeated un-"_s,
               u"der controlled conditions and the variation between"_s }
        << Texts { u"climate change"_s, u"deep learning"_s, u"epidemiology"_s };
    // The full stops after the initials separate phrases, so "J", "S" and "Bach" come out singly,
    // but the list goes on to "fugues" and "counterpoint" instead of being closed as before a
    // sentence.
    QTest::newRow("a name's initials inside the list end no sentence")
        << marker << Texts {}
        << Texts { u"Keywords: J. S. Bach, fugues, counterpoint"_s, u"1 Introduction"_s }
        << Texts { u"Bach"_s, u"J"_s, u"S"_s, u"counterpoint"_s, u"fugues"_s };
    // The Dutch list comes earlier in the text, and its heading is also the first marker, yet the
    // result has to be the list under "Keywords".
    QTest::newRow("a bilingual page's English list, below the other language's")
        << Texts { u"Trefwoorden"_s, u"Parole chiave"_s, u"Keywords"_s } << Texts {}
        << Texts { u"Samenvatting Dit artikel onderzoekt de spreiding van voorzieningen."_s,
               u"Trefwoorden: stedelijke ontwikkeling, regio"_s,
               u"Abstract We describe the data and the method."_s,
               u"Keywords: spectroscopy, microstructure, signal processing"_s, u"1 Introduction"_s }
        << Texts { u"microstructure"_s, u"signal processing"_s, u"spectroscopy"_s };
    // The other half of the rule: where no English list exists, the one in another language is
    // used and not refused.
    QTest::newRow("a list in another language alone is the list")
        << Texts { u"Parole chiave"_s, u"Keywords"_s } << Texts {}
        << Texts { u"Parole chiave: sviluppo urbano, regione"_s, u"1 Introduzione"_s }
        << Texts { u"regione"_s, u"sviluppo urbano"_s };
    // A heading set in the margin hangs over the list's lines: the reading takes the last line,
    // below the heading, before the first.
    QTest::newRow("a hanging last line read above the first")
        << marker << Texts {}
        << Texts { u"Keywords."_s, u"learning"_s,
               u"control theory, remote sensing, epidemiology, machine"_s,
               u"Subject classification. 68Q26"_s }
        << Texts { u"control theory"_s, u"epidemiology"_s, u"machine learning"_s,
               u"remote sensing"_s };
    // "ology" is read first but belongs at the end, behind "survey method-". It is joined without
    // the hyphen and must not remain as a keyword of its own.
    QTest::newRow("a hanging last line that ends a hyphenated word")
        << marker << Texts {}
        << Texts { u"Keywords"_s, u"ology"_s,
               u"climate change; finite elements; survey method-"_s, u"1 Introduction"_s }
        << Texts { u"climate change"_s, u"finite elements"_s, u"survey methodology"_s };
    // The line below looks exactly like a list, but the marker stands within a sentence and not
    // after a full stop, as it does in the rows from mathematics journals.
    QTest::newRow("the words inside a sentence head no list")
        << Texts { u"Key words"_s } << Texts {}
        << Texts { u"We list the key words."_s, u"graphs, trees, forests, lakes"_s } << Texts {};
}

// Shared by all rows of keywords_data(): one extractor, one call of Extract() and one comparison.
void TestKeywordExtractor::keywords()
{
    QFETCH(Texts, markers);
    QFETCH(Texts, nonKeywords);
    QFETCH(Texts, lines);
    QFETCH(Texts, keywords);

    // The first argument limits the words of a phrase to four, which the rows rely on. The same
    // two numbers are used throughout, so a change here would have to be made in the other tests
    // too.
    KeywordExtractor extractor(4, 20, markers, nonKeywords);
    // Sorted first, so the tests do not depend on the order in which Extract() returns the
    // phrases.
    QCOMPARE(sorted(extractor.Extract(lines)), keywords);
}

// Passes one string instead of a list of lines. The result must be the same as for a text of that
// single line.
void TestKeywordExtractor::singleText()
{
    KeywordExtractor extractor(4, 20, { u"Keywords"_s }, {});
    QCOMPARE(sorted(extractor.Extract(u"Keywords: graphs; trees"_s)),
        (Texts { u"graphs"_s, u"trees"_s }));
}

// A list that ends its page's text with a separator goes on at the next page's top, below the
// page's foot notes.
void TestKeywordExtractor::listOverPages_data()
{
    // "pageStarts" holds indexes into "lines": each gives the first line of a later page. Page one
    // starts at 0 and is not listed.
    QTest::addColumn<Texts>("lines");
    QTest::addColumn<QVector<qsizetype>>("pageStarts");
    QTest::addColumn<Texts>("keywords");

    // Five lines at the foot of the first page: the list's line, open at its last comma, and four
    // lines of notes. The second page therefore starts at index 5 in the rows that put more lines
    // behind them.
    const Texts foot { u"Keywords: finite elements, public health, optimization,"_s,
        u"\u22c6 This work was supported by the Agency for Science under grant"_s, u"757981."_s,
        u"Email addresses: t.oan@eastmoor.edu (Thi Mai Doan)"_s,
        u"Preprint submitted to Bulletin of Mathematical Sciences"_s };
    // The answer when nothing may be taken from the next page: the three phrases of the first
    // line.
    const Texts listed { u"finite elements"_s, u"optimization"_s, u"public health"_s };
    // The four lines of notes are passed over, and "deep learning" at index 5 completes the list.
    QTest::newRow("the list's rest at the next page's top")
        << foot + Texts { u"deep learning"_s, u"1. Introduction"_s } << QVector<qsizetype> { 5 }
        << Texts { u"deep learning"_s, u"finite elements"_s, u"optimization"_s,
               u"public health"_s };
    // The same two lines in the other order. A heading that comes first on the page closes the
    // list, so the phrase below it is not a keyword.
    QTest::newRow("a heading at the next page's top")
        << foot + Texts { u"1. Introduction"_s, u"deep learning"_s } << QVector<qsizetype> { 5 }
        << listed;
    // The line opens with a small letter after a list that ended with a comma, but it contains a
    // sentence, so the list stays as it was.
    QTest::newRow("running text at the next page's top")
        << foot + Texts { u"we describe the data. The method and the experiments follow"_s }
        << QVector<qsizetype> { 5 } << listed;
    // Here the rest is on the same page, behind one line of a note. The second page starts at
    // index 4, and neither its line nor the permission notice above it may enter the list.
    QTest::newRow("a foot note that the reading set between the list's lines")
        << Texts { u"Keywords: time series, control theory, spectroscopy,"_s,
               u"\u2020 Also with University of Saint Thomas."_s,
               u"survey methodology, microstructure"_s,
               u"Permission to make digital or hard copies of part or all of this"_s,
               u"CIKM \u201906, July 10, 2006, Porto, Portugal"_s }
        << QVector<qsizetype> { 4 }
        << Texts { u"control theory"_s, u"microstructure"_s, u"spectroscopy"_s,
               u"survey methodology"_s, u"time series"_s };
    // The conference line ends with a bar, which separates keywords elsewhere. It has to be
    // skipped as a whole, while the list's last phrase on the next line is still taken.
    QTest::newRow("the proceedings' line at the column's foot between the list's lines")
        << Texts { u"Keywords: time series, control theory, spectroscopy,"_s,
               u"2021 International Conference on Signal Processing |"_s,
               u"survey methodology"_s, u"978-1-6654-1234-5/21/$31.00 \u00a92021 IEEE"_s,
               u"The present work addresses a problem of long standing"_s,
               u"method and the experiments in turn, and discuss the results"_s }
        << QVector<qsizetype> { 5 }
        << Texts { u"control theory"_s, u"spectroscopy"_s, u"survey methodology"_s,
               u"time series"_s };
    // There is no comma after "optimization", so the list is complete at the foot of the page.
    // Otherwise the new page would add "deep learning" or lengthen the last phrase.
    QTest::newRow("a list that its page's text ends with no separator")
        << Texts { u"Keywords: finite elements, public health, optimization"_s,
               u"\u22c6 This work was supported by the Agency for Science under grant"_s,
               u"deep learning"_s }
        << QVector<qsizetype> { 2 } << listed;
    // Five lines as a table gives them: a caption that wraps onto a second line, a row of column
    // heads and two rows of numbers.
    const Texts table { u"Table 1: Summary of the runs used in this"_s, u"study."_s,
        u"Case A B C"_s, u"42.15 57.79 75.61 43.41"_s, u"93.20 73.58 1.53 55.61"_s };
    // The reading may give each cell a line of its own.
    const Texts cells { u"Table 1: Parameters of the models used in this study."_s, u"Case"_s,
        u"A"_s, u"B"_s, u"69.69"_s, u"2.35"_s, u"89.23"_s, u"50.14"_s, u"16.41"_s, u"10.68"_s,
        u"93.97"_s, u"83.80"_s, u"11.54"_s, u"61.45"_s, u"37.80"_s, u"67.89"_s };
    // The table fills the indexes 5 to 9, so the list goes on at index 10. The short caption end
    // "study." and the column heads must not be mistaken for keywords.
    QTest::newRow("a table at the next page's top above the list's rest")
        << foot + table + Texts { u"deep learning"_s, u"1. Introduction"_s }
        << QVector<qsizetype> { 5 }
        << Texts { u"deep learning"_s, u"finite elements"_s, u"optimization"_s,
               u"public health"_s };
    // One caption line instead of a table. It is passed over in the same way, though it stands
    // first on the page.
    QTest::newRow("a figure's caption at the next page's top above the list's rest")
        << foot + Texts { u"Figure 1: Location of the study area."_s, u"deep learning"_s }
        << QVector<qsizetype> { 5 }
        << Texts { u"deep learning"_s, u"finite elements"_s, u"optimization"_s,
               u"public health"_s };
    // Skipping the table must not loosen the test of what follows: the line below it is prose and
    // is refused like prose at the page's top.
    QTest::newRow("running text below a table at the next page's top")
        << foot + table + Texts { u"the data. The method and the experiments follow"_s }
        << QVector<qsizetype> { 5 } << listed;
    // The list's line ends in the middle of a phrase, with "control" and no comma. With its two
    // lines of notes the second page starts at index 3.
    const Texts broken { u"Keywords: finite elements, public health, optimization, control"_s,
        u"\u22c6 This work was supported by the Agency for Science under grant"_s,
        u"Preprint submitted to Bulletin of Mathematical Sciences"_s };
    // Two things have to work together: passing over the table, and joining "control" with
    // "theory" across it.
    QTest::newRow("a phrase broken at the page's end, its rest below a table")
        << broken + table + Texts { u"theory, deep learning"_s, u"1. Introduction"_s }
        << QVector<qsizetype> { 3 }
        << Texts { u"control theory"_s, u"deep learning"_s, u"finite elements"_s,
               u"optimization"_s, u"public health"_s };
    // No separator ends the first page here, unlike in the rows built on "foot". The next page's
    // line opens with a small letter and holds a comma, which marks it as the phrase's rest.
    QTest::newRow("a phrase broken at the page's end, its rest at the next page's top")
        << broken + Texts { u"theory, deep learning"_s } << QVector<qsizetype> { 3 }
        << Texts { u"control theory"_s, u"deep learning"_s, u"finite elements"_s,
               u"optimization"_s, u"public health"_s };
    // The 16 lines of cells put the rest at index 19. "Case", "A" and "B" stand alone like
    // keywords in a box, so they have to be recognised as parts of the table.
    QTest::newRow("a table of a cell a line at the next page's top above the list's rest")
        << broken + cells + Texts { u"theory, deep learning"_s, u"1. Introduction"_s }
        << QVector<qsizetype> { 3 }
        << Texts { u"control theory"_s, u"deep learning"_s, u"finite elements"_s,
               u"optimization"_s, u"public health"_s };
}

// Uses the two steps separately, because the page starts are passed to ListText(): it collects the
// text of the list, and ExtractKeyWords() splits that into phrases.
void TestKeywordExtractor::listOverPages()
{
    QFETCH(Texts, lines);
    QFETCH(QVector<qsizetype>, pageStarts);
    QFETCH(Texts, keywords);

    KeywordExtractor extractor(4, 20, { u"Keywords"_s }, {});
    // values() turns the returned container into a plain list, which is then sorted for the
    // comparison.
    QCOMPARE(
        sorted(Texts(
            extractor.ExtractKeyWords(extractor.ListText(lines, nullptr, pageStarts)).values())),
        keywords);
}

// Marker words are installation data: their pattern characters are plain text.
void TestKeywordExtractor::phrases_data()
{
    // One line of text is enough here, since these rows are about the marker and the length of a
    // line and not about where a list ends.
    QTest::addColumn<Texts>("markers");
    QTest::addColumn<QString>("line");
    QTest::addColumn<Texts>("keywords");

    // In a regular expression the full stop would match the "w" of "Keywords", and the list would
    // be found. As plain text the marker does not occur in the line.
    QTest::newRow("full stop is not a wildcard")
        << Texts { u"Key.ords"_s } << u"Keywords: graphs, trees"_s << Texts {};
    QTest::newRow("full stop matches itself")
        << Texts { u"Key.ords"_s } << u"Key.ords: graphs, trees"_s
        << Texts { u"graphs"_s, u"trees"_s };
    // An opening bracket without its partner makes a regular expression invalid. Taken literally,
    // it is simply the heading's last character.
    QTest::newRow("unbalanced bracket") << Texts { u"Keywords["_s } << u"Keywords[ graphs, trees"_s
                                        << Texts { u"graphs"_s, u"trees"_s };
    // As a pattern, this could take exponential time on 3000 letters followed by a sign that
    // prevents the match. As plain text it does not occur in the line, and the answer comes at
    // once.
    QTest::newRow("nested quantifiers")
        << Texts { u"(a+)+$"_s } << QString(3000, u'a') + u"!"_s << Texts {};
    // The 2000 words would make 500 phrases of four, all of them alike, and the result holds the
    // phrase once. The length also shows up a search that tries every way to group the words.
    QTest::newRow("long line of one-letter words")
        << Texts { u"Keywords"_s } << u"Keywords: "_s + u"a "_s.repeated(2000) + u"!"_s
        << Texts { u"a a a a"_s };
}

// Here the markers vary from row to row and no phrase is excluded, so an empty result means that
// the heading was not found.
void TestKeywordExtractor::phrases()
{
    QFETCH(Texts, markers);
    QFETCH(QString, line);
    QFETCH(Texts, keywords);

    KeywordExtractor extractor(4, 20, markers, {});
    // Wraps the line in a list of one element, which selects the overload for lines and not the
    // one that singleText() checks.
    QCOMPARE(sorted(extractor.Extract(Texts { line })), keywords);
}

// Needs no GUI application, as the extractor works on strings alone. The .moc file is included
// because the Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(TestKeywordExtractor)
#include "tst_KeywordExtractor.moc"
