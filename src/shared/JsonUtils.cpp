#include "JsonUtils.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QJsonValue>

using namespace Qt::StringLiterals;

QVariant JsonUtils::parse(const QByteArray &json, bool *ok)
{
    QJsonParseError error;
    QJsonDocument document = QJsonDocument::fromJson(json, &error);
    QVariant result;
    if (error.error == QJsonParseError::NoError) {
        result = document.isObject() ? QVariant(document.object().toVariantMap())
                                     : QVariant(document.array().toVariantList());
    } else {
        // The document holds only an object or an array: a scalar is read as the single
        // element of an array.
        document = QJsonDocument::fromJson('[' + json + ']', &error);
        if (error.error == QJsonParseError::NoError && document.array().size() == 1)
            result = document.array().first().toVariant();
    }
    if (ok)
        *ok = result.isValid();
    return result;
}

QVariantMap JsonUtils::parseObject(const QByteArray &json, bool *ok)
{
    return parse(json, ok).toMap();
}

QVariantMap JsonUtils::parseObject(const QString &json, bool *ok)
{
    return parseObject(json.toUtf8(), ok);
}

void JsonUtils::insertIfNotEmpty(
    QMap<QString, QVariant> *map, const QString &key, const QString &value)
{
    map->remove(key);
    if (!value.isEmpty())
        map->insert(key, value);
}

QVariantMap JsonUtils::fromKeyValue(const QString &key, const QVariant &value)
{
    QVariantMap map;
    map.insert(key, value);
    return map;
}

QByteArray JsonUtils::prettyPrintJson(const QVariant &value)
{
    const QJsonValue json = QJsonValue::fromVariant(value);
    if (json.isObject())
        return QJsonDocument(json.toObject()).toJson(QJsonDocument::Indented);
    if (json.isArray())
        return QJsonDocument(json.toArray()).toJson(QJsonDocument::Indented);
    const QByteArray wrapped = QJsonDocument(QJsonArray { json }).toJson(QJsonDocument::Compact);
    return wrapped.mid(1, wrapped.size() - 2);
}
