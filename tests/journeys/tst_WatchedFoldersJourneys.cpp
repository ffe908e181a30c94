#include "JourneySupport.h"

#include <common/SandboxedTestMain.h>
#include <common/SpecialFiles.h>

#include <data/records/DocumentFile.h>
#include <data/records/DocumentType.h>
#include <data/records/FieldDescriptor.h>
#include <shared/Locations.h>
#include <shared/MonitoredFolders.h>
#include <ui/details/DetailsNotesPane.h>
#include <ui/details/DocumentEditor.h>
#include <ui/dialogs/FolderImportDialog.h>
#include <ui/dialogs/NotificationBar.h>
#include <ui/preferences/DirModelCheckable.h>
#include <ui/preferences/FieldsForm.h>
#include <ui/preferences/FolderMonitorForm.h>
#include <ui/preferences/PreferencesDialog.h>

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileSystemModel>
#include <QListView>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTreeView>

#include <functional>

using namespace Qt::StringLiterals;
using namespace Journey;

// Options › Watched Folders: a folder of the user's ticked in the tree and kept with OK, a PDF
// put there afterwards lands in the library. Options › Document Details: an optional field
// ticked for the type of the selected paper, and the details editor shows it. File › Add Files
// twice from one folder: the folder's other PDF is offered, reviewed and imported. File › Add
// Folder: OK waits for a folder picked in the tree, a typed path picks none; the folder picked
// without its subfolders adds only its own PDF, passing by the pipes in it without a freeze,
// and the next folder dialog remembers the choice.
class TestWatchedFoldersJourneys : public Journey::Test
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void watchedFolderAndDocumentDetails();
    void otherPdfsOfAFolderAreOffered();
    void folderAddedThroughTheFolderDialog();
    void paperAddedWhileClosedAndTwoCopiesOfOne();

private:
    // Runs the journey's steps on the preferences window once it shows.
    static void whenPreferencesShown(std::function<void(PreferencesDialog *)> steps)
    {
        auto *timer = new QTimer(qApp); // deletes itself once it ran the steps
        timer->setInterval(50);
        QObject::connect(timer, &QTimer::timeout, timer, [timer, steps] {
            auto *dialog = qobject_cast<PreferencesDialog *>(QApplication::activeModalWidget());
            if (!dialog || !dialog->isVisible())
                return;
            timer->stop();
            timer->deleteLater();
            steps(dialog);
        });
        timer->start();
    }
    static void clickTab(QTabWidget *tabs, const QString &title)
    {
        for (int index = 0; index < tabs->count(); ++index) {
            if (tabs->tabText(index) == title) {
                QTabBar *bar = tabs->tabBar();
                QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(index).center());
            }
        }
    }
    static void save(QWidget *widget, const QString &name)
    {
        QTest::qWait(300);
        widget->grab().save(QCoreApplication::applicationDirPath() + u'/' + name);
    }
    static void clickButton(QDialog *dialog, QDialogButtonBox::StandardButton which)
    {
        QTest::mouseClick(
            dialog->findChild<QDialogButtonBox *>(u"buttonBox"_s)->button(which), Qt::LeftButton);
    }
    // A click on the item's row, then the space bar, which ticks its box.
    static void tickWithSpace(QAbstractItemView *view, const QModelIndex &index)
    {
        view->scrollTo(index);
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(index).center());
        QTest::keyClick(view, Qt::Key_Space);
    }

    QTemporaryDir m_home;
};

void TestWatchedFoldersJourneys::initTestCase()
{
    QVERIFY(m_home.isValid());
    QVERIFY(prepareProgram());
}

