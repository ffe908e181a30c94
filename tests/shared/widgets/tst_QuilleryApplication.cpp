/*
 * Checks the names, icon, launcher paths and stored executable path that QuilleryApplication
 * provides. The program's own main function builds a real QuilleryApplication before the slots
 * run, so they read the application-wide state that is in place after its construction. The
 * launcher cases steer the result through the QUILLERY_GENERIC environment variable. The settings
 * cases compare the inode of a file before and after a call, which tells a rewritten file from one
 * left alone.
 */
#include <shared/widgets/QuilleryApplication.h>

#include <common/TestMain.h>

#include <QFile>
#include <QIcon>
#include <QPixmap>
#include <QRegularExpression>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

using namespace Qt::StringLiterals;

class TestQuilleryApplication : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void identity();
    void launcher_data();
    void launcher();
    void windowIconAtTheSizesItIsShown();
    void executablePathWrittenOnlyWhenItChanged_data();
    void executablePathWrittenOnlyWhenItChanged();
};

namespace {

// A settings file is rewritten as a new file put in the old one's place: a new inode.
ino_t fileIdentity(const QString &path)
{
    // The keyword struct is needed because stat is also the name of the function. A failed call
    // gives 0, which the caller rejects before it compares anything.
    struct stat info {};
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_ino : 0;
}

} // namespace

void TestQuilleryApplication::identity()
{
    QCOMPARE(QCoreApplication::organizationName(), u"Quillery Ltd."_s);
    QCOMPARE(QCoreApplication::applicationName(), u"Quillery Desktop"_s);
    QVERIFY(!QCoreApplication::organizationDomain().isEmpty());
    // Exactly two groups of digits pass, such as 3.12; a third group as in 3.12.1 or a suffix
    // fails.
    QVERIFY(QRegularExpression(u"^\\d+\\.\\d+$"_s)
                .match(QCoreApplication::applicationVersion())
                .hasMatch());
    QVERIFY(QRegularExpression(u"^[0-9a-f]{7}$"_s)
                .match(QuilleryApplication::buildVersion())
                .hasMatch());
    QVERIFY(QCoreApplication::testAttribute(Qt::AA_DontShowIconsInMenus));
}

void TestQuilleryApplication::launcher_data()
{
    QTest::addColumn<QByteArray>("generic"); // null: unset
    QTest::addColumn<QString>("filePath"); // empty: the executable's own path
    QTest::addColumn<QString>("dirPath");
    const QString ownDir = QCoreApplication::applicationDirPath();
    QTest::newRow("unset") << QByteArray() << QString() << ownDir;
    // QByteArray("") is empty but not null, so launcher() sets the variable to an empty value
    // instead of removing it. Both rows expect the same fallback.
    QTest::newRow("empty") << QByteArray("") << QString() << ownDir;
    QTest::newRow("launcher") << QByteArray("/opt/quillery/bin/quillery-launcher")
                              << u"/opt/quillery/bin/quillery-launcher"_s << u"/opt/quillery/bin"_s;
}

void TestQuilleryApplication::launcher()
{
    QFETCH(QByteArray, generic);
    QFETCH(QString, filePath);
    QFETCH(QString, dirPath);
    if (generic.isNull())
        qunsetenv("QUILLERY_GENERIC");
    else
        qputenv("QUILLERY_GENERIC", generic);
    QCOMPARE(QuilleryApplication::launcherFilePath(),
        filePath.isEmpty() ? QCoreApplication::applicationFilePath() : filePath);
    QCOMPARE(QuilleryApplication::launcherDirPath(), dirPath);
    // The environment belongs to the whole process, so the variable is cleared for the tests that
    // follow.
    qunsetenv("QUILLERY_GENERIC");
}

// The window's title bar and task bar, the tab of the library and the About box show the
// program's own mark.
void TestQuilleryApplication::windowIconAtTheSizesItIsShown()
{
    const QIcon icon = QApplication::windowIcon();
    for (const int side : { 16, 32, 128 }) {
        const QPixmap shown = icon.pixmap(QSize(side, side));
        QVERIFY2(shown.size() == QSize(side, side), qPrintable(QString::number(side)));
        // A pixmap can have the right size and still be blank; a centre pixel with some opacity
        // rules that out.
        QVERIFY(shown.toImage().pixelColor(side / 2, side / 2).alpha() > 0);
    }
    // On a display of two pixels to a point: twice as many pixels, drawn at the size asked for.
    const QPixmap sharp = icon.pixmap(QSize(32, 32), 2.0);
    QCOMPARE(sharp.size(), QSize(64, 64));
    QCOMPARE(sharp.deviceIndependentSize(), QSizeF(32, 32));
    // actualSize() may give less than was asked for but never more, so an equal result means that
    // the icon can fill 48 pixels.
    QCOMPARE(icon.actualSize(QSize(48, 48)), QSize(48, 48));
    QVERIFY(icon.availableSizes().contains(QSize(128, 128)));
}

// Builds a QuilleryApplication where QTEST_MAIN would build a plain QApplication. It has to exist
// before qExec() runs, since the slots and their data functions ask for application state such as
// the executable's path.
int QUILLERY_TEST_MAIN_FUNCTION(int argc, char *argv[])
{
    QuilleryApplication application(argc, argv);
    TestQuilleryApplication test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

void TestQuilleryApplication::executablePathWrittenOnlyWhenItChanged_data()
{
    QTest::addColumn<QString>("stored"); // null: none
    QTest::addColumn<bool>("rewritten");
    QTest::newRow("unchanged") << QCoreApplication::applicationFilePath() << false;
    QTest::newRow("moved") << u"/opt/old-place/bin/quillery"_s << true;
    QTest::newRow("none") << QString() << true;
}

void TestQuilleryApplication::executablePathWrittenOnlyWhenItChanged()
{
    QFETCH(QString, stored);
    QFETCH(bool, rewritten);
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString file = folder.filePath(u"settings.conf"_s);
    {
        // The destructor at the end of this block writes the pending values to disk, so the file
        // is there when its inode is read.
        QSettings settings(file, QSettings::IniFormat);
        settings.setValue(u"General/httpServerPort"_s, 40123);
        if (!stored.isNull())
            settings.setValue(u"ExecutablePath"_s, stored);
    }
    const ino_t before = fileIdentity(file);
    QVERIFY(before != 0);

    {
        QSettings settings(file, QSettings::IniFormat);
        QuilleryApplication::recordExecutablePath(settings);
        // Forces a pending change out before the inodes are compared. With nothing changed there
        // is nothing to write, and the file keeps its inode.
        settings.sync();
        QCOMPARE(settings.status(), QSettings::NoError);
    }
    // Equal inodes make the left side false, which the unchanged row expects; the moved and none
    // rows expect a new file.
    QCOMPARE(fileIdentity(file) != before, rewritten);
    const QSettings written(file, QSettings::IniFormat);
    QCOMPARE(written.value(u"ExecutablePath"_s).toString(), QCoreApplication::applicationFilePath());
    // The port has nothing to do with the path and has to survive the rewrite.
    QCOMPARE(written.value(u"General/httpServerPort"_s).toInt(), 40123);
}

#include "tst_QuilleryApplication.moc"
