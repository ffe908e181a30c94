#pragma once

#include <localData/Annotation.h>

#include <QMetaType>
#include <limits>

// A highlight or sticky note on its way to or from the web service.
struct RemoteAnnotation
{
    static constexpr quint64 UnsetId = std::numeric_limits<quint64>::max();
    static constexpr quint64 UnsetRevision = std::numeric_limits<quint64>::max();

    bool isValidRemoteId() const { return remoteDocumentId != UnsetId; }

    Annotation::Pointer annotation; // a PdfHighlight or a PdfNote
    quint64 remoteDocumentId = UnsetId;
    quint64 remoteGroupId = UnsetId;
    quint64 revision = UnsetRevision; // sticky notes only
};

Q_DECLARE_METATYPE(RemoteAnnotation)
