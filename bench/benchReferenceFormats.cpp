// Times RIS and EndNote XML: a large BibTeX file (the bench's repeated real entries) is read into
// documents, which are written as RIS and EndNote XML (100,000 documents by default) and read
// back (the first half of each, 50,000 records), beside bibutils' ris2xml and endx2xml on the
// same files, then each file is imported into a new library through the manager. The EndNote XML
// half is read once more on one line with every tenth record damaged, and one record of many
// persons, keywords and web addresses is read.

#include "BenchImport.h"
#include "BenchUtils.h"

#include <data/records/DocumentCopyMovePolicy.h>
#include <data/sidebar/LibraryGroup.h>
#include <data/store/LocalDataStore.h>
#include <importExport/BibtexImportPlugin.h>
#include <importExport/ExportPlugin.h>
#include <importExport/ImportExportManager.h>
#include <importExport/ImportJob.h>
#include <importExport/ImportJobCollection.h>
#include <importExport/formats/EndnoteXmlExportPlugin.h>
#include <importExport/formats/EndnoteXmlImportPlugin.h>
#include <importExport/formats/RisExportPlugin.h>
#include <importExport/formats/RisImportPlugin.h>

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;

namespace {

// Copies of the source with every entry key and title made unique, until count entries (as
// benchBibtexImport makes its file).
bool writeLargeBibtex(const QString &source, const QString &target, int count)
{
    QFile input(source);
    if (!input.open(QIODevice::ReadOnly))
        return false;
    const QString text = QString::fromUtf8(input.readAll());
    // Captures the entry type and the key: "@book{smith99," gives "book" and "smith99". A comma
    // has to follow the key directly, so most @string definitions, where an equals sign follows
    // the name, don't match at all.
    static const QRegularExpression head(u"@(\\w+)\\s*\\{([^,\\s]+),"_s);
    // Matches a title field that starts its own line and whose value opens with a brace. As
    // nothing but blanks may stand before the word, subtitle and booktitle fields are left as they
    // are.
    static const QRegularExpression title(u"(\\n\\s*title\\s*=\\s*\\{)"_s);
    QFile output(target);
    if (!output.open(QIODevice::WriteOnly))
        return false;
    int written = 0;
    // One round per copy of the whole source text. The copy number goes into keys and titles from
    // 0 on, so in copy 3 the key smith99 becomes smith99-3 and its title starts with "Copy 3: ".
    for (int copy = 0; written < count; ++copy) {
        QString varied;
        qsizetype copied = 0;
        for (auto it = head.globalMatch(text); it.hasNext() && written < count;) {
            const QRegularExpressionMatch match = it.next();
            const QString type = match.captured(1).toLower();
            // These heads are no entries: they get no new key and don't count towards the total.
            // As copied isn't moved here, their text still reaches the output with the next piece
            // or the tail.
            if (type == "string"_L1 || type == "comment"_L1 || type == "preamble"_L1)
                continue;
            // Positions refer to the unchanged source text while the result grows in varied, so
            // the longer new keys can't shift later matches. Each step takes over the text between
            // the previous key and this one, then writes the new key.
            varied += QStringView(text).mid(copied, match.capturedStart(2) - copied);
            varied += match.captured(2) + u'-' + QString::number(copy);
            copied = match.capturedEnd(2);
            ++written;
        }
        // The rest of the source after the last renamed key. It is appended even when the count
        // was reached midway, so the last copy also ends with the end of the source and not inside
        // an entry.
        varied += QStringView(text).mid(copied);
        varied.replace(title, u"\\1Copy %1: "_s.arg(copy));
        output.write(varied.toUtf8());
    }
    return true;
}

// Writes the documents through the plugin into a file and prints size and time. Returns false when
// the file can't be opened, which ends the run in main.
bool exportTo(ExportPlugin *plugin, const QString &path, const QList<Document::Pointer> &documents,
    const QString &label)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    plugin->setUrl(QUrl::fromLocalFile(path));
    QElapsedTimer timer;
    timer.start();
    plugin->exportDocuments(nullptr, &file, documents, {});
    // Closed before the size and the time are read: closing flushes what QFile still buffers, so
    // the size is that of the whole file and the flush counts as part of the export.
    file.close();
    BenchUtils::printLine(u"%1 export: %2 documents, %3 MB in %4 ms"_s.arg(label)
                              .arg(documents.size())
                              .arg(double(QFileInfo(path).size()) / 1e6, 0, 'f', 1)
                              .arg(timer.elapsed()));
    return true;
}

