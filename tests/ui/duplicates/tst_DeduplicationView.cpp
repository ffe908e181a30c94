/*
 * Exercises the duplicates review over a real library: finding sets, showing them as a tree,
 * merging, undoing, dismissing and downloading missing files. Each top-level row is a cluster
 * whose document is the proposal for the merge, and its child rows are the duplicates. Review
 * wires the view to a finder, an undo stack, a notification bar and a details panel, and its
 * check() runs a search to the end. Most tests add papers to a store, run a check, act on a
 * selected row and then read the model, the stack and the documents' pending-deletion flags.
 * Further tests cover the file selection, the panel and the similarity bar on their own.
 */
#include <ui/duplicates/DeduplicationDelegate.h>
#include <ui/duplicates/DeduplicationView.h>
#include <ui/duplicates/DocumentDetailsDeduplicationPanel.h>

#include <ui/dialogs/NotificationBar.h>
#include <ui/library/LabelLinkNoUnderlined.h>

#include <data/duplicates/DeduplicationTreeModel.h>
#include <data/duplicates/DuplicateDocumentsFinder.h>
#include <data/sidebar/LibraryGroup.h>
#include <data/store/LocalDataStore.h>

#include <shared/GenericLinkHandler.h>
#include <shared/widgets/StretchHeaderView.h>

#include <LibraryTestSupport.h>
#include <RecordTestSupport.h>
#include <common/DrawnPixels.h>
#include <common/webservice/LoopbackTls.h>
#include <common/webservice/WebServiceStandIn.h>
#include <common/webservice/XmlApiFilesStandIn.h>

#include <shared/Account.h>
#include <shared/GlobalSettings.h>
#include <shared/SettingStore.h>

#include <QAbstractItemModelTester>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QSortFilterProxyModel>
#include <QTemporaryDir>
#include <QTest>
#include <QUndoStack>

using namespace Qt::StringLiterals;

namespace {

// The author is stored as a list of name pairs, given name first. The given name is fixed, so
// papers differ by title, year and surname.
Document::Pointer paper(const QString &title, int year, const QString &surname)
{
    Document::Pointer document = Document::create();
    document->setFieldValue(Document::TitleField, title);
    document->setFieldValue(Document::YearField, year);
    document->setFieldValue(
        Document::AuthorsField, QVariant::fromValue(QList<QStringList> { { u"Ada"_s, surname } }));
    return document;
}

// An empty string gives an empty URL, so {} marks the side a file lacks: no local copy, or no copy
// on the server.
DocumentFile file(const QString &hash, const QString &local, const QString &remote)
{
    return DocumentFile(hash, local.isEmpty() ? QUrl() : QUrl::fromLocalFile(local),
        remote.isEmpty() ? QUrl() : QUrl(remote));
}

} // namespace

// A review window as the main window builds it: the view over a real library, its undo stack,
// notification bar and details notice.
struct Review
{
    explicit Review(LocalDataStore *store)
        : finder(DuplicateDocumentsFinder::buildDefault(nullptr))
    {
        view.setUndoStack(&stack);
        view.setDuplicateDocumentsFinder(finder);
        view.setLocalDataStore(store);
        view.setLibraryNotificationBar(&bar);
        view.setDeduplicationPanel(&panel);
        view.setDeduplicationViewActive(true);
        view.resize(700, 300);
        // The view only asks for an undo; this connection carries it out. Without it the Undo link
        // in the merge notice would leave the stack unchanged.
        QObject::connect(&view, &DeduplicationView::undoRequested, &stack, &QUndoStack::undo);
    }

    // Runs a check and waits for its clusters.
    bool check(const QList<Document::Pointer> &documents)
    {
        // The spy has to exist before the search starts, because a check without candidates
        // finishes inside searchDuplicates. For the same reason the spy is looked at before
        // waiting: wait() only reacts to a further emission and would run into its timeout.
        QSignalSpy finished(&view, &DeduplicationView::findDuplicatesFinished);
        view.searchDuplicates(documents);
        return !finished.isEmpty() || finished.wait(10000);
    }

    // Builds a fresh index into the view's sorted model on every call, so it stays usable after
    // rows have been removed or reordered.
    QModelIndex cluster(int row = 0) const { return view.model()->index(row, 0); }
    QString notice() const
    {
        return bar.currentNotification() ? bar.currentNotification()->text() : QString();
    }

    QSharedPointer<DuplicateDocumentsFinder> finder;
    QUndoStack stack;
    NotificationBar bar;
    DocumentDetailsDeduplicationPanel panel;
    DeduplicationView view;
};

class TestDeduplicationView : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init() { m_dir = std::make_unique<QTemporaryDir>(); }
    void cleanup();

    void nearCopiesAreMergedAndTheMergeUndone();
    void checksWithoutCandidatesEndAtOnce_data();
    void checksWithoutCandidatesEndAtOnce();
    void resultsOfAnotherSearchAreIgnored();
    void cancellingWhileTheRowsAreMadeEndsTheCheck();
    void countsAndStatusFollowTheClusters();
    void authorColumnKeepsTheWidthItIsGiven();
    void dismissedDocumentsLeaveTheirCluster();
    void selectedDocumentsPlaceFollowsTheSort();
    void mergingFromADuplicateRowSelectsItsCluster();
    void deletionKeyOnADocumentRowIsReported();
    void manualMergeShowsTheChosenDocumentsAsOneCluster();
    void mergeWaitsForFilesOnlyOnTheServer_data();
    void mergeWaitsForFilesOnlyOnTheServer();
    void failedDownloadLeavesTheDuplicatesUnmerged();
    void downloadedFilesAreTheMergedDocumentsFiles_data();
    void downloadedFilesAreTheMergedDocumentsFiles();
    void aFileNoDuplicateHoldsLeavesTheMerge_data();
    void aFileNoDuplicateHoldsLeavesTheMerge();
    void theMergeKeepsTheTickedFiles_data();
    void theMergeKeepsTheTickedFiles();
    void panelStates();
    void similarityBarShowsThePercentage_data();
    void similarityBarShowsThePercentage();
    void clickingTheDrawnArrowOpensAndClosesItsSet();

