#include <shared/widgets/Throbber.h>
#include <shared/widgets/ThrobberWidget.h>

#include <QImage>
#include <QPainter>
#include <QTest>
#include <QTimeLine>

using namespace Qt::StringLiterals;

namespace {

// The smallest rectangle holding every painted pixel; null when nothing was painted.
QRect paintedArea(const QImage &image)
{
    QRect area;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (qAlpha(image.pixel(x, y)) != 0)
                area |= QRect(x, y, 1, 1);
        }
    }
    return area;
}

QImage drawn(const Throbber &throbber, const QSize &canvas)
{
    QImage image(canvas, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    throbber.draw(&painter, image.rect(), Qt::black);
    return image;
}

} // namespace

class TestThrobber : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void startDoesNotRestart();
    void drawsWithinItsSize_data();
    void drawsWithinItsSize();
    void widgetPaintsOnlyWhileRunning();
    void runningWidgetStopsWhileWhole();
};

void TestThrobber::startDoesNotRestart()
{
    Throbber throbber(nullptr);
    QVERIFY(!throbber.isActive());
    throbber.start();
    QVERIFY(throbber.isActive());
    throbber.timeLine()->setCurrentTime(500);
    throbber.start();
    QCOMPARE(throbber.timeLine()->currentTime(), 500);
    throbber.timeLine()->setPaused(true);
    throbber.start();
    QCOMPARE(throbber.timeLine()->state(), QTimeLine::Paused);
    throbber.stop();
    QVERIFY(!throbber.isActive());
}

void TestThrobber::drawsWithinItsSize_data()
{
    QTest::addColumn<QSize>("fixedSize");
    QTest::addColumn<QSize>("canvas");
    QTest::addColumn<QRect>("bounds");
    // Spokes run from radius 4.5 to half the size less one, with round caps of half the pen.
    QTest::newRow("fits a 16 x 16 rectangle")
        << QSize(-1, -1) << QSize(16, 16) << QRect(0, 0, 16, 16);
    QTest::newRow("fixed 20 x 20 centred in 100 x 40")
        << QSize(20, 20) << QSize(100, 40) << QRect(39, 9, 22, 22);
}

void TestThrobber::drawsWithinItsSize()
{
    QFETCH(QSize, fixedSize);
    QFETCH(QSize, canvas);
    QFETCH(QRect, bounds);
    Throbber throbber(nullptr);
    throbber.setFixedSize(fixedSize);
    const QRect area = paintedArea(drawn(throbber, canvas));
    QVERIFY(!area.isNull());
    QVERIFY2(bounds.contains(area),
        qPrintable(
            u"%1,%2 %3x%4"_s.arg(area.x()).arg(area.y()).arg(area.width()).arg(area.height())));
    // The ring is not much smaller than asked: its spokes reach near the edge.
    QVERIFY(area.width() >= bounds.width() - 4);
}

void TestThrobber::widgetPaintsOnlyWhileRunning()
{
    ThrobberWidget widget(nullptr);
    widget.resize(widget.sizeHint());
    QCOMPARE(widget.sizeHint(), QSize(16, 16));
    const auto grab = [&widget] {
        QImage image(widget.size(), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        widget.render(&image, QPoint(), QRegion(), QWidget::RenderFlags());
        return image;
    };
    QVERIFY(paintedArea(grab()).isNull());
    widget.throbber()->start();
    QVERIFY(!paintedArea(grab()).isNull());
    widget.throbber()->stop();
    QVERIFY(paintedArea(grab()).isNull());
}

// A widget deleted while it turns stops its time line before its own destructor ends: the
// time line's last state change reaches the widget's slot, which must find a whole widget,
// not one of which only the QWidget part is left.
void TestThrobber::runningWidgetStopsWhileWhole()
{
    auto *widget = new ThrobberWidget(nullptr);
    QObject *object = widget;
    widget->throbber()->start();
    bool stopped = false;
    bool whole = false;
    connect(widget->throbber()->timeLine(), &QTimeLine::stateChanged,
        [&stopped, &whole, object](QTimeLine::State state) {
            if (state != QTimeLine::NotRunning)
                return;
            stopped = true;
            whole = qobject_cast<ThrobberWidget *>(object) != nullptr;
        });
    delete widget;
    QVERIFY(stopped);
    QVERIFY(whole);
}

QTEST_MAIN(TestThrobber)
#include "tst_Throbber.moc"
