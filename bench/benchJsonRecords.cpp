// Reads one answer of 10,000 catalogue documents into the JSON records, beside parsing the same
// text alone and beside jq, and writes a batch of 10,000 usage events as the events call does.
// The documents come from a generated library (generateLibrary --count 10000).

#include "BenchUtils.h"

#include <data/records/Document.h>
#include <data/sidebar/LibraryGroup.h>
#include <data/store/LocalDataStore.h>
#include <openapi/OApiCanonicalDocuments.h>
#include <openapi/OApiEventList.h>
#include <shared/JsonUtils.h>

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <algorithm>
#include <functional>

using namespace Qt::StringLiterals;

namespace {

// Passed to every bestOf() call, so each figure, jq's too, comes from the same number of runs.
constexpr int rounds = 5;

// Readers counted by one property, as many entries as the service sends for a much-read paper.
OApiDocumentStatsEntry breakdown(const QString &prefix, int entries, int index)
{
    // The counts follow from the two indexes alone, so each run builds the same text. They lie
    // between 0 and 96: document 2, entry 3 gives (62 + 21) % 97 = 83.
    OApiDocumentStatsEntry counts;
    for (int entry = 0; entry < entries; ++entry)
        counts.insert(u"%1 %2"_s.arg(prefix).arg(entry), (index * 31 + entry * 7) % 97);
    return counts;
}

// A catalogue document as the service would send it for a document of the library.
OApiCanonicalDocument catalogueDocument(const Document &document, int index)
{
    OApiDocumentStats stats(index % 500);
    // The three breakdowns add 12 + 20 + 8 = 40 named counts to each document, which makes 400,000
    // in an answer of 10,000 documents.
    stats.setDiscipline(breakdown(u"Discipline"_s, 12, index));
    stats.setCountry(breakdown(u"Country"_s, 20, index));
    stats.setAcademicStatus(breakdown(u"Academic status"_s, 8, index));
    OApiCanonicalDocument catalogue(stats, document.fieldValue<QString>(Document::TitleField),
        u"/catalog/"_s + document.uuid());
    catalogue.setId(document.uuid());
    catalogue.setAbstract(document.fieldValue<QString>(Document::AbstractField));
    catalogue.setPublishedIn(document.fieldValue<QString>(Document::PublicationField));
    catalogue.setVolume(document.fieldValue<QString>(Document::VolumeField));
    catalogue.setIssue(document.fieldValue<QString>(Document::IssueField));
    catalogue.setPages(document.fieldValue<QString>(Document::PagesField));
    catalogue.setYear(document.year());
    catalogue.setType(u"journal"_s);
    catalogue.setWebsite(u"https://example.org/paper/%1"_s.arg(index));
    // A SHA-1 in hexadecimal, 40 characters, made from the uuid because no file is read here. Both
    // hash fields get the same value.
    const QString hash = QString::fromLatin1(
        QCryptographicHash::hash(document.uuid().toUtf8(), QCryptographicHash::Sha1).toHex());
    catalogue.setFileHash(hash);
    catalogue.setPublicFileHash(hash);
    OApiDocumentIdentifiers identifiers;
    identifiers.setDoi(document.fieldValue<QString>(Document::DoiField));
    identifiers.setIssn(document.fieldValue<QString>(Document::IssnField));
    identifiers.setPmid(QString::number(document.pmid()));
    catalogue.setIdentifiers(identifiers);
    OApiCanonicalDocument::AuthorsList authors;
    // value() gives an empty string for a missing part, so a name with a single entry still makes
    // an author.
    for (const QStringList &name : document.authors())
        authors.append(OApiAuthor(name.value(0), name.value(1)));
    catalogue.setAuthors(authors);
    catalogue.setKeywords(OApiCanonicalDocument::KeywordsList(document.keywords()));
    // Two numbers that vary from document to document: index 45 gives 5 and 6.
    catalogue.setCategories({ index % 40, index % 13 });
    return catalogue;
}

// The origin, session and event name are the same throughout, while the time, the running number
// and the "documents" property vary. Event 3 is stamped 3 * 997 = 2991 after the first.
OApiEventList eventBatch(int count)
{
    OApiEventOrigin origin;
    origin.setOs(u"Debian GNU/Linux 12"_s);
    origin.setVersion(u"1.19.8"_s);
    origin.setType(u"desktop"_s);
    origin.setIdentity(u"client-bench"_s);
    OApiEventList events;
    events.reserve(count);
    for (int i = 0; i < count; ++i) {
        OApiEventProperties properties;
        properties.insert(u"view"_s, u"library"_s);
        properties.insert(u"documents"_s, QString::number(i % 100));
        events.append(OApiEvent(origin, u"DocumentOpened"_s, 1700000000000ull + quint64(i) * 997,
            u"session-1"_s, properties, unsigned(i), 1700000100000ull));
    }
    return events;
}

// jq's time for the file, best of the rounds; -1 when jq does not run.
double jqTime(const QString &path)
{
    const QString jq = QStandardPaths::findExecutable(u"jq"_s);
    if (jq.isEmpty())
        return -1;
    // Shared by all rounds: one round that fails to start or exits with an error turns the whole
    // result into -1.
    bool ran = true;
    const double time = BenchUtils::bestOf(rounds, [&] {
        QProcess process;
        // jq still formats and writes its whole output, but nothing has to be read from a pipe or
        // stored on disk.
        process.setStandardOutputFile(QProcess::nullDevice());
        process.start(jq, { u"."_s, path });
        ran = ran && process.waitForFinished(-1) && process.exitCode() == 0;
    }).wall;
    // The wall time is taken because the work is done in another process; it includes starting jq.
    return ran ? time : -1;
}

// True only when every byte was accepted. The file closes, and so is flushed, on return, before jq
// is pointed at it.
bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

} // namespace

