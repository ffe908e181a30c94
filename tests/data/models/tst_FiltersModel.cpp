/*
 * Checks the sidebar model of filters, groups and folders from the outside: rows and labels,
 * updates after tree and store changes, renaming, path lookup, and drops of folders and documents.
 * Most tests build a fresh Sidebar, change the records or call the model directly, then compare
 * the model's answers and the signals caught by QSignalSpy. Because a tester is attached to each
 * model, a change that breaks the item model contract fails the test even when the test's own
 * comparisons hold. The store is a fake whose signals the tests emit by hand, so no event loop or
 * real storage is needed to drive the model.
 */
#include "FakeDataStore.h"
#include "RecordTestSupport.h"

#include <data/models/DocumentsModel.h>
#include <data/models/FiltersModel.h>
#include <data/records/Document.h>
#include <data/records/DocumentCopyMovePolicy.h>
#include <data/records/DocumentFile.h>
#include <data/records/Folder.h>
#include <data/sidebar/DeletedFilter.h>
#include <data/sidebar/FavouritesFilter.h>
#include <data/sidebar/FilterCollection.h>
#include <data/sidebar/ImporterFilter.h>
#include <data/sidebar/LibraryGroup.h>
#include <data/sidebar/NoOpFilter.h>
#include <data/sidebar/ServicesFilter.h>
#include <data/sidebar/SharedGroup.h>
#include <data/sidebar/SpacerEntry.h>
#include <data/sidebar/TemplateFilter.h>
#include <data/sidebar/UnconfirmedFilter.h>
#include <data/store/DataStore.h>
#include <quillery/Uuid.h>
#include <shared/FormattedText.h>
#include <shared/UpdateTimer.h>

#include <QAbstractItemModelTester>
#include <QIcon>
#include <QMimeData>
#include <QSignalSpy>
#include <QTest>

#include <functional>
#include <memory>

using namespace Qt::StringLiterals;

using DocumentList = QList<Document::Pointer>;
using DocumentMap = QHash<Document::Pointer, Document::Pointer>;

namespace {

// Each call passes a new random id, so documents made in a loop do not share one.
Document::Pointer newDocument()
{
    return Document::create(Quillery::Uuid::createUuid().toString());
}

// A library with two folders (one with a subfolder), a writable and a read-only shared group
// with a folder each, and the sidebar model over them with a tester attached.
struct Sidebar
{
    // Prepares the groups, permissions and folder ids first and creates the model last, so the
    // tests start from a finished tree. The model has to find its initial groups through the
    // store, as no groupsAdded signal is emitted to it here.
    Sidebar()
    {
        store.setGroups({ &library, &team, &readOnlyTeam });
        readOnlyTeam.setPermissions(Group::ReadOnly);
        // The folders need distinct ids because a dragged folder travels as its id in text form,
        // and findFolder() looks folders up by id as well.
        for (Folder *folder : { &alpha, &beta, &betaChild, &teamFolder, &readOnlyFolder, &slashed })
            folder->setUuid(Quillery::Uuid::createUuid());
        model = std::make_unique<FiltersModel>(&store, &policy, nullptr);
        // In QtTest mode the tester reports a violation as a failure of the running test. It
        // watches the model's signals, so it also checks the intermediate steps of later changes
        // and not just the final tree.
        tester = std::make_unique<QAbstractItemModelTester>(
            model.get(), QAbstractItemModelTester::FailureReportingMode::QtTest);
    }

    // Declaration order matters from here down. Members are destroyed in reverse, so the tester
    // goes first, then the model, then the policy, the folders, the groups and the store; the
    // model therefore never outlives the records and the store it was given pointers to. Folders
    // likewise stand after the group or folder they name as parent.
    FakeDataStore store;
    LibraryGroup library { nullptr, nullptr };
    SharedGroup team { u"Team"_s, &library, nullptr, nullptr };
    SharedGroup readOnlyTeam { u"Readers"_s, &library, nullptr, nullptr };
    Folder alpha { u"Alpha"_s, &library, nullptr, nullptr };
    // Lower case on purpose of the tests: renaming Alpha to BETA must collide with this name,
    // while a path lookup has to match it exactly.
    Folder beta { u"beta"_s, &library, nullptr, nullptr };
    Folder betaChild { u"child"_s, &beta, nullptr, nullptr };
    Folder teamFolder { u"Shared folder"_s, &team, nullptr, nullptr };
    // A name holding a slash, whose last part names a folder beside it.
    Folder slashed { u"x/beta"_s, &library, nullptr, nullptr };
    Folder readOnlyFolder { u"Read"_s, &readOnlyTeam, nullptr, nullptr };
    DocumentCopyMovePolicy policy { nullptr };
    std::unique_ptr<FiltersModel> model;
    std::unique_ptr<QAbstractItemModelTester> tester;
};

using Pick = std::function<Filter *(Sidebar &)>;
using Effect = std::function<bool(Sidebar &, Document::Pointer)>;

} // namespace

