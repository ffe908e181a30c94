/*
 * Checks how a library keeps the files of its documents: rows in Files, one for each content hash,
 * and links in DocumentFiles that tie them to documents. The tests change documents through the
 * store, then compare three views: the tables read by SQL, the store's own answers and the signals
 * it sends. Where it matters what reached the disk, the store is closed at the end of a block and
 * the library opened again. Rows that lost their last link go later, by a look-up that needs the
 * event loop, by a direct call of the removing slot, or on closing.
 */
#include "LibraryTestSupport.h"

#include <data/records/Document.h>
#include <data/records/DocumentFile.h>
#include <data/records/Folder.h>
#include <data/sidebar/LibraryGroup.h>
#include <data/store/AnnotationService.h>
#include <data/store/LocalDataStore.h>
#include <localData/AnnotationMapper.h>
#include <localData/PdfNote.h>
#include <quillery/Uuid.h>
#include <shared/SqliteDatabase.h>
#include <shared/SqliteQuery.h>

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// The tests create no such files; the hashes are just the keys that rows, links and annotations
// share. HashA sorts before HashB, which the comparisons of sorted lists rely on.
const QString HashA = u"aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa"_s;
const QString HashB = u"bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb"_s;

// Reaches the service's way of taking annotations in by hand: it loads only what was stored
// when the store opened.
class AnnotationServiceAccess : public AnnotationService
{
public:
    using AnnotationService::cacheAnnotation;
};

// A file with a local copy and no remote address.
DocumentFile localFile(const QString &hash, const QString &path)
{
    return DocumentFile(hash, QUrl::fromLocalFile(path), QUrl());
}

// What is stored of each file; whether the local copy exists is found out on reading.
QStringList stored(const QList<DocumentFile> &files)
{
    // Keeps the order of the files, so two lists compare equal only if their files also come in
    // the same order.
    QStringList result;
    for (const DocumentFile &file : files) {
        result.append(u"%1 %2 %3 %4"_s.arg(file.hash(), file.localFile().toString(),
            file.remoteFile().toString(), file.isUnlinked() ? u"unlinked"_s : u"linked"_s));
    }
    return result;
}

} // namespace

class TestLocalDataStoreFiles : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();

    void sharedFileRoundTrip();
    void unusedFilesAreForgotten();
    void aPathStillInUseUnderNewContentsIsNotReportedRemoved();
    void aFailedReadOfTheFilesInUseIsTold();
    void unusedFilesLookedUpOnAWorker_data();
    void unusedFilesLookedUpOnAWorker();
    void removalsCloseTogetherLookUpOnceAfterTheLast();
    void manyUnusedFilesGoASliceATurn_data();
    void manyUnusedFilesGoASliceATurn();
    void linksRemovedJustBeforeClosingLeaveNoUnusedFile_data();
    void linksRemovedJustBeforeClosingLeaveNoUnusedFile();
    void filesFieldChangeIsWritten();
    void aSharedFilesNewPathReachesItsOtherDocuments();
    void failedFileWriteKeepsTheOldList();
    void failedFileWriteKeepsTheBatchsOtherChanges();
    void annotationsOfDroppedFilesAreUnlinked();
    void annotationsOfRemovedDocumentsAreDropped();

private:
    Annotation::Pointer addNote(
        LocalDataStore *store, const Document::Pointer &document, const QString &hash) const;

    // Holds the library of the running test. Stores are local to the test functions, so they are
    // closed before the next init() replaces the directory.
    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestLocalDataStoreFiles::initTestCase()
{
    registerLibraryTypes();
}

// Runs before each test function and before each of its data rows, so every one begins with an
// empty directory.
void TestLocalDataStoreFiles::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

