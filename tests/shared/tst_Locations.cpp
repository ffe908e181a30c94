/*
 * Checks the paths that Locations hands out and the search for installed files, using real
 * folders. initTestCase turns on test mode and sets its own application names, then places fixture
 * files beside the test program, where later search tests expect them. The data directory is a
 * global setting that outlives a single test, so tests that depend on it set it themselves, and
 * cleanupTestCase clears it together with the fixtures. Expected search results follow from which
 * folder holds a copy of which fixture.
 */
#include <shared/GlobalSettings.h>
#include <shared/Locations.h>
#include <shared/SettingStore.h>

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QUuid>

using namespace Qt::StringLiterals;

namespace {

// An empty path removes the override: dataLocation() then gives the standard location again.
void setDataDirectory(const QString &path)
{
    Settings::global()->store()->setValue(u"dataDirectory"_s, path);
}

// Creates missing parent folders first, since QFile does not. Returns false if the file cannot be
// opened or the single byte is not written.
bool writeFile(const QString &path)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write("x") == 1;
}

} // namespace

class TestLocations : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void dataDirectoryOverride();
    void downloadedFileStaysInItsFolder_data();
    void downloadedFileStaysInItsFolder();
    void temporaryFileNames();
    void searchListIsTheInstallation();
    void searchPrefersEarlierAndPlainNames_data();
    void searchPrefersEarlierAndPlainNames();
    void searchRefusesNamesOutsideTheList_data();
    void searchRefusesNamesOutsideTheList();
    void portableLastDocumentsLocationIsRelative();

private:
    QTemporaryDir m_dataDir;
    // Made beside the test program, where the search list looks; removed at the end.
    QString m_fixtureName = u"tst-locations-"_s + QUuid::createUuid().toString(QUuid::Id128);
    // cleanupTestCase deletes exactly these folders, so a new fixture folder must be added here.
    QStringList m_fixtureRoots;
};

void TestLocations::initTestCase()
{
    // Set before anything asks for a location, so that the user's own folders are left alone.
    QStandardPaths::setTestModeEnabled(true);
    QCoreApplication::setOrganizationName(u"Quillery Tests"_s);
    QCoreApplication::setApplicationName(u"tst_Locations"_s);
    QVERIFY(m_dataDir.isValid());

    const QString a = QCoreApplication::applicationDirPath();
    m_fixtureRoots = { a + u"/share/"_s + m_fixtureName, a + u"/"_s + m_fixtureName };
    // Two copies, in share/ and directly beside the program, show which folder is searched first.
    QVERIFY(writeFile(a + u"/share/"_s + m_fixtureName + u"/both.txt"_s));
    QVERIFY(writeFile(a + u"/"_s + m_fixtureName + u"/both.txt"_s));
    QVERIFY(writeFile(a + u"/share/doc/"_s + m_fixtureName + u"/plain.txt"_s));
    QVERIFY(writeFile(a + u"/share/"_s + m_fixtureName + u"/plain.txt"_s));
    QVERIFY(writeFile(a + u"/share/doc/"_s + m_fixtureName + u"/doc-only.txt"_s));
    QVERIFY(writeFile(a + u"/"_s + m_fixtureName + u"/later-only.txt"_s));
    m_fixtureRoots.append(a + u"/share/doc/"_s + m_fixtureName);
}

void TestLocations::cleanupTestCase()
{
    for (const QString &root : std::as_const(m_fixtureRoots))
        QDir(root).removeRecursively();
    const QString a = QCoreApplication::applicationDirPath();
    // doc has to go first, or share would still contain it.
    QDir(a).rmdir(u"share/doc"_s); // only when empty: not ours otherwise
    QDir(a).rmdir(u"share"_s);
    setDataDirectory(QString());
}