int main(int argc, char *argv[])
{
    BenchUtils::keepHomeInRunFolder();
    QCoreApplication app(argc, argv);
    BenchUtils::keepLogInRunFolder();
    QCommandLineParser parser;
    parser.addHelpOption();
    parser.addPositionalArgument(u"file"_s, u"A library of 10,000 documents (….sqlite)."_s);
    parser.process(app);
    QString dataDirectory;
    QString key;
    if (!BenchUtils::libraryFileArgument(parser, u"benchJsonRecords"_s, &dataDirectory, &key))
        return 2;
    BenchUtils::registerLibraryTypes();
    // The folder and the two JSON files in it are removed when main() returns, so the paths
    // printed below are good only during the run.
    QTemporaryDir work(BenchUtils::runFolder() + u"/work-XXXXXX"_s);

    OApiCanonicalDocuments answer;
    {
        // The store lives only in this block: the library is closed before anything is timed, and
        // the answer filled here outlives it.
        auto store = BenchUtils::openLibrary(dataDirectory, key);
        if (!store)
            return 1;
        int index = 0;
        for (const Document::Pointer &document : store->libraryGroup()->documents()) {
            // index drives the generated counts, categories and web address, while the
            // bibliographic fields come from the document itself. The entry's key is its id, the
            // document's uuid.
            const OApiCanonicalDocument catalogue = catalogueDocument(*document, index++);
            answer.insert(catalogue.id(), catalogue);
        }
    }
    // One text for every reader: the parse alone, the parse with the records, and jq through the
    // file all get these bytes.
    const QByteArray text = JsonUtils::toCompactJson(OApiCanonicalDocuments::toQVariant(answer));
    const QString documentsPath = work.filePath(u"documents.json"_s);
    if (!writeFile(documentsPath, text))
        return 1;
    BenchUtils::printLine(u"answer: %1 catalogue documents, %2 MB of JSON (%3)"_s.arg(answer.size())
                              .arg(double(text.size()) / 1e6, 0, 'f', 1)
                              .arg(documentsPath));

    const BenchUtils::Times parseOnly = BenchUtils::bestOf(rounds, [&] { JsonUtils::parse(text); });
    bool ok = false;
    // Each round parses again before reading, so this time contains the parse measured above.
    // Comparing the sizes catches documents lost without an error being reported.
    const BenchUtils::Times parseAndRead = BenchUtils::bestOf(rounds, [&] {
        QString error;
        const OApiCanonicalDocuments read
            = OApiCanonicalDocuments::fromQVariant(JsonUtils::parse(text), &ok, error);
        ok = ok && read.size() == answer.size();
    });
    BenchUtils::printLine(u"JsonUtils::parse alone: %1"_s.arg(parseOnly.text()));
    // As the parse is part of both times, a ratio of 2.00 means that building the records costs as
    // much as the parsing itself. Wall time and processor time get a ratio each.
    BenchUtils::printLine(
        u"parse and OApiCanonicalDocuments::fromQVariant: %1, %2 times the parse"
        " (processor: %3 times; goals: 1000 ms, 2 times)%4"_s.arg(parseAndRead.text())
            .arg(parseAndRead.wall / parseOnly.wall, 0, 'f', 2)
            .arg(parseAndRead.cpu / parseOnly.cpu, 0, 'f', 2)
            .arg(ok ? QString() : u", READING FAILED"_s));
    // Without a working jq this prints -1.0 ms and the run carries on.
    const double jqDocuments = jqTime(documentsPath);
    BenchUtils::printLine(
        u"jq . %1 > /dev/null: %2 ms"_s.arg(documentsPath).arg(jqDocuments, 0, 'f', 1));

    // Built before the clock starts: the time below covers turning the records into variants and
    // those into text.
    const OApiEventList events = eventBatch(10000);
    // Kept outside the timed function so that the last round's text can be measured and written to
    // the file for jq.
    QByteArray body;
    const BenchUtils::Times writeEvents = BenchUtils::bestOf(
        rounds, [&] { body = JsonUtils::toCompactJson(OApiEventList::toQVariant(events)); });
    const QString eventsPath = work.filePath(u"events.json"_s);
    if (!writeFile(eventsPath, body))
        return 1;
    BenchUtils::printLine(u"10,000 events written as one OApiEventList (%1 MB): %2 (goal: 100 ms)"_s
                              .arg(double(body.size()) / 1e6, 0, 'f', 1)
                              .arg(writeEvents.text()));
    BenchUtils::printLine(
        u"jq . %1 > /dev/null: %2 ms"_s.arg(eventsPath).arg(jqTime(eventsPath), 0, 'f', 1));
    BenchUtils::printLine(u"peak RSS: %1 MiB"_s.arg(BenchUtils::peakResidentMiB(), 0, 'f', 1));
    // The exit code reflects whether the records were read back. A missed goal or an absent jq is
    // only printed, while a library that can't be opened or a file that can't be written has
    // already returned 1.
    return ok ? 0 : 1;
}
