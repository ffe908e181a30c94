/*
 * Drives a ViewerSelectionActionBar through selections, scrolling, Define, copy and add-note, and
 * checks whether the bar and its lookup are open after the steps that matter. The factory
 * installed in init() supplies a FakeLookupPopover in place of a web view, so a page load ends
 * when a test calls finishLoading(). Tests feed the bar with selectionOf(), trigger
 * exploreAction() for Define, and read the outcome from the bar, the fake's counters and signal
 * spies. The factory is static state shared by all bars, so it has to be set before a lookup is
 * made, and cleanup() empties it again.
 */
#include <pdfViewer/JSViewerPopover.h>
#include <pdfViewer/widgets/ActionBarButton.h>
#include <pdfViewer/widgets/ActionBarPopover.h>
#include <pdfViewer/widgets/EntityLookupPopover.h>
#include <pdfViewer/widgets/ViewerSelectionActionBar.h>

#include <shared/widgets/PopoverWidget.h>

#include <QAction>
#include <QLabel>
#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Stands in for the web view: the page "loads" when the test says so.
class FakeLookupPopover final : public EntityLookupPopover
{
public:
    FakeLookupPopover(QWidget *parent, QObject *owner)
        : EntityLookupPopover(owner)
        , m_popover(new PopoverWidget(PopoverWidget::WidgetContainer, parent))
    {
        m_popover->setContentWidget(new QLabel(u"lookup"_s, m_popover));
    }
    PopoverWidget *popover() const override { return m_popover; }
    // True from the moment a load is asked for, before finishLoading() has run, so a caller that
    // checks it first does not ask twice.
    bool hasPage() const override { return loadsAsked > 0; }
    void loadPage() override { ++loadsAsked; }
    void addScriptModule(const QString &name, QObject *module) override
    {
        modules.insert(name, module);
    }
    void resizeToContent() override { ++resizes; }
    // Emits inside the call, so a directly connected bar has already reacted when the test's next
    // line runs.
    void finishLoading() { Q_EMIT contentReady(); }

    int loadsAsked = 0;
    int resizes = 0;
    QHash<QString, QObject *> modules;

private:
    PopoverWidget *m_popover;
};

// Builds a selection inside a sentence. The prefix "Cells divide by " is 16 characters long, so
// "mitosis" covers positions 16 to 22 with length 7. An empty `selected` gives length 0 while the
// text around it stays, which is the case of a selection with nothing to look up.
PdfTextSelector::Selection selectionOf(const QString &selected)
{
    PdfTextSelector::Selection selection;
    // The negative height makes the rectangle run from y 700 down to 689.
    selection.lineRects = { PdfRect(1, QRectF(72, 700, 100, -11)) };
    selection.text = u"Cells divide by "_s + selected + u" in the end."_s;
    selection.selectionStart = 16;
    selection.selectionLength = int(selected.size());
    return selection;
}

} // namespace

class TestViewerSelectionActionBar : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void barFollowsTheSelection_data();
    void barFollowsTheSelection();
    void newSelectionClosesTheLookup();
    void addNoteNeedsAnnotation();
    void scrollingMovesOnlyWhatIsShown();
    void firstDefineLoadsThePageThenShowsTheLookup();
    void defineWithoutSelectedTextDoesNothing();
    void actionsReachThePageWidget();
    void withoutLookupDefineStaysDisabled();
    void lookupIsMadeOnFirstDefine();

private:
    FakeLookupPopover *lookup() const;

    QWidget *m_viewport = nullptr;
    ViewerSelectionActionBar *m_bar = nullptr;
};

// Qt Test runs this before each test function and each data row, so no selection or loaded page
// carries over from one to the next.
void TestViewerSelectionActionBar::init()
{
    // Installed before the bar is built, because the bar's Define action depends on a factory
    // being there (see withoutLookupDefineStaysDisabled).
    EntityLookupPopover::setFactory(
        [](QWidget *parent, QObject *owner) { return new FakeLookupPopover(parent, owner); });
    m_viewport = new QWidget;
    m_viewport->resize(600, 500);
    m_bar = new ViewerSelectionActionBar(nullptr, m_viewport);
    m_viewport->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_viewport));
}

