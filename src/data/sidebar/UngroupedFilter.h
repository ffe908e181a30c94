#pragma once

#include <data/records/Filter.h>

// "Unsorted": the library's documents in no folder that are neither published nor imported
// from CiteULike.
class UngroupedFilter : public Filter
{
    Q_OBJECT
public:
    explicit UngroupedFilter(QObject *parent);

    bool accepts(const Document::Pointer &document) const override;
    bool acceptanceDependsOn(Document::Field field) const override;
    bool canAddDocuments() const override;
    int documentRemovalType() const override;
    // Takes the documents out of every folder and out of the published ones.
    void accept(const QList<Document::Pointer> &documents) override;
    // The group marks them pending deletion.
    void stopAccepting(const QList<Document::Pointer> &documents) override;
};
