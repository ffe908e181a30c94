#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <memory>

class WebServiceStandIn;

// The XML API's objects "groups" and "members" on the web-service stand-in. Groups are kept
// with their folders: create gives new shared groups and folders ids, update renames and
// changes folders, unlink forgets groups, clear empties the personal library; each answers
// with the groups it touched. The member information answers what the test set. Unknown
// group ids fail with COMMANDFAILED. A test that wants another answer routes it itself: the
// newest route wins.
class XmlApiGroupsStandIn
{
public:
    struct Folder
    {
        unsigned long long id = 0;
        QString name;
        QString uuid; // without braces
        unsigned long long parentId = 0;
    };
    struct Group
    {
        unsigned long long id = 0; // 0: the personal library
        QString name;
        QString uuid; // without braces
        QList<Folder> folders;
    };

    // Routes the objects' methods on service; the routes keep the state alive.
    explicit XmlApiGroupsStandIn(WebServiceStandIn *service);

    // The personal library first, then the shared groups in order of creation.
    QList<Group> groups() const;
    // A shared group as if created earlier; returns its id.
    unsigned long long addSharedGroup(const QString &name, const QList<QString> &folderNames = {});
    // What the answer of "information" holds inside its root.
    void setInformation(const QByteArray &inner);

    // The element the stand-in writes for a group.
    static QByteArray groupElement(const Group &group);

private:
    struct State;
    std::shared_ptr<State> m_state;
};
