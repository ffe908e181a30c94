/*
 * Drives a real, shown PDF viewer through Qt Test and checks what it reports, paints, scrolls and
 * hands to the desktop, the clipboard and the annotator. The fixture PDF is made once, while a
 * fresh viewer is built for each data row, so a row starts without an open file, a selection or a
 * search. Tests open the file first, then set zoom mode, zoom and scroll position, and then turn
 * page coordinates into viewport points, because those points depend on the zoom and scrolling at
 * that moment. A few helpers take the place of the user at a password dialog, of the desktop that
 * opens addresses, and of the annotation store. State that outlives a viewer, such as the
 * annotator, URL handlers, clipboard, PATH and tool tip, is reset by the code that needs it clean.
 */
#include "../../pdfnet/PdfFixtures.h"

#include <data/records/AnnotationCollection.h>
#include <localData/EntityAnnotation.h>
#include <localData/PdfHighlight.h>
#include <localData/PdfNote.h>
#include <pdfViewer/AnnotationSelectionModel.h>
#include <pdfViewer/widgets/ActionBarPopover.h>
#include <pdfViewer/widgets/AnnotationTools.h>
#include <pdfViewer/widgets/Annotator.h>
#include <pdfViewer/widgets/FindPreviousNextWidget.h>
#include <pdfViewer/widgets/NoteEditor.h>
#include <pdfViewer/widgets/PdfWidgetImpl.h>
#include <pdfViewer/widgets/ViewerSelectionActionBar.h>
#include <pdfnet/PdfRenderer.h>
#include <shared/DateUtils.h>
#include <shared/DesktopLinkOpener.h>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFontInfo>
#include <QFontMetrics>
#include <QInputDialog>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStyle>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolTip>
#include <QWheelEvent>

#include <cmath>

using namespace Qt::StringLiterals;

namespace {

class TestAnnotator final : public Annotator
{
public:
    bool canAnnotateDocument() const override { return allowed; }
    Annotation::Pointer createHighlight(const QList<PdfRect> &region) override
    {
        highlights.append(region);
        // The null pointer means that no annotation comes of the call, so tests check the recorded
        // region and not a new annotation on the page.
        return {};
    }
    Annotation::Pointer createNote(const PdfPoint &, const QString &) override { return {}; }
    void removeAnnotation(const Annotation::Pointer &) override { }
    // Refused unless a test asks for it. init() puts it back to false, because this object
    // outlives the single viewers.
    bool allowed = false;
    // One entry per createHighlight() call, holding the whole region of that call. init() does not
    // empty it, so a test that adds an entry has to clear the list before it ends;
    // clickedLinksAreFollowed() counts on finding it empty.
    QList<QList<PdfRect>> highlights;
};

// Exact test with no tolerance, alpha ignored: 255, 255, 254 is already not white. That lets it
// notice a pale highlight tint, which hasInk() would pass over as too light.
bool isWhite(QRgb pixel)
{
    return qRed(pixel) == 255 && qGreen(pixel) == 255 && qBlue(pixel) == 255;
}

// Pixels of the rectangle that are clearly darker than paper.
bool hasInk(const QImage &image, const QRect &rect)
{
    // Clipped first, because pixel() must not be asked for points outside the image. If nothing is
    // left, right and bottom lie before left and top, the loops do not run and the answer is
    // false; a caller that expects no ink must therefore check that its rectangle is not empty.
    const QRect r = rect & image.rect();
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            if (qGray(image.pixel(x, y)) < 128)
                return true;
    return false;
}

// Answers the password dialog as the user would: the given text, or Cancel when there is none.
class PasswordAnswer final : public QObject
{
public:
    // A null password means Cancel, while an empty but non-null one would be typed in and
    // accepted. The object has to exist before the file is opened, since the modal dialog keeps
    // the opening call from returning and just the timer can act meanwhile.
    explicit PasswordAnswer(const QString &password)
        : m_password(password)
    {
        connect(&m_timer, &QTimer::timeout, this, [this] {
            auto *dialog = qobject_cast<QInputDialog *>(QApplication::activeModalWidget());
            // Ticks that find no modal window, or a different one, are passed over, so the count
            // below rises for the password dialog alone.
            if (!dialog || dialog->objectName() != u"pdfPasswordDialog"_s)
                return;
            ++asked;
            // isNull() and not isEmpty(), so that QString() from a data row stands for Cancel.
            if (m_password.isNull()) {
                dialog->reject();
                return;
            }
            dialog->setTextValue(m_password);
            dialog->accept();
        });
        // Polls every 10 ms. The dialog runs an event loop of its own, in which this timer goes on
        // firing.
        m_timer.start(10);
    }
    // Number of password dialogs answered. A test compares it with 1, which catches a viewer that
    // asks again after a right answer or a Cancel.
    int asked = 0;

private:
    QString m_password;
    QTimer m_timer;
};

// Stands in for the desktop: records the addresses it is asked to open.
class UrlCatcher final : public QObject
{
    Q_OBJECT
public:
    // QDesktopServices keeps its handlers for the whole process and calls them by method name,
    // here "open". While this object lives, addresses with the listed schemes end up in the list
    // below and start no program.
    UrlCatcher()
    {
        for (const QString &scheme : schemes())
            QDesktopServices::setUrlHandler(scheme, this, "open");
    }
    // The handlers are taken out again, so that a later row or test does not find them still set.
    ~UrlCatcher() override
    {
        for (const QString &scheme : schemes())
            QDesktopServices::unsetUrlHandler(scheme);
    }
    // Holds the schemes the viewer must refuse as well as those it may open. If it handed on a
    // file: or javascript: address by mistake, that address would turn up in the opened list and
    // fail the comparison.
    static QStringList schemes()
    {
        return { u"http"_s, u"https"_s, u"mailto"_s, u"file"_s, u"javascript"_s, u"quillery"_s,
            u"ftp"_s };
    }
    // Has to stay invokable and keep this name, because the constructor registers it as a string;
    // a mismatch would not show when compiling.
    Q_INVOKABLE void open(const QUrl &url) { opened.append(url); }
    QList<QUrl> opened;
};

// Names the place of every member, as the library names a document's group.
class NamedCollection final : public AnnotationCollection
{
public:
    explicit NamedCollection(const QString &name)
        : m_name(name)
    {
    }
    // The annotation is ignored, so all members share the one name. An empty name gives the tool
    // tips that mention no place.
    QString sourceName(const Annotation::Pointer &) const override { return m_name; }

private:
    QString m_name;
};

// A linked note with the text "text" at the point, by the author (empty: the user).
Annotation::Pointer makeNote(const PdfPoint &point, const QString &author)
{
    // Both dates are left invalid. The tool tips expected for notes carry no date, so this does
    // not show.
    return Annotation::Pointer(new PdfNote(point, u"hash"_s, author, QDateTime(), QDateTime(),
        QString(), u"text"_s, Annotation::Linked));
}

// Qt Test runs the private slots in the order they are declared. A slot whose name ends in _data
// fills the table for the slot of the same name, which then runs once per row with init() before
// it and cleanup() after it.
class tst_PdfWidgetImpl : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void constructionDefaults();
    void annotationToolsNeedTheAnnotator();
    void setZoomClamps_data();
    void setZoomClamps();
    void zoomSteps_data();
    void zoomSteps();
    void fitModesFollowResizes();
    void customZoomComesBack();
    void controlWheelZoomsByWholeSteps_data();
    void controlWheelZoomsByWholeSteps();
    void controlKeysZoom_data();
    void controlKeysZoom();
    void goesToPages_data();
    void goesToPages();
    void viewStateRoundTrip();
    void pagesWithoutImagePaintWhiteThenSharp();
    void openedFileIsRenderedAtTheZoomItKeeps();
    void highlightsMultiplyOnce();
    void messageFadesAndScrollingRemovesIt();
    void messageShowsBelowTheSearchBar();
    void hitTesting_data();
    void hitTesting();
    void protectedFileAsksForItsPassword_data();
    void protectedFileAsksForItsPassword();
    void searchBarShowsAndStepsMatches();
    void wordsAreFoundAsTyped_data();
    void wordsAreFoundAsTyped();
    void firstSearchOfALongFileLeavesTheViewFree();
    void selectionActionBar_data();
    void selectionActionBar();
    void copyKeyTakesTheSelectionBeforeTheWindow();
    void linkAddressesOpenOnlyForWebAndMail_data();
    void linkAddressesOpenOnlyForWebAndMail();
    void outlineAddressesOpenOnlyForWebAndMail_data();
    void outlineAddressesOpenOnlyForWebAndMail();
    void clickedLinksAreFollowed_data();
    void clickedLinksAreFollowed();
    void dragFromALinkSelects();
    void dragFromALinkInTheHandToolMovesNothing();
    void webLinkWithoutABrowserSaysSo();
    void cursorShowsWhatIsUnderThePointer_data();
    void cursorShowsWhatIsUnderThePointer();
    void handDragsThePages();
    void clickSelectsTheAnnotationUnderIt();
    void noteIconsTakeTheNotesColour_data();
    void noteIconsTakeTheNotesColour();
    void noteIconReachesIntoViewFromThePageBelow();
    void toolTipsTellWhoseAnnotation_data();
    void toolTipsTellWhoseAnnotation();
    void noteEditorNamesTheAuthor_data();
    void noteEditorNamesTheAuthor();

private:
    // Just inside the icon of a note at (x, y) on page 1, whose bottom-left corner is that point.
    QPoint inNoteIcon(double x, double y) const
    {
        // Page y grows upwards and viewport y downwards, so -3 moves up the screen. The icon
        // stands with its bottom-left corner on the note's point, and three pixels right and up
        // from there is just inside it. The result holds for the present zoom and scroll position,
        // so it must be asked for after both are set.
        return m_widget->renderer()->mapPageToViewport(PdfPoint(1, { x, y })) + QPoint(3, -3);
    }

    // Takes the fixture and the PDFs that single tests make, and is deleted with the test object.
    // Files stay from row to row, which lets the encrypted copy be made once and used again.
    QTemporaryDir m_dir;
    // Path of the four-page fixture, set by initTestCase() and read by nearly all tests.
    QString m_pdf;
    // Declared before the viewer that keeps a pointer to it: members are destroyed in reverse
    // order, so the annotator is still there while the viewer goes.
    TestAnnotator m_annotator;
    // Built by init() and dropped by cleanup() around each row, so no test may keep a pointer into
    // it for the next.
    std::unique_ptr<PdfWidgetImpl> m_widget;
};

} // namespace

void tst_PdfWidgetImpl::initTestCase()
{
    // A skip in initTestCase() skips the whole run, since the tests below have nothing to open
    // without the fixture.
    if (!PdfFixtures::hasTool(u"pdftex"_s))
        QSKIP("pdftex is not installed");
    m_pdf = PdfFixtures::makePdf(
        QString::fromUtf8(QT_TESTCASE_SOURCEDIR) + u"/../../pdfnet/data/pages.tex"_s, m_dir.path());
    // An empty path tells that the PDF could not be made. Failing here stops the run at its cause,
    // before a string of tests fails on a missing file.
    QVERIFY(!m_pdf.isEmpty());
}

