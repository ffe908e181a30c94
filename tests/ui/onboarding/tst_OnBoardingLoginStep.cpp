#include <ui/onboarding/LoginWidget.h>
#include <ui/onboarding/OnBoardingAccountValidator.h>
#include <ui/onboarding/OnBoardingLoginStep.h>

#include <localData/EventLog.h>
#include <network/NetworkReply.h>
#include <openapi/OApiProfileMain.h>
#include <openapi/OpenApiQueryFactory.h>
#include <shared/GlobalSettings.h>
#include <shared/InMemoryOAuth2Session.h>
#include <ui/preferences/ProxySettingsDialog.h>
#include <ui/preferences/ProxySettingsForm.h>

#include <common/webservice/LoopbackTls.h>
#include <common/webservice/OpenApiStandIn.h>

#include <QApplication>
#include <QCheckBox>
#include <QDesktopServices>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QNetworkProxy>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QUrlQuery>

#include <memory>

using namespace Qt::StringLiterals;

// Keeps the events a step reports so that tests can count and compare them. The step gets a plain
// pointer to it through setEventLog(), so the log has to outlive the step; it does, being a member
// of the test class while steps are locals of the test functions.
class LoginStepRecordingLog final : public EventLog
{
public:
    // The event is copied into the list, so it can be examined after the step that reported it is
    // gone.
    void recordEvent(const Event &event) override { events.append(event); }
    // (error type, error message) of every error recorded.
    QList<QPair<QString, QString>> errors() const
    {
        QList<QPair<QString, QString>> found;
        for (const Event &event : events) {
            // Progress events are left out here but stay in events: a successful sign-in leaves
            // one entry in events and an empty errors() list.
            if (event.type() != Event::OnBoardingError)
                continue;
            // Both start as null strings, and a missing attribute leaves its string that way.
            // QString compares null and empty as equal, so a row that expects no message matches
            // either form.
            QString type;
            QString message;
            for (const Event::AttributeValue &value : event.attributes()) {
                if (value.attribute == Event::ErrorType)
                    type = value.value.toString();
                else if (value.attribute == Event::ErrorMessage)
                    message = value.value.toString();
            }
            found.append({ type, message });
        }
        return found;
    }
    QList<Event> events;
};

// Stands in for the desktop's browser.
class LoginStepUrlCatcher final : public QObject
{
    Q_OBJECT
public:
    // URLs in the order they were opened, duplicates included, so a link that opened twice would
    // fail the comparison in links().
    QList<QUrl> opened;
public Q_SLOTS:
    // QDesktopServices finds this handler by its name, "open", through the meta-object. It must
    // therefore remain an invokable slot with a single QUrl parameter, and a new name has to be
    // changed in initTestCase() too.
    void open(const QUrl &url) { opened.append(url); }
};

// The href of every link in a label's text.
QStringList hrefs(const QString &html)
{
    QStringList found;
    // Matches single-quoted attributes and captures up to the next single quote. Markup that
    // switched to double quotes would yield an empty list here.
    static const QRegularExpression href(u"href='([^']*)'"_s);
    for (auto it = href.globalMatch(html); it.hasNext();)
        found.append(it.next().captured(1));
    return found;
}

// How the web service behaves in a sign-in row. Untrusted and ClosedPort change what the API port
// leads to, while the two Token values keep the trusted service from init() and replace just its
// token reply.
enum class Service { Trusted, Untrusted, ClosedPort, TokenUnavailable, TokenCut };

namespace {

const QString email = u"ada@example.org"_s;
const QString password = u"correct horse"_s;
const QByteArray profilePath = "/oapi/profiles/info/me/";

// Builds the profile answer around the given status id, which is inserted between JSON quotes
// without escaping, so pass plain ids such as "3". The profile_id of 7 is checked again in
// claimPublications().
QByteArray profileJson(const QString &academicStatusId)
{
    return R"({"awards": [], "main": {"academic_status_id": ")" + academicStatusId.toUtf8()
        + R"(", "name": "Ada L", "url": "https://www.example.org/profiles/ada/", "photo": "",)"
          R"( "last_synced": -1, "profile_id": 7, "joined": 1, "discipline_id": 3,)"
          R"( "discipline_name": "D", "academic_status": "S"}})";
}

