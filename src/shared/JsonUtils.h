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
    // An invalid variant when parsing fails; JSON null is a null variant that is valid. Strings
    // must escape control characters; a \u escape of half a surrogate pair without its other
    // half reads as U+FFFD. Integers beyond 64 bits are doubles; a number beyond the largest
    // double is that double, one below the smallest is 0.0 or the nearest tiny double.
    static QVariant parse(const QByteArray &json, bool *ok = nullptr);
    // An empty map when the text is not an object; ok still tells whether it parsed.
    static QVariantMap parseObject(const QByteArray &json, bool *ok = nullptr);
    static QVariantMap parseObject(const QString &json, bool *ok = nullptr);
    // An empty value removes the key.
    static void insertIfNotEmpty(
        QMap<QString, QVariant> *map, const QString &key, const QString &value);
    static QVariantMap fromKeyValue(const QString &key, const QVariant &value);
    static QByteArray prettyPrintJson(const QVariant &value);
    // The one-line shape the program has always stored in documents and sent to its peers:
    // "{ "key" : value, ... }", "[ a, b ]", "{  }" for an empty object, keys in order, strings in
    // ASCII with \u escapes (control characters and nul too); a number with a fraction keeps 6
    // significant digits and a whole double ends in ".0".
    static QString serialize(const QVariant &value);
    // The bytes QJsonDocument writes in its compact form for a map or list as
    // QJsonDocument::fromVariant converts it (any other value as it stands inside such a list),
    // written in one pass.
    static QByteArray toCompactJson(const QVariant &value);
};
