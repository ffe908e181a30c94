#include <organizer/FindUnusedFilesJob.h>

#include "OrganizerTestSupport.h"

#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>

#include <sys/stat.h>

using namespace Qt::StringLiterals;

class TestFindUnusedFilesJob : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void listsWhatNoDocumentUses();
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
    const QSet<QString> linked { root.filePath(u"alias.pdf"_s), root.filePath(u"dangling.pdf"_s),
        root.filePath(u"via link/linked.pdf"_s),
        folder + u"/deep/./a/../a/b/linked.pdf"_s, folder + u"/Notes2/linked.pdf"_s,
        root.filePath(u"gone.pdf"_s) };

    FindUnusedFilesJob job(folder, folder + u"/Archive"_s, linked);
    QSignalSpy found(&job, qOverload<const QStringList &>(&ScanFolderJob::foundFiles));
    QSignalSpy finished(&job, &WorkerJob::finished);
    job.run();

    QCOMPARE(finished.count(), 1);
    QCOMPARE(found.count(), 1);
    QStringList unused;
    for (const QString &path : found.first().first().toStringList())
        unused.append(QDir(folder).relativeFilePath(path));
    unused.sort();
    // A folder that holds a linked file at any depth stays; one beside it whose name only
    // starts the same does not.
    const QStringList expected { u"Notes"_s, u"Notes/unused.pdf"_s, u"deep/a/b/free.pdf"_s,
        u"deep/free.pdf"_s, u"empty"_s, u"empty/sub"_s, u"empty/sub/y.pdf"_s, u"empty/x.pdf"_s,
        u"link to empty"_s, u"unused.pdf"_s };
    QCOMPARE(unused, expected);
}

QTEST_GUILESS_MAIN(TestFindUnusedFilesJob)
#include "tst_FindUnusedFilesJob.moc"
