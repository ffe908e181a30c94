/*
 * Answers a word-processor plug-in's HTTP requests about citations, from choosing and editing to
 * formatting, merging and picking styles. Plain requests are answered inside their handler.
 * Requests that wait for the user or for a formatting run go through beginAsyncResponse, which
 * parks the one reply that may be outstanding with its kind; a later signal from the server or the
 * formatter is checked against that kind and completes the reply. Parked reply and kind are set
 * and cleared together, so a signal that arrives when nothing matching waits is dropped. The
 * current formatter outlives a failed run, because a style chosen afterwards can resume it.
 */
#include "CitationHttpCommand.h"

#include "PluginServer.h"

#include <citationFormat/CslEngine.h>
#include <citationFormat/CslStyles.h>
#include <data/models/DocumentsModel.h>
#include <data/store/EventUtils.h>
#include <sync/RemoteDataStore.h>

#include <httpServer/HttpRequest.h>
#include <httpServer/HttpResponseData.h>

#include <shared/DebugLog.h>

#include <QJsonArray>
#include <QJsonValue>

#include <limits>
#include <utility>

using namespace Qt::StringLiterals;

namespace {

const QString noStyleError = u"No citation style specified"_s;

} // namespace

// Each route names its handler in a string that the compiler does not check, so renaming a handler
// means changing its string here too. The two server signals connected at the end bring the user's
// answers to requests that are waiting. With a null server the routes are registered all the same,
// but the interactive ones that park a reply are refused with 503.
CitationHttpCommand::CitationHttpCommand(PluginServer *server, QObject *parent)
    : HttpCommand(parent)
    , m_server(server)
{
    addPostRoute(u"/formattedCitationsAndBibliography/interactive"_s,
        "formattedCitationsAndBibliography_Interactive", Route::JsonMimeType);
    addPostRoute(
        u"/citation/choose/interactive"_s, "citationChoose_Interactive", Route::JsonMimeType);
    addPostRoute(u"/citation/edit/interactive"_s, "citationEdit_Interactive", Route::JsonMimeType);
    addPostRoute(
        u"/citation/update/interactive"_s, "citationUpdate_Interactive", Route::JsonMimeType);
    addPostRoute(u"/citationStyle/choose/interactive"_s, "citationStyleChoose_Interactive",
        Route::JsonMimeType);
    addPostRoute(
        u"/citationStyle/getNameFromUrl"_s, "citationStyle_getNameFromUrl", Route::JsonMimeType);
    addGetRoute(u"/citationStyles/default"_s, "citationStyles_Default");
    addPostRoute(u"/allowSetFocus"_s, "allowSetFocus", Route::JsonMimeType);
    addPostRoute(u"/citations/merge"_s, "citationsMerge", Route::JsonMimeType);
    addPostRoute(u"/citation/undoManualFormat"_s, "citationUndoManualFormat", Route::JsonMimeType);
    addGetRoute(u"/userAccount"_s, "getUserAccount");
    addPostRoute(u"/wordProcessor/set"_s, "setWordProcessor", Route::JsonMimeType);
    addPostRoute(u"/testMethods/citationCluster/getFromUuid"_s, "testGetCitationClusterFromUuid",
        Route::JsonMimeType);
    LOG_ASSERT(server, return );
    connect(server, &PluginServer::citationStyleSelected, this,
        &CitationHttpCommand::citationStyleSelected);
    connect(server, &PluginServer::citationClusterUpdated, this,
        &CitationHttpCommand::citationClusterUpdated);
}

CitationHttpCommand::~CitationHttpCommand() = default;

