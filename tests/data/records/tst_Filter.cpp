/*
 * Checks how a tree of Filter objects keeps its member sets, total counts and unread counts in
 * step with the documents, and which signals it sends when. SetFilter answers accepts() from a set
 * that the test edits, so a test first changes that set and then tells the filter through
 * documentModified() or adjustCount(). Such calls go to the parent and reach the children from
 * there. While a CountBatch is alive the counts still follow at once, but the signals wait until
 * the outermost batch goes out of scope. Further tests cover linking and unlinking in the tree,
 * paths and the list of views.
 */
#include <data/records/Document.h>
#include <data/records/Filter.h>

#include <QSignalSpy>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// Accepts the documents the test puts into its set.
class SetFilter : public Filter
{
    Q_OBJECT
public:
    explicit SetFilter(const QString &label, QObject *parent = nullptr)
        : Filter(label, parent)
    {
        setLabel(label);
    }
    bool accepts(const Document::Pointer &document) const override { return members.contains(document); }
    // Editing this set notifies nobody. The counts of the filter follow when it is next told about
    // the document, which lets a test separate the cause from the update.
    QSet<Document::Pointer> members;
};

// Records the names of the signals of one entry in the order they arrive.
void recordSignals(Filter *filter, QStringList *log)
{
    // Both signals write into one list, so their order relative to each other can be checked. Two
    // separate QSignalSpy objects would give the numbers but not the order.
    QObject::connect(filter, &Filter::countChanged, filter, [log] { log->append(u"count"_s); });
    QObject::connect(
        filter, &Filter::visibilityChanged, filter, [log] { log->append(u"visibility"_s); });
}

} // namespace

class TestFilter : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void countsFollowTheDocument_data();
    void countsFollowTheDocument();
    void readFlagChangesOnlyTheUnreadCount();
    void countBatchTellsEachEntryOnce();
    void membershipsGivenAgainReplaceTheEarlierOnes_data();
    void membershipsGivenAgainReplaceTheEarlierOnes();
    void removalRequestDropsTheDocumentDownTheTree();
    void removalRequestsInABatchAreToldOnce();
    void treeKeepsParentAndChildrenInStep();
    void destroyedParentDetachesItsChildren();
    void pathAndAncestry();
    void views();
};

void TestFilter::countsFollowTheDocument_data()
{
    QTest::addColumn<bool>("hideWhenEmpty");
    QTest::addColumn<QStringList>("signalsOnJoin");
    QTest::newRow("shown when empty") << false << QStringList { u"count"_s };
    // An entry that hides itself when empty must appear when it gains its first document.
    // Visibility is expected before the count, on joining and on leaving.
    QTest::newRow("hidden when empty") << true << QStringList { u"visibility"_s, u"count"_s };
}

void TestFilter::countsFollowTheDocument()
{
    QFETCH(bool, hideWhenEmpty);
    QFETCH(QStringList, signalsOnJoin);

    SetFilter parent(u"parent"_s);
    // The QObject parent takes care of deleting the child but does not put it into the filter
    // tree. That takes the call to addChildFilter() below.
    auto *child = new SetFilter(u"child"_s, &parent);
    parent.addChildFilter(child);
    child->setHideWhenEmpty(hideWhenEmpty);
    // With no documents yet, the entry is omitted exactly when it was asked to hide while empty.
    QCOMPARE(child->isOmitted(), hideWhenEmpty);

    QStringList log;
    recordSignals(child, &log);
    const Document::Pointer document = Document::create();
    parent.adjustCount(QList<Document::Pointer> { document });
    QVERIFY(log.isEmpty()); // neither was nor is accepted

    child->members.insert(document);
    parent.members.insert(document);
    // The parent alone is told, and the child has to hear of the change through it. The changed
    // field has no influence here, as accepts() looks at the set.
    parent.documentModified(document, Document::TitleField, u"t"_s);
    QCOMPARE(log, signalsOnJoin);
    QCOMPARE(child->count(), 1);
    QCOMPARE(child->unreadCount(), 1); // no read flag counts as unread
    QCOMPARE(parent.count(), 1);
    QVERIFY(!child->isOmitted());

    log.clear();
    child->members.remove(document);
    parent.documentModified(document, Document::TitleField, u"t"_s);
    // Leaving brings the same signals as joining, because the single document was the difference
    // between empty and not empty.
    QCOMPARE(log, signalsOnJoin);
    QCOMPARE(child->count(), 0);
    QCOMPARE(child->unreadCount(), 0);
    // Each filter decides for itself: the parent still accepts the document and keeps its count of
    // 1 although the child lost it.
    QCOMPARE(parent.count(), 1);
}

