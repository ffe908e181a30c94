/*
 * Copies a Zotero database with its side files into a temporary folder, opens the copy read-only
 * and turns its items into documents. A run goes through getSchema(), readLayout() and
 * prepareToReadDocuments() in this order, because later SQL texts are built from m_layout and
 * getDocumentProperties() looks names up in the tables filled before. Statements are prepared once
 * and kept in m_queries under their text. A failing statement sets m_readFailed, and a run that
 * finds it set returns no documents. The run that leaves the database open lets readDocument() and
 * the id and collection queries work on the same copy afterwards.
 */
#include "ZoteroImportPlugin.h"

#include "ZoteroSync.h"

#include <importExport/ArxivIdExtractor.h>
#include <importExport/ImportJob.h>
#include <importExport/ImportUtilities.h>

#include <data/records/DocumentIdentifiers.h>
#include <data/records/DocumentObserver.h>
#include <shared/DebugLog.h>
#include <shared/Locations.h>
#include <shared/Platform.h>
#include <shared/SqlQuery.h>
#include <shared/SqliteDatabase.h>
#include <shared/SqliteUtils.h>

#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSettings>
#include <QTemporaryDir>
#include <QThread>
#include <QTimeZone>
#include <QUrl>

#include <sqlite3.h>
#include <sys/stat.h>

using namespace Qt::StringLiterals;

namespace {

// Goes between two notes that are joined into one text; it is added only when text already stands
// before it, so a single note carries none.
const QString NoteSeparator = u"<m:linebreak/>----------<m:linebreak/>"_s;

// Records the fields a reading fills, with their final values.
class ChangeObserver final : public DocumentObserver
{
public:
    void documentModified(
        Document::Pointer, Document::Field field, const QVariant &newValue) override
    {
        // insert() replaces an earlier entry: a DOI taken from "extra" and then set again from the
        // item's own DOI field is recorded once, with the second value.
        changes.insert(field, newValue);
    }

