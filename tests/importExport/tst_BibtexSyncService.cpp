/*
 * Runs BibtexSyncService against an in-memory library and checks the .bib files that it leaves in
 * a temporary folder. FakeLibrary answers the service's fetch signals and applies the field edits
 * that come back, so a citation key made in one pass is there for the next. A test usually changes
 * the library, reports the change with one of the store calls, spins the event loop in passDone
 * until the service is idle, and then compares file names and the keys inside them. The settings
 * are shared by the whole process, so init puts them back to known values before each test.
 */
#include <common/FileEvents.h>
#include <importExport/BibtexSyncService.h>
#include <quillery/Uuid.h>
#include <shared/FileDebugLog.h>
#include <shared/GlobalSettings.h>
#include <shared/Settings.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <tuple>

using namespace Qt::StringLiterals;

using Persons = QList<QStringList>;

namespace {

// The library as the scheduler shows it to a service: copies of documents, folders with their
// document ids, and the edits the service sends back.
class FakeLibrary : public QObject
{
public:
    // Folders hold document ids rather than documents. An id stays here after its document has
    // left the library, until a test takes it out.
    struct FolderEntry
    {
        Quillery::Uuid id;
        QString name;
        QStringList documentIds;
    };

    // The library is the context object of each connection. Declared after the service, as the
    // tests do, it is destroyed first and its connections go with it, so no signal can reach a
    // lambda whose captured `this` is gone.
    explicit FakeLibrary(BibtexSyncService *service)
    {
        // Lists documents in the trash and unconfirmed ones too; leaving them out of the files is
        // up to the service.
        connect(service, &DataStoreService::fetchDocumentIds, this, [this](QStringList *ids) {
            for (const Document::Pointer &document : std::as_const(documents))
                ids->append(document->uuid());
        });
        // Hands out copies under the same id, so a change that the service makes to one does not
        // reach the library; edits have to come back through updateDocument. Ids without a
        // document are skipped, which can make the result shorter than the request.
        connect(service, &DataStoreService::fetchDocumentsById, this,
            [this](const QStringList &ids, QList<Document::Pointer> *result) {
                for (const QString &id : ids) {
                    if (const Document::Pointer document = find(id)) {
                        Document::Pointer copy = Document::create(id);
                        copy->setFields(document->fields());
                        result->append(copy);
                    }
                }
            });
        // Each value travels with its id, because unknown ids are skipped and positions in the two
        // lists need not match.
        connect(service, &DataStoreService::fetchDocumentFieldValues, this,
            [this](const QStringList &ids, Document::Field field,
                QList<DataStoreService::FieldValue> *values) {
                for (const QString &id : ids) {
                    if (const Document::Pointer document = find(id))
                        values->append({ id, document->fields().value(field) });
                }
            });
        // Ids and names are parallel lists: the entries at one index belong to the same folder.
        // Their order is that of `folders`, which decides who gets the plain file name when two
        // folders share a name.
        connect(service, &DataStoreService::fetchFilterList, this,
            [this](QList<Quillery::Uuid> *ids, QStringList *names) {
                for (const FolderEntry &folder : std::as_const(folders)) {
                    ids->append(folder.id);
                    names->append(folder.name);
                }
            });
        // An unknown folder id leaves the caller's list as it was.
        connect(service, &DataStoreService::fetchFilterDocuments, this,
            [this](Quillery::Uuid id, QStringList *ids) {
                for (const FolderEntry &folder : std::as_const(folders)) {
                    if (folder.id == id)
                        *ids = folder.documentIds;
                }
            });
        // The edit is recorded even if no document has the id, so the tests can count what the
        // service sent. Applying it to the library's own document lets the next pass find the key
        // instead of making a new one.
        connect(service, &DataStoreService::updateDocument, this,
            [this](const QString &id, Document::Field field, const QVariant &value) {
                updates.append({ id, field, value });
                if (const Document::Pointer document = find(id))
                    document->setFieldValue(field, value);
            });
    }

    // Adds a confirmed document. An empty key asks the service to make one from surname and year:
    // an empty key with "Smith" and 2000 gives Smith2000 if that is free. An empty surname or a
    // year of 0 leaves that field unset, which is how the tests get documents without persons or
    // date.
    Document::Pointer add(const QString &key, const QString &surname = {}, int year = 0)
    {
        Document::Pointer document = Document::create();
        document->setFieldValue(Document::TitleField, u"paper "_s + key + surname);
        document->setFieldValue(Document::CitationKeyField, key);
        document->setFieldValue(Document::ConfirmedField, true);
        if (!surname.isEmpty()) {
            // One person, as a list of strings with the surname second.
            document->setFieldValue(
                Document::AuthorsField, QVariant::fromValue(Persons { { u"A."_s, surname } }));
        }
        if (year)
            document->setFieldValue(Document::YearField, year);
        documents.append(document);
        return document;
    }

