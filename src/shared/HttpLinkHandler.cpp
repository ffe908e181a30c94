/*
 * Passes an http or https URL on by signal as a one-element list; any other scheme gives Invalid,
 * not Ignored.
 */
#include "HttpLinkHandler.h"

HttpLinkHandler::HttpLinkHandler(QObject *parent)
    : GenericLinkHandler(parent)
{
}

int HttpLinkHandler::handle(const QUrl &url)
{
    if (url.scheme() != QLatin1String("http") && url.scheme() != QLatin1String("https"))
        return Invalid;
    Q_EMIT importFromUrls({ url }, QStringLiteral("CommandLine/Dock/Web"), true);
    return Handled;
}