// One row of signInOutcomes. Rows fill it by position, so a new or moved field shifts the meaning
// of the values in the existing rows. The last three fields have defaults, which lets the rows for
// a successful sign-in stop after result.
struct Outcome
{
    Service service = Service::Trusted;
    QString password;
    bool staySignedIn = true;
    // Makes the profile request fail with 503 after the token request has succeeded, which
    // separates a failed sign-in from a failed profile.
    bool profileFails = false;
    QString result; // "valid", "invalid" or "problem"
    QString errorText = {}; // a part of the error text shown
    QPair<QString, QString> error = {}; // the error recorded, if any
    bool skipOffered = false;
};

} // namespace

// Lets QTest store an Outcome in a QVariant for addColumn() and QFETCH. The macro specializes a Qt
// template, so it has to stand outside the anonymous namespace.
Q_DECLARE_METATYPE(Outcome)

// The sign-in step against the web service's stand-in over TLS; the connection test runs
// through a proxy on the loopback address that decides whether the service looks reachable.
class TestOnBoardingLoginStep : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();
    void signInOutcomes_data();
    void signInOutcomes();
    void failureTexts_data();
    void failureTexts();
    void signInEnabledOnlyWithEmailAndPassword();
    void typedPasswordIsAlwaysHashed();
    void links_data();
    void links();
    void proxySettingsOpen_data();
    void proxySettingsOpen();
    void returningUserFindsEmailAndFocus_data();
    void returningUserFindsEmailAndFocus();
    void claimPublications_data();
    void claimPublications();
    void unreachableServiceOffersSkip();
    void connectionTestIsSubmittedWithoutTheEmail();

private:
    std::unique_ptr<OnBoardingLoginStep> makeStep();
    // Setting the text emits textChanged just as typing does, so the step reacts to it as to a
    // user's input.
    void type(OnBoardingLoginStep *step, const QString &mail, const QString &secret)
    {
        step->loginWidget()->form().emailEdit->setText(mail);
        step->loginWidget()->form().passwordEdit->setText(secret);
    }
    QString errorText(OnBoardingLoginStep *step) const
    {
        return step->loginWidget()->form().errorLabel->text();
    }
    // Looks the tester up among the step's descendants, since the test holds no pointer of its
    // own. Tests that don't want the connection test to interfere delete the result, which also
    // takes it out of the step's children.
    ConnectionTester *tester(OnBoardingLoginStep *step) const
    {
        return step->findChild<ConnectionTester *>();
    }

    // The directory is removed together with the test object.
    QTemporaryDir m_home;
    std::unique_ptr<WebServiceStandIn> m_proxy;
    std::unique_ptr<OpenApiStandIn> m_api;
    // Declared before m_validator, which keeps a pointer to it: members are destroyed in reverse
    // order, so the validator goes first.
    std::unique_ptr<InMemoryOAuth2Session> m_session;
    std::unique_ptr<OnBoardingAccountValidator> m_validator;
    LoginStepRecordingLog m_log;
    LoginStepUrlCatcher m_browser;
};

// The URL handlers point to m_browser, so they are unregistered while that object still exists.
void TestOnBoardingLoginStep::cleanupTestCase()
{
    QDesktopServices::unsetUrlHandler(u"http"_s);
    QDesktopServices::unsetUrlHandler(u"https"_s);
}

// Runs once, before the first init(). HOME and the standard paths are redirected before a test
// touches the settings, so a run does not mix with the user's own files.
void TestOnBoardingLoginStep::initTestCase()
{
    QVERIFY(m_home.isValid());
    qputenv("HOME", m_home.path().toUtf8());
    QStandardPaths::setTestModeEnabled(true);
    QVERIFY(LoopbackTls::trustAuthority());
    QDesktopServices::setUrlHandler(u"http"_s, &m_browser, "open");
    QDesktopServices::setUrlHandler(u"https"_s, &m_browser, "open");
}

void TestOnBoardingLoginStep::init()
{
    // The connection test's hosts are reached only through this proxy: a plain request gets an
    // answer, so the service counts as reachable unless a test says otherwise.
    m_proxy = std::make_unique<WebServiceStandIn>();
    Settings *settings = Settings::global();
    settings->setValue(Settings::QuilleryWeb_ProxyType, u"HttpProxy"_s, Settings::SessionOnly);
    settings->setValue(Settings::QuilleryWeb_ProxyServer, u"127.0.0.1"_s, Settings::SessionOnly);
    settings->setValue(Settings::QuilleryWeb_ProxyPort, m_proxy->port(), Settings::SessionOnly);
    // The server name behind the expected links and Account::server(). API queries don't go by it;
    // they get the loopback address and port set below.
    settings->setValue(Settings::QuilleryWeb_Server, u"www.example.org"_s, Settings::SessionOnly);

    m_api = std::make_unique<OpenApiStandIn>(LoopbackTls::serverConfiguration());
    // The account is registered with the password's hash, because a hash is what the step's
    // account carries; see typedPasswordIsAlwaysHashed().
    m_api->setAccount(email, Account::hashPassword(password));
    m_api->answer(
        "GET", QString::fromLatin1(profilePath), OpenApiStandIn::json(profileJson(u"3"_s)));
    OpenApiQueryFactory::setOpenApiScheme(m_api->scheme());
    OpenApiQueryFactory::setOpenApiServer(u"127.0.0.1"_s);
    OpenApiQueryFactory::setOpenApiPort(m_api->port());

    m_session = std::make_unique<InMemoryOAuth2Session>();
    // The validator works on this very session, which is why tests can look for the received
    // tokens in m_session.
    m_validator = std::make_unique<OnBoardingAccountValidator>(m_session.get());
    m_log.events.clear();
    m_browser.opened.clear();
}