// Stores a note on the file with this hash and makes the store's annotation service aware of it.
// The document must have been added already, as the row is saved under its id. Returns a null
// pointer when the save fails, which callers check.
Annotation::Pointer TestLocalDataStoreFiles::addNote(
    LocalDataStore *store, const Document::Pointer &document, const QString &hash) const
{
    const Annotation::Pointer note(new PdfNote(PdfPoint(1, { 10, 700 }), hash, u"me"_s,
        QDateTime::currentDateTimeUtc(), QDateTime::currentDateTimeUtc(),
        Quillery::Uuid::createUuid().toString(), u"note"_s, Annotation::Linked));
    AnnotationMapper mapper(store->database(), nullptr);
    if (!mapper.save(note, document->id()))
        return {};
    // Named through the derived class, the protected member passes the access check, yet the
    // pointer's type is that of a member of AnnotationService. It can therefore be called on the
    // store's own service without a cast.
    const auto cache = &AnnotationServiceAccess::cacheAnnotation;
    (store->annotationService()->*cache)(note, document);
    // The very object the service was given, so a test sees on it when the store unlinks the
    // annotation.
    return note;
}

// One document holds HashA, the other HashA and HashB. The shared file must be stored once and
// linked twice, and everything must read back the same after the library is opened again.
void TestLocalDataStoreFiles::sharedFileRoundTrip()
{
    const QString first = Quillery::Uuid::createUuid().toString();
    const QString second = Quillery::Uuid::createUuid().toString();
    // The space in the name also has to survive the way through a URL and back.
    const QString path = m_dir->path() + u"/papers/a b.pdf"_s;
    const QList<DocumentFile> secondFiles { localFile(HashA, path),
        DocumentFile(HashB, QUrl(), QUrl(u"https://example.org/files/b"_s)) };
    {
        auto store = openLibraryStore(*m_dir);
        QSignalSpy changedFiles(store.get(), &DataStore::changedDocumentFiles);
        const Document::Pointer one = Document::create(first);
        one->setFiles({ localFile(HashA, path) });
        const Document::Pointer two = Document::create(second);
        two->setFiles(secondFiles);
        store->libraryGroup()->addDocuments({ one, two });
        QCOMPARE(changedFiles.count(), 2);

        // Two different hashes make two rows of files; one link for the first document and two for
        // the second make three.
        QCOMPARE(queryCell(store.get(), u"SELECT COUNT(*) FROM Files"_s).toInt(), 2);
        QCOMPARE(queryCell(store.get(), u"SELECT COUNT(*) FROM DocumentFiles"_s).toInt(), 3);
        // HashB has only a remote address, so it adds no path here, gives an empty URL below and
        // makes its document the one with synced files.
        QCOMPARE(store->listKnownFiles(), QSet<QString> { path });
        QCOMPARE(store->getUrlFromHash(HashA), QUrl::fromLocalFile(path));
        QCOMPARE(store->getUrlFromHash(HashB), QUrl());
        QCOMPARE(store->documentsWithSyncedFiles(), QList<int> { two->id() });
        const QStringList sharing = store->documentsFromContentHash(HashA);
        QCOMPARE(
            QSet<QString>(sharing.cbegin(), sharing.cend()), (QSet<QString> { first, second }));
        // A hash that no document holds and an empty one are left out of the answer.
        QCOMPARE(store->contentHashesInStore({ HashB, u"0123"_s, HashA, QString() }),
            (QSet<QString> { HashA, HashB }));
    }
    // The first store ended with its block, so this one has to read the files from the database.
    auto store = openLibraryStore(*m_dir);
    QCOMPARE(stored(store->documentFromUuid(second)->files()), stored(secondFiles));
}

// An empty set is no answer when the read failed: the organiser would take every file of its
// folder for unused.
void TestLocalDataStoreFiles::aFailedReadOfTheFilesInUseIsTold()
{
    auto store = openLibraryStore(*m_dir);
    const QString path = m_dir->path() + u"/papers/a.pdf"_s;
    const Document::Pointer document = Document::create(Quillery::Uuid::createUuid().toString());
    document->setFiles({ localFile(HashA, path) });
    store->libraryGroup()->addDocuments({ document });
    bool ok = false;
    QCOMPARE(store->listKnownFiles(&ok), QSet<QString> { path });
    QVERIFY(ok);

    // Takes the table away under its name, which makes the read fail but leaves its rows intact
    // for the last check.
    SqliteQuery rename(store->database());
    QVERIFY(rename.exec(u"ALTER TABLE Files RENAME TO FilesAway"_s));
    QVERIFY(store->listKnownFiles(&ok).isEmpty());
    QVERIFY(!ok);
    QVERIFY(rename.exec(u"ALTER TABLE FilesAway RENAME TO Files"_s));
    // ok must also turn true again: a call sets it both ways and does not leave the earlier
    // failure standing.
    QCOMPARE(store->listKnownFiles(&ok), QSet<QString> { path });
    QVERIFY(ok);
}

