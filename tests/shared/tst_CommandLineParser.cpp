/*
 * Feeds argument lists to CommandLineParser and compares everything it reports afterwards, then
 * checks the help text and the suggestions for misspelt names. Options are registered first
 * through registerOptions(), then parse() runs, and only then are the query methods asked. The
 * parse and help tests are table driven: a _data method fills rows and Qt Test calls the method of
 * the same name once per row. Each test builds its own parser, so no state passes between rows.
 */
#include <shared/CommandLineParser.h>

#include <QHash>
#include <QTest>
#include <QTextStream>

using namespace Qt::StringLiterals;

namespace {
// One row of the parse table: the arguments going in and the state expected to come out.
// missingValues has a default, so most rows leave it off the end of their initialiser.
struct ParseCase
{
    QStringList arguments;
    // Keys carry no hyphens. A set option without a value is listed with one null string, since
    // values() returns one entry per occurrence.
    QHash<QString, QStringList> values; // every option expected to be set, with its values
    QStringList nonOptionArguments;
    QStringList unknownOptions;
    QStringList missingValues = {}; // value options given without their value
};

// Covers both kinds of option. The bracketed part makes --account take the next argument as its
// value, while --reset has no brackets and takes none. The options --help, with its letter -h, and
// --show-internal are known to the parser without being registered here.
void registerOptions(CommandLineParser *parser)
{
    parser->addOption(u"-a"_s, u"--account [email address]"_s, u"Account to use"_s);
    parser->addOption(u"--reset"_s, u"Reset settings"_s);
}

// Renders the whole help into a string, so that layout can be compared character by character,
// blanks included.
QString helpOf(const CommandLineParser &parser)
{
    QString text;
    QTextStream stream(&text);
    parser.printHelp(&stream);
    stream.flush();
    return text;
}
} // namespace

// The macro specialises a Qt template and so has to stand at global scope, outside the unnamed
// namespace. It lets a test table column hold a ParseCase.
Q_DECLARE_METATYPE(ParseCase)

class TestCommandLineParser : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void parse_data();
    void parse();
    void secondParseStartsAfresh();
    void helpLayout_data();
    void helpLayout();
    void helpOnlyWhenRequested();
    void suggestOption_data();
    void suggestOption();
};

void TestCommandLineParser::parse_data()
{
    QTest::addColumn<ParseCase>("c");
    // A first argument without a leading hyphen is taken as the program name and does not turn up
    // among the non-option arguments.
    const QString program = u"quillery"_s;
    QTest::newRow("short form takes value")
        << ParseCase { { program, u"-a"_s, u"x"_s }, { { u"account"_s, { u"x"_s } } }, {}, {} };
    // The option still counts as set here. Its value compares equal to the one in the next row, as
    // QString() equals an empty string, so only missingValues() tells the two cases apart.
    QTest::newRow("value option last is missing its value")
        << ParseCase { { program, u"--account"_s }, { { u"account"_s, { QString() } } }, {}, {},
               { u"account"_s } };
    QTest::newRow("explicitly empty value is not missing")
        << ParseCase { { program, u"--account"_s, QString() }, { { u"account"_s, { QString() } } },
               {}, {} };
    // A value option takes the next argument unconditionally, so reset must stay unset in this
    // row, which the second loop of parse() checks.
    QTest::newRow("value is taken even when it looks like an option")
        << ParseCase { { program, u"--account"_s, u"--reset"_s },
               { { u"account"_s, { u"--reset"_s } } }, {}, {} };
    // There is no --name=value syntax: the whole text "account=x" becomes an unknown name, and
    // account itself stays unset.
    QTest::newRow("equals sign is part of the name") << ParseCase { { program, u"--account=x"_s },
        { { u"account=x"_s, { QString() } } }, {}, { u"account=x"_s } };
    QTest::newRow("repeated option keeps argument order")
        << ParseCase { { program, u"--account"_s, u"a"_s, u"-a"_s, u"b"_s },
               { { u"account"_s, { u"a"_s, u"b"_s } } }, {}, {} };
    QTest::newRow("non-option arguments in order")
        << ParseCase { { program, u"one"_s, u"--reset"_s, u"two"_s },
               { { u"reset"_s, { QString() } } }, { u"one"_s, u"two"_s }, {} };
    QTest::newRow("first argument is an option when it starts with a hyphen")
        << ParseCase { { u"-h"_s, u"file"_s }, { { u"help"_s, { QString() } } }, { u"file"_s },
               {} };
    // The hyphen is neither a non-option argument nor an unknown option; it is found in
    // arguments() alone.
    QTest::newRow("lone hyphen leaves no trace") << ParseCase { { program, u"-"_s }, {}, {}, {} };
    QTest::newRow("group with unknown letter")
        << ParseCase { { program, u"-hz"_s }, { { u"help"_s, { QString() } } }, {}, { u"z"_s } };
    // "-ha" sets help and account, but a letter inside a group never reaches for the next
    // argument. So "x" ends up as a non-option argument and account is reported as missing its
    // value.
    QTest::newRow("group takes no value") << ParseCase { { program, u"-ha"_s, u"x"_s },
        { { u"help"_s, { QString() } }, { u"account"_s, { QString() } } }, { u"x"_s }, {},
        { u"account"_s } };
    QTest::newRow("unknown letter counts as set")
        << ParseCase { { program, u"-z"_s }, { { u"z"_s, { QString() } } }, {}, { u"z"_s } };
    QTest::newRow("unknown long option counts as set") << ParseCase { { program, u"--verbose"_s },
        { { u"verbose"_s, { QString() } } }, {}, { u"verbose"_s } };
    // After the first hyphen a single character is left, so this is read like "-z", with "-" as
    // the letter. It does not end option parsing.
    QTest::newRow("two hyphens alone are the unknown letter hyphen")
        << ParseCase { { program, u"--"_s }, { { u"-"_s, { QString() } } }, {}, { u"-"_s } };
}

