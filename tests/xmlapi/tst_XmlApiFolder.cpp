/*
 * Checks how a folder record becomes a folder element and what reading such an element sets, along
 * with the texts used for the sync policy. The writing test fills a local Folder and a record from
 * the row's columns and compares the serialised bytes. The reading test parses literal XML and
 * flattens the record into one line with describe(), so a single comparison covers the fields
 * listed there. Records refer to their folder by pointer, so each test has to settle who owns it.
 */
#include <xmlapi/DomUtils.h>
#include <xmlapi/XmlApiFolder.h>

#include <QMetaEnum>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

const QString parentUuidText = u"0a1b2c3d-0000-4000-8000-00000000000f"_s;

// The element alone, written as requests are written.
QByteArray folderXml(const RemoteFolder &record, bool idOnly)
{
    QDomDocument document;
    document.createElement(u"m:unused"_s); // gives the document the body its copies share
    // The element has to be attached to the document, because serialising writes what the
    // document's tree contains.
    document.appendChild(XmlApiFolder::toDomElement(record, document, idOnly));
    return DomUtils::domDocumentToByteArray(document, -1);
}

// Gives the enumerator's name. For a value without one valueToKey() returns null, and the result
// is an empty byte array.
template <typename Enum> QByteArray keyOf(int value)
{
    return QMetaEnum::fromType<Enum>().valueToKey(value);
}

// What a read gives, in one line.
QString describe(const RemoteFolder &record)
{
    // Chained arg() calls are fine here because the inserted numbers and uuids contain no "%"
    // markers.
    QString text = u"id=%1 version=%2 parentId=%3 parentUuid=%4"_s.arg(record.remoteId)
                       .arg(record.version)
                       .arg(record.parentRemoteId)
                       .arg(record.parentUuid.toString(Quillery::Uuid::WithoutBraces));
    const Folder *folder = record.folder.data();
    if (!folder)
        return text + u" no folder"_s;
    // All eight values go into one arg() call, which replaces the markers in a single pass. With
    // chained calls, a name containing something like "%2" would be altered by the next one.
    return text
        + u" name=%1 description=%2 uuid=%3 access=%4 sync=%5 url=%6 creator=%7 creatorUrl=%8"_s
              .arg(folder->name(), folder->description(),
                  folder->uuid().toString(Quillery::Uuid::WithoutBraces),
                  QString::fromLatin1(keyOf<SyncedFilter::AccessType>(folder->accessType())),
                  QString::fromLatin1(keyOf<SyncedFilter::SyncPolicy>(folder->syncPolicy())),
                  folder->publicUrl().toString(), folder->creatorName(),
                  folder->creatorProfileUrl().toString());
}

} // namespace

// The folder element: what is written for each kind of request, and what reading sets.
class TestXmlApiFolder : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void writing_data();
    void writing();
    void reading_data();
    void reading();
    void syncPolicyTexts();
};

