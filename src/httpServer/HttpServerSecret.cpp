/*
 * Keeps two kinds of small files, one with a secret and one with a port number, in a folder
 * private to the user, and compares secrets. Both path functions start from privateFolder(), and
 * an empty path from there makes write() fail, read() return nothing and remove() do nothing. The
 * port functions reuse the secret's reader and writer, so a port file gets the same ownership and
 * mode checks. No state is held between calls; the folder is looked up anew for each path.
 */
#include "HttpServerSecret.h"

#include <shared/DebugLog.h>

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QStandardPaths>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

constexpr qsizetype MaxSecretLength = 256;

// Uses lstat() so that a symbolic link is judged as a link and refused. An own folder with mode
// 0755 has 055 left under the mask 077, so it is tightened to 0700 and accepted if chmod()
// succeeds.
bool isPrivateFolder(const QByteArray &path)
{
    struct stat info = {};
    if (::lstat(path.constData(), &info) != 0 || !S_ISDIR(info.st_mode)
        || info.st_uid != ::geteuid())
        return false;
    return (info.st_mode & 077) == 0 || ::chmod(path.constData(), 0700) == 0;
}

QString privateFolder()
{
    const QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (!runtime.isEmpty() && isPrivateFolder(QFile::encodeName(runtime)))
        return runtime;

    const QString fallback
        = u"%1/quillery-desktop-%2"_s.arg(QDir::tempPath(), QString::number(::getuid()));
    const QByteArray encoded = QFile::encodeName(fallback);
    // An existing folder is no error here, because the ownership and mode check that follows
    // decides whether it may be used.
    if (::mkdir(encoded.constData(), 0700) != 0 && errno != EEXIST) {
        LOG_STANDARD << "cannot create" << fallback << std::strerror(errno);
        return {};
    }
    if (!isPrivateFolder(encoded)) {
        LOG_STANDARD << "refusing folder not private to this user:" << fallback;
        return {};
    }
    return fallback;
}

// True for empty text as well, so callers have to treat an empty result on its own. Uppercase
// digits are refused; toHex() writes lowercase.
bool isHex(const QByteArray &text)
{
    return std::all_of(text.cbegin(), text.cend(),
        [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

} // namespace

QString HttpServerSecret::filePath(quint16 port)
{
    const QString folder = privateFolder();
    if (folder.isEmpty())
        return {};
    return u"%1/quillery-desktop-%2-%3.secret"_s.arg(folder).arg(::getuid()).arg(port);
}

QString HttpServerSecret::portFilePath()
{
    const QString folder = privateFolder();
    if (folder.isEmpty())
        return {};
    return u"%1/quillery-desktop-%2.port"_s.arg(folder).arg(::getuid());
}

bool HttpServerSecret::writePort(quint16 port)
{
    return port != 0 && write(portFilePath(), QByteArray::number(port));
}

quint16 HttpServerSecret::readPort()
{
    // A port is written in decimal digits, which the secret's reader takes as they are.
    bool isNumber = false;
    // An empty read or text such as "1f90" fails the decimal conversion and gives 0, and so does
    // 70000, which is above 65535.
    const uint port = read(portFilePath()).toUInt(&isNumber);
    return isNumber && port <= 0xffff ? quint16(port) : 0;
}

void HttpServerSecret::removePort(quint16 port)
{
    if (port != 0)
        remove(portFilePath(), QByteArray::number(port));
}

QByteArray HttpServerSecret::generate()
{
    // Eight words of 32 bits are 32 bytes, which become 64 hex characters, well within
    // MaxSecretLength.
    std::array<quint32, 8> words {};
    QRandomGenerator::system()->fillRange(words.data(), qsizetype(words.size()));
    return QByteArray(reinterpret_cast<const char *>(words.data()), sizeof(words)).toHex();
}

bool HttpServerSecret::write(const QString &path, const QByteArray &secret)
{
    if (path.isEmpty())
        return false;
    const QByteArray encoded = QFile::encodeName(path);
    // The old file has to go first, since O_EXCL below refuses any existing name. That way the new
    // file gets its own owner and mode instead of keeping those of an earlier one.
    if (::unlink(encoded.constData()) != 0 && errno != ENOENT) {
        LOG_STANDARD << "cannot remove old secret file" << path << std::strerror(errno);
        return false;
    }
    const int fd
        = ::open(encoded.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) {
        LOG_STANDARD << "cannot create secret file" << path << std::strerror(errno);
        return false;
    }
    // A short write counts as a failure, so that no partial secret stays behind.
    bool written = ::write(fd, secret.constData(), size_t(secret.size())) == secret.size();
    // close() stands first in the condition so that the descriptor is closed even when the write
    // failed.
    written = ::close(fd) == 0 && written;
    if (!written) {
        LOG_STANDARD << "cannot write secret file" << path;
        ::unlink(encoded.constData());
    }
    return written;
}

QByteArray HttpServerSecret::read(const QString &path)
{
    if (path.isEmpty())
        return {};
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return {};
    QByteArray secret;
    struct stat info = {};
    // Checks the opened descriptor, not the path, so the file examined is the very one that is
    // read.
    if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_uid == ::geteuid()
        && (info.st_mode & 077) == 0) {
        // The one extra byte reveals a file that is too long: a read of 257 bytes exceeds the
        // limit and yields an empty secret, not a cut one.
        secret.resize(MaxSecretLength + 1);
        const ssize_t length = ::read(fd, secret.data(), size_t(secret.size()));
        secret.resize(length > 0 && length <= MaxSecretLength ? qsizetype(length) : 0);
    } else {
        LOG_STANDARD << "ignoring secret file not private to this user:" << path;
    }
    ::close(fd);
    secret = secret.trimmed();
    return isHex(secret) ? secret : QByteArray();
}

void HttpServerSecret::remove(const QString &path, const QByteArray &secret)
{
    if (!path.isEmpty() && !secret.isEmpty() && read(path) == secret)
        ::unlink(QFile::encodeName(path).constData());
}

bool HttpServerSecret::matches(const QByteArray &expected, const QByteArray &given)
{
    // An instance without a secret matches nothing, not even an empty header.
    if (expected.isEmpty() || expected.size() != given.size())
        return false;
    unsigned char difference = 0;
    // Differences are gathered over the whole length with no early exit, so the time does not tell
    // where the first wrong byte is.
    for (qsizetype i = 0; i < expected.size(); ++i)
        difference |= static_cast<unsigned char>(expected.at(i) ^ given.at(i));
    return difference == 0;
}
