/*
 * Edits the proxy and the choice of network backend, tries the values out while they are edited,
 * and stores them on request. A changed field marks the form as modified, tells the owner through
 * updateSaveStatus and leads to a delayed connection test, whose result appears below the fields.
 * The test reads the fields, so it covers values not saved yet; saveSettings stores them and then
 * applies the proxy. The password may reach the settings later than the rest, so two flags record
 * whether it is known and whether the user typed it.
 */
#include "ProxySettingsForm.h"

#include <network/NetworkBackend.h>
#include <shared/Account.h>
#include <shared/ExternalLinkHandler.h>
#include <shared/GlobalSettings.h>
#include <shared/Notification.h>
#include <shared/UpdateTimer.h>
#include <shared/widgets/Throbber.h>
#include <shared/widgets/ThrobberWidget.h>
#include <ui/details/ComboBoxNoWheel.h>
#include <ui/library/LabelWithPixmap.h>

#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QNetworkCookieJar>
#include <QSpacerItem>
#include <QSpinBox>
#include <QStackedWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

// Shared by all forms of the process. PartiallyChecked means "not read yet"; after the first form
// it holds Checked or Unchecked and stays as it is.
Qt::CheckState ProxySettingsForm::m_originalUseSystemSettingsState = Qt::PartiallyChecked;

namespace {

constexpr int TestDelayMs = 200;
constexpr int HighestPort = 65535;

} // namespace

