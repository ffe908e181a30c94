#include <shared/FolderMonitor.h>

#include <common/RecordingFolderManager.h>
#include <common/TestUtils.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

class TestFolderMonitor : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void reportsAddedModifiedAndRemovedFiles();
    void fileBeingWrittenWaitsUntilStable();
    void emptyPlaceholderWaitsForItsContent();
    void emptyFileLeftForGoodIsLookedAtLessOften();
    void unconfirmedFileIsReportedAgain();
    void missingRootKeepsItsRecordedFiles();
    void rootThatComesBackIsWatchedAgain_data();
    void rootThatComesBackIsWatchedAgain();
    void subfolderThatComesBackIsWatchedAgain();
    void subfoldersFollowTheManager();
    void requestsDuringScanCauseOneFurtherScan();
    void destroyingDuringScanStopsTheThread();

private:
    QString path(const QString &name) const { return m_dir->path() + u'/' + name; }
    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestFolderMonitor::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

void TestFolderMonitor::reportsAddedModifiedAndRemovedFiles()
{
    QVERIFY(TestUtils::writeFile(path(u"old.pdf"_s), "%PDF old"));
    QVERIFY(TestUtils::writeFile(path(u"notes.txt"_s), "not monitored"));
    const QDateTime recorded = QFileInfo(path(u"old.pdf"_s)).lastModified();
    RecordingFolderManager manager;
    manager.stored[m_dir->path()]
        = { { path(u"old.pdf"_s), recorded }, { path(u"gone.pdf"_s), recorded } };

    FolderMonitor monitor(m_dir->path(), &manager);
    monitor.setStabilityDelay(0ms);
    QSignalSpy added(&monitor, &FolderMonitor::fileAdded);
    QSignalSpy removed(&monitor, &FolderMonitor::fileRemoved);
    QSignalSpy modified(&monitor, &FolderMonitor::fileModified);
    monitor.start();

    QTRY_COMPARE(manager.updates.value(m_dir->path()), 1);
    QCOMPARE(added.count(), 0);
    QCOMPARE(modified.count(), 0);
    QCOMPARE(removed.count(), 1);
    QCOMPARE(removed.at(0).at(0).toString(), path(u"gone.pdf"_s));
    QCOMPARE(manager.stored.value(m_dir->path()).keys(), QStringList { path(u"old.pdf"_s) });

    // A new file arrives through the watcher's change notification.
    QVERIFY(TestUtils::writeFile(path(u"new.pdf"_s), "%PDF new"));
    QTRY_COMPARE(added.count(), 1);
    QCOMPARE(added.at(0).at(0).toString(), path(u"new.pdf"_s));

    // A later time is reported once: the recorded time follows the file.
    QFile old(path(u"old.pdf"_s));
    QVERIFY(old.open(QIODevice::ReadWrite));
    QVERIFY(old.setFileTime(recorded.addSecs(3600), QFileDevice::FileModificationTime));
    old.close();
    const int updatesBefore = manager.updates.value(m_dir->path());
    monitor.updateDirectory();
    QTRY_VERIFY(manager.updates.value(m_dir->path()) > updatesBefore);
    QCOMPARE(modified.count(), 1);
    QCOMPARE(modified.at(0).at(0).toString(), path(u"old.pdf"_s));
    QCOMPARE(monitor.getFileData().value(path(u"old.pdf"_s)), recorded.addSecs(3600));
    const int updatesAfterModification = manager.updates.value(m_dir->path());
    monitor.updateDirectory();
    QTRY_VERIFY(manager.updates.value(m_dir->path()) > updatesAfterModification);
    QCOMPARE(modified.count(), 1);

    QVERIFY(QFile::remove(path(u"new.pdf"_s)));
    QTRY_COMPARE(removed.count(), 2);
    QCOMPARE(removed.at(1).at(0).toString(), path(u"new.pdf"_s));
    QCOMPARE(added.count(), 1);
}