// Makes the function types known to Qt's meta-type system so that they can be columns of test
// data; the macro has to stand outside any namespace. The columns hold functions and not pointers
// because a _data slot runs before the test has built its Sidebar, so an entry can be picked only
// later, from the Sidebar passed in.
Q_DECLARE_METATYPE(Pick)
Q_DECLARE_METATYPE(Effect)

class TestFiltersModel : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void topLevelRowsAndItemData();
    // Qt Test pairs a slot ending in _data with the slot of the same name without the ending, and
    // runs the latter once per row. Both names have to change together.
    void namesShowAsTheyAre_data();
    void namesShowAsTheyAre();
    void followsTreeChanges();
    void changeAnnouncedWhileAnotherIsUnderWay();
    void followsGroupsOfTheStore();
    void countChangesAreCoalescedPerEntry();
    void highlightFollowsTheSelectedDocument();
    void rename_data();
    void rename();
    void placeholderRequestsANewCollection();
    void indexFromPath_data();
    void indexFromPath();
    void dragCarriesFoldersOnly();
    void folderDrop_data();
    void folderDrop();
    void folderDropOfWrittenPayload();
    void documentDrop_data();
    void documentDrop();
    void documentDropRefusedByReceiverChangesNothing();
    void documentDropAcrossGroupsAsksForRemoteFiles();
};

void TestFiltersModel::initTestCase()
{
    // Qt Test calls initTestCase() once before the first test, so the record types are registered
    // before any test reads one back out of a signal's arguments.
    registerRecordTypes();
}

void TestFiltersModel::topLevelRowsAndItemData()
{
    Sidebar sidebar;
    FiltersModel &model = *sidebar.model;
    const QList<Filter *> top = model.topLevelFilters();
    // The eight rows are services, spacer, library, spacer, group collection, spacer, spacer and
    // deleted documents. Other tests rely on this layout by number: row 0 as the fallback of a
    // path lookup, row 4 as the parent of shared groups and row 7 as the Trash target.
    QCOMPARE(top.size(), 8);
    QVERIFY(qobject_cast<ServicesFilter *>(top.at(0)));
    QCOMPARE(top.at(2), &sidebar.library);
    QVERIFY(qobject_cast<FilterCollection *>(top.at(4)));
    QVERIFY(qobject_cast<DeletedFilter *>(top.at(7)));
    for (int row : { 1, 3, 5, 6 })
        QVERIFY(qobject_cast<SpacerEntry *>(top.at(row)));
    // There are four spacers, so the lookup from entry to index has to go by the pointer and not
    // by the type or label; this one must come back as row 1.
    QCOMPARE(model.index(top.at(1)).row(), 1);

    QCOMPARE(model.data(model.index(&sidebar.library)).toString(), u"<b>My Library</b>"_s);
    QCOMPARE(model.data(model.index(&sidebar.alpha)).toString(), u"Alpha"_s);
    // The entry for creating a group comes first, then the shared groups in the order in which the
    // store was given them.
    QCOMPARE(childLabels(model, model.index(top.at(4))),
        (QStringList { u"Create Group..."_s, u"Team"_s, u"Readers"_s }));
    QCOMPARE(model.parent(model.index(&sidebar.team)), model.index(top.at(4)));
    QCOMPARE(model.parent(model.index(&sidebar.betaChild)), model.index(&sidebar.beta));
    QCOMPARE(model.allDocumentsFilter(), sidebar.library.allDocumentsFilter());
    QCOMPARE(model.filterCollectionForGroup(&sidebar.team), top.at(4));
    // The library is a top-level row itself and lies in no collection, so the lookup gives null
    // where the shared group above gives row 4.
    QCOMPARE(model.filterCollectionForGroup(&sidebar.library), nullptr);
    QCOMPARE(model.findFolder(sidebar.teamFolder.uuid()), &sidebar.teamFolder);
    QVERIFY(model.isFilterInModel(&sidebar.betaChild));
    QCOMPARE(model.headerData(0, Qt::Horizontal).toString(), u"Collections"_s);

    // A child without an icon keeps its indentation; a heading without one shows none.
    auto *createFolder = sidebar.library.findChild<TemplateFilter *>();
    QVERIFY(!model.data(model.index(createFolder), Qt::DecorationRole).value<QIcon>().isNull());
    QVERIFY(!model.data(model.index(top.at(7)), Qt::DecorationRole).isValid());

    QCOMPARE(model.data(model.index(&sidebar.beta), FiltersModel::CollapsibleRole), true);
    // Having children is not enough to be collapsible: the shared group with its folder is, while
    // the library, which has several folders, is not.
    QCOMPARE(model.data(model.index(&sidebar.team), FiltersModel::CollapsibleRole), true);
    QCOMPARE(model.data(model.index(&sidebar.library), FiltersModel::CollapsibleRole), false);
    // An entry that shows no count answers -1, which keeps it apart from a count of zero.
    QCOMPARE(model.data(model.index(top.at(0)), FiltersModel::CountRole), -1);
    QCOMPARE(model.flags(model.index(top.at(1))) & Qt::ItemIsSelectable, Qt::NoItemFlags);
    QVERIFY(model.flags(model.index(&sidebar.alpha)) & Qt::ItemIsDragEnabled);
    QVERIFY(model.flags(model.index(&sidebar.alpha)) & Qt::ItemIsEditable);
    QCOMPARE(
        model.flags(model.index(&sidebar.readOnlyTeam)) & Qt::ItemIsDropEnabled, Qt::NoItemFlags);
}

