#pragma once

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>
#include <utility>

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>

// Entries of a folder that are no files to read, for tests that prove a walk or an import
// passes them by. POSIX only.
namespace SpecialFiles {

inline bool makeFifo(const QString &path)
{
    return ::mkfifo(QFile::encodeName(path).constData(), 0600) == 0;
}

// A bound Unix socket whose listener is gone: the entry stays.
inline bool makeSocket(const QString &path)
{
    const QByteArray name = QFile::encodeName(path);
    sockaddr_un address {};
    if (name.size() >= qsizetype(sizeof(address.sun_path)))
        return false;
    address.sun_family = AF_UNIX;
    std::copy(name.begin(), name.end(), address.sun_path);
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    if (fd < 0)
        return false;
    const bool bound = ::bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof(address)) == 0;
    ::close(fd);
    return bound;
}

// Two links that name each other.
inline bool makeLinkLoop(const QString &first, const QString &second)
{
    return QFile::link(second, first) && QFile::link(first, second);
}

// A character device like /dev/null; where the system refuses to make one, a link to it.
inline bool makeDevice(const QString &path)
{
    if (::mknod(QFile::encodeName(path).constData(), S_IFCHR | 0600, makedev(1, 3)) == 0)
        return true;
    return QFile::link(QStringLiteral("/dev/null"), path);
}

// Watches the FIFOs among the paths from a thread of its own: whoever opens one to read is let go
// at once (the FIFO is opened for writing and closed, so the reader meets its end) and counted. A
// test that counts no opening proves nothing tried to read them, and does not hang for ever when
// something did.
class FifoWatch final
{
public:
    explicit FifoWatch(const QStringList &paths)
    {
        for (const QString &path : paths) {
            const QByteArray name = QFile::encodeName(path);
            struct stat info;
            if (::lstat(name.constData(), &info) == 0 && S_ISFIFO(info.st_mode))
                m_paths.append(name);
        }
        m_thread = std::thread([this] { watch(); });
    }
    ~FifoWatch()
    {
        m_stop = true;
        m_thread.join();
    }
    FifoWatch(const FifoWatch &) = delete;
    FifoWatch &operator=(const FifoWatch &) = delete;

    int openings() const { return m_openings; }

private:
    void watch()
    {
        while (!m_stop) {
            for (const QByteArray &path : std::as_const(m_paths)) {
                // Opening for writing without blocking succeeds only while a reader has it open.
                const int fd = ::open(path.constData(), O_WRONLY | O_NONBLOCK);
                if (fd >= 0) {
                    ++m_openings;
                    ::close(fd);
                }
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    }

    QList<QByteArray> m_paths;
    std::atomic<bool> m_stop { false };
    std::atomic<int> m_openings { 0 };
    std::thread m_thread;
};

} // namespace SpecialFiles