void TestViewerSelectionActionBar::cleanup()
{
    delete m_viewport;
    m_viewport = nullptr;
    // The factory outlives the test object's widgets, so it is emptied here; a test that installed
    // its own is covered too.
    EntityLookupPopover::setFactory({});
}

FakeLookupPopover *TestViewerSelectionActionBar::lookup() const
{
    // The cast is unchecked. It holds because the factory from init() returns nothing but
    // FakeLookupPopover; a test that changes the factory must not call this.
    return static_cast<FakeLookupPopover *>(m_bar->infoPopover());
}

void TestViewerSelectionActionBar::barFollowsTheSelection_data()
{
    QTest::addColumn<QRect>("rect");
    QTest::addColumn<bool>("shown");
    QTest::newRow("a line of text") << QRect(100, 200, 180, 14) << true;
    // A QRect of width and height 1 has equal left and right edges and still counts as valid, so
    // the bar shows.
    QTest::newRow("a single point") << QRect(100, 200, 1, 1) << true;
    QTest::newRow("no rectangle") << QRect() << false;
    // QRect includes both corners, so the height is 150 - 200 + 1 = -49 and the rectangle is
    // invalid.
    QTest::newRow("upside down") << QRect(QPoint(100, 200), QPoint(180, 150)) << false;
}

void TestViewerSelectionActionBar::barFollowsTheSelection()
{
    QFETCH(QRect, rect);
    QFETCH(bool, shown);
    QVERIFY(!m_bar->actionBar()->isActive());
    QVERIFY(!m_bar->exploreAction()->isEnabled());
    // lookup() is used here before Define was triggered, so infoPopover() has to supply the lookup
    // on demand. The page must find the bar's own script module under this name, or its signals
    // would never reach the bar.
    QCOMPARE(lookup()->modules.value(u"selectedTextPopover"_s), m_bar->scriptModule());

    m_bar->setSelection(rect, selectionOf(u"mitosis"_s));
    QCOMPARE(m_bar->actionBar()->isActive(), shown);
    QCOMPARE(m_bar->exploreAction()->isEnabled(), shown);
    if (shown)
        QCOMPARE(m_bar->actionBar()->targetRect(), rect);

    // Clearing has to work from both states, as the rows with an invalid rectangle arrive here
    // with the bar already hidden.
    m_bar->setSelection(QRect(), PdfTextSelector::Selection());
    QVERIFY(!m_bar->actionBar()->isActive());
    QVERIFY(!m_bar->exploreAction()->isEnabled());
}

void TestViewerSelectionActionBar::newSelectionClosesTheLookup()
{
    const QRect rect(100, 200, 180, 14);
    m_bar->setSelection(rect, selectionOf(u"mitosis"_s));
    m_bar->exploreAction()->trigger();
    lookup()->finishLoading();
    QVERIFY(m_bar->isInfoPopoverActive());

    // Created after the lookup opened, so the one change counted below is the closing.
    QSignalSpy changed(m_bar, &ViewerSelectionActionBar::infoPopoverActiveChanged);
    // Rectangle and text are the same as before; setting them again still counts as a new
    // selection, closes the lookup and leaves the bar up.
    m_bar->setSelection(rect, selectionOf(u"mitosis"_s));
    QVERIFY(!m_bar->isInfoPopoverActive());
    QCOMPARE(changed.count(), 1);
    QVERIFY(m_bar->actionBar()->isActive());
}

void TestViewerSelectionActionBar::addNoteNeedsAnnotation()
{
    m_bar->setAnnotationEnabled(false);
    m_bar->setSelection(QRect(100, 200, 180, 14), selectionOf(u"mitosis"_s));
    ActionBarButton *addNote = m_bar->actionBar()->button(m_bar->addNoteAction());
    QVERIFY(addNote);
    // The button stays in place but disabled, so the bar keeps its layout when annotation is off.
    QVERIFY(!addNote->isHidden());
    QVERIFY(!addNote->isEnabled());
    // Switched while the bar is showing: the button must follow without a new selection.
    m_bar->setAnnotationEnabled(true);
    QVERIFY(addNote->isEnabled());
}

