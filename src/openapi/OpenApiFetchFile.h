#pragma once

#include "OpenApiRequest.h"

#include <QByteArray>
#include <QVariant>

// Downloads one file by its path (already percent-encoded) on the JSON API's server. The
// reports carry the address that fetchPath() returned; finished() follows either. An answer in
// JSON is no file: it is reported as a failure.
class OpenApiFetchFile : public OpenApiRequest
{
    Q_OBJECT
public:
    explicit OpenApiFetchFile(OAuth2Session *session, QObject *parent = nullptr);

    // Starts the download and returns its address, without the access token.
    QString fetchPath(const QString &path);
    QUrl createRequestUrl(const QString &path) const override;

Q_SIGNALS:
    void downloadFinished(const QString &urlString, const QByteArray &content,
        const QString &fileName, const QVariant &userData);
    void downloadFailed(const QString &urlString, const ApiError &apiError);

private Q_SLOTS:
    void processCallResult(const QUrl &url, const QVariant &result, const QVariant &userData,
        const QString &fileName) override;
    void processCallFailed(const QUrl &url, const ApiError &apiError, const QVariant &userData) override;

private:
    QString m_urlString;
};
