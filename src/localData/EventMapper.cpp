#include "EventMapper.h"

#include <shared/DebugLog.h>
#include <shared/SqlQuery.h>
#include <shared/SqlSavepoint.h>
#include <shared/SqliteDatabase.h>
#include <shared/SqliteUtils.h>

#include <QMap>

#include <memory>

using namespace Qt::StringLiterals;

EventMapper::EventMapper(SqliteDatabase *database, SqlErrorHandler *errorHandler)
    : MapperBase(database, errorHandler)
{
}

int EventMapper::totalNumberEvents() const
{
    return SqliteUtils::queryResultOneData(database(), u"SELECT COUNT(*) from EventLog"_s).toInt();
}

int EventMapper::sentEventCount() const
{
    return SqliteUtils::queryResultOneData(
        database(), u"SELECT COUNT(*) from EventLog WHERE sent='true' OR sent=1"_s)
        .toInt();
}

int EventMapper::firstEventId() const
{
    return SqliteUtils::queryResultOneData(database(), u"SELECT MIN(id) from EventLog"_s).toInt();
}

int EventMapper::lastEventId() const
{
    return SqliteUtils::queryResultOneData(database(), u"SELECT MAX(id) from EventLog"_s).toInt();
}

bool EventMapper::save(const Event &event)
{
    SqlSavepoint unit(database());
    return unit.isActive() && saveOne(event) && unit.commit();
}

bool EventMapper::save(const QList<Event> &events)
{
    SqlSavepoint unit(database());
    if (!unit.isActive())
        return false;
    for (const Event &event : events) {
        if (!saveOne(event))
            return false;
    }
    return unit.commit();
}

bool EventMapper::saveOne(const Event &event)
{
    SqlQuery *insertEvent
        = cachedQuery(u"INSERT OR REPLACE INTO EventLog (id, type, timestamp, sent) "
                      "VALUES (:id, :type, :timestamp, :sent)"_s);
    insertEvent->bindValue(":id", event.sequenceNumber());
    insertEvent->bindValue(":type", enumToKey(event.type()));
    insertEvent->bindValue(":timestamp", event.timestamp());
    insertEvent->bindValue(":sent", event.sent());
    // Without the event row, the last inserted row id would be another event's.
    if (!insertEvent->exec())
        return false;
    const qint64 eventId = database()->lastInsertRowId();

    const QVector<Event::AttributeValue> attributes = event.attributes();
    if (attributes.isEmpty())
        return true;
    SqlQuery *insertAttribute
        = cachedQuery(u"INSERT OR REPLACE INTO EventAttributes (eventId, attribute, value) "
                      "VALUES (:eventId, :attribute, :value)"_s);
    for (const Event::AttributeValue &attribute : attributes) {
        insertAttribute->bindValue(":eventId", eventId);
        insertAttribute->bindValue(":attribute", enumToKey(attribute.attribute));
        insertAttribute->bindValue(":value", attribute.value.toString());
        if (!insertAttribute->exec())
            return false;
    }
    return true;
}

bool EventMapper::markAsSent(unsigned long long lastId)
{
    const std::unique_ptr<SqlQuery> query(
        newQuery(u"UPDATE EventLog SET sent=1 WHERE ID <= :lastIdSent"_s));
    query->bindValue(":lastIdSent", lastId);
    return query->exec();
}

QList<Event> EventMapper::getUnsentEvents() const
{
    QMap<qint64, Event> events;
    SqlQuery query(database());
    if (query.exec(u"SELECT id,type,timestamp,sent FROM EventLog WHERE sent='false' OR sent=0"_s)) {
        while (query.next()) {
            const QString typeKey = query.value(1).toString();
            const Event::Type type = enumFromKey<Event::Type>(typeKey).valueOr(Event::NoTypeSet);
            if (type == Event::NoTypeSet) {
                LOG_STANDARD << "skipping event" << query.value(0).toLongLong() << "without a known type"
                             << typeKey;
                continue;
            }
            Event event(type);
            event.setSequenceNumber(query.value(0).toInt());
            event.setTimestamp(query.value(2).toLongLong());
            event.setSent(query.value(3).toBool());
            events.insert(query.value(0).toLongLong(), event);
        }
    }

    if (query.exec(u"SELECT eventId,attribute,value FROM EventAttributes LEFT JOIN EventLog ON "
                   "EventAttributes.eventId = EventLog.id "
                   "WHERE eventLog.sent='false' OR eventLog.sent=0"_s)) {
        while (query.next()) {
            const auto event = events.find(query.value(0).toLongLong());
            if (event == events.end())
                continue;
            const QString attributeKey = query.value(1).toString();
            const Event::Attribute attribute
                = enumFromKey<Event::Attribute>(attributeKey).valueOr(Event::UnknownAttribute);
            if (attribute == Event::UnknownAttribute) {
                LOG_STANDARD << "skipping attribute" << attributeKey << "of event" << event.key();
                continue;
            }
            event->addAttribute(attribute, query.value(2));
        }
    }
    return events.values();
}

bool EventMapper::deleteElementsIdLessThan(int id)
{
    SqlSavepoint unit(database());
    if (!unit.isActive())
        return false;
    const std::unique_ptr<SqlQuery> attributes(
        newQuery(u"DELETE FROM EventAttributes WHERE eventId < :deleteLessThan"_s));
    attributes->bindValue(":deleteLessThan", id);
    if (attributes->exec()) {
        const std::unique_ptr<SqlQuery> events(
            newQuery(u"DELETE FROM EventLog WHERE id < :deleteLessThan"_s));
        events->bindValue(":deleteLessThan", id);
        if (events->exec())
            return unit.commit();
    }
    return false;
}

bool EventMapper::deleteOldEvents()
{
    if (!deleteElementsIdLessThan(firstEventId() + sentEventCount() - 200))
        return false;
    return deleteElementsIdLessThan(firstEventId() + totalNumberEvents() - 2000);
}
