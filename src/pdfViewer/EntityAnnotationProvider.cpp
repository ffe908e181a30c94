/*
 * Asks the enrichment service for a file's contents and named entities, turns the records into
 * annotation trees and publishes them as a flat, filtered collection. fetch() resets the state and
 * calls tryFetch(), which answers from the cache or sends a request for each kind still missing. A
 * request reports its result or failure first and its end afterwards; a "not ready" failure starts
 * the timer, which leads back to tryFetch(). Once no request is pending and the timer is idle,
 * requestFinished() offers the annotations to the cache and ends the fetch.
 */
#include "EntityAnnotationProvider.h"

#include <data/records/AnnotationCollection.h>
#include <data/records/ApiError.h>
#include <data/store/ApplicationOAuth2.h>
#include <localData/EntityAnnotationCache.h>
#include <openapi/OpenApiEnrichmentsRequest.h>
#include <shared/DebugLog.h>
#include <shared/GlobalSettings.h>
#include <shared/Settings.h>

#include <QDebug>
#include <QMetaEnum>
#include <QUrlQuery>

#include <algorithm>
#include <functional>

using namespace Qt::StringLiterals;

namespace {

// The entity type of each "type" text of the service; the whole text, case-sensitively.
const QHash<QString, EntityAnnotation::EntityType> &enrichmentTypes()
{
    // Built once, on the first call. The keys include the leading dot, so "Table" without it would
    // not be found.
    static const QHash<QString, EntityAnnotation::EntityType> types {
        { u".Outline"_s, EntityAnnotation::Outline },
        { u".Paragraph"_s, EntityAnnotation::Outline },
        { u".Title"_s, EntityAnnotation::Outline },
        { u".Section"_s, EntityAnnotation::Outline },
        { u".Table"_s, EntityAnnotation::Table },
        { u".Figure"_s, EntityAnnotation::Figure },
        { u".NamedEntity"_s, EntityAnnotation::SystemEntity },
    };
    return types;
}

bool isNotReadyAnswer(const ApiError &error)
{
    // Both are success codes in HTTP, accepted and no content, but they arrive here as errors
    // because they bring no result.
    const int status = error.networkError().httpStatus();
    return status == 202 || status == 204;
}

} // namespace

EntityAnnotationProvider::EntityAnnotationProvider(QObject *parent)
    : QObject(parent)
    , m_requestFactory(QSharedPointer<WithFunctionFactory<OApiRequestEnrichments,
              QSharedPointer<OApiRequestEnrichments> (*)()>>::create(&createDefaultRequest))
    , m_collection(QSharedPointer<AnnotationCollection>::create())
    , m_pollTimer(std::make_unique<QTimer>())
{
    // Each start allows one further attempt. Once it has fired, the timer is no longer active,
    // which requestFinished() reads as no retry being due.
    m_pollTimer->setSingleShot(true);
    m_pollTimer->setInterval(1000);
    connect(m_pollTimer.get(), &QTimer::timeout, this, &EntityAnnotationProvider::tryFetch);
}

EntityAnnotationProvider::~EntityAnnotationProvider()
{
    // Late answers of requests that others may still hold must not reach a destroyed provider.
    for (const QSharedPointer<OApiRequestEnrichments> &request : std::as_const(m_pendingRequests))
        request->disconnect(this);
}

void EntityAnnotationProvider::fetch(const QString &fileHash, FetchTypes types)
{
    // The same fetch asked for again while it runs goes on. Cancelling requests only to send
    // them again costs a round trip, and the toolkit hands a failure that was already on its way
    // to the cancelled reply as a second error.
    if (m_fetching && !fileHash.isEmpty() && fileHash == m_fileHash && types == m_fetchTypes)
        return;
    for (const QSharedPointer<OApiRequestEnrichments> &request : std::as_const(m_pendingRequests)) {
        // Disconnected before the cancel, so that a signal sent by cancel() can neither add an
        // error to the new fetch nor let requestFinished() change the list during this loop.
        request->disconnect(this);
        m_requestKinds.remove(request.data());
        request->cancel();
    }
    m_pendingRequests.clear();
    m_annotations.clear();
    m_collection->clear();

    m_fileHash = fileHash;
    m_pollAttempts = 0;
    m_pollTimer->stop();
    m_fetchErrors.clear();
    m_fetchTypes = types;
    m_answeredTypes = {};

    // If a replaced fetch was still running, the flag is already set and fetchStarted() is not
    // emitted a second time.
    setFetching(true);
    if (!m_fileHash.isEmpty()) {
        tryFetch();
        return;
    }
    // An empty hash names no file to ask for, so the fetch ends at once with an empty collection.
    rebuildCollection();
    setFetching(false);
}

