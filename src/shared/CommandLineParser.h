#pragma once

#include <QChar>
#include <QCoreApplication>
#include <QFlags>
#include <QMap>
#include <QMultiHash>
#include <QString>
#include <QStringList>

class QTextStream;

// Splits the program's arguments into options (long "--name", optional one-letter "-n"), their
// values, non-option arguments and unknown options, and prints the option table as help.
// Options are named by their long form without the dashes and without a value placeholder.
class CommandLineParser
{
    Q_DECLARE_TR_FUNCTIONS(CommandLineParser)
public:
    enum OptionFlag {
        Internal = 1, // listed in the help only after "--show-internal"
        HasValue = 2, // takes the next argument; set for every text that contains "["
    };
    Q_DECLARE_FLAGS(OptionFlags, OptionFlag)

    // A default-constructed OptionInfo stands for "no such option".
    struct OptionInfo
    {
        QString text; // as registered, e.g. "--account [email address]"
        QChar shortName;
        QString name;
        QString help;
        QFlags<OptionFlag> flags;
    };

    CommandLineParser();

    // An option registered again under the same name replaces the earlier one.
    void addOption(const QString &shortName, const QString &longName, const QString &help,
        QFlags<OptionFlag> flags = {});
    void addOption(const QString &longName, const QString &help, QFlags<OptionFlag> flags = {});
    void setBanners(const QStringList &banners);

    // The first element is the program; it is skipped unless it starts with "-".
    void parse(const QStringList &arguments);

    bool isSet(const QString &name) const;
    // The value of the last occurrence; empty when the option did not occur.
    QString value(const QString &name) const;
    // All values in argument order.
    QStringList values(const QString &name) const;
    QStringList arguments() const { return m_arguments; }
    QStringList nonOptionArguments() const { return m_nonOptionArguments; }
    QStringList unknownOptions() const { return m_unknownOptions; }
    // Options that take a value but were given without one: last on the line, or inside a
    // group of letters. Their value() is empty, as for an explicitly empty value.
    QStringList missingValues() const { return m_missingValues; }

    QString applicationName() const;
    void printHelp(QTextStream *stream) const;
    [[nodiscard]] bool printHelpIfRequested(QTextStream *stream) const;

    OptionInfo findOption(QChar letter, const QString &name) const;
    // The registered text of the option whose name is nearest; there is no threshold.
    QString suggestOption(const QString &name) const;

private:
    QMap<QString, OptionInfo> m_options;
    QStringList m_arguments;
    QStringList m_banners;
    QStringList m_nonOptionArguments;
    QMultiHash<QString, QString> m_values;
    QStringList m_unknownOptions;
    QStringList m_missingValues;
};

Q_DECLARE_OPERATORS_FOR_FLAGS(CommandLineParser::OptionFlags)

// Whether a is nearer to target than b, by case-sensitive edit distance.
bool editDistanceLessThan(const QString &target, const QString &a, const QString &b);
