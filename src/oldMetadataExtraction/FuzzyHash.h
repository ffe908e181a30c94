#pragma once

#include <QList>

// A value carried by every metadata record; nothing computes it, only its values are streamed.
struct FuzzyHash
{
    QList<int> values { 0, 0 };
    qint32 number = 0;
};
