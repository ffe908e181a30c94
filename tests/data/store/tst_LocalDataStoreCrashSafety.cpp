/*
 * Kills a process in the middle of its writes to a library, several times over, and checks that
 * every document it had reported as stored is still there. The one executable plays both parts:
 * main sends a run with the child's argument to addDocumentsUntilKilled and other runs to the
 * test, which starts its own binary as the child. The two share the library directory and a pipe
 * that carries one uuid a line. Library and reported uuids are carried from round to round, so a
 * later kill must not cost what an earlier child stored.
 */
#include "LibraryTestSupport.h"

#include <data/records/Document.h>
#include <data/records/Folder.h>
#include <data/store/DataStore.h>
#include <data/store/LocalDataStore.h>
#include <quillery/Uuid.h>
#include <shared/SqliteDatabase.h>
#include <shared/SqliteQuery.h>

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QSet>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

const QString ChildArgument = u"--add-documents-until-killed"_s;
// The integrity check below opens lib.sqlite, so this key and that file name have to change
// together.
const QString LibraryKey = u"lib"_s;

// Parent and child are separate processes, so each registers the types for itself before it opens
// a store.
void registerTypes()
{
    Document::registerMetaTypes();
    Document::registerDocumentTypes();
    Folder::registerMetaTypes();
    DataStore::registerMetaTypes();
    Quillery::Uuid::registerMetaType();
}

// The child: adds documents for ever, in transactions of varying size and one at a time, and
// prints each uuid once the call that stored it has returned.
int addDocumentsUntilKilled(const QString &dataDirectory, quint32 seed)
{
    QStandardPaths::setTestModeEnabled(true);
    registerTypes();
    // Unbuffered, so that a written line is already in the pipe when the kill comes and is not
    // lost with the process's memory.
    QFile out;
    if (!out.open(stdout, QIODevice::WriteOnly | QIODevice::Unbuffered))
        return 1;
    const std::unique_ptr<LocalDataStore> opened = openLibraryStore(dataDirectory, LibraryKey);
    LocalDataStore &store = *opened;
    if (!store.isOpen())
        return 1;
    QRandomGenerator random(seed);
    for (int round = 0;; ++round) {
        QList<Document::Pointer> documents;
        const int size = random.bounded(1, 40);
        for (int i = 0; i < size; ++i) {
            const Document::Pointer document = Document::create();
            document->setFieldValue(Document::TitleField, u"Round %1 item %2"_s.arg(round).arg(i));
            document->setAuthors({ { u"Ada"_s, u"Lovelace"_s } });
            document->setKeywords({ u"crash"_s, u"safety"_s });
            documents.append(document);
        }
        // Rounds 2, 5, 8 and so on store one document a call; the rounds between them put the
        // whole list into one transaction.
        if (round % 3 == 2) {
            for (const Document::Pointer &document : std::as_const(documents))
                store.addDocument(document);
        } else {
            store.startTransaction();
            store.addDocuments(documents);
            store.endTransaction();
        }
        QByteArray lines;
        for (const Document::Pointer &document : std::as_const(documents)) {
            // A document without a positive id is left out, so the parent does not expect it.
            if (document->id() > 0)
                lines += document->uuid().toLatin1() + '\n';
        }
        // Written only after the round's storing calls have returned. A kill before this line
        // leaves documents stored but not reported, which the parent accepts; reported but not
        // stored is what it looks for.
        out.write(lines);
    }
}

} // namespace

class TestLocalDataStoreCrashSafety : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void killedWriterKeepsEveryReportedDocument();
};

void TestLocalDataStoreCrashSafety::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
    registerTypes();
}

void TestLocalDataStoreCrashSafety::killedWriterKeepsEveryReportedDocument()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString dataDirectory = dir.path() + u"/library"_s;
    // The fixed seed repeats the child seeds and kill counts in each run; where in its work the
    // kill meets the child still varies.
    QRandomGenerator random(4711);
    QSet<QString> reported;

    for (int round = 0; round < 5; ++round) {
        QProcess child;
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        child.start(QCoreApplication::applicationFilePath(),
            { ChildArgument, dataDirectory, QString::number(random.generate()) });
        QVERIFY2(child.waitForStarted(), qPrintable(child.errorString()));

        // Killed after a random number of reported documents: the writer is then somewhere in
        // the middle of its next statements.
        const int killAfter = random.bounded(1, 1500);
        QByteArray output;
        // killAfter is 1 to 1499. The wait gives up after 30 seconds without output or when the
        // child ends, and the check below then shows the last 200 bytes.
        while (output.count('\n') < killAfter && child.waitForReadyRead(30'000))
            output += child.readAllStandardOutput();
        QVERIFY2(output.count('\n') >= killAfter, output.right(200).constData());
        // Had the child ended by itself, the kill would prove nothing.
        QCOMPARE(child.state(), QProcess::Running);
        child.kill();
        QVERIFY(child.waitForFinished());
        QCOMPARE(child.exitStatus(), QProcess::CrashExit);
        // Lines written between the last read and the kill count as reported too.
        output += child.readAllStandardOutput();

        // A line cut short by the kill was never reported as stored.
        const QList<QByteArray> lines = output.left(output.lastIndexOf('\n')).split('\n');
        // killAfter is at least 1, so there is a newline to cut at: "a\nb\nc" gives a and b, and c
        // is dropped.
        for (const QByteArray &line : lines) {
            if (!line.isEmpty())
                reported.insert(QString::fromLatin1(line));
        }

        {
            // Looks at the file before a store opens it, in a block so that this connection is
            // gone by then.
            SqliteDatabase database;
            QVERIFY(database.open(dataDirectory + u"/lib.sqlite"_s, SqliteDatabase::ReadWrite));
            SqliteQuery check(&database);
            QVERIFY(check.exec(u"PRAGMA integrity_check"_s));
            QVERIFY(check.next());
            QCOMPARE(check.value(0).toString(), u"ok"_s);
        }

        const std::unique_ptr<LocalDataStore> store = openLibraryStore(dataDirectory, LibraryKey);
        QVERIFY(store->isOpen());
        for (const QString &uuid : std::as_const(reported))
            QVERIFY2(store->documentFromUuid(uuid), qPrintable(uuid));
    }
}

int main(int argc, char *argv[])
{
    // Decided before the set-up below: the child gets directory and seed as arguments and inherits
    // the environment its parent has set.
    if (argc == 4 && QString::fromLocal8Bit(argv[1]) == ChildArgument) {
        QCoreApplication app(argc, argv);
        return addDocumentsUntilKilled(
            QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]).toUInt());
    }
    // The run's data stays in a home of its own, which its children share and which goes with
    // it.
    QTemporaryDir home;
    // Set before the application object and the first child exist, so that both find their paths
    // here.
    qputenv("HOME", home.path().toLocal8Bit());
    qputenv("XDG_DATA_HOME", (home.path() + u"/data"_s).toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", (home.path() + u"/config"_s).toLocal8Bit());
    qputenv("XDG_CACHE_HOME", (home.path() + u"/cache"_s).toLocal8Bit());
    qputenv("XDG_RUNTIME_DIR", home.path().toLocal8Bit());
    QCoreApplication app(argc, argv);
    TestLocalDataStoreCrashSafety test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_LocalDataStoreCrashSafety.moc"
