/*
 * Drops one document on a filter through DocumentCopyMovePolicy::addToFilter and checks whether it
 * is passed on itself, copied, moved or refused. A DropCase row describes the groups, the rules
 * and the expected effects; addToFilter builds the objects from it and reads the results from
 * TestFilter, RemovalSpy and the undo stack. Further tests cover the refusal message of a
 * read-only group and the way a rule's pattern is matched against a filter's classes and
 * ancestors.
 */
#include <data/records/Document.h>
#include <data/records/DocumentCopyMovePolicy.h>
#include <data/records/Filter.h>
#include <data/records/Group.h>

#include <QTest>
#include <QUndoStack>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// A drop target that records each accept call and marks what it receives as read.
class TestFilter final : public Filter
{
public:
    // The parent decides which group the target belongs to; a null parent puts it in no group.
    explicit TestFilter(Filter *parentFilter)
        : Filter(u"Target"_s, nullptr)
    {
        setLabel(u"Target"_s);
        setParentFilter(parentFilter);
    }
    bool accepts(const Document::Pointer &) const override { return false; }
    bool canAddDocuments() const override { return m_canAddDocuments; }
    // The list is logged even when empty, so a call without documents still counts. Setting the
    // read flag gives an accepted document a visible change that undo can take back.
    void accept(const QList<Document::Pointer> &documents) override
    {
        acceptCalls.append(documents);
        for (const Document::Pointer &document : documents)
            document->setFieldValue(Document::ReadField, true);
    }

    bool m_canAddDocuments = true;
    QList<QList<Document::Pointer>> acceptCalls;
};

// Only counts the requests and removes nothing, so the document can still be inspected afterwards.
class RemovalSpy final : public DocumentObserver
{
public:
    void documentRemovalRequested(Document::Pointer) override { ++requests; }
    int requests = 0;
};

enum class Source { NoGroup, TargetGroup, OtherGroup };
enum class Target { NoGroup, WritableGroup, ReadOnlyGroup, TakesNoDocuments };

// One table row: the setup comes first, then the expected effects. The rows use positional
// initialisation, so the order of the members matters.
struct DropCase
{
    Source source;
    Target target;
    // Pairs of source pattern and action, added to the policy in this order. An empty list leaves
    // the policy to its default, which the rows show to be a copy between different groups.
    QList<std::pair<QString, DocumentCopyMovePolicy::Action>> rules;
    // Sizes of the successive accept calls. In the rows the first call carries documents passed on
    // as they are, the second copies and the third moved ones; an empty list means accept was not
    // called.
    QList<int> acceptCallSizes;
    bool copied = false;
    bool sourceRemoved = false;
    bool succeeds = true;
    int undoSteps = 0;
};

} // namespace

// Has to stand at global scope, after the complete type, because the macro specialises a Qt
// template. The table column and QFETCH carry DropCase as a metatype.
Q_DECLARE_METATYPE(DropCase)

class TestDocumentCopyMovePolicy : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void addToFilter_data();
    void addToFilter();
    void readOnlyGroupRefusesWithMessage();
    void match_data();
    void match();
};

void TestDocumentCopyMovePolicy::addToFilter_data()
{
    using P = DocumentCopyMovePolicy;
    QTest::addColumn<DropCase>("row");
    // The document already belongs to the target's group, so it goes in itself: one document in
    // the first call, no copy, and one undo step.
    QTest::newRow("same group") << DropCase { Source::TargetGroup, Target::WritableGroup, {},
        { 1, 0, 0 }, false, false, true, 1 };
    QTest::newRow("no source group") << DropCase { Source::NoGroup, Target::WritableGroup, {},
        { 1, 0, 0 }, false, false, true, 1 };
    QTest::newRow("target in no group")
        << DropCase { Source::OtherGroup, Target::NoGroup, {}, { 1, 0, 0 }, false, false, true, 1 };
    QTest::newRow("other group is copied") << DropCase { Source::OtherGroup, Target::WritableGroup,
        {}, { 0, 1, 0 }, true, false, true, 0 };
    // A move is expected to be a copy plus a removal request for the source, hence both flags are
    // true. The copy arrives in the third call, and nothing lands on the undo stack.
    QTest::newRow("move rule") << DropCase { Source::OtherGroup, Target::WritableGroup,
        { { u"*"_s, P::Move } }, { 0, 0, 1 }, true, true, true, 0 };
    QTest::newRow("rule of another class does not match")
        << DropCase { Source::OtherGroup, Target::WritableGroup, { { u"LibraryGroup"_s, P::Move } },
               { 0, 1, 0 }, true, false, true, 0 };
    // Both rules fit the source group. Copy was added first and wins; if the last match won, the
    // sizes would be 0, 0, 1.
    QTest::newRow("first matching rule decides") << DropCase { Source::OtherGroup,
        Target::WritableGroup, { { u"Group"_s, P::Copy }, { u"*"_s, P::Move } }, { 0, 1, 0 }, true,
        false, true, 0 };
    // Here accept is still called three times, with empty lists, although the drop fails. The next
    // row differs: a target that takes no documents is not called at all.
    QTest::newRow("read-only target") << DropCase { Source::OtherGroup, Target::ReadOnlyGroup, {},
        { 0, 0, 0 }, false, false, false, 0 };
    QTest::newRow("entry takes no documents") << DropCase { Source::TargetGroup,
        Target::TakesNoDocuments, {}, {}, false, false, false, 0 };
}

