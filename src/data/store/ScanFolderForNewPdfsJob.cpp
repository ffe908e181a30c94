/*
 * Accepts a folder's files by their detected type and computes the hash only for those accepted.
 */
#include "ScanFolderForNewPdfsJob.h"

ScanFolderForNewPdfsJob::ScanFolderForNewPdfsJob(
    const QString &path, ScanFolderJob::RecursionMode mode, QObject *parent)
    : ScanFolderJob(path, mode, parent)
    , m_hasher(QCryptographicHash::Sha1)
{
}

bool ScanFolderForNewPdfsJob::acceptFile(const QFileInfo &info, QVariant *data) const
{
    const QString path = info.absoluteFilePath();
    if (m_fileTypeDetector.detectFileType(path) != FileTypeDetector::PdfFile)
        return false;
    // With a null data only the type is checked and nothing is hashed.
    if (data)
        *data = m_hasher.fileHash(path);
    return true;
}
