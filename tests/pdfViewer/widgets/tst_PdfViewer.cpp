#include "LibraryTestSupport.h"

#include <data/sidebar/LibraryGroup.h>
#include <data/store/AnnotationService.h>
#include <pdfViewer/EventLogPageChanges.h>
#include <pdfViewer/widgets/AnnotationTools.h>
#include <pdfViewer/widgets/FindPreviousNextWidget.h>
#include <pdfViewer/widgets/NoteEditor.h>
#include <pdfViewer/widgets/PdfViewer.h>
#include <pdfViewer/widgets/PdfViewerEventUtils.h>
#include <pdfViewer/widgets/PdfWidgetImpl.h>
#include <pdfViewer/widgets/ViewerSelectionActionBar.h>
#include <pdfViewer/widgets/ViewerTabHost.h>
#include <pdfnet/PdfRenderer.h>

#include <data/records/Document.h>
#include <data/records/DocumentFile.h>
#include <sync/DocumentFileFetcher.h>

#include <data/records/AnnotationCollection.h>
#include <localData/EntityAnnotation.h>
#include <localData/EventLog.h>
#include <localData/PdfHighlight.h>
#include <localData/PdfNote.h>
#include <localData/PdfViewStateManager.h>

#include <QApplication>
#include <QClipboard>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QImage>
#include <QInputDialog>
#include <QMenu>
#include <QPainter>
#include <QPdfWriter>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QUndoStack>

#include <cmath>
#include <functional>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

// Must stay above 5: the searched line is on pages 3 and 5, and one search row starts on the last
// page and expects both matches to lie above it.
constexpr int PageCount = 6;

// Remembers view states in memory, as the library database would.
class MemoryViewStates final : public PdfViewStateManager
{
public:
    bool save(const QString &hash, const PdfViewState &state) override
    {
        // Saving a null state forgets the file. A viewer that failed to open its file and still
        // saved would thus lose the remembered page, which unreadableFileShowsWhy() would notice.
        if (state.isNull())
            m_states.remove(hash);
        else
            m_states.insert(hash, state);
        return true;
    }
    // An unknown hash gives a default-constructed state, not an error.
    PdfViewState fetch(const QString &hash) override { return m_states.value(hash); }
    bool viewStateExists(const QString &hash) const override { return m_states.contains(hash); }

private:
    QHash<QString, PdfViewState> m_states;
};

// Keeps the events in the order they were recorded, so a test can count them and read their
// attributes after the calls.
class RecordingLog final : public EventLog
{
public:
    void recordEvent(const Event &event) override { events.append(event); }
    QList<Event> events;
};

// The main window's tabs as the commands see them: tab 0 is the library; opening a tab asks
// the opener for a viewer.
class TabsStandIn final : public QObject, public ViewerTabHost
{
public:
    // Counts the null entry of the library tab too, so the first viewer has index 1.
    int tabCount() const override { return int(viewers.size()); }
    // Gives null both for the library tab and for an index outside the list, because value() falls
    // back to a default pointer.
    PdfViewer *viewerTab(int index) const override { return viewers.value(index); }
    QString shortTabTitle(const QString &title) const override { return title; }
    void updateTabTitle(int, const QString &) override { }
    // The document and title are ignored, since the opener can only open the one file of its
    // library. The counter goes up even without an opener, so a test can see that a tab was asked
    // for.
    void createTabForDocument(const Document::Pointer &, const QString &) override
    {
        ++opened;
        if (opener)
            viewers.append(opener());
    }
    void selectViewerTab(const Document::Pointer &document, const QString &hash) override
    {
        // Keeps the index that the inherited lookup finds, for the test to compare. With the
        // library at 0, a single reopened viewer is found at 1.
        selected = viewerTabForDocument(document, hash);
    }

    // Pointers without ownership; the viewers belong to AnnotatedLibrary. An entry has to be taken
    // out before its viewer is destroyed.
    QList<PdfViewer *> viewers { nullptr };
    std::function<PdfViewer *()> opener;
    int opened = 0;
    int selected = -1;
};

// A library holding one document with the test file, its window's undo stack and tabs, and
// viewer tabs of the file made on request.
struct AnnotatedLibrary
{
    // The context is created from the raw tabs pointer, so tabs has to be declared, and thereby
    // built, before it.
    AnnotatedLibrary(const QTemporaryDir &dir, const QString &hash, const QString &path)
        : store(openLibraryStore(dir))
        , tabs(std::make_unique<TabsStandIn>())
        , context(QSharedPointer<AnnotationUndoContext>::create(tabs.get()))
        , m_hash(hash)
        , m_path(path)
    {
        document = Document::create();
        // The file entry carries the same hash that the viewers are given. That hash is the key
        // under which annotationsForFile() finds the annotations.
        document->setFiles({ DocumentFile(hash, QUrl::fromLocalFile(path), QUrl()) });
        // Being in the library is what lets the document be annotated;
        // unsavedDocumentCannotBeAnnotated() shows the refusal for a document that was never
        // added.
        store->libraryGroup()->addDocuments({ document });
        // Captures this, so the opener may be called only while this library exists.
        tabs->opener = [this] { return openViewer(); };
    }
    ~AnnotatedLibrary()
    {
        // The commands go first, while viewers, tabs and store still exist, and then the viewers,
        // while the stack and store they were given are still there. Member destruction alone
        // would run in reverse order of declaration and take the viewers before the commands.
        stack.clear();
        viewers.clear();
    }
    AnnotationService *service() const { return store->annotationService(); }
    // Makes a viewer but does not list it in the tabs. A test appends the returned pointer itself,
    // while createTabForDocument() does so when a command opens the tab.
    PdfViewer *openViewer()
    {
        // The vector owns the viewers through pointers, so a viewer keeps its address when the
        // vector grows, and the raw pointers in the tabs stay valid.
        viewers.push_back(std::make_unique<PdfViewer>(
            document, context, &stack, m_hash, m_path, nullptr, service()));
        return viewers.back().get();
    }
    // The one stored annotation of the file; null when there is not exactly one.
    Annotation::Pointer onlyAnnotation() const
    {
        const QSet<Annotation::Pointer> all = service()->annotationsForFile(m_hash);
        return all.size() == 1 ? *all.cbegin() : Annotation::Pointer();
    }

    std::unique_ptr<LocalDataStore> store;
    std::unique_ptr<TabsStandIn> tabs;
    QSharedPointer<AnnotationUndoContext> context;
    QUndoStack stack;
    Document::Pointer document;
    std::vector<std::unique_ptr<PdfViewer>> viewers;

private:
    QString m_hash;
    QString m_path;
};

// The comparison of QPointF allows for tiny rounding differences, so a place that has been through
// the database or through arithmetic still matches.
bool samePlace(const PdfPoint &a, const PdfPoint &b)
{
    return a.pageNumber() == b.pageNumber() && a.point() == b.point();
}

// Page n carries "Page n heading" and a line of filler; pages 3 and 5 also the line
// "zebra crossing ahead".
bool writeTestPdf(const QString &path)
{
    QPdfWriter writer(path);
    writer.setPageSize(QPageSize(QPageSize::A5));
    // At 72 dots per inch one painter unit is one PDF point, so text sizes and distances here are
    // in the same unit as the annotation coordinates in the tests. The painter counts y downwards,
    // though, and PDF page coordinates count it upwards.
    writer.setResolution(72);
    QPainter painter(&writer);
    if (!painter.isActive())
        return false;
    QFont font(u"DejaVu Sans"_s);
    font.setPixelSize(14);
    painter.setFont(font);
    for (int page = 1; page <= PageCount; ++page) {
        // The writer starts out with a page of its own; a call before page 1 would put an empty
        // page in front.
        if (page > 1)
            writer.newPage();
        painter.drawText(QPointF(40, 60), u"Page %1 heading"_s.arg(page));
        painter.drawText(QPointF(40, 100), u"the quick brown fox jumps over the lazy dog"_s);
        // Two matches with a page between them and pages on both sides let the search tests tell
        // next, previous and wrapping round apart.
        if (page == 3 || page == 5)
            painter.drawText(QPointF(40, 200), u"zebra crossing ahead"_s);
    }
    // Ending the painter writes the rest of the document, so the file is complete before its hash
    // is taken.
    return painter.end();
}

// Gives 40 lower-case hexadecimal digits, or an empty string when the file cannot be read.
QString sha1Of(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromLatin1(
        QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha1).toHex());
}

} // namespace

class TestPdfViewer : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void opensAndCountsPages();
    void zoomStopsAtItsLimits_data();
    void zoomStopsAtItsLimits();
    void goToPage_data();
    void goToPage();
    void screenStepsOverTheGapBetweenPages_data();
    void screenStepsOverTheGapBetweenPages();
    void goToPageDialogGoesToTheNumberGiven();
    void findMovesToThePageOfTheMatch_data();
    void findMovesToThePageOfTheMatch();
    void findWithoutMatchSaysSo();
    void selectingTextEmitsIt_data();
    void selectingTextEmitsIt();
    void draggingInSelectionModeSelects();
    void rotatingKeepsThePlaceInView_data();
    void rotatingKeepsThePlaceInView();
    void viewStateIsSavedAndRestored();
    void unreadableFileShowsWhy_data();
    void unreadableFileShowsWhy();
    void usageEventsCarryDocumentAndFile_data();
    void usageEventsCarryDocumentAndFile();
    void pagingIsOneEventAtTheLastPage();
    void openingEventNamesTheViewer_data();
    void openingEventNamesTheViewer();
    void keysAskForFullScreen_data();
    void keysAskForFullScreen();
    void showsThePage();
    void undoAndRedoOfANoteEndOnTheEditedCopy();
    void undoingARemovalKeepsAnEarlierMoveWorking();
    void undoAndRedoAcrossARemovalActOnTheStoredCopy();
    void commandsFindTheirTabOrChangeNothing_data();
    void commandsFindTheirTabOrChangeNothing();
    void annotationTheLibraryRefusesIsNotMade();
    void unsavedDocumentCannotBeAnnotated();
    void rectangleHighlightTool_data();
    void rectangleHighlightTool();
    void removeToolLeavesOthersAnnotations();
    void draggingOverTextHighlightsIt();
    void selectedEntityAnnotationIsShownOnThePage();
    void pickingTheSameAnnotationAgainShowsItAgain();
    void stickyNoteToolPlacesANote_data();
    void stickyNoteToolPlacesANote();
    void noteBeingWrittenFollowsItsTab_data();
    void noteBeingWrittenFollowsItsTab();
    void editingANoteIsOneStep_data();
    void editingANoteIsOneStep();
    void draggingANoteLandsOnAPage_data();
    void draggingANoteLandsOnAPage();
    void contextMenuFitsWhatIsUnderThePointer_data();
    void contextMenuFitsWhatIsUnderThePointer();
    void contextMenuAddsAndRemovesNotes();
    void ownNoteOfADocumentNotToAnnotateIsOnlyViewed();
    void contextMenuCopiesTheTextOfAHighlight_data();
    void contextMenuCopiesTheTextOfAHighlight();

private:
    // A shown viewer of the test file at 600 x 500 pixels, scrolling instantly.
    std::unique_ptr<PdfViewer> makeViewer(
        PdfViewStateManager *states = nullptr, const Document::Pointer &document = {}) const;

    // Holds the test PDF for the whole run. Tests that need a library make a temporary directory
    // of their own, so no stored annotation reaches another test.
    QTemporaryDir m_dir;
    QString m_pdfPath;
    QString m_hash;
};

void TestPdfViewer::initTestCase()
{
    registerLibraryTypes();
    // Makes Qt's standard locations point to test directories, away from the user's own settings
    // and data.
    QStandardPaths::setTestModeEnabled(true);
    QVERIFY(m_dir.isValid());
    m_pdfPath = m_dir.filePath(u"six-pages.pdf"_s);
    QVERIFY(writeTestPdf(m_pdfPath));
    // Taken after the file is written, as it depends on the content. View states and annotations
    // are both looked up by it.
    m_hash = sha1Of(m_pdfPath);
}

// The viewer gets an undo context of its own, no undo stack and no annotation service. Without a
// document argument it shows the bare file; the tests of usage events pass one, because the events
// name it.
std::unique_ptr<PdfViewer> TestPdfViewer::makeViewer(
    PdfViewStateManager *states, const Document::Pointer &document) const
{
    auto viewer
        = std::make_unique<PdfViewer>(document, QSharedPointer<AnnotationUndoContext>::create(),
            nullptr, m_hash, m_pdfPath, states, nullptr);
    // Without an animation the page number and the scroll value can be read straight after a
    // command.
    viewer->pdfWidget()->setScrollMode(PdfWidget::InstantScroll);
    viewer->resize(600, 500);
    viewer->show();
    return viewer;
}

