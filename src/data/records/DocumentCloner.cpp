#include "DocumentCloner.h"

#include "FieldDescriptor.h"

#include <shared/DebugLog.h>

#include <QChar>
#include <QVariant>

DocumentCloner::CopyCondition::~CopyCondition() = default;

namespace {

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

} // namespace

void DocumentCloner::clone(
    Document::Pointer source, Document::Pointer target, CopyCondition *condition)
{
    LOG_ASSERT(source, return );
    LOG_ASSERT(target, return );

    const Document::FieldList fields = source->fieldList();
    for (const auto &[field, value] : fields) {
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
        default:
            break;
        }
    }
    target->updateModifiedTime();
}

QString DocumentCloner::toBookCase(const QString &text, const CopyCondition *condition)
{
    LOG_ASSERT(condition, return text);
    if (isAlreadyCased(text))
        return text;

    QString result = text;
    qsizetype position = 0;
    while (position < result.size()) {
        if (!result.at(position).isLetter()) {
            ++position;
            continue;
        }
        qsizetype end = position;
        while (end < result.size() && result.at(end).isLetter())
            ++end;
        QString word = result.mid(position, end - position).toLower();
        if (condition->shouldCapitaliseFirstLetter(word))
            word[0] = word.at(0).toUpper();
        result.replace(position, end - position, word);
        position += word.size();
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
