#include "GenericLinkHandler.h"

#include <quillery/FileSystemUtils.h>

GenericLinkHandler::GenericLinkHandler(QObject *parent)
    : QObject(parent)
{
}

int GenericLinkHandler::handle(const QUrl &url)
{
    return url.isValid() ? Ignored : Invalid;
}

int GenericLinkHandler::handle(const QString &link)
{
    return handle(QUrl(link));
}

QUrl GenericLinkHandler::linkFromUrlOrFile(const QString &text)
{
    const QUrl url(text);
    if (url.scheme().isEmpty() || FileSystemUtils::isAbsolutePath(text))
        return QUrl::fromLocalFile(text);
    return url;
}

int GenericLinkHandler::tryHandlers(const QUrl &url, const QList<GenericLinkHandler *> &handlers)
{
    for (GenericLinkHandler *handler : handlers) {
        if (handler->handle(url) == Handled)
            return Handled;
    }
    return Ignored;
}
