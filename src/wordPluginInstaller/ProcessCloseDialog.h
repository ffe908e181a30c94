#pragma once

#include <QBasicTimer>
#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <QStringList>

class MessageDialog;
class QWidget;
class WordPlatform;

// Asks the user whether the named processes may be closed, asks them to quit, offers to end
// them by force when they still run 10 s later, and reports that all of them have quit or that
// the user cancelled. Shows one message box that does not block; used once.
class ProcessCloseDialog : public QObject
{
    Q_OBJECT
public:
    enum State {
        AskPoliteQuit = 0,
        WaitPoliteQuit = 1,
        AskForceQuit = 2,
        WaitForceQuit = 3,
        Canceled = 4,
    };

    struct Message
    {
        QString text;
        QString informativeText;
    };

    static constexpr int forceQuitAfterMs = 10000;
    static constexpr int checkIntervalMs = 100;

    // The widget becomes the parent of the box; the platform, not owned, sees and ends the
    // processes.
    ProcessCloseDialog(const QStringList &processNames, const Message &question,
        const Message &forceQuestion, const Message &waiting, QWidget *parent,
        WordPlatform *platform);
    ~ProcessCloseDialog() override;

    // Shows the question and starts watching the processes.
    void run();
    bool wasCanceled() const { return m_state == Canceled; }
    State state() const { return m_state; }
    MessageDialog *messageBox() const { return m_box; }

public Q_SLOTS:
    void cancel();
    void forceQuit();
    void politeQuit();

Q_SIGNALS:
    void allProcessesQuit();
    void canceled();

protected:
    void timerEvent(QTimerEvent *event) override;

private Q_SLOTS:
    void checkClosedTimer();
    void messageDone(int button);

private:
    void enterWaitState(State state);
    void showMessage(const Message &message);
    bool anyProcessRunning() const;

    State m_state = AskPoliteQuit;
    QStringList m_processNames;
    MessageDialog *m_box;
    QBasicTimer m_timer;
    QElapsedTimer m_politeQuitClock;
    Message m_question;
    Message m_forceQuestion;
    Message m_waiting;
    WordPlatform *m_platform;
};
