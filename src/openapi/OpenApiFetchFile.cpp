#include "OpenApiFetchFile.h"

using namespace Qt::StringLiterals;

OpenApiFetchFile::OpenApiFetchFile(OAuth2Session *session, QObject *parent)
    : OpenApiRequest(QString(), 2, session, parent)
{
}

QUrl OpenApiFetchFile::createRequestUrl(const QString &path) const
{
    // The path comes percent-encoded: the base keeps its escapes as they are.
    return OpenApiRequest::createRequestUrl(path.startsWith(u'/') ? path : u'/' + path);
}

QString OpenApiFetchFile::fetchPath(const QString &path)
{
    m_urlString = createRequestUrl(path).toString(QUrl::FullyEncoded);
    get(path, 200, QVariant());
    return m_urlString;
}

void OpenApiFetchFile::processCallResult(
    const QUrl &, const QVariant &result, const QVariant &userData, const QString &fileName)
{
    if (result.metaType() != QMetaType::fromType<QByteArray>()) {
        // The base parsed a JSON answer: whatever the server said, it sent no file.
        Q_EMIT downloadFailed(m_urlString,
            ApiError(ApiError::CLIENTPARSEFAILED, u"A JSON answer where a file was expected"_s));
        return;
    }
    Q_EMIT downloadFinished(m_urlString, result.toByteArray(), fileName, userData);
}

void OpenApiFetchFile::processCallFailed(
    const QUrl &, const ApiError &apiError, const QVariant &)
{
    Q_EMIT downloadFailed(m_urlString, apiError);
}
