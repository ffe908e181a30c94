#include "MoveJournal.h"

#include <shared/DebugLog.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QMutexLocker>

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

// The prefix of the names organiser jobs give their temporary copies; nothing else is ever
// removed on the journal's word.
constexpr QStringView temporaryPrefix = u".quillery-copy-";

// Whether the file's data reached the disk; a file that cannot be synced (EINVAL: a file system
// without a disk) counts as synced.
bool dataSynced(int descriptor)
{
    int synced;
    do
        synced = ::fdatasync(descriptor);
    while (synced != 0 && errno == EINTR);
    return synced == 0 || errno == EINVAL;
}

QString moveKey(const QString &hash, const QString &oldPath, const QString &newPath)
{
    return u"M\n"_s + hash + u'\n' + oldPath + u'\n' + newPath;
}

QString temporaryKey(const QString &path)
{
    return u"T\n"_s + path;
}

// One entry a line: paths may hold any character but the null one, and the JSON form keeps
// line ends and tabs inside its strings.
QByteArray line(const QStringList &fields)
{
    return QJsonDocument(QJsonArray::fromStringList(fields)).toJson(QJsonDocument::Compact) + '\n';
}

} // namespace

MoveJournal::MoveJournal(const QString &path)
    : m_path(path)
{
}

MoveJournal::~MoveJournal()
{
    if (m_descriptor >= 0)
        ::close(m_descriptor);
}

bool MoveJournal::open()
{
    if (m_descriptor >= 0)
        return true;
    const QString folder = QFileInfo(m_path).absolutePath();
    QDir().mkpath(folder);
    const QByteArray path = QFile::encodeName(m_path);
    const bool existed = ::access(path.constData(), F_OK) == 0;
    m_descriptor = ::open(path.constData(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    if (m_descriptor < 0) {
        LOG_STANDARD << "Cannot open the organiser's journal" << m_path;
        return false;
    }
    // A new journal's name goes to the disk too, else a power cut can take the whole file.
    if (!existed) {
        const int folderDescriptor
            = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (folderDescriptor >= 0) {
            ::fsync(folderDescriptor);
            ::close(folderDescriptor);
        }
    }
    return true;
}

bool MoveJournal::append(const QByteArray &text, bool toDisk)
{
    if (!open())
        return false;
    const char *data = text.constData();
    qsizetype size = text.size();
    while (size > 0) {
        const ssize_t written = ::write(m_descriptor, data, size_t(size));
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0) {
            LOG_STANDARD << "Cannot write the organiser's journal" << m_path;
            return false;
        }
        data += written;
        size -= written;
    }
    if (!toDisk)
        return true;
    if (!dataSynced(m_descriptor)) {
        LOG_STANDARD << "Cannot write the organiser's journal to the disk" << m_path;
        return false;
    }
    m_onDisk = true;
    return true;
}

bool MoveJournal::empty()
{
    if (::ftruncate(m_descriptor, 0) != 0) {
        LOG_STANDARD << "Cannot empty the organiser's journal" << m_path;
        return false;
    }
    // The next line noted goes to the disk at once, whether the emptying got there or not.
    m_onDisk = false;
    // Emptied on the disk too: else a power cut can bring back lines whose moves were saved
    // since and followed again, the next start then reading what they say over what is now.
    if (!dataSynced(m_descriptor)) {
        LOG_STANDARD << "Cannot write the organiser's emptied journal to the disk" << m_path;
        return false;
    }
    return true;
}

void MoveJournal::emptyWhenSettled()
{
    if (!m_open.isEmpty() || m_holds > 0 || m_descriptor < 0)
        return;
    empty();
}

void MoveJournal::hold()
{
    const QMutexLocker locker(&m_mutex);
    ++m_holds;
}

void MoveJournal::release()
{
    const QMutexLocker locker(&m_mutex);
    if (m_holds > 0)
        --m_holds;
    emptyWhenSettled();
}

bool MoveJournal::noteMove(const Move &move)
{
    return noteMoves({ move });
}

bool MoveJournal::noteMoves(const QList<Move> &moves)
{
    if (moves.isEmpty())
        return true;
    QByteArray lines;
    for (const Move &move : moves)
        lines += line({ u"M"_s, move.hash, move.oldPath, move.newPath });
    const QMutexLocker locker(&m_mutex);
    if (!append(lines, true))
        return false;
    for (const Move &move : moves)
        ++m_open[moveKey(move.hash, move.oldPath, move.newPath)];
    return true;
}

void MoveJournal::settle(const QString &hash, const QString &oldPath, const QString &newPath)
{
    const QMutexLocker locker(&m_mutex);
    const auto open = m_open.find(moveKey(hash, oldPath, newPath));
    if (open == m_open.end())
        return;
    if (--open.value() == 0)
        m_open.erase(open);
    emptyWhenSettled();
}

void MoveJournal::keepUntilNextStart(const Move &move)
{
    const QMutexLocker locker(&m_mutex);
    ++m_open[moveKey(move.hash, move.oldPath, move.newPath)];
}

bool MoveJournal::noteTemporary(const QString &path)
{
    const QMutexLocker locker(&m_mutex);
    if (!append(line({ u"T"_s, path }), !m_onDisk))
        return false;
    ++m_open[temporaryKey(path)];
    return true;
}

void MoveJournal::temporaryGone(const QString &path)
{
    const QMutexLocker locker(&m_mutex);
    const auto open = m_open.find(temporaryKey(path));
    if (open == m_open.end())
        return;
    if (--open.value() == 0)
        m_open.erase(open);
    emptyWhenSettled();
}

QList<MoveJournal::Move> MoveJournal::takeInterrupted()
{
    const QMutexLocker locker(&m_mutex);
    QList<Move> moves;
    QFile file(m_path);
    if (!file.open(QIODevice::ReadOnly)) {
        m_sweepDue = true;
        return moves;
    }
    m_sweepDue = file.size() > 0;
    while (!file.atEnd()) {
        // A line cut short by the stop reads as no array and is passed over.
        const QJsonArray fields = QJsonDocument::fromJson(file.readLine()).array();
        const QString kind = fields.at(0).toString();
        if (kind == u"M"_s && fields.size() == 4) {
            moves.append(
                { fields.at(1).toString(), fields.at(2).toString(), fields.at(3).toString() });
        } else if (kind == u"T"_s && fields.size() == 2) {
            const QString temporary = fields.at(1).toString();
            if (QFileInfo(temporary).fileName().startsWith(temporaryPrefix)
                && QFile::remove(temporary))
                LOG_STANDARD << "Removed the unfinished copy" << temporary;
        }
    }
    return moves;
}

void MoveJournal::recovered()
{
    const QMutexLocker locker(&m_mutex);
    if (!m_open.isEmpty())
        return;
    if (m_descriptor >= 0)
        empty();
    else if (m_sweepDue)
        QFile::remove(m_path); // made again by sweepDone(), else the next start sweeps too
}

void MoveJournal::sweepDone()
{
    const QMutexLocker locker(&m_mutex);
    m_sweepDue = false;
    open();
}
