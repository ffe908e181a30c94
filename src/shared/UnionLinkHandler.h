#pragma once

#include "GenericLinkHandler.h"

// Tries its members in order and stops at the first that handles the link. The members
// are not owned: their own parents delete them.
class UnionLinkHandler : public GenericLinkHandler
{
    Q_OBJECT
public:
    explicit UnionLinkHandler(QObject *parent);

    QList<GenericLinkHandler *> &handlers() { return m_handlers; }
    int handle(const QUrl &url) override;
    using GenericLinkHandler::handle;

private:
    QList<GenericLinkHandler *> m_handlers;
};
