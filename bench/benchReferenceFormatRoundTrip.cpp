// Reads every installed .bib file (TeX Live's bibtex/bib tree and the TeX Live documentation,
// whose example files of apacite and biblatex-apa come compressed) through our BibTeX import,
// writes the documents as RIS and as EndNote XML, reads each file back through our import and
// through bibutils, and prints per format and per field how many values came back equal.
// With --every-type, a small library of every document type instead (EveryTypeLibrary).

#include "BenchUtils.h"
#include "EveryTypeLibrary.h"
#include "ReferenceFormatRoundTrip.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDirIterator>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// Gives a dash when there is nothing to count, which avoids dividing by zero. The counts become
// doubles before the division, so 3 of 8 gives 37.5 and not 0.
QString percent(qint64 equal, qint64 values)
{
    return values == 0 ? u"-"_s : QString::number(100.0 * double(equal) / double(values), 'f', 1);
}

} // namespace

// Collects the sources, runs each through both formats while adding up the results, then prints
// one summary and one table per format. A wrong --every-type value or an unusable work folder ends
// it with code 1; files that are skipped do not change the exit code.
int main(int argc, char **argv)
{
    BenchUtils::keepHomeInRunFolder();
    QCoreApplication app(argc, argv);
    BenchUtils::keepLogInRunFolder();
    QStandardPaths::setTestModeEnabled(true);
    Document::registerMetaTypes();
    QCommandLineParser parser;
    parser.addHelpOption();
    parser.addOption({ u"details"_s,
        u"Print each value that did not come back, through our import and through bibutils."_s });
    parser.addOption({ u"field"_s, u"Print only the changes of this field."_s, u"name"_s });
    parser.addOption({ u"no-bibutils"_s, u"Read the files back through our import only."_s });
    parser.addOption(
        { u"keep"_s, u"Write the files into this folder and keep them there."_s, u"folder"_s });
    parser.addOption({ u"every-type"_s,
        u"Write the library of every document type instead of .bib files: its tuning part, or "
        "with held-out its other part."_s,
        u"tuning|held-out"_s });
    parser.addPositionalArgument(u"files"_s, u"The .bib files; all installed ones when none."_s);
    parser.process(app);

    QStringList files = parser.positionalArguments();
    const QString everyType = parser.value(u"every-type"_s);
    // showHelp ends the program, so nothing below runs with an unknown part. An empty value counts
    // as the option not being given.
    if (!everyType.isEmpty() && everyType != "tuning"_L1 && everyType != "held-out"_L1)
        parser.showHelp(1);
    if (!everyType.isEmpty()) {
        // A single entry makes the loop below run once; it stands for the library part and is not
        // a path, though the detail lines print it in a file name's place.
        files = { everyType };
    } else if (files.isEmpty()) {
        for (const QString &root : { u"/usr/share/texlive/texmf-dist/bibtex/bib"_s,
                 u"/usr/share/texmf/bibtex/bib"_s, u"/usr/share/doc/texlive-doc"_s }) {
            QDirIterator it(
                root, { u"*.bib"_s, u"*.bib.gz"_s }, QDir::Files, QDirIterator::Subdirectories);
            while (it.hasNext())
                files.append(it.next());
        }
        // Directory order is not fixed. Sorting gives each file the same index on every run over
        // the same files, and that index is part of the names in the work folder.
        files.sort();
    }
    const QString kept = parser.value(u"keep"_s);
    if (!kept.isEmpty() && !QDir().mkpath(kept))
        return 1;
    // The X characters are replaced by a unique ending, so repeated runs with the same --keep
    // folder each get a subfolder of their own.
    QTemporaryDir work((kept.isEmpty() ? BenchUtils::runFolder() : QDir(kept).absolutePath())
        + u"/round-trip-XXXXXX"_s);
    if (!work.isValid())
        return 1;
    // Without this the folder would be deleted when work goes out of scope at the end of main.
    if (!kept.isEmpty())
        work.setAutoRemove(false);
    const bool withBibutils = !parser.isSet(u"no-bibutils"_s);
    const QString onlyField = parser.value(u"field"_s);

    using Format = ReferenceFormatRoundTrip::Format;
    // The position in this array also selects the entry in totals and bibutilsFailures, and
    // position 0 gets the -ris suffix below, so a change of order or length has to be made in all
    // of these places.
    const std::pair<Format, QString> formats[]
        = { { Format::Ris, u"RIS"_s }, { Format::EndnoteXml, u"EndNote XML"_s } };
    ReferenceFormatRoundTrip::Result totals[2];
    int bibutilsFailures[2] = { 0, 0 };
    for (int i = 0; i < files.size(); ++i) {
        QString path = files.at(i);
        if (!everyType.isEmpty()) {
            path.clear();
        } else if (path.endsWith(u".gz"_s)) {
            // Named after the index, as in 12-source.bib, so that files with equal names from
            // different folders do not overwrite each other.
            path = work.filePath(QString::number(i) + u"-source.bib"_s);
            QProcess gunzip;
            gunzip.setStandardOutputFile(path);
            // With -dc, gzip writes the unpacked text to standard output, which goes into the file
            // set above, and the compressed source stays as it is. If this fails, the file is left
            // out of the totals.
            gunzip.start(u"gzip"_s, { u"-dc"_s, files.at(i) });
            if (!gunzip.waitForFinished() || gunzip.exitCode() != 0)
                continue;
        }
        const QList<Document::Pointer> documents = everyType.isEmpty()
            ? ReferenceFormatRoundTrip::readBibtex(path)
            : EveryTypeLibrary::documents(everyType == "tuning"_L1
                    ? EveryTypeLibrary::Part::Tuning
                    : EveryTypeLibrary::Part::HeldOut);
        if (documents.isEmpty())
            continue;
        for (int f = 0; f < 2; ++f) {
            // Both formats start from the same list of documents. The prefix joins index and
            // format, as in 3-ris or 3-endnote, which keeps their files apart in the shared work
            // folder.
            const ReferenceFormatRoundTrip::Result result
                = ReferenceFormatRoundTrip::run(documents, formats[f].first, work.path(),
                    QString::number(i) + (f == 0 ? u"-ris"_s : u"-endnote"_s), withBibutils);
            ReferenceFormatRoundTrip::add(&totals[f], result);
            if (!result.bibutilsError.isEmpty())
                ++bibutilsFailures[f];
            // The totals are already updated here, so --details and --field change only what is
            // printed, and --field has no effect without --details.
            if (!parser.isSet(u"details"_s))
                continue;
            if (!result.bibutilsError.isEmpty())
                BenchUtils::printLine(u"%1 %2: bibutils: %3"_s.arg(
                    formats[f].second, files.at(i), result.bibutilsError));
            // The field filter looks for the name between " / " and ": ", so title does not match
            // a change of booktitle. Line breaks are shown as \n to keep one change on one line.
            // All four texts go to arg in one call, so a percent sign and digit inside a value are
            // not taken for a placeholder.
            const auto print = [&](const QStringList &changes, const QString &reader) {
                for (const QString &change : changes) {
                    if (onlyField.isEmpty() || change.contains(u" / "_s + onlyField + u": "_s))
                        BenchUtils::printLine(u"%1%2 %3: %4"_s.arg(formats[f].second, reader,
                            QFileInfo(files.at(i)).fileName(),
                            QString(change).replace(u'\n', u"\\n"_s)));
                }
            };
            print(result.changes, QString());
            // The reader's text begins with a space because the pattern puts it straight after the
            // format name.
            print(result.bibutilsChanges, u" via bibutils"_s);
        }
    }
    for (int f = 0; f < 2; ++f) {
        const ReferenceFormatRoundTrip::Result &total = totals[f];
        BenchUtils::printLine(u"%1: %2 documents, %3 read back (bibutils %4, failed on %5 "
                              "files); %6 of %7 values equal (%8 %), through bibutils %9 (%10 %)"_s
                                  .arg(formats[f].second)
                                  .arg(total.documents)
                                  .arg(total.readBack)
                                  .arg(total.bibutilsReadBack)
                                  .arg(bibutilsFailures[f])
                                  .arg(total.equal)
                                  .arg(total.values)
                                  .arg(percent(total.equal, total.values))
                                  .arg(total.bibutilsEqual)
                                  .arg(percent(total.bibutilsEqual, total.values)));
        QStringList names = total.fields.keys();
        // Fields that lost the most values come first, and equal losses are ordered by name: 10 of
        // 40 lost comes before 5 of 5 lost, since the number counts and not the share.
        std::sort(names.begin(), names.end(), [&total](const QString &a, const QString &b) {
            const auto &x = total.fields[a];
            const auto &y = total.fields[b];
            return x.values - x.equal > y.values - y.equal
                || (x.values - x.equal == y.values - y.equal && a < b);
        });
        // A negative width aligns to the left and a positive one to the right. The widths must
        // match those of the rows below, or the columns shift.
        BenchUtils::printLine(u"  %1 %2 %3 %4 %5"_s.arg(u"field"_s, -26)
                                  .arg(u"values"_s, 7)
                                  .arg(u"equal"_s, 7)
                                  .arg(u"lost"_s, 6)
                                  .arg(u"bibutils"_s, 9));
        for (const QString &name : std::as_const(names)) {
            const ReferenceFormatRoundTrip::FieldCount &count = total.fields[name];
            BenchUtils::printLine(u"  %1 %2 %3 %4 %5"_s.arg(name, -26)
                                      .arg(count.values, 7)
                                      .arg(count.equal, 7)
                                      .arg(count.values - count.equal, 6)
                                      .arg(count.bibutilsEqual, 9));
        }
    }
    return 0;
}
