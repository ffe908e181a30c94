/*
 * Checks where SecretStore keeps secrets and whom it makes wait. A change can be read back at
 * once, travels to the keyring in the background, and ends up in a file when the keyring fails or
 * does not answer in time. Most tests use a fake keyring, steered and inspected through a shared
 * Control object, and look into the file with inFile(). The real keyring is used in a private
 * session alone. All tests share one temporary folder, so each picks its own path in it.
 */
#include <common/FakeKeyring.h>
#include <common/TestUtils.h>
#include <shared/DebugLog.h>
#include <shared/FileDebugLog.h>
#include <shared/SecretStore.h>

#include <QFile>
#include <QLocalServer>
#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace {
// Set by the CTest entry that runs this test inside a private session with its own keyring.
bool keyringSession()
{
    // Being set is enough; the value is not looked at, and an empty one counts too.
    return qEnvironmentVariableIsSet("QUILLERY_TEST_KEYRING");
}

// QFile::permissions() also reports the rights of the current user in separate flags. The tests
// therefore mask its result with these two sets before comparing, since a direct comparison with
// userOnly would fail.
constexpr QFileDevice::Permissions userOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
constexpr QFileDevice::Permissions groupOrOther = QFileDevice::ReadGroup | QFileDevice::WriteGroup
    | QFileDevice::ExeGroup | QFileDevice::ReadOther | QFileDevice::WriteOther
    | QFileDevice::ExeOther;

const QString service = u"tst_SecretStore"_s;
const QString tokenName = u"QuilleryWeb/oauth2AccessToken"_s;

// Counts the turns of this thread's event loop.
class LoopTicker
{
public:
    LoopTicker()
    {
        // The timer is also the context object of the connection, so the lambda cannot run once
        // the ticker and its timer are gone.
        QObject::connect(&m_timer, &QTimer::timeout, &m_timer, [this] { ++m_ticks; });
        // With a zero interval the timer fires whenever the loop has worked off its pending
        // events, so a blocked loop shows up as a count that stands still.
        m_timer.start(0);
    }
    int ticks() const { return m_ticks; }

private:
    QTimer m_timer;
    int m_ticks = 0;
};

// Writes, or removes without a value, and waits on this thread's event loop for the store to
// say whether it kept the change.
bool keep(SecretStore &store, const QString &name, const std::optional<QString> &value)
{
    QObject context;
    // Stays unset until the store reports back, which keeps "no answer yet" apart from "not kept".
    std::optional<bool> kept;
    auto done = [&kept](bool result) { kept = result; };
    if (value)
        store.setValue(name, *value, &context, done);
    else
        store.remove(name, &context, done);
    // The wait result is tested first, so a timeout returns false without reading the unset
    // optional. Callers cannot tell a timeout from a refusal.
    return QTest::qWaitFor([&kept] { return kept.has_value(); }, 20000) && *kept;
}

// What the store finds under the name, waited for on this thread's event loop.
std::optional<QString> fetched(SecretStore &store, const QString &name)
{
    QObject context;
    // The outer optional tells whether the callback has run, the inner one whether there is such a
    // secret. A missing secret thus ends the wait too.
    std::optional<std::optional<QString>> answer;
    store.requestValue(
        name, &context, [&answer](const std::optional<QString> &value) { answer.emplace(value); });
    // A timeout yields a text that no test expects, so it cannot pass for a missing secret, which
    // is nullopt.
    if (!QTest::qWaitFor([&answer] { return answer.has_value(); }, 20000))
        return u"(no answer)"_s;
    return *answer;
}

// Opens a separate store limited to the file, so the result shows what is on disk and not what
// another store holds in memory or in the keyring.
std::optional<QString> inFile(const QString &path, const QString &name)
{
    return SecretStore(service, path, SecretStore::Backend::File).value(name);
}
} // namespace

