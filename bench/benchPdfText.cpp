// Times the text of the first two pages of a set of PDFs: through PdfTextExtractor (text with
// format runs and the styled lines of both pages, as an import reads them) and through poppler's
// text output device alone, as `pdftotext -f 1 -l 2` does, in the same process. Prints both
// totals (best of a few rounds) and their ratio.

#include "BenchUtils.h"
#include "FirstPagesText.h"

#include <textExtraction/PdfEngine.h>

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>

#include <algorithm>
#include <limits>

using namespace Qt::StringLiterals;

namespace {

// Gathers a sorted, capped list of files, then has each round run the whole list through both
// extractors, timing each side's pass as one block. A side keeps its quickest pass, and the ratio
// comes from those two minima, which may stem from different rounds. The engine is set up once
// before the rounds, so the timed passes leave that call out.
void printLine(const QString &line)
{
    static QFile out;
    // The file stays open between calls; if stdout cannot be opened the line is dropped, and the
    // next call tries again.
    if (!out.isOpen() && !out.open(stdout, QIODevice::WriteOnly | QIODevice::Unbuffered))
        return;
    out.write((line + u'\n').toUtf8());
}

// Folders are searched recursively for *.pdf, while a path that is not a folder is taken as given,
// whatever its name. A file reached through two arguments is listed, and timed, twice.
QStringList collectPdfs(const QStringList &paths, int limit)
{
    QStringList files;
    for (const QString &path : paths) {
        if (QFileInfo(path).isDir()) {
            QDirIterator it(path, { u"*.pdf"_s }, QDir::Files, QDirIterator::Subdirectories);
            while (it.hasNext())
                files.append(it.next());
        } else {
            files.append(path);
        }
    }
    // Directory iteration has no fixed order: sorting before the cut makes the limit pick the same
    // files each run.
    std::sort(files.begin(), files.end());
    if (files.size() > limit)
        files.resize(limit);
    return files;
}

// The page count passed here must match the one in popplerAlone, or the ratio compares different
// work.
qsizetype ourExtraction(const QString &path)
{
    return extractorFirstPagesText(path, 2);
}

qsizetype popplerAlone(const QString &path)
{
    return popplerFirstPagesText(path, 2);
}

} // namespace

int main(int argc, char *argv[])
{
    BenchUtils::keepHomeInRunFolder();
    QCoreApplication application(argc, argv);
    BenchUtils::keepLogInRunFolder();
    QCommandLineParser parser;
    parser.setApplicationDescription(u"Text of the first two pages of PDFs, ours vs poppler's"_s);
    parser.addHelpOption();
    const QCommandLineOption roundsOption(
        u"rounds"_s, u"Rounds; the best counts."_s, u"N"_s, u"3"_s);
    const QCommandLineOption limitOption(
        u"limit"_s, u"At most this many files."_s, u"N"_s, u"200"_s);
    parser.addOption(roundsOption);
    parser.addOption(limitOption);
    parser.addPositionalArgument(u"paths"_s, u"PDF files or folders searched for *.pdf"_s);
    parser.process(application);

    QStringList paths = parser.positionalArguments();
    if (paths.isEmpty())
        paths.append(u"/usr/share/doc/texlive-doc"_s);
    // A limit that is not a number reads as 0, which empties the list and ends in the message
    // below.
    const QStringList files = collectPdfs(paths, parser.value(limitOption).toInt());
    if (files.isEmpty()) {
        printLine(u"no PDF files found in %1"_s.arg(paths.join(u", "_s)));
        return 1;
    }
    PdfEngine::initialize();

    // At least one round must run, or both minima would keep their starting value and the ratio
    // would print as 1.
    const int rounds = std::max(1, parser.value(roundsOption).toInt());
    qint64 bestOurs = std::numeric_limits<qint64>::max();
    qint64 bestPoppler = std::numeric_limits<qint64>::max();
    qsizetype oursOutput = 0;
    qsizetype popplerOutput = 0;
    QElapsedTimer timer;
    for (int round = 0; round < rounds; ++round) {
        // Alternate which side goes first, so that neither always meets a warm file cache.
        for (int side = 0; side < 2; ++side) {
            // Round 0 gives 0 and 1, so ours goes first; round 1 gives 1 and 2, so poppler does.
            const bool ours = (side + round) % 2 == 0;
            qsizetype output = 0;
            timer.start();
            for (const QString &file : files)
                output += ours ? ourExtraction(file) : popplerAlone(file);
            const qint64 elapsed = timer.nsecsElapsed();
            if (ours) {
                bestOurs = std::min(bestOurs, elapsed);
                // Replaced, not summed, so the printed count covers a single pass.
                oursOutput = output;
            } else {
                bestPoppler = std::min(bestPoppler, elapsed);
                popplerOutput = output;
            }
        }
    }

    printLine(
        u"%1 PDF files, first two pages each, best of %2 rounds"_s.arg(files.size()).arg(rounds));
    printLine(u"PdfTextExtractor (text, format runs, styled lines): %1 ms (%2 items)"_s
                  .arg(bestOurs / 1e6, 0, 'f', 1)
                  .arg(oursOutput));
    printLine(u"poppler TextOutputDev alone (pdftotext -f 1 -l 2):  %1 ms (%2 bytes)"_s
                  .arg(bestPoppler / 1e6, 0, 'f', 1)
                  .arg(popplerOutput));
    // 300 ms against 200 ms prints 1.50; the goal is only shown, and the exit code stays 0 when it
    // is missed.
    printLine(
        u"ratio: %1 (goal: at most 2)"_s.arg(double(bestOurs) / double(bestPoppler), 0, 'f', 2));
    return 0;
}
