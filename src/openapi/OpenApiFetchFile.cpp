#include "OpenApiFetchFile.h"

using namespace Qt::StringLiterals;

OpenApiFetchFile::OpenApiFetchFile(OAuth2Session *session, QObject *parent)
    : OpenApiRequest(QString(), 2, session, parent)
{
    connect(this, &OpenApiRequest::fileResult, this, [this](const QByteArray &body, int) {
        Q_EMIT downloadFinished(m_url, body, QUrl(m_url).fileName(), QVariant());
    });
    connect(this, &OpenApiRequest::callFailed, this,
        [this](const ApiError &error, int) { Q_EMIT downloadFailed(m_url, error); });
}

QString OpenApiFetchFile::fetchPath(const QString &path)
{
    m_url = getFile(path, 1).toString();
    return m_url;
}
