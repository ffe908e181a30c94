/*
 * Builds the library entry with its fixed children and feeds it the user's settings. The
 * constructor creates the entries, adds them in order and reads the settings last, so that the
 * duration and the settings pass reach entries that already exist. The members only point at the
 * entries for the accessors.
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

    // "All Documents" and "Create Folder..." make themselves children while they are built, so
    // they lead the list; the entries added below follow them in this order.
    m_myPublicationsFilter = new MyPublicationsFilter(this, store);
    m_recentlyAddedFilter = new RecentlyAddedFilter(this);
    m_favouritesFilter = new FavouritesFilter(this);
    m_unconfirmedFilter = new UnconfirmedFilter(this);
    // Held in a local variable because no accessor hands this entry out; its QObject parent
    // deletes it.
    auto *citeULikeFilter
        = new ImporterFilter(tr("CiteULike"), tr("Documents imported from your CiteULike account"),
            u":/icons/16x16/actions/folder-citeulike.png"_s, Document::CiteULikeImporter, this);
    m_allDocumentsFilter = new NoOpFilter(tr("All Documents"), this);
    m_ungroupedFilter = new UngroupedFilter(this);
    auto *createFolderFilter = new TemplateFilter(tr("Create Folder..."), this);
    createFolderFilter->setDefaultName(tr("Untitled Folder"));

    const QList<Filter *> entries = { m_myPublicationsFilter, m_recentlyAddedFilter,
        m_favouritesFilter, citeULikeFilter, m_allDocumentsFilter, m_unconfirmedFilter,
        m_ungroupedFilter, createFolderFilter };
    for (Filter *entry : entries)
        addChildFilter(entry);

    // Inside a constructor this class's version runs, not an override in a derived class; the
    // qualified name makes that plain.
    LibraryGroup::readSettings();
}

LibraryGroup::~LibraryGroup() = default;

int LibraryGroup::count() const
{
    return -1;
}

void LibraryGroup::readSettings()
{
    // The duration is set before the base call, so that entries informed there can already see it.
    // A value that is not a number becomes 0 through toInt().
    setRecentlyAddedDuration(
        Settings::global()->value(Settings::General_RecentlyAddedDays).toInt());
    Filter::readSettings();
}
