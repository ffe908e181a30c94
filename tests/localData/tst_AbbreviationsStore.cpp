/*
 * Tests how a store of journal abbreviations looks up, edits and saves its lists when a user's
 * folder lies over the folder that comes with the installation. Before each test function and data
 * row, init() builds both folders anew on disk, and makeStore() opens a store on them with the
 * list "Default" and full stops on. The tests then compare the store's answers and the exact bytes
 * of the list files. Edits stay in memory until saveAllLists(), so several tests look at the files
 * both before and after that call, or open a second store to read them back.
 */
#include <localData/AbbreviationsStore.h>
#include <localData/Event.h>
#include <localData/EventLog.h>
#include <localData/PublicationList.h>

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Keeps the events in the order they come, so that a test can count them.
class RecordingEventLog : public EventLog
{
public:
    void recordEvent(const Event &event) override { events.append(event); }
    QList<Event> events;
};

// Stands in for the library. The set has no order of its own, so any order the tests see in the
// results comes from the store.
class FixedPublications : public PublicationList
{
public:
    QSet<QString> listAllPublications() const override { return publications; }
    QSet<QString> publications;
};

class TestAbbreviationsStore : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void normalizedNames_data();
    void normalizedNames();
    void lookup_data();
    void lookup();
    void listNames();
    void editOfInstallationListGoesToUserList();
    void saveKeepsMergesAndSorts();
    void savedNamesReadBackAsTheyStand();
    void failedSaveKeepsEdits();
    void newListKeepsOtherListsEdits();
    void unsafeListNames_data();
    void unsafeListNames();
    void filters();

private:
    static void write(const QString &path, const QByteArray &text);
    static QByteArray read(const QString &path);
    std::unique_ptr<AbbreviationsStore> makeStore();

    // Replacing this in init() deletes the previous test's folder with all that was saved in it.
    std::unique_ptr<QTemporaryDir> m_root;
    QString m_user;
    QString m_bundled;
    // Shared by the stores of all tests, so events pile up from one test to the next; a test that
    // counts them has to clear the list first.
    RecordingEventLog m_log;
};

} // namespace

// Makes the parent folders and replaces the file's old content. A failed QVERIFY marks the test as
// failed but leaves only this helper; the calling test runs on.
void TestAbbreviationsStore::write(const QString &path, const QByteArray &text)
{
    QVERIFY(QDir().mkpath(QFileInfo(path).absolutePath()));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(text);
}

// A file that cannot be opened reads as empty, the same as an empty file.
QByteArray TestAbbreviationsStore::read(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void TestAbbreviationsStore::initTestCase()
{
    // Moves the standard writable locations to test folders, which keeps the user's own settings
    // and data out of the tests.
    QStandardPaths::setTestModeEnabled(true);
}

void TestAbbreviationsStore::init()
{
    m_root = std::make_unique<QTemporaryDir>();
    m_user = m_root->filePath(u"user/publicationAbbreviations"_s);
    m_bundled = m_root->filePath(u"share/publicationAbbreviations"_s);
    // "Nature" has no tab and so no abbreviation, and "Cell Reports" stands here twice in
    // different case with different abbreviations; the lookup rows depend on both kinds of line
    // being present.
    write(m_bundled + u"/Default.txt"_s,
        "# lists\nJournal of Physics\tJ. Phys.\nNature\nCell Reports\tCell Rep.\n"
        "cell reports\tCell Rep\nRevue Médicale Suisse\tRev. Med. Suisse\n");
    // Word abbreviations for titles no list names. The hyphen marks a word beginning: "physic-"
    // covers "Physical".
    write(m_bundled + u"/ltwa.csv"_s, "physic-\tphys.\nreview\trev.\n");
    // Holds none of the installation's names, so finding "Journal of Physics" in "Default" proves
    // that the lookup goes on to the installation's list of the same name.
    write(m_user + u"/Default.txt"_s, "# mine\nJournal of Chemistry\tJ. Chem.\n");
    write(m_user + u"/a.b.txt"_s, "Café Science\tCafé Sci.\n");
}

std::unique_ptr<AbbreviationsStore> TestAbbreviationsStore::makeStore()
{
    auto store = std::make_unique<AbbreviationsStore>(&m_log);
    store->setListsDirectories(m_user, m_bundled);
    store->setCurrentList(u"Default"_s);
    store->setIncludePeriods(true);
    return store;
}

// Two spellings match when their keys are equal. Only a "the" at the start is dropped; case and
// accents go, while "&" is not turned into "and".
void TestAbbreviationsStore::normalizedNames_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("key");
    QTest::newRow("leading the") << u"The Journal of Physics"_s << u"journal of physics"_s;
    QTest::newRow("inner the stays") << u"Journal of the Physics"_s << u"journal of the physics"_s;
    QTest::newRow("ampersand stays") << u"Physics & Chemistry"_s << u"physics & chemistry"_s;
    QTest::newRow("accents dropped") << u"Revue Générale für Ärzte"_s
                                     << u"revue generale fur arzte"_s;
}