void TestFolderMonitor::fileBeingWrittenWaitsUntilStable()
{
    RecordingFolderManager manager;
    FolderMonitor monitor(m_dir->path(), &manager);
    monitor.setStabilityDelay(1h);
    QSignalSpy added(&monitor, &FolderMonitor::fileAdded);
    monitor.start();
    QTRY_COMPARE(manager.updates.value(m_dir->path()), 1);

    QFile growing(path(u"download.pdf"_s));
    QVERIFY(growing.open(QIODevice::WriteOnly));
    for (int chunk = 1; chunk <= 3; ++chunk) {
        QVERIFY(growing.write(QByteArray(1000, 'x')) == 1000);
        QVERIFY(growing.flush());
        monitor.updateDirectory();
        QTRY_VERIFY(manager.updates.value(m_dir->path()) > chunk);
        QCOMPARE(added.count(), 0);
    }
    growing.close();

    // Once the file has kept its size for the delay it is reported, with its final time.
    monitor.setStabilityDelay(20ms);
    QTRY_COMPARE(added.count(), 1);
    monitor.verifyFile(path(u"download.pdf"_s));
    QCOMPARE(monitor.getFileData().value(path(u"download.pdf"_s)),
        QFileInfo(path(u"download.pdf"_s)).lastModified());
}

// A browser makes the file empty under its name while the download comes in under another, and
// renames the download over it at the end: the empty file is nothing to import yet, and taking
// it would leave the document the empty file's hash and no metadata.
void TestFolderMonitor::emptyPlaceholderWaitsForItsContent()
{
    RecordingFolderManager manager;
    FolderMonitor monitor(m_dir->path(), &manager);
    monitor.setStabilityDelay(20ms);
    QSignalSpy added(&monitor, &FolderMonitor::fileAdded);
    monitor.start();
    QTRY_COMPARE(manager.updates.value(m_dir->path()), 1);

    QVERIFY(TestUtils::writeFile(path(u"paper.pdf"_s), QByteArray()));
    QVERIFY(TestUtils::writeFile(path(u"paper.pdf.part"_s), "%PDF-1.4 the paper"));
    for (int scan = 2; scan <= 5; ++scan) {
        QTest::qWait(30);
        monitor.updateDirectory();
        QTRY_VERIFY(manager.updates.value(m_dir->path()) >= scan);
    }
    QCOMPARE(added.count(), 0);

    QVERIFY(QFile::remove(path(u"paper.pdf"_s)));
    QVERIFY(QFile::rename(path(u"paper.pdf.part"_s), path(u"paper.pdf"_s)));
    // Once it has content, as soon as any other new file.
    QTRY_COMPARE_WITH_TIMEOUT(added.count(), 1, 2000);
    QCOMPARE(added.at(0).at(0).toString(), path(u"paper.pdf"_s));
}

// A failed download can leave its empty file for good: each look lists the whole tree and
// writes the folder's record again, so the looks thin out.
void TestFolderMonitor::emptyFileLeftForGoodIsLookedAtLessOften()
{
    RecordingFolderManager manager;
    FolderMonitor monitor(m_dir->path(), &manager);
    monitor.setStabilityDelay(20ms);
    monitor.start();
    QTRY_COMPARE(manager.updates.value(m_dir->path()), 1);
    auto *timer = monitor.findChild<QTimer *>(u"stabilityTimer"_s);
    QVERIFY(timer);

    QVERIFY(TestUtils::writeFile(path(u"failed download.pdf"_s), QByteArray()));
    monitor.updateDirectory();
    QTRY_VERIFY(timer->isActive() && timer->intervalAsDuration() >= 5s);
    QList<qint64> waitsInSeconds;
    for (int look = 0; look < 6; ++look) {
        const int scans = manager.updates.value(m_dir->path());
        timer->start(1ms); // the look falls due
        QTRY_VERIFY(manager.updates.value(m_dir->path()) > scans);
        QVERIFY(timer->isActive());
        waitsInSeconds.append(
            std::chrono::duration_cast<std::chrono::seconds>(timer->intervalAsDuration()).count());
    }
    const QList<qint64> expected { 10, 20, 40, 80, 120, 120 };
    QCOMPARE(waitsInSeconds, expected);
}

void TestFolderMonitor::unconfirmedFileIsReportedAgain()
{
    QVERIFY(TestUtils::writeFile(path(u"a.pdf"_s), "a"));
    QVERIFY(TestUtils::writeFile(path(u"b.pdf"_s), "b"));
    RecordingFolderManager manager;
    {
        FolderMonitor monitor(m_dir->path(), &manager);
        monitor.setStabilityDelay(0ms);
        QSignalSpy added(&monitor, &FolderMonitor::fileAdded);
        // Confirmed from inside the comparison, as an importer connected directly does.
        connect(&monitor, &FolderMonitor::fileAdded, &monitor, [&monitor, this](const QString &p) {
            if (p == path(u"a.pdf"_s))
                monitor.verifyFile(p);
        });
        monitor.start();
        QTRY_COMPARE(added.count(), 2);
        QTRY_COMPARE(manager.stored.value(m_dir->path()).keys(), QStringList { path(u"a.pdf"_s) });
    }

    FolderMonitor later(m_dir->path(), &manager);
    later.setStabilityDelay(0ms);
    QSignalSpy added(&later, &FolderMonitor::fileAdded);
    later.start();
    QTRY_COMPARE(added.count(), 1);
    QCOMPARE(added.at(0).at(0).toString(), path(u"b.pdf"_s));
}

