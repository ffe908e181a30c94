#pragma once

#include <QString>

// Walks the terms of a full-text index in ascending order, with the number of index rows
// (documents or pages) that hold each.
class IndexTermIterator
{
public:
    virtual ~IndexTermIterator() = default;

    // Places the iterator before the first term not smaller than term; next() then reads it.
    virtual bool find(const QString &term) = 0;
    // False at the end.
    virtual bool next() = 0;
    // Empty before the first term and after the last.
    virtual QString currentTerm() const = 0;
    virtual int frequency() const = 0;
};
