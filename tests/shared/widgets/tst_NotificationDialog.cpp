/*
 * Exercises a dialog that displays a notification and follows its text, busy state, links and
 * extra widgets. The tests change the notification and read the dialog's child widgets, found by
 * object name, mostly without running the event loop in between, so updates have to arrive
 * synchronously. Dismissing cuts the connection, and the same notification can be added again
 * later. Extra widgets come in two kinds with different owners: those made by a factory belong to
 * the dialog, those handed over ready-made belong to the notification.
 */
#include <shared/GenericLinkHandler.h>
#include <shared/Notification.h>
#include <shared/widgets/NotificationDialog.h>
#include <shared/widgets/Throbber.h>
#include <shared/widgets/ThrobberWidget.h>

#include <QLabel>
#include <QLayout>
#include <QPointer>
#include <QTest>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace {

// Stores the links it is given and reports them as handled, so a test can count and compare them.
// The second using-declaration keeps the base class's other handle() overloads visible, which the
// override would otherwise hide.
class RecordingLinkHandler final : public GenericLinkHandler
{
public:
    using GenericLinkHandler::GenericLinkHandler;
    using GenericLinkHandler::handle;
    int handle(const QUrl &url) override
    {
        links.append(url);
        return Handled;
    }
    QList<QUrl> links;
};

} // namespace

class TestNotificationDialog : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void followsItsNotification();
    void busyNotificationKeepsTheDialogOpen();
    void showOnBusyShowsWhileBusy();
    void waitingDialog_data();
    void waitingDialog();
    void dialogOwnsTheWidgetsItShows();
    void widgetsAddedGoWithTheNotification();
};

void TestNotificationDialog::followsItsNotification()
{
    const auto notification = Notification::create(u"Copying"_s, true);
    NotificationDialog dialog(notification, nullptr);
    auto *label = dialog.findChild<QLabel *>(u"notificationText"_s);
    auto *throbber = dialog.findChild<ThrobberWidget *>(u"throbberWidget"_s);
    QVERIFY(label && throbber);
    QCOMPARE(label->text(), u"Copying"_s);
    QVERIFY(throbber->throbber()->isActive());

    notification->setText(u"Copied"_s);
    notification->setBusy(false);
    QCOMPARE(label->text(), u"Copied"_s);
    QVERIFY(!throbber->throbber()->isActive());
    QVERIFY(throbber->isHidden());

    // A link clicked in the text goes to the notification's handler.
    RecordingLinkHandler links(nullptr);
    notification->setLinkHandler(&links, false);
    Q_EMIT label->linkActivated(u"quillery://login"_s);
    QCOMPARE(links.links, QList<QUrl> { QUrl(u"quillery://login"_s) });

    // From here on the dialog must ignore the notification, although both still exist: neither the
    // later text nor the second link may get through, so the count of links stays at 1.
    dialog.dismissNotification();
    QVERIFY(!dialog.currentNotification());
    QVERIFY(label->text().isEmpty());
    notification->setText(u"Later"_s);
    QVERIFY(label->text().isEmpty());
    Q_EMIT label->linkActivated(u"quillery://register"_s);
    QCOMPARE(links.links.size(), 1);
    // The handler was declared after the notification and is destroyed before it, so it is taken
    // off first.
    notification->setLinkHandler(nullptr, false);
}

void TestNotificationDialog::busyNotificationKeepsTheDialogOpen()
{
    const auto notification = Notification::create(u"Working"_s, true);
    NotificationDialog dialog(notification, nullptr);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    // close() returns false when the close request is refused.
    QVERIFY(!dialog.close());
    QVERIFY(dialog.isVisible());
    // Escape would reject the dialog without a close request.
    QTest::keyClick(&dialog, Qt::Key_Escape);
    QVERIFY(dialog.isVisible());
    QCOMPARE(dialog.result(), 0);
    notification->setBusy(false);
    QVERIFY(dialog.close());
    QVERIFY(!dialog.isVisible());

    // The successful close hid the dialog, so it is shown again to try Escape on its own, now that
    // nothing is busy.
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QTest::keyClick(&dialog, Qt::Key_Escape);
    QVERIFY(!dialog.isVisible());
}

void TestNotificationDialog::showOnBusyShowsWhileBusy()
{
    const auto notification = Notification::create(u"Idle"_s, false);
    NotificationDialog dialog(notification, nullptr);
    // Turning the option on does not show the dialog by itself; the change to busy does, and the
    // change back hides it.
    dialog.setShowOnBusy(true);
    QVERIFY(!dialog.isVisible());
    notification->setBusy(true);
    QVERIFY(dialog.isVisible());
    notification->setBusy(false);
    QVERIFY(!dialog.isVisible());
}