// The validator goes first, before the service it may still be waiting for. It also has to go
// before the next init() replaces m_session, because it holds a pointer to the session.
void TestOnBoardingLoginStep::cleanup()
{
    m_validator.reset();
    m_api.reset();
    m_proxy.reset();
    OpenApiQueryFactory::setOpenApiScheme(QString());
    OpenApiQueryFactory::setOpenApiServer(QString());
    OpenApiQueryFactory::setOpenApiPort(0);
    // The e-mail address and the academic status are set by individual tests. If they stayed, a
    // later step would start with a filled-in address and a later profile would be judged by the
    // debug status.
    for (Settings::Key key : { Settings::QuilleryWeb_UserEmail, Settings::QuilleryWeb_ProxyType,
             Settings::Debug_AcademicStatusId })
        Settings::global()->remove(key);
    QNetworkProxy::setApplicationProxy(QNetworkProxy(QNetworkProxy::NoProxy));
}

// Builds a step on the current validator and log. The caller owns it and has to let it go before
// cleanup() destroys the validator, which a local unique_ptr does. Settings the step reads while
// it is constructed must be in place before this call.
std::unique_ptr<OnBoardingLoginStep> TestOnBoardingLoginStep::makeStep()
{
    auto step = std::make_unique<OnBoardingLoginStep>(m_validator.get());
    step->setEventLog(&m_log);
    return step;
}

// The values stand for service, password, stay signed in, failing profile, result, shown text,
// recorded error and Skip. "refused credentials", for instance, uses the trusted service with the
// password "wrong", expects "invalid" and the error type InvalidAccount, and leaves skipOffered at
// false.
void TestOnBoardingLoginStep::signInOutcomes_data()
{
    QTest::addColumn<Outcome>("outcome");
    QTest::newRow("valid") << Outcome { Service::Trusted, password, true, false, u"valid"_s };
    // Differs from the row above just in the unticked check box, so the account is expected to be
    // SessionOnly instead of Persistent.
    QTest::newRow("valid, for this run only")
        << Outcome { Service::Trusted, password, false, false, u"valid"_s };
    QTest::newRow("refused credentials") << Outcome { Service::Trusted, u"wrong"_s, true, false,
        u"invalid"_s, u"Incorrect E-mail address or password"_s,
        { u"InvalidAccount"_s, u"email=ada@example.org"_s } };
    // A closed port: nobody can sign in, so the step offers Skip.
    QTest::newRow("refused connection") << Outcome { Service::ClosedPort, password, true, false,
        u"problem"_s, u"There was a temporary problem connecting to Quillery."_s,
        { u"ServerErrorTryAgain"_s, u"Connection refused"_s }, true };
    // A certificate nobody trusts is no reason to go on without an account.
    QTest::newRow("untrusted certificate") << Outcome { Service::Untrusted, password, true, false,
        u"problem"_s, u"SSL error when connecting to the authentication server."_s,
        { u"SslError"_s, QString() } };
    // The service down or the answer cut short: not the user's password.
    QTest::newRow("token endpoint unavailable") << Outcome { Service::TokenUnavailable, password,
        true, false, u"problem"_s, u"Quillery"_s, { u"UnknownError"_s, u"~Service Unavailable"_s }, true };
    QTest::newRow("token answer cut short") << Outcome { Service::TokenCut, password, true, false,
        u"problem"_s, u"Quillery"_s, { u"UnknownError"_s, u"Unknown error"_s }, true };
    // The token request succeeds and the profile request does not. The user stays on the step
    // although the session already holds tokens.
    QTest::newRow("failed profile") << Outcome { Service::Trusted, password, true, true,
        u"problem"_s, u"Details: Cannot fetch profile"_s,
        { u"UnknownError"_s, u"Cannot fetch profile"_s }, true };
}

