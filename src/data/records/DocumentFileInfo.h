#pragma once

#include "Document.h"
#include "DocumentFile.h"

#include <QString>
#include <QUrl>

// Questions about the attachments of one document; reads its file list afresh every time.
class DocumentFileInfo
{
public:
    explicit DocumentFileInfo(const Document::Pointer &document)
        : m_document(document)
    {
    }

    Document::Pointer document() const { return m_document; }
    // The first linked file with a remote URL; the empty attachment when none.
    DocumentFile primaryRemoteFile() const;
    QUrl primaryRemoteFileUrl() const;
    bool hasRemoteFiles() const;
    // The first linked file whose local copy is present; the empty attachment when none.
    DocumentFile primaryLocalFile() const;
    QString primaryLocalFilePath() const;
    bool hasLocalFiles() const;
    bool hasFiles() const;

private:
    Document::Pointer m_document;
};
