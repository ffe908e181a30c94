#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>

// What the web-service stand-in does with one request: an answer, possibly late, slow or broken
// on purpose, or none.
struct StandInReply
{
    enum class Fault {
        None,
        Drop, // the connection closes without an answer
        NoAnswer, // the connection stays open and silent
    };

    int status = 200;
    QList<QPair<QByteArray, QByteArray>> headers; // in order; Content-Length is added unless given
    QByteArray body;
    Fault fault = Fault::None;
    int delayMs = 0; // before the first byte of the answer (or before a drop)
    int trickleBytes = 0; // the body goes out this many bytes at a time ...
    int trickleIntervalMs = 0; // ... this far apart; the head goes at once
    // The Content-Length announced in place of the body's size. When it differs from what is
    // sent, the connection closes after the body: its framing is lost.
    qint64 declaredLength = -1;
    qint64 cutAfter = -1; // only this much of the body is sent, then the connection closes
    bool closeConnection = false; // "Connection: close", closed after the answer

    static StandInReply ok(const QByteArray &body, const QByteArray &contentType = {})
    {
        StandInReply reply;
        reply.body = body;
        if (!contentType.isEmpty())
            reply.headers.append({ "Content-Type", contentType });
        return reply;
    }
    static StandInReply withStatus(int status, const QByteArray &body = {})
    {
        StandInReply reply;
        reply.status = status;
        reply.body = body;
        return reply;
    }
    static StandInReply redirect(int status, const QByteArray &location)
    {
        StandInReply reply;
        reply.status = status;
        reply.headers.append({ "Location", location });
        return reply;
    }
    static StandInReply failing(Fault fault)
    {
        StandInReply reply;
        reply.fault = fault;
        return reply;
    }
};
