#include <common/webservice/LoopbackTls.h>
#include <common/webservice/SyncServiceStandIn.h>
#include <common/webservice/WebServiceStandIn.h>

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <QUuid>
#include <QVersionNumber>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

const QString passwordHash = u"0123456789abcdef0123456789abcdef01234567"_s;
using Fault = SyncServiceStandIn::Fault;
using FaultKind = SyncServiceStandIn::FaultKind;

QString plainUuid(QString uuid)
{
    return uuid.remove(u'{').remove(u'}').toLower();
}

QJsonObject entry(const QString &uuid, const QString &title, const QStringList &tags = {})
{
    QJsonObject fields { { u"TitleField"_s, title }, { u"UuidField"_s, uuid } };
    if (!tags.isEmpty())
        fields.insert(u"TagsField"_s, QJsonArray::fromStringList(tags));
    return { { u"type"_s, u"Book"_s }, { u"fields"_s, fields } };
}

QString newUuid()
{
    return plainUuid(QUuid::createUuid().toString());
}

// What a library holds, in a form both the clients' JSON and the server's state give:
// per document UUID, its title, tags and folder names, a star, a read mark and a trash mark
// ("~") it has, and its publisher.
using View = QMap<QString, QString>;

QString marks(bool starred, bool read, bool trashed)
{
    return QString(starred ? u"*"_s : QString()) + (read ? u"r"_s : QString())
        + (trashed ? u"~"_s : QString());
}

View clientView(const QJsonObject &library)
{
    View view;
    for (const QJsonValue &value : library.value(u"documents"_s).toArray()) {
        const QJsonObject document = value.toObject();
        QStringList tags;
        for (const QJsonValue &tag : document.value(u"tags"_s).toArray())
            tags.append(tag.toString());
        QStringList folders;
        for (const QJsonValue &folder : document.value(u"folders"_s).toArray())
            folders.append(folder.toString());
        view.insert(plainUuid(document.value(u"uuid"_s).toString()),
            document.value(u"fields"_s).toObject().value(u"TitleField"_s).toString() + u" | "_s
                + tags.join(u',') + u" | "_s + folders.join(u',')
                + marks(document.value(u"starred"_s).toBool(), document.value(u"read"_s).toBool(),
                    document.value(u"trashed"_s).toBool())
                + u" | "_s
                + document.value(u"fields"_s).toObject().value(u"PublisherField"_s).toString());
    }
    return view;
}

// The names of the groups the server has given an id, in its order.
QStringList groupsTheServerMade(const QJsonObject &state)
{
    QStringList names;
    for (const QJsonValue &group : state.value(u"groups"_s).toArray()) {
        if (group[u"id"_s].toVariant().toULongLong() != 0)
            names.append(group[u"name"_s].toString());
    }
    return names;
}

View serverView(const QJsonObject &state)
{
    QHash<QString, QString> folderNames;
    for (const QJsonValue &group : state.value(u"groups"_s).toArray()) {
        for (const QJsonValue &folder : group.toObject().value(u"folders"_s).toArray())
            folderNames.insert(folder.toObject().value(u"id"_s).toString(),
                folder.toObject().value(u"name"_s).toString());
    }
    static const QRegularExpression tagPattern(u"<m:tag>([^<]*)</m:tag>"_s);
    View view;
    for (const QJsonValue &value : state.value(u"documents"_s).toArray()) {
        const QJsonObject document = value.toObject();
        const QJsonObject fields = document.value(u"fields"_s).toObject();
        const QJsonObject attributes = document.value(u"attributes"_s).toObject();
        QStringList tags;
        auto matches = tagPattern.globalMatch(fields.value(u"tags"_s).toString());
        while (matches.hasNext())
            tags.append(matches.next()
                            .captured(1)
                            .replace(u"&lt;"_s, u"<"_s)
                            .replace(u"&gt;"_s, u">"_s)
                            .replace(u"&amp;"_s, u"&"_s));
        tags.sort();
        QStringList folders;
        for (const QJsonValue &id : document.value(u"folders"_s).toArray())
            folders.append(folderNames.value(id.toString()));
        folders.sort();
        view.insert(plainUuid(document.value(u"uuid"_s).toString()),
            fields.value(u"title"_s).toString() + u" | "_s + tags.join(u',') + u" | "_s
                + folders.join(u',')
                + marks(attributes.value(u"isStarred"_s).toString() == u"true"_s,
                    attributes.value(u"isRead"_s).toString() == u"true"_s,
                    attributes.value(u"deletionPending"_s).toString() == u"true"_s)
                + u" | "_s + fields.value(u"publisher"_s).toString());
    }
    return view;
}

// Per document UUID, its notes' texts and its files' hashes, as a client holds them (with
// whether each file is there) and as the server does.
View attachmentsOf(const QJsonObject &library)
{
    View view;
    for (const QJsonValue &value : library.value(u"documents"_s).toArray()) {
        const QJsonObject document = value.toObject();
        QStringList notes;
        for (const QJsonValue &annotation : document.value(u"annotations"_s).toArray())
            notes.append(annotation.toObject().value(u"note"_s).toString());
        notes.sort();
        QStringList files;
        for (const QJsonValue &file : document.value(u"files"_s).toArray()) {
            files.append(file.toObject().value(u"hash"_s).toString()
                + (file.toObject().value(u"present"_s).toBool() ? QString() : u" (absent)"_s));
        }
        files.sort();
        view.insert(plainUuid(document.value(u"uuid"_s).toString()),
            notes.join(u',') + u" | "_s + files.join(u','));
    }
    return view;
}

View serverAttachments(const QJsonObject &state)
{
    QHash<QString, QStringList> notes;
    for (const QJsonValue &value : state.value(u"annotations"_s).toArray())
        notes[value.toObject().value(u"document"_s).toString()].append(
            value.toObject().value(u"note"_s).toString());
    View view;
    for (const QJsonValue &value : state.value(u"documents"_s).toArray()) {
        const QJsonObject document = value.toObject();
        QStringList texts = notes.value(document.value(u"id"_s).toVariant().toString());
        texts.sort();
        QStringList files;
        for (const QJsonValue &hash : document.value(u"files"_s).toArray())
            files.append(hash.toString());
        files.sort();
        view.insert(plainUuid(document.value(u"uuid"_s).toString()),
            texts.join(u',') + u" | "_s + files.join(u','));
    }
    return view;
}

QString describe(const View &view)
{
    QStringList lines;
    for (auto it = view.cbegin(); it != view.cend(); ++it)
        lines.append(it.key().left(8) + u": "_s + it.value());
    return lines.join(u'\n');
}

struct Run
{
    int exitCode = -1;
    QJsonObject library;
    QString errors;
};

enum class KillPoint {
    MidListing,
    CreateAppliedBeforeReply,
    MidFileDownload,
    MidAnnotationCreate,
    MidNoteCreateOfAKeptDocument, // a note added to a document removed on the server
    MidDocumentUpdate,
    MidFileUpload,
    MidFileUploadTaken, // the content reached the server and was linked, its answer lost
    MidFolderCreate, // a new folder and a document put in it
    MidNoteUpdate,
    MidFileUnlink, // a file removed here that the server has
    MidDocumentRemoval,
    MidNoteRemoval,
    MidFolderRemoval, // a folder removed here, with a document in it
    MidGroupCreate, // a group made here, with a document in it
};

// A client's folders as "name<parent", sorted.
QString folderNames(const QJsonObject &library)
{
    QStringList names;
    for (const QJsonValue &folder : library.value(u"folders"_s).toArray())
        names.append(folder[u"name"_s].toString() + u'<' + folder[u"parent"_s].toString());
    names.sort();
    return names.join(u',');
}

} // namespace

Q_DECLARE_METATYPE(KillPoint)

// Two syncClient processes against the stateful stand-in, whose admin side edits the server
// as a third client.
class TestTwoClients : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void firstSyncIntoAnEmptyLibrary();
    void firstSyncOfAnUnsyncedLibrary();
    void firstSyncOfALibraryMadeBeforeSync();
    void answersOfANewerService();
    void answersWithUuidsInCapitals();
    void answersOfAnotherMake_data();
    void answersOfAnotherMake();
    void concurrentEdits_data();
    void concurrentEdits();
    void removedByTheOtherClient_data();
    void removedByTheOtherClient();
    void editedOnBothWhileOneWasAway_data();
    void editedOnBothWhileOneWasAway();
    void stickyNoteEditedOnBothSides_data();
    void stickyNoteEditedOnBothSides();
    void interruptedRuns_data();
    void interruptedRuns();
    void killedRuns_data();
    void killedRuns();
    void firstSyncOfABigLibraryKilled_data();
    void firstSyncOfABigLibraryKilled();
    void randomEditsAndFaults();
    void randomEditsKillsAndFaults();
    void noteSentToADocumentRemovedThere_data();
    void noteSentToADocumentRemovedThere();
    void noteOnADocumentTheOtherClientSentAgain_data();
    void noteOnADocumentTheOtherClientSentAgain();
    void fileRemovedFromADocumentTheWebRemoved_data();
    void fileRemovedFromADocumentTheWebRemoved();
    void groupDocumentRemovedThereEditedHere_data();
    void groupDocumentRemovedThereEditedHere();
    void fileRemovedWhileItsUploadIsOnItsWay_data();
    void fileRemovedWhileItsUploadIsOnItsWay();
    void fileRemovedAfterAKillDuringItsUpload_data();
    void fileRemovedAfterAKillDuringItsUpload();
    void fileRemovedBeforeItsUploadWent_data();
    void fileRemovedBeforeItsUploadWent();
    void fileAddedAndRemovedOnTheOtherClient();
    void noteChangedWhileItsCreateIsOnItsWay_data();
    void noteChangedWhileItsCreateIsOnItsWay();
    void removedHereAfterItsCreateWasTaken_data();
    void removedHereAfterItsCreateWasTaken();
    void fileRemovedOnOneClient_data();
    void fileRemovedOnOneClient();
    void folderMovedWhereTheOtherClientRemoved_data();
    void folderMovedWhereTheOtherClientRemoved();
    void folderRemovedAfterTheOtherClientMovedOneIn_data();
    void folderRemovedAfterTheOtherClientMovedOneIn();
    void folderRenamedHereMovedThere_data();
    void folderRenamedHereMovedThere();
    void folderChangedAfterItsCreateWasTaken_data();
    void folderChangedAfterItsCreateWasTaken();
    void groupChangedOnBothClients_data();
    void groupChangedOnBothClients();
    void groupLockedThere_data();
    void groupLockedThere();
    void groupAndDocumentMadeDuringARun();
    void groupMadeHereChangedAfterAKill_data();
    void groupMadeHereChangedAfterAKill();
    void folderRemovedThereKeptOnBoth_data();
    void folderRemovedThereKeptOnBoth();
    void groupFolderChangedOnBothClients_data();
    void groupFolderChangedOnBothClients();
    void bothClientsAtOnce();
    void removalRefused_data();
    void removalRefused();
    void runEndings_data();
    void runEndings();
    void redirectedCalls_data();
    void redirectedCalls();
    void identifiesItselfAsTheProgram();

private:
    QStringList arguments(const QString &client, const QString &sync, const QJsonArray &edits,
        const QStringList &extra) const;
    Run run(const QString &client, const QString &sync, const QJsonArray &edits = {},
        const QStringList &extra = {});
    QProcessEnvironment environment(const QString &client) const;
    View server() const { return serverView(m_service->state(m_email)); }
    // Both clients synchronise once more, in the order given; then nothing on the server reads
    // as gone, and each library holds the server's attachments. The runs go to runs.
    void settleWithout(const QString &gone, QHash<QString, Run> *runs = nullptr,
        const QStringList &order = { u"a"_s, u"b"_s });
    // Full runs of a, b and a again, each ending well; the last run of each client goes to runs.
    void settleInTurn(QHash<QString, Run> *runs);
    // On the server, then on both clients through a full run each: "First" holding "Sub", where
    // a document is filed, and "Second" beside it. False where a run did not end well.
    bool syncFiledFolders();
    // Client a's full run with the edits given, keeping the side resolve names where the two
    // clash, then b's: both end as the server, which holds one document, described as expected.
    void resolveOnADocument(const QJsonArray &edits, const QString &resolve,
        const QString &expected);
    // Starts client a's full run with the edits given, taking the edits of the file during as
    // they come, and returns once the run has called route (a failure if it ended before).
    void startUntilCalled(QProcess *process, const QJsonArray &edits, const QString &during,
        const QString &route, int callsBefore);
    // Client a's full run with the edits given, killed while the server's answer to its call of
    // route comes slowly (the server has applied the call), linger ms after the call arrived.
    void killWhileAnswering(const QString &route, const QJsonArray &edits, int linger);

    QTemporaryDir m_root;
    std::unique_ptr<WebServiceStandIn> m_https;
    std::unique_ptr<SyncServiceStandIn> m_service;
    QString m_email;
    QString m_dir;
    int m_account = 0;
    bool m_bareAnswers = false; // SYNC_BARE_ANSWERS
    bool m_reshapedAnswers = false; // SYNC_RESHAPED_ANSWERS
    bool m_capitalUuids = false; // SYNC_CAPITAL_UUIDS
    bool m_otherMake = false; // SYNC_OTHER_MAKE
};

void TestTwoClients::initTestCase()
{
    QVERIFY(m_root.isValid());
    m_root.setAutoRemove(!qEnvironmentVariableIsSet("SYNC_KEEP"));
    QVERIFY(QFile::exists(QStringLiteral(SYNC_CLIENT)));
    QVERIFY(LoopbackTls::trustAuthority());
    m_https = std::make_unique<WebServiceStandIn>(LoopbackTls::serverConfiguration());
    QVERIFY(m_https->isListening());
    m_service = std::make_unique<SyncServiceStandIn>(m_https.get());
    // SYNC_BARE_ANSWERS set: clashes name no UUIDs, files are named by a path on the service,
    // folders name their parents by UUID and group updates are answered with the folders they
    // changed alone, as the API allows.
    m_bareAnswers = qEnvironmentVariableIntValue("SYNC_BARE_ANSWERS") > 0;
    if (m_bareAnswers) {
        m_service->setClashesNameUuids(false);
        m_service->setRelativeFileUris(true);
        m_service->setAnswersNameChangedFoldersOnly(true);
    }
    // SYNC_RESHAPED_ANSWERS set: lists come in the other order, with elements and attributes
    // the client does not know, indented.
    m_reshapedAnswers = qEnvironmentVariableIntValue("SYNC_RESHAPED_ANSWERS") > 0;
    m_service->setAnswersReshaped(m_reshapedAnswers);
    // SYNC_CAPITAL_UUIDS set: every UUID of an answer is written in capitals.
    m_capitalUuids = qEnvironmentVariableIntValue("SYNC_CAPITAL_UUIDS") > 0;
    m_service->setUuidsInCapitals(m_capitalUuids);
    // SYNC_OTHER_MAKE set: answers are written, encoded and framed as a service of another make
    // may, by turns.
    m_otherMake = qEnvironmentVariableIntValue("SYNC_OTHER_MAKE") > 0;
    m_service->setAnswersWrittenOtherwise(m_otherMake);
    m_service->setAnswersFramedOtherwise(m_otherMake);
    // SYNC_STRICT_REQUESTS set: requests are taken only as the API describes them.
    m_service->setRequestsChecked(qEnvironmentVariableIntValue("SYNC_STRICT_REQUESTS") > 0);
}

void TestTwoClients::init()
{
    // Each test has an account of its own and fresh libraries.
    m_email = u"reader%1@example.org"_s.arg(++m_account);
    m_service->addAccount(m_email, passwordHash);
    m_service->clearFaults();
    m_service->setParentsNamedByUuid(m_bareAnswers);
    m_dir = m_root.filePath(QString::number(m_account));
    QVERIFY(QDir().mkpath(m_dir));
}

void TestTwoClients::settleInTurn(QHash<QString, Run> *runs)
{
    for (const QString &client : { u"a"_s, u"b"_s, u"a"_s }) {
        const Run settled = run(client, u"full"_s);
        QVERIFY2(settled.exitCode == 0, qPrintable(settled.errors));
        runs->insert(client, settled);
    }
}

void TestTwoClients::settleWithout(
    const QString &gone, QHash<QString, Run> *runs, const QStringList &order)
{
    QHash<QString, Run> done;
    for (const QString &client : order) {
        const Run settled = run(client, u"full"_s);
        QVERIFY2(settled.exitCode == 0, qPrintable(settled.errors));
        done.insert(client, settled);
    }
    const View onServer = serverAttachments(m_service->state(m_email));
    QVERIFY2(!describe(onServer).contains(gone), qPrintable(describe(onServer)));
    for (const QString &client : order)
        QCOMPARE(describe(attachmentsOf(done.value(client).library)), describe(onServer));
    if (runs)
        *runs = done;
}

void TestTwoClients::startUntilCalled(QProcess *process, const QJsonArray &edits,
    const QString &during, const QString &route, int callsBefore)
{
    process->setProcessEnvironment(environment(u"a"_s));
    process->start(QStringLiteral(SYNC_CLIENT),
        arguments(u"a"_s, u"full"_s, edits, { u"--edits-during"_s, during }));
    QVERIFY(process->waitForStarted());
    QTRY_VERIFY_WITH_TIMEOUT(
        m_service->callCount(route) > callsBefore || process->state() == QProcess::NotRunning,
        30000);
    QVERIFY2(process->state() != QProcess::NotRunning,
        qPrintable(QString::fromUtf8(process->readAllStandardError())));
}

void TestTwoClients::killWhileAnswering(
    const QString &route, const QJsonArray &edits, int linger)
{
    const int before = m_service->callCount(route);
    m_service->failNext(route, 1, Fault { FaultKind::Slow, 200, 3000, 64 }, m_email);
    QProcess process;
    process.setProcessEnvironment(environment(u"a"_s));
    process.start(QStringLiteral(SYNC_CLIENT), arguments(u"a"_s, u"full"_s, edits, {}));
    QVERIFY(process.waitForStarted());
    QTRY_VERIFY_WITH_TIMEOUT(
        m_service->callCount(route) > before || process.state() == QProcess::NotRunning, 30000);
    QVERIFY2(process.state() != QProcess::NotRunning,
        qPrintable(QString::fromUtf8(process.readAllStandardError())));
    QTest::qWait(linger);
    process.kill();
    process.waitForFinished();
    m_service->clearFaults();
}

QProcessEnvironment TestTwoClients::environment(const QString &client) const
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    const QString home = m_dir + u"/home-"_s + client;
    QDir().mkpath(home);
    env.insert(u"HOME"_s, home);
    env.insert(u"XDG_CONFIG_HOME"_s, home + u"/.config"_s);
    env.insert(u"XDG_DATA_HOME"_s, home + u"/.local/share"_s);
    env.insert(u"QT_QPA_PLATFORM"_s, u"offscreen"_s);
    return env;
}

QStringList TestTwoClients::arguments(const QString &client, const QString &sync,
    const QJsonArray &edits, const QStringList &extra) const
{
    QStringList args { u"--data"_s, m_dir + u"/data-"_s + client, u"--server"_s,
        m_https->url().toString(), u"--email"_s, m_email, u"--password-hash"_s, passwordHash,
        u"--sync"_s, sync, u"--print"_s, u"--timeout"_s, u"60"_s };
    for (const QJsonValue &edit : edits)
        args << u"--op"_s << QString::fromUtf8(QJsonDocument(edit.toObject()).toJson(
                                QJsonDocument::Compact));
    return args + extra;
}

Run TestTwoClients::run(
    const QString &client, const QString &sync, const QJsonArray &edits, const QStringList &extra)
{
    QProcess process;
    process.setProcessEnvironment(environment(client));
    process.start(QStringLiteral(SYNC_CLIENT), arguments(client, sync, edits, extra));
    Run result;
    if (!process.waitForFinished(90000)) {
        process.kill();
        process.waitForFinished();
        result.errors = u"timed out"_s;
        return result;
    }
    result.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    result.library = QJsonDocument::fromJson(process.readAllStandardOutput()).object();
    result.errors = QString::fromUtf8(process.readAllStandardError());
    if (qEnvironmentVariableIsSet("SYNC_CLIENT_LOG")) {
        qInfo().noquote() << client << sync << result.exitCode << result.errors;
        qInfo().noquote() << QJsonDocument(m_service->state(m_email)).toJson();
    }
    return result;
}

void TestTwoClients::firstSyncIntoAnEmptyLibrary()
{
    const quint64 reading = m_service->addFolder(m_email, 0, u"Reading"_s);
    QVERIFY(reading);
    m_service->addDocument(m_email, entry(newUuid(), u"One"_s, { u"alpha"_s }), 0, { reading });
    m_service->addDocument(m_email, entry(newUuid(), u"Two"_s));
    m_service->addDocument(m_email, entry(newUuid(), u"Three"_s, { u"alpha"_s, u"beta"_s }));

    const Run first = run(u"a"_s, u"full"_s);
    QVERIFY2(first.exitCode == 0, qPrintable(first.errors));
    QCOMPARE(describe(clientView(first.library)), describe(server()));
    QCOMPARE(clientView(first.library).size(), 3);

    // Nothing went back to the server.
    QStringList versions;
    for (const QJsonValue &document : m_service->state(m_email).value(u"documents"_s).toArray())
        versions.append(document.toObject().value(u"version"_s).toString());
    QCOMPARE(versions, QStringList(3, u"1"_s));

    // A second run changes nothing; another client gets the same library.
    const Run again = run(u"a"_s, u"full"_s);
    QVERIFY2(again.exitCode == 0, qPrintable(again.errors));
    QCOMPARE(describe(clientView(again.library)), describe(clientView(first.library)));
    const Run other = run(u"b"_s, u"full"_s);
    QVERIFY2(other.exitCode == 0, qPrintable(other.errors));
    QCOMPARE(describe(clientView(other.library)), describe(server()));
}

void TestTwoClients::firstSyncOfAnUnsyncedLibrary()
{
    const QString mine = newUuid();
    const Run local = run(u"a"_s, u"none"_s,
        { QJsonObject { { u"op"_s, u"addDocument"_s }, { u"uuid"_s, mine },
              { u"fields"_s, QJsonObject { { u"TitleField"_s, u"Mine"_s } } },
              { u"tags"_s, QJsonArray { u"local"_s } } },
            QJsonObject { { u"op"_s, u"createFolder"_s }, { u"name"_s, u"Local folder"_s } },
            QJsonObject { { u"op"_s, u"linkFolder"_s }, { u"doc"_s, mine },
                { u"folder"_s, u"Local folder"_s } } });
    QVERIFY2(local.exitCode == 0, qPrintable(local.errors));
    m_service->addDocument(m_email, entry(newUuid(), u"Theirs"_s));

    const Run first = run(u"a"_s, u"full"_s);
    QVERIFY2(first.exitCode == 0, qPrintable(first.errors));
    QCOMPARE(clientView(first.library).size(), 2);
    QCOMPARE(describe(server()), describe(clientView(first.library)));
    const Run other = run(u"b"_s, u"full"_s);
    QCOMPARE(describe(clientView(other.library)), describe(server()));
}

void TestTwoClients::firstSyncOfALibraryMadeBeforeSync()
{
    // A library written without any sync tables, as libraries were before synchronisation.
    const QString mine = newUuid();
    const Run local = run(u"a"_s, u"none"_s,
        { QJsonObject { { u"op"_s, u"addDocument"_s }, { u"uuid"_s, mine },
            { u"fields"_s, QJsonObject { { u"TitleField"_s, u"Made before"_s } } } } },
        { u"--plain"_s });
    QVERIFY2(local.exitCode == 0, qPrintable(local.errors));
    m_service->addDocument(m_email, entry(newUuid(), u"Theirs"_s));

    const Run first = run(u"a"_s, u"full"_s);
    QVERIFY2(first.exitCode == 0, qPrintable(first.errors));
    QVERIFY(!first.library.value(u"needsRepair"_s).toBool());
    QCOMPARE(clientView(first.library).size(), 2);
    QCOMPARE(describe(server()), describe(clientView(first.library)));
    QCOMPARE(describe(clientView(run(u"b"_s, u"full"_s).library)), describe(server()));
}

// What the server's side does to the shared document while a client edits it.
struct ServerChange
{
    QJsonObject fields;
    QStringList folders = {}; // folder names the document is filed in afterwards
    bool setFolders = false;
    bool remove = false;
};
Q_DECLARE_METATYPE(ServerChange)

bool TestTwoClients::syncFiledFolders()
{
    const quint64 first = m_service->addFolder(m_email, 0, u"First"_s);
    m_service->addFolder(m_email, 0, u"Second"_s);
    const quint64 sub = m_service->addFolder(m_email, 0, u"Sub"_s, first);
    m_service->addDocument(m_email, entry(newUuid(), u"Filed"_s), 0, { sub });
    return run(u"a"_s, u"full"_s).exitCode == 0 && run(u"b"_s, u"full"_s).exitCode == 0;
}

// A service that sends its lists in the other order, with elements and attributes this client
// does not know, is synchronised with as ours is: documents listed by their id alone stay as
// they are, and folders keep their documents.
void TestTwoClients::answersOfANewerService()
{
    m_service->setAnswersReshaped(true);
    const auto plain = qScopeGuard([this] { m_service->setAnswersReshaped(m_reshapedAnswers); });
    QVERIFY(syncFiledFolders());
    const quint64 there = m_service->addDocument(m_email, entry(newUuid(), u"From the web"_s));
    QVERIFY(m_service->editDocument(m_email, there, { { u"PublisherField"_s, u"Press"_s } }));
    const QString mine = newUuid();
    const Run edited = run(u"a"_s, u"full"_s,
        { QJsonObject { { u"op"_s, u"addDocument"_s }, { u"uuid"_s, mine },
              { u"fields"_s, QJsonObject { { u"TitleField"_s, u"Added here"_s } } } },
            QJsonObject {
                { u"op"_s, u"linkFolder"_s }, { u"doc"_s, mine }, { u"folder"_s, u"Second"_s } } });
    QVERIFY2(edited.exitCode == 0, qPrintable(edited.errors));
    QHash<QString, Run> runs;
    settleInTurn(&runs);
    if (QTest::currentTestFailed())
        return;
    const View view = server();
    QCOMPARE(view.size(), 3);
    QCOMPARE(describe(clientView(runs.value(u"a"_s).library)), describe(view));
    QCOMPARE(describe(clientView(runs.value(u"b"_s).library)), describe(view));
    QCOMPARE(folderNames(runs.value(u"b"_s).library), u"First<,Second<,Sub<First"_s);
}

// A service that writes the UUIDs of its answers in capitals is synchronised with as ours is: the
// first sync of a library sends its document, folder and note once each, and the other client
// takes them as they are.
void TestTwoClients::answersWithUuidsInCapitals()
{
    m_service->setUuidsInCapitals(true);
    const auto plain = qScopeGuard([this] { m_service->setUuidsInCapitals(m_capitalUuids); });
    const QString mine = newUuid();
    const Run local = run(u"a"_s, u"none"_s,
        { QJsonObject { { u"op"_s, u"addDocument"_s }, { u"uuid"_s, mine },
              { u"fields"_s, QJsonObject { { u"TitleField"_s, u"Mine"_s } } } },
            QJsonObject { { u"op"_s, u"createFolder"_s }, { u"name"_s, u"Local folder"_s } },
            QJsonObject { { u"op"_s, u"linkFolder"_s }, { u"doc"_s, mine },
                { u"folder"_s, u"Local folder"_s } },
            QJsonObject { { u"op"_s, u"addNote"_s }, { u"doc"_s, mine }, { u"uuid"_s, newUuid() },
                { u"note"_s, u"A note"_s } } });
    QVERIFY2(local.exitCode == 0, qPrintable(local.errors));
    m_service->addDocument(m_email, entry(newUuid(), u"Theirs"_s));

    const Run first = run(u"a"_s, u"full"_s);
    QVERIFY2(first.exitCode == 0, qPrintable(first.errors));
    QCOMPARE(server().size(), 2);
    QCOMPARE(describe(clientView(first.library)), describe(server()));
    QHash<QString, Run> runs;
    settleInTurn(&runs);
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(server().size(), 2);
    QCOMPARE(describe(clientView(runs.value(u"a"_s).library)), describe(server()));
    QCOMPARE(describe(clientView(runs.value(u"b"_s).library)), describe(server()));
    QCOMPARE(folderNames(runs.value(u"b"_s).library), u"Local folder<"_s);
}

void TestTwoClients::answersOfAnotherMake_data()
{
    QTest::addColumn<bool>("written");
    QTest::addColumn<bool>("framed");
    QTest::newRow("written otherwise") << true << false;
    QTest::newRow("framed otherwise") << false << true;
    QTest::newRow("written and framed otherwise") << true << true;
}

