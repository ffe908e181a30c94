#pragma once

#include <QColor>
#include <QString>

// Templates of the notices made from the web service's messages.
class NotificationTemplateMap
{
public:
    struct NotificationTemplate
    {
        QString text; // may hold links
        QString iconName;
        QColor color;
        bool dismissWhenSync = false; // dismissed when the next synchronisation starts
    };
};
