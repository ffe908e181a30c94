#include <ui/preferences/DirModelCheckable.h>
#include <ui/preferences/FolderTreeModel.h>

#include <QAbstractItemModelTester>
#include <QDir>
#include <QFile>
#include <QLocale>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>

#include <algorithm>

#include <fcntl.h>
#include <sys/stat.h>

using namespace Qt::StringLiterals;

// The folder tree under the Watched Folders page over a small temporary tree:
//   root/Chapter 10, root/chapter 2, root/chapter 2/x, root/.hidden, root/notes.txt,
//   root/link -> Chapter 10
// The model tester reads every folder it sees, down into the whole file system, and checks the
// whole tree again after every change: it is attached only for short moments.
class TestFolderTreeModel : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void foldersAreReadWhenAskedFor();
    void changesOnDiskReachTheTree_data();
    void changesOnDiskReachTheTree();
    void aFolderMadeAgainIsWatchedAgain_data();
    void aFolderMadeAgainIsWatchedAgain();
    void foldersReadAheadAreCheckedWhenOpened_data();
    void foldersReadAheadAreCheckedWhenOpened();
    void foldersAskedForByPathStayAsLongAsTheyExist();
    void ticksReachRowsReadAfterThem();
    void descendingOrderKeepsTheIndexes();
    void closingWhileReadingIsSafe();

private:
    QString path(const QString &relative) const { return m_tree->path() + u'/' + relative; }
    static QStringList names(const FolderTreeModel &model, const QModelIndex &parent);
    // Reads the folder's subfolders and waits for them.
    static bool read(FolderTreeModel &model, const QModelIndex &folder);
    // The inodes this process holds watches on, as the kernel lists them.
    static QSet<quint64> watchedInodes();
    static quint64 inodeOf(const QString &path);
    // Sets the folder's modification time an hour back.
    static bool age(const QString &path);

    std::unique_ptr<QTemporaryDir> m_tree;
};

QStringList TestFolderTreeModel::names(const FolderTreeModel &model, const QModelIndex &parent)
{
    QStringList names;
    for (int row = 0; row < model.rowCount(parent); ++row)
        names << model.index(row, 0, parent).data().toString();
    return names;
}

bool TestFolderTreeModel::read(FolderTreeModel &model, const QModelIndex &folder)
{
    QSignalSpy loaded(&model, &FolderTreeModel::directoryLoaded);
    model.fetchMore(folder); // the model tester may have asked already
    return QTest::qWaitFor(
        [&] {
            return std::any_of(loaded.cbegin(), loaded.cend(), [&](const QList<QVariant> &args) {
                return args.at(0).toString() == model.filePath(folder);
            });
        },
        10000);
}

QSet<quint64> TestFolderTreeModel::watchedInodes()
{
    QSet<quint64> inodes;
    const QStringList fds = QDir(u"/proc/self/fdinfo"_s).entryList(QDir::Files);
    for (const QString &fd : fds) {
        QFile info(u"/proc/self/fdinfo/"_s + fd);
        if (!info.open(QIODevice::ReadOnly))
            continue;
        // "inotify wd:1 ino:a7a3cd sdev:fe00000 mask:..."
        for (const QByteArray &line : info.readAll().split('\n')) {
            if (!line.startsWith("inotify "))
                continue;
            const qsizetype start = line.indexOf(" ino:") + 5;
            inodes.insert(
                line.mid(start, line.indexOf(' ', start) - start).toULongLong(nullptr, 16));
        }
    }
    return inodes;
}

quint64 TestFolderTreeModel::inodeOf(const QString &path)
{
    struct stat info;
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_ino : 0;
}

bool TestFolderTreeModel::age(const QString &path)
{
    timespec times[2];
    ::clock_gettime(CLOCK_REALTIME, &times[0]);
    times[0].tv_sec -= 3600;
    times[1] = times[0];
    return ::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0) == 0;
}

void TestFolderTreeModel::initTestCase()
{
    // Natural order needs a language; the C locale compares code points.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
}

void TestFolderTreeModel::init()
{
    m_tree = std::make_unique<QTemporaryDir>();
    QVERIFY(m_tree->isValid());
    for (const QString &sub : { u"Chapter 10"_s, u"chapter 2"_s, u"chapter 2/x"_s, u".hidden"_s })
        QVERIFY(QDir(m_tree->path()).mkpath(sub));
    QFile file(path(u"notes.txt"_s));
    QVERIFY(file.open(QIODevice::WriteOnly));
    QVERIFY(QFile::link(path(u"Chapter 10"_s), path(u"link"_s)));
}

