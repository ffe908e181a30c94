#include <shared/DesktopServices.h>

#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

const char libraryPath[] = "LD_LIBRARY_PATH";
const char originalLibraryPath[] = "LD_LIBRARY_PATH_ORIGINAL";
const char ownLibraryPath[] = "LD_LIBRARY_PATH_QUILLERY";

// A null value unsets the variable.
void setVariable(const char *name, const QByteArray &value)
{
    // Null and empty differ here: an empty but non-null array sets the variable to an empty
    // string, a state the data rows tell apart from unset.
    if (value.isNull())
        qunsetenv(name);
    else
        qputenv(name, value);
}

QByteArray variable(const char *name)
{
    return qEnvironmentVariableIsSet(name) ? qgetenv(name) : QByteArray();
}

// Stands in for the desktop's handlers: records the URLs and the library path they see.
class UrlRecorder : public QObject
{
    Q_OBJECT
public:
    QList<QUrl> urls;
    QList<QByteArray> libraryPaths;

public Q_SLOTS:
    void open(const QUrl &url)
    {
        urls.append(url);
        // Read while the handler runs, so this is the value in force during the call, before a
        // guard puts the old one back.
        libraryPaths.append(variable(libraryPath));
    }
};

class TestDesktopServices : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    // Qt Test calls this before each test function and again before each data row, so the
    // recorder's counts start at zero every time.
    void init();
    void cleanupTestCase();
    void onlyWebAndMailOpenUnconfirmed_data();
    void onlyWebAndMailOpenUnconfirmed();
    void desktopLibraryPath_data();
    void desktopLibraryPath();
    void nestedGuardRestoresOurPath();
    void childEnvironmentLeavesOursAlone();
    void revealFallsBackInOrder_data();
    void revealFallsBackInOrder();

private:
    UrlRecorder m_recorder;
    QTemporaryDir m_bin; // stand-ins for dbus-send and dolphin, first on PATH
    // PATH as it was before the scripts' folder went in front, kept for cleanupTestCase().
    QByteArray m_path;
};

} // namespace

void TestDesktopServices::initTestCase()
{
    // Schemes that must be refused get the handler too: a URL let through by mistake is then
    // recorded instead of starting a program, and openConfirmedUrl() can be seen to open it.
    for (const char *scheme : { "http", "https", "mailto", "file", "smb", "javascript", "ftp" })
        QDesktopServices::setUrlHandler(QString::fromLatin1(scheme), &m_recorder, "open");

    // Each stand-in writes its arguments, one a line, to $FAKE_OUT/<name> and exits with
    // $FAKE_STATUS.
    for (const QString &name : { u"dbus-send"_s, u"dolphin"_s }) {
        QFile script(m_bin.filePath(name));
        QVERIFY(script.open(QIODevice::WriteOnly));
        // The output is written under a temporary name and then renamed, so a test that waits for
        // the file to exist cannot read it half written.
        script.write("#!/bin/sh\nprintf '%s\\n' \"$@\" > \"$FAKE_OUT/" + name.toUtf8()
            + ".tmp\"\nmv \"$FAKE_OUT/" + name.toUtf8() + ".tmp\" \"$FAKE_OUT/" + name.toUtf8()
            + "\"\nexit ${FAKE_STATUS:-0}\n");
        // Closing flushes the script, and Linux refuses to execute a file that is still open for
        // writing.
        script.close();
        script.setPermissions(script.permissions() | QFile::ExeOwner);
    }
    m_path = qgetenv("PATH");
    // The scripts win over installed programs of the same name. The old PATH stays behind them
    // because the scripts themselves call mv.
    qputenv("PATH", QFile::encodeName(m_bin.path()) + ':' + m_path);
}

void TestDesktopServices::init()
{
    m_recorder.urls.clear();
    m_recorder.libraryPaths.clear();
}

void TestDesktopServices::cleanupTestCase()
{
    qputenv("PATH", m_path);
}

void TestDesktopServices::onlyWebAndMailOpenUnconfirmed_data()
{
    QTest::addColumn<QUrl>("url");
    QTest::addColumn<bool>("opens");
    QTest::newRow("http") << QUrl(u"http://example.org/a"_s) << true;
    // QUrl lower-cases the scheme when it parses, so this URL still reaches the handler registered
    // for "https".
    QTest::newRow("https") << QUrl(u"HTTPS://example.org/a"_s) << true;
    QTest::newRow("mailto") << QUrl(u"mailto:ada@example.org"_s) << true;
    QTest::newRow("file") << QUrl(u"file:///usr/bin/env"_s) << false;
    QTest::newRow("smb") << QUrl(u"smb://host/share"_s) << false;
    QTest::newRow("javascript") << QUrl(u"javascript:alert(1)"_s) << false;
    QTest::newRow("ftp") << QUrl(u"ftp://example.org/x"_s) << false;
}

