/*
 * Options are registered in a table keyed by name, and parse() walks an argument list against it,
 * filling the values and the lists of unknown options, missing values and non-option arguments.
 * The value queries and the help read those results, so parse() has to run before them, and after
 * every addOption() whose option it is to recognise. The table and the banners outlast a parse,
 * while its results are replaced by the next one.
 */
#include "CommandLineParser.h"

#include <quillery/StringUtils.h>

#include <QTextStream>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {
// Help texts start in this column (counting from 0), after four blanks and the option's text.
constexpr int HelpColumn = 30;
constexpr int Indent = 4;
} // namespace

CommandLineParser::CommandLineParser()
{
    // printHelpIfRequested() and printHelp() ask for these two by the names "help" and
    // "show-internal", so a changed text here must be matched there.
    addOption(u"-h"_s, u"--help"_s, tr("Show list of available commands"));
    addOption(u"--show-internal"_s, tr("Show help for internal commands"), Internal);
}

void CommandLineParser::addOption(const QString &shortName, const QString &longName,
    const QString &help, QFlags<OptionFlag> flags)
{
    OptionInfo option;
    option.text = longName;
    // Only a dash with one letter is taken; any other short name leaves the letter null and the
    // option reachable by its long name alone.
    if (shortName.size() == 2)
        option.shortName = shortName.at(1);
    // The name ends at the first blank: "--account [email address]" has it at 9, so the 7
    // characters from position 2 give "account". Without a blank, -1 takes the whole rest.
    const int blank = longName.indexOf(QLatin1Char(' '));
    option.name = longName.mid(2, blank < 0 ? -1 : blank - 2);
    option.help = help;
    option.flags = flags;
    if (longName.contains(QLatin1Char('[')))
        option.flags |= HasValue;
    m_options.insert(option.name, option);
}

void CommandLineParser::addOption(
    const QString &longName, const QString &help, QFlags<OptionFlag> flags)
{
    addOption(QString(), longName, help, flags);
}

void CommandLineParser::setBanners(const QStringList &banners)
{
    m_banners = banners;
}

void CommandLineParser::parse(const QStringList &arguments)
{
    m_arguments = arguments;
    m_values.clear();
    m_unknownOptions.clear();
    m_missingValues.clear();
    // A second parse must not report the first list's arguments as its own.
    m_nonOptionArguments.clear();

    for (int i = 0; i < arguments.size(); ++i) {
        const QString &argument = arguments.at(i);
        if (!argument.startsWith(QLatin1Char('-'))) {
            if (i > 0)
                m_nonOptionArguments.append(argument);
            continue;
        }
        // The length is tested first here and below, so any two-character argument is looked up by
        // its letter, even "--".
        if (argument.size() == 2 || argument.startsWith(u"--"_s)) {
            OptionInfo option;
            QString writtenName;
            if (argument.size() == 2) {
                writtenName = argument.at(1);
                option = findOption(argument.at(1), QString());
            } else {
                writtenName = argument.mid(2);
                option = findOption(QChar(), writtenName);
            }
            QString value;
            if (option.text.isEmpty()) {
                // An unknown option is also stored with an empty value, so isSet() is true for it.
                // The argument after it is not consumed but read on its own.
                m_unknownOptions.append(writtenName);
                m_values.insert(writtenName, value);
                continue;
            }
            if (option.flags.testFlag(HasValue)) {
                // The next argument is taken as it stands, even if it begins with a dash;
                // advancing i keeps the loop from reading it a second time.
                if (i + 1 < arguments.size())
                    value = arguments.at(++i);
                else
                    m_missingValues.append(option.name);
            }
            m_values.insert(option.name, value);
            continue;
        }
        // A lone hyphen is ignored; "-abc" is a group of one-letter options without values.
        for (int j = 1; j < argument.size(); ++j) {
            const OptionInfo option = findOption(argument.at(j), QString());
            if (option.text.isEmpty()) {
                m_unknownOptions.append(QString(argument.at(j)));
                continue;
            }
            m_values.insert(option.name, QString());
            if (option.flags.testFlag(HasValue))
                m_missingValues.append(option.name);
        }
    }
}

bool CommandLineParser::isSet(const QString &name) const
{
    return m_values.contains(name);
}

QString CommandLineParser::value(const QString &name) const
{
    return m_values.value(name);
}

QStringList CommandLineParser::values(const QString &name) const
{
    // The hash lists the values of a key newest first.
    QStringList result = m_values.values(name);
    std::reverse(result.begin(), result.end());
    return result;
}

QString CommandLineParser::applicationName() const
{
    const QStringList processArguments = QCoreApplication::arguments();
    return processArguments.isEmpty() ? u"application-name"_s : processArguments.first();
}

void CommandLineParser::printHelp(QTextStream *stream) const
{
    QTextStream &out = *stream;
    out << "Usage: ";
    if (m_banners.isEmpty()) {
        out << applicationName() << " [options]\n";
    } else {
        for (const QString &banner : m_banners)
            out << applicationName() << ' ' << banner << '\n';
    }
    out << '\n';

    const bool showInternal = isSet(u"show-internal"_s);
    // The map iterates by name, so the help is listed alphabetically, not in order of
    // registration.
    for (const OptionInfo &option : m_options) {
        if (option.flags.testFlag(Internal) && !showInternal)
            continue;
        out << QString(Indent, QLatin1Char(' ')) << option.text;
        // "--help" ends at 4 + 6 = 10 and gets 20 blanks. A text of 26 characters or more reaches
        // the help column, so its help starts on a new line, indented to that column.
        const int width = Indent + int(option.text.size());
        if (width >= HelpColumn)
            out << '\n' << QString(HelpColumn, QLatin1Char(' '));
        else
            out << QString(HelpColumn - width, QLatin1Char(' '));
        out << option.help << '\n';
        out.flush();
    }
    out << '\n';
}

bool CommandLineParser::printHelpIfRequested(QTextStream *stream) const
{
    if (!isSet(u"help"_s))
        return false;
    printHelp(stream);
    return true;
}

CommandLineParser::OptionInfo CommandLineParser::findOption(QChar letter, const QString &name) const
{
    for (const OptionInfo &option : m_options) {
        // The null check matters for searches by name, which pass a null letter: without it they
        // would match the first option that has no short form.
        if ((!option.shortName.isNull() && option.shortName == letter) || option.name == name)
            return option;
    }
    return OptionInfo();
}

QString CommandLineParser::suggestOption(const QString &name) const
{
    QStringList names = m_options.keys();
    if (names.isEmpty())
        return QString();
    // The keys come sorted and the sort is stable, so among equally near names the alphabetically
    // first is suggested.
    std::stable_sort(names.begin(), names.end(),
        [&name](const QString &a, const QString &b) { return editDistanceLessThan(name, a, b); });
    return findOption(QChar(), names.first()).text;
}

bool editDistanceLessThan(const QString &target, const QString &a, const QString &b)
{
    return StringUtils::editDistance(target, a) < StringUtils::editDistance(target, b);
}