// Gives each row the same start: annotating off, a viewer of 600 by 500 pixels, and a window that
// is really on screen. Tests with fixed points and rectangles, such as (300, 200) or 580 by 150,
// rely on this size.
void tst_PdfWidgetImpl::init()
{
    m_annotator.allowed = false;
    m_widget = std::make_unique<PdfWidgetImpl>(&m_annotator);
    m_widget->resize(600, 500);
    // The default is smooth scrolling, which would still be under way when a test reads the scroll
    // bar or maps a point right after goToPage().
    m_widget->setScrollMode(PdfWidget::ScrollMode::InstantScroll);
    m_widget->show();
    // Sizes and scroll bars are settled once the window is exposed; grabbing, clicking and
    // fit-to-width zoom need them.
    QVERIFY(QTest::qWaitForWindowExposed(m_widget.get()));
}

void tst_PdfWidgetImpl::cleanup()
{
    m_widget.reset();
}

void tst_PdfWidgetImpl::constructionDefaults()
{
    // A viewer of its own, because the shared one has had its scroll mode changed by init(). It
    // also shows that a viewer can be built without an annotator.
    PdfWidgetImpl widget(nullptr);
    QCOMPARE(widget.toolMode(), PdfWidget::ToolMode::PanMode);
    QCOMPARE(widget.zoomMode(), PdfViewState::ZoomFitWidth);
    QCOMPARE(widget.scrollMode(), PdfWidget::ScrollMode::SmoothScroll);
    // One page even with no file open, so the page number 1 lies within the count. Tests that ask
    // whether a file was opened therefore compare the count with more than 1.
    QCOMPARE(widget.pageCount(), 1);
    QCOMPARE(widget.pageNumber(), 1);
    QVERIFY(widget.fileName().isEmpty());
    // With no file open nothing is painted: the viewport keeps what was there.
    widget.resize(200, 200);
    QImage image(200, 200, QImage::Format_ARGB32);
    // Red is the marker: if the paint code filled any background, the middle pixel would no longer
    // be red.
    image.fill(Qt::red);
    // Leaving out DrawWindowBackground keeps Qt from filling the background itself, so a change of
    // colour could come just from the viewer's own painting.
    widget.viewport()->render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    QCOMPARE(image.pixel(100, 100), QColor(Qt::red).rgb());
}

// A refused tool must leave both the mode and the signal alone, or a tool bar that follows
// toolModeChanged would show a tool that is not active.
void tst_PdfWidgetImpl::annotationToolsNeedTheAnnotator()
{
    QSignalSpy changed(m_widget.get(), &PdfWidget::toolModeChanged);
    m_widget->setToolMode(PdfWidget::ToolMode::HighlightTextMode);
    QCOMPARE(m_widget->toolMode(), PdfWidget::ToolMode::PanMode);
    QCOMPARE(changed.count(), 0);
    // Choosing the tool that is already active is no change either, so no signal is expected.
    m_widget->setToolMode(PdfWidget::ToolMode::PanMode);
    QCOMPARE(changed.count(), 0);

    m_annotator.allowed = true;
    // The same call as before now succeeds on the same viewer: permission is asked for when the
    // tool is chosen, not once when the viewer is built.
    m_widget->setToolMode(PdfWidget::ToolMode::HighlightTextMode);
    QCOMPARE(m_widget->toolMode(), PdfWidget::ToolMode::HighlightTextMode);
    QCOMPARE(changed.count(), 1);
}

// The zoom range is 0.2 to 4.0, both ends included.
void tst_PdfWidgetImpl::setZoomClamps_data()
{
    QTest::addColumn<double>("requested");
    QTest::addColumn<double>("expected");
    QTest::newRow("above the top") << 10.0 << 4.0;
    QTest::newRow("the top") << 4.0 << 4.0;
    QTest::newRow("inside") << 1.5 << 1.5;
    QTest::newRow("the bottom") << 0.2 << 0.2;
    QTest::newRow("zero") << 0.0 << 0.2;
    QTest::newRow("negative") << -3.0 << 0.2;
    // Comparisons with NaN are false, so a clamp made of plain less-than tests can let it through,
    // and from there it would spoil all sizes computed with it. The lower bound is expected
    // instead.
    QTest::newRow("not a number") << std::nan("") << 0.2;
}

void tst_PdfWidgetImpl::setZoomClamps()
{
    QFETCH(double, requested);
    QFETCH(double, expected);
    m_widget->setFileName(m_pdf);
    m_widget->setZoom(requested);
    QCOMPARE(m_widget->zoom(), expected);
    // setZoom() changes the number but not the mode: the viewer still calls itself fit-to-width,
    // even at a zoom that does not fit. Leaving the fit mode belongs to zoomIn() and zoomOut(), as
    // zoomSteps() checks.
    QCOMPARE(m_widget->zoomMode(), PdfViewState::ZoomFitWidth);
}

void tst_PdfWidgetImpl::zoomSteps_data()
{
    QTest::addColumn<double>("start");
    QTest::addColumn<bool>("in");
    QTest::addColumn<double>("expected");
    QTest::addColumn<bool>("changesMode");
    // Steps are powers of 1.2 counted from zoom 1: step 1 is 1.2, step 2 is 1.44, step 7 about
    // 3.58 and step -7 about 0.28.
    const auto step = [](int i) { return std::pow(1.2, i); };
    QTest::newRow("in from 1") << 1.0 << true << step(1) << true;
    QTest::newRow("out from 1") << 1.0 << false << step(-1) << true;
    // 1.1 lies about 0.52 steps above 1 and so is nearer to step 1. One step in from there is step
    // 2, that is 1.44 and not 1.2.
    QTest::newRow("in from between steps") << 1.1 << true << step(2) << true;
    QTest::newRow("in from step 6") << step(6) << true << step(7) << true;
    // At the outermost step the call does nothing at all, so the zoom mode stays as it was too.
    // The last column is false for this row and the next.
    QTest::newRow("in at step 7") << step(7) << true << step(7) << false;
    QTest::newRow("out at step -7") << step(-7) << false << step(-7) << false;
    // 4.0 lies beyond step 7 without being a step itself. The zoom cannot grow, but the call still
    // counts as a step and switches to custom zoom.
    QTest::newRow("in beyond the steps stays clamped") << 4.0 << true << 4.0 << true;
    QTest::newRow("out beyond the steps stays clamped") << 0.2 << false << 0.2 << true;
}

// Starts from fit-to-width in all rows, since setZoom() keeps the mode; a change to custom zoom
// can then come just from the step taken.
void tst_PdfWidgetImpl::zoomSteps()
{
    QFETCH(double, start);
    QFETCH(bool, in);
    QFETCH(double, expected);
    QFETCH(bool, changesMode);
    m_widget->setFileName(m_pdf);
    m_widget->setZoom(start);
    // The two flags are true at the outermost steps themselves and not beyond them: at 4.0, past
    // step 7, maxZoomedIn() is expected to be false. Powers of 1.2 are not exact in binary, hence
    // the small tolerance.
    QCOMPARE(m_widget->maxZoomedIn(), std::abs(start - std::pow(1.2, 7)) < 1e-9);
    QCOMPARE(m_widget->maxZoomedOut(), std::abs(start - std::pow(1.2, -7)) < 1e-9);
    in ? m_widget->zoomIn() : m_widget->zoomOut();
    QVERIFY2(std::abs(m_widget->zoom() - expected) < 1e-9,
        qPrintable(u"zoom %1, expected %2"_s.arg(m_widget->zoom()).arg(expected)));
    QCOMPARE(
        m_widget->zoomMode(), changesMode ? PdfViewState::ZoomCustom : PdfViewState::ZoomFitWidth);
}

void tst_PdfWidgetImpl::fitModesFollowResizes()
{
    m_widget->setFileName(m_pdf);
    PdfRenderer *renderer = m_widget->renderer();
    // Worked out anew at each call from the current viewport, so it takes in the width a scroll
    // bar uses up. For example, a viewport 585 wide over a canvas 612 wide gives 0.956 - 0.01,
    // about 0.946.
    const auto fitWidth
        = [&] { return m_widget->viewport()->width() / renderer->canvasWidth() - 0.01; };
    QCOMPARE(m_widget->zoom(), fitWidth());
    // A change of height alone keeps the width's zoom.
    m_widget->resize(600, 300);
    QCOMPARE(m_widget->zoom(), fitWidth());
    const double widthZoom = m_widget->zoom();
    m_widget->resize(450, 300);
    QVERIFY(m_widget->zoom() < widthZoom);
    QCOMPARE(m_widget->zoom(), fitWidth());

    // In this mode the height of the current page decides and the width does not, so the two
    // resizes below are the mirror image of those above.
    m_widget->setZoomMode(PdfViewState::ZoomFitPage);
    const auto fitPage = [&] {
        return m_widget->viewport()->height()
            / renderer->pageRectInCanvas(m_widget->pageNumber()).height();
    };
    QCOMPARE(m_widget->zoom(), fitPage());
    // A change of width alone keeps the page's zoom.
    const double pageZoom = m_widget->zoom();
    // From 450 to 500 wide at an unchanged height of 300.
    m_widget->resize(500, 300);
    QCOMPARE(m_widget->zoom(), pageZoom);
    m_widget->resize(500, 400);
    QCOMPARE(m_widget->zoom(), fitPage());
}

void tst_PdfWidgetImpl::customZoomComesBack()
{
    m_widget->setFileName(m_pdf);
    // Custom mode comes first, so that 1.5 is set as the custom zoom. The fit mode then puts its
    // own number in place, and going back has to bring out 1.5 again.
    m_widget->setZoomMode(PdfViewState::ZoomCustom);
    m_widget->setZoom(1.5);
    m_widget->setZoomMode(PdfViewState::ZoomFitWidth);
    // Without this check the test would also pass if fit-to-width had left the zoom at 1.5.
    QVERIFY(m_widget->zoom() != 1.5);
    m_widget->setZoomMode(PdfViewState::ZoomCustom);
    QCOMPARE(m_widget->zoom(), 1.5);
}

// Qt reports wheel turns in eighths of a degree, and a usual notch of 15 degrees is 120. The steps
// column is the power of 1.2 expected after all the deltas of a row.
void tst_PdfWidgetImpl::controlWheelZoomsByWholeSteps_data()
{
    QTest::addColumn<QList<int>>("deltas");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::addColumn<int>("steps");
    const Qt::KeyboardModifiers control = Qt::ControlModifier;
    QTest::newRow("a notch") << QList<int> { 120 } << control << 1;
    QTest::newRow("two notches at once") << QList<int> { 240 } << control << 2;
    QTest::newRow("a notch down") << QList<int> { -120 } << control << -1;
    QTest::newRow("less than a notch") << QList<int> { 60 } << control << 0;
    // Eight turns of 15 make 120, one whole notch. Each is too small to zoom by itself, so the
    // viewer must carry the rest over from one event to the next.
    QTest::newRow("a touchpad's small turns add up") << QList<int>(8, 15) << control << 1;
    // The rest is signed: 60 and -60 cancel out, and the sum does not reach a notch at any point
    // of the row.
    QTest::newRow("small turns up and down") << QList<int> { 60, -60, 60, -60 } << control << 0;
    QTest::newRow("with Shift too it scrolls")
        << QList<int> { 120 } << (Qt::ControlModifier | Qt::ShiftModifier) << 0;
}

