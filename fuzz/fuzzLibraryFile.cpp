// A library file changed behind the program's back, then opened as the library. The first byte
// says whether its tables keep their constraints while they change (a file written by anything
// else may hold a NULL where none may stand); the steps after it set cells of its tables to
// values of any type (NULL, numbers, huge texts, blobs), remove rows, columns and tables, copy
// rows, and set settings and versions. The library made first holds documents with people,
// tags, keywords, links, files and folders. The store must answer, and either refuse the library
// or read every document whose own row the steps left alone, with its title, and with its lists
// and folders where their rows were left alone too; whatever the store did, those rows are still
// in the file once it has closed.

#include "FuzzInput.h"
#include "RoundTripCheck.h"

#include <data/records/DocumentFile.h>
#include <data/records/Folder.h>
#include <data/sidebar/LibraryGroup.h>
#include <data/store/DataStore.h>
#include <data/store/DataStoreSchema.h>
#include <data/store/LocalDataStore.h>

#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QHash>
#include <QMetaEnum>
#include <QSet>
#include <QTimer>

#include <sqlite3.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

using namespace Qt::StringLiterals;

namespace {

// Prints what went wrong and aborts; libFuzzer takes the abort as a crash and keeps the input that
// led to it. It never returns, so callers need no path after it.
[[noreturn]] void fail(const char *what, const QString &detail = QString())
{
    std::fprintf(stderr, "%s: %s\n", what, qPrintable(detail));
    std::abort();
}

// The files SQLite opens in this process are never flushed to the disk: the store's writes,
// journals and checkpoints still run as they do, but without the wait for each flush, which
// took two thirds of an input's time. Nothing here reads a file after a crash of the machine.
namespace unflushed {

// What SQLite holds as an open file. The base must stay the first member, because SQLite passes a
// sqlite3_file pointer and real() casts it straight back to this type. The real file lies in the
// same block of memory, directly behind this struct.
struct File
{
    sqlite3_file base;
    sqlite3_file *real;
};

// The file system that was the default before install(); everything but the flushes is passed on
// to it.
sqlite3_vfs *realVfs = nullptr;
// One method table shared by the files opened here. open() copies the real file's version into it,
// which tells SQLite whether it may call the shared-memory methods (from 2) and the fetch methods
// (from 3).
sqlite3_io_methods methods {};

// Only for files that went through open() below, which sets the pointer. Every forwarded call must
// hand over this inner file and not the wrapper, since the real methods expect their own layout.
sqlite3_file *real(sqlite3_file *file)
{
    return reinterpret_cast<File *>(file)->real;
}

// Closes the real file only. The memory of both belongs to SQLite, which allocated it as one
// block, so nothing is freed here.
int close(sqlite3_file *file)
{
    return real(file)->pMethods->xClose(real(file));
}
int read(sqlite3_file *file, void *buffer, int amount, sqlite3_int64 offset)
{
    return real(file)->pMethods->xRead(real(file), buffer, amount, offset);
}
int write(sqlite3_file *file, const void *buffer, int amount, sqlite3_int64 offset)
{
    return real(file)->pMethods->xWrite(real(file), buffer, amount, offset);
}
int truncate(sqlite3_file *file, sqlite3_int64 size)
{
    return real(file)->pMethods->xTruncate(real(file), size);
}
// The one file method that does not forward: it reports success at once, so SQLite goes on as if
// the data had reached the disk. The writes before it have gone to the real file, so other
// connections see them.
int sync(sqlite3_file *, int)
{
    return SQLITE_OK;
}
int fileSize(sqlite3_file *file, sqlite3_int64 *size)
{
    return real(file)->pMethods->xFileSize(real(file), size);
}
int lock(sqlite3_file *file, int level)
{
    return real(file)->pMethods->xLock(real(file), level);
}
int unlock(sqlite3_file *file, int level)
{
    return real(file)->pMethods->xUnlock(real(file), level);
}
int checkReservedLock(sqlite3_file *file, int *out)
{
    return real(file)->pMethods->xCheckReservedLock(real(file), out);
}
int fileControl(sqlite3_file *file, int operation, void *argument)
{
    return real(file)->pMethods->xFileControl(real(file), operation, argument);
}
int sectorSize(sqlite3_file *file)
{
    return real(file)->pMethods->xSectorSize(real(file));
}
int deviceCharacteristics(sqlite3_file *file)
{
    return real(file)->pMethods->xDeviceCharacteristics(real(file));
}
// The shared memory holds the index of the write-ahead log. It and its locks go to the real file
// system, so several connections to one library coordinate as they would without this layer.
int shmMap(sqlite3_file *file, int region, int size, int extend, void volatile **out)
{
    return real(file)->pMethods->xShmMap(real(file), region, size, extend, out);
}
int shmLock(sqlite3_file *file, int offset, int n, int flags)
{
    return real(file)->pMethods->xShmLock(real(file), offset, n, flags);
}
void shmBarrier(sqlite3_file *file)
{
    real(file)->pMethods->xShmBarrier(real(file));
}
int shmUnmap(sqlite3_file *file, int remove)
{
    return real(file)->pMethods->xShmUnmap(real(file), remove);
}
// Hands out pages of a memory-mapped file; each page taken here is given back through unfetch().
int fetch(sqlite3_file *file, sqlite3_int64 offset, int amount, void **out)
{
    return real(file)->pMethods->xFetch(real(file), offset, amount, out);
}
int unfetch(sqlite3_file *file, sqlite3_int64 offset, void *page)
{
    return real(file)->pMethods->xUnfetch(real(file), offset, page);
}

// SQLite gives a block of szOsFile bytes, which install() sizes for the wrapper and the real file
// together. The wrapper takes the front, and the real file starts right after it.
int open(sqlite3_vfs *, sqlite3_filename name, sqlite3_file *file, int flags, int *outFlags)
{
    auto *wrapper = reinterpret_cast<File *>(file);
    wrapper->real = reinterpret_cast<sqlite3_file *>(wrapper + 1);
    // SQLite calls xClose on a file whose methods are set, even after a failed open. Clearing them
    // first means that a real open which sets none leaves nothing to close.
    wrapper->base.pMethods = nullptr;
    const int result = realVfs->xOpen(realVfs, name, wrapper->real, flags, outFlags);
    if (wrapper->real->pMethods) {
        // The real file's methods are given whether or not it opened, so that it is closed.
        methods.iVersion = wrapper->real->pMethods->iVersion;
        wrapper->base.pMethods = &methods;
    }
    return result;
}

// Deleting a journal can also ask for a flush of its folder. The real call always gets 0 for that,
// so this flush is left out like those of sync().
int remove(sqlite3_vfs *, const char *name, int syncDirectory)
{
    Q_UNUSED(syncDirectory);
    return realVfs->xDelete(realVfs, name, 0);
}
int access(sqlite3_vfs *, const char *name, int flags, int *out)
{
    return realVfs->xAccess(realVfs, name, flags, out);
}
int fullPathname(sqlite3_vfs *, const char *name, int size, char *out)
{
    return realVfs->xFullPathname(realVfs, name, size, out);
}
void *dlOpen(sqlite3_vfs *, const char *name)
{
    return realVfs->xDlOpen(realVfs, name);
}
void dlError(sqlite3_vfs *, int size, char *out)
{
    realVfs->xDlError(realVfs, size, out);
}
// Declared as a function that returns a pointer to a function without arguments, which is the type
// the xDlSym member requires.
void (*dlSym(sqlite3_vfs *, void *handle, const char *symbol))(void)
{
    return realVfs->xDlSym(realVfs, handle, symbol);
}
void dlClose(sqlite3_vfs *, void *handle)
{
    realVfs->xDlClose(realVfs, handle);
}
int randomness(sqlite3_vfs *, int size, char *out)
{
    return realVfs->xRandomness(realVfs, size, out);
}
int sleep(sqlite3_vfs *, int microseconds)
{
    return realVfs->xSleep(realVfs, microseconds);
}
int currentTime(sqlite3_vfs *, double *out)
{
    return realVfs->xCurrentTime(realVfs, out);
}
// The real file system may leave this method out; 0 then stands for no system error.
int lastError(sqlite3_vfs *, int size, char *out)
{
    return realVfs->xGetLastError ? realVfs->xGetLastError(realVfs, size, out) : 0;
}
int currentTimeInt64(sqlite3_vfs *, sqlite3_int64 *out)
{
    return realVfs->xCurrentTimeInt64(realVfs, out);
}

// Made the default for every connection of the process, the store's included.
void install()
{
    // Static because SQLite keeps the pointer it is given at registration and uses it for every
    // later opening.
    static sqlite3_vfs vfs {};
    // Looked up before the registration below. Afterwards the default would be this wrapper, and
    // each call would forward to itself without end.
    realVfs = sqlite3_vfs_find(nullptr);
    if (!realVfs || realVfs->iVersion < 2)
        fail("no file system for SQLite");
    // The entries go by position, so their order must be that of sqlite3_io_methods. Names such as
    // close, read and write mean the functions of this namespace here, which hide those of
    // unistd.h.
    methods = sqlite3_io_methods { 3, close, read, write, truncate, sync, fileSize, lock, unlock,
        checkReservedLock, fileControl, sectorSize, deviceCharacteristics, shmMap, shmLock,
        shmBarrier, shmUnmap, fetch, unfetch };
    // Version 2 is the first with xCurrentTimeInt64, which is why a real file system below that
    // version is refused above. The system-call methods of version 3 are not offered.
    vfs.iVersion = 2;
    // open() relies on this sum: with only the wrapper's size, the real file would be written past
    // the end of SQLite's block.
    vfs.szOsFile = int(sizeof(File)) + realVfs->szOsFile;
    vfs.mxPathname = realVfs->mxPathname;
    vfs.zName = "quillery-fuzz-unflushed";
    vfs.xOpen = open;
    vfs.xDelete = remove;
    vfs.xAccess = access;
    vfs.xFullPathname = fullPathname;
    vfs.xDlOpen = dlOpen;
    vfs.xDlError = dlError;
    vfs.xDlSym = dlSym;
    vfs.xDlClose = dlClose;
    vfs.xRandomness = randomness;
    vfs.xSleep = sleep;
    vfs.xCurrentTime = currentTime;
    vfs.xGetLastError = lastError;
    vfs.xCurrentTimeInt64 = currentTimeInt64;
    // The 1 makes it the default, so connections that name no file system, here and in the store,
    // go through it. Connections opened earlier would keep the old one, so this runs before the
    // first library is made.
    if (sqlite3_vfs_register(&vfs, 1) != SQLITE_OK)
        fail("the file system for SQLite did not register");
}

} // namespace unflushed

// A table's name and columns as they stood when tablesOf() read them; later steps may already have
// dropped either.
struct Table
{
    QByteArray name;
    QList<QByteArray> columns;
};

// The process id keeps fuzzing processes that run side by side out of each other's files.
QString folderPath()
{
    return QDir::temp().filePath(u"quillery-fuzz-fuzzLibraryFile-%1"_s.arg(::getpid()));
}

// Kept beside the library folder and not in it, because removeLibrary() empties that folder before
// every input.
QString templatePath()
{
    return folderPath() + u"/template.sqlite"_s;
}

QString libraryFolder()
{
    return folderPath() + u"/library"_s;
}

// Removes the whole folder and not just the database, so that no journal or write-ahead log of an
// earlier input lies beside the next file, where SQLite would apply it to the wrong database.
void removeLibrary()
{
    QDir(libraryFolder()).removeRecursively();
    QDir().mkpath(libraryFolder());
}

// Opens the library and waits for the store's answer. Returns whether the store accepted it; a
// refusal is a proper answer, while silence for 60 seconds fails the run.
bool openStore(LocalDataStore *store)
{
    QEventLoop loop;
    bool answered = false;
    bool result = false;
    // Connected before open() is called, so that an answer given during that call is caught. The
    // loop is the context object: once it is gone, the lambda with its references to this
    // function's variables can no longer be called.
    QObject::connect(store, &LocalDataStore::opened, &loop, [&](bool open) {
        answered = true;
        result = open;
        loop.quit();
    });
    // A timer of this call's own: a single shot stays queued for its minute after each opening,
    // which made the process grow with every input.
    QTimer timeout;
    timeout.setSingleShot(true);
    QObject::connect(&timeout, &QTimer::timeout, &loop, &QEventLoop::quit);
    timeout.start(60000);
    store->open(libraryFolder(), u"lib"_s);
    // If the answer came within open(), quit() was called on a loop not yet running and has no
    // effect; exec() would then wait until the timeout.
    if (!answered)
        loop.exec();
    if (!answered)
        fail("the library never answered");
    return result;
}

// A document's lists as read: its people, tags, keywords, links and files.
QString listsOf(const Document::Pointer &document)
{
    // One string for all lists, so a change of content or of order shows in a single comparison.
    // Editors carry a prefix so that a person who moves from one role to the other is noticed.
    QStringList parts;
    for (const QStringList &person : document->authors())
        parts.append(person.join(u'|'));
    for (const QStringList &person :
        document->fieldValue<QList<QStringList>>(Document::EditorsField))
        parts.append(u"editor "_s + person.join(u'|'));
    parts.append(document->tags().join(u','));
    parts.append(document->keywords().join(u','));
    for (const QUrl &url : document->urls())
        parts.append(url.toString());
    for (const DocumentFile &file : document->files())
        parts.append(file.hash());
    return parts.join(u'\n');
}

// A null folder becomes an empty name here instead of a crash; the check of everything read
// reports it with the document's uuid.
QString foldersOf(const Document::Pointer &document)
{
    QStringList names;
    for (Folder *folder : document->folders())
        names.append(folder ? folder->name() : QString());
    return names.join(u'/');
}

// The lists and folders of the documents of the library made, by uuid.
QHash<QString, std::pair<QString, QString>> &madeLists()
{
    // Filled once by makeTemplate() and then only looked up, for every input of the process.
    static QHash<QString, std::pair<QString, QString>> lists;
    return lists;
}

// The library every input starts from, written once for the process.
void makeTemplate()
{
    // The new store must find an empty folder, so that it creates its tables itself.
    removeLibrary();
    {
        // The inner block ends the transaction and then the store before the file is opened
        // directly below; locals are destroyed in reverse order, so the transaction goes first.
        LocalDataStore store;
        if (!openStore(&store))
            fail("a new library did not open");
        LibraryGroup *library = store.libraryGroup();
        auto *parent = new Folder(u"Parent"_s, nullptr, &store, &store);
        library->addFolder(parent);
        auto *child = new Folder(u"Child"_s, parent, &store, &store);
        auto *other = new Folder(u"Other"_s, nullptr, &store, &store);
        library->addFolder(other);
        DataStore::Transaction transaction(&store);
        // The six documents differ by number, so one read in another's place is noticed. For i = 2
        // this gives "Paper 2", pages 20–29, the year 1992 and a file hash of forty times "c".
        for (int i = 0; i < 6; ++i) {
            const Document::Pointer document = Document::create();
            document->setFieldValue(Document::TitleField, u"Paper %1"_s.arg(i));
            document->setFieldValue(Document::PublicationField, u"Journal of Tests"_s);
            document->setFieldValue(Document::AbstractField, u"An abstract of paper %1."_s.arg(i));
            document->setFieldValue(Document::PagesField, u"%1–%2"_s.arg(i * 10).arg(i * 10 + 9));
            document->setYear(1990 + i);
            document->setType(i % 2 ? Document::Book : Document::JournalArticle);
            document->setAuthors({ { u"Ada"_s, u"Lovelace"_s }, { u"Alan M."_s, u"Turing"_s } });
            document->setFieldValue(Document::EditorsField,
                QVariant::fromValue(QList<QStringList> { { u"Grace"_s, u"Hopper"_s } }));
            document->setTags({ u"tag%1"_s.arg(i), u"shared"_s });
            document->setKeywords({ u"keyword"_s });
            document->setUrls({ QUrl(u"https://example.org/paper/%1"_s.arg(i)) });
            document->setNote(u"<m:note>A note</m:note>"_s);
            document->setFieldValue(Document::FavouriteField, i % 2 == 0);
            document->setFiles({ DocumentFile(QString(40, QChar(u'a' + i)),
                QUrl::fromLocalFile(folderPath() + u"/paper%1.pdf"_s.arg(i)), QUrl()) });
            store.addDocument(document);
            // Spreads the documents over the three folders by i % 3: 0 and 3 go to Parent, 1 and 4
            // to Child, 2 and 5 to Other.
            document->addToFolder(i % 3 == 0 ? parent : i % 3 == 1 ? child : other);
        }
    }
    sqlite3 *handle = nullptr;
    const QByteArray path = (libraryFolder() + u"/lib.sqlite"_s).toUtf8();
    if (sqlite3_open(path.constData(), &handle) != SQLITE_OK)
        fail("cannot open the library made");
    // Moves what is still in the write-ahead log into the main file and then leaves that mode, so
    // that copying this one file copies the whole library.
    sqlite3_exec(handle, "PRAGMA wal_checkpoint(TRUNCATE)", nullptr, nullptr, nullptr);
    sqlite3_exec(handle, "PRAGMA journal_mode=DELETE", nullptr, nullptr, nullptr);
    sqlite3_close(handle);
    // QFile::copy() does not overwrite, so a template left by an earlier process with the same id
    // has to go first.
    QFile::remove(templatePath());
    if (!QFile::copy(QString::fromUtf8(path), templatePath()))
        fail("cannot keep the library made");
    // The lists are recorded from a second reading and not from the values set above. Whatever
    // order or form the store gives them is then the same on both sides of the later comparison.
    LocalDataStore store;
    if (!openStore(&store))
        fail("the library made does not open");
    for (const Document::Pointer &document : store.libraryGroup()->documents())
        madeLists().insert(document->uuid(), { listsOf(document), foldersOf(document) });
    if (madeLists().size() != 6)
        fail("the library made does not read back");
}

// Sorted by name, so that the same input byte picks the same table in every run. SQLite's own
// tables are left out. The names are copied at once, because a column's text is valid only until
// the next step of its statement.
QList<Table> tablesOf(sqlite3 *handle)
{
    QList<Table> tables;
    sqlite3_stmt *statement = nullptr;
    sqlite3_prepare_v2(handle,
        "SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite_%' "
        "ORDER BY name",
        -1, &statement, nullptr);
    while (sqlite3_step(statement) == SQLITE_ROW)
        tables.append(Table { reinterpret_cast<const char *>(sqlite3_column_text(statement, 0)), {} });
    sqlite3_finalize(statement);
    for (Table &table : tables) {
        const QByteArray sql = "PRAGMA table_info(\"" + table.name + "\")";
        sqlite3_prepare_v2(handle, sql.constData(), -1, &statement, nullptr);
        while (sqlite3_step(statement) == SQLITE_ROW)
            table.columns.append(reinterpret_cast<const char *>(sqlite3_column_text(statement, 1)));
        sqlite3_finalize(statement);
    }
    return tables;
}

// The documents' rows: id to uuid and title.
QHash<qint64, std::pair<QString, QString>> documentRows(sqlite3 *handle)
{
    QHash<qint64, std::pair<QString, QString>> rows;
    sqlite3_stmt *statement = nullptr;
    if (sqlite3_prepare_v2(
            handle, "SELECT id, uuid, title FROM Documents", -1, &statement, nullptr)
        != SQLITE_OK)
        return rows;
    while (sqlite3_step(statement) == SQLITE_ROW) {
        rows.insert(sqlite3_column_int64(statement, 0),
            { QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(statement, 1))),
                QString::fromUtf8(
                    reinterpret_cast<const char *>(sqlite3_column_text(statement, 2))) });
    }
    sqlite3_finalize(statement);
    return rows;
}

