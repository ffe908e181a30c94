/*
 * Tests the PDF viewer tabs of the main window, and how its actions, search field, status bar,
 * details pane, clipboard and sidebar keep in step with them. Tests write small PDFs into a shared
 * temporary directory, wrap them in document records where needed, and open them in a TestWindow
 * made by TestFactory. The fetchers of that window hold a download until the test completes or
 * fails it, so no server is needed. Tab 0 is the library: a window without viewers has a tab count
 * of 1, and the first viewer is tab 1.
 */
#include "MainWindowTestSupport.h"
#include "RecordTestSupport.h"

#include <data/models/DocumentsModel.h>
#include <data/models/FiltersModel.h>
#include <data/models/SearchFilter.h>
#include <data/records/Document.h>
#include <data/records/DocumentFile.h>
#include <data/sidebar/LibraryGroup.h>
#include <data/sidebar/NoOpFilter.h>
#include <data/store/DataStore.h>
#include <sync/DocumentFileFetcher.h>

#include <citationFormat/CslStyles.h>
#include <localData/AbbreviationsStore.h>
#include <remote/RemoteFilesProxy.h>
#include <shared/SecureHash.h>
#include <shared/widgets/SearchField.h>

#include <data/store/AnnotationService.h>
#include <pdfViewer/widgets/AnnotationTools.h>
#include <pdfViewer/widgets/NoteEditor.h>
#include <pdfViewer/widgets/PdfViewer.h>
#include <pdfViewer/widgets/PdfWidgetImpl.h>
#include <sync/RemoteDataStore.h>
#include <ui/catalog/CatalogSearchViewPresenter.h>
#include <ui/details/DetailsNotesPane.h>
#include <ui/details/DocumentEditor.h>
#include <ui/details/EnrichmentsTabView.h>
#include <ui/details/NoteTabs.h>
#include <ui/details/NotesWidget.h>
#include <ui/dialogs/NotificationBar.h>
#include <ui/dialogs/PropertiesContextMapper.h>
#include <ui/dialogs/SplitterToggle.h>
#include <ui/library/DocumentsView.h>
#include <ui/library/FiltersView.h>
#include <ui/library/MainTabBar.h>
#include <ui/library/statusbar/StatusBar.h>
#include <ui/library/statusbar/StatusBarController.h>
#include <ui/mainwindow/MainWindow.h>
#include <ui/mainwindow/MainWindowController.h>
#include <ui/mainwindow/MainWindowForm.h>
#include <ui/mainwindow/MainWindowTabViewController.h>
#include <ui/mainwindow/WidgetFactory.h>

#include <common/SandboxedTestMain.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QPdfWriter>
#include <QPlainTextEdit>
#include <QPointer>
#include <QSignalSpy>
#include <QSplitter>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QUuid>

using namespace Qt::StringLiterals;

namespace {

// Holds the downloads it is asked for; the test says how each ends.
class HeldFilesProxy final : public RemoteFilesProxy
{
public:
    using RemoteFilesProxy::RemoteFilesProxy;
    // Stores the request and returns without emitting anything, so the fetcher stays in its
    // fetching state until the test ends the download. The target directory is ignored, because
    // the test itself names the local file when it reports the arrival.
    void get(const RemoteFile &file, const QDir &) override { held.append(file); }
    QList<RemoteFile> held;
};

// Downloads whatever it is asked for; the test says when a download has arrived.
class DownloadingFetcher final : public DocumentFileFetcher
{
public:
    using DocumentFileFetcher::DocumentFileFetcher;

    // Ends the oldest held download as a success: the request leaves the queue, gets the local
    // file as its address and is announced through the proxy's got signal. A request must be
    // waiting, since takeFirst() may not be called on an empty list. That also means the fetcher
    // has already created its proxy.
    void downloadCompleted(const QUrl &localFile)
    {
        RemoteFile file = m_proxy->held.takeFirst();
        file.uri = localFile;
        Q_EMIT m_proxy->got(file);
    }
    // Ends the oldest held download as a failure. The same error goes out twice, first for the
    // file and then for the proxy as a whole, so listeners of either signal learn of it. As with a
    // completed download, a request must be waiting.
    void downloadFailed()
    {
        const RemoteFile file = m_proxy->held.takeFirst();
        const ApiError error(ApiError::UNKNOWN, u"no connection"_s);
        Q_EMIT m_proxy->fileGetFailed(file, error);
        Q_EMIT m_proxy->getFailed(error);
    }

protected:
    // Puts the holding proxy in place of one that would download. The fetcher becomes its parent
    // and so destroys it, while m_proxy is kept to let the test emit the proxy's signals later.
    RemoteFilesProxy *createFilesProxy(const Account &account, OAuth2Session *session) override
    {
        m_proxy = new HeldFilesProxy(account, session, this);
        return m_proxy;
    }

private:
    HeldFilesProxy *m_proxy = nullptr; // a child
};

// A main window whose file fetchers are under the test's control. The rest of its behaviour is
// inherited, so the tests exercise the real window code around a simulated download.
class TestWindow final : public MainWindow
{
public:
    using MainWindow::MainWindow;
    // Entries turn null when their fetcher is destroyed but are not removed, so the size counts
    // the fetchers created so far, not those still alive.
    QList<QPointer<DownloadingFetcher>> fetchers;

protected:
    DocumentFileFetcher *newDocumentFileFetcher() override
    {
        auto *fetcher = new DownloadingFetcher(nullptr, this); // the window owns it
        fetchers.append(fetcher);
        return fetcher;
    }
};

class TestFactory final : public WidgetFactory
{
public:
    // openWindow() casts the window it gets from this factory to TestWindow without a check, and
    // it is this override that makes the cast valid.
    MainWindow *newMainWindow() const override { return new TestWindow(this); }
};

// A PDF of the given pages, each with its number and the words in large print.
QString writePdf(const QString &path, int pages, const QString &words)
{
    // At a resolution of 72 one unit is one point, so the text starts one inch right of and two
    // inches below the painter's origin. Page 2 of a file written with the word "two" reads "Page
    // 2: two".
    QPdfWriter writer(path);
    writer.setResolution(72);
    QPainter painter(&writer);
    QFont font = painter.font();
    font.setPointSize(24);
    painter.setFont(font);
    for (int page = 1; page <= pages; ++page) {
        // The writer starts with a page already open. Calling newPage() for the first page too
        // would put a blank page in front and shift the page numbers the tests compare.
        if (page > 1)
            writer.newPage();
        painter.drawText(72, 144, u"Page %1: %2"_s.arg(page).arg(words));
    }
    // Ending the painter finishes the document. It has to happen before the path is returned,
    // since callers hash the file or open it straight away.
    painter.end();
    return path;
}

// Describes a file on this disk: its SHA-1 over the content, its local address and an empty remote
// one. The hash is taken at the time of the call, so the file must be completely written first and
// must not be rewritten afterwards if the record is still to match it.
DocumentFile localFile(const QString &path)
{
    return DocumentFile(
        SecureHash(QCryptographicHash::Sha1).fileHash(path), QUrl::fromLocalFile(path), QUrl());
}

// Builds a record that belongs to no library yet. Tests that look it up by its identifier, list it
// in the table or delete it have to add it to the library themselves.
Document::Pointer documentWith(const QString &title, const QList<DocumentFile> &files)
{
    Document::Pointer document = Document::create();
    document->setFieldValue(Document::TitleField, title);
    document->setFiles(files);
    return document;
}

class TestMainWindowViewer : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void secondOpenOfAFile_data();
    void secondOpenOfAFile();
    void missingFileIsReportedWithoutTab();
    void documentLinkOpensItsFileAsTheLibraryDoes_data();
    void documentLinkOpensItsFileAsTheLibraryDoes();
    void librarySearchReachesNewViewer();
    void typingInTheSearchFieldSearchesTheViewer();
    void switchingTabsKeepsEachViewsSplitterSizes_data();
    void switchingTabsKeepsEachViewsSplitterSizes();
    void splitButtonRetriggersChosenEntry_data();
    void splitButtonRetriggersChosenEntry();
    void zoomButtonOnlyHoldsItsFits();
    void toolChosenInOneViewerSpreadsToAll();
    void zoomLimitFollowsTheCurrentTab();
    void pageCommandsGoBySender();
    void bookmarkWaitsForDownload_data();
    void bookmarkWaitsForDownload();
    void fullScreenCommandLeavesForeignFullScreen();
    void selectedTextGoesToSelectionClipboard();
    void badInputOpensNothing_data();
    void badInputOpensNothing();
    void copyWithoutEditorCopiesTheViewedCitation();
    void citationsUseTheJournalAbbreviations();
    void statusBarFollowsTheViewerPage();
    void detailsPaneFileOpensInViewerAndKnowsIt();
    void documentMenuOpensTheClickedDocumentsFile_data();
    void documentMenuOpensTheClickedDocumentsFile();
    void catalogueDocumentsBringTheirFilesIntoTheLibrary_data();
    void catalogueDocumentsBringTheirFilesIntoTheLibrary();
    void removedDocumentsCloseTheirViewerTabs_data();
    void removedDocumentsCloseTheirViewerTabs();
    void quitKeepsANoteWrittenInATabBehind();

private:
    TestWindow *openWindow();
    SearchField *toolBarSearchField() const;
    // Answers for the tab in front, so a pointer kept from here goes on naming the old tab's
    // widget after a switch. Tests with several tabs store the pointers before they open the next
    // one.
    PdfWidgetImpl *currentWidget() const { return m_window->currentPdfWidget(); }
    int tabCount() const { return m_window->tabViewController()->tabCount(); }

