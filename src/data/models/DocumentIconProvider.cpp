/*
 * Turns a document or file into a type string first and an icon second. documentIcon() derives the
 * string from the document's files, stores it in m_documentTypes and begins observing the
 * document; documentModified() drops the entry when the files change, so the next request derives
 * it anew. iconForMimeType() looks the string up in an icon cache shared by all providers and
 * fills gaps from the resources or an example file.
 */
#include "DocumentIconProvider.h"

#include "FileIconCache.h"

#include <data/records/DocumentFile.h>
#include <data/records/DocumentFileInfo.h>
#include <shared/DebugLog.h>

#include <QFileInfo>
#include <QMimeDatabase>

using namespace Qt::StringLiterals;

// Q_INIT_RESOURCE must be used at global scope; the static library keeps the icons only when
// this runs.
static void initDocumentIconResources()
{
    // The initializer of a local static runs once, so later calls cost nothing.
    static const bool done = [] {
        Q_INIT_RESOURCE(DocumentIcons);
        return true;
    }();
    Q_UNUSED(done);
}

namespace {

struct StandardIconEntry
{
    DocumentIconProvider::StandardIcon icon;
    QString type;
    QString resource;
};

const QList<StandardIconEntry> &standardIcons()
{
    // The leading "?" is what iconForMimeType() tests to tell these strings from file-type
    // descriptions. NoFiles has no resource, which leaves its icon null.
    static const QList<StandardIconEntry> entries {
        { DocumentIconProvider::FileUnavailable, u"?-file-unavailable"_s,
            u":/icons/16x16/actions/pdf-unavailable.png"_s },
        { DocumentIconProvider::FileDownloadable, u"?-file-downloadable"_s,
            u":/icons/16x16/actions/drive-download.png"_s },
        { DocumentIconProvider::MultipleFiles, u"?-multiple-files"_s,
            u":/icons/16x16/actions/multiple-files.png"_s },
        { DocumentIconProvider::PdfFile, u"?-pdf-file"_s, u":/icons/16x16/actions/pdf.png"_s },
        { DocumentIconProvider::BrokenLink, u"?-broken-link"_s,
            u":/icons/16x16/actions/link-broken.png"_s },
        { DocumentIconProvider::NoFiles, u"?-no-files"_s, QString() },
    };
    return entries;
}

} // namespace

DocumentIconProvider::DocumentIconProvider() = default;

DocumentIconProvider::~DocumentIconProvider()
{
    // Documents hold observers weakly: from here on none of them calls this provider.
    weakPointerValidityFlag()->invalidate();
}

QIcon DocumentIconProvider::documentIcon(Document::Pointer document) const
{
    LOG_ASSERT(document, return QIcon());
    const auto known = m_documentTypes.constFind(document);
    // No example path is needed here: the call that stored the string has already tried to cache
    // its icon.
    if (known != m_documentTypes.cend())
        return iconForMimeType(known.value(), QString());

    const DocumentFileInfo info(document);
    QString type;
    QString examplePath;
    // With remote files only, the primary one decides, however many there are; MultipleFiles is
    // never chosen on this path.
    if (info.hasRemoteFiles() && !info.hasLocalFiles()) {
        type = fileMimeType(info.primaryRemoteFile());
    } else {
        // Unlinked files do not count: of three files with two unlinked, the remaining one gives
        // the type and serves as the example file.
        QList<DocumentFile> linked;
        const QList<DocumentFile> files = document->files();
        for (const DocumentFile &file : files) {
            if (!file.isUnlinked())
                linked.append(file);
        }
        if (linked.isEmpty()) {
            type = standardIconMimeType(NoFiles);
        } else if (linked.size() == 1) {
            type = fileMimeType(linked.first());
            examplePath = linked.first().localFilePath();
        } else {
            type = standardIconMimeType(MultipleFiles);
        }
    }
    // The table entry and the observation begin together and end together in documentModified().
    m_documentTypes.insert(document, type);
    // Observing needs a non-const observer; the table is the only state it touches.
    document->addObserver(const_cast<DocumentIconProvider *>(this));
    return iconForMimeType(type, examplePath);
}

