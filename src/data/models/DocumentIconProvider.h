#pragma once

#include <data/records/Document.h>

#include <QAbstractFileIconProvider>
#include <QHash>
#include <QIcon>
#include <QString>
#include <QVariant>

class DocumentFile;
class FileIconCache;

// The small icon standing for a document's attachments, reduced to an icon type string: one of
// the special strings beginning with "?" or a file-type description. Strings are kept per
// document until its files change; icons per string for the whole run. GUI thread only.
class DocumentIconProvider : public DocumentObserver
{
public:
    enum StandardIcon {
        FileUnavailable = 0,
        FileDownloadable = 1,
        MultipleFiles = 2,
        PdfFile = 3,
        BrokenLink = 4,
        NoFiles = 5,
    };

    DocumentIconProvider();
    ~DocumentIconProvider() override;

    QIcon documentIcon(Document::Pointer document) const;
    // Computes and keeps the string when the document was not seen yet; empty for a null
    // document.
    QString documentMimeType(Document::Pointer document) const;
    QIcon fileIcon(const DocumentFile &file) const;
    QString fileMimeType(const DocumentFile &file) const;
    // "?-pdf-file" for a PDF by its content type, else the file-type description of the file
    // ("Unknown" when nothing is at the path).
    QString mimeTypeForFile(const QString &path) const;
    // Icons of special strings come from the resources; others from the example file, which
    // must exist the first time (a null icon otherwise, and nothing is kept).
    QIcon iconForMimeType(const QString &type, const QString &examplePath) const;

    // A null icon for NoFiles and any value outside the enumeration.
    static QIcon standardIcon(StandardIcon icon);
    // Empty for a value outside the enumeration.
    static QString standardIconMimeType(StandardIcon icon);

    // A change of the files forgets the document's string.
    void documentModified(
        Document::Pointer document, Document::Field field, const QVariant &newValue) override;
    void documentRemoved(Document::Pointer document) override;

private:
    static FileIconCache &fileIconCache();

    mutable QHash<Document::Pointer, QString> m_documentTypes;
    QAbstractFileIconProvider m_fileIconProvider;
};