// A service of another make, which writes, encodes and frames its answers otherwise, is
// synchronised with as ours is: accents, markup characters and a long text arrive whole, flags,
// folders, files and notes go both ways, and a document's last file and folder removed on one
// client leave the other's too.
void TestTwoClients::answersOfAnotherMake()
{
    QFETCH(bool, written);
    QFETCH(bool, framed);
    m_service->setAnswersWrittenOtherwise(written);
    m_service->setAnswersFramedOtherwise(framed);
    const auto plain = qScopeGuard([this] {
        m_service->setAnswersWrittenOtherwise(m_otherMake);
        m_service->setAnswersFramedOtherwise(m_otherMake);
    });
    const QString title = u"Caf\u00e9 & Cr\u00e8me <noir> \u201cL'\u00e9t\u00e9\u201d \U0001D49C"_s;
    QString abstract;
    while (abstract.size() < 200000)
        abstract += u"Une phrase tr\u00e8s longue \u2014 & encore, <sans fin>.\n"_s;
    const QString theirs = newUuid();
    QJsonObject fromTheWeb = entry(theirs, title, { u"\u00e9t\u00e9"_s, u"a&b"_s });
    QJsonObject fields = fromTheWeb.value(u"fields"_s).toObject();
    fields.insert(u"PublisherField"_s, u"Presses de l'Universit\u00e9"_s);
    fields.insert(u"AbstractField"_s, abstract);
    fromTheWeb.insert(u"fields"_s, fields);
    const quint64 there = m_service->addDocument(m_email, fromTheWeb);
    const QString hash = m_service->addFileContent("%PDF-1.4 from the web", u"web.pdf"_s);
    QVERIFY(m_service->linkFile(m_email, there, hash));
    QFile paper(m_dir + u"/paper.pdf"_s);
    QVERIFY(paper.open(QIODevice::WriteOnly));
    paper.write("%PDF-1.4 written here");
    paper.close();

    if (framed) {
        // Redirected to an address with a query.
        m_service->failNext(u"documents/get"_s, 1, Fault { FaultKind::Redirect, 302 }, m_email);
        m_service->failNext(u"groups/get"_s, 1, Fault { FaultKind::Redirect, 307 }, m_email);
    }
    const QString mine = newUuid();
    const Run edited = run(u"a"_s, u"full"_s,
        { QJsonObject { { u"op"_s, u"addDocument"_s }, { u"uuid"_s, mine },
              { u"fields"_s,
                  QJsonObject { { u"TitleField"_s, u"\u00dcn & <deux>"_s },
                      { u"FavouriteField"_s, true }, { u"ReadField"_s, true } } } },
            QJsonObject { { u"op"_s, u"createFolder"_s }, { u"name"_s, u"\u00c9t\u00e9 & co"_s } },
            QJsonObject { { u"op"_s, u"linkFolder"_s }, { u"doc"_s, mine },
                { u"folder"_s, u"\u00c9t\u00e9 & co"_s } },
            QJsonObject {
                { u"op"_s, u"attachFile"_s }, { u"doc"_s, mine }, { u"path"_s, paper.fileName() } },
            QJsonObject { { u"op"_s, u"addNote"_s }, { u"doc"_s, mine }, { u"uuid"_s, newUuid() },
                { u"note"_s, u"Note \u00e0 <lire> & relire"_s } } });
    QVERIFY2(edited.exitCode == 0, qPrintable(edited.errors));
    if (framed) {
        const QList<RecordedRequest> requests = m_https->requests();
        QVERIFY(std::any_of(requests.cbegin(), requests.cend(), [](const RecordedRequest &request) {
            return request.path.contains(u"/v2/"_s) && request.target.contains("via=edge");
        }));
    }
    QHash<QString, Run> runs;
    settleInTurn(&runs);
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(server().size(), 2);
    QVERIFY2(server().value(theirs).startsWith(title), qPrintable(describe(server())));
    QVERIFY2(server().value(mine).contains(u"*r"_s), qPrintable(describe(server())));
    for (const QString &client : { u"a"_s, u"b"_s }) {
        const QJsonObject library = runs.value(client).library;
        QCOMPARE(describe(clientView(library)), describe(server()));
        QCOMPARE(describe(attachmentsOf(library)),
            describe(serverAttachments(m_service->state(m_email))));
        QCOMPARE(folderNames(library), u"\u00c9t\u00e9 & co<"_s);
        for (const QJsonValue &document : library.value(u"documents"_s).toArray()) {
            if (plainUuid(document[u"uuid"_s].toString()) == theirs)
                QCOMPARE(document[u"fields"_s][u"AbstractField"_s].toString(), abstract);
        }
    }

    // The lists these leave empty may be left out of the answers.
    const Run emptied = run(u"b"_s, u"full"_s,
        { QJsonObject { { u"op"_s, u"detachFile"_s }, { u"doc"_s, theirs }, { u"hash"_s, hash } },
            QJsonObject { { u"op"_s, u"tag"_s }, { u"doc"_s, theirs },
                { u"remove"_s, QJsonArray { u"\u00e9t\u00e9"_s, u"a&b"_s } } },
            QJsonObject { { u"op"_s, u"unlinkFolder"_s }, { u"doc"_s, mine },
                { u"folder"_s, u"\u00c9t\u00e9 & co"_s } } });
    QVERIFY2(emptied.exitCode == 0, qPrintable(emptied.errors));
    const Run other = run(u"a"_s, u"full"_s);
    QVERIFY2(other.exitCode == 0, qPrintable(other.errors));
    QCOMPARE(describe(clientView(other.library)), describe(server()));
    QCOMPARE(describe(attachmentsOf(other.library)),
        describe(serverAttachments(m_service->state(m_email))));
    QVERIFY2(!describe(attachmentsOf(other.library)).contains(hash),
        qPrintable(describe(attachmentsOf(other.library))));
    QVERIFY2(server().value(mine).startsWith(u"\u00dcn & <deux> |  | *r"_s),
        qPrintable(describe(server())));
    QVERIFY2(
        server().value(theirs).startsWith(title + u" |  | "_s), qPrintable(describe(server())));
}

void TestTwoClients::resolveOnADocument(
    const QJsonArray &edits, const QString &resolve, const QString &expected)
{
    QStringList extra;
    if (!resolve.isEmpty())
        extra << u"--resolve"_s << resolve;
    const Run edited = run(u"a"_s, u"full"_s, edits, extra);
    QVERIFY2(edited.exitCode == 0, qPrintable(edited.errors));
    const Run other = run(u"b"_s, u"full"_s);
    QVERIFY2(other.exitCode == 0, qPrintable(other.errors));

    const View view = server();
    QCOMPARE(view.size(), 1);
    QCOMPARE(view.first(), expected);
    QCOMPARE(describe(clientView(run(u"a"_s, u"full"_s).library)), describe(view));
    QCOMPARE(describe(clientView(other.library)), describe(view));
}

void TestTwoClients::concurrentEdits_data()
{
    QTest::addColumn<ServerChange>("serverChange");
    QTest::addColumn<QJsonArray>("localEdits");
    QTest::addColumn<QString>("resolve");
    QTest::addColumn<QString>("expected");

    const auto edit = [](const QJsonObject &fields) {
        return QJsonObject { { u"op"_s, u"editDocument"_s }, { u"doc"_s, u"Base"_s },
            { u"fields"_s, fields } };
    };
    const auto link = [](const QString &op, const QString &folder) {
        return QJsonObject { { u"op"_s, op }, { u"doc"_s, u"Base"_s }, { u"folder"_s, folder } };
    };
    const QJsonObject localTitle { { u"TitleField"_s, u"Local title"_s } };
    QTest::newRow("different fields merge")
        << ServerChange { { { u"PublisherField"_s, u"Web press"_s } } }
        << QJsonArray { edit(localTitle) } << QString()
        << u"Local title | base | First | Web press"_s;
    QTest::newRow("same field, keep local")
        << ServerChange { { { u"TitleField"_s, u"Web title"_s } } }
        << QJsonArray { edit(localTitle) } << u"local"_s << u"Local title | base | First | "_s;
    QTest::newRow("same field, keep web")
        << ServerChange { { { u"TitleField"_s, u"Web title"_s } } }
        << QJsonArray { edit(localTitle) } << u"web"_s << u"Web title | base | First | "_s;
    QTest::newRow("tags as sets")
        << ServerChange { { { u"TagsField"_s, QJsonArray { u"base"_s, u"web"_s } } } }
        << QJsonArray { QJsonObject { { u"op"_s, u"tag"_s }, { u"doc"_s, u"Base"_s },
               { u"add"_s, QJsonArray { u"local"_s } } } }
        << QString() << u"Base | base,local,web | First | "_s;
    QTest::newRow("folder links three-way")
        << ServerChange { {}, { u"First"_s, u"Third"_s }, true }
        << QJsonArray { link(u"unlinkFolder"_s, u"First"_s), link(u"linkFolder"_s, u"Second"_s) }
        << QString() << u"Base | base | Second,Third | "_s;
    QTest::newRow("an edit against a delete survives")
        << ServerChange { {}, {}, false, true } << QJsonArray { edit(localTitle) } << QString()
        << u"Local title | base | First | "_s;
}

void TestTwoClients::concurrentEdits()
{
    QFETCH(ServerChange, serverChange);
    QFETCH(QJsonArray, localEdits);
    QFETCH(QString, resolve);
    QFETCH(QString, expected);

    QHash<QString, quint64> folders;
    for (const QString &name : { u"First"_s, u"Second"_s, u"Third"_s })
        folders.insert(name, m_service->addFolder(m_email, 0, name));
    const quint64 id = m_service->addDocument(
        m_email, entry(newUuid(), u"Base"_s, { u"base"_s }), 0, { folders.value(u"First"_s) });
    QVERIFY(run(u"a"_s, u"full"_s).exitCode == 0);
    QVERIFY(run(u"b"_s, u"full"_s).exitCode == 0);

    if (!serverChange.fields.isEmpty())
        QVERIFY(m_service->editDocument(m_email, id, serverChange.fields));
    if (serverChange.setFolders) {
        QList<quint64> ids;
        for (const QString &name : std::as_const(serverChange.folders))
            ids.append(folders.value(name));
        QVERIFY(m_service->setDocumentFolders(m_email, id, ids));
    }
    if (serverChange.remove)
        QVERIFY(m_service->removeDocument(m_email, id));
    resolveOnADocument(localEdits, resolve, expected);
}

// A edits a document while it does not synchronise; B edits it in several runs meanwhile. A's
// next run meets the clash and keeps the side it is told to, or, left unresolved, stops and
// loses neither side until a later run resolves it; an edit of another field, the tags each
// side added, and a move to the trash or out of it go through as well, on both clients and
// the web.
void TestTwoClients::editedOnBothWhileOneWasAway_data()
{
    QTest::addColumn<bool>("trashedFirst"); // moved to the trash, and so on both, first
    QTest::addColumn<QJsonArray>("away"); // A's edits, made without a run
    QTest::addColumn<QJsonArray>("thereFirst"); // B's, in the first of its runs
    QTest::addColumn<QString>("resolve");
    QTest::addColumn<QString>("expected");

    const auto title = [](const QString &text) {
        return QJsonObject { { u"op"_s, u"editDocument"_s }, { u"doc"_s, u"Base"_s },
            { u"fields"_s, QJsonObject { { u"TitleField"_s, text } } } };
    };
    const auto trash = [](const QString &doc, bool trashed) {
        return QJsonObject { { u"op"_s, u"editDocument"_s }, { u"doc"_s, doc },
            { u"fields"_s, QJsonObject { { u"DeletionPendingField"_s, trashed } } } };
    };
    const QJsonObject retag { { u"op"_s, u"tag"_s }, { u"doc"_s, u"Base"_s },
        { u"remove"_s, QJsonArray { u"base"_s } }, { u"add"_s, QJsonArray { u"here"_s } } };
    QTest::newRow("the title, kept here") << false << QJsonArray { title(u"Here"_s) }
                                          << QJsonArray {} << u"local"_s
                                          << u"Here | there | First | Press"_s;
    QTest::newRow("the title, kept there") << false << QJsonArray { title(u"Here"_s) }
                                           << QJsonArray {} << u"web"_s
                                           << u"There 3 | there | First | Press"_s;
    QTest::newRow("the title, kept here a run later")
        << false << QJsonArray { title(u"Here"_s) } << QJsonArray {} << u"later local"_s
        << u"Here | there | First | Press"_s;
    QTest::newRow("the title, kept there a run later")
        << false << QJsonArray { title(u"Here"_s) } << QJsonArray {} << u"later web"_s
        << u"There 3 | there | First | Press"_s;
    QTest::newRow("a tag renamed on both") << false << QJsonArray { retag } << QJsonArray {}
                                           << QString()
                                           << u"There 3 | here,there | First | Press"_s;
    QJsonObject alike = retag;
    alike.insert(u"add"_s, QJsonArray { u"there"_s });
    QTest::newRow("a tag renamed alike on both")
        << false << QJsonArray { alike } << QJsonArray {} << QString()
        << u"There 3 | there | First | Press"_s;
    QTest::newRow("trashed here") << false << QJsonArray { trash(u"Base"_s, true) }
                                  << QJsonArray {} << QString()
                                  << u"There 3 | there | First~ | Press"_s;
    QTest::newRow("restored here") << true << QJsonArray { trash(u"Base"_s, false) }
                                   << QJsonArray {} << QString()
                                   << u"There 3 | there | First | Press"_s;
    QTest::newRow("edited here, restored there")
        << true << QJsonArray { title(u"Here"_s) } << QJsonArray { trash(u"There 1"_s, false) }
        << u"local"_s << u"Here | there | First | Press"_s;
}

void TestTwoClients::editedOnBothWhileOneWasAway()
{
    QFETCH(bool, trashedFirst);
    QFETCH(QJsonArray, away);
    QFETCH(QJsonArray, thereFirst);
    QFETCH(QString, resolve);
    QFETCH(QString, expected);

    const quint64 folder = m_service->addFolder(m_email, 0, u"First"_s);
    m_service->addDocument(m_email, entry(newUuid(), u"Base"_s, { u"base"_s }), 0, { folder });
    QVERIFY(run(u"a"_s, u"full"_s).exitCode == 0);
    QVERIFY(run(u"b"_s, u"full"_s).exitCode == 0);
    if (trashedFirst) {
        const Run trashed = run(u"b"_s, u"full"_s,
            { QJsonObject { { u"op"_s, u"editDocument"_s }, { u"doc"_s, u"Base"_s },
                { u"fields"_s, QJsonObject { { u"DeletionPendingField"_s, true } } } } });
        QVERIFY2(trashed.exitCode == 0, qPrintable(trashed.errors));
        QVERIFY(run(u"a"_s, u"full"_s).exitCode == 0);
    }

    QCOMPARE(run(u"a"_s, u"none"_s, away).exitCode, 0);
    const auto title = [](const QString &from, const QString &to) {
        return QJsonObject { { u"op"_s, u"editDocument"_s }, { u"doc"_s, from },
            { u"fields"_s, QJsonObject { { u"TitleField"_s, to } } } };
    };
    QList<QJsonArray> there {
        { title(u"Base"_s, u"There 1"_s),
            QJsonObject { { u"op"_s, u"tag"_s }, { u"doc"_s, u"There 1"_s },
                { u"remove"_s, QJsonArray { u"base"_s } },
                { u"add"_s, QJsonArray { u"there"_s } } } },
        { QJsonObject { { u"op"_s, u"editDocument"_s }, { u"doc"_s, u"There 1"_s },
            { u"fields"_s, QJsonObject { { u"PublisherField"_s, u"Press"_s } } } } },
        { title(u"There 1"_s, u"There 3"_s) } };
    for (const QJsonValue &edit : thereFirst)
        there.first().append(edit);
    for (const QJsonArray &edits : std::as_const(there)) {
        const Run b = run(u"b"_s, u"full"_s, edits);
        QVERIFY2(b.exitCode == 0, qPrintable(b.errors));
    }
    // "later": a run first leaves the clash unresolved, as a dialog cancelled, which stops it
    // with the notice; B runs again.
    if (resolve.startsWith(u"later "_s)) {
        resolve = resolve.mid(6);
        const Run left = run(u"a"_s, u"full"_s);
        QVERIFY2(left.exitCode == 3
                && left.errors.contains(u"the run stopped: Changes have been made on Quillery "
                                        u"Web which conflict with your local changes."_s),
            qPrintable(left.errors));
        QVERIFY(run(u"b"_s, u"full"_s).exitCode == 0);
    }
    resolveOnADocument({}, resolve, expected);
}

void TestTwoClients::removedByTheOtherClient_data()
{
    QTest::addColumn<QString>("edit"); // what A does to the document B removed
    QTest::addColumn<QString>("faultRoute"); // A's run meets a dropped connection there
    QTest::addColumn<bool>("kept");
    // A second file of the document, on the web and fetched by B, whose download failed here.
    QTest::addColumn<bool>("unfetched");
    QTest::newRow("note added") << u"addNote"_s << QString() << true << false;
    QTest::newRow("note edited") << u"editNote"_s << QString() << true << false;
    QTest::newRow("file attached") << u"attachFile"_s << QString() << true << false;
    QTest::newRow("title edited") << u"editDocument"_s << QString() << true << false;
    QTest::newRow("note added, its create dropped")
        << u"addNote"_s << u"annotations/create"_s << true << false;
    QTest::newRow("title edited, the file's upload dropped")
        << u"editDocument"_s << u"files/create"_s << true << false;
    QTest::newRow("note added, a file never fetched here")
        << u"addNote"_s << QString() << true << true;
    QTest::newRow("title edited, a file never fetched here")
        << u"editDocument"_s << QString() << true << true;
    QTest::newRow("nothing") << QString() << QString() << false << false;
}

void TestTwoClients::removedByTheOtherClient()
{
    QFETCH(QString, edit);
    QFETCH(QString, faultRoute);
    QFETCH(bool, kept);
    QFETCH(bool, unfetched);

    const QString uuid = newUuid();
    const quint64 shared = m_service->addDocument(m_email, entry(uuid, u"Shared"_s));
    m_service->addDocument(m_email, entry(newUuid(), u"Other"_s));
    const auto writeFile = [this](const QString &name, const QByteArray &content) {
        QFile file(m_dir + u'/' + name);
        return file.open(QIODevice::WriteOnly) && file.write(content) == content.size()
            ? file.fileName()
            : QString();
    };
    const QString paper = writeFile(u"paper.pdf"_s, "%PDF-1.4 the paper");
    QVERIFY(!paper.isEmpty());
    // The notes are on the paper.
    const QString paperHash = QString::fromLatin1(
        QCryptographicHash::hash("%PDF-1.4 the paper", QCryptographicHash::Sha1).toHex());
    const QString note = newUuid();
    QVERIFY(run(u"a"_s, u"full"_s).exitCode == 0);
    const Run annotated = run(u"a"_s, u"full"_s,
        { QJsonObject { { u"op"_s, u"attachFile"_s }, { u"doc"_s, uuid }, { u"path"_s, paper } },
            QJsonObject { { u"op"_s, u"addNote"_s }, { u"doc"_s, uuid }, { u"uuid"_s, note },
                { u"note"_s, u"Old note"_s }, { u"file"_s, paperHash } } });
    QVERIFY2(annotated.exitCode == 0, qPrintable(annotated.errors));
    QString unfetchedHash;
    if (unfetched) {
        unfetchedHash = m_service->addFileContent("%PDF-1.4 fetched there only", u"b.pdf"_s);
        QVERIFY(m_service->linkFile(m_email, shared, unfetchedHash));
        m_service->failNext(u"files/download"_s, 10, Fault { FaultKind::Status, 500 }, m_email);
    }
    QVERIFY(run(u"a"_s, u"full"_s).exitCode == 0);
    m_service->clearFaults();
    const Run seen = run(u"b"_s, u"full"_s);
    QVERIFY2(seen.exitCode == 0, qPrintable(seen.errors));
    const View before = serverAttachments(m_service->state(m_email));
    QVERIFY2(before.value(uuid).startsWith(u"Old note | "_s) && !before.value(uuid).endsWith(u' '),
        qPrintable(describe(before)));
    QCOMPARE(describe(attachmentsOf(seen.library)), describe(before));

    const Run removed = run(u"b"_s, u"full"_s,
        { QJsonObject { { u"op"_s, u"removeDocument"_s }, { u"doc"_s, uuid } } });
    QVERIFY2(removed.exitCode == 0, qPrintable(removed.errors));
    QVERIFY(!server().contains(uuid));

    QJsonArray edits;
    if (edit == u"addNote"_s) {
        edits.append(QJsonObject { { u"op"_s, u"addNote"_s }, { u"doc"_s, uuid },
            { u"uuid"_s, newUuid() }, { u"note"_s, u"New note"_s }, { u"file"_s, paperHash } });
    } else if (edit == u"editNote"_s) {
        edits.append(QJsonObject {
            { u"op"_s, u"editNote"_s }, { u"uuid"_s, note }, { u"note"_s, u"Edited note"_s } });
    } else if (edit == u"attachFile"_s) {
        const QString second = writeFile(u"second.pdf"_s, "%PDF-1.4 the second paper");
        edits.append(QJsonObject {
            { u"op"_s, u"attachFile"_s }, { u"doc"_s, uuid }, { u"path"_s, second } });
    } else if (edit == u"editDocument"_s) {
        edits.append(QJsonObject { { u"op"_s, u"editDocument"_s }, { u"doc"_s, uuid },
            { u"fields"_s, QJsonObject { { u"TitleField"_s, u"Edited title"_s } } } });
    }
    if (!faultRoute.isEmpty())
        m_service->failNext(faultRoute, 1, Fault { FaultKind::Drop }, m_email);
    const Run edited = run(u"a"_s, u"full"_s, edits);
    QVERIFY2(edited.exitCode != -1, qPrintable(edited.errors));
    m_service->clearFaults();
    const Run settled = run(u"a"_s, u"full"_s);
    QVERIFY2(settled.exitCode == 0, qPrintable(settled.errors));
    const Run other = run(u"b"_s, u"full"_s);
    QVERIFY2(other.exitCode == 0, qPrintable(other.errors));
    const Run last = run(u"a"_s, u"full"_s);
    QVERIFY2(last.exitCode == 0, qPrintable(last.errors));

    const View onServer = serverAttachments(m_service->state(m_email));
    QCOMPARE(onServer.contains(uuid), kept);
    QCOMPARE(onServer.size(), kept ? 2 : 1);
    if (kept) {
        // Nothing of the document is lost: its notes, old and new, and its files.
        const QString line = onServer.value(uuid);
        QVERIFY2(line.contains(edit == u"editNote"_s ? u"Edited note"_s : u"Old note"_s),
            qPrintable(line));
        if (edit == u"addNote"_s)
            QVERIFY2(line.contains(u"New note"_s), qPrintable(line));
        // A file that went from the web with the document and never came here is gone.
        QCOMPARE(line.section(u" | "_s, 1).split(u',').size(), edit == u"attachFile"_s ? 2 : 1);
        QVERIFY2(unfetchedHash.isEmpty() || !line.contains(unfetchedHash), qPrintable(line));
    }
    QCOMPARE(describe(attachmentsOf(last.library)), describe(onServer));
    QCOMPARE(describe(attachmentsOf(other.library)), describe(onServer));
    QCOMPARE(describe(clientView(last.library)), describe(server()));
    QCOMPARE(describe(clientView(other.library)), describe(server()));
}

void TestTwoClients::stickyNoteEditedOnBothSides_data()
{
    QTest::addColumn<QString>("resolve");
    QTest::addColumn<QString>("expected");
    QTest::newRow("keep local") << u"local"_s << u"Local text"_s;
    QTest::newRow("keep web") << u"web"_s << u"Web text"_s;
}

void TestTwoClients::stickyNoteEditedOnBothSides()
{
    QFETCH(QString, resolve);
    QFETCH(QString, expected);

    m_service->addDocument(m_email, entry(newUuid(), u"Annotated"_s));
    const QString note = newUuid();
    QVERIFY(run(u"a"_s, u"full"_s).exitCode == 0);
    const Run added = run(u"a"_s, u"full"_s,
        { QJsonObject { { u"op"_s, u"addNote"_s }, { u"doc"_s, u"Annotated"_s },
            { u"uuid"_s, note }, { u"note"_s, u"First text"_s } } });
    QVERIFY2(added.exitCode == 0, qPrintable(added.errors));
    const auto serverNotes = [this] {
        QStringList notes;
        for (const QJsonValue &value : m_service->state(m_email).value(u"annotations"_s).toArray())
            notes.append(value.toObject().value(u"note"_s).toString());
        return notes;
    };
    QCOMPARE(serverNotes(), QStringList { u"First text"_s });
    QVERIFY(run(u"b"_s, u"full"_s).exitCode == 0);

    // The server's copy changes (as another client's edit), and so does this client's.
    QString serverUuid;
    for (const QJsonValue &value : m_service->state(m_email).value(u"annotations"_s).toArray())
        serverUuid = value.toObject().value(u"uuid"_s).toString();
    QVERIFY(m_service->editStickyNote(m_email, serverUuid, u"Web text"_s));
    const Run edited = run(u"a"_s, u"full"_s,
        { QJsonObject { { u"op"_s, u"editNote"_s }, { u"uuid"_s, note },
            { u"note"_s, u"Local text"_s } } },
        { u"--resolve"_s, resolve });
    QVERIFY2(edited.exitCode == 0, qPrintable(edited.errors));
    const Run settled = run(u"a"_s, u"full"_s);
    QCOMPARE(serverNotes(), QStringList { expected });
    const auto clientNotes = [](const Run &run) {
        QStringList notes;
        for (const QJsonValue &document : run.library.value(u"documents"_s).toArray()) {
            for (const QJsonValue &annotation :
                document.toObject().value(u"annotations"_s).toArray())
                notes.append(annotation.toObject().value(u"note"_s).toString());
        }
        return notes;
    };
    QCOMPARE(clientNotes(settled), QStringList { expected });
    QCOMPARE(clientNotes(run(u"b"_s, u"full"_s)), QStringList { expected });
}

void TestTwoClients::interruptedRuns_data()
{
    QTest::addColumn<QString>("route");
    QTest::addColumn<Fault>("fault");

    const QStringList routes { u"members/information"_s, u"groups/get"_s, u"documents/get"_s,
        u"documents/create"_s, u"documents/update"_s, u"annotations/getIds"_s };
    for (const QString &route : routes) {
        QTest::addRow("%s, 503", qPrintable(route)) << route << Fault { FaultKind::Status, 503 };
        QTest::addRow("%s, drop", qPrintable(route)) << route << Fault { FaultKind::Drop };
        QTest::addRow("%s, cut body", qPrintable(route)) << route << Fault { FaultKind::CutBody };
    }
}

void TestTwoClients::interruptedRuns()
{
    QFETCH(QString, route);
    QFETCH(Fault, fault);

    const quint64 folder = m_service->addFolder(m_email, 0, u"Folder"_s);
    for (int i = 0; i < 5; ++i) {
        m_service->addDocument(m_email, entry(newUuid(), u"Document %1"_s.arg(i), { u"t"_s }), 0,
            i % 2 ? QList<quint64> { folder } : QList<quint64> {});
    }
    QVERIFY(run(u"a"_s, u"full"_s).exitCode == 0);

    // Changes on both sides, then a run that meets the fault and a clean one.
    m_service->addDocument(m_email, entry(newUuid(), u"From the web"_s));
    const QJsonArray edits {
        QJsonObject { { u"op"_s, u"addDocument"_s }, { u"uuid"_s, newUuid() },
            { u"fields"_s, QJsonObject { { u"TitleField"_s, u"Added here"_s } } } },
        QJsonObject { { u"op"_s, u"editDocument"_s }, { u"doc"_s, u"Document 2"_s },
            { u"fields"_s, QJsonObject { { u"TitleField"_s, u"Edited here"_s } } } },
    };
    m_service->failNext(route, 1, fault, m_email);
    const Run faulty = run(u"a"_s, u"full"_s, edits);
    QVERIFY2(faulty.exitCode != -1, qPrintable(faulty.errors));
    const Run clean = run(u"a"_s, u"full"_s);
    QVERIFY2(clean.exitCode == 0, qPrintable(clean.errors));

    const View view = server();
    QCOMPARE(view.size(), 7);
    QStringList titles;
    for (const QString &line : view)
        titles.append(line.section(u" | "_s, 0, 0));
    QVERIFY(titles.contains(u"Added here"_s));
    QVERIFY(titles.contains(u"Edited here"_s));
    QVERIFY(titles.contains(u"From the web"_s));
    QCOMPARE(describe(clientView(clean.library)), describe(view));
    QVERIFY(!clean.library.value(u"needsRepair"_s).toBool());
    // Another client sees the same library.
    QCOMPARE(describe(clientView(run(u"b"_s, u"full"_s).library)), describe(view));
}

