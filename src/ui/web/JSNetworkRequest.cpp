/*
 * Collects an address and headers and builds a QNetworkRequest from them on demand. Addresses are
 * filtered when set, headers only when request() runs.
 */
#include "JSNetworkRequest.h"

#include <shared/DebugLog.h>

#include <QUrl>

using namespace Qt::StringLiterals;

JSNetworkRequest::JSNetworkRequest(QObject *parent)
    : QObject(parent)
{
}

void JSNetworkRequest::setUrl(const QString &url)
{
    const QString scheme = QUrl(url).scheme();
    if (scheme == "http"_L1 || scheme == "https"_L1)
        m_url = url;
}

void JSNetworkRequest::setHeader(const QString &header, const QString &value)
{
    m_headers.insert(header, value);
}

bool JSNetworkRequest::isRefusedHeader(const QString &name)
{
    // Trimming and ignoring case make " cookie " match as well.
    const QString trimmed = name.trimmed();
    return trimmed.compare("Cookie"_L1, Qt::CaseInsensitive) == 0
        || trimmed.compare("Authorization"_L1, Qt::CaseInsensitive) == 0;
}

QNetworkRequest JSNetworkRequest::request() const
{
    QNetworkRequest request { QUrl(m_url) };
    for (auto it = m_headers.cbegin(); it != m_headers.cend(); ++it) {
        if (isRefusedHeader(it.key())) {
            // Only the name is logged, never the value, which may be a credential.
            LOG_STANDARD << "page request header not sent" << it.key();
            continue;
        }
        request.setRawHeader(it.key().toUtf8(), it.value().toUtf8());
    }
    return request;
}
