/*
 * Holds the parts of the JSON record rules that need no template: type tests, scalar conversions
 * and error texts. The integer conversions share wholeNumber(), which reduces a numeric variant to
 * 64 bits and a range mark; each then cuts or clamps that to its own type. The error helpers put
 * their step in front of the text, so they must be called from the innermost level outwards.
 */
#include "OApiJson.h"

#include <QMetaType>

#include <cfloat>
#include <climits>
#include <cmath>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

enum class Range { Inside, Above, Below };

// A number's value modulo 2^64, with where it lies when it is beyond the 64-bit range; nothing
// for a variant that holds no number.
struct WholeNumber
{
    unsigned long long bits = 0;
    Range range = Range::Inside;
};

std::optional<WholeNumber> wholeNumber(const QVariant &value)
{
    switch (value.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::SChar:
        // A negative value wraps, so -1 becomes 2^64 - 1, and its low 32 bits are still those of
        // -1.
        return WholeNumber { static_cast<unsigned long long>(value.toLongLong()) };
    case QMetaType::UInt:
    case QMetaType::ULong:
    case QMetaType::ULongLong:
    case QMetaType::UShort:
    case QMetaType::UChar:
        return WholeNumber { value.toULongLong() };
    case QMetaType::Double:
    case QMetaType::Float: {
        const double number = value.toDouble();
        // Must come before the range tests: comparisons with NaN are false, so it would reach the
        // last cast, which is undefined for it.
        if (std::isnan(number))
            return WholeNumber {};
        const double rounded = std::round(number); // half away from zero
        // The bound is 2^64, the first value that does not fit, hence >=. Below, -2^63 still fits
        // a signed 64-bit integer, hence <.
        if (rounded >= 18446744073709551616.0)
            return WholeNumber { ULLONG_MAX, Range::Above };
        if (rounded < -9223372036854775808.0)
            return WholeNumber { 0, Range::Below };
        // Casting a negative double straight to an unsigned type is undefined, so it goes through
        // the signed one: -1.5 rounds to -2, and toUInt() gives 4294967294.
        if (rounded < 0)
            return WholeNumber { static_cast<unsigned long long>(static_cast<long long>(rounded)) };
        return WholeNumber { static_cast<unsigned long long>(rounded) };
    }
    // No number: the caller falls back to the conversion of QVariant.
    default:
        return std::nullopt;
    }
}

float clampedFloat(double number)
{
    if (std::isnan(number))
        return 0.0f;
    // Clamped before the cast, which is undefined for a double beyond the float range. Infinity
    // ends here too and gives FLT_MAX.
    if (number > double(FLT_MAX))
        return FLT_MAX;
    if (number < -double(FLT_MAX))
        return -FLT_MAX;
    return static_cast<float>(number);
}

} // namespace

bool OApiJson::isObject(const QVariant &value)
{
    return value.metaType().id() == QMetaType::QVariantMap;
}

bool OApiJson::isList(const QVariant &value)
{
    return value.metaType().id() == QMetaType::QVariantList;
}

bool OApiJson::isNullEntry(const QVariant &value)
{
    // The parser gives an empty string as an empty text, which counts as null here.
    return value.isNull()
        || (value.metaType().id() == QMetaType::QString && value.toString().isEmpty());
}

QString OApiJson::toText(const QVariant &value)
{
    return value.toString();
}

int OApiJson::toInt(const QVariant &value)
{
    const std::optional<WholeNumber> number = wholeNumber(value);
    if (!number)
        return value.toInt();
    switch (number->range) {
    case Range::Above:
        return INT_MAX;
    case Range::Below:
        return INT_MIN;
    case Range::Inside:
        break;
    }
    // Keeps the low 32 bits and reads them as signed: 3000000000 gives -1294967296.
    return static_cast<int>(static_cast<unsigned int>(number->bits));
}

unsigned int OApiJson::toUInt(const QVariant &value)
{
    const std::optional<WholeNumber> number = wholeNumber(value);
    if (!number)
        return value.toUInt();
    switch (number->range) {
    case Range::Above:
        return UINT_MAX;
    case Range::Below:
        return 0;
    case Range::Inside:
        break;
    }
    return static_cast<unsigned int>(number->bits);
}

unsigned long long OApiJson::toULongLong(const QVariant &value)
{
    const std::optional<WholeNumber> number = wholeNumber(value);
    if (!number)
        return value.toULongLong();
    // The range needs no look here, because bits already holds ULLONG_MAX for Above and 0 for
    // Below.
    return number->bits;
}

float OApiJson::toFloat(const QVariant &value)
{
    switch (value.metaType().id()) {
    case QMetaType::Double:
    case QMetaType::Float:
        return clampedFloat(value.toDouble());
    case QMetaType::UInt:
    case QMetaType::ULong:
    case QMetaType::ULongLong:
    case QMetaType::UShort:
    case QMetaType::UChar:
        return static_cast<float>(value.toULongLong());
    case QMetaType::Int:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::SChar:
        return static_cast<float>(value.toLongLong());
    case QMetaType::QString: {
        bool ok = false;
        // Read as a double first so that the clamp applies to texts as well: "1e300" gives
        // FLT_MAX.
        const double number = value.toString().toDouble(&ok);
        return ok ? clampedFloat(number) : 0.0f;
    }
    default:
        return value.toFloat();
    }
}

bool OApiJson::hasRequiredKeys(
    const QVariantMap &object, std::initializer_list<QString> keys, QString &error)
{
    for (const QString &key : keys) {
        // Tests presence alone: a key whose value is null passes.
        if (!object.contains(key)) {
            error.prepend(u"Missing-required:"_s + key);
            return false;
        }
    }
    return true;
}

void OApiJson::notAnObject(QString &error)
{
    error.prepend(u"Not-an-Object"_s);
}

void OApiJson::notAList(QString &error)
{
    error.prepend(u"Not-a-List"_s);
}

void OApiJson::notAMap(QString &error)
{
    error.prepend(u"Not-a-Map"_s);
}

// With where "2" and kind "List" the step is "2:Bad-List-entry".
void OApiJson::badEntry(QString &error, const QString &where, QStringView kind)
{
    QString step = where;
    step += u":Bad-"_s;
    step += kind;
    step += u"-entry"_s;
    error.prepend(step);
}

// Called once the entry has written its own error: "Missing-required:forename" becomes
// "2:OApiAuthor.Missing-required:forename".
void OApiJson::failedEntry(QString &error, const QString &where, QStringView elementClass)
{
    QString step = where;
    step += u':';
    step += elementClass;
    step += u'.';
    error.prepend(step);
}

// An empty prefix still adds the dot.
void OApiJson::failedMember(QString &error, QStringView prefix)
{
    QString step = prefix.toString();
    step += u'.';
    error.prepend(step);
}
