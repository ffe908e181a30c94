/*
 * Runs organizer jobs over real temporary folders and compares the files left on disk with what
 * the jobs report by signal. Path rules are checked first on const jobs that are only asked for a
 * destination; the later tests call run() on the test's own thread, so files and signals can be
 * read as soon as it returns. Where a slot has a partner ending in _data, Qt Test calls the
 * partner first and then runs the slot once for each row, with fresh local objects each time. Many
 * expectations turn on one distinction: a file filed from the download folder or from within the
 * organiser folder is moved, while one from elsewhere is copied and its source stays.
 */
#include <common/FileEvents.h>
#include <organizer/OrganizerJob.h>

#include <shared/FileNameGenerator.h>

#include "OrganizerTestSupport.h"

#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

using Updates = QList<OrganizerJob::FilePathUpdate>;

namespace {

// The fields are picked so that naming has work to do: two authors to join and a title with
// characters that do not reach the file name. The pattern %a - %y - %t turns them into "Berg, Dahl
// - 1843 - Notes on the Engine", without first names, colon or question mark.
Document::Pointer engineNotes()
{
    Document::Pointer document = Document::create();
    document->setAuthors({ { u"Anna"_s, u"Berg"_s }, { u"Carl"_s, u"Dahl"_s } });
    document->setYear(1843);
    document->setFieldValue(Document::TitleField, u"Notes: on the Engine?"_s);
    document->setFieldValue(Document::PublicationField, u"Nature"_s);
    return document;
}

// Runs the job on this thread and collects what it reported.
struct JobRun
{
    // One entry for each documentFilesChanged signal. An entry does not mean that a file moved: a
    // document whose file could not be placed, was not found or already had its name is reported
    // with an empty update list, so tests check the list as well as the number of entries.
    QList<std::pair<QString, Updates>> changed;
    QStringList failed;
    QStringList canceled;
    // Counted rather than kept as a flag, so that a job that finished twice would fail the
    // comparison with 1.
    int finished = 0;

    // Must be built before run(), as signals sent earlier are not recorded. The lambdas hold this
    // object's address, so it must not be copied or moved, and it must outlive the run. With the
    // job as context object and run() called on the thread the job lives in, the lambdas execute
    // directly during the emit, and the lists are complete when run() returns.
    explicit JobRun(OrganizerJob &job)
    {
        QObject::connect(&job, &OrganizerJob::documentFilesChanged, &job,
            [this](const QString &uuid, const Updates &files) {
                changed.append({ uuid, files });
            });
        QObject::connect(&job, &OrganizerJob::failedToOrganize, &job,
            [this](const QString &uuid) { failed.append(uuid); });
        QObject::connect(&job, &OrganizerJob::organisationCanceled, &job,
            [this](const QString &uuid) { canceled.append(uuid); });
        QObject::connect(&job, &WorkerJob::finished, &job, [this] { ++finished; });
    }
};

} // namespace

// Qt Test calls initTestCase before the other slots and then runs the tests in the order declared
// here. A data slot is tied to its test by name alone, so renaming one of a pair without the other
// leaves the test without its rows.
class TestOrganizerJob : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void destinationPaths_data();
    void destinationPaths();
    void namesAndPathsAreCutToTheirLimits_data();
    void namesAndPathsAreCutToTheirLimits();
    void preferredDocument_data();
    void preferredDocument();
    void sharedFileIsCopiedOnceUnderThePreferredName();
    void sharedFileMovedBesideAClashIsFoundThereByEachDocument_data();
    void sharedFileMovedBesideAClashIsFoundThereByEachDocument();
    void fileMovedBeforeItsPathWasKeptIsFoundInItsPlace_data();
    void fileMovedBeforeItsPathWasKeptIsFoundInItsPlace();
    void aPlaceTakenByAnotherFileInTheRunIsNotTheSharedFile_data();
    void aPlaceTakenByAnotherFileInTheRunIsNotTheSharedFile();
    void nameClashesGetNumbers_data();
    void nameClashesGetNumbers();
    void movesOfOneBatchSeeEachOther_data();
    void movesOfOneBatchSeeEachOther();
    void cancelReportsTheDocumentsLeft();
    void moveOutOfDownloadedRemovesOnlyEmptyFoldersUpToIt();
    void moveToAnotherFileSystemShowsTheFileOnlyWhole();
    void siblingFolderWithTheSameStartIsCopiedNotMoved();
    void aFolderWhereTheFileWasStaysWhereItIs_data();
    void aFolderWhereTheFileWasStaysWhereItIs();
    void aNameThatReachesTheFileItselfKeepsIt_data();
    void aNameThatReachesTheFileItselfKeepsIt();
    void archiving_data();
    void archiving();
};

void TestOrganizerJob::initTestCase()
{
    // Sends the writable locations of QStandardPaths to separate test folders, so the user's own
    // settings and data are not touched. It has to come before anything asks for such a location.
    QStandardPaths::setTestModeEnabled(true);
    Document::registerMetaTypes();
}

// One case of destinationPaths. Rows fill it by position, so new members go at the end with a
// default, as publication does; most rows can then leave that field out and get "Nature".
struct PathRow
{
    Organizer::OrganizeOperationType operation;
    QString location;
    QString folderFormat; // empty: no sub-folders
    QString fileFormat; // empty: renaming off
    QString source;
    QString expected;
    QString publication = u"Nature"_s;
};
// Makes the struct known to Qt's meta-type system, through which addColumn stores a row and QFETCH
// reads it back under the same type. It has to stand at global scope, after the struct is
// complete.
Q_DECLARE_METATYPE(PathRow)

