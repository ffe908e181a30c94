#include <shared/widgets/QuilleryLinkHandlerInstaller.h>

#include <common/TestUtils.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// A program on PATH or beside the launcher that logs each argument on a line of its own and
// ends each call with "--".
QByteArray loggingScript(const QString &logPath)
{
    // The path stands between single quotes, so the shell takes it literally as long as it holds
    // no single quote itself. A call with the arguments a and b appends the lines a, b and --.
    return "#!/bin/sh\nfor argument in \"$@\"; do printf '%s\\n' \"$argument\" >> '"
        + logPath.toUtf8() + "'; done\necho -- >> '" + logPath.toUtf8() + "'\n";
}

// The content is written first because permissions can only be set on a file that exists; the
// owner's execute bit is then added to those it has. Callers pass folders they have not created,
// so this relies on TestUtils::writeFile() to make them.
bool writeExecutable(const QString &path, const QByteArray &content)
{
    return TestUtils::writeFile(path, content)
        && QFile::setPermissions(path, QFile::permissions(path) | QFile::ExeOwner);
}

} // namespace

class TestQuilleryLinkHandlerInstaller : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void installedWhenEntryHasPositiveVersion_data();
    void installedWhenEntryHasPositiveVersion();
    void installWritesEntryAndRegistersIt();
    void uninstallPassesOnlyTheFlag();
    void installInBackgroundLeavesTheCallerFree();
    void missingScriptFails();

private:
    // Made anew for each case, so no entry, script or log is carried over to the next one.
    std::unique_ptr<QTemporaryDir> m_dir;
    // PATH as it was before the case, kept because installWritesEntryAndRegistersIt() replaces it
    // for the whole process.
    QByteArray m_savedPath;
};

void TestQuilleryLinkHandlerInstaller::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_savedPath = qgetenv("PATH");
    qputenv("XDG_DATA_HOME", m_dir->filePath(u"data"_s).toUtf8());
}

void TestQuilleryLinkHandlerInstaller::cleanup()
{
    // Qt Test calls cleanup() after a failed case too, so resetting the variables here also covers
    // a case that returned early.
    qputenv("PATH", m_savedPath);
    qunsetenv("XDG_DATA_HOME");
    qunsetenv("QUILLERY_GENERIC");
    m_dir.reset();
}

void TestQuilleryLinkHandlerInstaller::installedWhenEntryHasPositiveVersion_data()
{
    QTest::addColumn<QByteArray>("entry"); // null: no file
    QTest::addColumn<bool>("installed");

    QTest::newRow("no entry") << QByteArray() << false;
    QTest::newRow("version 1") << QByteArray("[Desktop Entry]\nX-Quillery-Version=1\n") << true;
    QTest::newRow("version 0") << QByteArray("[Desktop Entry]\nX-Quillery-Version=0\n") << false;
    QTest::newRow("leading blank") << QByteArray(" X-Quillery-Version=1\n") << false;
    QTest::newRow("no version line") << QByteArray("[Desktop Entry]\nName=Quillery\n") << false;
    // The x is no number and -2 is not positive, so the search goes on to the 3, which counts even
    // without a final newline or a group header.
    QTest::newRow("first positive line decides")
        << QByteArray("X-Quillery-Version=x\nX-Quillery-Version=-2\nX-Quillery-Version=3") << true;
    QTest::newRow("other case") << QByteArray("x-quillery-version=1\n") << false;
}

void TestQuilleryLinkHandlerInstaller::installedWhenEntryHasPositiveVersion()
{
    QFETCH(QByteArray, entry);
    QFETCH(bool, installed);

    // Confirms that the folder lies inside the temporary one before an entry is written to it.
    QCOMPARE(QuilleryLinkHandlerInstaller::linuxPathToApplications(),
        m_dir->filePath(u"data/applications/"_s));
    if (!entry.isNull()) {
        QVERIFY(TestUtils::writeFile(
            QuilleryLinkHandlerInstaller::linuxPathToApplications() + u"quillerydesktop.desktop"_s,
            entry));
    }
    QCOMPARE(QuilleryLinkHandlerInstaller::isHandlerInstalled(), installed);
}