void TestWatchedFoldersJourneys::watchedFolderAndDocumentDetails()
{
    useDataDirectory(m_home.filePath(u"library"_s));
    Settings::global()->setValue(Settings::FolderMonitoring_Enabled, true);
    const QString watched = m_home.filePath(u"Journal club ü/incoming papers"_s);
    QVERIFY(QDir().mkpath(watched));
    Program program;
    QVERIFY(program.start());
    MainWindow *window = program.window();

    // Watched Folders: the folder ticked with the space bar, kept with OK.
    bool pageFound = false;
    int shownState = -1;
    whenPreferencesShown([&](PreferencesDialog *dialog) {
        clickTab(dialog->tabWidget(), u"Watched Folders"_s);
        auto *page = dialog->findChild<FolderMonitorForm *>();
        pageFound = page != nullptr;
        if (!page) {
            clickButton(dialog, QDialogButtonBox::Cancel);
            return;
        }
        auto *tree = page->findChild<QTreeView *>(u"folderListView"_s);
        auto *model = qobject_cast<DirModelCheckable *>(tree->model());
        const QModelIndex folder = model->index(watched);
        tree->scrollTo(folder);
        QTest::qWait(300); // the tree lists the folders on the way as they are read
        tickWithSpace(tree, model->index(watched));
        shownState = model->index(watched).data(Qt::CheckStateRole).toInt();
        save(dialog, u"watched-folders-journey-ticked.png"_s);
        clickButton(dialog, QDialogButtonBox::Ok);
    });
    QVERIFY(chooseMenuEntry(window, program.form()->menuSettings, program.form()->actionOptions));
    QTRY_VERIFY(!QApplication::activeModalWidget());
    if (!pageFound)
        QSKIP("the preferences window does not hold the Watched Folders page in this build");
    QCOMPARE(shownState, int(Qt::Checked));
    const QString key = QDir::fromNativeSeparators(watched) + u'/';
    QCOMPARE(MonitoredFolders(u"monitor"_s).folderStatusList(),
        (QMap<QString, QVariant> { { key, int(Qt::Checked) } }));

    // A paper put into the folder afterwards is imported.
    QVERIFY(clickSidebarEntry(window, u"All Documents"_s));
    QVERIFY(QFile::copy(
        QFINDTESTDATA("data/papers") + u"/meltwater.pdf"_s, watched + u"/meltwater.pdf"_s));
    QTRY_COMPARE_WITH_TIMEOUT(program.table()->model()->rowCount(), 1, 60000);
    waitForJobs(window);
    const Document::Pointer paper = documentAt(program.table(), 0);
    QCOMPARE(QFileInfo(paper->files().constFirst().localFilePath()).absoluteFilePath(),
        QFileInfo(watched + u"/meltwater.pdf"_s).absoluteFilePath());
    QVERIFY(screenshot(window, u"watched-folders-journey-imported.png"_s));

    // Document Details: an optional field the editor does not show yet for the paper's type.
    QVERIFY(clickRow(program.table(), 0));
    DocumentEditor *editor = program.form()->detailsNotesPane->documentEditor();
    const Document::Type type = paper->type();
    const auto shown = [editor](Document::Field field) {
        QWidget *row = editor->fieldEditor(field);
        return row && row->isVisibleTo(editor);
    };
    Document::Field field = Document::NullField;
    QStringList core;
    for (const FieldDescriptor &descriptor : FieldDescriptor::allFieldsForType(type))
        core << QString::number(descriptor.field());
    for (int value = Document::AdvisorField; value <= Document::YearField; ++value) {
        const auto candidate = Document::Field(value);
        if (!QMetaEnum::fromType<Document::Field>().valueToKey(value)
            || core.contains(QString::number(value)) || shown(candidate)
            || !DocumentEditor::canCreateEditor(FieldDescriptor(candidate, type).editorType()))
            continue;
        field = candidate;
        break;
    }
    QVERIFY(field != Document::NullField);

    QString comboType;
    whenPreferencesShown([&](PreferencesDialog *dialog) {
        clickTab(dialog->tabWidget(), u"Document Details"_s);
        auto *page = dialog->findChild<FieldsForm *>();
        comboType = page->findChild<QComboBox *>(u"typeCombo"_s)->currentText();
        auto *list = page->findChild<QListView *>(u"listView"_s);
        for (int row = 0; row < list->model()->rowCount(); ++row) {
            const QModelIndex index = list->model()->index(row, 0);
            if (index.data(Qt::UserRole).value<Document::Field>() == field)
                tickWithSpace(list, index);
        }
        save(dialog, u"watched-folders-journey-document-details.png"_s);
        clickButton(dialog, QDialogButtonBox::Ok);
    });
    QVERIFY(chooseMenuEntry(window, program.form()->menuSettings, program.form()->actionOptions));
    QTRY_VERIFY(!QApplication::activeModalWidget());
    QCOMPARE(comboType, DocumentType::fromId(type)->caption());
    bool stored = false;
    for (const FieldDescriptor &descriptor : FieldDescriptor::userFieldsForType(type))
        stored = stored || descriptor.field() == field;
    QVERIFY(stored);
    QTRY_VERIFY(shown(field));
    QVERIFY(screenshot(window, u"watched-folders-journey-field-shown.png"_s));

    // The folder is removed and made again (as a drive's folder is when it is taken out and
    // put back): a paper put in then comes in.
    QVERIFY(QDir(watched).removeRecursively());
    QTest::qWait(1000);
    QVERIFY(QDir().mkpath(watched));
    QVERIFY(QFile::copy(
        QFINDTESTDATA("data/papers") + u"/retrieval.pdf"_s, watched + u"/retrieval.pdf"_s));
    QTRY_COMPARE_WITH_TIMEOUT(program.table()->model()->rowCount(), 2, 60000);
    waitForJobs(window);
    QVERIFY(screenshot(window, u"watched-folders-journey-back-again.png"_s));
}

