/*
 * Drives a RecommendationsView through the signals of its script object and checks what lands in
 * the RecommendationsFilter, in the details pane and in the updateDetailsNotesPane signal. The
 * tests emit those signals themselves, in place of the web page. The sidebar's state is read back
 * by signals too, whose bool pointer the view fills in before the emit returns.
 */
#include <ui/catalog/RecommendationsView.h>
#include <ui/mainwindow/FakeMainWindowController.h>
#include <ui/webScripts/JSRecommended.h>

#include <data/sidebar/RecommendationsFilter.h>
#include <shared/GlobalSettings.h>
#include <shared/Settings.h>

#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;

// QSignalSpy stores each argument as a QVariant, so the meta-type system has to know this vector
// type for value<>() to read it back.
Q_DECLARE_METATYPE(QVector<Filter::DetailView>)

class TestRecommendationsView : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { qRegisterMetaType<QVector<Filter::DetailView>>(); }

    void theEntryShowsTheSuggestionsPage()
    {
        RecommendationsFilter filter(nullptr);
        RecommendationsView view(&filter, nullptr, nullptr, nullptr);
        QCOMPARE(filter.views().size(), 1);
        const Filter::View page = filter.views().first();
        QCOMPARE(page.url, QUrl(u"/clientcontent/ArticleRecommendations/"_s));
        QCOMPARE(page.type, int(Filter::View::WebPageContent));
        QCOMPARE(page.scriptObject, static_cast<QObject *>(view.scriptModule()));
        QVERIFY(page.detailViews.isEmpty());
        QVERIFY(!view.isSidebarOpen());
    }

    // Each row: the sidebar open before, the call, then open after, the emitted detail views
    // (-1: nothing emitted) and whether the details pane ends up visible (it starts hidden).
    void sidebarOpenCloseRefresh_data()
    {
        QTest::addColumn<bool>("openBefore");
        QTest::addColumn<QString>("call");
        QTest::addColumn<bool>("openAfter");
        QTest::addColumn<int>("emittedViews");
        QTest::addColumn<bool>("paneVisible");
        QTest::newRow("open") << false << u"open"_s << true << 1 << false;
        QTest::newRow("open, forced visible") << false << u"openVisible"_s << true << 1 << true;
        QTest::newRow("open twice") << true << u"open"_s << true << -1 << false;
        // A second open emits nothing, yet the request for visibility still has to show the pane.
        QTest::newRow("open twice, forced visible") << true << u"openVisible"_s << true << -1 << true;
        QTest::newRow("close") << true << u"close"_s << false << 0 << false;
        // Closing emits an empty list even when there was nothing to close, hence 0 and not -1.
        QTest::newRow("close when closed") << false << u"close"_s << false << 0 << false;
        QTest::newRow("refresh open") << true << u"refresh"_s << true << 1 << false;
    }
    void sidebarOpenCloseRefresh()
    {
        QFETCH(bool, openBefore);
        QFETCH(QString, call);
        QFETCH(bool, openAfter);
        QFETCH(int, emittedViews);
        QFETCH(bool, paneVisible);
        RecommendationsFilter filter(nullptr);
        FakeMainWindowController controller;
        controller.setDocumentPropertiesPaneVisibility(false);
        RecommendationsView view(&filter, nullptr, &controller, nullptr);
        JSRecommended *script = view.scriptModule();
        // Done before the spy exists, so that the update caused by this preparation is not
        // counted.
        if (openBefore)
            Q_EMIT script->openSidebarRequested(false);
        QSignalSpy updates(&view, &RecommendationsView::updateDetailsNotesPane);

        if (call == u"open"_s)
            Q_EMIT script->openSidebarRequested(false);
        else if (call == u"openVisible"_s)
            Q_EMIT script->openSidebarRequested(true);
        else if (call == u"close"_s)
            Q_EMIT script->closeSidebarRequested();
        else
            Q_EMIT script->refreshSidebarRequested();

        bool open = false;
        Q_EMIT script->sidebarOpenAsked(&open);
        QCOMPARE(open, openAfter);
        // Starts as true, so an expected false can only come from an answer written through the
        // pointer.
        bool visible = true;
        Q_EMIT script->sidebarVisibleAsked(&visible);
        QCOMPARE(visible, paneVisible);
        // -1 stands for no signal at all, 0 for one signal that carries an empty list; both 0 and
        // 1 therefore expect exactly one emission.
        QCOMPARE(updates.size(), emittedViews < 0 ? 0 : 1);
        if (emittedViews >= 0) {
            const auto views = updates.first().first().value<QVector<Filter::DetailView>>();
            QCOMPARE(views.size(), emittedViews);
            if (emittedViews == 1)
                QCOMPARE(views.first().url, QUrl(u"/clientcontent/ArticleRecommendations/Sidebar/"_s));
        }
        // The filter must agree with the sidebar even in rows that emit nothing: after a second
        // open it still holds one detail view.
        QCOMPARE(filter.views().first().detailViews.size(), openAfter ? 1 : 0);
    }
};

QTEST_MAIN(TestRecommendationsView)
#include "tst_RecommendationsView.moc"
