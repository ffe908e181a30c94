/*
 * Checks a knowledge base that answers questions about journals from an SQLite database and a CSV
 * list. The usual path is to build a SmallKnowledgeBase, check isReady(), hand its two paths to
 * init() and compare the answers, which go through ask() for questions and through getters for the
 * word tables. init() fills the word tables, while the journal list is read by the first call that
 * needs it, or by LoadJournalsInfo(), and is refilled in place. Tests that need other data change
 * their own fixture's files, through changeJournals() or by rewriting the CSV file, so no test
 * depends on what another one left. The last test reads the installed data instead.
 */
#include "SmallKnowledgeBase.h"

#include <oldMetadataExtraction/JournalKnowledgeBase.h>

#include <shared/Locations.h>

#include <QCryptographicHash>
#include <QDir>
#include <QSet>
#include <QTest>

#include <algorithm>

using namespace Qt::StringLiterals;
using OldClient::IKnowledgeBase;

// Qt Test calls the private slots in the order they are declared, initTestCase() first, and a slot
// whose name ends in _data supplies the rows for the slot of the same name without that ending.
// The class has no fields, so a new test has to build its own files and knowledge base.
class TestJournalKnowledgeBase : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void initLoadsEveryWordTable();
    void initFailures_data();
    void initFailures();
    void databaseIsOpenedReadOnlyAndLeftAlone();
    void questionsBeforeInit();
    void knowledge_data();
    void knowledge();
    void conditionValueIsBoundNotPasted();
    void unconditionalAnswersComeFromTheCache();
    void hostileNamesCannotChangeTheQuery_data();
    void hostileNamesCannotChangeTheQuery();
    void supportedFieldsAndInitialize();
    void journalsFromTheList();
    void journalNamed_data();
    void journalNamed();
    void journalNamedAfterReload();
    void unreadableListGivesEmptyJournals();
    void loadFlatTableAppends();
    void installedDataHasTablesAndJournals();
};

namespace {

// A file that cannot be opened gives an empty array. That can never equal a real digest, which has
// 32 bytes, so a vanished database shows up as a difference from the hash taken before.
QByteArray fileHash(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256);
}

// Puts one question with a single requested field. The defaults ask for plain rows: no value,
// duplicates kept, and -1 for no limit, which is not the same as 0 (see the "limit 0" row in
// knowledge_data()).
IKnowledgeBase::Result ask(JournalKnowledgeBase &kb, const QString &field, const QString &column,
    int operation, const QString &value = QString(), bool distinct = false, int limit = -1)
{
    IKnowledgeBase::Condition condition;
    condition.field = column;
    condition.value = value;
    condition.operation = operation;
    condition.distinct = distinct;
    condition.limit = limit;
    return kb.GetKnowledge({ field }, condition);
}

// Runs one statement on the database through a connection of its own. It returns an empty string
// on success and a short reason otherwise, so a QCOMPARE with QString() prints the reason when the
// change did not work.
QString changeJournals(const QString &path, const QString &statement)
{
    SqliteDatabase writer;
    if (!writer.open(path, SqliteDatabase::ReadWrite))
        return u"cannot open"_s;
    const bool ok = SqliteUtils::exec(&writer, statement)
        && SqliteUtils::exec(&writer, u"PRAGMA journal_mode = DELETE"_s);
    // Closed on both outcomes before the test goes on, so that this writer holds no lock while the
    // knowledge base reads.
    writer.close();
    return ok ? QString() : u"statement failed"_s;
}

} // namespace

void TestJournalKnowledgeBase::initTestCase()
{
    // Sends the QStandardPaths locations for the user's own data, settings and cache to separate
    // test folders, so a run does not touch the real ones.
    QStandardPaths::setTestModeEnabled(true);
}