void TestPdfViewer::opensAndCountsPages()
{
    const auto viewer = makeViewer();
    QCOMPARE(viewer->pageCount(), PageCount);
    QCOMPARE(viewer->pdfWidget()->pageNumber(), 1);
    QVERIFY(viewer->pdfWidget()->errorText().isEmpty());
    // The first page opens at the top, below the gap.
    const int top = viewer->pdfWidget()->pageRectInViewport(1).top();
    QVERIFY2(top >= 0 && top <= 10, qPrintable(QString::number(top)));
    const QSizeF a5 = viewer->pdfWidget()->pageSize(1);
    // A5 is 148 x 210 mm, which at 72 points to 25.4 mm gives 419.5 x 595.3 points. The margin of
    // 1 leaves room for a file that stores whole points.
    QVERIFY2(std::abs(a5.width() - 419.5) < 1 && std::abs(a5.height() - 595.3) < 1,
        qPrintable(u"%1 x %2"_s.arg(a5.width()).arg(a5.height())));
}

void TestPdfViewer::zoomStopsAtItsLimits_data()
{
    QTest::addColumn<bool>("in");
    QTest::addColumn<double>("limit");
    // The limits are seven steps of 1.2 from zoom 1: about 3.58 inwards and 0.28 outwards.
    QTest::newRow("in") << true << std::pow(1.2, 7);
    QTest::newRow("out") << false << std::pow(1.2, -7);
}

void TestPdfViewer::zoomStopsAtItsLimits()
{
    QFETCH(bool, in);
    QFETCH(double, limit);
    const auto viewer = makeViewer();
    PdfWidgetImpl *widget = viewer->pdfWidget();
    // The viewer starts fitted to the width, so the zoom is seldom a power of 1.2 at first. That
    // is why the first step is judged apart from the others.
    QCOMPARE(widget->zoomMode(), PdfViewState::ZoomFitWidth);
    const double fitted = widget->zoom();
    int steps = 0;
    // The bound of 30 ends the loop if the limit is never reported; the check of the step count
    // below then fails instead of the test hanging.
    while (!(in ? widget->maxZoomedIn() : widget->maxZoomedOut()) && steps < 30) {
        const double before = widget->zoom();
        in ? widget->zoomIn() : widget->zoomOut();
        ++steps;
        // Turned round for zooming out, so that a step the right way gives a ratio above 1 in both
        // rows.
        const double ratio = in ? widget->zoom() / before : before / widget->zoom();
        // The first step from a fitted zoom goes to the step of 1.2 after the nearest one, the
        // others are 1.2.
        const double most = steps == 1 ? std::pow(1.2, 1.5) : 1.2;
        // The nearest step is at most half a step away, so the first move can be up to one and a
        // half steps. From a fitted 1.4, for example, the nearest step is 1.2^2 = 1.44 and zooming
        // in goes to 1.2^3 = 1.728, a ratio of 1.23. The 1e-9 absorbs floating-point rounding.
        QVERIFY2(ratio > 1.0 && ratio < most + 1e-9, qPrintable(QString::number(ratio)));
    }
    // A zoom step gives up the fitted mode. Otherwise the next change of the window's size could
    // set the zoom again.
    QCOMPARE(widget->zoomMode(), PdfViewState::ZoomCustom);
    QVERIFY(std::abs(widget->zoom() - limit) < 1e-9);
    QVERIFY(steps <= 15);
    // Only the limit that was reached may be reported; the way back has to stay open.
    QVERIFY(in ? !widget->maxZoomedOut() : !widget->maxZoomedIn());
    in ? widget->zoomIn() : widget->zoomOut();
    // A further step at the limit changes nothing.
    QVERIFY(std::abs(widget->zoom() - limit) < 1e-9);
    widget->setZoomMode(PdfViewState::ZoomFitWidth);
    // Fitting depends on the page and the view alone, so it gives the first zoom again whatever
    // zoom came before.
    QCOMPARE(widget->zoom(), fitted);
}

void TestPdfViewer::goToPage_data()
{
    QTest::addColumn<int>("startPage");
    QTest::addColumn<PdfWidget::NavigationAction>("action");
    QTest::addColumn<int>("page");
    QTest::addColumn<int>("scrolled"); // pixels down for the screen actions, else 0
    QTest::newRow("previous page") << 3 << PdfWidget::PreviousPage << 2 << 0;
    QTest::newRow("next page") << 3 << PdfWidget::NextPage << 4 << 0;
    QTest::newRow("first page") << 4 << PdfWidget::FirstPage << 1 << 0;
    QTest::newRow("last page") << 2 << PdfWidget::LastPage << PageCount << 0;
    // At either end the page stays the same, and the test then expects no currentPageChanged
    // signal.
    QTest::newRow("no page before the first") << 1 << PdfWidget::PreviousPage << 1 << 0;
    QTest::newRow("no page after the last") << PageCount << PdfWidget::NextPage << PageCount << 0;
    // The last column gives only the direction here, 1 for down and -1 for up; the test multiplies
    // it by the length of a screen step. The page column is not read in these two rows.
    QTest::newRow("next screen") << 2 << PdfWidget::NextScreen << 0 << 1;
    QTest::newRow("previous screen") << 3 << PdfWidget::PreviousScreen << 0 << -1;
}

void TestPdfViewer::goToPage()
{
    QFETCH(int, startPage);
    QFETCH(PdfWidget::NavigationAction, action);
    QFETCH(int, page);
    QFETCH(int, scrolled);
    const auto viewer = makeViewer();
    PdfWidgetImpl *widget = viewer->pdfWidget();
    widget->goToPage(startPage);
    QCOMPARE(widget->pageNumber(), startPage);
    // The page's top lies at the top of the view.
    QCOMPARE(widget->pageRectInViewport(startPage).top(), 0);
    // Created after the move to the start page, so that it counts only what the action itself
    // causes.
    QSignalSpy pages(viewer.get(), &PdfViewer::currentPageChanged);
    const int before = widget->verticalScrollBar()->value();
    widget->goToPage(action);
    if (scrolled != 0) {
        // Within a pixel: the view goes there through page points.
        const int moved = widget->verticalScrollBar()->value() - before;
        // A screen step is the height of the view less 50 pixels, so a strip of the old screen
        // stays visible. A view 480 pixels high moves by 430.
        QVERIFY2(std::abs(moved - scrolled * (widget->viewport()->height() - 50)) <= 1,
            qPrintable(QString::number(moved)));
        return;
    }
    QCOMPARE(widget->pageNumber(), page);
    QCOMPARE(widget->pageRectInViewport(page).top(), 0);
    // A turn of the page is told once, with the new page, and staying on the same page is not
    // told.
    QCOMPARE(pages.count(), page == startPage ? 0 : 1);
    if (!pages.isEmpty())
        QCOMPARE(pages.last().at(0).toInt(), page);
}

void TestPdfViewer::screenStepsOverTheGapBetweenPages_data()
{
    QTest::addColumn<PdfWidget::NavigationAction>("action");
    QTest::newRow("next screen") << PdfWidget::NextScreen;
    QTest::newRow("previous screen") << PdfWidget::PreviousScreen;
}

// A screen's step whose aim falls between two pages still moves the view: left where it was,
// every further press would aim at the same gap and the key would do nothing for good.
void TestPdfViewer::screenStepsOverTheGapBetweenPages()
{
    QFETCH(PdfWidget::NavigationAction, action);
    const auto viewer = makeViewer();
    PdfWidgetImpl *widget = viewer->pdfWidget();
    widget->goToPage(3);
    // The same step length that goToPage() checks for the screen actions.
    const int step = widget->viewport()->height() - 50;
    const int sign = action == PdfWidget::NextScreen ? 1 : -1;
    // The aim is the middle of the view moved by one step. With a view 481 pixels high the middle
    // is 240 and the step 431, so the aim is 671 going down and -191 going up.
    const int aim = (widget->viewport()->height() - 1) / 2 + sign * step;
    // The view placed so that the aim lies just past the bottom of page 3 (next) or just above
    // the top of page 3 (previous).
    const QRect page = widget->pageRectInViewport(3);
    // Two pixels past the page's edge, inside the gap before the neighbouring page.
    const int gapPoint = sign > 0 ? page.bottom() + 2 : page.top() - 2;
    QScrollBar *bar = widget->verticalScrollBar();
    // Raising the scroll value by some amount moves the page up by the same amount. Adding the
    // difference therefore brings the gap point exactly to the aim.
    bar->setValue(bar->value() + gapPoint - aim);
    const int before = bar->value();
    // These two checks make sure that the aim really misses both pages. Without them the test
    // could pass on an ordinary step.
    QVERIFY(!widget->pageRectInViewport(3).contains(QPoint(page.center().x(), aim)));
    QVERIFY(!widget->pageRectInViewport(sign > 0 ? 4 : 2).contains(QPoint(page.center().x(), aim)));
    widget->goToPage(action);
    const int moved = (bar->value() - before) * sign;
    // The sign makes the distance positive in both directions. It may fall a pixel short through
    // rounding, and may exceed the step by up to 50 pixels, since the view has to get past the
    // gap.
    QVERIFY2(moved >= step - 1 && moved <= step + 50, qPrintable(QString::number(moved)));
}

void TestPdfViewer::goToPageDialogGoesToTheNumberGiven()
{
    const auto viewer = makeViewer();
    PdfWidgetImpl *widget = viewer->pdfWidget();
    // Returns while the dialog is still open, so the test can find it by its object name and fill
    // it in without a timer.
    widget->showGoToPageDialog();
    auto *dialog = widget->findChild<QInputDialog *>(u"goToPageDialog"_s);
    QVERIFY(dialog);
    QVERIFY(dialog->isVisible());
    // The dialog cannot be given a page beyond the end, and it starts at the page now in view.
    QCOMPARE(dialog->intMaximum(), PageCount);
    QCOMPARE(dialog->intValue(), 1);
    dialog->setIntValue(5);
    dialog->accept();
    QCOMPARE(widget->pageNumber(), 5);
}

void TestPdfViewer::findMovesToThePageOfTheMatch_data()
{
    QTest::addColumn<QString>("search");
    QTest::addColumn<int>("startPage");
    QTest::addColumn<QList<int>>("directions"); // PdfWidget::FindDirection values
    QTest::addColumn<QList<int>>("pages"); // the first: where the search itself goes
    const int next = PdfWidget::FindNext;
    const int previous = PdfWidget::FindPrevious;
    // The search from page 1 finds page 3 first, and one step on finds page 5.
    QTest::newRow("next") << u"zebra"_s << 1 << QList<int> { next } << QList<int> { 3, 5 };
    QTest::newRow("next wraps to the first match")
        << u"zebra"_s << 4 << QList<int> { next } << QList<int> { 5, 3 };
    // The search goes to page 3, the first step back has nothing before it and wraps to page 5,
    // and the second returns to page 3.
    QTest::newRow("previous wraps to the last match")
        << u"zebra"_s << 1 << QList<int> { previous, previous } << QList<int> { 3, 5, 3 };
    QTest::newRow("back and forth")
        << u"zebra"_s << 1 << QList<int> { next, previous } << QList<int> { 3, 5, 3 };
    // From page 6 no match lies ahead, so the search itself already wraps to page 3.
    QTest::newRow("with every match above the view, the first")
        << u"zebra"_s << PageCount << QList<int> { next } << QList<int> { 3, 5 };
    QTest::newRow("a phrase, in other case, across words")
        << u"  Zebra   CROSSING "_s << 4 << QList<int> {} << QList<int> { 5 };
    // The filler line contains "the" twice, so the first step stays on page 2 and only the second
    // reaches page 3.
    QTest::newRow("several matches on each page")
        << u"the"_s << 2 << QList<int> { next, next } << QList<int> { 2, 2, 3 };
}

void TestPdfViewer::findMovesToThePageOfTheMatch()
{
    QFETCH(QString, search);
    QFETCH(int, startPage);
    QFETCH(QList<int>, directions);
    QFETCH(QList<int>, pages);
    const auto viewer = makeViewer();
    PdfWidgetImpl *widget = viewer->pdfWidget();
    // At zoom 2 an A5 page is about 839 x 1190 pixels, larger than the 600 x 500 viewer. A match
    // is therefore not in view merely because its page is.
    widget->setZoom(2.0);
    widget->goToPage(startPage);
    QSignalSpy searches(viewer.get(), &PdfViewer::searchStringChanged);
    widget->setSearchString(search);
    QCOMPARE(searches.count(), 1);
    // The signal carries the string without the blanks around it, though the blanks inside it are
    // kept.
    QCOMPARE(searches.at(0).at(0).toString(), search.trimmed());
    // The same string with other blanks around it is no new search.
    widget->setSearchString(u" "_s + search.trimmed() + u"  "_s);
    QCOMPARE(searches.count(), 1);
    for (int i = 0; i < pages.size(); ++i) {
        // The first page is where setSearchString() goes by itself. Each later page follows from
        // the direction one place before it, so there is one direction fewer than there are pages.
        if (i > 0)
            widget->findMatch(PdfWidget::FindDirection(directions.at(i - 1)));
        QCOMPARE(widget->pageNumber(), pages.at(i));
        // A phrase gives several rectangles, one for each word in the test file; the whole match
        // has to be in view, not just its start.
        const QList<QRect> match = widget->currentMatchRects();
        QVERIFY(!match.isEmpty());
        for (const QRect &rect : match) {
            QVERIFY2(widget->viewport()->rect().contains(rect), "the match is in view");
            QVERIFY(widget->pageRectInViewport(pages.at(i)).contains(rect));
        }
    }
}