void TestNotificationDialog::waitingDialog_data()
{
    QTest::addColumn<bool>("signalArrives");
    QTest::addColumn<bool>("bySignature");
    QTest::newRow("signal before the time-out") << true << false;
    QTest::newRow("time-out without signal") << false << false;
    QTest::newRow("signature: signal before the time-out") << true << true;
    QTest::newRow("signature: time-out without signal") << false << true;
}

void TestNotificationDialog::waitingDialog()
{
    QFETCH(bool, signalArrives);
    QFETCH(bool, bySignature);
    // Its timeout() is the signal being waited for. Started with 0 ms, it fires only once an event
    // loop runs, which is inside the waiting call, so the signal cannot come too early. Left
    // unstarted, it stays silent and the 10 ms limit ends the wait.
    QTimer sender;
    sender.setSingleShot(true);
    if (signalArrives)
        sender.start(0);
    // A long time-out when the signal is due, so only the signal can end the wait.
    const int timeoutMs = signalArrives ? 60000 : 10;
    const QString text = u"Waiting for the server"_s;
    // One overload takes the signal as a SIGNAL() string, the other as a member pointer. Both
    // return true if the signal ended the wait and false on time-out.
    const bool accepted = bySignature
        ? NotificationDialog::showWaitingDialog(nullptr, text, &sender, SIGNAL(timeout()), timeoutMs)
        : NotificationDialog::showWaitingDialog(
              nullptr, text, &sender, &QTimer::timeout, timeoutMs);
    QCOMPARE(accepted, signalArrives);
}

void TestNotificationDialog::dialogOwnsTheWidgetsItShows()
{
    auto notification = Notification::create(u"Synced"_s, false);
    // The notification gets a factory instead of a widget, and each dialog that shows it calls the
    // factory with itself as the parent.
    notification->addWidget([](QWidget *view) {
        auto *undo = new QLabel(u"Undo"_s, view);
        undo->setObjectName(u"undoLabel"_s);
        return undo;
    });
    QPointer<QLabel> shown;
    {
        NotificationDialog dialog(notification, nullptr);
        shown = dialog.findChild<QLabel *>(u"undoLabel"_s);
        QVERIFY(shown);
        QCOMPARE(shown->parent(), &dialog);
        // indexOf() gives -1 for a widget that is not in the layout; being a child alone is not
        // enough.
        QVERIFY(dialog.layout()->indexOf(shown) >= 0);

        // A second view gets a widget of its own.
        NotificationDialog other(notification, nullptr);
        QLabel *otherLabel = other.findChild<QLabel *>(u"undoLabel"_s);
        QVERIFY(otherLabel);
        QVERIFY(otherLabel != shown.data());

        // Dismissed, the dialog drops the widget it made; the notification lives on.
        dialog.dismissNotification();
        // Polled, because the deletion may wait for the event loop.
        QTRY_VERIFY(shown.isNull());
        // Adding the notification again runs the factory again, so this is a new label, not the
        // one just deleted.
        dialog.addNotification(notification);
        shown = dialog.findChild<QLabel *>(u"undoLabel"_s);
        QVERIFY(shown);
    }
    // The dialog's destructor has deleted the label along with its other children.
    QVERIFY(shown.isNull());
    QVERIFY(!notification.isNull());
}

void TestNotificationDialog::widgetsAddedGoWithTheNotification()
{
    auto notification = Notification::create(u"Synced"_s, false);
    // Made without a parent; the notification takes it over in the next step.
    QPointer<QLabel> details = new QLabel(u"Details"_s);
    notification->addWidget(details);
    QCOMPARE(notification->widgets(), QList<QWidget *>({ details.data() }));
    {
        NotificationDialog dialog(notification, nullptr);
        QCOMPARE(details->parent(), &dialog);
        QVERIFY(dialog.layout()->indexOf(details) >= 0);
        dialog.dismissNotification();
        // Dismissing hands the widget back without a parent but alive, so it can be shown again.
        QVERIFY(!details->parent());
        dialog.addNotification(notification);
        QCOMPARE(details->parent(), &dialog);
        dialog.show();
        QVERIFY(details->isVisible());
    }
    // The dialog only borrowed it.
    QVERIFY(details);
    // A QWidget deletes its remaining children when destroyed, so the dialog must have released
    // the label before that.
    QVERIFY(!details->parent());
    // Drops the last reference, and the label goes with the notification.
    notification.reset();
    QVERIFY(details.isNull());

    const auto other = Notification::create(u"Synced"_s, false);
    QPointer<QLabel> deleted = new QLabel(u"Details"_s);
    other->addWidget(deleted);
    other->deleteWidgets();
    // Checked without turning the event loop: deleteWidgets() deletes at once and empties the
    // list.
    QVERIFY(deleted.isNull());
    QVERIFY(other->widgets().isEmpty());
}

QTEST_MAIN(TestNotificationDialog)
#include "tst_NotificationDialog.moc"
