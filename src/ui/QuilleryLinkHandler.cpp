/*
 * Turns links of the application's own scheme into signals, choosing by the link's host, so that
 * the receivers do the work. A link of another scheme is Ignored, which leaves it to other
 * handlers, while an unknown host under the own scheme is Invalid. The open-url host is the
 * exception: its embedded link goes to the handlers registered with addOpenUrlHandler().
 */
#include "QuilleryLinkHandler.h"

#include <data/LocalFileLinkHandler.h>
#include <shared/DebugLog.h>

using namespace Qt::StringLiterals;

QuilleryLinkHandler::QuilleryLinkHandler(QObject *parent)
    : GenericLinkHandler(parent)
{
}

void QuilleryLinkHandler::addOpenUrlHandler(GenericLinkHandler *handler)
{
    // Keeps null out of the list, as handleOpenUrl() calls its entries without a check.
    LOG_ASSERT(handler, return );
    m_openUrlHandlers.append(handler);
}

int QuilleryLinkHandler::handle(const QUrl &url)
{
    if (url.scheme() != u"quillery"_s)
        return Ignored;
    const QString host = url.host();
    if (host == u"import"_s)
        Q_EMIT importRequested(url);
    else if (host == u"signin"_s)
        Q_EMIT signInRequested(url);
    else if (host == u"settings"_s)
        Q_EMIT settingsRequested(url);
    else if (host == u"library"_s)
        Q_EMIT libraryRequested(url);
    else if (host == u"install"_s)
        Q_EMIT installRequested(url);
    else if (host == u"group"_s)
        Q_EMIT groupRequested(url);
    else if (host == u"csl"_s)
        Q_EMIT cslRequested(url);
    else if (host == u"open-url"_s)
        return handleOpenUrl(url);
    else {
        LOG_STANDARD << "Unsupported Quillery link type" << host << "in URL" << url.toString();
        return Invalid;
    }
    return Handled;
}

int QuilleryLinkHandler::handleOpenUrl(const QUrl &url) const
{
    // Anyone can write such a link (a web page, another process), so the local-file handler is
    // told that the link came from outside; otherwise the same rule as tryHandlers().
    const QUrl embedded(url.fragment(QUrl::FullyDecoded));
    // Handlers are asked in the order they were added, and the first to return Handled ends the
    // search. An Invalid from one of them does not stop the loop and is not passed on: the caller
    // then gets Ignored.
    for (GenericLinkHandler *handler : m_openUrlHandlers) {
        auto *localFileHandler = qobject_cast<LocalFileLinkHandler *>(handler);
        const int result = localFileHandler
            ? localFileHandler->handle(embedded, LocalFileLinkHandler::Origin::Outside)
            : handler->handle(embedded);
        if (result == Handled)
            return Handled;
    }
    return Ignored;
}
