#pragma once

#include <data/records/Document.h>

#include <QString>

// One cited document of a citation field with its options. The locator type is a
// CslEquivalents::LocatorType: 0 no locator, 1 page.
struct CitedDocument
{
    Document::Pointer document;
    int locatorType = 0;
    QString locator;
    // The term of a locator whose kind this program does not offer ("table", "timestamp"), as
    // the field wrote it; its locator would be a page without it. Empty otherwise.
    QString otherLocatorTerm;
    QString prefix;
    QString suffix;
    bool suppressAuthor = false;
};
