#pragma once

#include <QString>
#include <QStringList>
#include <QUrl>

// The author of a remote annotation.
struct RemoteAuthor
{
    QStringList names; // given-name words in order, then the surname
    QString email;
    QUrl uri;
    bool isCurrentUser = false;
};
