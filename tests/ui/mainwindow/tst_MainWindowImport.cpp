#include "MainWindowTestSupport.h"
#include "RecordTestSupport.h"
#include <common/webservice/WebServiceStandIn.h>

#include <data/models/FiltersModel.h>
#include <data/models/FolderDocumentsFilter.h>
#include <data/records/Document.h>
#include <data/records/Filter.h>
#include <data/records/Folder.h>
#include <data/search/SqliteSearchEngine.h>
#include <data/sidebar/LibraryGroup.h>
#include <data/sidebar/NoOpFilter.h>
#include <data/store/DataStore.h>

#include <importExport/ImportExportManager.h>
#include <importExport/ImportJob.h>
#include <importExport/ImportPlugin.h>
#include <importExport/ImportPluginRegistry.h>
#include <importExport/WebMetadataFetcher.h>
#include <importExport/WildcardPattern.h>
#include <importExport/formats/OvidMedlarsImportPlugin.h>

#include <shared/GlobalSettings.h>
#include <shared/Locations.h>
#include <shared/Notification.h>
#include <shared/Settings.h>
#include <shared/Task.h>
#include <shared/TaskThread.h>
#include <shared/widgets/JobTracker.h>

#include <ui/dialogs/NotificationBar.h>
#include <ui/library/FiltersView.h>
#include <ui/library/FolderItemActionDelegate.h>
#include <ui/mainwindow/ImportExportDialogProvider.h>
#include <ui/mainwindow/MainWindow.h>
#include <ui/mainwindow/MainWindowForm.h>
#include <ui/mainwindow/WidgetFactory.h>

#include <common/SandboxedTestMain.h>

#include "../../importExport/zotero/ZoteroFixture.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QDropEvent>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPointer>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSemaphore>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTableView>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>
#include <QTextDocument>
#include <QTimer>
#include <QTreeView>

using namespace Qt::StringLiterals;

namespace {

// Answers the provider's dialogs as a test says and remembers what they were asked.
class ScriptedDialogs final : public ImportExportDialogProvider::Dialogs
{
public:
    QStringList files;
    Choice saveChoice;
    FolderChoice folderChoice;
    bool overwrite = false;
    QStringList asked;
    QString preselectedFilter;

    QStringList openFiles(QWidget *, const QString &, const QString &, const QString &,
        const QString &selectedFilter) override
    {
        asked << u"open"_s;
        preselectedFilter = selectedFilter;
        return files;
    }
    Choice saveFile(QWidget *, const QString &, const QString &, const QString &) override
    {
        asked << u"save"_s;
        return saveChoice;
    }
    bool confirmOverwrite(QWidget *, const QString &) override
    {
        asked << u"overwrite"_s;
        return overwrite;
    }
    FolderChoice chooseFolder(QWidget *, bool watch) override
    {
        asked << (watch ? u"watch"_s : u"folder"_s);
        return folderChoice;
    }
};

QString plainLabel(const QModelIndex &index)
{
    return index.data().toString().remove(QRegularExpression(u"<[^>]*>"_s));
}

QModelIndex findEntry(
    const QAbstractItemModel *model, const QString &label, const QModelIndex &parent = {})
{
    for (int row = 0; row < model->rowCount(parent); ++row) {
        const QModelIndex index = model->index(row, 0, parent);
        if (plainLabel(index) == label)
            return index;
        const QModelIndex inner = findEntry(model, label, index);
        if (inner.isValid())
            return inner;
    }
    return {};
}

void selectEntry(Ui_MainWindow *form, const QString &label)
{
    const QModelIndex entry = findEntry(form->foldersView->model(), label);
    QVERIFY2(entry.isValid(), qPrintable(label));
    form->foldersView->selectionModel()->setCurrentIndex(
        entry, QItemSelectionModel::ClearAndSelect);
}

// A file with the given content in the folder; returns its path.
QString writeFile(const QString &folder, const QString &name, const QByteArray &content)
{
    QDir().mkpath(folder);
    QFile file(folder + u'/' + name);
    if (!file.open(QIODevice::WriteOnly))
        return {};
    file.write(content);
    return file.fileName();
}

// Each file its own content: a second file of the same content is not imported again.
QByteArray pdfContent(const QString &name)
{
    return "%PDF-1.4\n% " + name.toUtf8() + "\n%%EOF\n";
}

// A format that reads nothing, for what the window offers of the formats that exist.
class NamedFormat final : public ImportPlugin
{
public:
    NamedFormat(const QString &format, const QString &title, const QString &pattern)
        : ImportPlugin(format, ImportPlugin::ReferenceFormat)
    {
        setTitle(title);
        setUrlPattern(WildcardPattern(pattern));
    }
    QList<Document::Pointer> importDocuments(ImportJob *, QIODevice *) override { return {}; }
};

// Reads one paper from any file and has its job cancelled the moment the paper is handed on,
// as a cancel click can land while a job is between handing its documents on and ending.
class CancelledOnHandOver final : public ImportPlugin
{
public:
    CancelledOnHandOver()
        : ImportPlugin(u"cancelled-on-hand-over"_s, ImportPlugin::ReferenceFormat)
    {
        setTitle(u"Cancelled on hand-over"_s);
        setUrlPattern(WildcardPattern(u"*.handover"_s));
    }
    QList<Document::Pointer> importDocuments(ImportJob *job, QIODevice *) override
    {
        QObject::connect(
            job, &ImportJob::importCompleted, job, [job] { job->cancel(); }, Qt::DirectConnection);
        const Document::Pointer document = Document::create();
        document->setFieldValue(Document::TitleField, u"Handed On Before The Cancel"_s);
        return { document };
    }
};

// Keeps the search engine's worker busy until release(), so that every search (among them the
// duplicate search of an import) waits meanwhile.
class SearchHold final
{
public:
    explicit SearchHold(SearchEngine *engine)
    {
        auto *sqlite = qobject_cast<SqliteSearchEngine *>(engine);
        if (!sqlite || !sqlite->taskThread())
            return;
        const auto task = QSharedPointer<Holding>::create(m_gate);
        task->setPriority(1000);
        sqlite->taskThread()->enqueue(task);
        m_held = task->started.tryAcquire(1, 20000);
    }
    ~SearchHold() { release(); }
    SearchHold(const SearchHold &) = delete;
    SearchHold &operator=(const SearchHold &) = delete;

    bool isHeld() const { return m_held; }
    void release() { m_gate->release(); }

private:
    class Holding final : public Task
    {
    public:
        explicit Holding(std::shared_ptr<QSemaphore> gate)
            : m_gate(std::move(gate))
        {
        }
        void run() override
        {
            started.release();
            m_gate->acquire();
        }
        void cancel() override
        {
            Task::cancel();
            m_gate->release();
        }
        QSemaphore started;

    private:
        std::shared_ptr<QSemaphore> m_gate;
    };

    std::shared_ptr<QSemaphore> m_gate = std::make_shared<QSemaphore>();
    bool m_held = false;
};

class TestMainWindowImport : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void droppedFilesAndFoldersGoToTheCollectionSelectedAtTheTime_data();
    void droppedFilesAndFoldersGoToTheCollectionSelectedAtTheTime();
    void filesAreRefusedOverEntriesThatTakeNoDocuments_data();
    void filesAreRefusedOverEntriesThatTakeNoDocuments();
    void linksFromOutsideAskBeforeImporting_data();
    void linksFromOutsideAskBeforeImporting();
    void overlappingBatchesAreCountedInOneMessage();
    void overlappingImportsOfOneNewFileAddItOnce();
    void aCancelAfterTheHandOverCountsWhatWasAdded();
    void aFailedDownloadIsToldAsAFailure_data();
    void aFailedDownloadIsToldAsAFailure();
    void summaryFollowsTheCount_data();
    void summaryFollowsTheCount();
    void messageCountsTheDocumentsOfAFile_data();
    void messageCountsTheDocumentsOfAFile();
    void everyDocumentOfALongImportIsSelected();
    void cancelWhileALongListIsAddedKeepsWhatIsIn();
    void documentsOfALongImportAreAllInOnceTheWindowCloses();
    void filesThatGiveNoDocumentAreNamedNotCountedAsImported();
    void fileOfNoReferencesIsNamedWithoutItsContent_data();
    void fileOfNoReferencesIsNamedWithoutItsContent();
    void whatAnImportLeftOutIsTold();
    void problemsBeyondTheFirstFewAreCounted();
    void problemsNameTheFilesTheyCameFrom();
    void documentsAlreadyInTheLibraryAreNamedBriefly();
    void fileAddedAgainUnderAnotherNameIsNamed();
    void knownFileDroppedOnAnEntryIsSaidToBePutThere_data();
    void knownFileDroppedOnAnEntryIsSaidToBePutThere();
    void copiesOfOnePaperNameItOnce();
    void noticeShowsTitlesAndNamesAsWritten();
    void zoteroLibraryImportsLikeAnyFile();
    void zoteroLibraryThatCannotBeReadIsToldOnce_data();
    void zoteroLibraryThatCannotBeReadIsToldOnce();
    void pastedTextWithNothingToImportSaysSo_data();
    void pastedTextWithNothingToImportSaysSo();
    void pastedTextImportsEachUrlLine_data();
    void copiedDocumentsPastedWhereTheyAreSaySo_data();
    void copiedDocumentsPastedWhereTheyAreSaySo();
    void pastedTextImportsEachUrlLine();
    void cancelledDialogsStartNothing_data();
    void cancelledDialogsStartNothing();
    void exportWithNothingToExportAsksForNoFile();
    void exportThatCannotWriteSaysWhy();
    void exportTargetGetsTheExtensionOfTheFilter_data();
    void exportTargetGetsTheExtensionOfTheFilter();
    void importMenuOffersTheFormatsInOrder();
    void onlineLookupFollowsTheWindowsImports();
    void folderPdfsAreOfferedOnceTheImportIsInTheLibrary();

private:
    MainWindow *openWindow();
    // The documents of the library that are not in the trash.
    QList<Document::Pointer> libraryDocuments() const;
    void waitUntilIdle();

