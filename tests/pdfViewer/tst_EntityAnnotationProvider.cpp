/*
 * Runs EntityAnnotationProvider against a scripted HTTP service and checks what it converts,
 * filters, caches, polls for and reports. init() creates the service and points the program-wide
 * API settings at it, so a test queues answers per path, starts a fetch and waits for the
 * fetchFinished signal without arguments. JSON built by the helpers reaches the provider either
 * through such an answer or, in the conversion tests, directly through
 * convertEnrichmentAnnotation(). What was asked for is checked through the paths the service saw
 * or through a factory that counts requests. Endpoint and poll limit are shared by the whole
 * process, which is why they are set again before every test.
 */
#include "EnrichmentStandIn.h"

#include <data/records/AnnotationCollection.h>
#include <data/records/ApiError.h>
#include <localData/EntityAnnotationCache.h>
#include <openapi/OpenApiEnrichmentsRequest.h>
#include <openapi/OpenApiQueryFactory.h>
#include <pdfViewer/EntityAnnotationProvider.h>
#include <shared/Factory.h>
#include <shared/GlobalSettings.h>
#include <shared/Settings.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTest>
#include <QUrlQuery>

using namespace Qt::StringLiterals;

namespace {

const QString fileHash = u"0123456789abcdef0123456789abcdef01234567"_s;
const QString tocPath = u"/enrichments/toc/%1/"_s.arg(fileHash);
const QString entitiesPath = u"/enrichments/entities/%1/system/"_s.arg(fileHash);

// Builds one annotation in the service's JSON form. The id is fixed at 7, which conversion()
// expects back as localId(). The box is given by its corners, so x 10 to 110 and y 700 to 720
// become QRectF(10, 700, 100, 20) after conversion.
QJsonObject record(const QString &type, const QString &label, int page = 1)
{
    QJsonObject box { { u"minx"_s, 10 }, { u"miny"_s, 700 }, { u"maxx"_s, 110 },
        { u"maxy"_s, 720 } };
    return QJsonObject { { u"id"_s, 7 }, { u"type"_s, type }, { u"label"_s, label },
        { u"positions"_s,
            QJsonArray { QJsonObject { { u"pageId"_s, page }, { u"boundingBox"_s, box } } } } };
}

// The record as the enrichments request reads it from an answer.
OApiEnrichmentAnnotation readAnnotation(const QJsonObject &json)
{
    bool ok = false;
    QString error;
    const OApiEnrichmentAnnotation read
        = OApiEnrichmentAnnotation::fromQVariant(json.toVariantMap(), &ok, error);
    // A record that cannot be read is a mistake in the test data and not a result to compare, so
    // the whole run ends here.
    if (!ok)
        qFatal("unreadable annotation: %s", qPrintable(error));
    return read;
}

// The body of a contents answer: the annotations stand directly in the "elements" list, unlike in
// entities(), where each is wrapped once more.
QByteArray contents(const QJsonArray &elements)
{
    return QJsonDocument(QJsonObject { { u"elements"_s, elements } }).toJson();
}

// The body of an entities answer: each annotation sits under the key "entity" in an object of its
// own. The records have no uri, so converting them logs the "Missing URI" warning that
// conversion_data() expects.
QByteArray entities(const QStringList &labels)
{
    QJsonArray list;
    for (const QString &label : labels)
        list.append(QJsonObject { { u"entity"_s, record(u".NamedEntity"_s, label) } });
    return QJsonDocument(QJsonObject { { u"entities"_s, list } }).toJson();
}

// Keeps the order of the annotations, so comparing the result checks the order as well, which
// collected() does not.
QStringList labels(const QVector<QSharedPointer<EntityAnnotation>> &annotations)
{
    QStringList result;
    for (const auto &annotation : annotations)
        result.append(annotation->label());
    return result;
}

// Makes the provider's requests as the program does, and counts them.
class CountingFactory final : public Factory<OApiRequestEnrichments>
{
public:
    QSharedPointer<OApiRequestEnrichments> create() override
    {
        // Counts requests when they are made, so one that is dropped before its answer arrives
        // still shows.
        ++made;
        // With deleteLater as the deleter the request is destroyed from the event loop. The last
        // pointer can then be let go inside a slot called by the request's own signal without
        // destroying the object while it is still emitting.
        return QSharedPointer<OApiRequestEnrichments>(
            new OpenApiEnrichmentsRequest(nullptr), &QObject::deleteLater);
    }
    int made = 0;
};

// Labels in the provider's annotation collection, which holds what the filter lets through, nested
// entries included. They are sorted so that the tests do not depend on the collection's order.
QStringList collected(const EntityAnnotationProvider &provider)
{
    QStringList result;
    const auto members = provider.annotations()->allAnnotations();
    // The cast is not checked at run time: it relies on this collection holding only
    // EntityAnnotation objects.
    for (const Annotation::Pointer &member : members)
        result.append(member.staticCast<EntityAnnotation>()->label());
    result.sort();
    return result;
}

} // namespace

