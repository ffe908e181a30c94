/*
 * Checks the library group of the sidebar with its fixed entries, the shared and catalog groups
 * beside it, and the shortened names of a web profile. Most tests build a library without a store,
 * add documents, change their fields and then compare what the entries accept and count. The
 * entries learn of changes only through the notices that documents and groups send, so the counts
 * test those notices along with the rules for accepting. Other tests write through the entries by
 * accept and stopAccepting and read the documents' fields back. The rest look at what the view
 * gets from an entry: labels, icons, tool tips and signals.
 */
#include <data/records/Document.h>
#include <data/records/Folder.h>
#include <data/records/QuilleryWebProfile.h>
#include <data/sidebar/CatalogSearchGroup.h>
#include <data/sidebar/DeduplicationFilter.h>
#include <data/sidebar/FavouritesFilter.h>
#include <data/sidebar/ImporterFilter.h>
#include <data/sidebar/LibraryGroup.h>
#include <data/sidebar/MyPublicationsFilter.h>
#include <data/sidebar/NoOpFilter.h>
#include <data/sidebar/RecentlyAddedFilter.h>
#include <data/sidebar/SharedGroup.h>
#include <data/sidebar/UnconfirmedFilter.h>
#include <data/sidebar/UngroupedFilter.h>
#include <shared/ApplicationIcons.h>
#include <shared/GlobalSettings.h>

#include <QDateTime>
#include <QImage>
#include <QPointer>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>

#include <functional>
#include <memory>
#include <vector>

using namespace Qt::StringLiterals;

using Prepare = std::function<void(Document::Pointer, Folder *)>;
// Lets a test row carry a function: the columns of a data table hold their values through the meta
// type system.
Q_DECLARE_METATYPE(Prepare)

namespace {

// The fixed entries of the library, in pane order.
QList<Filter *> fixedEntries(const LibraryGroup &library)
{
    // Folders are children of the library like the fixed entries and have to be filtered out. The
    // list is a copy, so removing from it leaves the library as it is.
    QList<Filter *> entries = library.childFilters();
    entries.removeIf([](Filter *entry) { return qobject_cast<Folder *>(entry) != nullptr; });
    return entries;
}

// The labels of the fixed entries that accept the document, in pane order.
QStringList acceptingEntries(const LibraryGroup &library, const Document::Pointer &document)
{
    // Returns labels rather than pointers so that a failed comparison names the entries.
    QStringList labels;
    const QList<Filter *> entries = fixedEntries(library);
    for (const Filter *entry : entries) {
        if (entry->accepts(document))
            labels.append(entry->data(Qt::DisplayRole).toString());
    }
    return labels;
}

} // namespace

// Test functions share no library, but they do share the global settings and the registered icons
// of the process.
class TestLibraryGroup : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        // From here on the standard paths lead to test locations, so files placed through them
        // stay apart from the user's own. It has to come before anything asks for such a path.
        QStandardPaths::setTestModeEnabled(true);
        // The entries name their icons by path; the window registers the icons they name.
        initApplicationIcons();
    }
    void fixedEntriesInOrder();
    void fixedEntriesAcceptTheirDocuments_data();
    void fixedEntriesAcceptTheirDocuments();
    void entriesFollowOnlyTheFieldsTheyRead_data();
    void entriesFollowOnlyTheFieldsTheyRead();
    void dropsOnFixedEntriesWriteTheirFields();
    void collectionEntries_data();
    void collectionEntries();
    void takingOutWithoutAGroupChangesNothing();
    void recentlyAddedDurationFollowsTheSetting();
    void sharedGroupIconTellsPrivacyBeforePermissions();
    void entriesIconsAreSmallPictures();
    void sharedGroupToolTip_data();
    void sharedGroupToolTip();
    void sharedGroupRenamesOnChangeOnly();
    void shortNames_data();
    void shortNames();
    void catalogGroupSignalsEveryVisibilityChange();
    void duplicatesEntryHoldsNothingAndShowsNoCount();
};

