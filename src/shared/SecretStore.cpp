#include "SecretStore.h"

#include "DebugLog.h"
#include "Locations.h"
#include "ThreadSafeLazyInitializer.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QJsonDocument>
#include <QJsonObject>
#include <QList>
#include <QMutex>
#include <QSaveFile>
#include <QSemaphore>
#include <QStandardPaths>
#include <QThread>
#include <QTimer>
#include <QWaitCondition>

#include <qt6keychain/keychain.h>

using namespace Qt::StringLiterals;

namespace {

void holdKeyringThreadWhileTheApplicationGoes();

// All keyring work runs on this one thread: the keychain library queues its jobs in an object
// that must keep living in a thread with a running event loop, whichever thread asks.
class KeyringThread
{
public:
    KeyringThread()
    {
        m_thread->setObjectName(u"keyring"_s);
        m_context->moveToThread(m_thread.get());
    }
    ~KeyringThread()
    {
        // An application object that outlives the statics (itself one, or ended at exit) must
        // not call back into this thread once it is gone; work the thread still does as it
        // ends asks for its context again, which must not hold it anew.
        {
            QMutexLocker locker(&m_mutex);
            m_ending = true;
            if (m_heldAtApplicationEnd) {
                qRemovePostRoutine(&holdKeyringThreadWhileTheApplicationGoes);
                m_heldAtApplicationEnd = false;
            }
        }
        m_thread->quit();
        // A keyring call stuck in a blocking system call must not hang the exit; the thread
        // is then left to the end of the process.
        if (!m_thread->wait(QDeadlineTimer(2000))) {
            m_context.release();
            m_thread.release();
        }
    }
    // Started on first use once the application object exists: its event loop needs one. Work
    // posted before waits for it.
    QObject *context()
    {
        QMutexLocker locker(&m_mutex);
        if (QCoreApplication::instance()) {
            if (!m_started) {
                m_thread->start();
                m_started = true;
            }
            // For each application object: a second start makes one for its hand-over, and
            // another when it runs in place of an instance that ended meanwhile.
            if (!m_heldAtApplicationEnd && !m_ending) {
                m_heldAtApplicationEnd = true;
                qAddPostRoutine(&holdKeyringThreadWhileTheApplicationGoes);
            }
        }
        return m_context.get();
    }
    bool isCurrent() const { return QThread::currentThread() == m_thread.get(); }

