/*
 * Builds the review's tree of duplicate clusters from lists of document UUIDs over a real library
 * store, and checks the rows through building, deletion, sorting and destruction. Each top row
 * stands for a cluster and holds its proposal, the document the merge would give; the rows under
 * it are the duplicates. Before each test init() puts six documents, d0 to d5, into a new library
 * and gives the model its store and finder, so tests name documents by position. Clusters are set
 * at once with setDuplicates() or through the thread pool with setDuplicatesLater(), whose rows
 * arrive when the event loop turns.
 */
#include <data/duplicates/DeduplicationTreeModel.h>
#include <data/duplicates/DuplicateDocumentsFinder.h>

#include <data/sidebar/LibraryGroup.h>
#include <data/store/LocalDataStore.h>
#include <data/store/NotDuplicatesMapper.h>

#include <LibraryTestSupport.h>
#include <shared/FormattedText.h>

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QSortFilterProxyModel>
#include <QTemporaryDir>
#include <QTest>
#include <QThreadPool>

using namespace Qt::StringLiterals;

class TestDeduplicationTreeModel : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void percentages_data();
    void percentages();
    void shownValues();
    void titlesShowAsWritten_data();
    void titlesShowAsWritten();
    void clustersFollowTheRememberedDecisions();
    void unknownDocumentsAreDropped();
    void rowsFollowDeletions();
    void setLeftWithOthersIsProposedFromThem();
    void newSimilaritiesAreShownAndSorted();
    void destroyedModelAnnouncesNothing();
    void rowsWorkedOutOnOtherThreads();
    void rowsComeFromAPoolOfOneThread();
    void itemRows();

private:
    QStringList uuids(const QList<int> &positions) const;

    // Outlives the store opened in it: cleanup() closes the store, and the folder goes only when
    // the next init() replaces it or the test object ends.
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<LocalDataStore> m_store;
    // Built once and shared by every model of the tests, unlike the members init() makes anew.
    QSharedPointer<DuplicateDocumentsFinder> m_finder;
    std::unique_ptr<DeduplicationTreeModel> m_model;
    std::unique_ptr<QAbstractItemModelTester> m_tester;
    // The test holds these pointers itself, so a document can still be changed after its rows, or
    // the whole model, are gone.
    QList<Document::Pointer> m_documents;
};

void TestDeduplicationTreeModel::initTestCase()
{
    // Has to come before the first init(), which already creates documents and opens a store.
    registerLibraryTypes();
    // Built without a parent, so the shared pointer alone decides how long the finder lives.
    m_finder.reset(DuplicateDocumentsFinder::buildDefault(nullptr));
}

void TestDeduplicationTreeModel::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    m_store = openLibraryStore(*m_dir);
    m_documents = titledDocuments(6);
    // The documents go into the library before any cluster is set: the model drops UUIDs the
    // library does not know.
    m_store->libraryGroup()->addDocuments(m_documents);
    m_model = std::make_unique<DeduplicationTreeModel>();
    // Attached while the model is still empty, so that it checks the model's signals from the
    // first row on; a broken model rule then counts as a failure of the running test.
    m_tester = std::make_unique<QAbstractItemModelTester>(
        m_model.get(), QAbstractItemModelTester::FailureReportingMode::QtTest);
    m_model->setLocalDataStore(m_store.get());
    m_model->setDuplicateDocumentsFinder(m_finder);
}

// Takes things down in the reverse order of their use: the tester watches the model, and the model
// works on the store through a plain pointer. Where a test has already reset the tester or the
// model, resetting it again does nothing.
void TestDeduplicationTreeModel::cleanup()
{
    m_tester.reset();
    m_model.reset();
    m_store.reset();
}

// Gives the UUIDs of the documents at these positions, in the order asked for: { 5, 0 } gives d5's
// and then d0's. Positions run from 0 to 5.
QStringList TestDeduplicationTreeModel::uuids(const QList<int> &positions) const
{
    QStringList result;
    for (int i : positions)
        result.append(m_documents.at(i)->uuid());
    return result;
}

