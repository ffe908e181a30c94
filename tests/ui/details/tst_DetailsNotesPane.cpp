/*
 * Checks the details pane from outside: which tabs it makes of a list of views, which of them are
 * shown or enabled, what a selection of documents brings up, and which events and signals it
 * sends. A test usually sets the views, shows the pane or its window and then switches tabs or
 * selects documents. Showing matters, because isVisible() is false for a widget inside a hidden
 * parent. Inner widgets without an accessor are found by object name. Settings changed on the way
 * are global to the process, so the tests put them back.
 */
#include "../../pdfnet/PdfFixtures.h"

#include <pdfViewer/widgets/PdfWidgetImpl.h>
#include <ui/details/DetailsNotesPane.h>
#include <ui/details/DocumentDetailsReviewPanel.h>
#include <ui/details/DocumentEditor.h>
#include <ui/details/DocumentSimpleActionPanel.h>
#include <ui/details/EnrichmentsTabView.h>
#include <ui/details/NoteTabs.h>
#include <ui/details/NotesWidget.h>
#include <ui/dialogs/BookmarksWidget.h>
#include <ui/dialogs/NotificationBar.h>

#include <data/records/Document.h>

#include <localData/EntityAnnotation.h>
#include <localData/EventLog.h>

#include <shared/GlobalSettings.h>
#include <shared/widgets/WebKitLabel.h>

#include <common/SandboxedTestMain.h>

#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>

using namespace Qt::StringLiterals;

namespace {

// Keeps the tab changes and drops other events, so that the lists compared below hold nothing
// else.
class RecordingLog final : public EventLog
{
public:
    void recordEvent(const Event &event) override
    {
        // A range check on the numeric values: it relies on the tab events standing next to each
        // other in the enumeration, with details first and enrichments last.
        if (event.type() >= Event::ChangeTabToDetails
            && event.type() <= Event::ChangeTabToEnrichments)
            types.append(event.type());
    }
    QList<Event::Type> types;
};

// The type numbers match the pane's views: 1 gives the details, 2 the notes, and 4 is the type of
// the enrichments view that the pane adds itself.
Filter::DetailView view(int type, const QString &title, const QUrl &url = QUrl())
{
    Filter::DetailView detailView;
    detailView.type = type;
    detailView.title = title;
    detailView.url = url;
    return detailView;
}

// Disabled tabs are listed too, so a title in the list does not mean that the tab can be used.
QStringList tabTitles(const QTabWidget *tabs)
{
    QStringList titles;
    for (int i = 0; i < tabs->count(); ++i)
        titles.append(tabs->tabText(i));
    return titles;
}

// A count of 0 gives the empty list, which means that nothing is selected.
QList<Document::Pointer> documents(int count)
{
    QList<Document::Pointer> result;
    for (int i = 0; i < count; ++i)
        result.append(Document::create());
    return result;
}

} // namespace

class TestDetailsNotesPane : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void collectionViewsBecomeTabs();
    void oneViewShowsWithoutTabs();
    void onlyTheCurrentTabIsShown_data();
    void onlyTheCurrentTabIsShown();
    void noViewsHideThePane();
    void noticesStartHidden();
    void selectionDecidesWhatShows_data();
    void selectionDecidesWhatShows();
    void noticeFollowsTheCombinedDocument_data();
    void noticeFollowsTheCombinedDocument();
    void tabSwitchesAreRecordedOnce();
    void noteTabsFollowTheMainTabs();
    void enrichmentsTabFollowsAvailability();
    void enrichmentsSettingOffBuildsNoView();
    void contentsTabShowsTheFileOutline();
};