class TestSecretStore : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void fileIsReadableOnlyByUser();
    void writesDoNotWaitForTheKeyring_data();
    void writesDoNotWaitForTheKeyring();
    void readsDoNotWaitForTheKeyring();
    void otherThreadsWaitForTheKeyring();
    void failingKeyringFallsBackToFile_data();
    void failingKeyringFallsBackToFile();
    void removalReachesAKeyringThatFailedBefore();
    void writesQueuedAtDestructionAreKept_data();
    void writesQueuedAtDestructionAreKept();
    void fallsBackToFileWithoutKeyring();
    void keyringKeepsSecretsOutOfTheFile_data();
    void keyringKeepsSecretsOutOfTheFile();
    // Qt Test runs the slots in the order of their declaration, so new tests belong above this
    // one.
    void unansweredKeyringFallsBackToFile();

private:
    QString m_logPath;
    QTemporaryDir m_dir;
};

void TestSecretStore::initTestCase()
{
    // Moves the standard locations to test folders, so the user's own settings and data are not
    // touched. It has to come before anything that asks for such a location.
    QStandardPaths::setTestModeEnabled(true);
    QVERIFY(m_dir.isValid());
    m_logPath = m_dir.filePath(u"log"_s);
    // Setting the path needs the file-based log. If the cast fails, the check ends initTestCase()
    // and Qt Test runs none of the tests.
    auto *log = dynamic_cast<FileDebugLog *>(applicationDebugLog());
    QVERIFY(log);
    log->setLogFilePath(m_logPath);
    // Outside the keyring session no test may reach the user's own keyring.
    if (!keyringSession())
        qputenv("DBUS_SESSION_BUS_ADDRESS",
            "unix:path=" + QFile::encodeName(m_dir.filePath(u"no-bus"_s)));
}

void TestSecretStore::fileIsReadableOnlyByUser()
{
    const QString path = m_dir.filePath(u"file/secrets.json"_s);
    {
        // The inner block destroys the store, so its writes are finished before the permissions
        // are read and the file is opened again.
        SecretStore store(service, path, SecretStore::Backend::File);
        store.setValue(u"QuilleryWeb/passwordHash"_s, u"hash"_s);
        // An empty secret is still a secret: it has to come back as an empty string, while a name
        // that was never set gives nullopt.
        store.setValue(u"QuilleryWeb/proxyPassword"_s, QString());
    }
    QCOMPARE(QFile::permissions(path) & (userOnly | groupOrOther), userOnly);

    SecretStore reopened(service, path, SecretStore::Backend::File);
    QCOMPARE(reopened.value(u"QuilleryWeb/passwordHash"_s), std::optional<QString>(u"hash"_s));
    QCOMPARE(reopened.value(u"QuilleryWeb/proxyPassword"_s), std::optional<QString>(u""_s));
    QCOMPARE(reopened.value(tokenName), std::nullopt);
    QVERIFY(keep(reopened, u"QuilleryWeb/passwordHash"_s, std::nullopt));
    QCOMPARE(inFile(path, u"QuilleryWeb/passwordHash"_s), std::nullopt);

    // An unreadable file is kept rather than overwritten: it may hold other secrets. The
    // refused value stays readable for this run.
    QVERIFY(TestUtils::writeFile(path, "{not json"));
    SecretStore onBroken(service, path, SecretStore::Backend::File);
    QVERIFY(!keep(onBroken, u"QuilleryWeb/passwordHash"_s, u"hash"_s));
    QCOMPARE(TestUtils::readFile(path), QByteArray("{not json"));
    QCOMPARE(onBroken.value(u"QuilleryWeb/passwordHash"_s), std::optional<QString>(u"hash"_s));
}

void TestSecretStore::writesDoNotWaitForTheKeyring_data()
{
    // A null entry removes the secret.
    QTest::addColumn<QStringList>("writes");
    QTest::newRow("one write") << QStringList { u"first"_s };
    QTest::newRow("later write wins") << QStringList { u"first"_s, u"second"_s };
    QTest::newRow("removal after a write") << QStringList { u"first"_s, QString() };
    QTest::newRow("write after a removal") << QStringList { QString(), u"second"_s };
}

