/*
 * Checks how the downloader starts the updater, with a shell script in the updater's place that
 * records its arguments, working directory and library path. initTestCase() stores a fresh public
 * key in the settings, and init() rebuilds a small installation under one temporary folder.
 * download() then lays out an update signed with the matching key, and launch() hands both folders
 * to the downloader. Successful starts are judged by the record the child process writes, refused
 * ones by the dialog text and the absence of that record. Because the child runs on its own, the
 * tests wait for the record before reading it.
 */
#include "SignedUpdate.h"

#include <shared/GlobalSettings.h>
#include <shared/SettingStore.h>
#include <shared/Settings.h>
#include <updateDownloader/UpdateDownloader.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using namespace Qt::StringLiterals;
using SignedUpdate::File;

namespace {

// Writes what it was given, one item a line, where the test tells it to.
const QByteArray standInUpdater = "#!/bin/sh\n"
                                  "{ for a in \"$@\"; do echo \"$a\"; done\n"
                                  "  echo \"PWD=$(pwd)\"\n"
                                  "  echo \"LD_LIBRARY_PATH=${LD_LIBRARY_PATH-unset}\"\n"
                                  "} > \"$UPDATER_RECORD.part\" && mv \"$UPDATER_RECORD.part\" "
                                  "\"$UPDATER_RECORD\"\n";

// Creates missing parent folders and replaces existing content. The permissions are set last, so
// they also apply to a file that already existed; by default only the owner may read and write,
// and nobody may execute.
bool writeFile(const QString &path, const QByteArray &content,
    QFile::Permissions permissions = QFile::ReadOwner | QFile::WriteOwner)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    file.write(content);
    file.close();
    return file.setPermissions(permissions);
}

// Closes every modal dialog that opens and counts them.
class DialogCloser final : public QObject
{
public:
    DialogCloser()
    {
        // A modal message box runs its own event loop inside the launch call, and this timer still
        // fires there. Without it the launch would block until somebody closed the box. The text
        // is taken before reject() ends the box. Modal widgets other than a QMessageBox stay open.
        connect(&m_timer, &QTimer::timeout, this, [this] {
            if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
                texts << box->informativeText();
                box->reject();
            }
        });
        m_timer.start(20);
    }
    QStringList texts;

private:
    QTimer m_timer;
};

} // namespace

class TestUpdaterLaunch : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void startsFromInstallation();
    void copiesDependenciesFirst_data();
    void copiesDependenciesFirst();
    void refusedLaunch_data();
    void refusedLaunch();
    void startsOncePerRun();

private:
    // The downloaded update as the downloader leaves it: a private folder with the signed script.
    void download(const QList<File> &files, const QStringList &dependencies = {});
    bool launch(const QString &scriptName = u"file_list.xml"_s);
    QStringList record() const;

    QTemporaryDir m_root;
    QString m_installation;
    QString m_download;
    QString m_record;
    SignedUpdate::KeyPair m_key;
};

void TestUpdaterLaunch::initTestCase()
{
    // Must come before the settings are first used, so that paths taken from QStandardPaths lead
    // to test locations instead of the user's own.
    QStandardPaths::setTestModeEnabled(true);
    QVERIFY(m_root.isValid());
    m_key = SignedUpdate::makeKeyPair();
    Settings::global()->store()->setValue(
        u"General/updateReleaseKey"_s, QString::fromLatin1(m_key.publicKey.toBase64()));
    // Shows that the key survives the base64 round trip through the settings. If it did not, later
    // signature failures would say nothing about the downloads.
    QCOMPARE(UpdateDownloader::releaseKeyFromSettings(Settings::global()), m_key.publicKey);
    qunsetenv("LD_LIBRARY_PATH");
}

