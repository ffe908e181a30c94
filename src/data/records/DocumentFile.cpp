/*
 * Holds the links and flags of one attachment and converts them to and from a compact byte form.
 * Local links enter through setLocalFile(), which makes them relative in portable mode, while
 * fromPacked() restores them directly. Only updateStatus() looks at the disk; the other methods
 * rely on the flag it left. appendPacked() and fromPacked() share one layout, a flag byte and then
 * hash, local link and remote link, and must be changed together.
 */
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
    // Tested before the flag, which starts out true even when there is no link.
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
    // A link already made relative stays relative when the constructor passes it through
    // setLocalFile() again.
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
    // Compares the state, not the raw flag: without a local link both sides give 0, even if
    // updateStatus() has cleared the flag on just one of them.
    return m_hash == other.m_hash && m_localFile == other.m_localFile
        && m_remoteFile == other.m_remoteFile && m_unlinked == other.m_unlinked
        && localFileState() == other.localFileState();
}

namespace {

// Bits of one byte, so they add up: an unlinked file whose local copy is present gives 1 + 4 = 5.
enum PackedFlag : char {
    UnlinkedFlag = 1,
    DownloadRestrictedFlag = 2,
    LocalFilePresentFlag = 4,
    NullHashFlag = 8,
};

// As the store reads a link: an empty one stays a null link.
QUrl linkFromEncoded(QByteArrayView encoded)
{
    return encoded.isEmpty() ? QUrl() : QUrl::fromEncoded(encoded.toByteArray());
}

// Each part is ended by a line feed, which neither a hash nor an encoded link holds.
QByteArrayView nextPart(QByteArrayView packed, qsizetype *position)
{
    // Expects a line feed at or after *position, as appendPacked() writes after each part.
    const qsizetype end = packed.indexOf('\n', *position);
    const QByteArrayView part = packed.sliced(*position, end - *position);
    *position = end + 1;
    return part;
}

} // namespace

bool DocumentFile::appendPacked(QByteArray *packed) const
{
    // A lone surrogate would come back as a replacement character.
    if (!m_hash.isValidUtf16() || m_hash.contains(u'\n'))
        return false;
    const QByteArray local = m_localFile.toEncoded();
    const QByteArray remote = m_remoteFile.toEncoded();
    // Both links are parsed back and compared before the first append, so a refusal leaves *packed
    // as it was.
    if (local.contains('\n') || remote.contains('\n') || linkFromEncoded(local) != m_localFile
        || linkFromEncoded(remote) != m_remoteFile)
        return false;
    char flags = 0;
    flags |= m_unlinked ? UnlinkedFlag : 0;
    flags |= m_downloadRestricted ? DownloadRestrictedFlag : 0;
    flags |= m_localFilePresent ? LocalFilePresentFlag : 0;
    flags |= m_hash.isNull() ? NullHashFlag : 0;
    packed->append(flags);
    packed->append(m_hash.toUtf8());
    packed->append('\n');
    packed->append(local);
    packed->append('\n');
    packed->append(remote);
    packed->append('\n');
    return true;
}

DocumentFile DocumentFile::fromPacked(QByteArrayView packed, qsizetype *position)
{
    DocumentFile file;
    // Read by position, not as a part ended by a line feed: a restricted file with a null hash and
    // no local copy present has flags 2 + 8 = 10, the value of a line feed.
    const char flags = packed.at(*position);
    ++*position;
    const QByteArrayView hash = nextPart(packed, position);
    // Keeps a null hash apart from an empty one, which both occupy zero bytes in the packed form.
    if (!(flags & NullHashFlag))
        file.m_hash = hash.isEmpty() ? QString(u""_s) : QString::fromUtf8(hash);
    // Set as held, past the portable mode's change of a local link, which it went through.
    file.m_localFile = linkFromEncoded(nextPart(packed, position));
    file.m_remoteFile = linkFromEncoded(nextPart(packed, position));
    file.m_unlinked = flags & UnlinkedFlag;
    file.m_downloadRestricted = flags & DownloadRestrictedFlag;
    file.m_localFilePresent = flags & LocalFilePresentFlag;
    return file;
}

void DocumentFile::registerMetaType()
{
    qRegisterMetaType<DocumentFile>();
    qRegisterMetaType<QList<DocumentFile>>();
}
