#include <QDir>
#include <QFile>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {
// Where the compiler cache hands over an object built in another checkout, its __FILE__ names
// that checkout. Such a checkout is made here, holding a data folder of its own.
const QString otherCheckout = QStringLiteral("/tmp/quillery-test-paths-other-checkout");

QString dataFoundFromAnotherCheckout();
} // namespace

class TestTestPaths : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init() { QDir(otherCheckout).removeRecursively(); }
    void cleanup() { QDir(otherCheckout).removeRecursively(); }

    void dataIsFoundInThisCheckout()
    {
        QVERIFY(QDir().mkpath(otherCheckout + u"/tests/common/data/clashingNames"_s));
        QFile other(otherCheckout + u"/tests/common/tst_TestPaths.cpp"_s);
        QVERIFY(other.open(QIODevice::WriteOnly));
        other.close();

        const QString thisCheckout = QDir::cleanPath(QFINDTESTDATA("data/clashingNames"));
        QVERIFY(QFileInfo(thisCheckout).isDir());
        QVERIFY2(!thisCheckout.startsWith(otherCheckout), qPrintable(thisCheckout));

        // The other checkout is still there, with the same folders: this one's are taken.
        QCOMPARE(QDir::cleanPath(dataFoundFromAnotherCheckout()), thisCheckout);

        // Nor is the other checkout needed once it has gone.
        QVERIFY(QDir(otherCheckout).removeRecursively());
        QCOMPARE(QDir::cleanPath(dataFoundFromAnotherCheckout()), thisCheckout);
    }
};

QTEST_GUILESS_MAIN(TestTestPaths)
#include "tst_TestPaths.moc"

namespace {
// Last in the file: the line directive names the other checkout's copy of this source from here
// on, as its compiler saw it.
#line 1 "/tmp/quillery-test-paths-other-checkout/tests/common/tst_TestPaths.cpp"
QString dataFoundFromAnotherCheckout()
{
    return QFINDTESTDATA("data/clashingNames");
}
} // namespace
