/*
 * Exercises FolderManagerImport without a GUI, first its path rules with null collaborators, then
 * real imports through ImportExportManager into a MemoryLibrary. The import tests call fileAdded
 * directly, so no folder monitor has to notice a change. A batch is then followed through its
 * signals: importCollectionCreated hands it over, and allJobsFinished reports the documents once
 * the event loop has run. The tests share one temporary directory and write to differently named
 * sub-folders, so files from one case do not turn up in another.
 */
#include "ImportTestSupport.h"

#include <data/records/DocumentCopyMovePolicy.h>
#include <importExport/FolderManagerImport.h>
#include <importExport/ImportExportManager.h>
#include <shared/MonitoredFolders.h>

#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

using States = QMap<QString, QVariant>;

class TestFolderManagerImport : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void onlyPdfFilesCount_data();
    void onlyPdfFilesCount();
    void oneMonitorPerOutermostCheckedFolder();
    void addCheckedFolder_data();
    void addCheckedFolder();
    void newFilesJoinOneBatch_data();
    void newFilesJoinOneBatch();
    void fileFoundAsABatchEndsStartsTheNext();

private:
    QTemporaryDir m_dir;
};

void TestFolderManagerImport::initTestCase()
{
    // Must precede anything that asks for a standard path, or that path would resolve to the
    // user's own directories. A failure in this function keeps the test functions from running.
    QStandardPaths::setTestModeEnabled(true);
    registerRecordTypes();
    QVERIFY(m_dir.isValid());
}

void TestFolderManagerImport::onlyPdfFilesCount_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("counts");
    QTest::newRow("pdf") << u"a.pdf"_s << true;
    QTest::newRow("PDF in capitals") << u"B.PDF"_s << true;
    QTest::newRow("text") << u"c.txt"_s << false;
    // A plain test for a name ending in "pdf" would wrongly accept this one, as its QFileInfo
    // suffix is empty.
    QTest::newRow("name without suffix") << u"pdf"_s << false;
}

void TestFolderManagerImport::onlyPdfFilesCount()
{
    QFETCH(QString, name);
    QFETCH(bool, counts);
    FolderManagerImport folders({}, nullptr, nullptr, nullptr);
    // The file is never created, so the answer has to come from the name alone.
    QCOMPARE(folders.isMonitoredFile(QFileInfo(m_dir.filePath(name))), counts);
}

void TestFolderManagerImport::oneMonitorPerOutermostCheckedFolder()
{
    const QString root = m_dir.filePath(u"outermost"_s);
    // "papers/2020" lies inside a checked folder and needs no monitor of its own. "papers-old"
    // merely shares the leading text of "papers", so a prefix comparison that ignores the
    // separator would lose it.
    const States states { { root + u"/papers"_s, int(Qt::Checked) },
        { root + u"/papers/2020"_s, int(Qt::Checked) },
        { root + u"/papers-old"_s, int(Qt::Checked) },
        { root + u"/partly"_s, int(Qt::PartiallyChecked) },
        { root + u"/papers/skipped"_s, int(Qt::Unchecked) },
        // added later by itself: the scan of its ancestor does not reach it
        { root + u"/papers/skipped/wanted"_s, int(Qt::Checked) },
        // as the preferences page names folders
        { root + u"/papers/unticked on the page/"_s, int(Qt::Unchecked) } };
    FolderManagerImport folders(states, nullptr, nullptr, nullptr);
    // The comparison depends on order: '-' sorts before '/', which puts "papers-old" ahead of
    // "papers/skipped/wanted".
    QCOMPARE(folders.watchedFolders(),
        (QStringList { root + u"/papers"_s, root + u"/papers-old"_s,
            root + u"/papers/skipped/wanted"_s }));
    QCOMPARE(folders.checkedFolders(), states);
    QVERIFY(!folders.isMonitoredFolder(QDir(root + u"/papers/skipped"_s)));
    // The key in the map ends with a slash and this QDir path does not, yet they must match.
    QVERIFY(!folders.isMonitoredFolder(QDir(root + u"/papers/unticked on the page"_s)));
    // No entry names "2021", so it takes the state of its nearest listed ancestor, "papers".
    QVERIFY(folders.isMonitoredFolder(QDir(root + u"/papers/2021"_s)));

    folders.setCheckedFolders({});
    QVERIFY(folders.watchedFolders().isEmpty());
}

void TestFolderManagerImport::addCheckedFolder_data()
{
    QTest::addColumn<bool>("recursive");
    QTest::newRow("with sub-folders") << true;
    QTest::newRow("without sub-folders") << false;
}

void TestFolderManagerImport::addCheckedFolder()
{
    QFETCH(bool, recursive);
    const QString root = m_dir.filePath(u"watched-"_s + QString::number(recursive));
    const QString first = root + u"/first"_s;
    const QString second = root + u"/second"_s;
    // Both must exist on disk: "second" has no entry beforehand, so a non-recursive add can learn
    // of it only by listing the root.
    QVERIFY(QDir().mkpath(first) && QDir().mkpath(second));
    const QString elsewhere = m_dir.filePath(u"elsewhere"_s);

    FolderManagerImport folders({ { first, int(Qt::Checked) }, { elsewhere, int(Qt::Unchecked) } },
        nullptr, nullptr, nullptr);
    folders.addCheckedFolder(root, recursive);

    // With sub-folders, the root's entry replaces that of "first". Without them, "first" turns
    // from checked to unchecked and "second" gains an unchecked entry. "elsewhere" is outside the
    // root and stays as it was in both cases.
    States expected { { root, int(Qt::Checked) }, { elsewhere, int(Qt::Unchecked) } };
    if (!recursive) {
        expected.insert(first, int(Qt::Unchecked));
        expected.insert(second, int(Qt::Unchecked));
    }
    QCOMPARE(folders.checkedFolders(), expected);
    // A separate object reads the states back, which shows that they were stored and not just kept
    // in memory.
    QCOMPARE(MonitoredFolders(u"monitor"_s).folderStatusList(), expected);
    QCOMPARE(folders.isMonitoredFolder(QDir(first)), recursive);
    QVERIFY(folders.isMonitoredFolder(QDir(root)));
}

