/*
 * Checks a splitter that hides and shows one of its two panes, the arrow on its handle that does
 * this by mouse, and a helper that lets a thin handle be grabbed from a few pixels away. Hiding
 * stores the main pane's width in the global settings, and showing takes it from there unless the
 * other pane would get less than its size hint. The handle turns a click in its middle band into a
 * toggle, except under macOS styling. The fixtures fix sizes in pixels, so the expected widths can
 * be worked out by hand.
 */
#include <ui/dialogs/SplitterHandleFuzzer.h>
#include <ui/dialogs/SplitterHandleToggle.h>
#include <ui/dialogs/SplitterToggle.h>

#include <shared/GlobalSettings.h>
#include <shared/Platform.h>
#include <shared/Settings.h>

#include <common/SandboxedTestMain.h>

#include <QApplication>
#include <QHelpEvent>
#include <QHoverEvent>
#include <QImage>
#include <QSignalSpy>
#include <QTest>
#include <QToolTip>
#include <QWidget>

using namespace Qt::StringLiterals;

namespace {

// Has a size hint chosen by the test, since that hint decides how much room the pane gets when it
// is shown with no usable remembered width.
class HintedPane final : public QWidget
{
public:
    HintedPane(int hintWidth, QWidget *parent)
        : QWidget(parent)
        , m_hint(hintWidth, 100)
    {
    }
    QSize sizeHint() const override { return m_hint; }

private:
    QSize m_hint;
};

// A 502-pixel splitter of a main pane and a collapsible one, with handles 2 pixels wide.
struct Split
{
    // Declared first because members are initialized in this order and both panes take the
    // splitter as their parent. It also deletes them as its children.
    SplitterToggle splitter;
    QWidget *main;
    HintedPane *pane;

    explicit Split(int paneHint, int handleWidth = 2)
        : main(new QWidget(&splitter))
        , pane(new HintedPane(paneHint, &splitter))
    {
        splitter.setHandleWidth(handleWidth);
        splitter.addWidget(main);
        splitter.addWidget(pane);
        splitter.setPanes(main, pane);
        // 300 + 2 + 200 = 502, so with the default handle the sizes set below are taken as they
        // are. A 6-pixel handle leaves 496 for the panes, and QSplitter adjusts the sizes.
        splitter.resize(502, 200);
        splitter.show();
        splitter.setSizes({ 300, 200 });
    }

    SplitterHandleToggle *handle() const
    {
        // QSplitter numbers a handle by the widget to its right and keeps handle 0 hidden, so 1 is
        // the one between the panes. The cast gives null for a handle of another type, which the
        // callers check.
        return qobject_cast<SplitterHandleToggle *>(splitter.handle(1));
    }
};

// Makes widgets built in its lifetime take another system's look.
struct StylingOperatingSystem
{
    // Initialized before the constructor body runs, so it holds the system in force before the
    // change.
    Platform::OperatingSystem saved = Platform::stylingOperatingSystem();
    explicit StylingOperatingSystem(Platform::OperatingSystem os)
    {
        Platform::setStylingOperatingSystem(os);
    }
    // A failed QVERIFY or QCOMPARE returns from the test early; restoring in the destructor covers
    // that path too, and later tests keep their look.
    ~StylingOperatingSystem() { Platform::setStylingOperatingSystem(saved); }
};

} // namespace

class TestSplitterToggle : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void showingRestoresTheWidthBeforeHiding_data();
    void showingRestoresTheWidthBeforeHiding();
    void theRememberedWidthOutlivesTheSplitter();
    void theArrowZoneIsTheMiddleBand_data();
    void theArrowZoneIsTheMiddleBand();
    void onlyAClickOnTheArrowTogglesThePane_data();
    void onlyAClickOnTheArrowTogglesThePane();
    void theArrowAndItsTooltipFollowThePane_data();
    void theArrowAndItsTooltipFollowThePane();
    void theFuzzerWidensTheHandle_data();
    void theFuzzerWidensTheHandle();
    void hoveringNearAHandleOverAPaneShowsTheSplitCursor();
};

// QTest calls this before each test and each data row. The remembered width lives in the global
// settings, so without the removal one row would decide the result of the next.
void TestSplitterToggle::init()
{
    Settings::global()->remove(Settings::View_SplitterBeforeHide);
}