void TestAbbreviationsStore::normalizedNames()
{
    QFETCH(QString, name);
    QFETCH(QString, key);
    QCOMPARE(AbbreviationsStore::normalizePublicationName(name), key);
}

void TestAbbreviationsStore::lookup_data()
{
    QTest::addColumn<QString>("publication");
    QTest::addColumn<QString>("listName");
    QTest::addColumn<bool>("periods");
    QTest::addColumn<QString>("expected");
    QTest::newRow("installation entry") << u"The Journal of Physics"_s << u"Default"_s << true
                                        << u"J. Phys."_s;
    // The stored "J. Phys." loses its full stops at lookup; the file keeps them.
    QTest::newRow("without full stops") << u"Journal of Physics"_s << u"Default"_s << false
                                        << u"J Phys"_s;
    QTest::newRow("user entry") << u"journal of chemistry"_s << u"Default"_s << true
                                << u"J. Chem."_s;
    // Both lines share the key "cell reports", and the second one replaces "Cell Rep." by "Cell
    // Rep".
    QTest::newRow("later line wins") << u"Cell Reports"_s << u"Default"_s << true
                                     << u"Cell Rep"_s;
    QTest::newRow("installation entry with accents")
        << u"Revue Médicale Suisse"_s << u"Default"_s << true << u"Rev. Med. Suisse"_s;
    // No list has this title, so it is put together word by word: "Physical" gives "Phys." and
    // "Review" gives "Rev.".
    QTest::newRow("title-word fallback") << u"Physical Review"_s << u"Default"_s << true
                                         << u"Phys. Rev."_s;
    // The file a.b.txt answers to the name "a". The name asked for has no accent, yet the
    // abbreviation comes back with the accent it has in the file.
    QTest::newRow("base name up to first dot") << u"Cafe Science"_s << u"a"_s << true
                                               << u"Café Sci."_s;
    // The same title as two rows up, but "a" has no counterpart in the installation folder, so the
    // word list is not used.
    QTest::newRow("no title-word fallback for user lists")
        << u"Physical Review"_s << u"a"_s << true << QString();
    QTest::newRow("unknown list") << u"Journal of Physics"_s << u"Nope"_s << true << QString();
    // Without a list the name itself comes back, still subject to the full stops option.
    QTest::newRow("no list") << u"J. of Stuff"_s << QString() << false << u"J of Stuff"_s;
}

void TestAbbreviationsStore::lookup()
{
    QFETCH(QString, publication);
    QFETCH(QString, listName);
    QFETCH(bool, periods);
    QFETCH(QString, expected);
    auto store = makeStore();
    store->setIncludePeriods(periods);
    QCOMPARE(store->abbreviation(publication, listName), expected);
    // The call below takes no list name, so the current list must be the one just asked.
    store->setCurrentList(listName);
    QCOMPARE(store->abbreviationOrPublication(publication),
        expected.isEmpty() ? publication : expected);
}

void TestAbbreviationsStore::listNames()
{
    auto store = makeStore();
    // The word list ltwa.csv is not offered as a list, and "Default" shows once although both
    // folders have it.
    QCOMPARE(store->listNames(), (QStringList { u"Default"_s, u"a"_s }));
    QVERIFY(store->bundledListExists(u"Default"_s));
    QVERIFY(!store->bundledListExists(u"a"_s));
    // With a file in both folders, list() gives the user's one.
    QVERIFY(!store->isBundledList(store->list(u"Default"_s)));
    QVERIFY(!store->deleteList(u"Nope"_s));
}

