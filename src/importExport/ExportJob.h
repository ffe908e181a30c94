#pragma once

#include <data/records/Document.h>
#include <shared/WorkerJob.h>

#include <QHash>
#include <QList>
#include <QString>
#include <QUrl>

class ExportPlugin;
class QIODevice;

// Runs one export plug-in over a list of documents into one device open for writing, on the
// import thread. The device is closed and finished() emitted whatever the writer does.
class ExportJob : public WorkerJob
{
    Q_OBJECT
public:
    // Owns the device.
    ExportJob(ExportPlugin *plugin, QIODevice *device, QList<Document::Pointer> documents,
        QHash<QString, QString> publicationAbbreviations, QObject *parent = nullptr);
    ~ExportJob() override;

    void setUrl(const QUrl &url) { m_url = url; }
    QUrl url() const { return m_url; }
    // Before the job starts: the documents written and the abbreviations of their publications.
    void setDocuments(QList<Document::Pointer> documents) { m_documents = std::move(documents); }
    void setPublicationAbbreviations(QHash<QString, QString> abbreviations)
    {
        m_publicationAbbreviations = std::move(abbreviations);
    }
    // Releases the documents before the device when the job is destroyed.
    void setAutoDeleteDocuments(bool autoDelete) { m_autoDeleteDocuments = autoDelete; }

public Q_SLOTS:
    void run() override;

private:
    ExportPlugin *m_plugin;
    QList<Document::Pointer> m_documents;
    QIODevice *m_device;
    bool m_autoDeleteDocuments = false;
    QUrl m_url;
    QHash<QString, QString> m_publicationAbbreviations;
};
