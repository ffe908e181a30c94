/*
 * Pins down which person names AuthorLineParser finds in a line of a paper's front matter, and
 * which lines must give none. The tests take text along one path: the tokenizer splits it,
 * finder() supplies the features of the tokens, tokenLines() groups them, and the parser gets a
 * line with the feature map of the whole text. A row's outcome can rest on a word being in the
 * small lists of finder(), or on its being absent there. Further tests cover a line within a
 * longer text, a second read after the features changed, and the question whether one token is a
 * name part.
 */
#include <new-metadata-extraction/AuthorLineParser.h>
#include <new-metadata-extraction/CharFeatureDetector.h>
#include <new-metadata-extraction/FeatureEnum.h>
#include <new-metadata-extraction/FeatureFinder.h>
#include <new-metadata-extraction/ListFeatureDetector.h>
#include <new-metadata-extraction/Tokenizer.h>
#include <new-metadata-extraction/WordListFeatureDetector.h>

#include <QtTest>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// The features the parser reads: shapes, particles, given names, titles, institutions and
// countries.
FeatureFinder finder()
{
    // Each call builds a fresh finder, so rows share no feature state. Adding a word to a list
    // here can change rows that rely on its absence, such as those whose titles say that no list
    // holds the name.
    FeatureFinder finder;
    finder.addDetector(std::make_unique<CharFeatureDetector>());
    finder.addDetector(std::make_unique<ListFeatureDetector>());
    auto wordLists = std::make_unique<WordListFeatureDetector>();
    wordLists->addWordList({ u"van"_s, u"der"_s, u"de"_s, u"la"_s, u"von"_s, u"al"_s, u"el"_s,
                               u"ben"_s, u"da"_s, u"le"_s },
        FeatureEnum::WordList_VanName);
    // As the installed list does, it holds "Inc", the country "Jordan" and the title "Sir".
    wordLists->addWordList(
        { u"Sir"_s, u"John"_s, u"Jane"_s, u"Wei"_s, u"Anna"_s, u"Jos\u00E9"_s, u"Luis"_s,
            u"Francisco"_s, u"Javier"_s, u"Marta"_s, u"Jo\u00E3o"_s, u"Paulo"_s, u"Silva"_s,
            u"Anh"_s, u"Inc"_s, u"Eero"_s, u"Thomas"_s, u"Jordan"_s, u"Alexandru"_s, u"Ioan"_s },
        FeatureEnum::WordList_FirstName);
    // A name list that holds a country shadows it: the token gets the name's feature.
    wordLists->addWordList({ u"Spain"_s, u"Aaltonen"_s }, FeatureEnum::WordList_Surname);
    // "San" and "Marino" are the words of one country's name.
    wordLists->addWordList({ u"Germany"_s, u"UK"_s, u"China"_s, u"Brazil"_s, u"USA"_s, u"India"_s,
                               u"San"_s, u"Marino"_s, u"Africa"_s, u"Korea"_s },
        FeatureEnum::WordList_Country);
    // As the installed dictionary does, it holds the letter "B".
    wordLists->addWordList(
        { u"B"_s, u"soil"_s, u"plant"_s, u"statistics"_s }, FeatureEnum::WordList_Dictionary);
    // Titles before a name and titles after it have different features: "Dr" and "Prof" here,
    // "PhD" and "Jr" on the next line.
    wordLists->addWordList({ u"Dr"_s, u"Prof"_s }, FeatureEnum::WordList_Title);
    wordLists->addWordList({ u"PhD"_s, u"Jr"_s }, FeatureEnum::WordList_Title_After);
    // "Graduate" counts as an institution's cue word, which is what makes the row with "Graduate
    // Student Member" a hard one.
    wordLists->addWordList({ u"University"_s, u"Institute"_s, u"Department"_s, u"Instituto"_s,
                               u"Universidad"_s, u"Lab"_s, u"Graduate"_s, u"\u00DCniversitesi"_s },
        FeatureEnum::WordList_Cue_Insitution);
    // Hands the lists over; wordLists is null afterwards, so each list has to be added above this
    // line.
    finder.addDetector(std::move(wordLists));
    return finder;
}

} // namespace

// Qt Test pairs a slot with the one of the same name ending in "_data" and runs it once for each
// row that one adds.
class TestAuthorLineParser : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void parse_data();
    void parse();
    void eachLineParsedOnItsOwn();
    void lineReadAgainAfterItsFeaturesChange_data();
    void lineReadAgainAfterItsFeaturesChange();
    void lineAboveOthers_data();
    void lineAboveOthers();
    void namePart_data();
    void namePart();
};

