#include "DocumentsProxyWorker.h"

#include "RemoteDocumentsProxy.h"

#include <shared/XmlStreamReader.h>

using namespace Qt::StringLiterals;

DocumentsProxyWorker::DocumentsProxyWorker(
    RemoteDocumentsProxy *proxy, const Account &account, const QString &objectName)
    : ProxyWorker(proxy, account, objectName)
{
    qRegisterMetaType<SearchFetchParameters>("SearchFetchParameters");
}

CanonicalLookupResult DocumentsProxyWorker::parseCanonicalLookupResult(
    int requestId, XmlStreamReader *reader, const QStringList &uuids)
{
    return DocumentsAnswerReader::parseCanonicalLookupResult(requestId, reader, uuids);
}

CanonicalDocument DocumentsProxyWorker::parseCanonicalEntity(XmlStreamReader *reader)
{
    return DocumentsAnswerReader::parseCanonicalEntity(reader);
}

bool DocumentsProxyWorker::processMethodCallResult(int requestId, const QUrl &url,
    XmlStreamReader *reader, quint64 totalSize, const QVariant &userData)
{
    const QString method = methodNameFromUrl(url);
    DocumentsAnswer answer;
    const bool complete = m_answerReader.read(
        method, requestId, reader, totalSize, userData.toStringList(),
        [this](int percentage) { Q_EMIT getProgressChanged(percentage); }, &answer);
    if (!complete)
        return false;

    auto pointers = [&answer] {
        QList<Document::Pointer> documents;
        documents.reserve(answer.documents.size());
        for (const RemoteDocument &document : std::as_const(answer.documents))
            documents.append(document.document);
        return documents;
    };
    if (method == u"create"_s) {
        Q_EMIT created(answer.documents);
    } else if (method == u"update"_s) {
        Q_EMIT updated(answer.documents);
    } else if (method == u"get"_s) {
        Q_EMIT gotBatch(answer.documents);
        Q_EMIT getFinished(answer.revision);
    } else if (method == u"lookup"_s) {
        Q_EMIT lookedUp(answer.documents);
        Q_EMIT lookedUp(requestId, answer.documents);
    } else if (method == u"unlink"_s) {
        Q_EMIT unlinked(answer.documents);
    } else if (method == u"search"_s) {
        const QList<Document::Pointer> documents = pointers();
        Q_EMIT searched(documents);
        Q_EMIT searched(documents, answer.searchId);
        Q_EMIT searched(requestId, documents);
    } else if (method == u"fetchParameters"_s) {
        Q_EMIT searchParametersFetched(requestId, answer.parameters);
    } else if (method == u"process"_s) {
        Q_EMIT searched(pointers());
    } else if (method == u"canonicalLookup"_s) {
        Q_EMIT canonicalLookupSuccess(answer.canonicalLookup);
    }
    return true;
}