// Turns the window id a plug-in sends into a native one, with 0 for no usable window. The id may
// arrive as an integer, a double or text: -5 gives 0, 2.7 gives 2 and "123" gives 123. A missing
// key is an invalid variant, which lands in the default case, fails to convert and gives 0 as
// well.
unsigned long CitationHttpCommand::windowIdFromVariant(const QVariant &value)
{
    // The casts below would cut off the upper half of an id where unsigned long has 32 bits, so
    // such a platform must not compile.
    static_assert(std::numeric_limits<unsigned long>::digits == 64);
    switch (value.typeId()) {
    case QMetaType::ULong:
    case QMetaType::ULongLong:
    case QMetaType::UInt:
        return static_cast<unsigned long>(value.toULongLong());
    case QMetaType::Int:
    case QMetaType::Long:
    case QMetaType::LongLong: {
        const qlonglong id = value.toLongLong();
        // Tested before the cast, which would wrap a negative id round to a huge positive one.
        return id > 0 ? static_cast<unsigned long>(id) : 0;
    }
    case QMetaType::Double:
    case QMetaType::Float:
        break;
    default: {
        // A text of digits, as the toolkit converts it; a sign, a fraction or anything else
        // names no window.
        bool converted = false;
        const qulonglong id = value.toULongLong(&converted);
        return converted ? static_cast<unsigned long>(id) : 0;
    }
    }
    const double id = value.toDouble();
    // Converting a double outside the target's range is undefined: 2^64 is the first value
    // that does not fit, and NaN fails every comparison.
    constexpr double firstTooLarge = 18446744073709551616.0;
    if (!(id > 0) || !(id < firstTooLarge))
        return 0;
    return static_cast<unsigned long>(id);
}

// Builds the cluster from whichever form the plug-in sent; JSON wins when both keys are present.
// Presence of the key decides, not its content, so a null "citationCluster" is read as an empty
// object and does not fall through to "fieldCode". The result is never a null pointer: with
// neither key it is the empty cluster.
CitationCluster::Pointer CitationHttpCommand::clusterFromVariantMap(const QVariantMap &object) const
{
    const Account account = m_server ? m_server->userAccount() : Account();
    const DocumentsModel *model = m_server ? m_server->documentsModel() : nullptr;
    const QString shown = object.value(u"formattedText"_s).toString();
    if (object.contains(u"citationCluster"_s)) {
        return CitationCluster::Pointer::create(
            object.value(u"citationCluster"_s).toMap(), shown, model, account);
    }
    if (object.contains(u"fieldCode"_s)) {
        return CitationCluster::Pointer::create(
            object.value(u"fieldCode"_s).toString(), shown, model, account);
    }
    return CitationCluster::emptyCluster(account);
}

// Parks the reply until a signal completes it. False means the 503 has already been sent and the
// caller must simply return. True also guarantees that m_server is set, which is why handlers use
// it unchecked afterwards. Handlers that can reject a request for its content do so before calling
// this, so that a bad request never occupies the single place.
bool CitationHttpCommand::beginAsyncResponse(HttpResponseData *response, Pending kind)
{
    if (m_pendingReply || !m_server) {
        response->replyWithJsonError(503, u"Quillery is busy"_s);
        return false;
    }
    response->setAsync();
    m_pendingReply = response;
    m_pending = kind;
    return true;
}

// Call it only while a reply is parked, since the reply is used unchecked; callers make sure by
// testing m_pending first.
void CitationHttpCommand::finishAsyncResponse(int status, const QJsonObject &body)
{
    // Taken out first: completing may run the next request.
    HttpResponseData *reply = std::exchange(m_pendingReply, nullptr);
    m_pending = Pending::Nothing;
    reply->replyWithJson(status, body);
    reply->notifyComplete();
}

// The same completion for a body that is already made of variants, which saves turning a large one
// into a QJsonObject first.
void CitationHttpCommand::finishAsyncResponseFromVariants(int status, const QVariantMap &body)
{
    HttpResponseData *reply = std::exchange(m_pendingReply, nullptr);
    m_pending = Pending::Nothing;
    reply->replyWithJson(status, body);
    reply->notifyComplete();
}

