#include "JsonUtils.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QJsonValue>
#include <QStringDecoder>

#include <algorithm>
#include <cmath>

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

// Reads JSON text straight into variants of the types QJsonValue::toVariant gives (integers
// as qlonglong, other numbers as double, null as nullptr), without building a JSON document
// first: a large request body is read in about half the time.
class VariantReader
{
public:
    explicit VariantReader(const QByteArray &json)
        : m_at(json.constData())
        , m_end(json.constData() + json.size())
    {
    }

    // An invalid variant unless the whole text is one JSON value.
    QVariant read()
    {
        QVariant value;
        skipSpace();
        if (!readValue(&value, 0))
            return {};
        skipSpace();
        return m_at == m_end ? value : QVariant();
    }

private:
    // As deep as QJsonDocument goes; deeper input is refused rather than overflowing the stack.
    static constexpr int maxDepth = 1024;

    void skipSpace()
    {
        while (m_at < m_end && (*m_at == ' ' || *m_at == '\n' || *m_at == '\r' || *m_at == '\t'))
            ++m_at;
    }

    bool consume(char c)
    {
        if (m_at == m_end || *m_at != c)
            return false;
        ++m_at;
        return true;
    }

    bool literal(QByteArrayView word)
    {
        if (m_end - m_at < word.size() || QByteArrayView(m_at, word.size()) != word)
            return false;
        m_at += word.size();
        return true;
    }

    static bool isDigit(char c) { return c >= '0' && c <= '9'; }

    bool readDigits()
    {
        const char *start = m_at;
        while (m_at < m_end && isDigit(*m_at))
            ++m_at;
        return m_at > start;
    }

    bool readValue(QVariant *value, int depth)
    {
        if (m_at == m_end)
            return false;
        switch (*m_at) {
        case '{':
            return readObject(value, depth + 1);
        case '[':
            return readArray(value, depth + 1);
        case '"': {
            QString text;
            if (!readString(&text, false))
                return false;
            *value = std::move(text);
            return true;
        }
        case 't':
            if (!literal("true"))
                return false;
            *value = true;
            return true;
        case 'f':
            if (!literal("false"))
                return false;
            *value = false;
            return true;
        case 'n':
            if (!literal("null"))
                return false;
            *value = QVariant::fromValue(nullptr);
            return true;
        default:
            return readNumber(value);
        }
    }

    bool readObject(QVariant *value, int depth)
    {
        if (depth > maxDepth)
            return false;
        ++m_at;
        QVariantMap map;
        skipSpace();
        if (!consume('}')) {
            do {
                skipSpace();
                QString key;
                if (m_at == m_end || *m_at != '"' || !readString(&key, true))
                    return false;
                skipSpace();
                if (!consume(':'))
                    return false;
                skipSpace();
                QVariant member;
                if (!readValue(&member, depth))
                    return false;
                // A repeated name keeps its last value, as QJsonDocument does.
                map.insert(key, member);
                skipSpace();
            } while (consume(','));
            if (!consume('}'))
                return false;
        }
        *value = std::move(map);
        return true;
    }

    bool readArray(QVariant *value, int depth)
    {
        if (depth > maxDepth)
            return false;
        ++m_at;
        QVariantList list;
        skipSpace();
        if (!consume(']')) {
            do {
                skipSpace();
                QVariant element;
                if (!readValue(&element, depth))
                    return false;
                list.append(std::move(element));
                skipSpace();
            } while (consume(','));
            if (!consume(']'))
                return false;
        }
        *value = std::move(list);
        return true;
    }

    bool readNumber(QVariant *value)
    {
        const char *start = m_at;
        consume('-');
        if (consume('0')) {
        } else if (!readDigits()) {
            return false;
        }
        bool integral = true;
        if (consume('.')) {
            integral = false;
            if (!readDigits())
                return false;
        }
        if (m_at < m_end && (*m_at == 'e' || *m_at == 'E')) {
            integral = false;
            ++m_at;
            if (!consume('+'))
                consume('-');
            if (!readDigits())
                return false;
        }
        const QByteArray text = QByteArray::fromRawData(start, m_at - start);
        bool ok = false;
        if (integral) {
            const qlonglong number = text.toLongLong(&ok);
            if (ok) {
                *value = number;
                return true;
            }
        }
        const double number = text.toDouble(&ok);
        if (!ok || !std::isfinite(number))
            return false;
        *value = number;
        return true;
    }

    static bool decodeUtf8(QByteArrayView bytes, QString *text)
    {
        if (std::all_of(bytes.begin(), bytes.end(), [](char c) { return uchar(c) < 0x80; })) {
            text->append(QLatin1StringView(bytes.data(), bytes.size()));
            return true;
        }
        QStringDecoder decoder(QStringDecoder::Utf8,
            QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
        text->append(decoder.decode(bytes));
        return !decoder.hasError();
    }

    static int hexValue(char c)
    {
        if (c >= '0' && c <= '9')
            return c - '0';
        if (c >= 'a' && c <= 'f')
            return c - 'a' + 10;
        if (c >= 'A' && c <= 'F')
            return c - 'A' + 10;
        return -1;
    }

    bool readCodeUnit(char16_t *unit)
    {
        if (m_end - m_at < 4)
            return false;
        int code = 0;
        for (int i = 0; i < 4; ++i) {
            const int digit = hexValue(m_at[i]);
            if (digit < 0)
                return false;
            code = code * 16 + digit;
        }
        m_at += 4;
        *unit = char16_t(code);
        return true;
    }

    // m_at is on the opening quote. Names are shared between the objects that repeat them.
    bool readString(QString *text, bool name)
    {
        ++m_at;
        const char *start = m_at;
        while (m_at < m_end && *m_at != '"' && *m_at != '\\')
            ++m_at;
        if (m_at == m_end)
            return false;
        const QByteArrayView plain(start, m_at - start);
        if (*m_at == '"') {
            ++m_at;
            if (name) {
                const auto known = m_names.constFind(plain);
                if (known != m_names.cend()) {
                    *text = *known;
                    return true;
                }
            }
            if (!decodeUtf8(plain, text))
                return false;
            if (name)
                m_names.insert(plain, *text);
            return true;
        }
        if (!decodeUtf8(plain, text))
            return false;
        while (m_at < m_end && *m_at != '"') {
            if (*m_at != '\\') {
                const char *run = m_at;
                while (m_at < m_end && *m_at != '"' && *m_at != '\\')
                    ++m_at;
                if (!decodeUtf8(QByteArrayView(run, m_at - run), text))
                    return false;
                continue;
            }
            if (++m_at == m_end)
                return false;
            const char escaped = *m_at++;
            switch (escaped) {
            case '"':
            case '\\':
            case '/':
                text->append(QLatin1Char(escaped));
                break;
            case 'b':
                text->append(u'\b');
                break;
            case 'f':
                text->append(u'\f');
                break;
            case 'n':
                text->append(u'\n');
                break;
            case 'r':
                text->append(u'\r');
                break;
            case 't':
                text->append(u'\t');
                break;
            case 'u': {
                char16_t unit = 0;
                if (!readCodeUnit(&unit))
                    return false;
                text->append(QChar(unit));
                break;
            }
            default:
                return false;
            }
        }
        if (m_at == m_end)
            return false;
        ++m_at;
        return true;
    }

    const char *m_at = nullptr;
    const char *m_end = nullptr;
    QHash<QByteArrayView, QString> m_names;
};

} // namespace

QVariant JsonUtils::parse(const QByteArray &json, bool *ok)
{
    const QVariant result = VariantReader(json).read();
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