void TestDeduplicationTreeModel::percentages_data()
{
    QTest::addColumn<QList<float>>("similarities");
    QTest::addColumn<int>("average");
    // The sum is 1.738 and a third of it 0.579: the percentage is cut off to 57, where rounding
    // would give 58.
    QTest::newRow("three documents") << QList<float> { 0.905f, 0.5f, 0.333f } << 57;
    // 0.95f is about 0.94999999. Multiplied by 100 in float precision it would round up to 95
    // exactly, so the result of 94 also depends on the precision the average is worked out in.
    QTest::newRow("the float nearest 0.95 is below it") << QList<float> { 0.95f } << 94;
    QTest::newRow("identical") << QList<float> { 1.0f, 1.0f } << 100;
}

void TestDeduplicationTreeModel::percentages()
{
    QFETCH(QList<float>, similarities);
    QFETCH(int, average);
    QCOMPARE(DeduplicationTreeModel::averageSimilarity(similarities), average);
}

// Covers the texts worked out for display. In the keywords below, "b;a" and "a ; c;" together give
// a, b and c: entries are trimmed, a repeated one is kept once and the result is sorted, with the
// capital N before the small letters.
void TestDeduplicationTreeModel::shownValues()
{
    // Split where the details' editor splits, never inside a keyword that holds a comma, and
    // no empty entry.
    QCOMPARE(DeduplicationTreeModel::cleanTagsKeywords(
                 { u"Neoplasms, Experimental"_s, u"b;a"_s, u" "_s, u"a ; c;"_s, u"x\ny"_s }),
        (QStringList { u"Neoplasms, Experimental"_s, u"a"_s, u"b"_s, u"c"_s, u"x"_s, u"y"_s }));
    DocumentsMerger::Suggestion suggestion;
    // Authors are lists of name parts. For display the parts are joined by a space and the authors
    // by a comma, which turns the two lists into "Doe Jane,Roe Richard".
    suggestion.insert(Document::AuthorsField,
        { {},
            QVariant::fromValue(
                QList<QStringList> { { u"Doe"_s, u"Jane"_s }, { u"Roe"_s, u"Richard"_s } }),
            true });
    suggestion.insert(Document::TitleField, { {}, u"T"_s, true });
    const auto sources = DeduplicationTreeModel::prepareSources(suggestion);
    QCOMPARE(sources.value(Document::AuthorsField).value.toString(), u"Doe Jane,Roe Richard"_s);
    QCOMPARE(sources.value(Document::TitleField).source, Document::MergeSuggestedSource);
    QCOMPARE(m_model->headerData(3, Qt::Vertical, Qt::DisplayRole).toString(), u"Title"_s);
}

// The second column is the plain text a reader sees once the cell's HTML has been read, not the
// HTML itself.
void TestDeduplicationTreeModel::titlesShowAsWritten_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("shown");
    QTest::newRow("a less-than sign and an ampersand")
        << u"Yield at p<0.05 & beyond"_s << u"Yield at p<0.05 & beyond"_s;
    QTest::newRow("a tag-like word") << u"The <body> of evidence"_s << u"The <body> of evidence"_s;
    // Read as HTML, everything from "<y" to "z>" would pass for one tag and vanish from the title.
    QTest::newRow("signs that pair up") << u"When x<y and z>w"_s << u"When x<y and z>w"_s;
    // The ampersand has to be escaped once more for the cell; left as it is, the title would show
    // as "R&D spending".
    QTest::newRow("an entity typed as text") << u"R&amp;D spending"_s << u"R&amp;D spending"_s;
    // Both cases in one title: the pair of i tags counts as markup and is absent from the plain
    // text, while the "<" before the 1 stays a character.
    QTest::newRow("emphasis kept, as in the document list")
        << u"Growth of <i>E. coli</i> at x<1"_s << u"Growth of E. coli at x<1"_s;
}

