#pragma once

#include "GenericLinkHandler.h"

// Imports web addresses given on the command line or dropped on the dock.
class HttpLinkHandler : public GenericLinkHandler
{
    Q_OBJECT
public:
    explicit HttpLinkHandler(QObject *parent);
    int handle(const QUrl &url) override;
    using GenericLinkHandler::handle;

Q_SIGNALS:
    void importFromUrls(QList<QUrl> urls, QString referrer, bool open);
};
