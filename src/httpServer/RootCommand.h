#pragma once

#include "HttpCommand.h"

#include <QPointer>

#include <memory>

class HttpServer;
class RequestLogger;
class QWidget;

// The routes every running instance serves first: the index of all routes, a form to try one,
// who is running, the request log, and the hand-over of a link or of the window's activation by
// a second start. The instance raises its own window on activateRequested.
class RootCommand final : public HttpCommand
{
    Q_OBJECT
public:
    // Neither is owned; the window's native id is reported, 0 once it is gone.
    RootCommand(HttpServer *server, QWidget *mainWindow);
    ~RootCommand() override;

    void setLoggingEnabled(bool enabled);
    bool isLoggingEnabled() const { return bool(m_logger); }

public Q_SLOTS:
    void index(HttpRequest *request, HttpResponseData *response);
    void run(HttpRequest *request, HttpResponseData *response);
    void quilleryDesktopInfo(HttpRequest *request, HttpResponseData *response);
    void log(HttpRequest *request, HttpResponseData *response);
    void open(HttpRequest *request, HttpResponseData *response);
    void activate(HttpRequest *request, HttpResponseData *response);

Q_SIGNALS:
    void handleLink(const QString &link);
    void activateRequested();

private:
    HttpServer *m_server;
    QPointer<QWidget> m_mainWindow;
    std::unique_ptr<RequestLogger> m_logger;
};