// QTest calls init() before and cleanup() after every test function, and for data-driven tests
// around every row, so queued answers and recorded paths never carry over from one case to the
// next.
class TestEntityAnnotationProvider : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void conversion_data();
    void conversion();
    void conversionKeepsPositionsAndChildren();
    void filterWalksNestedEntries();
    void emptyHashFinishesAtOnce();
    void fetchAllThenFromCache();
    void notReadyAnswers_data();
    void notReadyAnswers();
    void laterAttemptAsksOnlyForMissingKinds();
    void newFetchDropsTheOldOne();
    void sameFetchWhileRunningGoesOn();
    void failureSaysWhatFailed();
    void summary();

private:
    // Valid from init() to cleanup(). It answers by path and remembers the paths asked for, in
    // order.
    EnrichmentStandIn *m_service = nullptr;
};

void TestEntityAnnotationProvider::init()
{
    m_service = new EnrichmentStandIn; // deleted in cleanup()
    // With no endpoint of their own, the enrichments go to the JSON API's server.
    Settings::global()->remove(Settings::Debug_EnrichmentsServiceEndpoint);
    // Scheme, host and port come from the running service, so this has to follow its creation.
    const QUrl endpoint(m_service->endpoint());
    OpenApiQueryFactory::setOpenApiScheme(endpoint.scheme());
    OpenApiQueryFactory::setOpenApiServer(endpoint.host());
    OpenApiQueryFactory::setOpenApiPort(endpoint.port());
    // With a limit of 1 a "not ready" answer ends the fetch after one attempt. Tests that need
    // polling raise the limit and need not put it back, because this line runs again before the
    // next test.
    Settings::global()->setValue(Settings::Debug_EnrichmentPollLimit, 1, Settings::SessionOnly);
}

void TestEntityAnnotationProvider::cleanup()
{
    delete m_service;
    m_service = nullptr;
    // These values are static and outlive the service, so without the reset they would go on
    // naming a server that no longer exists.
    OpenApiQueryFactory::setOpenApiScheme(QString());
    OpenApiQueryFactory::setOpenApiServer(QString());
    OpenApiQueryFactory::setOpenApiPort(0);
}