    QPointer<MainWindow> m_window;
    ScriptedDialogs *m_dialogs = nullptr;
    QTemporaryDir m_files;
};

} // namespace

void TestMainWindowImport::initTestCase()
{
    registerRecordTypes();
    QStandardPaths::setTestModeEnabled(false);
    QVERIFY(MainWindowTestSupport::reserveHttpServerPort());
}

void TestMainWindowImport::init()
{
    MainWindowTestSupport::emptyDataLocation();
}

void TestMainWindowImport::cleanup()
{
    MainWindowTestSupport::closeWindow(m_window);
}

MainWindow *TestMainWindowImport::openWindow()
{
    MainWindow *window = WidgetFactory::instance()->createMainWindow(nullptr);
    m_window = window;
    auto dialogs = std::make_unique<ScriptedDialogs>();
    m_dialogs = dialogs.get();
    window->importExportDialogProvider()->setDialogs(std::move(dialogs));
    QSignalSpy loaded(window, &MainWindow::libraryLoaded);
    window->show();
    if (!window->isLibraryLoaded())
        loaded.wait(60000);
    return window;
}

QList<Document::Pointer> TestMainWindowImport::libraryDocuments() const
{
    QList<Document::Pointer> documents = m_window->dataStore()->libraryGroup()->documents();
    documents.removeIf([](const Document::Pointer &document) {
        return document->fieldValue<bool>(Document::DeletionPendingField);
    });
    return documents;
}

void TestMainWindowImport::waitUntilIdle()
{
    QTRY_COMPARE_WITH_TIMEOUT(m_window->jobTracker()->activeJobs(), 0, 20000);
}

void TestMainWindowImport::droppedFilesAndFoldersGoToTheCollectionSelectedAtTheTime_data()
{
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QString>("laterEntry");
    QTest::addColumn<QString>("via");
    QTest::addColumn<QString>("dropOn");
    QTest::addColumn<bool>("fileInEntry");
    QTest::addColumn<bool>("folderFileInEntry");

    // The file's target is fixed when it is handed over; the folder's files go where the
    // selection is when the scan reports them.
    QTest::newRow("dropped on the sidebar, selection kept")
        << u"Favorites"_s << QString() << u"foldersView"_s << u"Favorites"_s << true << true;
    // An entry that a drop lands on is the one the files go to, and the one shown.
    QTest::newRow("dropped on another sidebar entry")
        << u"All Documents"_s << QString() << u"foldersView"_s << u"Favorites"_s << true << true;
    QTest::newRow("dropped on the document list, selection kept")
        << u"Favorites"_s << QString() << u"documentsView"_s << QString() << true << true;
    QTest::newRow("handed over, selection moved on")
        << u"Favorites"_s << u"All Documents"_s << QString() << QString() << true << false;
    // Nothing is imported into the trash.
    QTest::newRow("handed over, the trash selected")
        << u"All Deleted Documents"_s << QString() << QString() << QString() << false << false;
}

