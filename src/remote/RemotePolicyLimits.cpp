/*
 * Reads the limit on shared collections from the answer's XML: a text of "12" gives 12, "abc"
 * gives 0.
 */
#include "RemotePolicyLimits.h"

using namespace Qt::StringLiterals;

PolicyLimits RemotePolicyLimits::fromDomElement(const QDomElement &limits)
{
    PolicyLimits result;
    bool isNumber = false;
    const quint64 count
        = limits.firstChildElement(u"m:sharedCollections"_s).text().toULongLong(&isNumber);
    result.maximumSharedCollections = isNumber ? count : 0;
    return result;
}
