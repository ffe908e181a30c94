#pragma once

#include <QCryptographicHash>
#include <QString>

class QIODevice;

// Hexadecimal digests of bytes, devices and files. Holds no shared state: use it on any thread.
class SecureHash
{
public:
    explicit SecureHash(QCryptographicHash::Algorithm algorithm);

    // Lower-case hexadecimal digests.
    QString hash(const QByteArray &bytes) const;
    // Everything the device yields from its current position to its end; empty when a read
    // fails before the end.
    QString hash(QIODevice *device) const;
    // Empty when the file cannot be opened or read.
    QString fileHash(const QString &path) const;

    // 40 (SHA-1) or 64 (SHA-256) hexadecimal digits of either case.
    static bool isValidSha1(const QString &text);
    static bool isValidSha256(const QString &text);

private:
    QCryptographicHash::Algorithm m_algorithm;
};

bool isHexChar(QChar c);
// True also for an empty text.
bool isHexString(const QString &text);