    // The toolkit hands each event of this thread over through the application object, which
    // it reads twice: an object that goes in between takes the process down. While it goes, the
    // thread waits inside a call of its own until it is gone.
    void holdUntilTheApplicationIsGone()
    {
        QCoreApplication *application = QCoreApplication::instance();
        if (!application)
            return;
        auto gone = std::make_shared<QSemaphore>();
        QObject::connect(application, &QObject::destroyed, [this, gone] {
            {
                QMutexLocker locker(&m_mutex);
                m_heldAtApplicationEnd = false;
            }
            gone->release();
        });
        if (!m_thread->isRunning())
            return;
        auto holding = std::make_shared<QSemaphore>();
        QMetaObject::invokeMethod(
            m_context.get(),
            [gone, holding] {
                holding->release();
                gone->acquire();
            },
            Qt::QueuedConnection);
        // As at the end of the process, a keyring call stuck in a blocking system call does not
        // hold the application up.
        holding->tryAcquire(1, 2000);
    }

private:
    QMutex m_mutex;
    bool m_started = false;
    bool m_heldAtApplicationEnd = false;
    bool m_ending = false; // the thread is being destroyed
    std::unique_ptr<QThread> m_thread = std::make_unique<QThread>();
    std::unique_ptr<QObject> m_context = std::make_unique<QObject>();
};

KeyringThread &keyringThread()
{
    static KeyringThread thread;
    return thread;
}

// Set once the application's store is built: finishes the work queued to it.
std::atomic<void (*)()> finishGlobalStoreWork { nullptr };

// The work queued by then is done first: the thread does it.
void holdKeyringThreadWhileTheApplicationGoes()
{
    if (void (*finish)() = finishGlobalStoreWork)
        finish();
    keyringThread().holdUntilTheApplicationIsGone();
}

// Not on the GUI thread, nor on the keyring thread, nor before the application object exists,
// when the keyring thread has not started.
bool mayWaitForKeyring()
{
    const QCoreApplication *application = QCoreApplication::instance();
    return application && QThread::currentThread() != application->thread()
        && !keyringThread().isCurrent();
}

class DesktopKeyring final : public SecretStore::Keyring
{
public:
    explicit DesktopKeyring(const QString &service)
        : m_service(service)
    {
    }
    void read(const QString &name, Callback done) override
    {
        auto *job = new QKeychain::ReadPasswordJob(m_service); // deletes itself once finished
        job->setKey(name);
        start(job, std::move(done));
    }
    void write(const QString &name, const QString &value, Callback done) override
    {
        auto *job = new QKeychain::WritePasswordJob(m_service); // deletes itself once finished
        job->setKey(name);
        job->setTextData(value);
        start(job, std::move(done));
    }
    void remove(const QString &name, Callback done) override
    {
        auto *job = new QKeychain::DeletePasswordJob(m_service); // deletes itself once finished
        job->setKey(name);
        start(job, std::move(done));
    }

private:
    static void start(QKeychain::Job *job, Callback done)
    {
        QObject::connect(job, &QKeychain::Job::finished, job,
            [done = std::move(done)](QKeychain::Job *finished) {
                Answer answer;
                if (finished->error() == QKeychain::NoError) {
                    answer.status = Status::Done;
                    if (auto *read = qobject_cast<QKeychain::ReadPasswordJob *>(finished))
                        answer.text = read->textData();
                } else if (finished->error() == QKeychain::EntryNotFound) {
                    answer.status = Status::NotFound;
                } else {
                    answer.error = finished->errorString();
                }
                done(answer);
            });
        job->start();
    }

    QString m_service;
};

} // namespace

// The state and the work of a SecretStore. Work queued on the keyring thread holds it
// strongly, keyring answers weakly, so that a late answer after the store is gone is dropped.
// m_mutex guards the state, m_fileMutex the file; neither is held while the other is taken,
// nor while the keyring is asked or the store is notified.
class SecretStoreEngine final : public std::enable_shared_from_this<SecretStoreEngine>
{
public:
    using Backend = SecretStore::Backend;
    using Answer = SecretStore::Keyring::Answer;
    using Status = SecretStore::Keyring::Status;

    SecretStoreEngine(SecretStore *store, const QString &service, const QString &filePath,
        Backend backend, std::unique_ptr<SecretStore::Keyring> keyring);

    std::optional<QString> value(const QString &name);
    // The cached value, or nothing when a read was queued to answer the ticket.
    std::optional<std::optional<QString>> requestValue(const QString &name, quint64 ticket);
    void preload(const QStringList &names);
    // An empty value removes the name.
    void write(const QString &name, const std::optional<QString> &value, quint64 ticket);
    void writeIfAbsent(const QString &name, const QString &value, quint64 ticket);
    bool waitForPendingWork(QDeadlineTimer deadline);
    QDeadlineTimer shutdownDeadline() const;
    // The store is going: nothing is sent to it any more.
    void detach();

    void setTimeout(int milliseconds);
    bool usesKeyring() const;
    QString filePath() const;

private:
    enum class KeyringState { Unknown, Available, Unavailable };
    struct Operation
    {
        enum class Kind { Read, Write, Remove, WriteIfAbsent };
        Kind kind = Kind::Read;
        QString name;
        QString value;
        quint64 sequence = 0;
        QList<quint64> tickets;
    };
    // Set when the stores answered for a name: what they hold for it, maybe nothing.
    using Learned = std::optional<std::optional<QString>>;
    using ReadResult = std::function<void(const std::optional<QString> &value, bool known)>;
    using WriteResult = std::function<void(bool kept)>;