void TestOrganizerJob::destinationPaths_data()
{
    // A single column holds the whole case. None of the paths named in these rows is created on
    // disk: the result is worked out from the text of the path, the document's fields and the
    // organizer's settings.
    QTest::addColumn<PathRow>("row");
    const QString named = u"Berg, Dahl - 1843 - Notes on the Engine"_s;
    QTest::newRow("organise, location without slash")
        << PathRow { Organizer::OrganizeOperation, u"/o/Papers"_s, {}, u"%a - %y - %t"_s,
               u"/home/u/Downloads/x.pdf"_s, u"/o/Papers/"_s + named + u".pdf"_s };
    QTest::newRow("organise, location with slash")
        << PathRow { Organizer::OrganizeOperation, u"/o/Papers/"_s, {}, u"%a - %y - %t"_s,
               u"/home/u/Downloads/x.pdf"_s, u"/o/Papers/"_s + named + u".pdf"_s };
    // Each slash in the folder format starts a level, so %y/%p gives 1843/Nature. With renaming
    // off the file keeps its own name, and its suffix keeps its capitals.
    QTest::newRow("organise, renaming off, two folder levels")
        << PathRow { Organizer::OrganizeOperation, u"/o/Papers"_s, u"%y/%p"_s, {},
               u"/home/u/x.PDF"_s, u"/o/Papers/1843/Nature/x.PDF"_s };
    // Neither the location nor the %y folder format has a say here, as a rename keeps the file in
    // /home/u/in. The row also leaves the file format empty, yet the file gets a new name: a
    // rename takes its pattern from a separate setting, which this test leaves at its default.
    QTest::newRow("rename stays in its folder") << PathRow { Organizer::RenameOperation,
        u"/o/Papers"_s, u"%y"_s, {}, u"/home/u/in/x.pdf"_s, u"/home/u/in/"_s + named + u".pdf"_s };
    QTest::newRow("no suffix, no full stop") << PathRow { Organizer::OrganizeOperation,
        u"/o/Papers"_s, {}, {}, u"/home/u/README"_s, u"/o/Papers/README"_s };
    // The name without its suffix is "notes.", which already ends in a full stop. Adding ".pdf" as
    // it stands would give "notes..pdf" again; the expected name has a single full stop.
    QTest::newRow("name ending in a full stop gets no second one")
        << PathRow { Organizer::OrganizeOperation, u"/o/Papers"_s, {}, {}, u"/home/u/notes..pdf"_s,
               u"/o/Papers/notes.pdf"_s };
    // The folders are the user's: simplified, they would name other folders, made anew.
    QTest::newRow("the file's own folder keeps its blanks")
        << PathRow { Organizer::RenameOperation, u"/o/Papers"_s, {}, {},
               u"/home/u/two  blanks /x.pdf"_s, u"/home/u/two  blanks /"_s + named + u".pdf"_s };
    // The location keeps its double blank and its blank at the end, because it must reach the
    // folder that exists. The level made from the publication has no such folder to match, so
    // "Nature  Letters" becomes "Nature Letters".
    QTest::newRow("the organiser folder keeps its blanks, a made folder is simplified")
        << PathRow { Organizer::OrganizeOperation, u"/o/My  Papers "_s, u"%p"_s, {},
               u"/home/u/x.pdf"_s, u"/o/My  Papers /Nature Letters/x.pdf"_s, u"Nature  Letters"_s };
    // Only its suffix would be left, a hidden file of no name.
    QTest::newRow("a name the cleaning empties keeps the file's own")
        << PathRow { Organizer::OrganizeOperation, u"/o/Papers"_s, {}, u"%p"_s, u"/home/u/x.pdf"_s,
               u"/o/Papers/x.pdf"_s, u"???"_s };
    QTest::newRow("a last level the cleaning empties keeps the file's own name")
        << PathRow { Organizer::OrganizeOperation, u"/o/Papers"_s, {}, u"%a/%p"_s,
               u"/home/u/x.pdf"_s, u"/o/Papers/Berg, Dahl/x.pdf"_s, u"???"_s };
    QTest::newRow("a level the cleaning empties names no folder")
        << PathRow { Organizer::OrganizeOperation, u"/o/Papers"_s, {}, u"%a/%p/%y"_s,
               u"/home/u/x.pdf"_s, u"/o/Papers/Berg, Dahl/1843.pdf"_s, u"..."_s };
    // Cut as one name with the folders, it kept only its suffix.
    QTest::newRow("a file pattern's folders are cut on their own")
        << PathRow { Organizer::OrganizeOperation, u"/o/Papers"_s, {}, u"%p/%a"_s,
               u"/home/u/x.pdf"_s, u"/o/Papers/"_s + QString(140, u'n') + u"/Berg, Dahl.pdf"_s,
               QString(200, u'n') };
    // Cut as a file name's, the text after the full stop stayed whole as a suffix.
    QTest::newRow("a long name with a full stop, of a file without a suffix")
        << PathRow { Organizer::OrganizeOperation, u"/o/Papers"_s, {}, u"%p"_s,
               u"/home/u/README"_s, u"/o/Papers/Dr. "_s + QString(136, u's'),
               u"Dr. "_s + QString(140, u's') };
    // Slashes inside a field's value must not act as separators, or a publication could choose a
    // folder outside the location. The expected "a..b" is "../a/../b" without its three slashes,
    // which is "..a..b", and then without the two leading full stops. Full stops in the middle do
    // no harm and stay.
    QTest::newRow("a field cannot climb out of its level")
        << PathRow { Organizer::OrganizeOperation, u"/o/Papers"_s, u"%p"_s, {}, u"/home/u/x.pdf"_s,
               u"/o/Papers/a..b/x.pdf"_s, u"../a/../b"_s };
}

// Turns one row into organizer settings and compares the path. An empty format doubles as the
// switch for its feature, so {} for the folder format turns sub-folders off and {} for the file
// format turns renaming off. Settings, organizer and job are each given a pointer to the object
// before, so they are declared in that order and destroyed in reverse.
void TestOrganizerJob::destinationPaths()
{
    QFETCH(PathRow, row);
    MapSettingStore store;
    Settings settings(&store);
    Organizer organizer(&settings);
    organizer.setOrganizerLocation(row.location);
    organizer.setSubFoldersEnabled(!row.folderFormat.isEmpty());
    organizer.setOrganizeFolderFormat(row.folderFormat);
    organizer.setRenameEnabled(!row.fileFormat.isEmpty());
    organizer.setOrganizeFileFormat(row.fileFormat);
    const OrganizerJob job(&organizer);
    Document::Pointer document = engineNotes();
    document->setFieldValue(Document::PublicationField, row.publication);
    QCOMPARE(
        job.trimmedDestinationPath(row.operation, document, QFileInfo(row.source)), row.expected);
}

