/*
 * Chooses the unit by size and divides as double to keep the fraction: 1536 at precision 1 gives
 * "1.5 KB".
 */
#include "QuilleryLocale.h"

using namespace Qt::StringLiterals;

QString QuilleryLocale::formatByteSize(quint64 bytes, int precision) const
{
    if (bytes < 1024)
        return u"%1 bytes"_s.arg(bytes);
    if (bytes <= 0xFFFFF)
        return u"%1 KB"_s.arg(double(bytes) / 1024, 0, 'f', precision);
    return u"%1 MB"_s.arg(double(bytes) / 1024 / 1024, 0, 'f', precision);
}