// The view reads each label as markup; a folder or group name is shown as it was typed.
void TestFiltersModel::namesShowAsTheyAre_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("less than") << u"p<0.05 results"_s;
    QTest::newRow("a tag") << u"<draft>"_s;
    QTest::newRow("ampersand") << u"R&D"_s;
    // The name already contains a written-out entity. It must survive as typed, so its ampersand
    // has to be escaped again in the label; otherwise the reader would see a bare ampersand.
    QTest::newRow("entity") << u"Tom &amp; Jerry"_s;
    QTest::newRow("both") << u"a<b & c>d"_s;
}

void TestFiltersModel::namesShowAsTheyAre()
{
    QFETCH(QString, name);
    Sidebar sidebar;
    // The list type is spelled out because a folder pointer and a group pointer have different
    // types, from which the loop could not deduce a common one.
    for (Filter *entry : std::initializer_list<Filter *> { &sidebar.alpha, &sidebar.team }) {
        const QModelIndex index = sidebar.model->index(entry);
        QVERIFY(sidebar.model->setData(index, name, Qt::EditRole));
        // Reads the label back the way a view would, as markup, and compares the plain text that
        // results. An unescaped name would lose its tag-like part or have its entity decoded here.
        QCOMPARE(FormattedText::fromHtml(sidebar.model->data(index).toString()).text(), name);
    }
}

void TestFiltersModel::followsTreeChanges()
{
    Sidebar sidebar;
    FiltersModel &model = *sidebar.model;
    QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
    QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);

    // Constructing a folder with a parent is enough to attach it, so the row must appear without
    // any further call.
    auto gamma = std::make_unique<Folder>(u"gamma"_s, &sidebar.alpha, nullptr, nullptr);
    QCOMPARE(inserted.count(), 1);
    QCOMPARE(inserted.at(0).at(0).value<QModelIndex>(), model.index(&sidebar.alpha));
    QCOMPARE(childLabels(model, model.index(&sidebar.alpha)), QStringList { u"gamma"_s });

    QVERIFY(gamma->setParentFolder(&sidebar.beta));
    QCOMPARE(childLabels(model, model.index(&sidebar.alpha)), QStringList {});
    QCOMPARE(
        childLabels(model, model.index(&sidebar.beta)), (QStringList { u"child"_s, u"gamma"_s }));

    // The folder has already moved to beta, so the last change has to be reported at its index
    // there and not at the one it had below alpha.
    gamma->setName(u"delta"_s);
    gamma->update();
    QVERIFY(!changed.isEmpty());
    QCOMPARE(changed.last().at(0).value<QModelIndex>(), model.index(gamma.get()));

    // Moving the folder may already have added removals to the spy, so the deletion is measured
    // against this count and not against zero.
    const int removedBefore = int(removed.count());
    gamma.reset();
    QCOMPARE(removed.count(), removedBefore + 1);
    QCOMPARE(childLabels(model, model.index(&sidebar.beta)), QStringList { u"child"_s });

    // Here the folder is detached but not destroyed. The model must forget it on the strength of
    // the removal alone, although the object is still alive.
    sidebar.beta.removeChildFilter(&sidebar.betaChild);
    QCOMPARE(childLabels(model, model.index(&sidebar.beta)), QStringList {});
    QVERIFY(!model.isFilterInModel(&sidebar.betaChild));
}

void TestFiltersModel::changeAnnouncedWhileAnotherIsUnderWay()
{
    FakeDataStore store;
    LibraryGroup library(nullptr, nullptr);
    Folder folder(u"f"_s, &library, nullptr, nullptr);
    store.setGroups({ &library });
    // Runs before the model hears of the removal: the entry lands elsewhere at once.
    connect(&library, &Filter::childFilterRemoved, &library,
        [&library](Filter *child) { library.favouritesFilter()->addChildFilter(child); });
    DocumentCopyMovePolicy policy(nullptr);
    // The model is built after the connect() above because Qt runs directly connected slots in the
    // order of connection. Built earlier, it would hear of the removal first and the nested case
    // would not arise.
    FiltersModel model(&store, &policy, nullptr);
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);

    library.removeChildFilter(&folder);
    // One call has led to two changes, a removal and an addition nested inside it. Whatever order
    // the model learns of them in, the folder must end up below the favourites entry and be gone
    // from the library's own children.
    QCOMPARE(model.parent(model.index(&folder)), model.index(library.favouritesFilter()));
    QVERIFY(!childLabels(model, model.index(&library)).contains(u"f"_s));
}