void TestDetailsNotesPane::collectionViewsBecomeTabs()
{
    DetailsNotesPane pane;
    // Two views go in and four come out: the pane adds the contents at index 2 and the enrichments
    // at index 3. Other tests here rely on these positions.
    pane.setViews({ view(1, u"Details"_s), view(2, u"Notes"_s) });
    QCOMPARE(tabTitles(pane.tabWidget()),
        (QStringList { u"Details"_s, u"Notes"_s, u"Contents"_s, u"Enrichments"_s }));
    QCOMPARE(pane.views().size(), 4);
    // The outline and the enrichments are offered once the viewer has them, or while current.
    QVERIFY(!pane.tabWidget()->isTabEnabled(2));
    QVERIFY(!pane.tabWidget()->isTabEnabled(3));
    pane.setCurrentView(DetailsNotesPane::NotesView);
    QCOMPARE(pane.currentView(), DetailsNotesPane::NotesView);
    // The view and the tab index are two ways to the same state, so each is set once and read back
    // through the other.
    QCOMPARE(pane.currentTabIndex(), 1);
    pane.setCurrentTabIndex(0);
    QCOMPARE(pane.currentView(), DetailsNotesPane::DetailsView);

    // Given back as they are, as a tab switch does, they stay as they are.
    const QVector<Filter::DetailView> shown = pane.views();
    // The list already holds the two added views. Adding them again would give six.
    pane.setViews(shown);
    QCOMPARE(pane.views(), shown);
    QCOMPARE(tabTitles(pane.tabWidget()),
        (QStringList { u"Details"_s, u"Notes"_s, u"Contents"_s, u"Enrichments"_s }));
}

void TestDetailsNotesPane::oneViewShowsWithoutTabs()
{
    DetailsNotesPane pane;
    pane.show();
    // A single view gets no added tabs. Its page is shown outside the tab widget, which is itself
    // hidden.
    pane.setViews({ view(2, u"Notes"_s) });
    QVERIFY(pane.isVisible());
    QVERIFY(!pane.tabWidget()->isVisible());
    QVERIFY(pane.findChild<QWidget *>(u"notesTab"_s)->isVisible());
    // Back to several views, the tab widget holds them all again.
    pane.setViews({ view(1, u"Details"_s), view(2, u"Notes"_s) });
    QVERIFY(pane.tabWidget()->isVisible());
    QCOMPARE(pane.tabWidget()->count(), 4);
    // The same page is moved back into the tab widget, so what it holds outlasts the change
    // between one view and several.
    QCOMPARE(pane.tabWidget()->widget(1), pane.findChild<QWidget *>(u"notesTab"_s));
}

// The rows differ in what the pane held before the views under test arrive, since pages may have
// to be taken over from tabs or from the single-view layout.
void TestDetailsNotesPane::onlyTheCurrentTabIsShown_data()
{
    QTest::addColumn<QVector<Filter::DetailView>>("before");
    QTest::addRow("from the first views") << QVector<Filter::DetailView> {};
    QTest::addRow("from another entry's")
        << QVector<Filter::DetailView> { view(1, u"Details"_s), view(2, u"Notes"_s) };
    QTest::addRow("from one view alone") << QVector<Filter::DetailView> { view(2, u"Notes"_s) };
}

void TestDetailsNotesPane::onlyTheCurrentTabIsShown()
{
    QFETCH(QVector<Filter::DetailView>, before);
    QWidget window;
    DetailsNotesPane pane(&window);
    // An empty list means that setViews() is skipped, not that it is called without views, which
    // would hide the pane.
    if (!before.isEmpty())
        pane.setViews(before);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // Moves the pane off its first tab, so that the check for index 0 below shows that new views
    // start at the first one again.
    pane.setCurrentView(DetailsNotesPane::NotesView);
    pane.setViews({ view(1, u"Details"_s), view(2, u"Notes"_s) });
    QTabWidget *tabs = pane.tabWidget();
    QCOMPARE(tabs->count(), 4);
    QCOMPARE(tabs->currentIndex(), 0);
    // Catches pages that stay visible on top of each other after being moved: just the first may
    // show.
    for (int i = 0; i < tabs->count(); ++i)
        QCOMPARE(tabs->widget(i)->isVisible(), i == 0);
    // The enrichments' notice is laid out when their tab is first shown, not before.
    EnrichmentsTabView *enrichments = pane.enrichmentsWidget();
    QVERIFY(!enrichments->notificationBar()->currentNotification());
    // Walks on from tab 1 to the last, which is the enrichments tab. At each step the new page has
    // to appear and the one before it has to go.
    for (int i = 1; i < tabs->count(); ++i) {
        tabs->setCurrentIndex(i);
        QVERIFY(tabs->widget(i)->isVisible());
        QVERIFY(!tabs->widget(i - 1)->isVisible());
    }
    QCOMPARE(tabs->currentWidget(), enrichments);
    QVERIFY(enrichments->notificationBar()->currentNotification());
}