// A file goes only with its last link. Removing the first document leaves HashA in use by the
// second; removing the second frees both hashes, and each is reported once.
void TestLocalDataStoreFiles::unusedFilesAreForgotten()
{
    auto store = openLibraryStore(*m_dir);
    const QString path = m_dir->path() + u"/a.pdf"_s;
    const Document::Pointer one = Document::create();
    one->setFiles({ localFile(HashA, path) });
    const Document::Pointer two = Document::create();
    two->setFiles({ localFile(HashA, path), DocumentFile(HashB, QUrl(), QUrl()) });
    store->libraryGroup()->addDocuments({ one, two });
    QSignalSpy removed(store.get(), &DataStore::fileRemoved);

    store->removeDocument(one);
    // Called by name, on the store's own thread, so it runs at once and its result can be checked
    // in the next line, without waiting for the delayed look-up.
    QVERIFY(QMetaObject::invokeMethod(store.get(), "removeUnusedFiles"));
    QCOMPARE(removed.count(), 0);
    QCOMPARE(store->contentHashesInStore({ HashA, HashB }), (QSet<QString> { HashA, HashB }));

    store->removeDocument(two);
    // Already empty while the two rows are still in Files: the answer follows the links, not the
    // rows.
    QCOMPARE(store->contentHashesInStore({ HashA, HashB }), QSet<QString>());
    QVERIFY(QMetaObject::invokeMethod(store.get(), "removeUnusedFiles"));
    QCOMPARE(removed.count(), 2);
    QCOMPARE(queryCell(store.get(), u"SELECT COUNT(*) FROM Files"_s).toInt(), 0);
    // The two reports may come in either order, so the one for HashA is picked out by its hash.
    for (const QList<QVariant> &arguments : std::as_const(removed)) {
        if (arguments.at(0).toString() == HashA)
            QCOMPARE(arguments.at(1).toUrl(), QUrl::fromLocalFile(path));
    }
}

// The file at the path changed its contents and was attached again: the old contents are
// unused, the file is not. The organiser archives what is reported removed.
void TestLocalDataStoreFiles::aPathStillInUseUnderNewContentsIsNotReportedRemoved()
{
    auto store = openLibraryStore(*m_dir);
    const QString path = m_dir->path() + u"/a.pdf"_s;
    const Document::Pointer document = Document::create();
    document->setFiles({ localFile(HashA, path) });
    store->libraryGroup()->addDocuments({ document });
    // Set up after the document was added, so it counts only what the change of contents causes.
    QSignalSpy removed(store.get(), &DataStore::fileRemoved);

    document->setFiles({ localFile(HashB, path) });
    QVERIFY(QMetaObject::invokeMethod(store.get(), "removeUnusedFiles"));
    // HashA is forgotten although no removal is reported for it, because its path now belongs to
    // HashB.
    QCOMPARE(store->contentHashesInStore({ HashA, HashB }), QSet<QString> { HashB });
    QCOMPARE(removed.count(), 0);
    QCOMPARE(store->listKnownFiles(), QSet<QString> { path });
}

void TestLocalDataStoreFiles::unusedFilesLookedUpOnAWorker_data()
{
    // The two flags are used one at a time; no row sets both, as closing ends the test before the
    // reports are compared.
    QTest::addColumn<bool>("attachMeanwhile");
    QTest::addColumn<bool>("closeMeanwhile");
    QTest::newRow("left alone") << false << false;
    QTest::newRow("attached again while looked up") << true << false;
    QTest::newRow("closed while looked up") << false << true;
}