// Runs the installer script from the source tree with a logging xdg-mime on PATH, then compares
// the entry it wrote, the call it made and the state after removal.
void TestQuilleryLinkHandlerInstaller::installWritesEntryAndRegistersIt()
{
    // A launcher folder whose name a shell would misread.
    const QString launcherDir = m_dir->filePath(u"Quillery \"beta\" $HOME `x` 100%"_s);
    QVERIFY(QDir().mkpath(launcherDir));
    const QString script = launcherDir + u"/install-quillery-link-handler.sh"_s;
    // The script in the source tree, which the build copies beside the program.
    const QString original = QString::fromUtf8(QT_TESTCASE_SOURCEDIR)
        + u"/../../../src/shared/widgets/install-quillery-link-handler.sh"_s;
    QVERIFY(QFile::copy(original, script));
    // The script has to be executable by its owner, whatever permissions the copy brought along.
    QVERIFY(QFile::setPermissions(script, QFile::permissions(script) | QFile::ExeOwner));
    const QString launcher = launcherDir + u"/quillery"_s;
    qputenv("QUILLERY_GENERIC", launcher.toUtf8());

    const QString bin = m_dir->filePath(u"bin"_s);
    const QString log = m_dir->filePath(u"xdg-mime.log"_s);
    QVERIFY(writeExecutable(bin + u"/xdg-mime"_s, loggingScript(log)));
    // The logging xdg-mime comes before an installed one, while the system folders stay on the
    // path for the ordinary commands of the scripts.
    qputenv("PATH", bin.toUtf8() + ":/usr/bin:/bin");

    QVERIFY(!QuilleryLinkHandlerInstaller::isHandlerInstalled());
    QVERIFY(QuilleryLinkHandlerInstaller::installHandler());
    QVERIFY(QuilleryLinkHandlerInstaller::isHandlerInstalled());

    const QString entry
        = QuilleryLinkHandlerInstaller::linuxPathToApplications() + u"quillerydesktop.desktop"_s;
    // In the file a quote, dollar sign or backquote stands behind two backslashes: reading the
    // entry's string value takes away one level of escaping, and reading the quoted Exec argument
    // takes away the other. A percent sign is doubled because a single one starts a field code, so
    // 100% becomes 100%%.
    const QString escapedDir = QString(launcherDir)
                                   .replace(u"\""_s, u"\\\\\""_s)
                                   .replace(u"$"_s, u"\\\\$"_s)
                                   .replace(u"`"_s, u"\\\\`"_s)
                                   .replace(u"%"_s, u"%%"_s);
    // Only %1 is filled in. The %u has no digit, so arg() leaves it as the field code for the
    // link, and the doubled percent signs in the inserted folder name are not looked at again.
    QCOMPARE(QString::fromUtf8(TestUtils::readFile(entry)),
        u"[Desktop Entry]\n"
        "Type=Application\n"
        "Name=Quillery\n"
        "Exec=\"%1/quillery\" %u\n"
        "Terminal=false\n"
        "NoDisplay=true\n"
        "MimeType=x-scheme-handler/quillery;application/pdf;\n"
        "X-Quillery-Version=1\n"_s.arg(escapedDir));
    // The default program for the user's PDF files is left alone: the entry offers to open
    // them, nothing more.
    QCOMPARE(TestUtils::readFile(log),
        QByteArray("default\nquillerydesktop.desktop\nx-scheme-handler/quillery\n--\n"));

    // The file is checked as well as the query, since an entry left behind without a positive
    // version would also count as not installed.
    QVERIFY(QuilleryLinkHandlerInstaller::removeHandler());
    QVERIFY(!QFile::exists(entry));
    QVERIFY(!QuilleryLinkHandlerInstaller::isHandlerInstalled());
}

// Puts a logging script in the installer's place, so that the arguments themselves can be
// compared. No desktop entry is written here.
void TestQuilleryLinkHandlerInstaller::uninstallPassesOnlyTheFlag()
{
    const QString launcherDir = m_dir->filePath(u"app"_s);
    const QString log = m_dir->filePath(u"script.log"_s);
    QVERIFY(
        writeExecutable(launcherDir + u"/install-quillery-link-handler.sh"_s, loggingScript(log)));
    qputenv("QUILLERY_GENERIC", (launcherDir + u"/quillery"_s).toUtf8());

    QVERIFY(QuilleryLinkHandlerInstaller::removeHandler());
    QCOMPARE(TestUtils::readFile(log), QByteArray("-u\n--\n"));
    QVERIFY(QuilleryLinkHandlerInstaller::installHandler());
    // The script appends, so the two lines of the removal stay in front. Installing passes one
    // argument, the full path of the launcher.
    QCOMPARE(TestUtils::readFile(log),
        QByteArray("-u\n--\n") + launcherDir.toUtf8() + "/quillery\n--\n");
}

// Would the call wait for the script, the file could not appear in time: the loop would run out
// after 100 rounds of 0.05 seconds, about 5 seconds, and the script would log the word waited and
// exit with 1.
void TestQuilleryLinkHandlerInstaller::installInBackgroundLeavesTheCallerFree()
{
    // The script waits for a file that the caller writes only once the call has returned.
    const QString launcherDir = m_dir->filePath(u"app"_s);
    const QString log = m_dir->filePath(u"script.log"_s);
    const QString go = m_dir->filePath(u"go"_s);
    QVERIFY(writeExecutable(launcherDir + u"/install-quillery-link-handler.sh"_s,
        "#!/bin/sh\nfor i in $(seq 100); do [ -e '" + go.toUtf8()
            + "' ] && break; sleep 0.05; done\n[ -e '" + go.toUtf8()
            + "' ] || { echo waited >> '" + log.toUtf8() + "'; exit 1; }\nprintf '%s\\n' \"$@\" >> '"
            + log.toUtf8() + "'\n"));
    qputenv("QUILLERY_GENERIC", (launcherDir + u"/quillery"_s).toUtf8());

    QFuture<bool> installed = QuilleryLinkHandlerInstaller::installHandlerInBackground();
    // An empty file is enough, because the script only tests that it exists.
    QVERIFY(TestUtils::writeFile(go, QByteArray()));
    installed.waitForFinished();
    QVERIFY(installed.result());
    // This script writes no closing --, so the log holds the launcher path alone.
    QCOMPARE(TestUtils::readFile(log), launcherDir.toUtf8() + "/quillery\n");
}

void TestQuilleryLinkHandlerInstaller::missingScriptFails()
{
    const QString launcherDir = m_dir->filePath(u"empty"_s);
    QVERIFY(QDir().mkpath(launcherDir));
    qputenv("QUILLERY_GENERIC", (launcherDir + u"/quillery"_s).toUtf8());
    // The message has to be announced before the call that causes it. It must match in full, and
    // the test fails if it does not come.
    QTest::ignoreMessage(QtWarningMsg,
        qPrintable(u"Failed to run quillery:// link handler installer \"%1\""_s.arg(
            launcherDir + u"/install-quillery-link-handler.sh"_s)));
    QVERIFY(!QuilleryLinkHandlerInstaller::installHandler());
    QVERIFY(!QuilleryLinkHandlerInstaller::isHandlerInstalled());
}

QTEST_MAIN(TestQuilleryLinkHandlerInstaller)
#include "tst_QuilleryLinkHandlerInstaller.moc"
