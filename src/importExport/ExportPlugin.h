#pragma once

#include "ImportExportPlugin.h"

#include <data/records/Document.h>

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QUrl>

class QIODevice;
class WorkerJob;

// A writer of one output format. exportDocuments runs on the import thread with detached copies
// of the documents and a device open for writing, which it leaves open.
class ExportPlugin : public ImportExportPlugin
{
public:
    explicit ExportPlugin(const QString &formatName);

    // The file being written, set by the export job just before exportDocuments, so that a
    // writer can place files beside it.
    QUrl url() const { return m_url; }
    void setUrl(const QUrl &url) { m_url = url; }

    virtual void exportDocuments(WorkerJob *job, QIODevice *device,
        const QList<Document::Pointer> &documents,
        const QHash<QString, QString> &publicationAbbreviations)
        = 0;
    virtual bool requiresCitationKeys() const;
    // Gives keys to the library documents that lack one; usedKeys holds the keys in use.
    virtual void generateCitationKeys(
        QSet<QString> *usedKeys, const QList<Document::Pointer> &documents) const;

private:
    QUrl m_url;
};
