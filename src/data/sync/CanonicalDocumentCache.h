#pragma once

#include <QHash>
#include <QObject>
#include <QString>

// The catalogue entries already found for library documents, by document UUID. Owned by the
// account's store; GUI thread.
class CanonicalDocumentCache final : public QObject
{
    Q_OBJECT
public:
    explicit CanonicalDocumentCache(QObject *parent);

    // Empty when the document has no known catalogue entry.
    QString canonicalId(const QString &documentUuid) const { return m_entries.value(documentUuid); }
    void insert(const QString &documentUuid, const QString &canonicalId);
    void clear() { m_entries.clear(); }

private:
    QHash<QString, QString> m_entries;
};
