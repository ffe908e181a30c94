/*
 * Pins down the rules of the records exchanged with the server: how ApiError words itself, which
 * ids a record needs for its status, when two records count as the same, and what their debug
 * output looks like. Records start from their defaults and get single fields set, so defaults are
 * tested along the way. Data functions supply the columns, and the test of the same name fetches
 * them by name and compares with QTEST. Expected texts are matched character by character,
 * separators and trailing spaces included.
 */
#include <data/records/ApiError.h>
#include <data/records/RemoteAnnotation.h>
#include <data/records/RemoteDocument.h>
#include <data/records/RemoteGroup.h>

#include <QTest>

using namespace Qt::StringLiterals;

using Status = RemoteEnums::RemoteStatusType;

class TestRemoteRecords : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void apiErrorText_data();
    void apiErrorText();
    void apiErrorDefaultsAndInit();
    void documentValidity_data();
    void documentValidity();
    void documentEquality_data();
    void documentEquality();
    void documentDebugText();
    void groupEquality_data();
    void groupEquality();
    void folderEquality_data();
    void folderEquality();
    void folderStatusValidity_data();
    void folderStatusValidity();
    void folderParentAndDebugText();
    void annotationRemoteId();
};

// The kind travels as an int so that a row can hold a value the enumeration does not have.
void TestRemoteRecords::apiErrorText_data()
{
    QTest::addColumn<NetworkError>("network");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("debug");
    QTest::addColumn<QString>("text");

    // With neither a status nor a network error the text takes the status form and shows the 0.
    QTest::newRow("default") << NetworkError() << int(ApiError::UNKNOWN) << QString() << QString()
                             << u"Status: 0, Error: UNKNOWN"_s;
    // Message and debug text are added only when they are not empty. A comma inside the message is
    // not escaped, so the text cannot be split back into its parts reliably.
    QTest::newRow("status, message and debug")
        << NetworkError(QNetworkReply::ContentAccessDenied, 403, u"denied"_s)
        << int(ApiError::OVERQUOTA) << u"M, with a comma"_s << u"D"_s
        << u"Status: 403, Error: OVERQUOTA, Message: M, with a comma, Debug: D"_s;
    // Once there is an HTTP status, the network layer's own text is left out: "not found" does not
    // appear.
    QTest::newRow("status with a network error code")
        << NetworkError(QNetworkReply::ContentNotFoundError, 404, u"not found"_s)
        << int(ApiError::COMMANDFAILED) << QString() << QString()
        << u"Status: 404, Error: COMMANDFAILED"_s;
    // Status 0 together with a network error switches to the other form, which gives the network
    // text and drops the kind.
    QTest::newRow("connection refused")
        << NetworkError(QNetworkReply::ConnectionRefusedError, 0, u"T"_s)
        << int(ApiError::HOSTNOTFOUND) << QString() << u"D"_s << u"Network Error: T, Debug: D"_s;
    // 99 has no name, so the text ends right after "Error: ", with the space kept.
    QTest::newRow("kind outside the enumeration")
        << NetworkError() << 99 << QString() << QString() << u"Status: 0, Error: "_s;
}

void TestRemoteRecords::apiErrorText()
{
    QFETCH(NetworkError, network);
    QFETCH(int, kind);
    QFETCH(QString, message);
    QFETCH(QString, debug);

    ApiError error(network, static_cast<ApiError::Error>(kind), debug);
    // The constructor takes no message, so it has to be set separately before the text is built.
    error.setErrorMessage(RemoteMessage(message));
    QTEST(error.toString(), "text");
}