// Sets up the service for the row, signs in through the form and follows the step until it either
// asks the wizard to go on or unlocks the form with an error. The first part is common to all
// rows; the successful ones return early.
void TestOnBoardingLoginStep::signInOutcomes()
{
    QFETCH(Outcome, outcome);
    std::unique_ptr<QTcpServer> closed;
    if (outcome.service == Service::Untrusted) {
        m_api = std::make_unique<OpenApiStandIn>(LoopbackTls::serverConfiguration(u"untrusted"_s));
        m_api->setAccount(email, Account::hashPassword(password));
        OpenApiQueryFactory::setOpenApiPort(m_api->port());
    } else if (outcome.service == Service::ClosedPort) {
        // Listening without a port number makes the system pick a free one. Closing the server at
        // once leaves a port where nobody listens, so a connection is refused right away instead
        // of running into a timeout.
        closed = std::make_unique<QTcpServer>();
        QVERIFY(closed->listen(QHostAddress::LocalHost));
        const quint16 port = closed->serverPort();
        closed->close();
        OpenApiQueryFactory::setOpenApiPort(port);
    }
    if (outcome.service == Service::TokenUnavailable)
        m_api->setTokenReply(OpenApiStandIn::error(503, "busy"));
    // The JSON breaks off inside the second key, so it cannot be parsed even though the first
    // token is complete.
    if (outcome.service == Service::TokenCut)
        m_api->setTokenReply(OpenApiStandIn::json(R"({"access_token": "access-1", "refr)"));
    if (outcome.profileFails)
        m_api->answer("GET", QString::fromLatin1(profilePath), OpenApiStandIn::error(503, "down"));

    auto step = makeStep();
    QSignalSpy updated(step.get(), &OnBoardingStep::updated);
    QSignalSpy waiting(step.get(), &OnBoardingStep::setWaiting);
    QSignalSpy clickNext(step.get(), &OnBoardingStep::clickNext);
    // The spy has to exist before the event loop runs again. A testFinished emitted earlier would
    // be missed, and the wait below would then run its full 20 seconds and fail.
    QSignalSpy valid(m_validator.get(), &OnBoardingAccountValidator::accountAndProfileValid);
    // The connection test finds the service; Skip comes only from what sign-in finds.
    QSignalSpy tested(tester(step.get()), &ConnectionTester::testFinished);
    QVERIFY(tested.wait(20000));
    QVERIFY(!step->canSkip());

    type(step.get(), email, outcome.password);
    step->loginWidget()->form().staySignedInCheckBox->setChecked(outcome.staySignedIn);
    // The state is checked on both sides of the click. nextButtonClicked() returns false to keep
    // the wizard on this page and starts the validation, and from then on the form and both
    // buttons are locked until the answer arrives.
    QVERIFY(step->canContinue());
    QVERIFY(!step->nextButtonClicked()); // validating first
    QVERIFY(!step->loginWidget()->form().emailEdit->isEnabled());
    QVERIFY(!step->canContinue());
    QVERIFY(!step->canPressExtraButton());
    // Each spy entry is the argument list of one emission, so this is the bool passed with the
    // first setWaiting signal.
    QCOMPARE(waiting.first().first().toBool(), true);
    QCOMPARE(m_validator->accountDurability(),
        outcome.staySignedIn ? Account::Persistent : Account::SessionOnly);

    if (outcome.result == u"valid"_s) {
        // Nothing has been answered yet at this point; the macro runs the event loop until the
        // step emits clickNext or the time is up.
        QTRY_COMPARE(clickNext.size(), 1);
        QCOMPARE(valid.size(), 1);
        QCOMPARE(valid.first().first().value<Account>().email(), email);
        QCOMPARE(m_session->accessToken(), u"access-1"_s);
        QCOMPARE(m_session->refreshToken(), u"refresh-1"_s);
        QVERIFY(step->canContinue());
        QVERIFY(step->canPressExtraButton());
        // The wizard asks again and moves on without a second validation.
        QVERIFY(step->nextButtonClicked());
        // One grant after two calls of nextButtonClicked() shows that the second call did not
        // contact the token endpoint again.
        QCOMPARE(m_api->grants().size(), 1);
        QCOMPARE(m_log.events.size(), 1);
        QCOMPARE(m_log.events.first().type(), Event::OnBoardingProgress);
        QVERIFY(m_log.errors().isEmpty());
        return;
    }

    // The last emission is true while the request is running and turns false when the step is done
    // with it, so this waits for the end of the sign-in whatever its error.
    QTRY_COMPARE(waiting.last().first().toBool(), false);
    // Named after the data row with spaces turned into hyphens: "refused connection" is saved as
    // signin-refused-connection.png next to the test program.
    const QString screenshot
        = QDir(QCoreApplication::applicationDirPath())
              .filePath(u"signin-%1.png"_s.arg(
                  QString::fromLatin1(QTest::currentDataTag()).replace(u' ', u'-')));
    QVERIFY(step->loginWidget()->grab().save(screenshot));
    QCOMPARE(valid.size(), 0);
    QCOMPARE(clickNext.size(), 0);
    QVERIFY(errorText(step.get()).contains(outcome.errorText));
    // A message starting with "~" is a part of the recorded one (it names a port).
    if (outcome.error.second.startsWith(u'~')) {
        QCOMPARE(m_log.errors().size(), 1);
        QCOMPARE(m_log.errors().first().first, outcome.error.first);
        QVERIFY(m_log.errors().first().second.contains(outcome.error.second.mid(1)));
    } else {
        QCOMPARE(m_log.errors(), (QList<QPair<QString, QString>> { outcome.error }));
    }
    QCOMPARE(step->canSkip(), outcome.skipOffered);
    QVERIFY(step->loginWidget()->form().emailEdit->isEnabled());
    QVERIFY(step->canPressExtraButton()); // Register again after every failure
    QCOMPARE(step->loginWidget()->email(), email);
    // Refused credentials empty the password field, and without a password the step can't
    // continue. After other problems the password stays, since it was not what failed.
    if (outcome.result == u"invalid"_s) {
        QVERIFY(step->loginWidget()->password().isEmpty());
        QVERIFY(!step->canContinue());
    } else {
        // The same details may be tried again.
        QCOMPARE(step->loginWidget()->password(), outcome.password);
        QVERIFY(step->canContinue());
        QVERIFY(hrefs(errorText(step.get())).contains(u"action://open-proxy-dialog"_s));
    }
    if (outcome.profileFails)
        QCOMPARE(m_session->accessToken(), u"access-1"_s); // kept; the next Sign In validates again
    QVERIFY(updated.size() >= 2);
}

// Every reason for failing to validate, each with details that could carry markup.
void TestOnBoardingLoginStep::failureTexts_data()
{
    QTest::addColumn<int>("reason");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("errorType");
    QTest::addColumn<bool>("recordsDetails");
    QTest::addColumn<bool>("skipOffered");

    using R = AccountValidator;
    QTest::newRow("no connection")
        << int(R::NoConnection) << u"Please check your internet connection"_s
        << u"OfflineTryAgain"_s << true << true;
    QTest::newRow("server error") << int(R::ServerError) << u"temporary problem"_s
                                  << u"ServerErrorTryAgain"_s << true << true;
    QTest::newRow("proxy") << int(R::ConnectionProblem) << u"Cannot connect to Quillery securely."_s
                           << u"ConnectionProblemUpgrade"_s << true << true;
    QTest::newRow("unsupported client")
        << int(R::UnsupportedClient) << u"download the latest version"_s
        << u"UnsupportedClientUpgrade"_s << true << false;
    QTest::newRow("ssl") << int(R::SslError) << u"SSL error"_s << u"SslError"_s << false << false;
    QTest::newRow("unknown error")
        << int(R::UnknownError) << u"An error occurred"_s << u"UnknownError"_s << true << true;
    QTest::newRow("reason out of range") << 42 << QString() << QString() << false << false;
}

// Calls the validator's failure handler directly, so no request is sent and each reason can be
// tested without a service that produces it.
void TestOnBoardingLoginStep::failureTexts()
{
    QFETCH(int, reason);
    QFETCH(QString, message);
    QFETCH(QString, errorType);
    QFETCH(bool, recordsDetails);
    QFETCH(bool, skipOffered);

    auto step = makeStep();
    delete tester(step.get()); // its verdict stays out of this test
    const QString details = u"<b>bold</b> <a href='javascript:alert(1)'>x</a> & more"_s;
    m_validator->handleCannotValidate(Account(email, QString(), QString()),
        AccountValidator::CannotValidateReason(reason), details);

    const QString text = errorText(step.get());
    QVERIFY(text.contains(message));
    QVERIFY2(!text.contains(u"<b>bold"_s), qPrintable(text));
    QVERIFY(text.contains(u"&lt;b&gt;bold&lt;/b&gt;"_s));
    QStringList expectedLinks { u"action://open-proxy-dialog"_s,
        u"https://www.example.org/support/"_s };
    // The download link belongs to this one reason and comes first, giving three links instead of
    // two.
    if (reason == AccountValidator::UnsupportedClient) {
        expectedLinks.prepend(u"https://www.example.org/download-quillery-desktop/"
                              "?trackingUrl=/join/formreg/client/onboarding"_s);
    }
    // Compares the whole list in order, so an href taken over from the details would show up as an
    // extra entry and fail here.
    QCOMPARE(hrefs(text), expectedLinks);
    if (errorType.isEmpty()) {
        QVERIFY(m_log.errors().isEmpty());
    } else {
        QCOMPARE(m_log.errors(),
            (QList<QPair<QString, QString>> {
                { errorType, recordsDetails ? details : QString() } }));
    }
    QCOMPARE(step->canSkip(), skipOffered);
    QVERIFY(step->canContinue());
}

// Follows the Sign In button through a series of edits and counts the updated signals: 0 for an
// address without "@", 1 once it is valid, still 1 when the password grows from "x" to "xy", and 2
// after the password is cleared.
void TestOnBoardingLoginStep::signInEnabledOnlyWithEmailAndPassword()
{
    auto step = makeStep();
    delete tester(step.get());
    QVERIFY(!step->canContinue());
    QVERIFY(step->canPressExtraButton());
    QVERIFY(!step->includeInStepCount());
    QVERIFY(!step->canSkip());
    QSignalSpy updated(step.get(), &OnBoardingStep::updated);
    QLineEdit *mail = step->loginWidget()->form().emailEdit;
    QLineEdit *secret = step->loginWidget()->form().passwordEdit;

    mail->setText(u"ada.example.org"_s);
    secret->setText(u"x"_s);
    QVERIFY(!step->canContinue());
    QCOMPARE(updated.size(), 0);
    mail->setText(email);
    QVERIFY(step->canContinue());
    QCOMPARE(updated.size(), 1);
    secret->setText(u"xy"_s);
    QCOMPARE(updated.size(), 1); // no change, no signal
    secret->clear();
    QVERIFY(!step->canContinue());
    QCOMPARE(updated.size(), 2);
    // Clicking with an empty password is refused on the spot: the wizard stays and the token
    // endpoint sees no grant.
    QVERIFY(!step->nextButtonClicked());
    QVERIFY(m_api->grants().isEmpty());

    // Return in the password field signs in like the button.
    secret->setText(u"wrong"_s);
    QTest::keyClick(secret, Qt::Key_Return);
    QVERIFY(!secret->isEnabled());
    QTRY_COMPARE(m_api->grants().size(), 1);
    QTRY_VERIFY(secret->isEnabled());
}

void TestOnBoardingLoginStep::typedPasswordIsAlwaysHashed()
{
    auto step = makeStep();
    delete tester(step.get());
    // Forty hex digits look like a stored hash; they are still what the user typed.
    const QString looksHashed = u"0123456789abcdef0123456789abcdef01234567"_s;
    type(step.get(), email, looksHashed);
    // Built from the form's current contents without a request, so no event loop is needed here.
    const Account account = step->currentAccount();
    QCOMPARE(account.passwordHash(), Account::hashPassword(looksHashed));
    QVERIFY(account.passwordHash() != looksHashed);
    QCOMPARE(account.email(), email);
    QCOMPARE(account.server(), u"www.example.org"_s);
}

void TestOnBoardingLoginStep::links_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("opened"); // empty: nothing opens

    QTest::newRow("register")
        << u"register"_s
        << u"https://www.example.org/join/?trackingUrl=/join/formreg/client/onboarding"_s;
    QTest::newRow("forgotten password") << u"forgot"_s << u"https://www.example.org/forgot/"_s;
    QTest::newRow("contact support")
        << u"https://www.example.org/support/"_s << u"https://www.example.org/support/"_s;
    QTest::newRow("other scheme") << u"file:///etc/passwd"_s << QString();
}