void TestEntityAnnotationProvider::conversion_data()
{
    QTest::addColumn<QJsonObject>("json");
    QTest::addColumn<bool>("kept");
    // Read only for rows that are kept: conversion() returns before it looks at type and label
    // when no annotation was made, so dropped rows just fill these two columns.
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("label");
    // The start of the one warning the conversion must log, or empty if the row expects none.
    QTest::addColumn<QString>("warning");

    const QList<QPair<QString, EntityAnnotation::EntityType>> table {
        { u".Outline"_s, EntityAnnotation::Outline },
        { u".Paragraph"_s, EntityAnnotation::Outline },
        { u".Title"_s, EntityAnnotation::Outline },
        { u".Section"_s, EntityAnnotation::Outline },
        { u".Table"_s, EntityAnnotation::Table },
        { u".Figure"_s, EntityAnnotation::Figure },
        { u".NamedEntity"_s, EntityAnnotation::SystemEntity },
        // Unknown or differently written types become outline entries.
        { u".Equation"_s, EntityAnnotation::Outline },
        { u".table"_s, EntityAnnotation::Outline },
        { QString(), EntityAnnotation::Outline },
    };
    for (const auto &[type, entityType] : table) {
        // The type also decides the warning. ".NamedEntity" warns because record() sets no uri,
        // while ".Equation", ".table" and an empty type warn as unknown. Types are matched with
        // their case: ".Table" gives a table silently, ".table" an outline entry with a warning.
        const QString warning = entityType == EntityAnnotation::SystemEntity
            ? u"Missing URI"_s
            : (type.isEmpty() || type.startsWith(u".Equ"_s) || type == u".table"_s
                    ? u"Unknown annotation type"_s
                    : QString());
        QTest::addRow("type \"%s\"", qPrintable(type))
            << record(type, u"Label"_s) << true << int(entityType) << u"Label"_s << warning;
    }

    // When both texts are present, "normalized" replaces the label "dna". The uri is given so that
    // the row logs no "Missing URI" warning.
    QJsonObject normalized = record(u".NamedEntity"_s, u"dna"_s);
    normalized.insert(u"normalized"_s, u"Deoxyribonucleic acid"_s);
    normalized.insert(u"uri"_s, u"https://example.org/dna"_s);
    QTest::newRow("normalized wins") << normalized << true << int(EntityAnnotation::SystemEntity)
                                     << u"Deoxyribonucleic acid"_s << QString();
    // An empty label alone does not drop a record as long as "normalized" has text. The "no label"
    // row below has neither and is dropped.
    QJsonObject onlyNormalized = record(u".Table"_s, QString());
    onlyNormalized.insert(u"normalized"_s, u"Table 2"_s);
    QTest::newRow("only normalized")
        << onlyNormalized << true << int(EntityAnnotation::Table) << u"Table 2"_s << QString();
    QTest::newRow("no label") << record(u".Table"_s, QString()) << false << 0 << QString()
                              << u"No label for entity annotation"_s;
    QJsonObject noPositions = record(u".Table"_s, u"Table 3"_s);
    noPositions.insert(u"positions"_s, QJsonArray());
    QTest::newRow("empty positions")
        << noPositions << false << 0 << QString() << u"Missing position list for annotation"_s;
    // An absent key must end the same way as the empty list above: the same warning and no
    // annotation.
    noPositions.remove(u"positions"_s);
    QTest::newRow("missing positions")
        << noPositions << false << 0 << QString() << u"Missing position list for annotation"_s;
}

void TestEntityAnnotationProvider::conversion()
{
    QFETCH(QJsonObject, json);
    QFETCH(bool, kept);
    QFETCH(QString, warning);
    // ignoreMessage() does more than silence the warning: the test fails if the message does not
    // arrive. It has to be set up before the conversion that logs it.
    if (!warning.isEmpty())
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(u"^"_s + warning));
    const auto annotation = EntityAnnotationProvider::convertEnrichmentAnnotation(
        fileHash, readAnnotation(json));
    QCOMPARE(!annotation.isNull(), kept);
    if (!annotation)
        return;
    QTEST(int(annotation->entityType()), "type");
    QTEST(annotation->label(), "label");
    QCOMPARE(annotation->fileHash(), fileHash);
    QCOMPARE(annotation->localId(), 7);
    // The JSON has no uuid, so the conversion itself has to supply one.
    QVERIFY(!annotation->uuid().isEmpty());
}