// Each row holds a line and the names expected from it in reading order. Expected names lose
// marks, titles and the full stops of initials but keep hyphens, apostrophes and particles: "J. R.
// R. Tolkien" becomes "J R R Tolkien". An empty list means that the line must give no name at all.
void TestAuthorLineParser::parse_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QStringList>("names");

    const QStringList twoNames { u"John Smith"_s, u"Jane Doe"_s };
    // Separators
    QTest::newRow("comma") << u"John Smith, Jane Doe"_s << twoNames;
    QTest::newRow("and") << u"John Smith and Jane Doe"_s << twoNames;
    QTest::newRow("AND in capitals") << u"John Smith AND Jane Doe"_s << twoNames;
    QTest::newRow("ampersand") << u"John Smith & Jane Doe"_s << twoNames;
    QTest::newRow("semicolon") << u"John Smith; Jane Doe"_s << twoNames;
    // The comma and the "and" after it act as one separator, so nothing may come out between "Wei
    // Zhang" and "Jane Doe".
    QTest::newRow("comma and and")
        << u"John Smith, Wei Zhang, and Jane Doe"_s
        << QStringList { u"John Smith"_s, u"Wei Zhang"_s, u"Jane Doe"_s };
    // "y" also joins the two halves of a family name, as in "Ramón y Cajal" further down. Here a
    // full pair of words stands on each side of it, so it parts two persons.
    QTest::newRow("Spanish y before the last name")
        << u"Ana Ruiz, John Smith y Jane Doe"_s
        << QStringList { u"Ana Ruiz"_s, u"John Smith"_s, u"Jane Doe"_s };
    // The mark after "Ruiz" closes the first name before "e" comes. Without such a mark "e" may
    // belong to a family name, as in "Costa e Silva".
    QTest::newRow("Portuguese e before a name with initials, after a mark")
        << u"Ana Ruiz1 e J. R. Doe2"_s << QStringList { u"Ana Ruiz"_s, u"J R Doe"_s };
    // The comma in "1,2" belongs to the marks and parts no names, so "y" is the one separator in
    // this line.
    QTest::newRow("y after a list of marks")
        << u"L. Hrab\u011B 1,2 y D. Jankowski 1,3"_s
        << QStringList { u"L Hrab\u011B"_s, u"D Jankowski"_s };
    QTest::newRow("French et and German und before the last name")
        << u"Ana Ruiz, John Smith et Jane Doe; Wei Zhang1 und J. R. Doe2"_s
        << QStringList { u"Ana Ruiz"_s, u"John Smith"_s, u"Jane Doe"_s, u"Wei Zhang"_s,
               u"J R Doe"_s };
    // Lower-case words have two roles here: "et" and "y" part names, while "de", "los" and "la"
    // stay inside them.
    QTest::newRow("et and y before a family name with particles")
        << u"U. Fitzgerald, S. de los Santos et P. de Vries; Ana Ruiz y Luis de la Torre"_s
        << QStringList { u"U Fitzgerald"_s, u"S de los Santos"_s, u"P de Vries"_s,
               u"Ana Ruiz"_s, u"Luis de la Torre"_s };
    // The "y" in "S.-y." is an initial in lower case and must not be taken for the joining word of
    // the Spanish rows.
    QTest::newRow("und before hyphenated initials")
        << u"S. Petrovi\u0107 3 und S.-y. Park 1,4"_s
        << QStringList { u"S Petrovi\u0107"_s, u"S-y Park"_s };
    // The marks stand apart from the names with a blank on each side, so they are tokens of their
    // own and not the end of a word as in "Smith1".
    QTest::newRow("Swedish och and Norwegian or Danish og before the last name")
        << u"Yevhen P. Aarnio 1 , Reinhild T. Ng 2 och Dmitri S. Papadopoulos 3; "
           "L. K. Sz\u0171cs 2 og S. R. Kandula 4"_s
        << QStringList { u"Yevhen P Aarnio"_s, u"Reinhild T Ng"_s,
               u"Dmitri S Papadopoulos"_s, u"L K Sz\u0171cs"_s, u"S R Kandula"_s };
    // The marks "5,3" and "3,2" run downwards, so a rule for marks can't count on rising numbers.
    QTest::newRow("Dutch en and Finnish ja before the last name")
        << u"Chiara R. Anderson 3 en Xiaoming K. Zhao 5,3; Teodolinda Fitzgerald 3,2 ja "
           "Jennifer Ccahuana 2"_s
        << QStringList { u"Chiara R Anderson"_s, u"Xiaoming K Zhao"_s, u"Teodolinda Fitzgerald"_s,
               u"Jennifer Ccahuana"_s };
    // Nothing stands to the left of the joining word, as the list was broken before it. It has to
    // be dropped and must not become part of the name.
    QTest::newRow("a list's line opening with ja")
        << u"ja Gintaras Haile 1,3"_s << QStringList { u"Gintaras Haile"_s };
    // A lone "a" in lower case can also be an affiliation mark, as in the row "letter marks". Here
    // it follows the mark 3 and stands before an initial, so it parts two names.
    QTest::newRow("Polish i and Czech a before the last name")
        << u"Rahul Miller 1 i Anastasios Aksoy 2; Bo\u017Cena Novotn\u00E1 1,2 , H. \u017Bak 3 a "
           "A. Haddad 1"_s
        << QStringList { u"Rahul Miller"_s, u"Anastasios Aksoy"_s, u"Bo\u017Cena Novotn\u00E1"_s,
               u"H \u017Bak"_s, u"A Haddad"_s };
    // Romanian lists join the last name with "și", which T1 fonts print with a cedilla ("şi").
    QTest::newRow("Romanian si before the last name, with its comma or its cedilla")
        << u"I. R. B\u00E1r\u00E1ny 1 \u015Fi M. T. Dvo\u0159\u00E1k 4; Jean-Luc de La Fontaine 1\u2217 "
           "\u0219i Jan Amos Dvo\u0159\u00E1k 2,3"_s
        << QStringList { u"I R B\u00E1r\u00E1ny"_s, u"M T Dvo\u0159\u00E1k"_s, u"Jean-Luc de La Fontaine"_s,
               u"Jan Amos Dvo\u0159\u00E1k"_s };
    // Hungarian lists join the last name with "és".
    QTest::newRow("Hungarian es between two names")
        << u"\u00C1. Luk\u00E1\u010D 1 \u00E9s Rahul F. Fischer 2"_s
        << QStringList { u"\u00C1 Luk\u00E1\u010D"_s, u"Rahul F Fischer"_s };
    QTest::newRow("Hungarian es before a given name whose caron prints as a quote")
        << u"Leifur Szab\u00F3 2 \u00E9s L\u2019udmila P\u00E1lkov\u00E1 3,2"_s
        << QStringList { u"Leifur Szab\u00F3"_s, u"L\u2019udmila P\u00E1lkov\u00E1"_s };
    QTest::newRow("a list's line opening with och or og")
        << u"och Rashid Nyberg 2, og Lan Anh \u0110\u00E0o"_s
        << QStringList { u"Rashid Nyberg"_s, u"Lan Anh \u0110\u00E0o"_s };
    // "El" is in the particle list, so the four words after "und" are one name and not two pairs.
    QTest::newRow("a list's line opening with und or et")
        << u"und Fatima Zahra El Amrani2, et Jane Doe"_s
        << QStringList { u"Fatima Zahra El Amrani"_s, u"Jane Doe"_s };
    // Between "e" and the comma there is just "Silva", too little for a name of its own, so the
    // whole stays one person. "Silva" being a listed given name must not change that.
    QTest::newRow("e inside a family name parts nothing")
        << u"Ana Lu\u00EDsa Costa e Silva, John Smith"_s
        << QStringList { u"Ana Lu\u00EDsa Costa e Silva"_s, u"John Smith"_s };
    // With no separator at all, four words are read as two pairs; "John" and "Jane" are both
    // listed given names.
    QTest::newRow("blanks only: pairs") << u"John Smith Jane Doe"_s << twoNames;
    QTest::newRow("blanks only: three pairs")
        << u"John Smith Jane Doe Wei Zhang"_s
        << QStringList { u"John Smith"_s, u"Jane Doe"_s, u"Wei Zhang"_s };
    // Five words make two pairs, and "Wei", left without a partner, is not reported.
    QTest::newRow("blanks only: unpaired last word dropped")
        << u"John Smith Jane Doe Wei"_s << twoNames;
    // "Dell’Orto" counts as one word, so this is a line of three words and one person, not the
    // pair "Maria Grazia" with a rest.
    QTest::newRow("blanks only: a family name elided with a capital")
        << u"Maria Grazia Dell\u2019Orto"_s << QStringList { u"Maria Grazia Dell\u2019Orto"_s };
    // "By" has a capital like a given name; counted as one, it would shift the pairs to "By John"
    // and leave "Smith" over.
    QTest::newRow("byline") << u"By John Smith and Jane Doe"_s << twoNames;
    QTest::newRow("byline with a particle")
        << u"By Elif de los Santos, John Smith"_s
        << QStringList { u"Elif de los Santos"_s, u"John Smith"_s };
    // A person needs at least two parts, so a lone word between separators gives nothing, even
    // when the line has three of them.
    QTest::newRow("single surnames give no names") << u"Smith, Jones and Brown"_s << QStringList {};
    // The joining word has to match as a whole word: "Anderson" begins with the same three
    // letters.
    QTest::newRow("a name containing and")
        << u"Anderson Cooper"_s << QStringList { u"Anderson Cooper"_s };
    // Affiliation marks
    QTest::newRow("digits") << u"John Smith1, Jane Doe2"_s << twoNames;
    // The commas in "Smith1,2," differ: the one between 1 and 2 belongs to the marks, the one
    // after 2 ends the name.
    QTest::newRow("digit lists") << u"John Smith1,2, Jane Doe2,3"_s << twoNames;
    QTest::newRow("superscript digits") << u"John Smith¹ and Jane Doe²"_s << twoNames;
    QTest::newRow("daggers") << u"John Smith†, Jane Doe‡"_s << twoNames;
    // No comma follows, so the mark itself is all that shows where the first name ends.
    QTest::newRow("asterisk between names") << u"John Smith∗ Jane Doe"_s << twoNames;
    // E-mails and affiliations in the line
    QTest::newRow("e-mail after the name")
        << u"John Smith (john.smith@uni.edu)"_s << QStringList { u"John Smith"_s };
    // "john" and "jane" are spelled like given names, yet they are parts of addresses and name no
    // one.
    QTest::newRow("e-mails only") << u"john@uni.edu, jane@uni.edu"_s << QStringList {};
    // The three letters in the brackets open the three words before them, which can tell a title
    // with its acronym from a person with three names.
    QTest::newRow("a journal's name before its acronym")
        << u"Wiener Linguistische Gazette (WLG)"_s << QStringList {};
    // Set apart by blanks, the letters look like three initials of a person and still have to be
    // read as an acronym.
    QTest::newRow("a journal's name before its letter-spaced acronym")
        << u"Wiener Linguistische Gazette ( W L G )"_s << QStringList {};
    // This row and the next show how far an institution's name reaches back from its cue word.
    // Here "Anna" has a word of the name on each side and belongs to it; there "Anna Smith" opens
    // the line and is a person.
    QTest::newRow("an institution named in its own language, a given name among its words")
        << u"Orta Anna Teknik \u00DCniversitesi"_s << QStringList {};
    QTest::newRow("a given name before an institution named in its own language")
        << u"Anna Smith Teknik \u00DCniversitesi"_s << QStringList { u"Anna Smith"_s };
    // "AS" could be two initials. After three words it is a company's legal form, while in "Smith
    // AS" below it follows a single family name and stays with it.
    QTest::newRow("a company before its legal form")
        << u"Nordvik Subsea Systems AS"_s << QStringList {};
    QTest::newRow("a company before its abbreviated legal form")
        << u"Ardent Grid Analytics Ltd."_s << QStringList {};
    QTest::newRow("a company before a legal form with an accent")
        << u"Baltic Sensor Works O\u00DC"_s << QStringList {};
    QTest::newRow("a family name before two initials is no company")
        << u"Smith AS, Doe JD"_s << QStringList { u"Smith AS"_s, u"Doe JD"_s };
    // The course's code rejects the whole line, the words after the colon included.
    QTest::newRow("a course's code and name")
        << u"PHIL 240: Philosophy of Mind"_s << QStringList {};
    QTest::newRow("a course's code run together, its section and name")
        << u"PHIL3461 L02 Ethics and Moral Psychology"_s << QStringList {};
    QTest::newRow("a course's code, number, section and name")
        << u"LING 3142 L03 Syntactic Theory"_s << QStringList {};
    // "Dr" and "Jane Doe" give a name elsewhere in these tests; the label before them is what
    // rules the person out as an author.
    QTest::newRow("an instructor's label")
        << u"Instructor: Dr. Jane Doe"_s << QStringList {};
    // A thesis' supervisors and examiners, a report's officer at its sponsor: labelled, no authors.
    QTest::newRow("a co-supervisor's label")
        << u"Co-supervisor: Dr. Jane Doe"_s << QStringList {};
    QTest::newRow("the supervisors' label")
        << u"Supervisors: Prof. Jane Doe and Dr. John Smith"_s << QStringList {};
    QTest::newRow("a doctorate's promotor's label")
        << u"Promotor: Prof. Jane Doe"_s << QStringList {};
    QTest::newRow("a doctorate's co-promotors' label")
        << u"Co-promotors: Dr. Jane Doe and Dr. John Smith"_s << QStringList {};
    // The label has to hold up to the line's end: neither the bracketed university nor the comma
    // after it may let the second examiner in.
    QTest::newRow("the examiners' label")
        << u"Examiners: Professor Jane Doe (Universidad de Granada), Professor John Smith"_s
        << QStringList {};
    // The line breaks off after the second "Dr", so the label has to cope with a title that no
    // name follows.
    QTest::newRow("an examining committee's label")
        << u"Examining committee: Professor Jane Doe (Universit\u00e4t Heidelberg), Dr"_s
        << QStringList {};
    QTest::newRow("a committee's label")
        << u"Committee: Professor Jane Doe and Dr. John Smith"_s << QStringList {};
    QTest::newRow("a sponsor's officer's label")
        << u"Program Officer: Dr. Jane Doe"_s << QStringList {};
    QTest::newRow("a sponsor's monitor's label")
        << u"Technical Monitor: Dr. Jane Doe"_s << QStringList {};
    // A footnote of the author's position and degrees (a law or humanities journal's).
    QTest::newRow("a position's title before its institution is no name")
        << u"Reader in Intellectual History, National University of Ireland Galway. LL.M., Uni-"_s
        << QStringList {};
    // "Senior Lecturer" and "Legal Theory" are pairs of capitalised words just like "John Smith",
    // so shape alone can't reject them.
    QTest::newRow("a position's title of two words before its institution is no name")
        << u"Senior Lecturer in Legal Theory, Universidad de la Rep\u00FAblica."_s
        << QStringList {};
    // The name before "is" is wanted although the line is a sentence. What follows gives nothing,
    // neither "Intellectual History" nor "La Laguna".
    QTest::newRow("a position's title after the name in a note")
        << u"\u2217 Jo\u00e3o Tupa is Lecturer in Intellectual History at Instituto de "
           "Astrof\u00edsica de Canarias, La Laguna,"_s
        << QStringList { u"Jo\u00e3o Tupa"_s };
    // A margin's note of the last name's affiliation that the reading runs on into the names'
    // line, its mark right after the name's own.
    QTest::newRow("a margin's note after the last name's mark")
        << u"Jos\u00e9 Luis \u00d6zdemir \u2217 , I. Tamm \u2020 , R. Okonkwo \u2021 , and "
           "T. J. Pietik\u00e4inen \u00a7 \u2217 Nazarbayev University, Astana, Kaza-"_s
        << QStringList { u"Jos\u00e9 Luis \u00d6zdemir"_s, u"I Tamm"_s, u"R Okonkwo"_s,
               u"T J Pietik\u00e4inen"_s };
    QTest::newRow("an addressee's label")
        << u"Attn: Dr. Jane Doe"_s << QStringList {};
    QTest::newRow("institution and country")
        << u"Jane Doe, University of Oxford, UK"_s << QStringList { u"Jane Doe"_s };
    QTest::newRow("department and country")
        << u"Jane Doe, Department of Physics, Germany"_s << QStringList { u"Jane Doe"_s };
    // The line has the cue word "Institute" twice. What stands between the two, "Applied
    // Mathematics" and "Kitano", must not come out as a name although a comma parts it.
    QTest::newRow("words of an institution after its cue word")
        << u"Jane Doe, Institute of Applied Mathematics, Kitano Institute for Energy Systems"_s
        << QStringList { u"Jane Doe"_s };
    // Numbered addresses in one paragraph, parted by semicolons: the words after a country
    // and its semicolon open with the next address's number.
    QTest::newRow("a numbered address after a country of one word is no name")
        << u"1 Ege University, \u0130zmir, Turkey; 2 Tamil Nadu"_s << QStringList {};
    // Neither "Czech" nor "Republic" is in the country list of finder(), so that list alone can't
    // carry this row.
    QTest::newRow("a numbered address after a country of two words is no name")
        << u"1 Masaryk University, Brno, Czech Republic; 2 Tamil Nadu"_s << QStringList {};
    QTest::newRow("a numbered address after a country of three words is no name")
        << u"1 University of Nairobi, Nairobi, United Arab Emirates; 2 Tamil Nadu"_s
        << QStringList {};
    // "KAIST" is no listed cue word. The acronym and the country at the end have to show that
    // "Daejeon" belongs to an address.
    QTest::newRow("a name before an institution's acronym alone and its place")
        << u"Jane Doe, KAIST, Daejeon, Republic of Korea"_s << QStringList { u"Jane Doe"_s };
    // "KU Leuven" has the shape of two initials and a family name, like "DB Boboc" further down.
    // The town and the country after it speak for an institution.
    QTest::newRow("names before an institution's acronym and its town")
        << u"N. H. Ruokolainen and L. Dlamini, KU Leuven, Leuven, Belgium"_s
        << QStringList { u"N H Ruokolainen"_s, u"L Dlamini"_s };
    // "ST" can also shorten "street", and the marks after the name could pass for house numbers.
    // The hyphen ties it to "PIERRE".
    QTest::newRow("a saint's abbreviation opening a family name in capitals is no street")
        << u"MARIE-\u00C8VE T. ST-PIERRE 1,3,8 , LEILA H. P\u00D5DER 1,4,5"_s
        << QStringList { u"MARIE-\u00C8VE T ST-PIERRE"_s, u"LEILA H P\u00D5DER"_s };
    // "IMT Mines Albi" is made of capitalised words like a person's name, and no listed cue word
    // helps to reject it.
    QTest::newRow("an institution opening with an acronym is no name")
        << u"Jane Doe, IMT Mines Albi, Albi"_s << QStringList { u"Jane Doe"_s };
    // The parts keep their printed order: "SILVA Marta" is not turned round. "Silva" is a listed
    // given name too, so the capitals matter for telling which part is the family name.
    QTest::newRow("a family name in capitals before the given name")
        << u"SILVA Marta, John Smith"_s << QStringList { u"SILVA Marta"_s, u"John Smith"_s };
    // A family name of two parts in capitals tells a line family name first, as a listed one
    // does: the long family name no list holds after it is no organisation's acronym.
    QTest::newRow("a family name of two parts in capitals before a given name no list holds")
        << u"FERREIRA-LUND Bahram 1,\u2217 , PRZYBYSZEWSKA Anna 1"_s
        << QStringList { u"FERREIRA-LUND Bahram"_s, u"PRZYBYSZEWSKA Anna"_s };
    // Alone on a list's last line, a family name in capitals that no list holds before a given
    // name and its initial: no organisation's name ends in an initial.
    QTest::newRow("a family name in capitals no list holds before a given name and its initial")
        << u"ZELENKO Lumi M. 4,2"_s << QStringList { u"ZELENKO Lumi M"_s };
    QTest::newRow("two acronyms joined by a hyphen before a word of the dictionary")
        << u"Jane Doe, UMR-CNRS Statistics, IMT Mines Albi"_s << QStringList { u"Jane Doe"_s };
    // The given names' list holds "Inc": a company's legal form is known all the same.
    QTest::newRow("a company after a name's comma is no name")
        << u"Makana R. Harris, Humana Inc."_s << QStringList { u"Makana R Harris"_s };
    // Unlike "Inc" in the row above, "Ltd" is in no list of finder(), so its feature can't come
    // from there.
    QTest::newRow("a company's legal form after its name's comma")
        << u"Jane Doe, Acme Ltd"_s << QStringList { u"Jane Doe"_s };
    // "Jordan" is a given name and a country's: after names, at the line's end, it opens the
    // next name, which the line breaks; after a city it is the address's country.
    QTest::newRow("a given name that is a country's ends a list of names")
        << u"Eero Becker b, Thomas Yanqui c, Jordan"_s
        << QStringList { u"Eero Becker"_s, u"Thomas Yanqui"_s };
    QTest::newRow("a country after a name and its city")
        << u"Jane Doe, Amman, Jordan"_s << QStringList {};
    // In a line of capitals "FOR" doesn't stand out as a small word, and the first three words
    // would look like a name of three parts.
    QTest::newRow("a running foot in capitals with a function word is no name")
        << u"ASME FOR REVIEW / TURBO-12-1614-1"_s << QStringList {};
    // This "and" belongs to the company. Taken as a separator, it would leave "Eli Lilly" behind
    // as a person.
    QTest::newRow("a company named after its founder, joined to its legal form")
        << u"Agnieszka G. Strydom, Eli Lilly and Company"_s
        << QStringList { u"Agnieszka G Strydom"_s };
    QTest::newRow("a company joined to its abbreviated legal form")
        << u"Jane Doe, Merck Sharp & Co."_s << QStringList { u"Jane Doe"_s };
    // "Statistics" is a word of the dictionary and of no name's list.
    QTest::newRow("a department's second subject after its and, the institution run on")
        << u"JANE DOE, Department of Soil and Statistics King Fahd University of"_s
        << QStringList { u"JANE DOE"_s };
    // Holds the rules for "and" inside companies and departments in check: each side has a listed
    // given name here, so three persons have to remain.
    QTest::newRow("two names joined by and stay two")
        << u"Jane Doe, John Smith and Anna Cole"_s
        << QStringList { u"Jane Doe"_s, u"John Smith"_s, u"Anna Cole"_s };
    // No separator ends the name. "Max" stands right before the cue word "Institute" and goes with
    // it, so the name stops after "Rossi".
    QTest::newRow("institution without separator")
        << u"Maria Rossi Max Institute Germany"_s << QStringList { u"Maria Rossi"_s };
    // The country drops the whole group of words; "Wei Zhang" is not kept from it.
    QTest::newRow("country word in a pair") << u"Wei Zhang China"_s << QStringList {};
    // "Paulo" is a listed given name and "São Paulo" has the shape of a person. The country after
    // the comma is what shows a city.
    QTest::newRow("city before its country")
        << u"Jane Doe, Lakeside University, S\u00e3o Paulo, Brazil"_s << QStringList { u"Jane Doe"_s };
    // "Ann Arbor" could be a person by its shape; the state's letters and the country after it say
    // otherwise.
    QTest::newRow("city alone on a line before its country") << u"Ann Arbor, MI, USA"_s
                                                             << QStringList {};
    // Particles, titles, initials
    QTest::newRow("particle") << u"Ludwig van Beethoven"_s
                              << QStringList { u"Ludwig van Beethoven"_s };
    QTest::newRow("two particles") << u"Jan van der Berg, Maria de la Cruz"_s
                                   << QStringList { u"Jan van der Berg"_s, u"Maria de la Cruz"_s };
    // Particles don't count when words are paired: the line has seven words and is still two
    // names.
    QTest::newRow("particles between pairs")
        << u"Jan van der Berg Anna von Humboldt"_s
        << QStringList { u"Jan van der Berg"_s, u"Anna von Humboldt"_s };
    // The article's quote may be the typographic or the plain one, and the name keeps the one that
    // was read.
    QTest::newRow("particles missing from the word list")
        << u"Ana de los Santos, Ahmed van \u2019t Hof and Piet van 't Hof"_s
        << QStringList { u"Ana de los Santos"_s, u"Ahmed van \u2019t Hof"_s, u"Piet van 't Hof"_s };
    // Neither "Juan" nor "Carlos" is a listed given name here, so the particle after them has to
    // keep the two from passing as a full name.
    QTest::newRow("two given names before a particle")
        << u"Juan Carlos van \u2019t Hof, Anna Berg"_s
        << QStringList { u"Juan Carlos van \u2019t Hof"_s, u"Anna Berg"_s };
    QTest::newRow("particle in capitals") << u"ANA SOF\u00cdA \u2019T HART"_s
                                          << QStringList { u"ANA SOF\u00cdA \u2019T HART"_s };
    // The "b" after the comma still belongs to the marks of "Schmidt", just as the 2 does in
    // "Smith1,2".
    QTest::newRow("letter marks") << u"Luis Miguel Schmidt a,b, Jane Doe b"_s
                                  << QStringList { u"Luis Miguel Schmidt"_s, u"Jane Doe"_s };
    // "Senior Member" stands between commas as a pair of capitalised words, exactly where the next
    // name could be.
    QTest::newRow("membership grades")
        << u"John Smith, Member, IEEE, and Jane Doe, Senior Member, IEEE"_s << twoNames;
    // An editorial is signed by its editors with their roles, after a comma or in brackets.
    QTest::newRow("an editor's role after a comma")
        << u"John Smith, Editor-in-Chief"_s << QStringList { u"John Smith"_s };
    QTest::newRow("an editor's role of two words after a comma")
        << u"Natalia D. van \u2019t Veer, Guest Editor"_s << QStringList { u"Natalia D van \u2019t Veer"_s };
    QTest::newRow("editors' roles in brackets")
        << u"John Smith (Managing Editor) and Jane Doe (Editor-in-Chief)"_s << twoNames;
    QTest::newRow("an editor's role in brackets after initials")
        << u"M. A. Ionescu (Deputy Editor)"_s << QStringList { u"M A Ionescu"_s };
    // The last bracket isn't closed on this line, so its content has to be dropped up to the
    // line's end.
    QTest::newRow("an editor's role in brackets broken off at the line's end")
        << u"John Smith (Editor-in-Chief) and Jane Doe (Guest"_s << twoNames;
    // Besides the open bracket, the role's last word is cut, so it can't be known by the full word
    // "Editor".
    QTest::newRow("an editor's role broken at its hyphen at the line's end")
        << u"John Smith (Guest Editor) and Jane Doe (Associate Edi-"_s << twoNames;
    QTest::newRow("an editor's role broken at a line's end and joined again")
        << u"John Smith (Guest Editor) and Jane Doe (Associate Edi-tor)"_s << twoNames;
    // None of the words in these two names is in a list of finder(), so they have to be found by
    // their shape and place.
    QTest::newRow("editors' roles in brackets after names no list holds")
        << u"Maria Teresa H\u00E0 (Managing Editor) and Yusuf Haddad (Editor-in-Chief)"_s
        << QStringList { u"Maria Teresa H\u00E0"_s, u"Yusuf Haddad"_s };
    // Without its comma "Member" is a third capitalised word after "John Smith" and could pass for
    // the family name.
    QTest::newRow("membership grade without its comma")
        << u"John Smith Member, IEEE, and Jane Doe Fellow, IEEE"_s << twoNames;
    // Here "Graduate" has an institution's feature. If it opened an address, "Wei Zhang" after it
    // could be lost.
    QTest::newRow("a grade whose word opens a school's name is no institution")
        << u"John Smith, Graduate Student Member, IEEE, Wei Zhang, and Jane Doe"_s
        << QStringList { u"John Smith"_s, u"Wei Zhang"_s, u"Jane Doe"_s };
    // The new sentence after "discussions." shows running text, so the full name with its title is
    // dropped as well.
    QTest::newRow("a sentence's subject after a full stop makes the line a sentence")
        << u"Dr. Jane Doe for discussions. This"_s << QStringList {};
    // The acronym takes away just the words on its own side of "and"; "John Smith" stays.
    QTest::newRow("an organisation's acronym in brackets names no one")
        << u"John Smith and Desenvolvimento Tecnol\u00F3gico (CNPq)"_s
        << QStringList { u"John Smith"_s };
    // "Paulo" is a listed given name, so splitting the words into pairs could well turn up a
    // person. No part of them may be reported.
    QTest::newRow("the words before an acronym in brackets name no one, however they split")
        << u"Pesquisa do Estado de S\u00E3o Paulo (FAPESP)."_s << QStringList {};
    QTest::newRow("a name before such words and a separator stays")
        << u"Jane Doe, Pesquisa do Estado de S\u00E3o Paulo (FAPESP)."_s
        << QStringList { u"Jane Doe"_s };
    // In the next rows "Van" opens a name in the same position; "La" must not, even with two
    // persons in the line.
    QTest::newRow("a particle and one word with no given name are no person")
        << u"John Smith, Jane Doe, La Sapienza"_s << twoNames;
    // "Van", a particle and a given name: in a list of names, the given name of one.
    QTest::newRow("a given name that a particle spells, before one word, among names")
        << u"Luis Miguel Lewis, Van Cooper, Bilge Fletcher"_s
        << QStringList { u"Luis Miguel Lewis"_s, u"Van Cooper"_s, u"Bilge Fletcher"_s };
    QTest::newRow("a given name that a particle spells, in capitals with marks, among names")
        << u"LUIS MIGUEL LEWIS 1 , 2 , VAN COOPER 3 , and BILGE FLETCHER 3"_s
        << QStringList { u"LUIS MIGUEL LEWIS"_s, u"VAN COOPER"_s, u"BILGE FLETCHER"_s };
    // The same word has both roles here: a particle inside the first name, the given name of the
    // second.
    QTest::newRow("a given name that a particle spells, after a particle's name and and")
        << u"Eyvindur van 't Veer and Van Ito"_s
        << QStringList { u"Eyvindur van 't Veer"_s, u"Van Ito"_s };
    // finder() lists "le" as a particle and not as a given name, so its place at the start of a
    // list of names has to speak for the person.
    QTest::newRow("the Vietnamese given name Le before a surname, among names")
        << u"Le Pietil\u00E4inen and Nguyen M. Quispe"_s
        << QStringList { u"Le Pietil\u00E4inen"_s, u"Nguyen M Quispe"_s };
    // There is no other person in the line and a country ends it, so "Le Mans" must not profit
    // from the rule of the row above.
    QTest::newRow("a town named with its article is no person")
        << u"Universit\u00E9 du Maine, Le Mans, France"_s << QStringList {};
    // This row and the two after it mark the limits for a pair alone on its line. "Van Ito" has
    // nothing in its favour and is dropped, "Van Aaltonen" has a listed surname and is kept, and
    // "La Aaltonen" has that surname too but no given name before it.
    QTest::newRow("a given name that a particle spells, before one word alone, is no person")
        << u"Van Ito"_s << QStringList {};
    QTest::newRow("a given name that a particle spells, alone before a surname, is a person")
        << u"Van Aaltonen \u2021"_s << QStringList { u"Van Aaltonen"_s };
    QTest::newRow("a particle alone before a surname that is no given name stays out")
        << u"La Aaltonen"_s << QStringList {};
    QTest::newRow("a dedication names no author")
        << u"Dedicated to Professor Jane Doe"_s << QStringList {};
    QTest::newRow("a dedication to a memory names no author")
        << u"To the memory of John Smith"_s << QStringList {};
    // "To" must neither become a given name nor be skipped as "By" is in a byline; it rejects the
    // line.
    QTest::newRow("a dedication to a person by name names no author")
        << u"To Jane Doe"_s << QStringList {};
    QTest::newRow("a report's reviewer names no author")
        << u"Reviewed by: Quynh Tupa, Senior Scientist"_s << QStringList {};
    QTest::newRow("a report's approver, the label in capitals, names no author")
        << u"APPROVED BY: Brynjar \u017Demaityt\u0117, Director"_s << QStringList {};
    QTest::newRow("an author's role before an institution is no name")
        << u"Project Lead, University College Cork"_s << QStringList {};
    // "Field Engineer" and "John Smith" stand between the same two commas, so the role has to be
    // cut off without the help of a separator.
    QTest::newRow("authors' roles run together with the next names are no names")
        << u"Jane Doe, Field Engineer John Smith, Project Lead"_s
        << QStringList { u"Jane Doe"_s, u"John Smith"_s };
    QTest::newRow("a fellow's role run together with the next name is no name")
        << u"Jane Doe, Postdoctoral Fellow Bahram F. Baek, Project Lead"_s
        << QStringList { u"Jane Doe"_s, u"Bahram F Baek"_s };
    QTest::newRow("an author's role after the name is no name")
        << u"Jane Doe, Technical Editor"_s << QStringList { u"Jane Doe"_s };
    QTest::newRow("a study group closing the list names no author")
        << u"John Smith 1,2 and Jane Doe 3 , on behalf of the MERIDIAN Investigators"_s << twoNames;
    QTest::newRow("a study group after the names, for it, names no author")
        << u"John Smith, Jane Doe, for the HARBOUR Study Group"_s << twoNames;
    QTest::newRow("a study group after its opening words in capitals names no author")
        << u"John Smith, Jane Doe, On Behalf Of The HARBOUR Study Group"_s << twoNames;
    // The line ends before a word such as "Group" or "Investigators", so the opening "for the" has
    // to be enough.
    QTest::newRow("a study group whose word goes on at the next line names no author")
        << u"John Smith 1 , and Jane Doe 3 , for the Baltic Atrial Fibrillation"_s << twoNames;
    QTest::newRow("a study group in capitals whose word goes on at the next line names no author")
        << u"John Smith 1,2 and Jane Doe 3,4 ; on behalf of the PROTECT Study"_s << twoNames;
    // "MD" is in neither title list of finder(), unlike "PhD", and has to be dropped all the same.
    QTest::newRow("a trial's writing committee after names with degrees names no author")
        << u"John Smith, MD; Jane Doe, PhD; on behalf of the SAPPHIRE-2 Writing Committee"_s
        << twoNames;
    QTest::newRow("a position before its institution in a footnote is no name")
        << u"Extension Engineer, University of Nebraska-Lincoln, Lincoln, NE,"_s << QStringList {};
    // The leading "USA;" is the end of an address begun on an earlier line. After each semicolon a
    // person comes first, and the parts behind that person's comma are position and address.
    QTest::newRow("positions after names in a footnote are no names")
        << u"USA; John Smith, Graduate Research Assistant, Iowa State University, Ames, IA, USA; "
           "Jane Doe, Research Scientist, University of Things,"_s
        << twoNames;
    // "Soil" and "Plant" are words of the dictionary list, which can tell these positions from a
    // given name and a family name.
    QTest::newRow("a position named by its field is no name")
        << u"Jane Doe, Soil Scientist, Department of Agronomy, Iowa State University, Ames, USA; "
           "John Smith, Plant Pathologist"_s
        << QStringList { u"Jane Doe"_s, u"John Smith"_s };
    // "and" joins two positions here, so "Head" must not be taken for the start of the next name.
    QTest::newRow("a position of a head is no name")
        << u"Jane Doe, Associate Professor and Head, Department of Physics"_s
        << QStringList { u"Jane Doe"_s };
    // "S.M.ASCE" has the shape of two initials and a family name, so the society's letters have to
    // be recognised.
    QTest::newRow("a society's grades with its initials")
        << u"John Smith, Ph.D., P.E., M.ASCE 1, Jane Doe, S.M.ASCE 2, and Wei Li, F.ASCE 3"_s
        << QStringList { u"John Smith"_s, u"Jane Doe"_s, u"Wei Li"_s };
    QTest::newRow("a society's grade in words after a name in a footnote is no name")
        << u"USA; John Smith, ASAE Member Engineer, Professor, Department of Agronomy, Iowa "
           "State University, Ames, IA, USA; Jane Doe, ASAE Associate Member, Graduate Student"_s
        << twoNames;
    QTest::newRow("a society's grade in words without the society is no name")
        << u"Jane Doe, Member Engineer, Professor"_s << QStringList { u"Jane Doe"_s };
    // No blanks surround this ampersand, in contrast to the separator in "John Smith & Jane Doe".
    QTest::newRow("an ampersand inside an institution's name joins no names")
        << u"Jane Doe, Texas A&M University, College Station, TX, USA"_s
        << QStringList { u"Jane Doe"_s };
    // The names are in capitals as well, so case can't set them apart from the grades.
    QTest::newRow("a society's grade after a name in capitals")
        << u"JOHN SMITH, M.ASME, JANE DOE, A.M.ASCE"_s
        << QStringList { u"JOHN SMITH"_s, u"JANE DOE"_s };
    // A journal's logo sets its name's letters round a circle, a few to a line ("E le ctro").
    QTest::newRow("a letter and a particle amid lower-case letters are no name")
        << u"E le ctro"_s << QStringList {};
    // A word, one letter and a word make the shape of "Mary J. Smith". The full stops after "Isr"
    // and "Math" are the sign of an abbreviation.
    QTest::newRow("a journal's abbreviation in a running head is no name")
        << u"Isr. J. Math."_s << QStringList {};
    QTest::newRow("an abbreviation of words after names is none of them")
        << u"John Smith, Jane Doe, Adv. Math. Phys."_s << twoNames;
    QTest::newRow("a reference entry's line with its volume and pages")
        << u"Health Association, 110(5), 445\u2013450."_s << QStringList {};
    // The dash stands between digits and belongs to the marks, so it is no separator between
    // names.
    QTest::newRow("names with a range of affiliation marks")
        << u"John Smith 1\u20133, Jane Doe 2"_s << twoNames;
    // "los" has no family name after it before the comma, and "las" has no given name before it,
    // so both are dropped and the names next to them stay whole.
    QTest::newRow("such a particle needs a name part on both sides")
        << u"John Smith los, las Jane Doe"_s << twoNames;
    QTest::newRow("titles before and after") << u"Prof. John Smith, Jane Doe, PhD"_s << twoNames;
    QTest::newRow("titles around one name")
        << u"Dr John Smith Jr"_s << QStringList { u"John Smith"_s };
    // Initials without their full stops that spell a title ("Dr"), before a family name in
    // its usual case; a title in the name's case, in capitals before a name in capitals, or
    // with its full stop, stays one.
    QTest::newRow("initials in capitals that spell a title before a family name")
        << u"DB Boboc 2, DR Cholmondeley 5, UP Ruiz-Tagle 2, and T Weber 5"_s
        << QStringList { u"DB Boboc"_s, u"DR Cholmondeley"_s, u"UP Ruiz-Tagle"_s, u"T Weber"_s };
    // With the name in capitals too, "DR" is a title; in "DR Cholmondeley" above, where the family
    // name has its usual case, it is two initials.
    QTest::newRow("a title in capitals before a name in capitals")
        << u"DR JOHN SMITH, PROF. JANE DOE"_s << QStringList { u"JOHN SMITH"_s, u"JANE DOE"_s };
    QTest::newRow("initials") << u"J. Smith, A. B. Doe"_s
                              << QStringList { u"J Smith"_s, u"A B Doe"_s };
    // "Le" is listed as a particle, but no word follows it before the comma, so it has to be the
    // family name itself.
    QTest::newRow("a family name that is also a particle after initials")
        << u"J. Smith, M. T. Le, and A. B. Doe"_s
        << QStringList { u"J Smith"_s, u"M T Le"_s, u"A B Doe"_s };
    // Just one word follows "y" before the comma, so unlike in "John Smith y Jane Doe" no second
    // person can begin there.
    QTest::newRow("two family names joined by y")
        << u"Santiago Ram\u00F3n y Cajal, Jane Doe"_s
        << QStringList { u"Santiago Ram\u00F3n y Cajal"_s, u"Jane Doe"_s };
    QTest::newRow("two family names joined by e")
        << u"J. P. Castro e Silva, Jane Doe"_s
        << QStringList { u"J P Castro e Silva"_s, u"Jane Doe"_s };
    // The joining "Y" comes out in lower case while the family names keep their capitals.
    QTest::newRow("two family names joined by Y in capitals after initials with their stops")
        << u"M. A. \u00D6ZT\u00DCRK, S. RAM\u00D3N Y CAJAL \u00B6 , A. DAVIS"_s
        << QStringList { u"M A \u00D6ZT\u00DCRK"_s, u"S RAM\u00D3N y CAJAL"_s, u"A DAVIS"_s };
    QTest::newRow("two family names joined by Y in capitals after a whole given name")
        << u"SANTIAGO RAM\u00D3N Y CAJAL, MENG C. JANSEN, AND JUAN CARLOS RAM\u00D3N Y CAJAL"_s
        << QStringList { u"SANTIAGO RAM\u00D3N y CAJAL"_s, u"MENG C JANSEN"_s,
               u"JUAN CARLOS RAM\u00D3N y CAJAL"_s };
    // Counterpart of the two rows above: "L" in the second name has no full stop either, so this
    // "Y" can be an initial and keeps its capital.
    QTest::newRow("a middle initial Y without its stop where the line's initials have none")
        << u"JOHN Y SMITH, MARIA L GARCIA"_s
        << QStringList { u"JOHN Y SMITH"_s, u"MARIA L GARCIA"_s };
    QTest::newRow("an initial Y with its stop in capitals opens the next name")
        << u"S. RAM\u00D3N Y. CAJAL"_s << QStringList { u"S RAM\u00D3N"_s, u"Y CAJAL"_s };
    QTest::newRow("initials stay with one name")
        << u"J. R. R. Tolkien"_s << QStringList { u"J R R Tolkien"_s };
    // "A. Ito" is complete, so the next initial opens a new name without any separator, and "de
    // los" goes with that second name.
    QTest::newRow("initials after a family name open the next name")
        << u"A. Ito C. de los R\u00EDos"_s << QStringList { u"A Ito"_s, u"C de los R\u00EDos"_s };
    QTest::newRow("initials after a family name and its mark open the next name")
        << u"A. DVO\u0158\u00C1KOV\u00C11 T. M. NGUYEN2"_s
        << QStringList { u"A DVO\u0158\u00C1KOV\u00C1"_s, u"T M NGUYEN"_s };
    // The place of an initial decides: "N." between two words stays inside the name, while "H. C."
    // after the family name opens the next one.
    QTest::newRow("given name, initial and family name, then initials and a family name")
        << u"Gulnara N. Czarnecka H. C. Horv\u00E1th, Mateo N. \u00C7elik"_s
        << QStringList { u"Gulnara N Czarnecka"_s, u"H C Horv\u00E1th"_s, u"Mateo N \u00C7elik"_s };
    // A row of names in capitals whose only sign between two of them is the first one's mark.
    QTest::newRow("a mark alone between two names in capitals, before another's list of marks")
        << u"DAICHI K\u014CNO 4 SIGR\u00DAN \u00D3LAFSD\u00D3TTIR-BERG 3,2"_s
        << QStringList { u"DAICHI K\u014CNO"_s, u"SIGR\u00DAN \u00D3LAFSD\u00D3TTIR-BERG"_s };
    // The family name runs on over "DE" to "CÓRDOBA"; the mark 1 after it is the first point where
    // the name may end.
    QTest::newRow("a mark alone after a family name of two words before initials")
        << u"M. T. FERN\u00C1NDEZ DE C\u00D3RDOBA 1 Q. B. TRAN 4"_s
        << QStringList { u"M T FERN\u00C1NDEZ DE C\u00D3RDOBA"_s, u"Q B TRAN"_s };
    // One word is no full name, so the mark after "Aroha" must not end the name there.
    QTest::newRow("a given name alone before a mark stays with the family name after it")
        << u"Aroha 3 Thorsteinsd\u00F3ttir, Jane Doe"_s
        << QStringList { u"Aroha Thorsteinsd\u00F3ttir"_s, u"Jane Doe"_s };
    // Two names of a table's columns read as one line, with no separator between them.
    QTest::newRow("a family name opening with its particle after two given names is theirs")
        << u"Jane Doe Jo\u00E3o Paulo de Oliveira Santos"_s
        << QStringList { u"Jane Doe"_s, u"Jo\u00E3o Paulo de Oliveira Santos"_s };
    // "João" and "Paulo" are both listed given names. Without the rule they could be taken as a
    // pair, and "da Costa" would be left over.
    QTest::newRow("a family name of one word after its particle and two given names is theirs")
        << u"Jane Doe Jo\u00E3o Paulo da Costa"_s
        << QStringList { u"Jane Doe"_s, u"Jo\u00E3o Paulo da Costa"_s };
    QTest::newRow("initials between given names stay with one name")
        << u"Mary J. Smith, P. W. de Jong"_s << QStringList { u"Mary J Smith"_s, u"P W de Jong"_s };
    QTest::newRow("initials after the surname")
        << u"Smith J, Doe A"_s << QStringList { u"Smith J"_s, u"Doe A"_s };
    QTest::newRow("hyphenated given name")
        << u"Jean-Paul Sartre"_s << QStringList { u"Jean-Paul Sartre"_s };
    QTest::newRow("hyphenated surname after an initial")
        << u"W. Adeyemi-Cole, Zoltán Yılmaz"_s
        << QStringList { u"W Adeyemi-Cole"_s, u"Zoltán Yılmaz"_s };
    QTest::newRow("hyphenated given name and surname")
        << u"Dong-hyun Nakashima-Oyelowo1,2, Akiko Quisbert3"_s
        << QStringList { u"Dong-hyun Nakashima-Oyelowo"_s, u"Akiko Quisbert"_s };
    // No list of finder() holds "Nic" or "Giolla", so the lists can't be what keeps these words in
    // one name.
    QTest::newRow("an Irish family name of three words after a given name and an initial")
        << u"Aoife J. Nic Giolla Ph\u00E1draig"_s << QStringList { u"Aoife J Nic Giolla Ph\u00E1draig"_s };
    QTest::newRow("an Irish family name of three words after two given names")
        << u"Ana Sof\u00EDa Nic Giolla Ph\u00E1draig"_s
        << QStringList { u"Ana Sof\u00EDa Nic Giolla Ph\u00E1draig"_s };
    QTest::newRow("an Irish family name of three words in capitals after a given name")
        << u"Aoife B. NIC GIOLLA BHR\u00CDDE"_s
        << QStringList { u"Aoife B NIC GIOLLA BHR\u00CDDE"_s };
    QTest::newRow("a name of two hyphenated words alone on its line")
        << u"Marie-\u00C8ve St-Pierre"_s << QStringList { u"Marie-\u00C8ve St-Pierre"_s };
    // Small capitals may set a blank before the hyphen ("O KONKWO -B RIGHT").
    QTest::newRow("hyphenated surname with a blank before its hyphen")
        << u"Mar\u00EDa Jos\u00E9 Nakamura -Lindt and R. Okonkwo -Bright"_s
        << QStringList { u"Mar\u00EDa Jos\u00E9 Nakamura-Lindt"_s, u"R Okonkwo-Bright"_s };
    QTest::newRow("hyphenated initials stay one initial")
        << u"J.-P. Smith, J.-W. Dubois"_s << QStringList { u"J-P Smith"_s, u"J-W Dubois"_s };
    QTest::newRow("hyphenated initials in lower case stay one initial")
        << u"M.-j. T. Quigley, B. Tupa"_s << QStringList { u"M-j T Quigley"_s, u"B Tupa"_s };
    QTest::newRow("apostrophe in a surname")
        << u"Mary O'Brien and Luca D’Angelo"_s
        << QStringList { u"Mary O'Brien"_s, u"Luca D’Angelo"_s };
    // A small first letter rules out a word such as "by". "d’Aubigné" is an exception, having a
    // capital after its apostrophe.
    QTest::newRow("an elided particle in lower case opens the family name")
        << u"Marie-Claire N. d\u2019Aubign\u00E9, M.-C. d'Aubign\u00E9 and Jane Doe"_s
        << QStringList { u"Marie-Claire N d\u2019Aubign\u00E9"_s, u"M-C d'Aubign\u00E9"_s,
               u"Jane Doe"_s };
    // Here the letter after the apostrophe is small, unlike in "O'Brien", and the word must still
    // stay whole.
    QTest::newRow("apostrophe inside a given name")
        << u"Shin\u2019ichi Nakamura, Jane Doe"_s
        << QStringList { u"Shin\u2019ichi Nakamura"_s, u"Jane Doe"_s };
    // The T1 encoding draws the Croatian capital D with stroke and the Icelandic eth alike; the
    // eth opens no word.
    QTest::newRow("an eth opening a word is a D with stroke")
        << u"\u00D0or\u0111e Petrovi\u0107, \u00D0. Kova\u010D"_s
        << QStringList { u"\u0110or\u0111e Petrovi\u0107"_s, u"\u0110 Kova\u010D"_s };
    // The "d" and the combining bar after it are two characters in the text and become the single
    // letter "đ" in the name.
    QTest::newRow("a d under a bar is a d with stroke")
        << u"\u0110ord\u0304e Petrovi\u0107, Jane Doe"_s
        << QStringList { u"\u0110or\u0111e Petrovi\u0107"_s, u"Jane Doe"_s };
    // Cut at the apostrophe, "Huawei Noah" would remain as a pair of capitalised words.
    QTest::newRow("a word before a possessive is no name")
        << u"Jane Doe, Huawei Noah\u2019s Ark Lab, Shenzhen, China"_s
        << QStringList { u"Jane Doe"_s };
    QTest::newRow("names in capitals") << u"JOHN SMITH"_s << QStringList { u"JOHN SMITH"_s };
    QTest::newRow("lower-case words are left out")
        << u"by John Smith"_s << QStringList { u"John Smith"_s };
    QTest::newRow("accented names")
        << u"José Pérez, Zoë Ångström"_s << QStringList { u"José Pérez"_s, u"Zoë Ångström"_s };
    // Unlike the barred "d" above, these combining accents are passed on as they were read and not
    // merged with their letters.
    QTest::newRow("accents given as marks")
        << u"Folake Ozolin\u0326s\u030C, E. Ta\u0304ne"_s
        << QStringList { u"Folake Ozolin\u0326s\u030C"_s, u"E Ta\u0304ne"_s };
    // Journal lines that a classifier may take for names
    QTest::newRow("citation with a year")
        << u"Language Awareness (2016) 131: 873–876"_s << QStringList {};
    // "1920" looks like a year, and a year makes a line a citation, as in the row above. As the
    // last group of an identifier it must not.
    QTest::newRow("an identifier's digit groups are no year")
        << u"Maarten van der Berg 2 [0000 \u2212 0002 \u2212 5493 \u2212 1920]"_s
        << QStringList { u"Maarten van der Berg"_s };
    QTest::newRow("an identifier broken at its hyphen at the line's end")
        << u"Waltraud K. Yanqui [0000-4089-8397-0883]1,2 and Lindiwe K. Hashimoto [0000-"_s
        << QStringList { u"Waltraud K Yanqui"_s, u"Lindiwe K Hashimoto"_s };
    QTest::newRow("an identifier whose check character is X")
        << u"S. Virtanen [0000-0849-8324-818X]2"_s << QStringList { u"S Virtanen"_s };
    QTest::newRow("an identifier ending in X between names")
        << u"Jane Doe [0000-0002-1825-009X]1 and S. Virtanen [0000-0849-8324-818X]2"_s
        << QStringList { u"Jane Doe"_s, u"S Virtanen"_s };
    // The line begins inside an identifier, so a closing bracket comes with no opening one before
    // it; the names behind it are still wanted.
    QTest::newRow("an identifier's rest ending in X opens the line")
        << u"3799-4320-495X]1 , Tuomas K\u00E4rkk\u00E4inen [0001-2725-6749-2612]5 , Gergely Szab\u00F3"_s
        << QStringList { u"Tuomas K\u00E4rkk\u00E4inen"_s, u"Gergely Szab\u00F3"_s };
    // "Vol.", "No." and "pp." stand with numbers here and mark a citation. In "John Vol" below the
    // same word has no number and is a family name.
    QTest::newRow("citation with volume and pages")
        << u"Biology of Sex Differences, Vol. 3, No. 3, pp. 718–720"_s << QStringList {};
    QTest::newRow("citation with a DOI")
        << u"Plant Cell Reports, doi: 10.1007/s00299"_s << QStringList {};
    QTest::newRow("a surname that is a cue word stays")
        << u"John Vol, Anna Doi"_s << QStringList { u"John Vol"_s, u"Anna Doi"_s };
    // Front matter around the names: running heads, acknowledgements, addresses
    QTest::newRow("a running head's et al.") << u"Guo et al."_s << QStringList {};
    // "et al." rejects the whole line, full names included, whereas "et" alone joins two names.
    QTest::newRow("et al. after names") << u"Wei Guo, Jane Doe et al."_s << QStringList {};
    QTest::newRow("an acknowledgement naming people")
        << u"We thank Prof. Jan van der Berg and Jane Doe for discussions. This work was"_s
        << QStringList {};
    QTest::newRow("a funding sentence")
        << u"This work was supported by the DFG SFB-1294 and"_s << QStringList {};
    QTest::newRow("the words before an institution's cue word name it")
        << u"King Abdullah University of Science and Technology"_s << QStringList {};
    // "Alexandru" and "Ioan" are both listed given names, so the lists speak for a person; the cue
    // word right after "Cuza" has to outweigh them.
    QTest::newRow("two given names and a word before an institution's cue word name it")
        << u"1 Alexandru Ioan Cuza University, Ia\u0219i, Romania"_s << QStringList {};
    QTest::newRow("a person's name before an institution named for a person")
        << u"Jane Doe, Alexandru Ioan Cuza University, Ia\u0219i, Romania"_s
        << QStringList { u"Jane Doe"_s };
    QTest::newRow("a city of capitalised words after an institution")
        << u"Instituto de Astrof\u00EDsica, La Laguna, Tenerife, Brazil"_s << QStringList {};
    // No cue word of an institution is on this line, so the country at its end is what shows that
    // the words before it are places.
    QTest::newRow("a city and region alone on a line before a country")
        << u"San Crist\u00F3bal de La Laguna, Tenerife, Brazil"_s << QStringList {};
    QTest::newRow("a street and its postcode before the town, below the institution's line")
        << u"Av. Bento Gon\u00E7alves 9500, 45905 San Crist\u00F3bal de La Laguna,"_s
        << QStringList {};
    // The marks stand before the name, in the place where the street's line above has its
    // postcode; the name after "12" is wanted, the town after "45905" is not.
    QTest::newRow("a name's marks after its comma")
        << u"Jane Doe, 12 John Smith"_s << QStringList { u"Jane Doe"_s, u"John Smith"_s };
    // finder() gives "Spain" a surname's feature and no country's, so the address has to be
    // recognised without that feature.
    QTest::newRow("a country that a name list shadows")
        << u"La Laguna, Tenerife, Spain"_s << QStringList {};
    QTest::newRow("a country of more than one word")
        << u"Jane Doe, Delft University, Delft, The Netherlands"_s << QStringList { u"Jane Doe"_s };
    // Of these two words just "Africa" is in the country list, and "South" must not be left to
    // pass for a name.
    QTest::newRow("a city before a country's name with words of the dictionary")
        << u"Cape Town, South Africa"_s << QStringList {};
    QTest::newRow("a city before a country's name of no word the country list holds")
        << u"Coventry, United Kingdom"_s << QStringList {};
    QTest::newRow("a city before a country that is a given name too")
        << u"Grenoble, France"_s << QStringList {};
    // The list holds "Institute" but not the German "Institut", and here the word is also tied to
    // another by a hyphen.
    QTest::newRow("an institution's cue word inside a compound")
        << u"Jane Doe, Leibniz-Institut f\u00FCr Kristallz\u00FCchtung, Germany"_s
        << QStringList { u"Jane Doe"_s };
    // An address has to end at its country when a person follows; if it ran on to the line's end,
    // "John Smith" would be lost.
    QTest::newRow("names go on after an address's country")
        << u"Jane Doe, Instituto de F\u00EDsica, Porto Alegre, Brazil, and John Smith, University "
           u"of "
           "Oxford, UK"_s
        << QStringList { u"Jane Doe"_s, u"John Smith"_s };
    // In the note "João Tupa is Lecturer" above the name is kept. This footnote says where a
    // person works and has to give nothing, "J. Doe" included.
    QTest::newRow("a footnote's address")
        << u"J. Doe is with the Instituto de F\u00EDsica, Porto Alegre, Brazil (e-mail: j@x.org)."_s
        << QStringList {};
    QTest::newRow("an address broken after its institution's cue word")
        << u"de F\u00EDsica Te\u00F3rica, La Laguna, Tenerife, Spain (e-mail: j@x.org)."_s
        << QStringList {};
    // "Pessoal de Nível" has the shape of a name with a particle; the small "the" at the start is
    // a sign of running text.
    QTest::newRow("an acknowledgement's funder on a line of its own")
        << u"the Coordena\u00E7\u00E3o de Aperfei\u00E7oamento de Pessoal de N\u00EDvel"_s
        << QStringList {};
    QTest::newRow("an acknowledgement's word broken at the line before")
        << u"na\u00E7\u00E3o de Aperfei\u00E7oamento de Pessoal de N\u00EDvel Superior"_s
        << QStringList {};
    // The reading may put the ORCID icon after the line's last name at the next line's start.
    QTest::newRow("a line of names opening with the ORCID icon")
        << u"iD , C. Rautenbach, L. Patel"_s << QStringList { u"C Rautenbach"_s, u"L Patel"_s };
    QTest::newRow("a footnote of an author's further affiliation")
        << u"Also with IIT Bombay."_s << QStringList {};
    // Publishers' pages set bars, em dashes or middle dots between names.
    QTest::newRow("names with initials set apart by bars")
        << u"E. Vermeulen-Botha c | O. W. O\u2019Brien | N. L\u00F6wenstein"_s
        << QStringList { u"E Vermeulen-Botha"_s, u"O W O\u2019Brien"_s, u"N L\u00F6wenstein"_s };
    QTest::newRow("names with initials set apart by middle dots")
        << u"E. Vermeulen \u00B7 O. W. Brien \u00B7 N. Lowenstein"_s
        << QStringList { u"E Vermeulen"_s, u"O W Brien"_s, u"N Lowenstein"_s };
    // A lone family name is accepted here, other than in "Smith, Jones and Brown": the particles
    // at the start show that its given name may stand on the line before.
    QTest::newRow("a line of names opening with a particle")
        << u"de la Cruz, Jane Doe"_s << QStringList { u"de la Cruz"_s, u"Jane Doe"_s };
    QTest::newRow("a journal's name opening with the article")
        << u"The Cryosphere"_s << QStringList {};
    // "The" is the English article in the row above and a given name here. "Anh" after it is in
    // the list of given names and can tell the two apart.
    QTest::newRow("The before a given name")
        << u"The Anh Nguyen, Jane Doe"_s << QStringList { u"The Anh Nguyen"_s, u"Jane Doe"_s };
    QTest::newRow("an acknowledgement's thanks")
        << u"We thank Mohamed Ben Ali and Dr. Rachid El Fassi for"_s << QStringList {};
    // This label is skipped and the names after it count, unlike "Instructor:" or "Examiners:",
    // which reject theirs.
    QTest::newRow("a label before the names")
        << u"Authors' addresses: Jane Doe, University of Oxford, UK"_s
        << QStringList { u"Jane Doe"_s };
    QTest::newRow("a writing group's label of five words before the names")
        << u"Members of the writing group: Juan Carlos Hashimoto 1,2 , Tamsin Zamora 3"_s
        << QStringList { u"Juan Carlos Hashimoto"_s, u"Tamsin Zamora"_s };
    QTest::newRow("a funder's acronym with its grant's number")
        << u"Trust (TRT0123)."_s << QStringList {};
    // A section's heading glued to the words of its section
    QTest::newRow("an acknowledgement's heading before its thanks")
        << u"Acknowledgements We thank Jos\u00E9 Luis Rodr\u00EDguez and"_s << QStringList {};
    // "Jane Doe" runs straight into "University" and so belongs to the institution's name,
    // whatever "Jane" is in the lists.
    QTest::newRow("an address's heading before the institution")
        << u"Address Jane Doe University, Oxford, UK"_s << QStringList {};
    // The people after such a heading wrote the works that are cited, so the heading has to reject
    // the whole line.
    QTest::newRow("a reference list's heading of two words before its first entry")
        << u"Literature Cited Smith, John and Jane Doe"_s << QStringList {};
    QTest::newRow("a reference list's heading in capitals")
        << u"REFERENCES Jane Doe and John Smith"_s << QStringList {};
    QTest::newRow("key words' heading") << u"Key words Jane Doe, John Smith"_s << QStringList {};
    // Grades and footnotes
    QTest::newRow("a society's grade cut short at the page's edge")
        << u"John Smith, Ph.D., P.E. 5 , and Jane Doe, S.M.ASC"_s
        << QStringList { u"John Smith"_s, u"Jane Doe"_s };
    // "John" is a listed given name and "Smi" could be a family name, but the hyphen shows that
    // the word is incomplete. The name is dropped rather than reported as "John Smi".
    QTest::newRow("a word broken at the line's end ends no name")
        << u"Jane Doe, Research Scientist; John Smi-"_s << QStringList { u"Jane Doe"_s };
    // Commas and semicolons stand here as in "Smith, John; van der Berg, Anna", so the layout
    // alone would give "Madrid, Spain" as a person.
    QTest::newRow("a footnote's country and position after commas are no family names first")
        << u"Madrid, Spain; Jane Doe, Research Scientist"_s << QStringList { u"Jane Doe"_s };
    // Family names of two words
    QTest::newRow("two given names and a family name of two words")
        << u"Jos\u00E9 Luis Rodr\u00EDguez Zapatero, Jane Doe"_s
        << QStringList { u"Jos\u00E9 Luis Rodr\u00EDguez Zapatero"_s, u"Jane Doe"_s };
    // Two listed given names in a row, before two words that no list holds, speak for one person
    // with two family names and not for two pairs.
    QTest::newRow("a family name of two words alone on a line")
        << u"Francisco Javier G\u00F3mez P\u00E9rez"_s
        << QStringList { u"Francisco Javier G\u00F3mez P\u00E9rez"_s };
    // "Marta" is a listed given name as well, so the line could also be split into "José Luis" and
    // "Marta Gómez". That split is expected further down, where a mark stands after "Luis".
    QTest::newRow("a family name of two words whose first word is a given name")
        << u"Jos\u00E9 Luis Marta G\u00F3mez"_s << QStringList { u"Jos\u00E9 Luis Marta G\u00F3mez"_s };
    QTest::newRow("a family name of two words alone on a line with its mark")
        << u"Jos\u00E9 Luis Marta G\u00F3mez \u2217"_s
        << QStringList { u"Jos\u00E9 Luis Marta G\u00F3mez"_s };
    QTest::newRow("a family name of a particle and its elided article after a given name")
        << u"Jos\u00E9 Luis Marta van \u2019t Veer"_s
        << QStringList { u"Jos\u00E9 Luis Marta van \u2019t Veer"_s };
    // "Doe" is no given name, so the first pair is complete and "John" opens another person, to
    // whom the particle belongs.
    QTest::newRow("two pairs alone on a line, the second with a particle")
        << u"Jane Doe John van Veer"_s << QStringList { u"Jane Doe"_s, u"John van Veer"_s };
    // The last word is a given name, so the line can't end in a family name of two words and falls
    // into two pairs.
    QTest::newRow("two pairs alone on a line whose last word is a given name")
        << u"Jos\u00E9 Luis Marta Anna"_s << QStringList { u"Jos\u00E9 Luis"_s, u"Marta Anna"_s };
    // An Irish family name: "Mac", its article and a word whose first letter the article
    // changed, in lower case.
    for (const QString &family : { u"Mac an tSaoir"_s, u"\u00D3 hUiginn"_s, u"Nic an tSaoi"_s }) {
        // The row's title carries the family name, so a failure tells which of the three was
        // misread.
        QTest::addRow("an Irish family name: %s", qPrintable(family))
            << u"Jane Doe, Se\u00E1n "_s + family + u", Ji-hoon Kim"_s
            << QStringList { u"Jane Doe"_s, u"Se\u00E1n "_s + family, u"Ji-hoon Kim"_s };
    }
    // Two patronymics' words in lower case on one line read as no sentence.
    QTest::newRow("a Welsh and a Malay patronymic on one line")
        << u"Dafydd ap Gwilym 1,2 * , Ji-hoon Kim 2 , Nurul Huda binti Ismail 1,4"_s
        << QStringList { u"Dafydd ap Gwilym"_s, u"Ji-hoon Kim"_s, u"Nurul Huda binti Ismail"_s };
    QTest::newRow("a mark between four words parts two names")
        << u"Jos\u00E9 Luis\u2217 Marta G\u00F3mez"_s
        << QStringList { u"Jos\u00E9 Luis"_s, u"Marta G\u00F3mez"_s };
    // In "José Luis Marta Gómez" the third word is a given name too, but there the second is one
    // as well. "Smith" is none, so the first pair is complete here.
    QTest::newRow("four words between separators are two names when the third is a given name")
        << u"Wei Zhang, John Smith Jane Doe"_s
        << QStringList { u"Wei Zhang"_s, u"John Smith"_s, u"Jane Doe"_s };
    // "El" and "Ben" are in the particle list while "Abd" is not, so "Karim Abd El Aziz" rests on
    // more than that list.
    QTest::newRow("particles of Arabic names")
        << u"Rachid El Fassi, Karim Abd El Aziz and Mohamed Ben Ali"_s
        << QStringList { u"Rachid El Fassi"_s, u"Karim Abd El Aziz"_s, u"Mohamed Ben Ali"_s };
    // "San" has a country's feature through "San Marino". Between a given name and a family name
    // it must not turn the words into an address.
    QTest::newRow("a word of a country's name opens a family name")
        << u"Nicol\u00E1s San Mart\u00EDn, Jane Doe"_s
        << QStringList { u"Nicol\u00E1s San Mart\u00EDn"_s, u"Jane Doe"_s };
    QTest::newRow("a word of a country's name opens a family name in capitals")
        << u"NICOL\u00C1S SAN MART\u00CDN"_s << QStringList { u"NICOL\u00C1S SAN MART\u00CDN"_s };
    // "Silva" is a listed given name and could open a new name, "Silva Neto"; the particle before
    // it ties it to "João Paulo".
    QTest::newRow("a particle before a given name's word opens the family name")
        << u"Jo\u00E3o Paulo da Silva Neto"_s << QStringList { u"Jo\u00E3o Paulo da Silva Neto"_s };
    QTest::newRow("a particle before a given name's word opens the family name in capitals")
        << u"JO\u00C3O PAULO DA SILVA NETO"_s << QStringList { u"JO\u00C3O PAULO DA SILVA NETO"_s };
    // "India" has both roles in one line: a given name before "D." and "N.", and the country that
    // ends the address.
    QTest::newRow("a country's name before a middle initial is a given name")
        << u"India D. Pham, India N. van der Berg, Jane Doe, University of Things, India"_s
        << QStringList { u"India D Pham"_s, u"India N van der Berg"_s, u"Jane Doe"_s };
    QTest::newRow("a country's name before a family name's particles is a given name")
        << u"India van \u2019t Veer, Georgia van der Berg, Jane Doe, University of Things, India"_s
        << QStringList { u"India van \u2019t Veer"_s, u"Georgia van der Berg"_s, u"Jane Doe"_s };
    // Both words have a country's feature here, while in "San Martín" above just the first has one
    // and the name stands.
    QTest::newRow("a country's name of two words is no name")
        << u"Jane Doe, University of Things, San Marino"_s << QStringList { u"Jane Doe"_s };
    // Family names first
    QTest::newRow("family names first, parted by semicolons")
        << u"Smith, John; van der Berg, Anna; Doe, J. R."_s
        << QStringList { u"Smith, John"_s, u"van der Berg, Anna"_s, u"Doe, J R"_s };
    // A form's field of the names, numbered or not (a report's documentation page).
    QTest::newRow("a form's numbered field of the names")
        << u"4. AUTHOR(S): Smith, John; van der Berg, Anna"_s
        << QStringList { u"Smith, John"_s, u"van der Berg, Anna"_s };
    QTest::newRow("a form's field of the names")
        << u"Author(s): John Smith and Jane Doe"_s << twoNames;
    // The semicolons and commas are set as in a list with family names first, but each part opens
    // with an institution's cue word.
    QTest::newRow("addresses parted by semicolons are no names")
        << u"Department of Physics, Kitano; Institute of Energy, Germany"_s << QStringList {};
    // The form with the family name first needs a comma in each part, and "Jane Doe" has none.
    // "Smith" and "John" are then two lone words between separators, and neither gives a name.
    QTest::newRow("a part without its comma leaves the line to the other forms")
        << u"Smith, John; Jane Doe"_s << QStringList { u"Jane Doe"_s };
    // A grant's number ends the acknowledgement of its funder.
    QTest::newRow("a grant's number names no one")
        << u"Grant Number JP21H01234."_s << QStringList {};
    QTest::newRow("a contract's number of hyphenated groups names no one")
        << u"Under Contract N00014-16-D-7830"_s << QStringList {};
    QTest::newRow("a grant's number of hyphenated groups names no one")
        << u"Grant No. DE-AC04-94AL85000"_s << QStringList {};
    // Only ASCII digits make a code: a line that holds one in other digits keeps its names.
    QTest::newRow("a grant's number in Arabic-Indic digits makes no code")
        << u"Jane Doe, JP\u0662\u0661H\u0660\u0661\u0662\u0663\u0664"_s
        << QStringList { u"Jane Doe"_s };
    // A country that a name list shadows after a word of the dictionary names an agency.
    QTest::newRow("an agency named after its country is no name")
        << u"S. von Hoff, Statistics Spain"_s << QStringList { u"S von Hoff"_s };
    // An initial is no word of an agency's name, though the dictionary holds the letter.
    QTest::newRow("an initial before a family name that is a country's")
        << u"B. Spain 5 , 1"_s << QStringList { u"B Spain"_s };
    // "Spain" is in the surname list; a listed given name right before it makes a person, where
    // "Statistics Spain" above is an agency.
    QTest::newRow("a family name that is a country's stays after a given name")
        << u"Jane Doe, John Spain"_s << QStringList { u"Jane Doe"_s, u"John Spain"_s };
    // What a class prints around a name from its author's options.
    QTest::newRow("a knight's title before a name, which a name list shadows")
        << u"Sir Amine T. Ben Hamida a,\u2217 , Priya E. Sato b , Sir Kadri M. Fontaine a and Sir Jane Doe"_s
        << QStringList { u"Amine T Ben Hamida"_s, u"Priya E Sato"_s, u"Kadri M Fontaine"_s,
               u"Jane Doe"_s };
    QTest::newRow("a knight's title before a hyphenated given name")
        << u"Prof. Yu-Ting A. Chang b,c , Sir Min-ho N. Lee d , Dr Sorin G. Mukherjee a"_s
        << QStringList { u"Yu-Ting A Chang"_s, u"Min-ho N Lee"_s, u"Sorin G Mukherjee"_s };
    // In "a,d,∗,1" letters, an asterisk and a digit form one list of marks, and none of its commas
    // parts names.
    QTest::newRow("a knight's title before a name of four words, after a degree")
        << u"Prof. Javier Markovi\u0107 a,d,\u2217,1 , MSc, Sir Ana Isabel Mart\u00EDnez Torres d,1 , MSc"_s
        << QStringList { u"Javier Markovi\u0107"_s, u"Ana Isabel Mart\u00EDnez Torres"_s };
    // A font that prints a caron as a quote after the letter splits the name's words there.
    QTest::newRow("a Slovak name whose carons a font prints as quotes")
        << u"Minh Tuan Le\u2217 , Nikos Hussein\u2020\u2021 , L\u2019ubom\u00EDr "
           u"\u0160t\u2019astn\u00FD\u2020\u00A7 , Ragnhild Garden\u00A7 ,"_s
        << QStringList { u"Minh Tuan Le"_s, u"Nikos Hussein"_s,
               u"L\u2019ubom\u00EDr \u0160t\u2019astn\u00FD"_s, u"Ragnhild Garden"_s };
    // Small letters follow the apostrophe as in "L’ubomír" above, so that rule must not join
    // "We’ve" into a word of a name.
    QTest::newRow("words of a sentence after an apostrophe stay a sentence")
        << u"We\u2019ve thanked Jane Doe for the data"_s << QStringList {};
    QTest::newRow("a role in brackets after a name's marks")
        << u"Anna Baranowski c (Software), John Zhao c (Software), Wei L\u00EA d (Co-ordinator) "
           u"and "
           "Jane Doe a,e"_s
        << QStringList { u"Anna Baranowski"_s, u"John Zhao"_s, u"Wei L\u00EA"_s, u"Jane Doe"_s };
    QTest::newRow("a name of four words before its role in brackets")
        << u"Jane Doe a (Supervisor), Jos\u00E9 Luis Rodr\u00EDguez Zapatero c (Researcher) and "
           u"Anna Cole d"_s
        << QStringList { u"Jane Doe"_s, u"Jos\u00E9 Luis Rodr\u00EDguez Zapatero"_s,
               u"Anna Cole"_s };
    // Where a word opens with the D with stroke or an eth, the eths inside it are changed too.
    // "Guðmundsson" opens with another letter and keeps its eth.
    QTest::newRow("the T1 fonts' eth in a name with a d with stroke")
        << u"Nikola J. \u0110or\u00F0evi\u0107, Anna \u00D0or\u00F0e, JOHN "
           u"\u00D0OR\u00D0EVI\u0106, "
           "J\u00F3n Gu\u00F0mundsson"_s
        << QStringList { u"Nikola J \u0110or\u0111evi\u0107"_s, u"Anna \u0110or\u0111e"_s,
               u"JOHN \u0110OR\u0110EVI\u0106"_s, u"J\u00F3n Gu\u00F0mundsson"_s };
    QTest::newRow("a Slovak name in capitals whose caron a font prints as a quote, then initials")
        << u"FRAN\u00C7OIS W. P\u00D5DER, AND L\u2019UDMILA H. P\u00C1LKOV\u00C1"_s
        << QStringList { u"FRAN\u00C7OIS W P\u00D5DER"_s, u"L\u2019UDMILA H P\u00C1LKOV\u00C1"_s };
    QTest::newRow("empty line") << QString() << QStringList {};
}

