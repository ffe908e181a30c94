#include "AbbreviationsStore.h"

QString AbbreviationsStore::abbreviationOrPublication(const QString &publication) const
{
    return publication;
}