    // Returns the new folder's id, which a test needs for storeFolderChanged. Folders keep the
    // order in which they were added, and some tests rely on it to reach one by index.
    Quillery::Uuid addFolder(const QString &name, const QList<Document::Pointer> &members)
    {
        FolderEntry folder { Quillery::Uuid::createUuid(), name, {} };
        for (const Document::Pointer &document : members)
            folder.documentIds.append(document->uuid());
        folders.append(folder);
        return folder.id;
    }

    // Returns a null pointer for an unknown id; the lambdas above test for it, as the service may
    // ask for documents that have left the library.
    Document::Pointer find(const QString &id) const
    {
        for (const Document::Pointer &document : documents) {
            if (document->uuid() == id)
                return document;
        }
        return {};
    }

    // Public, so that tests can change the library behind the service's back: nothing here
    // notifies it, and a change has to be reported with a store call. The order matters, since
    // entries that were not reported as changed are written in it.
    QList<Document::Pointer> documents;
    QList<FolderEntry> folders;
    // Edits in the order in which they arrived. Its size shows whether a pass sent keys again that
    // the library already had.
    QList<std::tuple<QString, Document::Field, QVariant>> updates;
};

// Returns the citation keys of a file in the order of its entries. An entry has to start its line:
// "@article{Smith2000," gives "Smith2000", the text after the brace without commas. A file that
// cannot be opened gives "<missing>", so it is not mistaken for a file without entries.
QStringList keysIn(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return { u"<missing>"_s };
    QStringList keys;
    for (const QString &line : QString::fromUtf8(file.readAll()).split(u'\n')) {
        if (line.startsWith(u'@'))
            keys.append(line.mid(line.indexOf(u'{') + 1).remove(u','));
    }
    return keys;
}

// Case-sensitive order, upper case before lower: Renamed.bib, Same.bib, notes.bib. Expected lists
// have to be in this order or go through this function as well.
QStringList sorted(QStringList names)
{
    names.sort();
    return names;
}

// Lists hidden entries, folders and broken links too, so that a leftover temporary file or a stray
// folder makes a comparison fail. Sorting again is needed because QDir ignores case by default.
QStringList filesIn(const QString &folder)
{
    return sorted(QDir(folder).entryList(
        QDir::Files | QDir::Dirs | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot));
}

} // namespace

// Qt Test runs the private slots: initTestCase once, init before each test and each data row, and
// the slot ending in _data to supply the rows of its namesake.
class TestBibtexSyncService : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void singleFileHoldsTheLibraryChangedFirst();
    void singleFileDropsRemovedDocuments();
    void rewriteNeverLeavesTheNameEmpty();
    void filePerFolderKeepsNamesInsideTheFolder();
    void folderFilesFollowTheirDocuments();
    void folderFilesFollowTheirNames();
    void filePerDocumentKeepsKeysInsideTheFolder();
    void keysInUseAreNotReused();
    void keysOfOneBaseTakeTheFirstFreeSuffix();
    void confirmedDocumentWithoutPersonsIsWritten();
    void settingsSelectTheMode();
    void folderOfTheSetting_data();
    void folderOfTheSetting();

private:
    // Runs the pass that the last change scheduled.
    static bool passDone(BibtexSyncService &service)
    {
        // Processes events while it waits, which lets the scheduled pass run. Returns at once if
        // the service is already idle, and false if it is still busy after ten seconds.
        return QTest::qWaitFor([&service] { return service.isIdle(); }, 10000);
    }

    // Replaced in init; the previous test's folder is deleted with its old owner, so no test sees
    // the files of another.
    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_path;
    // Unlike m_dir, one folder for the whole run: the log path is set once, in initTestCase.
    QTemporaryDir m_logDir;
};

// Moves the log into a folder of its own, because folderOfTheSetting deletes the files beside the
// log and counts messages in them. A failed check here keeps the tests from running at all.
void TestBibtexSyncService::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
    QVERIFY(m_logDir.isValid());
    auto *log = dynamic_cast<FileDebugLog *>(applicationDebugLog());
    QVERIFY(log);
    log->setLogFilePath(m_logDir.filePath(u"log"_s));
}

// Resets what earlier tests changed in the global settings, such as the mode and the enabled flag.
// A service sees these values only when it calls readSettings; several tests set path and mode on
// the service directly instead.
void TestBibtexSyncService::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    // Not there yet: the first pass makes it, parents included.
    m_path = m_dir->filePath(u"sync/bib"_s);
    Settings *settings = Settings::global();
    settings->setValue(Settings::BibtexSync_Enabled, false, Settings::SessionOnly);
    settings->setValue(Settings::BibtexSync_Path, m_path, Settings::SessionOnly);
    settings->setValue(Settings::BibtexSync_SyncMode, u"SingleFile"_s, Settings::SessionOnly);
    settings->setValue(Settings::Bibtex_EscapeSpecialChars, true, Settings::SessionOnly);
}