void TestPdfViewer::findWithoutMatchSaysSo()
{
    const auto viewer = makeViewer();
    PdfWidgetImpl *widget = viewer->pdfWidget();
    widget->goToPage(2);
    widget->setSearchString(u"okapi"_s);
    // With no match there is nothing to step to, so the view stays on page 2.
    widget->findNextMatch();
    QCOMPARE(widget->pageNumber(), 2);
    QVERIFY(!widget->hasMatch());
    QVERIFY(widget->currentMatchRects().isEmpty());
    // The message repeats the phrase and appears in the search bar, which has to be open for the
    // reader to see it.
    QCOMPARE(widget->searchBar()->matchText(), u"No matches for the phrase 'okapi'"_s);
    QVERIFY(widget->searchBar()->contentsVisible());
}

void TestPdfViewer::selectingTextEmitsIt_data()
{
    QTest::addColumn<PdfWidget::ToolMode>("mode");
    QTest::addColumn<QString>("from"); // the selection runs from this word's match ...
    QTest::addColumn<QString>("to"); // ... to this one's
    QTest::addColumn<QString>("text");
    QTest::newRow("rectangle around one word")
        << PdfWidget::RectangleSelectionMode << u"crossing"_s << u"crossing"_s << u"crossing"_s;
    QTest::newRow("rectangle across a line") << PdfWidget::RectangleSelectionMode << u"zebra"_s
                                             << u"ahead"_s << u"zebra crossing ahead"_s;
    // A flow selection follows the reading order: from "lazy" to the end of its line, then the
    // next line up to "crossing", with a line break between them. A rectangle over the same
    // corners would cut both lines at its sides.
    QTest::newRow("flow over two lines") << PdfWidget::FlowSelectionMode << u"lazy"_s
                                         << u"crossing"_s << u"lazy dog\nzebra crossing"_s;
}

void TestPdfViewer::selectingTextEmitsIt()
{
    QFETCH(PdfWidget::ToolMode, mode);
    QFETCH(QString, from);
    QFETCH(QString, to);
    QFETCH(QString, text);
    const auto viewer = makeViewer();
    PdfWidgetImpl *widget = viewer->pdfWidget();
    widget->goToPage(3);
    // Uses the search to learn where a word is drawn. The rectangles are in viewport coordinates,
    // so two of them belong together only while both words are visible without scrolling; on page
    // 3 the two lines lie close enough for that.
    const auto matchOf = [widget](const QString &word) {
        widget->setSearchString(word);
        const QList<QRect> rects = widget->currentMatchRects();
        return rects.isEmpty() ? QRect() : rects.first();
    };
    const QRect start = matchOf(from);
    const QRect end = matchOf(to);
    QVERIFY(start.isValid() && end.isValid());
    // Ends the search, so that its match is not on the page while the selection is made.
    widget->setSearchString({});
    widget->setToolMode(mode);
    QSignalSpy selected(widget, &PdfWidget::textSelected);
    // Shrunk by a pixel, so that the rectangle stays inside the words' boxes.
    const QRect span(start.topLeft() + QPoint(1, 1), end.bottomRight() - QPoint(1, 1));
    if (mode == PdfWidget::FlowSelectionMode) {
        // Text in reading order is selected by dragging from the first point to the last.
        QWidget *port = widget->viewport();
        QTest::mousePress(port, Qt::LeftButton, Qt::NoModifier, span.topLeft());
        QTest::mouseMove(port, span.center());
        QTest::mouseMove(port, span.bottomRight());
        QTest::mouseRelease(port, Qt::LeftButton, Qt::NoModifier, span.bottomRight());
        QCOMPARE(widget->selection().selectedText(), text);
    } else {
        // Rectangle mode is tested through the call that takes a rectangle;
        // draggingInSelectionModeSelects() covers the same mode with the mouse.
        QCOMPARE(widget->selectText(span, PdfTextSelector::RectangleSelection), text);
    }
    // One selection is told once, even though the drag above consists of several mouse moves.
    QCOMPARE(selected.count(), 1);
    QCOMPARE(selected.at(0).at(0).toString(), text);
    QVERIFY(widget->hasSelection());
    // A tool other than selection drops the selection.
    widget->setToolMode(PdfWidget::PanMode);
    QVERIFY(!widget->hasSelection());
}

void TestPdfViewer::draggingInSelectionModeSelects()
{
    const auto viewer = makeViewer();
    PdfWidgetImpl *widget = viewer->pdfWidget();
    widget->goToPage(5);
    widget->setSearchString(u"zebra crossing ahead"_s);
    const QList<QRect> line = widget->currentMatchRects();
    // The match comes as one rectangle per word, which is why the first and last of them give the
    // ends of the line.
    QCOMPARE(line.size(), 3);
    widget->setSearchString({});
    widget->setToolMode(PdfWidget::RectangleSelectionMode);
    QSignalSpy selected(widget, &PdfWidget::textSelected);
    QWidget *port = widget->viewport();
    // Starts and ends 3 pixels outside the words, so that the rectangle encloses them completely.
    const QPoint from = line.first().topLeft() - QPoint(3, 3);
    const QPoint to = line.last().bottomRight() + QPoint(3, 3);
    QTest::mousePress(port, Qt::LeftButton, Qt::NoModifier, from);
    QTest::mouseMove(port, (from + to) / 2);
    QTest::mouseMove(port, to);
    QTest::mouseRelease(port, Qt::LeftButton, Qt::NoModifier, to);
    // The signal comes once for the whole drag, not for each move.
    QCOMPARE(selected.count(), 1);
    QCOMPARE(selected.at(0).at(0).toString(), u"zebra crossing ahead"_s);
}

void TestPdfViewer::rotatingKeepsThePlaceInView_data()
{
    QTest::addColumn<int>("turns"); // quarter turns, clockwise when above 0
    QTest::newRow("right") << 1;
    QTest::newRow("left") << -1;
    QTest::newRow("half way round") << 2;
    QTest::newRow("all the way round") << 4;
}

// Takes the point of the page in the middle of the view, turns the view and compares the point
// found there afterwards. The points are page coordinates, which do not turn with the view, so
// they can be compared at any rotation.
void TestPdfViewer::rotatingKeepsThePlaceInView()
{
    QFETCH(int, turns);
    const auto viewer = makeViewer();
    PdfWidgetImpl *widget = viewer->pdfWidget();
    // Leaves the fitted zoom. Otherwise the scale would follow the width of the page, which
    // changes when the page lies on its side.
    widget->zoomIn();
    widget->goToPage(4);
    // Moves off the top of the page, so that a view which merely returned to the start of page 4
    // would not pass.
    widget->verticalScrollBar()->setValue(widget->verticalScrollBar()->value() + 120);
    const QPoint middle(
        (widget->viewport()->width() - 1) / 2, (widget->viewport()->height() - 1) / 2);
    const PdfPoint before = widget->renderer()->mapViewportToPage(middle);
    QCOMPARE(before.pageNumber(), 4);
    for (int i = 0; i < std::abs(turns); ++i) {
        if (turns > 0)
            widget->rotateClockwise();
        else
            widget->rotateAnticlockwise();
    }
    // What was in the middle of the view is still there, not another page at the old offsets.
    const PdfPoint after = widget->renderer()->mapViewportToPage(middle);
    QCOMPARE(after.pageNumber(), 4);
    QCOMPARE(widget->pageNumber(), 4);
    const QPointF moved = after.point() - before.point();
    // Four points leave room for the rounding of the scroll bars, which adds up over as many as
    // four turns.
    QVERIFY2(std::abs(moved.x()) < 4 && std::abs(moved.y()) < 4,
        qPrintable(u"%1, %2"_s.arg(moved.x()).arg(moved.y())));
}

void TestPdfViewer::viewStateIsSavedAndRestored()
{
    MemoryViewStates states;
    // Declared outside the block, because the first viewer is destroyed at its end and the second
    // is compared with this value.
    int scroll = 0;
    {
        const auto viewer = makeViewer(&states);
        PdfWidgetImpl *widget = viewer->pdfWidget();
        widget->zoomIn();
        widget->zoomIn();
        widget->rotateClockwise();
        widget->goToPage(4);
        // An offset within the page, which the page number alone could not bring back.
        widget->verticalScrollBar()->setValue(widget->verticalScrollBar()->value() + 37);
        scroll = widget->verticalScrollBar()->value();
        // Saving is asked for explicitly, as the window does before it closes a tab.
        viewer->save();
    }
    QVERIFY(states.viewStateExists(m_hash));
    const PdfViewState saved = states.fetch(m_hash);
    QCOMPARE(saved.pageNumber, quint16(4));
    QCOMPARE(saved.zoomMode, PdfViewState::ZoomCustom);
    // The saved state counts the rotation in degrees, while the widget counts quarter turns; 90
    // here and 1 below are the same position.
    QCOMPARE(saved.rotation, 90.0f);

    const auto reopened = makeViewer(&states);
    PdfWidgetImpl *widget = reopened->pdfWidget();
    QCOMPARE(widget->pageNumber(), 4);
    QCOMPARE(widget->zoomMode(), PdfViewState::ZoomCustom);
    // The state keeps the zoom as a float, so the widget's double is narrowed before the two are
    // compared. Compared as doubles, a power of 1.2 would differ in its last digits.
    QCOMPARE(float(widget->zoom()), saved.zoomFactor);
    QCOMPARE(widget->rotation(), 1); // quarter turns
    // The place is restored by way of page points, so a pixel may be lost to rounding.
    QVERIFY(std::abs(widget->verticalScrollBar()->value() - scroll) <= 1);
    // Rotated a quarter turn, the A5 pages lie on their side.
    const QRect page = widget->pageRectInViewport(4);
    QVERIFY(page.width() > page.height());
}

void TestPdfViewer::unreadableFileShowsWhy_data()
{
    QTest::addColumn<QByteArray>("content"); // empty: no file at all
    QTest::newRow("missing") << QByteArray();
    QTest::newRow("not a PDF") << QByteArray("Dear reader,\nthis is a letter.\n");
    QTest::newRow("header only") << QByteArray("%PDF-1.4\n%\xe2\xe3\xcf\xd3\n");
    // A well-formed file whose page tree is empty. It must be reported like the damaged ones,
    // since there is no page to show.
    QTest::newRow("no pages") << QByteArray(
        "%PDF-1.3\n1 0 obj\n<< /Pages 2 0 R /Type /Catalog >>\nendobj\n2 0 obj\n<< /Count 0 "
        "/Kids [ ] /Type /Pages >>\nendobj\nxref\n0 3\n0000000000 65535 f \n0000000009 00000 n "
        "\n0000000058 00000 n \ntrailer << /Root 1 0 R /Size 3 >>\nstartxref\n111\n%%EOF\n");
}

void TestPdfViewer::unreadableFileShowsWhy()
{
    QFETCH(QByteArray, content);
    const QString path = m_dir.filePath(u"broken.pdf"_s);
    // The rows share one path, so the file of the row before has to go. The "missing" row depends
    // on it.
    QFile::remove(path);
    if (!content.isEmpty()) {
        // The file object closes at the end of this block, which puts the content on disk before
        // the viewer opens it.
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content);
    }
    const QString hash = u"0000000000000000000000000000000000000000"_s;
    MemoryViewStates states;
    // A place remembered from a time when the file could still be read. It has to survive the
    // failed opening.
    const PdfViewState remembered(QPointF(0, 0), 3, PdfViewState::ZoomFitPage, 1.0f, 0.0f);
    QVERIFY(states.save(hash, remembered));
    PdfViewer viewer(Document::Pointer(), QSharedPointer<AnnotationUndoContext>::create(), nullptr,
        hash, path, &states, nullptr);
    viewer.resize(400, 300);
    viewer.show();
    PdfWidgetImpl *widget = viewer.pdfWidget();
    QCOMPARE(viewer.pageCount(), 0);
    QVERIFY(widget->errorText().contains(u"broken.pdf"_s));
    QVERIFY(widget->errorText().contains(u"It may be damaged"_s));
    // The commands have nothing to act on, and none of them fails.
    widget->zoomIn();
    widget->rotateClockwise();
    widget->goToPage(PdfWidget::LastPage);
    widget->setSearchString(u"zebra"_s);
    widget->findNextMatch();
    widget->showGoToPageDialog();
    QCOMPARE(
        widget->selectText(QRect(0, 0, 100, 100), PdfTextSelector::RectangleSelection), QString());
    // With no pages there is no place to remember, and a null state says so.
    QVERIFY(widget->viewState().isNull());
    QVERIFY(!widget->grab().isNull());
    viewer.save();
    // Saving after a failed opening leaves the old state alone, so the reader finds page 3 again
    // once the file is back.
    QCOMPARE(states.fetch(hash).pageNumber, remembered.pageNumber);
}

