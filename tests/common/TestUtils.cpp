#include "TestUtils.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <unistd.h>

namespace TestUtils {

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool mountSmallDisk(const QString &folder, const QString &size)
{
    using namespace Qt::StringLiterals;
    return ::geteuid() == 0 && QDir().mkpath(folder)
        && QProcess::execute(u"mount"_s,
               { u"-t"_s, u"tmpfs"_s, u"-o"_s, u"size="_s + size, u"tmpfs"_s, folder })
        == 0;
}

void unmountDisk(const QString &folder)
{
    using namespace Qt::StringLiterals;
    QProcess::execute(u"umount"_s, { u"-l"_s, folder });
}

bool fillDisk(const QString &filler)
{
    QFile fill(filler);
    if (!fill.open(QIODevice::WriteOnly))
        return false;
    const QByteArray block(4096, '\0');
    while (fill.write(block) == block.size() && fill.flush()) { }
    return true;
}

} // namespace TestUtils
