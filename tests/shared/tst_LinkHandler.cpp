/*
 * Checks which links reach the browser, which gain a tracking item and which turn into signals.
 * initTestCase() routes web and mail links to a recording object through QDesktopServices, so
 * nothing real opens and the tests read the URLs from its list. That list is shared by the tests,
 * so each one that reads it clears it first.
 */
#include <shared/LinkHandler.h>

#include <shared/Account.h>
#include <shared/DefaultEndpoints.h>

#include <QDesktopServices>
#include <QSignalSpy>
#include <QTest>
#include <QUrlQuery>

using namespace Qt::StringLiterals;

// Takes the browser's place: QDesktopServices calls the slot by its name, so the name must match
// the string given to setUrlHandler().
class Browser : public QObject
{
    Q_OBJECT
public:
    QList<QUrl> opened;
public Q_SLOTS:
    void openUrl(const QUrl &url) { opened.append(url); }
};

class TestLinkHandler : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void tracksOnlyOwnHosts_data();
    void tracksOnlyOwnHosts();
    void trackingKeepsExistingItems();
    void openLinkTurnsOwnLinksIntoSignals();
    void onlyWebAndMailLinksReachTheBrowser();

private:
    Browser m_browser;
};

void TestLinkHandler::initTestCase()
{
    // Set before any link is tracked, as the version leads the tracking value:
    // 1.2.3-Linux-x86-ToolsMenuAction.
    QCoreApplication::setApplicationVersion(u"1.2.3"_s);
    for (const QString &scheme : { u"http"_s, u"https"_s, u"mailto"_s })
        QDesktopServices::setUrlHandler(scheme, &m_browser, "openUrl");
}

void TestLinkHandler::cleanupTestCase()
{
    // QDesktopServices keeps a bare pointer to the handler object, so the schemes are released
    // while m_browser still exists.
    for (const QString &scheme : { u"http"_s, u"https"_s, u"mailto"_s })
        QDesktopServices::unsetUrlHandler(scheme);
}

void TestLinkHandler::tracksOnlyOwnHosts_data()
{
    QTest::addColumn<QString>("host");
    QTest::addColumn<int>("action");
    QTest::addColumn<QString>("upsellType");
    QTest::addColumn<QString>("desktop");

    const QString site
        = DefaultEndpoints::endpoint(DefaultEndpoints::Live, DefaultEndpoints::Server);
    QTest::newRow("site, tools menu") << site << int(LinkHandler::ToolsMenuAction) << QString()
                                      << u"1.2.3-Linux-x86-ToolsMenuAction"_s;
    QTest::newRow("dev server, help menu")
        << Account::devServer() << int(LinkHandler::HelpMenuAction) << QString()
        << u"1.2.3-Linux-x86-HelpMenuAction"_s;
    QTest::newRow("upsell with type") << site << int(LinkHandler::UpsellAction) << u"storage"_s
                                      << u"1.2.3-Linux-x86-UpsellAction-storage"_s;
    // The dash before the type is written even when the type is empty, so the value ends in a
    // dash.
    QTest::newRow("upsell without type") << site << int(LinkHandler::UpsellAction) << QString()
                                         << u"1.2.3-Linux-x86-UpsellAction-"_s;
    // An empty expected value means that the URL carries no desktop item at all.
    QTest::newRow("other site") << u"example.org"_s << int(LinkHandler::ToolsMenuAction)
                                << QString() << QString();
}

void TestLinkHandler::tracksOnlyOwnHosts()
{
    QFETCH(QString, host);
    QFETCH(int, action);
    QFETCH(QString, upsellType);
    QFETCH(QString, desktop);

    // The type is static state that outlives this row: it is set before the URL is opened and
    // emptied at the end, so that it does not leak into later tests.
    LinkHandler::setUpsellType(upsellType);
    QUrl url(u"https://example.org/help"_s);
    url.setHost(host);
    m_browser.opened.clear();
    QVERIFY(LinkHandler::openUrl(url, LinkHandler::Actions(action)));
    QCOMPARE(m_browser.opened.size(), 1);
    const QUrlQuery query(m_browser.opened.first());
    QCOMPARE(query.hasQueryItem(u"desktop"_s), !desktop.isEmpty());
    QCOMPARE(query.queryItemValue(u"desktop"_s), desktop);
    LinkHandler::setUpsellType(QString());
}