private:
    // Three near-copies of one paper and one other paper, in the library.
    QList<Document::Pointer> addPapers(LocalDataStore *store);
    // A new folder for each test, so no library or stored decision carries over into the next one.
    std::unique_ptr<QTemporaryDir> m_dir;
    // Kept for the whole run, unlike m_dir, since the global settings go on naming it as the data
    // folder.
    QTemporaryDir m_home;
};

void TestDeduplicationView::initTestCase()
{
    // The order matters: QSettings::setPath does not affect QSettings objects that already exist,
    // so it comes before the first use of the global settings.
    QVERIFY(m_home.isValid());
    // Downloads go below the program's data folder, which the global settings name: this test's
    // own, not the one every copy of the tests shares.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_home.filePath(u"config"_s));
    QStandardPaths::setTestModeEnabled(true);
    registerLibraryTypes();
    Settings::global()->store()->setValue(u"dataDirectory"_s, m_home.path());
}

void TestDeduplicationView::cleanup()
{
    m_dir.reset();
}

// The first two papers differ only in year and the third adds one "to" to the title, so these
// three form one set. The fourth shares nothing with them and must stay out of every automatic
// result.
QList<Document::Pointer> TestDeduplicationView::addPapers(LocalDataStore *store)
{
    const QString title
        = u"Neural machine translation by jointly learning to align and translate"_s;
    QList<Document::Pointer> papers { paper(title, 2014, u"Bahdanau"_s),
        paper(title, 2015, u"Bahdanau"_s),
        paper(u"Neural machine translation by jointly learning to align and to translate"_s, 2014,
            u"Bahdanau"_s),
        paper(u"A relational model of data for large shared data banks"_s, 1970, u"Codd"_s) };
    store->libraryGroup()->addDocuments(papers);
    return papers;
}

void TestDeduplicationView::nearCopiesAreMergedAndTheMergeUndone()
{
    auto store = openLibraryStore(*m_dir);
    const QList<Document::Pointer> papers = addPapers(store.get());
    Review review(store.get());
    QSignalSpy loaded(&review.view, &DeduplicationView::duplicatesLoadedInView);
    QVERIFY(review.check(papers));
    // Watches the model from here on, so row removal by the merge, reinsertion by the undo and
    // removal by the redo are all checked for consistency.
    QAbstractItemModelTester tester(
        review.view.model(), QAbstractItemModelTester::FailureReportingMode::QtTest);
    // The count is read without waiting, so the clusters must already be loaded by the time the
    // finished signal arrives. The argument is the number of sets.
    QCOMPARE(loaded.count(), 1);
    QCOMPARE(loaded.first().first().toInt(), 1);
    QCOMPARE(review.view.statusMessage(), u"3 duplicates found in 1 set"_s);
    // The one cluster is selected and opened.
    QVERIFY(review.view.isExpanded(review.cluster()));
    QCOMPARE(review.view.getSelectedIndex(), review.cluster());
    QCOMPARE(review.view.model()->rowCount(review.cluster()), 3);
    QVERIFY(!review.panel.isHidden());

    review.view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&review.view));
    review.view.grab().save(QDir::currentPath() + u"/tst_DeduplicationView-review.png"_s);

    // Fetched before the merge, because the cluster row that leads to the proposal is gone
    // afterwards.
    const Document::Pointer proposal = DeduplicationTreeModel::document(review.cluster());
    review.view.mergeDocuments();
    QCOMPARE(review.stack.count(), 1);
    QCOMPARE(review.view.model()->rowCount(), 0);
    QCOMPARE(review.notice(), u"3 documents have been merged. <a href='action://undo'>Undo</a>"_s);
    // Merging does not delete the duplicates: it flags them as pending deletion and puts the
    // proposal in the library. That is what lets the undo bring them back unchanged.
    for (int i = 0; i < 3; ++i)
        QVERIFY(papers.at(i)->fieldValue<bool>(Document::DeletionPendingField));
    QVERIFY(!papers.at(3)->fieldValue<bool>(Document::DeletionPendingField));
    QCOMPARE(store->documentFromUuid(proposal->uuid()), proposal);
    QCOMPARE(review.view.statusMessage(), u"No duplicates found."_s);

    // The notice's link undoes the merge: the duplicates come back as they were.
    QSignalSpy messages(&review.view, &DeduplicationView::showMessageSignal);
    QVERIFY(review.bar.currentNotification()->linkHandler());
    // Travels the whole way a click on the link does: the link handler makes the view emit
    // undoRequested, which reaches the stack. The stack keeps its command and only its index falls
    // from 1 to 0, so the redo further down can replay it.
    review.bar.currentNotification()->linkHandler()->handle(QUrl(u"action://undo"_s));
    QTRY_COMPARE(review.stack.index(), 0);
    QCOMPARE(messages.last().first().toString(), u"3 documents have been un-merged."_s);
    for (int i = 0; i < 3; ++i)
        QVERIFY(!papers.at(i)->fieldValue<bool>(Document::DeletionPendingField));
    QCOMPARE(review.view.model()->rowCount(), 1);
    QCOMPARE(review.view.statusMessage(), u"3 duplicates found in 1 set"_s);

    // A redo must repeat the visible effects too, the emptied review and the notice with its Undo
    // link, and not just the change to the documents.
    review.stack.redo();
    QCOMPARE(review.view.model()->rowCount(), 0);
    QCOMPARE(review.notice(), u"3 documents have been merged. <a href='action://undo'>Undo</a>"_s);
}

