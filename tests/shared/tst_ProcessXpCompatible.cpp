/*
 * Checks that zero bytes are stripped from process output, first on byte arrays passed to the
 * static cleanByteArray, then end to end on what a real printf child writes.
 */
#include <shared/ProcessXpCompatible.h>

#include <QStandardPaths>
#include <QTest>

class TestProcessXpCompatible : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void cleanByteArray_data();
    void cleanByteArray();
    void outputReadsDropZeroBytes();
};

void TestProcessXpCompatible::cleanByteArray_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QByteArray>("expected");
    // The explicit length is needed because the constructor would otherwise stop at the first zero
    // byte and hold just "a".
    QTest::newRow("UTF-16LE letters") << QByteArray("a\0b\0", 4) << QByteArray("ab");
    QTest::newRow("only zero bytes") << QByteArray(3, '\0') << QByteArray();
    QTest::newRow("empty") << QByteArray() << QByteArray();
    QTest::newRow("no zero bytes") << QByteArray("plain\n") << QByteArray("plain\n");
    QTest::newRow("high bytes kept in order")
        << QByteArray("\xff\0\x01\0\x80", 5) << QByteArray("\xff\x01\x80");
}

void TestProcessXpCompatible::cleanByteArray()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QByteArray, expected);
    QCOMPARE(ProcessXpCompatible::cleanByteArray(bytes), expected);
}

void TestProcessXpCompatible::outputReadsDropZeroBytes()
{
    const QString printf = QStandardPaths::findExecutable(QStringLiteral("printf"));
    if (printf.isEmpty())
        QSKIP("no printf program");
    ProcessXpCompatible process;
    // No shell is involved: printf receives \0 three times and turns each into a zero byte, so six
    // bytes are written and three remain.
    process.start(printf, { QStringLiteral("o\\0u\\0t\\0") });
    QVERIFY(process.waitForFinished(30000));
    QCOMPARE(process.readAllStandardOutput(), QByteArray("out"));
}

QTEST_GUILESS_MAIN(TestProcessXpCompatible)
#include "tst_ProcessXpCompatible.moc"
