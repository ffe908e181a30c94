/*
 * Checks a manager that watches several folders: when scanning begins, which folders a confirmed
 * file is passed on to, and that a removed folder reports nothing more. RecordingFolderManager
 * notes the calls it receives and has a gate that holds scans back, so a test can remove a folder
 * while its scan is under way. Scan results arrive later, which is why they are awaited with QTRY
 * macros.
 */
#include <shared/FolderManager.h>

#include <common/RecordingFolderManager.h>
#include <common/TestUtils.h>

#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

class TestFolderManager : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void monitorsStartWithTheManager();
    void verifyFileReachesPrefixMonitors_data();
    void verifyFileReachesPrefixMonitors();
    void removedMonitorsReportNothing();

private:
    QString path(const QString &name) const { return m_dir->path() + u'/' + name; }
    // A pointer, so that init() can give each test and row a new folder. The old one is deleted
    // with its files.
    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestFolderManager::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

void TestFolderManager::monitorsStartWithTheManager()
{
    QVERIFY(TestUtils::writeFile(path(u"one/a.pdf"_s), "a"));
    QVERIFY(TestUtils::writeFile(path(u"two/b.pdf"_s), "b"));
    RecordingFolderManager manager;
    manager.setStabilityDelay(0ms);
    manager.addDirectory(path(u"one"_s));
    manager.start();
    // Both folders have a file, but only the first has been added, so nothing from the second may
    // show up.
    QTRY_COMPARE(manager.added, QStringList { path(u"one/a.pdf"_s) });

    // Added to a started manager: scanning at once.
    manager.addDirectory(path(u"two"_s));
    QTRY_COMPARE(manager.added, (QStringList { path(u"one/a.pdf"_s), path(u"two/b.pdf"_s) }));

    // Confirmed files are what gets stored for each folder.
    manager.verifyFile(path(u"two/b.pdf"_s));
    // The key is the watched folder and the value holds its confirmed files. The confirmation for
    // "two" must not store anything under "one".
    QCOMPARE(manager.stored.value(path(u"two"_s)).keys(), QStringList { path(u"two/b.pdf"_s) });
    QVERIFY(manager.stored.value(path(u"one"_s)).isEmpty());
}

void TestFolderManager::verifyFileReachesPrefixMonitors_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QStringList>("reached");
    QTest::newRow("nested folders") << u"a/b/x.pdf"_s << QStringList { u"a"_s, u"a/b"_s };
    QTest::newRow("outer folder only") << u"a/x.pdf"_s << QStringList { u"a"_s };
    // Folders are matched by the start of the path as plain text, so "ab/x.pdf" also reaches the
    // monitor of "a", which is not its parent.
    QTest::newRow("shared name start") << u"ab/x.pdf"_s << QStringList { u"a"_s, u"ab"_s };
    QTest::newRow("elsewhere") << u"c/x.pdf"_s << QStringList();
}

void TestFolderManager::verifyFileReachesPrefixMonitors()
{
    QFETCH(QString, file);
    QFETCH(QStringList, reached);
    RecordingFolderManager manager;
    const QStringList folders { u"a"_s, u"a/b"_s, u"ab"_s };
    for (const QString &folder : folders)
        manager.addDirectory(path(folder));

    // The manager is never started: passing on a confirmation does not depend on a scan, and the
    // counts can be read at once.
    manager.verifyFile(path(file));
    QStringList updated;
    // Going through the folders in a fixed order gives a list that can be compared with the row
    // directly.
    for (const QString &folder : folders) {
        if (manager.updates.value(path(folder)) > 0)
            updated.append(folder);
    }
    QCOMPARE(updated, reached);
}

void TestFolderManager::removedMonitorsReportNothing()
{
    QVERIFY(TestUtils::writeFile(path(u"one/a.pdf"_s), "a"));
    QVERIFY(TestUtils::writeFile(path(u"two/b.pdf"_s), "b"));
    RecordingFolderManager manager;
    manager.setStabilityDelay(0ms);
    // Closed before the start, so that both scans stop at the first file they ask about. With one
    // file in each folder that makes two questions.
    manager.closeGate();
    manager.addDirectory(path(u"one"_s));
    manager.addDirectory(path(u"two"_s));
    manager.start();
    QTRY_COMPARE(manager.fileQuestions.load(), 2); // both scans wait at the gate

    // Whatever the scan of "one" finds after this is dropped with its monitor.
    manager.openGate();
    manager.removeDirectory(path(u"one"_s));
    QTRY_COMPARE(manager.added, QStringList { path(u"two/b.pdf"_s) });

    manager.closeGate();
    // The count so far. A higher one shows that another scan has reached the gate.
    const int questions = manager.fileQuestions.load();
    QVERIFY(TestUtils::writeFile(path(u"two/c.pdf"_s), "c"));
    QTRY_VERIFY(manager.fileQuestions.load() > questions); // the next scan of "two" waits
    manager.openGate();
    manager.removeAllDirectories();
    // Delivers whatever the released scan may have queued, so c.pdf would appear in the list if
    // removed monitors could still report.
    QCoreApplication::processEvents();
    QCOMPARE(manager.added, QStringList { path(u"two/b.pdf"_s) });
}

QTEST_GUILESS_MAIN(TestFolderManager)
#include "tst_FolderManager.moc"
