#pragma once

#include <QObject>

// Enumerations shared with the web service; their key names are stored in the library tables
// and looked up at run time.
class RemoteEnums
{
    Q_GADGET
public:
    enum RemoteGroupType {
        PersonalGroupType = 0,
        SharedGroupType = 1,
    };
    Q_ENUM(RemoteGroupType)

    enum RemoteMemberType {
        AdministratorMember = 0,
        NormalMember = 1,
        InvitedMember = 2,
        InvitedNonMember = 3,
        KickedMember = 4,
    };
    Q_ENUM(RemoteMemberType)

    enum RemoteStatusType {
        ObjectUnchanged = 0,
        ObjectCreated = 1,
        ObjectModified = 2,
        ObjectRemoved = 3,
    };
    Q_ENUM(RemoteStatusType)

    enum RemoteMessageType {
        TextType = 0,
        UrlType = 1,
    };
    Q_ENUM(RemoteMessageType)

    enum RemoteResourceType {
        ImageType = 0,
        UnknownType = 1,
    };
    Q_ENUM(RemoteResourceType)

    enum RemoteStatus {
        NotInitializedStatus = 0,
        FrozenStatus = 1,
        SpaceWarningStatus = 2,
        UnknownStatus = 3,
    };
    Q_ENUM(RemoteStatus)

    enum RemoteActions {
        ShowMessage = 0,
        ShowWebpage = 1,
        ShowSignUpForm = 2,
        EnableRecommendations = 3,
        EnableQuicksharePane = 4,
        EnableWhatsNew = 5,
        UnknownAction = 6,
    };
    Q_ENUM(RemoteActions)

    // Keys of the notification templates; not registered.
    enum RemoteMessageId {
        SharedCollectionsLimitMessage = 0,
        UnknownMessage = 1,
    };
};
