#include <ui/dialogs/NotificationBar.h>
#include <ui/dialogs/SlidingLayoutItem.h>

#include <shared/Notification.h>

#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

Notification::Pointer notice(const QString &text, const QList<QString> &actions = {})
{
    auto notification = Notification::Pointer::create(QIcon(), text, false, nullptr);
    for (int i = 0; i < actions.size(); ++i)
        notification->addAction(10 + i, actions.at(i));
    return notification;
}

// The buttons of the bar's button row, in layout order, with whether each is shown.
QStringList buttonRow(NotificationBar *bar)
{
    auto *close = bar->findChild<QPushButton *>(u"notificationBarCloseButton"_s);
    QLayout *row = close->parentWidget()->layout()->findChild<QHBoxLayout *>();
    QStringList texts;
    for (int i = 0; i < row->count(); ++i) {
        if (auto *button = qobject_cast<QPushButton *>(row->itemAt(i)->widget()))
            texts << (button->isHidden() ? u"(hidden)"_s : button->text());
    }
    return texts;
}

QString shownText(NotificationBar *bar)
{
    return bar->findChild<QLabel *>(u"notificationBarTextLabel"_s)->text();
}

} // namespace

class TestNotificationBar : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void newNotificationReplacesTheShownOneWithoutClosingIt();
    void buttonsFollowTheNotificationsActions();
    void buttonsCloseWithTheirReason_data();
    void buttonsCloseWithTheirReason();
    void dismissingNothingDoesNothing();
    void dismissedNotificationNoLongerReachesTheBar();
    void containerStaysClosedUntilSlideDown();
    void slidingItemScalesTheHeight_data();
    void slidingItemScalesTheHeight();
};

void TestNotificationBar::newNotificationReplacesTheShownOneWithoutClosingIt()
{
    NotificationBar bar;
    bar.setFlashingEnabled(true);
    const Notification::Pointer first = notice(u"first"_s);
    const Notification::Pointer second = notice(u"second"_s);
    QSignalSpy firstClosed(first.data(), &Notification::closed);

    bar.addNotification(first);
    QVERIFY(!bar.isFlashing());
    bar.addNotification(second);
    QCOMPARE(bar.currentNotification(), second);
    QCOMPARE(shownText(&bar), u"second"_s);
    QCOMPARE(firstClosed.count(), 0);
    // Replacing flashes the bar twice, and the flash ends in the normal look.
    for (int flash = 0; flash < 2; ++flash) {
        QTRY_VERIFY(bar.isFlashing());
        QTRY_VERIFY(!bar.isFlashing());
    }
    QTest::qWait(700); // longer than one step: no third flash comes
    QVERIFY(!bar.isFlashing());
}

void TestNotificationBar::buttonsFollowTheNotificationsActions()
{
    NotificationBar bar;
    bar.addNotification(notice(u"three"_s, { u"A"_s, u"B"_s, u"C"_s }));
    QCOMPARE(buttonRow(&bar), (QStringList { u"A"_s, u"B"_s, u"C"_s, u"Close"_s }));
    const Notification::Pointer one = notice(u"one"_s, { u"Only"_s });
    one->setCloseActionText(u"No Thanks"_s);
    bar.addNotification(one);
    QCOMPARE(
        buttonRow(&bar), (QStringList { u"Only"_s, u"(hidden)"_s, u"(hidden)"_s, u"No Thanks"_s }));
}

void TestNotificationBar::buttonsCloseWithTheirReason_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("triggeredId");
    QTest::addColumn<int>("reason");
    QTest::newRow("second action") << u"B"_s << 11 << int(Notification::Dismissed);
    QTest::newRow("close button") << u"Close"_s << -1 << int(Notification::ClosedByUser);
}

