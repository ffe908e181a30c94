#include <organizer/FindUnusedFilesJob.h>

#include "OrganizerTestSupport.h"

#include <QScopeGuard>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

class TestFindUnusedFilesJob : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void listsWhatNoDocumentUses();
    void comparesNamesAsTheLibraryHoldsThem_data();
    void comparesNamesAsTheLibraryHoldsThem();
    void reportsCleanAbsolutePaths_data();
    void reportsCleanAbsolutePaths();
};

void TestFindUnusedFilesJob::listsWhatNoDocumentUses()
{
    QTemporaryDir root;
    QVERIFY(root.isValid());
    const QString folder = root.filePath(u"Papers"_s);
    const auto make = [&](const QString &relative) {
        return writeFile(folder + u'/' + relative, relative.toUtf8());
    };
    make(u"linked.pdf"_s);
    make(u"unused.pdf"_s);
    make(u"deep/a/b/linked.pdf"_s);
    make(u"deep/a/b/free.pdf"_s);
    make(u"deep/free.pdf"_s);
    make(u"empty/x.pdf"_s);
    make(u"empty/sub/y.pdf"_s);
    make(u"Archive/old.pdf"_s);
    make(u"Archive/nested/older.pdf"_s);
    make(u"Notes/unused.pdf"_s);
    make(u"Notes2/linked.pdf"_s);
    make(u"aliased.pdf"_s);
    make(u"shelf/sub/kept.pdf"_s);
    make(u"gone/free.pdf"_s);
    // A library path that is a link in a folder of its own, to a file outside the folder.
    writeFile(root.filePath(u"outside/target.pdf"_s), "target");
    QVERIFY(QDir().mkpath(folder + u"/linked by link"_s));
    QVERIFY(QFile::link(
        root.filePath(u"outside/target.pdf"_s), folder + u"/linked by link/paper.pdf"_s));
    // Hidden entries and special files are never offered for removal.
    make(u".hidden.pdf"_s);
    make(u".cache/x.pdf"_s);
    QCOMPARE(mkfifo(QFile::encodeName(folder + u"/pipe"_s).constData(), 0600), 0);
    QVERIFY(QFile::link(folder + u"/deep"_s, folder + u"/link to deep"_s));
    QVERIFY(QFile::link(folder + u"/empty"_s, folder + u"/link to empty"_s));
    QVERIFY(QFile::link(folder + u"/loop b"_s, folder + u"/loop a"_s));
    QVERIFY(QFile::link(folder + u"/loop a"_s, folder + u"/loop b"_s));
    QVERIFY(QFile::link(root.filePath(u"elsewhere"_s), folder + u"/dangling"_s));
    // The library knows the files by other paths to the same place: through a link to the
    // folder, and with "." and ".." parts.
    QVERIFY(QFile::link(folder, root.filePath(u"via link"_s)));
    // A library path that is itself a link to a file in the folder, and one that dangles.
    QVERIFY(QFile::link(folder + u"/aliased.pdf"_s, root.filePath(u"alias.pdf"_s)));
    QVERIFY(QFile::link(root.filePath(u"nowhere.pdf"_s), root.filePath(u"dangling.pdf"_s)));
    // A folder whose only linked file is gone holds nothing any document uses.
    const QSet<QString> linked { root.filePath(u"alias.pdf"_s), root.filePath(u"dangling.pdf"_s),
        root.filePath(u"via link/linked.pdf"_s), root.filePath(u"via link/shelf/sub/kept.pdf"_s),
        folder + u"/deep/./a/../a/b/linked.pdf"_s, folder + u"/Notes2/linked.pdf"_s,
        root.filePath(u"gone.pdf"_s), folder + u"/gone/missing.pdf"_s,
        folder + u"/linked by link/paper.pdf"_s };

    FindUnusedFilesJob job(folder, folder + u"/Archive"_s, linked);
    QSignalSpy found(&job, qOverload<const QStringList &>(&ScanFolderJob::foundFiles));
    QSignalSpy foundInfos(
        &job, qOverload<const ScanFolderJob::FileList &>(&ScanFolderJob::foundFiles));
    QSignalSpy finished(&job, &WorkerJob::finished);
    job.run();

    QCOMPARE(finished.count(), 1);
    QCOMPARE(found.count(), 1);
    // The entries with their file information are the same, in the same order.
    QCOMPARE(foundInfos.count(), 1);
    QStringList infoPaths;
    for (const ScanFolderJob::FileInfo &file :
        foundInfos.first().first().value<ScanFolderJob::FileList>()) {
        QVERIFY(file.fileInfo.exists());
        infoPaths.append(file.fileInfo.absoluteFilePath());
    }
    QCOMPARE(infoPaths, found.first().first().toStringList());
    QStringList unused;
    for (const QString &path : found.first().first().toStringList())
        unused.append(QDir(folder).relativeFilePath(path));
    unused.sort();
    // A folder that holds a linked file at any depth stays; one beside it whose name only
    // starts the same does not.
    const QStringList expected { u"Notes"_s, u"Notes/unused.pdf"_s, u"deep/a/b/free.pdf"_s,
        u"deep/free.pdf"_s, u"empty"_s, u"empty/sub"_s, u"empty/sub/y.pdf"_s, u"empty/x.pdf"_s,
        u"gone"_s, u"gone/free.pdf"_s, u"link to empty"_s, u"unused.pdf"_s };
    QCOMPARE(unused, expected);
}