// The look-up after a removal reads on a worker; a file attached again before its rows are
// removed stays, and a library closed meanwhile still ends with no unused row.
void TestLocalDataStoreFiles::unusedFilesLookedUpOnAWorker()
{
    QFETCH(bool, attachMeanwhile);
    QFETCH(bool, closeMeanwhile);
    auto store = openLibraryStore(*m_dir);
    const QString pathA = m_dir->path() + u"/a.pdf"_s;
    const QString pathB = m_dir->path() + u"/b.pdf"_s;
    const Document::Pointer one = Document::create();
    one->setFiles({ localFile(HashA, pathA) });
    const Document::Pointer two = Document::create();
    two->setFiles({ localFile(HashB, pathB) });
    store->libraryGroup()->addDocuments({ one, two });
    // Both files lose their only link here, so the look-up below finds two unused rows.
    store->removeDocument(one);
    store->removeDocument(two);
    QSignalSpy removed(store.get(), &DataStore::fileRemoved);

    // Asks for the look-up directly instead of waiting out the delay that follows a removal.
    QVERIFY(QMetaObject::invokeMethod(store.get(), "lookUpUnusedFiles"));
    // Nothing is removed before the worker's rows come back through the event loop.
    QCOMPARE(queryCell(store.get(), u"SELECT COUNT(*) FROM Files"_s).toInt(), 2);
    if (attachMeanwhile) {
        // Added before the event loop runs again, so the worker's answer may still list HashA. The
        // row has to be checked once more at the time of removal.
        const Document::Pointer again = Document::create();
        again->setFiles({ localFile(HashA, pathA) });
        store->libraryGroup()->addDocuments({ again });
    }
    if (closeMeanwhile) {
        // The store is destroyed with its look-up still under way. It has to be gone before the
        // next line opens the library again, because assigning alone would open the second store
        // first.
        store.reset();
        store = openLibraryStore(*m_dir);
        QCOMPARE(queryCell(store.get(), u"SELECT COUNT(*) FROM Files"_s).toInt(), 0);
        return;
    }
    // Runs the event loop while it waits, which is what lets the worker's rows arrive.
    QTRY_COMPARE(removed.count(), attachMeanwhile ? 1 : 2);
    QStringList reported;
    for (const QList<QVariant> &arguments : std::as_const(removed))
        reported.append(arguments.at(0).toString());
    // The order of the reports is not part of what is tested.
    reported.sort();
    const QStringList expected
        = attachMeanwhile ? QStringList { HashB } : QStringList { HashA, HashB };
    QCOMPARE(reported, expected);
    const QSet<QString> kept = attachMeanwhile ? QSet<QString> { pathA } : QSet<QString>();
    // An unused file's path must be gone from the known files, and that of the file attached again
    // must still be there.
    QCOMPARE(store->listKnownFiles(), kept);
    QCOMPARE(
        queryCell(store.get(), u"SELECT COUNT(*) FROM Files"_s).toInt(), attachMeanwhile ? 1 : 0);
}

// Documents that leave a few thousand a turn (an emptied Trash) ask for one look-up, two
// seconds after the last of them, not one after each: those overlapping found the library
// changed under them and ended as a look-up on the window's thread.
void TestLocalDataStoreFiles::removalsCloseTogetherLookUpOnceAfterTheLast()
{
    auto store = openLibraryStore(*m_dir);
    const Document::Pointer one = Document::create();
    one->setFiles({ localFile(HashA, m_dir->path() + u"/a.pdf"_s) });
    const Document::Pointer two = Document::create();
    two->setFiles({ localFile(HashB, m_dir->path() + u"/b.pdf"_s) });
    store->libraryGroup()->addDocuments({ one, two });
    QSignalSpy removed(store.get(), &DataStore::fileRemoved);

    store->removeDocument(one);
    // The second removal comes 1.5 seconds after the first, within its two seconds, and so must
    // put the look-up off.
    QTest::qWait(1500);
    store->removeDocument(two);
    // Now 2.5 seconds after the first removal but only one after the second: a look-up timed from
    // the first would have removed a row by now.
    QTest::qWait(1000);
    QCOMPARE(removed.count(), 0);
    QCOMPARE(queryCell(store.get(), u"SELECT COUNT(*) FROM Files"_s).toInt(), 2);
    // The look-up is due about a second from here; the longer limit leaves room for a slow
    // machine.
    QTRY_COMPARE_WITH_TIMEOUT(removed.count(), 2, 5000);
    QCOMPARE(queryCell(store.get(), u"SELECT COUNT(*) FROM Files"_s).toInt(), 0);
}

