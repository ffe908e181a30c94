#pragma once

#include <data/records/Document.h>
#include <data/records/DocumentFile.h>

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

// The rules of the three-way merge for one field that changed locally since the last
// synchronisation: which side wins, or, for tags, keywords and attached files, the merged list.
// Stateless; GUI thread, inside a document merge.
class FieldMerger final
{
public:
    enum Outcome {
        // The local value stays.
        Unchanged = 0,
        // The server value replaces the local one; the caller writes it.
        TakeServer = 1,
        // The local value stands, or the merged list already written into the document.
        KeepLocal = 2,
        // Both sides changed the field; the local value stays until the user decides.
        Conflict = 3,
    };

    // Writes into the document only for the list fields it merges. A field with a base value
    // counts as changed locally even when the local value is the base value again.
    Outcome mergeField(Document::Pointer document, Document::Field field, const QVariant &base,
        const QVariant &local, const QVariant &server) const;

    // Each side's additions and removals against the base; replaces *result with the sorted
    // list. Comparisons are case-sensitive.
    Outcome mergeTagList(const QVariant &base, const QVariant &local, const QVariant &server,
        QStringList *result) const;
    // Appends the local files, in local order, then the files the server added. A file is its
    // hash; one the user removed locally stays removed, one only the server dropped stays as a
    // file not yet on the server.
    Outcome mergeFilesList(const QList<DocumentFile> &base, const QList<DocumentFile> &local,
        const QList<DocumentFile> &server, QList<DocumentFile> &result) const;
};

// The local record of a file with the server's remote URL and download restriction.
DocumentFile mergeFiles(const DocumentFile &local, const DocumentFile &server);
// An empty record when no file of the list has the hash.
DocumentFile findFileByHash(const QList<DocumentFile> &files, const QString &hash);
