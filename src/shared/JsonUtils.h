#pragma once

#include <QByteArray>
#include <QMap>
#include <QString>
#include <QVariant>

// JSON text to and from the toolkit's variants: objects are QVariantMaps, arrays QVariantLists.
// Any value may stand at the top, scalars included; integers keep all 64 bits. Any thread.
class JsonUtils
{
public:
    // An invalid variant when parsing fails; JSON null is a null variant that is valid.
    static QVariant parse(const QByteArray &json, bool *ok = nullptr);
    // An empty map when the text is not an object; ok still tells whether it parsed.
    static QVariantMap parseObject(const QByteArray &json, bool *ok = nullptr);
    static QVariantMap parseObject(const QString &json, bool *ok = nullptr);
    // An empty value removes the key.
    static void insertIfNotEmpty(
        QMap<QString, QVariant> *map, const QString &key, const QString &value);
    static QVariantMap fromKeyValue(const QString &key, const QVariant &value);
    static QByteArray prettyPrintJson(const QVariant &value);
};