QList<ApiError> EntityAnnotationProvider::fetchErrors() const
{
    return m_fetchErrors;
}

QVector<QSharedPointer<EntityAnnotation>> EntityAnnotationProvider::allEntities(
    const Option<EntityTypes> &types) const
{
    // An unset option returns all top-level annotations, while a set but empty list returns none.
    // The filter of setFilter() plays no part here, and a matching child below a parent of another
    // type is not found.
    if (!types)
        return m_annotations;
    QVector<QSharedPointer<EntityAnnotation>> kept;
    for (const QSharedPointer<EntityAnnotation> &annotation : m_annotations) {
        if (types->contains(annotation->entityType()))
            kept.append(annotation);
    }
    return kept;
}

void EntityAnnotationProvider::setFilter(const Option<EntityTypes> &filter)
{
    m_filter = filter;
    // m_annotations stays unfiltered, so a wider filter brings annotations back without a new
    // fetch.
    rebuildCollection();
}

void EntityAnnotationProvider::setFetching(bool fetching)
{
    // Without this check a repeated call would emit a start or an end that has no counterpart.
    if (m_fetching == fetching)
        return;
    m_fetching = fetching;
    if (fetching)
        Q_EMIT fetchStarted();
    else
        Q_EMIT fetchFinished();
}

void EntityAnnotationProvider::setRequestFactory(
    const QSharedPointer<Factory<OApiRequestEnrichments>> &factory)
{
    m_requestFactory = factory;
}

void EntityAnnotationProvider::setPollingInterval(int msec)
{
    m_pollTimer->setInterval(msec);
}

void EntityAnnotationProvider::tryFetch()
{
    // Looked up on every attempt, so an entry stored since the last one also ends the polling. A
    // hit emits fetchFinished() without the signal for the single kinds.
    if (m_cache && !m_fileHash.isEmpty()) {
        if (const Option<EntityAnnotationCache::Entry> cached = m_cache->fetch(m_fileHash)) {
            // The whole result: it replaces what earlier attempts of this fetch brought.
            m_annotations = cached->annotations;
            rebuildCollection();
            setFetching(false);
            return;
        }
    }

    // Only attempts that go past the cache count towards the poll limit.
    ++m_pollAttempts;
    // A kind that already has its answer is not asked for again: its annotations are in.
    const FetchTypes missing = m_fetchTypes & ~m_answeredTypes;
    // With FetchAll (3) wanted and FetchContents (1) answered, missing is 3 & ~1 = 2, so only the
    // entities are requested.
    if (missing.testFlag(FetchContents))
        sendRequest(FetchContents);
    if (missing.testFlag(FetchEntities))
        sendRequest(FetchEntities);
    setFetching(!m_pendingRequests.isEmpty());
}

void EntityAnnotationProvider::sendRequest(FetchType type)
{
    const QSharedPointer<OApiRequestEnrichments> request = m_requestFactory->create();
    LOG_ASSERT(request, return );
    // The lambdas capture the plain pointer: a shared pointer held by the request's own connection
    // would keep the request alive. The same pointer is the key in m_requestKinds.
    OApiRequestEnrichments *raw = request.data();
    if (type == FetchContents) {
        connect(raw, &OApiRequestEnrichments::tocResult, this,
            &EntityAnnotationProvider::contentsFetchSuccess);
        connect(raw, &OApiRequestEnrichments::tocFailed, this,
            [this, raw](const ApiError &error) { requestFailed(raw, error); });
    } else {
        connect(raw, &OApiRequestEnrichments::entitiesResult, this,
            &EntityAnnotationProvider::entityFetchSuccess);
        connect(raw, &OApiRequestEnrichments::entitiesFailed, this,
            [this, raw](const ApiError &error) { requestFailed(raw, error); });
    }
    connect(raw, &OpenApiRequest::finished, this, [this, raw] { requestFinished(raw); });
    // Recorded before the call, so that a request that answers at once finds its kind.
    m_pendingRequests.append(request);
    m_requestKinds.insert(raw, type);
    if (type == FetchContents)
        raw->toc(m_fileHash);
    else
        raw->entities(m_fileHash);
}