// The lists are compared with their order. Longer words come first, as in "Guinea-Bissau" before
// "Guinea": code that tries the words one after another would otherwise stop at the shorter word
// inside the longer one.
void TestJournalKnowledgeBase::initLoadsEveryWordTable()
{
    SmallKnowledgeBase files;
    QVERIFY(files.isReady());
    JournalKnowledgeBase kb;
    QVERIFY(kb.init(files.sqlitePath(), files.csvPath()));
    QCOMPARE(kb.GetAbstractNames(), (QVector<QString> { u"Zusammenfassung"_s, u"Abstract"_s }));
    QCOMPARE(kb.GetAuthorSkipWords(), (QVector<QString> { u"University"_s, u"Department"_s }));
    QCOMPARE(kb.GetCountriesNames(), (QVector<QString> { u"Guinea-Bissau"_s, u"Guinea"_s }));
    QCOMPARE(kb.GetInstitutesNames(), QVector<QString> { u"Institute"_s });
    QCOMPARE(kb.GetIssueNames(), (QVector<QString> { u"Issue"_s, u"No."_s }));
    QCOMPARE(kb.GetKeywordNames(), QVector<QString> { u"Keywords"_s });
    QCOMPARE(kb.GetPagesNames(), QVector<QString> { u"pp."_s });
    QCOMPARE(
        kb.GetReferencesNames(), (QVector<QString> { u"References and Notes"_s, u"References"_s }));
    QCOMPARE(kb.GetVolumeNames(), (QVector<QString> { u"Volume"_s, u"Vol."_s }));
    // init() remembers the CSV path but does not read the list. The pointer stays null until
    // GetJournals(), GetJournalNamed() or LoadJournalsInfo() has loaded it.
    QVERIFY(!kb.GetJournalsIfLoaded());
}

void TestJournalKnowledgeBase::initFailures_data()
{
    // "damage" is either one of the words "remove" and "garbage" or an SQL statement to run on the
    // database. An empty "message" means that no critical message is announced for the row, and
    // "loadedTables" counts the non-empty ones among the four tables that initFailures() looks at.
    QTest::addColumn<QString>("damage");
    QTest::addColumn<QString>("message");
    QTest::addColumn<int>("loadedTables");
    QTest::newRow("missing file") << u"remove"_s << u"ERROR: Cannot locate journals database."_s
                                  << 0;
    QTest::newRow("not a database") << u"garbage"_s << u"Cannot open journals database."_s << 0;
    // The abstract names and the author skip words are read before the countries, so these two are
    // filled. The volume names come later and must stay empty, which makes 2.
    QTest::newRow("missing table stops the loading") << u"DROP TABLE countries"_s << QString() << 2;
}

// A failed start leaves the tables loaded before the failure and the later ones empty.
void TestJournalKnowledgeBase::initFailures()
{
    QFETCH(QString, damage);
    QFETCH(QString, message);
    QFETCH(int, loadedTables);
    SmallKnowledgeBase files;
    QVERIFY(files.isReady());
    if (damage == u"remove") {
        QVERIFY(QFile::remove(files.sqlitePath()));
    } else if (damage == u"garbage") {
        QFile file(files.sqlitePath());
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // The bytes lack the header of an SQLite file, so SQLite reports that it is not a
        // database. Truncating the file without writing would not do, since SQLite takes a file of
        // zero length for an empty database.
        file.write(QByteArray(4096, 'x'));
    } else {
        QCOMPARE(changeJournals(files.sqlitePath(), damage), QString());
    }
    // Messages have to be announced before the call that logs them, and Qt Test fails a test whose
    // announced message never comes. The row with the removed file is left out because it expects
    // the critical message alone.
    if (damage != u"remove")
        QTest::ignoreMessage(QtWarningMsg,
            QRegularExpression(damage == u"garbage" ? u"not a database"_s : u"no such table"_s));
    if (!message.isEmpty())
        QTest::ignoreMessage(QtCriticalMsg, qPrintable(message));
    // Built after the damage is done, so that init() meets the file in its broken state.
    JournalKnowledgeBase kb;
    QVERIFY(!kb.init(files.sqlitePath(), files.csvPath()));
    // Adds one for each of the four tables that has words. With the countries table dropped the
    // sum is 1 + 1 + 0 + 0 = 2, and the last 0 shows that loading stopped instead of skipping the
    // missing table.
    const int loaded = int(!kb.GetAbstractNames().isEmpty())
        + int(!kb.GetAuthorSkipWords().isEmpty()) + int(!kb.GetCountriesNames().isEmpty())
        + int(!kb.GetVolumeNames().isEmpty());
    QCOMPARE(loaded, loadedTables);
    // The journal list comes from the CSV file and does not need the database.
    QCOMPARE(kb.GetJournals().size(), 4);
}

