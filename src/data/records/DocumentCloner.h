#pragma once

#include "Document.h"

#include <QList>
#include <QString>
#include <QStringList>

// Carries the values of a looked-up record onto the user's document, field by field, under a
// condition that chooses the fields and which texts go to book case on the way.
class DocumentCloner
{
public:
    // Implemented by the caller; the first document is the source, the second the target.
    class CopyCondition
    {
    public:
        virtual ~CopyCondition();
        virtual bool shouldCopy(
            Document::Pointer source, Document::Pointer target, Document::Field field) const = 0;
        virtual bool shouldConvertPropertyToBookCase(Document::Field field) const = 0;
        // The word comes lower-cased.
        virtual bool shouldCapitaliseFirstLetter(const QString &word) const = 0;
    };

    // Sets the source's values on the target; a field absent from the source is never touched.
    // With a null condition every field is copied unchanged. The separator and user fields are
    // never copied. Book case applies to text, text list and people fields only; any other
    // field asked for in book case is left alone.
    static void clone(Document::Pointer source, Document::Pointer target, CopyCondition *condition);

    // A text with both ASCII capitals and ASCII lower-case letters is already cased and comes
    // back unchanged; otherwise every run of letters is lower-cased and capitalised where the
    // condition says so.
    static QString toBookCase(const QString &text, const CopyCondition *condition);
    static QStringList toBookCase(const QStringList &list, const CopyCondition *condition);
    static QList<QStringList> toBookCase(
        const QList<QStringList> &people, const CopyCondition *condition);
};
