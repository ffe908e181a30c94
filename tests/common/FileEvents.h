#pragma once

#include <QFile>
#include <QList>
#include <QString>

#include <cstdint>

#include <sys/inotify.h>
#include <unistd.h>

// The file-system events of one folder, as the kernel reports them, for tests that prove a name
// never goes missing or a file is never written under its final name: a kill can only come
// between two steps that such events tell apart. Linux only.
class FileEvents
{
public:
    struct Event
    {
        QString name;
        std::uint32_t mask = 0;
    };

    FileEvents(const QString &folder, std::uint32_t mask)
        : m_watcher(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC))
    {
        if (m_watcher >= 0
            && ::inotify_add_watch(m_watcher, QFile::encodeName(folder).constData(), mask) < 0) {
            ::close(m_watcher);
            m_watcher = -1;
        }
    }
    ~FileEvents()
    {
        if (m_watcher >= 0)
            ::close(m_watcher);
    }
    FileEvents(const FileEvents &) = delete;
    FileEvents &operator=(const FileEvents &) = delete;

    bool isWatching() const { return m_watcher >= 0; }

    // The events since the last call, in the order they came.
    QList<Event> take()
    {
        QList<Event> events;
        alignas(inotify_event) char buffer[4096];
        for (ssize_t length; (length = ::read(m_watcher, buffer, sizeof buffer)) > 0;) {
            for (char *at = buffer; at < buffer + length;) {
                const auto *event = reinterpret_cast<const inotify_event *>(at);
                events.append({ QString::fromUtf8(event->len ? event->name : ""), event->mask });
                at += sizeof(inotify_event) + event->len;
            }
        }
        return events;
    }

private:
    int m_watcher = -1;
};