void TestFolderMonitor::missingRootKeepsItsRecordedFiles()
{
    // A drive that is not mounted: its files are not gone, and dropping them from the record
    // would import every one again when the drive is back.
    const QString root = path(u"drive"_s);
    QVERIFY(TestUtils::writeFile(root + u"/a.pdf"_s, "a"));
    const QDateTime recorded = QFileInfo(root + u"/a.pdf"_s).lastModified();
    RecordingFolderManager manager;
    manager.stored[root] = { { root + u"/a.pdf"_s, recorded } };
    QVERIFY(QDir(root).removeRecursively());

    FolderMonitor monitor(root, &manager);
    monitor.setStabilityDelay(0ms);
    QSignalSpy added(&monitor, &FolderMonitor::fileAdded);
    QSignalSpy removed(&monitor, &FolderMonitor::fileRemoved);
    monitor.start();
    QTRY_COMPARE(manager.updates.value(root), 1);
    QCOMPARE(removed.count(), 0);
    QCOMPARE(manager.stored.value(root).keys(), QStringList { root + u"/a.pdf"_s });

    // Back again, the recorded file is known and a new one is new.
    QVERIFY(TestUtils::writeFile(root + u"/a.pdf"_s, "a"));
    {
        QFile file(root + u"/a.pdf"_s);
        QVERIFY(file.open(QIODevice::ReadWrite));
        QVERIFY(file.setFileTime(recorded, QFileDevice::FileModificationTime));
    }
    QVERIFY(TestUtils::writeFile(root + u"/b.pdf"_s, "b"));
    monitor.updateDirectory();
    QTRY_COMPARE(added.count(), 1);
    QCOMPARE(added.at(0).at(0).toString(), root + u"/b.pdf"_s);
    QCOMPARE(removed.count(), 0);
}

void TestFolderMonitor::rootThatComesBackIsWatchedAgain_data()
{
    QTest::addColumn<bool>("missingAtStart");
    QTest::newRow("not there at the start") << true;
    QTest::newRow("removed while watched") << false;
}

// A folder on a drive mounted later, or removed and made again: new files in it and in its
// subfolders come in without anyone asking for a scan.
void TestFolderMonitor::rootThatComesBackIsWatchedAgain()
{
    QFETCH(bool, missingAtStart);
    const QString root = path(u"drive"_s);
    if (!missingAtStart)
        QVERIFY(QDir().mkpath(root + u"/sub"_s));
    RecordingFolderManager manager;
    FolderMonitor monitor(root, &manager);
    monitor.setStabilityDelay(0ms);
    QSignalSpy added(&monitor, &FolderMonitor::fileAdded);
    monitor.start();
    QTRY_COMPARE(manager.updates.value(root), 1);
    if (!missingAtStart) {
        QVERIFY(QDir(root).removeRecursively());
        QTRY_VERIFY(manager.updates.value(root) >= 2);
    }

    QVERIFY(TestUtils::writeFile(root + u"/a.pdf"_s, "a"));
    QTRY_COMPARE_WITH_TIMEOUT(added.count(), 1, 15000);
    QCOMPARE(added.at(0).at(0).toString(), root + u"/a.pdf"_s);
    QTest::qWait(100);
    QVERIFY(TestUtils::writeFile(root + u"/sub/b.pdf"_s, "b"));
    QTRY_COMPARE(added.count(), 2);
    QVERIFY(TestUtils::writeFile(root + u"/sub/c.pdf"_s, "c"));
    QTRY_COMPARE(added.count(), 3);
    QCOMPARE(added.at(2).at(0).toString(), root + u"/sub/c.pdf"_s);
}

