#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>

// A record of the web service's JSON API read over its JSON object. Getters of missing or
// mistyped keys give the empty value of their type.
class OApiJsonObject
{
public:
    OApiJsonObject() = default;
    explicit OApiJsonObject(const QJsonObject &object)
        : m_object(object)
    {
    }

    QJsonObject jsonObject() const { return m_object; }

protected:
    QJsonValue value(QLatin1StringView key) const { return m_object.value(key); }
    QString string(QLatin1StringView key) const { return m_object.value(key).toString(); }
    // Every object of the list under key; other entries are skipped.
    template <typename Record> QList<Record> records(QLatin1StringView key) const
    {
        const QJsonArray array = m_object.value(key).toArray();
        QList<Record> list;
        list.reserve(array.size());
        for (const QJsonValue &entry : array) {
            if (entry.isObject())
                list.append(Record(entry.toObject()));
        }
        return list;
    }

private:
    QJsonObject m_object;
};