// Drops the parked reply when its client goes away and takes back the interaction started for it.
// Any other response is ignored, including one that is just being completed, because that one has
// already been taken out of m_pendingReply.
void CitationHttpCommand::asyncClientDisconnected(HttpResponseData *response)
{
    if (response != m_pendingReply)
        return;
    // Cleared before the server is called: a signal set off by the calls below then finds nothing
    // pending and cannot answer a reply that is gone.
    const Pending kind = std::exchange(m_pending, Pending::Nothing);
    m_pendingReply = nullptr;
    response->notifyComplete();
    if (!m_server)
        return;
    LOG_STANDARD << "the plug-in stopped waiting for its interactive request";
    switch (kind) {
    case Pending::Cluster:
        m_server->withdrawDocumentsRequest();
        break;
    case Pending::Formatting:
        m_server->closeImportReferencesDialog();
        // Its run asks nothing more, such as another style for one that is missing.
        if (m_formatter)
            m_formatter->abandon();
        break;
    // There is nothing to withdraw for a style request: a style picked later finds nothing pending
    // and is ignored.
    case Pending::Style:
    case Pending::Nothing:
        break;
    }
    m_server->releaseActiveConnection();
}

// Created on first use and then kept, so that successive formatters share one engine.
CslEngine *CitationHttpCommand::engine()
{
    if (!m_engine)
        m_engine = new CslEngine(nullptr, this);
    return m_engine;
}

// Needs m_server, so call it only after beginAsyncResponse has returned true. Every formatter gets
// a connection id of its own.
WordProcessorFormatter *CitationHttpCommand::newFormatter()
{
    auto *formatter = new WordProcessorFormatter(m_server->duplicateDocumentsFinder(), m_server,
        m_server->documentsModel(), m_server->userAccount(), m_server->nextConnectionId(),
        m_server->stylesFetcher(), m_server->remoteDataStore(), this);
    formatter->setEngine(engine());
    return formatter;
}

// Makes room for a new run. The old formatter is disconnected first, so nothing it still emits can
// reach this object, and the failed flag is cleared with it, because the flag speaks of the run
// held in m_formatter.
void CitationHttpCommand::retireFormatter()
{
    if (!m_formatter)
        return;
    disconnect(m_formatter, nullptr, this, nullptr);
    m_retiredFormatters.append(m_formatter);
    m_formatter = nullptr;
    m_formatterFailed = false;
    deleteRetiredFormatters();
}

// Runs whenever a formatter is retired and goes over the whole list, so one skipped now because it
// is asking the user gets its next chance at the next retirement. Entries that have become null
// are just removed.
void CitationHttpCommand::deleteRetiredFormatters()
{
    // A formatter inside one of its modal questions is still on the stack: it goes later.
    for (auto it = m_retiredFormatters.begin(); it != m_retiredFormatters.end();) {
        if (*it && (*it)->isAskingUser()) {
            ++it;
            continue;
        }
        // Deferred deletion, because the formatter may be the sender of the signal being handled
        // right now.
        if (*it)
            (*it)->deleteLater();
        it = m_retiredFormatters.erase(it);
    }
}

void CitationHttpCommand::formattedCitationsAndBibliography_Interactive(
    HttpRequest *, HttpResponseData *response)
{
    const QVariantMap body = jsonBody();
    const QString styleId = body.value(u"citationStyleUrl"_s).toString();
    if (styleId.isEmpty()) {
        response->replyWithJsonError(400, noStyleError);
        return;
    }
    // Claimed before the old formatter is retired: a request refused as busy must leave the run in
    // progress alone.
    if (!beginAsyncResponse(response, Pending::Formatting))
        return;
    retireFormatter();
    WordProcessorFormatter *formatter = newFormatter();
    m_formatter = formatter;
    formatter->setCitationStyle(styleId);
    // completeFormatting passes each citation's field code on under "citationCluster", so it has
    // to be the JSON form.
    formatter->setReturnJsonFieldCode(true);
    // Connected before the start, since a result emitted without a connection would be lost and
    // the reply would stay parked.
    connect(formatter, &WordProcessorFormatter::formattingComplete, this,
        &CitationHttpCommand::formattingComplete);
    connect(formatter, &WordProcessorFormatter::formattingFailed, this,
        &CitationHttpCommand::formattingFailed);

    // Every object yields a cluster, even one with neither key, so positions in this list match
    // those in the request.
    QList<CitationCluster::Pointer> clusters;
    const QVariantList objects = body.value(u"citationClusters"_s).toList();
    clusters.reserve(objects.size());
    for (const QVariant &object : objects)
        clusters.append(clusterFromVariantMap(object.toMap()));
    formatter->startFormatting(clusters);
}

