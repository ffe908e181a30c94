#include "JourneySupport.h"

#include <data/records/AnnotationCollection.h>
#include <pdfViewer/widgets/FindPreviousNextWidget.h>
#include <pdfViewer/widgets/NoteEditor.h>
#include <pdfViewer/widgets/PdfWidgetImpl.h>
#include <pdfnet/PdfRenderer.h>
#include <ui/library/MainTabBar.h>
#include <ui/library/statusbar/StatusBar.h>
#include <ui/mainwindow/MainWindowTabViewController.h>

#include <shared/DesktopLinkOpener.h>

#include <common/SandboxedTestMain.h>

#include <QClipboard>
#include <QDesktopServices>
#include <QFileDialog>
#include <QInputDialog>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QStyle>
#include <QTemporaryDir>
#include <QToolButton>

#include <memory>

using namespace Qt::StringLiterals;
using namespace Journey;

namespace {

// Types the path into the next file dialog that opens and presses Enter, once it shows. Enter
// is pressed again while the dialog stays open: on a real screen the first one may only close
// the file name's completion list.
void answerNextFileDialog(const QString &path)
{
    auto *timer = new QTimer(qApp); // deletes itself once the dialog is gone
    timer->setInterval(100);
    auto typed = std::make_shared<bool>(false);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, path, typed] {
        auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
        if (!dialog || !dialog->isVisible()) {
            if (*typed)
                timer->deleteLater();
            return;
        }
        auto *name = dialog->findChild<QLineEdit *>(u"fileNameEdit"_s);
        if (!name) {
            timer->deleteLater();
            dialog->reject();
            return;
        }
        if (!*typed) {
            *typed = true;
            name->setFocus();
            name->selectAll();
            QTest::keyClicks(name, path);
        }
        QTest::keyClick(name, Qt::Key_Return);
    });
    timer->start();
}

// Accepts the export's options as they are offered, once the dialog shows.
void acceptNextExportOptions()
{
    auto *timer = new QTimer(qApp); // deletes itself once it answered
    timer->setInterval(100);
    QObject::connect(timer, &QTimer::timeout, timer, [timer] {
        auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        if (!dialog || dialog->objectName() != u"ExportDialog"_s || !dialog->isVisible())
            return;
        dialog->accept();
        timer->deleteLater();
    });
    timer->start();
}

// The highlights the open viewer shows, not those undone.
QList<Annotation::Pointer> shownHighlights(PdfWidgetImpl *viewer)
{
    QList<Annotation::Pointer> shown;
    if (!viewer || !viewer->noteCollection())
        return shown;
    for (const Annotation::Pointer &annotation : viewer->noteCollection()->allAnnotations()) {
        if (annotation->type() == Annotation::Highlight && !annotation->isUnlinked())
            shown.append(annotation);
    }
    return shown;
}

// The sticky notes the open viewer shows, not those removed.
QList<Annotation::Pointer> shownNotes(PdfWidgetImpl *viewer)
{
    QList<Annotation::Pointer> shown;
    if (!viewer || !viewer->noteCollection())
        return shown;
    for (const Annotation::Pointer &annotation : viewer->noteCollection()->allAnnotations()) {
        if (annotation->type() == Annotation::Note && !annotation->isUnlinked())
            shown.append(annotation);
    }
    return shown;
}

// The paper's row, found through the search field, opened in its own tab.
PdfWidgetImpl *openPaper(MainWindow *window, DocumentsView *table, const QString &title)
{
    typeSearch(window, u"glacial"_s);
    if (!QTest::qWaitFor([&] { return shownTitles(table) == QStringList { title }; }, 20000))
        return nullptr;
    doubleClickRow(table, 0);
    if (!QTest::qWaitFor([window] { return window->currentPdfWidget(); }, 10000))
        return nullptr;
    PdfWidgetImpl *viewer = window->currentPdfWidget();
    if (!QTest::qWaitFor([viewer] { return viewer->pageCount() > 0; }, 10000))
        return nullptr;
    return viewer;
}

// Where a word of the text stands, the middle of its first match's left and right edges on the
// page: found with the search field, which is then emptied.
bool findWord(MainWindow *window, PdfWidgetImpl *viewer, const QString &word, PdfPoint *start,
    PdfPoint *end)
{
    typeSearch(window, word);
    if (!QTest::qWaitFor([viewer] { return !viewer->currentMatchRects().isEmpty(); }))
        return false;
    QTest::qWait(300);
    const QRect found = viewer->currentMatchRects().constFirst();
    *start
        = viewer->renderer()->mapViewportToPage(found.topLeft() + QPoint(0, found.height() / 2));
    *end = viewer->renderer()->mapViewportToPage(found.topRight() + QPoint(0, found.height() / 2));
    typeSearch(window, QString());
    return QTest::qWaitFor([viewer] { return viewer->currentMatchRects().isEmpty(); });
}

void clickTab(MainWindow *window, int index)
{
    MainTabBar *tabs = window->form()->mainTabBar;
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(index).center());
}

// Answers the viewer's password prompts as they show, one answer each; a prompt past the last
// answer is cancelled with Escape. Counts the prompts.
struct PasswordAnswers
{
    QStringList answers;
    int asked = 0;
    QTimer timer;

    explicit PasswordAnswers(QStringList given)
        : answers(std::move(given))
    {
        timer.setInterval(50);
        QObject::connect(&timer, &QTimer::timeout, &timer, [this] {
            auto *prompt = qobject_cast<QInputDialog *>(QApplication::activeModalWidget());
            if (!prompt || prompt->objectName() != u"pdfPasswordDialog"_s || !prompt->isVisible())
                return;
            auto *line = prompt->findChild<QLineEdit *>();
            if (!line || !line->hasFocus())
                return;
            ++asked;
            if (answers.isEmpty()) {
                QTest::keyClick(line, Qt::Key_Escape);
                return;
            }
            QTest::keyClicks(line, answers.takeFirst());
            QTest::keyClick(line, Qt::Key_Return);
        });
        timer.start();
    }
};

