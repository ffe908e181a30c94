/*
 * Checks which dependency paths UpdaterDependents agrees to copy out of an installation. For every
 * row the test builds a small folder tree with decoy files, hands the path over in an
 * UpdateScript, and calls cloneDependents() with a destination inside the download folder. It then
 * compares the result, the content of the copied file and what the download folder holds.
 */
#include <shared/UpdateScript.h>
#include <shared/UpdaterDependents.h>

#include <common/TestUtils.h>

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

class TestUpdaterDependents : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void installedDependenciesComeFromTheInstallationOrItsParent_data();
    void installedDependenciesComeFromTheInstallationOrItsParent();
};

void TestUpdaterDependents::installedDependenciesComeFromTheInstallationOrItsParent_data()
{
    QTest::addColumn<QString>("dependency");
    QTest::addColumn<QByteArray>("copied"); // empty: the copy is refused

    QTest::newRow("installed") << u"lib/b.so"_s << "installed library"_ba;
    // A leading PARENT_DIR stands for the folder holding the installation, so this reads
    // ROOT/parent/lib/a.so.
    QTest::newRow("placeholder first") << u"PARENT_DIR/lib/a.so"_s << "beside the installation"_ba;
    // Only a whole path component counts as the placeholder; PARENT_DIRS is an ordinary folder
    // within the installation.
    QTest::newRow("placeholder as part of a name") << u"PARENT_DIRS/a.so"_s << "a longer name"_ba;
    // Refused although the installation has a folder of exactly this name with the file in it.
    QTest::newRow("placeholder inside") << u"lib/PARENT_DIR/a.so"_s << QByteArray();
    QTest::newRow("placeholder twice") << u"PARENT_DIR/PARENT_DIR/secret"_s << QByteArray();
    QTest::newRow("placeholder last") << u"bin/PARENT_DIR"_s << QByteArray();
    QTest::newRow("step up") << u"../secret"_s << QByteArray();
    QTest::newRow("absolute") << u"/tmp/secret"_s << QByteArray();
}

// The folders: ROOT/secret above everything, ROOT/parent holding the installation ROOT/parent/app
// and a library beside it, the download in ROOT/parent/download.
void TestUpdaterDependents::installedDependenciesComeFromTheInstallationOrItsParent()
{
    QFETCH(QString, dependency);
    QFETCH(QByteArray, copied);
    QTemporaryDir root;
    QVERIFY(root.isValid());
    const QString installation = root.filePath(u"parent/app"_s);
    const QString download = root.filePath(u"parent/download"_s);
    // The decoys hold different texts, so a wrongly resolved path shows by its content. They also
    // exist where refused paths would lead, such as ROOT/secret for the doubled placeholder and
    // ROOT/parent/secret for the step up, so those refusals cannot come from a missing file.
    QVERIFY(TestUtils::writeFile(root.filePath(u"secret"_s), "above the parent"));
    QVERIFY(TestUtils::writeFile(root.filePath(u"parent/secret"_s), "the parent's own"));
    QVERIFY(TestUtils::writeFile(root.filePath(u"parent/lib/a.so"_s), "beside the installation"));
    QVERIFY(TestUtils::writeFile(installation + u"/lib/b.so"_s, "installed library"));
    QVERIFY(TestUtils::writeFile(installation + u"/a.so"_s, "the installation's own"));
    QVERIFY(TestUtils::writeFile(installation + u"/lib/PARENT_DIR/a.so"_s, "a folder so named"));
    QVERIFY(TestUtils::writeFile(installation + u"/PARENT_DIRS/a.so"_s, "a longer name"));
    QVERIFY(QDir().mkpath(download));

    UpdateScript script({}, {}, { dependency }, nullptr);
    // Gets the address of script, which is declared first and so outlives it.
    UpdaterDependents dependents(installation, download, &script, nullptr);
    const QString destination = download + u"/up.tmp"_s;
    QCOMPARE(dependents.cloneDependents(destination), !copied.isEmpty());
    // The copy keeps the dependency path as written, placeholder included:
    // up.tmp/PARENT_DIR/lib/a.so.
    if (!copied.isEmpty())
        QCOMPARE(TestUtils::readFile(destination + u'/' + dependency), copied);
    // Nothing was written beside the private folder.
    QCOMPARE(QDir(download).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
        QStringList { u"up.tmp"_s });
}

QTEST_GUILESS_MAIN(TestUpdaterDependents)
#include "tst_UpdaterDependents.moc"
