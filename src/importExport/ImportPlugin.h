#pragma once

#include "ImportExportPlugin.h"

#include <data/records/Document.h>

#include <QList>
#include <QObject>
#include <QUrl>

class ImportJob;
class QIODevice;

// A reader of one input format. importDocuments runs on the import thread, once per job, and
// returns new documents that are not in the library; canImportFrom keeps no state and may run
// on any thread: the import thread for files, the GUI thread for pasted data.
class ImportPlugin : public ImportExportPlugin
{
    Q_GADGET
public:
    enum Type {
        ReferenceFormat = 0, // a list of references; its documents count as confirmed
        DocumentFormat = 1, // the file itself becomes a document; known files are skipped
    };
    Q_ENUM(Type)

    ImportPlugin(const QString &formatName, ImportPlugin::Type type);

    ImportPlugin::Type type() const { return m_type; }

    // The device is open read-only at its start; the plug-in polls job->isCanceled().
    virtual QList<Document::Pointer> importDocuments(ImportJob *job, QIODevice *device) = 0;
    // The content test: may read from the device.
    virtual bool canImportFrom(QIODevice *device) const;
    // A meta plug-in is never chosen by name or MIME type; it only lends its pattern to the
    // file dialogs and the folder scan, and the content decides who reads such a file.
    virtual bool isMetaPlugin() const;

    // Records where a downloaded file came from; an empty URL changes nothing.
    static void addUrlToDocument(const Document::Pointer &document, const QUrl &url);
    // The job's file as a document titled after it, with the file attached; empty when the job
    // has no local file or was cancelled.
    static QList<Document::Pointer> documentOfFile(ImportJob *job);

private:
    const ImportPlugin::Type m_type;
};
