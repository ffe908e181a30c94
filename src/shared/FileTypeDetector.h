#pragma once

#include <QByteArray>
#include <QString>

class QIODevice;

// Recognises PDF and HTML content from the first 1024 bytes. Stateless; callable from any thread.
class FileTypeDetector
{
public:
    enum FileType {
        UnknownFile = 0,
        PdfFile = 1,
        HtmlFile = 2,
    };

    // Reads from the device's current position and leaves the bytes read consumed.
    FileType detectFileType(QIODevice *device) const;
    FileType detectFileType(const QByteArray &data) const;
    // UnknownFile when the file is missing or cannot be read.
    FileType detectFileType(const QString &path) const;

    // "pdf", "html", or empty for an unknown type.
    static QString suffixForFileType(FileType type);
};