void TestDeduplicationView::checksWithoutCandidatesEndAtOnce_data()
{
    QTest::addColumn<int>("documents");
    QTest::addColumn<int>("pendingDeletion");
    QTest::addColumn<bool>("automatic");
    QTest::newRow("empty list") << 0 << 0 << true;
    // Two of three documents are pending deletion, which leaves one candidate, and a single
    // document has nothing to be compared with.
    QTest::newRow("two of three pending deletion") << 3 << 2 << true;
    QTest::newRow("automatic search off") << 3 << 0 << false;
}

void TestDeduplicationView::checksWithoutCandidatesEndAtOnce()
{
    QFETCH(int, documents);
    QFETCH(int, pendingDeletion);
    QFETCH(bool, automatic);
    auto store = openLibraryStore(*m_dir);
    Review review(store.get());
    // After a review that showed clusters, an empty check still says it found none.
    QVERIFY(review.check(addPapers(store.get())));
    QCOMPARE(review.view.model()->rowCount(), 1);

    QList<Document::Pointer> papers = titledDocuments(documents);
    // Flagging starts at the front of the list, so pendingDeletion must not exceed documents.
    for (int i = 0; i < pendingDeletion; ++i)
        papers.at(i)->setFieldValue(Document::DeletionPendingField, true);
    QSignalSpy finished(&review.view, &DeduplicationView::findDuplicatesFinished);
    QSignalSpy messages(&review.view, &DeduplicationView::showMessageSignal);
    QSignalSpy status(&review.view, &DeduplicationView::updateStatusMessage);
    review.view.setAutomaticSearch(automatic);
    review.view.searchDuplicates(papers);
    QCOMPARE(review.view.model()->rowCount(), 0);
    // With automatic search off the old clusters are still cleared, but nothing is reported: the
    // status stays null and neither a finished, a status nor a message signal arrives.
    if (!automatic) {
        QVERIFY(review.view.statusMessage().isNull());
        QVERIFY(!messages.wait(300));
        QVERIFY(finished.isEmpty() && status.isEmpty());
        return;
    }
    QCOMPARE(finished.count(), 1);
    QCOMPARE(status.last().first().toString(), u"No duplicates found."_s);
    // The message comes later than the finished signal: it must not be there yet when
    // searchDuplicates returns, and must follow within a second.
    QVERIFY(messages.isEmpty());
    QVERIFY(messages.wait(1000));
    QCOMPARE(messages.first().first().toString(), u"No duplicates found."_s);
}

void TestDeduplicationView::resultsOfAnotherSearchAreIgnored()
{
    auto store = openLibraryStore(*m_dir);
    const QList<Document::Pointer> papers = addPapers(store.get());
    Review review(store.get());
    review.view.setAutomaticSearch(false);
    review.view.searchDuplicates(papers);
    // Papers 0 and 3 are unrelated, so this cluster can only come from the manual choice.
    review.view.showMergeDocuments({ papers.at(0)->uuid(), papers.at(3)->uuid() });
    QVERIFY(review.view.isManualMerge());
    QSignalSpy loaded(&review.view, &DeduplicationView::duplicatesLoadedInView);
    // Results carrying the id of another search must not be loaded, so no loaded signal appears
    // and the cluster on display stays. They do end the manual-merge state.
    review.view.findDuplicatesResults(4711, { { papers.at(0)->uuid(), papers.at(1)->uuid() } });
    QVERIFY(!review.view.isManualMerge());
    QVERIFY(loaded.isEmpty());
    QCOMPARE(review.view.model()->rowCount(review.cluster()), 2);
}

// The rows of a check are made after its results arrive: leaving the review meanwhile ends the
// check, and the rows never come.
void TestDeduplicationView::cancellingWhileTheRowsAreMadeEndsTheCheck()
{
    auto store = openLibraryStore(*m_dir);
    const QList<Document::Pointer> papers = addPapers(store.get());
    Review review(store.get());
    QSignalSpy finished(&review.view, &DeduplicationView::findDuplicatesFinished);
    QSignalSpy loaded(&review.view, &DeduplicationView::duplicatesLoadedInView);
    // Connected after the view, so this runs once the view has taken the results.
    bool cancelled = false;
    QMetaObject::Connection cancelling;
    cancelling = connect(
        review.finder.data(), &DuplicateDocumentsFinder::findDuplicatesResults, &review.view, [&] {
            // Removes itself on its first run. Otherwise the second check at the end of the test
            // would be cancelled as well.
            disconnect(cancelling);
            // Shows that the view has received its results but is still making rows, which is the
            // moment this test needs.
            QVERIFY(finished.isEmpty());
            review.view.cancel();
            cancelled = true;
        });
    review.view.searchDuplicates(papers);
    QTRY_VERIFY(cancelled);
    // The one finished signal comes from cancel(). After a pause long enough for the rows to
    // arrive the count must still be one, so the abandoned work does not report a second end.
    QCOMPARE(finished.count(), 1);
    QTest::qWait(300);
    QCOMPARE(finished.count(), 1);
    QVERIFY(loaded.isEmpty());
    QCOMPARE(review.view.model()->rowCount(), 0);
    // The next check runs as usual.
    QVERIFY(review.check(papers));
    QVERIFY(review.view.model()->rowCount() > 0);
}

