/*
 * Matches requests to routes and runs their handlers. handle() takes a request once its headers
 * are there, the request's end signal starts the handler, and release() sends the response. A
 * request is in m_pendingResponses exactly between handle() and release(), and the other entry
 * points look there first, so a late or repeated call finds nothing to do.
 */
#include "HttpCommand.h"

#include "HttpRequest.h"
#include "HttpResponseData.h"
#include "logging.h"

#include <shared/JsonUtils.h>

using namespace Qt::StringLiterals;

// For the name "open" this looks up "open(HttpRequest*,HttpResponseData*)", so a handler has to be
// a slot or Q_INVOKABLE with exactly these parameter types. An invalid result does not stop the
// route from being added; the failure shows again when a request comes in.
QMetaMethod findHandlerMethod(const QMetaObject *metaObject, const char *name)
{
    const QByteArray signature = QByteArray(name) + "(HttpRequest*,HttpResponseData*)";
    const int index = metaObject->indexOfMethod(signature.constData());
    if (index < 0) {
        qCWarning(lcHttpServer) << "No such method" << signature << "in" << metaObject->className();
        return {};
    }
    return metaObject->method(index);
}

HttpCommand::HttpCommand(QObject *parent)
    : QObject(parent)
{
}

HttpCommand::~HttpCommand() = default;

void HttpCommand::addGetRoute(const QString &path, const char *handlerName)
{
    m_routes.append(
        { Route::Get, path, findHandlerMethod(metaObject(), handlerName), Route::NoMimeType });
}

void HttpCommand::addPostRoute(
    const QString &path, const char *handlerName, Route::MimeType mimeType)
{
    m_routes.append({ Route::Post, path, findHandlerMethod(metaObject(), handlerName), mimeType });
}

HttpCommand::Route HttpCommand::getRoute(
    const QString &method, const QString &path, bool *found) const
{
    for (const Route &route : m_routes) {
        const bool methodFits
            = route.method == Route::Get ? method == "GET"_L1 : method == "POST"_L1;
        if (methodFits && route.path == path) {
            if (found)
                *found = true;
            return route;
        }
    }
    if (found)
        *found = false;
    return {};
}

// False leaves the request untouched, so it can be offered elsewhere.
bool HttpCommand::handle(HttpRequest *request, HttpResponseData *response)
{
    bool found = false;
    getRoute(request->method(), request->path(), &found);
    if (!found)
        return false;
    connect(request, &HttpRequest::end, this, [this, request] { handleFullRequest(request); });
    m_pendingResponses.insert(request, response);
    return true;
}

void HttpCommand::handleFullRequest(HttpRequest *request)
{
    HttpResponseData *response = m_pendingResponses.value(request);
    if (!response)
        return;
    m_currentRoute = getRoute(request->method(), request->path(), nullptr);
    response->setCommand(this);

    bool parsed = true;
    if (m_currentRoute.mimeType == Route::JsonMimeType) {
        m_jsonBody = JsonUtils::parseObject(request->body(), &parsed);
        // The error reply is filled in here, the handler is skipped, and the release below sends
        // it like a synchronous reply.
        if (!parsed)
            postBodyParseError(request, response);
    }
    // If the handler of A turns the event loop and B is handled meanwhile, the list holds A, B; B
    // takes its own entry off before control returns to A, so the last entry is again A's.
    m_handling.append({ request, false });
    // The direct connection runs the handler before invoke() returns, so the checks below see its
    // result.
    if (parsed
        && !m_currentRoute.handler.invoke(this, Qt::DirectConnection, Q_ARG(HttpRequest *, request),
            Q_ARG(HttpResponseData *, response))) {
        qCWarning(lcHttpServer) << "Failed to invoke handler for request" << request->path();
    }
    // An asynchronous reply may have been completed inside the handler already, and then the
    // request and its response may be gone.
    const bool released = m_handling.takeLast().second;
    // The order matters: once released, the response may be deleted and isAsync() must not be
    // called on it.
    if (!released && !response->isAsync())
        release(request, response);
    m_currentRoute = Route();
    m_jsonBody.clear();
}

void HttpCommand::responseComplete(HttpResponseData *response)
{
    HttpRequest *request = response->request();
    if (!m_pendingResponses.contains(request))
        return;
    release(request, response);
}

void HttpCommand::clientDisconnected(HttpRequest *request)
{
    HttpResponseData *response = m_pendingResponses.value(request);
    if (!response)
        return;
    // The request stays pending, so the command still has to call responseComplete() for it to be
    // released.
    if (response->isAsync()) {
        asyncClientDisconnected(response);
        return;
    }
    // Still receiving its body: no handler has seen it, so nobody will complete it.
    disconnect(request, &HttpRequest::end, this, nullptr);
    // The end signal was disconnected first, so the handler cannot start for a request already
    // released.
    release(request, response);
}

// No longer pending once it is sent: sending a response that closes its connection tells this
// command that the client has gone, which must not find the request and send it once more.
void HttpCommand::release(HttpRequest *request, HttpResponseData *response)
{
    for (QPair<HttpRequest *, bool> &handling : m_handling) {
        if (handling.first == request)
            handling.second = true;
    }
    m_pendingResponses.remove(request);
    Q_EMIT sendResponse(request, response);
    // Deleted later because this may run inside the request's own end signal.
    request->deleteLater();
}

void HttpCommand::postBodyParseError(HttpRequest *, HttpResponseData *response)
{
    response->replyWithJsonError(400, u"Could not parse JSON request"_s);
}

void HttpCommand::asyncClientDisconnected(HttpResponseData *) { }
