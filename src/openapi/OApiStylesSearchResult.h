#pragma once

#include "OApiJsonObject.h"
#include "OApiStyle.h"

// One page of a style search: where the page starts among all matches, their number, the
// query as the server read it and the page's styles in the server's order.
class OApiStylesSearchResult final : public OApiJsonObject
{
public:
    using OApiJsonObject::OApiJsonObject;

    int offset() const { return value(QLatin1StringView("offset")).toInt(); }
    int total() const { return value(QLatin1StringView("total")).toInt(); }
    QString query() const { return string(QLatin1StringView("query")); }
    QList<OApiStyle> csls() const { return records<OApiStyle>(QLatin1StringView("styles")); }
};
