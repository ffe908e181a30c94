#pragma once

#include <QString>

class EventLog;

// The usage events of the lookup popover. Each builds one event, stamped now, and hands it to
// the log; a null log records nothing.
namespace PdfViewerEventUtils {

void recordEntitySearchEvent(
    EventLog *log, const QString &query, const QString &topUri, int resultCount);
void recordEntityViewEvent(
    EventLog *log, const QString &query, const QString &uri, int rank, int count);
void recordEntityLinkClickEvent(
    EventLog *log, const QString &query, const QString &uri, int rank, int count);

} // namespace PdfViewerEventUtils