void CitationHttpCommand::citationChoose_Interactive(HttpRequest *, HttpResponseData *response)
{
    if (!beginAsyncResponse(response, Pending::Cluster))
        return;
    const QVariantMap body = jsonBody();
    // An empty field code and no shown text: the editor starts with nothing cited. The reply
    // follows in citationClusterUpdated.
    const CitationCluster::Pointer cluster = CitationCluster::Pointer::create(
        QString(), QString(), m_server->documentsModel(), m_server->userAccount());
    m_server->launchCitationEditor(body.value(u"citationEditorHint"_s).toString(), cluster,
        m_server->nextConnectionId(), windowIdFromVariant(body.value(u"sourceWindowId"_s)));
}

void CitationHttpCommand::citationEdit_Interactive(HttpRequest *, HttpResponseData *response)
{
    const QVariantMap body = jsonBody();
    const CitationCluster::Pointer cluster = clusterFromVariantMap(body);
    if (cluster->citations().isEmpty()) {
        response->replyWithJsonError(400, u"No citations specified to edit"_s);
        return;
    }
    if (!beginAsyncResponse(response, Pending::Cluster))
        return;
    m_server->launchCitationEditor(body.value(u"citationEditorHint"_s).toString(), cluster,
        m_server->nextConnectionId(), windowIdFromVariant(body.value(u"sourceWindowId"_s)));
}

// Answers before it returns, without parking a reply, so it also works while an interactive
// request is waiting.
void CitationHttpCommand::citationUpdate_Interactive(HttpRequest *, HttpResponseData *response)
{
    const CitationCluster::Pointer cluster = clusterFromVariantMap(jsonBody());
    if (cluster->citations().isEmpty()) {
        response->replyWithJsonError(400, u"No citations specified to update"_s);
        return;
    }
    LOG_ASSERT(m_server, return );
    // A formatter of its own: the one of a waiting formatting request stays untouched.
    WordProcessorFormatter formatter(m_server->duplicateDocumentsFinder(), m_server,
        m_server->documentsModel(), m_server->userAccount(), m_server->nextConnectionId(),
        m_server->stylesFetcher(), m_server->remoteDataStore());
    // The prompt works on the shared cluster, so any change it makes is in the JSON written next.
    formatter.promptForManualEdit(cluster);
    response->replyWithJson(200, QVariantMap { { u"citationCluster"_s, cluster->jsonData() } });
}

// Only asks for a style; citationStyleSelected sends the reply.
void CitationHttpCommand::citationStyleChoose_Interactive(HttpRequest *, HttpResponseData *response)
{
    if (!beginAsyncResponse(response, Pending::Style))
        return;
    m_server->emitRequestCitationStyle(
        jsonBody().value(u"currentStyleUrl"_s).toString(), m_server->nextConnectionId());
}

void CitationHttpCommand::citationStyle_getNameFromUrl(HttpRequest *, HttpResponseData *response)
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

void CitationHttpCommand::allowSetFocus(HttpRequest *, HttpResponseData *response)
{
    if (jsonBody().value(u"processId"_s).toLongLong() == 0) {
        response->replyWithJsonError(400, u"Process ID not specified or invalid."_s);
        return;
    }
    response->replyWithJson(200, QVariantMap { { u"success"_s, true } });
}

void CitationHttpCommand::citationStyles_Default(HttpRequest *, HttpResponseData *response)
{
    QVariantList styles;
    const QList<CslStyles::StyleInformation> recent = CslStyles::instance()->recentlyUsedStyles();
    for (const CslStyles::StyleInformation &style : recent)
        styles.append(QVariantMap { { u"title"_s, style.title }, { u"url"_s, style.id } });
    response->replyWithJson(200, QVariantMap { { u"citationStyles"_s, styles } });
}