ProxySettingsForm::ProxySettingsForm(QWidget *parent)
    : QWidget(parent)
{
    // Only the first form reads the setting. If a later form read it again after a save,
    // restartRequired would compare with the new value and the restart notice would vanish before
    // any restart.
    if (m_originalUseSystemSettingsState == Qt::PartiallyChecked) {
        m_originalUseSystemSettingsState
            = Settings::global()->value(Settings::Feature_UsePlatformNetworkLib).toBool()
            ? Qt::Checked
            : Qt::Unchecked;
    }

    setObjectName(u"ProxySettingsFormClass"_s);
    resize(467, 367);
    auto *layout = new QVBoxLayout(this);
    layout->setSpacing(6);
    layout->setContentsMargins(11, 11, 11, 11);

    m_useSystemSettings = new QCheckBox(tr("Use system connection settings"), this);
    m_useSystemSettings->setObjectName(u"useSystemSettingsCheckBox"_s);
    layout->addWidget(m_useSystemSettings);

    m_stackedWidget = new QStackedWidget(this);
    m_stackedWidget->setObjectName(u"stackedWidget"_s);
    auto *proxyPage = new QWidget(m_stackedWidget);
    proxyPage->setObjectName(u"proxyPage"_s);
    auto *form = new QFormLayout(proxyPage);
    form->setObjectName(u"formLayout"_s);
    form->setSpacing(6);
    form->setContentsMargins(11, 11, 11, 11);
    auto addRow = [proxyPage, form](const QString &labelName, const QString &text, QWidget *field,
                      const QString &fieldName) {
        auto *label = new QLabel(text, proxyPage);
        label->setObjectName(labelName);
        label->setBuddy(field);
        field->setObjectName(fieldName);
        form->addRow(label, field);
    };
    m_proxyTypeField = new ComboBoxNoWheel(proxyPage);
    // The order matters: proxyTypeChanged translates index 0, 1 and 2 back into the types, and
    // loadSettings uses the result of proxyTypeFromName as an index.
    m_proxyTypeField->addItems({ tr("No Proxy"), tr("HTTP Proxy"), tr("SOCKS 5 Proxy") });
    addRow(u"proxyTypeLabel"_s, tr("Proxy type:"), m_proxyTypeField, u"proxyTypeField"_s);
    m_serverField = new QLineEdit(proxyPage);
    addRow(u"serverLabel"_s, tr("Server:"), m_serverField, u"serverField"_s);
    m_portField = new QSpinBox(proxyPage);
    // 0 stands for "no port yet"; a proxy needs one from 1 up (see isInvalid).
    m_portField->setRange(0, HighestPort);
    addRow(u"portLabel"_s, tr("Port:"), m_portField, u"portField"_s);
    m_usernameField = new QLineEdit(proxyPage);
    addRow(u"userNameLabel"_s, tr("Username (if required):"), m_usernameField, u"usernameField"_s);
    m_passwordField = new QLineEdit(proxyPage);
    m_passwordField->setEchoMode(QLineEdit::Password);
    addRow(u"passwordLabel"_s, tr("Password (if required):"), m_passwordField, u"passwordField"_s);
    // The combo box starts at "No Proxy", which needs none of these fields; proxyTypeChanged
    // enables them for the other types.
    for (QWidget *field :
        { static_cast<QWidget *>(m_serverField), static_cast<QWidget *>(m_portField),
            static_cast<QWidget *>(m_usernameField), static_cast<QWidget *>(m_passwordField) })
        field->setEnabled(false);
    m_stackedWidget->addWidget(proxyPage);
    layout->addWidget(m_stackedWidget);
    layout->addSpacing(6);

    auto *checkLayout = new QHBoxLayout;
    checkLayout->setObjectName(u"connectionCheckLayout"_s);
    checkLayout->setSpacing(6);
    m_connectionCheckIndicator = new ThrobberWidget(this);
    m_connectionCheckIndicator->setObjectName(u"connectionCheckIndicator"_s);
    m_connectionCheckLabel = new LabelWithPixmap(this);
    m_connectionCheckLabel->setObjectName(u"connectionCheckLabel"_s);
    m_connectionCheckLabel->setDrawTopBorderOnMac(false);
    if (m_connectionCheckLabel->layout())
        m_connectionCheckLabel->layout()->setContentsMargins(0, 0, 0, 0);
    checkLayout->addWidget(m_connectionCheckIndicator);
    checkLayout->addWidget(m_connectionCheckLabel, 1);
    layout->addLayout(checkLayout);
    layout->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding));

    connect(
        m_useSystemSettings, &QCheckBox::toggled, this, &ProxySettingsForm::setUseSystemSettings);
    connect(m_useSystemSettings, &QCheckBox::toggled, this, &ProxySettingsForm::inputChanged);
    // Connected before inputChanged, since slots run in the order of connection: m_proxyType must
    // be new when updateSaveStatus goes out, or a listener asking isInvalid would get the answer
    // for the old type.
    connect(m_proxyTypeField, &QComboBox::currentIndexChanged, this,
        &ProxySettingsForm::proxyTypeChanged);
    connect(
        m_proxyTypeField, &QComboBox::currentIndexChanged, this, &ProxySettingsForm::inputChanged);
    // A half-typed server name is no proxy to send the credentials to: the server is tested
    // once its editing is finished.
    connect(m_serverField, &QLineEdit::textChanged, this, [this] {
        markChanged();
        m_serverTestPending = true;
    });
    // editingFinished also comes when the field loses focus without a change; the flag keeps that
    // from starting a needless test.
    connect(m_serverField, &QLineEdit::editingFinished, this, [this] {
        if (!m_serverTestPending)
            return;
        m_serverTestPending = false;
        scheduleSettingsTest();
    });
    connect(m_usernameField, &QLineEdit::textChanged, this, &ProxySettingsForm::inputChanged);
    connect(m_passwordField, &QLineEdit::textChanged, this, &ProxySettingsForm::inputChanged);
    // textEdited is sent for typing but not for setText, so filling the field from the settings
    // does not count as an edit by the user.
    connect(m_passwordField, &QLineEdit::textEdited, this, [this] { m_passwordEdited = true; });
    connect(m_portField, &QSpinBox::valueChanged, this, &ProxySettingsForm::inputChanged);

    m_tester = std::make_unique<ConnectionTester>();
    connect(m_tester.get(), &ConnectionTester::testFinished, this,
        &ProxySettingsForm::settingsTestFinished);
    m_linkHandler = std::make_unique<ExternalLinkHandler>(nullptr);
    m_testTimer = std::make_unique<UpdateTimer>();
    m_testTimer->setMinimumDelay(TestDelayMs);
    connect(m_testTimer.get(), &UpdateTimer::update, this, &ProxySettingsForm::startSettingsTest);

    // With the form as context object, the connection ends when the form is destroyed, although
    // the settings live on.
    connect(Settings::global(), &Settings::settingChanged, this,
        [this](Settings::Key key, const QVariant &value) {
            if (key == Settings::QuilleryWeb_ProxyPassword)
                passwordArrived(value.toString());
        });
}

