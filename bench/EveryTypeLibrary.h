#pragma once

#include <data/records/Document.h>

#include <QList>

// A small library as users fill theirs: documents of every type, each with the fields that
// type's users give (editors and translators, series, editions, institutions, days and
// months, meetings' names and places, kinds of theses and reports, patents' and reports'
// numbers, pages read on a given day, several addresses, notes, tags apart from keywords),
// their values in the forms people type them. Two parts of the same make, with values of
// their own: the first to look at while mending, the second only to measure.
class EveryTypeLibrary
{
public:
    enum class Part { Tuning, HeldOut };
    static QList<Document::Pointer> documents(Part part);
};