void TestFindUnusedFilesJob::comparesNamesAsTheLibraryHoldsThem_data()
{
    QTest::addColumn<QByteArray>("name"); // as the folder listing gives it
    QTest::addColumn<bool>("linked");
    QTest::addColumn<bool>("throughLink"); // the library knows it through a link beside it
    // Names in plain ASCII, in UTF-8, and with bytes that are not UTF-8, which the library
    // holds in their decoded form.
    QTest::newRow("ascii, linked") << QByteArray("paper.pdf") << true << false;
    QTest::newRow("ascii, unused") << QByteArray("paper.pdf") << false << false;
    QTest::newRow("utf-8, linked") << QByteArray("M\xc3\xbcller 2001.pdf") << true << false;
    QTest::newRow("utf-8, unused") << QByteArray("M\xc3\xbcller 2001.pdf") << false << false;
    QTest::newRow("utf-8, linked through a link")
        << QByteArray("M\xc3\xbcller 2001.pdf") << true << true;
    QTest::newRow("not utf-8, linked") << QByteArray("caf\xe9.pdf") << true << false;
    QTest::newRow("not utf-8, unused") << QByteArray("caf\xe9.pdf") << false << false;
    QTest::newRow("not utf-8, linked through a link") << QByteArray("caf\xe9.pdf") << true << true;
}

void TestFindUnusedFilesJob::comparesNamesAsTheLibraryHoldsThem()
{
    QFETCH(QByteArray, name);
    QFETCH(bool, linked);
    QFETCH(bool, throughLink);

    QTemporaryDir root;
    QVERIFY(root.isValid());
    const QString folder = root.filePath(u"Papers"_s);
    // A neighbour in the same folder that the library uses, so that the folder holds linked
    // names whatever the row.
    writeFile(folder + u"/other.pdf"_s, "other");
    const QByteArray path = QFile::encodeName(folder) + '/' + name;
    const int descriptor = ::open(path.constData(), O_WRONLY | O_CREAT | O_EXCL, 0600);
    QVERIFY(descriptor >= 0);
    ::close(descriptor);
    // Removed by its bytes: a name that is not UTF-8 cannot be removed through its decoded form.
    const auto removeFile = qScopeGuard([&] { ::unlink(path.constData()); });
    const QString decoded = QFile::decodeName(path);
    // And a linked file that is gone: the folder's linked names are not all there.
    QSet<QString> known { folder + u"/other.pdf"_s, folder + u"/gone.pdf"_s };
    if (linked && throughLink) {
        QCOMPARE(
            ::symlink(path.constData(), QFile::encodeName(root.filePath(u"alias"_s)).constData()),
            0);
        known.insert(root.filePath(u"alias"_s));
    } else if (linked) {
        known.insert(decoded);
    }

    // The archive beside the folder, not in it: a folder holding the archive is compared
    // path by path, and these names are to be compared as they are listed.
    FindUnusedFilesJob job(folder, root.filePath(u"Archive"_s), known);
    QSignalSpy found(&job, qOverload<const QStringList &>(&ScanFolderJob::foundFiles));
    job.run();

    QCOMPARE(found.count(), 1);
    const QStringList unused = found.first().first().toStringList();
    QCOMPARE(unused, linked ? QStringList() : QStringList { decoded });
}

void TestFindUnusedFilesJob::reportsCleanAbsolutePaths_data()
{
    QTest::addColumn<QString>("folder"); // below the temporary folder
    QTest::newRow("plain") << u"Papers"_s;
    QTest::newRow("trailing separator") << u"Papers/"_s;
    QTest::newRow("dot and doubled separator") << u"Papers/.//"_s;
    QTest::newRow("through its parent") << u"Papers/sub/../"_s;
}

void TestFindUnusedFilesJob::reportsCleanAbsolutePaths()
{
    QFETCH(QString, folder);
    QTemporaryDir root;
    QVERIFY(root.isValid());
    const QString papers = root.filePath(u"Papers"_s);
    writeFile(papers + u"/sub/unused.pdf"_s, "unused");

    FindUnusedFilesJob job(root.path() + u'/' + folder, papers + u"/Archive"_s, {});
    QSignalSpy found(&job, qOverload<const QStringList &>(&ScanFolderJob::foundFiles));
    job.run();

    QCOMPARE(found.count(), 1);
    QStringList unused = found.first().first().toStringList();
    unused.sort();
    QCOMPARE(unused, (QStringList { papers + u"/sub"_s, papers + u"/sub/unused.pdf"_s }));
}

QTEST_GUILESS_MAIN(TestFindUnusedFilesJob)
#include "tst_FindUnusedFilesJob.moc"
