/*
 * Answers each question by scanning the document's file list in order and taking the first match.
 * The URL, path and yes-or-no methods build on the two primary file methods, so they agree on
 * which file counts.
 */
#include "DocumentFileInfo.h"

namespace {

QList<DocumentFile> filesOf(const Document::Pointer &document)
{
    // A null document is treated as one without files.
    return document ? document->files() : QList<DocumentFile>();
}

} // namespace

DocumentFile DocumentFileInfo::primaryRemoteFile() const
{
    const QList<DocumentFile> files = filesOf(m_document);
    for (const DocumentFile &file : files) {
        // Unlinked files can still be in the list, so they are skipped explicitly.
        if (file.remoteFileState() == 1 && !file.isUnlinked())
            return file;
    }
    return DocumentFile(QString(), QUrl(), QUrl());
}

QUrl DocumentFileInfo::primaryRemoteFileUrl() const
{
    return primaryRemoteFile().remoteFile();
}

bool DocumentFileInfo::hasRemoteFiles() const
{
    return !primaryRemoteFileUrl().isEmpty();
}

DocumentFile DocumentFileInfo::primaryLocalFile() const
{
    const QList<DocumentFile> files = filesOf(m_document);
    for (const DocumentFile &file : files) {
        // State 1 reflects the last updateStatus(); the disk is not consulted here.
        if (file.localFileState() == 1 && !file.isUnlinked())
            return file;
    }
    return DocumentFile(QString(), QUrl(), QUrl());
}

QString DocumentFileInfo::primaryLocalFilePath() const
{
    return primaryLocalFile().localFilePath();
}

bool DocumentFileInfo::hasLocalFiles() const
{
    return !primaryLocalFilePath().isEmpty();
}

bool DocumentFileInfo::hasFiles() const
{
    return hasLocalFiles() || hasRemoteFiles();
}