void TestOrganizerJob::namesAndPathsAreCutToTheirLimits_data()
{
    QTest::addColumn<QString>("location");
    QTest::addColumn<QString>("title");
    QTest::newRow("ASCII folder name of 200 characters") << u"/o/Papers"_s << QString(200, u'a');
    // 120 characters are below 140, so a limit counted in characters would let this name through.
    // In UTF-8 each takes two bytes, 240 in all, and the name has to be cut.
    QTest::newRow("characters outside ASCII count as bytes")
        << u"/o/Papers"_s << QString(120, QChar(0xe9));
    // A folder has no suffix: what follows a full stop is cut like the rest.
    QTest::newRow("full stop early in a long folder name")
        << u"/o/Papers"_s << u"Proc. "_s + QString(200, u'b');
    // 45 names of 100 characters with 44 slashes between them, after the 3 characters of "/o/",
    // make a location of 4547 characters. It is too long before any folder or file name is added,
    // so the location itself has to be cut.
    QTest::newRow("path beyond the platform's limit")
        << u"/o/"_s + QStringList(45, QString(100, u'p')).join(u'/') << u"Title"_s;
}

// The title serves both as a folder level in %t/%y and as the file name in %t, so one path shows
// the cut for a folder and for a file with a suffix.
void TestOrganizerJob::namesAndPathsAreCutToTheirLimits()
{
    QFETCH(QString, location);
    QFETCH(QString, title);
    MapSettingStore store;
    Settings settings(&store);
    Organizer organizer(&settings);
    organizer.setOrganizerLocation(location);
    organizer.setSubFoldersEnabled(true);
    organizer.setOrganizeFolderFormat(u"%t/%y"_s);
    organizer.setRenameEnabled(true);
    organizer.setOrganizeFileFormat(u"%t"_s);
    const OrganizerJob job(&organizer);
    Document::Pointer document = engineNotes();
    document->setFieldValue(Document::TitleField, title);

    const QString path = job.trimmedDestinationPath(
        Organizer::OrganizeOperation, document, QFileInfo(u"/home/u/x.pdf"_s));
    QVERIFY(path.size() <= FileNameGenerator::pathLengthLimit());
    QVERIFY(path.endsWith(u".pdf"_s));
    // For a short location only the names made below it are checked. The long location is itself
    // cut, so skipping its full length would run past the end of the path and leave no names to
    // check; there the whole path is split instead, whose given names are just 100 characters
    // long.
    const QString below = location.size() < 100 ? path.mid(location.size()) : path;
    for (const QString &name : below.split(u'/', Qt::SkipEmptyParts)) {
        // Measured in bytes of the local encoding, not in characters, which is what makes the row
        // of non-ASCII characters fail if the cut counts characters.
        QVERIFY2(name.toLocal8Bit().size() <= 140, qPrintable(name));
        // A cut can end right behind a full stop, and cleaning can bring one to the front. Neither
        // may remain: the one at the end would double up with a suffix, the one at the front would
        // hide the file or folder.
        QVERIFY(!name.endsWith(u'.'));
        QVERIFY2(!name.startsWith(u'.'), qPrintable(name));
    }
    // Holds for the row with the 4547 characters alone. section() drops the last part and leaves
    // the folders, expected at 4075 characters. That is 20 below 4095, enough for "/Title.pdf"
    // with its ten.
    if (location.size() > 4095)
        QCOMPARE(path.section(u'/', 0, -2).size(), 4075);
}

// The two maps hold the fields that differ between the documents. Each of the first two rows gives
// the losing document the earlier time, so the row passes only if the flag weighs more than the
// time added.
void TestOrganizerJob::preferredDocument_data()
{
    QTest::addColumn<QVariantMap>("a");
    QTest::addColumn<QVariantMap>("b");
    QTest::addColumn<bool>("firstWins");
    const QDateTime early(QDate(2001, 1, 1), QTime(0, 0), Qt::UTC);
    const QDateTime late(QDate(2005, 1, 1), QTime(0, 0), Qt::UTC);
    QTest::newRow("a document about to be deleted loses")
        << QVariantMap { { u"pending"_s, true }, { u"added"_s, early } }
        << QVariantMap { { u"added"_s, late } } << false;
    QTest::newRow("a confirmed one wins over an earlier one")
        << QVariantMap { { u"added"_s, early } }
        << QVariantMap { { u"confirmed"_s, true }, { u"added"_s, late } } << false;
    QTest::newRow("the one added first wins")
        << QVariantMap { { u"added"_s, early } } << QVariantMap { { u"added"_s, late } } << true;
    // With nothing to tell them apart the second argument is returned, so the order of the
    // arguments matters in a tie. The next row expects the first for the same reason: a comparison
    // that ignored the missing time would end in a tie and give the second.
    QTest::newRow("a full tie gives the second")
        << QVariantMap { { u"added"_s, early } } << QVariantMap { { u"added"_s, early } } << false;
    QTest::newRow("an added time wins over none")
        << QVariantMap { { u"added"_s, late } } << QVariantMap {} << true;
}

void TestOrganizerJob::preferredDocument()
{
    QFETCH(QVariantMap, a);
    QFETCH(QVariantMap, b);
    QFETCH(bool, firstWins);
    // A key that a row leaves out yields an invalid QVariant, so the field is set to no value
    // rather than to false or to some date.
    const auto make = [](const QVariantMap &values) {
        Document::Pointer document = Document::create();
        document->setFieldValue(Document::DeletionPendingField, values.value(u"pending"_s));
        document->setFieldValue(Document::ConfirmedField, values.value(u"confirmed"_s));
        document->setFieldValue(Document::AddedField, values.value(u"added"_s));
        return document;
    };
    const Document::Pointer first = make(a);
    const Document::Pointer second = make(b);
    QCOMPARE(OrganizerJob::preferredDocument(first, second), firstWins ? first : second);
}

