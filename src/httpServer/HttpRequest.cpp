#include "HttpRequest.h"

int HttpRequest::m_maxSerial = 0;

HttpRequest::HttpRequest(
    const QString &method, const QHash<QString, QString> &headers, const QUrl &url, QObject *parent)
    : QObject(parent)
    , m_method(method)
    , m_headers(headers)
    , m_url(url)
    , m_serial(++m_maxSerial)
{
}

HttpRequest::~HttpRequest() = default;
