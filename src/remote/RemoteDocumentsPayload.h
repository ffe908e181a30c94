#pragma once

#include <data/records/Document.h>
#include <data/records/RemoteDocument.h>

#include <QByteArray>
#include <QDomDocument>
#include <QList>
#include <QMultiMap>
#include <QString>
#include <QStringList>

// The request bodies of the remote object "documents". Every root element is made in the API's
// namespace with the prefix "m", which declares it; the elements below carry the prefixed name
// only. No state; any thread.
class RemoteDocumentsPayload final
{
public:
    // The identifier kinds a lookup sends; any other is logged and left out.
    static QStringList lookupKinds();

    // "m:<method>Documents"/"m:documents" with each document written with the flags 2 (its
    // group), plus 1 (its field values) unless fieldsLeftOut, plus 4 (unset fields as empty
    // elements) when unsetFieldsWritten.
    static QDomDocument documentsXml(const QString &namespaceUri, const QString &method,
        const QList<RemoteDocument> &documents, bool fieldsLeftOut, bool unsetFieldsWritten);
    // "m:lookupDocuments": one "m:document" per entry of an accepted kind (the others are left
    // out), in the map's order. A
    // "quillery-id" of the form id:group names the group (0: the personal library).
    static QDomDocument lookupXml(
        const QString &namespaceUri, const QMultiMap<QString, QString> &urns);
    // "m:canonicalLookupDocuments" naming catalogue ids.
    static QDomDocument canonicalLookupXml(
        const QString &namespaceUri, const QStringList &canonicalIds);
    // "m:canonicalLookupDocuments" with the documents' field values (and the request for the
    // catalogue's metadata); uuids receives each document's UUID, empty when it has none.
    static QDomDocument canonicalLookupXml(const QString &namespaceUri,
        const QList<RemoteDocument> &documents, bool requestMetadata, QStringList *uuids);
    // "m:fetchParametersDocuments" or, with an id (empty included), "m:searchDocuments" m:id:
    // the document's field values directly under the root.
    static QDomDocument searchXml(const QString &namespaceUri, const QString &method,
        const Document::Pointer &document, const QString *searchId);
    // The body of "process": the page's URL, a line feed, then the page as fetched.
    static QByteArray processBody(const QString &url, const QByteArray &fetchedData);
};