void TestFilter::readFlagChangesOnlyTheUnreadCount()
{
    SetFilter filter(u"f"_s);
    const Document::Pointer document = Document::create();
    filter.members.insert(document);
    filter.adjustCount(QList<Document::Pointer> { document });
    QCOMPARE(filter.unreadCount(), 1);

    QSignalSpy counts(&filter, &Filter::countChanged);
    // The document has to carry the new value before the filter is told.
    document->setFieldValue(Document::ReadField, true);
    filter.documentModified(document, Document::ReadField, true);
    // The signal also covers a change in the unread count alone: the total stays at 1 while the
    // unread count goes from 1 to 0.
    QCOMPARE(counts.count(), 1);
    QCOMPARE(filter.count(), 1);
    QCOMPARE(filter.unreadCount(), 0);

    // The same message again changes neither count, so no second signal may come.
    filter.documentModified(document, Document::ReadField, true);
    QCOMPARE(counts.count(), 1);
}

// The sets follow each change at once; the signals come once an entry, when the outer batch
// ends, naming every document that joined or left.
void TestFilter::countBatchTellsEachEntryOnce()
{
    SetFilter parent(u"parent"_s);
    auto *child = new SetFilter(u"child"_s, &parent);
    parent.addChildFilter(child);
    child->setHideWhenEmpty(true);
    // Accepts none of the documents, which lets the test check that a batch does not send signals
    // for entries without a change.
    auto *untouched = new SetFilter(u"untouched"_s, &parent);
    parent.addChildFilter(untouched);
    QStringList log;
    recordSignals(child, &log);
    QSignalSpy members(child, &Filter::membersChanged);
    QSignalSpy parentCounts(&parent, &Filter::countChanged);
    QSignalSpy untouchedCounts(untouched, &Filter::countChanged);
    const QList<Document::Pointer> documents { Document::create(), Document::create(),
        Document::create() };
    {
        const Filter::CountBatch outer;
        {
            // Batches can be nested. The end of this one must not release the signals, which the
            // empty log further down confirms.
            const Filter::CountBatch inner;
            for (const Document::Pointer &document : documents) {
                parent.members.insert(document);
                child->members.insert(document);
                parent.documentModified(document, Document::TitleField, u"t"_s);
            }
        }
        // The second document leaves the child again before any signal was sent, so the child has
        // three joins and one departure to report.
        child->members.remove(documents.at(1));
        parent.documentModified(documents.at(1), Document::TitleField, u"t"_s);
        // Within the batch the counts are already up to date: 3 joined minus 1 left gives 2 for
        // the child, and the parent keeps all 3.
        QCOMPARE(child->count(), 2);
        QCOMPARE(parent.count(), 3);
        QVERIFY(log.isEmpty());
        QCOMPARE(parentCounts.count(), 0);
    }
    // The child went from empty to two documents in several steps, yet visibility and count are
    // each told once and in the usual order.
    QCOMPARE(log, QStringList({ u"visibility"_s, u"count"_s }));
    QCOMPARE(parentCounts.count(), 1);
    QCOMPARE(untouchedCounts.count(), 0);
    QCOMPARE(members.count(), 1);
    // The list has four entries for three documents: three joins and one departure. A document
    // that joined and left within the batch is named twice, so receivers must not take the length
    // as a number of distinct documents.
    QCOMPARE(members.first().first().value<QList<Document::Pointer>>().size(), 4);

    // Out of a batch, each change is told as it comes.
    parent.members.remove(documents.at(0));
    parent.documentModified(documents.at(0), Document::TitleField, u"t"_s);
    parent.members.remove(documents.at(2));
    parent.documentModified(documents.at(2), Document::TitleField, u"t"_s);
    // One signal from the batch plus one for each of the two removals above.
    QCOMPARE(parentCounts.count(), 3);
}

