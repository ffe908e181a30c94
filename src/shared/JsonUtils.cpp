#include "JsonUtils.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QJsonValue>
#include <QScopedValueRollback>

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include <locale.h>

#include <simdjson.h>

using namespace Qt::StringLiterals;

namespace {

void appendString(QString &out, const QString &text)
{
    static const char hex[] = "0123456789abcdef";
    out.append(u'"');
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        char16_t code = c.unicode();
        // Half a character, without its other half, is written as a replacement mark: escaped
        // as it stands it makes a text that JSON readers refuse, and the whole value is lost.
        if (c.isHighSurrogate() && !(i + 1 < text.size() && text.at(i + 1).isLowSurrogate()))
            code = QChar::ReplacementCharacter;
        else if (c.isLowSurrogate() && !(i > 0 && text.at(i - 1).isHighSurrogate()))
            code = QChar::ReplacementCharacter;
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
        default:
            // JSON allows no control character in a string as it stands.
            if (code < 0x20)
                out.append(u"\\u00"_s + QChar(hex[code >> 4]) + QChar(hex[code & 0xF]));
            else
                out.append(c);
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

// Builds variants of the types QJsonValue::toVariant gives (integers as qlonglong, other
// numbers as double, null as nullptr) from simdjson's parsed values.
class VariantBuilder
{
public:
    // As deep as QJsonDocument goes; deeper input is refused rather than overflowing the stack.
    static constexpr int maxDepth = 1024;
    // Below this many bytes a text holds few objects, whose names seldom repeat: sharing them
    // costs more than it saves.
    static constexpr qsizetype sharedNamesFrom = 4096;

    explicit VariantBuilder(bool shareNames = true)
        : m_shareNames(shareNames)
    {
    }

    bool fromElement(simdjson::dom::element element, int depth, QVariant *value)
    {
        switch (element.type()) {
        case simdjson::dom::element_type::OBJECT: {
            if (depth >= maxDepth)
                return false;
            // Filled as the map's own tree and handed over whole: each member is moved in, where
            // the map's insert would copy it and check for sharing at every member.
            std::map<QString, QVariant> members;
            for (const simdjson::dom::key_value_pair member : simdjson::dom::object(element)) {
                QVariant memberValue;
                if (!fromElement(member.value, depth + 1, &memberValue))
                    return false;
                // A repeated name keeps its last value, as QJsonDocument does.
                members.insert_or_assign(name(member.key), std::move(memberValue));
            }
            *value = QVariantMap(std::move(members));
            return true;
        }
        case simdjson::dom::element_type::ARRAY: {
            if (depth >= maxDepth)
                return false;
            const simdjson::dom::array array(element);
            QVariantList list;
            list.reserve(qsizetype(array.size()));
            for (const simdjson::dom::element item : array) {
                QVariant itemValue;
                if (!fromElement(item, depth + 1, &itemValue))
                    return false;
                list.append(std::move(itemValue));
            }
            *value = std::move(list);
            return true;
        }
        case simdjson::dom::element_type::STRING:
            *value = text(std::string_view(element));
            return true;
        case simdjson::dom::element_type::INT64:
            *value = qlonglong(int64_t(element));
            return true;
        case simdjson::dom::element_type::UINT64:
            *value = double(uint64_t(element));
            return true;
        case simdjson::dom::element_type::DOUBLE:
            *value = double(element);
            return true;
        case simdjson::dom::element_type::BOOL:
            *value = bool(element);
            return true;
        case simdjson::dom::element_type::NULL_VALUE:
            *value = QVariant::fromValue(nullptr);
            return true;
        }
        return false;
    }

    // The parse tree refuses integers beyond 64 bits, which were always read as doubles: the
    // on-demand reader gives them as such. Value is a document or one of its values.
    template <typename Value> bool fromOnDemand(Value &element, int depth, QVariant *value)
    {
        using namespace simdjson;
        ondemand::json_type type;
        if (element.type().get(type) != SUCCESS)
            return false;
        switch (type) {
        case ondemand::json_type::object: {
            ondemand::object object;
            if (depth >= maxDepth || element.get_object().get(object) != SUCCESS)
                return false;
            QVariantMap map;
            for (auto member : object) {
                ondemand::field field;
                std::string_view key;
                if (std::move(member).get(field) != SUCCESS
                    || field.unescaped_key().get(key) != SUCCESS)
                    return false;
                const QString memberName = name(key);
                QVariant memberValue;
                if (!fromOnDemand(field.value(), depth + 1, &memberValue))
                    return false;
                map.insert(memberName, std::move(memberValue));
            }
            *value = std::move(map);
            return true;
        }
        case ondemand::json_type::array: {
            ondemand::array array;
            if (depth >= maxDepth || element.get_array().get(array) != SUCCESS)
                return false;
            QVariantList list;
            for (auto item : array) {
                ondemand::value itemValue;
                QVariant converted;
                if (std::move(item).get(itemValue) != SUCCESS
                    || !fromOnDemand(itemValue, depth + 1, &converted))
                    return false;
                list.append(std::move(converted));
            }
            *value = std::move(list);
            return true;
        }
        case ondemand::json_type::string: {
            std::string_view string;
            if (element.get_string().get(string) != SUCCESS)
                return false;
            *value = text(string);
            return true;
        }
        case ondemand::json_type::number: {
            ondemand::number_type numberType;
            if (element.get_number_type().get(numberType) != SUCCESS)
                return false;
            int64_t integer = 0;
            if (numberType == ondemand::number_type::signed_integer
                && element.get_int64().get(integer) == SUCCESS) {
                *value = qlonglong(integer);
                return true;
            }
            double number = 0;
            if (element.get_double().get(number) != SUCCESS)
                return false;
            *value = number;
            return true;
        }
        case ondemand::json_type::boolean: {
            bool flag = false;
            if (element.get_bool().get(flag) != SUCCESS)
                return false;
            *value = flag;
            return true;
        }
        case ondemand::json_type::null: {
            bool null = false;
            if (element.is_null().get(null) != SUCCESS || !null)
                return false;
            *value = QVariant::fromValue(nullptr);
            return true;
        }
        }
        return false;
    }

private:
    static QString text(std::string_view utf8)
    {
        // The toolkit's decoder drops a U+FEFF that begins its bytes as a byte order mark; in
        // a JSON text it is the text's first character.
        if (!utf8.starts_with("\xef\xbb\xbf"))
            return QString::fromUtf8(utf8.data(), qsizetype(utf8.size()));
        QString marks;
        while (utf8.starts_with("\xef\xbb\xbf")) {
            marks += QChar(0xFEFF);
            utf8.remove_prefix(3);
        }
        return marks + QString::fromUtf8(utf8.data(), qsizetype(utf8.size()));
    }

    // Names repeat in every object of a list: one shared string per name. The views point into
    // the parser's string buffer, which outlives this builder.
    QString name(std::string_view key)
    {
        if (!m_shareNames)
            return text(key);
        const QByteArrayView bytes(key.data(), qsizetype(key.size()));
        const auto known = m_names.constFind(bytes);
        if (known != m_names.cend())
            return *known;
        return *m_names.insert(bytes, text(key));
    }

    const bool m_shareNames;
    QHash<QByteArrayView, QString> m_names;
};

QVariant parseIntegersBeyond64Bits(const char *json, size_t size)
{
    // The text is read as the one entry of a list: the on-demand reader's own reading of a
    // lone negative integer beyond 64 bits wraps it around instead of failing.
    std::string wrapped;
    wrapped.reserve(size + 2);
    wrapped += '[';
    wrapped.append(json, size);
    wrapped += ']';
    const simdjson::padded_string padded(wrapped);
    simdjson::ondemand::parser parser;
    simdjson::ondemand::document document;
    simdjson::ondemand::array entries;
    if (parser.iterate(padded).get(document) != simdjson::SUCCESS
        || document.get_array().get(entries) != simdjson::SUCCESS)
        return {};
    QVariant value;
    int count = 0;
    for (auto entry : entries) {
        simdjson::ondemand::value entryValue;
        if (++count > 1 || std::move(entry).get(entryValue) != simdjson::SUCCESS
            || !VariantBuilder().fromOnDemand(entryValue, 0, &value))
            return {};
    }
    if (count != 1)
        return {};
    // The on-demand reader stops after the first value: anything but its end is left over.
    const char *rest = nullptr;
    if (document.current_location().get(rest) != simdjson::OUT_OF_BOUNDS)
        return {};
    return value;
}

bool isJsonNumber(std::string_view token)
{
    const auto digitsFrom = [&token](size_t at) {
        size_t end = at;
        while (end < token.size() && token[end] >= '0' && token[end] <= '9')
            ++end;
        return end;
    };
    size_t at = token.starts_with('-') ? 1 : 0;
    const size_t integerEnd = digitsFrom(at);
    if (integerEnd == at || (token[at] == '0' && integerEnd > at + 1))
        return false;
    at = integerEnd;
    if (at < token.size() && token[at] == '.') {
        const size_t fractionEnd = digitsFrom(at + 1);
        if (fractionEnd == at + 1)
            return false;
        at = fractionEnd;
    }
    if (at < token.size() && (token[at] == 'e' || token[at] == 'E')) {
        ++at;
        if (at < token.size() && (token[at] == '+' || token[at] == '-'))
            ++at;
        const size_t exponentEnd = digitsFrom(at);
        if (exponentEnd == at)
            return false;
        at = exponentEnd;
    }
    return at == token.size();
}

// The number as the nearest double: the largest one for a magnitude beyond every double, zero
// or the nearest tiny one below. Empty when a double holds it as written.
std::string nearestDouble(std::string_view token)
{
    if (!isJsonNumber(token))
        return {};
    static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", locale_t(nullptr));
    const std::string text(token);
    errno = 0;
    double value = strtod_l(text.c_str(), nullptr, cLocale);
    if (errno != ERANGE)
        return {};
    if (std::isinf(value))
        value = std::copysign(std::numeric_limits<double>::max(), value);
    char buffer[32];
    const std::to_chars_result written = std::to_chars(buffer, buffer + sizeof buffer, value);
    std::string nearest(buffer, written.ptr);
    // Still a number with a fraction, not the integer 0.
    if (nearest.find_first_of(".e") == std::string::npos)
        nearest += ".0";
    return nearest;
}

// A text the parser refused, read as the toolkit's and other readers take it: a \u escape of
// half a surrogate pair without its other half becomes a replacement mark (JavaScript writes a
// text cut inside a character so), and a number no double holds its nearest double. Everything
// else is copied as it stands, so what else is wrong is still refused. Empty when nothing was
// mended.
std::string mendedJson(std::string_view json)
{
    const auto unitAt = [&json](size_t at, char16_t *unit) {
        if (at + 6 > json.size() || json[at] != '\\' || json[at + 1] != 'u')
            return false;
        unsigned value = 0;
        for (size_t k = at + 2; k < at + 6; ++k) {
            const char c = json[k];
            const int digit = c >= '0' && c <= '9' ? c - '0'
                : c >= 'a' && c <= 'f'             ? c - 'a' + 10
                : c >= 'A' && c <= 'F'             ? c - 'A' + 10
                                                   : -1;
            if (digit < 0)
                return false;
            value = value * 16 + unsigned(digit);
        }
        *unit = char16_t(value);
        return true;
    };
    std::string out;
    out.reserve(json.size() + 16);
    bool mended = false;
    size_t at = 0;
    while (at < json.size()) {
        const char c = json[at];
        if (c == '"') {
            out += c;
            ++at;
            while (at < json.size() && json[at] != '"') {
                char16_t unit = 0;
                if (json[at] != '\\') {
                    out += json[at++];
                } else if (!unitAt(at, &unit)) {
                    // Another escape, or one the parser refuses again.
                    out.append(json.substr(at, 2));
                    at += 2;
                } else if (char16_t next = 0; QChar::isHighSurrogate(unit) && unitAt(at + 6, &next)
                           && QChar::isLowSurrogate(next)) {
                    out.append(json.substr(at, 12));
                    at += 12;
                } else if (QChar::isSurrogate(unit)) {
                    out += "\\ufffd";
                    at += 6;
                    mended = true;
                } else {
                    out.append(json.substr(at, 6));
                    at += 6;
                }
            }
            if (at < json.size()) {
                out += '"';
                ++at;
            }
        } else if (c == '-' || (c >= '0' && c <= '9')) {
            size_t end = at + 1;
            while (end < json.size()
                && std::string_view("0123456789.eE+-").find(json[end]) != std::string_view::npos)
                ++end;
            const std::string_view token = json.substr(at, end - at);
            const std::string nearest = nearestDouble(token);
            out.append(nearest.empty() ? token : std::string_view(nearest));
            mended |= !nearest.empty();
            at = end;
        } else {
            out += c;
            ++at;
        }
    }
    return mended ? out : std::string();
}

// The toolkit's JSON writer escapes only '"', '\\' and the characters below 0x20 and writes the
// rest as UTF-8; half a surrogate pair becomes a \u escape.
void appendCompactString(QByteArray &out, QStringView text)
{
    static const char hex[] = "0123456789abcdef";
    out.append('"');
    const char16_t *it = text.utf16();
    const char16_t *const end = it + text.size();
    while (it != end) {
        const char16_t code = *it++;
        if (code < 0x80) {
            if (code >= 0x20 && code != u'"' && code != u'\\') {
                out.append(char(code));
                continue;
            }
            out.append('\\');
            switch (code) {
            case u'"':
                out.append('"');
                break;
            case u'\\':
                out.append('\\');
                break;
            case u'\b':
                out.append('b');
                break;
            case u'\f':
                out.append('f');
                break;
            case u'\n':
                out.append('n');
                break;
            case u'\r':
                out.append('r');
                break;
            case u'\t':
                out.append('t');
                break;
            default: {
                const char escape[] = { 'u', '0', '0', hex[code >> 4], hex[code & 0xF] };
                out.append(escape, sizeof escape);
            }
            }
        } else if (code < 0x800) {
            const char bytes[] = { char(0xC0 | (code >> 6)), char(0x80 | (code & 0x3F)) };
            out.append(bytes, sizeof bytes);
        } else if (!QChar::isSurrogate(code)) {
            const char bytes[] = { char(0xE0 | (code >> 12)), char(0x80 | ((code >> 6) & 0x3F)),
                char(0x80 | (code & 0x3F)) };
            out.append(bytes, sizeof bytes);
        } else if (QChar::isHighSurrogate(code) && it != end && QChar::isLowSurrogate(*it)) {
            const char32_t point = QChar::surrogateToUcs4(code, *it++);
            const char bytes[] = { char(0xF0 | (point >> 18)), char(0x80 | ((point >> 12) & 0x3F)),
                char(0x80 | ((point >> 6) & 0x3F)), char(0x80 | (point & 0x3F)) };
            out.append(bytes, sizeof bytes);
        } else {
            const char escape[] = { '\\', 'u', hex[(code >> 12) & 0xF], hex[(code >> 8) & 0xF],
                hex[(code >> 4) & 0xF], hex[code & 0xF] };
            out.append(escape, sizeof escape);
        }
    }
    out.append('"');
}

void appendCompactJson(QByteArray &out, const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::QVariantMap: {
        const QVariantMap map = value.toMap();
        out.append('{');
        for (auto it = map.cbegin(); it != map.cend(); ++it) {
            if (it != map.cbegin())
                out.append(',');
            appendCompactString(out, it.key());
            out.append(':');
            appendCompactJson(out, it.value());
        }
        out.append('}');
        return;
    }
    case QMetaType::QVariantList: {
        const QVariantList list = value.toList();
        out.append('[');
        for (qsizetype i = 0; i < list.size(); ++i) {
            if (i > 0)
                out.append(',');
            appendCompactJson(out, list.at(i));
        }
        out.append(']');
        return;
    }
    case QMetaType::QStringList: {
        const QStringList list = value.toStringList();
        out.append('[');
        for (qsizetype i = 0; i < list.size(); ++i) {
            if (i > 0)
                out.append(',');
            appendCompactString(out, list.at(i));
        }
        out.append(']');
        return;
    }
    case QMetaType::QString:
        appendCompactString(out, value.toString());
        return;
    case QMetaType::Bool:
        out.append(value.toBool() ? "true" : "false");
        return;
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
        out.append(QByteArray::number(value.toLongLong()));
        return;
    default: {
        // Numbers with a fraction and every rarer type as the toolkit converts and writes them.
        const QByteArray text
            = QJsonDocument(QJsonArray::fromVariantList({ value })).toJson(QJsonDocument::Compact);
        out.append(QByteArrayView(text).sliced(1, text.size() - 2));
    }
    }
}

} // namespace

