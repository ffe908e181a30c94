#pragma once

#include <QMutex>
#include <QStringList>
#include <QTextStream>
#include <QVariant>

// Writes the items of one log entry. Each item takes the log's mutex on its own, so entries of
// two threads may interleave item by item but never within an item. A null stream discards.
class ThreadSafeTextStreamWriter
{
public:
    ThreadSafeTextStreamWriter(QTextStream *stream, QMutex *mutex) : m_stream(stream), m_mutex(mutex)
    {
    }
    ThreadSafeTextStreamWriter(const ThreadSafeTextStreamWriter &) = default;
    ThreadSafeTextStreamWriter &operator=(const ThreadSafeTextStreamWriter &) = default;
    ~ThreadSafeTextStreamWriter()
    {
        if (!m_stream)
            return;
        if (m_mutex)
            m_mutex->lock();
        m_stream->flush();
        if (m_mutex)
            m_mutex->unlock();
    }

    bool isActive() const { return m_stream != nullptr; }

    template<typename T>
    ThreadSafeTextStreamWriter &operator<<(const T &item)
    {
        if (!m_stream)
            return *this;
        if (m_mutex)
            m_mutex->lock();
        *m_stream << item << ' ';
        if (m_mutex)
            m_mutex->unlock();
        return *this;
    }
    ThreadSafeTextStreamWriter &operator<<(QTextStream &(*manipulator)(QTextStream &))
    {
        if (!m_stream)
            return *this;
        if (m_mutex)
            m_mutex->lock();
        *m_stream << manipulator << ' ';
        if (m_mutex)
            m_mutex->unlock();
        return *this;
    }
    ThreadSafeTextStreamWriter &operator<<(bool value)
    {
        return *this << (value ? "true" : "false");
    }
    ThreadSafeTextStreamWriter &operator<<(const QStringList &list)
    {
        return *this << (QLatin1Char('(') + list.join(QLatin1String(", ")) + QLatin1Char(')'));
    }
    ThreadSafeTextStreamWriter &operator<<(const QVariant &value) { return *this << value.toString(); }

private:
    QTextStream *m_stream;
    QMutex *m_mutex;
};