// Compares the database's bytes, the folder's files and the journal mode after a whole life of the
// knowledge base: opening, a question without a condition, one with a condition, and closing.
void TestJournalKnowledgeBase::databaseIsOpenedReadOnlyAndLeftAlone()
{
    SmallKnowledgeBase files;
    QVERIFY(files.isReady());
    // Taken before the knowledge base exists, so that a change made by init() itself would be
    // noticed too.
    const QByteArray before = fileHash(files.sqlitePath());
    {
        // The inner block ends the knowledge base's life before the file is hashed again. Anything
        // written on closing is thereby covered by the comparison.
        JournalKnowledgeBase kb;
        QVERIFY(kb.init(files.sqlitePath(), files.csvPath()));
        QCOMPARE(ask(kb, u"JournalName"_s, QString(), IKnowledgeBase::NoCondition).status,
            int(IKnowledgeBase::Ok));
        QCOMPARE(
            ask(kb, u"Discipline"_s, u"JournalName"_s, IKnowledgeBase::Equal, u"Heart Journal"_s)
                .values,
            QVector<QString> { u"Biology"_s });
        // Looked up while the database is still open, because SQLite normally removes the -wal
        // file when the last connection closes and a later check could miss it.
        QVERIFY(!QFile::exists(files.sqlitePath() + u"-wal"_s));
    }
    QCOMPARE(fileHash(files.sqlitePath()), before);
    // QDir sorts by name, which puts the .csv file before the .sqlite one. The exact comparison
    // also rules out a left-over -shm or -journal file.
    const QStringList left = QDir(files.folder()).entryList(QDir::Files);
    QCOMPARE(left, (QStringList { u"journals.csv"_s, u"journals.sqlite"_s }));
    // WAL mode is stored in the database file and outlives the connection that set it, so a fresh
    // read-only connection would still report it here.
    SqliteDatabase probe;
    QVERIFY(probe.open(files.sqlitePath(), SqliteDatabase::ReadOnly));
    QCOMPARE(
        SqliteUtils::queryResultOneData(&probe, u"PRAGMA journal_mode"_s).toString(), u"delete"_s);
}

// Shows the order of the checks: an unknown field is refused as unsupported even with no database
// open, while a supported one gets as far as the database and fails there.
void TestJournalKnowledgeBase::questionsBeforeInit()
{
    JournalKnowledgeBase kb;
    QCOMPARE(ask(kb, u"Journal"_s, QString(), IKnowledgeBase::NoCondition).status,
        int(IKnowledgeBase::UnsupportedField));
    QCOMPARE(ask(kb, u"Discipline"_s, QString(), IKnowledgeBase::NoCondition).status,
        int(IKnowledgeBase::DatabaseError));
}

// The rows with NoCondition leave the column and the value empty. The values are compared with
// their order, so a row also fixes the order in which the answers come.
void TestJournalKnowledgeBase::knowledge_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("column");
    QTest::addColumn<int>("operation");
    QTest::addColumn<QString>("value");
    QTest::addColumn<bool>("distinct");
    QTest::addColumn<int>("limit");
    QTest::addColumn<int>("status");
    QTest::addColumn<QVector<QString>>("values");

    using K = IKnowledgeBase;
    QTest::newRow("equal") << u"Discipline"_s << u"JournalName"_s << int(K::Equal)
                           << u"Heart Journal"_s << false << -1 << int(K::Ok)
                           << QVector<QString> { u"Biology"_s };
    // The empty entry is a journal with an empty discipline: it differs from "Physics" and
    // therefore belongs to the answer. QString treats null and empty as equal, so the row does not
    // tell which of the two comes back.
    QTest::newRow("not equal, distinct")
        << u"Discipline"_s << u"Discipline"_s << int(K::NotEqual) << u"Physics"_s << true << -1
        << int(K::Ok) << QVector<QString> { u"Biology"_s, QString(), u"Medicine"_s };
    // The value is an SQL pattern for Like: % stands for "Medical " and "LETTERS" matches
    // "Letters", because SQLite's LIKE ignores case for ASCII letters.
    QTest::newRow("like ignores ASCII case")
        << u"JournalName"_s << u"JournalName"_s << int(K::Like) << u"%LETTERS"_s << false << -1
        << int(K::Ok) << QVector<QString> { u"Medical Letters"_s };
    // A limit of 0 is taken literally and gives a successful answer without values. Code that
    // treated 0 as "no limit" would return all the names here.
    QTest::newRow("limit 0") << u"JournalName"_s << QString() << int(K::NoCondition) << QString()
                             << false << 0 << int(K::Ok) << QVector<QString>();
    QTest::newRow("limit 2") << u"JournalName"_s << QString() << int(K::NoCondition) << QString()
                             << false << 2 << int(K::Ok)
                             << QVector<QString> { u"Heart Journal"_s, u"Nameless Journal"_s };
    // Answers are strings whatever the column holds, so a number has to come back in the short
    // form 4.5, without padding zeros.
    QTest::newRow("impact factor as text")
        << u"ImpactFactor"_s << u"JournalName"_s << int(K::Equal) << u"Heart Journal"_s << false
        << -1 << int(K::Ok) << QVector<QString> { u"4.5"_s };
    QTest::newRow("city from the cities table")
        << u"City"_s << u"Country"_s << int(K::Equal) << u"Norway"_s << false << -1 << int(K::Ok)
        << QVector<QString> { u"Oslo"_s };
    // SQLite itself ignores case in column names and would accept "discipline". The status shows
    // that the knowledge base compares the field before a query is made.
    QTest::newRow("field names compare exactly")
        << u"discipline"_s << QString() << int(K::NoCondition) << QString() << false << -1
        << int(K::UnsupportedField) << QVector<QString>();
    // "author" is among the supported fields, so the status is DatabaseError and not
    // UnsupportedField.
    QTest::newRow("authors database is never opened")
        << u"author"_s << QString() << int(K::NoCondition) << QString() << false << -1
        << int(K::DatabaseError) << QVector<QString>();
    // The number 7 has no comparison of its own, so the statement reaches SQLite in a form that it
    // cannot parse. This is the row for which knowledge() announces the "syntax error" warning.
    QTest::newRow("unknown comparison fails in the database")
        << u"Discipline"_s << u"JournalName"_s << 7 << u"x"_s << false << -1
        << int(K::DatabaseError) << QVector<QString>();
}

