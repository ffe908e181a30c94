/*
 * Checks what a group does with its documents and folders: who becomes a member, which signals
 * announce it, and how the entries below the group count. Documents can come in by addDocuments,
 * by setDocuments, or in batches with addOpeningMembers followed by countOpeningDocuments, and all
 * of these ways have to end in the same counts. A document pending deletion stays a member of the
 * group, yet is counted in none of the entries below it. Long lists are counted in parts, so two
 * tests change documents halfway through to show that nothing is counted twice or missed. The
 * remaining tests cover permissions, statuses, removal and the links left after a group is
 * destroyed.
 */
#include <data/records/Document.h>
#include <data/records/Folder.h>
#include <data/records/Group.h>
#include <data/sidebar/FieldValueFilter.h>

#include <QDeadlineTimer>
#include <QSignalSpy>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;

using DocumentList = QList<Document::Pointer>;
using FolderList = QList<Folder *>;

// The private slots are independent tests run by Qt Test. None has a data table, and none leaves
// state behind for another, since each builds its own group.
class TestGroup : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void newGroup();
    void addingSortsNewFromLoadedDocuments();
    void pendingDeletionKeepsMembership();
    void removalRequestTakesTheDocumentOut();
    void foldersJoinWithTheirWholeTree();
    void removingAFolderRemovesItsSubfolders();
    void settingDocumentsCountsEachFolder();
    void settingDocumentsCountsEveryEntry();
    void openingDocumentsCountLikeAddedOnes();
    void openingCountInPartsTakesChangesBetweenThem();
    void longListIsCountedInSteps();
    void readOnlyGroupReportsThatItCannotTakeDocuments();
    void recentlyAddedDurationIgnoresUnset();
    void notificationTemplateTakesTheFirstMatchingStatus();
    void removeFromParentGroupSplitsByGroup();
    void destroyedGroupReleasesItsDocuments();
};

void TestGroup::newGroup()
{
    Group group(u"Group"_s, nullptr, nullptr);
    QVERIFY(!group.isReadOnly());
    QVERIFY(group.isPrivate());
    QCOMPARE(group.uuid().size(), 38);
    QVERIFY(!group.globalId().isNull());
    // The value -1 stands for a duration that has not been set.
    QCOMPARE(group.recentlyAddedDuration(), -1);
    QCOMPARE(group.documentRemovalType(), 2);
    const QList<Filter::View> views = group.views();
    QCOMPARE(views.size(), 1);
    QCOMPARE(views.at(0).title, u"Documents"_s);
    QCOMPARE(views.at(0).type, 1);
    QCOMPARE(views.at(0).detailViews, Filter::View::defaultDetailViews());
}

void TestGroup::addingSortsNewFromLoadedDocuments()
{
    Group group(u"Group"_s, nullptr, nullptr);
    Folder folder(u"f"_s, nullptr, nullptr, nullptr);
    const Document::Pointer fresh = Document::create();
    fresh->addToFolder(&folder);
    const Document::Pointer stored = Document::create();
    Folder storedFolder(u"stored"_s, nullptr, nullptr, nullptr);
    stored->addToFolder(&storedFolder);
    // Having this group before being added is what marks the document as loaded rather than new.
    // It is announced by documentsLoaded, and its folder is not brought into the group.
    stored->setGroup(&group);

    QSignalSpy added(&group, &Filter::documentsAdded);
    QSignalSpy loaded(&group, &Group::documentsLoaded);
    QSignalSpy foldersAdded(&group, &Group::foldersAdded);
    // The new document is listed twice and has to be announced and counted once, so the group ends
    // with 2 members from 3 entries.
    group.addDocuments({ fresh, stored, fresh });
    QCOMPARE(added.count(), 1);
    QCOMPARE(added.at(0).at(0).value<DocumentList>(), DocumentList { fresh });
    QCOMPARE(loaded.count(), 1);
    QCOMPARE(loaded.at(0).at(0).value<DocumentList>(), DocumentList { stored });
    QCOMPARE(foldersAdded.count(), 1); // the folder of the new document only
    QCOMPARE(group.allFolders(), FolderList { &folder });
    QCOMPARE(folder.parentFilter(), &group);
    QCOMPARE(fresh->group(), &group);
    QCOMPARE(group.count(), 2);
    QVERIFY(fresh->observers().contains(&group));

    // Adding a member again changes nothing and sends nothing.
    group.addDocument(fresh);
    QCOMPARE(added.count(), 1);
    QCOMPARE(group.count(), 2);
}

