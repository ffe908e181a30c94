#pragma once

#include <data/records/Document.h>

#include <QDomDocument>
#include <QDomElement>
#include <QMetaType>
#include <QString>
#include <QUrl>

#include <limits>

// One attached file as the XML web API knows it ("m:file"): its document and group, its
// content hash (its identity on the server), where it is, and whether it may be downloaded.
// A value; copied freely and across threads.
class RemoteFile
{
public:
    static constexpr quint64 NoGroup = std::numeric_limits<quint64>::max();

    RemoteFile() = default;

    // False for the personal library.
    bool groupIsValid() const { return groupId != NoGroup; }
    // Only the hash and the document id count.
    bool operator==(const RemoteFile &other) const;

    // "m:file" with "m:id" and, unless omitUri, "m:uri"; "m:canDownload" is never written.
    QDomElement toDomElement(QDomDocument document, bool omitUri) const;
    // The defaults for a null element or another name than "m:file". The document, its id and
    // the group are left for the caller to fill in.
    static RemoteFile fromDomElement(const QDomElement &element);

    quint64 documentId = 0;
    quint64 groupId = NoGroup;
    QUrl uri;
    QString hash;
    Document::Pointer document;
    bool downloadRestricted = false;
};

Q_DECLARE_METATYPE(RemoteFile)
