#include "LocalFileLinkHandler.h"

#include <shared/DebugLog.h>
#include <shared/SecureHash.h>

#include <QFileInfo>
#include <QStringList>

using namespace Qt::StringLiterals;

LocalFileLinkHandler::LocalFileLinkHandler(QObject *parent)
    : GenericLinkHandler(parent)
{
}

void LocalFileLinkHandler::setImportConfirmation(ImportConfirmation confirmation)
{
    m_importConfirmation = std::move(confirmation);
}

int LocalFileLinkHandler::handle(const QUrl &url)
{
    return handle(url, Origin::Program);
}

int LocalFileLinkHandler::handle(const QUrl &url, Origin origin)
{
    const QString path = url.toLocalFile();
    // No file is named with a nul ("%00" in a link): the file information finds none, but the
    // system would open the name up to it, which may be a pipe.
    if (path.isEmpty() || path.contains(QChar(0)))
        return Invalid;
    const QFileInfo info(path);
    // The file type is read from the content: opening a pipe waits for a writer, and a device
    // may never end. Only regular files and folders are looked into.
    if (info.exists() && !info.isFile() && !info.isDir()) {
        LOG_STANDARD << "link to a pipe, device or socket refused:" << path;
        return Invalid;
    }

    if (m_fileTypeDetector.detectFileType(path) == FileTypeDetector::PdfFile) {
        if (m_importNewPdfs)
            return import(url, origin);
        const QString hash = SecureHash(QCryptographicHash::Sha1).fileHash(path);
        if (hash.isEmpty())
            return Invalid;
        const Document::Pointer document = Document::create(QString());
        const DocumentFile file(hash, url, QUrl());
        document->setFiles({ file });
        Q_EMIT openViewerTab(file, document);
        return Handled;
    }
    if (info.isDir())
        return import(url, origin);
    static const QStringList importable { u"xml"_s, u"ris"_s, u"bib"_s, u"txt"_s, u"sqlite"_s };
    if (importable.contains(info.suffix().toLower()))
        return import(url, origin);
    return Invalid;
}

int LocalFileLinkHandler::import(const QUrl &url, Origin origin)
{
    // A web page or another process must not pull the user's files into the library unseen.
    if (origin == Origin::Outside && !(m_importConfirmation && m_importConfirmation(url))) {
        LOG_STANDARD << "import of a local file from a link outside the program refused:"
                     << url.toString();
        return Ignored;
    }
    Q_EMIT importFromUrls({ url }, u"CommandLine/Dock"_s, false);
    return Handled;
}
