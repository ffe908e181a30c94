/*
 * Builds the text of a formatting failure and shows it through the plug-in server's windows, or
 * logs it when the server or its windows are gone.
 */
#include "FormattingErrorHandler.h"

#include "PluginServer.h"

#include <shared/DebugLog.h>

#include <QCoreApplication>

using namespace Qt::StringLiterals;

MessageBoxErrorHandler::MessageBoxErrorHandler(PluginServer *server)
    : m_server(server)
{
}

QString MessageBoxErrorHandler::messageText(int citationIndex, const QString &message)
{
    // Index 0 reads as #1. The message is appended after arg(), so a "%1" inside it stays
    // untouched.
    return QCoreApplication::translate("QObject", "Problem formatting citation #%1")
               .arg(citationIndex + 1)
        + u"<p>"_s + message;
}

void MessageBoxErrorHandler::reportError(int citationIndex, const QString &message)
{
    // The guarded pointer turns null when the server is destroyed.
    if (!m_server || !m_server->windows()) {
        LOG_STANDARD << "formatting failed at citation" << citationIndex << message;
        return;
    }
    m_server->windows()->showMessage(QCoreApplication::translate("QObject", "Quillery Desktop"),
        messageText(citationIndex, message), false);
}
