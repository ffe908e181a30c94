/*
 * Exercises a Notification through its public calls: text and busy changes, actions and close
 * reasons, link routing, widgets per view, and the switch for not showing it again. Each test slot
 * creates its own record, so no record state passes from one test to the next. Signals are counted
 * with QSignalSpy, while followed links are seen through a Receiver that stands in for the browser
 * and for the sign-in target. The https handler is registered with QDesktopServices for the whole
 * process, so the link test takes it out again at its end.
 */
#include <shared/Notification.h>
#include <shared/SimpleLinkHandler.h>

#include <QDesktopServices>
#include <QLabel>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;

// The slots are reached by name, from the strings "openUrl" and "showSignIn", so renaming one
// still compiles and only fails when the link test runs.
class Receiver : public QObject
{
    Q_OBJECT
public:
    QList<QUrl> opened;
    int signIns = 0;
public Q_SLOTS:
    void openUrl(const QUrl &url) { opened.append(url); }
    void showSignIn() { ++signIns; }
};

class TestNotification : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void announcesEveryChange();
    void reportsActionsAndCloseReasons();
    void linksGoToItsHandlerOrTheBrowser();
    void eachViewOwnsItsWidgets();
    void doNotShowAgainNeedsAName();
};

void TestNotification::announcesEveryChange()
{
    const auto notification = Notification::create(u"Syncing"_s, true);
    QVERIFY(notification->isBusy());
    QCOMPARE(notification->closeActionText(), u"Close"_s);
    QVERIFY(notification->icon().isNull());

    // The spies are attached after create(), so the initial text and busy state are not in the
    // counts.
    QSignalSpy text(notification.data(), &Notification::textChanged);
    QSignalSpy busy(notification.data(), &Notification::isBusyChanged);
    // Setting a value it already has is announced too: "Syncing" repeats the initial text, yet
    // both setText() calls count, and so do both setBusy(false) calls.
    notification->setText(u"Syncing"_s);
    notification->setText(u"Synced"_s);
    notification->setBusy(false);
    notification->setBusy(false);
    QCOMPARE(text.size(), 2);
    QCOMPARE(text.last().first().toString(), u"Synced"_s);
    QCOMPARE(busy.size(), 2);
    QVERIFY(!notification->isBusy());
}

void TestNotification::reportsActionsAndCloseReasons()
{
    const auto notification = Notification::create(u"3 documents have been merged."_s, false);
    notification->setObjectName(u"mergeNotification"_s);
    notification->addAction(7, u"Review"_s);
    notification->addAction(2, u"Keep"_s);
    // Actions keep the order in which they were added, not the order of their ids: 7 stays ahead
    // of 2.
    QCOMPARE(notification->actions(),
        (QList<QPair<int, QString>> { { 7, u"Review"_s }, { 2, u"Keep"_s } }));

    QSignalSpy triggered(notification.data(), &Notification::triggered);
    QSignalSpy closed(notification.data(), &Notification::closed);
    notification->trigger(2);
    // Closing does not latch: a second close() is signalled again with its own reason, so two
    // calls give two entries in order.
    notification->close(Notification::Dismissed);
    notification->close(Notification::ClosedByUser);
    QCOMPARE(triggered.size(), 1);
    QCOMPARE(triggered.first().first().toInt(), 2);
    QCOMPARE(closed.size(), 2);
    QCOMPARE(closed.at(0).first().value<Notification::CloseReason>(), Notification::Dismissed);
    QCOMPARE(closed.at(1).first().value<Notification::CloseReason>(), Notification::ClosedByUser);

    QVERIFY(!notification->dismissWhenSync());
    notification->setDismissWhenSync(true);
    QVERIFY(notification->dismissWhenSync());
}

void TestNotification::linksGoToItsHandlerOrTheBrowser()
{
    Receiver receiver;
    // From here on https links land in receiver.opened instead of starting a real browser.
    QDesktopServices::setUrlHandler(u"https"_s, &receiver, "openUrl");

    const auto notification = Notification::create(u"<a href='https://example.org'>x</a>"_s, false);
    // With no handler set, the activated link has to go to QDesktopServices, which the one
    // recorded URL proves.
    QCOMPARE(notification->linkHandler(), nullptr);
    notification->linkActivated(u"https://example.org"_s);
    QCOMPARE(receiver.opened, QList<QUrl> { QUrl(u"https://example.org"_s) });

    QPointer<SimpleLinkHandler> handler
        = new SimpleLinkHandler(u"quillery://login"_s, &receiver, "showSignIn", nullptr);
    handler->setObjectName(u"loginLink"_s);
    // Passing true hands the handler to the notification, which becomes its parent; that is why
    // nothing here deletes it.
    notification->setLinkHandler(handler, true);
    QCOMPARE(notification->linkHandler(), handler.data());
    QCOMPARE(handler->parent(), notification.data());
    notification->linkActivated(u"quillery://login"_s);
    // Pending events are run before the count is read, so a slot call that was queued is counted
    // as well.
    QCoreApplication::processEvents();
    QCOMPARE(receiver.signIns, 1);

    // A handler owned elsewhere that goes first leaves the browser as fallback.
    QObject owner;
    auto *borrowed = new SimpleLinkHandler(&owner);
    // Passing false leaves ownership alone: the parent is still owner, and the handler may be
    // destroyed while the notification lives on.
    notification->setLinkHandler(borrowed, false);
    QCOMPARE(borrowed->parent(), &owner);
    delete borrowed;
    notification->linkActivated(u"https://example.org/b"_s);
    QCOMPARE(receiver.opened.size(), 2);

    // The registration would otherwise outlast receiver, which is destroyed when this function
    // returns.
    QDesktopServices::unsetUrlHandler(u"https"_s);
}

void TestNotification::eachViewOwnsItsWidgets()
{
    const auto notification = Notification::create(u"Import finished"_s, false);
    int made = 0;
    // The factory counts its calls and returns null, so a call can be told apart from a widget:
    // made rises while the returned list stays empty.
    notification->addWidget([&made](QWidget *) {
        ++made;
        return nullptr;
    });
    // An empty factory is accepted and must not upset createWidgets() or add an entry to its
    // result.
    notification->addWidget(Notification::WidgetFactory());
    QVERIFY(notification->createWidgets(nullptr).isEmpty());
    QVERIFY(notification->createWidgets(nullptr).isEmpty());
    // Every view asks for its own widgets: nothing is shared between views or kept by the record.
    QCOMPARE(made, 2);
}

void TestNotification::doNotShowAgainNeedsAName()
{
    const auto notification = Notification::create(u"Tip"_s, false);
    // Has to be announced before the call that warns; the test also fails if this exact warning
    // never comes.
    QTest::ignoreMessage(
        QtWarningMsg, "Notification object must have a name to support setDoNotShowAgainEnabled()");
    notification->setDoNotShowAgainEnabled(true);
    QVERIFY(!notification->doNotShowAgainEnabled());

    // The same call that was refused above succeeds once the object has a name.
    notification->setObjectName(u"tipNotification"_s);
    notification->setDoNotShowAgainEnabled(true);
    QVERIFY(notification->doNotShowAgainEnabled());
}

// Creates a GUI application object, which QDesktopServices belongs with; the guiless variant would
// provide only a QCoreApplication.
QTEST_MAIN(TestNotification)
#include "tst_Notification.moc"
