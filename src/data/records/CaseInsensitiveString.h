#pragma once

#include <QString>

namespace Quillery {

// A text that orders and compares without regard to case, keeping the text it was made from.
// Map keys of this type make "Physics" and "physics" one key.
class CaseInsensitiveString
{
public:
    CaseInsensitiveString() = default;
    CaseInsensitiveString(const QString &text)
        : m_text(text)
    {
    }

    const QString &string() const { return m_text; }
    operator QString() const { return m_text; }

    friend bool operator<(const CaseInsensitiveString &a, const CaseInsensitiveString &b)
    {
        return a.m_text.compare(b.m_text, Qt::CaseInsensitive) < 0;
    }
    friend bool operator==(const CaseInsensitiveString &a, const CaseInsensitiveString &b)
    {
        return a.m_text.compare(b.m_text, Qt::CaseInsensitive) == 0;
    }
    friend bool operator!=(const CaseInsensitiveString &a, const CaseInsensitiveString &b)
    {
        return !(a == b);
    }

private:
    QString m_text;
};

} // namespace Quillery
