#pragma once

#include "GenericLinkHandler.h"

// The "join" link: asks for the sign-up form with the link's referrer.
class InternalLinkHandler : public GenericLinkHandler
{
    Q_OBJECT
public:
    explicit InternalLinkHandler(QObject *parent);
    int handle(const QUrl &url) override;
    using GenericLinkHandler::handle;

Q_SIGNALS:
    void showJoinQuilleryForm(QString referrer);
};