void TestJournalKnowledgeBase::knowledge()
{
    QFETCH(QString, field);
    QFETCH(QString, column);
    QFETCH(int, operation);
    QFETCH(QString, value);
    QFETCH(bool, distinct);
    QFETCH(int, limit);
    QFETCH(int, status);
    QFETCH(QVector<QString>, values);
    SmallKnowledgeBase files;
    QVERIFY(files.isReady());
    JournalKnowledgeBase kb;
    QVERIFY(kb.init(files.sqlitePath(), files.csvPath()));
    // The author row ends in DatabaseError as well, but without a syntax error. Announcing the
    // warning for it would fail the row, because the message would never arrive.
    if (status == IKnowledgeBase::DatabaseError && field != u"author")
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(u"syntax error"_s));
    const IKnowledgeBase::Result result = ask(kb, field, column, operation, value, distinct, limit);
    QCOMPARE(result.status, status);
    QCOMPARE(result.values, values);
}

// The first name holds two apostrophes and a percent sign, and Equal has to find it as it stands.
// Pasted between quotes, the first apostrophe would end the SQL string early.
void TestJournalKnowledgeBase::conditionValueIsBoundNotPasted()
{
    SmallKnowledgeBase files;
    QVERIFY(files.isReady());
    JournalKnowledgeBase kb;
    QVERIFY(kb.init(files.sqlitePath(), files.csvPath()));
    QCOMPARE(ask(kb, u"Subdiscipline"_s, u"JournalName"_s, IKnowledgeBase::Equal,
                 u"O'Brien's 100% Review"_s)
                 .values,
        QVector<QString> { u"Surgery"_s });
    // Pasted into the query, this value would read JournalName = 'x' OR '1'='1', which is true for
    // every row. As a bound value it is merely a name that no journal has, so the question
    // succeeds with no answers.
    const IKnowledgeBase::Result injected
        = ask(kb, u"JournalName"_s, u"JournalName"_s, IKnowledgeBase::Equal, u"x' OR '1'='1"_s);
    QCOMPARE(injected.status, int(IKnowledgeBase::Ok));
    QVERIFY(injected.values.isEmpty());
}

// The journals table is changed behind the open knowledge base. Repeating the unconditional
// question must give the old five disciplines, and the conditional question must find the new row,
// which also proves that the insertion took effect.
void TestJournalKnowledgeBase::unconditionalAnswersComeFromTheCache()
{
    SmallKnowledgeBase files;
    QVERIFY(files.isReady());
    JournalKnowledgeBase kb;
    QVERIFY(kb.init(files.sqlitePath(), files.csvPath()));
    const QVector<QString> first
        = ask(kb, u"Discipline"_s, QString(), IKnowledgeBase::NoCondition, QString(), true).values;
    QCOMPARE(first.size(), 5);
    // Written through a second connection while the knowledge base keeps its own open, so it is
    // not told of the change.
    QCOMPARE(changeJournals(files.sqlitePath(),
                 u"INSERT INTO journals (JournalName, Discipline) VALUES ('New', 'Law')"_s),
        QString());
    QCOMPARE(
        ask(kb, u"Discipline"_s, QString(), IKnowledgeBase::NoCondition, QString(), true).values,
        first);
    // A question with a condition always goes to the database.
    QCOMPARE(ask(kb, u"Discipline"_s, u"JournalName"_s, IKnowledgeBase::Equal, u"New"_s).values,
        QVector<QString> { u"Law"_s });
}

