/*
 * Carries the account's limit as a plain value; a field added here must join operator== too, or !=
 * misses its changes.
 */
#pragma once

#include <QtGlobal>

// What the web service allows this account.
struct PolicyLimits
{
    quint64 maximumSharedCollections = 0;

    friend bool operator==(const PolicyLimits &a, const PolicyLimits &b)
    {
        return a.maximumSharedCollections == b.maximumSharedCollections;
    }
    friend bool operator!=(const PolicyLimits &a, const PolicyLimits &b) { return !(a == b); }
};
