#include "FileTypeDetector.h"

#include <QBuffer>
#include <QFile>
#include <QIODevice>

using namespace Qt::StringLiterals;

namespace {
constexpr int sniffLength = 1024;
}

FileTypeDetector::FileType FileTypeDetector::detectFileType(QIODevice *device) const
{
    if (!device)
        return UnknownFile;
    QByteArray buffer(sniffLength, '\0');
    const qint64 bytesRead = device->read(buffer.data(), sniffLength);
    if (bytesRead >= 4 && buffer.contains("%PDF"))
        return PdfFile;

    // Text ends at the first zero byte, also inside the bytes read.
    const QString text
        = QString::fromLatin1(buffer.constData(), qstrnlen(buffer.constData(), sniffLength));
    if (text.contains(u"<html>"_s, Qt::CaseInsensitive)
        || text.contains(u"DOCTYPE html"_s, Qt::CaseInsensitive))
        return HtmlFile;
    return UnknownFile;
}

FileTypeDetector::FileType FileTypeDetector::detectFileType(const QByteArray &data) const
{
    QBuffer buffer;
    buffer.setData(data);
    if (!buffer.open(QIODevice::ReadOnly))
        return UnknownFile;
    return detectFileType(&buffer);
}

FileTypeDetector::FileType FileTypeDetector::detectFileType(const QString &path) const
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return UnknownFile;
    return detectFileType(&file);
}

QString FileTypeDetector::suffixForFileType(FileType type)
{
    switch (type) {
    case PdfFile:
        return u"pdf"_s;
    case HtmlFile:
        return u"html"_s;
    case UnknownFile:
        break;
    }
    return QString();
}