    // With m_mutex held. Both return the sequence number the read or operation ends with.
    quint64 enqueueLocked(Operation operation);
    quint64 fetchLocked(const QString &name, quint64 ticket);
    bool keyringUsableLocked() const;
    // Fills an empty cache entry; true when it did.
    bool learnLocked(const QString &name, const std::optional<QString> &value);
    void post();
    void notify(const std::function<void(SecretStore *)> &call);

    bool isCached(const QString &name) const;
    // On the keyring thread.
    void startNext();
    void run(const Operation &operation);
    void readStores(const QString &name, ReadResult then);
    void writeStores(const QString &name, const QString &value, WriteResult then);
    void removeFromStores(const QString &name, WriteResult then);
    void askKeyring(const std::function<void(SecretStore::Keyring::Callback)> &request,
        std::function<void(const Answer &)> then);
    void keyringAnswered();
    void keyringFailed(const char *operation, const QString &name, const QString &reason);
    // Ends the running operation. learned: what the stores now hold for the name.
    void finish(bool kept, const Learned &learned = Learned());

    // Take m_fileMutex.
    std::optional<QString> fileValue(const QString &name, bool *ok) const;
    bool setFileValue(const QString &name, const std::optional<QString> &value) const;
    // With m_fileMutex held.
    QString resolvedFilePathLocked() const;
    // ok is false when the file exists but cannot be read.
    QHash<QString, QString> readFileLocked(bool *ok) const;
    bool writeFileLocked(const QHash<QString, QString> &values) const;

    mutable QMutex m_mutex;
    QWaitCondition m_progress; // an operation ended, or a notification
    SecretStore *m_store = nullptr;
    int m_notifying = 0;
    const QString m_service;
    const Backend m_backend;
    KeyringState m_keyringState = KeyringState::Unknown;
    int m_timeout = 5000;
    QHash<QString, std::optional<QString>> m_cache;
    // The running operation stays first until it ends.
    QList<Operation> m_queue;
    bool m_running = false;
    quint64 m_queued = 0;
    quint64 m_finished = 0;
    // The sequence number of the last write or removal queued per name.
    QHash<QString, quint64> m_lastWrite;
    const std::unique_ptr<SecretStore::Keyring> m_keyring;

    mutable QMutex m_fileMutex;
    mutable QString m_filePath;
};

SecretStoreEngine::SecretStoreEngine(SecretStore *store, const QString &service,
    const QString &filePath, Backend backend, std::unique_ptr<SecretStore::Keyring> keyring)
    : m_store(store)
    , m_service(service)
    , m_backend(backend)
    , m_keyring(std::move(keyring))
    , m_filePath(filePath)
{
}

std::optional<QString> SecretStoreEngine::value(const QString &name)
{
    QMutexLocker locker(&m_mutex);
    const auto cached = m_cache.constFind(name);
    if (cached != m_cache.cend())
        return *cached;
    const bool keyring = keyringUsableLocked();

    if (mayWaitForKeyring()) {
        const quint64 sequence = fetchLocked(name, 0);
        post();
        quint64 seen = m_finished;
        while (m_finished < sequence) {
            // Every keyring call ends within the timeout; give up only when nothing moves.
            if (!m_progress.wait(&m_mutex, QDeadlineTimer(m_timeout + 2000)) && m_finished == seen)
                break;
            seen = m_finished;
        }
        return m_cache.value(name);
    }

    // The GUI thread does not wait for the keyring: the file answers at once, and a name only
    // the keyring can answer reads empty until valueReady brings it.
    locker.unlock();
    bool fileRead = true;
    std::optional<QString> file;
    if (m_backend != Backend::Keyring)
        file = fileValue(name, &fileRead);
    locker.relock();
    if (file || (!keyring && fileRead)) {
        learnLocked(name, file);
        return m_cache.value(name);
    }
    if (keyring) {
        fetchLocked(name, 0);
        post();
    }
    return std::nullopt;
}

