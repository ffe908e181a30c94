#include "FileDownloader.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QRegularExpression>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;

namespace {

// The file name a Content-Disposition header gives, without any folder part; empty if none.
QString dispositionFileName(const QByteArray &header)
{
    static const QRegularExpression pattern(u"filename\\s*=\\s*\"?([^\";]+)\"?"_s,
        QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = pattern.match(QString::fromUtf8(header));
    return match.hasMatch() ? QFileInfo(match.captured(1).trimmed()).fileName() : QString();
}

QString safeFileName(const QString &name)
{
    QString result = QFileInfo(name).fileName();
    if (result.isEmpty() || result == u"."_s || result == u".."_s)
        result = u"download"_s;
    return result;
}

} // namespace

FileDownloader::FileDownloader(QNetworkAccessManager *network, QObject *parent)
    : QObject(parent)
    , m_network(network)
{
}

FileDownloader::~FileDownloader()
{
    if (m_reply) {
        m_reply->disconnect(this);
        m_reply->abort();
        m_reply->deleteLater();
    }
}

void FileDownloader::download(const QUrl &url)
{
    m_url = url;
    m_directory = std::make_unique<QTemporaryDir>();
    if (!m_network || !m_directory->isValid()) {
        fail(tr("No temporary folder for the download"));
        return;
    }
    QNetworkRequest request(url);
    request.setAttribute(
        QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    m_reply = m_network->get(request);
    connect(m_reply, &QNetworkReply::readyRead, this, &FileDownloader::readAvailable);
    connect(m_reply, &QNetworkReply::downloadProgress, this, &FileDownloader::downloadProgress);
    connect(m_reply, &QNetworkReply::finished, this, &FileDownloader::replyFinished);
}

void FileDownloader::cancel()
{
    if (m_reply && !m_finished)
        m_reply->abort();
}

void FileDownloader::readAvailable()
{
    if (!m_reply)
        return;
    if (!m_file) {
        QString name = dispositionFileName(m_reply->rawHeader("Content-Disposition"));
        if (name.isEmpty())
            name = m_reply->url().fileName();
        m_fileInfo.fileName = name;
        m_file = std::make_unique<QFile>(QDir(m_directory->path()).filePath(safeFileName(name)));
        if (!m_file->open(QIODevice::WriteOnly)) {
            m_reply->abort();
            return;
        }
    }
    m_file->write(m_reply->readAll());
}

void FileDownloader::replyFinished()
{
    if (m_finished || !m_reply)
        return;
    readAvailable();
    QNetworkReply *reply = m_reply;
    m_reply = nullptr;
    reply->deleteLater();
    if (reply->error() != QNetworkReply::NoError) {
        fail(reply->errorString());
        return;
    }
    if (!m_file) {
        // An empty body: still a file, named after the URL.
        m_fileInfo.fileName = reply->url().fileName();
        m_file = std::make_unique<QFile>(
            QDir(m_directory->path()).filePath(safeFileName(m_fileInfo.fileName)));
        if (!m_file->open(QIODevice::WriteOnly)) {
            fail(m_file->errorString());
            return;
        }
    }
    m_file->close();
    m_fileInfo.mimeType = reply->header(QNetworkRequest::ContentTypeHeader)
                              .toString()
                              .section(u';', 0, 0)
                              .trimmed();
    m_fileInfo.localPath = m_file->fileName();
    QFile file(m_fileInfo.localPath);
    if (file.open(QIODevice::ReadOnly)) {
        QCryptographicHash hash(QCryptographicHash::Sha1);
        hash.addData(&file);
        m_fileInfo.contentHash = QString::fromLatin1(hash.result().toHex());
    }
    m_finished = true;
    Q_EMIT finished();
}

void FileDownloader::fail(const QString &error)
{
    m_error = error.isEmpty() ? tr("Unknown error") : error;
    m_finished = true;
    Q_EMIT finished();
}