void TestViewerSelectionActionBar::scrollingMovesOnlyWhatIsShown()
{
    m_bar->setSelection(QRect(100, 200, 180, 14), selectionOf(u"mitosis"_s));
    // setSelectionRect() moves what is open and keeps the selection, unlike setSelection(), which
    // closes the lookup.
    m_bar->setSelectionRect(QRect(100, 150, 180, 14));
    QCOMPARE(m_bar->actionBar()->targetRect(), QRect(100, 150, 180, 14));
    QVERIFY(!m_bar->isInfoPopoverActive());

    m_bar->exploreAction()->trigger();
    lookup()->finishLoading();
    QVERIFY(m_bar->isInfoPopoverActive());
    m_bar->setSelectionRect(QRect(100, 120, 180, 14));
    QCOMPARE(lookup()->popover()->targetRect(), QRect(100, 120, 180, 14));

    // Scrolled out of sight: both go.
    m_bar->setSelectionRect(QRect());
    QVERIFY(!m_bar->isInfoPopoverActive());
    QVERIFY(!m_bar->actionBar()->isActive());
    // A valid rectangle alone brings nothing back: once both are closed, it takes a new
    // setSelection() to show the bar.
    m_bar->setSelectionRect(QRect(100, 120, 180, 14));
    QVERIFY(!m_bar->isInfoPopoverActive());
    QVERIFY(!m_bar->actionBar()->isActive());
}

void TestViewerSelectionActionBar::firstDefineLoadsThePageThenShowsTheLookup()
{
    QSignalSpy searched(m_bar->scriptModule(), &JSViewerPopover::entitySearchRequested);
    m_bar->setSelection(QRect(100, 200, 180, 14), selectionOf(u"old phrase"_s));
    // The page is not loaded yet, so Define starts the load and remains pending: no lookup is
    // visible and no search goes out.
    m_bar->exploreAction()->trigger();
    QCOMPARE(lookup()->loadsAsked, 1);
    QVERIFY(!m_bar->isInfoPopoverActive());
    QCOMPARE(searched.count(), 0);

    // The page finishes loading after the user picked another phrase: that one is looked up.
    m_bar->setSelection(QRect(120, 260, 90, 14), selectionOf(u"mitosis"_s));
    lookup()->finishLoading();
    QVERIFY(m_bar->isInfoPopoverActive());
    QCOMPARE(lookup()->popover()->targetRect(), QRect(120, 260, 90, 14));
    QCOMPARE(searched.count(), 1);
    QCOMPARE(searched.at(0).at(0).toString(), u"mitosis"_s);
    // The script module reports the offset within the surrounding text, 16 as set by
    // selectionOf(), and not an offset within the selected phrase.
    QCOMPARE(m_bar->scriptModule()->selectionStart(), 16);

    // The page stays loaded for later lookups.
    m_bar->setSelection(QRect(120, 300, 90, 14), selectionOf(u"meiosis"_s));
    // No finishLoading() follows this time; the lookup has to open straight from the trigger.
    m_bar->exploreAction()->trigger();
    QCOMPARE(lookup()->loadsAsked, 1);
    QVERIFY(m_bar->isInfoPopoverActive());
    QCOMPARE(searched.at(1).at(0).toString(), u"meiosis"_s);
}

