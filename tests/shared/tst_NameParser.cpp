/*
 * Checks how a personal name is split into parts, from comma-separated and from BibTeX input, and
 * how parts are written out again. A parsed name is a list with the given names first, one to an
 * element, and the last name at the end together with its particles and suffix. The tables feed
 * one test function each, and the expected lists are mostly written in a short form that parts()
 * splits. One test goes the other way, from parts to text and back, and the last one deals with
 * whole lists of names.
 */
#include <shared/NameParser.h>

#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// A name-part list written with slashes between its elements: "John / R / Smith".
QStringList parts(const QString &slashed)
{
    // The separator is a slash with a blank on both sides, so an element may hold blanks itself:
    // "Ludwig / van Beethoven" has two elements. "Anna / " gives "Anna" and an empty last name.
    return slashed.split(u" / "_s);
}

} // namespace

class TestNameParser : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void commaSeparated_data();
    void commaSeparated();
    void commaSeparatedFormReadsBack_data();
    void commaSeparatedFormReadsBack();
    void bibtex_data();
    void bibtex();
    void output_data();
    void output();
    void nameLists();
};

void TestNameParser::commaSeparated_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("normalizeCase");
    QTest::addColumn<QStringList>("nameParts");

    QTest::newRow("last, first") << u"Smith, John"_s << false << parts(u"John / Smith"_s);
    // The dots separate the initials and are dropped.
    QTest::newRow("initials with dots") << u"Smith, J.R."_s << false << parts(u"J / R / Smith"_s);
    // The suffix joins the last name after a blank, without its comma.
    QTest::newRow("suffix after second comma")
        << u"Smith, John, Jr."_s << false << parts(u"John / Smith Jr."_s);
    QTest::newRow("numeral suffix after the given names")
        << u"Smith, John III"_s << false << parts(u"John / Smith III"_s);
    QTest::newRow("suffix after the given names")
        << u"Smith, J. R. Jr."_s << false << parts(u"J / R / Smith Jr."_s);
    // Without a comma the last word would be the last name, but III is a suffix, so the word
    // before it is taken and III is added to it.
    QTest::newRow("numeral suffix, first name first")
        << u"John Smith III"_s << false << parts(u"John / Smith III"_s);
    QTest::newRow("suffix after the last name and initials")
        << u"Smith J R Jr."_s << false << parts(u"J / R / Smith Jr."_s);
    // Nothing but a suffix follows the comma, so the text before it is read as a whole name, first
    // name first. In the row with "Smith, Jr." one word stands there, and the result is a single
    // element.
    QTest::newRow("suffix alone after the comma")
        << u"Martin Luther King, Jr."_s << false << parts(u"Martin / Luther / King Jr."_s);
    QTest::newRow("suffix alone after the last name") << u"Smith, Jr."_s << false
                                                      << parts(u"Smith Jr."_s);
    // Lower-case words before the last name become part of it, here and for "de la" and "ter"
    // below.
    QTest::newRow("particle, first name first")
        << u"Ludwig van Beethoven"_s << false << parts(u"Ludwig / van Beethoven"_s);
    QTest::newRow("particles, first name first")
        << u"Jean de la Fontaine"_s << false << parts(u"Jean / de la Fontaine"_s);
    QTest::newRow("particle and suffix, first name first")
        << u"Jan ter Horst Jr."_s << false << parts(u"Jan / ter Horst Jr."_s);
    // When the whole name is in lower case, nothing sets a particle apart from the other words, so
    // "van" stays an element of its own.
    QTest::newRow("lower-case name has no particles")
        << u"john van smith"_s << false << parts(u"john / van / smith"_s);
    // Here the second field is the suffix, so the given names are taken from the third.
    QTest::newRow("suffix before the given names")
        << u"Ford, Jr., Henry"_s << false << parts(u"Henry / Ford Jr."_s);
    // Read from what the writer makes of it, the suffix moves to the last name.
    QTest::newRow("suffix between the given names and the last name")
        << u"John Jr Smith"_s << false << parts(u"John / Smith Jr"_s);
    QTest::newRow("suffix between the given names and particles")
        << u"John Jr van Smith"_s << false << parts(u"John / van Smith Jr"_s);
    // Both suffixes go behind the last name in the order in which they were found.
    QTest::newRow("suffix after the given names, then a second comma")
        << u"Smith, John Jr., PhD"_s << false << parts(u"John / Smith Jr. PhD"_s);
    // Capitals after an ordinary word are read as initials, so the first word is the last name.
    // "JOHN LI" below is in capitals throughout, which says nothing about LI, and it is read first
    // name first.
    QTest::newRow("initials without points after the last name")
        << u"Smith JA"_s << false << parts(u"J / A / Smith"_s);
    QTest::newRow("initials with points after the last name")
        << u"Smith J.A."_s << false << parts(u"J / A / Smith"_s);
    QTest::newRow("name in capitals keeps its order")
        << u"JOHN LI"_s << false << parts(u"JOHN / LI"_s);
    // II is split into two initials here, while III after a given name, as in "Smith, John III",
    // is a suffix.
    QTest::newRow("initials alone after the comma")
        << u"Smith, II"_s << false << parts(u"I / I / Smith"_s);
    QTest::newRow("several given names") << u"Tolkien,  John Ronald  Reuel"_s << false
                                         << parts(u"John / Ronald / Reuel / Tolkien"_s);
    QTest::newRow("last name followed by initials")
        << u"Smith J R"_s << false << parts(u"J / R / Smith"_s);
    QTest::newRow("first name first") << u"John Smith"_s << false << parts(u"John / Smith"_s);
    QTest::newRow("two blanks") << u"John  Smith"_s << false << parts(u"John / Smith"_s);
    QTest::newRow("trailing blank") << u"John Smith "_s << false << parts(u"John / Smith"_s);
    // Four capitals are taken for a word. Three are still initials: bibtex_data has "JRR" become
    // J, R and R.
    QTest::newRow("four capitals stay whole")
        << u"ABCD Smith"_s << false << parts(u"ABCD / Smith"_s);
    QTest::newRow("hyphenated initials stay whole")
        << u"Sartre, J-P"_s << false << parts(u"J-P / Sartre"_s);
    // Even an empty text gives one element, an empty one, so the result has a last element to
    // take.
    QTest::newRow("empty") << QString() << false << QStringList { QString() };
    QTest::newRow("line break after the last name")
        << u"John Smith\n"_s << false << parts(u"John / Smith"_s);
    // Line breaks count as blanks, and a run of them separates two names once.
    QTest::newRow("line breaks beside the given names")
        << u"Smith, John\n Paul\r\n"_s << false << parts(u"John / Paul / Smith"_s);
    QTest::newRow("normalized case") << u"SMITH, JOHN"_s << true << parts(u"John / Smith"_s);
    // The first letter of a word is a capital and the rest becomes lower case, also after a hyphen
    // or a prefix such as Mc.
    QTest::newRow("normalized case lowers inner capitals")
        << u"McDonald, JEAN-PIERRE"_s << true << parts(u"Jean-pierre / Mcdonald"_s);
    // "smith" gains its capital, and the initials are still split at their dots.
    QTest::newRow("normalized case keeps initials")
        << u"smith, J.R."_s << true << parts(u"J / R / Smith"_s);
}

