#pragma once

#include <QString>

// Byte counts for progress and error texts ("512 bytes", "1.5 KB", "3.25 MB").
class QuilleryLocale
{
public:
    QuilleryLocale() = default;
    // precision: digits after the point for KB and MB. There is no unit above MB.
    QString formatByteSize(quint64 bytes, int precision) const;
};