void TestDesktopServices::onlyWebAndMailOpenUnconfirmed()
{
    QFETCH(QUrl, url);
    QFETCH(bool, opens);
    QCOMPARE(DesktopServices::openUrl(url), opens);
    // The return value alone would not show that a refused URL stayed away from the handler.
    QCOMPARE(m_recorder.urls.size(), opens ? 1 : 0);

    // The confirmed call opens each row's URL, whatever its scheme. For the http row the recorder
    // then holds two entries, for the file row one, so the last entry is the one to look at.
    QVERIFY(DesktopServices::openConfirmedUrl(url));
    QCOMPARE(m_recorder.urls.last(), url);
}

void TestDesktopServices::desktopLibraryPath_data()
{
    QTest::addColumn<QByteArray>("path"); // null: unset
    QTest::addColumn<QByteArray>("original");
    QTest::addColumn<QByteArray>("own");
    QTest::addColumn<QByteArray>("pathForChild");
    QTest::addColumn<QByteArray>("pathAfter");
    QTest::addColumn<QByteArray>("ownAfter");
    const QByteArray unset;
    // Set but empty, as opposed to unset.
    const QByteArray empty("");
    // With A set and B as the desktop's path, the handler sees B. Afterwards A is back, and the
    // third variable, unset before, stays behind as an empty string.
    QTest::newRow("desktop's path for the child") << QByteArray("A") << QByteArray("B") << unset
                                                  << QByteArray("B") << QByteArray("A") << empty;
    // Without a desktop's path the environment is not touched: writing it races with the
    // threads that read it.
    QTest::newRow("no desktop path")
        << QByteArray("A") << unset << unset << QByteArray("A") << QByteArray("A") << unset;
    QTest::newRow("unset after an earlier guard")
        << unset << unset << empty << unset << unset << empty;
    // There was no path to return to, yet afterwards the variable is set and empty, not unset: B
    // must not remain for this process.
    QTest::newRow("desktop's path does not stay")
        << unset << QByteArray("B") << unset << QByteArray("B") << empty << empty;
}

void TestDesktopServices::desktopLibraryPath()
{
    QFETCH(QByteArray, path);
    QFETCH(QByteArray, original);
    QFETCH(QByteArray, own);
    QFETCH(QByteArray, pathForChild);
    QFETCH(QByteArray, pathAfter);
    QFETCH(QByteArray, ownAfter);
    // All three variables are set or unset for each row, so nothing carries over from the row
    // before or from the environment the test was started in.
    setVariable(libraryPath, path);
    setVariable(originalLibraryPath, original);
    setVariable(ownLibraryPath, own);

    QVERIFY(DesktopServices::openUrl(QUrl(u"https://example.org"_s)));
    // Comparing the whole list also proves that the handler was called exactly once.
    QCOMPARE(m_recorder.libraryPaths, QList<QByteArray> { pathForChild });
    QCOMPARE(variable(libraryPath), pathAfter);
    // QByteArray compares null and empty as equal, so the next comparison cannot tell an unset
    // variable from an empty one. This line does.
    QCOMPARE(qEnvironmentVariableIsSet(ownLibraryPath), !ownAfter.isNull());
    QCOMPARE(variable(ownLibraryPath), ownAfter);

    qunsetenv(libraryPath);
    qunsetenv(originalLibraryPath);
    qunsetenv(ownLibraryPath);
}

void TestDesktopServices::nestedGuardRestoresOurPath()
{
    qputenv(libraryPath, "A");
    qputenv(originalLibraryPath, "B");
    {
        ScopedLibraryPathReset outer;
        {
            // The inner guard starts when the path is already B. It must neither take B for our
            // own path nor put A back when it ends, because the outer scope still needs B.
            ScopedLibraryPathReset inner;
            QCOMPARE(qgetenv(libraryPath), QByteArray("B"));
        }
        QCOMPARE(qgetenv(libraryPath), QByteArray("B"));
    }
    // Only the end of the outermost guard brings A back.
    QCOMPARE(qgetenv(libraryPath), QByteArray("A"));
    qunsetenv(libraryPath);
    qunsetenv(originalLibraryPath);
    qunsetenv(ownLibraryPath);
}

