/*
 * Checks the script object that pages use to open addresses, find modules, ask for a resize and
 * reach their opener. Its methods are called directly, without a page, and signal spies or a small
 * receiver record what comes out. Further tests cover lists that connect signals to methods by
 * their written signatures, and the reset that removes a page's leftover connection objects from
 * the script object and its modules. Each test builds its own script object, so no state passes
 * from one to the next.
 */
#include <ui/webScripts/JSGeneral.h>

#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Stands for a receiver of the script object's signals.
class Receiver : public QObject
{
    Q_OBJECT
public:
    // The counters show both that a call arrived and, after a disconnect, that no further one did.
    int links = 0;
    int reloads = 0;
public Q_SLOTS:
    void openLinkInternally(const QUrl &) { ++links; }
    void reload() { ++reloads; }
Q_SIGNALS:
    // Nothing in the class emits this signal, so a spy on it sees just what a signal-to-signal
    // connection forwards.
    void passedOn(const QUrl &url);
};

} // namespace

class TestJSGeneral : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void openUrlTargets_data();
    void openUrlTargets();
    void modules();
    void resizeOnlyWhereAllowed();
    void callerIsSetByTheProgram();
    void connectionListsConnectPairByPair();
    void pageConnectionsEndAtReset();
};

void TestJSGeneral::openUrlTargets_data()
{
    // One row holds the options passed to openUrl, the signal expected and the values it should
    // carry. Title, size and authentication are compared for the dialog signal alone.
    QTest::addColumn<QVariantMap>("options");
    // "dialog", "internal", "browser" or "" for none of the three signals.
    QTest::addColumn<QString>("signal");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<bool>("authentication");

    // Without further options the dialog gets an empty title, 640 by 480 and no authentication.
    QTest::newRow("blank, defaults") << QVariantMap { { u"target"_s, u"_blank"_s } } << u"dialog"_s
                                     << QString() << QSize(640, 480) << false;
    // The height is given as the text "200" and still arrives as the number 200.
    QTest::newRow("blank, all options")
        << QVariantMap { { u"target"_s, u"_blank"_s }, { u"title"_s, u"Share"_s },
               { u"width"_s, 300 }, { u"height"_s, u"200"_s }, { u"authentication"_s, true } }
        << u"dialog"_s << u"Share"_s << QSize(300, 200) << true;
    // A width that is no number becomes 0 and does not fall back to the default 640, while the
    // missing height still becomes 480.
    QTest::newRow("blank, width not a number")
        << QVariantMap { { u"target"_s, u"_blank"_s }, { u"width"_s, u"wide"_s } } << u"dialog"_s
        << QString() << QSize(0, 480) << false;
    QTest::newRow("internal") << QVariantMap { { u"target"_s, u"_internal"_s } } << u"internal"_s
                              << QString() << QSize() << false;
    QTest::newRow("internal browser") << QVariantMap { { u"target"_s, u"_internalBrowser"_s } }
                                      << u"browser"_s << QString() << QSize() << false;
    // These go to the desktop's browser, which opens only http, https and mailto: the ftp
    // address below is refused there, and nothing reaches the view.
    QTest::newRow("external") << QVariantMap { { u"target"_s, u"_external"_s } } << QString()
                              << QString() << QSize() << false;
    QTest::newRow("unknown target")
        << QVariantMap { { u"target"_s, u"_top"_s } } << QString() << QString() << QSize() << false;
    QTest::newRow("no target") << QVariantMap() << QString() << QString() << QSize() << false;
}

void TestJSGeneral::openUrlTargets()
{
    QFETCH(QVariantMap, options);
    QFETCH(QString, signal);
    QFETCH(QString, title);
    QFETCH(QSize, size);
    QFETCH(bool, authentication);
    const bool web = signal == u"dialog"_s || signal == u"internal"_s || signal == u"browser"_s;
    // Rows that expect no signal use the ftp address, so running the test starts no desktop
    // browser. The space in the web address checks that loosely written addresses are accepted.
    const QString url = web ? u"https://example.org/a b?x=1"_s : u"ftp://example.org/file"_s;

    JSGeneral script;
    QSignalSpy dialog(&script, &JSGeneral::openUrlDialogRequested);
    QSignalSpy internal(&script, &JSGeneral::openInternalLink);
    QSignalSpy browser(&script, &JSGeneral::openLinkInInternalBrowser);
    script.openUrl(url, options);

    // All three counts are compared in each row, so an address sent to two receivers at once fails
    // too.
    QCOMPARE(dialog.size(), signal == u"dialog"_s ? 1 : 0);
    QCOMPARE(internal.size(), signal == u"internal"_s ? 1 : 0);
    QCOMPARE(browser.size(), signal == u"browser"_s ? 1 : 0);
    const QUrl expected(url, QUrl::TolerantMode);
    if (signal == u"dialog"_s) {
        QCOMPARE(dialog.first().at(0).toUrl(), expected);
        QCOMPARE(dialog.first().at(1).toString(), title);
        QCOMPARE(dialog.first().at(2).toSize(), size);
        QCOMPARE(dialog.first().at(3).toBool(), authentication);
    } else if (signal == u"internal"_s) {
        QCOMPARE(internal.first().at(0).toUrl(), expected);
    } else if (signal == u"browser"_s) {
        QCOMPARE(browser.first().at(0).toUrl(), expected);
    }
}