std::optional<std::optional<QString>> SecretStoreEngine::requestValue(
    const QString &name, quint64 ticket)
{
    QMutexLocker locker(&m_mutex);
    const auto cached = m_cache.constFind(name);
    if (cached != m_cache.cend())
        return std::optional<std::optional<QString>>(std::in_place, *cached);
    fetchLocked(name, ticket);
    post();
    return std::nullopt;
}

void SecretStoreEngine::preload(const QStringList &names)
{
    QMutexLocker locker(&m_mutex);
    for (const QString &name : names) {
        if (!m_cache.contains(name))
            fetchLocked(name, 0);
    }
    post();
}

void SecretStoreEngine::write(
    const QString &name, const std::optional<QString> &value, quint64 ticket)
{
    QMutexLocker locker(&m_mutex);
    m_cache.insert(name, value);
    Operation operation;
    operation.kind = value ? Operation::Kind::Write : Operation::Kind::Remove;
    operation.name = name;
    operation.value = value.value_or(QString());
    if (ticket)
        operation.tickets.append(ticket);
    m_lastWrite.insert(name, enqueueLocked(operation));
    post();
}

void SecretStoreEngine::writeIfAbsent(const QString &name, const QString &value, quint64 ticket)
{
    QMutexLocker locker(&m_mutex);
    Operation operation;
    operation.kind = Operation::Kind::WriteIfAbsent;
    operation.name = name;
    operation.value = value;
    if (ticket)
        operation.tickets.append(ticket);
    m_lastWrite.insert(name, enqueueLocked(operation));
    post();
}

bool SecretStoreEngine::waitForPendingWork(QDeadlineTimer deadline)
{
    LOG_ASSERT(!keyringThread().isCurrent(), return false);
    QMutexLocker locker(&m_mutex);
    while (m_finished < m_queued) {
        if (!m_progress.wait(&m_mutex, deadline))
            return m_finished >= m_queued;
    }
    return true;
}

QDeadlineTimer SecretStoreEngine::shutdownDeadline() const
{
    QMutexLocker locker(&m_mutex);
    // Time for the keyring call under way to time out and for the file to take the rest.
    return QDeadlineTimer(m_timeout + 2000);
}

void SecretStoreEngine::detach()
{
    QMutexLocker locker(&m_mutex);
    m_store = nullptr;
    while (m_notifying > 0)
        m_progress.wait(&m_mutex);
}

void SecretStoreEngine::setTimeout(int milliseconds)
{
    QMutexLocker locker(&m_mutex);
    m_timeout = milliseconds;
}

bool SecretStoreEngine::usesKeyring() const
{
    QMutexLocker locker(&m_mutex);
    return keyringUsableLocked();
}

QString SecretStoreEngine::filePath() const
{
    QMutexLocker locker(&m_fileMutex);
    return resolvedFilePathLocked();
}

quint64 SecretStoreEngine::enqueueLocked(Operation operation)
{
    operation.sequence = ++m_queued;
    m_queue.append(operation);
    return operation.sequence;
}

quint64 SecretStoreEngine::fetchLocked(const QString &name, quint64 ticket)
{
    for (Operation &queued : m_queue) {
        if (queued.kind == Operation::Kind::Read && queued.name == name) {
            if (ticket)
                queued.tickets.append(ticket);
            return queued.sequence;
        }
    }
    Operation operation;
    operation.name = name;
    if (ticket)
        operation.tickets.append(ticket);
    return enqueueLocked(operation);
}

bool SecretStoreEngine::isCached(const QString &name) const
{
    QMutexLocker locker(&m_mutex);
    return m_cache.contains(name);
}

