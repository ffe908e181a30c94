#pragma once

#include <QString>
#include <QWidget>

class QCheckBox;
class QGridLayout;
class QHBoxLayout;
class QLabel;
class QLineEdit;

struct Ui_LoginWidget
{
    QGridLayout *gridLayout_2 = nullptr;
    QGridLayout *centralLayout = nullptr;
    QLabel *errorLabel = nullptr;
    QLabel *emailLabel = nullptr;
    QLineEdit *emailEdit = nullptr;
    QLabel *passwordLabel = nullptr;
    QLineEdit *passwordEdit = nullptr;
    QHBoxLayout *rememberMeForgotPassword = nullptr;
    QCheckBox *staySignedInCheckBox = nullptr;
    QLabel *forgotPasswordLabel = nullptr;

    void setupUi(QWidget *form);
    void retranslateUi(QWidget *form);
};

// The sign-in page's fields: e-mail, password, "Stay signed in", an error text above them and
// the forgotten-password link. Links in the error text are reported, not opened.
class LoginWidget final : public QWidget
{
    Q_OBJECT
public:
    explicit LoginWidget(const QString &email, QWidget *parent = nullptr);
    ~LoginWidget() override;

    QString email() const;
    QString password() const;
    bool staySignedIn() const;
    const Ui_LoginWidget &form() const { return ui; }

public Q_SLOTS:
    // Disables the fields and remembers the e-mail typed, for reset().
    void lock();
    // Enables the fields and puts the cursor in the password field.
    void unlock();
    // The remembered e-mail, an empty password and no error text.
    void reset();
    void clearErrorLabel();
    void setErrorLabelText(const QString &text);

Q_SIGNALS:
    void loginDetailsChanged();
    void submitted();
    void linkActivated(const QString &link);

protected:
    void focusInEvent(QFocusEvent *event) override;

private Q_SLOTS:
    void textChanged();

private:
    Ui_LoginWidget ui;
    QString m_email;
};