// Turns an input byte into a row that exists by wrapping it round the row count: index 200 in a
// table of 6 rows gives offset 200 % 6 = 2, the third row. Returns -1 for an empty table or one
// that is gone; the count is checked first because a remainder by 0 is undefined.
qint64 rowidAt(sqlite3 *handle, const QByteArray &table, int index)
{
    sqlite3_stmt *statement = nullptr;
    const QByteArray sql = "SELECT rowid FROM \"" + table + "\" LIMIT 1 OFFSET ?";
    if (sqlite3_prepare_v2(handle, sql.constData(), -1, &statement, nullptr) != SQLITE_OK)
        return -1;
    qint64 rowid = -1;
    sqlite3_stmt *count = nullptr;
    const QByteArray countSql = "SELECT count(*) FROM \"" + table + "\"";
    if (sqlite3_prepare_v2(handle, countSql.constData(), -1, &count, nullptr) == SQLITE_OK
        && sqlite3_step(count) == SQLITE_ROW) {
        const qint64 rows = sqlite3_column_int64(count, 0);
        if (rows > 0) {
            sqlite3_bind_int64(statement, 1, index % rows);
            if (sqlite3_step(statement) == SQLITE_ROW)
                rowid = sqlite3_column_int64(statement, 0);
        }
    }
    sqlite3_finalize(count);
    sqlite3_finalize(statement);
    return rowid;
}

