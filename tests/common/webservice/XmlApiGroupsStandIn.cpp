/*
 * Keeps a list of groups in memory and answers the group and member calls of the XML API from it.
 * The constructor registers one handler per path. A handler that takes a body parses it first,
 * then locks the state, changes the list and writes the touched groups back through groupsAnswer
 * and groupElement. Handlers and object share the state by shared_ptr, so a handler can still run
 * once the object is gone. The mutex guards each access, because tests read and change the same
 * list from their own thread.
 */
#include "XmlApiGroupsStandIn.h"

#include "WebServiceStandIn.h"
#include "XmlApiAnswers.h"

#include <QDomDocument>
#include <QMutex>
#include <QMutexLocker>

#include <optional>

using namespace Qt::StringLiterals;

struct XmlApiGroupsStandIn::State
{
    mutable QMutex mutex; // routes run on the stand-in's thread
    // The default group has id 0, the personal library. No handler removes it, so find(0) succeeds
    // and create and clear use its result without a null check.
    QList<Group> groups { Group() };
    // Groups and folders draw from the same counter, so their ids do not collide: a first shared
    // group created with two folders gets 100 and the folders 101 and 102.
    unsigned long long nextId = 100;
    QByteArray information;

    // Call with the mutex held. The pointer leads into the list's own storage, so it must be
    // fetched again once a group has been appended or removed.
    Group *find(unsigned long long id)
    {
        for (Group &group : groups) {
            if (group.id == id)
                return &group;
        }
        return nullptr;
    }
};

namespace {

using Group = XmlApiGroupsStandIn::Group;
using Folder = XmlApiGroupsStandIn::Folder;

// Direct children only, in document order. A null parent gives an empty list, so a request that
// leaves out a wrapper such as m:createFolders is read like one that sends it empty.
QList<QDomElement> children(const QDomElement &parent, const QString &name)
{
    QList<QDomElement> found;
    for (QDomElement child = parent.firstChildElement(name); !child.isNull();
         child = child.nextSiblingElement(name))
        found.append(child);
    return found;
}

// A missing or unreadable m:id gives 0, which is also the personal library's id; callers that
// expect a shared group have to rule 0 out themselves.
unsigned long long idOf(const QDomElement &element)
{
    return element.firstChildElement(u"m:id"_s).text().toULongLong();
}

// Takes the m:nss of the first m:urn whose m:nid is "uuid"; other kinds of urn are passed over,
// and a group without one gets a null string.
QString uuidOf(const QDomElement &group)
{
    for (const QDomElement &urn : children(group.firstChildElement(u"m:urns"_s), u"m:urn"_s)) {
        if (urn.firstChildElement(u"m:nid"_s).text() == u"uuid"_s)
            return urn.firstChildElement(u"m:nss"_s).text();
    }
    return QString();
}

StandInReply unknownGroup(unsigned long long id)
{
    XmlApiAnswers::Error error;
    error.type = "COMMANDFAILED";
    error.message = u"There is no group %1."_s.arg(id);
    return XmlApiAnswers::failed(404, error);
}

// The groups of the request body, or a failure for a body that is not a groups request.
std::optional<QList<QDomElement>> requestGroups(const RecordedRequest &request, QDomDocument *body)
{
    if (!body->setContent(request.body))
        return std::nullopt;
    // Well-formed XML without m:groups gives an empty list, not nullopt, so the handlers' 400 is
    // kept for bodies that do not parse.
    return children(body->documentElement().firstChildElement(u"m:groups"_s), u"m:group"_s);
}

// Adds, then renames, then removes folders, taking ids for new ones from the shared counter. An
// update changes the name alone, and an id the group does not hold is passed over without an
// error.
void changeFolders(Group *group, const QDomElement &element, unsigned long long *nextId)
{
    for (const QDomElement &folder :
        children(element.firstChildElement(u"m:createFolders"_s), u"m:folder"_s)) {
        Folder created;
        created.id = (*nextId)++;
        created.name = folder.firstChildElement(u"m:name"_s).text();
        created.uuid = folder.firstChildElement(u"m:uuid"_s).text();
        created.parentId = folder.firstChildElement(u"m:parentId"_s).text().toULongLong();
        group->folders.append(created);
    }
    for (const QDomElement &folder :
        children(element.firstChildElement(u"m:updateFolders"_s), u"m:folder"_s)) {
        for (Folder &known : group->folders) {
            if (known.id == idOf(folder))
                known.name = folder.firstChildElement(u"m:name"_s).text();
        }
    }
    for (const QDomElement &folder :
        children(element.firstChildElement(u"m:deleteFolders"_s), u"m:folder"_s)) {
        group->folders.removeIf(
            [&folder](const Folder &known) { return known.id == idOf(folder); });
    }
}

StandInReply groupsAnswer(const QByteArray &method, const QList<Group> &groups)
{
    QByteArray inner = "<m:groups>";
    for (const Group &group : groups)
        inner += XmlApiGroupsStandIn::groupElement(group);
    inner += "</m:groups>";
    return XmlApiAnswers::ok(XmlApiAnswers::result(method, "groups", inner));
}

} // namespace