void TestSplitterToggle::showingRestoresTheWidthBeforeHiding_data()
{
    QTest::addColumn<int>("paneHint");
    QTest::addColumn<int>("remembered"); // 0: hidden by the splitter itself
    QTest::addColumn<int>("mainWidthShown");
    // The panes share 500 pixels. Restoring 300 leaves 200 for the pane, enough for its hint of
    // 150.
    QTest::newRow("hidden here, the pane's hint fits") << 150 << 0 << 300;
    // With -1 stored the pane gets its hint, so the main pane has 500 - 150 = 350.
    QTest::newRow("nothing remembered: the pane's hint") << 150 << -1 << 350;
    // Restoring 400 would leave 100 for a pane that asks for 250, so the hint wins: 500 - 250 =
    // 250.
    QTest::newRow("remembered width leaves too little room") << 250 << 400 << 250;
}

void TestSplitterToggle::showingRestoresTheWidthBeforeHiding()
{
    QFETCH(int, paneHint);
    QFETCH(int, remembered);
    QFETCH(int, mainWidthShown);
    if (remembered != 0)
        Settings::global()->setValue(Settings::View_SplitterBeforeHide, remembered);
    Split split(paneHint);

    if (remembered == 0) {
        split.splitter.togglePaneVisibility();
        QCOMPARE(split.splitter.rememberedWidth(), 300);
    } else {
        // Collapsing the pane through setSizes() goes past the toggle, so the value seeded above
        // must still be the remembered one.
        split.splitter.setSizes({ 500, 0 });
    }
    QVERIFY(!split.splitter.isCollapsablePaneVisible());
    split.splitter.togglePaneVisibility();

    QVERIFY(split.splitter.isCollapsablePaneVisible());
    QCOMPARE(split.splitter.sizes().first(), mainWidthShown);
    // Showing stores the width really used: in the last row the 400 gives way to 250.
    QCOMPARE(split.splitter.rememberedWidth(), mainWidthShown);
    // Showing a shown pane changes nothing.
    split.splitter.ensureCollapsablePaneIsVisible();
    QCOMPARE(split.splitter.sizes().first(), mainWidthShown);
}

void TestSplitterToggle::theRememberedWidthOutlivesTheSplitter()
{
    // -1 means that nothing is remembered, as init() has just removed the setting.
    QCOMPARE(Split(100).splitter.rememberedWidth(), -1);
    {
        // The inner scope destroys the splitter before the setting is read, so the value can't
        // come from the object itself.
        Split split(100);
        split.splitter.ensureCollapsablePaneIsNotVisible();
    }
    QCOMPARE(Settings::global()->value(Settings::View_SplitterBeforeHide).toInt(), 300);
    QCOMPARE(Split(100).splitter.rememberedWidth(), 300);
}

void TestSplitterToggle::theArrowZoneIsTheMiddleBand_data()
{
    QTest::addColumn<int>("height");
    QTest::addColumn<int>("y");
    QTest::addColumn<bool>("inside");
    // The middle of 100 is 50 and the band reaches 20 pixels to either side, both ends included:
    // 30 to 70.
    QTest::newRow("100 high, top edge") << 100 << 30 << true;
    QTest::newRow("100 high, above") << 100 << 29 << false;
    QTest::newRow("100 high, bottom edge") << 100 << 70 << true;
    QTest::newRow("100 high, below") << 100 << 71 << false;
    // 101 / 2 is 50 in whole numbers, so the band is still 30 to 70 and 71 lies outside.
    QTest::newRow("101 high, same middle") << 101 << 71 << false;
}

void TestSplitterToggle::theArrowZoneIsTheMiddleBand()
{
    QFETCH(int, height);
    QFETCH(int, y);
    QFETCH(bool, inside);
    QSplitter splitter;
    SplitterHandleToggle handle(Qt::Horizontal, &splitter);
    handle.resize(6, height);
    QCOMPARE(handle.hitsArrow(QPoint(0, y)), inside);
    // Columns 0 and 5 are the two edges of the 6-pixel handle: its whole width counts, and only
    // the height decides.
    QCOMPARE(handle.hitsArrow(QPoint(5, y)), inside);
}

void TestSplitterToggle::onlyAClickOnTheArrowTogglesThePane_data()
{
    QTest::addColumn<int>("pressY");
    QTest::addColumn<int>("releaseY"); // released where pressed unless it differs
    QTest::addColumn<bool>("rightButton");
    QTest::addColumn<bool>("macStyling");
    QTest::addColumn<bool>("rubberBand"); // the splitter moves on release, as some styles have it
    QTest::addColumn<bool>("clicked");
    QTest::addColumn<bool>("toggled");
    // The handle is 200 high, so the arrow's band runs from 80 to 120: 100 is inside and 10 is
    // outside.
    QTest::newRow("click on the arrow") << 100 << 100 << false << false << false << true << true;
    QTest::newRow("click, rubber-band resizing")
        << 100 << 100 << false << false << true << true << true;
    QTest::newRow("moved a pixel: a drag")
        << 100 << 101 << false << false << false << false << false;
    QTest::newRow("pressed outside, released inside")
        << 10 << 100 << false << false << false << false << false;
    QTest::newRow("right button") << 100 << 100 << true << false << false << false << false;
    // The handle still reports the click, but the pane stays as it is.
    QTest::newRow("macOS styling: not connected")
        << 100 << 100 << false << true << false << true << false;
}

