#pragma once

#include "ExportPlugin.h"

#include <QCoreApplication>
#include <QHash>
#include <QSet>
#include <QString>

class BibtexGenerator;

// Exports documents as BibTeX entries: the format the BibTeX import reads back with the same
// types, fields, people, tags and files. Holds no state during an export but its header.
class BibtexExportPlugin final : public ExportPlugin
{
    Q_DECLARE_TR_FUNCTIONS(BibtexExportPlugin)
public:
    BibtexExportPlugin();

    void exportDocuments(WorkerJob *job, QIODevice *device,
        const QList<Document::Pointer> &documents,
        const QHash<QString, QString> &publicationAbbreviations) override;
    bool requiresCitationKeys() const override;
    void generateCitationKeys(
        QSet<QString> *usedKeys, const QList<Document::Pointer> &documents) const override;

    // Written before the first entry, followed by a newline when it lacks one.
    QString header() const { return m_header; }
    void setHeader(const QString &header) { m_header = header; }
    // biber reads nothing of a file once one key holds an apostrophe, which bibtex takes. Set,
    // such keys are written without it; unset (the default), every key is written as it is.
    void setKeysReadableByBiber(bool readable) { m_keysReadableByBiber = readable; }

    // A path for a JabRef-style "file" field: no leading "/", and ":", ";" and "\" escaped.
    QString jabRefStyleFilePath(const QString &path) const;

private:
    // The keys of one export's entries. A key is only ever added, so that what is kept of a
    // base holds to the export's end: a key of a base many documents share costs the same as
    // any other.
    struct KeysInUse
    {
        QSet<QString> keys;
        // For BibtexCitationKeys::generateCitationKey().
        QHash<QString, int> nextSuffixes;
        // "Unknown2", "Unknown3" ... before it are all in keys.
        int nextNumber = 2;
    };

    // used gives a key to a document without one; the key is not stored in the document.
    void entryFor(const Document::Pointer &document, const BibtexGenerator &generator,
        KeysInUse *used, const QHash<QString, QString> &publicationAbbreviations, QString *type,
        QString *key, QHash<QString, QString> *fields) const;

    QString m_header;
    bool m_keysReadableByBiber = false;
};
