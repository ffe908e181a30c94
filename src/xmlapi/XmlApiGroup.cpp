/*
 * Writes library groups with their folder lists for the server and reads the server's groups back
 * into local Group objects. Writing branches on personal or shared, then appends either one folder
 * list or separate lists for created, updated and deleted folders. Reading first looks the group
 * up in the shared RemoteGroupPool and creates it there only if needed, so a later answer updates
 * the same object rather than making a second one. The fields both kinds share are set after that
 * branch, and the folders are attached to the group as they are read. A setter skipped on reading
 * therefore leaves the value from an earlier answer.
 */
#include "XmlApiGroup.h"

#include "DomUtils.h"
#include "RemoteGroupPool.h"
#include "XmlApiFolder.h"
#include "XmlApiMember.h"
#include "XmlApiObject.h"

#include <data/sidebar/LibraryGroup.h>
#include <data/sidebar/MyPublicationsFilter.h>
#include <data/sidebar/SharedGroup.h>
#include <data/sidebar/SimpleGroup.h>

#include <shared/DebugLog.h>

#include <algorithm>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

// Kinds of a view's content and of a detail view, as the element names them.
std::optional<int> viewTypeFromString(const QString &text)
{
    if (text == u"DOCUMENTS"_s)
        return Filter::View::DocumentsContent;
    if (text == u"WEB"_s)
        return Filter::View::WebPageContent;
    return std::nullopt;
}

// The number goes unchanged into Filter::DetailView. An unknown text has to be nullopt and not 0,
// because 0 is the kind for "WEB".
std::optional<int> detailViewTypeFromString(const QString &text)
{
    if (text == u"DOCUMENTDETAILS"_s)
        return 1;
    if (text == u"DOCUMENTNOTES"_s)
        return 2;
    if (text == u"WEB"_s)
        return 0;
    return std::nullopt;
}

// Keeps the order of the elements. A view or detail view of unknown type is logged and dropped,
// and the rest is still read.
QList<Filter::View> viewsFromDomElement(const QDomElement &viewsElement)
{
    QList<Filter::View> views;
    const QList<QDomElement> viewElements
        = DomUtils::getChildElementsByName(viewsElement, u"m:view"_s);
    for (const QDomElement &viewElement : viewElements) {
        const QString typeText = viewElement.attribute(u"m:type"_s);
        const std::optional<int> type = viewTypeFromString(typeText);
        if (!type) {
            LOG_STANDARD << "Received unknown group view type" << typeText;
            continue;
        }
        Filter::View view;
        view.title = viewElement.firstChildElement(u"m:title"_s).text();
        view.url = QUrl(viewElement.firstChildElement(u"m:url"_s).text());
        view.type = *type;
        const QDomElement detailViewsElement = viewElement.firstChildElement(u"m:detailViews"_s);
        // A missing "m:detailViews" means the default set, while one that is present but empty
        // means no detail views at all.
        if (detailViewsElement.isNull()) {
            view.detailViews = Filter::View::defaultDetailViews();
        } else {
            const QList<QDomElement> detailElements
                = DomUtils::getChildElementsByName(detailViewsElement, u"m:detailView"_s);
            for (const QDomElement &detailElement : detailElements) {
                const QString kindText = detailElement.attribute(u"m:type"_s);
                const std::optional<int> kind = detailViewTypeFromString(kindText);
                if (!kind) {
                    LOG_STANDARD << "Received unknown document detail view type" << kindText;
                    continue;
                }
                view.detailViews.append(Filter::DetailView { *kind,
                    detailElement.firstChildElement(u"m:title"_s).text(),
                    QUrl(detailElement.firstChildElement(u"m:url"_s).text()) });
            }
        }
        views.append(view);
    }
    return views;
}

QuilleryWebProfile ownerProfile(const QDomElement &element)
{
    // Without an owner name, splitting the empty text gives a list of one empty string, not an
    // empty list.
    QuilleryWebProfile profile;
    // Every blank splits, so two blanks in a row give an empty part.
    profile.names = element.firstChildElement(u"m:ownerName"_s).text().split(u' ');
    profile.profileUrl = QUrl(element.firstChildElement(u"m:ownerProfile"_s).text());
    return profile;
}