// The title column is painted as rich text: a title is shown as the document list shows it.
void TestDeduplicationTreeModel::titlesShowAsWritten()
{
    QFETCH(QString, title);
    QFETCH(QString, shown);
    // Set before the cluster is built, so the row is made from this title.
    m_documents.at(0)->setFieldValue(Document::TitleField, title);
    m_model->setDuplicates({ uuids({ 0, 1 }) }, true);
    QCOMPARE(m_model->rowCount(), 1);
    const QModelIndex cluster = m_model->index(0, 0);
    bool found = false;
    for (int row = 0; row < m_model->rowCount(cluster); ++row) {
        const QModelIndex child = m_model->index(row, DeduplicationTreeModel::TitleColumn, cluster);
        // The document is looked for by its pointer, so the test does not depend on the order of
        // the rows in the cluster.
        if (child.data(DeduplicationTreeModel::DocumentRole).value<Document::Pointer>()
            != m_documents.at(0))
            continue;
        found = true;
        QCOMPARE(FormattedText::fromHtml(child.data(Qt::DisplayRole).toString()).text(), shown);
    }
    // Without this the test would pass having compared nothing if the document had no row.
    QVERIFY(found);
}

void TestDeduplicationTreeModel::clustersFollowTheRememberedDecisions()
{
    // Remembers that documents 0 and 1 are no duplicates of each other. The model was given the
    // store in init(), before this was saved, so it is given the store again before the clusters
    // are set.
    m_store->notDuplicatesMapper()->save(
        m_documents.at(0)->uuid(), QSet<QString> { m_documents.at(1)->uuid() });
    m_model->setLocalDataStore(m_store.get());
    // The second argument decides about remembered pairs: with false the dismissed pair gets no
    // row, with true it is shown all the same.
    m_model->setDuplicates({ uuids({ 0, 1 }) }, false);
    QCOMPARE(m_model->rowCount(), 0);
    m_model->setDuplicates({ uuids({ 0, 1 }) }, true);
    QCOMPARE(m_model->rowCount(), 1);
    // Clusters are added to those already shown: one row and two more make three. Document 3 may
    // stand in two clusters at once.
    m_model->setDuplicates({ uuids({ 2, 3 }), uuids({ 3, 4, 5 }) }, false);
    QCOMPARE(m_model->rowCount(), 3);
    QCOMPARE(m_model->documentsOfChildren(m_model->index(2, 0)),
        (QList<Document::Pointer> { m_documents.at(3), m_documents.at(4), m_documents.at(5) }));
    const QModelIndex cluster = m_model->index(1, 0);
    QVERIFY(!m_model->data(cluster, DeduplicationTreeModel::DocumentRole)
                 .value<Document::Pointer>()
                 ->fieldValue<bool>(Document::DeletionPendingField));
    QCOMPARE(m_model->data(m_model->index(1, 4), Qt::ToolTipRole).toString(),
        u"Similarity of documents in this group"_s);
    // Only some cells have a tooltip; this one, in a document's row, answers with an invalid value
    // rather than an empty text.
    QCOMPARE(m_model->data(m_model->index(0, 2, cluster), Qt::ToolTipRole), QVariant());

    // Dismissing reaches the library at once.
    m_model->notADuplicateUsed(m_documents.at(2)->uuid(), uuids({ 2, 3 }));
    // The list passed in holds document 2 as well, but what is stored under document 2 names only
    // the other one, document 3.
    QCOMPARE(m_store->notDuplicatesMapper()->fetchAll().value(m_documents.at(2)->uuid()),
        QSet<QString> { m_documents.at(3)->uuid() });
}

void TestDeduplicationTreeModel::unknownDocumentsAreDropped()
{
    // Each set carries one UUID the library lacks. The first is left with document 0 alone, too
    // few for a cluster, and gives no row; the second keeps documents 1 and 2.
    m_model->setDuplicates({ uuids({ 0 }) << u"{00000000-0000-0000-0000-000000000001}"_s,
                               uuids({ 1, 2 }) << u"{00000000-0000-0000-0000-000000000002}"_s },
        false);
    QCOMPARE(m_model->rowCount(), 1);
    QCOMPARE(m_model->rowCount(m_model->index(0, 0)), 2);
}

