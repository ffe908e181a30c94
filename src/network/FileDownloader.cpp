#include "FileDownloader.h"

#include "NetworkReply.h"
#include "QuilleryWebQueryFactory.h"

#include <quillery/FileSystemUtils.h>
#include <shared/DebugLog.h>
#include <shared/FileNameGenerator.h>
#include <shared/Locations.h>
#include <shared/SecureHash.h>

#include <QFile>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkRequest>
#include <QTemporaryFile>

#include <openssl/evp.h>

using namespace Qt::StringLiterals;

namespace {

// The toolkit keeps no more than this much of a body in memory while we write it out.
constexpr qint64 readBufferSize = 512 * 1024;
// Read and written this much at a time, through one buffer.
constexpr qsizetype chunkSize = 256 * 1024;

// Header text up to its first zero byte.
QString headerText(const QByteArray &value)
{
    const qsizetype zero = value.indexOf('\0');
    return QString::fromUtf8(zero < 0 ? value : value.left(zero));
}

bool isFollowedRedirect(int status)
{
    return status == 301 || status == 302 || status == 303 || status == 307;
}

} // namespace

// libcrypto's SHA-1: a download is hashed as fast as it arrives, which the toolkit's own is not.
class FileDownloader::Sha1
{
public:
    Sha1()
        : m_context(EVP_MD_CTX_new())
    {
        if (m_context && EVP_DigestInit_ex(m_context, EVP_sha1(), nullptr) != 1) {
            EVP_MD_CTX_free(m_context);
            m_context = nullptr;
        }
    }
    ~Sha1() { EVP_MD_CTX_free(m_context); }
    Sha1(const Sha1 &) = delete;
    Sha1 &operator=(const Sha1 &) = delete;

    void addData(const char *data, qsizetype size)
    {
        if (m_context && EVP_DigestUpdate(m_context, data, size_t(size)) != 1) {
            EVP_MD_CTX_free(m_context);
            m_context = nullptr;
        }
    }
    // Lower-case hexadecimal; empty when hashing failed.
    QString result()
    {
        unsigned char digest[EVP_MAX_MD_SIZE];
        unsigned int size = 0;
        if (!m_context || EVP_DigestFinal_ex(m_context, digest, &size) != 1)
            return {};
        return QString::fromLatin1(
            QByteArray(reinterpret_cast<const char *>(digest), int(size)).toHex());
    }

private:
    EVP_MD_CTX *m_context;
};

FileDownloader::FileDownloader(QNetworkAccessManager *manager, QObject *parent)
    : QObject(parent)
    , m_manager(manager)
{
    connect(this, qOverload<FileDownloader::FileInfo>(&FileDownloader::downloadCompleted), this,
        &FileDownloader::finished);
    connect(this, &FileDownloader::downloadFailed, this, &FileDownloader::finished);
}

FileDownloader::~FileDownloader()
{
    if (m_reply) {
        m_reply->disconnect(this);
        m_reply->cancel();
        m_reply->deleteLater();
    }
    // m_tempFile still removes itself: an unfinished body is of no use.
}

void FileDownloader::download(const QUrl &url)
{
    m_downloadUrl = url;
    m_hash = std::make_unique<Sha1>();
    m_tempFile = std::make_unique<QTemporaryFile>(
        FileSystemUtils::tempFileTemplate(u"quillery-url-download"_s, QString()));
    if (!m_tempFile->open()) {
        m_tempFile.reset();
        // Reported once control is back in the event loop, so a caller that connects after
        // this call still hears of it; no request is sent.
        QMetaObject::invokeMethod(
            this, [this] { reportError(tr("Unable to create temporary file")); },
            Qt::QueuedConnection);
        return;
    }
    QNetworkRequest request(url);
    QuilleryWebQueryFactory::addUserAgentHeader(&request);
    QNetworkReply *transfer = m_manager->get(NetworkReply::withManualRedirects(request));
    transfer->setReadBufferSize(readBufferSize);
    m_reply = new NetworkReply(transfer);
    connect(m_reply, &NetworkReply::readyRead, this, &FileDownloader::dataReady);
    connect(m_reply, &NetworkReply::downloadProgress, this, &FileDownloader::downloadProgress);
    connect(
        m_reply, &NetworkReply::finished, this, qOverload<>(&FileDownloader::downloadCompleted));
}

void FileDownloader::cancel()
{
    if (m_reply)
        m_reply->cancel();
}

void FileDownloader::dataReady()
{
    if (m_reply)
        writeAvailable(m_reply->reply());
}

