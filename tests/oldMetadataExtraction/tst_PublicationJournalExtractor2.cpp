/*
 * Checks PublicationJournalExtractor2, which finds the journal or proceedings a paper appeared in
 * from the text of its pages. Extract looks up the names and abbreviations of a given journal
 * list; the static methods for names each recognise one kind of printed note, such as a citation
 * line, a running head or a request on how to cite, and read the name or acronym from the text
 * without a list. Each _data slot fills the rows for the slot of the same name, and a refused row
 * expects an empty string or list. Every extractor built here gets the list of knownJournals().
 */
#include <oldMetadataExtraction/JournalInfo.h>
#include <oldMetadataExtraction/PublicationJournalExtractor2.h>

#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// The abbreviations may be left out; such an entry is then known by its name alone.
JournalInfo journal(const QString &name, const QVector<QString> &abbreviations = {})
{
    JournalInfo info;
    info.SetName(name);
    info.SetAbbreviations(abbreviations);
    return info;
}

// The table is process-wide and built from the first list: every case uses this one.
const QVector<JournalInfo> &knownJournals()
{
    // Entries overlap, and rows depend on it: "Journal of Physics" begins "Journal of Physics A",
    // "phys. chem." belongs to two journals, "Networks" is the end of "Neural Networks", and two
    // entries differ in their accents alone. A new entry takes part in every Extract row, so one
    // that matches words in an existing text can change that row's result. The function-local
    // static is built on the first call and handed out by reference.
    static const QVector<JournalInfo> journals {
        journal(u"Journal of Physics"_s, { u"j. phys."_s }),
        journal(u"Journal of Physics A"_s),
        journal(u"Cell"_s),
        journal(u"Annals of Physics"_s, { u"Ann. Phys."_s }),
        journal(u"Physical Chemistry"_s, { u"phys. chem."_s }),
        journal(u"Pharmacy Chemistry"_s, { u"phys. chem."_s }),
        journal(u"Nature"_s, { u"nat."_s }),
        journal(u"Letters in (Applied) Mathematics+"_s),
        journal(u"Materials Science & Engineering"_s),
        journal(u"Economics, Finance and Trade"_s),
        journal(u"Optics Letters"_s, { u"OL"_s }),
        journal(u"Astronomy and Astrophysics"_s, { u"A&A"_s }),
        journal(u"Tijdschrift voor economische en sociale geografie"_s),
        journal(u"Mathematics"_s),
        journal(u"Neural Networks"_s),
        journal(u"Networks. An International Journal"_s, { u"Networks"_s }),
        journal(u"PLOS Computational Biology"_s, { u"PLOS Comput Biol"_s }),
        journal(u"Computational Biology"_s, { u"Comput Biol"_s }),
        journal(u"eLife"_s),
        journal(u"e-Neuroforum"_s),
        journal(u"Machine Learning"_s),
        journal(u"Philosophers' Imprint"_s),
        journal(u"Bulletin de la Societe Mathematique de France"_s),
        journal(u"Monatshefte f\u00FCr Mathematik"_s),
        journal(u"Economia Politica"_s),
        journal(u"Econom\u00EDa Pol\u00EDtica"_s),
        journal(u"journal of oral occlusion studies"_s),
        journal(u"Expert Systems With Applications"_s),
    };
    return journals;
}

} // namespace

// Qt Test finds the tests through the meta-object as private slots and pairs a slot with its rows
// by the _data suffix, so both names of a pair have to change together.
class TestPublicationJournalExtractor2 : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void hash();
    void extractText_data();
    void extractText();
    void joinsLines_data();
    void joinsLines();
    void citationLineNames_data();
    void citationLineNames();
    void runningHeadName_data();
    void runningHeadName();
    void nameOverVolumeLine_data();
    void nameOverVolumeLine();
    void nameWithAcronymOverIssueLine_data();
    void nameWithAcronymOverIssueLine();
    void nameBeforeYearAndPages_data();
    void nameBeforeYearAndPages();
    void citeThisArticleName_data();
    void citeThisArticleName();
    void copyrightFootName_data();
    void copyrightFootName();
    void proceedingsName_data();
    void proceedingsName();
    void ownCitationProceedings_data();
    void ownCitationProceedings();
    void editedVolumeName_data();
    void editedVolumeName();
    void citationStampAcronym_data();
    void citationStampAcronym();
    void hostileText();
};

void TestPublicationJournalExtractor2::hash()
{
    QCOMPARE(PublicationJournalExtractor2::GetHash(QString()), 0ULL);
    // The expected value is 97 * 1307 + 98 = 126877: the first letter is weighted by 1307 before
    // the second is added, so the order of letters matters. Two hundred characters of the highest
    // code, as in the check that follows, would pass the range of 64 bits many times over if the
    // sum were not reduced along the way.
    QCOMPARE(PublicationJournalExtractor2::GetHash(u"ab"_s), 97ULL * 1307 + 98);
    // Kept below one million million.
    QVERIFY(PublicationJournalExtractor2::GetHash(QString(200, u'\xffff')) < 1000000000000ULL);
}