void TestDeduplicationView::countsAndStatusFollowTheClusters()
{
    auto store = openLibraryStore(*m_dir);
    QList<Document::Pointer> papers = addPapers(store.get());
    const QString other = u"Attention is all you need for sequence transduction models"_s;
    const QList<Document::Pointer> more { paper(other, 2017, u"Vaswani"_s),
        paper(other, 2017, u"Vaswani"_s) };
    store->libraryGroup()->addDocuments(more);
    papers << more;
    Review review(store.get());
    QVERIFY(review.check(papers));
    // Six papers are checked: three near-copies and two identical ones make five duplicates in two
    // sets, and the unrelated paper counts in neither.
    QCOMPARE(review.view.statusMessage(), u"5 duplicates found across 2 sets"_s);
    QCOMPARE(review.view.clusterCount(), 2);
    QCOMPARE(review.view.totalDocuments(), 5);
    // Two clusters are shown closed.
    QVERIFY(!review.view.isExpanded(review.cluster(0)));
    QVERIFY(!review.view.isExpanded(review.cluster(1)));

    // A cluster row gives its proposal, a document row its document.
    const QModelIndex child = review.view.model()->index(0, 0, review.cluster(1));
    // The selection spans columns 0 to 4 of the row. The child row is then added with Select, so a
    // cluster row and a document row are selected together.
    review.view.selectionModel()->select(
        QItemSelection(review.cluster(1), review.cluster(1).siblingAtColumn(4)),
        QItemSelectionModel::ClearAndSelect);
    review.view.selectionModel()->select(
        QItemSelection(child, child.siblingAtColumn(4)), QItemSelectionModel::Select);
    QCOMPARE(review.view.selectedDocuments(),
        (QList<Document::Pointer> { DeduplicationTreeModel::document(review.cluster(1)),
            DeduplicationTreeModel::document(child) }));
    // A selection that includes a proposal does not count as a real document, and neither does an
    // empty one.
    QVERIFY(!review.view.isRealDocument());
    review.view.selectionModel()->clearSelection();
    QVERIFY(review.view.selectedDocuments().isEmpty());
    QVERIFY(!review.view.isRealDocument());

    // A document deleted elsewhere leaves the review, and the counts follow.
    QSignalSpy removed(&review.view, &DeduplicationView::documentRemoved);
    // Flagging one of the two leaves a single paper in that set, and a set of one is no longer a
    // duplicate. The whole set goes, which turns 5 duplicates across 2 sets into 3 in 1 set.
    more.at(0)->setFieldValue(Document::DeletionPendingField, true);
    QVERIFY(!removed.isEmpty());
    QCOMPARE(removed.first().first().value<Document::Pointer>(), more.at(0));
    QCOMPARE(review.view.statusMessage(), u"3 duplicates found in 1 set"_s);
}

void TestDeduplicationView::authorColumnKeepsTheWidthItIsGiven()
{
    auto store = openLibraryStore(*m_dir);
    Review review(store.get());
    review.view.show();
    QVERIFY(review.check(addPapers(store.get())));
    auto *header = qobject_cast<Quillery::StretchHeaderView *>(review.view.header());
    QVERIFY(header);
    // Starts from a different width so that the change to 180 is visible.
    header->resizeSection(DeduplicationTreeModel::AuthorsColumn, 90);
    review.view.setAuthorColumnSize(180);
    QCOMPARE(header->sectionSize(DeduplicationTreeModel::AuthorsColumn), 180);
    // The default size has to change along with the current one, since the later
    // smartResizeColumns() must still leave the column at 180.
    QCOMPARE(header->columnDefaultSize(DeduplicationTreeModel::AuthorsColumn), 180);
    // A wider window goes to the title, not to the authors.
    review.view.resize(1000, 300);
    header->smartResizeColumns();
    QCOMPARE(header->sectionSize(DeduplicationTreeModel::AuthorsColumn), 180);
    QCOMPARE(header->sectionResizeMode(DeduplicationTreeModel::TitleColumn), QHeaderView::Stretch);
}

void TestDeduplicationView::dismissedDocumentsLeaveTheirCluster()
{
    auto store = openLibraryStore(*m_dir);
    const QList<Document::Pointer> papers = addPapers(store.get());
    {
        // The scope destroys the first review before the second one is built, so the second can
        // know about the dismissals only through the store.
        Review review(store.get());
        QVERIFY(review.check(papers));
        const QModelIndex first = review.view.model()->index(0, 0, review.cluster());
        const Document::Pointer dismissed = DeduplicationTreeModel::document(first);
        review.view.selectRow(first);
        QCOMPARE(review.panel.findChild<QLabel *>(u"titleLabel"_s)->text(),
            u"Duplicate document 1 of 3"_s);
        QVERIFY(review.view.isRealDocument());
        // Removes the selected document from a set of three, which leaves a valid set of two. The
        // document can no longer be selected in the view.
        review.view.notADuplicate();
        QCOMPARE(review.view.model()->rowCount(review.cluster()), 2);
        QCOMPARE(review.view.statusMessage(), u"2 duplicates found in 1 set"_s);
        QVERIFY(!review.view.selectDocument(dismissed));

        // One of two left: the whole cluster goes.
        review.view.selectRow(review.view.model()->index(0, 0, review.cluster()));
        QSignalSpy loaded(&review.view, &DeduplicationView::duplicatesLoadedInView);
        review.view.notADuplicate();
        QCOMPARE(review.view.model()->rowCount(), 0);
        // The loaded signal is sent again with 0 sets, so listeners learn that the review has
        // become empty without a new search.
        QCOMPARE(loaded.last().first().toInt(), 0);
        QCOMPARE(review.view.statusMessage(), u"No duplicates found."_s);
        QVERIFY(review.panel.isHidden());
    }
    // The decisions are in the library at once: a new check finds nothing.
    QVERIFY(queryCell(store.get(), u"SELECT COUNT(*) FROM NotDuplicates"_s).toInt() > 0);
    Review again(store.get());
    QSignalSpy messages(&again.view, &DeduplicationView::showMessageSignal);
    QVERIFY(again.check(papers));
    QCOMPARE(again.view.model()->rowCount(), 0);
    QCOMPARE(messages.first().first().toString(), u"No duplicates found."_s);
}