void TestNotificationBar::buttonsCloseWithTheirReason()
{
    QFETCH(QString, button);
    QFETCH(int, triggeredId);
    QFETCH(int, reason);
    NotificationBar bar;
    const Notification::Pointer notification = notice(u"n"_s, { u"A"_s, u"B"_s });
    QSignalSpy triggered(notification.data(), &Notification::triggered);
    QSignalSpy closed(notification.data(), &Notification::closed);
    bar.addNotification(notification);

    QPushButton *target = nullptr;
    for (QPushButton *candidate : bar.findChildren<QPushButton *>()) {
        if (candidate->text() == button && !candidate->isHidden())
            target = candidate;
    }
    QVERIFY(target);
    target->click();

    QCOMPARE(triggered.count(), triggeredId < 0 ? 0 : 1);
    if (triggeredId >= 0)
        QCOMPARE(triggered.first().first().toInt(), triggeredId);
    QCOMPARE(closed.count(), 1);
    QCOMPARE(closed.first().first().value<Notification::CloseReason>(), reason);
    QVERIFY(!bar.currentNotification());
    QVERIFY(!bar.contentsVisible());
}

void TestNotificationBar::dismissingNothingDoesNothing()
{
    NotificationBar bar;
    QSignalSpy closed(&bar, &SlidingContainerWidget::closed);
    bar.dismissNotification();
    QCOMPARE(closed.count(), 0);

    bar.addNotification(notice(u"n"_s));
    bar.dismissNotification();
    bar.dismissNotification();
    QCOMPARE(closed.count(), 1);
}

void TestNotificationBar::dismissedNotificationNoLongerReachesTheBar()
{
    NotificationBar bar;
    const Notification::Pointer first = notice(u"first"_s);
    bar.addNotification(first);
    first->setText(u"first, changed"_s);
    QCOMPARE(shownText(&bar), u"first, changed"_s);
    bar.dismissNotification();
    // The content stays while the bar slides out, but no longer follows the notification.
    first->setText(u"first, changed again"_s);
    QCOMPARE(shownText(&bar), u"first, changed"_s);
    // And the one shown next gets its own updates.
    const Notification::Pointer second = notice(u"second"_s);
    bar.addNotification(second);
    first->setText(u"late"_s);
    second->setText(u"second, changed"_s);
    QCOMPARE(shownText(&bar), u"second, changed"_s);
}

void TestNotificationBar::containerStaysClosedUntilSlideDown()
{
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    auto *container = new SlidingContainerWidget(&window);
    auto *content = new QLabel(u"content"_s, container);
    content->setFixedHeight(40);
    container->setCentralWidget(content);
    container->setSlideDuration(50);
    layout->addWidget(container);
    layout->addStretch();
    window.resize(300, 200);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QCOMPARE(container->height(), 0);

    QSignalSpy opened(container, &SlidingContainerWidget::opened);
    QSignalSpy started(container, &SlidingContainerWidget::slideStarted);
    container->slideDown();
    container->slideDown();
    QCOMPARE(opened.count(), 1);
    QCOMPARE(started.count(), 1);
    QTRY_COMPARE(container->height(), 40);

    container->rollUp();
    QTRY_COMPARE(container->height(), 0);
}

void TestNotificationBar::slidingItemScalesTheHeight_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<int>("height");
    QTest::newRow("closed") << 0.0 << 0;
    QTest::newRow("half") << 0.5 << 25;
    QTest::newRow("almost open, truncated") << 0.99 << 49;
    QTest::newRow("open") << 1.0 << 50;
}

void TestNotificationBar::slidingItemScalesTheHeight()
{
    QFETCH(double, value);
    QFETCH(int, height);
    QLabel content(u"content"_s);
    content.setFixedSize(120, 50);
    SlidingLayoutItem item(&content);
    item.setValue(value);
    QCOMPARE(item.sizeHint(), QSize(120, height));
    QCOMPARE(item.minimumSize().height(), height);
    QVERIFY(!item.isEmpty());
}

QTEST_MAIN(TestNotificationBar)

#include "tst_NotificationBar.moc"
