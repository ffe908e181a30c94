#include "SecureHash.h"

#include <QFile>
#include <QIODevice>

SecureHash::SecureHash(QCryptographicHash::Algorithm algorithm)
    : m_algorithm(algorithm)
{
}

QString SecureHash::hash(const QByteArray &bytes) const
{
    return QString::fromLatin1(QCryptographicHash::hash(bytes, m_algorithm).toHex());
}

QString SecureHash::hash(QIODevice *device) const
{
    QCryptographicHash digest(m_algorithm);
    char buffer[4096];
    while (!device->atEnd()) {
        const qint64 read = device->read(buffer, sizeof buffer);
        // The digest of part of the contents would name other contents: a failed read gives
        // no digest, as an unreadable file does. A device with nothing more to give ends it.
        if (read < 0)
            return QString();
        if (read == 0)
            break;
        digest.addData(QByteArrayView(buffer, read));
    }
    return QString::fromLatin1(digest.result().toHex());
}

QString SecureHash::fileHash(const QString &path) const
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    return hash(&file);
}

bool SecureHash::isValidSha1(const QString &text)
{
    return text.size() == 40 && isHexString(text);
}

bool SecureHash::isValidSha256(const QString &text)
{
    return text.size() == 64 && isHexString(text);
}

bool isHexChar(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= u'0' && u <= u'9') || (u >= u'a' && u <= u'f') || (u >= u'A' && u <= u'F');
}

bool isHexString(const QString &text)
{
    for (QChar c : text) {
        if (!isHexChar(c))
            return false;
    }
    return true;
}
