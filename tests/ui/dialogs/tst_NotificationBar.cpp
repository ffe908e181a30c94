/*
 * Checks a bar that shows one notification at a time, together with the sliding container and the
 * layout item that scales its height. Tests of the bar add notifications and then read its widgets
 * by object name, while signal spies on the notifications record whether, how often and why they
 * were closed. A notification that is replaced is not closed, and several tests depend on that
 * difference. Many of these tests never show the bar, so they ask about hidden flags instead of
 * real visibility. Timed behaviour is awaited with the QTRY macros or with fixed waits.
 */
#include <ui/dialogs/NotificationBar.h>
#include <ui/dialogs/SlidingLayoutItem.h>

#include <shared/Notification.h>

#include <common/SandboxedTestMain.h>

#include <QCheckBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// Numbers the actions from 10 upwards: for { A, B }, A gets 10 and B gets 11. The test of the
// close reasons relies on these ids.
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
    // The row has no name of its own, so it is found from the close button: the parent's layout,
    // then the horizontal layout nested in it. A change in that nesting breaks this helper.
    QLayout *row = close->parentWidget()->layout()->findChild<QHBoxLayout *>();
    QStringList texts;
    for (int i = 0; i < row->count(); ++i) {
        // Spacers and other widgets give a null cast and are passed over. Hidden buttons are kept
        // in the list, to show which ones the bar holds in reserve.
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
    void autoDismissCountsFromTheLatestNotification_data();
    void autoDismissCountsFromTheLatestNotification();
    void doNotShowAgainIsLearntAndHonoured_data();
    void doNotShowAgainIsLearntAndHonoured();
    void dismissedNotificationNoLongerReachesTheBar();
    void containerStaysClosedUntilSlideDown();
    void tabSkipsAClosedContainer();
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
    // The first notification replaces nothing, so it does not flash the bar.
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
    // The notification's own widgets come first, also before buttons kept from earlier.
    one->addWidget(new QPushButton(u"Own"_s));
    bar.addNotification(one);
    // The bar had three action buttons from before. The first now serves "Only", and the other two
    // stay in the row, hidden, instead of being removed.
    QCOMPARE(buttonRow(&bar),
        (QStringList { u"Own"_s, u"Only"_s, u"(hidden)"_s, u"(hidden)"_s, u"No Thanks"_s }));
}

void TestNotificationBar::buttonsCloseWithTheirReason_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("triggeredId");
    QTest::addColumn<int>("reason");
    // B is the second action, so its id is 10 + 1 = 11. The close button triggers no action, which
    // -1 stands for.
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
        // The bar is not shown, so isVisible() would be false for every button. isHidden() tells
        // only those that were hidden explicitly.
        if (candidate->text() == button && !candidate->isHidden())
            target = candidate;
    }
    QVERIFY(target);
    target->click();

    QCOMPARE(triggered.count(), triggeredId < 0 ? 0 : 1);
    if (triggeredId >= 0)
        QCOMPARE(triggered.first().first().toInt(), triggeredId);
    // Whichever button is used, the notification closes exactly once, and the bar is left without
    // a current one.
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
    // The second call finds nothing to dismiss and must not emit closed() again.
    bar.dismissNotification();
    QCOMPARE(closed.count(), 1);
}

void TestNotificationBar::autoDismissCountsFromTheLatestNotification_data()
{
    QTest::addColumn<int>("delay");
    QTest::addColumn<int>("secondAfter"); // -1: no second notification
    QTest::addColumn<int>("closedAfter"); // -1: stays
    QTest::newRow("off by default") << -1 << -1 << -1;
    QTest::newRow("zero is off") << 0 << -1 << -1;
    QTest::newRow("one notification") << 300 << -1 << 300;
    // The second notification arrives after 200 ms and starts the 300 ms anew, so the bar closes
    // it no earlier than 200 + 300 = 500 ms.
    QTest::newRow("a later one restarts the count") << 300 << 200 << 500;
}