// The reported document comes first and the others follow in library order: with c reported, the
// file reads c, a, b, obrien. The document in the trash is left out.
void TestBibtexSyncService::singleFileHoldsTheLibraryChangedFirst()
{
    BibtexSyncService service;
    service.setMinUpdateDelay(10);
    FakeLibrary library(&service);
    library.add(u"a"_s);
    library.add(u"b"_s);
    // A key biber cannot read would make it read nothing of the file.
    library.add(u"o'brien"_s);
    const Document::Pointer c = library.add(u"c"_s);
    Document::Pointer trashed = library.add(u"t"_s);
    trashed->setFieldValue(Document::DeletionPendingField, true);
    service.setPath(m_path);
    // A link where the temporary file goes must not be written through.
    QVERIFY(QDir().mkpath(m_path));
    // The link below has the name of the temporary file and points here. Opening that name for
    // writing without removing the link first would replace this text.
    const QString victim = m_dir->filePath(u"victim.txt"_s);
    QFile victimFile(victim);
    QVERIFY(victimFile.open(QIODevice::WriteOnly));
    victimFile.write("untouched");
    victimFile.close();
    QVERIFY(QFile::link(victim, m_path + u"/library.bib.part"_s));

    service.storeDocumentsChanged({ c->uuid() });
    // A store call schedules the pass and does not run it, so the service is busy until the event
    // loop has turned.
    QVERIFY(!service.isIdle());
    QVERIFY(passDone(service));
    const QString file = m_path + u"/library.bib"_s;
    QCOMPARE(keysIn(file), (QStringList { u"c"_s, u"a"_s, u"b"_s, u"obrien"_s }));
    QFile written(file);
    QVERIFY(written.open(QIODevice::ReadOnly));
    // The file opens with plain text, which BibTeX ignores outside entries and keysIn skips as it
    // has no "@" at the start of the line.
    QVERIFY(written.readAll().startsWith("Automatically generated by Quillery Desktop"));
    // Neither the link nor a temporary file may be left behind.
    QCOMPARE(filesIn(m_path), QStringList { u"library.bib"_s });
    QVERIFY(victimFile.open(QIODevice::ReadOnly));
    QCOMPARE(victimFile.readAll(), QByteArray("untouched"));
}

// A removal rewrites the file from what is still in the library. The document leaves the library
// before the service is told, because the pass reads the library back through the fetch signals.
void TestBibtexSyncService::singleFileDropsRemovedDocuments()
{
    BibtexSyncService service;
    service.setMinUpdateDelay(10);
    service.setPath(m_path);
    FakeLibrary library(&service);
    const Document::Pointer a = library.add(u"a"_s);
    const Document::Pointer b = library.add(u"b"_s);
    service.storeDocumentsChanged({ a->uuid() });
    QVERIFY(passDone(service));
    const QString file = m_path + u"/library.bib"_s;
    QCOMPARE(keysIn(file), (QStringList { u"a"_s, u"b"_s }));

    library.documents.removeOne(a);
    service.storeDocumentsRemoved({ a->uuid() });
    QVERIFY(passDone(service));
    QCOMPARE(keysIn(file), QStringList { u"b"_s });

    // The last document gone, the file goes with it.
    library.documents.removeOne(b);
    service.storeDocumentsRemoved({ b->uuid() });
    QVERIFY(passDone(service));
    QVERIFY(!QFile::exists(file));
}

// A program killed while the file is rewritten must leave the old file or the new one: the name
// is never without a file, which the folder's events would show as the old file removed.
void TestBibtexSyncService::rewriteNeverLeavesTheNameEmpty()
{
    BibtexSyncService service;
    service.setMinUpdateDelay(10);
    service.setPath(m_path);
    FakeLibrary library(&service);
    const Document::Pointer a = library.add(u"a"_s);
    service.storeDocumentsChanged({ a->uuid() });
    QVERIFY(passDone(service));
    const QString file = m_path + u"/library.bib"_s;
    QCOMPARE(keysIn(file), QStringList { u"a"_s });

    // Watching starts after the first pass is done, so that the events of creating the file are
    // not among those compared. The watch takes in removals and both halves of a rename, but not
    // the creation or writing of the temporary file.
    FileEvents watched(m_path, IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO);
    QVERIFY(watched.isWatching());
    // The file already exists now, so this pass has to replace it, which is the case under test.
    const Document::Pointer b = library.add(u"b"_s);
    service.storeDocumentsChanged({ b->uuid() });
    QVERIFY(passDone(service));
    QCOMPARE(keysIn(file), (QStringList { u"b"_s, u"a"_s }));
    QCOMPARE(filesIn(m_path), QStringList { u"library.bib"_s });

    QStringList events;
    for (const FileEvents::Event &event : watched.take()) {
        if (event.mask & IN_DELETE)
            events.append(u"removed "_s + event.name);
        if (event.mask & IN_MOVED_FROM)
            events.append(u"moved from "_s + event.name);
        if (event.mask & IN_MOVED_TO)
            events.append(u"moved to "_s + event.name);
    }
    // A rename over an existing file reports the two names and no removal of the file it replaces.
    // Deleting library.bib first would add "removed library.bib" to the list.
    QCOMPARE(events, (QStringList { u"moved from library.bib.part"_s, u"moved to library.bib"_s }));
}

