/*
 * Holds what installers of the plug-in share: reporting a failed operation and getting the word
 * processor closed before its files change. Both block the caller, the first in a modal dialog,
 * the second in a local event loop around a ProcessCloseDialog. All access to processes goes
 * through the platform object chosen at construction, so a test can pass its own.
 */
#include "WordPluginInstaller.h"

#include "ProcessCloseDialog.h"
#include "WordPlatform.h"

#include <shared/DesktopServices.h>
#include <shared/widgets/MessageDialog.h>

#include <QEventLoop>
#include <QUrl>

using namespace Qt::StringLiterals;

WordPluginInstaller::WordPluginInstaller(
    QWidget *widget, QObject *parent, std::shared_ptr<WordPlatform> platform)
    : WordProcessorPluginInstaller(parent)
    , m_widget(widget)
    , m_platform(platform ? std::move(platform) : WordPlatform::systemPlatform())
{
}

WordPluginInstaller::~WordPluginInstaller() = default;

void WordPluginInstaller::showInstallErrorMessage(
    const QString &details, OperationType operation, ErrorType error)
{
    QString operationWord;
    switch (operation) {
    case Install:
        operationWord = tr("install");
        break;
    case Update:
        operationWord = tr("update");
        break;
    case Uninstall:
        operationWord = tr("uninstall");
        break;
    }
    QString heading;
    switch (error) {
    case OperationError:
        // Only this heading uses the operation's word; with GenericError the operation has no
        // effect on the text.
        heading = tr("Unable to %1 the Microsoft Word Plugin").arg(operationWord);
        break;
    case GenericError:
        heading = tr("Microsoft Word Plugin");
        break;
    }

    MessageDialog dialog(
        QMessageBox::Warning, tr("Quillery Desktop"), heading, QMessageBox::NoButton, m_widget);
    dialog.setObjectName(u"wordPluginErrorMessage"_s);
    dialog.setInformativeText(details);
    dialog.setMinimumWidth(400);
    dialog.addButton(QMessageBox::Ok);
    dialog.addButton(QMessageBox::Help);
    // exec() returns once the dialog is closed, so the support page opens afterwards. Closing it
    // any other way than by Help does nothing more.
    if (dialog.exec() == QMessageBox::Help)
        DesktopServices::openUrl(QUrl(u"https://www.quillery.org/support"_s));
}

bool WordPluginInstaller::quitApp(OperationType operation, const QString &appName,
    const QStringList &processNames, QuitPrompt prompt)
{
    // The question depends on the operation only in its informative text; the force question and
    // the waiting text below are the same for all three.
    ProcessCloseDialog::Message question;
    switch (operation) {
    case Install:
        question = { tr("%1 is currently running").arg(appName),
            tr("%1 is currently running and must be closed for the install to continue. Do you "
               "want Quillery to try to close it?")
                .arg(appName) };
        break;
    case Update:
        question = { tr("%1 is currently running").arg(appName),
            tr("The Word plugin needs to be updated, but %1 is currently running and must be "
               "closed for the update to continue. Do you want Quillery to try to close it?")
                .arg(appName) };
        break;
    case Uninstall:
        question = { tr("%1 is currently running").arg(appName),
            tr("%1 is currently running and must be closed for the uninstall to continue. Do "
               "you want Quillery to try to close it?")
                .arg(appName) };
        break;
    }

    bool running = false;
    for (const QString &name : processNames) {
        if (m_platform->isProcessRunning(name)) {
            running = true;
            break;
        }
    }
    // With nothing to close, no dialog appears, whatever the prompt says. Callers can therefore
    // call this again after a successful quit without disturbing the user.
    if (!running)
        return true;

    const ProcessCloseDialog::Message forceQuestion {
        tr("Quillery is waiting for %1 to stop running").arg(appName),
        tr("Do you want Quillery to forcibly close %1?\nWarning: This will result in the loss "
           "of any unsaved changes in open documents.")
            .arg(appName)
    };
    const ProcessCloseDialog::Message waiting {
        tr("Quillery is waiting for %1 to be closed").arg(appName),
        tr("Please save or discard changes in any open documents and then close %1").arg(appName)
    };
    ProcessCloseDialog dialog(
        processNames, question, forceQuestion, waiting, m_widget, m_platform.get());
    dialog.run();
    QEventLoop loop;
    // Both endings must be connected before the loop starts, or the loop would have nothing to end
    // it. The dialog's own timer and answers are delivered inside this loop.
    connect(&dialog, &ProcessCloseDialog::allProcessesQuit, &loop, &QEventLoop::quit);
    connect(&dialog, &ProcessCloseDialog::canceled, &loop, &QEventLoop::quit);
    // Skips the first question only. The box is already up from run() and changes to the waiting
    // text; if a process still runs after 10 s, the force question is asked even so.
    if (prompt == QuitWithoutAsking)
        dialog.politeQuit();
    loop.exec();
    // The loop ends on either signal, and the dialog's state tells which one it was.
    return !dialog.wasCanceled();
}