void TestXmlApiFolder::writing_data()
{
    QTest::addColumn<quint64>("remoteId");
    QTest::addColumn<bool>("withFolder");
    // Held as an int so that one row can pass a number that is no access type.
    QTest::addColumn<int>("access");
    QTest::addColumn<quint64>("parentRemoteId");
    QTest::addColumn<QString>("parentUuid");
    QTest::addColumn<bool>("idOnly");
    QTest::addColumn<QByteArray>("xml");

    const int publicAccess = SyncedFilter::PublicAccess;
    // The part that is the same in each full row, from name to version. It matches the values
    // writing() sets, with the "&" of the name escaped.
    const QByteArray full
        = "<m:name>Reading &amp; notes</m:name><m:description>Week 1</m:description>"
          "<m:uuid>11111111-2222-4333-8444-555555555555</m:uuid>"
          "<m:version>4</m:version>";
    // A remote id of 0 means there is none, so the id element is left out and the folder element
    // stays empty.
    QTest::newRow("ids only without a remote id")
        << 0ull << true << publicAccess << 0ull << QString() << true << QByteArray("<m:folder/>");
    // Parent and folder content are dropped in this form, although the record has both.
    QTest::newRow("ids only") << 12ull << true << publicAccess << 3ull << parentUuidText << true
                              << QByteArray("<m:folder><m:id>12</m:id></m:folder>");
    // Without a local folder a full write has nothing but the id to give, the same text as the
    // form with ids only.
    QTest::newRow("no local folder") << 12ull << false << publicAccess << 0ull << QString() << false
                                     << QByteArray("<m:folder><m:id>12</m:id></m:folder>");
    // Unlike the folder's own id, a parent id of 0 is written out when no parent uuid is set.
    QTest::newRow("no parent writes parent id 0")
        << 0ull << true << publicAccess << 0ull << QString() << false
        << "<m:folder m:syncFiles=\"true\" m:type=\"public\">" + full
            + "<m:parentId>0</m:parentId></m:folder>";
    QTest::newRow("parent id")
        << 12ull << true << int(SyncedFilter::SubscribedAccess) << 3ull << QString() << false
        << "<m:folder m:syncFiles=\"true\" m:type=\"subscribed\"><m:id>12</m:id>" + full
            + "<m:parentId>3</m:parentId></m:folder>";
    // With both set, just the uuid is written and the parent id 3 does not appear.
    QTest::newRow("parent uuid wins over parent id")
        << 12ull << true << int(SyncedFilter::PrivateAccess) << 3ull << parentUuidText << false
        << "<m:folder m:syncFiles=\"true\" m:type=\"private\"><m:id>12</m:id>" + full
            + "<m:parentUuid>" + parentUuidText.toLatin1() + "</m:parentUuid></m:folder>";
    // The type attribute is still written for an unknown access type, but with an empty value.
    QTest::newRow("access type outside the three")
        << 0ull << true << 7 << 0ull << QString() << false
        << "<m:folder m:syncFiles=\"true\" m:type=\"\">" + full
            + "<m:parentId>0</m:parentId></m:folder>";
}

void TestXmlApiFolder::writing()
{
    QFETCH(quint64, remoteId);
    QFETCH(bool, withFolder);
    QFETCH(int, access);
    QFETCH(quint64, parentRemoteId);
    QFETCH(QString, parentUuid);
    QFETCH(bool, idOnly);

    // Lives on the stack; the record just points to it. It is declared before the record, so it
    // also outlives it.
    Folder folder(u"Reading & notes"_s, nullptr, nullptr, nullptr);
    folder.setDescription(u"Week 1"_s);
    folder.setUuid(Quillery::Uuid::fromString(u"11111111-2222-4333-8444-555555555555"_s));
    folder.setAccessType(static_cast<SyncedFilter::AccessType>(access));
    folder.setSyncPolicy(SyncedFilter::SyncAllFiles);
    RemoteFolder record;
    if (withFolder)
        record.folder = &folder;
    record.remoteId = remoteId;
    record.version = 4;
    record.parentRemoteId = parentRemoteId;
    // An empty text gives a null uuid here, which makes the writer fall back to the parent id.
    record.parentUuid = Quillery::Uuid::fromString(parentUuid);
    QTEST(folderXml(record, idOnly), "xml");
}

