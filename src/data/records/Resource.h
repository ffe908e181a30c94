#pragma once

#include <data/records/RemoteEnums.h>

#include <QPixmap>
#include <QString>

// An image that the web service's messages refer to by id.
struct Resource
{
    QString id;
    RemoteEnums::RemoteResourceType type = RemoteEnums::UnknownType;
    QPixmap icon;
};