void TestJSGeneral::modules()
{
    JSGeneral script;
    // The expected warning has to be announced before the call that prints it, and one
    // announcement covers one message. That is why it is repeated for the later lookup.
    QTest::ignoreMessage(QtWarningMsg, "Requested module \"ui\" is not available");
    QCOMPARE(script.module(u"ui"_s), nullptr);
    // Not required: no warning (an unexpected one fails the test).
    QCOMPARE(script.module(u"ui"_s, false), nullptr);

    QObject first;
    QObject second;
    script.addModule(u"ui"_s, &first);
    QCOMPARE(script.module(u"ui"_s), &first);
    // Adding under a name already in use replaces the earlier module.
    script.addModule(u"ui"_s, &second);
    QCOMPARE(script.module(u"ui"_s), &second);
    // The script object does not become the parent of a module, so the caller keeps ownership.
    // These modules live on the stack and must not be deleted by anyone else.
    QCOMPARE(second.parent(), nullptr);
    // A null module takes the name out again, and the lookup warns as it did before the first one
    // was added.
    script.addModule(u"ui"_s, nullptr);
    QTest::ignoreMessage(QtWarningMsg, "Requested module \"ui\" is not available");
    QCOMPARE(script.module(u"ui"_s), nullptr);
    {
        // The module is destroyed at the end of the block while still registered. The lookup must
        // then answer null and not a dangling pointer.
        QObject gone;
        script.addModule(u"profile"_s, &gone);
    }
    QCOMPARE(script.module(u"profile"_s, false), nullptr);
}

void TestJSGeneral::resizeOnlyWhereAllowed()
{
    JSGeneral script;
    QSignalSpy resized(&script, &JSGeneral::resizeRequested);
    // Resizing is off until the program allows it; a refused call returns false and emits nothing.
    QVERIFY(!script.canResize());
    QVERIFY(!script.resize(400, 300));
    QCOMPARE(resized.size(), 0);
    script.setCanResize(true);
    QVERIFY(script.resize(400, 300));
    QCOMPARE(resized.size(), 1);
    QCOMPARE(resized.first().first().toSize(), QSize(400, 300));
}

void TestJSGeneral::callerIsSetByTheProgram()
{
    JSGeneral script;
    QCOMPARE(script.callerJS(), nullptr);
    auto *opener = new JSGeneral;
    script.setCallerJS(opener);
    QCOMPARE(script.callerJS(), opener);
    // The script object does not own its caller, and it must notice when the caller is deleted.
    delete opener;
    QCOMPARE(script.callerJS(), nullptr);
}

void TestJSGeneral::connectionListsConnectPairByPair()
{
    // Pairs are written as normalized signatures, with plain argument types and without const or
    // references: "openInternalLink(QUrl)" stands for a signal taking a const QUrl &.
    const SignalMethodConnectionList list {
        { u"openInternalLink(QUrl)"_s, u"openLinkInternally(QUrl)"_s },
        { u"reloadRequested()"_s, u"reload()"_s },
        // a signal passed on as a signal
        { u"openLinkInInternalBrowser(QUrl)"_s, u"passedOn(QUrl)"_s },
    };
    JSGeneral script;
    Receiver receiver;
    QSignalSpy passed(&receiver, &Receiver::passedOn);
    QVERIFY(list.connect(&script, &receiver));
    script.openUrlInternally(u"https://example.org/"_s);
    script.reload();
    // This target emits openLinkInInternalBrowser, which sets off the third pair.
    script.openUrl(u"https://example.org/"_s, { { u"target"_s, u"_internalBrowser"_s } });
    QCOMPARE(receiver.links, 1);
    QCOMPARE(receiver.reloads, 1);
    QCOMPARE(passed.size(), 1);

    // Disconnecting undoes the pairs of this list, so both counters stay at 1 below.
    list.disconnect(&script, &receiver);
    script.openUrlInternally(u"https://example.org/"_s);
    script.reload();
    QCOMPARE(receiver.links, 1);
    QCOMPARE(receiver.reloads, 1);

    // A pair that names no such signal is reported, the others still connect.
    const SignalMethodConnectionList wrong { { u"noSuchSignal()"_s, u"reload()"_s },
        { u"reloadRequested()"_s, u"reload()"_s } };
    QTest::ignoreMessage(QtWarningMsg, "Cannot connect noSuchSignal() to reload()");
    QVERIFY(!wrong.connect(&script, &receiver));
    // The first list is already disconnected, so the one valid pair of the second list raises the
    // counter from 1 to exactly 2.
    script.reload();
    QCOMPARE(receiver.reloads, 2);
}

void TestJSGeneral::pageConnectionsEndAtReset()
{
    JSGeneral script;
    QObject module;
    script.addModule(u"enrichments"_s, &module);
    // The reset recognises a page's connection by its object name, so plain objects given this
    // name can play the part.
    const auto pageConnection = [](QObject *parent) {
        auto *connection = new QObject(parent);
        connection->setObjectName(u"JSC::Bindings::QtConnectionObject"_s);
        return connection;
    };
    pageConnection(&script);
    auto *kept = new QObject(&script);
    pageConnection(kept); // nested below another child
    pageConnection(&module);
    auto *keptInModule = new QObject(&module);

    // A null object is accepted and answers 0, as does an object with nothing left to remove.
    QCOMPARE(resetObjectConnections(nullptr), 0);
    script.resetConnections();
    // Children with other names survive, yet the search goes below them: the connection nested in
    // kept is gone while kept itself remains.
    QCOMPARE(script.children(), QObjectList { kept });
    QVERIFY(kept->children().isEmpty());
    // Resetting the script object also cleans its registered modules, although they are not its
    // children.
    QCOMPARE(module.children(), QObjectList { keptInModule });
    QCOMPARE(resetObjectConnections(&script), 0);
}

QTEST_MAIN(TestJSGeneral)
#include "tst_JSGeneral.moc"
