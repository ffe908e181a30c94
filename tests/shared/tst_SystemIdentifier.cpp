#include <shared/DebugLog.h>
#include <shared/FileDebugLog.h>
#include <shared/GlobalSettings.h>
#include <shared/SettingStore.h>
#include <shared/SystemIdentifier.h>

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTextStream>

using namespace Qt::StringLiterals;

namespace {
const char ChildArgument[] = "--identifier-child";

// The child's side, one run of the program: prints what identifier() gives, one per line.
int runChild(int argc, char *argv[], const QString &mode)
{
    QCoreApplication application(argc, argv);
    QCoreApplication::setOrganizationName(u"QuilleryTest"_s);
    QCoreApplication::setApplicationName(u"SystemIdentifier"_s);
    // With the child's error output, which the test shows when the child fails; the home holds
    // only what the run wrote of its settings.
    if (auto *log = dynamic_cast<FileDebugLog *>(applicationDebugLog()))
        log->setLogFilePath(u"stderr"_s);
    QTextStream out(stdout);
    if (mode == u"other-format") {
        out << SystemIdentifier::identifier(SystemIdentifier::Format(1)) << '\n';
        return 0;
    }
    out << SystemIdentifier::identifier(SystemIdentifier::InstallId) << '\n';
    if (mode == u"change") {
        Settings::global()->setValue(
            Settings::General_InstallIdentifier, u"changed"_s, Settings::Persistent);
        out << SystemIdentifier::identifier(SystemIdentifier::InstallId) << '\n';
    }
    // No explicit sync: what was written must reach the file when the application object ends.
    return 0;
}

// Everything the child wrote below the temporary home, concatenated.
QByteArray settingsFiles(const QString &home)
{
    QByteArray all;
    QDirIterator it(home, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile file(it.next());
        if (file.open(QIODevice::ReadOnly))
            all += file.readAll();
    }
    return all;
}
} // namespace

class TestSystemIdentifier : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void madeOnceAndKept();
    void otherFormatIsEmptyAndTouchesNothing();

private:
    QStringList run(const QString &home, const QString &mode);
};

QStringList TestSystemIdentifier::run(const QString &home, const QString &mode)
{
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(u"HOME"_s, home);
    environment.insert(u"XDG_CONFIG_HOME"_s, home + u"/config"_s);
    environment.insert(u"XDG_DATA_HOME"_s, home + u"/data"_s);
    child.setProcessEnvironment(environment);
    child.start(
        QCoreApplication::applicationFilePath(), { QString::fromLatin1(ChildArgument), mode });
    if (!child.waitForFinished(60000) || child.exitStatus() != QProcess::NormalExit
        || child.exitCode() != 0)
        return { u"child failed"_s, QString::fromLocal8Bit(child.readAllStandardError()) };
    return QString::fromUtf8(child.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
}

void TestSystemIdentifier::madeOnceAndKept()
{
    QTemporaryDir home;
    const QStringList first = run(home.path(), u"print"_s);
    QCOMPARE(first.size(), 1);
    static const QRegularExpression uuid(
        u"^[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}$"_s);
    QVERIFY2(uuid.match(first.first()).hasMatch(), qPrintable(first.first()));
    QVERIFY(settingsFiles(home.path()).contains("installIdentifier=" + first.first().toLatin1()));

    QCOMPARE(run(home.path(), u"print"_s), first);
    // A change of the setting during a run is not seen before the next run.
    QCOMPARE(run(home.path(), u"change"_s), (QStringList { first.first(), first.first() }));
    QCOMPARE(run(home.path(), u"print"_s), QStringList { u"changed"_s });
}

void TestSystemIdentifier::otherFormatIsEmptyAndTouchesNothing()
{
    QTemporaryDir home;
    QCOMPARE(run(home.path(), u"other-format"_s), QStringList());
    QVERIFY(!settingsFiles(home.path()).contains("installIdentifier"));
}

int main(int argc, char *argv[])
{
    if (argc == 3 && qstrcmp(argv[1], ChildArgument) == 0)
        return runChild(argc, argv, QString::fromLocal8Bit(argv[2]));
    QCoreApplication application(argc, argv);
    TestSystemIdentifier test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_SystemIdentifier.moc"