XmlApiGroupsStandIn::XmlApiGroupsStandIn(WebServiceStandIn *service)
    : m_state(std::make_shared<State>())
{
    // The lambdas copy this pointer instead of capturing the object, which is what keeps the state
    // alive for as long as a route exists.
    const std::shared_ptr<State> state = m_state;
    service->route("GET", u"/api/groups/get.xml"_s, [state](const RecordedRequest &) {
        const QMutexLocker locker(&state->mutex);
        return groupsAnswer("get", state->groups);
    });
    service->route("POST", u"/api/groups/create.xml"_s, [state](const RecordedRequest &request) {
        QDomDocument body;
        const auto elements = requestGroups(request, &body);
        if (!elements)
            return StandInReply::withStatus(400);
        const QMutexLocker locker(&state->mutex);
        // Holds copies, so that each entry of the answer shows its group as it was after its own
        // element and does not depend on the list's storage.
        QList<Group> touched;
        for (const QDomElement &element : *elements) {
            // An element that is not marked as shared puts its folders into the personal library;
            // no second personal group is made.
            Group *group = state->find(0);
            if (element.attribute(u"m:type"_s) == u"shared"_s) {
                Group created;
                created.id = state->nextId++;
                created.name = element.firstChildElement(u"m:name"_s).text();
                created.uuid = uuidOf(element);
                state->groups.append(created);
                // Taken after the append, which may move the list's storage and leave an earlier
                // pointer dangling.
                group = &state->groups.last();
            }
            changeFolders(group, element, &state->nextId);
            touched.append(*group);
        }
        return groupsAnswer("create", touched);
    });
    service->route("POST", u"/api/groups/update.xml"_s, [state](const RecordedRequest &request) {
        QDomDocument body;
        const auto elements = requestGroups(request, &body);
        if (!elements)
            return StandInReply::withStatus(400);
        const QMutexLocker locker(&state->mutex);
        QList<Group> touched;
        for (const QDomElement &element : *elements) {
            const bool shared = element.attribute(u"m:type"_s) == u"shared"_s;
            Group *group = state->find(shared ? idOf(element) : 0);
            // A shared element without a usable m:id reads as 0 and would find the personal
            // library; the second condition answers 404 before the library could be renamed.
            // Elements handled earlier in the same request stay applied.
            if (!group || (shared && group->id == 0))
                return unknownGroup(idOf(element));
            if (shared)
                group->name = element.firstChildElement(u"m:name"_s).text();
            changeFolders(group, element, &state->nextId);
            touched.append(*group);
        }
        return groupsAnswer("update", touched);
    });
    service->route("POST", u"/api/groups/unlink.xml"_s, [state](const RecordedRequest &request) {
        QDomDocument body;
        const auto elements = requestGroups(request, &body);
        if (!elements)
            return StandInReply::withStatus(400);
        const QMutexLocker locker(&state->mutex);
        QList<Group> unlinked;
        for (const QDomElement &element : *elements) {
            const unsigned long long id = idOf(element);
            // Refusing 0 keeps the personal library in the list, which find(0) in the other
            // handlers depends on.
            if (id == 0 || !state->find(id))
                return unknownGroup(id);
            // The answer carries a bare group with the id alone; its null name and empty uuid make
            // groupElement leave those elements out.
            Group gone;
            gone.id = id;
            unlinked.append(gone);
            state->groups.removeIf([id](const Group &group) { return group.id == id; });
        }
        return groupsAnswer("unlink", unlinked);
    });
    service->route("POST", u"/api/groups/clear.xml"_s, [state](const RecordedRequest &) {
        const QMutexLocker locker(&state->mutex);
        Group *personal = state->find(0);
        personal->folders.clear();
        return groupsAnswer("clear", { *personal });
    });
    service->route("GET", u"/api/members/information.xml"_s, [state](const RecordedRequest &) {
        const QMutexLocker locker(&state->mutex);
        return XmlApiAnswers::ok(
            XmlApiAnswers::result("information", "members", state->information));
    });
}