QString DocumentIconProvider::documentMimeType(Document::Pointer document) const
{
    if (!document)
        return QString();
    // Called for its side effect of filling the table, which is read below.
    if (!m_documentTypes.contains(document))
        documentIcon(document);
    return m_documentTypes.value(document);
}

QIcon DocumentIconProvider::fileIcon(const DocumentFile &file) const
{
    return iconForMimeType(fileMimeType(file), file.localFilePath());
}

QString DocumentIconProvider::fileMimeType(const DocumentFile &file) const
{
    // The order matters: a local file state of 1 wins over anything remote, and the download
    // restriction is looked at only when the remote state is 1.
    if (file.localFileState() == 1)
        return mimeTypeForFile(file.localFilePath());
    if (file.remoteFileState() != 1)
        return standardIconMimeType(BrokenLink);
    if (file.isDownloadRestricted())
        return standardIconMimeType(FileUnavailable);
    return standardIconMimeType(FileDownloadable);
}

QString DocumentIconProvider::mimeTypeForFile(const QString &path) const
{
    const QFileInfo info(path);
    // By content type, not by the description, which is translated and differs by desktop.
    if (info.isFile() && QMimeDatabase().mimeTypeForFile(info).inherits(u"application/pdf"_s))
        return standardIconMimeType(PdfFile);
    // Reached by paths that are no file and by files whose content is not recognised as PDF.
    // Ignoring case lets "PDF File" and "pdf File" both end up as the one special string.
    const QString description = m_fileIconProvider.type(info);
    if (description.compare("pdf File"_L1, Qt::CaseInsensitive) == 0)
        return standardIconMimeType(PdfFile);
    return description;
}

QIcon DocumentIconProvider::iconForMimeType(const QString &type, const QString &examplePath) const
{
    FileIconCache &cache = fileIconCache();
    // One icon serves every file of a type, so the example path matters only until the type is
    // cached.
    if (cache.hasIcon(type))
        return cache.fetchIcon(type);
    QIcon icon;
    if (type.startsWith(u'?')) {
        for (const StandardIconEntry &entry : standardIcons()) {
            if (entry.type == type)
                icon = standardIcon(entry.icon);
        }
    } else if (!QFileInfo::exists(examplePath)) {
        LOG_STANDARD << "Unable to fetch mime-type icon for" << type << "example file path"
                     << examplePath << "not found";
        // Returning before addIcon() keeps the null icon out of the cache, so a later call with an
        // existing file can still supply one.
        return QIcon();
    } else {
        icon = m_fileIconProvider.icon(QFileInfo(examplePath));
    }
    cache.addIcon(type, icon);
    return icon;
}

QIcon DocumentIconProvider::standardIcon(StandardIcon icon)
{
    for (const StandardIconEntry &entry : standardIcons()) {
        if (entry.icon == icon && !entry.resource.isEmpty()) {
            // The resources must be registered before a QIcon is made from a path inside them.
            initDocumentIconResources();
            return QIcon(entry.resource);
        }
    }
    return QIcon();
}

QString DocumentIconProvider::standardIconMimeType(StandardIcon icon)
{
    for (const StandardIconEntry &entry : standardIcons()) {
        if (entry.icon == icon)
            return entry.type;
    }
    return QString();
}

void DocumentIconProvider::documentModified(
    Document::Pointer document, Document::Field field, const QVariant &)
{
    // The type string depends on the files alone, so edits of other fields keep it.
    if (field != Document::FilesField || !document)
        return;
    m_documentTypes.remove(document);
    // documentIcon() adds the observer again when it next stores a string for this document.
    document->removeObserver(this);
}

void DocumentIconProvider::documentRemoved(Document::Pointer document)
{
    m_documentTypes.remove(document);
}

FileIconCache &DocumentIconProvider::fileIconCache()
{
    // Created on first use and shared by all providers, so icons outlast any single one.
    static FileIconCache cache;
    return cache;
}