void TestCommandLineParser::parse()
{
    QFETCH(ParseCase, c);
    CommandLineParser parser;
    registerOptions(&parser);
    parser.parse(c.arguments);

    QCOMPARE(parser.arguments(), c.arguments);
    QCOMPARE(parser.nonOptionArguments(), c.nonOptionArguments);
    QCOMPARE(parser.unknownOptions(), c.unknownOptions);
    QCOMPARE(parser.missingValues(), c.missingValues);
    // An option given twice must return both values in order from values(), while value() returns
    // the last: for "--account a -a b" that is "b".
    for (auto it = c.values.cbegin(); it != c.values.cend(); ++it) {
        QVERIFY2(parser.isSet(it.key()), qPrintable(it.key()));
        QCOMPARE(parser.values(it.key()), it.value());
        QCOMPARE(parser.value(it.key()), it.value().last());
    }
    // Catches options set by mistake. A known option the row does not list must read as unset,
    // with a null value and an empty list.
    for (const QString &name : { u"account"_s, u"reset"_s, u"help"_s, u"show-internal"_s }) {
        if (!c.values.contains(name)) {
            QVERIFY2(!parser.isSet(name), qPrintable(name));
            QCOMPARE(parser.value(name), QString());
            QCOMPARE(parser.values(name), QStringList());
        }
    }
}

void TestCommandLineParser::secondParseStartsAfresh()
{
    CommandLineParser parser;
    registerOptions(&parser);
    // Fills every result at once: "first" as non-option argument, reset as set, "z" as unknown and
    // account as missing its value. The second parse must clear them all but keep the registered
    // options.
    parser.parse({ u"quillery"_s, u"first"_s, u"--reset"_s, u"-z"_s, u"-a"_s });
    parser.parse({ u"quillery"_s, u"second"_s });
    QCOMPARE(parser.nonOptionArguments(), QStringList { u"second"_s });
    QVERIFY(parser.unknownOptions().isEmpty());
    QVERIFY(parser.missingValues().isEmpty());
    QVERIFY(!parser.isSet(u"reset"_s));
}

