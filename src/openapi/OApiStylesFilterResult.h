#pragma once

#include "OApiJsonObject.h"
#include "OApiStyle.h"

// The styles of a listing by ids, in the server's order.
class OApiStylesFilterResult final : public OApiJsonObject
{
public:
    using OApiJsonObject::OApiJsonObject;

    QList<OApiStyle> csls() const { return records<OApiStyle>(QLatin1StringView("styles")); }
};