ProxySettingsForm::~ProxySettingsForm() = default;

// A proxy needs both a server and a port: HTTP with a server and port 0 is invalid, with port 3128
// it is valid. "No Proxy" is valid whatever the other fields hold.
bool ProxySettingsForm::isInvalid() const
{
    return m_proxyType != NetworkAccess::NoProxy
        && (m_serverField->text().isEmpty() || m_portField->value() < 1);
}

// Compares with the state the first form found, not with the stored one, so switching the box back
// to that state makes the restart unnecessary again.
bool ProxySettingsForm::restartRequired() const
{
    return m_useSystemSettings->checkState() != m_originalUseSystemSettingsState;
}

// The customary port of each proxy type. The 0 for "No Proxy" equals the "no port yet" of the port
// field, which lets proxyTypeChanged treat an unset port like an untouched default.
int ProxySettingsForm::defaultPort(NetworkAccess::ProxyType type) const
{
    switch (type) {
    case NetworkAccess::HttpProxy:
        return 3128;
    case NetworkAccess::Socks5Proxy:
        return 1080;
    case NetworkAccess::NoProxy:
        break;
    }
    return 0;
}

// The address is used only for the support link of a failed test. loadSettings replaces it with
// the account's own, so a different one has to be set after loading.
void ProxySettingsForm::setAccountEmail(const QString &email)
{
    m_accountEmail = email;
}

ConnectionTester::ProxySettings ProxySettingsForm::currentProxySettings() const
{
    ConnectionTester::ProxySettings settings;
    settings.server = m_serverField->text();
    settings.port = m_portField->value();
    settings.type = m_proxyType;
    settings.user = m_usernameField->text();
    settings.password = m_passwordField->text();
    return settings;
}

QString ProxySettingsForm::resultMessage() const
{
    return m_connectionCheckLabel->text();
}

void ProxySettingsForm::setApplicationProxy()
{
    Settings *settings = Settings::global();
    // At start-up the keyring may not have answered yet, and the proxy is then set without its
    // password: it is set again once the password arrives.
    // Once for each settings object, so that settings made anew (as tests make them) are followed
    // too.
    static constexpr char Following[] = "_quillery_proxyFollowsPassword";
    // The mark is kept on the settings object itself. Without it, each save would add one more
    // connection and the proxy would be set several times for one password.
    if (!settings->property(Following).toBool()) {
        settings->setProperty(Following, true);
        QObject::connect(
            settings, &Settings::settingChanged, settings, [settings](Settings::Key key) {
                if (key == Settings::QuilleryWeb_ProxyPassword)
                    NetworkAccess::updateApplicationProxy(settings);
            });
    }
    NetworkAccess::updateApplicationProxy(settings);
}