void TestPublicationJournalExtractor2::extractText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("names");

    // Both "Journal of Physics" and "Journal of Physics A" match at the same place, and the
    // shorter one is not reported as well. The result has the list's capitals, not the "physics a"
    // of the text.
    QTest::newRow("longer match wins over its beginning")
        << u"Journal of physics a: mathematical"_s << QStringList { u"Journal of Physics A"_s };
    QTest::newRow("name in any case")
        << u"JOURNAL OF PHYSICS, vol 3"_s << QStringList { u"Journal of Physics"_s };
    // "phys. chem." stands for Physical Chemistry and for Pharmacy Chemistry. Volume and year do
    // not settle which is meant, so neither is named.
    QTest::newRow("shared lower-case abbreviation alone: both dropped")
        << u"Phys. Chem. 12 (2001)"_s << QStringList {};
    QTest::newRow("capitalised abbreviation in its own case")
        << u"Ann. Phys. 12"_s << QStringList { u"Annals of Physics"_s };
    // The list writes "Ann. Phys.", and turning the whole abbreviation into capitals breaks the
    // match. A smaller difference passes further down: "PLoS Comput Biol" is found through "PLOS
    // Comput Biol", whose first word the list has in capitals.
    QTest::newRow("abbreviation in another case is no match")
        << u"ANN. PHYS. 12"_s << QStringList {};
    // Length alone would put Annals of Physics first; "12 (2001)" behind Cell outweighs it.
    QTest::newRow("name with volume and year outranks a longer name in passing")
        << u"As Annals of Physics showed. Cell 12 (2001) 3"_s
        << QStringList { u"Cell"_s, u"Annals of Physics"_s };
    QTest::newRow("name with its volume behind a middle dot")
        << u"Annals of Physics is cited. Nature \u00B7 Volume 12"_s
        << QStringList { u"Nature"_s, u"Annals of Physics"_s };
    QTest::newRow("name with a separated year")
        << u"Annals of Physics is cited. Nature, 2001"_s
        << QStringList { u"Nature"_s, u"Annals of Physics"_s };
    // The DOI is stepped over to reach "(2002) 133:1926". If it hid those numbers, Cell with its
    // own "12 (2001)" would come first; with both names backed by data, the longer one leads.
    QTest::newRow("name with its data behind a DOI")
        << u"Annals of Physics doi: 10.1016/j.aop.2002.07.462 (2002) 133:1926. Cell 12 (2001) 3"_s
        << QStringList { u"Annals of Physics"_s, u"Cell"_s };
    QTest::newRow("name with its data behind a web address")
        << u"Cell 12 (2001) 3. Annals of Physics https://doi.org/10.1016/x.1 12 (2002) 3"_s
        << QStringList { u"Annals of Physics"_s, u"Cell"_s };
    QTest::newRow("name before its foot's copyright outranks a longer name in passing")
        << u"As Annals of Physics showed. Cell Copyright \u00A9 2012 by ASAE"_s
        << QStringList { u"Cell"_s, u"Annals of Physics"_s };
    QTest::newRow("name before a copyright word and its year")
        << u"As Annals of Physics showed. Cell copyright 2012"_s
        << QStringList { u"Cell"_s, u"Annals of Physics"_s };
    QTest::newRow("a copyright without its year")
        << u"As Annals of Physics showed. Cell \u00A9 The Authors"_s
        << QStringList { u"Annals of Physics"_s };
    QTest::newRow("name the paper is to appear in outranks a longer name in passing")
        << u"As in Annals of Physics, we ask. To appear in Cell"_s
        << QStringList { u"Cell"_s, u"Annals of Physics"_s };
    // "published in" within a sentence does not count as a cue, so Annals of Physics ranks behind
    // Cell; "To appear in" in the row before does count.
    QTest::newRow("name published in, in running text, is met in passing")
        << u"As first published in Annals of Physics, we ask. Cell 12 (2001)"_s
        << QStringList { u"Cell"_s, u"Annals of Physics"_s };
    QTest::newRow("word followed by a full stop")
        << u"see Cell. 2010"_s << QStringList { u"Cell"_s };
    QTest::newRow("lower-case word of running text is no name")
        << u"the cell wall and nature of it"_s << QStringList {};
    QTest::newRow("name inside a word is no match") << u"Cellular biology"_s << QStringList {};
    // "96(11), 390–392" would be good evidence for Mathematics, but the hyphen in front shows that
    // the word is part of a longer name.
    QTest::newRow("name ending a hyphenated word is no match")
        << u"International Journal of Geo-Mathematics, 96(11), 390\u2013392."_s << QStringList {};
    QTest::newRow("twice, and by name and abbreviation: named once")
        << u"Nature 12, Nat. 13, nature"_s << QStringList { u"Nature"_s };
    // Nature (6 letters) and Cell (4) both have a year behind them and are ordered by length;
    // Annals of Physics is the longest but has no year and comes last.
    QTest::newRow("longest name first")
        << u"Cell 3 (2001) and Annals of Physics and Nature, 2002"_s
        << QStringList { u"Nature"_s, u"Cell"_s, u"Annals of Physics"_s };
    // Cell and Nature are also ordinary words, so without evidence they are dropped, while a name
    // of several words is kept in passing.
    QTest::newRow("one-word names in running text are no journals")
        << u"Cell walls grow. Nature is kind, as Annals of Physics says"_s
        << QStringList { u"Annals of Physics"_s };
    // A grant's number that opens with its year ("(2021-67023-34567)") is no year after a name.
    QTest::newRow("one-word name before a grant's number")
        << u"Supported by the Institute of Food and Mathematics (2021-67023-34567)."_s
        << QStringList {};
    QTest::newRow("one-word abbreviation in running text is no journal")
        << u"Nat. means natural"_s << QStringList {};
    // "Networks" is in the table as an abbreviation of another journal and has the same "124
    // (2020)" behind it. The longer match claims the word, so the other journal is not reported.
    QTest::newRow("name printed inside a longer one is part of it")
        << u"Neural Networks 124 (2020) 296\u2013310"_s << QStringList { u"Neural Networks"_s };
    QTest::newRow("abbreviation's word in capitals printed in another case")
        << u"PLoS Comput Biol 16(3): e1007712"_s << QStringList { u"PLOS Computational Biology"_s };
    // The address between Cell and "June 11, 2020" is passed over, so the date behind it supplies
    // the year that lifts Cell above the longer name.
    QTest::newRow("name with a foot's date behind its address")
        << u"As Annals of Physics showed. Cell | https://doi.org/10.1016/j.cell.2020.04.012 June "
           u"11, 2020"_s
        << QStringList { u"Cell"_s, u"Annals of Physics"_s };
    QTest::newRow("name with a foot's date behind its bar")
        << u"As Annals of Physics showed. Cell | March 3, 2020 | vol. 117"_s
        << QStringList { u"Cell"_s, u"Annals of Physics"_s };
    QTest::newRow("name that starts with a small letter, in its own case")
        << u"Okafor et al. eLife 2020;9:e51234."_s << QStringList { u"eLife"_s };
    QTest::newRow("name that starts with a small letter and a hyphen, in its own case")
        << u"e-Neuroforum, Volume 135, Number 10, August 2011, Pages 1584\u20131588"_s
        << QStringList { u"e-Neuroforum"_s };
    // A name that begins with a small letter has no capital to set it apart from running text, so
    // its case must agree with the list's. "eLife" passes two rows up; "elife" fails even with a
    // year behind it.
    QTest::newRow("name that starts with a small letter, in another case")
        << u"the elife 2020 data"_s << QStringList {};
    // A head may print in small letters a name the list writes so; running text is no head.
    QTest::newRow("name the list writes in small letters, alone on its line")
        << u"A Study of Things\njournal of oral occlusion studies\nAnna Berg"_s
        << QStringList { u"journal of oral occlusion studies"_s };
    QTest::newRow("name the list writes in small letters, opening a foot's citation")
        << u"See the notes.\njournal of oral occlusion studies 172 (2016) 1667\u20131668\nDOI"_s
        << QStringList { u"journal of oral occlusion studies"_s };
    // A count alone is no citation: "172 (2016) 1667–1668" in the row before gives volume, year
    // and pages, whereas 12 is followed by plain words.
    QTest::newRow("name the list writes in small letters, opening a line with a count")
        << u"A Study of Things\njournal of oral occlusion studies 12 cases were seen\nAnna"_s
        << QStringList {};
    QTest::newRow("name the list writes in small letters, in running text")
        << u"as the journal of oral occlusion studies says"_s << QStringList {};
    QTest::newRow("name the list writes in small letters, opening a line of running text")
        << u"A Study of Things\njournal of oral occlusion studies says\nAnna Berg"_s
        << QStringList {};
    // OL is listed for Optics Letters and "(1992)" looks like its year, yet two bare letters are
    // refused. In the next row the ampersand sets "A&A" apart from initials.
    QTest::newRow("two-letter abbreviation is an author's initials")
        << u"Citation: Huang OL (1992) Towards"_s << QStringList {};
    QTest::newRow("two letters joined by an ampersand, with the volume")
        << u"A&A 640, A12 (2020)"_s << QStringList { u"Astronomy and Astrophysics"_s };
    QTest::newRow("one-word name after a cue")
        << u"To appear in Nature"_s << QStringList { u"Nature"_s };
    // The date after the first name does not rescue it. "Submitted to" says where a paper was
    // sent, not where it came out, so it also works against Nature, which the cue "To appear in"
    // lets through in the row before.
    QTest::newRow("name the paper was submitted to is not taken")
        << u"Preprint submitted to Annals of Physics May 3, 2019. Submitted to Nature"_s
        << QStringList {};
    // This text and the next both have capitals, 210, a colon and the name. It is the word in
    // capitals that decides: "PHYS" makes a course's code, "VOL" a volume.
    QTest::newRow("a course's name after its code is no journal")
        << u"PHYS 210: Annals of Physics"_s << QStringList {};
    QTest::newRow("a journal after a volume's number and a colon")
        << u"VOL 210: Annals of Physics"_s << QStringList { u"Annals of Physics"_s };
    // Parentheses and a plus would change the meaning of a regular expression if the name went
    // into one unescaped.
    QTest::newRow("pattern characters are plain text")
        << u"Letters in (applied) mathematics+ 4"_s
        << QStringList { u"Letters in (Applied) Mathematics+"_s };
    // Lower-casing U+0130 in full gives two characters, an i and a combining dot. A position found
    // in a lower-cased copy would then lie one too far to the right in the original, and checks on
    // what surrounds Cell would read the wrong characters.
    QTest::newRow("dotted capital I earlier in the text keeps positions")
        << u"\u0130nan, A. Cell 12 (2001) and Annals of Physics"_s
        << QStringList { u"Cell"_s, u"Annals of Physics"_s };
    // From here the rows settle which spelling is returned. Accents come from the page where it
    // prints them, and from the list where the page leaves them out. Mixed case on the page can
    // replace the list's, as in "voor Economische"; print in capitals cannot, since it does not
    // show a name's usual case.
    QTest::newRow("name printed with the accents the list leaves out: as printed")
        << u"Bulletin de la Soci\u00E9t\u00E9 Math\u00E9matique de France 52 (1992) 964"_s
        << QStringList { u"Bulletin de la Soci\u00E9t\u00E9 Math\u00E9matique de France"_s };
    QTest::newRow("the same in capitals: the list's case, the page's accents")
        << u"BULLETIN DE LA SOCI\u00C9T\u00C9 MATH\u00C9MATIQUE DE FRANCE 52 (1992) 964"_s
        << QStringList { u"Bulletin de la Soci\u00E9t\u00E9 Math\u00E9matique de France"_s };
    QTest::newRow("name printed in its usual case, the list's in another: as printed")
        << u"Tijdschrift voor Economische en Sociale Geografie 159 (1998) 279"_s
        << QStringList { u"Tijdschrift voor Economische en Sociale Geografie"_s };
    QTest::newRow("the same in capitals: the list's case")
        << u"TIJDSCHRIFT VOOR ECONOMISCHE EN SOCIALE GEOGRAFIE 159 (1998) 279"_s
        << QStringList { u"Tijdschrift voor economische en sociale geografie"_s };
    // The list has "With", and the small word as printed replaces it. Capitals on the page cannot
    // show the difference, so the list's "With" comes back in the next row.
    QTest::newRow("small word the list capitalises, printed in small letters: as printed")
        << u"Expert Systems with Applications 41 (2014) 4505"_s
        << QStringList { u"Expert Systems with Applications"_s };
    QTest::newRow("a small word in capitals: the list's case")
        << u"EXPERT SYSTEMS WITH APPLICATIONS 41 (2014) 4505"_s
        << QStringList { u"Expert Systems With Applications"_s };
    QTest::newRow("name printed without the accents the list gives")
        << u"MONATSHEFTE FUR MATHEMATIK 12 (2001)"_s
        << QStringList { u"Monatshefte f\u00FCr Mathematik"_s };
    // The table holds this name with and without accents. Each spelling has to lead to its own
    // entry, so agreement in the accents must count before a match that ignores them.
    QTest::newRow("name that is another journal's but for its accents, without them")
        << u"Economia Politica 12 (2001)"_s << QStringList { u"Economia Politica"_s };
    QTest::newRow("name that is another journal's but for its accents, with them")
        << u"Econom\u00EDa Pol\u00EDtica 12 (2001)"_s
        << QStringList { u"Econom\u00EDa Pol\u00EDtica"_s };
    // Neither this text nor the single letter of the next row can hold a match: the shortest entry
    // in the table, the abbreviation "OL", has two characters.
    QTest::newRow("empty") << QString() << QStringList {};
    QTest::newRow("one character") << u"c"_s << QStringList {};
}

void TestPublicationJournalExtractor2::extractText()
{
    QFETCH(QString, text);
    QFETCH(QStringList, names);
    PublicationJournalExtractor2 extractor(knownJournals());
    // Comparing whole lists checks the rank and the spelling, and also that a name found several
    // times is returned once.
    QCOMPARE(QStringList(extractor.Extract(text).toList()), names);
}