void TestTwoClients::killedRuns_data()
{
    QTest::addColumn<KillPoint>("point");
    QTest::newRow("mid-listing") << KillPoint::MidListing;
    QTest::newRow("create applied before its reply") << KillPoint::CreateAppliedBeforeReply;
    QTest::newRow("mid file download") << KillPoint::MidFileDownload;
    QTest::newRow("mid annotation create") << KillPoint::MidAnnotationCreate;
    QTest::newRow("mid note create of a kept document") << KillPoint::MidNoteCreateOfAKeptDocument;
    QTest::newRow("mid document update") << KillPoint::MidDocumentUpdate;
    QTest::newRow("mid file upload") << KillPoint::MidFileUpload;
    QTest::newRow("mid file upload, the content taken") << KillPoint::MidFileUploadTaken;
    QTest::newRow("mid folder create") << KillPoint::MidFolderCreate;
    QTest::newRow("mid note update") << KillPoint::MidNoteUpdate;
    QTest::newRow("mid file unlink") << KillPoint::MidFileUnlink;
    QTest::newRow("mid document removal") << KillPoint::MidDocumentRemoval;
    QTest::newRow("mid note removal") << KillPoint::MidNoteRemoval;
    QTest::newRow("mid folder removal") << KillPoint::MidFolderRemoval;
    QTest::newRow("mid group create") << KillPoint::MidGroupCreate;
}

void TestTwoClients::killedRuns()
{
    QFETCH(KillPoint, point);

    for (int i = 0; i < 20; ++i)
        m_service->addDocument(m_email, entry(newUuid(), u"Listed %1"_s.arg(i)));
    QVERIFY(run(u"a"_s, u"full"_s).exitCode == 0);

    QString route;
    QJsonArray edits;
    QString fileHash;
    const QString added = newUuid();
    switch (point) {
    case KillPoint::MidListing:
        route = u"documents/get"_s;
        m_service->addDocument(m_email, entry(newUuid(), u"New on the server"_s));
        break;
    case KillPoint::CreateAppliedBeforeReply:
        route = u"documents/create"_s;
        edits.append(QJsonObject { { u"op"_s, u"addDocument"_s }, { u"uuid"_s, added },
            { u"fields"_s, QJsonObject { { u"TitleField"_s, u"Created"_s } } } });
        break;
    case KillPoint::MidAnnotationCreate:
        route = u"annotations/create"_s;
        edits.append(QJsonObject { { u"op"_s, u"addNote"_s }, { u"doc"_s, u"Listed 3"_s },
            { u"uuid"_s, newUuid() }, { u"note"_s, u"A note"_s } });
        break;
    case KillPoint::MidNoteCreateOfAKeptDocument: {
        route = u"annotations/create"_s;
        edits.append(QJsonObject { { u"op"_s, u"addNote"_s }, { u"doc"_s, u"Listed 3"_s },
            { u"uuid"_s, newUuid() }, { u"note"_s, u"A note"_s } });
        const QJsonArray documents = m_service->state(m_email).value(u"documents"_s).toArray();
        for (const QJsonValue &document : documents) {
            if (document[u"fields"_s][u"title"_s].toString() == u"Listed 3"_s)
                QVERIFY(m_service->removeDocument(
                    m_email, document[u"id"_s].toVariant().toULongLong()));
        }
        QCOMPARE(server().size(), 19);
        break;
    }
    case KillPoint::MidNoteUpdate: {
        route = u"annotations/update"_s;
        const QString note = newUuid();
        const Run added = run(u"a"_s, u"full"_s,
            { QJsonObject { { u"op"_s, u"addNote"_s }, { u"doc"_s, u"Listed 7"_s },
                { u"uuid"_s, note }, { u"note"_s, u"First text"_s } } });
        QVERIFY2(added.exitCode == 0, qPrintable(added.errors));
        edits.append(QJsonObject {
            { u"op"_s, u"editNote"_s }, { u"uuid"_s, note }, { u"note"_s, u"Edited note"_s } });
        break;
    }
    case KillPoint::MidDocumentRemoval:
        route = u"documents/unlink"_s;
        edits.append(QJsonObject { { u"op"_s, u"removeDocument"_s }, { u"doc"_s, u"Listed 8"_s } });
        break;
    case KillPoint::MidNoteRemoval: {
        route = u"annotations/delete"_s;
        const QString note = newUuid();
        const Run added = run(u"a"_s, u"full"_s,
            { QJsonObject { { u"op"_s, u"addNote"_s }, { u"doc"_s, u"Listed 9"_s },
                { u"uuid"_s, note }, { u"note"_s, u"Removed note"_s } } });
        QVERIFY2(added.exitCode == 0, qPrintable(added.errors));
        edits.append(QJsonObject { { u"op"_s, u"removeAnnotation"_s }, { u"uuid"_s, note } });
        break;
    }
    case KillPoint::MidFolderRemoval: {
        route = u"groups/update"_s;
        const Run made = run(u"a"_s, u"full"_s,
            { QJsonObject { { u"op"_s, u"createFolder"_s }, { u"name"_s, u"Going"_s } },
                QJsonObject { { u"op"_s, u"linkFolder"_s }, { u"doc"_s, u"Listed 2"_s },
                    { u"folder"_s, u"Going"_s } } });
        QVERIFY2(made.exitCode == 0, qPrintable(made.errors));
        edits.append(QJsonObject { { u"op"_s, u"removeFolder"_s }, { u"folder"_s, u"Going"_s } });
        break;
    }
    case KillPoint::MidGroupCreate:
        route = u"groups/create"_s;
        edits.append(QJsonObject { { u"op"_s, u"createGroup"_s }, { u"name"_s, u"Made here"_s } });
        edits.append(QJsonObject { { u"op"_s, u"addDocument"_s }, { u"uuid"_s, added },
            { u"group"_s, u"Made here"_s },
            { u"fields"_s, QJsonObject { { u"TitleField"_s, u"In the group"_s } } } });
        break;
    case KillPoint::MidDocumentUpdate:
        route = u"documents/update"_s;
        edits.append(QJsonObject { { u"op"_s, u"editDocument"_s }, { u"doc"_s, u"Listed 4"_s },
            { u"fields"_s, QJsonObject { { u"TitleField"_s, u"Edited"_s } } } });
        break;
    case KillPoint::MidFileUpload:
    case KillPoint::MidFileUploadTaken: {
        route = u"files/create"_s;
        // The server keeps contents across accounts: each row sends one of its own.
        const QByteArray content
            = "%PDF-1.4 uploaded " + QByteArray::number(int(point)) + QByteArray(64 * 1024, 'u');
        QFile file(m_dir + u"/upload.pdf"_s);
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write(content) == content.size());
        file.close();
        fileHash = QString::fromLatin1(
            QCryptographicHash::hash(content, QCryptographicHash::Sha1).toHex());
        edits.append(QJsonObject { { u"op"_s, u"attachFile"_s }, { u"doc"_s, u"Listed 5"_s },
            { u"path"_s, file.fileName() } });
        break;
    }
    case KillPoint::MidFolderCreate:
        route = u"groups/update"_s;
        edits.append(
            QJsonObject { { u"op"_s, u"createFolder"_s }, { u"name"_s, u"Made here"_s } });
        edits.append(QJsonObject { { u"op"_s, u"linkFolder"_s }, { u"doc"_s, u"Listed 6"_s },
            { u"folder"_s, u"Made here"_s } });
        break;
    case KillPoint::MidFileUnlink: {
        route = u"files/unlink"_s;
        fileHash = m_service->addFileContent("%PDF-1.4 to remove", u"remove.pdf"_s);
        const quint64 id = m_service->addDocument(m_email, entry(newUuid(), u"With a file"_s));
        QVERIFY(m_service->linkFile(m_email, id, fileHash));
        QVERIFY(run(u"a"_s, u"full"_s).exitCode == 0);
        edits.append(QJsonObject { { u"op"_s, u"detachFile"_s }, { u"doc"_s, u"With a file"_s },
            { u"hash"_s, fileHash } });
        break;
    }
    case KillPoint::MidFileDownload: {
        route = u"files/download"_s;
        const QString hash = m_service->addFileContent(QByteArray(256 * 1024, 'p'), u"paper.pdf"_s);
        const quint64 id = m_service->addDocument(m_email, entry(newUuid(), u"With a file"_s));
        QVERIFY(m_service->linkFile(m_email, id, hash));
        fileHash = hash;
        break;
    }
    }
    const bool removal = point == KillPoint::MidDocumentRemoval
        || point == KillPoint::MidNoteRemoval || point == KillPoint::MidFolderRemoval;
    if (removal) // the other client holds what is removed
        QVERIFY(run(u"b"_s, u"full"_s).exitCode == 0);
    // The answer comes slowly: the client is killed while it waits for it or reads it, after
    // the server applied the request.
    const int callsBefore = m_service->callCount(route);
    const int noteUpdatesBefore = m_service->callCount(u"annotations/update"_s);
    if (point == KillPoint::MidFileUploadTaken) {
        // The link by hash finds no content and is answered at once; the content follows.
        m_service->failNext(route, 1, Fault { FaultKind::Slow, 0, 0 }, m_email);
        m_service->failNext(route, 1, Fault { FaultKind::Slow, 200, 20000 }, m_email);
    } else {
        m_service->failNext(route, 1, Fault { FaultKind::Slow, 200, 3000, 64 }, m_email);
    }
    QProcess process;
    process.setProcessEnvironment(environment(u"a"_s));
    process.start(QStringLiteral(SYNC_CLIENT), arguments(u"a"_s, u"full"_s, edits, {}));
    QVERIFY(process.waitForStarted());
    const int callsAwaited = callsBefore + (point == KillPoint::MidFileUploadTaken ? 2 : 1);
    QTRY_VERIFY_WITH_TIMEOUT(
        m_service->callCount(route) >= callsAwaited || process.state() == QProcess::NotRunning,
        30000);
    if (process.state() != QProcess::NotRunning) {
        QTest::qWait(500);
        process.kill(); // SIGKILL
        process.waitForFinished();
    } else {
        QFAIL(qPrintable(u"the run did not reach "_s + route + u": "_s
            + QString::fromUtf8(process.readAllStandardError())));
    }

    m_service->clearFaults();
    const Run after = run(u"a"_s, u"full"_s);
    QVERIFY2(after.exitCode == 0, qPrintable(after.errors));
    const Run settled = run(u"a"_s, u"full"_s);
    QVERIFY2(settled.exitCode == 0, qPrintable(settled.errors));
    QCOMPARE(describe(clientView(settled.library)), describe(server()));
    QVERIFY(!settled.library.value(u"needsRepair"_s).toBool());
    if (point == KillPoint::CreateAppliedBeforeReply) {
        QVERIFY(server().contains(added));
        QCOMPARE(server().size(), 21);
    }
    if (point == KillPoint::MidFileDownload) {
        // The whole file, once, and no partial copy beside it.
        QStringList hashes;
        for (const QJsonValue &document : settled.library.value(u"documents"_s).toArray()) {
            for (const QJsonValue &file : document.toObject().value(u"files"_s).toArray()) {
                QVERIFY(file.toObject().value(u"present"_s).toBool());
                hashes.append(file.toObject().value(u"hash"_s).toString());
            }
        }
        QCOMPARE(hashes, QStringList { fileHash });
        QDirIterator files(m_dir, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        int copies = 0;
        while (files.hasNext()) {
            const QFileInfo file(files.next());
            if (file.suffix() == u"sqlite"_s || file.path().contains(u".config"_s)
                || file.suffix().startsWith(u"sqlite"_s))
                continue;
            if (file.size() == 256 * 1024)
                ++copies;
            else
                QVERIFY2(!file.fileName().contains(u"paper"_s), qPrintable(file.filePath()));
        }
        QCOMPARE(copies, 1);
    }
    if (point == KillPoint::MidDocumentUpdate || point == KillPoint::MidFolderCreate)
        QCOMPARE(server().size(), 20);
    if (point == KillPoint::MidDocumentUpdate) {
        QVERIFY2(describe(server()).contains(u"Edited | "_s), qPrintable(describe(server())));
        // Sent once: the server's copy held the edit already, so it was not sent again.
        for (const QJsonValue &document :
            m_service->state(m_email).value(u"documents"_s).toArray()) {
            if (document[u"fields"_s][u"title"_s].toString() == u"Edited"_s)
                QCOMPARE(document[u"version"_s].toString(), u"2"_s);
        }
    }
    if (point == KillPoint::MidFolderCreate)
        QVERIFY2(describe(server()).contains(u"Listed 6 |  | Made here"_s),
            qPrintable(describe(server())));
    if (point == KillPoint::MidFileUploadTaken) {
        // The server had taken it: the listing tells so, and nothing is sent again.
        QVERIFY2(describe(serverAttachments(m_service->state(m_email))).contains(fileHash),
            qPrintable(describe(serverAttachments(m_service->state(m_email)))));
        QCOMPARE(m_service->callCount(route), callsAwaited);
        QCOMPARE(m_service->callCount(u"files/upload"_s), 0);
    }
    if (point == KillPoint::MidFileUpload || point == KillPoint::MidFileUploadTaken) {
        // Sent once, and the document has it on both sides.
        QCOMPARE(describe(attachmentsOf(settled.library)),
            describe(serverAttachments(m_service->state(m_email))));
        QVERIFY2(describe(serverAttachments(m_service->state(m_email))).contains(fileHash),
            qPrintable(describe(serverAttachments(m_service->state(m_email)))));
    }
    if (point == KillPoint::MidFileUnlink) {
        // Gone from the server, and it stays gone here.
        const QString onServer = describe(serverAttachments(m_service->state(m_email)));
        QVERIFY2(!onServer.contains(fileHash), qPrintable(onServer));
        QCOMPARE(describe(attachmentsOf(settled.library)), onServer);
        QCOMPARE(server().size(), 21);
    }
    if (removal) {
        // Gone on the server and here, and from the other client too.
        const QString onServer = describe(serverAttachments(m_service->state(m_email)));
        QVERIFY2(point != KillPoint::MidDocumentRemoval
                || !describe(server()).contains(u": Listed 8 |"_s),
            qPrintable(describe(server())));
        QVERIFY2(!describe(server()).contains(u"Going"_s), qPrintable(describe(server())));
        QVERIFY2(!onServer.contains(u"Removed note"_s), qPrintable(onServer));
        QVERIFY2(!folderNames(settled.library).contains(u"Going"_s),
            qPrintable(folderNames(settled.library)));
        QCOMPARE(server().size(), point == KillPoint::MidDocumentRemoval ? 19 : 20);
        const Run other = run(u"b"_s, u"full"_s);
        QVERIFY2(other.exitCode == 0, qPrintable(other.errors));
        QCOMPARE(describe(clientView(other.library)), describe(server()));
        QCOMPARE(describe(attachmentsOf(other.library)), onServer);
        QCOMPARE(folderNames(other.library), folderNames(settled.library));
    }
    if (point == KillPoint::MidGroupCreate) {
        // One group on the server, the document in it, and both clients see it so.
        QStringList groups;
        for (const QJsonValue &group : m_service->state(m_email).value(u"groups"_s).toArray())
            groups.append(group[u"name"_s].toString());
        QCOMPARE(groups.count(u"Made here"_s), 1);
        QCOMPARE(server().size(), 21);
        const Run other = run(u"b"_s, u"full"_s);
        QVERIFY2(other.exitCode == 0, qPrintable(other.errors));
        QCOMPARE(describe(clientView(other.library)), describe(server()));
        for (const Run &client : { settled, other }) {
            QStringList inGroup;
            for (const QJsonValue &document : client.library[u"documents"_s].toArray()) {
                if (document[u"group"_s].toString() == u"Made here"_s)
                    inGroup.append(plainUuid(document[u"uuid"_s].toString()));
            }
            QCOMPARE(inGroup, QStringList { added });
        }
    }
    if (point == KillPoint::MidNoteUpdate) {
        // The note was sent once: the server's copy is the one edited here, and no conflict
        // between two equal texts stops the runs.
        QCOMPARE(describe(serverAttachments(m_service->state(m_email))),
            describe(attachmentsOf(settled.library)));
        QVERIFY2(describe(attachmentsOf(settled.library)).contains(u"Edited note"_s),
            qPrintable(describe(attachmentsOf(settled.library))));
        const Run other = run(u"b"_s, u"full"_s);
        QVERIFY2(other.exitCode == 0, qPrintable(other.errors));
        QCOMPARE(describe(attachmentsOf(other.library)), describe(attachmentsOf(settled.library)));
    }
    if (point == KillPoint::MidAnnotationCreate
        || point == KillPoint::MidNoteCreateOfAKeptDocument) {
        const QJsonArray notes = m_service->state(m_email).value(u"annotations"_s).toArray();
        QCOMPARE(notes.size(), 1);
        QCOMPARE(server().size(), 20);
        QCOMPARE(describe(attachmentsOf(settled.library)),
            describe(serverAttachments(m_service->state(m_email))));
        // The note the server made was not sent again: its text was the one here.
        QCOMPARE(m_service->callCount(u"annotations/update"_s), noteUpdatesBefore);
        QCOMPARE(notes.first()[u"revision"_s].toVariant().toInt(), 1);
    }
}

void TestTwoClients::firstSyncOfABigLibraryKilled_data()
{
    QTest::addColumn<int>("onServer"); // documents the web holds, a tenth of them with a file
    QTest::addColumn<int>("here"); // documents of this computer's library, never synchronised
    QTest::addColumn<QString>("route"); // where each of the killed runs is stopped
    QTest::newRow("the web's library, killed while listing") << 500 << 0 << u"documents/get"_s;
    QTest::newRow("the web's library, killed while fetching files")
        << 200 << 0 << u"files/download"_s;
    QTest::newRow("this computer's library, killed while creating")
        << 0 << 300 << u"documents/create"_s;
    QTest::newRow("both, killed while listing") << 200 << 200 << u"documents/get"_s;
    QTest::newRow("both, killed while creating") << 200 << 200 << u"documents/create"_s;
}

// The first run of a big library is killed a few times, at another moment each time; the runs
// after it end with one library on both computers and the web, nothing lost or twice.
void TestTwoClients::firstSyncOfABigLibraryKilled()
{
    QFETCH(int, onServer);
    QFETCH(int, here);
    QFETCH(QString, route);
    // SYNC_BIG_SCALE=N: libraries N times as big, killed twice as often, for a soak.
    const int scale = qMax(1, qEnvironmentVariableIntValue("SYNC_BIG_SCALE"));
    onServer *= scale;
    here *= scale;
    QList<int> waits { 300, 2000, 4000 };
    if (scale > 1)
        waits += { 1000, 6000, 9000 };

    QList<quint64> folders { m_service->addFolder(m_email, 0, u"Reading"_s) };
    folders.append(m_service->addFolder(m_email, 0, u"Later"_s, folders.first()));
    for (int i = 0; i < onServer; ++i) {
        const quint64 id = m_service->addDocument(m_email,
            entry(newUuid(), u"Listed %1"_s.arg(i), { u"tag%1"_s.arg(i % 7) }), 0,
            i % 3 ? QList<quint64> {} : QList<quint64> { folders.at(i % 2) });
        if (i % 10 == 0) {
            QVERIFY(m_service->linkFile(m_email, id,
                m_service->addFileContent(
                    "%PDF-1.4 " + QByteArray::number(i) + QByteArray(20000, 'b'), u"paper.pdf"_s)));
        }
    }
    QJsonArray local;
    for (int i = 0; i < here; ++i) {
        local.append(QJsonObject { { u"op"_s, u"addDocument"_s }, { u"uuid"_s, newUuid() },
            { u"fields"_s, QJsonObject { { u"TitleField"_s, u"Mine %1"_s.arg(i) } } } });
    }
    if (here) {
        local.append(QJsonObject { { u"op"_s, u"createFolder"_s }, { u"name"_s, u"Mine"_s } });
        local.append(QJsonObject {
            { u"op"_s, u"linkFolder"_s }, { u"doc"_s, u"Mine 3"_s }, { u"folder"_s, u"Mine"_s } });
        const Run made = run(u"a"_s, u"none"_s, local);
        QVERIFY2(made.exitCode == 0, qPrintable(made.errors));
    }

    for (const int wait : std::as_const(waits)) {
        const int before = m_service->callCount(route);
        // Every answer of the route comes slowly.
        m_service->failNext(route, 1000, Fault { FaultKind::Slow, 100, 0, 512 }, m_email);
        QProcess process;
        process.setProcessEnvironment(environment(u"a"_s));
        process.start(QStringLiteral(SYNC_CLIENT), arguments(u"a"_s, u"full"_s, {}, {}));
        QVERIFY(process.waitForStarted());
        QTRY_VERIFY_WITH_TIMEOUT(
            m_service->callCount(route) > before || process.state() == QProcess::NotRunning, 60000);
        QTest::qWait(wait);
        process.kill();
        process.waitForFinished();
        m_service->clearFaults();
    }

    QHash<QString, Run> runs;
    settleInTurn(&runs);
    if (QTest::currentTestFailed())
        return;
    const View web = server();
    QCOMPARE(web.size(), onServer + here);
    QCOMPARE(describe(clientView(runs.value(u"a"_s).library)), describe(web));
    QCOMPARE(describe(clientView(runs.value(u"b"_s).library)), describe(web));
    const QJsonObject state = m_service->state(m_email);
    QCOMPARE(
        describe(attachmentsOf(runs.value(u"a"_s).library)), describe(serverAttachments(state)));
    QCOMPARE(
        describe(attachmentsOf(runs.value(u"b"_s).library)), describe(serverAttachments(state)));
    QCOMPARE(folderNames(runs.value(u"a"_s).library), folderNames(runs.value(u"b"_s).library));
    QCOMPARE(
        state.value(u"groups"_s).toArray().first()[u"folders"_s].toArray().size(), here ? 3 : 2);
    QVERIFY(!runs.value(u"a"_s).library.value(u"needsRepair"_s).toBool());
}

void TestTwoClients::randomEditsAndFaults()
{
    const quint32 seed = qEnvironmentVariableIsSet("SYNC_SEED")
        ? quint32(qEnvironmentVariableIntValue("SYNC_SEED"))
        : 20261217u;
    qInfo() << "seed" << seed;
    QRandomGenerator random(seed);
    const QStringList routes { u"groups/get"_s, u"documents/get"_s, u"documents/create"_s,
        u"documents/update"_s, u"documents/unlink"_s, u"groups/update"_s, u"annotations/create"_s };
    const QList<Fault> faults { Fault { FaultKind::Status, 503 }, Fault { FaultKind::Drop },
        Fault { FaultKind::CutBody }, Fault { FaultKind::ApplyThenDrop } };

    QList<quint64> serverIds;
    for (int i = 0; i < 4; ++i)
        serverIds.append(m_service->addDocument(m_email, entry(newUuid(), u"Start %1"_s.arg(i))));
    QVERIFY(run(u"a"_s, u"full"_s).exitCode == 0);
    QVERIFY(run(u"b"_s, u"full"_s).exitCode == 0);

    int counter = 0;
    QHash<QString, QStringList> lastSeen;
    for (int round = 0; round < 6; ++round) {
        // The server's own edits.
        for (int i = 0; i < 2; ++i) {
            const int kind = random.bounded(3);
            if (kind == 0 || serverIds.isEmpty()) {
                serverIds.append(m_service->addDocument(
                    m_email, entry(newUuid(), u"Web %1"_s.arg(++counter))));
            } else if (kind == 1) {
                m_service->editDocument(m_email, serverIds.at(random.bounded(serverIds.size())),
                    { { u"PublisherField"_s, u"Press %1"_s.arg(++counter) } });
            } else {
                m_service->removeDocument(
                    m_email, serverIds.takeAt(random.bounded(serverIds.size())));
            }
        }
        // Each client's edits and a fault for its run: a new document, and a title or a tag
        // of one its last run showed. Conflicts are resolved keeping A's and the web's values.
        for (const QString &client : { u"a"_s, u"b"_s }) {

            QJsonArray edits;
            edits.append(QJsonObject { { u"op"_s, u"addDocument"_s }, { u"uuid"_s, newUuid() },
                { u"fields"_s,
                    QJsonObject { { u"TitleField"_s, u"%1 %2"_s.arg(client).arg(++counter) } } } });
            const QStringList known = lastSeen.value(client);
            if (!known.isEmpty()) {
                const QString uuid = known.at(random.bounded(known.size()));
                if (random.bounded(2)) {
                    edits.append(QJsonObject { { u"op"_s, u"editDocument"_s }, { u"doc"_s, uuid },
                        { u"fields"_s, QJsonObject { { u"TitleField"_s,
                                           u"%1 title %2"_s.arg(client).arg(++counter) } } } });
                } else {
                    edits.append(QJsonObject { { u"op"_s, u"tag"_s }, { u"doc"_s, uuid },
                        { u"add"_s, QJsonArray { u"tag%1"_s.arg(random.bounded(3)) } } });
                }
            }
            if (random.bounded(2))
                m_service->failNext(routes.at(random.bounded(routes.size())), 1,
                    faults.at(random.bounded(faults.size())), m_email);
            const Run faulty = run(client, (round % 2) ? u"push"_s : u"full"_s, edits,
                { u"--resolve"_s, client == u"a"_s ? u"local"_s : u"web"_s });
            QVERIFY2(faulty.exitCode != -1, qPrintable(faulty.errors));
            if (!faulty.library.isEmpty())
                lastSeen.insert(client, clientView(faulty.library).keys());
        }
    }
    m_service->clearFaults();
    const Run a = run(u"a"_s, u"full"_s, {}, { u"--resolve"_s, u"local"_s });
    const Run b = run(u"b"_s, u"full"_s, {}, { u"--resolve"_s, u"web"_s });
    const Run last = run(u"a"_s, u"full"_s, {}, { u"--resolve"_s, u"local"_s });
    QVERIFY2(a.exitCode == 0 && b.exitCode == 0 && last.exitCode == 0,
        qPrintable(a.errors + b.errors + last.errors));
    QCOMPARE(describe(clientView(last.library)), describe(server()));
    QVERIFY(!last.library.value(u"needsRepair"_s).toBool());
    QVERIFY(!b.library.value(u"needsRepair"_s).toBool());
    QCOMPARE(describe(clientView(b.library)), describe(server()));
}

// A folder moved on one client into a folder that the other removes stays, with its documents:
// the server never removed it.
void TestTwoClients::folderMovedWhereTheOtherClientRemoved_data()
{
    QTest::addColumn<QJsonArray>("removing"); // B's edits, sent first
    QTest::addColumn<QJsonArray>("moving"); // A's edits
    QTest::addColumn<QString>("expected"); // the folders as name<parent
    QTest::addColumn<bool>("removalHeld"); // B's removal fails first and goes after A's move
    QTest::addColumn<QString>("movingSync"); // the run that sends A's edits
    QTest::addColumn<bool>("parentsByUuid"); // the service names folders' parents by UUID
    const auto move = [](const QString &parent) {
        return QJsonObject { { u"op"_s, u"moveFolder"_s }, { u"folder"_s, u"Sub"_s },
            { u"parent"_s, parent } };
    };
    const auto remove = [](const QString &folder) {
        return QJsonObject { { u"op"_s, u"removeFolder"_s }, { u"folder"_s, folder } };
    };
    QTest::newRow("moved into the removed folder")
        << QJsonArray { remove(u"Second"_s) } << QJsonArray { move(u"Second"_s) }
        << u"First<,Sub<"_s << false << u"full"_s << false;
    QTest::newRow("moved out of the removed folder")
        << QJsonArray { remove(u"First"_s) } << QJsonArray { move(u"Second"_s) }
        << u"Second<,Sub<Second"_s << false << u"full"_s << false;
    QTest::newRow("moved into the removed folder, its removal sent after the move")
        << QJsonArray { remove(u"Second"_s) } << QJsonArray { move(u"Second"_s) }
        << u"First<,Sub<"_s << true << u"full"_s << false;
    QTest::newRow("moved into the removed folder, its removal sent after, parents by UUID")
        << QJsonArray { remove(u"Second"_s) } << QJsonArray { move(u"Second"_s) }
        << u"First<,Sub<"_s << true << u"full"_s << true;
    // A push run reads no listing: the move names a parent the web no longer has, and the
    // folder, kept for a change of its own, goes back to the web with what is in it.
    const QJsonObject rename { { u"op"_s, u"renameFolder"_s }, { u"folder"_s, u"Second"_s },
        { u"name"_s, u"Renamed"_s } };
    QTest::newRow("moved into the removed folder, renamed there, by a push run")
        << QJsonArray { remove(u"Second"_s) } << QJsonArray { move(u"Second"_s), rename }
        << u"First<,Renamed<,Sub<Renamed"_s << false << u"push"_s << false;
    QTest::newRow("moved into the removed folder by a push run")
        << QJsonArray { remove(u"Second"_s) } << QJsonArray { move(u"Second"_s) }
        << u"First<,Sub<"_s << false << u"push"_s << false;
}

