#pragma once

#include <QHash>
#include <QMetaType>
#include <QString>
#include <QVariant>

// Fills named tags ("{{name}}" by default) in a text. Values are HTML-escaped, because the
// output is shown in web views; a value made with rawHtml() is inserted as it is.
class Template
{
public:
    struct RawHtml
    {
        QString html;
    };

    explicit Template(const QHash<QString, QVariant> &values);
    void setTagMarkers(const QString &opening, const QString &closing);
    // A tag without a value renders as nothing; an unclosed tag ends the rendering and stays.
    QString render(const QString &text) const;

    static QVariant rawHtml(const QString &html);

private:
    QString valueText(const QString &name) const;

    QHash<QString, QVariant> m_values;
    QString m_openingMarker = QStringLiteral("{{");
    QString m_closingMarker = QStringLiteral("}}");
};

Q_DECLARE_METATYPE(Template::RawHtml)
