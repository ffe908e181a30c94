#pragma once

#include "TemporaryDatabase.h"

#include <QString>

// The two usage-event tables as the library database declares them.
inline bool createEventTables(const TemporaryDatabase &database)
{
    return database.exec(QStringLiteral("CREATE TABLE EventLog (id INTEGER PRIMARY KEY "
                                        "AUTOINCREMENT, type VARCHAR NOT NULL, "
                                        "timestamp INTEGER NOT NULL, sent BOOLEAN NOT NULL)"))
        && database.exec(QStringLiteral("CREATE TABLE EventAttributes (eventId INTEGER, "
                                        "attribute VARCHAR NOT NULL, value VARCHAR NOT NULL, "
                                        "PRIMARY KEY (eventId, attribute), "
                                        "FOREIGN KEY(eventId) REFERENCES EventLog(id))"));
}
