/*
 * Runs the client's remote proxies, and some requests written by hand, against a stateful sync
 * service on a loopback web server and checks both the signals that come back and the state the
 * service keeps. Two web servers, one over https and one over plain http, last for the whole run,
 * while init builds fresh services with the same two accounts on them for each test and data row.
 * A typical test sets up spies, calls a proxy, waits for the signal through firstArgument or
 * QSignalSpy::wait and then compares with SyncServiceStandIn::state. Proxy calls answer by signal,
 * so a spy has to exist before the call it watches. The last part sends single requests with
 * checking switched on, where the exact form decides between 200 and 400.
 */
#include <common/webservice/LoopbackTls.h>
#include <common/webservice/SyncServiceStandIn.h>
#include <common/webservice/WebServiceStandIn.h>
#include <data/records/DocumentFile.h>
#include <data/records/Folder.h>
#include <data/sidebar/LibraryGroup.h>
#include <data/sidebar/SharedGroup.h>
#include <localData/PdfHighlight.h>
#include <localData/PdfNote.h>
#include <remote/RemoteAnnotationsProxy.h>
#include <remote/RemoteDocumentsProxy.h>
#include <remote/RemoteFilesProxy.h>
#include <remote/RemoteGroupsProxy.h>
#include <remote/RemoteMembersProxy.h>
#include <shared/Account.h>
#include <shared/GlobalSettings.h>
#include <shared/Settings.h>
#include <xmlapi/RemoteGroupPool.h>

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimeZone>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

const QString email = u"reader@example.org"_s;
// Both accounts use the same hash, so the address alone tells them apart.
const QString passwordHash = u"0123456789abcdef0123456789abcdef01234567"_s;
const QString otherEmail = u"colleague@example.org"_s;
using Documents = QList<RemoteDocument>;
using Fault = SyncServiceStandIn::Fault;
using FaultKind = SyncServiceStandIn::FaultKind;

// A record as the client sends it for creation: group 0 is the personal library, and no remote id
// is set since the service hands it out. The tests pass the uuid in braces, while errors from the
// service name it without them.
RemoteDocument newDocument(const QString &title, const QString &uuid)
{
    RemoteDocument record(Document::create(uuid));
    record.document->setFieldValue(Document::TitleField, title);
    record.remoteGroupId = 0;
    record.status = RemoteEnums::ObjectCreated;
    return record;
}

// The signal's first argument once it came, or a failure of the test.
template <typename T> T firstArgument(QSignalSpy &spy)
{
    // The signal may have arrived before this is called, and wait would then sit out its time for
    // another one, so the spy is looked at first. After ten seconds without a signal a default
    // value comes back, and the caller's comparison has to catch it.
    if (spy.isEmpty() && !spy.wait(10000))
        return T();
    // Taking the entry out leaves the spy ready for the next call, so one spy can serve several
    // calls in a row.
    return spy.takeFirst().at(0).value<T>();
}

using Annotations = QList<RemoteAnnotation>;
const QDateTime createdTime(QDate(2013, 4, 2), QTime(10, 0, 5), QTimeZone::utc());

// The uuid is fixed and differs from the one in stickyNote, so both annotations can sit on one
// document without a clash.
RemoteAnnotation highlight(quint64 documentId)
{
    RemoteAnnotation record;
    record.annotation = Annotation::Pointer(new PdfHighlight(
        { PdfRect(1, QPointF(72, 700.5), QPointF(144.25, 690)) }, u"abc123"_s, QString(),
        createdTime, Annotation::Linked, u"{11111111-2222-4333-8444-000000000001}"_s));
    record.remoteDocumentId = documentId;
    record.remoteGroupId = 0;
    return record;
}

// The uuid is the same for each call: creating a second note clashes with the first, and an update
// reaches it. The revision is the one the client claims to hold, which the service compares with
// its own.
RemoteAnnotation stickyNote(quint64 documentId, const QString &text, quint32 revision)
{
    RemoteAnnotation record;
    record.annotation = Annotation::Pointer(
        new PdfNote(PdfPoint(3, QPointF(50.5, 60)), u"abc123"_s, QString(), createdTime,
            createdTime, u"{11111111-2222-4333-8444-000000000002}"_s, text, Annotation::Linked));
    record.remoteDocumentId = documentId;
    record.remoteGroupId = 0;
    record.revision = revision;
    return record;
}

// A listing may carry records that hold an id and no document. They get a placeholder, so that the
// result keeps one entry per record and can be compared as a whole, position included.
QStringList titles(const Documents &documents)
{
    QStringList found;
    for (const RemoteDocument &document : documents)
        found.append(document.document
                ? document.document->fieldValue<QString>(Document::TitleField)
                : u"<id only>"_s);
    return found;
}

} // namespace

// Lets a Fault travel through a test data column and be read back with QFETCH.
Q_DECLARE_METATYPE(Fault)

// The stateful sync service, driven through the real proxies over https (and plain http).
class TestSyncServiceStandIn : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void createEchoesIdsAndRefusesKnownUuids();
    void listingFromATokenNamesEveryDocument();
    void updateChecksVersions();
    void unlinkAndLookup();
    void accountsAreApartAndCredentialsChecked();
    void groupsWithFoldersAndVersions();
    void membersInformation();
    void filesByHash();
    void annotationsWithRevisions();
    void faults_data();
    void faults();
    void resendsHandled();
    void strictRequests_data();
    void strictRequests();
    void strictRequestsOffByDefault();
    void strictRequestsTakeEveryKindOfField();

private:
    // The same address and hash work for both servers; tls picks which one the proxy talks to.
    Account account(const QString &who = email, bool tls = true) const
    {
        return Account(who, passwordHash, (tls ? m_https : m_http)->url());
    }
    Documents create(RemoteDocumentsProxy *proxy, const Documents &documents);
    // The listing's documents and its token.
    QPair<Documents, QString> list(RemoteDocumentsProxy *proxy, const QString &token);
    // A request made by hand: the status and the body of the answer.
    QPair<int, QByteArray> send(const QByteArray &verb, const QString &path, const QString &query,
        const QByteArray &contentType, const QByteArray &body);

    QTemporaryDir m_home;
    // The servers are declared before the services built on raw pointers to them. Members are
    // destroyed in reverse order, so each service goes before its server.
    std::unique_ptr<WebServiceStandIn> m_https;
    std::unique_ptr<WebServiceStandIn> m_http;
    std::unique_ptr<SyncServiceStandIn> m_service;
    std::unique_ptr<SyncServiceStandIn> m_plainService;
};

void TestSyncServiceStandIn::initTestCase()
{
    QVERIFY(m_home.isValid());
    // Set before the first proxy or settings object is used, so that paths derived from the home
    // directory lead into the temporary one.
    qputenv("HOME", m_home.path().toUtf8());
    QStandardPaths::setTestModeEnabled(true);
    // The types have to be registered before the first document is created or carried by a signal.
    Document::registerMetaTypes();
    Document::registerDocumentTypes();
    QVERIFY(LoopbackTls::trustAuthority());
    m_https = std::make_unique<WebServiceStandIn>(LoopbackTls::serverConfiguration());
    m_http = std::make_unique<WebServiceStandIn>();
    QVERIFY(m_https->isListening() && m_http->isListening());
    // Set for this session only. It goes with the cases that connect over plain http.
    Settings::global()->setValue(
        Settings::General_UnencryptedConnection, true, Settings::SessionOnly);
}

void TestSyncServiceStandIn::init()
{
    // The old routes go first. The new service is constructed before the assignment destroys the
    // previous one, so clearing afterwards would take the new service's routes along.
    m_https->removeRoutes();
    m_http->removeRoutes();
    m_service = std::make_unique<SyncServiceStandIn>(m_https.get());
    m_plainService = std::make_unique<SyncServiceStandIn>(m_http.get());
    for (SyncServiceStandIn *service : { m_service.get(), m_plainService.get() }) {
        // Each service keeps its own accounts, so both need them; a document added to one is not
        // seen through the other.
        service->addAccount(email, passwordHash);
        service->addAccount(otherEmail, passwordHash);
    }
    // Requests that reach the http server without credentials are taken as this account's. The
    // https service has no such exception.
    m_plainService->acceptWithoutCredentials(email);
}

void TestSyncServiceStandIn::cleanup()
{
    // The pool is one instance for the whole process. Deleting it after each test keeps groups met
    // in one test from being found in the next.
    RemoteGroupPool::deleteInstance();
}

Documents TestSyncServiceStandIn::create(RemoteDocumentsProxy *proxy, const Documents &documents)
{
    // The spy is in place before the call, so the answer cannot slip by. If the service refuses
    // the create, no created signal comes and the caller gets an empty list after the wait.
    QSignalSpy created(proxy, &RemoteDocumentsProxy::created);
    proxy->create(documents);
    return firstArgument<Documents>(created);
}

