#include "DocumentFile.h"

#include <shared/Locations.h>

#include <QDir>
#include <QFile>

using namespace Qt::StringLiterals;

DocumentFile::DocumentFile(const QString &hash, const QUrl &localFile, const QUrl &remoteFile)
    : m_hash(hash)
    , m_remoteFile(remoteFile)
{
    setLocalFile(localFile);
}

void DocumentFile::setLocalFile(const QUrl &localFile)
{
    m_localFilePresent = true;
    if (Locations::portableMode() && localFile.scheme() == "file"_L1) {
        // A portable installation moves with its files: keep them relative to where it runs.
        m_localFile
            = QUrl::fromLocalFile(QDir(QString()).relativeFilePath(localFile.toLocalFile()));
        return;
    }
    m_localFile = localFile;
}

QString DocumentFile::localFilePath() const
{
    return m_localFile.isEmpty() ? QString() : m_localFile.toLocalFile();
}

int DocumentFile::localFileState() const
{
    if (m_localFile.isEmpty())
        return 0;
    return m_localFilePresent ? 1 : 2;
}

void DocumentFile::updateStatus()
{
    m_localFilePresent = QFile::exists(localFilePath());
}

DocumentFile DocumentFile::clone() const
{
    DocumentFile copy(m_hash, m_localFile, m_remoteFile);
    copy.m_unlinked = m_unlinked;
    copy.m_downloadRestricted = m_downloadRestricted;
    return copy;
}

DocumentFile DocumentFile::localCopy() const
{
    return DocumentFile(m_hash, m_localFile, QUrl());
}

bool DocumentFile::operator==(const DocumentFile &other) const
{
    return m_hash == other.m_hash && m_localFile == other.m_localFile
        && m_remoteFile == other.m_remoteFile && m_unlinked == other.m_unlinked
        && localFileState() == other.localFileState();
}

void DocumentFile::registerMetaType()
{
    qRegisterMetaType<DocumentFile>();
    qRegisterMetaType<QList<DocumentFile>>();
}
