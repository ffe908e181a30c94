#include "ZoteroFixture.h"

#include <ImportTestSupport.h>
#include <LibraryTestSupport.h>

#include <data/records/Group.h>
#include <data/sidebar/LibraryGroup.h>
#include <data/store/LocalDataStore.h>
#include <importExport/zotero/ZoteroSync.h>
#include <shared/DebugLog.h>
#include <shared/FileDebugLog.h>

#include <QCoreApplication>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

const QDateTime FirstRun = QDateTime::fromSecsSinceEpoch(1700000000);
const QString StudyTitle = u"A study of everything"_s;

bool changeZotero(const QString &path, const QByteArray &sql)
{
    return runSqlScript(path, sql);
}

} // namespace

class TestZoteroSync : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void firstRunTakesOverTheLibrary();
    void laterRunFollowsChangesAndKeepsEdits();
    void editDuringARunIsKept();
    void unchangedLibraryIsNotRewritten();
    void sameFileByAnotherPathTakesNothingAgain();
    void anotherDatabaseLeavesTheDocumentsOfTheFirst();
    void noteAddedLaterIsTakenOver();
    void changeSeenWithoutAFieldEdit_data();
    void changeSeenWithoutAFieldEdit();
    void attachmentWhoseFileIsGoneStaysAttached();
    void failedReadChangesNothing_data();
    void failedReadChangesNothing();
    void destroyedDuringARunAppliesNothing();
    void startupRunWaitsAndCanBeCalledOff_data();
    void startupRunWaitsAndCanBeCalledOff();

private:
    bool runOnce(const QDateTime &now);
    Document::Pointer inLibrary(const QString &title) const;
    QStringList zoteroFolders() const;
    Filter *zoteroFolder(const QString &name) const;

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<LocalDataStore> m_store;
    std::unique_ptr<ZoteroSync> m_sync;
    QString m_zotero;
};

void TestZoteroSync::initTestCase()
{
    registerLibraryTypes();
}

void TestZoteroSync::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_zotero = makeZoteroLibrary(m_dir->filePath(u"Zotero"_s), u"zotero-current.sql"_s);
    QVERIFY(!m_zotero.isEmpty());
    m_store = openLibraryStore(m_dir->filePath(u"library"_s));
    QVERIFY(m_store->libraryGroup());
    m_sync = std::make_unique<ZoteroSync>(m_store->libraryGroup(), m_store.get(), nullptr);
    m_sync->setSqlitePath(m_zotero);
}

void TestZoteroSync::cleanup()
{
    m_sync.reset();
    m_store.reset();
}

bool TestZoteroSync::runOnce(const QDateTime &now)
{
    m_sync->setClock([now] { return now; });
    QSignalSpy finished(m_sync.get(), &ZoteroSync::syncFinished);
    m_sync->startSync();
    return finished.wait(30000);
}

Document::Pointer TestZoteroSync::inLibrary(const QString &title) const
{
    const QList<Document::Pointer> documents = m_store->libraryGroup()->documents();
    for (const Document::Pointer &document : documents) {
        if (document->fieldValue<QString>(Document::TitleField) == title
            && !document->fieldValue<bool>(Document::DeletionPendingField))
            return document;
    }
    return {};
}

Filter *TestZoteroSync::zoteroFolder(const QString &name) const
{
    const QList<Filter *> children = m_store->libraryGroup()->childFilters();
    for (Filter *child : children) {
        if (child->data(Qt::EditRole).toString() == name)
            return child;
    }
    return nullptr;
}

QStringList TestZoteroSync::zoteroFolders() const
{
    QStringList names;
    const QList<Filter *> children = m_store->libraryGroup()->childFilters();
    for (Filter *child : children) {
        const QString name = child->data(Qt::EditRole).toString();
        if (name.startsWith(u"Zotero"_s))
            names.append(name);
    }
    names.sort();
    return names;
}

void TestZoteroSync::firstRunTakesOverTheLibrary()
{
    QSignalSpy finished(m_sync.get(), &ZoteroSync::syncFinished);
    m_sync->setClock([] { return FirstRun; });
    // Enabling with a new path starts a run at once.
    m_sync->setEnabled(true);
    QVERIFY(m_sync->isEnabled());
    QVERIFY(finished.wait(30000));
    // The study sits in two collections and counts twice.
    QCOMPARE(finished.at(0).at(0).toInt(), 4);

    const Document::Pointer study = inLibrary(StudyTitle);
    QVERIFY(study);
    QVERIFY(inLibrary(u"A statute"_s));
    QVERIFY(inLibrary(u"Cycle book"_s));
    QCOMPARE(study->fieldValue<QDateTime>(Document::ModifiedField), FirstRun);
    QCOMPARE(m_store->getAllQuilleryZoteroIds().keys().size(), 3);
    QCOMPARE(m_store->getAllQuilleryZoteroIds().value(1), study->uuid());
    // Folders of the top-level collections and of the whole library; others are pruned.
    QCOMPARE(zoteroFolders(),
        (QStringList { u"Zotero - A"_s, u"Zotero - D"_s, u"Zotero - Zotero Library"_s }));
    QCOMPARE(m_store->getZoteroLastSync(), QDateTime(QDate(2020, 1, 4), QTime(0, 0)));
}

