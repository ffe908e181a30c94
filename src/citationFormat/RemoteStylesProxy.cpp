/*
 * Turns calls to the style service's web API into signals that carry this program's own records.
 * Searches share one request object, so a new search ends the running one, while downloads, update
 * checks and the reachability probe each make a request that is deleted once it has finished. An
 * update check keeps the local time stamps by id in m_localUpdatedById, and
 * checkUpdateCslsFinished compares the answer with them.
 */
#include "RemoteStylesProxy.h"

#include <openapi/OApiRequestStyles.h>
#include <openapi/OpenApiFetchFile.h>

#include <QStringList>
#include <QUrl>

using namespace Qt::StringLiterals;

namespace {

// Without a connection the network's advice says more than a server error would.
QString failureText(const ApiError &error, const QString &serverText)
{
    const NetworkError network = error.networkError();
    return network.isConnectionError() ? network.adviceMessage() : serverText;
}

} // namespace

RemoteStylesProxy::RemoteStylesProxy(OAuth2Session *session, QObject *parent)
    : QObject(parent)
    , m_session(session)
{
}

RemoteStylesProxy::~RemoteStylesProxy()
{
    // The request has no parent, so nothing else would delete it.
    delete m_searchRequest;
}

QDateTime RemoteStylesProxy::updatedStringToDateTime(const QString &updated)
{
    return QDateTime::fromString(updated, Qt::ISODate);
}

OApiRequestStyles *RemoteStylesProxy::createStylesRequest(QObject *parent)
{
    return new OApiRequestStyles(m_session, parent);
}

OpenApiFetchFile *RemoteStylesProxy::createFetchFile(QObject *parent)
{
    return new OpenApiFetchFile(m_session, parent);
}

OApiRequestStyles *RemoteStylesProxy::searchRequest()
{
    if (!m_searchRequest) {
        // The connections are made once, together with the object; connecting at each search would
        // deliver a result several times.
        m_searchRequest = createStylesRequest(nullptr);
        connect(m_searchRequest, &OApiRequestStyles::searchResult, this,
            &RemoteStylesProxy::gotSearchResult);
        connect(m_searchRequest, &OApiRequestStyles::searchFailed, this,
            &RemoteStylesProxy::searchFailed);
    }
    return m_searchRequest;
}

void RemoteStylesProxy::searchCsls(const QString &query, int start, int maximumNumberOfResults)
{
    OApiRequestStyles *request = searchRequest();
    if (request->isRunning()) {
        // Emitted before cancel(), so that listeners know of the cancellation before anything that
        // cancel() itself sets off.
        Q_EMIT searchCslsCanceled();
        request->cancel();
    }
    // Tested after the cancel, so that clearing the search text also stops a running search.
    if (query.isEmpty())
        return;
    request->search(query, start, maximumNumberOfResults);
}

void RemoteStylesProxy::checkReachable()
{
    OApiRequestStyles *request = createStylesRequest(this);
    connect(request, &OApiRequestStyles::searchFailed, this, [this](const ApiError &error) {
        // A failure of any other kind is left silent, and no result is connected at all.
        const NetworkError network = error.networkError();
        if (network.isConnectionError())
            Q_EMIT serviceUnreachable(network.adviceMessage());
    });
    connect(request, &OpenApiRequest::finished, request, &QObject::deleteLater);
    // The empty query goes straight to the request; searchCsls would return without sending it.
    request->search(QString(), 0, 1);
}

void RemoteStylesProxy::gotSearchResult(const OApiStylesSearchResult &stylesSearchResult)
{
    SearchResults results;
    results.offset = stylesSearchResult.offset();
    // Offset and total are passed on as the service gave them, so a receiver that sizes or indexes
    // rows by them has to bound them itself, as MoreCslStyles does.
    results.total = stylesSearchResult.total();
    results.query = stylesSearchResult.query();
    const OApiStylesSearchResult::CslsList styles = stylesSearchResult.csls();
    for (const OApiStyle &style : styles) {
        results.csls.append(RemoteCsl { style.id(), style.title(), style.authors(),
            style.description(), updatedStringToDateTime(style.updated()) });
    }
    Q_EMIT gotSearch(results);
}