void TestAuthorLineParser::parse()
{
    QFETCH(QString, line);
    QFETCH(QStringList, names);

    Tokenizer tokenizer;
    const QVector<Token> tokens = tokenizer.tokenize(line, nullptr);
    const TokenFeatureMap features = finder().findFeatures(tokens);
    const QVector<TokenLine> lines = tokenizer.tokenLines(tokens);
    // The empty row may give no line at all, so one line is the upper limit and not a requirement.
    // That is also why first() is called only when there is a line.
    QVERIFY(lines.size() <= 1);
    const QStringList found
        = lines.isEmpty() ? QStringList() : AuthorLineParser().parse(lines.first(), features);
    QCOMPARE(found, names);
}

// A line read with the lines below it, whose words the rules that look past its end may see.
void TestAuthorLineParser::lineAboveOthers_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("names");
    // A review's signature over the institution and the e-mail, then a funding note that ends
    // in its grant's number in brackets: the note's words are no part of the name's line.
    QTest::newRow("a signature above an e-mail and a funder's acronym")
        << u"CERYS M. WI\u015ANIEWSKA\nVilnius University\nc.wisniewska@riverbend.org\n"
           "This work was supported by the National Research Foundation of Korea "
           "(NRF-2019R1A2C1012345)."_s
        << QStringList { u"CERYS M WI\u015ANIEWSKA"_s };
    // "Fundação de Amparo" has the shape of a person's name with a particle. The acronym that
    // shows it to be a funder stands at the end of the next line.
    QTest::newRow("a funder's name broken before its acronym names no one")
        << u"Funda\u00E7\u00E3o de Amparo \u00E0\nPesquisa do Estado de S\u00E3o Paulo (FAPESP)."_s
        << QStringList {};
}