void FileDownloader::writeAvailable(QNetworkReply *transfer)
{
    if (!transfer)
        return;
    transfer->setReadBufferSize(readBufferSize); // a redirect's transfer is a new reply
    // The body of a redirect that will be followed is not the file.
    const int status = transfer->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (m_failed || !m_tempFile || isFollowedRedirect(status)) {
        transfer->skip(transfer->bytesAvailable());
        return;
    }
    if (m_chunk.isEmpty())
        m_chunk.resize(chunkSize);
    for (;;) {
        const qint64 read = transfer->read(m_chunk.data(), m_chunk.size());
        if (read <= 0)
            return;
        if (m_tempFile->write(m_chunk.constData(), read) < read) {
            m_failed = true;
            reportError(u"Failed to write file data"_s);
            if (m_reply)
                m_reply->cancel();
            return;
        }
        m_hash->addData(m_chunk.constData(), read);
    }
}

void FileDownloader::downloadCompleted()
{
    if (!m_reply)
        return;
    NetworkReply *reply = m_reply;
    m_reply = nullptr;
    reply->deleteLater();
    if (!m_tempFile)
        return;
    if (!reply->hadError())
        writeAvailable(reply->reply()); // whatever the last read left
    m_tempFile->setAutoRemove(false);
    const QString tempPath = m_tempFile->fileName();
    const bool flushed = m_tempFile->flush();
    m_tempFile.reset();

    if (m_failed) {
        QFile::remove(tempPath);
        return;
    }
    if (reply->hadError() || !flushed) {
        QFile::remove(tempPath);
        const QUrl answered = reply->reply() ? reply->reply()->request().url() : m_downloadUrl;
        QString text = reply->hadError() ? reply->errorString() : u"Failed to write file data"_s;
        // The toolkit's text quotes the URL whole, with the password of a link that has one.
        for (const QUrl &url : { answered, m_downloadUrl }) {
            if (!url.password().isEmpty())
                text.replace(url.toString(), url.toString(QUrl::RemoveUserInfo));
        }
        reportError(tr("Download from %1 failed with error %2")
                        .arg(answered.toString(QUrl::RemoveUserInfo), text));
        return;
    }
    m_info = generateFilePath(reply, tempPath, m_hash->result());
    if (QFileInfo::exists(m_info.filePath)) {
        QFile::remove(tempPath);
        Q_EMIT downloadCompleted(m_info);
        return;
    }
    if (!QFile::rename(tempPath, m_info.filePath)) {
        QFile::remove(tempPath);
        reportError(tr("Moving %1 to %2 failed").arg(tempPath, m_info.filePath));
        return;
    }
    Q_EMIT downloadCompleted(m_info);
}

FileDownloader::FileInfo FileDownloader::generateFilePath(
    NetworkReply *reply, const QString &tempFilePath)
{
    return generateFilePath(reply, tempFilePath, QString());
}

FileDownloader::FileInfo FileDownloader::generateFilePath(
    NetworkReply *reply, const QString &tempFilePath, const QString &knownHash)
{
    FileInfo info;
    info.hash = knownHash.isEmpty() ? SecureHash(QCryptographicHash::Sha1).fileHash(tempFilePath)
                                    : knownHash;
    QNetworkReply *transfer = reply ? reply->reply() : nullptr;
    if (transfer) {
        info.fileName = headerText(transfer->rawHeader("filename"));
        info.contentType = headerText(transfer->rawHeader("Content-Type"));
    }

    QString extension;
    bool found = false;
    if (info.fileName.isEmpty()) {
        const QString type = info.contentType.section(u';', 0, 0);
        if (type.compare(u"text/html"_s, Qt::CaseInsensitive) == 0) {
            extension = u"html"_s;
            found = true;
        } else if (type.compare(u"application/pdf"_s, Qt::CaseInsensitive) == 0) {
            extension = u"pdf"_s;
            found = true;
        }
        const QString path = transfer ? transfer->url().path() : QString();
        info.fileName = path == u"/"_s ? u"index"_s : path.section(u'/', -1);
    }
    if (!found && !info.fileName.isEmpty()) {
        const qsizetype dot = info.fileName.indexOf(u'.');
        extension = dot < 0 ? QString() : info.fileName.mid(dot + 1);
    }
    // Only the last suffix counts, and only a plain one: the server chooses it.
    extension = safeExtension(extension.section(u'.', -1));
    const QString suffix = extension.isEmpty() ? QString() : u"."_s + extension;
    const QString target = Locations::downloadedFilePath(info.hash, info.hash + suffix);
    info.filePath = FileNameGenerator::generateUniqueFilePath(target, tempFilePath);
    return info;
}

QString FileDownloader::safeExtension(const QString &extension)
{
    if (extension.isEmpty() || extension.size() > 10)
        return {};
    for (const QChar c : extension) {
        if (!((c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z')))
            return {};
    }
    return extension;
}

void FileDownloader::reportError(const QString &message)
{
    LOG_STANDARD << message;
    m_errorText = message;
    Q_EMIT downloadFailed();
}