void TestFiltersModel::followsGroupsOfTheStore()
{
    Sidebar sidebar;
    FiltersModel &model = *sidebar.model;
    // Kept as a pointer because the row does not stay the same: once a group is inserted at row 3,
    // the collection moves from row 4 to row 5.
    Filter *collection = model.topLevelFilters().at(4);
    QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
    QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);

    Group second(u"Second"_s, nullptr, nullptr);
    second.setLabel(u"Second"_s);
    // Emitting the signal is the whole stimulus; setGroups() is not called again, so the model has
    // to act on the groups carried by the signal.
    Q_EMIT sidebar.store.groupsAdded({ &second });
    QCOMPARE(inserted.count(), 1);
    QCOMPARE(inserted.at(0).at(0).value<QModelIndex>(), QModelIndex());
    // A group that is not shared becomes a top-level row directly after the library at row 2,
    // which makes it row 3. The shared group added next goes below the collection instead.
    QCOMPARE(inserted.at(0).at(1).toInt(), 3);
    QCOMPARE(model.topLevelFilters().at(3), &second);

    SharedGroup newcomer(u"Newcomer"_s, &sidebar.library, nullptr, nullptr);
    Q_EMIT sidebar.store.groupsAdded({ &newcomer });
    QCOMPARE(childLabels(model, model.index(collection)).last(), u"Newcomer"_s);

    // A change of access takes the group out and puts it back, so that the proxy sorts it.
    const int removedBefore = int(removed.count());
    newcomer.setPermissions(Group::ReadOnly);
    QCOMPARE(removed.count(), removedBefore + 1);
    QCOMPARE(model.parent(model.index(&newcomer)), model.index(collection));

    // One signal removes groups from two levels: a top-level row and a child of the collection.
    // The top level shrinks from 9 rows back to 8.
    Q_EMIT sidebar.store.groupsRemoved({ &second, &newcomer });
    QCOMPARE(model.topLevelFilters().size(), 8);
    QVERIFY(!model.index(&newcomer).isValid());
    // A group that has left stays out whatever it announces later.
    newcomer.setPrivacy(Group::Public);
    QVERIFY(!model.isFilterInModel(&newcomer));

    {
        // This group is destroyed at the end of the block without a groupsRemoved signal. The
        // model has to drop the row by itself, taking the top level from 9 back to 8, or it would
        // keep a dangling pointer.
        LibraryGroup destroyedFirst(nullptr, nullptr);
        Q_EMIT sidebar.store.groupsAdded({ &destroyedFirst });
        QCOMPARE(model.topLevelFilters().size(), 9);
    }
    QCOMPARE(model.topLevelFilters().size(), 8);
}

void TestFiltersModel::countChangesAreCoalescedPerEntry()
{
    Sidebar sidebar;
    FiltersModel &model = *sidebar.model;
    // The timer is looked up by its object name, so renaming it breaks this test. Triggering it by
    // hand below replaces waiting for the interval.
    auto *timer = model.findChild<UpdateTimer *>(u"countUpdateTimer"_s);
    QVERIFY(timer);
    QSignalSpy extra(&model, &FiltersModel::extraDataChanged);

    for (int i = 0; i < 10; ++i) {
        const Document::Pointer document = newDocument();
        sidebar.library.addDocument(document);
        document->addToFolder(&sidebar.alpha);
    }
    // Ten documents have been added and filed by now, yet nothing may be announced before the
    // timer fires. After that the folder gets a single refresh carrying the final count of 10.
    QVERIFY(extra.isEmpty());
    timer->emitPendingUpdate();

    QList<QModelIndex> alphaChanges;
    for (const QList<QVariant> &arguments : std::as_const(extra)) {
        QCOMPARE(arguments.at(1).toInt(), int(FiltersModel::CountRole));
        if (arguments.at(0).value<QModelIndex>() == model.index(&sidebar.alpha))
            alphaChanges.append(arguments.at(0).value<QModelIndex>());
    }
    QCOMPARE(alphaChanges.size(), 1);
    QCOMPARE(model.data(model.index(&sidebar.alpha), FiltersModel::CountRole), 10);

    extra.clear();
    // Leaving the folder does not take the document out of the library. The folder's count goes 10
    // - 1 + 1 = 10 after the late document, while the count of all documents goes 10 + 1 = 11.
    const Document::Pointer removed = sidebar.library.documents().constFirst();
    removed->removeFromFolder(&sidebar.alpha);
    QVERIFY(sidebar.alpha.setParentFolder(&sidebar.beta)); // its row moves within the burst
    const Document::Pointer late = newDocument();
    sidebar.library.addDocument(late);
    late->addToFolder(&sidebar.alpha);
    timer->emitPendingUpdate();
    QModelIndexList refreshed;
    for (const QList<QVariant> &arguments : std::as_const(extra))
        refreshed.append(arguments.at(0).value<QModelIndex>());
    // The folder was moved below beta while its count change was pending. The refresh must name
    // its present index; an index stored when the change was noted would point to the old place.
    QVERIFY(refreshed.contains(model.index(&sidebar.alpha)));
    QCOMPARE(model.data(model.index(&sidebar.alpha), FiltersModel::CountRole), 10);
    QCOMPARE(
        model.data(model.index(sidebar.library.allDocumentsFilter()), FiltersModel::CountRole), 11);
}