// The pane is shown first, so it is the empty list that hides it.
void TestDetailsNotesPane::noViewsHideThePane()
{
    DetailsNotesPane pane;
    pane.show();
    pane.setViews({});
    QVERIFY(!pane.isVisible());
    QVERIFY(pane.views().isEmpty());
}

// The notices and the context line below the editor wait for those who show them.
void TestDetailsNotesPane::noticesStartHidden()
{
    DetailsNotesPane pane;
    pane.setViews({ view(1, u"Details"_s), view(2, u"Notes"_s) });
    pane.show();
    auto *context = pane.findChild<QWidget *>(u"contextLabel"_s);
    QVERIFY(context);
    // Read as a property, since the label is held as a plain QWidget here.
    QCOMPARE(context->property("text").toString(), u"context"_s);
    QCOMPARE(static_cast<QWidget *>(pane.contextLabel()), context);
    // Its direct parent is the content of the scroll area, so the line scrolls along with the
    // editor.
    QCOMPARE(context->parentWidget()->objectName(), u"scrollAreaWidgetContents"_s);
    // isHidden() tells the widget's own state, whereas isVisible() would also be false merely
    // because some parent is hidden.
    for (QWidget *notice : std::initializer_list<QWidget *> {
             context, pane.detailsReviewPanel(), pane.simpleActionPanel() })
        QVERIFY(notice->isHidden());
}

// The placeholder stands for an empty selection, the notice for more than one document. The merge
// button needs both several documents and permission to merge: of the two rows with three
// documents, one has it.
void TestDetailsNotesPane::selectionDecidesWhatShows_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<bool>("allowMerge");
    QTest::addColumn<bool>("placeholder");
    QTest::addColumn<bool>("notice");
    QTest::addColumn<bool>("mergeButton");
    QTest::newRow("none") << 0 << true << true << false << false;
    QTest::newRow("one") << 1 << true << false << false << false;
    QTest::newRow("three, merging allowed") << 3 << true << false << true << true;
    QTest::newRow("three") << 3 << false << false << true << false;
}

void TestDetailsNotesPane::selectionDecidesWhatShows()
{
    QFETCH(int, count);
    QFETCH(bool, allowMerge);
    QFETCH(bool, placeholder);
    QFETCH(bool, notice);
    QFETCH(bool, mergeButton);
    DetailsNotesPane pane;
    pane.setViews({ view(1, u"Details"_s), view(2, u"Notes"_s) });
    pane.show();
    pane.setAllowMerge(allowMerge);
    pane.setSelectedDocuments(documents(count));
    QCOMPARE(pane.findChild<QLabel *>(u"noDocLabel2"_s)->isVisible(), placeholder);
    const QWidget *metadataTab = pane.findChild<QWidget *>(u"metadataTab"_s);
    // Looks directly under the tab's page, so a scroll area of the same name deeper down cannot be
    // taken for this one.
    QCOMPARE(
        metadataTab->findChild<QWidget *>(u"scrollArea"_s, Qt::FindDirectChildrenOnly)->isVisible(),
        !placeholder);
    QCOMPARE(pane.findChild<QWidget *>(u"multipleSelectedNotification"_s)->isVisible(), notice);
    QCOMPARE(pane.findChild<QPushButton *>(u"mergeDocuments"_s)->isVisible(), mergeButton);
    // Both rows with a notice select three documents, hence the fixed number in the text.
    if (notice)
        QCOMPARE(pane.findChild<QLabel *>(u"multipleSelectedLabel"_s)->text(),
            u"3 documents selected<br>Edits will affect all selected documents."_s);
}