void EntityAnnotationProvider::contentsFetchSuccess(const OApiEnrichmentContentsFetchResult &result)
{
    // Set even when the list is empty, so an empty answer is not asked for again. The collection
    // is not touched here; requestFinished() rebuilds it.
    m_answeredTypes |= FetchContents;
    const OApiEnrichmentContentsFetchResult::ElementsList elements = result.elements();
    for (const OApiEnrichmentAnnotation &record : elements) {
        if (auto annotation = convertEnrichmentAnnotation(m_fileHash, record))
            m_annotations.append(annotation);
    }
}

void EntityAnnotationProvider::entityFetchSuccess(const OApiEnrichmentEntitiesFetchResult &result)
{
    m_answeredTypes |= FetchEntities;
    const OApiEnrichmentEntitiesFetchResult::EntitiesList entities = result.entities();
    for (const OApiEnrichmentEntity &item : entities) {
        // Appended to whatever the contents answer has already brought, so the order of the
        // top-level annotations follows the order in which the answers arrive.
        if (auto annotation = convertEnrichmentAnnotation(m_fileHash, item.entity()))
            m_annotations.append(annotation);
    }
}

void EntityAnnotationProvider::requestFailed(OApiRequestEnrichments *request, const ApiError &error)
{
    // With a limit of 3, a "not ready" after attempt 1 or 2 starts the timer; after attempt 3 it
    // is recorded as an error. A limit of 0, or a value that is not a number, turns polling off.
    const int pollLimit = Settings::global()->value(Settings::Debug_EnrichmentPollLimit).toInt();
    if (isNotReadyAnswer(error) && pollLimit > m_pollAttempts) {
        // The kind stays unanswered, so the next attempt requests it again. A second "not ready"
        // restarts the running timer, and both kinds then share one attempt.
        m_pollTimer->start();
        return;
    }
    // A final failure counts as an answer, so a retry for the other kind does not repeat this one.
    // The lookup needs the entry that requestFinished() removes, so the failure must be handled
    // before the end of the request.
    m_answeredTypes |= m_requestKinds.value(request);
    qInfo() << "Enrichments of" << m_fileHash << "not fetched:" << error.toString();
    m_fetchErrors.append(error);
}

void EntityAnnotationProvider::requestFinished(OApiRequestEnrichments *request)
{
    QSharedPointer<OApiRequestEnrichments> kept; // lives until the end of this step
    for (qsizetype i = 0; i < m_pendingRequests.size(); ++i) {
        if (m_pendingRequests.at(i).data() == request) {
            kept = m_pendingRequests.takeAt(i);
            break;
        }
    }
    // Removed together with the request, because a later request could be created at the same
    // address and would find the old kind.
    const FetchType kind = m_requestKinds.take(request);
    // Rebuilt before the signal, so that its receivers already see the new annotations. The signal
    // also follows a failure or a "not ready", and so does not mean that the kind has its result.
    rebuildCollection();
    Q_EMIT fetchFinished(kind);

    if (!m_pendingRequests.isEmpty() || m_pollTimer->isActive())
        return;
    // What the service answered is kept, a failure or "not ready" included, so that the file is
    // not asked for again. A service that was never reached answered nothing: kept, its empty
    // result would stand for the file until the program ends, also once the computer is online.
    const bool unanswered = std::any_of(m_fetchErrors.cbegin(), m_fetchErrors.cend(),
        [](const ApiError &error) { return error.networkError().isConnectionError(); });
    // A single connection failure keeps the whole fetch out of the cache, even if the other kind
    // was answered.
    if (m_cache && !m_fileHash.isEmpty() && !unanswered)
        m_cache->insert(m_fileHash, EntityAnnotationCache::Entry { m_annotations });
    setFetching(false);
}

void EntityAnnotationProvider::rebuildCollection()
{
    m_collection->clear();
    // A std::function, because a lambda cannot name itself to recurse. It captures itself by
    // reference and so must not outlive this call.
    const std::function<void(const QSharedPointer<EntityAnnotation> &)> visit
        = [this, &visit](const QSharedPointer<EntityAnnotation> &annotation) {
              if (!m_filter || m_filter->contains(annotation->entityType()))
                  m_collection->addAnnotation(annotation);
              // Children are visited even when the filter rejects their parent: with a filter for
              // tables, a table below an outline entry is added and the entry is not.
              const QList<QSharedPointer<EntityAnnotation>> children = annotation->children();
              for (const QSharedPointer<EntityAnnotation> &child : children)
                  visit(child);
          };
    for (const QSharedPointer<EntityAnnotation> &annotation : std::as_const(m_annotations))
        visit(annotation);
}

