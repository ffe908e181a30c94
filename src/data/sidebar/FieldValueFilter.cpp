/*
 * Matches documents by one field's value and changes membership by writing that field. accepts()
 * reads the field on each call, so a written value decides the next answer, together with the
 * parent entry's.
 */
#include "FieldValueFilter.h"

#include <data/records/DocumentValueComparison.h>

FieldValueFilter::FieldValueFilter(Document::Field field, const QVariant &value,
    const QVariant &removedValue, const QString &name, QObject *parent)
    : Filter(name, parent)
    , m_field(field)
    , m_value(value)
    , m_removedValue(removedValue)
{
}

bool FieldValueFilter::accepts(const Document::Pointer &document) const
{
    if (!document)
        return false;
    if (Filter *parent = parentFilter(); parent && !parent->accepts(document))
        return false;
    return Quillery::valueEquals(document->fieldValue<QVariant>(m_field), m_value);
}

bool FieldValueFilter::acceptanceDependsOn(Document::Field field) const
{
    const Filter *parent = parentFilter();
    // accepts() asks the parent first, so a change to a field that only the parent tests can
    // change the answer here too.
    return field == m_field || (parent && parent->acceptanceDependsOn(field));
}

bool FieldValueFilter::canAddDocuments() const
{
    return true;
}

int FieldValueFilter::documentRemovalType() const
{
    return 1;
}

void FieldValueFilter::accept(const QList<Document::Pointer> &documents)
{
    // Writing this field alone would not be enough under a parent that tests another one:
    // accepts() would still refuse the document.
    if (Filter *parent = parentFilter())
        parent->accept(documents);
    for (const Document::Pointer &document : documents)
        document->setFieldValue(m_field, m_value);
}

void FieldValueFilter::stopAccepting(const QList<Document::Pointer> &documents)
{
    // The parent is not told: a document leaves this entry without being taken out of the parent.
    for (const Document::Pointer &document : documents)
        document->setFieldValue(m_field, m_removedValue);
}
