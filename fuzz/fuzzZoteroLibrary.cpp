// Reads a Zotero library whose contents the fuzzer's bytes choose, as File › Import reads a
// "zotero.sqlite": a valid database of one of the three layouts the tests know (first byte),
// with items, field values, creators, dates, notes, tags, collections and attachments added by
// the steps that follow (their names, keys and paths any text: "..", absolute paths, links out
// of the storage folder, zero bytes, long texts). The import must end on every input, read a
// stored file (link modes 0 and 1) only from inside its item's storage folder, write only into
// the download folder, take a file from elsewhere only where a linked file (mode 2) names it,
// and leave no copy of the database behind.

#include "FuzzInput.h"
#include "RoundTripCheck.h"

#include <data/records/DocumentFile.h>
#include <importExport/zotero/ZoteroImportPlugin.h>
#include <shared/Locations.h>

#include <QCryptographicHash>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QSet>

#include <sqlite3.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

using namespace Qt::StringLiterals;

namespace {

const QStringList Layouts = { u"zotero-36.sql"_s, u"zotero-63.sql"_s, u"zotero-current.sql"_s };
// Keys of the fixture's storage folders, and one that is a link out of the storage folder.
const QStringList Keys
    = { u"ABCD2345"_s, u"SNAP2345"_s, u"ESC23456"_s, u"10"_s, u"11"_s, u"LINKOUT1"_s };
const QByteArray SecretContent = "a file outside the Zotero storage folder\n";

[[noreturn]] void fail(const char *what, const QString &detail = QString())
{
    std::fprintf(stderr, "%s: %s\n", what, qPrintable(detail));
    std::abort();
}

// The application's name, and so its home folder, of this process alone: runs side by side
// (forks, other checkouts) would read and remove each other's libraries, copies and downloads.
const char *processName()
{
    static const QByteArray name = "fuzzZoteroLibrary-" + QByteArray::number(qint64(getpid()));
    return name.constData();
}

QString home()
{
    return QDir::temp().filePath(u"quillery-fuzz-"_s + QString::fromLatin1(processName()));
}

QByteArray hashOf(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha1);
}

// Every regular file below the folder (links not followed), by path.
QHash<QString, QByteArray> filesBelow(const QString &folder)
{
    QHash<QString, QByteArray> files;
    QDirIterator it(
        folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        files.insert(path, it.fileInfo().isSymLink() ? QByteArray("link") : hashOf(path));
    }
    return files;
}

void writeFile(const QString &path, const QByteArray &content)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(content) < 0)
        fail("cannot write", path);
}

// The fixture, made once: <home>/layouts/N/zotero.sqlite of each layout, and <home>/work with
// the Zotero folder an import reads (storage with a link out of it) beside a file of its own.
struct Fixture
{
    QString work;
    QString zotero;
    QString secret;
    QString storage;
    // The regular files of each key's folder in storage, by key.
    QHash<QString, QSet<QByteArray>> storedHashes;
    QHash<QString, QByteArray> workFiles; // before any import

