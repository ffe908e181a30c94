/*
 * Checks the two ways of building a ParseException, from a read position with got and expected
 * texts or from a token, and the message each produces. It also checks the ExceptionBase
 * underneath, whose error() gives the text as a QString and whose what() gives the same text as
 * UTF-8 bytes.
 */
#include <shared/ParseException.h>

#include <QTest>

using namespace Qt::StringLiterals;

class TestParseException : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void syntaxError_data();
    void syntaxError();
    void tokenTooShort();
    void errorKeepsTextOutsideAscii();
};

void TestParseException::syntaxError_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("readPosition");
    QTest::addColumn<QString>("got");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<QString>("message");

    // Position 2 is the length of "ab", so nothing remains and the last quotes are empty.
    QTest::newRow("end of text") << u"ab"_s << 2 << u"EOF"_s << u"<character>"_s
                                 << u"Got:\t'EOF'\nExpected:\t'<character>'\nRemaining:\t''"_s;
    QTest::newRow("remaining text") << u"a OR b"_s << 2 << u"x"_s << u":"_s
                                    << u"Got:\t'x'\nExpected:\t':'\nRemaining:\t'OR b'"_s;
    // Filling the message with chained arg() calls would replace the %1 and %2 brought in by
    // earlier texts; here they must come out unchanged.
    QTest::newRow("placeholders in the texts stay literal")
        << u"%1 %2"_s << 0 << u"%2"_s << u"%1"_s
        << u"Got:\t'%2'\nExpected:\t'%1'\nRemaining:\t'%1 %2'"_s;
}

void TestParseException::syntaxError()
{
    QFETCH(QString, text);
    QFETCH(int, readPosition);
    QFETCH(QString, got);
    QFETCH(QString, expected);
    QFETCH(QString, message);

    // Both pointers lead into text, and position may equal end, one past the last character, when
    // all input has been read.
    const QChar *position = text.constData() + readPosition;
    const QChar *end = text.constData() + text.size();
    const ParseException copy = ParseException(position, end, got, expected);
    QCOMPARE(copy.errorType(), ParseException::SyntaxError);
    QCOMPARE(copy.got(), got);
    QCOMPARE(copy.expected(), expected);
    QCOMPARE(copy.remaining(), text.mid(readPosition));
    // A syntax error leaves the token text empty; tokenTooShort() checks the reverse for the other
    // three texts.
    QVERIFY(copy.tokenError().isEmpty());
    QCOMPARE(copy.error(), message);
    QCOMPARE(QString::fromUtf8(copy.what()), message);
}

void TestParseException::tokenTooShort()
{
    try {
        // Thrown as the derived type but caught as the base, which shows that error() works
        // through ExceptionBase and that the full type can still be recovered.
        throw ParseException(ParseException::TokenTooShort, u"ab"_s);
    } catch (const ExceptionBase &e) {
        QCOMPARE(e.error(), u"Token: 'ab' is too short"_s);
        const auto *parseError = dynamic_cast<const ParseException *>(&e);
        QVERIFY(parseError);
        QCOMPARE(parseError->errorType(), ParseException::TokenTooShort);
        QCOMPARE(parseError->tokenError(), u"ab"_s);
        QVERIFY(parseError->got().isEmpty());
        QVERIFY(parseError->expected().isEmpty());
        QVERIFY(parseError->remaining().isEmpty());
    }
}

void TestParseException::errorKeepsTextOutsideAscii()
{
    ExceptionBase e(u"Fehler in „Größe“ – 数据"_s);
    QCOMPARE(e.error(), u"Fehler in „Größe“ – 数据"_s);
    // Compares raw bytes, so a what() in Latin-1 or the local encoding would fail on these
    // characters.
    QCOMPARE(QByteArray(e.what()), u"Fehler in „Größe“ – 数据"_s.toUtf8());
    e.setError(u"Œuvre ✓"_s);
    QCOMPARE(e.error(), u"Œuvre ✓"_s);
}

QTEST_GUILESS_MAIN(TestParseException)
#include "tst_ParseException.moc"
