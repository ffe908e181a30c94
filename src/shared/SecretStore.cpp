#include "SecretStore.h"

#include "DebugLog.h"
#include "Locations.h"
#include "ThreadSafeLazyInitializer.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>
#include <QStandardPaths>
#include <QThread>
#include <QWaitCondition>

#include <functional>
#include <memory>

#include <qt6keychain/keychain.h>

using namespace Qt::StringLiterals;

namespace {
ThreadSafeLazyInitializer<SecretStore> globalSecretStore([] {
    return new SecretStore(u"Quillery"_s, QString(),
        QStandardPaths::isTestModeEnabled() ? SecretStore::Backend::File
                                            : SecretStore::Backend::Automatic);
});

// All keyring jobs run on this one thread: the keychain library queues its jobs in an object
// that must keep living in a thread with a running event loop, whichever thread asks.
class KeyringThread
{
public:
    KeyringThread()
    {
        m_thread->setObjectName(u"keyring"_s);
        m_context->moveToThread(m_thread.get());
        m_thread->start();
    }
    ~KeyringThread()
    {
        m_thread->quit();
        // A keyring call stuck in a blocking system call must not hang the exit; the thread
        // is then left to the end of the process.
        if (!m_thread->wait(QDeadlineTimer(2000))) {
            m_context.release();
            m_thread.release();
        }
    }
    QObject *context() { return m_context.get(); }

private:
    std::unique_ptr<QThread> m_thread = std::make_unique<QThread>();
    std::unique_ptr<QObject> m_context = std::make_unique<QObject>();
};

KeyringThread &keyringThread()
{
    static KeyringThread thread;
    return thread;
}

struct KeyringReply
{
    bool finished = false;
    QKeychain::Error error = QKeychain::NoError;
    QString errorString;
    QString text;
};

struct PendingReply
{
    QMutex mutex;
    QWaitCondition finished;
    KeyringReply reply;
};

// Empty when the keyring did not answer in time; the job then ends on its own.
std::optional<KeyringReply> runKeyringJob(
    const std::function<QKeychain::Job *()> &makeJob, int timeout)
{
    auto pending = std::make_shared<PendingReply>();
    QMetaObject::invokeMethod(
        keyringThread().context(),
        [pending, makeJob] {
            QKeychain::Job *job = makeJob(); // deletes itself once finished
            QObject::connect(job, &QKeychain::Job::finished, job, [pending](QKeychain::Job *done) {
                QMutexLocker locker(&pending->mutex);
                pending->reply.finished = true;
                pending->reply.error = done->error();
                pending->reply.errorString = done->errorString();
                if (auto *read = qobject_cast<QKeychain::ReadPasswordJob *>(done))
                    pending->reply.text = read->textData();
                pending->finished.wakeAll();
            });
            job->start();
        },
        Qt::QueuedConnection);
    QMutexLocker locker(&pending->mutex);
    const QDeadlineTimer deadline(timeout);
    while (!pending->reply.finished && pending->finished.wait(&pending->mutex, deadline)) { }
    if (!pending->reply.finished)
        return std::nullopt;
    return pending->reply;
}
QString failureReason(const std::optional<KeyringReply> &reply)
{
    return reply ? reply->errorString : u"no answer in time"_s;
}
} // namespace

SecretStore::SecretStore(const QString &service, const QString &filePath, Backend backend)
    : m_service(service)
    , m_filePath(filePath)
    , m_backend(backend)
{
}

SecretStore::~SecretStore() = default;

SecretStore *SecretStore::global()
{
    return globalSecretStore.get();
}

QString SecretStore::filePath() const
{
    QMutexLocker locker(&m_mutex);
    return resolvedFilePath();
}

void SecretStore::setKeyringTimeout(int milliseconds)
{
    QMutexLocker locker(&m_mutex);
    m_timeout = milliseconds;
}

bool SecretStore::usesKeyring() const
{
    QMutexLocker locker(&m_mutex);
    return keyringUsable();
}

bool SecretStore::keyringUsable() const
{
    return m_backend != Backend::File && m_keyringState != KeyringState::Unavailable;
}

QString SecretStore::keyringFailed(const char *operation, const QString &reason)
{
    if (m_backend == Backend::Automatic)
        m_keyringState = KeyringState::Unavailable;
    return QString::fromLatin1(operation) + u" failed: "_s + reason;
}

