/*
 * Drives the running program through its window with clicks, keys and drag events, then checks the
 * widgets, the library's documents and the files on disk. The test slots share one temporary home,
 * but each points the data directory at a folder of its own there before it starts a Program, so
 * no library sees another's papers. Interface changes arrive through the event loop, so many
 * checks poll with the QTRY macros, and a later step often relies on the state such a check has
 * waited for.
 */
#include "JourneySupport.h"

#include <common/SandboxedTestMain.h>

#include <organizer/Organizer.h>

#include <ui/details/DetailsNotesPane.h>
#include <ui/details/DocumentEditor.h>
#include <ui/details/FileListEdit.h>

#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QTemporaryDir>

#include <memory>

using namespace Qt::StringLiterals;
using namespace Journey;

class TestOrganisingJourneys : public Journey::Test
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void addedPapersAreFiledUnderPatternNames();
    void folderEmptiedAndRemovedKeepsItsDocuments();
    void recentlyAddedListsTheLaterListFirst();

private:
    // Holds the libraries and working files of all the tests and is deleted with the test object,
    // so names under it have to differ from test to test.
    QTemporaryDir m_home;
};

void TestOrganisingJourneys::initTestCase()
{
    // A failure in initTestCase makes Qt Test skip the test functions, so none of them runs
    // without a home to write to.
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
    // QFile::copy neither creates folders nor overwrites, hence the mkpath before it. Importing
    // copies also keeps the organiser from moving the test data itself.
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
    // Set before the import so that the papers are filed as they come in. With these formats a
    // paper titled T is expected at "Organised Papers/Papers/T.pdf": the folder format gives the
    // middle part, "%t" the name, and the extension is kept.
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
    // Needed before the lookups below: QHash::value returns a null pointer for a title that is
    // missing, and the calls through it would crash.
    QVERIFY(library.contains(meltwater) && library.contains(retrieval));
    // Filing may finish after the row has appeared, so the path is read afresh from the document
    // at each poll.
    QTRY_COMPARE_WITH_TIMEOUT(
        library.value(meltwater)->files().constFirst().localFilePath(), filedMeltwater, 30000);
    QTRY_COMPARE_WITH_TIMEOUT(
        library.value(retrieval)->files().constFirst().localFilePath(), filedRetrieval, 30000);
    // The user's own file was copied, the downloaded one moved, its emptied folder removed.
    QVERIFY(QFile::exists(filedMeltwater));
    QVERIFY(QFile::exists(filedRetrieval));
    QVERIFY(QFile::exists(mine));
    // The folder checked is "fetched", which held nothing but the moved paper; the download
    // location above it has to stay.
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

// The user makes a folder, drags two papers onto it, takes one out again with "Remove from
// Collection" from its row's menu, then removes the folder from the sidebar's menu: the folder
// is gone and both papers are still in the library, not in the trash.
void TestOrganisingJourneys::folderEmptiedAndRemovedKeepsItsDocuments()
{
    useDataDirectory(m_home.filePath(u"library-folder"_s));
    Program program;
    QVERIFY(program.start());
    MainWindow *window = program.window();
    skipTips(window);
    QVERIFY(
        importList(program, QFINDTESTDATA("data/field-ecology.bib"), int(bibtexTitles().size())));
    FiltersView *sidebar = window->form()->foldersView;
    QVERIFY(clickSidebarEntry(window, u"Create Folder..."_s));
    QLineEdit *name = nullptr;
    // The assignment sits inside the condition so that each poll looks at the focus again, until
    // the name editor has it.
    QTRY_VERIFY((name = qobject_cast<QLineEdit *>(QApplication::focusWidget())));
    // Selects whatever name the editor opened with, so that the typed one replaces it.
    QTest::keyClick(name, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(name, u"Dispersal"_s);
    QTest::keyClick(name, Qt::Key_Return);
    QTRY_VERIFY(findEntry(sidebar->model(), u"Dispersal"_s).isValid());

    QVERIFY(clickSidebarEntry(window, u"All Documents"_s));
    DocumentsView *table = program.table();
    const QStringList titles { bibtexTitles().at(4), bibtexTitles().at(5) };
    QVERIFY(clickTitle(table, titles.at(0)));
    QVERIFY(clickTitle(table, titles.at(1), Qt::ControlModifier));
    QTRY_COMPARE(table->selectionModel()->selectedRows().size(), 2);
    // The caller owns what mimeData() returns, while the drag events only point to it, so it has
    // to outlive all three.
    std::unique_ptr<QMimeData> dragged(
        table->model()->mimeData(table->selectionModel()->selectedRows()));
    QVERIFY(dragged);
    const QPoint onFolder
        = sidebar->visualRect(findEntry(sidebar->model(), u"Dispersal"_s)).center();
    // The events are built by hand because QDrag::exec would block in a drag loop of its own. They
    // go to the viewport since visualRect() gives viewport coordinates.
    QDragEnterEvent enter(onFolder, Qt::CopyAction, dragged.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(sidebar->viewport(), &enter);
    QDragMoveEvent move(onFolder, Qt::CopyAction, dragged.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(sidebar->viewport(), &move);
    QDropEvent drop(onFolder, Qt::CopyAction, dragged.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(sidebar->viewport(), &drop);

    QVERIFY(clickSidebarEntry(window, u"Dispersal"_s));
    QTRY_COMPARE(shownTitles(table), titles);
    QVERIFY(clickTitle(table, titles.at(0)));
    const QPoint onRow = rowPoint(table, rowOfTitle(table, titles.at(0)));
    QContextMenuEvent opened(QContextMenuEvent::Mouse, onRow,
        table->viewport()->mapToGlobal(onRow), Qt::NoModifier);
    // sendEvent returns only once the event is handled, so the menu has to open without blocking
    // for the lines below to find and click it.
    QApplication::sendEvent(table->viewport(), &opened);
    QMenu *menu = nullptr;
    QTRY_VERIFY((menu = qobject_cast<QMenu *>(QApplication::activePopupWidget())));
    QAction *takeOut = nullptr;
    for (QAction *entry : menu->actions()) {
        if (entry->objectName() == u"removeFromFolderAction"_s)
            takeOut = entry;
    }
    // takeOut is still null if no entry had that name; the check stops the test before the pointer
    // is used.
    QVERIFY(takeOut && takeOut->isEnabled());
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(takeOut).center());
    QTRY_COMPARE(shownTitles(table), QStringList { titles.at(1) });

    menu = openSidebarMenu(window, u"Dispersal"_s);
    QVERIFY(menu);
    QAction *remove = nullptr;
    for (QAction *entry : menu->actions()) {
        if (entry->text() == u"Remove Folder"_s)
            remove = entry;
    }
    QVERIFY(remove && remove->isEnabled());
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(remove).center());
    QTRY_VERIFY_WITH_TIMEOUT(!findEntry(sidebar->model(), u"Dispersal"_s).isValid(), 10000);
    // Asked first, and answered yes by the journey.
    QCOMPARE(program.questions,
        QStringList { u"Remove folder 'Dispersal'? This action can not be reversed."_s });
    QVERIFY(screenshot(window, u"journey-folder-removed.png"_s));
    const QHash<QString, Document::Pointer> library = libraryByTitle(window);
    for (const QString &title : titles) {
        QVERIFY2(library.value(title), qPrintable(title));
        QVERIFY(!isInTrash(library.value(title)));
        // The first paper was taken out by hand, the second was still inside when the folder went;
        // neither may keep a link to it.
        QVERIFY(library.value(title)->folders().isEmpty());
    }
    QVERIFY(clickSidebarEntry(window, u"All Documents"_s));
    QTRY_COMPARE(table->model()->rowCount(), int(bibtexTitles().size()));
}

// Two lists come in a second apart, the later one's authors last in the alphabet. Recently
// Added lists the later list first, sorted by the date added as its header shows, and the
// header then sorts by the Authors the user clicks.
void TestOrganisingJourneys::recentlyAddedListsTheLaterListFirst()
{
    useDataDirectory(m_home.filePath(u"library-recently-added"_s));
    const QString earlier = m_home.filePath(u"earlier.bib"_s);
    const QString later = m_home.filePath(u"later.bib"_s);
    for (const auto &[path, author] : { std::pair { earlier, "Aalto" }, { later, "Zorn" } }) {
        QFile list(path);
        QVERIFY(list.open(QIODevice::WriteOnly));
        // For "Aalto" and i = 0 this writes the key Aalto0, the author "Aalto, Ruth" and the title
        // "Paper 0 by Aalto", so no two of the six entries share a key or title.
        for (int i = 0; i < 3; ++i)
            list.write("@article{" + QByteArray(author) + QByteArray::number(i) + ", author = {"
                + author + ", Ruth}, title = {Paper " + QByteArray::number(i) + " by " + author
                + "}, year = {2001}}\n");
    }
    Program program;
    QVERIFY(program.start());
    MainWindow *window = program.window();
    DocumentsView *table = program.table();
    QVERIFY(importList(program, earlier, 3));
    // The date added counts whole seconds.
    QTest::qWait(1100);
    // The number is the table's total after the import, 3 + 3, not the papers added.
    QVERIFY(importList(program, later, 6));
    // Gives each row's first author with the name parts joined, so "Zorn, Ruth" in the list reads
    // "Ruth Zorn". A row without authors gives an empty string, as value(0) tolerates an empty
    // list.
    const auto authors = [table] {
        QStringList shown;
        for (int row = 0; row < table->model()->rowCount(); ++row) {
            shown << documentAt(table, row)
                         ->fieldValue<QVariant>(Document::AuthorsField)
                         .value<QList<QStringList>>()
                         .value(0)
                         .join(u' ');
        }
        return shown;
    };
    const QStringList laterFirst { u"Ruth Zorn"_s, u"Ruth Zorn"_s, u"Ruth Zorn"_s,
        u"Ruth Aalto"_s, u"Ruth Aalto"_s, u"Ruth Aalto"_s };

    QVERIFY(clickSidebarEntry(window, u"Recently Added"_s));
    QHeaderView *header = table->horizontalHeader();
    QTRY_COMPARE(header->sortIndicatorSection(), table->fieldColumn(Document::AddedField));
    QCOMPARE(header->sortIndicatorOrder(), Qt::DescendingOrder);
    QTRY_COMPARE(authors(), laterFirst);
    QVERIFY(screenshot(window, u"journey-recently-added.png"_s));

    const int authorsColumn = table->fieldColumn(Document::AuthorsField);
    // The middle of the section is clicked because a press near its edge would resize the column.
    // sectionViewportPosition() allows for a scrolled header.
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
        QPoint(header->sectionViewportPosition(authorsColumn) + header->sectionSize(authorsColumn) / 2,
            header->height() / 2));
    QTRY_COMPARE(header->sortIndicatorSection(), authorsColumn);
    // Either direction is accepted for the click. Descending by surname puts Zorn before Aalto, as
    // in laterFirst; ascending is the exact reverse, since the three rows of each author read the
    // same.
    QStringList sorted = laterFirst;
    if (header->sortIndicatorOrder() == Qt::AscendingOrder)
        std::reverse(sorted.begin(), sorted.end());
    QTRY_COMPARE(authors(), sorted);
}

// The .moc include after this is needed because a class with Q_OBJECT is defined in a source file
// rather than a header.
QUILLERY_SANDBOXED_TEST_MAIN(TestOrganisingJourneys)
#include "tst_OrganisingJourneys.moc"
