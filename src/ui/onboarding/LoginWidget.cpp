/*
 * Builds and runs a sign-in form with e-mail, password, a stay-signed-in box, a password link and
 * an error text. Ui_LoginWidget creates and lays out the child widgets; LoginWidget fills them,
 * connects them and gives its owner the entered values. Return in either field leads to submitted,
 * and an edit clears the error and emits loginDetailsChanged. lock stores the e-mail as it stands,
 * unlock opens the fields again, and reset goes back to the stored e-mail.
 */
#include "LoginWidget.h"

#include <shared/DesktopServices.h>
#include <shared/GlobalSettings.h>
#include <shared/widgets/UiUtilities.h>

#include <QCheckBox>
#include <QFocusEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSpacerItem>
#include <QUrl>

using namespace Qt::StringLiterals;

void Ui_LoginWidget::setupUi(QWidget *form)
{
    if (form->objectName().isEmpty())
        form->setObjectName("LoginWidget");
    form->resize(420, 260);
    // The # selectors match the object names set below; a label renamed there loses its style
    // here.
    form->setStyleSheet(
        u"QLabel, QLineEdit { font-family: \"Lucida Grande\", \"Segoe UI\", \"Ubuntu\"; "
        "font-size: 12px; }\n"
        "QLabel { background: transparent; }\n"
        "QLabel#errorLabel, QLabel#forgotPasswordLabel { font-size: 11px; }\n"
        "QLabel#emailLabel, QLabel#passwordLabel { color: black; }"_s);
    gridLayout_2 = new QGridLayout(form);
    gridLayout_2->setObjectName("gridLayout_2");
    // The expanding spacers on the four sides share the spare room, which keeps the fields centred
    // as the form grows.
    gridLayout_2->addItem(
        new QSpacerItem(20, 10, QSizePolicy::Minimum, QSizePolicy::Expanding), 0, 1);
    gridLayout_2->addItem(
        new QSpacerItem(10, 20, QSizePolicy::Expanding, QSizePolicy::Minimum), 1, 0);
    centralLayout = new QGridLayout();
    centralLayout->setObjectName("centralLayout");

    errorLabel = new QLabel(form);
    errorLabel->setObjectName("errorLabel");
    // The height is held even without an error, so the fields do not jump when a message of up to
    // 65 pixels appears.
    errorLabel->setMinimumSize(QSize(0, 65));
    errorLabel->setStyleSheet(u"color: rgb(200, 7, 25);"_s);
    errorLabel->setTextFormat(Qt::RichText);
    errorLabel->setWordWrap(true);
    centralLayout->addWidget(errorLabel, 0, 0, 1, 2);

    emailLabel = new QLabel(form);
    emailLabel->setObjectName("emailLabel");
    centralLayout->addWidget(emailLabel, 1, 0);
    emailEdit = new QLineEdit(form);
    emailEdit->setObjectName("emailEdit");
    emailEdit->setMinimumSize(QSize(250, 0));
    emailEdit->setInputMethodHints(Qt::ImhEmailCharactersOnly);
    centralLayout->addWidget(emailEdit, 1, 1);

    passwordLabel = new QLabel(form);
    passwordLabel->setObjectName("passwordLabel");
    centralLayout->addWidget(passwordLabel, 2, 0);
    passwordEdit = new QLineEdit(form);
    passwordEdit->setObjectName("passwordEdit");
    passwordEdit->setMinimumSize(QSize(250, 0));
    passwordEdit->setEchoMode(QLineEdit::Password);
    centralLayout->addWidget(passwordEdit, 2, 1);

    rememberMeForgotPassword = new QHBoxLayout();
    rememberMeForgotPassword->setObjectName("rememberMeForgotPassword");
    staySignedInCheckBox = new QCheckBox(form);
    staySignedInCheckBox->setObjectName("staySignedInCheckBox");
    staySignedInCheckBox->setChecked(true);
    rememberMeForgotPassword->addWidget(staySignedInCheckBox);
    rememberMeForgotPassword->addStretch();
    forgotPasswordLabel = new QLabel(form);
    forgotPasswordLabel->setObjectName("forgotPasswordLabel");
    forgotPasswordLabel->setStyleSheet(u"color: rgb(170, 170, 170);"_s);
    forgotPasswordLabel->setTextFormat(Qt::RichText);
    rememberMeForgotPassword->addWidget(forgotPasswordLabel);
    centralLayout->addLayout(rememberMeForgotPassword, 4, 1);

    gridLayout_2->addLayout(centralLayout, 1, 1);
    gridLayout_2->addItem(
        new QSpacerItem(10, 20, QSizePolicy::Expanding, QSizePolicy::Minimum), 1, 2);
    gridLayout_2->addItem(
        new QSpacerItem(20, 10, QSizePolicy::Minimum, QSizePolicy::Expanding), 2, 1);

    QWidget::setTabOrder(emailEdit, passwordEdit);
    // Comes last, as it writes to widgets that have to exist by then.
    retranslateUi(form);
}

