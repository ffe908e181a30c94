#pragma once

#include <QByteArray>
#include <QHash>
#include <QJsonObject>
#include <QString>
#include <QVariant>

class HttpCommand;
class HttpRequest;

// The response a command fills for one request. The server deletes it on a later turn of the
// event loop once it has been sent; an asynchronous one lives until notifyComplete().
class HttpResponseData final
{
public:
    explicit HttpResponseData(HttpRequest *request);
    HttpResponseData(const HttpResponseData &) = delete;
    HttpResponseData &operator=(const HttpResponseData &) = delete;

    // 0: no status set yet, which the server answers with 501.
    int status() const { return m_status; }
    void setStatus(int status) { m_status = status; }
    // Replaces an earlier value of the same name.
    void setHeader(const QByteArray &name, const QString &value) { m_headers.insert(name, value); }
    QString header(const QByteArray &name) const { return m_headers.value(name); }
    QHash<QByteArray, QString> headers() const { return m_headers; }
    QByteArray body() const { return m_body; }
    void setBody(const QByteArray &body) { m_body = body; }

    HttpCommand *command() const { return m_command; }
    void setCommand(HttpCommand *command) { m_command = command; }
    HttpRequest *request() const { return m_request; }

    // Once set, the command completes the reply later with notifyComplete().
    bool isAsync() const { return m_async; }
    void setAsync() { m_async = true; }
    // Sends the reply of an asynchronous handler. The record must not be touched afterwards.
    void notifyComplete();

    // "Content-Type" is "application/json" or "text/html", without a charset parameter.
    void replyWithJson(int status, const QVariant &value);
    // The same for an object already built as JSON, written without a round trip through
    // variants.
    void replyWithJson(int status, const QJsonObject &object);
    void replyWithJsonError(int status, const QString &message);
    void replyWithHtml(int status, const QString &html);

private:
    int m_status = 0;
    QHash<QByteArray, QString> m_headers;
    QByteArray m_body;
    HttpCommand *m_command = nullptr;
    HttpRequest *m_request = nullptr;
    bool m_async = false;
};
