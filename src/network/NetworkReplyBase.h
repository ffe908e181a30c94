#pragma once

#include <QByteArray>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPair>
#include <QVector>

// A reply that the program fills itself, through its slots, as a server's answer would arrive:
// status, headers, data, finish. The slots may be called queued from another thread; the reply
// lives in the thread of its manager.
class NetworkReplyBase : public QNetworkReply
{
    Q_OBJECT
public:
    using HeaderList = QVector<QPair<QByteArray, QByteArray>>;

    NetworkReplyBase(QNetworkAccessManager::Operation operation, const QNetworkRequest &request,
        QObject *parent);

    // Not finished (nor aborted) yet.
    bool isRunning() const { return !m_finished; }

    bool isSequential() const override { return true; }
    qint64 bytesAvailable() const override;
    void abort() override;

public Q_SLOTS:
    // A status of 400 or more also sets the matching error code, without an error signal.
    void setStatus(int status);
    void addData(QByteArray data);
    // "Location" (any letter case) also sets the redirect target.
    void addHeader(QByteArray field, QByteArray value);
    void addHeaders(NetworkReplyBase::HeaderList headers);
    void setError(QNetworkReply::NetworkError error, QString errorString);
    // Emits finished() the first time only.
    void finish();

protected:
    qint64 readData(char *data, qint64 maxSize) override;
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    QByteArray m_buffer;
    int m_readPosition = 0;
    bool m_finished = false;
    qint64 m_bytesReceived = 0;
};

// The reply error that an HTTP status stands for; NoError below 400.
QNetworkReply::NetworkError networkErrorFromHttpStatus(int status);

Q_DECLARE_METATYPE(NetworkReplyBase::HeaderList)