// An empty token asks for the full listing, any other for the changes since that token. The
// returned token is the one to pass for the next step.
QPair<Documents, QString> TestSyncServiceStandIn::list(
    RemoteDocumentsProxy *proxy, const QString &token)
{
    QSignalSpy batch(proxy, &RemoteDocumentsProxy::gotBatch);
    QSignalSpy finished(proxy, &RemoteDocumentsProxy::getFinished);
    if (token.isEmpty())
        proxy->getAll();
    else
        proxy->getRevision(token);
    // Waits for the end of the listing, not for a batch: a listing without documents may bring no
    // batch at all, and that has to give an empty list and still a token.
    const QString newToken = firstArgument<QString>(finished);
    // Only the first batch is handed back, so a test using this helper has to keep its listing
    // within one batch.
    return { batch.isEmpty() ? Documents() : batch.first().at(0).value<Documents>(), newToken };
}

void TestSyncServiceStandIn::createEchoesIdsAndRefusesKnownUuids()
{
    RemoteDocumentsProxy proxy(account());
    // Two documents in one request: the answer has to keep their order, since the checks below
    // match Alpha and Beta by position.
    const Documents created = create(&proxy,
        { newDocument(u"Alpha"_s, u"{aaaaaaaa-0000-4000-8000-000000000001}"_s),
            newDocument(u"Beta"_s, u"{aaaaaaaa-0000-4000-8000-000000000002}"_s) });
    QCOMPARE(created.size(), 2);
    QVERIFY(created[0].remoteId != 0 && created[1].remoteId != created[0].remoteId);
    QCOMPARE(created[0].version, u"1"_s);
    QCOMPARE(created[0].document->fieldValue<QString>(Document::UuidField),
        u"{aaaaaaaa-0000-4000-8000-000000000001}"_s);
    QCOMPARE(created[1].document->fieldValue<QString>(Document::TitleField), u"Beta"_s);

    // The retry of a create whose answer was lost: nothing is created twice.
    QSignalSpy failed(&proxy, &RemoteDocumentsProxy::createFailed);
    // Gamma is new, but Alpha's uuid is known and sent in capitals here. The clash is found
    // whatever the case, and it refuses the whole request, so the count below stays at 2 and does
    // not become 3 with Gamma.
    proxy.create({ newDocument(u"Gamma"_s, u"{aaaaaaaa-0000-4000-8000-000000000003}"_s),
        newDocument(u"Alpha again"_s, u"{AAAAAAAA-0000-4000-8000-000000000001}"_s) });
    const ApiError clash = firstArgument<ApiError>(failed);
    QCOMPARE(clash.errorType(), ApiError::UUIDCLASH);
    // Only the clashing uuid is named, in lower case and without braces, whatever way the client
    // wrote it.
    QCOMPARE(clash.uuidList(), QStringList { u"aaaaaaaa-0000-4000-8000-000000000001"_s });
    QCOMPARE(m_service->state(email)[u"documents"_s].toArray().size(), 2);

    // A service may name no UUID at all.
    m_service->setClashesNameUuids(false);
    // Drops any entry left from the earlier refusal, so that the next error read belongs to this
    // call.
    failed.clear();
    proxy.create({ newDocument(u"Alpha again"_s, u"{aaaaaaaa-0000-4000-8000-000000000001}"_s) });
    const ApiError bare = firstArgument<ApiError>(failed);
    QCOMPARE(bare.errorType(), ApiError::UUIDCLASH);
    // The error type alone has to tell the client what happened; it cannot count on learning which
    // of its documents clashed.
    QVERIFY(bare.uuidList().isEmpty());
}

void TestSyncServiceStandIn::listingFromATokenNamesEveryDocument()
{
    RemoteDocumentsProxy proxy(account());
    const quint64 kept = m_service->addDocument(email,
        { { u"type"_s, u"Book"_s },
            { u"fields"_s, QJsonObject { { u"TitleField"_s, u"Kept"_s } } } });
    const quint64 edited = m_service->addDocument(email,
        { { u"type"_s, u"Book"_s },
            { u"fields"_s, QJsonObject { { u"TitleField"_s, u"Before"_s } } } });
    // The first listing has no token to start from, so both documents come in full, in the order
    // they were added. Its token marks the state that the edits below are measured against.
    const auto [all, token] = list(&proxy, {});
    QCOMPARE(titles(all), (QStringList { u"Kept"_s, u"Before"_s }));
    QVERIFY(!token.isEmpty());

    QVERIFY(m_service->editDocument(email, edited, { { u"TitleField"_s, u"After"_s } }));
    const quint64 added = m_service->addDocument(
        email, { { u"fields"_s, QJsonObject { { u"TitleField"_s, u"New"_s } } } });
    const auto [changes, next] = list(&proxy, token);
    // Measured from the token, Kept has not changed and comes as an id only, After was edited and
    // comes whole with version 2, and New was added later and comes whole too. Naming the
    // unchanged ones matters, because a client sees a removal by an id that is missing.
    QCOMPARE(titles(changes), (QStringList { u"<id only>"_s, u"After"_s, u"New"_s }));
    QCOMPARE(changes[0].remoteId, kept);
    QCOMPARE(changes[0].status, RemoteEnums::ObjectUnchanged);
    QCOMPARE(changes[1].version, u"2"_s);
    QCOMPARE(changes[2].remoteId, added);
    // Edits move the token on; with an unmoved token the next listing would report the same
    // changes again.
    QVERIFY(next != token);

    QVERIFY(m_service->removeDocument(email, kept));
    const auto [afterRemoval, last] = list(&proxy, next);
    // Three documents less the removed one leaves two. Neither changed since the second token, so
    // both come as ids, and the removed one shows by its absence alone.
    QCOMPARE(afterRemoval.size(), 2);
    QCOMPARE(titles(afterRemoval), (QStringList { u"<id only>"_s, u"<id only>"_s }));
    Q_UNUSED(last);
}

void TestSyncServiceStandIn::updateChecksVersions()
{
    RemoteDocumentsProxy proxy(account());
    Documents created
        = create(&proxy, { newDocument(u"Draft"_s, u"{bbbbbbbb-0000-4000-8000-000000000001}"_s) });
    QCOMPARE(created.size(), 1);
    // The copy keeps the remote id and version 1 from the answer, which the first update needs to
    // be accepted.
    RemoteDocument record = created.first();
    record.document->setFieldValue(Document::TitleField, u"Final"_s);

    QSignalSpy updated(&proxy, &RemoteDocumentsProxy::updated);
    QSignalSpy failed(&proxy, &RemoteDocumentsProxy::updateFailed);
    proxy.update(record);
    const Documents confirmed = firstArgument<Documents>(updated);
    QCOMPARE(confirmed.size(), 1);
    // The accepted update raises the version from 1 to 2, and the answer tells the client the
    // number to send next time.
    QCOMPARE(confirmed.first().version, u"2"_s);
    QCOMPARE(confirmed.first().document->fieldValue<QString>(Document::TitleField), u"Final"_s);

    // Another client saved meanwhile: the version 2 this client holds is out of date.
    QVERIFY(m_service->bumpDocumentVersion(email, record.remoteId));
    // The record still carries version 1 from its creation. Setting 2 makes it the client's true
    // last known state, so the refusal comes from the other save and not from an older number.
    record.version = u"2"_s;
    record.document->setFieldValue(Document::TitleField, u"Lost?"_s);
    proxy.update(record);
    const ApiError error = firstArgument<ApiError>(failed);
    QCOMPARE(error.errorType(), ApiError::OUTOFDATE);
    QCOMPARE(error.documentIdList(), QList<quint64> { record.remoteId });
    const QJsonObject stored = m_service->state(email)[u"documents"_s].toArray()[0].toObject();
    // The refused update leaves nothing behind: the title is still the one from the first update,
    // and the version is the 3 from the other save. The state calls the field "title", although
    // the document API names it TitleField.
    QCOMPARE(stored[u"fields"_s].toObject()[u"title"_s].toString(), u"Final"_s);
    QCOMPARE(stored[u"version"_s].toString(), u"3"_s);
}