// Field and column names enter the query text; anything but a known name is refused before
// the database sees it, and the tables stay whole. A column the table lacks is answered as
// the database answers a query it cannot prepare; a field outside the supported ones as
// unsupported.
void TestJournalKnowledgeBase::hostileNamesCannotChangeTheQuery_data()
{
    // There is no column for values, as every row expects an empty answer along with its status.
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("column");
    QTest::addColumn<int>("status");
    const int refused = IKnowledgeBase::DatabaseError;
    QTest::newRow("statement after the column")
        << u"Discipline"_s << u"JournalName = 'x'; DROP TABLE journals; --"_s << refused;
    // If it were pasted into a condition, this would make it true for all rows, so names would
    // come back if it got through.
    QTest::newRow("always-true column") << u"JournalName"_s << u"1 OR 1"_s << refused;
    // Parses as a valid SQL expression, so the database alone would not reject it.
    QTest::newRow("subquery column")
        << u"JournalName"_s << u"(SELECT Name FROM abstract_names LIMIT 1)"_s << refused;
    QTest::newRow("comment") << u"JournalName"_s << u"JournalName --"_s << refused;
    QTest::newRow("unknown column") << u"JournalName"_s << u"Nope"_s << refused;
    // City is a real column, but of the cities table. The check therefore has to look at the table
    // that answers the field, not at one list of all known columns.
    QTest::newRow("column of another table") << u"JournalName"_s << u"City"_s << refused;
    // Here the field carries the extra text and the column is good. The field is tested first,
    // hence the different status.
    QTest::newRow("hostile field")
        << u"JournalName FROM journals UNION SELECT Name FROM abstract_names --"_s
        << u"JournalName"_s << int(IKnowledgeBase::UnsupportedField);
}

void TestJournalKnowledgeBase::hostileNamesCannotChangeTheQuery()
{
    QFETCH(QString, field);
    QFETCH(QString, column);
    QFETCH(int, status);
    SmallKnowledgeBase files;
    QVERIFY(files.isReady());
    JournalKnowledgeBase kb;
    QVERIFY(kb.init(files.sqlitePath(), files.csvPath()));
    // Both comparisons are tried with "%". For Like this matches any text, so a query that ran
    // after all would be likely to return something, and the empty values show that none did.
    for (int operation : { int(IKnowledgeBase::Equal), int(IKnowledgeBase::Like) }) {
        const IKnowledgeBase::Result result = ask(kb, field, column, operation, u"%"_s, false, -1);
        QCOMPARE(result.status, status);
        QVERIFY(result.values.isEmpty());
    }
    // Asked after the refused questions: all seven names must still be in the journals table. It
    // uses no condition, so no comparison can hide a missing row.
    QCOMPARE(ask(kb, u"JournalName"_s, QString(), IKnowledgeBase::NoCondition).values.size(), 7);
}

// Works without init() and without files, since the list of fields does not depend on an open
// database.
void TestJournalKnowledgeBase::supportedFieldsAndInitialize()
{
    JournalKnowledgeBase kb;
    // Compared as a set, so the order of the fields is left open while a missing or an additional
    // field fails the test.
    const QStringList fields = kb.GetSupportedFields();
    QCOMPARE(QSet<QString>(fields.cbegin(), fields.cend()),
        (QSet<QString> { u"JournalName"_s, u"Discipline"_s, u"Subdiscipline"_s, u"ImpactFactor"_s,
            u"City"_s, u"author"_s }));
    // Initialize() refuses its argument and opens nothing: the supported field asked for next
    // still ends in DatabaseError.
    QVERIFY(!kb.Initialize(u"anything"_s));
    QCOMPARE(ask(kb, u"JournalName"_s, QString(), IKnowledgeBase::NoCondition).status,
        int(IKnowledgeBase::DatabaseError));
}

