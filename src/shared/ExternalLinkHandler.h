#pragma once

#include "GenericLinkHandler.h"

// Hands every link to the desktop and claims it, opened or not: belongs at a chain's end.
class ExternalLinkHandler : public GenericLinkHandler
{
    Q_OBJECT
public:
    explicit ExternalLinkHandler(QObject *parent);
    int handle(const QUrl &url) override;
    using GenericLinkHandler::handle;
};