// These rows call the overload that takes lines. Line ends carry meaning there: a name can run
// over a break, while the rest of a line tells a heading from a sentence or an address.
void TestPublicationJournalExtractor2::joinsLines_data()
{
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QStringList>("names");
    QTest::newRow("blank after a letter")
        << QStringList { u"Annals of"_s, u"Physics"_s } << QStringList { u"Annals of Physics"_s };
    // Joined without a blank, the text no longer holds "of Physics". The same rule lets "Phy-" and
    // "sics" become "Physics" further down, where the hyphen is dropped as well.
    QTest::newRow("no blank after a hyphen")
        << QStringList { u"Annals of-"_s, u"Physics"_s } << QStringList {};
    QTest::newRow("name the list writes in small letters, a line of its own")
        << QStringList { u"A Study of Things"_s, u"journal of oral occlusion studies"_s,
               u"Anna Berg"_s }
        << QStringList { u"journal of oral occlusion studies"_s };
    QTest::newRow("name the list writes in small letters, opening a longer line")
        << QStringList { u"A Study of Things"_s, u"journal of oral occlusion studies says"_s,
               u"Anna Berg"_s }
        << QStringList {};
    QTest::newRow("word broken by a hyphen")
        << QStringList { u"Annals of Phy-"_s, u"sics"_s } << QStringList { u"Annals of Physics"_s };
    QTest::newRow("blank after an ampersand") << QStringList { u"Materials Science &"_s,
        u"Engineering"_s } << QStringList { u"Materials Science & Engineering"_s };
    QTest::newRow("blank after a comma") << QStringList { u"Economics,"_s, u"Finance and Trade"_s }
                                         << QStringList { u"Economics, Finance and Trade"_s };
    // The page prints a typographic apostrophe where the list has a straight one.
    QTest::newRow("blank after an apostrophe") << QStringList { u"Philosophers\u2019"_s,
        u"Imprint"_s } << QStringList { u"Philosophers' Imprint"_s };
    // A known name that ends a longer one the list lacks ("Biology Methods and Protocols",
    // "Hospitality and Tourism Management") names that other journal.
    QTest::newRow("a known name after a capitalised word of its line")
        << QStringList { u"Systems Computational Biology 12 (2020) 101-117"_s } << QStringList {};
    // "12(8)" is good evidence, but "and" ties the name to a capitalised word before it, so the
    // words belong to a longer name. A small word is not an obstacle by itself: "Published in
    // Physical Chemistry" is accepted below.
    QTest::newRow("a known name after a small word of a longer name")
        << QStringList { u"Hospitality and Physical Chemistry, 12(8),"_s, u"1675-1688."_s }
        << QStringList {};
    // Mathematics stands alone on the last line, which is enough for a one-word name such as "
    // Cell " below. Here the line before ends in "Pure and Applied" and claims the word.
    QTest::newRow("a known name that ends a department's name broken before it")
        << QStringList { u"Dr. Jane Doe, Assistant Professor, Department of Pure and Applied"_s,
               u"Mathematics"_s }
        << QStringList {};
    // "Eur." in front makes this another journal. The next row has the same citation without it
    // and is accepted.
    QTest::newRow("a known abbreviation after an abbreviated word of a longer one")
        << QStringList { u"Eur. Ann. Phys. 83: 451\u2013458 (2005)"_s } << QStringList {};
    QTest::newRow("a known abbreviation opening its line")
        << QStringList { u"Ann. Phys. 83: 451\u2013458 (2005)"_s } << QStringList { u"Annals of Physics"_s };
    // A capitalised word before a name can spoil it, as "Systems" does above. Words wholly in
    // capitals are read as a label instead, and the name starts afresh behind them.
    QTest::newRow("a known name after a label in capitals")
        << QStringList { u"ORIGINAL ARTICLE Physical Chemistry 12 (2020) 101-117"_s }
        << QStringList { u"Physical Chemistry"_s };
    // "Berg" is a capitalised word in front too, but the acronym in capitals marks where the name
    // starts and so parts it from the authors.
    QTest::newRow("a known name that opens with its acronym after the authors' names")
        << QStringList { u"Lind and Berg PLOS Computational Biology (2020) 18:45"_s }
        << QStringList { u"PLOS Computational Biology"_s };
    QTest::newRow("a known name after its article")
        << QStringList { u"The Physical Chemistry 12 (2020) 101-117"_s }
        << QStringList { u"Physical Chemistry"_s };
    QTest::newRow("a known name after a cue and its small word")
        << QStringList { u"Published in Physical Chemistry, 1991, 24(4), 927-928"_s }
        << QStringList { u"Physical Chemistry"_s };
    // The words before the second occurrence are the name itself and not the start of a longer
    // one, so its citation still counts. The two occurrences give a single result.
    QTest::newRow("a banner's name run into the citation that repeats it")
        << QStringList { u"Physical Chemistry Physical Chemistry 43 (2021) 1363-1364"_s }
        << QStringList { u"Physical Chemistry"_s };
    // The line before ends in a capitalised word and is no obstacle; the department's line above
    // was one, as it broke off after "and Applied".
    QTest::newRow("a known name after a capitalised word of the line before") << QStringList {
        u"Contents lists available at ScienceDirect"_s, u"Physical Chemistry 12 (2020) 101-117"_s
    } << QStringList { u"Physical Chemistry"_s };
    // A whole line is evidence enough for a one-word name, with blanks around it or, in the next
    // row, a full stop behind it. The rows on opening and closing a line of text show that part of
    // a line is not.
    QTest::newRow("one-word name on a line of its own")
        << QStringList { u"  Cell "_s, u"Body text"_s } << QStringList { u"Cell"_s };
    QTest::newRow("one-word name and full stop on a line of its own")
        << QStringList { u"Body text"_s, u"Nature."_s } << QStringList { u"Nature"_s };
    QTest::newRow("one-word name opening a line of text")
        << QStringList { u"Cell walls"_s, u"Nature of it"_s } << QStringList {};
    QTest::newRow("one-word name closing a line of text")
        << QStringList { u"Body text on Nature"_s, u"more"_s } << QStringList {};
    // A subject classification printed one word a line names no journal.
    QTest::newRow("one-word name of a subject classification on a line of its own")
        << QStringList { u"2010"_s, u"Mathematics"_s, u"Subject Classification. 46B77"_s }
        << QStringList {};
    // The line after the name decides: "12 (2020) 101-117" is a citation, whereas "Subject
    // Classification" in the row before is the rest of a heading.
    QTest::newRow("one-word name with its volume and year") << QStringList { u"Mathematics"_s,
        u"12 (2020) 101-117"_s } << QStringList { u"Mathematics"_s };
    // Subject concepts print paths of fields, the line whole or broken at an arrow.
    QTest::newRow("a field in a line of subject concepts") << QStringList { u"CCS CONCEPTS"_s,
        u"\u2022 Computing methodologies \u2192 Machine learning."_s }
                                                           << QStringList {};
    // The arrow ends the line before, so the name has a line of its own and is a field all the
    // same. Looking at the name's own line is not enough here.
    QTest::newRow("a field after a subject concept's arrow")
        << QStringList { u"\u2022 Computing methodologies \u2192"_s, u"Machine learning."_s }
        << QStringList {};
    // Without its volume or year a name must be its line's text or be parted from the rest by
    // punctuation: more words make it part of an affiliation or a title.
    QTest::newRow("name going on in more words of its line")
        << QStringList { u"Annals of Physics Reading Group, Leeds"_s } << QStringList {};
    QTest::newRow("name after more words of its line")
        << QStringList { u"Notes from the Annals of Physics Club"_s } << QStringList {};
    // The bar parts the name from the label behind it, as the comma does before "Berlin" below.
    // With a blank alone, "Research Article" would count as more words of the name.
    QTest::newRow("name parted by punctuation from the rest of its line")
        << QStringList { u"Annals of Physics | Research Article"_s }
        << QStringList { u"Annals of Physics"_s };
    // A journal's name that an institution shares, followed by the town and the country of an
    // address, is that institution.
    QTest::newRow("name between a unit and the town and country of an address")
        << QStringList { u"Laboratory of Optics, Physical Chemistry, Rome, Italy"_s } << QStringList {};
    // Two parts after the name, a town and a country, make an address. A single town, as in
    // "Annals of Physics, Berlin", is read as the publisher's place, and the name is kept.
    QTest::newRow("name before the town and country of an address")
        << QStringList { u"Physical Chemistry, Woods Hole, USA"_s } << QStringList {};
    QTest::newRow("name before a publisher's town")
        << QStringList { u"Annals of Physics, Berlin"_s } << QStringList { u"Annals of Physics"_s };
    QTest::newRow("name before its volume and the town of its publisher")
        << QStringList { u"Annals of Physics, 12, Berlin"_s } << QStringList { u"Annals of Physics"_s };
    // The volume belongs to "Annals of Physics Letters", which is another name, so it may not
    // count for the listed one that begins it.
    QTest::newRow("name going on in more words before a volume")
        << QStringList { u"Annals of Physics Letters 12 (2020) 101-117"_s } << QStringList {};
    QTest::newRow("no lines") << QStringList {} << QStringList {};
}

void TestPublicationJournalExtractor2::joinsLines()
{
    QFETCH(QStringList, lines);
    QFETCH(QStringList, names);
    PublicationJournalExtractor2 extractor(knownJournals());
    QCOMPARE(
        QStringList(extractor.Extract(QVector<QString>(lines.cbegin(), lines.cend())).toList()),
        names);
}