void TestDeduplicationTreeModel::rowsFollowDeletions()
{
    m_model->setDuplicates({ uuids({ 0, 1 }), uuids({ 2, 3, 4 }), uuids({ 5, 0 }) }, false);
    QCOMPARE(m_model->rowCount(), 3);
    QSignalSpy removed(m_model.get(), &DeduplicationTreeModel::documentRemovedFromModel);
    // Taken now, since the row is gone by the time the signal's arguments are compared with it.
    const Document::Pointer proposal = DeduplicationTreeModel::document(m_model->index(0, 0));

    // Document 0 is in two clusters of two: both go, each with its proposal.
    m_documents.at(0)->setFieldValue(Document::DeletionPendingField, true);
    QCOMPARE(m_model->rowCount(), 1);
    // Two clusters, each announcing its two documents and its proposal, make six signals. The
    // proposal comes after its documents, hence third.
    QCOMPARE(removed.count(), 6);
    QCOMPARE(removed.at(2).first().value<Document::Pointer>(), proposal);

    removed.clear();
    m_model->deleteModelIndex(m_model->index(0, 0));
    QCOMPARE(m_model->rowCount(), 0);
    // Removing a cluster's row announces its three documents and then the proposal: four.
    QCOMPARE(removed.count(), 4);
    // Rows no longer shown no longer follow their documents.
    m_documents.at(3)->setFieldValue(Document::DeletionPendingField, true);
    // Document 3 was in the removed cluster. Had the model kept listening to it, its deletion
    // would announce a row that no longer exists.
    QCOMPARE(removed.count(), 4);
}

// A document taken out of a set of three (dismissed as no duplicate, or deleted elsewhere) gives
// the merge nothing: the set is proposed anew from the two left, as if found without it. The
// proposal kept the values only that document had, and merging the two gave them its volume and
// citation key.
void TestDeduplicationTreeModel::setLeftWithOthersIsProposedFromThem()
{
    // Only document 0 has these values, so finding them in the proposal tells whether it had a
    // part in it.
    m_documents.at(0)->setFieldValue(Document::VolumeField, u"99"_s);
    m_documents.at(0)->setFieldValue(Document::CitationKeyField, u"onlyZero"_s);
    m_model->setDuplicates({ uuids({ 0, 1, 2 }), uuids({ 3, 4 }) }, false);
    QCOMPARE(m_model->rowCount(), 2);
    // Asks for row 0's proposal each time it is called, so the checks after the removal see what
    // the row holds then and not a document remembered from before.
    const auto proposal = [this] { return DeduplicationTreeModel::document(m_model->index(0, 0)); };
    QCOMPARE(proposal()->fieldValue<QString>(Document::VolumeField), u"99"_s);
    const QModelIndex cluster = m_model->index(0, 0);
    int zero = -1;
    for (int row = 0; row < m_model->rowCount(cluster); ++row) {
        if (DeduplicationTreeModel::document(m_model->index(row, 0, cluster)) == m_documents.at(0))
            zero = row;
    }
    // Stops here if document 0 has no row; otherwise index() would be asked for row -1 below.
    QVERIFY(zero >= 0);
    // Made only now, so that it records what the removal announces and not the building of the
    // rows.
    QSignalSpy changed(m_model.get(), &QAbstractItemModel::dataChanged);

    m_model->deleteModelIndex(m_model->index(zero, 0, cluster));
    QCOMPARE(m_model->rowCount(), 2);
    QCOMPARE(m_model->documentsOfChildren(m_model->index(0, 0)),
        (QList<Document::Pointer> { m_documents.at(1), m_documents.at(2) }));
    QCOMPARE(proposal()->fieldValue<QString>(Document::VolumeField), QString());
    // Only compared as unequal: the proposal made from the two documents left may have a key of
    // its own.
    QVERIFY(proposal()->fieldValue<QString>(Document::CitationKeyField) != u"onlyZero"_s);
    QVERIFY(!changed.isEmpty());
    QVERIFY(!m_model->getMergedFields(proposal()).isEmpty());

    // A document deleted from the library does the same to its set.
    m_model->setDuplicates({ uuids({ 0, 1, 2 }) }, false);
    // Two clusters are still shown, so the new one is the third, at row 2. Document 0 could be
    // used again because removing its row had not deleted it from the library.
    QCOMPARE(m_model->rowCount(), 3);
    m_documents.at(0)->setFieldValue(Document::DeletionPendingField, true);
    // The set still has two documents and so keeps its row, unlike the clusters of two in
    // rowsFollowDeletions().
    QCOMPARE(m_model->rowCount(), 3);
    const Document::Pointer rebuilt = DeduplicationTreeModel::document(m_model->index(2, 0));
    QCOMPARE(m_model->documentsOfChildren(m_model->index(2, 0)),
        (QList<Document::Pointer> { m_documents.at(1), m_documents.at(2) }));
    QCOMPARE(rebuilt->fieldValue<QString>(Document::VolumeField), QString());
}