// In each row the document shown earlier and the later ones differ in whether they can be edited,
// so a notice still based on the earlier one gives the wrong result.
void TestDetailsNotesPane::noticeFollowsTheCombinedDocument_data()
{
    QTest::addColumn<bool>("shownBeforeReadOnly");
    QTest::addColumn<bool>("combinedReadOnly");
    QTest::newRow("after a read-only document, writable ones") << true << false;
    QTest::newRow("after a writable document, read-only ones") << false << true;
}

// A large selection reaches the pane before the editor shows what the documents have in
// common: whether they can be edited is known only then.
void TestDetailsNotesPane::noticeFollowsTheCombinedDocument()
{
    QFETCH(bool, shownBeforeReadOnly);
    QFETCH(bool, combinedReadOnly);
    DetailsNotesPane pane;
    pane.setViews({ view(1, u"Details"_s), view(2, u"Notes"_s) });
    pane.show();
    pane.setAllowMerge(true);
    const auto document = [](bool readOnly) {
        const Document::Pointer made = Document::create();
        made->setType(Document::JournalArticle);
        made->setReadOnlyIfNoGroup(readOnly);
        return made;
    };
    DocumentEditor *editor = pane.documentEditor();
    // A single document first, to leave the pane and the editor with a state that the selection
    // then has to replace.
    const QList<Document::Pointer> before { document(shownBeforeReadOnly) };
    pane.setSelectedDocuments(before);
    editor->setDocument(before.first());

    QList<Document::Pointer> selection;
    for (int i = 0; i < 3; ++i)
        selection.append(document(combinedReadOnly));
    // The order matters: the editor is emptied, the pane gets the selection, and the editor gets
    // its document last. At the second step nothing tells whether editing is possible, so the pane
    // has to settle the notice once more after the third.
    editor->setDocument({});
    pane.setSelectedDocuments(selection);
    // A separate document takes the place of the combined one, with the same read-only state as
    // the three selected.
    editor->setDocument(document(combinedReadOnly));
    // Writable documents bring up the notice and the button, read-only ones neither, although
    // three are selected and merging is allowed.
    QCOMPARE(pane.findChild<QWidget *>(u"multipleSelectedNotification"_s)->isVisible(),
        !combinedReadOnly);
    QCOMPARE(pane.findChild<QPushButton *>(u"mergeDocuments"_s)->isVisible(), !combinedReadOnly);
}

void TestDetailsNotesPane::tabSwitchesAreRecordedOnce()
{
    QWidget window;
    DetailsNotesPane pane(&window);
    RecordingLog log;
    pane.setEventLog(&log);
    pane.setViews({ view(1, u"Details"_s), view(2, u"Notes"_s) });
    // The window is not shown yet, and a switch the user cannot see is not recorded.
    pane.setCurrentTabIndex(1);
    QVERIFY(log.types.isEmpty());
    window.show();
    pane.setCurrentTabIndex(0);
    pane.setCurrentTabIndex(1);
    // Already the current tab, so this adds nothing: four calls give three events.
    pane.setCurrentTabIndex(1);
    pane.setCurrentTabIndex(0);
    QCOMPARE(log.types,
        (QList<Event::Type> {
            Event::ChangeTabToDetails, Event::ChangeTabToNotes, Event::ChangeTabToDetails }));
}