void TestViewerSelectionActionBar::defineWithoutSelectedTextDoesNothing()
{
    m_bar->setSelection(QRect(100, 200, 180, 14), selectionOf(u"mitosis"_s));
    m_bar->exploreAction()->trigger();
    // Loading the page first matters: otherwise the zero searches below could just mean that
    // Define was still waiting for it.
    lookup()->finishLoading();
    QSignalSpy searched(m_bar->scriptModule(), &JSViewerPopover::entitySearchRequested);
    // The rectangle is valid but the selected text is empty, so the text alone decides. This call
    // also closes the lookup opened above.
    m_bar->setSelection(QRect(100, 200, 180, 14), selectionOf(QString()));
    m_bar->exploreAction()->trigger();
    QCOMPARE(searched.count(), 0);
    QVERIFY(!m_bar->isInfoPopoverActive());
}

void TestViewerSelectionActionBar::actionsReachThePageWidget()
{
    QSignalSpy addNote(m_bar, &ViewerSelectionActionBar::addNoteClicked);
    QSignalSpy copy(m_bar, &ViewerSelectionActionBar::copyRequested);
    m_bar->setSelection(QRect(100, 200, 180, 14), selectionOf(u"mitosis"_s));
    m_bar->exploreAction()->trigger();
    lookup()->finishLoading();
    QVERIFY(m_bar->isInfoPopoverActive());

    // Saving from the page makes a note too, and closes the lookup.
    Q_EMIT m_bar->scriptModule()->saveEntityToNotes(u"https://example.org/entity/1"_s);
    QCOMPARE(addNote.count(), 1);
    QVERIFY(!m_bar->isInfoPopoverActive());

    // Each action closes what was open, so the selection is set again before the next click.
    m_bar->setSelection(QRect(100, 200, 180, 14), selectionOf(u"mitosis"_s));
    QTest::mouseClick(m_bar->actionBar()->button(m_bar->copyAction()), Qt::LeftButton);
    QCOMPARE(copy.count(), 1);
    QVERIFY(!m_bar->actionBar()->isActive());

    m_bar->setSelection(QRect(100, 200, 180, 14), selectionOf(u"mitosis"_s));
    QTest::mouseClick(m_bar->actionBar()->button(m_bar->addNoteAction()), Qt::LeftButton);
    // The count is cumulative: one from the page's save and one from this button.
    QCOMPARE(addNote.count(), 2);
    QVERIFY(!m_bar->actionBar()->isActive());
}

void TestViewerSelectionActionBar::withoutLookupDefineStaysDisabled()
{
    // Takes away the factory set by init(). The local bar is built afterwards and is destroyed
    // before cleanup() deletes the viewport it was given.
    EntityLookupPopover::setFactory({});
    ViewerSelectionActionBar bar(nullptr, m_viewport);
    QVERIFY(!bar.infoPopover());
    bar.setSelection(QRect(100, 200, 180, 14), selectionOf(u"mitosis"_s));
    QVERIFY(bar.actionBar()->isActive());
    QVERIFY(!bar.exploreAction()->isEnabled());
    bar.exploreAction()->trigger();
    QVERIFY(!bar.isInfoPopoverActive());
}

// The lookup popover holds a web view: a viewer tab makes none until Define is chosen.
void TestViewerSelectionActionBar::lookupIsMadeOnFirstDefine()
{
    int made = 0;
    // The lambda holds a reference to the local `made`, so it must not be called once this
    // function returns; cleanup() drops it right after.
    EntityLookupPopover::setFactory([&made](QWidget *parent, QObject *owner) {
        ++made;
        return new FakeLookupPopover(parent, owner);
    });
    ViewerSelectionActionBar bar(nullptr, m_viewport);
    bar.setSelection(QRect(100, 200, 180, 14), selectionOf(u"mitosis"_s));
    // Define is offered because a factory exists, although no lookup has been built. infoPopover()
    // is avoided here, as calling it would itself make one.
    QVERIFY(bar.exploreAction()->isEnabled());
    QCOMPARE(made, 0);
    bar.exploreAction()->trigger();
    // The page is still loading at this second Define, and the lookup already made must be reused.
    bar.exploreAction()->trigger();
    QCOMPARE(made, 1);
}

QTEST_MAIN(TestViewerSelectionActionBar)
#include "tst_ViewerSelectionActionBar.moc"