// A value taken from a duplicate makes it closer to the merge, and the rows are sorted again under
// the selection: the notice names the place the selected row has now.
void TestDeduplicationView::selectedDocumentsPlaceFollowsTheSort()
{
    auto store = openLibraryStore(*m_dir);
    Review review(store.get());
    QVERIFY(review.check(addPapers(store.get())));
    // The view shows a sorting proxy, while updateSimilarities() works on the tree model beneath
    // it. Indexes must be mapped to the source before they are passed on.
    auto *proxy = qobject_cast<QSortFilterProxyModel *>(review.view.model());
    QVERIFY(proxy);
    auto *tree = qobject_cast<DeduplicationTreeModel *>(proxy->sourceModel());
    QVERIFY(tree);
    const int last = review.view.model()->rowCount(review.cluster()) - 1;
    QCOMPARE(last, 2);
    // A persistent index follows its row through the sort; a plain QModelIndex would keep pointing
    // at row 2, whatever document is there afterwards.
    const QPersistentModelIndex selected = review.view.model()->index(last, 0, review.cluster());
    review.view.selectRow(selected);
    auto *title = review.panel.findChild<QLabel *>(u"titleLabel"_s);
    QCOMPARE(title->text(), u"Duplicate document 3 of 3"_s);

    const QModelIndex cluster = proxy->mapToSource(review.cluster());
    const Document::Pointer proposal = DeduplicationTreeModel::document(cluster);
    const Document::Pointer copy = DeduplicationTreeModel::document(selected);
    QVERIFY(proposal && copy);
    // The authors are already equal, so copying title and year makes the proposal match this copy
    // in every field that was set. The copy becomes the closest one and moves from row 2 to row 0,
    // and the notice from "3 of 3" to "1 of 3".
    for (const Document::Field field : { Document::TitleField, Document::YearField })
        proposal->setFieldValue(field, copy->fieldValue<QVariant>(field));
    tree->updateSimilarities(cluster);
    QCOMPARE(selected.row(), 0);
    QVERIFY(review.view.selectionModel()->isRowSelected(0, selected.parent()));
    QCOMPARE(title->text(), u"Duplicate document 1 of 3"_s);
}

void TestDeduplicationView::mergingFromADuplicateRowSelectsItsCluster()
{
    auto store = openLibraryStore(*m_dir);
    Review review(store.get());
    QVERIFY(review.check(addPapers(store.get())));
    review.view.selectRow(review.view.model()->index(1, 2, review.cluster()));
    // Asked from a document row, the merge is not carried out: the selection moves to the cluster
    // and the panel offers the confirmation. Only a request made with the cluster row selected
    // pushes a command on the stack.
    review.view.mergeDocuments();
    QCOMPARE(review.stack.count(), 0);
    QCOMPARE(review.view.getSelectedIndex(), review.cluster());
    QCOMPARE(review.panel.findChild<QLabel *>(u"titleLabel"_s)->text().isEmpty(), false);
    QCOMPARE(review.panel.findChild<QPushButton *>(u"confirmation"_s)->text(), u"Confirm Merge"_s);
    // The panel's button merges.
    review.panel.findChild<QPushButton *>(u"confirmation"_s)->click();
    QCOMPARE(review.stack.count(), 1);
}

void TestDeduplicationView::deletionKeyOnADocumentRowIsReported()
{
    auto store = openLibraryStore(*m_dir);
    Review review(store.get());
    QVERIFY(review.check(addPapers(store.get())));
    QSignalSpy deleted(&review.view, &DeduplicationView::deleteKeyPressed);
    review.view.selectRow(review.cluster());
    QTest::keyClick(&review.view, Qt::Key_Delete);
    // A cluster row stands for the proposal and not for a library document to delete, so the key
    // is not reported there.
    QVERIFY(deleted.isEmpty());
    review.view.selectRow(review.view.model()->index(0, 0, review.cluster()));
    QTest::keyClick(&review.view, Qt::Key_Delete, Qt::ShiftModifier);
    QCOMPARE(deleted.count(), 1);
    // For Shift+Delete on a document row the signal carries true and false.
    QCOMPARE(deleted.first(), (QList<QVariant> { true, false }));
}

void TestDeduplicationView::manualMergeShowsTheChosenDocumentsAsOneCluster()
{
    auto store = openLibraryStore(*m_dir);
    const QList<Document::Pointer> papers = addPapers(store.get());
    Review review(store.get());
    review.view.setAutomaticSearch(false);
    review.view.searchDuplicates(papers);
    QVERIFY(review.view.statusMessage().isNull());
    QSignalSpy loaded(&review.view, &DeduplicationView::duplicatesLoadedInView);
    // Not alike at all, yet the user's choice.
    review.view.showMergeDocuments(
        { papers.at(0)->uuid(), papers.at(1)->uuid(), papers.at(2)->uuid(), papers.at(3)->uuid() });
    // Read without waiting: a manual merge skips the finder, so its cluster is loaded before
    // showMergeDocuments returns.
    QCOMPARE(loaded.count(), 1);
    QVERIFY(review.view.isManualMerge());
    QVERIFY(review.view.isExpanded(review.cluster()));
    QCOMPARE(review.view.statusMessage(), u"4 duplicates found in 1 set"_s);
    review.view.mergeDocuments();
    QCOMPARE(review.stack.count(), 1);
    // The unrelated fourth paper is flagged too, because the merge takes the set as chosen and
    // applies no similarity test of its own.
    for (const Document::Pointer &document : papers)
        QVERIFY(document->fieldValue<bool>(Document::DeletionPendingField));
}

