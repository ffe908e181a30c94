#pragma once

#include <QDeadlineTimer>
#include <QObject>
#include <QString>
#include <QStringList>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>

class SecretStoreEngine;

// Keeps secrets (password hash, tokens, proxy password) out of settings files, databases and
// logs: in the desktop keyring, or where no keyring answers, in a file only the user may read
// (0600). Safe from any thread, and no call waits for the keyring on the GUI thread: reads are
// answered from a cache, writes update the cache at once, and the keyring and file work runs in
// order on the store's own thread. A keyring call is given up after a timeout, after which the
// store keeps to the file.
class SecretStore final : public QObject
{
    Q_OBJECT
public:
    enum class Backend { Automatic, Keyring, File };

    // The keyring as the store uses it; tests put a fake in place of the desktop keyring.
    // Requests are made on the store's thread, which runs an event loop. Each request is
    // answered at most once through its callback, from any thread; one left unanswered is
    // given up after the store's timeout.
    class Keyring
    {
    public:
        enum class Status { Done, NotFound, Failed };
        struct Answer
        {
            Status status = Status::Failed;
            QString text; // the secret, for a read
            QString error;
        };
        using Callback = std::function<void(const Answer &)>;

        virtual ~Keyring() = default;
        virtual void read(const QString &name, Callback done) = 0;
        virtual void write(const QString &name, const QString &value, Callback done) = 0;
        virtual void remove(const QString &name, Callback done) = 0;
    };

    using ValueCallback = std::function<void(const std::optional<QString> &value)>;
    using DoneCallback = std::function<void(bool kept)>;

    // service names the keyring entries; filePath is the fallback file, "secrets.json" in the
    // data directory when empty; a null keyring means the desktop one.
    SecretStore(const QString &service, const QString &filePath,
        Backend backend = Backend::Automatic, std::unique_ptr<Keyring> keyring = nullptr);
    // Waits, for a bounded time, until the queued writes are done.
    ~SecretStore() override;

    // The application's store: keyring service "Quillery", file "secrets.json" in the data
    // directory. With QStandardPaths' test mode on, it never uses the keyring. Its queued
    // writes are finished when the application object is destroyed.
    static SecretStore *global();

    // Empty when nothing is kept under the name. A cached name (also one known to be absent)
    // is answered at once. Otherwise the GUI thread, like any thread before the application
    // object exists, gets the file's value, or empty while the keyring is asked in the
    // background (valueReady follows); other threads wait for the keyring.
    std::optional<QString> value(const QString &name);
    // Answers on context's thread, always queued; not at all if context is gone by then.
    void requestValue(const QString &name, const QObject *context, ValueCallback callback);
    // Fetches the names not yet cached in the background, so that later reads find them.
    void preload(const QStringList &names);

    // Return at once; readers see the new value immediately. The keyring is written on the
    // store's thread, the file where it fails; done(kept) then follows on context's thread.
    // Where neither keeps it, the value is logged as lost (never the value itself) and stays
    // readable until the program ends.
    void setValue(const QString &name, const QString &value, const QObject *context = nullptr,
        DoneCallback done = {});
    void remove(const QString &name, const QObject *context = nullptr, DoneCallback done = {});
    // Writes value unless the keyring or the file already holds one for the name, or a later
    // write or removal is queued. kept is true when a value other than this one is no longer
    // needed; false when the write failed or the stores could not be read.
    void setValueIfAbsent(
        const QString &name, const QString &value, const QObject *context, DoneCallback done);

    // Blocks until the queued work is done or the deadline passes (false). For shutdown and
    // tests; the answers of that work are posted by the time it returns.
    [[nodiscard]] bool waitForPendingWork(QDeadlineTimer deadline);

    void setKeyringTimeout(int milliseconds);
    // False once the keyring failed or did not answer; the file is used from then on.
    bool usesKeyring() const;
    QString filePath() const;

Q_SIGNALS:
    // A name read in the background became known; empty when nothing is kept under it.
    // Emitted from the store's thread.
    void valueReady(const QString &name, const std::optional<QString> &value);
    void requestAnswered(
        quint64 ticket, const std::optional<QString> &value, bool kept, QPrivateSignal);

private:
    friend class SecretStoreEngine;
    using AnswerCallback = std::function<void(const std::optional<QString> &value, bool kept)>;
    static AnswerCallback doneAnswer(DoneCallback done);
    void finishPendingWork();
    // Zero when there is no one to answer.
    quint64 watchAnswer(const QObject *context, AnswerCallback callback);
    void answer(quint64 ticket, const std::optional<QString> &value, bool kept);
    void announce(const QString &name, const std::optional<QString> &value);

    // Shared with keyring answers that may come after the store is gone.
    std::shared_ptr<SecretStoreEngine> m_engine;
    std::atomic<quint64> m_lastTicket { 0 };
};