// Leading dots and slashes each become an underscore: "../x" gives ___x.bib and ".." gives __.bib.
// Names are compared without regard to case, as some file systems do, so Same, Same and same
// become Same.bib, Same (2).bib and same (3).bib. The unnamed folder gets no file, which makes
// eight files for nine folders.
void TestBibtexSyncService::filePerFolderKeepsNamesInsideTheFolder()
{
    Settings *settings = Settings::global();
    settings->setValue(Settings::BibtexSync_SyncMode, u"FilePerFolder"_s, Settings::SessionOnly);
    settings->setValue(Settings::BibtexSync_Enabled, true, Settings::SessionOnly);
    // A file where "../x" would lead, which must stay as it is.
    const QString outside = m_dir->filePath(u"sync/x.bib"_s);
    QVERIFY(QDir().mkpath(m_dir->filePath(u"sync"_s)));
    QFile outsideFile(outside);
    QVERIFY(outsideFile.open(QIODevice::WriteOnly));
    outsideFile.write("keep me");
    outsideFile.close();

    BibtexSyncService service;
    service.setMinUpdateDelay(10);
    FakeLibrary library(&service);
    // Each folder holds one document with a key of its own, so the key in a file tells which
    // folder it was written for. The folder named library gets library (2).bib, since library.bib
    // is the file of the single-file mode.
    const struct
    {
        QString folder;
        QString key;
    } folders[] = { { u"../x"_s, u"up"_s }, { u".hidden"_s, u"hidden"_s }, { u"a/b"_s, u"slash"_s },
        { u"Same"_s, u"same1"_s }, { u"Same"_s, u"same2"_s }, { u"same"_s, u"same3"_s },
        { u".."_s, u"dots"_s }, { QString(), u"unnamed"_s }, { u"library"_s, u"lib"_s } };
    for (const auto &folder : folders)
        library.addFolder(folder.folder, { library.add(folder.key) });

    // No document or folder is reported as changed: being switched on by the settings is enough to
    // schedule a pass that writes the files of the folders.
    service.readSettings();
    QVERIFY(service.isEnabled());
    QCOMPARE(service.syncMode(), BibtexSyncService::FilePerFolder);
    QVERIFY(passDone(service));

    QCOMPARE(filesIn(m_path),
        sorted(QStringList { u"__.bib"_s, u"___x.bib"_s, u"_hidden.bib"_s, u"a_b.bib"_s,
            u"library (2).bib"_s, u"Same (2).bib"_s, u"same (3).bib"_s, u"Same.bib"_s }));
    QCOMPARE(keysIn(m_path + u"/___x.bib"_s), QStringList { u"up"_s });
    QCOMPARE(keysIn(m_path + u"/Same.bib"_s), QStringList { u"same1"_s });
    QCOMPARE(keysIn(m_path + u"/Same (2).bib"_s), QStringList { u"same2"_s });
    QCOMPARE(keysIn(m_path + u"/same (3).bib"_s), QStringList { u"same3"_s });
    // Looks one level up, where an unchanged "../x" would have put its file: just the sync folder
    // and the file made above may be there.
    QCOMPARE(filesIn(m_dir->filePath(u"sync"_s)), (QStringList { u"bib"_s, u"x.bib"_s }));
    QVERIFY(outsideFile.open(QIODevice::ReadOnly));
    QCOMPARE(outsideFile.readAll(), QByteArray("keep me"));
}

