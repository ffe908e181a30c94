// Reads the BibTeX files given and counts the values that still hold a command after reading
// (title, journal, booktitle, publisher, series, note and the names), by command: what a user
// would see written out in the table and in every citation. With --dump, prints each such
// value, and with --values every value of those fields, to compare two builds.

#include "BenchUtils.h"

#include <importExport/BibtexParser.h>

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>
#include <QMap>
#include <QRegularExpression>
#include <QTextStream>

#include <algorithm>

using namespace Qt::StringLiterals;

// Each value goes through the same steps: it is counted if not empty, then checked for a
// backslash, then sorted under its field and its commands. The totals cover all the files
// together.
int main(int argc, char *argv[])
{
    BenchUtils::keepHomeInRunFolder();
    QCoreApplication app(argc, argv);
    BenchUtils::keepLogInRunFolder();
    QCommandLineParser parser;
    parser.setApplicationDescription(u"Counts the commands left in read BibTeX values."_s);
    parser.addHelpOption();
    parser.addOption({ u"dump"_s, u"Print each value that keeps a command."_s });
    parser.addOption({ u"values"_s, u"Print every value of the counted fields."_s });
    parser.addPositionalArgument(u"FILE.bib"_s, u"The files to read."_s, u"FILE.bib..."_s);
    parser.process(app);
    const QStringList fields { u"title"_s, u"journal"_s, u"booktitle"_s, u"publisher"_s,
        u"series"_s, u"note"_s, u"author"_s, u"editor"_s };
    // A command is a backslash with a run of letters or with one other character; the capture
    // leaves the backslash out. \LaTeX gives "LaTeX" and \& gives "&".
    static const QRegularExpression command(u"\\\\([A-Za-z]+|.)"_s);
    QTextStream out(stdout);
    QMap<QString, int> byCommand;
    QMap<QString, int> byField;
    int values = 0;
    int withCommand = 0;
    for (const QString &path : parser.positionalArguments()) {
        QFile file(path);
        // A file that cannot be opened is passed over without a message and adds nothing to the
        // counts.
        if (!file.open(QIODevice::ReadOnly))
            continue;
        BibtexParser bibtex(&file);
        while (bibtex.hasNext()) {
            const BibtexParser::Entry entry = bibtex.next();
            for (const QString &field : fields) {
                const QString value = entry.value(field);
                if (value.isEmpty())
                    continue;
                ++values;
                // Only the file name is kept of the path: /a/refs.bib with the key knuth84 gives
                // "refs.bib knuth84 title".
                const QString where = path.section(u'/', -1) + u' ' + entry.key + u' ' + field;
                if (parser.isSet(u"values"_s))
                    out << where << u'\t' << value << u'\n';
                // Most of the work is spared here: a value without a backslash cannot match the
                // expression.
                if (!value.contains(u'\\'))
                    continue;
                ++withCommand;
                ++byField[field];
                // A command counts once for each value, however often it stands there. "\alpha and
                // \alpha" adds 1 to alpha, while "\emph{\alpha}" adds 1 to each of two names, so
                // the counts by command can add up to more than the values with a command.
                QStringList seen;
                for (auto it = command.globalMatch(value); it.hasNext();) {
                    const QString name = it.next().captured(1);
                    if (!seen.contains(name))
                        seen.append(name);
                }
                for (const QString &name : std::as_const(seen))
                    ++byCommand[name];
                if (parser.isSet(u"dump"_s))
                    out << where << u'\t' << value << u'\n';
            }
        }
    }
    out << u"values %1, with a command %2\n"_s.arg(values).arg(withCommand);
    for (auto it = byField.cbegin(); it != byField.cend(); ++it)
        out << u"  field "_s << it.key() << u' ' << it.value() << u'\n';
    // The count comes first in the pair, so sorting with greater puts the most frequent command on
    // top; equal counts are ordered by name, from the end of the alphabet backwards.
    QList<std::pair<int, QString>> ranked;
    for (auto it = byCommand.cbegin(); it != byCommand.cend(); ++it)
        ranked.append({ it.value(), it.key() });
    std::sort(ranked.begin(), ranked.end(), std::greater<>());
    // The backslash that the capture left out is put back for printing.
    for (const auto &[count, name] : std::as_const(ranked))
        out << u"  \\"_s << name << u' ' << count << u'\n';
    return 0;
}
