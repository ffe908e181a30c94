#include "GenericLinkHandler.h"

#include <QDir>
#include <QRegularExpression>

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

static bool isAbsolutePath(const QString &text)
{
    // A drive-letter path parses as a URL with a one-letter scheme.
    static const QRegularExpression drivePath(QStringLiteral("\\A[A-Za-z]:[\\\\/]"));
    return QDir::isAbsolutePath(text) || drivePath.match(text).hasMatch();
}

QUrl GenericLinkHandler::linkFromUrlOrFile(const QString &text)
{
    const QUrl url(text);
    if (url.scheme().isEmpty() || isAbsolutePath(text))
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