// Zoom 1.0 is step 0, so after n steps the zoom is exactly 1.2 to the power n, and a row with 0
// steps must end where it began.
void tst_PdfWidgetImpl::controlWheelZoomsByWholeSteps()
{
    QFETCH(QList<int>, deltas);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    QFETCH(int, steps);
    m_widget->setFileName(m_pdf);
    m_widget->setZoomMode(PdfViewState::ZoomCustom);
    m_widget->setZoom(1.0);
    const QPointF at = m_widget->viewport()->rect().center();
    for (const int delta : std::as_const(deltas)) {
        // The pixel delta is left empty, so the viewer has just the angle to go by, and the event
        // is sent straight to the viewport, the widget that gets the wheel in real use.
        QWheelEvent wheel(at, m_widget->viewport()->mapToGlobal(at), QPoint(), QPoint(0, delta),
            Qt::NoButton, modifiers, Qt::NoScrollPhase, false);
        QApplication::sendEvent(m_widget->viewport(), &wheel);
    }
    QVERIFY2(std::abs(m_widget->zoom() - std::pow(1.2, steps)) < 1e-9,
        qPrintable(QString::number(m_widget->zoom())));
}

void tst_PdfWidgetImpl::controlKeysZoom_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::addColumn<int>("steps");
    const Qt::KeyboardModifiers control = Qt::ControlModifier;
    QTest::newRow("Control and =") << int(Qt::Key_Equal) << control << 1;
    QTest::newRow("Control and the keypad's +")
        << int(Qt::Key_Plus) << (control | Qt::KeypadModifier) << 1;
    // "+" has a key of its own on German and other keyboards, and is Shift and = on others.
    QTest::newRow("Control and the + key") << int(Qt::Key_Plus) << control << 1;
    // The key codes are those that reach a widget after the keyboard layout has been applied:
    // Shift and = arrives as Key_Plus with Shift still held, so the viewer may not insist on
    // Control alone.
    QTest::newRow("Control, Shift and =, which gives +")
        << int(Qt::Key_Plus) << (control | Qt::ShiftModifier) << 1;
    QTest::newRow("Control and -") << int(Qt::Key_Minus) << control << -1;
    // Guards against zooming when Control is missing: the plain key has to leave the zoom at 1.0.
    QTest::newRow("+ alone") << int(Qt::Key_Plus) << Qt::KeyboardModifiers() << 0;
}

void tst_PdfWidgetImpl::controlKeysZoom()
{
    QFETCH(int, key);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    QFETCH(int, steps);
    m_widget->setFileName(m_pdf);
    m_widget->setZoomMode(PdfViewState::ZoomCustom);
    m_widget->setZoom(1.0);
    QTest::keyClick(m_widget.get(), Qt::Key(key), modifiers);
    QVERIFY2(std::abs(m_widget->zoom() - std::pow(1.2, steps)) < 1e-9,
        qPrintable(QString::number(m_widget->zoom())));
}

void tst_PdfWidgetImpl::goesToPages_data()
{
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("target");
    QTest::addColumn<int>("expected");
    QTest::newRow("third page") << 1 << 3 << 3;
    QTest::newRow("last page") << 1 << 4 << 4;
    QTest::newRow("back to the first") << 3 << 1 << 1;
    // The fixture has four pages, so 0 and 5 are the nearest numbers outside it. They are dropped
    // and not clamped: asked for 5 from page 2, the viewer stays on 2 and does not go to 4.
    QTest::newRow("page 0 is ignored") << 2 << 0 << 2;
    QTest::newRow("past the last is ignored") << 2 << 5 << 2;
}

void tst_PdfWidgetImpl::goesToPages()
{
    QFETCH(int, from);
    QFETCH(int, target);
    QFETCH(int, expected);
    m_widget->setFileName(m_pdf);
    QCOMPARE(m_widget->pageCount(), 4);
    m_widget->setZoom(0.5);
    m_widget->goToPage(from);
    // Made after the first goToPage(), so it counts just the move under test.
    QSignalSpy changed(m_widget.get(), &PdfWidget::currentPageChanged);
    m_widget->goToPage(target);
    QCOMPARE(m_widget->pageNumber(), expected);
    // No signal when the page stays the same, and exactly one otherwise; passing page 2 on the way
    // from 1 to 3 must not be reported.
    QCOMPARE(changed.count(), from == expected ? 0 : 1);
    // The page's top lies at the viewport's top, unless the end of the file stops the scroll.
    const QRect page = m_widget->renderer()->pageRectInViewport(expected);
    if (m_widget->verticalScrollBar()->value() < m_widget->verticalScrollBar()->maximum())
        QVERIFY2(std::abs(page.top()) <= 1, qPrintable(QString::number(page.top())));
    else
        QVERIFY(page.intersects(m_widget->viewport()->rect()));
}

void tst_PdfWidgetImpl::viewStateRoundTrip()
{
    m_widget->setFileName(m_pdf);
    m_widget->setZoomMode(PdfViewState::ZoomCustom);
    m_widget->setZoom(1.2);
    m_widget->goToPage(3);
    const PdfViewState state = m_widget->viewState();

    PdfWidgetImpl other(nullptr);
    // The same size as the first viewer, as scroll bar values can be compared just between
    // viewports of equal size.
    other.resize(m_widget->size());
    other.show();
    QVERIFY(QTest::qWaitForWindowExposed(&other));
    other.setFileName(m_pdf);
    // Comes after the file is opened, because a page position has no meaning before there are
    // pages.
    other.setViewState(state);
    // This viewer keeps the default smooth scrolling, yet the scroll bar is compared at once:
    // restoring a view has to jump to the place and not glide there.
    QCOMPARE(other.scrollMode(), PdfWidget::ScrollMode::SmoothScroll);
    QCOMPARE(other.zoomMode(), PdfViewState::ZoomCustom);
    QVERIFY(std::abs(other.zoom() - 1.2) < 1e-6);
    // Stricter than the page number, since it also covers the place within the page.
    QCOMPARE(other.verticalScrollBar()->value(), m_widget->verticalScrollBar()->value());
    QCOMPARE(other.pageNumber(), 3);
}

void tst_PdfWidgetImpl::pagesWithoutImagePaintWhiteThenSharp()
{
    m_widget->setFileName(m_pdf);
    // Inside the frame of page 1 as the viewport shows it now.
    const auto pageInView = [this] {
        // Three pixels come off each side so that the dark frame round the page is not taken for
        // ink, and the rest is cut to what the viewport shows. It is computed at each call, as the
        // page may lie elsewhere by then.
        return m_widget->renderer()->pageRectInViewport(1).adjusted(3, 3, -3, -3)
            & m_widget->viewport()->rect();
    };
    // The first paint only asks for the images: the pages show as white paper at once.
    const QImage first = m_widget->viewport()->grab().toImage();
    // hasInk() is false for an empty rectangle, so without this the check for blank paper would
    // prove nothing.
    QVERIFY(!pageInView().isEmpty());
    QVERIFY(isWhite(first.pixel(pageInView().center())));
    QVERIFY(!hasInk(first, pageInView()));
    // Its image arrives later and is painted in.
    QTRY_VERIFY_WITH_TIMEOUT(hasInk(m_widget->viewport()->grab().toImage(), pageInView()), 10000);
    // Left in the working directory for a person to look at. The test does not judge the picture,
    // but it fails if the file cannot be written.
    const QString screenshot = QDir::current().filePath(u"tst_PdfWidgetImpl-pages.png"_s);
    QVERIFY(m_widget->grab().save(screenshot));
    qInfo("Screenshot: %s", qPrintable(screenshot));
}

void tst_PdfWidgetImpl::openedFileIsRenderedAtTheZoomItKeeps()
{
    // The scroll bar a file's pages need narrows the view: the width to fit is the narrower one,
    // taken before any image is asked for.
    QVERIFY(!m_widget->verticalScrollBar()->isVisible());
    m_widget->setFileName(m_pdf);
    QVERIFY(m_widget->verticalScrollBar()->isVisible());
    const double zoom = m_widget->zoom();
    PdfRenderer *renderer = m_widget->renderer();
    // Cached images are looked up by a request, zoom included, so this one must carry the scale
    // the renderer uses for its pages and not the zoom the viewer shows.
    PdfRenderRequest page1;
    page1.pageNumber = 1;
    page1.zoom = renderer->pageRenderScaleFactor();
    QTRY_VERIFY_WITH_TIMEOUT(renderer->imageCache()->contains(page1), 10000);
    QCOMPARE(m_widget->zoom(), zoom);
    // An image at another zoom would show that pages had been requested for the wider view, before
    // the scroll bar took its share, and then rendered a second time.
    for (const PdfRenderRequest &cached : renderer->imageCache()->cacheKeys())
        QCOMPARE(cached.zoom, page1.zoom);
}

// Compares colours at chosen points instead of whole pictures: one layer of highlight is the
// measure, and anything that adds a second layer would make its pixel darker.
void tst_PdfWidgetImpl::highlightsMultiplyOnce()
{
    m_widget->setFileName(m_pdf);
    m_widget->setZoomMode(PdfViewState::ZoomCustom);
    m_widget->setZoom(1.0);
    // Blank paper of page 1, far below its text: page y runs upwards from the bottom edge.
    const PdfRect left(1, QPointF(100, 300), QSizeF(60, -40));
    // The first rectangle covers x 100 to 160 and this one 130 to 190, so they share 130 to 160.
    // The negative height makes them reach down from y 300 to 260.
    const PdfRect overlapping(1, QPointF(130, 300), QSizeF(60, -40));
    const PdfRect apart(1, QPointF(300, 300), QSizeF(60, -40));
    const auto make = [](const QList<PdfRect> &region) {
        return Annotation::Pointer(new PdfHighlight(
            region, u"hash"_s, QString(), QDateTime(), Annotation::Linked, QString()));
    };
    auto collection = QSharedPointer<AnnotationCollection>::create();
    collection->addAnnotation(make({ left, overlapping }));
    collection->addAnnotation(make({ apart }));
    Annotation::Pointer removed = make({ apart });
    // Unlinked before it joins the collection, so it is a member that must not be painted.
    removed->unlink();
    collection->addAnnotation(removed);
    auto *entity
        = new EntityAnnotation(QString(), u"hash"_s, QString(), QDateTime(), Annotation::Linked);
    entity->setRegion({ apart });
    collection->addAnnotation(Annotation::Pointer(entity));
    m_widget->setNoteCollection(collection);

    PdfRenderer *renderer = m_widget->renderer();
    const QImage image = m_widget->viewport()->grab().toImage();
    // dx is a fraction of the width, taken at half height. In the first rectangle 0.2 is page x
    // 112, covered once, and 0.8 is x 148, covered by both rectangles.
    const auto pixelAt = [&](const PdfRect &rect, double dx) {
        const QRect r = renderer->mapPageToViewport(rect);
        return image.pixel(r.left() + int(dx * r.width()), r.center().y());
    };
    const QRgb single = pixelAt(left, 0.2);
    // Makes sure that a highlight was painted at all; otherwise the comparisons below would hold
    // between white pixels.
    QVERIFY(!isWhite(single));
    // One highlight's own rectangles overlap without darkening each other.
    QCOMPARE(pixelAt(left, 0.8), single);
    // The removed one and the enrichment over the other highlight add nothing to it.
    QCOMPARE(pixelAt(apart, 0.5), single);
}

