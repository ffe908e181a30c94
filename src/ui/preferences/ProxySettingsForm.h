#pragma once

#include <network/ConnectionTester.h>
#include <network/NetworkAccess.h>

#include <QWidget>

#include <memory>

class ComboBoxNoWheel;
class ExternalLinkHandler;
class LabelWithPixmap;
class QCheckBox;
class QLineEdit;
class QSpinBox;
class QStackedWidget;
class ThrobberWidget;
class UpdateTimer;

// The Connection page: no proxy, an HTTP or a SOCKS 5 proxy with server, port and credentials.
// Each burst of edits starts one connection test on the thread pool, the server field's once its
// editing is finished; the outcome shows under the fields. The proxy password lives only under
// its secret settings key, never in the log.
class ProxySettingsForm final : public QWidget
{
    Q_OBJECT
public:
    explicit ProxySettingsForm(QWidget *parent);
    ~ProxySettingsForm() override;

    bool isChanged() const { return m_modified; }
    // A proxy without a server or a port between 1 and 65535 cannot be saved.
    bool isInvalid() const;
    // The system-settings box differs from its state at program start.
    bool restartRequired() const;
    int defaultPort(NetworkAccess::ProxyType type) const;
    void setAccountEmail(const QString &email);
    QString accountEmail() const { return m_accountEmail; }
    NetworkAccess::ProxyType proxyType() const { return m_proxyType; }
    ConnectionTester::ProxySettings currentProxySettings() const;
    // The message the last connection test produced; empty while none is shown.
    QString resultMessage() const;

    // Makes the stored proxy the application's: at start-up, and on every save. From the first
    // call on, a password that arrives from the keyring later is put to use as well.
    static void setApplicationProxy();

public Q_SLOTS:
    void loadSettings();
    void saveSettings();

Q_SIGNALS:
    void updateSaveStatus();

private Q_SLOTS:
    void inputChanged();
    void proxyTypeChanged();
    void setUseSystemSettings(bool systemSettings);
    void startSettingsTest();
    void settingsTestFinished(ConnectionTester::TestResult result);

private:
    void passwordArrived(const QString &password);
    void markChanged();
    void scheduleSettingsTest();

    QCheckBox *m_useSystemSettings;
    QStackedWidget *m_stackedWidget;
    ComboBoxNoWheel *m_proxyTypeField;
    QLineEdit *m_serverField;
    QSpinBox *m_portField;
    QLineEdit *m_usernameField;
    QLineEdit *m_passwordField;
    ThrobberWidget *m_connectionCheckIndicator;
    LabelWithPixmap *m_connectionCheckLabel;

    NetworkAccess::ProxyType m_proxyType = NetworkAccess::NoProxy;
    // Destroyed in reverse order: the timer first, the tester last.
    std::unique_ptr<ConnectionTester> m_tester;
    std::unique_ptr<ExternalLinkHandler> m_linkHandler;
    std::unique_ptr<UpdateTimer> m_testTimer;
    bool m_modified = false;
    // The password field was typed into since the last load: a secret that the keyring hands
    // over late must not replace it.
    bool m_passwordEdited = false;
    // The password field holds the stored password, loaded or handed over by the keyring.
    bool m_passwordKnown = false;
    // The server field changed since its last test; tested when its editing is finished.
    bool m_serverTestPending = false;
    QString m_accountEmail;

    static Qt::CheckState m_originalUseSystemSettingsState;
};