// Compares all children rather than going through fixedEntries: with no folder made, the library
// must hold just these, in this order.
void TestLibraryGroup::fixedEntriesInOrder()
{
    LibraryGroup library(nullptr, nullptr);
    QStringList labels;
    const QList<Filter *> children = library.childFilters();
    for (const Filter *entry : children)
        labels.append(entry->data(Qt::DisplayRole).toString());
    QCOMPARE(labels,
        (QStringList { u"All Documents"_s, u"Create Folder..."_s, u"My Publications"_s,
            u"Recently Added"_s, u"Favorites"_s, u"CiteULike"_s, u"Needs Review"_s,
            u"Unsorted"_s }));
    QCOMPARE(library.data(Qt::DisplayRole).toString(), u"My Library"_s);
    QCOMPARE(library.allDocumentsFilter()->objectName(), u"NoOpFilter:All Documents"_s);

    library.addDocument(Document::create());
    // The group shows no number of its own, which -1 stands for; the size of the library is shown
    // by All Documents.
    QCOMPARE(library.count(), -1);
    QCOMPARE(library.unreadCount(), -1);
    QCOMPARE(library.allDocumentsFilter()->count(), 1);
}

// Each row changes a document and lists the entries that should accept it, in pane order. Rows
// that are not about Needs Review confirm the document first, as a new one is unconfirmed and
// would show up there. The folder is handed to each function, though only one row uses it.
void TestLibraryGroup::fixedEntriesAcceptTheirDocuments_data()
{
    QTest::addColumn<Prepare>("prepare");
    QTest::addColumn<QStringList>("entries");
    const QString all = u"All Documents"_s;
    // Nothing is set: the document is unconfirmed, hence Needs Review, and in no folder, hence
    // Unsorted. Without an added date it is not recent either.
    QTest::newRow("new document") << Prepare([](Document::Pointer, Folder *) {})
                                  << QStringList { all, u"Needs Review"_s, u"Unsorted"_s };
    QTest::newRow("confirmed favourite, recently added") << Prepare(
        [](Document::Pointer d, Folder *) {
            d->setFieldValue(Document::ConfirmedField, true);
            d->setFieldValue(Document::FavouriteField, true);
            // Together with the 15 days of a later row this fixes the limit of the default
            // duration: 14 days is still in, 15 is out. The document is slightly older than 14
            // days by the time the entry looks at it, so an age counted to the millisecond would
            // already shut it out.
            d->setFieldValue(Document::AddedField, QDateTime::currentDateTime().addDays(-14));
        }) << QStringList { all, u"Recently Added"_s, u"Favorites"_s, u"Unsorted"_s };
    QTest::newRow("added too long ago, in a folder") << Prepare(
        [](Document::Pointer d, Folder *folder) {
            d->setFieldValue(Document::ConfirmedField, true);
            d->setFieldValue(Document::AddedField, QDateTime::currentDateTime().addDays(-15));
            // Being in a folder is what keeps this one out of Unsorted, while its date keeps it
            // out of Recently Added.
            d->addToFolder(folder);
        }) << QStringList { all };
    // A published document is not in Unsorted although it is in no folder; being in My
    // Publications counts as being sorted. The same goes for the importer entry in the next row.
    QTest::newRow("published") << Prepare([](Document::Pointer d, Folder *) {
        d->setFieldValue(Document::ConfirmedField, true);
        d->setFieldValue(Document::PrivacyField, Document::PublishedDocument);
    }) << QStringList { all, u"My Publications"_s };
    QTest::newRow("from CiteULike") << Prepare([](Document::Pointer d, Folder *) {
        d->setFieldValue(Document::ConfirmedField, true);
        d->setFieldValue(Document::ImporterField, Document::CiteULikeImporter);
    }) << QStringList { all, u"CiteULike"_s };
    // Unconfirmed, a favourite and in no folder, so several entries would take it if not for the
    // deletion flag, which overrules them all, All Documents included.
    QTest::newRow("pending deletion") << Prepare([](Document::Pointer d, Folder *) {
        d->setFieldValue(Document::FavouriteField, true);
        d->setFieldValue(Document::DeletionPendingField, true);
    }) << QStringList {};
}