void tst_PdfWidgetImpl::messageFadesAndScrollingRemovesIt()
{
    m_widget->setFileName(m_pdf);
    m_widget->setZoom(1.0);
    // Taken before the message, so that a difference afterwards proves it is painted and not just
    // stored.
    const QImage before = m_widget->viewport()->grab().toImage();
    m_widget->showMessage(u"Could not read the page."_s);
    QCOMPARE(m_widget->messageOpacity(), 100);
    QVERIFY(m_widget->viewport()->grab().toImage() != before);
    // Fully visible for three seconds, then gone in twenty steps of 50 ms.
    QTest::qWait(2500);
    QCOMPARE(m_widget->messageOpacity(), 100);
    // Three seconds in full and then 20 times 50 ms make about 4 seconds. 2.5 have passed, so the
    // end is due after some 1.5 more, and the limit of 3 leaves room for a slow machine.
    QTRY_COMPARE_WITH_TIMEOUT(m_widget->messageOpacity(), 0, 3000);

    m_widget->showMessage(u"Once more."_s);
    // A scroll of 40 pixels removes the message at once: the text is checked right away, with no
    // wait for the fade.
    m_widget->verticalScrollBar()->setValue(m_widget->verticalScrollBar()->value() + 40);
    QVERIFY(m_widget->messageText().isEmpty());
}

// The search bar slides down over the top of the page: a message shown meanwhile (the hint on
// entering full screen, a link not opened) is drawn below it, whole, not half behind it.
void tst_PdfWidgetImpl::messageShowsBelowTheSearchBar()
{
    m_widget->setFileName(m_pdf);
    FindPreviousNextWidget *bar = m_widget->searchBar();
    // Any search brings the bar out; this word is not in the file. The next line waits until the
    // bar has its full height, because the message has to be clear of the bar at rest.
    m_widget->setSearchString(u"zebra"_s);
    QTRY_VERIFY(bar->isVisible() && bar->height() == bar->centralWidget()->height());
    m_widget->showMessage(u"Press escape to exit fullscreen mode"_s);

    // The rows of a column inside the message box, left of its text, that show the box.
    const QImage image = m_widget->grab().toImage();
    // The box is filled with the tool tip colour of the palette, which tells its rows from the
    // paper and from the bar.
    const QRgb box = m_widget->palette().toolTipBase().color().rgb();
    const QFontMetrics metrics(m_widget->font());
    // The viewport's left edge in widget coordinates, plus the style's left margin, plus half an
    // m. That column lies inside the box but before its text, so letters do not interrupt the
    // count.
    const int x = m_widget->viewport()->mapTo(m_widget.get(), QPoint(0, 0)).x()
        + m_widget->style()->pixelMetric(QStyle::PM_LayoutLeftMargin, nullptr, m_widget.get())
        + metrics.horizontalAdvance(u'm') / 2;
    int shown = 0;
    for (int y = 0; y < image.height(); ++y)
        shown += image.pixel(x, y) == box ? 1 : 0;
    // A box drawn whole shows at least a line of text plus some padding, put here as the font's
    // height plus its x-height. If the bar hid the upper part, fewer rows would be counted.
    QVERIFY2(shown >= metrics.height() + metrics.xHeight(),
        qPrintable(u"%1 rows of the message box shown"_s.arg(shown)));
}

// The columns hold the expected answers of noteAtPoint(), highlightAtPoint() and
// annotationAtPoint() for one place. The last shows which of the two wins where both find
// something.
void tst_PdfWidgetImpl::hitTesting_data()
{
    // Where the pointer is, and the names of the annotations found there; empty for none.
    QTest::addColumn<QString>("at");
    QTest::addColumn<QString>("note");
    QTest::addColumn<QString>("highlight");
    QTest::addColumn<QString>("annotation");
    QTest::newRow("own note before another's at the same place")
        << u"notes"_s << u"mine"_s << QString() << u"mine"_s;
    QTest::newRow("note icon before the highlight beneath it")
        << u"note on highlight"_s << u"on top"_s << u"own highlight"_s << u"on top"_s;
    QTest::newRow("own highlight before another's, away from its icon")
        << u"highlights"_s << QString() << u"own highlight"_s << u"own highlight"_s;
    // A highlight that has a note text gets an icon above its top-left corner. There it is found
    // as a note, while highlightAtPoint() finds nothing, because the icon lies outside the
    // coloured band.
    QTest::newRow("a highlight's note icon") << u"highlight icon"_s << u"own highlight"_s
                                             << QString() << u"own highlight"_s;
    QTest::newRow("removed note") << u"removed"_s << QString() << QString() << QString();
    QTest::newRow("enrichment") << u"entity"_s << QString() << QString() << QString();
    QTest::newRow("blank paper") << u"blank"_s << QString() << QString() << QString();
}

void tst_PdfWidgetImpl::hitTesting()
{
    QFETCH(QString, at);
    QFETCH(QString, note);
    QFETCH(QString, highlight);
    QFETCH(QString, annotation);
    m_widget->setFileName(m_pdf);
    m_widget->setZoomMode(PdfViewState::ZoomCustom);
    m_widget->setZoom(1.0);
    m_widget->goToStart();
    // Covers x 200 to 350 and y 700 down to 670. The user's highlight and Ann's both use it, so
    // every point of the band is a choice between the two.
    const PdfRect band(1, QPointF(200, 700), QSizeF(150, -30));
    const auto makeHighlight = [&band](const QString &author, const QString &text) {
        Annotation::Pointer highlight(new PdfHighlight(
            { band }, u"hash"_s, author, QDateTime(), Annotation::Linked, QString()));
        highlight->setNote(text);
        return highlight;
    };
    const QHash<QString, Annotation::Pointer> named {
        // Two notes at one place: the own one wins, whatever order the set gives.
        { u"theirs"_s, makeNote(PdfPoint(1, { 100, 750 }), u"Ann"_s) },
        { u"mine"_s, makeNote(PdfPoint(1, { 100, 750 }), QString()) },
        { u"own highlight"_s, makeHighlight(QString(), u"about this"_s) },
        { u"their highlight"_s, makeHighlight(u"Ann"_s, QString()) },
        { u"on top"_s, makeNote(PdfPoint(1, { 280, 690 }), QString()) },
        { u"removed"_s, makeNote(PdfPoint(1, { 100, 600 }), QString()) },
    };
    // Stays a member of the collection, so what is tested is that the hit test leaves out unlinked
    // annotations, not that they are absent.
    named.value(u"removed"_s)->unlink();
    auto collection = QSharedPointer<AnnotationCollection>::create();
    for (const Annotation::Pointer &member : named)
        collection->addAnnotation(member);
    auto *entity
        = new EntityAnnotation(QString(), u"hash"_s, QString(), QDateTime(), Annotation::Linked);
    entity->setRegion({ PdfRect(1, QPointF(300, 600), QSizeF(40, -20)) });
    entity->setNote(u"entity"_s);
    collection->addAnnotation(Annotation::Pointer(entity));

    PdfRenderer *renderer = m_widget->renderer();
    // Worked out after the zoom and goToStart(). The point for the highlights, x 330, is kept
    // clear of the icon at x 280, and the highlight's own icon is probed 8 pixels higher, 11 above
    // the corner, to be well off the band.
    const QHash<QString, QPoint> points {
        { u"notes"_s, inNoteIcon(100, 750) },
        { u"note on highlight"_s, inNoteIcon(280, 690) },
        { u"highlights"_s, renderer->mapPageToViewport(PdfPoint(1, { 330, 680 })) },
        { u"highlight icon"_s, inNoteIcon(200, 700) + QPoint(0, -8) },
        { u"removed"_s, inNoteIcon(100, 600) },
        { u"entity"_s, renderer->mapPageToViewport(PdfPoint(1, { 310, 590 })) },
        { u"blank"_s, renderer->mapPageToViewport(PdfPoint(1, { 400, 300 })) },
    };
    const QPoint point = points.value(at);
    // A point scrolled out of view would find nothing for the wrong reason and let the rows that
    // expect nothing pass.
    QVERIFY(m_widget->viewport()->rect().contains(point));
    // No hit gives an empty name. A hit that is not in the table, such as the enrichment, gives
    // "unnamed", so a failed comparison shows that something was found and not just that the
    // result differs.
    const auto nameOf = [&named](const Annotation::Pointer &hit) {
        return hit ? named.key(hit, u"unnamed"_s) : QString();
    };
    // Without a collection nothing is hit.
    QVERIFY(!m_widget->annotationAtPoint(point));
    m_widget->setNoteCollection(collection);
    QCOMPARE(nameOf(m_widget->noteAtPoint(point)), note);
    QCOMPARE(nameOf(m_widget->highlightAtPoint(point)), highlight);
    QCOMPARE(nameOf(m_widget->annotationAtPoint(point)), annotation);
}

void tst_PdfWidgetImpl::protectedFileAsksForItsPassword_data()
{
    QTest::addColumn<QString>("answer");
    QTest::addColumn<bool>("opens");
    // The password is not plain ASCII, so the text typed into the dialog and the one used to
    // encrypt the file have to be encoded alike.
    QTest::newRow("right password") << u"пароль"_s << true;
    // A null string, which PasswordAnswer takes as Cancel.
    QTest::newRow("cancel") << QString() << false;
}

void tst_PdfWidgetImpl::protectedFileAsksForItsPassword()
{
    QFETCH(QString, answer);
    QFETCH(bool, opens);
    if (!PdfFixtures::hasTool(u"qpdf"_s))
        QSKIP("qpdf (Debian package qpdf) is needed to encrypt the fixture");
    // Made by the first row that gets here and used again by the other.
    const QString locked = m_dir.filePath(u"locked.pdf"_s);
    if (!QFile::exists(locked))
        QVERIFY(!PdfFixtures::encrypt(m_pdf, locked, u"пароль"_s, u"256"_s).isEmpty());

    // Has to be there before setFileName(), which does not return until the dialog is answered.
    PasswordAnswer script(answer);
    m_widget->setFileName(locked);
    QCOMPARE(script.asked, 1);
    // A file that stays locked leaves the count at 1, as with no file open.
    QCOMPARE(m_widget->pageCount() > 1, opens);
    QCOMPARE(m_widget->errorText().isEmpty(), opens);
    if (!opens)
        QVERIFY2(m_widget->errorText().contains(u"password"_s), qPrintable(m_widget->errorText()));
}

