#pragma once

#include <localData/Event.h>

#include <QObject>
#include <QPointer>

#include <functional>

class EventLog;
class PdfViewer;
class QTimer;

// Turns the page changes of one viewer tab into one usage event once the user has stopped
// paging for two seconds: ten quick page turns record the last page only. A change less than
// two seconds before the recorder goes is never recorded. GUI thread.
class EventLogPageChanges final : public QObject
{
    Q_OBJECT
public:
    static constexpr int QuietPeriodMs = 2000;

    // Builds the page-change event of the tab for a page, stamped when it is built.
    using EventForPage = std::function<Event(int page)>;

    explicit EventLogPageChanges(EventForPage eventForPage, QObject *parent = nullptr);
    // The page changes of a viewer tab, with its document and file; made with the viewer's
    // widgets, which is where this one is defined.
    explicit EventLogPageChanges(PdfViewer *viewer, QObject *parent = nullptr);

    // Not owned; without a log nothing is recorded.
    void setEventLog(EventLog *eventLog);

public Q_SLOTS:
    void currentPageChanged(int page);

private Q_SLOTS:
    void registerPageChanged();

private:
    QTimer *m_timer = nullptr;
    QPointer<EventLog> m_eventLog;
    Event m_pendingEvent;
    EventForPage m_eventForPage;
};
