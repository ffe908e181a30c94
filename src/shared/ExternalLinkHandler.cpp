#include "ExternalLinkHandler.h"

#include <shared/DesktopServices.h>

ExternalLinkHandler::ExternalLinkHandler(QObject *parent)
    : GenericLinkHandler(parent)
{
}

int ExternalLinkHandler::handle(const QUrl &url)
{
    DesktopServices::openUrl(url);
    return Handled;
}
