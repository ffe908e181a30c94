#pragma once

#include <data/records/DocumentCloner.h>

#include <QSet>
#include <QStringList>
#include <QVariant>

// Which values of a catalogue record found online may replace those of a local document: never
// the record's identity and state, never an empty value; a confirmed document only takes values
// for fields that hold an empty value, an unconfirmed one keeps its title and authors when the
// record's title is another, and the user's own notes, tags and citation key are only filled
// where they are empty. Authors, title, publication and publisher go in book case.
class LookupCopyCondition final : public DocumentCloner::CopyCondition
{
public:
    enum Emptiness { HasContent = 0, Empty = 1, NotJudged = 2 };

    LookupCopyCondition();

    bool shouldCopy(
        Document::Pointer source, Document::Pointer target, Document::Field field) const override;
    bool shouldConvertPropertyToBookCase(Document::Field field) const override;
    bool shouldCapitaliseFirstLetter(const QString &word) const override;

    // HasContent, Empty, or NotJudged for kinds of value this condition does not judge (dates,
    // flags, numbers with a fraction) and for an unset field.
    int isNullOrEmpty(const QVariant &value) const;

private:
    static QSet<Document::Field> m_fieldBlackList;
    static QSet<Document::Field> m_fieldToBookCaseList;
    static QStringList m_bookCaseBlackList;
};