void TestLibraryGroup::fixedEntriesAcceptTheirDocuments()
{
    QFETCH(Prepare, prepare);
    QFETCH(QStringList, entries);
    LibraryGroup library(nullptr, nullptr);
    // Declared after the library it is given, so it is destroyed before it.
    Folder folder(u"f"_s, &library, nullptr, nullptr);
    const Document::Pointer document = Document::create();
    library.addDocument(document);
    // Runs only after the document has been added. Its changes therefore reach the entries as
    // notices, and the counts below cannot come from a first count made on adding.
    prepare(document, &folder);
    QCOMPARE(acceptingEntries(library, document), entries);

    // The counts were kept in step by the notices alone.
    const QList<Filter *> fixed = fixedEntries(library);
    for (const Filter *entry : fixed) {
        // Entries that report a negative count keep none and are passed over; for the others the
        // single document makes the count 1 or 0.
        if (entry->count() >= 0)
            QCOMPARE(entry->count(), entries.contains(entry->data(Qt::DisplayRole)) ? 1 : 0);
    }
}

// Each row changes one field of one of two documents. The filed one is in the subfolder, the other
// in no folder, and the expected list tells which counts may move.
void TestLibraryGroup::entriesFollowOnlyTheFieldsTheyRead_data()
{
    QTest::addColumn<bool>("changeFiled");
    QTest::addColumn<Document::Field>("field");
    QTest::addColumn<QVariant>("value");
    // Count and unread count of All Documents, the subfolder, Favorites and Unsorted afterwards.
    QTest::addColumn<QList<int>>("counts");
    // Four pairs of count and unread count. Both documents are unread favourites, so All Documents
    // and Favorites have 2 and 2; the subfolder and Unsorted hold one document each.
    const QList<int> before = { 2, 2, 1, 1, 2, 2, 1, 1 };
    // The filed document goes out of All Documents, the subfolder and Favorites. Unsorted keeps
    // its 1 and 1, as the document was never in it.
    QTest::newRow("pending deletion, through the group")
        << true << Document::DeletionPendingField << QVariant(true)
        << QList<int> { 1, 1, 0, 0, 1, 1, 1, 1 };
    // Only the second number of a pair changes: the document stays where it is but is no longer
    // unread, so All Documents goes from 2, 2 to 2, 1.
    QTest::newRow("read") << true << Document::ReadField << QVariant(true)
                          << QList<int> { 2, 1, 1, 0, 2, 1, 1, 1 };
    QTest::newRow("not favourite") << true << Document::FavouriteField << QVariant(false)
                                   << QList<int> { 2, 2, 1, 1, 1, 1, 1, 1 };
    // Changes the unsorted document: publishing it empties Unsorted and leaves the other three as
    // they were.
    QTest::newRow("published") << false << Document::PrivacyField
                               << QVariant::fromValue(Document::PublishedDocument)
                               << QList<int> { 2, 2, 1, 1, 2, 2, 0, 0 };
    QTest::newRow("a field no entry reads")
        << true << Document::TitleField << QVariant(u"Other title"_s) << before;
}