// Triggers each link the way the user would reach it: Register through the wizard's extra button,
// the forgotten password through the href found in its label, and the rest through the widget's
// linkActivated signal. The URLs are compared at once, without waiting for events.
void TestOnBoardingLoginStep::links()
{
    QFETCH(QString, source);
    QFETCH(QString, opened);
    auto step = makeStep();
    delete tester(step.get());
    if (source == u"register"_s) {
        QString label;
        // The label is returned through the argument.
        step->getExtraButtonLabel(label);
        QCOMPARE(label, u"Register"_s);
        step->extraButtonClicked();
    } else if (source == u"forgot"_s) {
        QLabel *forgot = step->loginWidget()->form().forgotPasswordLabel;
        const QStringList found = hrefs(forgot->text());
        QCOMPARE(found.size(), 1);
        Q_EMIT forgot->linkActivated(found.first());
    } else {
        Q_EMIT step->loginWidget()->linkActivated(source);
    }
    QCOMPARE(m_browser.opened, opened.isEmpty() ? QList<QUrl>() : QList<QUrl> { QUrl(opened) });
}

void TestOnBoardingLoginStep::proxySettingsOpen_data()
{
    QTest::addColumn<bool>("byShortcut");
    QTest::newRow("connection settings link") << false;
    QTest::newRow("Ctrl+Shift+P") << true;
}