    TestFactory m_factory;
    QPointer<TestWindow> m_window;
    // One directory serves the whole run and is not emptied between tests, so files written by one
    // test or data row are still there for the next.
    QTemporaryDir m_files;
};

} // namespace

void TestMainWindowViewer::initTestCase()
{
    registerRecordTypes();
    QStandardPaths::setTestModeEnabled(false);
    QVERIFY(MainWindowTestSupport::reserveHttpServerPort());
    QVERIFY(m_files.isValid());
}

void TestMainWindowViewer::init()
{
    MainWindowTestSupport::emptyDataLocation();
}

void TestMainWindowViewer::cleanup()
{
    MainWindowTestSupport::closeWindow(m_window.data());
}

TestWindow *TestMainWindowViewer::openWindow()
{
    // The member is set before the wait below, so cleanup() can close the window even if the test
    // stops early.
    auto *window = static_cast<TestWindow *>(m_factory.createMainWindow(nullptr));
    m_window = window;
    QSignalSpy loaded(window, &MainWindow::libraryLoaded);
    window->resize(1200, 800);
    window->show();
    // The library may have loaded already while the window was being shown. The spy's wait() sees
    // only signals that arrive while it waits, so without this check such a window would cost the
    // full 60 seconds.
    if (!window->isLibraryLoaded())
        loaded.wait(60000);
    return window;
}

void TestMainWindowViewer::secondOpenOfAFile_data()
{
    QTest::addColumn<bool>("otherFile");
    QTest::addColumn<int>("tabs");
    // The expected count includes the library tab: 2 stands for the library and one viewer, 3 for
    // the library and two viewers.
    QTest::newRow("same file again selects its tab") << false << 2;
    QTest::newRow("other file of the document opens a tab") << true << 3;
}

void TestMainWindowViewer::secondOpenOfAFile()
{
    QFETCH(bool, otherFile);
    QFETCH(int, tabs);
    // The two files differ in words and in length, so their hashes differ too. The hash is what
    // the test later uses to tell which of them is in front.
    const DocumentFile first = localFile(writePdf(m_files.filePath(u"first.pdf"_s), 2, u"one"_s));
    const DocumentFile second = localFile(writePdf(m_files.filePath(u"second.pdf"_s), 3, u"two"_s));
    const Document::Pointer document = documentWith(u"On Growth"_s, { first, second });
    TestWindow *window = openWindow();

    window->openDocumentFile(document, first, DocumentFileFetcher::InternalViewer);
    QCOMPARE(tabCount(), 2);
    QCOMPARE(window->form()->mainTabBar->tabText(1), u"On Growth"_s);
    QVERIFY(document->fieldValue<bool>(Document::ReadField));
    // Leaving the viewer first means the second open has to bring the right tab to the front by
    // itself. Otherwise the check of the current index would pass with nothing done.
    window->tabViewController()->selectLibraryTab();
    // Counted before the second open, so that a viewer created needlessly for a file already open
    // shows up even if it never gets a tab.
    const int viewers = window->findChildren<PdfViewer *>().size();

    window->openDocumentFile(
        document, otherFile ? second : first, DocumentFileFetcher::InternalViewer);
    QCOMPARE(tabCount(), tabs);
    // In both rows the wanted tab is the last one: index 1 when the same file is selected again,
    // index 2 when the other file has opened a new tab.
    QCOMPARE(window->form()->mainTabBar->currentIndex(), tabs - 1);
    QCOMPARE(window->findChildren<PdfViewer *>().size(), viewers + (otherFile ? 1 : 0));
    QCOMPARE(window->tabViewController()->currentViewerTab()->hash(),
        (otherFile ? second : first).hash());
    QCOMPARE(window->viewMode(), MainWindow::ViewerMode);
}

void TestMainWindowViewer::missingFileIsReportedWithoutTab()
{
    // Nothing may exist under this name when the test runs. Test functions run in the order they
    // are declared, and removedDocumentsCloseTheirViewerTabs, which writes a gone.pdf into the
    // same directory, comes later.
    const QString gone = m_files.filePath(u"gone.pdf"_s);
    // The hash is written out because there is no file from which localFile() could compute one.
    const DocumentFile file(
        u"da39a3ee5e6b4b0d3255bfef95601890afd80709"_s, QUrl::fromLocalFile(gone), QUrl());
    TestWindow *window = openWindow();

    window->openDocumentFile(documentWith(u"Lost"_s, { file }));
    QCOMPARE(tabCount(), 1);
    const Notification::Pointer shown = window->form()->notificationBar->currentNotification();
    QVERIFY(shown);
    QVERIFY2(shown->text().contains(u"Unable to open this file"_s), qPrintable(shown->text()));
}

void TestMainWindowViewer::documentLinkOpensItsFileAsTheLibraryDoes_data()
{
    QTest::addColumn<bool>("onDisk");
    QTest::addColumn<QString>("fileToOpen");
    // The word "hash" is replaced in the test by the file's real hash, which is not known until
    // the PDF is written. The word "pdf" is passed on as it stands and asks for the document's
    // first PDF.
    QTest::newRow("file by its hash") << true << u"hash"_s;
    QTest::newRow("first PDF") << true << u"pdf"_s;
    QTest::newRow("missing file by its hash") << false << u"hash"_s;
    QTest::newRow("missing first PDF") << false << u"pdf"_s;
}

