#pragma once

#include <shared/SecretStore.h>

#include <QHash>
#include <QList>
#include <QMutex>
#include <QString>
#include <QTimer>

#include <functional>
#include <memory>
#include <optional>

// A keyring for SecretStore tests that answers when the test says so: requests are held back
// until the test answers them, answered at once, after a delay, or with an error. An entry
// changes when its request is answered, as in a real keyring.
class FakeKeyring final : public SecretStore::Keyring
{
public:
    enum class Mode { Hold, Answer, Delay, Fail };

    // Shared by the test and the keyring, which the store owns; it outlives both.
    class Control
    {
    public:
        explicit Control(Mode mode = Mode::Answer, int delay = 0)
            : m_mode(mode)
            , m_delay(delay)
        {
        }
        void setMode(Mode mode)
        {
            QMutexLocker locker(&m_mutex);
            m_mode = mode;
        }
        void setEntry(const QString &name, const std::optional<QString> &value)
        {
            QMutexLocker locker(&m_mutex);
            if (value)
                m_entries.insert(name, *value);
            else
                m_entries.remove(name);
        }
        std::optional<QString> entry(const QString &name) const
        {
            QMutexLocker locker(&m_mutex);
            const auto it = m_entries.constFind(name);
            return it == m_entries.cend() ? std::nullopt : std::optional<QString>(*it);
        }
        int held() const
        {
            QMutexLocker locker(&m_mutex);
            return m_held.size();
        }
        int requests() const
        {
            QMutexLocker locker(&m_mutex);
            return m_requests;
        }
        // Answers the held requests, in the order they came, on the calling thread.
        void answerHeld()
        {
            QList<std::function<void()>> held;
            {
                QMutexLocker locker(&m_mutex);
                held.swap(m_held);
            }
            for (const std::function<void()> &answer : std::as_const(held))
                answer();
        }

    private:
        friend class FakeKeyring;
        void handle(std::function<Answer()> apply, Callback done)
        {
            QMutexLocker locker(&m_mutex);
            ++m_requests;
            auto answer = [apply, done] { done(apply()); };
            switch (m_mode) {
            case Mode::Hold:
                m_held.append(answer);
                return;
            case Mode::Delay:
                // The store calls on its own thread, which runs an event loop.
                QTimer::singleShot(m_delay, answer);
                return;
            case Mode::Fail:
                locker.unlock();
                done({ Status::Failed, QString(), QStringLiteral("the keyring is locked") });
                return;
            case Mode::Answer:
                locker.unlock();
                answer();
                return;
            }
        }

        mutable QMutex m_mutex;
        Mode m_mode;
        int m_delay;
        QHash<QString, QString> m_entries;
        QList<std::function<void()>> m_held;
        int m_requests = 0;
    };

    explicit FakeKeyring(std::shared_ptr<Control> control)
        : m_control(std::move(control))
    {
    }

    void read(const QString &name, Callback done) override
    {
        m_control->handle(
            [control = m_control, name] {
                const std::optional<QString> value = control->entry(name);
                return value ? Answer { Status::Done, *value, QString() }
                             : Answer { Status::NotFound, QString(), QString() };
            },
            std::move(done));
    }
    void write(const QString &name, const QString &value, Callback done) override
    {
        m_control->handle(
            [control = m_control, name, value] {
                control->setEntry(name, value);
                return Answer { Status::Done, QString(), QString() };
            },
            std::move(done));
    }
    void remove(const QString &name, Callback done) override
    {
        m_control->handle(
            [control = m_control, name] {
                const bool found = control->entry(name).has_value();
                control->setEntry(name, std::nullopt);
                return Answer { found ? Status::Done : Status::NotFound, QString(), QString() };
            },
            std::move(done));
    }

private:
    std::shared_ptr<Control> m_control;
};