void TestLibraryGroup::entriesFollowOnlyTheFieldsTheyRead()
{
    QFETCH(bool, changeFiled);
    QFETCH(Document::Field, field);
    QFETCH(QVariant, value);
    QFETCH(QList<int>, counts);
    LibraryGroup library(nullptr, nullptr);
    Folder folder(u"f"_s, &library, nullptr, nullptr);
    Folder subfolder(u"s"_s, &library, nullptr, nullptr);
    // Filing under a nested folder checks that its entry is kept up to date as a top one would be.
    // The call reports whether the move was possible, so a refusal stops the test here.
    QVERIFY(subfolder.setParentFolder(&folder));
    const Document::Pointer filed = Document::create();
    const Document::Pointer unsorted = Document::create();
    // Gives the title row a value to change from, so that it is a real change which no entry
    // should react to.
    filed->setFieldValue(Document::TitleField, u"Filed"_s);
    library.addDocuments({ filed, unsorted });
    // Filed and marked after joining the library, so the starting counts already depend on the
    // notices.
    filed->addToFolder(&subfolder);
    filed->setFieldValue(Document::FavouriteField, true);
    unsorted->setFieldValue(Document::FavouriteField, true);
    const QList<Filter *> entries = { library.allDocumentsFilter(), &subfolder,
        library.favouritesFilter(), library.ungroupedFilter() };
    const auto countsNow = [&entries] {
        QList<int> now;
        for (const Filter *entry : entries)
            now << entry->count() << entry->unreadCount();
        return now;
    };
    const QList<int> before = countsNow();
    QCOMPARE(before, (QList<int> { 2, 2, 1, 1, 2, 2, 1, 1 }));

    // A spy cannot be copied or moved, so the vector owns them by pointer. They are made after the
    // preparation, whose signals would otherwise be counted.
    std::vector<std::unique_ptr<QSignalSpy>> spies;
    for (Filter *entry : entries)
        spies.push_back(std::make_unique<QSignalSpy>(entry, &Filter::countChanged));
    (changeFiled ? filed : unsorted)->setFieldValue(field, value);
    QCOMPARE(countsNow(), counts);
    // An entry tells of a change of its counts, and of nothing else.
    for (size_t i = 0; i < spies.size(); ++i) {
        // Cuts the pair of entry i out of both lists: for i = 2 these are positions 4 and 5, count
        // and unread count of Favorites.
        const bool changed = counts.mid(qsizetype(2 * i), 2) != before.mid(qsizetype(2 * i), 2);
        // Asks whether there was a signal, not how many, so an entry may tell of both its counts
        // separately.
        QCOMPARE(spies.at(i)->count() > 0, changed);
    }
}

// Takes one document through a row of drops and removals. Each step starts from the state the one
// before left, so they cannot be reordered without changing the expected counts.
void TestLibraryGroup::dropsOnFixedEntriesWriteTheirFields()
{
    LibraryGroup library(nullptr, nullptr);
    Folder folder(u"f"_s, &library, nullptr, nullptr);
    const Document::Pointer document = Document::create();
    // The document begins outside the library, in a folder and pending deletion, so that the first
    // drop has something to undo besides setting its own field.
    document->setFieldValue(Document::DeletionPendingField, true);
    document->addToFolder(&folder);

    // Accepting makes the document a member of the group, clears the deletion flag and sets the
    // favourite flag. A document left pending deletion would not appear in the entry it was
    // dropped on.
    library.favouritesFilter()->accept({ document });
    QCOMPARE(document->group(), &library);
    QCOMPARE(document->fieldValue<bool>(Document::DeletionPendingField), false);
    QCOMPARE(document->fieldValue<bool>(Document::FavouriteField), true);

    // Unsorted has no field of its own to write; it takes the document out of its folders, and
    // that makes the entry accept it.
    library.ungroupedFilter()->accept({ document });
    QVERIFY(document->folders().isEmpty());
    QCOMPARE(library.ungroupedFilter()->count(), 1);

    // Leaving Needs Review means being confirmed. That was its only document, so the entry is now
    // empty and hides itself.
    library.unconfirmedFilter()->stopAccepting({ document });
    QCOMPARE(document->fieldValue<bool>(Document::ConfirmedField), true);
    QVERIFY(library.unconfirmedFilter()->isOmitted());

    // Publishing takes the document out of Unsorted as a side effect, hence the 0 there.
    library.myPublicationsFilter()->accept({ document });
    QCOMPARE(library.myPublicationsFilter()->count(), 1);
    QCOMPARE(library.ungroupedFilter()->count(), 0);

    // Unsorted does not hold the document at this point, yet the removal still applies to it:
    // stopAccepting acts on the documents it is given without asking whether the entry accepts
    // them.
    library.ungroupedFilter()->stopAccepting({ document }); // into the trash, still a member
    QCOMPARE(document->fieldValue<bool>(Document::DeletionPendingField), true);
    QCOMPARE(library.allDocumentsFilter()->count(), 0);
    QCOMPARE(library.documents().size(), 1);
}

