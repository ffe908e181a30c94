#pragma once

#include <QList>
#include <QString>

class EventLog;
class ImportJob;

// Usage statistics of imports.
class ImportExportEventUtils final
{
public:
    ImportExportEventUtils() = delete;

    // One Import event with the importer, the number of documents and the referrer.
    static void recordImport(
        EventLog *log, const QString &importer, int documentsCount, const QString &referrer);
    // One Import event per (format, referrer) of the batch's jobs that were not canceled,
    // counting their documents; a job that produced nothing still counts with 0.
    static void recordImport(EventLog *log, const QList<ImportJob *> &jobs);
};