void TestSyncServiceStandIn::unlinkAndLookup()
{
    RemoteDocumentsProxy proxy(account());
    const quint64 first = m_service->addDocument(
        email, { { u"fields"_s, QJsonObject { { u"TitleField"_s, u"First"_s } } } });
    const quint64 second = m_service->addDocument(
        email, { { u"fields"_s, QJsonObject { { u"TitleField"_s, u"Second"_s } } } });

    // lookedUp is overloaded, so the spy has to be told which signature it watches.
    QSignalSpy lookedUp(&proxy, qOverload<Documents>(&RemoteDocumentsProxy::lookedUp));
    QMultiMap<QString, QString> urns;
    urns.insert(u"quillery-id"_s, QString::number(second));
    // An id that no document has. It is left out of the answer and does not make the lookup fail,
    // so just the document asked for beside it comes back.
    urns.insert(u"quillery-id"_s, u"999999"_s);
    proxy.lookup(urns);
    QCOMPARE(titles(firstArgument<Documents>(lookedUp)), QStringList { u"Second"_s });

    // A removal is confirmed once; retried, the document is no longer there to confirm.
    QSignalSpy unlinked(&proxy, &RemoteDocumentsProxy::unlinked);
    RemoteDocument removed;
    removed.remoteId = first;
    removed.remoteGroupId = 0;
    // The removal is described by id, group and status; no document content is needed.
    removed.status = RemoteEnums::ObjectRemoved;
    // Both attempts end in the unlinked signal. The first confirms one document and the second
    // none, so a client has to take an empty confirmation as a removal that is already done.
    for (int attempt = 0; attempt < 2; ++attempt) {
        proxy.unlink(removed);
        const Documents confirmed = firstArgument<Documents>(unlinked);
        QCOMPARE(confirmed.size(), attempt == 0 ? 1 : 0);
        QVERIFY(confirmed.isEmpty() || confirmed.first().remoteId == first);
    }
    QCOMPARE(m_service->state(email)[u"documents"_s].toArray().size(), 1);
}

void TestSyncServiceStandIn::accountsAreApartAndCredentialsChecked()
{
    // Only the second account gets a document, so the empty listing below shows that the first
    // account does not see it.
    m_service->addDocument(
        otherEmail, { { u"fields"_s, QJsonObject { { u"TitleField"_s, u"Theirs"_s } } } });
    RemoteDocumentsProxy mine(account(email));
    RemoteDocumentsProxy theirs(account(otherEmail));
    QCOMPARE(list(&mine, {}).first.size(), 0);
    QCOMPARE(titles(list(&theirs, {}).first), QStringList { u"Theirs"_s });

    // Over plain http the client sends no credentials: the service takes them for one account.
    m_plainService->addDocument(
        email, { { u"fields"_s, QJsonObject { { u"TitleField"_s, u"Plain"_s } } } });
    RemoteDocumentsProxy plain(account(email, false));
    QCOMPARE(titles(list(&plain, {}).first), QStringList { u"Plain"_s });

    // The address is a known one and only the hash is wrong, so the refusal comes from checking
    // the credentials and not from a missing account.
    RemoteDocumentsProxy stranger(Account(email, u"wrong"_s, m_https->url()));
    QSignalSpy failed(&stranger, &RemoteDocumentsProxy::getFailed);
    stranger.getAll();
    QCOMPARE(firstArgument<ApiError>(failed).errorType(), ApiError::AUTHORISATIONFAILED);
}

void TestSyncServiceStandIn::groupsWithFoldersAndVersions()
{
    RemoteGroupsProxy proxy(account());
    QSignalSpy created(&proxy, &RemoteGroupsProxy::created);
    QSignalSpy createFailed(&proxy, &RemoteGroupsProxy::createFailed);
    QSignalSpy updated(&proxy, &RemoteGroupsProxy::updated);
    QSignalSpy updateFailed(&proxy, &RemoteGroupsProxy::updateFailed);
    QSignalSpy got(&proxy, &RemoteGroupsProxy::got);

    // The group and folders live on the stack and the remote records point to them, so they must
    // outlast the calls that send them.
    SharedGroup shared(u"Lab"_s, nullptr, nullptr, nullptr);
    shared.setUuid(u"cccccccc-0000-4000-8000-000000000001"_s);
    Folder reading(u"Reading"_s, nullptr, nullptr, nullptr);
    reading.setUuid(Quillery::Uuid::fromString(u"dddddddd-0000-4000-8000-000000000001"_s));
    RemoteFolder newFolder;
    newFolder.folder = &reading;
    newFolder.status = RemoteEnums::ObjectCreated;
    RemoteGroup group;
    group.group = &shared;
    group.localId = 7;
    group.type = RemoteEnums::SharedGroupType;
    group.status = RemoteEnums::ObjectCreated;
    group.folders = { newFolder };
    proxy.create(group);
    const QList<RemoteGroup> answer = firstArgument<QList<RemoteGroup>>(created);
    QCOMPARE(answer.size(), 1);
    QVERIFY(answer.first().remoteId != 0);
    QCOMPARE(answer.first().folders.size(), 1);
    // Keeps the folder as the service knows it. Its remote id is needed below, since the client's
    // own record has none yet.
    const RemoteFolder serverFolder = answer.first().folders.first();
    QCOMPARE(serverFolder.folder->name(), u"Reading"_s);
    QCOMPARE(serverFolder.version, 1);

    // The same group again (its first answer lost): a clash names the group's UUID.
    proxy.create(group);
    const ApiError clash = firstArgument<ApiError>(createFailed);
    QCOMPARE(clash.errorType(), ApiError::UUIDCLASH);
    // Checked with contains, as the folder sent along is known to the service too and may be named
    // beside the group.
    QVERIFY(clash.uuidList().contains(u"cccccccc-0000-4000-8000-000000000001"_s));

    // A rename from version 1 passes and raises it; a second one from version 1 is out of date.
    group.remoteId = answer.first().remoteId;
    group.status = RemoteEnums::ObjectModified;
    // A copy of the record for creation, turned into an update by giving it the server's id, the
    // modified status and the version it is based on. The original stays as it was for the clash
    // further down.
    RemoteFolder renamed = newFolder;
    renamed.remoteId = serverFolder.remoteId;
    renamed.status = RemoteEnums::ObjectModified;
    renamed.version = 1;
    // The records refer to this one object, so the new name is sent by each record that points to
    // it, newFolder included.
    reading.setName(u"Read"_s);
    group.folders = { renamed };
    proxy.update(group);
    QCOMPARE(firstArgument<QList<RemoteGroup>>(updated).first().folders.first().version, 2);
    // The very same request again: it still claims version 1 while the first rename has raised the
    // folder to 2.
    proxy.update(group);
    QCOMPARE(firstArgument<ApiError>(updateFailed).errorType(), ApiError::OUTOFDATE);

    // A folder UUID the account holds already, sent for creation in another group.
    RemoteGroup personal;
    personal.type = RemoteEnums::PersonalGroupType;
    personal.status = RemoteEnums::ObjectModified;
    // newFolder still has the status for creation and the uuid that the Lab group already holds.
    // The clash shows that folder uuids are unique across the account and not just within a group.
    personal.folders = { newFolder };
    proxy.update(personal);
    const ApiError folderClash = firstArgument<ApiError>(updateFailed);
    QCOMPARE(folderClash.errorType(), ApiError::UUIDCLASH);
    QCOMPARE(folderClash.uuidList(), QStringList { u"dddddddd-0000-4000-8000-000000000001"_s });

    const quint64 adminGroup = m_service->addGroup(email, u"Admin's"_s);
    const quint64 inbox = m_service->addFolder(email, adminGroup, u"Inbox"_s);
    QVERIFY(inbox != 0);
    QVERIFY(m_service->addFolder(email, adminGroup, u"Old"_s, inbox) != 0);
    proxy.get();
    const QList<RemoteGroup> listed = firstArgument<QList<RemoteGroup>>(got);
    // The personal library, Lab and the group added through the service, in that order; the
    // refused requests have added nothing.
    QCOMPARE(listed.size(), 3);
    QCOMPARE(listed[0].type, RemoteEnums::PersonalGroupType);
    QCOMPARE(listed[1].folders.first().folder->name(), u"Read"_s);
    QCOMPARE(listed[2].remoteId, adminGroup);
    QCOMPARE(listed[2].folders.size(), 2);
    // By default the parent is given by its remote id, and the parent's uuid stays null.
    QCOMPARE(listed[2].folders[1].parentRemoteId, inbox);
    QVERIFY(listed[2].folders[1].parentUuid.isNull());

    // A service may name a folder's parent by its UUID alone.
    m_service->setParentsNamedByUuid(true);
    proxy.get();
    const QList<RemoteGroup> again = firstArgument<QList<RemoteGroup>>(got);
    // Switched back before the comparisons, since the steps that follow check parents by remote id
    // again.
    m_service->setParentsNamedByUuid(false);
    QCOMPARE(again.size(), 3);
    QCOMPARE(again[2].folders.size(), 2);
    // With parents named by uuid the id is 0. A client that reads only the id would put Old at the
    // top level, so it has to match the uuid with that of Inbox.
    QCOMPARE(again[2].folders[1].parentRemoteId, 0u);
    QCOMPARE(again[2].folders[1].parentUuid, listed[2].folders[0].folder->uuid());

    // Folders are moved in the order sent: Inbox below Old while Old is still below Inbox is
    // refused, and the same swap sent the other way round passes.
    SharedGroup admins(u"Admin's"_s, nullptr, nullptr, nullptr);
    Folder inboxFolder(u"Inbox"_s, nullptr, nullptr, nullptr);
    Folder oldFolder(u"Old"_s, nullptr, nullptr, nullptr);
    // Moves Inbox under Old. Version 1 is right for both folders, as neither has been changed
    // since it was added.
    RemoteFolder inboxMoved;
    inboxMoved.folder = &inboxFolder;
    inboxMoved.remoteId = inbox;
    inboxMoved.status = RemoteEnums::ObjectModified;
    inboxMoved.parentRemoteId = listed[2].folders[1].remoteId;
    inboxMoved.version = 1;
    // The copy takes over the status and version 1; the folder, its id and the parent are then set
    // for Old, where parent 0 puts it at the top level.
    RemoteFolder oldMoved = inboxMoved;
    oldMoved.folder = &oldFolder;
    oldMoved.remoteId = listed[2].folders[1].remoteId;
    oldMoved.parentRemoteId = 0;
    RemoteGroup swapped;
    swapped.group = &admins;
    swapped.remoteId = adminGroup;
    swapped.type = RemoteEnums::SharedGroupType;
    swapped.status = RemoteEnums::ObjectModified;
    swapped.folders = { inboxMoved, oldMoved };
    proxy.update(swapped);
    QCOMPARE(firstArgument<ApiError>(updateFailed).errorType(), ApiError::INVALIDCOMMAND);
    // The same two moves in the other order: Old goes to the top first, and then Inbox can go
    // below it without a loop. Both still send version 1, so this also shows that the refused
    // request changed neither folder.
    swapped.folders = { oldMoved, inboxMoved };
    proxy.update(swapped);
    const RemoteGroup afterSwap = firstArgument<QList<RemoteGroup>>(updated).first();
    QCOMPARE(afterSwap.folders.size(), 2);
    // The folders are answered in their old order, Inbox first, although Old was sent first: entry
    // 0 now has Old as its parent, and entry 1 has none.
    QCOMPARE(afterSwap.folders[0].parentRemoteId, oldMoved.remoteId);
    QCOMPARE(afterSwap.folders[1].parentRemoteId, 0u);

    // Removing a group takes its documents along, and a retried removal is confirmed.
    m_service->addDocument(
        email, { { u"fields"_s, QJsonObject { { u"TitleField"_s, u"In"_s } } } }, adminGroup);
    QSignalSpy unlinked(&proxy, &RemoteGroupsProxy::unlinked);
    RemoteGroup gone;
    gone.remoteId = adminGroup;
    gone.type = RemoteEnums::SharedGroupType;
    gone.status = RemoteEnums::ObjectRemoved;
    // Unlike a document's removal, the second attempt names the group again, so the client can
    // treat both answers alike.
    for (int attempt = 0; attempt < 2; ++attempt) {
        proxy.unlink(gone);
        QCOMPARE(firstArgument<QList<RemoteGroup>>(unlinked).first().remoteId, adminGroup);
    }
    // The document added to the group was the account's only one, so nothing is left. Of the three
    // groups the personal library and Lab remain.
    QCOMPARE(m_service->state(email)[u"documents"_s].toArray().size(), 0);
    QCOMPARE(m_service->state(email)[u"groups"_s].toArray().size(), 2);
}

