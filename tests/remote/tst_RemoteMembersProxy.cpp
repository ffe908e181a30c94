#include <remote/RemoteMembersProxy.h>

#include <common/webservice/LoopbackTls.h>
#include <common/webservice/WebServiceStandIn.h>
#include <common/webservice/XmlApiAnswers.h>
#include <common/webservice/XmlApiGroupsStandIn.h>
#include <shared/Account.h>

#include <QBuffer>
#include <QImage>
#include <QMetaEnum>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

const QString email = u"reader@example.org"_s;
const QString passwordHash = u"0123456789abcdef0123456789abcdef01234567"_s;

// A data URI of a PNG image of the given width, one pixel high.
QByteArray pngDataUri(int width)
{
    // The width is what the tests read back. It survives the PNG encoding, so it shows which of
    // several images a resource ended up with.
    QImage image(width, 1, QImage::Format_RGB32);
    image.fill(Qt::red);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return "data:image/png;base64," + png.toBase64();
}

// The count goes in as it is, without a check or escaping, so a row can also pass letters, a
// negative number or nothing.
QByteArray limits(const QByteArray &count)
{
    return "<m:policy><m:limits><m:sharedCollections>" + count
        + "</m:sharedCollections></m:limits></m:policy>";
}

// "id:width" per resource (0 for no image), in id order.
QString resourcesText(const HashRemoteResource &resources)
{
    // A hash has no fixed order, so the ids are sorted to make the text comparable. An empty id
    // sorts first, as in ":5 banner:4 logo:3".
    QStringList ids = resources.keys();
    ids.sort();
    QStringList parts;
    for (const QString &id : std::as_const(ids)) {
        const RemoteResource &resource = resources.value(id);
        if (resource.type != RemoteEnums::ImageType)
            return u"not an image"_s;
        // An image that could not be read is null, and a null image has width 0.
        parts.append(u"%1:%2"_s.arg(id).arg(resource.icon.width()));
    }
    return parts.join(u' ');
}

} // namespace

// The members proxy: its one request, the answer read into limits, actions, messages and
// resources, and failures.
class TestRemoteMembersProxy : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void request_data();
    void request();
    void answer_data();
    void answer();
    void failures();

private:
    // Takes its address from the running server, so it must not be called before initTestCase()
    // has made m_service.
    Account account() const { return Account(email, passwordHash, m_service->url()); }

    QTemporaryDir m_home;
    std::unique_ptr<WebServiceStandIn> m_service;
    // Declared after m_service and so destroyed before it: this object is given a pointer to the
    // server.
    std::unique_ptr<XmlApiGroupsStandIn> m_members;
};

void TestRemoteMembersProxy::initTestCase()
{
    // HOME and the standard paths are redirected first, so that files the tested code writes
    // through them land in the temporary directory or the test locations.
    QVERIFY(m_home.isValid());
    qputenv("HOME", m_home.path().toUtf8());
    QStandardPaths::setTestModeEnabled(true);
    QVERIFY(LoopbackTls::trustAuthority());
    m_service = std::make_unique<WebServiceStandIn>(LoopbackTls::serverConfiguration());
    QVERIFY(m_service->isListening());
}

void TestRemoteMembersProxy::init()
{
    m_service->removeRoutes();
    m_service->clearRequests();
    // Made after the old routes are gone. request() sets no answer itself and still expects
    // gotInformation, so it depends on this object being in place.
    m_members = std::make_unique<XmlApiGroupsStandIn>(m_service.get());
}

void TestRemoteMembersProxy::request_data()
{
    QTest::addColumn<QString>("version");
    QTest::addColumn<QStringList>("queryItems");

    const QStringList standard = { u"av"_s, u"id"_s, u"cv"_s, u"l"_s, u"ins"_s, u"osv"_s };
    // An empty version leaves lastRunVersion out of the query. A given one comes before the
    // standard items, and the order counts in the comparison.
    QTest::newRow("no version") << QString() << standard;
    QTest::newRow("last run's version")
        << u"1.2.3"_s << QStringList { u"lastRunVersion=1.2.3"_s } + standard;
}

