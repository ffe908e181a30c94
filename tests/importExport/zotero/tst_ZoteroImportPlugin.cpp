/*
 * Builds small Zotero libraries from SQL scripts, runs the import plugin over them and compares
 * the documents, copied files, collections and sync state that come out. A typical test makes a
 * database in a temporary folder, often with extra SQL that sets up one special case, hands a
 * QFile on it to openAndImportDocuments() and looks up the resulting document by its title. The
 * temporary folder is new for each test row, while the download folder is shared by the whole run
 * and emptied between rows. All paths below the home folder depend on main() having redirected the
 * environment before the first test starts.
 */
#include "ZoteroFixture.h"

#include <ImportTestSupport.h>

#include <importExport/ImportJob.h>
#include <importExport/zotero/ZoteroImportPlugin.h>
#include <importExport/zotero/ZoteroSync.h>
#include <shared/DebugLog.h>
#include <shared/FileDebugLog.h>
#include <shared/Locations.h>

#include <QCoreApplication>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

using namespace Qt::StringLiterals;

namespace {

// Title of the item that the scripts give the number 1. Tests that hang notes or attachments on
// item 1 look for their effect in the document of this title.
const QString StudyTitle = u"A study of everything"_s;

// A set drops order and duplicates: two documents of the same title count once here, so tests that
// care about the number of documents compare the size of the list.
QSet<QString> titles(const QList<Document::Pointer> &documents)
{
    QSet<QString> result;
    for (const Document::Pointer &document : documents)
        result.insert(document->fieldValue<QString>(Document::TitleField));
    return result;
}

// Gives the first match, or a null pointer when no document has the title. Callers check the
// pointer with QVERIFY before they use it, or have compared the whole set of titles beforehand, as
// readsEveryRule() does.
Document::Pointer withTitle(const QList<Document::Pointer> &documents, const QString &title)
{
    for (const Document::Pointer &document : documents) {
        if (document->fieldValue<QString>(Document::TitleField) == title)
            return document;
    }
    return {};
}

// Lists files and folders, but not hidden ones, since QDir leaves those out unless asked. A folder
// that does not exist gives an empty list as well.
QStringList entriesOf(const QString &folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
}

} // namespace

// Qt Test calls the private slots in the order of their declaration. A slot with a partner ending
// in _data runs once for each row that the partner adds, and init() and cleanup() surround every
// single row, not just every slot.
class TestZoteroImportPlugin : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();

    void classification_data();
    void classification();
    void readsEveryRule_data();
    void readsEveryRule();
    void lowerBoundKeepsSameSecondItems_data();
    void lowerBoundKeepsSameSecondItems();
    void unreadableFileSaysWhy();
    void keyFolderLinkedOutOfStorageIsNotRead_data();
    void keyFolderLinkedOutOfStorageIsNotRead();
    void storageFolderThatIsALinkIsRead();
    void trashedChildrenAndFullDates_data();
    void trashedChildrenAndFullDates();
    void bookSectionKeepsItsBookTitleAndItsOwnAuthors();
    void caseAndActNamesAreTheirTitles();
    void fieldsOfTheirOwnTypes_data();
    void fieldsOfTheirOwnTypes();
    void tagsLoseControlCharacters();
    void creatorsOfEveryType_data();
    void creatorsOfEveryType();
    void namesLoseBlanksAtTheirEnds();
    void failingStatementFailsTheRun();
    void cancelledRunReturnsNoEmptyDocuments();
    void eachRunStartsAfresh();
    void whatZoteroCommittedIsRead_data();
    void whatZoteroCommittedIsRead();
    void prepareNote_data();
    void prepareNote();
    void discovery();

    void libraryAsZoteroKeepsIt_data();
    void libraryAsZoteroKeepsIt();
private:
    // Stands under plain private, not among the slots, because Qt Test would otherwise run it as a
    // test of its own.
    QString library(const QString &script, const QByteArray &extraSql = QByteArray());

    // Belongs to one test row: init() replaces it, which deletes the folder of the row before with
    // everything in it.
    std::unique_ptr<QTemporaryDir> m_dir;
};

// A failure in here keeps the test function from running for this row, so the tests can use m_dir
// without checking it.
void TestZoteroImportPlugin::init()
{
    // The new folder is created before the assignment deletes the old one, so the two rows cannot
    // share a path.
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    // Copied files land outside m_dir and would outlive the row. readsEveryRule() compares the
    // complete content of this folder, and other tests check that certain names are absent from
    // it, so a leftover would make them fail.
    QDir(Locations::downloadLocation()).removeRecursively();
}

// Runs after the test function has returned, also when a check in it failed. The plugin was a
// local of that function and is destroyed by then, so a copy that lives as long as its plugin
// passes here; tests that want it gone sooner ask isOpenDatabase() themselves.
void TestZoteroImportPlugin::cleanup()
{
    // Whatever the run did, no copy of a Zotero database stays behind.
    QCOMPARE(entriesOf(Locations::makeAndReturnDataLocationDirectory(u"temp"_s)), QStringList());
}

// Makes <m_dir>/Zotero with zotero.sqlite and storage in it. The extra SQL is appended to the
// script and run in the same call, so a mistake in either gives an empty path. Good for one call
// per test: a second one would find the storage files already there, and QFile::copy does not
// overwrite.
QString TestZoteroImportPlugin::library(const QString &script, const QByteArray &extraSql)
{
    return makeZoteroLibrary(m_dir->filePath(u"Zotero"_s), script, extraSql);
}

// The kind is 0 for the old layout, 1 for the newer ones and 2 for a database that is refused. The
// status is the userdata version found, such as 36 or 50, or a negative number: -1 without a
// userdata row, -2 for a file that is no database.
void TestZoteroImportPlugin::classification_data()
{
    QTest::addColumn<QString>("script");
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("status");
    QTest::newRow("userdata 36") << u"zotero-36.sql"_s << 0 << 36;
    QTest::newRow("userdata 63") << u"zotero-63.sql"_s << 1 << 63;
    QTest::newRow("current layout") << u"zotero-current.sql"_s << 1 << 120;
    // This script is SQL text, not a file name; makeZoteroLibrary() tells the two apart by the
    // blanks. Version 50 lies between the layouts of 36 and 63 and is refused, but its number is
    // still reported.
    QTest::newRow("between the two") << u"CREATE TABLE version (schema TEXT, version INT); "
                                        "INSERT INTO version VALUES ('userdata', 50);"_s
                                     << 2 << 50;
    QTest::newRow("no userdata row")
        << u"CREATE TABLE version (schema TEXT, version INT);"_s << 2 << -1;
    QTest::newRow("not a database") << QString() << 2 << -2;
}

void TestZoteroImportPlugin::classification()
{
    QFETCH(QString, script);
    QFETCH(int, kind);
    QFETCH(int, status);
    // The row without a script gets a plain text file under the database's name, which SQLite
    // cannot open as a database.
    QString path = script.isEmpty() ? writeFile(m_dir->path(), u"zotero.sqlite"_s, "plain text\n")
                                    : library(script);
    QVERIFY(!path.isEmpty());

    {
        // Asks for the schema alone, with a plugin of its own. The block ends before the import
        // below, so that run starts with a plugin that has not looked at the file yet and has to
        // classify it by itself.
        ZoteroImportPlugin plugin;
        QFile file(path);
        QCOMPARE(plugin.getSchema(&file), kind);
        QCOMPARE(plugin.getErrorStatus(), status);
    }
    // A refused database imports nothing and tells why.
    ZoteroImportPlugin plugin;
    QFile file(path);
    // No job is passed, so the outcome is read from the plugin afterwards. The last argument says
    // whether the plugin's copy of the database is given up when the run ends;
    // failingStatementFailsTheRun() passes false.
    const QList<Document::Pointer> documents = plugin.openAndImportDocuments(nullptr, &file, true);
    // Success and error text must agree: kinds 0 and 1 succeed with an empty text, kind 2 fails
    // and leaves one.
    QCOMPARE(plugin.importSuccess(), kind != 2);
    QCOMPARE(plugin.errorText().isEmpty(), kind != 2);
    if (kind == 2)
        QVERIFY(documents.isEmpty());
}

