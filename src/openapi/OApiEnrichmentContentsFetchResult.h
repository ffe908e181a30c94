#pragma once

#include "OApiEnrichmentAnnotation.h"
#include "OApiJsonObject.h"

#include <QMetaType>

// The table of contents the enrichment service found in a file: outline entries, sections,
// tables and figures.
class OApiEnrichmentContentsFetchResult final : public OApiJsonObject
{
public:
    using OApiJsonObject::OApiJsonObject;

    QList<OApiEnrichmentAnnotation> elements() const
    {
        return records<OApiEnrichmentAnnotation>(QLatin1StringView("elements"));
    }
};

Q_DECLARE_METATYPE(OApiEnrichmentContentsFetchResult)