void TestLocalDataStoreFiles::manyUnusedFilesGoASliceATurn_data()
{
    QTest::addColumn<bool>("attachMeanwhile");
    QTest::addColumn<bool>("closeMeanwhile");
    QTest::newRow("left alone") << false << false;
    QTest::newRow("attached again between slices") << true << false;
    QTest::newRow("closed between slices") << false << true;
}

// A long list of unused rows found by the look-up goes over several turns of the event loop,
// each row reported once; a row attached again before its slice stays, and a library closed
// meanwhile still ends with no unused row.
void TestLocalDataStoreFiles::manyUnusedFilesGoASliceATurn()
{
    QFETCH(bool, attachMeanwhile);
    QFETCH(bool, closeMeanwhile);
    // HashA's row and the 19999 inserted below. It has to be more than one slice, or no rows would
    // be left between slices to test with.
    constexpr int Rows = 20000;
    auto store = openLibraryStore(*m_dir);
    const Document::Pointer one = Document::create();
    one->setFiles({ localFile(HashA, m_dir->path() + u"/a.pdf"_s) });
    store->libraryGroup()->addDocuments({ one });
    store->removeDocument(one);
    {
        SqliteQuery insert(store->database());
        // Writes rows that no document links to, far quicker than adding and removing documents.
        // The counter runs from 1 to Rows - 1 and is padded to 40 digits, so the hashes all
        // differ.
        QVERIFY(insert.exec(
            u"WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n "
            "WHERE i < %1) INSERT INTO Files (hash, localUrl) SELECT "
            "printf('%040d', i), 'file:///unused/' || i || '.pdf' FROM n"_s.arg(Rows - 1)));
    }
    QCOMPARE(queryCell(store.get(), u"SELECT COUNT(*) FROM Files"_s).toInt(), Rows);
    QSignalSpy removed(store.get(), &DataStore::fileRemoved);
    // Numbers the passes through the event loop. The set collects those in which a report came,
    // and its size tells whether the removal was spread out.
    int turn = 0;
    QSet<int> reportingTurns;
    connect(store.get(), &DataStore::fileRemoved, this, [&] { reportingTurns.insert(turn); });

    QVERIFY(QMetaObject::invokeMethod(store.get(), "lookUpUnusedFiles"));
    QElapsedTimer clock;
    clock.start();
    // Stops after the first pass that brought a report, when the removal has begun but should not
    // have ended. processEvents() does not wait for new events, so the short sleep leaves the
    // worker time to read.
    while (removed.isEmpty() && clock.elapsed() < 20000) {
        ++turn;
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        QThread::msleep(1);
    }
    QVERIFY(!removed.isEmpty());
    // Rows must be left here, as the other two cases act on them between slices.
    const int left = queryCell(store.get(), u"SELECT COUNT(*) FROM Files"_s).toInt();
    QVERIFY2(left > 0, "every row went in the turn the look-up ended");
    QString attached;
    if (attachMeanwhile) {
        // Picks a row that is still waiting: the highest hash left, which is HashA if that has not
        // gone yet, since letters sort after digits.
        attached = queryCell(store.get(), u"SELECT hash FROM Files ORDER BY hash DESC LIMIT 1"_s)
                       .toString();
        const Document::Pointer again = Document::create();
        // The same hash under another path: the row must stay because of its link, whatever path
        // it has.
        again->setFiles({ DocumentFile(attached, QUrl(u"file:///unused/again.pdf"_s), QUrl()) });
        store->libraryGroup()->addDocuments({ again });
    }
    // Closing has to finish the removal itself, since no further turns of the event loop will
    // serve this store.
    if (closeMeanwhile) {
        store.reset();
        store = openLibraryStore(*m_dir);
        QCOMPARE(queryCell(store.get(), u"SELECT COUNT(*) FROM Files"_s).toInt(), 0);
        return;
    }
    const int expected = attachMeanwhile ? Rows - 1 : Rows;
    // The clock is still the one started at the look-up, so the 60 seconds cover both loops.
    // Without a limit, a row that is never reported would hang the test.
    while (removed.count() < expected && clock.elapsed() < 60000) {
        ++turn;
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    }
    QCOMPARE(removed.count(), expected);
    // A single reporting turn would mean that the whole list went in one go and held up the event
    // loop.
    QVERIFY(reportingTurns.size() > 1);
    QSet<QString> reported;
    for (const QList<QVariant> &arguments : std::as_const(removed))
        reported.insert(arguments.at(0).toString());
    // As many different hashes as there were reports, so none was reported twice.
    QCOMPARE(reported.size(), expected);
    QVERIFY(!reported.contains(attached));
    QCOMPARE(
        queryCell(store.get(), u"SELECT COUNT(*) FROM Files"_s).toInt(), attachMeanwhile ? 1 : 0);
}