void TestGroup::pendingDeletionKeepsMembership()
{
    Group group(u"Group"_s, nullptr, nullptr);
    const Document::Pointer document = Document::create();
    group.addDocument(document);
    QVERIFY(group.accepts(document));

    // For a group, this marks the document as pending deletion and keeps it as a member. The count
    // stays at 1 while accepts() turns false, so the two must not be used in place of each other.
    group.stopAccepting({ document });
    QCOMPARE(document->fieldValue<bool>(Document::DeletionPendingField), true);
    QVERIFY(!group.accepts(document));
    QCOMPARE(group.count(), 1);
    QCOMPARE(group.documents(), DocumentList { document });

    QSignalSpy added(&group, &Filter::documentsAdded);
    group.accept({ document });
    QVERIFY(group.accepts(document));
    QCOMPARE(document->fieldValue<bool>(Document::DeletionPendingField), false);
    QVERIFY(added.isEmpty()); // a member, accepted again
}

void TestGroup::removalRequestTakesTheDocumentOut()
{
    Group group(u"Group"_s, nullptr, nullptr);
    Folder folder(u"f"_s, &group, nullptr, nullptr);
    const Document::Pointer document = Document::create();
    // The document has no group yet; filing it in the folder makes it a member of the folder's
    // group too.
    folder.accept({ document });
    QCOMPARE(folder.count(), 1);

    QSignalSpy removed(&group, &Filter::documentsRemoved);
    // Unlike stopAccepting on the group, this request ends the membership: the group and the
    // folder both drop the document and no longer observe it.
    document->remove();
    QCOMPARE(removed.count(), 1);
    QCOMPARE(group.count(), 0);
    QCOMPARE(folder.count(), 0);
    QVERIFY(document->observers().isEmpty());
    QCOMPARE(document->group(), &group); // kept for whoever handles the removal
}

void TestGroup::foldersJoinWithTheirWholeTree()
{
    // The folders are built without a group, so that a whole tree can join at once. They are
    // declared before the group and so outlive it.
    Folder top(u"top"_s, nullptr, nullptr, nullptr);
    Folder middle(u"middle"_s, &top, nullptr, nullptr);
    Folder leaf(u"leaf"_s, &middle, nullptr, nullptr);
    Folder other(u"other"_s, &top, nullptr, nullptr);
    Group group(u"Group"_s, nullptr, nullptr);
    QSignalSpy foldersAdded(&group, &Group::foldersAdded);

    // Adding a leaf climbs to the top of its tree and takes in everything from there, because a
    // group cannot hold a folder without its parents. The order is depth first, each parent before
    // its children, and one signal covers all four.
    group.addFolder(&leaf);
    QCOMPARE(foldersAdded.count(), 1);
    const FolderList expected { &top, &middle, &leaf, &other };
    QCOMPARE(foldersAdded.at(0).at(0).value<FolderList>(), expected);
    QCOMPARE(group.allFolders(), expected);
    QCOMPARE(group.topLevelFolders(), FolderList { &top });
    // Only the top folder hangs directly on the group; the others keep their parent folder as
    // parent filter and reach the group by climbing.
    QCOMPARE(top.parentFilter(), &group);
    QCOMPARE(leaf.parentFilter(), &middle);
    QVERIFY(leaf.ascendToGroup() == &group);

    // Already in the group, so neither the folder nor its tree is announced again.
    group.addFolder(&middle);
    QCOMPARE(foldersAdded.count(), 1);

    // A subfolder made later joins through its parent.
    Folder late(u"late"_s, &leaf, nullptr, nullptr);
    QCOMPARE(foldersAdded.count(), 2);
    QVERIFY(group.allFolders().contains(&late));
}