// Two documents name one file that lies outside the organiser and download folders. The one added
// later is handed over first, both in the map and in the list, so the name "Earlier" can come only
// from the preference between the documents, not from their order.
void TestOrganizerJob::sharedFileIsCopiedOnceUnderThePreferredName()
{
    OrganizerFixture fixture;
    const QByteArray content = "%PDF shared";
    const QString source = writeFile(fixture.path(u"user/paper.pdf"_s), content);
    const Document::Pointer later = documentWithFiles(
        u"Later"_s, { { source, content } }, QDateTime(QDate(2005, 1, 1), QTime(0, 0)));
    const Document::Pointer earlier = documentWithFiles(
        u"Earlier"_s, { { source, content } }, QDateTime(QDate(2001, 1, 1), QTime(0, 0)));

    OrganizerJob job(fixture.organizer.get());
    job.setOperationType(Organizer::OrganizeOperation);
    // Keyed by the hash of the file's contents, this tells the job which documents share a file.
    // The job gets detached copies here and the originals in setDocuments.
    job.setFilesToDocumentsMap(
        { { hashOf(content), { detachedCopy(later), detachedCopy(earlier) } } });
    job.setDocuments({ later, earlier });
    JobRun run(job);
    job.run();

    const QString expected = fixture.organizerFolder() + u"/Earlier.pdf"_s;
    // Listing the folder, rather than looking for the expected file, also rules out a second copy
    // named Later.pdf.
    QCOMPARE(
        QDir(fixture.organizerFolder()).entryList(QDir::Files), QStringList { u"Earlier.pdf"_s });
    QCOMPARE(readFile(expected), content);
    QVERIFY(QFile::exists(source));
    QCOMPARE(run.changed.size(), 2);
    // Both documents must get the same update, of hash, old path and new path, although the file
    // was copied once. Otherwise one of them would go on naming the old place.
    for (const auto &[uuid, updates] : std::as_const(run.changed))
        QCOMPARE(updates, (Updates { { hashOf(content), source, expected } }));
    QVERIFY(run.failed.isEmpty());
    QCOMPARE(run.finished, 1);
}

void TestOrganizerJob::sharedFileMovedBesideAClashIsFoundThereByEachDocument_data()
{
    // Both rows make the first document's turn remove the source, which the second document
    // depends on. Filing from the "user" folder would copy the file and leave it there, and the
    // second document would have nothing to follow.
    QTest::addColumn<int>("operation");
    QTest::addColumn<QString>("folder"); // of the shared file, below the fixture's root
    QTest::newRow("renaming in place") << int(Organizer::RenameOperation) << u"user"_s;
    QTest::newRow("filing out of the download folder")
        << int(Organizer::OrganizeOperation) << u"data/Downloaded"_s;
}

// The first document moves the shared file to a numbered name, another file having its name;
// the second finds it gone and must follow it there, not take the other file of that name.
void TestOrganizerJob::sharedFileMovedBesideAClashIsFoundThereByEachDocument()
{
    QFETCH(int, operation);
    QFETCH(QString, folder);
    OrganizerFixture fixture;
    // Renaming reads this format, and filing uses another one. Setting it to %t makes both
    // operations aim at the document's title, so one set of expected names serves both rows.
    fixture.organizer->setRenameFileFormat(u"%t"_s);
    const QByteArray content = "%PDF shared";
    const QString source = writeFile(fixture.path(folder + u"/paper.pdf"_s), content);
    // A rename stays beside the source, while filing goes to the organiser folder. The clashing
    // file must lie in whichever of the two the job will write to.
    const QString destinationFolder = operation == Organizer::RenameOperation
        ? QFileInfo(source).absolutePath()
        : fixture.organizerFolder();
    const QString clash = writeFile(destinationFolder + u"/Earlier.pdf"_s, "%PDF other");
    const Document::Pointer earlier = documentWithFiles(
        u"Earlier"_s, { { source, content } }, QDateTime(QDate(2001, 1, 1), QTime(0, 0)));
    const Document::Pointer later = documentWithFiles(
        u"Later"_s, { { source, content } }, QDateTime(QDate(2005, 1, 1), QTime(0, 0)));

    OrganizerJob job(fixture.organizer.get());
    job.setOperationType(Organizer::OrganizeOperationType(operation));
    job.setFilesToDocumentsMap(
        { { hashOf(content), { detachedCopy(earlier), detachedCopy(later) } } });
    job.setDocuments({ earlier, later });
    JobRun run(job);
    job.run();

    const QString moved = destinationFolder + u"/Earlier(2).pdf"_s;
    QCOMPARE(readFile(moved), content);
    QCOMPARE(readFile(clash), QByteArray("%PDF other"));
    QCOMPARE(run.changed.size(), 2);
    for (const auto &[uuid, updates] : std::as_const(run.changed))
        QCOMPARE(updates, (Updates { { hashOf(content), source, moved } }));
    QVERIFY(run.failed.isEmpty());
}

void TestOrganizerJob::fileMovedBeforeItsPathWasKeptIsFoundInItsPlace_data()
{
    // inPlace is what the file at the destination holds, and name is where it lies there. The rows
    // come in pairs with the same name and different contents: the name alone must not be enough
    // to take a file for the document's own.
    QTest::addColumn<QByteArray>("inPlace");
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("found");
    QTest::newRow("the same contents") << QByteArray("%PDF moved") << u"T.pdf"_s << true;
    QTest::newRow("another file of that name") << QByteArray("%PDF other") << u"T.pdf"_s << false;
    // T.pdf was taken by another file when the run moved this one.
    QTest::newRow("numbered beside a clash") << QByteArray("%PDF moved") << u"T(2).pdf"_s << true;
    QTest::newRow("numbered, another file") << QByteArray("%PDF other") << u"T(2).pdf"_s << false;
}

// A move done by a run that ended (the program stopped) before the file's new path was kept:
// the document names a file that is gone, and the file is where this run would put it.
void TestOrganizerJob::fileMovedBeforeItsPathWasKeptIsFoundInItsPlace()
{
    QFETCH(QByteArray, inPlace);
    QFETCH(QString, name);
    QFETCH(bool, found);
    OrganizerFixture fixture;
    const QByteArray content = "%PDF moved";
    // Only the path is made, no file is written there, so the job starts with a document whose
    // file is gone.
    const QString source = fixture.path(u"Downloaded/paper.pdf"_s);
    const Document::Pointer document = documentWithFiles(u"T"_s, { { source, content } });
    // A numbered name makes sense only if the plain one is taken. T.pdf gets contents that match
    // neither the document nor the file in place, so the job has to pass it by and look at
    // T(2).pdf.
    if (name != u"T.pdf"_s)
        writeFile(fixture.organizerFolder() + u"/T.pdf"_s, "%PDF clash");
    const QString placed = writeFile(fixture.organizerFolder() + u'/' + name, inPlace);

    OrganizerJob job(fixture.organizer.get());
    job.setOperationType(Organizer::OrganizeOperation);
    job.setDocuments({ document });
    JobRun run(job);
    job.run();

    QCOMPARE(run.changed.size(), 1);
    // A file found in its place is reported as if this run had moved it, from the old path to the
    // place. One that is not found gives an empty update list and does not count as a failure.
    if (found) {
        QCOMPARE(run.changed.first().second, (Updates { { hashOf(content), source, placed } }));
        QVERIFY(run.failed.isEmpty());
    } else {
        QVERIFY(run.changed.first().second.isEmpty());
        QVERIFY(run.failed.isEmpty());
    }
    QCOMPARE(readFile(placed), inPlace);
    QCOMPARE(run.finished, 1);
}