// A pass touches the folders that a change concerns. With only `shared` reported, One.bib and
// Two.bib are written, while Three.bib has to wait until its folder is reported.
void TestBibtexSyncService::folderFilesFollowTheirDocuments()
{
    BibtexSyncService service;
    service.setMinUpdateDelay(10);
    service.setPath(m_path);
    service.setSyncMode(BibtexSyncService::FilePerFolder);
    FakeLibrary library(&service);
    const Document::Pointer shared = library.add(u"shared"_s);
    const Document::Pointer alone = library.add(u"alone"_s);
    const Document::Pointer unconfirmed = library.add(QString());
    unconfirmed->setFieldValue(Document::ConfirmedField, false);
    library.addFolder(u"One"_s, { shared, unconfirmed });
    library.addFolder(u"Two"_s, { shared });
    const Quillery::Uuid three = library.addFolder(u"Three"_s, { alone });

    service.storeDocumentsChanged({ shared->uuid() });
    QVERIFY(passDone(service));
    QCOMPARE(filesIn(m_path), (QStringList { u"One.bib"_s, u"Two.bib"_s }));
    QCOMPARE(keysIn(m_path + u"/One.bib"_s), QStringList { u"shared"_s });
    // The unconfirmed document in One has no key. It is left out of the file and no key is made
    // for it, so nothing goes back to the library.
    QVERIFY(library.updates.isEmpty());

    service.storeFolderChanged(three);
    QVERIFY(passDone(service));
    QCOMPARE(keysIn(m_path + u"/Three.bib"_s), QStringList { u"alone"_s });

    // Its only document in the trash, a folder's file goes.
    alone->setFieldValue(Document::DeletionPendingField, true);
    // A move to the trash is reported as a change and not as a removal, because the document is
    // still in the library.
    service.storeDocumentsChanged({ alone->uuid() });
    QVERIFY(passDone(service));
    QCOMPARE(filesIn(m_path), (QStringList { u"One.bib"_s, u"Two.bib"_s }));

    // A document removed from the library leaves the files of its folders.
    const Document::Pointer second = library.add(u"second"_s);
    // Index 1 is folder Two, by the order of the addFolder calls.
    library.folders[1].documentIds.append(second->uuid());
    service.storeDocumentsChanged({ second->uuid() });
    QVERIFY(passDone(service));
    QCOMPARE(keysIn(m_path + u"/Two.bib"_s), (QStringList { u"second"_s, u"shared"_s }));
    library.documents.removeOne(shared);
    // After this, fetchFilterDocuments no longer tells which folders held the document. One.bib,
    // left without entries, still has to go, and Two.bib has to lose the entry.
    for (FakeLibrary::FolderEntry &folder : library.folders)
        folder.documentIds.removeAll(shared->uuid());
    service.storeDocumentsRemoved({ shared->uuid() });
    QVERIFY(passDone(service));
    QCOMPARE(filesIn(m_path), QStringList { u"Two.bib"_s });
    QCOMPARE(keysIn(m_path + u"/Two.bib"_s), QStringList { u"second"_s });
}

// File names depend on the whole list of folders, not on one folder alone, so a change to one can
// rename the file of another. At the start the first Same has Same.bib with key a, and the second
// has Same (2).bib with key b.
void TestBibtexSyncService::folderFilesFollowTheirNames()
{
    BibtexSyncService service;
    service.setMinUpdateDelay(10);
    service.setPath(m_path);
    service.setSyncMode(BibtexSyncService::FilePerFolder);
    FakeLibrary library(&service);
    const Document::Pointer a = library.add(u"a"_s);
    const Document::Pointer b = library.add(u"b"_s);
    const Quillery::Uuid first = library.addFolder(u"Same"_s, { a });
    library.addFolder(u"Same"_s, { b });
    const Quillery::Uuid other = library.addFolder(u"Other"_s, { b });
    service.storeDocumentsChanged({ a->uuid(), b->uuid() });
    QVERIFY(passDone(service));
    QCOMPARE(filesIn(m_path), (QStringList { u"Other.bib"_s, u"Same (2).bib"_s, u"Same.bib"_s }));

    // Renamed: its file takes the new name, and the one that shared its name takes the plain
    // name from it.
    library.folders[0].name = u"Renamed"_s;
    // Only the renamed folder is reported, yet the file of the other one has to move from Same
    // (2).bib to Same.bib.
    service.storeFolderChanged(first);
    QVERIFY(passDone(service));
    QCOMPARE(filesIn(m_path), (QStringList { u"Other.bib"_s, u"Renamed.bib"_s, u"Same.bib"_s }));
    QCOMPARE(keysIn(m_path + u"/Renamed.bib"_s), QStringList { u"a"_s });
    QCOMPARE(keysIn(m_path + u"/Same.bib"_s), QStringList { u"b"_s });

    // Removed with its documents: its file goes; a file of another name stays as it is.
    QFile own(m_path + u"/notes.bib"_s);
    QVERIFY(own.open(QIODevice::WriteOnly));
    own.close();
    library.folders.removeAt(2);
    // The id no longer appears in the folder list; that is how the service is told of a removed
    // folder. Index 2 above is Other.
    service.storeFolderChanged(other);
    QVERIFY(passDone(service));
    QCOMPARE(filesIn(m_path), (QStringList { u"Renamed.bib"_s, u"Same.bib"_s, u"notes.bib"_s }));
}