void TestMainWindowImport::droppedFilesAndFoldersGoToTheCollectionSelectedAtTheTime()
{
    QFETCH(QString, entry);
    QFETCH(QString, laterEntry);
    QFETCH(QString, via);
    QFETCH(QString, dropOn);
    QFETCH(bool, fileInEntry);
    QFETCH(bool, folderFileInEntry);

    MainWindow *window = openWindow();
    Ui_MainWindow *form = window->form();
    const QString root = m_files.path() + u'/'
        + QString::fromLatin1(QTest::currentDataTag()).remove(QRegularExpression(u"[^a-z]"_s));
    const QString pdf = writeFile(root, u"Dropped Paper.pdf"_s, pdfContent(u"Dropped Paper.pdf"_s));
    const QString folder = root + u"/folder"_s;
    writeFile(folder, u"Folder Paper.pdf"_s, pdfContent(u"Folder Paper.pdf"_s));
    // Only a format of its own brings a file of a dropped folder in.
    writeFile(folder, u"notes.xyz"_s, "not a reference list");
    const QList<QUrl> urls = { QUrl::fromLocalFile(pdf), QUrl::fromLocalFile(folder) };

    selectEntry(form, entry);
    Filter *selected = window->documentsFilter()->filterObject();
    QVERIFY(selected);
    if (!via.isEmpty()) {
        QMimeData data;
        data.setUrls(urls);
        auto *view = window->findChild<QAbstractItemView *>(via);
        QWidget *viewport = view->viewport();
        QPointF at(viewport->rect().center());
        if (!dropOn.isEmpty()) {
            const QModelIndex target = findEntry(view->model(), dropOn);
            QVERIFY(target.isValid());
            at = view->visualRect(target).center();
        }
        // The drop reaches the widget that took the drag when it entered.
        QDragEnterEvent enter(at.toPoint(), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(viewport, &enter);
        QVERIFY(enter.isAccepted());
        // A drag that enters moves at once; the drop may be let go only where a move is taken.
        QDragMoveEvent move(at.toPoint(), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(viewport, &move);
        QVERIFY(move.isAccepted());
        QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(viewport, &drop);
        QVERIFY(drop.isAccepted());
        if (!dropOn.isEmpty()) {
            QCOMPARE(plainLabel(form->foldersView->currentIndex()), dropOn);
            selected = window->documentsFilter()->filterObject();
        }
    } else {
        window->importUrls(urls, u"DragAndDrop"_s, false);
    }
    QVERIFY(window->jobTracker()->activeJobs() > 0);
    if (!laterEntry.isEmpty())
        selectEntry(form, laterEntry);
    waitUntilIdle();

    QTRY_COMPARE_WITH_TIMEOUT(libraryDocuments().size(), 2, 20000);
    QCOMPARE(window->dataStore()->libraryGroup()->documents().size(), 2);
    const QList<Document::Pointer> documents = libraryDocuments();
    for (const Document::Pointer &document : documents) {
        const bool fromFolder
            = document->fieldValue<QString>(Document::TitleField) == u"Folder Paper.pdf"_s;
        QCOMPARE(selected->accepts(document), fromFolder ? folderFileInEntry : fileInEntry);
    }
}

// Files dragged over an entry that takes no documents are refused there, and nothing starts.
void TestMainWindowImport::filesAreRefusedOverEntriesThatTakeNoDocuments_data()
{
    QTest::addColumn<QString>("dropOn");
    QTest::newRow("the trash") << u"All Deleted Documents"_s;
    QTest::newRow("the groups heading") << u"Groups"_s;
}

void TestMainWindowImport::filesAreRefusedOverEntriesThatTakeNoDocuments()
{
    QFETCH(QString, dropOn);
    MainWindow *window = openWindow();
    Ui_MainWindow *form = window->form();
    selectEntry(form, u"All Documents"_s);
    const QString pdf = writeFile(
        m_files.path() + u"/refused"_s, u"Refused Paper.pdf"_s, pdfContent(u"Refused Paper.pdf"_s));
    QMimeData data;
    data.setUrls({ QUrl::fromLocalFile(pdf) });
    QAbstractItemView *view = form->foldersView;
    const QModelIndex target = findEntry(view->model(), dropOn);
    QVERIFY(target.isValid());
    const QPoint at = view->visualRect(target).center();
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(view->viewport(), &enter);
    QDragMoveEvent move(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(view->viewport(), &move);
    QVERIFY(!move.isAccepted());
    QDropEvent drop(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(view->viewport(), &drop);
    QVERIFY(!drop.isAccepted());
    QCOMPARE(window->jobTracker()->activeJobs(), 0);
    QCOMPARE(plainLabel(form->foldersView->currentIndex()), u"All Documents"_s);
}

void TestMainWindowImport::linksFromOutsideAskBeforeImporting_data()
{
    QTest::addColumn<bool>("answer");
    QTest::addColumn<QString>("selectedAfter");
    QTest::addColumn<int>("imported");

    // An accepted file lands in All Documents, shown whatever was selected.
    QTest::newRow("accepted") << true << u"All Documents"_s << 1;
    QTest::newRow("declined") << false << u"Favorites"_s << 0;
}

void TestMainWindowImport::linksFromOutsideAskBeforeImporting()
{
    QFETCH(bool, answer);
    QFETCH(QString, selectedAfter);
    QFETCH(int, imported);

    MainWindow *window = openWindow();
    QTRY_VERIFY(window->isReady());
    QList<MainWindow::Question> questions;
    window->setQuestionHandler([&questions, answer](const MainWindow::Question &question) {
        questions.append(question);
        return answer;
    });
    selectEntry(window->form(), u"Favorites"_s);
    const QString path = writeFile(m_files.path() + u"/outside"_s, u"handed %1.pdf"_s.arg(answer),
        pdfContent(u"handed %1.pdf"_s.arg(answer)));

    window->handleLink(QUrl::fromLocalFile(path).toString());
    QCOMPARE(questions.size(), 1);
    QVERIFY(questions.constFirst().text.contains(path));
    waitUntilIdle();
    QTRY_COMPARE(libraryDocuments().size(), imported);
    QCOMPARE(plainLabel(window->form()->foldersView->currentIndex()), selectedAfter);
}

void TestMainWindowImport::overlappingBatchesAreCountedInOneMessage()
{
    MainWindow *window = openWindow();
    const QString first
        = writeFile(m_files.path() + u"/two"_s, u"first.pdf"_s, pdfContent(u"first.pdf"_s));
    const QString second
        = writeFile(m_files.path() + u"/two"_s, u"second.pdf"_s, pdfContent(u"second.pdf"_s));
    QSignalSpy idle(window->jobTracker(), &JobTracker::allJobsFinished);

    // Handed over in one go, the second batch starts before the first can end.
    window->importUrls({ QUrl::fromLocalFile(first) }, u"DragAndDrop"_s, false);
    window->importUrls({ QUrl::fromLocalFile(second) }, u"DragAndDrop"_s, false);
    waitUntilIdle();
    QTRY_COMPARE(libraryDocuments().size(), 2);
    QCOMPARE(idle.size(), 1);
    QCOMPARE(window->statusBar()->currentMessage(), u"2 files successfully imported"_s);
    // Both batches were marked on their collection, and both marks are gone.
    const FolderItemActionDelegate *badges = window->folderItemDelegate();
    QTRY_COMPARE(badges->activityCount(window->filtersModel()->allDocumentsFilter()), 0);
    QVERIFY(!badges->isAnimating());
}

// Overlapping imports of one new file, under its name and a copy's: the later ones meet the
// first one's document, which the library holds before the search index does.
void TestMainWindowImport::overlappingImportsOfOneNewFileAddItOnce()
{
    MainWindow *window = openWindow();
    const QString file
        = writeFile(m_files.path() + u"/same"_s, u"same.pdf"_s, pdfContent(u"same.pdf"_s));
    const QString copy = m_files.path() + u"/same/copy of same.pdf"_s;
    QVERIFY(QFile::copy(file, copy));
    window->importUrls({ QUrl::fromLocalFile(file) }, u"DragAndDrop"_s, false);
    window->importUrls({ QUrl::fromLocalFile(copy) }, u"DragAndDrop"_s, false);
    window->importUrls({ QUrl::fromLocalFile(file) }, u"DragAndDrop"_s, false);
    waitUntilIdle();
    QCOMPARE(libraryDocuments().size(), 1);
}

// A job cancelled after it handed its paper on: the paper is added, and the status line
// counts it instead of saying that nothing was added.
void TestMainWindowImport::aCancelAfterTheHandOverCountsWhatWasAdded()
{
    MainWindow *window = openWindow();
    ImportExportManager *manager = window->importExportDialogProvider()->importExportManager();
    QVERIFY(manager);
    ImportPluginRegistry registry;
    registry.registerImportPlugin(new CancelledOnHandOver()); // owned by the registry
    ImportPluginRegistry *before = manager->pluginRegistry();
    manager->setPluginRegistry(&registry);
    const auto restore = qScopeGuard([manager, before] { manager->setPluginRegistry(before); });
    const QString file = writeFile(m_files.path() + u"/handover"_s, u"list.handover"_s, "x");

    window->importUrls({ QUrl::fromLocalFile(file) }, u"DragAndDrop"_s, false);
    waitUntilIdle();
    QTRY_COMPARE(libraryDocuments().size(), 1);
    QTRY_COMPARE(window->statusBar()->currentMessage(),
        u"Import cancelled after 1 document had been added"_s);
}

void TestMainWindowImport::aFailedDownloadIsToldAsAFailure_data()
{
    // Paths on the test server: "/served.pdf" answers with a paper, "/stalled.pdf" never answers,
    // every other one answers with 404.
    QTest::addColumn<QStringList>("paths");
    // The user cancels once this many jobs are left; -1: never.
    QTest::addColumn<int>("cancelWhenLeft");
    QTest::addColumn<int>("added");
    QTest::addColumn<QString>("message");
    QTest::addColumn<int>("failuresTold");
    QTest::newRow("the download fails") << QStringList { u"/missing.pdf"_s } << -1 << 0
                                        << u"Nothing was added: the download failed"_s << 1;
    QTest::newRow("two downloads fail") << QStringList { u"/missing.pdf"_s, u"/gone.pdf"_s } << -1
                                        << 0 << u"Nothing was added: 2 downloads failed"_s << 2;
    // The user's own cancel stops the download, which then ends in an error too: no problem.
    QTest::newRow("the user cancels the download") << QStringList { u"/served.pdf"_s } << 1 << 0
                                                   << u"Import cancelled; nothing was added"_s << 0;
    QTest::newRow("one of two links fails")
        << QStringList { u"/served.pdf"_s, u"/missing.pdf"_s } << -1 << 1
        << u"1 file successfully imported; 1 download failed"_s << 1;
    // A failure met before the cancel stays told; the download cancelled is not.
    QTest::newRow("one fails, then the user cancels the other")
        << QStringList { u"/missing.pdf"_s, u"/stalled.pdf"_s } << 1 << 0
        << u"Import cancelled; nothing was added"_s << 1;
}

// A web link whose download fails is told as a failure, not as a cancel the user never made;
// what the other links brought is kept and counted.
void TestMainWindowImport::aFailedDownloadIsToldAsAFailure()
{
    QFETCH(QStringList, paths);
    QFETCH(int, cancelWhenLeft);
    QFETCH(int, added);
    QFETCH(QString, message);
    QFETCH(int, failuresTold);
    WebServiceStandIn server;
    QVERIFY(server.isListening());
    server.reply(
        {}, u"/served.pdf"_s, StandInReply::ok(pdfContent(u"served.pdf"_s), "application/pdf"));
    server.reply({}, u"/stalled.pdf"_s, StandInReply::failing(StandInReply::Fault::NoAnswer));
    const QStringList answered { u"/served.pdf"_s, u"/stalled.pdf"_s };
    MainWindow *window = openWindow();
    QList<QUrl> urls;
    for (const QString &path : std::as_const(paths))
        urls.append(server.url(path));

    window->importUrls(urls, u"DragAndDrop"_s, false);
    if (cancelWhenLeft >= 0) {
        QTRY_COMPARE_WITH_TIMEOUT(window->jobTracker()->activeJobs(), cancelWhenLeft, 20000);
        window->jobTracker()->cancelJobs();
    }
    waitUntilIdle();
    QTRY_COMPARE(window->statusBar()->currentMessage(), message);
    QCOMPARE(libraryDocuments().size(), added);
    // The notice names each address that failed, and no other.
    if (failuresTold > 0)
        QTRY_VERIFY(window->form()->notificationBar->currentNotification());
    const auto current = window->form()->notificationBar->currentNotification();
    const QString notice = current ? current->text() : QString();
    QCOMPARE(notice.count(u"Problem downloading file from"_s), failuresTold);
    for (const QUrl &url : std::as_const(urls))
        QCOMPARE(notice.contains(url.toString()), !answered.contains(url.path()));
}

void TestMainWindowImport::summaryFollowsTheCount_data()
{
    QTest::addColumn<int>("imported");
    QTest::addColumn<int>("known");
    QTest::addColumn<bool>("canceled");
    QTest::addColumn<int>("files");
    QTest::addColumn<QString>("message");
    QTest::newRow("cancelled after one")
        << 1 << 0 << true << 0 << u"Import cancelled after 1 document had been added"_s;
    QTest::newRow("cancelled after two")
        << 2 << 0 << true << 0 << u"Import cancelled after 2 documents had been added"_s;
    QTest::newRow("cancelled before any")
        << 0 << 0 << true << 0 << u"Import cancelled; nothing was added"_s;
    // A cancel is told also when some of the documents read were in the library already.
    QTest::newRow("cancelled after one new, one known")
        << 2 << 1 << true << 0
        << u"Import cancelled after 1 document had been added; 1 already in your library"_s;
    QTest::newRow("cancelled after three new, two known")
        << 5 << 2 << true << 0
        << u"Import cancelled after 3 documents had been added; 2 already in your library"_s;
    QTest::newRow("cancelled, only known")
        << 2 << 2 << true << 0 << u"Import cancelled; nothing was added"_s;
    // Files that gave a document each are counted as files, a file of several entries by its
    // documents.
    QTest::newRow("one file") << 1 << 0 << false << 1 << u"1 file successfully imported"_s;
    QTest::newRow("two files") << 2 << 0 << false << 2 << u"2 files successfully imported"_s;
    QTest::newRow("one file of three entries")
        << 3 << 0 << false << 1 << u"3 documents successfully imported"_s;
    QTest::newRow("one") << 1 << 0 << false << 0 << u"1 document successfully imported"_s;
    QTest::newRow("two") << 2 << 0 << false << 0 << u"2 documents successfully imported"_s;
    QTest::newRow("two files, one known")
        << 2 << 1 << false << 2 << u"1 document successfully imported; 1 already in your library"_s;
    QTest::newRow("one known") << 1 << 1 << false << 0
                               << u"The document is already in your library; nothing was added"_s;
    QTest::newRow("two known")
        << 2 << 2 << false << 0
        << u"All 2 documents are already in your library; nothing was added"_s;
    QTest::newRow("one new, one known")
        << 2 << 1 << false << 0 << u"1 document successfully imported; 1 already in your library"_s;
    QTest::newRow("three new, two known")
        << 5 << 2 << false << 0
        << u"3 documents successfully imported; 2 already in your library"_s;
}

// The status line after a batch reads as English for one document and for several.
void TestMainWindowImport::summaryFollowsTheCount()
{
    QFETCH(int, imported);
    QFETCH(int, known);
    QFETCH(bool, canceled);
    QFETCH(int, files);
    QFETCH(QString, message);
    QCOMPARE(MainWindow::importSummaryText(imported, known, canceled, files), message);
}

void TestMainWindowImport::messageCountsTheDocumentsOfAFile_data()
{
    QTest::addColumn<bool>("cancel");
    QTest::addColumn<int>("added");
    QTest::addColumn<QString>("message");
    QTest::addColumn<bool>("besideAFileOfNone");
    QTest::newRow("imported") << false << 3 << u"3 documents successfully imported"_s << false;
    // The user cancels while the entries are checked against the library: none is counted.
    QTest::newRow("cancelled") << true << 0 << u"Import cancelled; nothing was added"_s << false;
    // Two files, two documents, but both from one of them: still told by the documents.
    QTest::newRow("two entries beside a file of none")
        << false << 2 << u"2 documents successfully imported"_s << true;
}

// One file of three entries brings three documents, and the message says so.
void TestMainWindowImport::messageCountsTheDocumentsOfAFile()
{
    QFETCH(bool, cancel);
    QFETCH(int, added);
    QFETCH(QString, message);
    QFETCH(bool, besideAFileOfNone);
    MainWindow *window = openWindow();
    QByteArray entries = "@article{a, title = {First Paper}, year = {2001}}\n"
                         "@article{b, title = {Second Paper}, year = {2002}}\n";
    if (!besideAFileOfNone)
        entries += "@article{c, title = {Third Paper}, year = {2003}}\n";
    QList<QUrl> urls { QUrl::fromLocalFile(
        writeFile(m_files.path() + u"/bib"_s, u"entries.bib"_s, entries)) };
    if (besideAFileOfNone)
        urls.append(QUrl::fromLocalFile(writeFile(m_files.path() + u"/bib"_s, u"none.bib"_s, "")));
    window->importUrls(urls, u"DragAndDrop"_s, false);
    // The file's own job is tracked already; the next job is the check against the library.
    if (cancel)
        connect(window->jobTracker(), &JobTracker::jobAdded, window->jobTracker(),
            &JobTracker::cancelJobs, Qt::SingleShotConnection);
    waitUntilIdle();
    QTRY_COMPARE(window->statusBar()->currentMessage(), message);
    QCOMPARE(libraryDocuments().size(), added);
}

// A BibTeX file of many articles, each of its own title, author and year.
static QByteArray longBib(int entries)
{
    QByteArray bib;
    for (int i = 0; i < entries; ++i)
        bib += "@article{k" + QByteArray::number(i) + ", title = {Paper number "
            + QByteArray::number(i) + "}, author = {Writer" + QByteArray::number(i)
            + ", Ann}, year = {" + QByteArray::number(1900 + i % 120) + "}}\n";
    return bib;
}

// A long list of new documents becomes rows a slice at a time: the imported documents are
// selected once all of them are rows, not just those of the first slice.
void TestMainWindowImport::everyDocumentOfALongImportIsSelected()
{
    MainWindow *window = openWindow();
    constexpr int entries = 10050;
    const QString path = writeFile(m_files.path() + u"/bib"_s, u"long.bib"_s, longBib(entries));
    // Waited for in an event loop of its own: a test's wait sleeps between its turns, and the
    // import takes many.
    QSignalSpy finished(window->jobTracker(), &JobTracker::allJobsFinished);
    window->importUrls({ QUrl::fromLocalFile(path) }, u"DragAndDrop"_s, false);
    QVERIFY(finished.wait(120000));
    QAbstractItemView *view = window->form()->documentsView;
    QTRY_COMPARE_WITH_TIMEOUT(view->model()->rowCount(), entries, 30000);
    QTRY_COMPARE(view->selectionModel()->selectedRows().size(), entries);
    // Told once they are all in and selected, over their count.
    QTRY_COMPARE(window->statusBar()->currentMessage(),
        u"%1 documents successfully imported"_s.arg(entries));
}

// A list longer than a turn's part is added under a job of the tracker, which the user can
// cancel: what is in stays, the rest is left out, and the message tells both.
void TestMainWindowImport::cancelWhileALongListIsAddedKeepsWhatIsIn()
{
    MainWindow *window = openWindow();
    const QString path = writeFile(m_files.path() + u"/bib"_s, u"adding.bib"_s, longBib(450));
    window->importUrls({ QUrl::fromLocalFile(path) }, u"DragAndDrop"_s, false);
    // The file's own job is tracked already; the check against the library comes next, then
    // the adding, whose first part goes in within the turn that starts it.
    int added = 0;
    connect(window->jobTracker(), &JobTracker::jobAdded, window->jobTracker(), [&added, window] {
        if (++added == 2)
            QTimer::singleShot(0, window->jobTracker(), &JobTracker::cancelJobs);
    });
    waitUntilIdle();
    QTRY_COMPARE(window->statusBar()->currentMessage(),
        u"Import cancelled after 200 documents had been added"_s);
    QCOMPARE(added, 2);
    QCOMPARE(libraryDocuments().size(), 200);
}

// A long list goes into the library a part a turn after its jobs have ended; the user who
// closes the window at once still finds every document in the library.
void TestMainWindowImport::documentsOfALongImportAreAllInOnceTheWindowCloses()
{
    MainWindow *window = openWindow();
    constexpr int entries = 2500;
    const QString path = writeFile(m_files.path() + u"/bib"_s, u"closing.bib"_s, longBib(entries));
    QSignalSpy finished(window->jobTracker(), &JobTracker::allJobsFinished);
    window->importUrls({ QUrl::fromLocalFile(path) }, u"DragAndDrop"_s, false);
    QVERIFY(finished.wait(120000));
    window->close();
    QCOMPARE(libraryDocuments().size(), entries);
}

// A MEDLINE file has no reader, and a PubMed XML file gives the EndNote XML reader nothing: neither
// becomes a document, and the user learns which files brought nothing, each once.
void TestMainWindowImport::filesThatGiveNoDocumentAreNamedNotCountedAsImported()
{
    MainWindow *window = openWindow();
    const QString folder = m_files.path() + u"/unread"_s;
    const QString ris = writeFile(
        folder, u"one.ris"_s, "TY  - JOUR\r\nT1  - A paper that reads\r\nPY  - 2001\r\nER  - \r\n");
    const QString medline = writeFile(folder, u"citations.nbib"_s,
        "\nPMID- 21502557\nOWN - NLM\nSTAT- MEDLINE\nTI  - Outcome of treatment in patients.\n"
        "FAU - Smith, John A\nAU  - Smith JA\n\n");
    const QString pubmed = writeFile(folder, u"pubmed.xml"_s,
        "<?xml version=\"1.0\" ?>\n<!DOCTYPE PubmedArticleSet>\n<PubmedArticleSet>\n"
        "<PubmedArticle><MedlineCitation><PMID Version=\"1\">21502557</PMID><Article>"
        "<ArticleTitle>Outcome of treatment.</ArticleTitle></Article></MedlineCitation>"
        "</PubmedArticle>\n</PubmedArticleSet>\n");
    window->importUrls(
        { QUrl::fromLocalFile(ris), QUrl::fromLocalFile(medline), QUrl::fromLocalFile(pubmed) },
        u"DragAndDrop"_s, false);
    waitUntilIdle();
    QTRY_COMPARE(libraryDocuments().size(), 1);
    QTRY_COMPARE(window->statusBar()->currentMessage(), u"1 document successfully imported"_s);
    const Notification::Pointer shown = window->form()->notificationBar->currentNotification();
    QVERIFY(shown);
    // The MEDLINE file is told by the reader's own reason, the other by the notice's guess.
    QVERIFY2(shown->text().startsWith(u"Nothing was imported from \"pubmed.xml\""_s),
        qPrintable(shown->text()));
    QVERIFY2(shown->text().contains(u"\"citations.nbib\" is a MEDLINE file"_s),
        qPrintable(shown->text()));
    QCOMPARE(libraryDocuments().constFirst()->fieldValue<QString>(Document::TitleField),
        u"A paper that reads"_s);
}

// Bytes that are no reference list, under a reference list's name: the user is told the file gave
// nothing, not shown the reader's complaints about each of its lines.
void TestMainWindowImport::fileOfNoReferencesIsNamedWithoutItsContent_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("binary named as RIS") << u"scan.ris"_s;
    QTest::newRow("binary named as EndNote XML") << u"scan.xml"_s;
}

void TestMainWindowImport::fileOfNoReferencesIsNamedWithoutItsContent()
{
    QFETCH(QString, name);
    MainWindow *window = openWindow();
    QByteArray bytes;
    quint32 state = 12345;
    for (int i = 0; i < 4000; ++i) {
        state = state * 1103515245u + 12345u;
        bytes.append(char(state >> 24));
    }
    // Line ends among the bytes, as any binary file has them.
    for (int i = 50; i < bytes.size(); i += 97)
        bytes[i] = '\n';
    const QString file = writeFile(m_files.path() + u"/binary"_s, name, bytes);
    window->importUrls({ QUrl::fromLocalFile(file) }, u"DragAndDrop"_s, false);
    waitUntilIdle();
    QTRY_VERIFY(window->form()->notificationBar->currentNotification());
    const QString text = window->form()->notificationBar->currentNotification()->text();
    QCOMPARE(text,
        u"Nothing was imported from \"%1\": it holds no references in a format that can be read, "
        "or it is damaged."_s.arg(name));
    QVERIFY(libraryDocuments().isEmpty());
}

// A reading list whose record names a paper kept elsewhere, and whose other record is of an
// unknown type: both come in, and the user learns what was left out rather than only the count.
void TestMainWindowImport::whatAnImportLeftOutIsTold()
{
    MainWindow *window = openWindow();
    const QString elsewhere = writeFile(
        m_files.path() + u"/papers"_s, u"Kept Elsewhere.pdf"_s, pdfContent(u"elsewhere"_s));
    const QString list = writeFile(m_files.path() + u"/lists"_s, u"reading.ris"_s,
        "TY  - JOUR\nT1  - A paper kept elsewhere\nL1  - "
            + QUrl::fromLocalFile(elsewhere).toEncoded()
            + "\nER  - \n\nTY  - NOPE\nT1  - Of no known type\nER  - \n");
    window->importUrls({ QUrl::fromLocalFile(list) }, u"DragAndDrop"_s, false);
    waitUntilIdle();
    QTRY_COMPARE(libraryDocuments().size(), 2);
    QTRY_COMPARE(window->statusBar()->currentMessage(), u"2 documents successfully imported"_s);
    const Notification::Pointer shown = window->form()->notificationBar->currentNotification();
    QVERIFY(shown);
    QVERIFY2(shown->text().contains(u"\"%1\" lies outside the folder"_s.arg(elsewhere)),
        qPrintable(shown->text()));
    QVERIFY2(
        shown->text().contains(u"RIS entry type NOPE is unknown."_s), qPrintable(shown->text()));
}

// The first three problems are told; the rest are counted, one of them as one.
void TestMainWindowImport::problemsBeyondTheFirstFewAreCounted()
{
    MainWindow *window = openWindow();
    const QString list = writeFile(m_files.path() + u"/lists"_s, u"unknown.ris"_s,
        "TY  - NOPA\nT1  - A\nER  - \n\nTY  - NOPB\nT1  - B\nER  - \n\n"
        "TY  - NOPC\nT1  - C\nER  - \n\nTY  - NOPD\nT1  - D\nER  - \n");
    window->importUrls({ QUrl::fromLocalFile(list) }, u"DragAndDrop"_s, false);
    waitUntilIdle();
    QTRY_COMPARE(libraryDocuments().size(), 4);
    const Notification::Pointer shown = window->form()->notificationBar->currentNotification();
    QVERIFY(shown);
    QVERIFY2(shown->text().contains(u"RIS entry type NOPC is unknown."_s), qPrintable(shown->text()));
    QVERIFY2(shown->text().endsWith(u"1 more such problem is listed in the log."_s),
        qPrintable(shown->text()));
}

// Files that are not what their names say, added together: the user is told which files each
// problem came from, and a problem several files share is told once.
void TestMainWindowImport::problemsNameTheFilesTheyCameFrom()
{
    MainWindow *window = openWindow();
    const QString folder = m_files.path() + u"/misnamed"_s;
    const QString empty = writeFile(folder, u"empty.pdf"_s, QByteArray());
    const QString letter = writeFile(folder, u"letter.pdf"_s, "Dear reader,\nthis is a letter.\n");
    const QString list
        = writeFile(folder, u"odd.ris"_s, "TY  - NOPE\nT1  - Of no known type\nER  - \n");
    const QString zotero = writeFile(folder + u"/Zotero"_s, u"zotero.sqlite"_s, "not a database");
    window->importUrls({ QUrl::fromLocalFile(empty), QUrl::fromLocalFile(letter),
                           QUrl::fromLocalFile(list), QUrl::fromLocalFile(zotero) },
        u"DragAndDrop"_s, false);
    waitUntilIdle();
    QTRY_COMPARE(libraryDocuments().size(), 3);
    const Notification::Pointer shown = window->form()->notificationBar->currentNotification();
    QVERIFY(shown);
    const QString text = shown->text();
    const QString pdfWarning = u"Quillery was not able to extract the full text or document "
                               "metadata from the PDF."_s;
    QVERIFY2(text.contains(u"\"empty.pdf\", \"letter.pdf\": "_s + pdfWarning), qPrintable(text));
    QCOMPARE(text.count(pdfWarning), 1);
    QVERIFY2(text.contains(u"\"odd.ris\": RIS entry type NOPE is unknown."_s), qPrintable(text));
    // A problem that names its file already is not preceded by the name once more.
    QVERIFY2(text.contains(u" \"zotero.sqlite\" could not be read"_s), qPrintable(text));
    QVERIFY2(!text.contains(u"\"zotero.sqlite\": \"zotero.sqlite\""_s), qPrintable(text));
}

// A list imported again names the first few of the documents it did not add, not all of them.
void TestMainWindowImport::documentsAlreadyInTheLibraryAreNamedBriefly()
{
    MainWindow *window = openWindow();
    QByteArray entries;
    for (int i = 1; i <= 8; ++i)
        entries += QByteArray("@article{k") + QByteArray::number(i) + ", title = {Paper number "
            + QByteArray::number(i) + " on tidal mixing}, author = {Ayers, Ruth}, year = {"
            + QByteArray::number(2000 + i) + "}}\n";
    const QString path = writeFile(m_files.path(), u"eight.bib"_s, entries);
    window->importUrls({ QUrl::fromLocalFile(path) }, u"DragAndDrop"_s, false);
    waitUntilIdle();
    QTRY_COMPARE(libraryDocuments().size(), 8);
    window->importUrls({ QUrl::fromLocalFile(path) }, u"DragAndDrop"_s, false);
    waitUntilIdle();
    QTRY_VERIFY(window->statusBar()->currentMessage().contains(u"already in your library"_s));
    QCOMPARE(libraryDocuments().size(), 8);
    const Notification::Pointer shown = window->form()->notificationBar->currentNotification();
    QVERIFY(shown);
    QVERIFY2(shown->text().endsWith(u", and 3 more."_s), qPrintable(shown->text()));
    QCOMPARE(shown->text().count(u"on tidal mixing"_s), 5);
}

// The same PDF once more, copied under another name: the library keeps one document, and the
// user is told which, where before the window said nothing at all.
void TestMainWindowImport::fileAddedAgainUnderAnotherNameIsNamed()
{
    MainWindow *window = openWindow();
    const QByteArray content = pdfContent(u"kept once.pdf"_s);
    const QString first = writeFile(m_files.path() + u"/again"_s, u"kept once.pdf"_s, content);
    const QString copy = writeFile(m_files.path() + u"/again"_s, u"copy of it.pdf"_s, content);
    window->importUrls({ QUrl::fromLocalFile(first) }, u"DragAndDrop"_s, false);
    waitUntilIdle();
    QTRY_COMPARE(libraryDocuments().size(), 1);
    const QString title = libraryDocuments().constFirst()->fieldValue<QString>(Document::TitleField);
    QVERIFY(!title.isEmpty());
    window->form()->notificationBar->dismissNotification();

    window->importUrls({ QUrl::fromLocalFile(copy) }, u"DragAndDrop"_s, false);
    waitUntilIdle();
    QTRY_COMPARE(window->statusBar()->currentMessage(),
        u"The document is already in your library; nothing was added"_s);
    QCOMPARE(libraryDocuments().size(), 1);
    const Notification::Pointer shown = window->form()->notificationBar->currentNotification();
    QVERIFY(shown);
    QVERIFY2(shown->text().contains(title), qPrintable(shown->text()));
}

// A paper the library holds, dropped on a folder or on the favourites, goes in there: the window
// says so, where it said that nothing was added; dropped there again, it did nothing.
void TestMainWindowImport::knownFileDroppedOnAnEntryIsSaidToBePutThere_data()
{
    QTest::addColumn<QString>("entry");
    QTest::newRow("folder") << u"Reading"_s;
    QTest::newRow("favourites") << u"Favorites"_s;
}

void TestMainWindowImport::knownFileDroppedOnAnEntryIsSaidToBePutThere()
{
    QFETCH(QString, entry);
    MainWindow *window = openWindow();
    const QString path = writeFile(m_files.path() + u"/filed-"_s + entry, u"filed paper.pdf"_s,
        pdfContent(u"filed paper.pdf"_s));
    window->importUrls({ QUrl::fromLocalFile(path) }, u"DragAndDrop"_s, false);
    waitUntilIdle();
    QTRY_COMPARE(libraryDocuments().size(), 1);
    const Document::Pointer paper = libraryDocuments().constFirst();
    window->form()->notificationBar->dismissNotification();

    LibraryGroup *library = window->dataStore()->libraryGroup();
    library->addFolder(
        new Folder(u"Reading"_s, nullptr, library, window->dataStore())); // owned by the library
    selectEntry(window->form(), entry);
    Filter *selected = window->documentsFilter()->filterObject();
    QVERIFY(selected);
    QVERIFY(!selected->accepts(paper));
    window->importUrls({ QUrl::fromLocalFile(path) }, u"DragAndDrop"_s, false);
    waitUntilIdle();
    QTRY_COMPARE(window->statusBar()->currentMessage(),
        u"The document is already in your library; it was put in \"%1\""_s.arg(entry));
    QVERIFY(selected->accepts(paper));
    QCOMPARE(libraryDocuments().size(), 1);

    window->form()->notificationBar->dismissNotification();
    window->statusBar()->clearMessage();
    window->importUrls({ QUrl::fromLocalFile(path) }, u"DragAndDrop"_s, false);
    waitUntilIdle();
    QTRY_COMPARE(window->statusBar()->currentMessage(),
        u"The document is already in your library; nothing was added"_s);
}

// A folder of copies of two papers the library holds: each paper is named once, though every
// copy is counted.
void TestMainWindowImport::copiesOfOnePaperNameItOnce()
{
    MainWindow *window = openWindow();
    const QString kept = m_files.path() + u"/kept"_s;
    const QByteArray first = pdfContent(u"first paper.pdf"_s);
    const QByteArray second = pdfContent(u"second paper.pdf"_s);
    window->importUrls({ QUrl::fromLocalFile(writeFile(kept, u"first paper.pdf"_s, first)),
                           QUrl::fromLocalFile(writeFile(kept, u"second paper.pdf"_s, second)) },
        u"DragAndDrop"_s, false);
    waitUntilIdle();
    QTRY_COMPARE(libraryDocuments().size(), 2);
    QStringList titles;
    for (const Document::Pointer &document : libraryDocuments())
        titles.append(document->fieldValue<QString>(Document::TitleField));
    QVERIFY(!titles.contains(QString()));
    window->form()->notificationBar->dismissNotification();

    const QString copies = m_files.path() + u"/copies"_s;
    for (int i = 1; i <= 3; ++i) {
        writeFile(copies, u"first, copy %1.pdf"_s.arg(i), first);
        writeFile(copies, u"second, copy %1.pdf"_s.arg(i), second);
    }
    window->importUrls({ QUrl::fromLocalFile(copies) }, u"DragAndDrop"_s, false);
    waitUntilIdle();
    QTRY_COMPARE(window->statusBar()->currentMessage(),
        u"All 6 documents are already in your library; nothing was added"_s);
    QCOMPARE(libraryDocuments().size(), 2);
    const Notification::Pointer shown = window->form()->notificationBar->currentNotification();
    QVERIFY(shown);
    for (const QString &title : std::as_const(titles))
        QVERIFY2(shown->text().count(u'"' + title + u'"') == 1, qPrintable(shown->text()));
    QVERIFY2(!shown->text().contains(u"more"_s), qPrintable(shown->text()));
    window->form()->notificationBar->dismissNotification();

    // The same for copies read before the library was: the first-run wizard's hand-over.
    const Document::Pointer held = libraryDocuments().constFirst();
    QList<Document::Pointer> handedOver;
    for (int i = 0; i < 3; ++i) {
        Document::Pointer copy = Document::create();
        copy->setFieldValue(Document::TitleField, held->fieldValue<QString>(Document::TitleField));
        copy->setFiles(held->files());
        handedOver.append(copy);
    }
    window->addImportedDocuments(handedOver);
    const Notification::Pointer told = window->form()->notificationBar->currentNotification();
    QVERIFY(told);
    QCOMPARE(told->text(),
        u"Already in your library, so not added again: \"%1\"."_s.arg(
            held->fieldValue<QString>(Document::TitleField)));
    QCOMPARE(libraryDocuments().size(), 2);
}

// The import notice is rich text; what it quotes of the user's data is shown as written. A title
// with markup of its own (as catalogues give italics), a "<" in a formula, a key and a file name
// that hold them lost words or turned bold.
void TestMainWindowImport::noticeShowsTitlesAndNamesAsWritten()
{
    MainWindow *window = openWindow();
    const QString folder = m_files.path() + u"/marked"_s;
    const QString bib = writeFile(folder, u"a<b> & c.bib"_s,
        "@article{first, title = {Growth of <i>E. coli</i> when a < b}, year = {2001}}\n"
        "@article{k<2>, title = {Cut short, year = {2002}\n");
    const QString unread = writeFile(folder, u"<p>notes.nbib"_s, "PMID- 1\nTI  - x\n");
    const auto shownText = [window] {
        const Notification::Pointer shown
            = window->form()->notificationBar->currentNotification();
        QTextDocument document;
        document.setHtml(shown ? shown->text() : QString());
        return document.toPlainText();
    };
    window->importUrls(
        { QUrl::fromLocalFile(bib), QUrl::fromLocalFile(unread) }, u"DragAndDrop"_s, false);
    waitUntilIdle();
    QTRY_COMPARE(libraryDocuments().size(), 2);
    QTRY_VERIFY(!shownText().isEmpty());
    QVERIFY2(shownText().contains(u"\"<p>notes.nbib\""_s), qPrintable(shownText()));
    QVERIFY2(
        shownText().contains(u"1 BibTeX entry (k<2>) was not closed"_s), qPrintable(shownText()));
    window->form()->notificationBar->dismissNotification();

    window->importUrls({ QUrl::fromLocalFile(bib) }, u"DragAndDrop"_s, false);
    waitUntilIdle();
    QTRY_VERIFY(window->statusBar()->currentMessage().contains(u"already in your library"_s));
    QTRY_VERIFY(!shownText().isEmpty());
    QVERIFY2(shownText().contains(u"\"Growth of <i>E. coli</i> when a < b\""_s),
        qPrintable(shownText()));
}

void TestMainWindowImport::zoteroLibraryImportsLikeAnyFile()
{
    MainWindow *window = openWindow();
    const QString zotero
        = makeZoteroLibrary(m_files.path() + u"/Zotero"_s, u"zotero-current.sql"_s, QByteArray(),
            QString::fromUtf8(QT_TESTCASE_SOURCEDIR) + u"/../../importExport/zotero/data"_s);
    QVERIFY(!zotero.isEmpty());
    window->importUrls({ QUrl::fromLocalFile(zotero) }, u"DragAndDrop"_s, false);
    waitUntilIdle();
    QTRY_COMPARE(libraryDocuments().size(), 3);
    QStringList titles;
    const QList<Document::Pointer> documents = libraryDocuments();
    for (const Document::Pointer &document : documents)
        titles.append(document->fieldValue<QString>(Document::TitleField));
    titles.sort();
    QCOMPARE(titles,
        (QStringList { u"A statute"_s, u"A study of everything"_s, u"Cycle book"_s }));
    selectEntry(window->form(), u"All Documents"_s);
    QTest::qWait(200);
    QVERIFY(window->grab().save(QCoreApplication::applicationDirPath() + u"/zoteroImport.png"_s));
}

void TestMainWindowImport::zoteroLibraryThatCannotBeReadIsToldOnce_data()
{
    QTest::addColumn<QByteArray>("sql");
    QTest::addColumn<QString>("reason");

    QTest::newRow("no database") << QByteArray() << u"could not be read as a Zotero database"_s;
    QTest::newRow("an old Zotero's database")
        << QByteArray("CREATE TABLE version (schema TEXT PRIMARY KEY, version INT); "
                      "INSERT INTO version VALUES ('userdata', 20);")
        << u"database version 20"_s;
}

// A file named as a Zotero library that the Zotero reader cannot read is told once, by the
// reader's own words: the window's guess for a file that gave nothing ("no references in a
// format that can be read, or damaged") came before them and said "nothing was imported" twice.
void TestMainWindowImport::zoteroLibraryThatCannotBeReadIsToldOnce()
{
    QFETCH(QByteArray, sql);
    QFETCH(QString, reason);

    MainWindow *window = openWindow();
    const QString folder
        = m_files.path() + u"/Zotero "_s + QString::fromUtf8(QTest::currentDataTag());
    const QString zotero = sql.isEmpty()
        ? writeFile(folder, u"zotero.sqlite"_s, "notes, not a database\n")
        : (QDir().mkpath(folder), QDir(folder).filePath(u"zotero.sqlite"_s));
    QVERIFY(!zotero.isEmpty());
    if (!sql.isEmpty())
        QVERIFY(runSqlScript(zotero, sql));
    window->importUrls({ QUrl::fromLocalFile(zotero) }, u"DragAndDrop"_s, false);
    waitUntilIdle();
    QTRY_VERIFY(window->form()->notificationBar->currentNotification());
    QTextDocument shown;
    shown.setHtml(window->form()->notificationBar->currentNotification()->text());
    const QString text = shown.toPlainText();
    QVERIFY2(text.startsWith(u"\"zotero.sqlite\""_s), qPrintable(text));
    QVERIFY2(text.contains(reason), qPrintable(text));
    QVERIFY2(text.count(u"nothing was imported"_s, Qt::CaseInsensitive) == 1, qPrintable(text));
    QVERIFY(libraryDocuments().isEmpty());
}

void TestMainWindowImport::pastedTextWithNothingToImportSaysSo_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("documents");

    QTest::newRow("words") << u"Two papers I want to read."_s << 0;
    QTest::newRow("a BibTeX entry")
        << u"@article{d1917, title={On Growth and Form}, author={Thompson, D'Arcy}, year={1917}}"_s
        << 1;
}

// Ctrl+V over the list with words that are no reference, file or link: the user is told, where
// nothing at all happened before. A reference that comes in needs no such word.
void TestMainWindowImport::pastedTextWithNothingToImportSaysSo()
{
    QFETCH(QString, text);
    QFETCH(int, documents);
    MainWindow *window = openWindow();
    QApplication::clipboard()->setText(text);
    window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window));
    window->form()->documentsView->setFocus();
    QTRY_COMPARE(QApplication::focusWidget(), window->form()->documentsView);

    window->paste();
    NotificationBar *notices = window->form()->notificationBar;
    if (documents == 0) {
        QTRY_VERIFY(notices->currentNotification());
        QCOMPARE(notices->currentNotification()->text(),
            u"Nothing was pasted: the clipboard holds no references, files or links."_s);
    }
    waitUntilIdle();
    QTRY_COMPARE(libraryDocuments().size(), documents);
    if (documents > 0) {
        QTest::qWait(100);
        QVERIFY(!notices->currentNotification()
            || !notices->currentNotification()->text().startsWith(u"Nothing was pasted"_s));
    }
}