void TestSyncServiceStandIn::membersInformation()
{
    RemoteMembersProxy proxy(account());
    QSignalSpy got(&proxy, &RemoteMembersProxy::gotInformation);
    proxy.information(QString());
    // The limit of 5 is what a new account answers with, before a test sets its own information.
    // Reading it through firstArgument empties the spy, so first() below belongs to the second
    // call.
    QCOMPARE(firstArgument<RemotePolicyLimits>(got).maximumSharedCollections, 5u);

    // Replaces the content inside the answer's root. The policy arrives as the signal's first
    // argument and the messages as its third.
    m_service->setInformation(email,
        "<m:policy><m:limits><m:sharedCollections>2</m:sharedCollections></m:limits></m:policy>"
        "<m:messages><m:message m:id=\"HELLO\">Welcome</m:message></m:messages>");
    proxy.information(QString());
    QVERIFY(got.wait(10000));
    QCOMPARE(got.first().at(0).value<RemotePolicyLimits>().maximumSharedCollections, 2u);
    QCOMPARE(got.first().at(2).value<QList<RemoteMessage>>().size(), 1);
}

void TestSyncServiceStandIn::filesByHash()
{
    const QByteArray content = "%PDF-1.4\n1 0 obj << >> endobj\n%%EOF\n";
    // The key the service files content under: the SHA-1 of the bytes, in lower case hex digits.
    const QString hash
        = QString::fromLatin1(QCryptographicHash::hash(content, QCryptographicHash::Sha1).toHex());
    const QString path = m_home.filePath(u"paper.pdf"_s);
    QFile local(path);
    QVERIFY(local.open(QIODevice::WriteOnly) && local.write(content) == content.size());
    // Closing writes the buffered bytes out, so the proxy reads a complete file whose content fits
    // the hash.
    local.close();
    const quint64 first = m_service->addDocument(
        email, { { u"fields"_s, QJsonObject { { u"TitleField"_s, u"One"_s } } } });
    const quint64 second = m_service->addDocument(
        email, { { u"fields"_s, QJsonObject { { u"TitleField"_s, u"Two"_s } } } });

    RemoteFilesProxy proxy(account(), nullptr);
    QSignalSpy created(&proxy, &RemoteFilesProxy::created);
    RemoteFile file;
    file.documentId = first;
    file.uri = QUrl::fromLocalFile(path);
    file.hash = hash;
    // Unknown content is asked for, then sent; known content is linked by its hash alone.
    proxy.create(file);
    // A single signal ends the whole exchange, the request by hash and the sending of the content
    // after it.
    QCOMPARE(firstArgument<RemoteFile>(created).hash, hash);
    QCOMPARE(m_service->fileContent(hash), content);
    // Clears the record of the first exchange, so that the count below covers the second create
    // alone.
    m_https->clearRequests();
    file.documentId = second;
    proxy.create(file);
    QCOMPARE(firstArgument<RemoteFile>(created).hash, hash);
    // One request means that the content was not sent again: the hash was enough to link it to the
    // second document.
    QCOMPARE(m_https->requests().size(), 1);
    const QJsonArray documents = m_service->state(email)[u"documents"_s].toArray();
    // Both documents list the same hash, so one stored content serves the two of them.
    QCOMPARE(documents[0].toObject()[u"files"_s].toArray(), QJsonArray { hash });
    QCOMPARE(documents[1].toObject()[u"files"_s].toArray(), QJsonArray { hash });

    // The listing names where to fetch it; a cut download fails, the next one arrives whole.
    RemoteDocumentsProxy documentsProxy(account());
    const Documents listed = list(&documentsProxy, {}).first;
    const QList<DocumentFile> files = listed[0].document->files();
    QCOMPARE(files.size(), 1);
    // Takes the address from the listing and the hash from the file itself. The hash names the
    // content that is expected to arrive.
    RemoteFile download;
    download.documentId = first;
    download.hash = hash;
    download.uri = files.first().remoteFile();
    download.document = listed[0].document;
    QSignalSpy got(&proxy, &RemoteFilesProxy::got);
    QSignalSpy getFailed(&proxy, &RemoteFilesProxy::getFailed);
    // Spoils one download only, so the identical call after it gets through and fetches the whole
    // file.
    m_service->failNext(u"files/download"_s, 1, { FaultKind::CutBody, 0 });
    proxy.get(download, QDir(m_home.filePath(u"Downloaded"_s)));
    QVERIFY(getFailed.wait(10000));
    proxy.get(download, QDir(m_home.filePath(u"Downloaded"_s)));
    QFile fetched(firstArgument<RemoteFile>(got).uri.toLocalFile());
    QVERIFY(fetched.open(QIODevice::ReadOnly));
    QCOMPARE(fetched.readAll(), content);
    // Or by a path on the service.
    m_service->setRelativeFileUris(true);
    // The address has no scheme or host in this mode, so whoever fetches it has to resolve it
    // against the service's own address.
    QCOMPARE(list(&documentsProxy, {}).first[0].document->files().first().remoteFile(),
        QUrl(u"/files/"_s + hash));
    m_service->setRelativeFileUris(false);

    QSignalSpy unlinked(&proxy, &RemoteFilesProxy::unlinked);
    // The record still names the second document from the linking above and has to be pointed back
    // at the first.
    file.documentId = first;
    proxy.unlink(file);
    QCOMPARE(firstArgument<QList<RemoteFile>>(unlinked).size(), 1);
    // Only the link of the first document is gone; the request does not name the second one.
    QCOMPARE(m_service->state(email)[u"documents"_s].toArray()[0].toObject()[u"files"_s].toArray(),
        QJsonArray());

    // A file shared by upload is kept by its hash without a document.
    QSignalSpy uploaded(&proxy, &RemoteFilesProxy::uploaded);
    // Differs from the first content, so its hash is new to the service and finding it later
    // proves the upload.
    const QByteArray shared = "%PDF-1.4\n% shared\n%%EOF\n";
    const QString sharedPath = m_home.filePath(u"shared.pdf"_s);
    QFile sharedFile(sharedPath);
    QVERIFY(sharedFile.open(QIODevice::WriteOnly) && sharedFile.write(shared) == shared.size());
    sharedFile.close();
    RemoteFile upload;
    upload.uri = QUrl::fromLocalFile(sharedPath);
    upload.hash
        = QString::fromLatin1(QCryptographicHash::hash(shared, QCryptographicHash::Sha1).toHex());
    proxy.upload(upload);
    QCOMPARE(firstArgument<RemoteFile>(uploaded).hash, upload.hash);
    QCOMPARE(m_service->fileContent(upload.hash), shared);

    // Content of another account's documents is not handed out.
    RemoteFilesProxy stranger(account(otherEmail), nullptr);
    QSignalSpy strangerFailed(&stranger, &RemoteFilesProxy::getFailed);
    // The record is the one that worked for the owner. Only the account differs, so the failure is
    // down to who asks.
    stranger.get(download, QDir(m_home.filePath(u"Elsewhere"_s)));
    QVERIFY(strangerFailed.wait(10000));
}

