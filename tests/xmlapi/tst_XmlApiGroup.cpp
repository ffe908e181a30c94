/*
 * Checks both directions of the translation between RemoteGroup records and the m:group element,
 * and the pool that owns the groups made while reading. The write test wraps local groups and
 * folders in a record and compares the serialized bytes with a literal, so attribute order and
 * whitespace count. The read tests parse a fragment and look at the returned record as well as the
 * local group it points to. Those groups live in the RemoteGroupPool singleton under their remote
 * id, so one read can update an object that an earlier read returned. cleanup() therefore drops
 * the pool between tests.
 */
#include <xmlapi/DomUtils.h>
#include <xmlapi/RemoteGroupPool.h>
#include <xmlapi/XmlApiGroup.h>

#include <data/records/Folder.h>
#include <data/sidebar/LibraryGroup.h>
#include <data/sidebar/MyPublicationsFilter.h>
#include <data/sidebar/SharedGroup.h>
#include <data/sidebar/SimpleGroup.h>

#include <QStandardPaths>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// Serializes one record for a byte comparison. The expected strings have no line breaks or
// indentation between elements, so the -1 has to give compact output.
QByteArray groupXml(const RemoteGroup &group, bool idOnly, bool allFolders)
{
    QDomDocument document;
    // A default-constructed QDomDocument is null and gets its shared data with the first node it
    // creates. A copy taken before that would create data of its own, and the group element would
    // belong to another document. The element made here is not appended, so it does not show up in
    // the output.
    document.createElement(u"m:unused"_s); // gives the document the body its copies share
    document.appendChild(XmlApiGroup::toDomElement(group, document, idOnly, allFolders));
    return DomUtils::domDocumentToByteArray(document, -1);
}

// Returns the record for the root element of a fixture. The fixtures use the m: prefix without
// declaring it, which works because setContent() does no namespace processing by default and keeps
// "m:group" as a plain tag name.
RemoteGroup readGroup(const QString &xml)
{
    QDomDocument document;
    // QVERIFY cannot be used here, since by default it expands to a return without a value. A
    // broken fixture ends the whole run instead of looking like an element that cannot be read.
    if (!document.setContent(xml))
        qFatal("fixture is no XML");
    return XmlApiGroup::fromDomElement(document.documentElement());
}

// Flattens the views into one line, so that a single comparison covers order, types, titles, urls
// and detail views. Views are separated by a space and detail views by a comma. A documents view
// "All" without url but with two detail views gives "1:All:[1:Details:,2:Notes:]".
QString viewsText(const Group *group)
{
    QStringList views;
    for (const Filter::View &view : group->views()) {
        QStringList details;
        for (const Filter::DetailView &detail : view.detailViews)
            details.append(u"%1:%2:%3"_s.arg(detail.type).arg(detail.title, detail.url.toString()));
        // The number is filled in first, then the overload taking several strings replaces the
        // remaining markers in one pass, so a title that contains "%3" would stay as it is.
        views.append(u"%1:%2:%3[%4]"_s.arg(view.type).arg(
            view.title, view.url.toString(), details.join(u',')));
    }
    return views.join(u' ');
}

// Written without braces, as in the element. writing() parses this same constant into the created
// folder, so the input and the expected text cannot drift apart.
const QByteArray uuidOfNew = "11111111-2222-4333-8444-555555555555";

// The full element of the folders below, by remote id.
QByteArray fullFolder(quint64 remoteId)
{
    // Remote id 0 is the folder that has no id yet: m:id is left out and the folder's own uuid is
    // expected. The other folders get no setUuid() call in writing() and are expected with the
    // all-zero uuid.
    const QByteArray id = remoteId ? "<m:id>" + QByteArray::number(remoteId) + "</m:id>" : "";
    // The names must match the Folder objects in writing(). Id 22 is not asked for, because the
    // removed folder is written by id only.
    const QByteArray name = remoteId == 0 ? "New" : remoteId == 21 ? "Renamed" : "Kept";
    const QByteArray uuid = remoteId == 0 ? uuidOfNew : "00000000-0000-0000-0000-000000000000";
    return "<m:folder m:syncFiles=\"NOTSET\" m:type=\"private\">" + id + "<m:name>" + name
        + "</m:name><m:description></m:description><m:uuid>" + uuid
        + "</m:uuid><m:version>0</m:version><m:parentId>0</m:parentId></m:folder>";
}

