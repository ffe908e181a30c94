#include "LibraryGroup.h"

#include "FavouritesFilter.h"
#include "ImporterFilter.h"
#include "MyPublicationsFilter.h"
#include "NoOpFilter.h"
#include "RecentlyAddedFilter.h"
#include "TemplateFilter.h"
#include "UnconfirmedFilter.h"
#include "UngroupedFilter.h"

#include <shared/GlobalSettings.h>

using namespace Qt::StringLiterals;

LibraryGroup::LibraryGroup(QObject *parent, DataStore *store)
    : Group(u"LibraryGroup"_s, parent, store)
{
    setLabel(tr("My Library"));

    // "All Documents" and "Create Folder..." make themselves children when they are built, so
    // every entry is made just before it is added, keeping the sidebar's order.
    m_myPublicationsFilter = new MyPublicationsFilter(this, store);
    addChildFilter(m_myPublicationsFilter);
    m_recentlyAddedFilter = new RecentlyAddedFilter(this);
    addChildFilter(m_recentlyAddedFilter);
    m_favouritesFilter = new FavouritesFilter(this);
    addChildFilter(m_favouritesFilter);
    addChildFilter(new ImporterFilter(tr("CiteULike"),
        tr("Documents imported from your CiteULike account"),
        QIcon(u":/icons/16x16/actions/folder-citeulike.png"_s), Document::CiteULikeImporter, this));
    m_allDocumentsFilter = new NoOpFilter(tr("All Documents"), this);
    m_unconfirmedFilter = new UnconfirmedFilter(this);
    addChildFilter(m_unconfirmedFilter);
    m_ungroupedFilter = new UngroupedFilter(this);
    addChildFilter(m_ungroupedFilter);
    auto *createFolderFilter = new TemplateFilter(tr("Create Folder..."), this);
    createFolderFilter->setDefaultName(tr("Untitled Folder"));

    LibraryGroup::readSettings();
}

LibraryGroup::~LibraryGroup() = default;

int LibraryGroup::count() const
{
    return -1;
}

void LibraryGroup::readSettings()
{
    setRecentlyAddedDuration(
        Settings::global()->value(Settings::General_RecentlyAddedDays).toInt());
    Filter::readSettings();
}
