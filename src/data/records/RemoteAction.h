#pragma once

#include "RemoteEnums.h"
#include "RemoteMessage.h"

#include <QString>
#include <QUrl>

// Something the web service asks the client to do.
struct RemoteAction
{
    RemoteEnums::RemoteActions action = RemoteEnums::UnknownAction;
    RemoteMessage message { QString() };
    QUrl url; // the page of ShowWebpage
    QString argument; // "true" switches the Enable... features on
};
