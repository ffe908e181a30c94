#pragma once

#include <QObject>

// Values pages and the window exchange.
class WebEnums
{
    Q_GADGET
public:
    // What the group settings page is opened for.
    enum GroupSettingsAction {
        NoGroupSettings = 0,
        EditGroupSettings = 1,
        DeleteGroup = 2,
        CreateGroup = 3,
    };
    Q_ENUM(GroupSettingsAction)
};
