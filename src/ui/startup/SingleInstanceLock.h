#pragma once

#include <QString>

#include <functional>

// The per-user lock that lets one instance of the program run, and the hand-over of a second
// start to the instance that holds it. The lock is an exclusive advisory lock on a file in the
// temporary directory, held until the object goes or the process ends.
class SingleInstanceLock final
{
public:
    // Opens, and creates when missing, the lock file. A link, a file not owned by the user or
    // one that cannot be opened leaves the object unable to lock.
    SingleInstanceLock();
    ~SingleInstanceLock();
    SingleInstanceLock(const SingleInstanceLock &) = delete;
    SingleInstanceLock &operator=(const SingleInstanceLock &) = delete;

    static QString lockFilePath();

    // Does not wait; true when this object now holds the lock.
    [[nodiscard]] bool tryLock();

    // Asks the running instance over its local HTTP server to open the link (none when empty)
    // and to bring its window to the front; tells the user when that cannot be done.
    void activateExistingInstance(const QString &link);

    // Waits until the user has closed the message. Without a display the text goes to standard
    // error instead.
    void showAlreadyRunningMessage(const QString &text);

    // Replaces how the message is shown, for tests; an empty handler restores the default.
    using MessageHandler = std::function<void(const QString &text)>;
    static void setMessageHandler(MessageHandler handler);

private:
    int m_fd = -1;
};
