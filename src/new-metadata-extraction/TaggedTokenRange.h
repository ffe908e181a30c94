#pragma once

#include <QString>

// One label tag of a training text: the tokens [begin, end) of the stripped token sequence.
struct TaggedTokenRange
{
    int begin = 0;
    int end = -1; // -1 while the tag is open
    QString tag; // the tag's letters only: "author" for <author>
};
