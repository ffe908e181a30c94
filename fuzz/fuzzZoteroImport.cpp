// Reads a Zotero library whose values are any bytes: the input's pieces, each ended by a nul
// byte, take the place of the test library's title, date, pages, DOI, abstract, journal, first
// creator, notes, tags, attachment path and collection name. Every item of the library must
// still give its document, with name parts without blanks at their ends (Zotero stores its field
// values trimmed, and they are read as stored). The documents
// are then written as RIS and read back; what changes is listed once ("NOT KEPT"), as Zotero's
// initials keep their full stops and RIS's do not.

#include "RoundTripCheck.h"

#include <importExport/formats/RisExportPlugin.h>
#include <importExport/formats/RisImportPlugin.h>
#include <importExport/zotero/ZoteroImportPlugin.h>

#include <QFile>
#include <QTemporaryDir>

#include <sqlite3.h>

using namespace Qt::StringLiterals;

namespace {

// The statements that put the pieces in place, in the order of the pieces. A piece that would
// break a unique column leaves the value as it was.
constexpr const char *Updates[] = {
    "UPDATE itemDataValues SET value = ?1 WHERE valueID = 1", // title
    "UPDATE itemDataValues SET value = ?1 WHERE valueID = 2", // date
    "UPDATE itemDataValues SET value = ?1 WHERE valueID = 4", // pages
    "UPDATE itemDataValues SET value = ?1 WHERE valueID = 8", // DOI
    "UPDATE itemDataValues SET value = ?1 WHERE valueID = 9", // abstract
    "UPDATE itemDataValues SET value = ?1 WHERE valueID = 10", // journal
    "UPDATE creators SET firstName = ?1 WHERE creatorID = 1",
    "UPDATE creators SET lastName = ?1 WHERE creatorID = 1",
    "UPDATE creators SET fieldMode = length(?1) % 2 WHERE creatorID = 1",
    "UPDATE itemNotes SET note = ?1 WHERE itemID = 20", // a child note
    "UPDATE itemNotes SET note = ?1 WHERE itemID = 3", // a standalone note
    "UPDATE tags SET name = ?1 WHERE tagID = 2",
    "UPDATE itemAttachments SET path = ?1 WHERE itemID = 10",
    "UPDATE collections SET collectionName = ?1 WHERE collectionID = 4",
    "UPDATE itemDataValues SET value = ?1 WHERE valueID = 11", // the statute's title
};

bool runSql(sqlite3 *database, const char *sql)
{
    char *error = nullptr;
    const int result = sqlite3_exec(database, sql, nullptr, nullptr, &error);
    if (error) {
        std::fprintf(stderr, "%s\n", error);
        sqlite3_free(error);
    }
    return result == SQLITE_OK;
}

// The bytes of the test library as its script makes it, made once a process: running the script
// for every input costs a disk sync for each of its statements.
QByteArray baseLibrary(const QString &path)
{
    QFile scriptFile(QStringLiteral(QUILLERY_FUZZ_ZOTERO_DATA "/zotero-current.sql"));
    const QByteArray script = scriptFile.open(QIODevice::ReadOnly) ? scriptFile.readAll() : QByteArray();
    if (script.isEmpty())
        return {};
    QFile::remove(path);
    sqlite3 *database = nullptr;
    const bool opened = sqlite3_open(QFile::encodeName(path).constData(), &database) == SQLITE_OK;
    const bool made = opened && runSql(database, "PRAGMA synchronous = OFF")
        && runSql(database, script.constData());
    sqlite3_close(database);
    QFile file(path);
    return made && file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The test library with the pieces in place, at path.
bool makeLibrary(const QString &path, const QList<QByteArray> &pieces)
{
    static const QByteArray base = baseLibrary(path);
    if (base.isEmpty())
        return false;
    QFile::remove(path);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(base) != base.size())
        return false;
    file.close();
    sqlite3 *database = nullptr;
    if (sqlite3_open(QFile::encodeName(path).constData(), &database) != SQLITE_OK) {
        sqlite3_close(database);
        return false;
    }
    bool made = runSql(database, "PRAGMA synchronous = OFF");
    for (qsizetype i = 0; made && i < pieces.size() && i < qsizetype(std::size(Updates)); ++i) {
        sqlite3_stmt *statement = nullptr;
        if (sqlite3_prepare_v2(database, Updates[i], -1, &statement, nullptr) != SQLITE_OK) {
            made = false;
            break;
        }
        sqlite3_bind_text(
            statement, 1, pieces.at(i).constData(), int(pieces.at(i).size()), SQLITE_TRANSIENT);
        sqlite3_step(statement);
        sqlite3_finalize(statement);
    }
    sqlite3_close(database);
    return made;
}

QList<Document::Pointer> importLibrary(const QString &path)
{
    ZoteroImportPlugin plugin;
    QFile file(path);
    const QList<Document::Pointer> documents = plugin.openAndImportDocuments(nullptr, &file, true);
    if (!plugin.importSuccess())
        std::fprintf(stderr, "the import failed: %s\n", qPrintable(plugin.errorText()));
    return documents;
}

QList<Document::Pointer> importRis(const QByteArray &bytes)
{
    auto *buffer = new QBuffer; // owned by the job
    buffer->setData(bytes);
    RisImportPlugin ris;
    ImportJob job(&ris, buffer, QUrl());
    job.run();
    return job.documents();
}

void checkDocument(const Document::Pointer &document, const QByteArray &input)
{
    const QHash<Document::Field, QVariant> fields = document->fields();
    for (auto it = fields.cbegin(); it != fields.cend(); ++it)
        RoundTripCheck::failOnPaddedNameParts(it.key(), it.value(), input);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // The plug-in reads a copy of the library in the data folders, found through the settings.
    RoundTripCheck::ensureApplicationWithSettings("fuzzZoteroImport");
    static QTemporaryDir folder;
    static const QString path = folder.filePath(QStringLiteral("zotero.sqlite"));
    static const qsizetype expected
        = [] { return makeLibrary(path, {}) ? importLibrary(path).size() : qsizetype(-1); }();
    if (expected < 0) {
        std::fprintf(stderr, "the test library could not be made\n");
        std::abort();
    }

    const QByteArray input(reinterpret_cast<const char *>(data), qsizetype(size));
    const QList<QByteArray> pieces = input.split('\0');
    if (!makeLibrary(path, pieces))
        return 0;
    const QList<Document::Pointer> documents = importLibrary(path);
    if (documents.size() != expected)
        RoundTripCheck::fail(u"the document count"_s, expected, documents.size(), input);
    for (const Document::Pointer &document : documents)
        checkDocument(document, input);

    QBuffer written;
    written.open(QIODevice::WriteOnly);
    RisExportPlugin().exportDocuments(nullptr, &written, documents, {});
    RoundTripCheck::compare(documents, importRis(written.data()), written.data(),
        { Document::UuidField, Document::AddedField, Document::ModifiedField,
            Document::ImporterField },
        {});
    return 0;
}
