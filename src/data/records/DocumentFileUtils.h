#pragma once

#include "DocumentFile.h"

#include <QList>

class DocumentFileUtils
{
public:
    // Same length, and every hash of b occurs among those of a; order, URLs and flags are
    // ignored.
    static bool compareDocumentFileListsByHash(
        const QList<DocumentFile> &a, const QList<DocumentFile> &b);
};