// Folds the clusters into an empty one in request order, so the first citation of a document
// decides its options. Fields citing A, B and then B, C give A, B, C, with B as the first field
// has it. One unreadable cluster refuses the whole request, and no list at all gives an empty
// citation.
void CitationHttpCommand::citationsMerge(HttpRequest *, HttpResponseData *response)
{
    const CitationCluster::Pointer merged
        = CitationCluster::emptyCluster(m_server ? m_server->userAccount() : Account());
    const QVariantList objects = jsonBody().value(u"citationClusters"_s).toList();
    for (const QVariant &object : objects) {
        const CitationCluster::Pointer cluster = clusterFromVariantMap(object.toMap());
        // Merged without its works, an unreadable field would vanish from the document.
        if (cluster->containsError()) {
            response->replyWithJsonError(400, cluster->lastError());
            return;
        }
        merged->merge(*cluster);
    }
    response->replyWithJson(200, QVariantMap { { u"citationCluster"_s, merged->jsonData() } });
}

void CitationHttpCommand::citationUndoManualFormat(HttpRequest *, HttpResponseData *response)
{
    const CitationCluster::Pointer cluster = clusterFromVariantMap(jsonBody());
    // An unreadable field answered with an empty citation would be written over with it.
    if (cluster->containsError()) {
        response->replyWithJsonError(400, cluster->lastError());
        return;
    }
    cluster->setAutomaticFormatting();
    response->replyWithJson(200, QVariantMap { { u"citationCluster"_s, cluster->jsonData() } });
}

void CitationHttpCommand::getUserAccount(HttpRequest *, HttpResponseData *response)
{
    const QString key = m_server ? m_server->userAccount().databaseKey() : QString();
    response->replyWithJson(200, QVariantMap { { u"account"_s, key } });
}

void CitationHttpCommand::setWordProcessor(HttpRequest *, HttpResponseData *response)
{
    const QVariantMap body = jsonBody();
    // Only the presence of the keys is required; an empty version is accepted and later left out
    // of the label.
    if (!body.contains(u"wordProcessor"_s) || !body.contains(u"version"_s)) {
        response->replyWithJsonError(
            400, u"Request body must contain \"wordProcessor\" and \"version\" keys"_s);
        return;
    }
    m_wordProcessorName = body.value(u"wordProcessor"_s).toString();
    m_wordProcessorVersion = body.value(u"version"_s).toString();
    response->replyWithJson(200, QVariantMap());
}

void CitationHttpCommand::testGetCitationClusterFromUuid(HttpRequest *, HttpResponseData *response)
{
    const QString uuid = jsonBody().value(u"documentUuid"_s).toString();
    DocumentsModel *model = m_server ? m_server->documentsModel() : nullptr;
    const Document::Pointer document = model ? model->documentFromUuid(uuid) : nullptr;
    if (!document) {
        response->replyWithJsonError(404, u"Document with UUID %1 doesn't exist"_s.arg(uuid));
        return;
    }
    // A document was found, so the model and with it the server exist, and m_server needs no test
    // here. The spelled-out list type selects the constructor for documents over the one for cited
    // documents.
    const CitationCluster cluster(QList<Document::Pointer> { document }, m_server->userAccount());
    response->replyWithJson(200, QVariantMap { { u"citationCluster"_s, cluster.jsonData() } });
}

// What a chosen style does depends on what is waiting. A formatting request is resumed in it, a
// style request is answered with it or, after a failed run, turned into a formatting request, and
// otherwise the choice is ignored.
void CitationHttpCommand::citationStyleSelected(const QString &styleId)
{
    if (m_pending == Pending::Formatting) {
        // The formatter asked for another style: the choice resumes it, and its result answers.
        if (m_formatter) {
            m_formatter->setCitationStyle(styleId);
            m_formatter->getFormattedCitationsAndBibliography3();
        }
        return;
    }
    if (m_pending != Pending::Style)
        return;
    if (m_formatter && m_formatterFailed) {
        // The style the plug-in asked for after a failed formatting: the document of that run
        // is formatted in it, and the formatting reply answers.
        m_pending = Pending::Formatting;
        // The pending kind and this flag change before the run resumes: completeFormatting accepts
        // a result only while formatting is pending, and a second choice must not take the run for
        // a failed one again.
        m_formatterFailed = false;
        m_formatter->setCitationStyle(styleId);
        m_formatter->getFormattedCitationsAndBibliography3();
        return;
    }
    finishAsyncResponse(200, { { u"citationStyleUrl"_s, styleId } });
}

