#pragma once

#include <data/records/CanonicalDocument.h>

#include <QHash>
#include <QList>
#include <QMetaType>
#include <QString>
#include <QStringList>

// The answer to one canonical lookup: per document sent, in request order, the catalogue
// documents the server proposes for it and the error it gave for it, if any. A plain value; the
// documents proxy calls it RemoteDocumentsProxy::CanonicalLookupResult.
class CanonicalLookupResult
{
public:
    CanonicalLookupResult() = default;
    explicit CanonicalLookupResult(int requestId)
        : m_requestId(requestId)
    {
    }

    int requestId() const { return m_requestId; }
    int count() const { return int(m_candidates.size()); }
    void addCandidates(const QList<CanonicalDocument> &candidates)
    {
        m_candidates.append(candidates);
    }
    // index lies in 0 to count() - 1.
    QList<CanonicalDocument> candidates(int index) const { return m_candidates.at(index); }
    // A second text for one index replaces the first.
    void recordError(int index, const QString &message) { m_errors.insert(index, message); }
    QHash<int, QString> errors() const { return m_errors; }
    // The UUIDs of the documents sent, uuid i belonging to candidate list i; empty for a lookup
    // by catalogue ids.
    QStringList uuids() const { return m_uuids; }
    void setUuids(const QStringList &uuids) { m_uuids = uuids; }

private:
    int m_requestId = 0;
    QList<QList<CanonicalDocument>> m_candidates;
    QHash<int, QString> m_errors;
    QStringList m_uuids;
};

Q_DECLARE_METATYPE(CanonicalLookupResult)
