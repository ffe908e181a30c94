#pragma once

#include "OApiJsonObject.h"

// The rectangle of an enrichment on its page, in PDF points.
class OApiEnrichmentBoundingBox final : public OApiJsonObject
{
public:
    using OApiJsonObject::OApiJsonObject;

    float minx() const { return float(value(QLatin1StringView("minx")).toDouble()); }
    float miny() const { return float(value(QLatin1StringView("miny")).toDouble()); }
    float maxx() const { return float(value(QLatin1StringView("maxx")).toDouble()); }
    float maxy() const { return float(value(QLatin1StringView("maxy")).toDouble()); }
};