// Just the first line is parsed, but the features cover the tokens of the whole text, so that
// rules which look past the line's end have something to find there.
void TestAuthorLineParser::lineAboveOthers()
{
    QFETCH(QString, text);
    QFETCH(QStringList, names);
    Tokenizer tokenizer;
    const QVector<Token> tokens = tokenizer.tokenize(text, nullptr);
    const TokenFeatureMap features = finder().findFeatures(tokens);
    const QVector<TokenLine> lines = tokenizer.tokenLines(tokens);
    // With a single line there would be nothing below it to look at, and the row would no longer
    // test what it is for.
    QVERIFY(lines.size() > 1);
    QCOMPARE(AuthorLineParser().parse(lines.first(), features), names);
}

void TestAuthorLineParser::eachLineParsedOnItsOwn()
{
    // Token indexes run over the whole text: a later line must read its own tokens' features.
    Tokenizer tokenizer;
    // The title line has four words, tokens 0 to 3, so "John" is token 4. An index counted from
    // the start of its own line would read the features of "A" instead.
    const QVector<Token> tokens = tokenizer.tokenize(
        u"A Title Of Sorts\nJohn Smith1, Dr Jane Doe\nUniversity of Somewhere, Germany"_s, nullptr);
    const TokenFeatureMap features = finder().findFeatures(tokens);
    const QVector<TokenLine> lines = tokenizer.tokenLines(tokens);
    QCOMPARE(lines.size(), 3);
    // One parser reads both lines, so names found in the first must not come back for the second.
    AuthorLineParser parser;
    QCOMPARE(parser.parse(lines.at(1), features), (QStringList { u"John Smith"_s, u"Jane Doe"_s }));
    QCOMPARE(parser.parse(lines.at(2), features), QStringList {});
}