void TestAbbreviationsStore::editOfInstallationListGoesToUserList()
{
    // Without the user's file, "Default" is the installation's list, which an edit must not write
    // to.
    QFile::remove(m_user + u"/Default.txt"_s);
    const QByteArray bundled = read(m_bundled + u"/Default.txt"_s);
    auto store = makeStore();
    QVERIFY(store->isBundledList(store->list(u"Default"_s)));
    QSignalSpy changed(store.get(), &AbbreviationsStore::abbreviationsChanged);
    QVERIFY(store->setUserEdit(u"Journal of Physics"_s, u"JP"_s, u"Default"_s));
    QCOMPARE(changed.count(), 1);
    QCOMPARE(store->abbreviation(u"journal of physics"_s), u"JP"_s);
    // The edit has already made the user's file, but with the heading only; the entry follows with
    // saveAllLists().
    QCOMPARE(read(m_user + u"/Default.txt"_s), "# File generated by Quillery Desktop.\n");
    QVERIFY(store->saveAllLists());
    QCOMPARE(read(m_user + u"/Default.txt"_s),
        "# File generated by Quillery Desktop.\nJournal of Physics\tJP\n");
    QCOMPARE(read(m_bundled + u"/Default.txt"_s), bundled);
    // The installation list still answers what the user list lacks.
    QCOMPARE(store->abbreviation(u"Cell Reports"_s), u"Cell Rep"_s);
}

void TestAbbreviationsStore::saveKeepsMergesAndSorts()
{
    // Deliberately out of order. "Annals" gets a new abbreviation, "Botany" is added, and "Zoology
    // Today" is not touched but has to survive the save.
    write(m_user + u"/Mine.txt"_s, "Zoology Today\tZool. Today\nAnnals\tAnn.\n");
    auto store = makeStore();
    QVERIFY(store->setUserEdit(u"Annals"_s, u"An."_s, u"Mine"_s));
    QVERIFY(store->setUserEdit(u"Botany"_s, u"Bot."_s, u"Mine"_s));
    QVERIFY(store->saveAllLists());
    QCOMPARE(read(m_user + u"/Mine.txt"_s),
        "# File generated by Quillery Desktop.\nAnnals\tAn.\nBotany\tBot.\n"
        "Zoology Today\tZool. Today\n");
}

void TestAbbreviationsStore::savedNamesReadBackAsTheyStand()
{
    // Names a user may type: quotes, a leading "#", a tab pasted from a spreadsheet.
    const QList<QPair<QString, QString>> edits {
        { u"\"Ideas\" Quarterly"_s, u"\"Ideas\" Q."_s },
        { u"#Hashtag Studies"_s, u"#Hash. Stud."_s },
        { u"Tab\tJournal"_s, u"Tab\tJ."_s },
    };
    {
        // The inner block ends this store, so the one made after it can know the names only from
        // the file. The tab is the hard case, as it also separates the two columns.
        auto store = makeStore();
        for (const auto &[publication, abbreviation] : edits)
            QVERIFY(store->setUserEdit(publication, abbreviation, u"a"_s));
        QVERIFY(store->saveAllLists());
    }
    auto store = makeStore();
    for (const auto &[publication, abbreviation] : edits)
        QCOMPARE(store->abbreviation(publication, u"a"_s), abbreviation);
}

void TestAbbreviationsStore::failedSaveKeepsEdits()
{
    auto store = makeStore();
    QVERIFY(store->setUserEdit(u"Botany"_s, u"Bot."_s, u"a"_s));
    // The lists folder cannot be made: a file stands in its place.
    QVERIFY(QDir(m_user).removeRecursively());
    write(m_user, "not a folder");
    QVERIFY(!store->saveAllLists());
    QCOMPARE(store->abbreviation(u"Botany"_s, u"a"_s), u"Bot."_s);

    // With the way free again, the second save makes the folder anew and writes the edit the
    // failed one kept.
    QVERIFY(QFile::remove(m_user));
    QVERIFY(store->saveAllLists());
    // "Café Science" went with the removed folder, so only the edit is left. The file is a.b.txt
    // again, not a.txt: the list keeps its full file name.
    QCOMPARE(read(m_user + u"/a.b.txt"_s), "# File generated by Quillery Desktop.\nBotany\tBot.\n");
}

