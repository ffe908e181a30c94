/*
 * Turns a URL whose host is "join", whatever its scheme, into a request for the form.
 */
#include "InternalLinkHandler.h"

#include <QUrlQuery>

InternalLinkHandler::InternalLinkHandler(QObject *parent)
    : GenericLinkHandler(parent)
{
}

int InternalLinkHandler::handle(const QUrl &url)
{
    if (url.host() != QLatin1String("join"))
        return Ignored;
    QString referrer = QStringLiteral("InternalLink");
    const QUrlQuery query(url);
    // A referrer item wins even when empty; otherwise a path serves with its slash: host "join"
    // and path "/abc" give "/abc".
    if (query.hasQueryItem(QStringLiteral("referrer")))
        referrer = query.queryItemValue(QStringLiteral("referrer"), QUrl::FullyDecoded);
    else if (!url.path().isEmpty())
        referrer = url.path();
    Q_EMIT showJoinQuilleryForm(referrer);
    return Handled;
}
