/*
 * Exercises ProxySettingsForm through its child widgets and compares the outcome with state that
 * outlives a form: the global settings, the secret store that holds the password, and Qt's
 * application proxy. init() resets the settings and cleanup() the application proxy around each
 * data row. The password tests put a store backed by a FakeKeyring into the settings and must take
 * it out before it is destroyed. The last two tests cover the connection test, first with results
 * handed straight to the form, then with a local TCP listener acting as the proxy.
 */
#include <ui/preferences/ProxySettingsForm.h>

#include <shared/GlobalSettings.h>
#include <shared/SecretStore.h>
#include <shared/SettingStore.h>

#include <common/FakeKeyring.h>

#include <QComboBox>
#include <QCoreApplication>
#include <QHostAddress>
#include <QLineEdit>
#include <QNetworkProxy>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>

using namespace Qt::StringLiterals;

namespace {

// The keys that init() blanks. A test that stores another key has to add it here, or the value
// carries over into the tests that follow.
const QList<Settings::Key> proxyKeys
    = { Settings::QuilleryWeb_ProxyType, Settings::QuilleryWeb_ProxyServer,
          Settings::QuilleryWeb_ProxyPort, Settings::QuilleryWeb_ProxyUser,
          Settings::QuilleryWeb_ProxyPassword, Settings::QuilleryWeb_UserEmail };

// What one data row enters into the form. It stays an aggregate so that rows can be written as
// brace lists.
struct ProxyEdit
{
    // Index in the type combo box: 0 is no proxy, 1 is HTTP and 2 is SOCKS 5.
    int typeIndex;
    QString server;
    int port; // -1: leave the port the type change gave
    QString user;
    QString password;
};

} // namespace
// Needed for addColumn and QFETCH to carry a ProxyEdit. The macro specialises a Qt template, so it
// has to stand outside the unnamed namespace.
Q_DECLARE_METATYPE(ProxyEdit)

class TestProxySettingsForm : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void savesWhatWasEntered_data();
    void savesWhatWasEntered();
    void loadsStoredValues_data();
    void loadsStoredValues();
    void portFollowsTheTypeUntilTyped();
    void invalidWithoutServerOrPort_data();
    void invalidWithoutServerOrPort();
    void passwordOnlyInTheKeyring();
    void silentKeyringKeepsTheStoredPassword_data();
    void silentKeyringKeepsTheStoredPassword();
    void passwordArrivingLateReachesTheApplicationProxy();
    void failedTestLinksEscapedSupportPage();
    void typedProxyIsTestedThroughIt();

private:
    // Looks the widget up by object name and type. findChild() gives null when nothing matches and
    // the callers dereference the result unchecked, so renaming a widget in the form crashes these
    // tests rather than failing a comparison.
    static QSpinBox *port(ProxySettingsForm &form)
    {
        return form.findChild<QSpinBox *>(u"portField"_s);
    }
    static QLineEdit *line(ProxySettingsForm &form, const QString &name)
    {
        return form.findChild<QLineEdit *>(name);
    }
    static QComboBox *type(ProxySettingsForm &form)
    {
        return form.findChild<QComboBox *>(u"proxyTypeField"_s);
    }
};

void TestProxySettingsForm::init()
{
    // Blanks every key first. The type and port are then given proper values, so those two lines
    // must stay after the loop.
    for (Settings::Key key : proxyKeys)
        Settings::global()->setValue(key, QString());
    Settings::global()->setValue(Settings::QuilleryWeb_ProxyType, u"NoProxy"_s);
    Settings::global()->setValue(Settings::QuilleryWeb_ProxyPort, 0);
}

void TestProxySettingsForm::cleanup()
{
    // The application proxy belongs to the process, and saving a form changes it. QTest calls
    // cleanup() after a failed row too, so a proxy set by one row doesn't remain for the next.
    QNetworkProxy::setApplicationProxy(QNetworkProxy(QNetworkProxy::NoProxy));
}

