#pragma once

#include "WebServiceStandIn.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QMap>
#include <QMutex>
#include <QPair>
#include <QString>
#include <QUrl>

// The remote objects "files" and "annotations" of the XML API on a stand-in. Files are kept by
// the SHA-1 of their content: a "create" by hash that names unknown content is answered with
// FILENOTFOUND and m:requestUpload, a "create" with the content stores and links it. The content
// is served from /files/<hash> with Content-Disposition and Content-Length. Annotations are kept
// by their m:uuid as the elements last sent. Routes run on the stand-in's thread; the state is
// locked.
class XmlApiFilesStandIn final
{
public:
    using Link = QPair<quint64, QString>; // document id, hash

    explicit XmlApiFilesStandIn(WebServiceStandIn *service);

    // Content the server already holds; returns its hash.
    QString addContent(const QByteArray &content, const QString &fileName);
    QByteArray content(const QString &hash) const;
    QUrl fileUrl(const QString &hash) const;
    QList<Link> links() const;
    // The method m:requestUpload asks for ("PUT" by default); empty leaves the element out.
    void setRequestUploadMethod(const QByteArray &method);
    // Every "create" is refused with FILENOTFOUND, content or not.
    void setAlwaysFileNotFound(bool always);

    // An annotation as the server holds it: its element as sent, by its m:uuid.
    void addAnnotation(const QByteArray &elementXml);
    QMap<QString, QByteArray> annotations() const;

private:
    StandInReply createFile(const RecordedRequest &request);
    StandInReply uploadFile(const RecordedRequest &request);
    StandInReply unlinkFiles(const RecordedRequest &request);
    StandInReply download(const RecordedRequest &request);
    StandInReply getAnnotations(const RecordedRequest &request);
    StandInReply changeAnnotations(const RecordedRequest &request);
    QByteArray fileElement(const QString &hash) const;

    WebServiceStandIn *m_service;
    mutable QMutex m_mutex;
    QHash<QString, QPair<QByteArray, QString>> m_contents; // hash -> content, file name
    QList<Link> m_links;
    QByteArray m_requestUploadMethod = "PUT";
    bool m_alwaysFileNotFound = false;
    QMap<QString, QByteArray> m_annotations; // m:uuid -> element
};