// A removal type of 2 sends documents to the Trash of the group, 1 only undoes what the entry
// stands for. My Publications is the one entry here with type 1.
void TestLibraryGroup::collectionEntries_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("label");
    QTest::addColumn<int>("removalType");
    QTest::addColumn<bool>("hiddenWhenEmpty");
    QTest::newRow("Unsorted") << u"UngroupedFilter"_s << u"Unsorted"_s << 2 << true;
    QTest::newRow("Recently Added")
        << u"RecentlyAddedFilter"_s << u"Recently Added"_s << 2 << false;
    QTest::newRow("My Publications")
        << u"MyPublicationsFilter"_s << u"My Publications"_s << 1 << false;
    QTest::newRow("All Documents")
        << u"NoOpFilter:All Documents"_s << u"All Documents"_s << 2 << false;
}

void TestLibraryGroup::collectionEntries()
{
    QFETCH(QString, name);
    QFETCH(QString, label);
    QFETCH(int, removalType);
    QFETCH(bool, hiddenWhenEmpty);
    LibraryGroup library(nullptr, nullptr);
    Filter *entry = library.findChild<Filter *>(name);
    QVERIFY(entry);
    QCOMPARE(entry->parentFilter(), &library);
    QCOMPARE(entry->data(Qt::DisplayRole).toString(), label);
    QVERIFY(entry->canAddDocuments());
    QCOMPARE(entry->documentRemovalType(), removalType);
    QCOMPARE(entry->isOmitted(), hiddenWhenEmpty);
    QCOMPARE(entry->count(), 0);

    // Removing documents through the entry hands them to the group when its removal type says
    // so; they stay members, pending deletion.
    const Document::Pointer document = Document::create();
    // The document has no group yet; accepting it through an entry is enough to make it a member
    // of the library above that entry.
    entry->accept({ document });
    QCOMPARE(document->group(), &library);
    // Recently Added takes the document into the library but sets no date on it, so the entry
    // itself stays empty.
    QCOMPARE(entry->count(), name == u"RecentlyAddedFilter"_s ? 0 : 1); // no added date
    entry->stopAccepting({ document });
    // Holds for both removal types: with 2 the flag must be set, with 1 it must not be.
    QCOMPARE(document->fieldValue<bool>(Document::DeletionPendingField), removalType == 2);
    QVERIFY(library.documents().contains(document));
}

void TestLibraryGroup::takingOutWithoutAGroupChangesNothing()
{
    UngroupedFilter unsorted(nullptr);
    RecentlyAddedFilter recent(nullptr);
    // Without a library above it the entry has no duration to take over, and -1 says that none is
    // set.
    QCOMPARE(recent.days(), -1);
    const Document::Pointer document = Document::create();
    // Both entries would send the document to the Trash through their group. With none there the
    // calls do nothing, and they must cope with the missing parent.
    unsorted.stopAccepting({ document });
    recent.stopAccepting({ document });
    QCOMPARE(document->fieldValue<bool>(Document::DeletionPendingField), false);
}