void TestTwoClients::folderMovedWhereTheOtherClientRemoved()
{
    QFETCH(QJsonArray, removing);
    QFETCH(QJsonArray, moving);
    QFETCH(QString, expected);
    QFETCH(bool, removalHeld);
    QFETCH(QString, movingSync);
    QFETCH(bool, parentsByUuid);

    if (parentsByUuid)
        m_service->setParentsNamedByUuid(true);
    QVERIFY(syncFiledFolders());

    if (removalHeld)
        m_service->failNext(u"groups/update"_s, 1, Fault { FaultKind::Status, 503 }, m_email);
    const Run removed = run(u"b"_s, u"full"_s, removing);
    QVERIFY2(removed.exitCode == (removalHeld ? 3 : 0), qPrintable(removed.errors));
    const Run moved = run(u"a"_s, movingSync, moving);
    QVERIFY2(moved.exitCode == 0, qPrintable(moved.errors));
    QVERIFY(run(u"b"_s, u"full"_s).exitCode == 0);
    const Run settled = run(u"a"_s, u"full"_s);
    QVERIFY2(settled.exitCode == 0, qPrintable(settled.errors));
    const Run other = run(u"b"_s, u"full"_s);
    QVERIFY2(other.exitCode == 0, qPrintable(other.errors));

    const auto folders = [](const QJsonObject &library) {
        QStringList names;
        for (const QJsonValue &folder : library.value(u"folders"_s).toArray()) {
            names.append(folder[u"name"_s].toString() + u'<' + folder[u"parent"_s].toString());
        }
        return names.join(u',');
    };
    QHash<QString, QString> serverNames;
    const QJsonArray groups = m_service->state(m_email).value(u"groups"_s).toArray();
    for (const QJsonValue &folder : groups.first()[u"folders"_s].toArray())
        serverNames.insert(folder[u"id"_s].toVariant().toString(), folder[u"name"_s].toString());
    QStringList onServer;
    for (const QJsonValue &folder : groups.first()[u"folders"_s].toArray()) {
        onServer.append(folder[u"name"_s].toString() + u'<'
            + serverNames.value(folder[u"parent"_s].toVariant().toString()));
    }
    onServer.sort();
    QCOMPARE(onServer.join(u','), expected);
    QCOMPARE(folders(settled.library), expected);
    QCOMPARE(folders(other.library), expected);
    QVERIFY2(describe(server()).contains(u"Filed |  | Sub"_s), qPrintable(describe(server())));
    QCOMPARE(describe(clientView(settled.library)), describe(server()));
    QCOMPARE(describe(clientView(other.library)), describe(server()));
}

// A folder that the other client moved into one removed here, after this client last listed
// the folders, stays with its documents: the removal, which takes a folder's subfolders along on
// the server, is sent only once the folders are listed, by a push run too.
void TestTwoClients::folderRemovedAfterTheOtherClientMovedOneIn_data()
{
    QTest::addColumn<QString>("removingSync"); // the run that sends A's removal
    QTest::addColumn<bool>("listingFails"); // the listing before it is answered 503 once
    QTest::newRow("removed by a full run") << u"full"_s << false;
    QTest::newRow("removed by a push run") << u"push"_s << false;
    QTest::newRow("removed by a push run whose listing fails") << u"push"_s << true;
}

void TestTwoClients::folderRemovedAfterTheOtherClientMovedOneIn()
{
    QFETCH(QString, removingSync);
    QFETCH(bool, listingFails);

    QVERIFY(syncFiledFolders());

    const Run moved = run(u"b"_s, u"full"_s,
        { QJsonObject { { u"op"_s, u"moveFolder"_s }, { u"folder"_s, u"First"_s },
            { u"parent"_s, u"Second"_s } } });
    QVERIFY2(moved.exitCode == 0, qPrintable(moved.errors));
    if (listingFails)
        m_service->failNext(u"groups/get"_s, 1, Fault { FaultKind::Status, 503 }, m_email);
    const Run removed = run(u"a"_s, removingSync,
        { QJsonObject { { u"op"_s, u"removeFolder"_s }, { u"folder"_s, u"Second"_s } } });
    // A run stopped by the service keeps the removal for the next.
    QVERIFY2(removed.exitCode == (listingFails ? 3 : 0), qPrintable(removed.errors));
    const Run settled = run(u"a"_s, u"full"_s);
    QVERIFY2(settled.exitCode == 0, qPrintable(settled.errors));
    const Run other = run(u"b"_s, u"full"_s);
    QVERIFY2(other.exitCode == 0, qPrintable(other.errors));

    const auto folders = [](const QJsonObject &library) {
        QStringList names;
        for (const QJsonValue &folder : library.value(u"folders"_s).toArray())
            names.append(folder[u"name"_s].toString() + u'<' + folder[u"parent"_s].toString());
        names.sort();
        return names.join(u',');
    };
    QCOMPARE(folders(settled.library), u"First<,Sub<First"_s);
    QCOMPARE(folders(other.library), u"First<,Sub<First"_s);
    QVERIFY2(describe(server()).contains(u"Filed |  | Sub"_s), qPrintable(describe(server())));
    QCOMPARE(describe(clientView(settled.library)), describe(server()));
    QCOMPARE(describe(clientView(other.library)), describe(server()));
}

// A folder renamed on one computer and moved on the other keeps both changes, whichever
// computer synchronises first; the same change on both keeps the one sent last. A folder and
// its subfolder swapped on one computer are swapped on the other too.
void TestTwoClients::folderRenamedHereMovedThere_data()
{
    QTest::addColumn<QJsonArray>("first"); // B's edits, sent first
    QTest::addColumn<QJsonArray>("then"); // A's
    QTest::addColumn<QString>("expected"); // the folders as name<parent
    const QJsonObject rename { { u"op"_s, u"renameFolder"_s }, { u"folder"_s, u"Sub"_s },
        { u"name"_s, u"Renamed"_s } };
    const QJsonObject move { { u"op"_s, u"moveFolder"_s }, { u"folder"_s, u"Sub"_s },
        { u"parent"_s, u"Second"_s } };
    QTest::newRow("moved there, renamed here")
        << QJsonArray { move } << QJsonArray { rename } << u"First<,Renamed<Second,Second<"_s;
    QTest::newRow("renamed there, moved here")
        << QJsonArray { rename } << QJsonArray { move } << u"First<,Renamed<Second,Second<"_s;
    QTest::newRow("moved under each other")
        << QJsonArray { QJsonObject { { u"op"_s, u"moveFolder"_s }, { u"folder"_s, u"First"_s },
               { u"parent"_s, u"Second"_s } } }
        << QJsonArray { QJsonObject { { u"op"_s, u"moveFolder"_s }, { u"folder"_s, u"Second"_s },
               { u"parent"_s, u"First"_s } } }
        << u"First<,Second<First,Sub<First"_s;
    // Here the listing's first move is one that only the second lets happen.
    QTest::newRow("moved under each other, the other way round")
        << QJsonArray { QJsonObject { { u"op"_s, u"moveFolder"_s }, { u"folder"_s, u"Second"_s },
               { u"parent"_s, u"First"_s } } }
        << QJsonArray { QJsonObject { { u"op"_s, u"moveFolder"_s }, { u"folder"_s, u"First"_s },
               { u"parent"_s, u"Second"_s } } }
        << u"First<Second,Second<,Sub<First"_s;
    QTest::newRow("a folder and its subfolder swapped there")
        << QJsonArray { QJsonObject { { u"op"_s, u"moveFolder"_s }, { u"folder"_s, u"Sub"_s } },
               QJsonObject { { u"op"_s, u"moveFolder"_s }, { u"folder"_s, u"First"_s },
                   { u"parent"_s, u"Sub"_s } } }
        << QJsonArray {} << u"First<Sub,Second<,Sub<"_s;
    QTest::newRow("a folder made there moved below one made after it")
        << QJsonArray { QJsonObject { { u"op"_s, u"createFolder"_s }, { u"name"_s, u"Early"_s } },
               QJsonObject { { u"op"_s, u"createFolder"_s }, { u"name"_s, u"Late"_s } },
               QJsonObject { { u"op"_s, u"moveFolder"_s }, { u"folder"_s, u"Early"_s },
                   { u"parent"_s, u"Late"_s } } }
        << QJsonArray {} << u"Early<Late,First<,Late<,Second<,Sub<First"_s;
    QTest::newRow("renamed on both") << QJsonArray { QJsonObject {
        { u"op"_s, u"renameFolder"_s }, { u"folder"_s, u"Sub"_s }, { u"name"_s, u"There"_s } } }
                                     << QJsonArray { rename } << u"First<,Renamed<First,Second<"_s;
}

void TestTwoClients::folderRenamedHereMovedThere()
{
    QFETCH(QJsonArray, first);
    QFETCH(QJsonArray, then);
    QFETCH(QString, expected);

    QVERIFY(syncFiledFolders());

    const Run sent = run(u"b"_s, u"full"_s, first);
    QVERIFY2(sent.exitCode == 0, qPrintable(sent.errors));
    const Run edited = run(u"a"_s, u"full"_s, then);
    QVERIFY2(edited.exitCode == 0, qPrintable(edited.errors));
    const Run other = run(u"b"_s, u"full"_s);
    QVERIFY2(other.exitCode == 0, qPrintable(other.errors));

    const QJsonArray groups = m_service->state(m_email).value(u"groups"_s).toArray();
    QHash<QString, QString> serverNames;
    for (const QJsonValue &folder : groups.first()[u"folders"_s].toArray())
        serverNames.insert(folder[u"id"_s].toVariant().toString(), folder[u"name"_s].toString());
    QStringList onServer;
    for (const QJsonValue &folder : groups.first()[u"folders"_s].toArray()) {
        onServer.append(folder[u"name"_s].toString() + u'<'
            + serverNames.value(folder[u"parent"_s].toVariant().toString()));
    }
    onServer.sort();
    QCOMPARE(onServer.join(u','), expected);
    QCOMPARE(folderNames(other.library), expected);
    QCOMPARE(folderNames(run(u"a"_s, u"full"_s).library), expected);
}

// The server made a folder sent from here but its answer was lost; the folder was renamed,
// moved, removed or described here before the next run, whose listing shows the server's folder
// by its UUID. The change made here still goes to the server, and the other computer gets it.
void TestTwoClients::folderChangedAfterItsCreateWasTaken_data()
{
    QTest::addColumn<QJsonObject>("change");
    QTest::addColumn<QString>("expected"); // the folders as name<parent
    QTest::newRow("renamed") << QJsonObject { { u"op"_s, u"renameFolder"_s },
        { u"folder"_s, u"New"_s }, { u"name"_s, u"Renamed"_s } }
                             << u"First<,Renamed<First,Second<"_s;
    QTest::newRow("moved") << QJsonObject { { u"op"_s, u"moveFolder"_s }, { u"folder"_s, u"New"_s },
        { u"parent"_s, u"Second"_s } }
                           << u"First<,New<Second,Second<"_s;
    QTest::newRow("removed") << QJsonObject { { u"op"_s, u"removeFolder"_s },
        { u"folder"_s, u"New"_s } }
                             << u"First<,Second<"_s;
    QTest::newRow("described") << QJsonObject { { u"op"_s, u"describeFolder"_s },
        { u"folder"_s, u"New"_s }, { u"description"_s, u"Papers to read"_s } }
                               << u"First<,New<First,Second<"_s;
}

void TestTwoClients::folderChangedAfterItsCreateWasTaken()
{
    QFETCH(QJsonObject, change);
    QFETCH(QString, expected);

    m_service->addFolder(m_email, 0, u"First"_s);
    m_service->addFolder(m_email, 0, u"Second"_s);
    QVERIFY(run(u"a"_s, u"full"_s).exitCode == 0);
    QVERIFY(run(u"b"_s, u"full"_s).exitCode == 0);
    m_service->failNext(u"groups/update"_s, 1, Fault { FaultKind::ApplyThenDrop }, m_email);
    const Run lost = run(u"a"_s, u"full"_s,
        { QJsonObject { { u"op"_s, u"createFolder"_s }, { u"name"_s, u"New"_s },
            { u"parent"_s, u"First"_s } } });
    QVERIFY2(lost.exitCode == 0 || lost.exitCode == 3, qPrintable(lost.errors));
    m_service->clearFaults();
    const Run changed = run(u"a"_s, u"full"_s, { change });
    QVERIFY2(changed.exitCode == 0, qPrintable(changed.errors));
    const Run other = run(u"b"_s, u"full"_s);
    QVERIFY2(other.exitCode == 0, qPrintable(other.errors));

    const QJsonArray server
        = m_service->state(m_email).value(u"groups"_s).toArray().first()[u"folders"_s].toArray();
    QHash<QString, QString> serverNames;
    for (const QJsonValue &folder : server)
        serverNames.insert(folder[u"id"_s].toVariant().toString(), folder[u"name"_s].toString());
    QStringList onServer;
    for (const QJsonValue &folder : server) {
        onServer.append(folder[u"name"_s].toString() + u'<'
            + serverNames.value(folder[u"parent"_s].toVariant().toString()));
    }
    onServer.sort();
    QCOMPARE(onServer.join(u','), expected);
    QCOMPARE(folderNames(changed.library), expected);
    QCOMPARE(folderNames(other.library), expected);
    // The folders' descriptions, as "name: description", sorted.
    const auto descriptions = [](const QJsonArray &folders) {
        QStringList described;
        for (const QJsonValue &folder : folders) {
            if (!folder[u"description"_s].toString().isEmpty())
                described.append(
                    folder[u"name"_s].toString() + u": "_s + folder[u"description"_s].toString());
        }
        described.sort();
        return described.join(u',');
    };
    QCOMPARE(descriptions(changed.library[u"folders"_s].toArray()), descriptions(server));
    QCOMPARE(descriptions(other.library[u"folders"_s].toArray()), descriptions(server));
}

// A group made read-only on the web: what B changed before is kept and not sent, and goes to
// the server and the other computer once B may write again.
void TestTwoClients::groupLockedThere_data()
{
    // How the web closes the group to changes: "read-only" (this account may only read the
    // shared group), "frozen" (the shared group is full) or "library frozen" (the personal one).
    QTest::addColumn<QString>("lock");
    QTest::addColumn<QJsonArray>("edits"); // B's, made while it could still write
    QTest::addColumn<QStringList>("titles"); // what B then holds, sent once it may write again
    QTest::addColumn<QString>("renamed"); // the group's name the web gives it meanwhile
    const auto edit = [](const QString &title, const QString &to) {
        return QJsonObject { { u"op"_s, u"editDocument"_s }, { u"doc"_s, title },
            { u"fields"_s, QJsonObject { { u"TitleField"_s, to } } } };
    };
    const QJsonObject added { { u"op"_s, u"addDocument"_s }, { u"uuid"_s, newUuid() },
        { u"group"_s, u"Lab"_s },
        { u"fields"_s, QJsonObject { { u"TitleField"_s, u"Added here"_s } } } };
    const QJsonObject removed { { u"op"_s, u"removeDocument"_s }, { u"doc"_s, u"Shared"_s } };
    for (const QString &lock : { u"read-only"_s, u"frozen"_s }) {
        const QByteArray name = lock.toUtf8();
        QTest::addRow("%s, document edited", name.constData())
            << lock << QJsonArray { edit(u"Shared"_s, u"Shared, here"_s) }
            << QStringList { u"Own"_s, u"Shared, here"_s } << QString();
        QTest::addRow("%s, document added", name.constData())
            << lock << QJsonArray { added }
            << QStringList { u"Added here"_s, u"Own"_s, u"Shared"_s } << QString();
        QTest::addRow("%s, document removed", name.constData())
            << lock << QJsonArray { removed } << QStringList { u"Own"_s } << QString();
        // The group's own change is waiting too, and the web made the same.
        QTest::addRow("%s, group renamed on both, document edited", name.constData())
            << lock
            << QJsonArray { QJsonObject { { u"op"_s, u"renameGroup"_s }, { u"group"_s, u"Lab"_s },
                                { u"name"_s, u"Here"_s } },
                   edit(u"Shared"_s, u"Shared, here"_s) }
            << QStringList { u"Own"_s, u"Shared, here"_s } << u"Here"_s;
    }
    QTest::newRow("library frozen, document edited")
        << u"library frozen"_s << QJsonArray { edit(u"Own"_s, u"Own, here"_s) }
        << QStringList { u"Own, here"_s, u"Shared"_s } << QString();
}

// The web closes a group to changes while B holds a change in it that it has not sent: B keeps
// it, sends nothing of the group while it is closed, also after a restart, and sends it once the
// group is open again; A then holds it too.
void TestTwoClients::groupLockedThere()
{
    QFETCH(QString, lock);
    QFETCH(QJsonArray, edits);
    QFETCH(QStringList, titles);
    QFETCH(QString, renamed);

    const quint64 lab = m_service->addGroup(m_email, u"Lab"_s);
    QVERIFY(lab);
    m_service->addDocument(m_email, entry(newUuid(), u"Shared"_s), lab);
    m_service->addDocument(m_email, entry(newUuid(), u"Own"_s));
    QVERIFY(run(u"a"_s, u"full"_s).exitCode == 0);
    QVERIFY(run(u"b"_s, u"full"_s).exitCode == 0);
    QVERIFY(run(u"b"_s, u"none"_s, edits).exitCode == 0);
    const auto setLocked = [&](bool locked) {
        if (lock == "read-only"_L1)
            return m_service->setGroupReadOnly(m_email, lab, locked);
        return m_service->setGroupFrozen(m_email, lock == "frozen"_L1 ? lab : 0, locked);
    };
    QVERIFY(setLocked(true));
    if (!renamed.isEmpty())
        QVERIFY(m_service->renameGroup(m_email, lab, renamed));

    const auto titlesOf = [](const QJsonObject &library) {
        QStringList found;
        for (const QJsonValue &document : library.value(u"documents"_s).toArray())
            found.append(document[u"fields"_s][u"TitleField"_s].toString());
        found.sort();
        return found;
    };
    const View before = server();
    const QStringList routes { u"documents/create"_s, u"documents/update"_s, u"documents/unlink"_s,
        u"groups/update"_s };
    QHash<QString, int> calls;
    for (const QString &route : routes)
        calls.insert(route, m_service->callCount(route));
    // Also a run that sends without asking the server first, the group read as it was left.
    for (const QString &sync : { u"full"_s, u"push"_s, u"full"_s }) {
        const Run held = run(u"b"_s, sync);
        QVERIFY2(held.exitCode == 0, qPrintable(held.errors));
        QCOMPARE(titlesOf(held.library), titles);
    }
    for (const QString &route : routes)
        QVERIFY2(m_service->callCount(route) == calls.value(route), qPrintable(route));
    QCOMPARE(describe(server()), describe(before));

    QVERIFY(setLocked(false));
    const Run sent = run(u"b"_s, u"full"_s);
    QVERIFY2(sent.exitCode == 0, qPrintable(sent.errors));
    const Run other = run(u"a"_s, u"full"_s);
    QVERIFY2(other.exitCode == 0, qPrintable(other.errors));
    QCOMPARE(titlesOf(other.library), titles);
    QCOMPARE(describe(clientView(sent.library)), describe(server()));
    QCOMPARE(describe(clientView(other.library)), describe(server()));
}

// A shared group changed on both computers: a removal wins over a rename, the name sent last
// stays, and a run killed while it is sent leaves the same.
void TestTwoClients::groupChangedOnBothClients_data()
{
    QTest::addColumn<QJsonArray>("first"); // B's edits, sent first
    QTest::addColumn<QJsonArray>("then"); // A's
    // A's run is killed once it sent this, or with a leading "!" meets a 503 there, and the
    // web then edits the group's document; "restart": A's edits are made, then a run follows
    QTest::addColumn<QString>("killedOn");
    QTest::addColumn<QString>("expected"); // the shared groups' names on the server
    const auto rename = [](const QString &name) {
        return QJsonObject { { u"op"_s, u"renameGroup"_s }, { u"group"_s, u"Lab"_s },
            { u"name"_s, name } };
    };
    const QJsonObject remove { { u"op"_s, u"removeGroup"_s }, { u"group"_s, u"Lab"_s } };
    QTest::newRow("removed there, renamed here")
        << QJsonArray { remove } << QJsonArray { rename(u"Here"_s) } << QString() << QString();
    QTest::newRow("renamed there, removed here")
        << QJsonArray { rename(u"There"_s) } << QJsonArray { remove } << QString() << QString();
    QTest::newRow("renamed on both") << QJsonArray { rename(u"There"_s) }
                                     << QJsonArray { rename(u"Here"_s) } << QString() << u"Here"_s;
    // A change of the group that is no rename keeps the name the web gave it.
    QTest::newRow("renamed there, a folder made in it here")
        << QJsonArray { rename(u"There"_s) }
        << QJsonArray { QJsonObject { { u"op"_s, u"createFolder"_s }, { u"name"_s, u"Topic"_s },
               { u"group"_s, u"Lab"_s } } }
        << u"restart"_s << u"There"_s;
    QTest::newRow("removed here, killed")
        << QJsonArray {} << QJsonArray { remove } << u"groups/unlink"_s << QString();
    QTest::newRow("renamed here, killed")
        << QJsonArray {} << QJsonArray { rename(u"Here"_s) } << u"groups/update"_s << u"Here"_s;
    QTest::newRow("removed here, not sent, its document edited there")
        << QJsonArray {} << QJsonArray { remove } << u"!groups/unlink"_s << QString();
}

void TestTwoClients::groupChangedOnBothClients()
{
    QFETCH(QJsonArray, first);
    QFETCH(QJsonArray, then);
    QFETCH(QString, killedOn);
    QFETCH(QString, expected);

    const quint64 lab = m_service->addGroup(m_email, u"Lab"_s);
    QVERIFY(lab);
    const quint64 shared = m_service->addDocument(m_email, entry(newUuid(), u"Shared"_s), lab);
    m_service->addDocument(m_email, entry(newUuid(), u"Mine"_s));
    QVERIFY(run(u"a"_s, u"full"_s).exitCode == 0);
    QVERIFY(run(u"b"_s, u"full"_s).exitCode == 0);

    const Run sent = run(u"b"_s, u"full"_s, first);
    QVERIFY2(sent.exitCode == 0, qPrintable(sent.errors));
    if (killedOn.isEmpty() || killedOn == "restart"_L1) {
        if (killedOn == "restart"_L1)
            QVERIFY(run(u"a"_s, u"none"_s, then).exitCode == 0);
        const Run edited = run(u"a"_s, u"full"_s, killedOn.isEmpty() ? then : QJsonArray());
        QVERIFY2(edited.exitCode == 0, qPrintable(edited.errors));
    } else if (killedOn.startsWith(u'!')) {
        m_service->failNext(killedOn.mid(1), 1, Fault { FaultKind::Status, 503 }, m_email);
        const Run failed = run(u"a"_s, u"full"_s, then);
        QVERIFY2(failed.exitCode == 3, qPrintable(failed.errors));
        QVERIFY(m_service->editDocument(
            m_email, shared, QJsonObject { { u"TitleField"_s, u"Shared, edited"_s } }));
    } else {
        killWhileAnswering(killedOn, then, 500);
        if (QTest::currentTestFailed())
            return;
    }
    QHash<QString, Run> runs;
    settleInTurn(&runs);
    if (QTest::currentTestFailed())
        return;

    QCOMPARE(groupsTheServerMade(m_service->state(m_email)).join(u','), expected);
    QCOMPARE(server().size(), expected.isEmpty() ? 1 : 2);
    for (const Run &settled : std::as_const(runs)) {
        QCOMPARE(describe(clientView(settled.library)), describe(server()));
        QStringList groups;
        for (const QJsonValue &document : settled.library[u"documents"_s].toArray()) {
            const QString group = document[u"group"_s].toString();
            if (document[u"fields"_s][u"TitleField"_s].toString() == u"Shared"_s)
                groups.append(group);
        }
        QCOMPARE(groups.join(u','), expected);
    }
}

// A group made while a run is past its group step, and a document put in it: the document
// reaches the server in that group once the group is there, not in the personal library.
void TestTwoClients::groupAndDocumentMadeDuringARun()
{
    m_service->addDocument(m_email, entry(newUuid(), u"Mine"_s));
    QVERIFY(run(u"a"_s, u"full"_s).exitCode == 0);
    const QString during = m_dir + u"/during.json"_s;
    const int callsBefore = m_service->callCount(u"documents/get"_s);
    m_service->failNext(u"documents/get"_s, 1, Fault { FaultKind::Slow, 0, 3000 }, m_email);
    QProcess process;
    startUntilCalled(&process, {}, during, u"documents/get"_s, callsBefore);
    if (QTest::currentTestFailed())
        return;
    const QString uuid = newUuid();
    QFile edits(during + u".part"_s);
    QVERIFY(edits.open(QIODevice::WriteOnly));
    edits.write(QJsonDocument(
        QJsonArray {
            QJsonObject { { u"op"_s, u"createGroup"_s }, { u"name"_s, u"Made meanwhile"_s } },
            QJsonObject { { u"op"_s, u"addDocument"_s }, { u"uuid"_s, uuid },
                { u"group"_s, u"Made meanwhile"_s },
                { u"fields"_s, QJsonObject { { u"TitleField"_s, u"In the new group"_s } } } } })
                    .toJson());
    edits.close();
    QVERIFY(edits.rename(during));
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(during + u".done"_s), 10000);
    QVERIFY(process.waitForFinished(60000));
    QVERIFY2(
        process.exitCode() == 0, qPrintable(QString::fromUtf8(process.readAllStandardError())));

    for (const QString &client : { u"a"_s, u"b"_s }) {
        const Run settled = run(client, u"full"_s);
        QVERIFY2(settled.exitCode == 0, qPrintable(settled.errors));
        QStringList inGroup;
        for (const QJsonValue &document : settled.library[u"documents"_s].toArray()) {
            if (document[u"group"_s].toString() == u"Made meanwhile"_s)
                inGroup.append(plainUuid(document[u"uuid"_s].toString()));
        }
        QVERIFY2(inGroup == QStringList { uuid }, qPrintable(client));
    }
    quint64 group = 0;
    for (const QJsonValue &entry : m_service->state(m_email).value(u"groups"_s).toArray()) {
        if (entry[u"name"_s].toString() == u"Made meanwhile"_s)
            group = entry[u"id"_s].toVariant().toULongLong();
    }
    QVERIFY(group);
    for (const QJsonValue &document : m_service->state(m_email).value(u"documents"_s).toArray()) {
        if (plainUuid(document[u"uuid"_s].toString()) == uuid)
            QCOMPARE(document[u"group"_s].toVariant().toULongLong(), group);
    }
}

// A group made here whose creation the server took before the run was killed, then changed
// before the next run: the server holds it once, with the change, or not at all once removed.
void TestTwoClients::groupMadeHereChangedAfterAKill_data()
{
    QTest::addColumn<QJsonArray>("after"); // A's edits after the kill
    QTest::addColumn<QString>("expected"); // the shared groups' names on the server
    QTest::addColumn<QStringList>("titles"); // the titles of the documents in them
    QTest::newRow("renamed") << QJsonArray { QJsonObject { { u"op"_s, u"renameGroup"_s },
        { u"group"_s, u"Made here"_s }, { u"name"_s, u"Renamed"_s } } }
                             << u"Renamed"_s << QStringList { u"In the group"_s };
    QTest::newRow("removed") << QJsonArray {
        QJsonObject { { u"op"_s, u"removeGroup"_s }, { u"group"_s, u"Made here"_s } }
    } << QString() << QStringList {};
    QTest::newRow("another document")
        << QJsonArray { QJsonObject { { u"op"_s, u"addDocument"_s }, { u"uuid"_s, newUuid() },
               { u"group"_s, u"Made here"_s },
               { u"fields"_s, QJsonObject { { u"TitleField"_s, u"Added later"_s } } } } }
        << u"Made here"_s << QStringList { u"Added later"_s, u"In the group"_s };
}

