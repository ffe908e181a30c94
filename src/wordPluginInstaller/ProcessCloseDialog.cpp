/*
 * Drives one non-blocking message box through a small state machine: ask, wait for a polite quit,
 * ask again, wait for a forced quit, or cancelled. Two sources move it: the box's answers, which
 * arrive in messageDone(), and a 100 ms timer, which looks at the processes in checkClosedTimer().
 * The run ends with allProcessesQuit() or canceled(), and the caller needs a running event loop
 * for either to come.
 */
#include "ProcessCloseDialog.h"

#include "WordPlatform.h"

#include <shared/widgets/MessageDialog.h>

#include <QCoreApplication>
#include <QTimerEvent>

ProcessCloseDialog::ProcessCloseDialog(const QStringList &processNames, const Message &question,
    const Message &forceQuestion, const Message &waiting, QWidget *parent, WordPlatform *platform)
    : m_processNames(processNames)
    , m_box(new MessageDialog(QMessageBox::Information,
          QCoreApplication::translate("ProcessCloseDialog", "Quillery Desktop"), question.text,
          QMessageBox::Yes | QMessageBox::No, parent))
    , m_question(question)
    , m_forceQuestion(forceQuestion)
    , m_waiting(waiting)
    , m_platform(platform)
{
    m_box->setObjectName(QStringLiteral("processCloseMessage"));
    m_box->setInformativeText(question.informativeText);
    m_box->setDefaultButton(QMessageBox::Yes);
    // Queued: the answer changes the buttons, one of which is still being clicked.
    connect(
        m_box, &QDialog::finished, this, &ProcessCloseDialog::messageDone, Qt::QueuedConnection);
    m_box->setMinimumWidth(400);
}

ProcessCloseDialog::~ProcessCloseDialog()
{
    m_timer.stop();
    // The box is a child of the widget, not of this object, so it has to be deleted here.
    delete m_box;
}

void ProcessCloseDialog::run()
{
    m_timer.start(checkIntervalMs, this);
    m_box->show();
}

void ProcessCloseDialog::politeQuit()
{
    m_politeQuitClock.start();
    m_platform->politeQuit(m_processNames);
    enterWaitState(WaitPoliteQuit);
}

void ProcessCloseDialog::forceQuit()
{
    for (const QString &name : std::as_const(m_processNames))
        m_platform->asyncKillProcess(name);
    enterWaitState(WaitForceQuit);
}

void ProcessCloseDialog::cancel()
{
    // The state is set before the signal, so a receiver that calls wasCanceled() already gets
    // true.
    m_state = Canceled;
    m_timer.stop();
    Q_EMIT canceled();
}

void ProcessCloseDialog::enterWaitState(State state)
{
    m_state = state;
    m_box->setStandardButtons(QMessageBox::Cancel);
    showMessage(m_waiting);
}

void ProcessCloseDialog::showMessage(const Message &message)
{
    m_box->setText(message.text);
    m_box->setInformativeText(message.informativeText);
    m_box->setMinimumWidth(400);
    m_box->show();
}

bool ProcessCloseDialog::anyProcessRunning() const
{
    for (const QString &name : m_processNames) {
        if (m_platform->isProcessRunning(name))
            return true;
    }
    return false;
}

void ProcessCloseDialog::messageDone(int button)
{
    // Both questions and both waiting states share this slot. Yes is offered only with a question,
    // so m_state tells which one was answered.
    if (button != QMessageBox::Yes) {
        // No, Cancel, or the box closed by its window button.
        cancel();
        return;
    }
    if (m_state == AskPoliteQuit)
        politeQuit();
    else if (m_state == AskForceQuit)
        forceQuit();
}

void ProcessCloseDialog::checkClosedTimer()
{
    if (m_state == Canceled)
        return;
    // Checked in each state except Canceled: a user who closes the program while a question is
    // still open finishes the run without answering it.
    if (!anyProcessRunning()) {
        m_box->hide();
        m_timer.stop();
        Q_EMIT allProcessesQuit();
        return;
    }
    // Only the polite wait has a limit. Leaving that state here keeps the next tick, 100 ms later,
    // from setting up the force question again; the forced wait goes on until the processes end or
    // the user cancels.
    if (m_state == WaitPoliteQuit && m_politeQuitClock.isValid()
        && m_politeQuitClock.elapsed() > forceQuitAfterMs) {
        m_state = AskForceQuit;
        m_box->setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        showMessage(m_forceQuestion);
    }
}

void ProcessCloseDialog::timerEvent(QTimerEvent *event)
{
    if (event->timerId() == m_timer.timerId())
        checkClosedTimer();
    else
        QObject::timerEvent(event);
}
