#pragma once

#include "OpenApiRequest.h"

#include <QByteArray>
#include <QVariant>

// Downloads one file by its path on the JSON API's server. The result signals carry the address
// fetchPath() returned; finished() follows either.
class OpenApiFetchFile : public OpenApiRequest
{
    Q_OBJECT
public:
    explicit OpenApiFetchFile(OAuth2Session *session, QObject *parent = nullptr);

    // Sends a GET of path (an absolute path; a leading "/" is added when missing) expecting the
    // status 200, and returns the address asked for.
    QString fetchPath(const QString &path);

Q_SIGNALS:
    void downloadFinished(const QString &url, const QByteArray &content, const QString &fileName,
        const QVariant &userData);
    void downloadFailed(const QString &url, const ApiError &error);

private:
    QString m_url;
};