void TestPdfViewer::usageEventsCarryDocumentAndFile_data()
{
    // Selects the recording function in the test's switch, since the four functions have names of
    // their own and no common parameter.
    QTest::addColumn<int>("kind");
    QTest::addColumn<Event::Type>("type");
    QTest::newRow("switch") << 0 << Event::SwitchToPdfInternalViewer;
    QTest::newRow("close") << 1 << Event::ClosePdfInternalViewer;
    QTest::newRow("full screen in") << 2 << Event::FullScreenIn;
    QTest::newRow("full screen out") << 3 << Event::FullScreenOut;
}

void TestPdfViewer::usageEventsCarryDocumentAndFile()
{
    QFETCH(int, kind);
    QFETCH(Event::Type, type);
    const Document::Pointer document = Document::create();
    // Gives the document a file with the hash the viewer is opened on, so the event can name both.
    document->setFiles({ DocumentFile(m_hash, QUrl::fromLocalFile(m_pdfPath), QUrl()) });
    const auto viewer = makeViewer(nullptr, document);
    RecordingLog log;
    const PdfViewer *tab = viewer.get();
    switch (kind) {
    case 0:
        PdfViewerEventUtils::recordSwitchViewEvent(&log, tab);
        break;
    case 1:
        PdfViewerEventUtils::recordCloseViewEvent(&log, tab);
        break;
    case 2:
        PdfViewerEventUtils::recordFullScreenIn(&log, tab);
        break;
    default:
        PdfViewerEventUtils::recordFullScreenOut(&log, tab);
        break;
    }
    QCOMPARE(log.events.size(), 1);
    const Event event = log.events.first();
    QCOMPARE(event.type(), type);
    const QVector<Event::AttributeValue> attributes = event.attributes();
    // Exactly these two attributes, in this order: first the document, then the file.
    QCOMPARE(attributes.size(), 2);
    QCOMPARE(attributes.at(0).attribute, Event::DocumentId);
    QCOMPARE(attributes.at(0).value.toString(), document->uuid());
    QCOMPARE(attributes.at(1).attribute, Event::FileHash);
    QCOMPARE(attributes.at(1).value.toString(), m_hash);
}

// Quick page turns record one page-change event, with the page the user stopped at, once the
// paging has been quiet for a while.
void TestPdfViewer::pagingIsOneEventAtTheLastPage()
{
    const Document::Pointer document = Document::create();
    document->setFiles({ DocumentFile(m_hash, QUrl::fromLocalFile(m_pdfPath), QUrl()) });
    const auto viewer = makeViewer(nullptr, document);
    RecordingLog log;
    viewer->setEventLog(&log);
    PdfWidgetImpl *widget = viewer->pdfWidget();
    // Three turns with no waiting between them. Only page 4, where the paging stops, may be
    // recorded.
    widget->goToPage(2);
    widget->goToPage(3);
    widget->goToPage(4);
    QTRY_COMPARE_WITH_TIMEOUT(log.events.size(), 1, 5000);
    // The first event has arrived; this further wait would show a second one that was merely late.
    QTest::qWait(500);
    QCOMPARE(log.events.size(), 1);
    const Event event = log.events.first();
    QCOMPARE(event.type(), Event::PdfPageChanged);
    bool pageFound = false;
    for (const Event::AttributeValue &attribute : event.attributes()) {
        if (attribute.attribute == Event::Page) {
            QCOMPARE(attribute.value.toInt(), 4);
            pageFound = true;
        }
    }
    QVERIFY(pageFound);
    // The log is declared after the viewer and is therefore destroyed first. Taking it away here
    // keeps the viewer from holding a pointer to a log that is gone.
    viewer->setEventLog(nullptr);

    // A recorder made for the tab tells the tab's file, and the page last turned to.
    RecordingLog ownLog;
    EventLogPageChanges recorder(viewer.get());
    recorder.setEventLog(&ownLog);
    // Called directly, without turning a page in the viewer, which stays on page 4. The 5 in the
    // event can therefore come only from the last call.
    recorder.currentPageChanged(2);
    recorder.currentPageChanged(5);
    QTRY_COMPARE_WITH_TIMEOUT(ownLog.events.size(), 1, 5000);
    QStringList told;
    for (const Event::AttributeValue &attribute : ownLog.events.first().attributes()) {
        if (attribute.attribute == Event::FileHash || attribute.attribute == Event::Page)
            told.append(attribute.value.toString());
    }
    // The file's hash comes before the page, and page 2 leaves no trace.
    QCOMPARE(told, (QStringList { m_hash, u"5"_s }));
}

void TestPdfViewer::openingEventNamesTheViewer_data()
{
    QTest::addColumn<DocumentFileFetcher::ViewerType>("viewerType");
    QTest::addColumn<bool>("withFile");
    QTest::addColumn<Event::Type>("type");
    QTest::newRow("in a tab") << DocumentFileFetcher::InternalViewer << true
                              << Event::OpenPdfInInternalViewer;
    QTest::newRow("outside") << DocumentFileFetcher::ExternalViewer << true
                             << Event::OpenFileInExternalViewer;
    // Without a file the event still names the document but has no second attribute.
    QTest::newRow("no file") << DocumentFileFetcher::InternalViewer << false
                             << Event::OpenPdfInInternalViewer;
}

void TestPdfViewer::openingEventNamesTheViewer()
{
    QFETCH(DocumentFileFetcher::ViewerType, viewerType);
    QFETCH(bool, withFile);
    QFETCH(Event::Type, type);
    const Document::Pointer document = Document::create();
    const DocumentFile file(m_hash, QUrl::fromLocalFile(m_pdfPath), QUrl());
    RecordingLog log;
    // A null file pointer is allowed and leaves the hash out of the event.
    PdfViewerEventUtils::recordOpenPdf(&log, document, withFile ? &file : nullptr, viewerType);
    QCOMPARE(log.events.size(), 1);
    QCOMPARE(log.events.first().type(), type);
    const QVector<Event::AttributeValue> attributes = log.events.first().attributes();
    QCOMPARE(attributes.size(), withFile ? 2 : 1);
    QCOMPARE(attributes.first().value.toString(), document->uuid());
    if (withFile)
        QCOMPARE(attributes.last().value.toString(), m_hash);
}

void TestPdfViewer::keysAskForFullScreen_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    // The state the viewer is in before the key is pressed.
    QTest::addColumn<bool>("fullScreen");
    QTest::addColumn<bool>("requested");
    QTest::newRow("F11") << int(Qt::Key_F11) << Qt::KeyboardModifiers() << false << true;
    QTest::newRow("F11 in full screen")
        << int(Qt::Key_F11) << Qt::KeyboardModifiers() << true << true;
    QTest::newRow("Control+F11") << int(Qt::Key_F11) << Qt::KeyboardModifiers(Qt::ControlModifier)
                                 << false << false;
    QTest::newRow("Escape in full screen")
        << int(Qt::Key_Escape) << Qt::KeyboardModifiers() << true << true;
    // The signal asks for a toggle, so asking here would put a normal window into full screen.
    // Escape must therefore be left alone.
    QTest::newRow("Escape in a window")
        << int(Qt::Key_Escape) << Qt::KeyboardModifiers() << false << false;
    QTest::newRow("Control+F") << int(Qt::Key_F) << Qt::KeyboardModifiers(Qt::ControlModifier)
                               << false << true;
    QTest::newRow("Control+Return in full screen")
        << int(Qt::Key_Return) << Qt::KeyboardModifiers(Qt::ControlModifier) << true << true;
    QTest::newRow("Return") << int(Qt::Key_Return) << Qt::KeyboardModifiers() << false << false;
}

void TestPdfViewer::keysAskForFullScreen()
{
    QFETCH(int, key);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    QFETCH(bool, fullScreen);
    QFETCH(bool, requested);
    const auto viewer = makeViewer();
    // Set before the spy is made and the key pressed, as Escape is judged by the state the viewer
    // is in at that moment.
    if (fullScreen)
        viewer->showFullScreen();
    QSignalSpy toggles(viewer.get(), &PdfViewer::toggleFullScreenRequested);
    // The key goes to the page widget, which has the focus while reading, yet the request has to
    // come from the viewer around it.
    QTest::keyClick(viewer->pdfWidget(), Qt::Key(key), modifiers);
    QCOMPARE(toggles.count(), requested ? 1 : 0);
}

void TestPdfViewer::showsThePage()
{
    const auto viewer = makeViewer();
    PdfWidgetImpl *widget = viewer->pdfWidget();
    widget->setSearchString(u"quick brown"_s);
    const QRect page = widget->pageRectInViewport(1);
    // Grabs the view anew on each call and stops at the first dark pixel. The page may be drawn
    // some time after the viewer is shown, so the test repeats this until the text appears or the
    // wait runs out.
    const auto inkOnPage = [&] {
        const QImage shot = widget->viewport()->grab().toImage();
        // Text drawn in the top-left part of the page makes dark pixels there.
        for (int y = page.top(); y < page.top() + page.height() / 4; ++y) {
            for (int x = page.left(); x < page.left() + page.width() / 2; ++x) {
                // Grey runs from 0 for black to 255 for white. Below 100 means ink, so neither the
                // paper nor a light tint counts.
                if (qGray(shot.pixel(x, y)) < 100)
                    return true;
            }
        }
        return false;
    };
    // The page's own text, before any message covers part of it.
    QTRY_VERIFY(inkOnPage());
    widget->showMessage(u"Page 1 of 6"_s);
    // Leaves a picture beside the test program to be looked at by eye; the test itself checks only
    // that it could be written.
    const QString path = QDir(QCoreApplication::applicationDirPath()).filePath(u"pdf-viewer.png"_s);
    QVERIFY(viewer->grab().save(path));
}

// Takes an added and edited note back completely and brings it forward again. Redoing the addition
// stores a new annotation with a new uuid, so the edit that follows has to find that copy and not
// the object it was first made for.
void TestPdfViewer::undoAndRedoOfANoteEndOnTheEditedCopy()
{
    QTemporaryDir dir;
    {
        // Lives in a block of its own, so that its store is closed before the file is opened again
        // below.
        AnnotatedLibrary library(dir, m_hash, m_pdfPath);
        // Commands look for their viewer among the tabs; a viewer missing there would be opened a
        // second time.
        library.tabs->viewers.append(library.openViewer());
        PdfViewer *viewer = library.viewers.front().get();
        QVERIFY(viewer->canAnnotateDocument());

        const Annotation::Pointer note = viewer->createNote(PdfPoint(2, { 60, 400 }), u"first"_s);
        QVERIFY(note);
        QCOMPARE(library.onlyAnnotation(), note);
        QCOMPARE(library.stack.text(0), u"Add Note"_s);
        // Does what the editor does: the note already has its new text when the signal is sent,
        // and the signal carries the old one for undoing.
        note->setNote(u"edited"_s);
        Q_EMIT viewer->pdfWidget()->noteTextChanged(note, u"first"_s);
        QCOMPARE(library.stack.count(), 2);
        QCOMPARE(library.stack.text(1), u"Edit Note"_s);

        library.stack.undo();
        QCOMPARE(note->note(), u"first"_s);
        library.stack.undo();
        // Undoing the addition unlinks the object the test still holds, but does not destroy it,
        // as the pointer is shared.
        QVERIFY(note->isUnlinked());
        QVERIFY(!library.onlyAnnotation());
        library.stack.redo();
        library.stack.redo();
        const Annotation::Pointer copy = library.onlyAnnotation();
        QVERIFY(copy);
        // The uuid differs from that of the first note, so a command still naming the old uuid
        // would find nothing.
        QVERIFY(copy->uuid() != note->uuid());
        QCOMPARE(copy->note(), u"edited"_s);
        // Every command now names the new copy.
        const QList<QString> named = library.context->getAnnotationCommandLocId2uuId().values();
        // There are two entries because there are two commands, the addition and the edit, and
        // both have moved on to the copy.
        QCOMPARE(named, (QList<QString> { copy->uuid(), copy->uuid() }));
    }
    // Read back from the library file.
    const auto reopened = openLibraryStore(dir);
    const QSet<Annotation::Pointer> stored = reopened->annotationService()->annotationsForFile(m_hash);
    QCOMPARE(stored.size(), 1);
    QCOMPARE((*stored.cbegin())->note(), u"edited"_s);
    QVERIFY(samePlace((*stored.cbegin())->position(), PdfPoint(2, { 60, 400 })));
}

