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
#include <zlib.h>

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

// zlib's inflate over a body in gzip or zlib format, one gzip member after another. Knows
// whether the stream reached its end: the toolkit keeps no such account.
class FileDownloader::Inflater
{
public:
    enum class Result { Ok, Damaged, WriteFailed };

    Inflater() { m_initialised = inflateInit2(&m_stream, MAX_WBITS + 32) == Z_OK; }
    ~Inflater()
    {
        if (m_initialised)
            inflateEnd(&m_stream);
    }
    Inflater(const Inflater &) = delete;
    Inflater &operator=(const Inflater &) = delete;

    // Decodes the bytes and hands what they decode to on to write, which returns false when it
    // cannot take them.
    template <typename Write> Result add(const char *data, qsizetype size, Write write)
    {
        if (!m_initialised)
            return Result::Damaged;
        if (size > 0)
            m_sawInput = true;
        if (m_out.isEmpty())
            m_out.resize(chunkSize);
        m_stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(data));
        m_stream.avail_in = uInt(size);
        while (m_stream.avail_in > 0) {
            // What follows the end of a gzip member can only be another member.
            if (m_ended) {
                if (inflateReset(&m_stream) != Z_OK)
                    return Result::Damaged;
                m_ended = false;
            }
            m_stream.next_out = reinterpret_cast<Bytef *>(m_out.data());
            m_stream.avail_out = uInt(m_out.size());
            const int result = inflate(&m_stream, Z_NO_FLUSH);
            const qsizetype produced = m_out.size() - qsizetype(m_stream.avail_out);
            if (produced > 0 && !write(m_out.constData(), produced))
                return Result::WriteFailed;
            if (result == Z_STREAM_END)
                m_ended = true;
            else if (result == Z_BUF_ERROR)
                break; // all input taken; the stream goes on in the next bytes
            else if (result != Z_OK)
                return Result::Damaged;
        }
        return Result::Ok;
    }
    bool isComplete() const { return m_ended; }
    bool sawInput() const { return m_sawInput; }

private:
    z_stream m_stream {};
    bool m_initialised = false;
    bool m_ended = false;
    bool m_sawInput = false;
    QByteArray m_out;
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
    // Named here, the encodings are left to this object to decode: see Inflater.
    request.setRawHeader("Accept-Encoding", "gzip, deflate");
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
    if (m_failed || !m_tempFile || NetworkReply::isRedirectStatus(status)) {
        transfer->skip(transfer->bytesAvailable());
        return;
    }
    if (transfer != m_bodyTransfer) {
        m_bodyTransfer = transfer;
        m_inflater.reset();
        const QByteArray encoding = transfer->rawHeader("Content-Encoding").trimmed().toLower();
        if (encoding == "gzip" || encoding == "x-gzip" || encoding == "deflate") {
            m_inflater = std::make_unique<Inflater>();
        } else if (!encoding.isEmpty() && encoding != "identity") {
            failDuringTransfer(tr("Download from %1 failed with error %2")
                                   .arg(transfer->request().url().toString(QUrl::RemoveUserInfo),
                                       u"The body is encoded as %1, which cannot be read."_s.arg(
                                           QString::fromLatin1(encoding))));
            return;
        }
    }
    if (m_chunk.isEmpty())
        m_chunk.resize(chunkSize);
    for (;;) {
        const qint64 read = transfer->read(m_chunk.data(), m_chunk.size());
        if (read <= 0)
            return;
        Inflater::Result result = Inflater::Result::Ok;
        if (m_inflater) {
            result = m_inflater->add(m_chunk.constData(), read,
                [this](const char *data, qsizetype size) { return writeContent(data, size); });
        } else if (!writeContent(m_chunk.constData(), read)) {
            result = Inflater::Result::WriteFailed;
        }
        if (result == Inflater::Result::WriteFailed) {
            failDuringTransfer(u"Failed to write file data"_s);
            return;
        }
        if (result == Inflater::Result::Damaged) {
            failDuringTransfer(tr("Download from %1 failed with error %2")
                                   .arg(transfer->request().url().toString(QUrl::RemoveUserInfo),
                                       u"The compressed body is damaged."_s));
            return;
        }
    }
}

bool FileDownloader::writeContent(const char *data, qsizetype size)
{
    if (m_tempFile->write(data, size) < size)
        return false;
    m_hash->addData(data, size);
    return true;
}

void FileDownloader::failDuringTransfer(const QString &message)
{
    m_failed = true;
    reportError(message);
    if (m_reply)
        m_reply->cancel();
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
    const QUrl answered = reply->reply() ? reply->reply()->request().url() : m_downloadUrl;
    // A redirect that could not be followed (it named no target) holds no file: its body was
    // left out as that of a redirect.
    if (!reply->hadError() && NetworkReply::isRedirectStatus(reply->httpStatus())) {
        QFile::remove(tempPath);
        reportError(tr("Download from %1 failed with error %2")
                        .arg(answered.toString(QUrl::RemoveUserInfo),
                            u"The server redirected the download without saying where to."_s));
        return;
    }
    if (reply->hadError() || !flushed) {
        QFile::remove(tempPath);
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
    // A compressed body that stops before its end lost the rest of the file on the way, though
    // the toolkit saw no error. Only one declared empty is whole without a stream.
    const bool declaredEmpty = reply->reply() && reply->reply()->rawHeader("Content-Length") == "0";
    if (m_inflater && !m_inflater->isComplete() && (m_inflater->sawInput() || !declaredEmpty)) {
        QFile::remove(tempPath);
        reportError(tr("Download from %1 failed with error %2")
                        .arg(answered.toString(QUrl::RemoveUserInfo),
                            u"The connection ended before the whole compressed body arrived."_s));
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