void Ui_LoginWidget::retranslateUi(QWidget *form)
{
    form->setWindowTitle(LoginWidget::tr("Form"));
    // Filler that the LoginWidget constructor clears after setupUi; calling retranslateUi again
    // would bring it back.
    errorLabel->setText(LoginWidget::tr("Error text goes here"));
    emailLabel->setText(LoginWidget::tr("E-mail"));
    passwordLabel->setText(LoginWidget::tr("Password"));
    staySignedInCheckBox->setText(LoginWidget::tr("Stay signed in"));
    forgotPasswordLabel->setText(LoginWidget::tr("Forgot password?"));
}

LoginWidget::LoginWidget(const QString &email, QWidget *parent)
    : QWidget(parent)
    , m_email(email)
{
    ui.setupUi(this);
    ui.emailEdit->setText(email);
    ui.passwordEdit->clear();
    clearErrorLabel();
    // Connected after the e-mail is filled in, so the initial text does not emit
    // loginDetailsChanged.
    connect(ui.emailEdit, &QLineEdit::textChanged, this, &LoginWidget::textChanged);
    connect(ui.passwordEdit, &QLineEdit::textChanged, this, &LoginWidget::textChanged);
    connect(ui.emailEdit, &QLineEdit::returnPressed, this, &LoginWidget::submitted);
    connect(ui.passwordEdit, &QLineEdit::returnPressed, this, &LoginWidget::submitted);
    // A link in an error text is not opened here but passed on through linkActivated, which leaves
    // the response to the owner.
    ui.errorLabel->setOpenExternalLinks(false);
    connect(ui.errorLabel, &QLabel::linkActivated, this, &LoginWidget::linkActivated);

    // The link leads to our own service's site; DesktopServices opens web addresses only.
    ui.forgotPasswordLabel->ensurePolished();
    const QString server
        = Settings::global()->value(Settings::QuilleryWeb_Server).toString().toHtmlEscaped();
    UiUtilities::setQLabelRichTextWithStyledLinks(ui.forgotPasswordLabel,
        tr("<a href='https://%1/forgot/'>Forgot password?</a>").arg(server), true, true);
    // With this on, QLabel would open the link itself and not emit linkActivated, so the lambda
    // below would not run.
    ui.forgotPasswordLabel->setOpenExternalLinks(false);
    connect(ui.forgotPasswordLabel, &QLabel::linkActivated, this,
        [](const QString &link) { DesktopServices::openUrl(QUrl(link)); });
    clearErrorLabel();
}

LoginWidget::~LoginWidget() = default;

QString LoginWidget::email() const
{
    return ui.emailEdit->text();
}

QString LoginWidget::password() const
{
    return ui.passwordEdit->text();
}

bool LoginWidget::staySignedIn() const
{
    return ui.staySignedInCheckBox->isChecked();
}

void LoginWidget::lock()
{
    ui.emailEdit->setEnabled(false);
    ui.passwordEdit->setEnabled(false);
    ui.staySignedInCheckBox->setEnabled(false);
    // From here on reset returns to this address, not the constructor's: a form opened with A,
    // edited to B and then locked resets to B.
    m_email = ui.emailEdit->text();
}

void LoginWidget::unlock()
{
    ui.emailEdit->setEnabled(true);
    ui.passwordEdit->setEnabled(true);
    ui.staySignedInCheckBox->setEnabled(true);
    // Has to follow the enabling, since a disabled field does not take the focus. The password
    // typed before is still there unless reset was called.
    ui.passwordEdit->setFocus(Qt::OtherFocusReason);
}

void LoginWidget::reset()
{
    // If the text differs from the stored one, this runs textChanged, so listeners hear of a reset
    // as of an edit. The enabled state and the check box are left as they are.
    ui.emailEdit->setText(m_email);
    ui.passwordEdit->clear();
    clearErrorLabel();
}

void LoginWidget::clearErrorLabel()
{
    setErrorLabelText(QString());
}

// The text is taken as rich text, so a literal < or & in a message has to come escaped. An empty
// text clears the label.
void LoginWidget::setErrorLabelText(const QString &text)
{
    // The links take the label's colour, which its style sheet sets only once it is polished.
    ui.errorLabel->ensurePolished();
    UiUtilities::setQLabelRichTextWithStyledLinks(ui.errorLabel, text, true, false);
}

void LoginWidget::focusInEvent(QFocusEvent *event)
{
    QWidget::focusInEvent(event);
    // Focus given to the form as a whole moves on to the field to fill in next: the e-mail if it
    // is empty, otherwise the password.
    if (ui.emailEdit->text().isEmpty())
        ui.emailEdit->setFocus(Qt::OtherFocusReason);
    else
        ui.passwordEdit->setFocus(Qt::OtherFocusReason);
}

void LoginWidget::textChanged()
{
    // The error belonged to the old details. It goes before the signal, so that an error set by a
    // listener in response stays visible.
    clearErrorLabel();
    Q_EMIT loginDetailsChanged();
}
