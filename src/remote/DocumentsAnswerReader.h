#pragma once

#include "CanonicalLookupResult.h"

#include <data/records/RemoteDocument.h>
#include <shared/XmlPath.h>
#include <xmlapi/SearchFetchParameters.h>

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

class XmlStreamReader;

// What one answer of the remote object "documents" held; the parts its method has.
struct DocumentsAnswer
{
    QList<RemoteDocument> documents; // list answers, in answer order, each remote id once
    QString revision; // "get"
    QString searchId; // "search": the root's m:id
    SearchFetchParameters parameters; // "fetchParameters"
    CanonicalLookupResult canonicalLookup; // "canonicalLookup"
};

// Reads the answers of the remote object "documents" in one pass over the stream, turning each
// document into its record as soon as its element ends. One instance reads one answer at a
// time; it belongs to the thread that uses it.
class DocumentsAnswerReader final
{
public:
    // Percentage of the body read so far.
    using Progress = std::function<void(int percentage)>;

    DocumentsAnswerReader();

    // The reader stands on the start tag of the answer's root, "m:<method>DocumentsResult", and
    // the body is totalSize bytes long. uuids are those a canonical lookup sent. progress is
    // told while a body of more than 1 MiB is read, at most about twenty times. False when the
    // reading does not end on the root's end tag (a cut or malformed answer, another root) or
    // when a listing has no revision token; answer is then of no use.
    [[nodiscard]] bool read(const QString &method, int requestId, XmlStreamReader *reader,
        quint64 totalSize, const QStringList &uuids, const Progress &progress,
        DocumentsAnswer *answer);

    static CanonicalLookupResult parseCanonicalLookupResult(
        int requestId, XmlStreamReader *reader, const QStringList &uuids);
    // The reader stands on an "m:canonicalEntity" start tag and is left on its end tag.
    static CanonicalDocument parseCanonicalEntity(XmlStreamReader *reader);
    // "create", "update" and "unlink" mark the document created, modified or removed; any other
    // method leaves its status.
    static void setDocumentStatusFromMethod(RemoteDocument *document, const QString &method);

private:
    void readList(const QString &method, XmlStreamReader *reader, quint64 totalSize,
        const Progress &progress, DocumentsAnswer *answer);

    XmlPath m_path; // 0: a document of the list, 1: the revision token
};
