#pragma once

#include <QList>
#include <QString>
#include <utility>

// How our document types and fields correspond to the types and variables of CSL, the
// citation style language. Types and fields without a CSL counterpart are left out.
class CslEquivalents
{
public:
    // One "ours -> CSL" line a type, then one a field, each under a heading; for people
    // reading "--show-csl-mappings", not for parsing.
    static QString equivalencesInfo();

    // Document::Type values and Document::Field values with their CSL names.
    static QList<std::pair<int, QString>> typeEquivalents();
    static QList<std::pair<int, QString>> fieldEquivalents();
};