void TestMainWindowImport::copiedDocumentsPastedWhereTheyAreSaySo_data()
{
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QString>("notice");

    QTest::newRow("where they are")
        << u"All Documents"_s << u"The copied document is already in All Documents."_s;
    // Where they are not yet, they are filed and nothing needs saying.
    QTest::newRow("where they are not") << u"Favorites"_s << QString();
}

// Edit › Paste of a document copied in the list, with an entry selected that holds it already:
// the user is told so, where nothing at all happened before.
void TestMainWindowImport::copiedDocumentsPastedWhereTheyAreSaySo()
{
    QFETCH(QString, entry);
    QFETCH(QString, notice);
    MainWindow *window = openWindow();
    QApplication::clipboard()->setText(
        u"@book{t1917, title={On Growth and Form}, author={Thompson, D'Arcy}, year={1917}}"_s);
    window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window));
    window->paste();
    waitUntilIdle();
    QTRY_COMPARE(libraryDocuments().size(), 1);
    const Document::Pointer document = libraryDocuments().first();
    QApplication::clipboard()->setMimeData(window->documentsModel()->mimeData({ document }));

    selectEntry(window->form(), entry);
    window->form()->documentsView->setFocus();
    QTRY_COMPARE(QApplication::focusWidget(), window->form()->documentsView);
    NotificationBar *notices = window->form()->notificationBar;
    while (notices->currentNotification())
        notices->dismissNotification();
    window->paste();
    if (notice.isEmpty()) {
        QTRY_VERIFY(document->fieldValue<bool>(Document::FavouriteField));
        QVERIFY(!notices->currentNotification()
            || !notices->currentNotification()->text().startsWith(u"The copied"_s));
    } else {
        QTRY_VERIFY(notices->currentNotification());
        QCOMPARE(notices->currentNotification()->text(), notice);
    }
    QCOMPARE(libraryDocuments().size(), 1);
}

