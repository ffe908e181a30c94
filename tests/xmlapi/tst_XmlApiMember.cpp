/*
 * Checks how small XML fragments become plain records, with most of the attention on values that
 * are unknown, missing or in another case. The actions, messages, statuses and authors go through
 * a QDomDocument and a static reader function, while the search fetch parameters are parsed from a
 * device. The readers differ in how they treat an unknown id: an action logs a warning, a message
 * is kept and a status is dropped.
 */
#include <xmlapi/SearchFetchParametersParser.h>
#include <xmlapi/XmlApiMember.h>

#include <shared/XmlStreamReader.h>

#include <QBuffer>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// The caller supplies the document so that it outlives this function and keeps the tree alive
// while the returned element is read.
QDomElement parseMemberXml(QDomDocument &document, const QString &xml)
{
    document.setContent(xml);
    return document.documentElement();
}

} // namespace

// The readers of the member information (actions, messages, statuses), of annotation authors
// and of the search fetch parameters.
class TestXmlApiMember : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void action_data();
    void action();
    void messages();
    void statuses();
    void author_data();
    void author();
    void fetchParameters_data();
    void fetchParameters();
};

// The warns column marks the rows in which the reader must log that it does not support the
// action.
void TestXmlApiMember::action_data()
{
    QTest::addColumn<QString>("xml");
    QTest::addColumn<int>("action");
    QTest::addColumn<QString>("argument");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QUrl>("url");
    QTest::addColumn<bool>("warns");

    // Action ids are matched without regard to case. The element's own text becomes the url.
    QTest::newRow("web page, name in lower case")
        << u"<m:action m:id=\"showwebpage\">https://example.org/a</m:action>"_s
        << int(RemoteEnums::ShowWebpage) << QString() << QString()
        << QUrl(u"https://example.org/a"_s) << false;
    // Both attributes can supply the argument; if both are present, m:tag wins over m:send, so "t"
    // is expected.
    QTest::newRow("tag before send, message")
        << u"<m:action m:id=\"ShowMessage\" m:send=\"s\" m:tag=\"t\"><m:message>Hi</m:message></m:action>"_s
        << int(RemoteEnums::ShowMessage) << u"t"_s << u"Hi"_s << QUrl() << false;
    // The value is taken over as text: the argument is the string "true", not a flag.
    QTest::newRow("send alone") << u"<m:action m:id=\"EnableWhatsNew\" m:send=\"true\"/>"_s
                                << int(RemoteEnums::EnableWhatsNew) << u"true"_s << QString()
                                << QUrl() << false;
    // Reading stops at the id, so the argument and the message stay empty although the element has
    // both.
    QTest::newRow("unknown id reads nothing more")
        << u"<m:action m:id=\"Dance\" m:tag=\"t\"><m:message>Hi</m:message></m:action>"_s
        << int(RemoteEnums::UnknownAction) << QString() << QString() << QUrl() << true;
    // The name of the fallback value is no valid id either: it warns like an unknown one, and the
    // tag is not read.
    QTest::newRow("UnknownAction named")
        << u"<m:action m:id=\"UnknownAction\" m:tag=\"t\"/>"_s << int(RemoteEnums::UnknownAction)
        << QString() << QString() << QUrl() << true;
}

void TestXmlApiMember::action()
{
    QFETCH(QString, xml);
    QFETCH(bool, warns);
    // Has to be registered before the call that logs. It also makes the row fail if the warning
    // does not come. The pattern is anchored at the start only, so it fits whatever id follows.
    if (warns)
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(u"^Unsupported action \""_s));
    QDomDocument document;
    const RemoteAction action = XmlApiAction::fromDomElement(parseMemberXml(document, xml));
    QTEST(int(action.action), "action");
    QTEST(action.argument, "argument");
    QTEST(action.message.text, "message");
    QTEST(action.url, "url");
}

void TestXmlApiMember::messages()
{
    QDomDocument document;
    const QList<RemoteMessage> messages = XmlApiMessage::fromDomElementList(parseMemberXml(document,
        u"<m:messages><m:message m:id=\"SHAREDCOLLECTIONSLIMIT\" m:icon=\"warn\">Too "
        u"<b>many</b></m:message>"
        u"<m:message m:id=\"sharedcollectionslimit\">b</m:message><m:message/></m:messages>"_s));
    // Each element gives an entry, even the empty one at the end.
    QCOMPARE(messages.size(), 3);
    QCOMPARE(messages.at(0).id, RemoteEnums::SharedCollectionsLimitMessage);
    QVERIFY(messages.at(0).isLimitMessage);
    QCOMPARE(messages.at(0).icon, u"warn"_s);
    // The text is collected across nested elements: "Too " and the bold "many" are joined.
    QCOMPARE(messages.at(0).text, u"Too many"_s);
    QVERIFY(messages.at(0).url.isEmpty());
    // Unlike action ids, message ids are case-sensitive. The message is kept with an unknown id
    // and does not count as a limit message.
    QCOMPARE(messages.at(1).id, RemoteEnums::UnknownMessage);
    QVERIFY(!messages.at(1).isLimitMessage);
    QVERIFY(messages.at(2).text.isEmpty());

    // A null element is allowed and yields the default record.
    const RemoteMessage none = XmlApiMessage::fromDomElement(QDomElement());
    QCOMPARE(none.id, RemoteEnums::UnknownMessage);
    QVERIFY(none.text.isEmpty());
}

