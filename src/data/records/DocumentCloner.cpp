/*
 * Copies field values from one document into another and, where the caller's condition asks for
 * it, recases texts word by word on the way. The clone loop puts each field to the condition
 * twice, first whether to copy it and then whether to convert it, and writes through the target's
 * setFieldValue, so the target's observers hear of each change. The list overloads of toBookCase
 * come down to the one for a single text, which asks the condition about each word. No state is
 * kept between calls.
 */
#include "DocumentCloner.h"

#include "FieldDescriptor.h"

#include <shared/DebugLog.h>

#include <QChar>
#include <QVariant>

DocumentCloner::CopyCondition::~CopyCondition() = default;

namespace {

// Counts ASCII letters only: "Gene therapy" is cased, while "GENE THERAPY" and "École" (its only
// ASCII letters are lower case) are not.
bool isAlreadyCased(const QString &text)
{
    bool upper = false;
    bool lower = false;
    for (const QChar c : text) {
        const char16_t code = c.unicode();
        upper = upper || (code >= u'A' && code <= u'Z');
        lower = lower || (code >= u'a' && code <= u'z');
        if (upper && lower)
            return true;
    }
    return false;
}

// A lone surrogate counts as one unit, so a scan moves on even through malformed text.
qsizetype codePointLength(const QString &text, qsizetype position)
{
    return position + 1 < text.size() && text.at(position).isHighSurrogate()
            && text.at(position + 1).isLowSurrogate()
        ? 2
        : 1;
}

// The position must lie inside the text.
char32_t codePointAt(const QString &text, qsizetype position)
{
    return codePointLength(text, position) == 2
        ? QChar::surrogateToUcs4(text.at(position), text.at(position + 1))
        : text.at(position).unicode();
}

bool isLetterAt(const QString &text, qsizetype position)
{
    return QChar::isLetter(codePointAt(text, position));
}

bool isMarkAt(const QString &text, qsizetype position)
{
    return QChar::isMark(codePointAt(text, position));
}

} // namespace

// Adds to the target rather than replacing its content: a field the source does not hold keeps the
// target's value. The condition may be null, and values are then copied unconverted.
void DocumentCloner::clone(
    Document::Pointer source, Document::Pointer target, CopyCondition *condition)
{
    LOG_ASSERT(source, return );
    LOG_ASSERT(target, return );

    const Document::FieldList fields = source->fieldList();
    for (const auto &[field, value] : fields) {
        // The separator holds no value, and the target keeps its own UserField.
        if (field == Document::EditableSeparatorField || field == Document::UserField)
            continue;
        if (!condition) {
            target->setFieldValue(field, value);
            continue;
        }
        if (!condition->shouldCopy(source, target, field))
            continue;
        if (!condition->shouldConvertPropertyToBookCase(field)) {
            target->setFieldValue(field, value);
            continue;
        }
        switch (FieldDescriptor::fieldDataType(field)) {
        case FieldDescriptor::StringData:
            target->setFieldValue(field, QVariant(toBookCase(value.toString(), condition)));
            break;
        case FieldDescriptor::StringListData:
            target->setFieldValue(field, QVariant(toBookCase(value.toStringList(), condition)));
            break;
        case FieldDescriptor::PeopleData:
            // A value of another type would read as an empty list and clear the target's people.
            if (value.metaType() != QMetaType::fromType<QList<QStringList>>()) {
                LOG_STANDARD << "people field" << Document::nameFromField(field)
                             << "of unexpected type" << value.typeName() << "not copied";
                break;
            }
            target->setFieldValue(field,
                QVariant::fromValue(toBookCase(value.value<QList<QStringList>>(), condition)));
            break;
        // A field of another data type that was picked for conversion is not written.
        default:
            break;
        }
    }
    // Comes after the loop, which may have copied the source's ModifiedField.
    target->updateModifiedTime();
}

// A text with both ASCII cases comes back unchanged. In a list each string is judged alone, so of
// "SMITH" and "John" just the first is converted.
QString DocumentCloner::toBookCase(const QString &text, const CopyCondition *condition)
{
    LOG_ASSERT(condition, return text);
    if (isAlreadyCased(text))
        return text;

    QString result;
    result.reserve(text.size());
    qsizetype position = 0;
    while (position < text.size()) {
        if (!isLetterAt(text, position)) {
            // A surrogate pair that is no letter passes in two rounds, its halves staying
            // adjacent.
            result.append(text.at(position));
            ++position;
            continue;
        }
        // A word runs over letters and the combining marks that follow them, so that a
        // decomposed accent stays inside its word.
        qsizetype end = position;
        // Apostrophes, hyphens and digits end a word: "DON'T" gives "don" and "t", each put to the
        // condition.
        while (end < text.size() && (isLetterAt(text, end) || isMarkAt(text, end)))
            end += codePointLength(text, end);
        const QStringView run = QStringView(text).mid(position, end - position);
        QString word = run.toString().toLower();
        // Lower-casing turns every capital sigma into σ, but Greek ends a word with ς. A single
        // letter stays σ.
        if (word.size() > 1 && word.endsWith(u'σ'))
            word.back() = u'ς';
        if (condition->shouldCapitaliseFirstLetter(word)) {
            const qsizetype first = codePointLength(word, 0);
            const char32_t upper = QChar::toUpper(codePointAt(word, 0));
            word.replace(0, first, QString::fromUcs4(&upper, 1));
        }
        // Lower-casing a dotted capital I gives i and a combining dot: give back the
        // composed form the text had.
        if (run.toString().normalized(QString::NormalizationForm_C) == run)
            word = word.normalized(QString::NormalizationForm_C);
        result.append(word);
        position = end;
    }
    return result;
}

QStringList DocumentCloner::toBookCase(const QStringList &list, const CopyCondition *condition)
{
    QStringList converted;
    converted.reserve(list.size());
    for (const QString &text : list)
        converted.append(toBookCase(text, condition));
    return converted;
}

QList<QStringList> DocumentCloner::toBookCase(
    const QList<QStringList> &people, const CopyCondition *condition)
{
    QList<QStringList> converted;
    converted.reserve(people.size());
    for (const QStringList &person : people)
        converted.append(toBookCase(person, condition));
    return converted;
}