// The tool bar's button for the window's command, as shown.
QToolButton *toolButton(MainWindow *window, ActionFactory::Action command)
{
    for (QToolButton *button : window->findChildren<QToolButton *>()) {
        if (button->isVisible() && button->defaultAction() == window->action(command))
            return button;
    }
    return nullptr;
}

} // namespace

class TestReadingJourneys : public Journey::Test
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void searchOpenAndFindInThePaper();
    void highlightUndoRedoAndReopen();
    void paperOpenedFromASearchShowsItsWords_data();
    void paperOpenedFromASearchShowsItsWords();
    void aWebLinkWithoutABrowserSaysSo();
    void aPaperDeletedWhileOpenClosesItsTab();
    void exportFromTheViewerTakesTheOpenPaper();
    void welcomeScreenFromTheViewerShowsItAndKeepsThePaper();
    void closingThePaperWithCtrlWGivesTheKeysBackToTheList();
    void aPaperOpenedWithADoubleClickTakesTheKeyboard();
    void stickyNoteWrittenEditedRemovedAndKept();
    void lockedPaperOpensWithItsPasswordThenZoomsAndTurns();
    void highlightRemovedFromItsMenuStaysRemoved();
    void zoomedPaperFitsItsWidthAndPageAgainFromTheViewMenu();

private:
    QTemporaryDir m_home;
};

void TestReadingJourneys::initTestCase()
{
    QVERIFY(m_home.isValid());
    QVERIFY(prepareProgram());
}

void TestReadingJourneys::searchOpenAndFindInThePaper()
{
    useDataDirectory(m_home.filePath(u"library-4"_s));
    Program program;
    QVERIFY(program.start());
    QVERIFY(importInputs(program, copyInputs(QFINDTESTDATA("data"), m_home.filePath(u"inputs-4"_s))));
    MainWindow *window = program.window();
    DocumentsView *table = program.table();
    const QString meltwater = paperTitles().at(1);

    // A word of the title, then a word only the paper's text holds.
    typeSearch(window, u"glacial"_s);
    QTRY_COMPARE_WITH_TIMEOUT(shownTitles(table), QStringList { meltwater }, 20000);
    typeSearch(window, u"nunatak"_s);
    QTRY_COMPARE_WITH_TIMEOUT(shownTitles(table), QStringList { meltwater }, 30000);
    QVERIFY(screenshot(window, u"journey-4-full-text-search.png"_s));
    const int listWidth = table->width();
    QVERIFY(listWidth > 0);

    // A double click on its row opens the paper in a tab of its own.
    doubleClickRow(table, 0);
    QTRY_COMPARE(window->tabViewController()->tabCount(), 2);
    QTRY_VERIFY(window->currentPdfWidget());
    QCOMPARE(window->form()->mainTabBar->currentIndex(), 1);

    // The window's search field finds in the paper while its tab is in front.
    typeSearch(window, u"turbidity"_s);
    QTRY_COMPARE(window->currentPdfWidget()->searchString(), u"turbidity"_s);
    QVERIFY(screenshot(window, u"journey-4-viewer.png"_s));

    // The Fullscreen button over a search: its hint stands below the search bar, whole; the
    // first Escape empties the search, the second leaves full screen.
    PdfWidgetImpl *viewer = window->currentPdfWidget();
    QAction *fullScreen = window->action(ActionFactory::FullScreen);
    QToolButton *fullScreenButton = nullptr;
    for (QToolButton *button : window->findChildren<QToolButton *>()) {
        if (button->isVisible() && button->defaultAction() == fullScreen)
            fullScreenButton = button;
    }
    QVERIFY(fullScreenButton);
    QTest::mouseClick(fullScreenButton, Qt::LeftButton);
    QTRY_VERIFY(fullScreen->isChecked());
    QCOMPARE(viewer->messageText(), u"Press escape to exit fullscreen mode"_s);
    auto *searchBar = viewer->findChild<FindPreviousNextWidget *>();
    QTRY_VERIFY(searchBar->isVisible() && searchBar->height() > 0);
    QVERIFY(screenshot(window, u"journey-4-full-screen.png"_s));
    {
        const QImage shown = viewer->grab().toImage();
        const QRgb box = viewer->palette().toolTipBase().color().rgb();
        const QFontMetrics metrics(viewer->font());
        const int x = viewer->viewport()->mapTo(viewer, QPoint(0, 0)).x()
            + viewer->style()->pixelMetric(QStyle::PM_LayoutLeftMargin, nullptr, viewer)
            + metrics.horizontalAdvance(u'm') / 2;
        int rows = 0;
        for (int y = 0; y < shown.height(); ++y)
            rows += shown.pixel(x, y) == box ? 1 : 0;
        QVERIFY2(rows >= metrics.height() + metrics.xHeight(),
            qPrintable(u"%1 rows of the hint shown"_s.arg(rows)));
    }
    QTest::keyClick(window, Qt::Key_Escape);
    QTRY_VERIFY(searchLine(window)->text().isEmpty());
    QVERIFY(fullScreen->isChecked());
    QTest::keyClick(window, Qt::Key_Escape);
    QTRY_VERIFY(!fullScreen->isChecked());
    typeSearch(window, u"turbidity"_s);
    QTRY_COMPARE(viewer->searchString(), u"turbidity"_s);
    // Two words of the text, after "a" that could begin them ("... of a glacier losing ...").
    typeSearch(window, u"glacier losing"_s);
    QTRY_COMPARE(window->currentPdfWidget()->searchString(), u"glacier losing"_s);
    auto *bar = window->currentPdfWidget()->findChild<FindPreviousNextWidget *>();
    QVERIFY(bar);
    QTRY_COMPARE(bar->matchCount(), 1);
    // A long phrase that the paper does not hold: the bar's message is cut to fit beside its
    // buttons instead of running under them and out of the page's side.
    const QString longPhrase = u"meltwater pulses beneath the retreating outlet glaciers of the "
                               "southern ice field"_s;
    typeSearch(window, longPhrase);
    QTRY_COMPARE(bar->query(), longPhrase);
    QTRY_COMPARE(bar->matchCount(), 0);
    const auto *matchLabel = bar->findChild<QLabel *>(u"findMatchLabel"_s);
    const auto *previous = bar->findChild<QPushButton *>(u"findPreviousButton"_s);
    QTRY_VERIFY(matchLabel->isVisible() && matchLabel->x() >= 0);
    QVERIFY(matchLabel->geometry().right() < previous->x());
    QVERIFY(matchLabel->fontMetrics().horizontalAdvance(matchLabel->text()) <= matchLabel->width());
    QVERIFY(screenshot(window, u"journey-4-long-phrase.png"_s));
    typeSearch(window, u"turbidity"_s);
    QTRY_COMPARE(window->currentPdfWidget()->searchString(), u"turbidity"_s);

    // File › Export PDF with Annotations… writes a copy of the paper where the user says, and
    // leaves the paper itself as it was.
    const QString exported = m_home.filePath(u"exported-meltwater.pdf"_s);
    const QString source = window->currentPdfWidget()->fileName();
    QFile original(source);
    QVERIFY(original.open(QIODevice::ReadOnly));
    const QByteArray sourceBytes = original.readAll();
    original.close();
    acceptNextExportOptions();
    answerNextFileDialog(exported);
    QVERIFY(chooseMenuEntry(window, program.form()->menuFile, program.form()->actionViewerExport));
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo(exported).size() > 0, 20000);
    QVERIFY(!QApplication::activeModalWidget());
    QVERIFY(original.open(QIODevice::ReadOnly));
    QCOMPARE(original.readAll(), sourceBytes);
    const QString pdftotext = QStandardPaths::findExecutable(u"pdftotext"_s);
    if (!pdftotext.isEmpty()) {
        QProcess text;
        text.start(pdftotext, { exported, u"-"_s });
        QVERIFY(text.waitForFinished(30000));
        QVERIFY(text.readAllStandardOutput().contains("Turbidity"));
    }

    // Back and forth between the paper and the library: the document list keeps its width,
    // and the search field shows the search of the tab in front.
    for (int round = 0; round < 2; ++round) {
        clickTab(window, 0);
        QTRY_VERIFY(window->tabViewController()->isLibraryTabSelected());
        QTRY_COMPARE(table->width(), listWidth);
        QTRY_COMPARE(searchLine(window)->text(), u"nunatak"_s);
        QCOMPARE(shownTitles(table), QStringList { meltwater });
        clickTab(window, 1);
        QTRY_VERIFY(window->currentPdfWidget());
        QTRY_COMPARE(searchLine(window)->text(), u"turbidity"_s);
    }
    clickTab(window, 0);
    QTRY_COMPARE(table->width(), listWidth);
    QVERIFY(screenshot(window, u"journey-4-back-in-library.png"_s));

    // Opened is read, also after a restart.
    QVERIFY(program.restart());
    const Document::Pointer paper = libraryByTitle(program.window()).value(meltwater);
    QVERIFY(paper);
    QVERIFY(paper->fieldValue<bool>(Document::ReadField));
}

