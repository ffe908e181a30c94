/*
 * Stores a paper the page has found. The overload for a response checks that its body may be used
 * and passes the bytes to the other overload, which hashes them, looks for the same file on the
 * document, has the organiser write it and announces it with savedPaper(). A document has to be
 * set before either is called.
 */
#include "JSPaperFinder.h"

#include "JSNetwork.h"
#include "JSNetworkResponse.h"

#include <organizer/Organizer.h>

#include <data/records/DocumentFile.h>

#include <shared/DebugLog.h>
#include <shared/FileTypeDetector.h>
#include <shared/Locations.h>
#include <shared/SecureHash.h>

#include <QDir>
#include <QFileInfo>

JSPaperFinder::JSPaperFinder(JSNetwork *network, Organizer *organizer, QObject *parent)
    : JSGeneral(parent)
    , m_network(network)
    , m_organizer(organizer)
{
}

QObject *JSPaperFinder::network() const
{
    return m_network.data();
}

bool JSPaperFinder::savePaper(JSNetworkResponse *response)
{
    // The parent ties the response to this finder's own network. An unfinished one would be stored
    // as a truncated file.
    if (!response || !m_network || response->parent() != m_network || !response->isFinished()) {
        LOG_STANDARD << "found paper not saved: not a finished response of this page";
        return false;
    }
    // The dropped body is empty and would be refused further on as well; the test here logs the
    // real reason.
    if (response->bodyTooLarge()) {
        LOG_STANDARD << "found paper not saved: its body was over the size limit";
        return false;
    }
    return savePaper(response->body());
}

bool JSPaperFinder::savePaper(const QByteArray &data)
{
    LOG_ASSERT(m_document, return false);
    if (!m_organizer || data.isEmpty()) {
        LOG_STANDARD << "found paper not saved: no organiser or no data" << data.size();
        return false;
    }
    const QString hash = SecureHash(QCryptographicHash::Sha1).hash(data);
    // The same paper found again (through another of its links, say) is attached already: a
    // second copy would be a second attachment of one file, and the library keeps one path a
    // hash.
    const QList<DocumentFile> files = m_document->files();
    for (const DocumentFile &file : files) {
        // An equal hash is not enough: if the attached file is unlinked or gone from the disk, the
        // paper is stored again.
        if (file.hash() == hash && !file.isUnlinked() && QFileInfo(file.localFilePath()).isFile()) {
            LOG_STANDARD << "found paper is attached already:" << hash;
            // Success for the page, but without savedPaper(), as no new file was written.
            return true;
        }
    }
    const QString suffix
        = FileTypeDetector::suffixForFileType(FileTypeDetector().detectFileType(data));
    const QDir folder(Locations::downloadLocation());
    if (!folder.exists() && !QDir().mkpath(folder.absolutePath())) {
        LOG_STANDARD << "could not create the downloads folder" << folder.absolutePath();
        return false;
    }
    const QString path = m_organizer->saveDownloadedFile(m_document, data, folder, suffix);
    if (path.isEmpty()) {
        LOG_STANDARD << "could not save the found paper of" << m_document->uuid() << hash;
        return false;
    }
    LOG_STANDARD << "saved downloaded paper to" << path;
    Q_EMIT savedPaper(hash, path);
    return true;
}
