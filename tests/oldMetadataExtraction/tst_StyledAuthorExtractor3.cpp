/*
 * Checks which names StyledAuthorExtractor3 reads from small pages of styled lines, above all
 * where a name or an address breaks at a line's end. The rows of names_data() share the one
 * configuration built in names(), a skip word and a list of countries, so changing it there
 * affects the whole table. wordLists() instead builds its extractor from each row's own lists and
 * puts a single line of text below the title. The last test calls UpdateStyleUppercase() directly
 * and looks at the flags of the words. Expected lists are compared whole, order included.
 */
#include "StyledLineFixture.h"

#include <oldMetadataExtraction/JournalInfo.h>
#include <oldMetadataExtraction/StyledAuthorExtractor3.h>

#include <QTest>

using namespace Qt::StringLiterals;
using namespace StyledLineFixture;

using Texts = QVector<QString>;

namespace {

// Its three capitalised words have the shape of a name, so a title that slipped through would show
// up in the results. Its size of 18 is above that of the names' lines.
const Line Title = line(u"Graph Theory Today"_s, 18, Bold);

// Wraps plain names as the journal records that the constructor takes first. Nothing but the name
// is set, and an empty list gives an empty result.
QVector<JournalInfo> journals(const Texts &names)
{
    QVector<JournalInfo> result;
    for (const QString &name : names) {
        JournalInfo journal;
        journal.SetName(name);
        result.append(journal);
    }
    return result;
}

} // namespace

// Qt Test takes a slot ending in _data as the table for the slot of the same name without it, so
// the two must be renamed together.
class TestStyledAuthorExtractor3 : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void names_data();
    void names();
    void wordLists_data();
    void wordLists();
    void uppercaseFlagsAreRecomputed();
};