// Follows the duration from the settings to the library and on to its entry, and then the count of
// the entry as the duration, its own maximum age or the day changes.
void TestLibraryGroup::recentlyAddedDurationFollowsTheSetting()
{
    Settings *settings = Settings::global();
    // The settings object is shared by the process, so a value left in it is cleared first; the
    // library then falls back to its default of 14 days.
    settings->remove(Settings::General_RecentlyAddedDays);
    LibraryGroup library(nullptr, nullptr);
    QCOMPARE(library.recentlyAddedDuration(), 14);
    QCOMPARE(library.recentlyAddedFilter()->days(), 14);

    QSignalSpy changed(&library, &Group::recentlyAddedDurationChanged);
    // Kept for this session only, so the number is not stored beyond the run.
    settings->setValue(Settings::General_RecentlyAddedDays, 30, Settings::SessionOnly);
    library.readSettings();
    QCOMPARE(changed.count(), 1);
    QCOMPARE(library.recentlyAddedDuration(), 30);
    QCOMPARE(library.recentlyAddedFilter()->data(Qt::ToolTipRole).toString(),
        u"Shows all documents which have been added in the last 30 days"_s);
    // Clears the key for libraries built later. This library keeps the 30 days it has already
    // read, and the counts below depend on that.
    settings->remove(Settings::General_RecentlyAddedDays);

    // The entry's count follows a new duration, as the list shown does.
    const auto addedDaysAgo = [](int days) {
        const Document::Pointer document = Document::create();
        document->setFieldValue(
            Document::AddedField, QDateTime::currentDateTime().addDays(-days));
        return document;
    };
    library.accept({ addedDaysAgo(3), addedDaysAgo(20), addedDaysAgo(40) });
    RecentlyAddedFilter *recent = library.recentlyAddedFilter();
    // At 30 days the documents of 3 and 20 days are in and the one of 40 is out.
    QCOMPARE(recent->count(), 2);
    QSignalSpy counted(recent, &Filter::countChanged);
    // At 14 days only the one of 3 days is left. The change from 2 to 1 is told in a single
    // signal.
    library.setRecentlyAddedDuration(14);
    QCOMPARE(recent->count(), 1);
    QCOMPARE(counted.count(), 1);
    // Set on the entry itself, past the library: 60 days take in all three.
    recent->setMaximumAge(60);
    QCOMPARE(recent->count(), 3);

    // A new day takes out what was added a day too early, without a change of the documents
    // (their added dates are set here without telling anyone, as time passing would).
    const QList<Document::Pointer> documents = library.documents();
    for (const Document::Pointer &document : documents) {
        QHash<Document::Field, QVariant> fields = document->fields();
        // Makes the documents 33, 50 and 70 days old. With the limit at 60 days the last one is
        // out, so the count has to fall from 3 to 2 once the entry looks again.
        fields.insert(Document::AddedField, document->added().addDays(-30));
        document->setFields(fields);
    }
    // Called by name, so it has to stay known to the meta object system. After a renaming this
    // still compiles, and only the returned false tells.
    QVERIFY(QMetaObject::invokeMethod(recent, "takeNewDay"));
    QCOMPARE(recent->count(), 2);
}

void TestLibraryGroup::sharedGroupIconTellsPrivacyBeforePermissions()
{
    // Builds a fresh group for each combination and returns the icon path, which can be compared
    // without loading a picture.
    const auto iconKey = [](Group::Privacy privacy, Group::Permissions permissions) {
        SharedGroup group(u"Team"_s, nullptr, nullptr, nullptr);
        group.setPrivacy(privacy);
        group.setPermissions(permissions);
        return group.data(Qt::DecorationRole).toString();
    };
    const QString privateIcon = iconKey(Group::Private, Group::ReadOnly);
    const QString followedIcon = iconKey(Group::Public, Group::ReadOnly);
    const QString openIcon = iconKey(Group::Public, Group::ReadWrite);
    // For a private group the permissions make no difference to the icon; only public groups are
    // told apart by them.
    QCOMPARE(iconKey(Group::Private, Group::ReadWrite), privateIcon);
    // A set drops duplicates, so a size of 3 means that the three icons all differ.
    QCOMPARE(QSet<QString>({ privateIcon, followedIcon, openIcon }).size(), 3);
}

