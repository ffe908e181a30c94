// Reads any bytes as the JSON answer of a call to the web service's JSON API and the answer as
// one of its record classes (the first byte picks the class), as a call reads its answer. A
// record that reads must be written as a value that reads back as the same record and is
// written as the same value again, both as a value and through the JSON text the program
// sends; a record that does not read must say why. (An object or array read as an entry of a
// list of texts, or as a value of a map of texts, is kept as an empty text, which is refused
// when read: such a record is only written. The JSON reader gives an integer beyond the signed
// 64-bit range as a double: a record holding one is not read from its text.)

#include <shared/JsonUtils.h>

#include <openapi/OApiAuthor.h>
#include <openapi/OApiCanonicalDocument.h>
#include <openapi/OApiCanonicalDocumentIds.h>
#include <openapi/OApiCanonicalDocuments.h>
#include <openapi/OApiDocumentIdVersion.h>
#include <openapi/OApiDocumentIdVersion2.h>
#include <openapi/OApiDocumentIdVersionList.h>
#include <openapi/OApiDocumentIdentifiers.h>
#include <openapi/OApiDocumentSearchResult.h>
#include <openapi/OApiDocumentStats.h>
#include <openapi/OApiDocumentStatsEntry.h>
#include <openapi/OApiDocumentSummary.h>
#include <openapi/OApiDocumentSummaryList.h>
#include <openapi/OApiEnrichmentAnnotation.h>
#include <openapi/OApiEnrichmentBoundingBox.h>
#include <openapi/OApiEnrichmentContentsFetchResult.h>
#include <openapi/OApiEnrichmentEntitiesFetchResult.h>
#include <openapi/OApiEnrichmentEntity.h>
#include <openapi/OApiEnrichmentEntitySearchResult.h>
#include <openapi/OApiEnrichmentRegion.h>
#include <openapi/OApiEvent.h>
#include <openapi/OApiEventList.h>
#include <openapi/OApiEventOrigin.h>
#include <openapi/OApiEventProperties.h>
#include <openapi/OApiProfile.h>
#include <openapi/OApiProfileMain.h>
#include <openapi/OApiRecommendationsDetail.h>
#include <openapi/OApiRecommendationsEntry.h>
#include <openapi/OApiRecommendationsResult.h>
#include <openapi/OApiSearchResult.h>
#include <openapi/OApiSearchResultDocument.h>
#include <openapi/OApiSearchResultDocumentList.h>
#include <openapi/OApiStyle.h>
#include <openapi/OApiStylesFilterResult.h>
#include <openapi/OApiStylesSearchResult.h>

#include <QByteArray>
#include <QCoreApplication>
#include <QJsonDocument>

#include <algorithm>
#include <limits>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

using namespace Qt::StringLiterals;