void ProxySettingsForm::loadSettings()
{
    Settings *settings = Settings::global();
    m_connectionCheckLabel->dismissNotification();
    if (NetworkBackend::isPlatformBackendAvailable()) {
        m_useSystemSettings->setChecked(
            settings->value(Settings::Feature_UsePlatformNetworkLib).toBool());
        // Set directly as well, because toggled is not sent when the box already had the loaded
        // state.
        m_stackedWidget->setEnabled(!m_useSystemSettings->isChecked());
    } else {
        m_useSystemSettings->setChecked(false);
        m_stackedWidget->setEnabled(true);
        m_useSystemSettings->hide();
    }
    // The type goes before the port, because a change of type may replace the port. With HTTP
    // showing and SOCKS 5 with port 3128 stored, loading the port first would let the change of
    // type turn it into 1080.
    m_proxyTypeField->setCurrentIndex(NetworkAccess::proxyTypeFromName(
        settings->value(Settings::QuilleryWeb_ProxyType).toString()));
    m_serverField->setText(settings->value(Settings::QuilleryWeb_ProxyServer).toString());
    m_portField->setValue(settings->value(Settings::QuilleryWeb_ProxyPort).toInt());
    m_usernameField->setText(settings->value(Settings::QuilleryWeb_ProxyUser).toString());
    const QString password = settings->value(Settings::QuilleryWeb_ProxyPassword).toString();
    m_passwordField->setText(password);
    m_passwordEdited = false;
    // An empty password may only mean that the keyring has not answered yet.
    m_passwordKnown = !password.isEmpty();
    m_accountEmail = Account::fromSettings().email();
    // Called directly because setCurrentIndex sends no signal when the index stays the same. The
    // loaded port survives: old and new type are equal by now, so a default is only replaced by
    // itself.
    proxyTypeChanged();
    // Filling the fields has run markChanged through their signals; the flag is cleared only after
    // the last of them, and the owner is told again.
    m_modified = false;
    Q_EMIT updateSaveStatus();
    // Setting the server text above may have raised this flag, and startSettingsTest would then
    // skip the test of the loaded values.
    m_serverTestPending = false;
    m_testTimer->scheduleUpdate();
}

void ProxySettingsForm::saveSettings()
{
    Settings *settings = Settings::global();
    // The password is stored after the other proxy values: its change can make the handler in
    // setApplicationProxy set the proxy at once, which then already finds the new type, server,
    // port and user.
    settings->setValue(Settings::QuilleryWeb_ProxyType, NetworkAccess::proxyTypeName(m_proxyType));
    settings->setValue(Settings::QuilleryWeb_ProxyServer, m_serverField->text());
    settings->setValue(Settings::QuilleryWeb_ProxyPort, m_portField->value());
    settings->setValue(Settings::QuilleryWeb_ProxyUser, m_usernameField->text());
    // A secret key: the registry keeps it in the keyring, never in the settings file. An empty
    // field the user left alone while the keyring had not answered yet stands for "not known",
    // and must not replace the stored password.
    const QString password = m_passwordField->text();
    // An empty password is stored when the user cleared the field or when the stored one was
    // known. With both flags false and the field empty, the setting is left alone.
    if (m_passwordEdited || m_passwordKnown || !password.isEmpty()) {
        settings->setValue(Settings::QuilleryWeb_ProxyPassword, password);
        m_passwordKnown = true;
    }
    settings->setValue(Settings::Feature_UsePlatformNetworkLib, m_useSystemSettings->isChecked());
    m_passwordEdited = false;
    // The one place a changed proxy is applied: the owners only react to the change.
    setApplicationProxy();
    m_modified = false;
    Q_EMIT updateSaveStatus();
}

void ProxySettingsForm::inputChanged()
{
    markChanged();
    scheduleSettingsTest();
}

void ProxySettingsForm::markChanged()
{
    m_modified = true;
    Q_EMIT updateSaveStatus();
    // The message shown belongs to the values before this change.
    m_connectionCheckLabel->dismissNotification();
}

void ProxySettingsForm::scheduleSettingsTest()
{
    // The throbber runs from the request on, through the delay and the test, until
    // settingsTestFinished stops it. If the server is still being typed, it goes on until the
    // later test has finished.
    m_connectionCheckIndicator->throbber()->start();
    m_testTimer->scheduleUpdate();
}