// Shows which parts init() replaces and which survive, by filling every optional part before
// calling it.
void TestRemoteRecords::apiErrorDefaultsAndInit()
{
    ApiError error;
    QCOMPARE(error.errorType(), ApiError::UNKNOWN);
    QCOMPARE(error.requestId(), 0);
    QCOMPARE(error.httpMethod(), HttpMethods::HttpDefault);
    QVERIFY(error.uuidList().isEmpty());
    QVERIFY(error.documentIdList().isEmpty());
    QVERIFY(error.errorMessage().text.isEmpty());

    RemoteMessage message(u"kept"_s);
    message.icon = u"warning"_s;
    // These four are set before init() with values that differ from the defaults, so a reset would
    // show.
    error.setErrorMessage(message);
    error.setHttpMethod(HttpMethods::HttpPut);
    error.setUuidList({ u"{a}"_s });
    error.setDocumentIdList({ 5 });
    error.init(7, NetworkError(QNetworkReply::UnknownServerError, 500, u"x"_s),
        ApiError::SERVERERROR, u"d"_s);
    QCOMPARE(error.requestId(), 7);
    QCOMPARE(error.errorType(), ApiError::SERVERERROR);
    QCOMPARE(error.networkError().httpStatus(), 500);
    QCOMPARE(error.debugMessage(), u"d"_s);
    // init() puts the method back to its default, so a caller has to set it after init(), not
    // before.
    QCOMPARE(error.httpMethod(), HttpMethods::HttpDefault);
    // Message and both id lists are kept, so a reused error still carries those of its earlier
    // use.
    QCOMPARE(error.errorMessage().text, u"kept"_s);
    QCOMPARE(error.errorMessage().icon, u"warning"_s);
    QCOMPARE(error.uuidList(), QStringList { u"{a}"_s });
    QCOMPARE(error.documentIdList(), QList<quint64> { 5 });

    // The kind names are looked up at run time.
    QCOMPARE(QMetaEnum::fromType<ApiError::Error>().keyToValue("SERVICEUNAVAILABLE"), 25);
}

// Unchanged records need both ids. A created one has a local id and must not have a remote one
// yet; a removed one has a remote id and must not have a local one any more. Zero stands for no
// id.
void TestRemoteRecords::documentValidity_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<int>("localId");
    QTest::addColumn<quint64>("remoteId");
    QTest::addColumn<bool>("valid");

    QTest::newRow("unchanged with both ids")
        << int(RemoteEnums::ObjectUnchanged) << 1 << 2ull << true;
    QTest::newRow("unchanged without remote id")
        << int(RemoteEnums::ObjectUnchanged) << 1 << 0ull << false;
    QTest::newRow("modified without local id")
        << int(RemoteEnums::ObjectModified) << 0 << 2ull << false;
    QTest::newRow("created with local id only")
        << int(RemoteEnums::ObjectCreated) << 1 << 0ull << true;
    QTest::newRow("created with a remote id")
        << int(RemoteEnums::ObjectCreated) << 1 << 2ull << false;
    QTest::newRow("removed with remote id only")
        << int(RemoteEnums::ObjectRemoved) << 0 << 2ull << true;
    QTest::newRow("removed with a local id")
        << int(RemoteEnums::ObjectRemoved) << 1 << 2ull << false;
    // Both ids are present, so the status value alone makes this one invalid.
    QTest::newRow("unknown status") << 9 << 1 << 2ull << false;
    // A default record counts as unchanged and has no ids, so it is not valid until filled.
    QTest::newRow("default") << int(RemoteEnums::ObjectUnchanged) << 0 << 0ull << false;
}

void TestRemoteRecords::documentValidity()
{
    QFETCH(int, status);
    QFETCH(int, localId);
    QFETCH(quint64, remoteId);

    RemoteDocument document;
    document.status = static_cast<Status>(status);
    document.localId = localId;
    document.remoteId = remoteId;
    QTEST(document.isValid(), "valid");

    // The group is checked apart from status and ids, so this holds in every row. An unset group
    // is the largest quint64 value, not 0, and 0 is a valid group.
    QVERIFY(!document.groupIsValid());
    document.remoteGroupId = 0;
    QVERIFY(document.groupIsValid());
}

// One matching id is enough, remote or local, but a shared zero is no match unless both records
// have no ids at all. The relation is not transitive: 1/5 equals 2/5 and 2/5 equals 2/6, yet 1/5
// and 2/6 differ.
void TestRemoteRecords::documentEquality_data()
{
    QTest::addColumn<int>("localA");
    QTest::addColumn<quint64>("remoteA");
    QTest::addColumn<int>("localB");
    QTest::addColumn<quint64>("remoteB");
    QTest::addColumn<bool>("equal");

    QTest::newRow("both default") << 0 << 0ull << 0 << 0ull << true;
    // Both remote ids are 0, which does not make the two equal.
    QTest::newRow("default and local id") << 0 << 0ull << 1 << 0ull << false;
    QTest::newRow("same remote id, other local ids") << 1 << 5ull << 2 << 5ull << true;
    // The equal local id outweighs the differing remote ids, 5 and 6.
    QTest::newRow("same local id, other remote ids") << 1 << 5ull << 1 << 6ull << true;
    QTest::newRow("other local ids") << 1 << 5ull << 2 << 6ull << false;
    // Both local ids are 0 and say nothing, so the differing remote ids decide.
    QTest::newRow("remote id only, another one") << 0 << 5ull << 0 << 6ull << false;
}