void TestJournalKnowledgeBase::journalsFromTheList()
{
    SmallKnowledgeBase files;
    QVERIFY(files.isReady());
    JournalKnowledgeBase kb;
    QVERIFY(kb.init(files.sqlitePath(), files.csvPath()));
    // Kept as a reference because the address is compared further down. A copy would make those
    // checks fail.
    const QVector<JournalInfo> &journals = kb.GetJournals();
    QCOMPARE(journals.size(), 4);

    QCOMPARE(journals.at(0).GetName(), u"Heart Journal"_s);
    QCOMPARE(journals.at(0).GetDiscipline(), u"Biology"_s);
    QCOMPARE(journals.at(0).GetSubDiscipline(), u"Cardiology"_s);
    QCOMPARE(journals.at(0).GetImpactFactor(), 4.5);
    QCOMPARE(journals.at(0).GetAbbreviations(), QVector<QString> { u"Heart J."_s });

    // A record without the further details is kept: its texts and abbreviations are empty and its
    // impact factor is 0.0, so 0.0 also means "not known".
    QCOMPARE(journals.at(1).GetName(), u"Two Fields"_s);
    QVERIFY(journals.at(1).GetDiscipline().isEmpty());
    QVERIFY(journals.at(1).GetSubDiscipline().isEmpty());
    QCOMPARE(journals.at(1).GetImpactFactor(), 0.0);
    QVERIFY(journals.at(1).GetAbbreviations().isEmpty());

    // The record without a name is dropped; the next one keeps its place and its quoted comma.
    QCOMPARE(journals.at(2).GetName(), u"Optics, Letters"_s);
    QCOMPARE(journals.at(2).GetImpactFactor(), 0.0);
    // The short title first, then the further forms, each once.
    QCOMPARE(
        journals.at(2).GetAbbreviations(), (QVector<QString> { u"Opt. Lett."_s, u"Opt Lett"_s }));

    // GetLoweredName() gives the name in small letters, for comparisons that ignore case.
    // GetJournalNamed() does not ignore it, as journalNamed_data() shows.
    QCOMPARE(journals.at(3).GetLoweredName(), u"journal of tests"_s);
    QCOMPARE(journals.at(3).GetAbbreviations(), (QVector<QString> { u"J. Tests"_s, u"J Tests"_s }));
    QVERIFY(journals.at(3).GetRefFormat().isEmpty());
    // Compares addresses, not contents: both getters have to hand out the same list.
    QCOMPARE(kb.GetJournalsIfLoaded(), &journals);
    // Extractors hold the list by reference: a reload refills the same list.
    QVERIFY(kb.LoadJournalsInfo());
    QCOMPARE(kb.GetJournalsIfLoaded(), &journals);
    // Still four, so the reload clears the list before filling it. Appending would make eight.
    QCOMPARE(journals.size(), 4);
}

void TestJournalKnowledgeBase::journalNamed_data()
{
    QTest::addColumn<QString>("name");
    // The abbreviation of the journal found, empty for none.
    QTest::addColumn<QString>("found");
    // Two records bear this name, with the abbreviations "Heart J." and "Heart J. 2". The name
    // could not tell them apart, which is why the rows expect an abbreviation.
    QTest::newRow("the first of two by the name") << u"Heart Journal"_s << u"Heart J."_s;
    // Differs from the row above in case alone and must lead to the third record, not to the
    // first.
    QTest::newRow("the name in other case is another's") << u"heart journal"_s << u"h. j."_s;
    QTest::newRow("no case folding") << u"HEART JOURNAL"_s << QString();
    QTest::newRow("a blank more") << u"Heart Journal "_s << QString();
    QTest::newRow("after a quoted comma") << u"Optics, Letters"_s << u"Opt. Lett."_s;
    // The list holds a record without a name, "Nameless". Asking for an empty name must not find
    // it.
    QTest::newRow("no name") << QString() << QString();
    // The fixture's own list has this journal, but journalNamed() replaces that list, so finding
    // it would mean that the wrong data was read.
    QTest::newRow("unlisted") << u"Journal of Tests"_s << QString();
}

void TestJournalKnowledgeBase::journalNamed()
{
    QFETCH(QString, name);
    QFETCH(QString, found);
    SmallKnowledgeBase files;
    QVERIFY(files.isReady());
    // Replaces the fixture's list before init(). The records hold the awkward cases: a missing
    // name, two names that differ in case, a repeated name, a quoted comma and an impact factor
    // that is no number.
    QFile csv(files.csvPath());
    QVERIFY(csv.open(QIODevice::WriteOnly));
    csv.write("# id,name,discipline,subdiscipline,impact factor,abbreviation,more\n"
              "1,Heart Journal,Biology,Cardiology,4.5,Heart J.\n"
              "2,,Medicine,,,Nameless\n"
              "3,heart journal,,,,h. j.\n"
              "4,Heart Journal,,,,Heart J. 2\n"
              "5,\"Optics, Letters\",Physics,Optics,n/a,Opt. Lett.\n");
    // Closing writes out what QFile still buffers. Without it the knowledge base could read a
    // shortened file.
    csv.close();
    JournalKnowledgeBase kb;
    QVERIFY(kb.init(files.sqlitePath(), files.csvPath()));
    // The same journal as the first of the list by that name.
    const QVector<JournalInfo> &journals = kb.GetJournals();
    // A plain search from the front serves as the reference: GetJournalNamed() has to give the
    // very element that this finds.
    const auto first = std::find_if(journals.cbegin(), journals.cend(),
        [&name](const JournalInfo &journal) { return journal.GetName() == name; });
    const JournalInfo *journal = kb.GetJournalNamed(name);
    // Compares pointers, so the result must point into the list of GetJournals(), and must be null
    // where the search finds nothing.
    QCOMPARE(journal, first == journals.cend() ? nullptr : &*first);
    // value(0) gives an empty string for a journal without abbreviations, and the null case gives
    // one too, which matches the rows that expect none.
    QCOMPARE(journal ? journal->GetAbbreviations().value(0) : QString(), found);
}

