#pragma once

#include "OApiEnrichmentBoundingBox.h"
#include "OApiJsonObject.h"

// One place of an enrichment: a page and a rectangle on it.
class OApiEnrichmentRegion final : public OApiJsonObject
{
public:
    using OApiJsonObject::OApiJsonObject;

    int pageid() const { return value(QLatin1StringView("pageId")).toInt(); }
    OApiEnrichmentBoundingBox boundingbox() const
    {
        return OApiEnrichmentBoundingBox(value(QLatin1StringView("boundingBox")).toObject());
    }
};