namespace {

QByteArray shown(const QVariant &value)
{
    return QJsonDocument::fromVariant(QVariantList { value }).toJson(QJsonDocument::Compact);
}

[[noreturn]] void fail(
    const char *record, const char *what, const QVariant &first, const QVariant &second)
{
    std::fprintf(stderr, "%s: %s\n  first  %s\n  second %s\n", record, what,
        shown(first).constData(), shown(second).constData());
    std::abort();
}

// Whether an empty text stands as an entry of a list or a value of an object in the value.
bool holdsEmptyEntry(const QVariant &value)
{
    const auto empty = [](const QVariant &entry) {
        return entry.typeId() == QMetaType::QString && entry.toString().isEmpty();
    };
    if (value.typeId() == QMetaType::QVariantList) {
        const QVariantList list = value.toList();
        return std::any_of(list.cbegin(), list.cend(),
            [&](const QVariant &entry) { return empty(entry) || holdsEmptyEntry(entry); });
    }
    if (value.typeId() == QMetaType::QVariantMap) {
        const QVariantMap map = value.toMap();
        return std::any_of(map.cbegin(), map.cend(),
            [&](const QVariant &entry) { return empty(entry) || holdsEmptyEntry(entry); });
    }
    return false;
}

bool holdsUnsignedBeyondSigned(const QVariant &value)
{
    if (value.typeId() == QMetaType::ULongLong)
        return value.toULongLong() > quint64(std::numeric_limits<qint64>::max());
    if (value.typeId() == QMetaType::QVariantList) {
        const QVariantList list = value.toList();
        return std::any_of(list.cbegin(), list.cend(), holdsUnsignedBeyondSigned);
    }
    if (value.typeId() == QMetaType::QVariantMap) {
        const QVariantMap map = value.toMap();
        return std::any_of(map.cbegin(), map.cend(), holdsUnsignedBeyondSigned);
    }
    return false;
}

template <typename Record> void check(const char *name, const QVariant &answer)
{
    bool ok = false;
    QString error;
    const Record record = Record::fromQVariant(answer, &ok, error);
    if (!ok) {
        if (error.isEmpty())
            fail(name, "refused without a reason", answer, {});
        return;
    }
    const QVariant written = Record::toQVariant(record);
    error.clear();
    const Record again = Record::fromQVariant(written, &ok, error);
    if (!ok && (error.endsWith(u"-entry"_s) && holdsEmptyEntry(written)))
        return;
    if (!ok)
        fail(name, "the written record does not read", written, error);
    if (!(again == record) || QVariant(Record::toQVariant(again)) != written)
        fail(name, "the written record reads as another", written, Record::toQVariant(again));
    if (holdsUnsignedBeyondSigned(written))
        return;
    const QByteArray sent = JsonUtils::toCompactJson(written);
    const QVariant received = JsonUtils::parse(sent, &ok);
    if (!ok)
        fail(name, "the sent text does not parse", written, QString::fromUtf8(sent));
    error.clear();
    const Record fromText = Record::fromQVariant(received, &ok, error);
    if (!ok || !(fromText == record))
        fail(name, "the sent text reads as another record", QString::fromUtf8(sent),
            Record::toQVariant(fromText));
}

#define QUILLERY_FUZZ_RECORD(Class)                                                                \
    {                                                                                              \
#Class, &check < Class>                                                                    \
    }

const std::pair<const char *, void (*)(const char *, const QVariant &)> records[] = {
    QUILLERY_FUZZ_RECORD(OApiAuthor),
    QUILLERY_FUZZ_RECORD(OApiCanonicalDocument),
    QUILLERY_FUZZ_RECORD(OApiCanonicalDocumentIds),
    QUILLERY_FUZZ_RECORD(OApiCanonicalDocuments),
    QUILLERY_FUZZ_RECORD(OApiDocumentIdVersion),
    QUILLERY_FUZZ_RECORD(OApiDocumentIdVersion2),
    QUILLERY_FUZZ_RECORD(OApiDocumentIdVersionList),
    QUILLERY_FUZZ_RECORD(OApiDocumentIdentifiers),
    QUILLERY_FUZZ_RECORD(OApiDocumentSearchResult),
    QUILLERY_FUZZ_RECORD(OApiDocumentStats),
    QUILLERY_FUZZ_RECORD(OApiDocumentStatsEntry),
    QUILLERY_FUZZ_RECORD(OApiDocumentSummary),
    QUILLERY_FUZZ_RECORD(OApiDocumentSummaryList),
    QUILLERY_FUZZ_RECORD(OApiEnrichmentAnnotation),
    QUILLERY_FUZZ_RECORD(OApiEnrichmentBoundingBox),
    QUILLERY_FUZZ_RECORD(OApiEnrichmentContentsFetchResult),
    QUILLERY_FUZZ_RECORD(OApiEnrichmentEntitiesFetchResult),
    QUILLERY_FUZZ_RECORD(OApiEnrichmentEntity),
    QUILLERY_FUZZ_RECORD(OApiEnrichmentEntitySearchResult),
    QUILLERY_FUZZ_RECORD(OApiEnrichmentRegion),
    QUILLERY_FUZZ_RECORD(OApiEvent),
    QUILLERY_FUZZ_RECORD(OApiEventList),
    QUILLERY_FUZZ_RECORD(OApiEventOrigin),
    QUILLERY_FUZZ_RECORD(OApiEventProperties),
    QUILLERY_FUZZ_RECORD(OApiProfile),
    QUILLERY_FUZZ_RECORD(OApiProfileMain),
    QUILLERY_FUZZ_RECORD(OApiRecommendationsDetail),
    QUILLERY_FUZZ_RECORD(OApiRecommendationsEntry),
    QUILLERY_FUZZ_RECORD(OApiRecommendationsResult),
    QUILLERY_FUZZ_RECORD(OApiSearchResult),
    QUILLERY_FUZZ_RECORD(OApiSearchResultDocument),
    QUILLERY_FUZZ_RECORD(OApiSearchResultDocumentList),
    QUILLERY_FUZZ_RECORD(OApiStyle),
    QUILLERY_FUZZ_RECORD(OApiStylesFilterResult),
    QUILLERY_FUZZ_RECORD(OApiStylesSearchResult),
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static int argc = 1;
    static char name[] = "fuzzApiRecords";
    static char *argv[] = { name, nullptr };
    [[maybe_unused]] static const QCoreApplication *app = new QCoreApplication(argc, argv);
    if (size < 1)
        return 0;
    const auto &[recordName, checkRecord] = records[data[0] % std::size(records)];
    bool ok = false;
    const QVariant answer = JsonUtils::parse(
        QByteArray(reinterpret_cast<const char *>(data) + 1, qsizetype(size - 1)), &ok);
    if (ok)
        checkRecord(recordName, answer);
    return 0;
}
