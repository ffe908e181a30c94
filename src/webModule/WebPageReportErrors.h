#pragma once

#include <QList>
#include <QString>
#include <QWebEnginePage>

class QWebEngineProfile;

// One console message of a page.
struct JavaScriptError
{
    QString message;
    int lineNumber = 0;
    QString sourceID;
};

// A hidden page that logs every console message, quoting what the page is working on, and
// keeps them until cleared, so that a run can tell whether the processor failed. GUI thread.
class WebPageReportErrors final : public QWebEnginePage
{
    Q_OBJECT
public:
    WebPageReportErrors(QWebEngineProfile *profile, QObject *parent);

    void setDebugInformation(const QString &information) { m_debugInformation = information; }
    QList<JavaScriptError> javaScriptErrors() const { return m_javaScriptErrors; }
    void clearJavaScriptErrors() { m_javaScriptErrors.clear(); }
    // False for the processor's note about its sort, which it writes on every start.
    static bool logMessage(const QString &message);

protected:
    void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel level, const QString &message,
        int lineNumber, const QString &sourceID) override;

private:
    QString m_debugInformation;
    QList<JavaScriptError> m_javaScriptErrors;
};