// Reads the file through the plugin and prints the time. The documents are still held when the
// line is printed and are released on return, before the next reader starts. The peak is that of
// the process up to now, so an earlier, larger step can hide the one named in the label.
void timeParse(ImportPlugin *plugin, const QString &path, const QString &label)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return;
    QElapsedTimer timer;
    timer.start();
    const QList<Document::Pointer> documents = plugin->importDocuments(nullptr, &file);
    BenchUtils::printLine(u"%1 parse into %2 documents: %3 ms, peak %4 MiB so far"_s.arg(label)
                              .arg(documents.size())
                              .arg(timer.elapsed())
                              .arg(BenchUtils::peakResidentMiB(), 0, 'f', 0));
}

// The EndNote XML file on one line, as EndNote writes its files, with the title of every
// interval-th record left open: the reader goes on after each of them at the next record.
bool writeDamagedXml(const QString &source, const QString &target, int interval, int *damaged)
{
    QFile input(source);
    if (!input.open(QIODevice::ReadOnly))
        return false;
    // The whole file is held in memory, once as read and once as the damaged copy. Neither belongs
    // to the parse that follows, as both are released when this function returns.
    QByteArray text = input.readAll();
    text.replace('\n', QByteArray());
    QByteArray out;
    out.reserve(text.size() + text.size() / 100);
    *damaged = 0;
    qsizetype copied = 0;
    int record = 0;
    for (qsizetype at = text.indexOf("<record>"); at >= 0; at = text.indexOf("<record>", at + 1)) {
        // Counting starts at 1, so an interval of 10 damages records 10, 20, 30 and so on, and the
        // first nine stay whole. The interval must not be 0.
        if (++record % interval != 0)
            continue;
        const qsizetype title = text.indexOf("</title>", at);
        if (title < 0)
            break;
        out += QByteArrayView(text).sliced(copied, title - copied);
        // A closing tag of another name doesn't end the title element, so the XML stops being
        // well-formed here. The tag replaced is 8 bytes long, hence the step of 8 past it.
        out += "</titel>";
        copied = title + 8;
        ++*damaged;
    }
    out += QByteArrayView(text).sliced(copied);
    QFile output(target);
    // A short write counts as a failure too, so main doesn't time a truncated file.
    return output.open(QIODevice::WriteOnly) && output.write(out) == out.size();
}

// One EndNote XML record of many persons, keywords and web addresses, as a file of 1 MB may
// hold: each kind read in about the time of its size, not of its square.
bool writeCrowdedXml(const QString &target, int persons, int keywords, int links)
{
    QByteArray out = "<xml><records><record><ref-type name=\"Journal Article\">17</ref-type>"
                     "<contributors><authors>";
    // The running number makes each name differ from the others, as it does for the keywords and
    // addresses below, so a reader that drops duplicates still has the full lists to handle.
    for (int i = 0; i < persons; ++i)
        out += "<author>Name" + QByteArray::number(i) + ", Given</author>";
    out += "</authors></contributors><titles><title>Crowded</title></titles><keywords>";
    for (int i = 0; i < keywords; ++i)
        out += "<keyword>keyword " + QByteArray::number(i) + "</keyword>";
    out += "</keywords><urls><related-urls>";
    for (int i = 0; i < links; ++i)
        out += "<url>https://example.org/" + QByteArray::number(i) + "</url>";
    out += "</related-urls></urls></record></records></xml>\n";
    QFile output(target);
    return output.open(QIODevice::WriteOnly) && output.write(out) == out.size();
}

