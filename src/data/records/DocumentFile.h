#pragma once

#include <QByteArray>
#include <QList>
#include <QMetaType>
#include <QString>
#include <QUrl>

// One attached file of a document: its content hash (SHA-1, 40 hexadecimal digits; empty means
// no file), where a local copy is, where the service keeps a remote copy, and three flags.
// A plain value, copied freely.
class DocumentFile
{
public:
    DocumentFile()
        : DocumentFile(QString(), QUrl(), QUrl())
    {
    }
    // Not unlinked, not restricted; the local file counts as present until updateStatus().
    DocumentFile(const QString &hash, const QUrl &localFile, const QUrl &remoteFile);

    QString hash() const { return m_hash; }
    void setHash(const QString &hash) { m_hash = hash; }

    // Relative to the working directory in portable mode.
    QUrl localFile() const { return m_localFile; }
    // Marks the local file as present without looking at it.
    void setLocalFile(const QUrl &localFile);
    // Empty when there is no local URL.
    QString localFilePath() const;

    QUrl remoteFile() const { return m_remoteFile; }
    void setRemoteFile(const QUrl &remoteFile) { m_remoteFile = remoteFile; }

    // Removed from the document but carried until the store has dealt with it.
    bool isUnlinked() const { return m_unlinked; }
    void setUnlinked(bool unlinked) { m_unlinked = unlinked; }
    // The service does not allow downloading the file.
    bool isDownloadRestricted() const { return m_downloadRestricted; }
    void setDownloadRestricted(bool restricted) { m_downloadRestricted = restricted; }
    // Whether the local file existed when last looked at; never stored.
    bool isLocalFilePresent() const { return m_localFilePresent; }

    // 0 no local URL, 1 present, 2 missing at the last updateStatus().
    int localFileState() const;
    // 0 no remote URL, 1 remote copy known.
    int remoteFileState() const { return m_remoteFile.isEmpty() ? 0 : 1; }
    bool isValid() const { return !m_hash.isEmpty(); }

    // Looks at the file system for the local file.
    void updateStatus();
    // A copy with the unlinked and download restricted flags; the local file counts as present,
    // as after construction.
    DocumentFile clone() const;
    // Hash and local file only.
    DocumentFile localCopy() const;

    // Hash, URLs, unlinked flag and local state; the download restriction takes no part.
    bool operator==(const DocumentFile &other) const;
    bool operator!=(const DocumentFile &other) const { return !(*this == other); }
    // By hash alone.
    bool operator<(const DocumentFile &other) const { return m_hash < other.m_hash; }

    static void registerMetaType();

    // The file as a few bytes, as a large library's records hold their files, appended to
    // *packed; false, with nothing appended, when its hash or links would not come back exactly.
    bool appendPacked(QByteArray *packed) const;
    // The file appended at *position, which is moved past it.
    static DocumentFile fromPacked(QByteArrayView packed, qsizetype *position);

private:
    QString m_hash;
    QUrl m_localFile;
    QUrl m_remoteFile;
    bool m_unlinked = false;
    bool m_downloadRestricted = false;
    bool m_localFilePresent = true;
};

Q_DECLARE_METATYPE(DocumentFile)
