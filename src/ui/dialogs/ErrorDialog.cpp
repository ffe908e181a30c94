/*
 * Reports an error in a modal dialog and lets a replaceable runner take the place of the modal
 * loop. errorDialog() is the usual way in: it builds the dialog on the stack, sets its type, may
 * lock the close button for a time, and then runs it. The lock is nothing but the disabled state
 * of the Close button, which reject() checks. Links in the message do something only under a main
 * window, where a LinkHandler turns them into calls on that window.
 */
#include "ErrorDialog.h"

#include <shared/DebugLog.h>
#include <shared/LinkHandler.h>
#include <shared/widgets/UiUtilities.h>

#include <QApplication>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QTextBrowser>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// Kept inside a function so that it is constructed on first use, whatever the order of static
// initialisation. An empty runner means that exec() is used.
ErrorDialog::Runner &runner()
{
    static ErrorDialog::Runner instance;
    return instance;
}

} // namespace

ErrorDialog::ErrorDialog(const QString &message, const QString &details, QWidget *parent)
    : QDialog(parent)
{
    setObjectName(u"ErrorDialogClass"_s);
    resize(432, 399);
    auto *layout = new QVBoxLayout(this);
    layout->setObjectName(u"verticalLayout"_s);
    layout->setSpacing(6);
    layout->setContentsMargins(11, 11, 11, 11);
    // The window follows the layout's size hint, so it grows when the details appear and shrinks
    // when they are hidden; the user cannot resize it.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    auto *top = new QHBoxLayout;
    top->setObjectName(u"horizontalLayout_2"_s);
    top->setSpacing(6);
    auto *iconColumn = new QVBoxLayout;
    iconColumn->setObjectName(u"verticalLayout_3"_s);
    iconColumn->setSpacing(6);
    m_errorIcon = new QLabel(u"[ICON]"_s, this);
    m_errorIcon->setObjectName(u"errorIcon"_s);
    iconColumn->addWidget(m_errorIcon);
    iconColumn->addStretch();
    auto *textColumn = new QVBoxLayout;
    textColumn->setObjectName(u"verticalLayout_2"_s);
    textColumn->setSpacing(6);
    m_errorMessage = new QTextBrowser(this);
    m_errorMessage->setObjectName(u"errorMessage"_s);
    m_errorMessage->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    m_errorMessage->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard
        | Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    // Links go through openLink(); the browser never follows them itself.
    m_errorMessage->setOpenLinks(false);
    m_errorMessage->setOpenExternalLinks(false);
    m_supportLabel = new QLabel(this);
    m_supportLabel->setObjectName(u"supportLabel"_s);
    m_supportLabel->setWordWrap(true);
    // Unlike the message, this label opens its links itself and does not pass through openLink().
    m_supportLabel->setOpenExternalLinks(true);
    m_supportLabel->setText(
        tr("To report this problem, please visit our feedback forum "
           "<a href=\"https://www.quillery.org/support\">here</a> or contact "
           "<a href=\"mailto:support@quillery.org\">support@quillery.org</a>."));
    textColumn->addWidget(m_errorMessage);
    textColumn->addWidget(m_supportLabel);
    top->addLayout(iconColumn);
    top->addLayout(textColumn);
    layout->addLayout(top);

    // The Help button only lends its place in the box; further down it becomes the details switch.
    m_buttonBox = new QDialogButtonBox(QDialogButtonBox::Close | QDialogButtonBox::Help, this);
    m_buttonBox->setObjectName(u"buttonBox"_s);
    connect(m_buttonBox, &QDialogButtonBox::accepted, this, &QDialog::accept);
    // Close has the reject role, so it arrives here, at the override that respects the lock.
    connect(m_buttonBox, &QDialogButtonBox::rejected, this, &ErrorDialog::reject);
    layout->addWidget(m_buttonBox);

    m_detailedErrorMessage = new QPlainTextEdit(this);
    m_detailedErrorMessage->setObjectName(u"detailedErrorMessage"_s);
    m_detailedErrorMessage->setReadOnly(true);
    m_detailedErrorMessage->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    layout->addWidget(m_detailedErrorMessage);

    // Rich text always: a message without tags must not turn into plain text with its
    // entities shown.
    m_errorMessage->setHtml(message);
    // Plain text on purpose: markup inside the details is shown as characters, while the message
    // above is read as HTML.
    m_detailedErrorMessage->setPlainText(details);
    // Both text areas read like labels.
    const QString background = palette().color(QPalette::Disabled, QPalette::Window).name();
    m_errorMessage->setStyleSheet(u"QTextEdit {background-color: "_s + background + u";}"_s);
    m_detailedErrorMessage->setStyleSheet(
        u"QPlainTextEdit {background-color: "_s + background + u";}"_s);
    m_detailedErrorMessage->hide();

    // The class is tested by name, and the slots below are called by name, so this code needs no
    // header of the window; renaming the class or either slot breaks the link without a compile
    // error. Under another parent m_linkHandler stays null and clicks on the message's links are
    // not connected.
    if (parent && parent->inherits("MainWindow")) {
        m_linkHandler = new LinkHandler(this);
        connect(m_errorMessage, &QTextBrowser::anchorClicked, this, &ErrorDialog::openLink);
        // Signing in ends the run as accepted; accept() does not look at the lock of the close
        // button.
        connect(m_linkHandler, &LinkHandler::showLoginForm, this, &QDialog::accept);
        // Queued: the window acts once this dialog's modal run has returned.
        connect(m_linkHandler, &LinkHandler::showLoginForm, parent, [parent] {
            QMetaObject::invokeMethod(parent, "signInAndRestart", Qt::QueuedConnection);
        });
        connect(m_linkHandler, &LinkHandler::showProxySettings, this, &QDialog::close);
        connect(m_linkHandler, &LinkHandler::showProxySettings, parent, [parent] {
            QMetaObject::invokeMethod(parent, "showProxySettings", Qt::QueuedConnection);
        });
    }

    m_detailsButton = m_buttonBox->button(QDialogButtonBox::Help);
    m_detailsButton->setObjectName(u"detailsButton"_s);
    m_detailsButton->setText(tr("Details >>"));
    connect(m_detailsButton, &QPushButton::clicked, this, &ErrorDialog::toggleDetails);
    // Without details there is nothing to unfold, so the switch itself is hidden.
    m_detailsButton->setVisible(!details.isEmpty());
    // The default look; errorDialog() replaces it when it is given another type.
    setMessageType(Error);
}