void TestSyncServiceStandIn::annotationsWithRevisions()
{
    const quint64 document = m_service->addDocument(
        email, { { u"fields"_s, QJsonObject { { u"TitleField"_s, u"Annotated"_s } } } });
    RemoteAnnotationsProxy proxy(account());
    QSignalSpy created(&proxy, &RemoteAnnotationsProxy::created);
    QSignalSpy createFailed(&proxy, &RemoteAnnotationsProxy::createFailed);
    QSignalSpy updated(&proxy, &RemoteAnnotationsProxy::updated);
    QSignalSpy updateFailed(&proxy, &RemoteAnnotationsProxy::updateFailed);
    QSignalSpy gotIds(&proxy, &RemoteAnnotationsProxy::gotIds);
    QSignalSpy got(&proxy, &RemoteAnnotationsProxy::got);
    QSignalSpy removed(&proxy, &RemoteAnnotationsProxy::removed);

    // Two kinds of annotation in one request. The signals bring them back apart, highlights as the
    // first argument and sticky notes as the second, which is why the note's revision is read at
    // index 1.
    proxy.create({ highlight(document), stickyNote(document, u"first"_s, 0) });
    QVERIFY(created.wait(10000));
    QCOMPARE(created.first().at(1).value<Annotations>().first().revision, 1u);

    // Revision 0 marks a note that was not on the server, but its uuid is there already, so the
    // service refuses it in the same way as a document.
    proxy.create({ stickyNote(document, u"again"_s, 0) });
    const ApiError clash = firstArgument<ApiError>(createFailed);
    QCOMPARE(clash.errorType(), ApiError::UUIDCLASH);
    QCOMPARE(clash.uuidList(), QStringList { u"11111111-2222-4333-8444-000000000002"_s });

    // Based on revision 1, the one the service holds, so it is accepted and the revision becomes
    // 2.
    proxy.update({ stickyNote(document, u"second"_s, 1) });
    QVERIFY(updated.wait(10000));
    QCOMPARE(updated.first().at(1).value<Annotations>().first().revision, 2u);
    // Again based on 1 while the service is at 2: the client has missed a change and is told so,
    // and its text is not stored.
    proxy.update({ stickyNote(document, u"stale"_s, 1) });
    QCOMPARE(firstArgument<ApiError>(updateFailed).errorType(), ApiError::OUTOFDATE);

    // Another client edits the note: the id listing shows the new revision, the fetch its text.
    QVERIFY(
        m_service->editStickyNote(email, u"{11111111-2222-4333-8444-000000000002}"_s, u"theirs"_s));
    proxy.getIds();
    QVERIFY(gotIds.wait(10000));
    // The listing brings one highlight and one note. The edit made on the service's side has
    // raised the note from 2 to 3.
    QCOMPARE(gotIds.first().at(0).value<Annotations>().size(), 1);
    const Annotations ids = gotIds.first().at(1).value<Annotations>();
    QCOMPARE(ids.size(), 1);
    QCOMPARE(ids.first().revision, 3u);
    // The records from the id listing are passed back as they came to fetch the full annotations.
    proxy.get(ids);
    QVERIFY(got.wait(10000));
    QCOMPARE(got.first().at(1).value<Annotations>().first().annotation->note(), u"theirs"_s);

    // Removed on the web and sent again under its uuid: its revision goes on from the last, so
    // that a client holding that one fetches it again.
    QVERIFY(m_service->removeAnnotation(email, u"{11111111-2222-4333-8444-000000000002}"_s));
    // The spy still holds the signal of the first create, since it was read with first() and not
    // taken out; without this the check below would read the old revision.
    created.clear();
    proxy.create({ stickyNote(document, u"back"_s, 3) });
    QVERIFY(created.wait(10000));
    // The removed note had reached revision 3, so its return gets 4. Starting again at 1 would
    // look older than what another client holds.
    QCOMPARE(created.first().at(1).value<Annotations>().first().revision, 4u);

    // Removing the document removes its annotations; a retried removal is confirmed.
    proxy.remove({ highlight(document) });
    QVERIFY(removed.wait(10000));
    QCOMPARE(removed.first().at(0).value<Annotations>().size(), 1);
    QVERIFY(m_service->removeDocument(email, document));
    // The highlight went by the call above and the note with its document, so none are left.
    QCOMPARE(m_service->state(email)[u"annotations"_s].toArray().size(), 0);
}

void TestSyncServiceStandIn::faults_data()
{
    QTest::addColumn<QString>("route");
    QTest::addColumn<Fault>("fault");
    // Says whether the spoiled call still adds a document to the account; that decides how the
    // repeated call has to end.
    QTest::addColumn<bool>("applied");
    // An ApiError type, or -2 where the row does not check the type, as for connections that are
    // dropped or cut.
    QTest::addColumn<int>("errorType");
    QTest::addColumn<bool>("tls");

    const Fault unavailable { FaultKind::Status, 503 };
    const Fault drop { FaultKind::Drop, 0 };
    const Fault cut { FaultKind::CutBody, 0 };
    const Fault applyThenDrop { FaultKind::ApplyThenDrop, 0 };
    QTest::newRow("create: 503") << u"documents/create"_s << unavailable << false
                                 << int(ApiError::SERVICEUNAVAILABLE) << true;
    QTest::newRow("create: drop") << u"documents/create"_s << drop << false << -2 << true;
    // The service has handled the request by the time the answer is cut, so the document exists
    // although the client sees a failure.
    QTest::newRow("create: cut body") << u"documents/create"_s << cut << true << -2 << true;
    QTest::newRow("create: applied, reply dropped")
        << u"documents/create"_s << applyThenDrop << true << -2 << true;
    QTest::newRow("listing: 500") << u"documents/get"_s << Fault { FaultKind::Status, 500 } << false
                                  << int(ApiError::UNKNOWN) << true;
    QTest::newRow("listing: cut body") << u"documents/get"_s << cut << false << -2 << true;
    // The slow row ends in success and leaves the test early, so its error type is not looked at.
    QTest::newRow("create: slow answer")
        << u"documents/create"_s << Fault { FaultKind::Slow, 0, 300, 64 } << true << 0 << true;
    QTest::newRow("groups: drop") << u"groups/get"_s << drop << false << -2 << true;
    QTest::newRow("create over http: drop")
        << u"documents/create"_s << drop << false << -2 << false;
    // The request is carried out here too, but a listing changes nothing, so it counts as not
    // applied and the repeated call has to pass.
    QTest::newRow("listing over http: applied, reply dropped")
        << u"documents/get"_s << applyThenDrop << false << -2 << false;
    QTest::newRow("members: 503") << u"members/information"_s << unavailable << false
                                  << int(ApiError::SERVICEUNAVAILABLE) << true;
}

