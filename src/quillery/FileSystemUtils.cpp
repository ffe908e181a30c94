/*
 * Stateless helpers over Qt's file classes that report failure through what they return.
 */
#include "FileSystemUtils.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryFile>

QDir FileSystemUtils::createDir(const QString &path)
{
    return QDir(path);
}

bool FileSystemUtils::fileContentsEqual(const QFileInfo &a, const QFileInfo &b)
{
    if (!a.isFile() || !b.isFile() || a.size() != b.size())
        return false;
    QFile first(a.absoluteFilePath());
    QFile second(b.absoluteFilePath());
    if (!first.open(QIODevice::ReadOnly) || !second.open(QIODevice::ReadOnly))
        return false;
    constexpr qint64 chunkSize = 64 * 1024;
    while (!first.atEnd()) {
        const QByteArray left = first.read(chunkSize);
        const QByteArray right = second.read(chunkSize);
        if (left != right)
            return false;
        // A read can yield nothing although atEnd() was false, as after an error; without this
        // exit two empty chunks would compare equal for ever.
        if (left.isEmpty())
            break;
    }
    // Bytes left in the second file mean that it grew after the sizes were compared.
    return second.atEnd();
}

QString FileSystemUtils::readTextFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(file.readAll());
}

bool FileSystemUtils::removeDirContents(const QString &path)
{
    QDir dir(path);
    if (!dir.exists())
        return false;
    bool removed = true;
    const QFileInfoList entries
        = dir.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    // The removal stands left of && so that it still runs after an earlier failure. A link to a
    // folder goes to QFile::remove, which drops only the link; removeRecursively would empty the
    // folder behind it.
    for (const QFileInfo &entry : entries) {
        if (entry.isDir() && !entry.isSymLink())
            removed = QDir(entry.absoluteFilePath()).removeRecursively() && removed;
        else
            removed = QFile::remove(entry.absoluteFilePath()) && removed;
    }
    return removed;
}

bool FileSystemUtils::canCreateFilesIn(const QString &folder)
{
    if (folder.isEmpty())
        return false;
    QString existing = QDir::cleanPath(QDir(folder).absolutePath());
    // With only /a present, /a/b/c climbs to /a/b and stops at /a.
    while (!QFileInfo::exists(existing)) {
        const QString parent = QFileInfo(existing).absolutePath();
        // A root is its own parent, so a root that does not exist ends the climb here.
        if (parent == existing)
            return false;
        existing = parent;
    }
    if (!QFileInfo(existing).isDir())
        return false;
    // The probe file is deleted again when this object goes out of scope.
    QTemporaryFile probe(existing + QLatin1String("/.quillery-write-check-XXXXXX"));
    return probe.open();
}

QString FileSystemUtils::tempFileTemplate(const QString &base, const QString &suffix)
{
    return QDir::tempPath() + QLatin1Char('/') + base + QLatin1String("-XXXXXX") + suffix;
}

bool FileSystemUtils::createFileWithText(const QString &path, const QString &text)
{
    QFile file(path);
    const QByteArray bytes = text.toUtf8();
    // write() may only fill QFile's buffer; flush() hands the bytes to the system, so that a full
    // disk shows in the result instead of going unnoticed at closing.
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate)
        && file.write(bytes) == bytes.size() && file.flush();
}

bool FileSystemUtils::isAbsolutePath(const QString &path)
{
    // A drive-letter path parses as a URL with a one-letter scheme.
    static const QRegularExpression drivePath(QStringLiteral("\\A[A-Za-z]:[\\\\/]"));
    // "C:/x" matches the pattern; "C:x" does not, since it is relative to the drive's current
    // folder.
    return QDir::isAbsolutePath(path) || drivePath.match(path).hasMatch();
}
