/*
 * Checks how the views of a filter become tabs. Given a filter, the controller searches from it
 * upwards for the nearest one with views, puts their captions on the tab bar and hands the detail
 * views of the current one to the details pane; if it finds none, it shows a single documents tab.
 * The tests run it on a real tab bar and page stack, with a pane that only records and filters
 * whose counts they set. Once a filter is shown, its changed counts and views reach the tabs
 * without another setFilter().
 */
#include <ui/dialogs/DetailViewsPane.h>
#include <ui/library/FilterViewsController.h>

#include <data/records/Filter.h>
#include <data/sidebar/SimpleGroup.h>

#include <QSignalSpy>
#include <QStackedWidget>
#include <QTabBar>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Accepts no document, so its counts come from setCounts() alone.
class CountedFilter final : public Filter
{
public:
    // The tests declare a parent before its children, so a child is destroyed while its parent
    // still exists.
    explicit CountedFilter(const QString &name, Filter *parentFilter = nullptr)
        : Filter(name, nullptr)
    {
        if (parentFilter)
            setParentFilter(parentFilter);
    }
    bool accepts(const Document::Pointer &) const override { return false; }
    int count() const override { return m_count; }
    int unreadCount() const override { return m_unread; }
    // Both numbers are stored before the signal goes out, so whoever reads them back in response
    // gets the new pair. The signal is sent even if neither number changed.
    void setCounts(int count, int unread)
    {
        m_count = count;
        m_unread = unread;
        Q_EMIT countChanged();
    }

private:
    int m_count = 0;
    int m_unread = 0;
};

// Keeps the views it was last given and counts the calls, which tells a pane filled again with
// equal views from one left alone.
class RecordingPane final : public DetailViewsPane
{
public:
    QVector<Filter::DetailView> views() const override { return m_views; }
    void setViews(const QVector<Filter::DetailView> &views) override
    {
        m_views = views;
        ++m_calls;
    }
    // The pane reports its first tab whatever is set, so it keeps no state between filters.
    int currentTabIndex() const override { return 0; }
    void setCurrentTabIndex(int) override { }

    QVector<Filter::DetailView> m_views;
    int m_calls = 0;
};

Filter::View documentsView(const QString &title, QVector<Filter::DetailView> details = {})
{
    Filter::View view;
    view.title = title;
    view.type = Filter::View::DocumentsContent;
    view.detailViews = details;
    return view;
}

QStringList tabTitles(const QTabBar &bar)
{
    QStringList titles;
    for (int i = 0; i < bar.count(); ++i)
        titles.append(bar.tabText(i));
    return titles;
}

// The central area as the window has it: tab bar, page stack, document page and details pane.
struct Area
{
    // The order of the members matters: bar and stack need the window as parent, and the
    // controller takes pointers to all the others, so it is built last and destroyed first.
    QWidget window;
    QTabBar *bar = new QTabBar(&window);
    QStackedWidget *stack = new QStackedWidget(&window);
    QWidget *documentsPage = new QWidget(stack);
    RecordingPane pane;
    FilterViewsController controller { bar, stack, documentsPage, &pane, Account(), nullptr };

    // Being a child of the stack does not make the widget one of its pages. The controller already
    // exists when this body runs, so the page joins the stack after it.
    Area() { stack->addWidget(documentsPage); }
};

} // namespace

class TestFilterViewsController : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void captionEscapes_data();
    void captionEscapes();
    void viewsComeFromTheNearestAncestorWithViews();
    void withoutViewsOneDocumentsTab();
    void sameTargetChangesNothing();
    void tabBarShownOnlyForSeveralViews();
    void unreadCountRetitlesDocumentTabs();
    void currentTabKeptWhenItStillExists();
    void selectViewMakesTheLastMatchingTabCurrent();
    void changedViewsOfTheShownFilterAreInstalled();
};