void TestSecretStore::writesDoNotWaitForTheKeyring()
{
    QFETCH(QStringList, writes);
    // In this mode requests stay unanswered until answerHeld(), which lets the test look at the
    // state in between.
    auto keyring = std::make_shared<FakeKeyring::Control>(FakeKeyring::Mode::Hold);
    // The older value shows whether a change has already reached the keyring.
    keyring->setEntry(tokenName, u"before"_s);
    const QString path = m_dir.filePath(u"slow-write/secrets.json"_s);
    // The store takes ownership of the fake, so the test keeps its hold on it through the shared
    // control object.
    SecretStore store(
        service, path, SecretStore::Backend::Automatic, std::make_unique<FakeKeyring>(keyring));
    LoopTicker ticker;

    std::optional<QString> last;
    for (const QString &value : std::as_const(writes)) {
        last = value.isNull() ? std::nullopt : std::optional<QString>(value);
        if (last)
            store.setValue(tokenName, *last);
        else
            store.remove(tokenName);
        // The store already answers with the new state although the keyring has not confirmed
        // anything, so callers can read their own writes.
        QCOMPARE(store.value(tokenName), last);
    }
    // The first change waits in the keyring, the others behind it, while this thread's event
    // loop keeps turning.
    QTRY_COMPARE(keyring->held(), 1);
    // Were this thread waiting for the held request, the count could not grow by more than ten
    // turns.
    const int ticks = ticker.ticks();
    QTRY_VERIFY(ticker.ticks() > ticks + 10);
    QCOMPARE(keyring->entry(tokenName), std::optional<QString>(u"before"_s));

    // The mode has to change before the held request is released. Otherwise the changes queued
    // behind it would be held in turn and the wait below would run out.
    keyring->setMode(FakeKeyring::Mode::Answer);
    keyring->answerHeld();
    QVERIFY(store.waitForPendingWork(QDeadlineTimer(10000)));
    QCOMPARE(keyring->entry(tokenName), last);
    QCOMPARE(store.value(tokenName), last);
    QVERIFY(store.usesKeyring());
    // The keyring took the change, so no copy of the secret may be left in the file.
    QCOMPARE(inFile(path, tokenName), std::nullopt);
}

void TestSecretStore::readsDoNotWaitForTheKeyring()
{
    auto keyring = std::make_shared<FakeKeyring::Control>(FakeKeyring::Mode::Hold);
    keyring->setEntry(tokenName, u"kept"_s);
    SecretStore store(service, m_dir.filePath(u"slow-read/secrets.json"_s),
        SecretStore::Backend::Automatic, std::make_unique<FakeKeyring>(keyring));
    // Created before the first read, as a spy records nothing that was emitted earlier.
    QSignalSpy ready(&store, &SecretStore::valueReady);
    LoopTicker ticker;
    QObject context;

    // Not cached: empty for now, and both readers wait for the one keyring read.
    QCOMPARE(store.value(tokenName), std::nullopt);
    // Nested as in fetched(): the outer level says whether an answer came, the inner one whether a
    // secret was found.
    std::optional<std::optional<QString>> answer;
    store.requestValue(tokenName, &context,
        [&answer](const std::optional<QString> &value) { answer.emplace(value); });
    QTRY_COMPARE(keyring->held(), 1);
    const int ticks = ticker.ticks();
    QTRY_VERIFY(ticker.ticks() > ticks + 10);
    QVERIFY(!answer);

    keyring->answerHeld();
    QTRY_VERIFY(answer);
    QCOMPARE(*answer, std::optional<QString>(u"kept"_s));
    QCOMPARE(ready.count(), 1);
    QCOMPARE(ready.first().at(0).toString(), tokenName);
    QCOMPARE(
        ready.first().at(1).value<std::optional<QString>>(), std::optional<QString>(u"kept"_s));
    QCOMPARE(store.value(tokenName), std::optional<QString>(u"kept"_s));

    // A name the keyring does not hold is known absent after one read.
    keyring->setMode(FakeKeyring::Mode::Answer);
    QCOMPARE(fetched(store, u"QuilleryWeb/proxyPassword"_s), std::nullopt);
    const int requests = keyring->requests();
    QCOMPARE(store.value(u"QuilleryWeb/proxyPassword"_s), std::nullopt);
    // Waiting first gives a request that value() might have queued the time to show up in the
    // count.
    QVERIFY(store.waitForPendingWork(QDeadlineTimer(10000)));
    QCOMPARE(keyring->requests(), requests);

    // A cached answer comes queued as well, never inside the call.
    bool answered = false;
    store.requestValue(
        tokenName, &context, [&answered](const std::optional<QString> &) { answered = true; });
    QVERIFY(!answered);
    QTRY_VERIFY(answered);
}