void TestFiltersModel::highlightFollowsTheSelectedDocument()
{
    Sidebar sidebar;
    FiltersModel &model = *sidebar.model;
    const Document::Pointer document = newDocument();
    sidebar.library.addDocument(document);
    document->addToFolder(&sidebar.betaChild);
    QSignalSpy extra(&model, &FiltersModel::extraDataChanged);

    model.setSelectedDocument(document);
    QModelIndexList highlighted;
    for (const QList<QVariant> &arguments : std::as_const(extra)) {
        QCOMPARE(arguments.at(1).toInt(), int(Qt::BackgroundRole));
        highlighted.append(arguments.at(0).value<QModelIndex>());
    }
    // The document lies in the subfolder alone, but the entries above it are marked as well, so
    // that a collapsed parent still shows where it is. The casts give the list one common pointer
    // type.
    for (Filter *entry : { static_cast<Filter *>(&sidebar.library),
             static_cast<Filter *>(&sidebar.beta), static_cast<Filter *>(&sidebar.betaChild),
             static_cast<Filter *>(sidebar.library.unconfirmedFilter()) })
        QVERIFY2(highlighted.contains(model.index(entry)), qPrintable(entry->objectName()));
    QVERIFY(!highlighted.contains(model.index(&sidebar.alpha)));

    const auto highlight = [&](Filter *entry) {
        return model.data(model.index(entry), FiltersModel::HighlightRole).toBool();
    };
    QVERIFY(highlight(&sidebar.betaChild));
    QVERIFY(highlight(sidebar.library.unconfirmedFilter()));
    QVERIFY(!highlight(sidebar.library.allDocumentsFilter())); // accepts, but is not marked
    QVERIFY(!highlight(&sidebar.alpha));

    extra.clear();
    // A null document clears the selection. As many refreshes must follow as there were on
    // selecting, or some entries would stay painted as highlighted.
    model.setSelectedDocument({});
    QCOMPARE(extra.size(), highlighted.size()); // the old entries are refreshed
    QVERIFY(!highlight(&sidebar.betaChild));
}

void TestFiltersModel::rename_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<QString>("name");
    // Outer blanks go and inner runs shrink to one blank, so the stored name differs from the text
    // entered.
    QTest::newRow("blanks trimmed and collapsed") << u"  new   name "_s << true << u"new name"_s;
    QTest::newRow("empty") << u"   "_s << false << u"Alpha"_s;
    QTest::newRow("unchanged") << u"Alpha"_s << false << u"Alpha"_s;
    // Siblings are compared without regard to case, so this clashes with beta. The next row shows
    // that the rule covers siblings alone: child is taken below beta but free at the top level.
    QTest::newRow("sibling in other case") << u"BETA"_s << false << u"Alpha"_s;
    QTest::newRow("name of a folder elsewhere") << u"child"_s << true << u"child"_s;
    QTest::newRow("name the placeholder proposes")
        << u"untitled folder"_s << true << u"untitled folder"_s;
}

void TestFiltersModel::rename()
{
    QFETCH(QString, text);
    QFETCH(bool, accepted);
    QFETCH(QString, name);
    Sidebar sidebar;
    const QModelIndex index = sidebar.model->index(&sidebar.alpha);
    // A refusal must return false and also leave the old name in place, which is why the name is
    // compared in the refused cases too.
    QCOMPARE(sidebar.model->setData(index, text, Qt::EditRole), accepted);
    QCOMPARE(sidebar.alpha.name(), name);
    // The name would be free, so it is the role that causes the refusal: editing goes through
    // EditRole alone here.
    QVERIFY(!sidebar.model->setData(index, u"other"_s, Qt::DisplayRole));
}

void TestFiltersModel::placeholderRequestsANewCollection()
{
    Sidebar sidebar;
    auto *placeholder = sidebar.library.findChild<TemplateFilter *>();
    const QModelIndex index = sidebar.model->index(placeholder);
    QSignalSpy requested(sidebar.model.get(), &FiltersModel::newFilterRequested);

    // The editor opens with the proposed name: confirming it creates the folder.
    const QString proposal = sidebar.model->data(index, Qt::EditRole).toString();
    QVERIFY(sidebar.model->setData(index, proposal, Qt::EditRole));
    // Unlike a rename, the request passes the text on with its blanks; any trimming is left to
    // whoever handles the signal.
    QVERIFY(sidebar.model->setData(index, u" Reading list "_s, Qt::EditRole));
    QCOMPARE(requested.count(), 2);
    QCOMPARE(requested.at(0).at(0).value<Filter *>(), &sidebar.library);
    QCOMPARE(requested.at(0).at(1).toString(), proposal);
    QCOMPARE(requested.at(1).at(1).toString(), u" Reading list "_s);
    QCOMPARE(placeholder->data(Qt::DisplayRole).toString(), u"Create Folder..."_s);

    // Entering the placeholder's own label counts as no input: it returns false and the number of
    // requests stays at 2.
    QVERIFY(!sidebar.model->setData(index, u"Create Folder..."_s, Qt::EditRole));
    QCOMPARE(requested.count(), 2);
}