// Many rows come in opposing pairs: one line end that must be joined with the next line and one of
// nearly the same shape that must not. A change that mends one row should be checked against its
// counterpart.
void TestStyledAuthorExtractor3::names_data()
{
    // Column names and types must agree with the QFETCH lines in names(), and each row must stream
    // its values in this order.
    QTest::addColumn<QVector<Line>>("lines");
    QTest::addColumn<Texts>("names");

    QTest::newRow("no lines") << QVector<Line> {} << Texts {};
    // Even the plain name John Smith is expected to give nothing when the lines carry no usable
    // size.
    QTest::newRow("font sizes of 0")
        << QVector<Line> { line(u"Graph Theory"_s, 0), line(u"John Smith"_s, 0) } << Texts {};
    QTest::newRow("commas and a conjunction")
        << QVector<Line> { Title, line(u"John Smith, Mary Jones and Peter Brown"_s, 12) }
        << Texts { u"John Smith"_s, u"Mary Jones"_s, u"Peter Brown"_s };
    // The marks stuck to the ends of the names go, while the names stay: "Mary Jones?" gives "Mary
    // Jones".
    QTest::newRow("ampersand and footnote marks") << QVector<Line> { Title,
        line(u"John Smith* & Mary Jones?"_s, 12) } << Texts { u"John Smith"_s, u"Mary Jones"_s };
    // Two sizes, 30 and 18, stand above the names at 12. Taking away the largest alone would
    // remove the letter G and leave the title to be read as a name.
    QTest::newRow("drop capital and title both removed")
        << QVector<Line> { mixed({ { u"G"_s, 30, Bold }, { u"Graph Theory Today"_s, 18, Bold } }),
               line(u"John Smith, Mary Jones"_s, 12) }
        << Texts { u"John Smith"_s, u"Mary Jones"_s };
    // A piece between commas needs more than one word to count as a name, so "Smith" is dropped
    // rather than joined with what follows.
    QTest::newRow("one-word piece")
        << QVector<Line> { Title, line(u"Smith, Mary Jones"_s, 12) } << Texts { u"Mary Jones"_s };
    // Lower case is allowed inside a name, as in "van der", but the piece "jan smith" has no
    // capital at all and is dropped.
    QTest::newRow("initial and particle names, not lower case")
        << QVector<Line> { Title, line(u"J. Smith, Jan van der Berg, jan smith"_s, 12) }
        << Texts { u"J. Smith"_s, u"Jan van der Berg"_s };
    // The lines end without a comma or conjunction, yet each holds a whole name, so the four must
    // not run together.
    QTest::newRow("hyphenated initials, one name a line")
        << QVector<Line> { Title, line(u"T. T. Pham"_s, 12), line(u"A.-L. Meyer-Hoffmann"_s, 12),
               line(u"C.-H. Lin"_s, 12), line(u"J.-W. L. van der Veen"_s, 12) }
        << Texts { u"T. T. Pham"_s, u"A.-L. Meyer-Hoffmann"_s, u"C.-H. Lin"_s,
               u"J.-W. L. van der Veen"_s };
    QTest::newRow("a hyphenated initial in lower case after the hyphen") << QVector<Line> { Title,
        line(u"M.-j. Kim, H. Ito"_s, 12) } << Texts { u"M.-j. Kim"_s, u"H. Ito"_s };
    QTest::newRow("particles of family names")
        << QVector<Line> { Title,
               line(u"Maria de la Cruz, Kaito dos Reis, Priya von Hoff, Keoni van \u2019t Hof, "
                    "Luca di Stefano, Omar al-Farsi, Ahmad bin Yusof, Jean d'Alembert"_s,
                   12) }
        << Texts { u"Maria de la Cruz"_s, u"Kaito dos Reis"_s, u"Priya von Hoff"_s,
               u"Keoni van \u2019t Hof"_s, u"Luca di Stefano"_s, u"Omar al-Farsi"_s,
               u"Ahmad bin Yusof"_s, u"Jean d'Alembert"_s };
    // The particle stands between two family names here, so the name must go on after "de" and
    // keep both initials in front.
    QTest::newRow("initials before a family name with a particle inside")
        << QVector<Line> { Title,
               line(u"Maria Yu, M. J. Fern\u00e1ndez de C\u00f3rdoba and J. C. Brown"_s, 12) }
        << Texts { u"Maria Yu"_s, u"M. J. Fern\u00e1ndez de C\u00f3rdoba"_s, u"J. C. Brown"_s };
    QTest::newRow("Swedish and German particles")
        << QVector<Line> { Title, line(u"M. W. af Ugglas, Friedrich zur Nedden"_s, 12) }
        << Texts { u"M. W. af Ugglas"_s, u"Friedrich zur Nedden"_s };
    // A list of names broken inside its last name of the line.
    QTest::newRow("a name broken after its given name goes on at the next line")
        << QVector<Line> { Title, line(u"Richard Tamm, Nneka Brown, Anne-Marie"_s, 12),
               line(u"Saint-Jacques and Jos\u00e9 Mart\u00ednez"_s, 12) }
        << Texts { u"Richard Tamm"_s, u"Nneka Brown"_s, u"Anne-Marie Saint-Jacques"_s,
               u"Jos\u00e9 Mart\u00ednez"_s };
    // Both break points are in one list: "Karl-Heinz von" ends after the particle and takes
    // "Stein", while "Willem" ends before it and takes "van den Bosch".
    QTest::newRow("a name broken before or after its family name's particles goes on")
        << QVector<Line> { Title, line(u"Bohdan Fischer, Karl-Heinz von"_s, 12),
               line(u"Stein, Oksana Aydin and Willem"_s, 12), line(u"van den Bosch"_s, 12) }
        << Texts { u"Bohdan Fischer"_s, u"Karl-Heinz von Stein"_s, u"Oksana Aydin"_s,
               u"Willem van den Bosch"_s };
    // "Universidad de" has the shape of "Karl-Heinz von" in the row above, a capitalised word and
    // a particle, but must not turn into a person called "Universidad de Chile".
    QTest::newRow("an institution's name broken before its particle joins no name below")
        << QVector<Line> { Title, line(u"Maria Yu, Universidad de"_s, 12),
               line(u"Chile, Santiago, Chile"_s, 12) }
        << Texts { u"Maria Yu"_s };
    // The two parts are joined without a space and the hyphen stays, giving "Vermeulen-Botha".
    // After a break between words, as in "Anne-Marie Saint-Jacques", a space is put in.
    QTest::newRow("a family name broken at its hyphen goes on at the next line")
        << QVector<Line> { Title,
               line(u"Lucien K\u00e4\u00e4ri\u00e4inen, Mehmet Vermeulen-"_s, 12),
               line(u"Botha and Vikram Gunnlaugsson"_s, 12) }
        << Texts { u"Lucien K\u00e4\u00e4ri\u00e4inen"_s, u"Mehmet Vermeulen-Botha"_s,
               u"Vikram Gunnlaugsson"_s };
    // The second line finishes the address and ends in Norway, one of the countries set in
    // names(). The name below must come out whole, without "Norway" as its first word.
    QTest::newRow("an institution's word broken at its hyphen joins no name below")
        << QVector<Line> { Title,
               line(u"Hamish J. Okonkwo-Bright, Victoria University of Welling-"_s, 12),
               line(u"ton, Wellington, Norway"_s, 12),
               line(u"Bartholom\u00e4us H. de la Cruz"_s, 12) }
        << Texts { u"Hamish J. Okonkwo-Bright"_s, u"Bartholom\u00e4us H. de la Cruz"_s };
    // Norway and Mexico end their lines just above a name, and a lone capitalised word there could
    // pass for a given name. "Norway Ingvild Rousseau" would be the wrong result.
    QTest::newRow("a country after a Polish university or laboratories opens no name below")
        << QVector<Line> { Title,
               line(u"Nia \u0160im\u016Fnek, Uniwersytet w Bia\u0142ymstoku, Bia\u0142ystok, "
                    "Norway"_s,
                   12),
               line(u"Ingvild Rousseau, Laboratories of the Pacific, Albuquerque, Mexico"_s, 12),
               line(u"Tariku Singh, University of Cape Town"_s, 12) }
        << Texts { u"Nia \u0160im\u016Fnek"_s, u"Ingvild Rousseau"_s, u"Tariku Singh"_s };
    // "John Smith" already has a given and a family name, so the single word "Amherst" that opens
    // the next line must not be added to it.
    QTest::newRow("a whole name at a line's end stays over the address below")
        << QVector<Line> { Title, line(u"Jane Doe, John Smith"_s, 12),
               line(u"Amherst, MA, USA"_s, 12) }
        << Texts { u"Jane Doe"_s, u"John Smith"_s };
    // The conjunction in front of "G." is cut off first, and the initial that is left is too
    // little for a name by itself. With the next line it gives "G. Smith-Jones".
    QTest::newRow("a name broken after its initial goes on at the next line")
        << QVector<Line> { Title, line(u"M. W. Berg, K. Papadopoulos, and G."_s, 12),
               line(u"Smith-Jones"_s, 12) }
        << Texts { u"M. W. Berg"_s, u"K. Papadopoulos"_s, u"G. Smith-Jones"_s };
    // Same break as above, but the line ends in "A.-M.", which has to count as initials although a
    // hyphen joins its parts.
    QTest::newRow("a name broken after its hyphenated initials goes on at the next line")
        << QVector<Line> { Title, line(u"M. W. Berg, K. Papadopoulos, and A.-M."_s, 12),
               line(u"Saint-Jacques"_s, 12) }
        << Texts { u"M. W. Berg"_s, u"K. Papadopoulos"_s, u"A.-M. Saint-Jacques"_s };
    // The next line opens with an initial, not with a family name, so the joined name has its
    // initial in the middle: "Vaidotas M. Choi".
    QTest::newRow("a name broken after its given name goes on with its initial at the next line")
        << QVector<Line> { Title,
               line(u"Zihan C. ter Horst, William P. Pacheco-Quispe and Vaidotas"_s, 12),
               line(u"M. Choi"_s, 12) }
        << Texts { u"Zihan C. ter Horst"_s, u"William P. Pacheco-Quispe"_s, u"Vaidotas M. Choi"_s };
    // "Switzerland" above "M. K. Gunnlaugsson" looks like "Vaidotas" above "M. Choi" in the
    // previous row, yet must stay apart. Switzerland is not among the countries names() passes in,
    // so the row does not rest on that list.
    QTest::newRow("an address's country joins no initials and name below") << QVector<Line> {
        Title, line(u"In\u00eas H. Ccahuana"_s, 12),
        line(u"ETH Z\u00fcrich, Z\u00fcrich, Switzerland"_s, 12), line(u"M. K. Gunnlaugsson"_s, 12)
    } << Texts { u"In\u00eas H. Ccahuana"_s, u"M. K. Gunnlaugsson"_s };
    // AND has to be taken as the conjunction in capitals too. Otherwise it would stay in front of
    // SITI as a word of the name.
    QTest::newRow("a list in capitals broken after AND and a given name goes on at the next line")
        << QVector<Line> { Title, line(u"MARY JONES, PETER BROWN, AND SITI"_s, 12),
               line(u"DELACROIX-MARCHAL"_s, 12) }
        << Texts { u"MARY JONES"_s, u"PETER BROWN"_s, u"SITI DELACROIX-MARCHAL"_s };
    // The open end is longer here: a given name, an initial and a particle wait for "Hof", and the
    // conjunction after it closes the name before Jane Doe.
    QTest::newRow("a name broken after its initial and particle goes on at the next line")
        << QVector<Line> { Title, line(u"Shirin Popescu, Susan W. van"_s, 12),
               line(u"Hof and Jane Doe"_s, 12) }
        << Texts { u"Shirin Popescu"_s, u"Susan W. van Hof"_s, u"Jane Doe"_s };
    // Two particles stand before the break, the second opening with an apostrophe, and the whole
    // of the next line is the missing family name.
    QTest::newRow("a list in capitals broken after an elided particle goes on at the next line")
        << QVector<Line> { Title, line(u"N. NG, SHIRIN POPESCU AND SUSAN W. VAN \u2019T"_s, 12),
               line(u"HOF"_s, 12) }
        << Texts { u"N. NG"_s, u"SHIRIN POPESCU"_s, u"SUSAN W. VAN \u2019T HOF"_s };
    // The hyphen must not make MIN-JUN count as mixed case. The names would then differ in style,
    // and a change from capitals to mixed case starts the list afresh, as a later row shows.
    QTest::newRow("a hyphenated name in capitals is one of a list in capitals")
        << QVector<Line> { Title, line(u"MIN-JUN KIM, MARY JONES, PETER BROWN"_s, 12) }
        << Texts { u"MIN-JUN KIM"_s, u"MARY JONES"_s, u"PETER BROWN"_s };
    // "By" is capitalised and so could pass for a given name; it has to be cut off before John
    // Smith is read.
    QTest::newRow("a byline's first name after its word")
        << QVector<Line> { Title, line(u"By John Smith, Mary Jones and Peter Brown"_s, 12) }
        << Texts { u"John Smith"_s, u"Mary Jones"_s, u"Peter Brown"_s };
    // The word "By" is in mixed case while the names are in capitals, so it must neither join the
    // first name nor make the line's style differ from theirs.
    QTest::newRow("a byline's names in capitals after its word") << QVector<Line> { Title,
        line(u"By JOHN SMITH AND MARY JONES"_s, 12) } << Texts { u"JOHN SMITH"_s, u"MARY JONES"_s };
    // COVER STORY has the shape of a two-word name in capitals and the names' size of 12. It is
    // bold and comes first, yet the plain names below the title must win.
    QTest::newRow("a byline's names replace a label's words in capitals above them")
        << QVector<Line> { line(u"COVER STORY"_s, 12, Bold), Title,
               line(u"By Z. EZE AND K. VAN DER HOF"_s, 12) }
        << Texts { u"Z. EZE"_s, u"K. VAN DER HOF"_s };
    // "Q. H. PHAM" and "A. N. YILMAZ" hold initials with full stops between names spelt out.
    // Neither may be taken for a new style that would discard the names before it.
    QTest::newRow("names in capitals with initials first stay one list") << QVector<Line> {
        Title, line(u"ZIHAN DLAMINI, Q. H. PHAM, LEILANI HO, AND A. N. YILMAZ"_s, 12)
    } << Texts { u"ZIHAN DLAMINI"_s, u"Q. H. PHAM"_s, u"LEILANI HO"_s, u"A. N. YILMAZ"_s };
    QTest::newRow("an elided particle in capitals")
        << QVector<Line> { Title, line(u"AMARU VAN \u2019T VEER AND K. VAN \u2019T HOF"_s, 12) }
        << Texts { u"AMARU VAN \u2019T VEER"_s, u"K. VAN \u2019T HOF"_s };
    // Here the label is not bold, so size, weight and capitals all agree with the names. What sets
    // it apart is its place above the title.
    QTest::newRow("a label in capitals right above the title names no one")
        << QVector<Line> { line(u"COVER STORY"_s, 12), Title, line(u"I. R. QUISPE"_s, 12),
               line(u"ZIHAN DLAMINI AND LEILANI HO"_s, 12) }
        << Texts { u"I. R. QUISPE"_s, u"ZIHAN DLAMINI"_s, u"LEILANI HO"_s };
    QTest::newRow("letters beyond the plain Latin ones")
        << QVector<Line> { Title,
               line(u"Jo\u00e3o Gon\u00e7alves, Eszter \u00c7elik and \u0141ukasz "
                    "\u017b\u00f3\u0142kiewski, J\u00fcrgen M\u00fcller"_s,
                   12) }
        << Texts { u"Jo\u00e3o Gon\u00e7alves"_s, u"Eszter \u00c7elik"_s,
               u"\u0141ukasz \u017b\u00f3\u0142kiewski"_s, u"J\u00fcrgen M\u00fcller"_s };
    // The town of an institution's address reads as a name.
    QTest::newRow("an address's pieces after its institution's on the line")
        << QVector<Line> { Title, line(u"Hakan Okafor"_s, 12),
               line(u"Woods Hole Oceanographic Institution, Woods Hole, MA,"_s, 12),
               line(u"USA"_s, 12), line(u"Natalia Anderson and Anna Bell"_s, 12) }
        << Texts { u"Hakan Okafor"_s, u"Woods Hole Oceanographic Institution"_s,
               u"Natalia Anderson"_s, u"Anna Bell"_s };
    // The institution's name is split between two lines and is not expected as a name, unlike in
    // the row above, where it stands whole on one line. "Woods Hole" and "USA" go with the address
    // as well.
    QTest::newRow("an address's pieces after its department's, broken over lines")
        << QVector<Line> { Title, line(u"Mohammed Vainio"_s, 12),
               line(u"Department of Chemistry, Woods Hole Oceanographic"_s, 12),
               line(u"Institution, Woods Hole, MA, USA"_s, 12),
               line(u"Thomas van \u2019t Hof"_s, 12) }
        << Texts { u"Mohammed Vainio"_s, u"Thomas van \u2019t Hof"_s };
    // "Departamento" is the skip word set in names(). Dropping that piece is not enough: the rest
    // of the address, over the line's end, has to go with it.
    QTest::newRow("the same with the department named in its own language") << QVector<Line> {
        Title, line(u"N. J\u00e4rvinen-Lahti"_s, 12),
        line(u"Departamento de F\u00edsica, Woods Hole Oceanographic"_s, 12),
        line(u"Institution, Woods Hole, MA, USA"_s, 12), line(u"Thomas van \u2019t Hof"_s, 12)
    } << Texts { u"N. J\u00e4rvinen-Lahti"_s, u"Thomas van \u2019t Hof"_s };
    // A list broken inside its last family name, the name's last word alone on the next line.
    QTest::newRow("a family name of two words broken at the line's end") << QVector<Line> {
        Title, line(u"Gu\u00f0r\u00fan M. J\u00f3nsd\u00f3ttir and Alessandra H. Lo"_s, 12),
        line(u"Bianco"_s, 12),
        line(u"Institute of Applied Mechanics, Universit\u00e4t Konstanz,"_s, 12)
    } << Texts { u"Gu\u00f0r\u00fan M. J\u00f3nsd\u00f3ttir"_s, u"Alessandra H. Lo Bianco"_s };
    // A letter's names at its foot, each with its address, the institution's name going on
    // at the next line: after a word broken at its hyphen, or with the town up to the country.
    QTest::newRow("an institution's name that goes on at the next line, its address with it")
        << QVector<Line> { Title,
               line(u"Chinedu F. Rodr\u00edguez, Department of Physics, Universidad Na-"_s, 12),
               line(u"cional Aut\u00f3noma de M\u00e9xico, Ciudad de M\u00e9xico, Mexico"_s, 12),
               line(u"Siv M. Yu, Department of Physics, Universidad Nacional"_s, 12),
               line(u"Aut\u00f3noma de M\u00e9xico, Ciudad de M\u00e9xico, Mexico"_s, 12) }
        << Texts { u"Chinedu F. Rodr\u00edguez"_s, u"Siv M. Yu"_s };
    // Each name with its institution, the address going on at the next line up to its
    // country: the country is no given name of the name that opens the line after it.
    QTest::newRow("a country ending an address's line before the next name")
        << QVector<Line> { Title,
               line(u"Ioana Vl\u0103descu, Department of Physics, University of Oslo,"_s, 12),
               line(u"Oslo, Norway"_s, 12),
               line(u"Ois\u00edn Otieno, University of Tokyo, Tokyo, Japan"_s, 12) }
        << Texts { u"Ioana Vl\u0103descu"_s, u"Ois\u00edn Otieno"_s };
    // The address left open after the institution's town, its rest a town of two words and
    // the country, or the country alone, on the next line: neither reads as a name.
    QTest::newRow("an address left open after its comma, the town and country below")
        << QVector<Line> { Title,
               line(u"Minh Chau Pham, Department of Physics, University of Cape Town,"_s, 12),
               line(u"Cape Town, South Africa"_s, 12),
               line(u"Akosua A. H\u00e1konard\u00f3ttir, University of Science, Pohang,"_s, 12),
               line(u"Republic of Korea"_s, 12),
               line(u"Zivile S. Korhonen, University of Bergen, Bergen, Norway"_s, 12) }
        << Texts { u"Minh Chau Pham"_s, u"Akosua A. H\u00e1konard\u00f3ttir"_s,
               u"Zivile S. Korhonen"_s };
    // The institution named in its own language ("\u00dcniversitesi"), the country after its
    // town on the name's line: the country takes no initial of the next name. The
    // institution's piece reads as a name, as above, for the skip words to drop.
    QTest::newRow("a country after an institution in its own language before the next name")
        << QVector<Line> { Title,
               line(u"Y. A. Tanaka, Hacettepe \u00dcniversitesi, Ankara, Turkey"_s, 12),
               line(u"L. Anderson, University of Tokyo, Tokyo, Japan"_s, 12) }
        << Texts { u"Y. A. Tanaka"_s, u"Hacettepe \u00dcniversitesi"_s, u"L. Anderson"_s };
    // A given name and its initial at the line's end, the family name and its marks opening
    // the next line, in a list whose names are given first.
    QTest::newRow("a given name and its initial before the family name and its marks below")
        << QVector<Line> { Title,
               mixed({ { u"Luis Miguel von der Heyde"_s, 12 }, { u"1,2"_s, 7 },
                   { u", Nneka M\u00e4kel\u00e4"_s, 12 }, { u"2"_s, 7 },
                   { u", A. M. Huaman\u00ed"_s, 12 }, { u"3"_s, 7 }, { u", Anahera B."_s, 12 } }),
               mixed({ { u"Tuiasosopo"_s, 12 }, { u"3,2"_s, 7 }, { u", and C. K. Gupta"_s, 12 },
                   { u"3"_s, 7 } }) }
        << Texts { u"Luis Miguel von der Heyde"_s, u"Nneka M\u00e4kel\u00e4"_s,
               u"A. M. Huaman\u00ed"_s, u"Anahera B. Tuiasosopo"_s, u"C. K. Gupta"_s };
    // Jordan is on the list of countries in names(), but no institution comes before it on the
    // line. It is therefore a given name here and joins the next line, where Norway after a
    // university does not.
    QTest::newRow("a given name that a country spells goes on at the next line")
        << QVector<Line> { Title, line(u"Richard Tamm, Nneka Brown, Jordan"_s, 12),
               line(u"Saint-Jacques and Jos\u00e9 Mart\u00ednez"_s, 12) }
        << Texts { u"Richard Tamm"_s, u"Nneka Brown"_s, u"Jordan Saint-Jacques"_s,
               u"Jos\u00e9 Mart\u00ednez"_s };
    // Each name with its institution, whole on its line: the next line's names stay, and so
    // does a name with its country only.
    QTest::newRow("names below an institution's line that ends whole")
        << QVector<Line> { Title,
               line(u"Anna Bell, Department of Physics, University of Oslo"_s, 12),
               line(u"Carl Dunn, Rafael Moreno and Eva Fox"_s, 12),
               line(u"Ida Kent, University of Bergen"_s, 12), line(u"Jon Lee, Mexico"_s, 12) }
        << Texts { u"Anna Bell"_s, u"Carl Dunn"_s, u"Rafael Moreno"_s, u"Eva Fox"_s, u"Ida Kent"_s,
               u"Jon Lee"_s };
    // The names at the foot of a letter, the acknowledgement's above them in the text's size.
    QTest::newRow("the names an acknowledgement thanks are no authors")
        << QVector<Line> { Title,
               line(u"We thank Prof. Mar\u00eda Fern\u00e1ndez and Marie-Claude Des Rosiers"_s, 12),
               line(u"for discussions. This work was supported by the Agency."_s, 12),
               line(u"Pier Paolo Dal Molin, Department of Physics, Montr\u00e9al"_s, 12) }
        << Texts { u"Pier Paolo Dal Molin"_s };
    // Capitals alone are no reason to drop a piece: with the whole line in one style the names are
    // kept as they are spelt.
    QTest::newRow("names in capitals")
        << QVector<Line> { Title, line(u"JOHN SMITH, MARY JONES"_s, 12) }
        << Texts { u"JOHN SMITH"_s, u"MARY JONES"_s };
    // Size 12 takes over from size 10, and the later size 10 line adds nothing, so the result
    // holds one size's names and not the largest line plus leftovers.
    QTest::newRow("larger names replace smaller ones") << QVector<Line> { Title,
        line(u"Anna Bell, Carl Dunn"_s, 10), line(u"Eva Fox, Gil Hart"_s, 12),
        line(u"Ida Kent, Jon Lee"_s, 10) } << Texts { u"Eva Fox"_s, u"Gil Hart"_s };
    // Capitals and mixed case count as different styles even within one line of one font. Here the
    // later names replace the earlier one, where a change to bold, in the next row, leaves the
    // first in place.
    QTest::newRow("capitals then mixed case start afresh") << QVector<Line> { Title,
        line(u"JOHN SMITH, Mary Jones"_s, 12) } << Texts { u"Mary Jones"_s };
    // Weight alone does not let a later name take over: the first style read at the size stays,
    // and the bold name is not added to it.
    QTest::newRow("bold name after plain ones of the same size")
        << QVector<Line> { Title, line(u"Anna Bell"_s, 12), line(u"Carl Dunn"_s, 12, Bold) }
        << Texts { u"Anna Bell"_s };
    // The label shares its piece with the first name, so it has to be cut from "Authors: John
    // Smith" without losing the name.
    QTest::newRow("a box's label of the names before them, the names joined by and")
        << QVector<Line> { Title, line(u"Authors: John Smith and Mary Jones"_s, 12) }
        << Texts { u"John Smith"_s, u"Mary Jones"_s };
    // The same with parentheses inside the label, which must not be left behind in front of John
    // Smith.
    QTest::newRow("a box's label of the names before them, the names between commas")
        << QVector<Line> { Title, line(u"Author(s): John Smith, Mary Jones, Peter Brown"_s, 12) }
        << Texts { u"John Smith"_s, u"Mary Jones"_s, u"Peter Brown"_s };
    // Split at its comma and conjunction, the funder's name leaves "Innovation Fund", two
    // capitalised words that look just like a name.
    QTest::newRow("a funder named in the names' style, its words joined by and")
        << QVector<Line> { Title, line(u"John Smith and Mary Jones"_s, 12),
               line(u"This work was supported by the National Research, Development and "
                    "Innovation Fund"_s,
                   12) }
        << Texts { u"John Smith"_s, u"Mary Jones"_s };
    // "Innovation Fund" is left over again, this time after "Funded by", so the check must not
    // depend on the longer wording above.
    QTest::newRow("a funder after a shorter statement of the support")
        << QVector<Line> { Title, line(u"John Smith and Mary Jones"_s, 12),
               line(u"Funded by the Science and Innovation Fund"_s, 12) }
        << Texts { u"John Smith"_s, u"Mary Jones"_s };
    // The name is read without its generational suffix, as the other readings give it.
    QTest::newRow("generational suffixes after the family names")
        << QVector<Line> { Title,
               line(u"William W. Carter III, Robert E. Lawson Jr. and Jiwoo Bal\u00E1\u017E"_s,
                   12) }
        << Texts { u"William W. Carter"_s, u"Robert E. Lawson"_s, u"Jiwoo Bal\u00E1\u017E"_s };
    // Nothing stands below the title, and its own three capitalised words must not be offered as
    // an author instead.
    QTest::newRow("only a title") << QVector<Line> { Title } << Texts {};
    // Crafted lines of many initials or words that no name pattern can take whole.
    QTest::newRow("long run of initials")
        << QVector<Line> { Title, line(u"A. "_s.repeated(800) + u"Smith x"_s, 12) } << Texts {};
    // 800 capitalised words run into "van x", whose lower-case end keeps the whole from being a
    // name. The row guards against a search that retries the many ways to split such a line.
    QTest::newRow("long run of capitalised words")
        << QVector<Line> { Title, line(u"Aa "_s.repeated(800) + u"van x"_s, 12) } << Texts {};
}

