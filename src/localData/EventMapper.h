#pragma once

#include "Event.h"
#include "MapperBase.h"

#include <QList>

// Keeps the library's usage events in the tables EventLog and EventAttributes: saves them,
// hands back the unsent ones, marks them sent and trims the tables. A write that fails goes to
// the error handler and is reported by the result.
class EventMapper final : public MapperBase
{
public:
    EventMapper(SqliteDatabase *database, SqlErrorHandler *errorHandler);

    int totalNumberEvents() const;
    int sentEventCount() const;
    // 0 for an empty table.
    int firstEventId() const;
    int lastEventId() const;

    // Stored under the event's sequence number, replacing an event saved under the same number;
    // the attributes of a failed event are not written. False on a failure.
    bool save(const Event &event);
    // All events in one transaction: when one fails, none is kept.
    bool save(const QList<Event> &events);
    bool markAsSent(unsigned long long lastId);
    // In no defined order; events of an unknown type and attributes of an unknown name are
    // left out.
    QList<Event> getUnsentEvents() const;
    // Attributes and events go together or not at all.
    bool deleteElementsIdLessThan(int id);
    // Keeps the newest 200 sent events, then the newest 2000 events of all, as far as the ids
    // run without gaps.
    bool deleteOldEvents();

private:
    bool saveOne(const Event &event);
};
