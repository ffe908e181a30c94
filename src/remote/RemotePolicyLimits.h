#pragma once

#include <data/records/PolicyLimits.h>

#include <QDomElement>

// The policy limits of the member information's answer.
class RemotePolicyLimits : public PolicyLimits
{
public:
    RemotePolicyLimits() = default;
    explicit RemotePolicyLimits(const PolicyLimits &limits)
        : PolicyLimits(limits)
    {
    }

    // Reads "m:sharedCollections" of the "m:limits" element; anything that is no unsigned
    // decimal number, or no element, gives 0.
    static PolicyLimits fromDomElement(const QDomElement &limits);
};