void TestSecretStore::otherThreadsWaitForTheKeyring()
{
    auto keyring = std::make_shared<FakeKeyring::Control>(FakeKeyring::Mode::Hold);
    keyring->setEntry(tokenName, u"kept"_s);
    SecretStore store(service, m_dir.filePath(u"worker-read/secrets.json"_s),
        SecretStore::Backend::Automatic, std::make_unique<FakeKeyring>(keyring));

    std::optional<QString> read;
    // Off the store's own thread value() may block, and it returns the secret itself instead of
    // the nullopt that a first read on the main thread gives.
    std::unique_ptr<QThread> reader(
        QThread::create([&store, &read] { read = store.value(tokenName); }));
    reader->start();
    QTRY_COMPARE(keyring->held(), 1);
    // With the request known to be held, the reader must still be inside value().
    QVERIFY(!reader->isFinished());
    keyring->answerHeld();
    // This wait does not turn the event loop, so the reader has to finish without this thread
    // handling events. After it returns, reading the variable no longer races with the worker.
    QVERIFY(reader->wait(QDeadlineTimer(10000)));
    QCOMPARE(read, std::optional<QString>(u"kept"_s));
}

void TestSecretStore::failingKeyringFallsBackToFile_data()
{
    QTest::addColumn<FakeKeyring::Mode>("mode");
    QTest::newRow("keyring reports an error") << FakeKeyring::Mode::Fail;
    QTest::newRow("keyring never answers") << FakeKeyring::Mode::Hold;
}

void TestSecretStore::failingKeyringFallsBackToFile()
{
    QFETCH(FakeKeyring::Mode, mode);
    auto keyring = std::make_shared<FakeKeyring::Control>(mode);
    keyring->setEntry(tokenName, u"older"_s);
    // The mode is part of the path, so the second row does not find the file of the first.
    const QString path = m_dir.filePath(u"failing-%1/secrets.json"_s.arg(int(mode)));
    {
        SecretStore store(
            service, path, SecretStore::Backend::Automatic, std::make_unique<FakeKeyring>(keyring));
        // A held request never fails by itself; the timeout is what sends the store to the file,
        // and a short one keeps that row quick.
        store.setKeyringTimeout(50);
        // Being kept means stored in either place, so this succeeds although the keyring did not
        // take the value.
        QVERIFY(keep(store, tokenName, u"newer-9d2c"_s));
        QVERIFY(!store.usesKeyring());
        QCOMPARE(store.value(tokenName), std::optional<QString>(u"newer-9d2c"_s));
    }
    QCOMPARE(QFile::permissions(path) & (userOnly | groupOrOther), userOnly);

    // At the next start the keyring answers again, with the value it had before: the file's
    // newer one wins.
    keyring->setMode(FakeKeyring::Mode::Answer);
    SecretStore next(
        service, path, SecretStore::Backend::Automatic, std::make_unique<FakeKeyring>(keyring));
    QCOMPARE(fetched(next, tokenName), std::optional<QString>(u"newer-9d2c"_s));

    // Closed first so that the log is complete on disk before it is read.
    applicationDebugLog()->close();
    const QString logged
        = QString::fromUtf8(TestUtils::readFile(FileDebugLog::mostRecentLogPath(m_logPath)));
    QVERIFY2(logged.contains(u"keyring write failed"_s), qPrintable(logged));
    // The unusual ending of the value rules out a chance match. A failed write is logged, but
    // never with the secret in it.
    QVERIFY(!logged.contains(u"newer-9d2c"_s));
}