void TestProxySettingsForm::savesWhatWasEntered_data()
{
    QTest::addColumn<ProxyEdit>("edit");
    QTest::addColumn<QString>("storedType");
    QTest::addColumn<int>("storedPort");
    QTest::addColumn<int>("applicationProxy");

    // With port -1 the port is never touched, so the stored 3128 must come from choosing the HTTP
    // type.
    QTest::newRow("http proxy on its default port")
        << ProxyEdit { 1, u"proxy.example.org"_s, -1, QString(), QString() } << u"HttpProxy"_s
        << 3128 << int(QNetworkProxy::HttpProxy);
    QTest::newRow("socks 5 with credentials on a port of its own")
        << ProxyEdit { 2, u"10.0.0.8"_s, 9050, u"ada"_s, u"s3cret"_s } << u"Socks5Proxy"_s << 9050
        << int(QNetworkProxy::Socks5Proxy);
    QTest::newRow("highest port") << ProxyEdit { 1, u"proxy.example.org"_s, 65535, QString(),
        QString() } << u"HttpProxy"_s
                                  << 65535 << int(QNetworkProxy::HttpProxy);
    // The fields are disabled but keep their texts, and are stored as they are.
    QTest::newRow("no proxy keeps the texts")
        << ProxyEdit { 0, u"proxy.example.org"_s, 8080, u"ada"_s, QString() } << u"NoProxy"_s
        << 8080 << int(QNetworkProxy::NoProxy);
}

void TestProxySettingsForm::savesWhatWasEntered()
{
    QFETCH(ProxyEdit, edit);
    QFETCH(QString, storedType);
    QFETCH(int, storedPort);
    QFETCH(int, applicationProxy);

    ProxySettingsForm form(nullptr);
    form.loadSettings();
    QVERIFY(!form.isChanged());
    QSignalSpy status(&form, &ProxySettingsForm::updateSaveStatus);
    // The "no proxy" row goes through HTTP first, so its fields are filled while enabled: type 1
    // gives port 3128, the row sets 8080, and the later switch to index 0 disables the fields with
    // their contents kept. For the other rows that later switch selects the index already current
    // and changes nothing.
    type(form)->setCurrentIndex(edit.typeIndex == 0 ? 1 : edit.typeIndex);
    line(form, u"serverField"_s)->setText(edit.server);
    if (edit.port >= 0)
        port(form)->setValue(edit.port);
    line(form, u"usernameField"_s)->setText(edit.user);
    line(form, u"passwordField"_s)->setText(edit.password);
    type(form)->setCurrentIndex(edit.typeIndex);
    QVERIFY(form.isChanged());
    QVERIFY(!status.isEmpty());
    QCOMPARE(line(form, u"serverField"_s)->isEnabled(), edit.typeIndex != 0);

    form.saveSettings();
    // Saving makes the entered values the new baseline, so the form no longer counts as changed.
    QVERIFY(!form.isChanged());
    Settings *settings = Settings::global();
    QCOMPARE(settings->value(Settings::QuilleryWeb_ProxyType).toString(), storedType);
    QCOMPARE(settings->value(Settings::QuilleryWeb_ProxyServer).toString(), edit.server);
    QCOMPARE(settings->value(Settings::QuilleryWeb_ProxyPort).toInt(), storedPort);
    QCOMPARE(settings->value(Settings::QuilleryWeb_ProxyUser).toString(), edit.user);
    QCOMPARE(settings->value(Settings::QuilleryWeb_ProxyPassword).toString(), edit.password);
    QCOMPARE(settings->value(Settings::Feature_UsePlatformNetworkLib).toBool(), false);

    const QNetworkProxy proxy = QNetworkProxy::applicationProxy();
    QCOMPARE(int(proxy.type()), applicationProxy);
    // Without a proxy, the server and port live on only in the settings, so just the type of the
    // application proxy is compared.
    if (applicationProxy != QNetworkProxy::NoProxy) {
        QCOMPARE(proxy.hostName(), edit.server);
        QCOMPARE(int(proxy.port()), storedPort);
        QCOMPARE(proxy.password(), edit.password);
    }
}