void TestNameParser::commaSeparated()
{
    QFETCH(QString, text);
    QFETCH(bool, normalizeCase);
    QFETCH(QStringList, nameParts);

    const NameParser::InputProcessingFlags flags
        = normalizeCase ? NameParser::NormalizeCase : NameParser::InputProcessingFlags();
    QCOMPARE(NameParser::parseName(text, NameParser::CommaSeparatedInput, flags), nameParts);
}

// The rows run from parts to text. A comma more or less decides how the text is read back, so the
// odd-looking commas below are needed.
void TestNameParser::commaSeparatedFormReadsBack_data()
{
    QTest::addColumn<QStringList>("nameParts");
    QTest::addColumn<QString>("text");

    QTest::newRow("person") << parts(u"John / R / Smith"_s) << u"Smith, John R"_s;
    QTest::newRow("one word") << parts(u"Plato"_s) << u"Plato"_s;
    // The trailing comma marks what stands before it as the last name. Without a comma, three
    // words would normally be read as given names and a last name.
    QTest::newRow("corporate name")
        << parts(u"World Health Organization"_s) << u"World Health Organization,"_s;
    // What follows the last name is written after the given names, as further fields, and keeps
    // its own comma.
    QTest::newRow("suffix and degree")
        << parts(u"John / Smith Jr., PhD"_s) << u"Smith, John, Jr., PhD"_s;
    // The reader takes "University of" as the last name and finds no given names in the empty
    // second field. It then adds the rest, "California, Berkeley", behind the last name, which
    // restores the full name with its one comma.
    QTest::newRow("corporate name with a comma") << parts(u"University of California, Berkeley"_s)
                                                 << u"University of, , California, Berkeley"_s;
    // The forms other writers give these names, which bibutils reads as the same name.
    QTest::newRow("company") << parts(u"Timeworks, Inc"_s) << u"Timeworks, Inc"_s;
    // The fields for the last and the given names are empty, so everything after them is kept as
    // it stands. "Stock-Allen, In" alone would look like a last name and a given name.
    QTest::newRow("comma in a one-part name that names no organisation")
        << parts(u"Stock-Allen, In"_s) << u", , Stock-Allen, In"_s;
    // The last name goes into the third place, after the given name, because a reader would split
    // it at its comma in the first place.
    QTest::newRow("comma without a blank before it")
        << parts(u"Anna / Smith,Jones"_s) << u", Anna, Smith,Jones"_s;
    // Nothing stands before the comma, so Anna is a given name and the last name stays empty.
    QTest::newRow("no last name") << parts(u"Anna / "_s) << u", Anna"_s;
    // The comma at the end makes Sr a given name. "Rc, Sr" would be read like "Smith, Jr.", as one
    // last name with its suffix.
    QTest::newRow("given name that reads as a suffix") << parts(u"Sr / Rc"_s) << u"Rc, Sr,"_s;
    // Co. needs the same closing comma, since "Timeworks, Inc" is read as one company name.
    QTest::newRow("given name that reads as a company's form")
        << parts(u"Co. / Smith"_s) << u"Smith, Co.,"_s;
}

