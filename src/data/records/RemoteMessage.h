#pragma once

#include "RemoteEnums.h"

#include <QString>
#include <QUrl>

// A message from the web service meant for the user.
struct RemoteMessage
{
    explicit RemoteMessage(const QString &text = QString())
        : text(text)
    {
    }

    RemoteEnums::RemoteMessageId id = RemoteEnums::UnknownMessage;
    QString text;
    QUrl url;
    QString icon; // name of an icon resource sent by the service
    bool isLimitMessage = false;
    // The program's own text written as rich text (its links work), not the service's words.
    bool isRichText = false;
};