// The first search of a file of more than a thousand pages reads the words of every page: it
// runs on a thread, the view goes on, and the bar says that it searches. A search typed over it
// is the one whose matches come; once the words are read, a search is found at once.
void tst_PdfWidgetImpl::firstSearchOfALongFileLeavesTheViewFree()
{
    // Written in plain TeX and not kept as a fixture, since a file long enough to make reading the
    // words take time needs 1200 pages.
    const QString tex = m_dir.filePath(u"long-manual.tex"_s);
    QFile source(tex);
    QVERIFY(source.open(QIODevice::WriteOnly));
    // The loop ships a page and then tests its counter, so the page for 1199 is still made, and
    // the okapi page after the loop is number 1200. "fox" thus stands once on each page but the
    // last, "okapi" on the last alone and "zebra" nowhere.
    source.write("\\pdfoutput=1 \\pdfpagewidth=612bp \\pdfpageheight=792bp\n"
                 "\\pdfhorigin=0bp \\pdfvorigin=0bp \\font\\body=cmr10 at 12bp \\body\n"
                 "\\newcount\\n \\n=0\n"
                 "\\loop \\advance\\n by 1\n"
                 "\\shipout\\vbox to 792bp{\\vskip 72bp\\moveright 72bp"
                 "\\hbox{Page \\number\\n\\ of the manual, where a fox runs.}\\vss}\n"
                 "\\ifnum\\n<1199 \\repeat\n"
                 "\\shipout\\vbox to 792bp{\\vskip 72bp\\moveright 72bp"
                 "\\hbox{The last page names the okapi.}\\vss}\n"
                 "\\end\n");
    source.close();
    const QString pdf = PdfFixtures::makePdf(tex, m_dir.path());
    QVERIFY(!pdf.isEmpty());
    m_widget->setFileName(pdf);
    QCOMPARE(m_widget->pageCount(), 1200);
    FindPreviousNextWidget *bar = m_widget->searchBar();

    // The bar is read straight after the call: the text "Searching" shows that setSearchString()
    // came back before the words were read.
    m_widget->setSearchString(u"okapi"_s);
    QCOMPARE(bar->matchText(), u"Searching for 'okapi'..."_s);
    QVERIFY(bar->contentsVisible());
    QVERIFY(!m_widget->hasMatch());
    m_widget->setSearchString(u"zebra"_s);
    QCOMPARE(bar->matchText(), u"Searching for 'zebra'..."_s);
    // The limit is two minutes because the words of all 1200 pages have to be read before the
    // answer can come.
    QTRY_COMPARE_WITH_TIMEOUT(bar->matchText(), u"No matches for the phrase 'zebra'"_s, 120000);
    // Time for a late answer to the okapi search, which was overtaken. If it came through now, it
    // would replace the text about zebra.
    QTest::qWait(100);
    QCOMPARE(bar->matchText(), u"No matches for the phrase 'zebra'"_s);

    // No waiting from here on: with the words already read, the match and the page must be there
    // when the call returns.
    m_widget->setSearchString(u"okapi"_s);
    QCOMPARE(bar->matchText(), u"Showing match 1 of 1"_s);
    QCOMPARE(m_widget->pageNumber(), 1200);
    m_widget->setSearchString(u"fox"_s);
    QCOMPARE(bar->matchCount(), 1199);
}

void tst_PdfWidgetImpl::searchBarShowsAndStepsMatches()
{
    m_widget->setFileName(m_pdf);
    FindPreviousNextWidget *bar = m_widget->searchBar();
    // Finds a button by its text or its tool tip, so it works for buttons that show just an icon,
    // and gives null if there is none, which the check below reports.
    const auto button = [bar](const QString &text) {
        for (QAbstractButton *candidate : bar->findChildren<QAbstractButton *>()) {
            if (candidate->text() == text || candidate->toolTip() == text)
                return candidate;
        }
        return static_cast<QAbstractButton *>(nullptr);
    };
    QAbstractButton *previous = button(u"Previous"_s);
    QAbstractButton *next = button(u"Next"_s);
    QAbstractButton *close = button(u"Close"_s);
    QVERIFY(previous && next && close);
    QVERIFY(!bar->contentsVisible());

    // "fox" is on the first and the second page; the buttons step with wrap-around.
    m_widget->setSearchString(u"fox"_s);
    QVERIFY(bar->contentsVisible());
    QCOMPARE(bar->matchText(), u"Showing match 1 of 2"_s);
    QCOMPARE(m_widget->pageNumber(), 1);
    // The bar slides in, and a click has to wait until the button can be seen.
    QTRY_VERIFY(next->isVisible());
    QTest::mouseClick(next, Qt::LeftButton);
    QCOMPARE(bar->matchText(), u"Showing match 2 of 2"_s);
    QCOMPARE(m_widget->pageNumber(), 2);
    QTest::mouseClick(next, Qt::LeftButton);
    QCOMPARE(bar->matchText(), u"Showing match 1 of 2"_s);
    QTest::mouseClick(previous, Qt::LeftButton);
    QCOMPARE(bar->matchText(), u"Showing match 2 of 2"_s);
    // Counted from 0, while the bar counts from 1: match 1 here is the "match 2 of 2" above.
    QCOMPARE(m_widget->currentMatch(), 1);

    // Not found is told by the bar, with nothing to step through.
    m_widget->setSearchString(u"zebra"_s);
    QCOMPARE(bar->matchText(), u"No matches for the phrase 'zebra'"_s);
    QVERIFY(!next->isEnabled() && !previous->isEnabled());
    QVERIFY(bar->contentsVisible());

    // Closing the bar ends the search.
    QTest::mouseClick(close, Qt::LeftButton);
    // Waits, as the search may end after the click has been handled; the checks that follow hold
    // once it has.
    QTRY_VERIFY(m_widget->searchString().isEmpty());
    QVERIFY(!bar->contentsVisible());
    QVERIFY(!m_widget->hasMatch());

    // So does rolling it up from outside, as the window does when it hides the search.
    m_widget->setSearchString(u"fox"_s);
    QVERIFY(bar->contentsVisible());
    // Unlike the Close button, this must end the search within the call: the next line checks
    // without waiting.
    bar->rollUp();
    QCOMPARE(m_widget->searchString(), QString());
    QVERIFY(!m_widget->hasMatch());
    QVERIFY(!bar->contentsVisible());
}

void tst_PdfWidgetImpl::wordsAreFoundAsTyped_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("matches");
    // The text is drawn as "infor-" at the end of one line and "mation" at the start of the next.
    // The hyphen is not typed by the person searching, so it must be dropped in matching.
    QTest::newRow("a word hyphenated at a line's end") << u"information"_s << 1;
    // Here the hyphen belongs to the word and is typed, so it must still match although the line
    // breaks right after it.
    QTest::newRow("a compound hyphenated at a line's end") << u"well-known words"_s << 1;
    QTest::newRow("a part of the hyphenated word") << u"infor"_s << 1;
    QTest::newRow("Hebrew") << u"שלום"_s << 2;
    // Found just once: in the last line a comma stands between the two words, and the search does
    // not skip it. Each word alone is found twice.
    QTest::newRow("Hebrew, two words") << u"שלום עולם"_s << 1;
    QTest::newRow("Hebrew, the second word") << u"עולם"_s << 2;
    QTest::newRow("Hebrew with its comma") << u"שלום, עולם"_s << 1;
    QTest::newRow("Arabic, set in its joined letter forms") << u"مرحبا"_s << 1;
    QTest::newRow("no hit") << u"zebra"_s << 0;
}

void tst_PdfWidgetImpl::wordsAreFoundAsTyped()
{
    // Hebrew and Arabic stand on the page from the right; the PDF holds their letters, and often
    // each letter, in the order they are drawn, left to right.
    QFETCH(QString, text);
    QFETCH(int, matches);
    const QFont font(u"DejaVu Sans"_s, 14);
    // QFontInfo tells which font is really used. A substitute could draw and encode the letters in
    // another way, and the counts would then mean nothing.
    if (QFontInfo(font).family() != font.family())
        QSKIP("the font DejaVu Sans (Debian package fonts-dejavu-core) is needed");
    const QString path = m_dir.filePath(u"scripts.pdf"_s);
    {
        // The painter and the writer live in this inner block, so the PDF is complete and closed
        // before the viewer opens it. The painter is declared last and therefore finishes first.
        QPdfWriter writer(path);
        writer.setPageSize(QPageSize(QPageSize::A5));
        QPainter painter(&writer);
        painter.setFont(font);
        const QStringList lines { u"Hebrew: שלום עולם end"_s, u"Arabic: مرحبا بالعالم end"_s,
            u"A word broken across lines: infor-"_s, u"mation and well-"_s, u"known words."_s,
            u"שלום, עולם."_s };
        for (int i = 0; i < lines.size(); ++i)
            painter.drawText(200, 400 + 300 * i, lines.at(i));
    }
    m_widget->setFileName(path);
    m_widget->setSearchString(text);
    QCOMPARE(m_widget->searchBar()->matchCount(), matches);
    // What is copied reads as it was typed too.
    m_widget->setZoomMode(PdfViewState::ZoomFitPage);
    // Fitting the page first brings all lines into the viewport, so its rectangle takes in the
    // whole text.
    const QString copied
        = m_widget->selectText(m_widget->viewport()->rect(), PdfTextSelector::RectangleSelection);
    // Copying treats the break differently from searching: the lines are joined, but the hyphen
    // stays, giving "infor-mation". The Hebrew line must come out in reading order with its comma
    // in place.
    for (const QString &line :
        { u"Hebrew: שלום עולם end"_s, u"infor-mation and well-known words."_s, u"שלום, עולם."_s })
        QVERIFY2(copied.contains(line), qPrintable(copied));
}

void tst_PdfWidgetImpl::selectionActionBar_data()
{
    QTest::addColumn<bool>("annotating");
    QTest::newRow("notes can be placed") << true;
    QTest::newRow("notes cannot be placed") << false;
}

