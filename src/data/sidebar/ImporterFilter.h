#pragma once

#include "FieldValueFilter.h"

// The documents that came through one importer. Refuses drops; taking documents out of it
// hands them to the group, which marks them pending deletion.
class ImporterFilter : public FieldValueFilter
{
    Q_OBJECT
public:
    ImporterFilter(const QString &label, const QString &toolTip, const QString &iconPath,
        Document::Importer importer, QObject *parent);

    bool canAddDocuments() const override;
    int documentRemovalType() const override;
    void stopAccepting(const QList<Document::Pointer> &documents) override;
};