void TestFolderTreeModel::foldersAreReadWhenAskedFor()
{
    FolderTreeModel model;
    const QModelIndex root = model.index(m_tree->path());
    QVERIFY(root.isValid());
    QCOMPARE(model.filePath(root), QDir::cleanPath(m_tree->path()));
    // Nothing is read before the view asks.
    QCOMPARE(model.rowCount(root), 0);
    QVERIFY(model.hasChildren(root));
    QVERIFY(read(model, root));
    // Folders only, in natural order ignoring case; no hidden folder, no link.
    QCOMPARE(names(model, root), (QStringList { u"chapter 2"_s, u"Chapter 10"_s }));
    QVERIFY(!model.canFetchMore(root));

    const QModelIndex chapter2 = model.index(0, 0, root);
    QCOMPARE(model.filePath(chapter2), path(u"chapter 2"_s));
    QCOMPARE(model.rowCount(chapter2), 0);
    QVERIFY(read(model, chapter2));
    QCOMPARE(names(model, chapter2), QStringList { u"x"_s });
    // A folder read empty offers nothing to open.
    const QModelIndex x = model.index(0, 0, chapter2);
    QVERIFY(model.hasChildren(x));
    QVERIFY(read(model, x));
    QVERIFY(!model.hasChildren(x));
    // The tree as read so far holds together.
    QAbstractItemModelTester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);

    QVERIFY(!model.index(path(u"notes.txt"_s)).isValid());
    QVERIFY(!model.index(path(u"nowhere"_s)).isValid());
    QCOMPARE(model.index(u"/"_s).parent(), QModelIndex());
    QCOMPARE(model.filePath(model.index(u"/"_s)), u"/"_s);
}

void TestFolderTreeModel::changesOnDiskReachTheTree_data()
{
    QTest::addColumn<QString>("change"); // "mkdir X", "rmdir X", "rename X|Y" or "file X", in root
    QTest::addColumn<QStringList>("after");

    QTest::newRow("a folder made")
        << u"mkdir chapter 3"_s << QStringList { u"chapter 2"_s, u"chapter 3"_s, u"Chapter 10"_s };
    QTest::newRow("a folder removed while its subfolders are shown")
        << u"rmdir chapter 2"_s << QStringList { u"Chapter 10"_s };
    QTest::newRow("a folder renamed")
        << u"rename Chapter 10|Appendix"_s << QStringList { u"Appendix"_s, u"chapter 2"_s };
    QTest::newRow("a file made") << u"file new.pdf"_s
                                 << QStringList { u"chapter 2"_s, u"Chapter 10"_s };
}

