/*
 * Compares two attachment lists by collecting the first one's hashes in a set and looking up those
 * of the second.
 */
#include "DocumentFileUtils.h"

#include <QSet>

bool DocumentFileUtils::compareDocumentFileListsByHash(
    const QList<DocumentFile> &a, const QList<DocumentFile> &b)
{
    if (a.size() != b.size())
        return false;
    QSet<QString> hashes;
    hashes.reserve(a.size());
    for (const DocumentFile &file : a)
        hashes.insert(file.hash());
    for (const DocumentFile &file : b) {
        if (!hashes.contains(file.hash()))
            return false;
    }
    return true;
}