// A link naming a document's file opens it as the table's open command does: a file that is
// not on disk is reported, and no empty viewer tab opens for it.
void TestMainWindowViewer::documentLinkOpensItsFileAsTheLibraryDoes()
{
    QFETCH(bool, onDisk);
    QFETCH(QString, fileToOpen);
    const QString path = m_files.filePath(u"linked.pdf"_s);
    // The rows share this name and the earlier ones write the file, so the rows for a missing file
    // depend on its being removed here.
    QFile::remove(path);
    const DocumentFile file = onDisk
        ? localFile(writePdf(path, 2, u"linked"_s))
        : DocumentFile(u"da39a3ee5e6b4b0d3255bfef95601890afd80709"_s, QUrl::fromLocalFile(path),
              QUrl());
    const Document::Pointer document = documentWith(u"Linked"_s, { file });
    TestWindow *window = openWindow();
    // The link names the document by its identifier alone, so the document must be in the library
    // before the controller is asked to find it.
    window->dataStore()->libraryGroup()->addDocuments({ document });

    window->controller()->selectDocumentById(
        document->uuid(), QString(), fileToOpen == u"hash"_s ? file.hash() : fileToOpen);
    QCOMPARE(tabCount(), onDisk ? 2 : 1);
    if (onDisk) {
        QCOMPARE(window->tabViewController()->currentViewerTab()->hash(), file.hash());
        return;
    }
    const Notification::Pointer shown = window->form()->notificationBar->currentNotification();
    QVERIFY(shown);
    QVERIFY2(shown->text().contains(u"Unable to open this file"_s), qPrintable(shown->text()));
}

SearchField *TestMainWindowViewer::toolBarSearchField() const
{
    // Finds the tool bar's field by exclusion: it is the search field that does not lie inside the
    // central search frame. The result is null if there is none, and the last candidate wins if
    // there are several. A window must be open.
    SearchField *field = nullptr;
    for (SearchField *candidate : m_window->findChildren<SearchField *>()) {
        if (!m_window->form()->centralSearchFieldFrame->isAncestorOf(candidate))
            field = candidate;
    }
    return field;
}

void TestMainWindowViewer::librarySearchReachesNewViewer()
{
    const QString path = writePdf(m_files.filePath(u"search.pdf"_s), 1, u"plant growth"_s);
    TestWindow *window = openWindow();
    // The text is entered while no viewer exists, so the new viewer can only get it by taking over
    // the field's content when its tab opens.
    SearchField *field = toolBarSearchField();
    QVERIFY(field);
    field->setText(u"growth"_s);

    window->openViewerTab(path);
    QVERIFY(currentWidget());
    QCOMPARE(currentWidget()->searchString(), u"growth"_s);

    // A look at the window with its viewer tab, kept beside the test.
    QTest::qWait(200);
    window->grab().save(QCoreApplication::applicationDirPath() + u"/viewer-tab.png"_s);
}

void TestMainWindowViewer::typingInTheSearchFieldSearchesTheViewer()
{
    const QString path = writePdf(m_files.filePath(u"typed.pdf"_s), 3, u"tidal marsh"_s);
    TestWindow *window = openWindow();
    window->openViewerTab(path);
    // The word stands once on each of the three pages, so a step to another match is also a step
    // to another page. The numbers below follow from that: page 1 on typing, 2 after the next
    // command, 3 after Return, and 2 again after the previous command.
    PdfWidgetImpl *widget = currentWidget();
    QVERIFY(widget);
    QAction *findNext = window->action(ActionFactory::FindNext);
    QAction *findPrevious = window->action(ActionFactory::FindPrevious);
    QVERIFY(!findNext->isEnabled());
    auto *edit = toolBarSearchField()->findChild<QLineEdit *>();
    QVERIFY(edit);

    QTest::keyClicks(edit, u"marsh"_s);
    // The keys reach the field at once but the search may start later, so the first match is
    // awaited. The checks after it depend on that wait.
    QTRY_VERIFY(widget->hasMatch());
    QCOMPARE(widget->searchString(), u"marsh"_s);
    QCOMPARE(widget->pageNumber(), 1);
    QVERIFY(!widget->currentMatchRects().isEmpty());
    QVERIFY(findNext->isEnabled());
    QVERIFY(findPrevious->isEnabled());
    // The library is not searched from a viewer tab.
    QVERIFY(window->searchFilter()->searchText().isEmpty());

    findNext->trigger();
    QCOMPARE(widget->pageNumber(), 2);
    QTest::keyClick(edit, Qt::Key_Return);
    QCOMPARE(widget->pageNumber(), 3);
    findPrevious->trigger();
    QCOMPARE(widget->pageNumber(), 2);
    QTest::qWait(200);
    window->grab().save(QCoreApplication::applicationDirPath() + u"/viewer-search.png"_s);

    // A word the file does not hold: nothing to step to.
    QTest::keyClicks(edit, u"land"_s);
    // The field still holds "marsh", so the added letters make "marshland". The new search string
    // is awaited before the match is checked, because until then the viewer still has the match of
    // the earlier word.
    QTRY_COMPARE(widget->searchString(), u"marshland"_s);
    QVERIFY(!widget->hasMatch());
    QVERIFY(!findNext->isEnabled());
    QVERIFY(!findPrevious->isEnabled());

    // Back in the library the commands have no viewer to act on.
    edit->clear();
    QTRY_VERIFY(widget->searchString().isEmpty());
    QTest::keyClicks(edit, u"tidal"_s);
    QTRY_VERIFY(findNext->isEnabled());
    window->tabViewController()->selectLibraryTab();
    QVERIFY(!findNext->isEnabled());
    // The viewer kept its search while the library was in front, so coming back enables the
    // command again without any typing.
    window->tabViewController()->selectTab(1);
    QVERIFY(findNext->isEnabled());
}

void TestMainWindowViewer::switchingTabsKeepsEachViewsSplitterSizes_data()
{
    QTest::addColumn<bool>("paneHidden");
    QTest::newRow("details pane shown") << false;
    QTest::newRow("details pane hidden") << true;
}

