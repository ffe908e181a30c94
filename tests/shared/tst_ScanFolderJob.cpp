/*
 * Runs ScanFolderJob on a small temporary tree, on special entries and on kernel file systems, and
 * checks what it reports. A subclass decides for each entry whether to keep it and which data to
 * attach. The tests call run() directly, so the walk is over when it returns, and signal spies
 * created beforehand hold the folders scanned, the results and the finished signal.
 */
#include <shared/ScanFolderJob.h>

#include <common/SpecialFiles.h>
#include <common/TestUtils.h>

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Keeps every entry whose name does not start with "skip", attaching the entry's size.
class SizeScanJob final : public ScanFolderJob
{
    Q_OBJECT
public:
    using ScanFolderJob::ScanFolderJob;

protected:
    // The value written to data comes back as the data member of the reported FileInfo. For a
    // refused entry it is left untouched.
    bool acceptFile(const QFileInfo &info, QVariant *data) const override
    {
        if (info.fileName().startsWith(u"skip"_s))
            return false;
        *data = info.size();
        return true;
    }
};

// Removes the random temporary folder from the paths so they can be compared with fixed lists. The
// order stays as the job reported it, because walk() checks that order too.
QStringList relativePaths(const QString &root, const ScanFolderJob::FileList &files)
{
    const QDir dir(root);
    QStringList paths;
    for (const ScanFolderJob::FileInfo &file : files)
        paths.append(dir.relativeFilePath(file.fileInfo.absoluteFilePath()));
    return paths;
}

} // namespace

class TestScanFolderJob : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void walk_data();
    void walk();
    void attachedDataAndPaths();
    void passesBySpecialEntries();
    void passesByKernelFileSystems_data();
    void passesByKernelFileSystems();
    void canceledBeforeRun_data();
    void canceledBeforeRun();

private:
    // Replaced by init() before each test function and data row. Assigning the new folder destroys
    // the old object, which also deletes its folder from disk, so a test may add entries without
    // affecting the next.
    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestScanFolderJob::init()
{
    // root/a.pdf, root/skip.pdf, root/.hidden.pdf, root/sub/b.pdf, root/sub/deeper/c.pdf,
    // root/sub2/, root/linkToSub -> sub, root/linkToA.pdf -> a.pdf
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    const QString root = m_dir->path();
    // attachedDataAndPaths() expects the size of these four bytes.
    QVERIFY(TestUtils::writeFile(root + u"/a.pdf"_s, "aaaa"));
    QVERIFY(TestUtils::writeFile(root + u"/skip.pdf"_s, "s"));
    QVERIFY(TestUtils::writeFile(root + u"/.hidden.pdf"_s, "h"));
    // The folders sub and sub/deeper are made nowhere else, so writeFile has to create missing
    // parents.
    QVERIFY(TestUtils::writeFile(root + u"/sub/b.pdf"_s, "bb"));
    QVERIFY(TestUtils::writeFile(root + u"/sub/deeper/c.pdf"_s, "c"));
    QVERIFY(QDir(root).mkdir(u"sub2"_s));
    QVERIFY(QFile::link(root + u"/sub"_s, root + u"/linkToSub"_s));
    QVERIFY(QFile::link(root + u"/a.pdf"_s, root + u"/linkToA.pdf"_s));
}

void TestScanFolderJob::walk_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<int>("foldersScanned");
    // The link linkToSub is listed but not followed, so b.pdf appears once. Hidden entries are
    // left out, and skip.pdf is refused by acceptFile. The 4 folders scanned are the root, sub,
    // sub/deeper and the empty sub2.
    QTest::newRow("recursive") << int(ScanFolderJob::Recursive)
                               << QStringList { u"a.pdf"_s, u"linkToA.pdf"_s, u"linkToSub"_s,
                                      u"sub"_s, u"sub/b.pdf"_s, u"sub/deeper"_s,
                                      u"sub/deeper/c.pdf"_s, u"sub2"_s }
                               << 4;
    QTest::newRow("non-recursive")
        << int(ScanFolderJob::NonRecursive)
        << QStringList { u"a.pdf"_s, u"linkToA.pdf"_s, u"linkToSub"_s, u"sub"_s, u"sub2"_s } << 1;
    // The cast in walk() passes 7 on unchanged, and the job has to treat it like NonRecursive.
    QTest::newRow("other mode values are non-recursive")
        << 7 << QStringList { u"a.pdf"_s, u"linkToA.pdf"_s, u"linkToSub"_s, u"sub"_s, u"sub2"_s }
        << 1;
}