void TestZoteroSync::laterRunFollowsChangesAndKeepsEdits()
{
    QVERIFY(runOnce(FirstRun));
    const Document::Pointer edited = inLibrary(u"Cycle book"_s);
    const Document::Pointer statute = inLibrary(u"A statute"_s);
    QVERIFY(edited && statute);
    // The user edits one document after its synchronisation.
    edited->setFieldValue(Document::AbstractField, u"My own words"_s);
    edited->setFieldValue(Document::ModifiedField, FirstRun.addSecs(60));

    // In Zotero: the study is renamed and leaves collection D, the statute and the edited book are
    // deleted, and an item is added in the same second as the newest one read before.
    QVERIFY(changeZotero(m_zotero,
        "UPDATE itemDataValues SET value = 'A study revised' WHERE valueID = 1;"
        "UPDATE items SET dateModified = '2023-11-15 00:00:00' WHERE itemID = 1;"
        "DELETE FROM items WHERE itemID IN (2, 5);"
        "DELETE FROM collectionItems WHERE itemID = 1 AND collectionID = 4;"
        "INSERT INTO items (itemID, itemTypeID, dateAdded, dateModified, libraryID, key) VALUES"
        " (9, 2, '2020-01-04 00:00:00', '2020-01-04 00:00:00', 1, 'ITEM9AAA');"
        "INSERT INTO itemDataValues VALUES (30, 'Same second');"
        "INSERT INTO itemData VALUES (9, 1, 30);"));
    const QDateTime secondRun = FirstRun.addDays(1);
    QVERIFY(runOnce(secondRun));

    const Document::Pointer study = inLibrary(u"A study revised"_s);
    QVERIFY(study);
    QCOMPARE(study->fieldValue<QDateTime>(Document::ModifiedField), secondRun);
    QVERIFY(zoteroFolder(u"Zotero - A"_s)->accepts(study));
    QVERIFY(!zoteroFolder(u"Zotero - D"_s)->accepts(study));
    QVERIFY(zoteroFolder(u"Zotero - Zotero Library"_s)->accepts(study));
    QVERIFY(zoteroFolder(u"Zotero - Zotero Library"_s)->accepts(inLibrary(u"Same second"_s)));
    QVERIFY(inLibrary(u"Same second"_s));
    QVERIFY(!inLibrary(u"A statute"_s));
    // The edited document neither follows nor leaves.
    QCOMPARE(inLibrary(u"Cycle book"_s), edited);
    QCOMPARE(edited->fieldValue<QString>(Document::AbstractField), u"My own words"_s);
    QCOMPARE(m_store->getZoteroLastSync(), QDateTime(QDate(2020, 1, 4), QTime(0, 0)));

    // A third run over the unchanged database adds nothing.
    QSignalSpy finished(m_sync.get(), &ZoteroSync::syncFinished);
    m_sync->startSync();
    QVERIFY(finished.wait(30000));
    QCOMPARE(finished.at(0).at(0).toInt(), 0);
}