void TestMainWindowImport::pastedTextImportsEachUrlLine_data()
{
    QTest::addColumn<bool>("intoTextField");

    QTest::newRow("the document list focused") << false;
    QTest::newRow("a text field focused") << true;
}

void TestMainWindowImport::pastedTextImportsEachUrlLine()
{
    QFETCH(bool, intoTextField);

    MainWindow *window = openWindow();
    const QString first = writeFile(
        m_files.path() + u"/paste"_s, u"pasted one.pdf"_s, pdfContent(u"pasted one.pdf"_s));
    const QString second = writeFile(
        m_files.path() + u"/paste"_s, u"pasted two.pdf"_s, pdfContent(u"pasted two.pdf"_s));
    const QString text = QUrl::fromLocalFile(first).toString() + u'\n'
        + u"Two papers I want to read.\n"_s + QUrl::fromLocalFile(second).toString();
    QApplication::clipboard()->setText(text);
    window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window));
    auto *field = new QLineEdit(window->form()->centralWidget); // owned by the form
    field->show();
    QWidget *focus = intoTextField ? static_cast<QWidget *>(field)
                                   : static_cast<QWidget *>(window->form()->documentsView);
    focus->setFocus();
    QTRY_COMPARE(QApplication::focusWidget(), focus);

    window->paste();
    if (intoTextField) {
        QVERIFY(field->text().contains(u"Two papers I want to read."_s));
        QTest::qWait(50);
        QCOMPARE(window->jobTracker()->activeJobs(), 0);
        QCOMPARE(libraryDocuments().size(), 0);
        return;
    }
    waitUntilIdle();
    QTRY_COMPARE(libraryDocuments().size(), 2);
    QCOMPARE(window->statusBar()->currentMessage(), u"2 files successfully imported"_s);
}

