#include "BenchUtils.h"

#include <QFile>
#include <QFileInfo>

#include <cstdio>

#include <sys/resource.h>

using namespace Qt::StringLiterals;

namespace BenchUtils {

double peakResidentMiB()
{
    rusage usage {};
    if (getrusage(RUSAGE_SELF, &usage) != 0)
        return -1;
    return double(usage.ru_maxrss) / 1024.0; // kilobytes on Linux
}

void printLine(const QString &line)
{
    static QFile out;
    if (!out.isOpen() && !out.open(stdout, QIODevice::WriteOnly | QIODevice::Unbuffered))
        return;
    out.write((line + u'\n').toUtf8());
}

bool splitLibraryPath(const QString &filePath, QString *dataDirectory, QString *key)
{
    const QFileInfo info(filePath);
    const QString suffix = u".sqlite"_s;
    if (!info.fileName().endsWith(suffix) || info.fileName().size() == suffix.size())
        return false;
    *dataDirectory = info.absolutePath();
    *key = info.fileName().chopped(suffix.size());
    return true;
}

} // namespace BenchUtils
