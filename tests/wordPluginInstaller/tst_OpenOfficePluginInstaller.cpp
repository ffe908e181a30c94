#include <wordPluginInstaller/OpenOfficePluginInstaller.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSignalSpy>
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

// A stand-in unopkg of a suite: "list" prints the file "listing" beside it, "add" replaces that
// listing with "listing-after-add" (when there is one) and prints "add-output".
bool writeListingUnopkg(const QString &path)
{
    QFile script(path);
    if (!QDir().mkpath(QFileInfo(path).absolutePath()) || !script.open(QIODevice::WriteOnly))
        return false;
    script.write("#!/bin/sh\n"
                 "dir=$(dirname \"$0\")\n"
                 "echo \"$*\" >> \"$dir/calls\"\n"
                 "case \"$1\" in\n"
                 "list) [ -f \"$dir/listing\" ] && cat \"$dir/listing\" ;;\n"
                 "add) [ -f \"$dir/listing-after-add\" ] && cp \"$dir/listing-after-add\" "
                 "\"$dir/listing\"; [ -f \"$dir/add-output\" ] && cat \"$dir/add-output\" ;;\n"
                 "esac\n"
                 "exit 0\n");
    script.close();
    return script.setPermissions(script.permissions() | QFile::ExeOwner);
}

bool writeText(const QString &path, const QString &text)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(text.toUtf8()) == text.toUtf8().size();
}

QString listingOf(const QString &identifier, const QString &version)
{
    return u"All deployed user extensions:\n\nIdentifier: %1\n  URL: file:///x.oxt\n"
           "  Version: %2\n"_s.arg(identifier, version);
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
    void installedVersionFromTheListing_data();
    void installedVersionFromTheListing();
    void installReportsTheOutcome_data();
    void installReportsTheOutcome();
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

void TestOpenOfficePluginInstaller::installedVersionFromTheListing_data()
{
    QTest::addColumn<QString>("listing");
    QTest::addColumn<QString>("installed");
    const QString ours = OpenOfficePluginInstaller::extensionIdentifier();
    QTest::newRow("nothing listed") << QString() << QString();
    QTest::newRow("another extension only")
        << listingOf(u"org.example.Other"_s, u"1.0"_s) << QString();
    QTest::newRow("ours") << listingOf(ours, u"2.1.0"_s) << u"Quillery-2.1.0.oxt"_s;
    QTest::newRow("blanks in the version collapse")
        << listingOf(ours, u" 2.1   beta "_s) << u"Quillery-2.1 beta.oxt"_s;
    QTest::newRow("the version after our identifier, not before")
        << listingOf(u"org.example.Other"_s, u"9.9"_s) + listingOf(ours, u"2.0"_s)
        << u"Quillery-2.0.oxt"_s;
}

void TestOpenOfficePluginInstaller::installedVersionFromTheListing()
{
    QFETCH(QString, listing);
    QFETCH(QString, installed);
    QTemporaryDir root;
    const QString tool = root.filePath(u"usr/lib/libreoffice/program/unopkg"_s);
    QVERIFY(writeListingUnopkg(tool));
    if (!listing.isNull())
        QVERIFY(writeText(QFileInfo(tool).dir().filePath(u"listing"_s), listing));
    OpenOfficePluginInstaller installer(nullptr, nullptr);
    installer.setRootDirectory(root.path());
    QCOMPARE(installer.latestInstalledOpenOfficePluginVersion(OpenOfficeVersion::LibreOffice),
        installed);
}

void TestOpenOfficePluginInstaller::installReportsTheOutcome_data()
{
    QTest::addColumn<bool>("pluginFile");
    QTest::addColumn<QString>("listedAfterAdd");
    QTest::addColumn<QString>("addOutput");
    QTest::addColumn<bool>("installed");
    QTest::addColumn<QString>("warning");
    QTest::newRow("listed in this version afterwards")
        << true << u"2.1.0"_s << QString() << true << QString();
    QTest::newRow("no extension file of this version")
        << false << u"2.1.0"_s << QString() << false << u"No Quillery LibreOffice plugin"_s;
    QTest::newRow("still the old version")
        << true << u"1.0.0"_s << u"ERROR: something"_s << false << u"ERROR: something"_s;
    QTest::newRow("python bridge missing")
        << true << QString() << u"failed in uno.py"_s << false << u"Python-UNO Bridge"_s;
}

void TestOpenOfficePluginInstaller::installReportsTheOutcome()
{
    QFETCH(bool, pluginFile);
    QFETCH(QString, listedAfterAdd);
    QFETCH(QString, addOutput);
    QFETCH(bool, installed);
    QFETCH(QString, warning);
    QCoreApplication::setApplicationVersion(u"2.1.0"_s);
    QTemporaryDir root;
    const QString tool = root.filePath(u"usr/lib/libreoffice/program/unopkg"_s);
    QVERIFY(writeListingUnopkg(tool));
    const QDir toolDir = QFileInfo(tool).dir();
    if (!listedAfterAdd.isEmpty()) {
        QVERIFY(writeText(toolDir.filePath(u"listing-after-add"_s),
            listingOf(OpenOfficePluginInstaller::extensionIdentifier(), listedAfterAdd)));
    }
    if (!addOutput.isEmpty())
        QVERIFY(writeText(toolDir.filePath(u"add-output"_s), addOutput));
    QVERIFY(QDir(root.path()).mkpath(u"plugins"_s));
    if (pluginFile)
        QVERIFY(writeText(root.filePath(u"plugins/Quillery-2.1.0.oxt"_s), u"zip"_s));

    OpenOfficePluginInstaller installer(nullptr, nullptr);
    installer.setRootDirectory(root.path());
    installer.setPluginDirectory(root.filePath(u"plugins"_s));
    QSignalSpy warnings(&installer, &OpenOfficePluginInstaller::warning);
    QSignalSpy announced(&installer, &OpenOfficePluginInstaller::pluginInstalled);

    QCOMPARE(installer.installOrUpdateOpenOfficePlugin(
                 OpenOfficeVersion::LibreOffice, OpenOfficePluginInstaller::NotifyUser),
        installed);

    QCOMPARE(announced.count(), installed ? 1 : 0);
    if (installed)
        QCOMPARE(announced.at(0).at(0).toString(), u"LibreOffice"_s);
    QCOMPARE(warnings.count(), warning.isEmpty() ? 0 : 1);
    if (!warning.isEmpty())
        QVERIFY2(warnings.at(0).at(1).toString().contains(warning),
            qPrintable(warnings.at(0).at(1).toString()));
    QCOMPARE(QFileInfo::exists(toolDir.filePath(u"calls"_s)), pluginFile);
}

QTEST_MAIN(TestOpenOfficePluginInstaller)
#include "tst_OpenOfficePluginInstaller.moc"