void TestFiltersModel::indexFromPath_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<Pick>("expected");
    // A path of which nothing matches leads to the first row and not to an invalid index; the
    // root, empty and wrong-case rows all expect it.
    const Pick services = [](Sidebar &s) { return s.model->topLevelFilters().at(0); };
    QTest::newRow("root") << u"/"_s << services;
    QTest::newRow("empty") << QString() << services;
    QTest::newRow("folder") << u"/My Library/beta/child/"_s
                            << Pick([](Sidebar &s) { return &s.betaChild; });
    QTest::newRow("unmatched part is skipped")
        << u"/My Library/nowhere/beta/"_s << Pick([](Sidebar &s) { return &s.beta; });
    QTest::newRow("deepest match")
        << u"/My Library/beta/nowhere/"_s << Pick([](Sidebar &s) { return &s.beta; });
    QTest::newRow("labels are compared with case") << u"/my library/"_s << services;
    // Splitting at each slash would give the wrong folder: x would be skipped as unmatched and
    // beta would then match the sibling. The lookup has to try the whole name x/beta before that.
    QTest::newRow("name holding a slash")
        << u"/My Library/x/beta/"_s << Pick([](Sidebar &s) { return &s.slashed; });
    QTest::newRow("shared group") << u"/Groups/Team/Shared folder/"_s
                                  << Pick([](Sidebar &s) { return &s.teamFolder; });
}

void TestFiltersModel::indexFromPath()
{
    QFETCH(QString, path);
    QFETCH(Pick, expected);
    Sidebar sidebar;
    // The expected entry is picked from the same Sidebar that answered the lookup, since pointers
    // from another one would never match.
    QCOMPARE(FiltersModel::filter(sidebar.model->indexFromPath(path)), expected(sidebar));
}

void TestFiltersModel::dragCarriesFoldersOnly()
{
    Sidebar sidebar;
    FiltersModel &model = *sidebar.model;
    // With no folder among the indexes there is nothing to drag, and the result is null instead of
    // an empty payload.
    QVERIFY(!model.mimeData(
        { model.index(&sidebar.library), model.index(sidebar.library.allDocumentsFilter()) }));

    std::unique_ptr<QMimeData> data(model.mimeData({ model.index(&sidebar.beta),
        model.index(&sidebar.library), model.index(&sidebar.alpha) }));
    QVERIFY(data);
    // The library between the two folders is left out. The ids keep the order of the indexes, beta
    // before alpha, with one line break between them and none at the end.
    QCOMPARE(QString::fromLatin1(data->data(u"application/x-quillery-folder-list"_s)),
        sidebar.beta.uuid().toString() + u'\n' + sidebar.alpha.uuid().toString());
    QCOMPARE(model.mimeTypes().mid(0, 2),
        (QStringList { u"text/x-quillery-temporary-document-list"_s,
            u"application/x-quillery-folder-list"_s }));
}

void TestFiltersModel::folderDrop_data()
{
    QTest::addColumn<Pick>("source");
    QTest::addColumn<Pick>("target");
    QTest::addColumn<bool>("moved");
    QTest::addColumn<Pick>("parentAfter");
    const Pick alpha = [](Sidebar &s) { return &s.alpha; };
    const Pick beta = [](Sidebar &s) { return &s.beta; };
    const Pick betaChild = [](Sidebar &s) { return &s.betaChild; };
    const Pick library = [](Sidebar &s) { return &s.library; };
    QTest::newRow("into a sibling") << alpha << beta << true << beta;
    QTest::newRow("onto its group becomes top-level") << betaChild << library << true << library;
    QTest::newRow("into itself") << beta << beta << false << library;
    // Accepting this would make beta a descendant of itself and cut both folders off from the
    // library.
    QTest::newRow("into its own subfolder") << beta << betaChild << false << library;
    QTest::newRow("into a folder of another group")
        << alpha << Pick([](Sidebar &s) { return &s.teamFolder; }) << false << library;
    QTest::newRow("onto a fixed entry")
        << alpha << Pick([](Sidebar &s) { return s.library.favouritesFilter(); }) << false
        << library;
    QTest::newRow("within a read-only group")
        << Pick([](Sidebar &s) { return &s.readOnlyFolder; })
        << Pick([](Sidebar &s) { return &s.readOnlyTeam; }) << false
        << Pick([](Sidebar &s) { return &s.readOnlyTeam; });
}