void TestGroup::settingDocumentsCountsEachFolder()
{
    Folder top(u"top"_s, nullptr, nullptr, nullptr);
    Folder middle(u"middle"_s, &top, nullptr, nullptr);
    Folder leaf(u"leaf"_s, &middle, nullptr, nullptr);
    Folder other(u"other"_s, nullptr, nullptr, nullptr);
    Folder empty(u"empty"_s, nullptr, nullptr, nullptr);
    const Document::Pointer inLeaf = Document::create();
    inLeaf->addToFolder(&leaf);
    const Document::Pointer inMiddleAndOther = Document::create();
    inMiddleAndOther->addToFolder(&middle);
    inMiddleAndOther->addToFolder(&other);
    inMiddleAndOther->setFieldValue(Document::ReadField, true);
    const Document::Pointer pending = Document::create();
    pending->addToFolder(&leaf);
    // Set last, because filing a document clears this flag.
    pending->setFieldValue(Document::DeletionPendingField, true);
    const Document::Pointer loose = Document::create();

    Group group(u"Group"_s, nullptr, nullptr);
    group.addFolders({ &top, &other, &empty });
    QSignalSpy leafCountChanged(&leaf, &Filter::countChanged);
    QSignalSpy topCountChanged(&top, &Filter::countChanged);
    // Five entries, four documents: inLeaf is listed twice and counts once. The pending one is a
    // member but counts in no folder, and the loose one is filed nowhere. The top therefore has
    // inLeaf and inMiddleAndOther, 2 in all, of which only inLeaf is unread.
    group.setDocuments({ loose, inLeaf, pending, inMiddleAndOther, inLeaf });
    QCOMPARE(group.count(), 4);
    QCOMPARE(top.count(), 2);
    QCOMPARE(top.unreadCount(), 1);
    QCOMPARE(middle.count(), 2);
    QCOMPARE(leaf.count(), 1);
    QCOMPARE(leaf.unreadCount(), 1);
    QCOMPARE(other.count(), 1);
    QCOMPARE(other.unreadCount(), 0);
    QCOMPARE(empty.count(), 0);
    // A list is announced once per entry, however many of its documents joined.
    QCOMPARE(leafCountChanged.count(), 1);
    QCOMPARE(topCountChanged.count(), 1);

    // Members that leave are counted out, those that stay are not announced again.
    group.setDocuments({ inMiddleAndOther });
    // The remaining document is filed in the middle folder and in the other one, so the top and
    // the middle still count 1 each while the leaf falls to 0.
    QCOMPARE(top.count(), 1);
    QCOMPARE(middle.count(), 1);
    QCOMPARE(leaf.count(), 0);
    QCOMPARE(leaf.unreadCount(), 0);
    QCOMPARE(other.count(), 1);
    // Once for taking every member out, once for the one that came back.
    QCOMPARE(topCountChanged.count(), 3);
}

void TestGroup::settingDocumentsCountsEveryEntry()
{
    Group group(u"Group"_s, nullptr, nullptr);
    FieldValueFilter favourites(
        Document::FavouriteField, true, false, u"Favourites"_s, nullptr);
    FieldValueFilter readFavourites(
        Document::ReadField, true, false, u"Read favourites"_s, nullptr);
    // The filters are nested, so the inner one counts only documents that pass the outer one as
    // well: read favourites, not all read documents.
    favourites.setParentFilter(&group);
    readFavourites.setParentFilter(&favourites);
    QCOMPARE(group.childFilters(), QList<Filter *>{ &favourites });

    const auto favourite = [](bool read) {
        const Document::Pointer document = Document::create();
        document->setFieldValue(Document::FavouriteField, true);
        document->setFieldValue(Document::ReadField, read);
        return document;
    };
    // Of the four documents, the read and the unread favourite count in the outer filter, and only
    // the read one in the inner. The pending one meets both conditions but is held back by the
    // group, and the plain one is no favourite.
    const Document::Pointer read = favourite(true);
    const Document::Pointer unread = favourite(false);
    const Document::Pointer pending = favourite(true);
    pending->setFieldValue(Document::DeletionPendingField, true);
    const Document::Pointer plain = Document::create();

    QSignalSpy favouritesChanged(&favourites, &Filter::countChanged);
    QSignalSpy readChanged(&readFavourites, &Filter::countChanged);
    group.setDocuments({ read, plain, pending, unread });
    // Each entry asks the group first: a document pending deletion is in none of them.
    QCOMPARE(favourites.count(), 2);
    QCOMPARE(favourites.unreadCount(), 1);
    QCOMPARE(readFavourites.count(), 1);
    // Two documents joined this filter, but the whole list makes one announcement.
    QCOMPARE(favouritesChanged.count(), 1);
    QCOMPARE(readChanged.count(), 1);

    // The group's answers during the pass are not kept after it.
    QVERIFY(!group.accepts(pending));
    // Clearing the flag lets a read favourite through, so both filters rise by one, to 3 and 2. An
    // answer remembered from the pass would leave them at 2 and 1.
    pending->setFieldValue(Document::DeletionPendingField, false);
    QVERIFY(group.accepts(pending));
    QCOMPARE(favourites.count(), 3);
    QCOMPARE(readFavourites.count(), 2);
}

