#include "CitationHttpCommand.h"

#include "PluginServer.h"

#include <citationFormat/CslStyles.h>

#include <httpServer/HttpRequest.h>
#include <httpServer/HttpResponseData.h>

#include <shared/DebugLog.h>

#include <QJsonValue>

#include <limits>
#include <utility>

using namespace Qt::StringLiterals;

namespace {

const QString noStyleError = u"No citation style specified"_s;

} // namespace

CitationHttpCommand::CitationHttpCommand(PluginServer *server, QObject *parent)
    : HttpCommand(parent)
    , m_server(server)
{
    addPostRoute(
        u"/citation/choose/interactive"_s, "citationChooseInteractive", Route::JsonMimeType);
    addPostRoute(u"/citationStyle/choose/interactive"_s, "citationStyleChooseInteractive",
        Route::JsonMimeType);
    addPostRoute(
        u"/citationStyle/getNameFromUrl"_s, "citationStyleGetNameFromUrl", Route::JsonMimeType);
    addGetRoute(u"/citationStyles/default"_s, "citationStylesDefault");
    addPostRoute(u"/allowSetFocus"_s, "allowSetFocus", Route::JsonMimeType);
    addGetRoute(u"/userAccount"_s, "getUserAccount");
    addPostRoute(u"/wordProcessor/set"_s, "setWordProcessor", Route::JsonMimeType);
    LOG_ASSERT(server, return );
    connect(server, &PluginServer::citationStyleSelected, this,
        &CitationHttpCommand::citationStyleSelected);
    connect(server, &PluginServer::citationClusterUpdated, this,
        &CitationHttpCommand::citationClusterUpdated);
}

CitationHttpCommand::~CitationHttpCommand() = default;

unsigned long CitationHttpCommand::windowIdFromJson(const QJsonValue &value)
{
    const double id = value.toDouble();
    // Converting a double outside the target's range is undefined: 2^64 is the first value
    // that does not fit, and NaN fails every comparison.
    constexpr double firstTooLarge = 18446744073709551616.0;
    static_assert(std::numeric_limits<unsigned long>::digits == 64);
    if (!(id > 0) || !(id < firstTooLarge))
        return 0;
    return static_cast<unsigned long>(id);
}

bool CitationHttpCommand::beginAsyncResponse(HttpResponseData *response)
{
    if (m_pendingReply || !m_server) {
        response->replyWithJsonError(503, u"Quillery is busy"_s);
        return false;
    }
    response->setAsync();
    m_pendingReply = response;
    return true;
}

void CitationHttpCommand::finishAsyncResponse(const QJsonObject &body)
{
    // Taken out first: completing may run the next request.
    HttpResponseData *reply = std::exchange(m_pendingReply, nullptr);
    reply->replyWithJson(200, body.toVariantMap());
    reply->notifyComplete();
}

void CitationHttpCommand::asyncClientDisconnected(HttpResponseData *response)
{
    if (response != m_pendingReply)
        return;
    m_pendingReply = nullptr;
    if (m_server)
        m_server->releaseActiveConnection();
    response->notifyComplete();
}

void CitationHttpCommand::citationChooseInteractive(HttpRequest *, HttpResponseData *response)
{
    if (!beginAsyncResponse(response))
        return;
    const QVariantMap body = jsonBody();
    const CitationCluster::Pointer cluster = CitationCluster::emptyCluster(m_server->userAccount());
    m_server->launchCitationEditor(body.value(u"citationEditorHint"_s).toString(), cluster,
        m_server->nextConnectionId(),
        windowIdFromJson(QJsonValue::fromVariant(body.value(u"sourceWindowId"_s))));
}

void CitationHttpCommand::citationStyleChooseInteractive(HttpRequest *, HttpResponseData *response)
{
    if (!beginAsyncResponse(response))
        return;
    m_server->emitRequestCitationStyle(
        jsonBody().value(u"currentStyleUrl"_s).toString(), m_server->nextConnectionId());
}

void CitationHttpCommand::citationStyleGetNameFromUrl(HttpRequest *, HttpResponseData *response)
{
    const QString styleId = jsonBody().value(u"citationStyleUrl"_s).toString();
    if (styleId.isEmpty()) {
        response->replyWithJsonError(400, noStyleError);
        return;
    }
    const QString title = CslStyles::instance()->nameFromStyleId(styleId);
    if (title.isEmpty()) {
        response->replyWithJsonError(404, u"Citation style not available: %1"_s.arg(styleId));
        return;
    }
    response->replyWithJson(200, QVariantMap { { u"citationStyleName"_s, title } });
}

void CitationHttpCommand::getUserAccount(HttpRequest *, HttpResponseData *response)
{
    const QString key = m_server ? m_server->userAccount().databaseKey() : QString();
    response->replyWithJson(200, QVariantMap { { u"account"_s, key } });
}

void CitationHttpCommand::citationStylesDefault(HttpRequest *, HttpResponseData *response)
{
    QVariantList styles;
    const QList<CslStyles::StyleInformation> recent = CslStyles::instance()->recentlyUsedStyles();
    for (const CslStyles::StyleInformation &style : recent)
        styles.append(QVariantMap { { u"title"_s, style.title }, { u"url"_s, style.id } });
    response->replyWithJson(200, QVariantMap { { u"citationStyles"_s, styles } });
}

void CitationHttpCommand::allowSetFocus(HttpRequest *, HttpResponseData *response)
{
    if (jsonBody().value(u"processId"_s).toLongLong() == 0) {
        response->replyWithJsonError(400, u"Process ID not specified or invalid."_s);
        return;
    }
    response->replyWithJson(200, QVariantMap { { u"success"_s, true } });
}

void CitationHttpCommand::setWordProcessor(HttpRequest *, HttpResponseData *response)
{
    const QVariantMap body = jsonBody();
    if (!body.contains(u"wordProcessor"_s) || !body.contains(u"version"_s)) {
        response->replyWithJsonError(
            400, u"Request body must contain \"wordProcessor\" and \"version\" keys"_s);
        return;
    }
    m_wordProcessorName = body.value(u"wordProcessor"_s).toString();
    m_wordProcessorVersion = body.value(u"version"_s).toString();
    response->replyWithJson(200, QVariantMap());
}

void CitationHttpCommand::citationStyleSelected(const QString &styleId)
{
    if (m_pendingReply)
        finishAsyncResponse({ { u"citationStyleUrl"_s, styleId } });
}

void CitationHttpCommand::citationClusterUpdated(const CitationCluster::Pointer &cluster)
{
    if (!m_pendingReply || !cluster)
        return;
    finishAsyncResponse(
        { { u"citationCluster"_s, QJsonObject::fromVariantMap(cluster->jsonData()) } });
}
