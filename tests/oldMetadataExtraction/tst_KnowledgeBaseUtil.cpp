/*
 * Runs the static lookups of KnowledgeBaseUtil against a small fixture database and then against
 * the data files found through Locations. One fixture knowledge base is opened in initTestCase and
 * shared by the lookup tests, which pass it on and compare the answers. The tests for a closed and
 * for an installed knowledge base build their own objects and leave the shared one alone.
 */
#include "SmallKnowledgeBase.h"

#include <oldMetadataExtraction/JournalKnowledgeBase.h>
#include <oldMetadataExtraction/KnowledgeBaseUtil.h>

#include <shared/Locations.h>

#include <QTest>

using namespace Qt::StringLiterals;

class TestKnowledgeBaseUtil : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void fullDiscipline_data();
    void fullDiscipline();
    void disciplinesEndWithOther();
    void subdisciplinesOfADiscipline();
    void journals();
    void journalsLikeAPattern_data();
    void journalsLikeAPattern();
    void closedKnowledgeBaseGivesEmptyAnswers();
    void installedJournals_data();
    void installedJournals();

private:
    // Declared before m_kb, so it is destroyed after it: the knowledge base goes first, then the
    // files it was opened from.
    SmallKnowledgeBase m_files;
    JournalKnowledgeBase m_kb;
};

// QtTest runs this before the first test; if a check fails here, the tests are skipped instead of
// running on an unopened knowledge base.
void TestKnowledgeBaseUtil::initTestCase()
{
    // Moves the writable standard paths to test directories, away from the user's own data.
    QStandardPaths::setTestModeEnabled(true);
    QVERIFY(m_files.isReady());
    QVERIFY(m_kb.init(m_files.sqlitePath(), m_files.csvPath()));
}

void TestKnowledgeBaseUtil::fullDiscipline_data()
{
    QTest::addColumn<QString>("journal");
    QTest::addColumn<QString>("discipline");
    QTest::addColumn<QString>("subdiscipline");
    QTest::addColumn<QString>("full");
    QTest::newRow("both") << u"Heart Journal"_s << u"Biology"_s << u"Cardiology"_s
                          << u"Biology/Cardiology"_s;
    // The slash is added even when nothing follows it: "Medicine" with no subdiscipline gives
    // "Medicine/".
    QTest::newRow("no subdiscipline keeps the slash")
        << u"Medical Letters"_s << u"Medicine"_s << QString() << u"Medicine/"_s;
    // Without a discipline the full form is empty, not "/Optics", although the subdiscipline alone
    // is still found.
    QTest::newRow("subdiscipline without discipline")
        << u"Only Sub"_s << QString() << u"Optics"_s << QString();
    // An apostrophe would end an SQL string literal and a percent sign is a wild card in LIKE;
    // here both must count as plain characters of the name.
    QTest::newRow("quotes and percent in the name")
        << u"O'Brien's 100% Review"_s << u"Medicine"_s << u"Surgery"_s << u"Medicine/Surgery"_s;
    QTest::newRow("unknown journal") << u"Nowhere"_s << QString() << QString() << QString();
    QTest::newRow("equality is exact") << u"heart journal"_s << QString() << QString() << QString();
}

void TestKnowledgeBaseUtil::fullDiscipline()
{
    QFETCH(QString, journal);
    QFETCH(QString, discipline);
    QFETCH(QString, subdiscipline);
    QFETCH(QString, full);
    QCOMPARE(KnowledgeBaseUtil::GetDiscipline(&m_kb, journal), discipline);
    QCOMPARE(KnowledgeBaseUtil::GetSubdiscipline(&m_kb, journal), subdiscipline);
    QCOMPARE(KnowledgeBaseUtil::GetFullDiscipline(&m_kb, journal), full);
}

void TestKnowledgeBaseUtil::disciplinesEndWithOther()
{
    // "Other" stands behind "Physics" against alphabetical order, and an unopened knowledge base
    // reports it too, so it does not depend on stored rows.
    QCOMPARE(KnowledgeBaseUtil::GetDisciplines(&m_kb),
        (QStringList { u"Biology"_s, u"Medicine"_s, u"Physics"_s, u"Other"_s }));
}