void TestMainWindowImport::cancelledDialogsStartNothing_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("dialog");

    QTest::newRow("add files") << u"actionImportFile"_s << u"open"_s;
    QTest::newRow("add folder") << u"actionImportFolder"_s << u"folder"_s;
    QTest::newRow("export") << u"actionExport"_s << u"save"_s;
}

void TestMainWindowImport::cancelledDialogsStartNothing()
{
    QFETCH(QString, command);
    QFETCH(QString, dialog);

    MainWindow *window = openWindow();
    // Export needs a selection to be enabled.
    window->addDocumentsToAllDocuments(titledDocuments(1));
    QTRY_COMPARE(window->form()->documentsView->model()->rowCount(), 1);
    window->form()->documentsView->selectAll();
    const QString lastLocation = Locations::lastDocumentsLocation();
    QSignalSpy added(window->jobTracker(), &JobTracker::jobAdded);
    // Cancelled: no files, no folder, no target.
    m_dialogs->folderChoice.folder = m_files.path();

    QAction *action = window->findChild<QAction *>(command);
    QVERIFY(action);
    QTRY_VERIFY(action->isEnabled());
    action->trigger();
    QCOMPARE(m_dialogs->asked, QStringList { dialog });
    QTest::qWait(50);
    QCOMPARE(added.size(), 0);
    QCOMPARE(window->jobTracker()->activeJobs(), 0);
    QCOMPARE(libraryDocuments().size(), 1);
    QCOMPARE(Locations::lastDocumentsLocation(), lastLocation);
}