void TestSecretStore::removalReachesAKeyringThatFailedBefore()
{
    auto keyring = std::make_shared<FakeKeyring::Control>(FakeKeyring::Mode::Fail);
    keyring->setEntry(tokenName, u"older"_s);
    const QString path = m_dir.filePath(u"removal/secrets.json"_s);
    {
        SecretStore store(
            service, path, SecretStore::Backend::Automatic, std::make_unique<FakeKeyring>(keyring));
        QVERIFY(keep(store, tokenName, u"newer"_s));
        QVERIFY(!store.usesKeyring());
        keyring->setMode(FakeKeyring::Mode::Answer);
        // The store has already turned to the file, yet the removal must be sent to the keyring as
        // well. Deleting the file entry alone would bring the older value back at the next start.
        QVERIFY(keep(store, tokenName, std::nullopt));
    }
    QCOMPARE(keyring->entry(tokenName), std::nullopt);
    // A new store has nothing cached, so its answer comes from the keyring and the file.
    SecretStore next(
        service, path, SecretStore::Backend::Automatic, std::make_unique<FakeKeyring>(keyring));
    QCOMPARE(fetched(next, tokenName), std::nullopt);
}

void TestSecretStore::writesQueuedAtDestructionAreKept_data()
{
    QTest::addColumn<SecretStore::Backend>("backend");
    QTest::addColumn<FakeKeyring::Mode>("mode");
    QTest::addColumn<bool>("inKeyring");
    QTest::newRow("keyring answers later")
        << SecretStore::Backend::Automatic << FakeKeyring::Mode::Delay << true;
    QTest::newRow("keyring never answers")
        << SecretStore::Backend::Automatic << FakeKeyring::Mode::Hold << false;
    // A keyring that would answer is handed over here too, which shows that the file backend
    // leaves it alone.
    QTest::newRow("file only") << SecretStore::Backend::File << FakeKeyring::Mode::Answer << false;
}

void TestSecretStore::writesQueuedAtDestructionAreKept()
{
    QFETCH(SecretStore::Backend, backend);
    QFETCH(FakeKeyring::Mode, mode);
    QFETCH(bool, inKeyring);
    auto keyring = std::make_shared<FakeKeyring::Control>(mode, 200);
    const QString path = m_dir.filePath(u"closing-%1/secrets.json"_s.arg(QTest::currentDataTag()));
    {
        SecretStore store(service, path, backend, std::make_unique<FakeKeyring>(keyring));
        // In this row nobody releases the held request, so the destructor has to wait for the
        // timeout before it can turn to the file.
        if (mode == FakeKeyring::Mode::Hold)
            store.setKeyringTimeout(100);
        // The block ends right after the call, with no event loop turn in between, so the
        // destructor has to see the write through.
        store.setValue(tokenName, u"written-last"_s);
    }
    const std::optional<QString> written(u"written-last"_s);
    // The secret must be in exactly one place: in the keyring and not in the file if the keyring
    // answered, the other way round if not.
    QCOMPARE(keyring->entry(tokenName), inKeyring ? written : std::nullopt);
    QCOMPARE(inFile(path, tokenName), inKeyring ? std::nullopt : written);
}