// A line's names are kept for a second read only while its tokens and their features stay as
// they were: a feature added, removed or the map assigned anew reads the line again.
void TestAuthorLineParser::lineReadAgainAfterItsFeaturesChange_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<int>("token");
    QTest::addColumn<int>("feature");
    QTest::addColumn<bool>("added");
    QTest::addColumn<QStringList>("before");
    QTest::addColumn<QStringList>("after");
    // Without the title's feature "Dr" is an ordinary capitalised word and becomes the first part
    // of the name.
    QTest::newRow("a title's feature removed")
        << u"Dr Anna Weber"_s << 0 << int(FeatureEnum::WordList_Title) << false
        << QStringList { u"Anna Weber"_s } << QStringList { u"Dr Anna Weber"_s };
    // The comma is a token of its own: John 0, Smith 1, comma 2, Jane 3, Doe 4, Sudan 5. "Sudan"
    // is in no list and first counts as part of the name; as a country it takes "Jane Doe" with
    // it.
    QTest::newRow("a country's feature added")
        << u"John Smith, Jane Doe Sudan"_s << 5 << int(FeatureEnum::WordList_Country) << true
        << QStringList { u"John Smith"_s, u"Jane Doe Sudan"_s }
        << QStringList { u"John Smith"_s };
}

void TestAuthorLineParser::lineReadAgainAfterItsFeaturesChange()
{
    QFETCH(QString, line);
    QFETCH(int, token);
    QFETCH(int, feature);
    QFETCH(bool, added);
    QFETCH(QStringList, before);
    QFETCH(QStringList, after);

    Tokenizer tokenizer;
    const QVector<Token> tokens = tokenizer.tokenize(line, nullptr);
    TokenFeatureMap features = finder().findFeatures(tokens);
    const QVector<TokenLine> lines = tokenizer.tokenLines(tokens);
    QCOMPARE(lines.size(), 1);
    // The same object serves all four reads, since a new one for each could not show an outdated
    // answer kept inside it.
    const AuthorLineParser parser;
    QCOMPARE(parser.parse(lines.first(), features), before);
    // The second read has the same input as the first, so a kept answer, if one is used, has to
    // equal the fresh one.
    QCOMPARE(parser.parse(lines.first(), features), before);
    // Copied before the change, so that assigning it back further down tests a third way of
    // altering the map, besides adding and removing a feature.
    const TokenFeatureMap unchanged = features;
    if (added)
        features.addFeature(token, feature);
    else
        features.removeFeature(token, feature);
    QCOMPARE(parser.parse(lines.first(), features), after);
    features = unchanged;
    QCOMPARE(parser.parse(lines.first(), features), before);
}

