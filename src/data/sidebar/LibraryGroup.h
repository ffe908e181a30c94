#pragma once

#include <data/records/Group.h>
#include <data/records/QuilleryWebProfile.h>

class DataStore;
class FavouritesFilter;
class MyPublicationsFilter;
class NoOpFilter;
class RecentlyAddedFilter;
class UnconfirmedFilter;
class UngroupedFilter;

// The user's personal library ("My Library") with the fixed entries under it, which it owns as
// QObject children.
class LibraryGroup : public Group
{
    Q_OBJECT
public:
    LibraryGroup(QObject *parent, DataStore *store);
    ~LibraryGroup() override;

    NoOpFilter *allDocumentsFilter() const { return m_allDocumentsFilter; }
    MyPublicationsFilter *myPublicationsFilter() const { return m_myPublicationsFilter; }
    RecentlyAddedFilter *recentlyAddedFilter() const { return m_recentlyAddedFilter; }
    FavouritesFilter *favouritesFilter() const { return m_favouritesFilter; }
    UnconfirmedFilter *unconfirmedFilter() const { return m_unconfirmedFilter; }
    UngroupedFilter *ungroupedFilter() const { return m_ungroupedFilter; }
    QuilleryWebProfile ownerWebProfile() const { return m_ownerWebProfile; }
    void setOwnerWebProfile(const QuilleryWebProfile &profile) { m_ownerWebProfile = profile; }

    // The library shows no count.
    int count() const override;
    // Takes the Recently Added duration from the global settings, then informs the entries.
    void readSettings() override;

private:
    RecentlyAddedFilter *m_recentlyAddedFilter = nullptr;
    UnconfirmedFilter *m_unconfirmedFilter = nullptr;
    FavouritesFilter *m_favouritesFilter = nullptr;
    NoOpFilter *m_allDocumentsFilter = nullptr;
    UngroupedFilter *m_ungroupedFilter = nullptr;
    MyPublicationsFilter *m_myPublicationsFilter = nullptr;
    QuilleryWebProfile m_ownerWebProfile;
};
