#include <new-metadata-extraction/LibSvmClassifier.h>
#include <new-metadata-extraction/LibSvmRangeScaler.h>

#include <QBuffer>
#include <QTest>

#include <cmath>

using namespace Qt::StringLiterals;

using Table = QList<QList<double>>;

class TestLibSvmRangeScaler : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void rangeFileScalesAsTheClassifierReadsIt_data();
    void rangeFileScalesAsTheClassifierReadsIt();
    void readData_data();
    void readData();
};

void TestLibSvmRangeScaler::rangeFileScalesAsTheClassifierReadsIt_data()
{
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<Table>("scaled");
    QTest::newRow("extremes map to the bounds, a constant feature to 0")
        << QByteArray("2 1:0 2:0.25 3:7 \n-1 1:10 2:0.75 3:7 \n1 1:5 2:0.5 3:7 \n")
        << Table { { -1, -1, 0 }, { 1, 1, 0 }, { 0, 0, 0 } };
    QTest::newRow("a feature that only one instance names is 0 in the others")
        << QByteArray("1 1:1 \n-1 1:3 2:4 \n") << Table { { -1, -1 }, { 1, 1 } };
    QTest::newRow("values needing all digits survive the round trip") << QByteArray(
        "1 1:0.1 \n1 1:0.30000000000000004 \n1 1:0.2 \n") << Table { { -1 }, { 1 }, { 0 } };
    QTest::newRow("a single instance: every feature constant")
        << QByteArray("2 1:0.5 2:0 \n") << Table { { 0, 0 } };
}

void TestLibSvmRangeScaler::rangeFileScalesAsTheClassifierReadsIt()
{
    QFETCH(QByteArray, data);
    QFETCH(Table, scaled);

    LibSvmRangeScaler scaler;
    QBuffer input(&data);
    QVERIFY(input.open(QIODevice::ReadOnly));
    QString error;
    QVERIFY2(scaler.readData(&input, &error), qPrintable(error));

    QByteArray range;
    QBuffer rangeBuffer(&range);
    QVERIFY(rangeBuffer.open(QIODevice::WriteOnly));
    QVERIFY(scaler.writeRange(&rangeBuffer));
    rangeBuffer.close();
    QVERIFY(rangeBuffer.open(QIODevice::ReadOnly));
    LibSvmClassifier classifier { QString(), QString() };
    classifier.readScalingData(&rangeBuffer);
    QCOMPARE(classifier.scalingData().size(), scaler.featureCount() + 1);

    const QVector<LibSvmRangeScaler::Instance> instances = scaler.instances();
    QCOMPARE(instances.size(), scaled.size());
    for (qsizetype i = 0; i < instances.size(); ++i) {
        for (qsizetype k = 0; k < scaled.at(i).size(); ++k) {
            const double value
                = classifier.scale(int(k + 1), instances.at(i).features.value(k, 0.0));
            QVERIFY2(std::isfinite(value), qPrintable(u"%1 %2"_s.arg(i).arg(k)));
            QVERIFY2(std::abs(value - scaled.at(i).at(k)) < 1e-12,
                qPrintable(u"instance %1 feature %2: %3"_s.arg(i).arg(k + 1).arg(value)));
        }
    }
}

void TestLibSvmRangeScaler::readData_data()
{
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<QList<int>>("labels");
    QTest::addColumn<QString>("error");
    QTest::newRow("writer's form with trailing blanks and an empty line")
        << QByteArray("2 1:0.5 2:0 \n\n-1 1:1 2:1 \n") << QList<int> { 2, -1 } << QString();
    QTest::newRow("no colon") << QByteArray("1 1:0 \n1 2 \n") << QList<int> {}
                              << u"malformed instance on line 2"_s;
    QTest::newRow("index 0") << QByteArray("1 0:1 \n") << QList<int> {}
                             << u"malformed instance on line 1"_s;
    QTest::newRow("label not a number")
        << QByteArray("title 1:0 \n") << QList<int> {} << u"malformed instance on line 1"_s;
    QTest::newRow("not a finite value")
        << QByteArray("1 1:nan \n") << QList<int> {} << u"malformed instance on line 1"_s;
}

void TestLibSvmRangeScaler::readData()
{
    QFETCH(QByteArray, data);
    QFETCH(QList<int>, labels);
    QFETCH(QString, error);
    LibSvmRangeScaler scaler;
    QBuffer input(&data);
    QVERIFY(input.open(QIODevice::ReadOnly));
    QString message;
    QCOMPARE(scaler.readData(&input, &message), error.isEmpty());
    QCOMPARE(message, error);
    if (error.isEmpty()) {
        QList<int> read;
        const QVector<LibSvmRangeScaler::Instance> instances = scaler.instances();
        for (const LibSvmRangeScaler::Instance &instance : instances)
            read.append(instance.label);
        QCOMPARE(read, labels);
    }
}

QTEST_GUILESS_MAIN(TestLibSvmRangeScaler)
#include "tst_LibSvmRangeScaler.moc"