void tst_PdfWidgetImpl::selectionActionBar()
{
    QFETCH(bool, annotating);
    // Set before text is selected, so that the state of the Add Note action checked below can
    // follow from it.
    m_annotator.allowed = annotating;
    m_widget->setFileName(m_pdf);
    ViewerSelectionActionBar *bar = m_widget->selectionActionBar();
    QVERIFY(!bar->actionBar()->isActive());

    // The top strip of the view, which holds the first lines of page 1 at the fit-to-width zoom of
    // a 600-pixel window.
    const QString text
        = m_widget->selectText(QRect(0, 0, 580, 150), PdfTextSelector::RectangleSelection);
    QVERIFY2(text.contains(u"Quick brown fox"_s), qPrintable(text));
    QVERIFY(bar->actionBar()->isActive());
    QVERIFY(bar->selectionRect().intersects(QRect(0, 0, 580, 150)));
    QCOMPARE(bar->addNoteAction()->isEnabled(), annotating);

    // Emptied first, so that the text found afterwards can have come just from the copy action.
    QApplication::clipboard()->clear();
    bar->copyAction()->trigger();
    QCOMPARE(QApplication::clipboard()->text(), text);

    // Add Note highlights the selection and lets it go; without annotating it does nothing.
    bar->addNoteAction()->trigger();
    QCOMPARE(m_annotator.highlights.size(), annotating ? 1 : 0);
    // The selection is dropped once it has become a highlight and kept when nothing was made of
    // it.
    QCOMPARE(m_widget->hasSelection(), !annotating);
    if (annotating)
        QVERIFY(!bar->actionBar()->isActive());
    // The annotator outlives this viewer, so what was recorded here must not be left for later
    // tests.
    m_annotator.highlights.clear();

    // For the row without annotating, the selection is still there at this point, and going back
    // to the hand tool has to drop it along with the bar.
    m_widget->setToolMode(PdfWidget::ToolMode::PanMode);
    QVERIFY(!m_widget->hasSelection());
    QVERIFY(!bar->actionBar()->isActive());
}

// The window's own Copy (the document's citation) has Ctrl+C too: with text selected the key copies
// the text, without a selection it is the window's.
void tst_PdfWidgetImpl::copyKeyTakesTheSelectionBeforeTheWindow()
{
    m_widget->setFileName(m_pdf);
    // Plays the part of the main window's action: the same key sequence on the same widget, so
    // both want the key press.
    QAction windowCopy(m_widget.get());
    windowCopy.setShortcut(QKeySequence::Copy);
    m_widget->addAction(&windowCopy);
    QSignalSpy windowCopied(&windowCopy, &QAction::triggered);
    // Qt matches shortcuts against the active window and the focused widget; without these steps
    // the key could miss the action whatever the viewer does.
    m_widget->activateWindow();
    m_widget->setFocus();
    QVERIFY(QTest::qWaitForWindowActive(m_widget.get()));

    const QString text
        = m_widget->selectText(QRect(0, 0, 580, 150), PdfTextSelector::RectangleSelection);
    QVERIFY(!text.isEmpty());
    QApplication::clipboard()->clear();
    QTest::keyClick(m_widget.get(), Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QApplication::clipboard()->text(), text);
    // The key must serve one side and not both, so the text is on the clipboard and the window's
    // action has not fired.
    QCOMPARE(windowCopied.size(), 0);

    // Drops the selection, after which the same key has to reach the window's action.
    m_widget->setToolMode(PdfWidget::ToolMode::PanMode);
    QVERIFY(!m_widget->hasSelection());
    QTest::keyClick(m_widget.get(), Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(windowCopied.size(), 1);
}

void tst_PdfWidgetImpl::linkAddressesOpenOnlyForWebAndMail_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<bool>("opens");
    QTest::newRow("https") << u"https://example.org/paper"_s << true;
    QTest::newRow("http") << u"http://example.org/"_s << true;
    QTest::newRow("mailto") << u"mailto:someone@example.org"_s << true;
    // QUrl turns the scheme into lower case when it parses, so this address counts as https.
    QTest::newRow("capital scheme") << u"HTTPS://EXAMPLE.ORG/"_s << true;
    QTest::newRow("file") << u"file:///etc/passwd"_s << false;
    QTest::newRow("javascript") << u"javascript:alert(1)"_s << false;
    QTest::newRow("our own scheme") << u"quillery://library/open"_s << false;
    QTest::newRow("ftp") << u"ftp://example.org/paper.pdf"_s << false;
    // Without a scheme this is a relative address, which names neither a web page nor a mail
    // address and has to be refused.
    QTest::newRow("no scheme") << u"evil.sh"_s << false;
}

void tst_PdfWidgetImpl::linkAddressesOpenOnlyForWebAndMail()
{
    QFETCH(QString, address);
    QFETCH(bool, opens);
    m_widget->setFileName(m_pdf);
    // Must be in place before the link is followed, or an accepted address would start a real
    // program.
    UrlCatcher desktop;
    const QUrl url(address);
    // The predicate and followLink() are tested side by side, so that the rule and what is done
    // with it cannot drift apart.
    QCOMPARE(PdfWidgetImpl::opensOnDesktop(url), opens);
    m_widget->followLink(PdfLinkTarget(url));
    QCOMPARE(desktop.opened, opens ? QList<QUrl> { url } : QList<QUrl>());
    // A refused address is not dropped in silence: the viewer says that it was not opened, and for
    // an accepted one it must not say so.
    QCOMPARE(m_widget->messageText().contains(u"was not opened"_s), !opens);
    QCOMPARE(m_widget->pageNumber(), 1);
}

void tst_PdfWidgetImpl::outlineAddressesOpenOnlyForWebAndMail_data()
{
    // The same table for both ways in, so an address added above is tested for the outline too.
    linkAddressesOpenOnlyForWebAndMail_data();
}

// The outline and the bookmarks hand their targets to the viewer as a link on a page does.
void tst_PdfWidgetImpl::outlineAddressesOpenOnlyForWebAndMail()
{
    QFETCH(QString, address);
    QFETCH(bool, opens);
    m_widget->setFileName(m_pdf);
    UrlCatcher desktop;
    const QUrl url(address);
    // Called through the base class, the interface through which targets from outside the page
    // arrive.
    PdfWidget *viewer = m_widget.get();
    viewer->openTarget(PdfLinkTarget(url));
    QCOMPARE(desktop.opened, opens ? QList<QUrl> { url } : QList<QUrl>());
    QCOMPARE(m_widget->messageText().contains(u"was not opened"_s), !opens);
    QCOMPARE(m_widget->pageNumber(), 1);
}

void tst_PdfWidgetImpl::clickedLinksAreFollowed_data()
{
    QTest::addColumn<QString>("word"); // the link's text on the first page
    QTest::addColumn<PdfWidget::ToolMode>("mode");
    QTest::addColumn<int>("page");
    QTest::addColumn<QList<QUrl>>("opened");
    QTest::addColumn<bool>("pageTop"); // whether the top of the page is to be in view
    QTest::newRow("place in the file")
        << u"XYZ"_s << PdfWidget::PanMode << 2 << QList<QUrl>() << false;
    QTest::newRow("named destination")
        << u"Named"_s << PdfWidget::PanMode << 2 << QList<QUrl>() << false;
    // This target names a page but no place on it, so the page is to be shown from its top, which
    // the last column checks.
    QTest::newRow("place without coordinates")
        << u"Null"_s << PdfWidget::PanMode << 2 << QList<QUrl>() << true;
    QTest::newRow("web address") << u"Web"_s << PdfWidget::PanMode << 1
                                 << QList<QUrl> { QUrl(u"https://example.org/paper"_s) } << false;
    // A link that starts a program leads nowhere: the page stays, and nothing goes to the desktop.
    QTest::newRow("program launch")
        << u"Launch"_s << PdfWidget::PanMode << 1 << QList<QUrl>() << false;
    QTest::newRow("text selection tool")
        << u"XYZ"_s << PdfWidget::FlowSelectionMode << 2 << QList<QUrl>() << false;
    QTest::newRow("rectangle selection tool")
        << u"Web"_s << PdfWidget::RectangleSelectionMode << 1
        << QList<QUrl> { QUrl(u"https://example.org/paper"_s) } << false;
    QTest::newRow("text highlight tool")
        << u"Named"_s << PdfWidget::HighlightTextMode << 2 << QList<QUrl>() << false;
}

void tst_PdfWidgetImpl::clickedLinksAreFollowed()
{
    QFETCH(QString, word);
    QFETCH(PdfWidget::ToolMode, mode);
    QFETCH(int, page);
    QFETCH(QList<QUrl>, opened);
    QFETCH(bool, pageTop);
    // Needed for the row with the highlight tool, as setToolMode() would otherwise refuse it and
    // the test would go on with the hand.
    m_annotator.allowed = true;
    m_widget->setToolMode(mode);
    m_widget->setFileName(m_pdf);
    // The search serves as a ruler: the rectangles of the found word tell where the link lies at
    // this zoom, with no coordinates written into the test.
    m_widget->setSearchString(word);
    const QList<QRect> rects = m_widget->currentMatchRects();
    QVERIFY(!rects.isEmpty());
    // Ends the search before the click, so neither its bar nor its marks are there to get in the
    // way. The rectangles are a copy and remain valid while the view does not move, which the next
    // line checks for the page.
    m_widget->setSearchString(QString());
    QCOMPARE(m_widget->pageNumber(), 1);

    UrlCatcher desktop;
    QTest::mouseClick(m_widget->viewport(), Qt::LeftButton, {}, rects.first().center());
    QCOMPARE(m_widget->pageNumber(), page);
    QCOMPARE(desktop.opened, opened);
    if (pageTop) {
        // The top may lie a little below the viewport's edge because of the gap between pages.
        // Within the upper quarter of the view counts as shown from the top.
        const QRect shown = m_widget->pageRectInViewport(page);
        QVERIFY2(shown.top() >= 0 && shown.top() < m_widget->viewport()->height() / 4,
            qPrintable(u"page %1 starts at %2"_s.arg(page).arg(shown.top())));
    }
    // A click on a link is not a stroke of the tool.
    QVERIFY(m_annotator.highlights.isEmpty());
    QVERIFY(!m_widget->hasSelection());
}

// A stroke that starts on a link is the tool's: it selects from the press point on, and the link
// stays where it is.
void tst_PdfWidgetImpl::dragFromALinkSelects()
{
    m_widget->setToolMode(PdfWidget::FlowSelectionMode);
    m_widget->setFileName(m_pdf);
    m_widget->setSearchString(u"XYZ"_s);
    // Both words are looked up before the stroke, and the search is ended afterwards, so that the
    // stroke meets a plain page.
    const QList<QRect> first = m_widget->currentMatchRects();
    m_widget->setSearchString(u"Named"_s);
    const QList<QRect> last = m_widget->currentMatchRects();
    QVERIFY(!first.isEmpty() && !last.isEmpty());
    m_widget->setSearchString(QString());

    const QPoint from = first.first().center();
    const QPoint to = last.first().center();
    QWidget *port = m_widget->viewport();
    QTest::mousePress(port, Qt::LeftButton, {}, from);
    // A stop halfway, so that the stroke reaches the viewer as a movement and not as a single jump
    // to its end.
    QTest::mouseMove(port, (from + to) / 2);
    QTest::mouseMove(port, to);
    QTest::mouseRelease(port, Qt::LeftButton, {}, to);
    QCOMPARE(m_widget->pageNumber(), 1);
    // "FitV" is expected among the text between the two links, so finding it shows that the
    // selection runs on from the press point.
    QVERIFY(m_widget->selection().selectedText().contains(u"FitV"_s));
}