bool SecretStoreEngine::keyringUsableLocked() const
{
    return m_backend != Backend::File && m_keyringState != KeyringState::Unavailable;
}

bool SecretStoreEngine::learnLocked(const QString &name, const std::optional<QString> &value)
{
    if (m_cache.contains(name))
        return false;
    m_cache.insert(name, value);
    return true;
}

void SecretStoreEngine::post()
{
    QMetaObject::invokeMethod(
        keyringThread().context(), [engine = shared_from_this()] { engine->startNext(); },
        Qt::QueuedConnection);
}

void SecretStoreEngine::notify(const std::function<void(SecretStore *)> &call)
{
    QMutexLocker locker(&m_mutex);
    if (!m_store)
        return;
    SecretStore *store = m_store;
    ++m_notifying;
    locker.unlock();
    call(store);
    locker.relock();
    --m_notifying;
    m_progress.wakeAll();
}

void SecretStoreEngine::startNext()
{
    Operation operation;
    {
        QMutexLocker locker(&m_mutex);
        if (m_running || m_queue.isEmpty())
            return;
        m_running = true;
        operation = m_queue.first();
    }
    run(operation);
}

void SecretStoreEngine::run(const Operation &operation)
{
    switch (operation.kind) {
    case Operation::Kind::Read:
        if (isCached(operation.name)) {
            // A write queued after the read answers it.
            finish(true);
            return;
        }
        readStores(operation.name, [this](const std::optional<QString> &value, bool known) {
            finish(known, known ? Learned(std::in_place, value) : Learned());
        });
        return;
    case Operation::Kind::Write:
        writeStores(operation.name, operation.value, [this](bool kept) { finish(kept); });
        return;
    case Operation::Kind::Remove:
        removeFromStores(operation.name, [this](bool kept) { finish(kept); });
        return;
    case Operation::Kind::WriteIfAbsent:
        break;
    }

    bool superseded = false;
    {
        QMutexLocker locker(&m_mutex);
        superseded = m_lastWrite.value(operation.name) != operation.sequence;
    }
    if (superseded) {
        finish(true);
        return;
    }
    readStores(operation.name, [this, operation](const std::optional<QString> &held, bool known) {
        if (held || !known) {
            finish(held.has_value(), known ? Learned(std::in_place, held) : Learned());
            return;
        }
        writeStores(operation.name, operation.value, [this, operation](bool kept) {
            finish(kept, kept ? Learned(std::in_place, operation.value) : Learned());
        });
    });
}

// The file first: it holds a name only when the keyring failed at its last write, so its value
// is newer than the keyring's.
void SecretStoreEngine::readStores(const QString &name, ReadResult then)
{
    bool keyring = false;
    {
        QMutexLocker locker(&m_mutex);
        keyring = keyringUsableLocked();
    }
    bool fileRead = true;
    if (m_backend != Backend::Keyring) {
        const std::optional<QString> file = fileValue(name, &fileRead);
        if (file || !keyring) {
            then(file, fileRead);
            return;
        }
    }
    askKeyring(
        [this, name](SecretStore::Keyring::Callback answer) { m_keyring->read(name, answer); },
        [this, name, then, fileRead](const Answer &answer) {
            if (answer.status == Status::Done) {
                keyringAnswered();
                then(answer.text, true);
            } else if (answer.status == Status::NotFound) {
                keyringAnswered();
                then(std::nullopt, fileRead);
            } else {
                keyringFailed("keyring read", name, answer.error);
                then(std::nullopt, m_backend != Backend::Keyring && fileRead);
            }
        });
}