void TestRemoteMembersProxy::request()
{
    QFETCH(QString, version);
    RemoteMembersProxy proxy(account());
    QSignalSpy got(&proxy, &RemoteMembersProxy::gotInformation);
    proxy.information(version);
    QVERIFY(got.wait());

    const QList<RecordedRequest> requests = m_service->requests();
    QCOMPARE(requests.size(), 1);
    const RecordedRequest &request = requests.first();
    QCOMPARE(request.method, QByteArray("GET"));
    QCOMPARE(request.path, u"/api/members/information.xml"_s);
    QVERIFY(request.body.isEmpty());
    QStringList items;
    // The standard items are compared by name alone, because their values depend on the program
    // and the machine. For lastRunVersion the value is kept too.
    for (const auto &item : request.queryItems)
        items.append(
            item.first == u"lastRunVersion"_s ? item.first + u'=' + item.second : item.first);
    QTEST(items, "queryItems");
}

void TestRemoteMembersProxy::answer_data()
{
    QTest::addColumn<QByteArray>("inner");
    QTest::addColumn<quint64>("limit");
    QTest::addColumn<QStringList>("actions");
    QTest::addColumn<QStringList>("messages");
    QTest::addColumn<QString>("resources");

    QTest::newRow("nothing") << QByteArray() << 0ull << QStringList() << QStringList() << QString();
    // Ids match whatever their case: "enablewhatsnew" is read as EnableWhatsNew. The unknown
    // element between the two actions is skipped, and their order is kept.
    QTest::newRow("two actions only")
        << QByteArray("<m:actions><m:action m:id=\"ShowWebpage\">https://example.org/a</m:action>"
                      "<m:other/><m:action m:id=\"enablewhatsnew\" m:send=\"true\"/></m:actions>")
        << 0ull << QStringList { u"ShowWebpage"_s, u"EnableWhatsNew"_s } << QStringList()
        << QString();
    // The largest value a quint64 holds, 2^64 - 1, must come through unchanged. In the next three
    // rows a count that is no unsigned number reads as 0, just as a missing one does.
    QTest::newRow("largest limit") << limits("18446744073709551615") << 18446744073709551615ull
                                   << QStringList() << QStringList() << QString();
    QTest::newRow("limit of letters")
        << limits("many") << 0ull << QStringList() << QStringList() << QString();
    QTest::newRow("negative limit")
        << limits("-4") << 0ull << QStringList() << QStringList() << QString();
    QTest::newRow("empty limit") << limits("") << 0ull << QStringList() << QStringList()
                                 << QString();
    QTest::newRow("limits outside the policy")
        << QByteArray("<m:limits><m:sharedCollections>5</m:sharedCollections></m:limits>") << 0ull
        << QStringList() << QStringList() << QString();
    QTest::newRow("everything") << limits("5")
            + "<m:messages><m:message>Hello</m:message>"
              "<m:message m:id=\"SHAREDCOLLECTIONSLIMIT\">Full</m:message>"
              "</m:messages><m:actions><m:action m:id=\"ShowMessage\"/>"
              "</m:actions>" << 5ull
                                << QStringList { u"ShowMessage"_s }
                                << QStringList { u"Hello"_s, u"Full"_s } << QString();
    // "logo" comes twice, with widths 2 and 3, and the later one replaces the first. The resource
    // without an id is kept under an empty one.
    QTest::newRow("images, the later of one id wins")
        << "<m:resources><m:resource m:id=\"logo\">" + pngDataUri(2)
            + "</m:resource><m:resource m:id=\"logo\">" + pngDataUri(3)
            + "</m:resource><m:resource m:id=\"banner\">" + pngDataUri(4)
            + "</m:resource><m:resource>" + pngDataUri(5) + "</m:resource></m:resources>"
        << 0ull << QStringList() << QStringList() << u":5 banner:4 logo:3"_s;
    // The prefix "data:image/png;base64," is 22 characters long, so mid(22) leaves bare Base64.
    // Both unreadable resources stay in the hash with a null image, while the one nested in a
    // group is not read.
    QTest::newRow("bytes that are no image, no marker, nested resource")
        << "<m:resources><m:resource m:id=\"text\">data:image/png;base64,"
            + QByteArray("plain text").toBase64() + "</m:resource><m:resource m:id=\"bare\">"
            + pngDataUri(2).mid(22) + "</m:resource><m:group><m:resource m:id=\"deep\">"
            + pngDataUri(2) + "</m:resource></m:group></m:resources>"
        << 0ull << QStringList() << QStringList() << u"bare:0 text:0"_s;
}

