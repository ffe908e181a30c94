/*
 * Decides whether two document field values are equal and turns a value into readable text.
 * valueEquals first puts the empty value of the other side's type in place of a missing side, then
 * compares texts when the types differ and contents when they match. compareUserField puts
 * keywords, tags, links and notes into a common form before it hands them to valueEquals. A new
 * program-defined field type needs an entry in DefaultValueHash, a branch in valueEquals and one
 * in documentVariantToString.
 */
#include "DocumentValueComparison.h"

#include "DocumentFile.h"
#include "EnumUtils.h"

#include <shared/ThreadSafeLazyInitializer.h>

#include <QMetaEnum>
#include <QUrl>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace Quillery {

namespace {

// The empty value of each program-defined type a field may hold, by meta-type id.
class DefaultValueHash
{
public:
    DefaultValueHash()
    {
        add(QList<QStringList>());
        add(QList<QUrl>());
        add(QList<DocumentFile>());
        // The enum entries decide what a missing value equals: a field without a type matches Bill
        // but no other type.
        add(Document::Bill);
        add(Document::NormalDocument);
        add(Document::ManualImporter);
    }

    // Invalid for a type without an entry.
    QVariant value(int type) const { return m_values.value(type); }

private:
    template <typename T> void add(const T &value)
    {
        // Ids of program-defined types are given out at run time, so the key has to be asked from
        // the type itself.
        m_values.insert(QMetaType::fromType<T>().id(), QVariant::fromValue(value));
    }

    QHash<int, QVariant> m_values;
};

ThreadSafeLazyInitializer<DefaultValueHash> defaultValues;

bool isProgramType(const QVariant &value)
{
    return value.metaType().id() >= QMetaType::User;
}

// Conversion that must succeed: a list of several texts has no text form.
bool textOf(const QVariant &value, QString *text)
{
    // Turned away before the conversion, so a program type never equals a value of another type
    // through its text.
    if (isProgramType(value))
        return false;
    return QMetaType::convert(
        value.metaType(), value.constData(), QMetaType::fromType<QString>(), text);
}

template <typename T> T listOf(const QVariant &value)
{
    // Asks for the exact type, without QVariant's own conversions: a QStringList does not pass for
    // a QList<QUrl>.
    return value.metaType() == QMetaType::fromType<T>() ? value.value<T>() : T();
}

template <typename Enum> int enumValueOf(const QVariant &value)
{
    return value.metaType() == QMetaType::fromType<Enum>() ? int(value.value<Enum>()) : 0;
}

QString joined(const QStringList &items)
{
    return items.join("; "_L1);
}

} // namespace

template <typename T> bool isEqual(const QVariant &a, const QVariant &b)
{
    return listOf<T>(a) == listOf<T>(b);
}

// The template body is visible in this file only, so a further list type needs its own
// instantiation here to link.
template bool isEqual<QList<QStringList>>(const QVariant &, const QVariant &);
template bool isEqual<QList<QUrl>>(const QVariant &, const QVariant &);
template bool isEqual<QList<DocumentFile>>(const QVariant &, const QVariant &);

QVariant defaultConstructed(int type)
{
    // Built-in types need no table: the variant holds 0 for int and an empty text for QString.
    if (type < QMetaType::User)
        return QVariant(QMetaType(type));
    return defaultValues->value(type);
}

// Calls itself at most once: the empty value put in for a missing side is valid and of the same
// type, so the second call passes both missing-value branches.
template <> bool valueEquals<QVariant>(const QVariant &a, const QVariant &b)
{
    const int ta = a.isValid() ? a.metaType().id() : 0;
    const int tb = b.isValid() ? b.metaType().id() : 0;
    if (tb == 0) {
        if (ta == 0)
            return true;
        const QVariant empty = defaultConstructed(ta);
        // A type without an empty value has nothing to stand for the missing one.
        return empty.isValid() && valueEquals(a, empty);
    }
    if (ta == 0) {
        const QVariant empty = defaultConstructed(tb);
        return empty.isValid() && valueEquals(empty, b);
    }
    // The number 2010 equals the text "2010", while a list of two texts equals no single text.
    if (ta != tb) {
        QString textA;
        QString textB;
        return textOf(a, &textA) && textOf(b, &textB) && textA == textB;
    }
    if (ta < QMetaType::User)
        return a == b;
    const QMetaType type = a.metaType();
    if (type == QMetaType::fromType<QList<QStringList>>())
        return isEqual<QList<QStringList>>(a, b);
    if (type == QMetaType::fromType<QList<QUrl>>())
        return isEqual<QList<QUrl>>(a, b);
    if (type == QMetaType::fromType<QList<DocumentFile>>())
        return isEqual<QList<DocumentFile>>(a, b);
    if (type == QMetaType::fromType<Document::Privacy>())
        return enumValueOf<Document::Privacy>(a) == enumValueOf<Document::Privacy>(b);
    if (type == QMetaType::fromType<Document::Type>())
        return enumValueOf<Document::Type>(a) == enumValueOf<Document::Type>(b);
    if (type == QMetaType::fromType<Document::Importer>())
        return enumValueOf<Document::Importer>(a) == enumValueOf<Document::Importer>(b);
    // Two values of a program type not named above are unequal, even when they hold the same
    // content.
    return false;
}

