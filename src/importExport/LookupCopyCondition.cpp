#include "LookupCopyCondition.h"

#include <shared/DebugLog.h>

#include <QCoreApplication>
#include <QMetaType>
#include <QSet>
#include <QUrl>

using namespace Qt::StringLiterals;

namespace {

// A record that has no title shows this text in its place (a title cannot be set empty), so a
// catalogue record without a title carries it too: it counts as an empty title.
bool isTitlePlaceholder(Document::Field field, const QVariant &value)
{
    if (field != Document::TitleField || value.metaType().id() != QMetaType::QString)
        return false;
    const QString title = value.toString();
    return title == u"No Title"_s || title == QCoreApplication::translate("QObject", "No Title");
}

// The title's words, case folded, accents and punctuation dropped.
QSet<QString> titleWords(const QString &title)
{
    QSet<QString> words;
    QString word;
    const QString decomposed = title.normalized(QString::NormalizationForm_KD).toCaseFolded();
    for (const QChar c : decomposed + u' ') {
        if (c.isLetterOrNumber()) {
            word.append(c);
        } else if (!c.isMark() && !word.isEmpty()) {
            words.insert(word);
            word.clear();
        }
    }
    return words;
}

// Whether two titles name the same work: most words of the shorter one are in the other, so
// a subtitle left out or a word misread on the page still matches.
bool sameTitle(const QString &first, const QString &second)
{
    const QSet<QString> a = titleWords(first);
    const QSet<QString> b = titleWords(second);
    const QSet<QString> &shorter = a.size() <= b.size() ? a : b;
    const QSet<QString> &longer = a.size() <= b.size() ? b : a;
    if (shorter.isEmpty())
        return false;
    qsizetype shared = 0;
    for (const QString &word : shorter)
        shared += longer.contains(word) ? 1 : 0;
    return shared * 10 >= shorter.size() * 8;
}

// What the user wrote for themselves: a catalogue value only fills these when they are empty,
// also in a document not confirmed yet.
bool isUsersOwn(Document::Field field)
{
    return field == Document::NoteField || field == Document::TagsField
        || field == Document::CitationKeyField;
}

} // namespace

QSet<Document::Field> LookupCopyCondition::m_fieldBlackList;
QSet<Document::Field> LookupCopyCondition::m_fieldToBookCaseList;
QStringList LookupCopyCondition::m_bookCaseBlackList;

LookupCopyCondition::LookupCopyCondition()
{
    if (m_fieldBlackList.isEmpty()) {
        m_fieldBlackList = { Document::UuidField, Document::AddedField, Document::ConfirmedField,
            Document::DeletionPendingField };
    }
    if (m_fieldToBookCaseList.isEmpty()) {
        m_fieldToBookCaseList = { Document::AuthorsField, Document::TitleField,
            Document::PublicationField, Document::PublisherField };
    }
    if (m_bookCaseBlackList.isEmpty()) {
        m_bookCaseBlackList
            = { u"and"_s, u"the"_s, u"or"_s, u"of"_s, u"a"_s, u"an"_s, u"in"_s, u"for"_s, u"on"_s };
    }
}

int LookupCopyCondition::isNullOrEmpty(const QVariant &value) const
{
    const QMetaType type = value.metaType();
    switch (type.id()) {
    case QMetaType::Int:
        return value.toInt() == 0 ? Empty : HasContent;
    case QMetaType::ULongLong:
        return value.toULongLong() == 0 ? Empty : HasContent;
    case QMetaType::QString:
        return value.toString().isEmpty() ? Empty : HasContent;
    case QMetaType::QStringList:
        return value.toStringList().isEmpty() ? Empty : HasContent;
    default:
        break;
    }
    if (type == QMetaType::fromType<QList<QStringList>>())
        return value.value<QList<QStringList>>().isEmpty() ? Empty : HasContent;
    if (type == QMetaType::fromType<QList<QUrl>>())
        return value.value<QList<QUrl>>().isEmpty() ? Empty : HasContent;
    return NotJudged;
}

bool LookupCopyCondition::shouldCopy(
    Document::Pointer source, Document::Pointer target, Document::Field field) const
{
    LOG_VERBOSE << "copying property" << Document::nameFromField(field)
                << "from lookup result to document";
    LOG_ASSERT(source && target, return false);
    const QVariant sourceValue = source->fieldValue<QVariant>(field);
    const QVariant targetValue = target->fieldValue<QVariant>(field);
    if (m_fieldBlackList.contains(field))
        return false;
    if (isNullOrEmpty(sourceValue) != HasContent || isTitlePlaceholder(field, sourceValue))
        return false;
    const bool confirmed = target->fieldValue<QVariant>(Document::ConfirmedField).toBool();
    if (!confirmed && isUsersOwn(field))
        return isNullOrEmpty(targetValue) != HasContent;
    if (!confirmed && (field == Document::TitleField || field == Document::AuthorsField)) {
        // The record was found by an identifier read from the page, which may be a cited
        // work's: it replaces the title and authors read from the page only when its title is
        // the one on the page.
        const QVariant localTitle = target->fieldValue<QVariant>(Document::TitleField);
        const QVariant recordTitle = source->fieldValue<QVariant>(Document::TitleField);
        if (isNullOrEmpty(localTitle) == HasContent
            && !isTitlePlaceholder(Document::TitleField, localTitle)
            && isNullOrEmpty(recordTitle) == HasContent
            && !isTitlePlaceholder(Document::TitleField, recordTitle)
            && !sameTitle(localTitle.toString(), recordTitle.toString()))
            return false;
    }
    return !confirmed || isNullOrEmpty(targetValue) == Empty
        || isTitlePlaceholder(field, targetValue);
}

bool LookupCopyCondition::shouldConvertPropertyToBookCase(Document::Field field) const
{
    return m_fieldToBookCaseList.contains(field);
}

bool LookupCopyCondition::shouldCapitaliseFirstLetter(const QString &word) const
{
    return !m_bookCaseBlackList.contains(word, Qt::CaseSensitive);
}
