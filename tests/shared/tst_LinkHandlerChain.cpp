/*
 * Feeds links to the link handlers, alone and joined into a chain, and compares what they cause
 * with expected lists. Signals, queued slot calls and desktop opens end up as strings in
 * UrlRecorder::events, so one list comparison shows which handler took a link. initTestCase must
 * first redirect web and mail links from QDesktopServices to m_browser, or the chain test would
 * start real programs. Account links are delivered through the event loop, so tests run
 * processEvents before they compare events.
 */
#include <shared/ExternalLinkHandler.h>
#include <shared/HttpLinkHandler.h>
#include <shared/InternalLinkHandler.h>
#include <shared/SimpleLinkHandler.h>
#include <shared/UnionLinkHandler.h>

#include <QDesktopServices>
#include <QDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {
// Stands in for the desktop browser and for the main window's slots.
class UrlRecorder : public QObject
{
    Q_OBJECT
public:
    QStringList events;

public Q_SLOTS:
    // QDesktopServices looks this slot up by its name at run time, so renaming it compiles but
    // loses the desktop events.
    void openUrl(const QUrl &url) { events.append(QStringLiteral("desktop:") + url.toString()); }
    void showSignIn() { events.append(QStringLiteral("login")); }
    void showJoinForm() { events.append(QStringLiteral("register")); }
};

// Answers a fixed result and counts the links offered to it.
class FixedLinkHandler : public GenericLinkHandler
{
public:
    FixedLinkHandler(int result, QObject *parent)
        : GenericLinkHandler(parent)
        , m_result(result)
    {
    }
    int handle(const QUrl &) override
    {
        ++calls;
        return m_result;
    }
    int calls = 0;

private:
    int m_result;
};

class TestLinkHandlerChain : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void chainTriesMembersInOrder_data();
    void chainTriesMembersInOrder();
    void unionStopsAtFirstHandlerAndNeverAnswersInvalid();
    void simpleTargetsMatchSchemeHostAndPath_data();
    void simpleTargetsMatchSchemeHostAndPath();
    void simpleTargetWithDeletedReceiverIsSkipped();
    void joinLinkCarriesItsReferrer_data();
    void joinLinkCarriesItsReferrer();
    void linkFromUrlOrFile_data();
    void linkFromUrlOrFile();

private:
    UrlRecorder m_browser;
};

} // namespace

void TestLinkHandlerChain::initTestCase()
{
    // No handler is set for the quillery scheme, so such a link reaching the desktop leaves no
    // event here.
    for (const QString &scheme : { u"http"_s, u"https"_s, u"mailto"_s })
        QDesktopServices::setUrlHandler(scheme, &m_browser, "openUrl");
}

void TestLinkHandlerChain::cleanupTestCase()
{
    for (const QString &scheme : { u"http"_s, u"https"_s, u"mailto"_s })
        QDesktopServices::unsetUrlHandler(scheme);
}

void TestLinkHandlerChain::chainTriesMembersInOrder_data()
{
    QTest::addColumn<QString>("link");
    QTest::addColumn<QStringList>("events");

    QTest::newRow("join link") << u"quillery://join/abc"_s << QStringList { u"join:/abc"_s };
    QTest::newRow("login with query")
        << u"quillery://login?from=mail#top"_s << QStringList { u"login"_s };
    QTest::newRow("register") << u"quillery://register"_s << QStringList { u"register"_s };
    // The text is built by the lambda in the test: URL, referrer as sent by HttpLinkHandler, then
    // open for a true flag.
    QTest::newRow("web address is imported")
        << u"https://example.org/paper"_s
        << QStringList { u"import:https://example.org/paper CommandLine/Dock/Web open"_s };
    QTest::newRow("mail falls through to the desktop")
        << u"mailto:someone@example.org"_s
        << QStringList { u"desktop:mailto:someone@example.org"_s };
    // Claimed by the last member, but the desktop refuses to open it.
    QTest::newRow("login with trailing slash") << u"quillery://login/"_s << QStringList {};
}

