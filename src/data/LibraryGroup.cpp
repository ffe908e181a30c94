/*
 * Builds the fixed entries of "My Library", puts them in place and then reads the settings. The
 * entries are created with the group as their parent.
 */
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

    m_myPublicationsFilter = new MyPublicationsFilter(this, store);
    m_recentlyAddedFilter = new RecentlyAddedFilter(this);
    m_favouritesFilter = new FavouritesFilter(this);
    m_unconfirmedFilter = new UnconfirmedFilter(this);
    m_citeULikeFilter = new ImporterFilter(tr("CiteULike"),
        tr("Documents imported from your CiteULike account"),
        QIcon(u":/icons/16x16/actions/folder-citeulike.png"_s), Document::CiteULikeImporter, this);
    m_allDocumentsFilter = new NoOpFilter(tr("All Documents"), this);
    m_ungroupedFilter = new UngroupedFilter(this);
    m_createFolderFilter = new TemplateFilter(tr("Create Folder..."), this);
    m_createFolderFilter->setDefaultName(tr("Untitled Folder"));

    // "All Documents" and "Create Folder..." made themselves children already and keep their
    // places at the top.
    addChildFilter(m_myPublicationsFilter);
    addChildFilter(m_recentlyAddedFilter);
    addChildFilter(m_favouritesFilter);
    addChildFilter(m_citeULikeFilter);
    addChildFilter(m_allDocumentsFilter);
    addChildFilter(m_unconfirmedFilter);
    addChildFilter(m_ungroupedFilter);
    addChildFilter(m_createFolderFilter);

    // Comes last, once the entries exist. Inside a constructor the call could not reach a
    // subclass's override anyway, and the qualified name makes that plain.
    LibraryGroup::readSettings();
}

LibraryGroup::~LibraryGroup() = default;

int LibraryGroup::count() const
{
    // A negative number cannot be mistaken for a real count, not even for that of an empty
    // library.
    return -1;
}

void LibraryGroup::readSettings()
{
    // toInt() turns a value that is not a number into 0 days.
    setRecentlyAddedDuration(
        Settings::global()->value(Settings::General_RecentlyAddedDays).toInt());
    // The lookup starts at Filter, so a readSettings() in Group would be passed over.
    Filter::readSettings();
}