QVariant JsonUtils::parse(const QByteArray &json, bool *ok)
{
    // A warm parser reads a body in half the time; past a few megabytes a body gets a parser of
    // its own, so that a thread keeps at most about 5 MB of buffers.
    constexpr qsizetype reusedParserLimit = 2 * 1024 * 1024;
    constexpr size_t parserDepth = VariantBuilder::maxDepth + 1; // a scalar is a level of its own
    thread_local simdjson::dom::parser threadParser;
    std::unique_ptr<simdjson::dom::parser> ownParser;
    if (json.size() > reusedParserLimit)
        ownParser = std::make_unique<simdjson::dom::parser>();
    simdjson::dom::parser &parser = ownParser ? *ownParser : threadParser;
    // A byte order mark, which some servers and editors put first, is no part of the text.
    const qsizetype start = json.startsWith("\xef\xbb\xbf") ? 3 : 0;
    const char *const data = json.constData() + start;
    const size_t size = size_t(json.size() - start);
    if ((parser.capacity() < size || parser.max_depth() != parserDepth)
        && parser.allocate(size, parserDepth) != simdjson::SUCCESS) {
        if (ok)
            *ok = false;
        return {};
    }

    QVariant result;
    simdjson::dom::element root;
    // The parser reads a little past the end: in place when the array has that room, else from
    // a copy.
    const bool padded = json.capacity() - json.size() >= qsizetype(simdjson::SIMDJSON_PADDING);
    const simdjson::error_code error = parser.parse(data, size, !padded).get(root);
    if (error == simdjson::SUCCESS) {
        if (!VariantBuilder(json.size() >= VariantBuilder::sharedNamesFrom)
                 .fromElement(root, 0, &result))
            result = QVariant();
    } else if (error == simdjson::NUMBER_ERROR) {
        result = parseIntegersBeyond64Bits(data, size);
    }
    // One odd value (half a character, a number beyond any double) does not lose the rest. The
    // mended text is read once: what is still refused then stays refused.
    thread_local bool mending = false;
    if (!result.isValid() && !mending
        && (error == simdjson::STRING_ERROR || error == simdjson::NUMBER_ERROR)) {
        const std::string mended = mendedJson(std::string_view(data, size));
        if (!mended.empty()) {
            const QScopedValueRollback once(mending, true);
            result = parse(QByteArray::fromStdString(mended));
        }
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

QByteArray JsonUtils::toCompactJson(const QVariant &value)
{
    QByteArray out;
    out.reserve(4096);
    appendCompactJson(out, value);
    return out;
}

QString JsonUtils::serialize(const QVariant &value)
{
    QString out;
    appendJson(out, value);
    return out;
}
