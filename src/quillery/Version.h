#pragma once

#include <QList>
#include <QString>

// A program or system version of dotted numbers ("1.10.2"). Missing parts compare as 0, so
// "1.2" equals "1.2.0"; text after the numbers ("3.2.0-4-amd64") is ignored.
class Version
{
public:
    Version() = default;
    explicit Version(const QString &text);
    Version(int major, int minor, int patch);

    bool isEmpty() const { return m_parts.isEmpty(); }
    // A version read from text that holds no number is not valid.
    bool isValid() const { return !isEmpty(); }
    // 0 for a version that is not valid.
    int majorVersion() const { return major(); }
    int major() const { return part(0); }
    int minor() const { return part(1); }
    int patch() const { return part(2); }
    QList<int> parts() const { return m_parts; }
    QString toString() const;

    bool operator<(const Version &other) const { return compare(other) < 0; }
    bool operator>(const Version &other) const { return compare(other) > 0; }
    bool operator<=(const Version &other) const { return compare(other) <= 0; }
    bool operator>=(const Version &other) const { return compare(other) >= 0; }
    bool operator==(const Version &other) const { return compare(other) == 0; }
    bool operator!=(const Version &other) const { return compare(other) != 0; }

private:
    int part(int index) const { return index < m_parts.size() ? m_parts.at(index) : 0; }
    int compare(const Version &other) const;

    QList<int> m_parts;
};
