/*
 * Filters a page's console messages, then logs the rest and stores them.
 */
#include "WebPageReportErrors.h"

#include <shared/DebugLog.h>

using namespace Qt::StringLiterals;

WebPageReportErrors::WebPageReportErrors(QWebEngineProfile *profile, QObject *parent)
    : QWebEnginePage(profile, parent)
{
}

bool WebPageReportErrors::logMessage(const QString &message)
{
    // Compares the start only, so any text may follow the prefix.
    return !message.startsWith(u"CSL: Using localeCompare sort"_s);
}

void WebPageReportErrors::javaScriptConsoleMessage(
    JavaScriptConsoleMessageLevel, const QString &message, int lineNumber, const QString &sourceID)
{
    // A filtered message reaches neither the log nor the list.
    if (!logMessage(message))
        return;
    LOG_STANDARD << "Javascript output" << message << "on" << lineNumber << sourceID
                 << "Information:" << m_debugInformation;
    // The level is ignored, so plain notes are stored alongside errors.
    m_javaScriptErrors.append({ message, lineNumber, sourceID });
}
