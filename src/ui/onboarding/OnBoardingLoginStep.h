#pragma once

#include "OnBoardingStep.h"

#include <network/ConnectionTester.h>
#include <shared/Account.h>
#include <shared/AccountValidator.h>

#include <QPointer>

#include "LoginWidget.h"
class OnBoardingAccountValidator;

// The wizard's first page: the user signs in to the web service. Sign In validates the account
// and fetches the profile; only when both succeed does the wizard move on. When the service
// turns out to be unreachable, the step offers Skip, so that the program can still be used
// without an account.
class OnBoardingLoginStep : public OnBoardingStep
{
    Q_OBJECT
public:
    // The validator is not owned.
    explicit OnBoardingLoginStep(OnBoardingAccountValidator *validator, QObject *parent = nullptr);
    ~OnBoardingLoginStep() override;

    // The e-mail typed, the hash of the password typed and the server setting.
    Account currentAccount() const;
    LoginWidget *loginWidget() const { return m_loginWidget.data(); }

    // Whether the user's last answer to the wizard was Skip: the program then starts without
    // it until the user asks to sign in. A sign-in forgets the answer.
    static bool isSignInDeclined();

    void getNextButtonLabel(QString &label) const override;
    bool usesExtraButton() const override;
    void getExtraButtonLabel(QString &label) const override;

public Q_SLOTS:
    bool skipButtonClicked() override;
    bool nextButtonClicked() override;
    void extraButtonClicked() override;

private Q_SLOTS:
    void loginDetailsChanged();
    void submitted();
    void accountValid(const Account &account);
    void accountInvalid(const Account &account);
    void cannotValidate(const Account &account, AccountValidator::CannotValidateReason reason,
        const QString &errorMessage);
    void linkActivated(const QString &link);
    void showProxySettings();
    void connectionTestFinished(const ConnectionTester::TestResult &result);

private:
    void offerSkip();

    OnBoardingAccountValidator *m_validator;
    QPointer<LoginWidget> m_loginWidget;
    ConnectionTester *m_connectionTester;
    Account m_account;
    bool m_validating = false;
};