void TestRemoteRecords::documentEquality()
{
    QFETCH(int, localA);
    QFETCH(quint64, remoteA);
    QFETCH(int, localB);
    QFETCH(quint64, remoteB);

    RemoteDocument a;
    a.localId = localA;
    a.remoteId = remoteA;
    RemoteDocument b;
    b.localId = localB;
    b.remoteId = remoteB;
    QTEST(a == b, "equal");
}

// "next" is written after the record to show that the operator restores the stream's spacing: a
// single space follows the closing bracket.
void TestRemoteRecords::documentDebugText()
{
    QString text;
    QDebug(&text) << RemoteDocument() << "next";
    // The number for remoteGroupId is 2^64 - 1, the unset value.
    QCOMPARE(text,
        u"RemoteDocument(, isValid=false, groupIsValid=false, localId=0, remoteId=0, "
        u"remoteGroupId=18446744073709551615, status=ObjectUnchanged, lastModified=\"\") next "_s);

    RemoteGroup group;
    group.remoteId = 42;
    group.status = RemoteEnums::ObjectCreated;
    // QDebug appends to the string, so the first text has to go before the next one is written.
    text.clear();
    QDebug(&text) << group;
    QCOMPARE(text, u"RemoteGroup(, localId=0, remoteId=42, status=ObjectCreated, owner=0) "_s);
}

// Two personal libraries are equal whatever their ids; shared groups go by their ids.
void TestRemoteRecords::groupEquality_data()
{
    QTest::addColumn<int>("typeA");
    QTest::addColumn<int>("localA");
    QTest::addColumn<quint64>("remoteA");
    QTest::addColumn<int>("typeB");
    QTest::addColumn<int>("localB");
    QTest::addColumn<quint64>("remoteB");
    QTest::addColumn<bool>("equal");

    const int personal = RemoteEnums::PersonalGroupType;
    const int shared = RemoteEnums::SharedGroupType;
    QTest::newRow("personal libraries with other ids")
        << personal << 1 << 2ull << personal << 3 << 4ull << true;
    // Same ids as in the row above, so only the group type changes the answer.
    QTest::newRow("shared with other ids") << shared << 1 << 2ull << shared << 3 << 4ull << false;
    QTest::newRow("shared, same remote id") << shared << 1 << 2ull << shared << 3 << 2ull << true;
    // As with documents, an equal local id suffices although the remote ids are 2 and 4.
    QTest::newRow("shared, same local id") << shared << 1 << 2ull << shared << 1 << 4ull << true;
    // Two shared groups without ids are equal, just like two empty documents.
    QTest::newRow("shared without ids") << shared << 0 << 0ull << shared << 0 << 0ull << true;
}

void TestRemoteRecords::groupEquality()
{
    QFETCH(int, typeA);
    QFETCH(int, localA);
    QFETCH(quint64, remoteA);
    QFETCH(int, typeB);
    QFETCH(int, localB);
    QFETCH(quint64, remoteB);

    RemoteGroup a;
    a.type = static_cast<RemoteEnums::RemoteGroupType>(typeA);
    a.localId = localA;
    a.remoteId = remoteA;
    RemoteGroup b;
    b.type = static_cast<RemoteEnums::RemoteGroupType>(typeB);
    b.localId = localB;
    b.remoteId = remoteB;
    QTEST(a == b, "equal");
}

// The same rule as for documents: one equal id that is not zero, or no ids on either side. The
// last three rows check that a zero on one or both sides is not taken for a match when the other
// id differs.
void TestRemoteRecords::folderEquality_data()
{
    QTest::addColumn<int>("localA");
    QTest::addColumn<quint64>("remoteA");
    QTest::addColumn<int>("localB");
    QTest::addColumn<quint64>("remoteB");
    QTest::addColumn<bool>("equal");

    QTest::newRow("same remote id, other local ids") << 1 << 5ull << 2 << 5ull << true;
    QTest::newRow("no ids at all") << 0 << 0ull << 0 << 0ull << true;
    // Both remote ids are 0, so the match comes from the local id 3.
    QTest::newRow("same local id only") << 3 << 0ull << 3 << 0ull << true;
    QTest::newRow("same local id, other remote ids") << 3 << 5ull << 3 << 6ull << true;
    QTest::newRow("other local ids") << 3 << 0ull << 4 << 0ull << false;
    // Both local ids are 0, and 5 against 0 is no match either, so a folder known only to the
    // server differs from an empty one.
    QTest::newRow("remote id only against none") << 0 << 5ull << 0 << 0ull << false;
    QTest::newRow("no ids against a local id") << 0 << 0ull << 3 << 0ull << false;
    QTest::newRow("no ids against a remote id") << 0 << 0ull << 0 << 5ull << false;
}

