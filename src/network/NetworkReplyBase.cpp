#include "NetworkReplyBase.h"

#include "HttpStatus.h"

#include <QUrl>

#include <algorithm>

using namespace Qt::StringLiterals;

QNetworkReply::NetworkError networkErrorFromHttpStatus(int status)
{
    if (status < 400)
        return QNetworkReply::NoError;
    switch (status) {
    case 401:
        return QNetworkReply::AuthenticationRequiredError;
    case 403:
    case 405:
        return QNetworkReply::ContentOperationNotPermittedError;
    case 404:
        return QNetworkReply::ContentNotFoundError;
    case 407:
        return QNetworkReply::ProxyAuthenticationRequiredError;
    case 418:
        return QNetworkReply::ProtocolInvalidOperationError;
    case 500:
        // Read as a failed request rather than a broken protocol, as callers always have.
        return QNetworkReply::UnknownContentError;
    default:
        break;
    }
    return HttpStatus::errorClasses(status).testFlag(HttpStatus::ClientError)
        ? QNetworkReply::UnknownContentError
        : QNetworkReply::ProtocolUnknownError;
}

NetworkReplyBase::NetworkReplyBase(
    QNetworkAccessManager::Operation operation, const QNetworkRequest &request, QObject *parent)
    : QNetworkReply(parent)
{
    qRegisterMetaType<NetworkReplyBase::HeaderList>("NetworkReplyBase::HeaderList");
    setOperation(operation);
    setRequest(request);
    setUrl(request.url());
    open(QIODevice::ReadOnly | QIODevice::Unbuffered);
}

qint64 NetworkReplyBase::bytesAvailable() const
{
    return QNetworkReply::bytesAvailable() + (m_buffer.size() - m_readPosition);
}

qint64 NetworkReplyBase::readData(char *data, qint64 maxSize)
{
    if (m_readPosition >= m_buffer.size())
        return -1;
    const qint64 count = std::min<qint64>(maxSize, m_buffer.size() - m_readPosition);
    std::copy_n(m_buffer.constData() + m_readPosition, count, data);
    m_readPosition += int(count);
    if (m_readPosition >= m_buffer.size()) {
        m_buffer.clear();
        m_readPosition = 0;
    }
    return count;
}

void NetworkReplyBase::abort()
{
    if (m_finished)
        return;
    QNetworkReply::setError(OperationCanceledError, QString());
    Q_EMIT errorOccurred(OperationCanceledError);
    finish();
}

void NetworkReplyBase::setStatus(int status)
{
    setAttribute(QNetworkRequest::HttpStatusCodeAttribute, status);
    if (status >= 400)
        QNetworkReply::setError(networkErrorFromHttpStatus(status), QString());
}

void NetworkReplyBase::addData(QByteArray data)
{
    if (data.isEmpty())
        return;
    m_bytesReceived += data.size();
    m_buffer.append(data);
    Q_EMIT readyRead();
    const qint64 total = header(QNetworkRequest::ContentLengthHeader).toLongLong();
    Q_EMIT downloadProgress(m_bytesReceived, total > 0 ? total : -1);
}

void NetworkReplyBase::addHeader(QByteArray field, QByteArray value)
{
    if (field.compare("Location", Qt::CaseInsensitive) == 0) {
        QUrl target = QUrl::fromEncoded(value);
        if (!target.isValid())
            target = QUrl(QString::fromLatin1(value));
        setAttribute(QNetworkRequest::RedirectionTargetAttribute, target);
    }
    setRawHeader(field, value);
}

void NetworkReplyBase::addHeaders(NetworkReplyBase::HeaderList headers)
{
    for (const auto &header : std::as_const(headers))
        addHeader(header.first, header.second);
}

void NetworkReplyBase::setError(QNetworkReply::NetworkError error, QString errorString)
{
    QNetworkReply::setError(error, errorString);
}

void NetworkReplyBase::finish()
{
    if (m_finished)
        return;
    m_finished = true;
    setFinished(true);
    Q_EMIT finished();
}
