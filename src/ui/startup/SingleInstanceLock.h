#pragma once

#include <QString>
#include <QStringList>

#include <functional>

// The per-user lock that lets one instance of the program run, and the hand-over of a second
// start to the instance that holds it. The lock is an exclusive advisory lock on a file in the
// user's private runtime directory (the shared temporary directory where there is none), held
// until the object goes or the process ends.
class SingleInstanceLock final
{
public:
    // Opens, and creates when missing, the lock file. A link, a file not owned by the user or
    // one that cannot be opened leaves the object unable to lock.
    SingleInstanceLock();
    ~SingleInstanceLock();
    SingleInstanceLock(const SingleInstanceLock &) = delete;
    SingleInstanceLock &operator=(const SingleInstanceLock &) = delete;

    // In $XDG_RUNTIME_DIR when that is a directory only this user may enter; otherwise in the
    // temporary directory, where another user could have made the file first.
    static QString lockFilePath();

    // Empty, or why the lock file was refused (a link, or a file of another user), naming it.
    QString problem() const { return m_problem; }

    // Does not wait; true when this object now holds the lock.
    [[nodiscard]] bool tryLock();

    enum class HandOver { Done, NotResponding, Refused };
    // Asks the running instance over its local HTTP server to open the links, in order (none
    // when empty), and to bring its window to the front. Needs no window system and tells the
    // user nothing. While the lock stays held elsewhere and nothing answers (the instance is
    // between its first-run wizard and its window, or closing), it asks again for a while; when
    // the lock comes free meanwhile, NotResponding comes at once and tryLock() may succeed.
    [[nodiscard]] HandOver handOverToExistingInstance(const QStringList &links);
    [[nodiscard]] HandOver handOverToExistingInstance(const QString &link);
    // Tells the user why the hand-over failed; nothing when it was done.
    static void showHandOverFailure(HandOver result);
    // Hands over and tells the user when that cannot be done.
    void activateExistingInstance(const QString &link);

    // Waits until the user has closed the message. Without a display the text goes to standard
    // error instead.
    static void showAlreadyRunningMessage(const QString &text);
    // Tells the user why this start cannot run: problem(), in a warning that waits as above.
    void showProblemMessage();

    // Replaces how the message is shown, for tests; an empty handler restores the default.
    using MessageHandler = std::function<void(const QString &text)>;
    static void setMessageHandler(MessageHandler handler);

private:
    static void showMessage(const QString &title, const QString &text, bool warning);
    // True when another open lock file, of this process or another, holds the lock.
    bool isHeldElsewhere() const;

    int m_fd = -1;
    QString m_problem;
};