// Binds a value of the kind the input chooses.
void bindValue(sqlite3_stmt *statement, int index, FuzzInput *in)
{
    // SQLITE_TRANSIENT makes SQLite copy each text and blob. The buffers end with their case,
    // while the caller runs the statement only afterwards.
    switch (in->byte() % 9) {
    case 0:
        sqlite3_bind_null(statement, index);
        break;
    case 1:
        sqlite3_bind_int64(statement, index, in->number());
        break;
    case 2: {
        // Any 64 bits are taken as a double, so infinities and tiny or huge numbers occur too.
        // SQLite stores a NaN as NULL.
        const qint64 bits = in->number();
        double value;
        std::memcpy(&value, &bits, sizeof value);
        sqlite3_bind_double(statement, index, value);
        break;
    }
    case 3:
        sqlite3_bind_text(statement, index, "", 0, SQLITE_TRANSIENT);
        break;
    case 4:
    case 5: {
        const QByteArray text = in->bytes();
        sqlite3_bind_text(statement, index, text.constData(), int(text.size()), SQLITE_TRANSIENT);
        break;
    }
    case 6: {
        QByteArray text = in->bytes();
        // Keeps the division below from being one by zero.
        if (text.isEmpty())
            text = "x";
        // Repeats the text up to about two million bytes: three bytes are repeated 666666 times,
        // which makes 1999998.
        text = text.repeated(2000000 / text.size());
        sqlite3_bind_text(statement, index, text.constData(), int(text.size()), SQLITE_TRANSIENT);
        break;
    }
    case 7: {
        const QByteArray blob = in->bytes();
        sqlite3_bind_blob(statement, index, blob.constData(), int(blob.size()), SQLITE_TRANSIENT);
        break;
    }
    default:
        // Small integers around zero, from -8 for byte 0 to 247 for byte 255, so that ids, flags
        // and enum values are often hit or just missed.
        sqlite3_bind_int64(statement, index, in->byte() - 8);
        break;
    }
}