void TestAbbreviationsStore::newListKeepsOtherListsEdits()
{
    auto store = makeStore();
    // Left unsaved on purpose: making another list must not lose it.
    QVERIFY(store->setUserEdit(u"Botany"_s, u"Bot."_s, u"a"_s));
    QVERIFY(store->createNewList(u"Other"_s));
    QCOMPARE(store->listNames(), (QStringList { u"Default"_s, u"Other"_s, u"a"_s }));
    QCOMPARE(store->abbreviation(u"Botany"_s, u"a"_s), u"Bot."_s);
    QVERIFY(store->saveAllLists());
    QVERIFY(read(m_user + u"/a.b.txt"_s).contains("Botany\tBot.\n"));

    // A list of that name is kept as it is, not replaced by an empty one.
    QVERIFY(!store->createNewList(u"Default"_s));
    QVERIFY(read(m_user + u"/Default.txt"_s).contains("Journal of Chemistry\tJ. Chem.\n"));
}

void TestAbbreviationsStore::unsafeListNames_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("climbs out") << u"../escaped"_s;
    QTest::newRow("separator") << u"sub/list"_s;
    QTest::newRow("hidden") << u".hidden"_s;
    QTest::newRow("line break") << u"my\nlist"_s;
    QTest::newRow("empty") << QString();
}

void TestAbbreviationsStore::unsafeListNames()
{
    QFETCH(QString, name);
    auto store = makeStore();
    const QStringList before = QDir(m_root->path()).entryList(QDir::AllEntries | QDir::Hidden);
    QVERIFY(!store->createNewList(name));
    QVERIFY(!store->deleteList(name));
    // Hidden files are listed too, or a file made for ".hidden" would go unnoticed.
    QCOMPARE(QDir(m_user).entryList(QDir::Files | QDir::Hidden, QDir::Name),
        (QStringList { u"Default.txt"_s, u"a.b.txt"_s }));
    QCOMPARE(QDir(m_root->path()).entryList(QDir::AllEntries | QDir::Hidden), before);
    // The check on names must not be too strict: capitals, digits, an underscore, a hyphen and a
    // dot inside the name are accepted.
    QVERIFY(store->createNewList(u"My_list-2.x"_s));
    QVERIFY(QFile::exists(m_user + u"/My_list-2.x.txt"_s));
}

void TestAbbreviationsStore::filters()
{
    auto store = makeStore();
    FixedPublications library;
    library.publications = { u"Journal of Physics"_s, u"Physical Review"_s, u"Obscure Things"_s };
    store->setPublicationList(&library);
    store->setFilter(AbbreviationsStore::OnlyUsedInLibrary);
    QCOMPARE(store->publicationCount(), 3);
    QCOMPARE(store->publicationFromPosition(0), u"Journal of Physics"_s);
    // A publication stays in this filter as long as one list lacks it. "Journal of Physics" has an
    // abbreviation in "Default" but none in "a", so it is counted.
    store->setFilter(AbbreviationsStore::OnlyUnabbreviated);
    QStringList unabbreviated;
    for (int row = 0; row < store->publicationCount(); ++row)
        unabbreviated.append(store->publicationFromPosition(row));
    // Every list lacks one of them: the user's lists have no title-word fallback.
    QCOMPARE(unabbreviated,
        (QStringList { u"Journal of Physics"_s, u"Obscure Things"_s, u"Physical Review"_s }));
    store->setFilter(AbbreviationsStore::All);
    QVERIFY(store->publicationFromPosition(0).startsWith(u"Café"_s));
    // The count for this value is -1 rather than 0; a loop up to the count, like the one above,
    // then does not run.
    store->setFilter(AbbreviationsStore::Filter(3));
    QCOMPARE(store->publicationCount(), -1);

    // The first lookup records the options once.
    m_log.events.clear();
    store->abbreviation(u"Nature"_s);
    store->abbreviation(u"Nature"_s);
    QCOMPARE(m_log.events.size(), 1);
    QCOMPARE(m_log.events.first().type(), Event::PublicationAbbreviationsOptions);
}

// Runs with a QCoreApplication only, so nothing tested here may need a window.
QTEST_GUILESS_MAIN(TestAbbreviationsStore)
#include "tst_AbbreviationsStore.moc"