// With nothing to export (no selection, or a viewer tab showing a file from outside the
// library) no file is asked for: it would be written empty.
void TestMainWindowImport::exportWithNothingToExportAsksForNoFile()
{
    MainWindow *window = openWindow();
    window->addDocumentsToAllDocuments(titledDocuments(1));
    QTRY_COMPARE(window->form()->documentsView->model()->rowCount(), 1);
    window->form()->documentsView->clearSelection();
    m_dialogs->saveChoice
        = { m_files.filePath(u"empty.ris"_s), u"RIS - Research Information Systems (*.ris)"_s };

    window->showExportDialog();
    QVERIFY(m_dialogs->asked.isEmpty());
    QVERIFY(!QFileInfo::exists(m_files.filePath(u"empty.ris"_s)));
    QCOMPARE(window->jobTracker()->activeJobs(), 0);
}

// An export into a folder that cannot be written to tells the user so, instead of closing the
// dialog as if the file had been written.
void TestMainWindowImport::exportThatCannotWriteSaysWhy()
{
    MainWindow *window = openWindow();
    QStringList warnings;
    window->setWarningHandler(
        [&warnings](QWidget *, const QString &, const QString &text) { warnings << text; });
    window->addDocumentsToAllDocuments(titledDocuments(1));
    QTRY_COMPARE(window->form()->documentsView->model()->rowCount(), 1);
    window->form()->documentsView->selectAll();
    const QString target = m_files.filePath(u"no-such-folder/refs.ris"_s);
    m_dialogs->saveChoice = { target, u"RIS - Research Information Systems (*.ris)"_s };

    QAction *exportAction = window->findChild<QAction *>(u"actionExport"_s);
    QVERIFY(exportAction);
    QTRY_VERIFY(exportAction->isEnabled());
    exportAction->trigger();
    QCOMPARE(warnings.size(), 1);
    QVERIFY2(warnings.constFirst().contains(QDir::toNativeSeparators(target)),
        qPrintable(warnings.constFirst()));
    QVERIFY(!QFileInfo::exists(target));
    QCOMPARE(window->jobTracker()->activeJobs(), 0);
}

