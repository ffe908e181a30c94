/*
 * Checks that a splash screen takes its size, text area and frame from whether the window system
 * composites, and that a new status text shows in the very next picture of it.
 */
#include <ui/startup/SplashScreen.h>

#include <QApplication>
#include <QTest>

using namespace Qt::StringLiterals;

class TestSplashScreen : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void sizeAndFrameFollowCompositing_data();
    void sizeAndFrameFollowCompositing();
    void setupAsksTheWindowSystem();
    void statusTextIsDrawnAtOnce();
};

void TestSplashScreen::sizeAndFrameFollowCompositing_data()
{
    QTest::addColumn<bool>("compositing");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QRect>("textRect");

    QTest::newRow("compositing") << true << QSize(526, 317)
                                 << QRect(QPoint(24, 274), QPoint(501, 302));
    // The size is that of the last rectangle handed to setup(): 499 - 25 + 1 = 475 by 302 - 25 + 1
    // = 278. The text area moves with it, its bottom from 302 to 277, and stays 5 pixels clear of
    // the left and right edges, 0 and 474.
    QTest::newRow("no compositing") << false << QSize(475, 278)
                                    << QRect(QPoint(5, 253), QPoint(469, 277));
}

void TestSplashScreen::sizeAndFrameFollowCompositing()
{
    QFETCH(bool, compositing);
    QFETCH(QSize, size);
    QFETCH(QRect, textRect);

    SplashScreen splash;
    splash.setup({ u":/images/splash/release-splash.png"_s,
                     QRect(QPoint(24, 274), QPoint(501, 302)), Qt::white, QColor(229, 66, 90),
                     QColor(121, 8, 19), QRect(QPoint(25, 25), QPoint(499, 302)) },
        compositing);
    QCOMPARE(splash.size(), size);
    QCOMPARE(splash.textRect(), textRect);
    QCOMPARE(splash.withoutCompositing(), !compositing);

    // The frame in the border colour runs along the edges only without compositing.
    const QImage image = splash.grab().toImage();
    // Half way down the left edge, at (0, 139) for the smaller size, the text and the corners are
    // out of the way.
    const bool framed = image.pixelColor(0, size.height() / 2) == QColor(121, 8, 19);
    QCOMPARE(framed, !compositing);
    if (!compositing)
        image.save(QCoreApplication::applicationDirPath() + u"/splash.png"_s);
}

// Without the flag the window system is asked; the offscreen platform does not composite.
void TestSplashScreen::setupAsksTheWindowSystem()
{
    SplashScreen splash;
    splash.setup({ u":/images/splash/release-splash.png"_s,
        QRect(QPoint(24, 274), QPoint(501, 302)), Qt::white, QColor(229, 66, 90),
        QColor(121, 8, 19), QRect(QPoint(25, 25), QPoint(499, 302)) });
    QCOMPARE(splash.withoutCompositing(), !SplashScreen::isCompositingAvailable());
    if (QGuiApplication::platformName() == u"offscreen"_s)
        QCOMPARE(splash.size(), QSize(475, 278));
}

void TestSplashScreen::statusTextIsDrawnAtOnce()
{
    SplashScreen splash;
    splash.show();
    const QImage before = splash.grab().toImage();
    // No event loop runs between the two pictures, so the text cannot depend on a later repaint;
    // it does not need setup() either.
    splash.setStatusText(u"Loading main window..."_s);
    QCOMPARE(splash.statusText(), u"Loading main window..."_s);
    QVERIFY(splash.grab().toImage() != before);
    // With no window to wait for, the splash screen closes at once.
    splash.finish(nullptr);
    QVERIFY(!splash.isVisible());
}

QTEST_MAIN(TestSplashScreen)
#include "tst_SplashScreen.moc"
