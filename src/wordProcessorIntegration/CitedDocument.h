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
    QString prefix;
    QString suffix;
    bool suppressAuthor = false;
};
