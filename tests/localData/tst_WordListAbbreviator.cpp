/*
 * Abbreviates journal titles with word lists read from small ltwa.csv files. The shared
 * abbreviator is set up once with an empty user folder and a bundled list, and the title table
 * runs against it. The other tests build their own abbreviator to see how bad lines, a missing
 * file and a user's additions are handled.
 */
#include <localData/WordListAbbreviator.h>

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

class TestWordListAbbreviator : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void abbreviation_data();
    void abbreviation();
    void malformedLineIsSkipped();
    void userCopyAddsToInstallationCopy();

private:
    static void write(const QString &path, const QByteArray &text);
    QTemporaryDir m_bundled;
    QTemporaryDir m_user;
    WordListAbbreviator m_abbreviator;
};

void TestWordListAbbreviator::write(const QString &path, const QByteArray &text)
{
    QFile file(path);
    // On failure QVERIFY leaves only this function. The caller carries on without the file, though
    // the test is marked as failed.
    QVERIFY(file.open(QIODevice::WriteOnly));
    // The file is closed, and its buffer written out, when it goes out of scope, so the list can
    // be read as soon as this returns.
    file.write(text);
}

void TestWordListAbbreviator::initTestCase()
{
    // Word and abbreviation are separated by a tab. A hyphen at the end marks a stem, one at the
    // start an ending, and # starts a comment line.
    write(m_bundled.filePath(u"ltwa.csv"_s),
        "# title words\nphysic-\tphys.\nchemistry\tchem\n-ology\t-ol.\njournal\tj.\n"
        "series\tser.\nconference\tconf.\nletters\tlett.\n");
    m_abbreviator.setDirectories({ m_user.path(), m_bundled.path() });
}

void TestWordListAbbreviator::abbreviation_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("expected");
    // A title of one word gives an empty result, even though the word is in the list.
    QTest::newRow("one word") << u"Journal"_s << QString();
    // Physics matches the stem physic- and takes on the capital of the original; The and of are
    // dropped.
    QTest::newRow("stop words, stem") << u"The Journal of Physics"_s << u"J. Phys."_s;
    QTest::newRow("colon, ampersand") << u"Physics: Conference & Series"_s
                                      << u"Phys. Conf. Ser."_s;
    // The list holds chem without a full stop, and the result has one.
    QTest::newRow("whole word gets a full stop") << u"Chemistry Letters"_s << u"Chem. Lett."_s;
    // The ending -ology becomes -ol., so Bi + ol. gives Biol., while the unlisted Today stays
    // whole.
    QTest::newRow("ending") << u"Biology Today"_s << u"Biol. Today"_s;
    QTest::newRow("parenthesised word dropped") << u"Journal (Berlin)"_s << u"J."_s;
    QTest::newRow("open parenthesis kept") << u"Journal (Berlin"_s << u"J. (Berlin"_s;
    QTest::newRow("nothing abbreviated") << u"Strange Words"_s << QString();
    // No word here is in the list, but dropping of already changes the title, so the result is not
    // empty.
    QTest::newRow("short words count") << u"Acta of Cell"_s << u"Acta Cell"_s;
    QTest::newRow("two blanks kept") << u"Journal  Physics"_s << u"J.  Phys."_s;
}

void TestWordListAbbreviator::abbreviation()
{
    QFETCH(QString, title);
    QFETCH(QString, expected);
    QCOMPARE(m_abbreviator.abbreviation(title), expected);
}

void TestWordListAbbreviator::malformedLineIsSkipped()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"ltwa.csv"_s);
    write(path, "# a comment\njournal\tj.\nbad\tline\textra\nletters\tlett.\n");
    WordListAbbreviator abbreviator;
    // The comment line counts too, which makes the bad line number 3. The expected warning must be
    // announced before readFile() prints it.
    QTest::ignoreMessage(QtWarningMsg, "loading LTWA, line skipped: 3");
    // One bad line makes the result false, yet the good lines before and after it are still
    // loaded.
    QVERIFY(!abbreviator.readFile(path));
    QCOMPARE(abbreviator.abbreviationFromWord(u"Letters"_s), u"Lett."_s);
    QCOMPARE(abbreviator.abbreviationFromWord(u"bad"_s), u"bad"_s);
    // A missing file is no error, but it empties the list. Lookups then give an empty string
    // instead of the word itself.
    QVERIFY(abbreviator.readFile(dir.filePath(u"missing.csv"_s)));
    QCOMPARE(abbreviator.abbreviationFromWord(u"Letters"_s), QString());
}

void TestWordListAbbreviator::userCopyAddsToInstallationCopy()
{
    QTemporaryDir user;
    // The user's let. must win over the bundled lett., bulletin is new, and chemistry comes from
    // the bundled list alone.
    write(user.filePath(u"ltwa.csv"_s), "letters\tlet.\nbulletin\tbull.\n");
    WordListAbbreviator abbreviator;
    abbreviator.setDirectories({ user.path(), m_bundled.path() });
    QCOMPARE(abbreviator.abbreviation(u"Bulletin of Chemistry Letters"_s),
        u"Bull. Chem. Let."_s);
}

QTEST_GUILESS_MAIN(TestWordListAbbreviator)
#include "tst_WordListAbbreviator.moc"