void TestFilter::membershipsGivenAgainReplaceTheEarlierOnes_data()
{
    // Answers by document: 0 out, 1 read, 2 unread.
    QTest::addColumn<QList<int>>("first");
    QTest::addColumn<QList<int>>("second");
    QTest::addColumn<bool>("changed");
    // Three members before and after, but the unread count falls from 2 to 1. That counts as a
    // change although no document joined or left.
    QTest::newRow("read since") << QList<int> { 2, 2, 1 } << QList<int> { 1, 2, 1 } << true;
    QTest::newRow("left while unread") << QList<int> { 2, 1, 2 } << QList<int> { 0, 1, 2 } << true;
    QTest::newRow("left while read") << QList<int> { 1, 1, 2 } << QList<int> { 1, 0, 2 } << true;
    QTest::newRow("joined unread") << QList<int> { 0, 0, 1 } << QList<int> { 2, 0, 1 } << true;
    QTest::newRow("unread since") << QList<int> { 1, 0, 1 } << QList<int> { 1, 0, 2 } << true;
    QTest::newRow("as before") << QList<int> { 2, 1, 0 } << QList<int> { 2, 1, 0 } << false;
}

// As an opening library is counted in parts: the answers of a later part decide alone, also
// for documents an earlier one took.
void TestFilter::membershipsGivenAgainReplaceTheEarlierOnes()
{
    QFETCH(QList<int>, first);
    QFETCH(QList<int>, second);
    QFETCH(bool, changed);
    const QList<Document::Pointer> documents
        = { Document::create(), Document::create(), Document::create() };
    const auto answers = [](const QList<int> &values) {
        std::vector<Filter::Membership> result;
        for (int value : values)
            result.push_back(Filter::Membership(value));
        return result;
    };
    SetFilter filter(u"f"_s);
    filter.updateMemberships(documents, answers(first));
    // The first answers are reported before the spy exists, so that it sees the signals of the
    // second round alone.
    filter.reportCountChange(true, true);

    QSignalSpy members(&filter, &Filter::membersChanged);
    // The return value says whether anything differs from the earlier answers. It is passed on to
    // reportCountChange() in the next step, and giving the same answers again must return false.
    QCOMPARE(filter.updateMemberships(documents, answers(second)), changed);
    filter.reportCountChange(false, changed);
    // All answers except 0 are members and the 2s among them are unread. For { 0, 1, 2 } this
    // gives a count of 2 and an unread count of 1. Adding the second answers to the first would
    // give more.
    QCOMPARE(filter.count(), int(second.size() - second.count(0)));
    QCOMPARE(filter.unreadCount(), int(second.count(2)));
    QList<Document::Pointer> moved;
    for (qsizetype i = 0; i < documents.size(); ++i) {
        // A document moved if it crossed the line between out and in, in either direction. A
        // switch between read and unread is no move.
        if ((first.at(i) == 0) != (second.at(i) == 0))
            moved.append(documents.at(i));
    }
    // The signal also comes when no document moved: for "read since" it is sent once with an empty
    // list.
    QCOMPARE(members.count(), changed ? 1 : 0);
    if (changed)
        QCOMPARE(members.first().first().value<QList<Document::Pointer>>(), moved);
}