void TestDetailsNotesPane::noteTabsFollowTheMainTabs()
{
    DetailsNotesPane pane;
    NoteTabs *notes = pane.notesWidget();
    // One page is there before any tab is opened, at index 0.
    QCOMPARE(notes->count(), 1);
    QCOMPARE(notes->currentTab(), notes->widgetForTab(0));
    PdfWidgetImpl viewerPage(nullptr);
    // A page opened for a viewer shares the viewer's selection of annotations. The next one is
    // opened without a viewer and still has to have a selection model.
    notes->tabOpened(1, &viewerPage, {}, {});
    notes->tabOpened(2, nullptr, {}, {});
    QCOMPARE(notes->widgetForTab(1)->selectionModel(), viewerPage.annotationSelection());
    QVERIFY(notes->widgetForTab(2)->selectionModel());
    const Document::Pointer library = Document::create();
    // The document goes to the current page, and the second argument is not a page index: the
    // library document ends up at 0 and, after the switch, the viewer's at 2.
    notes->setDocument(library, 1);
    notes->tabSelected(2);
    const Document::Pointer viewer = Document::create();
    notes->setDocument(viewer, 1);
    QCOMPARE(notes->document(0), library);
    QCOMPARE(notes->document(2), viewer);

    // Only the current page's picks reach the pane's listeners.
    QSignalSpy picked(notes, &NotesWidgetBase::annotationsSelected);
    // Leaves page 2 and returns to it. The page left behind must no longer be listened to, and
    // returning must not connect a page twice, which would make the last count 2.
    notes->tabSelected(0);
    notes->tabSelected(2);
    Q_EMIT notes->widgetForTab(0)->annotationsSelected({});
    QCOMPARE(picked.count(), 0);
    Q_EMIT notes->widgetForTab(2)->annotationsSelected({});
    QCOMPARE(picked.count(), 1);
    NotesWidget *third = notes->widgetForTab(2);
    // Closing a page moves the later ones down, so the third page goes from index 2 to 1 and stays
    // the same widget.
    notes->tabClosed(1);
    QCOMPARE(notes->count(), 2);
    QCOMPARE(notes->widgetForTab(1), third);
    // An index out of range gives null.
    QVERIFY(!notes->widgetForTab(-1));
}

void TestDetailsNotesPane::enrichmentsTabFollowsAvailability()
{
    QWidget window;
    DetailsNotesPane pane(&window);
    RecordingLog log;
    pane.setEventLog(&log);
    pane.setViews({ view(1, u"Details"_s), view(2, u"Notes"_s) });
    window.show();
    EnrichmentsTabView *enrichments = pane.enrichmentsWidget();
    QVERIFY(enrichments);
    // Its place in the tab widget, used below to ask for the enabled state.
    const int tab = pane.tabWidget()->indexOf(enrichments);
    QCOMPARE(tab, 3);
    QVERIFY(!pane.tabWidget()->isTabEnabled(tab));
    // Made current by the program, the tab is usable although nothing is available yet.
    pane.setCurrentView(DetailsNotesPane::EnrichmentsView);
    QCOMPARE(pane.currentView(), DetailsNotesPane::EnrichmentsView);
    QCOMPARE(pane.viewForTab(tab), DetailsNotesPane::EnrichmentsView);
    // A switch made by the program is recorded like one made by the user, provided the pane is on
    // screen.
    QCOMPARE(log.types.last(), Event::ChangeTabToEnrichments);
    // Leaving the tab takes away the reason it was enabled, as nothing has been reported
    // available.
    pane.setCurrentTabIndex(0);
    QVERIFY(!pane.tabWidget()->isTabEnabled(tab));
    // Emitted by hand in place of a real answer. Away from the tab, its enabled state follows this
    // signal both ways.
    Q_EMIT enrichments->enrichmentsAvailableChanged(true);
    QVERIFY(pane.tabWidget()->isTabEnabled(tab));
    Q_EMIT enrichments->enrichmentsAvailableChanged(false);
    QVERIFY(!pane.tabWidget()->isTabEnabled(tab));
}

void TestDetailsNotesPane::enrichmentsSettingOffBuildsNoView()
{
    // The setting is off just while the pane is built, which is when it decides whether to make
    // the view. It goes back on before the first check, so a failing check cannot leave it off for
    // other tests.
    Settings::global()->setValue(Settings::Feature_EnrichmentsTab, false);
    DetailsNotesPane pane;
    Settings::global()->setValue(Settings::Feature_EnrichmentsTab, true);
    QVERIFY(!pane.enrichmentsWidget());
    pane.setViews({ view(1, u"Details"_s), view(2, u"Notes"_s) });
    // The list of views keeps its fourth entry, of type 4, although the tab widget has just three
    // tabs.
    QCOMPARE(pane.views().size(), 4);
    QCOMPARE(pane.views().last().type, 4);
    QCOMPARE(
        tabTitles(pane.tabWidget()), (QStringList { u"Details"_s, u"Notes"_s, u"Contents"_s }));
    // Asking for a view that has no tab leaves the current one as it is.
    pane.setCurrentView(DetailsNotesPane::EnrichmentsView);
    QCOMPARE(pane.currentView(), DetailsNotesPane::DetailsView);
}