void TestDocumentCopyMovePolicy::addToFilter()
{
    QFETCH(DropCase, row);
    // The groups are declared before the filter and the document that are given their addresses,
    // so they are destroyed after them.
    Group sourceGroup(u"Source"_s, nullptr, nullptr);
    Group targetGroup(u"Target group"_s, nullptr, nullptr);
    targetGroup.setPermissions(
        row.target == Target::ReadOnlyGroup ? Group::ReadOnly : Group::ReadWrite);
    TestFilter filter(row.target == Target::NoGroup ? nullptr : &targetGroup);
    filter.m_canAddDocuments = row.target != Target::TakesNoDocuments;

    const Document::Pointer document = Document::create();
    document->setFieldValue(Document::TitleField, u"Dropped"_s);
    if (row.source == Source::TargetGroup)
        document->setGroup(&targetGroup);
    else if (row.source == Source::OtherGroup)
        document->setGroup(&sourceGroup);
    RemovalSpy removal;
    document->addObserver(&removal);
    // Remembered because the original must keep its identity in every row, even when it is copied
    // or moved.
    const QString uuid = document->uuid();

    QUndoStack stack;
    DocumentCopyMovePolicy policy(&stack);
    for (const auto &[pattern, action] : std::as_const(row.rules))
        policy.addPolicy(pattern, u"*"_s, action);
    // Filled by the policy with the original as key and its copy as value.
    QHash<Document::Pointer, Document::Pointer> copies;
    QString message;
    QCOMPARE(policy.addToFilter({ document }, &filter, &copies, &message), row.succeeds);

    QList<int> callSizes;
    for (const QList<Document::Pointer> &call : std::as_const(filter.acceptCalls))
        callSizes.append(call.size());
    QCOMPARE(callSizes, row.acceptCallSizes);
    // A message is expected exactly when the drop fails.
    QCOMPARE(message.isEmpty(), row.succeeds);
    QCOMPARE(removal.requests, row.sourceRemoved ? 1 : 0);
    QCOMPARE(document->uuid(), uuid);
    QCOMPARE(stack.count(), row.undoSteps);
    QCOMPARE(copies.size(), row.copied ? 1 : 0);
    if (row.copied) {
        const Document::Pointer copy = copies.value(document);
        QVERIFY(copy);
        QVERIFY(copy->uuid() != uuid);
        QCOMPARE(copy->fieldValue<QString>(Document::TitleField), u"Dropped"_s);
        // The index follows the call order: position 2 holds moved documents, position 1 copies.
        QVERIFY(filter.acceptCalls.at(row.sourceRemoved ? 2 : 1).contains(copy));
    } else if (row.acceptCallSizes.value(0) == 1) {
        // The branch is reached only for a size of 1 in first place; value(0) gives 0 for an empty
        // list, so a row without accept calls does not index into acceptCalls.
        QCOMPARE(filter.acceptCalls.first(), QList<Document::Pointer> { document });
    }
    if (row.undoSteps > 0) {
        stack.undo();
        // Undo must remove the field itself, not merely set it to false.
        QVERIFY(!document->fields().contains(Document::ReadField));
    }
}

void TestDocumentCopyMovePolicy::readOnlyGroupRefusesWithMessage()
{
    Group sourceGroup(u"Source"_s, nullptr, nullptr);
    Group readOnly(u"Shared"_s, nullptr, nullptr);
    readOnly.setLabel(u"Shared"_s);
    readOnly.setPermissions(Group::ReadOnly);
    const Document::Pointer document = Document::create();
    document->setGroup(&sourceGroup);

    // This call has neither an undo stack nor a map for copies; both are passed as null, and the
    // refusal must still produce its message.
    DocumentCopyMovePolicy policy(nullptr);
    QString message;
    QVERIFY(!policy.addToFilter({ document }, &readOnly, nullptr, &message));
    QVERIFY2(message.contains(u"\"Shared\" is read-only"_s), qPrintable(message));
    QVERIFY(readOnly.documents().isEmpty());
    // The refused document stays in the group it came from.
    QCOMPARE(document->group(), &sourceGroup);
}

void TestDocumentCopyMovePolicy::match_data()
{
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<bool>("nullFilter");
    QTest::addColumn<bool>("matches");
    QTest::newRow("any, null filter") << u"*"_s << true << true;
    // Without a filter there is no class to compare, so only the "*" pattern matches.
    QTest::newRow("class, null filter") << u"Group"_s << true << false;
    QTest::newRow("base class") << u"Filter"_s << false << true;
    // TestFilter sits below a Group. Matching climbs to the parent and also looks at the parent's
    // base classes.
    QTest::newRow("ancestor's base class") << u"SyncedFilter"_s << false << true;
    QTest::newRow("ancestor's class") << u"Group"_s << false << true;
    // The search runs towards base classes only: a plain Group does not satisfy a pattern naming a
    // class derived from it.
    QTest::newRow("derived class of ancestor") << u"LibraryGroup"_s << false << false;
    QTest::newRow("unknown class") << u"Nothing"_s << false << false;
}

void TestDocumentCopyMovePolicy::match()
{
    QFETCH(QString, pattern);
    QFETCH(bool, nullFilter);
    QFETCH(bool, matches);
    Group group(u"Group"_s, nullptr, nullptr);
    TestFilter filter(&group);
    // The pattern is stored in the rule and also passed to match below, which takes the pattern to
    // test as an argument.
    const DocumentCopyMovePolicy::Policy rule { pattern, u"*"_s, DocumentCopyMovePolicy::Copy };
    QCOMPARE(rule.match(nullFilter ? nullptr : &filter, pattern), matches);
}

QTEST_GUILESS_MAIN(TestDocumentCopyMovePolicy)
#include "tst_DocumentCopyMovePolicy.moc"