void TestLocations::dataDirectoryOverride()
{
    // Clears an override that may still be set, so that the standard path is measured.
    setDataDirectory(QString());
    const QString standard = Locations::dataLocation();
    QCOMPARE(standard, Locations::storageLocation(QStandardPaths::AppDataLocation));
    QVERIFY(QFileInfo(standard).isDir());

    const QString moved = m_dataDir.filePath(u"moved/data"_s);
    setDataDirectory(moved);
    QCOMPARE(Locations::dataLocation(), moved);
    QVERIFY(QFileInfo(moved).isDir());
    QCOMPARE(Locations::logFilePath(), moved + u"/log"_s);
    QCOMPARE(Locations::downloadLocation(), moved + u"/Downloaded/"_s);
    QCOMPARE(Locations::userCitationStyles(), moved + u"/citationStyles-1.0/"_s);
    QCOMPARE(Locations::userCitationStylesParents(), moved + u"/citationStylesParents-1.0/"_s);
    // Asking for downloadLocation() above is enough to create the folder.
    QVERIFY(QFileInfo(moved + u"/Downloaded"_s).isDir());
}

void TestLocations::downloadedFileStaysInItsFolder_data()
{
    QTest::addColumn<QString>("baseName");
    QTest::addColumn<QString>("sourceFileName");
    QTest::addColumn<QString>("fileName"); // empty: only check that it stays inside
    // The suffix is what follows the last dot of the source: remote.name.pdf gives pdf.
    QTest::newRow("ordinary") << u"paper"_s << u"remote.name.pdf"_s << u"paper.pdf"_s;
    QTest::newRow("no suffix keeps the dot") << u"paper"_s << u"remote"_s << u"paper."_s;
    QTest::newRow("base name climbs") << u"../../evil"_s << u"x.pdf"_s << u".._.._evil.pdf"_s;
    // Only the last part, passwd, is looked at. It has no dot, and the one in a.b does not count.
    QTest::newRow("source is a path") << u"paper"_s << u"a.b/../../etc/passwd"_s << u"paper."_s;
    // A backslash separates folders only on Windows, so the exact name is left open.
    QTest::newRow("suffix with separators") << u"paper"_s << u"x.p\\d/f"_s << QString();
    QTest::newRow("dot names") << u".."_s << u".."_s << QString();
    QTest::newRow("control characters") << u"a\nb"_s << u"x.pdf"_s << u"a_b.pdf"_s;
}

void TestLocations::downloadedFileStaysInItsFolder()
{
    QFETCH(QString, baseName);
    QFETCH(QString, sourceFileName);
    QFETCH(QString, fileName);
    setDataDirectory(m_dataDir.filePath(u"data"_s));
    // An empty folder stands for the download location.
    const QString folders[] = { m_dataDir.filePath(u"target"_s), QString() };
    for (const QString &folder : folders) {
        // downloadLocation() ends in a slash; absolutePath() drops it, so both cases compare
        // alike.
        const QString expectedFolder
            = folder.isEmpty() ? QDir(Locations::downloadLocation()).absolutePath() : folder;
        const QString path = Locations::downloadedFilePath(baseName, sourceFileName, folder);
        const QFileInfo info(path);
        QCOMPARE(QDir::cleanPath(info.absolutePath()), expectedFolder);
        // cleanPath above would hide extra steps such as x/.., so the unprocessed path must match
        // too.
        QCOMPARE(path, expectedFolder + u'/' + info.fileName());
        QVERIFY(info.fileName() != u"."_s && info.fileName() != u".."_s);
        if (!fileName.isEmpty())
            QCOMPARE(info.fileName(), fileName);
    }
}

void TestLocations::temporaryFileNames()
{
    const QString first = Locations::temporaryFileName(u".pdf"_s);
    const QString second = Locations::temporaryFileName(u".pdf"_s);
    QVERIFY(first != second);
    const QFileInfo info(first);
    QCOMPARE(info.absolutePath(), QDir(QDir::tempPath()).absolutePath());
    QVERIFY(info.fileName().startsWith(u"quillery-"_s));
    QVERIFY(info.fileName().endsWith(u".pdf"_s));
    // quillery- has 9 characters and a UUID without braces has 36.
    const QString uuid = info.fileName().mid(9, 36);
    QVERIFY(!QUuid::fromString(uuid).isNull());
}