void TestDesktopServices::childEnvironmentLeavesOursAlone()
{
    qputenv(libraryPath, "A");
    qputenv(originalLibraryPath, "B");
    // The desktop's path is put into the returned environment only. The next two checks show that
    // the process keeps A and that, unlike with a guard, no extra variable is left behind.
    QCOMPARE(ScopedLibraryPathReset::childEnvironment().value(u"LD_LIBRARY_PATH"_s), u"B"_s);
    QCOMPARE(qgetenv(libraryPath), QByteArray("A"));
    QVERIFY(!qEnvironmentVariableIsSet(ownLibraryPath));
    qunsetenv(originalLibraryPath);
    // Without a desktop's path the child gets ours unchanged.
    QCOMPARE(ScopedLibraryPathReset::childEnvironment().value(u"LD_LIBRARY_PATH"_s), u"A"_s);
    qunsetenv(libraryPath);
}

void TestDesktopServices::revealFallsBackInOrder_data()
{
    QTest::addColumn<int>("dbusStatus");
    QTest::addColumn<QByteArray>("kdeVersion");
    QTest::addColumn<QString>("shownBy"); // "dbus-send", "dolphin" or "folder"
    QTest::newRow("file manager service") << 0 << QByteArray() << u"dbus-send"_s;
    // Status 1 makes the first script fail, which leads on to the fallbacks. Session version 4
    // then picks dolphin, and without a version the containing folder is opened as a URL.
    QTest::newRow("kde 4 without service") << 1 << QByteArray("4") << u"dolphin"_s;
    QTest::newRow("other desktop without service") << 1 << QByteArray() << u"folder"_s;
}

void TestDesktopServices::revealFallsBackInOrder()
{
    QFETCH(int, dbusStatus);
    QFETCH(QByteArray, kdeVersion);
    QFETCH(QString, shownBy);
    QTemporaryDir out;
    qputenv("FAKE_OUT", QFile::encodeName(out.path()));
    // Both scripts read this status, so in the KDE 4 row dolphin also exits with 1, after it has
    // written its arguments.
    qputenv("FAKE_STATUS", QByteArray::number(dbusStatus));
    setVariable("KDE_SESSION_VERSION", kdeVersion);
    // The comma matters: dbus-send separates array elements with commas, so a plain one would
    // split the URL in two. It has to arrive as %2C, and the blank as %20.
    const QString file = out.filePath(u"a,b c.pdf"_s);

    DesktopServices::linuxSelectInFileBrowser(file);

    QStringList dbusArguments;
    QFile dbus(out.filePath(u"dbus-send"_s));
    // Opened without waiting: the call needs the exit status of dbus-send to choose a fallback, so
    // the output must exist once it returns. The output of dolphin is waited for further down.
    QVERIFY(dbus.open(QIODevice::ReadOnly));
    dbusArguments = QString::fromUtf8(dbus.readAll()).split(u'\n', Qt::SkipEmptyParts);
    QCOMPARE(dbusArguments,
        (QStringList { u"--print-reply"_s, u"--dest=org.freedesktop.FileManager1"_s,
            u"/org/freedesktop/FileManager1"_s, u"org.freedesktop.FileManager1.ShowItems"_s,
            u"array:string:file://"_s + QString(out.path()).replace(u" "_s, u"%20"_s)
                + u"/a%2Cb%20c.pdf"_s,
            u"string:QuilleryDesktop"_s }));

    const QString dolphinOutput = out.filePath(u"dolphin"_s);
    if (shownBy == u"dolphin"_s) {
        QTRY_VERIFY(QFile::exists(dolphinOutput));
        QFile dolphin(dolphinOutput);
        QVERIFY(dolphin.open(QIODevice::ReadOnly));
        // The script prints one argument a line, so this also shows that the path with its blank
        // arrived as a single argument.
        QCOMPARE(QString::fromUtf8(dolphin.readAll()), u"--select\n"_s + file + u'\n');
    } else if (shownBy == u"folder"_s) {
        QTRY_COMPARE(m_recorder.urls, QList<QUrl> { QUrl::fromLocalFile(out.path()) });
    }
    if (shownBy != u"folder"_s) {
        // Gives a handler call that was queued by mistake the chance to arrive before the list is
        // checked for being empty.
        QCoreApplication::processEvents();
        QVERIFY(m_recorder.urls.isEmpty());
    }
    if (shownBy != u"dolphin"_s)
        QVERIFY(!QFile::exists(dolphinOutput));
    qunsetenv("KDE_SESSION_VERSION");
    qunsetenv("FAKE_STATUS");
}

QTEST_MAIN(TestDesktopServices)
#include "tst_DesktopServices.moc"