    QHash<Document::Field, QVariant> changes;
};

// The clock time of a Zotero time text ("yyyy-MM-dd hh:mm:ss", UTC) as a UTC time. Read
// without the toolkit's local time, which consults the time zone file for every conversion.
QDateTime zoteroClock(const QString &text)
{
    const QStringView view(text);
    // The separators are checked before the digits are cut out by position, so "2021-03-04
    // 05:06:07" gives 2021-03-04 and 05:06:07. A date part that is no number reads as 0, which
    // QDate refuses, and the text then goes to the general reader below.
    if (view.size() == 19 && view[4] == u'-' && view[7] == u'-' && view[10] == u' '
        && view[13] == u':' && view[16] == u':') {
        const QDate date(view.sliced(0, 4).toInt(), view.sliced(5, 2).toInt(),
            view.sliced(8, 2).toInt());
        const QTime time(view.sliced(11, 2).toInt(), view.sliced(14, 2).toInt(),
            view.sliced(17, 2).toInt());
        if (date.isValid() && time.isValid())
            return QDateTime(date, time, Qt::UTC);
    }
    // Other forms go through the ISO reader. Its date and clock time are kept digit for digit and
    // marked as UTC; an invalid result is passed on, so callers have to check isValid().
    const QDateTime parsed = QDateTime::fromString(text, Qt::ISODate);
    return parsed.isValid() ? QDateTime(parsed.date(), parsed.time(), Qt::UTC) : parsed;
}

// The local time of a Zotero time, through one time zone read once.
QDateTime utcToLocal(const QString &text)
{
    // Static, so the system's zone is looked up at the first call and kept while the program runs.
    // If no zone can be determined, toLocalTime() does the conversion instead.
    static const QTimeZone zone = QTimeZone::systemTimeZone();
    const QDateTime time = zoteroClock(text);
    if (!time.isValid())
        return time;
    return zone.isValid() ? time.toTimeZone(zone) : time.toLocalTime();
}

// The key becomes a folder name below the storage folder and the beginning of a file name. A key
// with a slash, a backslash or a dot fails the pattern, and so does an empty one, which is what an
// attachment without an entry in m_attachmentKeys has.
bool isSafeKey(const QString &key)
{
    static const QRegularExpression keyPattern(u"^[A-Za-z0-9]+$"_s);
    return keyPattern.match(key).hasMatch();
}

// Accepts one path component that can be appended to a folder. Both separators are refused on
// every platform, so "a\b.pdf" fails on Linux too, and the two dot names are refused because they
// mean a folder.
bool isPlainName(const QString &name)
{
    return !name.isEmpty() && name != u"."_s && name != u".."_s && !name.contains(u'/')
        && !name.contains(u'\\');
}

// Whether the canonical path lies strictly inside the canonical folder.
bool isInside(const QString &canonicalPath, const QString &canonicalFolder)
{
    // The added slash keeps out a neighbour with the same beginning: "/z/storage/AB123/x.pdf" is
    // not inside "/z/storage/AB12", and a folder is not inside itself. Qt gives an empty canonical
    // path for something that does not exist, which the first two tests refuse.
    return !canonicalPath.isEmpty() && !canonicalFolder.isEmpty()
        && canonicalPath.startsWith(canonicalFolder + u'/');
}

bool hasColumn(SqliteDatabase *database, const QString &table, const QString &column)
{
    SqlQuery query(database);
    query.setAssertOnErrors(false);
    // Table names are our own literals.
    if (!query.exec(u"PRAGMA table_info(%1)"_s.arg(table)))
        return false;
    const int nameColumn = SqliteUtils::columnIndex(&query, u"name"_s);
    while (query.next()) {
        if (query.value(nameColumn).toString().compare(column, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

// Copies a file unless the target exists; true when the target is there afterwards.
bool copyOnce(const QString &source, const QString &target)
{
    // An existing target is taken as it stands, without comparing its content, so a repeated run
    // finds the file of the run before and does not write over it.
    if (QFileInfo::exists(target))
        return true;
    return QFile::copy(source, target);
}

// The state of one file at one moment. Two equal stamps are taken as a sign that nothing wrote to
// the file or replaced it in between. A file that is not there keeps the default values, so its
// appearing or vanishing shows up as a difference as well.
struct FileStamp
{
    bool exists = false;
    // Tells a file that was replaced by another one of the same name, even when size and time
    // agree.
    ino_t inode = 0;
    off_t size = 0;
    // In nanoseconds since the epoch, so that two writes within one second can still be told apart
    // where the file system records it.
    qint64 modified = 0;
    friend bool operator==(const FileStamp &, const FileStamp &) = default;
};

// The database file with its write-ahead log and rollback journal, as they stand now.
QList<FileStamp> stampsOf(const QString &path)
{
    QList<FileStamp> stamps;
    // The order is fixed, because openDatabase() compares two such lists entry by entry.
    for (const QString &ending : { u""_s, u"-wal"_s, u"-journal"_s }) {
        struct stat status;
        FileStamp stamp;
        if (::stat(QFile::encodeName(path + ending).constData(), &status) == 0) {
            // The seconds are widened to 64 bits before the multiplication: 2 s and 5 ns become
            // 2000000005.
            stamp = { true, status.st_ino, status.st_size,
                qint64(status.st_mtim.tv_sec) * 1000000000 + status.st_mtim.tv_nsec };
        }
        stamps.append(stamp);
    }
    return stamps;
}

// Puts the copy back as it was before the transaction its journal holds, if any (a program
// that keeps its file locked keeps an emptied journal between transactions): SQLite does so on
// the first read of a connection that may write.
bool rollBackJournal(const QString &copy)
{
    sqlite3 *database = nullptr;
    // Opening alone reads no page, so a statement has to follow before SQLite looks at the
    // journal. The connection needs write access because the saved pages are written back into the
    // copy.
    const bool rolledBack = sqlite3_open_v2(QFile::encodeName(copy).constData(), &database,
                                SQLITE_OPEN_READWRITE, nullptr)
            == SQLITE_OK
        && sqlite3_exec(database, "PRAGMA schema_version", nullptr, nullptr, nullptr) == SQLITE_OK;
    // SQLite usually hands out a handle even when opening failed, so it is closed in either case;
    // closing a null handle does nothing.
    sqlite3_close(database);
    return rolledBack;
}

} // namespace

// Looks the profile up in profiles.ini. A group with a Default key is preferred, a group with a
// Name is the fallback, and the Path of the chosen group is taken relative to the Firefox folder.
// The result is empty when that folder does not exist.
QString findFirefoxProfilePath()
{
    QString firefox;
    switch (Platform::operatingSystem()) {
    case Platform::Linux:
        firefox = QDir::homePath() + u"/.mozilla/firefox"_s;
        break;
    case Platform::Mac:
        firefox = QDir::homePath() + u"/Library/Application Support/Firefox"_s;
        break;
    case Platform::Windows:
        firefox = QString::fromLocal8Bit(qgetenv("APPDATA")) + u"/Mozilla/Firefox"_s;
        break;
    default:
        break;
    }
    QSettings profiles(firefox + u"/profiles.ini"_s, QSettings::IniFormat);
    QString chosen;
    const QStringList keys = profiles.allKeys();
    for (const QString &key : keys) {
        const QStringList parts = key.split(u'/');
        // Keys come as "Profile0/Name", which splits into the group and the key; an entry outside
        // a group has one part and is passed over.
        if (parts.size() != 2)
            continue;
        if (parts.at(1) == u"Default"_s) {
            chosen = parts.at(0);
            break;
        }
        // Overwritten by each further Name, so without a Default key the last named group in the
        // order of allKeys() is used.
        if (parts.at(1) == u"Name"_s)
            chosen = parts.at(0);
    }
    const QString path = profiles.value(chosen + u"/Path"_s).toString();
    const QString profile = firefox + u'/' + path;
    if (QFileInfo::exists(profile))
        return profile;
    LOG_STANDARD << "Firefox profile directory" << path << "not found";
    return QString();
}

// The bound of 1970-01-01 00:00:00 lets a run for which no other bound was set take the items
// added since then, which is the whole library in practice.
ZoteroImportPlugin::ZoteroImportPlugin()
    : ImportPlugin(u"zotero"_s, ImportPlugin::ReferenceFormat)
    , m_updateSince(QDate(1970, 1, 1), QTime(0, 0))
{
    setTitle(tr("Zotero Library"));
    setUrlPattern(WildcardPattern(u"zotero.sqlite"_s));
}

ZoteroImportPlugin::~ZoteroImportPlugin()
{
    // Needed for a run that left the database open; closeDatabase() also copes with nothing being
    // open.
    closeDatabase();
}

int ZoteroImportPlugin::steps() const
{
    return 3;
}

// The first candidate that is a readable file wins, so a database in the Firefox profile comes
// before the one in the home folder. The result is empty when neither can be read.
QString ZoteroImportPlugin::findZoteroDatabase()
{
    QStringList candidates;
    const QString profile = findFirefoxProfilePath();
    if (!profile.isEmpty())
        candidates.append(profile + u"/zotero/zotero.sqlite"_s);
    // Zotero 5 and later keep their data in ~/Zotero.
    candidates.append(QDir::homePath() + u"/Zotero/zotero.sqlite"_s);
    for (const QString &candidate : std::as_const(candidates)) {
        LOG_STANDARD << "Zotero path:" << candidate;
        const QFileInfo info(candidate);
        if (info.isFile() && info.isReadable())
            return candidate;
        LOG_STANDARD << "File: " << candidate << "is not readable";
    }
    return QString();
}

bool ZoteroImportPlugin::isOpenDatabase() const
{
    return m_database != nullptr;
}

// Leaves m_database open on a copy of the file, or returns false. The new folder and connection
// belong to local owners until every step has succeeded, so an early return removes the copy
// again. A database that is already open is used further without looking at the device, so
// closeDatabase() has to come before another file is read.
bool ZoteroImportPlugin::openDatabase(QIODevice *device)
{
    // Both are cleared before the early return, so that a run on an open database reads the values
    // anew and an old reason does not turn up in a new message.
    m_valueCache.clear();
    m_readError.clear();
    if (m_database)
        return true;
    // A file name is needed to find the side files and the storage folder, so a device that is no
    // QFile is refused.
    auto *file = qobject_cast<QFile *>(device);
    if (!file) {
        LOG_STANDARD << "openDatabase: invalid file";
        return false;
    }
    const QFileInfo source(file->fileName());
    // Stored attachments are looked for beside the original, not beside the copy, which comes
    // without them.
    m_zoteroDirectory = source.absoluteDir();

    // A folder of our own for the copy and its write-ahead log, removed with the copy.
    const QString temp = Locations::makeAndReturnDataLocationDirectory(u"temp"_s);
    // Qt replaces the six X's with a unique ending, so two copies made at the same time do not
    // share a folder.
    auto folder = std::make_unique<QTemporaryDir>(temp + u"zoteroXXXXXX"_s);
    const QString copy = folder->filePath(u"zotero.sqlite"_s);
    const QString original = source.absoluteFilePath();
    // Zotero writes into its file while it runs, the pages it replaces kept in the rollback
    // journal until the transaction ends: the copy takes the journal with it, and is made
    // again when the files changed while they were copied.
    bool copied = false;
    bool steady = false;
    // At most five tries with 200 ms between them: a file that keeps changing costs 0.8 s of
    // waiting besides the copying.
    for (int attempt = 0; attempt < 5 && !steady; ++attempt) {
        if (attempt > 0)
            QThread::msleep(200);
        // Taken before the first byte is copied and compared after the last one. Only when both
        // lists agree do the database and its side files come from one state; pages and journal
        // from different moments would not fit together.
        const QList<FileStamp> before = stampsOf(original);
        copied = folder->isValid();
        for (const QString &ending : { u""_s, u"-wal"_s, u"-journal"_s }) {
            // What an earlier try left has to go first: QFile::copy() does not overwrite, and an
            // old journal would otherwise be applied to a newer database.
            QFile::remove(copy + ending);
            // The database itself has to be there, while a side file is copied only where one
            // exists. After a failure the loop goes on just to remove the remaining old copies.
            if (copied && (ending.isEmpty() || QFileInfo(original + ending).isFile()))
                copied = QFile::copy(original + ending, copy + ending);
        }
        // A copy that fails ends the tries at once; only a change during copying leads to another
        // one.
        if (!copied)
            break;
        steady = stampsOf(original) == before;
    }
    if (!copied) {
        LOG_STANDARD << "openDatabase: no success copying.  Error" << file->errorString()
                     << original;
        // The static QFile::copy() tells no reason, so the original is opened once to learn it. If
        // that works, m_readError stays empty and the caller falls back on its general message.
        QFile readable(original);
        m_readError = readable.open(QIODevice::ReadOnly) ? QString() : readable.errorString();
        return false;
    }
    if (!steady) {
        LOG_STANDARD << "openDatabase: the file kept changing while it was copied" << original;
        m_readError = tr("it kept changing while it was copied");
        return false;
    }
    // Has to come before the connection below is opened, since that one is read-only and could not
    // write the saved pages back.
    if (QFileInfo(copy + u"-journal"_s).isFile() && !rollBackJournal(copy)) {
        LOG_STANDARD << "openDatabase: the transaction under way could not be rolled back";
        return false;
    }
    // QFile::copy() carries the original's permissions over; from here on these two files can be
    // read and written by their owner alone. Where there is no write-ahead log the second call has
    // no effect.
    QFile::setPermissions(copy, QFile::ReadOwner | QFile::WriteOwner);
    QFile::setPermissions(copy + u"-wal"_s, QFile::ReadOwner | QFile::WriteOwner);

    auto database = std::make_unique<SqliteDatabase>();
    // SQLite opens lazily: a file that is no database fails at its first read.
    if (!database->open(copy, SqliteDatabase::ReadOnly)
        || !SqliteUtils::queryResultOneData(database.get(), u"PRAGMA schema_version"_s).isValid()) {
        LOG_STANDARD << "openDatabase: the zotero.sqlite database could not be opened.";
        database->close();
        return false;
    }
    // One read transaction for the life of the copy, which nobody else writes: every statement
    // would otherwise take and drop the file's lock and check the cache anew.
    database->startTransaction();
    // Handed over together at the very end, as the connection depends on the files in the folder.
    m_database = std::move(database);
    m_copyFolder = std::move(folder);
    return true;
}

// The order counts: the prepared statements refer to the connection and go first, then the
// transaction and the connection end, and the folder is removed last, when no file in it is open.
// A second call finds nothing left to do.
void ZoteroImportPlugin::closeDatabase()
{
    qDeleteAll(m_queries);
    m_queries.clear();
    if (m_database) {
        if (m_database->hasActiveTransaction())
            m_database->endTransaction();
        m_database->close();
        m_database.reset();
    }
    m_copyFolder.reset(); // removes the copy
}

// m_errorStatus records how far the check came, and openAndImportDocuments() picks its message by
// it: -2 when the database could not be opened, -1 when it has no userdata version, otherwise the
// version number.
int ZoteroImportPlugin::getSchema(QIODevice *device)
{
    m_errorStatus = -2;
    if (!openDatabase(device))
        return UnsupportedSchema;
    m_errorStatus = -1;
    const QVariant version = SqliteUtils::queryResultOneData(
        m_database.get(), u"SELECT version FROM version WHERE schema = 'userdata'"_s);
    if (!version.isValid())
        return UnsupportedSchema;
    m_errorStatus = version.toInt();
    // Version 36 is the one older layout accepted, and 63 or higher counts as newer. Version 50,
    // for example, is refused, and its number remains in m_errorStatus for the message.
    if (m_errorStatus == 36)
        return OlderSchema;
    return m_errorStatus >= 63 ? NewerSchema : UnsupportedSchema;
}

// On success the copy stays open, so a run that follows works on it and does not copy the file
// again.
bool ZoteroImportPlugin::isDatabaseSupported(QIODevice *device)
{
    return getSchema(device) != UnsupportedSchema;
}

// Errors are not thrown or returned but kept in m_readFailed, which stays set until the next run
// clears it. Only the first failure of a run is logged.
void ZoteroImportPlugin::fail(const QString &logText)
{
    if (!m_readFailed)
        LOG_STANDARD << "Zotero read failed:" << logText;
    m_readFailed = true;
}

// The text is the key of the cache, so values that change from item to item have to be bound
// through placeholders; written into the text, they would leave one more statement behind for
// every item. Null means that no database is open or that the text could not be prepared, and the
// latter also marks the run as failed.
SqlQuery *ZoteroImportPlugin::query(const QString &text)
{
    // Handed out as its last user left it, so each caller binds its values and executes it anew.
    if (SqlQuery *known = m_queries.value(text))
        return known;
    LOG_ASSERT(m_database, return nullptr);
    auto *prepared = new SqlQuery(m_database.get()); // owned by m_queries
    prepared->setAssertOnErrors(false);
    if (!prepared->prepare(text)) {
        // closeDatabase() frees only what is in m_queries, and this statement has not been entered
        // there.
        delete prepared;
        fail(text);
        return nullptr;
    }
    m_queries.insert(text, prepared);
    return prepared;
}

// Accepts the null that query() may return, so its result can be passed on unchecked; that case is
// recorded as a failure too.
bool ZoteroImportPlugin::execute(SqlQuery *query)
{
    if (query && query->exec())
        return true;
    fail(query ? query->currentQuery() : u"statement not prepared"_s);
    return false;
}

// Asks the database itself which tables and columns it has and does not derive them from the
// version number. Every SQL text built from m_layout depends on this having run for the database
// now open.
bool ZoteroImportPlugin::readLayout()
{
    SqliteDatabase *database = m_database.get();
    // The name of the column that leads from a note or an attachment to its item: parentItemID if
    // it exists, else sourceItemID, and an empty text when the table has neither.
    const auto parentColumn = [database](const QString &table) {
        if (hasColumn(database, table, u"parentItemID"_s))
            return u"parentItemID"_s;
        return hasColumn(database, table, u"sourceItemID"_s) ? u"sourceItemID"_s : QString();
    };
    m_layout.attachmentParent = parentColumn(u"itemAttachments"_s);
    m_layout.noteParent = parentColumn(u"itemNotes"_s);
    m_layout.tagColumn = hasColumn(database, u"tags"_s, u"name"_s) ? u"name"_s : u"tag"_s;
    // Where creators merely refers to creatorData, the names have to be fetched through a join;
    // this takes both the column and the table.
    m_layout.creatorData = hasColumn(database, u"creators"_s, u"creatorDataID"_s)
        && SqliteUtils::containsTable(database, u"creatorData"_s);
    m_layout.itemKeys = hasColumn(database, u"items"_s, u"key"_s);
    m_layout.deletedItems = SqliteUtils::containsTable(database, u"deletedItems"_s);
    m_layout.clientModified = hasColumn(database, u"items"_s, u"clientDateModified"_s);
    m_layout.collectionsModified = hasColumn(database, u"collections"_s, u"clientDateModified"_s);
    m_layout.deletedCollections = SqliteUtils::containsTable(database, u"deletedCollections"_s);
    // These two are indispensable, since the queries for notes and attachments put them into their
    // WHERE clause. The other differences only choose between two forms of a query.
    if (m_layout.attachmentParent.isEmpty() || m_layout.noteParent.isEmpty()) {
        fail(u"no parent column in itemAttachments or itemNotes"_s);
        return false;
    }
    return true;
}

QString ZoteroImportPlugin::deletedCondition() const
{
    return deletedCondition(u"items.itemID"_s);
}

// Begins with AND, so it can be appended only to a WHERE clause that already has a condition.
// Without the deletedCollections table nothing is added, since naming a missing table would keep
// the statement from being prepared.
QString ZoteroImportPlugin::collectionsInTrashCondition() const
{
    return m_layout.deletedCollections
        ? u" AND collectionID NOT IN (SELECT collectionID FROM deletedCollections)"_s
        : QString();
}

// The column has to be qualified in queries that join several tables with an itemID, where the
// bare name would be ambiguous: "itemNotes.itemID" gives " AND itemNotes.itemID NOT IN (...)". It
// is pasted into the SQL, so it must be a literal of the code.
QString ZoteroImportPlugin::deletedCondition(const QString &idColumn) const
{
    return m_layout.deletedItems
        ? u" AND %1 NOT IN (SELECT itemID FROM deletedItems)"_s.arg(idColumn)
        : QString();
}

// Loads the whole value table at the first use and answers for later items from memory, until
// openDatabase() empties it. When reading breaks off, the values read so far are returned and
// m_readFailed tells that they are not complete.
const QHash<int, QString> &ZoteroImportPlugin::valueIdToValue()
{
    if (!m_valueCache.isEmpty())
        return m_valueCache;
    SqlQuery *values = query(u"SELECT valueID,value FROM itemDataValues"_s);
    if (!execute(values))
        return m_valueCache;
    while (values->next())
        m_valueCache.insert(values->value(0).toInt(), values->value(1).toString());
    if (values->hadError())
        fail(values->currentQuery());
    return m_valueCache;
}

// Fills the tables from id to name once per run, so that an item needs look-ups in place of
// further joins. Nothing is returned: a failure is left in m_readFailed, which
// openAndImportDocuments() checks after its item query.
void ZoteroImportPlugin::prepareToReadDocuments()
{
    // insert is called with the statement on the current row and must not move it on. An error in
    // the middle of the rows ends the loop like a normal end, so hadError() has to be asked
    // afterwards.
    const auto readPairs = [this](const QString &text, auto insert) {
        SqlQuery *pairs = query(text);
        if (!execute(pairs))
            return;
        while (pairs->next())
            insert(pairs);
        if (pairs->hadError())
            fail(text);
    };
    readPairs(u"SELECT typeName,itemTypeID FROM itemTypes"_s, [this](SqlQuery *row) {
        // This query lists the name before the id, so the key is column 1; in the other four it is
        // column 0.
        m_itemTypes.insert(row->value(1).toInt(), row->value(0).toString());
    });
    readPairs(u"SELECT fieldID,fieldName FROM fields"_s, [this](SqlQuery *row) {
        m_fields.insert(row->value(0).toInt(), row->value(1).toString());
    });
    readPairs(m_layout.creatorData
            ? u"SELECT creators.creatorID,firstName,lastName FROM creators LEFT JOIN creatorData "
              "ON creators.creatorDataID=creatorData.creatorDataID"_s
            : u"SELECT creatorID,firstName,lastName FROM creators"_s,
        [this](SqlQuery *row) {
            QString first = row->value(1).toString();
            // Each given name becomes an entry of its own, followed by the last name: "John,Q."
            // with "Doe " gives { "John", "Q.", "Doe" }. The last name is appended even when it is
            // empty, so the last entry always stands for it.
            first.replace(u',', u' ');
            // A tab or a line break parts given names as a blank does.
            QStringList parts = first.simplified().split(u' ', Qt::SkipEmptyParts);
            // A last name pasted with a blank at an end ("Doe ") is no other name.
            parts.append(row->value(2).toString().trimmed());
            m_creators.insert(row->value(0).toInt(), parts);
        });
    readPairs(u"SELECT creatorTypeID,creatorType FROM creatorTypes"_s, [this](SqlQuery *row) {
        m_creatorTypes.insert(row->value(0).toInt(), row->value(1).toString());
    });
    // From an attachment's id to its key, which names its folder below the storage folder. Where
    // items has no key column the id itself serves as the key.
    readPairs(u"SELECT items.itemID,%1 FROM items LEFT JOIN itemTypes ON "
              "items.itemTypeID=itemTypes.itemTypeID WHERE typeName='attachment'%2"_s.arg(
                  m_layout.itemKeys ? u"items.key"_s : u"items.itemID"_s, deletedCondition()),
        [this](SqlQuery *row) {
            m_attachmentKeys.insert(row->value(0).toInt(), row->value(1).toString());
        });
}

// Closes the database at the end whether or not the run worked. A failure reaches the user as a
// warning of the job; without a job it is left in m_errorText.
QList<Document::Pointer> ZoteroImportPlugin::importDocuments(ImportJob *job, QIODevice *device)
{
    const QList<Document::Pointer> documents = openAndImportDocuments(job, device, true);
    if (!m_importSuccess && job)
        job->addWarning(m_errorText);
    return documents;
}

// Keeps the database open after a success, so that getAllZoteroIds(), readDocument() and the
// collection queries can go on with the same copy. The caller ends this with closeDatabase().
QList<Document::Pointer> ZoteroImportPlugin::openAndImportDocuments(QIODevice *device)
{
    return openAndImportDocuments(nullptr, device, false);
}

// For read errors the result is all or nothing: one failing statement empties the list and puts
// the bound back, since a partly read library could not be told from a complete one.
QList<Document::Pointer> ZoteroImportPlugin::openAndImportDocuments(
    ImportJob *job, QIODevice *device, bool closeAfterwards)
{
    // Every run starts afresh; one plug-in object serves every import of the program.
    m_documents.clear();
    m_documentsCollections.clear();
    m_collectionsFirstLevel.clear();
    m_itemTypes.clear();
    m_fields.clear();
    m_creators.clear();
    m_creatorTypes.clear();
    m_attachmentKeys.clear();
    m_readFailed = false;
    m_errorText.clear();
    m_downloadFolder.clear();
    // Stays the next bound unless an item later than the present one is read.
    m_lastSynced = m_updateSince;

    const auto *file = qobject_cast<QFile *>(device);
    const QString fileName = file ? QFileInfo(file->fileName()).fileName() : QString();
    QList<Document::Pointer> result;
    // Every return after this point goes through here. A failure closes the database even when the
    // caller asked to keep it open. The list is captured by reference, so it is returned as it
    // stands at that moment.
    const auto finish = [&](bool success) {
        m_importSuccess = success;
        if (closeAfterwards || !success)
            closeDatabase();
        return result;
    };

    const int schema = getSchema(device);
    if (schema == UnsupportedSchema) {
        // Three cases: copying left a reason in m_readError; a version was read but is not
        // supported, so m_errorStatus is 0 or more; or the file gave no version at all, which
        // leaves -1 or -2.
        m_errorText = !m_readError.isEmpty()
            ? tr("\"%1\" could not be read (%2); nothing was imported. Another program may "
                 "hold it locked.")
                  .arg(fileName, m_readError)
            : m_errorStatus >= 0
            ? tr("\"%1\" comes from a Zotero version that cannot be read (database version %2); "
                 "nothing was imported.")
                  .arg(fileName)
                  .arg(m_errorStatus)
            : tr("\"%1\" could not be read as a Zotero database; nothing was imported.")
                  .arg(fileName);
        return finish(false);
    }
    m_schema = schema;
    if (!readLayout()) {
        m_errorText = tr("\"%1\" is not laid out as a Zotero database; nothing was imported.")
                          .arg(fileName);
        return finish(false);
    }
    prepareToReadDocuments();

    // Entries of feeds are rows of items as well and have to be taken out by their id. A database
    // without the feedItems table gets no such condition.
    const QString feedCondition = SqliteUtils::containsTable(m_database.get(), u"feedItems"_s)
        ? u" AND items.itemID NOT IN (SELECT itemID FROM feedItems)"_s
        : QString();
    // The bound is inclusive, as an item added in the same second as the newest one of the last
    // run would otherwise be missed; the ids in m_skippedItemIds then sort out those already read.
    // An item whose type is not in itemTypes is left out too, because NULL NOT IN (...) is not
    // true.
    SqlQuery *select
        = query(u"SELECT items.itemID,items.dateAdded FROM items LEFT JOIN itemTypes ON "
                "items.itemTypeID=itemTypes.itemTypeID WHERE typeName NOT IN "
                "('note','attachment','annotation')%1%2 AND items.dateAdded>=:updateSince "
                "ORDER BY items.dateAdded,items.itemID"_s.arg(deletedCondition(), feedCondition));
    // The bound is kept as the clock time of the newest item read, as Zotero writes it, and
    // compared as such.
    const QDateTime boundClock(m_updateSince.date(), m_updateSince.time(), Qt::UTC);
    // Collected in full before the first document is made, so that the total for the progress
    // report is known.
    QList<QPair<int, QDateTime>> items;
    if (select) {
        // Written in the form that dateAdded has, in which comparing text is comparing times. The
        // digits go in without conversion: a bound of 10:00:00 is compared as 10:00:00, whatever
        // the local zone.
        select->bindValue(":updateSince", m_updateSince.toString(u"yyyy-MM-dd HH:mm:ss"_s));
        if (execute(select)) {
            while (select->next()) {
                const int id = select->value(0).toInt();
                const QDateTime added = zoteroClock(select->value(1).toString());
                // Only items at the bound itself can have been read by the run before.
                if (!m_skippedItemIds.contains(id) || added != boundClock)
                    items.append({ id, added });
            }
            if (select->hadError())
                fail(select->currentQuery());
        }
    }
    // Covers the tables filled by prepareToReadDocuments() as well as the item query; with a gap
    // in any of them the documents would lack names, fields or types.
    if (m_readFailed) {
        m_errorText
            = tr("The items of \"%1\" could not be read; nothing was imported.").arg(fileName);
        m_lastSynced = m_updateSince;
        return finish(false);
    }

    // In order of addition, so that the time of the newest item read is the bound of the next
    // run also when this one is cancelled.
    QDateTime newestClock = boundClock;
    for (int i = 0; i < items.size(); ++i) {
        // A cancelled run still ends as a success: the documents made so far are returned, and the
        // bound moves up to the newest of them.
        if (m_cancel || (job && job->isCanceled())) {
            LOG_STANDARD << "ZoteroImportPlugin canceling import";
            break;
        }
        const Document::Pointer document = Document::create();
        getDocumentProperties(items.at(i).first, document);
        // Asked before the item is entered, so a document that was filled only in part does not
        // get into the lists.
        if (m_readFailed)
            break;
        m_documents.append({ document, items.at(i).first });
        result.append(document);
        const QDateTime &added = items.at(i).second;
        // An item whose dateAdded cannot be read is still imported but does not move the bound.
        if (added.isValid() && newestClock < added)
            newestClock = added;
        if (job)
            job->reportProgress(0, 100, i + 1, items.size());
    }
    // Turns the clock time back into a QDateTime without the UTC mark, which is the form the bound
    // starts with in the constructor. The digits stay the same: 05:06:07 UTC becomes 05:06:07, not
    // a shifted time.
    if (newestClock != boundClock)
        m_lastSynced = QDateTime(newestClock.date(), newestClock.time());
    if (m_readFailed) {
        // With the lists emptied and the bound put back, the next run starts from the same place
        // and reads these items again.
        result.clear();
        m_documents.clear();
        m_documentsCollections.clear();
        m_lastSynced = m_updateSince;
        m_errorText
            = tr("The items of \"%1\" could not be read; nothing was imported.").arg(fileName);
        return finish(false);
    }
    return finish(true);
}

// A failure gives nullopt and not an empty set, since an empty set states that the library holds
// no items and a caller comparing ids has to tell the two apart. There is no date bound, so items
// of earlier runs are included.
std::optional<QSet<int>> ZoteroImportPlugin::getAllZoteroIds()
{
    if (!m_database || m_readFailed)
        return std::nullopt;
    SqlQuery *select = query(u"SELECT items.itemID FROM items LEFT JOIN itemTypes ON "
                             "items.itemTypeID=itemTypes.itemTypeID WHERE typeName NOT IN "
                             "('note','attachment','annotation')%1"_s.arg(deletedCondition()));
    if (!execute(select))
        return std::nullopt;
    QSet<int> ids;
    while (select->next())
        ids.insert(select->value(0).toInt());
    if (select->hadError()) {
        fail(select->currentQuery());
        return std::nullopt;
    }
    return ids;
}

// The names carry the same "Zotero - " prefix that getDocumentCollections() gives its filter
// names, so the two can be matched as text; a change of the prefix has to be made in both places.
QStringList ZoteroImportPlugin::getFirstLevelCollections()
{
    QStringList names;
    if (!m_database)
        return names;
    SqlQuery *select
        = query(u"SELECT collectionName FROM collections WHERE parentCollectionID IS NULL%1"_s.arg(
            collectionsInTrashCondition()));
    if (!execute(select))
        return names;
    while (select->next())
        names.append(u"Zotero - "_s + select->value(0).toString());
    if (select->hadError())
        fail(select->currentQuery());
    return names;
}

// The latest of the times of the item, its notes, its attachments and their moves to the trash.
// With several arguments SQLite's max() works on one row, so an unknown id gives no row and the
// result is an invalid time, as it is when the statement fails.
QDateTime ZoteroImportPlugin::modifiedDateTime(int itemId)
{
    // Zotero leaves dateModified alone when an item only changes collections; the client's
    // time of change covers that too. A note or a file added to the item, changed or moved
    // to the trash leaves the item's own times alone: their times count as the item's.
    const QString time = m_layout.clientModified
        ? u"max(%1dateModified,coalesce(%1clientDateModified,%1dateModified))"_s
        : u"%1dateModified"_s;
    // Children in the trash are included on purpose of the comparison: leaving them out would hide
    // that one was changed or removed.
    const QString children = u"SELECT itemID FROM itemNotes WHERE %1=:zoteroId UNION SELECT "
                             "itemID FROM itemAttachments WHERE %2=:zoteroId"_s.arg(
                                 m_layout.noteParent, m_layout.attachmentParent);
    // The time expression takes a column prefix: none for the item itself, "child." inside the
    // subquery, which makes it child.dateModified. coalesce() is needed because max() with several
    // arguments is NULL as soon as one of them is, as for an item without children.
    QString text
        = u"SELECT max(%1,coalesce((SELECT max(%2) FROM items AS child WHERE "
          "child.itemID IN (%3)),'')"_s.arg(time.arg(QString()), time.arg(u"child."_s), children);
    if (m_layout.deletedItems)
        text += u",coalesce((SELECT max(dateDeleted) FROM deletedItems WHERE itemID IN (%1)),'')"_s
                    .arg(children);
    text += u") FROM items WHERE itemID=:zoteroId"_s;
    SqlQuery *select = query(text);
    if (!select)
        return QDateTime();
    // The name occurs several times in the text but is one parameter to SQLite, so one binding
    // serves them all.
    select->bindValue(":zoteroId", itemId);
    if (!execute(select) || !select->next())
        return QDateTime();
    const QDateTime modified = zoteroClock(select->value(0).toString());
    // One row is all that is taken, so the statement is ended by hand; it stays in m_queries and
    // would otherwise remain half read until its next use.
    select->reset();
    return modified;
}

// An invalid time means that the change of the collections is unknown, not that there was none:
// the database may be closed, keep no such time, hold no collections or have failed to answer.
QDateTime ZoteroImportPlugin::collectionsModifiedDateTime()
{
    if (!m_database || !m_layout.collectionsModified)
        return QDateTime();
    // Moving a collection to the trash changes its items' folders too.
    SqlQuery *select = query(m_layout.deletedCollections
            ? u"SELECT max(coalesce((SELECT max(clientDateModified) FROM collections),''),"
              "coalesce((SELECT max(dateDeleted) FROM deletedCollections),''))"_s
            : u"SELECT max(clientDateModified) FROM collections"_s);
    if (!execute(select) || !select->next())
        return QDateTime();
    const QDateTime modified = zoteroClock(select->value(0).toString());
    select->reset();
    return modified;
}

// Returns the fields of an item that changed after the given time, and an empty hash for one that
// did not. It relies on the tables and the open database left by openAndImportDocuments(), so such
// a run has to come first.
QHash<Document::Field, QVariant> ZoteroImportPlugin::readDocument(
    int itemId, const QDateTime &since)
{
    // One document serves as a scratch pad for all calls; its fields are emptied first, so that no
    // value of the item read before remains in it.
    if (!m_document)
        m_document = Document::create();
    else
        m_document->setFields({});
    const QDateTime modified = modifiedDateTime(itemId);
    // A change in the very second of the given time counts as already read. An item that no longer
    // exists has an invalid time and ends here too.
    if (!modified.isValid() || !(since < modified))
        return {};
    QHash<Document::Field, QVariant> fields = getDocumentProperties(itemId, m_document);
    // An attachment whose file is not on the disk (Zotero may fetch files only when they are
    // opened) is still the item's: the files the library holds stay as they are.
    if (m_filesIncomplete)
        fields.remove(Document::FilesField);
    return fields;
}

// Fills the document and returns the values it was given, as the observer caught them. The item's
// own link has to be set before the links of its attachments are appended, and the files are read
// before the caller looks at m_filesIncomplete. A read error does not end the function; it is left
// in m_readFailed.
QHash<Document::Field, QVariant> ZoteroImportPlugin::getDocumentProperties(
    int itemId, const Document::Pointer &document)
{
    static const QHash<QString, Document::Field> fieldTable = initZoteroToDocumentField();
    const QHash<int, QString> &values = valueIdToValue();
    ChangeObserver observer;
    // The observer lives on the stack, so the document has to let go of it before this function
    // returns; an early return in between would leave a dangling pointer.
    document->addObserver(&observer);
    document->setFieldValue(Document::ImporterField, QVariant::fromValue(Document::ZoteroImporter));

    QList<QPair<int, int>> pairs;
    if (SqlQuery *data = query(u"SELECT fieldID,valueID FROM itemData WHERE itemID=:itemId"_s)) {
        data->bindValue(":itemId", itemId);
        if (execute(data)) {
            while (data->next())
                pairs.append({ data->value(0).toInt(), data->value(1).toInt() });
            if (data->hadError())
                fail(data->currentQuery());
        }
    }
    // The date of a case, an act or a patent has a name of its type's own.
    static const QSet<QString> dateNames { u"date"_s, u"dateDecided"_s, u"dateEnacted"_s,
        u"issueDate"_s };
    for (const auto &[fieldId, valueId] : std::as_const(pairs)) {
        // An id without an entry in m_fields gives an empty name, which no branch takes, so its
        // value is dropped.
        const QString name = m_fields.value(fieldId);
        const QString value = values.value(valueId);
        if (dateNames.contains(name)) {
            // A date begins with its sortable form, followed by the text as typed: "2021-03-00
            // March 2021" gives the year 2021, the month 3 and no day. A first word with fewer
            // than three parts, such as "2021", sets none of the fields.
            const QStringList words = value.split(u' ', Qt::SkipEmptyParts);
            const QStringList parts = words.value(0).split(u'-');
            if (parts.size() >= 3) {
                document->setFieldValue(Document::YearField, parts.at(0).toInt());
                document->setFieldValue(Document::MonthField, parts.at(1).toInt());
                // "00" when the date gives no day.
                if (const int day = parts.at(2).toInt(); day > 0)
                    document->setFieldValue(Document::DayField, day);
            }
        } else if (name == u"url"_s) {
            // Sets the list to this one link; the links of the attachments are added at the end of
            // the function.
            document->setUrls({ QUrl(value) });
        } else if (name == u"archiveID"_s) {
            // A preprint's identifier in its archive: "arXiv:2101.00001" is an arXiv one.
            if (const QString id = ImportUtilities::plainArxivId(value);
                ArxivIdExtractor::isArxivId(id))
                document->setFieldValue(Document::ArxivIdField, id);
        } else if (name == u"extra"_s) {
            // Zotero keeps the identifiers it has no field for a line each in "extra":
            // "PMID: 21502557", "arXiv: 2101.00001", "DOI: 10.1000/x".
            static const QRegularExpression identifier(
                u"^\\s*(PMID|arXiv|DOI):\\s*(\\S+)\\s*$"_s, QRegularExpression::MultilineOption);
            for (auto it = identifier.globalMatch(value); it.hasNext();) {
                // A match takes a line that holds the label and a single word: "DOI: 10.1000/x" is
                // read, while a sentence that mentions a DOI is passed over. The labels are
                // matched with their exact case.
                const QRegularExpressionMatch match = it.next();
                bool ok = false;
                if (match.captured(1) == u"PMID"_s) {
                    // ok turns false for text that is no number and for one too large for 64 bits;
                    // 0 is refused as no identifier.
                    if (const quint64 pmid = match.captured(2).toULongLong(&ok); ok && pmid > 0)
                        document->setPmid(pmid);
                } else if (match.captured(1) == u"DOI"_s) {
                    // Before Zotero gave every type a DOI field, this was its place.
                    if (document->fieldValue<QString>(Document::DoiField).isEmpty())
                        document->setFieldValue(
                            Document::DoiField, DocumentIdentifiers::plainDoi(match.captured(2)));
                } else if (ArxivIdExtractor::isArxivId(match.captured(2))) {
                    document->setFieldValue(Document::ArxivIdField, match.captured(2));
                }
            }
        } else if (name == u"numPages"_s) {
            // A number of pages is the second choice. If "pages" was read before, it is kept, and
            // if it comes later, the table branch overwrites the number.
            if (document->fieldValue<QString>(Document::PagesField).isEmpty())
                document->setFieldValue(Document::PagesField, value);
        } else if (const auto field = fieldTable.constFind(name); field != fieldTable.cend()) {
            // Zotero keeps control characters pasted into a field, which no text shows and
            // exports leave out; a DOI may be written with its label or as a resolver's link.
            const QString text = ImportUtilities::withoutControlCharacters(value);
            document->setFieldValue(
                *field, *field == Document::DoiField ? DocumentIdentifiers::plainDoi(text) : text);
        }
    }

    const DocumentCollections collections = getDocumentCollections(itemId);
    const DocumentContributors contributors = getDocumentContributors(itemId);
    document->setFieldValue(Document::AuthorsField, contributors.authors);
    document->setFieldValue(Document::TranslatorsField, contributors.translators);
    document->setFieldValue(Document::EditorsField, contributors.editors);
    document->setFieldValue(Document::CastField, contributors.cast);
    document->setFieldValue(Document::ProducersField, contributors.producers);

    if (SqlQuery *row = query(u"SELECT dateAdded,itemTypeID FROM items WHERE itemID=:itemId"_s)) {
        row->bindValue(":itemId", itemId);
        if (execute(row) && row->next()) {
            // Zotero's stored time is UTC and the field receives local time: 12:00:00 becomes
            // 14:00:00 in a zone two hours ahead.
            document->setFieldValue(Document::AddedField, utcToLocal(row->value(0).toString()));
            // A type id or a type name without an entry ends up as Document::Generic.
            document->setType(documentType(m_itemTypes.value(row->value(1).toInt())));
        }
        row->reset();
    }

    // This call also sets m_filesIncomplete for the item, which readDocument() consults
    // afterwards.
    document->setFiles(getDocumentFiles(itemId));
    QString note = getDocumentNote(itemId);
    const QString attachmentsNote = getAttachmentsNote(itemId);
    if (!attachmentsNote.isEmpty()) {
        if (!note.isEmpty())
            note += NoteSeparator;
        note += attachmentsNote;
    }
    document->setFieldValue(Document::NoteField, note);
    // The place of an item below its top collection is kept as a tag beside Zotero's own tags,
    // while the top collection's name goes into m_documentsCollections.
    document->setTags(getDocumentTags(itemId) + collections.folderNames);

    // Starts with the item's own link, so that it stays first; the links of attachments outside
    // the trash follow in the order of their text.
    QList<QUrl> urls = document->urls();
    if (SqlQuery *links
        = query(u"SELECT value FROM itemAttachments LEFT JOIN itemData ON "
                "itemAttachments.itemID=itemData.itemID LEFT JOIN itemDataValues ON "
                "itemData.valueID=itemDataValues.valueID LEFT JOIN fields ON "
                "itemData.fieldID=fields.fieldID WHERE fieldName='url' AND "
                "itemAttachments.%1=:itemId%2 "
                "ORDER BY value"_s.arg(
                    m_layout.attachmentParent, deletedCondition(u"itemAttachments.itemID"_s)))) {
        links->bindValue(":itemId", itemId);
        if (execute(links)) {
            while (links->next())
                urls.append(QUrl(links->value(0).toString()));
            if (links->hadError())
                fail(links->currentQuery());
        }
    }
    document->setUrls(urls);

    m_collectionsFirstLevel = collections.filterNames;
    for (const QString &name : collections.filterNames)
        m_documentsCollections.insert(name, { document, itemId });
    document->removeObserver(&observer);
    return observer.changes;
}

// Sorts the people of an item into one list for each role, in the order Zotero keeps for them.
// Each person is the list of name parts built by prepareToReadDocuments(), with the last name at
// the end.
ZoteroImportPlugin::DocumentContributors ZoteroImportPlugin::getDocumentContributors(int itemId)
{
    DocumentContributors contributors;
    SqlQuery *select = query(u"SELECT creatorID,creatorTypeID FROM itemCreators WHERE "
                             "itemID=:itemId ORDER BY orderIndex"_s);
    if (!select)
        return contributors;
    select->bindValue(":itemId", itemId);
    if (!execute(select))
        return contributors;
    while (select->next()) {
        // A type that no branch below names falls through to the authors, and so does an id
        // missing from m_creatorTypes; a new role that must not be cited as author has to be added
        // to the list of those left out.
        const QString type = m_creatorTypes.value(select->value(1).toInt());
        const QStringList person = m_creators.value(select->value(0).toInt());
        if (type == u"translator"_s)
            contributors.translators.append(person);
        else if (type == u"editor"_s)
            contributors.editors.append(person);
        else if (type == u"castMember"_s)
            contributors.cast.append(person);
        else if (type == u"producer"_s)
            contributors.producers.append(person);
        else if (type == u"seriesEditor"_s || type == u"bookAuthor"_s || type == u"recipient"_s
            || type == u"reviewedAuthor"_s || type == u"attorneyAgent"_s || type == u"counsel"_s)
            // People of the series or of the whole book, a letter's recipient, the author of
            // the work reviewed, the lawyers of a patent or a case: no field holds them, and as
            // authors they would be cited as writers of the item.
            LOG_VERBOSE << "item" << itemId << "creator of type" << type << "left out";
        else
            contributors.authors.append(person);
    }
    if (select->hadError())
        fail(select->currentQuery());
    contributors.authors = ImportJob::cleanListStringListField(contributors.authors);
    contributors.translators = ImportJob::cleanListStringListField(contributors.translators);
    contributors.editors = ImportJob::cleanListStringListField(contributors.editors);
    contributors.cast = ImportJob::cleanListStringListField(contributors.cast);
    contributors.producers = ImportJob::cleanListStringListField(contributors.producers);
    return contributors;
}

// Ends with a slash, so a file name can be appended directly. The key goes into the path
// unchecked; getDocumentFiles() passes it through isSafeKey() beforehand.
QString ZoteroImportPlugin::storageFolder(const QString &key) const
{
    return m_zoteroDirectory.absolutePath() + u"/storage/"_s + key + u'/';
}

// The stored file of an attachment inside <zotero dir>/storage/<key>/; nothing for a path that
// leads elsewhere or names no regular file.
std::optional<QString> ZoteroImportPlugin::attachmentSource(
    const QString &key, const QString &path) const
{
    const QString folder = storageFolder(key);
    QString candidate;
    if (path.startsWith(u"storage:"_s)) {
        // 8 is the length of "storage:", so "storage:paper.pdf" gives "paper.pdf".
        const QString name = path.mid(8);
        if (!isPlainName(name))
            return std::nullopt;
        candidate = folder + name;
    } else if (m_schema == OlderSchema) {
        // In the older layout just the last component counts: "/old/place/x.pdf" is looked for as
        // x.pdf in the key's own folder, so a path from before the library was moved still leads
        // to the file.
        const QString name = QFileInfo(path).fileName();
        if (!isPlainName(name))
            return std::nullopt;
        candidate = folder + name;
    } else {
        // A path without the prefix is taken as it is and depends entirely on the check below,
        // which accepts it only inside the key's folder.
        candidate = path;
    }
    // The key's folder is taken where it lies in the storage folder: a key folder that is a link
    // to another folder holds no stored file.
    const QString storage = QDir(m_zoteroDirectory.absolutePath() + u"/storage"_s).canonicalPath();
    // canonicalFilePath() resolves links, so a link in the key's folder that leads elsewhere is
    // refused. The storage folder was resolved beforehand as well, so one that is itself a link
    // still works.
    const QFileInfo info(candidate);
    if (!info.isFile() || storage.isEmpty()
        || !isInside(info.canonicalFilePath(), storage + u'/' + key))
        return std::nullopt;
    // The path as found, with links left unresolved, so the file name is the one the attachment
    // goes by.
    return info.absoluteFilePath();
}

// Attachments of modes 0 and 1 are copied from the storage folder into the download folder, alone
// or with their whole folder; those of mode 2 are used where they lie. A file that cannot be had
// is skipped and noted in m_filesIncomplete, without failing the run.
QList<DocumentFile> ZoteroImportPlugin::getDocumentFiles(int itemId)
{
    QList<DocumentFile> files;
    // Reset for each item, so the flag speaks of the last call alone.
    m_filesIncomplete = false;
    SqlQuery *select = query(u"SELECT itemID,linkMode,path FROM itemAttachments WHERE linkMode "
                             "IN (0,1,2) AND %1=:itemId%2"_s.arg(m_layout.attachmentParent,
                                 deletedCondition(u"itemAttachments.itemID"_s)));
    if (!select)
        return files;
    select->bindValue(":itemId", itemId);
    if (!execute(select))
        return files;
    struct Row
    {
        int attachmentId;
        int linkMode;
        // Kept as QVariant, because a path stored as bytes has to be read differently from one
        // stored as text.
        QVariant path;
    };
    // The rows are read to the end first, so the statement is finished before files are copied and
    // hashed.
    QList<Row> rows;
    while (select->next())
        rows.append({ select->value(0).toInt(), select->value(1).toInt(), select->value(2) });
    if (select->hadError())
        fail(select->currentQuery());

    // Asked once per run and then reused for every item; openAndImportDocuments() clears it.
    if (m_downloadFolder.isEmpty())
        m_downloadFolder = Locations::downloadLocation();
    const QString &download = m_downloadFolder;
    for (const Row &row : std::as_const(rows)) {
        QString file;
        if (row.linkMode == 2) {
            // A linked file is used where it is, when it is a regular file.
            const QString path = row.path.typeId() == QMetaType::QByteArray
                ? getPosixPath(row.path.toByteArray())
                : row.path.toString();
            const QFileInfo info(path);
            // A relative path would be looked up from the program's working folder, which has
            // nothing to do with the library, so it is refused.
            if (path.isEmpty() || !info.isAbsolute() || !info.isFile()) {
                LOG_STANDARD << "Zotero linked file skipped:" << path;
                m_filesIncomplete = true;
                continue;
            }
            file = info.absoluteFilePath();
        } else {
            const QString key = m_attachmentKeys.value(row.attachmentId);
            // The key is checked before it becomes part of a path. An attachment without a known
            // key goes the same way as one whose file is missing.
            const std::optional<QString> source
                = isSafeKey(key) ? attachmentSource(key, row.path.toString()) : std::nullopt;
            if (!source) {
                LOG_STANDARD << "Zotero attachment missing or outside its storage folder skipped:"
                             << key << row.path.toString();
                m_filesIncomplete = true;
                continue;
            }
            const QString fileName = QFileInfo(*source).fileName();
            if (row.linkMode == 0) {
                // Single files share one folder, so the key in front keeps them apart: two
                // attachments named paper.pdf become AB12-paper.pdf and CD34-paper.pdf.
                file = QDir(download).filePath(key + u'-' + fileName);
                // A failed copy does not end the loop here: opening the target below then fails,
                // which skips the file and sets m_filesIncomplete.
                if (!copyOnce(*source, file))
                    LOG_STANDARD << "Zotero attachment not copied:" << *source;
            } else {
                // A snapshot: the files of its folder go together.
                const QString target = QDir(download).filePath(key);
                // Here the key names a folder of its own, so the files keep their names and a page
                // still finds its neighbours by relative links. QFile::copy() creates no folders,
                // so this one has to exist first.
                QDir().mkpath(target);
                // Links are left out, so no content from outside the folder is drawn in;
                // subfolders are not descended into.
                const QFileInfoList entries = QFileInfo(*source).absoluteDir().entryInfoList(
                    QDir::Files | QDir::NoSymLinks);
                for (const QFileInfo &entry : entries)
                    copyOnce(entry.absoluteFilePath(), target + u'/' + entry.fileName());
                file = target + u'/' + fileName;
            }
        }
        // The hash is taken from the file the document will point to, after copying, and not from
        // the source.
        QFile content(file);
        if (!QFileInfo(file).isFile() || !content.open(QIODevice::ReadOnly)) {
            m_filesIncomplete = true;
            continue;
        }
        files.append(DocumentFile(Document::generateHash(&content), QUrl::fromLocalFile(file), {}));
    }
    return files;
}

// Joins the item's notes that are not in the trash, each converted by prepareNote(). An item
// without notes gives an empty text; an error in the middle returns the notes read so far and
// marks the run as failed.
QString ZoteroImportPlugin::getDocumentNote(int itemId)
{
    QString text;
    SqlQuery *select = query(u"SELECT note FROM itemNotes WHERE %1=:itemId%2"_s.arg(
        m_layout.noteParent, deletedCondition(u"itemNotes.itemID"_s)));
    if (!select)
        return text;
    select->bindValue(":itemId", itemId);
    if (!execute(select))
        return text;
    while (select->next()) {
        if (!text.isEmpty())
            text += NoteSeparator;
        text += prepareNote(select->value(0).toString());
    }
    if (select->hadError())
        fail(select->currentQuery());
    return text;
}

// Collects the notes written on attachments, each below a bold heading that names its file or web
// address. The first SELECT supplies the paths, the second puts an attachment's url in the place
// of the path, and UNION drops rows that are equal in both columns.
QString ZoteroImportPlugin::getAttachmentsNote(int itemId)
{
    QString text;
    SqlQuery *select = query(
        u"SELECT path,note FROM itemAttachments LEFT JOIN itemNotes ON "
        "itemAttachments.itemID=itemNotes.itemID WHERE linkMode IN (0,1,2) AND "
        "itemAttachments.%1=:itemId%2 UNION SELECT value AS path,note FROM itemAttachments "
        "LEFT JOIN itemData ON itemAttachments.itemID=itemData.itemID LEFT JOIN itemDataValues "
        "ON itemData.valueID=itemDataValues.valueID LEFT JOIN fields ON "
        "itemData.fieldID=fields.fieldID LEFT JOIN itemNotes ON "
        "itemAttachments.itemID=itemNotes.itemID WHERE fieldName='url' AND "
        "itemAttachments.%1=:itemId%2"_s.arg(
            m_layout.attachmentParent, deletedCondition(u"itemAttachments.itemID"_s)));
    if (!select)
        return text;
    select->bindValue(":itemId", itemId);
    if (!execute(select))
        return text;
    // The names of a UNION's columns come from its first SELECT, so both halves have to list path
    // and note in the same order.
    const int pathColumn = SqliteUtils::columnIndex(select, u"path"_s);
    const int noteColumn = SqliteUtils::columnIndex(select, u"note"_s);
    while (select->next()) {
        const QVariant note = select->value(noteColumn);
        // The LEFT JOIN gives NULL for an attachment without a note, and such a one gets no
        // heading either.
        if (note.isNull())
            continue;
        if (!text.isEmpty())
            text += NoteSeparator;
        QVariant pathValue = select->value(pathColumn);
        QString path = pathValue.typeId() == QMetaType::QByteArray
            ? getPosixPath(pathValue.toByteArray())
            : pathValue.toString();
        // The heading shows "storage:paper.pdf" as "paper.pdf".
        path.remove(u"storage:"_s);
        text += u"<m:bold>"_s + path + u"<m:linebreak/></m:bold>"_s + prepareNote(note.toString());
    }
    if (select->hadError())
        fail(select->currentQuery());
    return text;
}

// Replaces text rule by rule and does not parse the HTML, so markup without a rule, such as <b>,
// passes through unchanged. For example, "<p>a</p><ul><li>b</li></ul>" becomes
// "<m:linebreak/>a<m:linebreak/>* b<m:linebreak/>".
QString ZoteroImportPlugin::prepareNote(const QString &html)
{
    // The order matters for headings: <p> is handled before the rule that turns an opening heading
    // tag into <p><b>. The other way round, the <p> just put in would become a line break. Static,
    // so the expressions are built once.
    static const QList<QPair<QRegularExpression, QString>> rules = {
        { QRegularExpression(u"<br>"_s), u"<m:linebreak/>"_s },
        { QRegularExpression(u"</div>"_s), QString() },
        { QRegularExpression(u"</h[0-6]>"_s), u"</b></p>"_s },
        { QRegularExpression(u"<li>"_s), u"* "_s },
        { QRegularExpression(u"<ol>"_s), QString() },
        { QRegularExpression(u"</li>"_s), u"<m:linebreak/>"_s },
        { QRegularExpression(u"</ol>"_s), QString() },
        { QRegularExpression(u"<p>"_s), u"<m:linebreak/>"_s },
        { QRegularExpression(u"<ul>"_s), QString() },
        { QRegularExpression(u"<div class=\"zotero-note znv1\">"_s), QString() },
        // The wrapper that current versions write, with the citations of the note in it.
        { QRegularExpression(u"<div(?: data-[a-z-]+=\"[^\"]*\")*? data-schema-version=\"[0-9]+\""
                             "(?: data-[a-z-]+=\"[^\"]*\")*>"_s),
            QString() },
        { QRegularExpression(u"<h[0-6]>"_s), u"<p><b>"_s },
        { QRegularExpression(u"</ul>"_s), QString() },
    };
    QString text = html;
    for (const auto &[pattern, replacement] : rules) {
        // No replacement text contains its own pattern, so one pass reaches the fixed point.
        text.replace(pattern, replacement);
    }
    // Comes after the rules, because the one for closing heading tags puts in a </p> of its own; 4
    // is the length of that tag.
    const qsizetype close = text.indexOf(u"</p>"_s);
    if (close >= 0)
        text.replace(close, 4, u"<m:linebreak/>"_s);
    return text;
}

// Commas and semicolons become hyphens, so no tag contains either separator: "optics, lasers;
// light" becomes "optics- lasers- light".
QStringList ZoteroImportPlugin::getDocumentTags(int itemId)
{
    QStringList tags;
    SqlQuery *select = query(u"SELECT %1 FROM itemTags LEFT JOIN tags ON itemTags.tagID=tags.tagID "
                             "WHERE itemID=:itemId"_s.arg(m_layout.tagColumn));
    if (!select)
        return tags;
    select->bindValue(":itemId", itemId);
    if (!execute(select))
        return tags;
    while (select->next()) {
        // A row whose tag is missing from tags gives NULL and thus an empty text, which is dropped
        // below.
        QString tag = ImportUtilities::withoutControlCharacters(select->value(0).toString());
        tag.replace(u',', u'-');
        tag.replace(u';', u'-');
        if (!tag.isEmpty())
            tags.append(tag);
    }
    if (select->hadError())
        fail(select->currentQuery());
    return tags;
}

// Climbs from each of the item's collections to the top and splits the path there: Lasers in
// Optics in Physics gives the filter name "Zotero - Physics" and the folder name "Folder - Optics
// - Lasers". A collection at the top gives a filter name alone.
ZoteroImportPlugin::DocumentCollections ZoteroImportPlugin::getDocumentCollections(int itemId)
{
    DocumentCollections collections;
    QList<int> ids;
    SqlQuery *select
        = query(u"SELECT collectionID FROM collectionItems WHERE itemID=:itemId%1"_s.arg(
            collectionsInTrashCondition()));
    if (select) {
        select->bindValue(":itemId", itemId);
        if (execute(select)) {
            while (select->next())
                ids.append(select->value(0).toInt());
            if (select->hadError())
                fail(select->currentQuery());
        }
    }
    // One statement serves every step of every climb; the ids were read to the end before, so no
    // other result is open meanwhile.
    SqlQuery *parent = query(u"SELECT collectionName,parentCollectionID FROM collections WHERE "
                             "collectionID=:collectionId"_s);
    for (const int id : std::as_const(ids)) {
        QStringList path;
        QSet<int> visited;
        int current = id;
        // A parent chain that comes back to a collection already seen ends there.
        while (parent && current != 0 && !visited.contains(current)) {
            visited.insert(current);
            parent->bindValue(":collectionId", current);
            if (!execute(parent))
                break;
            if (!parent->next()) {
                path.prepend(QString());
                break;
            }
            // The climb goes from the inside outwards, so each name is put in front and the top
            // collection ends up first.
            path.prepend(parent->value(0).toString());
            // A top collection has NULL as its parent, which toInt() turns into 0, and that ends
            // the loop.
            current = parent->value(1).toInt();
            // The statement is used again with another id in the next round, so its result is
            // ended here.
            parent->reset();
        }
        // The path is empty when the statement could not be prepared or executed; without this
        // test first() would be called on an empty list.
        if (path.isEmpty())
            continue;
        collections.filterNames.append(u"Zotero - "_s + path.first());
        if (path.size() > 1)
            collections.folderNames.append(u"Folder - "_s + path.mid(1).join(u" - "_s));
    }
    // An item in no collection, or merely in collections of the trash, is filed under the name of
    // the library itself.
    if (ids.isEmpty())
        collections.filterNames.append(ZoteroSync::getZoteroLibraryName());
    return collections;
}

// Takes the bytes up to the first null byte, or all of them if there is none, and reads them as
// UTF-8: "/a/b.pdf", a null byte and further data give "/a/b.pdf".
QString ZoteroImportPlugin::getPosixPath(const QByteArray &bytes)
{
    const qsizetype end = bytes.indexOf('\0');
    return QString::fromUtf8(end < 0 ? bytes : bytes.left(end));
}

// The table is built at the first call. A name that is not in it, such as "letter", gives
// Document::Generic, so an unfamiliar type does not keep an item from being imported.
Document::Type ZoteroImportPlugin::documentType(const QString &zoteroTypeName)
{
    static const QHash<QString, Document::Type> types = initZoteroToDocumentType();
    return types.value(zoteroTypeName, Document::Generic);
}

// Two of Zotero's names lead to TelevisionBroadcast, so the table cannot be turned round to find a
// name for a type.
QHash<QString, Document::Type> ZoteroImportPlugin::initZoteroToDocumentType()
{
    return {
        { u"book"_s, Document::Book },
        { u"bookSection"_s, Document::BookSection },
        { u"journalArticle"_s, Document::JournalArticle },
        { u"magazineArticle"_s, Document::MagazineArticle },
        { u"newspaperArticle"_s, Document::NewspaperArticle },
        { u"thesis"_s, Document::Thesis },
        { u"film"_s, Document::Film },
        { u"webpage"_s, Document::WebPage },
        { u"report"_s, Document::Report },
        { u"bill"_s, Document::Bill },
        { u"case"_s, Document::Case },
        { u"hearing"_s, Document::Hearing },
        { u"patent"_s, Document::Patent },
        { u"statute"_s, Document::Statute },
        { u"tvBroadcast"_s, Document::TelevisionBroadcast },
        { u"tvRecording"_s, Document::TelevisionBroadcast },
        { u"computerProgram"_s, Document::ComputerProgram },
        { u"conferencePaper"_s, Document::ConferenceProceedings },
        { u"encyclopediaArticle"_s, Document::EncyclopediaArticle },
    };
}

// Keyed by Zotero's field names with their exact case. A value found through this table is stored
// as text; a name whose value has to be taken apart needs a branch of its own in
// getDocumentProperties(), and those branches are asked first. Many names share a field because
// item types call the same thing differently; should an item have two of them, the one read last
// stays. A name with neither a branch nor an entry is dropped.
QHash<QString, Document::Field> ZoteroImportPlugin::initZoteroToDocumentField()
{
    return {
        { u"url"_s, Document::UrlsField },
        { u"series"_s, Document::SeriesField },
        { u"volume"_s, Document::VolumeField },
        { u"issue"_s, Document::IssueField },
        { u"edition"_s, Document::EditionField },
        { u"place"_s, Document::CityField },
        { u"publisher"_s, Document::PublisherField },
        { u"pages"_s, Document::PagesField },
        { u"ISBN"_s, Document::IsbnField },
        { u"publicationTitle"_s, Document::PublicationField },
        // A book section keeps the title of its book under its own name.
        { u"bookTitle"_s, Document::PublicationField },
        { u"ISSN"_s, Document::IssnField },
        { u"date"_s, Document::YearField },
        { u"section"_s, Document::SectionsField },
        { u"DOI"_s, Document::DoiField },
        { u"accessDate"_s, Document::DateAccessedField },
        { u"seriesTitle"_s, Document::SeriesField },
        { u"seriesNumber"_s, Document::SeriesNumberField },
        { u"institution"_s, Document::InstitutionField },
        { u"code"_s, Document::CodeField },
        { u"session"_s, Document::SessionField },
        { u"committee"_s, Document::CommitteeField },
        { u"legalStatus"_s, Document::LegalStatusField },
        { u"codeNumber"_s, Document::CodeNumberField },
        { u"artworkMedium"_s, Document::MediumField },
        { u"language"_s, Document::LanguageField },
        { u"abstractNote"_s, Document::AbstractField },
        { u"country"_s, Document::CountryField },
        { u"applicationNumber"_s, Document::ApplicationNumberField },
        { u"title"_s, Document::TitleField },
        // The types whose title has a name of its own: a case's name, an act's, an e-mail's
        // subject.
        { u"caseName"_s, Document::TitleField },
        { u"nameOfAct"_s, Document::TitleField },
        { u"subject"_s, Document::TitleField },
        { u"shortTitle"_s, Document::ShortTitleField },
        // Other fields that some types hold under a name of their own.
        { u"proceedingsTitle"_s, Document::PublicationField },
        { u"websiteTitle"_s, Document::PublicationField },
        { u"blogTitle"_s, Document::PublicationField },
        { u"forumTitle"_s, Document::PublicationField },
        { u"encyclopediaTitle"_s, Document::PublicationField },
        { u"dictionaryTitle"_s, Document::PublicationField },
        { u"programTitle"_s, Document::PublicationField },
        { u"reporter"_s, Document::PublicationField },
        { u"reporterVolume"_s, Document::VolumeField },
        { u"codeVolume"_s, Document::VolumeField },
        { u"firstPage"_s, Document::PagesField },
        { u"codePages"_s, Document::PagesField },
        { u"publicLawNumber"_s, Document::PublicLawNumberField },
        { u"university"_s, Document::InstitutionField },
        { u"company"_s, Document::PublisherField },
        { u"distributor"_s, Document::PublisherField },
        { u"label"_s, Document::PublisherField },
        { u"network"_s, Document::PublisherField },
        { u"studio"_s, Document::PublisherField },
        // The numbers of types that are numbered: a patent's, a report's, a bill's, a case's
        // docket, a hearing's document, a standard's, an episode's, a program's version.
        { u"number"_s, Document::RevisionNumberField },
        { u"patentNumber"_s, Document::RevisionNumberField },
        { u"reportNumber"_s, Document::RevisionNumberField },
        { u"billNumber"_s, Document::RevisionNumberField },
        { u"docketNumber"_s, Document::RevisionNumberField },
        { u"documentNumber"_s, Document::RevisionNumberField },
        { u"versionNumber"_s, Document::RevisionNumberField },
        { u"episodeNumber"_s, Document::RevisionNumberField },
        { u"repository"_s, Document::PublisherField },
        { u"assignee"_s, Document::OwnerField },
        { u"issuingAuthority"_s, Document::PublisherField },
        { u"legislativeBody"_s, Document::PublisherField },
        { u"runningTime"_s, Document::LengthField },
        { u"thesisType"_s, Document::UserTypeField },
        { u"reportType"_s, Document::UserTypeField },
        { u"letterType"_s, Document::UserTypeField },
        { u"manuscriptType"_s, Document::UserTypeField },
        { u"mapType"_s, Document::UserTypeField },
        { u"presentationType"_s, Document::UserTypeField },
        { u"websiteType"_s, Document::UserTypeField },
        { u"postType"_s, Document::UserTypeField },
        { u"genre"_s, Document::GenreField },
        { u"audioRecordingFormat"_s, Document::MediumField },
        { u"videoRecordingFormat"_s, Document::MediumField },
        { u"interviewMedium"_s, Document::MediumField },
        { u"audioFileType"_s, Document::MediumField },
    };
}