void TestMainWindowViewer::switchingTabsKeepsEachViewsSplitterSizes()
{
    QFETCH(bool, paneHidden);
    TestWindow *window = openWindow();
    Ui_MainWindow *form = window->form();
    MainWindowTabViewController *tabs = window->tabViewController();
    // The sidebar, the document list and the details pane side by side; the sidebar's own
    // splitter is only as high as the page, which the tab bar shortens while viewer tabs are open.
    const QList<QSplitter *> library = { form->leftPaneSplitter, form->rightPaneSplitter };
    // Returns one list of pane sizes per splitter, so a single comparison covers all of the
    // splitters handed in.
    const auto sizesOf = [](const QList<QSplitter *> &splitters) {
        QList<QList<int>> sizes;
        for (const QSplitter *splitter : splitters)
            sizes.append(splitter->sizes());
        return sizes;
    };
    // The two rows start from opposite states of the details pane. A hidden pane has to stay
    // hidden when a viewer tab opens and when it closes, and a shown one has to stay shown.
    if (paneHidden)
        form->rightPaneSplitter->ensureCollapsablePaneIsNotVisible();
    QTRY_COMPARE(form->rightPaneSplitter->isCollapsablePaneVisible(), !paneHidden);
    // Under load the window's first layout may still be under way when it has loaded: the
    // sizes compared with are read once it is on the screen and its splitters stand still.
    QVERIFY(QTest::qWaitForWindowExposed(window));
    const QList<QSplitter *> all = library + QList<QSplitter *> { form->verticalSplitter };
    // The list starts empty and so differs from the first reading, which guarantees at least one
    // pass. The loop ends when two readings 100 milliseconds apart agree, which is taken to mean
    // that the layout has settled.
    for (QList<QList<int>> before; before != sizesOf(all);) {
        before = sizesOf(all);
        QTest::qWait(100);
    }
    const QList<QList<int>> librarySizes = sizesOf(library);
    // Kept apart from the other sizes because it is compared only after the viewer tab is closed,
    // when the page has its full height again.
    const QList<int> sidebarSizes = form->verticalSplitter->sizes();

    window->openViewerTab(writePdf(m_files.filePath(u"split.pdf"_s), 2, u"split"_s));
    SplitterToggle *page = tabs->currentSplitter();
    // A viewer page brings a splitter of its own. If it were the library's, the comparisons below
    // would set one object against itself and prove little.
    QVERIFY(page && page != form->rightPaneSplitter);
    QTRY_COMPARE(page->isCollapsablePaneVisible(), !paneHidden);
    const QList<int> viewerSizes = page->sizes();

    // Repeated so that sizes which drift by a few pixels on each switch, or change only from the
    // second switch on, are noticed as well.
    for (int round = 0; round < 3; ++round) {
        tabs->selectLibraryTab();
        QTRY_COMPARE(sizesOf(library), librarySizes);
        tabs->selectTab(1);
        QTRY_COMPARE(page->sizes(), viewerSizes);
    }
    QTest::qWait(100);
    window->grab().save(QCoreApplication::applicationDirPath() + u"/viewer-split.png"_s);

    tabs->closeViewerTab(1);
    QTRY_COMPARE(sizesOf(library), librarySizes);
    QTRY_COMPARE(form->verticalSplitter->sizes(), sidebarSizes);
    QCOMPARE(form->rightPaneSplitter->isCollapsablePaneVisible(), !paneHidden);
    QTest::qWait(100);
    window->grab().save(QCoreApplication::applicationDirPath() + u"/library-after-viewer.png"_s);
}

void TestMainWindowViewer::splitButtonRetriggersChosenEntry_data()
{
    // The action identifiers travel through the data table as plain integers and are cast back to
    // ActionFactory::Action in the test.
    QTest::addColumn<int>("buttonId");
    QTest::addColumn<int>("entryId");
    QTest::addColumn<PdfWidget::ToolMode>("tool");
    QTest::newRow("highlight rectangle")
        << int(ActionFactory::Highlight) << int(ActionFactory::HighlightRectangle)
        << PdfWidget::HighlightRectangleMode;
    QTest::newRow("highlight text")
        << int(ActionFactory::Highlight) << int(ActionFactory::HighlightText)
        << PdfWidget::HighlightTextMode;
    QTest::newRow("select rectangle")
        << int(ActionFactory::Select) << int(ActionFactory::SelectRectangle)
        << PdfWidget::RectangleSelectionMode;
}

void TestMainWindowViewer::splitButtonRetriggersChosenEntry()
{
    QFETCH(int, buttonId);
    QFETCH(int, entryId);
    QFETCH(PdfWidget::ToolMode, tool);
    const auto button = ActionFactory::Action(buttonId);
    const auto entry = ActionFactory::Action(entryId);
    TestWindow *window = openWindow();
    window->openViewerTab(writePdf(m_files.filePath(u"tools.pdf"_s), 1, u"tools"_s));
    // The split buttons start with an entry's face but unchecked: pan is the tool.
    QVERIFY(window->action(ActionFactory::Pan)->isChecked());
    QVERIFY(!window->action(button)->isChecked());
    QVERIFY(!window->action(button)->text().isEmpty());

    // Choosing an entry has two effects: the window takes its tool, and the button takes its text.
    // The second one shows that the button has remembered the entry.
    window->action(entry)->trigger();
    QCOMPARE(window->pdfTool(), tool);
    QCOMPARE(window->action(button)->text(), window->action(entry)->text());
    window->action(ActionFactory::Pan)->trigger();
    QCOMPARE(window->pdfTool(), PdfWidget::PanMode);
    QVERIFY(!window->action(button)->isChecked());

    // After the detour over pan, the button is pressed itself. It must bring back the remembered
    // entry's tool without its menu being opened.
    window->action(button)->trigger();
    // The window's tool and the viewer's mode are separate values. In the highlight rows the
    // window reports the highlight tool while the viewer stays in pan mode; in the selection row
    // the two agree. The comparison below relies on the order of the enumeration, with the
    // highlight modes not below HighlightRectangleMode.
    QCOMPARE(window->pdfTool(), tool);
    // A file from outside the library cannot be annotated: its viewer keeps the hand.
    QCOMPARE(currentWidget()->toolMode(),
        tool >= PdfWidget::HighlightRectangleMode ? PdfWidget::PanMode : tool);
    QVERIFY(window->action(button)->isChecked());
    QVERIFY(!window->action(ActionFactory::Pan)->isChecked());
}

void TestMainWindowViewer::zoomButtonOnlyHoldsItsFits()
{
    TestWindow *window = openWindow();
    window->openViewerTab(writePdf(m_files.filePath(u"fits.pdf"_s), 1, u"fits"_s));
    QAction *zoom = window->action(ActionFactory::Zoom);
    QAction *fitPage = window->action(ActionFactory::ZoomModeFitPage);
    QVERIFY(zoom->menu() && zoom->menu()->actions().contains(fitPage));

    // The fit is chosen through its own entry. This sets the viewer's zoom mode and gives the
    // button the entry's text, and it is the state that must survive the press on the button
    // below.
    fitPage->trigger();
    QCOMPARE(currentWidget()->zoomMode(), PdfViewState::ZoomFitPage);
    QCOMPARE(zoom->text(), fitPage->text());

    // Pressed itself the button changes nothing, and claims nothing is missing: its fits are
    // the commands.
    window->statusBar()->clearMessage();
    zoom->trigger();
    QCOMPARE(window->statusBar()->currentMessage(), QString());
    QCOMPARE(currentWidget()->zoomMode(), PdfViewState::ZoomFitPage);
}