// What the RIS and EndNote writers write must give their readers the same parts.
void TestNameParser::commaSeparatedFormReadsBack()
{
    QFETCH(QStringList, nameParts);
    QFETCH(QString, text);
    QCOMPARE(NameParser::formatCommaSeparatedName(nameParts), text);
    QCOMPARE(
        NameParser::parseName(text, NameParser::CommaSeparatedInput, NameParser::KeepOrganisations),
        nameParts);
}

// The second column holds the four BibTeX fields in the order given names, particles, last name,
// suffix. The third holds the parts made of them, where the given names are split into words and
// the other three fields are joined to the last element.
void TestNameParser::bibtex_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("firstVonLastJr");
    QTest::addColumn<QStringList>("nameParts");

    QTest::newRow("form A with particle")
        << u"Ludwig van Beethoven"_s
        << QStringList { u"Ludwig"_s, u"van"_s, u"Beethoven"_s, QString() }
        << parts(u"Ludwig / van Beethoven"_s);
    // No word is in lower case, so there are no particles and the last name is the final word
    // alone.
    QTest::newRow("form A without particle")
        << u"John Ronald Tolkien"_s
        << QStringList { u"John Ronald"_s, QString(), u"Tolkien"_s, QString() }
        << parts(u"John / Ronald / Tolkien"_s);
    QTest::newRow("form B") << u"van Beethoven, Ludwig"_s
                            << QStringList { u"Ludwig"_s, u"van"_s, u"Beethoven"_s, QString() }
                            << parts(u"Ludwig / van Beethoven"_s);
    QTest::newRow("form B, several particles")
        << u"de la Cruz, Juan"_s << QStringList { u"Juan"_s, u"de la"_s, u"Cruz"_s, QString() }
        << parts(u"Juan / de la Cruz"_s);
    // "De" has a capital, but it stands before the lower-case "la" and so belongs to the
    // particles; the last name begins after the last lower-case word.
    QTest::newRow("form B keeps words before the particles")
        << u"De la Fuente, Juan"_s << QStringList { u"Juan"_s, u"De la"_s, u"Fuente"_s, QString() }
        << parts(u"Juan / De la Fuente"_s);
    QTest::newRow("form C") << u"Ford, Jr., Henry"_s
                            << QStringList { u"Henry"_s, QString(), u"Ford"_s, u"Jr."_s }
                            << parts(u"Henry / Ford Jr."_s);
    // The group counts as one word. The braces are gone from the result, and without given names
    // the parts hold a single element.
    QTest::newRow("braces protect blanks")
        << u"{Barnes and Noble}"_s
        << QStringList { QString(), QString(), u"Barnes and Noble"_s, QString() }
        << QStringList { u"Barnes and Noble"_s };
    // The comma inside the group separates nothing. The one outside does, so Ltd lands in the
    // given names and not in the suffix.
    QTest::newRow("braces protect commas")
        << u"{Smith, Jones and Co}, Ltd"_s
        << QStringList { u"Ltd"_s, QString(), u"Smith, Jones and Co"_s, QString() }
        << parts(u"Ltd / Smith, Jones and Co"_s);
    // The first field joins the given names with blanks, and the group can no longer be seen in
    // it. The parts are expected to keep "Jean, Paul" as one element, so they can't be made by
    // splitting that field at its blanks.
    QTest::newRow("braced given name holding a comma stays one")
        << u"Dupont, {Jean, Paul} Marie"_s
        << QStringList { u"Jean, Paul Marie"_s, QString(), u"Dupont"_s, QString() }
        << QStringList { u"Jean, Paul"_s, u"Marie"_s, u"Dupont"_s };
    // Read back from the file written of it, it has no blank.
    QTest::newRow("braced given name with blanks at its ends")
        << u"Smith, { K.}"_s << QStringList { u"K."_s, QString(), u"Smith"_s, QString() }
        << parts(u"K / Smith"_s);
    // Inside a group among the given names, "de la" is not treated as particles.
    QTest::newRow("braced given name holding a blank stays one")
        << u"Doe, {de la Cruz}"_s << QStringList { u"de la Cruz"_s, QString(), u"Doe"_s, QString() }
        << QStringList { u"de la Cruz"_s, u"Doe"_s };
    // The group ends the command word, and the blank it holds is the name's.
    QTest::newRow("braced word holding a command word before a blank")
        << u"{Pe\\~\\TeX{ n}}"_s
        << QStringList { QString(), QString(), u"Pe\\~\\TeX{} n"_s, QString() }
        << QStringList { u"Pe\\~\\TeX{} n"_s };
    // The blank at the end is dropped, and as nothing follows the command, it needs no empty
    // group.
    QTest::newRow("braced command word before a blank that ends the name")
        << u"{{\\k} }"_s << QStringList { QString(), QString(), u"\\k"_s, QString() }
        << QStringList { u"\\k"_s };
    // Written back, the name has one blank there: the braces' blanks are one.
    QTest::newRow("blanks the braces stood between")
        << u"{World {Health } Organization}"_s
        << QStringList { QString(), QString(), u"World Health Organization"_s, QString() }
        << QStringList { u"World Health Organization"_s };
    QTest::newRow("blank before the comma")
        << u"Smith , John"_s << QStringList { u"John"_s, QString(), u"Smith"_s, QString() }
        << parts(u"John / Smith"_s);
    QTest::newRow("blanks before both commas")
        << u"Ford , Jr. , Henry"_s << QStringList { u"Henry"_s, QString(), u"Ford"_s, u"Jr."_s }
        << parts(u"Henry / Ford Jr."_s);
    // With every word in lower case the whole name is taken for particles and the last name is
    // empty. The parts still hold the text as their one element.
    QTest::newRow("particles only")
        << u"jean de la"_s << QStringList { QString(), u"jean de la"_s, QString(), QString() }
        << QStringList { u"jean de la"_s };
    // The field keeps "JRR" as written; the split into initials happens when the parts are made.
    QTest::newRow("initials split")
        << u"Smith, JRR"_s << QStringList { u"JRR"_s, QString(), u"Smith"_s, QString() }
        << parts(u"J / R / R / Smith"_s);
    // A dot alone holds no initials: it stays, as it does when braced with a blank ("{. }").
    QTest::newRow("dot alone stays")
        << u"Mohawk, Jennifer . Ltd"_s
        << QStringList { u"Jennifer . Ltd"_s, QString(), u"Mohawk"_s, QString() }
        << parts(u"Jennifer / . / Ltd / Mohawk"_s);
    QTest::newRow("braced blank is no word")
        << u"Smith, John { } Paul"_s
        << QStringList { u"John Paul"_s, QString(), u"Smith"_s, QString() }
        << parts(u"John / Paul / Smith"_s);
    // A command the reader kept as written stays the command it was.
    QTest::newRow("braces that end a command word")
        << u"{\\T}UB {\\foo}\\bar{}x, A{\\'e}"_s
        << QStringList { u"A\\'e"_s, QString(), u"\\T{}UB \\foo\\bar{}x"_s, QString() }
        << parts(u"A\\'e / \\T{}UB \\foo\\bar{}x"_s);
    QTest::newRow("leading blank")
        << u" Jones, Bob"_s << QStringList { u"Bob"_s, QString(), u"Jones"_s, QString() }
        << parts(u"Bob / Jones"_s);
    QTest::newRow("empty") << QString()
                           << QStringList { QString(), QString(), QString(), QString() }
                           << QStringList { QString() };
}

