/*
 * Answers the built-in routes: the GET slots build a page or a JSON reply, and the POST slots turn
 * a request into signals. The constructor ties each path to the name of a slot, and that slot
 * fills the response it is given. The log page shows what a RequestLogger collected while it was
 * the server's monitor. That logger exists only while logging is on, so m_logger is also the
 * on/off state.
 */
#include "RootCommand.h"

#include "HttpRequest.h"
#include "HttpResponseData.h"
#include "HttpServer.h"
#include "RequestLogger.h"

#include <shared/Locations.h>

#include <QCoreApplication>
#include <QFile>
#include <QUrlQuery>
#include <QWidget>

using namespace Qt::StringLiterals;

namespace {

const QString indexTemplate
    = u"<html><body><h2>Quillery Desktop</h2><p>This is Quillery Desktop's internal web server. "
      "It provides access to various local services that applications on the same computer can "
      "connect to.</p><h2>Supported commands:</h2>$COMMAND_LIST<hr>For more development "
      "resources, please visit the <a href=\""_s
    + u"https://www.quillery.org/developers"_s
    + u"\">Quillery developer site</a>.<p><b>Security note:</b>  This web server only listens "
      "to request from the local system (127.0.0.1).</p></body></html>"_s;

QString queryValue(const HttpRequest *request, const QString &key)
{
    // Gives an empty string for an absent key. Percent escapes are decoded, so "command=%2Flog"
    // yields "/log", and callers must escape the value before it enters a page.
    return QUrlQuery(request->url()).queryItemValue(key, QUrl::FullyDecoded);
}

} // namespace

RootCommand::RootCommand(HttpServer *server, QWidget *mainWindow)
    : m_server(server)
    , m_mainWindow(mainWindow)
{
    // The slots are named by strings, which the compiler does not check against the class;
    // renaming a slot means changing its string here too.
    addGetRoute(u"/"_s, "index");
    addGetRoute(u"/run"_s, "run");
    addGetRoute(u"/quilleryDesktopInfo"_s, "quilleryDesktopInfo");
    addGetRoute(u"/log"_s, "log");
    addPostRoute(u"/open"_s, "open", Route::JsonMimeType);
    addPostRoute(u"/activate"_s, "activate", Route::NoMimeType);
}

RootCommand::~RootCommand()
{
    // Takes the logger off the server before the member is destroyed, so the server does not keep
    // a pointer to it.
    setLoggingEnabled(false);
}

void RootCommand::index(HttpRequest *, HttpResponseData *response)
{
    QString list;
    // The list is read at each request, so commands added after this one appear too.
    const QList<HttpCommand *> commands = m_server->commands();
    for (const HttpCommand *command : commands) {
        const QList<Route> routes = command->routes();
        for (const Route &route : routes) {
            const QString path = route.path.toHtmlEscaped();
            // A POST route "/open" becomes a link to "/run?command=/open&method=POST", which opens
            // the form with both values filled in.
            list += u"<br /><a href=\"/run?command=%1&method=%2\">%1</a>"_s.arg(
                path, route.method == Route::Post ? u"POST"_s : u"GET"_s);
        }
    }
    // replace() edits in place, so it works on a copy and the shared template keeps its
    // placeholder.
    QString page = indexTemplate;
    response->replyWithHtml(200, page.replace(u"$COMMAND_LIST"_s, list));
}

void RootCommand::run(HttpRequest *request, HttpResponseData *response)
{
    QString page;
    QFile file(Locations::findReadOnlyDataFile(u"run.html"_s));
    // If the file cannot be opened, the page stays empty and the status is still 200.
    if (file.open(QIODevice::ReadOnly))
        page = QString::fromUtf8(file.readAll());
    // The values come from whoever wrote the link: as text, they cannot add markup or script.
    page.replace(u"$COMMAND"_s, queryValue(request, u"command"_s).toHtmlEscaped());
    page.replace(u"$METHOD"_s, queryValue(request, u"method"_s).toHtmlEscaped());
    response->replyWithHtml(200, page);
}

void RootCommand::quilleryDesktopInfo(HttpRequest *, HttpResponseData *response)
{
    // winId() creates the native window if the widget has none yet.
    const quint64 windowId = m_mainWindow ? quint64(m_mainWindow->winId()) : 0;
    response->replyWithJson(200,
        QVariantMap { { u"mainWindowId"_s, windowId },
            { u"processId"_s, QCoreApplication::applicationPid() },
            { u"version"_s, QCoreApplication::applicationVersion() } });
}

void RootCommand::log(HttpRequest *request, HttpResponseData *response)
{
    const QString enable = queryValue(request, u"enable"_s);
    // Switching comes before the page is built, so the reply shows the new state. Without "enable"
    // nothing changes; "0" and "false" turn logging off, while other text such as "1" turns it on.
    // Turning it off discards the recorded events.
    if (!enable.isEmpty())
        setLoggingEnabled(QVariant(enable).toBool());

    QString page;
    if (!m_logger) {
        page = u"Logging is disabled. <a href=\"/log?enable=1\">Enable Logging</a>"_s;
    } else {
        page = u"Logging is enabled. <a href=\"/log?enable=0\">Disable Logging<a>."_s;
        const QList<RequestLogger::Event> events = m_logger->events();
        if (!events.isEmpty())
            page += u"<hr>"_s;
        for (const RequestLogger::Event &event : events) {
            if (event.type == RequestLogger::Event::Request)
                page += u"<p><b>Request #%1: %2</b></p>"_s.arg(
                    QString::number(event.serial), event.path.toHtmlEscaped());
            else
                page += u"<p><b>Response: %1</b> in %2ms</p>"_s.arg(
                    QString::number(event.status), QString::number(event.elapsedMs));
            page += u"<div style=\"width: 800px; font-family:monospace;\">%1</div>"_s.arg(
                QString::fromUtf8(event.body).toHtmlEscaped());
        }
    }
    response->replyWithHtml(200, page);
}

void RootCommand::open(HttpRequest *, HttpResponseData *response)
{
    // A body without a link emits neither signal, yet gets the same 200, so the status does not
    // tell the sender that a link was handed over.
    const QString link = jsonBody().value(u"link"_s).toString();
    if (!link.isEmpty()) {
        Q_EMIT handleLink(link);
        Q_EMIT activateRequested();
    }
    response->replyWithHtml(200, QString());
}

void RootCommand::activate(HttpRequest *, HttpResponseData *response)
{
    Q_EMIT activateRequested();
    response->replyWithHtml(200, QString());
}

void RootCommand::setLoggingEnabled(bool enabled)
{
    // Enabling twice must not replace the logger, as that would lose the events recorded so far.
    if (enabled == bool(m_logger))
        return;
    if (enabled) {
        m_logger = std::make_unique<RequestLogger>();
        m_server->setMonitor(m_logger.get());
    } else {
        // The server has to let go of the monitor before the logger is deleted.
        m_server->setMonitor(nullptr);
        m_logger.reset();
    }
}