// The id form of the four folders, in the order of record.folders. The created folder has no id to
// write, so it shrinks to an empty element but still takes its place in the list.
const QByteArray allFolderIds = "<m:folder/><m:folder><m:id>21</m:id></m:folder>"
                                "<m:folder><m:id>22</m:id></m:folder>"
                                "<m:folder><m:id>23</m:id></m:folder>";

} // namespace

// The group element: what each request writes of a group and its folders, what reading sets on
// the pooled group, and how the pool hands groups out.
class TestXmlApiGroup : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Qt Test finds these slots by name. One ending in _data supplies the rows for the slot it is
    // named after, initTestCase() runs once before all tests, and cleanup() runs after each test
    // function and after each of its rows.
    void initTestCase();
    void cleanup();
    void writing_data();
    void writing();
    void readingPersonal();
    void readingShared();
    void readingLeavesUnsetValues();
    void readingSettings_data();
    void readingSettings();
    void readingViews_data();
    void readingViews();
    void unreadableElements_data();
    void unreadableElements();
    void poolReusesOwnedGroups();
    void sharedWithoutIdTakesThePersonalKey();
};

// Test mode moves the QStandardPaths locations away from the user's real ones. It has to be on
// before the first path is asked for, hence once at the start.
void TestXmlApiGroup::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
}

// Groups are reused by remote id, and the rows of readingSettings() and readingViews() all use id
// 8. Without this step a row would get the group of the previous row, with its old values. Group
// pointers still owned by the pool must not be kept beyond a test.
void TestXmlApiGroup::cleanup()
{
    RemoteGroupPool::deleteInstance();
}