// A value chosen for the merge changes how alike the set is: its confidence and that of its
// documents are shown anew, and the review, sorted by confidence, sorts the set anew.
void TestDeduplicationTreeModel::newSimilaritiesAreShownAndSorted()
{
    // Two pairs, each alike in title and year, so both sets start out as close matches and a
    // changed proposal is what sets them apart.
    QList<Document::Pointer> papers;
    for (const QString &title : { u"Deep nets for graphs"_s, u"Deep nets for graphs"_s,
             u"Attention is all you need"_s, u"Attention is all you need"_s }) {
        Document::Pointer paper = Document::create();
        paper->setFieldValue(Document::TitleField, title);
        paper->setFieldValue(Document::YearField, 2001);
        papers.append(paper);
    }
    m_store->libraryGroup()->addDocuments(papers);
    m_model->setDuplicates({ { papers.at(0)->uuid(), papers.at(1)->uuid() },
                               { papers.at(2)->uuid(), papers.at(3)->uuid() } },
        true);
    QCOMPARE(m_model->rowCount(), 2);
    QSortFilterProxyModel proxy;
    proxy.setSourceModel(m_model.get());
    proxy.setSortRole(DeduplicationTreeModel::SortRole);
    // Ascending order puts the most alike set on top, because the sort value falls as the
    // confidence grows; itemRows() shows 87 giving 13.
    proxy.sort(DeduplicationTreeModel::ConfidenceColumn, Qt::AscendingOrder);
    const Document::Pointer first = DeduplicationTreeModel::document(m_model->index(0, 0));
    QCOMPARE(DeduplicationTreeModel::document(proxy.index(0, 0)), first);
    const int before = m_model->index(0, DeduplicationTreeModel::ConfidenceColumn).data().toInt();

    // Only the proposal is changed, not the papers, so its title now differs from both of theirs
    // and the similarities drop.
    first->setFieldValue(Document::TitleField, u"Deep nets for graphs and trees"_s);
    QSignalSpy changed(m_model.get(), &QAbstractItemModel::dataChanged);
    m_model->updateSimilarities(m_model->index(0, 0));
    const QModelIndex cluster = m_model->index(0, DeduplicationTreeModel::ConfidenceColumn);
    QVERIFY(cluster.data().toInt() < before);
    // Tells whether a recorded signal covers the cell: the same parent, and row and column within
    // the announced rectangle. A signal may span several cells, so comparing with its first corner
    // alone would miss some.
    const auto announced = [&changed](const QModelIndex &index) {
        for (const QList<QVariant> &arguments : std::as_const(changed)) {
            const auto from = arguments.at(0).toModelIndex();
            const auto to = arguments.at(1).toModelIndex();
            if (from.parent() == index.parent() && from.row() <= index.row()
                && index.row() <= to.row() && from.column() <= index.column()
                && index.column() <= to.column())
                return true;
        }
        return false;
    };
    QVERIFY(announced(cluster));
    QVERIFY(announced(
        m_model->index(1, DeduplicationTreeModel::ConfidenceColumn, m_model->index(0, 0))));
    // The set with the lower confidence has moved from the top to the second row. The proxy sorts
    // again only because the model announced the change.
    QCOMPARE(DeduplicationTreeModel::document(proxy.index(1, 0)), first);
}

