#pragma once

#include "RemoteFile.h"
#include "RemoteObjectsProxy.h"

#include <data/records/ApiError.h>

#include <QByteArray>
#include <QDir>
#include <QDomDocument>
#include <QList>
#include <QMap>
#include <QPair>
#include <QString>
#include <QVariant>

class Account;
class OAuth2Session;
class OpenApiFetchFile;
class Organizer;

// The web service's remote object "files": links a document's file to the document on the
// server by its hash (sending the content only when the server lacks it), uploads a file for
// sharing, unlinks files, and downloads a file into a folder. Lives on the GUI thread.
class RemoteFilesProxy : public RemoteObjectsProxy
{
    Q_OBJECT
public:
    enum Method {
        Create = 0,
        Upload = 1,
    };

    RemoteFilesProxy(const Account &account, OAuth2Session *session, QObject *parent = nullptr);

    // Not owned; without one, downloads are named "%a - %y - %t".
    void setOrganizer(Organizer *organizer) { m_organizer = organizer; }
    // The waiting files and downloads stay known.
    void cancelRequest() override;

public Q_SLOTS:
    virtual void get(const RemoteFile &file, const QDir &destination);
    virtual void create(const RemoteFile &file);
    virtual void upload(const RemoteFile &file);
    virtual void unlink(const QList<RemoteFile> &files);
    void unlink(const RemoteFile &file);
    void createAndLinkOrUploadFile(const RemoteFile &file, bool link,
        RemoteFilesProxy::Method method,
        HttpMethods::HttpMethod httpMethod = HttpMethods::HttpDefault);
    void processMethodCallResult(
        const QString &urlString, const QDomDocument &reply, const QVariant &userData) override;
    void processMethodCallFailed(
        const QString &urlString, const ApiError &error, const QVariant &userData) override;
    virtual void processDownloadUrlResult(const QString &urlString, const QByteArray &downloaded,
        const QString &fileName, const QVariant &userData);
    virtual void processDownloadUrlFailed(const QString &urlString, const ApiError &error);

Q_SIGNALS:
    // file's URI is the local file URL of the stored copy.
    void got(const RemoteFile &file);
    // Just before getFailed, naming the file whose download failed.
    void fileGetFailed(const RemoteFile &file, const ApiError &error);
    void getFailed(const ApiError &error);
    void created(const RemoteFile &file);
    void createFailed(const ApiError &error);
    void uploaded(const RemoteFile &file);
    void uploadFailed(const ApiError &error);
    void unlinked(const QList<RemoteFile> &files);
    void unlinkFailed(const ApiError &error);

protected:
    // The JSON API's download call; the loopback tests send it elsewhere.
    virtual OpenApiFetchFile *createFetchFile(QObject *parent);
    // The built-in hosts of the JSON API and the ones this account is set to use.
    bool isOpenApiHost(const QString &host) const;

private:
    void emitFailed(const ApiError &error, Method method);
    void emitGetFailed(const RemoteFile &file, const ApiError &error);

    QMap<QString, RemoteFile> m_pendingFiles;
    QMap<QString, QPair<RemoteFile, QDir>> m_pendingDownloads;
    Organizer *m_organizer = nullptr;
    OAuth2Session *m_session = nullptr;
};
