#include "UnionLinkHandler.h"

UnionLinkHandler::UnionLinkHandler(QObject *parent)
    : GenericLinkHandler(parent)
{
}

int UnionLinkHandler::handle(const QUrl &url)
{
    return tryHandlers(url, m_handlers);
}