void TestGroup::openingDocumentsCountLikeAddedOnes()
{
    // The same library twice: taken in by addDocuments, and in batches as an opening does,
    // filed before the group has them (the folders in the group already, as after reading).
    struct Library
    {
        // Declared first, so it is initialised before the folders and destroyed after them. The
        // folders are ordered likewise, each parent ahead of its child.
        Group group { u"Group"_s, nullptr, nullptr };
        Folder top { u"top"_s, nullptr, nullptr, nullptr };
        Folder middle { u"middle"_s, &top, nullptr, nullptr };
        Folder leaf { u"leaf"_s, &middle, nullptr, nullptr };
        Folder other { u"other"_s, nullptr, nullptr, nullptr };
        DocumentList documents;

        Library()
        {
            group.addFolders({ &top, &other });
            // One row per document, listing the folders it is filed in. Document 1 lies in two
            // separate branches, document 3 in none, and document 4 in both a folder and its
            // descendant, which the top must count once.
            const QList<QList<Folder *>> filing = { { &leaf }, { &middle, &other }, { &leaf },
                {}, { &top, &leaf }, { &other } };
            for (qsizetype i = 0; i < filing.size(); ++i) {
                const Document::Pointer document = Document::create();
                // Documents 0, 2 and 4 are read, the others unread.
                document->setFieldValue(Document::ReadField, i % 2 == 0);
                for (Folder *folder : filing.at(i))
                    document->addToFolder(folder);
                // After the filing, which takes a document out of the bin.
                document->setFieldValue(Document::DeletionPendingField, i == 2);
                documents.append(document);
            }
        }
        QList<int> counts() const
        {
            QList<int> result;
            // Gives a count and an unread count for each folder in this order, with the group's
            // count last; the expected list below relies on it.
            for (const Folder *folder : { &top, &middle, &leaf, &other })
                result << folder->count() << folder->unreadCount();
            return result << group.count();
        }
    };
    Library added;
    added.group.addDocuments(added.documents);
    Library opened;
    // Taking in the members and counting them are separate steps here: every batch is in the group
    // before the count begins.
    opened.group.addOpeningMembers(opened.documents.mid(0, 3));
    opened.group.addOpeningMembers(opened.documents.mid(3));
    qsizetype next = 0;
    // The index starts at 0 and is moved on by the call. With a deadline that never passes, a
    // single call has to finish the list and return true.
    QVERIFY(opened.group.countOpeningDocuments(opened.documents, &next, QDeadlineTimer::Forever));
    QCOMPARE(opened.counts(), added.counts());
    // Top and middle each hold documents 0, 1 and 4, with 1 unread, which gives 3 and 1. The leaf
    // holds 0 and 4, both read, as document 2 is pending. The other folder holds 1 and 5, both
    // unread. The group counts all 6, the pending one included.
    QCOMPARE(opened.counts(), QList<int>({ 3, 1, 3, 1, 2, 0, 2, 2, 6 }));

    // Afterwards the folders count as usual: a member leaving is counted out.
    opened.group.removeDocuments({ opened.documents.at(4) });
    // Document 4 was filed in both the top and the leaf, so removing it takes one from each and
    // leaves document 0 alone in the leaf.
    added.group.removeDocuments({ added.documents.at(4) });
    QCOMPARE(opened.counts(), added.counts());
    QCOMPARE(opened.leaf.count(), 1);
}