void TestWatchedFoldersJourneys::otherPdfsOfAFolderAreOffered()
{
    useDataDirectory(m_home.filePath(u"library-suggest"_s));
    const QString folder = m_home.filePath(u"Downloads ü"_s);
    QVERIFY(QDir().mkpath(folder));
    const QString papers = QFINDTESTDATA("data/papers");
    for (const QString &name : { u"meltwater.pdf"_s, u"retrieval.pdf"_s, u"seed-dispersal.pdf"_s })
        QVERIFY(QFile::copy(papers + u'/' + name, folder + u'/' + name));
    Program program;
    QVERIFY(program.start());
    MainWindow *window = program.window();
    QVERIFY(clickSidebarEntry(window, u"All Documents"_s));

    // The first PDF from the folder offers nothing; the second offers the one left.
    NotificationBar *bar = program.form()->notificationBar;
    int rows = 0;
    for (const QString &name : { u"meltwater.pdf"_s, u"retrieval.pdf"_s }) {
        program.dialogs()->files = QStringList { folder + u'/' + name };
        QVERIFY(
            chooseMenuEntry(window, program.form()->menuFile, program.form()->actionImportFile));
        ++rows;
        QTRY_COMPARE_WITH_TIMEOUT(program.table()->model()->rowCount(), rows, 60000);
        waitForJobs(window);
        if (rows == 1) {
            QTest::qWait(500);
            QVERIFY(!bar->currentNotification()
                || !bar->currentNotification()->text().contains(u"other PDF"_s));
        }
    }
    // A loaded machine can take well over ten seconds to make the offer.
    const auto shownText = [bar] {
        return bar->currentNotification() ? bar->currentNotification()->text() : u"nothing"_s;
    };
    QTRY_VERIFY2_WITH_TIMEOUT(shownText().startsWith(u"We found 1 other PDF file in"_s),
        qPrintable(u"The bar shows: "_s + shownText()), 30000);
    QVERIFY(screenshot(window, u"folder-pdfs-journey-notification.png"_s));

    // Review, then import what the dialog offers.
    QStringList offered;
    auto *poll = new QTimer(this);
    poll->setInterval(50);
    connect(poll, &QTimer::timeout, this, [poll, &offered] {
        QWidget *dialog = QApplication::activeModalWidget();
        if (!dialog || dialog->objectName() != u"ImportFolderPdfsDialog"_s || !dialog->isVisible())
            return;
        poll->stop();
        poll->deleteLater();
        const QAbstractItemModel *files
            = dialog->findChild<QAbstractItemView *>(u"filesTableView"_s)->model();
        for (int row = 0; row < files->rowCount(); ++row)
            offered << files->index(row, 0).data().toString();
        save(dialog, u"folder-pdfs-journey-review.png"_s);
        QTest::mouseClick(dialog->findChild<QAbstractButton *>(u"importButton"_s), Qt::LeftButton);
    });
    poll->start();
    QAbstractButton *review = nullptr;
    for (QAbstractButton *button : bar->findChildren<QAbstractButton *>()) {
        if (button->text() == u"Review"_s && button->isVisible())
            review = button;
    }
    QVERIFY(review);
    QTest::mouseClick(review, Qt::LeftButton);
    QCOMPARE(offered, QStringList { u"seed-dispersal.pdf"_s });
    QTRY_COMPARE_WITH_TIMEOUT(program.table()->model()->rowCount(), 3, 60000);
    waitForJobs(window);
}