void TestFilterViewsController::captionEscapes_data()
{
    QTest::addColumn<QString>("caption");
    QTest::addColumn<int>("unread");
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("title");

    // The unread count and the total both appear in parentheses, and a count of 0 leaves nothing
    // behind, not even the parentheses. Blanks around the escape stay.
    QTest::newRow("unread count") << u"Documents %u"_s << 3 << 10 << u"Documents (3)"_s;
    QTest::newRow("no unread: removed, blank kept")
        << u"Documents %u"_s << 0 << 10 << u"Documents "_s;
    QTest::newRow("total count") << u"All %t"_s << 3 << 10 << u"All (10)"_s;
    QTest::newRow("empty: no total") << u"All %t"_s << 0 << 0 << u"All "_s;
    QTest::newRow("percent sign") << u"100%% read"_s << 0 << 0 << u"100% read"_s;
    // The two percent signs are used up as a pair, so the u after them is ordinary text and the
    // count 5 does not appear.
    QTest::newRow("escaped percent before u") << u"%%u"_s << 5 << 5 << u"%u"_s;
    QTest::newRow("unknown escape removed") << u"a%xb"_s << 1 << 1 << u"ab"_s;
    QTest::newRow("percent at the end stays") << u"50%"_s << 1 << 1 << u"50%"_s;
    QTest::newRow("both counts") << u"%u of %t"_s << 2 << 7 << u"(2) of (7)"_s;
    // The first escape gives (1), the pair gives a percent sign and the t stays. A second pass
    // over the result would find %t and insert the 9.
    QTest::newRow("inserted text is not scanned again") << u"%u%%t"_s << 1 << 9 << u"(1)%t"_s;
}

void TestFilterViewsController::captionEscapes()
{
    QFETCH(QString, caption);
    QFETCH(int, unread);
    QFETCH(int, count);
    QFETCH(QString, title);
    QCOMPARE(FilterViewsController::expandCaption(caption, unread, count), title);

    Area area;
    CountedFilter filter(u"f"_s);
    // Mind the order: setCounts() takes the total first, expandCaption() the unread count.
    filter.setCounts(count, unread);
    filter.setViews({ documentsView(caption) });
    area.controller.setFilter(&filter);
    QCOMPARE(area.bar->tabText(0), title);
}

void TestFilterViewsController::viewsComeFromTheNearestAncestorWithViews()
{
    Area area;
    CountedFilter root(u"root"_s);
    root.setViews({ documentsView(u"Root"_s) });
    CountedFilter middle(u"middle"_s, &root);
    const Filter::DetailView notes { 2, u"Notes"_s, QUrl() };
    middle.setViews({ documentsView(u"Middle"_s, { notes }), documentsView(u"Second"_s) });
    CountedFilter leaf(u"leaf"_s, &middle);

    // The leaf has no views, so the search goes one step up and stops at middle; the tab of root
    // must not appear.
    area.controller.setFilter(&leaf);
    // filter() names the filter the views came from, not the one passed in.
    QCOMPARE(area.controller.filter(), &middle);
    QCOMPARE(tabTitles(*area.bar), (QStringList { u"Middle"_s, u"Second"_s }));
    QCOMPARE(area.stack->currentWidget(), area.documentsPage);
    // The first tab is current, so the pane gets the detail views of Middle and not the empty list
    // of Second.
    QCOMPARE(area.pane.m_views, QVector<Filter::DetailView> { notes });
}

void TestFilterViewsController::withoutViewsOneDocumentsTab()
{
    Area area;
    CountedFilter lonely(u"lonely"_s);
    area.controller.setFilter(&lonely);
    // No filter supplied the views, so filter() is null although views() below still has one entry
    // to show.
    QCOMPARE(area.controller.filter(), nullptr);
    QCOMPARE(tabTitles(*area.bar), QStringList { u"Documents"_s });
    // The window is never shown here, which would make isVisible() false in any case; isHidden()
    // tells whether the bar itself was hidden.
    QVERIFY(area.bar->isHidden());
    QCOMPARE(area.controller.views().size(), 1);
    QCOMPARE(area.controller.views().at(0).type, int(Filter::View::DocumentsContent));
    QCOMPARE(area.pane.m_views.size(), 2);
    QCOMPARE(area.pane.m_views.at(0).title, u"Details"_s);
    QCOMPARE(area.pane.m_views.at(1).title, u"Notes"_s);
}

void TestFilterViewsController::sameTargetChangesNothing()
{
    Area area;
    CountedFilter parent(u"parent"_s);
    parent.setViews({ documentsView(u"A"_s), documentsView(u"B"_s) });
    CountedFilter first(u"first"_s, &parent);
    CountedFilter second(u"second"_s, &parent);

    area.controller.setFilter(&first);
    area.bar->setCurrentIndex(1);
    const int calls = area.pane.m_calls;
    // Both children lead to the same parent. The pane must not be filled again and the chosen tab
    // B must stay.
    area.controller.setFilter(&second);
    QCOMPARE(area.pane.m_calls, calls);
    QCOMPARE(area.bar->currentIndex(), 1);
}