// A row picks the local group, the head of the record and the two flags, while the folders are the
// same throughout. allFolders chooses between one m:folders list and the three change lists;
// idOnly chooses between full content and ids.
void TestXmlApiGroup::writing_data()
{
    QTest::addColumn<QString>("local"); // "library", "simple", "shared", "none"
    QTest::addColumn<int>("type");
    QTest::addColumn<quint64>("remoteId");
    QTest::addColumn<QString>("uuid");
    QTest::addColumn<bool>("idOnly");
    QTest::addColumn<bool>("allFolders");
    QTest::addColumn<QByteArray>("xml");

    const int personal = RemoteEnums::PersonalGroupType;
    const int shared = RemoteEnums::SharedGroupType;
    // In full mode the status decides the list: 0 is created, 21 updated, 22 deleted. Folder 23 is
    // unchanged and appears nowhere. The deleted folder is reduced to its id even here.
    const QByteArray changeLists = "<m:createFolders>" + fullFolder(0)
        + "</m:createFolders><m:updateFolders>" + fullFolder(21)
        + "</m:updateFolders><m:deleteFolders><m:folder><m:id>22</m:id></m:folder>"
          "</m:deleteFolders>";
    // With ids only, the status does not sort the folders: each of the three lists names all four.
    const QByteArray idLists = "<m:createFolders>" + allFolderIds + "</m:createFolders>"
        + "<m:updateFolders>" + allFolderIds + "</m:updateFolders>" + "<m:deleteFolders>"
        + allFolderIds + "</m:deleteFolders>";
    // The element carries the uuid without braces, while Group::uuid() uses the braced form of
    // groupUuid below. Both must name the same value.
    const QByteArray urns = "<m:urns><m:urn><m:nid>uuid</m:nid><m:nss>aaaaaaaa-0000-4000-8000-"
                            "000000000001</m:nss></m:urn></m:urns>";
    const QString groupUuid = u"{aaaaaaaa-0000-4000-8000-000000000001}"_s;

    // SyncAllFiles on the library becomes "true" and SyncFilesInSelectedCollections on its
    // publications filter becomes "false". Remote id 0 writes no m:id, and a personal group writes
    // no name.
    QTest::newRow("personal library, in full")
        << u"library"_s << personal << 0ull << QString() << false << false
        << "<m:group m:syncAllDocumentsFiles=\"true\" m:syncMyPublicationsFiles=\"false\" "
           "m:type=\"personal\"><m:recentlyAddedDuration>30</m:recentlyAddedDuration>"
            + changeLists + "</m:group>";
    // The two sync attributes disappear in this mode, while the type and the duration stay.
    QTest::newRow("personal library, ids only keeps the duration")
        << u"library"_s << personal << 0ull << QString() << true << false
        << "<m:group m:type=\"personal\"><m:recentlyAddedDuration>30</m:recentlyAddedDuration>"
            + idLists + "</m:group>";
    // writing() sets a duration of 30 on this group too, yet none is expected: the duration and
    // the publications attribute are written for a LibraryGroup only.
    QTest::newRow("personal group that is no library")
        << u"simple"_s << personal << 0ull << QString() << false << false
        << "<m:group m:syncAllDocumentsFiles=\"false\" m:type=\"personal\">" + changeLists
            + "</m:group>";
    // With a null record.group, everything taken from the local group is missing, but the folder
    // lists still come from the record.
    QTest::newRow("personal without a local group")
        << u"none"_s << personal << 0ull << QString() << false << false
        << "<m:group m:type=\"personal\">" + changeLists + "</m:group>";
    // A group without a remote id can only be recognized by its uuid, so m:urns is written. In the
    // name "Lab <2>" the opening bracket is escaped and the closing one is not.
    QTest::newRow("new shared group names its uuid")
        << u"shared"_s << shared << 0ull << groupUuid << false << false
        << "<m:group m:type=\"shared\"><m:name>Lab &lt;2></m:name>" + urns + changeLists
            + "</m:group>";
    // An empty uuid drops the whole m:urns element instead of leaving an empty one.
    QTest::newRow("new shared group without uuid")
        << u"shared"_s << shared << 0ull << QString() << false << false
        << "<m:group m:type=\"shared\"><m:name>Lab &lt;2></m:name>" + changeLists + "</m:group>";
    // The uuid is set just as for the new group, so it is the id 5 alone that suppresses m:urns.
    QTest::newRow("known shared group has an id and no uuid")
        << u"shared"_s << shared << 5ull << groupUuid << false << false
        << "<m:group m:type=\"shared\"><m:id>5</m:id><m:name>Lab &lt;2></m:name>" + changeLists
            + "</m:group>";
    // The name counts as content and goes in this mode, so the id is all that identifies the
    // group.
    QTest::newRow("shared group, ids only")
        << u"shared"_s << shared << 5ull << groupUuid << true << false
        << "<m:group m:type=\"shared\"><m:id>5</m:id>" + idLists + "</m:group>";
    // The single list is still filtered by status in full mode: 0, 21 and 22 are absent.
    QTest::newRow("all folders in full lists the unchanged ones")
        << u"shared"_s << shared << 5ull << QString() << false << true
        << "<m:group m:type=\"shared\"><m:id>5</m:id><m:name>Lab &lt;2></m:name><m:folders>"
            + fullFolder(23) + "</m:folders></m:group>";
    // The id comes from the record, as there is no local group. Unlike in full mode, the list is
    // not filtered and names all four folders.
    QTest::newRow("a document's group") << u"none"_s << shared << 5ull << QString() << true << true
                                        << "<m:group m:type=\"shared\"><m:id>5</m:id><m:folders>"
            + allFolderIds + "</m:folders></m:group>";
    QTest::newRow("a document in the personal library")
        << u"none"_s << personal << 0ull << QString() << true << true
        << "<m:group m:type=\"personal\"><m:folders>" + allFolderIds + "</m:folders></m:group>";
    // The id 5 is left out together with the type, so writing m:id depends on a known type as
    // well. The folders do not.
    QTest::newRow("another type writes no type")
        << u"none"_s << 7 << 5ull << QString() << true << true
        << "<m:group><m:folders>" + allFolderIds + "</m:folders></m:group>";
}