void ProxySettingsForm::proxyTypeChanged()
{
    const NetworkAccess::ProxyType previous = m_proxyType;
    switch (m_proxyTypeField->currentIndex()) {
    case 0:
        m_proxyType = NetworkAccess::NoProxy;
        break;
    case 1:
        m_proxyType = NetworkAccess::HttpProxy;
        break;
    case 2:
        m_proxyType = NetworkAccess::Socks5Proxy;
        break;
    // An index outside the list, such as -1 for no selection, keeps the previous type.
    default:
        break;
    }
    const bool usesProxy = m_proxyType != NetworkAccess::NoProxy;
    m_serverField->setEnabled(usesProxy);
    m_portField->setEnabled(usesProxy);
    m_usernameField->setEnabled(usesProxy);
    m_passwordField->setEnabled(usesProxy);
    // A port still at the old type's default follows the type: from "No Proxy" to HTTP 0 becomes
    // 3128, from HTTP to SOCKS 5 3128 becomes 1080. A port such as 8080 stays.
    if (m_portField->value() == defaultPort(previous))
        m_portField->setValue(defaultPort(m_proxyType));
}

void ProxySettingsForm::setUseSystemSettings(bool systemSettings)
{
    m_modified = true;
    // Has no effect when the call comes from toggled, as the box has that state already. On a
    // direct call it sends toggled and enters this method once more, where the unchanged state
    // ends the recursion.
    m_useSystemSettings->setChecked(systemSettings);
    m_stackedWidget->setEnabled(!systemSettings);
}

void ProxySettingsForm::startSettingsTest()
{
    // A test asked for by another field waits as well while the server is being typed.
    if (m_serverTestPending)
        return;
    m_tester->startTest(currentProxySettings());
}

void ProxySettingsForm::settingsTestFinished(ConnectionTester::TestResult result)
{
    m_connectionCheckIndicator->throbber()->stop();
    // The result is judged for the backend chosen at this moment, when the test has ended, not for
    // the one chosen when it began.
    const NetworkAccess::BackendType backend = m_useSystemSettings->isChecked()
        ? NetworkAccess::PlatformBackend
        : NetworkAccess::QtBackend;
    QString message;
    if (result.isBackendOk(backend)) {
        message = tr("<p>Quillery was able to connect using these settings.</p>");
    } else {
        // The address carries the account's e-mail: escaped, so that no text of it becomes
        // markup of the message.
        const QUrl url = ConnectionTester::buildResultUrl(
            result, u"connection-settings-dialog-support"_s, m_accountEmail);
        message = tr("<p>Quillery was unable to connect using these settings. "
                     "<a href=\"%1\">Visit support page</a></p>")
                      .arg(url.toString(QUrl::FullyEncoded).toHtmlEscaped());
    }
    // Added to success and failure alike, since a working connection does not put the other
    // backend into use.
    if (restartRequired())
        message += tr("<p>Quillery Desktop needs to be restarted for these changes to take "
                      "effect</p>");
    const Notification::Pointer notification = Notification::create(message, false);
    notification->setLinkHandler(m_linkHandler.get(), false);
    m_connectionCheckLabel->addNotification(notification);
}

void ProxySettingsForm::passwordArrived(const QString &password)
{
    // What the user has typed wins over a password arriving late.
    if (m_passwordEdited)
        return;
    // Holds for an empty password too: it has now been reported as the stored value, so a later
    // save may write the empty field.
    m_passwordKnown = true;
    if (m_passwordField->text() == password)
        return;
    // setText runs inputChanged, which sets m_modified and schedules a test with the new password.
    // The test is useful, but a password from the settings is no change to save, so the earlier
    // flag is put back and the owner told again.
    const bool modified = m_modified;
    m_passwordField->setText(password);
    m_modified = modified;
    Q_EMIT updateSaveStatus();
}