// A fault spoils the call it is set for, changes the server or not as its kind says, and the
// next call passes.
void TestSyncServiceStandIn::faults()
{
    QFETCH(QString, route);
    QFETCH(Fault, fault);
    QFETCH(bool, applied);
    QFETCH(int, errorType);
    QFETCH(bool, tls);

    // The fault, the counts and the state all have to come from the service behind the server that
    // the proxies use.
    SyncServiceStandIn *service = tls ? m_service.get() : m_plainService.get();
    RemoteDocumentsProxy documents(account(email, tls));
    RemoteGroupsProxy groups(account(email, tls));
    RemoteMembersProxy members(account(email, tls));
    QSignalSpy createFailed(&documents, &RemoteDocumentsProxy::createFailed);
    QSignalSpy getFailed(&documents, &RemoteDocumentsProxy::getFailed);
    QSignalSpy groupsFailed(&groups, &RemoteGroupsProxy::getFailed);
    QSignalSpy membersFailed(&members, &RemoteMembersProxy::informationFailed);
    QSignalSpy created(&documents, &RemoteDocumentsProxy::created);
    QSignalSpy listed(&documents, &RemoteDocumentsProxy::getFinished);
    QSignalSpy got(&groups, &RemoteGroupsProxy::got);
    QSignalSpy informed(&members, &RemoteMembersProxy::gotInformation);

    // Each route has its own pair of signals. The two pointers pick the matching spies, so that
    // the checks below are written once for all rows.
    QSignalSpy *failed = nullptr;
    QSignalSpy *passed = nullptr;
    std::function<void()> call;
    if (route == u"documents/create"_s) {
        failed = &createFailed;
        passed = &created;
        // Called twice in a row with the same uuid, so the second create clashes if the first one
        // reached the service's state.
        call = [&documents] {
            documents.create(newDocument(u"Once"_s, u"{eeeeeeee-0000-4000-8000-000000000001}"_s));
        };
    } else if (route == u"documents/get"_s) {
        failed = &getFailed;
        passed = &listed;
        call = [&documents] { documents.getAll(); };
        // These documents are added before the count is taken, so they do not pass for an effect
        // of the fault.
        for (int i = 0; i < 50; ++i) {
            service->addDocument(
                email, { { u"fields"_s, QJsonObject { { u"TitleField"_s, u"Listed"_s } } } });
        }
    } else if (route == u"groups/get"_s) {
        failed = &groupsFailed;
        passed = &got;
        call = [&groups] { groups.get(); };
    } else {
        failed = &membersFailed;
        passed = &informed;
        call = [&members] { members.information(QString()); };
    }
    const int documentsBefore = service->state(email)[u"documents"_s].toArray().size();

    service->failNext(route, 1, fault);
    call();
    if (fault.kind == FaultKind::Slow) {
        // Late and slow, but whole.
        QVERIFY(passed->wait(10000));
        // The account was empty before this call, so exactly one document means that the create
        // was carried out once despite the delay.
        QCOMPARE(service->state(email)[u"documents"_s].toArray().size(), 1);
        return;
    }
    QVERIFY(failed->wait(10000));
    const ApiError error = failed->first().at(0).value<ApiError>();
    if (errorType != -2)
        QCOMPARE(int(error.errorType()), errorType);
    QCOMPARE(passed->size(), 0);
    const int documentsAfter = service->state(email)[u"documents"_s].toArray().size();
    // For a create the count goes from 0 to 1 if the service acted before the answer was lost, and
    // stays at 0 if it did not.
    QCOMPARE(documentsAfter > documentsBefore, applied);
    // One call even where the connection was dropped: without setResendsHandled a resend by the
    // network library does not add to the count.
    QCOMPARE(service->callCount(route), 1);

    call();
    if (applied) {
        // The retried create finds its document on the server.
        QVERIFY(failed->wait(10000));
        QCOMPARE(failed->last().at(0).value<ApiError>().errorType(), ApiError::UUIDCLASH);
    } else {
        QVERIFY(passed->wait(10000));
    }
    QCOMPARE(service->callCount(route), 2);
}

// With resends handled, the network library's resend of a create whose answer was dropped
// reaches the service, which finds the document it made and refuses it as a clash.
void TestSyncServiceStandIn::resendsHandled()
{
    RemoteDocumentsProxy documents(account(email, true));
    QSignalSpy createFailed(&documents, &RemoteDocumentsProxy::createFailed);
    const int before = m_service->state(email)[u"documents"_s].toArray().size();
    // Counts and documents are compared with their values from before the call, so the checks do
    // not depend on what the service held earlier.
    const int calls = m_service->callCount(u"documents/create"_s);
    m_service->setResendsHandled(true);
    m_service->failNext(u"documents/create"_s, 1, { FaultKind::ApplyThenDrop, 0 });
    documents.create(newDocument(u"Twice"_s, u"{eeeeeeee-0000-4000-8000-000000000002}"_s));
    // The result is stored and checked later, because a failing QVERIFY returns at once and would
    // skip switching the resends off again.
    const bool failed = createFailed.wait(10000);
    m_service->setResendsHandled(false);
    QVERIFY(failed);
    QCOMPARE(createFailed.first().at(0).value<ApiError>().errorType(), ApiError::UUIDCLASH);
    // Two calls for one create by the client: the first was applied and lost its answer, and the
    // second is the resend that met the clash.
    QCOMPARE(m_service->callCount(u"documents/create"_s), calls + 2);
    // Only one document was added, so the resend did not make a second copy.
    QCOMPARE(m_service->state(email)[u"documents"_s].toArray().size(), before + 1);
}

QPair<int, QByteArray> TestSyncServiceStandIn::send(const QByteArray &verb, const QString &path,
    const QString &query, const QByteArray &contentType, const QByteArray &body)
{
    QUrl url = m_https->url(path);
    // In strict mode Qt does not repair the query, so the service gets the items as the row wrote
    // them.
    url.setQuery(query, QUrl::StrictMode);
    QNetworkRequest request(url);
    // The request goes around the proxies, so it has to bring the credentials itself, as basic
    // authentication with the password hash in place of a password.
    request.setRawHeader(
        "Authorization", "Basic " + (email + u':' + passwordHash).toUtf8().toBase64());
    request.setRawHeader("User-Agent", "Quillery Desktop/1.0");
    // Left out for rows without a body, such as a listing, where an empty header would be one more
    // thing to refuse.
    if (!contentType.isEmpty())
        request.setRawHeader("Content-Type", contentType);
    // Declared before the reply. The manager is the reply's parent and would delete it, so the
    // unique_ptr has to let go of it first.
    QNetworkAccessManager network;
    std::unique_ptr<QNetworkReply> reply(network.sendCustomRequest(request, verb, body));
    QSignalSpy finished(reply.get(), &QNetworkReply::finished);
    // A status of -1 equals neither 200 nor 400, so a request without an answer fails the test
    // whichever result the row expects.
    if (!finished.wait(10000))
        return { -1, {} };
    return { reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), reply->readAll() };
}

namespace {

// The items that go with each request beside its own ones. The rows about the program's id and the
// locale write them out again with one item missing or changed.
const QString standardItems = u"av=1.0&id=QuilleryDesktop&cv=1.0&l=en-GB&ins=1f2e3d4c&osv=Linux"_s;

// Puts the XML declaration and the namespace around the inner part. The root's name is the
// method's, so it has to fit the path the request is sent to.
QByteArray request(const QByteArray &root, const QByteArray &inner)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<m:" + root
        + " xmlns:m=\"https://www.quillery.org/api\">" + inner + "</m:" + root + ">\n";
}

// A new document of the personal library as the API describes it, the parts given put in.
QByteArray newDocumentXml(const QByteArray &attributes = " m:isRead=\"true\"",
    const QByteArray &afterGroup = "<m:requestMetadata>false</m:requestMetadata>",
    const QByteArray &fields = "<m:type>JournalArticle</m:type><m:title>Strict</m:title>",
    const QByteArray &tail = "<m:version></m:version>",
    const QByteArray &uuid = "eeeeeeee-0000-4000-8000-0000000000aa")
{
    // The parts go in the order the checked service wants: group, requestMetadata, fields,
    // version, urns. With the default arguments the request is accepted, so a row that swaps one
    // part is refused for that part. An empty argument leaves its part out.
    return request("createDocuments",
        "<m:documents><m:document" + attributes
            + "><m:group m:type=\"personal\"><m:folders/></m:group>" + afterGroup + fields + tail
            + "<m:urns><m:urn><m:nid>uuid</m:nid><m:nss>" + uuid
            + "</m:nss></m:urn></m:urns></m:document></m:documents>");
}

} // namespace

