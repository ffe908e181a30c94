#include <shared/SecretStore.h>

#include <QCoreApplication>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <memory>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

const char RoundsArgument[] = "--application-rounds";
const char StaticApplicationArgument[] = "--static-application";

// The toolkit asks this hook between its two reads of the application object for each event
// it hands over: holding the keyring thread's events here a moment makes a thread that sees
// the object go between them the rule, not a rare chance.
bool holdKeyringEvents(void **)
{
    if (QThread::currentThread()->objectName() == u"keyring"_s)
        QThread::usleep(200);
    return false;
}

// Hands the keyring thread one event after the other, each posting the next, for as long as an
// application object delivers them.
void keepBusy(QObject *target)
{
    QMetaObject::invokeMethod(
        target, [target] { keepBusy(target); }, Qt::QueuedConnection);
}

// Answers at once and leaves the keyring thread busy.
class BusyKeyring final : public SecretStore::Keyring
{
public:
    void read(const QString &, Callback done) override
    {
        static thread_local QObject *target = new QObject; // lives as long as the thread
        keepBusy(target);
        // A little later, as a keyring does: the store's end waits for it.
        QTimer::singleShot(1, target, [done] { done({ Status::NotFound, QString(), QString() }); });
    }
    void write(const QString &, const QString &, Callback done) override
    {
        done({ Status::Done, QString(), QString() });
    }
    void remove(const QString &, Callback done) override
    {
        done({ Status::Done, QString(), QString() });
    }
};

// A second start makes an application object for its hand-over and ends it before the program
// goes on or ends: each round does the same while the keyring thread is busy.
int runRounds(int argc, char *argv[])
{
    QStandardPaths::setTestModeEnabled(true);
    const QTemporaryDir folder;
    QInternal::registerCallback(QInternal::EventNotifyCallback, &holdKeyringEvents);
    for (int round = 0; round < 50; ++round) {
        QCoreApplication application(argc, argv);
        SecretStore store(u"tst_KeyringThreadAtApplicationEnd"_s,
            folder.filePath(u"secrets.json"_s), SecretStore::Backend::Keyring,
            std::make_unique<BusyKeyring>());
        store.preload({ u"QuilleryWeb/passwordHash"_s });
    }
    return 0;
}

// The application object is a static made before the keyring thread: it ends after that
// thread at the end of the process, as a program's own static object or one ended at exit does.
int runWithStaticApplication(int argc, char *argv[])
{
    QStandardPaths::setTestModeEnabled(true);
    // The toolkit's list of routines run as the application object ends is made first, as a
    // widgets application does for its own: it then outlives the keyring thread too.
    qAddPostRoutine([] {});
    static QCoreApplication application(argc, argv);
    const QTemporaryDir folder;
    SecretStore store(u"tst_KeyringThreadAtApplicationEnd"_s, folder.filePath(u"secrets.json"_s),
        SecretStore::Backend::Keyring, std::make_unique<BusyKeyring>());
    // Many names, asked of the keyring one after the other: the thread is still asking as the
    // process ends, and each ask reaches for the thread's context again.
    QStringList names;
    for (int name = 0; name < 200; ++name)
        names.append(u"QuilleryWeb/name%1"_s.arg(name));
    store.preload(names);
    return 0;
}

} // namespace

class TestKeyringThreadAtApplicationEnd : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void applicationObjectEndsWhileTheKeyringThreadIsBusy();
    void applicationObjectEndsAfterTheKeyringThread();
};

// The keyring thread's events reach it through the application object: one that goes while
// they are handed over took the process down.
void TestKeyringThreadAtApplicationEnd::applicationObjectEndsWhileTheKeyringThreadIsBusy()
{
    QProcess rounds;
    rounds.setProcessChannelMode(QProcess::MergedChannels);
    rounds.start(QCoreApplication::applicationFilePath(), { QString::fromLatin1(RoundsArgument) });
    QVERIFY(rounds.waitForFinished(120000));
    QVERIFY2(rounds.exitStatus() == QProcess::NormalExit, rounds.readAll().constData());
    QCOMPARE(rounds.exitCode(), 0);
}

// The keyring thread, a static, goes first at the end of the process: the application object
// that ends after it called back into the thread gone and took the process down. So did a
// keyring thread that asked for its context again while it was being destroyed: several
// programs at once end while their threads still ask.
void TestKeyringThreadAtApplicationEnd::applicationObjectEndsAfterTheKeyringThread()
{
    constexpr int Programs = 12;
    std::vector<std::unique_ptr<QProcess>> programs;
    for (int i = 0; i < Programs; ++i) {
        auto &program = programs.emplace_back(std::make_unique<QProcess>());
        program->setProcessChannelMode(QProcess::MergedChannels);
        program->start(QCoreApplication::applicationFilePath(),
            { QString::fromLatin1(StaticApplicationArgument) });
    }
    for (const auto &program : programs) {
        QVERIFY(program->waitForFinished(60000));
        QVERIFY2(program->exitStatus() == QProcess::NormalExit, program->readAll().constData());
        QCOMPARE(program->exitCode(), 0);
    }
}

int main(int argc, char *argv[])
{
    if (argc == 2 && qstrcmp(argv[1], RoundsArgument) == 0)
        return runRounds(argc, argv);
    if (argc == 2 && qstrcmp(argv[1], StaticApplicationArgument) == 0)
        return runWithStaticApplication(argc, argv);
    QCoreApplication application(argc, argv);
    TestKeyringThreadAtApplicationEnd test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_KeyringThreadAtApplicationEnd.moc"