void TestProxySettingsForm::loadsStoredValues_data()
{
    QTest::addColumn<QString>("storedType");
    QTest::addColumn<int>("storedPort");
    QTest::addColumn<int>("typeIndex");
    QTest::addColumn<int>("shownPort");

    QTest::newRow("http") << u"HttpProxy"_s << 8080 << 1 << 8080;
    QTest::newRow("name in lower case") << u"socks5proxy"_s << 1080 << 2 << 1080;
    // An unrecognised type falls back to index 0 but doesn't discard the rest: port 21 is still
    // shown.
    QTest::newRow("unknown name is no proxy") << u"FtpProxy"_s << 21 << 0 << 21;
    // The port field's range ends at 65535, so a stored 70000 is shown as 65535.
    QTest::newRow("port above the range") << u"HttpProxy"_s << 70000 << 1 << 65535;
}

void TestProxySettingsForm::loadsStoredValues()
{
    QFETCH(QString, storedType);
    QFETCH(int, storedPort);
    QFETCH(int, typeIndex);
    QFETCH(int, shownPort);

    // All values are stored before the form loads; the account email also comes from the settings
    // here, not from setAccountEmail().
    Settings *settings = Settings::global();
    settings->setValue(Settings::QuilleryWeb_ProxyType, storedType);
    settings->setValue(Settings::QuilleryWeb_ProxyServer, u"proxy.example.org"_s);
    settings->setValue(Settings::QuilleryWeb_ProxyPort, storedPort);
    settings->setValue(Settings::QuilleryWeb_ProxyUser, u"ada"_s);
    settings->setValue(Settings::QuilleryWeb_UserEmail, u"ada@example.org"_s);

    ProxySettingsForm form(nullptr);
    form.loadSettings();
    QCOMPARE(type(form)->currentIndex(), typeIndex);
    QCOMPARE(line(form, u"serverField"_s)->text(), u"proxy.example.org"_s);
    QCOMPARE(port(form)->value(), shownPort);
    QCOMPARE(line(form, u"usernameField"_s)->text(), u"ada"_s);
    QCOMPARE(form.accountEmail(), u"ada@example.org"_s);
    // Filling the fields is no edit.
    QVERIFY(!form.isChanged());
}

// The port goes 0, 3128, 1080 as the type changes, then stays at 8080 once set by hand. A port
// filled in by a type change must not count as typed, or the step from 3128 to 1080 would fail.
void TestProxySettingsForm::portFollowsTheTypeUntilTyped()
{
    ProxySettingsForm form(nullptr);
    form.loadSettings();
    QCOMPARE(port(form)->value(), 0);
    type(form)->setCurrentIndex(1);
    QCOMPARE(port(form)->value(), 3128);
    type(form)->setCurrentIndex(2);
    QCOMPARE(port(form)->value(), 1080);
    port(form)->setValue(8080);
    type(form)->setCurrentIndex(1);
    QCOMPARE(port(form)->value(), 8080);
    // Choosing no proxy disables the port field but neither clears it nor restores a default.
    type(form)->setCurrentIndex(0);
    QCOMPARE(port(form)->value(), 8080);
    QVERIFY(!port(form)->isEnabled());
}

void TestProxySettingsForm::invalidWithoutServerOrPort_data()
{
    QTest::addColumn<int>("typeIndex");
    QTest::addColumn<QString>("server");
    QTest::addColumn<int>("port");
    QTest::addColumn<bool>("invalid");

    QTest::newRow("no proxy needs nothing") << 0 << QString() << 0 << false;
    QTest::newRow("http without server") << 1 << QString() << 3128 << true;
    QTest::newRow("http on port 0") << 1 << u"proxy.example.org"_s << 0 << true;
    // Port 1 is the lowest valid port, the counterpart of the port 0 row above.
    QTest::newRow("socks on port 1") << 2 << u"proxy.example.org"_s << 1 << false;
    QTest::newRow("port 65536 is cut to 65535") << 1 << u"proxy.example.org"_s << 65536 << false;
}

void TestProxySettingsForm::invalidWithoutServerOrPort()
{
    QFETCH(int, typeIndex);
    QFETCH(QString, server);
    QFETCH(int, port);
    QFETCH(bool, invalid);

    ProxySettingsForm form(nullptr);
    form.loadSettings();
    // The type has to be set before the port. Choosing HTTP replaces the initial 0 with 3128, and
    // only the later setValue(0) makes the "http on port 0" row really end at 0.
    type(form)->setCurrentIndex(typeIndex);
    line(form, u"serverField"_s)->setText(server);
    // QFETCH declares a local variable named port that hides the helper, so the helper is reached
    // through this.
    this->port(form)->setValue(port);
    QCOMPARE(form.isInvalid(), invalid);
    QVERIFY(this->port(form)->value() >= 0 && this->port(form)->value() <= 65535);
}