void TestFolderTreeModel::changesOnDiskReachTheTree()
{
    QFETCH(QString, change);
    QFETCH(QStringList, after);

    FolderTreeModel model;
    const QModelIndex root = model.index(m_tree->path());
    QVERIFY(read(model, root));
    const QPersistentModelIndex chapter2 = model.index(path(u"chapter 2"_s));
    QVERIFY(read(model, chapter2));
    QSignalSpy loaded(&model, &FolderTreeModel::directoryLoaded);

    const QString verb = change.section(u' ', 0, 0);
    const QString argument = change.section(u' ', 1);
    if (verb == u"mkdir"_s) {
        QVERIFY(QDir().mkdir(path(argument)));
    } else if (verb == u"rmdir"_s) {
        QVERIFY(QDir(path(argument)).removeRecursively());
    } else if (verb == u"rename"_s) {
        QVERIFY(QDir().rename(path(argument.section(u'|', 0, 0)), path(argument.section(u'|', 1))));
    } else {
        QFile file(path(argument));
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    // Each change makes the folder be read again.
    QTRY_VERIFY(std::any_of(loaded.cbegin(), loaded.cend(), [&](const QList<QVariant> &args) {
        return args.at(0).toString() == model.filePath(root);
    }));
    QTRY_COMPARE(names(model, root), after);
    QCOMPARE(chapter2.isValid(), after.contains(u"chapter 2"_s));
    // The folders that stay keep what was read of them.
    if (chapter2.isValid())
        QCOMPARE(names(model, chapter2), QStringList { u"x"_s });
}

void TestFolderTreeModel::aFolderMadeAgainIsWatchedAgain_data()
{
    QTest::addColumn<bool>("renamed"); // or removed

    QTest::newRow("removed") << false;
    QTest::newRow("renamed away") << true;
}

// A folder made again where an opened one was, with a subfolder made again where an opened one
// was, is followed again once opened; the watch on a subfolder moved away is let go.
void TestFolderTreeModel::aFolderMadeAgainIsWatchedAgain()
{
    QFETCH(bool, renamed);

    FolderTreeModel model;
    const QModelIndex root = model.index(m_tree->path());
    QVERIFY(read(model, root));
    QVERIFY(read(model, model.index(path(u"chapter 2"_s))));
    QVERIFY(read(model, model.index(path(u"chapter 2/x"_s))));
    const quint64 oldX = inodeOf(path(u"chapter 2/x"_s));
    QVERIFY(watchedInodes().contains(oldX));
    if (renamed)
        QVERIFY(QDir().rename(path(u"chapter 2"_s), path(u".moved"_s)));
    else
        QVERIFY(QDir(path(u"chapter 2"_s)).removeRecursively());
    QTRY_COMPARE(names(model, root), QStringList { u"Chapter 10"_s });
    if (renamed)
        QTRY_VERIFY(!watchedInodes().contains(oldX));

    QVERIFY(QDir().mkpath(path(u"chapter 2/x"_s)));
    QTRY_COMPARE(names(model, root), (QStringList { u"chapter 2"_s, u"Chapter 10"_s }));
    const QModelIndex again = model.index(path(u"chapter 2"_s));
    QVERIFY(read(model, again));
    QCOMPARE(names(model, again), QStringList { u"x"_s });
    const QModelIndex xAgain = model.index(path(u"chapter 2/x"_s));
    QVERIFY(read(model, xAgain));
    QCOMPARE(model.rowCount(xAgain), 0);
    QVERIFY(QDir().mkdir(path(u"chapter 2/y"_s)));
    QVERIFY(QDir().mkdir(path(u"chapter 2/x/z"_s)));
    QTRY_COMPARE(names(model, model.index(path(u"chapter 2"_s))), (QStringList { u"x"_s, u"y"_s }));
    QTRY_COMPARE(names(model, model.index(path(u"chapter 2/x"_s))), QStringList { u"z"_s });
}

void TestFolderTreeModel::foldersReadAheadAreCheckedWhenOpened_data()
{
    QTest::addColumn<bool>("madeAgain"); // or a folder made inside it
    QTest::addColumn<QStringList>("after");

    QTest::newRow("a folder made inside") << false << QStringList { u"x"_s, u"y"_s };
    QTest::newRow("made again, with the time it had") << true << QStringList();
}

// The subfolders of an opened folder are read ahead unwatched; opening one hands over what is
// on disk then, and watches it from then on.
void TestFolderTreeModel::foldersReadAheadAreCheckedWhenOpened()
{
    QFETCH(bool, madeAgain);
    QFETCH(QStringList, after);

    // A folder changed a moment ago would be read again anyway.
    QVERIFY(age(path(u"chapter 2"_s)));
    FolderTreeModel model;
    const QModelIndex root = model.index(m_tree->path());
    QVERIFY(read(model, root));
    // Asked for after the read-ahead of the first listing's subfolders began.
    QVERIFY(read(model, model.index(path(u"Chapter 10"_s))));
    QSet<quint64> watched = watchedInodes();
    QVERIFY(watched.contains(inodeOf(path(u"Chapter 10"_s))));
    QVERIFY(!watched.contains(inodeOf(path(u"chapter 2"_s))));

    if (madeAgain) {
        QVERIFY(QDir(path(u"chapter 2"_s)).removeRecursively());
        QTRY_COMPARE(names(model, root), QStringList { u"Chapter 10"_s });
        QVERIFY(QDir().mkdir(path(u"chapter 2"_s)));
        QVERIFY(age(path(u"chapter 2"_s)));
    } else {
        QVERIFY(QDir().mkdir(path(u"chapter 2/y"_s)));
    }
    QTRY_COMPARE(names(model, root), (QStringList { u"chapter 2"_s, u"Chapter 10"_s }));
    const QModelIndex chapter2 = model.index(path(u"chapter 2"_s));
    QVERIFY(read(model, chapter2));
    QCOMPARE(names(model, chapter2), after);
    QVERIFY(watchedInodes().contains(inodeOf(path(u"chapter 2"_s))));
    QVERIFY(QDir().mkdir(path(u"chapter 2/w"_s)));
    after.prepend(u"w"_s);
    QTRY_COMPARE(names(model, chapter2), after);
}

void TestFolderTreeModel::foldersAskedForByPathStayAsLongAsTheyExist()
{
    FolderTreeModel model;
    // Asked for before its parents were read, and hidden as well.
    const QPersistentModelIndex hidden = model.index(path(u".hidden"_s));
    QVERIFY(hidden.isValid());
    QCOMPARE(model.filePath(hidden), path(u".hidden"_s));
    const QModelIndex root = model.index(m_tree->path());
    QCOMPARE(names(model, root), QStringList { u".hidden"_s });
    QVERIFY(read(model, root));
    QCOMPARE(names(model, root), (QStringList { u".hidden"_s, u"chapter 2"_s, u"Chapter 10"_s }));
    QVERIFY(hidden.isValid());

    QVERIFY(QDir(path(u".hidden"_s)).removeRecursively());
    QTRY_COMPARE(names(model, root), (QStringList { u"chapter 2"_s, u"Chapter 10"_s }));
    QVERIFY(!hidden.isValid());
}

void TestFolderTreeModel::ticksReachRowsReadAfterThem()
{
    DirModelCheckable model;
    const QModelIndex root = model.index(m_tree->path());
    QVERIFY(model.setData(root, Qt::Checked, Qt::CheckStateRole));
    QVERIFY(read(model, root));
    const QModelIndex chapter2 = model.index(path(u"chapter 2"_s));
    QVERIFY(read(model, chapter2));
    const QModelIndex x = model.index(0, 0, chapter2);
    QCOMPARE(x.data(Qt::CheckStateRole).toInt(), int(Qt::Checked));
    QTest::ignoreMessage(
        QtWarningMsg, "Cannot check \"x\" because a parent folder is already checked");
    QVERIFY(!model.setData(x, Qt::Unchecked, Qt::CheckStateRole));
    QCOMPARE(
        model.checkedStatuses().keys(), QStringList { QDir::cleanPath(m_tree->path()) + u'/' });
    QCOMPARE(model.selectedFolders(QModelIndex()),
        (QStringList { QDir::cleanPath(m_tree->path()) + u'/', path(u"chapter 2/"_s),
            path(u"chapter 2/x/"_s), path(u"Chapter 10/"_s) }));
}

void TestFolderTreeModel::descendingOrderKeepsTheIndexes()
{
    FolderTreeModel model;
    const QModelIndex root = model.index(m_tree->path());
    QVERIFY(read(model, root));
    const QPersistentModelIndex chapter10 = model.index(path(u"Chapter 10"_s));
    {
        QAbstractItemModelTester tester(
            &model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        model.sort(0, Qt::DescendingOrder);
    }
    QCOMPARE(names(model, root), (QStringList { u"Chapter 10"_s, u"chapter 2"_s }));
    QCOMPARE(chapter10.row(), 0);
    QCOMPARE(model.filePath(chapter10), path(u"Chapter 10"_s));
    // New folders come in at their place in the order shown.
    QVERIFY(QDir().mkdir(path(u"chapter 3"_s)));
    QTRY_COMPARE(
        names(model, root), (QStringList { u"Chapter 10"_s, u"chapter 3"_s, u"chapter 2"_s }));
}

void TestFolderTreeModel::closingWhileReadingIsSafe()
{
    for (int i = 0; i < 200; ++i)
        QVERIFY(QDir().mkpath(path(u"many/%1"_s.arg(i))));
    QTreeView view;
    auto model = std::make_unique<FolderTreeModel>();
    view.setModel(model.get());
    const QModelIndex many = model->index(path(u"many"_s));
    model->fetchMore(many);
    model->fetchMore(model->index(u"/"_s));
    QTest::qWait(1);
    view.setModel(nullptr);
    model.reset();
    QTest::qWait(20); // listings on their way find no model
}

QTEST_MAIN(TestFolderTreeModel)
#include "tst_FolderTreeModel.moc"