// Makes three commands on one note, adding, moving and removing it, and then goes back past the
// removal. The move was recorded for the removed note but has to act on the copy that the undo
// puts in its place.
void TestPdfViewer::undoingARemovalKeepsAnEarlierMoveWorking()
{
    QTemporaryDir dir;
    AnnotatedLibrary library(dir, m_hash, m_pdfPath);
    library.tabs->viewers.append(library.openViewer());
    PdfViewer *viewer = library.viewers.front().get();
    const PdfPoint from(1, { 60, 400 });
    const PdfPoint to(3, { 100, 200 });
    const Annotation::Pointer note = viewer->createNote(from, u"moving"_s);
    QVERIFY(note);
    // As with an edit, the new place is set first and the signal passes the old one.
    note->setPosition(to);
    Q_EMIT viewer->pdfWidget()->noteMoved(note, from);
    viewer->removeAnnotation(note);
    QCOMPARE(library.stack.count(), 3);
    QVERIFY(!library.onlyAnnotation());
    // Removing what is already removed is no command.
    viewer->removeAnnotation(note);
    QCOMPARE(library.stack.count(), 3);

    library.stack.undo();
    const Annotation::Pointer back = library.onlyAnnotation();
    // The restored note is a new annotation, but it stands where the note was when it was removed,
    // after the move.
    QVERIFY(back && back->uuid() != note->uuid());
    QVERIFY(samePlace(back->position(), to));
    // Undoes the move. The check reads the copy, so a command still working on the removed object
    // would leave it at the second place.
    library.stack.undo();
    QVERIFY(samePlace(back->position(), from));
    library.stack.redo();
    QVERIFY(samePlace(back->position(), to));
}

// Undoing a removal stores a new copy; the steps before it act on that copy, not on the one
// that was removed.
void TestPdfViewer::undoAndRedoAcrossARemovalActOnTheStoredCopy()
{
    QTemporaryDir dir;
    {
        AnnotatedLibrary library(dir, m_hash, m_pdfPath);
        library.tabs->viewers.append(library.openViewer());
        PdfViewer *viewer = library.viewers.front().get();
        // Adding and removing give two commands. From here on the steps below alternate between
        // one stored note and none.
        const Annotation::Pointer note = viewer->createNote(PdfPoint(1, { 60, 400 }), u"n"_s);
        QVERIFY(note);
        viewer->removeAnnotation(note);
        QCOMPARE(library.stack.count(), 2);
        QVERIFY(!library.onlyAnnotation());

        library.stack.undo(); // the removal
        QVERIFY(library.onlyAnnotation());
        library.stack.undo(); // the adding
        QVERIFY2(!library.onlyAnnotation(), "undoing Add Note removes the note");
        library.stack.redo();
        QVERIFY(library.onlyAnnotation());
        library.stack.redo();
        QVERIFY2(!library.onlyAnnotation(), "redoing Remove Note removes the note");
        // The first of these brings the note back, and the second takes it away again by undoing
        // its addition.
        library.stack.undo();
        library.stack.undo();
        QVERIFY(!library.onlyAnnotation());
    }
    const auto reopened = openLibraryStore(dir);
    // No copy made along the way may be left in the file.
    QVERIFY(reopened->annotationService()->annotationsForFile(m_hash).isEmpty());
}

void TestPdfViewer::commandsFindTheirTabOrChangeNothing_data()
{
    QTest::addColumn<int>("kind");
    QTest::newRow("the tab was closed: it is opened again") << 0;
    QTest::newRow("the document was removed: nothing changes") << 1;
    QTest::newRow("the window's tabs are gone: nothing changes") << 2;
}

// Adds a highlight and then takes away something its command depends on: the tab, the document or
// the window's tabs. An undo must either get the tab back or leave everything as it is.
void TestPdfViewer::commandsFindTheirTabOrChangeNothing()
{
    QFETCH(int, kind);
    QTemporaryDir dir;
    AnnotatedLibrary library(dir, m_hash, m_pdfPath);
    library.tabs->viewers.append(library.openViewer());
    PdfViewer *viewer = library.viewers.front().get();
    // Page coordinates grow upwards, so the negative height makes a band from 500 down to 486.
    const Annotation::Pointer highlight
        = viewer->createHighlight({ PdfRect(2, QRectF(40, 500, 120, -14)) });
    QVERIFY(highlight);
    QCOMPARE(library.stack.text(0), u"Add Highlight"_s);

    switch (kind) {
    case 0:
        // The tabs hold plain pointers, so their list is emptied before the viewers are destroyed.
        // Only the library tab at 0 stays.
        library.tabs->viewers = { nullptr };
        library.viewers.clear();
        library.stack.undo();
        // The undo asks for one new tab, which lands behind the library at index 1 and is selected
        // before the highlight is removed.
        QCOMPARE(library.tabs->opened, 1);
        QCOMPARE(library.tabs->selected, 1);
        QVERIFY(highlight->isUnlinked());
        QVERIFY(!library.onlyAnnotation());
        // The redo stores the highlight again through the newly opened tab.
        library.stack.redo();
        QVERIFY(library.onlyAnnotation());
        return;
    case 1:
        // Removing the document unlinks its annotations, and the commands on the stack then have
        // nothing left to act on.
        library.store->removeDocument(library.document);
        QVERIFY(highlight->isUnlinked());
        library.stack.undo();
        library.stack.redo();
        library.stack.undo();
        QCOMPARE(library.tabs->opened, 0);
        QVERIFY(!library.onlyAnnotation());
        // Asks the table itself, so a row that the service no longer reports would still be
        // noticed.
        QCOMPARE(queryCell(library.store.get(), u"SELECT COUNT(*) FROM FileHighlights"_s).toInt(), 0);
        // The tab let go of the document: nothing more can be made.
        QVERIFY(!viewer->canAnnotateDocument());
        QVERIFY(!viewer->createNote(PdfPoint(1, { 10, 10 }), u"late"_s));
        QCOMPARE(library.stack.count(), 1);
        return;
    default:
        // Destroys the tab host while the undo context still exists. The command then cannot reach
        // a viewer, and the highlight stays stored and linked.
        library.tabs.reset();
        library.stack.undo();
        QVERIFY(!highlight->isUnlinked());
        QCOMPARE(library.onlyAnnotation(), highlight);
        return;
    }
}

// A highlight or note the library could not store is not handed back as made: the selection's
// Add Note then opens no note beside a highlight that is not there.
void TestPdfViewer::annotationTheLibraryRefusesIsNotMade()
{
    QTemporaryDir dir;
    AnnotatedLibrary library(dir, m_hash, m_pdfPath);
    library.tabs->viewers.append(library.openViewer());
    PdfViewer *viewer = library.viewers.front().get();
    // Both tables are covered, one for the highlight and one for the note. The trigger makes
    // SQLite refuse the insert, as a failing disk or a broken rule would.
    for (const QString &table : { u"FileHighlights"_s, u"FileNotes"_s }) {
        SqliteQuery refuse(library.store->database());
        // A single arg() replaces both places marked %1, so the trigger refuseFileNotes, for
        // example, guards the table FileNotes.
        QVERIFY(refuse.exec(u"CREATE TRIGGER refuse%1 BEFORE INSERT ON %1 "
                            "BEGIN SELECT RAISE(ABORT, 'refused'); END"_s.arg(table)));
    }
    // A refusal is reported by a null pointer, which is what a caller has to check before going
    // on.
    QVERIFY(!viewer->createHighlight({ PdfRect(2, QRectF(40, 500, 120, -14)) }));
    QVERIFY(!viewer->createNote(PdfPoint(2, { 60, 400 }), u"lost"_s));
    // The service must not go on listing an annotation it failed to store.
    QVERIFY(library.service()->annotationsForFile(m_hash).isEmpty());
}

void TestPdfViewer::unsavedDocumentCannotBeAnnotated()
{
    QUndoStack stack;
    // Created but never put into a library, and the viewer gets no annotation service either.
    const Document::Pointer document = Document::create();
    PdfViewer viewer(document, QSharedPointer<AnnotationUndoContext>::create(), &stack, m_hash,
        m_pdfPath, nullptr, nullptr);
    QVERIFY(!viewer.canAnnotateDocument());
    viewer.pdfWidget()->setToolMode(PdfWidget::StickyNoteMode);
    // An annotation tool is not taken up but replaced by panning, so no click can start a note
    // that could not be kept. Selecting text changes nothing in the document and stays possible.
    QCOMPARE(viewer.pdfWidget()->toolMode(), PdfWidget::PanMode);
    viewer.pdfWidget()->setToolMode(PdfWidget::FlowSelectionMode);
    QCOMPARE(viewer.pdfWidget()->toolMode(), PdfWidget::FlowSelectionMode);
}

void TestPdfViewer::rectangleHighlightTool_data()
{
    QTest::addColumn<PdfPoint>("from");
    QTest::addColumn<PdfPoint>("to");
    QTest::addColumn<bool>("made");
    // Drawn from right to left and upwards, against the usual direction; the stored band has to
    // come out the same.
    QTest::newRow("a band on one page") << PdfPoint(2, { 250, 500 }) << PdfPoint(2, { 100, 540 })
                                        << true;
    // One point wide and one high, so 1 square point in all.
    QTest::newRow("below 5 square points")
        << PdfPoint(2, { 100, 520 }) << PdfPoint(2, { 101, 519 }) << false;
    // A rectangle belongs to one page, so a drag that ends on another page makes nothing.
    QTest::newRow("across two pages")
        << PdfPoint(1, { 100, 60 }) << PdfPoint(2, { 200, 560 }) << false;
}

void TestPdfViewer::rectangleHighlightTool()
{
    QFETCH(PdfPoint, from);
    QFETCH(PdfPoint, to);
    QFETCH(bool, made);
    QTemporaryDir dir;
    {
        AnnotatedLibrary library(dir, m_hash, m_pdfPath);
        library.tabs->viewers.append(library.openViewer());
        PdfViewer *viewer = library.viewers.front().get();
        viewer->resize(600, 500);
        viewer->show();
        PdfWidgetImpl *widget = viewer->pdfWidget();
        widget->setScrollMode(PdfWidget::InstantScroll);
        widget->setZoomMode(PdfViewState::ZoomCustom);
        // At zoom 1 a pixel is a point, so the rounding of the mouse positions costs about one
        // point at most.
        widget->setZoom(1.0);
        // The end of page 1 and the start of page 2 in view.
        widget->goToPage(2);
        // Page 2 started at the top of the view. Going back 200 pixels shows the foot of page 1
        // above it, which the row across two pages needs.
        widget->verticalScrollBar()->setValue(widget->verticalScrollBar()->value() - 200);
        widget->setToolMode(PdfWidget::HighlightRectangleMode);
        QCOMPARE(widget->toolMode(), PdfWidget::HighlightRectangleMode);

        QWidget *port = widget->viewport();
        const QPoint start = widget->renderer()->mapPageToViewport(from);
        const QPoint end = widget->renderer()->mapPageToViewport(to);
        // The mouse can reach only what is visible, so both ends have to lie inside the view.
        QVERIFY(port->rect().contains(start) && port->rect().contains(end));
        QTest::mousePress(port, Qt::LeftButton, Qt::NoModifier, start);
        QTest::mouseMove(port, (start + end) / 2);
        QTest::mouseMove(port, end);
        QTest::mouseRelease(port, Qt::LeftButton, Qt::NoModifier, end);

        // A refused drag leaves no empty step on the undo stack.
        QCOMPARE(library.stack.count(), made ? 1 : 0);
        if (!made) {
            QVERIFY(!library.onlyAnnotation());
            return;
        }
        const Annotation::Pointer highlight = library.onlyAnnotation();
        QVERIFY(highlight);
        // The drag makes one rectangle, not one for each line of text beneath it.
        QCOMPARE(highlight->region().size(), 1);
        library.stack.undo();
        QVERIFY(!library.onlyAnnotation());
        library.stack.redo();
        QVERIFY(library.onlyAnnotation());
    }
    const auto reopened = openLibraryStore(dir);
    const QSet<Annotation::Pointer> stored
        = reopened->annotationService()->annotationsForFile(m_hash);
    QCOMPARE(stored.size(), 1);
    const PdfRect rect = (*stored.cbegin())->region().constFirst();
    QCOMPARE(rect.pageNumber(), quint16(2));
    // Puts the edges in order whichever way the rectangle was drawn, with the top as the larger y:
    // 540 at the top and 500 at the bottom.
    const QRectF area = PdfRect::pdfNormalized(rect.rect());
    // Within a pixel of the band, whichever way it was drawn.
    QVERIFY2(std::abs(area.left() - 100) < 1.5 && std::abs(area.right() - 250) < 1.5
            && std::abs(area.top() - 540) < 1.5 && std::abs(area.bottom() - 500) < 1.5,
        qPrintable(u"%1 %2 %3 %4"_s.arg(area.left()).arg(area.top()).arg(area.right()).arg(
            area.bottom())));
}

