/*
 * Checks how folders count, announce and release their documents, and how the folder tree stays
 * linked as folders move, leave or are destroyed. Each test builds its own small tree of stack
 * objects under a group, or under none, changes it through a document, a folder or the group, then
 * compares counts and recorded signals. A document filed in a subfolder has to show in the counts
 * of every folder above it, while a sibling stays untouched. Signal spies are created after the
 * setup, so they record only the step under test.
 */
#include <data/records/Document.h>
#include <data/records/Folder.h>
#include <data/records/Group.h>

#include <QSignalSpy>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;

using DocumentList = QList<Document::Pointer>;

namespace {

// Unpacks the document list that is the first argument of the emission at the given index. An
// index past the end is not handled here, so callers compare the spy's count first: a failed
// QCOMPARE returns from the test before this is reached.
DocumentList documentsOf(const QSignalSpy &spy, int index)
{
    return spy.at(index).at(0).value<DocumentList>();
}

} // namespace

// Qt Test runs each private slot as a test of its own. A slot ending in _data is not a test: it
// fills the table of rows for the slot of the same name, which then runs once per row.
class TestFolder : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void documentInSubfolderIsCountedUpTheTree();
    void oneDocumentChangingInALargeFolderIsCounted();
    void droppingDocumentsFilesOnlyTheNewOnes();
    void filingManyDocumentsChangesEachCountOnce();
    void removingDocumentsEmptiesTheSubtree();
    void folderTreeFollowsMoves();
    void cyclesAreRefused();
    void permissionsFollowTheGroup_data();
    void permissionsFollowTheGroup();
    void displayedName_data();
    void displayedName();
    void destroyedParentLeavesNoDanglingLinks();
};

void TestFolder::documentInSubfolderIsCountedUpTheTree()
{
    // Locals are destroyed in reverse order, so the folders go before the group they point to.
    // Keep the group declared first when extending these tests.
    Group group(u"Group"_s, nullptr, nullptr);
    Folder parent(u"parent"_s, &group, nullptr, nullptr);
    Folder child(u"child"_s, &parent, nullptr, nullptr);
    Folder sibling(u"sibling"_s, &group, nullptr, nullptr);
    const Document::Pointer document = Document::create();
    group.addDocument(document);

    QSignalSpy parentCounts(&parent, &Filter::countChanged);
    document->addToFolder(&child);
    QCOMPARE(parentCounts.count(), 1);
    QCOMPARE(child.count(), 1);
    QCOMPARE(parent.count(), 1);
    QCOMPARE(parent.unreadCount(), 1);
    QCOMPARE(sibling.count(), 0);

    // Reading a document moves only the unread count. Both folders have to follow, although the
    // document is filed in the child alone.
    document->setFieldValue(Document::ReadField, true);
    QCOMPARE(parent.count(), 1);
    QCOMPARE(parent.unreadCount(), 0);
    QCOMPARE(child.unreadCount(), 0);

    group.stopAccepting({ document }); // pending deletion: the folders stop showing it
    QCOMPARE(child.count(), 0);
    QCOMPARE(parent.count(), 0);

    group.accept({ document });
    QCOMPARE(parent.count(), 1);
    document->removeFromFolder(&parent); // searched down to the subfolder
    QVERIFY(document->folders().isEmpty());
    QCOMPARE(parent.count(), 0);
}

void TestFolder::oneDocumentChangingInALargeFolderIsCounted()
{
    // Fewer changing documents than members: the changes are found from the documents.
    Group group(u"Group"_s, nullptr, nullptr);
    Folder parent(u"parent"_s, &group, nullptr, nullptr);
    Folder child(u"child"_s, &parent, nullptr, nullptr);
    DocumentList documents;
    for (int i = 0; i < 5; ++i) {
        documents.append(Document::create());
        group.addDocument(documents.last());
        documents.last()->addToFolder(&child);
    }
    // Five unread documents, all filed in the child. Below, document 0 is unfiled (4 left),
    // document 1 is no longer accepted (3 left), and reading document 2 leaves 3 and 4 as the
    // unread ones. Accepting document 1 again brings back one unread document, giving 4 and 3.
    QCOMPARE(parent.count(), 5);

    documents.at(0)->removeFromFolder(&child); // a member no longer filed
    QCOMPARE(child.count(), 4);
    QCOMPARE(parent.count(), 4);
    group.stopAccepting({ documents.at(1) }); // filed, no longer accepted
    QCOMPARE(child.count(), 3);
    QCOMPARE(parent.count(), 3);
    documents.at(2)->setFieldValue(Document::ReadField, true);
    QCOMPARE(parent.unreadCount(), 2);
    group.accept({ documents.at(1) });
    QCOMPARE(parent.count(), 4);
    QCOMPARE(parent.unreadCount(), 3);
}

