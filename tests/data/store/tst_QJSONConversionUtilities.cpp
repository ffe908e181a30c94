#include <data/records/DocumentFile.h>
#include <data/store/QJSONConversionUtilities.h>

#include <QTest>
#include <QUrl>

using namespace Qt::StringLiterals;

class TestQJSONConversionUtilities : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void geometryRoundTrip_data();
    void geometryRoundTrip();
    void missingMembersReadAsZero();
    void documentFileNames_data();
    void documentFileNames();
};

void TestQJSONConversionUtilities::geometryRoundTrip_data()
{
    QTest::addColumn<QRect>("rect");
    QTest::addColumn<QVariantMap>("map");
    QTest::newRow("from (10, 20) to (19, 29)")
        << QRect(QPoint(10, 20), QPoint(19, 29))
        << QVariantMap { { u"x"_s, 10 }, { u"y"_s, 20 }, { u"width"_s, 10 }, { u"height"_s, 10 } };
    QTest::newRow("negative place") << QRect(-5, -7, 3,
        4) << QVariantMap { { u"x"_s, -5 }, { u"y"_s, -7 }, { u"width"_s, 3 }, { u"height"_s, 4 } };
    QTest::newRow("empty") << QRect()
                           << QVariantMap { { u"x"_s, 0 }, { u"y"_s, 0 }, { u"width"_s, 0 },
                                  { u"height"_s, 0 } };
}

void TestQJSONConversionUtilities::geometryRoundTrip()
{
    QFETCH(QRect, rect);
    QFETCH(QVariantMap, map);
    QCOMPARE(QJSONConversionUtilities::QRectToQVariant(rect).toMap(), map);
    QCOMPARE(QJSONConversionUtilities::QRectFromQVariant(map), rect);

    const QVariant point = QJSONConversionUtilities::QPointToQVariant(rect.topLeft());
    QCOMPARE(point.toMap().keys(), (QStringList { u"x"_s, u"y"_s }));
    QCOMPARE(QJSONConversionUtilities::QPointFromQVariant(point), rect.topLeft());
    const QVariant size = QJSONConversionUtilities::QSizeToQVariant(rect.size());
    QCOMPARE(size.toMap().keys(), (QStringList { u"height"_s, u"width"_s }));
    QCOMPARE(QJSONConversionUtilities::QSizeFromQVariant(size), rect.size());
}

void TestQJSONConversionUtilities::missingMembersReadAsZero()
{
    QCOMPARE(QJSONConversionUtilities::QSizeFromQVariant(QVariantMap { { u"width"_s, 7 } }),
        QSize(7, 0));
    QCOMPARE(QJSONConversionUtilities::QPointFromQVariant(QVariantMap { { u"y"_s, u"3"_s } }),
        QPoint(0, 3));
    QCOMPARE(QJSONConversionUtilities::QRectFromQVariant(u"no map"_s), QRect(0, 0, 0, 0));
}

void TestQJSONConversionUtilities::documentFileNames_data()
{
    QTest::addColumn<QUrl>("localFile");
    QTest::addColumn<QString>("fileName");
    QTest::newRow("local file") << QUrl::fromLocalFile(u"/home/ann/papers/Growth and Form.pdf"_s)
                                << u"Growth and Form.pdf"_s;
    QTest::newRow("no local file") << QUrl() << QString();
    QTest::newRow("ends in a slash") << QUrl(u"file:///home/ann/papers/"_s) << QString();
}

void TestQJSONConversionUtilities::documentFileNames()
{
    QFETCH(QUrl, localFile);
    QFETCH(QString, fileName);
    const QString hash = u"0123456789abcdef0123456789abcdef01234567"_s;
    const QVariantMap map
        = QJSONConversionUtilities::DocumentFileToQVariant(DocumentFile(hash, localFile, QUrl()))
              .toMap();
    QCOMPARE(map.value(u"hash"_s).toString(), hash);
    QCOMPARE(map.value(u"file"_s).toUrl(), localFile);
    QCOMPARE(map.value(u"filename"_s).toString(), fileName);
}

QTEST_GUILESS_MAIN(TestQJSONConversionUtilities)
#include "tst_QJSONConversionUtilities.moc"