    Fixture()
    {
        // What a run ended by the fuzzer (a timeout, a crash) left behind.
        QDir(Locations::makeAndReturnDataLocationDirectory(u"temp"_s)).removeRecursively();
        work = home() + u"/work"_s;
        QDir(work).removeRecursively();
        zotero = work + u"/Zotero"_s;
        storage = zotero + u"/storage"_s;
        secret = work + u"/secret.pdf"_s;
        const QString data = QString::fromUtf8(QUILLERY_FUZZ_ZOTERO_DATA);
        for (int layout = 0; layout < Layouts.size(); ++layout) {
            const QString folder = home() + u"/layouts/%1"_s.arg(layout);
            QDir(folder).removeRecursively();
            QDir().mkpath(folder);
            const QByteArray script = [&] {
                QFile file(data + u'/' + Layouts.at(layout));
                if (!file.open(QIODevice::ReadOnly))
                    fail("no fixture script", file.fileName());
                return file.readAll();
            }();
            sqlite3 *database = nullptr;
            char *error = nullptr;
            if (sqlite3_open((folder + u"/zotero.sqlite"_s).toUtf8().constData(), &database)
                    != SQLITE_OK
                || sqlite3_exec(database, script.constData(), nullptr, nullptr, &error)
                    != SQLITE_OK)
                fail("fixture script failed", QString::fromUtf8(error ? error : ""));
            sqlite3_close(database);
        }
        QDirIterator it(data + u"/storage"_s, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString source = it.next();
            QFile file(source);
            if (!file.open(QIODevice::ReadOnly))
                fail("cannot read", source);
            writeFile(storage + source.mid(data.size() + 8), file.readAll());
        }
        writeFile(secret, SecretContent);
        writeFile(zotero + u"/beside.pdf"_s, SecretContent + "beside the database\n");
        // Links out of the storage folder: a folder and a file in a key's folder.
        QFile::link(work, storage + u"/LINKOUT1"_s);
        QFile::link(secret, storage + u"/ABCD2345/link.pdf"_s);
        QDirIterator stored(storage, QDir::Files, QDirIterator::Subdirectories);
        while (stored.hasNext()) {
            const QString path = stored.next();
            const QStringList parts = path.mid(storage.size() + 1).split(u'/');
            if (!stored.fileInfo().isSymLink() && parts.size() == 2)
                storedHashes[parts.first()].insert(hashOf(path));
        }
        for (const QSet<QByteArray> &hashes : std::as_const(storedHashes)) {
            if (hashes.contains(hashOf(secret)))
                fail("the outside file has the content of a stored one");
        }
    }
};

// What the copy's tables are called, as the plug-in looks them up.
struct Names
{
    QString parent; // of itemAttachments and itemNotes
    QString tag;
    bool creatorData = false;
    bool keys = false;
    bool deleted = false;
    bool current = false; // items and collections have NOT NULL columns of their own
    bool tagType = false; // itemTags.type
    bool collectionKeys = false; // collections.libraryID and key
};

bool hasColumn(sqlite3 *database, const char *table, const char *column)
{
    return sqlite3_table_column_metadata(
               database, nullptr, table, column, nullptr, nullptr, nullptr, nullptr, nullptr)
        == SQLITE_OK;
}

class Writer
{
public:
    explicit Writer(sqlite3 *database)
        : m_database(database)
    {
        m_names.parent = hasColumn(database, "itemAttachments", "parentItemID") ? u"parentItemID"_s
                                                                                : u"sourceItemID"_s;
        m_names.tag = hasColumn(database, "tags", "name") ? u"name"_s : u"tag"_s;
        m_names.creatorData = hasColumn(database, "creatorData", "firstName");
        m_names.keys = hasColumn(database, "items", "key");
        m_names.deleted = hasColumn(database, "deletedItems", "itemID");
        m_names.current = hasColumn(database, "items", "libraryID");
        m_names.tagType = hasColumn(database, "itemTags", "type");
        m_names.collectionKeys = hasColumn(database, "collections", "libraryID");
    }

