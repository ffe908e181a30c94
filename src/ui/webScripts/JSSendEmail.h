#pragma once

#include "JSDataStore.h"

#include <QSize>
#include <QString>
#include <QStringList>
#include <QUrl>

// The script object of the web service's e-mail page: the page asks for the documents' files to
// be uploaded, can cancel that, and hands over the script to run on progress, failure and
// completion. The page may resize its dialog.
class JSSendEmail : public JSDataStore
{
    Q_OBJECT
public:
    explicit JSSendEmail(QObject *parent = nullptr);
    using JSGeneral::openUrl;

    // Script source as the page handed it over; empty until it does.
    QString updateProgressCallback() const { return m_updateProgressCallback; }
    QString uploadFilesFailedCallback() const { return m_uploadFilesFailedCallback; }
    QString uploadFilesCompletedCallback() const { return m_uploadFilesCompletedCallback; }
    // The callbacks belong to the page that handed them over: the view forgets them as it loads
    // another.
    void clearCallbacks();

public Q_SLOTS:
    // Uploads the attached files that have these content hashes.
    void requestFileUploads(const QStringList &hashes);
    void cancelFileUploads();
    // "%1" stands for the bytes sent and "%2" for the bytes to send in all.
    void setUpdateProgressCallback(const QString &callback);
    void setUploadFilesFailedCallback(const QString &callback);
    void setUploadFilesCompletedCallback(const QString &callback);
    // The documents' description is built and posted again, with their current metadata.
    void refetchDocumentsMetadata();
    void openUrl(const QString &url, int width, int height);

Q_SIGNALS:
    void requestFileUploadsSignal(const QStringList &hashes);
    void cancelFileUploadsSignal();
    void openUrlSignal(const QUrl &url, const QSize &size);
    void refetchDocumentsMetadataSignal();

private:
    QString m_updateProgressCallback;
    QString m_uploadFilesFailedCallback;
    QString m_uploadFilesCompletedCallback;
};
