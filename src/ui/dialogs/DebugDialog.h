#pragma once

#include <QPointer>
#include <QShortcut>
#include <QWidget>

#include <atomic>
#include <functional>

class ConnectionTester;
class EventLog;
class EventModel;
class EventViewer;
class ImportHistoryManager;
class QAbstractItemModel;
class QCheckBox;
class QPlainTextEdit;
class QTableView;
class SettingsModel;
class ThrobberWidget;

// The support console, opened by Ctrl+Shift+D: debugging tools (data directory, connection
// test, resets, the event viewer, profiler statistics), the toolkit's diagnostic messages with
// the log level, the hidden settings, and the program's newest log file. Secret settings are
// never shown; the switch that turns off certificate checks is not offered.
class DebugDialog final : public QWidget
{
    Q_OBJECT
public:
    explicit DebugDialog(QWidget *parent = nullptr, Qt::WindowFlags flags = Qt::Dialog);
    ~DebugDialog() override;

    // Keeps the toolkit's messages from now on, for the console opened later; call once at
    // start-up. Until a console receives them they still reach the handler before.
    static void captureMessages();
    // Makes this console the receiver of the toolkit's messages, the messages kept since
    // captureMessages() first. While a console receives them they go nowhere else; the
    // previous handler is back when the console goes, unless messages are captured for the
    // whole run.
    void installMessageHandler();
    static void messageHandler(
        QtMsgType type, const QMessageLogContext &context, const QString &message);
    // The same for a message in Latin-1 without its context.
    static void messageHandler(QtMsgType type, const char *message);
    // A Ctrl+Shift+D shortcut on the widget's window that opens a new console each time, for
    // windows without one of their own; owned by the widget.
    static QShortcut *createShortcut(QWidget *parent);

    void setImportHistoryManager(ImportHistoryManager *manager) { m_importHistory = manager; }
    void setEventLog(EventLog *log);
    EventModel *eventModel() const { return m_eventModel; }
    // Null until first shown.
    EventViewer *eventViewer() const { return m_eventViewer; }
    // The rows of the Settings tab.
    QAbstractItemModel *settingsModel() const;
    QString logText() const;
    QString messages() const;
    // Where "Show Profiler Stats" writes.
    static QString profilerStatsPath();
    // Opens the files and folders of the tools instead of the desktop when set (tests).
    using UrlOpener = std::function<bool(const QUrl &)>;
    static void setUrlOpener(UrlOpener opener);
    // Asks for the file "Save Log" writes instead of the file dialog when set (tests).
    using SaveFileChooser = std::function<QString(QWidget *parent)>;
    static void setSaveFileChooser(SaveFileChooser chooser);

public Q_SLOTS:
    void reloadLog();

protected:
    void showEvent(QShowEvent *event) override;

private Q_SLOTS:
    void addMessage(const QString &message);
    void saveLog();
    void toggleVerboseLog(bool enableVerboseLog);
    void openDataDirectory();
    void openLogFile();
    void resetSettings();
    void testConnection();
    void connectionTestFinished();
    void resetSpeechBubbles();
    void resetImportHistory();
    void showEventViewer();
    void showProfiler();
    void showSettingsListContextMenu(const QPoint &pos);

private:
    QWidget *createToolsTab();
    QWidget *createLoggingTab();
    QWidget *createSettingsTab();
    static bool openUrl(const QUrl &url);

    QPlainTextEdit *m_logView = nullptr;
    QPlainTextEdit *m_messageView = nullptr;
    QCheckBox *m_verboseCheckBox = nullptr;
    SettingsModel *m_settingsModel = nullptr;
    QAbstractItemModel *m_shownSettings = nullptr;
    QTableView *m_settingsTable = nullptr;
    QPointer<ConnectionTester> m_connectionTester;
    ThrobberWidget *m_throbber = nullptr;
    ImportHistoryManager *m_importHistory = nullptr;
    EventModel *m_eventModel = nullptr;
    EventViewer *m_eventViewer = nullptr;

    // Read from any thread by the message handler.
    static std::atomic<DebugDialog *> m_installedDebugDialog;
    static QtMessageHandler m_previousHandler;
    static bool m_capturing;
};

// Ctrl+Shift+D on its widget's window: each press opens a further console that receives the
// toolkit's messages from then on.
class DebugDialogShortcut final : public QShortcut
{
    Q_OBJECT
public:
    explicit DebugDialogShortcut(QWidget *parent);

private Q_SLOTS:
    void showWindow();

private:
    QPointer<QWidget> m_widget;
};
