#pragma once

#include <data/records/Filter.h>

// An entry that stands for its parent entry ("All Documents"): membership, drops and removals
// are the parent's. Makes itself a child entry of the parent.
class NoOpFilter : public Filter
{
    Q_OBJECT
public:
    NoOpFilter(const QString &label, Filter *parent);

    bool accepts(const Document::Pointer &document) const override;
    bool acceptanceDependsOn(Document::Field field) const override;
    bool canAddDocuments() const override;
    int documentRemovalType() const override;
    void accept(const QList<Document::Pointer> &documents) override;
    void stopAccepting(const QList<Document::Pointer> &documents) override;
};