// A key that can serve as a file name is used as it is: ok gives ok.bib. One that has to be
// altered gets a suffix too, so a/b becomes a_b-3ec69c85.bib beside the a_b.bib of the key a_b.
// The full names are compared, so the suffix for a key must be the same in each run.
void TestBibtexSyncService::filePerDocumentKeepsKeysInsideTheFolder()
{
    BibtexSyncService service;
    service.setMinUpdateDelay(10);
    service.setPath(m_path);
    service.setSyncMode(BibtexSyncService::FilePerDocument);
    FakeLibrary library(&service);
    QStringList ids;
    for (const QString &key : { u"../evil"_s, u".dot"_s, u"a/b"_s, u"a_b"_s, u"ok"_s })
        ids.append(library.add(key)->uuid());
    const Document::Pointer unconfirmed = library.add(QString(), u"Nokey"_s, 2001);
    unconfirmed->setFieldValue(Document::ConfirmedField, false);
    const Document::Pointer confirmed = library.add(QString(), u"Given"_s, 2002);
    const Document::Pointer trashed = library.add(QString(), u"Trash"_s, 2003);
    trashed->setFieldValue(Document::DeletionPendingField, true);
    // The last id belongs to no document; the pass has to skip it and still handle the others.
    ids << unconfirmed->uuid() << confirmed->uuid() << trashed->uuid() << u"{gone}"_s;

    service.storeDocumentsChanged(ids);
    QVERIFY(passDone(service));
    QCOMPARE(filesIn(m_path),
        sorted(QStringList { u"___evil-8bf37120.bib"_s, u"_dot-0f6ba10a.bib"_s,
            u"a_b-3ec69c85.bib"_s, u"a_b.bib"_s, u"Given2002.bib"_s, u"ok.bib"_s }));
    // A key changed to fit a file name does not take the file of the key it reads as.
    QCOMPARE(keysIn(m_path + u"/a_b.bib"_s), QStringList { u"a_b"_s });
    // Only the file name is altered; the entry inside keeps the key a/b.
    QCOMPARE(keysIn(m_path + u"/a_b-3ec69c85.bib"_s), QStringList { u"a/b"_s });
    QCOMPARE(keysIn(m_path + u"/Given2002.bib"_s), QStringList { u"Given2002"_s });
    // Keys made for confirmed documents go back to the library, in the trash too.
    QCOMPARE(confirmed->fieldValue<QString>(Document::CitationKeyField), u"Given2002"_s);
    QCOMPARE(trashed->fieldValue<QString>(Document::CitationKeyField), u"Trash2003"_s);
    QVERIFY(unconfirmed->fieldValue<QString>(Document::CitationKeyField).isEmpty());
    // One edit for Given2002 and one for Trash2003. Documents that had a key, and the unconfirmed
    // one, cause none.
    QCOMPARE(library.updates.size(), 2);
    QVERIFY(!QFile::exists(m_dir->filePath(u"sync/evil.bib"_s)));

    // A key given up, by a new key or by the document leaving the library, takes its file
    // along; a key that another document still holds keeps it.
    const Document::Pointer renamed = library.find(ids.at(4));
    renamed->setFieldValue(Document::CitationKeyField, u"new"_s);
    const Document::Pointer twin = library.add(u"a_b"_s);
    service.storeDocumentsChanged({ renamed->uuid(), twin->uuid() });
    QVERIFY(passDone(service));
    // Indexes 2 and 3 are a/b and a_b. The file of a/b goes with it, but a_b.bib stays because the
    // twin has the same key.
    for (const QString &id : { ids.at(2), ids.at(3) })
        library.documents.removeOne(library.find(id));
    service.storeDocumentsRemoved({ ids.at(2), ids.at(3) });
    QVERIFY(passDone(service));
    QCOMPARE(filesIn(m_path),
        sorted(QStringList { u"___evil-8bf37120.bib"_s, u"_dot-0f6ba10a.bib"_s, u"a_b.bib"_s,
            u"Given2002.bib"_s, u"new.bib"_s }));
    QCOMPARE(keysIn(m_path + u"/new.bib"_s), QStringList { u"new"_s });
}

// A report of an institution, a standard or a web page often names no author or editor: the key
// made for it must not come out empty, or it is left out of every file while a plain export
// writes it. Its key is kept in the library, so that it stays the same from pass to pass.
void TestBibtexSyncService::confirmedDocumentWithoutPersonsIsWritten()
{
    BibtexSyncService service;
    service.setMinUpdateDelay(10);
    service.setPath(m_path);
    FakeLibrary library(&service);
    // Takes the plain key for 2005 without being reported as changed. The key made for the dated
    // document has to avoid it nevertheless and becomes Unknown2005a.
    library.add(u"Unknown2005"_s);
    const Document::Pointer dated = library.add(QString(), QString(), 2005);
    const Document::Pointer undated = library.add(QString());
    const Document::Pointer unconfirmed = library.add(QString());
    unconfirmed->setFieldValue(Document::ConfirmedField, false);

    service.storeDocumentsChanged({ dated->uuid(), undated->uuid(), unconfirmed->uuid() });
    QVERIFY(passDone(service));
    QCOMPARE(dated->fieldValue<QString>(Document::CitationKeyField), u"Unknown2005a"_s);
    QCOMPARE(undated->fieldValue<QString>(Document::CitationKeyField), u"Unknown"_s);
    QVERIFY(unconfirmed->fieldValue<QString>(Document::CitationKeyField).isEmpty());
    // The two reported documents first, in the order reported, then the rest of the library. The
    // unconfirmed one is missing because it has no key.
    const QStringList written { u"Unknown2005a"_s, u"Unknown"_s, u"Unknown2005"_s };
    QCOMPARE(keysIn(m_path + u"/library.bib"_s), written);

    service.storeDocumentsChanged({ undated->uuid() });
    QVERIFY(passDone(service));
    QCOMPARE(keysIn(m_path + u"/library.bib"_s),
        (QStringList { u"Unknown"_s, u"Unknown2005"_s, u"Unknown2005a"_s }));
    // Still the two edits of the first pass: the second one found the keys in the library and made
    // none.
    QCOMPARE(library.updates.size(), 2);
}