// The watcher lets go of a subfolder that is removed (a mount point unmounted, a folder tidied
// away): made again, it is watched again, and new files in it come in.
void TestFolderMonitor::subfolderThatComesBackIsWatchedAgain()
{
    QVERIFY(TestUtils::writeFile(path(u"sub/a.pdf"_s), "a"));
    RecordingFolderManager manager;
    FolderMonitor monitor(m_dir->path(), &manager);
    monitor.setStabilityDelay(0ms);
    QSignalSpy added(&monitor, &FolderMonitor::fileAdded);
    QSignalSpy removed(&monitor, &FolderMonitor::fileRemoved);
    monitor.start();
    QTRY_COMPARE(added.count(), 1);

    QVERIFY(QDir(path(u"sub"_s)).removeRecursively());
    QTRY_COMPARE(removed.count(), 1);
    const int scans = manager.updates.value(m_dir->path());
    QVERIFY(QDir().mkdir(path(u"sub"_s)));
    QTRY_VERIFY(manager.updates.value(m_dir->path()) > scans);

    QVERIFY(TestUtils::writeFile(path(u"sub/b.pdf"_s), "b"));
    QTRY_COMPARE(added.count(), 2);
    QCOMPARE(added.at(1).at(0).toString(), path(u"sub/b.pdf"_s));
}

void TestFolderMonitor::subfoldersFollowTheManager()
{
    QVERIFY(TestUtils::writeFile(path(u"sub/x.pdf"_s), "x"));
    QVERIFY(TestUtils::writeFile(path(u"off/y.pdf"_s), "y"));
    QVERIFY(QFile::link(path(u"sub"_s), path(u"link"_s)));
    RecordingFolderManager manager;
    manager.excludeFolder(u"off"_s);
    manager.excludeFolder(QDir(m_dir->path()).dirName()); // the root is scanned regardless

    FolderMonitor monitor(m_dir->path(), &manager);
    monitor.setStabilityDelay(0ms);
    QSignalSpy added(&monitor, &FolderMonitor::fileAdded);
    QSignalSpy removed(&monitor, &FolderMonitor::fileRemoved);
    monitor.start();
    QTRY_COMPARE(added.count(), 1);
    QCOMPARE(added.at(0).at(0).toString(), path(u"sub/x.pdf"_s));

    // The monitored subfolder is watched now; the unmonitored one is not scanned.
    QVERIFY(TestUtils::writeFile(path(u"off/w.pdf"_s), "w"));
    QVERIFY(TestUtils::writeFile(path(u"sub/z.pdf"_s), "z"));
    QTRY_COMPARE(added.count(), 2);
    QCOMPARE(added.at(1).at(0).toString(), path(u"sub/z.pdf"_s));

    // A folder the manager drops takes its known files with it.
    manager.excludeFolder(u"sub"_s);
    monitor.updateDirectory();
    QTRY_COMPARE(removed.count(), 2);
    QCOMPARE(removed.at(0).at(0).toString(), path(u"sub/x.pdf"_s));
    QCOMPARE(removed.at(1).at(0).toString(), path(u"sub/z.pdf"_s));
    QCOMPARE(added.count(), 2);
}

void TestFolderMonitor::requestsDuringScanCauseOneFurtherScan()
{
    // Both files are there before the monitor watches the folder: a change notice of the
    // watcher, which may come at any time, would be one more request.
    QVERIFY(TestUtils::writeFile(path(u"a.pdf"_s), "a"));
    QVERIFY(TestUtils::writeFile(path(u"b.pdf"_s), "b"));
    RecordingFolderManager manager;
    manager.closeGate();
    FolderMonitor monitor(m_dir->path(), &manager);
    monitor.setStabilityDelay(0ms);
    QSignalSpy added(&monitor, &FolderMonitor::fileAdded);
    monitor.start();
    QTRY_COMPARE(manager.fileQuestions.load(), 1);

    // Two requests while the first scan waits at the gate make one further scan, not two.
    monitor.updateDirectory();
    monitor.updateDirectory();
    manager.openGate();
    QTRY_COMPARE(added.count(), 2);
    QTRY_COMPARE(manager.updates.value(m_dir->path()), 2);
}

void TestFolderMonitor::destroyingDuringScanStopsTheThread()
{
    QVERIFY(TestUtils::writeFile(path(u"a.pdf"_s), "a"));
    RecordingFolderManager manager;
    manager.closeGate();
    auto monitor = std::make_unique<FolderMonitor>(m_dir->path(), &manager);
    monitor->setStabilityDelay(0ms);
    QSignalSpy added(monitor.get(), &FolderMonitor::fileAdded);
    monitor->start();
    QTRY_COMPARE(manager.fileQuestions.load(), 1);
    monitor->updateDirectory();

    manager.openGate();
    monitor.reset();
    QCoreApplication::processEvents();
    QCOMPARE(added.count(), 0);
    QCOMPARE(manager.updates.value(m_dir->path()), 0);
}

QTEST_GUILESS_MAIN(TestFolderMonitor)
#include "tst_FolderMonitor.moc"