void TestLocations::searchListIsTheInstallation()
{
    const QStringList locations = Locations::getDataLocations();
    QVERIFY(!locations.isEmpty());
    const QString documents = Locations::documentsLocation();
    for (const QString &location : locations) {
        QVERIFY2(QDir::isAbsolutePath(location), qPrintable(location));
        QVERIFY2(location.endsWith(u'/'), qPrintable(location));
        QVERIFY2(!location.startsWith(documents), qPrintable(location));
    }

    // A file in the working directory is never found.
    QTemporaryDir workingDir;
    const QString previous = QDir::currentPath();
    QVERIFY(QDir::setCurrent(workingDir.path()));
    QVERIFY(writeFile(workingDir.filePath(u"journals-here.csv"_s)));
    const QString found = Locations::findReadOnlyDataFile(u"journals-here.csv"_s);
    // The working directory belongs to the whole process. It is put back before the comparison,
    // because a failing QCOMPARE returns at once.
    QDir::setCurrent(previous);
    QCOMPARE(found, QString());
}

void TestLocations::searchPrefersEarlierAndPlainNames_data()
{
    const QString a = QCoreApplication::applicationDirPath();
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("found");
    // share/ is searched before the program's own folder.
    QTest::newRow("earlier directory first")
        << m_fixtureName + u"/both.txt"_s << a + u"/share/"_s + m_fixtureName + u"/both.txt"_s;
    // Within share/, the plain name beats the copy in share/doc/.
    QTest::newRow("plain name before doc/")
        << m_fixtureName + u"/plain.txt"_s << a + u"/share/"_s + m_fixtureName + u"/plain.txt"_s;
    QTest::newRow("doc/ of an earlier directory") << m_fixtureName
            + u"/doc-only.txt"_s << a + u"/share/doc/"_s + m_fixtureName + u"/doc-only.txt"_s;
    QTest::newRow("later directory") << m_fixtureName + u"/later-only.txt"_s
                                     << a + u"/"_s + m_fixtureName + u"/later-only.txt"_s;
    QTest::newRow("missing") << m_fixtureName + u"/missing.txt"_s << QString();
}

void TestLocations::searchPrefersEarlierAndPlainNames()
{
    QFETCH(QString, name);
    QFETCH(QString, found);
    QCOMPARE(Locations::findReadOnlyDataFile(name), found);
}

void TestLocations::searchRefusesNamesOutsideTheList_data()
{
    QTest::addColumn<QString>("name");
    // Names a file that exists, so an empty answer comes from the refusal and not from a failed
    // search.
    QTest::newRow("absolute") << QCoreApplication::applicationFilePath();
    QTest::newRow("climbs out") << u"../"_s
            + QFileInfo(QCoreApplication::applicationFilePath()).fileName();
    // The path would lead back to an existing fixture; the .. step alone must be enough to refuse
    // it.
    QTest::newRow("climbs out inside")
        << m_fixtureName + u"/../"_s + m_fixtureName + u"/both.txt"_s;
    QTest::newRow("empty") << QString();
}

void TestLocations::searchRefusesNamesOutsideTheList()
{
    QFETCH(QString, name);
    QCOMPARE(Locations::findReadOnlyDataFile(name), QString());
    QCOMPARE(Locations::findDirectory(name), QString());
}

void TestLocations::portableLastDocumentsLocationIsRelative()
{
    const QString a = QCoreApplication::applicationDirPath();
    // Both share/ and the program's folder hold a folder of this name; the earlier one wins.
    QCOMPARE(Locations::findDirectory(m_fixtureName), a + u"/share/"_s + m_fixtureName);

    // Stored first outside portable mode: a key with nothing stored works out its default, which
    // in portable mode makes a documents folder beside the program, the build folder's.
    Locations::setLastDocumentsLocation(u"/srv/papers"_s);
    QCOMPARE(Locations::lastDocumentsLocation(), u"/srv/papers"_s);

    Locations::setPortableMode(true);
    // Lies below the program folder, so the program's path is cut off before storing: only
    // papers/2024 is kept.
    Locations::setLastDocumentsLocation(a + u"/papers/2024"_s);
    // Switched off before reading, so that the comparison sees the stored text itself.
    Locations::setPortableMode(false);
    QCOMPARE(Locations::lastDocumentsLocation(), u"papers/2024"_s);
    // Settings outlive the test, so the stored value is removed.
    Settings::global()->remove(Settings::General_LastDocumentsLocation);
}

QTEST_GUILESS_MAIN(TestLocations)
#include "tst_Locations.moc"