void TestReadingJourneys::highlightUndoRedoAndReopen()
{
    useDataDirectory(m_home.filePath(u"library-5"_s));
    Program program;
    QVERIFY(program.start());
    QVERIFY(
        importInputs(program, copyInputs(QFINDTESTDATA("data"), m_home.filePath(u"inputs-5"_s))));
    MainWindow *window = program.window();
    const QString meltwater = paperTitles().at(1);
    PdfWidgetImpl *viewer = openPaper(window, program.table(), meltwater);
    QVERIFY(viewer);
    QVERIFY(shownHighlights(viewer).isEmpty());

    // Where a word of the text stands.
    PdfPoint wordStart;
    PdfPoint wordEnd;
    QVERIFY(findWord(window, viewer, u"turbidity"_s, &wordStart, &wordEnd));

    // Ctrl+T picks text selection; the word dragged over, Ctrl+C copies it, not the citation.
    const QPoint from = viewer->renderer()->mapPageToViewport(wordStart) + QPoint(-2, 0);
    const QPoint to = viewer->renderer()->mapPageToViewport(wordEnd) + QPoint(2, 0);
    QWidget *pages = viewer->viewport();
    QTest::keyClick(window, Qt::Key_T, Qt::ControlModifier);
    QTRY_COMPARE(viewer->toolMode(), PdfWidget::FlowSelectionMode);
    dragAcross(pages, from, to);
    QTRY_VERIFY(viewer->hasSelection());
    QGuiApplication::clipboard()->clear();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_C, Qt::ControlModifier);
    QTRY_VERIFY2(QGuiApplication::clipboard()->text().trimmed().startsWith(u"Turbidity"_s),
        qPrintable(QGuiApplication::clipboard()->text()));

    // Ctrl+Shift+H picks the text highlighter; a drag over the word highlights it.
    QTest::keyClick(window, Qt::Key_H, Qt::ControlModifier | Qt::ShiftModifier);
    QTRY_COMPARE(viewer->toolMode(), PdfWidget::HighlightTextMode);
    dragAcross(pages, from, to);
    QTRY_COMPARE(shownHighlights(viewer).size(), 1);
    QVERIFY(screenshot(window, u"journey-5-highlight.png"_s));

    // Ctrl+Z takes it away, Ctrl+Shift+Z brings it back; then the same from the Edit menu.
    QTest::keyClick(window, Qt::Key_Z, Qt::ControlModifier);
    QTRY_VERIFY(shownHighlights(viewer).isEmpty());
    QTest::keyClick(window, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    QTRY_COMPARE(shownHighlights(viewer).size(), 1);
    QVERIFY(chooseMenuEntry(window, program.form()->menuEdit, u"undoAction"_s));
    QTRY_VERIFY(shownHighlights(viewer).isEmpty());
    QVERIFY(chooseMenuEntry(window, program.form()->menuEdit, u"redoAction"_s));
    QTRY_COMPARE(shownHighlights(viewer).size(), 1);

    // Closed with Ctrl+W and opened again, the paper still carries the highlight, in its place.
    QTest::keyClick(window, Qt::Key_W, Qt::ControlModifier);
    QTRY_COMPARE(window->tabViewController()->tabCount(), 1);
    viewer = openPaper(window, program.table(), meltwater);
    QVERIFY(viewer);
    QTRY_COMPARE(shownHighlights(viewer).size(), 1);
    QCOMPARE(shownHighlights(viewer).constFirst()->region().constFirst().pageNumber(),
        wordStart.pageNumber());
    // The status bar names the page the paper opened at, before any page is turned.
    auto *status = qobject_cast<StatusBar *>(window->statusBar());
    QVERIFY(status);
    QTRY_COMPARE(status->currentMessage(),
        u"Page %1 of %2"_s.arg(viewer->pageNumber()).arg(viewer->pageCount()));
    QVERIFY(screenshot(window, u"journey-5-reopened.png"_s));

    // A drag from the page's left margin to its right one, at the word's height, highlights
    // the whole line the word stands in.
    const QString wordHighlight = shownHighlights(viewer).constFirst()->uuid();
    QTest::keyClick(window, Qt::Key_H, Qt::ControlModifier | Qt::ShiftModifier);
    QTRY_COMPARE(viewer->toolMode(), PdfWidget::HighlightTextMode);
    pages = viewer->viewport();
    const QRect page = viewer->renderer()->pageRectInViewport(wordStart.pageNumber());
    const int lineY = viewer->renderer()->mapPageToViewport(wordStart).y();
    const QPoint margin(page.left() + 3, lineY);
    const QPoint otherMargin(page.right() - 3, lineY);
    dragAcross(pages, margin, otherMargin);
    QTRY_COMPARE(shownHighlights(viewer).size(), 2);
    QList<PdfRect> line;
    for (const Annotation::Pointer &highlight : shownHighlights(viewer)) {
        if (highlight->uuid() != wordHighlight)
            line = highlight->region();
    }
    QCOMPARE(line.size(), 1);
    const QRectF lineRect = line.constFirst().rect().normalized();
    QVERIFY(lineRect.left() < wordStart.point().x() && lineRect.right() > wordEnd.point().x());
    QVERIFY(lineRect.top() <= wordStart.point().y() && lineRect.bottom() >= wordStart.point().y());
    QVERIFY(screenshot(window, u"journey-5-margin-highlight.png"_s));
}