// The keys are the ones expected in the names of the copied files. With "ABCD2345" the stored file
// becomes ABCD2345-paper.pdf, and with "SNAP2345" the snapshot becomes the folder SNAP2345; the
// oldest layout gives plain numbers, so 10-paper.pdf and the folder 11.
void TestZoteroImportPlugin::readsEveryRule_data()
{
    QTest::addColumn<QString>("script");
    QTest::addColumn<QString>("storedKey");
    QTest::addColumn<QString>("snapshotKey");
    QTest::newRow("userdata 36") << u"zotero-36.sql"_s << u"10"_s << u"11"_s;
    QTest::newRow("userdata 63") << u"zotero-63.sql"_s << u"ABCD2345"_s << u"SNAP2345"_s;
    QTest::newRow("current layout") << u"zotero-current.sql"_s << u"ABCD2345"_s << u"SNAP2345"_s;
}

// One run over a library that holds a case for each rule, repeated for the three layouts. Apart
// from the keys in the file names, the expectations are the same for all of them, so a rule that
// works in one layout only shows up here.
void TestZoteroImportPlugin::readsEveryRule()
{
    QFETCH(QString, script);
    QFETCH(QString, storedKey);
    QFETCH(QString, snapshotKey);
    // A linked file with a name outside Latin-1, and a linked FIFO that must not be read.
    const QString linked
        = writeFile(m_dir->filePath(u"elsewhere"_s), u"Müller – Łódź.pdf"_s, pdfBytes());
    // Opening a FIFO for reading blocks until somebody opens it for writing, which nobody does
    // here. A plugin that opened it without looking at its type would hang the test instead of
    // failing it.
    const QString fifo = m_dir->filePath(u"elsewhere/pipe.pdf"_s);
    // Mode 0600 lets the test's user read it, so it has to be left out for its type and not for
    // its permissions.
    QCOMPARE(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    // The linked path goes in as a BLOB of its UTF-8 bytes, written in hex: "ü" becomes c3bc. This
    // leaves nothing to quote and checks that a path held as bytes is decoded like one held as
    // text. The path of the FIFO is stored as ordinary text.
    const QString path = library(script,
        "UPDATE itemAttachments SET path = CAST(x'" + linked.toUtf8().toHex()
            + "' AS BLOB) WHERE itemID = 13; UPDATE itemAttachments SET path = '" + fifo.toUtf8()
            + "' WHERE itemID = 14;");
    QVERIFY(!path.isEmpty());

    ZoteroImportPlugin plugin;
    QFile file(path);
    const QList<Document::Pointer> documents = plugin.openAndImportDocuments(nullptr, &file, true);
    QVERIFY2(plugin.importSuccess(), qPrintable(plugin.errorText()));
    // Notes, attachments, annotations, trashed and feed items are no documents.
    QCOMPARE(titles(documents), (QSet<QString> { StudyTitle, u"A statute"_s, u"Cycle book"_s }));

    // Cannot be null, as the comparison of the titles above has found all three documents.
    const Document::Pointer study = withTitle(documents, StudyTitle);
    QCOMPARE(study->type(), Document::JournalArticle);
    QCOMPARE(study->fieldValue<int>(Document::YearField), 2015);
    QCOMPARE(study->fieldValue<int>(Document::MonthField), 3);
    // Read as a QVariant, because an int could not tell an absent day from a zero. The date of
    // this item ends at the month; trashedChildrenAndFullDates() covers one with a day.
    QVERIFY(study->fieldValue<QVariant>(Document::DayField).isNull());
    QCOMPARE(study->fieldValue<QString>(Document::PagesField), u"12-34"_s);
    QCOMPARE(study->fieldValue<QString>(Document::SeriesField), u"Series Title"_s);
    QCOMPARE(study->fieldValue<QString>(Document::DoiField), u"10.1000/xyz"_s);
    QCOMPARE(study->fieldValue<QString>(Document::PublicationField), u"Journal of Tests"_s);
    QCOMPARE(study->fieldValue<QString>(Document::AbstractField), u"What we found."_s);
    QCOMPARE(study->fieldValue<QVariant>(Document::ImporterField).value<Document::Importer>(),
        Document::ZoteroImporter);
    // The time in the database counts as UTC. QDateTime compares moments, so the expected 03:04:05
    // UTC holds in whatever time zone the test runs, while a plugin that took the text for local
    // time would fail outside UTC.
    QCOMPARE(study->fieldValue<QDateTime>(Document::AddedField),
        QDateTime(QDate(2020, 1, 2), QTime(3, 4, 5), Qt::UTC).toLocalTime());
    // A person is a list of names with the last name at the end and the given names split into
    // single ones, hence three parts for Jane Q. Doe and two for Other Person.
    QCOMPARE(study->authors(),
        (QList<QStringList> { { u"Jane"_s, u"Q."_s, u"Doe"_s }, { u"Other"_s, u"Person"_s } }));
    QCOMPARE(study->fieldValue<QList<QStringList>>(Document::EditorsField),
        (QList<QStringList> { { u"Ed"_s, u"Itor"_s } }));
    QCOMPARE(study->fieldValue<QList<QStringList>>(Document::TranslatorsField),
        (QList<QStringList> { { u"Trans"_s, u"Lator"_s } }));
    // Lists are compared in order: the address of the article comes before the one from its
    // attachment.
    QCOMPARE(study->urls(),
        (QList<QUrl> {
            QUrl(u"https://example.org/article"_s), QUrl(u"https://example.org/attachment"_s) }));
    // Nested collections arrive as one tag with the levels joined by " - ". The names A and D,
    // under which the study is filed as well, do not appear among the tags; they are looked up in
    // getDocumentsCollections() further down.
    QCOMPARE(study->tags(), (QStringList { u"Folder - B - C"_s, u"a-b-c"_s, u"plain"_s }));
    // The first line is what prepareNote() makes of "<p>One</p><p>Two</p>", see the first row of
    // prepareNote_data(). A line of dashes, the attachment's title in bold and the attachment's
    // own note follow. This is the plugin's raw result; no import job has turned it into the final
    // note markup yet.
    QCOMPARE(study->fieldValue<QString>(Document::NoteField),
        u"<m:linebreak/>One<m:linebreak/><m:linebreak/>Two</p>"
        "<m:linebreak/>----------<m:linebreak/><m:bold>paper.pdf<m:linebreak/></m:bold>"
        "Attachment note"_s);

    // The stored file and the snapshot folder are copied into "Downloaded"; the linked file is
    // used where it is. The path leaving its storage folder, the key that is no plain name and
    // the FIFO are left out.
    const QString download = Locations::downloadLocation();
    QList<QUrl> files;
    for (const DocumentFile &documentFile : study->files())
        files.append(documentFile.localFile());
    // Also checks the order. The key in front of the file name keeps two attachments called
    // paper.pdf apart, while a snapshot keeps its folder, so that its page still finds the files
    // beside it.
    QCOMPARE(files,
        (QList<QUrl> { QUrl::fromLocalFile(QDir(download).filePath(storedKey + u"-paper.pdf"_s)),
            QUrl::fromLocalFile(QDir(download).filePath(snapshotKey + u"/page.html"_s)),
            QUrl::fromLocalFile(linked) }));
    // The style sheet is copied along with the page but is not attached to the document, whose
    // list of files above holds page.html alone.
    QVERIFY(QFileInfo::exists(QDir(download).filePath(snapshotKey + u"/style.css"_s)));
    // Lists everything in the download folder, so a copy that was made but not attached is noticed
    // too. The expected names have no leading slash, which fits only when downloadLocation() ends
    // in one: cutting off its length then leaves "SNAP2345/page.html".
    QStringList downloaded;
    QDirIterator it(download, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        downloaded.append(it.next().mid(download.size()));
    QStringList expectedDownloads { snapshotKey + u"/page.html"_s, snapshotKey + u"/style.css"_s,
        storedKey + u"-paper.pdf"_s };
    // QDirIterator promises no order, and the expected names sort differently by row because the
    // keys are part of them, so both lists are sorted before the comparison.
    downloaded.sort();
    expectedDownloads.sort();
    QCOMPARE(downloaded, expectedDownloads);

    const Document::Pointer statute = withTitle(documents, u"A statute"_s);
    QCOMPARE(statute->type(), Document::Statute);
    const Document::Pointer cycle = withTitle(documents, u"Cycle book"_s);
    QCOMPARE(cycle->tags(), QStringList { u"Folder - E"_s });

    // A multi-hash, because one collection can hold several documents and one document can lie in
    // several collections: the study is found under both A and D.
    const QMultiHash<QString, ZoteroImportPlugin::DocumentZotero> filed
        = plugin.getDocumentsCollections();
    QCOMPARE(filed.value(u"Zotero - A"_s).document, study);
    QCOMPARE(filed.value(u"Zotero - D"_s).document, study);
    QCOMPARE(filed.value(u"Zotero - F"_s).document, cycle);
    // Item 2 is the statute, the one that lowerBoundKeepsSameSecondItems() leaves out by this
    // number. It has no entry under a collection, so it is filed under the name of the library
    // itself.
    QCOMPARE(filed.value(ZoteroSync::getZoteroLibraryName()).zoteroId, 2);
    // Two entries for the study, one for the cycle book and one for the statute. The lookups above
    // would not notice a surplus entry; this count does.
    QCOMPARE(filed.size(), 4);
}

// KEYPATH stands for an absolute path that is known only once the test has its temporary folder.
// Link mode 0 is a stored file, of which one file is copied, and 1 a snapshot, of which the whole
// folder is.
void TestZoteroImportPlugin::keyFolderLinkedOutOfStorageIsNotRead_data()
{
    QTest::addColumn<QByteArray>("path");
    QTest::addColumn<int>("linkMode");
    QTest::newRow("stored file") << QByteArray("storage:paper.pdf") << 0;
    QTest::newRow("snapshot folder") << QByteArray("storage:page.html") << 1;
    QTest::newRow("absolute path through the key") << QByteArray("KEYPATH") << 0;
}

// A key's folder in storage that is a link to another folder: what lies there is no stored
// file of Zotero's, and a snapshot would take over that whole folder.
void TestZoteroImportPlugin::keyFolderLinkedOutOfStorageIsNotRead()
{
    QFETCH(QByteArray, path);
    QFETCH(int, linkMode);
    const QString elsewhere = m_dir->filePath(u"elsewhere"_s);
    writeFile(elsewhere, u"paper.pdf"_s, pdfBytes());
    writeFile(elsewhere, u"page.html"_s, "<html></html>");
    writeFile(elsewhere, u"private.txt"_s, "not Zotero's");
    const QString folder = m_dir->filePath(u"Zotero"_s);
    // Changes the third row only; the other two hold no such word. The resulting path begins with
    // the storage folder when read as text, although the file it reaches lies outside.
    path.replace("KEYPATH", (folder + u"/storage/OUTSIDE1/paper.pdf"_s).toUtf8());
    const QString database = library(u"zotero-current.sql"_s,
        "UPDATE items SET key = 'OUTSIDE1' WHERE itemID = 10; UPDATE itemAttachments SET path = '"
            + path + "', linkMode = " + QByteArray::number(linkMode) + " WHERE itemID = 10;");
    QVERIFY(!database.isEmpty());
    // Has to come after library(), which creates the storage folder that the link is put into.
    // QFile::link takes the target first and the name of the link second.
    QVERIFY(QFile::link(elsewhere, folder + u"/storage/OUTSIDE1"_s));

    ZoteroImportPlugin plugin;
    QFile file(database);
    const QList<Document::Pointer> documents = plugin.openAndImportDocuments(nullptr, &file, true);
    QVERIFY2(plugin.importSuccess(), qPrintable(plugin.errorText()));
    const Document::Pointer study = withTitle(documents, StudyTitle);
    QVERIFY(study);
    // The name OUTSIDE1 would appear both in the path of a copy and in a path that uses the file
    // in place through the link, so one check covers both.
    for (const DocumentFile &documentFile : study->files())
        QVERIFY2(!documentFile.localFile().toLocalFile().contains(u"OUTSIDE1"_s),
            qPrintable(documentFile.localFile().toLocalFile()));
    const QString download = Locations::downloadLocation();
    // These are the two forms a copy could take: a folder named after the key for a snapshot, and
    // the key in front of the file name for a stored file.
    QVERIFY(!QFileInfo::exists(QDir(download).filePath(u"OUTSIDE1"_s)));
    QVERIFY(!QFileInfo::exists(QDir(download).filePath(u"OUTSIDE1-paper.pdf"_s)));
}

// The whole storage folder moved to another disk and linked from the Zotero folder: its key
// folders are still Zotero's own.
void TestZoteroImportPlugin::storageFolderThatIsALinkIsRead()
{
    const QString database = library(u"zotero-current.sql"_s);
    QVERIFY(!database.isEmpty());
    const QString folder = m_dir->filePath(u"Zotero"_s);
    const QString moved = m_dir->filePath(u"other-disk/storage"_s);
    // QDir::rename does not create the parent of its target, so the folder has to exist before the
    // move.
    QVERIFY(QDir().mkpath(m_dir->filePath(u"other-disk"_s)));
    QVERIFY(QDir().rename(folder + u"/storage"_s, moved));
    // Here storage itself is the link and the key folders below it are real, the reverse of
    // keyFolderLinkedOutOfStorageIsNotRead(). A check that compared the resolved key folder with
    // the unresolved storage path would refuse every file of this library.
    QVERIFY(QFile::link(moved, folder + u"/storage"_s));

    ZoteroImportPlugin plugin;
    QFile file(database);
    const Document::Pointer study
        = withTitle(plugin.openAndImportDocuments(nullptr, &file, true), StudyTitle);
    QVERIFY(study);
    const QString download = Locations::downloadLocation();
    QList<QUrl> files;
    for (const DocumentFile &documentFile : study->files())
        files.append(documentFile.localFile());
    // Two files, not the three of readsEveryRule(): the linked attachments have not been pointed
    // at an existing file here and add nothing.
    QCOMPARE(files,
        (QList<QUrl> { QUrl::fromLocalFile(QDir(download).filePath(u"ABCD2345-paper.pdf"_s)),
            QUrl::fromLocalFile(QDir(download).filePath(u"SNAP2345/page.html"_s)) }));
}

// As for a file this user may not read, or one that another program holds locked.
void TestZoteroImportPlugin::unreadableFileSaysWhy()
{
    const QString path = m_dir->filePath(u"zotero.sqlite"_s);
    // Creates a folder with the name of the database. Opening a folder as a file fails for any
    // user, even for root, whom permission bits would not stop.
    QVERIFY(QDir().mkpath(path));
    ZoteroImportPlugin plugin;
    QFile file(path);
    // With a job the reason for the failure reaches the user through the job's warnings, so this
    // test calls importDocuments() and reads them there.
    ImportJob job(&plugin, nullptr, QUrl());
    QVERIFY(plugin.importDocuments(&job, &file).isEmpty());
    QCOMPARE(job.warnings().size(), 1);
    // The opening parenthesis is part of the check: a reason has to follow the general sentence.
    QVERIFY2(job.warnings().first().contains(u"could not be read ("_s),
        qPrintable(job.warnings().first()));
}

// The layouts name two columns of the attachments differently, sourceItemID and mimeType against
// parentItemID and contentType. Both lists keep the same order, so the test can use the same
// values for either.
void TestZoteroImportPlugin::trashedChildrenAndFullDates_data()
{
    QTest::addColumn<QString>("script");
    QTest::addColumn<QByteArray>("attachmentColumns");
    QTest::newRow("userdata 63") << u"zotero-63.sql"_s
                                 << QByteArray("itemID, sourceItemID, linkMode, mimeType, path");
    QTest::newRow("current layout")
        << u"zotero-current.sql"_s
        << QByteArray("itemID, parentItemID, linkMode, contentType, path");
}

// A note, a linked file and a link that the user moved to Zotero's trash stay out of their
// item; a date with its day keeps the day.
void TestZoteroImportPlugin::trashedChildrenAndFullDates()
{
    QFETCH(QString, script);
    QFETCH(QByteArray, attachmentColumns);
    const QString linked = writeFile(m_dir->filePath(u"elsewhere"_s), u"trashed.pdf"_s, pdfBytes());
    // Item 21 is a note, 22 a linked file that also carries a note of its own, and 23 a link whose
    // address is in itemData. All three belong to item 1 and are then listed in deletedItems. The
    // items' columns are named because the same statement has to fit both layouts. The last update
    // gives the study a date with a day: Zotero stores the sortable date first and then the text
    // the user typed.
    const QString path = library(script,
        "INSERT INTO items (itemID, itemTypeID, dateAdded, dateModified, libraryID, key) VALUES"
        " (21, 1, '2020-01-02 03:04:05', '2020-01-02 03:04:05', 1, 'NOTE2100'),"
        " (22, 14, '2020-01-02 03:04:05', '2020-01-02 03:04:05', 1, 'LINK2200'),"
        " (23, 14, '2020-01-02 03:04:05', '2020-01-02 03:04:05', 1, 'URL23000');"
        "INSERT INTO itemNotes VALUES (21, 1, '<p>Thrown away</p>', 'Thrown away');"
        "INSERT INTO itemAttachments ("
            + attachmentColumns + ") VALUES (22, 1, 2, 'application/pdf', '" + linked.toUtf8()
            + "'), (23, 1, 3, 'text/html', NULL);"
              "INSERT INTO itemDataValues VALUES (40, 'https://example.org/trashed');"
              "INSERT INTO itemData VALUES (23, 3, 40);"
              "INSERT INTO itemNotes VALUES (22, NULL, 'Trashed attachment note', '');"
              "INSERT INTO deletedItems (itemID) VALUES (21), (22), (23);"
              "UPDATE itemDataValues SET value = '2015-03-14 March 14, 2015' WHERE valueID = 2;");
    QVERIFY(!path.isEmpty());
    ZoteroImportPlugin plugin;
    QFile file(path);
    const QList<Document::Pointer> documents = plugin.openAndImportDocuments(nullptr, &file, true);
    QVERIFY2(plugin.importSuccess(), qPrintable(plugin.errorText()));
    const Document::Pointer study = withTitle(documents, StudyTitle);
    QVERIFY(study);
    const QString note = study->fieldValue<QString>(Document::NoteField);
    // "Thrown away" is the text of the trashed child note, and "Trashed" begins the note of the
    // trashed attachment, which would otherwise be added below the line of dashes.
    QVERIFY2(!note.contains(u"Thrown away"_s) && !note.contains(u"Trashed"_s), qPrintable(note));
    QVERIFY(!study->urls().contains(QUrl(u"https://example.org/trashed"_s)));
    for (const DocumentFile &documentFile : study->files())
        QVERIFY(documentFile.localFile() != QUrl::fromLocalFile(linked));
    // Taken from the leading 2015-03-14, not from the typed text after it.
    QCOMPARE(study->fieldValue<int>(Document::MonthField), 3);
    QCOMPARE(study->fieldValue<int>(Document::DayField), 14);
}

// The bound includes its own second, since an item saved later within that second would otherwise
// be lost. Ids of items already read at that second are passed along to keep them from coming
// twice: with {2} the statute is left out. An id counts for items at the bound only, so {5}
// changes nothing, and an item modified after it is read again.
void TestZoteroImportPlugin::lowerBoundKeepsSameSecondItems_data()
{
    QTest::addColumn<QList<int>>("skipped");
    QTest::addColumn<QSet<QString>>("expected");
    QTest::newRow("items at the bound come again")
        << QList<int> {} << QSet<QString> { u"A statute"_s, u"Cycle book"_s };
    QTest::newRow("those read before are passed by")
        << QList<int> { 2 } << QSet<QString> { u"Cycle book"_s };
    QTest::newRow("ids recorded for later items do not matter")
        << QList<int> { 5 } << QSet<QString> { u"A statute"_s, u"Cycle book"_s };
}

void TestZoteroImportPlugin::lowerBoundKeepsSameSecondItems()
{
    QFETCH(QList<int>, skipped);
    QFETCH(QSet<QString>, expected);
    const QString path = library(u"zotero-current.sql"_s);
    ZoteroImportPlugin plugin;
    // Midnight of 3 January, the second of the statute. The study is older and stays out in every
    // row.
    plugin.setUpdateSince(QDateTime(QDate(2020, 1, 3), QTime(0, 0)));
    plugin.setSkippedItemIds(QSet<int>(skipped.cbegin(), skipped.cend()));
    QFile file(path);
    QCOMPARE(titles(plugin.openAndImportDocuments(nullptr, &file, true)), expected);
    // The newest item that was read sets the bound for the next run, which is the same whether or
    // not the statute was passed by.
    QCOMPARE(plugin.getLastSyncedDateTime(), QDateTime(QDate(2020, 1, 4), QTime(0, 0)));
}

// Only the chapter's own people may become its authors and editors. The series editor is given the
// first place in the order and the author of the whole book the last, so neither taking the first
// creator nor taking all of them gives the expected lists.
void TestZoteroImportPlugin::bookSectionKeepsItsBookTitleAndItsOwnAuthors()
{
    const QString path = library(u"zotero-current.sql"_s,
        "INSERT INTO itemTypes (itemTypeID, typeName) VALUES (3, 'bookSection');"
        "INSERT INTO fields (fieldID, fieldName) VALUES (115, 'bookTitle');"
        "INSERT INTO creatorTypes VALUES (5, 'seriesEditor'), (6, 'bookAuthor');"
        "INSERT INTO creators VALUES (5, 'Sara', 'Series', 0), (6, 'Bob', 'Booker', 0),"
        "    (7, 'Chris', 'Chapter', 0);"
        "INSERT INTO items VALUES (30, 3, '2020-01-05 00:00:00', '2020-01-05 00:00:00',"
        "    '2020-01-05 00:00:00', 1, 'ITEM30AA', 0, 0);"
        "INSERT INTO itemDataValues VALUES (30, 'A chapter'), (31, 'The whole book');"
        "INSERT INTO itemData VALUES (30, 1, 30), (30, 115, 31);"
        "INSERT INTO itemCreators VALUES (30, 5, 5, 0), (30, 7, 1, 1), (30, 2, 2, 2),"
        "    (30, 6, 6, 3);");
    QVERIFY(!path.isEmpty());
    ZoteroImportPlugin plugin;
    QFile file(path);
    const QList<Document::Pointer> documents = plugin.openAndImportDocuments(nullptr, &file, true);
    QVERIFY2(plugin.importSuccess(), qPrintable(plugin.errorText()));
    const Document::Pointer chapter = withTitle(documents, u"A chapter"_s);
    QVERIFY(chapter);
    QCOMPARE(chapter->type(), Document::BookSection);
    // The title of the containing book goes where an article has its journal, and the chapter
    // keeps its own title.
    QCOMPARE(chapter->fieldValue<QString>(Document::PublicationField), u"The whole book"_s);
    QCOMPARE(chapter->authors(), (QList<QStringList> { { u"Chris"_s, u"Chapter"_s } }));
    QCOMPARE(chapter->fieldValue<QList<QStringList>>(Document::EditorsField),
        (QList<QStringList> { { u"Ed"_s, u"Itor"_s } }));
}

// Neither item gets a value for the general title field, which is number 1 elsewhere in these
// tests. Their titles can therefore come only from caseName and nameOfAct, and withTitle() finds
// the documents only if both are recognised.
void TestZoteroImportPlugin::caseAndActNamesAreTheirTitles()
{
    const QString path = library(u"zotero-current.sql"_s,
        "INSERT INTO itemTypes (itemTypeID, typeName) VALUES (7, 'case');"
        "INSERT INTO fields (fieldID, fieldName) VALUES (58, 'caseName'), (130, 'nameOfAct');"
        "INSERT INTO items VALUES (30, 7, '2020-01-05 00:00:00', '2020-01-05 00:00:00',"
        "    '2020-01-05 00:00:00', 1, 'ITEM30AA', 0, 0),"
        "    (31, 20, '2020-01-05 00:00:00', '2020-01-05 00:00:00',"
        "    '2020-01-05 00:00:00', 1, 'ITEM31AA', 0, 0);"
        "INSERT INTO itemDataValues VALUES (30, 'Brown v. Board of Education'),"
        "    (31, 'Clean Air Act');"
        "INSERT INTO itemData VALUES (30, 58, 30), (31, 130, 31);");
    QVERIFY(!path.isEmpty());
    ZoteroImportPlugin plugin;
    QFile file(path);
    const QList<Document::Pointer> documents = plugin.openAndImportDocuments(nullptr, &file, true);
    QVERIFY2(plugin.importSuccess(), qPrintable(plugin.errorText()));
    const Document::Pointer brown = withTitle(documents, u"Brown v. Board of Education"_s);
    QVERIFY(brown);
    QCOMPARE(brown->type(), Document::Case);
    QVERIFY(withTitle(documents, u"Clean Air Act"_s));
}

void TestZoteroImportPlugin::fieldsOfTheirOwnTypes_data()
{
    // Zotero stores a field of some types under a name of that type's own (a case's court
    // reporter, a thesis's university) where others use the general one.
    QTest::addColumn<QString>("itemType");
    // Each row gives one item type, one field name and the stored value, then the document field
    // to look at and the text expected in it. Numbers are compared as text too.
    QTest::addColumn<QString>("fieldName");
    QTest::addColumn<QString>("value");
    QTest::addColumn<Document::Field>("field");
    QTest::addColumn<QString>("expected");
    // Only the sortable part at the front of the value counts: 1954-05-17 gives the year 1954.
    QTest::newRow("a case's date decided")
        << u"case"_s << u"dateDecided"_s << u"1954-05-17 May 17, 1954"_s << Document::YearField
        << u"1954"_s;
    QTest::newRow("a case's reporter")
        << u"case"_s << u"reporter"_s << u"U.S."_s << Document::PublicationField << u"U.S."_s;
    QTest::newRow("a case's reporter volume")
        << u"case"_s << u"reporterVolume"_s << u"347"_s << Document::VolumeField << u"347"_s;
    QTest::newRow("a case's first page")
        << u"case"_s << u"firstPage"_s << u"483"_s << Document::PagesField << u"483"_s;
    QTest::newRow("a statute's date enacted")
        << u"statute"_s << u"dateEnacted"_s << u"1970-12-31 1970"_s << Document::MonthField
        << u"12"_s;
    // A law number has a field of its own, whereas the numbers of patents, reports, bills,
    // dockets, standards and podcast episodes in the rows below share RevisionNumberField.
    QTest::newRow("a statute's public law number")
        << u"statute"_s << u"publicLawNumber"_s << u"91-604"_s << Document::PublicLawNumberField
        << u"91-604"_s;
    // The day is kept as a number, so 03 comes back as "3".
    QTest::newRow("a patent's issue date")
        << u"patent"_s << u"issueDate"_s << u"2001-02-03 2001"_s << Document::DayField << u"3"_s;
    QTest::newRow("a thesis's university")
        << u"thesis"_s << u"university"_s << u"MIT"_s << Document::InstitutionField << u"MIT"_s;
    QTest::newRow("a thesis's type") << u"thesis"_s << u"thesisType"_s << u"PhD thesis"_s
                                     << Document::UserTypeField << u"PhD thesis"_s;
    QTest::newRow("a report's type") << u"report"_s << u"reportType"_s << u"Technical report"_s
                                     << Document::UserTypeField << u"Technical report"_s;
    QTest::newRow("a conference paper's proceedings")
        << u"conferencePaper"_s << u"proceedingsTitle"_s << u"Proc. ICML"_s
        << Document::PublicationField << u"Proc. ICML"_s;
    QTest::newRow("a web page's site") << u"webpage"_s << u"websiteTitle"_s << u"Example"_s
                                       << Document::PublicationField << u"Example"_s;
    QTest::newRow("an encyclopedia's title")
        << u"encyclopediaArticle"_s << u"encyclopediaTitle"_s << u"Britannica"_s
        << Document::PublicationField << u"Britannica"_s;
    QTest::newRow("a film's distributor")
        << u"film"_s << u"distributor"_s << u"Pathé"_s << Document::PublisherField << u"Pathé"_s;
    QTest::newRow("a program's company") << u"computerProgram"_s << u"company"_s << u"Acme"_s
                                         << Document::PublisherField << u"Acme"_s;
    QTest::newRow("a program's version") << u"computerProgram"_s << u"versionNumber"_s << u"2.1"_s
                                         << Document::RevisionNumberField << u"2.1"_s;
    QTest::newRow("a patent's number") << u"patent"_s << u"patentNumber"_s << u"US 6,000,000"_s
                                       << Document::RevisionNumberField << u"US 6,000,000"_s;
    QTest::newRow("a patent's assignee") << u"patent"_s << u"assignee"_s << u"Acme Corp."_s
                                         << Document::OwnerField << u"Acme Corp."_s;
    QTest::newRow("a patent's issuing authority")
        << u"patent"_s << u"issuingAuthority"_s << u"USPTO"_s << Document::PublisherField
        << u"USPTO"_s;
    QTest::newRow("a report's number") << u"report"_s << u"reportNumber"_s << u"TR-2020-01"_s
                                       << Document::RevisionNumberField << u"TR-2020-01"_s;
    QTest::newRow("a bill's number") << u"bill"_s << u"billNumber"_s << u"H.R. 1"_s
                                     << Document::RevisionNumberField << u"H.R. 1"_s;
    QTest::newRow("a bill's legislative body") << u"bill"_s << u"legislativeBody"_s << u"Senate"_s
                                               << Document::PublisherField << u"Senate"_s;
    QTest::newRow("a case's docket number") << u"case"_s << u"docketNumber"_s << u"No. 1"_s
                                            << Document::RevisionNumberField << u"No. 1"_s;
    QTest::newRow("a hearing's document number")
        << u"hearing"_s << u"documentNumber"_s << u"108-12"_s << Document::RevisionNumberField
        << u"108-12"_s;
    QTest::newRow("a standard's number") << u"standard"_s << u"number"_s << u"ISO 8601"_s
                                         << Document::RevisionNumberField << u"ISO 8601"_s;
    // The label in front is cut off and only the bare identifier is kept. The row after this one
    // shows why the label matters: an identifier of another archive must leave the field empty.
    QTest::newRow("a preprint's arXiv identifier")
        << u"preprint"_s << u"archiveID"_s << u"arXiv:2101.00001"_s << Document::ArxivIdField
        << u"2101.00001"_s;
    QTest::newRow("a preprint's identifier of another archive")
        << u"preprint"_s << u"archiveID"_s << u"SSRN 3451234"_s << Document::ArxivIdField
        << QString();
    QTest::newRow("a preprint's repository")
        << u"preprint"_s << u"repository"_s << u"arXiv"_s << Document::PublisherField << u"arXiv"_s;
    QTest::newRow("a podcast's episode") << u"podcast"_s << u"episodeNumber"_s << u"12"_s
                                         << Document::RevisionNumberField << u"12"_s;
    // The extra field is free text with one "Label: value" per line. PMID has to be matched as a
    // whole label, as the next line begins with the similar PMCID.
    QTest::newRow("a PubMed identifier among the extra lines")
        << u"journalArticle"_s << u"extra"_s
        << u"Publisher: Elsevier\nPMID: 21502557\nPMCID: PMC3083455"_s << Document::PmidField
        << u"21502557"_s;
    QTest::newRow("the DOI of a type without a DOI field, among the extra lines")
        << u"bookSection"_s << u"extra"_s << u"DOI: 10.1007/978-3-030-00001-1_2"_s
        << Document::DoiField << u"10.1007/978-3-030-00001-1_2"_s;
    QTest::newRow("an arXiv identifier among the extra lines")
        << u"journalArticle"_s << u"extra"_s << u"arXiv: 2101.00001"_s << Document::ArxivIdField
        << u"2101.00001"_s;
    // The characters U+0002, U+0005 and U+000E disappear, but the line feed is kept, although it
    // is a control character as well: an abstract may have several lines.
    QTest::newRow("control characters of an abstract left out")
        << u"journalArticle"_s << u"abstractNote"_s << u"One\u0002 line\nand\u0005 the \u000Eother"_s
        << Document::AbstractField << u"One line\nand the other"_s;
    QTest::newRow("control characters of a publication left out")
        << u"journalArticle"_s << u"publicationTitle"_s << u"Nature\u000E"_s
        << Document::PublicationField << u"Nature"_s;
    QTest::newRow("a DOI with its label")
        << u"journalArticle"_s << u"DOI"_s << u"doi:10.1/2"_s << Document::DoiField << u"10.1/2"_s;
    QTest::newRow("a film's running time")
        << u"film"_s << u"runningTime"_s << u"98 min"_s << Document::LengthField << u"98 min"_s;
}

void TestZoteroImportPlugin::fieldsOfTheirOwnTypes()
{
    QFETCH(QString, itemType);
    QFETCH(QString, fieldName);
    QFETCH(QString, value);
    QFETCH(Document::Field, field);
    QFETCH(QString, expected);
    // Doubles single quotes as SQL asks for, so that O'Brien would become O''Brien. The return
    // type is deduced as a plain QByteArray, hence a copy and no reference into the temporary one.
    auto quoted = [](const QString &text) { return text.toUtf8().replace('\'', "''"); };
    // Adds the type and the field under numbers of the test's own, 70 and 170, so the plugin has
    // to recognise them by name. The item gets a fixed title to be found by, and the value under
    // test.
    const QString path = library(u"zotero-current.sql"_s,
        "INSERT INTO itemTypes (itemTypeID, typeName) VALUES (70, '" + quoted(itemType)
            + "');"
              "INSERT INTO fields (fieldID, fieldName) VALUES (170, '"
            + quoted(fieldName)
            + "');"
              "INSERT INTO items VALUES (30, 70, '2020-01-05 00:00:00', '2020-01-05 00:00:00',"
              "    '2020-01-05 00:00:00', 1, 'ITEM30AA', 0, 0);"
              "INSERT INTO itemDataValues VALUES (30, 'Own fields'), (31, '"
            + quoted(value)
            + "');"
              "INSERT INTO itemData VALUES (30, 1, 30), (30, 170, 31);");
    QVERIFY(!path.isEmpty());
    ZoteroImportPlugin plugin;
    QFile file(path);
    const QList<Document::Pointer> documents = plugin.openAndImportDocuments(nullptr, &file, true);
    QVERIFY2(plugin.importSuccess(), qPrintable(plugin.errorText()));
    const Document::Pointer document = withTitle(documents, u"Own fields"_s);
    QVERIFY(document);
    // Checks that the run maps the type the same way as documentType() does; which type that is
    // depends on documentType() alone.
    QCOMPARE(document->type(), ZoteroImportPlugin::documentType(itemType));
    QCOMPARE(document->fieldValue<QString>(field), expected);
}

void TestZoteroImportPlugin::tagsLoseControlCharacters()
{
    // In C++ a \x escape takes in every hex digit after it. The blank and the quote end the two
    // used here; a letter from a to f in that place would become part of the character.
    const QString path = library(u"zotero-current.sql"_s,
        "INSERT INTO itemTypes (itemTypeID, typeName) VALUES (70, 'journalArticle');"
        "INSERT INTO items VALUES (30, 70, '2020-01-05 00:00:00', '2020-01-05 00:00:00',"
        "    '2020-01-05 00:00:00', 1, 'ITEM30AA', 0, 0);"
        "INSERT INTO itemDataValues VALUES (30, 'Tagged');"
        "INSERT INTO itemData VALUES (30, 1, 30);"
        "INSERT INTO tags VALUES (30, 'deep\x02 learning\x0E');"
        "INSERT INTO itemTags VALUES (30, 30, 0);");
    QVERIFY(!path.isEmpty());
    ZoteroImportPlugin plugin;
    QFile file(path);
    const QList<Document::Pointer> documents = plugin.openAndImportDocuments(nullptr, &file, true);
    QVERIFY2(plugin.importSuccess(), qPrintable(plugin.errorText()));
    const Document::Pointer document = withTitle(documents, u"Tagged"_s);
    QVERIFY(document);
    // Both control characters are dropped and the blank between the words stays, so the tag equals
    // one typed without them.
    QCOMPARE(document->tags(), QStringList { u"deep learning"_s });
}

void TestZoteroImportPlugin::creatorsOfEveryType_data()
{
    // The item's own author comes first; the other creator is "Other Person".
    QTest::addColumn<QString>("creatorType");
    QTest::addColumn<QStringList>("authors");
    QTest::addColumn<Document::Field>("field");
    // Creators who share in making the work join the authors. The others must stay out of them,
    // and go to a field of their own if the row names one.
    const QStringList own { u"Jane Q. Doe"_s };
    const QStringList both { u"Jane Q. Doe"_s, u"Other Person"_s };
    QTest::newRow("inventor") << u"inventor"_s << both << Document::NullField;
    QTest::newRow("director") << u"director"_s << both << Document::NullField;
    QTest::newRow("cast member") << u"castMember"_s << own << Document::CastField;
    QTest::newRow("producer") << u"producer"_s << own << Document::ProducersField;
    QTest::newRow("recipient of a letter") << u"recipient"_s << own << Document::NullField;
    QTest::newRow("author of the work reviewed")
        << u"reviewedAuthor"_s << own << Document::NullField;
    QTest::newRow("attorney of a patent") << u"attorneyAgent"_s << own << Document::NullField;
    QTest::newRow("counsel of a case") << u"counsel"_s << own << Document::NullField;
}

void TestZoteroImportPlugin::creatorsOfEveryType()
{
    QFETCH(QString, creatorType);
    QFETCH(QStringList, authors);
    QFETCH(Document::Field, field);
    // Creator 1, Jane Q. Doe, is the item's author in first place. Creator 4, Other Person,
    // follows with type 9, which carries the name from the row.
    const QString path = library(u"zotero-current.sql"_s,
        "INSERT INTO creatorTypes VALUES (9, '" + creatorType.toUtf8()
            + "');"
              "INSERT INTO items VALUES (30, 4, '2020-01-05 00:00:00', '2020-01-05 00:00:00',"
              "    '2020-01-05 00:00:00', 1, 'ITEM30AA', 0, 0);"
              "INSERT INTO itemDataValues VALUES (30, 'Made by many');"
              "INSERT INTO itemData VALUES (30, 1, 30);"
              "INSERT INTO itemCreators VALUES (30, 1, 1, 0), (30, 4, 9, 1);");
    QVERIFY(!path.isEmpty());
    ZoteroImportPlugin plugin;
    QFile file(path);
    const QList<Document::Pointer> documents = plugin.openAndImportDocuments(nullptr, &file, true);
    QVERIFY2(plugin.importSuccess(), qPrintable(plugin.errorText()));
    const Document::Pointer document = withTitle(documents, u"Made by many"_s);
    QVERIFY(document);
    QStringList names;
    // Joins the parts of each name with blanks, so that the rows can hold "Jane Q. Doe" instead of
    // nested lists.
    for (const QStringList &person : document->authors())
        names.append(person.join(u' '));
    QCOMPARE(names, authors);
    // NullField marks rows without a further field to look at; for them the list of authors is the
    // whole check.
    if (field != Document::NullField)
        QCOMPARE(document->fieldValue<QList<QStringList>>(field),
            (QList<QStringList> { { u"Other"_s, u"Person"_s } }));
}

void TestZoteroImportPlugin::namesLoseBlanksAtTheirEnds()
{
    // Puts blanks, a line feed and tabs around and inside the names. char(10) and char(9) are made
    // by SQLite, while the tab in the last name is already in the C++ string.
    const QString path = library(u"zotero-current.sql"_s,
        "UPDATE creators SET lastName = ' Doe  ' WHERE creatorID = 1;"
        "UPDATE creators SET firstName = char(10) || 'Other' || char(9) || 'Ann', "
        "lastName = '\tvan der Person ' "
        "WHERE creatorID = 4;");
    QVERIFY(!path.isEmpty());
    ZoteroImportPlugin plugin;
    QFile file(path);
    const QList<Document::Pointer> documents = plugin.openAndImportDocuments(nullptr, &file, true);
    QVERIFY2(plugin.importSuccess(), qPrintable(plugin.errorText()));
    const Document::Pointer study = withTitle(documents, StudyTitle);
    QVERIFY(study);
    // The tab between Other and Ann separates given names just like a blank. A last name is only
    // trimmed and not split, so "van der Person" stays in one piece.
    QCOMPARE(study->authors(),
        (QList<QStringList> {
            { u"Jane"_s, u"Q."_s, u"Doe"_s }, { u"Other"_s, u"Ann"_s, u"van der Person"_s } }));
}

void TestZoteroImportPlugin::failingStatementFailsTheRun()
{
    // The version table is untouched, so the file is still taken for the current layout and the
    // run fails later, at the first statement that needs the dropped table.
    const QString path = library(u"zotero-current.sql"_s, "DROP TABLE itemCreators;");
    ZoteroImportPlugin plugin;
    QFile file(path);
    QVERIFY(plugin.openAndImportDocuments(nullptr, &file, false).isEmpty());
    QVERIFY(!plugin.importSuccess());
    QVERIFY(!plugin.errorText().isEmpty());
    QVERIFY(plugin.getDocumentsCollections().isEmpty());
    // The sync time stays at the start of 1970, so the next run reads all items again instead of
    // passing by those this run did not deliver.
    QCOMPARE(plugin.getLastSyncedDateTime(), QDateTime(QDate(1970, 1, 1), QTime(0, 0)));
    // The failed run's copy is gone at once, although it was to stay open.
    QVERIFY(!plugin.isOpenDatabase());
}

void TestZoteroImportPlugin::cancelledRunReturnsNoEmptyDocuments()
{
    const QString path = library(u"zotero-63.sql"_s);
    ZoteroImportPlugin plugin;
    // Set before the run and still effective in it: starting a run does not clear the flag.
    plugin.setCancel(true);
    QFile file(path);
    QVERIFY(plugin.openAndImportDocuments(nullptr, &file, true).isEmpty());
    QVERIFY(plugin.getDocumentsCollections().isEmpty());
    // The next run starts where this one stopped.
    QCOMPARE(plugin.getLastSyncedDateTime(), QDateTime(QDate(1970, 1, 1), QTime(0, 0)));
}

// Runs the same plugin twice over the same library. Collections kept from the first run would
// raise the four entries to eight in the second.
void TestZoteroImportPlugin::eachRunStartsAfresh()
{
    const QString path = library(u"zotero-36.sql"_s);
    ZoteroImportPlugin plugin;
    // From here on the name means this object and hides the member function library(), so the path
    // has to be made in the line before the plugin.
    MemoryLibrary library;
    for (int run = 0; run < 2; ++run) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(plugin.importDocuments(nullptr, &file).size(), 3);
        QCOMPARE(plugin.getDocumentsCollections().size(), 4);
        // importDocuments() has no argument for keeping the copy open, so it has to be released
        // after each run.
        QVERIFY(!plugin.isOpenDatabase());
    }
}

// Each row leaves the database in a state that a plain copy or a plain opening would not read
// correctly. With automatic checkpoints off, the first change stays in the log and the main file
// still has the old title. The exclusive locking mode of the others keeps the lock after a commit,
// so a second connection would be told that the database is busy.
void TestZoteroImportPlugin::whatZoteroCommittedIsRead_data()
{
    QTest::addColumn<QByteArray>("writing");
    QTest::addColumn<QString>("title");
    // The title of the state that must not be seen: the outdated one in the first two rows, the
    // uncommitted one in the third.
    QTest::addColumn<QString>("notTitle");
    // Zotero keeps recent changes in the write-ahead log while it runs.
    QTest::newRow("committed to the write-ahead log")
        << QByteArray("PRAGMA journal_mode=WAL; PRAGMA wal_autocheckpoint=0; "
                      "UPDATE itemDataValues SET value = 'Only in the log' WHERE valueID = 12;")
        << u"Only in the log"_s << u"Cycle book"_s;
    QTest::newRow("committed in a file held locked")
        << QByteArray("PRAGMA locking_mode=EXCLUSIVE; "
                      "UPDATE itemDataValues SET value = 'Committed' WHERE valueID = 12;")
        << u"Committed"_s << u"Cycle book"_s;
    // Zotero holds its file locked for itself and writes into it, the pages it replaces kept
    // in the rollback journal until the transaction ends: only the journal makes that whole.
    QTest::newRow("a transaction under way")
        << QByteArray("PRAGMA locking_mode=EXCLUSIVE; PRAGMA cache_size=1; BEGIN; "
                      "UPDATE itemDataValues SET value = 'Not yet committed' WHERE valueID = 12; "
                      "WITH RECURSIVE n(i) AS (SELECT 1000 UNION ALL SELECT i + 1 FROM n "
                      "WHERE i < 3000) INSERT INTO items (itemID, itemTypeID, libraryID, key) "
                      "SELECT i, 14, 1, hex(randomblob(4)) FROM n;")
        << u"Cycle book"_s << u"Not yet committed"_s;
}

void TestZoteroImportPlugin::whatZoteroCommittedIsRead()
{
    QFETCH(QByteArray, writing);
    QFETCH(QString, title);
    QFETCH(QString, notTitle);
    const QString path = library(u"zotero-current.sql"_s);
    sqlite3 *writer = nullptr;
    QCOMPARE(sqlite3_open(path.toUtf8().constData(), &writer), SQLITE_OK);
    // Closes the writer on every way out, including a failed check. It must not be closed before
    // the import: that would move the log into the main file, release the lock or roll back the
    // open transaction, and the test would no longer see the state it is about.
    const auto closeWriter = qScopeGuard([writer] { sqlite3_close(writer); });
    // In the third row the recursive query adds 2001 items, numbered 1000 to 3000. They do not fit
    // into a cache of one page, so SQLite has to write changed pages into the database file before
    // any commit.
    QCOMPARE(sqlite3_exec(writer, writing.constData(), nullptr, nullptr, nullptr), SQLITE_OK);

    ZoteroImportPlugin plugin;
    QFile file(path);
    const QList<Document::Pointer> documents = plugin.openAndImportDocuments(nullptr, &file, true);
    QVERIFY(plugin.importSuccess());
    QVERIFY(titles(documents).contains(title));
    QVERIFY(!titles(documents).contains(notTitle));
}

// The expected texts are exact. In the first row each <p> and the inner </p> become a line break,
// but the last </p> stays, as there is no wrapper around this note.
void TestZoteroImportPlugin::prepareNote_data()
{
    QTest::addColumn<QString>("html");
    QTest::addColumn<QString>("expected");
    QTest::newRow("two paragraphs")
        << u"<p>One</p><p>Two</p>"_s << u"<m:linebreak/>One<m:linebreak/><m:linebreak/>Two</p>"_s;
    // The heading becomes bold text with a line break after it, and each list entry gets "* " in
    // front and a line break behind.
    QTest::newRow("heading and list")
        << u"<div class=\"zotero-note znv1\"><h1>Head</h1><ul><li>a</li><li>b</li></ul></div>"_s
        << u"<p><b>Head</b><m:linebreak/>* a<m:linebreak/>* b<m:linebreak/>"_s;
    // The wrapper goes with both of its tags, while the line feed inside it stays. The next row
    // has another attribute first, so the wrapper cannot be recognised by one fixed text.
    QTest::newRow("the wrapper of a note of a current version")
        << u"<div data-schema-version=\"8\"><p>One</p>\n</div>"_s
        << u"<m:linebreak/>One<m:linebreak/>\n"_s;
    QTest::newRow("the wrapper of a note that cites")
        << u"<div data-citation-items=\"%5B%7B%7D%5D\" data-schema-version=\"9\"><p>One</p></div>"_s
        << u"<m:linebreak/>One<m:linebreak/>"_s;
    // A paragraph with attributes is kept as it is, but the <br> in it is still replaced.
    QTest::newRow("markup no rule knows stays")
        << u"<p class=\"x\">Kept<br>line"_s << u"<p class=\"x\">Kept<m:linebreak/>line"_s;
}

void TestZoteroImportPlugin::prepareNote()
{
    QFETCH(QString, html);
    QFETCH(QString, expected);
    QCOMPARE(ZoteroImportPlugin::prepareNote(html), expected);
}

void TestZoteroImportPlugin::discovery()
{
    const QString home = QDir::homePath();
    // Deletes folders in the home folder, which is harmless only because main() has set HOME to a
    // temporary one. Without that, these two lines would remove the user's own Firefox profiles
    // and Zotero library.
    QDir(home + u"/.mozilla"_s).removeRecursively();
    QDir(home + u"/Zotero"_s).removeRecursively();
    QCOMPARE(ZoteroImportPlugin::findZoteroDatabase(), QString());

    // Zotero 5 and later keep their library in ~/Zotero.
    const QString standalone = writeFile(home + u"/Zotero"_s, u"zotero.sqlite"_s, "x");
    // The file holds a single letter, so the search goes by place and name and does not look into
    // the file.
    QCOMPARE(ZoteroImportPlugin::findZoteroDatabase(), standalone);

    // The Firefox profile marked "Default" wins over later ones.
    writeFile(home + u"/.mozilla/firefox"_s, u"profiles.ini"_s,
        "[Profile0]\nName=main\nPath=main.default\nDefault=1\n\n"
        "[Profile1]\nName=other\nPath=other\n");
    // The second profile has a Zotero folder too, but without a database in it.
    QDir().mkpath(home + u"/.mozilla/firefox/other/zotero"_s);
    const QString inProfile
        = writeFile(home + u"/.mozilla/firefox/main.default/zotero"_s, u"zotero.sqlite"_s, "x");
    // Path in profiles.ini is relative to the folder of that file, which gives
    // .mozilla/firefox/main.default.
    QCOMPARE(findFirefoxProfilePath(), home + u"/.mozilla/firefox/main.default"_s);
    // The library in ~/Zotero is still there, so this also shows that one in the Firefox profile
    // is preferred.
    QCOMPARE(ZoteroImportPlugin::findZoteroDatabase(), inProfile);
}

void TestZoteroImportPlugin::libraryAsZoteroKeepsIt_data()
{
    QTest::addColumn<QString>("script");
    QTest::newRow("current layout") << u"library-current-layout.sql"_s;
    QTest::newRow("userdata 63") << u"library-userdata-63.sql"_s;
}

void TestZoteroImportPlugin::libraryAsZoteroKeepsIt()
{
    // A researcher's library: a journal article with its PDF, a child note in the note
    // editor's markup and a web link, a book section, a preprint, a thesis, an organisation's
    // web page and a conference paper. Both layouts give the same documents.
    QFETCH(QString, script);
    // These scripts lie outside the data folder of this test, so the file is read here and
    // library() gets its text, which it recognises as SQL by the blanks.
    QFile sql(QFINDTESTDATA(u"../data/real-forms/"_s + script));
    QVERIFY(sql.open(QIODevice::ReadOnly));
    const QString path = library(QString::fromUtf8(sql.readAll()));
    QVERIFY(!path.isEmpty());
    // Through an import job, as File › Import reads it: the job turns the notes into ours.
    ZoteroImportPlugin plugin;
    ImportJob job(&plugin, new QFile(path), QUrl::fromLocalFile(path)); // owns the file
    // Called directly, so the documents are ready when it returns.
    job.run();
    QVERIFY2(plugin.importSuccess(), qPrintable(plugin.errorText()));
    QList<Document::Pointer> documents = job.documents();
    // Sorts by title, because the order of the import is not part of what is checked. The records
    // below have to be listed in the same order.
    std::sort(documents.begin(), documents.end(),
        [](const Document::Pointer &a, const Document::Pointer &b) {
            return a->fieldValue<QString>(Document::TitleField)
                < b->fieldValue<QString>(Document::TitleField);
        });
    // One list of "name=value" texts per document. A person is written as given names, a bar and
    // the last name, with "; " between persons; an organisation has nothing before the bar. The
    // lists are compared as a whole, so a field that is filled unexpectedly fails the test just as
    // a wrong value does.
    const QList<QStringList> records = QList<QStringList> {
        { u"type=%1"_s.arg(int(Document::Generic)), u"title=Attention over graphs"_s,
            u"authors=Wei|Zhang"_s, u"year=2021"_s, u"month=1"_s, u"day=5"_s, u"arxiv=2101.01234"_s,
            u"urls=http://arxiv.org/abs/2101.01234"_s, u"publisher=arXiv"_s },
        { u"type=%1"_s.arg(int(Document::WebPage)), u"title=Drinking-water fact sheet"_s,
            u"authors=|World Health Organization"_s, u"year=2023"_s, u"month=9"_s, u"day=13"_s,
            u"publication=WHO"_s,
            u"urls=https://www.example.int/news-room/fact-sheets/detail/drinking-water"_s,
            u"usertype=Fact sheet"_s, u"accessed=2024-01-10 09:30:00"_s },
        { u"type=%1"_s.arg(int(Document::Thesis)),
            u"title=Groundwater recharge in semi-arid catchments"_s,
            u"authors=Maria|Keller; Thomas|Weber"_s, u"year=2016"_s, u"pages=214"_s,
            u"institution=Universit\u00e4t Heidelberg"_s, u"city=Heidelberg"_s,
            u"usertype=PhD Thesis"_s },
        { u"type=%1"_s.arg(int(Document::BookSection)), u"title=Sampling rare species"_s,
            u"authors=Wei|Zhang"_s, u"editors=Ana|Garc\u00eda M\u00e1rquez"_s, u"year=2018"_s,
            u"publication=Methods in Ecology: A Handbook"_s, u"pages=45\u201367"_s,
            u"publisher=Springer International Publishing"_s, u"city=Cham"_s, u"edition=2nd"_s,
            u"isbn=978-3-319-12345-6"_s },
        { u"type=%1"_s.arg(int(Document::ConferenceProceedings)),
            u"title=Sparse models for speech"_s,
            u"authors=Wei|Zhang; Ana|Garc\u00eda M\u00e1rquez"_s, u"year=2019"_s, u"month=9"_s,
            u"publication=Proceedings of Interspeech 2019"_s, u"pages=1021-1025"_s,
            u"doi=10.21437/Interspeech.2019-1234"_s, u"publisher=ISCA"_s, u"city=Graz, Austria"_s },
        { u"type=%1"_s.arg(int(Document::JournalArticle)),
            u"title=Thermal transport in ab initio models of Bi2Te3 & related compounds"_s,
            u"authors=Hans-J\u00f6rg|M\u00fcller; Pieter J.|van der Berg; John|Smith Jr.; "
            "Siobh\u00e1n|O'Brien"_s,
            u"year=2020"_s, u"month=3"_s, u"day=15"_s, u"publication=Physical Review B"_s,
            u"volume=101"_s, u"issue=11"_s, u"pages=115201"_s, u"doi=10.1103/PhysRevB.101.115201"_s,
            u"urls=https://link.example.org/doi/10.1103/PhysRevB.101.115201 "
            "https://journals.example.org/prb/abstract/10.1103/PhysRevB.101.115201"_s,
            u"abstract=We compute the lattice thermal conductivity.\nA second paragraph of the "
            "abstract."_s,
            u"issn=2469-9950, 2469-9969"_s, u"accessed=2023-05-02 08:14:55"_s,
            u"note=<m:note><m:bold>Reading notes</m:bold><m:linebreak/><m:linebreak/>Compare "
            "<m:bold>Fig. 3</m:bold> with our data &amp; the model.<m:linebreak/> * phonon lifetimes<m:linebreak/> * grain size &lt; 10\u00a0nm<m:linebreak/></m:note>"_s,
            u"files=ABCD2345-paper.pdf"_s }
    };
    // Returns from the test when the numbers differ, so that at(i) below stays within both lists.
    QCOMPARE(documents.size(), records.size());
    for (qsizetype i = 0; i < records.size(); ++i)
        QCOMPARE(readableFields(documents.at(i)), records.at(i));
    // Its tags, automatic ones too, and the folder of its collection below the top one.
    QCOMPARE(documents.last()->tags(),
        (QStringList { u"Condensed Matter - Materials Science"_s, u"Folder - Chapter 2"_s,
            u"thermoelectrics"_s, u"to read"_s }));
}

// The order matters: the environment is set before anything can ask for a path, and the temporary
// home is declared first, so it is removed last, after the tests and the application are gone.
int main(int argc, char *argv[])
{
    // Home, data and settings of the run's own: copies land in its "Downloaded" folder.
    QTemporaryDir home;
    qputenv("HOME", home.path().toLocal8Bit());
    // Set as well as HOME, because values from the user's own session would take precedence over
    // the defaults below the home folder.
    qputenv("XDG_DATA_HOME", (home.path() + u"/data"_s).toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", (home.path() + u"/config"_s).toLocal8Bit());
    // The program's log too, instead of the working folder, which is the build folder's.
    if (auto *log = dynamic_cast<FileDebugLog *>(applicationDebugLog()))
        log->setLogFilePath(home.path() + u"/log"_s);
    QCoreApplication application(argc, argv);
    // Both names become part of the standard paths for data and settings, so they are set before
    // the tests use any of these.
    QCoreApplication::setOrganizationName(u"QuilleryTest"_s);
    QCoreApplication::setApplicationName(u"TestZoteroImportPlugin"_s);
    registerRecordTypes();
    TestZoteroImportPlugin test;
    // Tells QFINDTESTDATA where the sources are. libraryAsZoteroKeepsIt() needs it for its
    // relative path, so it has to come before the tests are run.
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_ZoteroImportPlugin.moc"