// CitationLineNames is called without a list, so the shape of the line must prove the name: what
// stands before it, its own words, and the volume, year and pages behind it. Several rows with an
// empty name are lines that come close to an accepted shape, so a rule loosened for one row can
// let another of them through.
void TestPublicationJournalExtractor2::citationLineNames_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("name");
    QTest::newRow("volume (year), pages")
        << u"Annals of Mathematics 76 (2006), 96\u201399"_s << u"Annals of Mathematics"_s;
    // A name in capitals is turned into title case, with small words such as "of" kept small. An
    // acronym stays as it is, as "IEEE" does in the template's head below.
    QTest::newRow("in capitals") << u"ISRAEL JOURNAL OF MATHEMATICS 178 (1994), 487\u2013493"_s
                                 << u"Israel Journal of Mathematics"_s;
    QTest::newRow("abbreviated, article number")
        << u"Electron. J. Probab. 159 (2010), article no. 1, 1427\u20131429."_s
        << u"Electron. J. Probab."_s;
    QTest::newRow("volume, pages (year)")
        << u"J. Plant Ecol. 12, 345\u2013367 (2019)"_s << u"J. Plant Ecol."_s;
    QTest::newRow("year, volume, article") << u"Soil Systems 2019, 12, 345"_s << u"Soil Systems"_s;
    QTest::newRow("(year) volume:pages")
        << u"Plant Methods (2019) 12:345\u2013367"_s << u"Plant Methods"_s;
    QTest::newRow("year;volume(issue):article")
        << u"Plant Biol. 2019;12(3):e0123456"_s << u"Plant Biol."_s;
    // The full stop after "Med" closes a name of several words, none of the others having one, and
    // is dropped. It stays in the two-word "Plant Biol." of the row before, and in "Nurse Educ.
    // Pract." below, where "Educ." shows that full stops mark abbreviations in this name.
    QTest::newRow("year;volume(issue):pages, the name abbreviated without full stops")
        << u"J Vet Intern Med. 2019;33(3):612\u2013630."_s << u"J Vet Intern Med"_s;
    QTest::newRow("year;volume:pages, a name of three words without full stops")
        << u"Nurse Educ Pract. 2019;6:612\u2013630."_s << u"Nurse Educ Pract"_s;
    QTest::newRow("year, volume, pages: an abbreviation's full stop stays")
        << u"Nurse Educ. Pract. 2019, 6, 612\u2013630"_s << u"Nurse Educ. Pract."_s;
    QTest::newRow("volume(issue): pages, year")
        << u"Statistica Neerlandica 20(9): 1174\u20131175, 1989"_s << u"Statistica Neerlandica"_s;
    QTest::newRow("volume(issue) (year): pages")
        << u"Journal of Musicology 46(3) (1998): 2304\u20132305"_s << u"Journal of Musicology"_s;
    QTest::newRow("volume(issue) (year): pages, a Dutch name")
        << u"Mens en Maatschappij 3(11) (2003): 1126\u20131127"_s << u"Mens en Maatschappij"_s;
    QTest::newRow("volume(issue) (year), pages")
        << u"Comptes Rendus Math\u00E9matique, 143(5) (2004), 1875\u20131876"_s
        << u"Comptes Rendus Math\u00E9matique"_s;
    QTest::newRow("volume(issue) (year) pages")
        << u"Language Variation and Change 48(9) (2017) 1679\u20131680"_s
        << u"Language Variation and Change"_s;
    // The surname and initial in front make this an entry of a reference list, which cites another
    // work. Commas alone do no harm: "City, Culture and Society" is accepted as a name below.
    QTest::newRow("volume(issue) (year), pages: a reference entry")
        << u"Lewis, D., Language Variation and Change 48(9) (2017), 1679\u20131680"_s << QString();
    // The citation has the same shape as the one accepted two rows up, so it is the word "Meeting"
    // in the name that rules the line out.
    QTest::newRow("volume(issue) (year) pages: a meeting")
        << u"Annual Meeting of Linguistics 48(9) (2017) 1679\u20131680"_s << QString();
    // The page's number, 612, opens the line, and the bracket repeats it as the article's first
    // page. A bracketed "[12]" in front of the same name fails further down, as does a publisher
    // in the name's place.
    QTest::newRow("law review's head: page, name, volume with its first page")
        << u"612 Columbia Law Review [Vol. 119:612"_s << u"Columbia Law Review"_s;
    // The breaks give three lines, and "Body text", put before them by the test, makes the head
    // start at the second line. Two rows on, with two more lines above it, the head starts at the
    // fourth and is refused.
    QTest::newRow("law review's head broken into its three parts")
        << u"98\nCambridge Law Journal\n[Vol. 153:98"_s << u"Cambridge Law Journal"_s;
    QTest::newRow("law review's head of a facing page, in capitals")
        << u"[Vol. 119:613 COLUMBIA LAW REVIEW 613"_s << u"Columbia Law Review"_s;
    QTest::newRow("law review's head broken below the body's first line")
        << u"x\nx\n98\nCambridge Law Journal\n[Vol. 153:98"_s << QString();
    // With the volume in front and the page behind the name, this is how a note cites some other
    // article. A head has its volume in a bracket, "[Vol. 119:612", instead.
    QTest::newRow("law review cited in a note")
        << u"119 Columbia Law Review 612 (2019)"_s << QString();
    QTest::newRow("law review's head of a reference entry")
        << u"[12] Columbia Law Review [Vol. 119:612"_s << QString();
    QTest::newRow("law review's head shape, a publisher")
        << u"612 Oxford University Press [Vol. 3:612"_s << QString();
    // The citation behind the name is as complete as in the accepted row for the same journal, so
    // it is "Submitted to" that causes the refusal.
    QTest::newRow("volume(issue) (year): pages after a submission's word")
        << u"Submitted to Journal of Musicology 46(3) (1998): 23"_s << QString();
    QTest::newRow("volume, pages, year, each after a comma")
        << u"Earth Syst. Dynam., 171, 871\u2013872, 2024"_s << u"Earth Syst. Dynam."_s;
    QTest::newRow("volume, issue and pages abbreviated to their letters")
        << u"Ci\u00EAncia Rural, v.120, n.4, p.1728-1729, 2000"_s << u"Ci\u00EAncia Rural"_s;
    QTest::newRow("volume, issue by its word, (year): pages")
        << u"Journal of the History of Ideas 80, no. 3 (2019): 345\u2013367"_s
        << u"Journal of the History of Ideas"_s;
    QTest::newRow("volume word behind a slash")
        << u"Photonics Research / Vol. 7, No. 1 / 15 October 2000 / pp. 1029\u20131030"_s
        << u"Photonics Research"_s;
    QTest::newRow("volume word") << u"AI & Society, Vol. 12, No. 3, pp. 4\u20139"_s
                                 << u"AI & Society"_s;
    QTest::newRow("after a footnote's mark")
        << u"\u2020 Journal of Natural Gas Science 149 (1993) 12\u201319"_s
        << u"Journal of Natural Gas Science"_s;
    QTest::newRow("volume word behind a middle dot")
        << u"Reviews of Modelling Things \u00B7 Volume 142 \u00B7 Issue 5"_s
        << u"Reviews of Modelling Things"_s;
    QTest::newRow("volume word in lower case, small words in a row")
        << u"Transactions of the Association for Computational Linguistics, vol. 8, pp. 1\u201315"_s
        << u"Transactions of the Association for Computational Linguistics"_s;
    QTest::newRow("(year), volume word")
        << u"J. Fluid Mech. (2019), vol. 870, pp. 1\u201330."_s << u"J. Fluid Mech."_s;
    QTest::newRow("month and year, volume word")
        << u"Journal of Statistical Software January 2020, Volume 92, Issue 3."_s
        << u"Journal of Statistical Software"_s;
    // "Source:" is cut off the front, as the footnote's dagger is above; left in, it would become
    // part of the name.
    QTest::newRow("label of a cover page")
        << u"Source: Journal of Applied Things, Vol. 57, No. 1 (1995), pp. 289-300"_s
        << u"Journal of Applied Things"_s;
    // Xs are accepted in place of the numbers after "VOL." and "NO.", so a template that was not
    // filled in still gives its journal's name.
    QTest::newRow("a template's head, its volume and number left as Xs")
        << u"IEEE TRANSACTIONS ON ARTIFICIAL INTELLIGENCE, VOL. XX, NO. X, XXXX 2023"_s
        << u"IEEE Transactions on Artificial Intelligence"_s;
    // No blank parts "Society" from "Vol.", so the volume word has to be found inside a run of
    // letters and the name cut right before it.
    QTest::newRow("volume word run into the name's last word")
        << u"Proceedings of the Alpine Mathematical SocietyVol. 155 (2007), No. 8, pp. 1281\u20131283"_s
        << u"Proceedings of the Alpine Mathematical Society"_s;
    QTest::newRow("volume word run into a Latin name, the number after the volume")
        << u"Acta Alpina et Botanica ScandinavicaVol. 59, No. 8, September 2001, pp. 483\u2013484"_s
        << u"Acta Alpina et Botanica Scandinavica"_s;
    QTest::newRow("volume word, the year after the volume")
        << u"Bulletin of the Coastal Mathematical Society Vol. 82 (2016), No. 3, pp. 1362\u20131364"_s
        << u"Bulletin of the Coastal Mathematical Society"_s;
    QTest::newRow("Vancouver head of a Latin name joined by et")
        << u"Acta Medica et Chirurgica Borealis 2009;159(1):301\u2013302"_s
        << u"Acta Medica et Chirurgica Borealis"_s;
    QTest::newRow("name of words parted by commas before \"and\", year; volume(issue):pages")
        << u"City, Culture and Society 2011; 45(2):347\u2013351"_s
        << u"City, Culture and Society"_s;
    // The full stop after "Attribution" marks the end of a title, and the name starts behind it.
    // One word is not enough there: the next row has the same citation after a single word and is
    // refused.
    QTest::newRow("a citation's line that opens with its title's last word")
        << u"Attribution. Plant Methods 17(1): e0291568."_s << u"Plant Methods"_s;
    QTest::newRow("a citation's line that opens with its title's last word, a one-word name")
        << u"Attribution. PeerJ 17(1): e0291568."_s << QString();
    // The break follows a dash that stands by itself, so the name's beginning is on the line above
    // and "Languages and Translation" would be a fragment. In "a well-" of the next row the hyphen
    // is glued to a word, and the line below is read on its own.
    QTest::newRow("the end of a name broken at its dash")
        << u"countries. Journal of Desert Studies -\nLanguages and Translation 46(3): 874\u2013876."_s
        << QString();
    QTest::newRow("a line above that ends in a hyphenated word")
        << u"a well-\nPlant Methods 17(1): e0291568."_s << u"Plant Methods"_s;
    QTest::newRow("one word is too little") << u"Mathematics 76 (2006), 96\u201399"_s << QString();
    // "12 (2019) 3" has the shape of volume, year and page; the words before it give the line away
    // as a date line.
    QTest::newRow("dates are no name") << u"Received March 2019, 12 (2019) 3"_s << QString();
    QTest::newRow("volume first is no name") << u"Vol. 100, No. 9, May 1991"_s << QString();
    // "times" stands between 12 and the year, so the two numbers do not form a citation, and the
    // line begins as a sentence.
    QTest::newRow("running text") << u"We ran Plant Methods 12 times (2019)"_s << QString();
    // "Vol. 6 of" places a volume within a larger work. The words before it end in a person's name
    // and a full stop, so they are no journal either.
    QTest::newRow("a book's volume of a series")
        << u"Stringer and Ted-Larry Pebworth. Vol. 6 of The variorum edition of the poetry"_s
        << QString();
}

