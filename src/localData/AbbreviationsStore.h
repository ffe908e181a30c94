#pragma once

#include <QString>

// The journal-abbreviation lists. Until the lists are loaded every publication stands for
// itself.
class AbbreviationsStore
{
public:
    // The abbreviation of the publication in the selected list, else the publication itself.
    QString abbreviationOrPublication(const QString &publication) const;
};