// Clicks with the remove tool first on another author's highlight and then on the user's own. Only
// the second click may remove something.
void TestPdfViewer::removeToolLeavesOthersAnnotations()
{
    QTemporaryDir dir;
    AnnotatedLibrary library(dir, m_hash, m_pdfPath);
    library.tabs->viewers.append(library.openViewer());
    PdfViewer *viewer = library.viewers.front().get();
    viewer->resize(600, 500);
    viewer->show();
    PdfWidgetImpl *widget = viewer->pdfWidget();
    const PdfRect ownBand(1, QPointF(60, 500), QSizeF(200, -20));
    const PdfRect theirBand(1, QPointF(60, 400), QSizeF(200, -20));
    const Annotation::Pointer own = viewer->createHighlight({ ownBand });
    // Built with another author's name and added through the service instead of the viewer. It is
    // therefore stored but makes no command, and the stack holds only the user's own highlight.
    const Annotation::Pointer theirs(new PdfHighlight(
        { theirBand }, m_hash, u"Ann"_s, QDateTime(), Annotation::Linked, QString()));
    QVERIFY(library.service()->addAnnotation(library.document, theirs));
    QCOMPARE(library.stack.count(), 1);
    QWidget *port = widget->viewport();
    const auto click = [&](const PdfRect &band) {
        // Chosen again for each click, as the tool returns to panning after one use, even when the
        // click removed nothing.
        widget->setToolMode(PdfWidget::RemoveAnnotationMode);
        QCOMPARE(widget->toolMode(), PdfWidget::RemoveAnnotationMode);
        const QPoint at = widget->renderer()->mapPageToViewport(band).center();
        QTest::mouseMove(port, at);
        QTest::mouseClick(port, Qt::LeftButton, Qt::NoModifier, at);
        // The tool acts once.
        QCOMPARE(widget->toolMode(), PdfWidget::PanMode);
    };

    click(theirBand);
    QVERIFY(!theirs->isUnlinked());
    QCOMPARE(library.stack.count(), 1);
    click(ownBand);
    QVERIFY(own->isUnlinked());
    QCOMPARE(library.stack.count(), 2);
    QCOMPARE(library.stack.text(1), u"Remove Highlight"_s);
    // What is left is the other author's highlight.
    QCOMPARE(library.service()->annotationsForFile(m_hash).size(), 1);
    library.stack.undo();
    // Undoing the removal stores the user's highlight again beside the other one.
    QCOMPARE(library.service()->annotationsForFile(m_hash).size(), 2);
}

void TestPdfViewer::draggingOverTextHighlightsIt()
{
    QTemporaryDir dir;
    AnnotatedLibrary library(dir, m_hash, m_pdfPath);
    library.tabs->viewers.append(library.openViewer());
    PdfViewer *viewer = library.viewers.front().get();
    viewer->resize(600, 500);
    viewer->show();
    PdfWidgetImpl *widget = viewer->pdfWidget();
    widget->setScrollMode(PdfWidget::InstantScroll);
    widget->goToPage(5);
    widget->setSearchString(u"zebra crossing ahead"_s);
    const QList<QRect> line = widget->currentMatchRects();
    QCOMPARE(line.size(), 3);
    // The search was needed only to find the words; it is ended before the highlighting starts.
    widget->setSearchString({});
    widget->setToolMode(PdfWidget::HighlightTextMode);
    QWidget *port = widget->viewport();
    // Starts a pixel inside the left edge of the first word, at half its height, and ends a pixel
    // inside the right edge of the second. The drag thus covers "zebra crossing" and stops before
    // the third word.
    const QPoint from = line.first().center() - QPoint(line.first().width() / 2 - 1, 0);
    const QPoint to = line.at(1).center() + QPoint(line.at(1).width() / 2 - 1, 0);
    QTest::mousePress(port, Qt::LeftButton, Qt::NoModifier, from);
    QTest::mouseMove(port, (from + to) / 2);
    QTest::mouseMove(port, to);
    QTest::mouseRelease(port, Qt::LeftButton, Qt::NoModifier, to);

    // The highlight is made when the button is released, as one command for the whole drag.
    QCOMPARE(library.stack.count(), 1);
    QCOMPARE(library.stack.text(0), u"Add Highlight"_s);
    const Annotation::Pointer highlight = library.onlyAnnotation();
    QVERIFY(highlight);
    QVERIFY(!highlight->region().isEmpty());
    QCOMPARE(highlight->region().constFirst().pageNumber(), quint16(5));
    // No selection is left behind.
    QVERIFY(!widget->hasSelection());

    // A click without a drag highlights nothing.
    QTest::mouseClick(port, Qt::LeftButton, Qt::NoModifier, from);
    QCOMPARE(library.stack.count(), 1);

    // A drag over too little text is taken as a selection, not as a highlight.
    QSignalSpy selected(widget, &PdfWidget::textSelected);
    // Above and to the left of the line, where the drag of 8 pixels that follows covers no words
    // of it.
    const QPoint margin = line.first().topLeft() - QPoint(20, 40);
    QTest::mousePress(port, Qt::LeftButton, Qt::NoModifier, margin);
    QTest::mouseMove(port, margin + QPoint(4, 0));
    QTest::mouseMove(port, margin + QPoint(8, 0));
    QTest::mouseRelease(port, Qt::LeftButton, Qt::NoModifier, margin + QPoint(8, 0));
    QCOMPARE(library.stack.count(), 1);
    // The mouse drag still ends with the signal of a selection, so the reader gets an answer to
    // it.
    QCOMPARE(selected.count(), 1);
}

// Follows an entity annotation through its life on the page: present but not drawn, shown by
// selecting it, let go by a click and taken off with its collection. The view is compared at two
// pixels, one inside the annotation and one well away from it.
void TestPdfViewer::selectedEntityAnnotationIsShownOnThePage()
{
    const auto viewer = makeViewer();
    PdfWidgetImpl *widget = viewer->pdfWidget();
    widget->setZoomMode(PdfViewState::ZoomCustom);
    widget->setZoom(1.0);
    // The pixels below are taken from page 1, so the view has to start there.
    widget->goToStart();
    auto *entity
        = new EntityAnnotation(QString(), m_hash, QString(), QDateTime(), Annotation::Linked);
    const PdfRect region(1, QPointF(150, 400), QSizeF(120, -60));
    entity->setRegion({ region });
    // The shared pointer takes over the object made above and deletes it with the last reference.
    const Annotation::Pointer annotation(entity);
    auto entities = QSharedPointer<AnnotationCollection>::create();
    entities->addAnnotation(annotation);
    viewer->setEntityAnnotations(entities);
    QVERIFY(widget->noteCollection()->contains(annotation));

    PdfRenderer *renderer = widget->renderer();
    const QPoint inside = renderer->mapPageToViewport(region).center();
    // Far enough from the region to be part of the dimmed view, and still visible.
    const QPoint outside = renderer->mapPageToViewport(PdfPoint(1, { 350, 150 }));
    // Not drawn nor hit on its own: it is the user's picking it elsewhere that shows it.
    QVERIFY(!widget->annotationAtPoint(inside));
    // Taken before the selection, as the measure for both of the later pictures.
    const QImage before = widget->viewport()->grab().toImage();
    widget->annotationSelection()->select({ annotation });
    const QImage shown = widget->viewport()->grab().toImage();
    QVERIFY(viewer->grab().save(
        QDir(QCoreApplication::applicationDirPath()).filePath(u"viewer-entity-selected.png"_s)));
    // The view outside it is dimmed, its own place is not.
    QCOMPARE(shown.pixel(inside), before.pixel(inside));
    // Dimming lowers the grey value, so the test needs no exact colour.
    QVERIFY(qGray(shown.pixel(outside)) < qGray(before.pixel(outside)));

    // A click on the page lets it go, and the page is bright again.
    QTest::mouseClick(widget->viewport(), Qt::LeftButton, {}, outside);
    QVERIFY(widget->annotationSelection()->selectedAnnotations().isEmpty());
    // Exactly the old colour: the dimming has to be gone, not merely weaker.
    QCOMPARE(widget->viewport()->grab().toImage().pixel(outside), before.pixel(outside));

    // Dropping the entity annotations takes it off the page.
    viewer->setEntityAnnotations({});
    QVERIFY(!widget->noteCollection()->contains(annotation));
}

// Picking a figure again in the enrichments, or a note again in the notes list, brings the page
// back to it after the reader has scrolled away.
void TestPdfViewer::pickingTheSameAnnotationAgainShowsItAgain()
{
    const auto viewer = makeViewer();
    PdfWidgetImpl *widget = viewer->pdfWidget();
    auto *entity
        = new EntityAnnotation(QString(), m_hash, QString(), QDateTime(), Annotation::Linked);
    entity->setRegion({ PdfRect(4, QPointF(150, 400), QSizeF(120, -60)) });
    const Annotation::Pointer figure(entity);
    auto entities = QSharedPointer<AnnotationCollection>::create();
    entities->addAnnotation(figure);
    viewer->setEntityAnnotations(entities);

    // Selecting is enough to bring page 4 into view, although the viewer opened on page 1.
    widget->annotationSelection()->select({ figure });
    QCOMPARE(widget->pageNumber(), 4);
    widget->goToPage(1);
    QCOMPARE(widget->pageNumber(), 1);
    // The figure is still selected, so the selection itself does not change. The page has to come
    // back all the same.
    widget->annotationSelection()->select({ figure });
    QCOMPARE(widget->pageNumber(), 4);
    // The page number alone would not prove that anything of the page is visible.
    QVERIFY(widget->pageRectInViewport(4).intersects(widget->viewport()->rect()));
}

namespace {

// A viewer tab of the library's file at zoom 1, page 2 at the top.
PdfWidgetImpl *showAtPageTwo(AnnotatedLibrary &library)
{
    // Listed as a tab so that the undo commands find this viewer. The returned widget belongs to
    // that viewer and is valid only while the library exists.
    library.tabs->viewers.append(library.openViewer());
    PdfViewer *viewer = library.viewers.front().get();
    viewer->resize(600, 500);
    viewer->show();
    PdfWidgetImpl *widget = viewer->pdfWidget();
    widget->setScrollMode(PdfWidget::InstantScroll);
    widget->setZoomMode(PdfViewState::ZoomCustom);
    // One pixel per point lets the tests give distances in pixels and positions in points side by
    // side.
    widget->setZoom(1.0);
    widget->goToPage(2);
    return widget;
}

// Replaces the whole text, as if the user had cleared the field and typed. The editor has to be
// open on a note for the text to reach one.
void typeIntoEditor(PdfWidgetImpl *widget, const QString &text)
{
    widget->noteEditor()->findChild<QPlainTextEdit *>(u"note"_s)->setPlainText(text);
}

// A click on the page away from every note closes the open editor.
void clickAside(PdfWidgetImpl *widget)
{
    // The spot has to stay clear of the notes in the tests that use it; the nearest of them stands
    // at 100, 200 on page 2.
    const QPoint aside = widget->renderer()->mapPageToViewport(PdfPoint(2, { 30, 40 }));
    QTest::mouseClick(widget->viewport(), Qt::LeftButton, Qt::NoModifier, aside);
}

} // namespace

void TestPdfViewer::stickyNoteToolPlacesANote_data()
{
    QTest::addColumn<PdfPoint>("at");
    QTest::addColumn<QString>("text");
    QTest::newRow("mid page") << PdfPoint(2, { 100, 300 }) << u"hello"_s;
    // The icon reaches up and right of the click: it is moved back onto the page.
    QTest::newRow("near the top-right corner") << PdfPoint(2, { 417, 592 }) << u"corner"_s;
    QTest::newRow("left empty") << PdfPoint(2, { 100, 300 }) << QString();
}