void TestAuthorLineParser::namePart_data()
{
    QTest::addColumn<QString>("word");
    // By the token's features alone, and with the line's token texts.
    QTest::addColumn<bool>("byFeatures");
    QTest::addColumn<bool>("inLine");

    QTest::newRow("word of letters") << u"Smith"_s << true << true;
    QTest::newRow("letters then an affiliation digit") << u"Smith2"_s << true << true;
    // A single letter is no name part by itself, although the names expected in parse_data() do
    // contain initials.
    QTest::newRow("initial") << u"J"_s << false << false;
    QTest::newRow("title") << u"Dr"_s << false << false;
    QTest::newRow("title after the name") << u"PhD"_s << false << false;
    QTest::newRow("particle") << u"van"_s << false << false;
    // The one row whose two answers differ: the features alone don't accept the hyphenated word,
    // while the call that also gets the line, and with it the token's text, does.
    QTest::newRow("hyphenated given name") << u"Jean-Pierre"_s << false << true;
}

void TestAuthorLineParser::namePart()
{
    QFETCH(QString, word);
    QFETCH(bool, byFeatures);
    QFETCH(bool, inLine);

    Tokenizer tokenizer;
    // The given name in front makes the tested word token 1, the index that both calls below use.
    const QVector<Token> tokens = tokenizer.tokenize(u"Anna "_s + word, nullptr);
    const TokenFeatureMap features = finder().findFeatures(tokens);
    const QVector<TokenLine> lines = tokenizer.tokenLines(tokens);
    // Makes sure that the word stayed in one piece: if "Smith2" or "Jean-Pierre" were split, token
    // 1 would be just a part of it.
    QCOMPARE(tokens.size(), 2);
    AuthorLineParser parser;
    QCOMPARE(parser.isNamePart(1, features), byFeatures);
    QCOMPARE(parser.isNamePart(lines.first(), 1, features), inLine);
}

QTEST_GUILESS_MAIN(TestAuthorLineParser)
#include "tst_AuthorLineParser.moc"