// With the hand tool a press on a link waits for the click: pulling from there neither pans nor
// follows the link.
void tst_PdfWidgetImpl::dragFromALinkInTheHandToolMovesNothing()
{
    m_widget->setFileName(m_pdf);
    QCOMPARE(m_widget->toolMode(), PdfWidget::PanMode);
    m_widget->setSearchString(u"XYZ"_s);
    const QList<QRect> link = m_widget->currentMatchRects();
    QVERIFY(!link.isEmpty());
    m_widget->setSearchString(QString());
    QScrollBar *bar = m_widget->verticalScrollBar();
    const int before = bar->value();
    // Leaves room to scroll by more than the 80 pixels of the pull. With no room, an unchanged
    // scroll bar would say nothing.
    QVERIFY(bar->maximum() > before + 100);

    const QPoint from = link.first().center();
    const QPoint to = from - QPoint(0, 80);
    QWidget *port = m_widget->viewport();
    QTest::mousePress(port, Qt::LeftButton, {}, from);
    QTest::mouseMove(port, from - QPoint(0, 40));
    QTest::mouseMove(port, to);
    // Released 80 pixels above the press point, so this is no click on the link and the page must
    // stay too.
    QTest::mouseRelease(port, Qt::LeftButton, {}, to);
    QCOMPARE(bar->value(), before);
    QCOMPARE(m_widget->pageNumber(), 1);
}