void TestReadingJourneys::paperOpenedFromASearchShowsItsWords_data()
{
    QTest::addColumn<QString>("search");
    QTest::addColumn<QString>("inThePaper");
    QTest::newRow("phrase in quotes") << u"\"glacial meltwater\""_s << u"glacial meltwater"_s;
    QTest::newRow("prefix") << u"meltwa*"_s << u"meltwa"_s;
}

// The user searches the library with the search's own marks, opens the paper found, and the
// viewer shows the words where they stand.
void TestReadingJourneys::paperOpenedFromASearchShowsItsWords()
{
    QFETCH(QString, search);
    QFETCH(QString, inThePaper);
    const QString name = QString::fromLatin1(QTest::currentDataTag()).replace(u' ', u'-');
    useDataDirectory(m_home.filePath(u"library-11-"_s + name));
    Program program;
    QVERIFY(program.start());
    QVERIFY(importInputs(
        program, copyInputs(QFINDTESTDATA("data"), m_home.filePath(u"inputs-11-"_s + name))));
    MainWindow *window = program.window();
    DocumentsView *table = program.table();
    typeSearch(window, search);
    QTRY_COMPARE_WITH_TIMEOUT(shownTitles(table), QStringList { paperTitles().at(1) }, 30000);

    doubleClickRow(table, 0);
    QTRY_VERIFY(window->currentPdfWidget());
    PdfWidgetImpl *viewer = window->currentPdfWidget();
    QTRY_COMPARE(viewer->searchString(), inThePaper);
    QVERIFY(viewer->hasMatch());
    auto *bar = viewer->findChild<FindPreviousNextWidget *>();
    QVERIFY(bar);
    QVERIFY(bar->matchCount() > 0);
    QVERIFY(screenshot(window, u"journey-11-%1.png"_s.arg(name)));
}

