#include "JsonUtils.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QJsonValue>

using namespace Qt::StringLiterals;

namespace {

void appendString(QString &out, const QString &text)
{
    static const char hex[] = "0123456789abcdef";
    out.append(u'"');
    for (const QChar c : text) {
        const char16_t code = c.unicode();
        if (code == 0)
            break;
        if (code >= 0x80) {
            const char16_t escape[] = { u'\\', u'u', char16_t(hex[(code >> 12) & 0xF]),
                char16_t(hex[(code >> 8) & 0xF]), char16_t(hex[(code >> 4) & 0xF]),
                char16_t(hex[code & 0xF]) };
            out.append(reinterpret_cast<const QChar *>(escape), 6);
            continue;
        }
        switch (code) {
        case u'\\': out.append(u"\\\\"_s); break;
        case u'"': out.append(u"\\\""_s); break;
        case u'\b': out.append(u"\\b"_s); break;
        case u'\f': out.append(u"\\f"_s); break;
        case u'\n': out.append(u"\\n"_s); break;
        case u'\r': out.append(u"\\r"_s); break;
        case u'\t': out.append(u"\\t"_s); break;
        default: out.append(c);
        }
    }
    out.append(u'"');
}

QString serializeDouble(double value)
{
    QString digits = QString::number(value, 'g', 6);
    if (!digits.contains(u'.') && !digits.contains(u'e'))
        digits.append(u".0"_s);
    return digits;
}


void appendJson(QString &out, const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::QVariantMap: {
        const QVariantMap map = value.toMap();
        out.append(u"{ "_s);
        bool first = true;
        for (auto it = map.cbegin(); it != map.cend(); ++it) {
            if (!first)
                out.append(u", "_s);
            first = false;
            appendString(out, it.key());
            out.append(u" : "_s);
            appendJson(out, it.value());
        }
        out.append(u" }"_s);
        return;
    }
    case QMetaType::QVariantList:
    case QMetaType::QStringList: {
        const QVariantList list = value.toList();
        out.append(u"[ "_s);
        for (qsizetype i = 0; i < list.size(); ++i) {
            if (i > 0)
                out.append(u", "_s);
            appendJson(out, list.at(i));
        }
        out.append(u" ]"_s);
        return;
    }
    case QMetaType::Bool:
        out.append(value.toBool() ? u"true"_s : u"false"_s);
        return;
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
        out.append(value.toString());
        return;
    case QMetaType::Double:
    case QMetaType::Float:
        out.append(serializeDouble(value.toDouble()));
        return;
    case QMetaType::UnknownType:
    case QMetaType::Nullptr:
        out.append(u"null"_s);
        return;
    default:
        if (value.isNull() && !value.canConvert<QString>())
            out.append(u"null"_s);
        else
            appendString(out, value.toString());
    }
}

} // namespace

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

QString JsonUtils::serialize(const QVariant &value)
{
    QString out;
    appendJson(out, value);
    return out;
}
