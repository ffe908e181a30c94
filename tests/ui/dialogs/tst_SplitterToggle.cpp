#include <ui/dialogs/SplitterToggle.h>

#include <shared/GlobalSettings.h>
#include <shared/Settings.h>

#include <common/SandboxedTestMain.h>

#include <QTest>
#include <QWidget>

using namespace Qt::StringLiterals;

namespace {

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
    SplitterToggle splitter;
    QWidget *main;
    HintedPane *pane;

    explicit Split(int paneHint)
        : main(new QWidget(&splitter))
        , pane(new HintedPane(paneHint, &splitter))
    {
        splitter.setHandleWidth(2);
        splitter.addWidget(main);
        splitter.addWidget(pane);
        splitter.setPanes(main, pane);
        splitter.resize(502, 200);
        splitter.show();
        splitter.setSizes({ 300, 200 });
    }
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
};

void TestSplitterToggle::init()
{
    Settings::global()->remove(Settings::View_SplitterBeforeHide);
}

void TestSplitterToggle::showingRestoresTheWidthBeforeHiding_data()
{
    QTest::addColumn<int>("paneHint");
    QTest::addColumn<int>("remembered"); // 0: hidden by the splitter itself
    QTest::addColumn<int>("mainWidthShown");
    QTest::newRow("hidden here, the pane's hint fits") << 150 << 0 << 300;
    QTest::newRow("nothing remembered: the pane's hint") << 150 << -1 << 350;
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
        split.splitter.setSizes({ 500, 0 });
    }
    QVERIFY(!split.splitter.isCollapsablePaneVisible());
    split.splitter.togglePaneVisibility();

    QVERIFY(split.splitter.isCollapsablePaneVisible());
    QCOMPARE(split.splitter.sizes().first(), mainWidthShown);
    QCOMPARE(split.splitter.rememberedWidth(), mainWidthShown);
    // Showing a shown pane changes nothing.
    split.splitter.ensureCollapsablePaneIsVisible();
    QCOMPARE(split.splitter.sizes().first(), mainWidthShown);
}

void TestSplitterToggle::theRememberedWidthOutlivesTheSplitter()
{
    QCOMPARE(Split(100).splitter.rememberedWidth(), -1);
    {
        Split split(100);
        split.splitter.ensureCollapsablePaneIsNotVisible();
    }
    QCOMPARE(Settings::global()->value(Settings::View_SplitterBeforeHide).toInt(), 300);
    QCOMPARE(Split(100).splitter.rememberedWidth(), 300);
}

QUILLERY_SANDBOXED_TEST_MAIN(TestSplitterToggle)
#include "tst_SplitterToggle.moc"