void TestNotificationBar::autoDismissCountsFromTheLatestNotification()
{
    QFETCH(int, delay);
    QFETCH(int, secondAfter);
    QFETCH(int, closedAfter);
    NotificationBar bar;
    bar.setAutoDismissDelay(delay);
    const Notification::Pointer first = notice(u"first"_s);
    const Notification::Pointer second = notice(u"second"_s);
    QSignalSpy firstClosed(first.data(), &Notification::closed);
    QSignalSpy secondClosed(second.data(), &Notification::closed);
    QElapsedTimer clock;
    // Started before the first notification, so the elapsed time includes the wait for the second.
    // If the count did not restart, closing at about 300 ms would fail the 500 ms check.
    clock.start();
    bar.addNotification(first);
    if (secondAfter >= 0) {
        QTest::qWait(secondAfter);
        bar.addNotification(second);
    }
    // The spy on whichever notification was shown last: that is the one the delay closes.
    QSignalSpy &lastClosed = secondAfter >= 0 ? secondClosed : firstClosed;
    if (closedAfter < 0) {
        // Longer than the 300 ms delay of the other rows, so a dismissal by such a delay would
        // show up here.
        QTest::qWait(400);
        QCOMPARE(lastClosed.count(), 0);
        QVERIFY(bar.currentNotification());
        return;
    }
    QTRY_COMPARE(lastClosed.count(), 1);
    QVERIFY(clock.elapsed() >= closedAfter);
    QCOMPARE(
        lastClosed.first().first().value<Notification::CloseReason>(), Notification::Dismissed);
    QVERIFY(!bar.currentNotification());
    QCOMPARE(firstClosed.count() + secondClosed.count(), 1); // the replaced one is not closed
}

void TestNotificationBar::doNotShowAgainIsLearntAndHonoured_data()
{
    QTest::addColumn<bool>("offered");
    QTest::addColumn<bool>("ticked");
    QTest::addColumn<QString>("leaving"); // "close", "action" or "replaced"
    QTest::addColumn<bool>("shownAgain");
    QTest::newRow("ticked, closed") << true << true << u"close"_s << false;
    QTest::newRow("ticked, action chosen") << true << true << u"action"_s << false;
    QTest::newRow("ticked, replaced") << true << true << u"replaced"_s << false;
    QTest::newRow("not ticked") << true << false << u"close"_s << true;
    QTest::newRow("not offered: the box is ignored") << false << true << u"close"_s << true;
}

void TestNotificationBar::doNotShowAgainIsLearntAndHonoured()
{
    QFETCH(bool, offered);
    QFETCH(bool, ticked);
    QFETCH(QString, leaving);
    QFETCH(bool, shownAgain);
    // The choice is kept by name, so the row's tag goes into it: what one row stores cannot affect
    // the next.
    const QString name = u"noticeOf_"_s + QString::fromUtf8(QTest::currentDataTag());
    // Gives a new notification with the same name each time. Only the name links the second one to
    // the choice made on the first.
    auto make = [&] {
        Notification::Pointer notification = notice(u"tip"_s, { u"Go"_s });
        notification->setObjectName(name);
        notification->setDoNotShowAgainEnabled(offered);
        return notification;
    };

    NotificationBar bar;
    auto *box = bar.findChild<QCheckBox *>(u"notificationBarDoNotShowAgainButton"_s);
    bar.addNotification(make());
    // Asks whether the box would show if the bar did, since the bar itself is not shown.
    QCOMPARE(box->isVisibleTo(&bar), offered);
    // In the row "not offered" this ticks a box the user could not see. That tick must not be
    // stored.
    box->setChecked(ticked);
    // For "replaced" nothing is clicked: adding the other notification below is what ends the
    // first one.
    if (leaving == u"close"_s)
        bar.findChild<QPushButton *>(u"notificationBarCloseButton"_s)->click();
    else if (leaving == u"action"_s)
        bar.findChild<QPushButton *>(u"notificationBarActionButton0"_s)->click();
    const Notification::Pointer other = notice(u"other"_s);
    bar.addNotification(other);
    // A fresh box for whatever comes next.
    QVERIFY(!box->isChecked());

    // Another bar, as after a restart: the choice is kept by the notification's name.
    NotificationBar later;
    // Something has to be on the bar already, so that a suppressed notification can be seen to
    // leave it unchanged.
    later.addNotification(other);
    const Notification::Pointer again = make();
    QSignalSpy closed(again.data(), &Notification::closed);
    later.addNotification(again);
    QCOMPARE(later.currentNotification() == again, shownAgain);
    // A suppressed notification is closed at once instead of shown, so whoever waits for its
    // closed() signal still gets it.
    QCOMPARE(closed.count(), shownAgain ? 0 : 1);
    if (!shownAgain)
        QCOMPARE(later.currentNotification(), other);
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
    // The dismissed notification changes while another is shown. If the bar were still connected
    // to it, "late" would overwrite the second one's text.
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
    // The content has a fixed height of 40, yet the container takes no room in the layout until it
    // slides down.
    QCOMPARE(container->height(), 0);

    QSignalSpy opened(container, &SlidingContainerWidget::opened);
    QSignalSpy started(container, &SlidingContainerWidget::slideStarted);
    container->slideDown();
    // A second call while the container is already opening must neither restart the slide nor
    // repeat its signals.
    container->slideDown();
    QCOMPARE(opened.count(), 1);
    QCOMPARE(started.count(), 1);
    QTRY_COMPARE(container->height(), 40);

    container->rollUp();
    QTRY_COMPARE(container->height(), 0);
}

