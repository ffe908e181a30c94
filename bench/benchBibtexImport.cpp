// Reads a large BibTeX file made by repeating the entries of a real one with new keys and
// titles, or the file given: prints the parse time, the time to documents, the time bibtex
// takes to read the same file, the time of an import into a library through the manager, and
// the peak memory.

#include "BenchImport.h"
#include "BenchUtils.h"

#include <data/records/DocumentCopyMovePolicy.h>
#include <data/sidebar/LibraryGroup.h>
#include <data/store/LocalDataStore.h>
#include <importExport/BibtexImportPlugin.h>
#include <importExport/BibtexParser.h>
#include <importExport/ImportExportManager.h>
#include <importExport/ImportJob.h>
#include <importExport/ImportJobCollection.h>

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <sys/resource.h>
#include <time.h>

using namespace Qt::StringLiterals;

namespace {

// CPU time of this thread, and of the finished child processes, in milliseconds: on a busy
// machine these hold where the wall-clock times do not.
qint64 threadCpuMs()
{
    // Only the difference between two readings is of use. Work done on other threads is not in it.
    timespec now {};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return qint64(now.tv_sec) * 1000 + now.tv_nsec / 1'000'000;
}

qint64 childrenCpuMs()
{
    // The system adds a child's time here only once the child has ended and been waited for, so
    // read it after waitForFinished. Microseconds are summed before the division: 1.7 s user and
    // 0.6 s system give 1000 + 1,300,000 / 1000 = 2300 ms.
    rusage usage {};
    getrusage(RUSAGE_CHILDREN, &usage);
    return (qint64(usage.ru_utime.tv_sec) + usage.ru_stime.tv_sec) * 1000
        + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1000;
}

// Copies of the source with every entry key and title made unique, until count entries.
qsizetype writeLargeFile(const QString &source, const QString &target, int count)
{
    // Returns the size of the written file, or -1 when either file cannot be opened, which main
    // takes as its sign to stop.
    QFile input(source);
    if (!input.open(QIODevice::ReadOnly))
        return -1;
    const QString text = QString::fromUtf8(input.readAll());
    // The first group is the entry's type, the second its key, which ends at the comma:
    // "@book{knuth84," gives book and knuth84.
    static const QRegularExpression head(u"@(\\w+)\\s*\\{([^,\\s]+),"_s);
    // The field has to begin its line, so booktitle is not touched, and its value has to open with
    // a brace.
    static const QRegularExpression title(u"(\\n\\s*title\\s*=\\s*\\{)"_s);
    QFile output(target);
    if (!output.open(QIODevice::WriteOnly))
        return -1;
    int written = 0;
    for (int copy = 0; written < count; ++copy) {
        QString varied;
        varied.reserve(text.size() + 4096);
        // Marks how far the source text has already been taken over into this copy.
        qsizetype copied = 0;
        for (auto it = head.globalMatch(text); it.hasNext() && written < count;) {
            const QRegularExpressionMatch match = it.next();
            const QString type = match.captured(1).toLower();
            // These blocks are not entries and keep their text. As copied does not move, they are
            // carried over with the next piece.
            if (type == "string"_L1 || type == "comment"_L1 || type == "preamble"_L1)
                continue;
            // First the unchanged text up to the key, then the key with the copy's number: in copy
            // 2, knuth84 becomes knuth84-2. The comma after it goes with the following piece.
            varied += QStringView(text).mid(copied, match.capturedStart(2) - copied);
            varied += match.captured(2) + u'-' + QString::number(copy);
            copied = match.capturedEnd(2);
            ++written;
        }
        varied += QStringView(text).mid(copied);
        // Titles are changed only after the copy is put together, because the positions found by
        // head belong to the untouched text. arg fills %1 with the number, then replace fills \1
        // with the matched start: "title = {The" becomes "title = {Copy 2: The".
        varied.replace(title, u"\\1Copy %1: "_s.arg(copy));
        output.write(varied.toUtf8());
    }
    return output.size();
}

// Gives the other times something to be measured against. It needs big.bib in the folder already;
// a failure here is printed or passed over, and main goes on with the import.
void timeBibtex(const QString &folder)
{
    QFile aux(folder + u"/big.aux"_s);
    QFile style(folder + u"/readonly.bst"_s);
    if (!aux.open(QIODevice::WriteOnly) || !style.open(QIODevice::WriteOnly))
        return;
    // The star cites every entry, so none is skipped. The names leave out their endings and must
    // match readonly.bst here and big.bib in main.
    aux.write("\\citation{*}\n\\bibstyle{readonly}\n\\bibdata{big}\n");
    // The style declares no fields and stops after READ, so next to nothing but reading the file
    // is timed.
    style.write("ENTRY{}{}{}\nREAD\n");
    // Closing writes out what is still buffered; bibtex could otherwise find the two files empty.
    aux.close();
    style.close();
    QProcess bibtex;
    // bibtex looks for its input in the working directory and writes its own output files there,
    // which vanish with the temporary folder.
    bibtex.setWorkingDirectory(folder);
    QElapsedTimer timer;
    const qint64 cpuBefore = childrenCpuMs();
    timer.start();
    bibtex.start(u"bibtex"_s, { u"big"_s });
    // Waits at most ten minutes; false also means that bibtex could not be started.
    if (!bibtex.waitForFinished(600'000)) {
        BenchUtils::printLine(u"bibtex: could not run (%1)"_s.arg(bibtex.errorString()));
        return;
    }
    const QString last = QString::fromLocal8Bit(bibtex.readAllStandardOutput()).trimmed();
    BenchUtils::printLine(u"bibtex reads the file: %1 ms, CPU %2 ms (exit %3; %4)"_s
                              .arg(timer.elapsed())
                              .arg(childrenCpuMs() - cpuBefore)
                              .arg(bibtex.exitCode())
                              .arg(last.section(u'\n', -1)));
}

} // namespace

// The same file goes through four steps: parsing alone, parsing into documents, bibtex, and the
// import into a new library. Each of the first two has its own block, so its file and results are
// released before the next step begins.
int main(int argc, char *argv[])
{
    BenchUtils::keepHomeInRunFolder();
    QCoreApplication app(argc, argv);
    BenchUtils::keepLogInRunFolder();
    QStandardPaths::setTestModeEnabled(true);

    QCommandLineParser parser;
    parser.setApplicationDescription(u"Times reading and importing a large BibTeX file."_s);
    parser.addHelpOption();
    parser.addOption({ u"entries"_s, u"Number of entries (default 50000)."_s, u"N"_s, u"50000"_s });
    parser.addOption({ u"source"_s, u"The real file whose entries are repeated."_s, u"FILE"_s,
        u"/usr/share/texlive/texmf-dist/bibtex/bib/biblatex/biblatex/biblatex-examples.bib"_s });
    parser.addPositionalArgument(u"FILE.bib"_s,
        u"A BibTeX file to time as it is, in place of the generated one."_s, u"[FILE.bib]"_s);
    parser.process(app);

    QTemporaryDir folder;
    // timeBibtex asks for this file by the name big, so the two have to change together.
    const QString bibPath = folder.filePath(u"big.bib"_s);
    const QStringList files = parser.positionalArguments();
    // Stays at -1 if the user's file cannot be copied, the same value that writeLargeFile returns
    // on failure, so one check below serves both ways.
    qsizetype size = -1;
    if (files.isEmpty()) {
        size = writeLargeFile(
            parser.value(u"source"_s), bibPath, parser.value(u"entries"_s).toInt());
    } else if (QFile::copy(files.first(), bibPath)) {
        // A copy beside the files bibtex is given, which leaves the user's folder alone.
        size = QFileInfo(bibPath).size();
    }
    if (size < 0) {
        BenchUtils::printLine(u"could not read %1"_s.arg(
            files.isEmpty() ? parser.value(u"source"_s) : files.first()));
        return 1;
    }

    BenchUtils::registerLibraryTypes();
    QElapsedTimer timer;
    {
        QFile file(bibPath);
        file.open(QIODevice::ReadOnly);
        timer.start();
        const qint64 cpuBefore = threadCpuMs();
        BibtexParser bibtex(&file);
        int entries = 0;
        while (bibtex.hasNext()) {
            // The entry is dropped at once: this step measures the parser without the cost of
            // keeping or converting what it reads.
            bibtex.next();
            ++entries;
        }
        BenchUtils::printLine(u"parse: %1 entries, %2 MB in %3 ms, CPU %4 ms"_s.arg(entries)
                                  .arg(double(size) / 1e6, 0, 'f', 1)
                                  .arg(timer.elapsed())
                                  .arg(threadCpuMs() - cpuBefore));
    }
    {
        QFile file(bibPath);
        file.open(QIODevice::ReadOnly);
        BibtexImportPlugin plugin;
        // Restarted after the file is open and the plugin made, so only the conversion is timed.
        timer.restart();
        const qint64 cpuBefore = threadCpuMs();
        const QList<Document::Pointer> documents = plugin.importDocuments(nullptr, &file);
        // The peak never falls again, so this figure includes the parse before it, and the one at
        // the end covers the whole run.
        BenchUtils::printLine(
            u"parse into %1 documents: %2 ms, CPU %3 ms, peak %4 MiB so far"_s
                .arg(documents.size())
                .arg(timer.elapsed())
                .arg(threadCpuMs() - cpuBefore)
                .arg(BenchUtils::peakResidentMiB(), 0, 'f', 0));
    }
    timeBibtex(folder.path());

    // Declared after folder and so destroyed before it: the library is let go before its directory
    // is deleted.
    const std::unique_ptr<LocalDataStore> store
        = BenchUtils::openLibrary(folder.path(), u"library"_s);
    if (!store)
        return 1;
    // The store is only lent to the import and stays owned here. A negative result means that the
    // import failed.
    if (BenchUtils::importThroughManager(store.get(), bibPath) < 0)
        return 1;
    BenchUtils::printLine(
        u"peak resident memory: %1 MiB"_s.arg(BenchUtils::peakResidentMiB(), 0, 'f', 0));
    return 0;
}
