/*
 * Checks that Version reads up to three leading numbers from a text, orders by them and prints
 * them back. Parts that are absent count as zero, and a text without a leading number gives an
 * empty, invalid version that sorts lowest.
 */
#include <quillery/Version.h>

#include <QTest>

using namespace Qt::StringLiterals;

class TestVersion : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void ordering_data();
    void ordering();
    void kernelReleaseToString();
    void validityAndMajor_data();
    void validityAndMajor();
};

void TestVersion::ordering_data()
{
    QTest::addColumn<QString>("lower");
    QTest::addColumn<QString>("higher");
    // As text "1.9.2" would sort after "1.10.0", because 9 is greater than 1; as numbers 9 is less
    // than 10.
    QTest::newRow("minor numbers compare as numbers") << u"1.9.2"_s << u"1.10.0"_s;
    QTest::newRow("patch") << u"1.10.0"_s << u"1.10.1"_s;
    QTest::newRow("major wins") << u"1.99.99"_s << u"2.0"_s;
    QTest::newRow("missing part counts as zero") << u"2"_s << u"2.0.1"_s;
    QTest::newRow("empty lowest") << QString() << u"0.0.1"_s;
}

void TestVersion::ordering()
{
    QFETCH(QString, lower);
    QFETCH(QString, higher);
    QVERIFY(Version(lower) < Version(higher));
    QVERIFY(!(Version(higher) < Version(lower)));
    // A version must not be less than itself, as sorting and ordered containers require of
    // operator<.
    QVERIFY(!(Version(higher) < Version(higher)));
}

void TestVersion::kernelReleaseToString()
{
    // Reading stops after the third number, so "-18-amd64" is dropped.
    QCOMPARE(Version(u"6.1.0-18-amd64"_s).toString(), u"6.1.0"_s);
    QCOMPARE(Version(1, 10, 0).toString(), u"1.10.0"_s);
    QVERIFY(Version(u"1.2"_s) == Version(1, 2, 0));
    QVERIFY(Version(u"beta"_s).isEmpty());
}

void TestVersion::validityAndMajor_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<int>("major");
    QTest::newRow("Word 2011") << u"14.7.7"_s << true << 14;
    QTest::newRow("text after the numbers") << u"16.0-beta"_s << true << 16;
    QTest::newRow("empty") << QString() << false << 0;
    // Without digits at the start the version is invalid and its major number reads as 0.
    QTest::newRow("no number") << u"beta"_s << false << 0;
}

void TestVersion::validityAndMajor()
{
    QFETCH(QString, text);
    QFETCH(bool, valid);
    QFETCH(int, major);
    const Version version(text);
    QCOMPARE(version.isValid(), valid);
    QCOMPARE(version.majorVersion(), major);
}

QTEST_GUILESS_MAIN(TestVersion)
#include "tst_Version.moc"