bool containsValue(const QList<QVariant> &list, const QVariant &value)
{
    return std::any_of(list.cbegin(), list.cend(),
        [&value](const QVariant &item) { return valueEquals(item, value); });
}

bool compareUserField(Document::Field field, QVariant a, QVariant b)
{
    switch (field) {
    case Document::KeywordsField:
    case Document::TagsField:
        // Works on the by-value parameters, so the caller's lists keep their order. Duplicates
        // still count: "a", "a" differs from "a".
        for (QVariant *value : { &a, &b }) {
            QStringList list = value->toStringList();
            std::sort(list.begin(), list.end());
            *value = QVariant(list);
        }
        break;
    case Document::NoteField:
        // The empty note document becomes an empty text, which valueEquals then finds equal to a
        // missing note.
        for (QVariant *value : { &a, &b }) {
            if (value->toString() == "<m:note/>"_L1)
                *value = QVariant(QString());
        }
        break;
    case Document::UrlsField:
        for (QVariant *value : { &a, &b }) {
            // A value that is not a link list becomes an empty list here, and so equals a field
            // without links.
            QList<QUrl> urls = listOf<QList<QUrl>>(*value);
            std::sort(urls.begin(), urls.end());
            *value = QVariant::fromValue(urls);
        }
        break;
    default:
        break;
    }
    return valueEquals(a, b);
}

bool compareUserField(Document::Field field, Document::Pointer d1, Document::Pointer d2)
{
    // A null document counts as one with the field missing, so it equals a document whose field is
    // empty.
    return compareUserField(field, d1 ? d1->fieldValue<QVariant>(field) : QVariant(),
        d2 ? d2->fieldValue<QVariant>(field) : QVariant());
}

bool compareUserFields(const QHash<Document::Field, QVariant> &a,
    const QHash<Document::Field, QVariant> &b, bool (*compare)(Document::Field, QVariant, QVariant))
{
    bool equal = true;
    // A key absent from a hash reaches compare as an invalid variant.
    for (int field = Document::ConfirmedField; field <= Document::YearField; ++field) {
        const auto key = Document::Field(field);
        if (!compare(key, a.value(key), b.value(key)))
            equal = false;
    }
    return equal;
}

QString documentVariantToString(const QVariant &value)
{
    if (!isProgramType(value)) {
        // QVariant gives no text for a list of several strings; only then is the list joined
        // below.
        QString text = value.toString();
        if (!text.isEmpty() || value.metaType().id() != QMetaType::QStringList)
            return text;
        return joined(value.toStringList());
    }
    const QMetaType type = value.metaType();
    QStringList items;
    if (type == QMetaType::fromType<QList<QStringList>>()) {
        const QList<QStringList> people = value.value<QList<QStringList>>();
        // The parts of one person are joined by a space: "Ann", "Lee" becomes "Ann Lee".
        for (const QStringList &person : people)
            items.append(person.join(u' '));
        return joined(items);
    }
    if (type == QMetaType::fromType<QList<QUrl>>()) {
        const QList<QUrl> urls = value.value<QList<QUrl>>();
        for (const QUrl &url : urls)
            items.append(url.toString());
        return joined(items);
    }
    if (type == QMetaType::fromType<QList<DocumentFile>>()) {
        const QList<DocumentFile> files = value.value<QList<DocumentFile>>();
        for (const DocumentFile &file : files)
            items.append(file.localFile().toString());
        return joined(items);
    }
    if (type == QMetaType::fromType<Document::Type>())
        return Document::typeName(value.value<Document::Type>());
    if (type == QMetaType::fromType<Document::Privacy>()) {
        // valueToKey returns null for a value without a key, which gives an empty text.
        return QString::fromLatin1(EnumUtils::findMetaEnum<Document>("Privacy").valueToKey(
            value.value<Document::Privacy>()));
    }
    if (type == QMetaType::fromType<Document::Importer>()) {
        return QString::fromLatin1(EnumUtils::findMetaEnum<Document>("Importer")
                                       .valueToKey(value.value<Document::Importer>()));
    }
    return QString();
}

} // namespace Quillery