// The shared file and the third document's file both start in the organiser folder, so filing
// without sub-folders and renaming in place lead to the same paths, and one set of expectations
// covers both rows.
void TestOrganizerJob::aPlaceTakenByAnotherFileInTheRunIsNotTheSharedFile_data()
{
    QTest::addColumn<int>("operation");
    QTest::newRow("filing in the organiser folder") << int(Organizer::OrganizeOperation);
    QTest::newRow("renaming in place") << int(Organizer::RenameOperation);
}

// Two documents share a file; the first moves it on, a third document's file takes the name it
// left, and the second, still naming that place, must not move the third one's file away.
void TestOrganizerJob::aPlaceTakenByAnotherFileInTheRunIsNotTheSharedFile()
{
    QFETCH(int, operation);
    OrganizerFixture fixture;
    fixture.organizer->setRenameFileFormat(u"%t"_s);
    const QByteArray shared = "%PDF shared";
    const QByteArray own = "%PDF own";
    const QString left = writeFile(fixture.organizerFolder() + u"/Old.pdf"_s, shared);
    const QString ownSource = writeFile(fixture.organizerFolder() + u"/Y.pdf"_s, own);
    // The job takes its documents in the order of their identifiers' hashes: the roles are
    // given in that order.
    const QStringList uuids { u"{00000000-0000-0000-0000-000000000001}"_s,
        u"{00000000-0000-0000-0000-000000000002}"_s, u"{00000000-0000-0000-0000-000000000003}"_s };
    // A QHash with the same keys shows the order in which the job will go through them, as Qt's
    // hash seed is the same for all hashes within one process. The order may differ from one
    // process to the next, so it is worked out here and not written down. The values are not used.
    QHash<QString, int> probe;
    for (const QString &uuid : uuids)
        probe.insert(uuid, 0);
    const QStringList order = probe.keys();
    const QDateTime added(QDate(2001, 1, 1), QTime(0, 0));
    const Document::Pointer first = documentWithFiles(u"New"_s, { { left, shared } }, added);
    const Document::Pointer third = documentWithFiles(u"Old"_s, { { ownSource, own } }, added);
    // Added a year later, so that the first document is the preferred one and the shared file is
    // named New.pdf, not Other.pdf.
    const Document::Pointer second
        = documentWithFiles(u"Other"_s, { { left, shared } }, added.addYears(1));
    // Has to be done before the detached copies are made for the map, so that the copies carry the
    // same identifiers as the documents.
    first->setFieldValue(Document::UuidField, order.at(0));
    third->setFieldValue(Document::UuidField, order.at(1));
    second->setFieldValue(Document::UuidField, order.at(2));
    QList<Document::Pointer> documents;
    // Puts the documents into the list in the order in which the identifiers went into the probe,
    // whatever roles they got. Keys that collide in a hash can come out by order of insertion, so
    // the two orders have to agree.
    for (const QString &uuid : uuids) {
        for (const Document::Pointer &document : { first, second, third }) {
            if (document->uuid() == uuid)
                documents.append(document);
        }
    }

    OrganizerJob job(fixture.organizer.get());
    job.setOperationType(Organizer::OrganizeOperationType(operation));
    job.setFilesToDocumentsMap({ { hashOf(shared), { detachedCopy(first), detachedCopy(second) } },
        { hashOf(own), { detachedCopy(third) } } });
    job.setDocuments(documents);
    JobRun run(job);
    job.run();

    const QString filed = fixture.organizerFolder() + u"/New.pdf"_s;
    QCOMPARE(readFile(filed), shared);
    QCOMPARE(readFile(left), own);
    // Two files must remain: New.pdf with the shared contents and Old.pdf with the third
    // document's. Moving Old.pdf for the second document would put the third one's file under
    // another name.
    QCOMPARE(QDir(fixture.organizerFolder()).entryList(QDir::Files),
        (QStringList { u"New.pdf"_s, u"Old.pdf"_s }));
    QCOMPARE(run.changed.size(), 3);
    // The second document expects the same update as the first, from Old.pdf to New.pdf, although
    // by its turn Old.pdf holds the other file.
    for (const auto &[uuid, updates] : std::as_const(run.changed)) {
        const Updates expected = uuid == third->uuid()
            ? Updates { { hashOf(own), ownSource, left } }
            : Updates { { hashOf(shared), left, filed } };
        QCOMPARE(updates, expected);
    }
    QVERIFY(run.failed.isEmpty());
}

void TestOrganizerJob::nameClashesGetNumbers_data()
{
    QTest::addColumn<QStringList>("taken");
    QTest::addColumn<QString>("expected"); // empty: the file cannot be placed
    QTest::newRow("free name") << QStringList {} << u"T.pdf"_s;
    QTest::newRow("taken once") << QStringList { u"T.pdf"_s } << u"T(2).pdf"_s;
    QTest::newRow("taken twice") << QStringList { u"T.pdf"_s, u"T(2).pdf"_s } << u"T(3).pdf"_s;
    // T.pdf and the numbers 2 to 999 make 1 + 998 = 999 names. Once these are taken the job must
    // give up, not go on to T(1000).pdf or overwrite one of them.
    QStringList all { u"T.pdf"_s };
    for (int n = 2; n <= 999; ++n)
        all.append(u"T(%1).pdf"_s.arg(n));
    QTest::newRow("all 999 taken") << all << QString();
}

