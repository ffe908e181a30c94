#pragma once

#include <data/records/CanonicalDocument.h>
#include <data/records/Document.h>
#include <data/records/ObjectId.h>

#include <shared/Option.h>

#include <QHash>
#include <QList>
#include <QString>

#include <functional>

class CanonicalDocumentMapper;

// Which catalogue entry belongs to a library document, answered without the web service while
// the remembered answer is fresh: a stored link for a day, a lookup that found nothing (kept in
// memory only) for an hour. A negative limit switches that answer off. The mapper is not owned;
// the account's store owns both. GUI thread.
class CanonicalDocumentCache
{
public:
    // Unix seconds.
    using Clock = std::function<uint()>;

    explicit CanonicalDocumentCache(CanonicalDocumentMapper *mapper);

    // True when the cache answered: *out holds the linked entry, or an empty id for a
    // remembered miss. False when the web service must be asked; *out then has an empty id.
    // An expired link is deleted here.
    bool fetchCanonicalDocument(const Document::Pointer &document, CanonicalDocument *out);
    // Stores the entry and links the document to it, stamped now. Nothing for an unsaved
    // document.
    void linkDocument(const Document::Pointer &document, const CanonicalDocument &record);
    void removeLink(const Document::Pointer &document);
    void cacheFailedLookup(const Document::Pointer &document);
    // Called when what a lookup goes by has changed, so that the next one asks the web service.
    void clearCachedFailedLookup(const Document::Pointer &document);
    // Whether a document not pending deletion is linked to the entry, whatever the link's age.
    bool hasDocument(const QString &catalogId);
    // The linked entry's id whatever the link's age; unset without a link.
    Option<QString> fetchLastKnownCanonicalId(const Document::Pointer &document);
    // The same for many documents in one query, by document id: documents without a link and
    // unsaved ones are left out.
    QHash<ObjectId, QString> fetchLastKnownCanonicalIds(const QList<Document::Pointer> &documents);
    // The linked documents are only looked up, never loaded: always empty.
    QList<Document::Pointer> fetchDocuments(const QString &catalogId);

    // Seconds.
    int failedLookupTimeLimit() const { return m_failedLookupTimeLimit; }
    void setFailedLookupTimeLimit(int seconds) { m_failedLookupTimeLimit = seconds; }
    int successfulLookupTimeLimit() const { return m_successfulLookupTimeLimit; }
    void setSuccessfulLookupTimeLimit(int seconds) { m_successfulLookupTimeLimit = seconds; }

    // The system's clock unless set; a null clock restores it.
    void setClock(Clock clock) { m_clock = std::move(clock); }

private:
    uint now() const;

    CanonicalDocumentMapper *m_mapper;
    QHash<ObjectId, uint> m_failedLookups;
    int m_failedLookupTimeLimit = 3600;
    int m_successfulLookupTimeLimit = 86400;
    Clock m_clock;
};
