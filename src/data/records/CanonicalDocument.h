#pragma once

#include "Document.h"

#include <QList>
#include <QMetaType>
#include <QString>
#include <QUrl>

// One entry of the web service's public catalogue: its catalogue id, its web page, where its
// file can be fetched, the catalogue's bibliographic record of it (when the service sent one)
// and the service's modification stamp. An empty id means that there is no catalogue entry.
// A plain value, copied freely; two records are equal when their ids are.
class CanonicalDocument
{
public:
    explicit CanonicalDocument(const QString &id = QString())
        : m_id(id)
    {
    }

    QString id() const { return m_id; }
    void setId(const QString &id) { m_id = id; }
    QUrl catalogUrl() const { return m_catalogUrl; }
    void setCatalogUrl(const QUrl &catalogUrl) { m_catalogUrl = catalogUrl; }
    QUrl downloadUrl() const { return m_downloadUrl; }
    void setDownloadUrl(const QUrl &downloadUrl) { m_downloadUrl = downloadUrl; }
    // Null unless the service sent the entry's record; a fresh, unsaved document.
    Document::Pointer metadata() const { return m_metadata; }
    void setMetadata(const Document::Pointer &metadata) { m_metadata = metadata; }
    // The number the service sent, unchanged.
    quint64 lastModified() const { return m_lastModified; }
    void setLastModified(quint64 lastModified) { m_lastModified = lastModified; }

    bool operator==(const CanonicalDocument &other) const { return m_id == other.m_id; }
    bool operator!=(const CanonicalDocument &other) const { return !(*this == other); }

    // Registers CanonicalDocument and "QList<CanonicalDocument>"; safe to call more than once.
    static void registerMetaTypes();

private:
    QString m_id;
    QUrl m_catalogUrl;
    QUrl m_downloadUrl;
    Document::Pointer m_metadata;
    quint64 m_lastModified = 0;
};

Q_DECLARE_METATYPE(CanonicalDocument)