void TestOrganizerJob::nameClashesGetNumbers()
{
    QFETCH(QStringList, taken);
    QFETCH(QString, expected);
    OrganizerFixture fixture;
    // Each taken file holds its own name, so the check at the end shows if one was overwritten or
    // swapped with another.
    for (const QString &name : std::as_const(taken))
        writeFile(fixture.organizerFolder() + u'/' + name, "other " + name.toUtf8());
    const QByteArray content = "%PDF new";
    const QString source = writeFile(fixture.path(u"user/x.pdf"_s), content);
    const Document::Pointer document = documentWithFiles(u"T"_s, { { source, content } });

    // No operation type is set on this job: the expected paths show that it files into the
    // organiser folder by default.
    OrganizerJob job(fixture.organizer.get());
    job.setDocuments({ document });
    JobRun run(job);
    job.run();

    QCOMPARE(run.changed.size(), 1);
    // A file that cannot be placed is reported twice over: its document is in the failed list and
    // also has a change entry without updates. There is no destination to check after that.
    if (expected.isEmpty()) {
        QCOMPARE(run.failed, QStringList { document->uuid() });
        QVERIFY(run.changed.first().second.isEmpty());
        return;
    }
    const QString destination = fixture.organizerFolder() + u'/' + expected;
    QCOMPARE(readFile(destination), content);
    QCOMPARE(run.changed.first().second, (Updates { { hashOf(content), source, destination } }));
    for (const QString &name : std::as_const(taken))
        QCOMPARE(readFile(fixture.organizerFolder() + u'/' + name), "other " + name.toUtf8());
}

void TestOrganizerJob::movesOfOneBatchSeeEachOther_data()
{
    // Each file: where it lies below the organiser's folder, its title and year; then where it
    // must end up.
    QTest::addColumn<QStringList>("places");
    // places, titles and years belong together by index. The expected paths do not: they are
    // compared as a sorted set, as either of two files with one title may be the one that gets the
    // plain name.
    QTest::addColumn<QStringList>("titles");
    QTest::addColumn<QList<int>>("years");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("one name for two files")
        << QStringList { u"a/x.pdf"_s, u"b/y.pdf"_s } << QStringList { u"T"_s, u"T"_s }
        << QList<int> { 2001, 2001 } << QStringList { u"2001/T.pdf"_s, u"2001/T(2).pdf"_s };
    // The first move empties the folder the second one goes to.
    QTest::newRow("years swapped")
        << QStringList { u"2001/x.pdf"_s, u"2002/y.pdf"_s } << QStringList { u"X"_s, u"Y"_s }
        << QList<int> { 2002, 2001 } << QStringList { u"2002/X.pdf"_s, u"2001/Y.pdf"_s };
}

// Moves are made in batches once the journal holds them: each must still find the names and
// folders the moves before it left, as if it had been made at once.
void TestOrganizerJob::movesOfOneBatchSeeEachOther()
{
    QFETCH(QStringList, places);
    QFETCH(QStringList, titles);
    QFETCH(QList<int>, years);
    QFETCH(QStringList, expected);
    OrganizerFixture fixture;
    fixture.organizer->setSubFoldersEnabled(true);
    fixture.organizer->setOrganizeFolderFormat(u"%y"_s);
    QList<Document::Pointer> documents;
    QHash<QString, QByteArray> contents;
    for (qsizetype i = 0; i < places.size(); ++i) {
        const QByteArray content = "%PDF " + QByteArray::number(i);
        const QString source = writeFile(fixture.organizerFolder() + u'/' + places.at(i), content);
        documents.append(documentWithFiles(titles.at(i), { { source, content } }));
        documents.last()->setYear(years.at(i));
        // Ties each report to its file by the document's identifier. Each file has contents of its
        // own, such as "%PDF 0" and "%PDF 1", so the check shows that the path reported for a
        // document leads to that document's file and not to the other.
        contents.insert(documents.last()->uuid(), content);
    }
    OrganizerJob job(fixture.organizer.get());
    // The order the job takes them in is its own: the names tell which came first.
    job.setDocuments(documents);
    JobRun run(job);
    job.run();

    QVERIFY(run.failed.isEmpty());
    QCOMPARE(run.changed.size(), documents.size());
    QStringList filed;
    for (const auto &[uuid, updates] : std::as_const(run.changed)) {
        QCOMPARE(updates.size(), 1);
        QCOMPARE(readFile(updates.first().newPath), contents.value(uuid));
        QVERIFY(!QFileInfo::exists(updates.first().oldPath));
        // Cuts off the organiser folder and the slash after it, leaving paths like 2001/T(2).pdf
        // that compare with the rows.
        filed.append(updates.first().newPath.mid(fixture.organizerFolder().size() + 1));
    }
    filed.sort();
    expected.sort();
    QCOMPARE(filed, expected);
}

// Five files are copied and the job is cancelled from inside its own run. Each document must end
// up in exactly one of the two lists, changed or cancelled.
void TestOrganizerJob::cancelReportsTheDocumentsLeft()
{
    OrganizerFixture fixture;
    QList<Document::Pointer> documents;
    for (int i = 0; i < 5; ++i) {
        const QByteArray content = "%PDF " + QByteArray::number(i);
        const QString source = writeFile(fixture.path(u"user/%1.pdf"_s.arg(i)), content);
        documents.append(documentWithFiles(u"D%1"_s.arg(i), { { source, content } }));
    }
    OrganizerJob job(fixture.organizer.get());
    job.setDocuments(documents);
    JobRun run(job);
    // Copies are reported in batches: the cancel comes while the second file is filed.
    connect(&job, &WorkerJob::progressChanged, &job, [&](int done) {
        if (done == 1)
            job.cancel();
    });
    job.run();

    // The file being filed when the cancel comes is finished, not dropped, so two documents are
    // changed and 5 - 2 = 3 are cancelled.
    QCOMPARE(run.changed.size(), 2);
    QCOMPARE(run.canceled.size(), 3);
    QStringList reported = run.canceled;
    for (const auto &[uuid, updates] : std::as_const(run.changed)) {
        QCOMPARE(updates.size(), 1);
        reported.append(uuid);
    }
    QStringList all;
    for (const Document::Pointer &document : std::as_const(documents))
        all.append(document->uuid());
    reported.sort();
    all.sort();
    // Both lists together, sorted, must equal the list of all documents, so none is lost and none
    // is reported in both.
    QCOMPARE(reported, all);
    QCOMPARE(QDir(fixture.organizerFolder()).entryList(QDir::Files).size(), 2);
    QCOMPARE(run.finished, 1);
}