// Places a note with the tool, writes in it and leaves the editor. The note becomes a command only
// when the editor closes, and only if something was written.
void TestPdfViewer::stickyNoteToolPlacesANote()
{
    QFETCH(PdfPoint, at);
    QFETCH(QString, text);
    QTemporaryDir dir;
    {
        AnnotatedLibrary library(dir, m_hash, m_pdfPath);
        PdfWidgetImpl *widget = showAtPageTwo(library);
        widget->setToolMode(PdfWidget::StickyNoteMode);
        QCOMPARE(widget->toolMode(), PdfWidget::StickyNoteMode);
        const QPoint click = widget->renderer()->mapPageToViewport(at);
        QVERIFY(widget->viewport()->rect().contains(click));
        QTest::mouseClick(widget->viewport(), Qt::LeftButton, Qt::NoModifier, click);
        QVERIFY(widget->noteEditor()->isVisible());
        // Nothing is stored while the note is being written.
        QCOMPARE(library.stack.count(), 0);
        typeIntoEditor(widget, text);
        // In this mode a click aside would place the next note: the empty one is left by
        // changing the tool.
        if (text.isEmpty())
            widget->setToolMode(PdfWidget::PanMode);
        else
            clickAside(widget);
        QVERIFY(!widget->noteEditor()->isVisible());

        if (text.isEmpty()) {
            // A new note left empty is dropped without a command. An existing note whose text is
            // wiped out is treated differently, as editingANoteIsOneStep() shows.
            QCOMPARE(library.stack.count(), 0);
            QVERIFY(library.service()->annotationsForFile(m_hash).isEmpty());
            return;
        }
        // The tool places one note and then gives way to panning.
        QCOMPARE(widget->toolMode(), PdfWidget::PanMode);
        QCOMPARE(library.stack.count(), 1);
        QCOMPARE(library.stack.text(0), u"Add Note"_s);
        const Annotation::Pointer note = library.onlyAnnotation();
        QVERIFY(note);
        QCOMPARE(note->type(), Annotation::Note);
        QCOMPARE(note->note(), text);
        // For the click at 417, 592 on a page of 419.5 x 595.3 points, this holds only if the note
        // was moved down and to the left.
        QVERIFY(widget->pageRectInViewport(2).contains(widget->noteHitBox(note)));
        library.stack.undo();
        QVERIFY(!library.onlyAnnotation());
        // Redone before the library closes, so that the file holds the note again when it is read
        // back.
        library.stack.redo();
    }
    const auto reopened = openLibraryStore(dir);
    const QSet<Annotation::Pointer> stored
        = reopened->annotationService()->annotationsForFile(m_hash);
    QCOMPARE(stored.size(), 1);
    const Annotation::Pointer note = *stored.cbegin();
    QCOMPARE(note->note(), text);
    QCOMPARE(note->position().pageNumber(), quint16(2));
    // Only this row can expect the place clicked; near the corner the note was moved. The 1.5
    // points allow for the rounding to a pixel.
    if (QTest::currentDataTag() == "mid page"_L1)
        QVERIFY(std::abs(note->position().point().x() - 100) < 1.5
            && std::abs(note->position().point().y() - 300) < 1.5);
}

void TestPdfViewer::noteBeingWrittenFollowsItsTab_data()
{
    // A note open in the editor, new or stored, and what happens to the tab or the note.
    QTest::addColumn<bool>("newNote");
    QTest::addColumn<QString>("event");
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QString>("stored");
    QTest::newRow("tab closing keeps a new note")
        << true << u"save"_s << QStringList { u"Add Note"_s } << u"written"_s;
    QTest::newRow("tab closing keeps an edit")
        << false << u"save"_s << QStringList { u"Add Note"_s, u"Edit Note"_s } << u"written"_s;
    // Another tab is in front: the window closes this one from its tab bar, or quits.
    QTest::newRow("closing a tab behind another keeps a new note")
        << true << u"save behind"_s << QStringList { u"Add Note"_s } << u"written"_s;
    QTest::newRow("closing a tab behind another keeps an edit")
        << false << u"save behind"_s << QStringList { u"Add Note"_s, u"Edit Note"_s }
        << u"written"_s;
    // The steps still name "Add Note", because an undone command stays on the stack until a new
    // one takes its place.
    QTest::newRow("note undone while open")
        << false << u"undo"_s << QStringList { u"Add Note"_s } << QString();
}

// Leaves the editor open with unsaved text and then lets the tab close or the note vanish. Closing
// must keep the text, and undoing the note must not bring it back.
void TestPdfViewer::noteBeingWrittenFollowsItsTab()
{
    QFETCH(bool, newNote);
    QFETCH(QString, event);
    QFETCH(QStringList, steps);
    QFETCH(QString, stored);
    QTemporaryDir dir;
    {
        AnnotatedLibrary library(dir, m_hash, m_pdfPath);
        PdfWidgetImpl *widget = showAtPageTwo(library);
        PdfViewer *viewer = library.viewers.front().get();
        const QPoint at = widget->renderer()->mapPageToViewport(PdfPoint(2, { 100, 300 }));
        if (newNote) {
            // A new note exists only in the editor so far, while the other branch opens one that
            // is already stored. That is why the two branches end with different lists of steps.
            widget->noteEditTool()->addNote(at);
        } else {
            const Annotation::Pointer note
                = viewer->createNote(PdfPoint(2, { 100, 300 }), u"first"_s);
            QVERIFY(note);
            widget->noteEditTool()->editNote(note);
        }
        QVERIFY(widget->noteEditor()->isVisible());
        typeIntoEditor(widget, u"written"_s);
        if (event == u"save"_s) {
            // What the window does before it closes the tab.
            viewer->save();
        } else if (event == u"save behind"_s) {
            // A hidden viewer hides the editor inside it as well, so saving must not depend on the
            // editor being visible.
            viewer->hide();
            viewer->save();
        } else {
            // Undoes the addition of the very note being edited, which has to close the editor and
            // drop its text.
            library.stack.undo();
            QVERIFY(!widget->noteEditor()->isVisible());
            // Closing the tab then changes nothing.
            viewer->save();
        }
        QStringList texts;
        // Goes through the whole stack, including commands that have been undone.
        for (int i = 0; i < library.stack.count(); ++i)
            texts.append(library.stack.text(i));
        QCOMPARE(texts, steps);
    }
    const auto reopened = openLibraryStore(dir);
    const QSet<Annotation::Pointer> notes
        = reopened->annotationService()->annotationsForFile(m_hash);
    // An empty expected text means that no note at all should be in the file.
    QCOMPARE(notes.size(), stored.isEmpty() ? 0 : 1);
    if (!stored.isEmpty())
        QCOMPARE((*notes.cbegin())->note(), stored);
}

void TestPdfViewer::editingANoteIsOneStep_data()
{
    QTest::addColumn<QString>("newText");
    QTest::addColumn<bool>("changed");
    // How far the note's modification time lies ahead of this computer's clock, as when it was
    // last changed on a computer whose clock runs ahead.
    QTest::addColumn<int>("aheadMinutes");
    QTest::newRow("a new text") << u"second"_s << true << 0;
    QTest::newRow("the same text") << u"first"_s << false << 0;
    QTest::newRow("a new text on a note stamped ahead") << u"second"_s << true << 60;
    // Unlike a new note left empty, this counts as a change: the note stays, without text, and the
    // step can be undone.
    QTest::newRow("the text wiped out") << QString() << true << 0;
}

void TestPdfViewer::editingANoteIsOneStep()
{
    QFETCH(QString, newText);
    QFETCH(bool, changed);
    QFETCH(int, aheadMinutes);
    QTemporaryDir dir;
    {
        AnnotatedLibrary library(dir, m_hash, m_pdfPath);
        PdfWidgetImpl *widget = showAtPageTwo(library);
        const Annotation::Pointer note
            = library.viewers.front()->createNote(PdfPoint(2, { 100, 300 }), u"first"_s);
        QVERIFY(note);
        // An hour ahead, so the edit made now carries an earlier time than the note already has.
        // It has to be kept in the file nevertheless.
        if (aheadMinutes > 0)
            note->setModificationTime(QDateTime::currentDateTimeUtc().addSecs(aheadMinutes * 60));
        // A click on the icon opens the editor with the stored text.
        QTest::mouseClick(
            widget->viewport(), Qt::LeftButton, Qt::NoModifier, widget->noteHitBox(note).center());
        QVERIFY(widget->noteEditor()->isVisible());
        QCOMPARE(widget->noteEditor()->note(), u"first"_s);
        typeIntoEditor(widget, newText);
        clickAside(widget);
        QVERIFY(!widget->noteEditor()->isVisible());
        // Leaving the editor writes the text into the same note; no second one is made.
        QCOMPARE(note->note(), newText);
        // Whatever its text, the note keeps its icon, where it is found and opened again.
        const QRect icon = widget->noteHitBox(note);
        QVERIFY(!icon.isNull());
        QCOMPARE(widget->noteAtPoint(icon.center()), note);
        // The first step is the addition. The same text adds nothing to it, so there is no undo
        // step that would seem to do nothing.
        QCOMPARE(library.stack.count(), changed ? 2 : 1);
        if (!changed)
            return;
        QCOMPARE(library.stack.text(1), u"Edit Note"_s);
        library.stack.undo();
        QCOMPARE(note->note(), u"first"_s);
        library.stack.redo();
        // Ends in the redone state, which is what the file has to show when it is read back.
        QCOMPARE(note->note(), newText);
    }
    const auto reopened = openLibraryStore(dir);
    const QSet<Annotation::Pointer> stored
        = reopened->annotationService()->annotationsForFile(m_hash);
    QCOMPARE(stored.size(), 1);
    QCOMPARE((*stored.cbegin())->note(), newText);
}

void TestPdfViewer::draggingANoteLandsOnAPage_data()
{
    // Where the icon's bottom-left corner is dragged to, as an offset in pixels from page 2's
    // top-left corner; whether it may be dropped there.
    QTest::addColumn<QPoint>("target");
    QTest::addColumn<bool>("fits");
    // The viewer loses the focus before the button is let go: the drag is abandoned.
    QTest::addColumn<bool>("interrupted");
    QTest::newRow("on the page") << QPoint(150, 200) << true << false;
    // The page is about 419 pixels wide at zoom 1, so with its left edge at 415 the icon would
    // stick out on the right.
    QTest::newRow("over the page's right edge") << QPoint(415, 200) << false << false;
    // Five pixels above the page's top, so the note would lie on no page.
    QTest::newRow("in the gap above the page") << QPoint(150, -5) << false << false;
    QTest::newRow("focus lost on the way") << QPoint(415, 200) << false << true;
}

// Drags a note in two moves: a short one that surely fits and a second one to the target. Where
// the target is refused, the note has to stay where the first move put it; where the drag is
// broken off, it returns to its start.
void TestPdfViewer::draggingANoteLandsOnAPage()
{
    QFETCH(QPoint, target);
    QFETCH(bool, fits);
    QFETCH(bool, interrupted);
    QTemporaryDir dir;
    // Kept outside the block for the comparison with the file at the end.
    PdfPoint landed;
    {
        AnnotatedLibrary library(dir, m_hash, m_pdfPath);
        PdfWidgetImpl *widget = showAtPageTwo(library);
        // Page 2's top and the end of page 1 in view.
        widget->verticalScrollBar()->setValue(widget->verticalScrollBar()->value() - 100);
        const PdfPoint from(2, { 100, 450 });
        const Annotation::Pointer note = library.viewers.front()->createNote(from, u"drag"_s);
        QVERIFY(note);
        QWidget *port = widget->viewport();
        const QPoint press = widget->noteHitBox(note).center();
        // The distance from the note's own point to the place where the mouse took hold of its
        // icon. Adding it to the target makes the rows speak of the icon's corner and not of the
        // pointer.
        const QPoint grab = press - widget->renderer()->mapPageToViewport(from);
        QTest::mousePress(port, Qt::LeftButton, Qt::NoModifier, press);
        // A first step within the drag distance starts the drag.
        QTest::mouseMove(port, press + QPoint(2, 0));
        // The last place that fitted, already different from the start, so the checks below can
        // tell the two apart.
        const PdfPoint lastFit = note->position();
        QVERIFY(lastFit.isValid() && !samePlace(lastFit, from));
        const QPoint pointer = widget->pageRectInViewport(2).topLeft() + target + grab;
        QVERIFY(port->rect().contains(pointer));
        QTest::mouseMove(port, pointer);
        // The cursor tells the user during the drag whether the note can be dropped here.
        QCOMPARE(port->cursor().shape(), fits ? Qt::ArrowCursor : Qt::ForbiddenCursor);
        if (interrupted) {
            // Sent by hand, as no other window is opened to take the focus away. The release that
            // follows must not count as a drop.
            QFocusEvent out(QEvent::FocusOut, Qt::ActiveWindowFocusReason);
            QApplication::sendEvent(widget, &out);
        }
        QTest::mouseRelease(port, Qt::LeftButton, Qt::NoModifier, pointer);

        landed = note->position();
        if (interrupted) {
            // Back where it was, with nothing to undo.
            QVERIFY(samePlace(landed, from));
            QCOMPARE(library.stack.count(), 1);
            QVERIFY(port->cursor().shape() != Qt::ForbiddenCursor);
        } else {
            QVERIFY(landed.isValid());
            if (fits)
                QVERIFY(!samePlace(landed, lastFit));
            else
                QVERIFY(samePlace(landed, lastFit));
            QVERIFY(
                widget->pageRectInViewport(landed.pageNumber()).contains(widget->noteHitBox(note)));
            // One command for the whole drag, though the note changed place more than once.
            // Undoing it goes back to the start and not to the place between.
            QCOMPARE(library.stack.count(), 2);
            QCOMPARE(library.stack.text(1), u"Move Note"_s);
            library.stack.undo();
            QVERIFY(samePlace(note->position(), from));
            library.stack.redo();
            QVERIFY(samePlace(note->position(), landed));
        }
    }
    const auto reopened = openLibraryStore(dir);
    const QSet<Annotation::Pointer> stored
        = reopened->annotationService()->annotationsForFile(m_hash);
    QCOMPARE(stored.size(), 1);
    // The file agrees with the screen in every row: the new place, the last one that fitted, or
    // the start after an abandoned drag.
    QVERIFY(samePlace((*stored.cbegin())->position(), landed));
}