void TestXmlApiMember::statuses()
{
    QDomDocument document;
    const QList<RemoteStatus> statuses = XmlApiStatus::fromDomElementList(parseMemberXml(document,
        u"<m:statuses><m:status m:id=\"FROZEN\"><m:message "
        u"m:icon=\"i\">Frozen</m:message></m:status>"
        u"<m:status m:id=\"frozen\"/><m:status m:id=\"SPACEWARNING\"/></m:statuses>"_s));
    // Three elements give two entries, because the lower-case "frozen" is not recognized and is
    // left out. The space warning therefore moves up to index 1.
    QCOMPARE(statuses.size(), 2);
    QCOMPARE(statuses.at(0).status, RemoteEnums::FrozenStatus);
    QCOMPARE(statuses.at(0).message.text, u"Frozen"_s);
    QCOMPARE(statuses.at(0).message.icon, u"i"_s);
    QCOMPARE(statuses.at(1).status, RemoteEnums::SpaceWarningStatus);
    // A status without an m:message child has an empty message.
    QVERIFY(statuses.at(1).message.text.isEmpty());
}

void TestXmlApiMember::author_data()
{
    QTest::addColumn<QString>("xml");
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QString>("email");
    QTest::addColumn<QUrl>("uri");
    QTest::addColumn<bool>("currentUser");

    // The names are listed with the given name first, then the surname.
    QTest::newRow("full")
        << u"<m:author m:isCurrentUser=\"true\"><m:email>a@b.org</m:email>"
           u"<m:name><m:givenName>Ann</m:givenName><m:surname>Lee</m:surname></m:name>"
           u"<m:uri>https://example.org/p/ann</m:uri></m:author>"_s
        << QStringList { u"Ann"_s, u"Lee"_s } << u"a@b.org"_s
        << QUrl(u"https://example.org/p/ann"_s) << true;
    // Only the exact word "true" marks the current user. The row also shows that missing children
    // leave the fields empty.
    QTest::newRow("current user in capitals") << u"<m:author m:isCurrentUser=\"TRUE\"/>"_s
                                              << QStringList() << QString() << QUrl() << false;
}

void TestXmlApiMember::author()
{
    QFETCH(QString, xml);
    QDomDocument document;
    const RemoteAuthor author = XmlApiAuthor::fromDomElement(parseMemberXml(document, xml));
    QTEST(author.names, "names");
    QTEST(author.email, "email");
    QTEST(author.uri, "uri");
    QTEST(author.isCurrentUser, "currentUser");
}

void TestXmlApiMember::fetchParameters_data()
{
    QTest::addColumn<QByteArray>("xml");
    QTest::addColumn<QString>("uri");
    QTest::addColumn<QStringList>("headers"); // name=value

    // Here the prefix is declared, unlike in the DOM fixtures: a Qt stream reader processes
    // namespaces by default and reports an undeclared prefix as an error.
    const QByteArray root = "<m:fetchParametersDocumentsResult xmlns:m=\"urn:q\">";
    const QByteArray end = "</m:fetchParametersDocumentsResult>";
    QTest::newRow("uri and two headers") << root
            + "<m:uri>https://s.example/q?a=%20b</m:uri><m:headers>"
              "<m:header m:name=\"Accept\">text/html</m:header>"
              "<m:header m:name=\"X-K\">1</m:header></m:headers>"
            + end << u"https://s.example/q?a=%20b"_s
                                         << QStringList { u"Accept=text/html"_s, u"X-K=1"_s };
    // The order of the two parts does not matter. A header without m:name is kept with an empty
    // name, which gives "=v".
    QTest::newRow("headers before the uri, one without name")
        << root + "<m:headers><m:header>v</m:header></m:headers><m:uri>http://a/</m:uri>" + end
        << u"http://a/"_s << QStringList { u"=v"_s };
    // An m:header counts only inside m:headers.
    QTest::newRow("header outside headers ignored")
        << root + "<m:header m:name=\"N\">v</m:header><m:uri>http://a/</m:uri>" + end
        << u"http://a/"_s << QStringList();
    // An empty device gives empty parameters.
    QTest::newRow("empty input") << QByteArray() << QString() << QStringList();
}

void TestXmlApiMember::fetchParameters()
{
    QFETCH(QByteArray, xml);
    // The buffer works directly on the array, which must therefore outlive the parsing.
    QBuffer buffer(&xml);
    buffer.open(QIODevice::ReadOnly);
    const SearchFetchParameters parameters = SearchFetchParametersParser().parse(&buffer);
    // toEncoded() keeps the "%20" of the first row as it is; toString() would show it as a space
    // by default and the comparison would fail.
    QTEST(QString::fromUtf8(parameters.uri.toEncoded()), "uri");
    QStringList headers;
    for (const SearchFetchParameters::Header &header : parameters.headers)
        headers.append(header.name + u'=' + header.value);
    QTEST(headers, "headers");
}

// Nothing here needs a GUI, so a core application is enough.
QTEST_GUILESS_MAIN(TestXmlApiMember)
#include "tst_XmlApiMember.moc"