void TestFilterViewsController::tabBarShownOnlyForSeveralViews()
{
    Area area;
    // A child counts as visible only while its window is, so the check for two views needs this.
    area.window.show();
    CountedFilter one(u"one"_s);
    one.setViews({ documentsView(u"Only"_s) });
    CountedFilter two(u"two"_s);
    two.setViews({ documentsView(u"A"_s), documentsView(u"B"_s) });

    area.controller.setFilter(&one);
    QVERIFY(!area.bar->isVisible());
    area.controller.setFilter(&two);
    QVERIFY(area.bar->isVisible());
}

void TestFilterViewsController::unreadCountRetitlesDocumentTabs()
{
    Area area;
    CountedFilter filter(u"f"_s);
    filter.setViews({ documentsView(u"Unread %u"_s), documentsView(u"Total %t"_s) });
    area.controller.setFilter(&filter);
    QCOMPARE(tabTitles(*area.bar), (QStringList { u"Unread "_s, u"Total "_s }));

    // The unread count goes from 0 to 2, and that refreshes every title, the one with the total
    // included.
    filter.setCounts(4, 2);
    QCOMPARE(tabTitles(*area.bar), (QStringList { u"Unread (2)"_s, u"Total (4)"_s }));

    // Only the total changed: the titles stay as they were.
    filter.setCounts(5, 2);
    // The second tab still reads (4) although count() now returns 5.
    QCOMPARE(tabTitles(*area.bar), (QStringList { u"Unread (2)"_s, u"Total (4)"_s }));
}

void TestFilterViewsController::currentTabKeptWhenItStillExists()
{
    Area area;
    // The group is shared by wide and narrow, while outside has no parent, so the switches below
    // cover both relations.
    SimpleGroup group(u"Group"_s, nullptr);
    CountedFilter wide(u"wide"_s, &group);
    wide.setViews({ documentsView(u"A"_s), documentsView(u"B"_s), documentsView(u"C"_s) });
    CountedFilter narrow(u"narrow"_s, &group);
    narrow.setViews({ documentsView(u"X"_s), documentsView(u"Y"_s) });
    CountedFilter outside(u"outside"_s);
    outside.setViews({ documentsView(u"P"_s), documentsView(u"Q"_s), documentsView(u"R"_s) });

    area.controller.setFilter(&wide);
    area.bar->setCurrentIndex(1);
    area.controller.setFilter(&narrow);
    // The position is kept, not the title: the current tab was B and is now Y.
    QCOMPARE(area.bar->currentIndex(), 1);

    area.controller.setFilter(&wide);
    // Position 2 does not exist among the two tabs of narrow, so the nearest one left is 1.
    area.bar->setCurrentIndex(2);
    area.controller.setFilter(&narrow);
    QCOMPARE(area.bar->currentIndex(), 1); // the last tab

    area.controller.setFilter(&outside);
    QCOMPARE(area.bar->currentIndex(), 1);
}

void TestFilterViewsController::selectViewMakesTheLastMatchingTabCurrent()
{
    Area area;
    CountedFilter filter(u"f"_s);
    Filter::View web;
    web.title = u"Web"_s;
    web.type = Filter::View::WebPageContent;
    filter.setViews({ documentsView(u"A"_s), documentsView(u"B"_s), web });
    area.controller.setFilter(&filter);

    // A and B both match, at 0 and 1, and the later one wins.
    area.controller.selectView(Filter::View::DocumentsContent);
    QCOMPARE(area.bar->currentIndex(), 1);
    // Moved off the tab selected before, so that a call without a match can be seen to leave the
    // current tab alone.
    area.bar->setCurrentIndex(0);
    area.controller.selectView(Filter::View::QuickstartContent);
    QCOMPARE(area.bar->currentIndex(), 0);
}

void TestFilterViewsController::changedViewsOfTheShownFilterAreInstalled()
{
    Area area;
    CountedFilter filter(u"f"_s);
    filter.setViews({ documentsView(u"A"_s), documentsView(u"B"_s) });
    area.controller.setFilter(&filter);
    area.bar->setCurrentIndex(1);

    // No setFilter() follows: the controller notices the change itself. Position 1 is kept, which
    // moves the current tab from B to D.
    filter.setViews({ documentsView(u"C"_s), documentsView(u"D"_s), documentsView(u"E"_s) });
    QCOMPARE(tabTitles(*area.bar), (QStringList { u"C"_s, u"D"_s, u"E"_s }));
    QCOMPARE(area.bar->currentIndex(), 1);
}

QTEST_MAIN(TestFilterViewsController)
#include "tst_FilterViewsController.moc"
