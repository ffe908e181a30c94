#pragma once

#include <QMetaType>
#include <QString>
#include <QUuid>

namespace Quillery {

// Identifier of documents, annotations and other records. Written in lower case; foreign
// texts are read without regard to case. The null identifier is all zeros.
class Uuid
{
public:
    enum StringFormat {
        WithBraces = 0,    // {xxxxxxxx-xxxx-xxxx-xxxx-xxxxxxxxxxxx}, 38 characters
        WithoutBraces = 1, // 36 characters
        Id128 = 2,         // 32 hexadecimal digits
    };

    Uuid() = default;
    explicit Uuid(const QUuid &uuid) : m_uuid(uuid) { }

    static Uuid createUuid();
    // Accepts the three text forms in any case, blanks around them ignored; anything else gives
    // the null identifier and sets *ok to false.
    static Uuid fromString(const QString &text, bool *ok = nullptr);

    bool isNull() const { return m_uuid.isNull(); }
    QString toString(StringFormat format = WithBraces) const;
    QUuid toQUuid() const { return m_uuid; }

    friend bool operator==(const Uuid &a, const Uuid &b) { return a.m_uuid == b.m_uuid; }
    friend bool operator!=(const Uuid &a, const Uuid &b) { return a.m_uuid != b.m_uuid; }
    friend bool operator<(const Uuid &a, const Uuid &b) { return a.m_uuid < b.m_uuid; }

    static void registerMetaType();

private:
    static Uuid parse(const QString &trimmed);

    QUuid m_uuid;
};

size_t qHash(const Uuid &uuid, size_t seed = 0);

} // namespace Quillery

Q_DECLARE_METATYPE(Quillery::Uuid)
