/*
 * Builds and recognises local page addresses from one scheme string; the slash after the host is
 * already added, so a path comes without one.
 */
#include "LocalContentUrl.h"

using namespace Qt::StringLiterals;

QByteArray LocalContentUrl::scheme()
{
    return QByteArrayLiteral("quillery-content");
}

QUrl LocalContentUrl::of(const QString &path)
{
    return QUrl(QString::fromLatin1(scheme()) + u"://content/"_s + path);
}

bool LocalContentUrl::isLocal(const QUrl &url)
{
    return url.scheme() == QLatin1StringView(scheme());
}