void TestDetailsNotesPane::contentsTabShowsTheFileOutline()
{
    // The document is typeset during the test, so without the tool there is nothing to read and
    // the test is skipped.
    if (!PdfFixtures::hasTool(u"pdftex"_s))
        QSKIP("pdftex is not installed");
    QTemporaryDir dir;
    const QString pdf = PdfFixtures::makePdf(
        QString::fromUtf8(QT_TESTCASE_SOURCEDIR) + u"/../../pdfnet/data/pages.tex"_s, dir.path());
    QVERIFY(!pdf.isEmpty());
    // No enrichment service answers on this port: the tab shows the file's own outline.
    Settings::global()->setValue(Settings::Debug_EnrichmentsServiceEndpoint,
        u"https://127.0.0.1:9"_s, Settings::SessionOnly);

    DetailsNotesPane pane;
    pane.setViews({ view(1, u"Details"_s), view(2, u"Notes"_s) });
    const int tab = pane.tabWidget()->indexOf(pane.bookmarksWidget());
    QVERIFY(tab >= 0);
    // No document is selected yet, so there is no outline to offer.
    QVERIFY(!pane.tabWidget()->isTabEnabled(tab));

    Document::Pointer document = Document::create();
    document->setFiles({ DocumentFile(u"0123456789abcdef0123456789abcdef01234567"_s,
        QUrl::fromLocalFile(pdf), QUrl()) });
    pane.setSelectedDocuments({ document });
    // The outline arrives some time after the selection, hence the waiting check. The tab is
    // enabled while the pane is still hidden.
    QTRY_VERIFY(pane.tabWidget()->isTabEnabled(tab));

    // The tab fetches the outline again when it shows.
    pane.show();
    pane.tabWidget()->setCurrentIndex(tab);
    QTreeView *tree = pane.bookmarksWidget()->treeView();
    QAbstractItemModel *model = tree->model();
    // Waits for the two top-level entries of the outline.
    QTRY_COMPARE(model->rowCount(), 2);
    QCOMPARE(model->index(0, 0).data().toString(), u"First chapter"_s);
    QCOMPARE(pane.bookmarksWidget()->sourceBox()->currentText(), u"Embedded"_s);
    QSignalSpy selected(&pane, &DetailsNotesPane::bookmarkSelected);
    // Making an entry current is enough to announce it. The second one leads to page 3, and the
    // target travels as the signal's first argument.
    tree->setCurrentIndex(model->index(1, 0));
    QCOMPARE(selected.count(), 1);
    QCOMPARE(selected.first().first().value<PdfLinkTarget>().pageNumber(), 3);
    QSignalSpy activated(&pane, &DetailsNotesPane::bookmarkActivated);
    // Emitted by hand in place of a user's double click; it has to give the activated signal, with
    // the same target.
    Q_EMIT tree->doubleClicked(model->index(1, 0));
    QCOMPARE(activated.count(), 1);
    QCOMPARE(activated.first().first().value<PdfLinkTarget>().pageNumber(), 3);

    // A document without a file has no outline to offer (the current tab is never disabled).
    pane.tabWidget()->setCurrentIndex(0);
    pane.setSelectedDocuments({ Document::create() });
    // Waiting for the tree to empty first makes sure that the new selection has been taken in
    // before the tab is checked.
    QTRY_COMPARE(model->rowCount(), 0);
    QVERIFY(!pane.tabWidget()->isTabEnabled(tab));
    // Takes back the address set for this test, so other tests do not see it.
    Settings::global()->remove(Settings::Debug_EnrichmentsServiceEndpoint);
}

QUILLERY_SANDBOXED_TEST_MAIN(TestDetailsNotesPane)
#include "tst_DetailsNotesPane.moc"
