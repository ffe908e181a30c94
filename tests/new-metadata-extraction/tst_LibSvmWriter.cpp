#include <new-metadata-extraction/LibSvmWriter.h>

#include <QBuffer>
#include <QTest>

class TestLibSvmWriter : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void instanceLine_data();
    void instanceLine();
};

void TestLibSvmWriter::instanceLine_data()
{
    QTest::addColumn<int>("label");
    QTest::addColumn<QVector<double>>("features");
    QTest::addColumn<QByteArray>("line");
    QTest::newRow("author line, zero written")
        << 1 << QVector<double> { 0.5, 0 } << QByteArray("1 1:0.5 2:0 \n");
    QTest::newRow("other line") << -1 << QVector<double> { 1 } << QByteArray("-1 1:1 \n");
    QTest::newRow("six significant digits") << 2 << QVector<double> { 1.0 / 3, 1234567.0, 1e-7 }
                                            << QByteArray("2 1:0.333333 2:1.23457e+06 3:1e-07 \n");
    QTest::newRow("no features") << 2 << QVector<double> {} << QByteArray("2 \n");
}

void TestLibSvmWriter::instanceLine()
{
    QFETCH(int, label);
    QFETCH(QVector<double>, features);
    QFETCH(QByteArray, line);
    QByteArray written;
    QBuffer buffer(&written);
    QVERIFY(buffer.open(QIODevice::WriteOnly));
    LibSvmWriter writer(&buffer);
    writer.addInstance(label, features);
    // Indexes start again at 1 on the next instance.
    writer.addInstance(label, features);
    QCOMPARE(written, line + line);
}

QTEST_GUILESS_MAIN(TestLibSvmWriter)
#include "tst_LibSvmWriter.moc"
