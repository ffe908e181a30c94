/*
 * Configures the base filter so that adding a document writes true and removing it writes false.
 */
#include "FavouritesFilter.h"

using namespace Qt::StringLiterals;

FavouritesFilter::FavouritesFilter(QObject *parent)
    : FieldValueFilter(Document::FavouriteField, true, false, u"FavouritesFilter"_s, parent)
{
    setLabel(tr("Favorites"));
    setIconPath(u":/icons/16x16/actions/star.png"_s);
}