void TestSplitterToggle::onlyAClickOnTheArrowTogglesThePane()
{
    QFETCH(int, pressY);
    QFETCH(int, releaseY);
    QFETCH(bool, rightButton);
    QFETCH(bool, macStyling);
    QFETCH(bool, rubberBand);
    QFETCH(bool, clicked);
    QFETCH(bool, toggled);
    // This has to come before the splitter, because widgets take the styling system's look when
    // they are built.
    StylingOperatingSystem styling(macStyling ? Platform::Mac : Platform::Linux);
    Split split(100, 6);
    SplitterHandleToggle *handle = split.handle();
    QVERIFY(handle);
    // The rows' y positions rely on this height.
    QCOMPARE(handle->height(), 200);
    split.splitter.setOpaqueResize(!rubberBand);
    QSignalSpy clicks(handle, &SplitterHandleToggle::clicked);
    const Qt::MouseButton button = rightButton ? Qt::RightButton : Qt::LeftButton;

    QTest::mousePress(handle, button, {}, QPoint(3, pressY));
    if (releaseY != pressY)
        QTest::mouseMove(handle, QPoint(3, releaseY));
    QTest::mouseRelease(handle, button, {}, QPoint(3, releaseY));

    QCOMPARE(clicks.count(), clicked ? 1 : 0);
    QCOMPARE(split.splitter.isCollapsablePaneVisible(), !toggled);
    if (toggled) {
        QVERIFY(!handle->isOpen());
        // Hiding the pane moves the handle to the splitter's edge, away from the pointer, so the
        // handle must also forget that the pointer was on the arrow.
        QVERIFY(!handle->isInsideArrowArea());
    }
}

void TestSplitterToggle::theArrowAndItsTooltipFollowThePane_data()
{
    QTest::addColumn<bool>("paneShown");
    QTest::addColumn<int>("os");
    QTest::addColumn<int>("arrowTopX"); // where the arrow's top row is drawn
    QTest::addColumn<QString>("tooltip");
    // The arrow's top row is one black pixel. It sits at the left when the pane is shown and
    // further right when it is hidden, and Linux draws it one pixel to the right of Windows.
    QTest::newRow("shown, Windows")
        << true << int(Platform::Windows) << 0 << u"Hide document details"_s;
    QTest::newRow("shown, Linux") << true << int(Platform::Linux) << 1
                                  << u"Hide document details"_s;
    QTest::newRow("hidden, Windows")
        << false << int(Platform::Windows) << 3 << u"Show document details"_s;
    QTest::newRow("hidden, Linux")
        << false << int(Platform::Linux) << 4 << u"Show document details"_s;
}

void TestSplitterToggle::theArrowAndItsTooltipFollowThePane()
{
    QFETCH(bool, paneShown);
    QFETCH(int, os);
    QFETCH(int, arrowTopX);
    QFETCH(QString, tooltip);
    StylingOperatingSystem styling { Platform::OperatingSystem(os) };
    Split split(100, 6);
    if (!paneShown)
        split.splitter.ensureCollapsablePaneIsNotVisible();
    SplitterHandleToggle *handle = split.handle();
    QVERIFY(handle);
    const int middle = handle->height() / 2;

    const QImage image = handle->grab().toImage();
    QList<int> blackInTopRow;
    for (int x = 0; x < image.width(); ++x) {
        // The arrow is centred on the middle, so its top row lies 2 pixels above it. Collecting
        // the black pixels of that row shows that there is exactly one, and where.
        if (image.pixel(x, middle - 2) == qRgb(0, 0, 0))
            blackInTopRow << x;
    }
    QCOMPARE(blackInTopRow, QList<int> { arrowTopX });
    // The zone's frame lines run across the whole handle.
    QCOMPARE(image.pixel(image.width() - 1, middle - 20), qRgb(0, 0, 0));

    // Sending the event directly avoids waiting for the tooltip delay; the global position is
    // where the tooltip is shown.
    QHelpEvent inside(QEvent::ToolTip, QPoint(3, middle), handle->mapToGlobal(QPoint(3, middle)));
    QVERIFY(QCoreApplication::sendEvent(handle, &inside));
    QCOMPARE(QToolTip::text(), tooltip);
    QHelpEvent outside(QEvent::ToolTip, QPoint(3, 2), handle->mapToGlobal(QPoint(3, 2)));
    QVERIFY(QCoreApplication::sendEvent(handle, &outside));
    // Qt may take a moment to hide a tooltip, so its text is polled until it is empty.
    QTRY_VERIFY(QToolTip::text().isEmpty());
}