void TestFiltersModel::folderDrop()
{
    QFETCH(Pick, source);
    QFETCH(Pick, target);
    QFETCH(bool, moved);
    QFETCH(Pick, parentAfter);
    Sidebar sidebar;
    FiltersModel &model = *sidebar.model;
    Filter *dropped = source(sidebar);
    Filter *onto = target(sidebar);
    QSignalSpy droppedSpy(&model, &FiltersModel::filterDropped);

    std::unique_ptr<QMimeData> data(model.mimeData({ model.index(dropped) }));
    // dropAction() is what the target announces beforehand and dropMimeData() what then happens,
    // so both are held to the same expectation.
    QCOMPARE(model.dropAction(onto, data.get()), moved ? Qt::MoveAction : Qt::IgnoreAction);
    // Row and column -1 are Qt's way of saying that the drop landed on the parent item itself and
    // not between its children.
    QCOMPARE(model.dropMimeData(data.get(), Qt::MoveAction, -1, -1, model.index(onto)), moved);
    QCOMPARE(dropped->parentFilter(), parentAfter(sidebar));
    QCOMPARE(droppedSpy.count(), moved ? 1 : 0);
    QVERIFY(!model.dropMimeData(data.get(), Qt::IgnoreAction, -1, -1, model.index(onto)));
}

void TestFiltersModel::folderDropOfWrittenPayload()
{
    Sidebar sidebar;
    FiltersModel &model = *sidebar.model;
    const QString format = u"application/x-quillery-folder-list"_s;

    // A payload naming no folder of this library moves nothing.
    QMimeData unknown;
    unknown.setData(format, Quillery::Uuid::createUuid().toString().toLatin1());
    QCOMPARE(model.dropAction(&sidebar.beta, &unknown), Qt::IgnoreAction);
    QVERIFY(!model.dropMimeData(&unknown, Qt::MoveAction, -1, -1, model.index(&sidebar.beta)));
    QCOMPARE(sidebar.alpha.parentFilter(), &sidebar.library);

    std::unique_ptr<QMimeData> two(
        model.mimeData({ model.index(&sidebar.alpha), model.index(&sidebar.betaChild) }));
    // The subfolder alone could be moved to the library, as the folderDrop rows show. Together
    // with a second folder the drop is refused as a whole and the subfolder stays below beta.
    QVERIFY(!model.dropMimeData(two.get(), Qt::MoveAction, -1, -1, model.index(&sidebar.library)));
    QCOMPARE(sidebar.betaChild.parentFilter(), &sidebar.beta);

    // The payload is read the same whoever wrote it.
    QMimeData written;
    written.setData(format, sidebar.alpha.uuid().toString().toLatin1());
    QCOMPARE(model.dropAction(&sidebar.beta, &written), Qt::MoveAction);
    QVERIFY(model.dropMimeData(&written, Qt::MoveAction, -1, -1, model.index(&sidebar.beta)));
    QCOMPARE(sidebar.alpha.parentFilter(), &sidebar.beta);
}

void TestFiltersModel::documentDrop_data()
{
    QTest::addColumn<Pick>("target");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<Effect>("effect");
    QTest::newRow("folder") << Pick([](Sidebar &s) { return &s.alpha; }) << true
                            << Effect([](Sidebar &s, Document::Pointer d) {
                                   return d->folders().contains(&s.alpha);
                               });
    QTest::newRow("Favorites") << Pick([](Sidebar &s) { return s.library.favouritesFilter(); })
                               << true << Effect([](Sidebar &, Document::Pointer d) {
                                      return d->fieldValue<bool>(Document::FavouriteField);
                                  });
    QTest::newRow("Trash") << Pick([](Sidebar &s) { return s.model->topLevelFilters().at(7); })
                           << true << Effect([](Sidebar &, Document::Pointer d) {
                                  return d->fieldValue<bool>(Document::DeletionPendingField);
                              });
    // For a refused target the effect checks the opposite: that the document has not taken on what
    // the entry stands for.
    QTest::newRow("importer entry takes no drops")
        << Pick([](Sidebar &s) { return s.library.findChild<ImporterFilter *>(); }) << false
        << Effect([](Sidebar &, Document::Pointer d) {
               return d->fieldValue<int>(Document::ImporterField) != Document::CiteULikeImporter;
           });
    QTest::newRow("read-only group")
        << Pick([](Sidebar &s) { return &s.readOnlyTeam; }) << false
        << Effect([](Sidebar &s, Document::Pointer d) {
               return s.readOnlyTeam.documents().isEmpty() && d->group() == &s.library;
           });
}

