#include "RemoteDocumentsPayload.h"

#include "RemoteDocumentXmlParser.h"

#include <shared/DebugLog.h>
#include <xmlapi/DomUtils.h>
#include <xmlapi/XmlApiObject.h>

#include <QMap>

using namespace Qt::StringLiterals;

namespace {

QDomElement createRoot(QDomDocument &document, const QString &namespaceUri, const QString &name)
{
    QDomElement root = document.createElementNS(namespaceUri, name);
    document.appendChild(root);
    return root;
}

} // namespace

QStringList RemoteDocumentsPayload::lookupKinds()
{
    return { u"isbn"_s, u"issn"_s, u"doi"_s, u"arxiv"_s, u"pmid"_s, u"quillery-id"_s };
}

QDomDocument RemoteDocumentsPayload::documentsXml(const QString &namespaceUri,
    const QString &method, const QList<RemoteDocument> &documents, bool fieldsLeftOut,
    bool unsetFieldsWritten)
{
    RemoteDocumentXmlParser::OutputFlags flags = RemoteDocumentXmlParser::IncludeGroup;
    if (!fieldsLeftOut)
        flags |= RemoteDocumentXmlParser::IncludeFields;
    if (unsetFieldsWritten)
        flags |= RemoteDocumentXmlParser::IncludeEmptyFields;

    QDomDocument document;
    QDomElement root = createRoot(document, namespaceUri, u"m:"_s + method + u"Documents"_s);
    QDomElement list = document.createElement(u"m:documents"_s);
    for (const RemoteDocument &remoteDocument : documents)
        list.appendChild(RemoteDocumentXmlParser::toDomElement(remoteDocument, document, flags));
    root.appendChild(list);
    return document;
}

QDomDocument RemoteDocumentsPayload::lookupXml(
    const QString &namespaceUri, const QMultiMap<QString, QString> &urns)
{
    const QStringList allowedNids = lookupKinds();
    QDomDocument document;
    QDomElement root = createRoot(document, namespaceUri, u"m:lookupDocuments"_s);
    QDomElement list = document.createElement(u"m:documents"_s);
    for (auto it = urns.cbegin(); it != urns.cend(); ++it) {
        const QString &urnNid = it.key();
        if (!allowedNids.contains(urnNid))
            continue;
        QString value = it.value();
        QDomElement element = document.createElement(u"m:document"_s);
        if (urnNid == u"quillery-id"_s) {
            const QStringList parts = value.split(u':');
            if (parts.size() == 2) {
                value = parts.at(0);
                QDomElement group = document.createElement(u"m:group"_s);
                if (parts.at(1) == u"0"_s) {
                    group.setAttribute(u"m:type"_s, u"personal"_s);
                } else {
                    group.setAttribute(u"m:type"_s, u"shared"_s);
                    DomUtils::addTextChild(group, u"m:id"_s, parts.at(1));
                }
                element.appendChild(group);
            }
        }
        QMap<QString, QString> urn;
        urn.insert(urnNid, value);
        DomUtils::importAndAppendDomElement(
            document, XmlApiObject::domElementFromUrnMap(document, urn), element);
        list.appendChild(element);
    }
    root.appendChild(list);
    return document;
}

QDomDocument RemoteDocumentsPayload::canonicalLookupXml(
    const QString &namespaceUri, const QStringList &canonicalIds)
{
    QDomDocument document;
    QDomElement root = createRoot(document, namespaceUri, u"m:canonicalLookupDocuments"_s);
    QDomElement list = document.createElement(u"m:documents"_s);
    for (const QString &id : canonicalIds) {
        QDomElement element = document.createElement(u"m:document"_s);
        DomUtils::addTextChild(element, u"m:canonicalId"_s, id);
        list.appendChild(element);
    }
    root.appendChild(list);
    return document;
}

QDomDocument RemoteDocumentsPayload::canonicalLookupXml(const QString &namespaceUri,
    const QList<RemoteDocument> &documents, bool requestMetadata, QStringList *uuids)
{
    RemoteDocumentXmlParser::OutputFlags flags = RemoteDocumentXmlParser::IncludeFields;
    if (requestMetadata)
        flags |= RemoteDocumentXmlParser::RequestMetadata;
    QDomDocument document;
    QDomElement root = createRoot(document, namespaceUri, u"m:canonicalLookupDocuments"_s);
    QDomElement list = document.createElement(u"m:documents"_s);
    for (const RemoteDocument &remoteDocument : documents) {
        LOG_ASSERT(remoteDocument.document, continue);
        list.appendChild(RemoteDocumentXmlParser::toDomElement(remoteDocument, document, flags));
        if (uuids) {
            uuids->append(
                remoteDocument.document->fieldValue<QVariant>(Document::UuidField).toString());
        }
    }
    root.appendChild(list);
    return document;
}

QDomDocument RemoteDocumentsPayload::searchXml(const QString &namespaceUri, const QString &method,
    const Document::Pointer &document, const QString *searchId)
{
    QDomDocument xml;
    QDomElement root = createRoot(xml, namespaceUri, u"m:"_s + method + u"Documents"_s);
    if (searchId)
        root.setAttribute(u"m:id"_s, *searchId);
    RemoteDocument remoteDocument(document);
    remoteDocument.status = RemoteEnums::ObjectCreated;
    remoteDocument.remoteId = 0;
    root.appendChild(RemoteDocumentXmlParser::toDomElement(
        remoteDocument, xml, RemoteDocumentXmlParser::IncludeFields));
    return xml;
}

QByteArray RemoteDocumentsPayload::processBody(const QString &url, const QByteArray &fetchedData)
{
    return url.toUtf8() + '\n' + fetchedData;
}
