#pragma once

#include <data/records/Group.h>
#include <data/records/QuilleryWebProfile.h>

class DataStore;
class LibraryGroup;

// A group shared with other users on the web service.
class SharedGroup : public Group
{
    Q_OBJECT
public:
    // The library group and the store are not owned.
    SharedGroup(const QString &name, LibraryGroup *libraryGroup, QObject *parent, DataStore *store);

    QString name() const { return m_name; }
    void setName(const QString &name);
    LibraryGroup *libraryGroup() const { return m_libraryGroup; }
    bool isOwner() const { return m_isOwner; }
    void setIsOwner(bool isOwner);
    QuilleryWebProfile ownerWebProfile() const { return m_ownerWebProfile; }
    void setOwnerWebProfile(const QuilleryWebProfile &profile) { m_ownerWebProfile = profile; }

    bool canRename() const override;
    bool canRemove() const override;
    // Takes any name, the empty one included.
    bool rename(const QString &name) override;
    bool separateUploadDownloadPolicy() const override;
    QVariant data(int role) const override;

Q_SIGNALS:
    void renamed(QString name);
    void isOwnerChanged(bool isOwner);

private:
    QString m_name;
    LibraryGroup *m_libraryGroup = nullptr;
    bool m_isOwner = true;
    QuilleryWebProfile m_ownerWebProfile;
};