// On a computer without a browser, where xdg-open says only on its error output that no program
// opens the address: a click on a paper's web link says so in the viewer and puts the address on
// the clipboard.
void TestReadingJourneys::aWebLinkWithoutABrowserSaysSo()
{
    QTemporaryDir bin;
    QVERIFY(bin.isValid());
    QFile opener(bin.filePath(u"xdg-open"_s));
    QVERIFY(opener.open(QIODevice::WriteOnly));
    opener.write("#!/bin/sh\necho \"xdg-open: no method available for opening '$1'\" >&2\nexit 3\n");
    opener.close();
    QVERIFY(opener.setPermissions(
        QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
    const QByteArray path = qgetenv("PATH");
    qputenv("PATH", QFile::encodeName(bin.path()) + ':' + path);
    // As the program's start installs it.
    DesktopLinkOpener::install();
    const auto restore = qScopeGuard([&path] {
        for (const QString &scheme : { u"http"_s, u"https"_s, u"mailto"_s })
            QDesktopServices::unsetUrlHandler(scheme);
        qputenv("PATH", path);
    });

    useDataDirectory(m_home.filePath(u"library-link"_s));
    const QString paper = m_home.filePath(u"web-link.pdf"_s);
    QVERIFY(QFile::copy(QFINDTESTDATA("data/linked/web-link.pdf"), paper));
    Program program;
    QVERIFY(program.start());
    MainWindow *window = program.window();
    skipTips(window);
    QVERIFY(importList(program, paper, 1));
    doubleClickRow(program.table(), 0);
    PdfWidgetImpl *viewer = nullptr;
    QTRY_VERIFY((viewer = window->currentPdfWidget()));
    QTRY_VERIFY(viewer->pageCount() > 0);
    viewer->setSearchString(u"Plotlist"_s);
    QList<QRect> found;
    QTRY_VERIFY(!(found = viewer->currentMatchRects()).isEmpty());
    viewer->setSearchString(QString());
    QTest::mouseClick(viewer->viewport(), Qt::LeftButton, {}, found.first().center());
    QTRY_VERIFY_WITH_TIMEOUT(
        viewer->messageText().startsWith(u"No program on this computer opens"_s), 10000);
    QVERIFY(screenshot(window, u"journey-reading-link-without-browser.png"_s));
    QCOMPARE(QGuiApplication::clipboard()->text(), u"https://example.org/boulder-plots"_s);
}

// The user reads a paper, goes back to the list and deletes it there: its tab closes with it
// rather than stay open on a paper the library no longer lists.
void TestReadingJourneys::aPaperDeletedWhileOpenClosesItsTab()
{
    useDataDirectory(m_home.filePath(u"library-8"_s));
    Program program;
    QVERIFY(program.start());
    QVERIFY(
        importInputs(program, copyInputs(QFINDTESTDATA("data"), m_home.filePath(u"inputs-8"_s))));
    MainWindow *window = program.window();
    DocumentsView *table = program.table();
    const QString meltwater = paperTitles().at(1);
    QVERIFY(openPaper(window, table, meltwater));
    QCOMPARE(window->tabViewController()->tabCount(), 2);

    clickTab(window, 0);
    QTRY_VERIFY(window->tabViewController()->isLibraryTabSelected());
    QTRY_COMPARE(shownTitles(table), QStringList { meltwater });
    QVERIFY(clickTitle(table, meltwater));
    QTest::keyClick(table, Qt::Key_Delete);
    QTRY_VERIFY(isInTrash(libraryByTitle(window).value(meltwater)));
    QTRY_COMPARE(window->tabViewController()->tabCount(), 1);
    QVERIFY(!window->currentPdfWidget());
    QVERIFY(screenshot(window, u"journey-8-deleted-paper.png"_s));
}

// With a paper open in its tab and another one selected in the library behind it, File ›
// Export… writes the paper in front, the one the user sees and whose details show.
void TestReadingJourneys::exportFromTheViewerTakesTheOpenPaper()
{
    useDataDirectory(m_home.filePath(u"library-9"_s));
    Program program;
    QVERIFY(program.start());
    QVERIFY(
        importInputs(program, copyInputs(QFINDTESTDATA("data"), m_home.filePath(u"inputs-9"_s))));
    MainWindow *window = program.window();
    DocumentsView *table = program.table();
    const QString meltwater = paperTitles().at(1);
    const QString birds = paperTitles().at(0);
    QVERIFY(openPaper(window, table, meltwater));

    clickTab(window, 0);
    QTRY_VERIFY(window->tabViewController()->isLibraryTabSelected());
    typeSearch(window, QString());
    QTRY_VERIFY(shownTitles(table).contains(birds));
    QVERIFY(clickTitle(table, birds));
    QTRY_COMPARE(window->selectedDocuments().size(), 1);
    clickTab(window, 1);
    QTRY_VERIFY(window->currentPdfWidget());

    const QString exported = m_home.filePath(u"from the viewer.ris"_s);
    program.dialogs()->saveTarget = exported;
    program.dialogs()->saveFormat = u"*.ris"_s;
    QVERIFY(chooseMenuEntry(window, program.form()->menuFile, program.form()->actionExport));
    waitForJobs(window);
    QTRY_VERIFY(QFileInfo(exported).size() > 0);
    QFile file(exported);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QString ris = QString::fromUtf8(file.readAll());
    QVERIFY2(ris.contains(meltwater), qPrintable(ris));
    QVERIFY2(!ris.contains(birds), qPrintable(ris));
}

// With a paper open in its tab, the user asks Help › Show the Welcome Screen: the library tab
// comes to the front with the welcome page, and the paper's tab, clicked again, is as it was,
// its details beside it.
void TestReadingJourneys::welcomeScreenFromTheViewerShowsItAndKeepsThePaper()
{
    useDataDirectory(m_home.filePath(u"library-welcome"_s));
    Program program;
    QVERIFY(program.start());
    QVERIFY(importInputs(
        program, copyInputs(QFINDTESTDATA("data"), m_home.filePath(u"inputs-welcome"_s))));
    MainWindow *window = program.window();
    skipTips(window);
    QVERIFY(openPaper(window, program.table(), paperTitles().at(1)));
    QWidget *details = program.form()->detailsNotesPane;
    QTRY_VERIFY(details->isVisible());

    QAction *welcome = nullptr;
    for (QAction *entry : program.form()->helpMenu->actions()) {
        if (entry->objectName() == u"showWelcomeScreenAction"_s)
            welcome = entry;
    }
    QVERIFY(chooseMenuEntry(window, program.form()->helpMenu, welcome));
    QTRY_VERIFY(window->tabViewController()->isLibraryTabSelected());
    FiltersView *sidebar = program.form()->foldersView;
    QTRY_COMPARE(entryLabel(sidebar->currentIndex()), u"Welcome to Quillery"_s);
    QVERIFY(screenshot(window, u"journey-reading-welcome.png"_s));

    clickTab(window, 1);
    QTRY_VERIFY(window->currentPdfWidget());
    QTest::qWait(500);
    QVERIFY(screenshot(window, u"journey-reading-back-from-welcome.png"_s));
    QVERIFY(details->isVisible());
}

// The user opens a paper from the list with a double click, reads with Page Down and closes it
// with Ctrl+W: the arrow keys go on moving through the list, without a click first.
void TestReadingJourneys::closingThePaperWithCtrlWGivesTheKeysBackToTheList()
{
    useDataDirectory(m_home.filePath(u"library-closing-keys"_s));
    Program program;
    QVERIFY(program.start());
    QVERIFY(importInputs(
        program, copyInputs(QFINDTESTDATA("data"), m_home.filePath(u"inputs-closing-keys"_s))));
    MainWindow *window = program.window();
    DocumentsView *table = program.table();
    const int row = rowOfTitle(table, paperTitles().at(1));
    QVERIFY(row >= 0 && row + 1 < table->model()->rowCount());
    QVERIFY(clickRow(table, row));
    doubleClickRow(table, row);
    QTRY_VERIFY(window->currentPdfWidget());
    PdfWidgetImpl *viewer = window->currentPdfWidget();
    QTRY_VERIFY(viewer->pageCount() > 0);
    QTest::mouseClick(viewer->viewport(), Qt::LeftButton, {}, viewer->viewport()->rect().center());
    QTRY_VERIFY(QApplication::focusWidget());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_PageDown);

    QTest::keyClick(QApplication::focusWidget(), Qt::Key_W, Qt::ControlModifier);
    QTRY_COMPARE(window->tabViewController()->tabCount(), 1);
    QTRY_VERIFY2(table->hasFocus(),
        QApplication::focusWidget() ? QApplication::focusWidget()->metaObject()->className()
                                    : "nothing has the keyboard");
    const Document::Pointer below = documentAt(table, row + 1);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    QTRY_COMPARE(documentAt(table, table->currentIndex().row()), below);
    QVERIFY(screenshot(window, u"journey-closed-paper-keys-to-list.png"_s));
}

// The user opens a paper from the list with a double click and reads on with the keys, without
// a click on the page first: the keyboard is the paper's. It went to the details pane's tab bar
// beside it, where Page Down and the arrows did nothing.
void TestReadingJourneys::aPaperOpenedWithADoubleClickTakesTheKeyboard()
{
    useDataDirectory(m_home.filePath(u"library-opened-keys"_s));
    Program program;
    QVERIFY(program.start());
    QVERIFY(importInputs(
        program, copyInputs(QFINDTESTDATA("data"), m_home.filePath(u"inputs-opened-keys"_s))));
    MainWindow *window = program.window();
    DocumentsView *table = program.table();
    const int row = rowOfTitle(table, paperTitles().at(1));
    QVERIFY(clickRow(table, row));
    QTRY_VERIFY(table->hasFocus());
    doubleClickRow(table, row);
    QTRY_VERIFY(window->currentPdfWidget());
    PdfWidgetImpl *viewer = window->currentPdfWidget();
    QTRY_VERIFY(viewer->pageCount() > 0);
    QTRY_VERIFY2(viewer->hasFocus(),
        QApplication::focusWidget() ? QApplication::focusWidget()->metaObject()->className()
                                    : "nothing has the keyboard");
    QVERIFY(screenshot(window, u"journey-opened-paper-keys.png"_s));
}

// The user picks Add Note with Ctrl+N, clicks on the page and writes a note; clicked again it
// opens for an edit, Ctrl+Z takes the edit back; the page's menu removes it and Ctrl+Z brings it
// back. Closed and opened again, the paper still carries the note with its text.
void TestReadingJourneys::stickyNoteWrittenEditedRemovedAndKept()
{
    useDataDirectory(m_home.filePath(u"library-notes"_s));
    Program program;
    QVERIFY(program.start());
    QVERIFY(importInputs(
        program, copyInputs(QFINDTESTDATA("data"), m_home.filePath(u"inputs-notes"_s))));
    MainWindow *window = program.window();
    const QString meltwater = paperTitles().at(1);
    PdfWidgetImpl *viewer = openPaper(window, program.table(), meltwater);
    QVERIFY(viewer);
    QVERIFY(shownNotes(viewer).isEmpty());
    QWidget *pages = viewer->viewport();
    const QRect page = viewer->renderer()->pageRectInViewport(viewer->pageNumber());
    const QPoint spot = page.intersected(pages->rect()).center();
    QVERIFY(viewer->renderer()->mapViewportToPage(spot).isValid());
    NoteEditor *editor = viewer->noteEditor();
    QVERIFY(editor);

    QTest::keyClick(window, Qt::Key_N, Qt::ControlModifier);
    QTRY_COMPARE(viewer->toolMode(), PdfWidget::StickyNoteMode);
    QTest::mouseClick(pages, Qt::LeftButton, {}, spot);
    QTRY_VERIFY(editor->isVisible() && editor->isAncestorOf(QApplication::focusWidget()));
    QTest::keyClicks(QApplication::focusWidget(), u"Check the turbidity figures"_s);
    QVERIFY(screenshot(window, u"journey-note-writing.png"_s));
    // A click on the page beside the note closes and keeps it.
    const QPoint beside(page.left() + 20, qBound(pages->rect().top() + 20, page.top() + 20,
                                              pages->rect().bottom() - 20));
    QTest::mouseClick(pages, Qt::LeftButton, {}, beside);
    QTRY_VERIFY(editor->isHidden());
    QTRY_COMPARE(shownNotes(viewer).size(), 1);
    const Annotation::Pointer note = shownNotes(viewer).constFirst();
    QCOMPARE(note->note(), u"Check the turbidity figures"_s);
    QVERIFY(screenshot(window, u"journey-note-kept.png"_s));

    // Where its icon stands, a click opens the note again for an edit.
    const QSize icon = viewer->noteIconSize();
    const QPoint onIcon = viewer->renderer()->mapPageToViewport(note->position())
        + QPoint(icon.width() / 2, -icon.height() / 2);
    QTest::mouseClick(pages, Qt::LeftButton, {}, onIcon);
    QTRY_VERIFY(editor->isVisible() && editor->isAncestorOf(QApplication::focusWidget()));
    QCOMPARE(editor->note(), u"Check the turbidity figures"_s);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_End, Qt::ControlModifier);
    QTest::keyClicks(QApplication::focusWidget(), u" in table 2"_s);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    QTRY_VERIFY(editor->isHidden());
    QTRY_COMPARE(note->note(), u"Check the turbidity figures in table 2"_s);

    QTest::keyClick(window, Qt::Key_Z, Qt::ControlModifier);
    QTRY_COMPARE(note->note(), u"Check the turbidity figures"_s);
    QTest::keyClick(window, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    QTRY_COMPARE(note->note(), u"Check the turbidity figures in table 2"_s);

    // The right mouse button on the icon offers Remove Note; Ctrl+Z brings the note back.
    QTest::mousePress(pages, Qt::RightButton, {}, onIcon);
    QTest::mouseRelease(pages, Qt::RightButton, {}, onIcon);
    QMenu *menu = viewer->contextMenu();
    QTRY_VERIFY(menu->isVisible());
    QAction *remove = nullptr;
    for (QAction *entry : menu->actions()) {
        if (entry->text() == u"Remove Note"_s && entry->isVisible())
            remove = entry;
    }
    QVERIFY(remove && remove->isEnabled());
    QVERIFY(screenshot(menu, u"journey-note-menu.png"_s));
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(remove).center());
    QTRY_VERIFY(shownNotes(viewer).isEmpty());
    QTest::keyClick(window, Qt::Key_Z, Qt::ControlModifier);
    QTRY_COMPARE(shownNotes(viewer).size(), 1);
    QCOMPARE(shownNotes(viewer).constFirst()->note(), u"Check the turbidity figures in table 2"_s);

    // Closed with Ctrl+W and opened again, the paper still carries the note.
    QTest::keyClick(window, Qt::Key_W, Qt::ControlModifier);
    QTRY_COMPARE(window->tabViewController()->tabCount(), 1);
    viewer = openPaper(window, program.table(), meltwater);
    QVERIFY(viewer);
    QTRY_COMPARE(shownNotes(viewer).size(), 1);
    QCOMPARE(shownNotes(viewer).constFirst()->note(), u"Check the turbidity figures in table 2"_s);
    QVERIFY(screenshot(window, u"journey-note-reopened.png"_s));

    // File › Export PDF with Annotations… writes the note into the copy, as a note of the PDF.
    const QString exported = m_home.filePath(u"noted-meltwater.pdf"_s);
    acceptNextExportOptions();
    answerNextFileDialog(exported);
    QVERIFY(chooseMenuEntry(window, program.form()->menuFile, program.form()->actionViewerExport));
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo(exported).size() > 0, 20000);
    const QString qpdf = QStandardPaths::findExecutable(u"qpdf"_s);
    if (!qpdf.isEmpty()) {
        QProcess plain;
        plain.start(qpdf, { u"--qdf"_s, u"--object-streams=disable"_s, exported, u"-"_s });
        QVERIFY(plain.waitForFinished(30000));
        const QByteArray objects = plain.readAllStandardOutput();
        QVERIFY(objects.contains("/Subtype /Text"));
        QVERIFY(objects.contains("Check the turbidity figures in table 2"));
    }
    QVERIFY(program.warnings.isEmpty());
}