void TestUpdaterLaunch::init()
{
    // Runs before each test function and each data row, so no record, download or up.tmp of an
    // earlier run is left over. The call deletes the root folder too, hence the mkpath() after it.
    QDir(m_root.path()).removeRecursively();
    QDir().mkpath(m_root.path());
    m_installation = m_root.filePath(u"app/bin"_s);
    m_download = m_root.filePath(u"download"_s);
    m_record = m_root.filePath(u"record.txt"_s);
    // The child process inherits this variable and learns from it where to write its record.
    qputenv("UPDATER_RECORD", m_record.toLocal8Bit());
    QVERIFY(writeFile(m_installation + u"/Updater"_s, standInUpdater,
        QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    QVERIFY(writeFile(m_root.filePath(u"app/lib/a.so"_s), "installed library"));
}

void TestUpdaterLaunch::download(const QList<File> &files, const QStringList &dependencies)
{
    // mkdir() fails if the folder exists, so a test that downloads twice must remove the first
    // download. A QVERIFY that fails in this helper leaves only the helper; the calling test goes
    // on.
    QVERIFY(QDir().mkdir(m_download, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    const QByteArray script = SignedUpdate::script(files, dependencies);
    QVERIFY(writeFile(m_download + u"/file_list.xml"_s, script));
    QVERIFY(writeFile(m_download + u"/file_list.xml.sig"_s, SignedUpdate::sign(script, m_key)));
    for (const File &file : files) {
        // Entries with a target are named in the script but get no file in the download folder.
        if (file.target.isEmpty())
            QVERIFY(writeFile(m_download + u'/' + file.name, file.content));
    }
}

bool TestUpdaterLaunch::launch(const QString &scriptName)
{
    return UpdateDownloader::runUpdaterPlatformSpecific(m_installation, m_download, scriptName,
        u"quillery"_s, nullptr, m_root.filePath(u"update-log"_s));
}

QStringList TestUpdaterLaunch::record() const
{
    QFile file(m_record);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromLocal8Bit(file.readAll()).split(u'\n', Qt::SkipEmptyParts);
}

void TestUpdaterLaunch::startsFromInstallation()
{
    download({ File { u"bin/quillery"_s, "new program" } }, { u"Updater"_s });
    DialogCloser dialogs;
    QVERIFY(launch());
    QTRY_VERIFY(QFileInfo::exists(m_record));
    const QStringList lines = record();
    // Six arguments, then the PWD and LD_LIBRARY_PATH lines.
    QCOMPARE(lines.size(), 8);
    QCOMPARE(lines.mid(0, 4),
        (QStringList { u"AppFileName=quillery"_s, u"CurrentDir="_s + m_installation,
            u"TempDir="_s + m_download, u"UpdateScriptFileName=file_list.xml"_s }));
    QVERIFY(lines.at(4).startsWith(u"StartCode="_s));
    // "StartCode=" has 10 characters, so the code itself must have 36. Its value is not compared.
    QCOMPARE(lines.at(4).size(), 10 + 36);
    // The updater is given the process ID of the program that starts it, here the test itself.
    QCOMPARE(lines.at(5), u"PID=%1"_s.arg(QCoreApplication::applicationPid()));
    QCOMPARE(lines.at(6), u"PWD="_s + m_installation);
    QCOMPARE(lines.at(7), u"LD_LIBRARY_PATH=unset"_s);
    QVERIFY(!QFileInfo::exists(m_download + u"/up.tmp"_s));
    QVERIFY(dialogs.texts.isEmpty());
}

void TestUpdaterLaunch::copiesDependenciesFirst_data()
{
    QTest::addColumn<QByteArray>("inherited");
    QTest::addColumn<QString>("tail");

    QTest::newRow("no library path before") << QByteArray() << QString();
    // Split at the colons, the value gives "/opt/a", "", "/opt/b" and "". The two empty elements
    // go, and the leading colon of the expected tail joins the rest to the copies' folders.
    QTest::newRow("empty elements dropped") << QByteArray("/opt/a::/opt/b:") << u":/opt/a:/opt/b"_s;
}

void TestUpdaterLaunch::copiesDependenciesFirst()
{
    QFETCH(QByteArray, inherited);
    QFETCH(QString, tail);
    if (!inherited.isEmpty())
        qputenv("LD_LIBRARY_PATH", inherited);
    // download() writes the Updater without execute permission, so the ExeOwner check further down
    // shows that the copy gained it. The library is not part of the download: PARENT_DIR stands
    // for the folder above app/bin, which makes its source app/lib/a.so.
    download({ File { u"Updater"_s, standInUpdater, {}, {}, 0x7700 } },
        { u"Updater"_s, u"PARENT_DIR/lib/a.so"_s });
    DialogCloser dialogs;
    const bool started = launch();
    // Reset before the first check, since a failing QVERIFY returns at once and would leave the
    // variable set for later tests.
    qunsetenv("LD_LIBRARY_PATH");
    QVERIFY(started);
    const QString updaterDirectory = m_download + u"/up.tmp"_s;
    QTRY_VERIFY(QFileInfo::exists(m_record));
    const QStringList lines = record();
    QCOMPARE(lines.size(), 8);
    QCOMPARE(lines.at(6), u"PWD="_s + updaterDirectory);
    // The copies' folders first, in the order they were needed; never an empty element, which
    // would make the linker search the working directory.
    QCOMPARE(lines.at(7),
        u"LD_LIBRARY_PATH="_s + updaterDirectory + u':' + updaterDirectory + u"/PARENT_DIR/lib"_s
            + tail);
    // In the copy, PARENT_DIR is kept as a literal folder name, so the library stays inside
    // up.tmp.
    QFile copied(updaterDirectory + u"/PARENT_DIR/lib/a.so"_s);
    QVERIFY(copied.open(QIODevice::ReadOnly));
    QCOMPARE(copied.readAll(), QByteArray("installed library"));
    QVERIFY(QFileInfo(updaterDirectory + u"/Updater"_s).permissions().testFlag(QFile::ExeOwner));
    // Only the child's environment changed.
    QCOMPARE(qgetenv("LD_LIBRARY_PATH"), QByteArray());
    QVERIFY(dialogs.texts.isEmpty());
}

void TestUpdaterLaunch::refusedLaunch_data()
{
    // "change" selects what is altered after a valid download; "details" must appear in the
    // dialog's informative text.
    QTest::addColumn<QString>("change");
    QTest::addColumn<QString>("details");

    QTest::newRow("a file changed after the download") << u"file"_s << u"failed its check"_s;
    QTest::newRow("a script changed after the download") << u"script"_s << u"failed its check"_s;
    QTest::newRow("the updater told of an unsigned script")
        << u"unsigned script"_s << u"failed its check"_s;
    QTest::newRow("a folder others may enter") << u"folder"_s << u"failed its check"_s;
    QTest::newRow("a missing installed dependency")
        << u"dependency"_s << u"Unable to copy files needed for update"_s;
    QTest::newRow("no updater to start") << u"updater"_s << u"Unable to start the updater"_s;
}

void TestUpdaterLaunch::refusedLaunch()
{
    QFETCH(QString, change);
    QFETCH(QString, details);
    download({ File { u"Updater"_s, standInUpdater }, File { u"bin/quillery"_s, "new" } },
        { u"Updater"_s, u"PARENT_DIR/lib/a.so"_s });
    // The signature and script were made from the original content, so either edit breaks the
    // match. The rows "updater" and "unsigned script" fit no branch here and are prepared further
    // down.
    if (change == u"file"_s)
        QVERIFY(writeFile(m_download + u"/bin/quillery"_s, "changed"));
    else if (change == u"script"_s)
        QVERIFY(writeFile(m_download + u"/file_list.xml"_s,
            SignedUpdate::script({ File { u"Updater"_s, standInUpdater } })));
    else if (change == u"folder"_s)
        QVERIFY(QFile::setPermissions(m_download,
            QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadOther
                | QFile::ExeOther));
    else if (change == u"dependency"_s)
        QVERIFY(QFile::remove(m_root.filePath(u"app/lib/a.so"_s)));
    DialogCloser dialogs;
    if (change == u"updater"_s) {
        // Without dependencies the installation's own updater starts, and there is none.
        QDir(m_download).removeRecursively();
        // Repeats the download without an Updater file or dependencies. The old folder had to go
        // first because download() insists on creating it.
        download({ File { u"bin/quillery"_s, "new" } });
        QVERIFY(QFile::remove(m_installation + u"/Updater"_s));
    }
    QString scriptName = u"file_list.xml"_s;
    if (change == u"unsigned script"_s) {
        // The signed script stays as it came; the updater would be told of another one.
        scriptName = u"other.xml"_s;
        // This script is well formed but has no signature file of its own, while file_list.xml and
        // its signature still match.
        QVERIFY(writeFile(m_download + u'/' + scriptName,
            SignedUpdate::script({ File { u"Updater"_s, standInUpdater } })));
    }
    QVERIFY(!launch(scriptName));
    QCOMPARE(dialogs.texts.size(), 1);
    QVERIFY2(dialogs.texts.first().contains(details), qPrintable(dialogs.texts.first()));
    QVERIFY(dialogs.texts.first().contains(u"update log"_s));
    // A started updater would write its record a little later, so an immediate check could pass
    // too early.
    QTest::qWait(200);
    QVERIFY(!QFileInfo::exists(m_record));
}

// Relies on state that outlives a single call within the process. The other tests use
// runUpdaterPlatformSpecific() instead; an earlier startUpdater() call in this program would use
// up the one attempt, and the first dialog expected here would not appear.
void TestUpdaterLaunch::startsOncePerRun()
{
    DialogCloser dialogs;
    // Nothing was downloaded there: the first call fails with its dialog ...
    QVERIFY(!UpdateDownloader::startUpdater(m_download, nullptr, m_root.filePath(u"update-log"_s)));
    QCOMPARE(dialogs.texts.size(), 1);
    // ... and every later one returns at once, without a word.
    download({ File { u"bin/quillery"_s, "new" } });
    // The download is now present and signed, so the refusal comes from the earlier call and not
    // from the folder's content.
    QVERIFY(!UpdateDownloader::startUpdater(m_download, nullptr, m_root.filePath(u"update-log"_s)));
    QCOMPARE(dialogs.texts.size(), 1);
}

QTEST_MAIN(TestUpdaterLaunch)
#include "tst_UpdaterLaunch.moc"