void TestLinkHandlerChain::chainTriesMembersInOrder()
{
    QFETCH(QString, link);
    QFETCH(QStringList, events);

    // Parent of all handlers, which are therefore freed without a delete. slots is declared later
    // and dies first, which also cuts the two signal connections made with it as context.
    QObject window;
    window.setObjectName(u"window"_s);
    UrlRecorder slots;
    slots.setObjectName(u"mainWindowSlots"_s);
    auto *chain = new UnionLinkHandler(&window);
    chain->setObjectName(u"chain"_s);
    auto *internal = new InternalLinkHandler(&window);
    internal->setObjectName(u"internalLinks"_s);
    auto *simple = new SimpleLinkHandler(&window);
    simple->setObjectName(u"accountLinks"_s);
    simple->addTarget(u"quillery://login"_s, &slots, "showSignIn");
    simple->addTarget(u"quillery://register"_s, &slots, "showJoinForm");
    auto *http = new HttpLinkHandler(&window);
    http->setObjectName(u"webLinks"_s);
    auto *external = new ExternalLinkHandler(&window);
    external->setObjectName(u"externalLinks"_s);
    // handlers() gives access to the chain's own list. The rows depend on this order: external
    // comes last because it would also take links meant for the others.
    chain->handlers() << internal << simple << http << external;

    // m_browser is shared by all rows, while slots is new for each one.
    m_browser.events.clear();
    connect(internal, &InternalLinkHandler::showJoinQuilleryForm, &slots,
        [&slots](const QString &referrer) { slots.events.append(u"join:"_s + referrer); });
    connect(http, &HttpLinkHandler::importFromUrls, &slots,
        [&slots](const QList<QUrl> &urls, const QString &referrer, bool open) {
            // The three-argument arg() fills the places in one pass, so a %2 inside a URL is not
            // taken for a place marker. value(0) gives an empty QUrl for an empty list instead of
            // asserting.
            slots.events.append(u"import:%1 %2 %3"_s.arg(
                urls.value(0).toString(), referrer, open ? u"open"_s : u"keep"_s));
        });

    QCOMPARE(chain->handle(link), int(GenericLinkHandler::Handled));
    QCoreApplication::processEvents(); // account links are delivered queued
    QCOMPARE(slots.events + m_browser.events, events);
}

void TestLinkHandlerChain::unionStopsAtFirstHandlerAndNeverAnswersInvalid()
{
    QObject owner;
    // The chain is on the stack and has a parent. It must be declared after owner, so that it is
    // destroyed first and leaves owner's child list before owner deletes its children.
    UnionLinkHandler chain(&owner);
    const QUrl url(u"quillery://library"_s);
    QCOMPARE(chain.handle(url), int(GenericLinkHandler::Ignored));

    auto *invalid = new FixedLinkHandler(GenericLinkHandler::Invalid, &owner);
    auto *handled = new FixedLinkHandler(GenericLinkHandler::Handled, &owner);
    auto *never = new FixedLinkHandler(GenericLinkHandler::Handled, &owner);
    // The list keeps duplicates: the same handler is asked twice, hence two calls. Its Invalid
    // answers come out of the chain as Ignored.
    chain.handlers() << invalid << invalid;
    QCOMPARE(chain.handle(url), int(GenericLinkHandler::Ignored));
    QCOMPARE(invalid->calls, 2);

    // The chain has to go on past Invalid, stop at the first Handled and leave the third handler
    // at zero calls.
    chain.handlers() = { invalid, handled, never };
    QCOMPARE(chain.handle(url), int(GenericLinkHandler::Handled));
    QCOMPARE(handled->calls, 1);
    QCOMPARE(never->calls, 0);

    // The base answers Invalid for a broken URL.
    GenericLinkHandler base(&owner);
    QCOMPARE(base.handle(QUrl(u"http://[broken"_s)), int(GenericLinkHandler::Invalid));
    QCOMPARE(base.handle(url), int(GenericLinkHandler::Ignored));
}

void TestLinkHandlerChain::simpleTargetsMatchSchemeHostAndPath_data()
{
    QTest::addColumn<QString>("link");
    QTest::addColumn<bool>("matches");

    QTest::newRow("same") << u"quillery://login"_s << true;
    QTest::newRow("fragment") << u"quillery://login#x"_s << true;
    QTest::newRow("query") << u"quillery://login?a=b"_s << true;
    // Only scheme, host and path count, so the user and port are passed over and the host is still
    // login.
    QTest::newRow("port and user") << u"quillery://me@login:81"_s << true;
    // The path / differs from the target's empty path.
    QTest::newRow("trailing slash") << u"quillery://login/"_s << false;
    QTest::newRow("other scheme") << u"action://login"_s << false;
    QTest::newRow("path case") << u"quillery://login/Retry"_s << false;
    // Unlike GenericLinkHandler itself, SimpleLinkHandler answers Ignored for a broken URL.
    QTest::newRow("invalid") << u"quillery://[x"_s << false;
}

