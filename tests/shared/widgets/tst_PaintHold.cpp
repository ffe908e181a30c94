#include <shared/widgets/PaintHold.h>

#include <QPaintEvent>
#include <QTest>
#include <QWidget>

#include <memory>

namespace {

// A window that remembers what it was asked to paint.
class PaintedWindow final : public QWidget
{
public:
    int paints = 0;
    QRegion painted;

protected:
    void paintEvent(QPaintEvent *event) override
    {
        ++paints;
        painted += event->region();
    }
};

} // namespace

class TestPaintHold : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void drawsWhatChangedOnceTheHoldEnds_data();
    void drawsWhatChangedOnceTheHoldEnds();
};

void TestPaintHold::drawsWhatChangedOnceTheHoldEnds_data()
{
    QTest::addColumn<QString>("end");
    QTest::newRow("released") << QStringLiteral("release");
    QTest::newRow("its longest time passed") << QStringLiteral("longest");
    QTest::newRow("deleted") << QStringLiteral("delete");
}

void TestPaintHold::drawsWhatChangedOnceTheHoldEnds()
{
    QFETCH(QString, end);
    PaintedWindow window;
    window.resize(200, 100);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QTRY_VERIFY(window.paints > 0);
    window.paints = 0;
    window.painted = QRegion();

    const int longestMs = end == QLatin1String("longest") ? 200 : 60000;
    auto hold = std::make_unique<PaintHold>(&window, longestMs);
    const QRect changed(10, 10, 30, 20);
    window.update(changed);
    // Several turns of the event loop, as a window filled in over several turns takes.
    for (int turn = 0; turn < 5; ++turn)
        QCoreApplication::processEvents();
    QCOMPARE(window.paints, 0);
    QVERIFY(hold->isHolding());

    if (end == QLatin1String("release"))
        hold->release();
    else if (end == QLatin1String("delete"))
        hold.reset();
    QTRY_COMPARE(window.paints, 1);
    QVERIFY(window.painted.contains(changed));
    // Only what changed: the rest of the window is not drawn again.
    QVERIFY(!window.painted.contains(QPoint(150, 80)));
    QVERIFY(!hold || !hold->isHolding());

    // The window's own repaints go on as before.
    window.update(QRect(100, 50, 10, 10));
    QTRY_COMPARE(window.paints, 2);
}

QTEST_MAIN(TestPaintHold)
#include "tst_PaintHold.moc"