    // Runs a statement of our own text with the values bound in order: a QByteArray as a
    // blob, a QString as text, an int as an integer, a null QVariant as NULL.
    void run(const QString &sql, const QVariantList &values)
    {
        sqlite3_stmt *statement = nullptr;
        if (sqlite3_prepare_v2(m_database, sql.toUtf8().constData(), -1, &statement, nullptr)
            != SQLITE_OK)
            fail("fuzzer statement", sql + u": "_s + QString::fromUtf8(sqlite3_errmsg(m_database)));
        for (int i = 0; i < values.size(); ++i) {
            const QVariant &value = values.at(i);
            if (value.isNull()) {
                sqlite3_bind_null(statement, i + 1);
            } else if (value.typeId() == QMetaType::QByteArray) {
                const QByteArray blob = value.toByteArray();
                sqlite3_bind_blob(
                    statement, i + 1, blob.constData(), int(blob.size()), SQLITE_TRANSIENT);
            } else if (value.typeId() == QMetaType::Int) {
                sqlite3_bind_int(statement, i + 1, value.toInt());
            } else {
                const QByteArray utf8 = value.toString().toUtf8();
                sqlite3_bind_text(
                    statement, i + 1, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
            }
        }
        sqlite3_step(statement); // a broken constraint leaves the row out
        sqlite3_finalize(statement);
    }

    int newItem(int type, const QString &key, const QVariant &added)
    {
        const int id = m_nextId++;
        if (m_names.current)
            run(u"INSERT INTO items (itemID,itemTypeID,dateAdded,dateModified,libraryID,key) "
                "VALUES (?,?,?,?,1,?)"_s,
                { id, type, added, added, key });
        else if (m_names.keys)
            run(u"INSERT INTO items (itemID,itemTypeID,dateAdded,dateModified,key) VALUES "
                "(?,?,?,?,?)"_s,
                { id, type, added, added, key });
        else
            run(u"INSERT INTO items (itemID,itemTypeID,dateAdded,dateModified) VALUES (?,?,?,?)"_s,
                { id, type, added, added });
        return id;
    }

    const Names &names() const { return m_names; }
    int nextValue() { return m_nextValue++; }
    int nextCreator() { return m_nextCreator++; }

private:
    sqlite3 *m_database;
    Names m_names;
    int m_nextId = 1000;
    int m_nextValue = 1000;
    int m_nextCreator = 1000;
};

// The item types of the fixtures, and one that none has.
const int ItemTypes[] = { 1, 2, 4, 14, 20, 40, 99 };

// A path for an attachment, as the step's byte chooses.
QVariant attachmentPath(FuzzInput *in, const Fixture &fixture, const QString &key)
{
    const int form = in->byte();
    QString path;
    switch (form % 10) {
    case 0:
        path = in->text();
        break;
    case 1:
        path = u"storage:"_s + in->text();
        break;
    case 2:
        path = fixture.secret;
        break;
    case 3:
        path = u"storage:../../secret.pdf"_s;
        break;
    case 4:
        path = fixture.storage + u'/' + key + u'/' + in->text();
        break;
    case 5:
        path = u"storage:link.pdf"_s;
        break;
    case 6:
        path = u"storage:paper.pdf"_s;
        break;
    case 7:
        path = fixture.storage + u"/LINKOUT1/secret.pdf"_s;
        break;
    case 8:
        path = fixture.storage + u"/../beside.pdf"_s;
        break;
    default:
        return QVariant();
    }
    // A path stored as bytes, with a zero byte and what follows it.
    if (form & 0x80) {
        QByteArray bytes = path.toUtf8();
        if (form & 0x40)
            bytes += '\0' + in->bytes();
        return bytes;
    }
    return path;
}

void fill(sqlite3 *database, FuzzInput *in, const Fixture &fixture, QSet<QString> *linkedPaths)
{
    Writer writer(database);
    const Names &names = writer.names();
    int item = 1; // the fixture's first item
    int collection = 100;
    for (int step = 0; step < 64 && !in->atEnd(); ++step) {
        switch (in->byte() % 10) {
        case 0: { // an item
            const int type = ItemTypes[in->byte() % std::size(ItemTypes)];
            const QString key = in->text();
            const int when = in->byte();
            const QVariant added = when % 4 == 0 ? QVariant(in->text())
                : when % 4 == 1                  ? QVariant(u"2021-02-03 04:05:06"_s)
                : when % 4 == 2                  ? QVariant(in->bytes())
                                                 : QVariant();
            item = writer.newItem(type, key, added);
            break;
        }
        case 1: { // a field value
            const int field = in->byte() % 12;
            const int value = writer.nextValue();
            const int kind = in->byte();
            writer.run(u"INSERT INTO itemDataValues (valueID,value) VALUES (?,?)"_s,
                { value, kind % 3 == 0 ? QVariant(in->bytes()) : QVariant(in->text()) });
            writer.run(u"INSERT OR REPLACE INTO itemData (itemID,fieldID,valueID) VALUES (?,?,?)"_s,
                { item, field, kind % 5 == 4 ? in->byte() : value });
            break;
        }
        case 2: { // a creator
            const int creator = writer.nextCreator();
            const QString first = in->text();
            const QString last = in->text();
            if (names.creatorData) {
                writer.run(u"INSERT INTO creatorData (creatorDataID,firstName,lastName) VALUES "
                           "(?,?,?)"_s,
                    { creator, first, last });
                writer.run(u"INSERT INTO creators (creatorID,creatorDataID) VALUES (?,?)"_s,
                    { creator, creator });
            } else if (names.current) {
                writer.run(u"INSERT INTO creators (creatorID,firstName,lastName,fieldMode) VALUES "
                           "(?,?,?,0)"_s,
                    { creator, first, last });
            } else {
                writer.run(u"INSERT INTO creators (creatorID,firstName,lastName) VALUES (?,?,?)"_s,
                    { creator, first, last });
            }
            writer.run(u"INSERT INTO itemCreators (itemID,creatorID,creatorTypeID,orderIndex) "
                       "VALUES (?,?,?,?)"_s,
                { item, in->byte() % 3 == 0 ? in->byte() : creator, in->byte() % 6, in->byte() });
            break;
        }
        case 3: { // an attachment of the item
            const int pick = in->byte();
            const QString key = pick < 128 ? Keys.at(pick % Keys.size()) : in->text();
            const int linkMode = in->byte() % 5;
            const QVariant path = attachmentPath(in, fixture, key);
            const int attachment = writer.newItem(14, key, u"2021-01-01 00:00:00"_s);
            writer.run(
                u"INSERT INTO itemAttachments (itemID,%1,linkMode,path) VALUES (?,?,?,?)"_s.arg(
                    names.parent),
                { attachment, item, linkMode, path });
            if (linkMode == 2 && !path.isNull()) {
                const QString text = path.typeId() == QMetaType::QByteArray
                    ? ZoteroImportPlugin::getPosixPath(path.toByteArray())
                    : path.toString();
                linkedPaths->insert(QFileInfo(text).absoluteFilePath());
            }
            break;
        }
        case 4: { // a note of the item
            const int note = writer.newItem(1, in->text(), u"2021-01-01 00:00:00"_s);
            writer.run(u"INSERT INTO itemNotes (itemID,%1,note) VALUES (?,?,?)"_s.arg(names.parent),
                { note, in->byte() % 4 == 0 ? in->byte() : item, in->text() });
            break;
        }
        case 5: { // a tag
            const int tag = 1000 + in->byte();
            writer.run(u"INSERT OR IGNORE INTO tags (tagID,%1) VALUES (?,?)"_s.arg(names.tag),
                { tag, in->text() });
            writer.run(names.tagType ? u"INSERT OR IGNORE INTO itemTags VALUES (?,?,0)"_s
                                     : u"INSERT OR IGNORE INTO itemTags VALUES (?,?)"_s,
                { item, tag });
            break;
        }
        case 6: { // a collection of the item, under another (maybe itself, maybe none)
            const int id = collection++;
            const int parentPick = in->byte();
            const QVariant parent
                = parentPick % 4 == 0 ? QVariant() : QVariant(100 + parentPick % 8);
            const QString name = in->text();
            if (names.collectionKeys)
                writer.run(u"INSERT INTO collections (collectionID,collectionName,"
                           "parentCollectionID,libraryID,key) VALUES (?,?,?,1,?)"_s,
                    { id, name, parent, u"COLL%1"_s.arg(id) });
            else
                writer.run(u"INSERT INTO collections (collectionID,collectionName,"
                           "parentCollectionID) VALUES (?,?,?)"_s,
                    { id, name, parent });
            writer.run(u"INSERT OR IGNORE INTO collectionItems (collectionID,itemID,orderIndex) "
                       "VALUES (?,?,0)"_s,
                { in->byte() % 3 == 0 ? 100 + in->byte() % 8 : id, item });
            break;
        }
        case 7: // the item into the trash
            if (names.deleted)
                writer.run(u"INSERT OR IGNORE INTO deletedItems (itemID) VALUES (?)"_s, { item });
            break;
        case 8: // a date of the item
            writer.run(in->byte() % 2 ? u"UPDATE items SET dateAdded=? WHERE itemID=?"_s
                                      : u"UPDATE items SET dateModified=? WHERE itemID=?"_s,
                { in->text(), item });
            break;
        default: // a field or type name of the fixture's tables
            writer.run(in->byte() % 2 ? u"UPDATE fields SET fieldName=? WHERE fieldID=?"_s
                                      : u"UPDATE itemTypes SET typeName=? WHERE itemTypeID=?"_s,
                { in->text(), in->byte() % 12 });
            break;
        }
    }
}

// Whether a file of the download folder is a copy of a file of its key's storage folder: the
// copies are named "KEY-name", a snapshot's files "KEY/name".
bool isStoredCopy(const Fixture &fixture, const QString &download, const QString &path)
{
    const QString relative = QDir(download).relativeFilePath(path);
    const qsizetype slash = relative.indexOf(u'/');
    const QString key = slash >= 0 ? relative.left(slash) : relative.section(u'-', 0, 0);
    return !QFileInfo(path).isSymLink() && fixture.storedHashes.value(key).contains(hashOf(path));
}

bool isInside(const QString &path, const QString &folder)
{
    const QString canonical = QFileInfo(path).canonicalFilePath();
    const QString root = QFileInfo(folder).canonicalFilePath();
    return !canonical.isEmpty() && !root.isEmpty() && canonical.startsWith(root + u'/');
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    RoundTripCheck::ensureApplicationWithSettings(processName());
    static const Fixture fixture;
    static const QHash<QString, QByteArray> workBefore = filesBelow(fixture.work);
    const QString download = Locations::downloadLocation();
    QDir(download).removeRecursively();

    FuzzInput in(data, size, FuzzInput::LongTexts);
    const int layout = in.byte() % Layouts.size();
    const QString database = fixture.zotero + u"/zotero.sqlite"_s;
    for (const QString &name : { database, database + u"-wal"_s, database + u"-journal"_s })
        QFile::remove(name);
    if (!QFile::copy(home() + u"/layouts/%1/zotero.sqlite"_s.arg(layout), database))
        fail("cannot copy the fixture");
    QSet<QString> linkedPaths;
    {
        sqlite3 *handle = nullptr;
        if (sqlite3_open(database.toUtf8().constData(), &handle) != SQLITE_OK)
            fail("cannot open the fixture");
        sqlite3_exec(handle, "BEGIN", nullptr, nullptr, nullptr);
        fill(handle, &in, fixture, &linkedPaths);
        sqlite3_exec(handle, "COMMIT", nullptr, nullptr, nullptr);
        sqlite3_close(handle);
    }

    QList<Document::Pointer> documents;
    {
        ZoteroImportPlugin plugin;
        QFile file(database);
        documents = plugin.openAndImportDocuments(nullptr, &file, true);
    }

    for (const Document::Pointer &document : std::as_const(documents)) {
        const QList<DocumentFile> files = document->files();
        for (const DocumentFile &attached : files) {
            const QString path = attached.localFile().toLocalFile();
            if (isInside(path, download)) {
                if (!isStoredCopy(fixture, download, path))
                    fail("a copy in the download folder of a file from outside storage", path);
            } else if (!linkedPaths.contains(QFileInfo(path).absoluteFilePath())) {
                fail("a file from outside storage that no linked file names", path);
            }
        }
    }
    const QHash<QString, QByteArray> downloaded = filesBelow(download);
    for (auto it = downloaded.cbegin(); it != downloaded.cend(); ++it) {
        if (!isStoredCopy(fixture, download, it.key()))
            fail("the download folder holds a file from outside storage", it.key());
    }
    QHash<QString, QByteArray> workAfter = filesBelow(fixture.work);
    workAfter.remove(database);
    QHash<QString, QByteArray> expected = workBefore;
    expected.remove(database);
    if (workAfter != expected)
        fail("the import changed the files beside the Zotero folder");
    const QHash<QString, QByteArray> left
        = filesBelow(Locations::makeAndReturnDataLocationDirectory(u"temp"_s));
    if (!left.isEmpty())
        fail("a copy of the database was left behind", QStringList(left.keys()).join(u' '));
    return 0;
}