void TestXmlApiFolder::reading_data()
{
    QTest::addColumn<QString>("xml");
    QTest::addColumn<QString>("read");

    // Both the folder and its creator have an m:uri child, and the two must not be mixed up. When
    // reading, parent id and parent uuid are both kept. A syncFiles value of "false" means
    // selected collections, not an unset policy.
    QTest::newRow("everything")
        << u"<m:folder m:type=\"public\" m:syncFiles=\"false\"><m:id>12</m:id><m:name>N</m:name>"
           u"<m:description>D</m:description><m:uuid>11111111-2222-4333-8444-555555555555</m:uuid>"
           u"<m:version>4</m:version><m:uri>https://example.org/f</m:uri>"
           u"<m:creator><m:name><m:givenName>Ada</m:givenName><m:surname>Lovelace</m:surname>"
           u"</m:name><m:uri>https://example.org/ada</m:uri></m:creator>"
           u"<m:parentId>3</m:parentId><m:parentUuid>"_s
            + parentUuidText + u"</m:parentUuid></m:folder>"_s
        << u"id=12 version=4 parentId=3 parentUuid=%1 name=N description=D "
           u"uuid=11111111-2222-4333-8444-555555555555 access=PublicAccess "
           u"sync=SyncFilesInSelectedCollections url=https://example.org/f creator=Ada Lovelace "
           u"creatorUrl=https://example.org/ada"_s.arg(parentUuidText);
    // An empty element still yields a folder, with private access and no sync policy set.
    QTest::newRow("empty folder element")
        << u"<m:folder/>"_s
        << u"id=0 version=0 parentId=0 parentUuid=00000000-0000-0000-0000-000000000000 name= "
           u"description= uuid=00000000-0000-0000-0000-000000000000 access=PrivateAccess "
           u"sync=SyncPolicyNotSet url= creator= creatorUrl="_s;
    // Matching is case-sensitive, so "TRUE" leaves the policy unset. The unknown type "shared"
    // falls back to private access, the ids "x" and "v" read as 0, and an empty name gives an
    // empty creator without a stray space.
    QTest::newRow("capital TRUE, shared type, nameless creator, bad numbers")
        << u"<m:folder m:type=\"shared\" m:syncFiles=\"TRUE\"><m:id>x</m:id>"
           u"<m:version>v</m:version><m:creator><m:name/></m:creator></m:folder>"_s
        << u"id=0 version=0 parentId=0 parentUuid=00000000-0000-0000-0000-000000000000 name= "
           u"description= uuid=00000000-0000-0000-0000-000000000000 access=PrivateAccess "
           u"sync=SyncPolicyNotSet url= creator= creatorUrl="_s;
    QTest::newRow("subscribed") << u"<m:folder m:type=\"subscribed\" m:syncFiles=\"true\"/>"_s
                                << u"id=0 version=0 parentId=0 "
                                   u"parentUuid=00000000-0000-0000-0000-000000000000 name= "
                                   u"description= uuid=00000000-0000-0000-0000-000000000000 "
                                   u"access=SubscribedAccess sync=SyncAllFiles url= creator= "
                                   u"creatorUrl="_s;
    // The id 12 inside the other element is not taken over: the record keeps its defaults and has
    // no folder.
    QTest::newRow("another element")
        << u"<m:group><m:id>12</m:id></m:group>"_s
        << u"id=0 version=0 parentId=0 parentUuid=00000000-0000-0000-0000-000000000000 "
           u"no folder"_s;
}

void TestXmlApiFolder::reading()
{
    QFETCH(QString, xml);
    QDomDocument document;
    QVERIFY(document.setContent(xml));
    const RemoteFolder record = XmlApiFolder::fromDomElement(document.documentElement());
    // The folder comes back without an owner. It is taken over before the checks, because a
    // failing one returns early and would leak it; a null pointer is fine too.
    const std::unique_ptr<Folder> owned(record.folder.data());
    QTEST(describe(record), "read");
    // The local ids and the status are not part of the XML, so they must keep their defaults.
    QCOMPARE(record.localId, 0);
    QCOMPARE(record.localGroupId, 0);
    QCOMPARE(record.status, RemoteEnums::ObjectUnchanged);
    // A parent would delete the folder as well, in conflict with the unique pointer above.
    if (owned)
        QVERIFY(!owned->parent());
}

void TestXmlApiFolder::syncPolicyTexts()
{
    QCOMPARE(RemoteFolder::syncPolicyToString(SyncedFilter::SyncAllFiles), u"true"_s);
    QCOMPARE(
        RemoteFolder::syncPolicyToString(SyncedFilter::SyncFilesInSelectedCollections), u"false"_s);
    // The unset policy has a text of its own, which reads back as unset.
    QCOMPARE(RemoteFolder::syncPolicyToString(SyncedFilter::SyncPolicyNotSet), u"NOTSET"_s);
    QCOMPARE(RemoteFolder::syncPolicyFromString(u"NOTSET"_s), SyncedFilter::SyncPolicyNotSet);
    // Wrong case is not recognised: "False" gives the unset policy rather than the one for
    // "false".
    QCOMPARE(RemoteFolder::syncPolicyFromString(u"False"_s), SyncedFilter::SyncPolicyNotSet);
}

QTEST_GUILESS_MAIN(TestXmlApiFolder)
#include "tst_XmlApiFolder.moc"