// Runs one bibutils tool on the file, for comparison. The time includes starting the process. A
// tool that isn't installed only gives a printed line, and the bench goes on.
void timeBibutils(const QString &tool, const QString &path)
{
    QProcess process;
    // The converted text goes to the null device, so the time doesn't include writing it to a file
    // or passing it through a pipe to this process.
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    QElapsedTimer timer;
    timer.start();
    process.start(tool, { path });
    // Waits up to ten minutes (600,000 ms). False means that the tool didn't start or didn't end
    // in time; in the second case the QProcess destructor kills it on return.
    if (!process.waitForFinished(600'000)) {
        BenchUtils::printLine(u"%1: could not run (%2)"_s.arg(tool, process.errorString()));
        return;
    }
    BenchUtils::printLine(u"%1 reads the file: %2 ms (exit %3)"_s.arg(tool)
                              .arg(timer.elapsed())
                              .arg(process.exitCode()));
}

// Opens a library under the given key and imports the file into it through the manager. The store
// is closed on return, so two imports in one run don't hold their libraries at the same time. When
// the library can't be opened, the import is skipped.
void timeImport(
    const QString &folder, const QString &key, const QString &path, const QString &label)
{
    const std::unique_ptr<LocalDataStore> store = BenchUtils::openLibrary(folder, key);
    if (!store)
        return;
    BenchUtils::importThroughManager(store.get(), path, label);
}

} // namespace

