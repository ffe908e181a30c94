/*
 * Unwraps one item of an entities list: the annotation itself sits one level down, under "entity".
 */
#pragma once

#include "OApiEnrichmentAnnotation.h"
#include "OApiJsonObject.h"

// One item of an entities result.
class OApiEnrichmentEntity final : public OApiJsonObject
{
public:
    using OApiJsonObject::OApiJsonObject;

    OApiEnrichmentAnnotation entity() const
    {
        return OApiEnrichmentAnnotation(value(QLatin1StringView("entity")).toObject());
    }
};