void TestGroup::openingCountInPartsTakesChangesBetweenThem()
{
    // A library of several parts' worth, taken in as by addDocuments and as an opening does,
    // with the same changes made between the opening's parts, before and after their own.
    struct Library
    {
        // Members are initialised in this order and destroyed in reverse, so the filters and
        // folders are gone before the group they hang on.
        Group group { u"Group"_s, nullptr, nullptr };
        FieldValueFilter favourites { Document::FavouriteField, true, false, u"Favourites"_s,
            nullptr };
        FieldValueFilter readFavourites { Document::ReadField, true, false, u"Read"_s, nullptr };
        Folder top { u"top"_s, nullptr, nullptr, nullptr };
        Folder leaf { u"leaf"_s, &top, nullptr, nullptr };
        DocumentList documents;

        Library()
        {
            favourites.setParentFilter(&group);
            readFavourites.setParentFilter(&favourites);
            // Filed before the folders are in the group, as read from the store: the folders
            // join with the documents.
            for (int i = 0; i < 9000; ++i) {
                const Document::Pointer document = Document::create();
                document->setFieldValue(Document::ReadField, i % 2 == 0);
                document->setFieldValue(Document::FavouriteField, i % 3 == 0);
                if (i % 5 == 0)
                    document->addToFolder(&leaf);
                if (i % 11 == 0)
                    document->addToFolder(&top);
                // Has to come after the filing above, which would clear the flag again.
                document->setFieldValue(Document::DeletionPendingField, i % 7 == 0);
                documents.append(document);
            }
        }
        // Applied to both libraries at different moments: after all counting in one, between two
        // parts in the other. The results can be compared only because the changes are the same.
        void change()
        {
            // One counted already, one not yet: read, no longer pending, filed, a favourite.
            for (const Document::Pointer &document : { documents.at(14), documents.at(8918) }) {
                // Both documents start out read, pending, unfiled and no favourite: 14 and 8918
                // are even and divisible by 7, but not by 3, 5 or 11. Each line below therefore
                // changes something that the counts depend on.
                document->setFieldValue(Document::FavouriteField, true);
                document->setFieldValue(Document::ReadField, false);
                document->setFieldValue(Document::DeletionPendingField, false);
                document->addToFolder(&leaf);
            }
            // Documents 20 and 8920 are both filed in the leaf and not pending, so each removal
            // has to show in the folder counts. They stay in the document list, so a later part of
            // the count meets 8920 there and must pass over it as no longer a member.
            group.removeDocument(documents.at(20));
            group.removeDocument(documents.at(8920));
        }
        QList<int> counts() const
        {
            QList<int> result;
            for (const Filter *entry :
                std::initializer_list<const Filter *> { &favourites, &readFavourites, &top, &leaf })
                result << entry->count() << entry->unreadCount();
            return result << group.count();
        }
    };
    Library added;
    added.group.addDocuments(added.documents);
    added.change();

    Library opened;
    // Batches of 2000 out of 9000: four full ones and a last one of 1000, since mid() stops at the
    // end of the list.
    for (qsizetype first = 0; first < opened.documents.size(); first += 2000)
        opened.group.addOpeningMembers(opened.documents.mid(first, 2000));
    qsizetype next = 0;
    int parts = 0;
    // A deadline that has passed: one part a call.
    while (!opened.group.countOpeningDocuments(opened.documents, &next, QDeadlineTimer(0))) {
        // The body runs only after a call that left work to do, so the changes fall between the
        // first part and the second.
        if (++parts == 1)
            opened.change();
    }
    // Without at least one unfinished call the changes would never have been made, and the
    // comparison would not test what happens between parts.
    QVERIFY(parts >= 1);
    // The index runs over the list and not over the members, so it reaches the full 9000 although
    // two documents have left the group.
    QCOMPARE(next, opened.documents.size());
    QCOMPARE(opened.counts(), added.counts());

    // Afterwards every entry counts as usual.
    for (Library *library : { &added, &opened })
        library->documents.at(3)->setFieldValue(Document::ReadField, true);
    // Document 3 is an unread favourite, filed nowhere. Reading it lowers the unread count of the
    // favourites by one and raises the read favourites by one, which shows that ordinary change
    // tracking works after a count in parts.
    QCOMPARE(opened.counts(), added.counts());
}