void TestWatchedFoldersJourneys::folderAddedThroughTheFolderDialog()
{
    useDataDirectory(m_home.filePath(u"library-add-folder"_s));
    // Beside the documents folder, which the dialog opens at.
    const QString folder = QDir(Locations::documentsLocation()).filePath(u"Reading group ü"_s);
    const QString drafts = folder + u"/drafts"_s;
    QVERIFY(QDir().mkpath(drafts));
    const QString papers = QFINDTESTDATA("data/papers");
    QVERIFY(QFile::copy(papers + u"/meltwater.pdf"_s, folder + u"/meltwater.pdf"_s));
    QVERIFY(QFile::copy(papers + u"/retrieval.pdf"_s, drafts + u"/retrieval.pdf"_s));
    // Reading a pipe waits for a writer: on the window's thread that froze the window for good.
    const QStringList pipes = { folder + u"/stream"_s, folder + u"/stream.bib"_s };
    for (const QString &pipe : pipes)
        QVERIFY(SpecialFiles::makeFifo(pipe));
    const SpecialFiles::FifoWatch watch(pipes);
    Program program;
    QVERIFY(program.start());
    MainWindow *window = program.window();
    QVERIFY(clickSidebarEntry(window, u"All Documents"_s));
    program.dialogs()->realFolderDialog = true;

    // Runs the steps on the folder dialog once it shows.
    const auto whenFolderDialogShown = [this](std::function<void(FolderImportDialog *)> steps) {
        auto *poll = new QTimer(this); // deletes itself once it ran the steps
        poll->setInterval(50);
        connect(poll, &QTimer::timeout, this, [poll, steps] {
            auto *dialog = qobject_cast<FolderImportDialog *>(QApplication::activeModalWidget());
            if (!dialog || !dialog->isVisible())
                return;
            poll->stop();
            poll->deleteLater();
            steps(dialog);
        });
        poll->start();
    };

    // File › Add Folder: OK stays off with nothing chosen, also after a path typed into the
    // tree; the user cancels. Typing ends the tree's keeping the documents folder in view, so the
    // folder is picked in a dialog opened afresh.
    QString title;
    QString boxText;
    bool okWithoutFolder = true;
    bool okAfterTypedPath = true;
    whenFolderDialogShown([&](FolderImportDialog *dialog) {
        title = dialog->windowTitle();
        auto *tree = dialog->findChild<QTreeView *>(u"folderListView"_s);
        auto *box = dialog->findChild<QCheckBox *>(u"cbImportSubfolders"_s);
        QPushButton *ok
            = dialog->findChild<QDialogButtonBox *>(u"buttonBox"_s)->button(QDialogButtonBox::Ok);
        boxText = box->text();
        okWithoutFolder = ok->isEnabled();
        tree->setFocus(Qt::TabFocusReason);
        QTest::keyClicks(tree, u"/tmp/papers"_s); // the test's keys are ASCII only
        okAfterTypedPath = ok->isEnabled();
        clickButton(dialog, QDialogButtonBox::Cancel);
    });
    QVERIFY(chooseMenuEntry(window, program.form()->menuFile, program.form()->actionImportFolder));
    QTRY_VERIFY(!QApplication::activeModalWidget());
    QCOMPARE(program.table()->model()->rowCount(), 0);

    // Again: the folder clicked, its subfolders left out, OK.
    bool picked = false;
    bool okWithFolder = false;
    // Clicks the folder in the tree once it shows it; false when it never did.
    const auto clickFolder = [&folder](QTreeView *tree, const QString &chosen = QString()) {
        const QString path = chosen.isEmpty() ? folder : chosen;
        const auto folderRect = [tree, path] {
            auto *model = qobject_cast<QFileSystemModel *>(tree->model());
            return tree->visualRect(model->index(path));
        };
        const auto shown = [&] {
            const QRect rect = folderRect();
            return rect.isValid() && tree->viewport()->rect().contains(rect.center());
        };
        // Shown, and still shown once the listings on the way are all in.
        bool seen = QTest::qWaitFor(shown, programTimeout);
        QTest::qWait(500);
        seen = seen && shown();
        if (seen)
            QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, folderRect().center());
        return seen;
    };
    whenFolderDialogShown([&](FolderImportDialog *dialog) {
        auto *tree = dialog->findChild<QTreeView *>(u"folderListView"_s);
        auto *box = dialog->findChild<QCheckBox *>(u"cbImportSubfolders"_s);
        QPushButton *ok
            = dialog->findChild<QDialogButtonBox *>(u"buttonBox"_s)->button(QDialogButtonBox::Ok);
        // The tree lists the folders as they are read, and shows the documents folder's.
        picked = clickFolder(tree);
        if (picked) {
            okWithFolder = ok->isEnabled();
            QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(8, box->height() / 2));
            save(dialog, u"add-folder-journey-dialog.png"_s);
        }
        clickButton(dialog, picked ? QDialogButtonBox::Ok : QDialogButtonBox::Cancel);
    });
    QVERIFY(chooseMenuEntry(window, program.form()->menuFile, program.form()->actionImportFolder));
    QTRY_VERIFY(!QApplication::activeModalWidget());
    QVERIFY(picked);
    QCOMPARE(title, u"Add Folder"_s);
    QCOMPARE(boxText, u"Also import from subfolders"_s);
    QVERIFY(!okWithoutFolder);
    QVERIFY(!okAfterTypedPath);
    QVERIFY(okWithFolder);
    QTRY_COMPARE_WITH_TIMEOUT(program.table()->model()->rowCount(), 1, 60000);
    waitForJobs(window);
    QCOMPARE(QFileInfo(documentAt(program.table(), 0)->files().constFirst().localFilePath())
                 .absoluteFilePath(),
        QFileInfo(folder + u"/meltwater.pdf"_s).absoluteFilePath());
    QCOMPARE(watch.openings(), 0);

    // The next folder dialog starts without subfolders; cancelled, it adds nothing.
    bool subfoldersTicked = true;
    whenFolderDialogShown([&](FolderImportDialog *dialog) {
        subfoldersTicked = dialog->findChild<QCheckBox *>(u"cbImportSubfolders"_s)->isChecked();
        clickButton(dialog, QDialogButtonBox::Cancel);
    });
    QVERIFY(chooseMenuEntry(window, program.form()->menuFile, program.form()->actionImportFolder));
    QTRY_VERIFY(!QApplication::activeModalWidget());
    QVERIFY(!subfoldersTicked);
    QTest::qWait(500);
    waitForJobs(window);
    QCOMPARE(program.table()->model()->rowCount(), 1);

    // The same folder added once more: its paper is in the library already, and the status line
    // says so.
    bool pickedAgain = false;
    whenFolderDialogShown([&](FolderImportDialog *dialog) {
        pickedAgain = clickFolder(dialog->findChild<QTreeView *>(u"folderListView"_s));
        clickButton(dialog, pickedAgain ? QDialogButtonBox::Ok : QDialogButtonBox::Cancel);
    });
    QVERIFY(chooseMenuEntry(window, program.form()->menuFile, program.form()->actionImportFolder));
    QTRY_VERIFY(!QApplication::activeModalWidget());
    QVERIFY(pickedAgain);
    const QString said = u"The document is already in your library; nothing was added"_s;
    const bool reported = QTest::qWaitFor(
        [&] { return window->statusBar()->currentMessage() == said; }, programTimeout);
    save(window, u"add-folder-journey-again.png"_s);
    QVERIFY2(reported, qPrintable(window->statusBar()->currentMessage()));
    waitForJobs(window);
    QCOMPARE(program.table()->model()->rowCount(), 1);

    // A folder with nothing in it: the status line says nothing was found there.
    const QString empty = QDir(Locations::documentsLocation()).filePath(u"Empty shelf"_s);
    QVERIFY(QDir().mkpath(empty));
    bool pickedEmpty = false;
    whenFolderDialogShown([&](FolderImportDialog *dialog) {
        pickedEmpty = clickFolder(dialog->findChild<QTreeView *>(u"folderListView"_s), empty);
        clickButton(dialog, pickedEmpty ? QDialogButtonBox::Ok : QDialogButtonBox::Cancel);
    });
    QVERIFY(chooseMenuEntry(window, program.form()->menuFile, program.form()->actionImportFolder));
    QTRY_VERIFY(!QApplication::activeModalWidget());
    QVERIFY(pickedEmpty);
    const QString nothing = u"No files to import were found in \"%1\""_s.arg(empty);
    const bool toldNothing = QTest::qWaitFor(
        [&] { return window->statusBar()->currentMessage() == nothing; }, programTimeout);
    save(window, u"add-folder-journey-empty.png"_s);
    QVERIFY2(toldNothing, qPrintable(window->statusBar()->currentMessage()));
    QCOMPARE(program.table()->model()->rowCount(), 1);
}