void TestScanFolderJob::walk()
{
    QFETCH(int, mode);
    QFETCH(QStringList, expected);
    QFETCH(int, foldersScanned);

    SizeScanJob job(m_dir->path(), ScanFolderJob::RecursionMode(mode));
    // The signal foundFiles is overloaded, once for records and once for plain paths, so the spy
    // has to name the signature.
    QSignalSpy found(&job, qOverload<const ScanFolderJob::FileList &>(&ScanFolderJob::foundFiles));
    QSignalSpy scanning(&job, &ScanFolderJob::scanningDirectory);
    QSignalSpy finished(&job, &WorkerJob::finished);
    job.run();

    // The results of all folders arrive together in one emission, not folder by folder.
    QCOMPARE(found.count(), 1);
    QCOMPARE(finished.count(), 1);
    const auto files = found.at(0).at(0).value<ScanFolderJob::FileList>();
    const QStringList paths = relativePaths(m_dir->path(), files);

    // The file system gives entries unsorted; a folder still precedes what it contains.
    QStringList sorted = paths;
    sorted.sort();
    QCOMPARE(sorted, expected);
    for (const QString &path : paths) {
        // An entry directly in the root has "." as its parent, which is not in the list. For
        // sub/deeper/c.pdf the parent is sub/deeper, which must come earlier. A parent missing
        // from the list would give index -1 and pass, but the comparison above has ruled that out.
        const QString parent = QFileInfo(path).path();
        if (parent != u"."_s)
            QVERIFY2(paths.indexOf(parent) < paths.indexOf(path), qPrintable(path));
    }
    QCOMPARE(scanning.count(), foldersScanned);
    // The root is announced first and counts as a scanned folder.
    QCOMPARE(scanning.at(0).at(0).toString(), m_dir->path());
    QCOMPARE(job.progressMessage(),
        u"Searching For Files to Import - Scanned %1 Folders"_s.arg(foldersScanned));
}

void TestScanFolderJob::attachedDataAndPaths()
{
    SizeScanJob job(m_dir->path(), ScanFolderJob::NonRecursive);
    QSignalSpy records(
        &job, qOverload<const ScanFolderJob::FileList &>(&ScanFolderJob::foundFiles));
    QSignalSpy paths(&job, qOverload<const QStringList &>(&ScanFolderJob::foundFiles));
    job.run();

    QCOMPARE(paths.count(), 1);
    const auto files = records.at(0).at(0).value<ScanFolderJob::FileList>();
    QStringList expectedPaths;
    // The path list must match the records in content and order, so the expectation is built from
    // the records, unsorted.
    for (const ScanFolderJob::FileInfo &file : files) {
        expectedPaths.append(file.fileInfo.absoluteFilePath());
        if (file.fileInfo.fileName() == u"a.pdf"_s)
            QCOMPARE(file.data.toLongLong(), 4);
    }
    QCOMPARE(paths.at(0).at(0).toStringList(), expectedPaths);
}