void TestStyledAuthorExtractor3::names()
{
    QFETCH(QVector<Line>, lines);
    QFETCH(Texts, names);

    // A department's own name in another language ("Departamento de F\u00edsica"), which
    // the program's name patterns reject, is dropped here by a skip word.
    StyledAuthorExtractor3 extractor({}, {}, { u"Departamento"_s }, {});
    // The countries have to be set before Extract() runs, which is why this extractor is not
    // const. Names of several words are listed whole, since the rows end addresses with "South
    // Africa" and "Republic of Korea".
    extractor.SetCountryNames({ u"Mexico"_s, u"Norway"_s, u"Jordan"_s, u"Turkey"_s,
        u"South Africa"_s, u"Republic of Korea"_s });
    QCOMPARE(extractor.Extract(lines), names);
}

// Skip words, stop words and journal names come from installation data: pattern characters in
// them are plain text.
void TestStyledAuthorExtractor3::wordLists_data()
{
    // The first three columns become constructor arguments in wordLists(); text is the one line
    // put below the title.
    QTest::addColumn<Texts>("journalNames");
    QTest::addColumn<Texts>("skipWords");
    QTest::addColumn<Texts>("stopWords");
    QTest::addColumn<QString>("text");
    QTest::addColumn<Texts>("names");

    // The skip word is given in lower case and still drops "University College".
    QTest::newRow("skip word in any case")
        << Texts {} << Texts { u"university"_s } << Texts {} << u"John Smith, University College"_s
        << Texts { u"John Smith"_s };
    // The word stands in the middle of "Kings College London" and drops the whole piece, not just
    // itself.
    QTest::newRow("skip word anywhere in the piece")
        << Texts {} << Texts { u"College"_s } << Texts {} << u"John Smith, Kings College London"_s
        << Texts { u"John Smith"_s };
    // As patterns, "J.hn" would match John and "(a+)+" the a of Mary, and both names would be
    // lost. Taken literally, neither occurs.
    QTest::newRow("skip word is literal")
        << Texts {} << Texts { u"J.hn"_s, u"(a+)+"_s } << Texts {} << u"John Smith, Mary Jones"_s
        << Texts { u"John Smith"_s, u"Mary Jones"_s };
    // "Graph Letters" has the shape of a two-word name, so only the list of journals tells it from
    // an author.
    QTest::newRow("known journal") << Texts { u"Graph Letters"_s } << Texts {} << Texts {}
                                   << u"John Smith, Graph Letters"_s << Texts { u"John Smith"_s };
    // The row passes in "Institute" alone, yet "Mary of Jones" is dropped: "of" counts as a stop
    // word without being listed.
    QTest::newRow("stop words add of and the")
        << Texts {} << Texts {} << Texts { u"Institute"_s } << u"John Smith, Mary of Jones"_s
        << Texts { u"John Smith"_s };
    // As a pattern "M.ry" would match Mary and drop the second name.
    QTest::newRow("stop word is literal")
        << Texts {} << Texts {} << Texts { u"M.ry"_s } << u"John Smith, Mary Jones"_s
        << Texts { u"John Smith"_s, u"Mary Jones"_s };
}