void TestZoteroSync::editDuringARunIsKept()
{
    QVERIFY(runOnce(FirstRun));
    const Document::Pointer study = inLibrary(StudyTitle);
    QVERIFY(study);
    QVERIFY(changeZotero(m_zotero,
        "UPDATE itemDataValues SET value = 'A study revised' WHERE valueID = 1;"
        "UPDATE items SET dateModified = '2023-11-15 00:00:00' WHERE itemID = 1;"
        "INSERT INTO items (itemID, itemTypeID, dateAdded, dateModified, libraryID, key) VALUES"
        " (9, 2, '2020-01-04 00:00:00', '2020-01-04 00:00:00', 1, 'ITEM9AAA');"
        "INSERT INTO itemDataValues VALUES (30, 'Same second');"
        "INSERT INTO itemData VALUES (9, 1, 30);"));
    // The user retitles the study while the run reads the changed items: once the new item is
    // filed, the changed-item read has been sent off with the study taken as unedited.
    const QDateTime secondRun = FirstRun.addDays(1);
    bool edited = false;
    connect(m_store.get(), &DataStore::documentsAddedToFolder, this, [&] {
        if (edited)
            return;
        edited = true;
        QMetaObject::invokeMethod(
            this,
            [&] {
                study->setFieldValue(Document::TitleField, u"My own title"_s);
                study->setFieldValue(Document::ModifiedField, secondRun.addSecs(30));
            },
            Qt::QueuedConnection);
    });
    QVERIFY(runOnce(secondRun));
    QVERIFY(edited);
    QCOMPARE(study->fieldValue<QString>(Document::TitleField), u"My own title"_s);
    QCOMPARE(study->fieldValue<QDateTime>(Document::ModifiedField), secondRun.addSecs(30));
    QVERIFY(m_store->hasChangedSinceZoteroSync(study->uuid()));
}

void TestZoteroSync::unchangedLibraryIsNotRewritten()
{
    QVERIFY(runOnce(FirstRun));
    const QList<Document::Pointer> documents = m_store->libraryGroup()->documents();
    QVERIFY(documents.size() >= 3);
    QHash<QString, Document::FieldList> before;
    for (const Document::Pointer &document : documents)
        before.insert(document->uuid(), document->fieldList());
    const QHash<int, QString> recorded = m_store->getAllQuilleryZoteroIds();

    QVERIFY(runOnce(FirstRun.addDays(1)));
    QCOMPARE(m_store->libraryGroup()->documents().size(), documents.size());
    for (const Document::Pointer &document : documents) {
        QCOMPARE(document->fieldList(), before.value(document->uuid()));
        // Its synchronisation time is still its modification time, FirstRun.
        QVERIFY(!m_store->hasChangedSinceZoteroSync(document->uuid()));
        QCOMPARE(document->fieldValue<QDateTime>(Document::ModifiedField), FirstRun);
    }
    QCOMPARE(m_store->getAllQuilleryZoteroIds(), recorded);
    QCOMPARE(zoteroFolders(),
        (QStringList { u"Zotero - A"_s, u"Zotero - D"_s, u"Zotero - Zotero Library"_s }));
}

void TestZoteroSync::sameFileByAnotherPathTakesNothingAgain()
{
    QVERIFY(runOnce(FirstRun));
    const qsizetype documents = m_store->libraryGroup()->documents().size();
    // The preferences give the same file, spelt otherwise.
    const QFileInfo file(m_zotero);
    m_sync->setSqlitePath(
        file.absolutePath() + u"/../"_s + file.dir().dirName() + u"/"_s + file.fileName());
    QSignalSpy finished(m_sync.get(), &ZoteroSync::syncFinished);
    m_sync->setEnabled(true);
    QVERIFY(finished.wait(30000));
    QCOMPARE(finished.at(0).at(0).toInt(), 0);
    QCOMPARE(m_store->libraryGroup()->documents().size(), documents);
}

// Another Zotero library numbers its items anew: its item 1 is no item of the first, and the
// first's items are not missing from it. The documents taken over from the first stay as they
// are, in the library, and stop following Zotero.
void TestZoteroSync::anotherDatabaseLeavesTheDocumentsOfTheFirst()
{
    QVERIFY(runOnce(FirstRun));
    const Document::Pointer study = inLibrary(StudyTitle);
    const Document::Pointer statute = inLibrary(u"A statute"_s);
    QVERIFY(study && statute);
    const QString other = makeZoteroLibrary(m_dir->filePath(u"Other"_s), u"zotero-current.sql"_s);
    QVERIFY(!other.isEmpty());
    QVERIFY(changeZotero(other,
        "UPDATE itemDataValues SET value = 'Another library''s paper' WHERE valueID = 1;"
        "UPDATE items SET dateModified = '2023-11-15 00:00:00' WHERE itemID = 1;"
        "DELETE FROM items WHERE itemID IN (2, 5);"));
    m_sync->setSqlitePath(other);
    QSignalSpy finished(m_sync.get(), &ZoteroSync::syncFinished);
    m_sync->setEnabled(true);
    QVERIFY(finished.wait(30000));

    QCOMPARE(inLibrary(StudyTitle), study);
    QCOMPARE(inLibrary(u"A statute"_s), statute);
    QVERIFY(inLibrary(u"Another library's paper"_s));
    // A run after it leaves them alone too.
    QVERIFY(runOnce(FirstRun.addDays(2)));
    QCOMPARE(inLibrary(StudyTitle), study);
    QCOMPARE(inLibrary(u"A statute"_s), statute);
}

