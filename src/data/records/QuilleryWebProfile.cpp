/*
 * Joins a profile's name parts with spaces and cuts the result when it is too long for its place.
 */
#include "QuilleryWebProfile.h"

#include <quillery/StringUtils.h>

QString QuilleryWebProfile::getFullNames() const
{
    return names.join(u' ');
}

QString QuilleryWebProfile::getShortNames(int maximum) const
{
    const QString full = getFullNames();
    if (full.size() <= maximum)
        return full;
    QString shortened = StringUtils::truncated(full, qMax(0, maximum - 1));
    // With maximum 5, "Ann Lee" is cut to four characters, "Ann ", and the space becomes the dot:
    // "Ann.".
    if (shortened.endsWith(u' '))
        shortened.back() = u'.';
    else
        shortened.append(u'.');
    return shortened;
}