void TestStyledAuthorExtractor3::wordLists()
{
    QFETCH(Texts, journalNames);
    QFETCH(Texts, skipWords);
    QFETCH(Texts, stopWords);
    QFETCH(QString, text);
    QFETCH(Texts, names);

    // Skip words and stop words have the same type here, so swapping these two arguments would
    // still compile and quietly change what the rows test.
    const StyledAuthorExtractor3 extractor(journals(journalNames), {}, skipWords, stopWords);
    QCOMPARE(extractor.Extract(QVector<Line> { Title, line(text, 12) }), names);
}

// Checks the flag word by word, as the change from capitals to mixed case decides which names
// replace which.
void TestStyledAuthorExtractor3::uppercaseFlagsAreRecomputed()
{
    const StyledAuthorExtractor3 extractor({}, {}, {}, {});
    // The first block gives four words and the second a single empty one, so five flags are
    // expected in all.
    const QVector<QVector<Line>> blocks
        = extractor.UpdateStyleUppercase({ { line(u"SMITH O'NEIL J. Jones"_s, 12) },
            { Line { { Word { QString(), style(12) } } } } });
    QList<bool> flags;
    // Only the first line of a block is read, which is enough since each block built above has
    // exactly one; first() needs a block that is not empty.
    for (const QVector<Line> &block : blocks) {
        for (const Word &word : block.first().words)
            flags.append(word.style.allCaps);
    }
    // SMITH alone of the four words is flagged: the apostrophe, the full stop and the small
    // letters clear the flag for the others. The empty word counts as capitals. The outer
    // parentheses keep the commas in the braces from splitting the macro's arguments.
    QCOMPARE(flags, (QList<bool> { true, false, false, false, true }));
}

QTEST_GUILESS_MAIN(TestStyledAuthorExtractor3)
#include "tst_StyledAuthorExtractor3.moc"