void TestProxySettingsForm::passwordOnlyInTheKeyring()
{
    QTemporaryDir keyringDir;
    // The control block is shared between the test and the FakeKeyring, which the store owns. It
    // lets the test read and change entries from outside.
    auto keyring = std::make_shared<FakeKeyring::Control>();
    SecretStore secrets(u"tst_ProxySettingsForm"_s, keyringDir.filePath(u"secrets"_s),
        SecretStore::Backend::Keyring, std::make_unique<FakeKeyring>(keyring));
    Settings *settings = Settings::global();
    settings->setSecretStore(&secrets);
    // Declared after the store and therefore run before the store is destroyed, also when a failed
    // check returns early. The global settings are never left pointing at a dead store.
    const auto restore = qScopeGuard([settings] { settings->setSecretStore(nullptr); });

    ProxySettingsForm form(nullptr);
    form.loadSettings();
    type(form)->setCurrentIndex(1);
    line(form, u"serverField"_s)->setText(u"proxy.example.org"_s);
    line(form, u"passwordField"_s)->setText(u"open sesame"_s);
    form.saveSettings();
    // The password is written to the keyring as pending work, so the entry can be compared only
    // once that work is finished.
    QVERIFY(secrets.waitForPendingWork(QDeadlineTimer(10000)));

    const QString key = Settings::keyName(Settings::QuilleryWeb_ProxyPassword);
    QCOMPARE(keyring->entry(key), std::optional<QString>(u"open sesame"_s));
    // Looks for a part of the password, so a value that merely wraps or extends the text in the
    // ordinary setting store is caught as well.
    QVERIFY(!settings->store()->value(key, QVariant()).toString().contains(u"sesame"_s));

    // A form shown before the keyring answered takes the password when it arrives, unless the
    // user typed one meanwhile.
    keyring->setEntry(key, u"from the keyring"_s);
    ProxySettingsForm again(nullptr);
    again.loadSettings();
    // The arrival is played by emitting the signal by hand, which makes its moment exact: after
    // loading and before any typing.
    Q_EMIT settings->settingChanged(Settings::QuilleryWeb_ProxyPassword, u"from the keyring"_s);
    QCOMPARE(line(again, u"passwordField"_s)->text(), u"from the keyring"_s);
    QVERIFY(!again.isChanged());
    // The key press appends to the loaded text and turns it into the user's own edit. The "older"
    // value that arrives next must therefore leave "from the keyring!" in place.
    QTest::keyClicks(line(again, u"passwordField"_s), u"!"_s);
    Q_EMIT settings->settingChanged(Settings::QuilleryWeb_ProxyPassword, u"older"_s);
    QCOMPARE(line(again, u"passwordField"_s)->text(), u"from the keyring!"_s);
}

void TestProxySettingsForm::silentKeyringKeepsTheStoredPassword_data()
{
    QTest::addColumn<bool>("answerBeforeSave");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("stored");

    // An empty field means "not known yet" here, not "no password", so saving must not overwrite
    // the entry.
    QTest::newRow("saved before the keyring answered") << false << QString() << u"kept"_s;
    // The typed text wins although "kept" arrives after the save.
    QTest::newRow("typed before the keyring answered") << false << u"new"_s << u"new"_s;
    // Known once it arrived: emptying the field is then an edit like any other.
    QTest::newRow("emptied after the keyring answered") << true << QString() << QString();
}

namespace {

// A keyring that holds "kept" as the proxy password and answers only when told, put in use as
// the settings' secret store for its lifetime.
struct HeldKeyring
{
    // The constructor body runs once all members exist, and the destructor body before any of them
    // is destroyed, so the settings only ever refer to a living store.
    HeldKeyring() { Settings::global()->setSecretStore(&secrets); }
    ~HeldKeyring() { Settings::global()->setSecretStore(nullptr); }

