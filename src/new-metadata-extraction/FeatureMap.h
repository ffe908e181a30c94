#pragma once

#include <QHash>
#include <QList>
#include <QMultiHash>
#include <QSet>

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <vector>

// A number that no other map and no earlier state of the same map has had, so that what was
// read from a map may be kept until its version changes. A change of the map's features clears
// it, and the next look takes a new one; a copy takes a new one too.
class FeatureMapVersion
{
public:
    FeatureMapVersion() = default;
    FeatureMapVersion(const FeatureMapVersion &) { }
    FeatureMapVersion &operator=(const FeatureMapVersion &)
    {
        changed();
        return *this;
    }

    void changed() { m_value.store(0, std::memory_order_relaxed); }
    quint64 value() const
    {
        quint64 value = m_value.load(std::memory_order_relaxed);
        if (value == 0) {
            static std::atomic<quint64> last { 0 };
            const quint64 fresh = last.fetch_add(1, std::memory_order_relaxed) + 1;
            value = m_value.compare_exchange_strong(value, fresh, std::memory_order_relaxed)
                ? fresh
                : value;
        }
        return value;
    }

private:
    mutable std::atomic<quint64> m_value { 0 };
};

// Which entities (token or line indexes) have which features, and the values of valued features.
// Features and entities are small indexes that the detectors hand out densely, so that the marks
// are a table by feature of flags by entity and the values a list by entity; a negative index
// (none is handed out) is kept in hashes as before.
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
    void addFeature(const Entity &entity, int feature) { mark(entity, feature); }

    // Marks the feature and stores its value (true as 1); adding a value twice stores it twice.
    void addFeature(const Entity &entity, int feature, double value)
    {
        mark(entity, feature);
        if (entity < 0) {
            m_otherValues.insert(entity, FeatureData { feature, value });
            return;
        }
        const auto index = std::size_t(entity);
        if (index >= m_valuesByEntity.size())
            m_valuesByEntity.resize(index + 1);
        m_valuesByEntity[index].push_back(FeatureData { feature, value });
    }

    // Unmarks a feature added without a value.
    void removeFeature(const Entity &entity, int feature)
    {
        m_version.changed();
        if (entity < 0 || feature < 0) {
            const auto it = m_otherMarks.find(feature);
            if (it != m_otherMarks.end())
                it->remove(entity);
            return;
        }
        if (std::size_t(feature) < m_marks.size()) {
            std::vector<bool> &marked = m_marks[std::size_t(feature)];
            if (std::size_t(entity) < marked.size())
                marked[std::size_t(entity)] = false;
        }
    }

    bool hasFeature(const Entity &entity, int feature) const
    {
        if (entity < 0 || feature < 0) {
            const auto it = m_otherMarks.constFind(feature);
            return it != m_otherMarks.cend() && it->contains(entity);
        }
        if (std::size_t(feature) >= m_marks.size())
            return false;
        const std::vector<bool> &marked = m_marks[std::size_t(feature)];
        return std::size_t(entity) < marked.size() && marked[std::size_t(entity)];
    }

    // Changes with every change of the features (see FeatureMapVersion).
    quint64 version() const { return m_version.value(); }

    QList<int> features(const Entity &entity) const
    {
        QList<int> result;
        for (std::size_t feature = 0; feature < m_marks.size(); ++feature) {
            if (hasFeature(entity, int(feature)))
                result.append(int(feature));
        }
        for (auto it = m_otherMarks.cbegin(); it != m_otherMarks.cend(); ++it) {
            if (it->contains(entity) && !result.contains(it.key()))
                result.append(it.key());
        }
        return result;
    }

    // The entities that have the feature.
    QSet<Entity> entities(int feature) const
    {
        QSet<Entity> result = m_otherMarks.value(feature);
        forEachEntity(feature, [&result](const Entity &entity) { result.insert(entity); });
        return result;
    }

    // Calls f with each entity of a non-negative index that has the feature, in ascending order;
    // entities(feature) holds these and those of a negative index.
    template <typename F> void forEachEntity(int feature, F f) const
    {
        if (feature < 0 || std::size_t(feature) >= m_marks.size())
            return;
        const std::vector<bool> &marked = m_marks[std::size_t(feature)];
        for (std::size_t entity = 0; entity < marked.size(); ++entity) {
            if (marked[entity])
                f(Entity(entity));
        }
    }

    // The value of the feature as the classifiers read it: the value stored last under the
    // entity for that feature, 0 when there is none.
    double value(const Entity &entity, int feature) const
    {
        if (entity < 0) {
            for (auto it = m_otherValues.constFind(entity);
                 it != m_otherValues.cend() && it.key() == entity; ++it) {
                if (it->feature == feature)
                    return it->value;
            }
            return 0;
        }
        if (std::size_t(entity) >= m_valuesByEntity.size())
            return 0;
        const std::vector<FeatureData> &stored = m_valuesByEntity[std::size_t(entity)];
        for (auto it = stored.crbegin(); it != stored.crend(); ++it) {
            if (it->feature == feature)
                return it->value;
        }
        return 0;
    }

    // Every stored value of the entity, the one stored last first.
    QList<FeatureData> values(const Entity &entity) const
    {
        if (entity < 0)
            return m_otherValues.values(entity);
        QList<FeatureData> result;
        if (std::size_t(entity) < m_valuesByEntity.size()) {
            const std::vector<FeatureData> &stored = m_valuesByEntity[std::size_t(entity)];
            result.reserve(qsizetype(stored.size()));
            for (auto it = stored.crbegin(); it != stored.crend(); ++it)
                result.append(*it);
        }
        return result;
    }

private:
    void mark(const Entity &entity, int feature)
    {
        m_version.changed();
        if (entity < 0 || feature < 0) {
            m_otherMarks[feature].insert(entity);
            return;
        }
        if (std::size_t(feature) >= m_marks.size())
            m_marks.resize(std::size_t(feature) + 1);
        std::vector<bool> &marked = m_marks[std::size_t(feature)];
        // The detectors mark entities in ascending order: the flags grow by doubling, not by
        // one at each new entity; flags past the marked ones read as unmarked.
        if (std::size_t(entity) >= marked.size())
            marked.resize(std::max(std::size_t(entity) + 1, 2 * marked.size()), false);
        marked[std::size_t(entity)] = true;
    }

    // Flags by entity, by feature.
    std::vector<std::vector<bool>> m_marks;
    // Values by entity in the order stored.
    std::vector<std::vector<FeatureData>> m_valuesByEntity;
    QHash<int, QSet<Entity>> m_otherMarks;
    QMultiHash<Entity, FeatureData> m_otherValues;
    FeatureMapVersion m_version;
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
