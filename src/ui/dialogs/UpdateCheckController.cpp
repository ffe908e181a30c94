#include "UpdateCheckController.h"

#include <shared/DebugLog.h>

#include <QMessageBox>
#include <QWidget>

using namespace Qt::StringLiterals;

UpdateCheckController::UpdateCheckController(QWidget *window)
    : QObject(window)
    , m_window(window)
{
}

QMessageBox *UpdateCheckController::message() const
{
    return m_message;
}

void UpdateCheckController::checkForUpdates()
{
    LOG_STANDARD << "update check asked for; this build has no update service";
    // A second request while the answer is still open brings that one forward.
    if (!m_message) {
        m_message = new QMessageBox(QMessageBox::Information, tr("Check for Updates"),
            tr("This build of Quillery Desktop cannot check for updates. To update, install a "
               "newer version the same way you installed this one."),
            QMessageBox::Ok, m_window); // the window owns it until it deletes itself
        m_message->setObjectName(u"updateCheckMessage"_s);
        m_message->setAttribute(Qt::WA_DeleteOnClose);
        m_message->open();
    }
    m_message->raise();
    Q_EMIT checkUnavailable(false);
}

void UpdateCheckController::silentCheckForUpdates()
{
    LOG_VERBOSE << "no update service to ask";
    Q_EMIT checkUnavailable(true);
}

void UpdateCheckController::promptToInstallOnExit()
{
    // Nothing is ever downloaded here, so no updater has anything to install.
}