QUrl EntityAnnotationProvider::catalogueSearchUrl(const QString &label)
{
    QUrl url;
    url.setScheme(u"https"_s);
    // The setting has to hold a bare host name, as the scheme and the path are set separately.
    url.setHost(Settings::global()->value(Settings::QuilleryWeb_Server).toString());
    url.setPath(u"/research-papers/search"_s);
    QUrlQuery query;
    query.addQueryItem(u"query"_s, label);
    url.setQuery(query);
    return url;
}

QSharedPointer<EntityAnnotation> EntityAnnotationProvider::convertEnrichmentAnnotation(
    const QString &fileHash, const OApiEnrichmentAnnotation &record)
{
    const OApiEnrichmentAnnotation::PositionsList positions = record.positions();
    // A record rejected here or by the next check is lost with all its children, since those are
    // converted only at the end.
    if (positions.isEmpty()) {
        qWarning() << "Missing position list for annotation";
        return {};
    }
    if (record.label().isEmpty() && record.normalized().isEmpty()) {
        qWarning() << "No label for entity annotation";
        return {};
    }

    auto annotation = QSharedPointer<EntityAnnotation>::create(
        QString(), fileHash, QString(), QDateTime(), Annotation::Linked);
    annotation->setLabel(record.label());
    annotation->setContentXml(record.data());
    // OtherEntity serves as the mark for a type missing from the table; further down it leads to a
    // warning and is replaced by Outline.
    annotation->setEntityType(
        enrichmentTypes().value(record.type(), EntityAnnotation::OtherEntity));
    annotation->setEntityUri(record.uri());
    annotation->setClassLabel(record.classlabel());
    annotation->setDescription(record.description());
    annotation->setLocalId(record.id());
    // The normalized text wins over the label and must be set before the search address is built
    // from it: with label "p53" and normalized "TP53", both the annotation and the search use
    // "TP53".
    if (!record.normalized().isEmpty())
        annotation->setLabel(record.normalized());

    if (annotation->entityType() == EntityAnnotation::OtherEntity) {
        qWarning() << "Unknown annotation type" << record.type();
        annotation->setEntityType(EntityAnnotation::Outline);
    }
    if (annotation->entityType() == EntityAnnotation::SystemEntity
        && annotation->entityUri().isEmpty()) {
        qWarning() << "Missing URI for system entity annotation" << annotation->label();
        annotation->setEntityUri(catalogueSearchUrl(annotation->label()).toString());
    }

    QList<PdfRect> region;
    region.reserve(positions.size());
    for (const OApiEnrichmentRegion &position : positions) {
        const OApiEnrichmentBoundingBox box = position.boundingbox();
        // The service gives two corners, the rectangle wants a corner and a size: x from 10 to 60
        // and y from 20 to 35 become the point (10, 20) and the size 50 by 15.
        region.append(PdfRect(int(position.pageid()), QPointF(box.minx(), box.miny()),
            QSizeF(box.maxx() - box.minx(), box.maxy() - box.miny())));
    }
    annotation->setRegion(region);

    const OApiEnrichmentAnnotation::ChildrenList children = record.children();
    for (const OApiEnrichmentAnnotation &child : children) {
        // Children go through the same checks at every depth; a rejected child is left out and its
        // parent stays.
        if (auto converted = convertEnrichmentAnnotation(fileHash, child))
            annotation->addChild(converted);
    }
    return annotation;
}

QSharedPointer<OApiRequestEnrichments> createDefaultRequest()
{
    // No parent: the shared pointer owns it, and deletes it later when events may be queued.
    return QSharedPointer<OApiRequestEnrichments>(
        new OpenApiEnrichmentsRequest(ApplicationOAuth2::session()), &QObject::deleteLater);
}

QString annotListSummary(const QVector<QSharedPointer<EntityAnnotation>> &annotations)
{
    QHash<EntityAnnotation::EntityType, int> counts;
    for (const QSharedPointer<EntityAnnotation> &annotation : annotations)
        ++counts[annotation->entityType()];
    const QMetaEnum names = QMetaEnum::fromType<EntityAnnotation::EntityType>();
    QStringList parts;
    // A QHash has no fixed order, so the parts may come in any order. An empty list gives an empty
    // text.
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        parts.append(
            u"%1 %2s"_s.arg(it.value()).arg(QString::fromLatin1(names.valueToKey(it.key()))));
    return parts.join(u", "_s);
}
