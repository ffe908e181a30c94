// Times the annotated copy of a PDF (highlights, margin references, ghost notes, sticky-note
// annotations and note pages, saved to a file) against `qpdf in.pdf out.pdf` on the same file,
// side by side. Prints the best of a few rounds of each and their ratio. With --window, the copy
// is made as the window's export makes it, and the longest stand-still of the window's thread
// during it is printed too.

#include "BenchUtils.h"

#include <data/records/DocumentFile.h>
#include <localData/PdfHighlight.h>
#include <localData/PdfNote.h>
#include <pdfnet/writer/PdfAugmenter.h>
#include <pdfnet/writer/PdfWriterError.h>
#include <ui/dialogs/ExportDialog.h>

#include <QApplication>

#include <QCommandLineParser>
#include <QElapsedTimer>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <algorithm>
#include <limits>

using namespace Qt::StringLiterals;

namespace {

// Notes as readers write them: a few words to a few paragraphs, some in other scripts, on
// pages spread over the whole file, by the owner and by two others.
QList<Annotation::Pointer> makeAnnotations(int pages, int notes, int highlights)
{
    // The seed is fixed, so one build draws the same notes and highlights for the same page count
    // and options, and rounds or runs can be compared. Adding or moving a draw changes every value
    // drawn after it.
    QRandomGenerator random(7);
    const QStringList sentences {
        u"Compare with the definition in section 2; the option names differ."_s,
        u"This is the key point of the chapter."_s,
        u"Η σημείωση αυτή αφορά την ταξινόμηση των πηγών."_s,
        u"参考文献的排序方式与前一章不同。"_s,
        u"See https://example.org/a/very/long/link/without/blanks/that/must/be/cut/somewhere"_s,
        u"Check whether the backend handles this field."_s,
    };
    // The empty name stands first. Authors are dealt out by index modulo 3: note 0 gets the empty
    // name, note 4 (4 % 3 = 1) gets Ann Author.
    const QStringList authors { QString(), u"Ann Author"_s, u"Bo Reader"_s };
    const QDateTime time(QDate(2024, 5, 17), QTime(9, 30));
    QList<Annotation::Pointer> annotations;
    for (int i = 0; i < notes; ++i) {
        QStringList text;
        // bounded leaves out its upper limit, so a note has 1 to 12 sentences and never none.
        const int length = 1 + int(random.bounded(12));
        for (int j = 0; j < length; ++j)
            text.append(sentences.at(int(random.bounded(sentences.size()))));
        // Pages count from 1: with 10 pages, bounded gives 0 to 9 and the note lands on 1 to 10.
        // The point lies at x 72 to 471 and y 72 to 721.
        annotations.append(QSharedPointer<PdfNote>::create(
            PdfPoint(quint16(1 + random.bounded(pages)),
                QPointF(72 + random.bounded(400), 72 + random.bounded(650))),
            u"hash"_s, authors.at(i % authors.size()), time, time, QString(), text.join(u' '),
            Annotation::Linked));
    }
    for (int i = 0; i < highlights; ++i) {
        const quint16 page = quint16(1 + random.bounded(pages));
        QList<PdfRect> region;
        // The first line's upper edge is at 100 to 699. Each further line is 12 lower, so even the
        // fourth line of the lowest highlight starts at 64 and ends at 53, still above the page's
        // bottom.
        double y = 100 + random.bounded(600);
        const int lines = 1 + int(random.bounded(4));
        // The region is shaped like selected running text: only the first line may start further
        // in than 72, and only the last gets a random width of 100 to 399, the others 470. The
        // height is negative because the rectangle hangs down from y: a line from 100 to 89 is
        // followed by one from 88 to 77, with a gap of 1.
        for (int line = 0; line < lines; ++line, y -= 12)
            region.append(PdfRect(page, QPointF(line ? 72 : 72 + random.bounded(200), y),
                QSizeF(line + 1 < lines ? 470 : 100 + random.bounded(300), -11)));
        annotations.append(QSharedPointer<PdfHighlight>::create(region, u"hash"_s,
            authors.at(i % authors.size()), time, Annotation::Linked, QString()));
    }
    return annotations;
}

} // namespace