void TestTwoClients::groupMadeHereChangedAfterAKill()
{
    QFETCH(QJsonArray, after);
    QFETCH(QString, expected);
    QFETCH(QStringList, titles);

    m_service->addDocument(m_email, entry(newUuid(), u"Mine"_s));
    QVERIFY(run(u"a"_s, u"full"_s).exitCode == 0);
    QVERIFY(run(u"b"_s, u"full"_s).exitCode == 0);
    const QJsonArray made {
        QJsonObject { { u"op"_s, u"createGroup"_s }, { u"name"_s, u"Made here"_s } },
        QJsonObject { { u"op"_s, u"addDocument"_s }, { u"uuid"_s, newUuid() },
            { u"group"_s, u"Made here"_s },
            { u"fields"_s, QJsonObject { { u"TitleField"_s, u"In the group"_s } } } },
    };
    killWhileAnswering(u"groups/create"_s, made, 500);
    if (QTest::currentTestFailed())
        return;

    const Run changed = run(u"a"_s, u"full"_s, after);
    QVERIFY2(changed.exitCode == 0, qPrintable(changed.errors));
    QHash<QString, Run> runs;
    for (const QString &client : { u"b"_s, u"a"_s, u"b"_s }) {
        const Run settled = run(client, u"full"_s);
        QVERIFY2(settled.exitCode == 0, qPrintable(settled.errors));
        runs.insert(client, settled);
    }
    QCOMPARE(groupsTheServerMade(m_service->state(m_email)).join(u','), expected);
    for (const Run &settled : std::as_const(runs)) {
        QCOMPARE(describe(clientView(settled.library)), describe(server()));
        QStringList inGroups;
        for (const QJsonValue &document : settled.library[u"documents"_s].toArray()) {
            if (!expected.isEmpty() && document[u"group"_s].toString() == expected)
                inGroups.append(document[u"fields"_s][u"TitleField"_s].toString());
        }
        inGroups.sort();
        QCOMPARE(inGroups, titles);
    }
    QCOMPARE(server().size(), 1 + titles.size());
}

// A file removed from a document on one computer goes from the other too, whatever else the
// other does to the document meanwhile: the other's copy was offered to the server again.
void TestTwoClients::folderRemovedThereKeptOnBoth_data()
{
    QTest::addColumn<QJsonObject>("change"); // what A changes in the folder
    QTest::addColumn<QJsonObject>("otherChange"); // what B changes in it, not having seen A's
    QTest::addColumn<QString>("expected"); // the folders as name<parent
    const QJsonObject rename { { u"op"_s, u"renameFolder"_s }, { u"folder"_s, u"Kept"_s },
        { u"name"_s, u"Renamed"_s } };
    const QJsonObject move { { u"op"_s, u"moveFolder"_s }, { u"folder"_s, u"Kept"_s },
        { u"parent"_s, u"Other"_s } };
    QTest::newRow("moved there, renamed here") << move << rename << u"Other<,Renamed<Other"_s;
    QTest::newRow("renamed there, moved here") << rename << move << u"Other<,Renamed<Other"_s;
}

// A folder removed on the web that both computers keep for changes of their own goes back to
// the web once, with both changes.
void TestTwoClients::folderRemovedThereKeptOnBoth()
{
    QFETCH(QJsonObject, change);
    QFETCH(QJsonObject, otherChange);
    QFETCH(QString, expected);
    const quint64 kept = m_service->addFolder(m_email, 0, u"Kept"_s);
    m_service->addFolder(m_email, 0, u"Other"_s);
    QVERIFY(run(u"a"_s, u"full"_s).exitCode == 0);
    QVERIFY(run(u"b"_s, u"full"_s).exitCode == 0);
    QVERIFY(m_service->removeFolder(m_email, kept));

    const Run first = run(u"a"_s, u"full"_s, { change });
    QVERIFY2(first.exitCode == 0, qPrintable(first.errors));
    const Run second = run(u"b"_s, u"full"_s, { otherChange });
    QVERIFY2(second.exitCode == 0, qPrintable(second.errors));
    QHash<QString, Run> runs;
    settleInTurn(&runs);
    if (QTest::currentTestFailed())
        return;
    const QJsonArray listed
        = m_service->state(m_email)[u"groups"_s].toArray().first()[u"folders"_s].toArray();
    QHash<QString, QString> names;
    for (const QJsonValue &folder : listed)
        names.insert(folder[u"id"_s].toVariant().toString(), folder[u"name"_s].toString());
    QStringList onServer;
    for (const QJsonValue &folder : listed)
        onServer.append(folder[u"name"_s].toString() + u'<'
            + names.value(folder[u"parent"_s].toVariant().toString()));
    onServer.sort();
    QCOMPARE(onServer.join(u','), expected);
    QCOMPARE(folderNames(runs.value(u"a"_s).library), expected);
    QCOMPARE(folderNames(runs.value(u"b"_s).library), expected);
}

void TestTwoClients::fileRemovedOnOneClient_data()
{
    QTest::addColumn<QJsonArray>("removing"); // A's edits, the file's removal among them
    QTest::addColumn<QJsonArray>("meanwhile"); // B's, sent after A's
    QTest::addColumn<bool>("uploadedHere"); // A attached and sent the file, else the web had it
    const QJsonObject remove { { u"op"_s, u"detachFile"_s }, { u"doc"_s, u"Paper"_s } };
    const QJsonObject edit { { u"op"_s, u"editDocument"_s }, { u"doc"_s, u"Paper"_s },
        { u"fields"_s, QJsonObject { { u"PublisherField"_s, u"Press"_s } } } };
    const QJsonObject note { { u"op"_s, u"addNote"_s }, { u"doc"_s, u"Paper"_s },
        { u"note"_s, u"On the file"_s } };
    QTest::newRow("removed") << QJsonArray { remove } << QJsonArray {} << false;
    QTest::newRow("removed here, document edited there")
        << QJsonArray { remove } << QJsonArray { edit } << false;
    QTest::newRow("document edited here, removed there")
        << QJsonArray { edit } << QJsonArray { remove } << false;
    QTest::newRow("removed here, a note added there")
        << QJsonArray { remove } << QJsonArray { note } << false;
    QTest::newRow("uploaded here, removed here") << QJsonArray { remove } << QJsonArray {} << true;
    QTest::newRow("uploaded here, removed there") << QJsonArray {} << QJsonArray { remove } << true;
    // The file's path left out: another file, attached in its place.
    const QJsonObject other { { u"op"_s, u"attachFile"_s }, { u"doc"_s, u"Paper"_s } };
    QTest::newRow("replaced here, a note added there")
        << QJsonArray { remove, other } << QJsonArray { note } << false;
    QTest::newRow("a note added here, replaced there")
        << QJsonArray { note } << QJsonArray { remove, other } << false;
}

void TestTwoClients::fileRemovedOnOneClient()
{
    QFETCH(QJsonArray, removing);
    QFETCH(QJsonArray, meanwhile);
    QFETCH(bool, uploadedHere);

    const QByteArray content = "%PDF-1.4 " + QByteArray(20000, 'p');
    const QString hash = m_service->addFileContent(content, u"paper.pdf"_s);
    const quint64 id = m_service->addDocument(m_email, entry(newUuid(), u"Paper"_s));
    if (uploadedHere) {
        QFile file(m_dir + u"/paper.pdf"_s);
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write(content) == content.size());
        QVERIFY(run(u"a"_s, u"full"_s).exitCode == 0);
        // Sent by a push run: no listing follows that gives the file its address on the web.
        QVERIFY(run(u"a"_s, u"push"_s,
            { QJsonObject { { u"op"_s, u"attachFile"_s }, { u"doc"_s, u"Paper"_s },
                { u"path"_s, file.fileName() } } })
                    .exitCode
            == 0);
        QVERIFY(describe(serverAttachments(m_service->state(m_email))).contains(hash));
    } else {
        QVERIFY(m_service->linkFile(m_email, id, hash));
        QVERIFY(run(u"a"_s, u"full"_s).exitCode == 0);
    }
    QVERIFY(run(u"b"_s, u"full"_s).exitCode == 0);
    QFile other(m_dir + u"/other.pdf"_s);
    QVERIFY(other.open(QIODevice::WriteOnly) && other.write("%PDF-1.4 in its place") > 0);
    other.close();
    const auto withHash = [&hash, &other](QJsonArray edits) {
        for (qsizetype i = 0; i < edits.size(); ++i) {
            QJsonObject edit = edits.at(i).toObject();
            if (edit.value(u"op"_s).toString() == u"detachFile"_s)
                edit.insert(u"hash"_s, hash);
            if (edit.value(u"op"_s).toString() == u"attachFile"_s)
                edit.insert(u"path"_s, other.fileName());
            if (edit.value(u"op"_s).toString() == u"addNote"_s)
                edit.insert(u"file"_s, hash);
            edits.replace(i, edit);
        }
        return edits;
    };

    const Run first = run(u"a"_s, u"full"_s, withHash(removing), { u"--resolve"_s, u"local"_s });
    QVERIFY2(first.exitCode == 0, qPrintable(first.errors));
    const Run second
        = run(u"b"_s, u"full"_s, withHash(meanwhile), { u"--resolve"_s, u"local"_s });
    QVERIFY2(second.exitCode == 0, qPrintable(second.errors));
    QHash<QString, Run> runs;
    settleWithout(hash, &runs);
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(describe(clientView(runs.value(u"a"_s).library)), describe(server()));
    QCOMPARE(describe(clientView(runs.value(u"b"_s).library)), describe(server()));
}

// A file removed while its upload is on its way goes from the server too once the upload is
// confirmed: it never reached the server when it was removed, so nothing else unlinked it,
// and the next listing brought it back. A run killed between the upload's answer and the
// unlink step still leaves the removal to send; so does one killed before the upload's answer
// came, when the file is removed only after the program started again.
void TestTwoClients::fileRemovedWhileItsUploadIsOnItsWay_data()
{
    QTest::addColumn<QString>("killed"); // the request the run is killed in, after the removal
    QTest::addColumn<bool>("removedAfter"); // removed once the killed run is gone
    QTest::newRow("the run goes on") << QString() << false;
    QTest::newRow("killed before the upload's answer") << u"files/create"_s << false;
    QTest::newRow("killed before the upload's answer, removed after") << u"files/create"_s << true;
    QTest::newRow("killed before the unlink") << u"files/unlink"_s << false;
}

void TestTwoClients::fileRemovedWhileItsUploadIsOnItsWay()
{
    QFETCH(QString, killed);
    QFETCH(bool, removedAfter);

    m_service->addDocument(m_email, entry(newUuid(), u"Paper"_s));
    QVERIFY(run(u"a"_s, u"full"_s).exitCode == 0);
    QVERIFY(run(u"b"_s, u"full"_s).exitCode == 0);
    const QByteArray content = "%PDF-1.4 uploaded " + QByteArray(100000, 'u');
    QFile upload(m_dir + u"/upload.pdf"_s);
    QVERIFY(upload.open(QIODevice::WriteOnly) && upload.write(content) == content.size());
    upload.close();
    const QString hash
        = QString::fromLatin1(QCryptographicHash::hash(content, QCryptographicHash::Sha1).toHex());

    // The upload's answer comes slowly; the file is removed while the client waits for it.
    const QString during = m_dir + u"/during.json"_s;
    const int callsBefore = m_service->callCount(u"files/create"_s);
    const int unlinksBefore = m_service->callCount(u"files/unlink"_s);
    // The server takes the upload at once; its answer is long on its way when it is killed
    // there.
    m_service->failNext(u"files/create"_s, 1,
        Fault { FaultKind::Slow, 0, killed == u"files/create"_s ? 20000 : 4096 }, m_email);
    if (killed == u"files/unlink"_s) {
        // The unlink is held back, and refused once the client is gone.
        m_service->failNext(u"files/unlink"_s, 1, Fault { FaultKind::Status, 503, 20000 }, m_email);
    }
    QProcess process;
    startUntilCalled(&process,
        { QJsonObject { { u"op"_s, u"attachFile"_s }, { u"doc"_s, u"Paper"_s },
            { u"path"_s, upload.fileName() } } },
        during, u"files/create"_s, callsBefore);
    if (QTest::currentTestFailed())
        return;
    const QJsonArray detach { QJsonObject {
        { u"op"_s, u"detachFile"_s }, { u"doc"_s, u"Paper"_s }, { u"hash"_s, hash } } };
    QFile edits(during + u".part"_s);
    QVERIFY(edits.open(QIODevice::WriteOnly));
    edits.write(QJsonDocument(removedAfter ? QJsonArray() : detach).toJson());
    edits.close();
    QVERIFY(edits.rename(during));
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(during + u".done"_s), 10000);
    if (!killed.isEmpty()) {
        QTRY_VERIFY_WITH_TIMEOUT(killed == u"files/create"_s
                || m_service->callCount(u"files/unlink"_s) > unlinksBefore
                || process.state() == QProcess::NotRunning,
            30000);
        QVERIFY2(process.state() != QProcess::NotRunning,
            qPrintable(QString::fromUtf8(process.readAllStandardError())));
        process.kill(); // SIGKILL
        process.waitForFinished();
        QVERIFY2(describe(serverAttachments(m_service->state(m_email))).contains(hash),
            "the upload reached the server");
        m_service->clearFaults();
        if (removedAfter) {
            const Run removed = run(u"a"_s, u"none"_s, detach);
            QVERIFY2(removed.exitCode == 0, qPrintable(removed.errors));
        }
    } else {
        QVERIFY(process.state() == QProcess::NotRunning || process.waitForFinished(60000));
        QCOMPARE(process.exitCode(), 0);
    }

    settleWithout(hash);
}

void TestTwoClients::fileRemovedAfterAKillDuringItsUpload_data()
{
    QTest::addColumn<int>("waitMs"); // after the upload's first call, before the kill
    QTest::newRow("killed at once") << 0;
    QTest::newRow("killed while the answer is on its way") << 1000;
}

// A run killed while the server's answer to a file's upload is slow on its way never sent the
// file's contents; the file is then removed. Its removal is confirmed once, and the file goes
// from the document: before, it stayed there removed, and every run sent its removal again
// (soak seed 92055).
void TestTwoClients::fileRemovedAfterAKillDuringItsUpload()
{
    QFETCH(int, waitMs);
    m_service->addDocument(m_email, entry(newUuid(), u"Paper"_s));
    QVERIFY(run(u"a"_s, u"full"_s).exitCode == 0);
    QVERIFY(run(u"b"_s, u"full"_s).exitCode == 0);
    const QByteArray content = "%PDF-1.4 killed " + QByteArray(30000, 'k');
    QFile upload(m_dir + u"/killed.pdf"_s);
    QVERIFY(upload.open(QIODevice::WriteOnly) && upload.write(content) == content.size());
    upload.close();
    const QString hash
        = QString::fromLatin1(QCryptographicHash::hash(content, QCryptographicHash::Sha1).toHex());
    const int before = m_service->callCount(u"files/create"_s);
    m_service->failNext(u"files/create"_s, 1, Fault { FaultKind::Slow, 200, 1500, 64 }, m_email);
    QProcess process;
    process.setProcessEnvironment(environment(u"a"_s));
    process.start(QStringLiteral(SYNC_CLIENT),
        arguments(u"a"_s, u"full"_s,
            { QJsonObject { { u"op"_s, u"attachFile"_s }, { u"doc"_s, u"Paper"_s },
                { u"path"_s, upload.fileName() } } },
            {}));
    QVERIFY(process.waitForStarted());
    QTRY_VERIFY_WITH_TIMEOUT(
        m_service->callCount(u"files/create"_s) > before || process.state() == QProcess::NotRunning,
        30000);
    QTest::qWait(waitMs);
    process.kill();
    process.waitForFinished();
    m_service->clearFaults();
    const Run removed = run(u"a"_s, u"full"_s,
        { QJsonObject {
            { u"op"_s, u"detachFile"_s }, { u"doc"_s, u"Paper"_s }, { u"hash"_s, hash } } });
    QVERIFY2(removed.exitCode == 0, qPrintable(removed.errors));
    settleWithout(hash);
    if (QTest::currentTestFailed())
        return;
    const int unlinks = m_service->callCount(u"files/unlink"_s);
    QVERIFY(run(u"a"_s, u"full"_s).exitCode == 0);
    QCOMPARE(m_service->callCount(u"files/unlink"_s), unlinks);
}

// A file removed while its upload waits behind a download of the same run never reached the
// server: nothing is sent for it, also when the run is then killed, or fails at another upload.
void TestTwoClients::fileRemovedBeforeItsUploadWent_data()
{
    QTest::addColumn<bool>("killed"); // during the download, else an earlier upload fails
    QTest::newRow("killed during the download") << true;
    QTest::newRow("an earlier upload fails") << false;
}

void TestTwoClients::fileRemovedBeforeItsUploadWent()
{
    QFETCH(bool, killed);

    const quint64 id = m_service->addDocument(m_email, entry(newUuid(), u"Paper"_s));
    QVERIFY(run(u"a"_s, u"full"_s).exitCode == 0);
    const QString fetched = m_service->addFileContent("%PDF-1.4 from the web", u"web.pdf"_s);
    QVERIFY(m_service->linkFile(m_email, id, fetched));
    const auto write = [this](const QString &name, const QByteArray &content) {
        QFile file(m_dir + u'/' + name);
        return file.open(QIODevice::WriteOnly) && file.write(content) == content.size()
            ? file.fileName()
            : QString();
    };
    const QString earlier = write(u"earlier.pdf"_s, "%PDF-1.4 sent first");
    const QString removed = write(u"removed.pdf"_s, "%PDF-1.4 removed before it went");
    QVERIFY(!earlier.isEmpty() && !removed.isEmpty());
    const QString hash = QString::fromLatin1(
        QCryptographicHash::hash("%PDF-1.4 removed before it went", QCryptographicHash::Sha1)
            .toHex());
    QJsonArray edits;
    if (!killed) {
        edits.append(QJsonObject {
            { u"op"_s, u"attachFile"_s }, { u"doc"_s, u"Paper"_s }, { u"path"_s, earlier } });
        m_service->failNext(u"files/create"_s, 1, Fault { FaultKind::Status, 400 }, m_email);
    }
    edits.append(QJsonObject {
        { u"op"_s, u"attachFile"_s }, { u"doc"_s, u"Paper"_s }, { u"path"_s, removed } });

    const QString during = m_dir + u"/during.json"_s;
    const int unlinksBefore = m_service->callCount(u"files/unlink"_s);
    m_service->failNext(
        u"files/download"_s, 1, Fault { FaultKind::Slow, 0, killed ? 20000 : 2000 }, m_email);
    QProcess process;
    startUntilCalled(
        &process, edits, during, u"files/download"_s, m_service->callCount(u"files/download"_s));
    if (QTest::currentTestFailed())
        return;
    QFile later(during + u".part"_s);
    QVERIFY(later.open(QIODevice::WriteOnly));
    later.write(QJsonDocument(QJsonArray { QJsonObject { { u"op"_s, u"detachFile"_s },
                                  { u"doc"_s, u"Paper"_s }, { u"hash"_s, hash } } })
                    .toJson());
    later.close();
    QVERIFY(later.rename(during));
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(during + u".done"_s), 10000);
    if (killed) {
        process.kill(); // SIGKILL
        process.waitForFinished();
    } else {
        QVERIFY(process.state() == QProcess::NotRunning || process.waitForFinished(60000));
        QVERIFY2(process.exitCode() == 0 || process.exitCode() == 3,
            qPrintable(QString::fromUtf8(process.readAllStandardError())));
    }
    m_service->clearFaults();

    settleWithout(hash);
    QCOMPARE(m_service->callCount(u"files/unlink"_s), unlinksBefore);
}

// A file that came from the web to a document made here, and that the web then lost, goes
// here too: the document's merge base of attachments still held the list before the file came.
void TestTwoClients::fileAddedAndRemovedOnTheOtherClient()
{
    const QString uuid = newUuid();
    const Run made = run(u"b"_s, u"full"_s,
        { QJsonObject { { u"op"_s, u"addDocument"_s }, { u"uuid"_s, uuid },
            { u"fields"_s, QJsonObject { { u"TitleField"_s, u"Made there"_s } } } } });
    QVERIFY2(made.exitCode == 0, qPrintable(made.errors));
    QVERIFY(run(u"b"_s, u"full"_s,
        { QJsonObject { { u"op"_s, u"editDocument"_s }, { u"doc"_s, uuid },
            { u"fields"_s, QJsonObject { { u"PublisherField"_s, u"Press"_s } } } } })
                .exitCode
        == 0);
    QVERIFY(run(u"a"_s, u"full"_s).exitCode == 0);
    const QByteArray content = "%PDF-1.4 " + QByteArray(20000, 'q');
    QFile file(m_dir + u"/paper.pdf"_s);
    QVERIFY(file.open(QIODevice::WriteOnly) && file.write(content) == content.size());
    file.close();
    const QString hash
        = QString::fromLatin1(QCryptographicHash::hash(content, QCryptographicHash::Sha1).toHex());
    QVERIFY(run(u"a"_s, u"full"_s).exitCode == 0);
    QVERIFY(run(u"a"_s, u"full"_s,
        { QJsonObject { { u"op"_s, u"attachFile"_s }, { u"doc"_s, uuid },
            { u"path"_s, file.fileName() } } })
                .exitCode
        == 0);
    const Run fetched = run(u"b"_s, u"full"_s);
    QVERIFY2(describe(attachmentsOf(fetched.library)).contains(hash),
        qPrintable(describe(attachmentsOf(fetched.library))));
    QVERIFY(run(u"a"_s, u"full"_s).exitCode == 0);
    QVERIFY(run(u"a"_s, u"full"_s,
        { QJsonObject { { u"op"_s, u"detachFile"_s }, { u"doc"_s, uuid }, { u"hash"_s, hash } } })
                .exitCode
        == 0);
    settleWithout(hash, nullptr, { u"b"_s, u"a"_s });
}

// A note removed or edited while its creation is on its way is removed or edited on the
// server too, also when the run is killed before the creation's answer comes.
void TestTwoClients::noteChangedWhileItsCreateIsOnItsWay_data()
{
    QTest::addColumn<bool>("killed");
    QTest::addColumn<bool>("edited"); // else removed
    QTest::newRow("removed, the run goes on") << false << false;
    QTest::newRow("removed, killed before the answer") << true << false;
    QTest::newRow("edited, the run goes on") << false << true;
    QTest::newRow("edited, killed before the answer") << true << true;
}

void TestTwoClients::noteChangedWhileItsCreateIsOnItsWay()
{
    QFETCH(bool, killed);
    QFETCH(bool, edited);

    m_service->addDocument(m_email, entry(newUuid(), u"Annotated"_s));
    QVERIFY(run(u"a"_s, u"full"_s).exitCode == 0);
    QVERIFY(run(u"b"_s, u"full"_s).exitCode == 0);
    const QString note = newUuid();
    const QString during = m_dir + u"/during.json"_s;
    const int callsBefore = m_service->callCount(u"annotations/create"_s);
    m_service->failNext(u"annotations/create"_s, 1,
        Fault { FaultKind::Slow, 0, killed ? 20000 : 3000 }, m_email);
    QProcess process;
    startUntilCalled(&process,
        { QJsonObject { { u"op"_s, u"addNote"_s }, { u"doc"_s, u"Annotated"_s },
            { u"uuid"_s, note }, { u"note"_s, u"Short-lived"_s } } },
        during, u"annotations/create"_s, callsBefore);
    if (QTest::currentTestFailed())
        return;
    QFile edits(during + u".part"_s);
    QVERIFY(edits.open(QIODevice::WriteOnly));
    const QJsonObject change = edited
        ? QJsonObject { { u"op"_s, u"editNote"_s }, { u"uuid"_s, note },
              { u"note"_s, u"Edited on its way"_s } }
        : QJsonObject { { u"op"_s, u"removeAnnotation"_s }, { u"uuid"_s, note } };
    edits.write(QJsonDocument(QJsonArray { change }).toJson());
    edits.close();
    QVERIFY(edits.rename(during));
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(during + u".done"_s), 10000);
    if (killed) {
        process.kill(); // SIGKILL
        process.waitForFinished();
        m_service->clearFaults();
    } else {
        QVERIFY(process.state() == QProcess::NotRunning || process.waitForFinished(60000));
        QCOMPARE(process.exitCode(), 0);
    }
    QCOMPARE(m_service->state(m_email).value(u"annotations"_s).toArray().size(), 1);

    settleWithout(u"Short-lived"_s);
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(
        describe(serverAttachments(m_service->state(m_email))).contains(u"Edited on its way"_s),
        edited);
}

// The server made a document or a note sent from here but its answer was lost, and the program
// ended; it was removed here before the next run. It goes from the server too, and comes back
// nowhere.
void TestTwoClients::removedHereAfterItsCreateWasTaken_data()
{
    QTest::addColumn<QString>("route");
    QTest::addColumn<QJsonObject>("create");
    QTest::addColumn<QJsonObject>("remove");
    const QString document = newUuid();
    QTest::newRow("document")
        << u"documents/create"_s
        << QJsonObject { { u"op"_s, u"addDocument"_s }, { u"uuid"_s, document },
               { u"fields"_s, QJsonObject { { u"TitleField"_s, u"Short-lived"_s } } } }
        << QJsonObject { { u"op"_s, u"removeDocument"_s }, { u"doc"_s, document } };
    const QString note = newUuid();
    QTest::newRow("note") << u"annotations/create"_s
                          << QJsonObject { { u"op"_s, u"addNote"_s }, { u"doc"_s, u"Annotated"_s },
                                 { u"uuid"_s, note }, { u"note"_s, u"Short-lived"_s } }
                          << QJsonObject { { u"op"_s, u"removeAnnotation"_s },
                                 { u"uuid"_s, note } };
}

void TestTwoClients::removedHereAfterItsCreateWasTaken()
{
    QFETCH(QString, route);
    QFETCH(QJsonObject, create);
    QFETCH(QJsonObject, remove);

    m_service->addDocument(m_email, entry(newUuid(), u"Annotated"_s));
    QVERIFY(run(u"a"_s, u"full"_s).exitCode == 0);
    QVERIFY(run(u"b"_s, u"full"_s).exitCode == 0);
    m_service->failNext(route, 1, Fault { FaultKind::ApplyThenDrop }, m_email);
    const Run lost = run(u"a"_s, u"full"_s, { create });
    QVERIFY2(lost.exitCode == 0 || lost.exitCode == 3, qPrintable(lost.errors));
    m_service->clearFaults();
    const auto onServer = [this] {
        return describe(server()) + describe(serverAttachments(m_service->state(m_email)));
    };
    QVERIFY2(onServer().contains(u"Short-lived"_s), qPrintable(onServer()));

    const Run removed = run(u"a"_s, u"full"_s, { remove });
    QVERIFY2(removed.exitCode == 0, qPrintable(removed.errors));
    QHash<QString, Run> runs;
    settleInTurn(&runs);
    QVERIFY2(!onServer().contains(u"Short-lived"_s), qPrintable(onServer()));
    for (const QString &client : { u"a"_s, u"b"_s }) {
        const QJsonObject library = runs.value(client).library;
        const QString held = describe(clientView(library)) + describe(attachmentsOf(library));
        QVERIFY2(!held.contains(u"Short-lived"_s), qPrintable(client + u": "_s + held));
    }
}

// A note sent by a push run to a document the other client had removed reached the server
// all the same; once the document is sent again as new (it holds changes made here), that note
// goes with it, once, and none stays behind on the removed one: also when the answer to the
// note's create was lost, so that the client never learnt that the server took it.
void TestTwoClients::noteSentToADocumentRemovedThere_data()
{
    QTest::addColumn<bool>("answerLost");
    QTest::newRow("answered") << false;
    QTest::newRow("the create's answer lost") << true;
}

void TestTwoClients::noteSentToADocumentRemovedThere()
{
    QFETCH(bool, answerLost);
    const QString uuid = newUuid();
    m_service->addDocument(m_email, entry(uuid, u"Shared"_s));
    QVERIFY(run(u"a"_s, u"full"_s).exitCode == 0);
    QVERIFY(run(u"b"_s, u"full"_s).exitCode == 0);
    const Run removed = run(u"b"_s, u"full"_s,
        { QJsonObject { { u"op"_s, u"removeDocument"_s }, { u"doc"_s, uuid } } });
    QVERIFY2(removed.exitCode == 0, qPrintable(removed.errors));

    if (answerLost)
        m_service->failNext(
            u"annotations/create"_s, 1, Fault { FaultKind::ApplyThenDrop }, m_email);
    const Run pushed = run(u"a"_s, u"push"_s,
        { QJsonObject { { u"op"_s, u"editDocument"_s }, { u"doc"_s, uuid },
              { u"fields"_s, QJsonObject { { u"PublisherField"_s, u"Press"_s } } } },
            QJsonObject { { u"op"_s, u"addNote"_s }, { u"doc"_s, uuid }, { u"uuid"_s, newUuid() },
                { u"note"_s, u"Pushed note"_s } } });
    QVERIFY2(
        pushed.exitCode == 0 || (answerLost && pushed.exitCode == 3), qPrintable(pushed.errors));
    QCOMPARE(m_service->state(m_email).value(u"annotations"_s).toArray().size(), 1);
    m_service->clearFaults();
    settleWithout(u"nothing gone"_s);
    if (QTest::currentTestFailed())
        return;
    QStringList notes;
    for (const QJsonValue &value : m_service->state(m_email).value(u"annotations"_s).toArray())
        notes.append(value[u"note"_s].toString() + u" on "_s + value[u"document"_s].toString());
    QCOMPARE(notes.size(), 1);
    QVERIFY2(describe(serverAttachments(m_service->state(m_email))).contains(u"Pushed note"_s),
        qPrintable(notes.join(u", "_s)));
}

