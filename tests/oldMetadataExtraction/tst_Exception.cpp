/*
 * Checks an exception that carries a code, a text and an optional nested exception, and also the
 * journal record that keeps a lower-case form of its name. The full text walks the chain from the
 * outermost exception inwards, putting the code in brackets before each text. Copies have to own
 * their whole chain, since exceptions are copied when thrown and wrapped.
 */
#include <oldMetadataExtraction/Exception.h>
#include <oldMetadataExtraction/JournalInfo.h>

#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;
using OldClient::Exception;

class TestException : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void fullText_data();
    void fullText();
    void copyKeepsTheWholeChain();
    void thrownAndCaughtByReference();
    void journalNameIsLoweredWithIt();
};

void TestException::fullText_data()
{
    QTest::addColumn<int>("depth");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    QTest::newRow("single") << 1 << u"A"_s << u"[1] A"_s;
    QTest::newRow("empty text") << 1 << QString() << u"[1] "_s;
    // The text may itself contain %1 or %2, and these must not be filled in while the message is
    // put together.
    QTest::newRow("placeholders inserted as they stand")
        << 1 << u"%1 and %2"_s << u"[1] %1 and %2"_s;
    QTest::newRow("chain of three")
        << 3 << u"A"_s << u"[3] A. Nested exception: [2] A. Nested exception: [1] A"_s;
}

void TestException::fullText()
{
    QFETCH(int, depth);
    QFETCH(QString, text);
    QFETCH(QString, expected);
    Exception e(1, text);
    // The new exception wraps e and is then assigned to e, so it needs its own copy of the old
    // value. For depth 3 the codes nest as 3, 2, 1 from the outside in.
    for (int code = 2; code <= depth; ++code)
        e = Exception(code, text, e);
    QCOMPARE(e.GetFullText(), expected);
    QCOMPARE(QString(e), expected);
    QCOMPARE(Exception(-4, u"x"_s).GetFullText(), u"[-4] x"_s);
}

void TestException::copyKeepsTheWholeChain()
{
    auto first = std::make_unique<Exception>(3, u"A"_s, Exception(2, u"B"_s, Exception(1, u"C"_s)));
    const Exception copy(*first);
    const Exception *nestedOfFirst = first->GetNestedError();
    // The original is destroyed before the copy is read, so a chain shared with it would dangle.
    // The saved pointer is only compared, never followed.
    first.reset();
    QVERIFY(copy.GetNestedError() != nestedOfFirst);
    QCOMPARE(copy.GetFullText(), u"[3] A. Nested exception: [2] B. Nested exception: [1] C"_s);
    QCOMPARE(copy.GetNestedError()->GetNestedError()->GetCode(), 1);
    QVERIFY(!copy.GetNestedError()->GetNestedError()->GetNestedError());
}

void TestException::thrownAndCaughtByReference()
{
    try {
        throw Exception(5, u"bad model"_s, Exception(1, u"line 3"_s));
    } catch (const Exception &e) {
        QCOMPARE(e.GetCode(), 5);
        QCOMPARE(e.GetText(), u"bad model"_s);
        QCOMPARE(e.GetNestedError()->GetText(), u"line 3"_s);
        return;
    }
    QFAIL("not caught");
}

void TestException::journalNameIsLoweredWithIt()
{
    JournalInfo journal;
    QVERIFY(journal.GetName().isNull());
    QCOMPARE(journal.GetImpactFactor(), 0.0);
    journal.SetName(u"Journal Of Tests"_s);
    QCOMPARE(journal.GetLoweredName(), u"journal of tests"_s);
    // Lowering has to handle letters beyond ASCII, and a second SetName must replace the lowered
    // form too.
    journal.SetName(u"ÉTUDES Ä"_s);
    QCOMPARE(journal.GetLoweredName(), u"études ä"_s);
    const JournalInfo copy = journal;
    QCOMPARE(copy.GetLoweredName(), u"études ä"_s);
}

QTEST_GUILESS_MAIN(TestException)
#include "tst_Exception.moc"