// No browser on the computer: xdg-open fails and says so on its error output only, so the viewer
// says that no program opens the address, which is on the clipboard.
void tst_PdfWidgetImpl::webLinkWithoutABrowserSaysSo()
{
    QTemporaryDir bin;
    QVERIFY(bin.isValid());
    QFile script(bin.filePath(u"xdg-open"_s));
    QVERIFY(script.open(QIODevice::WriteOnly));
    // Acts like the real tool when it finds no browser: a line on the error output and an exit
    // code other than 0.
    script.write(
        "#!/bin/sh\necho \"xdg-open: no method available for opening '$1'\" >&2\nexit 3\n");
    script.close();
    QVERIFY(script.setPermissions(
        QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
    const QByteArray path = qgetenv("PATH");
    // The directory goes in front, so this xdg-open is found before an installed one, while the
    // rest of the path still serves the shell that runs the script.
    qputenv("PATH", QFile::encodeName(bin.path()) + ':' + path);
    DesktopLinkOpener opener(u"xdg-open"_s);
    QDesktopServices::setUrlHandler(u"https"_s, &opener, "open");
    QSignalSpy finished(&opener, &DesktopLinkOpener::finished);

    m_widget->setFileName(m_pdf);
    m_widget->setSearchString(u"Web"_s);
    const QList<QRect> rects = m_widget->currentMatchRects();
    QVERIFY(!rects.isEmpty());
    m_widget->setSearchString(QString());
    QTest::mouseClick(m_widget->viewport(), Qt::LeftButton, {}, rects.first().center());
    // The result is kept and tested after the handler and PATH have been put back, because a
    // failing QVERIFY leaves the function at once.
    const bool done = finished.wait(10000);
    QDesktopServices::unsetUrlHandler(u"https"_s);
    qputenv("PATH", path);
    QVERIFY(done);
    // Waited for, since the message may be set after the signal the spy has seen.
    QTRY_VERIFY(m_widget->messageText().startsWith(u"No program on this computer opens"_s));
    QCOMPARE(QGuiApplication::clipboard()->text(), u"https://example.org/paper"_s);
}

void tst_PdfWidgetImpl::cursorShowsWhatIsUnderThePointer_data()
{
    QTest::addColumn<QString>("at");
    QTest::addColumn<PdfWidget::ToolMode>("mode");
    QTest::addColumn<Qt::CursorShape>("shape");
    QTest::newRow("link, hand tool") << u"link"_s << PdfWidget::PanMode << Qt::PointingHandCursor;
    QTest::newRow("link, text selection")
        << u"link"_s << PdfWidget::FlowSelectionMode << Qt::PointingHandCursor;
    QTest::newRow("highlight, text selection")
        << u"highlight"_s << PdfWidget::FlowSelectionMode << Qt::ArrowCursor;
    QTest::newRow("paper, hand tool") << u"paper"_s << PdfWidget::PanMode << Qt::OpenHandCursor;
    QTest::newRow("paper, text selection")
        << u"paper"_s << PdfWidget::FlowSelectionMode << Qt::IBeamCursor;
    QTest::newRow("paper, rectangle selection")
        << u"paper"_s << PdfWidget::RectangleSelectionMode << Qt::CrossCursor;
}

void tst_PdfWidgetImpl::cursorShowsWhatIsUnderThePointer()
{
    QFETCH(QString, at);
    QFETCH(PdfWidget::ToolMode, mode);
    QFETCH(Qt::CursorShape, shape);
    m_widget->setFileName(m_pdf);
    // A first search that is ended again, to let any scrolling it causes happen before positions
    // are measured.
    m_widget->setSearchString(u"Web"_s);
    m_widget->setSearchString(QString());
    // Where the link's word is once the view has settled.
    QTest::qWait(100);
    m_widget->setSearchString(u"Web"_s);
    const QList<QRect> link = m_widget->currentMatchRects();
    QVERIFY(!link.isEmpty());
    const PdfRect band(1, QPointF(100, 300), QSizeF(60, -40));
    auto collection = QSharedPointer<AnnotationCollection>::create();
    collection->addAnnotation(Annotation::Pointer(new PdfHighlight(
        { band }, u"hash"_s, QString(), QDateTime(), Annotation::Linked, QString())));
    m_widget->setNoteCollection(collection);
    m_widget->setToolMode(mode);

    const QHash<QString, QPoint> points {
        { u"link"_s, link.first().center() },
        { u"highlight"_s, m_widget->renderer()->mapPageToViewport(band).center() },
        { u"paper"_s, m_widget->renderer()->mapPageToViewport(PdfPoint(1, { 350, 200 })) },
    };
    const QPoint point = points.value(at);
    // The pointer has to be over the viewport for its cursor to be looked at.
    QVERIFY(m_widget->viewport()->rect().contains(point));
    // From elsewhere: a move to where the pointer already is would not be delivered.
    QTest::mouseMove(m_widget->viewport(), point + QPoint(0, 40));
    QTest::mouseMove(m_widget->viewport(), point);
    // Polled, as the move may be handled a moment later than it is sent.
    QTRY_COMPARE(m_widget->viewport()->cursor().shape(), shape);
}

// The hand drags the pages with the pointer; pulled on past the top or the end of the file, the
// pages follow as soon as the pointer turns back, not only once it is back where it started.
void tst_PdfWidgetImpl::handDragsThePages()
{
    m_widget->setFileName(m_pdf);
    QScrollBar *bar = m_widget->verticalScrollBar();
    // The strokes below go up to 150 pixels past an end, and a shorter range would let one stroke
    // run into both ends.
    QVERIFY(bar->maximum() > 200);
    QWidget *port = m_widget->viewport();
    const QPoint start(300, 200);

    QTest::mousePress(port, Qt::LeftButton, {}, start);
    QTest::mouseMove(port, start + QPoint(0, -60));
    // The page follows the pointer one to one: 60 pixels up moves the scroll bar from 0 to 60.
    QCOMPARE(bar->value(), 60);
    QTest::mouseMove(port, start + QPoint(0, 150)); // past the top
    QCOMPARE(bar->value(), 0);
    // Back by 30 from the lowest point, so the pages move by 30 at once. Measured from the press
    // point the pointer would still be 120 too low, and the scroll bar would stay at 0.
    QTest::mouseMove(port, start + QPoint(0, 120));
    QCOMPARE(bar->value(), 30);
    QTest::mouseRelease(port, Qt::LeftButton, {}, start + QPoint(0, 120));

    m_widget->goToEnd();
    const int end = bar->maximum();
    QTest::mousePress(port, Qt::LeftButton, {}, start);
    QTest::mouseMove(port, start + QPoint(0, -150)); // past the end
    QCOMPARE(bar->value(), end);
    QTest::mouseMove(port, start + QPoint(0, -110));
    // The same at the other end: 40 pixels back from the furthest point give 40 less than the
    // maximum.
    QCOMPARE(bar->value(), end - 40);
    QTest::mouseRelease(port, Qt::LeftButton, {}, start + QPoint(0, -110));

    // A drag pulled past the top that ends on a link is no click on the link.
    m_widget->goToStart();
    m_widget->setSearchString(u"XYZ"_s);
    const QPoint link = m_widget->currentMatchRects().value(0).center();
    m_widget->setSearchString(QString());
    QCOMPARE(bar->value(), 0);
    // Pressed on the page above the link and pulled down 100 pixels. The pages are at the top and
    // cannot follow, so the link keeps its place and the release lands on it; an unmoved page is
    // thus no sign of a click.
    QTest::mousePress(port, Qt::LeftButton, {}, link - QPoint(0, 100));
    QTest::mouseMove(port, link - QPoint(0, 40));
    QTest::mouseMove(port, link);
    QTest::mouseRelease(port, Qt::LeftButton, {}, link);
    QCOMPARE(m_widget->pageNumber(), 1);
}

// The annotation clicked is the one the notes of the tab and the enrichments see selected; a
// click beside it lets it go.
void tst_PdfWidgetImpl::clickSelectsTheAnnotationUnderIt()
{
    m_widget->setFileName(m_pdf);
    const PdfRect band(1, QPointF(100, 300), QSizeF(60, -40));
    const Annotation::Pointer highlight(new PdfHighlight(
        { band }, u"hash"_s, QString(), QDateTime(), Annotation::Linked, QString()));
    auto collection = QSharedPointer<AnnotationCollection>::create();
    collection->addAnnotation(highlight);
    m_widget->setNoteCollection(collection);
    // The model shared with the other views. The test reads the selection from it and not from the
    // viewer.
    const QSharedPointer<AnnotationSelectionModel> selection = m_widget->annotationSelection();

    QWidget *port = m_widget->viewport();
    const QPoint inBand = m_widget->renderer()->mapPageToViewport(band).center();
    QTest::mouseClick(port, Qt::LeftButton, {}, inBand);
    QCOMPARE(selection->selectedAnnotations(), QList<Annotation::Pointer> { highlight });
    QTest::mouseClick(
        port, Qt::LeftButton, {}, m_widget->renderer()->mapPageToViewport(PdfPoint(1, { 350, 200 })));
    QVERIFY(selection->selectedAnnotations().isEmpty());

    // A selected highlight that is removed leaves the selection, and no outline stays behind.
    QTest::mouseClick(port, Qt::LeftButton, {}, inBand);
    // With an annotation selected, this gives the rectangles of its outline, though no search is
    // running.
    QVERIFY(!m_widget->currentMatchRects().isEmpty());
    // The collection is not touched: unlinking the highlight is enough to take it out of the
    // selection, and that must have happened when the call returns.
    highlight->unlink();
    QVERIFY(selection->selectedAnnotations().isEmpty());
    QVERIFY(m_widget->currentMatchRects().isEmpty());
}

void tst_PdfWidgetImpl::noteIconsTakeTheNotesColour_data()
{
    QTest::addColumn<QString>("author");
    QTest::addColumn<QString>("text");
    QTest::newRow("own note") << QString() << u"read again"_s;
    QTest::newRow("another's note") << u"Ann"_s << u"see page 3"_s;
    // Its text wiped out, a note is still there to be seen, opened or removed.
    QTest::newRow("note without text") << QString() << QString();
}

void tst_PdfWidgetImpl::noteIconsTakeTheNotesColour()
{
    QFETCH(QString, author);
    QFETCH(QString, text);
    m_widget->setFileName(m_pdf);
    m_widget->setZoomMode(PdfViewState::ZoomCustom);
    m_widget->setZoom(1.0);
    m_widget->goToStart();
    Annotation::Pointer note(new PdfNote(PdfPoint(1, { 350, 300 }), u"hash"_s, author, QDateTime(),
        QDateTime(), QString(), text, Annotation::Linked));
    auto collection = QSharedPointer<AnnotationCollection>::create();
    collection->addAnnotation(note);
    m_widget->setNoteCollection(collection);

    // The icon stands on the note's point, over blank paper.
    const QPoint corner = m_widget->renderer()->mapPageToViewport(note->position());
    // The middle of the icon, one pixel to the left, reached from its bottom-left corner by going
    // right and up.
    const QPoint inside = corner
        + QPoint(m_widget->noteIconSize().width() / 2 - 1, -m_widget->noteIconSize().height() / 2);
    const QColor pixel = m_widget->viewport()->grab().toImage().pixelColor(inside);
    // Tested first because white has no hue: hsvHue() would give -1 and the comparison below would
    // mean nothing.
    QVERIFY(!isWhite(pixel.rgb()));
    // Hues go round a circle of 360 degrees. 350 and 10 differ by 340 as numbers but by 20 on the
    // circle, so the smaller of the two ways round is compared.
    const int hueApart = std::abs(pixel.hsvHue() - note->color().hsvHue());
    QVERIFY2(std::min(hueApart, 360 - hueApart) < 25,
        qPrintable(u"%1 against %2"_s.arg(pixel.name(), note->color().name())));
}

void tst_PdfWidgetImpl::noteIconReachesIntoViewFromThePageBelow()
{
    m_widget->setFileName(m_pdf);
    m_widget->setZoomMode(PdfViewState::ZoomCustom);
    m_widget->setZoom(1.0);
    m_widget->goToStart();
    PdfRenderer *renderer = m_widget->renderer();
    const int height = m_widget->viewport()->height();
    const int below = 4;
    // The icon has to be taller than the 4 pixels hidden below the edge plus the 2 rows up to the
    // sample point, or the pixel read at the end would lie above it.
    QVERIFY(m_widget->noteIconSize().height() > below + 2);
    // Page 2's top edge a few pixels under the view: the page itself is out of view.
    QScrollBar *bar = m_widget->verticalScrollBar();
    // Scrolls by the difference between where page 2 starts and where it should start. With its
    // top at 790 and a viewport 485 high, the scroll bar moves on by 790 - 489 = 301 and the top
    // lands at 489.
    bar->setValue(bar->value() + renderer->pageRectInViewport(2).top() - (height + below));
    QCOMPARE(renderer->pageRectInViewport(2).top(), height + below);
    // The renderer does not list page 2 as visible, so painting the icon takes more than a walk
    // through the visible pages.
    for (const auto &region : renderer->visibleRegions())
        QVERIFY(region.first != 2);
    const QImage bare = m_widget->viewport()->grab().toImage();

    // A note at the top of page 2 stands its icon above that edge, into the view.
    Annotation::Pointer note(new PdfNote(PdfPoint(2, { 300, 792 }), u"hash"_s, QString(),
        QDateTime(), QDateTime(), QString(), u"read again"_s, Annotation::Linked));
    auto collection = QSharedPointer<AnnotationCollection>::create();
    collection->addAnnotation(note);
    m_widget->setNoteCollection(collection);
    const QImage annotated = m_widget->viewport()->grab().toImage();
    const QPoint corner = renderer->mapPageToViewport(note->position());
    // Confirms that y 792 is the very top of page 2, on the edge placed above.
    QCOMPARE(corner.y(), height + below);
    // Two rows above the bottom of the view, which is 6 pixels above the note's point and so
    // within the icon.
    const QPoint inside(corner.x() + m_widget->noteIconSize().width() / 2, height - 2);
    QVERIFY(annotated.pixel(inside) != bare.pixel(inside));
}

namespace {
// Half past midnight today. The rows and the highlights they are compared with call this
// separately, and both have to get the same time for the texts to agree.
QDateTime highlightTime()
{
    return QDateTime(QDate::currentDate(), QTime(0, 30));
}
} // namespace

void tst_PdfWidgetImpl::toolTipsTellWhoseAnnotation_data()
{
    QTest::addColumn<QString>("at");
    QTest::addColumn<QString>("place");
    QTest::addColumn<QString>("toolTip");
    // A time of its own: one taken now could fall in the next minute by the time it is shown.
    const QString today = DateUtils::autoRelativeDateString(highlightTime());
    // Notes are named without a date, while the highlights below have theirs in brackets.
    QTest::newRow("own note") << u"own note"_s << QString() << u"Your Note"_s;
    QTest::newRow("another's note in a group")
        << u"their note"_s << u"Reading group"_s << u"Ann's Note in 'Reading group'"_s;
    // The name of 34 characters is cut to its first 19 and an ellipsis, 20 in all. The shorter
    // names in the other rows stay whole.
    QTest::newRow("long place name shortened")
        << u"own note"_s << u"Seminar on the history of printing"_s
        << u"Your Note in 'Seminar on the hist\u2026'"_s;
    QTest::newRow("own highlight")
        << u"own highlight"_s << QString() << u"Highlighted by you (%1)"_s.arg(today);
    QTest::newRow("another's highlight") << u"their highlight"_s << u"My Library"_s
                                         << u"Highlighted by Ann (%1) in 'My Library'"_s.arg(today);
    // A note icon lying on a highlight: the highlight is told.
    QTest::newRow("note icon on a highlight")
        << u"icon on highlight"_s << QString() << u"Highlighted by you (%1)"_s.arg(today);
    // The collection has a name in this row, yet over blank paper there must be no tool tip at
    // all, not one that tells just the place.
    QTest::newRow("blank paper") << u"blank"_s << u"My Library"_s << QString();
}

void tst_PdfWidgetImpl::toolTipsTellWhoseAnnotation()
{
    QFETCH(QString, at);
    QFETCH(QString, place);
    QFETCH(QString, toolTip);
    m_widget->setFileName(m_pdf);
    m_widget->setZoomMode(PdfViewState::ZoomCustom);
    m_widget->setZoom(1.0);
    m_widget->goToStart();
    const auto makeHighlight = [](const PdfRect &band, const QString &author) {
        return Annotation::Pointer(new PdfHighlight(
            { band }, u"hash"_s, author, highlightTime(), Annotation::Linked, QString()));
    };
    auto collection = QSharedPointer<NamedCollection>::create(place);
    collection->addAnnotation(makeNote(PdfPoint(1, { 100, 750 }), QString()));
    collection->addAnnotation(makeNote(PdfPoint(1, { 100, 600 }), u"Ann"_s));
    collection->addAnnotation(makeHighlight(PdfRect(1, QPointF(200, 700), QSizeF(150, -30)), {}));
    collection->addAnnotation(
        makeHighlight(PdfRect(1, QPointF(200, 500), QSizeF(150, -30)), u"Ann"_s));
    // Lies within the user's own highlight at y 700 to 670. The tool tip tells the highlight here,
    // although annotationAtPoint() would pick the note, as hitTesting() shows.
    collection->addAnnotation(makeNote(PdfPoint(1, { 280, 690 }), QString()));
    m_widget->setNoteCollection(collection);

    PdfRenderer *renderer = m_widget->renderer();
    const QHash<QString, QPoint> points {
        { u"own note"_s, inNoteIcon(100, 750) },
        { u"their note"_s, inNoteIcon(100, 600) },
        { u"own highlight"_s, renderer->mapPageToViewport(PdfPoint(1, { 330, 680 })) },
        { u"their highlight"_s, renderer->mapPageToViewport(PdfPoint(1, { 330, 480 })) },
        { u"icon on highlight"_s, inNoteIcon(280, 690) },
        { u"blank"_s, renderer->mapPageToViewport(PdfPoint(1, { 400, 300 })) },
    };
    const QPoint point = points.value(at);
    QVERIFY(m_widget->viewport()->rect().contains(point));
    QCOMPARE(m_widget->annotationToolTip(point), toolTip);

    // Hovering shows it.
    QToolTip::hideText();
    // The event Qt sends when the pointer rests. The tip was hidden first, because its text is
    // kept for the whole application and could stem from the row before.
    QHelpEvent help(QEvent::ToolTip, point, m_widget->viewport()->mapToGlobal(point));
    QApplication::sendEvent(m_widget->viewport(), &help);
    QCOMPARE(QToolTip::text(), toolTip);
    QToolTip::hideText();
}

void tst_PdfWidgetImpl::noteEditorNamesTheAuthor_data()
{
    QTest::addColumn<QString>("author");
    QTest::addColumn<QString>("shown");
    QTest::newRow("own note") << QString() << u"You"_s;
    QTest::newRow("another's note") << u"Ann"_s << u"Ann"_s;
}

void tst_PdfWidgetImpl::noteEditorNamesTheAuthor()
{
    QFETCH(QString, author);
    QFETCH(QString, shown);
    m_annotator.allowed = true;
    m_widget->setFileName(m_pdf);
    const Annotation::Pointer note(new PdfNote(PdfPoint(1, { 100, 750 }), u"hash"_s, author,
        QDateTime(), QDateTime(), QString(), u"text"_s, Annotation::Linked));
    m_widget->noteEditTool()->editNote(note);
    QVERIFY(m_widget->noteEditor()->isVisible());
    QCOMPARE(m_widget->noteEditor()->author(), shown);
    // The user's own note can be edited, while one with another author opens for reading alone,
    // even though annotating is allowed here.
    QCOMPARE(m_widget->noteEditor()->isReadOnly(), !author.isEmpty());
}

// Makes the application object and runs all slots. The include after it brings in the generated
// meta-object code, needed because classes with Q_OBJECT are declared in this source file and not
// in a header.
QTEST_MAIN(tst_PdfWidgetImpl)
#include "tst_PdfWidgetImpl.moc"