void TestZoteroSync::noteAddedLaterIsTakenOver()
{
    QVERIFY(runOnce(FirstRun));
    // Zotero leaves the times of the item alone when a note is added to it, or one moved to the
    // trash.
    QVERIFY(changeZotero(m_zotero,
        "INSERT INTO items (itemID, itemTypeID, dateAdded, dateModified, clientDateModified, "
        "libraryID, key) VALUES (30, 1, '2023-11-15 00:00:00', '2023-11-15 00:00:00', "
        "'2023-11-15 00:00:00', 1, 'NOTE3000');"
        "INSERT INTO itemNotes VALUES (30, 1, '<p>Read again</p>', 'Read again');"));
    QVERIFY(runOnce(FirstRun.addDays(1)));
    const Document::Pointer study = inLibrary(StudyTitle);
    QVERIFY(study);
    QVERIFY2(study->note().contains(u"Read again"_s), qPrintable(study->note()));

    QVERIFY(changeZotero(m_zotero,
        "INSERT INTO deletedItems (itemID, dateDeleted) VALUES (30, '2023-11-17 00:00:00');"));
    QVERIFY(runOnce(FirstRun.addDays(3)));
    QVERIFY2(!study->note().contains(u"Read again"_s), qPrintable(study->note()));
}

// Changes in Zotero that leave the item's dateModified before the last synchronisation.
void TestZoteroSync::changeSeenWithoutAFieldEdit_data()
{
    QTest::addColumn<QByteArray>("sql");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QStringList>("folders");
    const QStringList all { u"Zotero - A"_s, u"Zotero - D"_s, u"Zotero - Zotero Library"_s };
    QTest::newRow("item left a collection")
        << QByteArray("DELETE FROM collectionItems WHERE itemID = 1 AND collectionID = 4;"
                      "UPDATE items SET clientDateModified = '2023-11-15 00:00:00' "
                      "WHERE itemID = 1;")
        << StudyTitle << QStringList { u"Zotero - A"_s, u"Zotero - Zotero Library"_s };
    QTest::newRow("collection renamed")
        << QByteArray("UPDATE collections SET collectionName = 'Renamed', "
                      "clientDateModified = '2023-11-15 00:00:00' WHERE collectionID = 4;")
        << StudyTitle
        << QStringList { u"Zotero - A"_s, u"Zotero - Renamed"_s, u"Zotero - Zotero Library"_s };
    QTest::newRow("collection moved to the trash")
        << QByteArray("CREATE TABLE deletedCollections (collectionID INTEGER PRIMARY KEY, "
                      "dateDeleted DEFAULT CURRENT_TIMESTAMP NOT NULL);"
                      "INSERT INTO deletedCollections VALUES (4, '2023-11-15 00:00:00');")
        << StudyTitle << QStringList { u"Zotero - A"_s, u"Zotero - Zotero Library"_s };
    // Zotero times are whole seconds, like the stamp of the synchronisation.
    QTest::newRow("edited in the second of the synchronisation")
        << QByteArray("UPDATE itemDataValues SET value = 'Same second edit' WHERE valueID = 1;"
                      "UPDATE items SET dateModified = '2023-11-14 22:13:20' WHERE itemID = 1;")
        << u"Same second edit"_s << all;
}

void TestZoteroSync::changeSeenWithoutAFieldEdit()
{
    QFETCH(QByteArray, sql);
    QFETCH(QString, title);
    QFETCH(QStringList, folders);
    QCOMPARE(FirstRun.toUTC().toString(u"yyyy-MM-dd HH:mm:ss"_s), u"2023-11-14 22:13:20"_s);
    QVERIFY(runOnce(FirstRun));
    QVERIFY(changeZotero(m_zotero, sql));
    QVERIFY(runOnce(FirstRun.addDays(1)));
    const Document::Pointer study = inLibrary(title);
    QVERIFY(study);
    QStringList holding;
    const QStringList names = zoteroFolders();
    for (const QString &name : names) {
        if (zoteroFolder(name)->accepts(study))
            holding.append(name);
    }
    QCOMPARE(holding, folders);
}