void TestNameParser::bibtex()
{
    QFETCH(QString, text);
    QFETCH(QStringList, firstVonLastJr);
    QFETCH(QStringList, nameParts);

    const NameParser::BibtexName name = NameParser::parseBibtexName(text);
    // The fields and the parts come from two separate calls, so a failure shows which of the two
    // results is off.
    QCOMPARE((QStringList { name.first, name.von, name.last, name.jr }), firstVonLastJr);
    QCOMPARE(NameParser::parseName(text, NameParser::BibtexInput), nameParts);
}

void TestNameParser::output_data()
{
    QTest::addColumn<QStringList>("nameParts");
    // Held as int so that a row can pass a number outside the enum, as the one with 42 does.
    QTest::addColumn<int>("format");
    QTest::addColumn<QString>("text");

    const int bibtex = NameParser::BibtexOutput;
    const int lastFirst = NameParser::LastNameFirstOutput;
    const int firstFirst = NameParser::FirstNameFirstOutput;
    const int initials = NameParser::InitialsOutput;

    // A particle that is an element of its own is moved from the given names to the last name.
    QTest::newRow("bibtex, particle")
        << parts(u"Ludwig / van / Beethoven"_s) << bibtex << u"van Beethoven, Ludwig"_s;
    QTest::newRow("bibtex, plain") << parts(u"John / Smith"_s) << bibtex << u"Smith, John"_s;
    // The lower-case word is a particle and no given name is left, so no comma is written. The
    // single letter in the next row is a given name all the same.
    QTest::newRow("bibtex, particle only") << parts(u"de / Smith"_s) << bibtex << u"de Smith"_s;
    QTest::newRow("bibtex, one-letter given name")
        << parts(u"a / Smith"_s) << bibtex << u"Smith, a"_s;
    // Capitalised words are put in braces to stay together as one last name. A lower-case
    // particle, as in "van Beethoven", is written without them.
    QTest::newRow("bibtex, capitalised words braced")
        << parts(u"Juan / De La Cruz"_s) << bibtex << u"{De La Cruz}, Juan"_s;
    // The last name gets a capital, so this text does not read back as the parts it came from.
    QTest::newRow("bibtex, lower-case last name")
        << parts(u"John / smith"_s) << bibtex << u"Smith, John"_s;
    QTest::newRow("bibtex, particle inside last name")
        << parts(u"Ludwig / van Beethoven"_s) << bibtex << u"van Beethoven, Ludwig"_s;
    QTest::newRow("bibtex, single element") << QStringList { u"Plato"_s } << bibtex << u"Plato"_s;
    // Every part is balanced on its own, as the two change places: "J{ohn" gets a closing brace at
    // its end, and "Sm}ith" an opening one at its start.
    QTest::newRow("bibtex, unbalanced braces")
        << parts(u"J{ohn / Sm}ith"_s) << bibtex << u"{Sm}ith, J{ohn}"_s;
    QTest::newRow("bibtex, empty") << QStringList {} << bibtex << QString();
    QTest::newRow("last name first")
        << parts(u"John / R / Smith"_s) << lastFirst << u"Smith, John R"_s;
    QTest::newRow("last name first, single element")
        << QStringList { u"Plato"_s } << lastFirst << u"Plato"_s;
    QTest::newRow("last name first, empty") << QStringList {} << lastFirst << QString();
    QTest::newRow("first name first")
        << parts(u"John / R / Smith"_s) << firstFirst << u"John R Smith"_s;
    // The first letters of the given names are run together without dots or blanks.
    QTest::newRow("initials") << parts(u"John / Ronald / Tolkien"_s) << initials << u"JR Tolkien"_s;
    // "jean" is in lower case and is written in full, followed by the P of Paul.
    QTest::newRow("initials keep lower-case given names")
        << parts(u"jean / Paul / Sartre"_s) << initials << u"jeanP Sartre"_s;
    // The blank before the last name is written even when no initials precede it.
    QTest::newRow("initials, single element")
        << QStringList { u"Plato"_s } << initials << u" Plato"_s;
    QTest::newRow("unknown format writes bibtex")
        << parts(u"John / Smith"_s) << 42 << u"Smith, John"_s;
}

