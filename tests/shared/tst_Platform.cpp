/*
 * Checks the static functions of Platform: the operating system used for styling, system names,
 * desktop detection, the version string and the warning for missing operations. The styling
 * system, the environment variable and the message handler are shared by the whole process, so the
 * tests that change them put them back or clear them. The expected styling default and the
 * "Linux-" prefix tie these tests to a Linux host.
 */
#include <shared/Platform.h>

#include <QTest>

using namespace Qt::StringLiterals;

class TestPlatform : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void stylingDefaultsToLinuxUntilSet();
    void operatingSystemNames_data();
    void operatingSystemNames();
    void desktopEnvironment_data();
    void desktopEnvironment();
    void versionStringNamesTheKernel();
    void warningNamesTheMissingOperation();
};

// Runs first: the first read fixes the default.
void TestPlatform::stylingDefaultsToLinuxUntilSet()
{
    QCOMPARE(Platform::stylingOperatingSystem(), Platform::Linux);
    QCOMPARE(Platform::stylingOperatingSystemIconPrefix(), u"linux"_s);
    Platform::setStylingOperatingSystem(Platform::Mac);
    QCOMPARE(Platform::stylingOperatingSystemIconPrefix(), u"mac"_s);
    // A number outside the enumerators must give the "unknown" prefix rather than that of a real
    // system.
    Platform::setStylingOperatingSystem(Platform::OperatingSystem(7));
    QCOMPARE(Platform::stylingOperatingSystemIconPrefix(), u"unknown"_s);
    // Puts back the default, as the setting lasts for the rest of the process.
    Platform::setStylingOperatingSystem(Platform::Linux);
}

void TestPlatform::operatingSystemNames_data()
{
    QTest::addColumn<int>("os");
    QTest::addColumn<QString>("name");
    // Plain integers allow a row beyond the last enumerator, and they also pin the enumerators'
    // numbers: reordering the enum breaks these rows.
    QTest::newRow("unknown") << 0 << u"Unknown"_s;
    QTest::newRow("windows") << 1 << u"Windows"_s;
    QTest::newRow("linux") << 2 << u"Linux"_s;
    QTest::newRow("mac") << 3 << u"Mac"_s;
    QTest::newRow("out of range") << 4 << u"Unknown"_s;
}

void TestPlatform::operatingSystemNames()
{
    QFETCH(int, os);
    QFETCH(QString, name);
    QCOMPARE(Platform::operatingSystemString(Platform::OperatingSystem(os)), name);
}

void TestPlatform::desktopEnvironment_data()
{
    // QByteArray("") is empty but not null, so the "empty" row sets the variable to nothing, while
    // QByteArray() removes it.
    QTest::addColumn<QByteArray>("sessionVersion"); // null: unset
    QTest::addColumn<int>("environment");
    QTest::newRow("kde 4") << QByteArray("4") << int(Platform::Kde4);
    QTest::newRow("kde 5") << QByteArray("5") << int(Platform::OtherDesktop);
    QTest::newRow("empty") << QByteArray("") << int(Platform::OtherDesktop);
    QTest::newRow("not a number") << QByteArray("four") << int(Platform::OtherDesktop);
    // Decimal, as the file dialogs read it too.
    QTest::newRow("hexadecimal") << QByteArray("0x4") << int(Platform::OtherDesktop);
    // Read as decimal, "04" is 4 and matches, whereas "0x4" does not parse; detecting the base
    // from the prefix would accept both.
    QTest::newRow("leading zero") << QByteArray("04") << int(Platform::Kde4);
    QTest::newRow("unset") << QByteArray() << int(Platform::OtherDesktop);
}

void TestPlatform::desktopEnvironment()
{
    QFETCH(QByteArray, sessionVersion);
    QFETCH(int, environment);
    if (sessionVersion.isNull())
        qunsetenv("KDE_SESSION_VERSION");
    else
        qputenv("KDE_SESSION_VERSION", sessionVersion);
    QCOMPARE(int(Platform::linuxDesktopEnvironment()), environment);
    // Cleared so that no row's value leaks into later tests.
    qunsetenv("KDE_SESSION_VERSION");
}

void TestPlatform::versionStringNamesTheKernel()
{
    QVERIFY(!Platform::osVersion().isEmpty());
    // A version that could not be parsed would have no major number above 0.
    QVERIFY(Platform::osVersion().major() > 0);
    QVERIFY(Platform::operatingSystemVersionString().startsWith(u"Linux-"_s));
}

namespace {
// A message handler is a plain function pointer and can capture nothing, so the caught messages
// are kept at namespace scope.
QList<QPair<QtMsgType, QString>> messages;
void keepMessage(QtMsgType type, const QMessageLogContext &, const QString &message)
{
    messages.append({ type, message });
}
} // namespace

// The test's own message check is blind to a trailing blank: the text is caught as written.
void TestPlatform::warningNamesTheMissingOperation()
{
    messages.clear();
    const QtMessageHandler previous = qInstallMessageHandler(keepMessage);
    Platform::warnNotImplemented("bool SystemUtils::isProcessRunning(const QString&)");
    // Restored before the checks, because a failing QCOMPARE returns at once and would leave
    // keepMessage installed.
    qInstallMessageHandler(previous);
    QCOMPARE(messages.size(), 1);
    QCOMPARE(messages.first().first, QtWarningMsg);
    QCOMPARE(messages.first().second,
        u"bool SystemUtils::isProcessRunning(const QString&) is not implemented on this platform. "_s);
}

QTEST_GUILESS_MAIN(TestPlatform)
#include "tst_Platform.moc"