void TestGroup::longListIsCountedInSteps()
{
    Group group(u"Group"_s, nullptr, nullptr);
    FieldValueFilter favourites(Document::FavouriteField, true, false, u"Favourites"_s, nullptr);
    favourites.setParentFilter(&group);
    Folder folder(u"folder"_s, nullptr, nullptr, nullptr);
    group.addFolders({ &folder });

    // More than two steps' worth: every third a favourite, every fifth filed, all unread.
    DocumentList documents;
    for (int i = 0; i < 25000; ++i) {
        const Document::Pointer document = Document::create();
        document->setFieldValue(Document::FavouriteField, i % 3 == 0);
        if (i % 5 == 0)
            document->addToFolder(&folder);
        documents.append(document);
    }
    // Overwritten at each announcement, so it ends up holding the state at the last one. If the
    // last signal came while the count was still going on, it would stay true.
    bool countingWhenLastTold = false;
    connect(&favourites, &Filter::countChanged, &favourites,
        [&] { countingWhenLastTold = favourites.isCounting(); });
    group.setDocuments(documents);
    // The group knows its own number of members at once, while the entries below it are still
    // being counted. Until they are done, their unread count reads -1, so callers must not add it
    // up or show it as a number.
    QVERIFY(group.isCountingInSteps());
    QCOMPARE(group.count(), 25000);
    QVERIFY(favourites.isCounting());
    QVERIFY(folder.isCounting());
    QCOMPARE(favourites.unreadCount(), -1);

    // Changes while the count goes on are counted once, and not undone by their step.
    const Document::Pointer added = Document::create();
    added->setFieldValue(Document::FavouriteField, true);
    // The changes touch both ends of the list: a new member, an early document that becomes a
    // favourite, an early favourite that leaves, and the very last document being read.
    group.addDocument(added);
    documents.at(1)->setFieldValue(Document::FavouriteField, true);
    group.removeDocument(documents.at(3));
    documents.at(24999)->setFieldValue(Document::ReadField, true);

    // Keeps the event loop running while it waits, so the count can go on, and fails if the count
    // is not done before the macro's timeout.
    QTRY_VERIFY(!group.isCountingInSteps());
    QVERIFY(!favourites.isCounting());
    // Multiples of 3 from 0 to 24999 number 24999 / 3 + 1 = 8334. The added document and document
    // 1 join them, and document 3 leaves, giving 8335. Document 24999 is itself a favourite and
    // was read, so 8334 remain unread.
    const int favouriteCount = 8334 + 1 + 1 - 1;
    QCOMPARE(favourites.count(), favouriteCount);
    QCOMPARE(favourites.unreadCount(), favouriteCount - 1);
    // Multiples of 5 below 25000 number 5000. None of the changed documents, 1, 3 and 24999, is
    // among them, and the added one was not filed, so the folder's count is unaffected.
    QCOMPARE(folder.count(), 5000);
    QCOMPARE(folder.unreadCount(), 5000);
    // The finished count is announced, so that views show it.
    QVERIFY(!countingWhenLastTold);
}

void TestGroup::removingAFolderRemovesItsSubfolders()
{
    Group group(u"Group"_s, nullptr, nullptr);
    Folder top(u"top"_s, &group, nullptr, nullptr);
    Folder child(u"child"_s, &top, nullptr, nullptr);
    QSignalSpy removed(&group, &Group::foldersRemoved);

    top.remove();
    // Two announcements of one folder each, the child before its parent, so a receiver never sees
    // a subfolder whose parent has already been removed.
    QCOMPARE(removed.count(), 2);
    QCOMPARE(removed.at(0).at(0).value<FolderList>(), FolderList { &child });
    QCOMPARE(removed.at(1).at(0).value<FolderList>(), FolderList { &top });
    QVERIFY(group.allFolders().isEmpty());
    // Removal cuts the link to the group only. The child still has its parent folder, so the tree
    // keeps its shape outside the group.
    QCOMPARE(top.parentFilter(), nullptr);
    QCOMPARE(child.parentFolder(), &top); // the tree itself stays

    // An empty list sends no signal.
    group.removeFolders({});
    QCOMPARE(removed.count(), 2);
}

void TestGroup::readOnlyGroupReportsThatItCannotTakeDocuments()
{
    Group group(u"Group"_s, nullptr, nullptr);
    QSignalSpy permissions(&group, &Group::permissionsChanged);
    group.setPermissions(Group::ReadOnly);
    // Setting the same permissions again is no change, so one signal is expected from two calls.
    group.setPermissions(Group::ReadOnly);
    QCOMPARE(permissions.count(), 1);
    QVERIFY(!group.canAddDocuments());
    QVERIFY(!group.canAddChildFolder());
    QCOMPARE(group.documentRemovalType(), 0);

    // The folder was made after the change and takes its answers from the group.
    Folder folder(u"f"_s, &group, nullptr, nullptr);
    QVERIFY(!folder.canAddDocuments());
    QCOMPARE(folder.documentRemovalType(), 0);

    const Document::Pointer document = Document::create();
    group.addDocument(document); // the store still loads what the service sends
    QCOMPARE(group.count(), 1);
    // The document becomes read-only through its membership; nothing was set on the document
    // itself.
    QVERIFY(document->isReadOnly());
}

