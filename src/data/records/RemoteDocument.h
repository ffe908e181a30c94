#pragma once

#include "Document.h"
#include "RemoteEnums.h"

#include <QDateTime>
#include <QList>
#include <QMetaType>
#include <limits>

class QDebug;

// One document as the web service and the synchronisation see it.
struct RemoteDocument
{
    // An id the server has not given yet.
    static constexpr quint64 UnsetId = std::numeric_limits<quint64>::max();

    RemoteDocument() = default;
    explicit RemoteDocument(const Document::Pointer &document)
        : document(document)
    {
    }

    // By the status: a created record has only a local id, a removed one only a remote id,
    // the others both.
    bool isValid() const;
    // 0 (the personal library) is a known group.
    bool groupIsValid() const { return remoteGroupId != UnsetId; }
    bool operator==(const RemoteDocument &other) const;
    bool operator!=(const RemoteDocument &other) const { return !(*this == other); }

    qint32 localId = 0;
    QDateTime lastModified;
    quint64 remoteId = 0;
    Document::Pointer document;
    quint64 remoteGroupId = UnsetId;
    QList<quint64> folderIds;
    RemoteEnums::RemoteStatusType status = RemoteEnums::ObjectUnchanged;
    QString version;
};

QDebug operator<<(QDebug debug, const RemoteDocument &document);

Q_DECLARE_METATYPE(RemoteDocument)