// The column fromDuplicate is the position of the duplicate the file should be fetched through, or
// -1 when nothing is to be downloaded and there is no entry to look at.
void TestDeduplicationView::mergeWaitsForFilesOnlyOnTheServer_data()
{
    QTest::addColumn<QList<DocumentFile>>("first");
    QTest::addColumn<QList<DocumentFile>>("second");
    QTest::addColumn<int>("downloads");
    QTest::addColumn<int>("fromDuplicate");
    const DocumentFile remoteOnly = file(u"h1"_s, {}, u"https://files.example/h1"_s);
    DocumentFile restricted = remoteOnly;
    restricted.setDownloadRestricted(true);
    QTest::newRow("all local") << QList<DocumentFile> { file(u"h1"_s, u"/papers/a.pdf"_s, {}) }
                               << QList<DocumentFile> {} << 0 << -1;
    QTest::newRow("only the second holds it, on the server")
        << QList<DocumentFile> {} << QList<DocumentFile> { remoteOnly } << 1 << 1;
    // The same hash counts as the same file, so the local copy in one duplicate makes the download
    // through the other one unnecessary.
    QTest::newRow("local in the first, remote in the second")
        << QList<DocumentFile> { file(u"h1"_s, u"/papers/a.pdf"_s, {}) }
        << QList<DocumentFile> { remoteOnly } << 0 << -1;
    QTest::newRow("download restricted")
        << QList<DocumentFile> {} << QList<DocumentFile> { restricted } << 0 << -1;
}

void TestDeduplicationView::mergeWaitsForFilesOnlyOnTheServer()
{
    QFETCH(QList<DocumentFile>, first);
    QFETCH(QList<DocumentFile>, second);
    QFETCH(int, downloads);
    QFETCH(int, fromDuplicate);
    const QList<Document::Pointer> duplicates = titledDocuments(2);
    duplicates.at(0)->setFiles(first);
    duplicates.at(1)->setFiles(second);
    const Document::Pointer proposal = Document::create();
    // The proposal lists h1 twice and a file that neither duplicate holds. In the second row this
    // must still give one download: the repeated hash counts once, and "nobody" has no duplicate
    // to be fetched through.
    proposal->setFiles({ file(u"h1"_s, {}, u"https://files.example/h1"_s),
        file(u"h1"_s, {}, u"https://files.example/h1"_s), file(u"nobody"_s, {}, {}) });
    const auto list = DeduplicationView::filesToDownload(proposal, duplicates);
    QCOMPARE(list.size(), downloads);
    if (fromDuplicate >= 0)
        QCOMPARE(list.first().second, duplicates.at(fromDuplicate));
    // Restricted files are left out of the downloads, so this separate query is what reveals them;
    // it is true for the last row only.
    QCOMPARE(DeduplicationView::hasRestrictedFiles(duplicates),
        QTest::currentDataTag() == QByteArray("download restricted"));
}

void TestDeduplicationView::failedDownloadLeavesTheDuplicatesUnmerged()
{
    auto store = openLibraryStore(*m_dir);
    const QList<Document::Pointer> papers = addPapers(store.get());
    papers.at(1)->setFiles({ file(u"h1"_s, {}, u"https://files.example/h1"_s) });
    Review review(store.get());
    QVERIFY(review.check(papers));
    // Without an account nothing can be downloaded.
    review.view.selectRow(review.cluster());
    review.view.mergeDocuments();
    // Polled, as the failure is reported asynchronously. Afterwards the view must be usable again
    // with its set of three intact, so that the merge can be tried once more.
    QTRY_COMPARE(review.panel.findChild<QLabel *>(u"titleLabel"_s)->text(), u"Download Failed"_s);
    QCOMPARE(review.stack.count(), 0);
    QVERIFY(review.view.isEnabled());
    for (int i = 0; i < 3; ++i)
        QVERIFY(!papers.at(i)->fieldValue<bool>(Document::DeletionPendingField));
    QCOMPARE(review.view.model()->rowCount(review.cluster()), 3);
}

void TestDeduplicationView::downloadedFilesAreTheMergedDocumentsFiles_data()
{
    QTest::addColumn<bool>("cancel"); // the merge is asked for again while the file downloads
    QTest::newRow("downloaded") << false;
    QTest::newRow("canceled") << true;
}

