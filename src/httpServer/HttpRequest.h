#pragma once

#include <QByteArray>
#include <QHash>
#include <QObject>
#include <QString>
#include <QUrl>

// One request that reached the local HTTP server: method, headers and URL as soon as they have
// arrived, the body as it comes. end() says the body is complete. Header names are lower case.
// GUI thread; the server is the parent, the command that answered it releases it.
class HttpRequest final : public QObject
{
    Q_OBJECT
public:
    HttpRequest(const QString &method, const QHash<QString, QString> &headers, const QUrl &url,
        QObject *parent);
    ~HttpRequest() override;

    QString method() const { return m_method; }
    // Decoded, without the query.
    QString path() const { return m_url.path(); }
    QUrl url() const { return m_url; }
    // Exact lookup of a lower-case name; a null text when absent.
    QString header(const QString &name) const { return m_headers.value(name); }
    QHash<QString, QString> headers() const { return m_headers; }
    QByteArray body() const { return m_body; }
    int serial() const { return m_serial; }

    void receiveBodyData(const QByteArray &data) { m_body += data; }
    void receiveBodyData(const char *data, qsizetype size) { m_body.append(data, size); }
    // Room for a body of the announced length, so that its parts are not copied again.
    void reserveBody(qsizetype size) { m_body.reserve(size); }

Q_SIGNALS:
    void end();

private:
    QString m_method;
    QHash<QString, QString> m_headers;
    QUrl m_url;
    QByteArray m_body;
    int m_serial = 0;

    static int m_maxSerial;
};
