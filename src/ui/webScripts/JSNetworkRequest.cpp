#include "JSNetworkRequest.h"

#include <shared/DebugLog.h>

#include <QUrl>

using namespace Qt::StringLiterals;

namespace {

// The characters of an HTTP token, the only ones a header name may have: anything else (a
// colon, a blank, a line break) would let the name write a header line of its own choosing.
bool isToken(QStringView name)
{
    constexpr QStringView marks = u"!#$%&'*+-.^_`|~";
    if (name.isEmpty())
        return false;
    for (const QChar c : name) {
        const char16_t u = c.unicode();
        const bool letterOrDigit
            = (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z') || (u >= u'0' && u <= u'9');
        if (!letterOrDigit && !marks.contains(c))
            return false;
    }
    return true;
}

bool isCredentialHeader(QStringView name)
{
    return name.compare("Cookie"_L1, Qt::CaseInsensitive) == 0
        || name.compare("Authorization"_L1, Qt::CaseInsensitive) == 0;
}

} // namespace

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

bool JSNetworkRequest::isRefusedHeader(const QString &name, const QString &value)
{
    // Padded forms of the credential names are no tokens.
    if (!isToken(name) || isCredentialHeader(name))
        return true;
    return value.contains(u'\r') || value.contains(u'\n') || value.contains(QChar(u'\0'));
}

QNetworkRequest JSNetworkRequest::request() const
{
    QNetworkRequest request { QUrl(m_url) };
    for (auto it = m_headers.cbegin(); it != m_headers.cend(); ++it) {
        if (isRefusedHeader(it.key(), it.value())) {
            // A refused name may carry what the page meant to smuggle in, a cookie value say.
            LOG_STANDARD << "page request header not sent"
                         << (isToken(it.key()) ? it.key() : u"<not a header name>"_s);
            continue;
        }
        request.setRawHeader(it.key().toUtf8(), it.value().toUtf8());
    }
    return request;
}