// Moving the one file out of a/b empties b and, once b is removed, a as well. The folder c still
// holds a file and must stay.
void TestOrganizerJob::moveOutOfDownloadedRemovesOnlyEmptyFoldersUpToIt()
{
    OrganizerFixture fixture;
    const QByteArray content = "%PDF downloaded";
    const QString source = writeFile(fixture.downloaded() + u"/a/b/x.pdf"_s, content);
    const QString kept = writeFile(fixture.downloaded() + u"/c/keep.pdf"_s, "keep");
    const Document::Pointer document = documentWithFiles(u"Moved"_s, { { source, content } });

    OrganizerJob job(fixture.organizer.get());
    job.setDocuments({ document });
    JobRun run(job);
    job.run();

    const QString destination = fixture.organizerFolder() + u"/Moved.pdf"_s;
    QCOMPARE(run.changed.first().second, (Updates { { hashOf(content), source, destination } }));
    QCOMPARE(readFile(destination), content);
    QVERIFY(!QFile::exists(source));
    QVERIFY(!QFileInfo::exists(fixture.downloaded() + u"/a"_s));
    QVERIFY(QFile::exists(kept));

    // Emptying the download folder leaves the download folder itself.
    const QString direct = writeFile(fixture.downloaded() + u"/c/y.pdf"_s, "%PDF y");
    // Leaves y.pdf as the last file in c. Moving it empties c and with it the whole download
    // folder, the case in which removing empty folders upwards has to stop.
    QVERIFY(QFile::remove(kept));
    const Document::Pointer second = documentWithFiles(u"Second"_s, { { direct, "%PDF y" } });
    OrganizerJob again(fixture.organizer.get());
    again.setDocuments({ second });
    again.run();
    QVERIFY(!QFileInfo::exists(fixture.downloaded() + u"/c"_s));
    QVERIFY(QFileInfo(fixture.downloaded()).isDir());
}

// A move to another file system is a copy: a program stopped during it must leave no part of
// the file under its new name, which the next run would then take for a file of that name and
// number the real one beside it.
void TestOrganizerJob::moveToAnotherFileSystemShowsTheFileOnlyWhole()
{
    OrganizerFixture fixture;
    // /dev/shm is usually held in memory on Linux and so is a different file system from the
    // folder of the fixture. Where it is missing, or both folders are on one device, the test is
    // skipped, as a plain rename would do there and no copy could be seen.
    QTemporaryDir elsewhere(u"/dev/shm/organizer-XXXXXX"_s);
    struct stat here;
    struct stat there;
    if (!elsewhere.isValid()
        || ::stat(QFile::encodeName(fixture.root.path()).constData(), &here) != 0
        || ::stat(QFile::encodeName(elsewhere.path()).constData(), &there) != 0
        || here.st_dev == there.st_dev)
        QSKIP("no second file system to move to");
    fixture.organizer->setOrganizerLocation(elsewhere.path());
    const QByteArray content = QByteArray("%PDF ") + QByteArray(1 << 20, 'x');
    const QString source = writeFile(fixture.downloaded() + u"/paper.pdf"_s, content);
    const Document::Pointer document = documentWithFiles(u"T"_s, { { source, content } });

    // The watch has to be in place before the run, since events are recorded from this point on.
    // IN_MOVED_TO reports a file renamed into the folder, IN_CREATE and IN_MODIFY one that is made
    // or written there.
    FileEvents events(elsewhere.path(), IN_CREATE | IN_MODIFY | IN_MOVED_TO);
    QVERIFY(events.isWatching());
    OrganizerJob job(fixture.organizer.get());
    job.setOperationType(Organizer::OrganizeOperation);
    job.setDocuments({ document });
    JobRun run(job);
    job.run();

    const QString destination = elsewhere.path() + u"/T.pdf"_s;
    QCOMPARE(run.changed.size(), 1);
    QCOMPARE(run.changed.first().second, (Updates { { hashOf(content), source, destination } }));
    QCOMPARE(readFile(destination), content);
    QVERIFY(!QFileInfo::exists(source));
    QSet<QString> seen;
    // Events for other names are passed over, so the copy may be written under a temporary name in
    // the same folder.
    for (const FileEvents::Event &event : events.take()) {
        if (event.name != u"T.pdf"_s)
            continue;
        if (event.mask & IN_CREATE)
            seen.insert(u"made"_s);
        if (event.mask & IN_MODIFY)
            seen.insert(u"written"_s);
        if (event.mask & IN_MOVED_TO)
            seen.insert(u"moved in"_s);
    }
    // Under its final name the file may appear by a rename alone. "made" or "written" in the set
    // would mean that T.pdf could be seen while part of its contents was still to come.
    QCOMPARE(seen, QSet<QString> { u"moved in"_s });
}

// The source's folder begins with the same characters as a folder the job moves files out of, but
// lies beside it. Comparing paths by their start, without regard to where a folder name ends,
// would count the file as inside and move it.
void TestOrganizerJob::siblingFolderWithTheSameStartIsCopiedNotMoved()
{
    OrganizerFixture fixture;
    const QByteArray content = "%PDF old";
    const QString source = writeFile(fixture.path(u"Quillery Desktop Old/x.pdf"_s), content);
    const Document::Pointer document = documentWithFiles(u"Kept"_s, { { source, content } });

    OrganizerJob job(fixture.organizer.get());
    job.setDocuments({ document });
    JobRun run(job);
    job.run();

    const QString destination = fixture.organizerFolder() + u"/Kept.pdf"_s;
    QCOMPARE(run.changed.first().second, (Updates { { hashOf(content), source, destination } }));
    QCOMPARE(readFile(destination), content);
    QCOMPARE(readFile(source), content);
}

// A folder at a file's path, such as one a title made in the same run after the file moved on
// while another document still named the old place: moved as the file, it took along the files
// filed in it.
void TestOrganizerJob::aFolderWhereTheFileWasStaysWhereItIs_data()
{
    QTest::addColumn<int>("operation");
    QTest::newRow("filing in the organiser folder") << int(Organizer::OrganizeOperation);
    QTest::newRow("renaming in place") << int(Organizer::RenameOperation);
}

