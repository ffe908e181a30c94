#pragma once

#include <QStringList>
#include <QUrl>

// The web-service profile of a group's owner.
struct QuilleryWebProfile
{
    QStringList names; // parts of the name in display order
    QUrl profileUrl;

    QString getFullNames() const;
    // At most maximum characters, ending with "." when shortened; maximum must be 2 or more.
    QString getShortNames(int maximum) const;
};
