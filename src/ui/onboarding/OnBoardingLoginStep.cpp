#include "OnBoardingLoginStep.h"

#include "LoginWidget.h"
#include "OnBoardingAccountValidator.h"
#include "OnBoardingEventUtils.h"

#include <network/NetworkAccess.h>
#include <shared/DebugLog.h>
#include <shared/DesktopServices.h>
#include <shared/GlobalSettings.h>
#include <shared/SettingStore.h>
#include <shared/Template.h>
#include <ui/preferences/ProxySettingsDialog.h>

#include <QKeySequence>
#include <QShortcut>
#include <QUrl>

using namespace Qt::StringLiterals;

namespace {

const QString proxyDialogLink = u"action://open-proxy-dialog"_s;
const QString downloadLink
    = u"https://%1/download-quillery-desktop/?trackingUrl=/join/formreg/client/onboarding"_s;
const QString registrationLink = u"https://%1/join/?trackingUrl=/join/formreg/client/onboarding"_s;
const QString supportLink = u"https://%1/support/"_s;
const QString connectionTestContext = u"onboarding-login-dialog"_s;
const QString signInDeclinedKey = u"General/signInDeclined"_s;

// The link on the host of the server setting, when it names one with "%1".
QString setLinkServer(const QString &link)
{
    if (!link.contains(u"%1"_s))
        return link;
    return link.arg(Settings::global()->value(Settings::QuilleryWeb_Server).toString());
}

// Failures after which nobody could sign in however often they tried; refused credentials, a
// certificate that is not trusted and a client the service refuses are not among them.
bool meansServiceUnreachable(AccountValidator::CannotValidateReason reason)
{
    switch (reason) {
    case AccountValidator::NoConnection:
    case AccountValidator::ServerError:
    case AccountValidator::ConnectionProblem:
    case AccountValidator::UnknownError:
        return true;
    default:
        return false;
    }
}

// The first host the tester tries is the web service's site; any answer from it counts.
bool serviceUnreachable(const ConnectionTester::TestResult &result)
{
    const QString serviceHost = ConnectionTester::testHosts().value(0);
    bool tried = false;
    for (const ConnectionTester::TestCaseResult &caseResult : result.caseResults) {
        if (caseResult.host != serviceHost)
            continue;
        if (caseResult.error.isEmpty())
            return false;
        tried = true;
    }
    return tried;
}

} // namespace

OnBoardingLoginStep::OnBoardingLoginStep(OnBoardingAccountValidator *validator, QObject *parent)
    : OnBoardingStep(tr("Welcome to Quillery"), nullptr, false, parent)
    , m_validator(validator)
    , m_loginWidget(new LoginWidget(Account::fromSettings().email())) // the dialog's, once shown
    , m_connectionTester(new ConnectionTester(this))
{
    setWidget(m_loginWidget);
    setCanContinue(false);
    setCanPressExtraButton(true);
    setIncludeInStepCount(false);

    NetworkAccess::updateApplicationProxy(Settings::global());

    connect(m_loginWidget, &LoginWidget::submitted, this, &OnBoardingLoginStep::nextButtonClicked);
    connect(m_loginWidget, &LoginWidget::loginDetailsChanged, this,
        &OnBoardingLoginStep::loginDetailsChanged);
    connect(m_loginWidget, &LoginWidget::linkActivated, this, &OnBoardingLoginStep::linkActivated);

    auto *proxyShortcut = new QShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_P),
        m_loginWidget, nullptr, nullptr, Qt::WindowShortcut);
    proxyShortcut->setObjectName(u"proxySettingsShortcut"_s);
    connect(proxyShortcut, &QShortcut::activated, this, &OnBoardingLoginStep::showProxySettings);

    connect(m_connectionTester, &ConnectionTester::testFinished, this,
        &OnBoardingLoginStep::connectionTestFinished);
    m_connectionTester->startTest();

    LOG_ASSERT(m_validator, return );
    connect(m_validator, &OnBoardingAccountValidator::accountAndProfileValid, this,
        &OnBoardingLoginStep::accountValid);
    connect(
        m_validator, &AccountValidator::accountInvalid, this, &OnBoardingLoginStep::accountInvalid);
    connect(
        m_validator, &AccountValidator::cannotValidate, this, &OnBoardingLoginStep::cannotValidate);
}