// Every row's lines follow a line "Body text", so the name must be found below the page's first
// line. value(0) gives an empty string for an empty result, which is what refused rows expect;
// names after the first are not compared.
void TestPublicationJournalExtractor2::citationLineNames()
{
    QFETCH(QString, line);
    QFETCH(QString, name);
    // A line break in the row parts the page's lines.
    QCOMPARE(PublicationJournalExtractor2::CitationLineNames(
                 QVector<QString> { u"Body text"_s } + line.split(u'\n'))
                 .value(0),
        name);
}

// RunningHeadName takes a single line and accepts names that CitationLineNames refuses: one word
// such as "MNRAS" will do, where "Mathematics 76 (2006)" did not. It also returns a name in
// capitals as printed and does not turn it into title case.
void TestPublicationJournalExtractor2::runningHeadName_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("name");
    QTest::newRow("one word, volume, pages (year)")
        << u"MNRAS 000, 1\u20139 (2023) Preprint 3 May 2021"_s << u"MNRAS"_s;
    // "1 9" is a page range without its dash; the two numbers before "(2023)" still have to pass
    // for pages, and the blank before the comma must not end up in the name.
    QTest::newRow("dash left out, blank before the comma")
        << u"MNRAS 000 , 1 9 (2023)"_s << u"MNRAS"_s;
    // The leading 2 is the page's number and is not returned. A page number proves nothing by
    // itself: a title with a 3 behind it is refused below.
    QTest::newRow("page number, then volume word")
        << u"2 TUGboat, Volume 44 (2023), No. 1"_s << u"TUGboat"_s;
    // A date is weak proof, so the cue "Accepted in" is needed as well; the bare "Quantum
    // 2023-03-14" is refused below.
    QTest::newRow("accepted in, with a date")
        << u"Accepted in Quantum 2023-03-14, click title to verify. 3"_s << u"Quantum"_s;
    QTest::newRow("in capitals, volume word in capitals")
        << u"IEEE TRANSACTIONS ON CYBERNETICS, VOL. 107, NO. 12, JUNE 2006"_s
        << u"IEEE TRANSACTIONS ON CYBERNETICS"_s;
    // The DOI behind the bar is the evidence here. A bar followed by "Open Access 2019" is refused
    // further down although it has a year.
    QTest::newRow("name, bar, the paper's DOI and the month")
        << u"Nature Climate Change | DOI 10.3390/rs20022841 May 2007"_s
        << u"Nature Climate Change"_s;
    QTest::newRow("name, bar, the paper's DOI as a link")
        << u"Journal of the Royal Society of New Zealand | https://doi.org/10.3685/tac4138"_s
        << u"Journal of the Royal Society of New Zealand"_s;
    // Small letters are accepted because a bullet parts the name from the volume. The result gets
    // its capitals, with "de" kept small in "Revista de Ingeniería" of the next row. A comma
    // before "vol. 24", as after "see the appendix", is not enough.
    QTest::newRow("a foot in small capitals: the name and its volume parted by bullets")
        << u"ingenier\u00eda \u2022 vol. 24 \u2022 no. 3 \u2022 issn 0121-750 x \u2022 universidad "
           u"distrital 215"_s
        << u"Ingenier\u00eda"_s;
    QTest::newRow("a foot in small capitals: a name of more words before a middle dot")
        << u"revista de ingenier\u00eda \u00b7 vol. 24 \u00b7 no. 3"_s << u"Revista de Ingenier\u00eda"_s;
    QTest::newRow("small letters before a volume with no bullet are no head")
        << u"see the appendix, vol. 24, no. 3"_s << QString();
    QTest::newRow("a bar before no DOI is no head")
        << u"Research Article | Open Access 2019"_s << QString();
    QTest::newRow("a date without the cue is no head") << u"Quantum 2023-03-14"_s << QString();
    QTest::newRow("title head with a page number") << u"FLOWERING AND SNOW MELT 3"_s << QString();
    QTest::newRow("preprint line") << u"Preprint 16 December 2026"_s << QString();
    QTest::newRow("dates are no name") << u"Received March 2019, 12 (2019) 3"_s << QString();
}

void TestPublicationJournalExtractor2::runningHeadName()
{
    QFETCH(QString, line);
    QFETCH(QString, name);
    QCOMPARE(PublicationJournalExtractor2::RunningHeadName(line), name);
}

// Name and volume stand on two lines of their own, so both have to be judged: the upper must read
// like a journal's name, the lower must give a volume at its start or right after a year.
void TestPublicationJournalExtractor2::nameOverVolumeLine_data()
{
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QString>("name");
    QTest::newRow("name in capitals over volume, number and pages") << QStringList {
        u"JOURNAL OF ALPINE MEADOW ECOLOGY"_s,
        u"Volume 12, Number 3, March 2021, Pages 101\u2013117"_s, u"S 0000-0000(XX)0000-0"_s
    } << u"Journal of Alpine Meadow Ecology"_s;
    // The page's number above the name is passed over, so the pair may begin on the second line. A
    // pair that begins on the fourth, as under "Lakeside University" below, is too low for a head.
    QTest::newRow("name in title case below a page number")
        << QStringList { u"1"_s, u"Transactions of the Alpine Society"_s, u"Vol. 4, No. 2"_s }
        << u"Transactions of the Alpine Society"_s;
    QTest::newRow("name over year, volume, number and pages")
        << QStringList { u"Archives of Alpine Meadow Ecology"_s,
               u"2015, Vol. 1, No. 2, 1500\u20131501"_s, u"\u00A9 2015 Alpine Society"_s }
        << u"Archives of Alpine Meadow Ecology"_s;
    // "L&PS –" is dropped and the name begins after the dash; the ampersand within the name itself
    // stays.
    QTest::newRow("name after the journal's acronym and a dash")
        << QStringList { u"L&PS \u2013 Logic & Philosophy of Science"_s,
               u"Vol. 5, No. 1, 1999, pp. 1749-1750"_s }
        << u"Logic & Philosophy of Science"_s;
    QTest::newRow("a name with a Latin et over the volume")
        << QStringList { u"Acta Alpina et Botanica Scandinavica"_s,
               u"Vol. 85, No. 6, March 2003, pp. 650\u2013651"_s }
        << u"Acta Alpina et Botanica Scandinavica"_s;
    QTest::newRow("name over the volume with its year in parentheses")
        << QStringList { u"Proceedings of the Alpine Mathematical Society"_s,
               u"Vol. 39 (1985), No. 2, pp. 1616\u20131618"_s }
        << u"Proceedings of the Alpine Mathematical Society"_s;
    // 2015 also opens an accepted line above, but there "Vol. 1" follows it. A year by itself does
    // not make a volume's line.
    QTest::newRow("a year that opens a line of no volume")
        << QStringList { u"Archives of Alpine Meadow Ecology"_s, u"2015, Alpine Society"_s }
        << QString();
    // The lower line is a proper volume's line, so the refusal comes from the upper one, a single
    // word that is a label. The row with "Section 2" in the name likewise fails by its upper line.
    QTest::newRow("a label over the volume's line")
        << QStringList { u"PREPRINT"_s, u"Volume 12, Number 3"_s } << QString();
    QTest::newRow("a title over a line that is no volume's")
        << QStringList { u"Flowering Time of Alpine Meadow Plants"_s, u"Anna Berg"_s } << QString();
    QTest::newRow("the pair below the page's head") << QStringList { u"Flowering Time"_s,
        u"Anna Berg"_s, u"Lakeside University"_s, u"Journal of Alpine Meadow Ecology"_s,
        u"Volume 12, Number 3"_s } << QString();
    QTest::newRow("a name with a number in it")
        << QStringList { u"Section 2 Of The Report"_s, u"Volume 12, Number 3"_s } << QString();
}

void TestPublicationJournalExtractor2::nameOverVolumeLine()
{
    QFETCH(QStringList, lines);
    QFETCH(QString, name);
    QCOMPARE(PublicationJournalExtractor2::NameOverVolumeLine(
                 QVector<QString>(lines.cbegin(), lines.cend())),
        name);
}