void TestScanFolderJob::passesBySpecialEntries()
{
    const QString root = m_dir->path();
    // Opening a fifo for reading can block until a writer appears, so entries like these must
    // never be reported as files to import.
    QVERIFY(SpecialFiles::makeFifo(root + u"/pipe.pdf"_s));
    QVERIFY(SpecialFiles::makeSocket(root + u"/socket.pdf"_s));
    QVERIFY(SpecialFiles::makeDevice(root + u"/device.pdf"_s));
    QVERIFY(SpecialFiles::makeLinkLoop(root + u"/loop.pdf"_s, root + u"/loop2.pdf"_s));
    // These two links do resolve, one to a file in proc and one to the fifo. Since linkToA.pdf is
    // still listed, it is the target that rules them out, not their being links.
    QVERIFY(QFile::link(u"/proc/self/status"_s, root + u"/status.pdf"_s));
    QVERIFY(QFile::link(root + u"/pipe.pdf"_s, root + u"/linkToPipe.pdf"_s));

    SizeScanJob job(root, ScanFolderJob::NonRecursive);
    QSignalSpy found(&job, qOverload<const ScanFolderJob::FileList &>(&ScanFolderJob::foundFiles));
    job.run();
    QStringList paths = relativePaths(root, found.at(0).at(0).value<ScanFolderJob::FileList>());
    paths.sort();
    QCOMPARE(
        paths, (QStringList { u"a.pdf"_s, u"linkToA.pdf"_s, u"linkToSub"_s, u"sub"_s, u"sub2"_s }));
}

void TestScanFolderJob::passesByKernelFileSystems_data()
{
    QTest::addColumn<QString>("folder");
    QTest::newRow("proc") << u"/proc/sys"_s;
    QTest::newRow("sysfs") << u"/sys/kernel"_s;
    QTest::newRow("devtmpfs") << u"/dev"_s;
}

void TestScanFolderJob::passesByKernelFileSystems()
{
    QFETCH(QString, folder);
    if (!QFileInfo(folder).isDir())
        QSKIP("this system has no such folder");
    SizeScanJob job(folder, ScanFolderJob::Recursive);
    QSignalSpy found(&job, qOverload<const ScanFolderJob::FileList &>(&ScanFolderJob::foundFiles));
    QSignalSpy scanning(&job, &ScanFolderJob::scanningDirectory);
    job.run();
    // The result signal still comes once, with an empty list. The starting folder itself is passed
    // by, so not even that one is announced as scanned.
    QCOMPARE(found.count(), 1);
    QVERIFY(found.at(0).at(0).value<ScanFolderJob::FileList>().isEmpty());
    QCOMPARE(scanning.count(), 0);
}

void TestScanFolderJob::canceledBeforeRun_data()
{
    QTest::addColumn<bool>("emitResultsOnCancel");
    QTest::newRow("results kept back") << false;
    QTest::newRow("results emitted on cancel") << true;
}

void TestScanFolderJob::canceledBeforeRun()
{
    QFETCH(bool, emitResultsOnCancel);
    SizeScanJob job(m_dir->path(), ScanFolderJob::Recursive);
    job.setEmitResultsOnCancel(emitResultsOnCancel);
    QSignalSpy records(
        &job, qOverload<const ScanFolderJob::FileList &>(&ScanFolderJob::foundFiles));
    QSignalSpy paths(&job, qOverload<const QStringList &>(&ScanFolderJob::foundFiles));
    QSignalSpy finished(&job, &WorkerJob::finished);
    // Canceling before run() makes the outcome predictable: the walk stops before it has collected
    // anything, so emitted lists are empty.
    job.cancel();
    // Has to be registered before run(). Qt Test also fails the test if the warning does not
    // appear.
    QTest::ignoreMessage(
        QtWarningMsg, QRegularExpression(u"^ScanFolderJob in \".*\" canceled after \\d+ ms$"_s));
    job.run();

    // A canceled job still reports that it has finished; the option governs the two result signals
    // alone.
    QCOMPARE(finished.count(), 1);
    QCOMPARE(records.count(), emitResultsOnCancel ? 1 : 0);
    QCOMPARE(paths.count(), emitResultsOnCancel ? 1 : 0);
    if (emitResultsOnCancel) {
        QVERIFY(records.at(0).at(0).value<ScanFolderJob::FileList>().isEmpty());
        QVERIFY(paths.at(0).at(0).toStringList().isEmpty());
    }
}

QTEST_GUILESS_MAIN(TestScanFolderJob)
#include "tst_ScanFolderJob.moc"