// The cast gives null when the pool returns no group or one of another class. The callers then
// create a T and insert it under the same id.
template <typename T> T *pooledGroup(quint64 remoteId)
{
    return qobject_cast<T *>(RemoteGroupPool::instance()->group(remoteId));
}

} // namespace

QDomElement XmlApiGroup::toDomElement(
    const RemoteGroup &group, QDomDocument document, bool idOnly, bool allFolders)
{
    QDomElement element = document.createElement(u"m:group"_s);
    Group *local = group.group.data();
    if (group.type == RemoteEnums::PersonalGroupType) {
        element.setAttribute(u"m:type"_s, u"personal"_s);
        // qobject_cast accepts null, so a record without a local group skips the parts that need
        // one. The publications policy and the duration also need the group to be a LibraryGroup,
        // whereas the general sync policy is found on any Group.
        auto *library = qobject_cast<LibraryGroup *>(local);
        if (!idOnly && local) {
            element.setAttribute(u"m:syncAllDocumentsFiles"_s,
                RemoteFolder::syncPolicyToString(local->syncPolicy()));
        }
        if (!idOnly && library) {
            element.setAttribute(u"m:syncMyPublicationsFiles"_s,
                RemoteFolder::syncPolicyToString(library->myPublicationsFilter()->syncPolicy()));
        }
        // Not tied to idOnly, unlike the two policies above: the duration goes out whenever there
        // is a library.
        if (library) {
            DomUtils::addTextChild(element, u"m:recentlyAddedDuration"_s,
                QString::number(library->recentlyAddedDuration()));
        }
    } else if (group.type == RemoteEnums::SharedGroupType) {
        element.setAttribute(u"m:type"_s, u"shared"_s);
        if (group.remoteId != 0)
            DomUtils::addTextChild(element, u"m:id"_s, QString::number(group.remoteId));
        if (auto *shared = qobject_cast<SharedGroup *>(local); shared && !idOnly)
            DomUtils::addTextChild(element, u"m:name"_s, shared->name());
        // A group the server does not know yet is told apart by its uuid.
        if (local && group.remoteId == 0) {
            // This is also done for idOnly: with no server id and the name left out, nothing else
            // in the element would identify the group.
            QMap<QString, QString> urns;
            if (!local->uuid().isEmpty())
                urns.insert(u"uuid"_s, local->uuid());
            DomUtils::importAndAppendDomElement(
                document, XmlApiObject::domElementFromUrnMap(document, urns), element);
        }
    }

    if (allFolders) {
        addFolderList(
            group, document, element, RemoteEnums::ObjectUnchanged, u"m:folders"_s, idOnly);
    } else {
        addFolderList(
            group, document, element, RemoteEnums::ObjectCreated, u"m:createFolders"_s, idOnly);
        addFolderList(
            group, document, element, RemoteEnums::ObjectModified, u"m:updateFolders"_s, idOnly);
        addFolderList(
            group, document, element, RemoteEnums::ObjectRemoved, u"m:deleteFolders"_s, idOnly);
    }
    return element;
}

void XmlApiGroup::addFolderList(const RemoteGroup &group, QDomDocument document, QDomElement parent,
    RemoteEnums::RemoteStatusType status, const QString &elementName, bool idOnly)
{
    // The list element is appended even when no folder goes into it, so the server sees an empty
    // list rather than none.
    QDomElement list = document.createElement(elementName);
    for (const RemoteFolder &folder : group.folders) {
        if (idOnly || folder.status == status)
            list.appendChild(XmlApiFolder::toDomElement(folder, document, idOnly));
    }
    parent.appendChild(list);
}