// Two documents may hold the same key, so a key is free only when its last holder has gone or
// changed.
void TestBibtexSyncService::keysInUseAreNotReused()
{
    BibtexSyncService service;
    service.setMinUpdateDelay(10);
    service.setPath(m_path);
    service.setSyncMode(BibtexSyncService::FilePerDocument);
    FakeLibrary library(&service);
    const Document::Pointer first = library.add(u"Smith2000"_s);
    const Document::Pointer second = library.add(u"Smith2000"_s);
    const Document::Pointer other = library.add(u"Other"_s);
    // Reports an unrelated document, so the service has run a pass before a holder of Smith2000
    // goes, and neither holder has been reported as changed.
    service.storeDocumentsChanged({ other->uuid() });
    QVERIFY(passDone(service));

    // One holder of the key goes; the other still holds it.
    library.documents.removeOne(first);
    service.storeDocumentsRemoved({ first->uuid() });
    QVERIFY(passDone(service));
    const Document::Pointer fresh = library.add(QString(), u"Smith"_s, 2000);
    service.storeDocumentsChanged({ fresh->uuid() });
    QVERIFY(passDone(service));
    QCOMPARE(fresh->fieldValue<QString>(Document::CitationKeyField), u"Smith2000a"_s);

    // The last holder changes its key: the old one is free again.
    library.documents.removeOne(fresh);
    service.storeDocumentsRemoved({ fresh->uuid() });
    // The removal above and this new key are handled in one pass. After it nobody holds Smith2000
    // or Smith2000a, so the next document made from Smith and 2000 gets the plain key again.
    second->setFieldValue(Document::CitationKeyField, u"Renamed"_s);
    service.storeDocumentsChanged({ second->uuid() });
    QVERIFY(passDone(service));
    const Document::Pointer again = library.add(QString(), u"Smith"_s, 2000);
    service.storeDocumentsChanged({ again->uuid() });
    QVERIFY(passDone(service));
    QCOMPARE(again->fieldValue<QString>(Document::CitationKeyField), u"Smith2000"_s);
}

// Documents without persons share the base "Unknown" and the year: each takes the first suffix
// free, past a key set by hand and into the place of a removed document's key.
void TestBibtexSyncService::keysOfOneBaseTakeTheFirstFreeSuffix()
{
    BibtexSyncService service;
    service.setMinUpdateDelay(10);
    service.setPath(m_path);
    FakeLibrary library(&service);
    // Set by hand in the middle of the series: the three documents below get Unknown1998,
    // Unknown1998a and Unknown1998c.
    library.add(u"Unknown1998b"_s);
    QList<Document::Pointer> made;
    for (int i = 0; i < 3; ++i)
        made.append(library.add(QString(), QString(), 1998));
    service.storeDocumentsChanged({ made.at(0)->uuid(), made.at(1)->uuid(), made.at(2)->uuid() });
    QVERIFY(passDone(service));
    // Reads the library's own document, so the comparisons also show that the key was sent back
    // through updateDocument.
    const auto keyOf = [](const Document::Pointer &d) {
        return d->fieldValue<QString>(Document::CitationKeyField);
    };
    QCOMPARE(keyOf(made.at(0)), u"Unknown1998"_s);
    QCOMPARE(keyOf(made.at(1)), u"Unknown1998a"_s);
    QCOMPARE(keyOf(made.at(2)), u"Unknown1998c"_s);

    library.documents.removeOne(made.at(1));
    service.storeDocumentsRemoved({ made.at(1)->uuid() });
    QVERIFY(passDone(service));
    // The removal freed the suffix a, which the first document takes. For the second one b and c
    // are still in use, so it gets d.
    const Document::Pointer first = library.add(QString(), QString(), 1998);
    const Document::Pointer second = library.add(QString(), QString(), 1998);
    service.storeDocumentsChanged({ first->uuid(), second->uuid() });
    QVERIFY(passDone(service));
    QCOMPARE(keyOf(first), u"Unknown1998a"_s);
    QCOMPARE(keyOf(second), u"Unknown1998d"_s);
}

void TestBibtexSyncService::settingsSelectTheMode()
{
    BibtexSyncService service;
    service.setMinUpdateDelay(10);
    FakeLibrary library(&service);
    Settings *settings = Settings::global();
    settings->setValue(Settings::BibtexSync_SyncMode, u"FilePerDocument"_s, Settings::SessionOnly);
    service.readSettings();
    QCOMPARE(service.syncMode(), BibtexSyncService::FilePerDocument);
    QCOMPARE(service.path(), m_path);
    QVERIFY(!service.isEnabled());
    // An unknown mode name leaves the mode as it was: FilePerDocument from the read before, not
    // the SingleFile that init stored.
    settings->setValue(Settings::BibtexSync_SyncMode, u"NoSuchMode"_s, Settings::SessionOnly);
    service.readSettings();
    QCOMPARE(service.syncMode(), BibtexSyncService::FilePerDocument);

    // Outside the folder layout a folder change starts no pass.
    service.storeFolderChanged(Quillery::Uuid::createUuid());
    QVERIFY(service.isIdle());
}

