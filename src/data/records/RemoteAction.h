#pragma once

#include "RemoteEnums.h"
#include "RemoteMessage.h"

#include <QString>
#include <QStringList>
#include <QUrl>

// Something the web service asks the client to do.
struct RemoteAction
{
    RemoteEnums::RemoteActions action = RemoteEnums::UnknownAction;
    RemoteMessage message{QString()};
    QUrl url;         // the page of ShowWebpage
    QString argument; // "true" switches the Enable... features on
};

// The author of a remote annotation.
struct RemoteAuthor
{
    QStringList names; // given-name words in order, then the surname
    QString email;
    QUrl uri;
    bool isCurrentUser = false;
};
