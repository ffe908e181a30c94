/*
 * Decides, field by field, how a value changed both here and on the server is reconciled.
 * mergeField() first rules out an unchanged server value and then picks a rule by the field's data
 * type: files, tags and keywords are merged against the base and written into the document,
 * booleans are settled from the three values, and everything else is a conflict. Both list merges
 * gather candidates in first-seen order and test each for membership in the local, server and base
 * sets. Nothing is kept between calls.
 */
#include "FieldMerger.h"

#include <data/records/DocumentValueComparison.h>
#include <data/records/FieldDescriptor.h>

#include <QSet>

#include <algorithm>

namespace {

// A value of another type, an invalid one included, counts as an empty list, so a field that had
// no files at the last synchronisation merges as if its base were empty.
QList<DocumentFile> fileListOf(const QVariant &value)
{
    if (value.metaType() != QMetaType::fromType<QList<DocumentFile>>())
        return {};
    return value.value<QList<DocumentFile>>();
}

QStringList hashesOf(const QList<DocumentFile> &files)
{
    QStringList list;
    list.reserve(files.size());
    for (const DocumentFile &file : files)
        list.append(file.hash());
    return list;
}

// The set only answers whether an item was seen; the list keeps the order, so b, a, b gives b, a.
QStringList firstOccurrences(const QStringList &list)
{
    QStringList result;
    result.reserve(list.size());
    QSet<QString> seen;
    seen.reserve(list.size());
    for (const QString &item : list) {
        if (!seen.contains(item)) {
            seen.insert(item);
            result.append(item);
        }
    }
    return result;
}

} // namespace

FieldMerger::Outcome FieldMerger::mergeField(Document::Pointer document, Document::Field field,
    const QVariant &base, const QVariant &local, const QVariant &server) const
{
    // The server has not touched the field since the last synchronisation.
    if (Quillery::valueEquals(base, server))
        return KeepLocal;

    switch (FieldDescriptor::fieldDataType(field)) {
    case FieldDescriptor::FileListData: {
        // Must start empty, because mergeFilesList() appends to it.
        QList<DocumentFile> merged;
        const Outcome outcome
            = mergeFilesList(fileListOf(base), fileListOf(local), fileListOf(server), merged);
        document->setFieldValue(field, QVariant::fromValue(merged));
        return outcome;
    }
    case FieldDescriptor::StringListData:
        if (field == Document::KeywordsField || field == Document::TagsField) {
            QStringList merged;
            const Outcome outcome = mergeTagList(base, local, server, &merged);
            document->setFieldValue(field, QVariant(merged));
            return outcome;
        }
        return Conflict;
    case FieldDescriptor::BoolData:
        // Changed locally and back again: only the server really changed it.
        if (base.toBool() == local.toBool())
            return TakeServer;
        // Server and local value both differ from the base here, and with two possible values they
        // agree: base false, local true and server true leave nothing to write.
        return Unchanged;
    default:
        return Conflict;
    }
}

FieldMerger::Outcome FieldMerger::mergeTagList(
    const QVariant &base, const QVariant &local, const QVariant &server, QStringList *result) const
{
    const QStringList baseList = base.toStringList();
    const QStringList localList = local.toStringList();
    const QStringList serverList = server.toStringList();
    const QSet<QString> baseSet(baseList.cbegin(), baseList.cend());
    const QSet<QString> localSet(localList.cbegin(), localList.cend());
    const QSet<QString> serverSet(serverList.cbegin(), serverList.cend());

    QStringList merged;
    // With base a, b, local a, c and server a, b, d, the candidates are a, b, c, d. Item a is on
    // both sides and stays, b is in the base but gone locally and is dropped, c and d are
    // additions, so the result is a, c, d.
    const QStringList all = firstOccurrences(baseList + localList + serverList);
    for (const QString &item : all) {
        const bool inLocal = localSet.contains(item);
        const bool inServer = serverSet.contains(item);
        // Present on one side only: that side added it, or the other side removed it.
        if ((inLocal && inServer) || (inLocal != inServer && !baseSet.contains(item)))
            merged.append(item);
    }
    if (!merged.isEmpty())
        std::sort(merged.begin(), merged.end());
    *result = merged;
    return KeepLocal;
}

FieldMerger::Outcome FieldMerger::mergeFilesList(const QList<DocumentFile> &base,
    const QList<DocumentFile> &local, const QList<DocumentFile> &server,
    QList<DocumentFile> &result) const
{
    const QStringList baseHashes = hashesOf(base);
    const QStringList localHashes = hashesOf(local);
    const QStringList serverHashes = hashesOf(server);
    const QSet<QString> baseSet(baseHashes.cbegin(), baseHashes.cend());
    const QSet<QString> localSet(localHashes.cbegin(), localHashes.cend());
    const QSet<QString> serverSet(serverHashes.cbegin(), serverHashes.cend());

    // A file only in the base was removed on both sides.
    const QStringList all = firstOccurrences(localHashes + serverHashes);
    for (const QString &hash : all) {
        const bool inLocal = localSet.contains(hash);
        const bool inServer = serverSet.contains(hash);
        if (inLocal && inServer) {
            result.append(mergeFiles(findFileByHash(local, hash), findFileByHash(server, hash)));
        } else if (inLocal) {
            // A copy, so the changes below do not touch the caller's local list.
            DocumentFile file = findFileByHash(local, hash);
            // The server listed it at the last synchronisation and lists it no more: it was
            // removed there, on another computer, and goes here too. Offered again, it came
            // back on every computer.
            if (baseSet.contains(hash) && !file.remoteFile().isEmpty())
                continue;
            // Not known to be on the server: the local file stays and is offered to it again.
            file.setDownloadRestricted(false);
            file.setRemoteFile(QUrl());
            result.append(file);
        } else if (!baseSet.contains(hash)) {
            // New on the server. A hash in the base that is missing locally was removed here and
            // gets no entry: base x, server x, y and an empty local list give only y.
            result.append(findFileByHash(server, hash));
        }
    }
    return KeepLocal;
}

DocumentFile mergeFiles(const DocumentFile &local, const DocumentFile &server)
{
    DocumentFile merged(local.hash(), QUrl(), QUrl());
    merged.setLocalFile(local.localFile());
    merged.setRemoteFile(server.remoteFile());
    merged.setDownloadRestricted(server.isDownloadRestricted());
    merged.setUnlinked(local.isUnlinked());
    return merged;
}

DocumentFile findFileByHash(const QList<DocumentFile> &files, const QString &hash)
{
    // The first match wins, so a hash listed twice on one side ends up as one merged file.
    for (const DocumentFile &file : files) {
        if (file.hash() == hash)
            return file;
    }
    // mergeFilesList() does not get here, as it looks a hash up only in a list whose set contained
    // it.
    return DocumentFile(QString(), QUrl(), QUrl());
}