void TestMainWindowViewer::toolChosenInOneViewerSpreadsToAll()
{
    TestWindow *window = openWindow();
    window->openViewerTab(writePdf(m_files.filePath(u"a.pdf"_s), 1, u"a"_s));
    PdfWidgetImpl *first = currentWidget();
    window->openViewerTab(writePdf(m_files.filePath(u"b.pdf"_s), 1, u"b"_s));
    PdfWidgetImpl *second = currentWidget();
    QVERIFY(first && second && first != second);

    // The tool is set on the viewer and not through the window's actions, so the change has to
    // travel outwards: from this viewer to the window, and from there to the other viewer and the
    // checked state of the buttons.
    first->setToolMode(PdfWidget::FlowSelectionMode);
    QCOMPARE(second->toolMode(), PdfWidget::FlowSelectionMode);
    QVERIFY(window->action(ActionFactory::Select)->isChecked());
    QVERIFY(!window->action(ActionFactory::Pan)->isChecked());

    second->setToolMode(PdfWidget::PanMode);
    QCOMPARE(first->toolMode(), PdfWidget::PanMode);
    QVERIFY(window->action(ActionFactory::Pan)->isChecked());
    QVERIFY(!window->action(ActionFactory::Select)->isChecked());

    // Pressing the checked pan button again leaves it checked: the tool is still pan.
    window->action(ActionFactory::Pan)->trigger();
    QVERIFY(window->action(ActionFactory::Pan)->isChecked());

    // A viewer opened later starts with the window's tool.
    first->setToolMode(PdfWidget::RectangleSelectionMode);
    window->openViewerTab(writePdf(m_files.filePath(u"c.pdf"_s), 1, u"c"_s));
    QCOMPARE(currentWidget()->toolMode(), PdfWidget::RectangleSelectionMode);
    QVERIFY(window->action(ActionFactory::Select)->isChecked());

    // A file from outside the library cannot be annotated: the note tool is refused.
    QSignalSpy changes(first, &PdfWidget::toolModeChanged);
    first->setToolMode(PdfWidget::StickyNoteMode);
    // The mode is still the one set before the third file was opened. A refused tool leaves it
    // alone and emits no change signal, so whoever listens is not told of a switch that did not
    // happen.
    QCOMPARE(first->toolMode(), PdfWidget::RectangleSelectionMode);
    QCOMPARE(changes.count(), 0);
}

void TestMainWindowViewer::zoomLimitFollowsTheCurrentTab()
{
    TestWindow *window = openWindow();
    window->openViewerTab(writePdf(m_files.filePath(u"small.pdf"_s), 1, u"small"_s));
    window->openViewerTab(writePdf(m_files.filePath(u"large.pdf"_s), 1, u"large"_s));
    QAction *zoomIn = window->action(ActionFactory::ZoomIn);
    QCOMPARE(window->form()->mainTabBar->currentIndex(), 2);

    // The bound of 30 steps keeps the loop finite. If the command stayed enabled, the check after
    // the loop would fail instead of the test running on.
    for (int step = 0; step < 30 && zoomIn->isEnabled(); ++step)
        zoomIn->trigger();
    QVERIFY(!zoomIn->isEnabled());
    QVERIFY(currentWidget()->maxZoomedIn());
    QVERIFY(window->action(ActionFactory::ZoomOut)->isEnabled());

    // The first file was never zoomed, so the command must be enabled for it although the other
    // tab is at its limit. Going back must disable it again, which shows that the state is worked
    // out anew on each switch.
    window->tabViewController()->selectTab(1);
    QVERIFY(zoomIn->isEnabled());
    window->tabViewController()->selectTab(2);
    QVERIFY(!zoomIn->isEnabled());
    window->action(ActionFactory::ZoomOut)->trigger();
    QVERIFY(zoomIn->isEnabled());
}

void TestMainWindowViewer::pageCommandsGoBySender()
{
    TestWindow *window = openWindow();
    window->openViewerTab(writePdf(m_files.filePath(u"pages.pdf"_s), 4, u"pages"_s));
    QCOMPARE(currentWidget()->pageCount(), 4);

    // Starting from the last page makes each result distinct: page 4, then page 3 by the previous
    // command, then page 1 by the first.
    window->form()->actionGoToLastPage->trigger();
    QTRY_COMPARE(currentWidget()->pageNumber(), 4);
    window->form()->actionGoToPrevPage->trigger();
    QTRY_COMPARE(currentWidget()->pageNumber(), 3);
    // Called without one of the page commands behind it, it does nothing.
    window->scrollViewerPage();
    window->form()->actionGoToFirstPage->trigger();
    QTRY_COMPARE(currentWidget()->pageNumber(), 1);
}

void TestMainWindowViewer::bookmarkWaitsForDownload_data()
{
    QTest::addColumn<bool>("arrives");
    QTest::newRow("download completes") << true;
    QTest::newRow("download fails") << false;
}

void TestMainWindowViewer::bookmarkWaitsForDownload()
{
    QFETCH(bool, arrives);
    const QString path = writePdf(m_files.filePath(u"remote.pdf"_s), 3, u"remote"_s);
    // The record has a hash and a remote address but no local file, so the bookmark cannot be
    // followed without a download. The hash is that of the PDF on disk, which the test later hands
    // in as the file that has arrived.
    const DocumentFile remote(SecureHash(QCryptographicHash::Sha1).fileHash(path), QUrl(),
        QUrl(u"https://files.example.org/remote.pdf"_s));
    const Document::Pointer document = documentWith(u"Far away"_s, { remote });
    TestWindow *window = openWindow();
    // Tab 0 is the library, so the bookmark is opened in the context of the document shown there.
    window->propertiesContextMapper()->setDocument(0, document);

    window->openBookmarkTarget(PdfLinkTarget(PdfLinkTarget::PageTarget, 2, QRectF()));
    // Nothing opens yet: the request is held by the proxy and the target page has to be remembered
    // until the download ends.
    QCOMPARE(tabCount(), 1);
    QCOMPARE(window->fetchers.size(), 1);
    QPointer<DownloadingFetcher> fetcher = window->fetchers.constFirst();
    QVERIFY(fetcher && fetcher->isFetching());

    if (arrives) {
        fetcher->downloadCompleted(QUrl::fromLocalFile(path));
        QCOMPARE(tabCount(), 2);
        // The arrived file must also be entered in the record, so that the document has it locally
        // from now on.
        QCOMPARE(document->files().constFirst().localFilePath(), path);
        QTRY_COMPARE(currentWidget()->pageNumber(), 2);
    } else {
        fetcher->downloadFailed();
        QCOMPARE(tabCount(), 1);
    }
    // Done either way: the fetcher goes, and the bookmark with it.
    QTRY_VERIFY(fetcher.isNull());
    // The list keeps its entries after the fetchers are gone, so it counts the fetchers made. One
    // more is created on the way to showing the arrived file, and none after a failure.
    QCOMPARE(window->fetchers.size(), arrives ? 2 : 1);
}

void TestMainWindowViewer::fullScreenCommandLeavesForeignFullScreen()
{
    TestWindow *window = openWindow();
    window->openViewerTab(writePdf(m_files.filePath(u"full.pdf"_s), 1, u"full"_s));
    QAction *fullScreen = window->action(ActionFactory::FullScreen);

    // Full screen is set on the window directly, as the platform could do it, and not through the
    // command. The command must then neither take the window out of that state nor enter its own
    // full screen mode.
    window->setWindowState(window->windowState() | Qt::WindowFullScreen);
    fullScreen->trigger();
    QVERIFY(window->windowState().testFlag(Qt::WindowFullScreen));
    QVERIFY(!window->isFullScreenMode());

    // With the foreign state gone, the same command switches the window's own mode on, and a
    // second press switches off both the mode and the window state.
    window->setWindowState(window->windowState() & ~Qt::WindowFullScreen);
    fullScreen->trigger();
    QVERIFY(window->isFullScreenMode());
    QCOMPARE(currentWidget()->messageText(), u"Press escape to exit fullscreen mode"_s);
    fullScreen->trigger();
    QVERIFY(!window->isFullScreenMode());
    QVERIFY(!window->windowState().testFlag(Qt::WindowFullScreen));

    // The library tab has no viewer to show full screen.
    window->tabViewController()->selectLibraryTab();
    fullScreen->trigger();
    QVERIFY(!window->isFullScreenMode());
}