void TestFiltersModel::documentDrop()
{
    QFETCH(Pick, target);
    QFETCH(bool, accepted);
    QFETCH(Effect, effect);
    Sidebar sidebar;
    DocumentsModel documents(&sidebar.store, nullptr);
    const Document::Pointer document = newDocument();
    sidebar.library.addDocument(document);
    // The payload comes from the documents model, so this also checks that what one model writes
    // the other can read.
    std::unique_ptr<QMimeData> data(documents.mimeData(DocumentList { document }));
    Filter *onto = target(sidebar);
    QSignalSpy added(sidebar.model.get(), &FiltersModel::afterDocumentsAdded);
    QSignalSpy files(sidebar.model.get(), &FiltersModel::attachmentCopyRequested);

    // Copy is announced for every target in the table, including those that then refuse. The
    // return value of dropMimeData() is what tells the two apart.
    QCOMPARE(sidebar.model->dropAction(onto, data.get()), Qt::CopyAction);
    // The spies are already in place, so the count of 1 expected below also proves that a drop
    // with the ignore action announced nothing.
    QVERIFY(!sidebar.model->dropMimeData(
        data.get(), Qt::IgnoreAction, -1, -1, sidebar.model->index(onto)));
    QCOMPARE(
        sidebar.model->dropMimeData(data.get(), Qt::CopyAction, -1, -1, sidebar.model->index(onto)),
        accepted);
    QVERIFY(effect(sidebar, document));
    QCOMPARE(added.count(), accepted ? 1 : 0);
    // The request is emitted once for an accepted drop even though this document was given no
    // files.
    QCOMPARE(files.count(), accepted ? 1 : 0);
    // The dropped documents can still be read after the call, whether or not the drop was
    // accepted.
    QCOMPARE(sidebar.model->pendingDocuments(), DocumentList { document });
}

void TestFiltersModel::documentDropRefusedByReceiverChangesNothing()
{
    Sidebar sidebar;
    DocumentsModel documents(&sidebar.store, nullptr);
    const Document::Pointer document = newDocument();
    sidebar.library.addDocument(document);
    std::unique_ptr<QMimeData> data(documents.mimeData(DocumentList { document }));
    FiltersModel *model = sidebar.model.get();
    // The slot runs directly inside dropMimeData(), after the payload has been read and before
    // anything is changed. That is the moment at which a receiver can look at the pending
    // documents and turn them down.
    connect(model, &FiltersModel::aboutToAddDocuments, model, [model](Filter *) {
        QCOMPARE(model->pendingDocuments().size(), 1);
        model->dontAcceptPendingDocuments();
    });
    QSignalSpy added(model, &FiltersModel::afterDocumentsAdded);
    QSignalSpy files(model, &FiltersModel::attachmentCopyRequested);

    QVERIFY(!model->dropMimeData(data.get(), Qt::CopyAction, -1, -1, model->index(&sidebar.alpha)));
    QVERIFY(document->folders().isEmpty());
    QCOMPARE(added.count(), 0);
    QCOMPARE(files.count(), 0);
}

void TestFiltersModel::documentDropAcrossGroupsAsksForRemoteFiles()
{
    Sidebar sidebar;
    DocumentsModel documents(&sidebar.store, nullptr);
    const Document::Pointer remoteOnly = newDocument();
    // The first URL is left empty and the second is set, so the file can be fetched from its
    // address but has no local copy. The other document has no file at all.
    remoteOnly->setFiles({ DocumentFile(u"aa"_s, QUrl(), QUrl(u"https://example.org/a.pdf"_s)) });
    const Document::Pointer withoutFiles = newDocument();
    sidebar.library.addDocuments({ remoteOnly, withoutFiles });
    std::unique_ptr<QMimeData> data(documents.mimeData(DocumentList { remoteOnly, withoutFiles }));
    QSignalSpy added(sidebar.model.get(), &FiltersModel::afterDocumentsAdded);
    QSignalSpy files(sidebar.model.get(), &FiltersModel::attachmentCopyRequested);

    QVERIFY(sidebar.model->dropMimeData(
        data.get(), Qt::CopyAction, -1, -1, sidebar.model->index(&sidebar.teamFolder)));
    QCOMPARE(added.count(), 1);
    // The map leads from each dropped document to its counterpart in the target group. Both
    // documents arrive in a single signal, with the copies already filed in the folder.
    const DocumentMap copies = added.at(0).at(0).value<DocumentMap>();
    QCOMPARE(copies.size(), 2);
    QCOMPARE(copies.value(remoteOnly)->group(), &sidebar.team);
    QVERIFY(copies.value(remoteOnly)->folders().contains(&sidebar.teamFolder));
    QCOMPARE(added.at(0).at(1).value<Filter *>(), &sidebar.teamFolder);

    QCOMPARE(files.count(), 1);
    // The request names the originals as keys and covers just the document that has a file; the
    // one without files is copied but not listed here.
    QCOMPARE(files.at(0).at(0).value<DocumentMap>().keys(), DocumentList { remoteOnly });
}

// Supplies main(), which runs the private slots in the order of their declaration. The include
// below it brings in the meta-object code, needed here because a class with Q_OBJECT is defined in
// a source file and not in a header.
QTEST_MAIN(TestFiltersModel)
#include "tst_FiltersModel.moc"