// Zotero fetches the files of its attachments when they are opened, where it is set so: an
// attachment whose file is not on the disk is still the item's.
void TestZoteroSync::attachmentWhoseFileIsGoneStaysAttached()
{
    QVERIFY(runOnce(FirstRun));
    const Document::Pointer study = inLibrary(StudyTitle);
    QVERIFY(study);
    const QList<DocumentFile> files = study->files();
    QCOMPARE(files.size(), 2);
    QVERIFY(QFile::remove(QFileInfo(m_zotero).absolutePath() + u"/storage/ABCD2345/paper.pdf"_s));
    QVERIFY(changeZotero(m_zotero,
        "UPDATE itemDataValues SET value = 'A study revised' WHERE valueID = 1;"
        "UPDATE items SET dateModified = '2023-11-15 00:00:00' WHERE itemID = 1;"));
    QVERIFY(runOnce(FirstRun.addDays(1)));
    QCOMPARE(inLibrary(u"A study revised"_s), study);
    QCOMPARE(study->files(), files);
}

void TestZoteroSync::failedReadChangesNothing_data()
{
    QTest::addColumn<QByteArray>("change");
    // The statute is gone, but the database can no longer be read as a whole.
    QTest::newRow("a table dropped")
        << QByteArray("DELETE FROM items WHERE itemID = 2; DROP TABLE itemTypes;");
    // Zotero, holding its file locked, is writing into it: until it commits the items are
    // the ones it had, the statute among them.
    QTest::newRow("a transaction under way")
        << QByteArray("PRAGMA locking_mode=EXCLUSIVE; PRAGMA cache_size=1; BEGIN; "
                      "DELETE FROM items WHERE itemID = 2; "
                      "WITH RECURSIVE n(i) AS (SELECT 1000 UNION ALL SELECT i + 1 FROM n "
                      "WHERE i < 3000) INSERT INTO itemDataValues SELECT i, hex(randomblob(300)) "
                      "FROM n;");
}

void TestZoteroSync::failedReadChangesNothing()
{
    QFETCH(QByteArray, change);
    QVERIFY(runOnce(FirstRun));
    sqlite3 *writer = nullptr;
    QCOMPARE(sqlite3_open(m_zotero.toUtf8().constData(), &writer), SQLITE_OK);
    const auto closeWriter = qScopeGuard([writer] { sqlite3_close(writer); });
    QCOMPARE(sqlite3_exec(writer, change.constData(), nullptr, nullptr, nullptr), SQLITE_OK);
    QVERIFY(runOnce(FirstRun.addDays(1)));
    QVERIFY(inLibrary(u"A statute"_s));
    QVERIFY(zoteroFolders().contains(u"Zotero - A"_s));
    QCOMPARE(m_store->getZoteroLastSync(), QDateTime(QDate(2020, 1, 4), QTime(0, 0)));
}

void TestZoteroSync::destroyedDuringARunAppliesNothing()
{
    m_sync->startSync();
    QVERIFY(m_sync->isRunning());
    m_sync.reset();
    QCoreApplication::processEvents();
    QVERIFY(!inLibrary(StudyTitle));
    QVERIFY(m_store->getAllQuilleryZoteroIds().isEmpty());
    QCOMPARE(m_store->getZoteroLastSync(), QDateTime(QDate(1970, 1, 1), QTime(0, 0)));
}

void TestZoteroSync::startupRunWaitsAndCanBeCalledOff_data()
{
    QTest::addColumn<bool>("switchedOff");
    QTest::newRow("the first run starts after the wait") << false;
    QTest::newRow("switched off while waiting") << true;
}

void TestZoteroSync::startupRunWaitsAndCanBeCalledOff()
{
    QFETCH(bool, switchedOff);
    QSignalSpy started(m_sync.get(), &ZoteroSync::syncStarted);
    QSignalSpy finished(m_sync.get(), &ZoteroSync::syncFinished);
    m_sync->setEnabledStartup(true);
    if (switchedOff)
        m_sync->setEnabled(false);
    QTest::qWait(4000);
    QCOMPARE(started.count(), 0);
    QTest::qWait(1500);
    QCOMPARE(started.count(), switchedOff ? 0 : 1);
    if (!switchedOff)
        QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 1, 30000);
}

int main(int argc, char *argv[])
{
    QTemporaryDir home;
    qputenv("HOME", home.path().toLocal8Bit());
    qputenv("XDG_DATA_HOME", (home.path() + u"/data"_s).toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", (home.path() + u"/config"_s).toLocal8Bit());
    // The program's log too, instead of the working folder, which is the build folder's.
    if (auto *log = dynamic_cast<FileDebugLog *>(applicationDebugLog()))
        log->setLogFilePath(home.path() + u"/log"_s);
    QCoreApplication application(argc, argv);
    QCoreApplication::setOrganizationName(u"QuilleryTest"_s);
    QCoreApplication::setApplicationName(u"TestZoteroSync"_s);
    TestZoteroSync test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_ZoteroSync.moc"