void TestMainWindowImport::exportTargetGetsTheExtensionOfTheFilter_data()
{
    QTest::addColumn<QString>("target");
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QString>("expected");

    const QString ris = u"RIS - Research Information Systems (*.ris)"_s;
    QTest::newRow("no extension") << u"/tmp/refs"_s << ris << u"/tmp/refs.ris"_s;
    QTest::newRow("the extension") << u"/tmp/refs.ris"_s << ris << u"/tmp/refs.ris"_s;
    QTest::newRow("the extension in capitals")
        << u"/tmp/refs.RIS"_s << ris << u"/tmp/refs.RIS.ris"_s;
    QTest::newRow("another extension") << u"/tmp/refs.bib"_s << ris << u"/tmp/refs.bib.ris"_s;
    QTest::newRow("parentheses in the title")
        << u"/tmp/refs"_s << u"EndNote XML  v8  (*.xml)"_s << u"/tmp/refs.xml"_s;
    QTest::newRow("no filter") << u"/tmp/refs"_s << QString() << u"/tmp/refs"_s;
    QTest::newRow("cancelled") << QString() << ris << QString();
}

void TestMainWindowImport::exportTargetGetsTheExtensionOfTheFilter()
{
    QFETCH(QString, target);
    QFETCH(QString, filter);
    QFETCH(QString, expected);

    QCOMPARE(ImportExportDialogProvider::exportTargetWithExtension(target, filter), expected);
}

void TestMainWindowImport::importMenuOffersTheFormatsInOrder()
{
    MainWindow *window = openWindow();
    // Registered out of menu order, and without EndNote XML: a format without its plug-in
    // offers no entry.
    ImportPluginRegistry registry;
    registry.registerImportPlugin(new NamedFormat(u"zotero"_s, u"Zotero Library"_s,
        u"zotero.sqlite"_s)); // owned by the registry
    registry.registerImportPlugin(new NamedFormat(u"ris"_s, u"RIS - Research Information Systems"_s,
        u"*.ris"_s)); // owned by the registry
    registry.registerImportPlugin(
        new NamedFormat(u"bibtex"_s, u"BibTeX"_s, u"*.bib"_s)); // owned by the registry
    registry.registerImportPlugin(new OvidMedlarsImportPlugin()); // owned by the registry
    ImportExportManager manager;
    manager.setPluginRegistry(&registry);
    ImportExportDialogProvider provider(&manager, nullptr);
    auto dialogs = std::make_unique<ScriptedDialogs>();
    ScriptedDialogs *asked = dialogs.get();
    provider.setDialogs(std::move(dialogs));
    // The window's own formats came first; the entries are made once, into an empty menu.
    QMenu *menu = window->form()->actionImportMenu->menu();
    QVERIFY(menu);
    QCOMPARE(
        menu->actions().value(0) ? menu->actions().value(0)->property("importFilter") : QVariant(),
        QVariant(u"bibtex"_s));
    menu->clear();
    window->setImportExportDialogProvider(&provider);

    QStringList formats;
    QStringList texts;
    for (const QAction *entry : menu->actions()) {
        formats << entry->property("importFilter").toString();
        texts << entry->text();
    }
    QCOMPARE(formats, (QStringList { u"bibtex"_s, u"ris"_s, u"ovid-medlars"_s, u"zotero"_s }));
    QCOMPARE(texts,
        (QStringList { u"BibTeX (*.bib)"_s, u"RIS - Research Information Systems (*.ris)"_s,
            u"Ovid - Reprint, Medlars Format (*)"_s, u"Zotero Library (zotero.sqlite)"_s }));

    // An entry opens "Add Files" with its own format preselected.
    menu->actions().at(1)->trigger();
    QCOMPARE(asked->asked, QStringList { u"open"_s });
    QCOMPARE(asked->preselectedFilter, texts.at(1));

    // The entry that holds the formats is carried out by its menu: pressed itself, as a screen
    // reader presses it, it opens nothing and claims nothing is missing.
    window->statusBar()->clearMessage();
    window->form()->actionImportMenu->trigger();
    QCOMPARE(window->statusBar()->currentMessage(), QString());
    QCOMPARE(asked->asked, QStringList { u"open"_s });
    window->setImportExportDialogProvider(nullptr);
}

void TestMainWindowImport::onlineLookupFollowsTheWindowsImports()
{
    MainWindow *window = openWindow();
    ImportExportDialogProvider *provider = window->importExportDialogProvider();
    QPointer<ImportExportManager> manager = provider->importExportManager();
    QVERIFY(manager);
    QVERIFY(window->metadataFetcher());
    QVERIFY(window->metadataFetcher()->lookupProxy());
    const QList<ImportPostProcessor *> installed { window->metadataFetcher() };
    QCOMPARE(manager->postProcessors(), installed);
    // Handing the same provider over again does not make every import looked up twice.
    window->setImportExportDialogProvider(provider);
    QCOMPARE(manager->postProcessors(), installed);

    // The manager outlives the window; it must not call the window's fetcher after it.
    MainWindowTestSupport::closeWindow(m_window);
    QVERIFY(manager);
    QCOMPARE(manager->postProcessors(), QList<ImportPostProcessor *>());
}


// The second PDF of a folder offers the folder's other PDF, never the one just imported, even when
// the import's duplicate search ends long after the import job itself.
void TestMainWindowImport::folderPdfsAreOfferedOnceTheImportIsInTheLibrary()
{
    MainWindow *window = openWindow();
    const QString folder = m_files.path() + u"/offer"_s;
    QStringList paths;
    for (const QString &name : { u"first.pdf"_s, u"second.pdf"_s, u"third.pdf"_s })
        paths << writeFile(folder, name, pdfContent(name));
    window->importUrls({ QUrl::fromLocalFile(paths.at(0)) }, u"DragAndDrop"_s, false);
    waitUntilIdle();
    QTRY_COMPARE(libraryDocuments().size(), 1);

    const auto offer = [window] {
        const Notification::Pointer shown = window->form()->notificationBar->currentNotification();
        return shown && shown->text().contains(u"other PDF"_s) ? shown->text() : QString();
    };
    SearchHold hold(window->searchEngine());
    QVERIFY(hold.isHeld());
    window->importUrls({ QUrl::fromLocalFile(paths.at(1)) }, u"DragAndDrop"_s, false);
    // Time for the import job and a folder scan; the duplicate search still waits.
    QTest::qWait(3000);
    QCOMPARE(offer(), QString());
    QCOMPARE(libraryDocuments().size(), 1);
    hold.release();
    QTRY_COMPARE_WITH_TIMEOUT(offer(),
        u"We found 1 other PDF file in this folder, would you like to review them for import?"_s,
        20000);
    QCOMPARE(libraryDocuments().size(), 2);
    waitUntilIdle();
}

QUILLERY_SANDBOXED_TEST_MAIN(TestMainWindowImport)
#include "tst_MainWindowImport.moc"