void TestRemoteMembersProxy::answer()
{
    QFETCH(QByteArray, inner);
    m_members->setInformation(inner);
    RemoteMembersProxy proxy(account());
    QSignalSpy got(&proxy, &RemoteMembersProxy::gotInformation);
    QSignalSpy failed(&proxy, &RemoteMembersProxy::informationFailed);
    proxy.information(QString());
    QVERIFY(got.wait());
    QCOMPARE(failed.count(), 0);
    QCOMPARE(got.count(), 1);

    const QList<QVariant> arguments = got.first();
    // The positions follow the signal's parameters: limits, actions, messages, resources. value()
    // gives a default object when the type does not fit, so a wrong type would look like an empty
    // answer.
    QTEST(arguments.at(0).value<RemotePolicyLimits>().maximumSharedCollections, "limit");
    QStringList actions;
    const QMetaEnum actionNames = QMetaEnum::fromType<RemoteEnums::RemoteActions>();
    for (const RemoteAction &action : arguments.at(1).value<QList<RemoteAction>>())
        actions.append(QString::fromLatin1(actionNames.valueToKey(action.action)));
    QTEST(actions, "actions");
    QStringList messages;
    for (const RemoteMessage &message : arguments.at(2).value<QList<RemoteMessage>>())
        messages.append(message.text);
    QTEST(messages, "messages");
    QTEST(resourcesText(arguments.at(3).value<HashRemoteResource>()), "resources");
}

void TestRemoteMembersProxy::failures()
{
    XmlApiAnswers::Error banned;
    banned.type = "BannedUser";
    banned.message = u"This account is closed."_s;
    // Replaces the ordinary answer for this path. The type is written "BannedUser" and must still
    // be read as BANNEDUSER.
    m_service->reply("GET", u"/api/members/information.xml"_s, XmlApiAnswers::failed(403, banned));
    RemoteMembersProxy proxy(account());
    QSignalSpy got(&proxy, &RemoteMembersProxy::gotInformation);
    QSignalSpy failed(&proxy, &RemoteMembersProxy::informationFailed);
    proxy.information(u"1.2.3"_s);
    QVERIFY(failed.wait());
    const ApiError error = failed.first().at(0).value<ApiError>();
    QCOMPARE(error.errorType(), ApiError::BANNEDUSER);
    QCOMPARE(error.errorMessage().text, u"This account is closed."_s);

    // Answers of another method are dropped.
    QDomDocument answer;
    // A well-formed answer with a limit of 5, so that the other URL is what sets it apart from one
    // the proxy reports.
    answer.setContent(XmlApiAnswers::result("get", "members", limits("5")));
    const QString otherUrl = m_service->url(u"/api/members/get.xml"_s).toString();
    // The slots are called by name through the meta-object. The proxy lives in this thread, so
    // they run before invokeMethod() returns and the counts can be checked at once.
    QVERIFY(QMetaObject::invokeMethod(&proxy, "processMethodCallResult", Q_ARG(QString, otherUrl),
        Q_ARG(QDomDocument, answer), Q_ARG(QVariant, QVariant())));
    QVERIFY(QMetaObject::invokeMethod(&proxy, "processMethodCallFailed", Q_ARG(QString, otherUrl),
        Q_ARG(ApiError, ApiError()), Q_ARG(QVariant, QVariant())));
    QCOMPARE(failed.count(), 1);
    QCOMPARE(got.count(), 0);
}

QTEST_MAIN(TestRemoteMembersProxy)
#include "tst_RemoteMembersProxy.moc"