// A lookup by name must follow the list when it is reloaded. Whatever an earlier lookup has stored
// must not lead to old records or old positions.
void TestJournalKnowledgeBase::journalNamedAfterReload()
{
    SmallKnowledgeBase files;
    QVERIFY(files.isReady());
    JournalKnowledgeBase kb;
    QVERIFY(kb.init(files.sqlitePath(), files.csvPath()));
    // Asked first, the list is loaded for the answer.
    QVERIFY(kb.GetJournalNamed(u"Heart Journal"_s));
    // The file is rewritten after a successful lookup, so the old list is in use when the new one
    // is read. "Lung Journal" is placed second to make its index 1, not 0.
    QFile csv(files.csvPath());
    QVERIFY(csv.open(QIODevice::WriteOnly));
    csv.write("# id,name,discipline,subdiscipline,impact factor,abbreviation,more\n"
              "1,Two Fields\n"
              "2,Lung Journal,Biology,,,Lung J.\n");
    csv.close();
    QVERIFY(kb.LoadJournalsInfo());
    // Found a moment ago and gone from the file, so a lookup table left over from the first load
    // would be caught here.
    QVERIFY(!kb.GetJournalNamed(u"Heart Journal"_s));
    const JournalInfo *lung = kb.GetJournalNamed(u"Lung Journal"_s);
    QVERIFY(lung);
    QCOMPARE(lung, &kb.GetJournals().at(1));
    // An unreadable list leaves none.
    QVERIFY(QFile::remove(files.csvPath()));
    // The message is compared as a whole, including the path in quotes. It is announced before
    // LoadJournalsInfo(), which logs it.
    QTest::ignoreMessage(QtWarningMsg,
        qPrintable(u"Failed to load journals file \""_s + files.csvPath() + u"\""_s));
    QVERIFY(!kb.LoadJournalsInfo());
    QVERIFY(!kb.GetJournalNamed(u"Lung Journal"_s));
}

// The list's path is not tried in init(), which succeeds although the file is missing. The failure
// appears when the list is loaded.
void TestJournalKnowledgeBase::unreadableListGivesEmptyJournals()
{
    SmallKnowledgeBase files;
    QVERIFY(files.isReady());
    JournalKnowledgeBase kb;
    const QString missing = files.folder() + u"/missing.csv"_s;
    QVERIFY(kb.init(files.sqlitePath(), missing));
    QTest::ignoreMessage(
        QtWarningMsg, qPrintable(u"Failed to load journals file \""_s + missing + u"\""_s));
    QVERIFY(!kb.LoadJournalsInfo());
    // Not null after the failed load: the list then counts as loaded and empty. The following
    // GetJournals() logs no second warning that this test would have announced.
    QVERIFY(kb.GetJournalsIfLoaded());
    QVERIFY(kb.GetJournals().isEmpty());
}

// The target starts with one entry, to show that LoadFlatTable() adds to what is there and does
// not clear it.
void TestJournalKnowledgeBase::loadFlatTableAppends()
{
    SmallKnowledgeBase files;
    QVERIFY(files.isReady());
    JournalKnowledgeBase kb;
    QVERIFY(kb.init(files.sqlitePath(), files.csvPath()));
    QVector<QString> target { u"kept"_s };
    // A query without rows is a success and leaves the target as it was. The column is asked for
    // as "name" though the table calls it "Name", so its case does not matter.
    QVERIFY(
        kb.LoadFlatTable(u"select Name from countries where Name = 'none'"_s, u"name"_s, target));
    QCOMPARE(target, QVector<QString> { u"kept"_s });
    // The query returns two columns and the named one is taken, here the second. Taking the first
    // column would give cities instead of countries.
    QVERIFY(kb.LoadFlatTable(u"select City, Country from cities"_s, u"country"_s, target));
    QCOMPARE(target, (QVector<QString> { u"kept"_s, u"Norway"_s, u"France"_s }));
}

