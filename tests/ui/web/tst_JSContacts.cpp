/*
 * Checks the object through which a contacts page reports to the application. Hovering is passed
 * on only when the contact changes, each drop is passed on, and the number of contacts goes into a
 * model that the object owns. Every test creates a fresh object, because the last hovered id is
 * remembered between calls.
 */
#include <ui/webScripts/JSContacts.h>

#include <data/models/ContactsModel.h>

#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;

class TestJSContacts : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void hoverAnnouncesOnlyChanges_data();
    void hoverAnnouncesOnlyChanges();
    void everyDropIsAnnounced();
    void pageReportsTheNumberOfContacts();
};

void TestJSContacts::hoverAnnouncesOnlyChanges_data()
{
    QTest::addColumn<QStringList>("hovered");
    QTest::addColumn<QStringList>("announced");
    // The second call brings the id that is already current and is swallowed.
    QTest::newRow("same contact twice")
        << QStringList { u"ann"_s, u"ann"_s } << QStringList { u"ann"_s };
    QTest::newRow("moving between contacts") << QStringList { u"ann"_s, u"bob"_s, u"bob"_s,
        u"ann"_s } << QStringList { u"ann"_s, u"bob"_s, u"ann"_s };
    // Right after construction an empty id is still news.
    QTest::newRow("empty first") << QStringList { u""_s, u""_s, u"ann"_s, u""_s }
                                 << QStringList { u""_s, u"ann"_s, u""_s };
}

void TestJSContacts::hoverAnnouncesOnlyChanges()
{
    QFETCH(QStringList, hovered);
    QFETCH(QStringList, announced);
    JSContacts contacts;
    QSignalSpy hovers(&contacts, &JSContacts::hover);
    for (const QString &id : std::as_const(hovered))
        contacts.setHovering(id);
    // The ids are gathered in order of arrival, so the comparison covers the sequence as well as
    // the count.
    QStringList seen;
    for (const QList<QVariant> &arguments : std::as_const(hovers))
        seen << arguments.at(0).toString();
    QCOMPARE(seen, announced);
}

void TestJSContacts::everyDropIsAnnounced()
{
    JSContacts contacts;
    QSignalSpy drops(&contacts, &JSContacts::drop);
    // Unlike hovering, a drop is an event and not a state: the repeated id and the null id count
    // too, so three calls give three signals.
    contacts.setDrop(u"ann"_s);
    contacts.setDrop(u"ann"_s);
    contacts.setDrop(QString());
    QCOMPARE(drops.count(), 3);
    QCOMPARE(drops.at(2).at(0).toString(), QString());
}

void TestJSContacts::pageReportsTheNumberOfContacts()
{
    JSContacts contacts;
    QVERIFY(contacts.contactsModel());
    QCOMPARE(contacts.contactsModel()->parent(), &contacts);
    // Until the page has reported, the model says -1, which differs from a reported 0.
    QCOMPARE(contacts.contactsModel()->numberOfContacts(), -1);
    // The page calls slots by name through the channel.
    QVERIFY(QMetaObject::invokeMethod(&contacts, "setNumberOfContacts", Q_ARG(int, 12)));
    QCOMPARE(contacts.contactsModel()->numberOfContacts(), 12);
}

QTEST_MAIN(TestJSContacts)
#include "tst_JSContacts.moc"