void TestLocalDataStoreFiles::linksRemovedJustBeforeClosingLeaveNoUnusedFile_data()
{
    // The two ways to drop a link: removing the document, or emptying the file list of one that
    // stays.
    QTest::addColumn<bool>("removeDocument");
    QTest::newRow("document removed") << true;
    QTest::newRow("file detached") << false;
}

// A session that only opens the library leaves its files alone when it closes; one that drops
// a link looks for unused files, also when it closes before the look-up that follows a removal.
void TestLocalDataStoreFiles::linksRemovedJustBeforeClosingLeaveNoUnusedFile()
{
    QFETCH(bool, removeDocument);
    const QString uuid = Quillery::Uuid::createUuid().toString();
    {
        auto store = openLibraryStore(*m_dir);
        const Document::Pointer document = Document::create(uuid);
        document->setFiles({ DocumentFile(HashB, QUrl(), QUrl()) });
        store->libraryGroup()->addDocuments({ document });
    }
    {
        // Opens and closes without a change, and the row must still be there. The file is linked,
        // so this also shows that closing does not drop files in use.
        auto store = openLibraryStore(*m_dir);
        QCOMPARE(queryCell(store.get(), u"SELECT COUNT(*) FROM Files"_s).toInt(), 1);
    }
    {
        // This block never runs the event loop, so the delayed look-up cannot have its turn; only
        // the closing at the end of the block can remove the row.
        auto store = openLibraryStore(*m_dir);
        const Document::Pointer document = store->documentFromUuid(uuid);
        QVERIFY(document);
        if (removeDocument)
            store->removeDocument(document);
        else
            document->setFiles({});
    }
    // Counted through a new store, after the closing one has done its work.
    auto store = openLibraryStore(*m_dir);
    QCOMPARE(queryCell(store.get(), u"SELECT COUNT(*) FROM Files"_s).toInt(), 0);
}

// Setting the files of a stored document writes them at once. The known file gets its new path,
// and the entry marked as unlinked is dropped from both the document and the table.
void TestLocalDataStoreFiles::filesFieldChangeIsWritten()
{
    const QString uuid = Quillery::Uuid::createUuid().toString();
    {
        auto store = openLibraryStore(*m_dir);
        const Document::Pointer document = Document::create(uuid);
        document->setFiles({ localFile(HashA, u"/tmp/a.pdf"_s) });
        store->addDocument(document);
        QSignalSpy changedFiles(store.get(), &DataStore::changedDocumentFiles);

        // The hash is new to the document, so there is no older link that the mark could refer to.
        DocumentFile unlinked(HashB, QUrl(), QUrl());
        unlinked.setUnlinked(true);
        document->setFiles({ localFile(HashA, u"/tmp/moved.pdf"_s), unlinked });

        // At least one signal, as the number is left open: dropping the unlinked entry may be told
        // separately.
        QVERIFY(changedFiles.count() >= 1);
        // Two files were set and one is left in the document itself, without loading it again.
        QCOMPARE(document->files().size(), 1);
        QCOMPARE(queryCell(store.get(), u"SELECT COUNT(*) FROM DocumentFiles"_s).toInt(), 1);
    }
    auto store = openLibraryStore(*m_dir);
    QCOMPARE(stored(store->documentFromUuid(uuid)->files()),
        stored({ localFile(HashA, u"/tmp/moved.pdf"_s) }));
}

