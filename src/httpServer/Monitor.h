#pragma once

#include <QObject>

class HttpRequest;
class HttpResponseData;

// An observer of the local server's traffic. GUI thread.
class Monitor : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    // Once the whole body is there, before the command's handler runs.
    virtual void requestReceived(HttpRequest *request) = 0;
    // Before a response is written to a client that is still connected.
    virtual void responseSent(HttpResponseData *response) = 0;
};