// A paper locked with a password (made with qpdf --encrypt thaw thaw 256 from meltwater.pdf):
// a wrong password asks again, Cancel leaves the tab saying why, and its close button closes it;
// opened again with the right one it shows its pages. The tool bar's Zoom In and Zoom Out change the size, and Rotate Right
// then Rotate Left turn the pages a quarter and back.
void TestReadingJourneys::lockedPaperOpensWithItsPasswordThenZoomsAndTurns()
{
    useDataDirectory(m_home.filePath(u"library-locked"_s));
    const QString paper = m_home.filePath(u"locked-meltwater.pdf"_s);
    QVERIFY(QFile::copy(QFINDTESTDATA("data/locked/locked-meltwater.pdf"), paper));
    Program program;
    QVERIFY(program.start());
    MainWindow *window = program.window();
    skipTips(window);
    QVERIFY(importList(program, paper, 1));

    {
        PasswordAnswers prompts({ u"frost"_s });
        doubleClickRow(program.table(), 0);
        QTRY_COMPARE_WITH_TIMEOUT(prompts.asked, 2, 20000);
        PdfWidgetImpl *viewer = nullptr;
        QTRY_VERIFY((viewer = window->currentPdfWidget()));
        QTRY_VERIFY_WITH_TIMEOUT(viewer->messageText().contains(u"password"_s), 10000);
        QCOMPARE(viewer->pageCount(), 0);
        QVERIFY(screenshot(window, u"journey-reading-locked-cancelled.png"_s));
        // The tab's own close button.
        MainTabBar *tabs = window->form()->mainTabBar;
        QWidget *close = tabs->tabButton(tabs->currentIndex(), QTabBar::RightSide);
        if (!close)
            close = tabs->tabButton(tabs->currentIndex(), QTabBar::LeftSide);
        QVERIFY(close);
        QTest::mouseClick(close, Qt::LeftButton);
        QTRY_COMPARE(window->tabViewController()->tabCount(), 1);
    }

    PasswordAnswers prompts({ u"thaw"_s });
    doubleClickRow(program.table(), 0);
    PdfWidgetImpl *viewer = nullptr;
    QTRY_VERIFY_WITH_TIMEOUT((viewer = window->currentPdfWidget()) && viewer->pageCount() > 0,
        20000);
    QCOMPARE(prompts.asked, 1);

    QToolButton *zoomIn = nullptr;
    QToolButton *zoomOut = nullptr;
    QTRY_VERIFY((zoomIn = toolButton(window, ActionFactory::ZoomIn))
        && (zoomOut = toolButton(window, ActionFactory::ZoomOut)));
    const double zoom = viewer->zoom();
    QTest::mouseClick(zoomIn, Qt::LeftButton);
    QTRY_VERIFY(viewer->zoom() > zoom);
    QTest::mouseClick(zoomOut, Qt::LeftButton);
    QTest::mouseClick(zoomOut, Qt::LeftButton);
    QTRY_VERIFY(viewer->zoom() < zoom);

    QToolButton *right = toolButton(window, ActionFactory::RotateClockwise);
    QToolButton *left = toolButton(window, ActionFactory::RotateAnticlockwise);
    QVERIFY(right && left);
    const int turned = viewer->rotation();
    QTest::mouseClick(right, Qt::LeftButton);
    QTRY_COMPARE(viewer->rotation(), (turned + 1) % 4);
    QVERIFY(screenshot(window, u"journey-reading-locked-turned.png"_s));
    QTest::mouseClick(left, Qt::LeftButton);
    QTRY_COMPARE(viewer->rotation(), turned);
}

