#pragma once

#include <QHash>
#include <QList>
#include <QMetaMethod>
#include <QObject>
#include <QPair>
#include <QString>
#include <QVariantMap>

class HttpRequest;
class HttpResponseData;

// A group of routes of the local HTTP server. A route binds a method and an exact path to a
// handler, a method of the derived command known to the meta-object with the signature
// name(HttpRequest*,HttpResponseData*). The handler runs once the whole body is there; on a JSON
// route the body has been parsed into jsonBody() by then, and a body that does not parse never
// reaches it. The server owns its commands. GUI thread.
class HttpCommand : public QObject
{
    Q_OBJECT
public:
    struct Route
    {
        enum Method { Get, Post };
        enum MimeType { NoMimeType, JsonMimeType };

        Method method = Get;
        QString path;
        QMetaMethod handler;
        MimeType mimeType = NoMimeType;
    };

    explicit HttpCommand(QObject *parent = nullptr);
    ~HttpCommand() override;

    // Offers a request whose headers have arrived; true when a route of this command takes it.
    bool handle(HttpRequest *request, HttpResponseData *response);
    // Sends the reply of an asynchronous handler.
    void responseComplete(HttpResponseData *response);
    // The client of a request this command took has gone: a request still receiving its body is
    // released at once; an asynchronous reply stays until completed, after the command was told.
    void clientDisconnected(HttpRequest *request);

    bool isPending(HttpRequest *request) const { return m_pendingResponses.contains(request); }
    QList<Route> routes() const { return m_routes; }
    // The first route for the method text ("GET", "POST") and path; the default route, with an
    // invalid handler, when found is false.
    Route getRoute(const QString &method, const QString &path, bool *found) const;
    // The body of the request being handled; empty outside a handler.
    QVariantMap jsonBody() const { return m_jsonBody; }

Q_SIGNALS:
    void sendResponse(HttpRequest *request, HttpResponseData *response);

protected:
    // The handler is looked up by name in this object's meta-object: call from the derived
    // command's constructor body.
    void addGetRoute(const QString &path, const char *handlerName);
    void addPostRoute(const QString &path, const char *handlerName, Route::MimeType mimeType);

    // The answer to a body that is not JSON: 400 "Could not parse JSON request".
    virtual void postBodyParseError(HttpRequest *request, HttpResponseData *response);
    // An asynchronous reply whose client has gone: the command may stop waiting and complete it
    // now (nothing is written then). Does nothing by default.
    virtual void asyncClientDisconnected(HttpResponseData *response);

private:
    void handleFullRequest(HttpRequest *request);
    void release(HttpRequest *request, HttpResponseData *response);

    QList<Route> m_routes;
    Route m_currentRoute;
    QHash<HttpRequest *, HttpResponseData *> m_pendingResponses;
    QVariantMap m_jsonBody;
    // The requests whose handlers are running, innermost last, each with whether its response
    // has been sent meanwhile: a handler that asks the user turns the event loop, and the
    // response it made asynchronous may be completed and deleted before it returns.
    QList<QPair<HttpRequest *, bool>> m_handling;
};

// The handler name(HttpRequest*,HttpResponseData*) of the meta-object; invalid, with a
// warning, when there is none.
QMetaMethod findHandlerMethod(const QMetaObject *metaObject, const char *name);
