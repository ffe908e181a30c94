#pragma once

#include "Monitor.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QTime>

// The request log of the developers' log page: requests and responses in the order they came,
// the traffic of the log page itself left out. It keeps the newest maxEvents events and at most
// maxBytes of bodies, dropping the oldest first. GUI thread.
class RequestLogger final : public Monitor
{
    Q_OBJECT
public:
    static constexpr int maxEvents = 1000;
    static constexpr qsizetype maxBytes = 4 * 1024 * 1024;

    struct Event
    {
        enum Type { Request, Response };
        Type type = Request;
        QString path;
        QByteArray body;
        QTime time;
        int serial = 0;
        int status = 0;
        int elapsedMs = 0;
    };

    using Monitor::Monitor;

    void requestReceived(HttpRequest *request) override;
    void responseSent(HttpResponseData *response) override;
    bool logRequest(HttpRequest *request) const;
    QList<Event> events() const { return m_events; }
    void clear();

private:
    void append(const Event &event);

    QList<Event> m_events;
    qsizetype m_bytes = 0;
};