void TestFilter::removalRequestDropsTheDocumentDownTheTree()
{
    SetFilter parent(u"parent"_s);
    // The child is a local object without a QObject parent. Declared after the parent filter, it
    // is destroyed first.
    SetFilter child(u"child"_s);
    parent.addChildFilter(&child);
    const Document::Pointer document = Document::create();
    parent.members.insert(document);
    child.members.insert(document);
    parent.adjustCount(QList<Document::Pointer> { document });
    QCOMPARE(child.count(), 1);

    QSignalSpy childCounts(&child, &Filter::countChanged);
    // Both sets still hold the document, so accepts() would say yes. The removal has to take it
    // out of the counts without asking, at the parent and at the child below it.
    parent.documentRemovalRequested(document);
    QCOMPARE(childCounts.count(), 1);
    QCOMPARE(child.count(), 0);
    QCOMPARE(child.unreadCount(), 0);
    QCOMPARE(parent.count(), 0);
}

// Documents deleted together (the Trash emptied) leave the sets at once and are told of once
// an entry, at the batch's end, naming them all; the unread ones leave the unread count too.
void TestFilter::removalRequestsInABatchAreToldOnce()
{
    SetFilter parent(u"parent"_s);
    auto *child = new SetFilter(u"child"_s, &parent);
    parent.addChildFilter(child);
    child->setHideWhenEmpty(true);
    const QList<Document::Pointer> documents { Document::create(), Document::create(),
        Document::create() };
    // One of the three documents is read, so the child starts with 3 members of which 2 are
    // unread.
    documents.at(1)->setFieldValue(Document::ReadField, true);
    for (const Document::Pointer &document : documents) {
        parent.members.insert(document);
        child->members.insert(document);
    }
    parent.adjustCount(documents);
    QCOMPARE(child->unreadCount(), 2);
    QStringList log;
    recordSignals(child, &log);
    QSignalSpy members(child, &Filter::membersChanged);
    QSignalSpy parentCounts(&parent, &Filter::countChanged);
    {
        const Filter::CountBatch batch;
        for (const Document::Pointer &document : documents)
            parent.documentRemovalRequested(document);
        // The counts drop at once, inside the batch, while the signals are still held back as the
        // next checks show.
        QCOMPARE(child->count(), 0);
        QCOMPARE(child->unreadCount(), 0);
        QCOMPARE(parent.count(), 0);
        QVERIFY(log.isEmpty());
        QCOMPARE(parentCounts.count(), 0);
    }
    QCOMPARE(log, QStringList({ u"visibility"_s, u"count"_s }));
    QCOMPARE(parentCounts.count(), 1);
    QCOMPARE(members.count(), 1);
    // One signal names all the removed documents, in the order in which their removal was
    // requested.
    QCOMPARE(members.first().first().value<QList<Document::Pointer>>(), documents);

    // A document that was no member is not told of.
    {
        const Filter::CountBatch batch;
        // The document left the counts in the first batch. Asking again finds no member, and the
        // batch ends without a signal, although the sets of the test still accept the document.
        parent.documentRemovalRequested(documents.at(0));
    }
    QCOMPARE(members.count(), 1);
    QCOMPARE(parentCounts.count(), 1);
}

void TestFilter::treeKeepsParentAndChildrenInStep()
{
    SetFilter first(u"first"_s);
    SetFilter second(u"second"_s);
    SetFilter child(u"child"_s);
    QSignalSpy firstAdded(&first, &Filter::childFilterAdded);
    QSignalSpy firstRemoved(&first, &Filter::childFilterRemoved);
    QSignalSpy secondAdded(&second, &Filter::childFilterAdded);
    QSignalSpy parentChanged(&child, &Filter::parentFilterChanged);

    first.addChildFilter(&child);
    // Adding the same child a second time has no effect: it is listed once and announced once.
    first.addChildFilter(&child);
    QCOMPARE(first.childFilters(), QList<Filter *> { &child });
    QCOMPARE(firstAdded.count(), 1);
    QCOMPARE(child.parentFilter(), &first);

    // Setting the parent it already has is no change either, so the one signal from the first link
    // remains the only one.
    child.setParentFilter(&first);
    QCOMPARE(parentChanged.count(), 1);

    // A single call on the child updates both ends: the old parent loses it and says so, the new
    // one gains it and says so, and the child reports the change once.
    child.setParentFilter(&second);
    QCOMPARE(firstRemoved.count(), 1);
    QCOMPARE(secondAdded.count(), 1);
    QVERIFY(first.childFilters().isEmpty());
    QCOMPARE(second.childFilters(), QList<Filter *> { &child });
    QCOMPARE(child.parentFilter(), &second);
    QCOMPARE(parentChanged.count(), 2);

    // A filter that is not the parent must leave the link alone. Otherwise the child would lose
    // its place under the second filter.
    first.removeChildFilter(&child); // not its child
    QCOMPARE(firstRemoved.count(), 1);
    second.removeChildFilter(&child);
    QCOMPARE(child.parentFilter(), nullptr);
}

