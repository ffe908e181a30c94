/*
 * Checks that Option keeps "unset" apart from every real value, in reading, comparing and
 * resetting.
 */
#include <shared/Option.h>

#include <QString>
#include <QTest>

using namespace Qt::StringLiterals;

class TestOption : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void unsetReadThrows();
    void setValueReads();
};

void TestOption::unsetReadThrows()
{
    const Option<QString> unset;
    QVERIFY(!unset.isSet());
    QCOMPARE(unset.valueOr(u"fallback"_s), u"fallback"_s);
    try {
        (void)unset.value();
        // QFAIL returns from the test, so a value() that does not throw cannot pass unnoticed.
        QFAIL("reading an unset option must throw");
    } catch (const Option<QString>::NoValueException &e) {
        QCOMPARE(QString::fromLatin1(e.what()), u"attempt to access value of unset option"_s);
    }
}

void TestOption::setValueReads()
{
    Option<int> option(0); // a zero is a value, not "unset"
    QVERIFY(option.isSet());
    QCOMPARE(option.value(), 0);
    QVERIFY(option == Option<int>(0));
    QVERIFY(option != Option<int>());
    option.reset();
    QVERIFY(!option.isSet());
    // After reset() the former 0 no longer counts: the option equals one that never held a value.
    QVERIFY(option == Option<int>());
}

QTEST_GUILESS_MAIN(TestOption)
#include "tst_Option.moc"
