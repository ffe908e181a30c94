#include "RootCommand.h"

#include <QCoreApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QWidget>

using namespace Qt::StringLiterals;

namespace {

QHttpServerResponse htmlPage(const QString &text)
{
    return QHttpServerResponse("text/html; charset=utf-8"_ba,
        u"<!DOCTYPE html><html><body><p>%1</p></body></html>"_s.arg(text.toHtmlEscaped()).toUtf8());
}

} // namespace

RootCommand::RootCommand(QWidget *window, QObject *parent)
    : HttpCommand(parent)
    , m_window(window)
{
}

RootCommand::~RootCommand() = default;

QList<HttpCommand::Route> RootCommand::routes()
{
    using Method = QHttpServerRequest::Method;
    return {
        { u"/quilleryDesktopInfo"_s, Method::Get, Access::Open,
            [this](const auto &) { return info(); } },
        { u"/open"_s, Method::Post, Access::SecretRequired,
            [this](const QHttpServerRequest &request) { return open(request); } },
        { u"/activate"_s, Method::Post, Access::SecretRequired,
            [this](const auto &) { return activate(); } },
    };
}

QHttpServerResponse RootCommand::info() const
{
    // No process id: the window id is all a second start needs.
    const qint64 windowId = m_window ? qint64(m_window->winId()) : 0;
    return QJsonObject {
        { u"mainWindowId"_s, windowId },
        { u"version"_s, QCoreApplication::applicationVersion() },
    };
}

QHttpServerResponse RootCommand::open(const QHttpServerRequest &request)
{
    const QJsonValue link = QJsonDocument::fromJson(request.body()).object().value(u"link"_s);
    if (!link.isString() || link.toString().isEmpty())
        return QHttpServerResponse(QHttpServerResponse::StatusCode::BadRequest);
    Q_EMIT linkPosted(link.toString());
    Q_EMIT activateRequested();
    return htmlPage(tr("The link was handed to Quillery Desktop."));
}

QHttpServerResponse RootCommand::activate()
{
    Q_EMIT activateRequested();
    return htmlPage(tr("Quillery Desktop was asked to come to the front."));
}