void TestLinkHandler::trackingKeepsExistingItems()
{
    // addTracking() does not look at the host: example.org gets the item here, while openUrl()
    // left another site alone above. The new value is appended after an existing one instead of
    // replacing it.
    const QUrl tracked = LinkHandler::addTracking(
        QUrl(u"https://example.org/a?desktop=old&x=1"_s), LinkHandler::WizardAction);
    const QUrlQuery query(tracked);
    QCOMPARE(query.allQueryItemValues(u"desktop"_s),
        (QStringList { u"old"_s, u"1.2.3-Linux-x86-WizardAction"_s }));
    QCOMPARE(query.queryItemValue(u"x"_s), u"1"_s);
}

void TestLinkHandler::openLinkTurnsOwnLinksIntoSignals()
{
    LinkHandler handler(nullptr);
    handler.setObjectName(u"errorDialogLinks"_s);
    QSignalSpy login(&handler, &LinkHandler::showLoginForm);
    QSignalSpy signup(&handler, &LinkHandler::showSignupForm);
    QSignalSpy proxy(&handler, &LinkHandler::showProxySettings);
    QSignalSpy undo(&handler, &LinkHandler::undo);
    m_browser.opened.clear();

    handler.openLink(QUrl(u"quillery://login"_s), LinkHandler::ErrorDialogAction);
    // The host of a quillery link picks the signal, and for "join" the path goes along as the
    // argument, with its slash: "/abc".
    handler.openLink(QUrl(u"quillery://join/abc"_s), LinkHandler::ErrorDialogAction);
    handler.openLink(QUrl(u"quillery://connection-settings"_s), LinkHandler::UnknownAction);
    handler.openLink(QUrl(u"quillery://undo"_s), LinkHandler::UnknownAction);
    // An unknown host raises none of the four signals and is not passed to the browser either.
    handler.openLink(QUrl(u"quillery://elsewhere"_s), LinkHandler::UnknownAction);
    QCOMPARE(login.size(), 1);
    QCOMPARE(login.first().first().value<LinkHandler::Actions>(), LinkHandler::ErrorDialogAction);
    QCOMPARE(signup.size(), 1);
    QCOMPARE(signup.first().first().toString(), u"/abc"_s);
    QCOMPARE(proxy.size(), 1);
    QCOMPARE(undo.size(), 1);
    QVERIFY(m_browser.opened.isEmpty());

    const QString site
        = DefaultEndpoints::endpoint(DefaultEndpoints::Live, DefaultEndpoints::Server);
    const QUrl ownPage(u"https://%1/help"_s.arg(site));
    handler.openLink(ownPage, LinkHandler::HelpMenuAction);
    QCOMPARE(m_browser.opened, QList<QUrl> { ownPage }); // no tracking here
}

void TestLinkHandler::onlyWebAndMailLinksReachTheBrowser()
{
    m_browser.opened.clear();
    LinkHandler handler(nullptr);
    // A refused scheme is reported by false.
    QVERIFY(!LinkHandler::openUrl(QUrl(u"file:///bin/sh"_s), LinkHandler::UnknownAction));
    handler.openLink(QUrl(u"file:///bin/sh"_s), LinkHandler::UnknownAction);
    QVERIFY(LinkHandler::openUrl(QUrl(u"mailto:a@example.org"_s), LinkHandler::UnknownAction));
    QCOMPARE(m_browser.opened, QList<QUrl> { QUrl(u"mailto:a@example.org"_s) });
}

QTEST_MAIN(TestLinkHandler)
#include "tst_LinkHandler.moc"