// The sidebar draws each entry's icon from its resource path: one that holds nothing leaves an
// empty place before the label.
void TestLibraryGroup::entriesIconsAreSmallPictures()
{
    LibraryGroup library(nullptr, nullptr);
    QList<const Filter *> entries(library.childFilters().cbegin(), library.childFilters().cend());
    // Owns the shared groups until the end of the function, as the list of entries holds plain
    // pointers to them.
    std::vector<std::unique_ptr<SharedGroup>> groups;
    for (const auto &[privacy, permissions] : { std::pair { Group::Private, Group::ReadWrite },
             std::pair { Group::Public, Group::ReadOnly },
             std::pair { Group::Public, Group::ReadWrite } }) {
        groups.push_back(std::make_unique<SharedGroup>(u"Team"_s, nullptr, nullptr, nullptr));
        groups.back()->setPrivacy(privacy);
        groups.back()->setPermissions(permissions);
        entries.append(groups.back().get());
    }
    for (const Filter *entry : std::as_const(entries)) {
        const QString path = entry->data(Qt::DecorationRole).toString();
        // An entry may name no icon at all; only a path that is given has to lead to a picture.
        if (path.isEmpty())
            continue;
        // QImage loads without a window system, which this test does not have. A path that cannot
        // be read gives a null image of size 0 by 0 and so fails the size check.
        const QImage icon(path);
        QVERIFY2(icon.size() == QSize(16, 16),
            qPrintable(u"%1: %2"_s.arg(entry->data(Qt::DisplayRole).toString(), path)));
    }
}

// The last row shows the order of the cases: a frozen group says so even to its owner.
void TestLibraryGroup::sharedGroupToolTip_data()
{
    QTest::addColumn<bool>("owner");
    QTest::addColumn<bool>("frozen");
    QTest::addColumn<QString>("toolTip");
    QTest::newRow("member") << false << false << u"Group that you are a member of"_s;
    QTest::newRow("owner") << true << false << u"Group that you own"_s;
    QTest::newRow("frozen, owned")
        << true << true << u"This Group is full or has too many members"_s;
}

void TestLibraryGroup::sharedGroupToolTip()
{
    QFETCH(bool, owner);
    QFETCH(bool, frozen);
    QFETCH(QString, toolTip);
    SharedGroup group(u"Team"_s, nullptr, nullptr, nullptr);
    group.setIsOwner(owner);
    group.setFrozen(frozen);
    QCOMPARE(group.data(Qt::ToolTipRole).toString(), toolTip);
    // Renaming needs both: the group must be owned and must not be frozen. The frozen row with an
    // owner gives false.
    QCOMPARE(group.canRename(), owner && !frozen);
    QCOMPARE(group.data(Qt::DisplayRole).toString(), u"Team"_s);
}

// Giving the group the name it already has counts as success but sends no signal, so listeners do
// not save or redraw for nothing.
void TestLibraryGroup::sharedGroupRenamesOnChangeOnly()
{
    SharedGroup group(u"Team"_s, nullptr, nullptr, nullptr);
    QCOMPARE(group.objectName(), u"SharedGroup:Team"_s);
    QSignalSpy renamed(&group, &SharedGroup::renamed);
    QVERIFY(group.rename(u"Team"_s));
    QVERIFY(renamed.isEmpty());
    QVERIFY(group.rename(u"Crew"_s));
    // Still one signal after two calls, so only the second rename was told.
    QCOMPARE(renamed.count(), 1);
    QCOMPARE(group.data(Qt::EditRole).toString(), u"Crew"_s);
}

// The limit is nine UTF-16 units, the closing dot included. Names are joined with a blank; if the
// result is too long, eight units are kept and the dot takes the ninth place.
void TestLibraryGroup::shortNames_data()
{
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QString>("shortNames");
    // 3 + 1 + 5 units make exactly 9, so nothing is cut and no dot is added.
    QTest::newRow("nine characters fit") << QStringList { u"Ada"_s, u"Byron"_s } << u"Ada Byron"_s;
    // The joined name has 15 units; the first eight are "Augustin", and with the dot it is nine
    // again.
    QTest::newRow("cut inside a word")
        << QStringList { u"Augustina"_s, u"Byron"_s } << u"Augustin."_s;
    // The first eight units are "Adaline" and the blank after it. The blank is dropped before the
    // dot, which leaves eight units in all.
    QTest::newRow("cut at a blank") << QStringList { u"Adaline"_s, u"Byron"_s } << u"Adaline."_s;
    // A character outside the basic plane is two units: it is not cut in half.
    const QString rare = QString::fromUcs4(U"\U00020BB7");
    // Seven letters, two units for the pair and the x make 10, one too many; without the x it
    // would fit. A cut after eight units would leave half of the pair, so the whole character
    // goes.
    QTest::newRow("pair across the cut")
        << QStringList { u"Adalina"_s + rare + u"x"_s } << u"Adalina."_s;
}