// With requests checked, the service takes a request only in the names, order and forms the
// API gives it, and refuses any other with 400 and an INVALIDCOMMAND saying why.
void TestSyncServiceStandIn::strictRequests_data()
{
    QTest::addColumn<QByteArray>("verb");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("query");
    QTest::addColumn<QByteArray>("contentType");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<bool>("refused");

    const QString listing = u"/api/documents/get.xml"_s;
    const QString create = u"/api/documents/create.xml"_s;
    const QByteArray xml = "application/xml";
    // The accepted form of the listing. The rows after it leave out, add or change a single item,
    // and each of them is refused.
    QTest::newRow("listing") << QByteArray("GET") << listing
                             << u"excludeReferences=1&"_s + standardItems << QByteArray()
                             << QByteArray() << false;
    QTest::newRow("listing without excludeReferences")
        << QByteArray("GET") << listing << standardItems << QByteArray() << QByteArray() << true;
    QTest::newRow("listing from an unknown item")
        << QByteArray("GET") << listing
        << u"revisionToken=r1&excludeReferences=1&"_s + standardItems << QByteArray()
        << QByteArray() << true;
    QTest::newRow("listing without the program's id")
        << QByteArray("GET") << listing
        << u"excludeReferences=1&av=1.0&cv=1.0&l=en-GB&ins=1f2e3d4c&osv=Linux"_s << QByteArray()
        << QByteArray() << true;
    QTest::newRow("listing with the locale named by an underscore")
        << QByteArray("GET") << listing
        << u"excludeReferences=1&av=1.0&id=QuilleryDesktop&cv=1.0&l=en_GB&ins=1f&osv=Linux"_s
        << QByteArray() << QByteArray() << true;
    // The accepted create that the refused ones below are measured against; they differ from it in
    // content type, verb, namespace or one part of the body.
    QTest::newRow("create") << QByteArray("POST") << create << standardItems << xml
                            << newDocumentXml() << false;
    QTest::newRow("create as text/xml") << QByteArray("POST") << create << standardItems
                                        << QByteArray("text/xml") << newDocumentXml() << true;
    QTest::newRow("create as PUT")
        << QByteArray("PUT") << create << standardItems << xml << newDocumentXml() << true;
    QTest::newRow("create in another namespace")
        << QByteArray("POST") << create << standardItems << xml
        << newDocumentXml().replace("https://www.quillery.org/api", "https://example.org/api")
        << true;
    QTest::newRow("create with a flag as a digit")
        << QByteArray("POST") << create << standardItems << xml << newDocumentXml(" m:isRead=\"1\"")
        << true;
    QTest::newRow("create without requestMetadata")
        << QByteArray("POST") << create << standardItems << xml << newDocumentXml({}, {}) << true;
    // The version is moved in front of the title and the tail is emptied, so it still occurs once
    // and only its place is wrong.
    QTest::newRow("create with the version before the fields")
        << QByteArray("POST") << create << standardItems << xml
        << newDocumentXml({}, "<m:requestMetadata>false</m:requestMetadata><m:version/>",
               "<m:title>Strict</m:title>", {})
        << true;
    // Both elements are valid by themselves, but the title stands before the abstract.
    QTest::newRow("create with fields out of their order")
        << QByteArray("POST") << create << standardItems << xml
        << newDocumentXml({}, "<m:requestMetadata>false</m:requestMetadata>",
               "<m:title>Strict</m:title><m:abstract>A</m:abstract>")
        << true;
    QTest::newRow("create with its uuid in braces")
        << QByteArray("POST") << create << standardItems << xml
        << newDocumentXml({}, "<m:requestMetadata>false</m:requestMetadata>",
               "<m:title>Strict</m:title>", "<m:version/>",
               "{eeeeeeee-0000-4000-8000-0000000000aa}")
        << true;
    // Year before month is refused here, while the update below is accepted with day, month and
    // year in that order.
    QTest::newRow("create with a date written by parts of another order")
        << QByteArray("POST") << create << standardItems << xml
        << newDocumentXml({}, "<m:requestMetadata>false</m:requestMetadata>",
               "<m:title>Strict</m:title>",
               "<m:dateTime><m:year>2012</m:year><m:month>3</m:month></m:dateTime><m:version/>")
        << true;
    // Empty parts are how an update clears a date. No document was added with this id, and the row
    // still expects 200, so it is the form that counts here.
    QTest::newRow("update of a date the document no longer holds")
        << QByteArray("POST") << u"/api/documents/update.xml"_s << standardItems << xml
        << request("updateDocuments",
               "<m:documents><m:document><m:id>77</m:id><m:group m:type=\"personal\">"
               "<m:folders/></m:group><m:requestMetadata>false</m:requestMetadata>"
               "<m:title>Strict</m:title><m:dateTime><m:day/><m:month/><m:year/></m:dateTime>"
               "<m:version>1</m:version></m:document></m:documents>")
        << false;
    QTest::newRow("update without the document's id")
        << QByteArray("POST") << u"/api/documents/update.xml"_s << standardItems << xml
        << request("updateDocuments",
               "<m:documents><m:document><m:group m:type=\"personal\"><m:folders/></m:group>"
               "<m:requestMetadata>false</m:requestMetadata><m:version>1</m:version>"
               "</m:document></m:documents>")
        << true;
    // A folder for creation with a placeholder for its uuid, so that the rows can send it with and
    // without braces.
    const QByteArray folder = "<m:folder m:type=\"private\" m:syncFiles=\"NOTSET\">"
                              "<m:name>F</m:name><m:description/><m:uuid>%1</m:uuid>"
                              "<m:version>0</m:version><m:parentId>0</m:parentId></m:folder>";
    const auto groupWith = [&folder](const QByteArray &uuid) {
        return request("createGroups",
            "<m:groups><m:group m:type=\"shared\"><m:name>G</m:name><m:urns><m:urn><m:nid>uuid"
            "</m:nid><m:nss>eeeeeeee-0000-4000-8000-0000000000bb</m:nss></m:urn></m:urns>"
            "<m:createFolders>"
                + QByteArray(folder).replace("%1", uuid)
                + "</m:createFolders><m:updateFolders/><m:deleteFolders/></m:group></m:groups>");
    };
    QTest::newRow("group made with a folder")
        << QByteArray("POST") << u"/api/groups/create.xml"_s << standardItems << xml
        << groupWith("eeeeeeee-0000-4000-8000-0000000000cc") << false;
    QTest::newRow("group made with a folder's uuid in braces")
        << QByteArray("POST") << u"/api/groups/create.xml"_s << standardItems << xml
        << groupWith("{eeeeeeee-0000-4000-8000-0000000000cc}") << true;
    QTest::newRow("group made without its list of removed folders")
        << QByteArray("POST") << u"/api/groups/create.xml"_s << standardItems << xml
        << groupWith("eeeeeeee-0000-4000-8000-0000000000cc").replace("<m:deleteFolders/>", "")
        << true;
    const QString hash = u"sha1_hash=%1&file_length=5"_s;
    QTest::newRow("file linked by a hash in capitals")
        << QByteArray("POST") << u"/api/files/create.xml"_s
        << u"document_id=5&group_id=18446744073709551615&"_s
            + hash.arg(u"DA39A3EE5E6B4B0D3255BFEF95601890AFD80709"_s) + u'&' + standardItems
        << xml << QByteArray("POST") << true;
    // Differs from the row above in two ways: the hash is in lower case, as it should be, and the
    // body is another word, which is what gets it refused.
    QTest::newRow("file linked with another body")
        << QByteArray("POST") << u"/api/files/create.xml"_s
        << u"document_id=5&group_id=18446744073709551615&"_s
            + hash.arg(u"da39a3ee5e6b4b0d3255bfef95601890afd80709"_s) + u'&' + standardItems
        << xml << QByteArray("LINK") << true;
    QTest::newRow("file linked without its group")
        << QByteArray("POST") << u"/api/files/create.xml"_s
        << u"document_id=5&"_s + hash.arg(u"da39a3ee5e6b4b0d3255bfef95601890afd80709"_s) + u'&'
            + standardItems
        << xml << QByteArray("POST") << true;
    // Sends the content itself with its own content type. The verb is what is wrong, since the
    // service asks for another one when it wants content.
    QTest::newRow("file's content sent as POST, not as the service asked")
        << QByteArray("POST") << u"/api/files/create.xml"_s
        << u"document_id=5&group_id=18446744073709551615&"_s + standardItems
        << QByteArray("application/pdf") << QByteArray("%PDF-1.4 content") << true;
    QByteArray many = newDocumentXml();
    // The space at the end of the search text matters: without it the enclosing m:documents would
    // match first.
    const qsizetype documentAt = many.indexOf("<m:document ");
    const QByteArray one = many.mid(documentAt, many.indexOf("</m:documents>") - documentAt);
    // Fifty copies beside the original make 51 documents. Each copy gets its own uuid, ending in
    // 000000000101 up to 000000000150, so the refusal cannot come from a clash.
    for (int i = 1; i <= 50; ++i)
        many.insert(documentAt,
            QByteArray(one).replace("0000000000aa", "000000000" + QByteArray::number(100 + i)));
    QTest::newRow("create of more documents than a request carries")
        << QByteArray("POST") << create << standardItems << xml << many << true;
    QTest::newRow("lookup of the id 0")
        << QByteArray("POST") << u"/api/documents/lookup.xml"_s << standardItems << xml
        << request("lookupDocuments",
               "<m:documents><m:document><m:urns><m:urn><m:nid>quillery-id</m:nid>"
               "<m:nss>0</m:nss></m:urn></m:urns></m:document></m:documents>")
        << true;
    // A note reduced to its attributes, which is what a removal sends. The uuid is again a
    // placeholder for the form with and without braces.
    const QByteArray note = "<m:stickynote m:revision=\"1\" m:document=\"5\" m:group=\"0\" "
                            "m:filehash=\"abc\" m:uuid=\"%1\"/>";
    QTest::newRow("annotation removed")
        << QByteArray("POST") << u"/api/annotations/change.xml"_s
        << u"methodTag=delete&"_s + standardItems << xml
        << request("changeAnnotations",
               "<m:deleteAnnotations>"
                   + QByteArray(note).replace("%1", "eeeeeeee-0000-4000-8000-0000000000dd")
                   + "</m:deleteAnnotations>")
        << false;
    // The same query and body as in the row above; only the path differs, so a removal has to go
    // to change.xml.
    QTest::newRow("annotation removed through get.xml")
        << QByteArray("POST") << u"/api/annotations/get.xml"_s
        << u"methodTag=delete&"_s + standardItems << xml
        << request("changeAnnotations",
               "<m:deleteAnnotations>"
                   + QByteArray(note).replace("%1", "eeeeeeee-0000-4000-8000-0000000000dd")
                   + "</m:deleteAnnotations>")
        << true;
    QTest::newRow("annotations listed without a methodTag")
        << QByteArray("GET") << u"/api/annotations/get.xml"_s << standardItems << QByteArray()
        << QByteArray() << true;
    QTest::newRow("annotation removed by a uuid in braces")
        << QByteArray("POST") << u"/api/annotations/change.xml"_s
        << u"methodTag=delete&"_s + standardItems << xml
        << request("changeAnnotations",
               "<m:deleteAnnotations>"
                   + QByteArray(note).replace("%1", "{eeeeeeee-0000-4000-8000-0000000000dd}")
                   + "</m:deleteAnnotations>")
        << true;
}