void TestFolder::droppingDocumentsFilesOnlyTheNewOnes()
{
    Group group(u"Group"_s, nullptr, nullptr);
    Folder folder(u"public"_s, &group, nullptr, nullptr);
    folder.setAccessType(SyncedFilter::PublicAccess);
    const DocumentList documents { Document::create(), Document::create(), Document::create() };
    for (const Document::Pointer &document : documents)
        document->setFieldValue(Document::HideFromQuilleryWebIndexField, true);
    // Filed ahead of the others, so that the call to accept below meets one document the folder
    // already has.
    documents.at(1)->addToFolder(&folder);

    QSignalSpy added(&folder, &Filter::documentsAdded);
    folder.accept(documents);
    QCOMPARE(added.count(), 1);
    // Document 1 was in the folder before, so the signal leaves it out and names documents 0 and 2
    // in the order they were passed.
    QCOMPARE(documentsOf(added, 0), (DocumentList { documents.at(0), documents.at(2) }));
    for (const Document::Pointer &document : documents) {
        QCOMPARE(document->folders(), QList<Folder *> { &folder });
        QCOMPARE(document->fieldValue<bool>(Document::HideFromQuilleryWebIndexField), false);
        // None of the documents was added to the group by hand; being filed in one of its folders
        // is enough to join it.
        QCOMPARE(document->group(), &group);
    }
    QCOMPARE(folder.count(), 3);
}

// Documents filed into a folder or taken out of it together change the counts of the folder and
// of those above it once, naming them all, and the counts are whole by the time the folder tells
// of the documents.
void TestFolder::filingManyDocumentsChangesEachCountOnce()
{
    Group group(u"Group"_s, nullptr, nullptr);
    Folder parent(u"parent"_s, &group, nullptr, nullptr);
    Folder child(u"child"_s, &parent, nullptr, nullptr);
    Folder sibling(u"sibling"_s, &group, nullptr, nullptr);
    DocumentList documents;
    for (int i = 0; i < 5; ++i)
        documents.append(Document::create());
    group.addDocuments(documents);
    documents.at(0)->addToFolder(&sibling);

    QSignalSpy parentCounts(&parent, &Filter::countChanged);
    QSignalSpy childCounts(&child, &Filter::countChanged);
    QSignalSpy childMembers(&child, &Filter::membersChanged);
    QSignalSpy siblingCounts(&sibling, &Filter::countChanged);
    // Starts at a value no count can have, so a signal that never arrives fails the comparison
    // below instead of passing by chance.
    int countWhenAdded = -1;
    connect(&child, &Filter::documentsAdded, this, [&] { countWhenAdded = parent.count(); });
    child.accept(documents);
    QCOMPARE(parentCounts.count(), 1);
    QCOMPARE(childCounts.count(), 1);
    QCOMPARE(childMembers.count(), 1);
    QCOMPARE(documentsOf(childMembers, 0), documents);
    // Document 0 is filed in the sibling too, but filing it in the child as well changes nothing
    // there, so the sibling has to stay silent.
    QCOMPARE(siblingCounts.count(), 0);
    QCOMPARE(countWhenAdded, 5);
    QCOMPARE(child.count(), 5);
    QCOMPARE(parent.count(), 5);
    QCOMPARE(sibling.count(), 1);

    int countWhenRemoved = -1;
    connect(&parent, &Filter::documentsRemoved, this, [&] { countWhenRemoved = parent.count(); });
    // The documents are filed in the child, not in the parent itself, so the parent has to take
    // them out of its whole subtree. Document 0 keeps its place in the sibling, which lies outside
    // that subtree.
    parent.stopAccepting(documents);
    QCOMPARE(parentCounts.count(), 2);
    QCOMPARE(childCounts.count(), 2);
    QCOMPARE(countWhenRemoved, 0);
    QCOMPARE(child.count(), 0);
    QCOMPARE(parent.count(), 0);
    QCOMPARE(sibling.count(), 1);
    QCOMPARE(documents.at(0)->folders(), QList<Folder *> { &sibling });
}