// The view over the model may already be half gone when its model is destroyed with it: the
// model leaves its documents without announcing rows.
void TestDeduplicationTreeModel::destroyedModelAnnouncesNothing()
{
    m_model->setDuplicates({ uuids({ 0, 1 }), uuids({ 2, 3, 4 }) }, false);
    QCOMPARE(m_model->rowCount(), 2);
    // The tester listens to the model too and goes first, as in cleanup().
    m_tester.reset();
    // One counter for both signals, as neither may be sent while the model is being destroyed.
    int announced = 0;
    connect(m_model.get(), &QAbstractItemModel::rowsAboutToBeRemoved, this, [&] { ++announced; });
    connect(m_model.get(), &DeduplicationTreeModel::documentRemovedFromModel, this,
        [&] { ++announced; });
    m_model.reset();
    QCOMPARE(announced, 0);
    // The documents no longer report to it.
    m_documents.at(2)->setFieldValue(Document::DeletionPendingField, true);
}

// The review's rows worked out on the pool's threads are the rows worked out at once. A later
// request replaces a pending one, a cancelled one never arrives, and a document deleted
// meanwhile leaves its cluster.
void TestDeduplicationTreeModel::rowsWorkedOutOnOtherThreads()
{
    // Works the rows out at once in a model of its own; they are what the rows from the pool are
    // compared with.
    const auto build = [this](const QList<QStringList> &clusters) {
        auto model = std::make_unique<DeduplicationTreeModel>();
        model->setLocalDataStore(m_store.get());
        model->setDuplicateDocumentsFinder(m_finder);
        model->setDuplicates(clusters, false);
        return model;
    };
    const auto similarity = [](const QModelIndex &index) {
        return index.data(DeduplicationTreeModel::InformationRole)
            .value<DeduplicationItem::Information>()
            .similarity;
    };
    // Compares the number of clusters and the documents of each before going into the child rows,
    // so that both models have the rows asked for. A failed QCOMPARE leaves only this lambda: the
    // test counts as failed, but its later steps still run.
    const auto compareRows
        = [&](const DeduplicationTreeModel &model, const DeduplicationTreeModel &expected) {
              QCOMPARE(model.rowCount(), expected.rowCount());
              for (int row = 0; row < expected.rowCount(); ++row) {
                  const QModelIndex cluster = model.index(row, 0);
                  const QModelIndex expectedCluster = expected.index(row, 0);
                  QCOMPARE(model.documentsOfChildren(cluster),
                      expected.documentsOfChildren(expectedCluster));
                  QCOMPARE(similarity(cluster), similarity(expectedCluster));
                  QCOMPARE(DeduplicationTreeModel::document(cluster)->fieldValue<QString>(
                               Document::TitleField),
                      DeduplicationTreeModel::document(expectedCluster)
                          ->fieldValue<QString>(Document::TitleField));
                  for (int child = 0; child < expected.rowCount(expectedCluster); ++child)
                      QCOMPARE(similarity(model.index(child, 0, cluster)),
                          similarity(expected.index(child, 0, expectedCluster)));
              }
          };
    const QList<QStringList> clusters { uuids({ 0, 1 }), uuids({ 2, 3, 4 }) };

    // Has to exist before the request, or an early signal could be missed.
    QSignalSpy set(m_model.get(), &DeduplicationTreeModel::duplicatesSet);
    m_model->setDuplicatesLater({ uuids({ 5, 0 }) }, false);
    m_model->setDuplicatesLater(clusters, false);
    QVERIFY(m_model->hasPendingDuplicates());
    // The rows are delivered through the event loop, which has not turned since the request, so
    // none can be there yet.
    QCOMPARE(m_model->rowCount(), 0);
    QVERIFY(set.wait());
    QVERIFY(!m_model->hasPendingDuplicates());
    compareRows(*m_model, *build(clusters));
    // Had the replaced request for documents 5 and 0 still arrived, it would show here as a second
    // signal and a third row.
    QVERIFY(!set.wait(200));
    QCOMPARE(m_model->rowCount(), 2);

    DeduplicationTreeModel later;
    later.setLocalDataStore(m_store.get());
    later.setDuplicateDocumentsFinder(m_finder);
    QSignalSpy laterSet(&later, &DeduplicationTreeModel::duplicatesSet);
    later.setDuplicatesLater(clusters, false);
    later.cancelPendingDuplicates();
    QVERIFY(!laterSet.wait(300));
    QCOMPARE(later.rowCount(), 0);

    // The documents are deleted after the request but before its rows are delivered. The set of 0
    // and 1 falls below two documents and goes; the other keeps 2 and 3.
    later.setDuplicatesLater(clusters, false);
    m_documents.at(1)->setFieldValue(Document::DeletionPendingField, true);
    m_documents.at(4)->setFieldValue(Document::DeletionPendingField, true);
    QVERIFY(laterSet.wait());
    // Taking the deletion back does not return document 4 to the set, which still has to equal one
    // built from 2 and 3.
    m_documents.at(4)->setFieldValue(Document::DeletionPendingField, false);
    compareRows(later, *build({ uuids({ 2, 3 }) }));
}

