#pragma once

#include <data/records/TwoWayHash.h>

// A condition on the pairs of a ConditionTwoWayHash: neither side may be null (0).
template <typename Key, typename Value> struct NonNullKeyAndValue
{
    static bool accepts(const Key &key, const Value &value)
    {
        return key != Key() && value != Value();
    }
};

// A two-way hash whose pairs are meant to satisfy a condition. insert() keeps both directions
// one-to-one and tests nothing; insertIfAccepted() stores only pairs the condition accepts.
template <typename Key, typename Value, typename Condition>
class ConditionTwoWayHash : public TwoWayHash<Key, Value>
{
public:
    static bool accepts(const Key &key, const Value &value)
    {
        return Condition::accepts(key, value);
    }
    bool insertIfAccepted(const Key &key, const Value &value)
    {
        if (!accepts(key, value))
            return false;
        this->insert(key, value);
        return true;
    }
};