void TestOnBoardingLoginStep::proxySettingsOpen()
{
    QFETCH(bool, byShortcut);
    auto step = makeStep();
    delete tester(step.get());
    LoginWidget *widget = step->loginWidget();
    type(step.get(), email, password);
    // Key events and shortcuts depend on the active window, so the widget is shown and activated
    // before the dialog is requested.
    widget->show();
    widget->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(widget));

    QString seenEmail;
    bool seen = false;
    // The dialog is modal and blocks the call that opens it, so the timer is started beforehand
    // and fires inside the dialog's own event loop. It reads the e-mail address, then rejects the
    // dialog so that the test can go on. If no such dialog is open, seen stays false and the check
    // below fails.
    QTimer::singleShot(0, this, [&] {
        auto *dialog = qobject_cast<ProxySettingsDialog *>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        seen = true;
        seenEmail = dialog->form()->accountEmail();
        dialog->reject();
    });
    if (byShortcut)
        QTest::keyClick(
            widget->form().passwordEdit, Qt::Key_P, Qt::ControlModifier | Qt::ShiftModifier);
    else
        Q_EMIT widget->linkActivated(u"action://open-proxy-dialog"_s);
    QVERIFY(seen);
    QCOMPARE(seenEmail, email);
    QVERIFY(m_browser.opened.isEmpty());
    // Closing it starts nothing: no sign-in.
    QVERIFY(widget->form().passwordEdit->isEnabled());
    QVERIFY(step->canContinue());
}