void TestEntityAnnotationProvider::conversionKeepsPositionsAndChildren()
{
    // Entities without a uri get a search link on this server. A known host lets the link be
    // checked part by part below.
    Settings::global()->setValue(
        Settings::QuilleryWeb_Server, u"web.example.org"_s, Settings::SessionOnly);
    QJsonObject outline = record(u".Section"_s, u"Results"_s, 0);
    // toArray() returns a copy, so the longer list has to be inserted into the record again before
    // it counts.
    QJsonArray positions = outline.value(u"positions"_s).toArray();
    // This box has its left edge to the right of its right edge: 40 - 50 gives a width of -10,
    // which must come out unchanged in the region.
    positions.append(QJsonObject { { u"pageId"_s, 3 },
        { u"boundingBox"_s,
            QJsonObject {
                { u"minx"_s, 50 }, { u"miny"_s, 80 }, { u"maxx"_s, 40 }, { u"maxy"_s, 100 } } } });
    outline.insert(u"positions"_s, positions);
    // The ampersand would end the query value and cut the search off after "R" if it were not
    // percent-encoded in the link.
    QJsonObject entity = record(u".NamedEntity"_s, u"R&D <b>"_s);
    QJsonObject unlabelled = record(u".Figure"_s, QString());
    outline.insert(u"children"_s, QJsonArray { entity, unlabelled });

    // One warning from each child: the entity has no uri and the figure has no label.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(u"^Missing URI"_s));
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(u"^No label"_s));
    const auto annotation = EntityAnnotationProvider::convertEnrichmentAnnotation(
        fileHash, readAnnotation(outline));
    QVERIFY(annotation);
    // Pages are taken as they come; rectangles are not normalised.
    QCOMPARE(annotation->region(),
        QList<PdfRect>(
            { PdfRect(0, QRectF(10, 700, 100, 20)), PdfRect(3, QRectF(50, 80, -10, 20)) }));

    // The child without a label is left out, but neither its parent nor its sibling goes with it.
    QCOMPARE(annotation->children().size(), 1);
    const QUrl uri(annotation->children().first()->entityUri());
    QCOMPARE(uri.scheme(), u"https"_s);
    QCOMPARE(uri.host(), u"web.example.org"_s);
    QCOMPARE(uri.path(), u"/research-papers/search"_s);
    // Decoding the value again must give back the label exactly, including the ampersand and the
    // angle brackets.
    QCOMPARE(QUrlQuery(uri).queryItemValue(u"query"_s, QUrl::FullyDecoded), u"R&D <b>"_s);
    // Neither init() nor cleanup() touches this setting, so the test removes it itself.
    Settings::global()->remove(Settings::QuilleryWeb_Server);
}

void TestEntityAnnotationProvider::filterWalksNestedEntries()
{
    QJsonObject outline = record(u".Section"_s, u"Methods"_s);
    outline.insert(u"children"_s,
        QJsonArray { record(u".Figure"_s, u"Figure 1"_s), record(u".Table"_s, u"Table 1"_s) });
    m_service->setAnswers(tocPath,
        { { 200,
            contents({ outline, record(u".Table"_s, u"Table 2"_s),
                record(u".Figure"_s, u"Figure 2"_s) }) } });

    EntityAnnotationProvider provider;
    provider.setFilter(EntityAnnotationProvider::EntityTypes { EntityAnnotation::Figure });
    // fetchFinished has two overloads. The one without arguments marks the end of the whole fetch,
    // the one with a FetchType the end of one kind, so the spy has to name which it means.
    QSignalSpy finished(&provider, qOverload<>(&EntityAnnotationProvider::fetchFinished));
    provider.fetch(fileHash, EntityAnnotationProvider::FetchContents);
    QVERIFY(finished.wait());

    // "Figure 1" lies below the section "Methods", which the filter itself rejects: children are
    // examined even when their parent is left out.
    QCOMPARE(collected(provider), QStringList({ u"Figure 1"_s, u"Figure 2"_s }));
    // allEntities() ignores the provider's filter, which is still set to figures, and looks at
    // top-level entries only. "Table 1", a child of "Methods", is therefore not in the result.
    QCOMPARE(labels(provider.allEntities(
                 EntityAnnotationProvider::EntityTypes { EntityAnnotation::Table })),
        QStringList { u"Table 2"_s });
    // An empty set of types means no restriction, and the order is that of the answer.
    QCOMPARE(labels(provider.allEntities({})),
        QStringList({ u"Methods"_s, u"Table 2"_s, u"Figure 2"_s }));

    // Changing the filter works on what is already loaded, with no new fetch. Three top-level
    // entries and two children make 5.
    provider.setFilter({});
    QCOMPARE(collected(provider).size(), 5);
}

void TestEntityAnnotationProvider::emptyHashFinishesAtOnce()
{
    EntityAnnotationProvider provider;
    QSignalSpy started(&provider, &EntityAnnotationProvider::fetchStarted);
    QSignalSpy finished(&provider, qOverload<>(&EntityAnnotationProvider::fetchFinished));
    // Both signals come before fetch() returns, so nothing is waited for. A view that shows
    // progress on fetchStarted still gets its matching end.
    provider.fetch(QString(), EntityAnnotationProvider::FetchAll);
    QCOMPARE(started.count(), 1);
    QCOMPARE(finished.count(), 1);
    QVERIFY(!provider.isFetching());
    QVERIFY(provider.annotations()->allAnnotations().isEmpty());
    QVERIFY(m_service->requestedPaths().isEmpty());
}

