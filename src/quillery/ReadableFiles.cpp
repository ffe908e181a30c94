/*
 * Judges a path by what stat reports and by whether it lies on a kernel file system. The
 * constructor turns the mount table into a set of device numbers, and both queries reject a path
 * whose device is in it. On Linux they also compare the magic number from statfs. The set is not
 * refreshed, so kernel file systems mounted later are caught by their magic alone.
 */
#include "ReadableFiles.h"

#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <QList>

#if defined(Q_OS_UNIX)
#include <sys/stat.h>
#endif
#if defined(Q_OS_LINUX)
#include <linux/magic.h>
#include <sys/vfs.h>
#endif

using namespace Qt::StringLiterals;

namespace {

#if defined(Q_OS_LINUX)

// devtmpfs reports itself as tmpfs to statfs, so the mount table's names are needed as well.
bool isKernelFileSystemName(const QByteArray &type)
{
    static const QSet<QByteArray> names { "proc", "sysfs", "devtmpfs", "devpts", "debugfs",
        "tracefs", "securityfs", "cgroup", "cgroup2", "pstore", "bpf", "configfs", "fusectl",
        "efivarfs", "mqueue", "binfmt_misc", "selinuxfs", "rpc_pipefs", "nsfs" };
    return names.contains(type);
}

bool isKernelFileSystemMagic(qint64 type)
{
    static const QSet<qint64> magics { PROC_SUPER_MAGIC, SYSFS_MAGIC, DEVPTS_SUPER_MAGIC,
        DEBUGFS_MAGIC, TRACEFS_MAGIC, SECURITYFS_MAGIC, CGROUP_SUPER_MAGIC, CGROUP2_SUPER_MAGIC,
        PSTOREFS_MAGIC, BPF_FS_MAGIC, EFIVARFS_MAGIC, BINFMTFS_MAGIC, SELINUX_MAGIC, NSFS_MAGIC };
    return magics.contains(type);
}

// The mount table escapes blanks, tabs, new lines and backslashes as three octal digits.
QByteArray unescapeMountPoint(const QByteArray &field)
{
    QByteArray path;
    path.reserve(field.size());
    for (qsizetype i = 0; i < field.size(); ++i) {
        // Three characters must follow the backslash; otherwise it is copied as it stands.
        if (field.at(i) == '\\' && i + 3 < field.size()) {
            bool ok = false;
            // Octal 040 is 32, a blank, so "/mnt/my\040disk" becomes "/mnt/my disk".
            const int code = field.mid(i + 1, 3).toInt(&ok, 8);
            if (ok) {
                path.append(char(code));
                i += 3;
                continue;
            }
        }
        path.append(field.at(i));
    }
    return path;
}

#endif

} // namespace

ReadableFiles::ReadableFiles()
{
#if defined(Q_OS_LINUX)
    QFile mounts(u"/proc/self/mounts"_s);
    // Without the table the set stays empty, and the magic numbers alone tell kernel file systems.
    if (!mounts.open(QIODevice::ReadOnly))
        return;
    const QList<QByteArray> lines = mounts.readAll().split('\n');
    for (const QByteArray &line : lines) {
        // Splitting at blanks is sound because blanks inside a field are escaped. Field 1 is the
        // mount point, field 2 the type; the empty piece after the last new line has too few
        // fields and is skipped.
        const QList<QByteArray> fields = line.split(' ');
        if (fields.size() < 3 || !isKernelFileSystemName(fields.at(2)))
            continue;
        struct stat info;
        // The mount point's device number is the one that files on that file system report too,
        // which is what the queries compare.
        if (::stat(unescapeMountPoint(fields.at(1)).constData(), &info) == 0)
            m_kernelDevices.insert(quint64(info.st_dev));
    }
#endif
}

bool ReadableFiles::isOrdinaryFile(const QString &path) const
{
#if defined(Q_OS_UNIX)
    const QByteArray encoded = QFile::encodeName(path);
    struct stat info;
    // S_ISREG alone would not do, as files under /proc also report themselves as regular.
    if (::stat(encoded.constData(), &info) != 0 || !S_ISREG(info.st_mode)
        || m_kernelDevices.contains(quint64(info.st_dev)))
        return false;
#if defined(Q_OS_LINUX)
    struct statfs system;
    // A failing statfs does not reject the file; the tests above then decide.
    if (::statfs(encoded.constData(), &system) == 0 && isKernelFileSystemMagic(system.f_type))
        return false;
#endif
    return true;
#else
    return QFileInfo(path).isFile();
#endif
}

std::optional<ReadableFiles::Identity> ReadableFiles::ordinaryFolder(const QString &path) const
{
#if defined(Q_OS_UNIX)
    const QByteArray encoded = QFile::encodeName(path);
    struct stat info;
    if (::stat(encoded.constData(), &info) != 0 || !S_ISDIR(info.st_mode)
        || m_kernelDevices.contains(quint64(info.st_dev)))
        return std::nullopt;
#if defined(Q_OS_LINUX)
    struct statfs system;
    if (::statfs(encoded.constData(), &system) == 0 && isKernelFileSystemMagic(system.f_type))
        return std::nullopt;
#endif
    // Inode numbers are unique only within one device, so the identity needs both.
    return Identity(quint64(info.st_dev), quint64(info.st_ino));
#else
    const QFileInfo info(path);
    if (!info.isDir())
        return std::nullopt;
    // The canonical path has its links resolved, so different routes to one folder give the same
    // identity.
    return Identity(0, qHash(info.canonicalFilePath()));
#endif
}