int main(int argc, char *argv[])
{
    BenchUtils::keepHomeInRunFolder();
    QCoreApplication app(argc, argv);
    BenchUtils::keepLogInRunFolder();
    // Moves the standard paths of Qt to their test locations, so the run doesn't touch the user's
    // own settings and data.
    QStandardPaths::setTestModeEnabled(true);

    QCommandLineParser parser;
    parser.setApplicationDescription(u"Times reading and writing RIS and EndNote XML."_s);
    parser.addHelpOption();
    parser.addOption({ u"records"_s,
        u"Records read and imported (default 50000); twice as many "
        "are exported."_s,
        u"N"_s, u"50000"_s });
    parser.addOption({ u"source"_s, u"The real BibTeX file whose entries are repeated."_s,
        u"FILE"_s,
        u"/usr/share/texlive/texmf-dist/bibtex/bib/biblatex/biblatex/biblatex-examples.bib"_s });
    parser.addOption(
        { u"keep"_s, u"Writes the files into this folder and keeps them."_s, u"DIR"_s });
    parser.addPositionalArgument(u"FILE"_s,
        u"A .ris or .xml file to read and import alone, for its own peak memory."_s, u"[FILE]"_s);
    parser.process(app);
    const int records = parser.value(u"records"_s).toInt();

    // Qt replaces the X's with random characters, so runs that keep their files in the same DIR
    // each get a folder of their own. Without --keep the folder and all in it are removed when
    // main returns.
    QTemporaryDir folder(parser.isSet(u"keep"_s)
            ? parser.value(u"keep"_s) + u"/benchReferenceFormats-XXXXXX"_s
            : QDir::tempPath() + u"/benchReferenceFormats-XXXXXX"_s);
    folder.setAutoRemove(!parser.isSet(u"keep"_s));
    BenchUtils::registerLibraryTypes();
    // With a FILE, just this one is read and imported and the run ends. The peak memory of a
    // process never falls, so after the export steps below it would no longer tell about the
    // reader.
    if (const QStringList files = parser.positionalArguments(); !files.isEmpty()) {
        const bool ris = files.first().endsWith(u".ris"_s, Qt::CaseInsensitive);
        RisImportPlugin risImport;
        EndnoteXmlImportPlugin xmlImport;
        const QString label = ris ? u"RIS"_s : u"EndNote XML"_s;
        // The two plugins have different types, and the conditional needs one common pointer type,
        // hence the cast to the base. A name that doesn't end in .ris is read as EndNote XML.
        timeParse(ris ? static_cast<ImportPlugin *>(&risImport) : &xmlImport, files.first(), label);
        timeBibutils(ris ? u"ris2xml"_s : u"endx2xml"_s, files.first());
        timeImport(folder.path(), u"library"_s, files.first(), label);
        BenchUtils::printLine(
            u"peak resident memory: %1 MiB"_s.arg(BenchUtils::peakResidentMiB(), 0, 'f', 0));
        return 0;
    }

    const QString bibPath = folder.filePath(u"big.bib"_s);
    // Twice the number of records, as all documents are exported but half of them are read back:
    // 50,000 records need 100,000 entries.
    if (!writeLargeBibtex(parser.value(u"source"_s), bibPath, records * 2)) {
        BenchUtils::printLine(u"could not read %1"_s.arg(parser.value(u"source"_s)));
        return 1;
    }
    QList<Document::Pointer> documents;
    {
        QFile file(bibPath);
        file.open(QIODevice::ReadOnly);
        documents = BibtexImportPlugin().importDocuments(nullptr, &file);
    }
    // Takes over the pointers, not the documents, so the first half is held by both lists until
    // both are cleared below.
    QList<Document::Pointer> half = documents.mid(0, records);

    const QString risAll = folder.filePath(u"all.ris"_s);
    const QString xmlAll = folder.filePath(u"all.xml"_s);
    const QString ris = folder.filePath(u"half.ris"_s);
    const QString xml = folder.filePath(u"half.xml"_s);
    RisExportPlugin risExport;
    EndnoteXmlExportPlugin xmlExport;
    // The first export that fails ends the run, as the later steps read these files. The full set
    // is just for timing the writers; the half files are what the readers get.
    if (!exportTo(&risExport, risAll, documents, u"RIS"_s)
        || !exportTo(&xmlExport, xmlAll, documents, u"EndNote XML"_s)
        || !exportTo(&risExport, ris, half, u"RIS"_s)
        || !exportTo(&xmlExport, xml, half, u"EndNote XML"_s))
        return 1;
    // The readers are timed without the written documents in memory.
    documents.clear();
    half.clear();

    RisImportPlugin risImport;
    EndnoteXmlImportPlugin xmlImport;
    timeParse(&risImport, ris, u"RIS"_s);
    timeBibutils(u"ris2xml"_s, ris);
    timeParse(&xmlImport, xml, u"EndNote XML"_s);
    timeBibutils(u"endx2xml"_s, xml);
    const QString damagedXml = folder.filePath(u"damaged.xml"_s);
    // The count goes into the label, so the number of documents parsed can be set against it: of
    // 50,000 records, every tenth gives 5,000 damaged ones.
    if (int damaged = 0; writeDamagedXml(xml, damagedXml, 10, &damaged))
        timeParse(
            &xmlImport, damagedXml, u"EndNote XML on one line, %1 records damaged,"_s.arg(damaged));
    const QString crowdedXml = folder.filePath(u"crowded.xml"_s);
    if (writeCrowdedXml(crowdedXml, 30'000, 20'000, 3'000))
        timeParse(&xmlImport, crowdedXml,
            u"EndNote XML, one record of 30,000 authors, 20,000 keywords and 3,000 links,"_s);
    // The two imports use different keys in the same folder, so the second one starts with an
    // empty library and doesn't meet the documents of the first.
    timeImport(folder.path(), u"ris-library"_s, ris, u"RIS"_s);
    timeImport(folder.path(), u"xml-library"_s, xml, u"EndNote XML"_s);
    BenchUtils::printLine(
        u"peak resident memory: %1 MiB"_s.arg(BenchUtils::peakResidentMiB(), 0, 'f', 0));
    return 0;
}
