/*
 * Turns finished imports into usage events, merging a batch's jobs so that one event stands for
 * each pair of format and referrer.
 */
#include "ImportExportEventUtils.h"

#include "ImportJob.h"
#include "ImportPlugin.h"

#include <localData/EventLog.h>

#include <QHash>
#include <QPair>

void ImportExportEventUtils::recordImport(
    EventLog *log, const QString &importer, int documentsCount, const QString &referrer)
{
    if (!log)
        return;
    Event event(Event::Import);
    event.addAttribute(Event::Importer, importer);
    event.addAttribute(Event::DocumentsCount, documentsCount);
    event.addAttribute(Event::Referrer, referrer);
    log->recordEvent(event);
}

void ImportExportEventUtils::recordImport(EventLog *log, const QList<ImportJob *> &jobs)
{
    // Jobs of A with 2 documents, B with 1 and A with 3, all with one referrer, give two events: A
    // with 5, then B with 1.
    QHash<QPair<QString, QString>, int> counts;
    QList<QPair<QString, QString>> order; // keeps the events in the order of the jobs
    for (ImportJob *job : jobs) {
        if (!job || job->isCanceled())
            continue;
        const QPair<QString, QString> key(
            job->plugin() ? job->plugin()->formatName() : QString(), job->referrer());
        // Tested before counts[key] below, which inserts the key.
        if (!counts.contains(key))
            order.append(key);
        counts[key] += int(job->documents().size());
    }
    for (const auto &key : std::as_const(order))
        recordImport(log, key.first, counts.value(key), key.second);
}
