#include "Template.h"

using namespace Qt::StringLiterals;

Template::Template(const QHash<QString, QVariant> &values)
    : m_values(values)
{
}

void Template::setTagMarkers(const QString &opening, const QString &closing)
{
    m_openingMarker = opening;
    m_closingMarker = closing;
}

QVariant Template::rawHtml(const QString &html)
{
    return QVariant::fromValue(RawHtml { html });
}

QString Template::valueText(const QString &name) const
{
    const QVariant value = m_values.value(name);
    if (value.metaType() == QMetaType::fromType<RawHtml>())
        return value.value<RawHtml>().html;
    return value.toString().toHtmlEscaped().replace(u'\'', u"&#39;"_s);
}

QString Template::render(const QString &text) const
{
    if (m_openingMarker.isEmpty() || m_closingMarker.isEmpty())
        return text;
    QString result;
    result.reserve(text.size());
    qsizetype position = 0;
    while (true) {
        const qsizetype opening = text.indexOf(m_openingMarker, position);
        if (opening < 0)
            break;
        const qsizetype nameStart = opening + m_openingMarker.size();
        const qsizetype closing = text.indexOf(m_closingMarker, nameStart);
        if (closing < 0)
            break;
        result += QStringView(text).sliced(position, opening - position);
        result += valueText(text.sliced(nameStart, closing - nameStart));
        position = closing + m_closingMarker.size();
    }
    result += QStringView(text).sliced(position);
    return result;
}