void TestMainWindowViewer::selectedTextGoesToSelectionClipboard()
{
    QClipboard *clipboard = QApplication::clipboard();
    if (!clipboard->supportsSelection())
        QSKIP("This platform has no selection clipboard.");
    TestWindow *window = openWindow();
    window->openViewerTab(writePdf(m_files.filePath(u"select.pdf"_s), 1, u"select"_s));
    // Filling the ordinary clipboard first makes it possible to see that selecting text leaves it
    // alone.
    clipboard->setText(u"kept"_s);

    Q_EMIT currentWidget()->textSelected(u"chosen words"_s);
    QTRY_COMPARE(clipboard->text(QClipboard::Selection), u"chosen words"_s);
    QCOMPARE(clipboard->text(), u"kept"_s);
}

void TestMainWindowViewer::badInputOpensNothing_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("uuid");
    QTest::newRow("unreadable path") << m_files.filePath(u"missing/none.pdf"_s) << QString();
    QTest::newRow("folder as path") << m_files.path() << QString();
    // The path is empty in these two rows, which makes the test take the route through
    // openViewerTabFromUuid(). A freshly created identifier cannot match, since the library starts
    // out empty.
    QTest::newRow("text that is no uuid") << QString() << u"not-a-uuid"_s;
    QTest::newRow("uuid of no document") << QString() << QUuid::createUuid().toString();
}

void TestMainWindowViewer::badInputOpensNothing()
{
    QFETCH(QString, path);
    QFETCH(QString, uuid);
    TestWindow *window = openWindow();
    if (!path.isEmpty())
        window->openViewerTab(path);
    else
        window->openViewerTabFromUuid(uuid);
    QCOMPARE(tabCount(), 1);
    // Stricter than the tab count: a viewer that was created and then left without a tab would be
    // found here.
    QVERIFY(window->findChildren<PdfViewer *>().isEmpty());
}

void TestMainWindowViewer::copyWithoutEditorCopiesTheViewedCitation()
{
    const DocumentFile file = localFile(writePdf(m_files.filePath(u"cite.pdf"_s), 1, u"cite"_s));
    const Document::Pointer document = documentWith(u"On Growth and Form."_s, { file });
    // Authors are a list of string lists, one inner list per author, so this is a single author in
    // two parts.
    document->setFieldValue(Document::AuthorsField,
        QVariant::fromValue(QList<QStringList> { { u"D'Arcy"_s, u"Thompson"_s } }));
    document->setFieldValue(Document::YearField, 1917);
    TestWindow *window = openWindow();
    // A known text shows whether Copy has written anything. On the library tab it must still be
    // there afterwards.
    QGuiApplication::clipboard()->setText(u"before"_s);

    // The library tab has no viewed document.
    window->copy();
    QCOMPARE(QGuiApplication::clipboard()->text(), u"before"_s);

    window->openDocumentFile(document, file, DocumentFileFetcher::InternalViewer);
    QVERIFY(currentWidget());
    // Copy depends on where the focus is. Here it must be in the viewer and not in a text editor
    // that would copy its own content.
    currentWidget()->setFocus();
    window->action(ActionFactory::Copy)->trigger();
    // In the selected style, from the citation engine, which answers later.
    QTRY_VERIFY_WITH_TIMEOUT(
        QGuiApplication::clipboard()->text().contains(u"On Growth and Form"_s), 30000);
    // The clipboard is read once, so both words are looked for in the same citation. The title was
    // searched for without its full stop, since the style decides on the punctuation.
    const QString copied = QGuiApplication::clipboard()->text();
    QVERIFY2(copied.contains(u"Thompson"_s) && copied.contains(u"1917"_s), qPrintable(copied));

    // With text selected in the paper, Copy takes the text.
    const QString selected = currentWidget()->selectText(
        currentWidget()->viewport()->rect(), PdfTextSelector::RectangleSelection);
    QVERIFY2(selected.contains(u"cite"_s), qPrintable(selected));
    QGuiApplication::clipboard()->setText(u"before"_s);
    window->action(ActionFactory::Copy)->trigger();
    // Selected text is copied at once and needs no wait, unlike the citation, which comes from the
    // engine later.
    QCOMPARE(QGuiApplication::clipboard()->text(), selected);
}

// The window's abbreviation lists reach the formatting: a style that prints journals short
// prints the user's abbreviation.
void TestMainWindowViewer::citationsUseTheJournalAbbreviations()
{
    const DocumentFile file = localFile(writePdf(m_files.filePath(u"journal.pdf"_s), 1, u"j"_s));
    const Document::Pointer document = documentWith(u"Shells of the Abyss"_s, { file });
    document->setFieldValue(Document::TypeField, Document::JournalArticle);
    document->setFieldValue(Document::PublicationField, u"Journal of Unlikely Molluscs"_s);
    document->setFieldValue(Document::YearField, 2001);
    TestWindow *window = openWindow();
    CslStyles *styles = CslStyles::instance();
    AbbreviationsStore *store = styles->abbreviationsStore();
    QVERIFY(store);
    const QString nature = u"http://www.zotero.org/styles/nature"_s;
    // Whether a style is available can be asked only after the styles have been read, which may
    // still be going on when the window has loaded.
    QTRY_VERIFY(styles->isRead());
    if (!styles->available(nature))
        QSKIP("needs the shipped Nature style");
    QVERIFY(styles->setSelectedStyleId(nature, false));
    // The list is created first, since making it current and adding an entry to it both refer to
    // it by name. The entry maps the full journal title to its short form and has to equal the
    // document's publication field.
    QVERIFY(store->createNewList(u"Molluscs"_s));
    store->setCurrentList(u"Molluscs"_s);
    QVERIFY(store->setUserEdit(
        u"Journal of Unlikely Molluscs"_s, u"J. Unlikely Moll."_s, u"Molluscs"_s));

    window->openDocumentFile(document, file, DocumentFileFetcher::InternalViewer);
    QVERIFY(currentWidget());
    currentWidget()->setFocus();
    window->action(ActionFactory::Copy)->trigger();
    QTRY_VERIFY_WITH_TIMEOUT(
        QGuiApplication::clipboard()->text().contains(u"Shells of the Abyss"_s), 30000);
    const QString copied = QGuiApplication::clipboard()->text();
    // Finding the short form proves the whole path: the user's list was current, the formatting
    // asked it, and the style printed the result.
    QVERIFY2(copied.contains(u"J. Unlikely Moll."_s), qPrintable(copied));
}

void TestMainWindowViewer::statusBarFollowsTheViewerPage()
{
    TestWindow *window = openWindow();
    StatusBarController *status = window->statusBarController();
    QVERIFY(status);

    window->openViewerTab(writePdf(m_files.filePath(u"status.pdf"_s), 3, u"status"_s));
    QVERIFY(status->pdfSplitter());
    // The controller follows the tab in front, so its splitter must be that of the viewer page and
    // contain the viewer.
    QCOMPARE(status->pdfSplitter(), window->tabViewController()->currentSplitter());
    QVERIFY(status->pdfSplitter()->isAncestorOf(window->tabViewController()->currentViewerTab()));
    // The message moves under the page area while no job runs.
    auto *bar = qobject_cast<StatusBar *>(window->statusBar());
    QVERIFY(bar);
    QCOMPARE(bar->mode(), StatusBar::CenteredMessageMode);
    // The message is centred under the pages, not under the whole window, so its width is that of
    // the splitter's first pane.
    QCOMPARE(bar->widthForMessage(), status->pdfSplitter()->sizes().first());
    // The page shown is named from the start, before any page is turned.
    QCOMPARE(bar->currentMessage(), u"Page 1 of 3"_s);

    window->tabViewController()->selectLibraryTab();
    // The library tab has no viewer splitter. The controller must let go of the old one, and the
    // bar must return to its normal layout.
    QCOMPARE(status->pdfSplitter(), nullptr);
    QCOMPARE(bar->mode(), StatusBar::NormalMode);
}