QList<XmlApiGroupsStandIn::Group> XmlApiGroupsStandIn::groups() const
{
    const QMutexLocker locker(&m_state->mutex);
    return m_state->groups;
}

// The group takes its id before its folders do. The uuid stays empty, so such a group is listed
// without m:urns.
unsigned long long XmlApiGroupsStandIn::addSharedGroup(
    const QString &name, const QList<QString> &folderNames)
{
    const QMutexLocker locker(&m_state->mutex);
    Group group;
    group.id = m_state->nextId++;
    group.name = name;
    for (const QString &folderName : folderNames) {
        Folder folder;
        folder.id = m_state->nextId++;
        folder.name = folderName;
        group.folders.append(folder);
    }
    m_state->groups.append(group);
    return group.id;
}

void XmlApiGroupsStandIn::setInformation(const QByteArray &inner)
{
    const QMutexLocker locker(&m_state->mutex);
    m_state->information = inner;
}

// Reads nothing but its argument, so it needs no lock. The personal library is told by its m:type
// and is written without an m:id or a name.
QByteArray XmlApiGroupsStandIn::groupElement(const Group &group)
{
    QByteArray element;
    if (group.id == 0) {
        element = "<m:group m:type=\"personal\" m:syncAllDocumentsFiles=\"true\">"
                  "<m:ownerId>1</m:ownerId>";
    } else {
        element = "<m:group m:type=\"shared\" m:isOwner=\"true\" m:permissions=\"READWRITE\">"
                  "<m:id>"
            + QByteArray::number(group.id) + "</m:id>";
        // Tests for null, not for empty: a name set to an empty string is still written as an
        // empty m:name.
        if (!group.name.isNull())
            element += "<m:name>" + XmlApiAnswers::escaped(group.name) + "</m:name>";
        if (!group.uuid.isEmpty()) {
            element += "<m:urns><m:urn><m:nid>uuid</m:nid><m:nss>" + group.uuid.toLatin1()
                + "</m:nss></m:urn></m:urns>";
        }
    }
    if (!group.folders.isEmpty()) {
        element += "<m:folders>";
        for (const Folder &folder : group.folders) {
            element += "<m:folder m:type=\"private\" m:syncFiles=\"NOTSET\"><m:id>"
                + QByteArray::number(folder.id) + "</m:id><m:name>"
                + XmlApiAnswers::escaped(folder.name) + "</m:name><m:uuid>" + folder.uuid.toLatin1()
                + "</m:uuid><m:version>1</m:version><m:parentId>"
                + QByteArray::number(folder.parentId) + "</m:parentId></m:folder>";
        }
        element += "</m:folders>";
    }
    return element + "</m:group>";
}