void SecretStoreEngine::writeStores(const QString &name, const QString &value, WriteResult then)
{
    bool keyring = false;
    {
        QMutexLocker locker(&m_mutex);
        keyring = keyringUsableLocked();
    }
    if (!keyring) {
        then(setFileValue(name, value));
        return;
    }
    askKeyring(
        [this, name, value](
            SecretStore::Keyring::Callback answer) { m_keyring->write(name, value, answer); },
        [this, name, value, then](const Answer &answer) {
            if (answer.status == Status::Done) {
                keyringAnswered();
                // An older value left in the file would win over the keyring's.
                then(m_backend == Backend::Keyring || setFileValue(name, std::nullopt)
                    || setFileValue(name, value));
                return;
            }
            keyringFailed("keyring write", name, answer.error);
            then(m_backend != Backend::Keyring && setFileValue(name, value));
        });
}

// The keyring is asked even once it failed: an entry left there would come back as the value
// at the next start, when the keyring answers again.
void SecretStoreEngine::removeFromStores(const QString &name, WriteResult then)
{
    if (m_backend == Backend::File) {
        then(setFileValue(name, std::nullopt));
        return;
    }
    askKeyring(
        [this, name](SecretStore::Keyring::Callback answer) { m_keyring->remove(name, answer); },
        [this, name, then](const Answer &answer) {
            bool removed = true;
            if (answer.status == Status::Failed) {
                keyringFailed("keyring removal", name, answer.error);
                removed = m_backend != Backend::Keyring;
            } else {
                keyringAnswered();
            }
            if (m_backend != Backend::Keyring)
                removed = setFileValue(name, std::nullopt) && removed;
            then(removed);
        });
}

void SecretStoreEngine::askKeyring(
    const std::function<void(SecretStore::Keyring::Callback)> &request,
    std::function<void(const Answer &)> then)
{
    int timeout = 0;
    {
        QMutexLocker locker(&m_mutex);
        timeout = m_timeout;
    }
    QObject *context = keyringThread().context();
    const std::weak_ptr<SecretStoreEngine> weak = weak_from_this();
    auto claimed = std::make_shared<std::atomic_bool>(false);
    // Whichever comes first, the answer or the timeout, goes on; the other is dropped.
    SecretStore::Keyring::Callback answer = [context, weak, claimed, then](const Answer &answer) {
        if (claimed->exchange(true))
            return;
        QMetaObject::invokeMethod(
            context,
            [weak, then, answer] {
                if (const std::shared_ptr<SecretStoreEngine> engine = weak.lock())
                    then(answer);
            },
            Qt::QueuedConnection);
    };
    QTimer::singleShot(timeout, context, [answer] {
        answer({ Status::Failed, QString(), u"no answer in time"_s });
    });
    request(answer);
}

void SecretStoreEngine::keyringAnswered()
{
    QMutexLocker locker(&m_mutex);
    if (m_keyringState == KeyringState::Unknown)
        m_keyringState = KeyringState::Available;
}

void SecretStoreEngine::keyringFailed(
    const char *operation, const QString &name, const QString &reason)
{
    {
        QMutexLocker locker(&m_mutex);
        // Only the automatic store gives the keyring up; the keyring-only one has no other.
        if (m_backend == Backend::Automatic)
            m_keyringState = KeyringState::Unavailable;
    }
    LOG_STANDARD << m_service << name << operation << "failed:" << reason;
}