// Two documents holding one file share its one row of paths: the path one of them gives the
// file is the other's too, so a later save of the other's files does not write the old one back.
void TestLocalDataStoreFiles::aSharedFilesNewPathReachesItsOtherDocuments()
{
    const QString first = Quillery::Uuid::createUuid().toString();
    const QString second = Quillery::Uuid::createUuid().toString();
    const QString moved = m_dir->path() + u"/moved/a.pdf"_s;
    {
        auto store = openLibraryStore(*m_dir);
        const Document::Pointer one = Document::create(first);
        one->setFiles({ localFile(HashA, m_dir->path() + u"/a.pdf"_s) });
        const Document::Pointer two = Document::create(second);
        two->setFiles({ localFile(HashA, m_dir->path() + u"/a.pdf"_s) });
        store->libraryGroup()->addDocuments({ one, two });

        // Starts after both documents were added, so the signals seen belong to the change of
        // path.
        QSignalSpy changedFiles(store.get(), &DataStore::changedDocumentFiles);
        one->setFiles({ localFile(HashA, moved) });
        // The second document was not touched, yet its list in memory must show the new path
        // already.
        QCOMPARE(stored(two->files()), stored({ localFile(HashA, moved) }));
        // A set, because a document may be told of more than once; what counts is that both are
        // among them.
        QSet<Document::Pointer> told;
        for (const QList<QVariant> &arguments : std::as_const(changedFiles))
            told.insert(arguments.at(0).value<Document::Pointer>());
        QCOMPARE(told, (QSet<Document::Pointer> { one, two }));
        // Saves the second document's list as it now stands plus one file. Had it kept the old
        // path, this would put that path back into the shared row.
        two->setFiles(two->files() << localFile(HashB, m_dir->path() + u"/b.pdf"_s));
    }
    auto store = openLibraryStore(*m_dir);
    // Asks the new store both by hash and through each document, so row and documents must agree
    // on the path.
    QCOMPARE(store->getUrlFromHash(HashA), QUrl::fromLocalFile(moved));
    for (const QString &uuid : { first, second })
        QCOMPARE(
            store->documentFromUuid(uuid)->files().first().localFile(), QUrl::fromLocalFile(moved));
}

void TestLocalDataStoreFiles::failedFileWriteKeepsTheOldList()
{
    auto store = openLibraryStore(*m_dir);
    const Document::Pointer document = Document::create();
    document->setFiles({ localFile(HashA, u"/tmp/a.pdf"_s) });
    store->addDocument(document);
    SqliteQuery trigger(store->database());
    // Makes each new link fail inside SQLite, so the change below gets as far as the database and
    // is refused there.
    QVERIFY(trigger.exec(u"CREATE TRIGGER refuse BEFORE INSERT ON DocumentFiles "
                         "BEGIN SELECT RAISE(ABORT, 'refused'); END"_s));
    QSignalSpy errors(store.get(), &LocalDataStore::databaseError);

    document->setFiles({ localFile(HashB, u"/tmp/b.pdf"_s) });

    QCOMPARE(errors.count(), 1);
    // group_concat joins the hashes of all links with commas, so it equals HashA only if that link
    // is the one row: the old link was neither lost nor joined by the new one.
    QCOMPARE(queryCell(store.get(), u"SELECT group_concat(hash) FROM DocumentFiles"_s).toString(),
        HashA);
}

