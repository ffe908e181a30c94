#pragma once

#include <shared/FileTypeDetector.h>
#include <shared/ScanFolderJob.h>
#include <shared/SecureHash.h>

// Finds the PDF files of a folder by their content and attaches each one's SHA-1 text, the
// same content hash attached document files carry, so a caller can look them up in a store.
class ScanFolderForNewPdfsJob final : public ScanFolderJob
{
    Q_OBJECT
public:
    ScanFolderForNewPdfsJob(
        const QString &path, ScanFolderJob::RecursionMode mode, QObject *parent = nullptr);

    // The attached hash is empty when the file cannot be opened for hashing.
    bool acceptFile(const QFileInfo &info, QVariant *data) const override;

private:
    FileTypeDetector m_fileTypeDetector;
    SecureHash m_hasher;
};