void TestDeduplicationView::downloadedFilesAreTheMergedDocumentsFiles()
{
    QFETCH(bool, cancel);
    QVERIFY(LoopbackTls::trustAuthority());
    WebServiceStandIn service(LoopbackTls::serverConfiguration());
    QVERIFY(service.isListening());
    XmlApiFilesStandIn files(&service);
    const QByteArray content = QByteArrayLiteral("%PDF-1.4\n%%EOF\n");
    const QString hash = files.addContent(content, u"paper.pdf"_s);
    if (cancel) {
        StandInReply slow = StandInReply::ok(content, "application/pdf");
        // The delayed reply keeps the download running when the second mergeDocuments() call
        // follows directly on the first.
        slow.delayMs = 300;
        service.reply("GET", u"/files/"_s + hash, slow);
    }

    auto store = openLibraryStore(*m_dir);
    const QList<Document::Pointer> papers = addPapers(store.get());
    // The file has a hash and a server URL but no local path, which makes the merge wait for a
    // download.
    papers.at(1)->setFiles({ file(hash, {}, files.fileUrl(hash).toString()) });
    Review review(store.get());
    review.view.setQuilleryWebAccount(
        Account(u"reader@example.org"_s, Account::hashPassword(u"secret"_s), service.url()),
        nullptr);
    QVERIFY(review.check(papers));
    const Document::Pointer proposal = DeduplicationTreeModel::document(review.cluster());
    review.view.selectRow(review.cluster());
    review.view.mergeDocuments();
    if (cancel) {
        // Asking again while a download is pending cancels the merge instead of starting a second
        // one.
        review.view.mergeDocuments();
        // The download that was under way still ends, but nothing is merged.
        QTest::qWait(100);
        QCOMPARE(review.stack.count(), 0);
        QVERIFY(review.view.isEnabled());
        for (const Document::Pointer &paper : papers)
            QVERIFY(!paper->fieldValue<bool>(Document::DeletionPendingField));
        QCOMPARE(review.view.model()->rowCount(review.cluster()), 3);
        return;
    }
    // The command appears on the stack only after the file has arrived, so it is polled here,
    // unlike in merges where every file is local.
    QTRY_COMPARE_WITH_TIMEOUT(review.stack.count(), 1, 10000);

    // The merged document holds the downloaded copy: a file kept only on the web service was
    // fetched so that the merge would have it.
    const QList<DocumentFile> merged = proposal->files();
    QCOMPARE(merged.size(), 1);
    QCOMPARE(merged.first().hash(), hash);
    // Reading the bytes back through the merged document's local path proves that the path was
    // recorded and that the content is complete.
    QFile saved(merged.first().localFilePath());
    QVERIFY2(saved.open(QIODevice::ReadOnly), qPrintable(merged.first().localFilePath()));
    QCOMPARE(saved.readAll(), content);
}

void TestDeduplicationView::aFileNoDuplicateHoldsLeavesTheMerge_data()
{
    QTest::addColumn<bool>("detached"); // taken off its duplicate while the set is reviewed
    QTest::addColumn<int>("files");
    QTest::newRow("still held") << false << 1;
    QTest::newRow("taken off its only duplicate") << true << 0;
}

void TestDeduplicationView::aFileNoDuplicateHoldsLeavesTheMerge()
{
    QFETCH(bool, detached);
    QFETCH(int, files);
    auto store = openLibraryStore(*m_dir);
    const QList<Document::Pointer> papers = addPapers(store.get());
    const DocumentFile remote = file(u"h1"_s, {}, u"https://files.example/h1"_s);
    papers.at(1)->setFiles({ remote });
    Review review(store.get());
    QVERIFY(review.check(papers));
    const Document::Pointer proposal = DeduplicationTreeModel::document(review.cluster());
    QCOMPARE(proposal->files().size(), 1);
    if (detached)
        papers.at(1)->setFiles({});
    const auto *proxy = qobject_cast<const QSortFilterProxyModel *>(review.view.model());
    QVERIFY(proxy);
    // Rebuilds the proposal's file list from what the duplicates hold at this moment. The proposal
    // starts with one file; when its only holder has given it up, the rebuilt list is empty.
    review.view.updateParentDocumentFiles(proxy->mapToSource(review.cluster()));
    const QList<DocumentFile> merged = proposal->files();
    QCOMPARE(merged.size(), files);
    for (const DocumentFile &kept : merged)
        QCOMPARE(kept.hash(), remote.hash());
}

void TestDeduplicationView::theMergeKeepsTheTickedFiles_data()
{
    QTest::addColumn<QStringList>("cleared"); // the files whose box the user cleared
    QTest::addColumn<QStringList>("merged");
    QTest::newRow("every box ticked")
        << QStringList {} << QStringList { u"h1"_s, u"h2"_s, u"mine"_s };
    QTest::newRow("one box cleared")
        << QStringList { u"h2"_s } << QStringList { u"h1"_s, u"mine"_s };
    // Attached to the merged document during the review, not by a duplicate.
    QTest::newRow("a file of the merged document's own stays")
        << QStringList { u"mine"_s } << QStringList { u"h1"_s, u"h2"_s, u"mine"_s };
}

void TestDeduplicationView::theMergeKeepsTheTickedFiles()
{
    QFETCH(QStringList, cleared);
    QFETCH(QStringList, merged);
    auto store = openLibraryStore(*m_dir);
    const QList<Document::Pointer> papers = addPapers(store.get());
    papers.at(0)->setFiles({ file(u"h1"_s, u"/papers/a.pdf"_s, {}) });
    papers.at(1)->setFiles({ file(u"h2"_s, u"/papers/b.pdf"_s, {}) });
    Review review(store.get());
    QVERIFY(review.check(papers));
    const Document::Pointer proposal = DeduplicationTreeModel::document(review.cluster());
    proposal->setFiles(proposal->files() << file(u"mine"_s, u"/papers/mine.pdf"_s, {}));
    // The role hands out the information by value, so changing the hashes alters a copy only. It
    // has to be written back with setData before the merge can see it.
    auto information = review.cluster()
                           .data(DeduplicationTreeModel::InformationRole)
                           .value<DeduplicationItem::Information>();
    for (const QString &hash : std::as_const(cleared))
        information.fileHashes.removeAll(hash);
    review.view.model()->setData(review.cluster(), QVariant::fromValue(information),
        DeduplicationTreeModel::InformationRole);

    review.view.selectRow(review.cluster());
    review.view.mergeDocuments();
    // The files have local paths, so there is no download to wait for and the command is on the
    // stack at once.
    QCOMPARE(review.stack.count(), 1);
    QStringList hashes;
    const QList<DocumentFile> files = proposal->files();
    for (const DocumentFile &kept : files)
        hashes.append(kept.hash());
    // The order of the merged files is not part of the check; sorting brings them into the
    // alphabetical order of the expected lists.
    hashes.sort();
    QCOMPARE(hashes, merged);
}