void TestPublicationJournalExtractor2::nameWithAcronymOverIssueLine_data()
{
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QString>("name");
    // These two lines put the name third on the page, and the two of the address fill the gap down
    // to the issue's line. One more line, "Received 3 May 2016", makes a gap of three and is
    // refused in the last row.
    const QStringList above { u"Flowering Time of Alpine Meadow Plants"_s, u"Anna Berg"_s };
    const QStringList address { u"Department of Botany"_s, u"University of Uppsala"_s };
    QTest::newRow("name and acronym over the address and the issue's line")
        << above + QStringList { u"Alpine Meadow Gazette (AMG)"_s } + address
            + QStringList { u"Issue 82 (2017): 1\u201324"_s }
        << u"Alpine Meadow Gazette"_s;
    // The blanks between the letters are ignored, and the small word does not count towards the
    // acronym: Journal of Alpine Meadows gives J, A, M.
    QTest::newRow("a letter-spaced acronym over the volume's line")
        << above + QStringList { u"Journal of Alpine Meadows ( J A M)"_s,
               u"Vol. 12, 2019, pp. 3\u20139"_s }
        << u"Journal of Alpine Meadows"_s;
    // Alpine Meadow Gazette gives A, M, G. The printed S differs, so the parentheses do not hold
    // this name's acronym, and the issue's line right below does not help.
    QTest::newRow("an acronym that spells other initials")
        << above + QStringList { u"Alpine Meadow Gazette (AMS)"_s, u"Issue 82 (2017): 1\u201324"_s }
        << QString();
    // AMI does spell the initials; what is lacking is the issue's line. Without that condition, an
    // institution above its address would look the same as a journal.
    QTest::newRow("an institution and its acronym over no issue's line")
        << above + QStringList { u"Alpine Meadow Institute (AMI)"_s } + address << QString();
    QTest::newRow("the issue's line too far below")
        << above + QStringList { u"Alpine Meadow Gazette (AMG)"_s } + address
            + QStringList { u"Received 3 May 2016"_s, u"Issue 82 (2017): 1\u201324"_s }
        << QString();
}

void TestPublicationJournalExtractor2::nameWithAcronymOverIssueLine()
{
    QFETCH(QStringList, lines);
    QFETCH(QString, name);
    QCOMPARE(PublicationJournalExtractor2::NameWithAcronymOverIssueLine(
                 QVector<QString>(lines.cbegin(), lines.cend())),
        name);
}

// A year and pages are little evidence, so place and line end count too: the name's line must
// stand near the top and stop after the pages. "see also" spoils an otherwise accepted line, and
// the last row's line is refused as the fourth of the page.
void TestPublicationJournalExtractor2::nameBeforeYearAndPages_data()
{
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QString>("name");
    QTest::newRow("name, year, pages")
        << QStringList { u"Journal of the Alpine Meadows, 2021, 1\u201317"_s, u"doi: 10.5555/x"_s }
        << u"Journal of the Alpine Meadows"_s;
    // "pp." may stand before the pages, and the name in capitals comes back in title case with
    // "of" kept small.
    QTest::newRow("name in capitals, year, pp. pages")
        << QStringList { u"JOURNAL OF ALPINE MEADOW ECOLOGY, 2021, pp. 101\u2013117"_s }
        << u"Journal of Alpine Meadow Ecology"_s;
    QTest::newRow("more after the pages")
        << QStringList { u"Journal of Alpine Meadow Ecology, 2021, 1\u201317, see also"_s }
        << QString();
    QTest::newRow("a date line") << QStringList { u"Received March, 2021, 1\u201317"_s }
                                 << QString();
    QTest::newRow("below the head") << QStringList { u"Flowering Time"_s, u"Anna Berg"_s,
        u"Lakeside University"_s, u"Journal of Alpine Meadow Ecology, 2021, 1\u201317"_s }
                                    << QString();
}

void TestPublicationJournalExtractor2::nameBeforeYearAndPages()
{
    QFETCH(QStringList, lines);
    QFETCH(QString, name);
    QCOMPARE(PublicationJournalExtractor2::NameBeforeYearAndPages(
                 QVector<QString>(lines.cbegin(), lines.cend())),
        name);
}

// The opening note proves that the citation is the paper's own. The last row repeats the first
// one's citation without the note and expects nothing.
void TestPublicationJournalExtractor2::citeThisArticleName_data()
{
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QString>("name");
    // One word is enough after the note. The name is what stands between the comma that closes the
    // title and the volume, so the capitalised words of the title and its ". . ." stay out.
    QTest::newRow("one word before volume (year) pages")
        << QStringList { u"Please cite this article as: Haile et al., Model and Framework of "
                         "Peatland Carbon . . . , Minerals 81 (2001) 1968\u20131971"_s }
        << u"Minerals"_s;
    // The line break falls between the name and "Vol. 12", so the lines have to be read as one
    // text. The comma after the name is not returned.
    QTest::newRow("name and volume word broken over two lines")
        << QStringList { u"Please cite this article as: Adeyemi-Cole et al., Coupled detection "
                         "for graph neural networks . . . , Climatic Change,"_s,
               u"Vol. 12, No. 3, pp. 101\u2013117, 2019."_s }
        << u"Climatic Change"_s;
    // Title and name are both capitalised words, and the comma between them is the border. The
    // article "The" is part of the name and stays.
    QTest::newRow("in press, a title with capitals")
        << QStringList { u"Please cite this article in press as: Berg, Growth of Alpine "
                         "Meadows, The History of the Family, Volume 103, Number 6"_s }
        << u"The History of the Family"_s;
    QTest::newRow("no citation after the title") << QStringList {
        u"Please cite this article as: Berg, Growth of Alpine Meadows, in press."_s
    } << QString();
    QTest::newRow("a citation without the note") << QStringList {
        u"Berg et al., Growth of Alpine Meadows, Minerals 81 (2001) 1968\u20131971"_s
    } << QString();
}

void TestPublicationJournalExtractor2::citeThisArticleName()
{
    QFETCH(QStringList, lines);
    QFETCH(QString, name);
    QCOMPARE(PublicationJournalExtractor2::CiteThisArticleName(lines), name);
}

// The foot need not be the first or the last line: in the first row it lies between body text and
// the page's number. The year must come right after the name, with or without a comma.
void TestPublicationJournalExtractor2::copyrightFootName_data()
{
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QString>("name");
    QTest::newRow("journal before the year")
        << QStringList { u"Body text."_s,
               u"This journal is \u00a9 Organic and Biomolecular Chemistry 2005"_s, u"1080"_s }
        << u"Organic and Biomolecular Chemistry"_s;
    QTest::newRow("(c) and a comma before the year")
        << QStringList { u"This journal is (c) Chinese Journal of Chemistry, 2010"_s }
        << u"Chinese Journal of Chemistry"_s;
    // The shape is the accepted one, a name and then a year, but the name is that of a society
    // which publishes journals and not of a journal.
    QTest::newRow("a publisher holds the copyright")
        << QStringList { u"This journal is \u00a9 The Royal Society of Chemistry 2019"_s }
        << QString();
    QTest::newRow("the owner societies hold it")
        << QStringList { u"This journal is \u00a9 the Owner Societies 2019"_s } << QString();
    // A year ends this line too, but the words between "Nature," and 2019 show that it belongs to
    // a sentence.
    QTest::newRow("a sentence of the text")
        << QStringList { u"This journal is \u00a9 Nature, as the editors wrote in 2019"_s }
        << QString();
}

void TestPublicationJournalExtractor2::copyrightFootName()
{
    QFETCH(QStringList, lines);
    QFETCH(QString, name);
    QCOMPARE(PublicationJournalExtractor2::CopyrightFootName(lines), name);
}