// A machine with one processor gets a pool of one thread: the rows come all the same.
void TestDeduplicationTreeModel::rowsComeFromAPoolOfOneThread()
{
    // The pool is shared by the whole process, so its limit is remembered and put back.
    QThreadPool *pool = QThreadPool::globalInstance();
    const int threads = pool->maxThreadCount();
    pool->setMaxThreadCount(1);
    QSignalSpy set(m_model.get(), &DeduplicationTreeModel::duplicatesSet);
    m_model->setDuplicatesLater({ uuids({ 0, 1 }), uuids({ 2, 3 }) }, false);
    // The answer is kept and verified only after the limit is restored: a failing QVERIFY returns
    // at once and would leave one thread to the tests after it. On a single thread, work that
    // waited for other work queued in the same pool would never end, and this wait would run out.
    const bool arrived = set.wait(5000);
    pool->setMaxThreadCount(threads);
    QVERIFY(arrived);
    QCOMPARE(m_model->rowCount(), 2);
}

void TestDeduplicationTreeModel::itemRows()
{
    DeduplicationItem::Information information;
    information.similarity = 87;
    std::unique_ptr<DeduplicationItem> root(DeduplicationItem::DeduplicationRootItem());
    auto *first = new DeduplicationItem(information, root.get());
    auto *second = new DeduplicationItem(information, root.get());
    auto *third = new DeduplicationItem(information, root.get());
    // Naming the parent in the constructor and entering the item in the parent's list are separate
    // steps; rows are counted from that list.
    root->appendChild(first);
    root->appendChild(second);
    root->appendChild(third);
    QCOMPARE(root->row(), 0);
    // The user role gives what is missing to 100, so that ascending order lists the best match
    // first: 100 - 87 = 13.
    QCOMPARE(first->data(4, Qt::UserRole).toInt(), 13);
    QCOMPARE(first->data(4, Qt::DisplayRole).toInt(), 87);
    QCOMPARE(first->data(0, Qt::DisplayRole), QVariant());
    QCOMPARE(root->data(3, Qt::DisplayRole), QVariant());
    // Takes the item out of the list without freeing it. The third child moves up from row 2 to
    // row 1, and the one taken out answers -1 because its parent no longer lists it.
    root->deleteChild(second);
    QCOMPARE(root->child(1), third);
    QCOMPARE(second->row(), -1);
    delete second; // taken out of the tree, so no longer owned by it
}

QTEST_MAIN(TestDeduplicationTreeModel)
#include "tst_DeduplicationTreeModel.moc"
