#pragma once

#include <QPointer>
#include <QWidget>

class EventLog;
class ImportHistoryManager;
class QPlainTextEdit;

// The support console, opened by a key combination: shows the program's log file and, once
// installMessageHandler() ran, the toolkit's diagnostic messages as they come.
class DebugDialog final : public QWidget
{
    Q_OBJECT
public:
    explicit DebugDialog(QWidget *parent = nullptr, Qt::WindowFlags flags = Qt::Dialog);
    ~DebugDialog() override;

    // Keeps the toolkit's messages from now on, for the console opened later; call once at
    // start-up. They still reach the handler before it.
    static void captureMessages();
    // Routes the toolkit's messages to this console as well as to the handler before it, the
    // messages kept since captureMessages() first; the previous handler is back when the
    // console goes, unless messages are captured for the whole run.
    void installMessageHandler();
    void setImportHistoryManager(ImportHistoryManager *manager) { m_importHistory = manager; }
    void setEventLog(EventLog *log) { m_eventLog = log; }
    QString logText() const;
    QString messages() const;

public Q_SLOTS:
    void reloadLog();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void addMessage(const QString &message);
    static void handleMessage(
        QtMsgType type, const QMessageLogContext &context, const QString &message);

    QPlainTextEdit *m_logView = nullptr;
    QPlainTextEdit *m_messageView = nullptr;
    ImportHistoryManager *m_importHistory = nullptr;
    EventLog *m_eventLog = nullptr;

    static QPointer<DebugDialog> m_installedDebugDialog;
    static QtMessageHandler m_previousHandler;
    static bool m_capturing;
};