void TestFolderManagerImport::newFilesJoinOneBatch_data()
{
    QTest::addColumn<bool>("withImportFolder");
    QTest::newRow("into \"Automatically Imported\"") << true;
    QTest::newRow("into the library") << false;
}

void TestFolderManagerImport::newFilesJoinOneBatch()
{
    QFETCH(bool, withImportFolder);
    const QString folder = m_dir.filePath(u"new-"_s + QString::number(withImportFolder));
    const QStringList files = { writeFile(folder, u"a.pdf"_s, pdfBytes() + "a"),
        writeFile(folder, u"b.PDF"_s, pdfBytes() + "b") };

    MemoryLibrary library;
    Folder *imported = nullptr;
    if (withImportFolder) {
        imported = new Folder(u"Automatically Imported"_s, library.group, library.group,
            &library.store); // owned by the group
        library.group->addFolder(imported);
    }
    // The policy and manager are declared before the importer that points to them, so they are
    // destroyed after it.
    DocumentCopyMovePolicy policy(nullptr);
    ImportExportManager manager;
    FolderManagerImport folders({}, &manager, &library.store, &policy);
    QCOMPARE(folders.importGroup(), library.group);
    QCOMPARE(folders.automaticallyImportedFolder(), imported);

    // Both spies must exist before fileAdded, because the counts are checked right after the loop
    // with no event loop in between.
    QSignalSpy started(&folders, &FolderManagerImport::importJobsStarted);
    QSignalSpy created(&folders, &FolderManagerImport::importCollectionCreated);
    for (const QString &file : files)
        folders.fileAdded(file);
    QCOMPARE(started.count(), 2);
    // Two jobs but one collection: the second file joined the batch that the first one opened.
    QCOMPARE(created.count(), 1);
    auto *batch = created.first().at(0).value<ImportJobCollection *>();
    QSignalSpy finished(batch, &ImportJobCollection::allJobsFinished);
    QVERIFY(finished.wait(20000));
    QCOMPARE(finished.count(), 1);

    const QList<Document::Pointer> documents
        = finished.first().at(0).value<QList<Document::Pointer>>();
    QCOMPARE(documents.size(), 2);
    // The cast gives both branches a common type; without an import folder, the library group
    // itself must accept the documents.
    Filter *target = imported ? static_cast<Filter *>(imported) : library.group;
    for (const Document::Pointer &document : documents) {
        QCOMPARE(document->group(), library.group);
        QVERIFY(target->accepts(document));
    }

    // Once the receiver deletes the batch, the next file starts another.
    delete batch; // the receiver's part
    folders.fileAdded(writeFile(folder, u"c.pdf"_s, pdfBytes() + "c"));
    QCOMPARE(created.count(), 2);
    // Waiting here lets the last import end before the local objects it uses are destroyed.
    QSignalSpy nextFinished(
        created.last().at(0).value<ImportJobCollection *>(), &ImportJobCollection::allJobsFinished);
    QVERIFY(nextFinished.wait(20000));
}

// The receiver deletes a batch later, on its report: a file the monitor reports before then goes
// to a new batch, not to one that has reported and is about to go.
void TestFolderManagerImport::fileFoundAsABatchEndsStartsTheNext()
{
    const QString folder = m_dir.filePath(u"ending"_s);
    MemoryLibrary library;
    DocumentCopyMovePolicy policy(nullptr);
    ImportExportManager manager;
    FolderManagerImport folders({}, &manager, &library.store, &policy);
    QList<QList<Document::Pointer>> reports;
    const QString late = writeFile(folder, u"late.pdf"_s, pdfBytes() + "late");
    // The lambda runs inside fileAdded, so both connections are in place before the event loop can
    // deliver the batch's report.
    connect(&folders, &FolderManagerImport::importCollectionCreated, this,
        [&](ImportJobCollection *batch) {
            // Slots run in connection order, but deleteLater only posts the deletion, so the batch
            // still exists when the next slot calls fileAdded.
            connect(batch, &ImportJobCollection::allJobsFinished, batch, &QObject::deleteLater);
            connect(batch, &ImportJobCollection::allJobsFinished, this,
                [&](const QList<Document::Pointer> &documents) {
                    reports.append(documents);
                    // The second batch reports here too. The size is 1 after the first report and
                    // 2 after the second, so the late file is added just once.
                    if (reports.size() == 1)
                        folders.fileAdded(late); // before the deferred deletion
                });
        });
    folders.fileAdded(writeFile(folder, u"first.pdf"_s, pdfBytes() + "first"));
    QTRY_COMPARE_WITH_TIMEOUT(reports.size(), 2, 20000);
    // The late file must be alone in the second report, without the document from the first batch.
    QCOMPARE(reports.at(1).size(), 1);
    QCOMPARE(reports.at(1).first()->files().first().localFilePath(), late);
    QCOMPARE(reports.at(1).first()->group(), library.group);
}

QTEST_GUILESS_MAIN(TestFolderManagerImport)
#include "tst_FolderManagerImport.moc"