void TestFolder::removingDocumentsEmptiesTheSubtree()
{
    Group group(u"Group"_s, nullptr, nullptr);
    Folder parent(u"parent"_s, &group, nullptr, nullptr);
    Folder child(u"child"_s, &parent, nullptr, nullptr);
    const DocumentList documents { Document::create(), Document::create() };
    // One document is filed directly in the parent and one in the child, so the parent counts 1 +
    // 1 = 2. Both also join the group this way.
    parent.accept({ documents.at(0) });
    child.accept({ documents.at(1) });
    QCOMPARE(parent.count(), 2);

    QSignalSpy parentRemoved(&parent, &Filter::documentsRemoved);
    QSignalSpy childRemoved(&child, &Filter::documentsRemoved);
    parent.stopAccepting(documents);
    QCOMPARE(parentRemoved.count(), 1);
    QCOMPARE(childRemoved.count(), 1);
    QCOMPARE(documentsOf(parentRemoved, 0), documents);
    // The child held only the second document, yet its signal names both: the list given to the
    // parent is passed down whole. A receiver cannot take it as a list of former members.
    QCOMPARE(documentsOf(childRemoved, 0), documents);
    QCOMPARE(parent.count(), 0);
    // Taking documents out of folders leaves them in the group.
    QCOMPARE(group.count(), 2);
    QCOMPARE(group.documents().size(), 2);
}

void TestFolder::folderTreeFollowsMoves()
{
    Group group(u"Group"_s, nullptr, nullptr);
    Folder a(u"a"_s, &group, nullptr, nullptr);
    Folder b(u"b"_s, &group, nullptr, nullptr);
    // Starts with neither a parent nor a group, so everything it is linked to later comes from the
    // calls under test.
    Folder child(u"child"_s, nullptr, nullptr, nullptr);
    QSignalSpy foldersAdded(&group, &Group::foldersAdded);

    a.addChild(&child);
    QCOMPARE(a.childFolders(), QList<Folder *> { &child });
    QCOMPARE(a.childFilters(), QList<Filter *> { &child });
    QCOMPARE(child.parentFolder(), &a);
    QCOMPARE(foldersAdded.count(), 1);
    // The child joined the group through its new parent, but is not listed as a top-level folder.
    QCOMPARE(group.allFolders(), (QList<Folder *> { &a, &b, &child }));
    QCOMPARE(group.topLevelFolders(), (QList<Folder *> { &a, &b }));
    const Document::Pointer document = Document::create();
    group.addDocument(document);
    document->addToFolder(&child);
    QCOMPARE(a.count(), 1);

    QSignalSpy removedFromA(&a, &Folder::childRemoved);
    QSignalSpy countsOfB(&b, &Filter::countChanged);
    QSignalSpy parentChanged(&child, &Folder::parentChanged);
    // One call has to update both ends: the old parent drops the child from its folder and filter
    // lists, the new one gains it, and each side is told once.
    QVERIFY(child.setParentFolder(&b));
    QCOMPARE(removedFromA.count(), 1);
    QCOMPARE(parentChanged.count(), 1);
    QVERIFY(a.childFolders().isEmpty());
    QVERIFY(a.childFilters().isEmpty());
    QCOMPARE(b.childFolders(), QList<Folder *> { &child });
    QCOMPARE(child.parentFilter(), &b);
    // The moved folder's documents are counted where it now lies, and no longer where it was.
    QCOMPARE(a.count(), 0);
    QCOMPARE(b.count(), 1);
    QCOMPARE(b.unreadCount(), 1);
    QCOMPARE(countsOfB.count(), 1);

    // With no parent folder left, the group itself becomes the parent filter, and the child's own
    // count of 1 is unaffected by the move.
    QVERIFY(child.setParentFolder(nullptr)); // becomes a top-level folder of the group
    QCOMPARE(child.parentFilter(), &group);
    QCOMPARE(b.count(), 0);
    QCOMPARE(child.count(), 1);
    QCOMPARE(group.topLevelFolders(), (QList<Folder *> { &a, &b, &child }));

    child.setParentFolder(&a);
    child.remove(); // the parent folder lets it go
    QVERIFY(a.childFolders().isEmpty());
    QVERIFY(a.childFilters().isEmpty());
    QCOMPARE(child.parentFolder(), nullptr);
    QVERIFY(!group.allFolders().contains(&child)); // and so does the group
}

