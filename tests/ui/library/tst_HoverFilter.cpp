/*
 * Checks that a drag resting over a widget is reported once, and only with the left button held
 * and the pointer inside the frame. The test presses the button, moves the cursor and then sends a
 * drag-enter event straight to the watched widget. Button and cursor have to be in place before
 * that event.
 */
#include <ui/library/HoverFilter.h>

#include <QElapsedTimer>
#include <QMimeData>
#include <QSignalSpy>
#include <QTest>
#include <QWidget>

class tst_HoverFilter : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void reportsADragRestingOverTheWidget_data();
    void reportsADragRestingOverTheWidget();
};

void tst_HoverFilter::reportsADragRestingOverTheWidget_data()
{
    QTest::addColumn<Qt::MouseButton>("button");
    QTest::addColumn<QPoint>("pointer");
    QTest::addColumn<bool>("hovered");
    // Positions are relative to the watched widget, 100 by 100 with margins of 4: (50, 50) is in
    // its contents, (1, 50) in the margin, and (150, 50) outside it but still over the window.
    QTest::newRow("left button inside") << Qt::LeftButton << QPoint(50, 50) << true;
    QTest::newRow("left button, pointer left the widget")
        << Qt::LeftButton << QPoint(150, 50) << false;
    QTest::newRow("left button on the frame") << Qt::LeftButton << QPoint(1, 50) << false;
    QTest::newRow("right button inside") << Qt::RightButton << QPoint(50, 50) << false;
}

void tst_HoverFilter::reportsADragRestingOverTheWidget()
{
    QFETCH(Qt::MouseButton, button);
    QFETCH(QPoint, pointer);
    QFETCH(bool, hovered);

    QWidget window;
    window.resize(300, 100);
    auto *watched = new QWidget(&window);
    watched->setGeometry(0, 0, 100, 100);
    watched->setContentsMargins(4, 4, 4, 4);
    watched->setAcceptDrops(true);
    auto *filter = new HoverFilter(watched);
    QSignalSpy spy(filter, &HoverFilter::hovered);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    // Held through the window system, so that the application sees the buttons.
    QTest::mousePress(window.windowHandle(), button, {}, QPoint(50, 50));
    // The enter event is the same (50, 50) in each row; only the real cursor carries the row's
    // position.
    QCursor::setPos(watched->mapToGlobal(pointer));
    QMimeData data;
    QDragEnterEvent enter(QPoint(50, 50), Qt::CopyAction, &data, button, {});
    QElapsedTimer elapsed;
    elapsed.start();
    QCoreApplication::sendEvent(watched, &enter);
    QCOMPARE(spy.count(), 0);

    // For the rows without a signal this waits the full second.
    QCOMPARE(spy.wait(1000), hovered);
    if (hovered) {
        QVERIFY2(elapsed.elapsed() >= 180, qPrintable(QString::number(elapsed.elapsed())));
        // A further silence shows that the signal does not repeat while the drag stays.
        QVERIFY(!spy.wait(400));
        QCOMPARE(spy.count(), 1);
    }
    QTest::mouseRelease(window.windowHandle(), button, {}, QPoint(50, 50));
}

QTEST_MAIN(tst_HoverFilter)
#include "tst_HoverFilter.moc"