// Answers a choose or edit request with the cluster the user settled on. A null cluster leaves the
// request waiting, whereas one without citations is the answer "cancelled": it is sent back but
// not recorded as documents sent to the word processor.
void CitationHttpCommand::citationClusterUpdated(const CitationCluster::Pointer &cluster)
{
    if (m_pending != Pending::Cluster || !cluster)
        return;
    if (!cluster->citations().isEmpty() && m_server && m_server->remoteDataStore()
        && m_server->remoteDataStore()->eventLog()) {
        // Name "W" with version "2" gives the label "W 2"; without a version it stays "W".
        QString label = m_wordProcessorName;
        if (!m_wordProcessorVersion.isEmpty())
            label += u' ' + m_wordProcessorVersion;
        EventUtils::recordSendDocumentsToTextProcessor(
            m_server->remoteDataStore()->eventLog(), label, cluster->documents());
    }
    finishAsyncResponse(
        200, { { u"citationCluster"_s, QJsonObject::fromVariantMap(cluster->jsonData()) } });
}

// The formatter whose signal is being handled. Outside a signal sender() is null, and the current
// formatter stands in, so that the comparison made by the callers' helpers passes and the pending
// kind alone decides.
WordProcessorFormatter *CitationHttpCommand::completingFormatter() const
{
    if (auto *formatter = qobject_cast<WordProcessorFormatter *>(sender()))
        return formatter;
    return m_formatter;
}

void CitationHttpCommand::formattingComplete(const QString &styleId,
    const QVector<WordProcessorFormatter::FormattedCitation> &citations,
    const QString &bibHtmlFile)
{
    completeFormatting(completingFormatter(), styleId, citations, bibHtmlFile);
}

void CitationHttpCommand::formattingFailed(int citationIndex, const QString &errorMessage)
{
    failFormatting(completingFormatter(), citationIndex, errorMessage);
}

void CitationHttpCommand::completeFormatting(WordProcessorFormatter *formatter,
    const QString &styleId, const QVector<WordProcessorFormatter::FormattedCitation> &citations,
    const QString &bibHtmlFile)
{
    // A result from a formatter that has been replaced, or one that comes after the client left,
    // has no reply to go to.
    if (formatter != m_formatter || m_pending != Pending::Formatting)
        return;
    // The clusters' JSON, most of the reply, is already variants.
    QVariantList clusters;
    clusters.reserve(citations.size());
    for (const WordProcessorFormatter::FormattedCitation &citation : citations) {
        clusters.append(QVariantMap {
            { u"citationCluster"_s, citation.fieldCode }, { u"formattedText"_s, citation.text } });
    }
    finishAsyncResponseFromVariants(200,
        QVariantMap { { u"citationStyleUrl"_s, styleId }, { u"citationClusters"_s, clusters },
            { u"bibliography"_s, bibHtmlFile } });
    // Not deleted here: the formatter is still emitting.
    retireFormatter();
}

// Answers a failed run with 400 but keeps its formatter, unlike a completed one, so that a style
// chosen next can resume it. Index 2 adds "citationIndex": 2 and leaves the failed flag off, so
// the next style request gets just the style. Index -1 names no citation: the key is left out, the
// flag is set, and the next style chosen formats the same document again.
void CitationHttpCommand::failFormatting(
    WordProcessorFormatter *formatter, int citationIndex, const QString &errorMessage)
{
    if (formatter != m_formatter || m_pending != Pending::Formatting)
        return;
    QJsonObject body { { u"error"_s, tr("Citation formatting failed: %1").arg(errorMessage) } };
    if (citationIndex >= 0)
        body.insert(u"citationIndex"_s, citationIndex);
    // A cluster that could not be read ended the run before the later ones were kept.
    m_formatterFailed = citationIndex < 0;
    // Comes last because completing may run the next request, which must already see the flag.
    finishAsyncResponse(400, body);
}