ErrorDialog::~ErrorDialog() = default;

void ErrorDialog::errorDialog(const QString &message, const QString &details, QWidget *parent,
    ErrorDialog::MessageType type, int closeDelayMs)
{
    // Lives only until this function returns, so a runner must not keep the pointer it receives.
    ErrorDialog dialog(message, details, parent);
    dialog.setMessageType(type);
    // Zero or a negative delay leaves the button enabled. The time counts from this call, just
    // before the dialog is run: 3000 locks it for about three seconds.
    if (closeDelayMs > 0)
        dialog.lockCloseButton(closeDelayMs);
    if (runner())
        runner()(&dialog);
    else
        dialog.exec();
}

bool ErrorDialog::canBeAnswered()
{
    return runner() || UiUtilities::canShowDialogs();
}

QString ErrorDialog::escapedText(const QString &text)
{
    // Escaping comes first, otherwise the inserted break tags would be escaped as well. "a<b", a
    // line break and "c" become "a&lt;b<br />c".
    return text.toHtmlEscaped().replace(u'\n', u"<br />"_s);
}

void ErrorDialog::setRunner(Runner runner)
{
    ::runner() = std::move(runner);
}

void ErrorDialog::setMessageType(ErrorDialog::MessageType type)
{
    const bool problem = type == Problem;
    // Problem gets the warning icon and the milder title, any other type the critical icon.
    const QIcon icon = style()->standardIcon(
        problem ? QStyle::SP_MessageBoxWarning : QStyle::SP_MessageBoxCritical, nullptr, this);
    m_errorIcon->setPixmap(icon.pixmap(32, 32));
    setWindowTitle(problem ? tr("A Problem Occurred") : tr("An Error Has Occurred"));
}

void ErrorDialog::lockCloseButton(int ms)
{
    closeButton()->setEnabled(false);
    // With the dialog as context object the timer's call is dropped if the dialog is destroyed
    // before the time is up.
    QTimer::singleShot(ms, this, &ErrorDialog::enableCloseButton);
}

QAbstractButton *ErrorDialog::closeButton() const
{
    return m_buttonBox->button(QDialogButtonBox::Close);
}

QString ErrorDialog::message() const
{
    // Gives the text as displayed, not the HTML passed in: "<b>Disk full</b>" comes back as "Disk
    // full".
    return m_errorMessage->toPlainText();
}

QString ErrorDialog::details() const
{
    return m_detailedErrorMessage->toPlainText();
}

void ErrorDialog::reject()
{
    // Escape and the window's own close control also end up in this function, so this one test
    // holds the dialog open against them as well as against the button.
    if (!closeButton()->isEnabled())
        return;
    QDialog::reject();
}

void ErrorDialog::toggleDetails()
{
    // A flag of its own is needed because isVisible() on the text area is false as long as the
    // dialog itself is not shown.
    m_detailsShown = !m_detailsShown;
    m_detailedErrorMessage->setVisible(m_detailsShown);
    m_detailsButton->setText(m_detailsShown ? tr("<< Details") : tr("Details >>"));
}

void ErrorDialog::openLink(const QUrl &url)
{
    // Null unless the parent was a main window when the dialog was built.
    if (m_linkHandler)
        m_linkHandler->openLink(url, LinkHandler::ErrorDialogAction);
}

void ErrorDialog::enableCloseButton()
{
    closeButton()->setEnabled(true);
}