void TestMainWindowViewer::detailsPaneFileOpensInViewerAndKnowsIt()
{
    const DocumentFile file = localFile(writePdf(m_files.filePath(u"pane.pdf"_s), 1, u"pane"_s));
    const Document::Pointer document = documentWith(u"Pane"_s, { file });
    TestWindow *window = openWindow();
    DetailsNotesPane *pane = window->detailsPane();

    // Emits the signal by which the details pane asks for a file to be opened, in place of a
    // click. The tab is expected to exist as soon as the emission returns.
    Q_EMIT pane->documentEditor()->fileOpenRequested(
        document, file, DocumentFileFetcher::InternalViewer);

    QCOMPARE(tabCount(), 2);
    QCOMPARE(window->tabViewController()->currentViewerTab()->hash(), file.hash());
    // The tab's notes page shares the viewer's annotation selection.
    NotesWidget *notes = pane->notesWidget()->widgetForTab(1);
    QVERIFY(notes);
    // Both must be the same object, not merely equal: a note selected in the pane is then selected
    // on the page as well, and the other way round.
    QCOMPARE(notes->selectionModel(), currentWidget()->annotationSelection());
    EnrichmentsTabView *enrichments = pane->enrichmentsWidget();
    QVERIFY(enrichments);
    // One page for the library tab and one for the viewer tab, under the same indexes as the tabs
    // themselves.
    QCOMPARE(enrichments->count(), 2);
    QCOMPARE(enrichments->document(1), document);
    window->tabViewController()->selectLibraryTab();
    // Opened from the library this time, the file must lead back to the tab that the pane opened,
    // so the count stays at 2.
    window->openDocumentFile(document, file, DocumentFileFetcher::InternalViewer);
    QCOMPARE(tabCount(), 2);
}

void TestMainWindowViewer::documentMenuOpensTheClickedDocumentsFile_data()
{
    QTest::addColumn<QString>("file"); // "pdf", "text" or none
    QTest::addColumn<bool>("inViewer");
    QTest::addColumn<bool>("outside");
    QTest::newRow("PDF") << u"pdf"_s << true << true;
    QTest::newRow("not a PDF") << u"text"_s << false << true;
    QTest::newRow("no file") << QString() << false << false;
}

// A right click on a row of the document list offers the document's file, inside the program
// only when it is a PDF, and Open File shows it in a viewer tab.
void TestMainWindowViewer::documentMenuOpensTheClickedDocumentsFile()
{
    QFETCH(QString, file);
    QFETCH(bool, inViewer);
    QFETCH(bool, outside);
    QList<DocumentFile> files;
    if (file == u"pdf")
        files << localFile(writePdf(m_files.filePath(u"menu.pdf"_s), 1, u"menu"_s));
    if (file == u"text") {
        QFile text(m_files.filePath(u"menu.txt"_s));
        QVERIFY(text.open(QIODevice::WriteOnly));
        text.write("plain words, no document header\n");
        // Closing flushes the text to disk, so that the hash computed next covers the whole
        // content.
        text.close();
        files << localFile(text.fileName());
    }
    TestWindow *window = openWindow();
    window->dataStore()->libraryGroup()->addDocuments({ documentWith(u"Menu"_s, files) });
    QTableView *list = window->form()->documentsView;
    QTRY_COMPARE(list->model()->rowCount(), 1);

    // A point in viewport coordinates: halfway across, and two pixels below the upper edge of the
    // first row, so that it falls on the only document.
    const QPoint pos(list->viewport()->width() / 2, list->rowViewportPosition(0) + 2);
    Q_EMIT list->customContextMenuRequested(pos);
    QMenu *menu = window->documentContextMenu();
    QTRY_VERIFY(menu->isVisible());
    menu->close();
    // Looks an entry up by its object name and passes over hidden ones, so a null result means
    // that the entry is absent or not offered. An entry that is shown but disabled is still
    // returned, and its state is checked separately.
    const auto entry = [menu](const QString &name) {
        QAction *found = nullptr;
        for (QAction *action : menu->actions()) {
            if (action->objectName() == name && action->isVisible())
                found = action;
        }
        return found;
    };
    QAction *open = entry(u"internalOpenFileAction"_s);
    QAction *openOutside = entry(u"externalOpenFileAction"_s);
    QAction *rename = entry(u"renameDocumentAction"_s);
    QVERIFY(open && openOutside && rename);
    QCOMPARE(open->isEnabled(), inViewer);
    QCOMPARE(openOutside->isEnabled(), outside);
    // Renaming needs a file but not a PDF, so it is enabled in the same rows as opening outside
    // the program.
    QCOMPARE(rename->isEnabled(), outside);
    if (!inViewer)
        return;
    open->trigger();
    QTRY_COMPARE(tabCount(), 2);
    QCOMPARE(window->tabViewController()->currentViewerTab()->hash(), files.first().hash());
}

void TestMainWindowViewer::catalogueDocumentsBringTheirFilesIntoTheLibrary_data()
{
    QTest::addColumn<bool>("dropped");
    QTest::newRow("saved from the literature search") << false;
    QTest::newRow("dropped from it on All Documents") << true;
}

// A catalogue result whose PDF is only on the web service, copied into the library: the file is
// downloaded for the library's copy, which then has it on this computer.
void TestMainWindowViewer::catalogueDocumentsBringTheirFilesIntoTheLibrary()
{
    QFETCH(bool, dropped);
    const QString path = writePdf(m_files.filePath(u"catalogued.pdf"_s), 1, u"catalogued"_s);
    const DocumentFile remote(SecureHash(QCryptographicHash::Sha1).fileHash(path), QUrl(),
        QUrl(u"https://files.example.org/catalogued.pdf"_s));
    const Document::Pointer result = documentWith(u"Catalogued"_s, { remote });
    TestWindow *window = openWindow();
    auto *search = window->findChild<CatalogSearchViewPresenter *>();
    QVERIFY(search);
    search->startSearchView();
    // Hands the result to the search view directly, so that it is listed without a query to a web
    // service.
    search->acceptDocuments({ result });
    Filter *allDocuments = window->dataStore()->libraryGroup()->allDocumentsFilter();

    if (dropped) {
        const QAbstractItemModel *shown = window->form()->documentsView->model();
        QModelIndexList rows;
        for (int row = 0; row < shown->rowCount(); ++row) {
            // Compares the record itself and not its title, so the row dragged is certain to be
            // the catalogue's result.
            if (DocumentsModel::document(shown->index(row, 0)) == result)
                rows.append(shown->index(row, 0));
        }
        QCOMPARE(rows.size(), 1);
        // The model hands the mime data over to the caller, so it must be deleted here after the
        // drop.
        const std::unique_ptr<QMimeData> data(shown->mimeData(rows));
        FiltersModel *sidebar = window->filtersModel();
        // Row and column -1 with a parent index mean a drop onto that sidebar entry itself, not
        // between two entries.
        QVERIFY(sidebar->dropMimeData(
            data.get(), Qt::CopyAction, -1, -1, sidebar->index(allDocuments)));
    } else {
        search->addDocumentsToLibrary({ result }, CustomDocumentsViewPresenter::Panel);
    }

    Document::Pointer copy;
    for (const Document::Pointer &document : window->dataStore()->libraryGroup()->documents()) {
        if (document->fieldValue<QString>(Document::TitleField) == u"Catalogued"_s)
            copy = document;
    }
    // The library must hold a record of its own. If it shared the catalogue's, the file check
    // below could not tell which of the two had received the download.
    QVERIFY(copy && copy != result);
    QCOMPARE(window->fetchers.size(), 1);
    QPointer<DownloadingFetcher> fetcher = window->fetchers.constFirst();
    QVERIFY(fetcher && fetcher->isFetching());
    fetcher->downloadCompleted(QUrl::fromLocalFile(path));
    QCOMPARE(copy->files().size(), 1);
    QCOMPARE(copy->files().constFirst().localFilePath(), path);
    QCOMPARE(tabCount(), 1); // brought over, not opened
    QTRY_VERIFY(fetcher.isNull());
}

