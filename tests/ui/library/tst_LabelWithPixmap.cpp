/*
 * Checks that a LabelWithPixmap shows the notification added last, sends activated links to that
 * one's handler, and clears its text on dismissal while still holding the notification.
 */
#include <ui/library/LabelWithPixmap.h>

#include <shared/GenericLinkHandler.h>
#include <shared/Notification.h>

#include <QLabel>
#include <QTest>
#include <QUrl>

using namespace Qt::StringLiterals;

namespace {

// Remembers the links it is given.
class RecordingLinkHandler final : public GenericLinkHandler
{
public:
    using GenericLinkHandler::GenericLinkHandler;
    // Overriding one handle() hides the base class's other overloads, so the using declaration
    // below brings them back.
    int handle(const QUrl &url) override
    {
        links << url.toString();
        return Handled;
    }
    using GenericLinkHandler::handle;
    QStringList links;
};

Notification::Pointer notice(const QString &text, RecordingLinkHandler *links)
{
    auto notification = Notification::Pointer::create(QIcon(), text, false, nullptr);
    notification->setLinkHandler(links, false);
    return notification;
}

} // namespace

class TestLabelWithPixmap : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void linksReachOnlyTheCurrentNotification();
    void dismissEmptiesButKeepsTheNotification();
};

void TestLabelWithPixmap::linksReachOnlyTheCurrentNotification()
{
    LabelWithPixmap label;
    // One handler per notification, so a link sent to the replaced notification would show up in
    // the first list.
    RecordingLinkHandler firstLinks(nullptr);
    RecordingLinkHandler secondLinks(nullptr);
    label.addNotification(notice(u"first"_s, &firstLinks));
    const Notification::Pointer second = notice(u"second"_s, &secondLinks);
    label.addNotification(second);
    QCOMPARE(label.text(), u"second"_s);

    auto *text = label.findChild<QLabel *>(u"labelWithPixmapText"_s);
    // Emitted on the inner label, found by its object name, as if the user had clicked a link in
    // it.
    Q_EMIT text->linkActivated(u"https://www.example.org/"_s);
    QVERIFY(firstLinks.links.isEmpty());
    QCOMPARE(secondLinks.links, QStringList { u"https://www.example.org/"_s });
}

void TestLabelWithPixmap::dismissEmptiesButKeepsTheNotification()
{
    LabelWithPixmap label;
    RecordingLinkHandler links(nullptr);
    const Notification::Pointer shown = notice(u"frozen"_s, &links);
    label.addNotification(shown);
    // Empties the display alone: currentNotification() must still return the same object
    // afterwards.
    label.dismissNotification();
    QVERIFY(label.text().isEmpty());
    QCOMPARE(label.currentNotification(), shown);
}

QTEST_MAIN(TestLabelWithPixmap)

#include "tst_LabelWithPixmap.moc"