// ProceedingsName returns a meeting's or a volume's name in the printed case, joined from several
// lines where needed. Finding its end is the hard part, since the name may hold commas, years and
// small words itself: the rows end it at a separator, after a short name in parentheses, at a
// comma, or before the meeting's dates or place.
void TestPublicationJournalExtractor2::proceedingsName_data()
{
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QString>("name");
    // The year in front and the short name in parentheses belong to the result; the bar ends it,
    // so "May 29, 2023" is left out.
    QTest::newRow("meeting with its year, before a separator")
        << QStringList { u"2023 IEEE International Conference on Robotics (ICRA) | May 29, 2023"_s }
        << u"2023 IEEE International Conference on Robotics (ICRA)"_s;
    // Cutting at the first comma would leave "Symposium on Power Electronics". The short name
    // "(SPEEDAM 2016)" further on shows where the name ends; where none follows, as with
    // "Conference on Design, Lund" below, the first comma ends it.
    QTest::newRow("proceedings whose name holds commas of its own, up to its short name")
        << QStringList { u"In: Proceedings of the 15th International Symposium on"_s,
               u"Power Electronics, Electrical Drives, Automation and Motion"_s,
               u"(SPEEDAM 2016), Reykjav\u00EDk, Iceland, March 2016."_s }
        << u"Proceedings of the 15th International Symposium on Power Electronics, Electrical "
           "Drives, Automation and Motion (SPEEDAM 2016)"_s;
    QTest::newRow("proceedings whose name holds \"at the\", a workshop's head with its editors")
        << QStringList { u"Proceedings of the 1st Workshop on Machine Learning at the Edge "
                         u"(MLSys-EdgeAI 2022), Aarhus, Denmark. Edited by Radka Lund and"_s }
        << u"Proceedings of the 1st Workshop on Machine Learning at the Edge (MLSys-EdgeAI 2022)"_s;
    QTest::newRow("proceedings whose name ends at a comma where no short name follows")
        << QStringList { u"Proceedings of the 8th Conference on Design, Lund, Sweden, May 1993."_s }
        << u"Proceedings of the 8th Conference on Design"_s;
    // "’23" counts as the short name's year, so the parentheses are kept as part of the name. The
    // 2023 in the middle does not end the name.
    QTest::newRow("proceedings whose short name gives the year after an apostrophe")
        << QStringList { u"Published in the Proceedings of the 2023 International Conference on "
                         u"Supercomputing (ICS \u201923), pages 2009\u20132010"_s }
        << u"Proceedings of the 2023 International Conference on Supercomputing (ICS \u201923)"_s;
    // A conference's own head: its short name and place, then its name before its dates.
    QTest::newRow("meeting before its dates on a head's line")
        << QStringList { u"NOVEM 2019"_s, u"Oxford, United Kingdom"_s,
               u"Conference on Noise and Vibration Engineering, April 12\u201328, 2019"_s }
        << u"Conference on Noise and Vibration Engineering"_s;
    QTest::newRow("assembly with its number and short name opening a footnote")
        << QStringList { u"7th Alpine Geosciences Union General Assembly (AGU 1992), "
                         u"Albuquerque, NM, USA, December 3\u201326, 1992"_s }
        << u"7th Alpine Geosciences Union General Assembly (AGU 1992)"_s;
    // The line opens with the words of a meeting, as the accepted rows before it do, but no
    // number, date or place backs them, so they may just as well be a paper's title.
    QTest::newRow("meeting in a title, with no dates after it")
        << QStringList { u"International Symposium on Alpine Meadow Plants, a Review"_s }
        << QString();
    // "Learn-" and "ing" are parted by a line that holds a stray "©". That line is skipped and the
    // hyphen dropped to give "Learning"; the editors and "ICML 2019," in front of "Proceedings"
    // are left out.
    QTest::newRow("proceedings after the editors, broken inside a word")
        << QStringList { u"A. Editor (Eds.): ICML 2019, Proceedings of the Conference on"_s,
               u"Machine Learn-"_s, u"\u00A9"_s, u"ing, LNCS 11569, pp. 1\u201312, 2019."_s }
        << u"Proceedings of the Conference on Machine Learning"_s;
    QTest::newRow("acronym in small capitals read in lower case")
        << QStringList { u"2021 ieee International Conference on Power Systems | 978-1-6900"_s }
        << u"2021 ieee International Conference on Power Systems"_s;
    QTest::newRow("stamp cut short before the year") << QStringList {
        u"Joint Conference on Software Engineering | 978-1-7242/85/$31.00 \u00A91985"_s
    } << QString();
    // "The" is kept where the name fills a head's line. In "The 14th International Digital
    // Curation Conference takes place on" further down it belongs to the sentence and is dropped.
    QTest::newRow("meeting with its number opening a head, its article kept")
        << QStringList { u"The 4th Pacific Rim Thermal Engineering Conference"_s,
               u"March 10-14, 2024, Honolulu, USA"_s }
        << u"The 4th Pacific Rim Thermal Engineering Conference"_s;
    // A book of abstracts' head names the meeting as "Abstracts of the ..." does.
    QTest::newRow("meeting with its number opening a head, abstracts after a dash")
        << QStringList { u"22nd Annual Meeting of the Alpine Physical Union \u2013 Abstracts"_s }
        << QString();
    QTest::newRow("meeting with its number opening a head, a book of abstracts after a colon")
        << QStringList { u"9th International Symposium on Alpine Meadows: Book of Abstracts"_s }
        << QString();
    QTest::newRow("meeting with its number opening a sentence, without the sentence's article")
        << QStringList { u"The 14th International Digital Curation Conference takes place on "
                         u"4\u20137 February 2019 in Melbourne. URL: http://"_s }
        << u"14th International Digital Curation Conference"_s;
    // A class's note that names the meeting where its date is still to come: the sentence on
    // where it takes place tells it from a title's words.
    QTest::newRow("meeting without its number or dates, named where it takes place")
        << QStringList { u"The International Alpine Meadow Conference takes place on [TBC] in "
                         u"[TBC]. URL: https://www.example.org/"_s }
        << u"International Alpine Meadow Conference"_s;
    // A town, a country and a year, each after a comma, make up for the number that is lacking.
    // The second line names another meeting, and the first one is returned. In the next row
    // "Reviewed, 2019 and Later" has a year but no place.
    QTest::newRow("meeting without its number, its place and year after it")
        << QStringList { u"International Symposium on Surface Science and Catalysis, Krak\u00F3w, "
                         u"Poland, 2019"_s,
               u"Annual Meeting of the Society for Plant Biology, Prague, Czech Republic, 2019"_s }
        << u"International Symposium on Surface Science and Catalysis"_s;
    QTest::newRow("meeting without its number, a title's words after it")
        << QStringList { u"International Symposium on Alpine Meadow Plants, Reviewed, 2019 and "
                         u"Later"_s }
        << QString();
    // "took place" reports on a meeting of the past; "takes place" in a row above is the wording
    // that counts.
    QTest::newRow("meeting named in running text on what took place")
        << QStringList { u"The International Alpine Meadow Conference took place in Bonn."_s }
        << QString();
    // The year 2024 ends the first line but not the name, which runs on over the next. "AMTC2024",
    // a short name glued to its year, ends it.
    QTest::newRow("proceedings over lines, before the meeting's short name and dates")
        << QStringList { u"Proceedings of the ASAE 2024"_s,
               u"Alpine Meadow Technical Conference and Exposition"_s, u"AMTC2024"_s,
               u"August 17\u201327, 2024, Pittsburgh, PA"_s, u"AMTC2024-107765"_s }
        << u"Proceedings of the ASAE 2024 Alpine Meadow Technical Conference and Exposition"_s;
    QTest::newRow("proceedings before a short name with a slash")
        << QStringList { u"Proceedings of the ASAE 2023 Alpine Design Conferences"_s,
               u"ADC/CIE2023"_s, u"June 2\u20135, 2023, Boston, MA"_s }
        << u"Proceedings of the ASAE 2023 Alpine Design Conferences"_s;
    QTest::newRow("proceedings before the meeting's dates") << QStringList {
        u"Proceedings of the Alpine Meadow Symposium"_s, u"May 29 \u2013 June 2, 2023"_s
    } << u"Proceedings of the Alpine Meadow Symposium"_s;
    // The name goes on over the break after "and". "Alushta, 1988" is a place with its year and is
    // left out, as are the pages behind it.
    QTest::newRow("proceedings over lines, above the meeting's place, year and the pages")
        << QStringList { u"Proceedings of the International Conference on Alpine Meadows and"_s,
               u"Modern Snow Systems"_s, u"Alushta, 1988 P. 853\u2013854"_s }
        << u"Proceedings of the International Conference on Alpine Meadows and Modern Snow "
           "Systems"_s;
    QTest::newRow("proceedings above the meeting's place and year alone") << QStringList {
        u"Proceedings of the Workshop on Alpine Meadows"_s, u"Novosibirsk, 2012"_s
    } << u"Proceedings of the Workshop on Alpine Meadows"_s;
    // "Robotics, 2019" has the same shape as "Novosibirsk, 2012" in the row before. The line above
    // decides: it ends in "on", which needs a word after it, so Robotics belongs to the name and
    // the year is cut off.
    QTest::newRow("proceedings whose name goes on after a small word with a year")
        << QStringList { u"Proceedings of the International Conference on"_s,
               u"Robotics, 2019"_s }
        << u"Proceedings of the International Conference on Robotics"_s;
    // A float's caption read right below the head.
    QTest::newRow("proceedings above a float's caption")
        << QStringList { u"Proceedings of the 1989 Symposium on Applied Acoustics"_s,
               u"Table 1. Parameters of"_s }
        << u"Proceedings of the 1989 Symposium on Applied Acoustics"_s;
    // "(2018)" holds a bare year and is cut off, whereas parentheses with a short name, such as
    // "(WRAM 2021)" below, are returned with the name.
    QTest::newRow("proceedings with their year in parentheses above a float's caption")
        << QStringList { u"Proceedings of the 11th Workshop on Spatial Data Infrastructures (2018)"_s,
               u"Figure 1. Sketch of"_s }
        << u"Proceedings of the 11th Workshop on Spatial Data Infrastructures"_s;
    // A preprint's head or foot names the meeting that took it: the cue and the year.
    QTest::newRow("meeting after a cue, its year after a comma")
        << QStringList { u"Accepted at the Workshop on Robust Alpine Meadows, 2021"_s }
        << u"Workshop on Robust Alpine Meadows"_s;
    // The short name, the year and the place would be good evidence elsewhere. "Presented at"
    // overrides them, because a talk at a meeting does not mean that the paper was printed in its
    // proceedings.
    QTest::newRow("meeting the paper was only presented at")
        << QStringList { u"Presented at the Workshop on Robust Alpine Meadows (WRAM 2021), "
                         u"Kyoto, Japan."_s }
        << QString();
    // The year serves as proof and is not returned, nor are the cue and the sentence behind it.
    // Three rows on, the cue without a year finds nothing.
    QTest::newRow("meeting after a cue, its year after a blank, a sentence after it")
        << QStringList { u"Accepted at the International Conference on Alpine Meadows 2021. "
                         u"Non-archival."_s }
        << u"International Conference on Alpine Meadows"_s;
    QTest::newRow("meeting with its short name and year alone on a head's line")
        << QStringList { u"Workshop on Robust Alpine Meadows (WRAM 2021)"_s }
        << u"Workshop on Robust Alpine Meadows (WRAM 2021)"_s;
    QTest::newRow("meeting whose name learns from something, with its short name and year")
        << QStringList { u"Workshop on Learning from Alpine Meadows (WLAM 2021)"_s }
        << u"Workshop on Learning from Alpine Meadows (WLAM 2021)"_s;
    QTest::newRow("meeting after a cue, without a year")
        << QStringList { u"Accepted at the Workshop on Robust Alpine Meadows"_s } << QString();
    QTest::newRow("title naming a meeting, without a year")
        << QStringList { u"Report of the Workshop on Alpine Meadows"_s } << QString();
    // A year is there, but the meeting stands in the middle of a sentence that opens in small
    // letters.
    QTest::newRow("running text") << QStringList { u"we met at the Conference on Snow in 2019"_s }
                                  << QString();
}

