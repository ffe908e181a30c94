/*
 * Collects the body of one network reply in memory as it arrives and tells the page when the
 * transfer has ended. Each readyRead runs readAvailable(), which appends the bytes and checks the
 * size limit. The end runs replyFinished(), which drains what is left, saves the body if the
 * request asked for it, makes this the network's current response and then emits finished().
 * Network, request and reply are held by weak pointers and may vanish first, so they are tested
 * before they are used.
 */
#include "JSNetworkResponse.h"

#include "JSNetwork.h"
#include "JSNetworkRequest.h"

#include <shared/DebugLog.h>
#include <shared/FileTypeDetector.h>

#include <network/NetworkReply.h>

#include <QFile>
#include <QNetworkReply>
#include <QTemporaryFile>
#include <QUrl>

using namespace Qt::StringLiterals;

namespace {

// Queries and user information of page requests may hold access tokens and passwords: the log
// shows where a request went, not what it carried.
QString loggedUrl(const QUrl &url)
{
    return url.toString(QUrl::RemoveQuery | QUrl::RemoveUserInfo | QUrl::RemoveFragment);
}

} // namespace

JSNetworkResponse::JSNetworkResponse(
    JSNetwork *network, JSNetworkRequest *request, NetworkReply *reply, QObject *parent)
    : QObject(parent)
    , m_network(network)
    , m_request(request)
    , m_reply(reply)
{
    reply->setParent(this);
    connect(reply, &NetworkReply::readyRead, this, &JSNetworkResponse::readAvailable);
    connect(reply, &NetworkReply::finished, this, &JSNetworkResponse::replyFinished);
    connect(reply, &NetworkReply::downloadProgress, this, &JSNetworkResponse::downloadProgress);
    // A reply that ended before the connections above were made sends no further signal. The call
    // is queued so that the creator can still connect to finished().
    if (reply->reply() && reply->reply()->isFinished())
        QMetaObject::invokeMethod(this, &JSNetworkResponse::replyFinished, Qt::QueuedConnection);
}

JSNetworkResponse::~JSNetworkResponse()
{
    if (m_reply) {
        // Disconnected first, so that nothing cancel() emits reaches an object that is being
        // destroyed.
        m_reply->disconnect(this);
        m_reply->cancel();
    }
    if (!m_bodyFile.isEmpty() && QFile::exists(m_bodyFile) && !QFile::remove(m_bodyFile))
        LOG_STANDARD << "Unable to remove temporary file" << m_bodyFile;
}

QObject *JSNetworkResponse::request() const
{
    return m_request.data();
}

int JSNetworkResponse::responseCode() const
{
    if (!m_reply || m_tooLarge)
        return 0;
    return m_reply->httpStatus();
}

QStringList JSNetworkResponse::headers() const
{
    QStringList names;
    if (!m_reply || !m_reply->reply())
        return names;
    const QList<QByteArray> raw = m_reply->reply()->rawHeaderList();
    for (const QByteArray &name : raw)
        names.append(QString::fromUtf8(name));
    return names;
}

QString JSNetworkResponse::headerValue(const QString &header) const
{
    if (!m_reply || !m_reply->reply())
        return QString();
    return QString::fromUtf8(m_reply->reply()->rawHeader(header.toLatin1()));
}

QString JSNetworkResponse::bodyString() const
{
    // A body of "abc", a zero byte and "def" reads as "abc" here, while body() still returns all
    // seven bytes.
    const qsizetype end = m_body.indexOf('\0');
    return QString::fromUtf8(end < 0 ? m_body : m_body.left(end));
}

QString JSNetworkResponse::bodyFileUrl() const
{
    return QUrl::fromLocalFile(m_bodyFile).toString();
}

void JSNetworkResponse::readAvailable()
{
    QNetworkReply *current = m_reply ? m_reply->reply() : nullptr;
    if (!current || m_tooLarge)
        return;
    // What a redirect said is not the answer.
    if (m_reply->redirectCount() != m_bodyRedirect) {
        // On the first redirect the count goes from 0 to 1: bytes kept from the redirecting reply
        // are dropped before those of its target are appended.
        m_body.clear();
        m_bodyRedirect = m_reply->redirectCount();
    }
    m_body += current->readAll();
    const qint64 limit
        = m_network ? m_network->maximumBodySize() : JSNetwork::defaultMaximumBodySize;
    // Tested after the append, so the body may pass the limit by one read before it is dropped. A
    // body of exactly the limit is kept.
    if (m_body.size() > limit) {
        LOG_STANDARD << "page response body over" << limit << "bytes dropped"
                     << loggedUrl(current->url());
        // Set before cancel(): whatever the cancelling sets off already finds the response marked,
        // with code 0 and nothing to save.
        m_tooLarge = true;
        m_body.clear();
        m_body.squeeze();
        m_reply->cancel();
    }
}

void JSNetworkResponse::replyFinished()
{
    if (m_finished)
        return;
    // Fetches bytes that came in since the last readyRead, before the length is logged and the
    // body saved.
    readAvailable();
    m_finished = true;
    const QString url = m_request ? loggedUrl(QUrl(m_request->url())) : QString();
    LOG_STANDARD << "request finished" << url << "result" << responseCode() << "body length"
                 << m_body.size();
    if (m_request && m_request->saveToFile() && !m_tooLarge)
        saveBody();
    // Comes before finished(), so that a handler asking the network for its current response gets
    // this one.
    if (m_network)
        m_network->setCurrentResponse(this);
    Q_EMIT finished();
}

void JSNetworkResponse::saveBody()
{
    if (!m_network)
        return;
    const QString folder = m_network->bodyFileFolder();
    if (folder.isEmpty())
        return;
    // The type is judged by the bytes, not by the URL or a header. A suffix "pdf" becomes ".pdf";
    // an unknown type adds no dot.
    QString suffix = FileTypeDetector::suffixForFileType(FileTypeDetector().detectFileType(m_body));
    if (!suffix.isEmpty())
        suffix.prepend(u'.');
    QTemporaryFile file(folder + u'/' + m_network->tempFileTemplate() + suffix);
    // The file must outlive this local object; the destructor of the response removes it.
    file.setAutoRemove(false);
    // A short write counts as a failure too: the partial file is removed and m_bodyFile stays
    // empty, yet finished() is still emitted.
    if (!file.open() || file.write(m_body) != m_body.size()) {
        LOG_STANDARD << "could not save a response body" << file.errorString();
        if (!file.fileName().isEmpty())
            file.remove();
        return;
    }
    file.close();
    m_bodyFile = file.fileName();
    LOG_STANDARD << "saved response body to" << m_bodyFile;
}