    // Lets the keyring answer what it held, and waits until the store has taken it.
    bool answer()
    {
        // The mode is switched before the held requests are released, so that requests made from
        // then on are answered instead of being held in turn. The result is false if work is still
        // pending after ten seconds.
        control->setMode(FakeKeyring::Mode::Answer);
        control->answerHeld();
        return secrets.waitForPendingWork(QDeadlineTimer(10000));
    }

    // The order of these members matters: control reads key while it is initialised, and secrets
    // needs both control and dir.
    const QString key = Settings::keyName(Settings::QuilleryWeb_ProxyPassword);
    const std::shared_ptr<FakeKeyring::Control> control = [this] {
        auto held = std::make_shared<FakeKeyring::Control>(FakeKeyring::Mode::Hold);
        held->setEntry(key, u"kept"_s);
        return held;
    }();
    QTemporaryDir dir;
    SecretStore secrets { u"tst_ProxySettingsForm"_s, dir.filePath(u"secrets"_s),
        SecretStore::Backend::Keyring, std::make_unique<FakeKeyring>(control) };
};

} // namespace

void TestProxySettingsForm::silentKeyringKeepsTheStoredPassword()
{
    QFETCH(bool, answerBeforeSave);
    QFETCH(QString, typed);
    QFETCH(QString, stored);

    HeldKeyring keyring;
    Settings *settings = Settings::global();

    ProxySettingsForm form(nullptr);
    form.loadSettings();
    QLineEdit *password = line(form, u"passwordField"_s);
    // The keyring is still holding its answer, so loading leaves the field empty.
    QCOMPARE(password->text(), QString());
    // QVERIFY returns from this lambda only; a failure is recorded, but the test goes on.
    // sendPostedEvents() then delivers what was queued for this thread, so a queued password
    // change reaches the form before the next check.
    auto answerKeyring = [&] {
        QVERIFY(keyring.answer());
        QCoreApplication::sendPostedEvents();
    };
    if (answerBeforeSave) {
        answerKeyring();
        QCOMPARE(password->text(), u"kept"_s);
        password->clear();
    }
    type(form)->setCurrentIndex(1);
    line(form, u"serverField"_s)->setText(u"proxy.example.org"_s);
    // An empty text presses no key, so only the "typed" row edits the password here.
    QTest::keyClicks(password, typed);
    form.saveSettings();
    // Needed in each row, including the one answered earlier, because it also waits for what
    // saveSettings() sent to the store.
    answerKeyring();

    // A missing entry and an empty one compare equal, so the "emptied" row accepts either way of
    // clearing the password.
    QCOMPARE(keyring.control->entry(keyring.key).value_or(QString()), stored);
    QCOMPARE(settings->value(Settings::QuilleryWeb_ProxyPassword).toString(), stored);
}

// The program sets its proxy as it starts, often before the keyring has answered.
void TestProxySettingsForm::passwordArrivingLateReachesTheApplicationProxy()
{
    HeldKeyring keyring;
    Settings *settings = Settings::global();
    settings->setValue(Settings::QuilleryWeb_ProxyType, u"HttpProxy"_s);
    settings->setValue(Settings::QuilleryWeb_ProxyServer, u"proxy.example.org"_s);
    settings->setValue(Settings::QuilleryWeb_ProxyPort, 3128);
    settings->setValue(Settings::QuilleryWeb_ProxyUser, u"ada"_s);

    // Called without any form. The proxy must be in force at once with an empty password, not wait
    // for the keyring.
    ProxySettingsForm::setApplicationProxy();
    QCOMPARE(QNetworkProxy::applicationProxy().hostName(), u"proxy.example.org"_s);
    QCOMPARE(QNetworkProxy::applicationProxy().password(), QString());

    QVERIFY(keyring.answer());
    // The password may arrive through the event loop, so this polls. The user and port are
    // compared afterwards to show that the late update keeps the other parts of the proxy.
    QTRY_COMPARE(QNetworkProxy::applicationProxy().password(), u"kept"_s);
    QCOMPARE(QNetworkProxy::applicationProxy().user(), u"ada"_s);
    QCOMPARE(QNetworkProxy::applicationProxy().port(), 3128);
}