void TestBibtexSyncService::folderOfTheSetting_data()
{
    // Placeholders stand in for the folders because this function runs before init, when the
    // temporary folder of the row does not exist yet.
    QTest::addColumn<QString>("setting"); // "{temp}": the test's temporary folder
    QTest::addColumn<QString>("folder"); // where the file goes, "{app}": the program's folder

    // One name per run: the program's folder is shared by the runs of the test.
    const QString relative = u"bibtex-sync-%1/bib"_s.arg(
        Quillery::Uuid::createUuid().toString(Quillery::Uuid::WithoutBraces));
    QTest::newRow("absolute") << u"{temp}/sync/bib"_s << u"{temp}/sync/bib"_s;
    QTest::newRow("relative") << relative << u"{app}/"_s + relative;
    QTest::newRow("empty") << QString() << QString();
    // Blanks alone count as no folder, just like an empty setting.
    QTest::newRow("blank") << u"  "_s << QString();
}

// Stored relative or empty, the folder never leads to the working directory: a relative one
// lies below the program's folder, and none writes nothing and says so once.
void TestBibtexSyncService::folderOfTheSetting()
{
    QFETCH(QString, setting);
    QFETCH(QString, folder);
    const QString applicationFolder = QCoreApplication::applicationDirPath();
    setting.replace(u"{temp}"_s, m_dir->path());
    folder.replace(u"{temp}"_s, m_dir->path()).replace(u"{app}"_s, applicationFolder);
    // Set for a folder below the program's own, as in the relative row: for "bibtex-sync-1/bib" it
    // is the program's folder plus "/bibtex-sync-1". The test is on `folder` and not on `setting`,
    // because an empty setting would make this the program's folder itself, which the guard below
    // would then delete.
    const QString made = folder.startsWith(applicationFolder)
        ? applicationFolder + u'/' + setting.section(u'/', 0, 0)
        : QString();
    // A guard, because a failed QVERIFY or QCOMPARE returns from the function at once and would
    // skip cleanup at its end.
    const auto removeMade = qScopeGuard([made] {
        if (!made.isEmpty())
            QDir(made).removeRecursively();
    });
    const QString startedIn = QDir::currentPath();
    // The working directory belongs to the whole process, so the following rows and tests would
    // otherwise start in a folder that has been deleted.
    const auto restore = qScopeGuard([startedIn] { QDir::setCurrent(startedIn); });
    // Starts out empty, so a file made from a path taken relative to the working directory shows
    // up in the check below.
    QTemporaryDir workingDirectory;
    QVERIFY(QDir::setCurrent(workingDirectory.path()));

    Settings *settings = Settings::global();
    settings->setValue(Settings::BibtexSync_Path, setting, Settings::SessionOnly);
    settings->setValue(Settings::BibtexSync_Enabled, true, Settings::SessionOnly);
    BibtexSyncService service;
    service.setMinUpdateDelay(10);
    FakeLibrary library(&service);
    const Document::Pointer document = library.add(u"key"_s);
    // Each row starts with no log files, otherwise the message of an earlier row would be counted
    // again. The log is closed before its files are deleted.
    applicationDebugLog()->close();
    for (const QString &name : QDir(m_logDir.path()).entryList(QDir::Files))
        QFile::remove(m_logDir.filePath(name));

    service.readSettings();
    QVERIFY(passDone(service));
    // Gives the service a second occasion to complain about the missing folder; the count at the
    // end still has to be one.
    service.storeDocumentsChanged({ document->uuid() });
    QVERIFY(passDone(service));

    // What users stored stays as they stored it.
    QCOMPARE(service.path(), setting);
    QCOMPARE(filesIn(workingDirectory.path()), QStringList());
    if (!folder.isEmpty())
        QCOMPARE(keysIn(folder + u"/library.bib"_s), QStringList { u"key"_s });
    applicationDebugLog()->close();
    QString logged;
    // Reads whatever files the log folder holds, so the check does not depend on how the log names
    // them.
    for (const QString &name : QDir(m_logDir.path()).entryList(QDir::Files)) {
        QFile log(m_logDir.filePath(name));
        if (log.open(QIODevice::ReadOnly))
            logged += QString::fromUtf8(log.readAll());
    }
    // One message for the empty and the blank row, none for the two rows that lead to a folder.
    QCOMPARE(logged.count(u"No folder is set for the automatic BibTeX files"_s),
        folder.isEmpty() ? 1 : 0);
}

// Creates a QCoreApplication without a GUI. The event loop in passDone and applicationDirPath both
// need it. The moc file is included below because the Q_OBJECT class is defined in this source
// file and not in a header.
QTEST_GUILESS_MAIN(TestBibtexSyncService)
#include "tst_BibtexSyncService.moc"