// One document's files cannot be written while a batch also holds changes to another. The failure
// must stay with the first document: the other's title and files are kept, and just that one is
// told as changed.
void TestLocalDataStoreFiles::failedFileWriteKeepsTheBatchsOtherChanges()
{
    const QString failingUuid = Quillery::Uuid::createUuid().toString();
    const QString otherUuid = Quillery::Uuid::createUuid().toString();
    {
        auto store = openLibraryStore(*m_dir);
        const Document::Pointer failing = Document::create(failingUuid);
        failing->setFiles({ DocumentFile(HashA, QUrl(), QUrl()) });
        const Document::Pointer other = Document::create(otherUuid);
        store->libraryGroup()->addDocuments({ failing, other });
        const Annotation::Pointer note = addNote(store.get(), failing, HashA);
        QVERIFY(note);
        SqliteQuery trigger(store->database());
        // A temporary trigger belongs to this connection and is gone when the library is opened
        // again. The condition refuses HashB alone, so the other document's link to HashA goes
        // through.
        QVERIFY(
            trigger.exec(u"CREATE TEMP TRIGGER refuse BEFORE INSERT ON DocumentFiles WHEN "
                         "NEW.hash = '%1' BEGIN SELECT RAISE(ABORT, 'refused'); END"_s.arg(HashB)));
        QSignalSpy errors(store.get(), &LocalDataStore::databaseError);
        QSignalSpy changedFiles(store.get(), &DataStore::changedDocumentFiles);

        // The refused change stands between two good ones, so both what came before it and what
        // came after it must outlast the failure.
        store->startModificationBatch();
        other->setFieldValue(Document::TitleField, u"Kept"_s);
        failing->setFiles({ DocumentFile(HashB, QUrl(), QUrl()) });
        other->setFiles({ DocumentFile(HashA, QUrl(), QUrl()) });
        store->endModificationBatch();

        QCOMPARE(errors.count(), 1);
        // No signal for the document whose write failed, since its stored files are what they
        // were.
        QCOMPARE(changedFiles.count(), 1);
        QCOMPARE(changedFiles.at(0).at(0).value<Document::Pointer>(), other);
        // The file the library still holds keeps its annotation.
        QVERIFY(!note->isUnlinked());
    }
    // Only a fresh store tells what was really written; the failing document's list in memory was
    // set to HashB.
    auto store = openLibraryStore(*m_dir);
    QCOMPARE(store->documentFromUuid(otherUuid)->fields().value(Document::TitleField).toString(),
        u"Kept"_s);
    QCOMPARE(stored(store->documentFromUuid(otherUuid)->files()),
        stored({ DocumentFile(HashA, QUrl(), QUrl()) }));
    // Back to HashA, the list from before the batch.
    QCOMPARE(stored(store->documentFromUuid(failingUuid)->files()),
        stored({ DocumentFile(HashA, QUrl(), QUrl()) }));
}

// Taking one of two files off a document unlinks the annotations on that file and leaves those on
// the other alone.
void TestLocalDataStoreFiles::annotationsOfDroppedFilesAreUnlinked()
{
    auto store = openLibraryStore(*m_dir);
    const Document::Pointer document = Document::create();
    document->setFiles(
        { DocumentFile(HashA, QUrl(), QUrl()), DocumentFile(HashB, QUrl(), QUrl()) });
    store->addDocument(document);
    // The notes come after addDocument(), which gives the document the id they are saved under.
    const Annotation::Pointer onA = addNote(store.get(), document, HashA);
    const Annotation::Pointer onB = addNote(store.get(), document, HashB);
    QVERIFY(onA && onB);

    document->setFiles({ DocumentFile(HashB, QUrl(), QUrl()) });

    QVERIFY(onA->isUnlinked());
    QVERIFY(!onB->isUnlinked());
}

// Both documents hold the same file with a note each. What is dropped must go by document and not
// by hash, or the second document would lose its note too.
void TestLocalDataStoreFiles::annotationsOfRemovedDocumentsAreDropped()
{
    auto store = openLibraryStore(*m_dir);
    const Document::Pointer removed = Document::create();
    removed->setFiles({ DocumentFile(HashA, QUrl(), QUrl()) });
    const Document::Pointer other = Document::create();
    other->setFiles({ DocumentFile(HashA, QUrl(), QUrl()) });
    store->libraryGroup()->addDocuments({ removed, other });
    const Annotation::Pointer dropped = addNote(store.get(), removed, HashA);
    const Annotation::Pointer kept = addNote(store.get(), other, HashA);
    QVERIFY(dropped && kept);
    // Kept from before the removal, so the query below does not depend on what id the removed
    // document has afterwards.
    const int removedId = removed->id();

    store->removeDocument(removed);

    // The note that a caller may still hold is marked as unlinked, while its row is gone from the
    // database, as the mapper shows below.
    QVERIFY(dropped->isUnlinked());
    QVERIFY(!kept->isUnlinked());
    AnnotationMapper mapper(store->database(), nullptr);
    QVERIFY(mapper.annotationIdsForDocument(removedId).isEmpty());
    QCOMPARE(mapper.annotationIdsForDocument(other->id()), QSet<QString> { kept->uuid() });
}

// Needs no window system, but does create the application object whose event loop the delayed
// look-ups depend on.
QTEST_GUILESS_MAIN(TestLocalDataStoreFiles)
#include "tst_LocalDataStoreFiles.moc"