// Builds all three local groups for each row and attaches the one the row names; "none" leaves
// record.group null.
void TestXmlApiGroup::writing()
{
    QFETCH(QString, local);
    QFETCH(int, type);
    QFETCH(quint64, remoteId);
    QFETCH(QString, uuid);
    QFETCH(bool, idOnly);
    QFETCH(bool, allFolders);

    LibraryGroup library(nullptr, nullptr);
    library.setSyncPolicy(SyncedFilter::SyncAllFiles);
    library.myPublicationsFilter()->setSyncPolicy(SyncedFilter::SyncFilesInSelectedCollections);
    library.setRecentlyAddedDuration(30);
    SimpleGroup simple(nullptr);
    simple.setSyncPolicy(SyncedFilter::SyncFilesInSelectedCollections);
    simple.setRecentlyAddedDuration(30);
    SharedGroup shared(u"Lab <2>"_s, nullptr, nullptr, nullptr);
    Group *groups[] = { &library, &simple, &shared };
    for (Group *group : groups)
        group->setUuid(uuid);

    Folder created(u"New"_s, nullptr, nullptr, nullptr);
    created.setUuid(Quillery::Uuid::fromString(QString::fromLatin1(uuidOfNew)));
    Folder modified(u"Renamed"_s, nullptr, nullptr, nullptr);
    Folder unchanged(u"Kept"_s, nullptr, nullptr, nullptr);
    auto removed = std::make_unique<Folder>(u"Gone"_s, nullptr, nullptr, nullptr);
    // Leaves parentRemoteId at its default, which fullFolder() expects as an m:parentId of 0.
    const auto folder = [](Folder *local, quint64 id, RemoteEnums::RemoteStatusType status) {
        RemoteFolder record;
        record.folder = local;
        record.remoteId = id;
        record.status = status;
        return record;
    };

    RemoteGroup record;
    // The cast from int lets a row pass 7, which is neither PersonalGroupType nor SharedGroupType.
    record.type = static_cast<RemoteEnums::RemoteGroupType>(type);
    record.remoteId = remoteId;
    // The order matters, because allFolderIds lists the folders in the same sequence.
    record.folders = { folder(&created, 0, RemoteEnums::ObjectCreated),
        folder(&modified, 21, RemoteEnums::ObjectModified),
        folder(removed.get(), 22, RemoteEnums::ObjectRemoved),
        folder(&unchanged, 23, RemoteEnums::ObjectUnchanged) };
    // Must come after the list above, which still needs the pointer. From here on the writer has
    // only the remote id and the status of folder 22 to work with.
    removed.reset(); // a removed folder is usually gone locally
    if (local == u"library"_s)
        record.group = &library;
    else if (local == u"simple"_s)
        record.group = &simple;
    else if (local == u"shared"_s)
        record.group = &shared;
    QTEST(groupXml(record, idOnly, allFolders), "xml");
}

void TestXmlApiGroup::readingPersonal()
{
    const RemoteGroup record = readGroup(
        u"<m:group m:type=\"personal\" m:syncAllDocumentsFiles=\"true\" "
        u"m:syncMyPublicationsFiles=\"false\" m:permissions=\"READONLY\" m:icon=\"star\" "
        u"m:privacy=\"PUBLIC\"><m:ownerId>18446744073709551615</m:ownerId>"
        u"<m:recentlyAddedDuration>21</m:recentlyAddedDuration>"
        u"<m:ownerName>Ada  Lovelace</m:ownerName><m:ownerProfile>https://example.org/ada"
        u"</m:ownerProfile><m:urns><m:urn><m:nid>uuid</m:nid>"
        u"<m:nss>aaaaaaaa-0000-4000-8000-000000000001</m:nss></m:urn></m:urns>"
        u"<m:statuses><m:status m:id=\"FROZEN\"/><m:status m:id=\"ODD\"/></m:statuses>"
        u"<m:folders><m:folder><m:id>3</m:id><m:name>A</m:name></m:folder>"
        u"<m:folder><m:id>4</m:id><m:name>B</m:name><m:parentId>3</m:parentId></m:folder>"
        u"</m:folders></m:group>"_s);

    QCOMPARE(record.type, RemoteEnums::PersonalGroupType);
    // The largest 64-bit unsigned value, 2^64 - 1, which a signed or narrower conversion could not
    // hold.
    QCOMPARE(record.owner, 18446744073709551615ull);
    // The element has no m:id, and the other two fields are not read from it, so all three show
    // the defaults of a record.
    QCOMPARE(record.remoteId, 0ull);
    QCOMPARE(record.localId, 0);
    QCOMPARE(record.status, RemoteEnums::ObjectUnchanged);
    // Reading a personal element makes a SimpleGroup, not a LibraryGroup. The pool is its QObject
    // parent and thereby its owner until someone else takes it over.
    auto *group = qobject_cast<SimpleGroup *>(record.group.data());
    QVERIFY(group);
    QCOMPARE(group->parent(), RemoteGroupPool::instance());
    QCOMPARE(group->syncPolicy(), SyncedFilter::SyncAllFiles);
    QCOMPARE(group->myPublicationsSyncPolicy(), SyncedFilter::SyncFilesInSelectedCollections);
    QCOMPARE(group->recentlyAddedDuration(), 21);
    // The name is split at every single space, so the two spaces in the fixture leave an empty
    // entry between the names.
    QCOMPARE(group->ownerWebProfile().names, (QStringList { u"Ada"_s, QString(), u"Lovelace"_s }));
    QCOMPARE(group->ownerWebProfile().profileUrl, QUrl(u"https://example.org/ada"_s));
    QCOMPARE(group->uuid(), u"{aaaaaaaa-0000-4000-8000-000000000001}"_s);
    QVERIFY(group->isFrozen());
    QVERIFY(!group->hasSpaceWarning());
    // The fixture has two statuses; the unknown "ODD" is skipped.
    QCOMPARE(group->statuses().size(), 1);
    QCOMPARE(group->permissions(), Group::ReadOnly);
    QCOMPARE(group->iconName(), u"star"_s);
    QCOMPARE(group->privacy(), Group::Public);

    // Checked before the at() calls below, which need a valid index; a failed comparison leaves
    // the test here.
    QCOMPARE(record.folders.size(), 2);
    QCOMPARE(record.folders.at(0).remoteId, 3ull);
    QCOMPARE(record.folders.at(1).parentRemoteId, 3ull);
    // Folder 4 names folder 3 as its parent, but only the record keeps that. Both Folder objects
    // are direct children of the group, so nesting them is left to whoever uses the record.
    const QList<Folder *> folders = group->allFolders();
    QCOMPARE(folders.size(), 2);
    for (int i = 0; i < 2; ++i) {
        QCOMPARE(folders.at(i), record.folders.at(i).folder.data());
        QCOMPARE(folders.at(i)->parent(), group);
        QCOMPARE(folders.at(i)->parentFilter(), group);
    }
}