// What the steps changed: the documents whose own row changed (all of them when the table or a
// column of it went), those whose rows of people, tags, keywords, links, files or folders
// changed, and whether all such rows, the folders or the versions may have.
struct Damage
{
    // Rowids of Documents. They are later removed from rows keyed by id, so the two are taken to
    // be the same number. A mark too many only drops a check, whereas one too few would blame the
    // store for the steps' own change.
    QSet<qint64> rows;
    bool allRows = false;
    // Values of documentId, from any table that has such a column. It may also hold -1, when no
    // document was found for a row.
    QSet<qint64> lists;
    bool allLists = false;
    bool folders = false;
};

// The document a row of a table of a document's lists names, or -1.
qint64 documentOfRow(sqlite3 *handle, const QByteArray &table, qint64 rowid)
{
    sqlite3_stmt *statement = nullptr;
    const QByteArray sql
        = "SELECT documentId FROM \"" + table + "\" WHERE rowid = " + QByteArray::number(rowid);
    if (sqlite3_prepare_v2(handle, sql.constData(), -1, &statement, nullptr) != SQLITE_OK)
        return -1;
    const qint64 id = sqlite3_step(statement) == SQLITE_ROW ? sqlite3_column_int64(statement, 0) : -1;
    sqlite3_finalize(statement);
    return id;
}