void TestFolder::cyclesAreRefused()
{
    Folder top(u"top"_s, nullptr, nullptr, nullptr);
    Folder middle(u"middle"_s, &top, nullptr, nullptr);
    Folder bottom(u"bottom"_s, &middle, nullptr, nullptr);
    QSignalSpy parentChanged(&top, &Folder::parentChanged);
    QVERIFY(!top.setParentFolder(&top));
    // Moving the top under its own grandchild would close a loop through the middle folder, and a
    // walk up the parents would then never end. The move returns false, sends no signal and leaves
    // the links as they were.
    QVERIFY(!top.setParentFolder(&bottom));
    QVERIFY(parentChanged.isEmpty());
    QCOMPARE(top.parentFolder(), nullptr);
    QCOMPARE(bottom.parentFolder(), &middle);
    QVERIFY(middle.setParentFolder(&middle) == false);
}

void TestFolder::permissionsFollowTheGroup_data()
{
    QTest::addColumn<int>("groupPermissions"); // -1: no group
    QTest::addColumn<bool>("changeable");
    QTest::addColumn<int>("removalType");
    QTest::newRow("no group") << -1 << true << 1;
    QTest::newRow("writable group") << int(Group::ReadWrite) << true << 1;
    QTest::newRow("read-only group") << int(Group::ReadOnly) << false << 0;
}

void TestFolder::permissionsFollowTheGroup()
{
    QFETCH(int, groupPermissions);
    QFETCH(bool, changeable);
    QFETCH(int, removalType);
    Group group(u"Group"_s, nullptr, nullptr);
    Folder folder(u"f"_s, groupPermissions < 0 ? nullptr : &group, nullptr, nullptr);
    // The permissions are set after the folder was made, so the folder's answers must reflect the
    // group's present state, not the one at construction.
    if (groupPermissions >= 0)
        group.setPermissions(Group::Permissions(groupPermissions));
    QCOMPARE(folder.canRename(), changeable);
    QCOMPARE(folder.canRemove(), changeable);
    QCOMPARE(folder.canAddChildFolder(), changeable);
    QCOMPARE(folder.canAddDocuments(), changeable);
    QCOMPARE(folder.documentRemovalType(), removalType);
}

void TestFolder::displayedName_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("shown");
    QTest::newRow("plain") << u"Reading"_s << u"Reading"_s;
    // The prefix is cut only from the displayed text; the edit role and the object name keep the
    // full name. The next row shows that the match is case-sensitive.
    QTest::newRow("zotero prefix") << u"Zotero - Thesis"_s << u"Thesis"_s;
    QTest::newRow("prefix in lower case") << u"zotero - Thesis"_s << u"zotero - Thesis"_s;
}

void TestFolder::displayedName()
{
    QFETCH(QString, name);
    QFETCH(QString, shown);
    Folder folder(name, nullptr, nullptr, nullptr);
    QCOMPARE(folder.data(Qt::DisplayRole).toString(), shown);
    QCOMPARE(folder.data(Qt::EditRole).toString(), name);
    QCOMPARE(folder.objectName(), u"Folder:"_s + name);

    QSignalSpy renamed(&folder, &Folder::renamed);
    // An empty name is refused. The present name is accepted but is no change, so no signal is
    // sent; only a different name sends one.
    QVERIFY(!folder.rename(QString()));
    QVERIFY(folder.rename(name));
    QVERIFY(renamed.isEmpty());
    QVERIFY(folder.rename(u"Other"_s));
    QCOMPARE(renamed.count(), 1);
}

void TestFolder::destroyedParentLeavesNoDanglingLinks()
{
    // Held by pointer so that the parent can be destroyed while the child lives on. The child is a
    // stack object, so the parent must unlink it and not delete it.
    auto parent = std::make_unique<Folder>(u"parent"_s, nullptr, nullptr, nullptr);
    Folder child(u"child"_s, parent.get(), nullptr, nullptr);
    parent.reset();
    QCOMPARE(child.parentFolder(), nullptr);
    QCOMPARE(child.parentFilter(), nullptr);

    Folder top(u"top"_s, nullptr, nullptr, nullptr);
    // The opposite direction: a destroyed subfolder has to leave both lists of the parent that
    // survives it, as those lists hold plain pointers.
    auto middle = std::make_unique<Folder>(u"middle"_s, &top, nullptr, nullptr);
    middle.reset();
    QVERIFY(top.childFolders().isEmpty());
    QVERIFY(top.childFilters().isEmpty());
}

// Needs no display: a core application is enough. The moc file is included afterwards because the
// class with Q_OBJECT is declared in this source file.
QTEST_GUILESS_MAIN(TestFolder)
#include "tst_Folder.moc"