void TestXmlApiGroup::readingShared()
{
    const RemoteGroup record = readGroup(
        u"<m:group m:type=\"shared\" m:isOwner=\"false\"><m:id>77</m:id><m:name>Lab</m:name>"
        u"<m:ownerId>9</m:ownerId><m:ownerName>Grace Hopper</m:ownerName>"
        u"<m:statuses><m:status m:id=\"SPACEWARNING\"/></m:statuses></m:group>"_s);

    QCOMPARE(record.type, RemoteEnums::SharedGroupType);
    QCOMPARE(record.remoteId, 77ull);
    QCOMPARE(record.owner, 0ull); // only the personal library names its owner's id
    auto *group = qobject_cast<SharedGroup *>(record.group.data());
    QVERIFY(group);
    QCOMPARE(group->name(), u"Lab"_s);
    QVERIFY(!group->isOwner());
    QCOMPARE(group->ownerWebProfile().names, (QStringList { u"Grace"_s, u"Hopper"_s }));
    QVERIFY(!group->isFrozen());
    QVERIFY(group->hasSpaceWarning());
    // Neither attribute is in the fixture, so these are the fallbacks.
    QCOMPARE(group->permissions(), Group::ReadWrite);
    QCOMPARE(group->privacy(), Group::Private);
    QVERIFY(record.folders.isEmpty());
    // A group fresh from reading is tied to no library and no data store, so code that receives
    // one must expect null from both.
    QVERIFY(group->libraryGroup() == nullptr);
    QVERIFY(group->dataStore() == nullptr);

    // Read again: the same object, updated in place, with the folders of both reads.
    const RemoteGroup again = readGroup(
        u"<m:group m:type=\"shared\" m:isOwner=\"true\"><m:id>77</m:id><m:name>Lab 2</m:name>"
        u"<m:folders><m:folder><m:id>5</m:id></m:folder></m:folders></m:group>"_s);
    QCOMPARE(again.group.data(), group);
    QCOMPARE(group->name(), u"Lab 2"_s);
    QVERIFY(group->isOwner());
    // The second element has no m:statuses. Statuses are replaced on each read, not collected, so
    // the earlier warning is gone.
    QVERIFY(!group->hasSpaceWarning());
    QCOMPARE(again.folders.size(), 1);
}