void TestMainWindowViewer::removedDocumentsCloseTheirViewerTabs_data()
{
    QTest::addColumn<bool>("forGood");
    QTest::newRow("into the trash") << false;
    QTest::newRow("for good, from the trash") << true;
}

// The Delete key on a paper open in a tab closes that tab; another paper's tab stays.
void TestMainWindowViewer::removedDocumentsCloseTheirViewerTabs()
{
    QFETCH(bool, forGood);
    const DocumentFile gone = localFile(writePdf(m_files.filePath(u"gone.pdf"_s), 1, u"gone"_s));
    const DocumentFile kept = localFile(writePdf(m_files.filePath(u"kept.pdf"_s), 1, u"kept"_s));
    const Document::Pointer removed = documentWith(u"Removed"_s, { gone });
    const Document::Pointer other = documentWith(u"Kept"_s, { kept });
    TestWindow *window = openWindow();
    // Answers yes to whatever the window asks, so that a confirmation cannot hold up the test.
    window->setQuestionHandler([](const MainWindow::Question &) { return true; });
    window->addDocumentsToAllDocuments({ removed, other });
    // Marking the document as deleted before it is opened places it among the deleted documents,
    // where the Delete key removes it for good instead of moving it to the trash.
    if (forGood)
        removed->setFieldValue(Document::DeletionPendingField, true);
    window->openDocumentFile(removed, gone, DocumentFileFetcher::InternalViewer);
    window->openDocumentFile(other, kept, DocumentFileFetcher::InternalViewer);
    QCOMPARE(tabCount(), 3);
    window->tabViewController()->selectLibraryTab();

    FiltersView *sidebar = window->form()->foldersView;
    const QString entry = forGood ? u"All Deleted Documents"_s : u"All Documents"_s;
    // The search descends into the groups and accepts an entry that merely contains the text. This
    // stays unambiguous because "All Documents" is not part of "All Deleted Documents". It stops
    // at the first hit, so a size of 1 means that the entry was found.
    const QModelIndexList entries = sidebar->model()->match(sidebar->model()->index(0, 0),
        Qt::DisplayRole, entry, 1, Qt::MatchRecursive | Qt::MatchContains);
    QCOMPARE(entries.size(), 1);
    sidebar->selectionModel()->setCurrentIndex(
        entries.constFirst(), QItemSelectionModel::ClearAndSelect);
    DocumentsView *table = window->form()->documentsView;
    // Searches the table anew on each call, because the rows change some time after the sidebar
    // entry is selected. The document is matched through its role, so a row of the other paper
    // does not count.
    const auto removedRows = [table, removed] {
        return table->model()->match(table->model()->index(0, 0), DocumentsModel::DocumentRole,
            QVariant::fromValue(removed), 1, Qt::MatchExactly);
    };
    QTRY_COMPARE(removedRows().size(), 1);
    table->selectionModel()->select(removedRows().constFirst(),
        QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    QTest::keyClick(table, Qt::Key_Delete);

    // The trash keeps the document in the library and only marks it, while deletion from the trash
    // takes it out. Its tab must close in both cases.
    QCOMPARE(window->dataStore()->libraryGroup()->documents().contains(removed), !forGood);
    QTRY_COMPARE(tabCount(), 2);
    // A result of -1 means that no tab shows the document. The paper that was kept must have an
    // index above 0, since 0 is the library.
    QCOMPARE(window->tabViewController()->viewerTabForDocument(removed, QString()), -1);
    QVERIFY(window->tabViewController()->viewerTabForDocument(other, QString()) > 0);
}

// A note written in one paper's tab, left open while another paper's tab is in front, is kept
// when the program quits.
void TestMainWindowViewer::quitKeepsANoteWrittenInATabBehind()
{
    const DocumentFile first = localFile(writePdf(m_files.filePath(u"noted.pdf"_s), 2, u"a"_s));
    const DocumentFile second = localFile(writePdf(m_files.filePath(u"front.pdf"_s), 1, u"b"_s));
    const Document::Pointer noted = documentWith(u"Noted"_s, { first });
    const Document::Pointer front = documentWith(u"Front"_s, { second });
    TestWindow *window = openWindow();
    window->addDocumentsToAllDocuments({ noted, front });
    window->openDocumentFile(noted, first, DocumentFileFetcher::InternalViewer);
    PdfWidgetImpl *widget = currentWidget();
    QVERIFY(widget);
    QTRY_VERIFY(widget->isVisible());
    // The note goes in the middle of the visible area, which has a meaningful size only once the
    // viewer is shown. That is why its visibility is awaited first.
    widget->noteEditTool()->addNote(widget->viewport()->rect().center());
    QTRY_VERIFY(widget->noteEditor()->isVisible());
    // The text is placed in the open editor and is not confirmed in any way. Opening the other
    // paper then puts this tab behind, so closing the window has to save an editor that is not in
    // front.
    widget->noteEditor()->findChild<QPlainTextEdit *>(u"note"_s)->setPlainText(u"read twice"_s);
    window->openDocumentFile(front, second, DocumentFileFetcher::InternalViewer);
    QCOMPARE(tabCount(), 3);
    MainWindowTestSupport::closeWindow(m_window.data());

    // The data location is emptied only between tests, so this second window reads what the first
    // one saved. openWindow() also points m_window at the new window, and cleanup() closes that
    // one.
    TestWindow *again = openWindow();
    QTRY_VERIFY(again->remoteDataStore() && again->remoteDataStore()->annotationService());
    // Annotations are looked up by the file's hash, so the note is found without opening the
    // document again.
    const QSet<Annotation::Pointer> notes
        = again->remoteDataStore()->annotationService()->annotationsForFile(first.hash());
    QCOMPARE(notes.size(), 1);
    QCOMPARE((*notes.cbegin())->note(), u"read twice"_s);
}

QUILLERY_SANDBOXED_TEST_MAIN(TestMainWindowViewer)
#include "tst_MainWindowViewer.moc"
