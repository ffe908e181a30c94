#include "Version.h"

#include <QStringList>

Version::Version(const QString &text)
{
    // Read numbers separated by dots until the first character that belongs to neither.
    QString number;
    for (const QChar c : text.trimmed()) {
        if (c.isDigit()) {
            number += c;
        } else if (c == QLatin1Char('.') && !number.isEmpty()) {
            m_parts.append(number.toInt());
            number.clear();
        } else {
            break;
        }
    }
    if (!number.isEmpty())
        m_parts.append(number.toInt());
}

Version::Version(int major, int minor, int patch) : m_parts{major, minor, patch} { }

QString Version::toString() const
{
    QStringList parts;
    parts.reserve(m_parts.size());
    for (int part : m_parts)
        parts.append(QString::number(part));
    return parts.join(QLatin1Char('.'));
}

int Version::compare(const Version &other) const
{
    const int count = qMax(m_parts.size(), other.m_parts.size());
    for (int i = 0; i < count; ++i) {
        if (part(i) != other.part(i))
            return part(i) < other.part(i) ? -1 : 1;
    }
    return 0;
}
