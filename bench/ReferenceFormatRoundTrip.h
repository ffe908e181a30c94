#pragma once

#include <data/records/Document.h>

#include <QHash>
#include <QString>
#include <QStringList>

// Writes documents as RIS or EndNote XML, reads the file back through our import and, beside
// it, through bibutils (its MODS reader of the format, then its BibTeX writer, read by our
// BibTeX import), and counts per field the values that came back equal. Runs bibutils as child
// processes and waits for them.
class ReferenceFormatRoundTrip
{
public:
    enum class Format { Ris, EndnoteXml };

    struct FieldCount
    {
        int values = 0;
        int equal = 0;
        // Of the same values, those that came back equal through bibutils.
        int bibutilsEqual = 0;
    };

    struct Result
    {
        int documents = 0;
        int values = 0;
        int equal = 0;
        int bibutilsEqual = 0;
        // Records our import and bibutils read from the file.
        int readBack = 0;
        int bibutilsReadBack = 0;
        QHash<QString, FieldCount> fields;
        // One line per value that did not come back: "title / field: before => after".
        QStringList changes;
        // The same for the values that did not come back through bibutils.
        QStringList bibutilsChanges;
        // Empty when bibutils was not asked for or read the file without an error.
        QString bibutilsError;
    };

    // The documents of a .bib file as our BibTeX import reads them.
    static QList<Document::Pointer> readBibtex(const QString &path);
    // The file is written into workFolder, named after baseName. Without bibutils only our
    // import reads it back.
    static ReferenceFormatRoundTrip::Result run(const QList<Document::Pointer> &documents,
        Format format, const QString &workFolder, const QString &baseName, bool withBibutils);
    // Adds one file's counts to a total.
    static void add(Result *total, const Result &result);
};