void TestEntityAnnotationProvider::fetchAllThenFromCache()
{
    m_service->setAnswers(tocPath, { { 200, contents({ record(u".Table"_s, u"Table 1"_s) }) } });
    m_service->setAnswers(entitiesPath, { { 200, entities({ u"protein"_s }) } });
    const auto cache = QSharedPointer<EntityAnnotationCache>::create();

    EntityAnnotationProvider provider;
    provider.setCache(cache);
    QSignalSpy kinds(&provider,
        qOverload<EntityAnnotationProvider::FetchType>(&EntityAnnotationProvider::fetchFinished));
    QSignalSpy finished(&provider, qOverload<>(&EntityAnnotationProvider::fetchFinished));
    provider.fetch(fileHash, EntityAnnotationProvider::FetchAll);
    // True as soon as fetch() returns, before the event loop has delivered any answer.
    QVERIFY(provider.isFetching());
    QVERIFY(finished.wait());
    QCOMPARE(finished.count(), 1);
    // One signal for the contents and one for the entities, but a single signal for the fetch as a
    // whole.
    QCOMPARE(kinds.count(), 2);
    QCOMPARE(m_service->requestedPaths().first(), tocPath);
    // Upper-case letters sort before lower-case ones, so "Table 1" comes before "protein".
    QCOMPARE(collected(provider), QStringList({ u"Table 1"_s, u"protein"_s }));
    QVERIFY(provider.fetchErrors().isEmpty());
    // Both kinds end up in the one cache entry of the file.
    QCOMPARE(cache->fetch(fileHash)->annotations.size(), 2);

    // A second provider on the same cache asks nobody.
    EntityAnnotationProvider second;
    second.setCache(cache);
    QSignalSpy secondKinds(&second,
        qOverload<EntityAnnotationProvider::FetchType>(&EntityAnnotationProvider::fetchFinished));
    QSignalSpy secondFinished(&second, qOverload<>(&EntityAnnotationProvider::fetchFinished));
    second.fetch(fileHash, EntityAnnotationProvider::FetchAll);
    // A cache hit finishes inside fetch() and sends only the overall signal. The signals per kind
    // stay away because no kind was requested.
    QCOMPARE(secondFinished.count(), 1);
    QCOMPARE(secondKinds.count(), 0);
    QCOMPARE(collected(second), collected(provider));
    // Still the two requests of the first provider, one for each kind.
    QCOMPARE(m_service->requestedPaths().size(), 2);
}

void TestEntityAnnotationProvider::notReadyAnswers_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<int>("pollLimit");
    // The number of requests the service should see in all, the first one included.
    QTest::addColumn<int>("attempts");
    QTest::newRow("202 under the default limit") << 202 << 1 << 1;
    QTest::newRow("204 under the default limit") << 204 << 1 << 1;
    // The limit counts attempts and not repeats: 3 means three requests, not one and three more.
    QTest::newRow("202 throughout with a limit of 3") << 202 << 3 << 3;
    QTest::newRow("other statuses are not polled") << 503 << 3 << 1;
}

void TestEntityAnnotationProvider::notReadyAnswers()
{
    QFETCH(int, status);
    QFETCH(int, pollLimit);
    QFETCH(int, attempts);
    Settings::global()->setValue(
        Settings::Debug_EnrichmentPollLimit, pollLimit, Settings::SessionOnly);
    // One answer serves every attempt, so the row with a limit of 3 gets 202 three times.
    m_service->setAnswers(tocPath, { { status, QByteArray() } });
    const auto cache = QSharedPointer<EntityAnnotationCache>::create();

    EntityAnnotationProvider provider;
    provider.setCache(cache);
    // In milliseconds. It must stay well below the wait after the fetch, or an attempt too many
    // would come too late to be noticed.
    provider.setPollingInterval(20);
    QSignalSpy finished(&provider, qOverload<>(&EntityAnnotationProvider::fetchFinished));
    provider.fetch(fileHash, EntityAnnotationProvider::FetchContents);
    QVERIFY(finished.wait());
    QTest::qWait(100); // no further attempt follows

    QCOMPARE(m_service->requestedPaths(), QStringList(attempts, tocPath));
    QCOMPARE(finished.count(), 1);
    // One error for the kind that failed, however many attempts were made: three 202 answers also
    // leave just one.
    QCOMPARE(provider.fetchErrors().size(), 1);
    QCOMPARE(provider.fetchErrors().first().networkError().httpStatus(), status);
    // The failed fetch still ends with an empty entry, so the file is not asked for again.
    QVERIFY(cache->fetch(fileHash));
    QVERIFY(cache->fetch(fileHash)->annotations.isEmpty());
}