void TestPublicationJournalExtractor2::proceedingsName()
{
    QFETCH(QStringList, lines);
    QFETCH(QString, name);
    QCOMPARE(PublicationJournalExtractor2::ProceedingsName(lines), name);
}

// The form read here is "Surname, First name (year): Title. Proceedings year." The year is printed
// twice and both must agree, which is why "Alpine Meadows 2016" fails after "(2017)". The name
// keeps its year, and the year is also handed out separately.
void TestPublicationJournalExtractor2::ownCitationProceedings_data()
{
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("year");
    // No blank follows "Titel.", so the full stop itself has to serve as the border between title
    // and proceedings. "Tagungsband" is the German word for a volume of proceedings and is dropped
    // from the name.
    QTest::newRow("book word before the name, glued to the title") << QStringList {
        u"Name, Vorname (2017): Titel.Tagungsband Mensch und Computer 2017."_s,
        u"Gesellschaft f\u00FCr Informatik.DOI: xxxxxx"_s
    } << u"Mensch und Computer 2017"_s << u"2017"_s;
    QTest::newRow("names and title written out, broken over lines")
        << QStringList { u"Berg, Anna; Lind, Tove (2019): Growth of Alpine Meadow Plants. Alpine"_s,
               u"Meadows and Snow 2019. Alpine Society, Bonn."_s }
        << u"Alpine Meadows and Snow 2019"_s << u"2019"_s;
    QTest::newRow("a name ending in another year than the citation's") << QStringList {
        u"Berg, Anna (2017): Growth of Meadows. Alpine Meadows 2016."_s
    } << QString() << QString();
    QTest::newRow("an entry of a journal's volume and pages") << QStringList {
        u"Berg, Anna (2017): Growth of Meadows. Journal of Alpine Meadows 12, 101\u2013117."_s
    } << QString() << QString();
    // "Meadows of 2017" follows the colon directly and so is the title, not the proceedings. What
    // comes behind it, "Alpine Society", has no year.
    QTest::newRow("a title ending in the year alone") << QStringList {
        u"Berg, Anna (2017): Meadows of 2017. Alpine Society."_s
    } << QString() << QString();
    QTest::newRow("a year in parentheses without the colon")
        << QStringList { u"Berg, Anna (2017). Growth of Meadows. Alpine Meadows 2017."_s }
        << QString() << QString();
}

// A chapter's note on its book is read in two forms: the editors before the book's name, or the
// name before "edited by". Pages must be given in both, and the year of publication is passed out
// as well when the note has one.
void TestPublicationJournalExtractor2::editedVolumeName_data()
{
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("year");
    // 1677 looks like a year but is the chapter's first page, so the year stays empty.
    QTest::newRow("editors first, the book broken over lines") << QStringList {
        u"In: Kadri Berg (ed.), Women Writers of the"_s, u"Enlightenment, pp."_s,
        u"1677\u20131680."_s
    } << u"Women Writers of the Enlightenment"_s << QString();
    // The comma after "Memory" belongs to the name, which ends before ", pp.". The year is the
    // 2019 behind the publisher; the 2020 within the DOI is not taken.
    QTest::newRow("editors first, a comma in the book's name") << QStringList {
        u"In: Anna Berg and Tove Lind (eds.), Memory, Place and Identity in Northern"_s,
        u"Europe, pp. 12\u201334. Cham: Palgrave Macmillan, 2019. DOI: 10.1007/978-3-030-2020-1"_s
    } << u"Memory, Place and Identity in Northern Europe"_s << u"2019"_s;
    // The year is the one that closes the parentheses, 2018, and not the 1969 of the pages behind
    // them.
    QTest::newRow("the book first, edited by, place and publisher in parentheses") << QStringList {
        u"Published in The Cambridge Companion to Medieval Law,"_s,
        u"edited by Anna Berg (Cambridge: Cambridge University Press,"_s,
        u"2018), 1969\u20131972. DOI: 10.1017/9781108123456"_s
    } << u"The Cambridge Companion to Medieval Law"_s << u"2018"_s;
    // Three editors push the pages down to the fourth line, so the note has to be read at least
    // that far before it is given up for lack of pages.
    QTest::newRow("three editors over two lines, the pages on the fourth") << QStringList {
        u"Published in The Cambridge Companion to Medieval Law,"_s,
        u"edited by Anna ten Berg, Tove Lind-Okafor, and Maren"_s,
        u"Nakamura-Holt (Cambridge: Cambridge University Press, 1994),"_s,
        u"1454\u20131458. DOI: 10.1017/9781108123456"_s
    } << u"The Cambridge Companion to Medieval Law"_s << u"1994"_s;
    // "as shown in:" puts the reference inside a sentence, so it points to some other book even
    // though it gives an editor and pages.
    QTest::newRow("a reference of a sentence's middle is no note") << QStringList {
        u"as shown in: Berg (ed.), Women Writers, pp. 12\u201334."_s
    } << QString() << QString();
    QTest::newRow("no pages: no note of the chapter's own") << QStringList {
        u"In: Anna Berg (ed.), Women Writers of the Enlightenment. Leiden: Brill."_s
    } << QString() << QString();
}

void TestPublicationJournalExtractor2::editedVolumeName()
{
    QFETCH(QStringList, lines);
    QFETCH(QString, name);
    QFETCH(QString, year);
    // It starts out empty, so a refused row also checks that no year is written. The call has to
    // come before the comparison of found, and a failed first comparison leaves the function
    // without reaching the second.
    QString found;
    QCOMPARE(PublicationJournalExtractor2::EditedVolumeName(lines, &found), name);
    QCOMPARE(found, year);
}

void TestPublicationJournalExtractor2::ownCitationProceedings()
{
    QFETCH(QStringList, lines);
    QFETCH(QString, name);
    QFETCH(QString, year);
    QString found;
    QCOMPARE(PublicationJournalExtractor2::OwnCitationProceedings(lines, &found), name);
    QCOMPARE(found, year);
}

// The stamp is one unbroken run: capitals, the volume's digits, a four-digit year in parentheses
// and the page's digits. The acronym is returned as printed and not resolved to a journal's name.
// Text before or behind is accepted when a blank parts it from the stamp; the refused rows break
// the run, its capitals, its year or that blank.
void TestPublicationJournalExtractor2::citationStampAcronym_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("acronym");
    QTest::newRow("stamp alone") << u"JHEP05(2020)123"_s << u"JHEP"_s;
    QTest::newRow("stamp after the page's number")
        << u"\u2013 1 \u2013 JHEP12(2019)045"_s << u"JHEP"_s;
    QTest::newRow("stamp before more text") << u"JCAP01(2021)007 Published by IOP"_s << u"JCAP"_s;
    QTest::newRow("acronym and citation apart") << u"JHEP 05 (2020) 123"_s << QString();
    QTest::newRow("glued to a word before") << u"xJHEP05(2020)123"_s << QString();
    QTest::newRow("lower-case letters") << u"Jhep05(2020)123"_s << QString();
    QTest::newRow("no year") << u"JHEP05(20)123"_s << QString();
    QTest::newRow("empty") << QString() << QString();
}

void TestPublicationJournalExtractor2::citationStampAcronym()
{
    QFETCH(QString, line);
    QFETCH(QString, acronym);
    QCOMPARE(PublicationJournalExtractor2::CitationStampAcronym(line), acronym);
}

void TestPublicationJournalExtractor2::hostileText()
{
    // Long lines of words (every position a candidate start) and pattern characters: the
    // candidates are bounded by the longest known name, and the answer stays right.
    PublicationJournalExtractor2 extractor(knownJournals());
    // The 2500 one-letter words offer a start every two characters, and the real name begins at
    // position 5000, so the search has to get past every one of them and still match.
    const QString words = u"a "_s.repeated(2500);
    QCOMPARE(extractor.Extract(words + u"Nature, 2001"_s), QVector<QString> { u"Nature"_s });
    QVERIFY(extractor.Extract(u"((a+)+)+$ "_s.repeated(500)).isEmpty());
    // A single word of 5000 letters has no blank at which a shorter candidate could end.
    QVERIFY(extractor.Extract(QString(5000, u'x')).isEmpty());
    // Some 10000 characters of capitalised words follow the opening, and none of them ends the
    // name. The bound of 200 checks that the method stops collecting by itself; whether it returns
    // a shortened name or none is left open.
    QVERIFY(PublicationJournalExtractor2::ProceedingsName(
                { u"Proceedings of "_s + u"The "_s.repeated(2500) })
                .size()
        < 200);
    // A year and capitalised words are there, but no word for a meeting, so the scan has to come
    // to its end with nothing.
    QVERIFY(PublicationJournalExtractor2::ProceedingsName({ u"2019 "_s + u"Aa "_s.repeated(2500) })
                .isEmpty());
    // The opening "Aa (2017): " comes five hundred times and could be tried as often against the
    // closing "Aa Aa 2016." The years differ for each of them, so the answer is empty.
    QVERIFY(PublicationJournalExtractor2::OwnCitationProceedings(
                { u"Aa (2017): "_s.repeated(500) + u"Aa Aa 2016."_s })
                .isEmpty());
}

// The moc output for the Q_OBJECT class above is included right below; it holds the meta-object
// through which Qt Test finds the slots, and the program would not link without it.
QTEST_GUILESS_MAIN(TestPublicationJournalExtractor2)
#include "tst_PublicationJournalExtractor2.moc"
