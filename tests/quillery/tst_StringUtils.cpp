#include <quillery/StringUtils.h>

#include <QTest>

using namespace Qt::StringLiterals;

class TestStringUtils : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void editDistance_data();
    void editDistance();
    void escapeQuotes();
    void fromUtf8RoundTrip();
};

void TestStringUtils::editDistance_data()
{
    QTest::addColumn<QString>("a");
    QTest::addColumn<QString>("b");
    QTest::addColumn<bool>("caseSensitive");
    QTest::addColumn<int>("distance");
    QTest::newRow("equal") << u"account"_s << u"account"_s << true << 0;
    QTest::newRow("one substitution") << u"acount"_s << u"account"_s << true << 1;
    QTest::newRow("kitten/sitting") << u"kitten"_s << u"sitting"_s << true << 3;
    QTest::newRow("empty side") << QString() << u"abc"_s << true << 3;
    QTest::newRow("case counts") << u"Help"_s << u"help"_s << true << 1;
    QTest::newRow("case ignored") << u"Help"_s << u"help"_s << false << 0;
}

void TestStringUtils::editDistance()
{
    QFETCH(QString, a);
    QFETCH(QString, b);
    QFETCH(bool, caseSensitive);
    QFETCH(int, distance);
    const auto sensitivity = caseSensitive ? Qt::CaseSensitive : Qt::CaseInsensitive;
    QCOMPARE(StringUtils::editDistance(a, b, sensitivity), distance);
    QCOMPARE(StringUtils::editDistance(b, a, sensitivity), distance);
}

void TestStringUtils::escapeQuotes()
{
    QString script;
    for (const QChar c : u"say \"hi\" \\ ok"_s)
        StringUtils::escapeQuotes(c, &script);
    QCOMPARE(script, u"say \\\"hi\\\" \\\\ ok"_s);
    StringUtils::escapeQuotes(QLatin1Char('x'), nullptr);
}

void TestStringUtils::fromUtf8RoundTrip()
{
    const QString text = u"Gödel – 数学 🙂"_s;
    QCOMPARE(StringUtils::fromUtf8(text.toUtf8()), text);
}

QTEST_GUILESS_MAIN(TestStringUtils)
#include "tst_StringUtils.moc"
