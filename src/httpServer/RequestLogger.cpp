/*
 * Records traffic as events in one list: both observer calls pass through logRequest() and end in
 * append(), which keeps m_bytes equal to the total size of the stored bodies while old events are
 * dropped.
 */
#include "RequestLogger.h"

#include "HttpRequest.h"
#include "HttpResponseData.h"

using namespace Qt::StringLiterals;

bool RequestLogger::logRequest(HttpRequest *request) const
{
    return request && request->path() != "/log"_L1;
}

void RequestLogger::requestReceived(HttpRequest *request)
{
    if (!logRequest(request))
        return;
    append({ Event::Request, request->path(), request->body(), QTime::currentTime(),
        request->serial(), 0, 0 });
}

void RequestLogger::responseSent(HttpResponseData *response)
{
    HttpRequest *request = response->request();
    if (!logRequest(request))
        return;
    Event event { Event::Response, request->path(), response->body(), QTime::currentTime(), 0,
        response->status(), 0 };
    // The serial number pairs a response with its request. If that request has been dropped from
    // the list by now, elapsedMs stays 0.
    for (const Event &earlier : std::as_const(m_events)) {
        if (earlier.type == Event::Request && earlier.serial == request->serial())
            event.elapsedMs = earlier.time.msecsTo(event.time);
    }
    append(event);
}

void RequestLogger::append(const Event &event)
{
    m_events.append(event);
    m_bytes += event.body.size();
    // The newest event stays even when its body alone exceeds maxBytes; the step after the loop
    // shortens it.
    while (m_events.size() > maxEvents || (m_bytes > maxBytes && m_events.size() > 1)) {
        m_bytes -= m_events.first().body.size();
        m_events.removeFirst();
    }
    // A single body past the limit is kept only in part.
    if (m_bytes > maxBytes) {
        m_events.first().body.truncate(maxBytes);
        m_bytes = maxBytes;
    }
}

void RequestLogger::clear()
{
    m_events.clear();
    m_bytes = 0;
}