void TestCommandLineParser::helpLayout_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QStringList>("banners");
    QTest::addColumn<QString>("expected"); // %1 stands for the application name

    // Help texts start at column 30: four blanks, the option, then padding. "--reset" has 7
    // characters, so 4 + 7 + 19 = 30. Entries are expected in alphabetical order, not in order of
    // registration.
    const QString help = u"    --help                    Show list of available commands\n"_s;
    const QString internal = u"    --show-internal           Show help for internal commands\n"_s;
    const QString head = u"    --account [email address] Account to use\n"_s + help
        + u"    --log [path to the log file]\n"_s + QString(30, u' ') + u"Log file\n"_s;

    QTest::newRow("plain") << QStringList { u"quillery"_s } << QStringList()
                           << u"Usage: %1 [options]\n\n"_s + head + u"    --reset"_s
            + QString(19, u' ') + u"Reset settings\n\n"_s;
    // Internal options, --show-internal itself among them, are listed only after that option has
    // been parsed.
    QTest::newRow("internal options after show-internal")
        << QStringList { u"quillery"_s, u"--show-internal"_s } << QStringList()
        << u"Usage: %1 [options]\n\n"_s + head + u"    --reset"_s + QString(19, u' ')
            + u"Reset settings\n"_s + u"    --secret"_s + QString(18, u' ') + u"Hidden\n"_s
            + internal + u"\n"_s;
    // Banners replace the default "[options]" line. Only the first line carries "Usage: ", and
    // each one starts with the application name.
    QTest::newRow("banners") << QStringList { u"quillery"_s }
                             << QStringList { u"[options] <file>"_s, u"--reset"_s }
                             << u"Usage: %1 [options] <file>\n%1 --reset\n\n"_s + head
            + u"    --reset"_s + QString(19, u' ') + u"Reset settings\n\n"_s;
}

void TestCommandLineParser::helpLayout()
{
    QFETCH(QStringList, arguments);
    QFETCH(QStringList, banners);
    QFETCH(QString, expected);
    CommandLineParser parser;
    registerOptions(&parser);
    // The account's 25 characters get one blank before the help; these 26 wrap.
    parser.addOption(u"-l"_s, u"--log [path to the log file]"_s, u"Log file"_s);
    parser.addOption(u"--secret"_s, u"Hidden"_s, CommandLineParser::Internal);
    parser.setBanners(banners);
    // Must precede the help, because the parsed arguments decide whether internal options are
    // shown.
    parser.parse(arguments);
    // arg() replaces every %1, so one call fills in the name on both banner lines.
    QCOMPARE(helpOf(parser), expected.arg(parser.applicationName()));
}

void TestCommandLineParser::helpOnlyWhenRequested()
{
    CommandLineParser parser;
    QString text;
    QTextStream stream(&text);
    // Without -h nothing may be written and false comes back, which lets a caller carry on with
    // its normal work.
    parser.parse({ u"quillery"_s });
    QVERIFY(!parser.printHelpIfRequested(&stream));
    QVERIFY(text.isEmpty());
    parser.parse({ u"quillery"_s, u"-h"_s });
    QVERIFY(parser.printHelpIfRequested(&stream));
    stream.flush();
    QVERIFY(text.startsWith(u"Usage: "_s));
}

void TestCommandLineParser::suggestOption_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("expected");
    // The answer is the option as it was registered, brackets included, not the bare name.
    QTest::newRow("misspelt") << u"acount"_s << u"--account [email address]"_s;
    QTest::newRow("hidden options count") << u"show-intrnal"_s << u"--show-internal"_s;
    // There is no cut-off: "xyz" shares no letter with "help" and still gets a suggestion, so a
    // caller cannot take the answer as proof of a near match.
    QTest::newRow("far away still gets an answer") << u"xyz"_s << u"--help"_s;
}

void TestCommandLineParser::suggestOption()
{
    QFETCH(QString, name);
    QFETCH(QString, expected);
    CommandLineParser parser;
    registerOptions(&parser);
    // Suggestions need only the registered options; no parse() has to come first.
    QCOMPARE(parser.suggestOption(name), expected);
}

// The class uses Q_OBJECT inside a source file, so the moc output has to be included after it.
QTEST_GUILESS_MAIN(TestCommandLineParser)
#include "tst_CommandLineParser.moc"