// The installed data: every table opens, the word tables put longer variants first, and a few
// well-known journals are there with their discipline and abbreviation.
void TestJournalKnowledgeBase::installedDataHasTablesAndJournals()
{
    // An empty path means that the file was not found, so both paths are checked before init()
    // gets them.
    const QString sqlitePath = Locations::findReadOnlyDataFile(u"journals.sqlite"_s);
    const QString csvPath = Locations::findReadOnlyDataFile(u"journals.csv"_s);
    QVERIFY(!sqlitePath.isEmpty());
    QVERIFY(!csvPath.isEmpty());
    JournalKnowledgeBase kb;
    QVERIFY(kb.init(sqlitePath, csvPath));
    const QVector<QString> headings = kb.GetReferencesNames();
    // indexOf() gives -1 for a missing entry, and -1 would pass the "before" comparison that
    // follows. The presence of the longer name has to be checked first.
    QVERIFY(headings.indexOf(u"References and Notes"_s) >= 0);
    QVERIFY(headings.indexOf(u"References and Notes"_s) < headings.indexOf(u"References"_s));
    const QVector<QString> countries = kb.GetCountriesNames();
    QVERIFY(countries.indexOf(u"Papua New Guinea"_s) >= 0);
    QVERIFY(countries.indexOf(u"Papua New Guinea"_s) < countries.indexOf(u"Guinea"_s));
    // Takes the addresses of the lists that the getters return by reference, so that one loop can
    // check them without copying.
    for (const QVector<QString> *table :
        { &kb.GetAbstractNames(), &kb.GetAuthorSkipWords(), &kb.GetInstitutesNames(),
            &kb.GetIssueNames(), &kb.GetKeywordNames(), &kb.GetPagesNames(), &kb.GetVolumeNames() })
        QVERIFY(!table->isEmpty());

    const QVector<JournalInfo> &journals = kb.GetJournals();
    // A lower bound and not an exact number, so that the data can grow without a change here.
    QVERIFY(journals.size() > 5000);
    // Journals cited by abbreviation: the style's short title, else the title's ISO 4 form.
    const QHash<QString, QString> abbreviated {
        { u"Journal of the American Chemical Society"_s, u"J. Am. Chem. Soc."_s },
        { u"Physical Review Letters"_s, u"Phys. Rev. Lett."_s },
        { u"Proceedings of the National Academy of Sciences of the United States of America"_s,
            u"Proc. Natl. Acad. Sci. U.S.A."_s },
        { u"Angewandte Chemie International Edition"_s, u"Angew. Chem. Int. Ed."_s },
        { u"The Astrophysical Journal"_s, u"Astrophys. J."_s },
        { u"Nature Communications"_s, u"Nat Commun"_s },
        // Named by its registered title, not by the shorter one of its style.
        { u"Proceedings of the Royal Society B: Biological Sciences"_s, u"Proc. R. Soc. B"_s },
        // Named by its own title, not after its university first.
        { u"Annales de l'Institut Fourier"_s, u"Ann. Inst. Fourier (Grenoble)"_s },
        // One journal, whether a list spells it with its accents or without.
        { u"Monatshefte f\u00FCr Mathematik"_s, u"Monatsh. Math."_s },
        // Named with its accents where the list that gives its abbreviation spells it without.
        { u"Bulletin de la Soci\u00E9t\u00E9 Math\u00E9matique de France"_s,
            u"Bull. Soc. Math. France"_s },
    };
    // Collects names in a set, so a journal that is listed twice counts once and cannot make up
    // for one that is missing.
    QSet<QString> found;
    for (const JournalInfo &journal : journals) {
        // The map is searched for each journal, so the long list is passed once and not once for
        // every expected name.
        const auto abbreviation = abbreviated.constFind(journal.GetName());
        if (abbreviation == abbreviated.cend())
            continue;
        found.insert(journal.GetName());
        // The abbreviation may stand anywhere among the journal's forms. If several records share
        // the name, each of them must have it.
        QVERIFY2(journal.GetAbbreviations().contains(*abbreviation), qPrintable(*abbreviation));
        if (journal.GetName() == u"Journal of the American Chemical Society")
            QCOMPARE(journal.GetDiscipline(), u"Chemistry"_s);
    }
    // The loop checks nothing for a journal that never turns up. Equal sizes show that all the
    // expected names were met.
    QCOMPARE(found.size(), abbreviated.size());
}

// Starts the tests with a QCoreApplication, so no display is needed. The .moc file has to be
// included below because the class with Q_OBJECT is defined in this source file and not in a
// header.
QTEST_GUILESS_MAIN(TestJournalKnowledgeBase)
#include "tst_JournalKnowledgeBase.moc"