void TestOnBoardingLoginStep::returningUserFindsEmailAndFocus_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("focused");
    QTest::newRow("returning user") << email << u"passwordEdit"_s;
    QTest::newRow("new user") << QString() << u"emailEdit"_s;
}

void TestOnBoardingLoginStep::returningUserFindsEmailAndFocus()
{
    QFETCH(QString, stored);
    QFETCH(QString, focused);
    // Must come before makeStep(): the address is expected in the form as soon as the step exists.
    Settings::global()->setValue(Settings::QuilleryWeb_UserEmail, stored, Settings::SessionOnly);
    auto step = makeStep();
    delete tester(step.get());
    LoginWidget *widget = step->loginWidget();
    QCOMPARE(widget->email(), stored);
    QVERIFY(widget->password().isEmpty());
    QVERIFY(widget->form().errorLabel->text().isEmpty());
    QVERIFY(widget->staySignedIn());
    widget->show();
    widget->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(widget));
    // Focus is given to the widget as a whole, which has to pass it on to a field: to the password
    // if the address is already known, otherwise to the address. The field is recognized by its
    // object name.
    widget->setFocus(Qt::OtherFocusReason);
    QTRY_VERIFY(QApplication::focusWidget());
    QCOMPARE(QApplication::focusWidget()->objectName(), focused);
}

// In these rows the ids 10 and 11 hide the step and others show it. 100 guards against comparing
// just the beginning of the id. In the last row the profile's 3 alone would give true, but the
// debug value 11 takes precedence and gives false.
void TestOnBoardingLoginStep::claimPublications_data()
{
    QTest::addColumn<QString>("profileStatus");
    QTest::addColumn<QString>("debugStatus");
    QTest::addColumn<bool>("claim");
    QTest::newRow("student") << u"10"_s << QString() << false;
    QTest::newRow("researcher") << u"3"_s << QString() << true;
    QTest::newRow("no status") << QString() << QString() << true;
    QTest::newRow("a number that only starts the same") << u"100"_s << QString() << true;
    QTest::newRow("debug setting first") << u"3"_s << u"11"_s << false;
}

