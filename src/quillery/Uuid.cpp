#include "Uuid.h"

#include <QRegularExpression>

namespace Quillery {

Uuid Uuid::createUuid()
{
    return Uuid(QUuid::createUuid());
}

Uuid Uuid::fromString(const QString &text, bool *ok)
{
    const QString trimmed = text.trimmed();
    // QUuid alone ignores whatever follows the 36 characters it reads.
    static const QRegularExpression forms(
        QStringLiteral("^(\\{[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}\\}"
                       "|[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}"
                       "|[0-9a-f]{32})$"),
        QRegularExpression::CaseInsensitiveOption);
    const bool valid = forms.match(trimmed).hasMatch();
    if (ok)
        *ok = valid;
    return valid ? parse(trimmed) : Uuid();
}

Uuid Uuid::parse(const QString &trimmed)
{
    if (trimmed.size() == 32) {
        // QUuid does not read the bare form; put the hyphens in.
        QString withHyphens = trimmed;
        withHyphens.insert(20, QLatin1Char('-'));
        withHyphens.insert(16, QLatin1Char('-'));
        withHyphens.insert(12, QLatin1Char('-'));
        withHyphens.insert(8, QLatin1Char('-'));
        return Uuid(QUuid::fromString(withHyphens));
    }
    return Uuid(QUuid::fromString(trimmed));
}

QString Uuid::toString(StringFormat format) const
{
    switch (format) {
    case WithoutBraces:
        return m_uuid.toString(QUuid::WithoutBraces);
    case Id128:
        return m_uuid.toString(QUuid::Id128);
    case WithBraces:
        break;
    }
    return m_uuid.toString(QUuid::WithBraces);
}

void Uuid::registerMetaType()
{
    qRegisterMetaType<Quillery::Uuid>("Quillery::Uuid");
}

size_t qHash(const Uuid &uuid, size_t seed)
{
    return qHash(uuid.toQUuid(), seed);
}

} // namespace Quillery