// Everything the copy needs (page count, annotations, document, settings) is made once, before the
// rounds; each round then times one annotated copy and one qpdf run. The first failure on either
// side prints its reason and ends the program with 1, so the figures at the end come only from
// complete runs.
int main(int argc, char *argv[])
{
    BenchUtils::keepHomeInRunFolder();
    QApplication application(argc, argv);
    BenchUtils::keepLogInRunFolder();
    QCommandLineParser parser;
    parser.setApplicationDescription(u"Annotated copy of a PDF against qpdf copying it."_s);
    parser.addHelpOption();
    parser.addOption({ u"notes"_s, u"Sticky notes (200)."_s, u"N"_s, u"200"_s });
    parser.addOption({ u"highlights"_s, u"Highlights (500)."_s, u"N"_s, u"500"_s });
    parser.addOption({ u"rounds"_s, u"Rounds of each (3)."_s, u"N"_s, u"3"_s });
    parser.addOption({ u"out"_s, u"Keep the annotated copy in FILE."_s, u"FILE"_s });
    parser.addOption({ u"window"_s,
        u"Make the copy through the window's export and measure its stand-still."_s });
    parser.addPositionalArgument(u"pdf"_s, u"The PDF to copy."_s);
    parser.process(application);
    // Only the first argument is used; value() returns the default path when there is none, where
    // at() would need an element to be there.
    const QString source = parser.positionalArguments().value(
        0, u"/usr/share/doc/texlive-doc/latex/biblatex/biblatex.pdf"_s);
    // The folder and its files are deleted when main returns. A copy made without --out goes with
    // it, while one given by --out stays where the user asked for it.
    QTemporaryDir dir;
    const QString copy
        = parser.isSet(u"out"_s) ? parser.value(u"out"_s) : dir.filePath(u"annotated.pdf"_s);
    const QString plain = dir.filePath(u"plain.pdf"_s);
    // The hash is the same made-up text that makeAnnotations gives its notes and highlights, so
    // change both together.
    const DocumentFile file(u"hash"_s, QUrl::fromLocalFile(source), QUrl());

    // The count is read ahead of the timers, since makeAnnotations spreads its notes over these
    // pages. It also shows early whether the PDF can be read at all.
    int pages = 0;
    try {
        pages = PdfAugmenter::PdfWriterFacade::getFilledWith(QFileInfo(source))->getPageCount();
    } catch (const PdfAugmenter::PdfWriterError &error) {
        BenchUtils::printLine(u"cannot read %1: %2"_s.arg(source, QString::fromUtf8(error.what())));
        return 1;
    }
    // toInt gives 0 for text that is not a number, and with 0 the loop for that kind makes
    // nothing.
    const QList<Annotation::Pointer> annotations = makeAnnotations(
        pages, parser.value(u"notes"_s).toInt(), parser.value(u"highlights"_s).toInt());
    Document::Pointer document = Document::create();
    document->setFieldValue(Document::TitleField, u"The biblatex Package"_s);
    PdfAugmenter::PdfAugmenterSettingsTO settings;
    settings.addNoteAnnotations = true;

    const bool throughWindow = parser.isSet(u"window"_s);
    // Both start at the largest value so that the first round's time replaces them.
    qint64 bestCopy = std::numeric_limits<qint64>::max();
    qint64 bestQpdf = std::numeric_limits<qint64>::max();
    qint64 longestStill = 0;
    int copyPages = 0;
    // At least one round runs, even for --rounds 0 or a word, so the best times never keep their
    // starting value.
    for (int round = 0; round < std::max(1, parser.value(u"rounds"_s).toInt()); ++round) {
        QElapsedTimer timer;
        timer.start();
        if (throughWindow) {
            BenchUtils::StillnessMeter meter;
            meter.start();
            QString error;
            // This way reports failure by returning false and filling error, the other one by
            // throwing, hence the two separate exits.
            if (!ExportDialog::exportAnnotatedCopy(
                    QuilleryWebProfile { { u"Owner"_s, u"Name"_s }, QUrl() }, document, &file,
                    annotations, settings, copy, nullptr, &error)) {
                BenchUtils::printLine(u"annotated copy failed: %1"_s.arg(error));
                return 1;
            }
            // The worst stand-still of all rounds is kept, while the times keep the best: other
            // load on the machine only makes a time longer, but a user notices the longest pause.
            longestStill = std::max(longestStill, meter.stop());
            copyPages
                = PdfAugmenter::PdfWriterFacade::getFilledWith(QFileInfo(copy))->getPageCount();
        } else {
            try {
                // Building the augmented document and saving it are both inside the timed part,
                // and an exception from either ends the run.
                QSharedPointer<PdfAugmenter::PdfWriterFacade> writer
                    = PdfAugmenter::createAugmentedDocument(document,
                        QuilleryWebProfile { { u"Owner"_s, u"Name"_s }, QUrl() }, &file,
                        annotations, settings);
                writer->saveAs(QFileInfo(copy));
                copyPages = writer->getPageCount();
            } catch (const PdfAugmenter::PdfWriterError &error) {
                BenchUtils::printLine(
                    u"annotated copy failed: %1"_s.arg(QString::fromUtf8(error.what())));
                return 1;
            }
        }
        bestCopy = std::min(bestCopy, timer.elapsed());

        // The same timer now serves qpdf, so the copy's time has to be taken before this restart.
        // Starting the process counts towards qpdf's time.
        timer.restart();
        QProcess qpdf;
        qpdf.start(u"qpdf"_s, { source, plain });
        // waitForFinished is false when qpdf could not be started or is still running after five
        // minutes. It is tested first because the exit code means something only once the process
        // has ended.
        if (!qpdf.waitForFinished(300000) || qpdf.exitCode() > 3) { // 3: warnings only
            BenchUtils::printLine(u"qpdf failed"_s);
            return 1;
        }
        bestQpdf = std::min(bestQpdf, timer.elapsed());
    }
    BenchUtils::printLine(u"%1: %2 pages, %3 notes, %4 highlights; copy has %5 pages"_s
                              .arg(QFileInfo(source).fileName())
                              .arg(pages)
                              .arg(parser.value(u"notes"_s), parser.value(u"highlights"_s))
                              .arg(copyPages));
    // The divisor is at least 1, so a qpdf time of 0 ms cannot divide by zero. With 4500 ms and
    // 1500 ms the ratio prints as 3.00.
    BenchUtils::printLine(
        u"annotated copy %1 ms, qpdf in.pdf out.pdf %2 ms, ratio %3 (goal: 3000 ms and 3.0)"_s
            .arg(bestCopy)
            .arg(bestQpdf)
            .arg(double(bestCopy) / std::max<qint64>(1, bestQpdf), 0, 'f', 2));
    // Without --window nothing was metered and the value is still 0, so the line is left out.
    if (throughWindow)
        BenchUtils::printLine(
            u"window's longest stand-still during the copy %1 ms (goal: 100 ms)"_s.arg(
                longestStill));
    BenchUtils::printLine(u"peak memory %1 MiB"_s.arg(BenchUtils::peakResidentMiB(), 0, 'f', 0));
    return 0;
}