// Puts a group with values of its own into the pool under key 0, which a personal element without
// id looks up, and then reads an element that says little.
void TestXmlApiGroup::readingLeavesUnsetValues()
{
    RemoteGroupPool *pool = RemoteGroupPool::instance();
    auto *group = new SimpleGroup(nullptr);
    // The group starts without a parent. The pool must own it from here on, since
    // poolReusesOwnedGroups() shows that a group with another parent is not handed out again.
    pool->insert(0, group);
    group->setRecentlyAddedDuration(14);
    group->setMyPublicationsSyncPolicy(SyncedFilter::SyncAllFiles);
    group->setSyncPolicy(SyncedFilter::SyncAllFiles);
    group->setIconName(u"old"_s);

    // Two values survive: "soon" is no number, so the duration stays 14, and "NOTSET" leaves the
    // publications policy alone. Two do not: the missing attributes for the documents policy and
    // the icon reset them to SyncPolicyNotSet and to an empty name.
    const RemoteGroup record
        = readGroup(u"<m:group m:type=\"personal\" m:syncMyPublicationsFiles=\"NOTSET\">"
                    u"<m:recentlyAddedDuration>soon</m:recentlyAddedDuration></m:group>"_s);
    QCOMPARE(record.group.data(), group);
    QCOMPARE(record.owner, 0ull);
    QCOMPARE(group->recentlyAddedDuration(), 14);
    QCOMPARE(group->myPublicationsSyncPolicy(), SyncedFilter::SyncAllFiles);
    QCOMPARE(group->syncPolicy(), SyncedFilter::SyncPolicyNotSet);
    QCOMPARE(group->iconName(), QString()); // set also when empty
}

// Only the exact words READONLY and PUBLIC lead away from the fallback, so the first two rows
// expect the same result. The enum values are stored as int, which needs no metatype of their own.
void TestXmlApiGroup::readingSettings_data()
{
    QTest::addColumn<QString>("attributes");
    QTest::addColumn<int>("permissions");
    QTest::addColumn<int>("privacy");

    QTest::newRow("none") << QString() << int(Group::ReadWrite) << int(Group::Private);
    QTest::newRow("read-write, private") << u"m:permissions=\"READWRITE\" m:privacy=\"PRIVATE\""_s
                                         << int(Group::ReadWrite) << int(Group::Private);
    QTest::newRow("read-only, public") << u"m:permissions=\"READONLY\" m:privacy=\"PUBLIC\""_s
                                       << int(Group::ReadOnly) << int(Group::Public);
    QTest::newRow("other case counts as the default")
        << u"m:permissions=\"readonly\" m:privacy=\"public\""_s << int(Group::ReadWrite)
        << int(Group::Private);
}

void TestXmlApiGroup::readingSettings()
{
    QFETCH(QString, attributes);
    // The attributes are pasted into the start tag. An empty text leaves just a space before the
    // bracket, which XML allows.
    const RemoteGroup record
        = readGroup(u"<m:group m:type=\"shared\" %1><m:id>8</m:id></m:group>"_s.arg(attributes));
    QVERIFY(record.group);
    QTEST(int(record.group->permissions()), "permissions");
    QTEST(int(record.group->privacy()), "privacy");
}

// The expected text has the format of viewsText(), with enum values as numbers: WEB is 0 for both
// kinds, DOCUMENTS and DOCUMENTDETAILS are 1, DOCUMENTNOTES is 2. Renumbering an enum breaks these
// rows.
void TestXmlApiGroup::readingViews_data()
{
    QTest::addColumn<QString>("views");
    QTest::addColumn<QString>("read");

    // Without an m:detailViews element the view gets two default detail views. The last row has
    // the element but empty, and there the list stays empty.
    QTest::newRow("documents view gets the default details")
        << u"<m:view m:type=\"DOCUMENTS\"><m:title>All</m:title></m:view>"_s
        << u"1:All:[1:Details:,2:Notes:]"_s;
    // Detail views keep the order of the element, here 0, 2, 1, and the unknown "CHART" is dropped
    // without a gap.
    QTest::newRow("web view with its detail views")
        << u"<m:view m:type=\"WEB\"><m:title>Feed</m:title><m:url>https://example.org/f</m:url>"
           u"<m:detailViews><m:detailView m:type=\"WEB\"><m:title>Page</m:title>"
           u"<m:url>https://example.org/p</m:url></m:detailView>"
           u"<m:detailView m:type=\"DOCUMENTNOTES\"><m:title>N</m:title></m:detailView>"
           u"<m:detailView m:type=\"DOCUMENTDETAILS\"><m:title>D</m:title></m:detailView>"
           u"<m:detailView m:type=\"CHART\"><m:title>skipped</m:title></m:detailView>"
           u"</m:detailViews></m:view>"_s
        << u"0:Feed:https://example.org/f[0:Page:https://example.org/p,2:N:,1:D:]"_s;
    QTest::newRow("unknown view skipped, empty detail views kept empty")
        << u"<m:view m:type=\"MAP\"><m:title>skipped</m:title></m:view>"
           u"<m:view m:type=\"DOCUMENTS\"><m:title>A</m:title><m:detailViews/></m:view>"_s
        << u"1:A:[]"_s;
}