void TestRemoteRecords::folderEquality()
{
    QFETCH(int, localA);
    QFETCH(quint64, remoteA);
    QFETCH(int, localB);
    QFETCH(quint64, remoteB);

    RemoteFolder a;
    a.localId = localA;
    a.remoteId = remoteA;
    RemoteFolder b;
    b.localId = localB;
    b.remoteId = remoteB;
    QTEST(a == b, "equal");
}

// Created is the one status here that demands a remote id of 0; the others need one that is not 0.
void TestRemoteRecords::folderStatusValidity_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<quint64>("remoteId");
    QTest::addColumn<bool>("valid");

    QTest::newRow("created, not yet on the server") << int(Status::ObjectCreated) << 0ull << true;
    QTest::newRow("created with a remote id") << int(Status::ObjectCreated) << 7ull << false;
    QTest::newRow("unchanged with a remote id") << int(Status::ObjectUnchanged) << 7ull << true;
    QTest::newRow("unchanged without") << int(Status::ObjectUnchanged) << 0ull << false;
    QTest::newRow("modified without") << int(Status::ObjectModified) << 0ull << false;
    QTest::newRow("removed without") << int(Status::ObjectRemoved) << 0ull << false;
}

// localId stays at its default of 0 in every row, and valid rows still pass: this check does not
// ask for a local id, unlike RemoteDocument::isValid().
void TestRemoteRecords::folderStatusValidity()
{
    QFETCH(int, status);
    QFETCH(quint64, remoteId);
    RemoteFolder folder;
    folder.status = static_cast<Status>(status);
    folder.remoteId = remoteId;
    QTEST(folder.isStatusValid(), "valid");
}

// A parent may be given by remote id or by UUID, and either one is enough.
void TestRemoteRecords::folderParentAndDebugText()
{
    RemoteFolder record;
    QVERIFY(!record.hasParent());
    record.parentRemoteId = 9;
    QVERIFY(record.hasParent());
    // Back to 0 so that the UUID alone has to account for the parent in the next check.
    record.parentRemoteId = 0;
    record.parentUuid = Quillery::Uuid::fromString(u"0a1b2c3d-0000-4000-8000-00000000000f"_s);
    QVERIFY(record.hasParent());

    Folder folder(nullptr, nullptr);
    folder.setUuid(Quillery::Uuid::fromString(u"11111111-2222-4333-8444-555555555555"_s));
    // The record refers to the folder on the stack, whose UUID is read when the record is printed,
    // so the folder has to live until then.
    record.folder = &folder;
    record.localId = 3;
    record.remoteId = 40;
    record.localGroupId = 2;
    record.status = RemoteEnums::ObjectModified;
    record.version = 6;
    QString text;
    QDebug(&text) << record << "next";
    // The folder is printed by its UUID, and parentRemoteId=0 stands beside a parent UUID that is
    // set.
    QCOMPARE(text,
        u"RemoteFolder(folder=\"{11111111-2222-4333-8444-555555555555}\", "
        u"parentUuid=\"{0a1b2c3d-0000-4000-8000-00000000000f}\", localId=3, remoteId=40, "
        u"localGroupId=2, parentRemoteId=0, status=ObjectModified, version=6) next "_s);

    text.clear();
    // A record without a folder prints a bare null instead of a quoted UUID. The parent UUID has
    // no such form: it prints as all zeros, the state in which hasParent() was false above.
    QDebug(&text) << RemoteFolder();
    QCOMPARE(text,
        u"RemoteFolder(folder=null, parentUuid=\"{00000000-0000-0000-0000-000000000000}\", "
        u"localId=0, remoteId=0, localGroupId=0, parentRemoteId=0, status=ObjectUnchanged, "
        u"version=0) "_s);
}

// Here "not set" is not zero: a fresh record fails the check, and a document id of 0 passes it.
// RemoteDocument::remoteId is the opposite, with 0 meaning no id, so the two must not be tested
// the same way.
void TestRemoteRecords::annotationRemoteId()
{
    RemoteAnnotation annotation;
    QVERIFY(!annotation.isValidRemoteId());
    // The revision starts at 2^64 - 1 as well, so code that compares revisions has to expect the
    // largest value in a new record.
    QCOMPARE(annotation.revision, 18446744073709551615ull);
    annotation.remoteDocumentId = 0;
    QVERIFY(annotation.isValidRemoteId());
}

QTEST_GUILESS_MAIN(TestRemoteRecords)
#include "tst_RemoteRecords.moc"