void TestTwoClients::noteOnADocumentTheOtherClientSentAgain_data()
{
    QTest::addColumn<bool>("onAFile");
    QTest::addColumn<QString>("noting"); // the run that sends the note
    QTest::newRow("on the document, a full run") << false << u"full"_s;
    QTest::newRow("on its file, a full run") << true << u"full"_s;
    // A push run reads no listing: the note goes to the copy the server removed.
    QTest::newRow("on the document, a push run") << false << u"push"_s;
    QTest::newRow("on its file, a push run") << true << u"push"_s;
}

// The web removed a document that one computer keeps for a change of its own and sends again;
// a note the other computer adds to its copy before it has seen either goes to the document as
// it is on the web now.
void TestTwoClients::noteOnADocumentTheOtherClientSentAgain()
{
    QFETCH(bool, onAFile);
    QFETCH(QString, noting);
    const QString uuid = newUuid();
    const quint64 id = m_service->addDocument(m_email, entry(uuid, u"Shared"_s));
    const QString hash = m_service->addFileContent("%PDF-1.4 noted", u"noted.pdf"_s);
    QVERIFY(m_service->linkFile(m_email, id, hash));
    QVERIFY(run(u"a"_s, u"full"_s).exitCode == 0);
    QVERIFY(run(u"b"_s, u"full"_s).exitCode == 0);

    QVERIFY(m_service->removeDocument(m_email, id));
    const Run kept = run(u"a"_s, u"full"_s,
        { QJsonObject { { u"op"_s, u"editDocument"_s }, { u"doc"_s, uuid },
            { u"fields"_s, QJsonObject { { u"PublisherField"_s, u"Kept"_s } } } } });
    QVERIFY2(kept.exitCode == 0, qPrintable(kept.errors));
    QVERIFY2(describe(server()).contains(u"Shared"_s), qPrintable(describe(server())));
    QJsonObject note { { u"op"_s, u"addNote"_s }, { u"doc"_s, uuid }, { u"uuid"_s, newUuid() },
        { u"note"_s, u"Added there"_s } };
    if (onAFile)
        note.insert(u"file"_s, hash);
    const Run noted = run(u"b"_s, noting, { note });
    QVERIFY2(noted.exitCode == 0, qPrintable(noted.errors));

    settleWithout(u"nothing gone"_s, nullptr, { u"b"_s, u"a"_s });
    if (QTest::currentTestFailed())
        return;
    const QString onServer = describe(serverAttachments(m_service->state(m_email)));
    QVERIFY2(onServer.contains(u"Added there"_s), qPrintable(onServer));
}

void TestTwoClients::fileRemovedFromADocumentTheWebRemoved_data()
{
    QTest::addColumn<QStringList>("order"); // who runs first after the removal
    QTest::addColumn<QString>("removing"); // the run that sends the file's removal
    QTest::newRow("removed here first") << QStringList { u"a"_s, u"b"_s } << u"full"_s;
    QTest::newRow("edited there first") << QStringList { u"b"_s, u"a"_s } << u"full"_s;
    QTest::newRow("removed here first, a push run") << QStringList { u"a"_s, u"b"_s } << u"push"_s;
    QTest::newRow("edited there first, removed by a push run")
        << QStringList { u"b"_s, u"a"_s } << u"push"_s;
}

// The web removed a document whose file one computer then removes and whose fields the other
// edits: both keep it, and the other sends it again with the file. A push run's removal went to
// the copy the web removed and was answered there: it goes to the copy sent again too, and in
// the end both and the web hold the document alike, without the file (soak seed 92058).
void TestTwoClients::fileRemovedFromADocumentTheWebRemoved()
{
    QFETCH(QStringList, order);
    QFETCH(QString, removing);
    const QString uuid = newUuid();
    const quint64 id = m_service->addDocument(m_email, entry(uuid, u"Shared"_s));
    const QString hash = m_service->addFileContent("%PDF-1.4 removed here", u"paper.pdf"_s);
    QVERIFY(m_service->linkFile(m_email, id, hash));
    QVERIFY(run(u"a"_s, u"full"_s).exitCode == 0);
    QVERIFY(run(u"b"_s, u"full"_s).exitCode == 0);

    QVERIFY(m_service->removeDocument(m_email, id));
    const QHash<QString, QJsonObject> edits {
        { u"a"_s,
            QJsonObject { { u"op"_s, u"detachFile"_s }, { u"doc"_s, uuid }, { u"hash"_s, hash } } },
        { u"b"_s,
            QJsonObject { { u"op"_s, u"editDocument"_s }, { u"doc"_s, uuid },
                { u"fields"_s, QJsonObject { { u"ReadField"_s, true } } } } }
    };
    for (const QString &client : order) {
        const Run edited = run(client, client == u"a"_s ? removing : u"full"_s,
            { edits.value(client) }, { u"--resolve"_s, client == u"a"_s ? u"local"_s : u"web"_s });
        QVERIFY2(edited.exitCode == 0, qPrintable(edited.errors));
    }
    QHash<QString, Run> runs;
    settleWithout(u"nothing gone"_s, &runs, { u"a"_s, u"b"_s, u"a"_s, u"b"_s });
    if (QTest::currentTestFailed())
        return;
    QVERIFY2(server().contains(uuid), qPrintable(describe(server())));
    QCOMPARE(describe(clientView(runs.value(u"a"_s).library)), describe(server()));
    QCOMPARE(describe(clientView(runs.value(u"b"_s).library)), describe(server()));
}

void TestTwoClients::groupDocumentRemovedThereEditedHere_data()
{
    QTest::addColumn<QString>("removal"); // who removes it
    QTest::addColumn<QString>("editing"); // the run that sends the edit
    QTest::newRow("removed by the other computer") << u"other"_s << u"full"_s;
    QTest::newRow("removed on the web") << u"web"_s << u"full"_s;
    QTest::newRow("removed by the other computer, a push run") << u"other"_s << u"push"_s;
    QTest::newRow("removed on the web, a push run") << u"web"_s << u"push"_s;
}

// A shared group's document removed elsewhere and kept here for a change of its own goes back
// into its group, on the web and on both computers.
void TestTwoClients::groupDocumentRemovedThereEditedHere()
{
    QFETCH(QString, removal);
    QFETCH(QString, editing);
    const quint64 group = m_service->addGroup(m_email, u"Lab"_s);
    const QString uuid = newUuid();
    const quint64 id = m_service->addDocument(m_email, entry(uuid, u"Shared paper"_s), group);
    QVERIFY(group && id);
    QVERIFY(run(u"a"_s, u"full"_s).exitCode == 0);
    QVERIFY(run(u"b"_s, u"full"_s).exitCode == 0);

    if (removal == u"web"_s) {
        QVERIFY(m_service->removeDocument(m_email, id));
    } else {
        const Run removed = run(u"a"_s, u"full"_s,
            { QJsonObject { { u"op"_s, u"removeDocument"_s }, { u"doc"_s, uuid } } });
        QVERIFY2(removed.exitCode == 0, qPrintable(removed.errors));
    }
    const Run kept = run(u"b"_s, editing,
        { QJsonObject { { u"op"_s, u"editDocument"_s }, { u"doc"_s, uuid },
            { u"fields"_s, QJsonObject { { u"PublisherField"_s, u"Kept"_s } } } } });
    QVERIFY2(kept.exitCode == 0, qPrintable(kept.errors));
    QHash<QString, Run> runs;
    settleWithout(u"nothing gone"_s, &runs, { u"b"_s, u"a"_s, u"b"_s });
    if (QTest::currentTestFailed())
        return;

    QStringList onServer;
    for (const QJsonValue &document : m_service->state(m_email)[u"documents"_s].toArray())
        onServer.append(document[u"uuid"_s].toString() + u' '
            + QString::number(document[u"group"_s].toVariant().toULongLong()));
    QCOMPARE(onServer, QStringList { plainUuid(uuid) + u' ' + QString::number(group) });
    for (const QString &client : { u"a"_s, u"b"_s }) {
        const QJsonArray documents = runs.value(client).library[u"documents"_s].toArray();
        QCOMPARE(documents.size(), 1);
        QCOMPARE(documents.first()[u"group"_s].toString(), u"Lab"_s);
    }
}