void TestKnowledgeBaseUtil::subdisciplinesOfADiscipline()
{
    QCOMPARE(
        KnowledgeBaseUtil::GetSubdisciplines(&m_kb, u"Physics"_s), QStringList { u"Optics"_s });
    QCOMPARE(
        KnowledgeBaseUtil::GetSubdisciplines(&m_kb, u"Medicine"_s), QStringList { u"Surgery"_s });
    QVERIFY(KnowledgeBaseUtil::GetSubdisciplines(&m_kb, u"Law"_s).isEmpty());
}

void TestKnowledgeBaseUtil::journals()
{
    const QStringList all = KnowledgeBaseUtil::GetJournals(&m_kb);
    QCOMPARE(all.size(), 7);
    QCOMPARE(all.first(), u"Heart Journal"_s);
}

void TestKnowledgeBaseUtil::journalsLikeAPattern_data()
{
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QStringList>("expected");
    // The pattern must cover the whole name, so "Heart Journal" is not expected here. The
    // comparison also fixes the order of the answers.
    QTest::newRow("no wild card: the name in any ASCII case")
        << u"Journal"_s << QStringList { u"Journal"_s, u"journal"_s };
    // The percent sign also matches nothing, so the bare name counts as its own prefix.
    QTest::newRow("prefix") << u"Journal%"_s << QStringList { u"Journal"_s, u"journal"_s };
    QTest::newRow("contains") << u"%Journal%"_s
                              << QStringList { u"Heart Journal"_s, u"Nameless Journal"_s,
                                     u"Journal"_s, u"journal"_s };
    QTest::newRow("quote in the pattern")
        << u"O'Brien%"_s << QStringList { u"O'Brien's 100% Review"_s };
}

void TestKnowledgeBaseUtil::journalsLikeAPattern()
{
    QFETCH(QString, pattern);
    QFETCH(QStringList, expected);
    QCOMPARE(KnowledgeBaseUtil::GetJournals(&m_kb, pattern), expected);
}

void TestKnowledgeBaseUtil::closedKnowledgeBaseGivesEmptyAnswers()
{
    // Never initialised, so the lookups must cope with a knowledge base that has no open database.
    JournalKnowledgeBase closed;
    QCOMPARE(KnowledgeBaseUtil::GetDisciplines(&closed), QStringList { u"Other"_s });
    QVERIFY(KnowledgeBaseUtil::GetJournals(&closed).isEmpty());
    QVERIFY(KnowledgeBaseUtil::GetFullDiscipline(&closed, u"Heart Journal"_s).isEmpty());
    QCOMPARE(KnowledgeBaseUtil::GetDisciplines(nullptr), QStringList { u"Other"_s });
}

void TestKnowledgeBaseUtil::installedJournals_data()
{
    QTest::addColumn<QString>("journal");
    QTest::addColumn<QString>("full");
    QTest::newRow("physics") << u"Physical Review Letters"_s << u"Physics/"_s;
    QTest::newRow("medicine") << u"The Lancet"_s << u"Medicine/"_s;
    QTest::newRow("biology") << u"Cell"_s << u"Biology/"_s;
}

void TestKnowledgeBaseUtil::installedJournals()
{
    QFETCH(QString, journal);
    QFETCH(QString, full);
    // Opened again for each row, because QtTest calls this function once per row.
    JournalKnowledgeBase installed;
    QVERIFY(installed.init(Locations::findReadOnlyDataFile(u"journals.sqlite"_s),
        Locations::findReadOnlyDataFile(u"journals.csv"_s)));
    QCOMPARE(KnowledgeBaseUtil::GetFullDiscipline(&installed, journal), full);
    QVERIFY(KnowledgeBaseUtil::GetDisciplines(&installed).contains(u"Chemistry"_s));
    QVERIFY(KnowledgeBaseUtil::GetJournals(&installed, u"Physical Review%"_s)
                .contains(u"Physical Review B"_s));
}

QTEST_GUILESS_MAIN(TestKnowledgeBaseUtil)
#include "tst_KnowledgeBaseUtil.moc"
