/*
 * Builds the usage events of an entity lookup and hands them to the log. Views and link clicks
 * differ only in their type and share recordRankedEvent(); a search has no rank and is built on
 * its own.
 */
#include "ViewerEntityEvents.h"

#include <localData/Event.h>
#include <localData/EventLog.h>

namespace PdfViewerEventUtils {

namespace {

// Query and address are both strings, rank and count both integers, so a swapped pair still
// compiles: keep to this order.
void recordRankedEvent(
    Event::Type type, EventLog *log, const QString &query, const QString &uri, int rank, int count)
{
    // The popover passes on a guarded pointer, which is null once the log has gone.
    if (!log)
        return;
    Event event(type);
    event.addAttribute(Event::SearchQuery, query);
    event.addAttribute(Event::Url, uri);
    event.addAttribute(Event::Rank, rank);
    event.addAttribute(Event::Count, count);
    log->recordEvent(event);
}

} // namespace

void recordEntitySearchEvent(
    EventLog *log, const QString &query, const QString &topUri, int resultCount)
{
    if (!log)
        return;
    Event event(Event::ViewerEntitySearch);
    event.addAttribute(Event::SearchQuery, query);
    // Stored as given, so a search with 0 results is recorded as well.
    event.addAttribute(Event::Count, resultCount);
    event.addAttribute(Event::Url, topUri);
    log->recordEvent(event);
}

void recordEntityViewEvent(
    EventLog *log, const QString &query, const QString &uri, int rank, int count)
{
    recordRankedEvent(Event::ViewerEntityView, log, query, uri, rank, count);
}

void recordEntityLinkClickEvent(
    EventLog *log, const QString &query, const QString &uri, int rank, int count)
{
    recordRankedEvent(Event::ViewerEntityLinkClicked, log, query, uri, rank, count);
}

} // namespace PdfViewerEventUtils
