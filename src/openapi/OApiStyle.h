#pragma once

#include "OApiJsonObject.h"

// One citation style as the style repository describes it; updated() is an ISO 8601 time.
class OApiStyle final : public OApiJsonObject
{
public:
    using OApiJsonObject::OApiJsonObject;

    QString id() const { return string(QLatin1StringView("id")); }
    QString title() const { return string(QLatin1StringView("title")); }
    QString authors() const { return string(QLatin1StringView("authors")); }
    QString description() const { return string(QLatin1StringView("description")); }
    QString updated() const { return string(QLatin1StringView("updated")); }
};
