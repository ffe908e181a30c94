#pragma once

#include <QObject>
#include <QString>
#include <QVariant>

class QProcess;

// Runs an AppleScript text through "osascript" on macOS and turns its output into a result
// or an error. On other systems every run reports the missing platform feature and gives an
// empty result. A runner lives on the thread that made it and needs its event loop.
class AppleScript : public QObject
{
    Q_OBJECT
public:
    struct ApiError
    {
        int code = 0; // 0 none, 1 timed out, 2 the script failed
        QString message;
    };

    explicit AppleScript(QObject *parent = nullptr);

    // Returns at once; finished() follows.
    void run(const QString &script);
    // ms < 0 means 3000. False, after triggerTimeout(), when the script did not finish.
    bool waitForFinished(int ms = -1);
    QVariant result() const { return m_result; }
    ApiError errorInfo() const { return m_error; }

    // Runs the script to its end or the timeout (ms < 0 means 3000).
    static QVariant execute(const QString &script, ApiError *error = nullptr, int timeout = -1);
    static bool executeDetached(const QString &script);
    static void logError(const ApiError &error);

public Q_SLOTS:
    void triggerTimeout();

Q_SIGNALS:
    void finished();

private Q_SLOTS:
    void helperFinished();

private:
    QProcess *m_process;
    QVariant m_result;
    ApiError m_error;

    static const QString m_osaScript;
};