void TestDeduplicationView::panelStates()
{
    DocumentDetailsDeduplicationPanel panel;
    // Looked up by object name, as several other tests do too, so renaming one of these widgets
    // breaks the tests without a compile error.
    auto *title = panel.findChild<QLabel *>(u"titleLabel"_s);
    auto *details = panel.findChild<LabelLinkNoUnderlined *>(u"detailsLabel"_s);
    auto *confirmation = panel.findChild<QPushButton *>(u"confirmation"_s);
    auto *notADuplicate = panel.findChild<QPushButton *>(u"notADuplicate"_s);
    QVERIFY(title && details && confirmation && notADuplicate);

    panel.setClusterSelected(true, false, 3);
    QCOMPARE(title->text(), u"No conflicting fields"_s);
    QVERIFY(details->text().contains(u"merge the 3 duplicates"_s));
    QVERIFY(details->text().contains(u"color:#025b90"_s));
    QVERIFY(details->text().endsWith(u"</a>"_s));
    // The panel is never shown here, so isVisible() would be false for all its children.
    // isHidden() tells whether the button itself was hidden.
    QVERIFY(notADuplicate->isHidden());

    // The first argument selects the title about conflicts, the second adds the sentence on
    // unavailable files, and the third is the number of duplicates.
    panel.setClusterSelected(false, true, 2);
    QCOMPARE(title->text(), u"Duplicates have conflicting fields"_s);
    QVERIFY(details->text().endsWith(
        u"<p>Some files cannot be merged because they are not available for download."_s));

    panel.setCanceling();
    QVERIFY(!confirmation->isEnabled());
    // Selecting a candidate also ends the canceling state: the confirmation button is enabled
    // again, and the button for dismissing a duplicate appears.
    panel.setDuplicateCandidateSelected(2, 4);
    QCOMPARE(title->text(), u"Duplicate document 2 of 4"_s);
    QVERIFY(confirmation->isEnabled());
    QVERIFY(!notADuplicate->isHidden());
    QSignalSpy confirmed(&panel, &DocumentDetailsDeduplicationPanel::confirmationClicked);
    QSignalSpy dismissed(&panel, &DocumentDetailsDeduplicationPanel::notADuplicateClicked);
    confirmation->click();
    notADuplicate->click();
    QCOMPARE(confirmed.count(), 1);
    QCOMPARE(dismissed.count(), 1);
}

// The full inner bar is 58 pixels wide and the others are its share: 50 percent gives 29, and 1
// percent gives 0.58, cut to 0. The -1 for no similarity asks for no coloured pixel at all.
void TestDeduplicationView::similarityBarShowsThePercentage_data()
{
    QTest::addColumn<int>("similarity");
    QTest::addColumn<int>("innerWidth");
    QTest::newRow("full") << 100 << 58;
    QTest::newRow("half") << 50 << 29;
    QTest::newRow("one percent") << 1 << 0;
    QTest::newRow("none") << 0 << -1;
}

void TestDeduplicationView::similarityBarShowsThePercentage()
{
    QFETCH(int, similarity);
    QFETCH(int, innerWidth);
    QImage image(80, 20, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        // The inner scope ends the painter before the image is read.
        QPainter painter(&image);
        DeduplicationDelegate::paintSimilarityBar(&painter, QRect(0, 0, 80, 20), false, similarity);
    }
    // The inner bar's colour along the bar's middle line.
    const QRgb inner = QColor(156, 170, 178).rgb();
    int filled = 0;
    // Row 10 is the middle of the 20 pixel high image. Only pixels of exactly the inner colour
    // count, so frame and background add nothing.
    for (int x = 0; x < image.width(); ++x)
        filled += image.pixel(x, 10) == inner ? 1 : 0;
    if (innerWidth < 0)
        QCOMPARE(filled, 0);
    else
        QVERIFY2(qAbs(filled - innerWidth) <= 2, qPrintable(QString::number(filled)));
}

void TestDeduplicationView::clickingTheDrawnArrowOpensAndClosesItsSet()
{
    auto store = openLibraryStore(*m_dir);
    const QList<Document::Pointer> papers = addPapers(store.get());
    Review review(store.get());
    QVERIFY(review.check(papers));
    review.view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&review.view));
    QVERIFY(review.view.isExpanded(review.cluster()));

    // Finds the arrow in what was actually painted, so the click lands where a user sees it and
    // not where the layout is assumed to put it.
    const auto arrowCentre = [&review] { return drawnMarkCentre(&review.view, review.cluster()); };
    QPoint arrow = arrowCentre();
    // Stops the test when no mark was found, before a click is sent to a meaningless position.
    QVERIFY(arrow.x() >= 0);
    // Sent to the viewport, because that is the widget in which an item view receives its mouse
    // events.
    QTest::mouseClick(review.view.viewport(), Qt::LeftButton, {}, arrow);
    QTRY_VERIFY(!review.view.isExpanded(review.cluster()));
    review.view.grab().save(QDir::currentPath() + u"/tst_DeduplicationView-closed.png"_s);

    // Located anew, since the arrow of a closed set is drawn differently and its centre may have
    // moved.
    arrow = arrowCentre();
    QVERIFY(arrow.x() >= 0);
    QTest::mouseClick(review.view.viewport(), Qt::LeftButton, {}, arrow);
    QTRY_VERIFY(review.view.isExpanded(review.cluster()));
}

QTEST_MAIN(TestDeduplicationView)
#include "tst_DeduplicationView.moc"