// The page belongs to the dialog's stacked widget once the step is shown; before that, to us.
OnBoardingLoginStep::~OnBoardingLoginStep()
{
    if (m_loginWidget && !m_loginWidget->parent())
        delete m_loginWidget;
}

Account OnBoardingLoginStep::currentAccount() const
{
    Account account;
    // Always hashed: a password that happens to look like a digest is still a password.
    account.setPasswordHash(Account::hashPassword(m_loginWidget->password()));
    account.setEmail(m_loginWidget->email());
    account.setServer(Settings::global()->value(Settings::QuilleryWeb_Server).toString());
    return account;
}

void OnBoardingLoginStep::getNextButtonLabel(QString &label) const
{
    label = tr("Sign In");
}

bool OnBoardingLoginStep::usesExtraButton() const
{
    return true;
}

void OnBoardingLoginStep::getExtraButtonLabel(QString &label) const
{
    label = tr("Register");
}

bool OnBoardingLoginStep::isSignInDeclined()
{
    return Settings::global()->store()->value(signInDeclinedKey, false).toBool();
}

bool OnBoardingLoginStep::skipButtonClicked()
{
    LOG_STANDARD << "sign-in skipped: the program starts without an account";
    Settings::global()->store()->setValue(signInDeclinedKey, true);
    // A sign-in may hang on a silent network: Skip ends it, and an answer still on its way must
    // not save an account for a wizard that ended without one.
    if (m_validating && m_validator)
        m_validator->blockSignals(true);
    return true;
}

bool OnBoardingLoginStep::nextButtonClicked()
{
    if (!canContinue())
        return false;
    if (m_account.email() == m_loginWidget->email()
        && m_account.passwordHash() == Account::hashPassword(m_loginWidget->password())) {
        if (eventLog())
            OnBoardingEventUtils::recordLoginStepDone(eventLog());
        return true;
    }
    submitted();
    return false;
}

void OnBoardingLoginStep::extraButtonClicked()
{
    linkActivated(setLinkServer(registrationLink));
}

void OnBoardingLoginStep::loginDetailsChanged()
{
    const bool complete
        = m_loginWidget->email().contains(u'@') && !m_loginWidget->password().isEmpty();
    if (complete == canContinue())
        return;
    setCanContinue(complete);
    Q_EMIT updated();
}

void OnBoardingLoginStep::submitted()
{
    LOG_ASSERT(m_validator, return );
    m_loginWidget->lock();
    setCanContinue(false);
    setCanPressExtraButton(false);
    m_validating = true;
    Q_EMIT updated();
    Q_EMIT setWaiting(true);
    // In place before any answer: the wizard's state saves the account with it.
    m_validator->setAccountDurability(
        m_loginWidget->staySignedIn() ? Account::Persistent : Account::SessionOnly);
    m_validator->validate(currentAccount());
}

void OnBoardingLoginStep::accountValid(const Account &account)
{
    m_validating = false;
    Settings::global()->store()->remove(signInDeclinedKey);
    setCanContinue(true);
    setCanPressExtraButton(true);
    m_account = account;
    m_loginWidget->unlock();
    Q_EMIT clickNext();
}

void OnBoardingLoginStep::accountInvalid(const Account &account)
{
    m_validating = false;
    setCanPressExtraButton(true);
    m_loginWidget->unlock();
    m_loginWidget->reset();
    m_loginWidget->setErrorLabelText(tr("Incorrect E-mail address or password"));
    recordError(u"InvalidAccount"_s, u"email="_s + account.email());
    Q_EMIT updated();
    Q_EMIT setWaiting(false);
}