// Both clients edit documents, folders, files and notes at random, each run meeting a fault on
// any route or a kill at any point; once the faults stop, a few runs leave both libraries and the
// server alike, with every document, folder, note and file that nobody removed, none twice, and
// a further run sends nothing. The kills fall where the machine's speed puts them, so a run
// differs from the next: it runs when SYNC_SOAK_ROUNDS is set, many seeds in turn (SYNC_SEED),
// not in every test run. One seed's edits show in the log, for a failure to be followed. Some
// runs take the script's last edits while they go on. SYNC_SOAK_HARD=1 gives every run a fault
// or a kill, and faults that leave the change made with an error answered, or answer with a page.
// SYNC_SOAK_RESENDS=1 has the service take the network library's resend of a dropped request.
// SYNC_SOAK_TRASH=1 has the clients also move documents to the trash and out of it.
// SYNC_SOAK_REDIRECTS=1 adds redirects and bare refusals to the faults;
// SYNC_RESHAPED_ANSWERS=1 has the service answer as a newer one may, SYNC_OTHER_MAKE=1 as one of
// another make may; SYNC_STRICT_REQUESTS=1 has it take requests only as the API describes them.
void TestTwoClients::randomEditsKillsAndFaults()
{
    const int rounds = qEnvironmentVariableIntValue("SYNC_SOAK_ROUNDS");
    if (rounds <= 0)
        QSKIP("a soak run: set SYNC_SOAK_ROUNDS (and SYNC_SEED)");
    const quint32 seed = qEnvironmentVariableIsSet("SYNC_SEED")
        ? quint32(qEnvironmentVariableIntValue("SYNC_SEED"))
        : 20261231u;
    // SYNC_SOAK_HARD set: more faults and kills than the usual one run in two.
    const bool hard = qEnvironmentVariableIntValue("SYNC_SOAK_HARD") > 0;
    // SYNC_SOAK_GROUPS set: the clients also make, rename and remove shared groups and add
    // documents to them, drawn from a generator of their own.
    const bool groupEdits = qEnvironmentVariableIntValue("SYNC_SOAK_GROUPS") > 0;
    QRandomGenerator groupRandom(seed ^ 0x5bd1e995u);
    // SYNC_SOAK_TRASH set: a script may also move a document to the trash or out of it, drawn
    // from a generator of its own.
    const bool trashEdits = qEnvironmentVariableIntValue("SYNC_SOAK_TRASH") > 0;
    QRandomGenerator trashRandom(seed ^ 0x27d4eb2fu);
    // A shared group is known by the first name it had: each name given to it since, on either
    // side, leads there (every name is new).
    QHash<QString, QString> groupFirstNames;
    const auto groupKey
        = [&groupFirstNames](const QString &name) { return groupFirstNames.value(name, name); };
    const auto groupRenamed = [&](const QString &from, const QString &to) {
        groupFirstNames.insert(to, groupKey(from));
    };
    QHash<QString, int> removedGroups; // by the first name: the removals someone made
    QHash<QString, QString> groupDocuments; // added to a shared group: they go with it, if removed
    // Per client, the groups (by the first name) its scripts made that no run of it has surely
    // had the server's answer for since. One the web removes meanwhile may come back from that
    // client, which cannot tell the removal from a creation that never reached the server.
    QHash<QString, QSet<QString>> unansweredGroups;
    QSet<QString> removedUnanswered;
    // SYNC_SOAK_RESENDS set: the network library's resend of a dropped request reaches the
    // service, which makes a change whose answer was lost a second time and answers it.
    m_service->setResendsHandled(qEnvironmentVariableIntValue("SYNC_SOAK_RESENDS") > 0);
    const auto resends = qScopeGuard([this] { m_service->setResendsHandled(false); });
    qInfo() << "seed" << seed << (hard ? "hard" : "");
    QRandomGenerator random(seed);
    QStringList routes { u"groups/get"_s, u"groups/update"_s, u"documents/get"_s,
        u"documents/create"_s, u"documents/update"_s, u"documents/unlink"_s, u"documents/lookup"_s,
        u"files/create"_s, u"files/upload"_s, u"files/unlink"_s, u"files/download"_s,
        u"annotations/getIds"_s, u"annotations/get"_s, u"annotations/create"_s,
        u"annotations/update"_s, u"annotations/delete"_s, u"members/information"_s };
    // Groups made and removed here meet faults too; added only then, so that the other runs of a
    // seed replay as before.
    if (groupEdits)
        routes += { u"groups/create"_s, u"groups/unlink"_s };
    QList<Fault> faults { Fault { FaultKind::Status, 500 }, Fault { FaultKind::Status, 503 },
        Fault { FaultKind::Drop }, Fault { FaultKind::CutBody }, Fault { FaultKind::ApplyThenDrop },
        Fault { FaultKind::Slow, 200, 1500, 64 } };
    if (hard) {
        faults += { Fault { FaultKind::ApplyThenStatus, 500 },
            Fault { FaultKind::ApplyThenStatus, 503 }, Fault { FaultKind::Page } };
    }
    // SYNC_SOAK_REFUSALS set: refusals of other statuses, and error documents of the service's
    // kinds with its words; added last, so that the other runs of a seed replay as before.
    if (qEnvironmentVariableIntValue("SYNC_SOAK_REFUSALS") > 0) {
        for (const int status : { 401, 404, 409, 410, 412, 429 })
            faults.append(Fault { FaultKind::Status, status });
        faults += { Fault { FaultKind::ApplyThenStatus, 409 },
            Fault { FaultKind::Status, 403, 0, 0, "OVERQUOTA", u"Your storage is full."_s },
            Fault { FaultKind::Status, 403, 0, 0, "SHAREDCOLLECTIONLIMITEXCEEDED",
                u"Your plan allows 5 shared collections."_s },
            Fault { FaultKind::Status, 500, 0, 0, "COMMANDFAILED", u"The command failed."_s },
            Fault { FaultKind::Status, 503, 0, 0, "SERVICEUNAVAILABLE", u"Down for upkeep."_s },
            Fault { FaultKind::ApplyThenStatus, 500, 0, 0, "SERVERERROR", u"Stored, then lost."_s },
            Fault { FaultKind::Status, 400, 0, 0, "FILESIZELIMITEXCEEDED", u"Too big."_s } };
    }
    // SYNC_SOAK_REDIRECTS set: calls redirected elsewhere on the service, and refusals without
    // a body; added last as well.
    if (qEnvironmentVariableIntValue("SYNC_SOAK_REDIRECTS") > 0) {
        for (const int status : { 301, 302, 303, 307 })
            faults.append(Fault { FaultKind::Redirect, status });
        for (const int status : { 404, 429, 500, 502, 503 })
            faults.append(Fault { FaultKind::BareStatus, status });
    }

    // SYNC_SOAK_START=N: the web holds N documents at the start, not 3, for a bigger library.
    const int startDocuments = qEnvironmentVariableIsSet("SYNC_SOAK_START")
        ? qEnvironmentVariableIntValue("SYNC_SOAK_START")
        : 3;
    for (int i = 0; i < startDocuments; ++i)
        m_service->addDocument(m_email, entry(newUuid(), u"Start %1"_s.arg(i)));
    m_service->addFolder(m_email, 0, u"Start folder"_s);
    const Run first = run(u"a"_s, u"full"_s);
    QVERIFY(first.exitCode == 0);
    const QString libraryName = first.library[u"documents"_s][0][u"group"_s].toString();
    QVERIFY(run(u"b"_s, u"full"_s).exitCode == 0);

    int counter = 0;
    QSet<QString> removedDocuments; // titles removed by someone, or edited away
    QSet<QString> addedDocuments;
    QSet<QString> removedNotes, addedNotes;
    QHash<QString, QString> noteDocuments; // note text -> its document's UUID
    QHash<QString, QString> noteFiles; // note text -> its file's hash
    QHash<QString, QString> noteUuids; // a note's texts -> its UUID
    // Every server id a document had, to its UUID: a note may still lie on a copy of its
    // document that the server removed (the document was sent again), until a client moves it.
    QHash<quint64, QString> serverUuids;
    QSet<QString> removedNoteUuids;
    QSet<QString> detachedFiles;
    QSet<QString> removedFolders, addedFolders; // by UUID, and by name
    QSet<QString> removedNewFolders; // by name: removed in the script that made them
    QHash<QString, QString> folderUuids; // by name
    QMultiHash<QString, QString> folderParents; // every parent a folder was seen under
    const auto pick = [&random](const auto &list) { return list.at(random.bounded(list.size())); };
    // The edits made during a run, or after it, that named a group or document gone meanwhile
    // were never made: a group a client renamed meanwhile is not removed by its old name.
    const auto notMade = [&](const QString &told) {
        static const QString gone = u"syncClient: gone meanwhile: "_s;
        for (const QString &line : told.split(u'\n')) {
            if (!line.startsWith(gone))
                continue;
            const QJsonObject edit
                = QJsonDocument::fromJson(line.mid(gone.size()).toUtf8()).object();
            const QString op = edit.value(u"op"_s).toString();
            if (op == "removeGroup"_L1)
                --removedGroups[groupKey(edit.value(u"group"_s).toString())];
            else if (op == "addDocument"_L1)
                addedDocuments.remove(plainUuid(edit.value(u"uuid"_s).toString()));
        }
    };
    const auto idOf
        = [](const QJsonValue &value) { return value[u"id"_s].toVariant().toULongLong(); };
    const auto seeServerDocuments = [&](const QJsonObject &state) {
        for (const QJsonValue &document : state.value(u"documents"_s).toArray())
            serverUuids.insert(idOf(document), plainUuid(document[u"uuid"_s].toString()));
    };
    for (int round = 0; round < rounds; ++round) {
        // Now and then the web service's side edits too, as a third client would: documents,
        // shared groups, folders, notes and files.
        if (random.bounded(3) == 0) {
            const QJsonObject state = m_service->state(m_email);
            const QJsonArray onServer = state.value(u"documents"_s).toArray();
            QJsonArray shared; // the groups but the personal library
            for (const QJsonValue &group : state.value(u"groups"_s).toArray()) {
                if (idOf(group) != 0)
                    shared.append(group);
            }
            const QJsonArray serverFolders
                = state.value(u"groups"_s).toArray().first()[u"folders"_s].toArray();
            const QJsonArray serverNotes = state.value(u"annotations"_s).toArray();
            seeServerDocuments(state);
            const QString title = u"s %1"_s.arg(++counter);
            const int kind = random.bounded(11);
            QString done;
            if (kind == 0 || kind == 3 || onServer.isEmpty()) {
                quint64 group = 0;
                QString groupName;
                if (kind == 3 && (shared.isEmpty() || random.bounded(2))) {
                    groupName = u"G %1"_s.arg(title);
                    group = m_service->addGroup(m_email, groupName);
                    QVERIFY(group);
                } else if (!shared.isEmpty() && random.bounded(2)) {
                    const QJsonValue picked = pick(shared);
                    group = idOf(picked);
                    groupName = picked[u"name"_s].toString();
                }
                const QString uuid = newUuid();
                QVERIFY(m_service->addDocument(m_email, entry(uuid, title), group));
                addedDocuments.insert(uuid);
                if (group)
                    groupDocuments.insert(uuid, groupKey(groupName));
                done = u"added %1 to group %2"_s.arg(title).arg(group);
            } else if (kind == 1) {
                const QJsonValue document = pick(onServer);
                const QString field = random.bounded(2) ? u"TitleField"_s : u"PublisherField"_s;
                QVERIFY(m_service->editDocument(
                    m_email, idOf(document), QJsonObject { { field, title } }));
                done = u"set %1 of %2"_s.arg(field, document[u"uuid"_s].toString());
            } else if (kind == 2) {
                const QJsonValue document = pick(onServer);
                QVERIFY(m_service->removeDocument(m_email, idOf(document)));
                removedDocuments.insert(plainUuid(document[u"uuid"_s].toString()));
                done = u"removed "_s + document[u"uuid"_s].toString();
            } else if (kind == 4 && !shared.isEmpty()) {
                const QJsonValue group = pick(shared);
                QVERIFY(m_service->renameGroup(m_email, idOf(group), u"G %1"_s.arg(title)));
                groupRenamed(group[u"name"_s].toString(), u"G %1"_s.arg(title));
                done = u"renamed group %1"_s.arg(idOf(group));
            } else if (kind == 5 && !shared.isEmpty() && random.bounded(2)) {
                const QJsonValue group = pick(shared);
                for (const QJsonValue &document : onServer) {
                    if (document[u"group"_s].toVariant().toULongLong() == idOf(group))
                        removedDocuments.insert(plainUuid(document[u"uuid"_s].toString()));
                }
                QVERIFY(m_service->removeGroup(m_email, idOf(group)));
                ++removedGroups[groupKey(group[u"name"_s].toString())];
                for (const QSet<QString> &made : std::as_const(unansweredGroups)) {
                    if (made.contains(groupKey(group[u"name"_s].toString())))
                        removedUnanswered.insert(groupKey(group[u"name"_s].toString()));
                }
                done = u"removed group %1"_s.arg(idOf(group));
            } else if (kind == 6 && !serverFolders.isEmpty()) {
                const QJsonValue folder = pick(serverFolders);
                QVERIFY(m_service->renameFolder(m_email, idOf(folder), u"F %1"_s.arg(title)));
                done = u"renamed folder "_s + folder[u"name"_s].toString();
            } else if (kind == 7 && !serverNotes.isEmpty()) {
                const QJsonValue note = pick(serverNotes);
                const QString text = u"N %1"_s.arg(title);
                const QString old = note[u"note"_s].toString();
                QVERIFY(m_service->editStickyNote(m_email, note[u"uuid"_s].toString(), text));
                addedNotes.insert(text);
                noteDocuments.insert(
                    text, serverUuids.value(note[u"document"_s].toVariant().toULongLong()));
                noteFiles.insert(text, noteFiles.value(old));
                noteUuids.insert(text, plainUuid(note[u"uuid"_s].toString()));
                noteUuids.insert(old, plainUuid(note[u"uuid"_s].toString()));
                done = u"edited note "_s + old + u" of "_s + noteDocuments.value(text);
            } else if (kind == 8 && !serverNotes.isEmpty()) {
                const QJsonValue note = pick(serverNotes);
                QVERIFY(m_service->removeAnnotation(m_email, note[u"uuid"_s].toString()));
                removedNotes.insert(note[u"note"_s].toString());
                removedNoteUuids.insert(plainUuid(note[u"uuid"_s].toString()));
                done = u"removed note "_s + note[u"note"_s].toString();
            } else if (kind == 9) {
                const QJsonValue document = pick(onServer);
                const QJsonArray files = document[u"files"_s].toArray();
                if (!files.isEmpty()) {
                    const QString hash = pick(files).toString();
                    QVERIFY(m_service->unlinkFile(m_email, idOf(document), hash));
                    detachedFiles.insert(hash);
                    done = u"unlinked "_s + hash;
                }
            } else if (kind == 10 && !serverFolders.isEmpty() && random.bounded(2)) {
                const QJsonValue folder = pick(serverFolders);
                QVERIFY(m_service->removeFolder(m_email, idOf(folder)));
                removedFolders.insert(folder[u"uuid"_s].toString());
                done = u"removed folder "_s + folder[u"name"_s].toString();
            }
            if (!done.isEmpty())
                qInfo().noquote() << "server" << done;
        }
        {
            // The server's folders as "name<parent", for a failure to be followed.
            const QJsonArray serverFolders
                = m_service->state(m_email)[u"groups"_s].toArray().first()[u"folders"_s].toArray();
            QHash<QString, QString> names;
            for (const QJsonValue &folder : serverFolders)
                names.insert(folder[u"id"_s].toVariant().toString(), folder[u"name"_s].toString());
            QStringList tree;
            for (const QJsonValue &folder : serverFolders)
                tree.append(folder[u"name"_s].toString() + u'<'
                    + names.value(folder[u"parent"_s].toVariant().toString()));
            qInfo().noquote() << "server folders" << tree.join(u',');
        }
        for (const QString &client : { u"a"_s, u"b"_s }) {
            const Run now = run(client, u"none"_s);
            QVERIFY2(now.exitCode == 0, qPrintable(now.errors));
            QList<QJsonObject> documents;
            for (const QJsonValue &value : now.library.value(u"documents"_s).toArray())
                documents.append(value.toObject());
            QHash<QString, QString> parents; // folder name -> parent name
            for (const QJsonValue &value : now.library.value(u"folders"_s).toArray()) {
                parents.insert(value[u"name"_s].toString(), value[u"parent"_s].toString());
                folderUuids.insert(value[u"name"_s].toString(), value[u"uuid"_s].toString());
            }
            for (const QJsonValue &value : now.library.value(u"folders"_s).toArray()) {
                const QString parent = value[u"parent"_s].toString();
                if (!parent.isEmpty())
                    folderParents.insert(value[u"uuid"_s].toString(), folderUuids.value(parent));
            }
            QStringList folderNames = parents.keys();
            folderNames.sort();
            QJsonArray edits;
            QSet<QString> touched; // documents edited in this script, not removed after
            QHash<QString, QStringList> scriptTexts; // a note's texts this script gives it
            QSet<QString> notesGone; // removed by this script, by UUID
            QSet<QString> filesDetached; // by this script: the notes on them go with them
            // A document's files that are neither detached by this script nor waiting to be
            // unlinked from an earlier one.
            const auto linkedFiles = [&filesDetached](const QJsonObject &document) {
                QJsonArray linked;
                for (const QJsonValue &file : document.value(u"files"_s).toArray()) {
                    if (!file[u"unlinked"_s].toBool()
                        && !filesDetached.contains(file[u"hash"_s].toString()))
                        linked.append(file);
                }
                return linked;
            };
            const int count = 1 + random.bounded(4);
            for (int e = 0; e < count; ++e) {
                const int kind = random.bounded(13);
                const QString title = u"%1 %2"_s.arg(client).arg(++counter);
                QJsonObject doc;
                if (!documents.isEmpty())
                    doc = pick(documents);
                const QString docUuid = doc.value(u"uuid"_s).toString();
                const bool haveDoc = !doc.isEmpty();
                if (kind == 0 || !haveDoc) {
                    const QString uuid = newUuid();
                    addedDocuments.insert(uuid);
                    edits.append(QJsonObject { { u"op"_s, u"addDocument"_s }, { u"uuid"_s, uuid },
                        { u"fields"_s, QJsonObject { { u"TitleField"_s, title } } } });
                } else if (kind == 1) {
                    const QString field = random.bounded(4) ? u"PublisherField"_s : u"TitleField"_s;
                    edits.append(QJsonObject { { u"op"_s, u"editDocument"_s },
                        { u"doc"_s, docUuid }, { u"fields"_s, QJsonObject { { field, title } } } });
                    touched.insert(docUuid);
                } else if (kind == 12) {
                    const QString flag = random.bounded(2) ? u"FavouriteField"_s : u"ReadField"_s;
                    edits.append(
                        QJsonObject { { u"op"_s, u"editDocument"_s }, { u"doc"_s, docUuid },
                            { u"fields"_s, QJsonObject { { flag, bool(random.bounded(2)) } } } });
                    touched.insert(docUuid);
                } else if (kind == 2) {
                    const QJsonArray tags = doc.value(u"tags"_s).toArray();
                    if (!tags.isEmpty() && random.bounded(3) == 0) {
                        edits.append(QJsonObject { { u"op"_s, u"tag"_s }, { u"doc"_s, docUuid },
                            { u"remove"_s, QJsonArray { pick(tags) } } });
                    } else {
                        edits.append(QJsonObject { { u"op"_s, u"tag"_s }, { u"doc"_s, docUuid },
                            { u"add"_s, QJsonArray { u"tag%1"_s.arg(random.bounded(3)) } } });
                    }
                    touched.insert(docUuid);
                } else if (kind == 3 && (!touched.contains(docUuid) || random.bounded(3) == 0)) {
                    // Also one this script edited: a file it attached may be on its way.
                    edits.append(
                        QJsonObject { { u"op"_s, u"removeDocument"_s }, { u"doc"_s, docUuid } });
                    removedDocuments.insert(plainUuid(docUuid));
                    documents.removeAll(doc);
                } else if (kind == 4) {
                    const QString name = u"F %1"_s.arg(title);
                    QJsonObject create { { u"op"_s, u"createFolder"_s }, { u"name"_s, name } };
                    if (!folderNames.isEmpty() && random.bounded(2))
                        create.insert(u"parent"_s, pick(folderNames));
                    edits.append(create);
                    parents.insert(name, create.value(u"parent"_s).toString());
                    folderNames.append(name);
                    addedFolders.insert(name);
                } else if (kind == 5 && !folderNames.isEmpty()) {
                    const QString folder = pick(folderNames);
                    const QString name = u"F %1"_s.arg(title);
                    edits.append(QJsonObject { { u"op"_s, u"renameFolder"_s },
                        { u"folder"_s, folder }, { u"name"_s, name } });
                    folderUuids.insert(name, folderUuids.value(folder));
                    folderNames.replace(folderNames.indexOf(folder), name);
                    parents.insert(name, parents.take(folder));
                    for (auto it = parents.begin(); it != parents.end(); ++it) {
                        if (it.value() == folder)
                            it.value() = name;
                    }
                    addedFolders.insert(name);
                } else if (kind == 6 && folderNames.size() > 1) {
                    const QString folder = pick(folderNames);
                    QStringList targets { QString() };
                    for (const QString &candidate : std::as_const(folderNames)) {
                        QString up = candidate;
                        while (!up.isEmpty() && up != folder)
                            up = parents.value(up);
                        if (up.isEmpty())
                            targets.append(candidate);
                    }
                    const QString parent = pick(targets);
                    edits.append(QJsonObject { { u"op"_s, u"moveFolder"_s },
                        { u"folder"_s, folder }, { u"parent"_s, parent } });
                    parents.insert(folder, parent);
                    // Moved into a folder the other client removes meanwhile, it may go with
                    // it, though no client ever shows it there.
                    if (!parent.isEmpty() && !folderUuids.value(folder).isEmpty()
                        && !folderUuids.value(parent).isEmpty())
                        folderParents.insert(folderUuids.value(folder), folderUuids.value(parent));
                } else if (kind == 7 && !folderNames.isEmpty()
                    && doc.value(u"group"_s).toString() == libraryName) {
                    // Only the personal library's documents go into its folders, by the group
                    // this client shows (the web may no longer hold the document to tell).
                    edits.append(QJsonObject {
                        { u"op"_s, random.bounded(3) ? u"linkFolder"_s : u"unlinkFolder"_s },
                        { u"doc"_s, docUuid }, { u"folder"_s, pick(folderNames) } });
                    touched.insert(docUuid);
                } else if (kind == 8 && random.bounded(4) == 0 && !folderNames.isEmpty()) {
                    // Removes a leaf folder only, so the script names no folder that is gone.
                    QStringList leaves;
                    for (const QString &name : std::as_const(folderNames)) {
                        if (!parents.values().contains(name))
                            leaves.append(name);
                    }
                    if (leaves.isEmpty())
                        continue;
                    const QString folder = pick(leaves);
                    edits.append(
                        QJsonObject { { u"op"_s, u"removeFolder"_s }, { u"folder"_s, folder } });
                    folderNames.removeAll(folder);
                    parents.remove(folder);
                    if (!folderUuids.value(folder).isEmpty())
                        removedFolders.insert(folderUuids.value(folder));
                    else // made in this script, and seen by a name that is its own
                        removedNewFolders.insert(folder);
                } else if (kind == 9) {
                    const QByteArray content = "%PDF-1.4 " + title.toUtf8()
                        + QByteArray(1000 + random.bounded(50000), 'x');
                    QFile file(m_dir + u"/file-"_s + QString::number(counter) + u".pdf"_s);
                    QVERIFY(
                        file.open(QIODevice::WriteOnly) && file.write(content) == content.size());
                    edits.append(QJsonObject { { u"op"_s, u"attachFile"_s }, { u"doc"_s, docUuid },
                        { u"path"_s, file.fileName() } });
                    touched.insert(docUuid);
                } else if (kind == 10) {
                    const QJsonArray files = linkedFiles(doc);
                    if (files.isEmpty())
                        continue;
                    const QString hash
                        = pick(files.toVariantList()).toMap().value(u"hash"_s).toString();
                    edits.append(QJsonObject {
                        { u"op"_s, u"detachFile"_s }, { u"doc"_s, docUuid }, { u"hash"_s, hash } });
                    detachedFiles.insert(hash);
                    filesDetached.insert(hash);
                    touched.insert(docUuid);
                } else {
                    // Notes lie on a file of their document.
                    const QJsonArray files = linkedFiles(doc);
                    QSet<QString> hashes;
                    for (const QJsonValue &file : files)
                        hashes.insert(file[u"hash"_s].toString());
                    QVariantList notes; // those this script has not removed
                    for (const QJsonValue &note : doc.value(u"annotations"_s).toArray()) {
                        if (!notesGone.contains(note[u"uuid"_s].toString())
                            && hashes.contains(note[u"file"_s].toString()))
                            notes.append(note.toObject().toVariantMap());
                    }
                    if (files.isEmpty())
                        continue;
                    const QString file
                        = pick(files.toVariantList()).toMap().value(u"hash"_s).toString();
                    if (notes.isEmpty() || random.bounded(2)) {
                        const QString noteUuid = newUuid();
                        edits.append(QJsonObject { { u"op"_s, u"addNote"_s }, { u"doc"_s, docUuid },
                            { u"uuid"_s, noteUuid }, { u"note"_s, u"N %1"_s.arg(title) },
                            { u"file"_s, file } });
                        noteUuids.insert(u"N %1"_s.arg(title), noteUuid);
                        noteFiles.insert(u"N %1"_s.arg(title), file);
                        addedNotes.insert(u"N %1"_s.arg(title));
                        noteDocuments.insert(u"N %1"_s.arg(title), plainUuid(docUuid));
                    } else {
                        const QJsonObject note = QJsonObject::fromVariantMap(pick(notes).toMap());
                        if (random.bounded(2)) {
                            edits.append(QJsonObject { { u"op"_s, u"editNote"_s },
                                { u"uuid"_s, note.value(u"uuid"_s).toString() },
                                { u"note"_s, u"N %1"_s.arg(title) } });
                            addedNotes.insert(u"N %1"_s.arg(title));
                            noteDocuments.insert(u"N %1"_s.arg(title), plainUuid(docUuid));
                            noteFiles.insert(u"N %1"_s.arg(title),
                                noteFiles.value(note.value(u"note"_s).toString()));
                            scriptTexts[note.value(u"uuid"_s).toString()].append(
                                u"N %1"_s.arg(title));
                            const QString noteUuid = plainUuid(note.value(u"uuid"_s).toString());
                            noteUuids.insert(u"N %1"_s.arg(title), noteUuid);
                            noteUuids.insert(note.value(u"note"_s).toString(), noteUuid);
                        } else {
                            edits.append(QJsonObject { { u"op"_s, u"removeAnnotation"_s },
                                { u"uuid"_s, note.value(u"uuid"_s).toString() } });
                            notesGone.insert(note.value(u"uuid"_s).toString());
                            for (const QString &text :
                                scriptTexts.value(note.value(u"uuid"_s).toString()))
                                removedNotes.insert(text);
                            // Removed there: an edit made here meanwhile may go with it.
                            removedNoteUuids.insert(plainUuid(note.value(u"uuid"_s).toString()));
                        }
                        removedNotes.insert(note.value(u"note"_s).toString());
                    }
                    touched.insert(docUuid);
                }
            }
            if (trashEdits && !documents.isEmpty() && trashRandom.bounded(2) == 0) {
                const QString docUuid = documents.at(trashRandom.bounded(documents.size()))
                                            .value(u"uuid"_s)
                                            .toString();
                const bool trashed = trashRandom.bounded(3) > 0;
                edits.append(QJsonObject { { u"op"_s, u"editDocument"_s }, { u"doc"_s, docUuid },
                    { u"fields"_s, QJsonObject { { u"DeletionPendingField"_s, trashed } } } });
                touched.insert(docUuid);
            }
            if (groupEdits && groupRandom.bounded(3) == 0) {
                QStringList groupNames; // the shared groups this client shows documents of
                for (const QJsonObject &document : std::as_const(documents)) {
                    const QString name = document.value(u"group"_s).toString();
                    if (name != libraryName && !groupNames.contains(name))
                        groupNames.append(name);
                }
                const int kind = groupRandom.bounded(groupNames.isEmpty() ? 1 : 4);
                const QString title = u"%1 %2"_s.arg(client).arg(++counter);
                const QString group = kind == 0
                    ? u"C "_s + title
                    : groupNames.at(groupRandom.bounded(groupNames.size()));
                if (kind == 0) {
                    edits.append(
                        QJsonObject { { u"op"_s, u"createGroup"_s }, { u"name"_s, group } });
                    unansweredGroups[client].insert(group);
                }
                if (kind == 0 || kind == 1) {
                    const QString uuid = newUuid();
                    edits.append(QJsonObject { { u"op"_s, u"addDocument"_s }, { u"uuid"_s, uuid },
                        { u"group"_s, group },
                        { u"fields"_s, QJsonObject { { u"TitleField"_s, title } } } });
                    addedDocuments.insert(uuid);
                    groupDocuments.insert(uuid, groupKey(group));
                } else if (kind == 2) {
                    edits.append(QJsonObject { { u"op"_s, u"renameGroup"_s }, { u"group"_s, group },
                        { u"name"_s, u"C "_s + title } });
                    groupRenamed(group, u"C "_s + title);
                } else {
                    edits.append(
                        QJsonObject { { u"op"_s, u"removeGroup"_s }, { u"group"_s, group } });
                    for (const QJsonObject &document : std::as_const(documents)) {
                        if (document.value(u"group"_s).toString() == group)
                            removedDocuments.insert(plainUuid(document[u"uuid"_s].toString()));
                    }
                    ++removedGroups[groupKey(group)];
                }
            }
            qInfo().noquote() << client << QJsonDocument(edits).toJson(QJsonDocument::Compact)
                              << QJsonDocument(now.library.value(u"folders"_s).toArray())
                                     .toJson(QJsonDocument::Compact);
            int mishap = random.bounded(4);
            // A harder round: every run meets a fault or a kill, a fault on up to three calls.
            if (hard && mishap != 1 && mishap != 2)
                mishap = 1 + random.bounded(2);
            const QString route = pick(routes);
            // As the log tells it: the kind's number, the status and the error document's type.
            QString faultKind;
            if (mishap == 1) {
                const Fault fault = pick(faults);
                const int calls = hard ? 1 + random.bounded(3) : 1;
                faultKind = u"%1/%2x%3"_s.arg(int(fault.kind)).arg(fault.status).arg(calls);
                if (!fault.errorType.isEmpty())
                    faultKind += u'/' + QString::fromLatin1(fault.errorType);
                m_service->failNext(route, calls, fault, m_email);
            }
            const QStringList extra { u"--resolve"_s, client == u"a"_s ? u"local"_s : u"web"_s };
            const QString sync = random.bounded(3) ? u"full"_s : u"push"_s;
            if (mishap == 2) {
                // Killed once the run calls the route, or after a while.
                const int before = m_service->callCount(route);
                QProcess process;
                process.setProcessEnvironment(environment(client));
                process.start(QStringLiteral(SYNC_CLIENT), arguments(client, sync, edits, extra));
                QVERIFY(process.waitForStarted());
                m_service->failNext(route, 1, Fault { FaultKind::Slow, 200, 1500, 64 }, m_email);
                // Not before the script's edits are in the library, as the client tells when it
                // starts its run: a kill before then loses them with nothing synchronised.
                QElapsedTimer waited;
                waited.start();
                QByteArray told;
                while (process.state() != QProcess::NotRunning && !told.contains(" run, key ")
                    && waited.elapsed() < 30000) {
                    QTest::qWait(10);
                    told += process.readAllStandardError();
                }
                waited.restart();
                const int limit = random.bounded(2) ? 30 + random.bounded(400) : 8000;
                while (process.state() != QProcess::NotRunning && waited.elapsed() < limit
                    && m_service->callCount(route) == before)
                    QTest::qWait(10);
                QTest::qWait(random.bounded(300));
                qInfo() << client << "killed" << route << waited.elapsed()
                        << (m_service->callCount(route) > before);
                process.kill();
                process.waitForFinished();
            } else if (edits.size() > 1 && random.bounded(2)) {
                // The script's last edits are made while the run goes on, after a while; those
                // the run ended too soon for follow it.
                if (mishap != 1)
                    m_service->failNext(
                        route, 1, Fault { FaultKind::Slow, 200, 1500, 64 }, m_email);
                QJsonArray later;
                for (int split = 1 + random.bounded(edits.size() - 1); edits.size() > split;)
                    later.prepend(edits.takeAt(edits.size() - 1));
                const QString during = m_dir + u"/during-%1.json"_s.arg(counter);
                const int before = m_service->callCount(route);
                QProcess process;
                process.setProcessEnvironment(environment(client));
                process.start(QStringLiteral(SYNC_CLIENT),
                    arguments(
                        client, sync, edits, extra + QStringList { u"--edits-during"_s, during }));
                QVERIFY(process.waitForStarted());
                // Once the run calls the route (whose answer comes slowly), or after a while.
                const int limit = random.bounded(2) ? random.bounded(400) : 5000;
                QElapsedTimer waited;
                waited.start();
                while (process.state() != QProcess::NotRunning && waited.elapsed() < limit
                    && m_service->callCount(route) == before)
                    QTest::qWait(10);
                QTest::qWait(random.bounded(200));
                QFile file(during + u".part"_s);
                QVERIFY(file.open(QIODevice::WriteOnly));
                file.write(QJsonDocument(later).toJson());
                file.close();
                QVERIFY(file.rename(during));
                QVERIFY(process.state() == QProcess::NotRunning || process.waitForFinished(90000));
                const QString errors = QString::fromUtf8(process.readAllStandardError());
                notMade(errors);
                QVERIFY2(process.exitStatus() == QProcess::NormalExit
                        && (process.exitCode() == 0 || process.exitCode() == 3),
                    qPrintable(errors));
                const bool taken = QFile::exists(during + u".done"_s);
                qInfo() << client << (mishap == 1 ? "fault" : "") << faultKind << route
                        << "edits during" << later.size() << (taken ? "taken" : "after")
                        << process.exitCode();
                if (!taken) {
                    QFile::remove(during);
                    const Run after = run(client, u"none"_s, later, { u"--skip-gone"_s });
                    QVERIFY2(after.exitCode == 0, qPrintable(after.errors));
                    notMade(after.errors);
                }
            } else {
                const int before = m_service->callCount(route);
                const Run faulty = run(client, sync, edits, extra);
                if (mishap == 0 && faulty.exitCode == 0)
                    unansweredGroups.remove(client);
                QVERIFY2(faulty.exitCode == 0 || faulty.exitCode == 3, qPrintable(faulty.errors));
                if (mishap == 1) {
                    qInfo() << client << "fault" << faultKind << route << faulty.exitCode
                            << "calls" << m_service->callCount(route) - before;
                }
            }
            m_service->clearFaults();
            seeServerDocuments(m_service->state(m_email));
        }
    }

    QHash<QString, Run> runs;
    for (const QString &client : { u"a"_s, u"b"_s, u"a"_s, u"b"_s }) {
        const Run settled = run(
            client, u"full"_s, {}, { u"--resolve"_s, client == u"a"_s ? u"local"_s : u"web"_s });
        QVERIFY2(settled.exitCode == 0, qPrintable(settled.errors));
        runs.insert(client, settled);
    }
    const QJsonObject state = m_service->state(m_email);
    qInfo().noquote() << describe(server());
    qInfo().noquote() << describe(serverAttachments(state));
    QCOMPARE(describe(clientView(runs.value(u"a"_s).library)), describe(server()));
    QCOMPARE(describe(clientView(runs.value(u"b"_s).library)), describe(server()));
    // A shared group's files come here only as its settings say, by default not at all.
    QSet<QString> shared;
    for (const QJsonValue &document : state.value(u"documents"_s).toArray()) {
        if (document[u"group"_s].toVariant().toULongLong() != 0)
            shared.insert(plainUuid(document[u"uuid"_s].toString()));
    }
    const auto attachmentsHere = [&shared](const QJsonObject &library) {
        View view = attachmentsOf(library);
        for (auto it = view.begin(); it != view.end(); ++it) {
            if (shared.contains(it.key()))
                it.value().remove(u" (absent)"_s);
        }
        return describe(view);
    };
    QCOMPARE(attachmentsHere(runs.value(u"a"_s).library), describe(serverAttachments(state)));
    QCOMPARE(attachmentsHere(runs.value(u"b"_s).library), describe(serverAttachments(state)));
    const auto folderTree = [](const QJsonObject &library) {
        QStringList names;
        for (const QJsonValue &folder : library.value(u"folders"_s).toArray())
            names.append(folder[u"name"_s].toString() + u'<' + folder[u"parent"_s].toString());
        names.sort();
        return names.join(u',');
    };
    QHash<QString, QString> serverNames;
    const QJsonArray groups = state.value(u"groups"_s).toArray();
    for (const QJsonValue &folder : groups.first()[u"folders"_s].toArray())
        serverNames.insert(folder[u"id"_s].toVariant().toString(), folder[u"name"_s].toString());
    QStringList onServer;
    for (const QJsonValue &folder : groups.first()[u"folders"_s].toArray()) {
        onServer.append(folder[u"name"_s].toString() + u'<'
            + serverNames.value(folder[u"parent"_s].toVariant().toString()));
    }
    onServer.sort();
    QCOMPARE(folderTree(runs.value(u"a"_s).library), onServer.join(u','));
    QCOMPARE(folderTree(runs.value(u"b"_s).library), onServer.join(u','));
    // Each document in the group the server holds it in, by the group's name there.
    QHash<quint64, QString> groupNames { { 0, libraryName } };
    for (const QJsonValue &group : groups) {
        if (idOf(group) != 0)
            groupNames.insert(idOf(group), group[u"name"_s].toString());
    }
    const auto groupsOf = [](const QJsonObject &library) {
        QStringList lines;
        for (const QJsonValue &document : library.value(u"documents"_s).toArray())
            lines.append(plainUuid(document[u"uuid"_s].toString()).left(8) + u' '
                + document[u"group"_s].toString());
        lines.sort();
        return lines.join(u'\n');
    };
    QStringList serverGroupsOf;
    for (const QJsonValue &document : state.value(u"documents"_s).toArray())
        serverGroupsOf.append(plainUuid(document[u"uuid"_s].toString()).left(8) + u' '
            + groupNames.value(document[u"group"_s].toVariant().toULongLong()));
    serverGroupsOf.sort();
    QCOMPARE(groupsOf(runs.value(u"a"_s).library), serverGroupsOf.join(u'\n'));
    QCOMPARE(groupsOf(runs.value(u"b"_s).library), serverGroupsOf.join(u'\n'));
    // None twice: documents by UUID, folders by name, notes by text.
    QSet<QString> uuids;
    for (const QJsonValue &document : state.value(u"documents"_s).toArray())
        uuids.insert(plainUuid(document[u"uuid"_s].toString()));
    QCOMPARE(uuids.size(), state.value(u"documents"_s).toArray().size());
    QCOMPARE(QSet<QString>(onServer.cbegin(), onServer.cend()).size(), onServer.size());
    QStringList notes;
    for (const QJsonValue &note : state.value(u"annotations"_s).toArray())
        notes.append(note[u"note"_s].toString());
    if (QSet<QString>(notes.cbegin(), notes.cend()).size() != notes.size())
        qInfo().noquote() << QJsonDocument(state.value(u"annotations"_s).toArray()).toJson()
                          << QJsonDocument(state.value(u"documents"_s).toArray()).toJson();
    QCOMPARE(QSet<QString>(notes.cbegin(), notes.cend()).size(), notes.size());
    // No shared group twice: every name given to one is new.
    QStringList groupNamesOnServer;
    for (const QJsonValue &group : groups)
        groupNamesOnServer.append(group[u"name"_s].toString());
    QCOMPARE(QSet<QString>(groupNamesOnServer.cbegin(), groupNamesOnServer.cend()).size(),
        groupNamesOnServer.size());
    // Both clients hold the server's groups, by its names: a removed one is gone from both, and
    // nobody made it again.
    QStringList groupsHeld = groupNames.values(); // the personal library by its name here
    groupsHeld.sort();
    QCOMPARE(runs.value(u"a"_s).library.value(u"groups"_s).toVariant().toStringList(), groupsHeld);
    QCOMPARE(runs.value(u"b"_s).library.value(u"groups"_s).toVariant().toStringList(), groupsHeld);
    for (const QString &name : std::as_const(groupsHeld))
        QVERIFY2(
            removedGroups.value(groupKey(name)) == 0 || removedUnanswered.contains(groupKey(name)),
            qPrintable(u"removed group "_s + name));
    // Nothing that nobody removed is lost; a document of a shared group may go with the group,
    // removed by a client that did not see it there, but only with its own group.
    const auto inGoneGroup = [&](const QString &uuid) {
        return groupDocuments.contains(uuid) && removedGroups.value(groupDocuments.value(uuid)) > 0;
    };
    for (const QString &uuid : std::as_const(addedDocuments)) {
        if (!removedDocuments.contains(uuid) && !inGoneGroup(uuid))
            QVERIFY2(uuids.contains(uuid), qPrintable(u"lost document "_s + uuid));
    }
    for (const QString &note : std::as_const(addedNotes)) {
        if (!removedNotes.contains(note) && !removedDocuments.contains(noteDocuments.value(note))
            && !inGoneGroup(noteDocuments.value(note))
            && !detachedFiles.contains(noteFiles.value(note))
            && !removedNoteUuids.contains(noteUuids.value(note))) {
            // A note edited on both sides keeps one of the two texts.
            const bool anotherText = noteUuids.contains(note)
                && std::any_of(notes.cbegin(), notes.cend(), [&](const QString &text) {
                       return noteUuids.value(text) == noteUuids.value(note);
                   });
            QVERIFY2(notes.contains(note) || anotherText, qPrintable(u"lost note "_s + note));
        }
    }
    // Every folder either client held that nobody removed, or whose ancestors nobody removed.
    QSet<QString> serverFolders;
    for (const QJsonValue &folder : groups.first()[u"folders"_s].toArray())
        serverFolders.insert(plainUuid(folder[u"uuid"_s].toString()));
    // One made and removed by one script, the removal among the edits made during its run,
    // may have been seen by the other client in between.
    for (const QString &name : std::as_const(removedNewFolders)) {
        if (!folderUuids.value(name).isEmpty())
            removedFolders.insert(folderUuids.value(name));
    }
    for (auto it = folderUuids.cbegin(); it != folderUuids.cend(); ++it) {
        // Made and renamed by one script and seen by no client since: known by no UUID.
        if (it.value().isEmpty())
            continue;
        // A folder removed there goes with every folder below it, also those made here.
        QSet<QString> above;
        QStringList next { it.value() };
        while (!next.isEmpty()) {
            const QString uuid = next.takeLast();
            if (!above.contains(uuid)) {
                above.insert(uuid);
                next += folderParents.values(uuid);
            }
        }
        if (!above.intersects(removedFolders) && !serverFolders.contains(plainUuid(it.value())))
            QVERIFY2(false, qPrintable(u"lost folder "_s + it.key()));
    }
    // A further run sends nothing.
    const QStringList sending { u"groups/update"_s, u"documents/create"_s, u"documents/update"_s,
        u"documents/unlink"_s, u"files/create"_s, u"files/unlink"_s, u"annotations/create"_s,
        u"annotations/update"_s, u"annotations/delete"_s, u"groups/create"_s, u"groups/unlink"_s };
    QHash<QString, int> calls;
    for (const QString &route : sending)
        calls.insert(route, m_service->callCount(route));
    QVERIFY(run(u"a"_s, u"full"_s).exitCode == 0);
    QVERIFY(run(u"b"_s, u"full"_s).exitCode == 0);
    for (const QString &route : sending)
        QVERIFY2(m_service->callCount(route) == calls.value(route), qPrintable(route));
}

// A shared group's folder, or the group itself, changed on both clients, B's run first and A's
// perhaps killed once it sent its change: once both have run again, both hold the server's
// folders and documents, and a further run sends nothing.
void TestTwoClients::groupFolderChangedOnBothClients_data()
{
    QTest::addColumn<QJsonArray>("first"); // B's edits, sent first
    QTest::addColumn<QJsonArray>("then"); // A's
    QTest::addColumn<QString>("killedOn"); // A's run is killed once it called this route
    const QJsonObject removeGroup { { u"op"_s, u"removeGroup"_s }, { u"group"_s, u"Lab"_s } };
    const QJsonObject renameGroup { { u"op"_s, u"renameGroup"_s }, { u"group"_s, u"Lab"_s },
        { u"name"_s, u"Lab 2"_s } };
    const QJsonArray makeFolder {
        QJsonObject {
            { u"op"_s, u"createFolder"_s }, { u"name"_s, u"New"_s }, { u"group"_s, u"Lab"_s } },
        QJsonObject {
            { u"op"_s, u"linkFolder"_s }, { u"doc"_s, u"Shared"_s }, { u"folder"_s, u"New"_s } },
    };
    const QJsonObject file { { u"op"_s, u"linkFolder"_s }, { u"doc"_s, u"Shared"_s },
        { u"folder"_s, u"Topic"_s } };
    const QJsonObject removeFolder { { u"op"_s, u"removeFolder"_s }, { u"folder"_s, u"Topic"_s } };
    const auto renameFolder = [](const QString &name) {
        return QJsonObject { { u"op"_s, u"renameFolder"_s }, { u"folder"_s, u"Topic"_s },
            { u"name"_s, name } };
    };
    QTest::newRow("group removed there, a folder made in it here")
        << QJsonArray { removeGroup } << makeFolder << QString();
    QTest::newRow("a folder made there, group removed here")
        << makeFolder << QJsonArray { removeGroup } << QString();
    QTest::newRow("folder removed there, a document filed in it here")
        << QJsonArray { removeFolder } << QJsonArray { file } << QString();
    QTest::newRow("a document filed there, folder removed here")
        << QJsonArray { file } << QJsonArray { removeFolder } << QString();
    QTest::newRow("folder renamed there, removed here")
        << QJsonArray { renameFolder(u"There"_s) } << QJsonArray { removeFolder } << QString();
    QTest::newRow("folder removed there, renamed here")
        << QJsonArray { removeFolder } << QJsonArray { renameFolder(u"Here"_s) } << QString();
    QTest::newRow("folder renamed on both") << QJsonArray { renameFolder(u"There"_s) }
                                            << QJsonArray { renameFolder(u"Here"_s) } << QString();
    QTest::newRow("group renamed there, its folder renamed here")
        << QJsonArray { renameGroup } << QJsonArray { renameFolder(u"Here"_s) } << QString();
    QTest::newRow("group removed there, its folder removed here")
        << QJsonArray { removeGroup } << QJsonArray { removeFolder } << QString();
    QTest::newRow("folder renamed on both, killed")
        << QJsonArray { renameFolder(u"There"_s) } << QJsonArray { renameFolder(u"Here"_s) }
        << u"groups/update"_s;
    QTest::newRow("a document filed there, folder removed here, killed")
        << QJsonArray { file } << QJsonArray { removeFolder } << u"groups/update"_s;
    QTest::newRow("a folder made there, group removed here, killed")
        << makeFolder << QJsonArray { removeGroup } << u"groups/unlink"_s;
}

void TestTwoClients::groupFolderChangedOnBothClients()
{
    QFETCH(QJsonArray, first);
    QFETCH(QJsonArray, then);
    QFETCH(QString, killedOn);

    const quint64 lab = m_service->addGroup(m_email, u"Lab"_s);
    QVERIFY(lab);
    const quint64 topic = m_service->addFolder(m_email, lab, u"Topic"_s);
    QVERIFY(topic);
    m_service->addDocument(m_email, entry(newUuid(), u"Shared"_s), lab);
    m_service->addDocument(m_email, entry(newUuid(), u"Filed"_s), lab, { topic });
    m_service->addDocument(m_email, entry(newUuid(), u"Mine"_s));
    QVERIFY(run(u"a"_s, u"full"_s).exitCode == 0);
    QVERIFY(run(u"b"_s, u"full"_s).exitCode == 0);

    const Run sent = run(u"b"_s, u"full"_s, first);
    QVERIFY2(sent.exitCode == 0, qPrintable(sent.errors));
    if (killedOn.isEmpty()) {
        const Run edited = run(u"a"_s, u"full"_s, then);
        QVERIFY2(edited.exitCode == 0, qPrintable(edited.errors));
    } else {
        // The server takes the change; its answer is long on its way when the run is killed.
        killWhileAnswering(killedOn, then, 0);
        if (QTest::currentTestFailed())
            return;
    }
    QHash<QString, Run> runs;
    settleInTurn(&runs);
    if (QTest::currentTestFailed())
        return;

    const QJsonObject state = m_service->state(m_email);
    QStringList serverFolders; // the shared group's are all top folders
    for (const QJsonValue &group : state.value(u"groups"_s).toArray()) {
        for (const QJsonValue &folder : group[u"folders"_s].toArray())
            serverFolders.append(folder[u"name"_s].toString() + u'<');
    }
    serverFolders.sort();
    for (const QString &client : { u"a"_s, u"b"_s }) {
        QCOMPARE(describe(clientView(runs.value(client).library)), describe(server()));
        QCOMPARE(folderNames(runs.value(client).library), serverFolders.join(u','));
    }
    const QStringList routes { u"groups/update"_s, u"groups/create"_s, u"groups/unlink"_s,
        u"documents/create"_s, u"documents/update"_s, u"documents/unlink"_s };
    QHash<QString, int> calls;
    for (const QString &route : routes)
        calls.insert(route, m_service->callCount(route));
    QVERIFY(run(u"a"_s, u"full"_s).exitCode == 0);
    QVERIFY(run(u"b"_s, u"full"_s).exitCode == 0);
    for (const QString &route : routes)
        QVERIFY2(m_service->callCount(route) == calls.value(route), qPrintable(route));
}