void TestLinkHandlerChain::simpleTargetsMatchSchemeHostAndPath()
{
    QFETCH(QString, link);
    QFETCH(bool, matches);

    UrlRecorder receiver;
    SimpleLinkHandler handler(u"quillery://login"_s, &receiver, "showSignIn", nullptr);
    QCOMPARE(handler.handle(QUrl(link)),
        int(matches ? GenericLinkHandler::Handled : GenericLinkHandler::Ignored));
    QVERIFY(receiver.events.isEmpty()); // never inside handle
    QCoreApplication::processEvents();
    QCOMPARE(receiver.events, matches ? QStringList { u"login"_s } : QStringList {});
}

void TestLinkHandlerChain::simpleTargetWithDeletedReceiverIsSkipped()
{
    UrlRecorder later;
    SimpleLinkHandler handler(nullptr);
    {
        // Destroyed at the closing brace, while the handler still holds a target for it. The
        // lookup must pass over this entry and reach the later target with the same link.
        UrlRecorder gone;
        handler.addTarget(u"action://undo"_s, &gone, "showSignIn");
    }
    handler.addTarget(u"action://undo"_s, &later, "showJoinForm");
    QCOMPARE(handler.handle(QUrl(u"action://undo"_s)), int(GenericLinkHandler::Handled));
    QCoreApplication::processEvents();
    QCOMPARE(later.events, QStringList { u"register"_s });
}

void TestLinkHandlerChain::joinLinkCarriesItsReferrer_data()
{
    QTest::addColumn<QString>("link");
    QTest::addColumn<int>("result");
    QTest::addColumn<QStringList>("referrers");

    const int handled = GenericLinkHandler::Handled;
    QTest::newRow("bare") << u"quillery://join"_s << handled << QStringList { u"InternalLink"_s };
    QTest::newRow("path") << u"quillery://join/abc"_s << handled << QStringList { u"/abc"_s };
    // The referrer item beats /abc and arrives percent-decoded: mail%20x becomes mail x.
    QTest::newRow("query wins over path")
        << u"quillery://join/abc?referrer=mail%20x"_s << handled << QStringList { u"mail x"_s };
    // An item that is present but empty still wins, so the result is an empty text and not /abc.
    QTest::newRow("empty query item")
        << u"quillery://join/abc?referrer="_s << handled << QStringList { QString() };
    QTest::newRow("any scheme") << u"https://join/x"_s << handled << QStringList { u"/x"_s };
    QTest::newRow("web path join")
        << u"https://example.org/join"_s << int(GenericLinkHandler::Ignored) << QStringList {};
}

void TestLinkHandlerChain::joinLinkCarriesItsReferrer()
{
    QFETCH(QString, link);
    QFETCH(int, result);
    QFETCH(QStringList, referrers);

    InternalLinkHandler handler(nullptr);
    QStringList seen;
    connect(&handler, &InternalLinkHandler::showJoinQuilleryForm, this,
        [&seen](const QString &referrer) { seen.append(referrer); });
    QCOMPARE(handler.handle(link), result);
    QCOMPARE(seen, referrers);

    // Web addresses only; anything else is Invalid, not Ignored.
    HttpLinkHandler http(nullptr);
    QCOMPARE(http.handle(QUrl(u"ftp://example.org/a.pdf"_s)), int(GenericLinkHandler::Invalid));
    // QUrl lower-cases the scheme while parsing, so HTTPS counts as https.
    QCOMPARE(http.handle(QUrl(u"HTTPS://example.org/a.pdf"_s)), int(GenericLinkHandler::Handled));
}

void TestLinkHandlerChain::linkFromUrlOrFile_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QUrl>("url");

    QTest::newRow("absolute path")
        << u"/home/me/paper.pdf"_s << QUrl::fromLocalFile(u"/home/me/paper.pdf"_s);
    QTest::newRow("bare file name") << u"paper.pdf"_s << QUrl::fromLocalFile(u"paper.pdf"_s);
    // A URL parser would read C: as a scheme, so drive letters have to be recognised as files.
    QTest::newRow("drive letter") << u"C:\\papers\\a.pdf"_s
                                  << QUrl::fromLocalFile(u"C:\\papers\\a.pdf"_s);
    QTest::newRow("own link") << u"quillery://library"_s << QUrl(u"quillery://library"_s);
    QTest::newRow("web address") << u"https://example.org/a?b=c"_s
                                 << QUrl(u"https://example.org/a?b=c"_s);
}

void TestLinkHandlerChain::linkFromUrlOrFile()
{
    QFETCH(QString, text);
    QFETCH(QUrl, url);
    QCOMPARE(GenericLinkHandler::linkFromUrlOrFile(text), url);
}

// The classes with Q_OBJECT are defined in this source, so the moc output must be included after
// them.
QTEST_MAIN(TestLinkHandlerChain)
#include "tst_LinkHandlerChain.moc"