void RemoteStylesProxy::searchFailed(const ApiError &error)
{
    Q_EMIT searchCslsFailed(failureText(error, tr("Server error when searching styles.")));
}

void RemoteStylesProxy::fetchCsl(const QString &cslId)
{
    OpenApiFetchFile *download = createFetchFile(this);
    connect(download, &OpenApiFetchFile::downloadFinished, this,
        [this](const QString &url, const QByteArray &content) {
            downloadStyleFinished(url, content);
        });
    connect(
        download, &OpenApiFetchFile::downloadFailed, this, &RemoteStylesProxy::downloadStyleFailed);
    connect(download, &OpenApiRequest::finished, download, &QObject::deleteLater);
    // The id has to fit into one segment of the path, and it can itself be an address with
    // slashes, hence pathSegment.
    download->fetchPath(u"styles/%1"_s.arg(OpenApiRequest::pathSegment(cslId)));
}

void RemoteStylesProxy::downloadStyleFinished(const QString &url, const QByteArray &content)
{
    Q_UNUSED(url)
    Q_EMIT gotFetchCsl(content);
}

void RemoteStylesProxy::downloadStyleFailed(const QString &url, const ApiError &apiError)
{
    Q_UNUSED(url)
    Q_EMIT fetchCslFailed(failureText(apiError, tr("Error downloading CSL file.")));
}

void RemoteStylesProxy::processDownloadUrlResult(
    const QString &, const QByteArray &downloaded, const QString &, const QVariant &)
{
    Q_EMIT gotFetchCsl(downloaded);
}

void RemoteStylesProxy::processDownloadUrlFailed(
    const QString &, const ApiError &, const QVariant &)
{
    Q_EMIT fetchCslFailed(tr("Cannot download file from URL."));
}

void RemoteStylesProxy::checkUpdateCsls(const QList<CslStyles::StyleInformation> &styles)
{
    QStringList ids;
    for (const CslStyles::StyleInformation &style : styles) {
        ids.append(style.id);
        // insert replaces the time held under a known id, so entries left by a failed check are
        // brought up to date when the style is asked about again.
        m_localUpdatedById.insert(style.id, style.updated);
    }
    OApiRequestStyles *request = createStylesRequest(this);
    connect(request, &OApiRequestStyles::filterResult, this,
        &RemoteStylesProxy::checkUpdateCslsFinished);
    // A failed check is told, so that the dialog can say so; the hash waits for the next answer.
    connect(request, &OApiRequestStyles::filterFailed, this, [this](const ApiError &error) {
        Q_EMIT checkUpdateFailed(
            failureText(error, tr("Server error when checking styles for updates.")));
    });
    connect(request, &OpenApiRequest::finished, request, &QObject::deleteLater);
    request->filter(ids.join(u','));
}

void RemoteStylesProxy::checkUpdateCslsFinished(const OApiStylesFilterResult &stylesFilterResult)
{
    QList<RemoteCsl> updated;
    const OApiStylesFilterResult::CslsList styles = stylesFilterResult.csls();
    for (const OApiStyle &style : styles) {
        // An id without a local time is skipped, for there is nothing to compare it with; an
        // earlier answer may have emptied the hash.
        const auto local = m_localUpdatedById.constFind(style.id());
        if (local == m_localUpdatedById.constEnd())
            continue;
        const QDateTime server = updatedStringToDateTime(style.updated());
        // Only a strictly newer server version counts: a local time of 10:00 against 12:00 on the
        // server is reported, equal times are not.
        if (local.value() < server) {
            updated.append(RemoteCsl {
                style.id(), style.title(), style.authors(), style.description(), server });
        }
    }
    // Emptied before the signal, so that the entries of a check started by a receiver of
    // gotCheckUpdate are not wiped.
    m_localUpdatedById.clear();
    Q_EMIT gotCheckUpdate(updated);
}
