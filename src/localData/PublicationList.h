#pragma once

#include <QSet>
#include <QString>

// The distinct non-empty publication names of a library.
class PublicationList
{
public:
    virtual QSet<QString> listAllPublications() const = 0;
    virtual ~PublicationList() = default;
};