// Another element name, or a type other than "personal" and "shared", gives a record without a
// group and leaves the pool untouched.
RemoteGroup XmlApiGroup::fromDomElement(const QDomElement &element)
{
    RemoteGroup record;
    if (element.isNull() || element.nodeName() != u"m:group"_s)
        return record;
    const QString type = element.attribute(u"m:type"_s);
    RemoteGroupPool *pool = RemoteGroupPool::instance();
    Group *group = nullptr;

    if (type == u"personal"_s) {
        record.type = RemoteEnums::PersonalGroupType;
        record.owner = element.firstChildElement(u"m:ownerId"_s).text().toULongLong();
        // The personal group is pooled under the key 0, and no "m:id" is read for it.
        auto *personal = pooledGroup<SimpleGroup>(0);
        if (!personal) {
            personal = new SimpleGroup(nullptr); // the pool takes it over
            pool->insert(0, personal);
        }
        bool isNumber = false;
        const int duration
            = element.firstChildElement(u"m:recentlyAddedDuration"_s).text().toInt(&isNumber);
        // A missing or unreadable duration keeps the one the pooled group already has, instead of
        // setting 0.
        if (isNumber)
            personal->setRecentlyAddedDuration(duration);
        personal->setOwnerWebProfile(ownerProfile(element));
        const SyncedFilter::SyncPolicy myPublications
            = RemoteFolder::syncPolicyFromString(element.attribute(u"m:syncMyPublicationsFiles"_s));
        // An unset policy does not overwrite the stored one here, whereas the general sync policy
        // below is assigned on every read.
        if (myPublications != SyncedFilter::SyncPolicyNotSet)
            personal->setMyPublicationsSyncPolicy(myPublications);
        personal->setSyncPolicy(
            RemoteFolder::syncPolicyFromString(element.attribute(u"m:syncAllDocumentsFiles"_s)));
        group = personal;
    } else if (type == u"shared"_s) {
        record.type = RemoteEnums::SharedGroupType;
        const QString name = element.firstChildElement(u"m:name"_s).text();
        record.remoteId = element.firstChildElement(u"m:id"_s).text().toULongLong();
        // Reusing the pooled object keeps pointers held elsewhere valid and lets them see the new
        // name, owner and statuses.
        auto *shared = pooledGroup<SharedGroup>(record.remoteId);
        if (!shared) {
            shared = new SharedGroup(name, nullptr, nullptr, nullptr); // the pool takes it over
            pool->insert(record.remoteId, shared);
        }
        shared->setName(name);
        shared->setIsOwner(element.attribute(u"m:isOwner"_s) == u"true"_s);
        shared->setOwnerWebProfile(ownerProfile(element));
        group = shared;
    } else {
        return record;
    }

    const QMap<QString, QString> urns
        = XmlApiObject::urnMapFromDomElement(element.firstChildElement(u"m:urns"_s));
    const QList<RemoteStatus> statuses
        = XmlApiStatus::fromDomElementList(element.firstChildElement(u"m:statuses"_s));
    // True if at least one status of the answer has the wanted value; an empty list gives false.
    const auto hasStatus = [&statuses](RemoteEnums::RemoteStatus wanted) {
        return std::any_of(statuses.cbegin(), statuses.cend(),
            [wanted](const RemoteStatus &status) { return status.status == wanted; });
    };
    // Both flags are assigned on every read, so a status that is gone from a later answer clears
    // its flag.
    group->setFrozen(hasStatus(RemoteEnums::FrozenStatus));
    group->setSpaceWarning(hasStatus(RemoteEnums::SpaceWarningStatus));
    group->setStatuses(statuses);
    // Without a "uuid" entry the group keeps the uuid it has.
    if (urns.contains(u"uuid"_s))
        group->setUuid(urns.value(u"uuid"_s));
    record.group = group;

    const QList<QDomElement> folderElements = DomUtils::getChildElementsByName(
        element.firstChildElement(u"m:folders"_s), u"m:folder"_s);
    for (const QDomElement &folderElement : folderElements) {
        // The list holds only "m:folder" elements, and for those a new folder is always made, so
        // the pointer can be used below without a check. The folder comes without a parent; the
        // group becomes its owner and its parent filter here.
        const RemoteFolder folder = XmlApiFolder::fromDomElement(folderElement);
        group->addFolder(folder.folder);
        folder.folder->setParent(group);
        folder.folder->setParentFilter(group);
        record.folders.append(folder);
    }

    group->setViews(viewsFromDomElement(element.firstChildElement(u"m:views"_s)));
    // Only the exact text "READONLY" restricts the group; a missing or different value means read
    // and write.
    group->setPermissions(element.attribute(u"m:permissions"_s) == u"READONLY"_s
            ? Group::ReadOnly
            : Group::ReadWrite);
    group->setIconName(element.attribute(u"m:icon"_s));
    // Here the fallback is the closed side: anything but the exact text "PUBLIC" makes the group
    // private.
    group->setPrivacy(
        element.attribute(u"m:privacy"_s) == u"PUBLIC"_s ? Group::Public : Group::Private);
    return record;
}