// The user highlights a word, then takes the highlight off with Remove Highlight from the menu
// of the right mouse button on it; Ctrl+Z brings it back and Ctrl+Shift+Z takes it off again.
// Closed and opened again, the paper carries no highlight.
void TestReadingJourneys::highlightRemovedFromItsMenuStaysRemoved()
{
    useDataDirectory(m_home.filePath(u"library-highlight-removed"_s));
    Program program;
    QVERIFY(program.start());
    QVERIFY(importInputs(program,
        copyInputs(QFINDTESTDATA("data"), m_home.filePath(u"inputs-highlight-removed"_s))));
    MainWindow *window = program.window();
    const QString meltwater = paperTitles().at(1);
    PdfWidgetImpl *viewer = openPaper(window, program.table(), meltwater);
    QVERIFY(viewer);

    PdfPoint wordStart;
    PdfPoint wordEnd;
    QVERIFY(findWord(window, viewer, u"turbidity"_s, &wordStart, &wordEnd));

    const QPoint from = viewer->renderer()->mapPageToViewport(wordStart) + QPoint(-2, 0);
    const QPoint to = viewer->renderer()->mapPageToViewport(wordEnd) + QPoint(2, 0);
    QWidget *pages = viewer->viewport();
    QTest::keyClick(window, Qt::Key_H, Qt::ControlModifier | Qt::ShiftModifier);
    QTRY_COMPARE(viewer->toolMode(), PdfWidget::HighlightTextMode);
    dragAcross(pages, from, to);
    QTRY_COMPARE(shownHighlights(viewer).size(), 1);

    const QPoint onWord = (from + to) / 2;
    QTest::mousePress(pages, Qt::RightButton, {}, onWord);
    QTest::mouseRelease(pages, Qt::RightButton, {}, onWord);
    QMenu *menu = viewer->contextMenu();
    QTRY_VERIFY(menu->isVisible());
    auto *remove = menu->findChild<QAction *>(u"removeHighlightAction"_s);
    QVERIFY(remove && remove->isVisible() && remove->isEnabled());
    QVERIFY(screenshot(menu, u"journey-highlight-menu.png"_s));
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(remove).center());
    QTRY_VERIFY(shownHighlights(viewer).isEmpty());
    QTest::keyClick(window, Qt::Key_Z, Qt::ControlModifier);
    QTRY_COMPARE(shownHighlights(viewer).size(), 1);
    QTest::keyClick(window, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    QTRY_VERIFY(shownHighlights(viewer).isEmpty());

    QTest::keyClick(window, Qt::Key_W, Qt::ControlModifier);
    QTRY_COMPARE(window->tabViewController()->tabCount(), 1);
    viewer = openPaper(window, program.table(), meltwater);
    QVERIFY(viewer);
    QTRY_VERIFY(viewer->noteCollection());
    QTest::qWait(500);
    QVERIFY(shownHighlights(viewer).isEmpty());
}