void TestPdfViewer::contextMenuFitsWhatIsUnderThePointer_data()
{
    // What lies under the pointer; the entries shown, and those of them enabled.
    QTest::addColumn<QString>("under");
    QTest::addColumn<QStringList>("shown");
    QTest::addColumn<QStringList>("enabled");
    QTest::newRow("empty page") << u"page"_s << QStringList { u"Add Note"_s }
                                << QStringList { u"Add Note"_s };
    // Off the page the entry stays visible but cannot be chosen, as a note needs a page to stand
    // on.
    QTest::newRow("beside the pages")
        << u"margin"_s << QStringList { u"Add Note"_s } << QStringList();
    QTest::newRow("own note") << u"own note"_s << QStringList { u"Edit Note"_s, u"Remove Note"_s }
                              << QStringList { u"Edit Note"_s, u"Remove Note"_s };
    // Another author's note can be read but not removed, so the second entry is shown disabled and
    // the first one says View instead of Edit.
    QTest::newRow("someone else's note")
        << u"their note"_s << QStringList { u"View Note"_s, u"Remove Note"_s }
        << QStringList { u"View Note"_s };
    QTest::newRow("own highlight")
        << u"highlight"_s << QStringList { u"Add Note"_s, u"Remove Highlight"_s, u"Copy Text"_s }
        << QStringList { u"Add Note"_s, u"Remove Highlight"_s, u"Copy Text"_s };
}

void TestPdfViewer::contextMenuFitsWhatIsUnderThePointer()
{
    QFETCH(QString, under);
    QFETCH(QStringList, shown);
    QFETCH(QStringList, enabled);
    QTemporaryDir dir;
    AnnotatedLibrary library(dir, m_hash, m_pdfPath);
    PdfWidgetImpl *widget = showAtPageTwo(library);
    PdfViewer *viewer = library.viewers.front().get();
    const PdfRect band(2, QPointF(60, 500), QSizeF(200, -20));
    QVERIFY(viewer->createHighlight({ band }));
    const Annotation::Pointer own = viewer->createNote(PdfPoint(2, { 100, 300 }), u"mine"_s);
    // Stored through the service under another author's name, since createNote() makes notes of
    // the user.
    const Annotation::Pointer theirs(new PdfNote(PdfPoint(2, { 250, 300 }), m_hash, u"Ann"_s,
        QDateTime(), QDateTime(), QString(), u"theirs"_s, Annotation::Linked));
    QVERIFY(own && library.service()->addAnnotation(library.document, theirs));
    // Viewport points to open the menu at. They are worked out after the notes exist, because the
    // boxes of the two icons are needed.
    const QHash<QString, QPoint> points {
        { u"page"_s, widget->renderer()->mapPageToViewport(PdfPoint(2, { 100, 200 })) },
        { u"margin"_s, widget->pageRectInViewport(2).topLeft() + QPoint(-20, 50) },
        { u"own note"_s, widget->noteHitBox(own).center() },
        { u"their note"_s, widget->noteHitBox(theirs).center() },
        { u"highlight"_s, widget->renderer()->mapPageToViewport(band).center() },
    };
    // Returns with the menu open, so its entries can be read before it is closed.
    widget->showContextMenu(points.value(under));
    QMenu *menu = widget->contextMenu();
    QStringList shownTexts;
    QStringList enabledTexts;
    const QList<QAction *> actions = menu->actions();
    for (QAction *action : actions) {
        // Define belongs to the selection bar, which sets it.
        if (action->isSeparator() || action == widget->selectionActionBar()->exploreAction()
            || !action->isVisible())
            continue;
        // Collected in the order of the menu, so the lists in the rows fix the order as well.
        shownTexts.append(action->text());
        if (action->isEnabled())
            enabledTexts.append(action->text());
    }
    // Closed before the comparisons: a failed one leaves the function at once and would otherwise
    // leave the menu open.
    menu->close();
    QCOMPARE(shownTexts, shown);
    QCOMPARE(enabledTexts, enabled);
    // The entry left out of the lists above still has to be part of the menu.
    QVERIFY(actions.contains(widget->selectionActionBar()->exploreAction()));
}

// Goes through the menu's commands by triggering its actions, from adding a note to removing the
// one that is open in the editor.
void TestPdfViewer::contextMenuAddsAndRemovesNotes()
{
    QTemporaryDir dir;
    AnnotatedLibrary library(dir, m_hash, m_pdfPath);
    PdfWidgetImpl *widget = showAtPageTwo(library);
    QMenu *menu = widget->contextMenu();
    const QPoint at = widget->renderer()->mapPageToViewport(PdfPoint(2, { 100, 200 }));
    widget->showContextMenu(at);
    // The note is placed where the menu was opened, not where the pointer is when the entry is
    // chosen.
    menu->findChild<QAction *>(u"addNoteAction"_s)->trigger();
    menu->close();
    QVERIFY(widget->noteEditor()->isVisible());
    typeIntoEditor(widget, u"from the menu"_s);
    clickAside(widget);
    const Annotation::Pointer note = library.onlyAnnotation();
    QVERIFY(note);
    QCOMPARE(note->note(), u"from the menu"_s);

    // Removing the open note closes its editor first.
    widget->showContextMenu(widget->noteHitBox(note).center());
    menu->findChild<QAction *>(u"editNoteAction"_s)->trigger();
    QVERIFY(widget->noteEditor()->isVisible());
    menu->findChild<QAction *>(u"removeNoteAction"_s)->trigger();
    menu->close();
    QVERIFY(!widget->noteEditor()->isVisible());
    QVERIFY(note->isUnlinked());
    // Writing the new note and removing it are the only steps. Opening the note without changing
    // it adds none.
    QCOMPARE(library.stack.count(), 2);
    QCOMPARE(library.stack.text(1), u"Remove Note"_s);
    library.stack.undo();
    QVERIFY(library.onlyAnnotation());
}

// Once the group of the document is read-only, the user's own note on it can be read but no
// longer written, moved or removed, as a highlight there can no longer be removed.
void TestPdfViewer::ownNoteOfADocumentNotToAnnotateIsOnlyViewed()
{
    QTemporaryDir dir;
    AnnotatedLibrary library(dir, m_hash, m_pdfPath);
    PdfWidgetImpl *widget = showAtPageTwo(library);
    PdfViewer *viewer = library.viewers.front().get();
    const PdfPoint from(2, { 100, 300 });
    const Annotation::Pointer note = viewer->createNote(from, u"mine"_s);
    QVERIFY(note);
    // Chosen while the document can still be annotated, so the tool is active when the permission
    // goes away.
    widget->setToolMode(PdfWidget::HighlightRectangleMode);
    // The permission belongs to the group, and the document in it becomes read-only along with it.
    library.store->libraryGroup()->setPermissions(Group::ReadOnly);
    QVERIFY(library.document->isReadOnly());
    QVERIFY(!viewer->canAnnotateDocument());
    // Taken after the change of permission; nothing that follows may raise it.
    const int steps = library.stack.count();

    const QPoint press = widget->noteHitBox(note).center();
    widget->showContextMenu(press);
    QMenu *menu = widget->contextMenu();
    auto *edit = menu->findChild<QAction *>(u"editNoteAction"_s);
    auto *remove = menu->findChild<QAction *>(u"removeNoteAction"_s);
    QVERIFY(edit && remove);
    // The same action serves for viewing and for editing. It keeps its object name, and only its
    // text and the state of the editor differ.
    QCOMPARE(edit->text(), u"View Note"_s);
    QVERIFY(!remove->isEnabled());
    edit->trigger();
    menu->close();
    QVERIFY(widget->noteEditor()->isVisible());
    // Being able to open the note must not mean being able to write in it.
    QVERIFY(widget->noteEditor()->isReadOnly());
    clickAside(widget);
    QVERIFY(!widget->noteEditor()->isVisible());

    QWidget *port = widget->viewport();
    // The same gesture that moves a note in draggingANoteLandsOnAPage(): a small first step, then
    // a longer one.
    QTest::mousePress(port, Qt::LeftButton, Qt::NoModifier, press);
    QTest::mouseMove(port, press + QPoint(2, 0));
    QTest::mouseMove(port, press + QPoint(60, 40));
    QTest::mouseRelease(port, Qt::LeftButton, Qt::NoModifier, press + QPoint(60, 40));
    QVERIFY(samePlace(note->position(), from));
    QCOMPARE(library.stack.count(), steps);
    QCOMPARE(note->note(), u"mine"_s);

    // The highlight tool chosen before makes nothing, and nothing is made or removed on request.
    const QPoint start = widget->renderer()->mapPageToViewport(PdfPoint(2, { 40, 500 }));
    const QPoint end = widget->renderer()->mapPageToViewport(PdfPoint(2, { 200, 460 }));
    QTest::mousePress(port, Qt::LeftButton, Qt::NoModifier, start);
    QTest::mouseMove(port, end);
    QTest::mouseRelease(port, Qt::LeftButton, Qt::NoModifier, end);
    // The viewer refuses also when it is asked directly, so the protection does not rest on the
    // menu and the tools alone.
    QVERIFY(!viewer->createHighlight({ PdfRect(2, QRectF(40, 400, 120, -14)) }));
    QVERIFY(!viewer->createNote(PdfPoint(2, { 60, 200 }), u"late"_s));
    viewer->removeAnnotation(note);
    QVERIFY(!note->isUnlinked());
    QCOMPARE(library.stack.count(), steps);
    // The user's note is still there and nothing has joined it.
    QCOMPARE(library.service()->annotationsForFile(m_hash).size(), 1);
}

void TestPdfViewer::contextMenuCopiesTheTextOfAHighlight_data()
{
    // Over the line "zebra crossing ahead" of page 3, and the heading of page 4.
    const PdfRect zebra(3, QPointF(35, 405), QSizeF(330, -25));
    // A band from 555 down to 530, higher on its page than the one from 405 to 380 on page 3.
    // Sorting by height alone would put this text first.
    const PdfRect heading(4, QPointF(35, 555), QSizeF(330, -25));
    QTest::addColumn<QList<PdfRect>>("region");
    QTest::addColumn<QStringList>("lines");
    // The first expected line is empty because the copied text begins with a line break.
    QTest::newRow("one line") << QList<PdfRect> { zebra }
                              << QStringList { QString(), u"zebra crossing ahead"_s };
    // The next page's top stands higher on its page than this page's foot: page order first.
    QTest::newRow("across a page break") << QList<PdfRect> { zebra,
        heading } << QStringList { QString(), u"zebra crossing ahead"_s, u"Page 4 heading"_s };
}

// Highlights known lines, copies their text through the menu and compares it line by line.
void TestPdfViewer::contextMenuCopiesTheTextOfAHighlight()
{
    QFETCH(QList<PdfRect>, region);
    QFETCH(QStringList, lines);
    QTemporaryDir dir;
    AnnotatedLibrary library(dir, m_hash, m_pdfPath);
    PdfWidgetImpl *widget = showAtPageTwo(library);
    // The menu is opened on the highlight's first rectangle, which lies on page 3, so that page
    // has to be in view.
    widget->goToPage(3);
    QVERIFY(library.viewers.front()->createHighlight(region));
    // Known content put there first, so that a copy which did nothing cannot pass.
    QApplication::clipboard()->setText(u"before"_s);
    widget->showContextMenu(widget->renderer()->mapPageToViewport(region.first()).center());
    QMenu *menu = widget->contextMenu();
    menu->findChild<QAction *>(u"copyHighlightAction"_s)->trigger();
    menu->close();
    const QString copied = QApplication::clipboard()->text();
    // Splitting "\nzebra crossing ahead" gives an empty string and then the line, which matches
    // the two entries of the first row.
    QStringList copiedLines = copied.split(u'\n');
    // Trims each line and turns runs of blanks into one, so that only the words and the line
    // breaks are compared and not the spacing found in the PDF.
    for (QString &line : copiedLines)
        line = line.simplified();
    QVERIFY2(copiedLines == lines, qPrintable(copied));
}

QTEST_MAIN(TestPdfViewer)
#include "tst_PdfViewer.moc"
