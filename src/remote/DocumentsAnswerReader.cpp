#include "DocumentsAnswerReader.h"

#include "RemoteDocumentXmlParser.h"

#include <shared/DebugLog.h>
#include <shared/XmlStreamReader.h>
#include <xmlapi/SearchFetchParametersParser.h>

#include <QIODevice>
#include <QSet>

using namespace Qt::StringLiterals;

namespace {

constexpr qint64 QuietBytes = 0x100000; // no progress within the first MiB

} // namespace

DocumentsAnswerReader::DocumentsAnswerReader()
    : m_path(u"m:documents/m:document|m:revision"_s)
{
}

void DocumentsAnswerReader::setDocumentStatusFromMethod(
    RemoteDocument *document, const QString &method)
{
    if (method == u"create"_s)
        document->status = RemoteEnums::ObjectCreated;
    else if (method == u"update"_s)
        document->status = RemoteEnums::ObjectModified;
    else if (method == u"unlink"_s)
        document->status = RemoteEnums::ObjectRemoved;
}

bool DocumentsAnswerReader::read(const QString &method, int requestId, XmlStreamReader *reader,
    quint64 totalSize, const QStringList &uuids, const Progress &progress, DocumentsAnswer *answer)
{
    if (method == u"search"_s)
        answer->searchId = reader->attributes().value(u"m:id"_s).toString();

    if (method == u"fetchParameters"_s)
        answer->parameters = SearchFetchParametersParser().parse(reader);
    else if (method == u"canonicalLookup"_s)
        answer->canonicalLookup = parseCanonicalLookupResult(requestId, reader, uuids);
    else
        readList(method, reader, totalSize, progress, answer);

    if (!reader->atEndElement(u"m:"_s + method + u"DocumentsResult"_s))
        return false;
    if (method == u"get"_s) {
        const QString &revision = answer->revision;
        LOG_ASSERT(!revision.isEmpty(), return false);
        // Every document of the library has its id on the server; one listed without a
        // readable id could only be taken for id 0, which stands for no document there.
        for (const RemoteDocument &document : std::as_const(answer->documents)) {
            if (document.remoteId == 0) {
                LOG_STANDARD << "documents listing refused: a document without an id";
                return false;
            }
        }
    }
    return true;
}

void DocumentsAnswerReader::readList(const QString &method, XmlStreamReader *reader,
    quint64 totalSize, const Progress &progress, DocumentsAnswer *answer)
{
    RemoteDocumentXmlParser parser;
    QSet<quint64> seenIds;
    const qint64 step = qint64(totalSize / 20);
    qint64 lastReported = 0;
    QIODevice *device = reader->device();

    m_path.begin(reader);
    while (m_path.nextMatch()) {
        switch (m_path.matchedPath()) {
        case 0: {
            RemoteDocument document = parser.read(reader);
            if (document.remoteId != 0) {
                if (seenIds.contains(document.remoteId))
                    break;
                seenIds.insert(document.remoteId);
            }
            setDocumentStatusFromMethod(&document, method);
            answer->documents.append(std::move(document));
            if (!device || !progress || totalSize == 0)
                break;
            const qint64 done = qint64(totalSize) - device->bytesAvailable();
            if (done > QuietBytes && done - lastReported > step) {
                progress(int(double(done) * 100.0 / double(totalSize) + 0.5));
                lastReported = done;
            }
            break;
        }
        case 1:
            answer->revision = reader->readElementText();
            break;
        default:
            break;
        }
    }
    m_path.end();
}

CanonicalLookupResult DocumentsAnswerReader::parseCanonicalLookupResult(
    int requestId, XmlStreamReader *reader, const QStringList &uuids)
{
    CanonicalLookupResult result(requestId);
    QList<CanonicalDocument> candidates;
    QString error;
    XmlPath path(u"m:canonicalLookupDocumentsResult/m:candidates$"
                 u"|m:canonicalLookupDocumentsResult/m:candidates/m:canonicalEntity"
                 u"|m:canonicalLookupDocumentsResult/m:candidates/m:error"_s);
    path.begin(reader);
    while (path.nextMatch()) {
        switch (path.matchedPath()) {
        case 0:
            result.addCandidates(candidates);
            if (!error.isEmpty())
                result.recordError(result.count() - 1, error);
            candidates.clear();
            error.clear();
            break;
        case 1:
            candidates.append(parseCanonicalEntity(reader));
            break;
        case 2:
            error = reader->readNestedElementText(true);
            break;
        default:
            break;
        }
    }
    result.setUuids(uuids);
    return result;
}

CanonicalDocument DocumentsAnswerReader::parseCanonicalEntity(XmlStreamReader *reader)
{
    CanonicalDocument document { QString() };
    XmlPath path(u"m:canonicalEntity/m:id|m:canonicalEntity/m:type"
                 u"|m:canonicalEntity/m:lastModified|m:canonicalEntity/m:catalogUrl"
                 u"|m:canonicalEntity/m:downloadUrl|m:canonicalEntity/m:document"_s);
    path.begin(reader);
    while (path.nextMatch()) {
        switch (path.matchedPath()) {
        case 0:
            document.setId(reader->readNestedElementText(true));
            break;
        case 1:
            reader->readNestedElementText(false);
            break;
        case 2:
            document.setLastModified(reader->readNestedElementText(true).toULongLong());
            break;
        case 3:
            document.setCatalogUrl(QUrl(reader->readNestedElementText(true)));
            break;
        case 4:
            document.setDownloadUrl(QUrl(reader->readNestedElementText(true)));
            break;
        case 5: {
            RemoteDocumentXmlParser parser;
            document.setMetadata(parser.read(reader).document);
            break;
        }
        default:
            break;
        }
    }
    return document;
}