void SecretStoreEngine::finish(bool kept, const Learned &learned)
{
    Operation done;
    bool announce = false;
    std::optional<QString> current;
    {
        QMutexLocker locker(&m_mutex);
        done = m_queue.takeFirst();
        const bool latestWrite
            = done.kind != Operation::Kind::Read && m_lastWrite.value(done.name) == done.sequence;
        if (latestWrite)
            m_lastWrite.remove(done.name);
        if (learned && done.kind == Operation::Kind::WriteIfAbsent && latestWrite) {
            // No later write is queued: the stores' value replaces whatever the cache holds.
            announce = !m_cache.contains(done.name) || m_cache.value(done.name) != *learned;
            m_cache.insert(done.name, *learned);
        } else if (learned) {
            announce = learnLocked(done.name, *learned);
        }
        current = m_cache.value(done.name);
    }
    if (!kept) {
        switch (done.kind) {
        case Operation::Kind::Read:
            break;
        case Operation::Kind::Write:
            LOG_STANDARD << m_service << done.name
                         << "could not be stored; it stays readable until the program ends";
            break;
        case Operation::Kind::Remove:
            LOG_STANDARD << m_service << done.name << "could not be removed";
            break;
        case Operation::Kind::WriteIfAbsent:
            LOG_STANDARD << m_service << done.name << "could not be stored";
            break;
        }
    }

    // Answers go out before the operation counts as done: whoever waited for the work finds
    // them posted.
    notify([&done, announce, &current, kept](SecretStore *store) {
        if (announce)
            store->announce(done.name, current);
        for (quint64 ticket : std::as_const(done.tickets))
            store->answer(ticket, current, kept);
    });
    {
        QMutexLocker locker(&m_mutex);
        m_finished = done.sequence;
        m_running = false;
        m_progress.wakeAll();
    }
    post();
}

std::optional<QString> SecretStoreEngine::fileValue(const QString &name, bool *ok) const
{
    QMutexLocker locker(&m_fileMutex);
    bool read = false;
    const QHash<QString, QString> values = readFileLocked(&read);
    *ok = read;
    if (!read)
        return std::nullopt;
    const auto it = values.constFind(name);
    return it == values.cend() ? std::nullopt : std::optional<QString>(*it);
}

bool SecretStoreEngine::setFileValue(const QString &name, const std::optional<QString> &value) const
{
    QMutexLocker locker(&m_fileMutex);
    bool read = false;
    QHash<QString, QString> values = readFileLocked(&read);
    // An unreadable file is not overwritten: it may hold secrets that cannot be recovered.
    if (!read)
        return false;
    if (value) {
        if (values.contains(name) && values.value(name) == *value)
            return true;
        values.insert(name, *value);
    } else if (!values.remove(name)) {
        return true;
    }
    return writeFileLocked(values);
}

QString SecretStoreEngine::resolvedFilePathLocked() const
{
    if (m_filePath.isEmpty())
        m_filePath = Locations::dataLocation() + u"/secrets.json"_s;
    return m_filePath;
}

QHash<QString, QString> SecretStoreEngine::readFileLocked(bool *ok) const
{
    *ok = true;
    QHash<QString, QString> values;
    QFile file(resolvedFilePathLocked());
    if (!file.exists())
        return values;
    if (!file.open(QIODevice::ReadOnly)) {
        *ok = false;
        return values;
    }
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &error);
    if (error.error != QJsonParseError::NoError || !document.isObject()) {
        *ok = false;
        return values;
    }
    const QJsonObject object = document.object();
    for (auto it = object.begin(); it != object.end(); ++it)
        values.insert(it.key(), it.value().toString());
    return values;
}

bool SecretStoreEngine::writeFileLocked(const QHash<QString, QString> &values) const
{
    const QString path = resolvedFilePathLocked();
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        return false;
    QJsonObject object;
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        object.insert(it.key(), it.value());
    QSaveFile file(path);
    // The permissions go on the new file before any secret is written to it.
    if (!file.open(QIODevice::WriteOnly)
        || !file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner))
        return false;
    file.write(QJsonDocument(object).toJson(QJsonDocument::Compact));
    return file.commit();
}

SecretStore::SecretStore(const QString &service, const QString &filePath, Backend backend,
    std::unique_ptr<Keyring> keyring)
    : m_engine(std::make_shared<SecretStoreEngine>(this, service, filePath, backend,
        keyring ? std::move(keyring) : std::make_unique<DesktopKeyring>(service)))
{
}

SecretStore::~SecretStore()
{
    finishPendingWork();
    m_engine->detach();
}