void TestEntityAnnotationProvider::laterAttemptAsksOnlyForMissingKinds()
{
    // Exactly enough for the entities, which are ready only at the third request: 202, 204, then
    // 200.
    Settings::global()->setValue(Settings::Debug_EnrichmentPollLimit, 3, Settings::SessionOnly);
    m_service->setAnswers(tocPath, { { 200, contents({ record(u".Title"_s, u"Title"_s) }) } });
    m_service->setAnswers(entitiesPath,
        { { 202, QByteArray() }, { 204, QByteArray() }, { 200, entities({ u"gene"_s }) } });

    EntityAnnotationProvider provider;
    provider.setPollingInterval(20);
    QSignalSpy finished(&provider, qOverload<>(&EntityAnnotationProvider::fetchFinished));
    provider.fetch(fileHash, EntityAnnotationProvider::FetchAll);
    QVERIFY(finished.wait());

    // The contents arrived with the first attempt, so the two further attempts ask for the
    // entities alone.
    QCOMPARE(m_service->requestedPaths().count(tocPath), 1);
    QCOMPARE(m_service->requestedPaths().count(entitiesPath), 3);
    QCOMPARE(labels(provider.allEntities({})), QStringList({ u"Title"_s, u"gene"_s }));
    // A "not ready" answer is no error once a later attempt succeeds.
    QVERIFY(provider.fetchErrors().isEmpty());
}

void TestEntityAnnotationProvider::newFetchDropsTheOldOne()
{
    const QString otherHash = u"ffffffffffffffffffffffffffffffffffffffff"_s;
    m_service->setAnswers(tocPath, { { 200, contents({ record(u".Title"_s, u"Old"_s) }) } });
    m_service->setAnswers(u"/enrichments/toc/%1/"_s.arg(otherHash),
        { { 200, contents({ record(u".Title"_s, u"New"_s) }) } });

    EntityAnnotationProvider provider;
    QSignalSpy started(&provider, &EntityAnnotationProvider::fetchStarted);
    QSignalSpy finished(&provider, qOverload<>(&EntityAnnotationProvider::fetchFinished));
    provider.fetch(fileHash, EntityAnnotationProvider::FetchContents);
    // The event loop has not run since the first call, so that fetch is still waiting for its
    // answer when this one replaces it.
    provider.fetch(otherHash, EntityAnnotationProvider::FetchContents);
    QVERIFY(finished.wait());
    // Leaves time for a late answer to the dropped fetch, which would show as a second finished
    // signal or as the label "Old".
    QTest::qWait(50);

    // Changing to another file during a fetch does not announce a new start: listeners see one
    // start and one end, and the end belongs to the second file.
    QCOMPARE(started.count(), 1);
    QCOMPARE(finished.count(), 1);
    QCOMPARE(provider.fileHash(), otherHash);
    QCOMPARE(labels(provider.allEntities({})), QStringList { u"New"_s });
}

// Asked for again while it runs (the outline pane refreshing), a fetch neither cancels its
// requests nor sends them twice.
void TestEntityAnnotationProvider::sameFetchWhileRunningGoesOn()
{
    m_service->setAnswers(tocPath, { { 200, contents({ record(u".Title"_s, u"Once"_s) }) } });
    const auto requests = QSharedPointer<CountingFactory>::create();
    EntityAnnotationProvider provider;
    provider.setRequestFactory(requests);
    QSignalSpy started(&provider, &EntityAnnotationProvider::fetchStarted);
    QSignalSpy finished(&provider, qOverload<>(&EntityAnnotationProvider::fetchFinished));
    provider.fetch(fileHash, EntityAnnotationProvider::FetchContents);
    provider.fetch(fileHash, EntityAnnotationProvider::FetchContents);
    QVERIFY(finished.wait());
    QTest::qWait(50);

    // Requests are counted at the factory, so one that was made and cancelled before reaching the
    // service would be noticed too.
    QCOMPARE(requests->made, 1);
    QCOMPARE(started.count(), 1);
    QCOMPARE(finished.count(), 1);
    QCOMPARE(labels(provider.allEntities({})), QStringList { u"Once"_s });

    // Over, the same fetch asks again.
    provider.fetch(fileHash, EntityAnnotationProvider::FetchContents);
    // The spy waits for a further signal, not for the one it has already recorded.
    QVERIFY(finished.wait());
    QCOMPARE(requests->made, 2);
}