void TestFilter::destroyedParentDetachesItsChildren()
{
    // These two outlive the parent, which is held by a pointer of its own so that the test decides
    // when it is destroyed.
    SetFilter a(u"a"_s);
    SetFilter b(u"b"_s);
    auto parent = std::make_unique<SetFilter>(u"parent"_s);
    parent->addChildFilter(&a);
    parent->addChildFilter(&b);
    QSignalSpy removed(parent.get(), &Filter::childFilterRemoved);
    parent.reset();
    // The parent announces the removal of each child while it is being destroyed. The spy keeps
    // what it recorded after its sender is gone.
    QCOMPARE(removed.count(), 2);
    // The children must not keep a pointer to the destroyed parent.
    QCOMPARE(a.parentFilter(), nullptr);
    QCOMPARE(b.parentFilter(), nullptr);

    SetFilter grandParent(u"g"_s);
    auto child = std::make_unique<SetFilter>(u"c"_s);
    grandParent.addChildFilter(child.get());
    child.reset();
    // The opposite direction: a child that is destroyed takes itself out of the list of its
    // parent, which would otherwise hold a dangling pointer.
    QVERIFY(grandParent.childFilters().isEmpty());
}

void TestFilter::pathAndAncestry()
{
    SetFilter root(u"Root"_s);
    SetFilter child(u"Child"_s);
    SetFilter grandChild(u"Grand"_s);
    root.addChildFilter(&child);
    child.addChildFilter(&grandChild);
    // A path names the labels from the root down to the filter itself, with a slash before,
    // between and after them, so even the root has two.
    QCOMPARE(root.path(), u"/Root/"_s);
    QCOMPARE(grandChild.path(), u"/Root/Child/Grand/"_s);
    // Reaches any depth, as the grandchild shows, but excludes the filter itself and gives false
    // for a null pointer.
    QVERIFY(root.isParentOf(&grandChild));
    QVERIFY(!root.isParentOf(&root));
    QVERIFY(!grandChild.isParentOf(&root));
    QVERIFY(!root.isParentOf(nullptr));
}

void TestFilter::views()
{
    SetFilter filter(u"f"_s);
    QVERIFY(filter.views().isEmpty());
    QSignalSpy changed(&filter, &Filter::viewsChanged);

    Filter::View view;
    view.title = u"Documents"_s;
    view.detailViews = Filter::View::defaultDetailViews();
    filter.setViews({ view });
    // The same list again is no change, so one signal is expected for the two calls.
    filter.setViews({ view });
    QCOMPARE(changed.count(), 1);

    // An empty list is ignored: no signal comes and the view set before stays in place.
    filter.setViews({});
    QCOMPARE(changed.count(), 1);
    QCOMPARE(filter.views().size(), 1);

    view.scriptObject = &filter; // not compared
    // The view now differs from the stored one in the script object alone, so it counts as equal
    // and sends no signal.
    filter.setViews({ view });
    QCOMPARE(changed.count(), 1);
}

QTEST_GUILESS_MAIN(TestFilter)
#include "tst_Filter.moc"
