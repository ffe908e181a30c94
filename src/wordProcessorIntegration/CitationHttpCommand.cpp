#include "CitationHttpCommand.h"

#include "PluginServer.h"

#include <citationFormat/CslStyles.h>

#include <shared/DebugLog.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonValue>

#include <limits>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

using Status = QHttpServerResponder::StatusCode;

QJsonObject errorBody(const QString &message)
{
    return { { u"error"_s, message } };
}

QHttpServerResponse errorResponse(const QString &message, Status status)
{
    return QHttpServerResponse(errorBody(message), status);
}

// A valid JSON value that is not an object reads as an empty object.
std::optional<QJsonObject> jsonBody(const QHttpServerRequest &request)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(request.body(), &error);
    if (error.error != QJsonParseError::NoError)
        return std::nullopt;
    return document.object();
}

const QString parseError = u"Could not parse JSON request"_s;
const QString noStyleError = u"No citation style specified"_s;

} // namespace

CitationHttpCommand::CitationHttpCommand(PluginServer *server, QObject *parent)
    : HttpCommand(parent)
    , m_server(server)
{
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

QList<HttpCommand::Route> CitationHttpCommand::routes()
{
    using Method = QHttpServerRequest::Method;
    const auto deferred = [this](auto handler) {
        return [this, handler](
                   const QHttpServerRequest &request, std::unique_ptr<DeferredHttpReply> reply) {
            (this->*handler)(request, std::move(reply));
        };
    };
    Route choose { u"/citation/choose/interactive"_s, Method::Post, Access::SecretRequired, {},
        deferred(&CitationHttpCommand::citationChooseInteractive) };
    Route chooseStyle { u"/citationStyle/choose/interactive"_s, Method::Post,
        Access::SecretRequired, {},
        deferred(&CitationHttpCommand::citationStyleChooseInteractive) };
    return {
        choose,
        chooseStyle,
        { u"/citationStyle/getNameFromUrl"_s, Method::Post, Access::SecretRequired,
            [this](const QHttpServerRequest &request) {
                return citationStyleGetNameFromUrl(request);
            } },
        { u"/citationStyles/default"_s, Method::Get, Access::SecretRequired,
            [this](const QHttpServerRequest &) { return citationStylesDefault(); } },
        { u"/allowSetFocus"_s, Method::Post, Access::SecretRequired,
            [this](const QHttpServerRequest &request) { return allowSetFocus(request); } },
        { u"/userAccount"_s, Method::Get, Access::SecretRequired,
            [this](const QHttpServerRequest &) { return getUserAccount(); } },
        { u"/wordProcessor/set"_s, Method::Post, Access::SecretRequired,
            [this](const QHttpServerRequest &request) { return setWordProcessor(request); } },
    };
}

bool CitationHttpCommand::beginAsyncResponse(
    const QHttpServerRequest &request, std::unique_ptr<DeferredHttpReply> &reply)
{
    if (!jsonBody(request)) {
        reply->send(errorBody(parseError), Status::BadRequest);
        return false;
    }
    if (m_pendingReply || !m_server) {
        reply->send(errorBody(u"Quillery is busy"_s), Status::ServiceUnavailable);
        return false;
    }
    m_pendingReply = std::move(reply);
    return true;
}

void CitationHttpCommand::finishAsyncResponse(const QJsonObject &body)
{
    // Taken out first: sending may run the event loop's next request.
    const std::unique_ptr<DeferredHttpReply> reply = std::move(m_pendingReply);
    reply->send(body);
}

void CitationHttpCommand::citationChooseInteractive(
    const QHttpServerRequest &request, std::unique_ptr<DeferredHttpReply> reply)
{
    if (!beginAsyncResponse(request, reply))
        return;
    const QJsonObject body = *jsonBody(request);
    const CitationCluster::Pointer cluster = CitationCluster::emptyCluster(m_server->userAccount());
    m_server->launchCitationEditor(body.value(u"citationEditorHint"_s).toString(), cluster,
        m_server->nextConnectionId(), windowIdFromJson(body.value(u"sourceWindowId"_s)));
}

void CitationHttpCommand::citationStyleChooseInteractive(
    const QHttpServerRequest &request, std::unique_ptr<DeferredHttpReply> reply)
{
    if (!beginAsyncResponse(request, reply))
        return;
    const QJsonObject body = *jsonBody(request);
    m_server->emitRequestCitationStyle(
        body.value(u"currentStyleUrl"_s).toString(), m_server->nextConnectionId());
}

QHttpServerResponse CitationHttpCommand::citationStyleGetNameFromUrl(
    const QHttpServerRequest &request) const
{
    const std::optional<QJsonObject> body = jsonBody(request);
    if (!body)
        return errorResponse(parseError, Status::BadRequest);
    const QString styleId = body->value(u"citationStyleUrl"_s).toString();
    if (styleId.isEmpty())
        return errorResponse(noStyleError, Status::BadRequest);
    const QString title = CslStyles::instance()->nameFromStyleId(styleId);
    if (title.isEmpty())
        return errorResponse(u"Citation style not available: %1"_s.arg(styleId), Status::NotFound);
    return QHttpServerResponse(QJsonObject { { u"citationStyleName"_s, title } });
}

QHttpServerResponse CitationHttpCommand::getUserAccount() const
{
    const QString key = m_server ? m_server->userAccount().databaseKey() : QString();
    return QHttpServerResponse(QJsonObject { { u"account"_s, key } });
}

QHttpServerResponse CitationHttpCommand::citationStylesDefault() const
{
    QJsonArray styles;
    const QList<CslStyles::StyleInformation> recent = CslStyles::instance()->recentlyUsedStyles();
    for (const CslStyles::StyleInformation &style : recent)
        styles.append(QJsonObject { { u"title"_s, style.title }, { u"url"_s, style.id } });
    return QHttpServerResponse(QJsonObject { { u"citationStyles"_s, styles } });
}

QHttpServerResponse CitationHttpCommand::allowSetFocus(const QHttpServerRequest &request) const
{
    const std::optional<QJsonObject> body = jsonBody(request);
    if (!body)
        return errorResponse(parseError, Status::BadRequest);
    if (body->value(u"processId"_s).toVariant().toLongLong() == 0)
        return errorResponse(u"Process ID not specified or invalid."_s, Status::BadRequest);
    return QHttpServerResponse(QJsonObject { { u"success"_s, true } });
}

QHttpServerResponse CitationHttpCommand::setWordProcessor(const QHttpServerRequest &request)
{
    const std::optional<QJsonObject> body = jsonBody(request);
    if (!body)
        return errorResponse(parseError, Status::BadRequest);
    if (!body->contains(u"wordProcessor"_s) || !body->contains(u"version"_s)) {
        return errorResponse(
            u"Request body must contain \"wordProcessor\" and \"version\" keys"_s,
            Status::BadRequest);
    }
    m_wordProcessorName = body->value(u"wordProcessor"_s).toVariant().toString();
    m_wordProcessorVersion = body->value(u"version"_s).toVariant().toString();
    return QHttpServerResponse(QJsonObject());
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
