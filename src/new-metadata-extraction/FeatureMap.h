#pragma once

#include <QHash>
#include <QList>
#include <QMultiHash>
#include <QSet>

// Which entities (token or line indexes) have which features, and the values of valued features.
template <typename Entity> class FeatureMapBase
{
public:
    struct FeatureData
    {
        int feature = 0;
        double value = 0;
    };

    virtual ~FeatureMapBase() = default;

    // Only marks the feature.
    void addFeature(const Entity &entity, int feature)
    {
        m_entitiesByFeature[feature].insert(entity);
    }

    // Marks the feature and stores its value (true as 1); adding a value twice stores it twice.
    void addFeature(const Entity &entity, int feature, double value)
    {
        m_entitiesByFeature[feature].insert(entity);
        m_valuesByEntity.insert(entity, FeatureData { feature, value });
    }

    // Unmarks a feature added without a value.
    void removeFeature(const Entity &entity, int feature)
    {
        const auto it = m_entitiesByFeature.find(feature);
        if (it != m_entitiesByFeature.end())
            it->remove(entity);
    }

    bool hasFeature(const Entity &entity, int feature) const
    {
        const auto it = m_entitiesByFeature.constFind(feature);
        return it != m_entitiesByFeature.cend() && it->contains(entity);
    }

    QList<int> features(const Entity &entity) const
    {
        QList<int> result;
        for (auto it = m_entitiesByFeature.cbegin(); it != m_entitiesByFeature.cend(); ++it) {
            if (it->contains(entity))
                result.append(it.key());
        }
        return result;
    }

    // The entities that have the feature.
    QSet<Entity> entities(int feature) const { return m_entitiesByFeature.value(feature); }

    // The value of the feature as the classifiers read it: the first value stored under the
    // entity for that feature, 0 when there is none.
    double value(const Entity &entity, int feature) const
    {
        for (auto it = m_valuesByEntity.constFind(entity);
             it != m_valuesByEntity.cend() && it.key() == entity; ++it) {
            if (it->feature == feature)
                return it->value;
        }
        return 0;
    }

    // Every stored value of the entity, in the multi-hash's order.
    QList<FeatureData> values(const Entity &entity) const
    {
        return m_valuesByEntity.values(entity);
    }

private:
    QHash<int, QSet<Entity>> m_entitiesByFeature;
    QMultiHash<Entity, FeatureData> m_valuesByEntity;
};

// Features of tokens, keyed by token index (FeatureEnum::Feature).
class TokenFeatureMap : public FeatureMapBase<int>
{
};

// Features of lines, keyed by line index (FeatureEnum::LineFeature).
class LineFeatureMap : public FeatureMapBase<int>
{
};

// Context features of lines, keyed by line index (FeatureEnum::ContextFeature).
class LineContextFeatureMap : public FeatureMapBase<int>
{
};