// Changes the copy as the steps say, and tells what they changed.
void damage(sqlite3 *handle, FuzzInput *in, Damage *damage)
{
    QSet<qint64> *touched = &damage->rows;
    bool *allTouched = &damage->allRows;
    const QList<Table> tables = tablesOf(handle);
    // Errors are ignored on purpose of the test: a statement SQLite refuses leaves the tables as
    // they were, and the step has simply done nothing.
    const auto exec = [handle](const QByteArray &sql) {
        sqlite3_exec(handle, sql.constData(), nullptr, nullptr, nullptr);
    };
    // At most 16 steps, so that a long input does not spend its time on a file already in ruins.
    for (int step = 0; step < 16 && !in->atEnd(); ++step) {
        const int operation = in->byte() % 7;
        // The list was read before the first step, so a table or column dropped since can still be
        // chosen. Statements on it then fail and the step does nothing.
        const Table &table = tables.at(in->byte() % tables.size());
        const QByteArray name = '"' + table.name + '"';
        const QByteArray column
            = table.columns.isEmpty() ? "rowid" : table.columns.at(in->byte() % table.columns.size());
        const bool documents = table.name == "Documents";
        const bool lists = table.columns.contains("documentId");
        // Tables that neither name a document in their rows nor hold settings or events. Which
        // documents a row there belongs to is not known here, so a change to one lifts the check
        // of lists for all.
        const bool others = !documents && !lists && table.name != "Settings"
            && table.name != "EventLog" && table.name != "EventAttributes";
        // Set as soon as such a table is chosen, before it is known whether the step changes
        // anything, since renaming or removing one folder can affect many documents.
        if (table.name == "Folders" || table.name == "DocumentFolders")
            damage->folders = true;
        if (operation <= 2) { // a cell, or the column of every row
            const int row = in->byte();
            // The value 255 stands for the whole column; every other value picks a row through
            // rowidAt().
            const bool everyRow = row == 255;
            const qint64 rowid = everyRow ? 0 : rowidAt(handle, table.name, row);
            // No row to change. The bytes for the value are not read, so the next step begins with
            // them.
            if (!everyRow && rowid < 0)
                continue;
            // Noted before the update, which may overwrite the very documentId that is read here.
            if (lists && !everyRow)
                damage->lists.insert(documentOfRow(handle, table.name, rowid));
            // A new documentId can hand the row to any document, not just take it from its old
            // one, so marking the old owner alone would not be enough.
            if ((lists && (everyRow || column == "documentId")) || others)
                damage->allLists = true;
            const QByteArray sql = "UPDATE " + name + " SET \"" + column + "\" = ?"
                + (everyRow ? QByteArray() : " WHERE rowid = " + QByteArray::number(rowid));
            sqlite3_stmt *statement = nullptr;
            if (sqlite3_prepare_v2(handle, sql.constData(), -1, &statement, nullptr) != SQLITE_OK)
                continue;
            bindValue(statement, 1, in);
            // An UPDATE that breaks a constraint is undone as a whole, so documents count as
            // changed only when the statement ran to its end.
            const bool changed = sqlite3_step(statement) == SQLITE_DONE;
            sqlite3_finalize(statement);
            if (changed && documents) {
                if (everyRow)
                    *allTouched = true;
                touched->insert(rowid);
            }
            if (documents && column == "id")
                *allTouched = true; // a row may now stand under another's id
        } else if (operation == 3) { // a row removed
            const qint64 rowid = rowidAt(handle, table.name, in->byte());
            if (lists && rowid >= 0)
                damage->lists.insert(documentOfRow(handle, table.name, rowid));
            if (others)
                damage->allLists = true;
            // The owner of the row was noted above, while the row could still be read.
            if (rowid >= 0)
                exec("DELETE FROM " + name + " WHERE rowid = " + QByteArray::number(rowid));
            if (documents)
                touched->insert(rowid);
        } else if (operation == 4) { // a column or the table removed
            // An odd byte drops the column, an even one the table. The marks below are set even if
            // SQLite refuses, as it does for a primary key column.
            if (in->byte() % 2)
                exec("ALTER TABLE " + name + " DROP COLUMN \"" + column + "\"");
            else
                exec("DROP TABLE " + name);
            if (documents)
                *allTouched = true;
            if (lists || others)
                damage->allLists = true;
        } else if (operation == 6) { // a setting of the library, of any key
            // The keys come from the enum's meta-object, so a key added to Settings is covered
            // without a change here.
            const QMetaEnum keys = QMetaEnum::fromType<Settings::Key>();
            // Two bytes give numbers up to 65535, so keys beyond the first 256 can be reached as
            // well.
            const int key = (in->byte() * 256 + in->byte()) % keys.keyCount();
            sqlite3_stmt *statement = nullptr;
            if (sqlite3_prepare_v2(handle,
                    "INSERT OR REPLACE INTO Settings (key, value) VALUES (?, ?)", -1, &statement,
                    nullptr)
                != SQLITE_OK)
                continue;
            const QByteArray name = Settings::keyName(Settings::Key(keys.value(key))).toUtf8();
            sqlite3_bind_text(statement, 1, name.constData(), int(name.size()), SQLITE_TRANSIENT);
            bindValue(statement, 2, in);
            sqlite3_step(statement);
            sqlite3_finalize(statement);
        } else { // a row copied
            // Offsets run from 0 to 7. One past the last row copies nothing, while rowidAt() wraps
            // round: with 6 rows, offset 7 marks the document of row 1, which merely drops a
            // check.
            const int offset = in->byte() % 8;
            if (lists)
                damage->lists.insert(documentOfRow(handle, table.name, rowidAt(handle, table.name, offset)));
            if (others)
                damage->allLists = true;
            // SELECT * takes the keys along, so a table with a primary key or another unique
            // column refuses the copy. Nothing is marked for Documents, because the rows already
            // there keep their values.
            exec("INSERT INTO " + name + " SELECT * FROM " + name + " LIMIT 1 OFFSET "
                + QByteArray::number(offset));
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    RoundTripCheck::ensureApplicationWithSettings("fuzzLibraryFile");
    // A static's initializer runs once, at the first input. The order inside counts: the types and
    // resources are registered before a store is used, and the unflushed file system is in place
    // before makeTemplate() opens the first database.
    static const bool prepared = [] {
        Document::registerMetaTypes();
        Document::registerDocumentTypes();
        DataStore::registerMetaTypes();
        DataStoreSchema::registerResources();
        unflushed::install();
        makeTemplate();
        // The sources compiled here stand in for the library's own, whose objects are linked
        // too: their statics would be destroyed twice at exit. The process ends before them.
        std::atexit([] {
            // _exit() skips the flushing of streams that a normal exit does, so buffered output
            // would be lost without this.
            std::fflush(nullptr);
            ::_exit(0);
        });
        return true;
    }();
    Q_UNUSED(prepared);

    // Each input starts from the same fresh copy, so a failure depends on its own bytes and not on
    // what an earlier input left behind.
    removeLibrary();
    const QString path = libraryFolder() + u"/lib.sqlite"_s;
    {
        // The library made, read once for the process and written out for each input.
        static const QByteArray made = [] {
            QFile file(templatePath());
            if (!file.open(QIODevice::ReadOnly))
                fail("cannot read the library made");
            return file.readAll();
        }();
        // The block closes the file, and so writes out its buffer, before SQLite opens it.
        QFile copy(path);
        if (!copy.open(QIODevice::WriteOnly) || copy.write(made) != made.size())
            fail("cannot copy the library");
        copy.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    }

    FuzzInput in(data, size);
    Damage damaged;
    // The rows the store must not lose: id to uuid and title, as the steps left them. It stays
    // empty when all documents may have changed; the store must still answer then, but no single
    // document is checked.
    QHash<qint64, std::pair<QString, QString>> kept;
    {
        // A file written by anything else holds what its tables' constraints forbid: a NULL
        // where none may stand. The steps change the tables without those constraints, and the
        // tables they left as they were are given them back.
        const QByteArray file = path.toUtf8();
        sqlite3 *handle = nullptr;
        if (sqlite3_open(file.constData(), &handle) != SQLITE_OK)
            fail("cannot open the copy");
        const bool loose = in.byte() % 2;
        // Table name to its CREATE statement as it was before the constraints were taken out.
        QHash<QByteArray, QByteArray> strict;
        if (loose) {
            sqlite3_stmt *statement = nullptr;
            sqlite3_prepare_v2(handle, "SELECT name, sql FROM sqlite_master WHERE type = 'table'",
                -1, &statement, nullptr);
            while (sqlite3_step(statement) == SQLITE_ROW) {
                strict.insert(reinterpret_cast<const char *>(sqlite3_column_text(statement, 0)),
                    reinterpret_cast<const char *>(sqlite3_column_text(statement, 1)));
            }
            sqlite3_finalize(statement);
            sqlite3_exec(handle,
                "PRAGMA writable_schema = ON; UPDATE sqlite_master SET sql = replace(sql, "
                "'NOT NULL', '') WHERE type = 'table'; PRAGMA writable_schema = OFF",
                nullptr, nullptr, nullptr);
            // The connection still holds the schema it parsed with the constraints. A new one
            // reads the changed text, and only then do the steps get their NULLs in.
            sqlite3_close(handle);
            if (sqlite3_open(file.constData(), &handle) != SQLITE_OK)
                fail("cannot open the copy again");
        }
        damage(handle, &in, &damaged);
        if (!damaged.allRows) {
            // Read after the steps, so it holds what the file says now. Taking away the changed
            // rows leaves those the store has no excuse to lose.
            kept = documentRows(handle);
            for (const qint64 id : std::as_const(damaged.rows))
                kept.remove(id);
        }
        if (loose) {
            sqlite3_exec(handle, "PRAGMA writable_schema = ON", nullptr, nullptr, nullptr);
            // A table gets its old statement back only if its present one is the old one without
            // "NOT NULL". After a dropped column the two differ, and the old statement would
            // describe a column its rows no longer have; a dropped table matches no row at all.
            for (auto table = strict.cbegin(); table != strict.cend(); ++table) {
                sqlite3_stmt *statement = nullptr;
                sqlite3_prepare_v2(handle,
                    "UPDATE sqlite_master SET sql = ?1 WHERE type = 'table' AND name = ?2 "
                    "AND sql = replace(?1, 'NOT NULL', '')",
                    -1, &statement, nullptr);
                sqlite3_bind_text(statement, 1, table->constData(), int(table->size()),
                    SQLITE_TRANSIENT);
                sqlite3_bind_text(statement, 2, table.key().constData(), int(table.key().size()),
                    SQLITE_TRANSIENT);
                sqlite3_step(statement);
                sqlite3_finalize(statement);
            }
            sqlite3_exec(handle, "PRAGMA writable_schema = OFF", nullptr, nullptr, nullptr);
        }
        // The store opens its own connection and so reads the restored statements: to it, a column
        // declared NOT NULL may well hold a NULL.
        sqlite3_close(handle);
    }

    {
        // The block ends the store before the file is read again below, so that check sees what
        // closing wrote too.
        LocalDataStore store;
        // A refusal is allowed and ends nothing here: whatever was read is still gone through, and
        // the file is checked in either case.
        const bool open = openStore(&store);
        // Everything read is looked at.
        const QList<Document::Pointer> read
            = store.libraryGroup() ? store.libraryGroup()->documents() : QList<Document::Pointer>();
        for (const Document::Pointer &document : read) {
            const QHash<Document::Field, QVariant> fields = document->fields();
            // The texts are thrown away. What counts is that each value, of whatever type the file
            // held, can be converted without a crash.
            for (auto field = fields.cbegin(); field != fields.cend(); ++field)
                field.value().toString();
            document->authors();
            document->tags();
            document->files();
            document->urls();
            // This looks for a null entry in the list; a document with an empty list of folders
            // passes.
            for (Folder *folder : document->folders())
                if (!folder)
                    fail("a document in no folder", document->uuid());
        }
        const QMetaEnum keys = QMetaEnum::fromType<Settings::Key>();
        for (int i = 0; i < keys.keyCount(); ++i) {
            const auto key = Settings::Key(keys.value(i));
            // Keys without a name are passed over. The others are read whether or not a step has
            // set them, and the value is converted to text as above.
            if (!Settings::keyName(key).isEmpty())
                store.readSetting(key).toString();
        }
        for (Folder *folder : store.allFolders()) {
            // Folders already met on the way up. With A inside B and B inside A the walk would
            // never end; here it fails when it comes to A again.
            QSet<Folder *> seen;
            for (Folder *up = folder; up; up = up->parentFolder()) {
                if (seen.contains(up))
                    fail("a folder within itself", folder->name());
                seen.insert(up);
            }
        }
        if (open || !store.libraryPartlyRead()) {
            if (open) {
                // Only a library that opened owes its documents. For a refused one, the rows are
                // looked for in the file alone, further down.
                for (auto row = kept.cbegin(); row != kept.cend(); ++row) {
                    const Document::Pointer document = store.documentFromUuid(row->first);
                    if (!document)
                        fail("a document left alone was not read", row->first);
                    if (document->fieldValue<QString>(Document::TitleField) != row->second)
                        fail("a document left alone was read with another title",
                            row->first + u" / "_s
                                + document->fieldValue<QString>(Document::TitleField));
                    const auto made = madeLists().constFind(row->first);
                    // Lists are known only for the uuids of the library first made; for any other
                    // row the title is all that can be compared.
                    if (made == madeLists().cend())
                        continue;
                    // The key is the document's id, the same number the steps noted from
                    // documentId.
                    if (!damaged.allLists && !damaged.lists.contains(row.key())
                        && listsOf(document) != made->first)
                        fail("a document whose lists were left alone was read with other lists",
                            row->first + u"\n"_s + listsOf(document) + u"\n/\n"_s
                                + made->first);
                    // Needs one mark more than the lists do: a changed Folders row can alter the
                    // folder names of documents whose own rows were left alone.
                    if (!damaged.allLists && !damaged.folders && !damaged.lists.contains(row.key())
                        && foldersOf(document) != made->second)
                        fail("a document whose folders were left alone is in other folders",
                            row->first + u" "_s + foldersOf(document) + u" / "_s + made->second);
                }
            }
        }
    }

    // Opened for reading only, as this check must not alter what it looks at. It runs after a
    // refusal too, since a library that cannot be read must not be emptied either.
    sqlite3 *handle = nullptr;
    if (sqlite3_open_v2(path.toUtf8().constData(), &handle, SQLITE_OPEN_READONLY, nullptr)
        != SQLITE_OK)
        fail("the library file cannot be opened after the store");
    const QHash<qint64, std::pair<QString, QString>> after = documentRows(handle);
    sqlite3_close(handle);
    for (auto row = kept.cbegin(); row != kept.cend(); ++row) {
        // The key is looked for separately because value() gives a pair of empty strings for a
        // missing id, which would equal a row whose uuid and title are both NULL. Rows the store
        // added are not held against it.
        if (!after.contains(row.key()) || after.value(row.key()) != row.value())
            fail("a document left alone is no longer in the file", row->first);
    }
    return 0;
}
