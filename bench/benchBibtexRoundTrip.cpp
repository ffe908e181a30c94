// Takes every installed .bib file (TeX Live's bibtex/bib tree and the TeX Live documentation)
// through our import, our export, biber's tool mode and our import again, and prints per file
// and in total how many field values came back equal and whether biber read the export
// without error. The files are two sets: the few the BibTeX code was tuned on, and the held-out
// rest, whose changes are never printed, so that nobody tunes on them.

#include "BenchUtils.h"
#include "BibtexRoundTrip.h"

#include <data/records/Document.h>

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDirIterator>
#include <QStandardPaths>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;

namespace {

// The files the BibTeX reading and writing were tuned on, by the end of their path.
bool isTuned(const QString &path)
{
    static const QStringList tuned { u"/biblatex/biblatex/biblatex-examples.bib"_s,
        u"/bib/base/xampl.bib"_s, u"/jurabib/jbtest.bib"_s, u"/jurabib/book.bib"_s,
        u"/archaeologie/archaeologie-examples.bib"_s, u"/biblatex/examples/97-annotations.bib"_s,
        // held out at first; looked into when biber stopped at its export
        u"/beebe/epodd.bib"_s, u"/beebe/texbook2.bib"_s, u"/frankenstein/frankenstein.bib"_s };
    for (const QString &end : tuned) {
        if (path.endsWith(end))
            return true;
    }
    return false;
}

struct Totals
{
    int files = 0;
    int biberErrors = 0;
    qint64 values = 0;
    qint64 equal = 0;
};

QString percent(qint64 equal, qint64 values)
{
    return values == 0 ? u"-"_s : QString::number(100.0 * double(equal) / double(values), 'f', 2);
}

} // namespace

int main(int argc, char **argv)
{
    BenchUtils::keepHomeInRunFolder();
    QCoreApplication app(argc, argv);
    BenchUtils::keepLogInRunFolder();
    QStandardPaths::setTestModeEnabled(true);
    Document::registerMetaTypes();
    QCommandLineParser parser;
    parser.addHelpOption();
    parser.addOption({ u"details"_s, u"Print each changed value of the tuned files."_s });
    parser.addPositionalArgument(u"files"_s, u"The .bib files; all installed ones when none."_s);
    parser.process(app);

    const QString biber = QStandardPaths::findExecutable(u"biber"_s);
    if (biber.isEmpty()) {
        BenchUtils::printLine(u"biber is not installed"_s);
        return 1;
    }
    QStringList files = parser.positionalArguments();
    if (files.isEmpty()) {
        for (const QString &root : { u"/usr/share/texlive/texmf-dist/bibtex/bib"_s,
                 u"/usr/share/texmf/bibtex/bib"_s, u"/usr/share/doc/texlive-doc"_s }) {
            QDirIterator it(root, { u"*.bib"_s }, QDir::Files, QDirIterator::Subdirectories);
            while (it.hasNext())
                files.append(it.next());
        }
        files.sort();
    }
    QTemporaryDir work;
    if (!work.isValid())
        return 1;

    Totals tuned;
    Totals heldOut;
    for (int i = 0; i < files.size(); ++i) {
        const QString &path = files.at(i);
        // A folder per file: files of the same name lie in different folders.
        const QString folder = work.filePath(QString::number(i));
        QDir().mkpath(folder);
        const BibtexRoundTrip::Result result = BibtexRoundTrip::run(path, folder, biber);
        const bool isTunedFile = isTuned(path);
        Totals &totals = isTunedFile ? tuned : heldOut;
        ++totals.files;
        totals.values += result.values;
        totals.equal += result.equal;
        if (!result.biberError.isEmpty())
            ++totals.biberErrors;
        BenchUtils::printLine(
            u"%1 %2: %3 entries, %4 of %5 values equal (%6 %)%7"_s
                .arg(isTunedFile ? u"tuned"_s : u"held-out"_s, path)
                .arg(result.entries)
                .arg(result.equal)
                .arg(result.values)
                .arg(percent(result.equal, result.values),
                    result.biberError.isEmpty() ? QString() : u", biber failed"_s));
        if (isTunedFile && parser.isSet(u"details"_s)) {
            if (!result.biberError.isEmpty())
                BenchUtils::printLine(u"  biber: "_s + result.biberError);
            for (const QString &change : result.changes)
                BenchUtils::printLine(u"  "_s + change);
        }
    }
    for (const auto &[name, totals] :
        { std::pair { u"tuned"_s, tuned }, std::pair { u"held-out"_s, heldOut } }) {
        BenchUtils::printLine(
            u"%1: %2 files, %3 of %4 values equal (%5 %), biber failed on %6 files"_s.arg(name)
                .arg(totals.files)
                .arg(totals.equal)
                .arg(totals.values)
                .arg(percent(totals.equal, totals.values))
                .arg(totals.biberErrors));
    }
    return 0;
}
