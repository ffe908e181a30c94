#pragma once

#include "FieldValueFilter.h"

// "Favorites": the documents marked as favourite.
class FavouritesFilter : public FieldValueFilter
{
    Q_OBJECT
public:
    explicit FavouritesFilter(QObject *parent);
};