std::optional<QString> SecretStore::value(const QString &name)
{
    QMutexLocker locker(&m_mutex);
    const auto cached = m_cache.constFind(name);
    if (cached != m_cache.cend())
        return *cached;

    std::optional<QString> result;
    QString failure;
    bool answered = true;
    if (keyringUsable()) {
        const std::optional<KeyringReply> reply = runKeyringJob(
            [this, name] {
                auto *job = new QKeychain::ReadPasswordJob(m_service);
                job->setKey(name);
                return job;
            },
            m_timeout);
        if (reply && reply->error == QKeychain::NoError) {
            m_keyringState = KeyringState::Available;
            result = reply->text;
        } else if (reply && reply->error == QKeychain::EntryNotFound) {
            m_keyringState = KeyringState::Available;
        } else {
            failure = keyringFailed("keyring read", failureReason(reply));
            answered = m_backend != Backend::Keyring;
        }
    }
    // A secret written while no keyring answered stays in the file until it is written again.
    if (!result && m_backend != Backend::Keyring)
        result = fileValue(name, &answered);
    if (answered)
        m_cache.insert(name, result);
    locker.unlock();
    if (!failure.isEmpty())
        LOG_STANDARD << m_service << name << failure;
    return result;
}

bool SecretStore::setValue(const QString &name, const QString &value)
{
    QMutexLocker locker(&m_mutex);
    bool stored = false;
    QString failure;
    if (keyringUsable()) {
        const std::optional<KeyringReply> reply = runKeyringJob(
            [this, name, value] {
                auto *job = new QKeychain::WritePasswordJob(m_service);
                job->setKey(name);
                job->setTextData(value);
                return job;
            },
            m_timeout);
        if (reply && reply->error == QKeychain::NoError) {
            m_keyringState = KeyringState::Available;
            stored = m_backend == Backend::Keyring || setFileValue(name, std::nullopt);
        } else {
            failure = keyringFailed("keyring write", failureReason(reply));
        }
    }
    if (!stored && m_backend != Backend::Keyring)
        stored = setFileValue(name, value);
    if (stored)
        m_cache.insert(name, value);
    else
        m_cache.remove(name);
    locker.unlock();
    if (!failure.isEmpty())
        LOG_STANDARD << m_service << name << failure;
    return stored;
}

bool SecretStore::remove(const QString &name)
{
    QMutexLocker locker(&m_mutex);
    bool removed = true;
    QString failure;
    if (keyringUsable()) {
        const std::optional<KeyringReply> reply = runKeyringJob(
            [this, name] {
                auto *job = new QKeychain::DeletePasswordJob(m_service);
                job->setKey(name);
                return job;
            },
            m_timeout);
        if (reply
            && (reply->error == QKeychain::NoError || reply->error == QKeychain::EntryNotFound)) {
            m_keyringState = KeyringState::Available;
        } else {
            failure = keyringFailed("keyring removal", failureReason(reply));
            removed = m_backend != Backend::Keyring;
        }
    }
    if (m_backend != Backend::Keyring)
        removed = setFileValue(name, std::nullopt) && removed;
    if (removed)
        m_cache.insert(name, std::nullopt);
    else
        m_cache.remove(name);
    locker.unlock();
    if (!failure.isEmpty())
        LOG_STANDARD << m_service << name << failure;
    return removed;
}

QString SecretStore::resolvedFilePath() const
{
    if (m_filePath.isEmpty())
        m_filePath = Locations::dataLocation() + u"/secrets.json"_s;
    return m_filePath;
}

QHash<QString, QString> SecretStore::readFile(bool *ok) const
{
    *ok = true;
    QHash<QString, QString> values;
    QFile file(resolvedFilePath());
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

bool SecretStore::writeFile(const QHash<QString, QString> &values) const
{
    const QString path = resolvedFilePath();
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

std::optional<QString> SecretStore::fileValue(const QString &name, bool *ok) const
{
    bool read = false;
    const QHash<QString, QString> values = readFile(&read);
    if (!read) {
        *ok = false;
        return std::nullopt;
    }
    const auto it = values.constFind(name);
    return it == values.cend() ? std::nullopt : std::optional<QString>(*it);
}

bool SecretStore::setFileValue(const QString &name, const std::optional<QString> &value) const
{
    bool read = false;
    QHash<QString, QString> values = readFile(&read);
    // An unreadable file is not overwritten: it may hold secrets that cannot be recovered.
    if (!read)
        return false;
    if (value) {
        if (values.value(name) == *value && values.contains(name))
            return true;
        values.insert(name, *value);
    } else if (!values.remove(name)) {
        return true;
    }
    return writeFile(values);
}