// The Tab key passes a closed container by: its contents, 0 pixels high, take no keyboard focus
// that the user cannot see. Open, they are in the Tab order again.
void TestNotificationBar::tabSkipsAClosedContainer()
{
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    auto *before = new QLineEdit(&window);
    auto *container = new SlidingContainerWidget(&window);
    auto *content = new QPushButton(u"Close"_s, container);
    container->setCentralWidget(content);
    container->setSlideDuration(50);
    auto *after = new QLineEdit(&window);
    layout->addWidget(before);
    layout->addWidget(container);
    layout->addWidget(after);
    layout->addStretch();
    window.resize(300, 200);
    window.show();
    // Waits for an active window, not merely an exposed one, because keyboard focus needs it.
    QVERIFY(QTest::qWaitForWindowActive(&window));
    // Puts the focus on a widget, presses Tab there and returns the widget that has the focus
    // afterwards.
    const auto tabFrom = [](QWidget *widget) {
        widget->setFocus();
        QTest::keyClick(widget, Qt::Key_Tab);
        return QApplication::focusWidget();
    };

    QCOMPARE(tabFrom(before), after);
    container->slideDown();
    // Waits for the full height, so that Tab is tried on an open container and not in the middle
    // of the slide.
    QTRY_COMPARE(container->height(), content->sizeHint().height());
    QCOMPARE(tabFrom(before), content);
    // Closed while it has the focus: the focus goes on to what the user sees.
    container->rollUp();
    QTRY_VERIFY(!content->isVisible());
    QVERIFY(QApplication::focusWidget() != content);
    QCOMPARE(tabFrom(before), after);
}

void TestNotificationBar::slidingItemScalesTheHeight_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<int>("height");
    QTest::newRow("closed") << 0.0 << 0;
    QTest::newRow("half") << 0.5 << 25;
    // 0.99 * 50 is 49.5, which becomes 49 and not 50: the fraction is cut off, not rounded.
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
    // The minimum has to shrink along with the size hint; otherwise a layout would hold the item
    // at its full height during the slide. The width stays 120 throughout.
    QCOMPARE(item.minimumSize().height(), height);
    // Holds at value 0 too: a closed item has no height but still counts as present, whereas box
    // layouts pass over items that report themselves empty.
    QVERIFY(!item.isEmpty());
}

QUILLERY_SANDBOXED_TEST_MAIN(TestNotificationBar)

#include "tst_NotificationBar.moc"