void TestOrganizerJob::aFolderWhereTheFileWasStaysWhereItIs()
{
    QFETCH(int, operation);
    OrganizerFixture fixture;
    fixture.organizer->setRenameFileFormat(u"%t"_s);
    // The path the document names as its file becomes a folder here, because another file is
    // written below it.
    const QString place = fixture.organizerFolder() + u"/T.pdf"_s;
    const QString filed = writeFile(place + u"/Other.pdf"_s, "other");
    const Document::Pointer document = documentWithFiles(u"Moved"_s, { { place, "%PDF moved" } });

    OrganizerJob job(fixture.organizer.get());
    job.setDocuments({ document });
    job.setOperationType(Organizer::OrganizeOperationType(operation));
    JobRun run(job);
    job.run();

    // Unlike a file that is gone, something that exists at the path but is not a file counts as a
    // failure. The update list stays empty, so the document keeps its old path.
    QCOMPARE(run.changed.size(), 1);
    QVERIFY(run.changed.first().second.isEmpty());
    QCOMPARE(run.failed, QStringList { document->uuid() });
    QCOMPARE(readFile(filed), QByteArray("other"));
}

// On a file system that ignores letter case (a memory card, a share of another system) the new
// name of a change of case is the file itself; a hard link, another name of the one file, shows
// the same here. Taking the destination for a second copy removed the only one.
void TestOrganizerJob::aNameThatReachesTheFileItselfKeepsIt_data()
{
    QTest::addColumn<int>("operation");
    QTest::newRow("filing in the organiser folder") << int(Organizer::OrganizeOperation);
    QTest::newRow("renaming in place") << int(Organizer::RenameOperation);
}

void TestOrganizerJob::aNameThatReachesTheFileItselfKeepsIt()
{
    QFETCH(int, operation);
    OrganizerFixture fixture;
    fixture.organizer->setRenameFileFormat(u"%t"_s);
    const QByteArray content = "%PDF notes";
    const QString source = writeFile(fixture.organizerFolder() + u"/notes on x.pdf"_s, content);
    const QString destination = fixture.organizerFolder() + u"/Notes on X.pdf"_s;
    // Needs a temporary folder on a file system with hard links. Afterwards both names lead to one
    // file, so comparing contents or looking for the destination cannot tell it from a real second
    // copy; only the file's identity can.
    QVERIFY(
        ::link(QFile::encodeName(source).constData(), QFile::encodeName(destination).constData())
        == 0);
    const Document::Pointer document = documentWithFiles(u"Notes on X"_s, { { source, content } });

    OrganizerJob job(fixture.organizer.get());
    job.setOperationType(Organizer::OrganizeOperationType(operation));
    job.setDocuments({ document });
    JobRun run(job);
    job.run();

    // Nothing is left to do, so the job reports no update, no failure and no numbered name such as
    // "Notes on X(2).pdf".
    QCOMPARE(run.changed.size(), 1);
    QVERIFY(run.changed.first().second.isEmpty());
    QVERIFY(run.failed.isEmpty());
    QCOMPARE(readFile(source), content);
    QCOMPARE(readFile(destination), content);
}

void TestOrganizerJob::archiving_data()
{
    QTest::addColumn<QByteArray>("archived"); // what the archive holds as report.pdf, if anything
    QTest::addColumn<bool>("ownArchivedPath");
    QTest::addColumn<QStringList>("archiveAfter");
    QTest::newRow("free name") << QByteArray() << false << QStringList { u"report.pdf"_s };
    // The first entry has to be the file that holds the new contents, as the test reads that one.
    // Sorted by name, "report(2).pdf" comes before "report.pdf", because the bracket has a lower
    // character code than the full stop.
    QTest::newRow("different file of that name")
        << QByteArray("other") << false << QStringList { u"report(2).pdf"_s, u"report.pdf"_s };
    // The archive must not gain a second copy of the same contents, yet the file still has to
    // leave its old place.
    QTest::newRow("identical file already archived")
        << QByteArray("%PDF report") << false << QStringList { u"report.pdf"_s };
    // The source and its place in the archive are one path here. Treating the archived file as an
    // identical copy and then removing the source would lose the file, so it must still be there
    // with its contents.
    QTest::newRow("the file is its own archived copy")
        << QByteArray() << true << QStringList { u"report.pdf"_s };
}

void TestOrganizerJob::archiving()
{
    QFETCH(QByteArray, archived);
    QFETCH(bool, ownArchivedPath);
    QFETCH(QStringList, archiveAfter);
    OrganizerFixture fixture;
    const QString archive = fixture.organizer->archiveDir();
    const QByteArray content = "%PDF report";
    if (!archived.isEmpty())
        writeFile(archive + u"/report.pdf"_s, archived);
    const QString file
        = writeFile(ownArchivedPath ? archive + u"/report.pdf"_s
                                    : fixture.organizerFolder() + u"/sub/report.pdf"_s,
            content);
    // Keeps the organiser folder from becoming empty when its sub folder goes.
    writeFile(fixture.organizerFolder() + u"/keep.pdf"_s, "keep");

    const OrganizerJob job(fixture.organizer.get());
    // Called directly, without run(), so the result is a return value and not a signal. It is true
    // in every row, also when the file already is where it belongs.
    QVERIFY(job.archiveFile(file, archive));

    QCOMPARE(QDir(archive).entryList(QDir::Files, QDir::Name), archiveAfter);
    const QString newest = archive + u'/' + archiveAfter.first();
    QCOMPARE(readFile(newest), content);
    if (!ownArchivedPath) {
        QVERIFY(!QFileInfo::exists(file));
        // Its emptied folder goes, the organiser folder stays.
        QVERIFY(!QFileInfo::exists(fixture.organizerFolder() + u"/sub"_s));
        QVERIFY(QFileInfo(fixture.organizerFolder()).isDir());
    }
}

// Provides a main function with a QCoreApplication, so the tests run without a display. The moc
// file is included below because the class with Q_OBJECT is declared in a source file and not in a
// header.
QTEST_GUILESS_MAIN(TestOrganizerJob)
#include "tst_OrganizerJob.moc"
