/*
 * Gives typed access to one annotation object, looking up a fixed key at each call. Places and
 * nested annotations come back as lists of records, which makes an annotation the node of a tree.
 */
#pragma once

#include "OApiEnrichmentRegion.h"
#include "OApiJsonObject.h"

// One enrichment of a file: an outline entry, table, figure or named entity, with its places
// and its nested enrichments.
class OApiEnrichmentAnnotation final : public OApiJsonObject
{
public:
    using OApiJsonObject::OApiJsonObject;

    int id() const { return value(QLatin1StringView("id")).toInt(); }
    QString type() const { return string(QLatin1StringView("type")); }
    QString label() const { return string(QLatin1StringView("label")); }
    // The key has a capital L, unlike the method name; JSON keys are case-sensitive.
    QString classlabel() const { return string(QLatin1StringView("classLabel")); }
    QString normalized() const { return string(QLatin1StringView("normalized")); }
    QString description() const { return string(QLatin1StringView("description")); }
    QString uri() const { return string(QLatin1StringView("uri")); }
    QString data() const { return string(QLatin1StringView("data")); }
    QList<OApiEnrichmentRegion> positions() const
    {
        return records<OApiEnrichmentRegion>(QLatin1StringView("positions"));
    }
    // The entries are of this same class, so deeper levels are reached by calling children() on
    // each entry.
    QList<OApiEnrichmentAnnotation> children() const
    {
        return records<OApiEnrichmentAnnotation>(QLatin1StringView("children"));
    }
};