void OnBoardingLoginStep::cannotValidate(const Account &account,
    AccountValidator::CannotValidateReason reason, const QString &errorMessage)
{
    Q_UNUSED(account);
    m_validating = false;
    m_loginWidget->unlock();
    const QString errorTemplate = tr(
        "<p>{{error-message}}<br />Details: {{error-details}}</p><p>Check your <a "
        "href='{{connection-settings-link}}'>connection settings</a>. If the problem persists, "
        "please <a href='{{support-link}}'>contact support</a>.</p>");

    QString message;
    switch (reason) {
    case AccountValidator::NoConnection:
        message = tr("Cannot connect to Quillery. Please check your internet connection and try "
                     "again.");
        recordError(u"OfflineTryAgain"_s, errorMessage);
        break;
    case AccountValidator::ServerError:
        message = tr("There was a temporary problem connecting to Quillery. Please try again "
                     "later.");
        recordError(u"ServerErrorTryAgain"_s, errorMessage);
        break;
    case AccountValidator::ConnectionProblem:
        message = tr("Cannot connect to Quillery securely.");
        recordError(u"ConnectionProblemUpgrade"_s, errorMessage);
        break;
    case AccountValidator::UnsupportedClient:
        message = tr("This version of Quillery Desktop is no longer supported, please")
            + u"<br><a href='{{download-link}}'>"_s + tr("download the latest version") + u"</a>"_s;
        recordError(u"UnsupportedClientUpgrade"_s, errorMessage);
        break;
    case AccountValidator::SslError:
        message = tr("SSL error when connecting to the authentication server.");
        recordError(u"SslError"_s, QString());
        break;
    case AccountValidator::UnknownError:
        message = tr("An error occurred when contacting Quillery.");
        recordError(u"UnknownError"_s, errorMessage);
        break;
    }
    LOG_STANDARD << "sign-in could not be checked, reason" << int(reason);

    // The details come from the network and are shown escaped; the message and the links are
    // our own. The message may itself hold the download link's tag.
    QHash<QString, QVariant> values {
        { u"error-details"_s, errorMessage },
        { u"connection-settings-link"_s, proxyDialogLink },
        { u"download-link"_s, setLinkServer(downloadLink) },
        { u"support-link"_s, setLinkServer(supportLink) },
    };
    values.insert(u"error-message"_s, Template::rawHtml(Template(values).render(message)));
    m_loginWidget->setErrorLabelText(Template(values).render(errorTemplate));

    setCanContinue(true);
    // The user may try again, or register, with the same details.
    setCanPressExtraButton(true);
    if (meansServiceUnreachable(reason))
        offerSkip();
    Q_EMIT updated();
    Q_EMIT setWaiting(false);
}

void OnBoardingLoginStep::linkActivated(const QString &link)
{
    if (link.startsWith(u"http"_s))
        DesktopServices::openUrl(QUrl(link));
    else if (link == proxyDialogLink)
        showProxySettings();
}

void OnBoardingLoginStep::showProxySettings()
{
    QPointer<ProxySettingsDialog> dialog = new ProxySettingsDialog(m_loginWidget);
    dialog->setAccountEmail(currentAccount().email());
    dialog->exec();
    if (dialog)
        dialog->deleteLater();
}

void OnBoardingLoginStep::connectionTestFinished(const ConnectionTester::TestResult &result)
{
    // Whatever has been typed so far stays with us: the results go without an account.
    m_connectionTester->submitResults(result, connectionTestContext, QString());
    if (canSkip() || !serviceUnreachable(result))
        return;
    offerSkip();
    Q_EMIT updated();
}

void OnBoardingLoginStep::offerSkip()
{
    if (canSkip())
        return;
    LOG_STANDARD << "the web service cannot be reached; the wizard may be skipped";
    setCanSkip(true);
}
