#include "UpdateFoundDialog.h"

#include <shared/Platform.h>

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

UpdateFoundDialog::UpdateFoundDialog(QWidget *parent)
    : QDialog(parent)
    , m_messageArea(new QWidget(this))
    , m_messageLabel(new QLabel(m_messageArea))
    , m_changelog(new QTextBrowser(this))
    , m_buttons(new QDialogButtonBox(this))
{
    setObjectName(u"updateFoundDialog"_s);
    m_messageLabel->setObjectName(u"updateMessageLabel"_s);
    m_messageLabel->setWordWrap(true);
    // A wrapped label gives no width of its own: without one the dialog shrinks around a few
    // words and cuts off the rest.
    m_messageLabel->setMinimumWidth(400);
    m_messageLabel->setTextInteractionFlags(Qt::TextBrowserInteraction);
    m_messageLabel->setOpenExternalLinks(true);
    auto *messageLayout = new QVBoxLayout(m_messageArea);
    messageLayout->setContentsMargins(0, 0, 0, 0);
    messageLayout->addWidget(m_messageLabel);

    // The notes come from the update server: shown as text with its links opened outside,
    // never fetched from or navigated in here.
    m_changelog->setObjectName(u"updateChangelogView"_s);
    m_changelog->setOpenLinks(false);
    m_changelog->setMinimumSize(550, 400);
    connect(m_changelog, &QTextBrowser::anchorClicked, this, [](const QUrl &url) {
        if (url.scheme() == u"https"_s || url.scheme() == u"http"_s)
            QDesktopServices::openUrl(url);
    });
    m_buttons->setObjectName(u"updateButtons"_s);
    connect(m_buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(m_buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_messageArea);
    layout->addWidget(m_changelog);
    layout->addWidget(m_buttons);
    setState(Checking, {});
}

void UpdateFoundDialog::setState(
    State state, const QString &message, const QByteArray &changelog, bool installOffered)
{
    m_state = state;
    m_buttons->clear();
    QPushButton *close = m_buttons->addButton(QDialogButtonBox::Close);
    close->setObjectName(u"updateCloseButton"_s);
    close->setDefault(true);
    QString shownMessage = message;
    switch (state) {
    case UpToDate:
    case CheckFailed:
    case Downloading:
        setWindowTitle(tr("Quillery Update"));
        break;
    case UpdateFound:
        setWindowTitle(tr("Update Found"));
        if (installOffered) {
            QPushButton *install = m_buttons->addButton(tr("Install"), QDialogButtonBox::YesRole);
            install->setObjectName(u"updateInstallButton"_s);
            install->setDefault(true);
            close->setText(tr("Not Now"));
        }
        break;
    case Checking:
        setWindowTitle(tr("Checking for Updates"));
        shownMessage = tr("Checking for Updates...");
        break;
    }
    const bool showsChangelog = state == UpdateFound && !changelog.isEmpty();
    m_changelog->setHtml(showsChangelog ? QString::fromUtf8(changelog) : QString());
    m_changelog->setVisible(showsChangelog);
    m_messageLabel->setTextFormat(state == UpdateFound ? Qt::RichText : Qt::PlainText);
    m_messageLabel->setText(shownMessage);
    // Nor a height for its lines when the dialog fits itself around it.
    m_messageLabel->setMinimumHeight(m_messageLabel->heightForWidth(400));
    m_messageArea->setVisible(!shownMessage.isEmpty());
    adjustSize();
}

void UpdateFoundDialog::setState(State state, const QUrl &changelogUrl, const QString &message)
{
    QString shownMessage;
    QByteArray notes;
    switch (state) {
    case UpToDate:
        shownMessage = tr("You are using the latest version of Quillery Desktop (%1)")
                           .arg(QCoreApplication::applicationVersion());
        break;
    case CheckFailed:
        shownMessage
            = tr("Quillery Desktop was unable to check for a newer version: %1").arg(message);
        break;
    case UpdateFound:
        if (!changelogUrl.isEmpty()) {
            const QString address = changelogUrl.toString().toHtmlEscaped();
            notes = u"<p><a href=\"%1\">%1</a></p>"_s.arg(address).toUtf8();
        }
        break;
    case Downloading:
        shownMessage = tr("An update of Quillery Desktop is being downloaded. It is offered for "
                          "installing once the download is complete.");
        break;
    case Checking:
        break;
    }
    setState(state, shownMessage, notes, state == UpdateFound && !Platform::isUnixDistroBuild());
}