void TestSecretStore::fallsBackToFileWithoutKeyring()
{
    if (keyringSession())
        QSKIP("a keyring answers in this run");
    const QString path = m_dir.filePath(u"fallback/secrets.json"_s);
    // This store gets no fake keyring. Its bus address, set in initTestCase(), points to a socket
    // that was never created, so the real keyring cannot be reached.
    SecretStore store(service, path);
    QVERIFY(keep(store, u"QuilleryWeb/oauth2RefreshToken"_s, u"refresh"_s));
    QVERIFY(!store.usesKeyring());
    QCOMPARE(QFile::permissions(path) & (userOnly | groupOrOther), userOnly);
    QCOMPARE(
        inFile(path, u"QuilleryWeb/oauth2RefreshToken"_s), std::optional<QString>(u"refresh"_s));
}

void TestSecretStore::keyringKeepsSecretsOutOfTheFile_data()
{
    QTest::addColumn<SecretStore::Backend>("backend");
    QTest::newRow("keyring only") << SecretStore::Backend::Keyring;
    QTest::newRow("automatic") << SecretStore::Backend::Automatic;
}

void TestSecretStore::keyringKeepsSecretsOutOfTheFile()
{
    if (!keyringSession())
        QSKIP("needs the private keyring session (see with-keyring.sh)");
    QFETCH(SecretStore::Backend, backend);
    // Both rows use the same session keyring, so each needs its own service name to keep their
    // entries apart.
    const QString keyringService = u"tst_SecretStore-%1"_s.arg(int(backend));
    const QString path = m_dir.filePath(u"keyring-%1.json"_s.arg(int(backend)));
    {
        SecretStore store(keyringService, path, backend);
        QVERIFY(keep(store, tokenName, u"access"_s));
        QVERIFY(store.usesKeyring());
    }
    // With a working keyring the file must not even be created.
    QVERIFY(!QFile::exists(path));

    QProcess lookup;
    // An independent program reads the entry back, which ties the store to these attributes: the
    // service name as server and the secret's name as user.
    lookup.start(
        u"secret-tool"_s, { u"lookup"_s, u"server"_s, keyringService, u"user"_s, tokenName });
    QVERIFY(lookup.waitForFinished());
    QCOMPARE(lookup.readAllStandardOutput().trimmed(), QByteArray("access"));

    // There is no file and this store has nothing cached, so the value can come from the keyring
    // alone.
    SecretStore reopened(keyringService, path, backend);
    QCOMPARE(fetched(reopened, tokenName), std::optional<QString>(u"access"_s));
    QVERIFY(keep(reopened, tokenName, std::nullopt));
    // The second store knows about its own removal; a third one shows that the entry is really
    // gone from the keyring.
    SecretStore third(keyringService, path, backend);
    QCOMPARE(fetched(third, tokenName), std::nullopt);
}

void TestSecretStore::unansweredKeyringFallsBackToFile()
{
    if (keyringSession())
        QSKIP("a keyring answers in this run");
    // A bus that accepts the connection and never answers; runs last, as the stuck request
    // holds up every later keyring request of this process.
    QLocalServer silentBus;
    QVERIFY(silentBus.listen(m_dir.filePath(u"silent-bus"_s)));
    qputenv(
        "DBUS_SESSION_BUS_ADDRESS", "unix:path=" + QFile::encodeName(silentBus.fullServerName()));

    const QString path = m_dir.filePath(u"silent/secrets.json"_s);
    SecretStore store(service, path);
    // The bus reports no error, so the timeout alone ends the attempt. It has to be shorter than
    // the 20 seconds that keep() waits.
    store.setKeyringTimeout(300);
    QVERIFY(keep(store, u"QuilleryWeb/passwordHash"_s, u"hash"_s));
    QVERIFY(!store.usesKeyring());
    QCOMPARE(store.value(u"QuilleryWeb/passwordHash"_s), std::optional<QString>(u"hash"_s));
    QVERIFY(QFile::exists(path));
}

QTEST_GUILESS_MAIN(TestSecretStore)
#include "tst_SecretStore.moc"
