#pragma once

#include <data/records/Filter.h>

#include <QVariant>

// An entry of the documents whose field holds one value; taking documents in writes that value,
// taking them out writes the removal value.
class FieldValueFilter : public Filter
{
    Q_OBJECT
public:
    FieldValueFilter(Document::Field field, const QVariant &value, const QVariant &removedValue,
        const QString &name, QObject *parent);

    // False when the parent entry does not accept the document.
    bool accepts(const Document::Pointer &document) const override;
    bool acceptanceDependsOn(Document::Field field) const override;
    bool canAddDocuments() const override;
    int documentRemovalType() const override;
    // The parent entry takes the documents first.
    void accept(const QList<Document::Pointer> &documents) override;
    void stopAccepting(const QList<Document::Pointer> &documents) override;

protected:
    Document::Field m_field;
    QVariant m_value;
    QVariant m_removedValue;
};
