#pragma once

#include <QHash>
#include <QObject>
#include <QString>

// Whether enrichments and a table of contents exist for a file, by content hash, as far as
// the enrichment service has said. A file it has not answered for has neither.
class EnrichmentStatusCache final : public QObject
{
    Q_OBJECT
public:
    explicit EnrichmentStatusCache(QObject *parent = nullptr);

    bool hasEnrichments(const QString &fileHash) const;
    bool hasContents(const QString &fileHash) const;
    void setStatus(const QString &fileHash, bool enrichments, bool contents);

Q_SIGNALS:
    void statusChanged(const QString &fileHash);

private:
    struct Status
    {
        bool enrichments = false;
        bool contents = false;
    };
    QHash<QString, Status> m_status;
};