// Without an answer there is no message of the service's: the log says what failed.
void TestEntityAnnotationProvider::failureSaysWhatFailed()
{
    // Listening for a moment and closing again gives a port that nobody listens on, so the
    // connection is refused quickly instead of running into a timeout.
    QTcpServer closed;
    QVERIFY(closed.listen(QHostAddress::LocalHost));
    // Has to be read before close(), since a server that is not listening reports port 0.
    const quint16 port = closed.serverPort();
    closed.close();
    OpenApiQueryFactory::setOpenApiServer(u"127.0.0.1"_s);
    OpenApiQueryFactory::setOpenApiPort(port);

    const auto cache = QSharedPointer<EntityAnnotationCache>::create();
    EntityAnnotationProvider provider;
    provider.setCache(cache);
    QSignalSpy finished(&provider, qOverload<>(&EntityAnnotationProvider::fetchFinished));
    // The test also fails if this line is not logged. The pattern wants both the file hash and the
    // reason for the failure.
    QTest::ignoreMessage(QtInfoMsg,
        QRegularExpression(
            u"^Enrichments of \"%1\" not fetched: \".*Connection refused.*\"$"_s.arg(fileHash)));
    provider.fetch(fileHash, EntityAnnotationProvider::FetchContents);
    QVERIFY(finished.wait());
    QCOMPARE(provider.fetchErrors().size(), 1);
    QVERIFY(provider.fetchErrors().first().networkError().isConnectionError());

    // The service never answered: nothing is kept for the file, and once the service can be
    // reached the file is asked for again.
    QVERIFY(!cache->fetch(fileHash));
    const QUrl endpoint(m_service->endpoint());
    OpenApiQueryFactory::setOpenApiServer(endpoint.host());
    OpenApiQueryFactory::setOpenApiPort(endpoint.port());
    m_service->setAnswers(tocPath, { { 200, contents({ record(u".Title"_s, u"Later"_s) }) } });
    EntityAnnotationProvider again;
    again.setCache(cache);
    QSignalSpy againFinished(&again, qOverload<>(&EntityAnnotationProvider::fetchFinished));
    again.fetch(fileHash, EntityAnnotationProvider::FetchContents);
    QVERIFY(againFinished.wait());
    QVERIFY(again.fetchErrors().isEmpty());
    QCOMPARE(labels(again.allEntities({})), QStringList { u"Later"_s });
    // Only the second provider's request is listed, as the first went to the closed port.
    QCOMPARE(m_service->requestedPaths(), QStringList { tocPath });
}

void TestEntityAnnotationProvider::summary()
{
    QVector<QSharedPointer<EntityAnnotation>> annotations;
    for (const auto type : { EntityAnnotation::Figure, EntityAnnotation::Table,
             EntityAnnotation::Figure, EntityAnnotation::Figure, EntityAnnotation::Table }) {
        // The summary is about the types alone, so the other fields stay empty.
        annotations.append(QSharedPointer<EntityAnnotation>::create(
            QString(), fileHash, QString(), QDateTime(), Annotation::Linked));
        annotations.last()->setEntityType(type);
    }
    // The order of the parts is left open by sorting them. Three figures and two tables in mixed
    // order must be counted together by type.
    QStringList parts = annotListSummary(annotations).split(u", "_s);
    parts.sort();
    QCOMPARE(parts, QStringList({ u"2 Tables"_s, u"3 Figures"_s }));
}

// Runs with a QCoreApplication: the tests need its event loop for network and timers, but no
// display.
QTEST_GUILESS_MAIN(TestEntityAnnotationProvider)
#include "tst_EntityAnnotationProvider.moc"
