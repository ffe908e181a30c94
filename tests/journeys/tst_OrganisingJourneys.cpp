#include "JourneySupport.h"

#include <common/SandboxedTestMain.h>

#include <organizer/Organizer.h>

#include <ui/details/DetailsNotesPane.h>
#include <ui/details/DocumentEditor.h>
#include <ui/details/FileListEdit.h>

#include <QTemporaryDir>

using namespace Qt::StringLiterals;
using namespace Journey;

class TestOrganisingJourneys : public Journey::Test
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void addedPapersAreFiledUnderPatternNames();

private:
    QTemporaryDir m_home;
};

void TestOrganisingJourneys::initTestCase()
{
    QVERIFY(m_home.isValid());
    QVERIFY(prepareProgram());
}

void TestOrganisingJourneys::addedPapersAreFiledUnderPatternNames()
{
    useDataDirectory(m_home.filePath(u"library-9"_s));
    // One paper in a folder of the user's, one that the program downloaded earlier.
    const QString papers = QFINDTESTDATA("data/papers");
    const QString mine = m_home.filePath(u"my papers/meltwater.pdf"_s);
    QVERIFY(QDir().mkpath(QFileInfo(mine).absolutePath()));
    QVERIFY(QFile::copy(papers + u"/meltwater.pdf"_s, mine));
    const QString downloaded = Locations::downloadLocation() + u"/fetched/retrieval.pdf"_s;
    QVERIFY(QDir().mkpath(QFileInfo(downloaded).absolutePath()));
    QVERIFY(QFile::copy(papers + u"/retrieval.pdf"_s, downloaded));

    Program program;
    QVERIFY(program.start());
    MainWindow *window = program.window();
    // The organiser switched on in the library's settings.
    const QString folder = m_home.filePath(u"Organised Papers"_s);
    Organizer *organizer = window->organizer();
    QVERIFY(organizer);
    organizer->setOrganizerLocation(folder);
    organizer->setCopyToCollectionEnabled(true);
    organizer->setRenameEnabled(true);
    organizer->setOrganizeFileFormat(u"%t"_s);
    organizer->setSubFoldersEnabled(true);
    organizer->setOrganizeFolderFormat(u"Papers"_s);

    QVERIFY(clickSidebarEntry(window, u"All Documents"_s));
    program.dialogs()->files = QStringList { mine, downloaded };
    QVERIFY(chooseMenuEntry(window, program.form()->menuFile, program.form()->actionImportFile));
    QTRY_COMPARE_WITH_TIMEOUT(program.table()->model()->rowCount(), 2, 60000);
    waitForJobs(window);

    const QString meltwater = paperTitles().at(1);
    const QString retrieval = paperTitles().at(2);
    const QString filedMeltwater = folder + u"/Papers/"_s + meltwater + u".pdf"_s;
    const QString filedRetrieval = folder + u"/Papers/"_s + retrieval + u".pdf"_s;
    const QHash<QString, Document::Pointer> library = libraryByTitle(window);
    QVERIFY(library.contains(meltwater) && library.contains(retrieval));
    QTRY_COMPARE_WITH_TIMEOUT(
        library.value(meltwater)->files().constFirst().localFilePath(), filedMeltwater, 30000);
    QTRY_COMPARE_WITH_TIMEOUT(
        library.value(retrieval)->files().constFirst().localFilePath(), filedRetrieval, 30000);
    // The user's own file was copied, the downloaded one moved, its emptied folder removed.
    QVERIFY(QFile::exists(filedMeltwater));
    QVERIFY(QFile::exists(filedRetrieval));
    QVERIFY(QFile::exists(mine));
    QVERIFY(!QFileInfo::exists(QFileInfo(downloaded).absolutePath()));
    QVERIFY(QFileInfo(Locations::downloadLocation()).isDir());

    // The details pane shows the new place.
    QVERIFY(clickTitle(program.table(), retrieval));
    FileListEdit *files = window->form()->detailsNotesPane->documentEditor()->filesEdit();
    QTRY_COMPARE(files->fileList().size(), 1);
    QCOMPARE(files->fileList().constFirst().localFilePath(), filedRetrieval);
    QCOMPARE(files->displayNameForFile(files->fileList().constFirst(), library.value(retrieval)),
        retrieval + u".pdf"_s);
    QVERIFY(program.warnings.isEmpty());
    QVERIFY(screenshot(window, u"journey-9-organised.png"_s));
}

QUILLERY_SANDBOXED_TEST_MAIN(TestOrganisingJourneys)
#include "tst_OrganisingJourneys.moc"
