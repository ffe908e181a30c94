#include <wordPluginInstaller/OpenOfficePluginInstaller.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// A stand-in unopkg that writes its arguments, one a line, beside itself and exits with the
// given code.
bool writeFakeUnopkg(const QString &path, int exitCode)
{
    QFile script(path);
    if (!QDir().mkpath(QFileInfo(path).absolutePath()) || !script.open(QIODevice::WriteOnly))
        return false;
    script.write(QStringLiteral("#!/bin/sh\nprintf '%s\\n' \"$@\" > \"$0.arguments\"\nexit %1\n")
                     .arg(exitCode)
                     .toUtf8());
    script.close();
    return script.setPermissions(script.permissions() | QFile::ExeOwner);
}

QStringList recordedArguments(const QString &toolPath)
{
    QFile file(toolPath + u".arguments"_s);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll()).split(u'\n', Qt::SkipEmptyParts);
}

} // namespace

class TestOpenOfficePluginInstaller : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void missingToolIsANoOp_data();
    void missingToolIsANoOp();
    void removesWithTheSuitesTool_data();
    void removesWithTheSuitesTool();
};

void TestOpenOfficePluginInstaller::missingToolIsANoOp_data()
{
    QTest::addColumn<OpenOfficeVersion::Suite>("suite");
    QTest::addColumn<QString>("nonExecutableTool"); // relative to the root; empty: none at all
    QTest::newRow("no OpenOffice") << OpenOfficeVersion::OpenOffice << QString();
    QTest::newRow("no LibreOffice") << OpenOfficeVersion::LibreOffice << QString();
    QTest::newRow("LibreOffice tool not executable")
        << OpenOfficeVersion::LibreOffice << u"usr/lib/libreoffice/program/unopkg"_s;
}

void TestOpenOfficePluginInstaller::missingToolIsANoOp()
{
    QFETCH(OpenOfficeVersion::Suite, suite);
    QFETCH(QString, nonExecutableTool);
    QTemporaryDir root;
    QVERIFY(root.isValid());
    if (!nonExecutableTool.isEmpty()) {
        QVERIFY(QDir(root.path()).mkpath(QFileInfo(nonExecutableTool).path()));
        QFile file(root.filePath(nonExecutableTool));
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    OpenOfficePluginInstaller installer(nullptr, nullptr);
    installer.setRootDirectory(root.path());
    QCOMPARE(installer.unopkgPath(suite), QString());
    // Notifying is on: a message box would block this test, so none may open.
    QCOMPARE(installer.uninstallOpenOfficePlugin(suite, OpenOfficePluginInstaller::NotifyUser),
        OpenOfficePluginInstaller::Result::NothingToDo);
}

void TestOpenOfficePluginInstaller::removesWithTheSuitesTool_data()
{
    QTest::addColumn<OpenOfficeVersion::Suite>("suite");
    QTest::addColumn<QString>("tool");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<OpenOfficePluginInstaller::Result>("result");
    QTest::newRow("LibreOffice") << OpenOfficeVersion::LibreOffice
                                 << u"usr/lib/libreoffice/program/unopkg"_s << 0
                                 << OpenOfficePluginInstaller::Result::Removed;
    QTest::newRow("OpenOffice under opt")
        << OpenOfficeVersion::OpenOffice << u"opt/openoffice4/program/unopkg"_s << 0
        << OpenOfficePluginInstaller::Result::Removed;
    QTest::newRow("tool fails") << OpenOfficeVersion::LibreOffice
                                << u"usr/lib/libreoffice/program/unopkg"_s << 1
                                << OpenOfficePluginInstaller::Result::Failed;
}

void TestOpenOfficePluginInstaller::removesWithTheSuitesTool()
{
    QFETCH(OpenOfficeVersion::Suite, suite);
    QFETCH(QString, tool);
    QFETCH(int, exitCode);
    QFETCH(OpenOfficePluginInstaller::Result, result);
    QTemporaryDir root;
    QVERIFY(root.isValid());
    const QString toolPath = root.filePath(tool);
    QVERIFY(writeFakeUnopkg(toolPath, exitCode));
    OpenOfficePluginInstaller installer(nullptr, nullptr);
    installer.setRootDirectory(root.path());
    QCOMPARE(installer.unopkgPath(suite), toolPath);
    QCOMPARE(installer.uninstallOpenOfficePlugin(suite, OpenOfficePluginInstaller::DontNotifyUser),
        result);
    QCOMPARE(recordedArguments(toolPath),
        QStringList({ u"remove"_s, OpenOfficePluginInstaller::extensionIdentifier() }));
}

QTEST_MAIN(TestOpenOfficePluginInstaller)
#include "tst_OpenOfficePluginInstaller.moc"