// Uses the validator without a step, since the decision about claiming publications is made there.
// The profile reply replaces the one from init() and has to be set before validate() is called.
void TestOnBoardingLoginStep::claimPublications()
{
    QFETCH(QString, profileStatus);
    QFETCH(QString, debugStatus);
    QFETCH(bool, claim);
    Settings::global()->setValue(
        Settings::Debug_AcademicStatusId, debugStatus, Settings::SessionOnly);
    m_api->answer(
        "GET", QString::fromLatin1(profilePath), OpenApiStandIn::json(profileJson(profileStatus)));
    QSignalSpy valid(m_validator.get(), &OnBoardingAccountValidator::accountAndProfileValid);
    m_validator->validate(Account(email, Account::hashPassword(password), QString()));
    QVERIFY(valid.wait());
    QCOMPARE(m_validator->showClaimPublicationsStep(), claim);
    QCOMPARE(m_validator->profile().main().profileId(), 7u);
    // The profile keeps the id the service sent even when the debug setting decides about the
    // step: "3" stays "3" while 11 is used for the decision.
    QCOMPARE(m_validator->profile().main().academicStatusId(), profileStatus);
}

// Offline from the start: the connection test alone makes Skip appear. Skip also ends a sign-in
// that is still waiting, and its late answer then reaches nobody.
void TestOnBoardingLoginStep::unreachableServiceOffersSkip()
{
    m_proxy->reply("", u"*"_s, StandInReply::failing(StandInReply::Fault::Drop));
    auto step = makeStep();
    QSignalSpy updated(step.get(), &OnBoardingStep::updated);
    QVERIFY(!step->canSkip());
    QTRY_VERIFY_WITH_TIMEOUT(step->canSkip(), 20000);
    QCOMPARE(updated.size(), 1);

    StandInReply late = OpenApiStandIn::json(R"({"access_token": "A", "refresh_token": "R"})");
    // The delay leaves time to click Sign In and then Skip before the tokens arrive. With an
    // immediate answer there would be no waiting sign-in to end.
    late.delayMs = 300;
    m_api->setTokenReply(late);
    // Emitted in the same call that stores the tokens, when the validator still speaks.
    QSignalSpy valid(m_validator.get(), &AccountValidator::accountValid);
    QSignalSpy clickNext(step.get(), &OnBoardingStep::clickNext);
    type(step.get(), email, password);
    QVERIFY(!step->nextButtonClicked());
    QVERIFY(step->canSkip());
    QVERIFY(step->skipButtonClicked());
    // Waits until the late tokens have really been stored. Without this the checks below would
    // also pass simply because nothing had arrived yet.
    QTRY_COMPARE(m_session->accessToken(), u"A"_s);
    QVERIFY(m_api->apiRequests().isEmpty()); // no profile asked for
    QCOMPARE(valid.size(), 0);
    QCOMPARE(clickNext.size(), 0);
}

// The form is filled in before the connection test has finished, so the address is there to be
// picked up when the result is submitted. The tester is kept this time, because the submitted
// requests are looked up among its children.
void TestOnBoardingLoginStep::connectionTestIsSubmittedWithoutTheEmail()
{
    auto step = makeStep();
    ConnectionTester *connectionTester = tester(step.get());
    type(step.get(), email, password);
    QSignalSpy tested(connectionTester, &ConnectionTester::testFinished);
    QVERIFY(tested.wait(20000));
    // A test where everything answered is sent to the connectivity-help page too.
    QVERIFY(QMetaObject::invokeMethod(step.get(), "connectionTestFinished",
        Q_ARG(ConnectionTester::TestResult, ConnectionTester::TestResult())));
    const QList<NetworkReply *> replies = connectionTester->findChildren<NetworkReply *>();
    QVERIFY(!replies.isEmpty());
    for (const NetworkReply *reply : replies) {
        const QUrl sent = reply->originalRequest().url();
        QCOMPARE(sent.scheme(), u"https"_s);
        const QUrlQuery query(sent);
        QCOMPARE(query.queryItemValue(u"context"_s), u"onboarding-login-dialog"_s);
        // The parameter has to be present and empty: leaving it out would fail this check, and
        // filling it in would fail the next one.
        QVERIFY(query.hasQueryItem(u"account"_s));
        QVERIFY(query.queryItemValue(u"account"_s).isEmpty());
        // Neither the address nor its name: "ada" alone may stand in the random installation id.
        const QString text = sent.toString(QUrl::FullyDecoded);
        QVERIFY2(
            !text.contains(email) && !text.contains(u"ada@"_s) && !text.contains(u"example.org"_s),
            qPrintable(text));
    }
}

// Creates a QApplication, which the widgets in these tests need. The classes with Q_OBJECT are
// defined in this source file, so the generated meta-object code is included below them.
QTEST_MAIN(TestOnBoardingLoginStep)
#include "tst_OnBoardingLoginStep.moc"