void TestXmlApiGroup::readingViews()
{
    QFETCH(QString, views);
    const RemoteGroup record = readGroup(
        u"<m:group m:type=\"shared\"><m:id>8</m:id><m:views>%1</m:views></m:group>"_s.arg(views));
    QVERIFY(record.group);
    QTEST(viewsText(record.group.data()), "read");
}

void TestXmlApiGroup::unreadableElements_data()
{
    QTest::addColumn<QString>("xml");
    // The type is valid here, so it is the tag name that gets the element refused.
    QTest::newRow("another element") << u"<m:folder m:type=\"shared\"/>"_s;
    QTest::newRow("no type") << u"<m:group><m:id>3</m:id></m:group>"_s;
    QTest::newRow("type in capitals") << u"<m:group m:type=\"SHARED\"><m:id>3</m:id></m:group>"_s;
}

// A refused element gives an untouched record: the id stays 0 although two fixtures contain an id
// of 3. PersonalGroupType is merely the default, so a caller has to test the group pointer, not
// the type, to notice the failure.
void TestXmlApiGroup::unreadableElements()
{
    QFETCH(QString, xml);
    const RemoteGroup record = readGroup(xml);
    QVERIFY(!record.group);
    QCOMPARE(record.remoteId, 0ull);
    QCOMPARE(record.type, RemoteEnums::PersonalGroupType);
    QVERIFY(record.folders.isEmpty());
}

void TestXmlApiGroup::poolReusesOwnedGroups()
{
    const QString xml = u"<m:group m:type=\"shared\"><m:id>12</m:id><m:name>L</m:name></m:group>"_s;
    // The record is a temporary, but the group outlives it because the pool owns it.
    Group *first = readGroup(xml).group.data();
    QCOMPARE(readGroup(xml).group.data(), first);

    // Once a consumer has taken the group over, the next read makes a new one.
    QObject consumer;
    // Changing the parent is all it takes to claim a group. The pool has to notice this on the
    // next lookup of 12, or two owners would share one object.
    first->setParent(&consumer);
    Group *second = readGroup(xml).group.data();
    QVERIFY(second);
    // The first group is still alive, so the addresses can be compared reliably.
    QVERIFY(second != first);
    QCOMPARE(first->parent(), &consumer);

    // A deleted group is no longer handed out either.
    delete second;
    // The new group may land at the address of the deleted one, so the test compares it with the
    // pool's entry and not with the old pointer.
    Group *third = readGroup(xml).group.data();
    QVERIFY(third);
    QCOMPARE(RemoteGroupPool::instance()->group(12), third);
    // Looking up an unknown id returns null and creates nothing.
    QCOMPARE(RemoteGroupPool::instance()->group(13), nullptr);
}

// A shared group without an id is filed under 0, the key of the personal group. The pool reuses an
// entry only if its class fits too, so the two kinds keep displacing each other.
void TestXmlApiGroup::sharedWithoutIdTakesThePersonalKey()
{
    const QString personalXml = u"<m:group m:type=\"personal\"/>"_s;
    const QString sharedXml = u"<m:group m:type=\"shared\"><m:name>L</m:name></m:group>"_s;
    Group *personal = readGroup(personalXml).group.data();
    QCOMPARE(readGroup(personalXml).group.data(), personal);

    // Key 0 holds a SimpleGroup at this point, which cannot serve as a SharedGroup, so a new group
    // takes the entry.
    Group *shared = readGroup(sharedXml).group.data();
    QVERIFY(qobject_cast<SharedGroup *>(shared));
    QCOMPARE(RemoteGroupPool::instance()->group(0), shared);
    Group *personalAgain = readGroup(personalXml).group.data();
    QVERIFY(qobject_cast<SimpleGroup *>(personalAgain));
    // The replaced groups are compared by address only and must not be dereferenced, as nothing
    // here shows that they still exist.
    QVERIFY(personalAgain != personal);
    QVERIFY(readGroup(sharedXml).group.data() != shared);
}

// The test class is defined in a source file, so its moc output has to be included below, after
// the definition.
QTEST_MAIN(TestXmlApiGroup)
#include "tst_XmlApiGroup.moc"
