/*
 * Checks that a ghost shows another widget's picture at a chosen opacity and is painted again when
 * that widget is. The first test renders unshown widgets into an image and reads the alpha of one
 * pixel; the second needs an exposed window, since it waits for real paint events.
 */
#include <shared/widgets/GhostWidget.h>

#include <QImage>
#include <QPainter>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// A widget painted in one solid colour.
class Swatch final : public QWidget
{
public:
    QColor colour = Qt::red;

protected:
    void paintEvent(QPaintEvent *) override { QPainter(this).fillRect(rect(), colour); }
};

// Renders onto a transparent image with no render flags, so neither a window background nor
// children are drawn and the alpha comes from the ghost's own painting.
int alphaAt(GhostWidget &ghost)
{
    QImage image(ghost.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    ghost.render(&image, QPoint(), QRegion(), QWidget::RenderFlags());
    return qAlpha(image.pixel(5, 5));
}

} // namespace

class TestGhostWidget : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void paintsTheSourceAtItsOpacity_data();
    void paintsTheSourceAtItsOpacity();
    void repaintsWhenTheSourceRepaints();
};

void TestGhostWidget::paintsTheSourceAtItsOpacity_data()
{
    QTest::addColumn<double>("opacity");
    QTest::addColumn<int>("alpha");
    QTest::newRow("transparent paints nothing") << 0.0 << 0;
    // 0.5 * 255 is 127.5, hence the tolerance of 1 in the test.
    QTest::newRow("half") << 0.5 << 128;
    QTest::newRow("opaque") << 1.0 << 255;
}

void TestGhostWidget::paintsTheSourceAtItsOpacity()
{
    QFETCH(double, opacity);
    QFETCH(int, alpha);
    Swatch source;
    source.resize(20, 20);
    GhostWidget ghost(nullptr);
    ghost.resize(20, 20);
    // Without a source nothing is painted.
    QCOMPARE(alphaAt(ghost), 0);
    ghost.setSource(&source);
    ghost.setOpacity(opacity);
    QVERIFY(qAbs(alphaAt(ghost) - alpha) <= 1);
}

void TestGhostWidget::repaintsWhenTheSourceRepaints()
{
    QWidget window;
    window.resize(60, 30);
    auto *source = new Swatch;
    source->setParent(&window);
    source->setGeometry(0, 0, 20, 20);
    auto *ghost = new GhostWidget(&window);
    ghost->setGeometry(30, 0, 20, 20);
    ghost->setSource(source);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // Lets the first paints pass before counting starts, or they could be taken for the answer to
    // update().
    QCoreApplication::processEvents();

    int ghostPaints = 0;
    struct Counter : QObject
    {
        int *count;
        bool eventFilter(QObject *, QEvent *event) override
        {
            if (event->type() == QEvent::Paint)
                ++*count;
            // The event is only counted; returning true would keep the ghost from painting.
            return false;
        }
    } counter;
    counter.count = &ghostPaints;
    ghost->installEventFilter(&counter);
    source->colour = Qt::blue;
    source->update();
    QTRY_VERIFY(ghostPaints > 0);
    ghost->setSource(nullptr);
    QCOMPARE(alphaAt(*ghost), 0);
}

QTEST_MAIN(TestGhostWidget)
#include "tst_GhostWidget.moc"