void TestSyncServiceStandIn::strictRequests()
{
    QFETCH(QByteArray, verb);
    QFETCH(QString, path);
    QFETCH(QString, query);
    QFETCH(QByteArray, contentType);
    QFETCH(QByteArray, body);
    QFETCH(bool, refused);

    // Not switched off afterwards, as init builds a new service before each row.
    m_service->setRequestsChecked(true);
    const auto [status, answer] = send(verb, path, query, contentType, body);
    if (refused) {
        QCOMPARE(status, 400);
        // The status alone would not show why a request was refused, so the error's type and the
        // presence of a message are checked as well; the answer is printed if the type is missing.
        QVERIFY2(answer.contains("<m:type>INVALIDCOMMAND</m:type>"), answer.constData());
        QVERIFY(answer.contains("<m:message>"));
    } else {
        QVERIFY2(status == 200, answer.constData());
    }
}

// Unchecked, the service takes what the client sends as it always did, though the API describes
// it otherwise; the real proxies' requests pass either way.
void TestSyncServiceStandIn::strictRequestsOffByDefault()
{
    // Two deviations at once, the content type text/xml and a flag written as a digit. Each is
    // refused when requests are checked and both pass here.
    const auto [status, answer] = send("POST", u"/api/documents/create.xml"_s, standardItems,
        "text/xml", newDocumentXml(" m:isRead=\"1\""));
    QVERIFY2(status == 200, answer.constData());

    // From here on the proxy's own requests are checked: a create, an update and a listing have to
    // pass as they are.
    m_service->setRequestsChecked(true);
    RemoteDocumentsProxy documents(account());
    const Documents created = create(
        &documents, { newDocument(u"Checked"_s, u"{eeeeeeee-0000-4000-8000-0000000000ee}"_s) });
    QCOMPARE(titles(created), QStringList { u"Checked"_s });
    RemoteDocument edited = created.first();
    edited.document->setFieldValue(Document::YearField, 2012);
    // An update names the record by a local id too, which the answer to the create did not bring.
    edited.localId = 1;
    edited.status = RemoteEnums::ObjectModified;
    QSignalSpy updated(&documents, &RemoteDocumentsProxy::updated);
    QSignalSpy updateFailed(&documents, &RemoteDocumentsProxy::updateFailed);
    documents.update(QList<RemoteDocument> { edited });
    QVERIFY(updated.wait(10000));
    QCOMPARE(updateFailed.size(), 0);
    // The document sent by hand was stored as well, so the listing holds two.
    QCOMPARE(list(&documents, QString()).first.size(), 2); // the unchecked one beside it
}

// The documents proxy writes each kind of field (flags, people, dates, lists, identifiers, notes
// stored as markup or as plain text, files) as the checked service takes it, made and updated,
// and also with the values left out again.
void TestSyncServiceStandIn::strictRequestsTakeEveryKindOfField()
{
    m_service->setRequestsChecked(true);
    RemoteDocumentsProxy documents(account());
    RemoteDocument record
        = newDocument(u"Every field"_s, u"{eeeeeeee-0000-4000-8000-0000000000ff}"_s);
    // A reference to the record's own document, so the fields set here are those that the create
    // sends.
    Document &document = *record.document;
    document.setFieldValue(Document::FavouriteField, true);
    document.setFieldValue(Document::ReadField, false);
    document.setFieldValue(Document::ConfirmedField, true);
    document.setFieldValue(
        Document::PrivacyField, QVariant::fromValue(Document::PublishedDocument));
    document.setFieldValue(Document::ImporterField, QVariant::fromValue(Document::PdfImporter));
    // Holds characters that XML reserves, so the request is only well-formed if the proxy escapes
    // them.
    document.setFieldValue(Document::AbstractField, u"Fish & <chips>"_s);
    // A time one hour ahead of UTC, so the writer has to deal with an offset and not just with
    // UTC.
    document.setFieldValue(
        Document::AddedField, QDateTime(QDate(2012, 3, 5), QTime(14, 7, 9), QTimeZone(3600)));
    // One author with three name parts and one with a single name, so both shapes have to be
    // written in a form the service takes.
    document.setFieldValue(Document::AuthorsField,
        QVariant::fromValue(
            QList<QStringList> { { u"Anna"_s, u"Maria"_s, u"van Dyke"_s }, { u"Plato"_s } }));
    document.setFieldValue(
        Document::EditorsField, QVariant::fromValue(QList<QStringList> { { u"E."_s, u"Ed"_s } }));
    document.setFieldValue(Document::KeywordsField, QStringList { u"fish"_s, u"chips"_s });
    document.setFieldValue(Document::TagsField, QStringList { u"to read"_s });
    // This note is stored as markup. The update below replaces it with plain text, so that both
    // ways of keeping a note are sent.
    document.setFieldValue(
        Document::NoteField, u"<m:note>A <m:bold>bold</m:bold> note<m:linebreak/></m:note>"_s);
    document.setFieldValue(Document::UrlsField,
        QVariant::fromValue(QList<QUrl> { QUrl(u"https://example.org/a?b=c"_s) }));
    document.setFieldValue(Document::DoiField, u"10.1000/182"_s);
    document.setFieldValue(Document::PmidField, u"12345"_s);
    document.setFieldValue(Document::ArxivIdField, u"1234.5678"_s);
    document.setFieldValue(Document::YearField, 2012);
    document.setFieldValue(Document::MonthField, 3);
    document.setFieldValue(Document::PagesField, u"1-10"_s);
    document.setFiles({ DocumentFile(u"da39a3ee5e6b4b0d3255bfef95601890afd80709"_s,
        QUrl::fromLocalFile(u"/tmp/none.pdf"_s), QUrl()) });
    const Documents created = create(&documents, { record });
    QCOMPARE(titles(created), QStringList { u"Every field"_s });

    QSignalSpy updated(&documents, &RemoteDocumentsProxy::updated);
    QSignalSpy updateFailed(&documents, &RemoteDocumentsProxy::updateFailed);
    RemoteDocument edited = created.first();
    edited.localId = 1;
    edited.status = RemoteEnums::ObjectModified;
    // Keeps the id and version from the answer but sends the local document, so the update carries
    // every field set above and not just what the service sent back.
    edited.document = record.document;
    edited.document->setFieldValue(Document::NoteField, u"a plain note, as an import keeps it"_s);
    documents.update(QList<RemoteDocument> { edited });
    QVERIFY(updated.wait(10000));
    for (const Document::Field field :
        { Document::AddedField, Document::YearField, Document::MonthField, Document::AuthorsField,
            Document::NoteField, Document::UrlsField, Document::DoiField }) {
        // An invalid QVariant clears the field, so the next update has to write each of these
        // kinds without a value.
        edited.document->setFieldValue(field, QVariant());
    }
    // The first update raised the version, so the second has to send the new one or it would be
    // refused as out of date, which has nothing to do with the form.
    edited.version = updated.first().at(0).value<Documents>().first().version;
    documents.update(QList<RemoteDocument> { edited });
    QVERIFY(updated.wait(10000));
    // A refused form would show up here: neither the full update nor the one with cleared fields
    // may have failed.
    QCOMPARE(updateFailed.size(), 0);
}

// The tests need an event loop for the network and the signals but no windows, so a core
// application is enough.
QTEST_GUILESS_MAIN(TestSyncServiceStandIn)
#include "tst_SyncServiceStandIn.moc"
