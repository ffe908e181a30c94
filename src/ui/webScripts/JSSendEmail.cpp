/*
 * Relays the e-mail page's requests as signals and keeps the three callback scripts until they are
 * replaced or cleared; nothing here runs them.
 */
#include "JSSendEmail.h"

JSSendEmail::JSSendEmail(QObject *parent)
    : JSDataStore(parent)
{
    setCanResize(true);
}

void JSSendEmail::clearCallbacks()
{
    m_updateProgressCallback.clear();
    m_uploadFilesFailedCallback.clear();
    m_uploadFilesCompletedCallback.clear();
}

void JSSendEmail::requestFileUploads(const QStringList &hashes)
{
    Q_EMIT requestFileUploadsSignal(hashes);
}

void JSSendEmail::cancelFileUploads()
{
    Q_EMIT cancelFileUploadsSignal();
}

void JSSendEmail::setUpdateProgressCallback(const QString &callback)
{
    m_updateProgressCallback = callback;
}

void JSSendEmail::setUploadFilesFailedCallback(const QString &callback)
{
    m_uploadFilesFailedCallback = callback;
}

void JSSendEmail::setUploadFilesCompletedCallback(const QString &callback)
{
    m_uploadFilesCompletedCallback = callback;
}

void JSSendEmail::refetchDocumentsMetadata()
{
    Q_EMIT refetchDocumentsMetadataSignal();
}

void JSSendEmail::openUrl(const QString &url, int width, int height)
{
    // The size goes out as the page gave it. This overload stands beside the inherited openUrl(),
    // which the using declaration in the class keeps visible.
    Q_EMIT openUrlSignal(QUrl(url), QSize(width, height));
}