void TestProxySettingsForm::failedTestLinksEscapedSupportPage()
{
    ProxySettingsForm form(nullptr);
    form.loadSettings();
    // Put into the HTML unescaped, the quote and bracket would end the link's attribute and the
    // rest would become markup.
    form.setAccountEmail(u"a&b\"><script>x</script>@example.org"_s);
    ConnectionTester::TestResult failed;
    failed.caseResults.append(
        { u"www.example.org"_s, true, NetworkAccess::QtBackend, u"Connection refused,0"_s });
    // Calls the method by name with a ready result, so no network is involved. invokeMethod()
    // returns false if no method matches the name and argument, which QVERIFY turns into a
    // failure.
    QVERIFY(QMetaObject::invokeMethod(
        &form, "settingsTestFinished", Q_ARG(ConnectionTester::TestResult, failed)));

    const QString message = form.resultMessage();
    QVERIFY(message.contains(u"unable to connect"_s));
    QVERIFY(!message.contains(u"<script>"_s));
    // Parsing the message as rich text undoes the HTML escaping, which yields the address a click
    // would open. With several links in the message, the last one would be compared.
    QTextDocument document;
    document.setHtml(message);
    QString href;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            if (it.fragment().charFormat().isAnchor())
                href = it.fragment().charFormat().anchorHref();
        }
    }
    // Built by the same function from the same email, so the comparison covers how the address is
    // embedded in the message, not what it consists of.
    const QUrl expected = ConnectionTester::buildResultUrl(
        failed, u"connection-settings-dialog-support"_s, form.accountEmail());
    QCOMPARE(QUrl(href), expected);

    // A result without any case results counts as a success.
    ConnectionTester::TestResult passed;
    QVERIFY(QMetaObject::invokeMethod(
        &form, "settingsTestFinished", Q_ARG(ConnectionTester::TestResult, passed)));
    QCOMPARE(form.resultMessage(), u"<p>Quillery was able to connect using these settings.</p>"_s);
    // An edit dismisses the shown result.
    line(form, u"serverField"_s)->setText(u"x"_s);
    QCOMPARE(form.resultMessage(), QString());
}

void TestProxySettingsForm::typedProxyIsTestedThroughIt()
{
    // A proxy on the loopback address that answers nothing: the test's requests arrive there.
    QTcpServer proxy;
    // No port is given, so the system picks a free one; serverPort() passes it to the form below.
    QVERIFY(proxy.listen(QHostAddress::LocalHost));
    int connections = 0;
    connect(&proxy, &QTcpServer::newConnection, &proxy, [&] {
        // One signal can stand for several waiting connections, so the loop takes them all. Each
        // is closed without a reply, which makes the requests sent through this proxy fail.
        while (QTcpSocket *socket = proxy.nextPendingConnection()) {
            ++connections;
            socket->close();
            socket->deleteLater();
        }
    });

    ProxySettingsForm form(nullptr);
    form.loadSettings();
    type(form)->setCurrentIndex(1);
    // Set after the type, whose change would otherwise leave 3128 in the field instead of the
    // listener's port.
    port(form)->setValue(proxy.serverPort());
    QTest::keyClicks(line(form, u"serverField"_s), u"127.0.0.1"_s);
    // Nothing, credentials least of all, goes to a server name still being typed.
    QTest::qWait(1000);
    // The wait keeps the event loop running for a second, long enough for a test started by mere
    // typing to show up as a connection.
    QCOMPARE(connections, 0);
    // Return completes the entry and starts the connection test.
    QTest::keyClick(line(form, u"serverField"_s), Qt::Key_Return);
    QTRY_VERIFY_WITH_TIMEOUT(connections > 0, 15000);
    // Waited for separately, since the first connection arrives before the test has finished and
    // reported its failure.
    QTRY_VERIFY_WITH_TIMEOUT(form.resultMessage().contains(u"unable to connect"_s), 15000);
    // Nothing was saved by testing.
    QCOMPARE(Settings::global()->value(Settings::QuilleryWeb_ProxyType).toString(), u"NoProxy"_s);
}

QTEST_MAIN(TestProxySettingsForm)
#include "tst_ProxySettingsForm.moc"