void TestNameParser::output()
{
    QFETCH(QStringList, nameParts);
    QFETCH(int, format);
    QFETCH(QString, text);

    QString appended = u"> "_s;
    // The text is appended to what the string already holds, which the "> " in front makes
    // visible.
    NameParser::formatName(&appended, nameParts, NameParser::OutputFormat(format));
    QCOMPARE(appended, u"> "_s + text);
}

void TestNameParser::nameLists()
{
    // The empty piece between the two semicolons gives no name, and the blanks after a semicolon
    // do not reach the parts.
    const QList<QStringList> names = NameParser::parseNameList(
        u"Smith, John;;Doe, Jane; van Beethoven, Ludwig"_s, NameParser::BibtexInput, u';');
    const QList<QStringList> expected { parts(u"John / Smith"_s), parts(u"Jane / Doe"_s),
        parts(u"Ludwig / van Beethoven"_s) };
    QCOMPARE(names, expected);

    // A limit on the number of names written, and the text expected with it for the three names
    // above.
    struct Case
    {
        int maxNames;
        QString text;
    };
    // With a limit of 2 the third name gives way to "et al.", a limit of 3 fits them all, and a
    // limit of 0 leaves "et al." alone with its leading blank.
    const Case cases[] = {
        { 2, u"Smith, John; Doe, Jane et al."_s },
        { 3, u"Smith, John; Doe, Jane; van Beethoven, Ludwig"_s },
        { 0, u" et al."_s },
    };
    for (const Case &c : cases) {
        QString text;
        NameParser::formatNameList(
            &text, names, NameParser::LastNameFirstOutput, u"; "_s, c.maxNames);
        QCOMPARE(text, c.text);
    }
    // An empty list writes nothing even with a limit of 0, since no name has been left out.
    QString empty;
    NameParser::formatNameList(&empty, {}, NameParser::BibtexOutput, u", "_s, 0);
    QVERIFY(empty.isEmpty());
}

QTEST_GUILESS_MAIN(TestNameParser)
#include "tst_NameParser.moc"