void TestGroup::recentlyAddedDurationIgnoresUnset()
{
    Group group(u"Group"_s, nullptr, nullptr);
    QSignalSpy changed(&group, &Group::recentlyAddedDurationChanged);
    group.setRecentlyAddedDuration(-1);
    group.setRecentlyAddedDuration(7);
    group.setRecentlyAddedDuration(7);
    // Of the four calls only the first 7 has an effect: -1 is ignored both before and after a real
    // value, so it cannot be used to reset the duration, and a repeated 7 is no change.
    group.setRecentlyAddedDuration(-1);
    QCOMPARE(changed.count(), 1);
    QCOMPARE(group.recentlyAddedDuration(), 7);
}

void TestGroup::notificationTemplateTakesTheFirstMatchingStatus()
{
    Group group(u"Group"_s, nullptr, nullptr);
    RemoteStatus frozen;
    frozen.status = RemoteEnums::FrozenStatus;
    frozen.message = RemoteMessage(u"Group is full"_s);
    frozen.message.icon = u"full"_s;
    // Same status and icon with another text, so the text found below tells which of the two
    // entries was used. The first in the list has to win.
    RemoteStatus laterFrozen = frozen;
    laterFrozen.message.text = u"later"_s;
    group.setStatuses({ frozen, laterFrozen });

    const auto found = group.notificationTemplate(RemoteEnums::FrozenStatus);
    QCOMPARE(found.text, u"Group is full"_s);
    QCOMPARE(found.iconName, u"full"_s);
    // No entry has this status, so the result is an empty template: no text, an invalid colour and
    // no dismissal flag. Callers can tell a miss by these and need no separate check.
    const auto missing = group.notificationTemplate(RemoteEnums::SpaceWarningStatus);
    QVERIFY(missing.text.isEmpty());
    QVERIFY(!missing.color.isValid());
    QVERIFY(!missing.dismissWhenSync);
}

void TestGroup::removeFromParentGroupSplitsByGroup()
{
    Group first(u"first"_s, nullptr, nullptr);
    Group second(u"second"_s, nullptr, nullptr);
    const DocumentList documents { Document::create(), Document::create(), Document::create(),
        Document::create() };
    // The two groups' documents alternate in the list: 0 and 2 belong to the first, 1 to the
    // second, and 3 to none.
    first.addDocuments({ documents.at(0), documents.at(2) });
    second.addDocument(documents.at(1));
    QSignalSpy firstRemoved(&first, &Filter::documentsRemoved);
    QSignalSpy secondRemoved(&second, &Filter::documentsRemoved);

    Group::removeFromParentGroup(documents); // the last one has no group
    QCOMPARE(firstRemoved.count(), 1);
    // Each group gets a single signal with just its own documents, in the order they had in the
    // mixed list. The document without a group is passed over.
    QCOMPARE(firstRemoved.at(0).at(0).value<DocumentList>(),
        (DocumentList { documents.at(0), documents.at(2) }));
    QCOMPARE(secondRemoved.count(), 1);
    QCOMPARE(first.count(), 0);
    QCOMPARE(second.count(), 0);
}

void TestGroup::destroyedGroupReleasesItsDocuments()
{
    // Held by pointer so that it can be destroyed while the folder and the document live on and
    // can be examined.
    auto group = std::make_unique<Group>(u"Group"_s, nullptr, nullptr);
    Folder folder(u"f"_s, group.get(), nullptr, nullptr);
    const Document::Pointer document = Document::create();
    folder.accept({ document });
    group.reset();
    // Both survivors held a plain pointer back to the group, which its destruction has to clear,
    // along with the document's observers.
    QCOMPARE(document->group(), nullptr);
    QVERIFY(document->observers().isEmpty());
    QCOMPARE(folder.parentFilter(), nullptr);
    // Changing a field notifies the document's observers, so a group or folder link left behind
    // would be followed here after the group is gone.
    document->setFieldValue(Document::TitleField, u"still safe to change"_s);
}

QTEST_GUILESS_MAIN(TestGroup)
#include "tst_Group.moc"