// Both clients run at the same time, with edits of documents, tags and folders, now and then a
// change made with its answer lost and one of the two runs killed: once they ran in turn, both
// libraries and the server are alike, every document made by a run that was not killed is
// there unless someone removed it, and a further run sends nothing. SYNC_SEED and
// SYNC_SOAK_ROUNDS give other seeds and longer runs; SYNC_SOAK_ATTACHMENTS=1 adds files and
// notes, which end alike on both and on the server, no note twice; SYNC_SOAK_RESENDS=1 as in
// the soak above.
void TestTwoClients::bothClientsAtOnce()
{
    const quint32 seed = qEnvironmentVariableIsSet("SYNC_SEED")
        ? quint32(qEnvironmentVariableIntValue("SYNC_SEED"))
        : 20270101u;
    const int rounds = qEnvironmentVariableIsSet("SYNC_SOAK_ROUNDS")
        ? qEnvironmentVariableIntValue("SYNC_SOAK_ROUNDS")
        : 8;
    // SYNC_SOAK_ATTACHMENTS set: the clients also attach and detach files and add, edit and
    // remove notes, and the calls of files and notes meet the lost answers too.
    const bool attachments = qEnvironmentVariableIntValue("SYNC_SOAK_ATTACHMENTS") > 0;
    m_service->setResendsHandled(qEnvironmentVariableIntValue("SYNC_SOAK_RESENDS") > 0);
    const auto resends = qScopeGuard([this] { m_service->setResendsHandled(false); });
    qInfo() << "seed" << seed;
    QRandomGenerator random(seed);
    QStringList routes { u"groups/get"_s, u"groups/update"_s, u"documents/get"_s,
        u"documents/create"_s, u"documents/update"_s, u"documents/unlink"_s };
    if (attachments)
        routes += { u"files/create"_s, u"files/unlink"_s, u"annotations/create"_s,
            u"annotations/update"_s, u"annotations/delete"_s };

    for (int i = 0; i < 3; ++i)
        m_service->addDocument(m_email, entry(newUuid(), u"Start %1"_s.arg(i)));
    m_service->addFolder(m_email, 0, u"Start folder"_s);
    QHash<QString, QJsonObject> shown; // each client's library as its last finished run left it
    for (const QString &client : { u"a"_s, u"b"_s }) {
        const Run first = run(client, u"full"_s);
        QVERIFY2(first.exitCode == 0, qPrintable(first.errors));
        shown.insert(client, first.library);
    }

    int counter = 0;
    QSet<QString> added, removed;
    const auto pick = [&random](const auto &list) { return list.at(random.bounded(list.size())); };
    for (int round = 0; round < rounds; ++round) {
        const QStringList clients { u"a"_s, u"b"_s };
        QList<std::shared_ptr<QProcess>> processes;
        QList<QSet<QString>> addedNow(clients.size());
        for (qsizetype c = 0; c < clients.size(); ++c) {
            const QString &client = clients.at(c);
            const QJsonArray documents = shown.value(client).value(u"documents"_s).toArray();
            QStringList folders;
            for (const QJsonValue &folder : shown.value(client).value(u"folders"_s).toArray())
                folders.append(folder[u"name"_s].toString());
            QJsonArray edits;
            QSet<QString> gone; // removed by this script
            QSet<QString> touched; // files detached and notes removed by this script
            for (int e = 1 + random.bounded(3); e > 0; --e) {
                const int kind = random.bounded(attachments ? 11 : 8);
                const QString title = u"%1 %2"_s.arg(client).arg(++counter);
                const QJsonObject picked
                    = documents.isEmpty() ? QJsonObject() : pick(documents).toObject();
                const QString doc = picked.value(u"uuid"_s).toString();
                QStringList files; // the document's files, as this client last showed them
                for (const QJsonValue &file : picked.value(u"files"_s).toArray()) {
                    const QString hash = file[u"hash"_s].toString();
                    if (!file[u"unlinked"_s].toBool() && !touched.contains(hash))
                        files.append(hash);
                }
                QStringList notes; // the notes on those files
                for (const QJsonValue &note : picked.value(u"annotations"_s).toArray()) {
                    if (files.contains(note[u"file"_s].toString())
                        && !touched.contains(note[u"uuid"_s].toString()))
                        notes.append(note[u"uuid"_s].toString());
                }
                if (kind >= 8 && !doc.isEmpty() && !gone.contains(doc)) {
                    if (kind == 8 || files.isEmpty()) {
                        const QByteArray content = "%PDF-1.4 " + title.toUtf8();
                        QFile file(m_dir + u"/file-"_s + QString::number(counter) + u".pdf"_s);
                        QVERIFY(file.open(QIODevice::WriteOnly)
                            && file.write(content) == content.size());
                        edits.append(QJsonObject { { u"op"_s, u"attachFile"_s }, { u"doc"_s, doc },
                            { u"path"_s, file.fileName() } });
                    } else if (kind == 9 && random.bounded(4) == 0) {
                        const QString hash = pick(files);
                        touched.insert(hash);
                        for (const QJsonValue &note : picked.value(u"annotations"_s).toArray()) {
                            if (note[u"file"_s].toString() == hash)
                                touched.insert(note[u"uuid"_s].toString());
                        }
                        edits.append(QJsonObject {
                            { u"op"_s, u"detachFile"_s }, { u"doc"_s, doc }, { u"hash"_s, hash } });
                    } else if (kind == 9 || notes.isEmpty()) {
                        edits.append(QJsonObject { { u"op"_s, u"addNote"_s }, { u"doc"_s, doc },
                            { u"uuid"_s, newUuid() }, { u"note"_s, u"N "_s + title },
                            { u"file"_s, pick(files) } });
                    } else if (random.bounded(3)) {
                        edits.append(QJsonObject { { u"op"_s, u"editNote"_s },
                            { u"uuid"_s, pick(notes) }, { u"note"_s, u"N "_s + title } });
                    } else {
                        const QString note = pick(notes);
                        touched.insert(note);
                        edits.append(QJsonObject {
                            { u"op"_s, u"removeAnnotation"_s }, { u"uuid"_s, note } });
                    }
                } else if (kind == 0 || kind >= 8 || doc.isEmpty() || gone.contains(doc)) {
                    const QString uuid = newUuid();
                    added.insert(uuid);
                    addedNow[c].insert(uuid);
                    edits.append(QJsonObject { { u"op"_s, u"addDocument"_s }, { u"uuid"_s, uuid },
                        { u"fields"_s, QJsonObject { { u"TitleField"_s, title } } } });
                } else if (kind == 1 || kind == 2) {
                    const QString field = kind == 1 ? u"TitleField"_s : u"PublisherField"_s;
                    edits.append(QJsonObject { { u"op"_s, u"editDocument"_s }, { u"doc"_s, doc },
                        { u"fields"_s, QJsonObject { { field, title } } } });
                } else if (kind == 3) {
                    edits.append(QJsonObject { { u"op"_s, u"tag"_s }, { u"doc"_s, doc },
                        { u"add"_s, QJsonArray { u"tag%1"_s.arg(random.bounded(3)) } } });
                } else if (kind == 4) {
                    edits.append(
                        QJsonObject { { u"op"_s, u"removeDocument"_s }, { u"doc"_s, doc } });
                    removed.insert(plainUuid(doc));
                    gone.insert(doc);
                } else if (kind == 5 || folders.isEmpty()) {
                    edits.append(QJsonObject {
                        { u"op"_s, u"createFolder"_s }, { u"name"_s, u"F "_s + title } });
                } else if (kind == 6) {
                    edits.append(QJsonObject { { u"op"_s, u"linkFolder"_s }, { u"doc"_s, doc },
                        { u"folder"_s, pick(folders) } });
                } else {
                    const QString folder = folders.takeAt(random.bounded(folders.size()));
                    edits.append(QJsonObject { { u"op"_s, u"renameFolder"_s },
                        { u"folder"_s, folder }, { u"name"_s, u"F "_s + title } });
                    folders.append(u"F "_s + title);
                }
            }
            qInfo().noquote() << client << QJsonDocument(edits).toJson(QJsonDocument::Compact);
            auto process = std::make_shared<QProcess>();
            process->setProcessEnvironment(environment(client));
            process->start(QStringLiteral(SYNC_CLIENT),
                arguments(client, random.bounded(3) ? u"full"_s : u"push"_s, edits,
                    { u"--resolve"_s, client == u"a"_s ? u"local"_s : u"web"_s,
                        u"--skip-gone"_s }));
            processes.append(process);
        }
        if (random.bounded(2)) {
            const QString route = pick(routes);
            qInfo() << "change made, its answer lost:" << route;
            m_service->failNext(route, 1, Fault { FaultKind::ApplyThenDrop }, m_email);
        }
        for (const auto &process : std::as_const(processes))
            QVERIFY(process->waitForStarted());
        // A kill before the script's edits are in the library loses them with nothing sent.
        const int killed = random.bounded(3) == 0 ? int(random.bounded(2)) : -1;
        if (killed >= 0) {
            const int after = random.bounded(1500);
            QTest::qWait(after);
            qInfo() << clients.at(killed) << "killed after" << after;
            processes.at(killed)->kill();
            added.subtract(addedNow.at(killed));
        }
        for (qsizetype c = 0; c < clients.size(); ++c) {
            QProcess &process = *processes.at(c);
            QVERIFY(process.state() == QProcess::NotRunning || process.waitForFinished(90000));
            if (c == killed)
                continue;
            const QString errors = QString::fromUtf8(process.readAllStandardError());
            QVERIFY2(process.exitStatus() == QProcess::NormalExit
                    && (process.exitCode() == 0 || process.exitCode() == 3),
                qPrintable(errors));
            if (process.exitCode() == 0)
                shown.insert(clients.at(c),
                    QJsonDocument::fromJson(process.readAllStandardOutput()).object());
        }
        m_service->clearFaults();
    }

    QHash<QString, Run> runs;
    for (const QString &client : { u"a"_s, u"b"_s, u"a"_s, u"b"_s }) {
        const Run settled = run(
            client, u"full"_s, {}, { u"--resolve"_s, client == u"a"_s ? u"local"_s : u"web"_s });
        QVERIFY2(settled.exitCode == 0, qPrintable(settled.errors));
        runs.insert(client, settled);
    }
    const View onServer = server();
    QCOMPARE(describe(clientView(runs.value(u"a"_s).library)), describe(onServer));
    QCOMPARE(describe(clientView(runs.value(u"b"_s).library)), describe(onServer));
    QCOMPARE(folderNames(runs.value(u"a"_s).library), folderNames(runs.value(u"b"_s).library));
    if (attachments) {
        const QJsonObject state = m_service->state(m_email);
        for (const QString &client : { u"a"_s, u"b"_s }) {
            QCOMPARE(describe(attachmentsOf(runs.value(client).library)),
                describe(serverAttachments(state)));
        }
        QStringList notes;
        for (const QJsonValue &note : state.value(u"annotations"_s).toArray())
            notes.append(note[u"note"_s].toString());
        QCOMPARE(QSet<QString>(notes.cbegin(), notes.cend()).size(), notes.size());
    }
    for (const QString &uuid : std::as_const(added)) {
        if (!removed.contains(uuid))
            QVERIFY2(onServer.contains(uuid), qPrintable(u"lost document "_s + uuid));
    }
    const QStringList sending { u"groups/update"_s, u"documents/create"_s, u"documents/update"_s,
        u"documents/unlink"_s, u"files/create"_s, u"files/unlink"_s, u"annotations/create"_s,
        u"annotations/update"_s, u"annotations/delete"_s };
    QHash<QString, int> calls;
    for (const QString &route : sending)
        calls.insert(route, m_service->callCount(route));
    QVERIFY(run(u"a"_s, u"full"_s).exitCode == 0);
    QVERIFY(run(u"b"_s, u"full"_s).exitCode == 0);
    for (const QString &route : sending)
        QVERIFY2(m_service->callCount(route) == calls.value(route), qPrintable(route));
}

// A removal the server refuses, in two runs in a row, fails those runs; the next run sends it
// again and both clients end alike with the web, the removed thing gone, and nothing more to
// send.
void TestTwoClients::removalRefused_data()
{
    QTest::addColumn<QJsonObject>("removal");
    QTest::addColumn<QString>("route");
    QTest::addColumn<int>("status");
    const QList<std::pair<QJsonObject, QString>> removals {
        { QJsonObject { { u"op"_s, u"removeDocument"_s }, { u"doc"_s, u"Gone"_s } },
            u"documents/unlink"_s },
        { QJsonObject { { u"op"_s, u"removeFolder"_s }, { u"folder"_s, u"Old"_s } },
            u"groups/update"_s },
        { QJsonObject { { u"op"_s, u"removeGroup"_s }, { u"group"_s, u"Lab"_s } },
            u"groups/unlink"_s },
        { QJsonObject { { u"op"_s, u"detachFile"_s }, { u"doc"_s, u"Paper"_s } },
            u"files/unlink"_s },
        { QJsonObject { { u"op"_s, u"removeAnnotation"_s } }, u"annotations/delete"_s },
    };
    for (const auto &[removal, route] : removals) {
        for (const int status : { 403, 500 })
            QTest::addRow("%s, %d", qPrintable(route), status) << removal << route << status;
    }
}

void TestTwoClients::removalRefused()
{
    QFETCH(QJsonObject, removal);
    QFETCH(QString, route);
    QFETCH(int, status);

    const QByteArray content = "%PDF-1.4 " + QByteArray(20000, 'p');
    const QString hash = m_service->addFileContent(content, u"paper.pdf"_s);
    const quint64 paper = m_service->addDocument(m_email, entry(newUuid(), u"Paper"_s));
    QVERIFY(m_service->linkFile(m_email, paper, hash));
    m_service->addDocument(m_email, entry(newUuid(), u"Gone"_s));
    m_service->addFolder(m_email, 0, u"Old"_s);
    const quint64 lab = m_service->addGroup(m_email, u"Lab"_s);
    m_service->addDocument(m_email, entry(newUuid(), u"In the lab"_s), lab);
    QVERIFY(run(u"a"_s, u"full"_s).exitCode == 0);
    const QString note = newUuid();
    QVERIFY(run(u"a"_s, u"full"_s,
        { QJsonObject { { u"op"_s, u"addNote"_s }, { u"doc"_s, u"Paper"_s }, { u"uuid"_s, note },
            { u"note"_s, u"On the file"_s }, { u"file"_s, hash } } })
                .exitCode
        == 0);
    QVERIFY(run(u"b"_s, u"full"_s).exitCode == 0);

    QString gone = removal.value(u"doc"_s).toString();
    if (removal.contains(u"folder"_s))
        gone = removal.value(u"folder"_s).toString();
    if (removal.contains(u"group"_s))
        gone = removal.value(u"group"_s).toString();
    if (route == u"files/unlink"_s)
        removal.insert(u"hash"_s, gone = hash);
    if (route == u"annotations/delete"_s) {
        removal.insert(u"uuid"_s, note);
        gone = plainUuid(note);
    }
    QVERIFY(QJsonDocument(m_service->state(m_email)).toJson().contains(gone.toUtf8()));
    m_service->failNext(route, 2, Fault { FaultKind::Status, status }, m_email);
    QCOMPARE(run(u"a"_s, u"full"_s, { removal }).exitCode, 3);
    QCOMPARE(run(u"a"_s, u"push"_s).exitCode, 3);
    QHash<QString, Run> runs;
    settleInTurn(&runs);
    if (QTest::currentTestFailed())
        return;
    const QJsonObject state = m_service->state(m_email);
    QVERIFY(!QJsonDocument(state).toJson().contains(gone.toUtf8()));
    for (const QString &client : { u"a"_s, u"b"_s }) {
        const QJsonObject library = runs.value(client).library;
        QCOMPARE(describe(clientView(library)), describe(server()));
        QCOMPARE(describe(attachmentsOf(library)), describe(serverAttachments(state)));
        QVERIFY(!QJsonDocument(library).toJson().contains(gone.toUtf8()));
    }
    const int calls = m_service->callCount(route);
    QVERIFY(run(u"a"_s, u"full"_s).exitCode == 0);
    QVERIFY(run(u"b"_s, u"full"_s).exitCode == 0);
    QCOMPARE(m_service->callCount(route), calls);
}

void TestTwoClients::runEndings_data()
{
    QTest::addColumn<QString>("route");
    QTest::addColumn<Fault>("fault");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("notice");

    const QString limit = u"Your plan allows 5 shared collections."_s;
    QTest::newRow("stopped by the server with its message")
        << u"documents/create"_s
        << Fault { FaultKind::Status, 403, 0, 0, "SHAREDCOLLECTIONLIMITEXCEEDED", limit } << 3
        << limit;
    QTest::newRow("over quota: the run goes on")
        << u"documents/create"_s
        << Fault { FaultKind::Status, 403, 0, 0, "OVERQUOTA", u"Your storage is full."_s } << 0
        << u"Your storage is full."_s;
    QTest::newRow("sign-in refused")
        << u"documents/get"_s << Fault { FaultKind::Status, 401 } << 3
        << u"The e-mail address and password combination you provided are incorrect."_s;
    QTest::newRow("password no longer taken")
        << QString() << Fault {} << 3
        << u"The e-mail address and password combination you provided are incorrect."_s;
    QTest::newRow("banned") << u"members/information"_s
                            << Fault { FaultKind::Status, 403, 0, 0, "BANNEDUSER", {} } << 3
                            << u"has been deactivated"_s;
    QTest::newRow("service unavailable")
        << u"documents/get"_s << Fault { FaultKind::Status, 503 } << 3
        << u"There was a temporary problem syncing with the server."_s;
    QTest::newRow("server error on a listing")
        << u"documents/get"_s << Fault { FaultKind::Status, 500 } << 3
        << u"Internal Server Error"_s;
    QTest::newRow("the server's own words")
        << u"documents/update"_s
        << Fault { FaultKind::Status, 500, 0, 0, "SERVERMESSAGE", u"Down for upkeep."_s } << 3
        << u"Down for upkeep."_s;
    QTest::newRow("connection gone") << u"groups/get"_s << Fault { FaultKind::Drop } << 3
                                     << u"Please check your network connection."_s;
    QTest::newRow("this version no longer supported")
        << u"documents/get"_s
        << Fault { FaultKind::Status, 400, 0, 0, "UNSUPPORTEDCLIENTVERSION", {} } << 3
        << u"This version of Quillery Desktop is no longer supported by Quillery Web."_s;
    QTest::newRow("account not verified")
        << u"members/information"_s
        << Fault { FaultKind::Status, 403, 0, 0, "UNVERIFIEDUSER", {} } << 3
        << u"Please verify your account to sign in."_s;
    QTest::newRow("request not understood")
        << u"documents/update"_s << Fault { FaultKind::Status, 400, 0, 0, "INVALIDCOMMAND", {} }
        << 3 << u"Quillery Web could not understand our request."_s;
    // Neither is tried again within the run: the next run sends what this one could not.
    QTest::newRow("too many requests")
        << u"documents/create"_s << Fault { FaultKind::Status, 429 } << 3 << u"Too Many Requests"_s;
    // Refusals without a body, as a proxy or a server's front sends them.
    QTest::newRow("service unavailable, no body")
        << u"documents/get"_s << Fault { FaultKind::BareStatus, 503 } << 3
        << u"There was a temporary problem syncing with the server."_s;
    QTest::newRow("too many requests, no body")
        << u"documents/create"_s << Fault { FaultKind::BareStatus, 429 } << 3
        << u"Unable to contact Quillery Web."_s;
    QTest::newRow("bad gateway, no body")
        << u"documents/update"_s << Fault { FaultKind::BareStatus, 502 } << 3
        << u"Unable to contact Quillery Web."_s;
    QTest::newRow("an empty answer")
        << u"documents/get"_s << Fault { FaultKind::BareStatus, 200 } << 3
        << u"Quillery Desktop could not understand the response from Quillery Web."_s;
    QTest::newRow("a change made, its answer lost")
        << u"documents/update"_s << Fault { FaultKind::ApplyThenDrop } << 3
        << u"Please check your network connection."_s;
}

void TestTwoClients::runEndings()
{
    QFETCH(QString, route);
    QFETCH(Fault, fault);
    QFETCH(int, exitCode);
    QFETCH(QString, notice);

    const quint64 known = m_service->addDocument(m_email, entry(newUuid(), u"Known"_s));
    // A message of the server's that only informs fails no run.
    m_service->setInformation(m_email,
        "<m:policy><m:limits><m:sharedCollections>5</m:sharedCollections></m:limits></m:policy>"
        "<m:actions><m:action m:id=\"ShowMessage\"><m:message m:id=\"HELLO\">Welcome back."
        "</m:message></m:action></m:actions>");
    const Run first = run(u"a"_s, u"full"_s);
    QVERIFY2(first.exitCode == 0, qPrintable(first.errors));
    QVERIFY2(first.errors.contains(u"notice: Welcome back."_s), qPrintable(first.errors));

    QVERIFY(
        m_service->editDocument(m_email, known, { { u"TitleField"_s, u"Known, edited there"_s } }));
    const QJsonArray edits {
        QJsonObject { { u"op"_s, u"addDocument"_s }, { u"uuid"_s, newUuid() },
            { u"fields"_s, QJsonObject { { u"TitleField"_s, u"Added here"_s } } } },
        QJsonObject { { u"op"_s, u"editDocument"_s }, { u"doc"_s, u"Known"_s },
            { u"fields"_s, QJsonObject { { u"PublisherField"_s, u"Edited here"_s } } } },
    };
    // No route: the client signs in with a password the web no longer takes, whose challenge
    // it answers once.
    QStringList extra;
    if (route.isEmpty())
        extra = QStringList { u"--password-hash"_s, QString(passwordHash).replace(u'0', u'1') };
    else
        m_service->failNext(route, 1, fault, m_email);
    const Run ended = run(u"a"_s, u"full"_s, edits, extra);
    QVERIFY2(route.isEmpty() || m_service->callCount(route) > 0, qPrintable(ended.errors));
    QVERIFY2(ended.exitCode == exitCode, qPrintable(ended.errors));
    // The client says what the window shows, and a run that stopped says so with it.
    const QStringList lines = ended.errors.split(u'\n');
    const auto says = [&](const QString &start) {
        return std::any_of(lines.cbegin(), lines.cend(),
            [&](const QString &line) { return line.startsWith(start) && line.contains(notice); });
    };
    QVERIFY2(says(u"syncClient: notice: "_s), qPrintable(ended.errors));
    QVERIFY2(says(u"syncClient: the run stopped: "_s) == (exitCode != 0), qPrintable(ended.errors));
    // The next run ends well and leaves the server as the client.
    m_service->clearFaults();
    const Run next = run(u"a"_s, u"full"_s);
    QVERIFY2(next.exitCode == 0, qPrintable(next.errors));
    QCOMPARE(describe(clientView(next.library)), describe(server()));
}

void TestTwoClients::redirectedCalls_data()
{
    QTest::addColumn<QString>("route");
    QTest::addColumn<int>("status");
    QTest::addColumn<bool>("followed"); // else the run fails and the next one sends the call

    QTest::newRow("listing moved for good") << u"documents/get"_s << 301 << true;
    QTest::newRow("groups listing moved for now") << u"groups/get"_s << 307 << true;
    QTest::newRow("note ids seen elsewhere") << u"annotations/getIds"_s << 303 << true;
    QTest::newRow("file moved") << u"files/download"_s << 302 << true;
    QTest::newRow("creation moved") << u"documents/create"_s << 307 << false;
    QTest::newRow("update answered with 308") << u"documents/update"_s << 308 << false;
}

// A call the service redirects: a listing or a download follows it to the new address,
// signed in again there, and a change is not sent on to an address it was not meant for.
void TestTwoClients::redirectedCalls()
{
    QFETCH(QString, route);
    QFETCH(int, status);
    QFETCH(bool, followed);

    const QString hash = m_service->addFileContent("%PDF-1.4 " + QByteArray(5000, 'r'), u"r.pdf"_s);
    const quint64 known = m_service->addDocument(m_email, entry(newUuid(), u"Known"_s));
    QVERIFY(run(u"a"_s, u"full"_s).exitCode == 0);
    QVERIFY(m_service->linkFile(m_email, known, hash));
    m_service->addDocument(m_email, entry(newUuid(), u"From the web"_s));
    const QJsonArray edits {
        QJsonObject { { u"op"_s, u"addDocument"_s }, { u"uuid"_s, newUuid() },
            { u"fields"_s, QJsonObject { { u"TitleField"_s, u"Added here"_s } } } },
        QJsonObject { { u"op"_s, u"editDocument"_s }, { u"doc"_s, u"Known"_s },
            { u"fields"_s, QJsonObject { { u"PublisherField"_s, u"Edited here"_s } } } },
    };
    const int callsBefore = m_service->callCount(route);
    m_https->clearRequests();
    m_service->failNext(route, 1, Fault { FaultKind::Redirect, status }, m_email);
    Run settled = run(u"a"_s, u"full"_s, edits);
    QVERIFY2(m_service->callCount(route) > callsBefore, qPrintable(settled.errors));
    const QList<RecordedRequest> requests = m_https->requests();
    const bool movedCalled = std::any_of(requests.cbegin(), requests.cend(),
        [](const RecordedRequest &request) { return request.path.contains(u"/v2/"_s); });
    QCOMPARE(movedCalled, followed);
    if (followed) {
        QVERIFY2(settled.exitCode == 0, qPrintable(settled.errors));
    } else {
        QVERIFY2(settled.exitCode == 3, qPrintable(settled.errors));
        settled = run(u"a"_s, u"full"_s);
        QVERIFY2(settled.exitCode == 0, qPrintable(settled.errors));
    }
    const View view = server();
    QCOMPARE(view.size(), 3);
    QVERIFY(describe(view).contains(u"Added here"_s));
    QVERIFY(describe(view).contains(u"Edited here"_s));
    QCOMPARE(describe(clientView(settled.library)), describe(view));
    QCOMPARE(describe(attachmentsOf(settled.library)),
        describe(serverAttachments(m_service->state(m_email))));
}

// The client names itself to the service as the program does, by its name and version in the
// User-Agent header and the version in the query item "cv" of every call.
void TestTwoClients::identifiesItselfAsTheProgram()
{
    const QVersionNumber number = QVersionNumber::fromString(QStringLiteral(QUILLERY_VERSION));
    const QString version = u"%1.%2"_s.arg(number.majorVersion()).arg(number.minorVersion());
    m_service->addDocument(m_email, entry(newUuid(), u"Listed"_s));
    m_https->clearRequests();
    const Run first = run(u"a"_s, u"full"_s,
        { QJsonObject { { u"op"_s, u"addDocument"_s }, { u"uuid"_s, newUuid() },
            { u"fields"_s, QJsonObject { { u"TitleField"_s, u"Sent"_s } } } } });
    QVERIFY2(first.exitCode == 0, qPrintable(first.errors));
    int calls = 0;
    for (const RecordedRequest &request : m_https->requests()) {
        if (!request.path.startsWith(u"/api/"_s))
            continue;
        ++calls;
        QString sent;
        for (const auto &[key, value] : request.queryItems) {
            if (key == u"cv"_s)
                sent = value;
        }
        QCOMPARE(sent, version);
        QCOMPARE(request.header("User-Agent"), (u"Quillery Desktop/"_s + version).toLatin1());
    }
    QVERIFY(calls > 0);
}

QTEST_GUILESS_MAIN(TestTwoClients)
#include "tst_TwoClients.moc"