SecretStore *SecretStore::global()
{
    // Built first, so that the keyring thread is destroyed after the global store.
    keyringThread();
    static ThreadSafeLazyInitializer<SecretStore> store([] {
        // While the application object goes, the keyring can still be reached: later, at the
        // destruction of statics, it may not.
        qAddPostRoutine([] { SecretStore::global()->finishPendingWork(); });
        auto *built = new SecretStore(u"Quillery"_s, QString(), // owned by the initializer
            QStandardPaths::isTestModeEnabled() ? Backend::File : Backend::Automatic);
        finishGlobalStoreWork = [] { SecretStore::global()->finishPendingWork(); };
        return built;
    });
    return store.get();
}

void SecretStore::finishPendingWork()
{
    // A secret written just before quitting must not be lost. The wait is bounded: a silent
    // keyring holds it up for its timeout, then the file takes what is left.
    if (!m_engine->waitForPendingWork(m_engine->shutdownDeadline()))
        LOG_STANDARD << "secrets still being written when the store closed";
}

std::optional<QString> SecretStore::value(const QString &name)
{
    return m_engine->value(name);
}

void SecretStore::requestValue(const QString &name, const QObject *context, ValueCallback callback)
{
    LOG_ASSERT(context && callback, return );
    const quint64 ticket = watchAnswer(
        context, [callback = std::move(callback)](const std::optional<QString> &value, bool) {
            callback(value);
        });
    if (const std::optional<std::optional<QString>> cached = m_engine->requestValue(name, ticket))
        answer(ticket, *cached, true);
}

void SecretStore::preload(const QStringList &names)
{
    m_engine->preload(names);
}

void SecretStore::setValue(
    const QString &name, const QString &value, const QObject *context, DoneCallback done)
{
    m_engine->write(name, value, watchAnswer(context, doneAnswer(std::move(done))));
}

void SecretStore::remove(const QString &name, const QObject *context, DoneCallback done)
{
    m_engine->write(name, std::nullopt, watchAnswer(context, doneAnswer(std::move(done))));
}

void SecretStore::setValueIfAbsent(
    const QString &name, const QString &value, const QObject *context, DoneCallback done)
{
    m_engine->writeIfAbsent(name, value, watchAnswer(context, doneAnswer(std::move(done))));
}

bool SecretStore::waitForPendingWork(QDeadlineTimer deadline)
{
    return m_engine->waitForPendingWork(deadline);
}

void SecretStore::setKeyringTimeout(int milliseconds)
{
    m_engine->setTimeout(milliseconds);
}

bool SecretStore::usesKeyring() const
{
    return m_engine->usesKeyring();
}

QString SecretStore::filePath() const
{
    return m_engine->filePath();
}

SecretStore::AnswerCallback SecretStore::doneAnswer(DoneCallback done)
{
    if (!done)
        return {};
    return [done = std::move(done)](const std::optional<QString> &, bool kept) { done(kept); };
}

quint64 SecretStore::watchAnswer(const QObject *context, AnswerCallback callback)
{
    if (!context || !callback)
        return 0;
    const quint64 ticket = ++m_lastTicket;
    auto connection = std::make_shared<QMetaObject::Connection>();
    *connection = connect(
        this, &SecretStore::requestAnswered, context,
        [ticket, connection, callback = std::move(callback)](
            quint64 answered, const std::optional<QString> &value, bool kept) {
            if (answered != ticket)
                return;
            QObject::disconnect(*connection);
            callback(value, kept);
        },
        Qt::QueuedConnection);
    return ticket;
}

void SecretStore::answer(quint64 ticket, const std::optional<QString> &value, bool kept)
{
    if (ticket)
        Q_EMIT requestAnswered(ticket, value, kept, QPrivateSignal());
}

void SecretStore::announce(const QString &name, const std::optional<QString> &value)
{
    Q_EMIT valueReady(name, value);
}