// The user zooms a paper in; closed and opened again it keeps its size. View › Fit to Width
// gives it the width of the view again, View › Fit to Page shows its whole page, and the paper
// opened again fits as it was left. The list's View menu offers neither.
void TestReadingJourneys::zoomedPaperFitsItsWidthAndPageAgainFromTheViewMenu()
{
    useDataDirectory(m_home.filePath(u"library-fit"_s));
    Program program;
    QVERIFY(program.start());
    QVERIFY(
        importInputs(program, copyInputs(QFINDTESTDATA("data"), m_home.filePath(u"inputs-fit"_s))));
    MainWindow *window = program.window();
    QMenu *view = program.form()->menuView;
    QAction *fitWidth = window->action(ActionFactory::ZoomModeFitWidth);
    QAction *fitPage = window->action(ActionFactory::ZoomModeFitPage);
    const QString meltwater = paperTitles().at(1);
    PdfWidgetImpl *viewer = openPaper(window, program.table(), meltwater);
    QVERIFY(viewer);
    QCOMPARE(viewer->zoomMode(), PdfViewState::ZoomFitWidth);
    const double widthZoom = viewer->zoom();

    QToolButton *zoomIn = nullptr;
    QTRY_VERIFY((zoomIn = toolButton(window, ActionFactory::ZoomIn)));
    QTest::mouseClick(zoomIn, Qt::LeftButton);
    QTest::mouseClick(zoomIn, Qt::LeftButton);
    QTRY_VERIFY(viewer->zoom() > widthZoom * 1.3);
    const double zoomed = viewer->zoom();
    QTest::keyClick(window, Qt::Key_W, Qt::ControlModifier);
    QTRY_COMPARE(window->tabViewController()->tabCount(), 1);
    viewer = openPaper(window, program.table(), meltwater);
    QVERIFY(viewer);
    QTRY_VERIFY(qAbs(viewer->zoom() - zoomed) < 0.01);
    QCOMPARE(viewer->zoomMode(), PdfViewState::ZoomCustom);

    QVERIFY(chooseMenuEntry(window, view, fitWidth));
    QTRY_COMPARE(viewer->zoomMode(), PdfViewState::ZoomFitWidth);
    QTRY_VERIFY(qAbs(viewer->zoom() - widthZoom) < 0.01);
    QVERIFY(chooseMenuEntry(window, view, fitPage));
    QTRY_COMPARE(viewer->zoomMode(), PdfViewState::ZoomFitPage);
    // The view is wider for its height than a page: the whole page shows smaller than its width.
    QTRY_VERIFY(viewer->zoom() < widthZoom - 0.01);
    const double pageZoom = viewer->zoom();
    QVERIFY(openMenu(window, view));
    QVERIFY(screenshot(view, u"journey-reading-fit-menu.png"_s));
    view->close();

    QTest::keyClick(window, Qt::Key_W, Qt::ControlModifier);
    QTRY_COMPARE(window->tabViewController()->tabCount(), 1);
    QVERIFY(openMenu(window, view));
    QVERIFY(view->actionGeometry(fitWidth).isEmpty() && view->actionGeometry(fitPage).isEmpty());
    view->close();
    viewer = openPaper(window, program.table(), meltwater);
    QVERIFY(viewer);
    QTRY_COMPARE(viewer->zoomMode(), PdfViewState::ZoomFitPage);
    QTRY_VERIFY(qAbs(viewer->zoom() - pageZoom) < 0.01);
}

QUILLERY_SANDBOXED_TEST_MAIN(TestReadingJourneys)
#include "tst_ReadingJourneys.moc"