namespace {

// Two panes side by side, the first 250 wide, with the fuzzer on.
struct FuzzedSplit
{
    // Declared first, since the panes and the fuzzer below are created with it as their parent.
    QSplitter splitter;
    QWidget *left = new QWidget(&splitter);
    QWidget *right = new QWidget(&splitter);
    QWidget *rightChild = new QWidget(right);
    SplitterHandleFuzzer *fuzzer = new SplitterHandleFuzzer(&splitter);

    FuzzedSplit()
    {
        splitter.addWidget(left);
        splitter.addWidget(right);
        splitter.setHandleWidth(2);
        splitter.resize(502, 200);
        splitter.show();
        // 250 + 2 + 250 = 502, so the handle starts at x 250 and the right pane at 252.
        splitter.setSizes({ 250, 250 });
        // The child covers the whole right pane, so a pointer over that pane is really over the
        // child.
        rightChild->setGeometry(0, 0, 250, 200);
    }
    QPoint global(int x) const { return splitter.mapToGlobal(QPoint(x, 100)); }
};

} // namespace

void TestSplitterToggle::theFuzzerWidensTheHandle_data()
{
    QTest::addColumn<int>("pressX");
    QTest::addColumn<int>("handle");
    QTest::addColumn<int>("firstPaneAfterDrag"); // the pointer moves 40 pixels right
    // The drag moves the first pane's edge by the 40 pixels and the shift of 2: 250 + 40 + 2 =
    // 292. Starting from 252 gives the same.
    QTest::newRow("2 pixels left") << 248 << 1 << 292;
    QTest::newRow("2 pixels right") << 252 << 1 << 292;
    // handleAt() gives -1 where no handle is near, and the drag then leaves the first pane at 250.
    QTest::newRow("3 pixels right: outside") << 253 << -1 << 250;
    QTest::newRow("3 pixels left: outside") << 247 << -1 << 250;
}

void TestSplitterToggle::theFuzzerWidensTheHandle()
{
    QFETCH(int, pressX);
    QFETCH(int, handle);
    QFETCH(int, firstPaneAfterDrag);
    FuzzedSplit split;
    QVERIFY(QTest::qWaitForWindowExposed(&split.splitter));
    QCOMPARE(split.fuzzer->handleAt(split.global(pressX)), handle);

    // The handle keeps its distance from the pointer, shifted by 2 pixels.
    QTest::mousePress(&split.splitter, Qt::LeftButton, {}, QPoint(pressX, 100));
    QTest::mouseMove(&split.splitter, QPoint(pressX + 40, 100));
    QTest::mouseRelease(&split.splitter, Qt::LeftButton, {}, QPoint(pressX + 40, 100));
    QCoreApplication::processEvents();
    QCOMPARE(split.splitter.sizes().first(), firstPaneAfterDrag);
}

void TestSplitterToggle::hoveringNearAHandleOverAPaneShowsTheSplitCursor()
{
    FuzzedSplit split;
    QVERIFY(QTest::qWaitForWindowExposed(&split.splitter));
    // Sends the hover event straight to the splitter, so the result doesn't depend on where the
    // real pointer is.
    auto hover = [&](int x) {
        const QPointF position(x, 100);
        QHoverEvent event(
            QEvent::HoverMove, position, split.splitter.mapToGlobal(position), position);
        QCoreApplication::sendEvent(&split.splitter, &event);
    };

    hover(252); // over the right pane's child
    // The pointer is over another widget, whose own cursor would be shown, so the split cursor has
    // to be set for the whole application.
    QVERIFY(QApplication::overrideCursor());
    QCOMPARE(QApplication::overrideCursor()->shape(), Qt::SplitHCursor);
    // The child is watched now: a press on it near the handle drags the handle.
    QTest::mousePress(split.rightChild, Qt::LeftButton, {}, QPoint(0, 100));
    QTest::mouseMove(split.rightChild, QPoint(20, 100));
    QTest::mouseRelease(split.rightChild, Qt::LeftButton, {}, QPoint(20, 100));
    QCoreApplication::processEvents();
    QCOMPARE(split.splitter.sizes().first(), 272);

    // Far from the handle the override must be taken back, or the split cursor would stay on for
    // the whole application.
    hover(400);
    QVERIFY(!QApplication::overrideCursor());
}

QUILLERY_SANDBOXED_TEST_MAIN(TestSplitterToggle)
#include "tst_SplitterToggle.moc"
