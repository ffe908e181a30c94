#pragma once

#include <QString>
#include <QStringView>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>

#include <initializer_list>
#include <utility>

// A record, list or map class of the JSON records: it reads itself from the parser's variant tree
// and writes itself back.
template <typename T>
concept OApiJsonClass = requires(const QVariant &value, bool *ok, QString &error, const T &record)
{
    T::fromQVariant(value, ok, error);
    T::toQVariant(record);
};

// The rules that every class of the JSON records follows: the conversions of scalar values, the
// readers of lists and maps, the members of records, and the error texts. A reader sets its flag
// false first and true only when everything was read; a failure only puts text in front of the
// error, so each enclosing level adds one step:
// "AuthorsList.2:OApiAuthor.Missing-required:forename". Any thread.
class OApiJson
{
public:
    // Type tests by the variant's meta type: an object is a QVariantMap, an array a QVariantList.
    static bool isObject(const QVariant &value);
    static bool isList(const QVariant &value);
    // Null, or an empty text, as an entry of a list or a value of a map.
    static bool isNullEntry(const QVariant &value);

    // The scalar conversions never fail. Texts, booleans, null, objects and arrays convert as the
    // toolkit converts them (a text that is no number gives 0). A number with a fraction is rounded
    // half away from zero; a whole number is taken modulo 2^32 for the 32-bit types, so -1 gives
    // 4294967295 unsigned and 2^32 + 5 gives 5; a number beyond the 64-bit range (only a double
    // holds one) gives the type's largest or smallest value; NaN gives 0. A float keeps the
    // nearest value, and a number beyond its range its largest or smallest finite value.
    static QString toText(const QVariant &value);
    static int toInt(const QVariant &value);
    static unsigned int toUInt(const QVariant &value);
    static unsigned long long toULongLong(const QVariant &value);
    static float toFloat(const QVariant &value);

    // False, with "Missing-required:<key>" for the first absent key, unless all keys are there.
    [[nodiscard]] static bool hasRequiredKeys(
        const QVariantMap &object, std::initializer_list<QString> keys, QString &error);

    // Reads the member under key when the object holds it and leaves it as it is otherwise. A
    // member of a record, list or map class that fails puts prefix and "." in front of the error.
    template <typename T>
    [[nodiscard]] static bool readMember(const QVariantMap &object, const QString &key, T *member,
        QString &error, QStringView prefix = {});

    // The entries of a list class; elementClass names a record element in its entries' errors.
    // With acceptEntries false, every entry is refused as a bad entry.
    template <typename List>
    static List readList(const QVariant &value, bool *ok, QString &error,
        QStringView elementClass = {}, bool acceptEntries = true);
    template <typename Map>
    static Map readMap(
        const QVariant &value, bool *ok, QString &error, QStringView elementClass = {});

    template <typename T> static QVariant write(const T &value);
    template <typename List> static QVariantList writeList(const List &list);
    template <typename Map> static QVariantMap writeMap(const Map &map);

    static void notAnObject(QString &error);

private:
    static void convert(const QVariant &value, QString *member) { *member = toText(value); }
    static void convert(const QVariant &value, int *member) { *member = toInt(value); }
    static void convert(const QVariant &value, unsigned int *member) { *member = toUInt(value); }
    static void convert(const QVariant &value, unsigned long long *member)
    {
        *member = toULongLong(value);
    }
    static void convert(const QVariant &value, float *member) { *member = toFloat(value); }

    static void notAList(QString &error);
    static void notAMap(QString &error);
    static void badEntry(QString &error, const QString &where, QStringView kind);
    static void failedEntry(QString &error, const QString &where, QStringView elementClass);
    static void failedMember(QString &error, QStringView prefix);
};

template <typename T>
bool OApiJson::readMember(
    const QVariantMap &object, const QString &key, T *member, QString &error, QStringView prefix)
{
    const auto it = object.constFind(key);
    if (it == object.cend())
        return true;
    if constexpr (OApiJsonClass<T>) {
        bool memberOk = false;
        *member = T::fromQVariant(*it, &memberOk, error);
        if (!memberOk) {
            failedMember(error, prefix);
            return false;
        }
    } else {
        convert(*it, member);
    }
    return true;
}

template <typename List>
List OApiJson::readList(
    const QVariant &value, bool *ok, QString &error, QStringView elementClass, bool acceptEntries)
{
    using Element = typename List::value_type;
    *ok = false;
    List list;
    if (!isList(value)) {
        notAList(error);
        return list;
    }
    const QVariantList entries = value.toList();
    list.reserve(entries.size());
    for (qsizetype i = 0; i < entries.size(); ++i) {
        const QVariant &entry = entries.at(i);
        if (!acceptEntries || isNullEntry(entry)) {
            badEntry(error, QString::number(i), u"List");
            return list;
        }
        if constexpr (OApiJsonClass<Element>) {
            bool entryOk = false;
            Element element = Element::fromQVariant(entry, &entryOk, error);
            if (!entryOk) {
                failedEntry(error, QString::number(i), elementClass);
                return list;
            }
            list.append(std::move(element));
        } else {
            Element element;
            convert(entry, &element);
            list.append(std::move(element));
        }
    }
    *ok = true;
    return list;
}

template <typename Map>
Map OApiJson::readMap(const QVariant &value, bool *ok, QString &error, QStringView elementClass)
{
    using Element = typename Map::mapped_type;
    *ok = false;
    Map map;
    if (!isObject(value)) {
        notAMap(error);
        return map;
    }
    const QVariantMap entries = value.toMap();
    for (auto it = entries.cbegin(); it != entries.cend(); ++it) {
        if (isNullEntry(it.value())) {
            badEntry(error, it.key(), u"Map");
            return map;
        }
        // The entries come in key order: each goes in at the end.
        if constexpr (OApiJsonClass<Element>) {
            bool entryOk = false;
            const Element element = Element::fromQVariant(it.value(), &entryOk, error);
            if (!entryOk) {
                failedEntry(error, it.key(), elementClass);
                return map;
            }
            map.insert(map.cend(), it.key(), element);
        } else {
            Element element;
            convert(it.value(), &element);
            map.insert(map.cend(), it.key(), element);
        }
    }
    *ok = true;
    return map;
}

template <typename T> QVariant OApiJson::write(const T &value)
{
    if constexpr (OApiJsonClass<T>)
        return T::toQVariant(value);
    else
        return QVariant::fromValue(value);
}

template <typename List> QVariantList OApiJson::writeList(const List &list)
{
    QVariantList entries;
    entries.reserve(list.size());
    for (const auto &entry : list)
        entries.append(write(entry));
    return entries;
}

template <typename Map> QVariantMap OApiJson::writeMap(const Map &map)
{
    QVariantMap entries;
    for (auto it = map.cbegin(); it != map.cend(); ++it)
        entries.insert(entries.cend(), it.key(), write(it.value()));
    return entries;
}
