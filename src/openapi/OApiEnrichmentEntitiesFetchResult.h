#pragma once

#include "OApiEnrichmentEntity.h"
#include "OApiJsonObject.h"

#include <QMetaType>

// The named entities the enrichment service found in a file.
class OApiEnrichmentEntitiesFetchResult final : public OApiJsonObject
{
public:
    using OApiJsonObject::OApiJsonObject;

    QList<OApiEnrichmentEntity> entities() const
    {
        return records<OApiEnrichmentEntity>(QLatin1StringView("entities"));
    }
};

Q_DECLARE_METATYPE(OApiEnrichmentEntitiesFetchResult)