// The watched folder between two sessions: a paper put there while the program is closed is in
// the library at the next start, two copies of one paper put there make one document, and
// another start adds none of them again.
void TestWatchedFoldersJourneys::paperAddedWhileClosedAndTwoCopiesOfOne()
{
    useDataDirectory(m_home.filePath(u"library-closed"_s));
    Settings::global()->setValue(Settings::FolderMonitoring_Enabled, true);
    const QString watched = m_home.filePath(u"Shared papers"_s);
    QVERIFY(QDir().mkpath(watched));
    QVERIFY(MonitoredFolders(u"monitor"_s).setFolderStatusList(
        { { QDir::fromNativeSeparators(watched) + u'/', int(Qt::Checked) } }));
    const QString papers = QFINDTESTDATA("data/papers");
    Program program;
    QVERIFY(program.start());
    QVERIFY(clickSidebarEntry(program.window(), u"All Documents"_s));
    QCOMPARE(program.table()->model()->rowCount(), 0);
    program.quit();

    QVERIFY(QFile::copy(papers + u"/meltwater.pdf"_s, watched + u"/meltwater.pdf"_s));
    QVERIFY(program.start());
    QVERIFY(clickSidebarEntry(program.window(), u"All Documents"_s));
    QTRY_COMPARE_WITH_TIMEOUT(program.table()->model()->rowCount(), 1, 60000);
    waitForJobs(program.window());

    QVERIFY(QFile::copy(papers + u"/retrieval.pdf"_s, watched + u"/retrieval.pdf"_s));
    QVERIFY(QFile::copy(papers + u"/retrieval.pdf"_s, watched + u"/retrieval (copy).pdf"_s));
    QTRY_COMPARE_WITH_TIMEOUT(program.table()->model()->rowCount(), 2, 60000);
    waitForJobs(program.window());
    QTest::qWait(3000); // a second document for the copy would come within this
    QCOMPARE(program.table()->model()->rowCount(), 2);
    QVERIFY(screenshot(program.window(), u"watched-folders-journey-between-sessions.png"_s));

    QVERIFY(program.restart());
    QVERIFY(clickSidebarEntry(program.window(), u"All Documents"_s));
    waitForJobs(program.window());
    QTest::qWait(3000);
    QCOMPARE(program.table()->model()->rowCount(), 2);
}

QUILLERY_SANDBOXED_TEST_MAIN(TestWatchedFoldersJourneys)
#include "tst_WatchedFoldersJourneys.moc"