void TestLibraryGroup::shortNames()
{
    QFETCH(QStringList, names);
    QFETCH(QString, shortNames);
    QuilleryWebProfile profile;
    profile.names = names;
    QCOMPARE(profile.getShortNames(9), shortNames);
}

// Each of the two calls must be signalled, so the expected count is 2, and the last value set is
// the one that holds.
void TestLibraryGroup::catalogGroupSignalsEveryVisibilityChange()
{
    CatalogSearchGroup group(u"Results"_s, u":/icons/none.png"_s, nullptr);
    QCOMPARE(group.objectName(), u"CatalogSearchGroup:Results"_s);
    QCOMPARE(group.data(Qt::DisplayRole).toString(), u"Results"_s);
    QSignalSpy visibility(&group, &Filter::visibilityChanged);
    group.setInvisible(false);
    group.setInvisible(true);
    QCOMPARE(visibility.count(), 2);
    QVERIFY(group.isInvisible());
}

// This entry exists only on request: deduplicationFilter makes it on first use and hands out the
// same one afterwards, until deleteDeduplicationFilter removes it.
void TestLibraryGroup::duplicatesEntryHoldsNothingAndShowsNoCount()
{
    LibraryGroup library(nullptr, nullptr);
    const Document::Pointer before = Document::create();
    library.addDocument(before);
    // Adding documents must not create the entry by itself; asking the library for it here instead
    // of searching the children would do so.
    QVERIFY(!library.findChild<DeduplicationFilter *>());

    // A guarded pointer turns null when its object is destroyed, which is how the deletion is seen
    // further down.
    QPointer<DeduplicationFilter> entry = library.deduplicationFilter();
    QVERIFY(entry);
    QCOMPARE(library.deduplicationFilter(), entry.data());
    QCOMPARE(entry->parent(), &library);
    QCOMPARE(entry->parentFilter(), &library);
    // Besides being a child object, the entry has to be listed among the child filters, which the
    // sidebar shows and ascendToGroup climbs back from.
    QVERIFY(library.childFilters().contains(entry.data()));
    QCOMPARE(entry->ascendToGroup(), &library);
    QCOMPARE(entry->objectName(), u"DeduplicationFilter"_s);
    QCOMPARE(entry->data(Qt::DisplayRole).toString(), u"Duplicates"_s);
    QVERIFY(entry->canSelect());

    Document::Pointer after = Document::create();
    after->setFieldValue(Document::ReadField, false);
    library.addDocument(after);
    // Turned down whether added before the entry existed or after, so duplicates are not found
    // through accepts. The count of -1 says that the entry shows none.
    QVERIFY(!entry->accepts(before));
    QVERIFY(!entry->accepts(after));
    QCOMPARE(entry->count(), -1);
    QCOMPARE(entry->unreadCount(), -1);

    // No size is given until one is set; an invalid QSize leaves the choice to the view.
    QVERIFY(!entry->data(Qt::SizeHintRole).toSize().isValid());
    entry->setSizeHint(QSize(120, 24));
    QCOMPARE(entry->data(Qt::SizeHintRole).toSize(), QSize(120, 24));
    QCOMPARE(entry->data(Qt::DisplayRole).toString(), u"Duplicates"_s);

    library.deleteDeduplicationFilter();
    // The pointer is null right after the call, without a turn of the event loop, so the entry
    // must be deleted at once and not later.
    QVERIFY(!entry);
    QVERIFY(!library.findChild<DeduplicationFilter *>());
    QCOMPARE(library.allDocumentsFilter()->count(), 2);
    // Deleting again without an entry must do nothing, and asking for it afterwards makes a new
    // one.
    library.deleteDeduplicationFilter();
    QVERIFY(library.deduplicationFilter());
}

// Runs without a window system; icon paths and QImage do not need one.
QTEST_GUILESS_MAIN(TestLibraryGroup)
#include "tst_LibraryGroup.moc"
